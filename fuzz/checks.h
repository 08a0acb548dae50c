/*
 * The checks every fuzz target makes beyond what the sanitizers see:
 *
 *   balance   a run in which no injected fault fired leaves the framework's
 *             node hierarchy, itree stack and output list as it found them;
 *   twice     the same input run twice gives the same output (statuses,
 *             subjects, output tree, printed documents); OCIF_FUZZ_TWICE=N
 *             checks one input in N (chosen by a hash of the input, so
 *             that an input is always checked or never), 0 none, unset
 *             every input;
 *   subject   a walker that answers one of the library's failures
 *             (YFW_MAP_ERR_*) has named its subject in the request state.
 *             Excused when a fault that fired may have taken it
 *             (subject_excused(), targets.h).
 *             OCIF_FUZZ_SUBJECTS chooses: "enforce" (the default) aborts;
 *             "report" prints each new (walker, status, origin) once on
 *             stderr and appends it to the file OCIF_FUZZ_REPORT when set;
 *             "off".
 *             The origin is the function and line of the last error record
 *             of the trace buffer when the input is run again with it on.
 * A broken check prints what broke and aborts, which libFuzzer keeps as a
 * finding.
 */
#ifndef OCIFMGR_FUZZ_CHECKS_H
#define OCIFMGR_FUZZ_CHECKS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace yfwhost {
class Session;
}

namespace ocif_fuzz {

// Whether a status is one of the library's failures (YFW_MAP_ERR_*, YFW_MAP_UNMAPPED_LEAF).
bool is_failure(uint32_t status);

// The status's name ("YFW_MAP_ERR_NO_SUBTREE", "0x...").
std::string status_text(uint32_t status);

// Aborts when the session's stacks are not as a walk found them; what names the run.
void check_balanced(const std::string &what, yfwhost::Session &s);

// Whether this input is run a second time: OCIF_FUZZ_TWICE (unset: every input; N: one input in N, by a hash
// of its bytes; 0: none).
bool twice(const uint8_t *data, size_t size);
// Aborts, printing both, when two runs of one input gave different outputs.
void check_same(const std::string &what, const std::string &first, const std::string &second);

// text with every local time of a time stamp ("YYYY-MM-DD HH:MM:SS.mmm",
// the milliseconds space-padded) masked: the wall clock moves them between
// two runs.
std::string mask_stamps(std::string text);

enum class SubjectMode { Off, Report, Enforce };
SubjectMode subject_mode();
// The function and line of the last error record of the trace buffer ("-" when none).
std::string last_error_site();
// A failure without a subject, "<walker> <status> at <origin>": reported once
// or fatal, as the mode says.
void no_subject(const std::string &line);
// The failures without a subject reported so far, one line each.
const std::vector<std::string> &subject_report();

}  // namespace ocif_fuzz

#endif /* OCIFMGR_FUZZ_CHECKS_H */

/*
 * The fuzz targets: every registered root walker of both directions, and
 * one target for the exported augment walkers and the unregistered roots.
 * A target decodes one input (tree_decoder.h), resets the platform
 * stand-in, runs the walker in a fresh session and returns its status.
 */
#ifndef OCIFMGR_FUZZ_TARGETS_H
#define OCIFMGR_FUZZ_TARGETS_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ocifmgr/yfw_types.h"

namespace yfwhost {
class Session;
}

namespace ocif_fuzz {

// One walker a target may call.
struct Entry {
    const char *walker;          // its exported name
    yfw_map_walker_fn fn;
    const char *top_tag;         // the tag the walker's top node has (none: the decoded top is kept)
    const char *top_ns;
    uint32_t usual_op;           // the operation code it usually runs under
    bool under_entry;            // may be handed an output interface entry as the tree
    bool names_subject = true;   // a walker or handler, whose failures must name their subject
};

struct Target {
    const char *name;            // fuzz_<name>, corpus_<name>
    std::vector<Entry> entries;  // more than one: the input's first byte chooses (wide: its first two bytes)
    size_t steps = 0;            // further walks of the same request (each with its selector)
    bool wide = false;           // a two-byte selector: bits 0-14 the index, bit 15 an entry as the tree;
                                 // index 0x7fff: the walker's name follows (a literal text)
};

const std::vector<Target> &targets();
// The entries of the "exports" target (fuzz/exports.cpp): first the functions
// of ocifmgr/ocifmgr.h and the exported handlers no row binds (the first
// export_hand_written()), then the generated ones, by name.
std::vector<Entry> export_entries();
size_t export_hand_written();
const Target *find_target(const std::string &name);

// Once per process: quiet stand-in.
void setup();

// First in every target's LLVMFuzzerInitialize, before any table of the stand-in or the decoders is used: their
// hash key fixed (yfwhost::fix_hash_key), so that an input a run found takes the same way through every table
// when it runs again.  (A program that replays kept inputs after other work keeps the key it drew.)
void fix_hash_key();

// One walker's run of an input.
struct Step {
    const Entry *entry = nullptr;
    uint32_t status = 0;
    std::string subject;         // the error subject the request state names after the walk (empty: none)
    std::string origin;          // with traces on: where the last error record came from (last_error_site)
};

// What a run leaves to look at before its session ends.
struct Outcome {
    const Entry *entry = nullptr;  // the walker that ran (the last, for a sequence)
    uint32_t status = 0;           // its status (the start hook's when that failed)
    bool started = true;           // the start hook succeeded (else no walker ran)
    std::string start_reason;      // when it failed: the system-log line it wrote (start_reason())
    bool clean = false;            // no injected fault fired
    bool subject_excused = false;  // a fault that fired may have taken the subject (see subject_excused())
    std::vector<Step> steps;       // every walk, in order
};
using Inspect = std::function<void(const Outcome &, yfwhost::Session &)>;

struct Case;

// Why the start hook failed, read right after it: the last system-log line of
// the session serving the calling thread, its line breaks written "\n"
// ("-" when it wrote none).
std::string start_reason();

// Whether a failure without a subject is excused by a fault of c that fired:
// a failed text copy (yfw_strdup; a subject that cannot be copied is none),
// or a service or plug-in answering one of the library's failure statuses,
// which the library passes up as it came, naming nothing.
bool subject_excused(const Case &c);

// Runs one input against a target: the stand-in is reset, the input's device
// and faults applied, the start hook run, then the walker (each step's walker
// in turn; none when the start hook failed), the stop hook; inspect (when
// given) sees the session before it ends.  traces: the trace buffer on
// whatever the input says.  Returns the (last) walker's status.
uint32_t run(const Target &t, const uint8_t *data, size_t size, const Inspect &inspect = nullptr,
             bool traces = false);

// The entry an input's selector names (and whether the tree is an output
// entry), with the bytes the selector took skipped.
const Entry *select(const Target &t, const uint8_t *&data, size_t &size, bool &entry_tree);

// The bytes that select entry e (wide targets: by name, so that a kept input
// keeps its meaning when the table changes).
std::vector<uint8_t> selector_of(const Target &t, const Entry &e, bool entry_tree);

// The output of one run: the start hook's status, each walk's walker, status
// and subject, the output tree (time stamps masked).  balanced (when given):
// whether the stacks were balanced, or a fault fired.
std::string output_of(const Target &t, const uint8_t *data, size_t size, Outcome *outcome = nullptr,
                      bool *balanced = nullptr);

// The walks of a run (first) that failed without naming a subject, one line
// each: "<walker> <status> at <origin>", the origin found by running the
// input again with the trace buffer on (last_error_site).
std::vector<std::string> unexplained_failures(const Target &t, const uint8_t *data, size_t size,
                                              const Outcome &first);

// One input through a target with every check of the fuzz targets (checks.h):
// the stacks balanced unless a fault fired, the same output twice, every
// failure with its subject.  Aborts on a broken check.
void fuzz_one(const Target &t, const uint8_t *data, size_t size);

}  // namespace ocif_fuzz

#endif /* OCIFMGR_FUZZ_TARGETS_H */

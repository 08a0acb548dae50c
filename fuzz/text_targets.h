/*
 * The two targets whose input is a text: the decoder target (a request as
 * ocifmap runs it, fuzz_decode.cpp) and the device target (the stand-in's
 * device loader, fuzz_device.cpp).  Their runs live here, so that
 * tests/fuzz/test_fuzz_regressions replays their seeds and kept inputs too.
 */
#ifndef OCIFMGR_FUZZ_TEXT_TARGETS_H
#define OCIFMGR_FUZZ_TEXT_TARGETS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ocif_fuzz {

// One run of a text target: what it printed (statuses, subjects, the
// printed documents and problems, time stamps masked) and its failures
// without a subject, "<what> <status> at <origin>" (the origin "-" unless
// traces is on).  A walk that leaves the stacks unbalanced aborts
// (check_balanced): these targets inject no faults.
struct TextRun {
    std::string text;
    std::vector<std::string> unexplained;
};
using TextTarget = TextRun (*)(const uint8_t *data, size_t size, bool traces);

// The decoder target: the input's first byte chooses the request, the rest is
// its RFC 7951 JSON text (fuzz_decode.cpp lists the bits).
TextRun decode_run(const uint8_t *data, size_t size, bool traces);

// The device target: the input is the text of a device file; on a device it
// loads, an edit, a filter and a read over the interfaces the text names.
TextRun device_run(const uint8_t *data, size_t size, bool traces);

// Once per process: the stand-in quiet (setup) and the published models loaded.
void decode_setup();

// One input through a text target with the checks: the same output twice,
// every failure with its subject (checks.h).
void fuzz_text(TextTarget run, const uint8_t *data, size_t size);

}  // namespace ocif_fuzz

#endif /* OCIFMGR_FUZZ_TEXT_TARGETS_H */

// libFuzzer target "device" (fuzz/device_target.cpp): the stand-in's device
// loader (yfwhost::device_load_json) over the input as the text of a device
// file, then, on a device it loaded,
// the library over the interfaces the text names: an edit of each (its
// configuration and a sub-interface), a filter of their state and
// sub-interfaces, and a read of their operational state.  Loading the same
// text twice gives the same answer; the requests keep the checks of
// checks.h (balanced stacks, the same output twice, failures with their
// subject).
#include <cstddef>
#include <cstdint>

#include "entry_points.h"
#include "targets.h"
#include "text_targets.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    ocif_fuzz::fix_hash_key();
    ocif_fuzz::setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    ocif_fuzz::fuzz_text(ocif_fuzz::device_run, data, size);
    return 0;
}

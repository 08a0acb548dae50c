// libFuzzer target "decode" (fuzz/decode_target.cpp): a request as ocifmap
// runs it.  The input's first byte chooses the request, the rest is its
// RFC 7951 JSON text:
//   bits 0-1  0 an edit, 1 a read filter (both published), 2 and 3 a read (native data)
//   bit 2     the published schema guides the decoding of a published request
//   bits 3-4  the operation code: 0 the verb's own (edit 1, filter and read 10), 1 get-config (0),
//             2 get (10), 3 an edit without mandatory keys (2)
//   bit 5     router type 7 (the LACP tree's capability callback refuses openconfig-lacp)
//   bit 6     the validator runs (an edit's request as edit-config content, a read's answer as a get reply)
//   bit 7     messages on (logger gates open, trace buffer on)
// Per input the stand-in is reset and the start hook runs; the document goes
// to the roots its registration records name (the edit root of a published
// request, the read roots of native data in the order of the registration
// table), then the stop hook runs and the output tree is printed: a read's
// answer through the published models, the rest by the plain printer.  The
// checks of checks.h hold: balanced stacks, the same output twice, failures
// with their subject.
#include <cstddef>
#include <cstdint>

#include "entry_points.h"
#include "targets.h"
#include "text_targets.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    ocif_fuzz::fix_hash_key();
    ocif_fuzz::decode_setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    ocif_fuzz::fuzz_text(ocif_fuzz::decode_run, data, size);
    return 0;
}

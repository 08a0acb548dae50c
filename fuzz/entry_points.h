/*
 * The two functions libFuzzer calls in a target (fuzz_*.cpp, fuzz_root.inc):
 * declared once, so that each target's definition has its declaration.
 */
#ifndef OCIFMGR_FUZZ_ENTRY_POINTS_H
#define OCIFMGR_FUZZ_ENTRY_POINTS_H

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

#endif /* OCIFMGR_FUZZ_ENTRY_POINTS_H */

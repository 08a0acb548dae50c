// libFuzzer target "read_bundlemgr_cfg" (fuzz/targets.cpp); its seeds are fuzz/corpus_read_bundlemgr_cfg/.
#define OCIF_FUZZ_TARGET "read_bundlemgr_cfg"
#include "fuzz_root.inc"

// libFuzzer target "read_ifmgr_cfg" (fuzz/targets.cpp); its seeds are fuzz/corpus_read_ifmgr_cfg/.
#define OCIF_FUZZ_TARGET "read_ifmgr_cfg"
#include "fuzz_root.inc"

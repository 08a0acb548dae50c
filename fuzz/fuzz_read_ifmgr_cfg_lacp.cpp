// libFuzzer target "read_ifmgr_cfg_lacp" (fuzz/targets.cpp); its seeds are fuzz/corpus_read_ifmgr_cfg_lacp/.
#define OCIF_FUZZ_TARGET "read_ifmgr_cfg_lacp"
#include "fuzz_root.inc"

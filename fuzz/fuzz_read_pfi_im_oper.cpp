// libFuzzer target "read_pfi_im_oper" (fuzz/targets.cpp); its seeds are fuzz/corpus_read_pfi_im_oper/.
#define OCIF_FUZZ_TARGET "read_pfi_im_oper"
#include "fuzz_root.inc"

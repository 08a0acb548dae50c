// libFuzzer target "read_statsd_oper" (fuzz/targets.cpp); its seeds are fuzz/corpus_read_statsd_oper/.
#define OCIF_FUZZ_TARGET "read_statsd_oper"
#include "fuzz_root.inc"

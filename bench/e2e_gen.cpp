// The inputs of the end-to-end benchmark (scripts/bench-e2e.sh) as files:
// the benchmark workloads (workload.h) written as RFC 7951 JSON
// (native_json.h), and the device model of the same interfaces.
//
//   ocifmgr_e2e_gen oper   N FILE   native operational state and statistics (a get)
//   ocifmgr_e2e_gen config N FILE   native interface configuration (a get-config)
//   ocifmgr_e2e_gen edit   N FILE   a published edit of every port (edit with keys)
//   ocifmgr_e2e_gen device N FILE   the device model (ocifmap --device)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "native_json.h"
#include "workload.h"

namespace {

int usage() {
    fprintf(stderr, "usage: ocifmgr_e2e_gen oper|config|edit|device N FILE\n");
    return 2;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 4) return usage();
    const std::string kind = argv[1];
    char *end = nullptr;
    const unsigned long long n = strtoull(argv[2], &end, 10);
    if (!end || *end || n == 0) return usage();
    std::string out;
    if (kind == "device") {
        out = ocifbench::device_json(n) + "\n";
    } else if (kind == "oper") {
        out = ocifbench::workload_json(ocifbench::make_oper_stats(n));
    } else if (kind == "config") {
        out = ocifbench::workload_json(ocifbench::make_config_read(n));
    } else if (kind == "edit") {
        out = ocifbench::workload_json(ocifbench::make_config_edit(n));
    } else {
        return usage();
    }
    FILE *f = fopen(argv[3], "wb");
    if (!f || fwrite(out.data(), 1, out.size(), f) != out.size() || fclose(f) != 0) {
        fprintf(stderr, "ocifmgr_e2e_gen: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}

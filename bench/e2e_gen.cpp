// The inputs of the end-to-end benchmark (scripts/bench-e2e.sh) as files:
// the benchmark workloads (workload.h) written as RFC 7951 JSON
// (native_json.h), and the device model of the same interfaces.
//
//   ocifmgr_e2e_gen oper   N FILE   native operational state and statistics (a get)
//   ocifmgr_e2e_gen config N FILE   native interface configuration (a get-config)
//   ocifmgr_e2e_gen edit   N FILE   a published edit of every port (edit with keys)
//   ocifmgr_e2e_gen device N FILE   the device model (ocifmap --device)
//   ocifmgr_e2e_gen config-names ordinary|colliding N FILE
//                                   N interface-configuration entries of names of one shape (a get-config),
//                                   drawn at random or chosen to collide under the earlier hash
//                                   (colliding_names.h)
//   ocifmgr_e2e_gen device-names ordinary|colliding N FILE   the device model of the same names
//   ocifmgr_e2e_gen members annotated|plain N FILE
//                                   one native interface-configuration entry of N more members (a get-config):
//                                   "m0": "0", ... plain, or N/2 of them each with its annotation
//                                   ("@m0": {"ietf-netconf:operation": "merge"}), N members as --max-members
//                                   counts them
//   ocifmgr_e2e_gen edit-members annotated|plain N FILE
//                                   a published edit of one interface whose config holds the same N members
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "colliding_names.h"
#include "native_json.h"
#include "workload.h"

namespace {

int usage() {
    fprintf(stderr, "usage: ocifmgr_e2e_gen oper|config|edit|device N FILE\n"
                    "       ocifmgr_e2e_gen config-names|device-names ordinary|colliding N FILE\n"
                    "       ocifmgr_e2e_gen members|edit-members annotated|plain N FILE\n");
    return 2;
}

// n members of one object, as the members and edit-members kinds write them (after other members).
std::string wide_members(size_t n, bool annotated) {
    std::string s;
    for (size_t i = 0; i < (annotated ? n / 2 : n); ++i) {
        const std::string m = "m" + std::to_string(i);
        s += ", \"" + m + "\": \"" + std::to_string(i) + "\"";
        if (annotated) s += ", \"@" + m + "\": {\"ietf-netconf:operation\": \"merge\"}";
    }
    return s;
}

// One entry of n more members: a native interface configuration, or a published edit of one interface's config.
std::string wide_entry_json(bool edit, size_t n, bool annotated) {
    const std::string members = wide_members(n, annotated);
    if (edit)
        return R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "Eth0/1/2", "config": {"name": "Eth0/1/2", )"
               R"("type": "iana-if-type:ethernetCsmacd")" + members + "}}]}}\n";
    return R"({"Zarvo-KEL-QV-ifmgr-cfg:interface-configurations": {"interface-configuration": [{"active": "act", )"
           R"("interface-name": "Eth0/1/2")" + members + "}]}}\n";
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) return usage();
    const std::string kind = argv[1];
    const bool wide = kind == "members" || kind == "edit-members";
    const bool named = kind == "config-names" || kind == "device-names" || wide;
    if (argc != (named ? 5 : 4)) return usage();
    const std::string names = named ? argv[2] : "";
    if (named && !wide && names != "ordinary" && names != "colliding") return usage();
    if (wide && names != "annotated" && names != "plain") return usage();
    char *end = nullptr;
    const unsigned long long n = strtoull(argv[named ? 3 : 2], &end, 10);
    if (!end || *end || n == 0) return usage();
    const char *file = argv[named ? 4 : 3];
    std::string out;
    if (wide) {
        out = wide_entry_json(kind == "edit-members", n, names == "annotated");
    } else if (named) {
        std::vector<std::string> of;
        try {
            of = names == "colliding" ? ocifbench::colliding_names(n) : ocifbench::ordinary_names(n);
        } catch (const std::length_error &e) {
            fprintf(stderr, "ocifmgr_e2e_gen: %s (%llu names asked for)\n", e.what(), n);
            return 1;
        }
        out = kind == "config-names" ? ocifbench::names_config_json(of) : ocifbench::names_device_json(of);
    } else if (kind == "device") {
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
    FILE *f = fopen(file, "wb");
    if (!f || fwrite(out.data(), 1, out.size(), f) != out.size() || fclose(f) != 0) {
        fprintf(stderr, "ocifmgr_e2e_gen: cannot write %s\n", file);
        return 1;
    }
    return 0;
}

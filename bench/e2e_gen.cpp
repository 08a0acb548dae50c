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
//   ocifmgr_e2e_gen entries SHAPE grouped|interleaved N FILE
//                                   N native entries that build a few published entries, grouped by the
//                                   entry they build or interleaved (each in turn); SHAPE:
//                                     two-ports  interface configuration (a get-config) of the
//                                                sub-interfaces of Eth0/0/0 and Eth0/0/1
//                                     ports-64   the same of 64 ports (round robin)
//                                     state      the operational state (a get) of the two ports' sub-interfaces
//                                     bundle     lacp-bundles (a get) of one bundle and N members: one entry
//                                                holding them all, or one entry per member
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "colliding_names.h"
#include "native_json.h"
#include "workload.h"

namespace {

int usage() {
    fprintf(stderr,
            "usage: ocifmgr_e2e_gen oper|config|edit|device N FILE\n"
            "       ocifmgr_e2e_gen config-names|device-names ordinary|colliding N FILE\n"
            "       ocifmgr_e2e_gen members|edit-members annotated|plain N FILE\n"
            "       ocifmgr_e2e_gen entries two-ports|ports-64|state|bundle grouped|interleaved N FILE\n");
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

// N native entries over a few published entries (ocifmgr_e2e_gen entries): entry k of the interleaved
// order builds published entry k % ports, its index k / ports + 1; the grouped order lists the same entries
// sorted by the published entry they build.
std::string entries_json(const std::string &shape, bool interleaved, size_t n) {
    const size_t ports = shape == "ports-64" ? 64 : 2;
    std::vector<std::pair<size_t, size_t>> order;  // port, index
    for (size_t k = 0; k < n; ++k) order.emplace_back(k % ports, k / ports + 1);
    if (!interleaved) std::sort(order.begin(), order.end());
    std::string s;
    for (size_t k = 0; k < n; ++k) {
        const auto [port, index] = order[k];
        const std::string sub =
            "Eth0/" + std::to_string(port / 32) + "/" + std::to_string(port % 32) + "." + std::to_string(index);
        const std::string member = "Eth0/" + std::to_string(k / 32) + "/" + std::to_string(k % 32);
        if (k != 0) s += ",\n";
        if (shape == "state")
            s += R"({"interface-name": ")" + sub + R"(", "state": "im-state-up", "mtu": 1514, "description": ")" + sub +
                 "\"}";
        else if (shape == "bundle" && interleaved)
            s += R"({"bundle-interface": "Bundle-Ether1", "members": {"member": [{"member-interface": ")" + member +
                 R"(", "bandwidth": 1000}]}})";
        else if (shape == "bundle")
            s += R"({"member-interface": ")" + member + R"(", "bandwidth": 1000})";
        else
            s += R"({"active": "act", "interface-name": ")" + sub + R"(", "description": ")" + sub + "\"}";
    }
    if (shape == "state")
        return R"({"Zarvo-KEL-QV-pfi-im-cmd-oper:interfaces": {"interface-qv": {"interface": [)"
               "\n" +
               s + "]}}}\n";
    if (shape == "bundle" && interleaved)
        return R"({"Zarvo-KEL-QV-bundlemgr-oper:lacp-bundles": {"bundles": {"bundle": [)"
               "\n" +
               s + "]}}}\n";
    if (shape == "bundle")
        return R"({"Zarvo-KEL-QV-bundlemgr-oper:lacp-bundles": {"bundles": {"bundle": [)"
               R"({"bundle-interface": "Bundle-Ether1", "members": {"member": [)"
               "\n" +
               s + "]}}]}}}\n";
    return R"({"Zarvo-KEL-QV-ifmgr-cfg:interface-configurations": {"interface-configuration": [)"
           "\n" +
           s + "]}}\n";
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

int write_file(const char *file, const std::string &out) {
    FILE *f = fopen(file, "wb");
    if (!f || fwrite(out.data(), 1, out.size(), f) != out.size() || fclose(f) != 0) {
        fprintf(stderr, "ocifmgr_e2e_gen: cannot write %s\n", file);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) return usage();
    const std::string kind = argv[1];
    const bool wide = kind == "members" || kind == "edit-members";
    const bool named = kind == "config-names" || kind == "device-names" || wide;
    if (kind == "entries") {
        if (argc != 6) return usage();
        const std::string shape = argv[2], order = argv[3];
        if ((shape != "two-ports" && shape != "ports-64" && shape != "state" && shape != "bundle") ||
            (order != "grouped" && order != "interleaved"))
            return usage();
        char *end = nullptr;
        const unsigned long long n = strtoull(argv[4], &end, 10);
        if (!end || *end || n == 0) return usage();
        return write_file(argv[5], entries_json(shape, order == "interleaved", n));
    }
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
    return write_file(file, out);
}

// What a request did without a word, said on standard error (cli.h).
#include <string>
#include <utility>
#include <vector>

#include "cli.h"
#include "yfwhost/host.h"

namespace ocifmap::cli {

namespace {

// The sibling plug-in a stand-in function belongs to, by the prefix of its walker's name.
const char *plugin_of(const std::string &fn) {
    struct Prefix {
        const char *infix;
        const char *plugin;
    };
    // The infix may stand anywhere in the name, and the first row that matches wins, so the order
    // of rows matters for a name holding two of them.
    static constexpr Prefix kPrefixes[] = {{"_oc_ethernet_", "Ethernet"}, {"_oc_vlan_", "VLAN"}, {"_ocifip_", "IP"}};
    for (const Prefix &p : kPrefixes)
        if (fn.find(p.infix) != std::string::npos) return p.plugin;
    // A name with none of the infixes is still counted, under this label, so the total leaves no
    // call out.
    return "other";
}

// "VLAN 1, IP 2": the calls of each plug-in, in the order first called; total receives their sum.
std::string plugin_counts(size_t &total) {
    std::vector<std::pair<std::string, size_t>> by_plugin;
    total = 0;
    for (const auto &[fn, n] : yfwhost::plugin_calls()) {
        const std::string p = plugin_of(fn);
        total += n;
        // A linear search over at most four labels keeps the order in which plugin_calls() first
        // yields them, which a sorted map would lose. Counts of 1 for a VLAN function and 1 each
        // for two IP functions give "VLAN 1, IP 2".
        auto it = by_plugin.begin();
        while (it != by_plugin.end() && it->first != p) ++it;
        if (it == by_plugin.end()) {
            by_plugin.emplace_back(p, n);
        } else {
            it->second += n;
        }
    }
    std::string s;
    for (const auto &[p, n] : by_plugin) s += (s.empty() ? "" : ", ") + p + " " + std::to_string(n);
    return s;
}

}  // namespace

// Missing interfaces give a hint after a failure in any mode, but a note after a success only
// outside Edit mode; the two never appear together.
void print_notes(const Options &opt, Mode mode, bool failed, size_t merged_entries) {
    // The texts below are built in memory; should it run out, out_of_memory() names this step.
    set_doing("printing the notes");
    const std::vector<std::string> &lacks = yfwhost::device_misses();
    const std::string device = device_origin(opt);
    if (!lacks.empty() && failed) {
        err("hint: %s holds no interface %s; it holds %s (--device FILE gives others)\n", device.c_str(),
            name_list(lacks, 6).c_str(), device_names().c_str());
    } else if (!lacks.empty() && mode != Mode::Edit) {
        err("note: %zu interface%s the device lacks, so that what the library asked of %s found nothing: %s (%s "
            "holds %s; --device FILE gives others)\n",
            lacks.size(), lacks.size() == 1 ? "" : "s", lacks.size() == 1 ? "it" : "them", name_list(lacks, 6).c_str(),
            device.c_str(), device_names().c_str());
    }
    size_t handed = 0;
    // This call also sets handed, so it has to come before the test.
    const std::string plugins = plugin_counts(handed);
    if (handed > 0) {
        err("note: %zu node%s handed to the sibling plug-ins, whose stand-ins here map nothing: %s\n", handed,
            handed == 1 ? "" : "s", plugins.c_str());
    }
    // One merged entry reads "entry ... its list", three read "entries ... their list"; other
    // modes ignore the count.
    if (mode == Mode::Read && merged_entries > 0) {
        err("note: %zu native entr%s merged by key into an earlier entry of %s list (the later value of a leaf "
            "kept, counters summed)\n",
            merged_entries, merged_entries == 1 ? "y" : "ies", merged_entries == 1 ? "its" : "their");
    }
}

}  // namespace ocifmap::cli

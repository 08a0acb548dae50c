// Test helpers over the platform stand-in.
#include "host_fixture.h"

#include "ocifmgr/namespaces.h"

namespace hosttest {

yfw_map_datatree *open_entry(yfwhost::Session &s, const char *list_path, const char *key_leaf, const char *key,
                             const char *ns, yfw_map_datatree *below) {
    yfw_map_datatree *entry = nullptr;
    if (yfw_map_search_or_add_list(s.ctx(), below != nullptr ? below : s.tree(), &entry, list_path, key, key_leaf, ns) !=
        0)
        return nullptr;
    return entry;
}

void open_interface(yfwhost::Session &s, const char *name) {
    ASSERT_NE(nullptr, open_entry(s, "/lacp/interfaces/interface", "name", name, OCIF_NS_OC_LACP));
    ASSERT_NE(nullptr, open_entry(s, "/interfaces/interface", "name", name, OCIF_NS_OC_INTERFACES));
    ASSERT_EQ(0u, yfw_map_copy_trim_path_list_ctx(s.ctx(), "/interfaces/interface"));
    yfwhost::journal_clear();
}

std::vector<std::string> add_paths() { return yfwhost::journal_grep("add_path "); }

std::vector<std::string> journal_lines(const std::string &prefix) { return yfwhost::journal_grep(prefix); }

size_t journal_count(const std::string &text) {
    size_t n = 0;
    for (const auto &l : yfwhost::journal())
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

bool journal_has(const std::string &text) { return journal_count(text) != 0; }

std::vector<std::string> log_texts(int level) {
    std::vector<std::string> out;
    for (const auto &r : yfwhost::log_records())
        if (r.level == level) out.push_back(r.text);
    return out;
}

bool log_has(int level, const std::string &text) {
    for (const auto &r : yfwhost::log_records())
        if (r.level == level && r.text.find(text) != std::string::npos) return true;
    return false;
}

bool syslog_has(const std::string &text) {
    for (const auto &l : yfwhost::syslog_records())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

std::vector<std::string> started() {
    std::vector<std::string> out;
    for (const auto &r : yfwhost::trace_records()) {
        // "#<n>: TRC: <function>:<line> ctx=<ctx>,Start"
        if (r.size() < 6 || r.compare(r.size() - 6, 6, ",Start") != 0) continue;
        size_t a = r.find("TRC: ");
        if (a == std::string::npos) continue;
        a += 5;
        out.push_back(r.substr(a, r.find(':', a) - a));
    }
    return out;
}

yfwhost::Spec in_namespace(yfwhost::Spec s, const std::string &ns) {
    if (s.ns.empty()) s.ns = ns;
    for (yfwhost::Spec &k : s.kids) k = in_namespace(k, ns);
    return s;
}

yfwhost::Spec all_in_namespace(yfwhost::Spec s, const std::string &ns) {
    s.ns = ns;
    for (yfwhost::Spec &k : s.kids) k = all_in_namespace(k, ns);
    return s;
}

}  // namespace hosttest

// Test helpers over the platform stand-in.
#include "host_fixture.h"

namespace hosttest {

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

yfwhost::Spec in_namespace(yfwhost::Spec s, const std::string &ns) {
    if (s.ns.empty()) s.ns = ns;
    for (yfwhost::Spec &k : s.kids) k = in_namespace(k, ns);
    return s;
}

}  // namespace hosttest

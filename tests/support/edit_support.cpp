// Helpers for the openconfig-interfaces edit tests.
#include "edit_support.h"

#include <cstdio>
#include <cstring>

namespace ocifedittest {

// The field order and the "-" for a null ns, value or node must match the journal text exactly, as
// tests compare whole lines. add_line("/a", nullptr, "5", nullptr) gives "add_path path=/a ns=-
// value=5 node=- list=0 flags=0x0 tree=root". path and tree must not be null.
std::string add_line(const char *path, const char *ns, const char *value, const char *node, unsigned list,
                     unsigned flags, const char *tree) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%x", flags);
    return std::string("add_path path=") + path + " ns=" + (ns ? yfwhost::ns_module(ns) : std::string("-")) +
           " value=" + (value ? value : "-") + " node=" + (node ? node : "-") + " list=" + std::to_string(list) +
           " flags=" + hex + " tree=" + tree;
}

std::vector<std::string> adds() { return yfwhost::journal_grep("add_path "); }

// The prefix is compared as plain text, not by path step: "/a/b" also takes in "/a/bc".
std::vector<std::string> adds_below(const std::string &prefix) {
    std::vector<std::string> out;
    const std::string key = "add_path path=" + prefix;
    for (const auto &l : adds())
        if (l.compare(0, key.size(), key) == 0) out.push_back(l);
    return out;
}

std::vector<std::string> paths() {
    std::vector<std::string> out;
    for (const auto &l : adds()) {
        const size_t b = l.find("path=") + 5;
        out.push_back(l.substr(b, l.find(' ', b) - b));
    }
    return out;
}

namespace {
// Only the text up to the first comma is dropped, so text may hold commas itself. The rest must be
// equal as a whole; a record without a comma is not counted.
size_t count_records(int level, const std::string &text) {
    size_t n = 0;
    for (const auto &r : yfwhost::log_records()) {
        if (r.level != level) continue;
        const size_t comma = r.text.find(',');
        if (comma != std::string::npos && r.text.compare(comma + 1, std::string::npos, text) == 0) ++n;
    }
    return n;
}
}  // namespace

size_t error_count(const std::string &text) { return count_records(0, text); }
size_t trace_count(const std::string &text) { return count_records(3, text); }

yfw_map_node *leaf_in(yfwhost::Session &s, const char *ns, const char *tag, const char *value, uint32_t op) {
    yfwhost::Spec spec = value != nullptr ? yfwhost::N(tag, value) : yfwhost::N(tag);
    spec.with_ns(ns).with_op(op);
    return s.build(spec);
}

// Clearing first and copying one byte less than the array keeps the field zero-terminated: a
// longer name is cut, and nothing of a longer earlier one remains.
void EditTest::set_ifname(const char *name) {
    std::memset(st()->cur_ifname, 0, sizeof st()->cur_ifname);
    std::strncpy(st()->cur_ifname, name, sizeof st()->cur_ifname - 1);
}

void EditTest::set_subif_index(const char *index) {
    std::memset(st()->subif_index, 0, sizeof st()->subif_index);
    std::strncpy(st()->subif_index, index, sizeof st()->subif_index - 1);
}

}  // namespace ocifedittest

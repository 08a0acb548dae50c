// Failure lines of a request and what the device holds (cli.h).
#include <cstdio>
#include <string_view>

#include "cli.h"
#include "ocifmgr/yfw_types.h"
#include "yfwhost/host.h"
#include "yfwhost/json_reader.h"

namespace ocifmap::cli {

namespace {

// The status words a root can answer, by name.
struct StatusName {
    uint32_t status;
    const char *name;
};
constexpr StatusName kStatusNames[] = {
    {YFW_MAP_ERR_INVALID_ARGS, "YFW_MAP_ERR_INVALID_ARGS"},
    {YFW_MAP_ERR_NO_SUBTREE, "YFW_MAP_ERR_NO_SUBTREE"},
    {YFW_MAP_ERR_UNSUPPORTED, "YFW_MAP_ERR_UNSUPPORTED"},
    {YFW_MAP_ERR_LIST_KEY, "YFW_MAP_ERR_LIST_KEY"},
    {YFW_MAP_ERR_KEY_DELETE, "YFW_MAP_ERR_KEY_DELETE"},
    {YFW_MAP_SKIP_ENTRY, "YFW_MAP_SKIP_ENTRY"},
    {YFW_MAP_ERR_AUGMENT, "YFW_MAP_ERR_AUGMENT"},
    {YFW_MAP_ERR_NO_MEMORY, "YFW_MAP_ERR_NO_MEMORY"},
    {YFW_MAP_ERR_NOT_FOUND, "YFW_MAP_ERR_NOT_FOUND"},
    {YFW_MAP_UNMAPPED_LEAF, "YFW_MAP_UNMAPPED_LEAF"},
    {YFW_IFMGR_ERR_NO_SYSDB, "YFW_IFMGR_ERR_NO_SYSDB"},
    {yfwhost::kHierarchyNotTop, "HOST_HIERARCHY_NOT_TOP"},
    {yfwhost::kHierarchyEmpty, "HOST_HIERARCHY_EMPTY"},
    {yfwhost::kNotFound, "HOST_NOT_FOUND"},
    {yfwhost::kBadArgs, "HOST_BAD_ARGS"},
    {yfwhost::kNoMemory, "HOST_NO_MEMORY"},
    {yfwhost::kLeafrefMismatch, "HOST_LEAFREF_MISMATCH"},
    {yfwhost::kBadIdentityNs, "HOST_BAD_IDENTITY_NS"},
    {yfwhost::kBadPath, "HOST_BAD_PATH"},
    {yfwhost::kItreeFail, "HOST_ITREE_FAIL"},
    {yfwhost::kServiceFail, "HOST_SERVICE_FAIL"},
    {yfwhost::kUnplaced, "HOST_UNPLACED"},
};

// Longest subject and reason printed whole.
constexpr size_t kSubjectShown = 200;
constexpr size_t kReasonShown = 1024;

// Whether a child of n stands for the subject: its tag or its value is the subject's text.
const yfw_map_node *child_named(const yfw_map_node *n, std::string_view subject) {
    if (subject.empty() || n->child_count == 0 || n->children == nullptr) return nullptr;
    for (uint32_t i = 0; i < n->child_count; ++i) {
        const yfw_map_node &c = n->children[i];
        if ((c.tag != nullptr && subject == c.tag) || (c.value != nullptr && subject == c.value)) return &c;
    }
    return nullptr;
}

// The place of the node a failure concerns: the node the walk was in when the library logged its last error
// record (the topmost node of the hierarchy then whose place the decoder recorded: records the library makes
// have none, a copy of one of the decoder's keeps it), or its child the subject names (a leaf is walked
// without entering the hierarchy); the first top member when none is known.
std::string failure_place(std::string_view subject, std::string_view input, const Decoded &doc) {
    const std::vector<const yfw_map_node *> &h = yfwhost::last_error_hierarchy();
    size_t offset = 0;
    for (auto n = h.rbegin(); n != h.rend(); ++n) {
        if (!node_place(*n, offset) || offset >= input.size()) continue;
        const yfw_map_node *c = child_named(*n, subject);
        if (c != nullptr && node_place(c, offset) && offset < input.size()) return place_text(input, offset);
        node_place(*n, offset);
        return place_text(input, offset);
    }
    if (doc.count > 0 && node_place(&doc.tops[0], offset) && offset < input.size()) return place_text(input, offset);
    return {};
}

// The subject of a failure: the one the library left, else, where it passed up a status of the stand-in's
// own refusal naming nothing, the node the stand-in refused (the last element of the refused add's path).
std::string_view subject_of(uint32_t status, const char *subject) {
    if (subject != nullptr && subject[0] != '\0') return subject;
    const yfwhost::Refusal &refused = yfwhost::last_refusal();
    if (refused.status == 0 || refused.status != status) return {};
    std::string_view path = refused.path;
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    return path.substr(path.rfind('/') + 1);
}

}  // namespace

std::string status_name(uint32_t status) {
    for (const StatusName &s : kStatusNames)
        if (s.status == status) return s.name;
    if ((status & YFW_MAP_ITREE_FAIL_MASK) != 0) return "ITREE_FAILURE";
    return "UNKNOWN_STATUS";
}

std::string hex32(uint32_t v) {
    char buf[16];
    (void)std::snprintf(buf, sizeof buf, "0x%08x", v);  // 10 characters
    return buf;
}

std::string failure_line(uint32_t status, const char *subject, std::string_view input, const Decoded &doc) {
    const std::string_view s = subject_of(status, subject);
    std::string line = "error: " + status_name(status) + " (" + hex32(status) + ") subject '" +
                       yfwhost::json::printable(s, kSubjectShown) + "'";
    if (s.size() > kSubjectShown) line += " (" + std::to_string(s.size()) + " bytes)";
    const std::string place = failure_place(s, input, doc);
    if (!place.empty()) line += " " + place;
    // The record without the logger's "ERR: YFW: ctx=<address>," head and its line end.
    std::string_view reason = yfwhost::last_error_record();
    const std::string_view head = "ERR: YFW: ctx=";
    if (reason.substr(0, head.size()) == head && reason.find(',') != std::string_view::npos)
        reason.remove_prefix(reason.find(',') + 1);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.remove_suffix(1);
    if (!reason.empty()) line += ": " + yfwhost::json::printable(reason, kReasonShown);
    return line;
}

std::string name_list(const std::vector<std::string> &names, size_t most) {
    std::string s;
    for (size_t i = 0; i < names.size() && i < most; ++i)
        s += (i == 0 ? "" : ", ") + yfwhost::json::printable(names[i]);
    if (names.size() > most) s += " and " + std::to_string(names.size() - most) + " more";
    return s;
}

std::string device_names(size_t most) {
    const std::string s = name_list(yfwhost::device_interface_names(), most);
    return s.empty() ? "no interface" : s;
}

std::string device_origin(const Options &opt) {
    return opt.device.empty() ? "the built-in device" : "the device of " + yfwhost::json::printable(opt.device);
}

}  // namespace ocifmap::cli

#include "oper_read_support.h"

#include <cstring>
#include <utility>

#include "ocifmgr/namespaces.h"
#include "ocifmgr/zarvo_kel_qv_pfi_im_cmd_oper_read.h"

using yfwhost::N;
using yfwhost::Spec;

namespace opertest {

const std::string kPfi = "ymap_qo_ocif_zarvokelqvpfiimcmdoper_";

Spec own(Spec s) { return hosttest::in_namespace(std::move(s), OCIF_NS_PFI_IM_OPER); }

Spec entry(const std::string &name, std::initializer_list<Spec> kids) {
    Spec e = N("interface", {N("interface-name", name)});
    for (const Spec &k : kids) e.kids.push_back(k);
    return e;
}

Spec entry_key_last(const std::string &name, std::initializer_list<Spec> kids) {
    Spec e = N("interface", kids);
    e.kids.push_back(N("interface-name", name));
    return e;
}

Spec full_stats(std::initializer_list<Spec> leaves) {
    return N("interface-statistics", {N("full-interface-stats", leaves)});
}

Spec qv(const std::vector<Spec> &entries) {
    Spec q = N("interface-qv");
    q.kids = entries;
    return N("interfaces", {q});
}

Spec qv(std::initializer_list<Spec> entries) { return qv(std::vector<Spec>(entries)); }

uint32_t read_root(yfwhost::Session &s, const Spec &data) {
    yfw_map_node *root = s.build(own(data));
    return ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces(s.ctx(), root, s.tree());
}

std::string ifp(const std::string &name, const std::string &rest) {
    return "/interfaces/interface[name=" + name + "]" + rest;
}

std::string subp(const std::string &parent, const std::string &index, const std::string &rest) {
    return ifp(parent, "/subinterfaces/subinterface[index=" + index + "]" + rest);
}

bool started(const std::string &name) {
    for (const auto &n : started())
        if (n == name) return true;
    return false;
}

uint32_t skip_marked(yfw_map_node *entry, const char *tag) {
    if (entry == nullptr || !(entry->flags & YFW_MAP_NF_CHILDREN)) return 0;
    for (uint32_t i = 0; i < entry->child_count; ++i) {
        const yfw_map_node &c = entry->children[i];
        if (c.tag && c.value && strcmp(c.tag, tag) == 0 && strcmp(c.value, "skip") == 0) return YFW_MAP_SKIP_ENTRY;
    }
    return 0;
}

void OperRead::SetUp() {
    HostTest::SetUp();
    s = new yfwhost::Session(YFW_MAP_OP_CODE_GET);
    yfwhost::set_lstrace(s->ctx(), true);
}

void OperRead::TearDown() {
    delete s;
    s = nullptr;
    HostTest::TearDown();
}

}  // namespace opertest

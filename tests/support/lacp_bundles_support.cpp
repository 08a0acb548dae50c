#include "lacp_bundles_support.h"

#include <utility>

#include "ocifmgr/namespaces.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"
#include "oper_read_support.h"

using yfwhost::N;
using yfwhost::Spec;

namespace lacpbundlestest {

const std::string kBm = "ymap_qo_ocif_zarvokelqvbundlemgroper_";

Spec own(Spec s) { return hosttest::in_namespace(std::move(s), OCIF_NS_BUNDLEMGR_OPER); }

namespace {

Spec keyed(const char *tag, const char *key_leaf, const char *key, std::initializer_list<Spec> kids, bool key_last) {
    Spec e = N(tag);
    if (key != nullptr && !key_last) e.kids.push_back(N(key_leaf, key));
    for (const Spec &k : kids) e.kids.push_back(k);
    if (key != nullptr && key_last) e.kids.push_back(N(key_leaf, key));
    return e;
}

}  // namespace

Spec bundle(const char *key, std::initializer_list<Spec> kids) {
    return keyed("bundle", "bundle-interface", key, kids, false);
}

Spec bundle_key_last(const char *key, std::initializer_list<Spec> kids) {
    return keyed("bundle", "bundle-interface", key, kids, true);
}

Spec members(std::initializer_list<Spec> entries) { return N("members", entries); }

Spec member(const char *key, std::initializer_list<Spec> kids) {
    return keyed("member", "member-interface", key, kids, false);
}

Spec lacp_bundles(std::initializer_list<Spec> entries) { return N("lacp-bundles", {N("bundles", entries)}); }

uint32_t read_root(yfwhost::Session &s, const Spec &data) {
    yfw_map_node *root = s.build(own(data));
    return ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_lacpbundles(s.ctx(), root, s.tree());
}

std::string lacp_if(const std::string &bundle, const std::string &rest) {
    return "/lacp/interfaces/interface[name=" + bundle + "]" + rest;
}

std::string lacp_member(const std::string &bundle, const std::string &member, const std::string &rest) {
    return lacp_if(bundle, "/members/member[interface=" + member + "]" + rest);
}

std::string iface(const std::string &name, const std::string &rest) {
    return "/interfaces/interface[name=" + name + "]" + rest;
}

size_t started_count(const std::string &name) {
    size_t n = 0;
    for (const auto &f : opertest::started()) n += f == name;
    return n;
}

std::string LacpBundlesRead::at(const std::string &path) {
    const char *v = s->value_at(path.c_str());
    return v != nullptr ? v : "<none>";
}

}  // namespace lacpbundlestest

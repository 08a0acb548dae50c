/*
 * Describes bundle-information trees, runs the root walker over them and reads back both the
 * published interfaces and the order in which walkers started. A test composes a tree from the
 * small builders, and read_info() adds the namespace, builds it in the session and walks it. The
 * readers then look at that same session's output tree, so they must run before fresh() replaces
 * it. The fixture keeps one session at a time and turns its tracing on, which the start counts
 * rely on.
 */
#include "bundle_subtrees_support.h"

#include "ocifmgr/namespaces.h"
#include "ocifmgr/yfw_platform.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"
#include "oper_read_support.h"

using yfwhost::N;
using yfwhost::Spec;

namespace bundlesubtreestest {

Spec own(Spec s) {
    if (s.ns.empty()) s.ns = OCIF_NS_BUNDLEMGR_OPER;
    // The descent goes on below a node that has a namespace of its own, so bare children of a
    // foreign node still end up in the model's namespace.
    for (Spec &k : s.kids) k = own(k);
    return s;
}

Spec info(std::initializer_list<Spec> kids) { return N("bundle-information", kids); }

// Tags is an alias of a standard vector, so argument-dependent lookup does not find this operator.
// Callers outside the namespace need a using directive or declaration.
Tags operator+(Tags a, const Tags &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Works from the last tag outwards, wrapping the node made so far in the next one up. Tags {a, b}
// with kids k give bundle-information / a / b / k. With no tags the loop does not run and kids are
// dropped.
Spec nest(const std::vector<std::string> &tags, const std::vector<Spec> &kids) {
    Spec cur;
    for (size_t i = tags.size(); i-- > 0;) {
        Spec up = N(tags[i]);
        // The key goes in before the other children, so a walk in tree order knows the bundle's
        // name before it goes deeper.
        if (tags[i] == "bundle-bundle") up.kids.push_back(N("bundle-interface", "Bundle-Ether1"));
        if (i + 1 == tags.size())
            up.kids.insert(up.kids.end(), kids.begin(), kids.end());
        else
            up.kids.push_back(cur);
        cur = up;
    }
    return info({cur});
}

Spec bundles(std::initializer_list<Spec> entries) { return N("bundle", {N("bundle-bundles", entries)}); }

Spec bundle(const std::string &name, std::initializer_list<Spec> kids, bool key_last) {
    Spec e = N("bundle-bundle", kids);
    // The key's position is the point of this flag: with key_last a walk in tree order meets the
    // bundle's content before its name.
    if (key_last)
        e.kids.push_back(N("bundle-interface", name));
    else
        e.kids.insert(e.kids.begin(), N("bundle-interface", name));
    return e;
}

// Names are neither sorted nor checked for repeats, and an empty list gives the container without
// entries.
Spec members(std::initializer_list<const char *> names) {
    Spec m = N("bundle-bundle-children-members");
    for (const char *n : names) m.kids.push_back(N("bundle-bundle-children-member", {N("member-interface", n)}));
    return m;
}

uint32_t read_info(yfwhost::Session &s, const Spec &data) {
    return ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation(s.ctx(), s.build(own(data)), s.tree());
}

namespace {
// The values of the children tagged tag of the node at path.
std::vector<std::string> child_values(yfwhost::Session &s, const std::string &path, const char *tag,
                                      const char *inner = nullptr) {
    // An absent node and a node without matching children both give an empty list, so a caller
    // cannot tell them apart.
    std::vector<std::string> out;
    const yfw_map_node *n = s.find(path.c_str());
    for (uint32_t i = 0; n != nullptr && i < n->child_count; ++i) {
        const yfw_map_node &c = n->children[i];
        if (std::string(tag) != c.tag) continue;
        if (inner == nullptr) {
            out.push_back(c.value ? c.value : "<none>");
            continue;
        }
        for (uint32_t k = 0; k < c.child_count; ++k)
            if (std::string(inner) == c.children[k].tag)
                out.push_back(c.children[k].value ? c.children[k].value : "<none>");
    }
    return out;
}
}  // namespace

std::vector<std::string> members_of(yfwhost::Session &s, const std::string &name) {
    return child_values(s, "/interfaces/interface[name=" + name + "]/aggregation/state", "member");
}

std::vector<std::string> interfaces_of(yfwhost::Session &s) {
    return child_values(s, "/interfaces", "interface", "name");
}

// The prefix is simply put in front, so the name must match in full and a count cannot include
// longer names that begin the same way.
size_t starts_of(const std::string &short_name) {
    size_t n = 0;
    for (const std::string &started : opertest::started())
        if (started == kBdl + short_name) ++n;
    return n;
}

// One pass is enough: each match moves on to the next wanted name. Want {a, c} in got {a, b, c} is
// true, want {a, a} needs two of them, and an empty want is always true.
bool in_order(const std::vector<std::string> &want, const std::vector<std::string> &got) {
    size_t i = 0;
    for (const std::string &g : got)
        if (i < want.size() && g == want[i]) ++i;
    return i == want.size();
}

void BundleRead::SetUp() {
    HostTest::SetUp();
    fresh(YFW_MAP_OP_CODE_GET);
}

// The old session is destroyed before the global reset and the new one is made after it, so
// neither lives across the reset. References and nodes taken from the old session are invalid from
// here on.
void BundleRead::fresh(uint32_t op_code) {
    s.reset();
    yfwhost::reset_all();
    s = std::make_unique<yfwhost::Session>(op_code);
    yfwhost::set_lstrace(s->ctx(), true);
}

void BundleRead::TearDown() {
    // The session goes first, while the state the base class tears down is still in place.
    s.reset();
    HostTest::TearDown();
}

}  // namespace bundlesubtreestest

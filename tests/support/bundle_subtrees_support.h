// Helpers of the tests of the bundle-information read (bundle, bfd-counters
// and scheduled-actions subtrees): native data built as described trees, the
// root walker run over it, readers of the published members, and the names
// of the walkers that traced "Start".
#ifndef OCIFMGR_TESTS_BUNDLE_SUBTREES_SUPPORT_H
#define OCIFMGR_TESTS_BUNDLE_SUBTREES_SUPPORT_H

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "yfwhost/host.h"

namespace bundlesubtreestest {

// The model prefix.
constexpr char kBdl[] = "ymap_qo_ocif_zarvokelqvbundlemgroper_";

// s, and every node below it without a namespace, in the bundle-manager operational namespace.
yfwhost::Spec own(yfwhost::Spec s);
// "bundle-information" holding kids.
yfwhost::Spec info(std::initializer_list<yfwhost::Spec> kids);
// A namespace of no model the library knows.
constexpr char kForeignNs[] = "http://example.invalid/ns/yang/other-module";

// Paths below bundle-information, down to a node that holds a layout.
using Tags = std::vector<std::string>;
inline const Tags kBundleDescendant = {"bundle", "bundle-bundles", "bundle-bundle", "bundle-bundle-descendant"};
inline const Tags kBundleMember = {"bundle", "bundle-bundles", "bundle-bundle", "bundle-bundle-children-members",
                                   "bundle-bundle-children-member"};
inline const Tags kBundleItem = {"bundle", "bundle-bundles", "bundle-bundle", "bundle-bundle-item"};
inline const Tags kMemberAncestor = {"bundle", "bundle-members", "bundle-member", "bundle-member-ancestor"};
inline const Tags kMemberItem = {"bundle", "bundle-members", "bundle-member", "bundle-member-item"};
inline const Tags kBfdBundle = {"bfd-counters", "bfd-counters-bundles", "bfd-counters-bundle"};
inline const Tags kBfdMember = {"bfd-counters", "bfd-counters-members", "bfd-counters-member"};
// a followed by b.
Tags operator+(Tags a, const Tags &b);

// bundle-information holding tags[0] holding tags[1] ... down to the last tag, which holds kids;
// a "bundle-bundle" on the way gets its key "bundle-interface" (Bundle-Ether1) first.
yfwhost::Spec nest(const std::vector<std::string> &tags, const std::vector<yfwhost::Spec> &kids);
// "bundle" / "bundle-bundles" holding the entries.
yfwhost::Spec bundles(std::initializer_list<yfwhost::Spec> entries);
// One bundle-bundle entry: its key (first, or last with key_last), then kids.
yfwhost::Spec bundle(const std::string &name, std::initializer_list<yfwhost::Spec> kids, bool key_last = false);
// "bundle-bundle-children-members" holding one member entry per name (a member-interface leaf each).
yfwhost::Spec members(std::initializer_list<const char *> names);

// Builds data (own namespace) and runs the bundle-information root walker over it.
uint32_t read_info(yfwhost::Session &s, const yfwhost::Spec &data);
// The member leaf-list of a published interface, in tree order.
std::vector<std::string> members_of(yfwhost::Session &s, const std::string &name);
// The names of the published interface entries, in tree order.
std::vector<std::string> interfaces_of(yfwhost::Session &s);
// How many times the function kBdl + short_name traced "Start" (the trace buffer must be on).
size_t starts_of(const std::string &short_name);
// True when want stands in got in its order (other names between them allowed).
bool in_order(const std::vector<std::string> &want, const std::vector<std::string> &got);

// Base fixture: the stand-in reset, a get session with the trace buffer on.
class BundleRead : public hosttest::HostTest {
protected:
    void SetUp() override;
    void TearDown() override;
    uint32_t run(const yfwhost::Spec &data) { return read_info(*s, data); }
    // A new request: the stand-in reset, a session of op_code with the trace buffer on.
    void fresh(uint32_t op_code = YFW_MAP_OP_CODE_GET);
    std::unique_ptr<yfwhost::Session> s;
};

}  // namespace bundlesubtreestest

#endif  // OCIFMGR_TESTS_BUNDLE_SUBTREES_SUPPORT_H

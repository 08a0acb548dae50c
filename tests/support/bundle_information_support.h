// Helpers of the bundle-information walk tests: native data in the
// bundle-manager operational namespace, the bundle-information root run over
// it, and the trace buffer read back as records.
#ifndef OCIFMGR_TESTS_BUNDLE_INFORMATION_SUPPORT_H
#define OCIFMGR_TESTS_BUNDLE_INFORMATION_SUPPORT_H

#include <initializer_list>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "oper_read_support.h"
#include "yfwhost/host.h"

namespace bundleinfotest {

extern const std::string kBm;     // the model prefix ymap_qo_ocif_zarvokelqvbundlemgroper_
extern const char *const kForeignNs;  // a namespace of no model of the library

// s, and every node below it that has no namespace yet, in the model's own namespace.
yfwhost::Spec bm(yfwhost::Spec s);
// s in kForeignNs (its children keep theirs).
yfwhost::Spec foreign(yfwhost::Spec s);
// A node holding kids, given as a vector.
yfwhost::Spec node(const std::string &tag, const std::vector<yfwhost::Spec> &kids);

// Turns every empty tag below (and at) n into none: the builder knows no node without tag.
void strip_empty_tags(yfw_map_node *n);

// One trace-buffer record "#<n>: <TRC|ERR>: <fn>:<line> ctx=<ctx>,<text>".
struct Record {
    std::string level;  // "TRC" or "ERR"
    std::string fn;
    int line = 0;
    std::string text;
};
std::vector<Record> records();
// Functions whose records say "Start", in order.
using hosttest::started;
// How often fn (a name after the prefix, or a "__" body name after "__" and the prefix) said "Start".
size_t starts_of(const std::string &fn);
// Records of fn with the text.
size_t records_of(const std::string &fn, const std::string &text);

// A leaf of the native model and the name it traces under (after the prefix).
struct Leaf {
    const char *tag;
    const char *wrapper;
};

// The leaves of each level, in schema order.
extern const std::vector<Leaf> kProtectItemLeaves;  // protect-bundle-item
extern const std::vector<Leaf> kMemberInfoLeaves;   // a member-info entry
extern const std::vector<Leaf> kBriefItemLeaves;    // bundle-brief-item: the 31 with wrappers, the six walked inside
extern const std::vector<Leaf> kBfdConfigLeaves;    // a bfd-config entry of bundle-brief-item
extern const std::vector<Leaf> kDestinationLeaves;  // its destination-address

// The leaves as children (value "1"), in the table's order or the reverse.
std::vector<yfwhost::Spec> leaves(const std::vector<Leaf> &t, bool reversed = false);
// Full names of the leaves, in the order leaves() gives them.
std::vector<std::string> names(const std::vector<Leaf> &t, bool reversed = false);
std::vector<yfwhost::Spec> plus(std::vector<yfwhost::Spec> a, const std::vector<yfwhost::Spec> &b);

// bundle-information holding the subtrees.
yfwhost::Spec info(std::initializer_list<yfwhost::Spec> subtrees);
// protect with one protect-bundle entry: its item (the nine leaves, then one member-info entry), then
// bundle-interface; with reversed, every level's children in reverse schema order.
yfwhost::Spec protect_data(bool reversed);
// mac-allocation with two mac-address entries.
yfwhost::Spec mac_data();
// bundle-briefs with one bundle-brief entry: its item (mac-address, its leaves, one bfd-config entry), then
// bundle-interface; with reversed as for protect.
yfwhost::Spec briefs_data(bool reversed);
// The children of one identifier item; system-id-global with its item; system-id-iccp-groups with one group.
std::vector<yfwhost::Spec> identifier_data();
yfwhost::Spec global_data();
yfwhost::Spec iccp_data(const char *group);

// The stand-in reset, a get session with the trace buffer on (the fixture of the operational reads).
class BundleInfoTest : public opertest::OperRead {
protected:
    void op(uint32_t code) { s->request()->op_code = code; }
    // Builds data (see bm) and runs the bundle-information root over it.
    uint32_t run(const yfwhost::Spec &data);
    // Builds data (see bm) and hands it to walker.
    uint32_t run_at(uint32_t (*walker)(yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *), const yfwhost::Spec &data);
    // Nothing left on the node hierarchy or the output list, every push popped, nothing written.
    void expect_balanced();
};

}  // namespace bundleinfotest

#endif  // OCIFMGR_TESTS_BUNDLE_INFORMATION_SUPPORT_H

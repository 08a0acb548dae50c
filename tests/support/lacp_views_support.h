// Helpers for the tests of the LACP views of bundle-information: native data
// described together with the walker name that each node is walked under,
// built into request nodes, and the trace-buffer records read back.
//
// A description (Desc) is a tree of native nodes, each with its tag, kind
// and walker name (without the model prefix).  From it the tests build the
// native data and the records they expect: every node traces "Start" under
// its walker name, in pre-order of the data, and a leaf whose handler is a
// generated body is followed by that body's "Start".
#ifndef OCIFMGR_TESTS_LACP_VIEWS_SUPPORT_H
#define OCIFMGR_TESTS_LACP_VIEWS_SUPPORT_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "yfwhost/host.h"

namespace lacpviewstest {

extern const std::string kBm;       // the model prefix ymap_qo_ocif_zarvokelqvbundlemgroper_
extern const std::string kForeign;  // a namespace of no walked module

enum class K { Container, List, Leaf };

struct Desc {
    std::string tag;
    K kind = K::Container;
    std::string walker;  // without the model prefix
    bool gen = false;    // a leaf whose handler is a generated body
    std::vector<Desc> kids;
};

// A tag without its dashes (a path word).
std::string word(const std::string &tag);
// A walker name without the model prefix: lvl, the letter, bundleinformation and two path words.
std::string name(const std::string &letter, const std::string &parent, const std::string &node);

// The leaves of a bundle's data (actor-bundle-data in the views, data below a bundle of bundles), in
// test order: 31 with a wrapper of their own, then six walked inside; the leaves of a bfd-config entry.
extern const char *const kBundleDataLeaves[37];
extern const char *const kBfdConfigLeaves[8];

Desc cont(const std::string &tag, const std::string &walker, std::vector<Desc> kids = {});
Desc entry(const std::string &tag, const std::string &walker, std::vector<Desc> kids = {});
Desc leaf(const std::string &tag, const std::string &walker, bool gen = false);

// Letters and words of the three places of the bundle data (the twin table).
struct Twin {
    std::string holder_word;  // word of the holder's six children
    std::string a;            // letter of the holder's six children
    std::string b;            // actorbundledata + node
    std::string m;            // macaddress_address
    std::string d;            // bfdconfig + node, destinationaddress + leaf
    std::string s;            // bundlesystemid + node
    std::string g;            // systemmacaddr_macaddr
    std::string bfd_path;     // the bfd-config list path
};
// Letters and words of the four holders of the member data (the holder table).
struct Holder {
    std::string word, l1, l2;
};
// Letters and words of the eight instances of actor and partner information (the instance table).
struct Instance {
    std::string holder_word, side, i, p, x, k;
};

extern const Twin kTwinA, kTwinB, kTwinC;
extern const Holder kHolder1, kHolder2, kHolder3, kHolder4;
extern const Instance kInstance[8];

// The six children of a bundle data holder, everything below them present.
std::vector<Desc> bundle_data(const Twin &t);
// additional-info (local, foreign, mbr-type) and the nine leaves of a member data holder.
std::vector<Desc> member_data(const Holder &h);
// actor-info or partner-info with everything below it.
Desc lacp_info(const Instance &in);
// The twelve children of a member data holder, in schema order.
std::vector<Desc> member_data_full(const Holder &h, const Instance &actor, const Instance &partner);

// One step from the lacp container down to a holder.
struct Step {
    K kind;
    std::string tag, walker;
};
extern const std::vector<Step> kToItem, kToDescBundleData, kToAncBundleData, kToDescMemberData, kToChildrenMember,
    kToAncMemberData, kToMemberItem;
// The first step holding the next and so on, the last one holding kids.
Desc chain(const std::vector<Step> &steps, std::vector<Desc> kids);
// The lacp container holding the steps, the last one holding kids.
Desc along(const std::vector<Step> &steps, std::vector<Desc> kids);

// The whole lacp container: one entry of each list, every holder and grouping complete.
Desc full_lacp();

// Native data of d: its nodes in ns (own namespace when empty); extra is appended to the children of
// every container and list entry when given.
yfwhost::Spec data(const Desc &d, const std::string &ns = "", const yfwhost::Spec *extra = nullptr);
// The last node of a described tree, following the last child down.
yfwhost::Spec &deepest(yfwhost::Spec &spec);
// bundle-information holding the lacp container lacp, in the model's namespace.
yfwhost::Spec bundle_information(const yfwhost::Spec &lacp);
// Runs the bundle-information root over the described tree; the root record in *root when given.
uint32_t read(yfwhost::Session &s, const yfwhost::Spec &spec, yfw_map_node **root = nullptr);

// Full names of the "Start" records d gives, in order.
std::vector<std::string> starts(const Desc &d);
void starts(const Desc &d, std::vector<std::string> &out);

// Calls fn for every node of d, in pre-order.
void each(const Desc &d, const std::function<void(const Desc &)> &fn);
// Calls fn for every node of d with the record built for it from data(d) (node the record of d itself).
void each(const Desc &d, yfw_map_node *node, const std::function<void(const Desc &, yfw_map_node *)> &fn);

// One trace-buffer record: "#N: TRC: name:line ctx=...,text" (or ERR).
struct Rec {
    bool err = false;
    std::string name;
    int line = 0;
    std::string text;
};
std::vector<Rec> records();
// Names of the functions whose records say "Start", in order.
using hosttest::started;
// Number of records of name with text.
size_t count(const std::string &name, const std::string &text);

// The augments hooks the records show called, each inside the walk of its own node: the innermost
// walker open at a hook's "Start" is the hook's name without "__" and "_parse_augments".
struct HookCalls {
    std::vector<std::string> called;     // hook names, one per call, in order
    std::vector<std::string> misplaced;  // calls made inside another node's walk
    bool balanced = true;                // every walker opened was closed
};
HookCalls hook_calls();

// Skipped list entries, with list handlers that skip the entries marked "skip" (SKIPPING_LIST_HANDLER of
// oper_read_support.h, tag "skip-me"): d with the marker child first; d as the walk sees it when skipped
// (the entry's Start, nothing below it); the native data of d, the markers set.
Desc skipped(Desc d);
Desc bare(Desc d);
yfwhost::Spec marked(const Desc &d);
// Every walker that traced "Start" traced "End" as often (the defaults, which trace "End" only, aside).
void expect_every_start_ended();
// After a walk of `walked` in which one list entry was skipped: every walker ended, every other entry
// went on the output list and off again, and nothing is left in the session.
void expect_one_entry_skipped(yfwhost::Session &s, const Desc &walked);

// Base fixture: the stand-in reset, a get session with the trace buffer on.
class LacpRead : public hosttest::HostTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The stand-in reset again and a new session in s, a get unless op_code says otherwise (for each
    // case of a table).
    void restart(uint32_t op_code = YFW_MAP_OP_CODE_GET);
    yfwhost::Session *s = nullptr;
};

}  // namespace lacpviewstest

#endif  // OCIFMGR_TESTS_LACP_VIEWS_SUPPORT_H

// Helpers of the mLACP tests: native mlacp-brief, mlacp and
// mlacp-bundle-counters data of the bundle-manager operational model, built
// together with the road its walk takes (the functions that trace "Start",
// the node-hierarchy pushes with their kinds and the list paths recorded,
// in order), and that road read back from a run.
//
// The groupings are built from the places the model gives them: each place
// names the parent word, the letters and the parent's native path, so that a
// builder yields the data of the grouping at that place and the names its
// walk must trace under.
#ifndef OCIFMGR_TESTS_MLACP_DATA_SUPPORT_H
#define OCIFMGR_TESTS_MLACP_DATA_SUPPORT_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "lacp_views_support.h"
#include "oper_read_support.h"
#include "yfwhost/host.h"

namespace mlacpdatatest {

extern const std::string kBm;     // the model prefix ymap_qo_ocif_zarvokelqvbundlemgroper_
extern const char *const kOther;  // a namespace of no model of the library

typedef uint32_t (*Walker)(yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *);

// Native data with its road.
struct Road {
    yfwhost::Spec data;
    std::vector<std::string> starts;     // full names, in order
    std::vector<std::string> hierarchy;  // "<tag> kind=<1|2>", in order
    std::vector<std::string> lists;      // list paths, in order
};
// Walker names are given after the model prefix.
Road leaf(const std::string &tag, const std::string &walker);
// A leaf whose handler is a generated body: the body traces under its "__" name.
Road gen_leaf(const std::string &tag, const std::string &walker);
Road container(const std::string &tag, const std::string &walker, const std::vector<Road> &kids);
Road entry(const std::string &tag, const std::string &walker, const std::string &path, const std::vector<Road> &kids);

// While one lives, the builders put child first in every container and list entry they build; with hooked, the
// child is expected to reach that node's augments hook (its "__" body traces Start right after the walker).
class FirstChild {
public:
    FirstChild(const yfwhost::Spec &child, bool hooked);
    ~FirstChild();
    FirstChild(const FirstChild &) = delete;
    FirstChild &operator=(const FirstChild &) = delete;

private:
    yfwhost::Spec child_;
};

// The child of s tagged tag (the first), put in namespace ns; s unchanged when it has none.
yfwhost::Spec with_child_ns(yfwhost::Spec s, const std::string &tag, const std::string &ns);

// ---------------------------------------------------------------- mLACP data
// A place of the ICCP group data: parent word, the parent's native path, the
// letters of the top node, of iccp-group-id, of macaddr and of every other node.
struct GroupDataPlace {
    const char *pw;
    const char *path;
    char l, i, m, o;
};
// A place of the bundle data: parent word, the parent's path, the letters of
// the top entry, of address and of every other node.
struct BundleDataPlace {
    const char *pw;
    const char *path;
    char l, a, o;
};
// The four places of each, in schema order: below the mlacp-data entries of
// mlacp-bundle-briefs, the item of mlacp-brief-iccp-groups, the mlacp-data
// entries of mlacp-bundles, the item of mlacp-iccp-groups.
extern const GroupDataPlace kGroupData[4];
extern const BundleDataPlace kBundleData[4];

// iccp-group-data with its three leaves and `nodes` node-data entries (system-id and the five leaves each).
Road iccp_group_data(const GroupDataPlace &p, int nodes = 2);
// One bundle-data entry: its three leaves, `bundles` mlacp-bundle-data entries (mac-address and the five
// leaves each) and `members` mlacp-member-data entries (seven leaves each).
Road bundle_data(const BundleDataPlace &p, int bundles = 1, int members = 2);

// The two mLACP containers: 0 mlacp-brief, 1 mlacp.  Tags and path words of their views.
struct MlacpTwin {
    const char *top, *tw;
    const char *view, *vw, *bentry, *bew, *bitem, *biw;   // the bundle view
    const char *groups, *gsw, *group, *gw, *gitem, *giw;  // the ICCP group view
    int bundle_place, group_place;                        // places of kGroupData and kBundleData below each view
};
extern const MlacpTwin kMlacp[2];
// The bundle view with `entries` bundle entries (item with two mlacp-data entries, then the key).
Road bundle_view(const MlacpTwin &t, int entries = 2);
// The ICCP group view with `entries` group entries (item with its group data and two bundle-data entries, then
// the key).
Road iccp_group_view(const MlacpTwin &t, int entries = 2);
// mlacp-brief or mlacp with both views.
Road mlacp_container(const MlacpTwin &t);

// ---------------------------------------------------------------- mLACP bundle counters
// A sync-request counter container: its parent word, tag and word, its letter and that of its three
// received-sync-requests leaves.
Road sync_counts(const char *pw, const char *tag, const char *w, char l, char c);
// mlacp-tlv-counters with its letter and that of its received-sync-requests leaves.
Road tlv_counts(char l, char r);
// A place of the counter group and node data: the parent word and path, the view's letter, the letters of the
// two TLV counter containers (and bundle-name leaves), of the four sync-request containers' leaves and of the
// two TLV containers' received-sync-requests leaves.
struct GroupsPlace {
    const char *pw;
    const char *path;
    char l, t1, t2, s1, s2, s3, s4, r1, r2;
};
// Below the items of iccp-groups, the iccp-group entries of bundles, the items of nodes.
extern const GroupsPlace kGroups[3];
// iccp-group-data (both local sync-request containers, iccp-group-id, two bundle-data entries) and one
// node-data entry (its container with both foreign containers and node-id, and one bundle-data entry).
std::vector<Road> counter_groups(const GroupsPlace &p);
// The views of mlacp-bundle-counters, each with `entries` entries.
Road iccp_groups_view(int entries = 2);
Road bundles_view(int entries = 2);
Road nodes_view(int entries = 2);
// mlacp-bundle-counters with its three views.
Road bundle_counters();

// bundle-information holding the subtrees.
Road info(const std::vector<Road> &subtrees);

// s, and every node below it without a namespace, in the model's namespace.
yfwhost::Spec bm(yfwhost::Spec s);

// The road of the run since the last reset: every function that traced "Start" (of this model, its "__"
// bodies included), the hierarchy pushes, the list paths.
Road seen();
// "" when equal, else where a and b first differ.
std::string difference(const std::vector<std::string> &want, const std::vector<std::string> &got);

// For each function, its trace records with the text (lacpviewstest::records).
std::map<std::string, size_t> records_by_function(const std::string &text);
// How often fn (full name) traced "Start".
inline size_t starts_of(const std::string &fn) { return lacpviewstest::count(fn, "Start"); }

// A get session with the trace buffer on.
class MlacpTest : public opertest::OperRead {
protected:
    // Builds data (see bm) and hands it to walker.
    uint32_t run_at(Walker walker, const yfwhost::Spec &data);
    // Builds data (see bm), then lets edit change the built nodes, then hands them to walker.
    template <class F>
    uint32_t run_edited(Walker walker, const yfwhost::Spec &data, F edit) {
        yfw_map_node *n = s->build(bm(data));
        edit(n);
        return walker(s->ctx(), n, s->tree());
    }
    // Walks road.data from walker and expects road, a balanced walk and nothing published.
    void expect_road(Walker walker, const Road &road);
    // Nothing left on the node hierarchy or the output list, every push popped, nothing written.
    void expect_balanced();
};

// The node of n reached by the child indexes path (n itself when empty), or none.
yfw_map_node *at(yfw_map_node *n, const std::vector<uint32_t> &path);

}  // namespace mlacpdatatest

#endif  // OCIFMGR_TESTS_MLACP_DATA_SUPPORT_H

/*
 * Builds native test data together with the trace its walk should leave, then runs a walker and
 * compares the two. The builders work bottom up: a node puts its own records first and appends
 * those of its children in order, so the order of kids fixes the expected order of the walk. Place
 * tables supply the words, paths and letters that tell repeated groupings apart. A live FirstChild
 * changes what the builders produce through two file-level variables, so it must exist before the
 * roads are built. MlacpTest::expect_road drives the check: it puts the data in the model
 * namespace, walks it, reads the observed road with seen() and reports the first difference.
 */
#include "mlacp_data_support.h"

#include <gtest/gtest.h>

#include <utility>

#include "host_fixture.h"
#include "ocifmgr/namespaces.h"

using yfwhost::N;
using yfwhost::Spec;

namespace mlacpdatatest {

// The builders put this before each walker name. It is a dynamically initialised string, so static
// initialisers in other source files must not call the builders.
const std::string kBm = "ymap_qo_ocif_zarvokelqvbundlemgroper_";
const char *const kOther = "urn:example:other";

namespace {

// The walker name "lvl<letter>_bundleinformation_<words>".
std::string lvl(char letter, const std::string &words) {
    // For example, lvl('a', "bundles_bundle") gives "lvla_bundleinformation_bundles_bundle". The
    // model prefix is not included; leaf() and parent() add it.
    return std::string("lvl") + letter + "_bundleinformation_" + words;
}

void append(std::vector<std::string> &to, const std::vector<std::string> &from) {
    to.insert(to.end(), from.begin(), from.end());
}

// The child FirstChild puts first in every container and list entry, and whether it reaches the hook.
const Spec *g_first = nullptr;
// Read only while g_first is set, which is why ending a FirstChild does not reset it.
bool g_first_hooked = false;

// Shared body of container() and entry(). It records the node before its kids, giving a preorder
// road, and adds no list path of its own because only entry() has one.
Road parent(const std::string &tag, const std::string &walker, int kind, const std::vector<Road> &kids) {
    Road r;
    r.data = N(tag);
    r.starts.push_back(kBm + walker);
    // This must match, character for character, what seen() keeps of a journal line after
    // "hierarchy_add node=".
    r.hierarchy.push_back(tag + " kind=" + std::to_string(kind));
    if (g_first != nullptr) {
        // The injected child adds data but no walker name of its own. When hooked, the one extra
        // record is the hook's, and it stands before the records of the regular kids because the
        // child comes first.
        r.data.kids.push_back(*g_first);
        if (g_first_hooked) r.starts.push_back("__" + kBm + walker + "_parse_augments");
    }
    for (const Road &k : kids) {
        r.data.kids.push_back(k.data);
        append(r.starts, k.starts);
        append(r.hierarchy, k.hierarchy);
        append(r.lists, k.lists);
    }
    return r;
}

// Hyphens are dropped from a tag to form its word: "config-syncs" with letter 'b' below
// "receivedsyncrequests" becomes "lvlb_bundleinformation_receivedsyncrequests_configsyncs".
std::vector<Road> leaves(char letter, const std::string &parent_word, std::initializer_list<const char *> tags) {
    std::vector<Road> out;
    for (const char *t : tags) {
        std::string word;
        for (const char *c = t; *c; ++c)
            if (*c != '-') word += *c;
        out.push_back(leaf(t, lvl(letter, parent_word + "_" + word)));
    }
    return out;
}

// Takes a by value so that a caller's vector stays as it was; b goes after it, and that order
// carries through to the expected walk.
std::vector<Road> plus(std::vector<Road> a, const std::vector<Road> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The copies are identical, so their records repeat too. n must not be negative, since the cast
// would turn it into a huge count.
std::vector<Road> times(int n, const Road &r) { return std::vector<Road>(static_cast<size_t>(n), r); }

// Ends in a slash, so callers append the next path step without one.
const std::string kInfo = "/bundle-information/";

// The three leaves have the same parent word wherever this container stands, so only the letter c
// separates their names from one place to another. The container itself is told apart by w as
// well.
Road received(const std::string &w, char l, char c) {
    return container("received-sync-requests", lvl(l, w + "_receivedsyncrequests"),
                     leaves(c, "receivedsyncrequests", {"all-syncs", "config-syncs", "state-syncs"}));
}

}  // namespace

// A leaf contributes one trace record and no hierarchy or list record. Each gets the value "1",
// whatever its name suggests about its type.
Road leaf(const std::string &tag, const std::string &walker) {
    Road r;
    r.data = N(tag, "1");
    r.starts.push_back(kBm + walker);
    return r;
}

// The handler's record follows the walker's. With walker
// "lvlk_bundleinformation_macaddress_address" the second name is "__", then kBm, then
// "leaf_lvlk_bundleinformation_macaddress_address".
Road gen_leaf(const std::string &tag, const std::string &walker) {
    Road r = leaf(tag, walker);
    const std::string handler = kBm + "leaf_" + walker;
    r.starts.push_back("__" + handler);
    return r;
}

Road container(const std::string &tag, const std::string &walker, const std::vector<Road> &kids) {
    return parent(tag, walker, YFW_MAP_HIER_CONTAINER, kids);
}

// Points g_first at the member copy, so the caller's child may go away while this object lives.
// Keep one instance at a time: a second one takes over the shared pointer, and ending either
// clears it instead of restoring an earlier child.
FirstChild::FirstChild(const Spec &child, bool hooked) : child_(child) {
    g_first = &child_;
    g_first_hooked = hooked;
}

FirstChild::~FirstChild() { g_first = nullptr; }

Road entry(const std::string &tag, const std::string &walker, const std::string &path, const std::vector<Road> &kids) {
    Road r = parent(tag, walker, YFW_MAP_HIER_LIST_ENTRY, kids);
    // parent() has already gathered the list paths of the kids. An entry's own path is recorded on
    // entering it, before those nested below, so it goes to the front.
    r.lists.insert(r.lists.begin(), path);
    return r;
}

// ---------------------------------------------------------------- mLACP data

const GroupDataPlace kGroupData[4] = {
    {"mlacpdata",
     "/bundle-information/mlacp-brief/mlacp-bundle-briefs/mlacp-bundle-brief/mlacp-bundle-item-brief/mlacp-data", 'a',
     'd', 'l', 'a'},
    {"mlacpbrieficcpgroupitem",
     "/bundle-information/mlacp-brief/mlacp-brief-iccp-groups/mlacp-brief-iccp-group/mlacp-brief-iccp-group-item", 'a',
     'e', 'm', 'b'},
    {"mlacpdata", "/bundle-information/mlacp/mlacp-bundles/mlacp-bundle/mlacp-bundle-item/mlacp-data", 'b', 'f', 'n',
     'c'},
    {"mlacpiccpgroupitem", "/bundle-information/mlacp/mlacp-iccp-groups/mlacp-iccp-group/mlacp-iccp-group-item", 'a',
     'g', 'o', 'd'},
};

// Reuses the parent words and paths of kGroupData, which is why that table must stay defined above
// this one. Places 0 and 2 share the parent word "mlacpdata", so their top entries need different
// letters: "lvla" and "lvlb" before "_bundleinformation_mlacpdata_bundledata".
const BundleDataPlace kBundleData[4] = {
    {kGroupData[0].pw, kGroupData[0].path, 'a', 'k', 'a'},
    {kGroupData[1].pw, kGroupData[1].path, 'a', 'l', 'b'},
    {kGroupData[2].pw, kGroupData[2].path, 'b', 'm', 'c'},
    {kGroupData[3].pw, kGroupData[3].path, 'a', 'n', 'd'},
};

// With two nodes the road has 24 starts: the container and its three leaves make 4, and each
// node-data entry adds 10 (the entry, system-id, system-mac-addr, macaddr, system-prio and five
// leaves). It has 7 hierarchy pushes, 1 + 2 * 3, and 2 list paths.
Road iccp_group_data(const GroupDataPlace &p, int nodes) {
    const char o = p.o;
    Road system_id = container("system-id", lvl(o, "nodedata_systemid"),
                               {container("system-mac-addr", lvl(o, "systemid_systemmacaddr"),
                                          {leaf("macaddr", lvl(p.m, "systemmacaddr_macaddr"))}),
                                leaf("system-prio", lvl(o, "systemid_systemprio"))});
    Road node = entry(
        "node-data", lvl(o, "iccpgroupdata_nodedata"), std::string(p.path) + "/iccp-group-data/node-data",
        plus({system_id},
             leaves(o, "nodedata", {"mlacp-node-id", "ldp-id", "version-number", "node-state", "iccp-group-state"})));
    std::vector<Road> kids = {leaf("iccp-group-id", lvl(p.i, "iccpgroupdata_iccpgroupid"))};
    kids = plus(kids, leaves(o, "iccpgroupdata", {"singleton", "connect-timer-running"}));
    return container("iccp-group-data", lvl(p.l, std::string(p.pw) + "_iccpgroupdata"), plus(kids, times(nodes, node)));
}

// With the defaults the road has 29 starts: 4 for the entry and its leaves, 9 for the bundle and 8
// for each of two members. The bundle counts 9 because address is a generated leaf and traces
// twice. The list paths are four: the entry, one mlacp-bundle-data and two mlacp-member-data.
Road bundle_data(const BundleDataPlace &p, int bundles, int members) {
    const char o = p.o;
    const std::string path = std::string(p.path) + "/bundle-data";
    Road bundle =
        entry("mlacp-bundle-data", lvl(o, "bundledata_mlacpbundledata"), path + "/mlacp-bundle-data",
              plus({container("mac-address", lvl(o, "mlacpbundledata_macaddress"),
                              {gen_leaf("address", lvl(p.a, "macaddress_address"))})},
                   leaves(o, "mlacpbundledata",
                          {"bundle-name", "mlacp-node-id", "aggregator-id", "bundle-state", "port-priority"})));
    Road member = entry("mlacp-member-data", lvl(o, "bundledata_mlacpmemberdata"), path + "/mlacp-member-data",
                        leaves(o, "mlacpmemberdata",
                               {"port-name", "interface-handle", "mlacp-node-id", "port-number", "operational-priority",
                                "configured-priority", "member-state"}));
    std::vector<Road> kids = leaves(o, "bundledata", {"bundle-interface-key", "media-type", "redundancy-object-id"});
    // All bundle entries come before all member entries; mixing them would change the expected
    // order of starts and list paths.
    kids = plus(plus(kids, times(bundles, bundle)), times(members, member));
    return entry("bundle-data", lvl(p.l, std::string(p.pw) + "_bundledata"), path, kids);
}

// The two closing numbers index kGroupData and kBundleData, and the paths stored there must agree
// with the tags of the same row. Row 1 uses places 2 and 3, whose paths run through mlacp-bundles
// and mlacp-iccp-groups.
const MlacpTwin kMlacp[2] = {
    {"mlacp-brief", "mlacpbrief", "mlacp-bundle-briefs", "mlacpbundlebriefs", "mlacp-bundle-brief", "mlacpbundlebrief",
     "mlacp-bundle-item-brief", "mlacpbundleitembrief", "mlacp-brief-iccp-groups", "mlacpbrieficcpgroups",
     "mlacp-brief-iccp-group", "mlacpbrieficcpgroup", "mlacp-brief-iccp-group-item", "mlacpbrieficcpgroupitem", 0, 1},
    {"mlacp", "mlacp", "mlacp-bundles", "mlacpbundles", "mlacp-bundle", "mlacpbundle", "mlacp-bundle-item",
     "mlacpbundleitem", "mlacp-iccp-groups", "mlacpiccpgroups", "mlacp-iccp-group", "mlacpiccpgroup",
     "mlacp-iccp-group-item", "mlacpiccpgroupitem", 2, 3},
};

// Each bundle entry yields 13 list paths: its own, then for each of two mlacp-data entries 6 more
// (the entry, one node-data and the four of bundle_data). The default of two entries gives 26.
Road bundle_view(const MlacpTwin &t, int entries) {
    const std::string top = kInfo + t.top + "/" + t.view + "/" + t.bentry;
    const std::string bew = t.bew, biw = t.biw;
    Road data = entry("mlacp-data", lvl('a', biw + "_mlacpdata"), top + "/" + t.bitem + "/mlacp-data",
                      {iccp_group_data(kGroupData[t.bundle_place], 1), bundle_data(kBundleData[t.bundle_place])});
    Road e = entry(t.bentry, lvl('a', std::string(t.vw) + "_" + bew), top,
                   {container(t.bitem, lvl('a', bew + "_" + biw), times(2, data)),
                    leaf("bundle-interface", lvl('a', bew + "_bundleinterface"))});
    return container(t.view, lvl('a', std::string(t.tw) + "_" + t.vw), times(entries, e));
}

Road iccp_group_view(const MlacpTwin &t, int entries) {
    const std::string gw = t.gw;
    const int place = t.group_place;
    // The two bundle-data entries differ in shape, one bundle with two members and then two
    // bundles with one member, so visiting them in the wrong order shows up as a different road.
    Road e = entry(t.group, lvl('a', std::string(t.gsw) + "_" + gw), kInfo + t.top + "/" + t.groups + "/" + t.group,
                   {container(t.gitem, lvl('a', gw + "_" + t.giw),
                              {iccp_group_data(kGroupData[place]), bundle_data(kBundleData[place]),
                               bundle_data(kBundleData[place], 2, 1)}),
                    leaf("iccp-group", lvl('a', gw + "_iccpgroup"))});
    return container(t.groups, lvl('a', std::string(t.tw) + "_" + t.gsw), times(entries, e));
}

Road mlacp_container(const MlacpTwin &t) {
    return container(t.top, lvl('a', t.tw), {bundle_view(t), iccp_group_view(t)});
}

// ---------------------------------------------------------------- mLACP bundle counters

Road sync_counts(const char *pw, const char *tag, const char *w, char l, char c) {
    // The container's own word becomes the parent word of its children, so w is used both to end
    // the container's name and to begin theirs.
    const std::string word = w;
    return container(tag, lvl(l, std::string(pw) + "_" + word),
                     plus({received(word, l, c)}, leaves(l, word, {"last-time-cleared", "time-since-cleared"})));
}

// The parent word is "bundledata" both in the group data and in the node data, so the letter l
// alone separates the two containers of one place.
Road tlv_counts(char l, char r) {
    return container(
        "mlacp-tlv-counters", lvl(l, "bundledata_mlacptlvcounters"),
        plus({received("mlacptlvcounters", l, r)},
             leaves(l, "mlacptlvcounters",
                    {"sent-config-tl-vs", "sent-state-tl-vs", "sent-priority-tl-vs", "received-priority-tl-vs",
                     "received-nak-tl-vs", "last-time-cleared", "time-since-cleared", "last-unexpected-event"})));
}

// The received-sync-requests leaves have one parent word at all 18 spots, six in each place. Their
// letters therefore never repeat: a to f in the first row, g to l in the second, m to r in the
// third.
const GroupsPlace kGroups[3] = {
    {"iccpgroupitem", "/bundle-information/mlacp-bundle-counters/iccp-groups/iccp-group/iccp-group-item", 'a', 'a', 'b',
     'a', 'b', 'd', 'e', 'c', 'f'},
    {"iccpgroup", "/bundle-information/mlacp-bundle-counters/bundles/bundle/bundle-item/iccp-group", 'b', 'c', 'd', 'g',
     'h', 'j', 'k', 'i', 'l'},
    {"nodeitem", "/bundle-information/mlacp-bundle-counters/nodes/node/node-item", 'c', 'e', 'f', 'm', 'n', 'p', 'q',
     'o', 'r'},
};

// Returns the group container followed by the node entry, to be placed side by side below one
// parent. Both top names use the letter 'a', which suffices because the parent word differs in
// each row of kGroups. Together they add four list paths: two group bundle-data, one node-data and
// one bundle-data below it.
std::vector<Road> counter_groups(const GroupsPlace &p) {
    const char l = p.l;
    const std::string path = p.path;
    Road group_bundle = entry("bundle-data", lvl(l, "iccpgroupdata_bundledata"), path + "/iccp-group-data/bundle-data",
                              {tlv_counts(p.t1, p.r1), leaf("bundle-name", lvl(p.t1, "bundledata_bundlename"))});
    Road group = container("iccp-group-data", lvl('a', std::string(p.pw) + "_iccpgroupdata"),
                           plus({sync_counts("iccpgroupdata", "mlacp-sync-requests-on-all-local-ports",
                                             "mlacpsyncrequestsonalllocalports", l, p.s1),
                                 sync_counts("iccpgroupdata", "mlacp-sync-requests-on-all-local-bundles",
                                             "mlacpsyncrequestsonalllocalbundles", l, p.s2),
                                 leaf("iccp-group-id", lvl(l, "iccpgroupdata_iccpgroupid"))},
                                times(2, group_bundle)));
    // The list entry and the container inside it have the same tag. Only the entry records a list
    // path, and bundle-data is a sibling of the inner container, so its path holds node-data once.
    Road node = entry("node-data", lvl('a', std::string(p.pw) + "_nodedata"), path + "/node-data",
                      {container("node-data", lvl(l, "nodedata_nodedata"),
                                 {sync_counts("nodedata", "mlacp-sync-requests-on-all-foreign-ports",
                                              "mlacpsyncrequestsonallforeignports", l, p.s3),
                                  sync_counts("nodedata", "mlacp-sync-requests-on-all-foreign-bundles",
                                              "mlacpsyncrequestsonallforeignbundles", l, p.s4),
                                  leaf("node-id", lvl(l, "nodedata_nodeid"))}),
                       entry("bundle-data", lvl(l, "nodedata_bundledata"), path + "/node-data/bundle-data",
                             {tlv_counts(p.t2, p.r2), leaf("bundle-name", lvl(p.t2, "bundledata_bundlename"))})});
    return {group, node};
}

namespace {

// The ICCP group view and the node view: VIEW / ENTRY entries / ITEM with the counter groups, then the key.
Road keyed_view(const std::string &view, const std::string &vw, const std::string &ent, const std::string &ew,
                const std::string &item, const std::string &iw, const GroupsPlace &p, int entries) {
    // The key leaf has the same tag and word as its entry, which doubles the word in its name, as
    // in "iccpgroup_iccpgroup". A view whose key is tagged otherwise cannot be built here.
    Road e = entry(ent, lvl('a', vw + "_" + ew), kInfo + "mlacp-bundle-counters/" + view + "/" + ent,
                   {container(item, lvl('a', ew + "_" + iw), counter_groups(p)), leaf(ent, lvl('a', ew + "_" + ew))});
    return container(view, lvl('a', "mlacpbundlecounters_" + vw), times(entries, e));
}

}  // namespace

Road iccp_groups_view(int entries) {
    return keyed_view("iccp-groups", "iccpgroups", "iccp-group", "iccpgroup", "iccp-group-item", "iccpgroupitem",
                      kGroups[0], entries);
}

// Here the counter groups hang below iccp-group list entries rather than directly in the item.
// Each bundle gives 11 list paths: its own, then 5 for each of two groups (the entry and the four
// of counter_groups).
Road bundles_view(int entries) {
    const std::string bundle = kInfo + "mlacp-bundle-counters/bundles/bundle";
    Road group = entry("iccp-group", lvl('a', "bundleitem_iccpgroup"), bundle + "/bundle-item/iccp-group",
                       counter_groups(kGroups[1]));
    Road e = entry("bundle", lvl('a', "bundles_bundle"), bundle,
                   {container("bundle-item", lvl('a', "bundle_bundleitem"), times(2, group)),
                    leaf("bundle-interface", lvl('a', "bundle_bundleinterface"))});
    return container("bundles", lvl('a', "mlacpbundlecounters_bundles"), times(entries, e));
}

Road nodes_view(int entries) {
    return keyed_view("nodes", "nodes", "node", "node", "node-item", "nodeitem", kGroups[2], entries);
}

Road bundle_counters() {
    return container("mlacp-bundle-counters", lvl('a', "mlacpbundlecounters"),
                     {iccp_groups_view(), bundles_view(), nodes_view()});
}

// The walker name is written out because lvl() would leave a trailing underscore when there are no
// further words.
Road info(const std::vector<Road> &subtrees) {
    return container("bundle-information", "lvla_bundleinformation", subtrees);
}

// Use it before the data goes through bm(), which fills in only nodes without a namespace, so the
// one set here survives.
Spec with_child_ns(Spec s, const std::string &tag, const std::string &ns) {
    for (Spec &k : s.kids)
        if (k.tag == tag) {
            k.ns = ns;
            break;
        }
    return s;
}

Spec bm(Spec s) { return hosttest::in_namespace(std::move(s), OCIF_NS_BUNDLEMGR_OPER); }

// Leaves data empty, as only the three record lists are compared. The name is searched for
// anywhere in the text because generated bodies begin with "__". Records add up until the next
// reset, so two walks without one between them appear as a single road.
Road seen() {
    Road r;
    for (const std::string &name : opertest::started())
        if (name.find("zarvokelqvbundlemgroper_") != std::string::npos) r.starts.push_back(name);
    const std::string add = "hierarchy_add node=", list = "update_current_list_node path=";
    // Cuts off the search text by length, which relies on the returned lines starting with it.
    for (const std::string &l : hosttest::journal_lines(add)) r.hierarchy.push_back(l.substr(add.size()));
    for (const std::string &l : hosttest::journal_lines(list)) r.lists.push_back(l.substr(list.size()));
    return r;
}

// Compares the common part first. For want {x, y} and got {x} that part matches, and the result is
// "lengths 2 and 1, then want y".
std::string difference(const std::vector<std::string> &want, const std::vector<std::string> &got) {
    const size_t n = std::min(want.size(), got.size());
    for (size_t i = 0; i < n; ++i)
        if (want[i] != got[i]) return "at " + std::to_string(i) + ": want " + want[i] + ", got " + got[i];
    // Must come before the return below: with equal lengths there is no element n to read in
    // either vector.
    if (want.size() == got.size()) return "";
    return "lengths " + std::to_string(want.size()) + " and " + std::to_string(got.size()) + ", then " +
           (want.size() > n ? "want " + want[n] : "got " + got[n]);
}

// A function without a matching record has no key in the map, rather than a zero.
std::map<std::string, size_t> records_by_function(const std::string &text) {
    std::map<std::string, size_t> out;
    for (const lacpviewstest::Rec &r : lacpviewstest::records())
        if (r.text == text) ++out[r.name];
    return out;
}

uint32_t MlacpTest::run_at(Walker walker, const Spec &data) {
    yfw_map_node *n = s->build(bm(data));
    return walker(s->ctx(), n, s->tree());
}

void MlacpTest::expect_road(Walker walker, const Road &road) {
    // A failed ASSERT returns from this helper only; the calling test runs on unless it checks for
    // a fatal failure itself.
    ASSERT_EQ(0u, run_at(walker, road.data));
    const Road got = seen();
    EXPECT_EQ("", difference(road.starts, got.starts)) << "functions tracing Start";
    EXPECT_EQ("", difference(road.hierarchy, got.hierarchy)) << "node hierarchy";
    EXPECT_EQ("", difference(road.lists, got.lists)) << "list paths";
    // Each recorded list path must come with exactly one push on the output list.
    EXPECT_EQ(road.lists.size(), hosttest::journal_lines("output_list_push").size());
    EXPECT_TRUE(hosttest::log_texts(0).empty()) << "no error message";
    expect_balanced();
}

// The depths check the state left at the end, and the journal counts check that pushes and pops
// match in number. The remaining checks require that no hierarchy error was logged and no output
// was produced.
void MlacpTest::expect_balanced() {
    EXPECT_EQ(0u, s->hierarchy_depth());
    EXPECT_EQ(0u, s->state()->out_list_depth);
    EXPECT_EQ(hosttest::journal_lines("hierarchy_add").size(), hosttest::journal_lines("hierarchy_remove").size());
    EXPECT_EQ(hosttest::journal_lines("output_list_push").size(), hosttest::journal_lines("output_list_pop").size());
    EXPECT_FALSE(hosttest::journal_has("hierarchy_error"));
    EXPECT_TRUE(hosttest::add_paths().empty());
    EXPECT_EQ(0u, s->output_node_count());
}

// Path {0, 2} means the third child of the first child. The result points into the parent's child
// array and is not the caller's to free. A null node or an index past the last child gives null.
yfw_map_node *at(yfw_map_node *n, const std::vector<uint32_t> &path) {
    for (uint32_t i : path) {
        if (n == nullptr || i >= n->child_count) return nullptr;
        n = &n->children[i];
    }
    return n;
}

}  // namespace mlacpdatatest

/*
 * Builds description trees of the four event-history subtrees and answers questions about them.
 * kInstances holds one row for each place where an items list occurs; the builders hang the row's
 * items entry below the right view, and each walker name in a tree serves as the key for finding,
 * pruning and path lookup. Small builders for views, descendants, children and branches are put
 * together by events_rg(), events(), events_bdl() and events_mbr(). The remaining functions search
 * such a tree, cut it down to one road, or match it with a request spec or its nodes.
 */
#include "events_support.h"

#include <map>

namespace eventstest {

namespace {

// These strings must stay above kInstances: objects in one source file are initialised in the
// order they are defined, and the table is put together from them.
const std::string kBi = "/bundle-information";
const std::string kRg = kBi + "/events-rg";
const std::string kEv = kBi + "/events";
const std::string kBdl = kBi + "/events-bdl";
const std::string kMbr = kBi + "/events-mbr";
const std::string kEvBundle = kEv + "/events-bundles/events-bundle";
const std::string kBdlGroup = kBdl + "/events-bdl-iccp-groups/events-bdl-iccp-group";
const std::string kMbrBundle = kMbr + "/events-mbr-bundles/events-mbr-bundle";
const std::string kMbrGroup = kMbr + "/events-mbr-iccp-groups/events-mbr-iccp-group";

}  // namespace

// Row order is fixed: instance() finds a row by its letter, and history() splits the letters into
// ranges. The second letter sets apart the four rows that share the view word "eventsitem" (h, l,
// n and q have a, b, c and d). The three data letters run on through the whole table, from a to z
// and then aa to ay, so no two rows share one. The last field is true for exactly the rows that
// descendant() or children() place.
const Instance kInstances[17] = {
    {"a", "a", "eventsrgmemberancestor",
     kRg + "/events-rg-members/events-rg-member/events-rg-member-ancestor/items", {"a", "b", "c"}, false},
    {"b", "a", "eventsrgbundleitemiccpgroup",
     kRg + "/events-rg-iccp-groups/events-rg-iccp-group/events-rg-bundle-item-iccp-group/items", {"d", "e", "f"}, false},
    {"c", "a", "eventsrgbundleancestor",
     kRg + "/events-rg-bundles/events-rg-bundle/events-rg-bundle-ancestor/items", {"g", "h", "i"}, false},
    {"d", "a", "eventsmemberitem", kEv + "/events-members/events-member/events-member-item/items", {"j", "k", "l"},
     false},
    {"e", "a", "eventsmemberancestor", kEv + "/events-members/events-member/events-member-ancestor/items",
     {"m", "n", "o"}, false},
    {"f", "a", "eventsbundleancestor", kEvBundle + "/events-bundle-ancestor/items", {"p", "q", "r"}, false},
    {"g", "a", "eventsbundleitem", kEvBundle + "/events-bundle-item/items", {"s", "t", "u"}, false},
    {"h", "a", "eventsitem", kEvBundle + "/events-bundle-descendant/events-item/items", {"v", "w", "x"}, true},
    {"i", "a", "eventsbundlechildrenmember",
     kEvBundle + "/events-bundle-children-members/events-bundle-children-member/items", {"y", "z", "aa"}, true},
    {"j", "a", "eventsbdlmemberancestor", kBdl + "/events-bdl-members/events-bdl-member/events-bdl-member-ancestor/items",
     {"ab", "ac", "ad"}, false},
    {"k", "a", "eventsbdlbundleitem", kBdl + "/events-bdl-bundles/events-bdl-bundle/events-bdl-bundle-item/items",
     {"ae", "af", "ag"}, false},
    {"l", "b", "eventsitem", kBdlGroup + "/events-bdl-bundle-descendant-iccp-group/events-item/items",
     {"ah", "ai", "aj"}, true},
    {"m", "a", "eventsmbrbundlechildrenmember",
     kMbrBundle + "/events-mbr-bundle-children-members/events-mbr-bundle-children-member/items", {"ak", "al", "am"},
     true},
    {"n", "c", "eventsitem", kMbrBundle + "/events-mbr-bundle-descendant/events-item/items", {"an", "ao", "ap"}, true},
    {"o", "a", "eventsmbrmemberitem", kMbr + "/events-mbr-members/events-mbr-member/events-mbr-member-item/items",
     {"aq", "ar", "as"}, false},
    {"p", "a", "eventsmbrbundlechildrenmembericcpgroup",
     kMbrGroup + "/events-mbr-bundle-children-member-iccp-groups/events-mbr-bundle-children-member-iccp-group/items",
     {"at", "au", "av"}, true},
    {"q", "d", "eventsitem", kMbrGroup + "/events-mbr-bundle-descendant-iccp-group/events-item/items",
     {"aw", "ax", "ay"}, true},
};

// l must be between 'a' and 'q'; the index is not checked.
const Instance &instance(char l) { return kInstances[l - 'a']; }

// The position of a kind here is also the index of its letter in an instance's data: 0 member, 1
// bundle, 2 rg.
const char *const kKinds[3] = {"member", "bundle", "rg"};

namespace {

// The list entries of the event history other than the items entries: walker, list path.
const std::map<std::string, std::string> &entry_paths() {
    // The keys must be spelt just as name() gives them for the entries built below, since
    // list_path() looks them up by exact match. A list added to a tree needs a row here too, or
    // its path comes back empty.
    static const std::map<std::string, std::string> m = {
        {"lvla_bundleinformation_eventsrgmembers_eventsrgmember", kRg + "/events-rg-members/events-rg-member"},
        {"lvla_bundleinformation_eventsrgiccpgroups_eventsrgiccpgroup", kRg + "/events-rg-iccp-groups/events-rg-iccp-group"},
        {"lvla_bundleinformation_eventsrgbundles_eventsrgbundle", kRg + "/events-rg-bundles/events-rg-bundle"},
        {"lvla_bundleinformation_eventsmembers_eventsmember", kEv + "/events-members/events-member"},
        {"lvla_bundleinformation_eventsbundles_eventsbundle", kEvBundle},
        {"lvla_bundleinformation_eventsbundledescendant_eventsitem", kEvBundle + "/events-bundle-descendant/events-item"},
        {"lvla_bundleinformation_eventsbundlechildrenmembers_eventsbundlechildrenmember",
         kEvBundle + "/events-bundle-children-members/events-bundle-children-member"},
        {"lvla_bundleinformation_eventsbdlmembers_eventsbdlmember", kBdl + "/events-bdl-members/events-bdl-member"},
        {"lvla_bundleinformation_eventsbdlbundles_eventsbdlbundle", kBdl + "/events-bdl-bundles/events-bdl-bundle"},
        {"lvla_bundleinformation_eventsbdliccpgroups_eventsbdliccpgroup", kBdlGroup},
        {"lvla_bundleinformation_eventsbdlbundledescendanticcpgroup_eventsitem",
         kBdlGroup + "/events-bdl-bundle-descendant-iccp-group/events-item"},
        {"lvla_bundleinformation_eventsmbrbundles_eventsmbrbundle", kMbrBundle},
        {"lvla_bundleinformation_eventsmbrbundlechildrenmembers_eventsmbrbundlechildrenmember",
         kMbrBundle + "/events-mbr-bundle-children-members/events-mbr-bundle-children-member"},
        {"lvla_bundleinformation_eventsmbrbundledescendant_eventsitem",
         kMbrBundle + "/events-mbr-bundle-descendant/events-item"},
        {"lvla_bundleinformation_eventsmbrmembers_eventsmbrmember", kMbr + "/events-mbr-members/events-mbr-member"},
        {"lvla_bundleinformation_eventsmbriccpgroups_eventsmbriccpgroup", kMbrGroup},
        {"lvla_bundleinformation_eventsmbrbundlechildrenmembericcpgroups_eventsmbrbundlechildrenmembericcpgroup",
         kMbrGroup + "/events-mbr-bundle-children-member-iccp-groups/events-mbr-bundle-children-member-iccp-group"},
        {"lvla_bundleinformation_eventsmbrbundledescendanticcpgroup_eventsitem",
         kMbrGroup + "/events-mbr-bundle-descendant-iccp-group/events-item"},
    };
    return m;
}

// A container view C below the entry of word e, holding item-name and one items entry.
Desc view(const std::string &c, const std::string &e, char l) {
    // The word of c must equal the view_word of row l: the view is named from c, but items() names
    // the entry below it from the row.
    return cont(c, name("a", e, word(c)),
                {leaf("item-name", name("a", word(c), "itemname")), items(instance(l))});
}

// A descendant container C below the entry of word e: one events-item entry, a view.
Desc descendant(const std::string &c, const std::string &e, char l) {
    const Instance &in = instance(l);
    // The container and its entry can use the letter "a" because word(c) tells them apart. Below
    // the entry the parent word is "eventsitem" for every descendant, so the item-name leaf needs
    // the row's items_letter: 'l' uses "b" where 'h' uses "a".
    return cont(c, name("a", e, word(c)),
                {entry("events-item", name("a", word(c), "eventsitem"),
                       {leaf("item-name", name(in.items_letter, "eventsitem", "itemname")), items(in)})});
}

// A children-member container C below the entry of word e: one entry N, a view with member-interface.
Desc children(const std::string &c, const std::string &e, const std::string &n, char l) {
    // Here the view is the list entry itself, so it is the word of n, not that of c, that must
    // equal the view_word of row l.
    return cont(c, name("a", e, word(c)),
                {entry(n, name("a", word(c), word(n)),
                       {leaf("member-interface", name("a", word(n), "memberinterface")),
                        leaf("item-name", name("a", word(n), "itemname")), items(instance(l))})});
}

// A branch of twins below the container of word t: container C, entry N holding view V and leaf F.
Desc branch(const std::string &t, const std::string &c, const std::string &n, const std::string &v,
            const std::string &f, char l) {
    // Serves only lists whose entry holds a single view and one key leaf; entries with more in
    // them are written out in the subtree functions.
    return cont(c, name("a", t, word(c)),
                {entry(n, name("a", word(c), word(n)), {view(v, word(n), l), leaf(f, name("a", word(n), word(f)))})});
}

// A parent is written before its kids, so the paths come out from the top down and in the order of
// the kids.
void collect(const Desc &d, std::vector<std::string> &out) {
    if (d.kind == K::List) out.push_back(list_path(d.walker));
    for (const Desc &k : d.kids) collect(k, out);
}

// Puts kids below the walker w and, on the way back up, strips every ancestor down to the one
// child that leads there. kids is a reference because it may be moved from only once, at the
// match; branches searched in vain leave it and themselves unchanged.
bool cut(Desc &d, const std::string &w, std::vector<Desc> &kids) {
    if (d.walker == w) {
        d.kids = std::move(kids);
        return true;
    }
    for (Desc &k : d.kids) {
        if (!cut(k, w, kids)) continue;
        // k is an element of d.kids, so it has to be moved out before clear() destroys it. The
        // return right after is needed too, as the loop's iterators are no longer valid.
        Desc keep = std::move(k);
        d.kids.clear();
        d.kids.push_back(std::move(keep));
        return true;
    }
    return false;
}

}  // namespace

// Two letters are at work: the leaves below "data" take the letter of row and kind, since their
// parent word is the same everywhere, while the rest takes the row's own letter. For row h and k =
// 1, the kind is "bundle", the data leaves use "w" and the other names use "h".
Desc info(const Instance &in, int k) {
    const std::string kind = kKinds[k];
    const std::string evt = kind + "evtinfo";
    std::vector<Desc> data;
    for (const char *t : {"data-type", "no-data", "error", "string-data"})
        data.push_back(leaf(t, name(in.data[k], "data", word(t))));
    return cont(kind + "-evt-info", name(in.letter, "items", evt),
                {cont("data", name(in.letter, evt, "data"), data),
                 leaf(kind + "-event-type", name(in.letter, evt, kind + "eventtype")),
                 leaf("time-stamp", name(in.letter, evt, "timestamp"))});
}

// The entry is named from items_letter and view_word, but its kids from letter: their parent word
// is "items" in every row, so only the row's letter keeps them apart.
Desc items(const Instance &in) {
    return entry("items", name(in.items_letter, in.view_word, "items"),
                 {info(in, 0), info(in, 1), info(in, 2), leaf("event-type", name(in.letter, "items", "eventtype"))});
}

// Holds rows a to c. Across the four subtree functions the rows stand in letter order, which the
// ranges in history() depend on.
Desc events_rg() {
    return cont("events-rg", "lvla_bundleinformation_eventsrg",
                {branch("eventsrg", "events-rg-members", "events-rg-member", "events-rg-member-ancestor",
                        "member-interface", 'a'),
                 branch("eventsrg", "events-rg-iccp-groups", "events-rg-iccp-group", "events-rg-bundle-item-iccp-group",
                        "iccp-group", 'b'),
                 branch("eventsrg", "events-rg-bundles", "events-rg-bundle", "events-rg-bundle-ancestor",
                        "bundle-interface", 'c')});
}

// Rows d to i. Neither list fits branch(): a member entry holds two views, and a bundle entry
// holds two views, a descendant and a children list.
Desc events() {
    Desc members = cont("events-members", "lvla_bundleinformation_events_eventsmembers",
                        {entry("events-member", "lvla_bundleinformation_eventsmembers_eventsmember",
                               {view("events-member-item", "eventsmember", 'd'),
                                view("events-member-ancestor", "eventsmember", 'e'),
                                leaf("member-interface", "lvla_bundleinformation_eventsmember_memberinterface")})});
    Desc bundles = cont(
        "events-bundles", "lvla_bundleinformation_events_eventsbundles",
        {entry("events-bundle", "lvla_bundleinformation_eventsbundles_eventsbundle",
               {view("events-bundle-ancestor", "eventsbundle", 'f'), view("events-bundle-item", "eventsbundle", 'g'),
                descendant("events-bundle-descendant", "eventsbundle", 'h'),
                children("events-bundle-children-members", "eventsbundle", "events-bundle-children-member", 'i'),
                leaf("bundle-interface", "lvla_bundleinformation_eventsbundle_bundleinterface")})});
    return cont("events", "lvla_bundleinformation_events", {members, bundles});
}

// Rows j to l. The group list is written out because its entry holds a descendant container
// instead of a plain view.
Desc events_bdl() {
    Desc groups = cont("events-bdl-iccp-groups", "lvla_bundleinformation_eventsbdl_eventsbdliccpgroups",
                       {entry("events-bdl-iccp-group", "lvla_bundleinformation_eventsbdliccpgroups_eventsbdliccpgroup",
                              {descendant("events-bdl-bundle-descendant-iccp-group", "eventsbdliccpgroup", 'l'),
                               leaf("iccp-group", "lvla_bundleinformation_eventsbdliccpgroup_iccpgroup")})});
    return cont("events-bdl", "lvla_bundleinformation_eventsbdl",
                {branch("eventsbdl", "events-bdl-members", "events-bdl-member", "events-bdl-member-ancestor",
                        "member-interface", 'j'),
                 branch("eventsbdl", "events-bdl-bundles", "events-bdl-bundle", "events-bdl-bundle-item",
                        "bundle-interface", 'k'),
                 groups});
}

// Rows m to q. The member branch with row o stands between the bundles and the groups, so that a
// walk from the top meets the rows in letter order.
Desc events_mbr() {
    Desc bundles = cont(
        "events-mbr-bundles", "lvla_bundleinformation_eventsmbr_eventsmbrbundles",
        {entry("events-mbr-bundle", "lvla_bundleinformation_eventsmbrbundles_eventsmbrbundle",
               {children("events-mbr-bundle-children-members", "eventsmbrbundle", "events-mbr-bundle-children-member", 'm'),
                descendant("events-mbr-bundle-descendant", "eventsmbrbundle", 'n'),
                leaf("bundle-interface", "lvla_bundleinformation_eventsmbrbundle_bundleinterface")})});
    Desc groups = cont(
        "events-mbr-iccp-groups", "lvla_bundleinformation_eventsmbr_eventsmbriccpgroups",
        {entry("events-mbr-iccp-group", "lvla_bundleinformation_eventsmbriccpgroups_eventsmbriccpgroup",
               {children("events-mbr-bundle-children-member-iccp-groups", "eventsmbriccpgroup",
                         "events-mbr-bundle-children-member-iccp-group", 'p'),
                descendant("events-mbr-bundle-descendant-iccp-group", "eventsmbriccpgroup", 'q'),
                leaf("iccp-group", "lvla_bundleinformation_eventsmbriccpgroup_iccpgroup")})});
    return cont("events-mbr", "lvla_bundleinformation_eventsmbr",
                {bundles,
                 branch("eventsmbr", "events-mbr-members", "events-mbr-member", "events-mbr-member-item",
                        "member-interface", 'o'),
                 groups});
}

// Tries the fixed entries first, then the items entry of each row. The walker made from "b",
// "eventsitem" and "items" fits row l alone and gives that row's path; an unknown walker gives "".
std::string list_path(const std::string &walker) {
    auto it = entry_paths().find(walker);
    if (it != entry_paths().end()) return it->second;
    for (const Instance &in : kInstances)
        if (walker == name(in.items_letter, in.view_word, "items")) return in.path;
    return "";
}

std::vector<std::string> list_paths(const Desc &d) {
    std::vector<std::string> out;
    collect(d, out);
    return out;
}

// The bounds are the first rows of the next subtree: a to c, d to i, j to l, and m to q for what
// is left. They have to move along with the rows if the table changes.
Desc history(const Instance &in) {
    if (in.letter < "d") return events_rg();
    if (in.letter < "j") return events();
    if (in.letter < "m") return events_bdl();
    return events_mbr();
}

// Gives the direct parent of the items entry: for row a the ancestor container, but for row h the
// events-item entry inside the descendant container. h must stay a named local, as p points into
// it until the walker has been copied out.
std::string view_walker(const Instance &in) {
    const Desc h = history(in);
    const Desc *p = parent_of(h, name(in.items_letter, in.view_word, "items"));
    return p ? p->walker : "";
}

// Searches depth first, a node before its kids, and returns the first match. The pointer leads
// into d, so d must outlive it; do not pass a temporary and keep the result.
const Desc *find(const Desc &d, const std::string &w) {
    if (d.walker == w) return &d;
    for (const Desc &k : d.kids)
        if (const Desc *f = find(k, w)) return f;
    return nullptr;
}

// The top of d has no parent within the tree, so asking for its own walker gives null, the same as
// an unknown one. The pointer leads into d, as with find().
const Desc *parent_of(const Desc &d, const std::string &w) {
    for (const Desc &k : d.kids) {
        if (k.walker == w) return &d;
        if (const Desc *f = parent_of(k, w)) return f;
    }
    return nullptr;
}

// Works on a copy, so d stays whole. road(events(), w, {}) with w the walker of events-member
// leaves events, events-members and an events-member without kids. If w is not in the tree, the
// full copy comes back and kids is dropped.
Desc road(const Desc &d, const std::string &w, std::vector<Desc> kids) {
    Desc out = d;
    cut(out, w, kids);
    return out;
}

yfw_map_node *node_of(yfw_map_node *top, const Desc &d, const Desc *target) {
    yfw_map_node *found = nullptr;
    // Descriptions are compared by address, so target must point into this same d, as a result of
    // find(d, ...) does; an equal description from another copy of the tree gives null.
    lacpviewstest::each(d, top, [&](const Desc &x, yfw_map_node *n) {
        if (&x == target) found = n;
    });
    return found;
}

// Walks both trees side by side by index, so s must have its kids in the same order as d. The size
// check on both stops at the shorter list. The result points into s, which lets a caller change
// that one spec before the request is built.
yfwhost::Spec *spec_of(yfwhost::Spec &s, const Desc &d, const std::string &w) {
    if (d.walker == w) return &s;
    for (size_t i = 0; i < d.kids.size() && i < s.kids.size(); ++i)
        if (yfwhost::Spec *f = spec_of(s.kids[i], d.kids[i], w)) return f;
    return nullptr;
}

}  // namespace eventstest

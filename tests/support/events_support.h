// Helpers for the tests of the event history of bundle-information
// (events-rg, events, events-bdl, events-mbr): the tables of its 17 items
// instances and of its list paths, and the four subtrees described node by
// node with the walker name each node is walked under (the descriptions of
// tests/support/lacp_views_support.h, built and read back with its helpers).
#ifndef OCIFMGR_TESTS_EVENTS_SUPPORT_H
#define OCIFMGR_TESTS_EVENTS_SUPPORT_H

#include <string>
#include <vector>

#include "lacp_views_support.h"

namespace eventstest {

// The descriptions and readers of lacp_views_support.h, for the event history's tests.
using lacpviewstest::bundle_information;
using lacpviewstest::cont;
using lacpviewstest::count;
using lacpviewstest::data;
using lacpviewstest::Desc;
using lacpviewstest::each;
using lacpviewstest::entry;
using lacpviewstest::K;
using lacpviewstest::kBm;
using lacpviewstest::kForeign;
using lacpviewstest::LacpRead;
using lacpviewstest::leaf;
using lacpviewstest::name;
using lacpviewstest::read;
using lacpviewstest::Rec;
using lacpviewstest::records;
using lacpviewstest::started;
using lacpviewstest::starts;
using lacpviewstest::word;

// One instance of the items design: an event view's items list and what
// lies below its entries, as the instance tables give it.
struct Instance {
    std::string letter;         // instance letter, a to q
    std::string items_letter;   // occurrence letter of the items walker
    std::string view_word;      // the view's tag without dashes (the items walker's path word)
    std::string path;           // list path of the items entries
    std::string data[3];        // data letters of the member, bundle and rg data containers
    bool list_view;             // the view is a list entry (else a container)
};
extern const Instance kInstances[17];
// The instance of letter l (a to q).
const Instance &instance(char l);

// The kinds of the three event-information containers, in schema order.
extern const char *const kKinds[3];  // "member", "bundle", "rg"

// One items entry of in: the three event-information containers, each with
// its data container and six leaves, then the entry's event-type leaf.
Desc items(const Instance &in);
// One event-information container of kind k (0 member, 1 bundle, 2 rg) of in.
Desc info(const Instance &in, int k);

// The four subtrees, one entry of every list and every node of the model
// below it, each items entry complete.
Desc events_rg();
Desc events();
Desc events_bdl();
Desc events_mbr();

// The list path of a list-entry walker of the event history (without the
// model prefix); empty for another name.
std::string list_path(const std::string &walker);
// The list paths the list entries of d record, in pre-order.
std::vector<std::string> list_paths(const Desc &d);

// The subtree of the instance (events-rg, events, events-bdl or events-mbr), complete.
Desc history(const Instance &in);
// The name of the walker of the view that holds the items entries of in.
std::string view_walker(const Instance &in);

// The node of d with the walker name w (the first in pre-order), or none.
const Desc *find(const Desc &d, const std::string &w);
// The parent of that node, or none.
const Desc *parent_of(const Desc &d, const std::string &w);
// d cut down to the way from its top to the node of walker w, which holds kids.
Desc road(const Desc &d, const std::string &w, std::vector<Desc> kids);
// The record built for the node target of d, d's own record being top (as lacpviewstest::each pairs them).
yfw_map_node *node_of(yfw_map_node *top, const Desc &d, const Desc *target);
// The native node built for the node of walker w by lacpviewstest::data(d), or none.
yfwhost::Spec *spec_of(yfwhost::Spec &s, const Desc &d, const std::string &w);

}  // namespace eventstest

#endif  // OCIFMGR_TESTS_EVENTS_SUPPORT_H

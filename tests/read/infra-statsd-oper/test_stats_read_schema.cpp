// The statistics schema writes each counter once: the cache, latest and total
// snapshots and the interface's own counters hold the same counter sets
// (protocol entries, MIB counters, data rates, generic counters), every
// counter row placed from one line of a template, so that a counter added to
// a set reaches all four places.  Only the interface's own protocol entries
// map their summed counters.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "schema.h"

namespace {

const char *kSchema = OCIFMGR_SOURCE_DIR "/schema/zarvo-kel-qv-infra-statsd-oper.read.schema";

const ocifgen::Node *child(const ocifgen::Node &n, const std::string &tag) {
    for (const auto &c : n.children)
        if (c->tag == tag) return c.get();
    return nullptr;
}

bool summed(const std::string &tag) {
    return tag == "bytes-received" || tag == "packets-received" || tag == "bytes-sent" || tag == "packets-sent";
}

// "tag@line" of every leaf row of a counter set, in schema order; own: the set is the interface's own
// protocol entry, whose summed counters are marked "own".
std::vector<std::string> leaves(const ocifgen::Node &set, bool own) {
    std::vector<std::string> r;
    for (const auto &c : set.children) {
        EXPECT_TRUE(c->is_leafy()) << c->tag;
        EXPECT_NE("", c->via) << c->tag << " at line " << c->line << " is written out, not placed by a template";
        r.push_back(c->tag + "@" + (own && summed(c->tag) ? "own" : std::to_string(c->line)));
    }
    return r;
}

TEST(StatsSchema, EachCounterSetStandsOnceAndReachesAllFourPlaces) {
    ocifgen::Model m;
    std::string err;
    ASSERT_TRUE(ocifgen::parse_schema_file(kSchema, m, err)) << err;
    ASSERT_EQ(1u, m.tops.size());
    const ocifgen::Node *interfaces = child(*m.tops[0], "interfaces");
    ASSERT_NE(nullptr, interfaces);
    const ocifgen::Node *entry = child(*interfaces, "interface");
    ASSERT_NE(nullptr, entry);
    const std::vector<std::pair<std::string, const ocifgen::Node *>> places = {{"cache", child(*entry, "cache")},
                                                                               {"latest", child(*entry, "latest")},
                                                                               {"total", child(*entry, "total")},
                                                                               {"the interface's own", entry}};
    std::map<std::string, std::vector<std::string>> first;  // set -> its leaves in the cache snapshot
    for (const auto &[place, node] : places) {
        SCOPED_TRACE(place);
        ASSERT_NE(nullptr, node);
        const bool own = node == entry;
        const ocifgen::Node *protocols = child(*node, "protocols");
        ASSERT_NE(nullptr, protocols);
        const ocifgen::Node *protocol = child(*protocols, "protocol");
        ASSERT_NE(nullptr, protocol);
        const std::map<std::string, const ocifgen::Node *> sets = {
            {"protocol", protocol},
            {"interfaces-mib-counters", child(*node, "interfaces-mib-counters")},
            {"data-rate", child(*node, "data-rate")},
            {"generic-counters", child(*node, "generic-counters")}};
        for (const auto &[set, n] : sets) {
            ASSERT_NE(nullptr, n) << set;
            std::vector<std::string> l = leaves(*n, own && set == "protocol");
            if (own && set == "protocol") {
                // The summed counters come from the template that maps them, the other rows from the snapshots'.
                for (std::string &e : first.at(set))
                    if (summed(e.substr(0, e.find('@')))) e = e.substr(0, e.find('@')) + "@own";
            }
            auto [it, fresh] = first.emplace(set, l);
            if (!fresh) {
                EXPECT_EQ(it->second, l) << set;
            }
        }
        // The MIB counters and the generic counters are one set of counters, written once.
        EXPECT_EQ(leaves(*sets.at("interfaces-mib-counters"), false), leaves(*sets.at("generic-counters"), false));
        for (const auto &c : protocol->children) {
            const bool maps = own && summed(c->tag);
            EXPECT_EQ(maps ? 1u : 0u, c->actions.size()) << c->tag;
            if (summed(c->tag)) {
                EXPECT_EQ(own ? ocifgen::Bind::Man : ocifgen::Bind::Gen, c->bind) << c->tag;
            }
        }
        EXPECT_EQ(own ? ocifgen::Bind::Man : ocifgen::Bind::Default, protocol->bind);
    }
}

}  // namespace

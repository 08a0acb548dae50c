// The interface-name grammar, one table of cases: where a name splits into
// parent and sub-interface index, what an index is, how a sub-interface name
// is composed and what the owner of an mtu entry is; then the three places
// that read names (configuration read-back, operational read, the edit's
// enumeration of the system database) held against the same table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_fixture.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/zarvo_kel_qv_ifmgr_cfg_read.h"
#include "oper_read_support.h"
#include "util/if_name.h"
#include "yfwhost/host.h"

namespace ifname = ocif::util::ifname;
using ifname::Kind;
using yfwhost::N;

namespace {

struct Split {
    const char *name;
    Kind kind;
    const char *parent;  // sub-interface: the parent
    const char *index;   // sub-interface: the index text
    uint32_t value;
};

const Split kSplits[] = {
    {"Eth0/1/2", Kind::Interface, "", "", 0},
    {"", Kind::Interface, "", "", 0},
    {"Bundle-Ether5.100", Kind::SubInterface, "Bundle-Ether5", "100", 100},
    {"Eth0/1/2.0", Kind::SubInterface, "Eth0/1/2", "0", 0},  // the interface itself
    {"Eth0/1/2.00", Kind::SubInterface, "Eth0/1/2", "00", 0},
    {"Eth0/1/2.4294967295", Kind::SubInterface, "Eth0/1/2", "4294967295", 4294967295u},
    {"..Eth0/1/2.4", Kind::SubInterface, "..Eth0/1/2", "4", 4},  // dots that open the name stay in the parent
    {"Eth0/1/2.5.7", Kind::Malformed, "", "", 0},                // the whole rest is the index
    {"Eth0/1/2..5", Kind::Malformed, "", "", 0},
    {"Eth0/1/2.", Kind::Malformed, "", "", 0},
    {"Eth0/1/2.x", Kind::Malformed, "", "", 0},
    {"Eth0/1/2.7 ", Kind::Malformed, "", "", 0},
    {"Eth0/1/2.-1", Kind::Malformed, "", "", 0},
    {"Eth0/1/2.4294967296", Kind::Malformed, "", "", 0},
    {"Eth0/1/2.00000000001", Kind::Malformed, "", "", 0},  // eleven digits
    {".5", Kind::Malformed, "", "", 0},                      // no parent
    {"..", Kind::Malformed, "", "", 0},
};

TEST(IfNameGrammar, ANameSplitsAtItsFirstDotAfterTheParentAndTheRestIsTheIndex) {
    for (const Split &c : kSplits) {
        const ifname::Form p = ifname::split(c.name);
        EXPECT_EQ(c.kind, p.kind) << c.name;
        if (c.kind != Kind::SubInterface) continue;
        EXPECT_EQ(c.parent, std::string(c.name, p.parent_len)) << c.name;
        EXPECT_STREQ(c.index, p.index) << c.name;
        EXPECT_EQ(c.value, p.value) << c.name;
        uint32_t v = 77;
        EXPECT_TRUE(ifname::parse_index(p.index, &v)) << c.name;
        EXPECT_EQ(c.value, v) << c.name;
    }
    EXPECT_EQ(Kind::Malformed, ifname::split(nullptr).kind);
}

TEST(IfNameGrammar, AnIndexIsOneToTenDecimalDigitsUpTo32Bits) {
    const struct {
        const char *text;
        bool ok;
    } cases[] = {{"0", true},     {"007", true},   {"4294967295", true}, {"4294967296", false}, {"12x", false},
                 {"+5", false},   {" 5", false},   {"", false},          {"00000000001", false}, {"5.7", false}};
    for (const auto &c : cases) EXPECT_EQ(c.ok, ifname::parse_index(c.text, nullptr)) << c.text;
    EXPECT_FALSE(ifname::parse_index(nullptr, nullptr));
}

TEST(IfNameGrammar, ASubInterfaceNameIsParentDotIndexAndSplitsBackWhereItWasJoined) {
    const std::string p62(62, 'p');
    const struct {
        std::string parent;
        const char *index;
        uint32_t value;
        bool ok;
        std::string name;
    } cases[] = {
        {"Eth0/1/2", "5", 5, true, "Eth0/1/2.5"},
        {"Eth0/1/2", "0", 0, true, "Eth0/1/2"},  // sub-interface 0 is the parent itself
        {"Eth0/1/2", nullptr, 0, true, "Eth0/1/2"},
        {"", "5", 5, true, ".5"},
        {p62, "5", 5, false, ""},                         // 64 characters: refused, never cut
        {std::string(61, 'p'), "5", 5, true, std::string(61, 'p') + ".5"},  // 63 fit
        {std::string(63, 'p'), nullptr, 0, true, std::string(63, 'p')},
        {std::string(64, 'p'), nullptr, 0, false, ""},
    };
    for (const auto &c : cases) {
        char out[ifname::kNameSize];
        EXPECT_EQ(c.ok, ifname::compose(out, c.parent.c_str(), c.index, c.value)) << c.parent;
        EXPECT_EQ(c.name, out) << c.parent;
        if (!c.ok || c.value == 0 || c.parent.empty()) continue;
        const ifname::Form back = ifname::split(out);
        EXPECT_EQ(Kind::SubInterface, back.kind) << out;
        EXPECT_EQ(c.parent, std::string(out, back.parent_len)) << out;
        EXPECT_STREQ(c.index, back.index) << out;
    }
}

TEST(IfNameGrammar, TheOwnerOfAnMtuIsTheNameUpToItsFirstDigit) {
    const struct {
        std::string name;
        bool ok;
        std::string owner;
    } cases[] = {{"Eth0/1/2", true, "Eth"},         {"Bundle-Ether5.1", true, "Bundle-Ether"}, {"7x", true, ""},
                 {"", true, ""},                    {std::string(63, 'a'), true, std::string(63, 'a')},
                 {std::string(64, 'a') + "1", false, ""}};
    for (const auto &c : cases) {
        char out[ifname::kNameSize];
        EXPECT_EQ(c.ok, ifname::owner_of(out, c.name.c_str())) << c.name;
        EXPECT_EQ(c.owner, out) << c.name;
    }
}

// ---------------------------------------------------------------- the readers of names hold to the table

// The published sub-interface index of the name (none: no sub-interface entry), as a read left it.
const char *published_index(yfwhost::Session &s) {
    const yfw_map_node *index = s.find("/interfaces/interface/subinterfaces/subinterface/index");
    return index != nullptr ? index->value : nullptr;
}

// What the reads publish of a name: a sub-interface entry for a sub-interface other than 0, else none.
const char *expected_index(const Split &c) {
    return c.kind == Kind::SubInterface && c.value != 0 ? c.index : nullptr;
}

class NameReaders : public hosttest::HostTest {};

TEST_F(NameReaders, BothReadsPublishASubInterfaceForExactlyTheNamesTheGrammarSplits) {
    for (const Split &c : kSplits) {
        if (c.kind == Kind::Interface) continue;
        {
            yfwhost::reset_all();
            yfwhost::Session s(YFW_MAP_OP_CODE_GET_CONFIG);
            const yfwhost::Spec data = N("interface-configurations",
                                         {N("interface-configuration", {N("active", "act"), N("interface-name", c.name)})})
                                           .with_ns(OCIF_NS_IFMGR_CFG);
            EXPECT_EQ(0u, ymap_qo_ocif_zarvokelqvifmgrcfg_lvla_interfaceconfigurations(s.ctx(), s.build(data), s.tree()))
                << c.name;
            const char *want = expected_index(c);
            const char *got = published_index(s);
            EXPECT_EQ(std::string(want != nullptr ? want : "-"), std::string(got != nullptr ? got : "-"))
                << "configuration read of " << c.name;
        }
        {
            yfwhost::reset_all();
            yfwhost::Session s(YFW_MAP_OP_CODE_GET);
            EXPECT_EQ(0u, opertest::read_root(s, opertest::qv({opertest::entry(c.name)}))) << c.name;
            const char *want = expected_index(c);
            const char *got = published_index(s);
            EXPECT_EQ(std::string(want != nullptr ? want : "-"), std::string(got != nullptr ? got : "-"))
                << "operational read of " << c.name;
        }
    }
}

}  // namespace

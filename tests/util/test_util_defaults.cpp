// Interface default-value hooks: Ethernet interfaces are handed to the
// Ethernet plug-in (whose stand-in records each call and returns the status
// set for it), every other interface gets nothing.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "host_fixture.h"
#include "ocifmgr/ocifmgr.h"
#include "yfwhost/host.h"

using namespace yfwhost;
using hosttest::HostTest;
using hosttest::journal_lines;
using hosttest::log_texts;

namespace {

// The two plug-in functions, under the names by which the journal lists their calls and
// set_plugin_status sets their results.
constexpr char kCreate[] = "ymap_oq_oc_ethernet_interface_create_defaults";
constexpr char kGet[] = "ymap_qo_oc_ethernet_get_interface_defaults";

class DefaultHooks : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        s_ = new Session(1);
        add_virtual_ethernet();
    }
    // An Ethernet interface the interface manager reports as virtual.
    static void add_virtual_ethernet() {
        Interface v;
        v.name = "VEth0/0/1";
        v.handle = 60;
        v.imtype = 15;
        v.parse_kind = 0;
        device_add_interface(v);
    }
    void TearDown() override {
        delete s_;
        HostTest::TearDown();
    }
    yfw_map_node *name_node(const char *name) { return s_->node("name", name); }
    // Builds the full trace line expected for this session. The context's address is known only at
    // run time, hence the %p.
    std::string trc(const std::string &text) {
        char p[32];
        snprintf(p, sizeof p, "%p", static_cast<void *>(s_->ctx()));
        return std::string("TRC: YFW: ctx=") + p + "," + text;
    }
    Session *s_ = nullptr;
};

// The two hooks have separate flags because they differ on virtual interfaces: for VEth0/0/1 the
// get hook calls the plug-in and the create hook does not.
struct HookCase {
    const char *name;
    bool create_hands_over;
    bool get_hands_over;
    const char *type;  // as the get hook traces it
};

// The name alone does not decide: Eth9/9/9 looks like an Ethernet name but its type is unknown, so
// neither hook hands it over. Likewise Bundle-Ether1 has a known type and Bundle-Ether5 has none.
const HookCase kHookCases[] = {
    {"Eth0/1/2", true, true, "ethernetCsmacd"},
    {"Eth0/0/1", true, true, "ethernetCsmacd"},
    {"VEth0/0/1", false, true, "ethernetCsmacd"},  // virtual: never by the create hook
    {"Bundle-Ether1", false, false, "ieee8023adLag"},
    {"Bundle-Ether5", false, false, "<unknown>"},
    {"Loopback5", false, false, "<unknown>"},
    {"Eth9/9/9", false, false, "<unknown>"},
};

TEST_F(DefaultHooks, OnlyEthernetInterfacesReachTheEthernetPlugin) {
    for (const HookCase &c : kHookCases) {
        // Each case needs an empty journal and log, as the counts below are per case. The virtual
        // interface and the plug-in statuses are set again after the reset, not before it.
        reset_all();
        add_virtual_ethernet();
        // Two different non-zero statuses show that each hook returns the result of its own
        // plug-in call; a hook that hands nothing over returns 0.
        set_plugin_status(kCreate, 0x31);
        set_plugin_status(kGet, 0x32);
        yfw_map_node *n = name_node(c.name);

        EXPECT_EQ(c.create_hands_over ? 0x31u : 0u,
                  ymap_oc_if_openconfig_interface_create_defaults(s_->ctx(), n, s_->tree()))
            << c.name;
        EXPECT_EQ(c.get_hands_over ? 0x32u : 0u, ymap_qo_ocif_zarvokelqvifmgr_get_defaults(s_->ctx(), n, s_->tree()))
            << c.name;

        std::vector<std::string> creates = journal_lines(kCreate);
        std::vector<std::string> gets = journal_lines(kGet);
        // ASSERT, because the lines below index the first element, which an empty list does not
        // have.
        ASSERT_EQ(c.create_hands_over ? 1u : 0u, creates.size()) << c.name;
        ASSERT_EQ(c.get_hands_over ? 1u : 0u, gets.size()) << c.name;
        const std::string args = std::string(" ifname=") + c.name + " node=name tree=root";
        if (c.create_hands_over) {
            EXPECT_EQ(kCreate + args, creates[0]);
        }
        if (c.get_hands_over) {
            EXPECT_EQ(kGet + args, gets[0]);
        }

        std::vector<std::string> traces = log_texts(3);
        // Both hooks trace on every call, whether or not they hand the interface over. Only the
        // get hook names the type.
        ASSERT_EQ(2u, traces.size()) << c.name;
        EXPECT_EQ(trc(std::string("Create time interface defaults has been called for ") + c.name + ", "),
                  traces[0]);
        EXPECT_EQ(trc(std::string("GET/GET-CONFIG interface defaults has been called for ") + c.name +
                      ", type: " + c.type),
                  traces[1]);
        // The hooks add nothing to the output tree themselves; filling in defaults is left to the
        // plug-in.
        EXPECT_TRUE(hosttest::add_paths().empty());
    }
}

TEST_F(DefaultHooks, ANodeWithoutValueIsUnknownAndGetsNothing) {
    yfw_map_node *n = s_->node("name");
    // With no name to look up, both hooks trace "<unknown>", return 0 and never ask the interface
    // manager, as the empty imc_interface_find list below shows.
    EXPECT_EQ(0u, ymap_oc_if_openconfig_interface_create_defaults(s_->ctx(), n, s_->tree()));
    EXPECT_EQ(0u, ymap_qo_ocif_zarvokelqvifmgr_get_defaults(s_->ctx(), n, s_->tree()));
    std::vector<std::string> traces = log_texts(3);
    ASSERT_EQ(2u, traces.size());
    EXPECT_EQ(trc("Create time interface defaults has been called for <unknown>, "), traces[0]);
    EXPECT_EQ(trc("GET/GET-CONFIG interface defaults has been called for <unknown>, type: <unknown>"), traces[1]);
    EXPECT_TRUE(journal_lines("imc_interface_find").empty());
    EXPECT_TRUE(journal_lines(kCreate).empty());
    EXPECT_TRUE(journal_lines(kGet).empty());
    EXPECT_TRUE(log_texts(0).empty());
}

TEST_F(DefaultHooks, TheHooksDoNotNeedTheTreeAndTheDeleteHookDoesNothing) {
    yfw_map_node *n = name_node("Eth0/1/2");
    // The tree is passed on as it came: null reaches the plug-in and is journaled as "tree=-".
    EXPECT_EQ(0u, ymap_oc_if_openconfig_interface_create_defaults(s_->ctx(), n, nullptr));
    EXPECT_EQ(0u, ymap_qo_ocif_zarvokelqvifmgr_get_defaults(s_->ctx(), n, nullptr));
    EXPECT_EQ(std::string(kCreate) + " ifname=Eth0/1/2 node=name tree=-", journal_lines(kCreate).at(0));
    EXPECT_EQ(std::string(kGet) + " ifname=Eth0/1/2 node=name tree=-", journal_lines(kGet).at(0));

    // Clears the two calls above, so the empty journal below speaks for the delete hook alone. The
    // log is not cleared by this, which is why two traces are still counted at the end.
    journal_clear();
    EXPECT_EQ(0u, ymap_oc_if_openconfig_interface_delete_defaults(s_->ctx(), n, s_->tree()));
    // The delete hook returns 0 even with null for all three arguments.
    EXPECT_EQ(0u, ymap_oc_if_openconfig_interface_delete_defaults(nullptr, nullptr, nullptr));
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(2u, log_texts(3).size());  // only the two hooks above traced
}

TEST_F(DefaultHooks, TheGetHookLooksTheTypeUpBeforeItTraces) {
    // The order of lookup and trace can be read only if the journal lists the logging calls too,
    // so verbose mode goes on before the hook runs.
    journal_verbose(true);
    yfw_map_node *n = name_node("Eth0/1/2");
    ymap_qo_ocif_zarvokelqvifmgr_get_defaults(s_->ctx(), n, s_->tree());
    const std::vector<std::string> &j = journal();
    // j.size() means "not met yet", and the loop keeps just the first index of each call.
    size_t find = j.size(), log = j.size();
    for (size_t i = 0; i < j.size(); ++i) {
        if (find == j.size() && j[i].rfind("imc_interface_find", 0) == 0) find = i;
        if (log == j.size() && j[i].rfind("_ubo_dt_log_filter_adv", 0) == 0) log = i;
    }
    // Both calls must have been met before their order counts: with no log call, log would stay at
    // j.size() and the comparison below would pass without proof.
    ASSERT_LT(find, j.size());
    ASSERT_LT(log, j.size());
    EXPECT_LT(find, log);
    journal_verbose(false);
}

}  // namespace

// The statistics read when the framework answers oddly: a key read that
// succeeds without a text, an entry creation that fails half-way or hands
// back no entry.  This program puts its own yfw_map_get_node_info and
// yfw_map_datatree_add_path_flagged in front of the stand-in's (the library's
// objects are linked into it), and forwards every call it does not bend.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/yfw_platform.h"
#include "ocifmgr/zarvo_kel_qv_infra_statsd_oper_read.h"
#include "yfwhost/host.h"

using yfwhost::N;
using yfwhost::Spec;

namespace {

// What the two stand-ins in front of the framework bend.
struct Bend {
    const char *null_key = nullptr;  // key leaf whose read answers 0 and no text
    int null_after = 0;              // ... from its (null_after + 1)-th read on
    int key_reads = 0;
    const char *fail_path = nullptr;  // add of this path fails with fail_status
    uint32_t fail_status = 0;
    const char *no_entry_path = nullptr;  // add of this path answers 0 and hands back no entry
};
Bend g_bend;

using NodeInfoFn = uint32_t (*)(yfw_map_ctx *, const char *, const char *, char **);
using AddFn = uint32_t (*)(yfw_map_ctx *, yfw_map_datatree *, const char *, const char *, const char *, yfw_map_node *,
                           yfw_map_datatree **, uint32_t, uint32_t);

}  // namespace

extern "C" uint32_t yfw_map_get_node_info(yfw_map_ctx *ctx, const char *list_path, const char *key_leaf,
                                          char **out_text) {
    static const NodeInfoFn real = reinterpret_cast<NodeInfoFn>(dlsym(RTLD_NEXT, "yfw_map_get_node_info"));
    if (g_bend.null_key != nullptr && key_leaf != nullptr && strcmp(key_leaf, g_bend.null_key) == 0 &&
        g_bend.key_reads++ >= g_bend.null_after) {
        if (out_text != nullptr) *out_text = nullptr;
        return 0;
    }
    return real(ctx, list_path, key_leaf, out_text);
}

extern "C" uint32_t yfw_map_datatree_add_path_flagged(yfw_map_ctx *ctx, yfw_map_datatree *tree, const char *path,
                                                      const char *ns, const char *value, yfw_map_node *req_node,
                                                      yfw_map_datatree **out, uint32_t list_flag, uint32_t flags) {
    static const AddFn real = reinterpret_cast<AddFn>(dlsym(RTLD_NEXT, "yfw_map_datatree_add_path_flagged"));
    if (path != nullptr && g_bend.fail_path != nullptr && strcmp(path, g_bend.fail_path) == 0)
        return g_bend.fail_status;
    if (path != nullptr && g_bend.no_entry_path != nullptr && strcmp(path, g_bend.no_entry_path) == 0) return 0;
    return real(ctx, tree, path, ns, value, req_node, out, list_flag, flags);
}

namespace {

Spec stats_of(const char *ifname, const char *protocol) {
    return N("infra-statistics",
             {N("interfaces", {N("interface", {N("interface-name", ifname),
                                               N("protocols", {N("protocol", {N("protocol-name", protocol),
                                                                              N("bytes-received", "100"),
                                                                              N("packets-sent", "2")})})})})})
        .with_ns(OCIF_NS_STATSD_OPER);
}

class StatsReadKeys : public hosttest::HostTest {
protected:
    void SetUp() override {
        hosttest::HostTest::SetUp();
        g_bend = Bend{};
        s = std::make_unique<yfwhost::Session>(YFW_MAP_OP_CODE_GET);
    }
    void TearDown() override {
        g_bend = Bend{};
        s.reset();
        hosttest::HostTest::TearDown();
    }
    uint32_t read(const Spec &data) {
        return ymap_qo_ocif_zarvokelqvinfrastatsdoper_lvla_infrastatistics(s->ctx(), s->build(data), s->tree());
    }
    void expect_balanced() {
        EXPECT_EQ(0u, s->hierarchy_depth());
        EXPECT_EQ(0u, s->state()->out_list_depth);
        EXPECT_EQ(nullptr, s->trim_prefix());
    }
    std::unique_ptr<yfwhost::Session> s;
};

TEST_F(StatsReadKeys, TheBendsAreInFront) {
    ASSERT_EQ(0u, read(stats_of("Eth0/1/2", "IPV4_UNICAST")));
    EXPECT_STREQ("100", s->value_at("/interfaces/interface[name=Eth0/1/2]/state/counters/in-octets"));
}

TEST_F(StatsReadKeys, ProtocolNameWithoutTextSkipsTheEntry) {
    g_bend.null_key = "protocol-name";
    EXPECT_EQ(0u, read(stats_of("Eth0/1/2", "IPV4_UNICAST")));
    EXPECT_EQ(0u, s->output_node_count());
    EXPECT_EQ(1, g_bend.key_reads);
    expect_balanced();
}

TEST_F(StatsReadKeys, InterfaceNameWithoutTextRefusesTheInterface) {
    g_bend.null_key = "interface-name";
    EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, read(stats_of("Eth0/1/2", "IPV4_UNICAST")));
    EXPECT_EQ(0u, s->output_node_count());
    EXPECT_TRUE(hosttest::journal_lines("get_node_info").empty()) << "the protocols are not walked";
    expect_balanced();
}

// The list handler reads the name; the summer's own read then comes back without text.
TEST_F(StatsReadKeys, SummerWithoutInterfaceNameWritesNothing) {
    g_bend.null_key = "interface-name";
    g_bend.null_after = 1;
    EXPECT_EQ(YFW_MAP_ERR_NO_SUBTREE, read(stats_of("Eth0/1/2", "IPV4_UNICAST")));
    EXPECT_EQ(0u, s->output_node_count());
    EXPECT_TRUE(hosttest::add_paths().empty());
    expect_balanced();
}

TEST_F(StatsReadKeys, FailedNameAddEndsTheSummerBeforeTheCounter) {
    g_bend.fail_path = "/interfaces/interface/name";
    g_bend.fail_status = 0x70a1f00au;
    EXPECT_EQ(0x70a1f00au, read(stats_of("Eth0/1/2", "IPV4_UNICAST")));
    EXPECT_EQ(0u, s->count("/interfaces/interface/state"));
    std::vector<std::string> adds = hosttest::add_paths();
    ASSERT_EQ(1u, adds.size());  // the entry; the failed name add never reached the stand-in
    EXPECT_NE(std::string::npos, adds[0].find("path=/interfaces/interface ")) << adds[0];
    expect_balanced();
}

TEST_F(StatsReadKeys, CreationWithoutEntryWritesNothingBelowAStaleSlot) {
    yfw_map_datatree *other = nullptr;
    ASSERT_EQ(0u, yfw_map_search_or_add_list(s->ctx(), s->tree(), &other, "/interfaces/interface", "Eth0/1/3", "name",
                                             OCIF_NS_OC_INTERFACES));
    ASSERT_EQ(other, s->state()->list_slot);
    yfwhost::journal_clear();
    g_bend.no_entry_path = "/interfaces/interface";
    EXPECT_EQ(YFW_MAP_ERR_NOT_FOUND, read(stats_of("Eth0/1/2", "IPV4_UNICAST")));
    EXPECT_TRUE(hosttest::add_paths().empty());
    EXPECT_EQ(1u, s->count("/interfaces/interface"));
    EXPECT_EQ(0u, s->count("/interfaces/interface/state"));
    EXPECT_EQ(other, s->state()->list_slot);
    expect_balanced();
}

}  // namespace

// The stand-in's services and records: device model (default and JSON),
// interface manager, system database, conversions, fault injection, the
// journal, the logger, the system log and the plug-in stand-ins.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "ocifmap_run.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/yfw_platform.h"
#include "yfwhost/host.h"

// Drives the host services through their C calls and compares the answers with the device, fault
// and log settings made just before. The small helpers wrap the request and response structures:
// one finds an interface by name, one turns its handle into a type, one lists sub-interfaces.
// Device, faults, journal and log switches live outside any Session, so the order of steps inside
// a test matters, and several tests end by checking that a reset restores the start state.
// Interfaces are configured with slashes (Eth0/1/2), while the services are asked with underscores
// (Eth0_1_2).
extern "C" void syslog(int priority, const char *fmt, ...);

using namespace yfwhost;
using hosttest::HostTest;

namespace {

using ServicesTest = HostTest;

// Two results come back: the status of the call itself, through call, and the status for this one
// name, in the response. Tests must look at both, since a call can succeed while its name is
// unknown. The response starts as 0xdead in both fields, so one the service left untouched cannot
// pass for success.
imc_ifhandle_response find(const char *service_name, uint32_t *call = nullptr) {
    imc_ifname_request rq{};
    rq.count = 1;
    snprintf(rq.name, sizeof rq.name, "%s", service_name);
    imc_ifhandle_response rs{0xdead, 0xdead};
    uint32_t st = imc_interface_find(0x1, 1, &rq, 0, &rs);
    if (call) *call = st;
    return rs;
}

// A failed call is reported as a test failure but does not stop the test; the zeroed response then
// yields type 0.
uint16_t imtype_of(uint32_t handle) {
    imc_iftype_request rq{1, handle};
    imc_iftype_response rs{};
    EXPECT_EQ(0u, imc_interface_get_type(0x1, 1, &rq, 0, &rs));
    return rs.type;
}

TEST_F(ServicesTest, DefaultDeviceAnswers) {
    // A row with a non-zero status is checked up to that status and no further, so its remaining
    // columns are fillers.
    struct Row {
        const char *name;
        uint32_t status;
        uint32_t mibtype;
        const char *type;
        uint32_t parse_kind;
        uint32_t ifindex;  // 0: none
    } rows[] = {
        {"Eth0_1_2", 0, 6, "ethernetCsmacd", 2, 3},
        {"Eth0_1_3", 0, 6, "ethernetCsmacd", 2, 4},
        {"Eth0_0_1", 0, 6, "ethernetCsmacd", 2, 7},
        {"Bundle-Ether1", 0, 161, "ieee8023adLag", 0, 100},
        {"Bundle-Ether5", IMC_ERR_VIRTUAL_UNKNOWN, 0, nullptr, 0, 0},
        {"Loopback5", IMC_ERR_VIRTUAL_UNKNOWN, 0, nullptr, 0, 0},
    };
    for (const Row &r : rows) {
        uint32_t call = 1;
        imc_ifhandle_response rs = find(r.name, &call);
        EXPECT_EQ(0u, call) << r.name;
        EXPECT_EQ(r.status, rs.status) << r.name;
        if (r.status) continue;
        // Starts at 99 so that the 0 expected below must have been written by the call.
        uint64_t flags = 99;
        EXPECT_EQ(0u, imc_s_interface_get_flags(0x1, rs.handle, 0, &flags)) << r.name;
        EXPECT_EQ(0u, flags) << r.name;
        // The type is reached in steps: name to handle, handle to interface type, that to the MIB
        // type, and that to text. For Eth0_1_2 the last two give 6 and "ethernetCsmacd".
        EXPECT_EQ(r.mibtype, convert_imtype_to_ifmibtype(imtype_of(rs.handle), 0, 1)) << r.name;
        EXPECT_STREQ(r.type, convert_ifmibtype_to_string(r.mibtype)) << r.name;
        imc_ifname_parse_record rec{};
        EXPECT_EQ(0u, imc_ifname_parse(r.name, 0, &rec));
        EXPECT_EQ(r.parse_kind, rec.kind) << r.name;
        uint32_t idx = 0;
        ASSERT_EQ(0u, ifindex_initialize(1));
        EXPECT_EQ(0u, ifname_to_index(r.name, &idx)) << r.name;
        EXPECT_EQ(r.ifindex, idx) << r.name;
    }
    // A name can fail in two ways. Bundle-Ether5 above answers IMC_ERR_VIRTUAL_UNKNOWN, while
    // Eth9_9_9 must answer some other non-zero status; in both cases the call itself returns 0.
    uint32_t call = 1;
    imc_ifhandle_response rs = find("Eth9_9_9", &call);
    EXPECT_EQ(0u, call);
    EXPECT_NE(0u, rs.status);
    EXPECT_NE(IMC_ERR_VIRTUAL_UNKNOWN, rs.status);
}

// A name the services just answered is answered afresh once the device changes.
TEST_F(ServicesTest, AChangedDeviceIsAnsweredAfresh) {
    uint32_t idx = 0;
    ASSERT_EQ(0u, ifindex_initialize(1));
    ASSERT_EQ(0u, ifname_to_index("Eth0_1_2", &idx));
    EXPECT_EQ(3u, idx);
    Interface itf;
    itf.name = "Eth0/1/2";
    itf.handle = 1;
    itf.ifindex = 30;
    // The default device already has this name, so the add replaces its entry: the index asked for
    // a moment ago changes from 3 to 30.
    device_add_interface(itf);
    ASSERT_EQ(0u, ifname_to_index("Eth0_1_2", &idx));
    EXPECT_EQ(30u, idx);
    device_remove_interface("Eth0/1/2");
    EXPECT_NE(0u, ifname_to_index("Eth0_1_2", &idx));
    EXPECT_NE(0u, find("Eth0_1_2").status);
    std::string err;
    // Loading replaces the whole device, which brings back the interface removed above, now with
    // index 12 and handle 9.
    ASSERT_TRUE(device_load_json(R"({"interfaces": [{"name": "Eth0/1/2", "handle": 9, "ifindex": 12}]})", &err)) << err;
    ASSERT_EQ(0u, ifname_to_index("Eth0_1_2", &idx));
    EXPECT_EQ(12u, idx);
    EXPECT_EQ(9u, find("Eth0_1_2").handle);
    device_clear();
    EXPECT_NE(0u, ifname_to_index("Eth0_1_2", &idx));
    device_reset_default();
    ASSERT_EQ(0u, ifname_to_index("Eth0_1_2", &idx));
    EXPECT_EQ(3u, idx);
}

// Interfaces added one by one: a name finds its interface, a handle the last interface that has it, a handle
// left 0 is one past the largest; a replaced interface keeps its place, the handles follow a changed handle,
// and what the services answered before a change is never answered from memory the change moved.
TEST_F(ServicesTest, InterfacesAddedOneByOneAreFoundByNameAndHandle) {
    device_clear();
    // Sets just these three fields and leaves the others at the defaults of Interface; a handle of
    // 0 asks the device to choose one.
    auto add = [](const char *name, uint32_t handle, uint16_t imtype) {
        Interface itf;
        itf.name = name;
        itf.handle = handle;
        itf.imtype = imtype;
        device_add_interface(itf);
    };
    add("Eth0/0/1", 5, 15);
    add("Eth0/0/2", 5, 78);
    EXPECT_EQ(78u, imtype_of(5)) << "the last interface with the handle";
    add("Eth0/0/3", 0, 24);
    // The largest handle so far is 5, so the one left 0 becomes 6.
    EXPECT_EQ(6u, find("Eth0_0_3").handle);
    add("Eth0/0/2", 7, 78);  // replaced, its handle changed
    // Handle 5 was shared by two interfaces. With Eth0/0/2 moved to 7, it must lead back to
    // Eth0/0/1, whose type is 15.
    EXPECT_EQ(15u, imtype_of(5));
    EXPECT_EQ(78u, imtype_of(7));
    add("Eth0/0/1", 5, 24);  // replaced, the same handle
    EXPECT_EQ(24u, imtype_of(5));
    add("Eth0/0/4", 0, 15);
    // The handles in use are 5, 7 and 6, so the next one is 8: one past the largest, not one past
    // the last added.
    EXPECT_EQ(8u, find("Eth0_0_4").handle);
    EXPECT_EQ((std::vector<std::string>{"Eth0/0/1", "Eth0/0/2", "Eth0/0/3", "Eth0/0/4"}), device_interface_names());
    EXPECT_EQ(5u, find("Eth0_0_1").handle);
    // Enough additions to make the device's storage grow and move. Handles continue from 9, so
    // number 1999 gets 9 + 1999 = 2008, and 4 + 2000 interfaces remain listed.
    for (uint32_t i = 0; i < 2000; ++i) add(("Eth1/0/" + std::to_string(i)).c_str(), 0, 135);
    EXPECT_EQ(5u, find("Eth0_0_1").handle) << "answered afresh: the interfaces moved";
    EXPECT_EQ(2008u, find("Eth1_0_1999").handle);
    EXPECT_EQ(135u, imtype_of(2008));
    EXPECT_EQ(2004u, device_interface_names().size());
}

TEST_F(ServicesTest, TypeConversionTables) {
    // The last row is a type without a mapping: 9999 falls back to 1, for which there is no text,
    // so a null pointer is expected.
    struct Row {
        uint32_t im, mib;
        const char *text;
    } rows[] = {{15, 6, "ethernetCsmacd"}, {78, 161, "ieee8023adLag"}, {24, 24, "softwareLoopback"},
                {53, 53, "propVirtual"},   {135, 135, "l2vlan"},       {9999, 1, nullptr}};
    for (const Row &r : rows) {
        EXPECT_EQ(r.mib, convert_imtype_to_ifmibtype(r.im, 0, 1)) << r.im;
        EXPECT_STREQ(r.text, convert_ifmibtype_to_string(r.mib)) << r.im;
    }
}

// Lists the names found under a path prefix and passes count and status out. An empty result is
// ambiguous by itself: with status 0 nothing matched, otherwise the search failed. On failure the
// list is neither read nor freed. Count starts at 0xFFFFFFFF so that an expected 0 must come from
// the call.
std::vector<std::string> subs_of(const char *path, uint32_t *count, uint32_t *status) {
    sysdb_list *l = nullptr;
    *count = 0xFFFFFFFFu;
    *status = sysdb_find(0x5d5d0001u, path, "", count, &l, 4, 3);
    std::vector<std::string> out;
    if (*status) return out;
    const char *name = nullptr;
    const void *second = nullptr;
    while (sysdb_list_next(l, &name, &second, 0) == 0) out.push_back(name);
    sysdb_list_free(l);
    return out;
}

TEST_F(ServicesTest, SystemDatabaseListsSubInterfacesInServiceForm) {
    uint64_t conn = 0;
    ASSERT_EQ(0u, _sysdb_bind(&conn, "/oper/intf_mgbl/gl/", 0));
    EXPECT_NE(0u, conn);
    uint32_t count = 0, st = 1;
    // The prefix ends with the dot, which separates the parent from the sub-interface number.
    EXPECT_EQ((std::vector<std::string>{"Eth0_1_3.10", "Eth0_1_3.20"}), subs_of("Eth0_1_3.", &count, &st));
    EXPECT_EQ(0u, st);
    EXPECT_EQ(2u, count);
    EXPECT_EQ((std::vector<std::string>{"Bundle-Ether1.100"}), subs_of("Bundle-Ether1.", &count, &st));
    // An interface without sub-interfaces is a success with count 0, not an error.
    EXPECT_TRUE(subs_of("Eth0_1_2.", &count, &st).empty());
    EXPECT_EQ(0u, st);
    EXPECT_EQ(0u, count);
    // Armed for one call, so the next search fails with exactly this status.
    fail("sysdb_find", 0x1234, 1);
    subs_of("Eth0_1_3.", &count, &st);
    EXPECT_EQ(0x1234u, st);
    EXPECT_EQ(0u, _sysdb_unbind(conn));
}

TEST_F(ServicesTest, DeviceLoadsFromJsonTextAndFile) {
    // Numbers may be given as such or, like the status here, as hexadecimal text. The flags value
    // 16777216 is the 0x1000000 expected below.
    const char *json = R"({
      "interfaces": [
        {"name": "Eth1/0/0", "imtype": 15, "flags": 16777216, "parse_kind": 2, "ifindex": 11},
        {"name": "Bundle-Ether9", "status": "0x409a0600"}
      ],
      "subinterfaces": {"Eth1/0/0": ["Eth1/0/0.7"]},
      "router_type": 7,
      "time_stamp_ns": 5000000000
    })";
    std::string err;
    ASSERT_TRUE(device_load_json(json, &err)) << err;
    EXPECT_NE(0u, find("Eth0_1_2").status);  // the default is gone
    imc_ifhandle_response rs = find("Eth1_0_0");
    EXPECT_EQ(0u, rs.status);
    uint64_t flags = 0;
    ASSERT_EQ(0u, imc_s_interface_get_flags(1, rs.handle, 0, &flags));
    EXPECT_EQ(0x1000000u, flags);
    // The status in the JSON text is handed back as the answer for that name, which is how a
    // device describes an interface that is known by name but not present.
    EXPECT_EQ(IMC_ERR_VIRTUAL_UNKNOWN, find("Bundle-Ether9").status);
    EXPECT_EQ(7u, platform_get_router_type());
    EXPECT_EQ(5000000000ull, fts_get_stamp_fast());
    uint32_t count = 0, st = 1;
    // Written with slashes in the JSON text, returned with underscores.
    EXPECT_EQ((std::vector<std::string>{"Eth1_0_0.7"}), subs_of("Eth1_0_0.", &count, &st));

    const ocifmaptest::TempDir dir;  // this process's own
    const std::string file =
        dir.write("device.json", R"({"interfaces": [{"name": "Loopback0", "imtype": 24, "ifindex": 1}]})");
    ASSERT_TRUE(device_load_file(file, &err)) << err;
    EXPECT_EQ(24u, imtype_of(find("Loopback0").handle));

    // Three kinds of bad input: a member of the wrong type, an interface without a name, and text
    // that does not parse.
    for (const char *bad : {"{\"interfaces\": 3}", "{\"interfaces\": [{\"imtype\": 1}]}", "{ not json"}) {
        // Emptied each time, so that a message left by the previous input cannot satisfy the
        // check.
        err.clear();
        EXPECT_FALSE(device_load_json(bad, &err)) << bad;
        EXPECT_FALSE(err.empty()) << bad;
    }
    EXPECT_FALSE(device_load_file("/nonexistent/device.json", &err));
    EXPECT_EQ("cannot read the file: No such file or directory", err);
    // A directory is a different failure from a missing file, and the message must carry the
    // system's own reason for each.
    EXPECT_FALSE(device_load_file("/", &err));
    EXPECT_EQ("cannot read the file: Is a directory", err);
    EXPECT_EQ(24u, imtype_of(find("Loopback0").handle));  // a failed load changes nothing
    device_reset_default();
    EXPECT_EQ(0u, find("Eth0_1_2").status);
}

TEST_F(ServicesTest, FaultsFailTheChosenNumberOfCalls) {
    // Faults are chosen by function name, with the status to return and how many calls to fail:
    // two here, so the third find succeeds.
    fail("imc_interface_find", 0x77, 2);
    uint32_t call = 0;
    find("Eth0_1_2", &call);
    EXPECT_EQ(0x77u, call);
    find("Eth0_1_2", &call);
    EXPECT_EQ(0x77u, call);
    find("Eth0_1_2", &call);
    EXPECT_EQ(0u, call);
    // Failed calls are journaled too, with the fault's status in the record.
    EXPECT_EQ(2u, hosttest::journal_count("name=Eth0_1_2 fault=0x77"));

    // With the ".response" suffix the call still returns 0 and the fault shows in the status of
    // the name.
    fail("imc_interface_find.response", IMC_ERR_VIRTUAL_UNKNOWN);
    EXPECT_EQ(IMC_ERR_VIRTUAL_UNKNOWN, find("Eth0_1_2", &call).status);
    EXPECT_EQ(0u, call);
    EXPECT_EQ(IMC_ERR_VIRTUAL_UNKNOWN, find("Eth0_1_3").status);  // forever
    clear_faults();
    EXPECT_EQ(0u, find("Eth0_1_2").status);

    Session s;
    fail("yfw_map_datatree_add_path_flagged", 0xaa, 1);
    EXPECT_EQ(0xaau, yfw_map_datatree_add_path_flagged(s.ctx(), s.tree(), "/a", nullptr, nullptr, nullptr, nullptr,
                                                       0, 0));
    EXPECT_EQ(0u, yfw_map_datatree_add_path_flagged(s.ctx(), s.tree(), "/a", nullptr, nullptr, nullptr, nullptr, 0,
                                                    0));
    // Two adds were made but one node exists: the add that failed wrote nothing.
    EXPECT_EQ(1u, s.output_node_count());
}

TEST_F(ServicesTest, JournalRecordsAddPathInItsFixedForm) {
    Session s(1);
    yfw_map_node *req = s.node("mtu", "1500", OCIF_NS_OC_INTERFACES, YFW_MAP_OP_DELETE);
    yfw_map_datatree *e = nullptr;
    // Cleared after the set-up, so that the comparison below sees the adds alone.
    journal_clear();
    ASSERT_EQ(0u, yfw_map_datatree_add_path_flagged(s.ctx(), s.tree(),
                                                    "/interface-configurations/interface-configuration",
                                                    OCIF_NS_IFMGR_CFG, nullptr, nullptr, &e, 1, 0));
    // Added relative to e, hence tree=entry in the record. A namespace without a known module is
    // recorded as it stands, and the node by its tag; null arguments appear as "-".
    ASSERT_EQ(0u, yfw_map_datatree_add_path_flagged(s.ctx(), e, "mtus/mtu/mtu", "urn:unknown", "1500", req, nullptr,
                                                    0, 0x21));
    ASSERT_EQ(0u, yfw_map_datatree_add_path_flagged(s.ctx(), s.tree(), "/lacp/config/system-priority", OCIF_NS_OC_LACP,
                                                    nullptr, nullptr, nullptr, 0, 8));
    EXPECT_EQ((std::vector<std::string>{
                  "add_path path=/interface-configurations/interface-configuration ns=Zarvo-KEL-QV-ifmgr-cfg value=- "
                  "node=- list=1 flags=0x0 tree=root",
                  "add_path path=mtus/mtu/mtu ns=urn:unknown value=1500 node=mtu list=0 flags=0x21 tree=entry",
                  "add_path path=/lacp/config/system-priority ns=openconfig-lacp value=- node=- list=0 flags=0x8 "
                  "tree=root",
              }),
              journal());
    // Off: nothing is recorded.
    journal_enable(false);
    ASSERT_EQ(0u, yfw_map_datatree_add_path_flagged(s.ctx(), s.tree(), "/x", nullptr, nullptr, nullptr, nullptr, 0, 0));
    find("Eth0_1_2");
    journal_enable(true);
    // Still the three adds from above: neither the add nor the find made while the journal was off
    // left a record.
    EXPECT_EQ(3u, journal().size());
    EXPECT_EQ("openconfig-interfaces", ns_module(OCIF_NS_OC_INTERFACES));
    EXPECT_EQ("iana-if-type", ns_module(OCIF_NS_IANA_IF_TYPE));
    EXPECT_EQ("Zarvo-KEL-QV-bundlemgr-oper", ns_module(OCIF_NS_BUNDLEMGR_OPER));
    EXPECT_EQ("-", ns_module(nullptr));
}

TEST_F(ServicesTest, LoggerKeepsRecordsWithLevelAndSlotAndTheGateFilters) {
    Session s;
    yfw_map_ctx *ctx = s.ctx();
    // Records keep the address of the slot, not its value, so two slots let the test tell which
    // call made which record.
    static uint32_t slot_a = 0xFFFFFFFFu, slot_b = 0xFFFFFFFFu;
    EXPECT_EQ(1, yfw_debug_should_log(&ctx->_debug_ctx, 0));
    EXPECT_EQ(1, yfw_debug_should_log(&ctx->_debug_ctx, 3));
    _ubo_dt_log_filter_adv(ctx->err_log, 0, 0, 0, 0, 0, &slot_a, "ERR: YFW: ctx=%p,%s", (void *)ctx, "bad");
    _ubo_dt_log_filter_adv(ctx->trace_log, 0, 0, 0, 0, 0, &slot_b, "TRC: YFW: ctx=%p,Start", (void *)ctx);
    ASSERT_EQ(2u, log_records().size());
    // The level follows from the log handle passed: err_log gives 0 and trace_log gives 3.
    EXPECT_EQ(0, log_records()[0].level);
    EXPECT_EQ(3, log_records()[1].level);
    EXPECT_EQ(&slot_a, log_records()[0].slot);
    EXPECT_EQ(&slot_b, log_records()[1].slot);
    char expect[64];
    snprintf(expect, sizeof expect, "ERR: YFW: ctx=%p,bad", (void *)ctx);
    EXPECT_EQ(expect, log_records()[0].text);
    set_gate(3, false);
    // Gates work per level: closing 3 leaves 0 open, and a level outside the range, such as 99,
    // answers 0.
    EXPECT_EQ(0, yfw_debug_should_log(&ctx->_debug_ctx, 3));
    EXPECT_EQ(1, yfw_debug_should_log(&ctx->_debug_ctx, 0));
    EXPECT_EQ(0, yfw_debug_should_log(&ctx->_debug_ctx, 99));

    // Each call returns the index before raising it. Two calls give first and first + 1, after
    // which trace_index shows first + 2, the number the next record would get.
    uint32_t first = ret_nc_yfw_trace_index_incr();
    EXPECT_EQ(first + 1, ret_nc_yfw_trace_index_incr());
    EXPECT_EQ(first + 2, trace_index());
    set_lstrace(ctx, true);
    EXPECT_EQ(1u, ctx->lstrace_on);
    // With the expected constant the record is kept word for word; any other value, such as the 5
    // below, is added to its text.
    EXPECT_EQ(0, _lstrace(ctx->lstrace_handle, YFW_LSTRACE_CONST, "#1: TRC: f:1 ctx=0x1,Start"));
    EXPECT_EQ(0, _lstrace(ctx->lstrace_handle, 5, "#2: TRC: f:2 ctx=0x1,End"));
    ASSERT_EQ(2u, trace_records().size());
    EXPECT_EQ("#1: TRC: f:1 ctx=0x1,Start", trace_records()[0]);
    EXPECT_NE(std::string::npos, trace_records()[1].find("const=0x5"));  // a wrong constant shows
    // After this, records are dropped: the count stays at the two made earlier.
    quiet();
    _ubo_dt_log_filter_adv(ctx->err_log, 0, 0, 0, 0, 0, &slot_a, "ERR: YFW: x");
    EXPECT_EQ(2u, log_records().size());
}

TEST_F(ServicesTest, TheLastErrorRecordIsKeptWhetherOrNotRecordsAre) {
    Session s;
    yfw_map_ctx *ctx = s.ctx();
    static uint32_t slot = 0xFFFFFFFFu;
    EXPECT_EQ("", last_error_record());
    log_keep(false);
    _ubo_dt_log_filter_adv(ctx->err_log, 0, 0, 0, 0, 0, &slot, "ERR: YFW: %s", "first");
    // Sent after the error to show that a trace record does not take its place.
    _ubo_dt_log_filter_adv(ctx->trace_log, 0, 0, 0, 0, 0, &slot, "TRC: YFW: %s", "a trace is no error");
    EXPECT_TRUE(log_records().empty());
    EXPECT_EQ("ERR: YFW: first", last_error_record());
    // With its prefix the message is 5010 characters long, so formatting into a small fixed buffer
    // would cut it.
    const std::string big(5000, 'x');
    _ubo_dt_log_filter_adv(ctx->err_log, 0, 0, 0, 0, 0, &slot, "ERR: YFW: %s", big.c_str());
    EXPECT_EQ("ERR: YFW: " + big, last_error_record()) << "kept whole, as the records are";
    error_record_clear();
    EXPECT_EQ("", last_error_record());
    // Gives reset_all something to clear; the record is already empty at this point, and the check
    // after it would prove nothing.
    _ubo_dt_log_filter_adv(ctx->err_log, 0, 0, 0, 0, 0, &slot, "ERR: YFW: again");
    reset_all();
    EXPECT_EQ("", last_error_record());
}

TEST_F(ServicesTest, SyslogIsCapturedAndJournaled) {
    syslog(3, "\n Error binding to the path %s", "intf_mgbl/gl");
    ASSERT_EQ(1u, syslog_records().size());
    // The record is the priority, a colon and the formatted text, with the leading line break
    // kept.
    EXPECT_EQ("3: \n Error binding to the path intf_mgbl/gl", syslog_records()[0]);
    EXPECT_TRUE(hosttest::journal_has("syslog 3: "));
}

TEST_F(ServicesTest, PluginStandInsRecordCallsAndReturnTheirStatus) {
    Session s;
    yfw_map_node *n = s.node("carrier-delay", "10");
    EXPECT_EQ(0u, ymap_qo_oc_vlan_zarvokelqvl2ethinfracfg_augment_lvla_interface_configuration(s.ctx(), n, s.tree()));
    // The status belongs to one function name, so the lvlb function called afterwards still
    // answers 0.
    set_plugin_status("ymap_oq_ocifip_openconfigifip_augment_lvla_subinterface", 0x55);
    EXPECT_EQ(0x55u, ymap_oq_ocifip_openconfigifip_augment_lvla_subinterface(s.ctx(), n, s.tree()));
    EXPECT_EQ(0u, ymap_oq_ocifip_openconfigifip_augment_lvlb_subinterface(s.ctx(), n, s.tree()));
    EXPECT_EQ(0u, ymap_qo_oc_ethernet_get_interface_defaults("Eth0/1/2", s.ctx(), n, s.tree()));
    EXPECT_TRUE(hosttest::journal_has(
        "ymap_qo_oc_vlan_zarvokelqvl2ethinfracfg_augment_lvla_interface_configuration node=carrier-delay tree=root"));
    EXPECT_TRUE(hosttest::journal_has("ymap_oq_ocifip_openconfigifip_augment_lvla_subinterface node=carrier-delay"));
    EXPECT_TRUE(hosttest::journal_has("ymap_qo_oc_ethernet_get_interface_defaults ifname=Eth0/1/2 node=carrier-delay"));
    // The Ethernet augment adds its marker when asked to.
    EXPECT_EQ(0u, ymap_qo_oc_ethernet_zarvokelqvdriversmediaethcfg_augment_lvla_interface_configuration(s.ctx(), n,
                                                                                                         s.tree()));
    EXPECT_EQ(0u, s.output_node_count());
    set_plugin_marker(true);
    hosttest::open_interface(s);  // the interface entry whose walk calls the augment
    EXPECT_EQ(0u, ymap_qo_oc_ethernet_zarvokelqvdriversmediaethcfg_augment_lvla_interface_configuration(s.ctx(), n,
                                                                                                         s.tree()));
    // The marker carries the value of the node passed in, 10, and lands below the open interface
    // entry.
    EXPECT_STREQ("10", s.value_at("/interfaces/interface/ethernet/carrier-delay"));
    reset_all();
    EXPECT_EQ(0u, plugin_status("ymap_oq_ocifip_openconfigifip_augment_lvla_subinterface"));
}

// faults_fired counts the faults that fired, not the ones configured: the
// fuzz targets skip their balance check on that count.
TEST_F(ServicesTest, FaultsFiredCountsOnlyFaultsThatFire) {
    Session s;
    yfw_map_node *n = s.node("carrier-delay", "10");
    // Arms three kinds of fault: one on a call, one on a response and one on a plug-in status.
    // None counts until a call meets it.
    fail("sysdb_find", 0x1234, 2);
    fail("imc_interface_find.response", IMC_ERR_VIRTUAL_UNKNOWN, 1);
    set_plugin_status("ymap_oq_ocifip_openconfigifip_augment_lvla_subinterface", 0x55);
    EXPECT_EQ(0u, faults_fired());
    EXPECT_EQ(0x55u, plugin_status("ymap_oq_ocifip_openconfigifip_augment_lvla_subinterface"));
    EXPECT_EQ(0u, faults_fired());  // asking for a status fires nothing
    EXPECT_EQ(0u, ymap_oq_ocifip_openconfigifip_augment_lvlb_subinterface(s.ctx(), n, s.tree()));
    EXPECT_EQ(0u, faults_fired());  // a plug-in answering 0
    EXPECT_EQ(0x55u, ymap_oq_ocifip_openconfigifip_augment_lvla_subinterface(s.ctx(), n, s.tree()));
    EXPECT_EQ(1u, faults_fired());
    find("Eth0_1_2");
    EXPECT_EQ(2u, faults_fired());  // the response status
    find("Eth0_1_2");
    EXPECT_EQ(2u, faults_fired());  // used up
    uint32_t count = 0, st = 0;
    // Three searches against a fault armed for two calls: the count goes from 2 to 4, and the
    // third search adds nothing.
    subs_of("Eth0_1_3.", &count, &st);
    subs_of("Eth0_1_3.", &count, &st);
    subs_of("Eth0_1_3.", &count, &st);
    EXPECT_EQ(4u, faults_fired());
    clear_faults();
    EXPECT_EQ(0u, faults_fired());
    // clear_faults has just set the count to 0, so one more fault must fire for the check after
    // reset_all to mean something.
    fail("imc_interface_find", 0x77);
    find("Eth0_1_2");
    reset_all();
    EXPECT_EQ(0u, faults_fired());
}

}  // namespace

// Interface names and interface-manager queries: the service form of names,
// existence, virtual-interface and type lookups, type validation, ifindex,
// the sub-interface list, the name tests, the index-present scans, and the
// names too long for the services' 64-byte fields.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "host_fixture.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/yfw_platform.h"
#include "yfwhost/host.h"

using namespace yfwhost;
using hosttest::HostTest;
using hosttest::journal_count;
using hosttest::journal_has;
using hosttest::journal_lines;
using hosttest::log_texts;
using hosttest::syslog_has;

namespace {

// In decimal this status is 1083835904, the rstatus value that the expected log text in
// TypeByNameReportsAFailedLookup spells out.
constexpr uint32_t kVirtualUnknown = 0x409a0600u;

// Gives lower-case digits after 0x with no padding, so 255 becomes 0xff. The tests need it for
// pointers that differ from run to run and so cannot stand in the expected text as literals.
std::string hex(uint64_t v) {
    char buf[32];
    snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(v));
    return buf;
}

// Swaps the two global connection numbers for fixed ones, so that the journal lines can be matched
// exactly, and puts the old ones back afterwards. A test that changes these globals outside this
// fixture would leak its value into later tests.
class UtilTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        saved_im_ = yfw_ocifmgr_im_conn;
        saved_sysdb_ = yfw_intf_mgbl_connid;
        // Appears in the journal as conn=0x1c0001 on the interface-manager calls. The number below
        // appears as conn=0x5d5d0001 on the sub-interface search.
        yfw_ocifmgr_im_conn = 0x1c0001u;
        yfw_intf_mgbl_connid = 0x5d5d0001u;
    }
    void TearDown() override {
        yfw_ocifmgr_im_conn = saved_im_;
        yfw_intf_mgbl_connid = saved_sysdb_;
        HostTest::TearDown();
    }
    // The defaults describe an interface with a successful response, no flags and the physical
    // parse kind 2. The ifindex is derived from the handle, so handle 60 answers ifindex 1060.
    // Adding a name a second time must replace its earlier values, as the virtual cases depend on
    // that.
    static void add(const std::string &name, uint32_t handle, uint16_t imtype, uint64_t flags = 0,
                    uint32_t parse_kind = 2, uint32_t status = 0) {
        Interface itf;
        itf.name = name;
        itf.handle = handle;
        itf.imtype = imtype;
        itf.flags = flags;
        itf.parse_kind = parse_kind;
        itf.status = status;
        itf.ifindex = handle + 1000;
        device_add_interface(itf);
    }

private:
    uint64_t saved_im_ = 0;
    uint64_t saved_sysdb_ = 0;
};

// ---------------------------------------------------------------- name conversions

struct NameForm {
    const char *name;
    const char *service;
};

// Only the slash has a counterpart, so dots and dashes must come through both ways unchanged. The
// way back works here because no name holds an underscore of its own, which would return as a
// slash.
const NameForm kNameForms[] = {
    {"Eth0/1/2", "Eth0_1_2"},
    {"Bundle-Ether5.100", "Bundle-Ether5.100"},
    {"Loopback5", "Loopback5"},
    {"Eth0/0/1.10", "Eth0_0_1.10"},
    {"", ""},
};

TEST(UtilNames, ConvertsEverySlashToUnderscoreAndBack) {
    for (const NameForm &f : kNameForms) {
        char out[65];
        // Filling the buffer with x first makes a missing terminator or an unwritten byte visible.
        memset(out, 'x', sizeof out);
        convert_ifname_ifentry(out, f.name);
        EXPECT_STREQ(f.service, out) << f.name;
        char back[65];
        memset(back, 'x', sizeof back);
        convert_ifname_output(back, out);
        EXPECT_STREQ(f.name, back) << f.name;
    }
}

TEST(UtilNames, ConversionsFillAtMostTheFieldAndTheTerminatorByte) {
    char out[80];
    memset(out, 'x', sizeof out);
    const std::string max(63, 'a');
    // Sixty letters and three more characters make 63, the longest name accepted.
    convert_ifname_ifentry(out, (max.substr(0, 60) + "/1/").c_str());
    EXPECT_EQ(max.substr(0, 60) + "_1_", std::string(out));
    // The text ends with a terminator at index 63, so a zero at index 64, where an x stood before,
    // shows that the bytes after the text are cleared as well.
    EXPECT_EQ('\0', out[64]);
    EXPECT_EQ('x', out[65]);  // nothing beyond the 65-byte buffer

    // A name that does not fit the field comes out empty, never cut or overrun.
    memset(out, 'x', sizeof out);
    // With its terminator a 64-character name would fill the 65 bytes exactly, yet it is refused:
    // the limit is 63 characters, not the size of the buffer.
    convert_ifname_ifentry(out, std::string(64, 'b').c_str());
    EXPECT_STREQ("", out);
    EXPECT_EQ('x', out[65]);
    memset(out, 'x', sizeof out);
    convert_ifname_output(out, std::string(200, '_').c_str());
    EXPECT_STREQ("", out);
    EXPECT_EQ('x', out[65]);
}

// A missing name leaves the buffer as it was, unlike an over-long name, which empties it. A caller
// that passes null must therefore not read the buffer unless it was set before.
TEST(UtilNames, ConversionsIgnoreAMissingBufferOrName) {
    char out[65];
    memset(out, 'x', sizeof out);
    convert_ifname_ifentry(out, nullptr);
    convert_ifname_output(out, nullptr);
    EXPECT_EQ('x', out[0]);
    convert_ifname_ifentry(nullptr, "Eth0/1/2");
    convert_ifname_output(nullptr, "Eth0_1_2");
}

// ---------------------------------------------------------------- name tests

TEST(UtilNames, SubinterfaceAndBundleTestsAreCaseSensitiveSubstringTests) {
    struct Row {
        const char *name;
        int sub;
        int bundle;
    };
    // XBundle shows that the word may stand anywhere in the name, and the lone dot that nothing
    // needs to stand around it. The lower-case bundle-ether5 fails only because of its case.
    const Row rows[] = {
        {"Bundle-Ether5.100", 1, 1}, {"Bundle-Ether5", 0, 1}, {"bundle-ether5", 0, 0}, {"Eth0/1/3.10", 1, 0},
        {"Eth0/1/3", 0, 0},          {"XBundle", 0, 1},       {".", 1, 0},              {"", 0, 0},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(r.sub, yfw_is_subinterface(r.name)) << r.name;
        EXPECT_EQ(r.bundle, yfw_is_bundleinterface(r.name)) << r.name;
    }
    EXPECT_EQ(0, yfw_is_subinterface(nullptr));
    EXPECT_EQ(0, yfw_is_bundleinterface(nullptr));
}

// ---------------------------------------------------------------- existence

TEST_F(UtilTest, ExistsWhenCallAndResponseSucceed) {
    EXPECT_EQ(1, yfw_ocifmgr_interface_exists("Eth0/1/2"));
    EXPECT_TRUE(journal_has("imc_interface_find conn=0x1c0001 count=1 name=Eth0_1_2"));
    EXPECT_EQ(1, yfw_ocifmgr_interface_exists("Bundle-Ether1"));
    EXPECT_EQ(0, yfw_ocifmgr_interface_exists("Eth9/9/9"));       // response: not found
    EXPECT_EQ(0, yfw_ocifmgr_interface_exists("Bundle-Ether5"));  // response: virtual, not yet known
    // A final argument of 1 makes one call fail and then the fault is spent. Without it, as in
    // later tests, the fault stays until it is cleared.
    fail("imc_interface_find", 0x77, 1);
    EXPECT_EQ(0, yfw_ocifmgr_interface_exists("Eth0/1/2"));
    // The suffix leaves the call itself successful and changes only the status inside the
    // response, so both have to be checked by the code under test.
    fail("imc_interface_find.response", 5, 1);
    EXPECT_EQ(0, yfw_ocifmgr_interface_exists("Eth0/1/2"));
    // Both faults are used up by now, so the same name is found again and no earlier failure has
    // been remembered.
    EXPECT_EQ(1, yfw_ocifmgr_interface_exists("Eth0/1/2"));
}

// ---------------------------------------------------------------- virtual test

struct VirtualCase {
    const char *what;
    uint64_t flags;
    uint32_t parse_kind;
    uint32_t status;
    int virt;
    // False means that the caller's variable must keep its preset; true means that it must become
    // 1.
    bool known_set;
};

// The owned flag is 0x1000000 and the pair is 0x40 and 0x800000, so 0x1800040 carries all three. A
// non-physical interface counts as virtual unless the owned flag is set without the whole pair.
// Kind 2 overrides the flags, and the virtual-unknown status overrides kind 2, as the first row
// shows. Other response statuses change nothing.
const VirtualCase kVirtualCases[] = {
    {"answered virtual-unknown", 0, 2, kVirtualUnknown, 1, false},
    {"physical kind", 0, 2, 0, 0, true},
    {"non-physical kind", 0, 0, 0, 1, true},
    {"owned flag alone", 0x1000000, 0, 0, 0, true},
    {"owned flag with one of the pair", 0x1000040, 0, 0, 0, true},
    {"owned flag with the other of the pair", 0x1800000, 0, 0, 0, true},
    {"owned flag with both of the pair", 0x1800040, 0, 0, 1, true},
    {"both of the pair without the owned flag", 0x800040, 0, 0, 1, true},
    {"owned flag with both, physical kind", 0x1800040, 2, 0, 0, true},
    {"other response status", 0, 0, 0x1234, 1, true},
    {"other response status, physical kind", 0, 2, 0x1234, 0, true},
};

TEST_F(UtilTest, VirtualTestFollowsResponseFlagsAndParseKind) {
    for (const VirtualCase &c : kVirtualCases) {
        add("Test0/0/9", 40, 15, c.flags, c.parse_kind, c.status);
        // Two presets are needed: with 0 alone, a function that wrongly wrote 0 could not be told
        // from one that left the variable alone.
        for (uint32_t preset : {0u, 7u}) {
            uint32_t known = preset;
            EXPECT_EQ(c.virt, yfw_ocifmgr_util_is_virtual("Test0/0/9", &known)) << c.what;
            EXPECT_EQ(c.known_set ? 1u : preset, known) << c.what;
        }
    }
}

TEST_F(UtilTest, VirtualTestOnTheDefaultDevice) {
    struct Row {
        const char *name;
        int virt;
        uint32_t known;
    };
    // Bundle-Ether5 and Loopback5 get the virtual-unknown answer, so known stays 0. The missing
    // Eth9/9/9 is a plain not-found, which counts as known and not virtual.
    const Row rows[] = {{"Eth0/1/2", 0, 1},      {"Bundle-Ether1", 1, 1}, {"Bundle-Ether5", 1, 0},
                        {"Loopback5", 1, 0},     {"Eth9/9/9", 0, 1}};
    for (const Row &r : rows) {
        uint32_t known = 0;
        EXPECT_EQ(r.virt, yfw_ocifmgr_util_is_virtual(r.name, &known)) << r.name;
        EXPECT_EQ(r.known, known) << r.name;
    }
    EXPECT_TRUE(journal_has("imc_ifname_parse name=Bundle-Ether1"));
    // Handle 4 comes from the response to the lookup, which shows that the flags query depends on
    // the lookup having run first.
    EXPECT_TRUE(journal_has("imc_s_interface_get_flags conn=0x1c0001 handle=0x4"));
}

TEST_F(UtilTest, VirtualTestFailedQueriesAnswerNotVirtual) {
    uint32_t known = 0;
    // Bundle-Ether1 is virtual on this device, so the answer 0 comes from the failed flags query
    // alone. The name parse is then skipped, as its result could no longer matter.
    fail("imc_s_interface_get_flags", 9, 1);
    EXPECT_EQ(0, yfw_ocifmgr_util_is_virtual("Bundle-Ether1", &known));
    EXPECT_EQ(1u, known);
    EXPECT_FALSE(journal_has("imc_ifname_parse"));

    // The virtual answer counts only with a successful call.
    known = 0;
    // Both faults hit the same lookup: the call fails while its response carries the
    // virtual-unknown status. Reading the response without checking the call first would answer 1
    // and leave known at 0.
    fail("imc_interface_find", 3, 1);
    fail("imc_interface_find.response", kVirtualUnknown, 1);
    EXPECT_EQ(0, yfw_ocifmgr_util_is_virtual("Eth0/1/2", &known));
    EXPECT_EQ(1u, known);
}

// Leaves a recognisable pattern where the next call's locals will lie.
__attribute__((noinline)) void dirty_stack() {
    // Volatile keeps the compiler from dropping writes to an array that is not read, and noinline
    // gives the array a frame of its own. A 32-bit local left unset in that stack area would then
    // read 0xabababab.
    volatile unsigned char junk[4096];
    for (size_t i = 0; i < sizeof junk; ++i) junk[i] = 0xab;
}

TEST_F(UtilTest, FailedLookupNeverHandsAnUnsetHandleToTheFlagsQuery) {
    add("Junk0/0/1", 0xabababab, 15, 0, 0);  // a handle the stack pattern would name
    // No count is given, so the lookup fails in all four rounds.
    fail("imc_interface_find", 0x99);
    for (int i = 0; i < 4; ++i) {
        uint32_t known = 0;
        dirty_stack();
        EXPECT_EQ(0, yfw_ocifmgr_util_is_virtual("Eth0/1/2", &known));
    }
    std::vector<std::string> q = journal_lines("imc_s_interface_get_flags");
    // The flags query is still made after a failed lookup, once per round. The returned 0 would
    // not reveal which handle was passed, so the journal is what proves it was zero.
    ASSERT_EQ(4u, q.size());
    for (const std::string &l : q) EXPECT_NE(std::string::npos, l.find("handle=0x0")) << l;
}

// ---------------------------------------------------------------- types

TEST_F(UtilTest, TypeByHandle) {
    EXPECT_EQ(15u, yfw_ocifmgr_util_get_iftype_for_ifhandle(1));
    EXPECT_EQ(78u, yfw_ocifmgr_util_get_iftype_for_ifhandle(4));
    EXPECT_TRUE(journal_has("imc_interface_get_type conn=0x1c0001 count=1 handle=0x4"));
    EXPECT_TRUE(syslog_records().empty());
    // No interface has this handle. Zero stands for failure here, and the syslog record is what
    // tells the operator why.
    EXPECT_EQ(0u, yfw_ocifmgr_util_get_iftype_for_ifhandle(0x63));
    EXPECT_TRUE(syslog_has("IM lookup for iftype failed for interface 0x63"));
    fail("imc_interface_get_type", 2, 1);
    EXPECT_EQ(0u, yfw_ocifmgr_util_get_iftype_for_ifhandle(1));
    // One record from the unknown handle and one from the failed call; the successful queries
    // before them added none.
    EXPECT_EQ(2u, syslog_records().size());
    EXPECT_EQ("3: IM lookup for iftype failed for interface 0x1", syslog_records()[1]);
}

TEST_F(UtilTest, TypeByNameReportsAFailedLookup) {
    Session s(0);
    EXPECT_EQ(15u, yfw_ocifmgr_util_get_iftype_for_ifname(s.ctx(), "Eth0/1/2"));
    EXPECT_EQ(78u, yfw_ocifmgr_util_get_iftype_for_ifname(s.ctx(), "Bundle-Ether1"));
    EXPECT_TRUE(log_texts(0).empty());

    // Drops the type queries made by the two successful lookups, so that the last check of this
    // test covers only the failing ones.
    journal_clear();
    // The call succeeds and the response refuses, hence rc = 0 beside a nonzero rstatus in the
    // log. The next case is the reverse, with rc = 119 and rstatus 0.
    EXPECT_EQ(0u, yfw_ocifmgr_util_get_iftype_for_ifname(s.ctx(), "Bundle-Ether5"));
    fail("imc_interface_find", 119, 1);
    EXPECT_EQ(0u, yfw_ocifmgr_util_get_iftype_for_ifname(s.ctx(), "Eth0/1/2"));
    const std::string ctx = hex(reinterpret_cast<uintptr_t>(s.ctx()));
    std::vector<std::string> errs = log_texts(0);
    ASSERT_EQ(2u, errs.size());
    EXPECT_EQ("ERR: YFW: ctx=" + ctx +
                  ",Get iftype: IM_FIND failed for interface Bundle-Ether5, rc = 0, rstatus = 1083835904\n",
              errs[0]);
    // A failed call leaves the zeroed response status.
    EXPECT_EQ("ERR: YFW: ctx=" + ctx + ",Get iftype: IM_FIND failed for interface Eth0/1/2, rc = 119, rstatus = 0\n",
              errs[1]);
    // Without a usable handle the type must not be asked for, so the lookup has to be checked
    // before the second query.
    EXPECT_FALSE(journal_has("imc_interface_get_type"));
}

TEST_F(UtilTest, InterfaceTypeText) {
    Session s(0);
    add("Agg0/0/28", 28, 28);
    add("Agg0/0/29", 29, 29);
    add("Lo0/0/1", 30, 24);
    add("Odd0/0/1", 31, 99);
    struct Row {
        const char *name;
        const char *type;
    };
    // Types 28, 29 and 78 all give the lag text. Type 99 has no text and Eth9/9/9 has no type, and
    // both end in a null pointer that callers must be ready for.
    const Row rows[] = {{"Eth0/1/2", "ethernetCsmacd"}, {"Bundle-Ether1", "ieee8023adLag"},
                        {"Agg0/0/28", "ieee8023adLag"}, {"Agg0/0/29", "ieee8023adLag"},
                        {"Lo0/0/1", "softwareLoopback"}, {"Odd0/0/1", nullptr},
                        {"Eth9/9/9", nullptr}};
    for (const Row &r : rows) {
        const char *t = yfw_get_interface_type(s.ctx(), r.name);
        if (r.type == nullptr) {
            EXPECT_EQ(nullptr, t) << r.name;
        } else {
            EXPECT_STREQ(r.type, t) << r.name;
        }
    }
    EXPECT_TRUE(journal_has("convert_imtype_to_ifmibtype imtype=15 a=0 b=1"));
}

TEST_F(UtilTest, AggregateImTypesGiveTheLagTypeWhateverTheConversionSays) {
    Session s(0);
    add("Agg0/0/28", 28, 28);
    // The fault value 6 takes the place of the conversion's result for every name. The bundles
    // must still give the lag text, so their answer cannot rest on the conversion.
    fail("convert_imtype_to_ifmibtype", 6);  // the conversion would say Ethernet
    EXPECT_STREQ("ieee8023adLag", yfw_get_interface_type(s.ctx(), "Bundle-Ether1"));
    EXPECT_STREQ("ieee8023adLag", yfw_get_interface_type(s.ctx(), "Agg0/0/28"));
    EXPECT_STREQ("ethernetCsmacd", yfw_get_interface_type(s.ctx(), "Eth0/1/2"));
    // The standing conversion fault has to go first, or the null expected next could not be put
    // down to the text conversion alone.
    clear_faults();
    fail("convert_ifmibtype_to_string", 1, 1);
    EXPECT_EQ(nullptr, yfw_get_interface_type(s.ctx(), "Eth0/1/2"));
}

TEST_F(UtilTest, ValidateTypeAcceptsOnlyTheDerivedTextUnlessVirtualAndUnknown) {
    Session s(1);
    struct Row {
        const char *type;
        const char *name;
        uint32_t status;
    };
    // The comparison is exact, so EthernetCsmacd is refused for its first letter. For a virtual
    // interface that is not yet known there is nothing to compare with, and any type passes, even
    // a missing one. Being virtual is not enough: Bundle-Ether1 is known and is held to its lag
    // text.
    const Row rows[] = {
        {"ethernetCsmacd", "Eth0/1/2", 0},
        {"ieee8023adLag", "Eth0/1/2", YFW_MAP_ERR_UNSUPPORTED},
        {"EthernetCsmacd", "Eth0/1/2", YFW_MAP_ERR_UNSUPPORTED},
        {"", "Eth0/1/2", YFW_MAP_ERR_UNSUPPORTED},
        {nullptr, "Eth0/1/2", YFW_MAP_ERR_UNSUPPORTED},
        {"anything", "Bundle-Ether5", 0},  // virtual, not yet known
        {nullptr, "Loopback5", 0},
        {"ieee8023adLag", "Bundle-Ether1", 0},  // virtual but known: derived text
        {"softwareLoopback", "Bundle-Ether1", YFW_MAP_ERR_UNSUPPORTED},
        {"ethernetCsmacd", "Eth9/9/9", YFW_MAP_ERR_UNSUPPORTED},  // no derived text
    };
    for (const Row &r : rows) {
        EXPECT_EQ(r.status, yfw_validate_interface_type(s.ctx(), r.type, r.name))
            << r.name << " " << (r.type ? r.type : "(none)");
    }
    EXPECT_TRUE(log_texts(3).empty());
}

// ---------------------------------------------------------------- ifindex

TEST_F(UtilTest, IfindexBindsOnEveryCallAndAsksByServiceName) {
    EXPECT_EQ(3u, yfw_get_ifindex("Eth0/1/2"));
    EXPECT_EQ(7u, yfw_get_ifindex("Eth0/0/1"));
    EXPECT_EQ(100u, yfw_get_ifindex("Bundle-Ether1"));
    EXPECT_EQ(0u, yfw_get_ifindex("Eth9/9/9"));
    // Four queries were made so far, and each bound to the server again, the one for the missing
    // interface included.
    EXPECT_EQ(4u, journal_count("ifindex_initialize mode=1"));
    EXPECT_TRUE(journal_has("ifname_to_index name=Eth0_1_2"));

    Interface none;
    none.name = "NoIdx0/0/1";
    none.handle = 50;
    // The interface exists but has no index. The caller gets 0 just as for an unknown name, and
    // nothing is written to the syslog.
    none.has_ifindex = false;
    device_add_interface(none);
    EXPECT_EQ(0u, yfw_get_ifindex("NoIdx0/0/1"));
    EXPECT_TRUE(syslog_records().empty());
}

TEST_F(UtilTest, IfindexBindingFailureAnswersZero) {
    fail("ifindex_initialize", 1, 1);
    EXPECT_EQ(0u, yfw_get_ifindex("Eth0/1/2"));
    // The bind must succeed before the index is asked for; after a failure the query is left out.
    EXPECT_FALSE(journal_has("ifname_to_index"));
    ASSERT_EQ(1u, syslog_records().size());
    EXPECT_EQ("3: \nError in binding to ifindex server", syslog_records()[0]);
    // The fault was for one call only, and since each call binds anew, the next one recovers
    // without any reset.
    EXPECT_EQ(3u, yfw_get_ifindex("Eth0/1/2"));
}

// ---------------------------------------------------------------- sub-interface list

std::vector<std::string> drain(sysdb_list *list) {
    // The names are copied into strings because the list is freed before they are returned. The
    // caller must not use or free the list after this.
    std::vector<std::string> names;
    const char *name = nullptr;
    while (sysdb_list_next(list, &name, nullptr, 0) == 0) names.push_back(name);
    sysdb_list_free(list);
    return names;
}

TEST_F(UtilTest, SubinterfaceListAsksBelowTheServiceNameWithCountPreset) {
    sysdb_list *list = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(0u, yfw_get_subinterface_list(&list, &count, "Eth0/1/3"));
    // The count 4294967295 is 0xFFFFFFFF, written by the function before it searches. The dot that
    // closes the path keeps a name such as Eth0_1_30 from sharing the prefix.
    EXPECT_TRUE(journal_has("sysdb_find conn=0x5d5d0001 path=Eth0_1_3. pattern= count=4294967295 a=4 b=3"));
    EXPECT_EQ(2u, count);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ((std::vector<std::string>{"Eth0_1_3.10", "Eth0_1_3.20"}), drain(list));

    list = nullptr;
    // No sub-interfaces is a success with count 0, not an error, and the list is still drained and
    // freed like a filled one.
    ASSERT_EQ(0u, yfw_get_subinterface_list(&list, &count, "Bundle-Ether5"));
    EXPECT_TRUE(journal_has("path=Bundle-Ether5. pattern= count=4294967295"));
    EXPECT_EQ(0u, count);
    EXPECT_TRUE(drain(list).empty());
    EXPECT_TRUE(syslog_records().empty());
}

TEST_F(UtilTest, SubinterfaceListFailureReturnsTheDatabaseStatus) {
    sysdb_list *list = nullptr;
    uint32_t count = 0;
    fail("sysdb_find", 0x4242, 1);
    EXPECT_EQ(0x4242u, yfw_get_subinterface_list(&list, &count, "Eth0/1/3"));
    // A failed search leaves the preset in place, so count is meaningful only after a status of 0.
    // Read without that check it would claim more than four thousand million entries.
    EXPECT_EQ(0xFFFFFFFFu, count);
    ASSERT_EQ(1u, syslog_records().size());
    EXPECT_EQ("3: \n Sysdb find failed", syslog_records()[0]);
}

// ---------------------------------------------------------------- names too long for the services

TEST_F(UtilTest, NamesTooLongForTheServicesAreNotFound) {
    Session s(1);
    // The empty service name is a known interface here: an over-long name
    // silently cut to it would be found.
    add("", 77, 15, 0, 2);
    // The empty name gets a sub-interface too, so a search under a name cut to nothing would also
    // return something.
    device_set_subinterfaces("", {"x.1"});
    // 64 is the first length refused and 65 the next beyond it; the last two are far past any
    // field.
    for (size_t len : {64u, 65u, 200u, 1000u}) {
        const std::string name = "Eth" + std::string(len - 3, '1');
        uint32_t known = 0;
        // Cleared for each length, so the checks at the end of the round speak for this name
        // alone.
        journal_clear();
        EXPECT_EQ(0, yfw_ocifmgr_interface_exists(name.c_str())) << len;
        EXPECT_EQ(0, yfw_ocifmgr_util_is_virtual(name.c_str(), &known)) << len;
        // An over-long name gets the answers of a plain not-found: not virtual, and known set to
        // 1.
        EXPECT_EQ(1u, known) << len;
        EXPECT_EQ(0u, yfw_ocifmgr_util_get_iftype_for_ifname(s.ctx(), name.c_str())) << len;
        EXPECT_EQ(nullptr, yfw_get_interface_type(s.ctx(), name.c_str())) << len;
        EXPECT_EQ(YFW_MAP_ERR_UNSUPPORTED, yfw_validate_interface_type(s.ctx(), "ethernetCsmacd", name.c_str()))
            << len;
        EXPECT_EQ(0u, yfw_get_ifindex(name.c_str())) << len;
        // Starts as a pointer that is neither null nor usable, so finding null afterwards proves
        // that the function reset it even though it failed.
        sysdb_list *list = reinterpret_cast<sysdb_list *>(0x1);
        uint32_t count = 0;
        EXPECT_NE(0u, yfw_get_subinterface_list(&list, &count, name.c_str())) << len;
        EXPECT_EQ(nullptr, list) << len;
        // The length has to be tested before a service is asked; a refusal coming back from the
        // service would be too late.
        EXPECT_FALSE(journal_has("imc_interface_find")) << len;
        EXPECT_FALSE(journal_has("ifname_to_index")) << len;
        EXPECT_FALSE(journal_has("sysdb_find")) << len;
    }
}

TEST_F(UtilTest, ANameOfSixtyThreeCharactersStillFits) {
    Session s(1);
    // Five characters and 58 sevens make 63, the last length that fits.
    const std::string name = "Eth0/" + std::string(58, '7');
    ASSERT_EQ(63u, name.size());
    add(name, 60, 15, 0, 2);
    // The sub-interface name has 65 characters, and the search path has 64 once its dot is added.
    // Both are longer than a name passed in may be, so the limit must apply to the name alone.
    device_set_subinterfaces(name, {name + ".1"});
    uint32_t known = 0;
    EXPECT_EQ(1, yfw_ocifmgr_interface_exists(name.c_str()));
    EXPECT_EQ(0, yfw_ocifmgr_util_is_virtual(name.c_str(), &known));
    EXPECT_STREQ("ethernetCsmacd", yfw_get_interface_type(s.ctx(), name.c_str()));
    // Handle 60 plus the 1000 that the helper adds.
    EXPECT_EQ(1060u, yfw_get_ifindex(name.c_str()));
    sysdb_list *list = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(0u, yfw_get_subinterface_list(&list, &count, name.c_str()));
    EXPECT_EQ(1u, count);
    sysdb_list_free(list);
}

TEST_F(UtilTest, MissingNamesAreNotFound) {
    Session s(1);
    uint32_t known = 0;
    EXPECT_EQ(0, yfw_ocifmgr_interface_exists(nullptr));
    EXPECT_EQ(0, yfw_ocifmgr_util_is_virtual(nullptr, &known));
    EXPECT_EQ(0u, yfw_ocifmgr_util_get_iftype_for_ifname(s.ctx(), nullptr));
    EXPECT_EQ(nullptr, yfw_get_interface_type(s.ctx(), nullptr));
    EXPECT_EQ(YFW_MAP_ERR_UNSUPPORTED, yfw_validate_interface_type(s.ctx(), "ethernetCsmacd", nullptr));
    EXPECT_EQ(0u, yfw_get_ifindex(nullptr));
    sysdb_list *list = nullptr;
    uint32_t count = 0;
    EXPECT_NE(0u, yfw_get_subinterface_list(&list, &count, nullptr));
    // Both out pointers are required as well, and a valid name does not make up for a missing one.
    EXPECT_NE(0u, yfw_get_subinterface_list(nullptr, &count, "Eth0/1/3"));
    EXPECT_NE(0u, yfw_get_subinterface_list(&list, nullptr, "Eth0/1/3"));
    EXPECT_FALSE(journal_has("imc_interface_find"));
    EXPECT_FALSE(journal_has("sysdb_find"));
}

// ---------------------------------------------------------------- index-present scans

class IndexPresent : public HostTest {
protected:
    // Kept as a member so that the session outlives the node trees which the tests build through
    // it and then alter.
    Session s{0};
    yfw_map_node *entry(std::initializer_list<Spec> kids) { return s.build(N("interface", kids)); }
};

// The three functions form a chain: the first takes the interface entry, the second the
// subinterfaces node and the third a single subinterface. Each is called with its own level here,
// so a failure shows which one is at fault.
TEST_F(IndexPresent, FindsAnIndexWithAValueAtEveryLevel) {
    yfw_map_node *e = entry({N("name", "Eth0/1/3"), N("config", {N("mtu", "1500")}),
                             N("subinterfaces", {N("subinterface", {N("index", "10")})})});
    EXPECT_EQ(1, yfw_is_index_present(e));
    yfw_map_node *subs = Session::child(e, "subinterfaces");
    EXPECT_EQ(1, yfw_is_index_present_internal(subs));
    EXPECT_EQ(1, yfw_is_index_present_internal2(Session::child(subs, "subinterface")));
}

TEST_F(IndexPresent, OnlyTheFirstSubinterfacesAndSubinterfaceAreLookedAt) {
    struct Row {
        const char *what;
        Spec tree;
        int present;
    };
    // On the two upper levels the first child with the right tag settles the answer. Inside the
    // subinterface the scan goes on past an index without a value, so the later index with 5 is
    // still found. An index at any other level does not count.
    const Row rows[] = {
        {"index without value", N("interface", {N("subinterfaces", {N("subinterface", {N("index")})})}), 0},
        {"later index with value",
         N("interface", {N("subinterfaces", {N("subinterface", {N("index"), N("config"), N("index", "5")})})}), 1},
        {"second subinterfaces never looked at",
         N("interface", {N("subinterfaces", {N("subinterface", {N("config")})}),
                         N("subinterfaces", {N("subinterface", {N("index", "1")})})}),
         0},
        {"second subinterface never looked at",
         N("interface",
           {N("subinterfaces", {N("subinterface", {N("config")}), N("subinterface", {N("index", "1")})})}),
         0},
        {"subinterfaces without children", N("interface", {N("name", "x"), N("subinterfaces")}), 0},
        {"no subinterfaces", N("interface", {N("name", "x"), N("config", {N("index", "1")})}), 0},
        {"childless entry", N("interface"), 0},
        {"index directly below subinterfaces", N("interface", {N("subinterfaces", {N("index", "1")})}), 0},
    };
    for (const Row &r : rows) EXPECT_EQ(r.present, yfw_is_index_present(s.build(r.tree))) << r.what;
}

TEST_F(IndexPresent, MissingTagsAndChildArraysEndTheScan) {
    yfw_map_node *e = entry({N("name", "x"), N("subinterfaces", {N("subinterface", {N("index", "1")})})});
    ASSERT_EQ(1, yfw_is_index_present(e));

    // A child without tag ends the scan before "subinterfaces" is reached.
    e->children[0].flags &= static_cast<uint8_t>(~YFW_MAP_NF_TAG);
    EXPECT_EQ(0, yfw_is_index_present(e));
    // Now the flag is set but the pointer is null. Either one missing is enough to stop the scan.
    e->children[0].flags |= YFW_MAP_NF_TAG;
    e->children[0].tag = nullptr;
    EXPECT_EQ(0, yfw_is_index_present(e));
    // The literal takes the place of the pointer overwritten above; the scan needs only a tag that
    // is present and does not match.
    e->children[0].tag = const_cast<char *>("name");

    // Children-present flag clear, count 0, or no array: no children.
    yfw_map_node saved = *e;
    e->flags &= static_cast<uint8_t>(~YFW_MAP_NF_CHILDREN);
    EXPECT_EQ(0, yfw_is_index_present(e));
    *e = saved;
    e->child_count = 0;
    EXPECT_EQ(0, yfw_is_index_present(e));
    *e = saved;
    // Flag and count still announce two children here, so the array pointer must be tested for
    // itself before it is followed.
    e->children = nullptr;
    EXPECT_EQ(0, yfw_is_index_present(e));
    *e = saved;
    // Shows that the node is whole again, so each 0 above came from the one change made just
    // before it.
    EXPECT_EQ(1, yfw_is_index_present(e));

    // The value flag decides, not the pointer alone.
    yfw_map_node *sub = Session::child(Session::child(e, "subinterfaces"), "subinterface");
    sub->children[0].flags &= static_cast<uint8_t>(~YFW_MAP_NF_VALUE);
    EXPECT_EQ(0, yfw_is_index_present(e));

    EXPECT_EQ(0, yfw_is_index_present(nullptr));
    EXPECT_EQ(0, yfw_is_index_present_internal(nullptr));
    EXPECT_EQ(0, yfw_is_index_present_internal2(nullptr));
}

// ---------------------------------------------------------------- copy_string

TEST(UtilNames, CopyStringMakesAnOwnedCopy) {
    const char text[] = "Bundle-Ether5.100";
    char *copy = nullptr;
    copy_string(&copy, text);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(text, copy);
    EXPECT_STREQ(text, copy);
    // The copy belongs to the caller and is released with free.
    free(copy);
    // An empty text still gets an allocation of its own, which keeps it distinct from a missing
    // one.
    copy_string(&copy, "");
    ASSERT_NE(nullptr, copy);
    EXPECT_STREQ("", copy);
    free(copy);
    // The old pointer is overwritten without being read or freed, so a caller must free an earlier
    // copy first. The odd value also proves that null is really written.
    copy = reinterpret_cast<char *>(0x1);
    copy_string(&copy, nullptr);
    EXPECT_EQ(nullptr, copy);
    copy_string(nullptr, text);
}

}  // namespace

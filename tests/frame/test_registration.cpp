// Registration: the eight records the framework asks for, the fields left
// alone, and the capability callback.
#include <gtest/gtest.h>

#include <string.h>

#include <ostream>
#include <string>

#include "ocifmgr/namespaces.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/openconfig_interfaces_edit.h"
#include "ocifmgr/openconfig_lacp_edit.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_cfg_read.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"
#include "ocifmgr/zarvo_kel_qv_ifmgr_cfg_oclacp_read.h"
#include "ocifmgr/zarvo_kel_qv_ifmgr_cfg_read.h"
#include "ocifmgr/zarvo_kel_qv_infra_statsd_oper_read.h"
#include "ocifmgr/zarvo_kel_qv_pfi_im_cmd_oper_read.h"
#include "yfwhost/host.h"

namespace {

using RegFn = void (*)(yfw_map_reg_info *);

// One expected record for each entry point. The same table drives the parameterised tests and the
// loops over the whole set, so a new entry point needs only a new row here.
struct RegCase {
    const char *name;
    RegFn fn;
    const char *tree_name;
    const char *native_ns;
    const char *native_top;
    const char *published_ns;
    const char *published_top;
    // Within a tree the edit walker is the same for all rows, since it starts from the published
    // top; the read walker follows the native side.
    yfw_map_walker_fn edit_root;
    yfw_map_walker_fn read_root;
    // Expected to be 1 or 0. Both values are written by the entry point, so neither can be
    // confused with the fill pattern.
    uint32_t interface_config_word;
    bool sets_capability;
};
void PrintTo(const RegCase &c, std::ostream *os) { *os << c.name; }

// Rows may share parts without being duplicates. "conf" and "lacpbundles_conf" have the same
// native namespace and top but different read walkers, while "bundle_oper" and "lacpbundles_oper"
// share a read walker and differ in the published tree.
const RegCase kCases[] = {
    {"conf", yfw_map_reg_ocifmgr_conf, "OC IFMGR tree", "http://zarvo.invalid/ns/yang/Zarvo-KEL-QV-ifmgr-cfg",
     "interface-configurations", "http://openconfig.net/yang/interfaces", "interfaces",
     ymap_oq_ocif_openconfiginterfaces_lvla_interfaces, ymap_qo_ocif_zarvokelqvifmgrcfg_lvla_interfaceconfigurations,
     1, false},
    {"oper", yfw_map_reg_ocifmgr_oper, "OC IFMGR tree", "http://zarvo.invalid/ns/yang/Zarvo-KEL-QV-pfi-im-cmd-oper",
     "interfaces", "http://openconfig.net/yang/interfaces", "interfaces",
     ymap_oq_ocif_openconfiginterfaces_lvla_interfaces, ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces, 0,
     false},
    {"infrastats_oper", yfw_map_reg_ocifmgr_infrastats_oper, "OC IFMGR tree",
     "http://zarvo.invalid/ns/yang/Zarvo-KEL-QV-infra-statsd-oper", "infra-statistics",
     "http://openconfig.net/yang/interfaces", "interfaces", ymap_oq_ocif_openconfiginterfaces_lvla_interfaces,
     ymap_qo_ocif_zarvokelqvinfrastatsdoper_lvla_infrastatistics, 0, false},
    {"bundle_oper", yfw_map_reg_ocifmgr_bundle_oper, "OC IFMGR tree",
     "http://zarvo.invalid/ns/yang/Zarvo-KEL-QV-bundlemgr-oper", "lacp-bundles",
     "http://openconfig.net/yang/interfaces", "interfaces", ymap_oq_ocif_openconfiginterfaces_lvla_interfaces,
     ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_lacpbundles, 0, false},
    {"bundleinformation_oper", yfw_map_reg_ocifmgr_bundleinformation_oper, "OC IFMGR tree",
     "http://zarvo.invalid/ns/yang/Zarvo-KEL-QV-bundlemgr-oper", "bundle-information",
     "http://openconfig.net/yang/interfaces", "interfaces", ymap_oq_ocif_openconfiginterfaces_lvla_interfaces,
     ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation, 0, false},
    {"lacpbundles_conf", yfw_map_reg_ocifmgr_lacpbundles_conf, "OC LACP tree",
     "http://zarvo.invalid/ns/yang/Zarvo-KEL-QV-ifmgr-cfg", "interface-configurations",
     "http://openconfig.net/yang/lacp", "lacp", ymap_oq_ocif_openconfiglacp_lvla_lacp,
     ymap_qo_oclacp_zarvokelqvifmgrcfg_lvla_interfaceconfigurations, 1, true},
    {"lacpbundles_oper", yfw_map_reg_ocifmgr_lacpbundles_oper, "OC LACP tree",
     "http://zarvo.invalid/ns/yang/Zarvo-KEL-QV-bundlemgr-oper", "lacp-bundles", "http://openconfig.net/yang/lacp",
     "lacp", ymap_oq_ocif_openconfiglacp_lvla_lacp, ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_lacpbundles, 0, false},
    {"lacpbundles_global_conf", yfw_map_reg_ocifmgr_lacpbundles_global_conf, "OC LACP tree",
     "http://zarvo.invalid/ns/yang/Zarvo-KEL-QV-bundlemgr-cfg", "lacp", "http://openconfig.net/yang/lacp", "lacp",
     ymap_oq_ocif_openconfiglacp_lvla_lacp, ymap_qo_ocif_zarvokelqvbundlemgrcfg_lvla_lacp, 0, false},
};

// The value is not zero, so a field the entry point cleared can be told from a field it never
// touched.
constexpr unsigned char kPattern = 0xA5;

// A record as the framework might hand it over: every byte set to a pattern.
yfw_map_reg_info patterned_record() {
    yfw_map_reg_info reg;
    memset(&reg, kPattern, sizeof reg);
    return reg;
}

// Works on bytes so that one helper serves fields of different types, pointers included, without
// reading them as values.
bool all_pattern(const void *p, size_t n) {
    const unsigned char *b = static_cast<const unsigned char *>(p);
    for (size_t i = 0; i < n; ++i)
        if (b[i] != kPattern) return false;
    return true;
}

class Registration : public ::testing::TestWithParam<RegCase> {
protected:
    void SetUp() override { yfwhost::reset_all(); }
};

TEST_P(Registration, FillsExactlyTheFieldsOfItsRow) {
    const RegCase &c = GetParam();
    yfw_map_reg_info reg = patterned_record();

    c.fn(&reg);

    // Strings are compared by content, the walkers below by address.
    EXPECT_STREQ(reg.tree_name, c.tree_name);
    EXPECT_STREQ(reg.native_ns, c.native_ns);
    EXPECT_STREQ(reg.published_ns, c.published_ns);
    EXPECT_STREQ(reg.native_top, c.native_top);
    EXPECT_STREQ(reg.published_top, c.published_top);
    EXPECT_EQ(reg.edit_root, c.edit_root);
    EXPECT_EQ(reg.read_root, c.read_root);
    // The record started out full of the pattern, so a zero here proves that the entry point wrote
    // the field.
    EXPECT_EQ(reg.reserved_word, 0u);
    EXPECT_EQ(reg.interface_config_word, c.interface_config_word);

    EXPECT_TRUE(all_pattern(&reg.fw_field_a, sizeof reg.fw_field_a));
    EXPECT_TRUE(all_pattern(&reg.fw_field_b, sizeof reg.fw_field_b));
    EXPECT_TRUE(all_pattern(&reg.fw_field_c, sizeof reg.fw_field_c));
    if (c.sets_capability) {
        EXPECT_EQ(reg.capability_cb, yfw_map_lacp_disable_cabability_cb);
    } else {
        // For the other rows the callback must be left as it came, not set to null: the
        // framework's own value has to survive the call.
        EXPECT_TRUE(all_pattern(&reg.capability_cb, sizeof reg.capability_cb));
    }
}

TEST_P(Registration, NativeNamespaceIsTheModuleNameBelowNsYang) {
    const RegCase &c = GetParam();
    yfw_map_reg_info reg = patterned_record();
    c.fn(&reg);
    const std::string ns = reg.native_ns;
    const size_t at = ns.find("/ns/yang/");
    ASSERT_NE(at, std::string::npos);
    // The marker "/ns/yang/" is 9 characters long. It is found at position 20 in these namespaces,
    // so the first 29 characters must equal the base and the module name starts right after them.
    EXPECT_EQ(ns.substr(0, at + 9), std::string(OCIF_NS_NATIVE_BASE));
    EXPECT_EQ(ns.substr(at + 9).rfind("Zarvo-KEL-QV-", 0), 0u);
    // The longest namespace in the table, that of the statistics module, has 29 + 30 = 59
    // characters.
    EXPECT_LE(ns.size(), 80u);
}

TEST_P(Registration, CallingAgainWritesTheSameRecord) {
    const RegCase &c = GetParam();
    yfw_map_reg_info first = patterned_record();
    c.fn(&first);
    // The second call starts from a filled record and not from the pattern, so it also shows that
    // the entry point does not depend on what the record held before.
    yfw_map_reg_info second = first;
    c.fn(&second);
    // Compares raw bytes, so the strings count as pointers here: equal text at a new address would
    // fail. Entry points must hand out the same string storage at each call.
    EXPECT_EQ(memcmp(&first, &second, sizeof first), 0);
}

// A missing record is left alone: the entry point returns at once, asks the
// platform nothing, and the next call with a record fills it as ever.
TEST_P(Registration, MissingRecordIsIgnored) {
    const RegCase &c = GetParam();
    yfwhost::reset_all();
    // Emptied right before the call so that an entry in the journal can only come from the call
    // with the null record.
    yfwhost::journal_clear();
    c.fn(nullptr);
    EXPECT_TRUE(yfwhost::journal().empty());
    yfw_map_reg_info reg = patterned_record();
    c.fn(&reg);
    EXPECT_STREQ(reg.tree_name, c.tree_name);
    EXPECT_EQ(reg.read_root, c.read_root);
}

INSTANTIATE_TEST_SUITE_P(EntryPoints, Registration, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RegCase> &i) { return std::string(i.param.name); });

TEST(RegistrationSet, InterfaceConfigurationWordOnlyWhereTheNativeTopIsInterfaceConfigurations) {
    for (const RegCase &c : kCases) {
        yfw_map_reg_info reg = patterned_record();
        c.fn(&reg);
        // The comparison of two truth values checks both directions: the word is 1 where the
        // native top matches, and is not 1 where it does not.
        EXPECT_EQ(reg.interface_config_word == 1, strcmp(reg.native_top, "interface-configurations") == 0) << c.name;
    }
}

TEST(RegistrationSet, OnlyTheLacpConfigurationRecordInstallsTheCallback) {
    int installed = 0;
    for (const RegCase &c : kCases) {
        yfw_map_reg_info reg;
        // Zeros are used here in place of the pattern, because the test counts callbacks that are
        // not null and a patterned field would be counted although nobody installed it.
        memset(&reg, 0, sizeof reg);
        c.fn(&reg);
        if (reg.capability_cb != nullptr) ++installed;
    }
    EXPECT_EQ(installed, 1);
}

// An expected value of 1 means the namespace is offered and 0 that it is refused; ns may be null.
struct CapCase {
    const char *name;
    uint32_t router_type;
    const char *ns;
    int expected;
};
void PrintTo(const CapCase &c, std::ostream *os) { *os << c.name; }

class Capability : public ::testing::TestWithParam<CapCase> {
protected:
    void SetUp() override { yfwhost::reset_all(); }
};

TEST_P(Capability, RefusesLacpOnlyOnRouterTypeSeven) {
    const CapCase &c = GetParam();
    yfwhost::set_router_type(c.router_type);
    EXPECT_EQ(yfw_map_lacp_disable_cabability_cb(c.ns), c.expected);
}

// Router type 7 with exactly the LACP namespace is the only refusal. A longer namespace that
// merely begins with it is still offered, as is a null one, and the neighbours 6 and 8 guard
// against a range test in place of equality.
INSTANTIATE_TEST_SUITE_P(
    Cases, Capability,
    ::testing::Values(CapCase{"LacpOnSeven", 7, OCIF_NS_OC_LACP, 0},
                      CapCase{"InterfacesOnSeven", 7, OCIF_NS_OC_INTERFACES, 1},
                      CapCase{"LacpPrefixOnSeven", 7, "http://openconfig.net/yang/lacp/extra", 1},
                      CapCase{"NoNamespaceOnSeven", 7, nullptr, 1}, CapCase{"LacpOnZero", 0, OCIF_NS_OC_LACP, 1},
                      CapCase{"LacpOnSix", 6, OCIF_NS_OC_LACP, 1}, CapCase{"LacpOnEight", 8, OCIF_NS_OC_LACP, 1},
                      CapCase{"InterfacesOnZero", 0, OCIF_NS_OC_INTERFACES, 1}),
    [](const ::testing::TestParamInfo<CapCase> &i) { return std::string(i.param.name); });

TEST(CapabilityCalls, OtherRouterTypesDoNotLookAtTheNamespace) {
    // A plain TEST has no fixture to reset the host, so it is done by hand.
    yfwhost::reset_all();
    yfwhost::set_router_type(3);
    // Cleared after the router type is set, so that the counts below cover the callback alone.
    yfwhost::journal_clear();
    EXPECT_EQ(yfw_map_lacp_disable_cabability_cb(OCIF_NS_OC_LACP), 1);
    EXPECT_EQ(yfwhost::journal_grep("platform_get_router_type").size(), 1u);
    // The router type is asked for once and settles the answer: with type 3 the namespace
    // comparison is never reached, even though the LACP namespace was passed.
    EXPECT_TRUE(yfwhost::journal_grep("yfw_map_do_these_match").empty());
}

}  // namespace

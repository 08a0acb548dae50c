// ocifmap read --root: every top member to one exported read root, the top
// members of the unregistered subtrees accepted, names that are no exported
// read-direction walker refused as a bad command line.  Each case runs the
// built command over the built library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ocifmap_run.h"

namespace {

using ocifmaptest::lines_of;
using ocifmaptest::run_ocifmap;
using ocifmaptest::Result;
using ocifmaptest::TempDir;

constexpr int kBadCommandLine = 2;

const std::string kBm = "ymap_qo_ocif_zarvokelqvbundlemgroper_";
const std::string kBundlesRoot = kBm + "lvla_bundles";
const std::string kLacpDataRoot = kBm + "lvla_lacpdata";


std::vector<std::string> with_prefix(const std::vector<std::string> &lines, const std::string &prefix) {
    std::vector<std::string> out;
    for (const std::string &l : lines)
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

std::string min_links_add(const std::string &value) {
    return "add_path path=/interfaces/interface/aggregation/state/min-links ns=openconfig-if-aggregate value=" +
           value + " node=- list=0 flags=0x1 tree=root";
}

const char *kTwoTops = R"({
  "Zarvo-KEL-QV-bundlemgr-oper:bundles": {
    "bundles": { "bundle": [ { "data": { "minimum-active-links": 3 }, "bundle-interface": "Bundle-Ether4" } ] }
  },
  "Zarvo-KEL-QV-bundlemgr-oper:lacp-data": { "global": { "system-id": { "system-priority": 1 } } }
})";

// A name the library does not export: one line on stderr, nothing on stdout.
TEST(OcifmapRoot, ANameTheLibraryDoesNotExportIsABadCommandLine) {
    const std::string name = kBm + "lvla_nosuchsubtree";
    const Result r = run_ocifmap({"read", "--root", name, "examples/read-bundles.json"});
    EXPECT_EQ(kBadCommandLine, r.rc);
    EXPECT_TRUE(r.out.empty()) << r.out;
    const std::vector<std::string> err = lines_of(r.err);
    ASSERT_EQ(1u, err.size()) << r.err;
    EXPECT_EQ(0u, err[0].find("ocifmap: --root: ")) << err[0];
    EXPECT_NE(std::string::npos, err[0].find(" does not export " + name)) << err[0];
}

// Only a read-direction walker takes what a root takes: handlers (a container handler takes four
// arguments), hooks, defaults, other functions of the library and the edit direction are refused
// before the library is asked; --root is an option of read only.
TEST(OcifmapRoot, WhatIsNoReadWalkerOrNoReadIsRefused) {
    struct Case {
        const char *what;
        std::vector<std::string> args;
        const char *message;
    } cases[] = {
        {"start hook", {"read", "--root", "yfw_ifmgr_init", "examples/read-bundles.json"}, "read-direction walker"},
        {"container handler", {"read", "--root", kBm + "cont_lvla_bundles", "examples/read-bundles.json"},
         "read-direction walker"},
        {"leaf handler",
         {"read", "--root", kBm + "leaf_lvla_bundles_data_minimumactivelinks", "examples/read-bundles.json"},
         "read-direction walker"},
        {"augments hook", {"read", "--root", kBundlesRoot + "_parse_augments", "examples/read-bundles.json"},
         "read-direction walker"},
        {"default", {"read", "--root", kBm + "duck_map_leaf", "examples/read-bundles.json"}, "read-direction walker"},
        {"edit root", {"read", "--root", "ymap_oq_ocif_openconfiglacp_lvla_lacp", "examples/read-bundles.json"},
         "read-direction walker"},
        {"edit verb", {"edit", "--root", kBundlesRoot, "examples/edit-lacp.json"}, "--root is an option of read"},
        {"filter verb", {"filter", "--root", kBundlesRoot, "examples/filter-get.json"}, "--root is an option of read"},
        {"no name", {"read", "examples/read-bundles.json", "--root"}, "--root needs a value"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = run_ocifmap(c.args);
        EXPECT_EQ(kBadCommandLine, r.rc);
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_NE(std::string::npos, r.err.find(c.message)) << r.err;
    }
}

// Without --root the top members of the unregistered subtrees are no read's: no record names them.
TEST(OcifmapRoot, WithoutRootAnUnregisteredTopMemberIsRefused) {
    const Result r = run_ocifmap({"read", "examples/read-bundles.json"});
    EXPECT_EQ(kBadCommandLine, r.rc);
    EXPECT_NE(std::string::npos, r.err.find("unexpected top member \"Zarvo-KEL-QV-bundlemgr-oper:bundles\"")) << r.err;
}

// A registered root by its name serves its own tree as the records do: the same answer, the same calls.
TEST(OcifmapRoot, ARegisteredRootByItsNameAnswersAsThroughTheRecords) {
    const std::string file = "examples/read-bundle-information-lacp.json";
    const std::string root = kBm + "lvla_bundleinformation";
    for (const char *extra : {"--validate", "--journal", "--log"}) {
        SCOPED_TRACE(extra);
        const Result plain = run_ocifmap({"read", extra, file});
        const Result named = run_ocifmap({"read", extra, "--root", root, file});
        EXPECT_EQ(plain.rc, named.rc);
        EXPECT_EQ(plain.out, named.out);
        // The context address of the trace records differs from run to run.
        EXPECT_EQ(lines_of(plain.err).size(), lines_of(named.err).size());
    }
}

// A named root consults no record: no capability callback is asked, so on the router type whose
// callback refuses openconfig-lacp the LACP read root named by --root still runs.
TEST(OcifmapRoot, NoRecordIsConsultedAndNoCapabilityAsked) {
    const std::string file = "examples/read-interface-config.json";
    const Result plain = run_ocifmap({"read", "--journal", "--router-type", "7", file});
    EXPECT_EQ(1u, with_prefix(lines_of(plain.out), "platform_get_router_type").size()) << plain.out;
    const Result named = run_ocifmap({"read", "--journal", "--router-type", "7", "--root",
                                  "ymap_qo_oclacp_zarvokelqvifmgrcfg_lvla_interfaceconfigurations", file});
    EXPECT_EQ(0, named.rc) << named.err;
    EXPECT_TRUE(with_prefix(lines_of(named.out), "platform_get_router_type").empty()) << named.out;
    size_t lacp = 0;
    for (const std::string &l : with_prefix(lines_of(named.out), "add_path"))
        if (l.find(" ns=openconfig-lacp ") != std::string::npos) ++lacp;
    EXPECT_LT(0u, lacp);
}

// The bundles root adds one min-links per minimum-active-links leaf with a value (the example's third
// bundle has none), and nothing else.
TEST(OcifmapRoot, TheBundlesRootAddsOneMinLinksPerLeafWithAValue) {
    const Result r = run_ocifmap({"read", "--journal", "--root", kBundlesRoot, "examples/read-bundles.json"});
    EXPECT_EQ(0, r.rc) << r.err;
    EXPECT_EQ((std::vector<std::string>{min_links_add("2"), min_links_add("1")}),
              with_prefix(lines_of(r.out), "add_path"));
    size_t bundles = 0;
    for (const std::string &l : lines_of(r.out))
        if (l == "update_current_list_node path=/bundles/bundles/bundle") ++bundles;
    EXPECT_EQ(3u, bundles);
}

// In a get-config the root pushes itself, calls its handler and walks nothing below it.
TEST(OcifmapRoot, AGetConfigWalksNothingBelowTheRoot) {
    struct Case {
        std::string root, file, top;
    } cases[] = {
        {kBundlesRoot, "examples/read-bundles.json", "bundles"},
        {kLacpDataRoot, "examples/read-lacp-data.json", "lacp-data"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.root);
        const Result r = run_ocifmap({"read", "--journal", "--op-code", "0", "--root", c.root, c.file});
        EXPECT_EQ(0, r.rc) << r.err;
        const std::vector<std::string> lines = lines_of(r.out);
        EXPECT_TRUE(with_prefix(lines, "add_path").empty()) << r.out;
        EXPECT_EQ((std::vector<std::string>{"hierarchy_add node=" + c.top + " kind=1"}),
                  with_prefix(lines, "hierarchy_add"));
        EXPECT_TRUE(with_prefix(lines, "update_current_list_node").empty());
    }
}

// Every top member goes to the one root, whatever its tree: the bundles root adds the bundle's
// min-links and walks nothing of lacp-data (its children are no bundles' children), the lacp-data
// root nothing of bundles.
TEST(OcifmapRoot, EveryTopMemberGoesToTheNamedRoot) {
    TempDir dir;
    const std::string file = dir.write("two-tops.json", kTwoTops);
    const Result b = run_ocifmap({"read", "--journal", "--root", kBundlesRoot, file});
    EXPECT_EQ(0, b.rc) << b.err;
    EXPECT_EQ((std::vector<std::string>{min_links_add("3")}), with_prefix(lines_of(b.out), "add_path"));
    EXPECT_EQ((std::vector<std::string>{"hierarchy_add node=bundles kind=1", "hierarchy_add node=bundles kind=1",
                                        "hierarchy_add node=bundle kind=2", "hierarchy_add node=data kind=1",
                                        "hierarchy_add node=lacp-data kind=1"}),
              with_prefix(lines_of(b.out), "hierarchy_add"));
    const Result l = run_ocifmap({"read", "--journal", "--root", kLacpDataRoot, file});
    EXPECT_EQ(0, l.rc) << l.err;
    EXPECT_TRUE(with_prefix(lines_of(l.out), "add_path").empty());
    EXPECT_EQ((std::vector<std::string>{"hierarchy_add node=bundles kind=1", "hierarchy_add node=lacp-data kind=1",
                                        "hierarchy_add node=global kind=1", "hierarchy_add node=system-id kind=1"}),
              with_prefix(lines_of(l.out), "hierarchy_add"));
}

}  // namespace

// The bundle-information rows of the bundle-manager operational schema, read
// through the generator's parser: how the handler names of the protect,
// mac-allocation, bundle-briefs and system-id subtrees bind (container, list
// and leaf defaults, generated bodies, hand-written), their augments hooks,
// and the leaf-wrapper rule (every leaf names its wrapper, whose name is its
// handler's without "leaf_") with the lines its records carry.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "bundle_information_support.h"
#include "schema.h"
#include "yfwhost/host.h"

namespace {

const char *kSchema = OCIFMGR_SOURCE_DIR "/schema/zarvo-kel-qv-bundlemgr-oper.read.schema";
const std::string kBm = "ymap_qo_ocif_zarvokelqvbundlemgroper_";

struct Count {
    int container = 0, list = 0, leaf = 0, gen = 0, man = 0, hooks = 0;
    bool operator==(const Count &o) const {
        return container == o.container && list == o.list && leaf == o.leaf && gen == o.gen && man == o.man &&
               hooks == o.hooks;
    }
};

std::ostream &operator<<(std::ostream &os, const Count &c) {
    return os << "container " << c.container << ", list " << c.list << ", leaf " << c.leaf << ", generated " << c.gen
              << ", hand-written " << c.man << ", hooks " << c.hooks;
}

void count(const ocifgen::Node &n, Count &c) {
    if (!n.hook.empty()) ++c.hooks;
    switch (n.bind) {
    case ocifgen::Bind::Default:
        if (n.kind == ocifgen::Kind::Container) ++c.container;
        else if (n.kind == ocifgen::Kind::List) ++c.list;
        else if (n.is_leafy()) ++c.leaf;
        break;
    case ocifgen::Bind::Gen: ++c.gen; break;
    case ocifgen::Bind::Man: ++c.man; break;
    default: break;
    }
    for (const auto &k : n.children) count(*k, c);
}

const ocifgen::Node *child(const ocifgen::Node &n, const std::string &tag) {
    for (const auto &k : n.children)
        if (k->tag == tag) return k.get();
    return nullptr;
}

class BundleInformationSchema : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string err;
        ASSERT_TRUE(ocifgen::parse_schema_file(kSchema, m, err)) << err;
        for (const auto &t : m.tops)
            if (t->tag == "bundle-information") root = t.get();
        ASSERT_NE(nullptr, root);
    }
    static ocifgen::Model m;
    static const ocifgen::Node *root;
};
ocifgen::Model BundleInformationSchema::m;
const ocifgen::Node *BundleInformationSchema::root = nullptr;

TEST_F(BundleInformationSchema, HandlerNamesOfTheSmallSubtreesBindAsTheTableSays) {
    const struct {
        const char *subtree;
        Count want;
    } cases[] = {
        {"protect", {3, 2, 19, 0, 0, 5}},
        {"mac-allocation", {3, 1, 0, 1, 0, 4}},
        {"bundle-briefs", {4, 2, 48, 2, 0, 6}},
        {"system-id", {9, 1, 11, 0, 0, 10}},
    };
    for (const auto &c : cases) {
        const ocifgen::Node *top = child(*root, c.subtree);
        ASSERT_NE(nullptr, top) << c.subtree;
        Count got;
        count(*top, got);
        EXPECT_EQ(c.want, got) << c.subtree;
    }
}

// Every leaf below bundle-information names its wrapper, and the handler it calls is that name with "leaf_".
TEST_F(BundleInformationSchema, EveryLeafNamesItsWrapperAndItsHandlerIsTheWrappersName) {
    size_t leaves = 0;
    for (const ocifgen::Node *n : m.preorder) {
        const ocifgen::Node *top = n;
        while (top->parent) top = top->parent;
        if (top != root || !n->is_leafy()) continue;
        ++leaves;
        ASSERT_EQ(0u, n->walker.rfind(kBm, 0)) << n->line;
        EXPECT_EQ(kBm + "leaf_" + n->walker.substr(kBm.size()), n->handler) << n->line;
        EXPECT_TRUE(n->config_false) << n->line;
    }
    EXPECT_GE(leaves, 81u);  // protect 19, mac-allocation 1, bundle-briefs 50, system-id 11
}

// The records of a walk carry each leaf's row line (a row placed by a template: its line in the template body).
class BundleInformationLines : public bundleinfotest::BundleInfoTest {};

TEST_F(BundleInformationLines, EachLeafTracesStartAtItsRowsLineAndEndSevenLinesBelow) {
    ocifgen::Model mm;
    std::string err;
    ASSERT_TRUE(ocifgen::parse_schema_file(kSchema, mm, err)) << err;
    std::map<std::string, int> line_of;  // leaf wrapper -> its row's line
    for (const ocifgen::Node *n : mm.preorder)
        if (n->is_leafy() && !n->walker.empty()) line_of[n->walker] = n->line;
    ASSERT_EQ(0u, run(bundleinfotest::info({bundleinfotest::protect_data(false), bundleinfotest::mac_data(), bundleinfotest::briefs_data(false),
                                     yfwhost::N("system-id", {bundleinfotest::global_data(), bundleinfotest::iccp_data("1")})})));
    size_t starts = 0, ends = 0;
    for (const bundleinfotest::Record &r : bundleinfotest::records()) {
        auto it = line_of.find(r.fn);
        if (it == line_of.end()) continue;
        if (r.text == "Start") {
            ++starts;
            EXPECT_EQ(it->second, r.line) << r.fn;
        } else if (r.text == "End") {
            ++ends;
            EXPECT_EQ(it->second + 7, r.line) << r.fn;
        }
    }
    EXPECT_EQ(82u, starts);  // protect 19, mac-allocation 2, bundle-briefs 50, system-id 11
    EXPECT_EQ(starts, ends);
}

}  // namespace

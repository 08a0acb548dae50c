// The occurrence letters of the event history as the schema file stores
// them, read through the generator's parser: the 17 items lists of the event
// views in schema order carry the instance letters a to q with the list paths
// of the instance tables, and the k-th instance's three data containers the
// data letters numbered 3k-2, 3k-1 and 3k in the sequence a..z, aa..ay
// (member, bundle, rg).  The items rows come from the template evt-items, and
// each event-information container has its when function.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "events_support.h"
#include "schema.h"

namespace {

const std::string kBm = "ymap_qo_ocif_zarvokelqvbundlemgroper_";

// The n-th letter of the sequence a..z, aa..ay (1-based).
std::string nth_letter(int n) {
    if (n <= 26) return std::string(1, char('a' + n - 1));
    return std::string("a") + char('a' + n - 27);
}

// The occurrence letter of a walker name of the model: what stands between "lvl" and "_bundleinformation_".
std::string letter_of(const std::string &walker) {
    const size_t a = walker.find("lvl"), b = walker.find("_bundleinformation_");
    if (a == std::string::npos || b == std::string::npos || b < a + 3) return "";
    return walker.substr(a + 3, b - a - 3);
}

const ocifgen::Node *child(const ocifgen::Node &n, const std::string &tag) {
    for (const auto &c : n.children)
        if (c->tag == tag) return c.get();
    return nullptr;
}

// The items rows below the event history's four containers, in schema order.
std::vector<const ocifgen::Node *> items_rows(const ocifgen::Model &m) {
    std::vector<const ocifgen::Node *> out;
    const std::set<std::string> tops = {"events-rg", "events", "events-bdl", "events-mbr"};
    for (const ocifgen::Node *n : m.preorder) {
        if (n->tag != "items") continue;
        const ocifgen::Node *top = n;
        while (top->parent && top->parent->tag != "bundle-information") top = top->parent;
        if (top->parent && tops.count(top->tag)) out.push_back(n);
    }
    return out;
}

TEST(EventLetters, TheInstanceTableFollowsTheRule) {
    for (int k = 1; k <= 17; ++k) {
        const eventstest::Instance &in = eventstest::kInstances[k - 1];
        EXPECT_EQ(nth_letter(k), in.letter);
        for (int j = 0; j < 3; ++j) EXPECT_EQ(nth_letter(3 * k - 2 + j), in.data[j]) << in.letter << " " << j;
    }
    EXPECT_EQ("ay", nth_letter(51));
}

TEST(EventLetters, TheSchemaStoresTheInstanceAndDataLettersOfTheRule) {
    ocifgen::Model m;
    std::string err;
    ASSERT_TRUE(ocifgen::parse_schema_file(OCIFMGR_SOURCE_DIR "/schema/zarvo-kel-qv-bundlemgr-oper.read.schema", m, err))
        << err;
    const std::vector<const ocifgen::Node *> rows = items_rows(m);
    ASSERT_EQ(17u, rows.size());
    std::set<std::string> data_letters;
    for (int k = 1; k <= 17; ++k) {
        const ocifgen::Node &items = *rows[k - 1];
        const eventstest::Instance &in = eventstest::kInstances[k - 1];
        const std::string i = nth_letter(k);
        SCOPED_TRACE("instance " + i + ", line " + std::to_string(items.line) + " " + items.via);
        EXPECT_EQ(0u, items.via.find("template evt-items used at ")) << items.via;
        EXPECT_EQ(in.path, items.list_path);
        EXPECT_EQ(kBm + "lvl" + in.items_letter + "_bundleinformation_" + in.view_word + "_items", items.walker);
        EXPECT_EQ(in.list_view, items.parent->kind == ocifgen::Kind::List);
        const ocifgen::Node *event_type = child(items, "event-type");
        ASSERT_NE(nullptr, event_type);
        EXPECT_EQ(i, letter_of(event_type->walker));
        ASSERT_EQ(4u, items.children.size());
        for (int j = 0; j < 3; ++j) {
            const std::string kind = eventstest::kKinds[j];
            const ocifgen::Node *info = items.children[j].get();
            EXPECT_EQ(kind + "-evt-info", info->tag);
            EXPECT_EQ(kBm + "lvl" + i + "_bundleinformation_items_" + kind + "evtinfo", info->walker);
            EXPECT_TRUE(info->flag("when")) << info->tag;
            EXPECT_EQ(info->handler + "_handle_when", info->when_fn);
            const ocifgen::Node *data = child(*info, "data");
            ASSERT_NE(nullptr, data);
            EXPECT_EQ(i, letter_of(data->walker));
            ASSERT_EQ(4u, data->children.size());
            for (const auto &leaf : data->children) {
                EXPECT_EQ(nth_letter(3 * k - 2 + j), letter_of(leaf->walker)) << leaf->walker;
                EXPECT_EQ(leaf->walker, kBm + "lvl" + letter_of(leaf->walker) + "_bundleinformation_data_" +
                                            leaf->walker.substr(leaf->walker.rfind('_') + 1));
                EXPECT_EQ(kBm + "leaf_" + leaf->walker.substr(kBm.size()), leaf->handler);
                data_letters.insert(letter_of(leaf->walker));
            }
            for (const auto &c : info->children) {
                if (c.get() == data) continue;
                EXPECT_EQ(i, letter_of(c->walker)) << c->walker;
            }
        }
    }
    EXPECT_EQ(51u, data_letters.size());
    size_t whens = 0;
    for (const ocifgen::Node *n : m.preorder) whens += n->when_fn.find("evtinfo_handle_when") != std::string::npos;
    EXPECT_EQ(51u, whens);
}

}  // namespace

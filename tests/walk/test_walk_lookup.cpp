// The rows' lookup of their children by tag: what the generator builds for
// every row of every schema file, read by the engines' dispatch, answers
// what comparing the child's tag with the row's children in schema order
// answers, for the rows' own tags, every other schema tag, near misses, and
// tags that two rows share.  The framework's comparison is asked once per
// child, and a row the lookup cannot key is compared in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "gen_common.h"
#include "schema.h"
#include "walk/core.h"
#include "yfwhost/host.h"

namespace {

using ocif::walk::Model;
using ocif::walk::Row;
using ocif::walk::TagLookup;
using ocif::walk::TagSlot;

// One row with the children `tags`, keyed as the generator keys it (or not at all), in a model of its own.
struct OneRow {
    std::vector<std::string> tags;
    std::vector<Row> rows;  // [0] the parent, then one row per child
    std::vector<uint32_t> kids;
    std::vector<TagSlot> slots;
    std::vector<uint16_t> twins;
    Model model{};
    bool keyed = false;

    explicit OneRow(std::vector<std::string> t, bool with_lookup = true) : tags(std::move(t)) {
        rows.resize(tags.size() + 1);
        for (size_t k = 0; k < tags.size(); ++k) {
            rows[k + 1].tag = tags[k].c_str();
            kids.push_back(static_cast<uint32_t>(k + 1));
        }
        rows[0].children = kids.data();
        rows[0].child_count = static_cast<uint32_t>(kids.size());
        ocifgen::TagLookupPlan plan;
        keyed = with_lookup && ocifgen::tag_lookup(tags, plan);
        if (keyed) {
            for (const auto &s : plan.slots) slots.push_back(TagSlot{s.key, s.pos});
            twins = plan.twins;
            TagLookup &l = rows[0].lookup;
            l.slots = slots.data();
            l.twins = plan.has_twins ? twins.data() : nullptr;
            l.seed = plan.seed;
            l.bits = plan.bits;
            l.p = plan.p;
            l.q = plan.q;
        }
        model.rows = rows.data();
        model.row_count = static_cast<uint32_t>(rows.size());
    }

    const Row &row() const { return rows[0]; }
};

yfw_map_node tagged(const char *tag) {
    yfw_map_node n{};
    n.tag = const_cast<char *>(tag);
    n.flags = YFW_MAP_NF_TAG;
    return n;
}

// Every position bearing the child's tag, by the dispatch and by comparing in schema order.
std::vector<int32_t> by_lookup(const OneRow &r, const yfw_map_node &child) {
    std::vector<int32_t> at;
    for (int32_t k = ocif::walk::first_tagged(r.model, r.row(), &child); k >= 0;
         k = ocif::walk::next_tagged(r.model, r.row(), &child, k))
        at.push_back(k);
    return at;
}

std::vector<int32_t> in_order(const OneRow &r, const char *tag) {
    std::vector<int32_t> at;
    for (size_t k = 0; k < r.tags.size(); ++k)
        if (r.tags[k] == tag) at.push_back(static_cast<int32_t>(k));
    return at;
}

// The children's tags of every node of every schema file of the library.
std::vector<std::vector<std::string>> schema_rows(std::set<std::string> &all_tags) {
    std::vector<std::vector<std::string>> rows;
    for (const auto &e : std::filesystem::directory_iterator(std::string(OCIFMGR_SOURCE_DIR) + "/schema")) {
        if (e.path().extension() != ".schema") continue;
        ocifgen::Model m;
        std::string err;
        EXPECT_TRUE(ocifgen::parse_schema_file(e.path().string(), m, err)) << err;
        for (const ocifgen::Node *n : m.preorder) {
            all_tags.insert(n->tag);
            if (n->children.empty()) continue;
            std::vector<std::string> tags;
            for (const auto &c : n->children) tags.push_back(c->tag);
            rows.push_back(tags);
        }
    }
    return rows;
}

class WalkLookup : public ::testing::Test {
protected:
    void SetUp() override {
        yfwhost::reset_all();
        yfwhost::journal_verbose(true);
    }
    void TearDown() override { yfwhost::journal_verbose(false); }

    static size_t comparisons() {
        size_t n = 0;
        for (const std::string &l : yfwhost::journal())
            if (l.rfind("do_these_match", 0) == 0) ++n;
        return n;
    }
};

TEST_F(WalkLookup, EverySchemaRowIsKeyedAndAnswersAsTheInOrderComparison) {
    std::set<std::string> all_tags;
    const auto rows = schema_rows(all_tags);
    ASSERT_GT(rows.size(), 500u);
    for (const auto &tags : rows) {
        OneRow r(tags);
        EXPECT_TRUE(r.keyed) << "row of " << tags.front() << " and " << tags.size() - 1 << " more";
        // Every tag of every schema file.
        yfwhost::journal_verbose(false);
        for (const std::string &t : all_tags) {
            const yfw_map_node child = tagged(t.c_str());
            ASSERT_EQ(in_order(r, t.c_str()), by_lookup(r, child)) << "tag '" << t << "'";
        }
        // The row's own tags and their near misses (a character more or less, another last character),
        // each compared once for its first row or its miss, and once more per later row of the same tag.
        yfwhost::journal_verbose(true);
        std::set<std::string> asked;
        for (const std::string &t : tags) {
            asked.insert(t);
            asked.insert(t + "s");
            asked.insert(t.substr(0, t.size() - 1));
            asked.insert(t.substr(0, t.size() - 1) + "#");
            asked.insert(t.substr(1));
        }
        for (const std::string &t : asked) {
            const yfw_map_node child = tagged(t.c_str());
            yfwhost::journal_clear();
            const std::vector<int32_t> want = in_order(r, t.c_str());
            ASSERT_EQ(want, by_lookup(r, child)) << "tag '" << t << "'";
            EXPECT_EQ(want.empty() ? 1u : want.size(), comparisons()) << "tag '" << t << "'";
        }
    }
}

TEST_F(WalkLookup, TagsApartOnlyFarInNeedTwoPositions) {
    OneRow r({"is-outer-ring-in-use", "is-inner-ring-in-use", "wtr-timer-remaining-outer-ring",
              "wtr-timer-remaining-inner-ring", "mac-address"});
    ASSERT_TRUE(r.keyed);
    EXPECT_NE(r.row().lookup.p, r.row().lookup.q);
    for (size_t k = 0; k < r.tags.size(); ++k) {
        const yfw_map_node child = tagged(r.tags[k].c_str());
        EXPECT_EQ((std::vector<int32_t>{static_cast<int32_t>(k)}), by_lookup(r, child)) << r.tags[k];
    }
}

TEST_F(WalkLookup, TwinTagsAreTakenInSchemaOrder) {
    OneRow r({"cfg", "twin", "twin", "item", "twin", "stat"});
    ASSERT_TRUE(r.keyed);
    const yfw_map_node twin = tagged("twin");
    EXPECT_EQ((std::vector<int32_t>{1, 2, 4}), by_lookup(r, twin));
    const yfw_map_node stat = tagged("stat");
    EXPECT_EQ((std::vector<int32_t>{5}), by_lookup(r, stat));
}

TEST_F(WalkLookup, AMissIsComparedWithTheFirstChildOnly) {
    OneRow r({"cfg", "twin", "item", "zlist", "stat"});
    const yfw_map_node bogus = tagged("bogus");
    yfwhost::journal_clear();
    EXPECT_TRUE(by_lookup(r, bogus).empty());
    const std::vector<std::string> &j = yfwhost::journal();
    ASSERT_EQ(1u, comparisons());
    EXPECT_NE(j.end(), std::find(j.begin(), j.end(), "do_these_match a=bogus b=cfg"));
    const yfw_map_node empty = tagged("");
    EXPECT_TRUE(by_lookup(r, empty).empty());
}

TEST_F(WalkLookup, ARowNoLookupKeepsApartIsComparedInOrder) {
    // Sixteen tags of one length and last character that differ in four places: the first character and
    // two positions more do not part them.
    std::vector<std::string> tags;
    for (int bits = 0; bits < 16; ++bits) {
        std::string t;
        for (int k = 3; k >= 0; --k) t += (bits >> k & 1) != 0 ? 'b' : 'a';
        tags.push_back(t + "z");
    }
    ocifgen::TagLookupPlan plan;
    EXPECT_FALSE(ocifgen::tag_lookup(tags, plan));
    OneRow r(tags);
    ASSERT_FALSE(r.keyed);
    for (size_t k = 0; k < tags.size(); ++k) {
        const yfw_map_node child = tagged(tags[k].c_str());
        EXPECT_EQ((std::vector<int32_t>{static_cast<int32_t>(k)}), by_lookup(r, child)) << tags[k];
    }
    const yfw_map_node other = tagged("ccccz");
    EXPECT_TRUE(by_lookup(r, other).empty());
}

TEST_F(WalkLookup, ARowWithoutChildrenComparesNothing) {
    OneRow r({});
    const yfw_map_node child = tagged("any");
    yfwhost::journal_clear();
    EXPECT_TRUE(by_lookup(r, child).empty());
    EXPECT_EQ(0u, comparisons());
}

}  // namespace

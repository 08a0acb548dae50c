// The fuzz decoder and the inputs the fuzz targets keep: every input under
// fuzz/crashes/ (named "<target>-<what>.bin") and every seed of the corpora
// fuzz/corpus_<target>/ is replayed through its target in the normal test
// suite, with the checks each finding calls for.
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <set>

#include "checks.h"
#include "dynamic_symbols.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/yfw_types.h"
#include "targets.h"
#include "text_targets.h"
#include "tree_decoder.h"
#include "yfwhost/host.h"

namespace fs = std::filesystem;

namespace {

const fs::path kFuzzDir = fs::path(OCIFMGR_SOURCE_DIR) / "fuzz";

std::vector<uint8_t> read_file(const fs::path &p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::vector<fs::path> files_in(const fs::path &dir) {
    std::vector<fs::path> out;
    if (!fs::is_directory(dir)) return out;
    for (const auto &de : fs::directory_iterator(dir))
        if (de.is_regular_file()) out.push_back(de.path());
    std::sort(out.begin(), out.end());
    return out;
}

// ---------------------------------------------------------------- tree comparison

std::string text(const char *s) { return s ? std::string("\"") + s + "\"" : std::string("none"); }

// Empty when equal, else where they first differ (the child indexes on the way).  Without recursion: a
// decoded tree may be ocif_fuzz::kMaxDepth levels deep.
std::string diff(const yfw_map_node &top_a, const yfw_map_node &top_b, const std::string &at) {
    auto same = [](const char *x, const char *y) { return (x == nullptr) == (y == nullptr) && (!x || !std::strcmp(x, y)); };
    // The pairs on the way down, each with the index of its next child.
    struct Frame {
        const yfw_map_node *a;
        const yfw_map_node *b;
        uint32_t next;
    };
    std::vector<Frame> way;
    auto where = [&way, &at] {
        std::string here = at;
        for (size_t i = 0; i + 1 < way.size(); ++i) here += "/" + std::to_string(way[i].next - 1);
        return here;
    };
    auto differ = [&](const yfw_map_node &a, const yfw_map_node &b) -> std::string {
        if (!same(a.tag, b.tag)) return where() + ": tag " + text(a.tag) + " vs " + text(b.tag);
        if (!same(a.value, b.value)) return where() + ": value";
        if (!same(a.ns, b.ns)) return where() + ": ns";
        if (!same(yfwhost::identity_ns(&a), yfwhost::identity_ns(&b))) return where() + ": identity ns";
        if (a.op != b.op || a.schema_kind != b.schema_kind || a.is_key != b.is_key) return where() + ": op/kind/key";
        if (a.flags != b.flags || a.key_flags != b.key_flags || a.walk_flags != b.walk_flags)
            return where() + ": flags";
        if (a.child_count != b.child_count || (a.children == nullptr) != (b.children == nullptr))
            return where() + ": children";
        return "";
    };
    way.push_back({&top_a, &top_b, 0});
    if (std::string d = differ(top_a, top_b); !d.empty()) return d;
    while (!way.empty()) {
        Frame &f = way.back();
        if (f.a->children == nullptr || f.next == f.a->child_count) {
            way.pop_back();
            continue;
        }
        const yfw_map_node &a = f.a->children[f.next];
        const yfw_map_node &b = f.b->children[f.next];
        ++f.next;
        way.push_back({&a, &b, 0});
        if (std::string d = differ(a, b); !d.empty()) return d;
    }
    return "";
}

size_t depth_of(const yfw_map_node *n) {
    size_t d = 0;
    while (n != nullptr) {
        ++d;
        n = (n->child_count != 0) ? n->children : nullptr;
    }
    return d;
}

// ---------------------------------------------------------------- decoder

// A kept input must mean the same request once re-encoded (encode writes
// literal texts only, so kept inputs survive changes of the schema tags).
TEST(FuzzDecoder, EncodeGivesBackTheSameRequest) {
    std::mt19937 rng(20240611u);
    for (int i = 0; i < 200; ++i) {
        std::vector<uint8_t> in(rng() % 600);
        for (uint8_t &b : in) b = static_cast<uint8_t>(rng());
        ocif_fuzz::Arena a1, a2;
        ocif_fuzz::Case c1, c2;
        ocif_fuzz::decode(in.data(), in.size(), a1, c1);
        const std::vector<uint8_t> enc = ocif_fuzz::encode(c1);
        ocif_fuzz::decode(enc.data(), enc.size(), a2, c2);
        SCOPED_TRACE("input " + std::to_string(i));
        EXPECT_EQ(ocif_fuzz::op_code(c1, 77), ocif_fuzz::op_code(c2, 77));
        EXPECT_EQ(c1.have_words, c2.have_words);
        EXPECT_EQ(c1.list_walk_mode, c2.list_walk_mode);
        EXPECT_EQ(c1.edit_pass_flags, c2.edit_pass_flags);
        EXPECT_EQ(0, std::memcmp(c1.select_node, c2.select_node, 3));
        ASSERT_EQ(c1.faults.size(), c2.faults.size());
        for (size_t k = 0; k < c1.faults.size(); ++k) {
            EXPECT_EQ(c1.faults[k].op, c2.faults[k].op);
            EXPECT_EQ(c1.faults[k].status, c2.faults[k].status);
        }
        ASSERT_EQ(c1.later.size(), c2.later.size());
        for (size_t k = 0; k < c1.later.size(); ++k) {
            EXPECT_EQ(c1.later[k].op, c2.later[k].op);
            EXPECT_EQ(c1.later[k].call, c2.later[k].call);
            EXPECT_EQ(c1.later[k].times, c2.later[k].times);
            EXPECT_EQ(c1.later[k].status, c2.later[k].status);
        }
        EXPECT_EQ(c1.args, c2.args);
        ASSERT_EQ(c1.sub_lists.size(), c2.sub_lists.size());
        for (size_t k = 0; k < c1.sub_lists.size(); ++k) {
            EXPECT_EQ(c1.sub_lists[k].parent, c2.sub_lists[k].parent);
            EXPECT_EQ(c1.sub_lists[k].subs, c2.sub_lists[k].subs);
        }
        ASSERT_EQ(c1.ifaces.size(), c2.ifaces.size());
        for (size_t k = 0; k < c1.ifaces.size(); ++k) {
            EXPECT_EQ(c1.ifaces[k].name, c2.ifaces[k].name);
            EXPECT_EQ(c1.ifaces[k].status, c2.ifaces[k].status);
            EXPECT_EQ(c1.ifaces[k].ifindex, c2.ifaces[k].ifindex);
        }
        EXPECT_EQ(c1.messages, c2.messages);
        EXPECT_EQ(c1.keep_top, c2.keep_top);
        EXPECT_EQ("", diff(*c1.top, *c2.top, ""));
    }
}

// A chain is encoded as a chain: its last node once, whatever its length.
TEST(FuzzDecoder, EncodeKeepsAChainAChain) {
    for (uint32_t depth : {2u, 1000u, 4000u}) {
        SCOPED_TRACE(depth);
        // below the top "a" a chain of depth records, ending in a node of a 3000-character tag and a known value
        std::string text = {'\x80', '\x81', 1, 'a', '\x80', static_cast<char>(depth & 0xff),
                            static_cast<char>(depth >> 8), 0x05, '\xff', '\xb8', 0x0b};
        const std::string tag(3000, 't');
        text += tag + '\x03';
        const std::vector<uint8_t> in(text.begin(), text.end());
        ocif_fuzz::Arena a1, a2;
        ocif_fuzz::Case c1, c2;
        ocif_fuzz::decode(in.data(), in.size(), a1, c1);
        ASSERT_EQ(depth + 1, depth_of(c1.top));
        const std::vector<uint8_t> enc = ocif_fuzz::encode(c1);
        EXPECT_LT(enc.size(), 2 * tag.size());
        ocif_fuzz::decode(enc.data(), enc.size(), a2, c2);
        EXPECT_EQ("", diff(*c1.top, *c2.top, ""));
    }
}

// The malformed shapes the targets must be able to produce.
TEST(FuzzDecoder, BuildsTheMalformedShapes) {
    ocif_fuzz::Arena arena;
    auto decode = [&arena](std::vector<uint8_t> in) {
        ocif_fuzz::Case c;
        ocif_fuzz::decode(in.data(), in.size(), arena, c);
        return c;
    };
    {  // a count without an array
        ocif_fuzz::Case c = decode({0x80, 0x81, 1, 'a', 0x40 | 3});
        EXPECT_STREQ("a", c.top->tag);
        EXPECT_EQ(3u, c.top->child_count);
        EXPECT_EQ(nullptr, c.top->children);
        EXPECT_EQ(YFW_MAP_NF_TAG | YFW_MAP_NF_CHILDREN, c.top->flags);
    }
    {  // a chain 1000 deep below the top, ending in "b"
        ocif_fuzz::Case c = decode({0x80, 0x81, 1, 'a', 0x80, 0xe8, 0x03, 0x01, 1, 'b'});
        EXPECT_EQ(1001u, depth_of(c.top));
        const yfw_map_node *n = c.top;
        while (n->child_count != 0) n = n->children;
        EXPECT_STREQ("b", n->tag);
    }
    {  // chains and counts stop at the limits
        ocif_fuzz::Case c = decode({0x80, 0x81, 1, 'a', 0x80, 0xff, 0xff, 0x01, 1, 'b'});
        EXPECT_EQ(ocif_fuzz::kMaxDepth + 1, depth_of(c.top));
    }
    {  // an over-long tag: a schema tag repeated to 10000 characters
        ocif_fuzz::Case c = decode({0x80, 0x03, 0, 0, 0x10, 0x27});
        ASSERT_NE(nullptr, c.top->tag);
        EXPECT_EQ(10000u, std::strlen(c.top->tag));
    }
    {  // no tag, raw flags claiming one, a value and children without any
        ocif_fuzz::Case c = decode({0x80, 0x42, 0x80, 0x01, 0x47});
        EXPECT_EQ(nullptr, c.top->tag);
        EXPECT_EQ(nullptr, c.top->value);
        EXPECT_EQ(0x47, c.top->flags);
        EXPECT_EQ(0u, c.top->child_count);
    }
    {  // an input that ends early still gives a node
        ocif_fuzz::Case c = decode({});
        ASSERT_NE(nullptr, c.top);
        EXPECT_EQ(0u, c.top->child_count);
    }
}

// ---------------------------------------------------------------- trees of the greatest depth

// A tree of the greatest depth the decoder builds, in the node bytes of the layout (tree_decoder.h): the top
// "t" and ocif_fuzz::kMaxDepth levels below it, reached each shape its own way.  Until the decoder kept its
// work on a stack of its own, a few thousand nested levels overflowed the thread's stack under the sanitizers.
struct DeepShape {
    const char *name;
    std::vector<uint8_t> tree;
    size_t records;  // what it decodes to
};

constexpr uint8_t kTagChildren = 0x81;  // a literal tag, a children byte
constexpr uint8_t kTagValue = 0x05;     // a literal tag, a known value

void tag_of_level(std::vector<uint8_t> &out, uint8_t shape, uint32_t level) {
    out.insert(out.end(), {shape, 1, static_cast<uint8_t>(level % 2 != 0 ? 'a' : 'b')});
}

const std::vector<DeepShape> &deep_shapes() {
    static const std::vector<DeepShape> shapes = [] {
        constexpr uint32_t kDepth = ocif_fuzz::kMaxDepth;
        std::vector<DeepShape> out;
        {  // one chain of kDepth records, its last a leaf with a value
            std::vector<uint8_t> t = {kTagChildren, 1, 't', 0x80, kDepth & 0xff, kDepth >> 8, kTagValue, 1, 'l', 1};
            out.push_back({"chain", t, kDepth + 1});
        }
        {  // one child a level, each its own record in the input (the tags alternate: no chain)
            std::vector<uint8_t> t = {kTagChildren, 1, 't', 0x01};
            for (uint32_t level = 1; level < kDepth; ++level) {
                tag_of_level(t, kTagChildren, level);
                t.push_back(0x01);
            }
            t.insert(t.end(), {kTagValue, 1, 'l', 1});
            out.push_back({"nested", t, kDepth + 1});
        }
        {  // two children a level: the next level first, then a leaf
            std::vector<uint8_t> t = {kTagChildren, 1, 't', 0x02};
            for (uint32_t level = 1; level < kDepth; ++level) {
                tag_of_level(t, kTagChildren, level);
                t.push_back(0x02);
            }
            t.insert(t.end(), {kTagValue, 1, 'l', 1});
            for (uint32_t level = 0; level < kDepth; ++level) t.insert(t.end(), {kTagValue, 1, 's', 2});
            out.push_back({"nested-two-children", t, 2 * kDepth + 1});
        }
        {  // chains of seven records, each ending in a node with one nested child, down to the bound, where
           // the last chain is cut short
            std::vector<uint8_t> t = {kTagChildren, 1, 't', 0x80, 7, 0};
            for (uint32_t depth = 7; depth < kDepth; depth += 8) {
                t.insert(t.end(), {kTagChildren, 1, 'b', 0x01});
                t.insert(t.end(), {kTagChildren, 1, 'a', 0x80, 7, 0});
            }
            t.insert(t.end(), {kTagValue, 1, 'l', 1});
            out.push_back({"chains-nested", t, kDepth + 1});
        }
        return out;
    }();
    return shapes;
}

// A node's greatest depth below it (itself 1), without recursion.
size_t height_of(const yfw_map_node &top) {
    std::vector<std::pair<const yfw_map_node *, size_t>> todo = {{&top, 1}};
    size_t height = 0;
    while (!todo.empty()) {
        const auto [n, d] = todo.back();
        todo.pop_back();
        height = std::max(height, d);
        if (n->children != nullptr)
            for (uint32_t k = 0; k < n->child_count; ++k) todo.emplace_back(&n->children[k], d + 1);
    }
    return height;
}

// The stack the deep trees are decoded and walked on: a sixteenth of a thread's usual 8 MiB.  The fuzz build's
// instrumentation makes every frame larger than this build's, so that a recursion a level that fits 8 MiB here
// overflowed there (the decoder's did at kMaxDepth); the decoder, the encoder, the comparisons and the walks
// need a few dozen KiB at any depth.
constexpr size_t kDeepStack = size_t{512} << 10;

// Runs fn on a thread of its own whose stack holds kDeepStack bytes.
void on_small_stack(const std::function<void()> &fn) {
    pthread_attr_t attr;
    ASSERT_EQ(0, pthread_attr_init(&attr));
    ASSERT_EQ(0, pthread_attr_setstacksize(&attr, kDeepStack));
    pthread_t thread;
    auto body = [](void *arg) -> void * {
        (*static_cast<const std::function<void()> *>(arg))();
        return nullptr;
    };
    const int created = pthread_create(&thread, &attr, body, const_cast<std::function<void()> *>(&fn));
    pthread_attr_destroy(&attr);
    ASSERT_EQ(0, created);
    pthread_join(thread, nullptr);
}

// Each shape decodes to its whole depth, and its encoding decodes to the same tree.
TEST(FuzzDecoder, DecodesAndEncodesTheGreatestDepth) {
    on_small_stack([] {
        for (const DeepShape &shape : deep_shapes()) {
            SCOPED_TRACE(shape.name);
            std::vector<uint8_t> in = {0x05};
            in.insert(in.end(), shape.tree.begin(), shape.tree.end());
            ocif_fuzz::Arena a1, a2;
            ocif_fuzz::Case c1, c2;
            ocif_fuzz::decode(in.data(), in.size(), a1, c1);
            EXPECT_EQ(ocif_fuzz::kMaxDepth + 1, height_of(*c1.top));
            EXPECT_EQ(shape.records, a1.node_count());
            const std::vector<uint8_t> enc = ocif_fuzz::encode(c1);
            ocif_fuzz::decode(enc.data(), enc.size(), a2, c2);
            EXPECT_EQ("", diff(*c1.top, *c2.top, ""));
            EXPECT_EQ(shape.records, a2.node_count());
        }
    });
}

// The selectors of a target's walkers the deep trees go to: each one (an output entry as the tree too, where
// the walker takes one); of the exports target the hand-written functions and one in 64 of the others.
struct Selector {
    std::string walker;  // its name, " (entry)" when an output entry is the tree
    std::vector<uint8_t> bytes;
};
std::vector<Selector> selectors(const ocif_fuzz::Target &t) {
    std::vector<Selector> out;
    const size_t hand = std::string(t.name) == "exports" ? ocif_fuzz::export_hand_written() : t.entries.size();
    for (size_t i = 0; i < t.entries.size(); ++i) {
        if (i >= hand && (i - hand) % 64 != 0) continue;
        const ocif_fuzz::Entry &e = t.entries[i];
        out.push_back({e.walker, ocif_fuzz::selector_of(t, e, false)});
        if (e.under_entry) out.push_back({std::string(e.walker) + " (entry)", ocif_fuzz::selector_of(t, e, true)});
        if (t.entries.size() == 1 && !t.wide) break;
    }
    return out;
}

// One input through a target as the fuzz target runs it: it runs through, leaves the stacks balanced unless a
// fault fired, and gives the same output twice (the output compared and printed whole).
void runs_alike(const ocif_fuzz::Target &t, const std::vector<uint8_t> &in) {
    ocif_fuzz::Outcome o;
    bool balanced = false;
    const std::string first = ocif_fuzz::output_of(t, in.data(), in.size(), &o, &balanced);
    EXPECT_TRUE(balanced);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, ocif_fuzz::output_of(t, in.data(), in.size()));
}

// Every walker a target calls meets each deep shape, traced and not: the tree is decoded whole and walked.
TEST(FuzzDeepTrees, EveryTargetWalksTheGreatestDepth) {
    on_small_stack([] {
        for (const DeepShape &shape : deep_shapes()) {
            for (const uint8_t header : {uint8_t{0x05}, uint8_t{0x45}}) {  // the usual operation; messages on
                for (const ocif_fuzz::Target &t : ocif_fuzz::targets()) {
                    for (const Selector &sel : selectors(t)) {
                        std::vector<uint8_t> in = sel.bytes;
                        in.push_back(header);
                        in.insert(in.end(), shape.tree.begin(), shape.tree.end());
                        SCOPED_TRACE(std::string(shape.name) + " " + t.name + " " + sel.walker + " header " +
                                     std::to_string(header));
                        runs_alike(t, in);
                    }
                }
            }
        }
    });
}

// The deepest node of a tree (the first of them in pre-order) and its depth (the top 0).
std::pair<yfw_map_node *, uint32_t> deepest(yfw_map_node *top) {
    std::vector<std::pair<yfw_map_node *, uint32_t>> todo = {{top, 0}};
    std::pair<yfw_map_node *, uint32_t> best = {top, 0};
    while (!todo.empty()) {
        const auto [n, d] = todo.back();
        todo.pop_back();
        if (d > best.second) best = {n, d};
        if (n->children != nullptr)
            for (uint32_t k = n->child_count; k-- > 0;) todo.emplace_back(&n->children[k], d + 1);
    }
    return best;
}

// The schema trees of the seeds with a tail below their deepest node down to the decoder's bound, copies of
// that node: a chain of one record, or nested records that differ a level (their values alternate).  The
// walkers walk the schema down to that node and meet the rest of the bound below it.
TEST(FuzzDeepTrees, SchemaTreesWithTailsToTheBound) {
    size_t seeds = 0;
    on_small_stack([&seeds] {
        for (const ocif_fuzz::Target &t : ocif_fuzz::targets()) {
            for (const fs::path &f : files_in(kFuzzDir / ("corpus_" + std::string(t.name)))) {
                if (f.filename().string().rfind("schema-", 0) != 0) continue;
                const std::vector<uint8_t> seed = read_file(f);
                const uint8_t *data = seed.data();
                size_t size = seed.size();
                bool entry_tree = false;
                const ocif_fuzz::Entry *e = ocif_fuzz::select(t, data, size, entry_tree);
                for (const bool chain : {true, false}) {
                    SCOPED_TRACE(f.filename().string() + (chain ? " chain" : " nested"));
                    ocif_fuzz::Arena arena;
                    ocif_fuzz::Case c;
                    ocif_fuzz::decode(data, size, arena, c, t.steps);
                    const auto [at, depth] = deepest(c.top);
                    ASSERT_LT(depth, ocif_fuzz::kMaxDepth);
                    const uint32_t length = ocif_fuzz::kMaxDepth - depth;
                    std::vector<yfw_map_node> tail(length);
                    char one[] = "1", zero[] = "0";
                    for (uint32_t k = 0; k < length; ++k) {
                        tail[k] = *at;
                        if (!chain) tail[k].value = k % 2 != 0 ? one : zero;
                        tail[k].children = k + 1 < length ? &tail[k + 1] : nullptr;
                        tail[k].child_count = k + 1 < length ? 1 : 0;
                        tail[k].flags = static_cast<uint8_t>((tail[k].tag != nullptr ? YFW_MAP_NF_TAG : 0) |
                                                             (tail[k].value != nullptr ? YFW_MAP_NF_VALUE : 0) |
                                                             (tail[k].ns != nullptr ? YFW_MAP_NF_NS : 0) |
                                                             (k + 1 < length ? YFW_MAP_NF_CHILDREN : 0));
                    }
                    // the tail as the deepest node's one child
                    at->children = tail.data();
                    at->child_count = 1;
                    at->flags |= YFW_MAP_NF_CHILDREN;
                    std::vector<uint8_t> in = ocif_fuzz::selector_of(t, *e, entry_tree);
                    const std::vector<uint8_t> enc = ocif_fuzz::encode(c);
                    in.insert(in.end(), enc.begin(), enc.end());

                    ocif_fuzz::Arena again;
                    ocif_fuzz::Case d;
                    ocif_fuzz::decode(enc.data(), enc.size(), again, d, t.steps);
                    EXPECT_EQ(ocif_fuzz::kMaxDepth + 1, height_of(*d.top));
                    EXPECT_EQ("", diff(*c.top, *d.top, ""));
                    runs_alike(t, in);
                }
                ++seeds;
            }
        }
    });
    EXPECT_GT(seeds, 50u);
}

// ---------------------------------------------------------------- kept inputs

// Checks of particular findings, by file name under fuzz/crashes/.
struct Expect {
    uint32_t status;
};
const std::map<std::string, Expect> &expectations() {
    static const std::map<std::string, Expect> e = {};
    return e;
}

const ocif_fuzz::Target *target_of(const fs::path &file) {
    // The longest target name the file name starts with, followed by "-".
    const std::string name = file.filename().string();
    const ocif_fuzz::Target *best = nullptr;
    for (const ocif_fuzz::Target &t : ocif_fuzz::targets()) {
        const std::string p = std::string(t.name) + "-";
        if (name.compare(0, p.size(), p) == 0 && (best == nullptr || std::strlen(best->name) < std::strlen(t.name)))
            best = &t;
    }
    return best;
}

// The text targets (text_targets.h), by the name their kept inputs start with.
struct TextTarget {
    const char *name;
    ocif_fuzz::TextTarget run;
};
const std::vector<TextTarget> &text_targets() {
    static const std::vector<TextTarget> t = {
#ifdef OCIF_FUZZ_DECODE
        {"decode", ocif_fuzz::decode_run},
#endif
        {"device", ocif_fuzz::device_run},
    };
    return t;
}
const TextTarget *text_target_of(const fs::path &file) {
    const std::string name = file.filename().string();
    for (const TextTarget &t : text_targets())
        if (name.rfind(std::string(t.name) + "-", 0) == 0) return &t;
    return nullptr;
}

TEST(FuzzRegressions, KeptFindingsReplayCleanly) {
    for (const fs::path &f : files_in(kFuzzDir / "crashes")) {
        if (const TextTarget *tt = text_target_of(f)) {
            SCOPED_TRACE(f.filename().string());
            const std::vector<uint8_t> in = read_file(f);
            EXPECT_EQ(tt->run(in.data(), in.size(), false).text, tt->run(in.data(), in.size(), false).text);
            continue;
        }
        if (f.extension() != ".bin") continue;
        SCOPED_TRACE(f.filename().string());
        const ocif_fuzz::Target *t = target_of(f);
        ASSERT_NE(nullptr, t) << "no fuzz target for the file name";
        const std::vector<uint8_t> in = read_file(f);
        bool ran = false;
        uint32_t status = 0;
        // On the small stack of the deep trees: a finding of the fuzz build's stack fails here too.
        on_small_stack([&] {
            status = ocif_fuzz::run(*t, in.data(), in.size(), [&](const ocif_fuzz::Outcome &o, yfwhost::Session &s) {
                ran = true;
                if (!o.clean) return;
                EXPECT_EQ(0u, s.hierarchy_depth());
                EXPECT_EQ(0u, s.itree_size());
                EXPECT_EQ(0u, s.state()->out_list_depth);
            });
        });
        EXPECT_TRUE(ran);
        auto it = expectations().find(f.filename().string());
        if (it != expectations().end()) {
            EXPECT_EQ(it->second.status, status);
        }
    }
}

// Every seed is a well-formed request of its target: it runs through, and a
// walk in which no fault fired leaves the framework's stacks as it found them.
TEST(FuzzRegressions, SeedsRunAndLeaveTheStacksBalanced) {
    size_t seeds = 0;
    for (const ocif_fuzz::Target &t : ocif_fuzz::targets()) {
        for (const fs::path &f : files_in(kFuzzDir / ("corpus_" + std::string(t.name)))) {
            SCOPED_TRACE(f.string());
            const std::vector<uint8_t> in = read_file(f);
            ocif_fuzz::run(t, in.data(), in.size(), [&](const ocif_fuzz::Outcome &o, yfwhost::Session &s) {
                if (!o.clean) return;
                EXPECT_EQ(0u, s.hierarchy_depth());
                EXPECT_EQ(0u, s.itree_size());
                EXPECT_EQ(0u, s.state()->out_list_depth);
            });
            ++seeds;
        }
    }
    EXPECT_GT(seeds, 0u);
}

// OCIF_FUZZ_REPLAY="<target>=<directory>" replays a directory of inputs (a
// fuzz corpus, a findings directory) in this build, e.g. under a debugger;
// it prints how many walks without platform faults left the framework's
// stacks unbalanced.
TEST(FuzzRegressions, ReplayDirectoryFromEnvironment) {
    const char *spec = std::getenv("OCIF_FUZZ_REPLAY");
    if (spec == nullptr) GTEST_SKIP() << "OCIF_FUZZ_REPLAY not set";
    const std::string s(spec);
    const size_t eq = s.find('=');
    ASSERT_NE(std::string::npos, eq) << "OCIF_FUZZ_REPLAY is <target>=<directory>";
    const ocif_fuzz::Target *t = ocif_fuzz::find_target(s.substr(0, eq));
    ASSERT_NE(nullptr, t);
    size_t runs = 0, unbalanced = 0, trim_left = 0;
    for (const fs::path &f : files_in(s.substr(eq + 1))) {
        const std::vector<uint8_t> in = read_file(f);
        ocif_fuzz::run(*t, in.data(), in.size(), [&](const ocif_fuzz::Outcome &o, yfwhost::Session &ss) {
            if (!o.clean) return;
            if (ss.hierarchy_depth() != 0 || ss.itree_size() != 0 || ss.state()->out_list_depth != 0) {
                if (unbalanced < 5) std::printf("unbalanced: %s\n", f.filename().c_str());
                ++unbalanced;
            }
            trim_left += ss.trim_prefix() != nullptr;
        });
        ++runs;
    }
    std::printf("%zu inputs, %zu left the stacks unbalanced, %zu a trim prefix in force\n", runs, unbalanced,
                trim_left);
}

// A fixed handful of pseudo-random inputs per target, so that the normal and
// the sanitizer builds of the suite walk malformed trees too.
TEST(FuzzRegressions, FixedRandomInputsRunThrough) {
    for (const ocif_fuzz::Target &t : ocif_fuzz::targets()) {
        std::mt19937 rng(7u + static_cast<uint32_t>(std::strlen(t.name)));
        for (int i = 0; i < 150; ++i) {
            std::vector<uint8_t> in(rng() % 512);
            for (uint8_t &b : in) b = static_cast<uint8_t>(rng());
            SCOPED_TRACE(std::string(t.name) + " input " + std::to_string(i));
            bool ran = false;
            ocif_fuzz::run(t, in.data(), in.size(), [&](const ocif_fuzz::Outcome &o, yfwhost::Session &s) {
                ran = true;
                if (!o.clean) return;
                EXPECT_EQ(0u, s.hierarchy_depth());
                EXPECT_EQ(0u, s.itree_size());
                EXPECT_EQ(0u, s.state()->out_list_depth);
            });
            EXPECT_TRUE(ran);
        }
    }
}

// ---------------------------------------------------------------- the fault table

std::string read_text(const fs::path &p) {
    std::ifstream f(p);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The words of text that follow one of the marks, each up to the first
// character that is not in word_chars.
std::set<std::string> words_after(const std::string &text, std::initializer_list<const char *> marks,
                                  const char *word_chars) {
    std::set<std::string> out;
    for (const char *mark : marks) {
        const size_t n = std::strlen(mark);
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + n)) {
            const size_t from = at + n;
            const size_t to = text.find_first_not_of(word_chars, from);
            if (to != from) out.insert(text.substr(from, to == std::string::npos ? std::string::npos : to - from));
        }
    }
    return out;
}

// Every operation the stand-in can fail (FAULT / FAULT_OF / fault_hit /
// request_memory_fails / answer_none in host/, and the allocation that counts
// every allocation) and every plug-in stand-in (a function of host/plugins/ or
// host_ip.cpp answering plugin_answer) is in the fault table, once.
TEST(FuzzFaults, TableHoldsEveryOperationTheStandInCanFail) {
    const fs::path host = fs::path(OCIFMGR_SOURCE_DIR) / "host";
    std::set<std::string> can_fail, plugins;
    static const char kName[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.";
    static const char kPlugin[] = "abcdefghijklmnopqrstuvwxyz0123456789_";
    std::vector<fs::path> files = files_in(host);
    for (const fs::path &f : files_in(host / "plugins")) files.push_back(f);
    for (const fs::path &f : files) {
        if (f.extension() != ".cpp") continue;
        const std::string text = read_text(f);
        can_fail.merge(words_after(
            text, {"FAULT(\"", "FAULT_OF(s, \"", "fault_hit(\"", "request_memory_fails(\"", "answer_none(s, \""},
            kName));
        if (f.parent_path().filename() == "plugins" || f.filename() == "host_ip.cpp")
            plugins.merge(words_after(text, {"\nuint32_t ymap_", "\nYFWHOST_IP_WALKER(ymap_"}, kPlugin));
    }
    can_fail.insert(yfwhost::kAllocation);
    std::set<std::string> named;
    for (const std::string &fn : plugins) named.insert("ymap_" + fn);
    plugins.swap(named);
    EXPECT_GT(can_fail.size(), 30u);
    EXPECT_EQ(12u, plugins.size());
    std::map<std::string, int> table;
    for (const char *op : ocif_fuzz::fault_ops()) ++table[op];
    for (const auto &[op, n] : table) EXPECT_EQ(1, n) << op << " stands in the table more than once";
    for (const std::string &op : can_fail) EXPECT_EQ(1u, table.count(op)) << op << " is missing from fault_ops()";
    for (const std::string &fn : plugins) EXPECT_EQ(1u, table.count(fn)) << fn << " is missing from fault_ops()";
    for (const auto &[op, n] : table)
        EXPECT_TRUE(can_fail.count(op) != 0 || plugins.count(op) != 0) << op << " is nothing the stand-in can fail";
}

// An input names a fault by its index: the table only grows at its end.
TEST(FuzzFaults, TableKeepsItsFirstEntries) {
    const std::vector<std::string> kept = {
        "yfw_strdup", "ubo_named_calloc_", "yfw_map_datatree_add_path_flagged", "yfw_map_search_list",
        "yfw_map_search_or_add_list", "imc_interface_find", "imc_interface_find.response", "sysdb_find",
        "yfw_map_get_node_info", "yfw_map_util_itree_stack_push", "yfw_map_update_current_list_node",
        "yfw_map_copy_trim_path_list_ctx", "ifname_to_index", "convert_ifmibtype_to_string",
        "yfw_map_check_oc_leafref", "yfw_map_validate_data_ns", "yfw_map_add_to_node_hierarchy",
        "imc_interface_get_type", "imc_ifname_parse", "yfw_map_util_itree_stack_peak",
        "yfw_map_util_itree_stack_peak_level", "sysdb_list_next", "yfw_map_datatree_add_data_ns",
        "yfw_add_to_output_list_ctx", "imc_s_interface_get_flags", "yfw_map_util_itree_stack_pop",
        "yfw_map_remove_from_node_hierarchy",
        "ymap_oq_oc_ethernet_openconfigifethernet_augment_lvla_interface",
        "ymap_qo_oc_ethernet_zarvokelqvmdrvlibcfg_augment_lvla_interface_configuration",
        "ymap_qo_oc_ethernet_zarvokelqvdriversmediaethcfg_augment_lvla_interface_configuration",
        "ymap_oq_oc_ethernet_interface_create_defaults", "ymap_qo_oc_ethernet_get_interface_defaults",
        "ymap_oq_oc_vlan_openconfigvlan_augment_lvla_subinterface",
        "ymap_qo_oc_vlan_zarvokelqvl2ethinfracfg_augment_lvla_interface_configuration",
        "ymap_oq_ocifip_openconfigifip_augment_lvla_subinterface",
        "ymap_oq_ocifip_openconfigifip_augment_lvlb_subinterface",
        "ymap_qo_ocifip_zarvokelqvipv4iocfg_augment_lvla_interface_configuration",
        "ymap_qo_ocifip_zarvokelqvipv6macfg_augment_lvla_interface_configuration",
        "ymap_qo_ocifip_zarvokelqvipv6ndcfg_augment_lvla_interface_configuration",
    };
    const auto &ops = ocif_fuzz::fault_ops();
    ASSERT_GE(ops.size(), kept.size());
    for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i], ops[i]) << "entry " << i;
}

size_t fault_index(const char *op) {
    const auto &ops = ocif_fuzz::fault_ops();
    for (size_t i = 0; i < ops.size(); ++i)
        if (std::strcmp(ops[i], op) == 0) return i;
    ADD_FAILURE() << op;
    return 0;
}

// An interface list entry of the edit root with one fault: a run is clean
// (its stacks checked) unless the fault fired.
std::vector<uint8_t> edit_with_fault(const char *op) {
    yfwhost::Session s(YFW_MAP_OP_CODE_EDIT_KEYS);
    using yfwhost::N;
    ocif_fuzz::Case c;
    c.op_choice = 1;
    c.keep_top = true;
    c.top = s.build(N("interfaces", {N("interface", {N("name", "Eth0/1/2"),
                                                     N("config", {N("name", "Eth0/1/2"), N("mtu", "1500")})})})
                        .with_ns(OCIF_NS_OC_INTERFACES));
    ocif_fuzz::Fault f;
    f.op = static_cast<uint8_t>(fault_index(op));
    f.status = 1;
    c.faults.push_back(f);
    return ocif_fuzz::encode(c);
}

TEST(FuzzFaults, BalanceCheckSkippedOnlyWhenAFaultFired) {
    const ocif_fuzz::Target *t = ocif_fuzz::find_target("edit_interfaces");
    ASSERT_NE(nullptr, t);
    struct Row {
        const char *op;
        bool fires;
    } rows[] = {
        {"yfw_map_datatree_add_path_flagged", true},
        {"yfw_map_add_to_node_hierarchy", true},
        {"imc_db_bind", true},                       // the start hook's: no walk at all
        {"sysdb_list_next", false},                  // nothing of the edit lists sub-interfaces
        {"ymap_qo_ocifip_zarvokelqvipv6ndcfg_augment_lvla_interface_configuration", false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.op);
        const std::vector<uint8_t> in = edit_with_fault(r.op);
        ocif_fuzz::Outcome o;
        ocif_fuzz::output_of(*t, in.data(), in.size(), &o);
        EXPECT_EQ(!r.fires, o.clean);
    }
    const std::vector<uint8_t> in = edit_with_fault("imc_db_bind");
    ocif_fuzz::Outcome o;
    ocif_fuzz::output_of(*t, in.data(), in.size(), &o);
    EXPECT_FALSE(o.started);
    EXPECT_TRUE(o.steps.empty());
    EXPECT_EQ(yfwhost::kNoMemory, o.status);
}

// ---------------------------------------------------------------- invariants

// The seeds of the text targets run through, each giving the same output twice.
TEST(FuzzRegressions, TextTargetSeedsRunTwiceAlike) {
    size_t seeds = 0;
    for (const TextTarget &t : text_targets()) {
        for (const fs::path &f : files_in(kFuzzDir / ("corpus_" + std::string(t.name)))) {
            SCOPED_TRACE(f.string());
            const std::vector<uint8_t> in = read_file(f);
            const ocif_fuzz::TextRun first = t.run(in.data(), in.size(), false);
            EXPECT_FALSE(first.text.empty());
            EXPECT_EQ(first.text, t.run(in.data(), in.size(), false).text);
            ++seeds;
        }
    }
    EXPECT_GT(seeds, 0u);
}

// Every seed gives the same output when run twice.
TEST(FuzzInvariants, SameInputTwiceGivesTheSameOutput) {
    for (const ocif_fuzz::Target &t : ocif_fuzz::targets()) {
        for (const fs::path &f : files_in(kFuzzDir / ("corpus_" + std::string(t.name)))) {
            SCOPED_TRACE(f.string());
            const std::vector<uint8_t> in = read_file(f);
            EXPECT_EQ(ocif_fuzz::output_of(t, in.data(), in.size()), ocif_fuzz::output_of(t, in.data(), in.size()));
        }
    }
}

// Every failure of the seeds and kept inputs names its subject: each one that
// does not is printed with where it comes from and fails the test (only
// printed with OCIF_FUZZ_SUBJECTS=report).
TEST(FuzzInvariants, FailuresNameTheirSubject) {
    std::set<std::string> lines;
    for (const ocif_fuzz::Target &t : ocif_fuzz::targets()) {
        std::vector<fs::path> inputs = files_in(kFuzzDir / ("corpus_" + std::string(t.name)));
        for (const fs::path &f : files_in(kFuzzDir / "crashes"))
            if (target_of(f) == &t) inputs.push_back(f);
        for (const fs::path &f : inputs) {
            const std::vector<uint8_t> in = read_file(f);
            ocif_fuzz::Outcome o;
            ocif_fuzz::output_of(t, in.data(), in.size(), &o);
            for (const std::string &line : ocif_fuzz::unexplained_failures(t, in.data(), in.size(), o))
                lines.insert(line);
        }
    }
    for (const TextTarget &t : text_targets()) {
        std::vector<fs::path> inputs = files_in(kFuzzDir / ("corpus_" + std::string(t.name)));
        for (const fs::path &f : files_in(kFuzzDir / "crashes"))
            if (text_target_of(f) == &t) inputs.push_back(f);
        for (const fs::path &f : inputs) {
            const std::vector<uint8_t> in = read_file(f);
            if (t.run(in.data(), in.size(), false).unexplained.empty()) continue;
            for (const std::string &line : t.run(in.data(), in.size(), true).unexplained) lines.insert(line);
        }
    }
    for (const std::string &line : lines) {
        std::printf("failure without a subject: %s\n", line.c_str());
        if (ocif_fuzz::subject_mode() == ocif_fuzz::SubjectMode::Enforce) ADD_FAILURE() << line;
    }
}

// ---------------------------------------------------------------- the exports target

// The exports target calls every function the library exports, and every
// row's thin walker a generated header declares hidden (after the exported
// ones, so that their indices stay).
TEST(FuzzExports, EveryExportedFunctionAndHiddenWalkerIsAnEntry) {
    const ocif_fuzz::Target *t = ocif_fuzz::find_target("exports");
    ASSERT_NE(nullptr, t);
    std::set<std::string> entries;
    for (const ocif_fuzz::Entry &e : t->entries) EXPECT_TRUE(entries.insert(e.walker).second) << e.walker;
    const auto syms = symtest::dynamic_symbols(OCIFMGR_LIBRARY);
    ASSERT_FALSE(syms.empty());
    size_t functions = 0;
    for (const auto &[name, sym] : syms) {
        if (sym.type != 'T' && sym.type != 'W') continue;
        ++functions;
        EXPECT_EQ(1u, entries.count(name)) << name << " is exported but not called by the exports target";
    }
    const std::string hidden_mark = "__attribute__((visibility(\"hidden\"))) uint32_t ";
    std::set<std::string> hidden;
    // Every model's generated header, separated by '|'.
    const std::string headers = OCIF_FUZZ_GENERATED_HEADERS;
    for (size_t from = 0, to = 0; from < headers.size(); from = to + 1) {
        to = std::min(headers.find('|', from), headers.size());
        const std::string path = headers.substr(from, to - from);
        std::ifstream header(path);
        ASSERT_TRUE(header) << path;
        for (std::string line; std::getline(header, line);) {
            if (line.rfind(hidden_mark, 0) != 0) continue;
            const size_t at = hidden_mark.size();
            const std::string name = line.substr(at, line.find('(', at) - at);
            hidden.insert(name);
            EXPECT_EQ(1u, entries.count(name)) << name << " is a hidden walker the exports target does not call";
            EXPECT_EQ(0u, syms.count(name)) << name << " is declared hidden but exported";
        }
    }
    EXPECT_FALSE(hidden.empty());
    EXPECT_EQ(functions + hidden.size(), entries.size());
    for (size_t i = 0; i < t->entries.size(); ++i) {
        if (hidden.count(t->entries[i].walker) == 0) {
            EXPECT_LT(i, functions) << t->entries[i].walker;
        }
    }
}

// A kept input of the exports target names its function, so that it keeps its
// meaning when the table changes.
TEST(FuzzExports, SelectorByNameFindsTheEntry) {
    const ocif_fuzz::Target *t = ocif_fuzz::find_target("exports");
    ASSERT_NE(nullptr, t);
    for (size_t i : {size_t{0}, t->entries.size() / 2, t->entries.size() - 1}) {
        const ocif_fuzz::Entry &e = t->entries[i];
        for (bool under : {false, true}) {
            std::vector<uint8_t> in = ocif_fuzz::selector_of(*t, e, under);
            in.push_back(0x42);
            const uint8_t *data = in.data();
            size_t size = in.size();
            bool entry_tree = false;
            EXPECT_EQ(&e, ocif_fuzz::select(*t, data, size, entry_tree));
            EXPECT_EQ(under && e.under_entry, entry_tree);
            ASSERT_EQ(1u, size);
            EXPECT_EQ(0x42, data[0]);
        }
    }
}

}  // namespace

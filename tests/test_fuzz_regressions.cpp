// The fuzz decoder and the inputs the fuzz targets keep: every input under
// fuzz/crashes/ (named "<target>-<what>.bin") and every seed of the corpora
// fuzz/corpus_<target>/ is replayed through its target in the normal test
// suite, with the checks each finding calls for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ocifmgr/yfw_types.h"
#include "targets.h"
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

// Empty when equal, else where they first differ (the child indexes on the way).
std::string diff(const yfw_map_node &a, const yfw_map_node &b, const std::string &at) {
    auto same = [](const char *x, const char *y) { return (x == nullptr) == (y == nullptr) && (!x || !std::strcmp(x, y)); };
    const std::string &here = at;
    if (!same(a.tag, b.tag)) return here + ": tag " + text(a.tag) + " vs " + text(b.tag);
    if (!same(a.value, b.value)) return here + ": value";
    if (!same(a.ns, b.ns)) return here + ": ns";
    if (!same(yfwhost::identity_ns(&a), yfwhost::identity_ns(&b))) return here + ": identity ns";
    if (a.op != b.op || a.schema_kind != b.schema_kind || a.is_key != b.is_key) return here + ": op/kind/key";
    if (a.flags != b.flags || a.key_flags != b.key_flags || a.walk_flags != b.walk_flags) return here + ": flags";
    if (a.child_count != b.child_count || (a.children == nullptr) != (b.children == nullptr))
        return here + ": children";
    if (a.children != nullptr)
        for (uint32_t k = 0; k < a.child_count; ++k) {
            std::string d = diff(a.children[k], b.children[k], here + "/" + std::to_string(k));
            if (!d.empty()) return d;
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

TEST(FuzzRegressions, KeptFindingsReplayCleanly) {
    for (const fs::path &f : files_in(kFuzzDir / "crashes")) {
        if (f.extension() != ".bin") continue;
        SCOPED_TRACE(f.filename().string());
        const ocif_fuzz::Target *t = target_of(f);
        ASSERT_NE(nullptr, t) << "no fuzz target for the file name";
        const std::vector<uint8_t> in = read_file(f);
        bool ran = false;
        const uint32_t status = ocif_fuzz::run(*t, in.data(), in.size(),
                                               [&](const ocif_fuzz::Outcome &o, yfwhost::Session &s) {
                                                   ran = true;
                                                   if (!o.clean) return;
                                                   EXPECT_EQ(0u, s.hierarchy_depth());
                                                   EXPECT_EQ(0u, s.itree_size());
                                                   EXPECT_EQ(0u, s.state()->out_list_depth);
                                               });
        EXPECT_TRUE(ran);
        auto it = expectations().find(f.filename().string());
        if (it != expectations().end()) {
            EXPECT_EQ(it->second.status, status);
        }
    }
}

// Every seed is a well-formed request of its target: it runs through, and the
// walk leaves the framework's stacks as it found them.
TEST(FuzzRegressions, SeedsRunAndLeaveTheStacksBalanced) {
    size_t seeds = 0;
    for (const ocif_fuzz::Target &t : ocif_fuzz::targets()) {
        for (const fs::path &f : files_in(kFuzzDir / ("corpus_" + std::string(t.name)))) {
            SCOPED_TRACE(f.string());
            const std::vector<uint8_t> in = read_file(f);
            ocif_fuzz::run(t, in.data(), in.size(), [&](const ocif_fuzz::Outcome &, yfwhost::Session &s) {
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

}  // namespace

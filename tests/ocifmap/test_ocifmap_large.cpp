// A large read through the whole command: the native operational state and
// statistics of 10,000 interfaces (the benchmark's data, as JSON) read into
// the published answer, every port answered with both its sub-interfaces.
// The sanitizer build runs it too: decoding, walking, the stand-in's output
// tree and printing must stay linear in the answer's size there as well.
// Read into a closed pipe, the answer stops at its first failed write; under
// a small limit of its address space, or where memory runs out while the
// answer is written, the read ends saying memory ran out.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "models_needed.h"
#include "native_json.h"
#include "ocifmap_run.h"
#include "workload.h"
#include "yfwhost/host.h"

namespace {

using ocifmaptest::Result;
using ocifmaptest::TempDir;

constexpr size_t kInterfaces = 10000;

TEST(OcifmapLarge, ReadOfTenThousandInterfacesAnswersEveryPortAndSubInterface) {
    OCIFMAP_NEED_MODELS();
    yfwhost::reset_all();
    TempDir dir;
    const std::string data = dir.write("oper.json", ocifbench::workload_json(ocifbench::make_oper_stats(kInterfaces)));
    const std::string device = dir.write("device.json", ocifbench::device_json(kInterfaces));
    const Result r = ocifmaptest::run_ocifmap({"read", "--device", device, data});
    ASSERT_EQ(0, r.rc) << r.err.substr(0, 2000);
    EXPECT_EQ("", r.err.substr(0, 2000));

    const auto doc = nlohmann::json::parse(r.out);
    const auto &entries = doc.at("openconfig-interfaces:interfaces").at("interface");
    ASSERT_EQ(ocifbench::physical_count(kInterfaces), entries.size());
    size_t subs = 0;
    for (const auto &e : entries) {
        ASSERT_TRUE(e.at("state").at("counters").contains("in-octets")) << e.at("name");
        subs += e.at("subinterfaces").at("subinterface").size();
    }
    EXPECT_EQ(ocifbench::interface_count(kInterfaces) - entries.size(), subs);
}

// `ocifmap read --device dev.json big.json | head -c1`: exit 4 with one line, the printer stopped at the write that
// failed.  The command makes as many write system calls as over an answer of less than a buffer (a sanitizer's
// runtime makes some of its own), where the answer, megabytes, would take a hundred buffers.
TEST(OcifmapLarge, AReadIntoAClosedPipeStopsAtItsFirstFailedWrite) {
    TempDir dir;
    const std::string data = dir.write("oper.json", ocifbench::workload_json(ocifbench::make_oper_stats(kInterfaces)));
    const std::string small = dir.write("small.json", ocifbench::workload_json(ocifbench::make_oper_stats(2)));
    const std::string device = dir.write("device.json", ocifbench::device_json(kInterfaces));
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "published printer" : "plain printer");
        if (typed && !ocifmaptest::models_missing().empty() && !ocifmaptest::in_ci()) continue;
        auto args = [&](const std::string &file) {
            std::vector<std::string> a = {"read", "--device", device, file};
            if (!typed) a.insert(a.begin(), "--no-models");
            return a;
        };
        const Result whole = ocifmaptest::run_ocifmap(args(data));
        ASSERT_EQ(0, whole.rc) << whole.err.substr(0, 2000);
        ASSERT_GT(whole.out.size(), size_t(100) << 16) << "a hundred buffers of the stream";
        ocifmaptest::Streams closed;
        closed.out = ocifmaptest::kClosedPipe;
        const Result r = ocifmaptest::run_ocifmap(args(data), closed);
        EXPECT_EQ(4, r.rc) << r.err.substr(0, 2000);
        EXPECT_EQ("ocifmap: cannot write the answer to standard output: Broken pipe\n", r.err);
        const Result one_buffer = ocifmaptest::run_ocifmap(args(small), closed);
        ASSERT_EQ(4, one_buffer.rc) << one_buffer.err;
        if (r.write_calls >= 0 && one_buffer.write_calls >= 0) {
            EXPECT_LE(r.write_calls, one_buffer.write_calls + 2) << "the answer's buffers written after the first failed";
        }
    }
}

// Memory that runs out ends the command with one line saying what it was doing and that memory ran out, exit 1,
// nothing on standard output and no abort, wherever it runs out: under limits of its address space (RLIMIT_AS)
// from a few tens of MiB, where the command starts, to a few hundred, below what a read of 30,000 interfaces
// needs, the read runs out at one step or another (reading the input, which it cannot map then, loading the
// device file, mapping).  Under the smallest, a regular device file larger than --max-bytes is refused at once,
// before a byte of it is read.
TEST(OcifmapLarge, MemoryThatRunsOutEndsTheCommandWithOneLine) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's runtime takes more address space than a small RLIMIT_AS leaves";
#endif
    constexpr size_t kMany = 30000;
    TempDir dir;
    const std::string data = dir.write("oper.json", ocifbench::workload_json(ocifbench::make_oper_stats(kMany)));
    const std::string device = dir.write("device.json", ocifbench::device_json(kMany));
    const std::string sparse = dir.sparse("sparse.json", uint64_t(100) << 30);
    ASSERT_NE("", sparse);
    const std::string line = "ocifmap: memory ran out while ";
    for (const uint64_t mib : {24, 32, 48, 64, 96, 128, 192}) {
        SCOPED_TRACE(std::to_string(mib) + " MiB");
        for (const bool typed : {false, true}) {
            SCOPED_TRACE(typed ? "published printer" : "plain printer");
            if (typed && !ocifmaptest::models_missing().empty() && !ocifmaptest::in_ci()) continue;
            std::vector<std::string> args = {"read", "--device", device, data};
            if (!typed) args.insert(args.begin(), "--no-models");
            const Result r = ocifmaptest::run_ocifmap(args, ocifmaptest::Streams(), mib << 20);
            EXPECT_EQ(1, r.rc) << r.err;
            EXPECT_EQ("", r.out);
            EXPECT_EQ(1u, ocifmaptest::lines_of(r.err).size()) << r.err;
            EXPECT_EQ(0u, r.err.find(line)) << r.err;
        }
    }
    const Result r = ocifmaptest::run_ocifmap({"read", "--no-models", "--device", sparse, "examples/read-interface-state.json"},
                                              ocifmaptest::Streams(), uint64_t(24) << 20);
    EXPECT_EQ(2, r.rc) << r.err;
    EXPECT_EQ("ocifmap: " + sparse + ": too large: 107374182400 bytes, more than 268435456 (the most read: --max-bytes N)\n",
              r.err);
    EXPECT_EQ("", r.out);
}

}  // namespace

// Memory that runs out once the answer has begun to reach standard output: exit 1, one line, and what standard
// output holds is the answer's start, as a failed write leaves it; the line says it is cut short exactly where it
// is.  The command runs with a library ahead of the C++ runtime whose operator new fails from the first byte of
// standard output on.  The plain printer allocates as it prints, so its answer is cut; the published printer
// allocates nothing once it writes, so its answer is whole and memory runs out at a later step.
TEST(OcifmapLarge, MemoryThatRunsOutWhileTheAnswerIsWrittenSaysWhetherItIsCutShort) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's runtime must come first among the libraries, ahead of one that replaces new";
#endif
    constexpr size_t kMany = 2000;
    const std::string cut = "; what standard output holds of it is cut short";
    TempDir dir;
    const std::string data = dir.write("oper.json", ocifbench::workload_json(ocifbench::make_oper_stats(kMany)));
    const std::string device = dir.write("device.json", ocifbench::device_json(kMany));
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "published printer" : "plain printer");
        if (typed && !ocifmaptest::models_missing().empty() && !ocifmaptest::in_ci()) continue;
        std::vector<std::string> args = {"read", "--device", device, data};
        if (!typed) args.insert(args.begin(), "--no-models");
        const Result whole = ocifmaptest::run_ocifmap(args);
        ASSERT_EQ(0, whole.rc) << whole.err.substr(0, 2000);
        ASSERT_GT(whole.out.size(), size_t(4) << 16) << "an answer of several buffers";
        ocifmaptest::Streams streams;
        streams.out = dir.path() + "/answer.json";
        ASSERT_EQ(0, setenv("LD_PRELOAD", OCIFMAP_NEW_FAILS_AFTER_OUTPUT, 1));
        const Result r = ocifmaptest::run_ocifmap(args, streams);
        ASSERT_EQ(0, unsetenv("LD_PRELOAD"));
        const std::string out = ocifmaptest::slurp(streams.out);
        EXPECT_EQ(1, r.rc) << r.err;
        ASSERT_EQ(1u, ocifmaptest::lines_of(r.err).size()) << r.err;
        EXPECT_EQ(0u, r.err.find("ocifmap: memory ran out while ")) << r.err;
        EXPECT_EQ(whole.out.substr(0, out.size()), out) << "the answer's start";
        const bool said_cut =
            r.err.size() > cut.size() && r.err.compare(r.err.size() - cut.size() - 1, cut.size(), cut) == 0;
        EXPECT_EQ(out.size() < whole.out.size(), said_cut) << r.err;
        if (!typed) {
            EXPECT_EQ("ocifmap: memory ran out while printing the answer" + cut + "\n", r.err);
            EXPECT_GT(out.size(), 0u);
            EXPECT_LT(out.size(), whole.out.size());
        }
    }
}

// A large read through the whole command: the native operational state and
// statistics of 10,000 interfaces (the benchmark's data, as JSON) read into
// the published answer, every port answered with both its sub-interfaces.
// The sanitizer build runs it too: decoding, walking, the stand-in's output
// tree and printing must stay linear in the answer's size there as well.
// Read into a closed pipe, the answer stops at its first failed write.
#include <gtest/gtest.h>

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

}  // namespace

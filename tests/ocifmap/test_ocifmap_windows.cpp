// A read decoded and mapped in windows of native list entries answers as the
// whole file at once does, byte for byte: the benchmark's interfaces (every
// third a port, its two sub-interfaces after it) with their operational
// state and statistics, and their configuration, at one, two, seven and
// every entry a window, so that window boundaries fall between a port and its
// sub-interfaces, between an interface's configuration and the next
// interface's, and between the statistics of one interface and the next's.
// A failure in a late window ends the request as at once: nothing printed,
// the same message with the same place in the file.  Standard error, the
// notes included, is the same at every window.  (The golden cases run at
// --window 0, 1, 2 and 7 too: tests/ocifmap/ocifmap_golden.cmake.)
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

constexpr size_t kInterfaces = 60;

// --window values: every entry at once, one, two, seven, the default.
const std::vector<std::vector<std::string>> kWindows = {
    {"--window", "0"}, {"--window", "1"}, {"--window", "2"}, {"--window", "7"}, {}};

// The runs of `read args... file` at every window of kWindows, the first (all at once) first.
std::vector<Result> read_in_windows(const std::vector<std::string> &args, const std::string &file) {
    std::vector<Result> runs;
    for (const auto &w : kWindows) {
        std::vector<std::string> a{"read"};
        a.insert(a.end(), w.begin(), w.end());
        a.insert(a.end(), args.begin(), args.end());
        a.push_back(file);
        runs.push_back(ocifmaptest::run_ocifmap(a));
    }
    return runs;
}

// The same exit status, answer and standard error (messages and notes) at every window.
void expect_same(const std::vector<Result> &runs) {
    for (size_t i = 1; i < runs.size(); ++i) {
        SCOPED_TRACE("window " + (kWindows[i].empty() ? std::string("default") : kWindows[i][1]));
        EXPECT_EQ(runs[0].rc, runs[i].rc);
        EXPECT_TRUE(runs[0].out == runs[i].out) << "the answers differ";
        EXPECT_TRUE(runs[0].err == runs[i].err) << "standard error differs:\n"
                                                << runs[0].err.substr(0, 2000) << "\n---\n"
                                                << runs[i].err.substr(0, 2000);
    }
}

struct WindowCase {
    const char *name;
    ocifbench::Workload (*make)(size_t);
    std::vector<std::string> args;
    const char *top;  // a member the answer holds
};

class OcifmapWindows : public ::testing::TestWithParam<WindowCase> {};

TEST_P(OcifmapWindows, AnswerIsTheSameAtEveryWindow) {
    OCIFMAP_NEED_MODELS();
    yfwhost::reset_all();
    TempDir dir;
    const WindowCase &c = GetParam();
    const std::string data = dir.write("data.json", ocifbench::workload_json(c.make(kInterfaces)));
    std::vector<std::string> args = c.args;
    args.push_back("--device");
    args.push_back(dir.write("device.json", ocifbench::device_json(kInterfaces)));
    const std::vector<Result> runs = read_in_windows(args, data);
    ASSERT_EQ(0, runs[0].rc) << runs[0].err.substr(0, 2000);
    ASSERT_TRUE(nlohmann::json::parse(runs[0].out).contains(c.top)) << runs[0].out.substr(0, 2000);
    expect_same(runs);
}

INSTANTIATE_TEST_SUITE_P(Reads, OcifmapWindows,
                         ::testing::Values(WindowCase{"state_and_statistics", ocifbench::make_oper_stats, {},
                                                      "openconfig-interfaces:interfaces"},
                                           WindowCase{"configuration", ocifbench::make_config_read, {"--op-code", "0"},
                                                      "openconfig-interfaces:interfaces"}),
                         [](const ::testing::TestParamInfo<WindowCase> &i) { return std::string(i.param.name); });

// Native entries of one key merged into one published entry: the note counts each merged entry once at every
// window, though both configuration roots walk the interface configurations, and though a later window puts
// its entries (and the entry above a nested list) where an earlier window's were.
TEST(OcifmapWindowsNotes, MergedEntriesAreCountedOnceAtEveryWindow) {
    yfwhost::reset_all();
    TempDir dir;
    using Json = nlohmann::ordered_json;
    auto config = [](const std::string &name, const std::string &description) {
        return Json{{"active", "act"}, {"interface-name", name}, {"description", description}};
    };
    auto configurations = [](Json entries) {
        return Json{{"Zarvo-KEL-QV-ifmgr-cfg:interface-configurations", {{"interface-configuration", entries}}}};
    };
    auto bundle = [] {
        return Json{{"bundle-interface", "Bundle-Ether1"},
                    {"members", {{"member", Json::array({{{"member-interface", "Eth0/1/2"}, {"bandwidth", 1000}}})}}}};
    };
    Json many = Json::array();
    for (int i = 0; i < 300; ++i) {
        const int k = i < 175 ? i : i - 175;  // the last 125 name the first 125 again
        many.push_back(config("Eth0/" + std::to_string(k / 50) + "/" + std::to_string(k % 50), std::to_string(i)));
    }
    struct Case {
        const char *name;
        Json doc;
        const char *note;
    };
    const Case cases[] = {
        {"two configurations of one interface",
         configurations(Json::array({config("Eth0/1/2", "one"), config("Eth0/1/2", "two")})),
         "note: 1 native entry merged by key into an earlier entry of its list"},
        {"two LACP bundles of one key, each with the same member",
         Json{{"Zarvo-KEL-QV-bundlemgr-oper:lacp-bundles",
               {{"bundles", {{"bundle", Json::array({bundle(), bundle()})}}}}}},
         "note: 1 native entry merged by key into an earlier entry of its list"},
        {"300 configurations, 125 of them again", configurations(many),
         "note: 125 native entries merged by key into an earlier entry of their list"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Result> runs = read_in_windows({}, dir.write("data.json", c.doc.dump(1)));
        ASSERT_EQ(0, runs[0].rc) << runs[0].err.substr(0, 2000);
        EXPECT_NE(std::string::npos, runs[0].err.find(c.note)) << runs[0].err.substr(0, 2000);
        expect_same(runs);
    }
}

// The statistics of the last interface without its name: the statistics read fails in its last window, after
// every other window was mapped; the document ends in a fault of its own after the last top member: the
// decoding fails after every window was mapped.  Either way nothing is printed, the message the same.
TEST(OcifmapWindowsFailure, LateFailureEndsTheRequestAsAtOnce) {
    OCIFMAP_NEED_MODELS();
    yfwhost::reset_all();
    TempDir dir;
    const std::string text = ocifbench::workload_json(ocifbench::make_oper_stats(kInterfaces));
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text);
    auto &stats = doc.at("Zarvo-KEL-QV-infra-statsd-oper:infra-statistics").at("interfaces").at("interface");
    ASSERT_GT(stats.size(), 7u);
    stats.back().erase("interface-name");
    const std::string device = dir.write("device.json", ocifbench::device_json(kInterfaces));
    struct Input {
        const char *name;
        std::string text;
        int rc;
        const char *says;
    };
    const Input inputs[] = {
        {"nameless statistics", doc.dump(1), 1, "subject 'interface-name'"},
        {"fault after the document", text + "\n{", 2, "line"},
    };
    for (const Input &in : inputs) {
        SCOPED_TRACE(in.name);
        const std::vector<Result> runs = read_in_windows({"--device", device}, dir.write("data.json", in.text));
        EXPECT_EQ(in.rc, runs[0].rc) << runs[0].err.substr(0, 2000);
        EXPECT_NE(std::string::npos, runs[0].err.find(in.says)) << runs[0].err.substr(0, 2000);
        for (const Result &r : runs) EXPECT_EQ("", r.out.substr(0, 200));
        expect_same(runs);
    }
}

}  // namespace

// A large read through the whole command: the native operational state and
// statistics of 10,000 interfaces (the benchmark's data, as JSON) read into
// the published answer, every port answered with both its sub-interfaces.
// The sanitizer build runs it too: decoding, walking, the stand-in's output
// tree and printing must stay linear in the answer's size there as well.
// Read into a closed pipe, the answer stops at its first failed write; under
// a small limit of its address space, or where memory runs out while the
// answer is written, the read ends saying memory ran out.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model_load.h"
#include "models.h"
#include "models_needed.h"
#include "native_json.h"
#include "ocifmap_run.h"
#include "workload.h"
#include "yfwhost/host.h"

namespace {

using ocifmaptest::Result;
using ocifmaptest::ScopedEnv;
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
// from a few tens of MiB, where the command starts, to a few hundred, below what each verb needs for 30,000
// interfaces, with the device file and without it, with the published models and without, each runs out at one
// step or another (reading and decoding the input, which it cannot map then, loading the device file, mapping).
// A regular input far larger than the address space (100 GiB of a sparse file) cannot be mapped: memory that ran
// out, not a file too large.  Under the smallest limit a regular device file larger than --max-bytes is refused at
// once, before a byte of it is read.
TEST(OcifmapLarge, MemoryThatRunsOutEndsTheCommandWithOneLine) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's runtime takes more address space than a small RLIMIT_AS leaves";
#endif
    constexpr size_t kMany = 30000;
    TempDir dir;
    const std::string oper = dir.write("oper.json", ocifbench::workload_json(ocifbench::make_oper_stats(kMany)));
    const std::string edit = dir.write("edit.json", ocifbench::workload_json(ocifbench::make_config_edit(kMany)));
    const std::string device = dir.write("device.json", ocifbench::device_json(kMany));
    const std::string sparse = dir.sparse("sparse.json", uint64_t(100) << 30);
    ASSERT_NE("", sparse);
    enum Models { Both, Typed, Untyped };
    // Without the device file an edit or a filter that has decoded its input fails on the interfaces the built-in
    // device lacks: its limits stay below what decoding needs.
    const std::vector<uint64_t> every = {24, 32, 48, 64, 96, 128, 192}, some = {24, 40, 64}, low = {24, 40};
    struct Row {
        const char *name;
        std::vector<std::string> args;
        const std::vector<uint64_t> &mib;
        Models models;
    } rows[] = {
        {"read_in_windows", {"read", "--device", device, oper}, every, Both},
        {"read_in_windows_without_the_device_file", {"read", oper}, some, Untyped},
        {"read_whole", {"read", "--window", "0", "--device", device, oper}, some, Both},
        {"read_whole_without_the_device_file", {"read", "--window", "0", oper}, low, Untyped},
        {"edit", {"edit", "--device", device, edit}, some, Both},
        {"edit_without_the_device_file", {"edit", edit}, low, Both},
        {"edit_journal", {"--journal", "edit", "--device", device, edit}, some, Untyped},
        {"edit_validate", {"--validate", "edit", "--device", device, edit}, some, Typed},
        {"read_validate", {"--validate", "read", "--device", device, oper}, some, Typed},
        {"filter", {"filter", "--device", device, edit}, some, Both},
        {"filter_validate", {"--validate", "filter", "--device", device, edit}, some, Typed},
        {"filter_without_the_device_file", {"filter", edit}, low, Untyped},
        {"read_of_a_file_larger_than_the_address_space", {"read", sparse}, low, Untyped},
    };
    const std::string line = "ocifmap: memory ran out while ";
    for (const Row &row : rows) {
        for (const uint64_t mib : row.mib) {
            for (const bool typed : {false, true}) {
                if ((row.models == Typed && !typed) || (row.models == Untyped && typed)) continue;
                SCOPED_TRACE(std::string(row.name) + ", " + std::to_string(mib) + " MiB, " +
                             (typed ? "with the published models" : "--no-models"));
                if (typed && !ocifmaptest::models_missing().empty() && !ocifmaptest::in_ci()) continue;
                std::vector<std::string> args = row.args;
                if (!typed) args.insert(args.begin(), "--no-models");
                const Result r = ocifmaptest::run_ocifmap(args, ocifmaptest::Streams(), mib << 20);
                EXPECT_EQ(1, r.rc) << r.err;
                EXPECT_EQ("", r.out);
                EXPECT_EQ(1u, ocifmaptest::lines_of(r.err).size()) << r.err;
                EXPECT_EQ(0u, r.err.find(line)) << r.err;
                if (row.args.back() == sparse) {
                    EXPECT_EQ(line + "reading " + sparse + "\n", r.err);
                }
            }
        }
    }
    const Result r = ocifmaptest::run_ocifmap({"read", "--no-models", "--device", sparse, "examples/read-interface-state.json"},
                                              ocifmaptest::Streams(), uint64_t(24) << 20);
    EXPECT_EQ(2, r.rc) << r.err;
    EXPECT_EQ("ocifmap: " + sparse + ": too large: 107374182400 bytes, more than 268435456 (the most read: --max-bytes N)\n",
              r.err);
    EXPECT_EQ("", r.out);
}

// Memory that runs out while the published models load ends the command as anywhere else, never with a warning
// and an answer printed untyped: under each limit from where the command starts to where the typed read of a
// small file goes through, the read either answers as without a limit or ends with one line saying what it was
// doing, nothing on standard output; under some of them it was loading the models.  Below the first limits the
// program or the library cannot be mapped (the dynamic loader's refusal, or "cannot load LIB"); and where memory
// runs out inside libyang's compiling of the models, libyang itself may end the process (README): by a signal,
// nothing on standard output.
TEST(OcifmapLarge, MemoryThatRunsOutWhileTheModelsLoadEndsTheCommandWithOneLine) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's runtime takes more address space than a small RLIMIT_AS leaves";
#endif
    OCIFMAP_NEED_MODELS();
    const std::vector<std::string> args = {"read", "examples/cfg-read-device.json"};
    const Result whole = ocifmaptest::run_ocifmap(args);
    ASSERT_EQ(0, whole.rc) << whole.err;
    const std::string line = "ocifmap: memory ran out while ";
    size_t loading = 0;
    for (uint64_t kib = 10 << 10; kib <= 20 << 10; kib += 256) {
        SCOPED_TRACE(std::to_string(kib) + " KiB");
        const Result r = ocifmaptest::run_ocifmap(args, ocifmaptest::Streams(), kib << 10);
        if (r.rc == 0) {
            EXPECT_EQ(whole.out, r.out) << "the typed answer";
            EXPECT_EQ(whole.err, r.err);
            continue;
        }
        EXPECT_EQ("", r.out);
        if (r.rc == 128 + SIGSEGV || r.rc == 128 + SIGABRT) continue;  // libyang's own end
        if (r.rc == 127) {
            EXPECT_NE(std::string::npos, r.err.find("error while loading shared libraries")) << r.err;
            continue;
        }
        EXPECT_EQ(1, r.rc) << r.err;
        ASSERT_EQ(1u, ocifmaptest::lines_of(r.err).size()) << r.err;
        if (r.err.rfind("ocifmap: cannot load ", 0) == 0) {
            EXPECT_NE(std::string::npos, r.err.find("failed to map segment from shared object")) << r.err;
            continue;
        }
        EXPECT_EQ(0u, r.err.find(line)) << r.err;
        if (r.err == line + "loading the published models\n") ++loading;
    }
    EXPECT_GT(loading, 0u) << "no limit ran out while the models loaded";
}

// Memory that runs out while the models are searched for is no directory without them: a directory below the
// models that cannot be opened for want of memory (a library loaded into the command makes it so) ends the command
// with the one line, never the warning and an untyped answer.
TEST(OcifmapLarge, MemoryThatRunsOutWhileTheModelsAreSearchedEndsTheCommandWithOneLine) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's runtime must come first among the libraries, ahead of one that replaces opendir";
#endif
#ifndef OCIFMAP_OPENDIR_RUNS_OUT
    GTEST_SKIP() << "built without the library that makes a directory run out of memory";
#else
    OCIFMAP_NEED_MODELS();
    TempDir dir;
    const std::string copy = dir.path() + "/models";
    std::filesystem::copy(ocifmap::find_models().dir, copy, std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(copy + "/memory-runs-out-here");
    const ScopedEnv place("OCIFMAP_MODELS", copy.c_str());
    const Result typed = ocifmaptest::run_ocifmap({"read", "examples/cfg-read-device.json"});
    const ScopedEnv shim("LD_PRELOAD", OCIFMAP_OPENDIR_RUNS_OUT);
    const Result r = ocifmaptest::run_ocifmap({"read", "examples/cfg-read-device.json"});
    const Result named = ocifmaptest::run_ocifmap({"--models", copy, "edit", "examples/edit-mtu-enabled.json"});
    EXPECT_EQ(0, typed.rc) << typed.err;
    for (const Result *got : {&r, &named}) {
        EXPECT_EQ(1, got->rc) << got->err;
        EXPECT_EQ("ocifmap: memory ran out while loading the published models\n", got->err);
        EXPECT_EQ("", got->out);
    }
#endif
}

// Memory that runs out while the check of --validate parses the document is no refusal of the models, where
// libyang keeps it as one: a match of a value's pattern that cannot have memory is kept as that value's refusal
// ("no more memory", LY_EVALID) below the parse's own code, which is no code of memory (LY_ESYS).  A library loaded
// into the command makes the first allocation of such a match fail; the command says memory ran out (exit 1, one
// line), never that the models refuse the request (exit 3).
TEST(OcifmapLarge, MemoryAMatchCannotHaveWhileTheCheckParsesIsNoRefusal) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's runtime must come first among the libraries, ahead of one that replaces malloc";
#endif
#ifndef OCIFMAP_MATCH_RUNS_OUT
    GTEST_SKIP() << "built without the library that makes a match run out of memory";
#else
    OCIFMAP_NEED_MODELS();
    TempDir dir;
    // An aggregate's LACP settings: a MAC address (a string of a pattern) and a priority.
    const std::string edit = dir.write(
        "lacp.json", R"({"openconfig-lacp:lacp": {"interfaces": {"interface": [{"name": "Bundle-Ether1", "config": )"
                     R"({"name": "Bundle-Ether1", "system-id-mac": "00:11:22:33:44:55", "system-priority": 100}}]}}})");
    const std::string report = dir.path() + "/parses";
    const Result whole = ocifmaptest::run_ocifmap({"--validate", "edit", edit});
    ASSERT_EQ(0, whole.rc) << whole.err;
    ASSERT_EQ(0, setenv("LD_PRELOAD", OCIFMAP_MATCH_RUNS_OUT, 1));
    ASSERT_EQ(0, setenv("OCIFMAP_PARSE_REPORT", report.c_str(), 1));
    const Result r = ocifmaptest::run_ocifmap({"--validate", "edit", edit});
    ASSERT_EQ(0, unsetenv("LD_PRELOAD"));
    ASSERT_EQ(0, unsetenv("OCIFMAP_PARSE_REPORT"));
    // One parse, in which a match ran out and which answered the code of the pattern library's failure.
    EXPECT_EQ("answered " + std::to_string(LY_ESYS) + ", ran out 1\n", ocifmaptest::slurp(report));
    EXPECT_EQ(1, r.rc) << r.err;
    EXPECT_EQ("", r.out);
    EXPECT_EQ("ocifmap: memory ran out while checking the request against the published models\n", r.err);
#endif
}

// A fault of the modules' text is no memory that ran out: the models are not loaded, with libyang's cause (the
// file whose text it is in, as it lies among the models, and its line), and the command goes on without them after
// one warning, its answer untyped (with --models DIR, the one place looked at, it ends with exit 2).  An empty
// module file is a fault of that file, named so.  (An import of a revision no file holds is a module missing:
// test_model_load.cpp.)
TEST(OcifmapLarge, ModelsWhoseTextIsWrongAreNotLoadedWithTheirReason) {
    OCIFMAP_NEED_MODELS();
    const std::string models = ocifmap::find_models().dir;
    struct Case {
        const char *name;
        const char *file;  // below the models directory
        const char *was;   // a text of the file
        const char *is;    // what takes its place
        std::string reason;
    } cases[] = {
        {"syntax", "openconfig-if-ip.yang", "prefix \"oc-ip\";", "prefix \"oc-ip\" ;;",
         "cannot load the module openconfig-if-ip from DIR: DIR/openconfig-if-ip.yang: Invalid keyword \";\" as a "
         "child of \"module\". (Line number 8.) Parsing module \"openconfig-if-ip\" failed."},
        {"reference", "openconfig-if-ip.yang", "type oc-inet:ipv4-address;", "type oc-inet:ipv4-addres;",
         "cannot compile the modules of DIR: Referenced type \"oc-inet:ipv4-addres\" not found. "
         "(/openconfig-if-ip:{augment='/oc-if:interfaces/oc-if:interface/oc-if:subinterfaces/oc-if:subinterface'}/"
         "{uses='ipv4-top'}/openconfig-if-ip:ipv4/addresses/address/config/{uses='ipv4-address-config'}/ip)"},
        {"empty_file", "openconfig-yang-types.yang", "", "",
         "cannot load the module openconfig-interfaces from DIR: DIR/openconfig-yang-types.yang: Unexpected "
         "end-of-input. (Line number 1.)"},
    };
    const Result untyped = ocifmaptest::run_ocifmap({"--no-models", "read", "examples/cfg-read-device.json"});
    ASSERT_EQ(0, untyped.rc) << untyped.err;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string copy = dir.path() + "/models";
        std::filesystem::copy(models, copy, std::filesystem::copy_options::recursive);
        const std::string path = copy + "/" + c.file;
        std::string text = ocifmaptest::slurp(path);
        if (*c.was == '\0') {
            text.clear();
        } else {
            const size_t at = text.find(c.was);
            ASSERT_NE(std::string::npos, at);
            text.replace(at, std::strlen(c.was), c.is);
        }
        dir.write(std::string("models/") + c.file, text);
        std::string reason = c.reason;
        for (size_t at; (at = reason.find("DIR")) != std::string::npos;) reason.replace(at, 3, copy);
        std::string err;
        EXPECT_EQ(nullptr, ocifmap::load_models(ocifmap::find_models(copy).models, err));
        EXPECT_EQ(reason, err);
        const Result r = [&] {
            const ScopedEnv place("OCIFMAP_MODELS", copy.c_str());
            return ocifmaptest::run_ocifmap({"read", "examples/cfg-read-device.json"});
        }();
        EXPECT_EQ(0, r.rc) << r.err;
        EXPECT_EQ(untyped.out, r.out);
        EXPECT_EQ("ocifmap: warning: published models not loaded: " + reason + "; the answer is printed untyped\n" +
                      untyped.err,
                  r.err);
        const Result named = ocifmaptest::run_ocifmap({"--models", copy, "read", "examples/cfg-read-device.json"});
        EXPECT_EQ(2, named.rc) << named.err;
        EXPECT_EQ("ocifmap: published models not loaded: " + reason + "\n", named.err);
        EXPECT_EQ("", named.out);
    }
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

// An exception the command does not expect (none but memory that ran out ends it by one) ends it as the C++
// runtime ends it: SIGABRT after its line saying what was thrown, nothing said of memory.  The library that makes
// memory run out while the answer is written throws something else instead.
TEST(OcifmapLarge, AnExceptionOtherThanMemoryEndsTheCommandWithTheRuntimesLine) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's runtime must come first among the libraries, ahead of one that replaces new";
#endif
    TempDir dir;
    const std::string data = dir.write("oper.json", ocifbench::workload_json(ocifbench::make_oper_stats(2000)));
    const std::string device = dir.write("device.json", ocifbench::device_json(2000));
    ocifmaptest::Streams streams;
    streams.out = dir.path() + "/answer.json";
    ASSERT_EQ(0, setenv("LD_PRELOAD", OCIFMAP_NEW_FAILS_AFTER_OUTPUT, 1));
    ASSERT_EQ(0, setenv("OCIFMAP_NEW_THROWS", "not memory", 1));
    const Result r = ocifmaptest::run_ocifmap({"--no-models", "read", "--device", device, data}, streams);
    ASSERT_EQ(0, unsetenv("OCIFMAP_NEW_THROWS"));
    ASSERT_EQ(0, unsetenv("LD_PRELOAD"));
    EXPECT_EQ(128 + SIGABRT, r.rc) << r.err;
    EXPECT_EQ("terminate called after throwing an instance of 'std::runtime_error'\n  what():  not memory\n", r.err);
}

// The ocifmap command as a whole: command lines, bad input files, mapping
// failures, the journal and log outputs, the records' choice of roots.  Each
// case runs the built command over the built library.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "models_needed.h"
#include "ocifmap_run.h"

namespace {

using ocifmaptest::lines_of;
using ocifmaptest::Result;
using ocifmaptest::TempDir;
namespace fs = std::filesystem;

constexpr int kMappingFailed = 1;
constexpr int kBadInput = 2;
constexpr int kRefused = 3;
constexpr int kOutputFailed = 4;

// Line forms, checked by hand (std::regex trips the compiler's warnings under the sanitizers).
bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// "<operation name>[ <anything>]".
bool is_operation_line(const std::string &l) {
    if (l.empty() || std::isdigit(static_cast<unsigned char>(l[0])) != 0) return false;
    size_t i = 0;
    while (i < l.size() && is_name_char(l[i])) ++i;
    return i > 0 && (i == l.size() || l[i] == ' ');
}

// "add_path path=<path> ns=<module or -> value=<text or -> node=<tag or -> list=<0|1> flags=0x<hex> tree=<root|entry>".
bool is_add_path_line(const std::string &l) {
    const char *const keys[] = {"add_path path=", " ns=", " value=", " node=", " list=", " flags=0x", " tree="};
    size_t at = 0;
    std::vector<size_t> pos;
    for (const char *k : keys) {
        const size_t p = l.find(k, at);
        if (p == std::string::npos || (pos.empty() && p != 0)) return false;
        pos.push_back(p);
        at = p + std::strlen(k);
    }
    auto field = [&](size_t i) {
        const size_t from = pos[i] + std::strlen(keys[i]);
        const size_t to = i + 1 < pos.size() ? pos[i + 1] : l.size();
        return l.substr(from, to - from);
    };
    for (size_t i = 0; i < pos.size(); ++i)
        if (field(i).empty()) return false;
    for (size_t i : {0u, 1u, 3u})
        if (field(i).find(' ') != std::string::npos) return false;
    if (field(4) != "0" && field(4) != "1") return false;
    for (char c : field(5))
        if (std::isxdigit(static_cast<unsigned char>(c)) == 0) return false;
    return field(6) == "root" || field(6) == "entry";
}

// "#<n>: TRC: <function>:<line> ctx=0x<hex>,<text>" (or ERR).
bool is_trace_record(const std::string &l) {
    size_t i = 0;
    if (l.empty() || l[i++] != '#') return false;
    const size_t digits = i;
    while (i < l.size() && std::isdigit(static_cast<unsigned char>(l[i])) != 0) ++i;
    if (i == digits || l.compare(i, 7, ": TRC: ") != 0) {
        if (i == digits || l.compare(i, 7, ": ERR: ") != 0) return false;
    }
    i += 7;
    const size_t fn = i;
    while (i < l.size() && is_name_char(l[i])) ++i;
    if (i == fn || i >= l.size() || l[i++] != ':') return false;
    const size_t line = i;
    while (i < l.size() && std::isdigit(static_cast<unsigned char>(l[i])) != 0) ++i;
    if (i == line || l.compare(i, 7, " ctx=0x") != 0) return false;
    i += 7;
    const size_t hex = i;
    while (i < l.size() && std::isxdigit(static_cast<unsigned char>(l[i])) != 0) ++i;
    return i > hex && i < l.size() && l[i] == ',';
}

// Runs the command from the repository root (with its standard streams where
// given).  Without the published models it warns once that it decodes
// without them; that line is dropped here.
Result ocifmap(const std::vector<std::string> &args, const ocifmaptest::Streams &streams = {}) {
    Result r = ocifmaptest::run_ocifmap(args, streams);
    const std::string warning = "ocifmap: warning: published models not found";
    if (r.err.rfind(warning, 0) == 0) r.err.erase(0, r.err.find('\n') == std::string::npos ? r.err.size() : r.err.find('\n') + 1);
    return r;
}

const char *const kEdit = R"({"openconfig-interfaces:interfaces": {"interface": [
  {"name": "Eth0/1/2", "config": {"name": "Eth0/1/2", "type": "iana-if-type:ethernetCsmacd", "mtu": 1500}}]}})";

// ---------------------------------------------------------------- command lines

struct LineCase {
    const char *name;
    std::vector<std::string> args;
    int rc;
    const char *err;  // a text stderr holds
};

void PrintTo(const LineCase &c, std::ostream *os) { *os << c.name; }

class CommandLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLine, IsRefusedWithExitTwoAndAMessage) {
    const LineCase &c = GetParam();
    const Result r = ocifmap(c.args);
    EXPECT_EQ(c.rc, r.rc) << r.err;
    EXPECT_NE(std::string::npos, r.err.find(c.err)) << r.err;
    EXPECT_EQ("", r.out);
}

INSTANTIATE_TEST_SUITE_P(
    Ocifmap, CommandLine,
    ::testing::Values(
        LineCase{"NoVerb", {}, kBadInput, "usage: ocifmap"},
        LineCase{"UnknownVerb", {"frobnicate"}, kBadInput, "unknown verb 'frobnicate'"},
        LineCase{"UnknownOption", {"edit", "--bogus", "examples/edit-lacp.json"}, kBadInput,
                 "unknown option '--bogus'"},
        LineCase{"EditWithoutFile", {"edit"}, kBadInput, "edit takes one FILE"},
        LineCase{"ReadWithTwoFiles", {"read", "a.json", "b.json"}, kBadInput, "read takes one FILE (got 2)"},
        LineCase{"HooksWithOperand", {"hooks", "x"}, kBadInput, "hooks takes no operand"},
        LineCase{"OpCodeNotANumber", {"edit", "--op-code", "abc", "x.json"}, kBadInput,
                 "--op-code: 'abc' is not a decimal number from 0 to 4294967295"},
        LineCase{"OpCodeNegative", {"edit", "--op-code=-1", "x.json"}, kBadInput,
                 "--op-code: '-1' is not a decimal number"},
        LineCase{"OpCodeTooLarge", {"filter", "--op-code", "4294967296", "x.json"}, kBadInput,
                 "'4294967296' is not a decimal number"},
        LineCase{"OpCodeWithoutValue", {"edit", "x.json", "--op-code"}, kBadInput, "--op-code needs a value"},
        LineCase{"RouterTypeNotANumber", {"read", "--router-type", "7x", "x.json"}, kBadInput,
                 "--router-type: '7x' is not a decimal number"},
        LineCase{"WindowOfAnEdit", {"edit", "--window", "5", "x.json"}, kBadInput, "--window is an option of read"},
        LineCase{"WindowOfAFilter", {"filter", "--window=0", "x.json"}, kBadInput, "--window is an option of read"},
        LineCase{"NoModelsAndModels", {"edit", "--no-models", "--models", "/tmp", "x.json"}, kBadInput,
                 "--models and --no-models exclude each other"},
        LineCase{"NoModelsAndValidate", {"edit", "--no-models", "--validate", "x.json"}, kBadInput,
                 "--validate needs the published models"},
        LineCase{"FlagWithValue", {"edit", "--journal=1", "x.json"}, kBadInput, "option --journal takes no value"},
        LineCase{"HelpWithValue", {"--help=x"}, kBadInput, "option --help takes no value"},
        LineCase{"VersionWithValue", {"--version=9"}, kBadInput, "option --version takes no value"},
        LineCase{"EmptyLibrary", {"--lib", "", "hooks"}, kBadInput, "--lib needs a file"},
        LineCase{"EmptyLibraryJoined", {"--lib=", "hooks"}, kBadInput, "--lib needs a file"},
        LineCase{"EmptyDevice", {"--device=", "hooks"}, kBadInput, "--device needs a file"},
        LineCase{"BareLibraryNameIsAFile", {"--lib", "libocifmgr.so", "hooks"}, kMappingFailed,
                 "cannot load ./libocifmgr.so"},
        LineCase{"MissingLibrary", {"--lib", "/nonexistent/libocifmgr.so", "hooks"}, kMappingFailed,
                 "cannot load /nonexistent/libocifmgr.so"}),
    [](const ::testing::TestParamInfo<LineCase> &i) { return std::string(i.param.name); });

// Every number option is decimal: another base, a sign, a blank, a leading zero, a fraction or an exponent is
// refused, naming the option ("010" was 8 and "0x0a" 10); a decimal number is taken.
// hooks loads no models, no device and no FILE, and prints its own journal: an option it would take without effect
// is refused, as a read's --window is of an edit, wherever it stands and whatever its value names.  The two it
// takes still serve it.
TEST(OcifmapCommandLine, HooksRefusesTheOptionsOfTheRequests) {
    const std::string requests = " is an option of edit, filter and read";
    const struct {
        std::vector<std::string> args;
        std::string said;
    } cases[] = {
        {{"--models", "/nonexistent", "hooks"}, "--models" + requests},
        {{"hooks", "--models=/nonexistent"}, "--models" + requests},
        {{"--no-models", "hooks"}, "--no-models" + requests},
        {{"--device", "/nonexistent", "hooks"}, "--device" + requests},
        {{"hooks", "--validate"}, "--validate" + requests},
        {{"--journal", "hooks"}, "--journal" + requests},
        {{"--log", "hooks"}, "--log" + requests},
        {{"--max-bytes", "5", "hooks"}, "--max-bytes" + requests},
        {{"--max-members", "5", "hooks"}, "--max-members" + requests},
        {{"--op-code", "2", "hooks"}, "--op-code" + requests},
        {{"--router-type", "7", "hooks"}, "--router-type" + requests},
        {{"--window", "1", "hooks"}, "--window is an option of read"},
        {{"hooks", "--root", "ymap_qo_lvla_interfaces"}, "--root is an option of read"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const Result r = ocifmap(c.args);
        EXPECT_EQ(kBadInput, r.rc) << r.err;
        EXPECT_EQ("", r.out);
        EXPECT_EQ(0u, r.err.find("ocifmap: " + c.said + "\n")) << r.err;
    }
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"hooks"}, {"--sysdb-missing", "hooks"}, {"--lib", ocifmap::build_tree().library, "hooks"}}) {
        const Result r = ocifmap(args);
        EXPECT_NE(kBadInput, r.rc) << r.err;
        EXPECT_EQ(0u, r.out.find("library ")) << r.out;
    }
}

TEST(OcifmapCommandLine, NumberOptionsAreDecimalAndAnythingElseIsRefusedNamingTheOption) {
    const struct {
        const char *option;
        const char *good;
    } options[] = {{"--op-code", "10"}, {"--router-type", "10"}, {"--window", "10"}, {"--max-members", "1000"},
                   {"--max-bytes", "1000"}};
    for (const auto &o : options) {
        for (const char *value : {"010", "00", "0x0a", "0X0A", "0b1010", "+10", " 10", "10 ", "1e1", "10.0", ""}) {
            SCOPED_TRACE(std::string(o.option) + " '" + value + "'");
            const Result r = ocifmap({"read", "--no-models", o.option, value, "examples/read-interface-state.json"});
            EXPECT_EQ(kBadInput, r.rc);
            EXPECT_EQ(0u, r.err.find(std::string("ocifmap: ") + o.option + ": '" + value + "' is not a decimal number "))
                << r.err;
            EXPECT_EQ("", r.out);
        }
        const Result r = ocifmap({"read", "--no-models", o.option, o.good, "examples/read-interface-state.json"});
        EXPECT_EQ(0, r.rc) << o.option << " " << o.good << ": " << r.err;
    }
}

// The first line of a run's standard error, for a reason given in one line.
std::string first_line(const Result &r) {
    const std::string line = r.err.substr(0, r.err.find('\n'));
    return line.empty() ? "nothing on standard error" : line;
}

// Runs program with args in directory cwd in a mount namespace of its own without /proc (unmounted there).
Result run_without_proc(const std::string &program, std::vector<std::string> args, const std::string &cwd) {
    // The dynamic loader, which finds the stand-in from the command's own place too, is told it (LD_ORIGIN_PATH:
    // what a user without /proc sets); the command itself takes nothing from the environment.
    const std::string origin = fs::path(program).parent_path().string();
    args.insert(args.begin(), {"-m", "--propagation", "private", "sh", "-c",
                               "umount -l /proc && o=$1 && shift && LD_ORIGIN_PATH=$o exec \"$0\" \"$@\"", program,
                               origin});
    return ocifmaptest::run_program("/usr/bin/unshare", args, cwd);
}

// Why a program cannot be run here without /proc, found on programs of its own (never the command): unshare(1)
// and the unmount of /proc in a mount namespace of its own, which must leave no /proc/self; in a sanitizer build
// this test program too, whose runtime is the command's.  Empty where it can be.
std::string without_proc_missing(const std::string &cwd) {
    if (access("/usr/bin/unshare", X_OK) != 0) return "needs unshare(1) (/usr/bin/unshare, util-linux)";
    const Result gone = ocifmaptest::run_program(
        "/usr/bin/unshare", {"-m", "--propagation", "private", "sh", "-c", "umount -l /proc && test ! -e /proc/self"},
        cwd);
    if (gone.rc != 0)
        return "needs the right to unmount /proc in a mount namespace of its own (unshare -m: exit " +
               std::to_string(gone.rc) + ", " + first_line(gone) + ")";
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // LeakSanitizer stops the program's threads at its end through /proc/PID/task, and the runtime reads its
    // options from /proc/self/environ, so that none given (detect_leaks=0) reaches it without /proc: where this
    // test program, of the command's runtime, fails so in the runtime's own words, the command cannot end well
    // either.
    const Result self = run_without_proc(fs::read_symlink("/proc/self/exe").string(), {"--gtest_list_tests"}, cwd);
    std::string said;  // the runtime's "==PID==TEXT" lines but its warnings and hints
    for (const std::string &line : lines_of(self.err)) {
        const size_t end = line.rfind("==", 0) == 0 ? line.find("==", 2) : std::string::npos;
        if (end == std::string::npos) continue;
        const std::string text = line.substr(end + 2);
        if (text.rfind("WARNING", 0) != 0 && text.rfind("HINT", 0) != 0) said += (said.empty() ? "" : " ") + text;
    }
    if (self.rc != 0 && !said.empty())
        return "a program of this sanitizer build cannot end well without /proc, which its runtime needs (this test "
               "program run so: exit " +
               std::to_string(self.rc) + ", " + said + ")";
#endif
    return {};
}

// Where the command cannot tell where it lies (no /proc, as in a chroot), it has no default library: it says so
// and exits 1 rather than loading a path that the working directory decides (a library lies where the installed
// command's relative default leads from there); --lib and --version need no place of its own.  It skips only
// where a probe of its own cannot run a program without /proc; the command's --version must then run.
TEST(OcifmapCommandLine, WithoutItsOwnPlaceItLoadsNoDefaultLibrary) {
    TempDir dir;
    const std::string library = ocifmap::build_tree().library;
    ASSERT_NE("", library);
    for (const char *libdir : {"lib", "lib/x86_64-linux-gnu"}) {
        fs::create_directories(dir.path() + "/" + libdir + "/ocifmgr");
        fs::copy_file(library, dir.path() + "/" + libdir + "/ocifmgr/libocifmgr.so");
    }
    fs::create_directories(dir.path() + "/work");
    const std::string missing = without_proc_missing(dir.path() + "/work");
    if (!missing.empty()) GTEST_SKIP() << missing;
    auto without_proc = [&](const std::vector<std::string> &args) {
        return run_without_proc(OCIFMAP_BIN, args, dir.path() + "/work");
    };
    const Result version = without_proc({"--version"});
    ASSERT_EQ(0, version.rc) << version.err;
    EXPECT_EQ(0u, version.out.find("ocifmap ")) << version.out;
    const Result hooks = without_proc({"hooks"});
    EXPECT_EQ(kMappingFailed, hooks.rc) << hooks.out;
    EXPECT_EQ("", hooks.out);
    EXPECT_EQ("ocifmap: no library to load by default: the command cannot tell where it lies "
              "(/proc/self/exe: No such file or directory); give --lib PATH\n",
              hooks.err);
    const Result help = without_proc({"--help"});
    EXPECT_EQ(0, help.rc);
    EXPECT_NE(std::string::npos, help.out.find("(default none: the command cannot tell where it lies")) << help.out;
    const Result given = without_proc({"--lib", library, "hooks"});
    EXPECT_EQ(0, given.rc) << given.err;
    EXPECT_EQ(0u, given.out.find("library " + library + "\n")) << given.out;
}

// The build tree's command looks for the libraries it and the plug-in need beside it (the stand-in's) and in the
// system's directories only, never in the directory it is run from: there a file named as each of them (as readelf
// lists them), which is no library, changes nothing (with an empty entry in its RUNPATH, the loader took the file
// for the library and the command exited 127).
TEST(OcifmapCommandLine, LooksForNoLibraryInTheDirectoryItIsRunFrom) {
    const std::string library = ocifmap::build_tree().library;
    ASSERT_NE("", library) << ocifmap::build_tree().library_refused;
    const Result needed = ocifmaptest::run_program("/usr/bin/env", {"readelf", "-dW", OCIFMAP_BIN, library});
    ASSERT_EQ(0, needed.rc) << needed.err;
    TempDir dir;
    size_t names = 0;
    for (const std::string &line : lines_of(needed.out)) {
        const size_t at = line.find("(NEEDED)");
        const size_t from = line.find('[', at);
        if (at == std::string::npos || from == std::string::npos || line.back() != ']') continue;
        dir.write(line.substr(from + 1, line.size() - from - 2), "no library\n");
        ++names;
    }
    ASSERT_GT(names, 4u) << needed.out;
    for (const char *verb : {"--version", "hooks"}) {
        const Result r = ocifmaptest::run_program(OCIFMAP_BIN, {verb}, dir.path());
        EXPECT_EQ(0, r.rc) << verb << ": " << r.err;
        EXPECT_EQ(0u, r.out.find(verb == std::string("hooks") ? "library " + library + "\n" : "ocifmap "))
            << verb << ": " << r.out;
    }
}

// A build tree's command whose library does not count (another user could change it or a directory on its way)
// has no default library: `hooks` exits 1 with one line naming the library and why, and --help says "none" and
// why, never a file of another layout (the installed one's place taken from the build's command).  The command
// is a copy of the built one in a build tree of the test's own (its stand-in beside it, as the build lays it).
TEST(OcifmapCommandLine, ABuildTreesLibraryThatDoesNotCountIsNoDefault) {
    const bool root = geteuid() == 0;
    TempDir t;
    const std::string build = fs::canonical(t.path()).string() + "/build";
    fs::create_directories(build + "/ocifmap");
    fs::create_directories(build + "/libs");
    const std::string command = build + "/ocifmap/ocifmap";
    fs::copy_file(OCIFMAP_BIN, command);
    fs::create_directory_symlink(fs::canonical(fs::path(OCIFMAP_BIN).parent_path() / ".." / "host"), build + "/host");
    const std::string built = ocifmap::build_tree().library;
    ASSERT_NE("", built) << ocifmap::build_tree().library_refused;
    struct Case {
        const char *what;
        const char *library;  // below the build directory, as the build tree's file names it
        mode_t mode;          // the library's (0: not there)
        mode_t libs_mode;     // the directory libs/'s
        bool strange;         // given to nobody
        const char *failing;  // the name that fails, below the build directory (empty: the library counts)
        const char *why;      // what the reason says of it
    };
    const Case cases[] = {
        {"as the build makes it", "libocifmgr.so", 0755, 0755, false, "", ""},
        {"writable by all", "libocifmgr.so", 0777, 0755, false, "libocifmgr.so", " may be written by others"},
        {"in a directory anyone may write", "libs/libocifmgr.so", 0755, 0777, false, "libs",
         " may be written by others"},
        {"not there", "gone/libocifmgr.so", 0, 0755, false, "gone", ": No such file or directory"},
        {"another user's", "libocifmgr.so", 0755, 0755, true, "libocifmgr.so", " is owned by nobody"},
    };
    for (const Case &c : cases) {
        if (c.strange && !root) continue;
        const std::string library = build + "/" + c.library;
        for (const char *l : {"libocifmgr.so", "libs/libocifmgr.so"}) fs::remove(build + "/" + l);
        if (c.mode != 0) {
            fs::copy_file(built, library);
            fs::permissions(library, fs::perms(c.mode));
        }
        fs::permissions(build + "/libs", fs::perms(c.libs_mode));
        if (c.strange) {
            ASSERT_EQ(0, chown(library.c_str(), 65534, 65534));
        }
        t.write("build/ocifmap/build-tree.txt", "build=" + build + "\nlibrary=" + library + "\n");
        const Result hooks = ocifmaptest::run_program(command, {"hooks"}, OCIFMGR_SOURCE_DIR);
        const Result help = ocifmaptest::run_program(command, {"--help"}, OCIFMGR_SOURCE_DIR);
        EXPECT_EQ(0, help.rc) << c.what;
        if (c.failing[0] == '\0') {
            EXPECT_EQ(0, hooks.rc) << c.what << ": " << hooks.err;
            EXPECT_EQ(0u, hooks.out.find("library " + library + "\n")) << c.what << ": " << hooks.out;
            EXPECT_NE(std::string::npos, help.out.find("(default " + library + ")")) << c.what << ": " << help.out;
            continue;
        }
        const std::string why =
            "the build tree's library " + library + " is passed over: " + build + "/" + c.failing + c.why;
        EXPECT_EQ(kMappingFailed, hooks.rc) << c.what;
        EXPECT_EQ("", hooks.out) << c.what;
        EXPECT_EQ("ocifmap: no library to load by default: " + why + "; give --lib PATH\n", hooks.err) << c.what;
        EXPECT_NE(std::string::npos, help.out.find("(default none: " + why + ")")) << c.what << ": " << help.out;
        EXPECT_EQ(std::string::npos, help.out.find("lib/ocifmgr/libocifmgr.so")) << c.what << ": " << help.out;
        // --lib names a library the user chose: not checked.
        const Result given = ocifmaptest::run_program(command, {"--lib", built, "hooks"}, OCIFMGR_SOURCE_DIR);
        EXPECT_EQ(0, given.rc) << c.what << ": " << given.err;
    }
    if (!root) std::cout << "skipped: a library another user's (needs root to give it to nobody)\n";
}

TEST(OcifmapCommandLine, HelpNamesEveryVerbAndTheOperationMapping) {
    const Result r = ocifmap({"--help"});
    EXPECT_EQ(0, r.rc);
    for (const char *text : {"hooks", "edit", "filter", "read", "--op-code", "--journal", "--log", "--device",
                             "--router-type", "--validate", "replace (1)", "delete (3)", "remove (4)"})
        EXPECT_NE(std::string::npos, r.out.find(text)) << text;
}

// ---------------------------------------------------------------- bad input files

struct InputCase {
    const char *name;
    const char *verb;
    std::string text;
    const char *where;  // the place the message names ("at ...")
    const char *what;   // the message
    bool schema;        // the message needs the published models
};

void PrintTo(const InputCase &c, std::ostream *os) { *os << c.name; }

class BadInput : public ::testing::TestWithParam<InputCase> {};

TEST_P(BadInput, ExitsTwoNamingThePlaceInTheFile) {
    const InputCase &c = GetParam();
    if (c.schema) OCIFMAP_NEED_MODELS();
    TempDir dir;
    const std::string file = dir.write("in.json", c.text);
    const Result r = ocifmap({c.verb, file});
    EXPECT_EQ(kBadInput, r.rc) << r.err;
    EXPECT_EQ("", r.out);
    ASSERT_EQ(1u, lines_of(r.err).size()) << r.err;
    EXPECT_EQ(0u, r.err.find("ocifmap: " + file + ": at " + c.where)) << r.err;
    EXPECT_NE(std::string::npos, r.err.find(c.what)) << r.err;
}

std::string deep_nesting(size_t depth) {
    std::string s = "{\"openconfig-interfaces:interfaces\": ";
    for (size_t i = 0; i < depth; ++i) s += "{\"a\": ";
    s += "1";
    for (size_t i = 0; i < depth; ++i) s += "}";
    return s + "}";
}

std::string huge_string(size_t bytes) {
    return R"({"openconfig-interfaces:interfaces": {"interface": [{"name": ")" + std::string(bytes, 'x') + "\"}]}}";
}

INSTANTIATE_TEST_SUITE_P(
    Ocifmap, BadInput,
    ::testing::Values(
        InputCase{"NotJson", "edit", "{\"openconfig-interfaces:interfaces\": {", "/openconfig-interfaces:interfaces",
                  "not JSON", false},
        InputCase{"TrailingComma", "edit", R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "a",}]}})",
                  "/openconfig-interfaces:interfaces/interface/0/name", "not JSON", false},
        InputCase{"EmptyFile", "read", "", "the document", "not JSON", false},
        InputCase{"NotAnObject", "edit", "[1, 2]", "the document", "must be a JSON object", false},
        InputCase{"WrongTopForEdit", "edit", R"({"openconfig-if-aggregate:aggregation": {}})",
                  "/openconfig-if-aggregate:aggregation", "unexpected top member", false},
        InputCase{"NativeTopForEdit", "edit", R"({"Zarvo-KEL-QV-ifmgr-cfg:interface-configurations": {}})",
                  "/Zarvo-KEL-QV-ifmgr-cfg:interface-configurations", "unexpected top member", false},
        InputCase{"PublishedTopForRead", "read", kEdit, "/openconfig-interfaces:interfaces", "unexpected top member",
                  false},
        InputCase{"UnservedNativeTop", "read", R"({"Zarvo-KEL-QV-ipv4-io-cfg:ipv4-network": {}})",
                  "/Zarvo-KEL-QV-ipv4-io-cfg:ipv4-network", "unexpected top member", false},
        InputCase{"TwoTopsForEdit", "edit", R"({"openconfig-interfaces:interfaces": {}, "openconfig-lacp:lacp": {}})",
                  "the document", "exactly one top member", false},
        InputCase{"UnqualifiedTop", "edit", R"({"interfaces": {}})", "/interfaces", "must be qualified", false},
        InputCase{"UnknownModule", "edit",
                  R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "a", "frob-module:x": 1}]}})",
                  "/openconfig-interfaces:interfaces/interface/0/frob-module:x", "unknown module \"frob-module\"",
                  false},
        InputCase{"ListNotAnArray", "edit", R"({"openconfig-interfaces:interfaces": {"interface": {"name": "a"}}})",
                  "/openconfig-interfaces:interfaces/interface", "its value must be an array of entries", true},
        InputCase{"LeafGivenAnObject", "edit",
                  R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "a", "config": {"mtu": {"x": 1}}}]}})",
                  "/openconfig-interfaces:interfaces/interface/0/config/mtu", "is a leaf", true},
        InputCase{"ContainerGivenANumber", "edit",
                  R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "a", "config": 5}]}})",
                  "/openconfig-interfaces:interfaces/interface/0/config", "is a container", true},
        InputCase{"NullValue", "edit",
                  R"({"openconfig-interfaces:interfaces": {"interface": [{"name": null}]}})",
                  "/openconfig-interfaces:interfaces/interface/0/name", "null is not a value", false},
        InputCase{"UnknownOperation", "edit",
                  R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "a", "@": {"ietf-netconf:operation": "frob"}}]}})",
                  "/openconfig-interfaces:interfaces/interface/0/@/ietf-netconf:operation", "unknown operation \"frob\"",
                  false},
        InputCase{"DuplicateMember", "edit",
                  R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "a", "name": "b"}]}})",
                  "/openconfig-interfaces:interfaces/interface/0/name", "duplicate member \"name\"", false},
        InputCase{"TenThousandDeep", "edit", deep_nesting(10000), "/openconfig-interfaces:interfaces/a/a/a/a/a/a", "nesting deeper than",
                  false},
        InputCase{"OneMebibyteString", "edit", huge_string(1 << 20), "/openconfig-interfaces:interfaces/interface/0/name",
                  "a string of 1048576 bytes", false}),
    [](const ::testing::TestParamInfo<InputCase> &i) { return std::string(i.param.name); });

TEST(OcifmapInput, AFileThatCannotBeReadIsABadInputWithTheSystemsReason) {
    const Result r = ocifmap({"edit", "/nonexistent/request.json"});
    EXPECT_EQ(kBadInput, r.rc);
    EXPECT_EQ("ocifmap: /nonexistent/request.json: cannot read the file: No such file or directory\n", r.err);
    const Result dir = ocifmap({"edit", "/"});
    EXPECT_EQ(kBadInput, dir.rc);
    EXPECT_EQ("ocifmap: /: cannot read the file: Is a directory\n", dir.err);
}

TEST(OcifmapInput, BadDeviceFileIsABadInput) {
    TempDir dir;
    const std::string req = dir.write("req.json", kEdit);
    for (const char *device : {"{\"interfaces\": 5", "[]", ""}) {
        const std::string dev = dir.write("device.json", device);
        const Result r = ocifmap({"edit", "--device", dev, req});
        EXPECT_EQ(kBadInput, r.rc) << device;
        EXPECT_NE(std::string::npos, r.err.find(dev + ": bad device file")) << r.err;
        EXPECT_EQ("", r.out);
    }
    // Each fault with its place; a file that names another file is not read as that one.
    const std::string real = dir.write("real.json", R"({"interfaces": [{"name": "Eth0/1/2"}]})");
    struct Case {
        std::string text;
        const char *message;
    } cases[] = {
        {"{\n  \"interfaces\": [\n    {\"name\": \"Eth0/1/2\", \"imtype\": -15}\n  ]\n}",
         "at /interfaces/0/imtype (line 3, column 36): a number from 0 to 65535 is expected, not -15"},
        {R"({"interfaces": [{"name": "A"}, {"name": "A"}]})",
         "at /interfaces/1/name (line 1, column 41): interface \"A\" is listed twice (first at /interfaces/0)"},
        {R"({"router-type": 7})", "at /router-type (line 1, column 2): unknown key \"router-type\" (known: interfaces, "
                                  "subinterfaces, router_type, time_stamp_ns)"},
        {real, "at the document (line 1, column 1): not JSON: syntax error while parsing value - invalid literal; last "
               "read: '/'"},
    };
    for (const Case &c : cases) {
        const std::string dev = dir.write("device.json", c.text);
        const Result r = ocifmap({"edit", "--device", dev, req});
        EXPECT_EQ(kBadInput, r.rc) << c.text;
        EXPECT_EQ("ocifmap: " + dev + ": bad device file: " + c.message + "\n", r.err);
        EXPECT_EQ("", r.out);
    }
    const Result missing = ocifmap({"edit", "--device", dir.path() + "/none.json", req});
    EXPECT_EQ(kBadInput, missing.rc);
    EXPECT_NE(std::string::npos, missing.err.find("none.json: cannot read the file: No such file or directory"))
        << missing.err;
}

// ---------------------------------------------------------------- mapping failures

TEST(OcifmapMapping, AFailedRootPrintsItsStatusSubjectAndPlaceAndExitsOne) {
    // A leaf the models have and the library does not map.
    TempDir dir;
    const std::string file = dir.write("in.json", R"({"openconfig-interfaces:interfaces": {"interface": [
      {"name": "Eth0/1/2", "config": {"name": "Eth0/1/2", "type": "iana-if-type:ethernetCsmacd", "loopback-mode": "NONE"}}]}})");
    const Result r = ocifmap({"edit", file});
    EXPECT_EQ(kMappingFailed, r.rc);
    EXPECT_EQ("error: YFW_MAP_ERR_UNSUPPORTED (0xaaf2e600) subject 'loopback-mode' at "
              "/openconfig-interfaces:interfaces/interface/0/config/loopback-mode (line 2, column 98): Unsupported tag is "
              "specified in the request.\n",
              r.err)
        << "the reason is the last error record the library logged, without --log";
    EXPECT_EQ("", r.out) << "no tree is printed for a failed request";
}

// The place of a library failure is that of the node the walk was in when the library logged its record, or
// of its child the subject names: an interface the device lacks, a missing list key.
TEST(OcifmapMapping, EveryFailureOfTheLibraryIsPlaced) {
    TempDir dir;
    struct Case {
        const char *name;
        const char *text;
        const char *head;  // the line up to the reason
    } cases[] = {
        {"unknown_interface", R"({"openconfig-interfaces:interfaces": {"interface": [
  {"name": "Eth0/1/5", "config": {"name": "Eth0/1/5", "type": "iana-if-type:ethernetCsmacd", "mtu": 1500}}]}})",
         "error: YFW_MAP_ERR_UNSUPPORTED (0xaaf2e600) subject 'Eth0/1/5' at "
         "/openconfig-interfaces:interfaces/interface/0/config/name (line 2, column 35): "},
        {"no_type", R"({"openconfig-interfaces:interfaces": {"interface": [
  {"name": "Eth0/9/9",
   "config": {"name": "Eth0/9/9", "mtu": 1500}}]}})",
         "error: YFW_MAP_ERR_NO_SUBTREE (0xaaf29e00) subject 'type' at "
         "/openconfig-interfaces:interfaces/interface/0/config (line 3, column 4): "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = ocifmap({"edit", dir.write("in.json", c.text)});
        EXPECT_EQ(kMappingFailed, r.rc);
        ASSERT_FALSE(lines_of(r.err).empty());
        EXPECT_EQ(0u, lines_of(r.err)[0].find(c.head)) << r.err;
    }
}

TEST(OcifmapMapping, AFailureSaysWhyWithItsSubjectEscapedAndCut) {
    // The request names no type for an interface it creates: the library's
    // record says so although the logger was not asked for.
    const Result why = ocifmap({"edit", "tests/golden/input/edit-no-type.json"});
    EXPECT_EQ(kMappingFailed, why.rc);
    EXPECT_EQ("error: YFW_MAP_ERR_NO_SUBTREE (0xaaf29e00) subject 'type' at /openconfig-interfaces:interfaces/interface/0/config "
              "(line 4, column 29): Type is a Mandatory Arugment as Interface is Being Created\n",
              why.err);

    // An unsupported tag of 64 KiB holding control characters is the subject (decoded untyped: the models
    // have no such member, and refuse it with the typed decoder).
    TempDir dir;
    const std::string tag = "bog\\u0001us\\n" + std::string(65000, 'x');
    const std::string file = dir.write("in.json", R"({"openconfig-interfaces:interfaces": {"interface": [
      {"name": "Eth0/1/2", "config": {"name": "Eth0/1/2", "type": "iana-if-type:ethernetCsmacd", ")" + tag + R"(": 1}}]}})");
    const Result r = ocifmap({"edit", "--no-models", file});
    EXPECT_EQ(kMappingFailed, r.rc) << r.err.substr(0, 300);
    ASSERT_EQ(1u, lines_of(r.err).size());
    const std::string shown = "bog\\u0001us\\u000a" + std::string(200 - 7, 'x') + "...";
    EXPECT_EQ(0u, r.err.find("error: YFW_MAP_ERR_UNSUPPORTED (0xaaf2e600) subject '" + shown +
                             "' (65007 bytes) at /openconfig-interfaces:interfaces/interface/0/config/bog\\u0001us\\u000a"))
        << r.err.substr(0, 400);
    EXPECT_NE(std::string::npos, r.err.find("/.../")) << "the pointer is cut too";
    EXPECT_LT(r.err.size(), 2000u) << "the subject is cut, in the line and in the reason";
    for (char c : r.err.substr(0, r.err.size() - 1))
        EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20) << "a control character is printed escaped";
}

TEST(OcifmapMapping, TheIdentityNamespaceReachesTheLibrary) {
    OCIFMAP_NEED_MODELS();
    // An identity of the right name in the wrong module: the typed decoder refuses it as libyang does; decoded
    // untyped, the decoder keeps the module's namespace and the library's identity check refuses it.
    TempDir dir;
    const std::string file = dir.write("in.json", R"({"openconfig-interfaces:interfaces": {"interface": [
      {"name": "Eth0/1/2", "config": {"name": "Eth0/1/2", "type": "openconfig-interfaces:ethernetCsmacd"}}]}})");
    const Result typed = ocifmap({"edit", file});
    EXPECT_EQ(kBadInput, typed.rc);
    EXPECT_EQ("ocifmap: " + file + ": at /openconfig-interfaces:interfaces/interface/0/config/type (line 2, column 59): "
              "\"type\": Invalid identityref \"openconfig-interfaces:ethernetCsmacd\" value - identity not found in "
              "module \"openconfig-interfaces\".\n",
              typed.err);
    const Result r = ocifmap({"edit", "--no-models", file});
    EXPECT_EQ(kMappingFailed, r.rc);
    EXPECT_EQ("error: YFW_MAP_ERR_UNSUPPORTED (0xaaf2e600) subject 'type' at "
              "/openconfig-interfaces:interfaces/interface/0/config/type (line 2, column 59): Identityref node "
              "validation failed!\n",
              r.err);
    const Result good = ocifmap({"edit", "--journal", dir.write("ok.json", kEdit)});
    EXPECT_EQ(0, good.rc) << good.err;
    EXPECT_NE(std::string::npos, good.out.find("validate_data_ns node=type ns=iana-if-type\n")) << good.out;
}

TEST(OcifmapMapping, OpCodeReachesTheRequest) {
    // A state container is walked only in a get (10, the filter's default):
    // a get-config names it as an unsupported tag.
    const Result get = ocifmap({"filter", "examples/oc-if-filter-state.json"});
    EXPECT_EQ(0, get.rc) << get.err;
    EXPECT_NE(std::string::npos, get.out.find("Zarvo-KEL-QV-pfi-im-cmd-oper:interfaces"));
    const Result get_config = ocifmap({"filter", "--op-code", "0", "examples/oc-if-filter-state.json"});
    EXPECT_EQ(kMappingFailed, get_config.rc);
    EXPECT_EQ("error: YFW_MAP_ERR_UNSUPPORTED (0xaaf2e600) subject 'state' at /openconfig-interfaces:interfaces/interface/0/state "
              "(line 6, column 9): Unsupported tag is specified in the request.\n",
              get_config.err);
    // An edit's default is 1, whose list keys have their leafref checked.
    TempDir dir;
    const std::string file = dir.write("in.json", kEdit);
    EXPECT_NE(std::string::npos, ocifmap({"edit", "--journal", file}).out.find("check_oc_leafref "));
    EXPECT_EQ(std::string::npos, ocifmap({"edit", "--journal", "--op-code", "2", file}).out.find("check_oc_leafref "));
}

TEST(OcifmapMapping, TheCapabilityCallbackRefusesLacpOnRouterTypeSeven) {
    const Result r = ocifmap({"edit", "--router-type", "7", "examples/edit-lacp.json"});
    EXPECT_EQ(kMappingFailed, r.rc);
    EXPECT_NE(std::string::npos, r.err.find("refuses \"http://openconfig.net/yang/lacp\"")) << r.err;
    EXPECT_EQ(0, ocifmap({"edit", "--router-type", "3", "examples/edit-lacp.json"}).rc);
}

TEST(OcifmapMapping, ARefusedTreeServesNoReadEither) {
    const Result r = ocifmap({"read", "--journal", "--router-type", "7", "examples/read-interface-config.json"});
    EXPECT_EQ(0, r.rc) << r.err;
    EXPECT_NE(std::string::npos, r.out.find("search_or_add_list path=/interfaces/interface ")) << "the interfaces tree";
    EXPECT_EQ(std::string::npos, r.out.find("/lacp/")) << "nothing of the LACP tree";
    EXPECT_NE(std::string::npos, r.err.find("no read root serves top member \"lacp\"")) << r.err;
}

// With the published models a value the models refuse is refused as the decoder reads it, with or without
// --validate: exit 2, one line with its place, nothing mapped.
TEST(OcifmapValidate, ARequestValueTheModelsRefuseIsABadInputAndIsNotMapped) {
    OCIFMAP_NEED_MODELS();
    TempDir dir;
    const std::string edit = dir.write("edit.json", R"({"openconfig-interfaces:interfaces": {"interface": [
      {"name": "Eth0/1/2", "config": {"name": "Eth0/1/2", "type": "iana-if-type:ethernetCsmacd", "mtu": 70000}}]}})");
    const std::string filter = dir.write("filter.json", R"({"openconfig-interfaces:interfaces": {"interface": [
      {"name": "Eth0/1/2", "state": {"oper-status": "SIDEWAYS", "counters": {"in-octets": [null]}},
       "config": {"mtu": 70000}}]}})");
    struct Case {
        const char *verb;
        const std::string &file;
        std::string message;
    } cases[] = {
        {"edit", edit,
         "at /openconfig-interfaces:interfaces/interface/0/config/mtu (line 2, column 98): \"mtu\": Value \"70000\" is "
         "out of type uint16 min/max bounds."},
        {"filter", filter,
         "at /openconfig-interfaces:interfaces/interface/0/state/oper-status (line 2, column 38): \"oper-status\": "
         "Invalid enumeration value \"SIDEWAYS\"."},
    };
    for (const Case &c : cases) {
        for (const std::vector<std::string> &extra : std::vector<std::vector<std::string>>{{}, {"--validate"},
                                                                                           {"--validate", "--journal"}}) {
            std::vector<std::string> args = {c.verb, c.file};
            args.insert(args.end(), extra.begin(), extra.end());
            SCOPED_TRACE(c.verb + std::string(" ") + (extra.empty() ? "" : extra.back()));
            const Result r = ocifmap(args);
            EXPECT_EQ(kBadInput, r.rc);
            EXPECT_EQ("ocifmap: " + c.file + ": " + c.message + "\n", r.err);
            EXPECT_EQ("", r.out) << "the refused request is not mapped: no tree, no journal";
        }
    }
    // A filter the models take passes: selections, content matches, keys.
    const Result good = ocifmap({"filter", "--validate", "examples/oc-if-filter-state.json"});
    EXPECT_EQ(0, good.rc) << good.err;
    EXPECT_NE("", good.out);
}

// What the decoder takes and the publisher cannot write (a key value holding both quote characters has no
// path predicate) is refused by --validate, with its place in the input: exit 3, nothing mapped.
TEST(OcifmapValidate, AnEditTheModelsCannotPublishExitsThreeWithThePlace) {
    OCIFMAP_NEED_MODELS();
    TempDir dir;
    const std::string file = dir.write("in.json", R"({"openconfig-interfaces:interfaces": {"interface": [
      {"name": "a'b\"c"}]}})");
    const Result r = ocifmap({"edit", "--validate", file});
    EXPECT_EQ(kRefused, r.rc);
    EXPECT_EQ("refused: /openconfig-interfaces:interfaces/interface = a'b\"c at "
              "/openconfig-interfaces:interfaces/interface/0/name (line 2, column 8): a key value holding both quote "
              "characters\n",
              r.err);
    EXPECT_EQ("", r.out);
}

TEST(OcifmapValidate, AReadAnswerTheModelsRefuseIsNotPrinted) {
    OCIFMAP_NEED_MODELS();
    // The native mtu is copied as it stands: a text the published uint16 does not take.
    TempDir dir;
    const std::string file = dir.write("in.json", R"({"Zarvo-KEL-QV-pfi-im-cmd-oper:interfaces": {"interface-qv":
      {"interface": [{"interface-name": "Eth0/1/2", "mtu": "abc"}]}}})");
    const std::string refusal = "refused: /openconfig-interfaces:interfaces/interface[name='Eth0/1/2']/state/mtu = abc: "
                                "Invalid type uint16 value \"abc\".\n";
    const Result plain = ocifmap({"read", file});
    EXPECT_EQ(0, plain.rc);
    EXPECT_NE(std::string::npos, plain.out.find("\"name\": \"Eth0/1/2\"")) << "printed without the refused leaf";
    EXPECT_EQ(refusal, plain.err);
    for (const char *journal : {"", "--journal"}) {
        SCOPED_TRACE(journal);
        std::vector<std::string> args = {"read", "--validate", file};
        if (*journal != 0) args.push_back(journal);
        const Result r = ocifmap(args);
        EXPECT_EQ(kRefused, r.rc);
        EXPECT_EQ("", r.out) << "no tree, no journal";
        EXPECT_EQ(refusal, r.err);
    }
}

// A native description holding a character a YANG string cannot hold is left out of the answer with a refusal
// (exit 0), so that the answer printed is one --validate takes; --validate says the same refusals (exit 3).
TEST(OcifmapValidate, AReadLeavesOutAValueHoldingACharacterYangExcludes) {
    OCIFMAP_NEED_MODELS();
    TempDir dir;
    const std::string file = dir.write("in.json", R"({"Zarvo-KEL-QV-ifmgr-cfg:interface-configurations": {
      "interface-configuration": [{"active": "act", "interface-name": "Eth0/1/2", "description": "up\u0001link"},
        {"active": "act", "interface-name": "Eth0/1/3", "description": "a\uffffb"},
        {"active": "act", "interface-name": "Eth0/0/1", "description": "tab\there"}]}})");
    const std::string refusals =
        "refused: /openconfig-interfaces:interfaces/interface[name='Eth0/1/2']/config/description = up\\u0001link: "
        "Invalid character reference \"\\u0001\" (0x00000001).\n"
        "refused: /openconfig-interfaces:interfaces/interface[name='Eth0/1/3']/config/description = a\xef\xbf\xbf"
        "b: Invalid character 0x0000ffff.\n";
    auto refused = [](const std::string &err) {
        std::string out;
        for (const std::string &l : lines_of(err))
            if (l.rfind("refused: ", 0) == 0 || l.rfind("invalid: ", 0) == 0) out += l + "\n";
        return out;
    };
    const Result plain = ocifmap({"read", file});
    EXPECT_EQ(0, plain.rc) << plain.err;
    EXPECT_EQ(refusals, refused(plain.err));
    EXPECT_NE(std::string::npos, plain.out.find("\"name\": \"Eth0/1/3\"")) << "printed without the refused leaf";
    EXPECT_NE(std::string::npos, plain.out.find("\"description\": \"tab\\u0009here\"")) << plain.out;
    EXPECT_EQ(1u, [&] {
        size_t n = 0;
        for (size_t at = plain.out.find("\"description\""); at != std::string::npos;
             at = plain.out.find("\"description\"", at + 1))
            ++n;
        return n;
    }()) << plain.out;
    const Result checked = ocifmap({"read", "--validate", file});
    EXPECT_EQ(kRefused, checked.rc);
    EXPECT_EQ(refusals, refused(checked.err)) << "the refusals alone: what is printed the models take";
    EXPECT_EQ("", checked.out);
}

// An edit the decoder refuses, with and without --validate: exit 2, one line naming the place, nothing on stdout.
// Without the published models --validate has its own refusal (tested apart), so only the plain edit runs.
void expect_refused_edit(const std::string &file, const std::string &message) {
    for (const char *validate : {"", "--validate"}) {
        if (*validate != 0 && !ocifmaptest::models_missing().empty() && !ocifmaptest::in_ci()) continue;
        std::vector<std::string> args = {"edit", file};
        if (*validate != 0) args.push_back(validate);
        const Result r = ocifmap(args);
        EXPECT_EQ(kBadInput, r.rc) << r.err;
        EXPECT_EQ("ocifmap: " + file + ": " + message + "\n", r.err);
        EXPECT_EQ("", r.out);
    }
}

TEST(OcifmapInput, ValuesOfTheWrongJsonTypeAreABadInput) {
    OCIFMAP_NEED_MODELS();
    // RFC 7951 writes a uint16 as a number and a boolean as true or false.
    TempDir dir;
    struct Case {
        const char *leaf;
        const char *message;
    } cases[] = {
        {R"("mtu": "1500")", "at /openconfig-interfaces:interfaces/interface/0/config/mtu (line 2, column 102): \"mtu\" "
                             "is of type uint16, written as a number, not a string"},
        {R"("enabled": "false")", "at /openconfig-interfaces:interfaces/interface/0/config/enabled (line 2, column 102): "
                                  "\"enabled\" is of type boolean, written as true or false, not a string"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.leaf);
        const std::string file = dir.write("in.json", std::string(R"({"openconfig-interfaces:interfaces": {"interface": [
          {"name": "Eth0/1/2", "config": {"name": "Eth0/1/2", "type": "iana-if-type:ethernetCsmacd", )") + c.leaf + "}}]}}");
        expect_refused_edit(file, c.message);
    }
}

TEST(OcifmapInput, AnObjectOfMoreMembersThanTheLimitIsABadInput) {
    TempDir dir;
    std::string wide = R"({"Zarvo-KEL-QV-ifmgr-cfg:interface-configurations": {)";
    for (int i = 0; i <= 100000; ++i) wide += (i ? ", \"m" : "\"m") + std::to_string(i) + "\": 1";
    const std::string file = dir.write("wide.json", wide + "}}");
    const Result r = ocifmap({"read", file});
    EXPECT_EQ(kBadInput, r.rc);
    EXPECT_EQ("ocifmap: " + file + ": at /Zarvo-KEL-QV-ifmgr-cfg:interface-configurations (line 1, column 2): an object "
              "of more than 100000 members\n",
              r.err);
    const std::string small = dir.write("small.json", kEdit);
    const Result tight = ocifmap({"edit", "--max-members", "2", small});
    EXPECT_EQ(kBadInput, tight.rc);
    EXPECT_EQ("ocifmap: " + small + ": at /openconfig-interfaces:interfaces/interface/0/config (line 2, column 24): an "
              "object of more than 2 members\n",
              tight.err);
    EXPECT_EQ(0, ocifmap({"edit", "--max-members=3", small}).rc);
    EXPECT_EQ(kBadInput, ocifmap({"edit", "--max-members", "x", small}).rc);
}

TEST(OcifmapInput, NumbersReachTheLibraryAsWritten) {
    OCIFMAP_NEED_MODELS();
    // A number reaches the library as the document writes it, never rewritten: decoded untyped, one beyond 64
    // bits is the library's to judge; the typed decoder refuses it as libyang does (uint16).
    TempDir dir;
    const std::string file = dir.write("in.json", R"({"openconfig-interfaces:interfaces": {"interface": [
      {"name": "Eth0/1/2", "config": {"name": "Eth0/1/2", "type": "iana-if-type:ethernetCsmacd", "mtu": 100000000000000000000}}]}})");
    const Result r = ocifmap({"edit", "--no-models", "--journal", file});
    EXPECT_EQ(0, r.rc) << r.err;
    EXPECT_NE(std::string::npos, r.out.find(" value=100000000000000000000 node=mtu ")) << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("e+20"));
    const Result typed = ocifmap({"edit", file});
    EXPECT_EQ(kBadInput, typed.rc);
    EXPECT_NE(std::string::npos, typed.err.find("\"mtu\": Invalid type uint16 value \"100000000000000000000\".")) << typed.err;
    const Result written = ocifmap({"edit", "--journal", dir.write("ok.json", kEdit)});
    EXPECT_NE(std::string::npos, written.out.find(" value=1500 node=mtu ")) << written.out;
}

TEST(OcifmapInput, NulInANameOrAValueIsABadInputShownEscaped) {
    TempDir dir;
    struct Case {
        const char *text;
        const char *message;
    } cases[] = {
        {R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "Eth0/1/2", "config": {"mtu\u0000x": 1, "mtu\u0000y": 2}}]}})",
         "at /openconfig-interfaces:interfaces/interface/0/config/mtu\\u0000x (line 1, column 85): a member name holding "
         "U+0000 (\"mtu\\u0000x\"): no name may hold it"},
        {R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "Eth0/1/2\u0000evil"}]}})",
         "at /openconfig-interfaces:interfaces/interface/0/name (line 1, column 54): a string holding U+0000 "
         "(\"Eth0/1/2\\u0000evil\"): no value may hold it"},
        {R"({"openconfig-interfaces:interfaces\u0000x": {}})",
         "at /openconfig-interfaces:interfaces\\u0000x (line 1, column 2): a member name holding U+0000 "
         "(\"openconfig-interfaces:interfaces\\u0000x\"): no name may hold it"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const std::string file = dir.write("in.json", c.text);
        expect_refused_edit(file, c.message);
    }
}

// ---------------------------------------------------------------- without the published models

// --models names the one place looked at: an empty directory holds no models, and that is a bad command line.
struct WithoutModels : ::testing::Test {
    TempDir none;
    Result run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--models", none.path()});
        return ocifmaptest::run_ocifmap(args);
    }
    std::string reason() const { return "published models not found: " + none.path() + " lacks iana-if-type, "; }
};

// Without --validate as with it: exit 2, one line naming what is missing and where it was looked for.
TEST_F(WithoutModels, AnExplicitDirectoryWithoutTheModelsExitsTwoNamingWhatIsMissing) {
    const std::vector<std::vector<std::string>> runs = {
        {"read", "examples/read-interface-config.json"},
        {"edit", "examples/edit-lacp.json"},
        {"filter", "examples/filter-get.json"},
        {"read", "--validate", "examples/read-interface-config.json"},
        {"edit", "--validate", "examples/edit-lacp.json"},
    };
    for (const std::vector<std::string> &args : runs) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        const Result r = run(args);
        EXPECT_EQ(kBadInput, r.rc) << r.err;
        EXPECT_EQ("", r.out);
        ASSERT_EQ(1u, lines_of(r.err).size()) << r.err;
        EXPECT_EQ(0u, r.err.find("ocifmap: " + reason())) << r.err;
        EXPECT_NE(std::string::npos, r.err.find("openconfig-if-ip (looked in --models " + none.path() + ")")) << r.err;
        EXPECT_NE(std::string::npos, r.err.find("give --models a directory that holds them")) << r.err;
    }
}

// --no-models: a read is printed untyped, a request decoded without the schema, as asked: no lookup, no warning.
TEST(OcifmapNoModels, ReadsAndEditsGoOnUntypedWithoutAWord) {
    struct Case {
        const char *verb;
        const char *file;
        const char *out;  // a text stdout holds
    } cases[] = {
        {"read", "examples/read-interface-state.json", "\"mtu\": \"9000\""},
        {"edit", "examples/edit-mtu-enabled.json", "Zarvo-KEL-QV-ifmgr-cfg:interface-configurations"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.verb);
        const Result r = ocifmaptest::run_ocifmap({c.verb, "--no-models", c.file});
        EXPECT_EQ(0, r.rc) << r.err;
        EXPECT_EQ("", r.err);
        EXPECT_NE(std::string::npos, r.out.find(c.out)) << r.out;
    }
}

// ---------------------------------------------------------------- journal and log

TEST(OcifmapJournal, TheFormCheckersTellGoodLinesFromBad) {
    EXPECT_TRUE(is_add_path_line("add_path path=/a/b ns=- value=two words node=- list=0 flags=0x20 tree=entry"));
    EXPECT_FALSE(is_add_path_line("add_path path=/a/b ns=- value=x node=- list=2 flags=0x0 tree=root"));
    EXPECT_FALSE(is_add_path_line("add_path path=/a/b ns=- value=x node=- list=0 flags=0x0 tree=nowhere"));
    EXPECT_FALSE(is_add_path_line("add_path path=/a/b value=x ns=- node=- list=0 flags=0x0 tree=root"));
    EXPECT_TRUE(is_trace_record("#12: ERR: fn_name:40 ctx=0x1f,Invalid arguments passed!"));
    EXPECT_FALSE(is_trace_record("#12: TRC: fn_name ctx=0x1f,Start"));
    EXPECT_FALSE(is_operation_line(" leading blank"));
}

TEST(OcifmapJournal, EveryLineNamesAnOperationAndAddsFollowTheFixedForm) {
    TempDir dir;
    const Result r = ocifmap({"edit", "--journal", dir.write("in.json", kEdit)});
    ASSERT_EQ(0, r.rc) << r.err;
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_FALSE(lines.empty());
    // The start hook tests the database library's file and binds the services first, the stop hook releases
    // them last.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(0u, lines[0].find("access path=")) << lines[0];
    EXPECT_EQ(0u, lines[1].find("_sysdb_bind ")) << lines[1];
    EXPECT_EQ(0u, lines.back().find("imc_db_unbind ")) << lines.back();
    size_t adds = 0;
    for (const std::string &l : lines) {
        EXPECT_TRUE(is_operation_line(l)) << l;
        if (l.rfind("add_path ", 0) == 0) {
            ++adds;
            EXPECT_TRUE(is_add_path_line(l)) << l;
        }
    }
    EXPECT_GT(adds, 0u);
    EXPECT_NE(std::string::npos,
              r.out.find("add_path path=/interface-configurations/interface-configuration/mtus/mtu/mtu "
                         "ns=Zarvo-KEL-QV-ifmgr-cfg value=1500 node=mtu list=0 flags=0x0 tree=root\n"));
}

TEST(OcifmapLog, PrintsTheTraceRecordsOnStderrAndTheTreeOnStdout) {
    TempDir dir;
    const std::string file = dir.write("in.json", kEdit);
    const Result quiet = ocifmap({"edit", file});
    const Result r = ocifmap({"edit", "--log", file});
    ASSERT_EQ(0, r.rc);
    EXPECT_EQ(quiet.out, r.out);
    EXPECT_EQ("", quiet.err) << "the gates are closed without --log";
    const std::vector<std::string> lines = lines_of(r.err);
    ASSERT_FALSE(lines.empty());
    for (const std::string &l : lines) EXPECT_TRUE(is_trace_record(l)) << l;
    EXPECT_EQ(0u, lines.front().find("#1: TRC: ymap_oq_ocif_openconfiginterfaces_lvla_interfaces:")) << lines.front();
    EXPECT_NE(std::string::npos, lines.front().find(",Start"));
}

// ---------------------------------------------------------------- roots chosen by the records

TEST(OcifmapRead, RootsRunInTheOrderOfTheRegistrationTable) {
    // Statistics stand first in the file; the interface operational root
    // precedes the statistics root in the table, so its adds come first.
    TempDir dir;
    const std::string file = dir.write("in.json", R"({
      "Zarvo-KEL-QV-infra-statsd-oper:infra-statistics": {"interfaces": {"interface": [
        {"interface-name": "Eth0/1/2", "protocols": {"protocol": [{"protocol-name": "IPV4_UNICAST", "bytes-received": 5}]}}]}},
      "Zarvo-KEL-QV-pfi-im-cmd-oper:interfaces": {"interface-qv": {"interface": [{"interface-name": "Eth0/1/2", "mtu": 1500}]}}})");
    const Result r = ocifmap({"read", "--journal", file});
    ASSERT_EQ(0, r.rc) << r.err;
    const size_t mtu = r.out.find("path=/interfaces/interface/state/mtu ");
    const size_t octets = r.out.find("path=/interfaces/interface/state/counters/in-octets ");
    ASSERT_NE(std::string::npos, mtu) << r.out;
    ASSERT_NE(std::string::npos, octets) << r.out;
    EXPECT_LT(mtu, octets);
}

TEST(OcifmapRead, InterfaceConfigurationsGoToBothOfItsReadRoots) {
    // Two records name the native interface-configurations: the interfaces
    // read and the LACP read both answer, into one tree.
    TempDir dir;
    const std::string file = dir.write("in.json", R"({"Zarvo-KEL-QV-ifmgr-cfg:interface-configurations":
      {"interface-configuration": [{"active": "act", "interface-name": "Eth0/1/2"}]}})");
    const Result r = ocifmap({"read", "--journal", file});
    ASSERT_EQ(0, r.rc) << r.err;
    const size_t ifs = r.out.find("search_or_add_list path=/interfaces/interface ");
    const size_t lacp = r.out.find("search_or_add_list path=/lacp/interfaces/interface ");
    ASSERT_NE(std::string::npos, ifs) << r.out;
    ASSERT_NE(std::string::npos, lacp) << r.out;
    EXPECT_LT(ifs, lacp) << "conf precedes lacpbundles_conf in the table";
}

TEST(OcifmapRead, LacpBundlesRunOnceThoughTwoRecordsNameThem) {
    TempDir dir;
    const std::string file = dir.write("in.json", R"({"Zarvo-KEL-QV-bundlemgr-oper:lacp-bundles": {}})");
    const Result r = ocifmap({"read", "--journal", file});
    ASSERT_EQ(0, r.rc) << r.err;
    size_t pushes = 0;
    for (const std::string &l : lines_of(r.out))
        if (l.rfind("hierarchy_add node=lacp-bundles ", 0) == 0) ++pushes;
    EXPECT_EQ(1u, pushes) << r.out;
}

}  // namespace

namespace {

// ---------------------------------------------------------------- writes

// A standard output every write to fails: each verb and output kind exits 4 with one line naming what it
// wrote, the stream and the reason.
TEST(OcifmapOutput, AFailedWriteOfStandardOutputExitsFourNamingTheStreamAndTheReason) {
    struct Case {
        std::vector<std::string> args;
        const char *what;
        bool models;  // the run needs the published models
    } cases[] = {
        {{"edit", "examples/edit-mtu-enabled.json"}, "the answer", false},
        {{"filter", "examples/filter-get.json"}, "the answer", false},
        {{"read", "examples/read-interface-state.json"}, "the answer", false},
        {{"edit", "--journal", "examples/edit-mtu-enabled.json"}, "the journal", false},
        {{"read", "--validate", "examples/read-interface-state.json"}, "the answer", true},
        {{"edit", "--validate", "examples/edit-mtu-enabled.json"}, "the answer", true},
        {{"hooks"}, "the report of the hooks", false},
        {{"--help"}, "the help", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        if (c.models && !ocifmaptest::models_missing().empty() && !ocifmaptest::in_ci()) continue;
        ocifmaptest::Streams full;
        full.out = "/dev/full";
        const Result r = ocifmaptest::run_ocifmap(c.args, full);
        EXPECT_EQ(kOutputFailed, r.rc) << r.err;
        const std::vector<std::string> lines = lines_of(r.err);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ("ocifmap: cannot write " + std::string(c.what) + " to standard output: No space left on device",
                  lines.back());
    }
}

TEST(OcifmapOutput, AFailedWriteOfTheLogExitsFour) {
    ocifmaptest::Streams full;
    full.err = "/dev/full";
    const Result r = ocifmaptest::run_ocifmap({"read", "--log", "examples/read-interface-state.json"}, full);
    EXPECT_EQ(kOutputFailed, r.rc);
    EXPECT_NE("", r.out) << "the answer is written all the same";
}

// A closed pipe (`ocifmap read ... | head -c1`) is an output that could not be written, as a full device is: the
// command does not die of SIGPIPE.  A request that succeeded exits 4 with one line naming what it could not write;
// one that failed keeps its status, that line after its messages.
TEST(OcifmapOutput, AClosedPipeIsAnOutputThatCouldNotBeWritten) {
    TempDir dir;
    const std::string failing = dir.write("failing.json", R"({"openconfig-interfaces:interfaces": {"interface": [
      {"name": "Eth0/1/5", "config": {"name": "Eth0/1/5", "type": "iana-if-type:ethernetCsmacd", "mtu": 1500}}]}})");
    const std::string failing_read = dir.write("failing-read.json", R"({"Zarvo-KEL-QV-pfi-im-cmd-oper:interfaces": {
      "interface-qv": {"interface": [{"state": "im-state-up", "mtu": 1514}]}}})");
    const std::string broken = ": Broken pipe";
    struct Case {
        const char *name;
        std::vector<std::string> args;
        bool out_closed;  // else standard error is the closed pipe
        int rc;
        std::string last_line;  // of stderr, where it is no closed pipe
    } cases[] = {
        {"answer", {"read", "examples/read-interface-state.json"}, true, kOutputFailed,
         "ocifmap: cannot write the answer to standard output" + broken},
        {"journal", {"edit", "--journal", "examples/edit-mtu-enabled.json"}, true, kOutputFailed,
         "ocifmap: cannot write the journal to standard output" + broken},
        {"hooks", {"hooks"}, true, kOutputFailed,
         "ocifmap: cannot write the report of the hooks to standard output" + broken},
        {"help", {"--help"}, true, kOutputFailed, "ocifmap: cannot write the help to standard output" + broken},
        {"failed_with_its_journal", {"edit", "--journal", failing}, true, kMappingFailed,
         "ocifmap: cannot write the journal to standard output" + broken},
        {"log", {"read", "--log", "examples/read-interface-state.json"}, false, kOutputFailed, ""},
        {"failed_with_its_log", {"read", "--log", failing_read}, false, kMappingFailed, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ocifmaptest::Streams closed;
        (c.out_closed ? closed.out : closed.err) = ocifmaptest::kClosedPipe;
        std::vector<std::string> args = c.args;
        if (args[0] != "hooks") args.insert(args.begin(), "--no-models");  // hooks loads no models to do without
        const Result r = ocifmaptest::run_ocifmap(args, closed);
        EXPECT_EQ(c.rc, r.rc) << r.err;
        if (!c.out_closed) {
            EXPECT_EQ(c.rc == kOutputFailed, r.out != "") << "the answer is written all the same: " << r.out;
            continue;
        }
        const std::vector<std::string> lines = lines_of(r.err);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(c.last_line, lines.back());
        EXPECT_EQ(1, std::count_if(lines.begin(), lines.end(),
                                   [](const std::string &l) { return l.rfind("ocifmap: cannot write ", 0) == 0; }))
            << r.err;
        if (c.rc == kOutputFailed) {
            EXPECT_EQ(c.last_line + "\n", r.err) << "one line";
        }
    }
}

// A write that fails never replaces a failed request's status (1, 2, 3): the request's own status stands, with the
// line naming what could not be written where it can be written.  A request that succeeded exits 4 only for an
// output it asked for: standard output, or standard error where --log puts the log; a message or note it could
// not write leaves its 0.  A full device and a closed pipe alike.
TEST(OcifmapOutput, AFailedWriteNeverReplacesTheStatusOfTheRequest) {
    TempDir dir;
    const std::string failing = dir.write("failing.json", R"({"openconfig-interfaces:interfaces": {"interface": [
      {"name": "Eth0/1/5", "config": {"name": "Eth0/1/5", "type": "iana-if-type:ethernetCsmacd", "mtu": 1500}}]}})");
    const std::string bad = dir.write("bad.json", "{\"openconfig-interfaces:interfaces\": {");
    const std::string refused = dir.write("refused.json", R"({"Zarvo-KEL-QV-pfi-im-cmd-oper:interfaces": {"interface-qv":
      {"interface": [{"interface-name": "Eth0/1/2", "mtu": "abc"}]}}})");
    const std::string twice = dir.write("twice.json", R"({"Zarvo-KEL-QV-pfi-im-cmd-oper:interfaces": {"interface-qv":
      {"interface": [{"interface-name": "Eth0/1/2", "mtu": 1500}, {"interface-name": "Eth0/1/2", "mtu": 9000}]}}})");
    struct Case {
        const char *name;
        std::vector<std::string> args;
        bool out_full;  // else standard error is full
        int rc;
        bool models;  // the run needs the published models
    } cases[] = {
        {"mapping_failed", {"edit", failing}, false, kMappingFailed, false},
        {"mapping_failed_with_the_log", {"edit", "--log", failing}, false, kMappingFailed, false},
        {"mapping_failed_with_its_journal_lost", {"edit", "--journal", failing}, true, kMappingFailed, false},
        {"bad_input", {"edit", bad}, false, kBadInput, false},
        {"bad_input_with_the_log", {"--log", "edit", bad}, false, kBadInput, false},
        {"bad_command_line", {"edit", "--op-code", "x", failing}, false, kBadInput, false},
        {"bad_command_line_help_lost", {"bogus"}, false, kBadInput, false},
        {"refused", {"read", "--validate", refused}, false, kRefused, true},
        {"succeeded_with_a_note_lost", {"read", twice}, false, 0, false},
        {"succeeded_with_its_log_lost", {"read", "--log", twice}, false, kOutputFailed, false},
        {"succeeded_with_its_answer_lost", {"read", twice}, true, kOutputFailed, false},
    };
    for (const char *sink : {"/dev/full", ocifmaptest::kClosedPipe}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + sink);
            if (c.models && !ocifmaptest::models_missing().empty() && !ocifmaptest::in_ci()) continue;
            ocifmaptest::Streams full;
            (c.out_full ? full.out : full.err) = sink;
            std::vector<std::string> args = c.args;
            if (!c.models) args.insert(args.begin(), "--no-models");  // nothing to look up: a quicker run
            const Result r = ocifmaptest::run_ocifmap(args, full);
            EXPECT_EQ(c.rc, r.rc) << r.err;
            if (c.out_full && c.rc != 0) {
                EXPECT_NE(std::string::npos, r.err.find("ocifmap: cannot write ")) << "said where it can be: " << r.err;
            }
        }
    }
}

// ---------------------------------------------------------------- input conventions

TEST(OcifmapInput, ADashIsStandardInputAndTwoDashesEndTheOptions) {
    const Result file = ocifmap({"edit", "examples/edit-mtu-enabled.json"});
    ASSERT_EQ(0, file.rc) << file.err;
    ocifmaptest::Streams in;
    in.in = std::string(OCIFMGR_SOURCE_DIR) + "/examples/edit-mtu-enabled.json";
    Result r = ocifmap({"edit", "-"}, in);
    EXPECT_EQ(0, r.rc) << r.err;
    EXPECT_EQ(file.out, r.out);
    // After "--" every word is an operand, one that looks like an option too.
    r = ocifmap({"edit", "--", "--journal"});
    EXPECT_EQ(kBadInput, r.rc);
    EXPECT_EQ("ocifmap: --journal: cannot read the file: No such file or directory\n", r.err);
    r = ocifmap({"--journal", "--", "edit", "examples/edit-mtu-enabled.json"});
    EXPECT_EQ(0, r.rc) << r.err;
    EXPECT_NE(std::string::npos, r.out.find("add_path ")) << "the options before it hold";
    // A bad input read from standard input is named so.
    in.in = "/dev/zero";
    r = ocifmap({"edit", "--max-bytes", "4096", "-"}, in);
    EXPECT_EQ(kBadInput, r.rc);
    EXPECT_EQ(0u, r.err.find("ocifmap: standard input: more than 4096 bytes")) << r.err;
}

// A file that is not a regular file (a device, a pipe) is read up to --max-bytes, 256 MiB by default.
TEST(OcifmapInput, AnInputThatIsNoRegularFileIsReadUpToTheLimit) {
    Result r = ocifmap({"edit", "/dev/zero"});
    EXPECT_EQ(kBadInput, r.rc);
    EXPECT_EQ("ocifmap: /dev/zero: more than 268435456 bytes (the most read from a file that is not a regular file: "
              "--max-bytes N)\n",
              r.err);
    r = ocifmap({"edit", "--max-bytes=100", "/dev/zero"});
    EXPECT_EQ(kBadInput, r.rc);
    EXPECT_EQ(0u, r.err.find("ocifmap: /dev/zero: more than 100 bytes ")) << r.err;
    EXPECT_EQ(kBadInput, ocifmap({"edit", "--max-bytes", "0", "/dev/zero"}).rc) << "no limit of 0";
    // A regular file is read whole whatever the limit.
    EXPECT_EQ(0, ocifmap({"edit", "--max-bytes", "1", "examples/edit-mtu-enabled.json"}).rc);
}

// ---------------------------------------------------------------- notes

// What the run did without a word is said in one line each; a count of 0 says nothing.
TEST(OcifmapNotes, EntriesTheDeviceLacksNodesHandedOnAndEntriesMergedAreCounted) {
    const std::string names = "Eth0/1/2, Eth0/1/3, Eth0/0/1, Bundle-Ether1, Bundle-Ether5, Loopback5";
    Result r = ocifmap({"filter", "--op-code", "0", "examples/filter-subinterfaces-device.json"});
    EXPECT_EQ(0, r.rc) << r.err;
    EXPECT_EQ(std::vector<std::string>(
                  {"note: 1 interface the device lacks, so that what the library asked of it found nothing: Eth0/2/1 "
                   "(the built-in device holds " + names + "; --device FILE gives others)",
                   "note: 3 nodes handed to the sibling plug-ins, whose stand-ins here map nothing: VLAN 1, IP 2"}),
              lines_of(r.err));
    r = ocifmap({"filter", "--op-code", "0", "--device", "examples/device.json", "examples/filter-subinterfaces-device.json"});
    EXPECT_EQ(0, r.rc) << r.err;
    ASSERT_EQ(1u, lines_of(r.err).size()) << r.err;
    EXPECT_EQ(0u, r.err.find("note: 12 nodes handed to the sibling plug-ins")) << r.err;

    TempDir dir;
    const std::string twice = dir.write("twice.json", R"({"Zarvo-KEL-QV-pfi-im-cmd-oper:interfaces": {"interface-qv":
      {"interface": [{"interface-name": "Eth0/1/2", "mtu": 1500}, {"interface-name": "Eth0/1/2", "mtu": 9000},
                     {"interface-name": "Eth0/1/3", "mtu": 1500}]}}})");
    r = ocifmap({"read", twice});
    EXPECT_EQ(0, r.rc) << r.err;
    EXPECT_EQ("note: 1 native entry merged by key into an earlier entry of its list (the later value of a leaf kept, "
              "counters summed)\n",
              r.err);
    EXPECT_EQ("", ocifmap({"edit", dir.write("edit.json", kEdit)}).err) << "nothing to say";
}

// A name the device lacks is written as every message writes a text: control characters as \u00XX.
TEST(OcifmapNotes, NamesInANoteAreWrittenPrintable) {
    TempDir dir;
    const std::string file = dir.write(
        "in.json", R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "Eth0/9/9\u0001", "subinterfaces": {}}]}})");
    const Result r = ocifmap({"filter", "--no-models", "--op-code", "0", file});
    EXPECT_EQ(0, r.rc) << r.err;
    EXPECT_EQ(std::string::npos, r.err.find('\x01')) << "no raw control character on stderr";
    EXPECT_EQ(0u, r.err.find("note: 1 interface the device lacks, so that what the library asked of it found nothing: "
                             "Eth0/9/9\\u0001 ("))
        << r.err;
}

TEST(OcifmapNotes, AFailureOnAnInterfaceTheDeviceLacksHintsAtItsInterfacesAndDeviceFiles) {
    TempDir dir;
    const std::string file = dir.write("in.json", R"({"openconfig-interfaces:interfaces": {"interface": [
      {"name": "Eth0/1/5", "config": {"name": "Eth0/1/5", "type": "iana-if-type:ethernetCsmacd", "mtu": 1500}}]}})");
    Result r = ocifmap({"edit", file});
    EXPECT_EQ(kMappingFailed, r.rc);
    const std::vector<std::string> lines = lines_of(r.err);
    ASSERT_EQ(2u, lines.size()) << r.err;
    EXPECT_EQ(0u, lines[0].find("error: ")) << lines[0];
    EXPECT_EQ("hint: the built-in device holds no interface Eth0/1/5; it holds Eth0/1/2, Eth0/1/3, Eth0/0/1, "
              "Bundle-Ether1, Bundle-Ether5, Loopback5 (--device FILE gives others)",
              lines[1]);
    r = ocifmap({"edit", "--device", "examples/device.json", file});
    ASSERT_EQ(2u, lines_of(r.err).size()) << r.err;
    EXPECT_EQ("hint: the device of examples/device.json holds no interface Eth0/1/5; it holds Eth0/2/0, Eth0/2/1, "
              "Bundle-Ether7 (--device FILE gives others)",
              lines_of(r.err)[1]);
}

// What the command line names (an option, a verb, a value, the library, the device file, the input file) is said
// escaped in the messages that name it, as a document's text is: each message one line whatever the name holds.
TEST(OcifmapCommandLine, ANameItIsGivenIsSaidInOneLine) {
    const std::string odd = "a\nb\x1b[31m";           // a line break and an escape sequence
    const std::string said = "a\\u000ab\\u001b[31m";  // as the messages say it
    TempDir dir;
    const std::string device = dir.write(odd + ".json", ocifmaptest::slurp(OCIFMGR_SOURCE_DIR "/examples/device.json"));
    const std::string lacking = dir.write("in.json", R"({"openconfig-interfaces:interfaces": {"interface": [
      {"name": "Eth0/1/5", "config": {"name": "Eth0/1/5", "type": "iana-if-type:ethernetCsmacd", "mtu": 1500}}]}})");
    const struct {
        const char *what;
        std::vector<std::string> args;
        int rc;
        std::string text;  // what stderr holds
        size_t lines;
    } cases[] = {
        {"an unknown option", {"--x" + odd}, kBadInput, "ocifmap: unknown option '--x" + said + "'\n", 2},
        {"an unknown verb", {odd}, kBadInput, "ocifmap: unknown verb '" + said + "'\n", 2},
        {"a number option's value", {"read", "--window", odd, "x.json"}, kBadInput,
         "ocifmap: --window: '" + said + "' is not a decimal number", 2},
        {"a library not there", {"--lib", "/nonexistent/" + odd, "hooks"}, kMappingFailed,
         "ocifmap: cannot load /nonexistent/" + said + ": /nonexistent/" + said + ": cannot open shared object file", 1},
        {"a device file not there", {"read", "--no-models", "--device", "/nonexistent/" + odd, "examples/cfg-read-device.json"},
         kBadInput, "ocifmap: /nonexistent/" + said + ": cannot read the file", 1},
        {"an input file not there", {"read", "--no-models", "/nonexistent/" + odd}, kBadInput,
         "ocifmap: /nonexistent/" + said + ": cannot read the file", 1},
        {"the device file of a hint", {"edit", "--no-models", "--device", device, lacking}, kMappingFailed,
         "hint: the device of " + dir.path() + "/" + said + ".json holds no interface Eth0/1/5", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = ocifmap(c.args);
        EXPECT_EQ(c.rc, r.rc) << r.err;
        EXPECT_NE(std::string::npos, r.err.find(c.text)) << r.err;
        EXPECT_EQ(c.lines, lines_of(r.err).size()) << r.err;
        EXPECT_EQ(r.err.end(), std::find_if(r.err.begin(), r.err.end(), [](char ch) {
                      return ch != '\n' && (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f);
                  })) << r.err;
    }
}

}  // namespace

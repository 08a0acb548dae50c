// ocifmap's man page: scripts/man-from-help.sh over small help texts (a note of a list of items stays a
// paragraph, every value reaches the page as given, the header's escaped as the text, a token's text is not
// searched again, the help text read as a file whatever its name and refused empty or unreadable, a signal
// leaves no page half written), and the built page as cmake --install installs it (cmake/InstallPrefixed.cmake): readable
// by all under umask 077 and its directories enterable by all, the prefix written in as given (its minus signs
// escaped), rendered at 80 columns by man and groff without a warning (scripts/check-man-page.sh, which the
// install check runs too).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "ocifmap_run.h"

#ifndef OCIFMAP_MAN_PAGE
#define OCIFMAP_MAN_PAGE ""
#endif
#ifndef OCIFMGR_CMAKE
#define OCIFMGR_CMAKE "cmake"
#endif

namespace {

using ocifmaptest::Result;
using ocifmaptest::run_program;
using ocifmaptest::slurp;
using ocifmaptest::Streams;
using ocifmaptest::TempDir;

const std::string kSource = OCIFMGR_SOURCE_DIR;
const std::string kManFromHelp = kSource + "/scripts/man-from-help.sh";

bool have(const std::string &tool) { return run_program("/bin/sh", {"-c", "command -v \"$1\"", "sh", tool}).rc == 0; }

// The page man-from-help.sh writes from help (NAME "t", the description what) with the tokens given; a run that
// does not end within 10 s is stopped (exit 124).  Nothing but the page is left beside it.
std::string page_of(const TempDir &dir, const std::string &help, const std::string &what = "does things",
                    const std::vector<std::string> &tokens = {}) {
    std::vector<std::string> args = {
        "10", "/bin/sh", kManFromHelp, dir.write("help.txt", help), dir.path() + "/t.1", "t", "1.0", "2024-01-02",
        what};
    args.insert(args.end(), tokens.begin(), tokens.end());
    const Result r = run_program("/usr/bin/timeout", args);
    EXPECT_EQ(0, r.rc) << r.err;
    EXPECT_TRUE(ocifmaptest::files_in(dir.path()) ==
                (std::vector<std::string>{dir.path() + "/help.txt", dir.path() + "/t.1"}));
    return slurp(dir.path() + "/t.1");
}

// The page as text (no bold, no underline), as groff renders it in UTF-8.
std::string rendered(const std::string &page) {
    const Result r = run_program("/bin/sh", {"-c", "LC_ALL=C.UTF-8 groff -man -Tutf8 -P-cbou \"$1\"", "sh", page});
    EXPECT_EQ(0, r.rc) << r.err;
    return r.out;
}

struct LayoutCase {
    const char *name;
    const char *help;
    const char *roff;  // what the page holds, line for line
};
void PrintTo(const LayoutCase &c, std::ostream *os) { *os << c.name; }

class ManFromHelpLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ManFromHelpLayout, LinesOfAListThatAreNoItemBecomeParagraphs) {
    TempDir dir;
    const std::string page = page_of(dir, GetParam().help);
    EXPECT_NE(std::string::npos, page.find(GetParam().roff)) << page;
    EXPECT_EQ(std::string::npos, page.find("\\fB(")) << "a note taken for an item's term:\n" << page;
}

INSTANTIATE_TEST_SUITE_P(
    Notes, ManFromHelpLayout,
    ::testing::Values(LayoutCase{"NoteBelowTheItems",
                                 "usage: t X\n\noptions:\n  --a N  the a\n  (every N is a number)\n",
                                 ".TP\n\\fB\\-\\-a\\fR\\ \\fIN\\fR\nthe a\n.PP\n(every N is a number)\n"},
                      LayoutCase{"NoteOnTwoLines",
                                 "usage: t X\n\noptions:\n  --a N  the a\n  (every N is\n  a number)\n",
                                 ".PP\n(every N is a number)\n"},
                      LayoutCase{"NoteBetweenItems", "usage: t X\n\noptions:\n  --a  the a\n  (a note)\n  --b  the b\n",
                                 "the a\n.PP\n(a note)\n.TP\n\\fB\\-\\-b\\fR\nthe b\n"},
                      LayoutCase{"ItemContinued", "usage: t X\n\noptions:\n  --a N  the a,\n         continued\n",
                                 ".TP\n\\fB\\-\\-a\\fR\\ \\fIN\\fR\nthe a, continued\n"}),
    [](const ::testing::TestParamInfo<LayoutCase> &i) { return std::string(i.param.name); });

struct ValueCase {
    const char *name;
    const char *value;
    const char *roff;  // the value as the page writes it
};
void PrintTo(const ValueCase &c, std::ostream *os) { *os << c.name; }

class ManFromHelpValues : public ::testing::TestWithParam<ValueCase> {};

// A token's text and the description come through as given (no escape of awk's -v expanded), escaped for roff,
// and render as given.
TEST_P(ManFromHelpValues, ComeThroughAsGiven) {
    if (!have("groff")) GTEST_SKIP() << "no groff here (Debian: groff-base)";
    TempDir dir;
    const std::string value = GetParam().value;
    const std::string page = page_of(dir, "usage: t X\n\noptions:\n  --lib PATH  the library (default {library})\n",
                                     "reads " + value, {"{library}=" + value});
    EXPECT_NE(std::string::npos, page.find("the library (default " + std::string(GetParam().roff) + ")")) << page;
    EXPECT_NE(std::string::npos, page.find("t \\- reads " + std::string(GetParam().roff) + "\n")) << page;
    const std::string text = rendered(dir.path() + "/t.1");
    EXPECT_NE(std::string::npos, text.find("(default " + value + ")")) << text;
    EXPECT_NE(std::string::npos, text.find("t - reads " + value)) << text;
}

INSTANTIATE_TEST_SUITE_P(Backslashes, ManFromHelpValues,
                         ::testing::Values(ValueCase{"Plain", "/usr/lib/x-y.so", "/usr/lib/x\\-y.so"},
                                           ValueCase{"BackslashAndLetter", "/opt/a\\tb\\new.so",
                                                     "/opt/a\\etb\\enew.so"},
                                           ValueCase{"TwoBackslashes", "/opt/a\\\\b", "/opt/a\\e\\eb"},
                                           ValueCase{"BackslashAtTheEnd", "/opt/a\\", "/opt/a\\e"}),
                         [](const ::testing::TestParamInfo<ValueCase> &i) { return std::string(i.param.name); });

// The header's values (.TH: the name, the date, the version) are escaped as the text is, and a double quote,
// which would end a macro's argument, as \(dq; so is the command's name in the synopsis (.B).  They render as
// given.
TEST(ManFromHelp, TheHeaderAndSynopsisValuesAreEscapedAsTheText) {
    if (!have("groff")) GTEST_SKIP() << "no groff here (Debian: groff-base)";
    TempDir dir;
    const std::string help = dir.write("help.txt", "usage: t\"q X\n\nsome text\n");
    const Result r = run_program("/bin/sh", {kManFromHelp, help, dir.path() + "/t.1", "t\"q\\z", "1\"0-\\x",
                                             "2024-01-02\"", "does"});
    ASSERT_EQ(0, r.rc) << r.err;
    const std::string page = slurp(dir.path() + "/t.1");
    EXPECT_NE(std::string::npos,
              page.find(".TH \"T\\(dqQ\\eZ\" 1 \"2024\\-01\\-02\\(dq\" \"t\\(dqq\\ez 1\\(dq0\\-\\ex\" \"User Commands\"\n"))
        << page;
    EXPECT_NE(std::string::npos, page.find("\n.B t\\(dqq\n")) << page;
    const std::string text = rendered(dir.path() + "/t.1");
    for (const char *shown : {"T\"Q\\Z(1)", "2024-01-02\"", "t\"q\\z 1\"0-\\x", "t\"q X"}) {
        EXPECT_NE(std::string::npos, text.find(shown)) << shown << " not in\n" << text;
    }
}

// The page man-from-help.sh makes, run in dir with the help text operand given (standard input another text).
Result page_from_operand(const TempDir &dir, const std::string &operand) {
    const std::string in = dir.write("stdin.txt", "usage: t X\n\nthe text of standard input\n");
    return run_program("/usr/bin/timeout",
                       {"10", "/bin/sh", kManFromHelp, operand, "t.1", "t", "1.0", "2024-01-02", "does"}, dir.path(),
                       Streams{in, "", ""});
}

class ManFromHelpOperand : public ::testing::TestWithParam<const char *> {};

// The help text is the file named, whatever its name: not awk's standard input ("-") nor one of its assignments
// (NAME=VALUE, which awk would take as such and read nothing).
TEST_P(ManFromHelpOperand, IsReadAsAFileWhateverItsName) {
    TempDir dir;
    dir.write(GetParam(), "usage: t X\n\nthe text of the file\n");
    const Result r = page_from_operand(dir, GetParam());
    ASSERT_EQ(0, r.rc) << r.err;
    const std::string page = slurp(dir.path() + "/t.1");
    EXPECT_NE(std::string::npos, page.find("\n.PP\nthe text of the file\n")) << page;
}

INSTANTIATE_TEST_SUITE_P(Names, ManFromHelpOperand, ::testing::Values("-", "N=x", "FS=x"),
                         [](const ::testing::TestParamInfo<const char *> &i) {
                             return std::string(i.index == 0 ? "Dash" : i.index == 1 ? "Assignment" : "AwksOwnVariable");
                         });

struct RefusedHelpCase {
    const char *name;
    const char *operand;  // in the run's directory
    const char *said;
};
void PrintTo(const RefusedHelpCase &c, std::ostream *os) { *os << c.name; }

class ManFromHelpRefused : public ::testing::TestWithParam<RefusedHelpCase> {};

// A help text that is empty, missing or no file is refused: exit 2, one line naming it, no page (nor its half).
TEST_P(ManFromHelpRefused, ExitsTwoWithoutAPage) {
    TempDir dir;
    dir.write("empty", "");
    std::filesystem::create_directory(dir.path() + "/a-directory");
    const Result r = page_from_operand(dir, GetParam().operand);
    EXPECT_EQ(2, r.rc);
    EXPECT_NE(std::string::npos, r.err.find(std::string("the help text '") + GetParam().operand + "'")) << r.err;
    EXPECT_NE(std::string::npos, r.err.find(GetParam().said)) << r.err;
    EXPECT_TRUE(ocifmaptest::files_in(dir.path()) ==
                (std::vector<std::string>{dir.path() + "/empty", dir.path() + "/stdin.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Help, ManFromHelpRefused,
                         ::testing::Values(RefusedHelpCase{"Empty", "empty", "is empty"},
                                           RefusedHelpCase{"Missing", "missing", "cannot read"},
                                           RefusedHelpCase{"ADirectory", "a-directory", "cannot read"}),
                         [](const ::testing::TestParamInfo<RefusedHelpCase> &i) { return std::string(i.param.name); });

struct TokenCase {
    const char *name;
    std::vector<std::string> tokens;
    const char *roff;  // the item's description as the page writes it
};
void PrintTo(const TokenCase &c, std::ostream *os) { *os << c.name; }

class ManFromHelpTokens : public ::testing::TestWithParam<TokenCase> {};

// A token's text is put in as it is: neither its own token nor another's in it is replaced (a directory named
// "{library}" once made the replacement run for ever).
TEST_P(ManFromHelpTokens, ATextIsNotSearchedForTokens) {
    TempDir dir;
    const std::string page = page_of(
        dir, "usage: t X\n\noptions:\n  --lib PATH  the library (default {library}; models {models})\n", "does things",
        GetParam().tokens);
    EXPECT_NE(std::string::npos, page.find(std::string("\n") + GetParam().roff + "\n")) << page;
}

INSTANTIATE_TEST_SUITE_P(
    Values, ManFromHelpTokens,
    ::testing::Values(
        TokenCase{"ItsOwnToken", {"{library}=/opt/{library}/x.so"}, "the library (default /opt/{library}/x.so; models {models})"},
        TokenCase{"TheNextToken", {"{library}=/l/{models}", "{models}=/m"}, "the library (default /l/{models}; models /m)"},
        TokenCase{"TheTokenBefore", {"{models}=/m/{library}", "{library}=/l"}, "the library (default /l; models /m/{library})"},
        TokenCase{"BothTexts", {"{library}={models}", "{models}={library}"}, "the library (default {models}; models {library})"}),
    [](const ::testing::TestParamInfo<TokenCase> &i) { return std::string(i.param.name); });

class ManFromHelpSignal : public ::testing::TestWithParam<int> {};

// A signal ignored for the life of the object.
class SignalIgnored {
public:
    explicit SignalIgnored(int sig) : sig_(sig) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(sig_, &ignore, &was_);
    }
    ~SignalIgnored() { sigaction(sig_, &was_, nullptr); }
    SignalIgnored(const SignalIgnored &) = delete;
    SignalIgnored &operator=(const SignalIgnored &) = delete;

private:
    int sig_;
    struct sigaction was_ {};
};

// Stopped by a signal while the page is being written, man-from-help.sh removes what it wrote and ends by that
// signal: the help text is a FIFO whose writing end is opened once the script has opened its reading end (with
// the page begun: it opens the page first), and written only once the signal has come, so that the signal finds
// the page half written and the script past its open of the help text (which it makes in its own process: a
// signal there would break the open off, and the script end before it reads).  Every wait is bounded; a write
// to a script that has ended fails rather than ending the test.
TEST_P(ManFromHelpSignal, LeavesNoPageHalfWritten) {
    const std::chrono::seconds bound(30);
    const SignalIgnored no_broken_pipe(SIGPIPE);
    TempDir dir;
    const std::string help = dir.path() + "/help.txt";
    const std::string page = dir.path() + "/t.1";
    ASSERT_EQ(0, mkfifo(help.c_str(), 0600));
    const int null_in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int err = open((dir.path() + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_TRUE(null_in >= 0 && err >= 0);
    const int pid = ocifmaptest::start_program("/bin/sh", {kManFromHelp, help, page, "t", "1.0", "2024-01-02", "does"},
                                               "", null_in, err, err);
    close(null_in);
    close(err);
    ASSERT_GT(pid, 0);
    const int fifo = ocifmaptest::open_fifo_for_writing(help, pid, bound);
    EXPECT_GE(fifo, 0) << "the script ended or did not open " << help << " within " << bound.count()
                       << " s: " << slurp(dir.path() + "/err");
    EXPECT_EQ(0, access((page + ".tmp").c_str(), F_OK)) << "no " << page << ".tmp when the script reads";
    kill(pid, GetParam());
    // The help text, so that the command the script waits for ends and the script takes the signal.
    if (fifo >= 0) {
        const std::string text = "usage: t X\n\nsome text\n";
        EXPECT_EQ(static_cast<ssize_t>(text.size()), write(fifo, text.data(), text.size()));
        close(fifo);
    }
    int status = 0;
    ASSERT_TRUE(ocifmaptest::wait_within(pid, bound, status))
        << "the script did not end within " << bound.count() << " s: " << slurp(dir.path() + "/err");
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam())
        << "status " << status << ": " << slurp(dir.path() + "/err");
    EXPECT_NE(0, access((page + ".tmp").c_str(), F_OK));
    EXPECT_NE(0, access(page.c_str(), F_OK));
}

INSTANTIATE_TEST_SUITE_P(Signals, ManFromHelpSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT),
                         [](const ::testing::TestParamInfo<int> &i) { return std::string(sigabbrev_np(i.param)); });

// A token man-from-help.sh cannot replace (an empty one would match everywhere) is refused, naming it: exit 2,
// no page.
TEST(ManFromHelp, ATokenItCannotReplaceIsRefusedWithoutAPage) {
    for (const char *token : {"=x", "{a}=x\ny", "{a}"}) {
        SCOPED_TRACE(token);
        TempDir dir;
        const Result r =
            run_program("/bin/sh", {kManFromHelp, dir.write("help.txt", "usage: t\n"),
                                    dir.path() + "/t.1", "t", "1.0", "2024-01-02", "does", token});
        EXPECT_EQ(2, r.rc);
        EXPECT_NE(std::string::npos, r.err.find(std::string("'") + token + "' is no TOKEN=TEXT")) << r.err;
        EXPECT_TRUE(ocifmaptest::files_in(dir.path()) == std::vector<std::string>{dir.path() + "/help.txt"});
    }
}

// The built page installed as cmake --install installs it, below DESTDIR in a scratch directory.
Result install_page(const TempDir &dir, const std::string &prefix, const std::string &umask) {
    return run_program("/bin/sh", {"-c",
                                   "umask \"$1\" && DESTDIR=\"$2\" exec \"$3\" -DCMAKE_INSTALL_PREFIX=\"$4\" "
                                   "-DOCIFMGR_PREFIXED_BUILT=\"$5\" -DOCIFMGR_PREFIXED_DIR=share/man/man1 "
                                   "-DOCIFMGR_PREFIXED_ROFF=ON -P \"$6\"",
                                   "sh", umask, dir.path() + "/stage", OCIFMGR_CMAKE, prefix, OCIFMAP_MAN_PAGE,
                                   kSource + "/cmake/InstallPrefixed.cmake"});
}

// The permission bits of a path (-1 where it is missing).
int mode_of(const std::string &path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

TEST(InstalledManPage, ReadableByAllUnderAnyUmaskAndRenderedAt80ColumnsWithoutAWarning) {
    if (std::string(OCIFMAP_MAN_PAGE).empty()) GTEST_SKIP() << "no ocifmap in this build";
    if (!have("man") || !have("groff")) GTEST_SKIP() << "no man or groff here (Debian: man-db, groff-base)";
    for (const char *umask : {"077", "022"}) {
        SCOPED_TRACE(std::string("umask ") + umask);
        TempDir dir;
        const Result installed = install_page(dir, "/usr/local", umask);
        ASSERT_EQ(0, installed.rc) << installed.out << installed.err;
        const std::string page = dir.path() + "/stage/usr/local/share/man/man1/ocifmap.1";
        const Result checked = run_program("/bin/bash", {kSource + "/scripts/check-man-page.sh", page});
        EXPECT_EQ(0, checked.rc) << checked.out << checked.err;
        EXPECT_EQ(std::string::npos, slurp(page).find("@OCIFMGR_PREFIX@"));
    }
}

// Under umask 077 the directories the page's install makes are 0755, and one that was there keeps its mode.
TEST(InstalledManPage, TheDirectoriesItMakesAreEnterableByAllThoseThereKeepTheirMode) {
    if (std::string(OCIFMAP_MAN_PAGE).empty()) GTEST_SKIP() << "no ocifmap in this build";
    TempDir dir;
    const std::string share = dir.path() + "/stage/usr/local/share";
    std::filesystem::create_directories(share);
    ASSERT_EQ(0, chmod(share.c_str(), 0750));
    const Result installed = install_page(dir, "/usr/local", "077");
    ASSERT_EQ(0, installed.rc) << installed.out << installed.err;
    EXPECT_EQ(0750, mode_of(share));
    EXPECT_EQ(0755, mode_of(share + "/man"));
    EXPECT_EQ(0755, mode_of(share + "/man/man1"));
    EXPECT_EQ(0644, mode_of(share + "/man/man1/ocifmap.1"));
}

TEST(InstalledManPage, ThePrefixIsWrittenInAsGiven) {
    if (std::string(OCIFMAP_MAN_PAGE).empty()) GTEST_SKIP() << "no ocifmap in this build";
    if (!have("groff")) GTEST_SKIP() << "no groff here (Debian: groff-base)";
    TempDir dir;
    const std::string prefix = "/opt/oc-if.1";
    const Result installed = install_page(dir, prefix, "022");
    ASSERT_EQ(0, installed.rc) << installed.out << installed.err;
    const std::string page = dir.path() + "/stage" + prefix + "/share/man/man1/ocifmap.1";
    EXPECT_NE(std::string::npos, slurp(page).find("/opt/oc\\-if.1/")) << slurp(page);
    EXPECT_NE(std::string::npos, rendered(page).find(prefix + "/")) << rendered(page);
}

}  // namespace

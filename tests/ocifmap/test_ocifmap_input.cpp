// The input file and the device file as ocifmap reads them: a regular file
// read as the decoder reaches it (a refusal at its start costs a page, not the
// file), a file that shrinks or changes while it is read reported with exit 2
// and never a signal, a device file that is not a regular file bounded as
// FILE is.  The changes are made at fixed points of the reading, never after a
// time: in process from the decoder's window callback, through the command
// while it waits for its device file on a FIFO (it has mapped its input then).
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <linux/magic.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "json_decode.h"
#include "models_needed.h"
#include "ocifmap_run.h"

namespace {

using ocifmaptest::lines_of;
using ocifmaptest::Result;
using ocifmaptest::slurp;
using ocifmaptest::TempDir;

constexpr int kBadInput = 2;

// A native document of n interfaces (about 60 bytes each: n = 4000 spans some 60 pages).
std::string native_interfaces(size_t n) {
    std::string s = R"({"Zarvo-KEL-QV-pfi-im-cmd-oper:interfaces": {"interface-qv": {"interface": [)";
    for (size_t i = 0; i < n; ++i)
        s += std::string(i == 0 ? "" : ",") + "\n  {\"interface-name\": \"Eth0/1/" + std::to_string(i) +
             "\", \"mtu\": 1500}";
    return s + "]}}}\n";
}

// Sets a file's time of modification far back, so that any write now moves it whatever the clock's grain.
void age(const std::string &path) {
    const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0)) << std::strerror(errno);
}

// ---------------------------------------------------------------- in process: InputFile and the decoder

// The sink of a read in windows that does something to the file at its first window.
struct Trigger final : ocifmap::WindowSink {
    std::function<void()> at_first;
    size_t windows = 0;
    void window(uint32_t, yfw_map_node *, bool) override {
        if (windows++ == 0 && at_first) at_first();
    }
};

struct Decoding : ::testing::Test {
    TempDir dir;
    const std::string text = native_interfaces(4000);
    std::string path = dir.write("native.json", text);

    // Decodes the loaded file in windows of 16 entries, the trigger's change made at the first.
    bool decode_in_windows(const ocifmap::InputFile &file, Trigger &sink) {
        ocifmap::DecodeOptions d = ocifmap::native_options();
        d.windows = &sink;
        d.window_entries = 16;
        ocifmap::Arena arena;
        ocifmap::Decoded doc;
        ocifmap::DecodeError err;
        return ocifmap::decode(file.text(), d, arena, doc, err);
    }
};

TEST_F(Decoding, AnUntouchedFileIsUnchangedAfterEveryPass) {
    ocifmap::InputFile file;
    std::string why;
    ASSERT_TRUE(file.load(path, 1000, why)) << why << " (a regular file is read whatever --max-bytes says)";
    EXPECT_EQ(text, file.text());
    Trigger sink;
    EXPECT_TRUE(decode_in_windows(file, sink));
    EXPECT_TRUE(decode_in_windows(file, sink));
    EXPECT_GT(sink.windows, 2u);
    EXPECT_TRUE(file.unchanged(why)) << why;
}

// Truncated at the first window: the rest of the mapping is gone under the decoder, which reads on (zeros, no
// signal); the change is reported with both sizes.  Cut and grown back to its size, the file holds its old size
// again: the fault itself is reported.
TEST_F(Decoding, AFileTruncatedWhileDecodedIsReportedAndRaisesNoSignal) {
    struct Case {
        const char *name;
        off_t cut_at;   // past the first window's text: the decoder reads on into the pages cut off
        off_t back_to;  // the size it is given again after the decoding, 0: none
        std::string message;
    } cases[] = {
        {"cut", 8192, 0,
         "changed while it was read: " + std::to_string(text.size()) + " bytes when opened, 8192 at the end"},
        {"cut_and_grown_back", 0, static_cast<off_t>(text.size()),
         "changed while it was read: cut short under the reader"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        path = dir.write("native.json", text);
        ocifmap::InputFile file;
        std::string why;
        ASSERT_TRUE(file.load(path, ocifmap::kDefaultMaxBytes, why)) << why;
        Trigger sink;
        sink.at_first = [&] { ASSERT_EQ(0, truncate(path.c_str(), c.cut_at)); };
        EXPECT_FALSE(decode_in_windows(file, sink)) << "the zeros past the cut are no JSON";
        if (c.back_to != 0) {
            ASSERT_EQ(0, truncate(path.c_str(), c.back_to));
        }
        EXPECT_FALSE(file.unchanged(why));
        EXPECT_EQ(c.message, why);
    }
}

// A read in windows decodes the text more than once: a write between two passes is found after the last.
TEST_F(Decoding, AFileWrittenBetweenTwoPassesIsChanged) {
    age(path);
    ocifmap::InputFile file;
    std::string why;
    ASSERT_TRUE(file.load(path, ocifmap::kDefaultMaxBytes, why)) << why;
    Trigger sink;
    ASSERT_TRUE(decode_in_windows(file, sink));
    ASSERT_TRUE(file.unchanged(why)) << why;
    const int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(4, pwrite(fd, "9000", 4, static_cast<off_t>(text.find("1500"))));  // the same size
    close(fd);
    EXPECT_TRUE(decode_in_windows(file, sink));
    EXPECT_FALSE(file.unchanged(why));
    EXPECT_EQ("changed while it was read: written to since it was opened (" + std::to_string(text.size()) +
                  " bytes as before)",
              why);
}

// decode_file names the change, not what the decoder made of the changed text.
TEST_F(Decoding, DecodeFileReportsTheChangeBeforeTheDecodersFault) {
    ocifmap::DecodeOptions d = ocifmap::native_options();
    Trigger sink;
    sink.at_first = [&] { ASSERT_EQ(0, truncate(path.c_str(), 100)); };
    d.windows = &sink;
    d.window_entries = 16;
    ocifmap::Arena arena;
    ocifmap::Decoded doc;
    std::string message;
    EXPECT_FALSE(ocifmap::decode_file(path, d, arena, doc, message));
    EXPECT_EQ(
        path + ": changed while it was read: " + std::to_string(text.size()) + " bytes when opened, 100 at the end",
        message);
}

// TMPDIR pointed into a test's own directory while this lives, and put back after.  A death test's child (the
// "threadsafe" style) runs the test's body again, makes its own directories, and ends by _exit or a signal
// without removing them: made there, they go with the test's directory.
class TmpdirIn {
public:
    explicit TmpdirIn(const TempDir &dir) {
        const char *was = std::getenv("TMPDIR");
        had_ = was != nullptr;
        if (had_) was_ = was;
        (void)setenv("TMPDIR", dir.path().c_str(), 1);
    }
    ~TmpdirIn() {
        if (had_)
            (void)setenv("TMPDIR", was_.c_str(), 1);
        else
            (void)unsetenv("TMPDIR");
    }
    TmpdirIn(const TmpdirIn &) = delete;
    TmpdirIn &operator=(const TmpdirIn &) = delete;

private:
    bool had_ = false;
    std::string was_;
};

// A fault in a mapping of no input file is not taken for a change: the process ends as it would have.
TEST(DecodingDeathTest, AFaultOutsideTheInputFilesIsNotSwallowed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir dir;
    const TmpdirIn children(dir);
    const std::string path = dir.write("other.bin", std::string(8192, 'x'));
    ocifmap::InputFile guarded;  // the guard installed
    std::string why;
    ASSERT_TRUE(guarded.load(dir.write("in.json", "{}"), 100, why)) << why;
    EXPECT_EXIT(
        {
            const int fd = open(path.c_str(), O_RDWR);
            auto *m = static_cast<volatile char *>(mmap(nullptr, 8192, PROT_READ, MAP_PRIVATE, fd, 0));
            if (ftruncate(fd, 0) != 0) _exit(0);
            if (m[4096] == 'x') _exit(0);  // past the end of the file now: SIGBUS
            _exit(0);
        },
        [](int status) { return !(WIFEXITED(status) && WEXITSTATUS(status) == 0); }, "");
}

// Where the SIGBUS handling before the guard stands, what a handler found there has seen.
volatile sig_atomic_t g_sent_seen = 0;
void note_bus(int, siginfo_t *info, void *) {
    if (info->si_code > 0) _exit(7);  // a fault: the access would fault again on return
    g_sent_seen = g_sent_seen + 1;
}

// Sends this thread a SIGBUS as sigqueue sends one (no fault), its pid and uid word naming the address at.
void queue_bus(const void *at) {
    siginfo_t si{};
    si.si_signo = SIGBUS;
    si.si_code = SI_QUEUE;
    si.si_addr = const_cast<void *>(at);  // where si_pid and si_uid stand
    (void)syscall(SYS_rt_tgsigqueueinfo, getpid(), syscall(SYS_gettid), SIGBUS, &si);
}

// An access to a page of a file that is gone: a fault in a mapping of no input file.
void fault_elsewhere(const std::string &path) {
    const int fd = open(path.c_str(), O_RDWR);
    auto *m = static_cast<volatile char *>(mmap(nullptr, 8192, PROT_READ, MAP_PRIVATE, fd, 0));
    if (m == MAP_FAILED || ftruncate(fd, 0) != 0) _exit(9);
    (void)m[4096];
}

// Only a fault of an access in an input file's mapping is a cut.  Every other SIGBUS goes where it went before the
// guard: a sent one to the handler found, ignored where it was ignored (also where the ignoring was set with
// SA_SIGINFO), and else it ends the process with the signal, even one whose pid and uid word falls in the mapping;
// a fault elsewhere to the handler found, and else it ends the process, even where the signal was ignored (the
// kernel's rule for a fault).  A one-shot handler (SA_RESETHAND) has the first signal, the second ends the
// process.  The handling before the guard is set in the child before its first input file installs the guard; a
// signal sent while it is blocked there is held until the guard lets it through, and then goes where it goes.
TEST(DecodingDeathTest, OnlyAFaultInAnInputFilesMappingIsACut) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    enum class Before { Default, Ignored, IgnoredWithSiginfo, Handler, OneShotHandler };
    enum class Bus { Sent, SentTwice, SentNamingTheMapping, FaultElsewhere, SentWhileBlocked };
    const std::function<bool(int)> killed = ::testing::KilledBySignal(SIGBUS);
    const std::function<bool(int)> went_on = ::testing::ExitedWithCode(0);
    const std::function<bool(int)> handled_fault = ::testing::ExitedWithCode(7);
    struct Case {
        const char *name;
        Before before;
        Bus bus;
        std::function<bool(int)> ends;
    } cases[] = {
        {"sent", Before::Default, Bus::Sent, killed},
        {"sent_naming_the_mapping", Before::Default, Bus::SentNamingTheMapping, killed},
        {"sent_ignored", Before::Ignored, Bus::Sent, went_on},
        {"sent_naming_the_mapping_ignored", Before::Ignored, Bus::SentNamingTheMapping, went_on},
        {"sent_to_a_handler", Before::Handler, Bus::Sent, went_on},
        {"sent_naming_the_mapping_to_a_handler", Before::Handler, Bus::SentNamingTheMapping, went_on},
        {"fault_elsewhere_ignored", Before::Ignored, Bus::FaultElsewhere, killed},
        {"fault_elsewhere_to_a_handler", Before::Handler, Bus::FaultElsewhere, handled_fault},
        {"sent_ignored_with_siginfo", Before::IgnoredWithSiginfo, Bus::Sent, went_on},
        {"sent_twice_to_a_one_shot_handler", Before::OneShotHandler, Bus::SentTwice, killed},
        // Blocked (a mask inherited across exec) and sent before the first input file: held until the guard lets
        // the signal through, then gone where it goes.
        {"sent_while_blocked", Before::Default, Bus::SentWhileBlocked, killed},
        {"sent_while_blocked_to_a_handler", Before::Handler, Bus::SentWhileBlocked, went_on},
    };
    TempDir dir;
    const TmpdirIn children(dir);
    const std::string text = native_interfaces(400);
    const std::string input = dir.write("in.json", text);
    const std::string other = dir.write("other.bin", std::string(8192, 'x'));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                struct sigaction sa {};
                sigemptyset(&sa.sa_mask);
                if (c.before == Before::Ignored || c.before == Before::IgnoredWithSiginfo) sa.sa_handler = SIG_IGN;
                if (c.before == Before::Handler || c.before == Before::OneShotHandler) sa.sa_sigaction = note_bus;
                if (c.before != Before::Default && c.before != Before::Ignored) sa.sa_flags = SA_SIGINFO;
                if (c.before == Before::OneShotHandler) sa.sa_flags |= SA_RESETHAND;
                if (sigaction(SIGBUS, &sa, nullptr) != 0) _exit(10);
                if (c.bus == Bus::SentWhileBlocked) {
                    sigset_t bus;
                    sigemptyset(&bus);
                    sigaddset(&bus, SIGBUS);
                    if (pthread_sigmask(SIG_BLOCK, &bus, nullptr) != 0 || kill(getpid(), SIGBUS) != 0) _exit(12);
                }
                ocifmap::InputFile file;  // the guard installed over the handling set
                std::string why;
                if (!file.load(input, 100, why)) _exit(11);
                if (c.bus == Bus::Sent || c.bus == Bus::SentTwice) kill(getpid(), SIGBUS);
                if (c.bus == Bus::SentTwice && g_sent_seen == 1) kill(getpid(), SIGBUS);
                if (c.bus == Bus::SentNamingTheMapping) queue_bus(file.text().data() + 100);
                if (c.bus == Bus::FaultElsewhere) fault_elsewhere(other);
                const bool seen_as_before = g_sent_seen == (c.before == Before::Handler ? 1 : 0);
                _exit(seen_as_before && file.text() == text && file.unchanged(why) ? 0 : 1);
            },
            c.ends, "");
    }
}

// ---------------------------------------------------------------- the command

// A run of the built command that can be waited for later, its peak memory measured.
struct Child {
    pid_t pid = -1;
    std::string out, err;  // the files of its standard output and error

    // in: the descriptor its standard input is, -1 for /dev/null.
    Child(const TempDir &dir, const std::vector<std::string> &args, int in = -1)
        : out(dir.path() + "/out"), err(dir.path() + "/err") {
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const int i = in >= 0 ? in : open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (o >= 0 && e >= 0 && i >= 0) pid = ocifmaptest::start_program(OCIFMAP_BIN, args, OCIFMGR_SOURCE_DIR, i, o, e);
        for (const int fd : {o, e})
            if (fd >= 0) close(fd);
        if (in < 0 && i >= 0) close(i);
    }
    // A run not waited for (a test that stopped early) is killed, not left behind.
    ~Child() {
        if (pid < 0) return;
        kill(pid, SIGKILL);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    // Its exit status (128 + the signal that ended it), what it printed, its peak resident memory in KiB; a run
    // that has not ended within kBound is killed (exit status 128 + SIGKILL) and said so in err.
    Result wait(long *peak_kib = nullptr) {
        Result r;
        if (pid < 0) return r;
        int status = 0;
        struct rusage use {};
        const bool ended = ocifmaptest::wait_within(pid, kBound, status, &use);
        pid = -1;
        r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        r.out = slurp(out);
        r.err = slurp(err);
        if (!ended) r.err += "(killed: not ended within " + std::to_string(kBound.count()) + " s)\n";
        if (peak_kib != nullptr) *peak_kib = use.ru_maxrss;
        return r;
    }
    // Opens the FIFO the command reads its device file from, once it has opened it (it has read its input file
    // then); false when the command ended first or did not open it within kBound.
    bool open_for_writing(const std::string &fifo, int &fd) const {
        fd = ocifmaptest::open_fifo_for_writing(fifo, pid, kBound);
        return fd >= 0;
    }

    static constexpr std::chrono::seconds kBound{120};
};

const char *const kEdit = R"({"openconfig-interfaces:interfaces": {"interface": [
  {"name": "Eth0/1/2", "config": {"name": "Eth0/1/2", "type": "iana-if-type:ethernetCsmacd", "mtu": 1500}}]}})";
const char *const kFailingEdit = R"({"openconfig-interfaces:interfaces": {"interface": [
  {"name": "Eth0/1/5", "config": {"name": "Eth0/1/5", "type": "iana-if-type:ethernetCsmacd", "mtu": 1500}}]}})";
const char *const kDevice = R"({"interfaces": [{"name": "Eth0/1/2"}, {"name": "Eth0/1/3"}]})";

// The command has mapped its input and waits for its device file on a FIFO: the input is truncated or written
// then, and the command goes on.  A read decodes after it (the truncated pages raised SIGBUS), an edit or a filter
// has decoded before it and reads the file again for the places of its messages.  Whatever was made of the changed
// text (a failure line and its place, a refusal, a note, the journal, the answer) the run says only the change.  A
// write whose writer sets the time of modification back is seen in the change time; a regular file on standard
// input, read from where it stands, is checked as a named one is (its sizes the file's).
TEST(OcifmapInputEvents, AFileTruncatedOrWrittenWhileReadExitsTwoSayingOnlyTheChange) {
    enum class Change { Truncate, Write, WriteTimeSetBack };
    const std::string native = native_interfaces(4000);
    // A read the library fails: an operational entry without its interface name.
    const std::string failing_read = R"({"Zarvo-KEL-QV-pfi-im-cmd-oper:interfaces": {"interface-qv": {"interface": [)"
                                     "\n  {\"state\": \"im-state-up\", \"mtu\": 1500}]}}}\n";
    const std::string filter = R"({"openconfig-interfaces:interfaces": {"interface": [
  {"name": "Eth0/1/7", "config": {"mtu": 1500}}]}})";
    // What the models refuse that the decoder takes: a key value holding both quote characters.
    const std::string unpublishable =
        "{\"openconfig-interfaces:interfaces\": {\"interface\": [\n"
        "  {\"name\": \"a'b\\\"c\", \"config\": {\"mtu\": 1500}}]}}";
    const std::string refused_answer = R"({"Zarvo-KEL-QV-pfi-im-cmd-oper:interfaces": {"interface-qv":
  {"interface": [{"interface-name": "Eth0/1/2", "mtu": "abc"}]}}})";
    const std::string config_and_lacp = slurp(std::string(OCIFMGR_SOURCE_DIR) + "/examples/read-interface-config.json");
    const std::string lacp_edit = slurp(std::string(OCIFMGR_SOURCE_DIR) + "/examples/edit-lacp.json");
    ASSERT_NE(std::string::npos, config_and_lacp.find("9000"));
    ASSERT_NE(std::string::npos, lacp_edit.find("200"));
    struct Case {
        const char *name;
        std::vector<std::string> args;  // before the input
        const std::string &text;
        const char *written;  // the text written over with as many other bytes; none: the file is truncated
        bool models;          // the run needs the published models
        Change change = written == nullptr ? Change::Truncate : Change::Write;
        bool on_stdin = false;  // standard input at the offset of the text, after a first line
        bool bus_blocked = false;  // started with SIGBUS blocked, as a mask inherited across exec blocks it
    } cases[] = {
        {"read_truncated", {"read"}, native, nullptr, false},
        {"read_written", {"read"}, native, "1500", false},
        {"edit_truncated", {"edit"}, kEdit, nullptr, false},
        {"edit_written", {"edit"}, kEdit, "1500", false},
        {"edit_journal_written", {"edit", "--journal"}, kEdit, "1500", false},
        {"filter_written", {"filter"}, filter, "1500", false},
        // The failure line's place would be looked up in the zeroed text.
        {"failing_edit_truncated", {"edit"}, kFailingEdit, nullptr, false},
        {"failing_edit_written", {"edit"}, kFailingEdit, "1500", false},
        {"failing_read_in_windows_written", {"read"}, failing_read, "1500", false},
        {"failing_read_whole_written", {"read", "--window", "0"}, failing_read, "1500", false},
        // The capability callback refuses the LACP tree: the edit's refusal, the read's note of a top member.
        {"refused_tree_edit_written", {"edit", "--router-type", "7"}, lacp_edit, "200", false},
        {"refused_tree_read_in_windows_written", {"read", "--router-type", "7"}, config_and_lacp, "9000", false},
        {"refused_tree_read_whole_written", {"read", "--window", "0", "--router-type", "7"}, config_and_lacp, "9000",
         false},
        // --validate's refusals with their places in the input, and the refusals of a read's answer.
        {"validated_edit_truncated", {"edit", "--validate"}, unpublishable, nullptr, true},
        {"validated_edit_written", {"edit", "--validate"}, unpublishable, "1500", true},
        {"validated_read_written", {"read", "--validate"}, refused_answer, "2", true},
        // The time of modification set back after the write; standard input at an offset.
        {"read_written_time_set_back", {"read"}, native, "1500", false, Change::WriteTimeSetBack},
        {"edit_written_time_set_back", {"edit"}, kEdit, "1500", false, Change::WriteTimeSetBack},
        {"edit_on_stdin_truncated", {"edit"}, kEdit, nullptr, false, Change::Truncate, true},
        {"edit_on_stdin_written_time_set_back", {"edit"}, kEdit, "1500", false, Change::WriteTimeSetBack, true},
        {"read_on_stdin_written", {"read"}, native, "1500", false, Change::Write, true},
        // The fault of a page cut off comes to the guard all the same (blocked, it would end the process).
        {"read_truncated_started_with_the_bus_signal_blocked", {"read"}, native, nullptr, false, Change::Truncate,
         false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.models && !ocifmaptest::models_missing().empty() && !ocifmaptest::in_ci()) continue;
        TempDir dir;
        const std::string first_line = c.on_stdin ? "a first line, read before\n" : "";
        const std::string input = dir.write("in.json", first_line + c.text);
        const size_t size = first_line.size() + c.text.size();
        age(input);
        struct stat seen {};  // what the command finds when it opens the file
        ASSERT_EQ(0, stat(input.c_str(), &seen));
        const std::string fifo = dir.path() + "/device";
        ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
        std::vector<std::string> args = c.args;
        if (!c.models) args.emplace_back("--no-models");
        for (const std::string &a : {std::string("--device"), fifo, c.on_stdin ? std::string("-") : input})
            args.push_back(a);
        const int in = c.on_stdin ? open(input.c_str(), O_RDONLY) : -1;
        const auto offset = static_cast<off_t>(first_line.size());
        if (in >= 0) {
            ASSERT_EQ(offset, lseek(in, offset, SEEK_SET));
        }
        sigset_t bus, mask;
        sigemptyset(&bus);
        sigaddset(&bus, SIGBUS);
        ASSERT_EQ(0, pthread_sigmask(c.bus_blocked ? SIG_BLOCK : SIG_UNBLOCK, &bus, &mask));
        Child run(dir, args, in);
        ASSERT_EQ(0, pthread_sigmask(SIG_SETMASK, &mask, nullptr));
        if (in >= 0) close(in);
        int fd = -1;
        ASSERT_TRUE(run.open_for_writing(fifo, fd)) << slurp(run.err);
        if (c.change == Change::Truncate) {
            ASSERT_EQ(0, truncate(input.c_str(), 0));
        } else {
            const std::string other(std::strlen(c.written), '7');
            const int w = open(input.c_str(), O_WRONLY);
            ASSERT_EQ(static_cast<ssize_t>(other.size()),
                      pwrite(w, other.data(), other.size(), offset + static_cast<off_t>(c.text.find(c.written))));
            close(w);
        }
        if (c.change == Change::WriteTimeSetBack) {
            // The time of modification put back as it was; the change time moves with it, once the clock has
            // ticked past the one the command saw.
            const struct timespec back[2] = {seen.st_mtim, seen.st_mtim};
            struct stat now {};
            do {
                ASSERT_EQ(0, utimensat(AT_FDCWD, input.c_str(), back, 0));
                ASSERT_EQ(0, stat(input.c_str(), &now));
            } while (now.st_ctim.tv_sec == seen.st_ctim.tv_sec && now.st_ctim.tv_nsec == seen.st_ctim.tv_nsec &&
                     usleep(1000) == 0);
            ASSERT_EQ(seen.st_mtim.tv_nsec, now.st_mtim.tv_nsec);
            ASSERT_EQ(seen.st_mtim.tv_sec, now.st_mtim.tv_sec);
        }
        ASSERT_EQ(static_cast<ssize_t>(std::strlen(kDevice)), write(fd, kDevice, std::strlen(kDevice)));
        close(fd);
        const Result r = run.wait();
        EXPECT_EQ(kBadInput, r.rc) << r.err;
        EXPECT_EQ("", r.out) << "no half answer, no journal";
        const std::string reason =
            c.change == Change::Truncate
                ? std::to_string(size) + " bytes when opened, 0 at the end"
                : "written to since it was opened (" + std::to_string(size) + " bytes as before)";
        EXPECT_EQ("ocifmap: " + (c.on_stdin ? std::string("standard input") : input) +
                      ": changed while it was read: " + reason + "\n",
                  r.err);
    }
}

// A regular file on standard input is read from where it stands, as a pipe of the same bytes is: after a first line
// read before it (shorter than a page, a page, longer than a page: the text starts inside a page or at one), its
// answer, messages (lines and columns counted from there) and exit status are the pipe's, and it is left at its end
// as a read leaves it.
TEST(OcifmapInputEvents, AFileOnStandardInputIsReadFromWhereItStands) {
    struct Doc {
        const char *name;
        const char *text;
        int rc;
        const char *message;  // a part of the message
    } docs[] = {
        {"edit", kEdit, 0, ""},
        {"failing_edit", kFailingEdit, 1, "(line 2, column "},
        {"not_json", "{\n  \"openconfig-interfaces:interfaces\": nope}\n", kBadInput,
         "ocifmap: standard input: at /openconfig-interfaces:interfaces (line 2, column 40): not JSON: "},
    };
    for (const size_t first : {size_t(12), size_t(4096), size_t(5000)}) {
        for (const Doc &d : docs) {
            SCOPED_TRACE(std::string(d.name) + " after " + std::to_string(first) + " bytes");
            TempDir dir;
            const std::string bytes = std::string(first - 1, 'x') + "\n" + d.text;
            const int in = open(dir.write("in.json", bytes).c_str(), O_RDONLY);
            ASSERT_EQ(static_cast<off_t>(first), lseek(in, static_cast<off_t>(first), SEEK_SET));
            const Result at_offset = Child(dir, {"edit", "--no-models", "-"}, in).wait();
            EXPECT_EQ(static_cast<off_t>(bytes.size()), lseek(in, 0, SEEK_CUR)) << "left at its end";
            close(in);
            int fds[2];
            ASSERT_EQ(0, pipe(fds));
            const auto n = static_cast<ssize_t>(std::strlen(d.text));
            ASSERT_EQ(n, write(fds[1], d.text, static_cast<size_t>(n)));
            close(fds[1]);
            Child run(dir, {"edit", "--no-models", "-"}, fds[0]);
            close(fds[0]);
            const Result piped = run.wait();
            EXPECT_EQ(d.rc, piped.rc) << piped.err;
            EXPECT_NE(std::string::npos, piped.err.find(d.message)) << piped.err;
            EXPECT_EQ(piped.rc, at_offset.rc) << at_offset.err;
            EXPECT_EQ(piped.out, at_offset.out);
            EXPECT_EQ(piped.err, at_offset.err);
        }
    }
}

// A SIGBUS sent to the command (kill -BUS) ends it as it does without the guard: while it holds its input mapped,
// waiting for its device file, as while it holds an input read from a pipe (nothing mapped, no guard): with the
// signal, or in a sanitizer build as the sanitizer's own handler ends it.
TEST(OcifmapInputEvents, ABusSignalSentToTheCommandEndsItAsWithoutTheGuard) {
    Result ended[2];  // piped, mapped
    for (const bool mapped : {false, true}) {
        SCOPED_TRACE(mapped ? "mapped" : "piped");
        TempDir dir;
        const std::string fifo = dir.path() + "/device";
        ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
        int fds[2] = {-1, -1};
        if (!mapped) {
            ASSERT_EQ(0, pipe(fds));
            ASSERT_EQ(static_cast<ssize_t>(std::strlen(kEdit)), write(fds[1], kEdit, std::strlen(kEdit)));
            close(fds[1]);
        }
        Child run(dir, {"edit", "--no-models", "--device", fifo, mapped ? dir.write("in.json", kEdit) : "-"}, fds[0]);
        if (fds[0] >= 0) close(fds[0]);
        int fd = -1;
        ASSERT_TRUE(run.open_for_writing(fifo, fd)) << slurp(run.err);
        ASSERT_EQ(0, kill(run.pid, SIGBUS));
        close(fd);  // a command that went on would read an empty device file and exit 2
        ended[mapped ? 1 : 0] = run.wait();
        EXPECT_EQ("", ended[mapped ? 1 : 0].out);
    }
#ifndef __SANITIZE_ADDRESS__
    EXPECT_EQ(128 + SIGBUS, ended[0].rc) << ended[0].err;
#endif
    EXPECT_EQ(ended[0].rc, ended[1].rc) << ended[1].err;
}

// A gibibyte of a sparse file is refused at its first byte, having read a page of it.
TEST(OcifmapInputEvents, AHugeFileRefusedAtItsStartIsNotReadIn) {
    TempDir dir;
    const std::string path = dir.sparse("sparse.json", uint64_t(1) << 30);
    ASSERT_NE("", path);
    for (const char *verb : {"read", "edit"}) {
        SCOPED_TRACE(verb);
        Child run(dir, {verb, "--no-models", path});
        long peak_kib = 0;
        const Result r = run.wait(&peak_kib);
        EXPECT_EQ(kBadInput, r.rc) << r.err;
        EXPECT_EQ("", r.out);
        EXPECT_EQ(0u, r.err.find("ocifmap: " + path + ": at the document (line 1, column 1): ")) << r.err;
        EXPECT_LT(peak_kib, 128 * 1024) << "peak resident memory of the run, KiB: the file is 1 GiB";
    }
}

// A device file that is not a regular file is read up to --max-bytes, as FILE is; a FIFO under it loads.
TEST(OcifmapInputEvents, ADeviceFileThatIsNoRegularFileIsBoundedAsTheInputIs) {
    const std::string limit = "(the most read from a file that is not a regular file: --max-bytes N)\n";
    Result r = ocifmaptest::run_ocifmap({"--no-models", "--device", "/dev/zero", "filter", "examples/filter-get.json"});
    EXPECT_EQ(kBadInput, r.rc);
    EXPECT_EQ("ocifmap: /dev/zero: more than 268435456 bytes " + limit, r.err) << "the default limit";
    EXPECT_EQ("", r.out);
    for (const char *verb : {"filter", "read"}) {
        SCOPED_TRACE(verb);
        const std::string file = verb[0] == 'f' ? "examples/filter-get.json" : "examples/read-interface-state.json";
        r = ocifmaptest::run_ocifmap({"--no-models", "--max-bytes", "1000", "--device", "/dev/zero", verb, file});
        EXPECT_EQ(kBadInput, r.rc);
        EXPECT_EQ("ocifmap: /dev/zero: more than 1000 bytes " + limit, r.err);
        EXPECT_EQ("", r.out);
    }
    // A device file read from a FIFO under the limit is taken: the hint names its interfaces.
    TempDir dir;
    const std::string fifo = dir.path() + "/device";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    Child run(dir, {"edit", "--no-models", "--max-bytes", "100", "--device", fifo, dir.write("in.json", kFailingEdit)});
    int fd = -1;
    ASSERT_TRUE(run.open_for_writing(fifo, fd)) << slurp(run.err);
    ASSERT_EQ(static_cast<ssize_t>(std::strlen(kDevice)), write(fd, kDevice, std::strlen(kDevice)));
    close(fd);
    r = run.wait();
    EXPECT_EQ(1, r.rc) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("hint: the device of " + fifo +
                                            " holds no interface Eth0/1/5; it holds "
                                            "Eth0/1/2, Eth0/1/3"))
        << r.err;
}

// A regular device file that holds more than --max-bytes is refused when it is opened, before a byte of it is read
// (100 GiB of a sparse file at once, in little memory), naming its size; one of the limit's size is loaded.
TEST(OcifmapInputEvents, ARegularDeviceFileLargerThanTheLimitIsRefusedBeforeItIsRead) {
    TempDir dir;
    const std::string sparse = dir.sparse("sparse.json", uint64_t(100) << 30);
    ASSERT_NE("", sparse);
    const std::string device = dir.write("device.json", kDevice);
    const std::string size = std::to_string(std::strlen(kDevice));
    const std::string edit = dir.write("in.json", kFailingEdit);
    struct Case {
        const char *name;
        std::vector<std::string> args;  // before the verb
        int rc;
        std::string err;  // the whole of it, or a part of it where the run is no refusal
    } cases[] = {
        {"sparse", {"--device", sparse},  kBadInput,
         "ocifmap: " + sparse + ": too large: 107374182400 bytes, more than 268435456 (the most read: --max-bytes N)\n"},
        {"sparse_limited", {"--max-bytes", "10", "--device", sparse}, kBadInput,
         "ocifmap: " + sparse + ": too large: 107374182400 bytes, more than 10 (the most read: --max-bytes N)\n"},
        {"one_byte_more", {"--max-bytes", std::to_string(std::strlen(kDevice) - 1), "--device", device}, kBadInput,
         "ocifmap: " + device + ": too large: " + size + " bytes, more than " +
             std::to_string(std::strlen(kDevice) - 1) + " (the most read: --max-bytes N)\n"},
        {"of_the_limit", {"--max-bytes", size, "--device", device}, 1,
         "hint: the device of " + device + " holds no interface Eth0/1/5; it holds Eth0/1/2, Eth0/1/3"},
    };
    for (const Case &c : cases) {
        for (const char *verb : {"edit", "read"}) {
            SCOPED_TRACE(std::string(c.name) + " " + verb);
            if (c.rc != kBadInput && verb[0] == 'r') continue;  // the device file is what the case shows
            std::vector<std::string> args = c.args;
            for (const std::string &a : {std::string(verb), std::string("--no-models"),
                                         verb[0] == 'e' ? edit : std::string("examples/read-interface-state.json")})
                args.push_back(a);
            Child run(dir, args);
            long peak_kib = 0;
            const Result r = run.wait(&peak_kib);
            EXPECT_EQ(c.rc, r.rc) << r.err;
            if (c.rc == kBadInput) {
                EXPECT_EQ(c.err, r.err);
                EXPECT_EQ("", r.out);
                EXPECT_LT(peak_kib, 128 * 1024) << "peak resident memory of the run, KiB";
            } else {
                EXPECT_NE(std::string::npos, r.err.find(c.err)) << r.err;
            }
        }
    }
}

// A regular file that cannot be mapped (a sysfs attribute: the kernel gives its size as a page whatever it holds,
// and maps none) is read in; over --max-bytes it is refused before it is read, with the size it gives (not as a
// file that grew past the bound while it was read); at --max-bytes of its size it is read and decoded.
TEST(OcifmapInputEvents, ARegularFileThatCannotBeMappedIsRefusedOverTheLimitWithItsSize) {
    const std::string path = "/sys/devices/system/cpu/online";
    struct statfs fs {};
    if (statfs("/sys", &fs) != 0 || fs.f_type != SYSFS_MAGIC) GTEST_SKIP() << "sysfs is not mounted at /sys";
    struct stat st {};
    ASSERT_EQ(0, stat(path.c_str(), &st)) << path << ": " << std::strerror(errno);
    ASSERT_TRUE(S_ISREG(st.st_mode));
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    void *m = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (m != MAP_FAILED) munmap(m, static_cast<size_t>(st.st_size));
    ASSERT_EQ(MAP_FAILED, m) << path << " is mapped";
    const std::string held = slurp(path);
    ASSERT_GT(held.size(), 1u) << "more than the limit below";
    ASSERT_LT(held.size(), static_cast<size_t>(st.st_size));
    const std::string size = std::to_string(st.st_size);
    for (const char *verb : {"read", "edit"}) {
        SCOPED_TRACE(verb);
        Result r = ocifmaptest::run_ocifmap({"--no-models", "--max-bytes", "1", verb, path});
        EXPECT_EQ(kBadInput, r.rc) << r.err;
        EXPECT_EQ("ocifmap: " + path + ": too large: " + size + " bytes, more than 1 (the most read: --max-bytes N)\n",
                  r.err);
        EXPECT_EQ("", r.out);
        r = ocifmaptest::run_ocifmap({"--no-models", "--max-bytes", size, verb, path});
        EXPECT_EQ(kBadInput, r.rc) << r.err;
        EXPECT_EQ(0u, r.err.find("ocifmap: " + path + ": at ")) << "read and decoded: " << r.err;
        EXPECT_EQ("", r.out);
    }
}

// A regular file on standard input is mapped from where it stands whatever its offset, as a file named is: one
// that --max-bytes would refuse read into memory is taken from an offset inside a page as from one at a page.
TEST(OcifmapInputEvents, AFileOnStandardInputIsMappedAtAnyOffset) {
    TempDir dir;
    for (const size_t first : {size_t(5), size_t(4096), size_t(4101)}) {
        SCOPED_TRACE(first);
        const std::string bytes = std::string(first - 1, 'x') + "\n" + kEdit;
        const int in = open(dir.write("in.json", bytes).c_str(), O_RDONLY);
        ASSERT_EQ(static_cast<off_t>(first), lseek(in, static_cast<off_t>(first), SEEK_SET));
        const Result r = Child(dir, {"edit", "--no-models", "--max-bytes", "100", "-"}, in).wait();
        close(in);
        EXPECT_EQ(0, r.rc) << r.err;
        EXPECT_NE(std::string::npos, r.out.find("\"1500\"")) << r.out;
    }
}

}  // namespace

// The hash of the stand-in's and ocifmap's tables (yfwhost/hash_table.h): SipHash against its vectors, a key
// of each process (the same text hashed otherwise in each, with getrandom and without it, the answers the same
// byte for byte), and names chosen to collide under the earlier, unkeyed hash spread over a table's slots like
// any others.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <errno.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/random.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "colliding_names.h"
#include "models_needed.h"
#include "native_json.h"
#include "ocifmap_run.h"
#include "workload.h"
#include "yfwhost/hash_table.h"

namespace {

using ocifmaptest::Result;
using ocifmaptest::TempDir;

constexpr const char *kChildText = "OCIFMGR_TEST_HASH_TEXT";

// A run of this program with kChildText in its environment prints the hash of that text under the key it drew and
// what getrandom answers it (0, or the errno of its failure), and ends before any test.
[[maybe_unused]] const bool kChild = [] {
    const char *text = std::getenv(kChildText);
    if (text == nullptr) return false;
    unsigned char byte = 0;
    const int answer = getrandom(&byte, 1, GRND_NONBLOCK) == 1 ? 0 : errno;
    std::printf("%016llx %d\n", static_cast<unsigned long long>(yfwhost::hash_text(text)), answer);
    std::fflush(stdout);
    _exit(0);
}();

// In a child about to run a program: getrandom fails with ENOSYS from now on, as on a kernel without it.
bool refuse_getrandom() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_getrandom, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog prog = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) == 0;
}

// What a run of this program in kChild's mode prints for text (getrandom refused where refused), or why it
// printed nothing; kNoFilter where the filter could not be set.
constexpr const char *kNoFilter = "no filter";
std::string child_hash(const std::string &text, bool refused) {
    std::vector<std::string> env = {std::string(kChildText) + "=" + text};
    for (char **e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    std::vector<char *> envp;
    for (std::string &e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        if (refused && !refuse_getrandom()) _exit(125);
        execle("/proc/self/exe", "test_host_hash", static_cast<char *>(nullptr), envp.data());
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buf[256];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) != 0;) {
        if (n > 0) out.append(buf, static_cast<size_t>(n));
        else if (errno != EINTR) break;
    }
    close(fds[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return "no child";
    if (WIFEXITED(status) && WEXITSTATUS(status) == 125) return kNoFilter;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "ended with status " + std::to_string(status);
    return out;
}

std::string bytes_up_to(size_t n) {
    std::string m;
    for (size_t i = 0; i < n; ++i) m += static_cast<char>(i);
    return m;
}

constexpr yfwhost::SipKey kKey{0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull};  // bytes 00..0f
constexpr yfwhost::SipKey kZero{};
constexpr yfwhost::SipKey kPythonSeed1{0xaed66ce184be2329ull, 0xebe9bbf1f1499052ull};

// SipHash-2-4: the reference vectors (key 00..0f, message 00..n-1).  SipHash-1-3, which hash_text is: computed
// apart by CPython 3.11's hash of bytes (SipHash-1-3; PYTHONHASHSEED=0 makes its key zero, PYTHONHASHSEED=1 the
// key kPythonSeed1), as `PYTHONHASHSEED=1 python3 -c 'print(hash(bytes(range(22))) & (2**64-1))'`, and with key
// zero by Rust's std DefaultHasher::new() too (n = 0 by it alone: CPython hashes no bytes as 0).
struct Vector {
    int rounds;  // 24 or 13
    yfwhost::SipKey key;
    size_t n;
    uint64_t hash;
};
const Vector kVectors[] = {
    {24, kKey, 0, 0x726fdb47dd0e0e31ull},          {24, kKey, 1, 0x74f839c593dc67fdull},
    {24, kKey, 2, 0x0d6c8009d9a94f5aull},          {24, kKey, 3, 0x85676696d7fb7e2dull},
    {24, kKey, 4, 0xcf2794e0277187b7ull},          {24, kKey, 6, 0xcbc9466e58fee3ceull},
    {24, kKey, 7, 0xab0200f58b01d137ull},          {24, kKey, 8, 0x93f5f5799a932462ull},
    {24, kKey, 9, 0x9e0082df0ba9e4b0ull},          {24, kKey, 10, 0x7a5dbbc594ddb9f3ull},
    {24, kKey, 11, 0xf4b32f46226bada7ull},         {24, kKey, 12, 0x751e8fbc860ee5fbull},
    {24, kKey, 13, 0x14ea5627c0843d90ull},         {24, kKey, 14, 0xf723ca908e7af2eeull},
    {24, kKey, 15, 0xa129ca6149be45e5ull},         {24, kKey, 16, 0x3f2acc7f57c29bdbull},
    {24, kKey, 31, 0x32d892fad841c342ull},         {24, kKey, 32, 0x7127512f72f27cceull},
    {24, kKey, 63, 0x958a324ceb064572ull},         {13, kZero, 0, 0xd1fba762150c532cull},
    {13, kZero, 1, 0x68a914128e01e473ull},         {13, kZero, 7, 0x2f098ab0c751325aull},
    {13, kZero, 8, 0xead411e67ebe2eeaull},         {13, kZero, 22, 0xf8aeb1066236ccfeull},
    {13, kZero, 63, 0x385d3e39e5f37359ull},        {13, kPythonSeed1, 1, 0xecd3e5afcecda4b9ull},
    {13, kPythonSeed1, 2, 0xbf360f1ea1745965ull},  {13, kPythonSeed1, 3, 0x8d5b20ab227ba858ull},
    {13, kPythonSeed1, 4, 0x968a3280faeeb716ull},  {13, kPythonSeed1, 5, 0xbbda3b5f513c3d69ull},
    {13, kPythonSeed1, 6, 0xa77f099d6ffed90eull},  {13, kPythonSeed1, 7, 0xfd15e78052a69ddfull},
    {13, kPythonSeed1, 8, 0xc0b5739e7e28dd01ull},  {13, kPythonSeed1, 9, 0x208a1a5a0cbbf778ull},
    {13, kPythonSeed1, 10, 0xb99907ab3e3e597cull}, {13, kPythonSeed1, 11, 0x4d9ec6e9c5127521ull},
    {13, kPythonSeed1, 12, 0x9b07906e87e344adull}, {13, kPythonSeed1, 13, 0x75973ed5708eb192ull},
    {13, kPythonSeed1, 14, 0x3a6b5d52e1c90862ull}, {13, kPythonSeed1, 15, 0xfa87985f39e97a53ull},
    {13, kPythonSeed1, 16, 0x12e9d283f9f37002ull}, {13, kPythonSeed1, 22, 0x8d7773f9524a6d91ull},
    {13, kPythonSeed1, 31, 0xb8c17103f21d8810ull}, {13, kPythonSeed1, 32, 0xf78bafba3c64318eull},
    {13, kPythonSeed1, 63, 0x542052345bc68274ull},
};

// The vectors, the SipHash-1-3 ones through hash_text under the key fixed to theirs (and the key the process
// drew put back before any table is used again).
TEST(HashText, SipHashGivesItsVectors) {
    const yfwhost::SipKey drawn = yfwhost::g_hash_key;
    for (const Vector &v : kVectors) {
        SCOPED_TRACE("SipHash-" + std::string(v.rounds == 24 ? "2-4" : "1-3") + " of " + std::to_string(v.n) +
                     " bytes, key " + std::to_string(v.key.k0));
        const std::string m = bytes_up_to(v.n);
        if (v.rounds == 24) {
            EXPECT_EQ(v.hash, (yfwhost::siphash<2, 4>(v.key, m)));
            continue;
        }
        EXPECT_EQ(v.hash, (yfwhost::siphash<1, 3>(v.key, m)));
        yfwhost::fix_hash_key(v.key);
        const uint64_t keyed = yfwhost::hash_text(m);
        // With a seed: the hash of the seed's eight bytes (little-endian) and the text.
        const uint64_t seeded = v.n >= 8 ? yfwhost::hash_text(std::string_view(m).substr(8), 0x0706050403020100ull) : 0;
        yfwhost::fix_hash_key(drawn);
        EXPECT_EQ(v.hash, keyed);
        if (v.n >= 8) {
            EXPECT_EQ(v.hash, seeded);
        }
    }
}

// Three runs of this program (kChild), each with the key it drew: the same text hashed three ways, none this
// process's way.  With getrandom refused, each draws its key from its own AT_RANDOM bytes.
TEST(HashText, EachProcessDrawsItsOwnKey) {
    const std::string text = "Eth0/1/2";
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "getrandom refused" : "getrandom");
        char own[32];
        std::snprintf(own, sizeof own, "%016llx", static_cast<unsigned long long>(yfwhost::hash_text(text)));
        std::set<std::string> seen = {own};
        for (int i = 0; i < 3; ++i) {
            const std::string out = child_hash(text, refused);
            if (out == kNoFilter) GTEST_SKIP() << "a seccomp filter cannot be set here to refuse getrandom";
            ASSERT_EQ(16 + 1 + (refused ? 2 : 1) + 1, out.size()) << out;
            EXPECT_EQ(refused ? " 38\n" : " 0\n", out.substr(16));  // ENOSYS
            EXPECT_TRUE(seen.insert(out.substr(0, 16)).second) << "a hash of " << text << " met twice: " << out;
        }
    }
}

// The names of colliding_names share one hash under the earlier function; under hash_text (alone and with a
// seed, as the null index and the output tree's index take it) and in a std::unordered_map of KeyedHash they
// fall on as many slots as names of their shape drawn at random.
TEST(HashText, NamesChosenToCollideBeforeSpreadOverTheSlots) {
    constexpr size_t kNames = 2000;
    constexpr size_t kMask = 4095;  // a table at most half full, as the open-addressing ones
    const std::vector<std::string> colliding = ocifbench::colliding_names(kNames);
    std::set<uint64_t> old;
    for (const std::string &n : colliding) old.insert(ocifbench::old_hash_text(n));
    ASSERT_EQ(1u, old.size()) << "the names collide under the earlier hash";

    const struct {
        const char *what;
        std::vector<std::string> names;
    } kCases[] = {{"chosen to collide before", colliding}, {"drawn at random", ocifbench::ordinary_names(kNames)}};
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(kNames, std::set<std::string>(c.names.begin(), c.names.end()).size());
        std::set<uint64_t> hashes;
        std::set<uint64_t> slots;
        std::set<uint64_t> seeded_slots;
        std::unordered_map<std::string, size_t, yfwhost::KeyedHash> map;
        for (const std::string &n : c.names) {
            EXPECT_EQ(ocifbench::kNameLength, n.size());
            hashes.insert(yfwhost::hash_text(n));
            slots.insert(yfwhost::hash_text(n) & kMask);
            seeded_slots.insert(yfwhost::hash_text(n, 0x7f00dead0040ull) & kMask);
            map.emplace(n, map.size());
        }
        EXPECT_EQ(kNames, hashes.size());
        // 2000 hashes at random take 1,582 of 4,096 slots on average (a standard deviation of 13).
        EXPECT_GT(slots.size(), 1450u);
        EXPECT_GT(seeded_slots.size(), 1450u);
        size_t longest = 0;
        for (size_t b = 0; b < map.bucket_count(); ++b) longest = std::max(longest, map.bucket_size(b));
        EXPECT_LT(longest, 16u) << "of " << map.bucket_count() << " buckets";
    }
}

// ocifmap run twice over the same files: each run hashes with its own key, and the two print the same answer,
// messages and notes, and end alike.  The names chosen to collide fill every table the reads, the device file
// and the printers keep of names, in the order the file gives them; the operational state fills the printers'
// member indexes (a counters container of more than eight members).
struct Twice {
    const char *what;
    bool models;
    std::vector<std::string> args;  // "CONFIG", "DEVICE", "OPER", "ODEVICE", "EDIT": the files below
};

void run_twice(const Twice &t, const TempDir &dir) {
    SCOPED_TRACE(t.what);
    std::vector<std::string> args;
    for (const std::string &a : t.args)
        args.push_back(a == "CONFIG" || a == "DEVICE" || a == "OPER" || a == "ODEVICE" || a == "EDIT"
                           ? dir.path() + "/" + a + ".json"
                           : a);
    const Result first = ocifmaptest::run_ocifmap(args);
    const Result second = ocifmaptest::run_ocifmap(args);
    ASSERT_EQ(0, first.rc) << first.err.substr(0, 2000);
    EXPECT_FALSE(first.out.empty());
    EXPECT_EQ(first.rc, second.rc);
    EXPECT_TRUE(first.out == second.out) << "the answers differ";
    EXPECT_EQ(first.err, second.err);
}

class HashTextAnswers : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string(OCIFMAP_BIN).empty()) GTEST_SKIP() << "the ocifmap command is not built";
        const std::vector<std::string> names = ocifbench::colliding_names(3000);
        dir_.write("CONFIG.json", ocifbench::names_config_json(names));
        dir_.write("DEVICE.json", ocifbench::names_device_json(names));
        dir_.write("OPER.json", ocifbench::workload_json(ocifbench::make_oper_stats(300)));
        dir_.write("ODEVICE.json", ocifbench::device_json(300));
        dir_.write("EDIT.json", ocifbench::workload_json(ocifbench::make_config_edit(300)));
    }
    TempDir dir_;
};

const Twice kTwice[] = {
    {"a read of the configuration of the names, the device holding them", false,
     {"read", "--no-models", "--op-code", "0", "--device", "DEVICE", "CONFIG"}},
    {"the same read without --device: a note of every name the device lacks", false,
     {"read", "--no-models", "--op-code", "0", "CONFIG"}},
    {"a read of operational state, the plain printer", false, {"read", "--no-models", "--device", "ODEVICE", "OPER"}},
    {"an edit, the plain printer", false, {"edit", "--no-models", "--device", "ODEVICE", "EDIT"}},
    {"the read of the names through the published models", true,
     {"read", "--op-code", "0", "--device", "DEVICE", "CONFIG"}},
    {"the read of operational state through the published models", true, {"read", "--device", "ODEVICE", "OPER"}},
};

TEST_F(HashTextAnswers, TwoRunsAnswerTheSameWithoutTheModels) {
    for (const Twice &t : kTwice)
        if (!t.models) run_twice(t, dir_);
}

TEST_F(HashTextAnswers, TwoRunsAnswerTheSameThroughThePublishedModels) {
    OCIFMAP_NEED_MODELS();
    for (const Twice &t : kTwice)
        if (t.models) run_twice(t, dir_);
}

}  // namespace

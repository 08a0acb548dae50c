// Requests side by side: the golden cases of ocifmap (tests/golden/cases.txt)
// decoded and run through the built library by 8 threads at once, each
// request on its own thread with its own session, as a framework serving
// several clients runs them; every answer (status, subject, output tree,
// the session's journal, log and trace records, last error record) must be
// the one the same request gives alone.  The start and stop hooks run before
// and after, while no request runs; the device changes only between the
// phases.  A thread that arms a fault changes its own answers only.
//
// The ThreadSanitizer build (make tsan) runs this program too.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <syslog.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "json_decode.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/yfw_types.h"
#include "requests.h"
#include "yfwhost/host.h"

namespace {

constexpr unsigned kThreads = 8;
constexpr unsigned kRounds = 3;

std::string slurp(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream all;
    all << f.rdbuf();
    return all.str();
}

// One golden case: the ocifmap command line of cases.txt, read.
struct Case {
    std::string name;
    enum class Verb { Edit, Filter, Read } verb = Verb::Edit;
    uint32_t op_code = 0;
    uint32_t router_type = 0;
    std::string device;  // a device file; empty: the default device
    bool log = false;    // the trace buffer on
    std::string root;    // a read root by name
    std::string json;    // the input file's text
};

std::vector<Case> golden_cases() {
    std::vector<Case> out;
    std::ifstream list(std::string(OCIFMGR_SOURCE_DIR) + "/tests/golden/cases.txt");
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#') continue;
        const size_t bar = line.find('|');
        if (bar == std::string::npos) continue;
        Case c;
        std::istringstream name(line.substr(0, bar)), args(line.substr(bar + 1));
        name >> c.name;
        std::vector<std::string> words;
        for (std::string w; args >> w;) words.push_back(w);
        if (words.empty()) continue;
        if (words[0] == "read") {
            c.verb = Case::Verb::Read;
        } else if (words[0] == "filter") {
            c.verb = Case::Verb::Filter;
        } else if (words[0] != "edit") {
            continue;  // not a request
        }
        c.op_code = c.verb == Case::Verb::Edit ? YFW_MAP_OP_CODE_EDIT_KEYS : YFW_MAP_OP_CODE_GET;
        bool known = true;
        for (size_t i = 1; i + 1 < words.size(); ++i) {
            const std::string &w = words[i];
            if (w == "--log") {
                c.log = true;
            } else if (w == "--op-code") {
                c.op_code = static_cast<uint32_t>(std::stoul(words[++i]));
            } else if (w == "--router-type") {
                c.router_type = static_cast<uint32_t>(std::stoul(words[++i]));
            } else if (w == "--device") {
                c.device = std::string(OCIFMGR_SOURCE_DIR) + "/" + words[++i];
            } else if (w == "--root") {
                c.root = words[++i];
            } else {
                known = false;  // an option these runs do not take
            }
        }
        if (!known) continue;
        c.json = slurp(std::string(OCIFMGR_SOURCE_DIR) + "/" + words.back());
        out.push_back(std::move(c));
    }
    return out;
}

// The library's registration records, filled once by its entry points (it is linked: its names are the
// process's).
const std::vector<ocifmap::Record> &records() {
    static const std::vector<ocifmap::Record> recs = [] {
        std::vector<ocifmap::Record> out;
        std::string missing;
        EXPECT_TRUE(ocifmap::register_all(
            [](const char *name) { return reinterpret_cast<ocifmap::RegFn>(dlsym(RTLD_DEFAULT, name)); }, out,
            missing))
            << missing;
        return out;
    }();
    return recs;
}

// text with what differs from one session to another masked: context addresses and trace-buffer numbers.
std::string masked(const std::string &text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, 6, "ctx=0x") == 0) {
            out += "ctx=<ctx>";
            i += 6;
            while (i < text.size() && isxdigit(static_cast<unsigned char>(text[i]))) ++i;
            continue;
        }
        if (text[i] == '#' && (i == 0 || text[i - 1] == '\n') && i + 1 < text.size() && isdigit(static_cast<unsigned char>(text[i + 1]))) {
            out += "#<n>";
            ++i;
            while (i < text.size() && isdigit(static_cast<unsigned char>(text[i]))) ++i;
            continue;
        }
        out += text[i++];
    }
    return out;
}

// A fault a thread arms for each of its requests: the third output add fails.
void arm_fault() { yfwhost::fail_at("yfw_map_datatree_add_path_flagged", 3, 0x5a5a0042u, 1); }

// One request, as ocifmap runs it (without the start and stop hooks, which run outside): decoded in its own
// arena, mapped in its own session; the answer is everything the session holds afterwards.
// roots (when given) receives the roots the request runs, each with its direction.
std::string answer(const Case &c, bool faulted, std::set<std::pair<std::string, const void *>> *roots = nullptr) {
    yfwhost::clear_faults();
    if (faulted) arm_fault();
    const bool read = c.verb == Case::Verb::Read;
    ocifmap::DecodeOptions opts = read ? ocifmap::native_options() : ocifmap::request_options(nullptr);
    ocifmap::Arena arena;
    ocifmap::Decoded doc;
    ocifmap::DecodeError err;
    if (!ocifmap::decode(c.json, opts, arena, doc, err)) return "refused " + err.to_string() + "\n";
    if (roots != nullptr) {
        const char *way = read ? "read" : c.op_code == YFW_MAP_OP_CODE_GET || c.op_code == YFW_MAP_OP_CODE_GET_CONFIG
                                              ? "filter"
                                              : "edit";
        for (const ocifmap::Record &r : records())
            for (uint32_t i = 0; i < doc.count; ++i)
                if (c.root.empty() && ocifmap::serves(r, &doc.tops[i], read))
                    roots->emplace(way, reinterpret_cast<const void *>(read ? r.reg.read_root : r.reg.edit_root));
        if (!c.root.empty()) roots->emplace(way, dlsym(RTLD_DEFAULT, c.root.c_str()));
    }

    yfwhost::Session session(c.op_code);
    if (c.log) yfwhost::set_lstrace(session.ctx(), true);
    uint32_t status = 0;
    std::string text;
    if (!c.root.empty()) {
        auto root = reinterpret_cast<yfw_map_walker_fn>(dlsym(RTLD_DEFAULT, c.root.c_str()));
        if (root == nullptr) return "no root " + c.root + "\n";
        for (uint32_t i = 0; i < doc.count && status == 0; ++i)
            status = root(session.ctx(), &doc.tops[i], session.tree());
    } else {
        const std::set<std::string> refused =
            ocifmap::refused_trees(records(), ocifmap::concerned(records(), doc, read));
        if (read) {
            status = ocifmap::run_read_roots(records(), refused, doc, session);
        } else {
            std::string refused_tree;
            if (!ocifmap::run_edit_root(records(), refused, &doc.tops[0], session, status, refused_tree))
                text += "refused by " + refused_tree + "\n";
        }
    }
    char head[64];
    std::snprintf(head, sizeof head, "status 0x%08x subject '", status);
    const char *subject = session.state()->error_subject;
    text += head + std::string(subject ? subject : "") + "'\n" + session.dump();
    text += "journal\n";
    for (const std::string &line : session.journal()) text += line + "\n";
    text += "log\n";
    for (const yfwhost::LogRecord &r : yfwhost::log_records()) text += std::to_string(r.level) + " " + r.text + "\n";
    text += "traces\n";
    for (const std::string &r : yfwhost::trace_records()) text += r + "\n";
    text += "last error " + session.last_error_record() + "\n";
    text += "faults fired " + std::to_string(yfwhost::faults_fired()) + "\n";
    return masked(text);
}

// The cases that run under one device: its file (empty: the default) and router type.
using Phase = std::pair<std::string, uint32_t>;

void set_device(const Phase &phase) {
    yfwhost::reset_all();
    if (!phase.first.empty()) {
        std::string err;
        ASSERT_TRUE(yfwhost::device_load_file(phase.first, &err)) << err;
    }
    yfwhost::set_router_type(phase.second);
}

TEST(ConcurrentRequests, EveryAnswerEqualsTheOneItGivesAlone) {
    const std::vector<Case> cases = golden_cases();
    ASSERT_GE(cases.size(), 20u);
    std::map<Phase, std::vector<const Case *>> phases;
    for (const Case &c : cases) phases[{c.device, c.router_type}].push_back(&c);
    ASSERT_NE(nullptr, dlsym(RTLD_DEFAULT, "yfw_ifmgr_init"));
    ASSERT_FALSE(records().empty());

    std::set<std::pair<std::string, const void *>> roots;  // the roots the cases run: edit, filter and read
    for (const auto &each : phases) {
        const Phase &phase = each.first;
        const std::vector<const Case *> &list = each.second;
        SCOPED_TRACE("device " + (phase.first.empty() ? std::string("default") : phase.first) + ", router type " +
                     std::to_string(phase.second));
        set_device(phase);
        ASSERT_EQ(0u, yfw_ifmgr_init());
        // Alone: each request once, plain and with the fault.
        std::vector<std::string> alone, alone_faulted;
        for (const Case *c : list) {
            alone.push_back(answer(*c, false, &roots));
            alone_faulted.push_back(answer(*c, true));
        }
        // Side by side: every thread runs every request kRounds times, each thread in its own order; the last
        // thread arms the fault for each of its requests.
        std::vector<std::vector<std::string>> wrong(kThreads);
        std::atomic<unsigned> ready{0};
        std::vector<std::thread> threads;
        for (unsigned t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                const bool faulted = t == kThreads - 1;
                ready.fetch_add(1);
                while (ready.load() < kThreads) std::this_thread::yield();  // all start together
                for (unsigned round = 0; round < kRounds; ++round)
                    for (size_t k = 0; k < list.size(); ++k) {
                        const size_t i = (k + t * 5 + round) % list.size();
                        const std::string got = answer(*list[i], faulted);
                        const std::string &want = faulted ? alone_faulted[i] : alone[i];
                        if (got != want)
                            wrong[t].push_back(list[i]->name + (faulted ? " (with the fault)" : "") + ":\n--- alone\n" +
                                               want + "--- side by side\n" + got);
                    }
            });
        }
        for (std::thread &th : threads) th.join();
        yfw_ifmgr_cleanup();
        for (unsigned t = 0; t < kThreads; ++t)
            for (const std::string &w : wrong[t]) ADD_FAILURE() << "thread " << t << ": " << w;
        // The fault changes the answers of the thread that armed it (at least one request reaches a third add).
        size_t changed = 0;
        for (size_t i = 0; i < list.size(); ++i) changed += alone[i] != alone_faulted[i];
        if (phase.first.empty() && phase.second == 0) {
            EXPECT_GT(changed, 0u);
        }
    }
    std::set<std::string> ways;
    for (const auto &r : roots) ways.insert(r.first);
    EXPECT_EQ(3u, ways.size()) << "edit, filter and read roots";
    EXPECT_GE(roots.size(), 8u);
}

// Sessions of one thread and of several: each keeps its own request memory and records.
TEST(ConcurrentRequests, SessionsKeepTheirOwnMemoryAndRecords) {
    yfwhost::reset_all();
    std::vector<std::string> wrong(kThreads);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round) {
                yfwhost::Session s(YFW_MAP_OP_CODE_GET);
                const std::string mine = "text of thread " + std::to_string(t);
                char *copy = yfw_strdup(mine.c_str(), "YFW MAP");
                yfwhost::journal_line("line of thread " + std::to_string(t));
                syslog(3, "syslog of thread %u", t);
                if (copy == nullptr || mine != copy) wrong[t] += "copy; ";
                if (s.live_allocations() != 1) wrong[t] += "allocations " + std::to_string(s.live_allocations()) + "; ";
                const std::vector<std::string> want = {"yfw_strdup text=" + mine + " tag=YFW MAP",
                                                       "line of thread " + std::to_string(t),
                                                       "syslog 3: syslog of thread " + std::to_string(t)};
                if (s.journal() != want) wrong[t] += "journal; ";
                if (yfwhost::syslog_records().size() != 1) wrong[t] += "syslog; ";
            }
        });
    for (std::thread &th : threads) th.join();
    for (unsigned t = 0; t < kThreads; ++t) EXPECT_EQ("", wrong[t]) << "thread " << t;
}

}  // namespace

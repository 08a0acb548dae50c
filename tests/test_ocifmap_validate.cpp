// The libyang check of the examples: every read case of tests/golden/cases.txt
// runs with --validate, and everything the published models refuse in its
// answer must be one of the known refusals below (a value the mapping pins in
// a form the models do not take), each with its reason (an answer refused is
// not printed); the input of every edit case must be valid edit-config
// content, and every filter case a valid get filter.
#include <gtest/gtest.h>

#include <fstream>
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "models_needed.h"
#include "ocifmap_run.h"

#ifndef OCIFMAP_BIN
#define OCIFMAP_BIN ""
#endif

namespace {

using ocifmaptest::lines_of;
using ocifmaptest::Result;

struct KnownRefusal {
    const char *within;  // a text the refused path holds
    const char *ending;  // how the refused path ends
    const char *reason;  // a text of libyang's reason
    const char *why;     // why the answer holds it
};

const KnownRefusal kKnown[] = {
    {"/openconfig-if-aggregate:interfaces", "/openconfig-if-aggregate:interfaces", "the model has no node \"interfaces\" here",
     "the unregistered bundles root adds min-links at the absolute path /interfaces/interface/aggregation/state/min-links "
     "in the namespace of openconfig-if-aggregate, naming no interface entry; the stand-in places the whole path in "
     "that namespace"},
};

struct Case {
    std::string name;
    std::vector<std::string> args;
};

std::vector<Case> cases(const char *verb) {
    std::vector<Case> out;
    std::ifstream f(std::string(OCIFMGR_SOURCE_DIR) + "/tests/golden/cases.txt");
    std::string line;
    while (std::getline(f, line)) {
        if (line.empty() || line[0] == '#' || line.find('|') == std::string::npos) continue;
        Case c;
        std::istringstream name(line.substr(0, line.find('|')));
        name >> c.name;
        std::istringstream words(line.substr(line.find('|') + 1));
        for (std::string w; words >> w;) c.args.push_back(w);
        if (c.name.rfind("error-", 0) == 0 || c.args.empty() || c.args[0] != verb) continue;
        // A case refused on purpose before the mapping (router type) validates nothing.
        if (std::find(c.args.begin(), c.args.end(), "--router-type") != c.args.end()) continue;
        out.push_back(c);
    }
    return out;
}

Result validate(const Case &c) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin() + 1, "--validate");
    return ocifmaptest::run_program(OCIFMAP_BIN, args, OCIFMGR_SOURCE_DIR);
}

// "refused: <path> = <value>: <reason>" and "invalid: <path>: <reason>" lines.
std::vector<std::string> problems(const std::string &err) {
    std::vector<std::string> out;
    for (const std::string &l : lines_of(err))
        if (l.rfind("refused: ", 0) == 0 || l.rfind("invalid: ", 0) == 0) out.push_back(l);
    return out;
}

// Whether a "refused: <path> = <value>: <reason>" line is the known refusal.
bool matches(const std::string &line, const KnownRefusal &k) {
    if (line.rfind("refused: ", 0) != 0 || line.find(" = ") == std::string::npos) return false;
    const std::string path = line.substr(9, line.find(" = ") - 9);
    const std::string ending = k.ending;
    return path.find(k.within) != std::string::npos && path.size() >= ending.size() &&
           path.compare(path.size() - ending.size(), ending.size(), ending) == 0 &&
           line.find(k.reason, line.find(" = ")) != std::string::npos;
}

class ModelsTest : public ::testing::Test {
protected:
    void SetUp() override { OCIFMAP_NEED_MODELS(); }
};

TEST_F(ModelsTest, EveryReadExampleAnswersWhatTheModelsTakeBarTheKnownRefusals) {
    const std::vector<Case> reads = cases("read");
    ASSERT_FALSE(reads.empty());
    std::vector<bool> seen(std::size(kKnown), false);
    for (const Case &c : reads) {
        const Result r = validate(c);
        const std::vector<std::string> found = problems(r.err);
        for (const std::string &p : found) {
            bool known = false;
            for (size_t k = 0; k < std::size(kKnown); ++k)
                if (matches(p, kKnown[k])) {
                    known = true;
                    seen[k] = true;
                }
            EXPECT_TRUE(known) << c.name << ": " << p;
        }
        EXPECT_EQ(found.empty() ? 0 : 3, r.rc) << c.name << "\n" << r.err;
        EXPECT_EQ(found.empty(), !r.out.empty()) << c.name << ": a refused answer is not printed";
    }
    // A refusal the examples no longer show is taken off the list.
    for (size_t k = 0; k < std::size(kKnown); ++k)
        EXPECT_TRUE(seen[k]) << "no read example shows the known refusal " << kKnown[k].within << "..." << kKnown[k].ending << " (" << kKnown[k].why
                             << "): remove it from the list";
}

TEST_F(ModelsTest, EveryEditExampleIsValidEditConfigContentAndEveryFilterAValidGetFilter) {
    for (const char *verb : {"edit", "filter"}) {
        const std::vector<Case> requests = cases(verb);
        ASSERT_FALSE(requests.empty()) << verb;
        for (const Case &c : requests) {
            const Result r = validate(c);
            EXPECT_EQ(0, r.rc) << c.name << "\n" << r.err;
            EXPECT_TRUE(problems(r.err).empty()) << c.name << "\n" << r.err;
        }
    }
}

}  // namespace

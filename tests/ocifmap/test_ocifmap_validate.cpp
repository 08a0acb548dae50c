// The libyang check of the examples: every read case of tests/golden/cases.txt
// runs with --validate and its answer is one the published models take
// whole; the input of every edit case must be valid edit-config content, and
// every filter case a valid get filter.
#include <gtest/gtest.h>

#include <fstream>
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "models_needed.h"
#include "ocifmap_run.h"

namespace {

using ocifmaptest::lines_of;
using ocifmaptest::Result;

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
    return ocifmaptest::run_ocifmap(args);
}

// "refused: <path> = <value>: <reason>" and "invalid: <path>: <reason>" lines.
std::vector<std::string> problems(const std::string &err) {
    std::vector<std::string> out;
    for (const std::string &l : lines_of(err))
        if (l.rfind("refused: ", 0) == 0 || l.rfind("invalid: ", 0) == 0) out.push_back(l);
    return out;
}

class ModelsTest : public ::testing::Test {
protected:
    void SetUp() override { OCIFMAP_NEED_MODELS(); }
};

TEST_F(ModelsTest, EveryReadExampleAnswersWhatTheModelsTake) {
    const std::vector<Case> reads = cases("read");
    ASSERT_FALSE(reads.empty());
    for (const Case &c : reads) {
        const Result r = validate(c);
        EXPECT_EQ(0, r.rc) << c.name << "\n" << r.err;
        EXPECT_TRUE(problems(r.err).empty()) << c.name << "\n" << r.err;
        EXPECT_FALSE(r.out.empty()) << c.name << ": the answer is printed";
    }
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

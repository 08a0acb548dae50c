// Test helpers over the platform stand-in: a fixture that puts the stand-in
// back to its defaults before each test, and readers of the journal and the
// log.
#ifndef OCIFMGR_TESTS_HOST_FIXTURE_H
#define OCIFMGR_TESTS_HOST_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "yfwhost/host.h"

namespace hosttest {

// Resets journal, logs, faults, device and plug-in statuses in SetUp.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override { yfwhost::reset_all(); }
    void TearDown() override { yfwhost::reset_all(); }
};

// Journal lines starting with "add_path ", in order.
std::vector<std::string> add_paths();
// Journal lines starting with prefix.
std::vector<std::string> journal_lines(const std::string &prefix);
// Number of journal lines holding text.
size_t journal_count(const std::string &text);
// True when some journal line holds text.
bool journal_has(const std::string &text);
// Texts of the log records of a level (0 errors, 3 traces), in order.
std::vector<std::string> log_texts(int level);
// True when a log record of the level holds text.
bool log_has(int level, const std::string &text);
// True when a system-log record holds text.
bool syslog_has(const std::string &text);

// s, and every node below it that has no namespace, in the namespace ns.
yfwhost::Spec in_namespace(yfwhost::Spec s, const std::string &ns);

}  // namespace hosttest

#endif  // OCIFMGR_TESTS_HOST_FIXTURE_H

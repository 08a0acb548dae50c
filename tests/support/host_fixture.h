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
// Names of the functions whose trace-buffer records say "Start", in order (the trace buffer must be on:
// yfwhost::set_lstrace).
std::vector<std::string> started();

// The published entry list_path[key_leaf = key] (module ns) below `below` (none: the root), found or made as
// a read's list handler opens it before the entry's own handlers run, and so open for the request: the
// absolute adds of handlers called one by one land in it.  It is left in list_slot.  The entry, or none.
yfw_map_datatree *open_entry(yfwhost::Session &s, const char *list_path, const char *key_leaf, const char *key,
                             const char *ns, yfw_map_datatree *below = nullptr);

// What the reads open for the interface `name` before the handlers of its native entry run: its LACP
// interface, and its interface entry with the trim prefix "/interfaces/interface" in force (as the
// configuration read leaves them); the journal then starts afresh.  A handler called on its own adds its
// absolute paths to them.
void open_interface(yfwhost::Session &s, const char *name = "Eth0/1/2");

// s, and every node below it that has no namespace, in the namespace ns.
yfwhost::Spec in_namespace(yfwhost::Spec s, const std::string &ns);
// s and every node below it in the namespace ns, whatever namespace they had.
yfwhost::Spec all_in_namespace(yfwhost::Spec s, const std::string &ns);

}  // namespace hosttest

#endif  // OCIFMGR_TESTS_HOST_FIXTURE_H

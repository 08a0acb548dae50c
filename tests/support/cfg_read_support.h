// Helpers of the configuration read-back tests: a fixture owning one request
// session, request-filter settings, and readers of the published output.
#ifndef OCIFMGR_TESTS_CFG_READ_SUPPORT_H
#define OCIFMGR_TESTS_CFG_READ_SUPPORT_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "yfwhost/host.h"

namespace cfgreadtest {

using WalkFn = uint32_t (*)(yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *);

// One request per test: the stand-in reset, a session with the op code asked for.
class CfgReadTest : public hosttest::HostTest {
protected:
    void TearDown() override {
        session_.reset();
        hosttest::HostTest::TearDown();
    }
    // Starts the request (op 0 get-config, 10 get); withhold arms the configuration-leaf test.
    yfwhost::Session &start(uint32_t op_code, bool withhold = false);
    yfwhost::Session &s() { return *session_; }
    // What the configuration reads open for the entry of `name` before its handlers run (hosttest::open_interface).
    void open_interface(const char *name = "Eth0/1/2");
    // Builds the described tree in the session and hands it to fn with the output tree.
    uint32_t run(WalkFn fn, const yfwhost::Spec &spec);
    // The "interface-configurations" node around the entries, in the interface-configuration namespace.
    static yfwhost::Spec configurations(std::initializer_list<yfwhost::Spec> entries);
    // One native interface-configuration entry: active "act", the name, then the other children.
    static yfwhost::Spec entry(const std::string &name, std::initializer_list<yfwhost::Spec> kids = {},
                               const char *active = "act");
    // Paths of the journal's add_path lines, in order.
    static std::vector<std::string> added_paths();
    // The value at an absolute output path, or "<none>".
    std::string at(const std::string &path);

    std::unique_ptr<yfwhost::Session> session_;
};

// "add_path path=<path> ns=<module> value=<value> node=- list=0 flags=0x<flags> tree=root"
std::string add_line(const std::string &path, const std::string &module, const std::string &value,
                     const std::string &flags = "0x0");

}  // namespace cfgreadtest

#endif  // OCIFMGR_TESTS_CFG_READ_SUPPORT_H

// Helpers for the tests of the interface operational read: native data of
// Zarvo-KEL-QV-pfi-im-cmd-oper built as described trees, the read root run
// over it, and readers of the trace buffer.
#ifndef OCIFMGR_TESTS_OPER_READ_SUPPORT_H
#define OCIFMGR_TESTS_OPER_READ_SUPPORT_H

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "yfwhost/host.h"

namespace opertest {

extern const std::string kPfi;  // the model prefix ymap_qo_ocif_zarvokelqvpfiimcmdoper_

// s, and every node below it, in the native model's namespace.
yfwhost::Spec own(yfwhost::Spec s);

// An "interface" entry of interface-qv: the key leaf first, then kids.
yfwhost::Spec entry(const std::string &name, std::initializer_list<yfwhost::Spec> kids = {});
// The same with the key leaf after kids.
yfwhost::Spec entry_key_last(const std::string &name, std::initializer_list<yfwhost::Spec> kids);
// interface-statistics/full-interface-stats holding leaves.
yfwhost::Spec full_stats(std::initializer_list<yfwhost::Spec> leaves);
// The top container "interfaces" with one "interface-qv" holding the entries.
yfwhost::Spec qv(std::initializer_list<yfwhost::Spec> entries);
yfwhost::Spec qv(const std::vector<yfwhost::Spec> &entries);

// Builds data (namespace set throughout) and runs the model's read root over it.
uint32_t read_root(yfwhost::Session &s, const yfwhost::Spec &data);

// Published paths.
std::string ifp(const std::string &name, const std::string &rest = "");
std::string subp(const std::string &parent, const std::string &index, const std::string &rest = "");

// Names of the functions whose trace-buffer records say "Start", in order (host_fixture.h).
using hosttest::started;
// True when name traced "Start".
bool started(const std::string &name);

// A list handler's answer in the skip tests: YFW_MAP_SKIP_ENTRY when the entry
// holds a child tag with the value "skip", else 0.
uint32_t skip_marked(yfw_map_node *entry, const char *tag);

// Base fixture: the stand-in reset, a get session with the trace buffer on.
class OperRead : public hosttest::HostTest {
protected:
    void SetUp() override;
    void TearDown() override;
    yfwhost::Session *s = nullptr;
    uint32_t run(const yfwhost::Spec &data) { return read_root(*s, data); }
};

}  // namespace opertest

// A list handler of the test program in place of the model's default: it skips the entries marked "skip".
#define SKIPPING_LIST_HANDLER(fn, tag)                                                                                 \
    extern "C" __attribute__((visibility("default"))) uint32_t fn(yfw_map_ctx *, yfw_map_node *node,                  \
                                                                  yfw_map_datatree *) {                                \
        return opertest::skip_marked(node, tag);                                                                       \
    }

#endif  // OCIFMGR_TESTS_OPER_READ_SUPPORT_H

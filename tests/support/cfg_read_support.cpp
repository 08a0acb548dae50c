// Helpers of the configuration read-back tests.
#include "cfg_read_support.h"

#include "ocifmgr/namespaces.h"

namespace cfgreadtest {

// The returned reference holds until the next start() or TearDown(). Every other helper that uses
// the session needs this call first, since session_ is empty until then.
yfwhost::Session &CfgReadTest::start(uint32_t op_code, bool withhold) {
    // Assigning the new session directly would construct it before the old one is destroyed; this
    // way two never exist at once.
    session_.reset();
    session_ = std::make_unique<yfwhost::Session>(op_code);
    if (withhold) {
        session_->request()->data_type = YFW_MAP_DATA_TYPE_SELECTIVE;
        session_->request()->select_flags[0] = 0x01;
    }
    return *session_;
}

void CfgReadTest::open_interface(const char *name) { hosttest::open_interface(*session_, name); }

// Unlike the bundle helpers, this adds no namespace, so spec must already carry what fn expects,
// as the result of configurations() does.
uint32_t CfgReadTest::run(WalkFn fn, const yfwhost::Spec &spec) {
    yfw_map_node *n = session_->build(spec);
    return fn(session_->ctx(), n, session_->tree());
}

yfwhost::Spec CfgReadTest::configurations(std::initializer_list<yfwhost::Spec> entries) {
    yfwhost::Spec top = yfwhost::N("interface-configurations");
    top.kids.assign(entries.begin(), entries.end());
    return top.with_ns(OCIF_NS_IFMGR_CFG);
}

// The order is fixed: active, interface-name, then kids as given. A walk in tree order thus has
// both before it reaches the configuration itself.
yfwhost::Spec CfgReadTest::entry(const std::string &name, std::initializer_list<yfwhost::Spec> kids,
                                 const char *active) {
    yfwhost::Spec e = yfwhost::N("interface-configuration");
    e.kids.push_back(yfwhost::N("active", active));
    e.kids.push_back(yfwhost::N("interface-name", name));
    e.kids.insert(e.kids.end(), kids.begin(), kids.end());
    return e;
}

std::vector<std::string> CfgReadTest::added_paths() {
    std::vector<std::string> out;
    for (const std::string &l : hosttest::add_paths()) {
        // In "add_path path=/a/b ns=m" the marker is found at 9 and the next space at 18, so 4
        // characters are taken from 14: /a/b. A path containing a space would be cut short there.
        size_t a = l.find("path=");
        size_t b = l.find(' ', a);
        out.push_back(l.substr(a + 5, b - a - 5));
    }
    return out;
}

std::string CfgReadTest::at(const std::string &path) {
    const char *v = session_->value_at(path.c_str());
    return v != nullptr ? std::string(v) : std::string("<none>");
}

// Meant for comparison with a whole journal line, so spacing and field order matter. The node,
// list and tree fields are fixed, and a line that differs in one of them will not match.
std::string add_line(const std::string &path, const std::string &module, const std::string &value,
                     const std::string &flags) {
    return "add_path path=" + path + " ns=" + module + " value=" + value + " node=- list=0 flags=" + flags +
           " tree=root";
}

}  // namespace cfgreadtest

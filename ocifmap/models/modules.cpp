// The modules a document may name (modules.h).
#include "modules.h"

#include "ocifmgr/namespaces.h"

namespace ocifmap {

namespace {

// A native module: one of the library's own models, whose nodes native documents hold.
constexpr ModuleInfo native(const char *name, const char *ns) { return {name, ns, false, true}; }

}  // namespace

// Compares the whole text, case included, by a linear scan; the first entry wins if a name was
// added twice. The pointer returned leads into modules_, so a later add() may leave it dangling
// when the vector grows.
const ModuleInfo *ModuleTable::find(std::string_view name) const {
    for (const ModuleInfo &m : modules_)
        if (name == m.name) return &m;
    return nullptr;
}

// Same scan and same pointer lifetime as find(), keyed by the namespace text, which must match
// exactly: no prefix or trailing part is tolerated.
const ModuleInfo *ModuleTable::find_by_ns(std::string_view ns) const {
    for (const ModuleInfo &m : modules_)
        if (ns == m.ns) return &m;
    return nullptr;
}

const ModuleTable &library_modules() {
    // Built on the first call and const from then on, so pointers into it stay good for as long as
    // the table lives. The two flags are published, then implemented; native() fills in false and
    // true.
    static const ModuleTable table({
        {"openconfig-interfaces", OCIF_NS_OC_INTERFACES, true, true},
        {"openconfig-if-aggregate", OCIF_NS_OC_AGGREGATE, true, true},
        {"openconfig-lacp", OCIF_NS_OC_LACP, true, true},
        {"openconfig-if-ethernet", OCIF_NS_OC_ETHERNET, true, true},
        {"openconfig-vlan", OCIF_NS_OC_VLAN, true, true},
        {"openconfig-if-ip", OCIF_NS_OC_IP, true, true},
        {"iana-if-type", OCIF_NS_IANA_IF_TYPE, true, true},
        native("Zarvo-KEL-QV-ifmgr-cfg", OCIF_NS_IFMGR_CFG),
        native("Zarvo-KEL-QV-drivers-media-eth-cfg", OCIF_NS_ETH_CFG),
        native("Zarvo-KEL-QV-bundlemgr-cfg", OCIF_NS_BUNDLEMGR_CFG),
        native("Zarvo-KEL-QV-pfi-im-cmd-oper", OCIF_NS_PFI_IM_OPER),
        native("Zarvo-KEL-QV-infra-statsd-oper", OCIF_NS_STATSD_OPER),
        native("Zarvo-KEL-QV-bundlemgr-oper", OCIF_NS_BUNDLEMGR_OPER),
        native("Zarvo-KEL-QV-mdrv-lib-cfg", OCIF_NS_MDRV_LIB_CFG),
        native("Zarvo-KEL-QV-l2-eth-infra-cfg", OCIF_NS_L2_ETH_CFG),
        native("Zarvo-KEL-QV-ipv4-io-cfg", OCIF_NS_IPV4_IO_CFG),
        native("Zarvo-KEL-QV-ipv6-ma-cfg", OCIF_NS_IPV6_MA_CFG),
        native("Zarvo-KEL-QV-ipv6-nd-cfg", OCIF_NS_IPV6_ND_CFG),
    });
    return table;
}

// These three read the shared const table, which takes no add(), so what they return is not
// invalidated as an entry of a growing ModuleTable can be.
const ModuleInfo *find_module(std::string_view name) { return library_modules().find(name); }
const ModuleInfo *find_module_by_ns(std::string_view ns) { return library_modules().find_by_ns(ns); }
const std::vector<ModuleInfo> &known_modules() { return library_modules().all(); }

}  // namespace ocifmap

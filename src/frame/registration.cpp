// Registration entry points: each fills one registration record, pairing a
// published tree with one native top container and naming the edit-direction
// and read-direction root walkers that serve the pair.  One table,
// OCIF_REGISTRATIONS, holds a row per entry point and defines it.
#include <string.h>

#include <safeclib/safe_str_lib.h>

#include "frame/msg.h"
#include "ocifmgr/generated.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/yfw_platform.h"

namespace {

constexpr char kIfmgrTree[] = "OC IFMGR tree";
constexpr char kLacpTree[] = "OC LACP tree";

// The router type on which the openconfig-lacp namespace is refused.
constexpr uint32_t kLacpDisabledRouterType = 7;

// A checked copy: a text that does not fit its field ends the process.
void copy_checked(char *field, const char *text) {
    errno_t rc = strcpy_s(field, YFW_MAP_REG_TEXT, text);
    YFW_ASSERT(rc == EOK, "rc == EOK");
}

// An unchecked copy: a failed copy leaves the field as libsafec leaves it.
// The source length is bounded by the text itself, never by more than the
// field holds: libsafec refuses a source length beyond a source whose size
// it knows, which would leave even a short constant text uncopied.
void copy_unchecked(char *field, const char *text) {
    (void)strncpy_s(field, YFW_MAP_REG_TEXT, text, strnlen_s(text, YFW_MAP_REG_TEXT));
}

struct RegRow {
    const char *tree_name;
    const char *native_ns;
    const char *published_ns;
    const char *native_top;
    const char *published_top;
    yfw_map_walker_fn edit_root;
    yfw_map_walker_fn read_root;
    uint32_t interface_config_word;
    void (*copy)(char *, const char *);   // how the texts are copied
    yfw_map_capability_fn capability_cb;  // installed when given
};

// Writes the row into the record, in the record's documented order; the
// framework's own fields stay as they are, and so does capability_cb unless
// the row installs one.
void fill(yfw_map_reg_info *reg, const RegRow &row) {
    if (reg == nullptr) return;
    row.copy(reg->native_ns, row.native_ns);
    row.copy(reg->published_ns, row.published_ns);
    row.copy(reg->tree_name, row.tree_name);
    row.copy(reg->native_top, row.native_top);
    row.copy(reg->published_top, row.published_top);
    reg->edit_root = row.edit_root;
    reg->read_root = row.read_root;
    reg->reserved_word = 0;
    reg->interface_config_word = row.interface_config_word;
    if (row.capability_cb != nullptr) reg->capability_cb = row.capability_cb;
}

}  // namespace

// One row per entry point: its name; tree name; native namespace and top
// container; published namespace and top container; edit root; read root;
// interface-configuration word; text copy; capability callback.
#define OCIF_REGISTRATIONS(X)                                                                                          \
    X(yfw_map_reg_ocifmgr_conf, kIfmgrTree, OCIF_NS_IFMGR_CFG, "interface-configurations", OCIF_NS_OC_INTERFACES,      \
      "interfaces", ymap_oq_ocif_openconfiginterfaces_lvla_interfaces,                                                 \
      ymap_qo_ocif_zarvokelqvifmgrcfg_lvla_interfaceconfigurations, 1, copy_checked, nullptr)                          \
    X(yfw_map_reg_ocifmgr_oper, kIfmgrTree, OCIF_NS_PFI_IM_OPER, "interfaces", OCIF_NS_OC_INTERFACES, "interfaces",    \
      ymap_oq_ocif_openconfiginterfaces_lvla_interfaces, ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces, 0,       \
      copy_checked, nullptr)                                                                                           \
    X(yfw_map_reg_ocifmgr_infrastats_oper, kIfmgrTree, OCIF_NS_STATSD_OPER, "infra-statistics",                        \
      OCIF_NS_OC_INTERFACES, "interfaces", ymap_oq_ocif_openconfiginterfaces_lvla_interfaces,                          \
      ymap_qo_ocif_zarvokelqvinfrastatsdoper_lvla_infrastatistics, 0, copy_unchecked, nullptr)                         \
    X(yfw_map_reg_ocifmgr_bundle_oper, kIfmgrTree, OCIF_NS_BUNDLEMGR_OPER, "lacp-bundles", OCIF_NS_OC_INTERFACES,      \
      "interfaces", ymap_oq_ocif_openconfiginterfaces_lvla_interfaces,                                                 \
      ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_lacpbundles, 0, copy_unchecked, nullptr)                               \
    X(yfw_map_reg_ocifmgr_bundleinformation_oper, kIfmgrTree, OCIF_NS_BUNDLEMGR_OPER, "bundle-information",            \
      OCIF_NS_OC_INTERFACES, "interfaces", ymap_oq_ocif_openconfiginterfaces_lvla_interfaces,                          \
      ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation, 0, copy_unchecked, nullptr)                         \
    X(yfw_map_reg_ocifmgr_lacpbundles_conf, kLacpTree, OCIF_NS_IFMGR_CFG, "interface-configurations",                  \
      OCIF_NS_OC_LACP, "lacp", ymap_oq_ocif_openconfiglacp_lvla_lacp,                                                  \
      ymap_qo_oclacp_zarvokelqvifmgrcfg_lvla_interfaceconfigurations, 1, copy_unchecked,                               \
      yfw_map_lacp_disable_cabability_cb)                                                                              \
    X(yfw_map_reg_ocifmgr_lacpbundles_oper, kLacpTree, OCIF_NS_BUNDLEMGR_OPER, "lacp-bundles", OCIF_NS_OC_LACP,        \
      "lacp", ymap_oq_ocif_openconfiglacp_lvla_lacp, ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_lacpbundles, 0,         \
      copy_unchecked, nullptr)                                                                                         \
    X(yfw_map_reg_ocifmgr_lacpbundles_global_conf, kLacpTree, OCIF_NS_BUNDLEMGR_CFG, "lacp", OCIF_NS_OC_LACP,          \
      "lacp", ymap_oq_ocif_openconfiglacp_lvla_lacp, ymap_qo_ocif_zarvokelqvbundlemgrcfg_lvla_lacp, 0,                 \
      copy_unchecked, nullptr)

#define OCIF_REGISTRATION_ENTRY(fn, tree, native_ns, native_top, published_ns, published_top, edit_root, read_root,    \
                                config_word, copy, capability)                                                         \
    OCIF_EXPORT void fn(yfw_map_reg_info *reg) {                                                                       \
        static const RegRow row = {tree,      native_ns, published_ns, native_top, published_top,                      \
                                   edit_root, read_root, config_word,  copy,       capability};                        \
        fill(reg, row);                                                                                                \
    }

extern "C" {

OCIF_REGISTRATIONS(OCIF_REGISTRATION_ENTRY)

OCIF_EXPORT int yfw_map_lacp_disable_cabability_cb(const char *ns) {
    if (platform_get_router_type() != kLacpDisabledRouterType) return 1;
    return yfw_map_do_these_match(ns, OCIF_NS_OC_LACP) ? 0 : 1;
}

}  // extern "C"

// Registration entry points: each fills one registration record, pairing a
// published tree with one native top container and naming the edit-direction
// and read-direction root walkers that serve the pair.
#include <string.h>

#include <safeclib/safe_str_lib.h>

#include "frame/msg.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/yfw_platform.h"
#include "frame/roots.h"

namespace {

constexpr char kIfmgrTree[] = "OC IFMGR tree";
constexpr char kLacpTree[] = "OC LACP tree";

// The router type on which the openconfig-lacp namespace is refused.
constexpr uint32_t kLacpDisabledRouterType = 7;

struct RegRow {
    const char *tree_name;
    const char *native_ns;
    const char *published_ns;
    const char *native_top;
    const char *published_top;
    yfw_map_walker_fn edit_root;
    yfw_map_walker_fn read_root;
    uint32_t interface_config_word;
};

const RegRow kConf = {kIfmgrTree,
                      OCIF_NS_IFMGR_CFG,
                      OCIF_NS_OC_INTERFACES,
                      "interface-configurations",
                      "interfaces",
                      ymap_oq_ocif_openconfiginterfaces_lvla_interfaces,
                      ymap_qo_ocif_zarvokelqvifmgrcfg_lvla_interfaceconfigurations,
                      1};
const RegRow kOper = {kIfmgrTree,
                      OCIF_NS_PFI_IM_OPER,
                      OCIF_NS_OC_INTERFACES,
                      "interfaces",
                      "interfaces",
                      ymap_oq_ocif_openconfiginterfaces_lvla_interfaces,
                      ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces,
                      0};
const RegRow kInfraStatsOper = {kIfmgrTree,
                                OCIF_NS_STATSD_OPER,
                                OCIF_NS_OC_INTERFACES,
                                "infra-statistics",
                                "interfaces",
                                ymap_oq_ocif_openconfiginterfaces_lvla_interfaces,
                                ymap_qo_ocif_zarvokelqvinfrastatsdoper_lvla_infrastatistics,
                                0};
const RegRow kBundleOper = {kIfmgrTree,
                            OCIF_NS_BUNDLEMGR_OPER,
                            OCIF_NS_OC_INTERFACES,
                            "lacp-bundles",
                            "interfaces",
                            ymap_oq_ocif_openconfiginterfaces_lvla_interfaces,
                            ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_lacpbundles,
                            0};
const RegRow kBundleInformationOper = {kIfmgrTree,
                                       OCIF_NS_BUNDLEMGR_OPER,
                                       OCIF_NS_OC_INTERFACES,
                                       "bundle-information",
                                       "interfaces",
                                       ymap_oq_ocif_openconfiginterfaces_lvla_interfaces,
                                       ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation,
                                       0};
const RegRow kLacpBundlesConf = {kLacpTree,
                                 OCIF_NS_IFMGR_CFG,
                                 OCIF_NS_OC_LACP,
                                 "interface-configurations",
                                 "lacp",
                                 ymap_oq_ocif_openconfiglacp_lvla_lacp,
                                 ymap_qo_oclacp_zarvokelqvifmgrcfg_lvla_interfaceconfigurations,
                                 1};
const RegRow kLacpBundlesOper = {kLacpTree,
                                 OCIF_NS_BUNDLEMGR_OPER,
                                 OCIF_NS_OC_LACP,
                                 "lacp-bundles",
                                 "lacp",
                                 ymap_oq_ocif_openconfiglacp_lvla_lacp,
                                 ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_lacpbundles,
                                 0};
const RegRow kLacpBundlesGlobalConf = {kLacpTree,
                                       OCIF_NS_BUNDLEMGR_CFG,
                                       OCIF_NS_OC_LACP,
                                       "lacp",
                                       "lacp",
                                       ymap_oq_ocif_openconfiglacp_lvla_lacp,
                                       ymap_qo_ocif_zarvokelqvbundlemgrcfg_lvla_lacp,
                                       0};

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

// Writes the row into the record, in the record's documented order; the
// framework's own fields and capability_cb stay as they are.
void fill(yfw_map_reg_info *reg, const RegRow &row, void (*copy)(char *, const char *)) {
    copy(reg->native_ns, row.native_ns);
    copy(reg->published_ns, row.published_ns);
    copy(reg->tree_name, row.tree_name);
    copy(reg->native_top, row.native_top);
    copy(reg->published_top, row.published_top);
    reg->edit_root = row.edit_root;
    reg->read_root = row.read_root;
    reg->reserved_word = 0;
    reg->interface_config_word = row.interface_config_word;
}

}  // namespace

extern "C" {

OCIF_EXPORT void yfw_map_reg_ocifmgr_conf(yfw_map_reg_info *reg) {
    if (reg == nullptr) return;
    fill(reg, kConf, copy_checked);
}

OCIF_EXPORT void yfw_map_reg_ocifmgr_oper(yfw_map_reg_info *reg) {
    if (reg == nullptr) return;
    fill(reg, kOper, copy_checked);
}

OCIF_EXPORT void yfw_map_reg_ocifmgr_infrastats_oper(yfw_map_reg_info *reg) {
    if (reg == nullptr) return;
    fill(reg, kInfraStatsOper, copy_unchecked);
}

OCIF_EXPORT void yfw_map_reg_ocifmgr_bundle_oper(yfw_map_reg_info *reg) {
    if (reg == nullptr) return;
    fill(reg, kBundleOper, copy_unchecked);
}

OCIF_EXPORT void yfw_map_reg_ocifmgr_bundleinformation_oper(yfw_map_reg_info *reg) {
    if (reg == nullptr) return;
    fill(reg, kBundleInformationOper, copy_unchecked);
}

OCIF_EXPORT void yfw_map_reg_ocifmgr_lacpbundles_conf(yfw_map_reg_info *reg) {
    if (reg == nullptr) return;
    fill(reg, kLacpBundlesConf, copy_unchecked);
    reg->capability_cb = yfw_map_lacp_disable_cabability_cb;
}

OCIF_EXPORT void yfw_map_reg_ocifmgr_lacpbundles_oper(yfw_map_reg_info *reg) {
    if (reg == nullptr) return;
    fill(reg, kLacpBundlesOper, copy_unchecked);
}

OCIF_EXPORT void yfw_map_reg_ocifmgr_lacpbundles_global_conf(yfw_map_reg_info *reg) {
    if (reg == nullptr) return;
    fill(reg, kLacpBundlesGlobalConf, copy_unchecked);
}

OCIF_EXPORT int yfw_map_lacp_disable_cabability_cb(const char *ns) {
    if (platform_get_router_type() != kLacpDisabledRouterType) return 1;
    return yfw_map_do_these_match(ns, OCIF_NS_OC_LACP) ? 0 : 1;
}

}  // extern "C"

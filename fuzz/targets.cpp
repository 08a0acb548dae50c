// The fuzz targets and the run of one input.
#include "targets.h"

#include <cstring>

#include "ocifmgr/generated.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/ocifmgr.h"
#include "tree_decoder.h"
#include "yfwhost/host.h"

namespace ocif_fuzz {

namespace {

constexpr uint32_t kGetConfig = YFW_MAP_OP_CODE_GET_CONFIG;
constexpr uint32_t kEdit = YFW_MAP_OP_CODE_EDIT_KEYS;
constexpr uint32_t kGet = YFW_MAP_OP_CODE_GET;

#define ENTRY(fn, tag, ns, op, under) Entry{#fn, fn, tag, ns, op, under}

}  // namespace

const std::vector<Target> &targets() {
    static const std::vector<Target> t = {
        {"edit_interfaces",
         {ENTRY(ymap_oq_ocif_openconfiginterfaces_lvla_interfaces, "interfaces", OCIF_NS_OC_INTERFACES, kEdit, false)}},
        {"edit_lacp", {ENTRY(ymap_oq_ocif_openconfiglacp_lvla_lacp, "lacp", OCIF_NS_OC_LACP, kEdit, false)}},
        {"read_ifmgr_cfg",
         {ENTRY(ymap_qo_ocif_zarvokelqvifmgrcfg_lvla_interfaceconfigurations, "interface-configurations",
                OCIF_NS_IFMGR_CFG, kGetConfig, false)}},
        {"read_ifmgr_cfg_lacp",
         {ENTRY(ymap_qo_oclacp_zarvokelqvifmgrcfg_lvla_interfaceconfigurations, "interface-configurations",
                OCIF_NS_IFMGR_CFG, kGetConfig, false)}},
        {"read_bundlemgr_cfg",
         {ENTRY(ymap_qo_ocif_zarvokelqvbundlemgrcfg_lvla_lacp, "lacp", OCIF_NS_BUNDLEMGR_CFG, kGetConfig, false)}},
        {"read_pfi_im_oper",
         {ENTRY(ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces, "interfaces", OCIF_NS_PFI_IM_OPER, kGet, false)}},
        {"read_statsd_oper",
         {ENTRY(ymap_qo_ocif_zarvokelqvinfrastatsdoper_lvla_infrastatistics, "infra-statistics",
                OCIF_NS_STATSD_OPER, kGet, false)}},
        {"read_lacp_bundles",
         {ENTRY(ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_lacpbundles, "lacp-bundles", OCIF_NS_BUNDLEMGR_OPER, kGet,
                false)}},
        {"read_bundle_information",
         {ENTRY(ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation, "bundle-information",
                OCIF_NS_BUNDLEMGR_OPER, kGet, false)}},
        // The first byte of an input chooses the walker (bits 0-6, an index;
        // new walkers are appended) and whether a read-direction augment gets an
        // output interface entry as its tree (bit 7).
        {"augments",
         {
             ENTRY(ymap_oq_ocif_openconfigifaggregate_augment_lvla_interface, "aggregation", OCIF_NS_OC_AGGREGATE,
                   kEdit, false),
             ENTRY(ymap_oq_ocif_openconfigifaggregate_augment_lvla_config, "aggregate-id", OCIF_NS_OC_AGGREGATE,
                   kEdit, false),
             ENTRY(ymap_oq_ocif_openconfigifaggregate_augment_lvla_state, "aggregate-id", OCIF_NS_OC_AGGREGATE,
                   kGet, false),
             ENTRY(ymap_qo_ocif_zarvokelqvbundlemgrcfg_augment_lvla_interface_configuration, "bfd",
                   OCIF_NS_BUNDLEMGR_CFG, kGetConfig, true),
             ENTRY(ymap_qo_ocif_zarvokelqvbundlemgrcfg_augment_lvlb_interface_configuration, "bundle",
                   OCIF_NS_BUNDLEMGR_CFG, kGetConfig, true),
             ENTRY(ymap_qo_ocif_zarvokelqvbundlemgrcfg_augment_lvlc_interface_configuration, "lacp",
                   OCIF_NS_BUNDLEMGR_CFG, kGetConfig, true),
             ENTRY(ymap_qo_ocif_zarvokelqvbundlemgrcfg_augment_lvld_interface_configuration, "bundle-member",
                   OCIF_NS_BUNDLEMGR_CFG, kGetConfig, true),
             ENTRY(ymap_qo_ocif_zarvokelqvbundlemgrcfg_augment_lvle_interface_configuration, "mlacp",
                   OCIF_NS_BUNDLEMGR_CFG, kGetConfig, true),
             ENTRY(ymap_qo_ocif_zarvokelqvdriversmediaethcfg_augment_lvla_interface_configuration, "ethernet",
                   OCIF_NS_ETH_CFG, kGetConfig, true),
             ENTRY(ymap_qo_ocif_zarvokelqvifmgrcfg_lvla_globalinterfaceconfiguration,
                   "global-interface-configuration", OCIF_NS_IFMGR_CFG, kGetConfig, false),
             ENTRY(ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_lacpdata, "lacp-data", OCIF_NS_BUNDLEMGR_OPER, kGet, false),
             ENTRY(ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundles, "bundles", OCIF_NS_BUNDLEMGR_OPER, kGet, false),
             ENTRY(ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_lacpbundlemembers, "lacp-bundle-members",
                   OCIF_NS_BUNDLEMGR_OPER, kGet, false),
             ENTRY(ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundlesadjacency, "bundles-adjacency",
                   OCIF_NS_BUNDLEMGR_OPER, kGet, false),
         }},
        // One request walked by several roots in turn, all writing into one
        // output tree with one request state, as the framework runs the edit
        // root over a filter and then the read roots of the registrations
        // concerned.  Selector bytes as for the augments target.
        {"sequence",
         {
             ENTRY(ymap_oq_ocif_openconfiginterfaces_lvla_interfaces, "interfaces", OCIF_NS_OC_INTERFACES, kGet,
                   false),
             ENTRY(ymap_oq_ocif_openconfiglacp_lvla_lacp, "lacp", OCIF_NS_OC_LACP, kGet, false),
             ENTRY(ymap_qo_ocif_zarvokelqvifmgrcfg_lvla_interfaceconfigurations, "interface-configurations",
                   OCIF_NS_IFMGR_CFG, kGet, false),
             ENTRY(ymap_qo_oclacp_zarvokelqvifmgrcfg_lvla_interfaceconfigurations, "interface-configurations",
                   OCIF_NS_IFMGR_CFG, kGet, false),
             ENTRY(ymap_qo_ocif_zarvokelqvbundlemgrcfg_lvla_lacp, "lacp", OCIF_NS_BUNDLEMGR_CFG, kGet, false),
             ENTRY(ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces, "interfaces", OCIF_NS_PFI_IM_OPER, kGet,
                   false),
             ENTRY(ymap_qo_ocif_zarvokelqvinfrastatsdoper_lvla_infrastatistics, "infra-statistics",
                   OCIF_NS_STATSD_OPER, kGet, false),
             ENTRY(ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_lacpbundles, "lacp-bundles", OCIF_NS_BUNDLEMGR_OPER,
                   kGet, false),
             ENTRY(ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation, "bundle-information",
                   OCIF_NS_BUNDLEMGR_OPER, kGet, false),
         },
         4},
    };
    return t;
}

#undef ENTRY

const Target *find_target(const std::string &name) {
    for (const Target &t : targets())
        if (name == t.name) return &t;
    return nullptr;
}

void setup() {
    static const bool once = [] {
        yfwhost::reset_all();
        yfwhost::quiet();
        (void)yfw_ifmgr_init();
        return true;
    }();
    (void)once;
}

uint32_t run(const Target &t, const uint8_t *data, size_t size, const Inspect &inspect) {
    setup();
    const Entry *e = &t.entries.front();
    bool entry_tree = false;
    if (t.entries.size() > 1) {
        const uint8_t sel = size != 0 ? data[0] : 0;
        e = &t.entries[(sel & 0x7fu) % t.entries.size()];
        entry_tree = (sel & 0x80u) != 0 && e->under_entry;
        if (size != 0) {
            ++data;
            --size;
        }
    }

    yfwhost::reset_all();
    yfwhost::quiet();
    Arena arena;
    Case c;
    decode(data, size, arena, c, t.steps);
    auto entry_of = [&t](uint8_t sel) { return &t.entries[(sel & 0x7fu) % t.entries.size()]; };
    auto retop = [&](yfw_map_node *top, const Entry *en) {
        if (c.keep_top) return;
        top->tag = arena.text(en->top_tag, std::strlen(en->top_tag));
        top->ns = arena.text(en->top_ns, std::strlen(en->top_ns));
        top->flags |= YFW_MAP_NF_TAG | YFW_MAP_NF_NS;
    };
    retop(c.top, e);
    for (Case::Step &step : c.steps) retop(step.top, entry_of(step.selector));

    apply_device(c);
    yfwhost::Session session(op_code(c, e->usual_op));
    yfw_map_datatree *tree = session.tree();
    if (entry_tree) {
        yfw_map_datatree *entry = nullptr;
        if (yfw_map_search_or_add_list(session.ctx(), tree, &entry, "/interfaces/interface", "Eth0/1/2", "name",
                                       OCIF_NS_OC_INTERFACES) == 0 &&
            entry != nullptr)
            tree = entry;
    }
    apply(c, session);
    Outcome out;
    out.entry = e;
    out.clean = c.faults.empty() && (c.args & 0x03u) == 0;
    out.status = e->fn(session.ctx(), (c.args & 1) ? nullptr : c.top, (c.args & 2) ? nullptr : tree);
    for (const Case::Step &step : c.steps) {
        out.entry = entry_of(step.selector);
        out.status = out.entry->fn(session.ctx(), step.top, tree);
    }
    if (inspect) inspect(out, session);
    return out.status;
}

}  // namespace ocif_fuzz

// Zarvo-KEL-QV-bundlemgr-oper, read direction, lacp-bundles: the hand-written
// handlers of the bundle and member entries and of the actor port state, the
// bundle entry walk, and the exported functions that nothing here calls.
//
// One native bundle entry becomes two published entries keyed by the bundle's
// interface name: the LACP interface "/lacp/interfaces/interface" and the
// interface "/interfaces/interface".  The bundle list handler runs before any
// child of the entry: it reads the entry's key, finds or creates both entries,
// leaves the interface entry in list_slot and "/interfaces/interface" as the
// trim prefix, so that the bundle's name and every member's lag-speed land in
// the bundle's own interface entry, whatever an earlier root or bundle left in
// force.  The bundle entry walk releases the prefix when the entry ends.
//
// Each member entry finds or creates its member below the bundle's LACP
// interface, keyed by the member's interface name; the member's state leaves
// and counters then resolve, as absolute paths, to that LACP interface and that
// member, which the two searches left as the most recent entries of their
// lists.  No member handler moves list_slot.
//
// Entries that cannot be placed are skipped (YFW_MAP_SKIP_ENTRY), each with a
// trace record that names it and says why: a bundle whose key is empty or
// names a sub-interface, and a member whose bundle has no published LACP
// interface.  A member whose key is missing or empty has no entry of its own:
// its state leaves are left out, but its bandwidth is the bundle's lag-speed
// all the same.  A failed read of the bundle's key ends the walk with its
// status and an error record.
#include <stdint.h>

#include "frame/msg.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/yfw_platform.h"
#include "ocifmgr/yfw_types.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"
#include "read/bundlemgr_oper_lacpbundles.h"
#include "read/read_util.h"

using namespace ocif::read;

namespace {

constexpr const char *kBundleList = "/lacp-bundles/bundles/bundle";
constexpr const char *kMemberList = "/lacp-bundles/bundles/bundle/members/member";
constexpr const char *kBundleKey = "bundle-interface";
constexpr const char *kMemberKey = "member-interface";
constexpr const char *kIfList = "/interfaces/interface";
constexpr const char *kLacpIfList = "/lacp/interfaces/interface";
constexpr const char *kMembersBelowLacpIf = "/members/member";

// The native actor port state as the LACP state octet: a decimal number read
// as strtol reads it (leading blanks skipped, a sign honoured), whose value is
// 0 to 255 and after whose digits the text ends.  False for no value, no
// digits, a value outside 0..255 (a negative one included) and trailing
// characters, which then give no state at all.
bool port_state_octet(const char *text, int32_t *octet) {
    if (text == nullptr) return false;
    const char *p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    if (*p < '0' || *p > '9') return false;
    int32_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        if (v > 0xFF) return false;
    }
    if (*p != '\0' || (negative && v != 0)) return false;
    *octet = v;
    return true;
}

// One published member state leaf per LACP port-state bit, in the order they are written.
struct PortStateLeaf {
    const char *path;
    const char *(*word)(int32_t);
};
constexpr PortStateLeaf kPortStateLeaves[] = {
    {"/lacp/interfaces/interface/members/member/state/activity", yfw_get_lacp_state_activity},
    {"/lacp/interfaces/interface/members/member/state/timeout", yfw_get_lacp_state_timeout},
    {"/lacp/interfaces/interface/members/member/state/synchronization", yfw_get_lacp_state_synchronization},
    {"/lacp/interfaces/interface/members/member/state/aggregatable", yfw_get_lacp_state_aggregatable},
    {"/lacp/interfaces/interface/members/member/state/collecting", yfw_get_lacp_state_collecting},
    {"/lacp/interfaces/interface/members/member/state/distributing", yfw_get_lacp_state_distributing},
};

// A member that has no entry of its own (no member-interface): the leaves below
// its entry are left out, each of its "bandwidth" children still goes through
// its leaf walker, as the member's walk hands it on, to the bundle's
// lag-speed.  The first failure, else YFW_MAP_SKIP_ENTRY.
uint32_t bandwidth_only(yfw_map_ctx *ctx, yfw_map_node *member, yfw_map_datatree *tree) {
    for (yfw_map_node &c : children_of(member)) {
        if (!tag_is(&c, "bandwidth")) continue;
        if (const uint32_t status =
                ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_lacpbundles_member_bandwidth(ctx, &c, tree))
            return status;
    }
    return YFW_MAP_SKIP_ENTRY;
}

}  // namespace

extern "C" {

OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvbundlemgroper_list_lvla_lacpbundles_bundles_bundle(yfw_map_ctx *ctx,
                                                                                               yfw_map_node *node,
                                                                                               yfw_map_datatree *tree) {
    OCIF_ENTER_WITH_STATE(ctx, node, tree);
    yfw_map_request_state *st = rs(ctx);
    OCIF_BUNDLE_NAME_OR_RETURN(ctx, name, kBundleList, kBundleKey);

    yfw_map_datatree *lacp_if = nullptr;
    uint32_t rc = yfw_map_search_or_add_list(ctx, tree, &lacp_if, kLacpIfList, name, "name", OCIF_NS_OC_LACP);
    if (rc != 0) OCIF_RETURN(ctx, rc);
    rc = yfw_map_search_or_add_list(ctx, tree, &st->list_slot, kIfList, name, "name", OCIF_NS_OC_INTERFACES);
    if (rc != 0) OCIF_RETURN(ctx, rc);
    OCIF_RETURN(ctx, yfw_map_copy_trim_path_list_ctx(ctx, kIfList));
}

OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvbundlemgroper_list_lvla_lacpbundles_members_member(yfw_map_ctx *ctx,
                                                                                               yfw_map_node *node,
                                                                                               yfw_map_datatree *tree) {
    OCIF_ENTER_WITH_STATE(ctx, node, tree);
    yfw_map_request_state *st = rs(ctx);
    uint32_t rc = 0;
    const char *member = entry_key_text(ctx, kMemberList, kMemberKey, &rc);
    if (member == nullptr) {
        const char *bundle = entry_key_text(ctx, kBundleList, kBundleKey, &rc);
        YFW_TRC(ctx, "Skipping a member of bundle %.*s%s without member-interface (its bandwidth is read)",
                OCIF_TRACED_NAME(bundle));
        OCIF_RETURN(ctx, bandwidth_only(ctx, node, tree));
    }
    // The bundle's LACP interface, which its list handler opened.
    const char *bundle = entry_key_text(ctx, kBundleList, kBundleKey, &rc);
    yfw_map_datatree *lacp_if = nullptr;
    if (bundle == nullptr ||
        yfw_map_search_list(ctx, tree, &lacp_if, kLacpIfList, bundle, "name", OCIF_NS_OC_LACP) != 0 ||
        lacp_if == nullptr) {
        YFW_TRC(ctx, "Skipping member %.*s%s: its bundle has no published LACP interface", OCIF_TRACED_NAME(member));
        OCIF_RETURN(ctx, YFW_MAP_SKIP_ENTRY);
    }

    // The bundle's interface entry stays in list_slot for its lag-speed and name.
    yfw_map_datatree *const slot = st->list_slot;
    yfw_map_datatree *entry = nullptr;
    rc = yfw_map_search_or_add_list(ctx, lacp_if, &entry, kMembersBelowLacpIf, member, "interface", OCIF_NS_OC_LACP);
    st->list_slot = slot;
    OCIF_RETURN(ctx, rc);
}

OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvbundlemgroper_leaf_lvla_lacpbundles_linkdata_actorportstate(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    int32_t octet = 0;
    if (!port_state_octet(value_of(node), &octet)) OCIF_RETURN(ctx, 0);
    Adds adds(ctx, tree);
    for (const PortStateLeaf &l : kPortStateLeaves)
        adds.leaf(l.path, OCIF_NS_OC_LACP, l.word(octet), YFW_MAP_ADD_AUGMENT);
    OCIF_RETURN(ctx, adds.status());
}

OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvbundlemgroper_man_leaf_lvla_lacpbundles_member_memberinterface(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, Adds(ctx, tree).leaf("/interfaces/interface/aggregation/lacp/members/member/name",
                                          OCIF_NS_OC_AGGREGATE, value_of(node), YFW_MAP_ADD_AUGMENT));
}

OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvbundlemgroper_man_leaf_lvla_lacpbundlemembers_member_memberinterface(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, 0);
}

uint32_t ocif_lacpbdl_read_entry(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    return walk_entry_then_release(ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_lacpbundles_bundles_bundle, ctx, node,
                                   tree);
}

}  // extern "C"

// openconfig-interfaces, edit direction: the hand-written handlers.
//
// The interface list handler records the entry being walked (its name, its
// shape) in the request state and opens the native interface-configuration
// entry; the key handlers give that entry its keys; the configuration
// handlers convert enabled, mtu and type; the state handlers open the native
// operational entries and name the counters to fetch; the sub-interface
// handlers compose the native sub-interface name, enumerate the
// sub-interfaces of the system database as synthesised list instances, and
// the two hubs send foreign children to the mapping that owns their
// namespace.
#include "edit/oc_interfaces.h"

#include <safeclib/safe_str_lib.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "util/handler_util.h"
#include "frame/msg.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/yfw_platform.h"
#include "ocifmgr/yfw_types.h"

namespace {

// Native paths.
constexpr const char *kIc = "/interface-configurations/interface-configuration";
// The trailing slash is the form used for the list search and the trim path in the interface hub,
// and for the entry opened by the sub-interface list callback; the other handlers open the same
// entry through the form without it.
constexpr const char *kIcSlash = "/interface-configurations/interface-configuration/";
constexpr const char *kIcName = "/interface-configurations/interface-configuration/interface-name";
constexpr const char *kIcActive = "/interface-configurations/interface-configuration/active";
constexpr const char *kIcVirtual = "/interface-configurations/interface-configuration/interface-virtual";
constexpr const char *kIcNonPhysical = "/interface-configurations/interface-configuration/interface-mode-non-physical";
constexpr const char *kIcShutdown = "/interface-configurations/interface-configuration/shutdown";
constexpr const char *kIcMtus = "/interface-configurations/interface-configuration/mtus";
constexpr const char *kIcMtu = "/interface-configurations/interface-configuration/mtus/mtu";
constexpr const char *kIcMtuOwner = "/interface-configurations/interface-configuration/mtus/mtu/owner";
constexpr const char *kIcMtuMtu = "/interface-configurations/interface-configuration/mtus/mtu/mtu";
constexpr const char *kOper = "/interfaces/interface-qv/interface";
constexpr const char *kOperName = "/interfaces/interface-qv/interface/interface-name";
constexpr const char *kOperIfIndex = "/interfaces/interface-qv/interface/if-index";
constexpr const char *kOperState = "/interfaces/interface-qv/interface/state";
constexpr const char *kStats = "/infra-statistics/interfaces/interface";
constexpr const char *kStatsName = "/infra-statistics/interfaces/interface/interface-name";
// It ends in a slash because fan_out appends a bare leaf name to it.
constexpr const char *kFullStats = "/interfaces/interface-qv/interface/interface-statistics/full-interface-stats/";

constexpr const char *kAllocTag = "YFW MAP";
constexpr size_t kNativeNameSize = 64;  // native interface-name buffers: 63 characters and the terminator
constexpr size_t kSubifIndexMax = 10;   // subif_index holds at most 10 characters

using ocif::hu::add;
using ocif::hu::FirstFailure;
using ocif::hu::has_value;
using ocif::hu::is_read;
using ocif::hu::kCurIfnameMax;
using ocif::hu::read_bare;
using ocif::hu::rs;
using ocif::hu::set_op;
using ocif::hu::value_of;

// The tag goes to the match function as it is, so callers test it for null first.
bool tag_is(const yfw_map_node *n, const char *tag) { return yfw_map_do_these_match(n->tag, tag) != 0; }

// The node's children: false for a child count without array; a node whose
// children-present flag is clear counts as childless.
bool children_of(const yfw_map_node *n, yfw_map_node **kids, uint32_t *count) {
    *kids = nullptr;
    *count = 0;
    if ((n->flags & YFW_MAP_NF_CHILDREN) == 0) return true;
    // Both outputs are already null and 0 at this point, so a caller that gets false has nothing
    // to walk.
    if (n->child_count != 0 && n->children == nullptr) return false;
    *kids = n->children;
    *count = n->child_count;
    return true;
}

// The first child tagged tag that carries a value, else the first one without, else none.
const yfw_map_node *key_child(const yfw_map_node *n, const char *tag) {
    yfw_map_node *kids = nullptr;
    uint32_t count = 0;
    if (!children_of(n, &kids, &count)) return nullptr;
    const yfw_map_node *bare = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        if (kids[i].tag == nullptr || !tag_is(&kids[i], tag)) continue;
        // A child with a value wins over an earlier one without: for the children index (no value)
        // and index "5", in that order, the second is returned. The caller can therefore tell "no
        // key at all" (null) from "key without value" (a bare node).
        if (has_value(&kids[i])) return &kids[i];
        if (bare == nullptr) bare = &kids[i];
    }
    return bare;
}

// The subject is a copy, so it does not depend on the literal or the node tag it was taken from.
// Each caller also ends with an error status; the subject says which element that status is about.
void set_subject(yfw_map_ctx *ctx, const char *text) { rs(ctx)->error_subject = yfw_strdup(text, kAllocTag); }

// list_walk_mode is cleared for a group of adds and set back to 1 after it.
struct WalkModePause {
    yfw_map_request_state *state;
    // True only when this object did the clearing. A pause made while the mode is already 0, for
    // instance inside another pause, leaves the field alone and does not switch the mode back on
    // too early.
    bool paused = false;
    // With when false the object does nothing at either end, which lets a caller declare the pause
    // unconditionally and keep the condition in one place.
    explicit WalkModePause(yfw_map_ctx *ctx, bool when = true) : state(rs(ctx)) {
        if (when && state->list_walk_mode != 0) {
            state->list_walk_mode = 0;
            paused = true;
        }
    }
    // The restore runs on every way out of the scope, early returns included, so the pause lasts
    // exactly as long as the block that declares it. The mode comes back as 1 whatever non-zero
    // value it held before.
    ~WalkModePause() {
        if (paused) state->list_walk_mode = 1;
    }
    // A copy would carry the paused flag along and restore the mode a second time, at the end of
    // the wrong scope.
    WalkModePause(const WalkModePause &) = delete;
    WalkModePause &operator=(const WalkModePause &) = delete;
};

// Callers answer TooLong with an error message and YFW_MAP_ERR_NO_SUBTREE and add nothing under
// that name, since a cut name could match another interface.
enum class Compose { Ok, TooLong };

// The native name of a sub-interface: the parent's name, and "." and the
// index text when the index is above 0.  A parent name that does not fit the
// 63 characters of a native name, or a composed name that does not, is
// refused rather than cut.
Compose compose_subif_name(const char *parent, const char *index_text, uint32_t index, char (&out)[kNativeNameSize]) {
    // The buffer starts as an empty string, so an empty parent with no index yields "" and the
    // appends below have a terminated string to work on.
    std::memset(out, 0, sizeof out);
    const size_t plen = strnlen(parent, kCurIfnameMax + 1);
    // The length is settled before the copy: 63 characters and the terminator just fill the 64
    // bytes, a parent of 64 characters is refused.
    if (plen >= kNativeNameSize) return Compose::TooLong;
    if (plen > 0) (void)strncpy_s(out, sizeof out, parent, plen);
    // index_text and index describe the same number, so callers parse the text first and pass
    // both. Index 0 stands for the parent itself and gets no suffix: "GigabitEthernet0/0/0/1" with
    // "0" stays "GigabitEthernet0/0/0/1", with "100" it becomes "GigabitEthernet0/0/0/1.100".
    if (index_text == nullptr || index == 0) return Compose::Ok;
    const size_t ilen = std::strlen(index_text);
    // The 1 is for the dot. With a ten-digit index the longest parent that fits has 52 characters,
    // since 52 + 1 + 10 is 63; one of 53 makes 64 and is refused.
    if (plen + 1 + ilen >= kNativeNameSize) return Compose::TooLong;
    (void)strncat_s(out, sizeof out, ".", 1);
    (void)strncat_s(out, sizeof out, index_text, ilen);
    return Compose::Ok;
}

// Owner of an mtu entry: the interface name up to its first decimal digit.
bool mtu_owner(const char *name, char (&out)[kNativeNameSize]) {
    std::memset(out, 0, sizeof out);
    // The scan stops at the first digit or at the end: "GigabitEthernet0/0/0/1" gives
    // "GigabitEthernet", "Bundle-Ether10" gives "Bundle-Ether", and an empty name gives an empty
    // owner and still succeeds. Only a digit-free run of 64 characters or more is refused.
    size_t n = 0;
    while (name[n] != '\0' && (name[n] < '0' || name[n] > '9')) ++n;
    if (n >= kNativeNameSize) return false;
    if (n > 0) (void)strncpy_s(out, sizeof out, name, n);
    return true;
}

// An add without a value is a bare selection, while an empty string would be passed on as a value;
// an unset name therefore has to become null before it is used as a key.
const char *name_or_none(const char *name) { return name[0] != '\0' ? name : nullptr; }

// The read case of an enabled filter: native shutdown is an empty leaf, so
// the filter becomes a bare selection of it, whatever the published value.
uint32_t enabled_read(yfw_map_ctx *ctx, yfw_map_datatree *tree) {
    return add(ctx, tree, kIcShutdown, OCIF_NS_IFMGR_CFG, nullptr, nullptr, 0, YFW_MAP_ADD_AUGMENT);
}

// Counter fan-out: each native counter below full-interface-stats, bare.
uint32_t fan_out(yfw_map_ctx *ctx, yfw_map_datatree *tree, std::initializer_list<const char *> leaves) {
    // Counters are operational data, so an edit adds nothing here and still succeeds.
    if (!is_read(ctx)) return 0;
    // The loop does not stop at a failed add: the remaining counters are still requested, and the
    // first failure is what the handler reports.
    FirstFailure first;
    // The prefix has 77 characters and the longest leaf passed in this file,
    // "broadcast-packets-received", has 26, so a path needs 104 bytes with its terminator. A new,
    // longer leaf has to stay within the 160.
    char path[160];
    for (const char *leaf : leaves) {
        std::memset(path, 0, sizeof path);
        (void)strcpy_s(path, sizeof path, kFullStats);
        (void)strcat_s(path, sizeof path, leaf);
        first(add(ctx, tree, path, OCIF_NS_PFI_IM_OPER, nullptr, nullptr, 0, 0));
    }
    return first.status;
}

}  // namespace

namespace ocif::ifedit {

// Accepts plain decimal digits only: no sign, no blank, no empty text. The result is written on
// success alone, so a caller that presets its variable to 0 still holds 0 after a refusal and has
// to look at the return value to tell the two apart.
bool parse_subif_index(const char *text, uint32_t *value) {
    if (text == nullptr || text[0] == '\0') return false;
    // Ten digits make at most 9999999999, which a 64-bit value holds without wrapping. The range
    // test after the loop can therefore rely on the exact number: "4294967295" passes and
    // "4294967296" is refused.
    uint64_t v = 0;
    size_t n = 0;
    for (; text[n] != '\0'; ++n) {
        // This fires on the eleventh character, so "00000000001" is refused for its length
        // although its value is 1. The limit also guarantees that an accepted text fits the
        // request state's subif_index.
        if (n >= kSubifIndexMax) return false;
        if (text[n] < '0' || text[n] > '9') return false;
        v = v * 10u + static_cast<uint64_t>(text[n] - '0');
    }
    if (v > UINT32_MAX) return false;
    *value = static_cast<uint32_t>(v);
    return true;
}

}  // namespace ocif::ifedit

using ocif::ifedit::parse_subif_index;

// A handler ymap_oq_ocif_openconfiginterfaces_<name> whose status is expr.
#define OCIF_IF_FORWARDER(name, expr) OCIF_FORWARDER(ymap_oq_ocif_openconfiginterfaces_##name, expr)

extern "C" {

// ====================================================================== interface entry and name key

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_list_lvla_interfaces_interface(yfw_map_ctx *ctx,
                                                                                      yfw_map_node *node,
                                                                                      yfw_map_datatree *tree) {
    OCIF_START(ctx);
    OCIF_CHECK_ARGS(ctx, node, tree);
    yfw_map_request_state *state = rs(ctx);
    // The sub-interface state handler builds its name from cur_ifname and subif_index together. An
    // index left over from the previous interface would be attached to this one's name.
    state->subif_index[0] = '\0';
    // An entry names its interface or none: nothing of the previous entry stays.
    std::memset(state->cur_ifname, 0, sizeof state->cur_ifname);

    const bool read = is_read(ctx);
    const bool deleted = yfw_map_is_request_delete(node) != 0;
    const yfw_map_node *name_leaf = nullptr;
    bool name_has_value = false;

    if ((node->flags & YFW_MAP_NF_CHILDREN) != 0) {
        if (node->child_count != 0 && node->children == nullptr) {
            YFW_ERR(ctx, "Failed to get subtrees!");
            OCIF_END(ctx);
            return YFW_MAP_ERR_NO_SUBTREE;
        }
        // index_present and if_child_count are the shape of the entry, kept in the request state
        // for the name key handler, which has to repeat the decision taken at the end of this
        // handler. They are written on the childless path as well, so no older shape survives.
        state->index_present = yfw_is_index_present(node) != 0 ? 1u : 0u;
        // The count is capped because the field has 8 bits: 256 children would otherwise be stored
        // as 0 and pass for a small entry. The tests only compare the count with 2, so the cap at
        // 255 loses nothing.
        state->if_child_count = node->child_count > UINT8_MAX ? UINT8_MAX : static_cast<uint8_t>(node->child_count);
        for (uint32_t i = 0; i < node->child_count; ++i) {
            yfw_map_node *kid = &node->children[i];
            if (kid->tag == nullptr) {
                YFW_ERR(ctx, "No Tag is available!");
                OCIF_END(ctx);
                return YFW_MAP_ERR_NO_SUBTREE;
            }
            if (tag_is(kid, "type")) {
                YFW_TRC(ctx, "Tag type matched");
                if (has_value(kid)) YFW_TRC(ctx, "Interface Type data found");
            } else if (tag_is(kid, "name")) {
                YFW_TRC(ctx, "Tag name matched");
                // The first name leaf is kept until one with a value has been seen. An edit that
                // carries a bare name followed by a valued one is thus not refused below as
                // keyless.
                if (name_leaf == nullptr || !name_has_value) name_leaf = kid;
                if (has_value(kid)) {
                    name_has_value = true;
                    ocif::hu::set_cur_ifname(state, kid->value);
                } else {
                    YFW_ERR(ctx, "Interface name not present");
                    state->cur_ifname[0] = '\0';
                }
            }
        }
    } else {
        // An entry without children has no key leaf to record; cur_ifname stays empty, which later
        // handlers read as "every interface".
        state->index_present = yfw_is_index_present(node) != 0 ? 1u : 0u;
        state->if_child_count = 0;
    }

    if (!read) {
        // An edit names the interface it changes: a key without value, or a
        // deletion that names no key, would reach the native side keyless.
        if (name_leaf != nullptr && !name_has_value) {
            YFW_ERR(ctx, "Empty list key specified.");
            set_subject(ctx, "name");
            OCIF_END(ctx);
            return YFW_MAP_ERR_LIST_KEY;
        }
        // While expand_all is 1 a deletion may come without a key leaf, because the walk then
        // covers all entries and not a named one.
        if (deleted && name_leaf == nullptr && state->expand_all != 1) {
            YFW_ERR(ctx, "No keys specified with a list node.");
            OCIF_END(ctx);
            return YFW_MAP_ERR_NO_SUBTREE;
        }
    }

    uint32_t status = 0;
    // The deletion test comes first because only here does the list node itself go with the add.
    // Its operation is also kept in deleted_if_op, so that it stays available in the request state
    // once this handler has returned.
    if (deleted) {
        status = add(ctx, tree, kIc, OCIF_NS_IFMGR_CFG, nullptr, node, 1, 0);
        state->deleted_if_op = node->op;
    } else if (read) {
        // A read opens the configuration entry unless the key is present and the entry has at most
        // two children. A name plus one container (2 children) opens nothing here; a name plus two
        // containers (3 children) does. The name key handler tests the exact opposite to skip its
        // keys, so the two conditions must change together, or keys are added without an entry or
        // an entry without keys.
        if (state->index_present == 0 || state->if_child_count > 2)
            status = add(ctx, tree, kIc, OCIF_NS_IFMGR_CFG, nullptr, nullptr, 1, 0);
    } else {
        // The entry is opened without the list node, so the node's operation does not go along
        // with this add; the key leaves added afterwards bring their own request node.
        status = add(ctx, tree, kIc, OCIF_NS_IFMGR_CFG, nullptr, nullptr, 1, 0);
    }
    OCIF_END(ctx);
    return status;
}

// Gives the entry opened by the list handler its two native keys, interface-name and active. The
// list handler has to run first, since the read case depends on the shape it recorded.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_leaf_lvla_interfaces_interface_name(yfw_map_ctx *ctx,
                                                                                           yfw_map_node *node,
                                                                                           yfw_map_datatree *tree) {
    OCIF_START(ctx);
    OCIF_CHECK_ARGS(ctx, node, tree);
    yfw_map_request_state *state = rs(ctx);
    const char *value = value_of(node);
    FirstFailure first;
    uint32_t status = 0;
    if (is_read(ctx)) {
        // The complement of the list handler's condition: in this shape no configuration entry was
        // opened, so there is nothing to key.
        if (state->index_present != 0 && state->if_child_count <= 2) {
            OCIF_END(ctx);
            return 0;
        }
        // A name without value is passed on as null and selects every entry, narrowed only by
        // active "act".
        first(add(ctx, tree, kIcName, OCIF_NS_IFMGR_CFG, value, nullptr, 0, 0));
        status = first(add(ctx, tree, kIcActive, OCIF_NS_IFMGR_CFG, "act", nullptr, 0, 0));
    } else if (yfw_map_is_request_delete(node) != 0) {
        first(add(ctx, tree, kIcName, OCIF_NS_IFMGR_CFG, value, node, 0, 0));
        status = first(add(ctx, tree, kIcActive, OCIF_NS_IFMGR_CFG, value, node, 0, 0));
    } else {
        // The value is checked again here because this handler works on its own leaf; a native
        // entry must not be written without its key.
        if (value == nullptr) {
            YFW_ERR(ctx, "Empty list key specified.");
            set_subject(ctx, "name");
            OCIF_END(ctx);
            return YFW_MAP_ERR_LIST_KEY;
        }
        first(add(ctx, tree, kIcName, OCIF_NS_IFMGR_CFG, value, node, 0, 0));
        status = first(add(ctx, tree, kIcActive, OCIF_NS_IFMGR_CFG, "act", node, 0, 0));
        // A virtual interface gets the additional leaf interface-virtual when it is written. The
        // lookup needs somewhere to put its second result, but only the return value decides.
        uint32_t known = 0;
        if (yfw_ocifmgr_util_is_virtual(value, &known) != 0)
            status = first(add(ctx, tree, kIcVirtual, OCIF_NS_IFMGR_CFG, nullptr, node, 0, 0));
    }
    OCIF_END(ctx);
    return status;
}

// ====================================================================== interface configuration

static uint32_t config_enabled(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree, bool *invalid) {
    *invalid = false;
    // Reads are handled before the operation and the value are looked at, so a filter with any
    // value, even one that an edit would refuse, still selects shutdown.
    if (is_read(ctx)) return enabled_read(ctx, tree);
    if (yfw_map_is_request_delete(node) != 0)
        return add(ctx, tree, kIcShutdown, OCIF_NS_IFMGR_CFG, nullptr, node, 0, YFW_MAP_ADD_AUGMENT);
    // The leaf is inverted on its way to the native side: enabled "false" becomes shutdown with
    // the node's own operation, enabled "true" becomes the removal of shutdown. The comparison is
    // exact, so "TRUE" or "1" is refused.
    const char *value = value_of(node);
    if (value != nullptr && std::strcmp(value, "true") == 0) {
        // Enabling is carried to the native side as a removal of shutdown.
        set_op(node, YFW_MAP_OP_REMOVE);
        // The operation on the node has to be changed before this call, because the add receives
        // the node as its request.
        return add(ctx, tree, kIcShutdown, OCIF_NS_IFMGR_CFG, nullptr, node, 0, YFW_MAP_ADD_AUGMENT);
    }
    if (value != nullptr && std::strcmp(value, "false") == 0)
        return add(ctx, tree, kIcShutdown, OCIF_NS_IFMGR_CFG, nullptr, node, 0, YFW_MAP_ADD_AUGMENT);
    *invalid = true;
    // Nothing has been added at this point. The flag tells the handler to log the refusal, which
    // the status alone would not single out, since an add may fail too.
    return YFW_MAP_ERR_UNSUPPORTED;
}

// config/enabled of an interface and of a sub-interface; a refused value
// ends without "End".
#define OCIF_IF_CONFIG_ENABLED(name)                                                                                   \
    OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_##name(yfw_map_ctx *ctx, yfw_map_node *node,               \
                                                                  yfw_map_datatree *tree) {                            \
        OCIF_START(ctx);                                                                                               \
        OCIF_CHECK_ARGS(ctx, node, tree);                                                                              \
        bool invalid = false;                                                                                          \
        const uint32_t status = config_enabled(ctx, node, tree, &invalid);                                             \
        if (invalid) {                                                                                                 \
            YFW_ERR(ctx, "Invalid input");                                                                             \
            return status;                                                                                             \
        }                                                                                                              \
        OCIF_END(ctx);                                                                                                 \
        return status;                                                                                                 \
    }

// Interface and sub-interface share one conversion: each has a native entry of its own, told apart
// by interface-name, so the path of shutdown is the same for both.
OCIF_IF_CONFIG_ENABLED(man_leaf_lvla_interfaces_config_enabled)
OCIF_IF_CONFIG_ENABLED(man_leaf_lvlb_interfaces_config_enabled)

#undef OCIF_IF_CONFIG_ENABLED

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_man_leaf_lvla_interfaces_config_mtu(yfw_map_ctx *ctx,
                                                                                           yfw_map_node *node,
                                                                                           yfw_map_datatree *tree) {
    OCIF_START(ctx);
    OCIF_CHECK_ARGS(ctx, node, tree);
    char owner[kNativeNameSize];
    // The owner comes from the interface name in the request state, not from the mtu node, so the
    // list handler must have recorded the name before. For "Bundle-Ether10" and the value 9000 the
    // adds below give an mtu entry with owner "Bundle-Ether" and mtu 9000.
    if (!mtu_owner(rs(ctx)->cur_ifname, owner)) {
        YFW_ERR(ctx, "Invalid input");
        OCIF_END(ctx);
        return YFW_MAP_ERR_UNSUPPORTED;
    }
    const bool read = is_read(ctx);
    // A read is never treated as a deletion here, whatever operation its node carries.
    const bool deleted = !read && yfw_map_is_request_delete(node) != 0;
    // Reads name the native data to fetch: no request node goes with them.
    yfw_map_node *req = read ? nullptr : node;
    const char *owner_value = owner;
    if (read && owner[0] == '\0') owner_value = nullptr;  // no interface named: every owner
    FirstFailure first;
    // The adds go from the outside in: the container, the list entry, its key, then the value. A
    // deletion names the same entry by its owner but leaves the mtu value out.
    first(add(ctx, tree, kIcMtus, OCIF_NS_IFMGR_CFG, nullptr, req, 0, 0));
    first(add(ctx, tree, kIcMtu, OCIF_NS_IFMGR_CFG, nullptr, req, 0, 0));
    first(add(ctx, tree, kIcMtuOwner, OCIF_NS_IFMGR_CFG, owner_value, req, 0, 0));
    const uint32_t status =
        first(add(ctx, tree, kIcMtuMtu, OCIF_NS_IFMGR_CFG, deleted ? nullptr : value_of(node), req, 0, 0));
    OCIF_END(ctx);
    return status;
}

// Only checks the type and adds nothing to the native tree: the native side has no leaf for it
// here, so the interface name has to agree with the type that was given.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_man_leaf_lvla_interfaces_config_type(yfw_map_ctx *ctx,
                                                                                            yfw_map_node *node,
                                                                                            yfw_map_datatree *tree) {
    OCIF_START(ctx);
    OCIF_CHECK_ARGS(ctx, node, tree);
    yfw_map_request_state *state = rs(ctx);
    uint32_t status = 0;
    if (has_value(node)) {
        // Two checks in order: the value has to be an identity of the interface-type namespace,
        // and only then is it compared with the interface name. A non-zero result means failure.
        // Both also apply to a read or a deletion that carries a value.
        if (yfw_map_validate_data_ns(ctx, node, OCIF_NS_IANA_IF_TYPE, nullptr) != 0) {
            YFW_ERR(ctx, "Identityref node validation failed!");
            set_subject(ctx, "type");
            OCIF_END(ctx);
            return YFW_MAP_ERR_UNSUPPORTED;
        }
        status = yfw_validate_interface_type(ctx, node->value, state->cur_ifname);
    } else if (!is_read(ctx) && yfw_map_is_request_delete(node) == 0) {
        // A type without value is accepted in an edit if the interface exists already; for a new
        // one the type has to be stated. Reads and deletions do not need it.
        if (yfw_ocifmgr_interface_exists(state->cur_ifname) == 0) {
            YFW_ERR(ctx, "Interface type is a mandatory attribute");
            status = YFW_MAP_ERR_UNSUPPORTED;
        }
    }
    OCIF_END(ctx);
    return status;
}

// A gate in front of the configuration leaves that adds nothing itself. Reads and deletions pass,
// while any other edit must contain a type with a value: a container with only an mtu in it ends
// with YFW_MAP_ERR_NO_SUBTREE.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_cont_lvla_interfaces_interface_config(yfw_map_ctx *ctx,
                                                                                            yfw_map_node *node,
                                                                                            uint32_t child_count,
                                                                                            yfw_map_datatree *tree) {
    (void)child_count;
    OCIF_START(ctx);
    OCIF_CHECK_ARGS(ctx, node, tree);
    bool typed = false;
    if ((node->flags & YFW_MAP_NF_CHILDREN) != 0 && node->child_count != 0) {
        if (node->children == nullptr) {
            YFW_ERR(ctx, "Failed to get subtrees!");
            OCIF_END(ctx);
            return YFW_MAP_ERR_NO_SUBTREE;
        }
        // The search ends at the first type that has a value. A child without a tag fails the
        // request only if it comes before that one.
        for (uint32_t i = 0; i < node->child_count && !typed; ++i) {
            const yfw_map_node *kid = &node->children[i];
            if (kid->tag == nullptr) {
                YFW_ERR(ctx, "No Tag is available!");
                OCIF_END(ctx);
                return YFW_MAP_ERR_NO_SUBTREE;
            }
            if (!tag_is(kid, "type")) continue;
            YFW_TRC(ctx, "Tag type matched");
            if (has_value(kid)) {
                YFW_TRC(ctx, "Interface Type data found");
                typed = true;
            }
        }
    }
    if (!is_read(ctx) && yfw_map_is_request_delete(node) == 0 && !typed) {
        YFW_ERR(ctx, "Type is a Mandatory Arugment as Interface is Being Created");
        OCIF_END(ctx);
        return YFW_MAP_ERR_NO_SUBTREE;
    }
    OCIF_END(ctx);
    return 0;
}

// A read of a leaf that is the native entry's key: a content match filters
// on it; a bare selection is added only when no interface is named, since
// the key handlers have already keyed the entry by its name and a bare add
// of the same leaf would take that key out of the filter.
static uint32_t read_key_leaf(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree, const char *path,
                              const char *ns) {
    // With "Bundle-Ether10" recorded, a bare leaf adds nothing and the entry keeps its key; a leaf
    // with a value is added as a match in either case.
    if (!has_value(node) && rs(ctx)->cur_ifname[0] != '\0') return 0;
    return add(ctx, tree, path, ns, value_of(node), nullptr, 0, 0);
}

// config/name of an interface and of a sub-interface: the native key
// interface-name.  A read filters on it, an edit writes it; a deletion adds
// nothing, since a native list key is not deletable on its own.
static uint32_t config_name(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    if (is_read(ctx)) return read_key_leaf(ctx, node, tree, kIcName, OCIF_NS_IFMGR_CFG);
    if (yfw_map_is_request_delete(node) != 0) return 0;
    return add(ctx, tree, kIcName, OCIF_NS_IFMGR_CFG, value_of(node), node, 0, 0);
}

OCIF_IF_FORWARDER(leaf_lvla_interfaces_config_name, config_name(ctx, node, tree))
OCIF_IF_FORWARDER(leaf_lvlb_interfaces_config_name, config_name(ctx, node, tree))

// ====================================================================== state and counters

// state/name of an interface (the operational entry's key) and state/index
// and state/name of a sub-interface (its configuration entry's key): named in
// reads only, without taking the key out of the filter.
static uint32_t state_key_leaf(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree, const char *path,
                               const char *ns) {
    return is_read(ctx) ? read_key_leaf(ctx, node, tree, path, ns) : 0;
}

OCIF_IF_FORWARDER(leaf_lvla_interfaces_state_name, state_key_leaf(ctx, node, tree, kOperName, OCIF_NS_PFI_IM_OPER))
OCIF_IF_FORWARDER(leaf_lvla_interfaces_state_index, state_key_leaf(ctx, node, tree, kIcName, OCIF_NS_IFMGR_CFG))
OCIF_IF_FORWARDER(leaf_lvlb_interfaces_state_name, state_key_leaf(ctx, node, tree, kIcName, OCIF_NS_IFMGR_CFG))

OCIF_NOOP_HANDLER(ymap_oq_ocif_openconfiginterfaces_man_leaf_lvla_interfaces_state_enabled)
OCIF_IF_FORWARDER(man_leaf_lvlb_interfaces_state_enabled, is_read(ctx) ? enabled_read(ctx, tree) : 0)

// The interface index: a read filters on the published value.
static uint32_t state_ifindex(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    // Unlike the key leaves, the index may be added bare even when the interface is named, since
    // it is not a key of the operational entry.
    return is_read(ctx) ? add(ctx, tree, kOperIfIndex, OCIF_NS_PFI_IM_OPER, value_of(node), nullptr, 0, 0) : 0;
}

OCIF_IF_FORWARDER(man_leaf_lvla_interfaces_state_ifindex, state_ifindex(ctx, node, tree))
OCIF_IF_FORWARDER(leaf_lvlb_interfaces_state_ifindex, state_ifindex(ctx, node, tree))

// Admin and oper status both come from the one native state leaf; a status
// filter value is not carried into the native request.
#define OCIF_IF_STATE_FORWARDER(name) OCIF_IF_FORWARDER(name, read_bare(ctx, tree, kOperState, OCIF_NS_PFI_IM_OPER, 0))

OCIF_IF_STATE_FORWARDER(man_leaf_lvla_interfaces_state_adminstatus)
OCIF_IF_STATE_FORWARDER(man_leaf_lvlb_interfaces_state_adminstatus)
OCIF_IF_STATE_FORWARDER(man_leaf_lvla_interfaces_state_operstatus)
OCIF_IF_STATE_FORWARDER(man_leaf_lvlb_interfaces_state_operstatus)

#undef OCIF_IF_STATE_FORWARDER

OCIF_NOOP_HANDLER(ymap_oq_ocif_openconfiginterfaces_man_leaf_lvla_interfaces_counters_inunicastpkts)
OCIF_NOOP_HANDLER(ymap_oq_ocif_openconfiginterfaces_man_leaf_lvla_interfaces_counters_outdiscards)

#define OC2_QV_FAN_OUT(fn, ...) OCIF_FORWARDER(fn, fan_out(ctx, tree, {__VA_ARGS__}))

OC2_QV_FAN_OUT(oc2_qv_indiscards, "input-drops", "input-queue-drops")
OC2_QV_FAN_OUT(oc2_qv_outdiscards, "output-drops", "output-queue-drops")
OC2_QV_FAN_OUT(oc2_qv_sub_indiscards, "input-drops", "input-queue-drops")
OC2_QV_FAN_OUT(oc2_qv_subinunicast, "packets-received", "multicast-packets-received", "broadcast-packets-received")
OC2_QV_FAN_OUT(oc2_qv_subinterface_outunicast, "packets-sent", "multicast-packets-sent", "broadcast-packets-sent")
OC2_QV_FAN_OUT(oc2_qv_inunicast, "packets-received", "multicast-packets-received", "broadcast-packets-received")
OC2_QV_FAN_OUT(oc2_qv_outunicast, "packets-sent", "multicast-packets-sent", "broadcast-packets-sent")

#undef OC2_QV_FAN_OUT

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_cont_lvla_interfaces_interface_state(yfw_map_ctx *ctx,
                                                                                           yfw_map_node *node,
                                                                                           uint32_t child_count,
                                                                                           yfw_map_datatree *tree) {
    (void)child_count;
    OCIF_START(ctx);
    OCIF_CHECK_ARGS(ctx, node, tree);
    // Without an interface name the key is a bare selection: every interface.
    const char *name = name_or_none(rs(ctx)->cur_ifname);
    FirstFailure first;
    // Opens two native entries for one container: the operational one, which holds index and
    // status, and the statistics one. Both are keyed by the same interface name, so a filter on
    // one interface narrows both.
    first(add(ctx, tree, kOper, OCIF_NS_PFI_IM_OPER, nullptr, nullptr, 1, 0));
    first(add(ctx, tree, kOperName, OCIF_NS_PFI_IM_OPER, name, nullptr, 1, 0));
    first(add(ctx, tree, kStats, OCIF_NS_STATSD_OPER, nullptr, nullptr, 1, 0));
    const uint32_t status = first(add(ctx, tree, kStatsName, OCIF_NS_STATSD_OPER, name, nullptr, 0, 0));
    OCIF_END(ctx);
    return status;
}

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_cont_lvla_interfaces_subinterface_state(
    yfw_map_ctx *ctx, yfw_map_node *node, uint32_t child_count, yfw_map_datatree *tree) {
    (void)child_count;
    OCIF_START(ctx);
    OCIF_CHECK_ARGS(ctx, node, tree);
    yfw_map_request_state *state = rs(ctx);
    char name[kNativeNameSize];
    uint32_t index = 0;
    // subif_index is empty until an index key has been handled for this interface. The parse then
    // fails, the text becomes null and the name composed below is the parent's alone.
    const char *index_text = parse_subif_index(state->subif_index, &index) ? state->subif_index : nullptr;
    if (compose_subif_name(state->cur_ifname, index_text, index, name) != Compose::Ok) {
        YFW_ERR(ctx, "subinterfaces name length is greater than MAX");
        OCIF_END(ctx);
        return YFW_MAP_ERR_NO_SUBTREE;
    }
    // The test is on the parent and not on the composed name: with an index of 100 and no parent
    // the composition yields ".100", which is no interface. Without a parent the key stays bare
    // and selects every entry.
    const char *key = state->cur_ifname[0] != '\0' ? name : nullptr;
    FirstFailure first;
    first(add(ctx, tree, kOper, OCIF_NS_PFI_IM_OPER, nullptr, nullptr, 1, 0));
    const uint32_t status = first(add(ctx, tree, kOperName, OCIF_NS_PFI_IM_OPER, key, nullptr, 1, 0));
    OCIF_END(ctx);
    return status;
}

// ====================================================================== sub-interfaces

// The native keys of a sub-interface's configuration entry in a read:
// active "act" and interface-name name (none: a bare selection).
static uint32_t read_subif_keys(yfw_map_ctx *ctx, yfw_map_datatree *tree, const char *name) {
    // No request node goes with either key, so a read never carries an operation to the native
    // side.
    FirstFailure first;
    first(add(ctx, tree, kIcActive, OCIF_NS_IFMGR_CFG, "act", nullptr, 0, 0));
    return first(add(ctx, tree, kIcName, OCIF_NS_IFMGR_CFG, name, nullptr, 0, 0));
}

// The same keys in an edit: active "act" (with active_req), interface-name
// with node, and for a sub-interface name interface-mode-non-physical
// "default"; the first failed add's status.
static uint32_t write_subif_keys(yfw_map_ctx *ctx, yfw_map_datatree *tree, const char *name, yfw_map_node *active_req,
                                 yfw_map_node *node) {
    // active takes a request node of its own because the two callers differ: the key handler
    // passes its leaf for both keys, the config/index handler passes none for active.
    FirstFailure first;
    first(add(ctx, tree, kIcActive, OCIF_NS_IFMGR_CFG, "act", active_req, 0, 0));
    first(add(ctx, tree, kIcName, OCIF_NS_IFMGR_CFG, name, node, 0, 0));
    // The extra leaf is written for a real sub-interface only. With index 0 the name is the
    // parent's, which is not a sub-interface, and its mode is left alone.
    if (yfw_is_subinterface(name) != 0) first(add(ctx, tree, kIcNonPhysical, OCIF_NS_IFMGR_CFG, "default", node, 0, 0));
    // The last add is conditional, so the collected status is returned and not the result of one
    // particular call.
    return first.status;
}

// The first index child with a value decides. "0" and "00" both count as zero; a text that is no
// number, an entry without an index or a missing entry gives 0, meaning "not known to be zero".
int ymap_oq_ocif_openconfiginterfaces_subinterface_index_is_zero(const yfw_map_node *entry) {
    if (entry == nullptr || (entry->flags & YFW_MAP_NF_CHILDREN) == 0 || entry->children == nullptr) return 0;
    for (uint32_t i = 0; i < entry->child_count; ++i) {
        const yfw_map_node *kid = &entry->children[i];
        if (kid->tag == nullptr || !tag_is(kid, "index") || !has_value(kid)) continue;
        uint32_t index = 0;
        return parse_subif_index(kid->value, &index) && index == 0 ? 1 : 0;
    }
    return 0;
}

// Opens the native configuration entry of one sub-interface. It is called directly for an entry
// that names its index, and handed over as the callback for the instances synthesised from the
// system database, so both ways treat index 0 alike.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_subinterface_list_cb(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                           yfw_map_datatree *tree, uint32_t zero) {
    (void)zero;
    if (ctx == nullptr || node == nullptr || tree == nullptr) return YFW_MAP_ERR_INVALID_ARGS;
    // The walk mode stays cleared for the add below and returns when the function ends.
    WalkModePause pause(ctx);
    // Sub-interface 0 is the parent itself; a read names what to fetch and passes no request node.
    yfw_map_node *req =
        (is_read(ctx) || ymap_oq_ocif_openconfiginterfaces_subinterface_index_is_zero(node) != 0) ? nullptr : node;
    return add(ctx, tree, kIcSlash, OCIF_NS_IFMGR_CFG, nullptr, req, 1, 0);
}

// Fills one slot of a node array that the caller has allocated; pos must lie inside it. Value and
// model may be null and then leave the node without a value or without an operation.
OCIF_EXPORT uint32_t ymap_list_create_subtree_helper(yfw_map_node **array, uint32_t pos, const char *tag,
                                                     const char *ns, const char *value, yfw_map_node *model) {
    if (array == nullptr || *array == nullptr || tag == nullptr || ns == nullptr) return YFW_MAP_ERR_INVALID_ARGS;
    yfw_map_node *n = &(*array)[pos];
    // The slot is cleared first so that a failure halfway leaves only null pointers and unset
    // flags behind what has been filled in.
    std::memset(static_cast<void *>(n), 0, sizeof *n);
    n->tag = yfw_strdup(tag, "YFW MAP sub help");
    if (n->tag == nullptr) return YFW_MAP_ERR_NO_MEMORY;
    // Each flag is set only after its string has been duplicated, so a flag never announces a
    // field that is missing.
    n->flags |= YFW_MAP_NF_TAG;
    n->ns = yfw_strdup(ns, "YFW MAP ns if");
    if (n->ns == nullptr) return YFW_MAP_ERR_NO_MEMORY;
    n->flags |= YFW_MAP_NF_NS;
    if (value != nullptr) {
        n->value = yfw_strdup(value, "YFW MAP data if");
        if (n->value == nullptr) return YFW_MAP_ERR_NO_MEMORY;
        n->flags |= YFW_MAP_NF_VALUE;
    }
    // The operation is taken over only if the model has one set; otherwise the new node stays
    // without an operation instead of getting a default one.
    if (model != nullptr && (model->flags & YFW_MAP_NF_OP_SET) != 0) {
        n->op = model->op;
        n->flags |= YFW_MAP_NF_OP_SET;
    }
    return 0;
}

// Builds a list instance with one key child, the shape key_child and the zero-index test look for.
// For the tag "index" and the value "100" the slot becomes a node LIST_INSTANCE_NODE whose single
// child is index with the value "100".
OCIF_EXPORT uint32_t ymap_list_create_subtree(yfw_map_node **array, uint32_t pos, const char *key_tag,
                                              const char *ns, const char *key_value, yfw_map_node *model) {
    if (array == nullptr || *array == nullptr) return YFW_MAP_ERR_INVALID_ARGS;
    auto *key = static_cast<yfw_map_node *>(ubo_named_calloc_(1, sizeof(yfw_map_node), "YFW-MAP", 0));
    if (key == nullptr) return YFW_MAP_ERR_NO_MEMORY;
    // The key gets no model and so no operation; the operation of the request belongs to the
    // instance.
    uint32_t status = ymap_list_create_subtree_helper(&key, 0, key_tag, ns, key_value, nullptr);
    if (status != 0) return status;
    status = ymap_list_create_subtree_helper(array, pos, "LIST_INSTANCE_NODE", ns, nullptr, model);
    if (status != 0) return status;
    yfw_map_node *instance = &(*array)[pos];
    // The key is attached last, after both nodes have been filled, and from then on it is reached
    // through the instance.
    instance->children = key;
    instance->child_count = 1;
    instance->flags |= YFW_MAP_NF_CHILDREN;
    return 0;
}

// The index of a sub-interface name in interface-name form: the text after
// the first "." that follows the first character that is not "."; empty when
// no such "." follows.
static const char *subif_index_of(const char *name) {
    // For "GigabitEthernet0/0/0/1.100" the result is "100", for a name without a dot it is the
    // empty string at the end. It points into the name that was passed and is valid only as long
    // as that buffer. A second dot stays in the result, so the number check refuses it.
    const char *p = name;
    while (*p == '.') ++p;
    const char *dot = std::strchr(p, '.');
    return dot != nullptr ? dot + 1 : p + std::strlen(p);
}

OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_populate_list_ins_from_sysdb(yfw_map_ctx *ctx,
                                                                                   yfw_map_node *node,
                                                                                   yfw_map_datatree *tree) {
    (void)tree;
    if (ctx == nullptr || node == nullptr) return YFW_MAP_ERR_INVALID_ARGS;
    yfw_map_request_state *state = rs(ctx);
    // Without a parent name there is no list to ask for. This counts as success, with no instance
    // pushed.
    if (state->cur_ifname[0] == '\0') return 0;

    sysdb_list *list = nullptr;
    // The preset marks "no count reported": if the call leaves it untouched, the loop below runs
    // until the list itself ends.
    uint32_t count = UINT32_MAX;
    uint32_t status = yfw_get_subinterface_list(&list, &count, state->cur_ifname);
    if (status != 0) {
        if (list != nullptr) sysdb_list_free(list);
        return status;
    }

    // The database's count is an upper bound at most: left at its preset
    // it says nothing, and a list may end early.  The instances are sized
    // from the entries the list actually returns.
    const bool count_known = count != UINT32_MAX;
    // The index texts are copied because each one points into a buffer that lives for a single
    // pass of the loop, while the instances are built after the loop.
    std::vector<std::string> indexes;
    // The vector and its strings may throw; the exception is turned into a status here so that it
    // does not leave a function with C linkage, and the list is released first.
    try {
        // The reported count is only an upper bound, so no more than 64 entries are reserved on
        // its word; the vector grows by itself beyond that.
        if (count_known) indexes.reserve(count < 64 ? count : 64);
        for (uint32_t taken = 0; list != nullptr && (!count_known || taken < count); ++taken) {
            const char *name = nullptr;
            const void *second = nullptr;
            const uint32_t r = sysdb_list_next(list, &name, &second, 0);
            if (r != 0) {
                // An error from the list is a real failure only while a count promises more
                // entries; without a count it is the ordinary end. Either way, the sub-interfaces
                // collected so far are still handed on.
                if (count_known) {
                    YFW_TRC(ctx, "sysdb_list_next failed");
                    status = r;
                }
                break;
            }
            // A null name ends the walk if no count is known. With a known count the loop goes on,
            // and it still ends because such entries count as taken.
            if (name == nullptr) {
                YFW_TRC(ctx, "Reached the end of the list");
                if (!count_known) break;
                continue;
            }
            // Entries that are not sub-interfaces are left out; the parent itself comes in later
            // as instance 0.
            if (yfw_is_subinterface(name) == 0) continue;
            char converted[IMC_IFNAME_LEN + 1];
            std::memset(converted, 0, sizeof converted);
            // The index is read from the converted name, since subif_index_of expects the
            // interface-name form. A converted name without a dot has no index and is skipped.
            convert_ifname_output(converted, name);
            if (std::strchr(converted, '.') == nullptr) continue;
            const char *index_text = subif_index_of(converted);
            uint32_t index = 0;
            if (!parse_subif_index(index_text, &index)) {
                YFW_TRC(ctx, "Skipping sub-interface %s: its index is not a number", converted);
                continue;
            }
            // One instance is added for the parent and the total is passed on as a 32-bit count.
            // The limit keeps the entries plus that one within UINT32_MAX.
            if (indexes.size() >= static_cast<size_t>(UINT32_MAX) - 1) {
                status = YFW_MAP_ERR_NO_MEMORY;
                break;
            }
            indexes.emplace_back(index_text);
        }
    } catch (const std::bad_alloc &) {
        if (list != nullptr) sysdb_list_free(list);
        YFW_ERR(ctx, "Failed to allocate subtrees!");
        return YFW_MAP_ERR_NO_MEMORY;
    }

    const size_t wanted = indexes.size() + 1;  // instance 0 is the parent itself
    yfw_map_node *array = nullptr;
    // If the size in bytes would overflow, no allocation is tried; the pointer stays null and the
    // same error path as for a failed allocation is taken.
    if (wanted <= SIZE_MAX / sizeof(yfw_map_node))
        array = static_cast<yfw_map_node *>(ubo_named_calloc_(wanted, sizeof(yfw_map_node), "YFW MAP mysub if", 0));
    if (array == nullptr) {
        YFW_ERR(ctx, "Failed to allocate subtrees!");
        if (list != nullptr) sysdb_list_free(list);
        return YFW_MAP_ERR_NO_MEMORY;
    }

    // Counts the finished instances only. For the indexes 10, 20 and 30 the array has four slots:
    // "0", "10", "20", "30". If building "20" fails, built is 2, and "0" and "10" are pushed while
    // the status reports the lack of memory.
    uint32_t built = 0;
    if (ymap_list_create_subtree(&array, 0, "index", OCIF_NS_OC_INTERFACES, "0", node) != 0) {
        status = YFW_MAP_ERR_NO_MEMORY;
    } else {
        built = 1;
        for (const std::string &index_text : indexes) {
            if (ymap_list_create_subtree(&array, built, "index", OCIF_NS_OC_INTERFACES, index_text.c_str(), node) != 0) {
                status = YFW_MAP_ERR_NO_MEMORY;
                break;
            }
            ++built;
        }
    }
    // The push does not depend on the status: what has been built is still walked even if the list
    // ended with an error or memory ran out.
    if (built > 0)
        (void)yfw_map_util_itree_stack_push(ctx, array, built, ymap_oq_ocif_openconfiginterfaces_subinterface_list_cb);
    // The list is no longer needed here, because the instances hold duplicates of the index texts.
    if (list != nullptr) sysdb_list_free(list);
    return status;
}

// Decides between one sub-interface and all of them. An entry with an index opens one native
// entry; an entry without, or an expansion walk, is replaced by instances made from the system
// database, which come back through the list callback.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_list_lvla_interfaces_subinterfaces_subinterface(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_START(ctx);
    OCIF_CHECK_ARGS(ctx, node, tree);
    yfw_map_request_state *state = rs(ctx);
    const bool read = is_read(ctx);
    uint32_t status = 0;
    if (state->expand_all == 1) {
        // A read or deletion of every sub-interface of the interface.
        status = ymap_oq_ocif_openconfiginterfaces_populate_list_ins_from_sysdb(ctx, node, tree);
        OCIF_END(ctx);
        return status;
    }
    // The entry itself decides: an entry that names its index is that sub-interface.
    const yfw_map_node *key = key_child(node, "index");
    // A key without value is an error in an edit, while in a read it is a selection and falls
    // through to the enumeration below.
    if (key != nullptr && !has_value(key) && !read) {
        YFW_ERR(ctx, "Empty list key specified.");
        set_subject(ctx, "index");
        OCIF_END(ctx);
        return YFW_MAP_ERR_LIST_KEY;
    }
    uint32_t index = 0;
    // The number is needed below to tell index 0 from the others, so the text is checked here,
    // before anything is added.
    if (key != nullptr && has_value(key) && !parse_subif_index(key->value, &index)) {
        YFW_ERR(ctx, "List key node error.");
        set_subject(ctx, "index");
        OCIF_END(ctx);
        return YFW_MAP_ERR_LIST_KEY;
    }
    const bool keyed = key != nullptr && has_value(key);
    // Only reads get past this point without an index, so an edit never spreads to all
    // sub-interfaces just because its key is missing.
    if (!keyed && !read) {
        YFW_ERR(ctx, "No keys specified with a list node.");
        OCIF_END(ctx);
        return YFW_MAP_ERR_NO_SUBTREE;
    }
    // Adding or reading an entry with an index uses the same function as the synthesised
    // instances; a read without an index is widened to every sub-interface of the interface.
    if (yfw_map_is_request_delete(node) == 0) {
        status = keyed ? ymap_oq_ocif_openconfiginterfaces_subinterface_list_cb(ctx, node, tree, 0)
                       : ymap_oq_ocif_openconfiginterfaces_populate_list_ins_from_sysdb(ctx, node, tree);
    } else if (!keyed) {
        status = ymap_oq_ocif_openconfiginterfaces_populate_list_ins_from_sysdb(ctx, node, tree);
    } else if (index == 0) {
        // Deleting sub-interface 0 does not delete the parent's own entry.
        WalkModePause pause(ctx);
        status = add(ctx, tree, kIc, OCIF_NS_IFMGR_CFG, nullptr, nullptr, 1, 0);
    } else {
        // For an index above 0 the deletion travels with the node: deleting index 100 passes the
        // list node, deleting index 0 above passes none.
        status = add(ctx, tree, kIc, OCIF_NS_IFMGR_CFG, nullptr, read ? nullptr : node, 1, 0);
    }
    OCIF_END(ctx);
    return status;
}

// Turns parent name and index into the native interface-name and writes the keys of the entry
// opened by the list handler. It also leaves the index text in the request state, where the
// sub-interface state handler picks it up.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_leaf_lvla_interfaces_subinterface_index(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_START(ctx);
    OCIF_CHECK_ARGS(ctx, node, tree);
    yfw_map_request_state *state = rs(ctx);
    const bool read = is_read(ctx);
    const bool deleted = !read && yfw_map_is_request_delete(node) != 0;
    char name[kNativeNameSize];
    // The name stays empty when a deletion carries no value; nothing is composed then and nothing
    // is added.
    std::memset(name, 0, sizeof name);
    if (has_value(node)) {
        uint32_t index = 0;
        if (!parse_subif_index(node->value, &index)) {
            YFW_ERR(ctx, "List key node error.");
            set_subject(ctx, "index");
            OCIF_END(ctx);
            return YFW_MAP_ERR_LIST_KEY;
        }
        // The index text is saved only after the composed name has been accepted, so a refused
        // index never reaches the request state. The parse above has limited it to ten characters,
        // so the copy that follows does not cut it.
        if (compose_subif_name(state->cur_ifname, node->value, index, name) != Compose::Ok) {
            YFW_ERR(ctx, "subinterfaces name length is greater than MAX");
            OCIF_END(ctx);
            return YFW_MAP_ERR_NO_SUBTREE;
        }
        (void)strncpy_s(state->subif_index, sizeof state->subif_index, node->value, kSubifIndexMax);
    } else {
        YFW_ERR(ctx, "index is not present in the input");
        if (!read && !deleted) {
            YFW_ERR(ctx, "Empty list key specified.");
            set_subject(ctx, "index");
            OCIF_END(ctx);
            return YFW_MAP_ERR_LIST_KEY;
        }
        // A read without an index composes the parent's name alone and therefore matches the
        // parent's entry, not one of its sub-interfaces.
        if (read && compose_subif_name(state->cur_ifname, nullptr, 0, name) != Compose::Ok) {
            YFW_ERR(ctx, "subinterfaces name length is greater than MAX");
            OCIF_END(ctx);
            return YFW_MAP_ERR_NO_SUBTREE;
        }
    }

    uint32_t status = 0;
    if (read) {
        // As in the state container, a missing parent gives a bare key; otherwise an index of 100
        // would be looked up as ".100".
        status = read_subif_keys(ctx, tree, state->cur_ifname[0] != '\0' ? name : nullptr);
    } else if (!deleted) {
        // A write needs the parent: unlike in a read, a name made from the index alone cannot be
        // narrowed or widened into something valid.
        if (state->cur_ifname[0] == '\0') {
            YFW_ERR(ctx, "Interface name does not exists");
            OCIF_END(ctx);
            return YFW_MAP_ERR_NO_SUBTREE;
        }
        // The pause covers both keys and the mode leaf and ends with this block. It takes effect
        // only for names longer than one character.
        WalkModePause pause(ctx, std::strlen(name) > 1);
        status = write_subif_keys(ctx, tree, name, node, node);
    }
    OCIF_END(ctx);
    return status;
}

// The config copy of the list key. It composes the same native name as the key handler but does
// not store the index in the request state, and a missing value is logged and accepted, since the
// key itself has its own handler.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_leaf_lvla_interfaces_config_index(yfw_map_ctx *ctx,
                                                                                         yfw_map_node *node,
                                                                                         yfw_map_datatree *tree) {
    OCIF_START(ctx);
    OCIF_CHECK_ARGS(ctx, node, tree);
    yfw_map_request_state *state = rs(ctx);
    if (!has_value(node)) {
        YFW_ERR(ctx, "index is not present in the input");
        OCIF_END(ctx);
        return 0;
    }
    uint32_t index = 0;
    if (!parse_subif_index(node->value, &index)) {
        YFW_ERR(ctx, "List key node error.");
        set_subject(ctx, "index");
        OCIF_END(ctx);
        return YFW_MAP_ERR_LIST_KEY;
    }
    char name[kNativeNameSize];
    if (compose_subif_name(state->cur_ifname, node->value, index, name) != Compose::Ok) {
        YFW_ERR(ctx, "subinterfaces name length is greater than MAX");
        OCIF_END(ctx);
        return YFW_MAP_ERR_NO_SUBTREE;
    }
    const bool read = is_read(ctx);
    uint32_t status = 0;
    if (read) {
        // A filter on the index: the native entry of that name, nothing created.
        if (state->expand_all != 1) status = read_subif_keys(ctx, tree, name_or_none(name));
    } else if (yfw_map_is_request_delete(node) != 0) {
        // The index names the native key interface-name, which is not
        // deletable on its own; the sub-interface's deletion removes it.
        status = 0;
    } else if (state->expand_all != 1) {
        if (state->cur_ifname[0] == '\0') {
            YFW_ERR(ctx, "Interface name does not exists");
            OCIF_END(ctx);
            return YFW_MAP_ERR_NO_SUBTREE;
        }
        // active goes without a request node here, so this leaf's operation is attached to
        // interface-name and, for a real sub-interface, to the mode leaf, but not to active.
        status = write_subif_keys(ctx, tree, name, nullptr, node);
    }
    OCIF_END(ctx);
    return status;
}

// Marks the index child of an entry as a key that has already been dealt with. It changes the
// request node in place and adds nothing to the native tree; an entry with children but no index
// passes unchanged.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_subinterface_check_index_data(yfw_map_ctx *ctx,
                                                                                     yfw_map_node *node,
                                                                                     yfw_map_datatree *tree) {
    OCIF_START(ctx);
    OCIF_CHECK_ARGS(ctx, node, tree);
    if ((node->flags & YFW_MAP_NF_CHILDREN) == 0 || node->child_count == 0 || node->children == nullptr) {
        YFW_ERR(ctx, "Failed to get subtrees!");
        OCIF_END(ctx);
        return YFW_MAP_ERR_NO_SUBTREE;
    }
    for (uint32_t i = 0; i < node->child_count; ++i) {
        yfw_map_node *kid = &node->children[i];
        if (kid->tag == nullptr) {
            YFW_ERR(ctx, "No Tag is available!");
            OCIF_END(ctx);
            return YFW_MAP_ERR_NO_SUBTREE;
        }
        // Only the first index child is marked. A child without a tag that comes before it fails
        // the entry, one after it is not looked at.
        if (!tag_is(kid, "index")) continue;
        YFW_TRC(ctx, "index matched");
        kid->is_key = 1;
        kid->key_flags |= YFW_MAP_KF_CONSUMED;
        break;
    }
    OCIF_END(ctx);
    return 0;
}

// ====================================================================== augments hubs

// The aggregate mapping's augment walker (generated from
// schema/openconfig-if-aggregate.edit.schema; its name is weak so that a test
// program may put a double in its place).
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfigifaggregate_augment_lvla_interface(yfw_map_ctx *ctx, yfw_map_node *node,
                                                                              yfw_map_datatree *tree);

// Sends a foreign child of an interface to the mapping of its namespace. The order matters: the
// native entry is looked up first so that the mappings can work relative to it, then they run,
// then the trim path and the slot are given up again.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_lvla_interfaces_interface_parse_augments(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_START(ctx);
    OCIF_CHECK_ARGS(ctx, node, tree);
    yfw_map_request_state *state = rs(ctx);
    const bool expand = state->expand_all == 1;
    const bool read = is_read(ctx);

    // Find the interface: in an expansion walk, its native entry in the
    // output becomes list_slot and its path the trim prefix.
    uint32_t lookup = 0;
    if (expand) {
        yfw_map_itree_entry *entry = nullptr;
        const uint32_t r = yfw_map_util_itree_stack_peak_level(ctx, 1, &entry);
        const char *key = nullptr;
        // The key is taken from the first node of the level below the top of the walk stack. If
        // the level is missing, empty or reported as failed, the search runs with a null key.
        if ((r & YFW_MAP_ITREE_FAIL_MASK) == 0 && entry != nullptr && entry->nodes != nullptr && entry->count > 0)
            key = value_of(&entry->nodes[0]);
        yfw_map_datatree *found = nullptr;
        lookup = yfw_map_search_list(ctx, tree, &found, kIcSlash, key, "interface-name", nullptr);
        if (lookup == 0 && found != nullptr) {
            state->list_slot = found;
            (void)yfw_map_copy_trim_path_list_ctx(ctx, kIcSlash);
        }
    } else {
        char *text = nullptr;
        lookup = yfw_map_get_node_info(ctx, "/interfaces/interface", "name", &text);
    }

    // Collects the first failure of the mappings called below and also whether any was called at
    // all, which decides the final status.
    FirstFailure mapped;
    bool refused = false;
    bool ethernet_child = false;
    if (yfw_map_do_these_match(node->ns, OCIF_NS_OC_AGGREGATE) != 0) {
        mapped.take(ymap_oq_ocif_openconfigifaggregate_augment_lvla_interface(ctx, node, tree));
    } else if (yfw_map_do_these_match(node->ns, OCIF_NS_OC_ETHERNET) != 0) {
        mapped.take(ymap_oq_oc_ethernet_openconfigifethernet_augment_lvla_interface(ctx, node, tree));
        // Remembered so that an expanding read does not run the Ethernet mapping a second time for
        // the same child.
        ethernet_child = true;
    } else if (!expand && !read && yfw_map_do_these_match(node->ns, OCIF_NS_OC_INTERFACES) == 0 &&
               yfw_map_is_request_add(node) != 0) {
        // An added child that no mapping owns.
        set_subject(ctx, node->tag);
        // The refusal is limited to added nodes outside reads and expansions. Another operation on
        // an unowned child is not refused here; it ends with the status of the lookup.
        refused = true;
    }

    // An expanding read asks the mappings without regard to the child's namespace, since it has to
    // collect all that belongs to the interface. The aggregate mapping is asked only for a bundle,
    // or when no interface is named and a bundle may be among them.
    if (!refused && !ethernet_child && expand && read) {
        mapped.take(ymap_oq_oc_ethernet_openconfigifethernet_augment_lvla_interface(ctx, node, tree));
        if (state->cur_ifname[0] == '\0' || yfw_is_bundleinterface(state->cur_ifname) != 0)
            mapped.take(ymap_oq_ocif_openconfigifaggregate_augment_lvla_interface(ctx, node, tree));
    }

    // No path returns between setting the slot and this point, so the slot and its trim path do
    // not outlast the call and cannot be applied to the next interface.
    if (state->list_slot != nullptr) {
        (void)yfw_map_free_trim_path_list_ctx(ctx);
        state->list_slot = nullptr;
    }
    // A refusal comes first, then the result of the mappings, and the lookup counts only if no
    // mapping ran. A failed lookup followed by a mapping that returns 0 therefore ends with 0,
    // since the native entry may not exist yet.
    const uint32_t status = refused ? YFW_MAP_ERR_AUGMENT : (mapped.called ? mapped.status : lookup);
    OCIF_END(ctx);
    return status;
}

// The same task one level down, without a search for the native entry: the namespace, and for IP
// the tag as well, selects one mapping, unless the request is walking whole lists.
OCIF_EXPORT uint32_t ymap_oq_ocif_openconfiginterfaces_lvla_interfaces_subinterfaces_subinterface_parse_augments(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_START(ctx);
    OCIF_CHECK_ARGS(ctx, node, tree);
    // The tag is used for the trace, for telling ipv4 from ipv6 and as the subject of an error, so
    // it is required before all three.
    if (node->tag == nullptr) {
        YFW_ERR(ctx, "Tag name is not available!");
        OCIF_END(ctx);
        return YFW_MAP_ERR_NO_SUBTREE;
    }
    YFW_TRC(ctx, "Processing tag '%s'", node->tag);
    yfw_map_request_state *state = rs(ctx);
    uint32_t status = 0;
    // In an expansion or a list walk the node stands for everything below the sub-interface, so
    // all three mappings run whatever its namespace. A failure in one does not keep the others
    // from running; the first one is reported.
    if (state->expand_all == 1 || state->list_walk_mode != 0) {
        FirstFailure all;
        all.take(ymap_oq_oc_vlan_openconfigvlan_augment_lvla_subinterface(ctx, node, tree));
        all.take(ymap_oq_ocifip_openconfigifip_augment_lvla_subinterface(ctx, node, tree));
        all.take(ymap_oq_ocifip_openconfigifip_augment_lvlb_subinterface(ctx, node, tree));
        status = all.status;
    } else if (yfw_map_do_these_match(node->ns, OCIF_NS_OC_VLAN) != 0) {
        status = ymap_oq_oc_vlan_openconfigvlan_augment_lvla_subinterface(ctx, node, tree);
    } else if (yfw_map_do_these_match(node->ns, OCIF_NS_OC_IP) != 0) {
        // Both address families share one namespace, so the tag separates them. Another tag of
        // that namespace adds nothing and ends with 0.
        if (tag_is(node, "ipv4"))
            status = ymap_oq_ocifip_openconfigifip_augment_lvla_subinterface(ctx, node, tree);
        else if (tag_is(node, "ipv6"))
            status = ymap_oq_ocifip_openconfigifip_augment_lvlb_subinterface(ctx, node, tree);
    } else {
        // This refusal is wider than the one in the interface hub: outside a walk, a child of any
        // other namespace is refused for reads and every kind of edit alike, with its tag as the
        // subject.
        set_subject(ctx, node->tag);
        status = YFW_MAP_ERR_AUGMENT;
    }
    OCIF_END(ctx);
    return status;
}

}  // extern "C"

#undef OCIF_IF_FORWARDER

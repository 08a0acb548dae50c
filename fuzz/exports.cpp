// The entries of the "exports" target: every function libocifmgr.so exports.
// The walkers, container handlers and when hooks of the generated headers are
// listed by fuzz/exports.sh (the names nm finds in the library, the kinds the
// headers declare), then the rows' thin walkers the headers declare hidden;
// the functions of ocifmgr/ocifmgr.h are called here, each with arguments
// taken from the decoded node.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>

#include "edit/oc_aggregate.h"
#include "edit/oc_interfaces.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/openconfig_interfaces_edit.h"
#include "ocifmgr/openconfig_lacp_edit.h"
#include "ocifmgr/yfw_platform.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_cfg_read.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"
#include "ocifmgr/zarvo_kel_qv_ifmgr_cfg_oclacp_read.h"
#include "ocifmgr/zarvo_kel_qv_ifmgr_cfg_read.h"
#include "ocifmgr/zarvo_kel_qv_infra_statsd_oper_read.h"
#include "ocifmgr/zarvo_kel_qv_pfi_im_cmd_oper_read.h"
#include "read/bundlemgr_oper_lacpbundles.h"
#include "read/cfg_read.h"
#include "read/pfi_im_oper.h"
#include "targets.h"

// Exported handlers of the aggregate edit that no schema row binds
// (edit/oc_aggregate.h declares them): callers outside the library reach them
// by name.
#define OCIF_FUZZ_AGGREGATE_UNBOUND(X)                                                                  \
    X(ymap_oq_ocif_openconfigifaggregate_man_leaf_lvla_aggregation_config_lacpmode)                      \
    X(ymap_oq_ocif_openconfigifaggregate_man_leaf_lvla_aggregation_state_lacpmode)                       \
    X(ymap_oq_ocif_openconfigifaggregate_man_leaf_lvla_aggregation_state_activity)                       \
    X(ymap_oq_ocif_openconfigifaggregate_man_leaf_lvla_aggregation_state_timeout)                        \
    X(ymap_oq_ocif_openconfigifaggregate_man_leaf_lvla_aggregation_state_synchronization)                \
    X(ymap_oq_ocif_openconfigifaggregate_man_leaf_lvla_aggregation_state_aggregatable)                   \
    X(ymap_oq_ocif_openconfigifaggregate_man_leaf_lvla_aggregation_state_collecting)                     \
    X(ymap_oq_ocif_openconfigifaggregate_man_leaf_lvla_aggregation_state_distributing)                   \
    X(ymap_oq_ocif_openconfigifaggregate_man_leaf_lvla_aggregation_state_interface)                      \
    X(ymap_oq_ocif_openconfigifaggregate_leaf_lvla_aggregation_config_lacpmode)                          \
    X(ymap_oq_ocif_openconfigifaggregate_leaf_lvla_aggregation_config_interval)                          \
    X(ymap_oq_ocif_openconfigifaggregate_leaf_lvla_aggregation_state_members)

// The generated functions' declarations (the header's, and the bind=extern
// names that only the generated sources declare).
#define OCIF_FUZZ_DECLARE_WALKER(fn) uint32_t fn(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);
// Expanded between the extern "C" braces below, so each name has C linkage and matches the
// library's symbol. Container handlers take the child count between node and tree, so their
// pointer type differs from a thin walker's and container_call has to adapt them.
#define OCIF_FUZZ_DECLARE_CONTAINER(fn) \
    uint32_t fn(yfw_map_ctx *ctx, yfw_map_node *node, uint32_t child_count, yfw_map_datatree *tree);
// A when hook gets no tree. Its declaration must keep these two parameters, since when_call
// accepts just this function type as its template argument.
#define OCIF_FUZZ_DECLARE_WHEN(fn) uint32_t fn(yfw_map_ctx *ctx, yfw_map_node *node);
// The visibility attribute tells the compiler that the function is defined inside the image being
// linked. A program that uses these rows has to link the objects defining them, because a shared
// library does not offer its hidden symbols to others.
#define OCIF_FUZZ_DECLARE_HIDDEN(fn) \
    __attribute__((visibility("hidden"))) uint32_t fn(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);
extern "C" {
#include "fuzz_exports.inc.decls"
}

namespace ocif_fuzz {

namespace {

// The usual operation of an edit entry. fuzz/make_seeds.cpp compares usual_op with this code to
// choose between an edit and a get header, and between the OpenConfig and the native namespace for
// the tree it builds.
constexpr uint32_t kEdit = YFW_MAP_OP_CODE_EDIT_KEYS;
// The usual operation of a read entry, and also of the when hooks and plain helper functions,
// which have no direction of their own.
constexpr uint32_t kGet = YFW_MAP_OP_CODE_GET;

using ContainerFn = uint32_t (*)(yfw_map_ctx *, yfw_map_node *, uint32_t, yfw_map_datatree *);
using WhenFn = uint32_t (*)(yfw_map_ctx *, yfw_map_node *);

// Gives a container handler the three-argument form an Entry stores. The handler is a template
// argument, so each one gets a real function of the right type; calling it through a cast pointer
// of another signature would be undefined behaviour.
template <ContainerFn F>
uint32_t container_call(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    // The count comes from the node itself, so a handler that loops up to it stays within the
    // children. Without a node it is 0, and the null node is still passed on, so that the
    // handler's own argument check runs.
    return F(ctx, node, node != nullptr ? node->child_count : 0u, tree);
}

// The same adaptation for when hooks: the tree is accepted and dropped, and the hook's answer
// becomes the entry's result.
template <WhenFn F>
uint32_t when_call(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *) {
    return F(ctx, node);
}

// The direction a generated name serves: "ymap_oq_" edit, "ymap_qo_" read.
constexpr bool is_read(const char *name) {
    // Leading underscores are skipped first, so that the fixed positions tested below count from
    // the y of the prefix.
    const char *p = name;
    while (*p == '_') ++p;
    // In "ymap_qo_" positions 0 to 4 hold "ymap_", so 5 and 6 hold the direction: 'q','o' is a
    // read, while "ymap_oq_" fails at position 5 and counts as an edit. A name such as
    // oc2_qv_inunicast stops at the first test and is an edit too. The tests run left to right, so
    // position 5 is read just for names that begin with y.
    return p[0] == 'y' && p[5] == 'q' && p[6] == 'o';
}

// Thin walkers already have the entry's signature and are stored directly. The direction is worked
// out from the spelled name, so renaming a function can change its operation code. The comma at
// the end belongs to the macro, because the lists that apply it put the rows side by side without
// separators.
#define OCIF_FUZZ_WALKER(fn) Entry{#fn, fn, nullptr, nullptr, is_read(#fn) ? kGet : kEdit, is_read(#fn), true},
#define OCIF_FUZZ_CONTAINER(fn) \
    Entry{#fn, container_call<fn>, nullptr, nullptr, is_read(#fn) ? kGet : kEdit, is_read(#fn), true},
// The operation is fixed to a get and both flags are false, whatever direction the name spells;
// is_read is not asked here.
#define OCIF_FUZZ_WHEN(fn) Entry{#fn, when_call<fn>, nullptr, nullptr, kGet, false, false},
// A row's thin walker the library does not export (it enters the walk at its
// row as an exported one does).
#define OCIF_FUZZ_HIDDEN(fn) OCIF_FUZZ_WALKER(fn)

// ---------------------------------------------------------------- ocifmgr.h

const char *text(const yfw_map_node *n) { return n != nullptr ? n->value : nullptr; }
const char *tag(const yfw_map_node *n) { return n != nullptr ? n->tag : nullptr; }
// Base 0 lets the text choose its notation: "63" gives 63, "0x10" gives 16 and "010" gives 8. A
// missing value or a text without digits gives 0. The narrowing keeps the low 32 bits, so
// "4294967295" becomes -1, and callers that cast back to uint32_t get 4294967295 again.
int32_t number(const yfw_map_node *n) {
    return n != nullptr && n->value != nullptr ? static_cast<int32_t>(std::strtoll(n->value, nullptr, 0)) : 0;
}
// Null when there is no node, no array or a count of 0. text() and tag() accept null, so their
// calls can be chained on this result without a check. The pointer leads into the node's own array
// and is not to be freed.
const yfw_map_node *first_child(const yfw_map_node *n) {
    return n != nullptr && n->children != nullptr && n->child_count != 0 ? &n->children[0] : nullptr;
}
// Whether the node asks for the optional output arguments to be left out (its op is odd).
bool no_out(const yfw_map_node *n) { return n != nullptr && (n->op & 1u) != 0; }

// Reports a broken guarantee of the library. The abort is what makes libFuzzer record the input as
// a crash; a mere error return would pass unnoticed.
[[noreturn]] void broken(const char *what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// A registration entry point: every text of the record NUL-terminated in its
// field, both roots named, whatever the record held before.
template <void (*F)(yfw_map_reg_info *)>
uint32_t registration(yfw_map_ctx *, yfw_map_node *node, yfw_map_datatree *) {
    // A call without a node becomes a call without a record, which tries the function's handling
    // of null. There is nothing to check afterwards, and the code below reads node->value.
    if (node == nullptr) {
        F(nullptr);
        return 0;
    }
    yfw_map_reg_info reg;
    // The record starts filled with one byte taken from the input, for example 0x45 for
    // "Eth0/1/2", or 0xa5 without a value. A fill other than zero exposes a text the function left
    // unwritten, as it has no NUL; a zero fill exposes a root it left unset, as that stays null.
    std::memset(&reg, node->value != nullptr ? node->value[0] : 0xa5, sizeof reg);
    F(&reg);
    // strnlen looks at no more than YFW_MAP_REG_TEXT bytes, so a result equal to that limit means
    // that the field holds no NUL, and an unterminated text is found without reading past it.
    for (const char *field : {reg.native_ns, reg.published_ns, reg.tree_name, reg.native_top, reg.published_top})
        if (strnlen(field, YFW_MAP_REG_TEXT) >= YFW_MAP_REG_TEXT) broken("a registration text is not terminated");
    if (reg.edit_root == nullptr || reg.read_root == nullptr) broken("a registration record names no root");
    return 0;
}

// The call is variadic because commas inside a braced block, as in "admin = 7, oper = 7", would
// otherwise split it into several macro arguments. The casts to void quiet warnings where a call
// leaves a parameter unused. The entry answers 0 whatever the function returned. Unlike the walker
// macros this one adds no comma, so each use supplies it.
#define OCIF_FUZZ_CALL(fn, ...)                                                                  \
    Entry{#fn,                                                                                    \
          [](yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) -> uint32_t {          \
              (void)ctx;                                                                          \
              (void)node;                                                                         \
              (void)tree;                                                                         \
              __VA_ARGS__;                                                                        \
              return 0;                                                                           \
          },                                                                                      \
          nullptr, nullptr, kGet, false, false}
// Ends in a comma, as OCIF_FUZZ_AGGREGATE_UNBOUND applies it to its names with nothing between
// them.
#define OCIF_FUZZ_UNBOUND_WALKER(fn) Entry{#fn, fn, nullptr, nullptr, is_read(#fn) ? kGet : kEdit, is_read(#fn), true},
#define OCIF_FUZZ_REGISTRATION(fn) Entry{#fn, registration<fn>, nullptr, nullptr, kGet, false, false}

// An entry of /interfaces/interface keyed by the node's value, holding
// state/counters/<tag> = <value> for each child, then the counter lookup of
// the first child's tag.
uint32_t counters_lookup(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    // Returns before any work, so the lookup below is not tried with a null tree and node can be
    // read freely from here on.
    if (node == nullptr || tree == nullptr) return 0;
    yfw_map_datatree *entry = nullptr;
    // A node without a value adds no entry, yet the lookup still runs, with a null key. The same
    // happens when adding the entry fails, so the lookup also meets trees that lack what it
    // searches for.
    if (text(node) != nullptr &&
        yfw_map_search_or_add_list(ctx, tree, &entry, "/interfaces/interface", text(node), "name",
                                   OCIF_NS_OC_INTERFACES) == 0 &&
        entry != nullptr) {
        // At most 16 children become counters, which bounds the work a wide node can cause. The
        // array is tested apart from the count.
        for (uint32_t i = 0; node->children != nullptr && i < node->child_count && i < 16; ++i) {
            const yfw_map_node &kid = node->children[i];
            // A child without a tag is passed over, because appending a null pointer to a
            // std::string is undefined.
            if (kid.tag == nullptr) continue;
            // The path is relative to the list entry: a child in-unicast-pkts with value 7 is
            // added as state/counters/in-unicast-pkts = 7. A failed add is ignored and the next
            // child is tried.
            const std::string path = std::string("state/counters/") + kid.tag;
            (void)yfw_map_datatree_add_path_flagged(ctx, entry, path.c_str(), OCIF_NS_OC_INTERFACES, kid.value,
                                                    nullptr, nullptr, 0, YFW_MAP_ADD_RELATIVE);
        }
    }
    yfw_map_datatree *found = nullptr;
    char *value = nullptr;
    const yfw_map_node *first = first_child(node);
    // An odd op withholds both outputs together. The counter asked for is the first child's tag,
    // so normally one that was just added; a node without children asks with a null name.
    return yfw_map_get_output_node_info_counters(ctx, tree, no_out(node) ? nullptr : &found, "/interfaces/interface",
                                                 text(node), "name", tag(first), no_out(node) ? nullptr : &value);
}

// The table is built on the first call and shared afterwards. Its entries have to stay ahead of
// the generated ones in export_entries, since fuzz/make_seeds.cpp takes the indexes below
// export_hand_written() as the hand-written functions and gives those more calls.
const std::vector<Entry> &hand_written() {
    static const std::vector<Entry> e = {
#define OCIF_REGISTRATION(entry_point, ...) OCIF_FUZZ_REGISTRATION(entry_point),
#include "ocifmgr/registrations.def"
#undef OCIF_REGISTRATION
        OCIF_FUZZ_CALL(yfw_map_lacp_disable_cabability_cb, (void)yfw_map_lacp_disable_cabability_cb(text(node))),
        OCIF_FUZZ_CALL(convert_ifname_ifentry, {
            char out[IMC_IFNAME_LEN + 1];
            convert_ifname_ifentry(no_out(node) ? nullptr : out, text(node));
        }),
        OCIF_FUZZ_CALL(convert_ifname_output, {
            char out[IMC_IFNAME_LEN + 1];
            convert_ifname_output(no_out(node) ? nullptr : out, text(node));
        }),
        OCIF_FUZZ_CALL(yfw_ocifmgr_interface_exists, (void)yfw_ocifmgr_interface_exists(text(node))),
        OCIF_FUZZ_CALL(yfw_ocifmgr_util_is_virtual, {
            uint32_t known = 0;
            (void)yfw_ocifmgr_util_is_virtual(text(node), no_out(node) ? nullptr : &known);
        }),
        OCIF_FUZZ_CALL(yfw_ocifmgr_util_get_iftype_for_ifhandle,
                       (void)yfw_ocifmgr_util_get_iftype_for_ifhandle(static_cast<uint32_t>(number(node)))),
        OCIF_FUZZ_CALL(yfw_ocifmgr_util_get_iftype_for_ifname,
                       (void)yfw_ocifmgr_util_get_iftype_for_ifname(ctx, text(node))),
        OCIF_FUZZ_CALL(yfw_get_interface_type, (void)yfw_get_interface_type(ctx, text(node))),
        OCIF_FUZZ_CALL(yfw_validate_interface_type,
                       (void)yfw_validate_interface_type(ctx, text(first_child(node)), text(node))),
        OCIF_FUZZ_CALL(yfw_get_ifindex, (void)yfw_get_ifindex(text(node))),
        OCIF_FUZZ_CALL(yfw_get_subinterface_list, {
            sysdb_list *list = nullptr;
            uint32_t count = UINT32_MAX;  // left as it is, the database said no count
            if (no_out(node)) {
                (void)yfw_get_subinterface_list(nullptr, &count, text(node));
            } else if (yfw_get_subinterface_list(&list, &count, text(node)) == 0 && list != nullptr) {
                // as the library reads a list: up to its count, and no further than an entry without a name
                // (a list may hand back such an entry again and again)
                const char *name = nullptr;
                const void *second = nullptr;
                // The tests run in this order so that name is looked at just after a successful
                // step. When the count was left at UINT32_MAX, the end comes from a failing
                // sysdb_list_next or an entry without a name.
                for (uint32_t taken = 0; taken < count && sysdb_list_next(list, &name, &second, 0) == 0 &&
                                         name != nullptr;
                     ++taken) {
                }
                // The caller releases the list, and does so after the walk, when the names it
                // handed out are no longer needed. This branch is entered only with a list that is
                // not null.
                sysdb_list_free(list);
            }
        }),
        OCIF_FUZZ_CALL(yfw_is_subinterface, (void)yfw_is_subinterface(text(node))),
        OCIF_FUZZ_CALL(yfw_is_bundleinterface, (void)yfw_is_bundleinterface(text(node))),
        OCIF_FUZZ_CALL(yfw_is_index_present, (void)yfw_is_index_present(node)),
        OCIF_FUZZ_CALL(yfw_is_index_present_internal, (void)yfw_is_index_present_internal(node)),
        OCIF_FUZZ_CALL(yfw_is_index_present_internal2, (void)yfw_is_index_present_internal2(node)),
        OCIF_FUZZ_CALL(copy_string, {
            char *out = nullptr;
            copy_string(no_out(node) ? nullptr : &out, text(node));
            std::free(out);
        }),
        OCIF_FUZZ_CALL(yfw_im_state_string_to_enum, (void)yfw_im_state_string_to_enum(text(node))),
        OCIF_FUZZ_CALL(yfw_im_state_to_adminoper_state, {
            uint32_t admin = 7, oper = 7;
            yfw_im_state_to_adminoper_state(static_cast<uint32_t>(number(node)), no_out(node) ? nullptr : &admin,
                                            no_out(node) ? nullptr : &oper);
        }),
        OCIF_FUZZ_CALL(yfw_admin_status_to_string, (void)yfw_admin_status_to_string(number(node))),
        OCIF_FUZZ_CALL(yfw_oper_status_to_string, (void)yfw_oper_status_to_string(number(node))),
        OCIF_FUZZ_CALL(yfw_get_lacp_state_activity, (void)yfw_get_lacp_state_activity(number(node))),
        OCIF_FUZZ_CALL(yfw_get_lacp_state_timeout, (void)yfw_get_lacp_state_timeout(number(node))),
        OCIF_FUZZ_CALL(yfw_get_lacp_state_aggregatable, (void)yfw_get_lacp_state_aggregatable(number(node))),
        OCIF_FUZZ_CALL(yfw_get_lacp_state_synchronization, (void)yfw_get_lacp_state_synchronization(number(node))),
        OCIF_FUZZ_CALL(yfw_get_lacp_state_collecting, (void)yfw_get_lacp_state_collecting(number(node))),
        OCIF_FUZZ_CALL(yfw_get_lacp_state_distributing, (void)yfw_get_lacp_state_distributing(number(node))),
        OCIF_FUZZ_CALL(yfw_convert_oclag_type_to_mode, (void)yfw_convert_oclag_type_to_mode(text(node))),
        OCIF_FUZZ_CALL(yfw_convert_oclacpmode_to_mode, (void)yfw_convert_oclacpmode_to_mode(text(node))),
        OCIF_FUZZ_CALL(yfw_convert_iflacpmode_to_oclag_type, (void)yfw_convert_iflacpmode_to_oclag_type(text(node))),
        OCIF_FUZZ_CALL(yfw_convert_iflacpmode_to_oclacp_mode, {
            uint32_t valid = 0;
            (void)yfw_convert_iflacpmode_to_oclacp_mode(text(node), no_out(node) ? nullptr : &valid);
        }),
        Entry{"yfw_map_get_output_node_info_counters", counters_lookup, nullptr, nullptr, kGet, false, false},
        OCIF_FUZZ_CALL(yfw_convert_seconds_to_timestamp, {
            char out[80];
            yfw_convert_seconds_to_timestamp(no_out(node) ? nullptr : out, static_cast<uint32_t>(number(node)));
        }),
        Entry{"ymap_oc_if_openconfig_interface_create_defaults", ymap_oc_if_openconfig_interface_create_defaults,
              nullptr, nullptr, kEdit, false, true},
        Entry{"ymap_oc_if_openconfig_interface_delete_defaults", ymap_oc_if_openconfig_interface_delete_defaults,
              nullptr, nullptr, kEdit, false, true},
        Entry{"ymap_qo_ocif_zarvokelqvifmgr_get_defaults", ymap_qo_ocif_zarvokelqvifmgr_get_defaults, nullptr,
              nullptr, kGet, true, true},
        OCIF_FUZZ_CALL(yfw_ifmgr_init, (void)yfw_ifmgr_init()),
        OCIF_FUZZ_CALL(yfw_ifmgr_cleanup, yfw_ifmgr_cleanup()),
        // Exported handlers that no schema row binds.
        OCIF_FUZZ_AGGREGATE_UNBOUND(OCIF_FUZZ_UNBOUND_WALKER)
        OCIF_FUZZ_UNBOUND_WALKER(ymap_oq_ocif_openconfiginterfaces_man_leaf_lvla_interfaces_counters_inunicastpkts)
        OCIF_FUZZ_UNBOUND_WALKER(ymap_oq_ocif_openconfiginterfaces_man_leaf_lvla_interfaces_counters_outdiscards)
        OCIF_FUZZ_UNBOUND_WALKER(ymap_oq_ocif_openconfiginterfaces_populate_list_ins_from_sysdb)
        OCIF_FUZZ_UNBOUND_WALKER(ymap_oq_ocif_openconfiginterfaces_subinterface_check_index_data)
        OCIF_FUZZ_UNBOUND_WALKER(ymap_qo_ocif_zarvokelqvbundlemgrcfg_lacp_mode)
        OCIF_FUZZ_UNBOUND_WALKER(ymap_qo_ocif_zarvokelqvbundlemgrcfg_man_leaf_lvla_bundlemember_id_portactivity)
        OCIF_FUZZ_UNBOUND_WALKER(ymap_qo_ocif_zarvokelqvbundlemgroper_man_leaf_lvla_lacpbundlemembers_member_memberinterface)
        OCIF_FUZZ_UNBOUND_WALKER(ymap_qo_ocif_zarvokelqvbundlemgroper_man_leaf_lvla_lacpbundles_member_memberinterface)
        OCIF_FUZZ_UNBOUND_WALKER(ymap_qo_ocif_zarvokelqvpfiimcmdoper_man_leaf_lvla_interfaces_fullinterfacestats_bytesreceived)
        OCIF_FUZZ_UNBOUND_WALKER(ymap_qo_ocif_zarvokelqvpfiimcmdoper_man_leaf_lvla_interfaces_fullinterfacestats_packetssent)
        OCIF_FUZZ_UNBOUND_WALKER(oc2_qv_inunicast)
        OCIF_FUZZ_UNBOUND_WALKER(oc2_qv_outunicast)
        Entry{"ymap_oq_ocif_openconfiginterfaces_subinterface_list_cb",
              [](yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) -> uint32_t {
                  // The callback has a fourth parameter that an Entry cannot carry, so it is fixed
                  // to 0 here. Its status is passed on, where an OCIF_FUZZ_CALL row would answer
                  // 0.
                  return ymap_oq_ocif_openconfiginterfaces_subinterface_list_cb(ctx, node, tree, 0);
              },
              nullptr, nullptr, kEdit, false, true},
        OCIF_FUZZ_CALL(ymap_list_create_subtree, {
            yfw_map_node records[2];
            yfw_map_node *array = no_out(node) ? nullptr : records;
            (void)ymap_list_create_subtree(&array, static_cast<uint32_t>(number(node)) & 1u, tag(node),
                                           node != nullptr ? node->ns : nullptr, text(node), node);
        }),
        OCIF_FUZZ_CALL(ymap_list_create_subtree_helper, {
            yfw_map_node records[2];
            yfw_map_node *array = no_out(node) ? nullptr : records;
            (void)ymap_list_create_subtree_helper(&array, static_cast<uint32_t>(number(node)) & 1u, tag(node),
                                                  node != nullptr ? node->ns : nullptr, text(node), node);
        }),
    };
    return e;
}

}  // namespace

size_t export_hand_written() { return hand_written().size(); }

// Copies the hand-written table first and appends generated rows after it. The selectors in stored
// inputs name entries of a target, so the order of this list matters to whoever changes it.
std::vector<Entry> export_entries() {
    std::vector<Entry> out = hand_written();
    static const Entry generated[] = {
#include "fuzz_exports.inc"
    };
    // A name the hand-written calls take stands once.
    std::set<std::string_view> named;
    // The views refer to the characters of the name literals and not to the entries, so they stay
    // valid when out grows and moves its elements below.
    for (const Entry &e : out) named.insert(e.walker);
    // A function with a hand-written call keeps that one and its generated row is dropped. The set
    // is not extended in this loop, so it does not filter a name repeated within the generated
    // rows.
    for (const Entry &e : generated)
        if (named.count(e.walker) == 0) out.push_back(e);
    return out;
}

}  // namespace ocif_fuzz

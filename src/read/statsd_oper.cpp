// Zarvo-KEL-QV-infra-statsd-oper, read direction: the hand-written handlers.
//
// The interface list handler keeps sub-interface entries out of the walk; the
// key handler of the interface writes nothing.  Below each interface, the
// protocol filter keeps the "IPV4_UNICAST" and "IPV6_UNICAST" entries, and
// the four counter summers add their byte and packet counts into the
// interface's published counters: each reads the value already written for
// the interface (through the counter lookup), adds its own, and writes the
// sum below the interface's published entry, creating that entry (with its
// name) when no part of the read has created it yet.  The running totals live
// in the output tree only; nothing is kept between calls.
#include <stdint.h>
#include <string.h>

#include "frame/msg.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/ocifmgr.h"
#include "ocifmgr/yfw_platform.h"
#include "ocifmgr/yfw_types.h"
#include "ocifmgr/zarvo_kel_qv_infra_statsd_oper_read.h"
#include "read/read_util.h"
#include "util/counters.h"

namespace {

constexpr const char *kStatsIf = "/infra-statistics/interfaces/interface";
constexpr const char *kStatsIfKey = "interface-name";
constexpr const char *kStatsProto = "/infra-statistics/interfaces/interface/protocols/protocol";
constexpr const char *kStatsProtoKey = "protocol-name";

constexpr const char *kOcIf = "/interfaces/interface";
constexpr const char *kOcIfKey = "name";
constexpr const char *kOcIfName = "/interfaces/interface/name";

constexpr const char *kKeptProtocols[] = {"IPV4_UNICAST", "IPV6_UNICAST"};

using namespace ocif::read;

// A native counter: one to twenty decimal digits, nothing else, at most 2^64-1.
bool parse_counter(const char *text, uint64_t &out) {
    uint64_t v = 0;
    const char *p = text;
    if (*p == '\0') return false;
    for (; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return false;
        const uint64_t d = static_cast<uint64_t>(*p - '0');
        if (v > (UINT64_MAX - d) / 10u) return false;
        v = v * 10u + d;
    }
    out = v;
    return true;
}

// A counter text already in the output tree, read as a decimal number: leading
// blanks skipped, digits up to the first other character, none giving 0; a
// number past 2^64-1 reads as 2^64-1.
uint64_t read_published(const char *text) {
    const char *p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    uint64_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        const uint64_t d = static_cast<uint64_t>(*p - '0');
        if (v > (UINT64_MAX - d) / 10u) return UINT64_MAX;
        v = v * 10u + d;
    }
    return v;
}

// Creates the interface's published entry with its name and hands it back.  The
// entry becomes the request's list_slot.  A failed add ends the summer with its
// status; nothing is written after it.
uint32_t create_interface(yfw_map_ctx *ctx, yfw_map_datatree *tree, const char *name, yfw_map_datatree **entry) {
    yfw_map_datatree *created = nullptr;
    uint32_t status =
        yfw_map_datatree_add_path_flagged(ctx, tree, kOcIf, OCIF_NS_OC_INTERFACES, nullptr, nullptr, &created, 1, 0);
    if (status != 0) return status;
    if (created == nullptr) return fail(ctx, YFW_MAP_ERR_NOT_FOUND, name, kOcIf);
    if (ctx->request_state != nullptr) ctx->request_state->list_slot = created;
    status =
        yfw_map_datatree_add_path_flagged(ctx, tree, kOcIfName, OCIF_NS_OC_INTERFACES, name, nullptr, nullptr, 0, 0);
    if (status != 0) return status;
    *entry = created;
    return 0;
}

// One summer: adds the leaf's count into the interface's published counter `counter`, whose path is `path`.
uint32_t sum_counter(yfw_map_ctx *ctx, yfw_map_node *leaf, yfw_map_datatree *tree, const char *counter,
                     const char *path) {
    // A count that is missing or not a decimal u64 adds nothing.
    uint64_t count = 0;
    if (!has_value(leaf) || !parse_counter(leaf->value, count)) return 0;

    char *name = nullptr;
    uint32_t status = yfw_map_get_node_info(ctx, kStatsIf, kStatsIfKey, &name);
    if (status == 0 && name == nullptr) status = fail(ctx, YFW_MAP_ERR_NO_SUBTREE, kStatsIfKey);
    if (status != 0) return status;

    yfw_map_datatree *entry = nullptr;
    char *current = nullptr;
    bool found = false;
    {
        // An interface not published yet is no failure: it is created below.
        const KeptSubject kept(ctx);
        found =
            yfw_map_get_output_node_info_counters(ctx, tree, &entry, kOcIf, name, kOcIfKey, counter, &current) == 0 &&
            entry != nullptr;
    }
    if (!found) {
        current = nullptr;
        entry = nullptr;
        status = create_interface(ctx, tree, name, &entry);
        if (status != 0) return status;
    }

    const uint64_t sum = current != nullptr ? saturating_add(count, read_published(current)) : count;
    char text[kU64Text];
    u64_text(text, sum);
    (void)yfw_map_copy_trim_path_list_ctx(ctx, kOcIf);
    status = yfw_map_datatree_add_path_flagged(ctx, entry, path, OCIF_NS_OC_INTERFACES, text, nullptr, nullptr, 0,
                                               YFW_MAP_ADD_RELATIVE);
    (void)yfw_map_free_trim_path_list_ctx(ctx);
    return status;
}

}  // namespace

extern "C" {

// Interface entry: sub-interfaces are skipped; an entry whose name cannot be read ends the walk, the key
// its subject.
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvinfrastatsdoper_list_lvla_infrastatistics_interfaces_interface(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    char *name = nullptr;
    const uint32_t status = yfw_map_get_node_info(ctx, kStatsIf, kStatsIfKey, &name);
    if (status != 0 || name == nullptr) {
        YFW_ERR(ctx, "Data interface name does not exists");
        OCIF_FAIL(ctx, status != 0 ? status : YFW_MAP_ERR_NO_SUBTREE, kStatsIfKey);
    }
    OCIF_RETURN(ctx, yfw_is_subinterface(name) ? YFW_MAP_SKIP_ENTRY : 0);
}

// The interface key: the published entry and its name come from the summers.
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvinfrastatsdoper_leaf_lvla_infrastatistics_interface_interfacename(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, 0);
}

// Protocol filter: only the IPv4 and IPv6 unicast entries are walked.
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvinfrastatsdoper_list_lvld_infrastatistics_protocols_protocol(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    char *name = nullptr;
    uint32_t status = YFW_MAP_SKIP_ENTRY;
    if (yfw_map_get_node_info(ctx, kStatsProto, kStatsProtoKey, &name) == 0 && name != nullptr) {
        for (const char *kept : kKeptProtocols)
            if (strcmp(name, kept) == 0) status = 0;
    }
    OCIF_RETURN(ctx, status);
}

// The four summers (sum_counter), each with its published counter: its name, then its path.
OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvinfrastatsdoper_leaf_lvld_infrastatistics_protocol_bytesreceived(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, sum_counter(ctx, node, tree, "in-octets", "/interfaces/interface/state/counters/in-octets"));
}

OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvinfrastatsdoper_leaf_lvld_infrastatistics_protocol_packetsreceived(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(
        ctx, sum_counter(ctx, node, tree, "in-unicast-pkts", "/interfaces/interface/state/counters/in-unicast-pkts"));
}

OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvinfrastatsdoper_leaf_lvld_infrastatistics_protocol_bytessent(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(ctx, sum_counter(ctx, node, tree, "out-octets", "/interfaces/interface/state/counters/out-octets"));
}

OCIF_EXPORT uint32_t ymap_qo_ocif_zarvokelqvinfrastatsdoper_leaf_lvld_infrastatistics_protocol_packetssent(
    yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    OCIF_ENTER(ctx, node, tree);
    OCIF_RETURN(
        ctx, sum_counter(ctx, node, tree, "out-unicast-pkts", "/interfaces/interface/state/counters/out-unicast-pkts"));
}

}  // extern "C"

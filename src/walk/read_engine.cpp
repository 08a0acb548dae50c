// The read-direction walk: container walk, list-entry walk, leaf wrapper,
// augment walk and child dispatch, driven by the generated rows.
#include "walk/read_engine.h"

#include "frame/msg.h"
#include "ocifmgr/yfw_platform.h"
#include "util/node.h"
#include "util/request.h"

namespace ocif::rd {

namespace {

#define ROW_TRC(ctx, m, i, site, fmt, ...)                                                                             \
    YFW_TRC_AT(ctx, &(m).slots[i][site], (m).rows[i].name, (int)(m).rows[i].line, fmt, ##__VA_ARGS__)
#define ROW_ERR(ctx, m, i, site, fmt, ...)                                                                             \
    YFW_ERR_AT(ctx, &(m).slots[i][site], (m).rows[i].name, (int)(m).rows[i].line, fmt, ##__VA_ARGS__)

uint8_t out_depth(const yfw_map_ctx *ctx) {
    return ctx->request_state ? ctx->request_state->out_list_depth : 0;
}

// Namespace test: an absent namespace is another module's, and never reaches the comparison.
bool own_namespace(const Model &m, const yfw_map_node *child) {
    if (child->ns == nullptr || m.ns == nullptr) return false;
    return yfw_map_do_these_match(m.ns, child->ns) != 0;
}

uint32_t walk_row(const Model &m, uint32_t i, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);

// The schema child of row `parent` that takes `child`, or -1: tags first, in schema order,
// each match also passing the state gate; a matched tag whose gate fails goes on with the later rows.
int32_t match_child(const Model &m, uint32_t parent, yfw_map_ctx *ctx, const yfw_map_node *child) {
    const Row &p = m.rows[parent];
    for (uint32_t k = 0; k < p.child_count; ++k) {
        uint32_t ci = m.kids[p.first_child + k];
        const Row &c = m.rows[ci];
        if (!tag_is(child, c.tag)) continue;
        if ((c.flags & RF_STATE) && !is_get(ctx)) continue;
        return static_cast<int32_t>(ci);
    }
    return -1;
}

// Child dispatch of row `parent` over `count` children.
uint32_t dispatch(const Model &m, uint32_t parent, yfw_map_ctx *ctx, yfw_map_node *kids, uint32_t count,
                  yfw_map_datatree *tree) {
    const Row &p = m.rows[parent];
    const bool skip_zero = p.kind == RK_CONTAINER || (p.flags & RF_SKIP_ZERO);
    uint32_t status = 0;
    for (uint32_t k = 0; k < count; ++k) {
        yfw_map_node *child = &kids[k];
        if (!has_tag(child)) {
            ROW_ERR(ctx, m, parent, S_NO_TAG, "Tag name is not available!");
            return YFW_MAP_ERR_NO_SUBTREE;
        }
        int32_t ci = match_child(m, parent, ctx, child);
        if (ci >= 0) {
            status = walk_row(m, static_cast<uint32_t>(ci), ctx, child, tree);
            if (status == YFW_MAP_SKIP_ENTRY && m.rows[ci].kind == RK_LIST && skip_zero) status = 0;
        } else if (own_namespace(m, child)) {
            ROW_TRC(ctx, m, parent, S_UNSUPPORTED, "Unsupported tag. Ignoring.");
        } else if (p.hook != nullptr) {
            status = p.hook(ctx, child, tree);
        }
        if (status != 0) break;
    }
    return status;
}

// Entry of a container, list-entry or augment walker: "Start", the argument check and the children.
// Returns 0 with the children in count and kids, else the status to return ("End" already traced
// where the walker traces it).
uint32_t enter(const Model &m, uint32_t i, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree,
               uint32_t &count, yfw_map_node *&kids) {
    ROW_TRC(ctx, m, i, S_START, "Start");
    if (node == nullptr || tree == nullptr) {
        ROW_ERR(ctx, m, i, S_INVALID, "Invalid arguments passed!");
        return YFW_MAP_ERR_INVALID_ARGS;
    }
    const Children c = children_of(node);
    if (!c.ok) {
        ROW_ERR(ctx, m, i, S_NO_SUBTREE, "Failed to get subtrees!");
        ROW_TRC(ctx, m, i, S_END, "End");
        return YFW_MAP_ERR_NO_SUBTREE;
    }
    count = c.count;
    kids = c.kids;
    return 0;
}

uint32_t walk_container(const Model &m, uint32_t i, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    const Row &r = m.rows[i];
    uint32_t count;
    yfw_map_node *kids;
    if (const uint32_t bad = enter(m, i, ctx, node, tree, count, kids)) return bad;
    (void)yfw_map_add_to_node_hierarchy(ctx, node, YFW_MAP_HIER_CONTAINER);
    uint32_t status = 0;
    if (!(r.flags & RF_NO_HANDLER) && r.cont_handler != nullptr) status = r.cont_handler(ctx, node, count, tree);
    if (count != 0 && status == 0) status = dispatch(m, i, ctx, kids, count, tree);
    (void)yfw_map_remove_from_node_hierarchy(ctx, node);
    ROW_TRC(ctx, m, i, S_END, "End");
    return status;
}

uint32_t walk_list(const Model &m, uint32_t i, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    const Row &r = m.rows[i];
    uint32_t count;
    yfw_map_node *kids;
    if (const uint32_t bad = enter(m, i, ctx, node, tree, count, kids)) return bad;
    if (count == 0) ROW_ERR(ctx, m, i, S_NO_KEYS, "No keys specified with a list node.");
    (void)yfw_map_add_to_node_hierarchy(ctx, node, YFW_MAP_HIER_LIST_ENTRY);
    uint32_t status = yfw_map_update_current_list_node(ctx, r.list_path);
    if (status == 0) {
        if (r.handler != nullptr) status = r.handler(ctx, node, tree);
        if (status == YFW_MAP_SKIP_ENTRY) {
            (void)yfw_map_remove_from_node_hierarchy(ctx, node);
            ROW_TRC(ctx, m, i, S_END, "End");
            return YFW_MAP_SKIP_ENTRY;
        }
    }
    // The entry goes on the output list also after a failed update of the current list node;
    // the push counts only when it raised the depth (compared as unsigned bytes).
    const uint8_t before = out_depth(ctx);
    (void)yfw_add_to_output_list_ctx(ctx, node, tree);
    const uint8_t after = out_depth(ctx);
    const bool pushed = after > before;
    if (status == 0 && count != 0) status = dispatch(m, i, ctx, kids, count, tree);
    (void)yfw_map_remove_from_node_hierarchy(ctx, node);
    if (pushed) (void)yfw_remove_from_output_list_ctx(ctx, node, tree);
    ROW_TRC(ctx, m, i, S_END, "End");
    return status;
}

uint32_t walk_leaf(const Model &m, uint32_t i, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    const Row &r = m.rows[i];
    if (r.name == nullptr) {
        // Walked inside the parent: the handler checks its own arguments.
        return r.handler != nullptr ? r.handler(ctx, node, tree) : 0;
    }
    // A wrapper's three sites stand at its row's line and the two distances below it the row gives.
    ROW_TRC(ctx, m, i, S_START, "Start");
    if (node == nullptr || tree == nullptr) {
        YFW_ERR_AT(ctx, &m.slots[i][S_INVALID], r.name, (int)(r.line + r.invalid_below), "Invalid arguments passed!");
        return YFW_MAP_ERR_INVALID_ARGS;
    }
    uint32_t status = r.handler != nullptr ? r.handler(ctx, node, tree) : 0;
    YFW_TRC_AT(ctx, &m.slots[i][S_END], r.name, (int)(r.line + r.end_below), "End");
    return status;
}

uint32_t walk_augment(const Model &m, uint32_t i, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    const Row &r = m.rows[i];
    uint32_t count;
    yfw_map_node *kids;
    if (const uint32_t bad = enter(m, i, ctx, node, tree, count, kids)) return bad;
    if (!has_tag(node)) {
        ROW_ERR(ctx, m, i, S_NO_TAG, "Tag name is not available!");
        ROW_TRC(ctx, m, i, S_END, "End");
        return YFW_MAP_ERR_NO_SUBTREE;
    }
    ROW_TRC(ctx, m, i, S_PROCESSING, "Processing tag '%s'", node->tag);
    uint32_t status = 0;
    int32_t ci = match_child(m, i, ctx, node);
    if (ci >= 0) {
        status = walk_row(m, static_cast<uint32_t>(ci), ctx, node, tree);
    } else if (own_namespace(m, node)) {
        ROW_TRC(ctx, m, i, S_UNSUPPORTED, "Unsupported tag. Ignoring.");
    } else if (r.hook != nullptr) {
        status = r.hook(ctx, node, tree);
    }
    ROW_TRC(ctx, m, i, S_END, "End");
    return status;
}

uint32_t walk_row(const Model &m, uint32_t i, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    switch (m.rows[i].kind) {
    case RK_CONTAINER: return walk_container(m, i, ctx, node, tree);
    case RK_LIST: return walk_list(m, i, ctx, node, tree);
    case RK_LEAF: return walk_leaf(m, i, ctx, node, tree);
    case RK_AUGMENT: return walk_augment(m, i, ctx, node, tree);
    case RK_CALL: return m.rows[i].call != nullptr ? m.rows[i].call(ctx, node, tree) : 0;
    default: return 0;
    }
}

}  // namespace

uint32_t walk(const Model &m, uint32_t row, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    return walk_row(m, row, ctx, node, tree);
}

#define H_TRC(ctx, h, site, fmt, ...) YFW_TRC_AT(ctx, &(h).slots[site], (h).name, (int)(h).line, fmt, ##__VA_ARGS__)
#define H_ERR(ctx, h, site, fmt, ...) YFW_ERR_AT(ctx, &(h).slots[site], (h).name, (int)(h).line, fmt, ##__VA_ARGS__)

uint32_t gen_handler(const Handler &h, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    H_TRC(ctx, h, HS_START, "Start");
    if (node == nullptr || tree == nullptr) {
        H_ERR(ctx, h, HS_INVALID, "Invalid arguments passed!");
        return YFW_MAP_ERR_INVALID_ARGS;
    }
    uint32_t status = 0;
    for (uint32_t k = 0; k < h.add_count; ++k) {
        const Add &a = h.adds[k];
        if ((a.when & AW_GET) && !is_get(ctx)) continue;
        if ((a.when & AW_FILTER_CONFIG) && config_leaves_withheld(ctx)) continue;
        if ((a.when & AW_IF_VALUE) && !((node->flags & YFW_MAP_NF_VALUE) && node->value != nullptr)) continue;
        uint32_t st;
        if (a.fn != nullptr) {
            st = a.fn(ctx, node, tree);
        } else {
            const char *value = a.value_mode == AV_NODE ? value_of(node) : a.value_mode == AV_FIXED ? a.value : nullptr;
            yfw_map_node *req = ((a.when & AW_DELETE_NODE) && yfw_map_is_request_delete(node)) ? node : nullptr;
            st = yfw_map_datatree_add_path_flagged(ctx, tree, a.path, a.ns, value, req, nullptr, a.list_flag, a.flags);
        }
        /* With several adds, a failed one is never reported as success: the first failure stands. */
        if (status == 0) status = st;
    }
    H_TRC(ctx, h, HS_END, "End");
    return status;
}

uint32_t gen_hook(const Handler &h, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    H_TRC(ctx, h, HS_START, "Start");
    if (node == nullptr || tree == nullptr) {
        H_ERR(ctx, h, HS_INVALID, "Invalid arguments passed!");
        return YFW_MAP_ERR_INVALID_ARGS;
    }
    H_TRC(ctx, h, HS_END, "End");
    return 0;
}

uint32_t gen_when(const Handler &h, yfw_map_ctx *ctx, yfw_map_node *node) {
    H_TRC(ctx, h, HS_START, "Start");
    uint32_t result = 0;
    if (node == nullptr) {
        H_TRC(ctx, h, HS_INVALID, "No valid input to validate when statement ");
        result = 1;
    }
    H_TRC(ctx, h, HS_END, "End");
    return result;
}

}  // namespace ocif::rd

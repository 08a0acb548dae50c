// The read-direction walk: native data against the rows of a read model
// (walk.h).  Container walk, list-entry walk, leaf wrapper, augment walk and
// child dispatch; the entry step, trace macros and namespace test are the
// shared core's (core.h).
//
// Tags are compared before the state gate and before the namespace: a
// child's tag names its row through the parent row's lookup (core.h
// first_tagged), and a matched tag whose gate fails goes on with the later
// rows of the same tag; a child that no row takes is traced "Unsupported
// tag. Ignoring." in the model's own namespace and handed to the row's
// augments hook otherwise.  The trace sites of one row entry share the gate
// asked at its "Start".
#include "walk/core.h"

namespace ocif::walk {

namespace {

uint8_t out_depth(const yfw_map_ctx *ctx) { return ctx->request_state ? ctx->request_state->out_list_depth : 0; }

// A leaf: its wrapper's sites around its handler (the most frequent row, walked inline in the dispatch).
__attribute__((always_inline)) inline uint32_t walk_leaf(const Model &, const Row &r, yfw_map_ctx *ctx,
                                                         yfw_map_node *node, yfw_map_datatree *tree) {
    // A leaf without wrapper is walked inside its parent: the handler checks its own arguments.
    if (r.sites.name == nullptr) return r.handler != nullptr ? r.handler(ctx, node, tree) : 0;
    // A wrapper's three sites stand at its row's line, or as far below it as the row's sites say.
    Gate g;
    if (const uint32_t bad = begin(r, ctx, node, tree, g)) return bad;
    const uint32_t status = r.handler != nullptr ? call_handler(r, g, node, tree) : 0;
    WALK_TRC(g, r.sites, S_END, "End");
    return status;
}

// The schema child of row `parent` that takes `child`, or kNoRow: the first whose tag the child bears, in schema
// order, that also passes the state gate (get: the request is a get); a matched tag whose gate fails goes on
// with the later rows.
__attribute__((always_inline)) inline int32_t match_child(const Model &m, const Row &parent, bool get,
                                                          const yfw_map_node *child) {
    for (int32_t k = first_tagged(m, parent, child); k != kNoChild; k = next_tagged(m, parent, child, k)) {
        const uint32_t ci = parent.children[k];
        if ((m.rows[ci].flags & F_STATE) != 0 && !get) continue;
        return static_cast<int32_t>(ci);
    }
    return kNoRow;
}

// One child of row `parent`: its row's walk, else ignored in the own namespace, else the hook.
__attribute__((always_inline)) inline uint32_t take(const Model &m, const Row &parent, const Gate &g, bool get,
                                                    yfw_map_node *child, yfw_map_datatree *tree, bool skip_zero,
                                                    NsTest &own) {
    yfw_map_ctx *ctx = g.ctx;
    const int32_t ci = match_child(m, parent, get, child);
    if (ci != kNoRow) {
        const Row &c = m.rows[ci];
        const uint32_t status =
            c.kind == K_LEAF ? walk_leaf(m, c, ctx, child, tree) : walk_kind(kReadEngine, m, c, ctx, child, tree);
        return status == YFW_MAP_SKIP_ENTRY && c.kind == K_LIST && skip_zero ? 0 : status;
    }
    if (own(m, child)) {
        WALK_TRC(g, parent.sites, S_UNSUPPORTED, "Unsupported tag. Ignoring.");
        return 0;
    }
    return parent.hook != nullptr ? parent.hook(ctx, child, tree) : 0;
}

// Child dispatch of row `parent`: its children in order, until one fails; a child bears its tag by the
// parent row's presence rule (core.h tag_present).
uint32_t dispatch(const Model &m, const Row &parent, const Gate &g, const Children &kids, yfw_map_datatree *tree) {
    const bool skip_zero = parent.kind == K_CONTAINER || (parent.flags & F_SKIP_ZERO) != 0;
    const bool get = is_get(g.ctx);
    NsTest own;
    for (yfw_map_node &child : kids) {
        if (!tag_present(parent, &child)) {
            WALK_ERR(g.ctx, parent.sites, S_NO_TAG, "Tag name is not available!");
            return fail_at(parent, g.ctx, nullptr, YFW_MAP_ERR_NO_SUBTREE);
        }
        if (const uint32_t status = take(m, parent, g, get, &child, tree, skip_zero, own)) return status;
    }
    return 0;
}

uint32_t walk_container(const Model &m, const Row &r, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    Children kids;
    Gate g;
    if (const uint32_t bad = enter(r, ctx, node, tree, kids, g)) return bad;
    (void)yfw_map_add_to_node_hierarchy(ctx, node, YFW_MAP_HIER_CONTAINER);
    uint32_t status = 0;
    if ((r.flags & F_NO_HANDLER) == 0 && r.container_handler != nullptr)
        status = call_container_handler(r, g, node, kids.count, tree);
    if (!kids.empty() && status == 0) status = dispatch(m, r, g, kids, tree);
    (void)yfw_map_remove_from_node_hierarchy(ctx, node);
    WALK_TRC(g, r.sites, S_END, "End");
    return status;
}

uint32_t walk_list(const Model &m, const Row &r, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    Children kids;
    Gate g;
    if (const uint32_t bad = enter(r, ctx, node, tree, kids, g)) return bad;
    if (kids.empty()) WALK_ERR(ctx, r.sites, S_NO_KEYS, "No keys specified with a list node.");
    (void)yfw_map_add_to_node_hierarchy(ctx, node, YFW_MAP_HIER_LIST_ENTRY);
    uint32_t status = yfw_map_update_current_list_node(ctx, r.list_path);
    if (status == 0) {
        if (r.handler != nullptr) status = call_handler(r, g, node, tree);
        if (status == YFW_MAP_SKIP_ENTRY) {
            (void)yfw_map_remove_from_node_hierarchy(ctx, node);
            WALK_TRC(g, r.sites, S_END, "End");
            return YFW_MAP_SKIP_ENTRY;
        }
    }
    // The entry goes on the output list also after a failed update of the current list node;
    // the push counts only when it raised the depth (compared as unsigned bytes).
    const uint8_t before = out_depth(ctx);
    (void)yfw_add_to_output_list_ctx(ctx, node, tree);
    const bool pushed = out_depth(ctx) > before;
    if (status == 0 && !kids.empty()) status = dispatch(m, r, g, kids, tree);
    (void)yfw_map_remove_from_node_hierarchy(ctx, node);
    if (pushed) (void)yfw_remove_from_output_list_ctx(ctx, node, tree);
    // NOLINTNEXTLINE(clang-analyzer-core.NullDereference): g.ctx is ctx, which enter() asserted (yfw_gate_at)
    WALK_TRC(g, r.sites, S_END, "End");
    return status;
}

uint32_t walk_augment(const Model &m, const Row &r, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    Children kids;
    Gate g;
    if (const uint32_t bad = enter_augment(r, ctx, node, tree, kids, g)) return bad;
    NsTest own;
    const uint32_t status = take(m, r, g, is_get(ctx), node, tree, false, own);
    WALK_TRC(g, r.sites, S_END, "End");
    return status;
}

}  // namespace

const Engine kReadEngine = {walk_container, walk_list, walk_leaf, walk_augment};

}  // namespace ocif::walk

// The shared core of the two walk engines: the entry of every generated
// walker (walk), the entry step of a walker, and the one body of every
// generated handler, augments hook, default and when function.
#include "walk/core.h"

namespace ocif::walk {

namespace {

// The value and request node of one add of an edit form; false: the add is not made.
bool edit_add(uint8_t form, const Add &a, bool read, bool deleted, yfw_map_node *node, const char *&value,
              yfw_map_node *&req) {
    switch (form) {
    case FORM_LIST:
        value = nullptr;
        req = deleted ? node : nullptr;
        return true;
    case FORM_STATE:
        if (!read) return false;
        [[fallthrough]];
    case FORM_CONFIG:
        value = deleted ? nullptr : value_of(node);
        req = read ? nullptr : node;
        return true;
    case FORM_KEY:
        value = !read && !deleted && a.value != nullptr ? a.value : value_of(node);
        req = read ? nullptr : node;
        return true;
    default: return false;
    }
}

// The value and request node of one step of FORM_STEPS; false: the step is not made.
bool own_add(const Add &a, const yfw_map_ctx *ctx, yfw_map_node *node, const char *&value, yfw_map_node *&req) {
    if ((a.when & AW_GET) != 0 && !is_get(ctx)) return false;
    if ((a.when & AW_FILTER_CONFIG) != 0 && config_leaves_withheld(ctx)) return false;
    if ((a.when & AW_IF_VALUE) != 0 && !has_value(node)) return false;
    value = a.value_mode == AV_NODE ? value_of(node) : a.value_mode == AV_FIXED ? a.value : nullptr;
    req = (a.when & AW_DELETE_NODE) != 0 && a.path != nullptr && yfw_map_is_request_delete(node) != 0 ? node : nullptr;
    return true;
}

// Whether step a of body b is made, and with which value and request node.  A call step of an edit
// form is always made.
bool made(const Body &b, const Add &a, const yfw_map_ctx *ctx, yfw_map_node *node, bool read, bool deleted,
          const char *&value, yfw_map_node *&req) {
    if (b.form == FORM_STEPS) return own_add(a, ctx, node, value, req);
    return a.path == nullptr || edit_add(b.form, a, read, deleted, node, value, req);
}

// A call step whose function is not linked answers as the leaf default, the node its subject.
uint32_t unlinked(const Body &b, yfw_map_ctx *ctx, const yfw_map_node *node) {
    return fail(ctx, YFW_MAP_UNMAPPED_LEAF, tag_of(node), b.sites.name);
}

// The steps of a handler body in order; with several, the first failure among them.
uint32_t steps(const Body &b, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    const bool read = is_read(ctx);
    // The edit forms' deletion: an edit's (a list entry's in any request).
    const bool deleted = b.form != FORM_STEPS && (b.form == FORM_LIST || !read) && yfw_map_is_request_delete(node) != 0;
    uint32_t status = 0;
    for (uint32_t k = 0; k < b.add_count; ++k) {
        const Add &a = b.adds[k];
        const char *value = nullptr;
        yfw_map_node *req = nullptr;
        if (!made(b, a, ctx, node, read, deleted, value, req)) continue;
        const uint32_t st = a.path == nullptr ? (a.fn != nullptr ? a.fn(ctx, node, tree) : unlinked(b, ctx, node))
                                              : yfw_map_datatree_add_path_flagged(ctx, tree, a.path, a.ns, value, req,
                                                                                  nullptr, a.list_flag, a.flags);
        // With several steps, a failed one is never reported as success: the first failure stands.
        if (status == 0) status = st;
    }
    return status;
}

}  // namespace

uint32_t walk(const Model &m, uint32_t row, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    YFW_ASSERT(ctx != nullptr, "NULL != ctx");
    if (row >= m.row_count) return fail(ctx, YFW_MAP_ERR_UNSUPPORTED, node != nullptr ? tag_of(node) : nullptr, m.ns);
    return walk_kind(m.direction == DIR_EDIT ? kEditEngine : kReadEngine, m, m.rows[row], ctx, node, tree);
}

uint32_t run_body(const Body &b, const Gate &g, yfw_map_node *node, yfw_map_datatree *tree) {
    const Sites &s = b.sites;
    yfw_map_ctx *ctx = g.ctx;
    if (b.form == FORM_QUIET) {
        WALK_TRC(g, s, S_END, "End");
        return 0;
    }
    WALK_TRC(g, s, S_START, "Start");
    if (node == nullptr || tree == nullptr) {
        WALK_ERR(ctx, s, S_INVALID, "Invalid arguments passed!");
        return fail(ctx, YFW_MAP_ERR_INVALID_ARGS, s.name);
    }
    uint32_t status = 0;
    switch (b.form) {
    case FORM_CHECKED: break;
    case FORM_UNMAPPED: status = fail(ctx, YFW_MAP_UNMAPPED_LEAF, tag_of(node), s.name); break;
    case FORM_AUGMENT_HOOK:
        if (yfw_map_is_request_add(node) != 0) status = fail(ctx, YFW_MAP_ERR_AUGMENT, tag_of(node), s.name);
        break;
    default: status = steps(b, ctx, node, tree); break;
    }
    WALK_TRC(g, s, S_END, "End");
    return status;
}

uint32_t body(const Body &b, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    // The gate is asked at the body's first site: "End" of a quiet body, else "Start".
    return run_body(b, WALK_GATE(ctx, b.sites, b.form == FORM_QUIET ? S_END : S_START), node, tree);
}

uint32_t when_body(const Body &b, yfw_map_ctx *ctx, yfw_map_node *node) {
    const Gate g = WALK_GATE(ctx, b.sites, S_START);
    WALK_TRC(g, b.sites, S_START, "Start");
    uint32_t result = 0;
    if (node == nullptr) {
        WALK_TRC(g, b.sites, S_INVALID, "No valid input to validate when statement ");
        result = 1;
    }
    WALK_TRC(g, b.sites, S_END, "End");
    return result;
}

}  // namespace ocif::walk

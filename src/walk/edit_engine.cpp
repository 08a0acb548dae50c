/*
 * The edit-direction walk engine (see edit_engine.h).
 *
 * Every walker of a published model runs here from its table row.  The
 * engine keeps no state of its own and allocates nothing: all per-request
 * data lives in the request state, the context and the request nodes, and
 * every walk is linear in the request (each child is compared with its
 * parent's schema children once) plus the expansion calls the schema fixes.
 */
#include "walk/edit_engine.h"

#include "frame/msg.h"
#include "ocifmgr/yfw_platform.h"
#include "util/node.h"
#include "util/request.h"

namespace ocif::edit {

namespace {

constexpr uint32_t kSelSelectionContent = YFW_MAP_SEL_SELECTION | YFW_MAP_SEL_CONTENT;

#define ROW_TRC(r, site, fmt, ...)                                                                                    \
    YFW_TRC_AT(ctx, &(r).slots[site], (r).name, static_cast<int>((r).line + (site)), fmt, ##__VA_ARGS__)
#define ROW_ERR(r, site, fmt, ...)                                                                                    \
    YFW_ERR_AT(ctx, &(r).slots[site], (r).name, static_cast<int>((r).line + (site)), fmt, ##__VA_ARGS__)
#define FN_TRC(f, site, fmt, ...)                                                                                     \
    YFW_TRC_AT(ctx, &(f).slots[site], (f).name, static_cast<int>((f).line + (site)), fmt, ##__VA_ARGS__)
#define FN_ERR(f, site, fmt, ...)                                                                                     \
    YFW_ERR_AT(ctx, &(f).slots[site], (f).name, static_cast<int>((f).line + (site)), fmt, ##__VA_ARGS__)

/* An expansion walk runs: nothing below is marked or pushed. */
inline bool expanding(const yfw_map_request_state *rs) { return rs->expand_all == YFW_MAP_EXPAND_ALL; }

inline void set_op(yfw_map_node *n, uint32_t op) {
    n->op = op;
    n->flags |= YFW_MAP_NF_OP_SET;
}

inline void mark_key(yfw_map_node *n) {
    n->is_key = 1;
    n->key_flags |= YFW_MAP_KF_CONSUMED;
}

/* The own-namespace test of an unmatched child; a child without ns is foreign. */
inline bool in_own_ns(const Model &m, const yfw_map_node *child) {
    return child->ns != nullptr && m.ns != nullptr && yfw_map_do_these_match(m.ns, child->ns) != 0;
}

/* Detached children of a node, given back by restore(). */
struct Detached {
    yfw_map_node *children = nullptr;
    uint32_t count = 0;
    bool had_flag = false;

    void detach(yfw_map_node *n) {
        children = n->children;
        count = n->child_count;
        had_flag = (n->flags & YFW_MAP_NF_CHILDREN) != 0;
        n->children = nullptr;
        n->child_count = 0;
        n->flags &= static_cast<uint8_t>(~YFW_MAP_NF_CHILDREN);
    }
    void restore(yfw_map_node *n) const {
        n->children = children;
        n->child_count = count;
        n->flags |= YFW_MAP_NF_CHILDREN;
    }
};

/* The op 3 -> 4 change that an expansion of a deleted node makes around its config children. */
struct Bracket {
    yfw_map_node *node;
    bool opened = false;
    bool changed = false;

    explicit Bracket(yfw_map_node *n) : node(n) {}
    void open(bool deleted) {
        opened = true;
        if (deleted && node->op == YFW_MAP_OP_DELETE) {
            set_op(node, YFW_MAP_OP_REMOVE);
            changed = true;
        }
    }
    void close() {
        if (changed) {
            set_op(node, YFW_MAP_OP_DELETE);
            changed = false;
        }
    }
};

/* Calls a step list with the node itself; statuses are not kept.  deleted: a known deletion answer, or -1. */
void run_steps(const Model &m, const Step *steps, uint16_t n, yfw_map_ctx *ctx, yfw_map_node *node,
               yfw_map_datatree *tree, Bracket &br, int deleted) {
    for (uint16_t k = 0; k < n; ++k) {
        const Step &s = steps[k];
        if ((s.flags & SF_BRACKET) != 0) {
            if (!br.opened) br.open(deleted >= 0 ? deleted != 0 : yfw_map_is_request_delete(node) != 0);
        } else {
            br.close();
        }
        if ((s.flags & SF_GET_ONLY) != 0 && !is_get(ctx)) continue;
        (void)walk(m, s.row, ctx, node, tree);
    }
    br.close();
}

uint32_t wrap_leaf(const Row &r, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    ROW_TRC(r, SITE_START, "Start");
    if (node == nullptr || tree == nullptr) {
        ROW_ERR(r, SITE_INVALID, "Invalid arguments passed!");
        return YFW_MAP_ERR_INVALID_ARGS;
    }
    uint32_t status = r.handler != nullptr ? r.handler(ctx, node, tree) : YFW_MAP_OK;
    yfw_map_request_state *rs = ctx->request_state;
    if (!expanding(rs) && rs->list_walk_mode == YFW_MAP_LIST_WALK_NONE) {
        node->walk_flags |= YFW_MAP_WF_VISITED;
        if (r.kind == ROW_LEAF_LIST) {
            node->schema_kind = YFW_MAP_KIND_LEAF_LIST;
        } else {
            node->schema_kind = YFW_MAP_KIND_LEAF;
            if (r.kind == ROW_LEAF && is_read(ctx)) {
                if (has_value(node)) {
                    rs->select_bits |= YFW_MAP_SEL_CONTENT;
                    node->schema_kind = YFW_MAP_KIND_CONTENT_MATCH;
                    node->walk_flags |= YFW_MAP_WF_VISITED;
                    rs->select_bits |= YFW_MAP_SEL_CONTENT_EXTRA;
                } else {
                    rs->select_bits |= YFW_MAP_SEL_SELECTION;
                }
            }
        }
    }
    ROW_TRC(r, SITE_END, "End");
    return status;
}

/* The schema child of r (other than skip) whose tag the child bears and whose state gate passes, or -1. */
int32_t match_child(const Model &m, const Row &r, const yfw_map_ctx *ctx, const yfw_map_node *child, int32_t skip) {
    for (uint16_t j = 0; j < r.child_count; ++j) {
        int32_t idx = r.children[j];
        if (idx == skip) continue;
        const Row &s = m.rows[idx];
        if (tag_is(child, s.tag)) {
            if ((s.flags & RF_CONFIG_FALSE) != 0 && !is_get(ctx)) return -1;
            return idx;
        }
    }
    return -1;
}

/* An unmatched child: refused in the own namespace, else handed to the hook. */
uint32_t unmatched(const Model &m, const Row &r, yfw_map_ctx *ctx, yfw_map_node *child, yfw_map_datatree *tree) {
    if (in_own_ns(m, child)) {
        ROW_ERR(r, SITE_UNSUPPORTED, "Unsupported tag is specified in the request.");
        set_subject(ctx, child->tag);
        return YFW_MAP_ERR_UNSUPPORTED;
    }
    return r.hook != nullptr ? r.hook(ctx, child, tree) : YFW_MAP_OK;
}

uint32_t dispatch_container(const Model &m, const Row &r, yfw_map_ctx *ctx, yfw_map_node *arr, uint32_t count,
                            yfw_map_datatree *tree) {
    for (uint32_t i = 0; i < count; ++i) {
        yfw_map_node *c = &arr[i];
        if (!has_tag(c)) {
            ROW_ERR(r, SITE_NO_TAG, "Tag name is not available!");
            return YFW_MAP_ERR_NO_SUBTREE;
        }
        int32_t hit = match_child(m, r, ctx, c, -1);
        uint32_t st = hit >= 0 ? walk(m, static_cast<uint32_t>(hit), ctx, c, tree) : unmatched(m, r, ctx, c, tree);
        if (st != YFW_MAP_OK) return st;
    }
    return YFW_MAP_OK;
}

void expand_container(const Model &m, const Row &r, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    yfw_map_request_state *rs = ctx->request_state;
    bool set = !expanding(rs);
    if (set) rs->expand_all = YFW_MAP_EXPAND_ALL;
    Bracket br(node);
    run_steps(m, r.expand, r.expand_count, ctx, node, tree, br, -1);
    if (r.hook != nullptr) (void)r.hook(ctx, node, tree);
    if (set) rs->expand_all = YFW_MAP_EXPAND_NONE;
    rs->select_bits &= YFW_MAP_SEL_SIBLING_MASK;
    rs->select_bits &= ~kSelSelectionContent;
}

/* Entry of a container, list-entry or augment walker: "Start", the argument check and the children.
 * 0 with the children in arr and count, else the status to return. */
uint32_t enter(const Row &r, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree, yfw_map_node *&arr,
               uint32_t &count) {
    ROW_TRC(r, SITE_START, "Start");
    if (node == nullptr || tree == nullptr) {
        ROW_ERR(r, SITE_INVALID, "Invalid arguments passed!");
        return YFW_MAP_ERR_INVALID_ARGS;
    }
    const Children c = children_of(node);
    arr = c.kids;
    count = c.count;
    if (!c.ok) {
        ROW_ERR(r, SITE_SUBTREES, "Failed to get subtrees!");
        ROW_TRC(r, SITE_SUBTREES_END, "End");
        return YFW_MAP_ERR_NO_SUBTREE;
    }
    return 0;
}

uint32_t walk_container(const Model &m, const Row &r, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    yfw_map_node *arr;
    uint32_t count;
    if (const uint32_t bad = enter(r, ctx, node, tree, arr, count)) return bad;
    yfw_map_request_state *rs = ctx->request_state;
    bool pushed = false;
    if (!expanding(rs)) {
        (void)yfw_map_add_to_node_hierarchy(ctx, node, YFW_MAP_HIER_CONTAINER);
        pushed = true;
        node->schema_kind = YFW_MAP_KIND_CONTAINER;
        node->walk_flags |= YFW_MAP_WF_VISITED;
        if (is_read(ctx)) rs->select_bits &= YFW_MAP_SEL_SIBLING_MASK;
    } else if ((rs->select_bits & YFW_MAP_SEL_CONTENT_ONLY) != 0) {
        count = 0;
    }

    bool replaced = node->op == YFW_MAP_OP_REPLACE;
    Detached saved;
    uint32_t full_count = count;
    if (replaced) {
        set_op(node, YFW_MAP_OP_REMOVE);
        rs->edit_pass_flags |= YFW_MAP_PASS_REPLACE_DELETE;
        saved.detach(node);
        count = 0;
    }

    uint32_t status = YFW_MAP_OK;
    for (int pass = 0; pass < (replaced ? 2 : 1); ++pass) {
        if (status == YFW_MAP_OK && (r.flags & RF_NO_HANDLER) == 0 && r.container_handler != nullptr)
            status = r.container_handler(ctx, node, count, tree);
        if (status == YFW_MAP_OK && count != 0) status = dispatch_container(m, r, ctx, arr, count, tree);
        if ((rs->select_bits & kSelSelectionContent) == YFW_MAP_SEL_CONTENT) {
            rs->select_bits |= YFW_MAP_SEL_CONTENT_ONLY;
            rs->select_bits &= ~kSelSelectionContent;
        }
        if ((count == 0 || (rs->select_bits & YFW_MAP_SEL_CONTENT_ONLY) != 0) &&
            (is_read(ctx) || ((r.flags & RF_DELETE_EXPANDS) != 0 && yfw_map_is_request_delete(node) != 0)))
            expand_container(m, r, ctx, node, tree);
        if (replaced) {
            set_op(node, YFW_MAP_OP_NONE);
            rs->edit_pass_flags |= YFW_MAP_PASS_SECOND;
            rs->edit_pass_flags &= ~YFW_MAP_PASS_REPLACE_DELETE;
            saved.restore(node);
            count = full_count;
        }
    }
    if (replaced) rs->edit_pass_flags &= ~(YFW_MAP_PASS_REPLACE_DELETE | YFW_MAP_PASS_SECOND);
    if (pushed) (void)yfw_map_remove_from_node_hierarchy(ctx, node);
    ROW_TRC(r, SITE_END, "End");
    return status;
}

/* Bookkeeping of one list-entry call. */
struct ListNotes {
    uint8_t keys_seen = 0;
    uint8_t keys_with_value = 0;
    bool key_without_value = false;
    bool other_child = false;
    bool handler_mode = false;
    bool mode_set = false;
};

uint32_t dispatch_list(const Model &m, const Row &r, yfw_map_ctx *ctx, yfw_map_node *arr, uint32_t count,
                       yfw_map_datatree *tree, ListNotes &notes) {
    yfw_map_request_state *rs = ctx->request_state;
    for (uint32_t i = 0; i < count; ++i) {
        yfw_map_node *c = &arr[i];
        if (!has_tag(c)) {
            ROW_ERR(r, SITE_NO_TAG, "Tag name is not available!");
            return YFW_MAP_ERR_NO_SUBTREE;
        }
        uint32_t st;
        if (tag_is(c, r.key_tag)) {
            const bool checked = (r.flags & RF_LOOSE_KEYS) == 0;
            if (checked && op_code(ctx) == YFW_MAP_OP_CODE_EDIT_KEYS && !has_value(c)) {
                ROW_ERR(r, SITE_EMPTY_KEY, "Empty list key specified.");
                set_subject(ctx, c->tag);
                return YFW_MAP_ERR_LIST_KEY;
            }
            if (checked && yfw_map_is_request_delete(c) != 0) {
                ROW_ERR(r, SITE_KEY_DELETE, "The key node should not have delete operation.");
                return YFW_MAP_ERR_KEY_DELETE;
            }
            st = r.key_row >= 0 ? walk(m, static_cast<uint32_t>(r.key_row), ctx, c, tree) : YFW_MAP_OK;
            if (has_value(c)) notes.keys_seen = 1;
            mark_key(c);
        } else {
            if ((rs->edit_pass_flags & YFW_MAP_PASS_REPLACE_DELETE) != 0) continue;
            int32_t hit = match_child(m, r, ctx, c, r.key_row);
            if (hit < 0 && in_own_ns(m, c)) {
                ROW_ERR(r, SITE_UNSUPPORTED, "Unsupported tag is specified in the request.");
                set_subject(ctx, c->tag);
                return YFW_MAP_ERR_UNSUPPORTED;
            }
            if (hit >= 0)
                st = walk(m, static_cast<uint32_t>(hit), ctx, c, tree);
            else
                st = r.hook != nullptr ? r.hook(ctx, c, tree) : YFW_MAP_OK;
            notes.other_child = true;
        }
        if (st != YFW_MAP_OK) return st;
    }
    return YFW_MAP_OK;
}


inline uint32_t itree_size(yfw_map_ctx *ctx) {
    uint32_t s = yfw_map_util_itree_stack_size(ctx);
    return (s & YFW_MAP_ITREE_FAIL_MASK) != 0 ? 0 : s;
}

/* Pops what was pushed above size0 (the entries a list handler left). */
void itree_pop_to(yfw_map_ctx *ctx, uint32_t size0) {
    for (uint32_t now = itree_size(ctx); now > size0; --now)
        if (yfw_map_util_itree_stack_pop(ctx) != YFW_MAP_OK) break;
}

inline uint8_t inc_u8(uint8_t v) { return v == UINT8_MAX ? v : static_cast<uint8_t>(v + 1); }

/* Keys-only expansion of one iteration: every mapped node below target is requested or deleted. */
void expand_keys_only(const Model &m, const Row &r, yfw_map_ctx *ctx, yfw_map_node *target, bool deleted,
                      yfw_map_datatree *tree, ListNotes &notes) {
    yfw_map_request_state *rs = ctx->request_state;
    bool set = !expanding(rs);
    if (set) rs->expand_all = YFW_MAP_EXPAND_ALL;
    if (notes.handler_mode) {
        rs->list_walk_mode = YFW_MAP_LIST_WALK_EXPANSION;
        notes.mode_set = true;
    }
    if (deleted) set_op(target, YFW_MAP_OP_REMOVE);
    yfw_map_node *tarr;
    uint32_t tcount;
    const Children tc = children_of(target);
    tarr = tc.kids;
    tcount = tc.count;
    (void)yfw_map_util_itree_stack_push(ctx, tarr, tcount, nullptr);
    Detached d;
    d.detach(target);
    Bracket br(target);
    run_steps(m, r.expand, r.expand_count, ctx, target, tree, br, deleted ? 1 : 0);
    if (r.hook != nullptr) (void)r.hook(ctx, target, tree);
    if (set) rs->expand_all = YFW_MAP_EXPAND_NONE;
    if (notes.mode_set) {
        rs->list_walk_mode = YFW_MAP_LIST_WALK_NONE;
        notes.mode_set = false;
    }
    d.restore(target);
    (void)yfw_map_util_itree_stack_pop(ctx);
}

/* Childless expansion: the key and every mapped node below the entry are requested or deleted. */
void expand_childless(const Model &m, const Row &r, yfw_map_ctx *ctx, yfw_map_node *entry, bool deleted,
                      yfw_map_datatree *tree, ListNotes &notes) {
    yfw_map_request_state *rs = ctx->request_state;
    bool set = !expanding(rs);
    if (set) rs->expand_all = YFW_MAP_EXPAND_ALL;
    if (deleted && rs->list_walk_mode == YFW_MAP_LIST_WALK_NONE) {
        rs->list_walk_mode = YFW_MAP_LIST_WALK_EXPANSION;
        notes.mode_set = true;
    }
    Bracket br(entry);
    run_steps(m, r.childless, r.childless_count, ctx, entry, tree, br, deleted ? 1 : 0);
    if (r.hook != nullptr) (void)r.hook(ctx, entry, tree);
    if (set) rs->expand_all = YFW_MAP_EXPAND_NONE;
    if (notes.mode_set) {
        rs->list_walk_mode = YFW_MAP_LIST_WALK_NONE;
        notes.mode_set = false;
    }
}

uint32_t walk_list(const Model &m, const Row &r, yfw_map_ctx *ctx, yfw_map_node *entry, yfw_map_datatree *tree) {
    yfw_map_node *arr;
    uint32_t count;
    if (const uint32_t bad = enter(r, ctx, entry, tree, arr, count)) return bad;
    yfw_map_request_state *rs = ctx->request_state;
    if (count == 0 && (r.flags & RF_LOOSE_KEYS) == 0) {
        ROW_ERR(r, SITE_NOKEYS, "No keys specified with a list node.");
        /* An edit with mandatory keys refuses it, and so does every edit of a list that needs its keys
         * to name a native entry (a keyless deletion would delete without key); a read, or a deletion
         * of a list without that need, expands it below. */
        const bool refuse = op_code(ctx) == YFW_MAP_OP_CODE_EDIT_KEYS ||
                            ((r.flags & RF_KEYS_REQUIRED) != 0 && !is_read(ctx));
        if (!expanding(rs) && rs->list_walk_mode == YFW_MAP_LIST_WALK_NONE && refuse) {
            ROW_ERR(r, SITE_NOKEYS_AGAIN, "No keys specified with a list node.");
            ROW_TRC(r, SITE_NOKEYS_END, "End");
            return YFW_MAP_ERR_NO_SUBTREE;
        }
    }
    bool pushed = false;
    if (!expanding(rs)) {
        (void)yfw_map_add_to_node_hierarchy(ctx, entry, YFW_MAP_HIER_LIST_ENTRY);
        pushed = true;
        entry->schema_kind = YFW_MAP_KIND_LIST_ENTRY;
        entry->walk_flags |= YFW_MAP_WF_VISITED;
        if (is_read(ctx)) rs->select_bits &= YFW_MAP_SEL_SIBLING_MASK;
    }

    uint32_t status = yfw_map_update_current_list_node(ctx, r.list_path);
    ListNotes notes;

    /* Key scan. */
    if (status == YFW_MAP_OK && count != 0 && !expanding(rs) && rs->list_walk_mode == YFW_MAP_LIST_WALK_NONE) {
        for (uint32_t i = 0; i < count; ++i) {
            yfw_map_node *c = &arr[i];
            if (!tag_is(c, r.key_tag)) {
                notes.other_child = true;
                continue;
            }
            notes.keys_seen = inc_u8(notes.keys_seen);
            if (op_code(ctx) == YFW_MAP_OP_CODE_EDIT_KEYS) {
                uint32_t lr = yfw_map_check_oc_leafref(ctx, r.list_path, "config", c->tag, entry);
                if (lr != YFW_MAP_OK) {
                    ROW_ERR(r, SITE_LEAFREF, "leafref value check fail");
                    if (pushed) (void)yfw_map_remove_from_node_hierarchy(ctx, entry);
                    ROW_TRC(r, SITE_LEAFREF_END, "End");
                    return lr;
                }
            }
            mark_key(c);
            if (has_value(c))
                notes.keys_with_value = inc_u8(notes.keys_with_value);
            else
                notes.key_without_value = true;
        }
    }

    /* Key count test.  A failure already taken (the current-list-node update) stands. */
    if (status == YFW_MAP_OK && !expanding(rs) && count != 0 && rs->list_walk_mode == YFW_MAP_LIST_WALK_NONE &&
        (r.flags & RF_LOOSE_KEYS) == 0 &&
        ((notes.keys_with_value == 0 && op_code(ctx) == YFW_MAP_OP_CODE_EDIT_KEYS) || notes.keys_with_value > 1 ||
         notes.keys_seen > 1)) {
        ROW_ERR(r, SITE_LISTKEY, "List key node error.");
        set_subject(ctx, r.key_tag);
        status = YFW_MAP_ERR_LIST_KEY;
    }

    bool replaced = entry->op == YFW_MAP_OP_REPLACE;
    if (replaced) {
        set_op(entry, YFW_MAP_OP_REMOVE);
        rs->edit_pass_flags |= YFW_MAP_PASS_REPLACE_DELETE;
        notes.key_without_value = false;
        notes.other_child = false;
    }

    for (int pass = 0; pass < (replaced ? 2 : 1); ++pass) {
        bool called = false;
        uint32_t size0 = 0;
        bool have_top = false;
        yfw_map_itree_entry top{};

        /* List handler. */
        if (status == YFW_MAP_OK) {
            size0 = itree_size(ctx);
            called = true;
            bool del = yfw_map_is_request_delete(entry) != 0;
            if (del && !notes.other_child && notes.keys_seen != 0 && rs->list_walk_mode == YFW_MAP_LIST_WALK_NONE) {
                rs->list_walk_mode = YFW_MAP_LIST_WALK_KEYS_ONLY;
                status = r.handler != nullptr ? r.handler(ctx, entry, tree) : YFW_MAP_OK;
                rs->list_walk_mode = YFW_MAP_LIST_WALK_NONE;
                notes.handler_mode = true;
            } else {
                if (del && count == 0 && rs->list_walk_mode == YFW_MAP_LIST_WALK_NONE && expanding(rs)) {
                    rs->list_walk_mode = YFW_MAP_LIST_WALK_EXPANSION;
                    notes.mode_set = true;
                    notes.handler_mode = true;
                }
                status = r.handler != nullptr ? r.handler(ctx, entry, tree) : YFW_MAP_OK;
            }
            if (itree_size(ctx) > size0) {
                yfw_map_itree_entry *p = nullptr;
                if (yfw_map_util_itree_stack_peak(ctx, &p) == YFW_MAP_OK && p != nullptr) {
                    top = *p;
                    have_top = true;
                }
            }
            if (status == YFW_MAP_OK)
                ctx->last_list_op = (entry->flags & YFW_MAP_NF_OP_SET) != 0 ? entry->op : 0;
        }

        /* Instance loop: the instances a successful handler pushed, else one iteration over the entry. */
        uint32_t n = 1;
        bool instances = false;
        if (have_top && status == YFW_MAP_OK && top.count != 0 && top.nodes != nullptr) {
            n = top.count;
            instances = true;
        }
        for (uint32_t i = 0; i < n; ++i) {
            yfw_map_node *inst = nullptr;
            bool inst_pushed = false;
            yfw_map_node *iarr = arr;
            uint32_t icount = count;
            if (status == YFW_MAP_OK && instances) {
                inst = &top.nodes[i];
                const Children ic = children_of(inst);
                iarr = ic.kids;
                icount = ic.count;
                if (!ic.ok) {
                    ROW_ERR(r, SITE_INSTANCE_SUBTREES, "Failed to get subtrees!");
                    status = YFW_MAP_ERR_NO_SUBTREE;
                    break;
                }
                if (i > 0) {
                    (void)yfw_map_add_to_node_hierarchy(ctx, inst, YFW_MAP_HIER_LIST_ENTRY);
                    inst_pushed = true;
                    status = yfw_map_update_current_list_node(ctx, r.list_path);
                }
                if (top.cb != nullptr) {
                    if (yfw_map_is_request_delete(entry) != 0) set_op(inst, YFW_MAP_OP_REMOVE);
                    (void)top.cb(ctx, inst, tree, 0);
                }
            }
            if (status == YFW_MAP_OK && icount != 0) status = dispatch_list(m, r, ctx, iarr, icount, tree, notes);

            if (status == YFW_MAP_OK && !notes.key_without_value && !notes.other_child && notes.keys_seen != 0) {
                bool del = yfw_map_is_request_delete(entry) != 0;
                if (is_read(ctx) || del)
                    expand_keys_only(m, r, ctx, inst != nullptr ? inst : entry, del, tree, notes);
            }
            if (icount == 0) {
                bool del = yfw_map_is_request_delete(entry) != 0;
                if (is_read(ctx) || del) expand_childless(m, r, ctx, entry, del, tree, notes);
            }
            if (inst_pushed) (void)yfw_map_remove_from_node_hierarchy(ctx, inst);
            if (status != YFW_MAP_OK) break; /* later instances are not walked */
        }

        /* Key completion of reads: an entry naming children but no key gets its key as a selection child. */
        if (status == YFW_MAP_OK && is_read(ctx) && !expanding(rs) && notes.keys_seen == 0 &&
            notes.other_child) {
            yfw_map_datatree *out = nullptr;
            status = yfw_map_datatree_add_path_flagged(ctx, reinterpret_cast<yfw_map_datatree *>(entry), r.key_tag,
                                                       entry->ns, nullptr, nullptr, &out, 0, 0);
            if (status == YFW_MAP_OK && out != nullptr) mark_key(reinterpret_cast<yfw_map_node *>(out));
        }

        if (replaced) {
            set_op(entry, YFW_MAP_OP_NONE);
            rs->edit_pass_flags &= ~YFW_MAP_PASS_REPLACE_DELETE;
        }
        /* Every itree entry the handler pushed in this pass leaves with it. */
        if (called) itree_pop_to(ctx, size0);
    }
    if (replaced) rs->edit_pass_flags &= ~(YFW_MAP_PASS_REPLACE_DELETE | YFW_MAP_PASS_SECOND);
    if (notes.mode_set) rs->list_walk_mode = YFW_MAP_LIST_WALK_NONE;
    if (pushed) (void)yfw_map_remove_from_node_hierarchy(ctx, entry);
    ROW_TRC(r, SITE_END, "End");
    return status;
}

/* Augment walk: the one augmenting node is dispatched by its own tag; a childless one is expanded. */
uint32_t walk_augment(const Model &m, const Row &r, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    yfw_map_node *arr;
    uint32_t count;
    if (const uint32_t bad = enter(r, ctx, node, tree, arr, count)) return bad;
    if (!has_tag(node)) {
        ROW_ERR(r, SITE_NO_TAG, "Tag name is not available!");
        ROW_TRC(r, SITE_NO_TAG_END, "End");
        return YFW_MAP_ERR_NO_SUBTREE;
    }
    ROW_TRC(r, SITE_PROCESSING, "Processing tag '%s'", node->tag);
    int32_t hit = -1;
    for (uint16_t j = 0; j < r.child_count && hit < 0; ++j)
        if (tag_is(node, m.rows[r.children[j]].tag)) hit = r.children[j];
    uint32_t status;
    if (hit >= 0) {
        status = walk(m, static_cast<uint32_t>(hit), ctx, node, tree);
    } else if (in_own_ns(m, node)) {
        ROW_ERR(r, SITE_UNSUPPORTED, "Unsupported tag is specified in the request.");
        set_subject(ctx, node->tag);
        ROW_TRC(r, SITE_UNSUPPORTED_END, "End");
        return YFW_MAP_ERR_UNSUPPORTED;
    } else {
        status = r.hook != nullptr ? r.hook(ctx, node, tree) : YFW_MAP_OK;
    }
    if (status == YFW_MAP_OK && count == 0) {
        bool del = !is_read(ctx) && yfw_map_is_request_delete(node) != 0;
        if (is_read(ctx) || del) {
            Bracket br(node);
            run_steps(m, r.expand, r.expand_count, ctx, node, tree, br, is_read(ctx) ? -1 : 1);
            if (r.hook != nullptr) (void)r.hook(ctx, node, tree);
        }
    }
    ROW_TRC(r, SITE_END, "End");
    return status;
}

}  // namespace

uint32_t walk(const Model &m, uint32_t row, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    YFW_ASSERT(ctx != nullptr, "NULL != ctx");
    if (row >= m.row_count) return YFW_MAP_ERR_UNSUPPORTED;
    const Row &r = m.rows[row];
    switch (r.kind) {
        case ROW_CONTAINER:
            return walk_container(m, r, ctx, node, tree);
        case ROW_LIST:
            return walk_list(m, r, ctx, node, tree);
        case ROW_LEAF:
        case ROW_KEY:
        case ROW_LEAF_LIST:
            return wrap_leaf(r, ctx, node, tree);
        case ROW_CALL:
            return r.handler != nullptr ? r.handler(ctx, node, tree) : YFW_MAP_OK;
        case ROW_AUGMENT:
            return walk_augment(m, r, ctx, node, tree);
        default:
            return YFW_MAP_ERR_UNSUPPORTED;
    }
}

uint32_t default_leaf(const FnSites &fn, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    FN_TRC(fn, FN_SITE_START, "Start");
    if (node == nullptr || tree == nullptr) {
        FN_ERR(fn, FN_SITE_INVALID, "Invalid arguments passed!");
        return YFW_MAP_ERR_INVALID_ARGS;
    }
    FN_TRC(fn, FN_SITE_END, "End");
    return YFW_MAP_UNMAPPED_LEAF;
}

uint32_t default_list(const FnSites &fn, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    (void)node;
    (void)tree;
    FN_TRC(fn, FN_SITE_END, "End");
    return YFW_MAP_OK;
}

uint32_t default_container(const FnSites &fn, yfw_map_ctx *ctx, yfw_map_node *node, uint32_t child_count,
                           yfw_map_datatree *tree) {
    (void)child_count;
    FN_TRC(fn, FN_SITE_START, "Start");
    if (node == nullptr || tree == nullptr) {
        FN_ERR(fn, FN_SITE_INVALID, "Invalid arguments passed!");
        return YFW_MAP_ERR_INVALID_ARGS;
    }
    FN_TRC(fn, FN_SITE_END, "End");
    return YFW_MAP_OK;
}

uint32_t gen_container(const FnSites &fn, yfw_map_ctx *ctx, yfw_map_node *node, uint32_t child_count,
                       yfw_map_datatree *tree) {
    return default_container(fn, ctx, node, child_count, tree);
}

uint32_t default_hook(const FnSites &fn, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    FN_TRC(fn, FN_SITE_START, "Start");
    if (node == nullptr || tree == nullptr) {
        FN_ERR(fn, FN_SITE_INVALID, "Invalid arguments passed!");
        return YFW_MAP_ERR_INVALID_ARGS;
    }
    uint32_t status = YFW_MAP_OK;
    if (yfw_map_is_request_add(node) != 0) {
        set_subject(ctx, node->tag);
        status = YFW_MAP_ERR_AUGMENT;
    }
    FN_TRC(fn, FN_SITE_END, "End");
    return status;
}

uint32_t gen_handler(const GenHandler &h, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    FN_TRC(h.sites, FN_SITE_START, "Start");
    if (node == nullptr || tree == nullptr) {
        FN_ERR(h.sites, FN_SITE_INVALID, "Invalid arguments passed!");
        return YFW_MAP_ERR_INVALID_ARGS;
    }
    uint32_t status = YFW_MAP_OK;
    if (h.form == FORM_CALL) {
        status = h.call != nullptr ? h.call(ctx, node, tree) : YFW_MAP_UNMAPPED_LEAF;
    } else if (h.form == FORM_LIST) {
        yfw_map_node *req = yfw_map_is_request_delete(node) != 0 ? node : nullptr;
        for (uint16_t k = 0; k < h.add_count; ++k) {
            const GenAdd &a = h.adds[k];
            uint32_t st = yfw_map_datatree_add_path_flagged(ctx, tree, a.path, a.ns, nullptr, req, nullptr,
                                                            a.list_flag, a.flags);
            if (status == 0) status = st; /* a failed add is never reported as success */
        }
    } else {
        bool read = is_read(ctx);
        bool del = !read && yfw_map_is_request_delete(node) != 0;
        if (h.form != FORM_STATE || read) {
            for (uint16_t k = 0; k < h.add_count; ++k) {
                const GenAdd &a = h.adds[k];
                const char *value = value_of(node);
                yfw_map_node *req = read ? nullptr : node;
                if (h.form == FORM_CONFIG && del) value = nullptr;
                if (h.form == FORM_KEY && !read && !del && a.fixed_value != nullptr) value = a.fixed_value;
                uint32_t st = yfw_map_datatree_add_path_flagged(ctx, tree, a.path, a.ns, value, req, nullptr,
                                                                a.list_flag, a.flags);
                if (status == 0) status = st; /* a failed add is never reported as success */
            }
        }
    }
    FN_TRC(h.sites, FN_SITE_END, "End");
    return status;
}

}  // namespace ocif::edit

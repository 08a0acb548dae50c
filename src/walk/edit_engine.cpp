// The edit-direction walk: a published request tree (an edit, or the
// subtree filter of a read) against the rows of an edit model (walk.h).
// What is the edit direction's own lives here: the marks it leaves on the
// request nodes, the two passes of a replaced node, the expansion walks of
// childless and keys-only nodes, and the key checks of list entries; the
// entry step, trace macros and namespace test are the shared core's
// (core.h).
//
// The engine keeps no state of its own and allocates nothing: all
// per-request data lives in the request state, the context and the request
// nodes, and every walk is linear in the request (each child's tag names
// its row through the parent row's lookup and is compared once) plus the
// expansion calls the schema fixes.  Handlers and hooks are called through the addresses in the
// rows (their plain, weak names), so a hand-written function of the same
// name takes their place.
#include "walk/core.h"

namespace ocif::walk {

namespace {

constexpr uint32_t kSelSelectionContent = YFW_MAP_SEL_SELECTION | YFW_MAP_SEL_CONTENT;

/* An expansion walk runs: nothing below is marked or pushed. */
bool expanding(const yfw_map_request_state *rs) { return rs->expand_all == YFW_MAP_EXPAND_ALL; }

/* Leaf wrappers mark their nodes: no expansion walk and no list walk mode. */
bool marking(const yfw_map_request_state *rs) { return !expanding(rs) && rs->list_walk_mode == YFW_MAP_LIST_WALK_NONE; }

void mark_key(yfw_map_node *n) {
    n->is_key = 1;
    n->key_flags |= YFW_MAP_KF_CONSUMED;
}

uint8_t inc_u8(uint8_t v) { return v == UINT8_MAX ? v : static_cast<uint8_t>(v + 1); }

/* Detached children of a node, given back by restore(). */
struct Detached {
    yfw_map_node *children = nullptr;
    uint32_t count = 0;

    void detach(yfw_map_node *n) {
        children = n->children;
        count = n->child_count;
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

/* Sets expand_all for an expansion walk unless one runs already; the destructor gives it back. */
struct ExpandAll {
    yfw_map_request_state *rs;
    bool set;
    explicit ExpandAll(yfw_map_request_state *s) : rs(s), set(!expanding(s)) {
        if (set) rs->expand_all = YFW_MAP_EXPAND_ALL;
    }
    ~ExpandAll() {
        if (set) rs->expand_all = YFW_MAP_EXPAND_NONE;
    }
    ExpandAll(const ExpandAll &) = delete;
    ExpandAll &operator=(const ExpandAll &) = delete;
};

/* What an expansion walk knows of its node's deletion: given, or asked of the node when its bracket opens. */
enum class Deletion : int8_t { Ask = -1, No = 0, Yes = 1 };

void mark_leaf(const Row &r, yfw_map_ctx *ctx, yfw_map_node *node);

/*
 * A leaf, list key or leaf-list row whose handler is the generated body behind its plain name: walked
 * without its own entry (plain_leaf) while nothing is traced.
 */
bool plain_leaf(const Row &r) {
    return (r.kind == K_LEAF || r.kind == K_KEY || r.kind == K_LEAF_LIST) && r.handler != nullptr &&
           r.handler_body != nullptr && r.handler_body->fn == r.handler;
}

/*
 * The leaf wrapper of a plain leaf (wrap_leaf) for a node and tree that are there, while the trace gate is
 * closed and no trace buffer is kept: its body's adds and the marks, what wrap_leaf does when its sites
 * write nothing.
 */
void walk_plain_leaf(const Row &r, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    const Body &b = *r.handler_body;
    if (b.form != FORM_QUIET) (void)run_body(b, Gate{ctx, 0}, node, tree);
    mark_leaf(r, ctx, node);
}

/*
 * Calls a step list with the node itself; statuses are not kept.  The trace gate is asked once for the
 * list: while it is closed and no trace buffer is kept, the plain leaves among the steps are walked in
 * this loop (walk_plain_leaf), every other row by its walker.
 */
void run_steps(const Model &m, const Step *steps, uint32_t n, yfw_map_ctx *ctx, yfw_map_node *node,
               yfw_map_datatree *tree, Deletion deleted) {
    Bracket br(node);
    const bool quiet = ctx != nullptr && node != nullptr && tree != nullptr && n > 1 && m.direction == DIR_EDIT &&
                       !ctx->lstrace_on && yfw_gate_at(ctx, YFW_LVL_TRC, __FILE__, __LINE__) == 0;
    for (uint32_t k = 0; k < n; ++k) {
        const Step &s = steps[k];
        if ((s.flags & SF_BRACKET) != 0) {
            if (!br.opened)
                br.open(deleted != Deletion::Ask ? deleted == Deletion::Yes : yfw_map_is_request_delete(node) != 0);
        } else {
            br.close();
        }
        if ((s.flags & SF_GET_ONLY) != 0 && !is_get(ctx)) continue;
        if (quiet && s.row < m.row_count && plain_leaf(m.rows[s.row])) {
            walk_plain_leaf(m.rows[s.row], ctx, node, tree);
        } else {
            (void)walk(m, s.row, ctx, node, tree);
        }
    }
    br.close();
}

/* An expansion walk of node: its call list, then the row's hook; what their statuses named is not kept either. */
void expand(const Model &m, const Row &r, const Step *steps, uint32_t n, yfw_map_ctx *ctx, yfw_map_node *node,
            yfw_map_datatree *tree, Deletion deleted) {
    const KeptSubject kept(ctx);
    run_steps(m, steps, n, ctx, node, tree, deleted);
    if (r.hook != nullptr) (void)r.hook(ctx, node, tree);
}

// ---------------------------------------------------------------- leaf wrappers

uint32_t wrap_leaf(const Model &, const Row &r, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    Gate g;
    if (const uint32_t bad = begin(r, ctx, node, tree, g)) return bad;
    const uint32_t status = r.handler != nullptr ? call_handler(r, g, node, tree) : YFW_MAP_OK;
    mark_leaf(r, ctx, node);
    WALK_TRC(g, r.sites, S_END, "End");
    return status;
}

/* The marks a leaf wrapper leaves on its node and the request's selection bits. */
void mark_leaf(const Row &r, yfw_map_ctx *ctx, yfw_map_node *node) {
    yfw_map_request_state *rs = ctx->request_state;
    if (marking(rs)) {
        node->walk_flags |= YFW_MAP_WF_VISITED;
        if (r.kind == K_LEAF_LIST) {
            node->schema_kind = YFW_MAP_KIND_LEAF_LIST;
        } else {
            node->schema_kind = YFW_MAP_KIND_LEAF;
            if (r.kind == K_LEAF && is_read(ctx)) {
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
}

// ---------------------------------------------------------------- child dispatch

/*
 * The first schema child of r in schema order (other than skip) whose tag the child bears, if its state gate
 * passes, or kNoRow.
 */
int32_t match_child(const Model &m, const Row &r, const yfw_map_ctx *ctx, const yfw_map_node *child, int32_t skip) {
    for (int32_t k = first_tagged(m, r, child); k != kNoChild; k = next_tagged(m, r, child, k)) {
        const int32_t idx = static_cast<int32_t>(r.children[k]);
        if (idx == skip) continue;
        if ((m.rows[idx].flags & F_STATE) != 0 && !is_get(ctx)) return kNoRow;
        return idx;
    }
    return kNoRow;
}

/* A child of the walked module that no row takes is refused, with its tag as the error subject. */
uint32_t refuse(const Row &r, yfw_map_ctx *ctx, const yfw_map_node *child, uint8_t site) {
    WALK_ERR(ctx, r.sites, site, "Unsupported tag is specified in the request.");
    return fail_at(r, ctx, child, YFW_MAP_ERR_UNSUPPORTED);
}

/* One non-key child of r: its row's walk, else refused in the own namespace, else the hook. */
uint32_t take(const Model &m, const Row &r, yfw_map_ctx *ctx, yfw_map_node *child, yfw_map_datatree *tree, int32_t skip,
              NsTest &own) {
    const int32_t hit = match_child(m, r, ctx, child, skip);
    if (hit != kNoRow) return walk_kind(kEditEngine, m, m.rows[hit], ctx, child, tree);
    if (own(m, child)) return refuse(r, ctx, child, S_UNSUPPORTED);
    return r.hook != nullptr ? r.hook(ctx, child, tree) : YFW_MAP_OK;
}

// ---------------------------------------------------------------- containers

uint32_t dispatch_container(const Model &m, const Row &r, yfw_map_ctx *ctx, const Children &kids,
                            yfw_map_datatree *tree) {
    NsTest own;
    for (yfw_map_node &c : kids) {
        if (!has_tag(&c)) {
            WALK_ERR(ctx, r.sites, S_NO_TAG, "Tag name is not available!");
            return fail_at(r, ctx, nullptr, YFW_MAP_ERR_NO_SUBTREE);
        }
        if (const uint32_t st = take(m, r, ctx, &c, tree, kNoRow, own)) return st;
    }
    return YFW_MAP_OK;
}

void expand_container(const Model &m, const Row &r, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    yfw_map_request_state *rs = ctx->request_state;
    {
        ExpandAll all(rs);
        expand(m, r, r.expand, r.expand_count, ctx, node, tree, Deletion::Ask);
    }
    rs->select_bits &= YFW_MAP_SEL_SIBLING_MASK;
    rs->select_bits &= ~kSelSelectionContent;
}

uint32_t walk_container(const Model &m, const Row &r, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    Children kids;
    Gate g;
    if (const uint32_t bad = enter(r, ctx, node, tree, kids, g)) return bad;
    yfw_map_request_state *rs = ctx->request_state;
    bool pushed = false;
    if (!expanding(rs)) {
        (void)yfw_map_add_to_node_hierarchy(ctx, node, YFW_MAP_HIER_CONTAINER);
        pushed = true;
        node->schema_kind = YFW_MAP_KIND_CONTAINER;
        node->walk_flags |= YFW_MAP_WF_VISITED;
        if (is_read(ctx)) rs->select_bits &= YFW_MAP_SEL_SIBLING_MASK;
    } else if ((rs->select_bits & YFW_MAP_SEL_CONTENT_ONLY) != 0) {
        kids = Children{};
    }

    // A replaced node: a deletion pass without its children, then a pass with them.
    const bool replaced = node->op == YFW_MAP_OP_REPLACE;
    Detached saved;
    const Children all = kids;
    if (replaced) {
        set_op(node, YFW_MAP_OP_REMOVE);
        rs->edit_pass_flags |= YFW_MAP_PASS_REPLACE_DELETE;
        saved.detach(node);
        kids = Children{};
    }

    uint32_t status = YFW_MAP_OK;
    for (int pass = 0; pass < (replaced ? 2 : 1); ++pass) {
        if (status == YFW_MAP_OK && (r.flags & F_NO_HANDLER) == 0 && r.container_handler != nullptr)
            status = call_container_handler(r, g, node, kids.count, tree);
        if (status == YFW_MAP_OK && !kids.empty()) status = dispatch_container(m, r, ctx, kids, tree);
        if ((rs->select_bits & kSelSelectionContent) == YFW_MAP_SEL_CONTENT) {
            rs->select_bits |= YFW_MAP_SEL_CONTENT_ONLY;
            rs->select_bits &= ~kSelSelectionContent;
        }
        if ((kids.empty() || (rs->select_bits & YFW_MAP_SEL_CONTENT_ONLY) != 0) &&
            (is_read(ctx) || ((r.flags & F_DELETE_EXPANDS) != 0 && yfw_map_is_request_delete(node) != 0)))
            expand_container(m, r, ctx, node, tree);
        if (replaced) {
            set_op(node, YFW_MAP_OP_NONE);
            rs->edit_pass_flags |= YFW_MAP_PASS_SECOND;
            rs->edit_pass_flags &= ~YFW_MAP_PASS_REPLACE_DELETE;
            saved.restore(node);
            kids = all;
        }
    }
    if (replaced) rs->edit_pass_flags &= ~(YFW_MAP_PASS_REPLACE_DELETE | YFW_MAP_PASS_SECOND);
    if (pushed) (void)yfw_map_remove_from_node_hierarchy(ctx, node);
    WALK_TRC(g, r.sites, S_END, "End");
    return status;
}

// ---------------------------------------------------------------- list entries

uint32_t itree_size(yfw_map_ctx *ctx) {
    const uint32_t s = yfw_map_util_itree_stack_size(ctx);
    return (s & YFW_MAP_ITREE_FAIL_MASK) != 0 ? 0 : s;
}

/* Pops what was pushed above size0 (the entries a list handler left). */
void itree_pop_to(yfw_map_ctx *ctx, uint32_t size0) {
    for (uint32_t now = itree_size(ctx); now > size0; --now)
        if (yfw_map_util_itree_stack_pop(ctx) != YFW_MAP_OK) break;
}

/* One list-entry walk: the entry, its children, and the bookkeeping of the call. */
struct ListWalk {
    const Model &m;
    const Row &r;
    yfw_map_ctx *ctx;
    yfw_map_request_state *rs;
    yfw_map_node *entry;
    yfw_map_datatree *tree;
    Children kids;
    Gate g;      // the entry's trace gate
    NsTest own;  // the own-namespace test of its children
    uint32_t status = YFW_MAP_OK;
    bool pushed = false;  // on the node hierarchy

    uint8_t keys_seen = 0;           // the key scan met a key leaf; the dispatch walked one with a value
    uint8_t keys_with_value = 0;     // the key scan met a key leaf with a value
    bool key_without_value = false;  // the key scan met a key leaf without value: no keys-only expansion
    bool other_child = false;        // a non-key child was met: no keys-only expansion; key completion
    bool handler_mode = false;       // the list handler ran with a list walk mode of the walk's own
    bool mode_set = false;           // the walk set the list walk mode for an expansion

    ListWalk(const Model &model, const Row &row, yfw_map_ctx *c, yfw_map_node *e, yfw_map_datatree *t)
        : m(model), r(row), ctx(c), rs(c->request_state), entry(e), tree(t) {}

    bool checked_keys() const { return (r.flags & F_LOOSE_KEYS) == 0; }
    bool deleted() const { return yfw_map_is_request_delete(entry) != 0; }
    void end_mode() {
        if (mode_set) {
            rs->list_walk_mode = YFW_MAP_LIST_WALK_NONE;
            mode_set = false;
        }
    }
};

/*
 * A childless entry: "No keys specified with a list node.", and refused in
 * an edit with mandatory keys, and in every edit of a list that needs its
 * keys to name a native entry (a keyless deletion would delete without key),
 * outside expansion walks.  A read, or a deletion of a list without that
 * need, expands it later.  0, else the status to return ("End" traced).
 */
uint32_t refuse_keyless(ListWalk &w) {
    if (!w.kids.empty() || !w.checked_keys()) return 0;
    WALK_ERR(w.ctx, w.r.sites, S_NO_KEYS, "No keys specified with a list node.");
    const bool refuse =
        op_code(w.ctx) == YFW_MAP_OP_CODE_EDIT_KEYS || ((w.r.flags & F_KEYS_REQUIRED) != 0 && !is_read(w.ctx));
    if (!marking(w.rs) || !refuse) return 0;
    WALK_ERR(w.ctx, w.r.sites, S_NO_KEYS_AGAIN, "No keys specified with a list node.");
    WALK_TRC(w.g, w.r.sites, S_NO_KEYS_END, "End");
    return fail(w.ctx, YFW_MAP_ERR_NO_SUBTREE, w.r.key_tag, subject_of(w.r, w.entry));
}

/*
 * Key scan: every key leaf among the children is counted and marked, its
 * leafref checked in an edit with mandatory keys.  0, else the status of a
 * failed leafref check to return ("End" traced).
 */
uint32_t scan_keys(ListWalk &w) {
    if (w.status != YFW_MAP_OK || w.kids.empty() || !marking(w.rs)) return 0;
    for (yfw_map_node &c : w.kids) {
        if (!tag_is(&c, w.r.key_tag)) {
            w.other_child = true;
            continue;
        }
        w.keys_seen = inc_u8(w.keys_seen);
        if (op_code(w.ctx) == YFW_MAP_OP_CODE_EDIT_KEYS) {
            const uint32_t lr = yfw_map_check_oc_leafref(w.ctx, w.r.list_path, "config", c.tag, w.entry);
            if (lr != YFW_MAP_OK) {
                WALK_ERR(w.ctx, w.r.sites, S_LEAFREF, "leafref value check fail");
                if (w.pushed) (void)yfw_map_remove_from_node_hierarchy(w.ctx, w.entry);
                WALK_TRC(w.g, w.r.sites, S_LEAFREF_END, "End");
                return fail(w.ctx, lr, value_of(&c), c.tag);
            }
        }
        mark_key(&c);
        if (has_value(&c))
            w.keys_with_value = inc_u8(w.keys_with_value);
        else
            w.key_without_value = true;
    }
    return 0;
}

/* Key count test: no key with a value (mandatory keys), or more than one key.  A failure already taken stands. */
void test_key_count(ListWalk &w) {
    if (w.status != YFW_MAP_OK || w.kids.empty() || !marking(w.rs) || !w.checked_keys()) return;
    const bool no_key = w.keys_with_value == 0 && op_code(w.ctx) == YFW_MAP_OP_CODE_EDIT_KEYS;
    if (!no_key && w.keys_with_value <= 1 && w.keys_seen <= 1) return;
    WALK_ERR(w.ctx, w.r.sites, S_LIST_KEY, "List key node error.");
    w.status = fail(w.ctx, YFW_MAP_ERR_LIST_KEY, w.r.key_tag, subject_of(w.r, w.entry));
}

/* The dispatch of one iteration's children: key leaves checked and walked, the others as in a container. */
uint32_t dispatch_list(ListWalk &w, const Children &kids) {
    const Row &r = w.r;
    yfw_map_ctx *ctx = w.ctx;
    for (yfw_map_node &c : kids) {
        if (!has_tag(&c)) {
            WALK_ERR(ctx, r.sites, S_NO_TAG, "Tag name is not available!");
            return fail_at(r, ctx, nullptr, YFW_MAP_ERR_NO_SUBTREE);
        }
        uint32_t st;
        if (tag_is(&c, r.key_tag)) {
            if (w.checked_keys() && op_code(ctx) == YFW_MAP_OP_CODE_EDIT_KEYS && !has_value(&c)) {
                WALK_ERR(ctx, r.sites, S_EMPTY_KEY, "Empty list key specified.");
                return fail(ctx, YFW_MAP_ERR_LIST_KEY, c.tag, r.key_tag);
            }
            if (w.checked_keys() && yfw_map_is_request_delete(&c) != 0) {
                WALK_ERR(ctx, r.sites, S_KEY_DELETE, "The key node should not have delete operation.");
                return fail(ctx, YFW_MAP_ERR_KEY_DELETE, value_of(&c), c.tag);
            }
            st = r.key_row != kNoRow ? walk(w.m, static_cast<uint32_t>(r.key_row), ctx, &c, w.tree) : YFW_MAP_OK;
            if (has_value(&c)) w.keys_seen = 1;
            mark_key(&c);
        } else {
            if ((w.rs->edit_pass_flags & YFW_MAP_PASS_REPLACE_DELETE) != 0) continue;
            st = take(w.m, r, ctx, &c, w.tree, r.key_row, w.own);
            w.other_child = true;
        }
        if (st != YFW_MAP_OK) return st;
    }
    return YFW_MAP_OK;
}

/* The itree entry a list handler pushed, if it did. */
struct Instances {
    uint32_t size0 = 0;  // the stack's size before the handler
    bool called = false;
    bool pushed = false;
    yfw_map_itree_entry top{};
};

/*
 * List handler: called unless a failure is taken, with list walk mode 2 for
 * a deleted entry that names only its keys, or 1 for a deleted childless
 * entry met inside an expansion walk.  It may push one itree entry of
 * instances.
 */
void call_list_handler(ListWalk &w, Instances &in) {
    if (w.status != YFW_MAP_OK) return;
    in.size0 = itree_size(w.ctx);
    in.called = true;
    const bool del = w.deleted();
    yfw_map_request_state *rs = w.rs;
    if (del && !w.other_child && w.keys_seen != 0 && rs->list_walk_mode == YFW_MAP_LIST_WALK_NONE) {
        rs->list_walk_mode = YFW_MAP_LIST_WALK_KEYS_ONLY;
        w.status = w.r.handler != nullptr ? call_handler(w.r, w.g, w.entry, w.tree) : YFW_MAP_OK;
        rs->list_walk_mode = YFW_MAP_LIST_WALK_NONE;
        w.handler_mode = true;
    } else {
        if (del && w.kids.empty() && rs->list_walk_mode == YFW_MAP_LIST_WALK_NONE && expanding(rs)) {
            rs->list_walk_mode = YFW_MAP_LIST_WALK_EXPANSION;
            w.mode_set = true;
            w.handler_mode = true;
        }
        w.status = w.r.handler != nullptr ? call_handler(w.r, w.g, w.entry, w.tree) : YFW_MAP_OK;
    }
    if (itree_size(w.ctx) > in.size0) {
        yfw_map_itree_entry *p = nullptr;
        if (yfw_map_util_itree_stack_peak(w.ctx, &p) == YFW_MAP_OK && p != nullptr) {
            in.top = *p;
            in.pushed = true;
        }
    }
    if (w.status == YFW_MAP_OK) w.ctx->last_list_op = (w.entry->flags & YFW_MAP_NF_OP_SET) != 0 ? w.entry->op : 0;
}

/* Keys-only expansion of one iteration: every mapped node below target is requested or deleted. */
void expand_keys_only(ListWalk &w, yfw_map_node *target, bool deleted) {
    yfw_map_request_state *rs = w.rs;
    {
        ExpandAll all(rs);
        if (w.handler_mode) {
            rs->list_walk_mode = YFW_MAP_LIST_WALK_EXPANSION;
            w.mode_set = true;
        }
        if (deleted) set_op(target, YFW_MAP_OP_REMOVE);
        const Children tc = children_of(target);
        (void)yfw_map_util_itree_stack_push(w.ctx, tc.kids, tc.count, nullptr);
        Detached d;
        d.detach(target);
        expand(w.m, w.r, w.r.expand, w.r.expand_count, w.ctx, target, w.tree, deleted ? Deletion::Yes : Deletion::No);
        d.restore(target);
    }
    w.end_mode();
    (void)yfw_map_util_itree_stack_pop(w.ctx);
}

/* Childless expansion: the key and every mapped node below the entry are requested or deleted. */
void expand_childless(ListWalk &w, bool deleted) {
    yfw_map_request_state *rs = w.rs;
    {
        ExpandAll all(rs);
        if (deleted && rs->list_walk_mode == YFW_MAP_LIST_WALK_NONE) {
            rs->list_walk_mode = YFW_MAP_LIST_WALK_EXPANSION;
            w.mode_set = true;
        }
        expand(w.m, w.r, w.r.childless, w.r.childless_count, w.ctx, w.entry, w.tree,
               deleted ? Deletion::Yes : Deletion::No);
    }
    w.end_mode();
}

/*
 * Instance loop: the instances a successful handler pushed (each a list
 * entry with its keys, handed to the instance callback and walked in its
 * turn), else one iteration over the entry itself; an iteration dispatches
 * the children and makes the expansions that its shape asks for.  A failed
 * iteration ends the loop.
 */
void walk_instances(ListWalk &w, const Instances &in) {
    const bool instances = in.pushed && w.status == YFW_MAP_OK && in.top.count != 0 && in.top.nodes != nullptr;
    const uint32_t n = instances ? in.top.count : 1;
    for (uint32_t i = 0; i < n; ++i) {
        yfw_map_node *inst = nullptr;
        bool inst_pushed = false;
        Children kids = w.kids;
        if (w.status == YFW_MAP_OK && instances) {
            inst = &in.top.nodes[i];
            kids = children_of(inst);
            if (!kids.ok) {
                WALK_ERR(w.ctx, w.r.sites, S_INSTANCE_SUBTREES, "Failed to get subtrees!");
                w.status = fail_at(w.r, w.ctx, nullptr, YFW_MAP_ERR_NO_SUBTREE);
                break;
            }
            if (i > 0) {
                (void)yfw_map_add_to_node_hierarchy(w.ctx, inst, YFW_MAP_HIER_LIST_ENTRY);
                inst_pushed = true;
                w.status = yfw_map_update_current_list_node(w.ctx, w.r.list_path);
            }
            if (in.top.cb != nullptr) {
                if (w.deleted()) set_op(inst, YFW_MAP_OP_REMOVE);
                (void)in.top.cb(w.ctx, inst, w.tree, 0);
            }
        }
        if (w.status == YFW_MAP_OK && !kids.empty()) w.status = dispatch_list(w, kids);

        if (w.status == YFW_MAP_OK && !w.key_without_value && !w.other_child && w.keys_seen != 0) {
            const bool del = w.deleted();
            if (is_read(w.ctx) || del) expand_keys_only(w, inst != nullptr ? inst : w.entry, del);
        }
        if (kids.empty()) {
            const bool del = w.deleted();
            if (is_read(w.ctx) || del) expand_childless(w, del);
        }
        if (inst_pushed) (void)yfw_map_remove_from_node_hierarchy(w.ctx, inst);
        if (w.status != YFW_MAP_OK) break; /* later instances are not walked */
    }
}

/* Key completion of reads: an entry naming children but no key gets its key as a selection child. */
void complete_key(ListWalk &w) {
    if (w.status != YFW_MAP_OK || !is_read(w.ctx) || expanding(w.rs) || w.keys_seen != 0 || !w.other_child) return;
    yfw_map_datatree *out = nullptr;
    w.status = yfw_map_datatree_add_path_flagged(w.ctx, reinterpret_cast<yfw_map_datatree *>(w.entry), w.r.key_tag,
                                                 w.entry->ns, nullptr, nullptr, &out, 0, 0);
    if (w.status == YFW_MAP_OK && out != nullptr) mark_key(reinterpret_cast<yfw_map_node *>(out));
}

uint32_t walk_list(const Model &m, const Row &r, yfw_map_ctx *ctx, yfw_map_node *entry, yfw_map_datatree *tree) {
    ListWalk w(m, r, ctx, entry, tree);
    if (const uint32_t bad = enter(r, ctx, entry, tree, w.kids, w.g)) return bad;
    if (const uint32_t refused = refuse_keyless(w)) return refused;
    if (!expanding(w.rs)) {
        (void)yfw_map_add_to_node_hierarchy(ctx, entry, YFW_MAP_HIER_LIST_ENTRY);
        w.pushed = true;
        entry->schema_kind = YFW_MAP_KIND_LIST_ENTRY;
        entry->walk_flags |= YFW_MAP_WF_VISITED;
        if (is_read(ctx)) w.rs->select_bits &= YFW_MAP_SEL_SIBLING_MASK;
    }
    w.status = yfw_map_update_current_list_node(ctx, r.list_path);
    if (const uint32_t failed = scan_keys(w)) return failed;
    test_key_count(w);

    // A replaced entry: a deletion pass that walks only its keys, then a pass with every child.
    const bool replaced = entry->op == YFW_MAP_OP_REPLACE;
    if (replaced) {
        set_op(entry, YFW_MAP_OP_REMOVE);
        w.rs->edit_pass_flags |= YFW_MAP_PASS_REPLACE_DELETE;
        w.key_without_value = false;
        w.other_child = false;
    }
    for (int pass = 0; pass < (replaced ? 2 : 1); ++pass) {
        Instances in;
        call_list_handler(w, in);
        walk_instances(w, in);
        complete_key(w);
        if (replaced) {
            set_op(entry, YFW_MAP_OP_NONE);
            w.rs->edit_pass_flags &= ~YFW_MAP_PASS_REPLACE_DELETE;
        }
        /* Every itree entry the handler pushed in this pass leaves with it. */
        if (in.called) itree_pop_to(ctx, in.size0);
    }
    if (replaced) w.rs->edit_pass_flags &= ~(YFW_MAP_PASS_REPLACE_DELETE | YFW_MAP_PASS_SECOND);
    w.end_mode();
    if (w.pushed) (void)yfw_map_remove_from_node_hierarchy(ctx, entry);
    WALK_TRC(w.g, r.sites, S_END, "End");
    return w.status;
}

// ---------------------------------------------------------------- augments

/* Augment walk: the one augmenting node is dispatched by its own tag; a childless one is expanded. */
uint32_t walk_augment(const Model &m, const Row &r, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    Children kids;
    Gate g;
    if (const uint32_t bad = enter_augment(r, ctx, node, tree, kids, g)) return bad;
    const int32_t k = first_tagged(m, r, node);
    const int32_t hit = k != kNoChild ? static_cast<int32_t>(r.children[k]) : kNoRow;
    uint32_t status;
    if (hit != kNoRow) {
        status = walk(m, static_cast<uint32_t>(hit), ctx, node, tree);
    } else if (own_namespace(m, node)) {
        const uint32_t refused = refuse(r, ctx, node, S_UNSUPPORTED);
        WALK_TRC(g, r.sites, S_UNSUPPORTED_END, "End");
        return refused;
    } else {
        status = r.hook != nullptr ? r.hook(ctx, node, tree) : YFW_MAP_OK;
    }
    if (status == YFW_MAP_OK && kids.empty()) {
        const bool read = is_read(ctx);
        if (read || yfw_map_is_request_delete(node) != 0)
            expand(m, r, r.expand, r.expand_count, ctx, node, tree, read ? Deletion::Ask : Deletion::Yes);
    }
    WALK_TRC(g, r.sites, S_END, "End");
    return status;
}

}  // namespace

const Engine kEditEngine = {walk_container, walk_list, wrap_leaf, walk_augment};

}  // namespace ocif::walk

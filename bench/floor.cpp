// The fair floor of a walk (floor.h).
#include "floor.h"

#include <cstring>

#include "ocifmgr/yfw_platform.h"
#include "util/node.h"
#include "util/request.h"
#include "walk/core.h"

namespace ocifbench {

using ocif::walk::Body;
using ocif::walk::Model;
using ocif::walk::Row;
using ocif::walk::Step;

namespace {

// The kinds that end a descent: node() and expand() read or emit such a row at once and never look
// at its children.
bool leafy(const Row &r) {
    return r.kind == ocif::walk::K_LEAF || r.kind == ocif::walk::K_KEY || r.kind == ocif::walk::K_LEAF_LIST;
}

// A leaf maps when its handler is hand-written, or a generated body that adds or calls something.
bool mapped(const Row &r) {
    if (r.handler == nullptr) return false;
    const Body *b = r.handler_body;
    // A body describes the handler only when its fn is that same function; otherwise the handler
    // counts as hand-written, and so as mapped.
    if (b == nullptr || b->fn != r.handler) return true;
    switch (b->form) {
    case ocif::walk::FORM_QUIET:
    case ocif::walk::FORM_CHECKED:
    case ocif::walk::FORM_UNMAPPED:
    case ocif::walk::FORM_AUGMENT_HOOK:
    case ocif::walk::FORM_WHEN: return false;
    // One non-zero add_count is enough, and its size does not matter: a body with three adds still
    // costs the floor one call in out().
    default: return b->add_count != 0;
    }
}

// The rows that no row names as its child: the tops of a model.
std::vector<const Row *> tops_of(const Model &m) {
    // Indexed by row number, as the entries of children are. With row 0 naming rows 1 and 2, and
    // row 3 named by none, the tops are rows 0 and 3.
    std::vector<bool> child(m.row_count, false);
    for (uint32_t i = 0; i < m.row_count; ++i)
        for (uint32_t k = 0; k < m.rows[i].child_count; ++k) child[m.rows[i].children[k]] = true;
    std::vector<const Row *> tops;
    for (uint32_t i = 0; i < m.row_count; ++i)
        if (!child[i]) tops.push_back(&m.rows[i]);
    return tops;
}

// The one output call of a mapped leaf.
size_t out(const Model &m, const Row &r, yfw_map_ctx *ctx, yfw_map_datatree *tree, const char *value) {
    (void)yfw_map_datatree_add_path_flagged(ctx, tree, r.tag, m.ns, value, nullptr, nullptr, 0, 0);
    return 1;
}

// An entry naming nothing but its key (the edit engine's keys-only entry).
bool only_key(const Row &r, const yfw_map_node *n) {
    // Stays false for an entry without children, so an empty entry is not taken for a keys-only
    // one; node() tests for that case first.
    bool any = false;
    for (const yfw_map_node &c : ocif::util::children_of(n)) {
        if (r.key_tag == nullptr || !ocif::util::tag_is(&c, r.key_tag)) return false;
        any = true;
    }
    return any;
}

}  // namespace

const std::vector<const Model *> &all_models() {
    namespace m = ocif::walk::models;
    // Built on the first call and kept until the program ends. A model left out of this list gets
    // no entry in roots_, and walk() returns 0 for it.
    static const std::vector<const Model *> models = {
        &m::openconfig_if_aggregate_edit,       &m::openconfig_interfaces_edit,
        &m::openconfig_lacp_edit,               &m::zarvo_kel_qv_bundlemgr_cfg_read,
        &m::zarvo_kel_qv_bundlemgr_oper_read,   &m::zarvo_kel_qv_drivers_media_eth_cfg_read,
        &m::zarvo_kel_qv_ifmgr_cfg_oclacp_read, &m::zarvo_kel_qv_ifmgr_cfg_read,
        &m::zarvo_kel_qv_infra_statsd_oper_read, &m::zarvo_kel_qv_pfi_im_cmd_oper_read,
    };
    return models;
}

Floor::Floor() {
    for (const Model *m : all_models()) {
        for (const Row *t : tops_of(*m)) roots_.push_back(Entry{m, t});
        // other() passes the namespace to strcmp, so a model without one stays out of tops_; its
        // rows are still reachable through roots_.
        if (m->ns == nullptr) continue;
        for (const Row *t : tops_of(*m)) {
            if (t->kind != ocif::walk::K_AUGMENT) {
                tops_.push_back(Entry{m, t});
                continue;
            }
            // An augment walker is handed the augmenting node itself: its children are what it takes.
            for (uint32_t k = 0; k < t->child_count; ++k) tops_.push_back(Entry{m, &m->rows[t->children[k]]});
        }
    }
}

// Finds the row of another model that takes this child; the first match in the order of
// all_models() wins. The child must have a tag, which children() checks before it calls.
const Floor::Entry *Floor::other(const yfw_map_node *child) const {
    if (child->ns == nullptr) return nullptr;
    for (const Entry &e : tops_)
        if (strcmp(e.model->ns, child->ns) == 0 && strcmp(e.row->tag, child->tag) == 0) return &e;
    return nullptr;
}

// Models are matched by address, so m must be the very object that all_models() lists, not a copy.
// The get flag comes from the session and the edit flag from the model, so a get may also run over
// an edit model.
size_t Floor::walk(const Model &m, yfw_map_ctx *ctx, yfw_map_node *top, yfw_map_datatree *tree) const {
    if (top == nullptr || !ocif::util::has_tag(top)) return 0;
    const bool get = ocif::util::is_get(ctx);
    for (const Entry &e : roots_)
        if (e.model == &m && strcmp(e.row->tag, top->tag) == 0)
            return node(m, *e.row, ctx, top, tree, get, m.direction == ocif::walk::DIR_EDIT);
    return 0;
}

size_t Floor::node(const Model &m, const Row &r, yfw_map_ctx *ctx, yfw_map_node *n, yfw_map_datatree *tree,
                   bool get, bool edit) const {
    if (leafy(r)) return mapped(r) ? out(m, r, ctx, tree, ocif::util::value_of(n)) : 0;
    // The search skips call rows, since a top call row with this tag would otherwise resolve to
    // itself and recurse without end.
    if (r.kind == ocif::walk::K_CALL) {
        // A child handed to a function of its own: the top row of the model bearing its tag walks it.
        for (const Entry &e : roots_)
            if (e.model == &m && e.row->kind != ocif::walk::K_CALL && strcmp(e.row->tag, r.tag) == 0)
                return node(m, *e.row, ctx, n, tree, get, edit);
        return 0;
    }
    const ocif::util::Children kids = ocif::util::children_of(n);
    // The order of the tests decides which list is used: an empty list entry takes childless, a
    // keys-only entry has its key walked and then takes expand, and any other empty node takes
    // expand alone.
    if (edit) {
        if (r.kind == ocif::walk::K_LIST && kids.empty())
            return expand(m, r.childless, r.childless_count, ctx, tree, get, 0);
        if (r.kind == ocif::walk::K_LIST && only_key(r, n))
            return children(m, r, ctx, n, tree, get, edit) + expand(m, r.expand, r.expand_count, ctx, tree, get, 0);
        if (kids.empty()) return expand(m, r.expand, r.expand_count, ctx, tree, get, 0);
    }
    return children(m, r, ctx, n, tree, get, edit);
}

size_t Floor::children(const Model &m, const Row &r, yfw_map_ctx *ctx, yfw_map_node *n, yfw_map_datatree *tree,
                       bool get, bool edit) const {
    size_t calls = 0;
    for (yfw_map_node &c : ocif::util::children_of(n)) {
        if (!ocif::util::has_tag(&c)) continue;
        // The result is a position in r.children, not a row number, hence the second lookup
        // through m.rows below. A negative result means that this row has no such child.
        const int32_t k = ocif::walk::first_tagged(m, r, &c);
        if (k < 0) {
            // The walk goes on with the other model's rows but keeps the edit flag of the model it
            // started from.
            if (const Entry *e = other(&c)) calls += node(*e->model, *e->row, ctx, &c, tree, get, edit);
            continue;
        }
        const Row &row = m.rows[r.children[k]];
        if ((row.flags & ocif::walk::F_STATE) != 0 && !get) continue;
        calls += node(m, row, ctx, &c, tree, get, edit);
    }
    return calls;
}

size_t Floor::expand(const Model &m, const Step *steps, uint32_t count, yfw_map_ctx *ctx, yfw_map_datatree *tree,
                     bool get, unsigned depth) const {
    size_t calls = 0;
    // Bounds the recursion should the steps lead back to a row already being expanded: depths 0 to
    // 32 run, and anything deeper adds no calls.
    if (depth > 32) return 0;
    for (uint32_t k = 0; k < count; ++k) {
        const Step &s = steps[k];
        if ((s.flags & ocif::walk::SF_GET_ONLY) != 0 && !get) continue;
        const Row &r = m.rows[s.row];
        if (leafy(r)) {
            // No node stands behind an expanded leaf, so the call carries a null value.
            if (mapped(r)) calls += out(m, r, ctx, tree, nullptr);
        } else if (r.kind == ocif::walk::K_LIST) {
            // A list met inside an expansion has no entry to walk, so it is treated like the empty
            // entry in node().
            calls += expand(m, r.childless, r.childless_count, ctx, tree, get, depth + 1);
        } else {
            calls += expand(m, r.expand, r.expand_count, ctx, tree, get, depth + 1);
        }
    }
    return calls;
}

}  // namespace ocifbench

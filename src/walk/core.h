/*
 * What the two walk engines share: the trace macros of a row's or body's
 * message sites, the entry step of a walker, the own-namespace test, and the
 * engines' walks of one row.  The node accessors and request tests they use
 * are those of every handler (util/node.h, util/request.h).  Internal to
 * src/walk/.
 */
#ifndef OCIFMGR_WALK_CORE_H
#define OCIFMGR_WALK_CORE_H

#include <stdint.h>
#include <string.h>

#include "frame/msg.h"
#include "ocifmgr/yfw_platform.h"
#include "ocifmgr/yfw_types.h"
#include "util/node.h"
#include "util/request.h"
#include "walk/tables.h"
#include "walk/tag_key.h"
#include "walk/walk.h"

namespace ocif::walk {

/* The node accessors and request tests of every handler (util/node.h, util/request.h). */
using namespace ocif::util;

/* The line a site of a row or body stands at. */
inline int site_line(const Sites &s, uint8_t site) {
    return static_cast<int>(s.line + (s.below != nullptr ? s.below[site] : 0u));
}

/*
 * The trace gate of one entry of a row or body: the logger's answer for the
 * trace level, asked once when the entry starts (at its first site, whose
 * line the context assertion reports) and taken by every trace site of that
 * entry.  Error sites ask the gate themselves.
 */
struct Gate {
    yfw_map_ctx *ctx = nullptr;
    int trace = 0;
};

#define WALK_GATE(ctx, sites, site)                                                                                    \
    ocif::walk::Gate { (ctx), yfw_gate_at((ctx), YFW_LVL_TRC, __FILE__, ocif::walk::site_line(sites, site)) }

/* A trace record of site `site` of sites (a Row's or Body's) under gate g; an error record under its own gate. */
#define WALK_TRC(g, sites, site, fmt, ...)                                                                             \
    YFW_TRC_GATED((g).ctx, (g).trace, &(sites).slots[site], (sites).name, ocif::walk::site_line(sites, site), fmt,     \
                  ##__VA_ARGS__)
#define WALK_ERR(ctx, sites, site, fmt, ...)                                                                           \
    YFW_ERR_AT(ctx, &(sites).slots[site], (sites).name, ocif::walk::site_line(sites, site), fmt, ##__VA_ARGS__)

/* A child of the walked module: its namespace is the model's own (an absent namespace is another module's). */
inline bool own_namespace(const Model &m, const yfw_map_node *child) {
    return child->ns != nullptr && m.ns != nullptr && yfw_map_do_these_match(m.ns, child->ns) != 0;
}

/*
 * What a failure of row r's walk concerns (util/request.h, set_subject): the
 * node's tag, else the row's schema tag, else the walker's name.
 */
inline const char *subject_of(const Row &r, const yfw_map_node *node) {
    const char *tag = node != nullptr ? tag_of(node) : nullptr;
    if (tag != nullptr && tag[0] != '\0') return tag;
    return r.tag != nullptr && r.tag[0] != '\0' ? r.tag : r.sites.name;
}

/* A failure of row r's walk of node: its subject named, then its status. */
inline uint32_t fail_at(const Row &r, yfw_map_ctx *ctx, const yfw_map_node *node, uint32_t status) {
    return fail(ctx, status, subject_of(r, node));
}

/*
 * The own-namespace test of the children of one node: a child whose
 * namespace is the same text as the one tested last (the same pointer, as
 * a decoder hands the namespace of a parent down to its children) takes the
 * answer given for it; any other is compared.
 */
struct NsTest {
    const char *ns = nullptr;
    bool known = false;
    bool own = false;

    bool operator()(const Model &m, const yfw_map_node *child) {
        if (!known || child->ns != ns) {
            ns = child->ns;
            own = own_namespace(m, child);
            known = true;
        }
        return own;
    }
};

/*
 * Whether a child of row r bears a tag, by the presence rule of r's walk:
 * the tag-present flag with the text, or (F_TAG_TEXT) the text alone.  A
 * child that bears none ends the walk ("Tag name is not available!").
 */
inline bool tag_present(const Row &r, const yfw_map_node *child) {
    return (r.flags & F_TAG_TEXT) != 0 ? has_tag_text(child) : has_tag(child);
}

/* The child's tag text is `tag` as the framework compares them; the child bears a tag (tag_present). */
inline bool tag_text_is(const yfw_map_node *child, const char *tag) {
    return tag != nullptr && yfw_map_do_these_match(child->tag, tag) != 0;
}

/*
 * Child dispatch by tag, for a child that bears a tag by its parent's rule
 * (tag_present; the callers test it first).  first_tagged gives the position
 * among r's schema children of the first one, in schema order, whose tag the
 * child bears, next_tagged the next one after position k (rows with one tag
 * twice, told apart by the state gate); kNoChild when there is none.  The row's
 * lookup (tables.h TagLookup) names the one candidate, which the framework's
 * comparison confirms; a tag the lookup places nowhere is compared with the
 * first child, so that every child meets the comparison once.  A row
 * without lookup compares its children in order.
 */
inline constexpr int32_t kNoChild = -1;

inline int32_t lookup_candidate(const TagLookup &l, const char *tag) {
    const size_t len = strlen(tag);
    if (len == 0) return kNoChild;
    const uint64_t key = tag_key(tag, len, l.p, l.q);
    const TagSlot &s = l.slots[tag_slot(key, l.seed, l.bits)];
    return s.pos != 0 && s.key == key ? static_cast<int32_t>(s.pos - 1) : kNoChild;
}

inline int32_t scan_tagged(const Model &m, const Row &r, const yfw_map_node *child, uint32_t from) {
    for (uint32_t k = from; k < r.child_count; ++k)
        if (tag_text_is(child, m.rows[r.children[k]].tag)) return static_cast<int32_t>(k);
    return kNoChild;
}

inline int32_t first_tagged(const Model &m, const Row &r, const yfw_map_node *child) {
    if (r.child_count == 0 || child->tag == nullptr) return kNoChild;
    if (r.lookup.slots == nullptr) return scan_tagged(m, r, child, 0);
    const int32_t hit = lookup_candidate(r.lookup, child->tag);
    const int32_t asked = hit != kNoChild ? hit : 0;
    return tag_text_is(child, m.rows[r.children[asked]].tag) ? asked : kNoChild;
}

inline int32_t next_tagged(const Model &m, const Row &r, const yfw_map_node *child, int32_t k) {
    if (r.lookup.slots == nullptr) return scan_tagged(m, r, child, static_cast<uint32_t>(k) + 1);
    if (r.lookup.twins == nullptr) return kNoChild;
    for (uint32_t t = r.lookup.twins[k]; t != 0; t = r.lookup.twins[t - 1])
        if (tag_text_is(child, m.rows[r.children[t - 1]].tag)) return static_cast<int32_t>(t - 1);
    return kNoChild;
}

/*
 * The entry step of a walker: the entry's trace gate into g, "Start" and the
 * argument check ("Invalid arguments passed!" without "End", the walker's
 * name the subject).  0, else the status to return.
 */
inline uint32_t begin(const Row &r, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree, Gate &g) {
    g = WALK_GATE(ctx, r.sites, S_START);
    WALK_TRC(g, r.sites, S_START, "Start");
    if (node == nullptr || tree == nullptr) {
        WALK_ERR(ctx, r.sites, S_INVALID, "Invalid arguments passed!");
        return fail(ctx, YFW_MAP_ERR_INVALID_ARGS, r.sites.name, r.tag);
    }
    return 0;
}

/*
 * The entry step of a container, list-entry or augment walker: begin(), then
 * the node's children as the walk sees them in kids; a child count without
 * children is "Failed to get subtrees!" and "End".  0, else the status to
 * return.
 */
inline uint32_t enter(const Row &r, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree, Children &kids,
                      Gate &g) {
    if (const uint32_t bad = begin(r, ctx, node, tree, g)) return bad;
    kids = children_of(node);
    if (!kids.ok) {
        WALK_ERR(ctx, r.sites, S_NO_SUBTREE, "Failed to get subtrees!");
        WALK_TRC(g, r.sites, S_NO_SUBTREE_END, "End");
        return fail_at(r, ctx, node, YFW_MAP_ERR_NO_SUBTREE);
    }
    return 0;
}

/*
 * The entry step of an augment walker: enter(), then the augmenting node's
 * own tag, by the row's presence rule ("Tag name is not available!" and
 * "End" without one), traced "Processing tag '%s'".  0, else the status to
 * return.
 */
inline uint32_t enter_augment(const Row &r, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree,
                              Children &kids, Gate &g) {
    if (const uint32_t bad = enter(r, ctx, node, tree, kids, g)) return bad;
    if (!tag_present(r, node)) {
        WALK_ERR(ctx, r.sites, S_NO_TAG, "Tag name is not available!");
        WALK_TRC(g, r.sites, S_NO_TAG_END, "End");
        return fail_at(r, ctx, node, YFW_MAP_ERR_NO_SUBTREE);
    }
    WALK_TRC(g, r.sites, S_PROCESSING, "Processing tag '%s'", node->tag);
    return 0;
}

/* A generated body (walk.h body()) under the trace gate g of the entry that runs it. */
uint32_t run_body(const Body &b, const Gate &g, yfw_map_node *node, yfw_map_datatree *tree);

/*
 * A row's handler or container handler (not none), called through its plain
 * name; while the name stands for the generated body the generator put
 * behind it (no hand-written function took its place), that body runs
 * directly, under the row entry's trace gate.
 */
inline uint32_t call_handler(const Row &r, const Gate &g, yfw_map_node *node, yfw_map_datatree *tree) {
    const Body *b = r.handler_body;
    if (b == nullptr || b->fn != r.handler) return r.handler(g.ctx, node, tree);
    // A default that maps nothing has its "End" alone.
    if (b->form == FORM_QUIET) {
        WALK_TRC(g, b->sites, S_END, "End");
        return 0;
    }
    return run_body(*b, g, node, tree);
}

inline uint32_t call_container_handler(const Row &r, const Gate &g, yfw_map_node *node, uint32_t child_count,
                                       yfw_map_datatree *tree) {
    const Body *b = r.handler_body;
    if (b != nullptr && b->container_fn == r.container_handler) return run_body(*b, g, node, tree);
    return r.container_handler(g.ctx, node, child_count, tree);
}

/*
 * What an engine walks of its own, one function per kind of row: walk()
 * (walk.h) picks the engine of the model's direction and the function of the
 * row's kind; a call row's function is called the same in both.  The engines
 * walk a child row through walk() in turn.
 */
using RowWalk = uint32_t (*)(const Model &m, const Row &r, yfw_map_ctx *ctx, yfw_map_node *node,
                             yfw_map_datatree *tree);

struct Engine {
    RowWalk container;
    RowWalk list;
    RowWalk leaf; /* leaf, list key and leaf-list entry wrappers */
    RowWalk augment;
};

extern const Engine kReadEngine;
extern const Engine kEditEngine;

/* The walk of row r by engine e: the function of the row's kind; a call row's function is called alike. */
inline uint32_t walk_kind(const Engine &e, const Model &m, const Row &r, yfw_map_ctx *ctx, yfw_map_node *node,
                          yfw_map_datatree *tree) {
    switch (r.kind) {
    case K_CONTAINER: return e.container(m, r, ctx, node, tree);
    case K_LIST: return e.list(m, r, ctx, node, tree);
    case K_LEAF:
    case K_KEY:
    case K_LEAF_LIST: return e.leaf(m, r, ctx, node, tree);
    case K_AUGMENT: return e.augment(m, r, ctx, node, tree);
    case K_CALL: return r.handler != nullptr ? r.handler(ctx, node, tree) : YFW_MAP_OK;
    default: return fail_at(r, ctx, node, YFW_MAP_ERR_UNSUPPORTED);
    }
}

}  // namespace ocif::walk

#endif /* OCIFMGR_WALK_CORE_H */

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

#include "frame/msg.h"
#include "ocifmgr/yfw_platform.h"
#include "ocifmgr/yfw_types.h"
#include "util/node.h"
#include "util/request.h"
#include "walk/tables.h"
#include "walk/walk.h"

namespace ocif::walk {

/* The line a site of a row or body stands at. */
inline int site_line(const Sites &s, uint8_t site) {
    return static_cast<int>(s.line + (s.below != nullptr ? s.below[site] : 0u));
}

/* A trace or error record of site `site` of sites (a Row's or Body's). */
#define WALK_TRC(ctx, sites, site, fmt, ...)                                                                           \
    YFW_TRC_AT(ctx, &(sites).slots[site], (sites).name, ocif::walk::site_line(sites, site), fmt, ##__VA_ARGS__)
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
 * The entry step of a walker: "Start" and the argument check ("Invalid
 * arguments passed!" without "End", the walker's name the subject).  0,
 * else the status to return.
 */
uint32_t begin(const Row &r, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);

/*
 * The entry step of a container, list-entry or augment walker: begin(), then
 * the node's children as the walk sees them in kids; a child count without
 * children is "Failed to get subtrees!" and "End".  0, else the status to
 * return.
 */
uint32_t enter(const Row &r, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree, Children &kids);

/*
 * The entry step of an augment walker: enter(), then the augmenting node's
 * own tag ("Tag name is not available!" and "End" without one), traced
 * "Processing tag '%s'".  0, else the status to return.
 */
uint32_t enter_augment(const Row &r, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree, Children &kids);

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

}  // namespace ocif::walk

#endif /* OCIFMGR_WALK_CORE_H */

/*
 * The edit-direction walk engine.
 *
 * A published request tree (an edit, or the subtree filter of a read) is
 * walked from one row of a model's table: containers with their replace
 * passes and expansion walks, list entries with their key scan, key checks,
 * list handler, itree instances, keys-only and childless expansions and key
 * completion, and leaf wrappers with their marks.  Handlers and hooks are
 * called through the addresses in the rows (their plain, weak names), so a
 * hand-written function of the same name takes their place.
 *
 * The generated files call the entry points below from thin functions: a
 * walker enters walk() at its row; default handlers, default augments hooks
 * and generated handler bodies call the matching function with their own
 * name and message sites.
 */
#ifndef OCIFMGR_WALK_EDIT_ENGINE_H
#define OCIFMGR_WALK_EDIT_ENGINE_H

#include <stdint.h>

#include "ocifmgr/yfw_types.h"
#include "walk/edit_tables.h"

namespace ocif::edit {

/* Walks node from row `row` of model m (container, list entry, wrapper or call-out). */
uint32_t walk(const Model &m, uint32_t row, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);

/* The three default handlers of a model. */
uint32_t default_leaf(const FnSites &fn, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);
uint32_t default_list(const FnSites &fn, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);
uint32_t default_container(const FnSites &fn, yfw_map_ctx *ctx, yfw_map_node *node, uint32_t child_count,
                           yfw_map_datatree *tree);

/* The generated default body of an augments hook. */
uint32_t default_hook(const FnSites &fn, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);

/* A generated handler body (config, state, key, list or call form). */
uint32_t gen_handler(const GenHandler &h, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);

/* A generated container handler body: checks its arguments, maps nothing. */
uint32_t gen_container(const FnSites &fn, yfw_map_ctx *ctx, yfw_map_node *node, uint32_t child_count,
                       yfw_map_datatree *tree);

}  // namespace ocif::edit

#endif /* OCIFMGR_WALK_EDIT_ENGINE_H */

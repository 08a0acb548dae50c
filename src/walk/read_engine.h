/*
 * The read-direction walk engine.
 *
 * Every read-direction walker of the library (root, container, list entry,
 * leaf wrapper, augment walker) is a row of a generated table; the generated
 * walker functions enter here at their row.  The engine keeps no state and
 * allocates nothing: it recurses once per schema level, so its depth is
 * bounded by the schema.
 */
#ifndef OCIFMGR_WALK_READ_ENGINE_H
#define OCIFMGR_WALK_READ_ENGINE_H

#include <stdint.h>

#include "ocifmgr/yfw_types.h"
#include "walk/read_tables.h"

namespace ocif::rd {

/* Walks node as row `row` of model m (the walker, wrapper or augment walker that row stands for). */
uint32_t walk(const Model &m, uint32_t row, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);

/* Body of a generated read-direction handler: its adds in order, the first failure among them. */
uint32_t gen_handler(const Handler &h, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);

/* Body of a generated augments hook: node and tree given, 0. */
uint32_t gen_hook(const Handler &h, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);

/* Body of a generated when hook: 1 for a missing node, else 0. */
uint32_t gen_when(const Handler &h, yfw_map_ctx *ctx, yfw_map_node *node);

} /* namespace ocif::rd */

#endif /* OCIFMGR_WALK_READ_ENGINE_H */

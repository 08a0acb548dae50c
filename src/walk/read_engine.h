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

/*
 * The configuration-leaf test: non-zero when configuration leaves are
 * withheld for the request (data_type 2 and a selection flag set: bits
 * 0x01/0x02 of the first and second selection byte, 0x10 of the third, or
 * a one-bit flag of the selection node).
 */
int config_leaves_withheld(const yfw_map_ctx *ctx);

/* The request's op_code, 0 when the context carries no request. */
uint32_t request_op_code(const yfw_map_ctx *ctx);

} /* namespace ocif::rd */

#endif /* OCIFMGR_WALK_READ_ENGINE_H */

/*
 * The entry points of the generated sources into the walk.
 *
 * Every walker of the library (root, container, list entry, leaf wrapper,
 * augment walker) is a row of a generated model; its thin generated
 * function enters walk() at its row, and the model's direction decides
 * which engine walks it: the read engine (read_engine.cpp) native data, the
 * edit engine (edit_engine.cpp) a published request.  Every other generated
 * function (handler bodies, augments hooks, the defaults, when functions) is
 * a body record handed to body() or when_body().  Nothing here keeps state
 * or allocates; a walk recurses once per schema level, so its depth is
 * bounded by the schema.
 */
#ifndef OCIFMGR_WALK_WALK_H
#define OCIFMGR_WALK_WALK_H

#include <stdint.h>

#include "ocifmgr/yfw_types.h"
#include "walk/tables.h"

namespace ocif::walk {

/* Walks node as row `row` of model m. */
uint32_t walk(const Model &m, uint32_t row, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);

/* A generated handler, augments hook or default: what its form says (tables.h). */
uint32_t body(const Body &b, yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);

/* A generated when function: 1 for a missing node, else 0. */
uint32_t when_body(const Body &b, yfw_map_ctx *ctx, yfw_map_node *node);

}  // namespace ocif::walk

#endif /* OCIFMGR_WALK_WALK_H */

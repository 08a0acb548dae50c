/*
 * The decoder's schema over the published models: each member's schema
 * node in its own module, the JSON types and the values its leaf takes as
 * libyang parses them (range, length, pattern, enumeration, identities),
 * list keys, and the modules of the context (json_decode.h, Schema).
 */
#ifndef OCIFMAP_DECODER_SCHEMA_H
#define OCIFMAP_DECODER_SCHEMA_H

#include <memory>

#include "json_decode.h"
#include "modules.h"

struct ly_ctx;

namespace ocifmap {

/* The schema of the context ctx, its modules those of the table (both outlive it). */
std::unique_ptr<Schema> make_decoder_schema(ly_ctx *ctx, const ModuleTable &modules);

}  // namespace ocifmap

#endif /* OCIFMAP_DECODER_SCHEMA_H */

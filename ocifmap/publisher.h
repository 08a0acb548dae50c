/*
 * Publishing: a published document made from the text values of a node
 * tree as libyang builds its data tree and prints it, without building it
 * (yang_check.h describes the result).
 */
#ifndef OCIFMAP_PUBLISHER_H
#define OCIFMAP_PUBLISHER_H

#include <string>
#include <vector>

#include "json_print.h"
#include "ocifmgr/yfw_types.h"
#include "out_stream.h"
#include "yfwhost/host.h"

struct ly_ctx;

namespace ocifmap {

/*
 * Prints the published tree below root (a record with tag "" or the
 * output tree's root is a tree root, any other node the one top node) as
 * RFC 7951 JSON to out; the refused nodes are left out and appended to
 * refused, one "refused: <path> = <value>: <reason>" line each (for a tree
 * of records with opts.place of the node before the reason).
 */
void publish(ly_ctx *ctx, const yfw_map_node *root, OutStream &out, std::vector<std::string> &refused,
             const PrintOptions &opts);
void publish(ly_ctx *ctx, const yfwhost::OutNode *root, OutStream &out, std::vector<std::string> &refused,
             const PrintOptions &opts);

}  // namespace ocifmap

#endif /* OCIFMAP_PUBLISHER_H */

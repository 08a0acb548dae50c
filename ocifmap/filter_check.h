/*
 * The check of a decoded read filter against the published models (see
 * YangModels::validate_filter).
 */
#ifndef OCIFMAP_FILTER_CHECK_H
#define OCIFMAP_FILTER_CHECK_H

#include <string>
#include <vector>

#include "json_print.h"
#include "ocifmgr/yfw_types.h"

struct ly_ctx;

namespace ocifmap {

/* Appends the refusals of the filter below root ("refused: ..." lines, each with opts.place of its node). */
void check_filter(ly_ctx *ctx, const yfw_map_node *root, std::vector<std::string> &problems, const PrintOptions &opts);

}  // namespace ocifmap

#endif /* OCIFMAP_FILTER_CHECK_H */

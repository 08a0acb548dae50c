// The hand-written functions of the man-check models (mancheck.*.schema):
// some bound names are written, one under a misspelt name, others not at all.
#include <stdint.h>

#include "ocifgen_mancheck/mancheck_edit.h"
#include "ocifgen_mancheck/mancheck_read.h"

extern "C" {

uint32_t ymap_qo_tst_mancheck_cont_lvla_top(yfw_map_ctx *, yfw_map_node *, uint32_t, yfw_map_datatree *) { return 0; }
uint32_t ymap_qo_tst_mancheck_lvla_top_parse_augments(yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *) { return 0; }
uint32_t ymap_qo_tst_mancheck_leaf_lvla_top_written(yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *) { return 0; }
// The list handler's name misspelt: the bound name keeps its generated body, only weak.
__attribute__((visibility("default"))) uint32_t ymap_qo_tst_mancheck_list_lvla_top_enrty(yfw_map_ctx *, yfw_map_node *,
                                                                                       yfw_map_datatree *) {
    return 0;
}

uint32_t ymap_oq_tst_mancheck_leaf_lvla_top_written(yfw_map_ctx *, yfw_map_node *, yfw_map_datatree *) { return 0; }

}  // extern "C"

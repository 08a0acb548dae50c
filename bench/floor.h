// The fair floor of a walk: what any table-driven mapping of the same tree
// has to do, and nothing more.  It walks the tree against the generated
// models' rows, dispatches each child's tag through its row's own child
// table (the rows' lookup and the framework's comparison, as the engines
// do), passes the state gate, reads the value of each mapped leaf and makes
// one output call per mapped leaf into the stand-in's null sink (its output
// add in null mode).  A child of another module is taken by the model whose
// top row (or augment walker's child) bears its namespace and tag, a child
// handed to a function of its own (a call row) by its model's top row of
// the same tag.  In the
// edit direction a childless container or list entry, or an entry naming
// only its key, expands into one output call per mapped leaf of its
// expansion's call list, as the edit engine expands it.
//
// No handler, hook, hierarchy, list bookkeeping or message site runs; the
// floor allocates nothing.
#ifndef OCIFMGR_BENCH_FLOOR_H
#define OCIFMGR_BENCH_FLOOR_H

#include <cstddef>
#include <vector>

#include "ocifmgr/yfw_types.h"
#include "walk/tables.h"

// The generated models (one per schema file), by the names the generator gives them.
namespace ocif::walk::models {
extern const Model openconfig_if_aggregate_edit;
extern const Model openconfig_interfaces_edit;
extern const Model openconfig_lacp_edit;
extern const Model zarvo_kel_qv_bundlemgr_cfg_read;
extern const Model zarvo_kel_qv_bundlemgr_oper_read;
extern const Model zarvo_kel_qv_drivers_media_eth_cfg_read;
extern const Model zarvo_kel_qv_ifmgr_cfg_oclacp_read;
extern const Model zarvo_kel_qv_ifmgr_cfg_read;
extern const Model zarvo_kel_qv_infra_statsd_oper_read;
extern const Model zarvo_kel_qv_pfi_im_cmd_oper_read;
}  // namespace ocif::walk::models

namespace ocifbench {

// Every generated model of the library.
const std::vector<const ocif::walk::Model *> &all_models();

class Floor {
public:
    Floor();

    // Walks top, a node of model m's top row of the same tag, with the context of a null-mode session;
    // returns the output calls made (0 for a top no top row of m bears).
    size_t walk(const ocif::walk::Model &m, yfw_map_ctx *ctx, yfw_map_node *top, yfw_map_datatree *tree) const;

private:
    // A row that takes a child of another module: its model and namespace, and the tag it bears.
    struct Entry {
        const ocif::walk::Model *model;
        const ocif::walk::Row *row;
    };
    std::vector<Entry> roots_;  // every model's top rows
    std::vector<Entry> tops_;   // the rows that take another module's children

    const Entry *other(const yfw_map_node *child) const;
    size_t node(const ocif::walk::Model &m, const ocif::walk::Row &r, yfw_map_ctx *ctx, yfw_map_node *n,
                yfw_map_datatree *tree, bool get, bool edit) const;
    size_t children(const ocif::walk::Model &m, const ocif::walk::Row &r, yfw_map_ctx *ctx, yfw_map_node *n,
                    yfw_map_datatree *tree, bool get, bool edit) const;
    size_t expand(const ocif::walk::Model &m, const ocif::walk::Step *steps, uint32_t count, yfw_map_ctx *ctx,
                  yfw_map_datatree *tree, bool get, unsigned depth) const;
};

}  // namespace ocifbench

#endif  // OCIFMGR_BENCH_FLOOR_H

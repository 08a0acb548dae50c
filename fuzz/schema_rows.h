/*
 * The generator's rows (rows.txt, which ocifgen writes beside the generated
 * sources) as trees of request nodes: one node per row, every list with one
 * entry, every leaf with a value its tag suggests, and the augment rows of
 * other modules placed below the nodes they augment.  The seeds of the fuzz
 * targets are built from them, so that every walker of the schema files is
 * reached from the first input on.
 */
#ifndef OCIFMGR_FUZZ_SCHEMA_ROWS_H
#define OCIFMGR_FUZZ_SCHEMA_ROWS_H

#include <string>
#include <vector>

#include "yfwhost/host.h"

namespace ocif_fuzz {

struct Row {
    std::string prefix;     // the schema file's name prefix ("ymap_qo_ocif_zarvokelqvifmgrcfg_")
    std::string module;
    std::string direction;  // "read" or "edit"
    int depth = 0;
    std::string kind;       // container, list, leaf, leaf-list, augment, call
    std::string tag;
};

// The rows of a rows.txt; empty when the file cannot be read.
std::vector<Row> read_rows(const std::string &path);

// The value a leaf of that tag gets in a seed.
std::string seed_value(const std::string &tag);

// The tree of the top row tagged top of the schema file whose prefix the
// walker name starts with, every node in its module's namespace, with the
// augments of the same direction placed below the nodes of their tag; false
// when no such row is found.
bool schema_tree(const std::vector<Row> &rows, const std::string &walker, const std::string &top, yfwhost::Spec &out);

// The children of the augment rows of module whose child is tagged tag (an
// augment walker's top node and what it holds); false when none is found.
bool augment_tree(const std::vector<Row> &rows, const std::string &module, const std::string &tag,
                  yfwhost::Spec &out);

}  // namespace ocif_fuzz

#endif /* OCIFMGR_FUZZ_SCHEMA_ROWS_H */

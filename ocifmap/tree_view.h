/*
 * The two kinds of tree the printers read, behind one face: node records
 * with contiguous children (decoded documents, request trees) and the
 * stand-in's output tree read through its nodes (no record refreshed).
 */
#ifndef OCIFMAP_TREE_VIEW_H
#define OCIFMAP_TREE_VIEW_H

#include <cstdint>

#include "ocifmgr/yfw_types.h"
#include "yfwhost/host.h"

namespace ocifmap {

/* Records: children are the child_count records of children (none without an array). */
struct RecordView {
    using N = const yfw_map_node *;
    static const char *tag(N n) { return n->tag != nullptr ? n->tag : ""; }
    static const char *ns(N n) { return n->ns; }
    static const char *value(N n) { return n->value; }
    static uint32_t op(N n) { return n->op; }
    static bool has_kids(N n) { return n->child_count > 0 && n->children != nullptr; }
    static bool is_root(N n) { return n->tag == nullptr || n->tag[0] == '\0'; }
    template <typename F>
    static void each(N n, F &&f) {
        if (has_kids(n)) {
            for (uint32_t i = 0; i < n->child_count; ++i) {
                f(&n->children[i]);
            }
        }
    }
};

/* The output tree's nodes, children in insertion order. */
struct OutView {
    using N = const yfwhost::OutNode *;
    static const char *tag(N n) { return n->tag != nullptr ? n->tag : ""; }
    static const char *ns(N n) { return n->ns; }
    static const char *value(N n) { return n->value; }
    static uint32_t op(N n) { return n->op; }
    static bool has_kids(N n) { return n->first != nullptr; }
    static bool is_root(N n) { return n->parent == nullptr; }
    template <typename F>
    static void each(N n, F &&f) {
        for (N k = n->first; k != nullptr; k = k->next) {
            f(k);
        }
    }
};

}  // namespace ocifmap

#endif /* OCIFMAP_TREE_VIEW_H */

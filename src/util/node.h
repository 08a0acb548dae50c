/*
 * How the library reads a node: request nodes, native data and the output
 * tree's entries alike.  The walk engines and every handler read tags,
 * values and children through these accessors only, so that a node means
 * the same to all of them:
 *
 *   has_tag(n)          the tag-present flag is set and the tag text is there
 *   has_tag_text(n)     the tag text is there, whatever the tag-present flag says
 *                       (the presence rule of the walks whose rows say so, walk/tables.h F_TAG_TEXT)
 *   has_value(n)        the value-present flag is set and the value text is there
 *   value_of(n)         the value text when has_value, else none
 *   tag_of(n)           the tag text when has_tag, else none
 *   tag_is(n, tag)      has_tag and the framework finds the tag equal to `tag`
 *   children_of(n)      the children as the walk sees them (see Children)
 *   child_tagged(n, t)  the first of those children for which tag_is(child, t)
 *   set_op(n, op)       gives a request node the operation op, marked as set by the mapping
 *
 * Nothing here allocates or keeps state; set_op is the one write to a node.
 */
#ifndef OCIFMGR_UTIL_NODE_H
#define OCIFMGR_UTIL_NODE_H

#include <stdint.h>

#include "ocifmgr/yfw_platform.h"
#include "ocifmgr/yfw_types.h"

namespace ocif::util {

inline bool has_tag(const yfw_map_node *n) { return (n->flags & YFW_MAP_NF_TAG) != 0 && n->tag != nullptr; }

inline bool has_tag_text(const yfw_map_node *n) { return n->tag != nullptr; }

inline bool has_value(const yfw_map_node *n) { return (n->flags & YFW_MAP_NF_VALUE) != 0 && n->value != nullptr; }

inline const char *value_of(const yfw_map_node *n) { return has_value(n) ? n->value : nullptr; }

inline const char *tag_of(const yfw_map_node *n) { return has_tag(n) ? n->tag : nullptr; }

/* A node without tag, or a missing tag to compare with, is no match; the framework's comparison decides. */
inline bool tag_is(const yfw_map_node *n, const char *tag) {
    return has_tag(n) && tag != nullptr && yfw_map_do_these_match(n->tag, tag) != 0;
}

/*
 * The children of a node as the walk sees them: none while the
 * children-present flag is clear, whatever the count and array say.  `ok`
 * is false for a node that has the flag and a child count but no array (the
 * walkers' "Failed to get subtrees!"); it then has no children either.  An
 * array without count is no children.  Iterable: for (yfw_map_node &c : children_of(n)).
 */
struct Children {
    yfw_map_node *kids = nullptr;
    uint32_t count = 0;
    bool ok = true;

    yfw_map_node *begin() const { return kids; }
    yfw_map_node *end() const { return kids + count; }
    bool empty() const { return count == 0; }
};

inline Children children_of(const yfw_map_node *n) {
    Children c;
    if ((n->flags & YFW_MAP_NF_CHILDREN) == 0) return c;
    if (n->children == nullptr) {
        c.ok = n->child_count == 0;
        return c;
    }
    c.kids = n->children;
    c.count = n->child_count;
    return c;
}

inline yfw_map_node *child_tagged(const yfw_map_node *n, const char *tag) {
    for (yfw_map_node &c : children_of(n))
        if (tag_is(&c, tag)) return &c;
    return nullptr;
}

inline void set_op(yfw_map_node *n, uint32_t op) {
    n->op = op;
    n->flags |= YFW_MAP_NF_OP_SET;
}

}  // namespace ocif::util

#endif /* OCIFMGR_UTIL_NODE_H */

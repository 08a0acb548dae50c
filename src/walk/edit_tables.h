/*
 * Node tables of the edit direction.
 *
 * One row per walker of a published model: container (the root included),
 * list entry, leaf wrapper (plain, list key, leaf-list entry) and call-out
 * child.  The generator emits one table per model; the edit engine walks it.
 * A row names the function it stands for (its trace records carry that
 * name), the plain handler and hook names it calls, its schema children in
 * schema order and the call lists of its expansion walks.  Rows refer to
 * each other by index into the model's own row array.  Generated rows and
 * records are designated initializers naming these fields
 * (tools/gen_edit.cpp), one comment per row with its index, schema path and
 * line.
 */
#ifndef OCIFMGR_WALK_EDIT_TABLES_H
#define OCIFMGR_WALK_EDIT_TABLES_H

#include <stdint.h>

#include "ocifmgr/yfw_types.h"

namespace ocif::edit {

/* Row kinds. */
enum RowKind : uint8_t {
    ROW_CONTAINER = 1, /* container walk (roots too) */
    ROW_LIST = 2,      /* list-entry walk */
    ROW_LEAF = 3,      /* leaf wrapper: kind 1, or 6 and the selection bits in reads */
    ROW_KEY = 4,       /* list key wrapper: kind 1 and the visited mark only */
    ROW_LEAF_LIST = 5, /* leaf-list entry wrapper: kind 2 and the visited mark only */
    ROW_CALL = 6,      /* a child handed to a function of another file or library */
    ROW_AUGMENT = 7,   /* augment walker: dispatches the one augmenting node it is handed */
};

/* Row flags. */
enum RowFlag : uint16_t {
    RF_CONFIG_FALSE = 0x0001, /* taken by the parent only when op_code is 10 */
    RF_DELETE_EXPANDS = 0x0002, /* container with config children: a childless deletion expands */
    RF_NO_HANDLER = 0x0004,     /* container walked without container handler */
    RF_KEYS_REQUIRED = 0x0008,  /* list: a childless entry is refused in every edit, not only with op_code 1 */
    RF_LOOSE_KEYS = 0x0010,     /* list: no childless message or refusal, no key-count, empty-key or deleted-key test */
};

/* Flags of one step of an expansion call list. */
enum StepFlag : uint8_t {
    SF_GET_ONLY = 0x01, /* called only when op_code is 10 */
    SF_BRACKET = 0x02,  /* called while a node deleted with op 3 is carried as op 4 */
};

struct Step {
    uint16_t row;
    uint8_t flags;
};

/* Message sites of one row; each has its own filter slot and line. */
enum Site : uint8_t {
    SITE_START,
    SITE_INVALID,
    SITE_SUBTREES,
    SITE_SUBTREES_END,
    SITE_NOKEYS,
    SITE_NOKEYS_AGAIN,
    SITE_NOKEYS_END,
    SITE_LEAFREF,
    SITE_LEAFREF_END,
    SITE_LISTKEY,
    SITE_NO_TAG,
    SITE_UNSUPPORTED,
    SITE_EMPTY_KEY,
    SITE_KEY_DELETE,
    SITE_INSTANCE_SUBTREES,
    SITE_PROCESSING,
    SITE_NO_TAG_END,
    SITE_UNSUPPORTED_END,
    SITE_END,
    SITE_COUNT
};

struct Row {
    const char *name;       /* the walker's (wrapper's) own name */
    const char *tag;        /* schema tag */
    uint8_t kind;           /* RowKind */
    uint16_t flags;         /* RowFlag */
    uint32_t line;          /* first line of its message sites */
    uint32_t *slots;        /* SITE_COUNT filter slots, writable */
    /* Handler called by its plain (weak) name: container handler for
     * containers, list handler for lists, leaf handler for wrappers, the
     * called function for call-out rows. */
    yfw_map_container_fn container_handler;
    yfw_map_walker_fn handler;
    yfw_map_walker_fn hook; /* augments hook, or none */
    const char *list_path;  /* list entries: path given to the framework */
    const char *key_tag;    /* list entries: key leaf tag */
    int32_t key_row;        /* list entries: key wrapper row, -1 none */
    const uint16_t *children; /* schema children, schema order */
    uint16_t child_count;
    const Step *expand;       /* container: expansion walk; list: keys-only expansion; augment: childless expansion */
    uint16_t expand_count;
    const Step *childless;    /* list: childless expansion */
    uint16_t childless_count;
};

struct Model {
    const char *ns;  /* own module namespace */
    const Row *rows;
    uint32_t row_count;
};

/* A function of the generated handler files: its own name and sites. */
struct FnSites {
    const char *name;
    uint32_t *slots; /* FN_SITE_COUNT slots */
    uint32_t line;
};

enum FnSite : uint8_t { FN_SITE_START, FN_SITE_INVALID, FN_SITE_END, FN_SITE_COUNT };

/* Forms of generated handlers. */
enum GenForm : uint8_t {
    FORM_CONFIG = 1, /* read: value, no node; deletion: node, no value; edit: both */
    FORM_STATE = 2,  /* read only; otherwise nothing, 0 */
    FORM_KEY = 3,    /* read: value, no node; deletion: value and node; edit: fixed value or value, node */
    FORM_LIST = 4,   /* deletion: node, no value; otherwise neither */
    FORM_CALL = 5,   /* pass the three arguments to a hand-written function */
};

struct GenAdd {
    const char *path;
    const char *ns;
    const char *fixed_value; /* key form, edit only; none: the node's value */
    uint32_t list_flag;
    uint32_t flags;
};

struct GenHandler {
    FnSites sites;
    uint8_t form;
    const GenAdd *adds;
    uint16_t add_count;
    yfw_map_walker_fn call; /* FORM_CALL; none until linked: answers as the leaf default */
};

}  // namespace ocif::edit

#endif /* OCIFMGR_WALK_EDIT_TABLES_H */

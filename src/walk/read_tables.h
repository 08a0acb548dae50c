/*
 * Table records of the read-direction walk.
 *
 * The generator emits, per read-direction model, one array of rows (one row
 * per walked schema node, in schema pre-order), one array of child indexes
 * (each row's schema children, in schema order, as a range of it), one
 * writable array of filter slots per row, and one model record binding them.
 * The read engine (read_engine.cpp) walks native data against these rows.
 * Generated rows and handler records are designated initializers naming
 * these fields (tools/gen_read.cpp), one comment per row with its index,
 * schema path and line.
 */
#ifndef OCIFMGR_WALK_READ_TABLES_H
#define OCIFMGR_WALK_READ_TABLES_H

#include <stdint.h>

#include "ocifmgr/yfw_types.h"

namespace ocif::rd {

/* Row kinds. */
enum RowKind : uint8_t {
    RK_CONTAINER = 0, /* container walk (roots included) */
    RK_LIST = 1,      /* list-entry walk */
    RK_LEAF = 2,      /* leaf (or leaf-list entry): wrapper when the row has a name, else the handler directly */
    RK_AUGMENT = 3,   /* augment walker: one augmenting node, dispatched by its tag among the row's children */
    RK_CALL = 4,      /* a child handed to a function of another file (call) */
};

/* Row flags. */
enum RowFlag : uint32_t {
    RF_STATE = 0x01u,      /* config false: taken only when op_code is 10 */
    RF_NO_HANDLER = 0x02u, /* container without container handler: the walk only pushes the node */
    RF_SKIP_ZERO = 0x04u,  /* list entry that turns YFW_MAP_SKIP_ENTRY of a child list entry into 0 */
};

/* Message sites of a row; each has its own filter slot. */
enum Site : uint8_t {
    S_START = 0,
    S_END,
    S_INVALID,     /* "Invalid arguments passed!" */
    S_NO_SUBTREE,  /* "Failed to get subtrees!" */
    S_NO_KEYS,     /* "No keys specified with a list node." */
    S_NO_TAG,      /* "Tag name is not available!" */
    S_UNSUPPORTED, /* "Unsupported tag. Ignoring." */
    S_PROCESSING,  /* "Processing tag '%s'" */
    S_COUNT
};

typedef uint32_t Slots[S_COUNT];

struct Row {
    const char *tag;                   /* schema tag the parent compares */
    const char *name;                  /* the walker's name in records; none: a leaf without wrapper */
    uint8_t kind;                      /* RowKind */
    uint32_t flags;                    /* RowFlag bits */
    const char *list_path;             /* list entries: native schema path */
    yfw_map_container_fn cont_handler; /* containers: the plain (weak) handler name */
    yfw_map_walker_fn handler;         /* list entries and leaves: the plain handler name */
    yfw_map_walker_fn hook;            /* augments hook (plain name), or none */
    yfw_map_walker_fn call;            /* RK_CALL: the function the child goes to */
    uint32_t first_child;              /* range of Model::kids */
    uint32_t child_count;
    uint32_t line;                     /* source line in records: the schema line of the node */
    uint8_t invalid_below = 0;         /* leaf wrappers: the invalid-arguments site stands this many lines below line */
    uint8_t end_below = 0;             /* leaf wrappers: the End site stands this many lines below line */
};

struct Model {
    const char *ns;   /* the walked module's own namespace */
    const Row *rows;
    const uint32_t *kids;
    Slots *slots;     /* one per row, writable, statically 0xFFFFFFFF */
    uint32_t row_count;
};

/* One add of a generated read-direction handler. */
enum AddWhen : uint8_t {
    AW_FILTER_CONFIG = 0x01u, /* left out when the configuration-leaf test withholds config leaves */
    AW_GET = 0x02u,           /* made only when op_code is 10 */
    AW_DELETE_NODE = 0x04u,   /* the native node is the request node when yfw_map_is_request_delete is non-zero */
    AW_IF_VALUE = 0x08u,      /* made only when the native node carries a value */
};

enum AddValue : uint8_t {
    AV_NODE = 0,  /* the native node's value, unchanged */
    AV_FIXED = 1, /* Add::value */
    AV_NONE = 2,  /* no value */
};

/* One step of a generated handler: an add, or a call of a hand-written function (path none). */
struct Add {
    yfw_map_walker_fn fn;   /* a call step: the function, given (context, node, tree) */
    const char *path;
    const char *ns;
    const char *value;
    uint8_t value_mode; /* AddValue */
    uint8_t when;       /* AddWhen bits */
    uint32_t list_flag;
    uint32_t flags;
};

/* Message sites of a generated handler or hook body. */
enum HSite : uint8_t { HS_START = 0, HS_END, HS_INVALID, HS_COUNT };
typedef uint32_t HSlots[HS_COUNT];

struct Handler {
    const char *name; /* the body's own name ("__" + plain name) */
    const Add *adds;
    uint32_t add_count;
    uint32_t line;
    uint32_t *slots;  /* HS_COUNT slots */
};

} /* namespace ocif::rd */

#endif /* OCIFMGR_WALK_READ_TABLES_H */

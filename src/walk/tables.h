/*
 * The tables both walk engines run on.
 *
 * The generator (tools/) emits one model per schema file: one row per
 * walked schema node, in schema pre-order, naming the function it stands for
 * (its trace records carry that name and its node's schema line), the plain
 * (weak) handler and hook names it calls, its schema children in schema
 * order and, in the edit direction, its list key and the call lists of its
 * expansion walks; and one body record per generated handler, hook, default
 * and when function.  The read direction walks native data against the rows
 * of its models, the edit direction a published request (src/walk/walk.h).
 * Generated rows and records are designated initializers naming these
 * fields, one comment per row with its index, schema path and line.
 */
#ifndef OCIFMGR_WALK_TABLES_H
#define OCIFMGR_WALK_TABLES_H

#include <stdint.h>

#include "frame/msg.h"
#include "ocifmgr/yfw_types.h"

namespace ocif::walk {

/* A row index that names no row: Row::key_row of a list without key wrapper, a dispatch that finds no row. */
inline constexpr int32_t kNoRow = -1;

enum Direction : uint8_t {
    DIR_READ = 0, /* native data into published paths */
    DIR_EDIT = 1, /* a published request (an edit, or a read's filter) into native paths */
};

/* Row kinds. */
enum Kind : uint8_t {
    K_CONTAINER = 0, /* container walk (roots included) */
    K_LIST = 1,      /* list-entry walk */
    K_LEAF = 2,      /* leaf wrapper; a read row without name: the handler, called inside the parent's walk */
    K_KEY = 3,       /* edit: a list key's wrapper */
    K_LEAF_LIST = 4, /* leaf-list entry wrapper */
    K_AUGMENT = 5,   /* augment walker: the one augmenting node it is handed, dispatched by its tag */
    K_CALL = 6,      /* a child handed to a function of another file or library (the row's handler) */
};

/* Row flags. */
enum Flag : uint16_t {
    F_STATE = 0x01,          /* config false: taken only when op_code is 10 (edit: the node and all below it) */
    F_NO_HANDLER = 0x02,     /* container walked without container handler */
    F_SKIP_ZERO = 0x04,      /* read list entry: a child list entry's YFW_MAP_SKIP_ENTRY becomes 0 */
    F_DELETE_EXPANDS = 0x08, /* edit container with config children: a childless deletion expands */
    F_KEYS_REQUIRED = 0x10,  /* edit list: a childless entry is refused in every edit, not only with op_code 1 */
    F_LOOSE_KEYS = 0x20, /* edit list: no childless message or refusal, no key-count, empty-key or deleted-key test */
    F_TAG_TEXT = 0x40,   /* read: a child (an augment walker: its node) bears its tag when the tag text is there,
                                the tag-present flag not consulted */
};

/*
 * Message sites; each has its own filter slot.  A row has the first
 * site_count(kind) of them, a body the first three.
 */
enum Site : uint8_t {
    /* every row with sites, and every body */
    S_START = 0,
    S_INVALID, /* "Invalid arguments passed!" (a when function: "No valid input to validate ...") */
    S_END,
    /* containers, augments and list entries */
    S_NO_SUBTREE, /* "Failed to get subtrees!" */
    S_NO_SUBTREE_END,
    S_NO_TAG,      /* "Tag name is not available!" */
    S_UNSUPPORTED, /* read "Unsupported tag. Ignoring.", edit "Unsupported tag is specified in the request." */
    /* augments and list entries */
    S_PROCESSING, /* "Processing tag '%s'" */
    S_NO_TAG_END,
    S_UNSUPPORTED_END,
    /* list entries */
    S_NO_KEYS, /* "No keys specified with a list node." */
    S_NO_KEYS_AGAIN,
    S_NO_KEYS_END,
    S_LEAFREF, /* "leafref value check fail" */
    S_LEAFREF_END,
    S_LIST_KEY,   /* "List key node error." */
    S_EMPTY_KEY,  /* "Empty list key specified." */
    S_KEY_DELETE, /* "The key node should not have delete operation." */
    S_INSTANCE_SUBTREES,
    S_COUNT
};

/* How many sites a row of kind k has: the first ones of Site. */
constexpr uint8_t site_count(uint8_t k) {
    return k == K_LIST        ? S_COUNT
           : k == K_AUGMENT   ? S_NO_KEYS
           : k == K_CONTAINER ? S_PROCESSING
           : k == K_CALL      ? 0
                              : S_NO_SUBTREE;
}

/* A body's sites: the first three. */
inline constexpr uint8_t kBodySites = S_END + 1;

/*
 * The writable filter slots of N sites, each YFW_SLOT_INIT before its site
 * first reports; a generated table's are constinit objects, set when the
 * library is loaded.
 */
template <uint8_t N>
struct Slots {
    uint32_t slot[N];
    constexpr Slots() : slot{} {
        for (uint32_t &s : slot) s = YFW_SLOT_INIT;
    }
};

/*
 * The message sites of a row or body: the name its records carry, one
 * writable filter slot per site (a Slots object's), and where each site
 * stands: the schema line of the node, or that many lines below it as
 * `below` says per site (none: every site at the line).
 */
struct Sites {
    const char *name;
    uint32_t *slots;
    uint32_t line;
    const uint8_t *below = nullptr;
};

/* Flags of one step of an expansion call list. */
enum StepFlag : uint8_t {
    SF_GET_ONLY = 0x01, /* called only when op_code is 10 */
    SF_BRACKET = 0x02,  /* called while a node deleted with op 3 is carried as op 4 */
};

struct Step {
    uint32_t row;
    uint8_t flags;
};

/*
 * The lookup of a row's schema children by tag, built by the generator: the
 * slot of a child's tag (tag_key.h) names the one child position that may
 * bear it, and the framework's comparison confirms it.  A slot holds the key
 * of its tag (a child whose key differs is not that child) and the child's
 * position + 1 (0: an empty slot).  A tag that several children bear (rows
 * told apart by the state gate) sits in the slot of the first of them in
 * schema order; `twins` then gives, per position, the position + 1 of the
 * next child bearing the same tag (0: none); none when no tag repeats.
 */
struct TagSlot {
    uint64_t key;
    uint32_t pos;
};

struct TagLookup {
    const TagSlot *slots = nullptr; /* 2^bits of them; none: the children are compared in order */
    const uint16_t *twins = nullptr;
    uint64_t seed = 0;
    uint8_t bits = 0;
    uint8_t p = 0; /* the two positions the keys read */
    uint8_t q = 0;
};

struct Body;

struct Row {
    Sites sites;                            /* name: none for a read leaf walked inside its parent */
    const char *tag;                        /* the schema tag the parent compares */
    uint8_t kind;                           /* Kind */
    uint16_t flags;                         /* Flag bits */
    yfw_map_container_fn container_handler; /* containers: the plain (weak) handler name */
    yfw_map_walker_fn handler;              /* list entries and leaves: the plain handler name; K_CALL: the function */
    yfw_map_walker_fn hook;                 /* augments hook (plain name), or none */
    const char *list_path;                  /* list entries: the list's schema path given to the framework */
    const uint32_t *children;               /* schema children, schema order */
    uint32_t child_count;
    /* The edit direction's own. */
    const char *key_tag = nullptr; /* list entries: the key leaf's tag */
    int32_t key_row = kNoRow;      /* list entries: the key wrapper's row, kNoRow none */
    const Step *expand = nullptr;  /* container: expansion walk; list: keys-only expansion; augment: childless one */
    uint32_t expand_count = 0;
    const Step *childless = nullptr; /* list: childless expansion */
    uint32_t childless_count = 0;
    TagLookup lookup = {}; /* the children by tag */
    /* The generated body that the handler's (or container handler's) plain name stands for, or none. */
    const Body *handler_body = nullptr;
};

struct Model {
    uint8_t direction; /* Direction */
    const char *ns;    /* the walked module's own namespace */
    const Row *rows;
    uint32_t row_count;
};

/* What a generated body does. */
enum Form : uint8_t {
    FORM_QUIET = 0,    /* a default that maps nothing: "End", 0; node and tree not checked */
    FORM_CHECKED,      /* checks node and tree, maps nothing: 0 */
    FORM_UNMAPPED,     /* edit leaf default: checks node and tree, YFW_MAP_UNMAPPED_LEAF */
    FORM_AUGMENT_HOOK, /* edit default augments hook: an added node is refused, its tag the error subject */
    FORM_WHEN,         /* read when function: 1 for a missing node, else 0 */
    FORM_STEPS,        /* its adds and calls, each with its own value and conditions (read handlers, calls) */
    FORM_CONFIG,       /* edit: read: value, no node; deletion: node, no value; edit: both */
    FORM_STATE,        /* edit: read only, as FORM_CONFIG; otherwise nothing, 0 */
    FORM_KEY,          /* edit: read: value, no node; deletion: value and node; edit: fixed value or value, node */
    FORM_LIST,         /* edit: deletion: node, no value; otherwise neither */
};

/* When a step of FORM_STEPS is made. */
enum AddWhen : uint8_t {
    AW_FILTER_CONFIG = 0x01u, /* left out when the configuration-leaf test withholds configuration leaves */
    AW_GET = 0x02u,           /* made only when op_code is 10 */
    AW_DELETE_NODE = 0x04u,   /* the node is the request node when yfw_map_is_request_delete is non-zero */
    AW_IF_VALUE = 0x08u,      /* made only when the node carries a value */
};

/* The value of a step of FORM_STEPS. */
enum AddValue : uint8_t {
    AV_NODE = 0,  /* the node's value */
    AV_FIXED = 1, /* Add::value */
    AV_NONE = 2,  /* no value */
};

/*
 * One step of a generated body: an add of path, or (path none) a call of a
 * hand-written function given (context, node, tree), whose status it takes;
 * a function not linked answers YFW_MAP_UNMAPPED_LEAF.  In the edit forms
 * `value` is the key form's fixed value.
 */
struct Add {
    yfw_map_walker_fn fn;
    const char *path;
    const char *ns;
    const char *value;
    uint8_t value_mode; /* AddValue */
    uint8_t when;       /* AddWhen bits */
    uint32_t list_flag;
    uint32_t flags;
};

struct Body {
    Sites sites;  /* name: the body's own name */
    uint8_t form; /* Form */
    const Add *adds;
    uint32_t add_count;
    /* The generated function that runs this body (a container handler's: container_fn). */
    yfw_map_walker_fn fn = nullptr;
    yfw_map_container_fn container_fn = nullptr;
};

}  // namespace ocif::walk

#endif /* OCIFMGR_WALK_TABLES_H */

/*
 * Records shared between the mapping framework and this library.
 *
 * The framework owns every record below and hands them to the library's
 * walkers and handlers; the library reads and writes the fields named here
 * and leaves the framework's own fields alone.  All texts are NUL-terminated.
 */
#ifndef OCIFMGR_YFW_TYPES_H
#define OCIFMGR_YFW_TYPES_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---------------------------------------------------------------- status words */

#define YFW_MAP_OK                 0x00000000u
#define YFW_MAP_ERR_INVALID_ARGS   0xaaf2a000u /* node or tree missing */
#define YFW_MAP_ERR_NO_SUBTREE     0xaaf29e00u /* missing children, tags, keys, names */
#define YFW_MAP_ERR_UNSUPPORTED    0xaaf2e600u /* unsupported tag, bad input */
#define YFW_MAP_ERR_LIST_KEY       0xaaf2e800u /* list key node error */
#define YFW_MAP_ERR_KEY_DELETE     0xaaf2ea00u /* a key node with a delete operation */
#define YFW_MAP_SKIP_ENTRY         0xaaf2ec00u /* read list handler: skip this entry */
#define YFW_MAP_ERR_AUGMENT        0xaaf2ee00u /* an augment child nobody maps, in an add */
#define YFW_MAP_ERR_NO_MEMORY      0xaaf2a400u /* an allocation failed */
#define YFW_MAP_ERR_NOT_FOUND      0xaaf2a600u /* an expected output entry is missing */
#define YFW_MAP_UNMAPPED_LEAF      51u         /* edit default of a leaf without native twin */
#define YFW_IFMGR_ERR_NO_SYSDB     0x8081c200u /* system-database library not installed */

/* A status with any of these bits set is a failure of the itree stack. */
#define YFW_MAP_ITREE_FAIL_MASK    0xe0000000u

/* ---------------------------------------------------------------- request codes */

#define YFW_MAP_OP_CODE_GET_CONFIG 0u  /* read: configuration only */
#define YFW_MAP_OP_CODE_EDIT_KEYS  1u  /* edit with mandatory keys and leafref checks */
#define YFW_MAP_OP_CODE_GET        10u /* read: configuration and state */

/* Node operations (yfw_map_node.op). */
#define YFW_MAP_OP_NONE     0u
#define YFW_MAP_OP_REPLACE  1u
#define YFW_MAP_OP_CREATE   2u
#define YFW_MAP_OP_DELETE   3u
#define YFW_MAP_OP_REMOVE   4u

/* Schema kinds (yfw_map_node.schema_kind). */
#define YFW_MAP_KIND_LEAF          1u
#define YFW_MAP_KIND_LEAF_LIST     2u
#define YFW_MAP_KIND_CONTAINER     3u
#define YFW_MAP_KIND_LIST_ENTRY    4u
#define YFW_MAP_KIND_CONTENT_MATCH 6u

/* Node flags (yfw_map_node.flags). */
#define YFW_MAP_NF_TAG       0x01u /* tag present */
#define YFW_MAP_NF_VALUE     0x02u /* value present */
#define YFW_MAP_NF_NS        0x04u /* namespace present */
#define YFW_MAP_NF_OP_SET    0x10u /* operation changed by the mapping */
#define YFW_MAP_NF_CHILDREN  0x40u /* children present */

/* Walk flags (yfw_map_node.walk_flags) and key flags (yfw_map_node.key_flags). */
#define YFW_MAP_WF_VISITED   0x02u
#define YFW_MAP_KF_CONSUMED  0x02u

/* Node hierarchy kinds. */
#define YFW_MAP_HIER_CONTAINER  1u
#define YFW_MAP_HIER_LIST_ENTRY 2u

/* Edit pass flags (yfw_map_request_state.edit_pass_flags). */
#define YFW_MAP_PASS_REPLACE_DELETE 0x40u /* deletion pass of a replaced node */
#define YFW_MAP_PASS_SECOND         0x80u /* a container's second pass */


/* Output-tree add flags. */
#define YFW_MAP_ADD_AUGMENT   0x01u /* augmenting native module, aggregate/Ethernet/LACP paths */
#define YFW_MAP_ADD_CREATED   0x08u /* a read list handler creates an entry its search missed */
#define YFW_MAP_ADD_RELATIVE  0x20u /* path relative to the entry passed as the tree */

/* Trace-buffer constant passed with every record. */
#define YFW_LSTRACE_CONST 0x10101000000ull

/* ---------------------------------------------------------------- records */

typedef struct yfw_map_node yfw_map_node;
typedef struct yfw_map_ctx yfw_map_ctx;
typedef struct yfw_map_request yfw_map_request;
typedef struct yfw_map_request_state yfw_map_request_state;

/*
 * The output data tree.  Opaque to the library except for one rule: every
 * yfw_map_datatree handle (the tree root, an entry returned by an add or a
 * search, list_slot) points at a yfw_map_node record, whose tag, value,
 * flags, children and child_count may be read.  A request node may also be
 * passed where a tree is expected (the key completion of a read filter).
 */
typedef struct yfw_map_datatree yfw_map_datatree;

/* One node of a request tree, of native data, or of the output tree: 200 bytes. */
struct yfw_map_node {
    char *tag;
    char *value;                  /* may be absent */
    char *ns;
    uint32_t op;                  /* node operation */
    uint32_t child_count;
    yfw_map_node *children;       /* child_count records, contiguous */
    uint32_t schema_kind;
    uint32_t walk_flags;
    uint8_t is_key;
    uint8_t flags;
    uint8_t key_flags;
    /* Selection bitfields of the framework (2, 2 and 3 bits), read by the configuration-leaf test. */
    uint8_t fw_sel_a : 2;
    uint8_t fw_sel_b : 2;
    uint8_t fw_sel_c : 3;
    uint8_t reserved_bytes[4];
    void *fw_private;             /* the framework's own */
    uint8_t reserved[136];
};

/* The framework's debug block; the library only takes its address. */
typedef struct yfw_debug_ctx {
    uint64_t opaque[4];
} yfw_debug_ctx;

struct yfw_map_request {
    uint32_t op_code;             /* YFW_MAP_OP_CODE_*: 0 get-config, 10 get, 1 edit with keys, else edit */
    uint32_t data_type;           /* YFW_MAP_DATA_TYPE_SELECTIVE arms the configuration-leaf test */
    uint8_t select_flags[3];      /* the bits YFW_MAP_SELECT_FLAGS{0,1,2} are the test's selection flags */
    uint8_t reserved_bytes[5];
    yfw_map_node select_node;     /* its one-bit flags are selection flags too (YFW_MAP_SELECT_NODE_*) */
    void *fw_private;
};

/* The data type of a selective read (yfw_map_request.data_type). */
#define YFW_MAP_DATA_TYPE_SELECTIVE 2u

/* Selection flags of the configuration-leaf test: bits of yfw_map_request.select_flags[0..2] ... */
#define YFW_MAP_SELECT_FLAGS0        0x03u
#define YFW_MAP_SELECT_FLAGS1        0x03u
#define YFW_MAP_SELECT_FLAGS2        0x10u
/* ... and of yfw_map_request.select_node: every bit of flags, these of key_flags and walk_flags, and the
 * three framework bitfields. */
#define YFW_MAP_SELECT_NODE_KEY_FLAGS  0x1fu
#define YFW_MAP_SELECT_NODE_WALK_FLAGS 0x07u

struct yfw_map_request_state {
    yfw_map_request *request;
    char *error_subject;          /* copy tagged "YFW MAP", left for the framework */
    uint32_t edit_pass_flags;     /* YFW_MAP_PASS_* */
    uint8_t out_list_depth;
    yfw_map_datatree *list_slot;  /* published list entry most recently found or created */
    char cur_ifname[201];
    uint32_t list_walk_mode;      /* YFW_MAP_LIST_WALK_* */
    uint32_t expand_all;          /* YFW_MAP_EXPAND_ALL while an expansion walk runs, else YFW_MAP_EXPAND_NONE */
    uint32_t select_bits;         /* YFW_MAP_SEL_* */
    char subif_index[11];
    uint32_t index_present;
    uint8_t if_child_count;
    uint32_t deleted_if_op;
    uint32_t keys_only;           /* set by the framework */
    void *fw_private;
};

/* List walk modes (yfw_map_request_state.list_walk_mode); the framework starts a request with NONE. */
#define YFW_MAP_LIST_WALK_NONE       0u /* leaf wrappers mark their nodes */
#define YFW_MAP_LIST_WALK_EXPANSION  1u /* a deleted entry's expansion walk, or the handler call of a deleted
                                         * childless entry inside an expansion walk */
#define YFW_MAP_LIST_WALK_KEYS_ONLY  2u /* the list handler call of a deleted entry that names only its keys */

/* yfw_map_request_state.expand_all: ALL while every mapped node below the current one is emitted, else NONE. */
#define YFW_MAP_EXPAND_NONE 0u
#define YFW_MAP_EXPAND_ALL  1u

/* Read-filter bookkeeping of one sibling set (yfw_map_request_state.select_bits). */
#define YFW_MAP_SEL_CONTENT_ONLY   0x01u     /* a container's children were content matches only */
#define YFW_MAP_SEL_SELECTION      0x02u     /* a selection node was walked */
#define YFW_MAP_SEL_CONTENT        0x04u     /* a content match node was walked */
#define YFW_MAP_SEL_CONTENT_EXTRA  0x10000u  /* set beside 0x04, left for the framework */
/* What the container and list-entry walkers keep of select_bits when a sibling set starts: it clears
 * 0x01, 0x02 and 0x04 and keeps 0x10000. */
#define YFW_MAP_SEL_SIBLING_MASK   0x11111110u

struct yfw_map_ctx {
    yfw_map_request_state *request_state;
    yfw_debug_ctx _debug_ctx;
    void *err_log;
    void *trace_log;
    void *lstrace_handle;
    uint32_t lstrace_on;
    uint32_t last_list_op;
    void *fw_private;
};

/*
 * The functions the framework and the walks call, and what each may return
 * (0 is success in all of them; the status words are listed above).
 *
 * yfw_map_walker_fn, (context, node, tree): every walker (root, container,
 * list entry, augment walker), leaf wrapper, list or leaf handler and
 * augments hook.  Each checks node and tree first and answers
 * YFW_MAP_ERR_INVALID_ARGS without them ("Invalid arguments passed!"; the
 * read defaults and the edit list default do not check).  Beside it:
 *   - a read list handler: YFW_MAP_SKIP_ENTRY skips its entry (the entry's
 *     children are not walked; the list-entry walker returns it, and the
 *     nearest container walker, or a list entry flagged to, turns it into 0);
 *     YFW_MAP_ERR_NO_SUBTREE or YFW_MAP_ERR_UNSUPPORTED, or the framework's
 *     status, when the entry's key cannot be read;
 *   - a read leaf handler: YFW_MAP_ERR_NO_SUBTREE for a name it needs and
 *     does not find, YFW_MAP_ERR_NOT_FOUND for an output entry it expected,
 *     YFW_MAP_ERR_NO_MEMORY, or a status of the framework's adds passed up;
 *   - an edit leaf or list handler: YFW_MAP_ERR_UNSUPPORTED for a value or
 *     type it refuses, YFW_MAP_ERR_LIST_KEY for a key without value or not an
 *     index, YFW_MAP_ERR_NO_SUBTREE for missing children, keys or interface
 *     names, YFW_MAP_ERR_NO_MEMORY, YFW_MAP_UNMAPPED_LEAF (the leaf default:
 *     a published leaf without native counterpart, passed up unchanged), or a
 *     status of the framework or of a service passed up;
 *   - an edit augments hook: YFW_MAP_ERR_AUGMENT for a child of another
 *     module that no mapping owns (a generated hook: an added one), or what
 *     the mapping it hands the child to answers;
 *   - a walker: what its handlers, children and hooks answer (the first
 *     non-zero status ends its walk), and its own YFW_MAP_ERR_NO_SUBTREE
 *     ("Failed to get subtrees!", "Tag name is not available!", an edit
 *     entry without keys), YFW_MAP_ERR_UNSUPPORTED (an edit child of its own
 *     module that no row takes), YFW_MAP_ERR_LIST_KEY and
 *     YFW_MAP_ERR_KEY_DELETE (edit list keys), and the framework's status of
 *     a failed leafref check of an edit list key.
 * Every failure the library answers names its subject in the request
 * state's error_subject; a status of the framework or a service passed up
 * names none.
 */
typedef uint32_t (*yfw_map_walker_fn)(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree);

/*
 * A container handler, (context, node, child count, tree), called before
 * its container's children are walked: YFW_MAP_ERR_INVALID_ARGS without node
 * or tree, otherwise 0 or a failure as a walker_fn handler answers it; a
 * non-zero status leaves the children unwalked and is the container
 * walker's.
 */
typedef uint32_t (*yfw_map_container_fn)(yfw_map_ctx *ctx, yfw_map_node *node, uint32_t child_count,
                                         yfw_map_datatree *tree);

/* A registration record's capability callback: 0 refuses the namespace ns on this device, 1 serves it. */
typedef int (*yfw_map_capability_fn)(const char *ns);

/*
 * Instance callback of an itree stack entry, called for each instance
 * before the instance is walked; the fourth argument is always 0.  It
 * answers as an edit list handler (YFW_MAP_ERR_INVALID_ARGS without
 * instance or tree).
 */
typedef uint32_t (*yfw_map_itree_cb)(yfw_map_ctx *ctx, yfw_map_node *instance, yfw_map_datatree *tree,
                                     uint32_t zero);

/* One entry of the itree stack. */
typedef struct yfw_map_itree_entry {
    yfw_map_node *nodes;
    uint32_t count;
    yfw_map_itree_cb cb;
} yfw_map_itree_entry;

#define YFW_MAP_REG_TEXT 81

/* The registration record. */
typedef struct yfw_map_reg_info {
    char tree_name[YFW_MAP_REG_TEXT];
    char native_ns[YFW_MAP_REG_TEXT];
    char published_ns[YFW_MAP_REG_TEXT];
    char native_top[YFW_MAP_REG_TEXT];
    char published_top[YFW_MAP_REG_TEXT];
    yfw_map_walker_fn edit_root;
    void *fw_field_a;             /* the framework's; never written by registration */
    void *fw_field_b;             /* the framework's; never written by registration */
    yfw_map_walker_fn read_root;
    uint32_t reserved_word;
    uint32_t interface_config_word;
    void *fw_field_c;             /* the framework's; never written by registration */
    yfw_map_capability_fn capability_cb;
} yfw_map_reg_info;

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(yfw_map_node) == 200, "yfw_map_node is a 200-byte record");
#else
_Static_assert(sizeof(yfw_map_node) == 200, "yfw_map_node is a 200-byte record");
#endif

#endif /* OCIFMGR_YFW_TYPES_H */

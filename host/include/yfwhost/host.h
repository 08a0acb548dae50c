/*
 * libyfwhost: the platform stand-in that hosts libocifmgr for tests,
 * benchmarks and the ocifmap command.
 *
 * It implements every operation of ocifmgr/yfw_platform.h (mapping
 * framework, logger and trace buffer, platform memory, system database,
 * interface manager, interface-index service, type conversions, router type,
 * time stamp, the IP plug-in) over an in-memory device model, and offers the
 * C++ API below to build requests, read the output tree, read the journal
 * of calls and the log, inject faults and change the device.
 *
 * ---------------------------------------------------------------- sessions and threads
 *
 * Several requests may run at once, each on its own thread with its own
 * Session, as a framework serving several clients runs them:
 *   - a session owns its request memory, output tree, stacks, trim prefix,
 *     and its records: journal, log records, trace records, system-log
 *     lines and last error record.  A call that names a context goes to the
 *     context's session; a call without one (yfw_strdup, ubo_named_calloc_,
 *     the services, the system log, the plug-in stand-ins' journal lines)
 *     to the session serving the calling thread: the one the thread made
 *     last (a Session serves the thread that makes it, from its start to
 *     its end) or took with Session::Serve, still alive.  With no session
 *     serving the thread, allocations answer none and the records go to the
 *     thread's own (journal(), log_records(), ... read the same: those of
 *     the session serving the calling thread, else the thread's own).  A
 *     session ends on the thread that made it; what it recorded then goes
 *     to the session serving that thread after it, else to the thread.
 *   - a thread owns the faults and plug-in statuses it arms (fail, fail_at,
 *     set_plugin_status, clear_faults, faults_fired): they concern the
 *     calls made on it, whatever the session.
 *   - the process owns the device model, the logger's gates, the journal,
 *     verbose, null-mode and plug-in-marker switches and the trace index:
 *     set them (and call reset_all) while no request runs; requests only
 *     read them (the trace index counts for all).
 * The library's start and stop hooks run while no request runs.  Null mode
 * and its index serve one request at a time.
 *
 * ---------------------------------------------------------------- output tree
 *
 * Every yfw_map_datatree handle points at a yfw_map_node record: the tree
 * root (tag "", no value) and every entry the stand-in adds.  A record's
 * tag, value, ns, op and flags (0x01 tag, 0x02 value, 0x04 ns, 0x40
 * children) are always current; its children/child_count point at a
 * contiguous array of copies of the children's records, refreshed before a
 * search returns an entry and whenever Session::find/dump/refresh reads the
 * tree.  Handles are stable for the whole request; a copy read from a
 * children array, handed back as a tree, stands for its node.
 *
 * Inside, the tree is made of fixed-size nodes (OutNode below is their
 * public face) from large blocks: children in insertion order on intrusive
 * links, tags and namespaces interned per session, values copied, one key
 * index per list and node, everything freed in one step with the Session.
 * A node's record is made when its handle is first handed out (an add's
 * out entry, a search, Session::find) and the array of its children's
 * copies by the first refresh that reaches it; a refresh copies only what
 * changed since the last one, a change of a node's value, namespace or
 * operation reaches its record and its copy at once.  A search brings up to
 * date the copies below the top entry of the entry it returns (the list
 * entry at the top of its path: an interface, a LACP interface).  The top
 * entries searched keep their copies, the most recently searched first, up
 * to a budget of records; beyond it the least recently searched give theirs
 * back, copied anew when searched again, and a top entry searched again
 * after giving its copies back a few times keeps them for the rest of the
 * request.  So the stand-in's work and memory go in proportion to the nodes
 * added and to the nodes read, in any order of the entries: a walk that
 * comes back to the same entries in turn (the sub-interfaces of two ports
 * listed alternately, one bundle listed once per member) copies each one's
 * records a bounded number of times, not once per search.
 *
 * Placement of yfw_map_datatree_add_path_flagged(ctx, tree, path, ns, value,
 * req_node, out, list_flag, flags):
 *   1. flags & 0x20: the path, with the trim prefix in force stripped from
 *      its front (when it starts with it), is added below the entry passed
 *      as the tree.
 *   2. else, with a trim prefix P in force and the path below P (P followed
 *      by "/"), the rest is added below state->list_slot (or the tree when
 *      list_slot is none).
 *   3. else the path is absolute, from the root of the output tree the tree
 *      handle belongs to; each list on the way resolves to its most recently
 *      added or found entry (below the node reached so far), each container
 *      to the existing one.
 *   4. A published list that a path of rule 3 crosses without its key
 *      ("/interfaces/interface", its sub-interfaces, "/lacp/interfaces/
 *      interface" and its members) resolves so only to an entry the walk has
 *      opened: one that yfw_map_search_list or yfw_map_search_or_add_list
 *      found or made, or that a list add (or this rule) made, in the walk
 *      going on (the node at the bottom of the node hierarchy is the same),
 *      while the native list entry then nearest the top of the hierarchy
 *      (the one whose handlers opened it) is still on it (with none: for the
 *      rest of the walk; opened outside any walk: for the rest of the
 *      request); native records are told apart by their place (native_place
 *      below), so that a node of the document is the same node whichever
 *      window hands it on.  Where
 *      no open entry covers the path, it is attached to the entry of that
 *      list keyed by the key of the native entry on top of the output list
 *      (the key leaf of that entry's list, e.g. "bundle-interface" of
 *      "/bundles/bundles/bundle", "member-interface" of a bundle's members,
 *      "interface-name" of the interface lists; the list is the one the
 *      entry was recorded under as current list node), created with that
 *      key when missing and then open; the containers above a published
 *      list that the add creates are in the list's module.  With no native
 *      entry on the output list, none of a list whose key the stand-in
 *      knows, a key leaf without value or with an empty one, or a second
 *      such list on the same path, the add is refused: kUnplaced, and an
 *      error record (err_log) "add of <path> refused: no open entry of
 *      <list> holds it and ..." saying which; what was refused is kept
 *      beside that record for the host to read (last_refusal).  So the
 *      min-links a bundle of
 *      the unregistered bundles root adds lands in the interface entry of
 *      that bundle's "bundle-interface", while the adds of the registered
 *      reads, which open their entries first, land as rule 3 says.
 *   - tree may be a REQUEST node (one the stand-in did not allocate): the
 *     path is appended as a chain of children of that node (its children
 *     array is reallocated from request memory), the returned entry is the
 *     new child record.
 *   - list_flag 1 without a value: the last element of the path is a list
 *     entry; a new entry is always created.
 *   - list_flag 1 with a value, when the last element is a leaf-list of the
 *     published models (the add's namespace being the leaf-list's module;
 *     today "/interfaces/interface/aggregation/state/member" of
 *     openconfig-if-aggregate): one more entry of the leaf-list, after the
 *     ones already there, in call order; an equal value is kept as another
 *     entry.  Any other add with list_flag 1 and a value (a native list key
 *     written with the flag) is a leaf like any other.
 *     Intermediate elements are created when missing.
 *   - flags 0x20 without a trim prefix in force: an absolute path that
 *     starts with the entry's own path has that part stripped.
 *   - Empty path elements are ignored ("/a/b/" is "/a/b"); a path with no
 *     element fails with kBadPath.
 *   - Adding the same leaf (non-list last element) of the same entry again
 *     replaces its value (and namespace and op).
 *   - The new node records ns (or inherits none), value (copied), and op:
 *     req_node->op when a request node is given, else 0.  A request node
 *     whose op is 3 or 4 makes the node a deletion, printed as such.
 *   - *out (when given) receives the last element's node.
 *
 * yfw_map_search_list / yfw_map_search_or_add_list: list_path
 * ("/interfaces/interface") is resolved from the tree handle given: from
 * the root for the root, below the entry for any other output entry (a
 * leading "/" does not matter: "/subinterfaces/subinterface" below an
 * interface entry); the key is found through an index per
 * list (O(1)).  search_or_add creates the entry with its key leaf
 * (key_leaf = key_value, ns given) when missing, and sets state->list_slot
 * to the entry either way, whatever out entry the caller passed (a caller
 * that keeps list_slot where it was puts it back).  A found or created
 * entry, and every entry above it, becomes the most recent entry of its
 * list, which rule 3 then resolves to.
 *
 * Trim prefix: yfw_map_copy_trim_path_list_ctx replaces the one in force
 * with a copy; yfw_map_free_trim_path_list_ctx clears it.
 *
 * Where the bundles of bundle-information land, by these rules: the list
 * handler of a bundle-bundle entry calls yfw_map_search_or_add_list from
 * the tree root for "/interfaces/interface" keyed "name" (the native name
 * unchanged, openconfig-interfaces): it finds the entry that an earlier read
 * root made for that name (the lacp-bundles read, the configuration or state
 * reads) or creates it, and leaves it in list_slot and as the list's most
 * recent entry.  The bundle's name (/interfaces/interface/name, list 0,
 * flags 0) and each member (/interfaces/interface/aggregation/state/member,
 * list 1, flags 1, a leaf-list entry) are absolute adds without out entry:
 * they land in that same entry by rule 3, or by rule 2 when an earlier root
 * left the trim prefix "/interfaces/interface" in force.  So every bundle is
 * one entry, holding its name, its members in call order and what the other
 * roots wrote for it.
 *
 * ---------------------------------------------------------------- request context
 *
 * Node hierarchy: add pushes (node, kind); remove must name the top node,
 * else it returns kHierarchyNotTop, leaves the stack as is and journals
 * "hierarchy_error ...".
 * yfw_map_update_current_list_node(ctx, path): the top of the hierarchy
 * becomes the current entry of that list path (error kHierarchyEmpty when
 * the hierarchy is empty).
 * yfw_map_get_node_info(ctx, list_path, key_leaf, &text): the value of the
 * child tagged key_leaf of the current entry of list_path (one current entry
 * per list path: while a nested list's entry is walked, the path of the
 * enclosing list still answers the enclosing entry); with no current
 * entry for that path, the nearest container (kind 1) of the hierarchy
 * tagged like the path's last element (a container path), else the topmost
 * kind-2 entry of the hierarchy.
 * kNotFound when there is no entry or no such child with a value.
 * Output list: push increments out_list_depth (up to 255), pop decrements.
 * itree stack: peak gives the top (last pushed) entry; peak_level(ctx, 1,
 * out) gives the BOTTOM-most (first pushed) entry, level n the n-th pushed;
 * a level outside 1..size answers kItreeFail (top bits set).  Pop of an
 * empty stack answers kItreeFail.
 * yfw_map_check_oc_leafref(ctx, list_path, "config", key_tag, entry): 0 when
 * entry's <container>/<key_tag> child is absent or has the same value as
 * the entry's own <key_tag> child; kLeafrefMismatch otherwise.
 * yfw_map_validate_data_ns(ctx, node, ns, none): 0 when the node has no
 * recorded identity namespace (see Spec::id_ns, stored by the builder in
 * the node's reserved bytes) or it equals ns; kBadIdentityNs otherwise.
 * yfw_map_is_request_add: op 0 (none), 1 (replace) or 2 (create), and never in a read
 *   request (op_code 0 or 10 of the session serving the calling thread).
 * yfw_map_is_request_delete: op 3 (delete) or 4 (remove).
 * yfw_map_do_these_match: 1 when both texts are given and equal, else 0.
 *
 * yfw_strdup and ubo_named_calloc_ allocate from the session serving the
 * calling thread: zeroed blocks of the session's arena (a sanitizer build:
 * one allocation each, so that a write past a block is caught); all of it
 * is freed when the Session ends.  Without a session they answer none.
 *
 * ---------------------------------------------------------------- device JSON
 *
 * device_load_json takes the JSON text, device_load_file the path of a file
 * holding it (never guessed from the other):
 *   {
 *     "interfaces": [
 *       { "name": "Eth0/1/2",      // slash form; the service form turns "/" into "_"
 *         "status": 0,              // imc_interface_find response status (0 found;
 *                                   //   1083835904 = 0x409a0600 virtual not yet known)
 *         "handle": 1,              // interface handle (default: position + 1)
 *         "imtype": 15,             // interface-manager type (imc_interface_get_type)
 *         "flags": 0,               // imc_s_interface_get_flags
 *         "parse_kind": 2,          // imc_ifname_parse kind (2 physical)
 *         "ifindex": 3 }            // ifname_to_index (absent: the service fails)
 *     ],
 *     "subinterfaces": { "Eth0/1/3": ["Eth0/1/3.10", "Eth0/1/3.20"] },
 *     "router_type": 0,
 *     "time_stamp_ns": 1700000000000000000
 *   }
 * Names not listed: imc_interface_find answers call status 0 and response
 * status kImNotFound; imc_ifname_parse answers kind 0 and status 0.
 * Loading replaces the whole model (missing keys take the empty value).
 * Every key is one of those above and stands once in its object; names are
 * strings of 1 to IMC_IFNAME_LEN bytes without control characters, no two
 * interfaces with one name (service form) or one handle, no sub-interface
 * twice in a list, no parent twice; numbers are integers from 0 to their
 * field's largest value (status, handle, parse_kind, ifindex, router_type:
 * 32 bits; imtype 16; flags, time_stamp_ns 64), written as JSON numbers or
 * as strings of one in decimal or 0x hexadecimal ("0x409a0600"); a handle
 * is at least 1.  Anything else fails the load, which then changes
 * nothing, with one line "at <JSON pointer> (line L, column C): <what>".
 *
 * The embedded default (device_reset_default):
 *   Eth0/1/2 (handle 1, imtype 15, ifindex 3), Eth0/1/3 (2, 15, 4),
 *   Eth0/0/1 (3, 15, 7): status 0, flags 0, parse kind 2;
 *   Bundle-Ether1 (handle 4, imtype 78, ifindex 100, parse kind 0);
 *   Bundle-Ether5 and Loopback5: status 0x409a0600 (virtual, not yet known);
 *   sub-interfaces Eth0/1/3: Eth0/1/3.10, Eth0/1/3.20; Bundle-Ether1:
 *   Bundle-Ether1.100; router type 0; time stamp 1700000000 s.
 * Type conversion: im type 15 -> 6, 78 -> 161, 24 -> 24, 53 -> 53,
 * 135 -> 135, else 1 ("other"); ifmib type texts 6 "ethernetCsmacd",
 * 161 "ieee8023adLag", 24 "softwareLoopback", 53 "propVirtual",
 * 135 "l2vlan", others none.
 *
 * ---------------------------------------------------------------- journal
 *
 * One line per call the library makes into the stand-in, in order, each
 * starting with the operation's name.  The output-tree add is journaled as
 *   add_path path=<path> ns=<module or -> value=<text or -> node=<request tag or -> list=<0|1> flags=0x<hex> tree=<root|entry>
 * (namespaces printed as module names when known; a request node passed as
 * the tree prints as "entry").  Plug-in stand-ins journal
 * "<function> node=<tag or -> tree=<root|entry|->" (the two defaults hooks
 * "<function> ifname=<name> node=... tree=...").  Framework operations
 * journal under short names: hierarchy_add, hierarchy_remove,
 * hierarchy_error, update_current_list_node, output_list_push/pop,
 * get_node_info, search_list, search_or_add_list, trim_set, trim_free,
 * check_oc_leafref, validate_data_ns, add_data_ns, itree_push/size/peak/
 * peak_level/pop; services, allocations and syslog under their C names.
 * yfw_map_do_these_match, yfw_map_is_request_add/delete and the logger
 * calls are journaled only in verbose mode.  A call failed by fail() has
 * " fault=0x<hex>" appended to its line.
 */
#ifndef YFWHOST_HOST_H
#define YFWHOST_HOST_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "ocifmgr/yfw_platform.h"
#include "ocifmgr/yfw_types.h"
#include "yfwhost/standin.h"  // the file test's switch for programs in C, installed with the stand-in

#ifndef YFWHOST_EXPORT
#define YFWHOST_EXPORT __attribute__((visibility("default")))
#endif

namespace yfwhost {

// Statuses of the stand-in's framework operations.
constexpr uint32_t kHierarchyNotTop = 0x70a10001u;  // remove of a node that is not on top
constexpr uint32_t kHierarchyEmpty = 0x70a10002u;   // hierarchy empty
constexpr uint32_t kNotFound = 0x70a10003u;         // search, node info: nothing found
constexpr uint32_t kBadArgs = 0x70a10004u;          // a missing argument
constexpr uint32_t kNoMemory = 0x70a10005u;         // no current session / allocation failed
constexpr uint32_t kLeafrefMismatch = 0x70a10006u;  // leafref check: config/<key> differs from the key
constexpr uint32_t kBadIdentityNs = 0x70a10007u;    // identity namespace differs
constexpr uint32_t kBadPath = 0x70a10008u;          // empty or malformed path
constexpr uint32_t kItreeFail = 0xe0000001u;        // itree stack failure (top bits set)
constexpr uint32_t kImNotFound = 0x409a0100u;       // interface manager: no such interface
constexpr uint32_t kServiceFail = 0x70a10009u;      // a service refused (no such entry)
constexpr uint32_t kUnplaced = 0x70a1000au;         // an add crossing a published list that no entry takes (rule 4)

// Declarative request-node description, built into 200-byte records by
// Session::build.  N("interface", {N("name", "Eth0/1/2"), N("config", {N("mtu", "1500")})})
struct YFWHOST_EXPORT Spec {
    std::string tag;
    std::string value;
    bool has_value = false;
    std::string ns;     // empty: none (flag 0x04 clear)
    std::string id_ns;  // identity namespace the decoder recorded for the value (empty: none)
    uint32_t op = 0;
    uint32_t schema_kind = 0;
    uint8_t is_key = 0;
    std::vector<Spec> kids;

    Spec &with_ns(const std::string &n) {
        ns = n;
        return *this;
    }
    Spec &with_id_ns(const std::string &n) {
        id_ns = n;
        return *this;
    }
    Spec &with_op(uint32_t o) {
        op = o;
        return *this;
    }
    Spec &with_kind(uint32_t k) {
        schema_kind = k;
        return *this;
    }
    Spec &key() {
        is_key = 1;
        return *this;
    }
};
YFWHOST_EXPORT Spec N(const std::string &tag, std::initializer_list<Spec> kids = {});
YFWHOST_EXPORT Spec N(const std::string &tag, const char *value);
YFWHOST_EXPORT Spec N(const std::string &tag, const std::string &value);
YFWHOST_EXPORT Spec N(const std::string &tag, const char *value, std::initializer_list<Spec> kids);

// The record's reserved area as the stand-in and its hosts use it (the one
// place that says its layout; the accessors are inline, for a decoder that
// writes every record it makes):
//   bytes 0-7   the identity namespace the decoder recorded for the node's
//               value (a text pointer; none when zero).
//               yfw_map_validate_data_ns reads it.
//   bytes 8-15  where a native record stands in the document its host read:
//               a word other than 0, one per node of the document, the same
//               in every copy of the node and whichever window hands it on
//               (ocifmap's decoder keeps there the node's offset in its
//               input, plus one).  The stand-in tells native records apart
//               by it, never by the address of memory a window hands back;
//               a record without one (0) is told by its address until the
//               records handed on so far are given back
//               (Session::native_released).
// For a null record the setters do nothing and the readers answer none (0).
inline constexpr size_t kIdentityNsAt = 0;
inline constexpr size_t kNativePlaceAt = kIdentityNsAt + sizeof(const char *);
static_assert(kNativePlaceAt + sizeof(uint64_t) <= sizeof(yfw_map_node::reserved));

inline void set_identity_ns(yfw_map_node *node, const char *ns) {
    if (node != nullptr) std::memcpy(node->reserved + kIdentityNsAt, &ns, sizeof ns);
}
inline const char *identity_ns(const yfw_map_node *node) {
    const char *ns = nullptr;
    if (node != nullptr) std::memcpy(&ns, node->reserved + kIdentityNsAt, sizeof ns);
    return ns;
}
inline void set_native_place(yfw_map_node *node, uint64_t place) {
    if (node != nullptr) std::memcpy(node->reserved + kNativePlaceAt, &place, sizeof place);
}
inline uint64_t native_place(const yfw_map_node *node) {
    uint64_t place = 0;
    if (node != nullptr) std::memcpy(&place, node->reserved + kNativePlaceAt, sizeof place);
    return place;
}

class SessionImpl;

// A node of the output tree as printers and checks read it, without
// refreshing any record: children in insertion order through first/next.
// Read-only (the stand-in owns it); valid while its Session lives.
struct OutNode {
    const char *tag = nullptr;      // "" for the root
    const char *ns = nullptr;       // none: the add gave none
    const char *value = nullptr;    // none: no value
    const char *data_ns = nullptr;  // identity namespace of the value (yfw_map_datatree_add_data_ns), or none
    OutNode *parent = nullptr;      // none for the root
    OutNode *first = nullptr;       // first child
    OutNode *next = nullptr;        // next sibling
    uint32_t op = 0;
    bool entry = false;  // a list entry (schema_kind 4 in its record)
};

// One request: context, request state, request, output tree and all request memory.
class YFWHOST_EXPORT Session {
public:
    explicit Session(uint32_t op_code = 1);
    ~Session();  // frees all request memory
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    yfw_map_ctx *ctx();
    yfw_map_request_state *state();
    yfw_map_request *request();
    yfw_map_datatree *tree();         // the output tree root
    yfw_map_node *root_node();        // the same, as a record
    const OutNode *out_root() const;  // the same, as a node to read (no refresh needed)

    // Request-node building (memory owned by the session).
    yfw_map_node *node(const char *tag, const char *value = nullptr, const char *ns = nullptr, uint32_t op = 0);
    // Copies the kids' records into one contiguous array below parent and
    // sets parent's flag 0x40 and child_count; returns the array.  The
    // records passed in are not changed (the children are the copies).
    yfw_map_node *set_children(yfw_map_node *parent, std::initializer_list<yfw_map_node *> kids);
    yfw_map_node *set_children(yfw_map_node *parent, const std::vector<yfw_map_node *> &kids);
    // Builds a whole request tree; returns its top record.
    yfw_map_node *build(const Spec &spec);
    // Child of n tagged tag (first), or none.
    static yfw_map_node *child(yfw_map_node *n, const char *tag);

    // Output tree.
    void refresh();  // brings every children/child_count array up to date
    // One line per node, indented two spaces per level:
    //   "<tag>[<key>=<value>] = <value> [<module>] [delete|remove|replace|create]"
    // list entries carry their key predicate when the key leaf is known;
    // the namespace is printed where it differs from the parent's.
    std::string dump();
    // Output lookup by absolute path, e.g. "/interfaces/interface[name=Eth0/1/2]/config/mtu".
    // A predicate [k=v] selects the entry whose child k has value v; without
    // predicate the first match.  Refreshes the tree first.
    const yfw_map_node *find(const char *abs_path);
    const char *value_at(const char *abs_path);  // find()->value or none
    size_t count(const char *abs_path);          // number of nodes matching the path
    size_t output_node_count() const;            // nodes added to the output tree
    // Records copied into the children arrays since the session began (by the searches and by refresh,
    // find and dump): what the copies cost, in proportion to the nodes added and read whatever their order.
    uint64_t records_copied() const;

    // Request memory statistics (for leak tests).
    size_t live_allocations() const;  // blocks handed out by yfw_strdup / ubo_named_calloc_ and internal arrays
    size_t hierarchy_depth() const;
    // Native list entries merged by key: an output list entry a search found (or made) for a key that
    // the native list entry being walked holds, first made or found for another entry of the same tag
    // below the same hierarchy parent (a sibling in one native list), counts that entry once, however
    // many roots walk it and whichever windows hand it and its parent on (both told by native_place).
    size_t merged_entries() const;
    // The native records handed to the walks so far are given back: their memory may hold other records
    // from now on (a host that hands native data on in windows says so between two windows).  What the
    // session read of them goes: the current entry of each list path, the native keys read.  What it keeps
    // of a native node is kept by its place, which the same node has again in a later window; a record
    // without a place is another record from now on, whatever its address.
    void native_released();
    size_t itree_size() const;
    const char *trim_prefix() const;  // none when no prefix is in force
    // Identity namespace declared with yfw_map_datatree_add_data_ns at the node of abs_path.
    const char *identity_ns_at(const char *abs_path);

    // What this session recorded (the free functions journal() and last_error_record() read the records
    // of the session serving the calling thread).
    const std::vector<std::string> &journal() const;
    const std::string &last_error_record() const;

    static Session *current();  // the session serving the calling thread: the context-free operations'

    // While a Serve lives, the session serves the thread that made the Serve (for a session made on another
    // thread); it ends before the session does.
    class YFWHOST_EXPORT Serve {
    public:
        explicit Serve(Session &s);
        ~Serve();
        Serve(const Serve &) = delete;
        Serve &operator=(const Serve &) = delete;

    private:
        SessionImpl *impl_;
    };

    SessionImpl *impl() { return impl_; }

private:
    SessionImpl *impl_;
};

// ---------------------------------------------------------------- journal
YFWHOST_EXPORT void journal_enable(bool on);
YFWHOST_EXPORT bool journal_enabled();
YFWHOST_EXPORT void journal_clear();
// Verbose: also journal yfw_map_do_these_match, yfw_map_is_request_add/delete
// and the logger calls (off by default: they are many).
YFWHOST_EXPORT void journal_verbose(bool on);
YFWHOST_EXPORT const std::vector<std::string> &journal();
// Lines starting with prefix (e.g. "add_path", "imc_interface_find").
YFWHOST_EXPORT std::vector<std::string> journal_grep(const std::string &prefix);
YFWHOST_EXPORT std::string journal_text();  // all lines joined with "\n"
// Module name of a namespace text ("-" for none, the text itself when unknown).
YFWHOST_EXPORT std::string ns_module(const char *ns);

// ---------------------------------------------------------------- logger
struct LogRecord {
    int level;             // 0 error (err_log handle), 3 trace (trace_log handle), -1 unknown handle
    std::string text;      // formatted
    const uint32_t *slot;  // filter slot of the call site
};
YFWHOST_EXPORT void set_gate(int level, bool on);  // default: levels 0 and 3 on
YFWHOST_EXPORT void set_lstrace(yfw_map_ctx *ctx, bool on);
YFWHOST_EXPORT void log_keep(bool on);  // keep log records (default on)
YFWHOST_EXPORT const std::vector<LogRecord> &log_records();
YFWHOST_EXPORT const std::vector<std::string> &trace_records();
YFWHOST_EXPORT const std::vector<std::string> &syslog_records();  // "<priority>: <text>"
// The text of the last record the library handed the error log (the
// err_log handle), kept whether or not log_keep is on; empty when none
// since reset_all or error_record_clear.
YFWHOST_EXPORT const std::string &last_error_record();
// The node hierarchy of the current session, bottom first, when the library
// handed the error log that record: the node on top is the one the walk was
// in (by the time the failed status returns, the walk has popped it again).
// Empty when there is no record or no session.
YFWHOST_EXPORT const std::vector<const yfw_map_node *> &last_error_hierarchy();
// What the stand-in refused when the last error record is its own refusal
// of an add (kUnplaced, placement rule 4), for a host to name what the
// library passes up without a subject: status 0 when the last error record
// is none or another.
struct Refusal {
    uint32_t status = 0;
    std::string path;        // the add's path, as the library passed it
    std::string list;        // the published list that no open entry holds
    std::string native_tag;  // the native entry on top of the output list: its tag ("" with none)
};
YFWHOST_EXPORT const Refusal &last_refusal();
// The last error record, its hierarchy and its refusal are forgotten.
YFWHOST_EXPORT void error_record_clear();
YFWHOST_EXPORT uint32_t trace_index();  // value the next ret_nc_yfw_trace_index_incr gives
YFWHOST_EXPORT void *err_log_handle();
YFWHOST_EXPORT void *trace_log_handle();
YFWHOST_EXPORT void *lstrace_handle();
// Journal off, gates off, log records not kept: for benchmarks.
YFWHOST_EXPORT void quiet();

// Null mode, for benchmarks that time the library apart from the stand-in
// (off by default; reset_all turns it off).  While on, the operations that
// build or read the output tree, and those that only record, answer 0 at
// once, record nothing and journal nothing:
//   yfw_map_datatree_add_path_flagged, yfw_map_datatree_add_data_ns,
//   yfw_map_search_list, yfw_map_search_or_add_list (out entry, and
//   state->list_slot for the latter, set to one shared blank record: tag "",
//   no value, no children), yfw_add_to_output_list_ctx and
//   yfw_remove_from_output_list_ctx (out_list_depth unchanged),
//   yfw_map_copy_trim_path_list_ctx, yfw_map_free_trim_path_list_ctx,
//   yfw_map_check_oc_leafref, yfw_map_validate_data_ns.
// The request-context operations whose answers steer the walk keep working,
// unjournaled, so that the walk takes the same road: the node hierarchy,
// yfw_map_update_current_list_node, yfw_map_get_node_info, the itree stack,
// and the pure tests yfw_map_do_these_match and yfw_map_is_request_add/delete.
// Nothing is written to the session's output tree.
YFWHOST_EXPORT void set_null_mode(bool on);
YFWHOST_EXPORT bool null_mode();
// Null mode's index (off by default; reset_all turns it off): while it is on,
// null mode answers the output tree's searches as the tree would, from an
// index of the list entries the walk made, so that the walk takes the
// branches it takes against the output tree.  Every list add (list flag 1, no
// value) and search_or_add makes an entry, a blank record of its own; the
// first value of a key leaf (one a search named) added directly below an
// entry made by a list add, among the 16 adds after it (placed by the rules
// above, the trim prefix included), is its key;
// yfw_map_search_list answers the entry of
// that list and key below the tree given, or kNotFound; search_or_add finds
// or makes it and sets list_slot to it.  Nothing else is kept.  The index
// keeps its storage from one session to the next.
YFWHOST_EXPORT void set_null_index(bool on);

// ---------------------------------------------------------------- memory that ran out
// The C operations the library calls never let an exception through the library's frames: those are C
// functions to their callers (the framework is C, and the library keeps its state in pairs of calls, not in
// destructors), so nothing may unwind them.  Memory that runs out in an operation (std::bad_alloc from the
// stand-in's arena, node pool, strings, vectors; request memory none could give) is kept, and the operation
// answers as the platform answers memory it cannot have: kNoMemory, or none for an operation that answers
// memory or a text.  What the library made of such an answer is not to be taken: its host ends the request
// saying memory ran out.
// Whether memory ran out in an operation served on this thread since reset_all.
YFWHOST_EXPORT bool memory_ran_out();
// Keeps that memory ran out in the operation being served on this thread.
YFWHOST_EXPORT void note_memory_ran_out();
// The end of a C operation after its body's function-try-block `try`: memory that ran out is kept and the
// operation answers `answer` (empty for a void operation).
#define YFWHOST_NO_MEMORY(answer)                                                                                      \
    catch (const std::bad_alloc &) {                                                                                   \
        ::yfwhost::note_memory_ran_out();                                                                              \
        return answer;                                                                                                 \
    }

// ---------------------------------------------------------------- faults
// Faults of the calling thread's calls (whatever the session).
// The next `times` calls (-1: every call) of operation op (its C name, e.g.
// "imc_interface_find", "yfw_map_datatree_add_path_flagged", "sysdb_find",
// or a plug-in stand-in's function) return status; it replaces the faults
// armed for op before.  Operations returning a pointer (yfw_strdup,
// ubo_named_calloc_, convert_ifmibtype_to_string) return none instead;
// yfw_debug_should_log / do_these_match / is_request_* return status as int.
// "imc_interface_find.response" sets the response status instead of the
// call's.  The faults "<op>.none" of yfw_map_datatree_add_path_flagged (with
// an out entry asked for), yfw_map_search_list, yfw_map_search_or_add_list,
// yfw_map_get_node_info, yfw_map_util_itree_stack_peak(_level) and
// sysdb_list_next make a call that succeeds hand back none (its out entry,
// text or name; the status is not used); "sysdb_find.count" leaves the
// count as the caller preset it, "sysdb_find.none" hands back no list.  A failing call is journaled with
// " fault=0x<hex>".
YFWHOST_EXPORT void fail(const std::string &op, uint32_t status, int times = -1);
// The nth call of op from now (1: the next) and the times - 1 calls after it
// (times -1: every call from the nth on) return status, the calls before
// it pass; it adds to the faults armed for op (each counts the calls on
// its own: a call fails when one of them fails it).
YFWHOST_EXPORT void fail_at(const std::string &op, uint64_t nth, uint32_t status, int times = 1);
// The operation every allocation of request memory counts as, beside its
// own: the calls of yfw_strdup and ubo_named_calloc_ together, so that
// fail_at(kAllocation, n, ...) fails the nth allocation whichever it is.
constexpr const char *kAllocation = "allocation";
YFWHOST_EXPORT void clear_faults();
// How many injected faults fired since reset_all or clear_faults: calls that
// fail() or fail_at() failed, and answers of plug-in stand-ins whose status
// set_plugin_status made non-zero.  A fault only configured counts nothing.
// An allocation failed by a kAllocation fault counts as a fault of its own
// operation too.
YFWHOST_EXPORT size_t faults_fired();
// The faults of operation op (as fail() or set_plugin_status() names it) that fired.
YFWHOST_EXPORT size_t faults_fired(const std::string &op);
// While on (the calling thread's; off by default, kept by reset_all), every
// call of an operation that can be failed is counted by its name (as fail()
// names it; the allocations also as kAllocation), so that a fault can be
// armed at each of them; reset_all and clear_faults clear the counts.
YFWHOST_EXPORT void count_calls(bool on);
YFWHOST_EXPORT uint64_t calls_counted(const std::string &op);

// ---------------------------------------------------------------- device model
struct Interface {
    std::string name;     // slash form
    uint32_t status = 0;  // imc_interface_find response status
    uint32_t handle = 0;
    uint16_t imtype = 15;
    uint64_t flags = 0;
    uint32_t parse_kind = 2;
    bool has_ifindex = true;
    uint32_t ifindex = 0;
};
YFWHOST_EXPORT void device_reset_default();
YFWHOST_EXPORT bool device_load_json(const std::string &text, std::string *err);
/*
 * Reads at most max_bytes of a file (a regular file, a pipe, a device): a
 * regular file that holds more when it is looked at is refused before a
 * byte of it is read, one that holds less is read into one buffer of its
 * size.  err "cannot read the file: <the system's reason>", "too large: S
 * bytes, more than N" (too_large), "more than N bytes (the most read from
 * a file that is not a regular file)", "changed while it was read: it grew
 * past N bytes" (grew_past: a regular file that grew past max_bytes while
 * it was read) or as above.
 */
YFWHOST_EXPORT bool device_load_file(const std::string &path, std::string *err, size_t max_bytes = SIZE_MAX);
/*
 * device_load_file's reading of the open fd, from where it stands: regular
 * tells a regular file, which held size bytes from there when it was looked
 * at (fstat).
 */
YFWHOST_EXPORT bool device_load_fd(int fd, bool regular, size_t size, std::string *err, size_t max_bytes = SIZE_MAX);
/*
 * Reads fd from where it stands to its end, appending to text, at most
 * max_bytes in all: 0, -1 when there is more (text then holds
 * max_bytes + 1 bytes more), or the errno of the read that failed.  The
 * first expected bytes (what a regular file held when it was looked at)
 * are read into one buffer of that size, the rest in blocks.
 */
YFWHOST_EXPORT int read_to_end(int fd, size_t max_bytes, std::string &text, size_t expected = 0);
/* "changed while it was read: it grew past N bytes": a regular file read up to its bound, N its size there. */
YFWHOST_EXPORT std::string grew_past(uint64_t bytes);
/* "too large: S bytes, more than N": a regular file of size bytes, refused before it is read (N the most read). */
YFWHOST_EXPORT std::string too_large(uint64_t size, size_t max_bytes);
/* "cannot read the file: <the system's reason for error>": an input file that could not be opened or read. */
YFWHOST_EXPORT std::string cannot_read(int error);
YFWHOST_EXPORT void device_clear();                              // no interfaces, no sub-interfaces
YFWHOST_EXPORT void device_add_interface(const Interface &itf);  // replaces one of the same name
YFWHOST_EXPORT void device_remove_interface(const std::string &name);
YFWHOST_EXPORT void device_set_subinterfaces(const std::string &parent, const std::vector<std::string> &subs);
YFWHOST_EXPORT const Interface *device_interface(const std::string &name);
// The names of the device's interfaces, in order.
YFWHOST_EXPORT std::vector<std::string> device_interface_names();
// The interface names the library asked the interface manager, the ifindex service or the system
// database (sub-interfaces of) about that the device does not hold, each once, in the order first
// asked, slash form (since reset_all or device_misses_clear).
YFWHOST_EXPORT const std::vector<std::string> &device_misses();
YFWHOST_EXPORT void device_misses_clear();
// The platform's file test of the system-database library (the path this build's library tests,
// sysdb_library_path(): OCIFMGR_SYSDB_LIB, by default "/pkg/lib/libsysdb.so").  The stand-in interposes
// the C library's access(): for that path it answers itself, present (0) unless told missing (-1, errno
// ENOENT), and journals "access path=<path> mode=<R_OK...> answer=<0|missing>"; no file is read or made.
// Every other path is answered by the C library, unjournaled; a null path as the C library answers it, -1
// with errno EFAULT (whatever the compiler makes of the C library's declaration, which says the path is
// never null).  A process-wide switch (reset_all: present).
YFWHOST_EXPORT void set_sysdb_library_present(bool present);  // C: yfwhost_set_sysdb_library_present (standin.h)
YFWHOST_EXPORT bool sysdb_library_present();
YFWHOST_EXPORT const char *sysdb_library_path();
// The last test of the calling thread that answered no (the stand-in's "missing" or the C library's
// refusal), since refused_access_clear(); none when every test since passed.  path is cut at 511 bytes; a
// test of a null path keeps none.
struct AccessAnswer {
    const char *path = nullptr;
    int mode = 0;
    int error = 0;  // errno of the refusal
};
YFWHOST_EXPORT const AccessAnswer *last_refused_access();
YFWHOST_EXPORT void refused_access_clear();
YFWHOST_EXPORT void set_router_type(uint32_t type);
YFWHOST_EXPORT void set_time_stamp(uint64_t ns);
// Status returned by every call of a plug-in stand-in function (full C name), the calling thread's.
YFWHOST_EXPORT void set_plugin_status(const std::string &fn, uint32_t status);
YFWHOST_EXPORT uint32_t plugin_status(const std::string &fn);
YFWHOST_EXPORT uint32_t plugin_status(const char *fn);
// What a plug-in stand-in function answers when called: the status of a
// fault armed for fn with fail() or fail_at() when one is due, else
// plugin_status(fn); a non-zero answer counted as a fault fired
// (faults_fired).
YFWHOST_EXPORT uint32_t plugin_answer(const char *fn);
// The calls of the plug-in stand-in functions (plugin_answer) by function name, in the order first called
// (since reset_all).
YFWHOST_EXPORT std::vector<std::pair<std::string, size_t>> plugin_calls();
// Ethernet augment stand-ins add one marker path "/interfaces/interface/ethernet/<tag>" below the tree when on.
YFWHOST_EXPORT void set_plugin_marker(bool on);
YFWHOST_EXPORT bool plugin_marker();

// Journal and logs (the calling thread's, or its serving session's), trace
// index, the thread's faults and plug-in statuses, the device and the
// process's switches back to defaults (tests call it in SetUp); while no
// request runs on another thread.  Journal stays enabled.
YFWHOST_EXPORT void reset_all();

// Used by the plug-in stand-ins.
YFWHOST_EXPORT void journal_line(std::string line);
YFWHOST_EXPORT std::string tree_kind(const yfw_map_datatree *tree);  // "root", "entry" or "-"
// One call of a plug-in stand-in function fn: journals "<fn> node=<tag> tree=<kind>" and returns its
// status (plugin_answer).
YFWHOST_EXPORT uint32_t plugin_call(const char *fn, const yfw_map_node *node, const yfw_map_datatree *tree);

}  // namespace yfwhost

#endif /* YFWHOST_HOST_H */

/*
 * The structure-aware decoder of the fuzz targets: one fuzz input becomes
 * one request (operation code, request-state words, platform faults) and
 * one tree of yfw_map_node records, which a target hands to a root walker.
 *
 * Input layout (bytes; reading past the end gives zeros, so every input
 * decodes, and a short input gives a small tree):
 *
 *   header  h         bits 0-2 operation code: 0 get-config, 1 edit with
 *                     keys, 2 get, 3 edit (2), 4 a word that follows, 5-7
 *                     the target's usual code; bit 3 request words follow;
 *                     bit 4 faults follow; bit 5 an argument byte follows
 *                     (bit 0 no node, bit 1 no tree, bit 2 a device section
 *                     follows, bit 3 router type 7, bit 4 later faults
 *                     follow); bit 6 messages on
 *                     (gates open, trace buffer on); bit 7 the top node
 *                     keeps its decoded tag and namespace (else it takes the
 *                     root's own)
 *   words             list_walk_mode, expand_all, keys_only, data_type,
 *                     edit_pass_flags (each a word: one byte, 0xff: four
 *                     bytes follow), select_flags[3], then three bytes of
 *                     the request's select node (flags, key_flags,
 *                     walk_flags | fw_sel bits)
 *   faults  n         n % 4 entries of: operation (index into fault_ops()),
 *                     times (0: every call, else 1..4), status (index into
 *                     the status table; 7: a word follows); each fails the
 *                     first calls of its operation
 *   later faults n    (argument bit 4) n % 4 entries of: operation, call
 *                     word k, times, status (as for faults): each fails
 *                     the (k + 1)-th call of its operation in the run and
 *                     the times - 1 calls after it (times 0: every call
 *                     from then on), the calls before it passing; beside
 *                     the faults above, and among each other (each counts
 *                     the calls on its own).  The operation "allocation"
 *                     counts every allocation of request memory
 *   device            sub-interface lists: n % 8 of (parent text, m % 8 of
 *                     sub-interface texts); then interfaces: n % 4 of (name
 *                     text, status byte (0 found, 1 virtual not yet known,
 *                     2 unknown, else found), im-type byte (index into
 *                     15, 78, 24, 53, 135, 1), parse kind byte, flags byte,
 *                     ifindex word (0xffffffff: none)).  A text is one byte:
 *                     bit 7 clear, a known value (index); set, a literal
 *                     text follows.
 *   node              shape byte s:
 *                       bits 0-1 tag: 0 schema tag (two bytes index),
 *                                1 literal text, 2 none, 3 over-long
 *                                (schema tag repeated, two bytes length)
 *                       bits 2-3 value: 0 none, 1 known value (one byte),
 *                                2 literal text, 3 schema tag (two bytes)
 *                       bits 4-5 namespace: 0 none, 1 known (one byte),
 *                                2 the parent's, 3 literal text
 *                       bit 6    extras byte e follows: bits 0-2 op,
 *                                bits 3-5 schema kind, bit 6 is_key,
 *                                bit 7 a second byte follows: bit 0 raw
 *                                flags byte follows (replaces the computed
 *                                ones), bit 1 identity namespace index
 *                                follows, bit 2 key_flags and walk_flags
 *                                bytes follow
 *                       bit 7    children byte c follows: bits 0-5 count
 *                                (63: two bytes follow), bit 6 a count
 *                                without array, bit 7 a chain: two bytes
 *                                depth, one child decoded and nested that
 *                                deep
 *                     then the children, each a node.
 *   literal text      one byte length (0xff: two bytes follow), the bytes.
 *   more steps        (decode with max_steps > 0 only) up to max_steps of:
 *                     a walker selector byte, then a node.
 *
 * Every text is its own allocation of exactly its length plus the NUL, and
 * every children array is exactly child_count records, so the sanitizers
 * see any read past either.
 */
#ifndef OCIFMGR_FUZZ_TREE_DECODER_H
#define OCIFMGR_FUZZ_TREE_DECODER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ocifmgr/yfw_types.h"

namespace yfwhost {
class Session;
}

namespace ocif_fuzz {

// Limits of a decoded tree.
constexpr size_t kMaxNodes = 20000;
constexpr uint32_t kMaxDepth = 4000;
constexpr size_t kMaxText = 65535;

// The fixed tables of the format.  Entries are only ever appended, so that
// kept inputs keep their meaning; the schema tags are not fixed (they follow
// the schema files), which is why kept inputs are re-encoded with literal
// texts (encode()).
const std::vector<const char *> &schema_tags();
const std::vector<const char *> &known_namespaces();
const std::vector<const char *> &known_values();
const std::vector<const char *> &fault_ops();
const std::vector<uint32_t> &fault_statuses();

struct Fault {
    uint8_t op = 0;          // index into fault_ops()
    uint8_t times = 0;       // 0 every call, else that many calls
    uint8_t status = 0;      // index into fault_statuses(), 7 the word
    uint32_t word = 0;
    uint32_t call = 0;       // a later fault: the calls of its operation that pass first
};

// Platform data of a case: the system database's sub-interfaces and the
// interface manager's interfaces, on top of the stand-in's default device.
struct SubList {
    std::string parent;
    std::vector<std::string> subs;
};
struct Iface {
    std::string name;
    uint8_t status = 0;
    uint8_t imtype = 0;
    uint8_t parse_kind = 0;
    uint8_t flags = 0;
    uint32_t ifindex = 0;
};

// The decoded request.
struct Case {
    uint32_t op_choice = 5;  // header bits 0-2
    uint32_t op_word = 0;
    bool have_words = false;
    uint32_t list_walk_mode = 0;
    uint32_t expand_all = 0;
    uint32_t keys_only = 0;
    uint32_t data_type = 0;
    uint32_t edit_pass_flags = 0;
    uint8_t select_flags[3] = {0, 0, 0};
    uint8_t select_node[3] = {0, 0, 0};
    std::vector<Fault> faults;     // at the first calls of their operations
    std::vector<Fault> later;      // at a later call (argument bit 4)
    uint8_t args = 0;        // bit 0 no node, bit 1 no tree, bit 2 device, bit 3 router type 7, bit 4 later faults
    std::vector<SubList> sub_lists;
    std::vector<Iface> ifaces;
    bool messages = false;
    bool keep_top = false;
    yfw_map_node *top = nullptr;
    // Further walks of the same request (sequence target): selector, top node.
    struct Step {
        uint8_t selector = 0;
        yfw_map_node *top = nullptr;
    };
    std::vector<Step> steps;
};

// Owns every record and text of the decoded trees.
class Arena {
public:
    yfw_map_node *nodes(size_t count);
    char *text(const char *data, size_t len);
    size_t node_count() const { return node_count_; }

private:
    std::vector<std::unique_ptr<yfw_map_node[]>> arrays_;
    std::vector<std::unique_ptr<char[]>> texts_;
    size_t node_count_ = 0;
};

// Decodes data into c (tree memory from arena), with up to max_steps further
// steps after the first tree.  Never fails.  A tree is decoded without
// recursion (a work stack of its own), so that every depth up to kMaxDepth
// decodes whatever stack the thread has, under the sanitizers too.
void decode(const uint8_t *data, size_t size, Arena &arena, Case &c, size_t max_steps = 0);

// The operation of a fault (an entry of fault_ops()) and its status.
const char *fault_op(const Fault &f);
uint32_t fault_status(const Fault &f);

// The operation code of the case for a target whose usual code is usual.
uint32_t op_code(const Case &c, uint32_t usual);

// Applies the device data of c to the stand-in (after yfwhost::reset_all,
// before the session starts).
void apply_device(const Case &c);

// Applies the request words, faults and message switches of c to a fresh
// session.
void apply(const Case &c, yfwhost::Session &session);

// Encodes a case with literal texts only: the result decodes to the same
// request and tree whatever the schema tags are.  A run of one-child nodes
// that are copies of the last is written as a chain.  Without recursion, as
// the decoder.
std::vector<uint8_t> encode(const Case &c);

// The encoding of one tree with a plain header (usual operation code, no
// words, no faults); for seeds.
std::vector<uint8_t> encode_tree(const yfw_map_node *top, uint32_t op_choice, bool keep_top);

}  // namespace ocif_fuzz

#endif /* OCIFMGR_FUZZ_TREE_DECODER_H */

/*
 * RFC 7951 JSON -> request tree of yfw_map_node records.
 *
 * The decoder turns one JSON document (a published request, a read filter,
 * or native data) into the node records the library's walkers take:
 *
 *   - every member of an object becomes a child node, in the order the
 *     members stand in the file; the children of one node lie contiguously
 *     in one array;
 *   - "module:name" qualifies a member (its namespace is the module's); an
 *     unqualified member inherits its parent's namespace; top members must
 *     be qualified;
 *   - an object is a container (no value), an array of objects a list (one
 *     list-entry node per element, all with the member's tag), an array of
 *     scalars a leaf-list (one leaf node per element), a scalar a leaf;
 *     numbers keep their text exactly as written ("1500", "1e+20", a 30-digit
 *     integer), booleans become "true" and "false"; [null] (the empty leaf)
 *     and {} give a node without value;
 *   - a member qualified with its parent's module is the same member as its
 *     unqualified form ("interface" and "openconfig-interfaces:interface"
 *     inside "openconfig-interfaces:interfaces"): the two are a duplicate;
 *   - an identity value in RFC 7951 form ("iana-if-type:ethernetCsmacd")
 *     reaches the library as the bare name ("ethernetCsmacd"); the
 *     identity's namespace is handed to NodeAllocator::set_value_ns;
 *   - RFC 7952 annotations carry the operation: a member "@" inside an
 *     object (container or list entry) and "@name" beside a leaf (for a
 *     leaf-list an array of annotations, one per entry or null), holding
 *     {"ietf-netconf:operation": OP}.  OP maps to yfw_map_node.op as
 *         "merge" 0, "replace" 1, "create" 2, "delete" 3, "remove" 4.
 *     Without an annotation a node's op is 0; operations are not copied
 *     down to the children (the framework's is_request_delete decides
 *     what a deleted ancestor means);
 *   - flags: 0x01 tag, 0x02 value (when the node has one), 0x04 namespace,
 *     0x40 children (when child_count > 0); schema_kind 1 leaf, 2 leaf-list
 *     entry, 3 container, 4 list entry (the walkers mark nodes again).
 *     Tags are shared: the nodes of one tag point at one text.
 *
 * With a schema (the published models) the decoder also checks the JSON
 * type of every value against its leaf as RFC 7951 writes it (a number for
 * integers of up to 32 bits, a string for 64-bit integers, decimals and
 * every text type, true or false for a boolean, [null] for the empty type;
 * [null] is taken for any leaf: a filter's selection, an edit's deletion),
 * that an identity of another module than its leaf's is written with its
 * module, that no two entries of a list have the same keys, the node
 * kinds (a list is an array of objects, ...), and that no string value
 * holds a character a YANG string cannot hold (yfwhost::json::excluded_char:
 * a control character but tab, newline and carriage return, a
 * non-character).  Without a schema none of these is checked.
 *
 * Bad input (not JSON, a nesting deeper than the limit, an over-long text,
 * U+0000 in a name or a value, an object of more members than the limit, a
 * duplicate member, a wrong top member, an unknown module, wrong value
 * types, a list that is not an array, a bad annotation) gives a DecodeError
 * naming the place in the file as a JSON pointer; nothing is built then.
 * Memory that runs out is no fault of the document: where the allocator
 * gives none, or the decoder's own tables cannot grow, decode() throws
 * std::bad_alloc, whatever it had read.
 * The text is read once, in one streaming pass that builds the nodes as it
 * goes, without recursion (no input can exhaust the stack) and in time
 * linear in the input.  A fault of the JSON itself (syntax, depth, text
 * length) anywhere in the file is the one reported even after a fault of
 * its meaning (types, names, annotations) earlier in it.
 */
#ifndef OCIFMAP_JSON_DECODE_H
#define OCIFMAP_JSON_DECODE_H

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "modules.h"
#include "ocifmgr/yfw_types.h"
#include "yfwhost/arena.h"
#include "yfwhost/json_reader.h"

namespace ocifmap {

/* ------------------------------------------------------------ schema */

/*
 * What the decoder may learn from a schema (published documents; see
 * yang_check.h for the libyang-backed one).  A schema node is an opaque
 * pointer; none means "not in the schema", below which nothing is checked.
 */
enum class SchemaKind { Unknown, Container, List, Leaf, LeafList };

/* The JSON types a value may be written as. */
enum JsonType : unsigned {
    kJsonNumber = 1,
    kJsonString = 2,
    kJsonBoolean = 4,
    kJsonEmpty = 8, /* [null] */
};

struct ValueType {
    unsigned json = 0;          /* the JsonTypes the value takes; 0: not known */
    bool identity_only = false; /* every type the value may have is an identityref */
    std::string name;           /* the type, for messages ("uint16", "union") */
};

class Schema {
public:
    virtual ~Schema() = default;
    /* The top node `name` of `module`, or none. */
    virtual const void *top(std::string_view module, std::string_view name) const = 0;
    /* The child `name` of a schema node; module is empty for an unqualified member. */
    virtual const void *child(const void *parent, std::string_view module, std::string_view name) const = 0;
    virtual SchemaKind kind(const void *snode) const = 0;
    /* Whether a leaf or leaf-list value may be an identity (identityref or a union holding one). */
    virtual bool identity_valued(const void *snode) const = 0;

    /* How RFC 7951 writes a leaf's or leaf-list's value (by default: not known, nothing checked). */
    virtual ValueType value_type(const void *snode) const;
    /*
     * For an identity value written without its module: the module it must
     * be written with, when the leaf's type takes an identity of that name
     * from a module other than the leaf's own and none from the leaf's
     * module; else none (by default none).
     */
    virtual const char *identity_module_needed(const void *snode, std::string_view name) const;
    /* The key leaves of a list, in order (by default none: entries are not compared). */
    virtual std::vector<std::string> keys(const void *snode) const;
    /* The modules members and identity values may name (by default the library's, modules.h). */
    virtual const ModuleTable &modules() const;
    /*
     * Whether a leaf's or leaf-list's type takes the value as the document
     * writes it (an identity with its module or without; a number's text
     * as written), as libyang checks it while parsing: range, length,
     * pattern, enumeration, identities.  why says why not.  By default
     * every value.
     */
    virtual bool value_ok(const void *snode, std::string_view text, std::string &why) const;
};

/* ------------------------------------------------------------ allocation */

/*
 * Where the nodes and texts of a decoded tree live.  All records are
 * zeroed; texts are NUL-terminated copies.  Memory is released with the
 * allocator only, never node by node.
 */
class NodeAllocator {
public:
    virtual ~NodeAllocator() = default;
    /* count zeroed node records, contiguous; none when memory is exhausted (the decoder throws std::bad_alloc). */
    virtual yfw_map_node *nodes(size_t count) = 0;
    /* Copies of count records, contiguous; none when memory is exhausted. */
    virtual yfw_map_node *copies(const yfw_map_node *from, size_t count);
    /* A NUL-terminated copy; none when memory is exhausted. */
    virtual char *text(std::string_view s) = 0;
    /* Records the namespace of the identity value held by node. */
    virtual void set_value_ns(yfw_map_node *node, const char *ns) = 0;
    /*
     * A NUL-terminated copy that lives as long as the allocator (the shared
     * tags), whatever release() gives back; by default text().
     */
    virtual char *lasting_text(std::string_view s) { return text(s); }
    /* count zeroed records that live as long as the allocator; by default nodes(). */
    virtual yfw_map_node *lasting_nodes(size_t count) { return nodes(count); }
    /* What nodes() and text() handed out so far, given back by release(). */
    using Mark = yfwhost::Arena::Mark;
    virtual Mark mark() { return Mark{}; }
    /*
     * Gives back what nodes(), copies() and text() handed out since mark m;
     * its memory serves the next requests (by default nothing is given back).
     */
    virtual void release(const Mark &m) { (void)m; }
};

/*
 * The identity namespace of a node's value is kept where the platform
 * stand-in's yfw_map_validate_data_ns looks for it, in the record's reserved
 * area (yfwhost::set_identity_ns / identity_ns, yfwhost/host.h).
 *
 * Where a decoded node stands in its document: the byte offset of its
 * member name (a list entry: of its object, a leaf-list value: of the
 * value), kept plus one as the record's native place (yfwhost::native_place:
 * 0 is not known, as for a record the decoder did not make).  Copies of a
 * record keep it.
 */
void store_node_place(yfw_map_node *node, size_t offset);
bool node_place(const yfw_map_node *node, size_t &offset);

/*
 * The default allocator: the stand-in's bump arena (yfwhost/arena.h), freed together;
 * value namespaces stored in the records (yfwhost::set_identity_ns).
 */
class Arena final : public NodeAllocator {
public:
    Arena() = default;
    ~Arena() override;
    Arena(const Arena &) = delete;
    Arena &operator=(const Arena &) = delete;
    yfw_map_node *nodes(size_t count) override;
    yfw_map_node *copies(const yfw_map_node *from, size_t count) override;
    char *text(std::string_view s) override;
    void set_value_ns(yfw_map_node *node, const char *ns) override;
    /* The identity namespace recorded for node, or none. */
    const char *value_ns(const yfw_map_node *node) const;
    char *lasting_text(std::string_view s) override;
    yfw_map_node *lasting_nodes(size_t count) override;
    Mark mark() override;
    void release(const Mark &m) override;

private:
    void *take(size_t size, size_t align) { return main_.take(size, align); }
    /* What release() gives back, and what lives as long as the allocator. */
    yfwhost::Arena main_{size_t(64) << 10};
    yfwhost::Arena lasting_{size_t(64) << 10};
};

/* ------------------------------------------------------------ windows */

/*
 * Native data decoded and handed on in windows, so that the records of a
 * large document are never all there at once.  In each top member, the
 * entries of its first list (the outermost list met in it: an interface
 * list, the interface configurations) are decoded `window_entries` at a
 * time: once that many entries are complete, the top member is handed to
 * window() as it stands then, the containers from the top member down to
 * the list holding the nodes completed since the last window (those
 * entries, and siblings met before them), and that memory then serves the
 * next window.  The rest of the top member (the last entries, what follows
 * the list) comes as its last window when the top member ends.  A top
 * member that never holds that many entries at once (every small document)
 * is one window: the whole top member, as decode() would build it, its
 * nodes kept to the end of the decoding.
 * Windows of one top member come in document order, one top member after
 * the other, each top member's windows through one record (top_record) that
 * is the same in every pass over the same document.  Where the shape does
 * not allow cutting (an annotation pending in an open object, a list
 * entry above the list), the window grows until it does.  The nodes of a
 * window, its texts included, are valid during the call only; the tags
 * stay.  Decoded::tops then holds the top members without their children.
 * Decoding goes on to the end of the document whatever window() did, so
 * that a fault of the document anywhere is reported as decode() reports it.
 */
class WindowSink {
public:
    virtual ~WindowSink() = default;
    /*
     * One window of top member `index` (0-based, document order); given_back:
     * its memory serves the next windows once the call returns (a top member
     * that is one window keeps its nodes to the end of the decoding).
     */
    virtual void window(uint32_t index, yfw_map_node *top, bool given_back) = 0;
    /* The record through which the windows of top member `index` come (stable while the sink lives). */
    yfw_map_node *top_record(uint32_t index);

private:
    std::vector<std::unique_ptr<yfw_map_node>> tops_;
};

/* ------------------------------------------------------------ decoding */

/* The default of DecodeOptions::max_bytes: 256 MiB. */
constexpr size_t kDefaultMaxBytes = size_t(256) << 20;

enum class DocKind {
    Published, /* top members of published modules */
    Native,    /* top members of native modules */
};

struct DecodeOptions {
    DocKind kind = DocKind::Published;
    /* When not empty: the only qualified top member names allowed. */
    std::vector<std::string> allowed_tops;
    /* Exactly one top member. */
    bool single_top = false;
    /* Deepest nesting of objects and arrays accepted. */
    size_t max_depth = 512;
    /* Longest string (member name or value) accepted, in bytes. */
    size_t max_text = 65536;
    /* Most members of one object accepted (annotations count). */
    size_t max_members = 100000;
    /* Most bytes read into memory of a file (a pipe, a device, a regular file not mapped); decode_file refuses more. */
    size_t max_bytes = kDefaultMaxBytes;
    /* Every list entry must give its keys (an edit; a filter may leave them out to select every entry). */
    bool require_keys = false;
    /* Optional schema of the published modules. */
    const Schema *schema = nullptr;
    /* When given (with window_entries > 0): the top members handed on in windows (WindowSink). */
    WindowSink *windows = nullptr;
    size_t window_entries = 0;
};

/* The options of the edit and filter verbs: one published top member. */
DecodeOptions request_options(const Schema *schema = nullptr);
/* The options of the read verb: one or more native top members. */
DecodeOptions native_options();

struct DecodeError {
    std::string pointer; /* JSON pointer of the place ("" is the whole document) */
    std::string message;
    size_t line = 0; /* 1-based line and column (bytes) of the place; 0 when not known */
    size_t column = 0;
    /*
     * "at <pointer> (line L, column C): <message>" (pointer shortened when
     * very long), control characters written "\u00XX".
     */
    std::string to_string() const;
};

/*
 * "at <pointer> (line L, column C)" of the node of a decoded document at
 * offset of text (as node_place gives it): its JSON pointer as the
 * document writes it, found by reading the document again up to there.
 */
std::string place_text(std::string_view text, size_t offset);

/*
 * Why the models refuse a text holding the character c that
 * yfwhost::json::excluded_char names, worded as libyang words it: for a
 * character written as an escape (written: the escape as written)
 *     Invalid character reference "<written>" (0x<c in 8 hex digits>).
 * else
 *     Invalid character 0x<c in 8 hex digits>.
 */
std::string excluded_char_reason(uint32_t c, std::string_view written);

/* The decoded document: one node per top member, contiguous. */
struct Decoded {
    yfw_map_node *tops = nullptr;
    uint32_t count = 0;
};

/*
 * The names of the top members of a document as written ("module:name"),
 * in document order, from a quick look at its outer object only (nothing
 * is checked below it); false when that look cannot tell them (a name
 * with an escape, a document that is no object of members), so that the
 * caller decodes without windows.
 */
bool top_member_names(std::string_view text, std::vector<std::string> &names);

/*
 * Decodes text into nodes allocated from alloc.  Returns true and fills
 * out, or false and fills err.
 */
bool decode(std::string_view text, const DecodeOptions &opts, NodeAllocator &alloc, Decoded &out, DecodeError &err);

/*
 * The text of an input file: a regular file mapped as it stands, its pages
 * read in as the decoder reaches them (a refusal near the start costs
 * nothing of the rest); anything else (a pipe, a device, "-" for standard
 * input that is no regular file) read whole, in blocks, up to a limit.
 * Standard input is read from where it stands: a regular file from its
 * offset to its end (the text starts there), left at its end as a read
 * leaves it.
 * A regular file that shrinks or changes while it is read is found and
 * reported (unchanged()), never a signal: a page of the mapping the file no
 * longer holds reads as zeros once the fault is taken, and the fault is
 * kept for unchanged() to report.
 */
class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;

    /*
     * Reads path ("-": standard input): a regular file mapped whatever its
     * size, else at most max_bytes, a regular file that cannot be mapped
     * refused before it is read where it holds more (one the address space
     * has no room for throws std::bad_alloc then: memory that ran out, not
     * a file too large); false with one line in message ("cannot read the
     * file: <reason>", "more than N bytes (...)", "too large: S bytes, more
     * than N (...)", "changed while it was read: it grew past N bytes" for a
     * regular file read in).
     */
    bool load(const std::string &path, size_t max_bytes, std::string &message);
    std::string_view text() const { return text_; }
    /*
     * Whether the file is still what load() found: for a regular file the
     * same size, time of modification and change time (which a writer
     * cannot set back; a change of mode or links moves it too), and no
     * page of its mapping gone under the reader; false with one line in message ("changed
     * while it was read: ...").  Asked after the last read of text() (a
     * read in windows decodes the text more than once: every pass counts,
     * and so do the places of its messages).
     */
    bool unchanged(std::string &message) const;
    /* How messages name the file: its path (escaped: yfwhost/printable.h), "standard input" for "-". */
    static std::string shown_name(const std::string &path);
    /* "more than N bytes (...)": a file that is not a regular file holds more than max_bytes. */
    static std::string too_long(size_t max_bytes);
    /* "too large: S bytes, more than N (...)": a regular file refused as yfwhost::too_large words it. */
    static std::string too_large(const std::string &refusal);

private:
    /* Maps size bytes of fd from offset, guarded: 0, or why not (mmap's errno; EBUSY: no slot of the guard free). */
    int map(int fd, off_t offset, size_t size);

    int fd_ = -1; /* a regular file's, kept to look at it again; -1 for none */
    bool own_fd_ = false;
    int64_t size_at_open_ = 0; /* a regular file's size, time of modification and change time when opened */
    int64_t mtime_ns_ = 0;
    int64_t ctime_ns_ = 0;
    void *mapped_ = nullptr;
    size_t mapped_len_ = 0; /* whole pages */
    int guard_ = -1;        /* the mapping's slot in the fault guard */
    std::string buf_;       /* the text read, when not mapped */
    std::string_view text_;
};

/*
 * Reads the file at path (once; "-" standard input) and decodes it.
 * On failure message is one line naming the file and the place:
 * "<path>: at <pointer> (line L, column C): <message>" (or "<path>: cannot
 * read the file: <reason>", "<path>: more than N bytes ...", "<path>:
 * changed while it was read: ..."; a change is reported before whatever
 * the decoder made of the changed text).  file, when given, keeps the text
 * (for the places of later messages; its unchanged() is asked again after
 * them).
 */
bool decode_file(const std::string &path, const DecodeOptions &opts, NodeAllocator &alloc, Decoded &out,
                 std::string &message, InputFile *file = nullptr);

/* The operation text of an op value ("merge" ... "remove"), or none. */
const char *op_name(uint32_t op);
/* The op value of an operation text; false when unknown. */
bool op_from_name(std::string_view name, uint32_t &op);

/* Escapes one JSON pointer token ("~" -> "~0", "/" -> "~1"). */
using yfwhost::json::pointer_token;

}  // namespace ocifmap

#endif /* OCIFMAP_JSON_DECODE_H */

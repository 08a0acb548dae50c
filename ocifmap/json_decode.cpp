/* RFC 7951 JSON -> request tree of yfw_map_node records (see json_decode.h). */
#include "json_decode.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>

#include "ocifmgr/namespaces.h"
#include "yfwhost/hash_table.h"
#include "yfwhost/host.h"
#include "yfwhost/json_reader.h"

namespace ocifmap {

/* ------------------------------------------------------------ operations */

namespace {
struct OpName {
    const char *name;
    uint32_t op;
};
constexpr OpName kOps[] = {
    {"merge", YFW_MAP_OP_NONE},    {"replace", YFW_MAP_OP_REPLACE}, {"create", YFW_MAP_OP_CREATE},
    {"delete", YFW_MAP_OP_DELETE}, {"remove", YFW_MAP_OP_REMOVE},
};
constexpr const char *kOperationAnnotation = "ietf-netconf:operation";
}  // namespace

const char *op_name(uint32_t op) {
    for (const OpName &o : kOps) {
        if (o.op == op) {
            return o.name;
        }
    }
    return nullptr;
}

bool op_from_name(std::string_view name, uint32_t &op) {
    for (const OpName &o : kOps) {
        if (name == o.name) {
            op = o.op;
            return true;
        }
    }
    return false;
}

/* ------------------------------------------------------------ arena */

yfw_map_node *NodeAllocator::copies(const yfw_map_node *from, size_t count) {
    yfw_map_node *p = nodes(count);
    if (p != nullptr && count > 0) {
        std::memcpy(static_cast<void *>(p), from, count * sizeof(yfw_map_node));
    }
    return p;
}

Arena::~Arena() = default;

NodeAllocator::Mark Arena::mark() { return main_.mark(); }

void Arena::release(const Mark &m) { main_.release(m); }

namespace {

/* count zeroed records from a (none for none). */
yfw_map_node *zeroed_nodes(yfwhost::Arena &a, size_t count) {
    if (count == 0) {
        return nullptr;
    }
    return static_cast<yfw_map_node *>(a.zeroed(count * sizeof(yfw_map_node), alignof(yfw_map_node)));
}

/* A NUL-terminated copy of s from a; none when no memory can be had. */
char *text_copy(yfwhost::Arena &a, std::string_view s) {
    char *p = static_cast<char *>(a.take(s.size() + 1, 1));
    if (p == nullptr) {
        return nullptr;
    }
    if (!s.empty()) {
        std::memcpy(p, s.data(), s.size());
    }
    p[s.size()] = '\0';
    return p;
}

}  // namespace

yfw_map_node *Arena::lasting_nodes(size_t count) { return zeroed_nodes(lasting_, count); }

char *Arena::lasting_text(std::string_view s) { return text_copy(lasting_, s); }

yfw_map_node *Arena::nodes(size_t count) { return zeroed_nodes(main_, count); }

yfw_map_node *Arena::copies(const yfw_map_node *from, size_t count) {
    if (count == 0) {
        return nullptr;
    }
    void *p = take(count * sizeof(yfw_map_node), alignof(yfw_map_node));
    if (p != nullptr) {
        std::memcpy(p, from, count * sizeof(yfw_map_node));
    }
    return static_cast<yfw_map_node *>(p);
}

char *Arena::text(std::string_view s) { return text_copy(main_, s); }

void Arena::set_value_ns(yfw_map_node *node, const char *ns) { yfwhost::set_identity_ns(node, ns); }

const char *Arena::value_ns(const yfw_map_node *node) const { return yfwhost::identity_ns(node); }

void store_node_place(yfw_map_node *node, size_t offset) {
    yfwhost::set_native_place(node, static_cast<uint64_t>(offset) + 1);
}

bool node_place(const yfw_map_node *node, size_t &offset) {
    const uint64_t at = yfwhost::native_place(node);
    if (at == 0) return false;
    offset = static_cast<size_t>(at - 1);
    return true;
}

/* ------------------------------------------------------------ errors */

std::string DecodeError::to_string() const {
    constexpr size_t kMaxShown = 240;
    std::string where = pointer.empty() ? std::string("the document") : yfwhost::json::printable(pointer);
    if (where.size() > kMaxShown) {
        size_t head = kMaxShown / 2, tail = where.size() - kMaxShown / 2;
        while (head > 0 && (static_cast<unsigned char>(where[head]) & 0xc0) == 0x80) {
            --head;
        }
        while (tail < where.size() && (static_cast<unsigned char>(where[tail]) & 0xc0) == 0x80) {
            ++tail;
        }
        where = where.substr(0, head) + "/.../" + where.substr(tail);
    }
    const std::string place =
        line == 0 ? std::string() : " (line " + std::to_string(line) + ", column " + std::to_string(column) + ")";
    return "at " + where + place + ": " + yfwhost::json::printable(message);
}

std::string excluded_char_reason(uint32_t c, std::string_view written) {
    char code[16];
    (void)snprintf(code, sizeof code, "0x%08x", static_cast<unsigned>(c));  // ten characters
    if (!written.empty() && written[0] == '\\') {
        return "Invalid character reference \"" + std::string(written) + "\" (" + code + ").";
    }
    return std::string("Invalid character ") + code + ".";
}

DecodeOptions request_options(const Schema *schema) {
    DecodeOptions o;
    o.kind = DocKind::Published;
    o.allowed_tops = {"openconfig-interfaces:interfaces", "openconfig-lacp:lacp"};
    o.single_top = true;
    o.schema = schema;
    return o;
}

DecodeOptions native_options() {
    DecodeOptions o;
    o.kind = DocKind::Native;
    return o;
}

/* ------------------------------------------------------------ schema defaults */

ValueType Schema::value_type(const void *) const { return {}; }

const char *Schema::identity_module_needed(const void *, std::string_view) const { return nullptr; }

std::vector<std::string> Schema::keys(const void *) const { return {}; }

const ModuleTable &Schema::modules() const { return library_modules(); }

bool Schema::value_ok(const void *, std::string_view, std::string &) const { return true; }

/* ------------------------------------------------------------ the streaming decoder */

namespace {

using yfwhost::json::Reader;
using yfwhost::json::Token;

constexpr size_t kNone = static_cast<size_t>(-1);

/* What the allocator handed out.  Memory that runs out is no fault of the document: std::bad_alloc, as from a
 * vector that cannot grow. */
template <typename T>
T *had(T *p) {
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

/* The members (or the annotations) of one object compared one by one; past this many they are indexed. */
constexpr size_t kIndexFrom = 24;
/* Longest text quoted whole in a message. */
constexpr size_t kQuoted = 200;

std::string quote(std::string_view s) { return "\"" + yfwhost::json::printable(s, kQuoted) + "\""; }

const char *json_type(Token t) {
    switch (t) {
    case Token::BeginObject: return "an object";
    case Token::BeginArray: return "an array";
    case Token::String: return "a string";
    case Token::True:
    case Token::False: return "a boolean";
    case Token::Null: return "null";
    default: return "a number";
    }
}

bool is_scalar(Token t) { return t == Token::String || t == Token::Number || t == Token::True || t == Token::False; }

std::string written_as(unsigned json) {
    std::string out;
    const std::pair<unsigned, const char *> forms[] = {
        {kJsonNumber, "a number"}, {kJsonString, "a string"}, {kJsonBoolean, "true or false"}, {kJsonEmpty, "[null]"}};
    for (const auto &[bit, text] : forms) {
        if ((json & bit) != 0) {
            out += (out.empty() ? "" : " or ") + std::string(text);
        }
    }
    return out;
}

/* What a member's value gave, for matching its annotation. */
enum class Shape : uint8_t { Pending, Leaf, EmptyLeaf, Container, Entries, Values, NoValue };

/* A member of an object being built. */
struct Member {
    const char *ns;
    const char *tag; /* shared text */
    size_t first;    /* its first node in the scratch */
    uint32_t nodes;  /* nodes it gave */
    Shape shape;
    bool qualified;
};

/* An annotation "@name" of an object being built, matched with its member when the object closes. */
struct Ann {
    const char *ns;
    const char *tag;
    std::string key; /* "@name" as written */
    size_t at;       /* its offset */
    enum Form : uint8_t { Object, Array, Other } form;
    const char *other; /* the JSON type of a value that is neither */
    size_t ops;        /* its first operation in the decoder's ann_ops_ */
    uint32_t count;    /* its operations (1 for an object) */
};

/* What names a member or an annotation of an object: its namespace and its tag, both interned (one address per
 * text). */
using Name = std::pair<const char *, const char *>;

/* The keyed hash of a name's two addresses: the arena places the tags one after the other as the input names
 * them, so their addresses are the input's to choose as much as its texts are. */
struct NameHash {
    size_t operator()(const Name &n) const {
        const uintptr_t words[2] = {reinterpret_cast<uintptr_t>(n.first), reinterpret_cast<uintptr_t>(n.second)};
        return yfwhost::hash_text(std::string_view(reinterpret_cast<const char *>(words), sizeof words));
    }
};

/*
 * The items of one open object of a kind (its members, its annotations) by
 * name, items[from..] of the decoder's list of that kind: compared one by
 * one while there are few, indexed past kIndexFrom, so that an object's
 * items cost the same each however many it holds.
 */
class NameIndex {
public:
    /* The item named (ns, tag), or kNone. */
    template <typename Item>
    size_t find(const std::vector<Item> &items, size_t from, const char *ns, const char *tag) const {
        if (map_) {
            const auto it = map_->find(Name{ns, tag});
            return it == map_->end() ? kNone : it->second;
        }
        for (size_t i = from; i < items.size(); ++i)
            if (items[i].tag == tag && items[i].ns == ns) return i;
        return kNone;
    }
    /* items.back(), just added, is found from now on. */
    template <typename Item>
    void add(const std::vector<Item> &items, size_t from) {
        if (map_) {
            map_->emplace(Name{items.back().ns, items.back().tag}, items.size() - 1);
        } else if (items.size() - from > kIndexFrom) {
            map_ = std::make_unique<std::unordered_map<Name, size_t, NameHash>>();
            for (size_t j = from; j < items.size(); ++j) map_->emplace(Name{items[j].ns, items[j].tag}, j);
        }
    }
    void clear() { map_.reset(); }

private:
    std::unique_ptr<std::unordered_map<Name, size_t, NameHash>> map_;
};

enum class FrameKind : uint8_t { Document, Object, Array, Ann, AnnArray };

/* One open object or array. */
struct Frame {
    FrameKind kind;
    bool has_key;
    long index;      /* arrays: the element read last, -1 before the first */
    std::string key; /* objects: the member name read last, as written */
    size_t at;       /* the offset of what names it: its member name, or itself as an array element */
    size_t last_at;  /* the offset of the member name or element read last */

    /* Document and objects */
    size_t self; /* its node in the scratch (kNone: the document) */
    const char *ns;
    const void *snode;
    SchemaKind sk;    /* the node's own kind in the schema */
    bool entry;       /* a list entry: the frame below is its list */
    bool self_ann;    /* "@" read */
    bool pending_ann; /* the value read next is the annotation anns_.back() */
    size_t child_start, member_start, ann_start, ops_start;
    size_t members;
    size_t value_ns;                   /* nodes below holding an identity namespace */
    NameIndex member_index, ann_index; /* members_[member_start..], anns_[ann_start..] */
    /* The interned names of the first members of the object read last at this depth (kept from object to
     * object: the entries of a list name their members alike, in one order). */
    std::array<std::string_view, 16> names{};

    /* Arrays of a member */
    size_t member; /* its Member */
    enum Mode : uint8_t { None, Entries, Values, NullFirst } mode;
    std::vector<const char *> key_tags; /* a list's keys */
    std::unique_ptr<std::unordered_map<std::string, long, yfwhost::KeyedHash>> seen_keys;
    ValueType vt;

    /* Annotations: the operation goes to the scratch node target (kNone: to ann_ops_[op_slot]) */
    size_t target;
    size_t op_slot;
    size_t ann; /* AnnArray: its Ann */
};

class Decoder {
public:
    Decoder(std::string_view text, const DecodeOptions &o, NodeAllocator &a, DecodeError &e)
        : rd_(text),
          opts_(o),
          mods_(o.schema != nullptr ? o.schema->modules() : library_modules()),
          alloc_(a),
          err_(e) {
        /* Frames are taken by reference while a deeper one opens: no growth within the usual depths. */
        frames_.reserve(opts_.max_depth < 1024 ? opts_.max_depth + 1 : 1024);
    }

    bool run(Decoded &out) {
        Token t = rd_.next();
        if (t == Token::Error) {
            return syntax();
        }
        if (t != Token::BeginObject) {
            semantic("the document must be a JSON object");
            if (t == Token::BeginArray) {
                push(FrameKind::Array);
            }
        } else {
            Frame &d = push(FrameKind::Document);
            d.child_start = nodes_.size();
        }
        for (;;) {
            t = rd_.next();
            bool go = true;
            switch (t) {
            case Token::Key: go = on_key(); break;
            case Token::EndObject: go = on_end_object(); break;
            case Token::EndArray: go = on_end_array(); break;
            case Token::End:
                if (failed_) {
                    if (tops_error_) {
                        err_.message =
                            "the document must have exactly one top member (it has " + std::to_string(tops_) + ")";
                    }
                    return false;
                }
                out = out_;
                return true;
            case Token::Error: return syntax();
            default: go = on_value(t); break;
            }
            if (!go) {
                return false;
            }
        }
    }

private:
    /* ---------------------------------------------------------------- frames and places */

    Frame &top() { return frames_[depth_ - 1]; }
    /* The object whose children the nodes read now become. */
    Frame &owner() { return top().kind == FrameKind::Array ? frames_[depth_ - 2] : top(); }

    Frame &push(FrameKind kind) {
        if (depth_ == frames_.size()) {
            frames_.emplace_back();
        }
        // What names it: the member name read last in an object, else the token that opens it.
        const size_t at = depth_ > 0 && frames_[depth_ - 1].kind != FrameKind::Array &&
                                  frames_[depth_ - 1].kind != FrameKind::AnnArray && frames_[depth_ - 1].has_key
                              ? frames_[depth_ - 1].last_at
                              : rd_.token_offset();
        Frame &f = frames_[depth_++];
        f.kind = kind;
        f.has_key = false;
        f.index = -1;
        f.key.clear();
        f.at = at;
        f.last_at = at;
        f.self = kNone;
        f.ns = nullptr;
        f.snode = nullptr;
        f.sk = SchemaKind::Unknown;
        f.entry = false;
        f.self_ann = false;
        f.pending_ann = false;
        f.child_start = nodes_.size();
        f.member_start = members_.size();
        f.ann_start = anns_.size();
        f.ops_start = ann_ops_.size();
        f.members = 0;
        f.value_ns = 0;
        f.member = kNone;
        f.mode = Frame::None;
        f.key_tags.clear();
        f.target = kNone;
        f.op_slot = kNone;
        f.ann = kNone;
        return f;
    }

    void pop() {
        Frame &f = top();
        f.member_index.clear();
        f.ann_index.clear();
        f.seen_keys.reset();
        --depth_;
    }

    /* The JSON pointer of the place read last. */
    std::string pointer() const {
        std::string p;
        for (size_t i = 0; i < depth_; ++i) {
            const Frame &f = frames_[i];
            if (f.kind == FrameKind::Array || f.kind == FrameKind::AnnArray) {
                if (f.index >= 0) {
                    p += "/" + std::to_string(f.index);
                }
            } else if (f.has_key) {
                p += "/" + pointer_token(f.key);
            }
        }
        return p;
    }

    /* The pointer of the innermost object or array itself (without its last member or element). */
    std::string pointer_of_top() {
        Frame &f = top();
        const bool k = f.has_key;
        const long i = f.index;
        f.has_key = false;
        f.index = -1;
        std::string p = pointer();
        f.has_key = k;
        f.index = i;
        return p;
    }

    /* A place of the document: its JSON pointer and the offset of what names it there. */
    struct Place {
        std::string pointer;
        size_t offset;
    };
    /* The place read last. */
    Place here() const { return {pointer(), depth_ > 0 ? frames_[depth_ - 1].last_at : rd_.token_offset()}; }
    /* The innermost object or array itself. */
    Place top_place() { return {pointer_of_top(), top().at}; }

    void set_error(Place p, std::string msg) {
        err_.pointer = std::move(p.pointer);
        err_.message = std::move(msg);
        rd_.line_column(p.offset, err_.line, err_.column);
    }

    /* A fault of the JSON itself: reported at once. */
    bool hard(std::string msg) {
        failed_ = true;
        tops_error_ = false;
        set_error(here(), std::move(msg));
        return false;
    }

    /*
     * A fault of the document's meaning at the place read last (or at p):
     * building stops, the rest is only read, so that a fault of the JSON
     * after it is reported instead.
     */
    bool semantic(std::string msg) { return semantic_at(here(), std::move(msg)); }
    bool semantic_at(Place p, std::string msg) {
        if (!failed_) {
            failed_ = true;
            set_error(std::move(p), std::move(msg));
        }
        return true;
    }

    bool syntax() {
        failed_ = true;
        tops_error_ = false;
        err_.pointer = pointer();
        err_.message = "not JSON: " + rd_.error();
        err_.line = rd_.error_line();
        err_.column = rd_.error_column();
        return false;
    }

    /* Depth first, as every object or array opens. */
    bool opening() {
        if (depth_ >= opts_.max_depth) {
            return hard("nesting deeper than " + std::to_string(opts_.max_depth) + " levels");
        }
        return true;
    }

    bool text_size(std::string_view s, const char *what) {
        if (s.size() > opts_.max_text) {
            return hard(std::string(what) + std::to_string(s.size()) + " bytes (at most " +
                        std::to_string(opts_.max_text) + " are accepted)");
        }
        return true;
    }

    /* ---------------------------------------------------------------- texts and nodes */

    /* The one copy of a text (tags, keys, booleans): open addressing, at most half full. */
    const char *intern(std::string_view s) {
        if (2 * (interned_used_ + 1) > interned_.size()) {
            yfwhost::grow_table(interned_, 256, [](const Interned &slot) { return slot.text != nullptr; });
        }
        const uint64_t h = yfwhost::hash_text(s);
        const size_t mask = interned_.size() - 1;
        for (size_t i = h & mask;; i = (i + 1) & mask) {
            Interned &slot = interned_[i];
            if (slot.text == nullptr) {
                char *p = had(alloc_.lasting_text(s));
                slot = Interned{h, p, s.size()};
                ++interned_used_;
                return p;
            }
            if (slot.hash == h && slot.size == s.size() && std::memcmp(slot.text, s.data(), s.size()) == 0) {
                return slot.text;
            }
        }
    }

    /* intern(s) for s, the name of member number f.members of f: the interned name that the object read before
     * at this depth had at that place, taken without hashing s where it reads the same. */
    const char *intern_member(Frame &f, std::string_view s) {
        std::string_view *kept = f.members - 1 < f.names.size() ? &f.names[f.members - 1] : nullptr;
        if (kept != nullptr && kept->data() != nullptr && *kept == s) {
            return kept->data();
        }
        const char *tag = intern(s);
        if (kept != nullptr) {
            *kept = std::string_view(tag, s.size());
        }
        return tag;
    }

    /* A new node in the scratch, standing at offset of the document. */
    size_t new_node(const char *tag, const char *ns, uint32_t kind, size_t offset) {
        yfw_map_node &n = nodes_.emplace_back(); /* zeroed */
        store_node_place(&n, offset);
        n.tag = const_cast<char *>(tag);
        n.flags = YFW_MAP_NF_TAG;
        n.ns = const_cast<char *>(ns);
        if (ns != nullptr) {
            n.flags |= YFW_MAP_NF_NS;
        }
        n.schema_kind = kind;
        return nodes_.size() - 1;
    }

    void set_text_value(size_t ni, std::string_view v) {
        nodes_[ni].value = had(alloc_.text(v));
        nodes_[ni].flags |= YFW_MAP_NF_VALUE;
    }

    /* Whether the type of leaf snode takes the value as written (without a schema: every value); else a fault. */
    bool type_takes(const void *snode, std::string_view text, const std::string &k) {
        if (opts_.schema == nullptr || snode == nullptr) return true;
        std::string why;
        if (opts_.schema->value_ok(snode, text, why)) return true;
        semantic(quote(k) + ": " + why);
        return false;
    }

    /* Fills a leaf's or leaf-list entry's value from a scalar. */
    bool set_value(size_t ni, Token t, const void *snode, const ValueType &vt, const char *node_ns,
                   const std::string &k) {
        const std::string_view s = rd_.text();
        if (t == Token::String && rd_.text_has_nul()) {
            return semantic("a string holding U+0000 (" + quote(s) + "): no value may hold it");
        }
        if (t == Token::String && opts_.schema != nullptr) {
            /* Refused as libyang reads the document: before its type is looked at. */
            uint32_t c = 0;
            const std::string_view written = rd_.text_excluded(c);
            if (!written.empty()) return semantic(quote(k) + ": " + excluded_char_reason(c, written));
        }
        if (vt.json != 0) {
            const unsigned got = t == Token::String ? kJsonString : t == Token::Number ? kJsonNumber : kJsonBoolean;
            if ((vt.json & got) == 0) {
                return semantic(quote(k) + " is of type " + vt.name + ", written as " + written_as(vt.json) + ", not " +
                                json_type(t));
            }
        }
        if (t == Token::True || t == Token::False) {
            const char *b = intern(t == Token::True ? "true" : "false");
            if (!type_takes(snode, b, k)) return true;
            nodes_[ni].value = const_cast<char *>(b);
            nodes_[ni].flags |= YFW_MAP_NF_VALUE;
            return true;
        }
        if (t == Token::Number) {
            if (!type_takes(snode, s, k)) return true;
            set_text_value(ni, s); /* exactly as written */
            return true;
        }
        return set_string_value(ni, s, snode, vt, node_ns, k);
    }

    /*
     * A string value: an identity written "module:name" reaches the library
     * as the bare name, its module's namespace recorded; one written bare
     * is of the leaf's own module.
     */
    bool set_string_value(size_t ni, std::string_view s, const void *snode, const ValueType &vt, const char *node_ns,
                          const std::string &k) {
        const bool schema = opts_.schema != nullptr && snode != nullptr;
        const bool identity = schema ? opts_.schema->identity_valued(snode) : true;
        const size_t colon = s.find(':');
        const char *value_ns = nullptr;
        std::string_view value = s;
        if (identity && colon != std::string_view::npos && colon > 0) {
            const ModuleInfo *m = mods_.find(s.substr(0, colon));
            if (m != nullptr) {
                value = s.substr(colon + 1);
                value_ns = m->ns;
            } else if (schema) {
                return semantic("unknown module " + quote(s.substr(0, colon)) + " in identity value " + quote(s));
            }
        } else if (identity && schema && !s.empty()) {
            if (vt.identity_only) {
                if (const char *mod = opts_.schema->identity_module_needed(snode, s)) {
                    return semantic(quote(k) + " takes the identity " + quote(s) + " of module " + quote(mod) +
                                    ", written with its module: " + quote(std::string(mod) + ":" + std::string(s)));
                }
            }
            value_ns = node_ns;
        }
        if (!type_takes(snode, s, k)) return true;
        set_text_value(ni, value);
        if (value_ns != nullptr) {
            yfwhost::set_identity_ns(&nodes_[ni], value_ns);
            owner().value_ns++;
        }
        return true;
    }

    /* ---------------------------------------------------------------- names */

    /* Splits a member name; fills the module (none when unqualified). */
    bool split_name(std::string_view k, std::string_view &local, std::string_view &module, const ModuleInfo *&mod) {
        const size_t colon = k.find(':');
        mod = nullptr;
        module = {};
        local = k;
        if (colon != std::string_view::npos) {
            module = k.substr(0, colon);
            local = k.substr(colon + 1);
            if (module.empty()) {
                semantic("empty module name in " + quote(k));
                return false;
            }
            mod = mods_.find(module);
            if (mod == nullptr) {
                semantic("unknown module " + quote(module));
                return false;
            }
        }
        if (local.empty()) {
            semantic("empty member name");
            return false;
        }
        return true;
    }

    /* The member of object f named (ns, tag), or kNone. */
    size_t find_member(const Frame &f, const char *ns, const char *tag) const {
        return f.member_index.find(members_, f.member_start, ns, tag);
    }

    /* A member's name as written. */
    std::string written_name(const Member &m) const {
        const ModuleInfo *mi = m.qualified ? mods_.find_by_ns(m.ns != nullptr ? m.ns : "") : nullptr;
        return mi != nullptr ? std::string(mi->name) + ":" + m.tag : std::string(m.tag);
    }

    /* ---------------------------------------------------------------- member names */

    bool on_key() {
        Frame &f = top();
        const std::string_view k = rd_.text();
        f.key.assign(k.data(), k.size());
        f.has_key = true;
        f.last_at = rd_.token_offset();
        if (f.kind == FrameKind::Document) {
            ++tops_;
        }
        if (!text_size(k, "a member name of ")) {
            return false;
        }
        if (failed_) {
            return true;
        }
        if (rd_.text_has_nul()) {
            return semantic("a member name holding U+0000 (" + quote(k) + "): no name may hold it");
        }
        if (++f.members > opts_.max_members) {
            return semantic_at(top_place(), "an object of more than " + std::to_string(opts_.max_members) + " members");
        }
        if (f.kind == FrameKind::Ann) {
            if (f.members > 1) {
                return hard("duplicate member " + quote(k));
            }
            if (k != kOperationAnnotation) {
                return semantic("unknown annotation " + quote(k) + " (only \"" + kOperationAnnotation + "\" is known)");
            }
            return true;
        }
        if (f.kind == FrameKind::Document) {
            return top_key(f, k);
        }
        return member_key(f, k);
    }

    bool top_key(Frame &f, std::string_view k) {
        if (opts_.single_top && tops_ == 2) {
            /* The message names how many there are: known at the end. */
            semantic_at(Place{"", rd_.token_offset()}, "");
            tops_error_ = true;
            return true;
        }
        if (!k.empty() && k[0] == '@') {
            return semantic("an annotation cannot be a top member");
        }
        const size_t colon = k.find(':');
        if (colon == std::string_view::npos) {
            return semantic("a top member must be qualified with its module (\"module:name\")");
        }
        if (!opts_.allowed_tops.empty()) {
            bool ok = false;
            for (const std::string &t : opts_.allowed_tops) {
                ok = ok || t == k;
            }
            if (!ok) {
                std::string list;
                for (const std::string &t : opts_.allowed_tops) {
                    list += (list.empty() ? "\"" : ", \"") + t + "\"";
                }
                return semantic("unexpected top member " + quote(k) + " (expected " + list + ")");
            }
        }
        const ModuleInfo *m = mods_.find(k.substr(0, colon));
        if (m != nullptr) {
            const bool want_published = opts_.kind == DocKind::Published;
            if (m->published != want_published) {
                return semantic(std::string("top member of a ") + (m->published ? "published" : "native") +
                                " module in a " + (want_published ? "published" : "native") + " document");
            }
        }
        return member_key(f, k);
    }

    bool member_key(Frame &f, std::string_view k) {
        if (f.sk == SchemaKind::Leaf) {
            const Frame &parent = frames_[depth_ - 2];
            return semantic_at(top_place(), quote(parent.key) + " is a leaf: its value cannot be an object");
        }
        if (!k.empty() && k[0] == '@') {
            if (f.kind == FrameKind::Document) {
                return semantic("an annotation cannot be a top member");
            }
            if (k.size() == 1) {
                if (f.self_ann) {
                    return hard("duplicate member " + quote(k));
                }
                f.self_ann = true;
                return true;
            }
            /* "@name": the member name after "@", qualified or not. */
            const std::string_view target = k.substr(1);
            const size_t colon = target.find(':');
            const ModuleInfo *mod = colon != std::string_view::npos ? mods_.find(target.substr(0, colon)) : nullptr;
            const char *ns = colon == std::string_view::npos ? f.ns : mod != nullptr ? mod->ns : nullptr;
            const char *tag = intern(mod != nullptr ? target.substr(colon + 1) : target);
            if (f.ann_index.find(anns_, f.ann_start, ns, tag) != kNone) {
                return hard("duplicate member " + quote(k));
            }
            anns_.push_back(Ann{ns, tag, std::string(k), rd_.token_offset(), Ann::Other, "null", ann_ops_.size(), 0});
            f.ann_index.add(anns_, f.ann_start);
            f.pending_ann = true;
            return true;
        }
        std::string_view local, module;
        const ModuleInfo *mod = nullptr;
        if (!split_name(k, local, module, mod)) {
            return true;
        }
        const char *ns = mod != nullptr ? mod->ns : f.ns;
        const char *tag = intern_member(f, local);
        const size_t dup = find_member(f, ns, tag);
        if (dup != kNone) {
            const std::string first = written_name(members_[dup]);
            return hard("duplicate member " + quote(k) +
                        (first == k ? "" : " (the same member as " + quote(first) + ")"));
        }
        members_.push_back(Member{ns, tag, nodes_.size(), 0, Shape::Pending, mod != nullptr});
        f.member_index.add(members_, f.member_start);
        const bool top_level = f.kind == FrameKind::Document;
        snode_ = nullptr;
        sk_ = SchemaKind::Unknown;
        if (opts_.schema != nullptr && (top_level || f.snode != nullptr)) {
            snode_ = top_level ? opts_.schema->top(module, local) : opts_.schema->child(f.snode, module, local);
            if (snode_ != nullptr) {
                sk_ = opts_.schema->kind(snode_);
            } else if (top_level || f.sk == SchemaKind::Container || f.sk == SchemaKind::List) {
                return unknown_member(f, k, mod);
            }
        }
        return true;
    }

    /* A member the models do not have where it stands: in its own module (qualified) or its parent's. */
    bool unknown_member(const Frame &f, std::string_view k, const ModuleInfo *mod) {
        const ModuleInfo *own = mod != nullptr ? mod : mods_.find_by_ns(f.ns != nullptr ? f.ns : "");
        std::string where =
            f.kind == FrameKind::Document ? "at the top" : "below " + quote(frames_[depth_ - (f.entry ? 3 : 2)].key);
        if (own != nullptr && !own->implemented) {
            return semantic("unknown member " + quote(k) + ": module " + quote(own->name) +
                            " is not implemented in the published models");
        }
        return semantic("unknown member " + quote(k) + ": the published models have no node of that name in module " +
                        quote(own != nullptr ? own->name : "-") + " " + where);
    }

    /* ---------------------------------------------------------------- values */

    bool on_value(Token t) {
        Frame &f = top();
        if (f.kind == FrameKind::Array || f.kind == FrameKind::AnnArray) {
            f.index++;
            f.last_at = rd_.token_offset();
        }
        if (t == Token::String && !text_size(rd_.text(), "a string of ")) {
            return false;
        }
        if ((t == Token::BeginObject || t == Token::BeginArray) && !opening()) {
            return false;
        }
        if (failed_) {
            if (t == Token::BeginObject || t == Token::BeginArray) {
                push(t == Token::BeginObject ? FrameKind::Object : FrameKind::Array);
            }
            return true;
        }
        switch (f.kind) {
        case FrameKind::Document:
        case FrameKind::Object: return member_value(f, t);
        case FrameKind::Array: return element(f, t);
        case FrameKind::Ann: return operation(f, t);
        case FrameKind::AnnArray: return ann_element(f, t);
        }
        return true;
    }

    /* Opens an object while building stops (its content is only read). */
    bool skip_container(Token t) {
        if (t == Token::BeginObject || t == Token::BeginArray) {
            push(t == Token::BeginObject ? FrameKind::Object : FrameKind::Array);
        }
        return true;
    }

    /* The value of a member of an object or of the document. */
    bool member_value(Frame &f, Token t) {
        if (f.self_ann && f.key == "@") {
            return self_annotation(f, t);
        }
        if (f.pending_ann) {
            f.pending_ann = false;
            annotation(t);
            return true;
        }
        if (f.kind == FrameKind::Document && t != Token::BeginObject) {
            semantic(std::string("a top member must be an object, not ") + json_type(t));
            return skip_container(t);
        }
        if (f.kind == FrameKind::Document && windows()) {
            window_mark_ = alloc_.mark();
        }
        switch (t) {
        case Token::BeginObject: return container_value(f, t);
        case Token::BeginArray: return array_value();
        case Token::Null: return semantic("null is not a value (an empty leaf is written [null])");
        default: return leaf_value(f, t);
        }
    }

    /* The value of "@": the operation of the object's own node. */
    bool self_annotation(Frame &f, Token t) {
        if (t != Token::BeginObject) {
            semantic(std::string("an annotation must be an object, not ") + json_type(t));
            return skip_container(t);
        }
        const size_t target = f.self;
        Frame &a = push(FrameKind::Ann);
        a.target = target;
        return true;
    }

    /* The value of "@name" (anns_.back()): its operations, matched with the member when the object closes. */
    void annotation(Token t) {
        const size_t ai = anns_.size() - 1;
        if (t == Token::BeginObject) {
            anns_[ai].form = Ann::Object;
            anns_[ai].count = 1;
            ann_ops_.push_back(0);
            Frame &a = push(FrameKind::Ann);
            a.op_slot = ann_ops_.size() - 1;
        } else if (t == Token::BeginArray) {
            anns_[ai].form = Ann::Array;
            Frame &a = push(FrameKind::AnnArray);
            a.ann = ai;
        } else {
            anns_[ai].form = Ann::Other;
            anns_[ai].other = json_type(t);
        }
    }

    /* An object as the value of the member read last: a container (its node opens). */
    bool container_value(const Frame &f, Token t) {
        const std::string &k = f.key;
        if (sk_ == SchemaKind::Leaf) {
            semantic(quote(k) + " is a leaf: its value cannot be an object");
            return skip_container(t);
        }
        if (sk_ == SchemaKind::List) {
            semantic(quote(k) + " is a list: its value must be an array of entries");
            return skip_container(t);
        }
        if (sk_ == SchemaKind::LeafList) {
            semantic(quote(k) + " is a leaf-list: its value must be an array of values");
            return skip_container(t);
        }
        Member &m = members_.back();
        const size_t ni = new_node(m.tag, m.ns, YFW_MAP_KIND_CONTAINER, f.last_at);
        m.shape = Shape::Container;
        m.nodes = 1;
        push_value(FrameKind::Object, m.ns).self = ni;
        return true;
    }

    /* The frame of the value of the member read last: its namespace, schema node and kind. */
    Frame &push_value(FrameKind kind, const char *ns) {
        Frame &v = push(kind);
        v.ns = ns;
        v.snode = snode_;
        v.sk = sk_;
        return v;
    }

    /* An array as the value of the member read last: a list's entries or a leaf-list's values follow. */
    bool array_value() {
        const size_t mi = members_.size() - 1;
        const void *snode = snode_;
        const SchemaKind sk = sk_;
        Frame &a = push_value(FrameKind::Array, members_[mi].ns);
        a.member = mi;
        a.vt = ValueType{};
        if (opts_.schema != nullptr && snode != nullptr) {
            if (sk == SchemaKind::List) {
                for (const std::string &key : opts_.schema->keys(snode)) a.key_tags.push_back(intern(key));
            } else if (sk == SchemaKind::LeafList || sk == SchemaKind::Leaf) {
                a.vt = opts_.schema->value_type(snode);
            }
        }
        return true;
    }

    /* A scalar as the value of the member read last: a leaf. */
    bool leaf_value(const Frame &f, Token t) {
        const std::string &k = f.key;
        if (sk_ == SchemaKind::Container) {
            return semantic(quote(k) + " is a container: its value must be an object, not " + json_type(t));
        }
        if (sk_ == SchemaKind::List) {
            return semantic(quote(k) + " is a list: its value must be an array of entries, not " + json_type(t));
        }
        if (sk_ == SchemaKind::LeafList) {
            return semantic(quote(k) + " is a leaf-list: its value must be an array of values, not " + json_type(t));
        }
        Member &m = members_.back();
        const size_t ni = new_node(m.tag, m.ns, YFW_MAP_KIND_LEAF, f.last_at);
        m.shape = Shape::Leaf;
        m.nodes = 1;
        const ValueType vt =
            opts_.schema != nullptr && snode_ != nullptr ? opts_.schema->value_type(snode_) : ValueType{};
        return set_value(ni, t, snode_, vt, m.ns, k);
    }

    /* One element of a member's array: a list entry or a leaf-list value. */
    bool element(Frame &a, Token t) {
        const Frame &owner = frames_[depth_ - 2];
        const std::string &k = owner.key;
        if (a.index == 0) {
            if (t == Token::BeginObject) {
                a.mode = Frame::Entries;
                if (windows() && window_level_ == 0 && depth_ >= 3) {
                    window_level_ = depth_ - 1;
                }
                if (a.sk != SchemaKind::Unknown && a.sk != SchemaKind::List) {
                    semantic_at(top_place(), quote(k) + " is not a list: its value cannot be an array of objects");
                    return skip_container(t);
                }
            } else if (is_scalar(t)) {
                a.mode = Frame::Values;
                if (a.sk != SchemaKind::Unknown && a.sk != SchemaKind::LeafList) {
                    return semantic_at(top_place(),
                                       quote(k) + " is not a leaf-list: its value cannot be an array of values");
                }
            } else if (t == Token::Null) {
                a.mode = Frame::NullFirst;
                return true;
            }
        }
        const bool fits = a.mode == Frame::Entries ? t == Token::BeginObject : a.mode == Frame::Values && is_scalar(t);
        if (!fits) {
            if (a.mode == Frame::NullFirst) {
                /* [null, ...]: the first element is the one out of place. */
                a.index = 0;
                semantic("an array must hold only list entries (objects) or only values, not null");
            } else {
                semantic(std::string("an array must hold only list entries (objects) or only values, not ") +
                         json_type(t));
            }
            return skip_container(t);
        }
        Member &m = members_[a.member];
        m.nodes++;
        if (a.mode == Frame::Entries) {
            const size_t ni = new_node(m.tag, m.ns, YFW_MAP_KIND_LIST_ENTRY, a.last_at);
            const char *ns = m.ns;
            const void *snode = a.snode;
            Frame &e = push(FrameKind::Object);
            e.self = ni;
            e.ns = ns;
            e.snode = snode;
            e.sk = SchemaKind::List;
            e.entry = true;
            return true;
        }
        const size_t ni = new_node(m.tag, m.ns, YFW_MAP_KIND_LEAF_LIST, a.last_at);
        return set_value(ni, t, a.snode, a.vt, m.ns, k);
    }

    /* The value of "ietf-netconf:operation". */
    bool operation(Frame &a, Token t) {
        if (t != Token::String) {
            semantic(std::string("the operation must be a string, not ") + json_type(t));
            return skip_container(t);
        }
        uint32_t op = YFW_MAP_OP_NONE;
        if (!op_from_name(rd_.text(), op)) {
            return semantic("unknown operation " + quote(rd_.text()) + " (merge, replace, create, delete or remove)");
        }
        if (a.target != kNone) {
            nodes_[a.target].op = op;
        } else {
            ann_ops_[a.op_slot] = op;
        }
        return true;
    }

    /* One element of a leaf-list's annotations: an annotation or null. */
    bool ann_element(Frame &a, Token t) {
        Ann &ann = anns_[a.ann];
        ann.count++;
        ann_ops_.push_back(0);
        if (t == Token::Null) {
            return true;
        }
        if (t != Token::BeginObject) {
            semantic(std::string("an annotation must be an object, not ") + json_type(t));
            return skip_container(t);
        }
        const size_t slot = ann_ops_.size() - 1;
        Frame &o = push(FrameKind::Ann);
        o.op_slot = slot;
        return true;
    }

    /* ---------------------------------------------------------------- closing */

    bool on_end_array() {
        Frame &a = top();
        if (failed_ || a.kind == FrameKind::AnnArray) {
            pop();
            return true;
        }
        Member &m = members_[a.member];
        const std::string &k = frames_[depth_ - 2].key;
        const size_t n = static_cast<size_t>(a.index + 1);
        if (n == 0) {
            if (a.sk == SchemaKind::Leaf || a.sk == SchemaKind::Container) {
                return semantic_at(top_place(), quote(k) + " cannot be an empty array");
            }
            m.shape = Shape::NoValue;
        } else if (a.mode == Frame::NullFirst) {
            /* [null]: the empty leaf, no value. */
            if (a.sk == SchemaKind::Container || a.sk == SchemaKind::List || a.sk == SchemaKind::LeafList) {
                return semantic_at(top_place(), "[null] stands only for an empty leaf");
            }
            m.first = nodes_.size();
            new_node(m.tag, m.ns, YFW_MAP_KIND_LEAF, a.at);
            m.nodes = 1;
            m.shape = Shape::EmptyLeaf;
        } else {
            m.shape = a.mode == Frame::Entries ? Shape::Entries : Shape::Values;
        }
        pop();
        /* The window list ends: its last entries are a window of their own once the list was cut before. */
        if (windows() && depth_ == window_level_ && flushes_ > 0 && window_count_ > 0) {
            flush(depth_ - 1);
        }
        return true;
    }

    bool on_end_object() {
        Frame &f = top();
        if (failed_ || f.kind == FrameKind::Ann) {
            pop();
            return true;
        }
        if (f.kind == FrameKind::Document && f.members == 0) {
            semantic("the document has no top member");
            pop();
            return true;
        }
        apply_annotations(f);
        if (!failed_ && f.entry) {
            entry_keys(f);
        }
        const size_t count = nodes_.size() - f.child_start;
        if (!failed_ && count > UINT32_MAX) {
            semantic_at(top_place(), "too many members");
        }
        if (failed_) {
            pop();
            return true;
        }
        yfw_map_node *arr = nullptr;
        if (count > 0) {
            arr = had(alloc_.copies(&nodes_[f.child_start], count));
            if (f.value_ns > 0) {
                /* The allocator records the identity namespaces of the nodes where they live now. */
                for (size_t i = 0; i < count; ++i) {
                    if (const char *ns = yfwhost::identity_ns(&arr[i])) {
                        yfwhost::set_identity_ns(&arr[i], nullptr);
                        alloc_.set_value_ns(&arr[i], ns);
                    }
                }
            }
        }
        const size_t self = f.self;
        const bool entry = f.entry;
        nodes_.resize(f.child_start);
        members_.resize(f.member_start);
        anns_.resize(f.ann_start);
        ann_ops_.resize(f.ops_start);
        pop();
        if (self == kNone) {
            out_.tops = arr;
            out_.count = static_cast<uint32_t>(count);
            return true;
        }
        yfw_map_node &n = nodes_[self];
        n.children = arr;
        n.child_count = static_cast<uint32_t>(count);
        if (count > 0) {
            n.flags |= YFW_MAP_NF_CHILDREN;
        }
        if (windows()) {
            if (depth_ == 1) {
                last_window(self);
            } else if (entry && depth_ - 1 == window_level_ && ++window_count_ >= opts_.window_entries) {
                flush(depth_ - 2);
            }
        }
        return true;
    }

    /* ---------------------------------------------------------------- windows */

    bool windows() const { return opts_.windows != nullptr && opts_.window_entries > 0 && !failed_; }

    /* A node holding nothing but containers down to an empty one: what is left of a cut top member. */
    static bool bare_chain(const yfw_map_node &n) {
        if (n.value != nullptr || n.child_count > 1) return false;
        return n.child_count == 0 || n.children == nullptr || bare_chain(n.children[0]);
    }

    /* The top member has ended (its node at self): its last window, then its children are gone. */
    void last_window(size_t self) {
        yfw_map_node &n = nodes_[self];
        const uint32_t index = static_cast<uint32_t>(tops_ - 1);
        const bool cut = flushes_ > 0;
        if (!cut || !bare_chain(n)) {
            yfw_map_node *top = opts_.windows->top_record(index);
            *top = n;
            opts_.windows->window(index, top, cut);
        }
        n.children = nullptr;
        n.child_count = 0;
        n.flags &= static_cast<uint8_t>(~YFW_MAP_NF_CHILDREN);
        if (cut) alloc_.release(window_mark_);
        chain_.clear();
        window_level_ = 0;
        window_count_ = 0;
        flushes_ = 0;
    }

    /*
     * A window of the top member being read, cut between two entries of its
     * window list: the open containers frames_[1..owner] (owner holds the
     * list) with what they hold complete, handed on; then that is given back.
     */
    void flush(size_t owner) {
        if (!anns_.empty()) return; /* an annotation is matched with its member's nodes when its object closes */
        for (size_t j = 1; j <= owner; ++j) {
            if (frames_[j].kind != FrameKind::Object || frames_[j].entry) return;
        }
        if (chain_.size() <= owner) chain_.resize(owner + 1);
        yfw_map_node *below = nullptr;
        size_t below_count = 0;
        for (size_t j = owner; j >= 1; --j) {
            const Frame &f = frames_[j];
            const size_t end = j == owner ? nodes_.size() : frames_[j + 1].child_start;
            const size_t n = end - f.child_start;
            /* The records of one top member's containers stay where they are from one window to the next. */
            Chain &c = chain_[j];
            if (c.cap < n) {
                c.cap = std::max(n, 2 * c.cap);
                c.nodes = had(alloc_.lasting_nodes(c.cap));
            }
            std::memcpy(static_cast<void *>(c.nodes), &nodes_[f.child_start], n * sizeof(yfw_map_node));
            if (j < owner) {
                yfw_map_node &open = c.nodes[n - 1]; /* the open container the chain goes on in */
                open.children = below;
                open.child_count = static_cast<uint32_t>(below_count);
                if (below_count > 0) open.flags |= YFW_MAP_NF_CHILDREN;
            }
            below = c.nodes;
            below_count = n;
        }
        const uint32_t index = static_cast<uint32_t>(tops_ - 1);
        yfw_map_node *top = opts_.windows->top_record(index);
        *top = nodes_[frames_[1].self];
        top->children = below;
        top->child_count = static_cast<uint32_t>(below_count);
        if (below_count > 0) top->flags |= YFW_MAP_NF_CHILDREN;
        opts_.windows->window(index, top, true);

        /* What the window held is given back; the open containers stay, each with only the next one. */
        size_t at = frames_[1].child_start;
        for (size_t j = 1; j < owner; ++j) {
            const size_t open = frames_[j + 1].self;
            if (open != at) nodes_[at] = nodes_[open];
            frames_[j + 1].self = at;
            frames_[j + 1].child_start = at + 1;
            ++at;
        }
        nodes_.resize(frames_[owner].child_start);
        if (depth_ > owner + 1) frames_[owner + 1].child_start = nodes_.size();
        alloc_.release(window_mark_);
        window_count_ = 0;
        ++flushes_;
    }

    /* Matches the annotations "@name" of an object with its members and sets their nodes' operations. */
    void apply_annotations(Frame &f) {
        for (size_t i = f.ann_start; i < anns_.size(); ++i) {
            const Ann &a = anns_[i];
            auto at = [&] { return Place{pointer_of_top() + "/" + pointer_token(a.key), a.at}; };
            const size_t mi = find_member(f, a.ns, a.tag);
            if (mi == kNone) {
                semantic_at(at(), "annotation of a member " + quote(std::string_view(a.key).substr(1)) +
                                      " that the object does not have");
                return;
            }
            const Member &m = members_[mi];
            auto op = [&](uint32_t j) { return ann_ops_[a.ops + j]; };
            auto not_object = [&] {
                return std::string("an annotation must be an object, not ") +
                       (a.form == Ann::Array ? "an array" : a.other);
            };
            switch (m.shape) {
            case Shape::Container:
            case Shape::Entries:
                semantic_at(at(), "annotate a container or list entry with a member \"@\" inside it");
                return;
            case Shape::Values:
            case Shape::NoValue:
                if (a.form != Ann::Array || a.count != m.nodes) {
                    semantic_at(at(), "the annotations of a leaf-list must be an array with one entry per value");
                    return;
                }
                for (uint32_t j = 0; j < m.nodes; ++j) {
                    nodes_[m.first + j].op = op(j);
                }
                break;
            case Shape::EmptyLeaf:
                if (a.form == Ann::Other || (a.form == Ann::Array && a.count != 1)) {
                    semantic_at(at(), not_object());
                    return;
                }
                nodes_[m.first].op = op(0);
                break;
            case Shape::Leaf:
                if (a.form != Ann::Object) {
                    semantic_at(at(), not_object());
                    return;
                }
                nodes_[m.first].op = op(0);
                break;
            case Shape::Pending: break;
            }
        }
    }

    /* A list entry's keys, against the entries before it: the same keys may not stand twice. */
    void entry_keys(Frame &e) {
        Frame &list = frames_[depth_ - 2];
        if (list.key_tags.empty()) {
            return;
        }
        std::string keys;
        std::string shown;
        for (const char *kt : list.key_tags) {
            const size_t mi = find_member(e, e.ns, kt);
            const yfw_map_node *kv = mi != kNone && members_[mi].nodes > 0 ? &nodes_[members_[mi].first] : nullptr;
            if (kv == nullptr || kv->value == nullptr) {
                /* A filter may leave keys out (it selects every entry); an edit names the entry it changes. */
                if (opts_.require_keys) {
                    const bool k = e.has_key;
                    e.has_key = false;
                    Place where{pointer(), e.at};
                    e.has_key = k;
                    semantic_at(where, "an entry of list " + quote(frames_[depth_ - 3].key) + " without its key " +
                                           quote(kt) + (kv == nullptr ? "" : " (it has no value)"));
                }
                return;
            }
            keys += kv->value;
            keys += '\0';
            const char *vns = yfwhost::identity_ns(kv);
            if (vns != nullptr) {
                keys += vns;
            }
            keys += '\0';
            shown += (shown.empty() ? "" : " ") + std::string(kt) + "=" + quote(kv->value);
        }
        if (!list.seen_keys) {
            list.seen_keys = std::make_unique<std::unordered_map<std::string, long, yfwhost::KeyedHash>>();
        }
        auto [it, fresh] = list.seen_keys->emplace(std::move(keys), list.index);
        if (!fresh) {
            /* The pointer of the entry itself. */
            const bool k = e.has_key;
            e.has_key = false;
            Place where{pointer(), e.at};
            e.has_key = k;
            semantic_at(where, "a second entry of list " + quote(frames_[depth_ - 3].key) + " with the keys " + shown +
                                   " (the first is entry " + std::to_string(it->second) + ")");
        }
    }

    Reader rd_;
    const DecodeOptions &opts_;
    const ModuleTable &mods_; /* the modules member names and identities may name */
    NodeAllocator &alloc_;
    DecodeError &err_;

    std::vector<Frame> frames_;
    size_t depth_ = 0;
    std::vector<yfw_map_node> nodes_; /* the nodes of the open objects, children after their parent */
    std::vector<Member> members_;
    std::vector<Ann> anns_;
    std::vector<uint32_t> ann_ops_;
    struct Interned {
        uint64_t hash;
        const char *text;
        size_t size;
    };
    std::vector<Interned> interned_;
    size_t interned_used_ = 0;
    const void *snode_ = nullptr; /* the schema node of the member read last */
    SchemaKind sk_ = SchemaKind::Unknown;
    size_t tops_ = 0;
    bool failed_ = false;
    bool tops_error_ = false;
    Decoded out_;
    /* Windows (WindowSink): the frame of the window list of the top member being read (0: none yet), its
     * entries complete since the last window, the windows cut, where the top member's memory starts, and
     * the containers of a window. */
    size_t window_level_ = 0;
    size_t window_count_ = 0;
    size_t flushes_ = 0;
    NodeAllocator::Mark window_mark_;
    struct Chain {
        yfw_map_node *nodes = nullptr;
        size_t cap = 0;
    };
    std::vector<Chain> chain_; /* per frame of the window's containers; anew for each top member */
};

}  // namespace

yfw_map_node *WindowSink::top_record(uint32_t index) {
    while (tops_.size() <= index) tops_.push_back(std::make_unique<yfw_map_node>());
    return tops_[index].get();
}

bool decode(std::string_view text, const DecodeOptions &opts, NodeAllocator &alloc, Decoded &out, DecodeError &err) {
    out = Decoded{};
    Decoder d(text, opts, alloc, err);
    if (!d.run(out)) {
        out = Decoded{};
        return false;
    }
    return true;
}

namespace {

bool json_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

/* Past the string that starts at i (its opening quote); npos when it does not end. */
size_t past_string(std::string_view t, size_t i) {
    for (++i; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '\\') {
            ++i;
        } else if (c == '"') {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

/*
 * Past the value that starts at i, its nesting matched; npos when it does not
 * end.  Sixteen bytes a step: the quotes, backslashes and brackets of a block
 * are found at once and taken in turn, a string's content skipped.
 */
size_t past_value(std::string_view t, size_t i) {
    if (i >= t.size()) return std::string_view::npos;
    if (t[i] == '"') return past_string(t, i);
    if (t[i] != '{' && t[i] != '[') {
        while (i < t.size() && t[i] != ',' && t[i] != '}' && t[i] != ']' && !json_space(t[i])) ++i;
        return i;
    }
    const char *p = t.data();
    const size_t n = t.size();
    size_t depth = 0;
    bool in_string = false;
    bool skip_first = false; /* a backslash ended the last block: its escaped byte opens this one */
    size_t at = i;
    for (; at + 16 <= n; at += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + at));
        const unsigned quotes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('"'))));
        const unsigned slashes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))));
        const __m128i br =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('{')), _mm_cmpeq_epi8(v, _mm_set1_epi8('}'))),
                         _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('[')), _mm_cmpeq_epi8(v, _mm_set1_epi8(']'))));
        const unsigned brackets = static_cast<unsigned>(_mm_movemask_epi8(br));
        unsigned left = 0xffffu;
        if (skip_first) {
            left &= ~1u;
            skip_first = false;
        }
        for (;;) {
            const unsigned take = left & (in_string ? (quotes | slashes) : (quotes | brackets));
            if (take == 0) break;
            const unsigned k = static_cast<unsigned>(__builtin_ctz(take));
            left &= ~((2u << k) - 1u);
            const char c = p[at + k];
            if (in_string) {
                if (c == '"') {
                    in_string = false;
                } else if (k == 15) {
                    skip_first = true;
                } else {
                    left &= ~(1u << (k + 1)); /* the escaped byte */
                }
            } else if (c == '"') {
                in_string = true;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if (--depth == 0) {
                return at + k + 1;
            }
        }
    }
    /* The last bytes one by one. */
    for (size_t j = skip_first ? at + 1 : at; j < n; ++j) {
        const char c = p[j];
        if (in_string) {
            if (c == '\\') {
                ++j;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && --depth == 0) {
            return j + 1;
        }
    }
    return std::string_view::npos;
}

}  // namespace

bool top_member_names(std::string_view t, std::vector<std::string> &names) {
    names.clear();
    size_t i = 0;
    auto skip = [&] {
        while (i < t.size() && json_space(t[i])) ++i;
    };
    skip();
    if (i >= t.size() || t[i] != '{') return false;
    ++i;
    for (;;) {
        skip();
        if (i < t.size() && t[i] == '}') return true;
        if (i >= t.size() || t[i] != '"') return false;
        const size_t end = past_string(t, i);
        if (end == std::string_view::npos) return false;
        const std::string_view name = t.substr(i + 1, end - i - 2);
        if (name.find('\\') != std::string_view::npos) return false;
        names.emplace_back(name);
        i = end;
        skip();
        if (i >= t.size() || t[i] != ':') return false;
        ++i;
        skip();
        i = past_value(t, i);
        if (i == std::string_view::npos) return false;
        skip();
        if (i < t.size() && t[i] == ',') {
            ++i;
        } else if (i >= t.size() || t[i] != '}') {
            return false;
        }
    }
}

std::string place_text(std::string_view text, size_t offset) {
    struct Open {
        bool array;
        long index;
        std::string key;
    };
    std::vector<Open> open;
    auto pointer = [&open] {
        std::string p;
        for (const Open &o : open) p += o.array ? "/" + std::to_string(o.index) : "/" + pointer_token(o.key);
        return p;
    };
    Reader rd(text);
    DecodeError at;
    for (Token t = rd.next(); t != Token::End && t != Token::Error; t = rd.next()) {
        const bool here = rd.token_offset() == offset;
        if (t == Token::Key) {
            open.back().key.assign(rd.text());
        } else if (t == Token::EndObject || t == Token::EndArray) {
            open.pop_back();
            continue;
        } else if (!open.empty() && open.back().array) {
            ++open.back().index;
        }
        if (here && !open.empty()) {
            at.pointer = pointer();
            break;
        }
        if (t == Token::BeginObject || t == Token::BeginArray) open.push_back(Open{t == Token::BeginArray, -1, {}});
    }
    rd.line_column(offset, at.line, at.column);
    const std::string s = at.to_string();  // "at <pointer> (line L, column C): "
    return s.substr(0, s.size() - 2);
}

bool decode_file(const std::string &path, const DecodeOptions &opts, NodeAllocator &alloc, Decoded &out,
                 std::string &message, InputFile *keep) {
    out = Decoded{};
    InputFile own;
    InputFile &file = keep != nullptr ? *keep : own;
    const std::string name = InputFile::shown_name(path);
    std::string why;
    if (!file.load(path, opts.max_bytes, why)) {
        message = name + ": " + why;
        return false;
    }
    DecodeError err;
    const bool decoded = decode(file.text(), opts, alloc, out, err);
    if (!file.unchanged(why)) {  // a file changed while it was decoded: whatever the decoder made of it
        out = Decoded{};
        message = name + ": " + why;
        return false;
    }
    if (!decoded) {
        message = name + ": " + err.to_string();
        return false;
    }
    message.clear();
    return true;
}

}  // namespace ocifmap

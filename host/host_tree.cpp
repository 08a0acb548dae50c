// Requests and output trees of the stand-in: Session, the output data tree,
// and the mapping framework's operations.
//
// The output tree is made of fixed-size nodes (ONode) taken from a pool of
// large blocks: children hang on intrusive first/next links in insertion
// order, tags and namespaces are interned per session (the library's few
// static texts), values are copied into a text arena, each list below a
// node has one open-addressing key index, and everything goes in one step
// with the session.  The yfw_map_node records the contract asks for are
// made only where they are read: a node's handle record when a handle is
// handed out, and the contiguous copies of a node's children when a read
// refreshes it; a record is kept current from then on, the copies as long as
// their entry keeps them (the copies of searched entries, below).
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "ocifmgr/namespaces.h"
#include "yfwhost/arena.h"
#include "yfwhost/hash_table.h"
#include "yfwhost/host.h"
#include "yfwhost/internal.h"

// A sanitizer build gives each block of request memory its own allocation (SessionImpl::block).
#if defined(__SANITIZE_ADDRESS__)
#define YFWHOST_OWN_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define YFWHOST_OWN_BLOCKS 1
#endif
#endif
#ifndef YFWHOST_OWN_BLOCKS
#define YFWHOST_OWN_BLOCKS 0
#endif

namespace yfwhost {

namespace {

// ---------------------------------------------------------------- memory

struct ONode;
struct ListIndex;

// Who a native record is (host.h native_place): its place, the same for the node whichever window hands it
// on; a record without one, its address in the generation of native records it came in (from 1).  The
// default, word and generation 0, is none.
struct NativeId {
    uint64_t word = 0;
    uint32_t gen = 0;  // 0 with a place
    auto operator<=>(const NativeId &) const = default;
    bool none() const { return word == 0 && gen == 0; }
};

// Most recent child of one tag (rule 3 resolves to it).
struct Latest {
    const char *tag;
    ONode *node;
};

// What a node with children has beyond a leaf (most nodes are leaves).
struct Inner {
    ONode *last_kid = nullptr;
    uint32_t nkids = 0;
    uint32_t arr_n = 0, arr_cap = 0;
    uint32_t nlatest = 0, cap_latest = 0;
    uint32_t kept = 0;               // top entries that keep their copies: their place among the kept (0: none)
    yfw_map_node *arr = nullptr;     // copies of the first arr_n children, contiguous
    ONode *arr_last = nullptr;       // the child of the last copy (the next child has none yet)
    Latest *latest = nullptr;        // most recent child per tag
    ListIndex *indexes = nullptr;    // key indexes of the lists below this node
    const char *key_leaf = nullptr;  // list entries: the key leaf, when known
    ONode *dirty_kids = nullptr;     // children that are stale or have stale nodes below
    // List entries the walk opened (SessionImpl::mark_opened): the node at the bottom of the node
    // hierarchy then (the walk's top; none outside a walk), the native list entry nearest its top and its
    // level on the hierarchy (none: no list entry on it).
    NativeId opened_walk;
    NativeId opened_under;
    uint32_t opened_at = 0;
    uint8_t opened_state = 0;  // kOpened once opened
    uint8_t given_back = 0;    // top entries: how many times their copies were given back (at most 255 counted)
};
constexpr uint8_t kOpened = 1;

// The output tree's node.  OutNode (host.h) is its public view.
struct ONode : OutNode {
    yfw_map_node *rec = nullptr;  // the handle record, once one was handed out
    Inner *in = nullptr;          // none until the node has a child
    ONode *dirty_next = nullptr;  // next in the parent's dirty_kids
    uint32_t ord = 0;             // position among the parent's children
    bool stale = false;           // children beyond arr_n have no copy yet
    bool below_stale = false;     // a node below is stale
    bool listed = false;          // in the parent's dirty_kids

    ONode *up() const { return static_cast<ONode *>(parent); }
    ONode *kid() const { return static_cast<ONode *>(first); }
    ONode *sib() const { return static_cast<ONode *>(next); }
    uint32_t arr_n() const { return in ? in->arr_n : 0u; }
};

// Fixed-size nodes from blocks of growing size; a pointer is known as a node
// of this pool by its block and offset (handles of other origin are request
// nodes).
class NodePool {
public:
    NodePool() = default;
    NodePool(const NodePool &) = delete;
    NodePool &operator=(const NodePool &) = delete;
    ~NodePool() {
        for (Block &b : blocks_) free(b.base);
    }
    ONode *make() {
        if (used_ == cap_) grow();
        ONode *n = new (&cur_[used_++]) ONode();
        ++count_;
        return n;
    }
    bool holds(const void *p) const {
        auto a = reinterpret_cast<uintptr_t>(p);
        for (size_t i = blocks_.size(); i-- > 0;) {
            auto b = reinterpret_cast<uintptr_t>(blocks_[i].base);
            if (a >= b && a < b + blocks_[i].n * sizeof(ONode)) return (a - b) % sizeof(ONode) == 0;
        }
        return false;
    }
    size_t count() const { return count_; }

private:
    struct Block {
        ONode *base;
        size_t n;
    };
    void grow() {
        size_t n = blocks_.empty() ? 64 : std::min<size_t>(cap_ * 2, size_t(1) << 18);
        auto *base = static_cast<ONode *>(malloc(n * sizeof(ONode)));
        if (!base) throw std::bad_alloc();
        blocks_.push_back(Block{base, n});
        cur_ = base;
        used_ = 0;
        cap_ = n;
    }
    std::vector<Block> blocks_;
    ONode *cur_ = nullptr;
    size_t used_ = 0, cap_ = 0, count_ = 0;
};

// Texts interned per session: equal texts, one pointer.
class Interner {
public:
    explicit Interner(Arena &a) : arena_(a) {}
    const char *get(std::string_view s) {
        if (2 * (used_ + 1) > slots_.size()) rehash();
        const uint64_t h = hash_text(s);
        size_t mask = slots_.size() - 1;
        for (size_t i = h & mask;; i = (i + 1) & mask) {
            Slot &sl = slots_[i];
            if (!sl.text) {
                sl.hash = h;
                sl.text = arena_.dup(s.data(), s.size());
                sl.len = s.size();
                ++used_;
                return sl.text;
            }
            if (sl.hash == h && sl.len == s.size() && memcmp(sl.text, s.data(), s.size()) == 0) return sl.text;
        }
    }
    // A text the caller passes again and again (the library's static texts):
    // its last answer is kept by address and taken while the text still reads the same.
    const char *get(const char *s) {
        if (!s) return nullptr;
        const auto a = reinterpret_cast<uintptr_t>(s);
        Seen &c = seen_[(a >> 3 ^ a >> 11) & 31];
        if (c.from == s && strcmp(c.text, s) == 0) return c.text;
        c.from = s;
        c.text = get(std::string_view(s));
        return c.text;
    }

private:
    struct Seen {
        const char *from = nullptr;
        const char *text = nullptr;
    };
    Seen seen_[32];
    struct Slot {
        uint64_t hash = 0;
        const char *text = nullptr;
        size_t len = 0;
    };
    void rehash() {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        size_t mask = slots_.size() - 1;
        for (const Slot &sl : old) {
            if (!sl.text) continue;
            size_t i = sl.hash & mask;
            while (slots_[i].text) i = (i + 1) & mask;
            slots_[i] = sl;
        }
    }
    Arena &arena_;
    std::vector<Slot> slots_;
    size_t used_ = 0;
};

// Key index of one list below one node: key value -> entry (the first entry
// holding a key keeps it).  Open addressing in arena memory.
struct ListIndex {
    const char *list_tag;
    const char *key_leaf;
    ListIndex *next = nullptr;
    struct Slot {
        uint64_t hash;
        const char *key;  // an arena text: never changes
        ONode *entry;     // none: free; tomb: erased
    };
    Slot *slots = nullptr;
    size_t cap = 0, used = 0;  // used counts live and erased slots

    // NOLINTNEXTLINE(performance-no-int-to-ptr): a mark only compared with, never dereferenced
    static ONode *tomb() { return reinterpret_cast<ONode *>(uintptr_t(1)); }

    ONode *find(const char *key) const { return find(key, hash_text(key)); }
    ONode *find(const char *key, uint64_t h) const {
        if (!cap) return nullptr;
        for (size_t i = h & (cap - 1);; i = (i + 1) & (cap - 1)) {
            const Slot &s = slots[i];
            if (!s.entry) return nullptr;
            if (s.entry != tomb() && s.hash == h && strcmp(s.key, key) == 0) return s.entry;
        }
    }
    void emplace(Arena &a, const char *key, ONode *e) {
        const uint64_t h = hash_text(key);
        if (find(key, h)) return;
        if (2 * (used + 1) > cap) rehash(a);
        size_t i = h & (cap - 1);
        while (slots[i].entry) i = (i + 1) & (cap - 1);
        slots[i] = Slot{h, key, e};
        ++used;
    }
    void erase(const char *key, const ONode *e) {
        if (!cap) return;
        const uint64_t h = hash_text(key);
        for (size_t i = h & (cap - 1);; i = (i + 1) & (cap - 1)) {
            Slot &s = slots[i];
            if (!s.entry) return;
            if (s.entry != tomb() && s.hash == h && strcmp(s.key, key) == 0) {
                if (s.entry == e) s.entry = tomb();
                return;
            }
        }
    }
    void rehash(Arena &a) {
        size_t live = 0;
        for (size_t i = 0; i < cap; ++i)
            if (slots[i].entry && slots[i].entry != tomb()) ++live;
        size_t ncap = 16;
        while (ncap < 4 * (live + 1)) ncap *= 2;
        auto *ns = static_cast<Slot *>(a.alloc(sizeof(Slot) * ncap, alignof(Slot)));
        memset(ns, 0, sizeof(Slot) * ncap);
        for (size_t i = 0; i < cap; ++i) {
            const Slot &s = slots[i];
            if (!s.entry || s.entry == tomb()) continue;
            size_t j = s.hash & (ncap - 1);
            while (ns[j].entry) j = (j + 1) & (ncap - 1);
            ns[j] = s;
        }
        slots = ns;
        cap = ncap;
        used = live;
    }
};

// Arrays of records given back, to be taken again (the children arrays of the output tree): one list per
// size below kExact records, one per power of two from there (an array that large is made a power of two
// long).  An array is taken from the smallest list that holds one large enough, the rest of it given back in
// pieces, so that every array given back serves again, whatever its size.
class FreeArrays {
public:
    static constexpr uint32_t kExact = 64;
    static constexpr uint32_t kLargest = uint32_t(1) << 31;
    // The size an array of at least n records is made.
    static uint32_t size_for(uint32_t n) { return n < kExact || n > kLargest ? n : std::bit_ceil(n); }
    // An array of size records (a size size_for gives) given back before, or none.
    yfw_map_node *take(uint32_t size) {
        if (size > kLargest) return nullptr;
        const size_t from = class_of(size);
        size_t c = kClasses;
        for (size_t w = from / 64; w < kWords && c == kClasses; ++w) {
            const uint64_t bits = w == from / 64 ? held_[w] & (~uint64_t{0} << (from % 64)) : held_[w];
            if (bits != 0) c = w * 64 + static_cast<size_t>(std::countr_zero(bits));
        }
        if (c == kClasses) return nullptr;
        yfw_map_node *a = lists_[c];
        lists_[c] = next_of(a);
        if (lists_[c] == nullptr) held_[c / 64] &= ~(uint64_t{1} << (c % 64));
        give(a + size, size_of(c) - size);
        return a;
    }
    // The n records at a, in pieces of the lists' sizes.
    void give(yfw_map_node *a, uint32_t n) {
        while (n > 0) {
            const uint32_t piece = n < kExact ? n : std::min(std::bit_floor(n), kLargest);
            const size_t c = class_of(piece);
            const void *next = lists_[c];
            memcpy(static_cast<void *>(a), &next, sizeof next);  // the next one is kept in its first bytes
            lists_[c] = a;
            held_[c / 64] |= uint64_t{1} << (c % 64);
            a += piece;
            n -= piece;
        }
    }

private:
    static constexpr size_t kClasses = kExact + std::countr_zero(kLargest / kExact) + 1;
    static constexpr size_t kWords = (kClasses + 63) / 64;
    static size_t class_of(uint32_t size) {
        return size < kExact ? size : kExact + static_cast<size_t>(std::countr_zero(size / kExact));
    }
    static uint32_t size_of(size_t c) { return c < kExact ? static_cast<uint32_t>(c) : kExact << (c - kExact); }
    static yfw_map_node *next_of(const yfw_map_node *a) {
        void *next;
        memcpy(&next, static_cast<const void *>(a), sizeof next);
        return static_cast<yfw_map_node *>(next);
    }
    yfw_map_node *lists_[kClasses] = {};
    uint64_t held_[kWords] = {};  // the lists that hold an array, a bit each
};

// A path split into interned elements, kept for the path text it came from
// (the library's paths are mostly the same few static texts).
struct SplitPath {
    std::string text;  // the path
    std::vector<const char *> segs;
};

}  // namespace

// A log or trace handle of one session: the logger finds the session by it.
struct LogHandle {
    char name[16];
    int level;  // 0 error log, 3 trace log, 4 trace buffer
};

class SessionImpl {
public:
    yfw_map_ctx ctx{};
    yfw_map_request_state state{};
    yfw_map_request request{};
    Arena texts;              // request-node texts, output values, interned texts, records and arrays
    detail::Records records;  // the journal, logs, traces, system-log lines and last error of this request
    LogHandle err_log{"err_log", 0}, trace_log{"trace_log", 3}, lstrace{"lstrace", 4};
    NodePool pool;  // output nodes
    Interner names{texts};
    ONode *root = nullptr;
    // Request memory (yfw_strdup, ubo_named_calloc_, request arrays): zeroed blocks of the request's arena,
    // freed with it.  A sanitizer build gives each block its own allocation, so that a write past one is
    // caught.
    size_t block_count = 0;  // blocks handed out
#if YFWHOST_OWN_BLOCKS
    std::vector<void *> blocks;
#endif
    std::vector<std::pair<yfw_map_node *, uint32_t>> hierarchy;

    // Native entries merged by key (Session::merged_entries), every native node told by its NativeId.  The
    // native key of a list entry is what yfw_map_get_node_info read of it (the most recent few kept).  Each
    // search of an output list for a key remembers, by the tree searched, the hierarchy node above the native
    // entry (its list's parent), the list and the key, the native entry whose native key it is.
    std::vector<std::pair<NativeId, const char *>> native_keys;
    // Bumped when the native records handed to the walks so far are given back (Session::native_released).
    uint32_t native_gen = 0;

    NativeId native_id(const yfw_map_node *n) const {
        if (n == nullptr) return NativeId{};
        if (const uint64_t place = native_place(n)) return NativeId{place, 0};
        return NativeId{reinterpret_cast<uintptr_t>(n), native_gen + 1};
    }

    // A native entry as a search remembers it: who it is and its tag (interned).
    struct Origin {
        NativeId entry;
        const char *tag;
    };
    // The first native entry that searched each (tree, parent, list path, key): open addressing over
    // interned texts, compared by address.
    struct OriginSlot {
        uint64_t hash;
        const ONode *tree;
        NativeId parent;
        const char *list;
        const char *key;  // none: a free slot
        Origin origin;
    };
    std::vector<OriginSlot> search_origin;
    size_t origins_used = 0;
    // The slot of that search: the one found, or a free one made its own (fresh).
    OriginSlot &origin_of(const ONode *tree, NativeId parent, const char *list, const char *key, bool &fresh) {
        if (2 * (origins_used + 1) > search_origin.size())
            grow_table(search_origin, 256, [](const OriginSlot &o) { return o.key != nullptr; });
        const uint64_t words[] = {reinterpret_cast<uintptr_t>(tree), parent.word, parent.gen,
                                  reinterpret_cast<uintptr_t>(list), reinterpret_cast<uintptr_t>(key)};
        const uint64_t h = hash_text(std::string_view(reinterpret_cast<const char *>(words), sizeof words));
        const size_t mask = search_origin.size() - 1;
        for (size_t i = h & mask;; i = (i + 1) & mask) {
            OriginSlot &o = search_origin[i];
            if (o.key == nullptr) {
                o = OriginSlot{h, tree, parent, list, key, Origin{}};
                ++origins_used;
                fresh = true;
                return o;
            }
            if (o.hash == h && o.tree == tree && o.parent == parent && o.list == list && o.key == key) {
                fresh = false;
                return o;
            }
        }
    }
    // The native entries merged: open addressing by their NativeId (never none), as many a read as its native
    // entries, so that each costs the same however many came before.
    struct MergedSlot {
        uint64_t hash;
        NativeId entry;  // none: a free slot
    };
    std::vector<MergedSlot> merged;
    size_t merged_count = 0;
    void note_merged(NativeId entry) {
        if (2 * (merged_count + 1) > merged.size())
            grow_table(merged, 256, [](const MergedSlot &m) { return !m.entry.none(); });
        const uint64_t words[] = {entry.word, entry.gen};
        const uint64_t h = hash_text(std::string_view(reinterpret_cast<const char *>(words), sizeof words));
        const size_t mask = merged.size() - 1;
        for (size_t i = h & mask;; i = (i + 1) & mask) {
            MergedSlot &m = merged[i];
            if (m.entry == entry) return;
            if (m.entry.none()) {
                m = MergedSlot{h, entry};
                ++merged_count;
                return;
            }
        }
    }

    void native_released() {
        ++native_gen;
        native_keys.clear();
        for (auto &c : current_list) c.second = nullptr;
    }

    void note_native_key(const yfw_map_node *entry, const char *value) {
        constexpr size_t kKept = 32;
        const NativeId id = native_id(entry);
        for (auto &k : native_keys)
            if (k.first == id) {
                k.second = value;
                return;
            }
        if (native_keys.size() == kKept) native_keys.erase(native_keys.begin());
        native_keys.emplace_back(id, value);
    }
    // The native key read of entry, or none.
    const char *native_key(NativeId entry) const {
        for (const auto &k : native_keys)
            if (k.first == entry) return k.second;
        return nullptr;
    }
    // A search of the list at list_path below tree for key_value, while the walk is in the native entry whose
    // native key it is: when another native entry of the same tag below the same parent searched for it
    // first, this one merges into that one's output entry.
    void note_search(const yfw_map_datatree *tree, const char *list_path, const char *key_value) {
        const ONode *base = resolve(tree);
        if (base == nullptr) return;
        for (size_t i = hierarchy.size(); i-- > 0;) {
            const yfw_map_node *n = hierarchy[i].first;
            if (hierarchy[i].second != YFW_MAP_HIER_LIST_ENTRY) continue;
            const NativeId self = native_id(n);
            const char *key = native_key(self);
            if (key == nullptr || strcmp(key, key_value) != 0) continue;
            const NativeId parent = i > 0 ? native_id(hierarchy[i - 1].first) : NativeId{};
            const char *tag = names.get(n->tag);  // none without a tag: no merge
            bool fresh = false;
            OriginSlot &slot =
                origin_of(base, parent, names.get(list_path), names.get(std::string_view(key_value)), fresh);
            if (fresh)
                slot.origin = Origin{self, tag};
            else if (slot.origin.entry != self && tag != nullptr && slot.origin.tag == tag)
                note_merged(self);
            return;
        }
    }
    // Current entry per list path: few distinct paths, compared in place (no allocation per entry).
    std::vector<std::pair<std::string, yfw_map_node *>> current_list;

    yfw_map_node **current_slot(const char *path, bool create) {
        for (auto &c : current_list)
            if (strcmp(c.first.c_str(), path) == 0) return &c.second;
        if (!create) return nullptr;
        current_list.emplace_back(path, nullptr);
        return &current_list.back().second;
    }
    std::vector<yfw_map_node *> out_list;
    std::vector<yfw_map_itree_entry> itree;
    std::string trim;
    bool trim_on = false;
    Session *owner = nullptr;
    SplitPath split_cache[64];
    FreeArrays free_arrays;  // arrays of copies given back

    SessionImpl(uint32_t op_code) {
        request.op_code = op_code;
        state.request = &request;
        ctx.request_state = &state;
        ctx.err_log = &err_log;
        ctx.trace_log = &trace_log;
        ctx.lstrace_handle = &lstrace;
        ctx.fw_private = this;
        root = pool.make();
        root->tag = names.get("");
        materialize(root);
        if (detail::g_null_index) detail::null_index_reset();  // a new request: null mode's index starts empty
    }
#if YFWHOST_OWN_BLOCKS
    ~SessionImpl() {
        for (void *b : blocks) free(b);
    }

    void *block(size_t n) {
        void *p = calloc(1, n ? n : 1);
        if (p) blocks.push_back(p);
        if (p) ++block_count;
        return p;
    }
#else
    // Request memory that cannot be had is none, as the platform answers it.
    void *block(size_t n) {
        void *p = texts.zeroed(n ? n : 1);
        if (p) ++block_count;
        return p;
    }
#endif
    char *block_dup(const char *s) {
        size_t n = strlen(s);
        char *p = static_cast<char *>(block(n + 1));
        if (p) memcpy(p, s, n + 1);
        return p;
    }

    // ------------------------------------------------------------ records
    // The record of a node as the contract has it: tag, value, ns, op and
    // flags current; children the node's copies (none before a refresh).
    static void fill(yfw_map_node &r, const ONode *n) {
        r.tag = const_cast<char *>(n->tag);
        r.value = const_cast<char *>(n->value);
        r.ns = const_cast<char *>(n->ns);
        r.op = n->op;
        r.flags = static_cast<uint8_t>(
            (r.flags & ~(YFW_MAP_NF_TAG | YFW_MAP_NF_VALUE | YFW_MAP_NF_NS | YFW_MAP_NF_CHILDREN)) | YFW_MAP_NF_TAG |
            (n->value ? YFW_MAP_NF_VALUE : 0) | (n->ns ? YFW_MAP_NF_NS : 0) | (n->arr_n() ? YFW_MAP_NF_CHILDREN : 0));
        r.children = n->arr_n() ? n->in->arr : nullptr;
        r.child_count = n->arr_n();
        if (n->entry) r.schema_kind = YFW_MAP_KIND_LIST_ENTRY;  // printers tell list entries by it
        r.fw_private = const_cast<ONode *>(n);
        set_identity_ns(&r, n->data_ns);
    }

    // The handle record of n (made once, stable for the request).
    yfw_map_node *materialize(ONode *n) {
        if (!n->rec) {
            n->rec = static_cast<yfw_map_node *>(texts.alloc(sizeof(yfw_map_node), alignof(yfw_map_node)));
            memset(n->rec, 0, sizeof(yfw_map_node));
            fill(*n->rec, n);
        }
        return n->rec;
    }

    // After a change of n: its record and its copy in the parent's array follow.
    static void patch(ONode *n) {
        if (n->rec) fill(*n->rec, n);
        ONode *p = n->up();
        if (p && n->ord < p->arr_n()) {
            if (n->rec)
                p->in->arr[n->ord] = *n->rec;
            else
                fill(p->in->arr[n->ord], n);
        }
    }

    // n gained a child without a copy: a refresh of n or of a node above
    // it finds n through the dirty lists (a listed node's parent is listed
    // too, up to the root, until the parent is refreshed).
    static void mark_stale(ONode *n) {
        n->stale = true;
        for (; !n->listed && n->parent; n = n->up()) {
            ONode *p = n->up();
            n->listed = true;
            n->dirty_next = p->in->dirty_kids;
            p->in->dirty_kids = n;
            p->below_stale = true;
        }
    }

    // Brings the children arrays of n and of everything below it up to date; the arrays below a kept top
    // entry are counted as its own (owner: the place among the kept of the one n lies in, 0 for none).
    void refresh(ONode *n, uint32_t owner) {
        if (!n->stale && !n->below_stale) return;
        if (n->below_stale) {
            ONode *k = n->in->dirty_kids;
            n->in->dirty_kids = nullptr;
            while (k) {
                ONode *next = k->dirty_next;
                k->listed = false;
                k->dirty_next = nullptr;
                refresh(k, k->in != nullptr && k->in->kept != 0 ? k->in->kept : owner);
                k = next;
            }
            n->below_stale = false;
        }
        if (n->stale) {
            Inner &in = *n->in;
            if (in.nkids > in.arr_cap) {
                uint32_t cap = std::max(in.nkids, in.arr_cap * 2);
                yfw_map_node *a = array(cap);  // cap becomes the array's size
                if (in.arr_n) memcpy(static_cast<void *>(a), in.arr, sizeof(yfw_map_node) * in.arr_n);
                release_array(in.arr, in.arr_cap);
                if (owner != 0) count_kept(owner, cap - in.arr_cap, true);
                in.arr = a;
                in.arr_cap = cap;
            }
            uint32_t i = in.arr_n;
            for (ONode *k = in.arr_last ? in.arr_last->sib() : n->kid(); k; k = k->sib(), ++i) {
                if (k->rec) {
                    in.arr[i] = *k->rec;
                } else {
                    memset(static_cast<void *>(&in.arr[i]), 0, sizeof(yfw_map_node));
                    fill(in.arr[i], k);
                }
                in.arr_last = k;
            }
            records_copied += in.nkids - in.arr_n;
            in.arr_n = in.nkids;
            n->stale = false;
            patch(n);
        }
    }

    // ------------------------------------------------------------ copies of searched entries
    // A search hands out its entry with the copies of everything below it current.  What it brings up to
    // date is the entry's top entry (the list entry at the top of its path: an interface, a LACP
    // interface), whose copies the first search makes whole and every later one brings up to date by what
    // changed since (the dirty lists lead the refresh to it).  The top entries searched keep their copies,
    // the most recently searched first, as long as the arrays of all of them hold at most kCopyBudget
    // records; beyond it the least recently searched give theirs back (their arrays serve the next copies)
    // and copy anew when searched again.  A top entry searched again after it gave its copies back
    // kGivenBackAtMost times keeps them for the rest of the request: a walk that comes back to the same
    // entries again and again, whatever the order of its native entries (the sub-interfaces of two ports
    // listed in turn, one bundle listed once per member), copies each entry's records a bounded number of
    // times, not once per search, while a walk that reads each entry in a few passes keeps the copies of a
    // few entries at a time.  Session::refresh, find and dump refresh the whole tree as before.
    static constexpr uint64_t kCopyBudget = 1024;
    static constexpr uint8_t kGivenBackAtMost = 4;
    struct Kept {
        ONode *entry = nullptr;
        // Neighbours among the kept within the budget, in the order of their last search; place 0 heads
        // them (its older is the newest, its newer the oldest).
        uint32_t newer = 0, older = 0;
        uint64_t records = 0;   // records of the arrays below the entry
        bool for_good = false;  // kept for the rest of the request, outside the budget
    };
    std::vector<Kept> kept{1};  // by place; a place given back waits in older of place free_kept
    uint32_t free_kept = 0;
    uint64_t budget_records = 0;  // records of the arrays of the kept within the budget
    uint64_t records_copied = 0;  // records copied into children arrays (Session::records_copied)

    void count_kept(uint32_t place, uint64_t records, bool more) {
        Kept &k = kept[place];
        k.records = more ? k.records + records : k.records - records;
        if (!k.for_good) budget_records = more ? budget_records + records : budget_records - records;
    }
    void unlink_kept(uint32_t place) {
        Kept &k = kept[place];
        kept[k.newer].older = k.older;
        kept[k.older].newer = k.newer;
    }
    // The most recently searched of those within the budget.
    void link_newest(uint32_t place) {
        Kept &k = kept[place];
        k.newer = 0;
        k.older = kept[0].older;
        kept[k.older].newer = place;
        kept[0].older = place;
    }
    // Top entry e's place among the kept, made its newest: made when e keeps no copies yet, counting those
    // a refresh of the whole tree made.
    uint32_t keep(ONode *e) {
        Inner &in = inner(e);
        if (in.kept != 0) {
            if (!kept[in.kept].for_good) {
                unlink_kept(in.kept);
                link_newest(in.kept);
            }
            return in.kept;
        }
        uint32_t place = free_kept;
        if (place != 0) {
            free_kept = kept[place].older;
        } else {
            place = static_cast<uint32_t>(kept.size());
            kept.emplace_back();
        }
        kept[place] = Kept{e, 0, 0, 0, in.given_back >= kGivenBackAtMost};
        if (!kept[place].for_good) link_newest(place);
        in.kept = place;
        count_kept(place, records_below(e), true);
        return place;
    }
    void copies_for(ONode *e) {
        ONode *top = e;
        for (ONode *n = e->up(); n != nullptr; n = n->up())
            if (n->entry) top = n;
        const uint32_t place = keep(top);
        refresh(top, place);
        for (uint32_t oldest = kept[0].newer; budget_records > kCopyBudget && oldest != 0 && oldest != place;
             oldest = kept[0].newer)
            give_back(oldest);
    }
    // The kept entry at place gives its copies back and leaves the kept.
    void give_back(uint32_t place) {
        Kept &k = kept[place];
        ONode *e = k.entry;
        give_back_copies(e);
        count_kept(place, k.records, false);
        unlink_kept(place);
        e->in->kept = 0;
        if (e->in->given_back < UINT8_MAX) ++e->in->given_back;
        k = Kept{};
        k.older = free_kept;
        free_kept = place;
    }
    // The records of the arrays of copies below n and of n itself.
    static uint64_t records_below(const ONode *n) {
        const Inner *in = n->in;
        if (in == nullptr || in->arr == nullptr) return 0;
        uint64_t records = in->arr_cap;
        for (const ONode *k = n->kid(); k; k = k->sib()) records += records_below(k);
        return records;
    }
    // The arrays of copies below n and of n itself go back to the arrays to take; n and the nodes below
    // that have children are stale again (a refresh that reaches them copies anew).  Below a node without
    // an array there is none: a refresh starts at the root or at a top entry and reaches a node's children
    // only through the node, making its array.
    void give_back_copies(ONode *n) {
        Inner *in = n->in;
        if (in == nullptr || in->arr == nullptr) return;
        for (ONode *k = n->kid(); k; k = k->sib()) give_back_copies(k);
        release_array(in->arr, in->arr_cap);
        in->arr = nullptr;
        in->arr_n = in->arr_cap = 0;
        in->arr_last = nullptr;
        patch(n);
        if (in->nkids) mark_stale(n);
    }

    // ------------------------------------------------------------ output nodes
    ONode *new_node(ONode *parent, const char *tag, const char *ns) {
        ONode *n = pool.make();
        n->tag = tag;
        n->ns = ns;
        n->parent = parent;
        if (parent) {
            Inner &in = inner(parent);
            n->ord = in.nkids++;
            if (in.last_kid)
                in.last_kid->next = n;
            else
                parent->first = n;
            in.last_kid = n;
            set_latest(parent, n);
            mark_stale(parent);
        }
        return n;
    }

    Inner &inner(ONode *n) {
        if (!n->in) n->in = new (texts.alloc(sizeof(Inner), alignof(Inner))) Inner();
        return *n->in;
    }

    // An array of at least cap records, one given back when there is one to take; cap becomes its size.
    yfw_map_node *array(uint32_t &cap) {
        cap = FreeArrays::size_for(cap);
        if (yfw_map_node *a = free_arrays.take(cap)) return a;
        return static_cast<yfw_map_node *>(texts.alloc(sizeof(yfw_map_node) * cap, alignof(yfw_map_node)));
    }
    // An array of cap records that no node holds any more: its memory serves the next arrays (as the old
    // arrays of a growing vector were freed before).
    void release_array(yfw_map_node *a, uint32_t cap) {
        if (a != nullptr) free_arrays.give(a, cap);
    }

    static ONode *latest_of(const ONode *p, const char *tag) {
        const Inner *in = p->in;
        if (!in) return nullptr;
        for (uint32_t i = 0; i < in->nlatest; ++i)
            if (in->latest[i].tag == tag) return in->latest[i].node;
        return nullptr;
    }
    void set_latest(ONode *p, ONode *n) {
        Inner &in = inner(p);
        for (uint32_t i = 0; i < in.nlatest; ++i)
            if (in.latest[i].tag == n->tag) {
                in.latest[i].node = n;
                return;
            }
        if (in.nlatest == in.cap_latest) {
            uint32_t cap = in.cap_latest ? in.cap_latest * 2 : 4;
            auto *l = static_cast<Latest *>(texts.alloc(sizeof(Latest) * cap, alignof(Latest)));
            if (in.nlatest) memcpy(l, in.latest, sizeof(Latest) * in.nlatest);
            in.latest = l;
            in.cap_latest = cap;
        }
        in.latest[in.nlatest++] = Latest{n->tag, n};
    }
    // n and every entry above it become the most recent of their tag.
    void touch(ONode *n) {
        for (; n && n->parent; n = n->up()) set_latest(n->up(), n);
    }

    ONode *resolve(const void *handle) const {
        if (!handle) return nullptr;
        const yfw_map_node *r = static_cast<const yfw_map_node *>(handle);
        if (r->fw_private == root) return root;  // the most frequent, and the oldest block's
        if (r->fw_private && pool.holds(r->fw_private)) return static_cast<ONode *>(r->fw_private);
        return nullptr;
    }

    // ------------------------------------------------------------ key indexes
    static ListIndex *find_index(const ONode *p, const char *list_tag, const char *key_leaf) {
        for (ListIndex *ix = p->in ? p->in->indexes : nullptr; ix; ix = ix->next)
            if (ix->list_tag == list_tag && ix->key_leaf == key_leaf) return ix;
        return nullptr;
    }
    static const char *key_value_of(const ONode *e, const char *key_leaf) {
        for (const ONode *k = e->kid(); k; k = k->sib())
            if (k->tag == key_leaf && k->value) return k->value;
        return nullptr;
    }
    ListIndex *index_for(ONode *p, const char *list_tag, const char *key_leaf) {
        ListIndex *ix = find_index(p, list_tag, key_leaf);
        if (ix) return ix;
        ix = static_cast<ListIndex *>(texts.alloc(sizeof(ListIndex), alignof(ListIndex)));
        new (ix) ListIndex();
        ix->list_tag = list_tag;
        ix->key_leaf = key_leaf;
        Inner &in = inner(p);
        ix->next = in.indexes;
        in.indexes = ix;
        // Built once from the entries already there; kept current by set_value.
        for (ONode *e = p->kid(); e; e = e->sib()) {
            if (!e->entry || e->tag != list_tag) continue;
            if (const char *v = key_value_of(e, key_leaf)) ix->emplace(texts, v, e);
        }
        return ix;
    }

    // Sets (or replaces) a node's value, keeping the key indexes of its entry current.
    void set_value(ONode *n, const char *value) {
        const char *old = n->value;
        ONode *entry = n->up();
        ListIndex *ix = nullptr;
        if (entry && entry->entry && entry->parent && entry->up()->in && entry->up()->in->indexes)
            ix = find_index(entry->up(), entry->tag, n->tag);
        if (ix && old) ix->erase(old, entry);
        n->value = value ? texts.dup(value) : nullptr;
        if (ix && n->value) ix->emplace(texts, n->value, entry);
        patch(n);
    }

    // ------------------------------------------------------------ paths
    // The slot of a path in split_cache: a cheap mix of its words, not hash_text, which would take a third of
    // a split of a long path.  A slot holds one path, compared in full: a path that meets another in its slot
    // costs one split more, whatever chose the two, and no probes grow.
    static size_t split_slot(std::string_view path) {
        const auto *p = reinterpret_cast<const unsigned char *>(path.data());
        const size_t n = path.size();
        uint64_t h = n;
        for (size_t i = 0; i + 8 <= n; i += 8) h = (h ^ sip::load8(p + i)) * 0x9e3779b97f4a7c15ull;
        h = (h ^ sip::tail(p, n)) * 0x9e3779b97f4a7c15ull;
        return static_cast<size_t>(h >> 58);
    }

    // The interned elements of a path ("/a//b/" is a, b); the split of the
    // same text is reused.
    const std::vector<const char *> &split(std::string_view path) {
        // By the text, not its address: the library writes the paths of one
        // entry's counters into one buffer, one after the other.
        SplitPath &c = split_cache[split_slot(path)];
        if (c.text.size() == path.size() && memcmp(c.text.data(), path.data(), path.size()) == 0) return c.segs;
        c.text.assign(path.data(), path.size());
        c.segs.clear();
        size_t i = 0;
        while (i < path.size()) {
            size_t j = path.find('/', i);
            if (j == std::string_view::npos) j = path.size();
            if (j > i) c.segs.push_back(names.get(path.substr(i, j - i)));
            i = j + 1;
        }
        return c.segs;
    }

    // Absolute path of an output node ("/a/b/c"); the root is "".
    static std::string path_of(const ONode *n) {
        std::vector<const ONode *> chain;
        for (; n && n->parent; n = n->up()) chain.push_back(n);
        std::string p;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            p += '/';
            p += (*it)->tag;
        }
        return p;
    }

    static bool below_prefix(std::string_view path, std::string_view prefix, std::string_view *rest) {
        if (prefix.empty() || path.size() <= prefix.size()) return false;
        if (path.compare(0, prefix.size(), prefix) != 0 || path[prefix.size()] != '/') return false;
        *rest = path.substr(prefix.size() + 1);
        return true;
    }

    // True when `last` below `parent` is a leaf-list of the published models (the add's namespace is
    // the leaf-list's module): the parents' tags are compared from the bottom, nothing is allocated.
    static bool published_leaf_list(const ONode *parent, std::string_view last, const char *ns) {
        struct LeafList {
            const char *path;  // absolute schema path, without list keys
            const char *ns;
        };
        static const LeafList kLeafLists[] = {
            {"/interfaces/interface/aggregation/state/member", OCIF_NS_OC_AGGREGATE},
        };
        if (ns == nullptr) return false;
        for (const LeafList &l : kLeafLists) {
            if (strcmp(ns, l.ns) != 0) continue;
            std::string_view p(l.path);
            size_t cut = p.rfind('/');
            if (p.substr(cut + 1) != last) continue;
            p = p.substr(0, cut);
            const ONode *n = parent;
            for (; n && n->parent && !p.empty(); n = n->up()) {
                cut = p.rfind('/');
                if (p.substr(cut + 1) != n->tag) break;
                p = p.substr(0, cut);
            }
            if (p.empty() && n && !n->parent) return true;
        }
        return false;
    }

    // ------------------------------------------------------------ keyless adds (rule 4, host.h)
    // The published lists an absolute add may cross without naming an entry, with their key leaf and module.
    struct PublishedList {
        const char *path;
        const char *key;
        const char *ns;
    };
    static constexpr PublishedList kPublishedLists[] = {
        {"/interfaces/interface", "name", OCIF_NS_OC_INTERFACES},
        {"/interfaces/interface/subinterfaces/subinterface", "index", OCIF_NS_OC_INTERFACES},
        {"/lacp/interfaces/interface", "name", OCIF_NS_OC_LACP},
        {"/lacp/interfaces/interface/members/member", "interface", OCIF_NS_OC_LACP},
    };
    static constexpr size_t kListCount = sizeof kPublishedLists / sizeof kPublishedLists[0];
    // The key leaves of the native lists whose entries the walks put on the output list, by list path.
    struct NativeKey {
        const char *list;
        const char *key;
    };
    static constexpr NativeKey kNativeKeys[] = {
        {"/bundles/bundles/bundle", "bundle-interface"},
        {"/bundles/bundles/bundle/members/member", "member-interface"},
        {"/lacp-bundles/bundles/bundle", "bundle-interface"},
        {"/lacp-bundles/bundles/bundle/members/member", "member-interface"},
        {"/lacp-bundle-members/members/member", "member-interface"},
        {"/bundle-information/bundle/bundle-bundles/bundle-bundle", "bundle-interface"},
        {"/interfaces/interface-qv/interface", "interface-name"},
        {"/infra-statistics/interfaces/interface", "interface-name"},
        {"/interface-configurations/interface-configuration", "interface-name"},
    };
    // The published lists' paths as interned elements (made at the first absolute add).
    std::vector<const char *> list_segs[kListCount];
    bool list_segs_made = false;

    // The published list whose path is the first k + 1 elements of segs, or none.
    const PublishedList *published_list(const std::vector<const char *> &segs, size_t k) {
        if (!list_segs_made) {
            for (size_t l = 0; l < kListCount; ++l) list_segs[l] = split_owned(kPublishedLists[l].path);
            list_segs_made = true;
        }
        for (size_t l = 0; l < kListCount; ++l) {
            const std::vector<const char *> &ls = list_segs[l];
            if (ls.size() == k + 1 && std::equal(ls.begin(), ls.end(), segs.begin())) return &kPublishedLists[l];
        }
        return nullptr;
    }
    // The interned elements of path, apart from the split cache (whose slots the add in progress holds).
    std::vector<const char *> split_owned(std::string_view path) {
        std::vector<const char *> out;
        for (size_t i = 0; i < path.size();) {
            size_t j = path.find('/', i);
            if (j == std::string_view::npos) j = path.size();
            if (j > i) out.push_back(names.get(path.substr(i, j - i)));
            i = j + 1;
        }
        return out;
    }
    // The walk opened list entry e (a search found or made it, a list add or rule 4 made it) while the
    // walk's native entries now on the node hierarchy were on it: it stays open as long as the native
    // list entry nearest the top of the hierarchy then (the one being handled) is still there, for the
    // rest of the walk when there was none, and for the rest of the request when no walk was going on (the
    // hierarchy empty).  A walk is known by the node at the bottom of the hierarchy.  Native nodes are told
    // by their NativeId, so that a node a later window hands on again is the same node.  An entry stays
    // open as long as any of its openings holds.
    struct Opening {
        NativeId walk;   // none: outside any walk
        NativeId under;  // none: no native list entry on the hierarchy
        uint32_t at;     // its level on the hierarchy
    };
    Opening opening() const {
        Opening o{hierarchy.empty() ? NativeId{} : native_id(hierarchy.front().first), NativeId{}, 0};
        for (size_t i = hierarchy.size(); i-- > 0;)
            if (hierarchy[i].second == YFW_MAP_HIER_LIST_ENTRY) {
                o.under = native_id(hierarchy[i].first);
                o.at = static_cast<uint32_t>(i);
                break;
            }
        return o;
    }
    void mark_opened(ONode *e) {
        Inner &in = inner(e);
        const Opening now = opening();
        if (opened(e) && (in.opened_walk.none() ||
                          (in.opened_walk == now.walk && (in.opened_under.none() || in.opened_at <= now.at))))
            return;
        in.opened_walk = now.walk;
        in.opened_under = now.under;
        in.opened_at = now.walk.none() ? 0 : now.at;
        in.opened_state = kOpened;
    }
    bool opened(const ONode *e) const {
        const Inner *in = e->in;
        if (in == nullptr || in->opened_state != kOpened) return false;
        if (in->opened_walk.none()) return true;
        if (hierarchy.empty() || native_id(hierarchy.front().first) != in->opened_walk) return false;
        return in->opened_under.none() ||
               (in->opened_at < hierarchy.size() && native_id(hierarchy[in->opened_at].first) == in->opened_under);
    }

    // Rule 4: the key of the native entry on top of the output list (the key leaf of the list it was recorded
    // under as the current list node), or none, with an error record that names the path.
    const char *native_key(const char *path, const PublishedList &list) {
        const yfw_map_node *top = out_list.empty() ? nullptr : out_list.back();
        const char *native_list = nullptr;
        for (const auto &c : current_list)
            if (top != nullptr && c.second == top) native_list = c.first.c_str();
        const char *key_leaf = nullptr;
        for (const NativeKey &k : kNativeKeys)
            if (native_list != nullptr && strcmp(native_list, k.list) == 0) key_leaf = k.key;
        if (key_leaf != nullptr && (top->flags & YFW_MAP_NF_CHILDREN) != 0 && top->children != nullptr)
            for (uint32_t i = 0; i < top->child_count; ++i) {
                const yfw_map_node &c = top->children[i];
                if (c.tag != nullptr && strcmp(c.tag, key_leaf) == 0 && c.value != nullptr && c.value[0] != '\0')
                    return c.value;
            }
        static uint32_t slot = 0xFFFFFFFFu;
        if (top == nullptr)
            (void)_ubo_dt_log_filter_adv(ctx.err_log, 0, 0, 0, 0, 0, &slot,
                                         "add of %s refused: no open entry of %s holds it and no native entry is on "
                                         "the output list",
                                         path, list.path);
        else
            (void)_ubo_dt_log_filter_adv(ctx.err_log, 0, 0, 0, 0, 0, &slot,
                                         "add of %s refused: no open entry of %s holds it and the native entry %s on "
                                         "the output list has no %s",
                                         path, list.path, native_list != nullptr ? native_list : top->tag,
                                         key_leaf != nullptr ? key_leaf : "key the framework knows");
        note_refusal(path, list.path);
        return nullptr;
    }

    // What an add that rule 4 refused was, kept beside its error record (written just before) for the host.
    void note_refusal(const char *path, const char *list) {
        const yfw_map_node *top = out_list.empty() ? nullptr : out_list.back();
        Refusal &r = records.refusal;
        r.status = kUnplaced;
        r.path = path;
        r.list = list;
        r.native_tag = top != nullptr && top->tag != nullptr ? top->tag : "";
    }

    // Rule 4: where the absolute path segs crosses published lists that no open entry holds.  0 and *key
    // (none when every list crossed has an open entry) when at most one such list and a native key, else
    // kUnplaced after its error record; nothing is made either way.
    uint32_t plan_keyless(const std::vector<const char *> &segs, const char *path, const char **key) {
        *key = nullptr;
        const ONode *cur = root;
        const PublishedList *unheld = nullptr;
        for (size_t i = 0; i + 1 < segs.size(); ++i) {
            const ONode *c = cur != nullptr ? latest_of(cur, segs[i]) : nullptr;
            const PublishedList *list = published_list(segs, i);
            if (list != nullptr && !(c != nullptr && c->entry && opened(c))) {
                if (unheld != nullptr) {
                    static uint32_t slot = 0xFFFFFFFFu;
                    (void)_ubo_dt_log_filter_adv(ctx.err_log, 0, 0, 0, 0, 0, &slot,
                                                 "add of %s refused: no open entry of %s holds it and the native key "
                                                 "places one list only",
                                                 path, list->path);
                    note_refusal(path, list->path);
                    return kUnplaced;
                }
                unheld = list;
                c = nullptr;  // the entry to come is the native key's
            }
            cur = c;
        }
        if (unheld != nullptr && (*key = native_key(path, *unheld)) == nullptr) return kUnplaced;
        return 0;
    }

    // Rule 4: the entry of list (the element `tag` below parent) keyed by key, made when missing; then open.
    ONode *keyed_entry(ONode *parent, const char *tag, const PublishedList &list, const char *key) {
        const char *ns = names.get(list.ns);
        const char *leaf = names.get(list.key);
        ListIndex *ix = index_for(parent, tag, leaf);
        ONode *e = ix->find(key);
        if (e == nullptr) {
            e = new_node(parent, tag, ns);
            e->entry = true;
            set_value(new_node(e, leaf, ns), key);
        }
        if (!inner(e).key_leaf) e->in->key_leaf = leaf;
        mark_opened(e);
        return e;
    }

    uint32_t add_path(yfw_map_datatree *tree, const char *path, const char *ns_in, const char *value, yfw_map_node *req,
                      yfw_map_datatree **out, uint32_t list_flag, uint32_t flags) {
        std::string_view p(path);
        ONode *base = resolve(tree);
        if (!base) return add_to_request(reinterpret_cast<yfw_map_node *>(tree), p, ns_in, value, req, out);

        ONode *start = base;
        std::string_view rel = p;
        std::string_view rest;
        bool from_root = false;  // rule 3
        if (flags & YFW_MAP_ADD_RELATIVE) {
            if (trim_on && (p == trim || below_prefix(p, trim, &rest))) {
                rel = p == trim ? std::string_view() : rest;
            } else if (!p.empty() && p[0] == '/' && base != root) {
                std::string own = path_of(base);
                if (below_prefix(p, own, &rest)) rel = rest;
            }
        } else if (trim_on && below_prefix(p, trim, &rest)) {
            ONode *slot = resolve(state.list_slot);
            start = slot ? slot : base;
            rel = rest;
        } else if (!p.empty() && p[0] == '/') {
            start = root;
            from_root = true;
        }
        const std::vector<const char *> &segs = split(rel);
        if (segs.empty()) return kBadPath;
        const char *ns = names.get(ns_in);

        // The published lists the path crosses from the root (rule 4): the containers above the first one
        // are that list's module's, and a list no open entry holds takes the native key's entry.
        const char *above = nullptr;
        size_t first_list = 0;
        const char *key = nullptr;
        if (from_root) {
            for (size_t i = 0; i + 1 < segs.size() && above == nullptr; ++i)
                if (const PublishedList *l = published_list(segs, i)) {
                    above = names.get(l->ns);
                    first_list = i;
                }
            if (above != nullptr)
                if (const uint32_t refused = plan_keyless(segs, path, &key)) return refused;
        }
        ONode *cur = start;
        for (size_t i = 0; i + 1 < segs.size(); ++i) {
            ONode *c = latest_of(cur, segs[i]);
            const PublishedList *list = key != nullptr ? published_list(segs, i) : nullptr;
            if (list != nullptr && !(c != nullptr && c->entry && opened(c))) {
                cur = keyed_entry(cur, segs[i], *list, key);
                continue;
            }
            cur = c ? c : new_node(cur, segs[i], above != nullptr && i < first_list ? above : ns);
        }
        const char *last = segs.back();
        ONode *n = nullptr;
        if (list_flag && !value) {
            n = new_node(cur, last, ns);
            n->entry = true;
            mark_opened(n);
        } else if (list_flag && published_leaf_list(cur, last, ns)) {
            n = new_node(cur, last, ns);  // one more entry of the leaf-list, duplicates kept
            set_value(n, value);
        } else {
            ONode *c = latest_of(cur, last);
            if (c && !c->entry) {
                n = c;
                if (ns && n->ns != ns) n->ns = ns;
            } else {
                n = new_node(cur, last, ns);
            }
            set_value(n, value);
        }
        n->op = req ? req->op : 0u;
        patch(n);
        touch(n);
        if (out) *out = reinterpret_cast<yfw_map_datatree *>(materialize(n));
        return 0;
    }

    // Appends the path as a chain of children below a request node.
    uint32_t add_to_request(yfw_map_node *r, std::string_view p, const char *ns, const char *value, yfw_map_node *req,
                            yfw_map_datatree **out) {
        std::vector<std::string_view> segs;
        for (size_t i = 0; i < p.size();) {
            size_t j = p.find('/', i);
            if (j == std::string_view::npos) j = p.size();
            if (j > i) segs.push_back(p.substr(i, j - i));
            i = j + 1;
        }
        if (segs.empty()) return kBadPath;
        yfw_map_node *cur = r;
        for (size_t i = 0; i < segs.size(); ++i) {
            uint32_t cnt = (cur->flags & YFW_MAP_NF_CHILDREN) && cur->children ? cur->child_count : 0u;
            auto *arr = static_cast<yfw_map_node *>(block(sizeof(yfw_map_node) * (cnt + 1u)));
            if (!arr) return kNoMemory;
            if (cnt) memcpy(arr, cur->children, sizeof(yfw_map_node) * cnt);  // the old array stays alive
            yfw_map_node *c = &arr[cnt];
            c->tag = texts.dup(segs[i].data(), segs[i].size());
            c->flags = YFW_MAP_NF_TAG;
            if (ns) {
                c->ns = texts.dup(ns);
                c->flags |= YFW_MAP_NF_NS;
            }
            if (i + 1 == segs.size() && value) {
                c->value = texts.dup(value);
                c->flags |= YFW_MAP_NF_VALUE;
            }
            c->op = req ? req->op : 0u;
            cur->children = arr;
            cur->child_count = cnt + 1u;
            cur->flags |= YFW_MAP_NF_CHILDREN;
            cur = c;
        }
        if (out) *out = reinterpret_cast<yfw_map_datatree *>(cur);
        return 0;
    }

    // The container that holds the list of list_path (all but its last element).
    ONode *list_parent(yfw_map_datatree *tree, const char *list_path, bool create, const char *ns,
                       const char **list_tag) {
        ONode *base = resolve(tree);
        if (!base) return nullptr;
        const std::vector<const char *> &segs = split(list_path);
        if (segs.empty()) return nullptr;
        ONode *cur = base;
        for (size_t i = 0; i + 1 < segs.size(); ++i) {
            ONode *c = latest_of(cur, segs[i]);
            if (!c) {
                if (!create) return nullptr;
                c = new_node(cur, segs[i], ns);
            }
            cur = c;
        }
        *list_tag = segs.back();
        return cur;
    }

    uint32_t search(yfw_map_datatree *tree, yfw_map_datatree **out, const char *list_path, const char *key_value,
                    const char *key_leaf_in, const char *ns_in, bool add) {
        note_search(tree, list_path, key_value);
        const char *list_tag = nullptr;
        const char *ns = names.get(ns_in);
        ONode *p = list_parent(tree, list_path, add, ns, &list_tag);
        if (!p) return kNotFound;
        const char *key_leaf = names.get(key_leaf_in);
        ListIndex *ix = index_for(p, list_tag, key_leaf);
        ONode *e = ix->find(key_value);
        if (!e) {
            if (!add) return kNotFound;
            e = new_node(p, list_tag, ns);
            e->entry = true;
            ONode *k = new_node(e, key_leaf, ns);
            set_value(k, key_value);
        }
        if (!inner(e).key_leaf) e->in->key_leaf = key_leaf;
        mark_opened(e);
        touch(e);
        copies_for(e);
        *out = reinterpret_cast<yfw_map_datatree *>(materialize(e));
        if (add) state.list_slot = *out;
        return 0;
    }

    // ------------------------------------------------------------ reading
    static bool match_seg(const ONode *n, std::string_view seg) {
        size_t b = seg.find('[');
        std::string_view tag = b == std::string_view::npos ? seg : seg.substr(0, b);
        if (tag != n->tag) return false;
        while (b != std::string_view::npos) {
            size_t e = seg.find(']', b);
            if (e == std::string_view::npos) return false;
            std::string_view pred = seg.substr(b + 1, e - b - 1);
            size_t eq = pred.find('=');
            if (eq == std::string_view::npos) return false;
            std::string_view k = pred.substr(0, eq), v = pred.substr(eq + 1);
            bool ok = false;
            for (const ONode *c = n->kid(); c; c = c->sib())
                if (k == c->tag && c->value && v == c->value) {
                    ok = true;
                    break;
                }
            if (!ok) return false;
            b = seg.find('[', e);
        }
        return true;
    }

    // Splits on "/" outside predicates.
    static void split_find(std::string_view path, std::vector<std::string_view> &out) {
        out.clear();
        size_t i = 0, depth = 0, s = 0;
        for (; i < path.size(); ++i) {
            char c = path[i];
            if (c == '[') ++depth;
            if (c == ']' && depth) --depth;
            if (c == '/' && !depth) {
                if (i > s) out.push_back(path.substr(s, i - s));
                s = i + 1;
            }
        }
        if (i > s) out.push_back(path.substr(s, i - s));
    }

    static void collect(const ONode *n, const std::vector<std::string_view> &segs, size_t i,
                        std::vector<const ONode *> &found, bool first_only) {
        if (i == segs.size()) {
            found.push_back(n);
            return;
        }
        for (const ONode *c = n->kid(); c; c = c->sib()) {
            if (first_only && !found.empty()) return;
            if (match_seg(c, segs[i])) collect(c, segs, i + 1, found, first_only);
        }
    }

    void dump_node(const ONode *n, int depth, std::string &out) const {
        out.append(static_cast<size_t>(depth) * 2, ' ');
        out += n->tag;
        if (n->entry) {
            const char *kl = n->in ? n->in->key_leaf : nullptr;
            const char *kv = kl ? key_value_of(n, kl) : nullptr;
            if (!kv)
                for (const ONode *c = n->kid(); c; c = c->sib())
                    if (c->value && !c->first) {
                        kl = c->tag;
                        kv = c->value;
                        break;
                    }
            if (kv) {
                out += '[';
                out += kl;
                out += '=';
                out += kv;
                out += ']';
            }
        }
        if (n->value) {
            out += " = ";
            out += n->value;
        }
        const char *pns = n->parent ? n->parent->ns : nullptr;
        if (n->ns && (!pns || strcmp(pns, n->ns) != 0)) {
            out += " [";
            out += ns_module(n->ns);
            out += ']';
        }
        if (n->data_ns) {
            out += " {";
            out += ns_module(n->data_ns);
            out += '}';
        }
        static const char *const kOps[] = {nullptr, "replace", "create", "delete", "remove"};
        if (n->op >= 1 && n->op <= 4) {
            out += " [";
            out += kOps[n->op];
            out += ']';
        } else if (n->op > 4) {
            out += " [op=" + std::to_string(n->op) + "]";
        }
        out += '\n';
        for (const ONode *c = n->kid(); c; c = c->sib()) dump_node(c, depth + 1, out);
    }
};

// ---------------------------------------------------------------- sessions and threads

namespace detail {

YFWHOST_TLS SessionImpl *t_serving = nullptr;

namespace {

// What one thread keeps: the sessions it serves (innermost last) and the records of its calls outside any.
struct ThreadSessions {
    std::vector<SessionImpl *> serving;
    Records outside;
};
ThreadSessions &thread_sessions() {
    static thread_local ThreadSessions t;
    return t;
}

// Every live session, for a context or handle that is not of a session the calling thread serves.
std::mutex g_live_lock;
std::vector<SessionImpl *> &live_sessions() {
    static std::vector<SessionImpl *> *v = new std::vector<SessionImpl *>();
    return *v;
}
bool live(const SessionImpl *s) {
    std::lock_guard<std::mutex> hold(g_live_lock);
    const auto &v = live_sessions();
    return std::find(v.begin(), v.end(), s) != v.end();
}

void serve(SessionImpl *s) {
    ThreadSessions &t = thread_sessions();
    t.serving.push_back(s);
    t_serving = s;
}
// s stops serving the calling thread; false when it did not serve it.
bool unserve(SessionImpl *s) {
    ThreadSessions &t = thread_sessions();
    auto it = std::find(t.serving.rbegin(), t.serving.rend(), s);
    if (it == t.serving.rend()) return false;
    t.serving.erase(std::next(it).base());
    t_serving = t.serving.empty() ? nullptr : t.serving.back();
    return true;
}

}  // namespace

SessionImpl *session_of(yfw_map_ctx *ctx) {
    if (ctx) {
        auto *s = static_cast<SessionImpl *>(ctx->fw_private);
        if (s != nullptr && (s == t_serving || live(s))) return s;
    }
    return t_serving;
}

Records &records_of(SessionImpl *s) {
    if (s == nullptr) s = t_serving;
    return s ? s->records : thread_sessions().outside;
}

void current_hierarchy(SessionImpl *s, std::vector<const yfw_map_node *> &out) {
    out.clear();
    if (s == nullptr) s = t_serving;
    if (s != nullptr)
        for (const auto &h : s->hierarchy) out.push_back(h.first);
}

SessionImpl *session_of_handle(const void *handle, int *level) {
    auto owns = [handle, level](SessionImpl *s) {
        for (const LogHandle *h : {&s->err_log, &s->trace_log, &s->lstrace})
            if (handle == h) {
                *level = h->level;
                return true;
            }
        return false;
    };
    if (handle == nullptr) return nullptr;
    if (t_serving != nullptr && owns(t_serving)) return t_serving;
    std::lock_guard<std::mutex> hold(g_live_lock);
    for (SessionImpl *s : live_sessions())
        if (owns(s)) return s;
    return nullptr;
}

}  // namespace detail

using namespace detail;

// ---------------------------------------------------------------- request builder

Spec N(const std::string &tag, std::initializer_list<Spec> kids) {
    Spec s;
    s.tag = tag;
    s.kids.assign(kids.begin(), kids.end());
    return s;
}
Spec N(const std::string &tag, const char *value) {
    Spec s;
    s.tag = tag;
    if (value) {
        s.value = value;
        s.has_value = true;
    }
    return s;
}
Spec N(const std::string &tag, const std::string &value) { return N(tag, value.c_str()); }
Spec N(const std::string &tag, const char *value, std::initializer_list<Spec> kids) {
    Spec s = N(tag, value);
    s.kids.assign(kids.begin(), kids.end());
    return s;
}

// ---------------------------------------------------------------- Session

Session::Session(uint32_t op_code) : impl_(new SessionImpl(op_code)) {
    impl_->owner = this;
    {
        std::lock_guard<std::mutex> hold(g_live_lock);
        live_sessions().push_back(impl_);
    }
    serve(impl_);
}

Session::~Session() {
    if (!unserve(impl_)) {
        (void)fprintf(stderr, "yfwhost: a session ends on another thread than the one that made it\n");
        abort();
    }
    {
        std::lock_guard<std::mutex> hold(g_live_lock);
        auto &v = live_sessions();
        v.erase(std::remove(v.begin(), v.end(), impl_), v.end());
    }
    records_of(nullptr).take(impl_->records);  // what it kept goes to the thread (or the session it serves now)
    delete impl_;
}

Session::Serve::Serve(Session &s) : impl_(s.impl()) { serve(impl_); }
Session::Serve::~Serve() { unserve(impl_); }

const std::vector<std::string> &Session::journal() const { return impl_->records.journal; }
const std::string &Session::last_error_record() const { return impl_->records.last_error; }

yfw_map_ctx *Session::ctx() { return &impl_->ctx; }
yfw_map_request_state *Session::state() { return &impl_->state; }
yfw_map_request *Session::request() { return &impl_->request; }
yfw_map_datatree *Session::tree() { return reinterpret_cast<yfw_map_datatree *>(impl_->root->rec); }
yfw_map_node *Session::root_node() { return impl_->root->rec; }
const OutNode *Session::out_root() const { return impl_->root; }

yfw_map_node *Session::node(const char *tag, const char *value, const char *ns, uint32_t op) {
    auto *n = static_cast<yfw_map_node *>(impl_->block(sizeof(yfw_map_node)));
    if (!n) return nullptr;
    if (tag) {
        n->tag = impl_->texts.dup(tag);
        n->flags |= YFW_MAP_NF_TAG;
    }
    if (value) {
        n->value = impl_->texts.dup(value);
        n->flags |= YFW_MAP_NF_VALUE;
    }
    if (ns) {
        n->ns = impl_->texts.dup(ns);
        n->flags |= YFW_MAP_NF_NS;
    }
    n->op = op;
    return n;
}

yfw_map_node *Session::set_children(yfw_map_node *parent, const std::vector<yfw_map_node *> &kids) {
    if (!parent) return nullptr;
    if (kids.empty()) {
        parent->children = nullptr;
        parent->child_count = 0;
        parent->flags &= static_cast<uint8_t>(~YFW_MAP_NF_CHILDREN);
        return nullptr;
    }
    auto *arr = static_cast<yfw_map_node *>(impl_->block(sizeof(yfw_map_node) * kids.size()));
    if (!arr) return nullptr;
    for (size_t i = 0; i < kids.size(); ++i)
        if (kids[i]) arr[i] = *kids[i];
    parent->children = arr;
    parent->child_count = static_cast<uint32_t>(kids.size());
    parent->flags |= YFW_MAP_NF_CHILDREN;
    return arr;
}

yfw_map_node *Session::set_children(yfw_map_node *parent, std::initializer_list<yfw_map_node *> kids) {
    return set_children(parent, std::vector<yfw_map_node *>(kids));
}

static void fill_spec(SessionImpl *s, yfw_map_node *n, const Spec &sp) {
    n->tag = s->texts.dup(sp.tag.c_str());
    n->flags = YFW_MAP_NF_TAG;
    if (sp.has_value) {
        n->value = s->texts.dup(sp.value.c_str());
        n->flags |= YFW_MAP_NF_VALUE;
    }
    if (!sp.ns.empty()) {
        n->ns = s->texts.dup(sp.ns.c_str());
        n->flags |= YFW_MAP_NF_NS;
    }
    if (!sp.id_ns.empty()) set_identity_ns(n, s->texts.dup(sp.id_ns.c_str()));
    n->op = sp.op;
    n->schema_kind = sp.schema_kind;
    n->is_key = sp.is_key;
    if (!sp.kids.empty()) {
        auto *arr = static_cast<yfw_map_node *>(s->block(sizeof(yfw_map_node) * sp.kids.size()));
        if (!arr) return;
        for (size_t i = 0; i < sp.kids.size(); ++i) {
            Spec k = sp.kids[i];
            if (k.ns.empty()) k.ns = sp.ns;  // children inherit the namespace
            fill_spec(s, &arr[i], k);
        }
        n->children = arr;
        n->child_count = static_cast<uint32_t>(sp.kids.size());
        n->flags |= YFW_MAP_NF_CHILDREN;
    }
}

yfw_map_node *Session::build(const Spec &spec) {
    auto *n = static_cast<yfw_map_node *>(impl_->block(sizeof(yfw_map_node)));
    if (!n) return nullptr;
    fill_spec(impl_, n, spec);
    return n;
}

yfw_map_node *Session::child(yfw_map_node *n, const char *tag) {
    if (!n || !tag || !(n->flags & YFW_MAP_NF_CHILDREN) || !n->children) return nullptr;
    for (uint32_t i = 0; i < n->child_count; ++i)
        if (n->children[i].tag && strcmp(n->children[i].tag, tag) == 0) return &n->children[i];
    return nullptr;
}

void Session::refresh() { impl_->refresh(impl_->root, 0); }

std::string Session::dump() {
    refresh();
    std::string out;
    for (const ONode *c = impl_->root->kid(); c; c = c->sib()) impl_->dump_node(c, 0, out);
    return out;
}

const yfw_map_node *Session::find(const char *abs_path) {
    if (!abs_path) return nullptr;
    refresh();
    std::vector<std::string_view> segs;
    SessionImpl::split_find(abs_path, segs);
    if (segs.empty()) return impl_->root->rec;
    std::vector<const ONode *> found;
    SessionImpl::collect(impl_->root, segs, 0, found, true);
    return found.empty() ? nullptr : impl_->materialize(const_cast<ONode *>(found.front()));
}

const char *Session::value_at(const char *abs_path) {
    const yfw_map_node *n = find(abs_path);
    return n ? n->value : nullptr;
}

size_t Session::count(const char *abs_path) {
    if (!abs_path) return 0;
    std::vector<std::string_view> segs;
    SessionImpl::split_find(abs_path, segs);
    if (segs.empty()) return 1;
    std::vector<const ONode *> found;
    SessionImpl::collect(impl_->root, segs, 0, found, false);
    return found.size();
}

size_t Session::output_node_count() const { return impl_->pool.count() - 1; }
uint64_t Session::records_copied() const { return impl_->records_copied; }
size_t Session::live_allocations() const { return impl_->block_count; }
size_t Session::hierarchy_depth() const { return impl_->hierarchy.size(); }
size_t Session::merged_entries() const { return impl_->merged_count; }
void Session::native_released() { impl_->native_released(); }
size_t Session::itree_size() const { return impl_->itree.size(); }
const char *Session::trim_prefix() const { return impl_->trim_on ? impl_->trim.c_str() : nullptr; }
const char *Session::identity_ns_at(const char *abs_path) {
    const yfw_map_node *n = find(abs_path);
    if (!n) return nullptr;
    ONode *h = impl_->resolve(n);
    return h ? h->data_ns : nullptr;
}

Session *Session::current() {
    SessionImpl *s = current_impl();
    return s ? s->owner : nullptr;
}

std::string tree_kind(const yfw_map_datatree *tree) {
    if (!tree) return "-";
    SessionImpl *s = current_impl();
    if (s) {
        ONode *h = s->resolve(tree);
        if (h == s->root) return "root";
    }
    return "entry";
}

}  // namespace yfwhost

// ---------------------------------------------------------------- framework operations

using namespace yfwhost;
using namespace yfwhost::detail;
using yfwhost::SessionImpl;

namespace {

const char *tree_word(SessionImpl *s, const void *tree) {
    if (!tree) return "-";
    if (s) {
        auto *r = static_cast<const yfw_map_node *>(tree);
        if (r == s->root->rec) return "root";
        yfwhost::ONode *h = s->resolve(tree);
        if (h == s->root) return "root";
    }
    return "entry";
}

const char *tag_of(const yfw_map_node *n) { return n && n->tag ? n->tag : "-"; }

#define FAULT_OF(s, op) YFWHOST_FAULT_OF(s, op)

// A success that hands back none: when the fault "<operation>.none" is due, *out becomes none (journaled as
// the call's fault); the call still answers 0.
template <typename T>
void answer_none(SessionImpl *s, const char *fault, T **out) {
    uint32_t fs;
    if (!fault_hit(fault, &fs)) return;
    *out = nullptr;
    if (jon()) jfault(s, fs);
}

}  // namespace

extern "C" {

uint32_t yfw_map_datatree_add_path_flagged(yfw_map_ctx *ctx, yfw_map_datatree *tree, const char *path, const char *ns,
                                           const char *value, yfw_map_node *req_node, yfw_map_datatree **out_entry,
                                           uint32_t list_flag, uint32_t flags) try {
    if (g_null_mode) {
        if (null_add_counts(list_flag, value)) return null_add(ctx, tree, path, value, out_entry, list_flag, flags);
        if (out_entry) *out_entry = null_entry();
        return 0;
    }
    SessionImpl *s = session_of(ctx);
    if (jon())
        jf(s, "add_path path=%s ns=%s value=%s node=%s list=%u flags=0x%x tree=%s", s_or_dash(path),
           ns ? ns_module(ns).c_str() : "-", s_or_dash(value), req_node ? tag_of(req_node) : "-", list_flag ? 1u : 0u,
           flags, tree_word(s, tree));
    FAULT_OF(s, "yfw_map_datatree_add_path_flagged");
    if (!ctx || !s || !tree || !path) return kBadArgs;
    const uint32_t rc = s->add_path(tree, path, ns, value, req_node, out_entry, list_flag, flags);
    if (rc == 0 && out_entry != nullptr) answer_none(s, "yfw_map_datatree_add_path_flagged.none", out_entry);
    return rc;
}
YFWHOST_NO_MEMORY(kNoMemory)

uint32_t yfw_map_datatree_add_data_ns(yfw_map_ctx *ctx, yfw_map_datatree *entry, const char *rel_path,
                                      const char *ns) try {
    if (g_null_mode) return 0;
    SessionImpl *s = session_of(ctx);
    if (jon())
        jf(s, "add_data_ns path=%s ns=%s tree=%s", s_or_dash(rel_path), ns ? ns_module(ns).c_str() : "-",
           tree_word(s, entry));
    FAULT_OF(s, "yfw_map_datatree_add_data_ns");
    if (!ctx || !s || !entry || !rel_path || !ns) return kBadArgs;
    yfwhost::ONode *e = s->resolve(entry);
    if (!e) return kNotFound;
    const std::vector<const char *> &segs = s->split(rel_path);
    size_t i = 0;
    if (!segs.empty() && e != s->root && segs[0] == e->tag) i = 1;  // the path may name the entry itself
    yfwhost::ONode *cur = e;
    for (; i < segs.size() && cur; ++i) cur = SessionImpl::latest_of(cur, segs[i]);
    if (!cur || cur == e) return kNotFound;
    cur->data_ns = s->names.get(ns);
    SessionImpl::patch(cur);
    return 0;
}
YFWHOST_NO_MEMORY(kNoMemory)

uint32_t yfw_map_add_to_node_hierarchy(yfw_map_ctx *ctx, yfw_map_node *node, uint32_t kind) try {
    if (g_null_mode) {
        SessionImpl *ns = session_of(ctx);
        if (ns && node) ns->hierarchy.emplace_back(node, kind);
        return 0;
    }
    SessionImpl *s = session_of(ctx);
    if (jon()) jf(s, "hierarchy_add node=%s kind=%u", tag_of(node), kind);
    FAULT_OF(s, "yfw_map_add_to_node_hierarchy");
    if (!ctx || !s || !node) return kBadArgs;
    s->hierarchy.emplace_back(node, kind);
    return 0;
}
YFWHOST_NO_MEMORY(kNoMemory)

uint32_t yfw_map_remove_from_node_hierarchy(yfw_map_ctx *ctx, yfw_map_node *node) try {
    if (g_null_mode) {
        SessionImpl *ns = session_of(ctx);
        if (ns && !ns->hierarchy.empty() && ns->hierarchy.back().first == node) ns->hierarchy.pop_back();
        return 0;
    }
    SessionImpl *s = session_of(ctx);
    if (jon()) jf(s, "hierarchy_remove node=%s", tag_of(node));
    FAULT_OF(s, "yfw_map_remove_from_node_hierarchy");
    if (!ctx || !s || !node) return kBadArgs;
    if (s->hierarchy.empty()) {
        if (jon()) jf(s, "hierarchy_error remove node=%s: hierarchy empty", tag_of(node));
        return kHierarchyEmpty;
    }
    if (s->hierarchy.back().first != node) {
        if (jon()) jf(s, "hierarchy_error remove node=%s: top is %s", tag_of(node), tag_of(s->hierarchy.back().first));
        return kHierarchyNotTop;
    }
    s->hierarchy.pop_back();
    return 0;
}
YFWHOST_NO_MEMORY(kNoMemory)

int yfw_map_do_these_match(const char *a, const char *b) try {
    if (jon() && jverbose()) jf(nullptr, "do_these_match a=%s b=%s", s_or_dash(a), s_or_dash(b));
    if (!a || !b) return 0;
    return strcmp(a, b) == 0 ? 1 : 0;
}
YFWHOST_NO_MEMORY(0)

int yfw_map_is_request_add(const yfw_map_node *node) try {
    if (jon() && jverbose()) jf(nullptr, "is_request_add node=%s", tag_of(node));
    if (!node) return 0;
    // A read request adds nothing, whatever the operation of its filter nodes.
    if (SessionImpl *s = current_impl()) {
        uint32_t code = s->request.op_code;
        if (code == YFW_MAP_OP_CODE_GET_CONFIG || code == YFW_MAP_OP_CODE_GET) return 0;
    }
    return node->op == YFW_MAP_OP_NONE || node->op == YFW_MAP_OP_REPLACE || node->op == YFW_MAP_OP_CREATE;
}
YFWHOST_NO_MEMORY(0)

int yfw_map_is_request_delete(const yfw_map_node *node) try {
    if (jon() && jverbose()) jf(nullptr, "is_request_delete node=%s", tag_of(node));
    if (!node) return 0;
    return node->op == YFW_MAP_OP_DELETE || node->op == YFW_MAP_OP_REMOVE;
}
YFWHOST_NO_MEMORY(0)

uint32_t yfw_map_update_current_list_node(yfw_map_ctx *ctx, const char *list_schema_path) try {
    SessionImpl *s = session_of(ctx);
    if (jon()) jf(s, "update_current_list_node path=%s", s_or_dash(list_schema_path));
    FAULT_OF(s, "yfw_map_update_current_list_node");
    if (!ctx || !s || !list_schema_path) return kBadArgs;
    if (s->hierarchy.empty()) return kHierarchyEmpty;
    *s->current_slot(list_schema_path, true) = s->hierarchy.back().first;
    return 0;
}
YFWHOST_NO_MEMORY(kNoMemory)

uint32_t yfw_add_to_output_list_ctx(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) try {
    if (g_null_mode) return 0;
    SessionImpl *s = session_of(ctx);
    if (jon()) jf(s, "output_list_push node=%s tree=%s", tag_of(node), tree_word(s, tree));
    FAULT_OF(s, "yfw_add_to_output_list_ctx");
    if (!ctx || !s || !node) return kBadArgs;
    if (ctx->request_state && ctx->request_state->out_list_depth == 255) return 0;  // full: not pushed
    s->out_list.push_back(node);
    if (ctx->request_state) ctx->request_state->out_list_depth++;
    return 0;
}
YFWHOST_NO_MEMORY(kNoMemory)

uint32_t yfw_remove_from_output_list_ctx(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) try {
    if (g_null_mode) return 0;
    SessionImpl *s = session_of(ctx);
    if (jon()) jf(s, "output_list_pop node=%s tree=%s", tag_of(node), tree_word(s, tree));
    FAULT_OF(s, "yfw_remove_from_output_list_ctx");
    if (!ctx || !s) return kBadArgs;
    if (s->out_list.empty()) return kHierarchyEmpty;
    s->out_list.pop_back();
    if (ctx->request_state && ctx->request_state->out_list_depth) ctx->request_state->out_list_depth--;
    return 0;
}
YFWHOST_NO_MEMORY(kNoMemory)

uint32_t yfw_map_get_node_info(yfw_map_ctx *ctx, const char *list_path, const char *key_leaf, char **out_text) try {
    SessionImpl *s = session_of(ctx);
    if (jon()) jf(s, "get_node_info path=%s key=%s", s_or_dash(list_path), s_or_dash(key_leaf));
    FAULT_OF(s, "yfw_map_get_node_info");
    if (!ctx || !s || !list_path || !key_leaf || !out_text) return kBadArgs;
    yfw_map_node *e = nullptr;
    if (yfw_map_node **cur = s->current_slot(list_path, false)) e = *cur;
    if (!e) {
        // A container path: the nearest container on the hierarchy tagged like the path's last element.
        const char *last = strrchr(list_path, '/');
        last = last ? last + 1 : list_path;
        for (auto h = s->hierarchy.rbegin(); h != s->hierarchy.rend(); ++h)
            if (h->second == YFW_MAP_HIER_CONTAINER && h->first && h->first->tag && *last &&
                strcmp(h->first->tag, last) == 0) {
                e = h->first;
                break;
            }
    }
    if (!e)
        for (auto h = s->hierarchy.rbegin(); h != s->hierarchy.rend(); ++h)
            if (h->second == YFW_MAP_HIER_LIST_ENTRY) {
                e = h->first;
                break;
            }
    if (!e || !(e->flags & YFW_MAP_NF_CHILDREN) || !e->children) return kNotFound;
    // The first character first: most children of an entry differ from the leaf asked for right there.
    const char k0 = key_leaf[0];
    for (uint32_t i = 0; i < e->child_count; ++i) {
        const yfw_map_node &c = e->children[i];
        if (c.tag && c.tag[0] == k0 && strcmp(c.tag, key_leaf) == 0 && c.value) {
            *out_text = c.value;
            if (!g_null_mode.load(std::memory_order_relaxed)) s->note_native_key(e, c.value);
            answer_none(s, "yfw_map_get_node_info.none", out_text);
            return 0;
        }
    }
    return kNotFound;
}
YFWHOST_NO_MEMORY(kNoMemory)

uint32_t yfw_map_search_list(yfw_map_ctx *ctx, yfw_map_datatree *tree, yfw_map_datatree **out_entry,
                             const char *list_path, const char *key_value, const char *key_leaf, const char *ns) try {
    if (g_null_mode) {
        if (g_null_index) return null_search(ctx, tree, out_entry, list_path, key_value, key_leaf, false);
        if (out_entry) *out_entry = null_entry();
        return 0;
    }
    SessionImpl *s = session_of(ctx);
    if (jon())
        jf(s, "search_list path=%s key=%s=%s ns=%s tree=%s", s_or_dash(list_path), s_or_dash(key_leaf),
           s_or_dash(key_value), ns ? ns_module(ns).c_str() : "-", tree_word(s, tree));
    FAULT_OF(s, "yfw_map_search_list");
    if (!ctx || !s || !tree || !out_entry || !list_path || !key_value || !key_leaf) return kBadArgs;
    const uint32_t rc = s->search(tree, out_entry, list_path, key_value, key_leaf, ns, false);
    if (rc == 0) answer_none(s, "yfw_map_search_list.none", out_entry);
    return rc;
}
YFWHOST_NO_MEMORY(kNoMemory)

uint32_t yfw_map_search_or_add_list(yfw_map_ctx *ctx, yfw_map_datatree *tree, yfw_map_datatree **out_entry,
                                    const char *list_path, const char *key_value, const char *key_leaf,
                                    const char *ns) try {
    if (g_null_mode) {
        if (g_null_index) return null_search(ctx, tree, out_entry, list_path, key_value, key_leaf, true);
        if (out_entry) *out_entry = null_entry();
        if (ctx && ctx->request_state) ctx->request_state->list_slot = null_entry();
        return 0;
    }
    SessionImpl *s = session_of(ctx);
    if (jon())
        jf(s, "search_or_add_list path=%s key=%s=%s ns=%s tree=%s", s_or_dash(list_path), s_or_dash(key_leaf),
           s_or_dash(key_value), ns ? ns_module(ns).c_str() : "-", tree_word(s, tree));
    FAULT_OF(s, "yfw_map_search_or_add_list");
    if (!ctx || !s || !tree || !out_entry || !list_path || !key_value || !key_leaf) return kBadArgs;
    const uint32_t rc = s->search(tree, out_entry, list_path, key_value, key_leaf, ns, true);
    if (rc == 0) answer_none(s, "yfw_map_search_or_add_list.none", out_entry);
    return rc;
}
YFWHOST_NO_MEMORY(kNoMemory)

uint32_t yfw_map_copy_trim_path_list_ctx(yfw_map_ctx *ctx, const char *prefix) try {
    if (g_null_mode) {
        if (g_null_index) null_trim(prefix);
        return 0;
    }
    SessionImpl *s = session_of(ctx);
    if (jon()) jf(s, "trim_set prefix=%s", s_or_dash(prefix));
    FAULT_OF(s, "yfw_map_copy_trim_path_list_ctx");
    if (!ctx || !s || !prefix) return kBadArgs;
    s->trim = prefix;
    while (s->trim.size() > 1 && s->trim.back() == '/') s->trim.pop_back();
    s->trim_on = true;
    return 0;
}
YFWHOST_NO_MEMORY(kNoMemory)

uint32_t yfw_map_free_trim_path_list_ctx(yfw_map_ctx *ctx) try {
    if (g_null_mode) {
        if (g_null_index) null_trim(nullptr);
        return 0;
    }
    SessionImpl *s = session_of(ctx);
    if (jon()) jf(s, "trim_free");
    FAULT_OF(s, "yfw_map_free_trim_path_list_ctx");
    if (!ctx || !s) return kBadArgs;
    s->trim.clear();
    s->trim_on = false;
    return 0;
}
YFWHOST_NO_MEMORY(kNoMemory)

uint32_t yfw_map_check_oc_leafref(yfw_map_ctx *ctx, const char *list_path, const char *container, const char *key_tag,
                                  yfw_map_node *list_node) try {
    if (g_null_mode) return 0;
    SessionImpl *s = session_of(ctx);
    if (jon())
        jf(s, "check_oc_leafref path=%s container=%s key=%s node=%s", s_or_dash(list_path), s_or_dash(container),
           s_or_dash(key_tag), tag_of(list_node));
    FAULT_OF(s, "yfw_map_check_oc_leafref");
    if (!ctx || !container || !key_tag || !list_node) return kBadArgs;
    if (!(list_node->flags & YFW_MAP_NF_CHILDREN) || !list_node->children) return 0;
    const char *key = nullptr;
    const yfw_map_node *cont = nullptr;
    for (uint32_t i = 0; i < list_node->child_count; ++i) {
        const yfw_map_node &c = list_node->children[i];
        if (!c.tag) continue;
        if (!key && strcmp(c.tag, key_tag) == 0) key = c.value;
        if (!cont && strcmp(c.tag, container) == 0) cont = &c;
    }
    if (!cont || !(cont->flags & YFW_MAP_NF_CHILDREN) || !cont->children) return 0;
    for (uint32_t i = 0; i < cont->child_count; ++i) {
        const yfw_map_node &c = cont->children[i];
        if (c.tag && strcmp(c.tag, key_tag) == 0) {
            if (!c.value) return 0;
            return key && strcmp(key, c.value) == 0 ? 0u : kLeafrefMismatch;
        }
    }
    return 0;
}
YFWHOST_NO_MEMORY(kNoMemory)

uint32_t yfw_map_validate_data_ns(yfw_map_ctx *ctx, yfw_map_node *node, const char *ns, void *none) try {
    if (g_null_mode) return 0;
    SessionImpl *s = session_of(ctx);
    (void)none;
    if (jon()) jf(s, "validate_data_ns node=%s ns=%s", tag_of(node), ns ? ns_module(ns).c_str() : "-");
    FAULT_OF(s, "yfw_map_validate_data_ns");
    if (!ctx || !node) return kBadArgs;
    const char *have = identity_ns(node);
    if (!have) return 0;
    return ns && strcmp(have, ns) == 0 ? 0u : kBadIdentityNs;
}
YFWHOST_NO_MEMORY(kNoMemory)

uint32_t yfw_map_util_itree_stack_push(yfw_map_ctx *ctx, yfw_map_node *nodes, uint32_t count, yfw_map_itree_cb cb) try {
    SessionImpl *s = session_of(ctx);
    if (jon()) jf(s, "itree_push count=%u cb=%s", count, cb ? "yes" : "none");
    FAULT_OF(s, "yfw_map_util_itree_stack_push");
    if (!ctx || !s) return kItreeFail;
    s->itree.push_back(yfw_map_itree_entry{nodes, count, cb});
    return 0;
}
YFWHOST_NO_MEMORY(kNoMemory)

uint32_t yfw_map_util_itree_stack_size(yfw_map_ctx *ctx) try {
    SessionImpl *s = session_of(ctx);
    if (jon()) jf(s, "itree_size size=%zu", s ? s->itree.size() : static_cast<size_t>(0));
    if (!ctx || !s) return 0;
    return static_cast<uint32_t>(s->itree.size());
}
YFWHOST_NO_MEMORY(0)

uint32_t yfw_map_util_itree_stack_peak(yfw_map_ctx *ctx, yfw_map_itree_entry **out_entry) try {
    SessionImpl *s = session_of(ctx);
    if (jon()) jf(s, "itree_peak");
    FAULT_OF(s, "yfw_map_util_itree_stack_peak");
    if (!ctx || !s || !out_entry) return kItreeFail;
    if (s->itree.empty()) {
        *out_entry = nullptr;
        return kItreeFail;
    }
    *out_entry = &s->itree.back();
    answer_none(s, "yfw_map_util_itree_stack_peak.none", out_entry);
    return 0;
}
YFWHOST_NO_MEMORY(kNoMemory)

uint32_t yfw_map_util_itree_stack_peak_level(yfw_map_ctx *ctx, uint32_t level, yfw_map_itree_entry **out_entry) try {
    SessionImpl *s = session_of(ctx);
    if (jon()) jf(s, "itree_peak_level level=%u", level);
    FAULT_OF(s, "yfw_map_util_itree_stack_peak_level");
    if (!ctx || !s || !out_entry) return kItreeFail;
    if (level < 1 || level > s->itree.size()) {
        *out_entry = nullptr;
        return kItreeFail;
    }
    *out_entry = &s->itree[level - 1];
    answer_none(s, "yfw_map_util_itree_stack_peak_level.none", out_entry);
    return 0;
}
YFWHOST_NO_MEMORY(kNoMemory)

uint32_t yfw_map_util_itree_stack_pop(yfw_map_ctx *ctx) try {
    SessionImpl *s = session_of(ctx);
    if (jon()) jf(s, "itree_pop");
    FAULT_OF(s, "yfw_map_util_itree_stack_pop");
    if (!ctx || !s || s->itree.empty()) return kItreeFail;
    s->itree.pop_back();
    return 0;
}
YFWHOST_NO_MEMORY(kNoMemory)

char *yfw_strdup(const char *text, const char *alloc_tag) try {
    SessionImpl *s = current_impl();
    if (jon()) jf(s, "yfw_strdup text=%s tag=%s", s_or_dash(text), s_or_dash(alloc_tag));
    uint32_t fs = 0;
    if (request_memory_fails("yfw_strdup", &fs)) {
        if (jon()) jfault(s, fs);
        return nullptr;
    }
    if (!s || !text) return nullptr;
    char *copy = s->block_dup(text);
    if (copy == nullptr) note_memory_ran_out();
    return copy;
}
YFWHOST_NO_MEMORY(nullptr)

void *ubo_named_calloc_(size_t count, size_t size, const char *alloc_tag, uint32_t zero) try {
    (void)zero;
    SessionImpl *s = current_impl();
    if (jon()) jf(s, "ubo_named_calloc_ count=%zu size=%zu tag=%s", count, size, s_or_dash(alloc_tag));
    uint32_t fs = 0;
    if (request_memory_fails("ubo_named_calloc_", &fs)) {
        if (jon()) jfault(s, fs);
        return nullptr;
    }
    if (!s) return nullptr;
    if (size && count > SIZE_MAX / size) return nullptr;
    void *memory = s->block(count * size);
    if (memory == nullptr) note_memory_ran_out();
    return memory;
}
YFWHOST_NO_MEMORY(nullptr)

}  // extern "C"

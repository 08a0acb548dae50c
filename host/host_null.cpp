// The null mode's small index of list entries (host.h set_null_index): with
// it, null mode answers the searches the way the output tree would, so that
// a walk in null mode takes the branches it takes against the output tree,
// while nothing else of the tree is kept.
//
// An entry is a blank record (tag "", no value, no children) with its list
// path, the entry it lies below and, once the walk names it, its key: the
// value of the first key leaf (a leaf a search named) added directly below
// it among the adds right after it.  Entries are made by a
// list add (list flag 1, no value) and by search_or_add; searches find them
// by the entry they are asked below (or the root), the list path and the
// key.  Paths are placed by the output tree's rules (host.h): a relative add
// below the entry given, an add below the trim prefix below list_slot, any
// other add from the root, each list on the way standing for its most
// recent entry.  The index keeps its storage from one request to the next:
// once it has served a request of a size, it allocates nothing for another
// of that size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "yfwhost/hash_table.h"
#include "yfwhost/host.h"
#include "yfwhost/internal.h"

namespace yfwhost::detail {

bool g_null_index = false;
bool g_null_waiting = false;

namespace {

constexpr size_t kChunk = 4096;  // entries per block of records
constexpr unsigned kWait = 16;   // adds after a list add that may name its entry
char kEntryTag[1] = "";          // the tag of every entry's record, and of no other record

struct Entry {
    yfw_map_node rec;           // the record handed out (first: its address is the entry's)
    const Entry *parent;        // the entry it lies below, none: the root
    uint32_t path;              // its list path, an interned text
    uint32_t key_off, key_len;  // its key's text in Index::keys
    uint32_t number;            // its place among the entries
    bool keyed;
};

static_assert(offsetof(Entry, rec) == 0, "an entry's record is its start");

struct Index {
    std::vector<std::unique_ptr<Entry[]>> chunks;
    size_t used = 0;
    std::vector<std::string> paths;     // interned list paths (a few per model)
    std::vector<const Entry *> recent;  // per list path: its most recent entry
    std::vector<char> keys;
    std::vector<uint32_t> table;  // open addressing: entry number + 1, 0 empty
    std::string trim;
    bool trim_on = false;
    std::string scratch;  // the path being placed
    // The entry made by the last list add while no value has named it yet, and the adds left to name it:
    // its key comes with the adds right after it (an entry the next kWait adds leave unnamed keeps no key).
    const Entry *waiting = nullptr;
    unsigned wait_left = 0;
    void wait_for(const Entry *e) {
        waiting = e;
        wait_left = kWait;
        g_null_waiting = e != nullptr;
    }
    std::vector<std::string> key_leaves;  // the key leaves the searches named
    // The list paths of the searches, by the caller's text and the entry searched below.
    struct Seen {
        const char *text;  // the caller's text (its content checked too)
        std::string copy;
        int32_t base_path;  // -1: from the root
        uint32_t path;
    };
    std::vector<Seen> seen;

    void reset() {
        used = 0;
        wait_for(nullptr);
        recent.assign(paths.size(), nullptr);
        keys.clear();
        std::fill(table.begin(), table.end(), 0u);
        trim_on = false;
    }

    Entry &at(size_t k) { return chunks[k / kChunk][k % kChunk]; }

    // The entry whose record p is, or none (the root, a request node, anything else): an entry's record
    // bears the index's own empty tag, which no other record bears (every handle points at a record, so
    // its tag can be read), and its number places it among the entries of this request.
    const Entry *entry_of(const void *p) const {
        const auto *rec = static_cast<const yfw_map_node *>(p);
        if (rec == nullptr || rec->tag != kEntryTag) return nullptr;
        const auto *e = reinterpret_cast<const Entry *>(rec);
        return e->number < used && &chunks[e->number / kChunk][e->number % kChunk] == e ? e : nullptr;
    }

    uint32_t path_id(std::string_view p) {
        for (uint32_t k = 0; k < paths.size(); ++k)
            if (paths[k] == p) return k;
        paths.emplace_back(p);
        recent.push_back(nullptr);
        return static_cast<uint32_t>(paths.size() - 1);
    }

    // The most recent entry of list path p (from the root), or none.
    const Entry *recent_of(std::string_view p) const {
        for (uint32_t k = 0; k < paths.size(); ++k)
            if (paths[k].size() == p.size() && paths[k] == p) return recent[k];
        return nullptr;
    }

    bool is_key_leaf(std::string_view leaf) const {
        for (const std::string &k : key_leaves)
            if (k == leaf) return true;
        return false;
    }
    const char *last_key_leaf = nullptr;
    void note_key_leaf(const char *leaf) {
        if (leaf == last_key_leaf && key_leaves.back() == leaf) return;
        if (!is_key_leaf(leaf)) key_leaves.emplace_back(leaf);
        last_key_leaf = leaf;
    }

    static uint64_t hash(const Entry *parent, uint32_t path, std::string_view key) {
        return hash_text(key, reinterpret_cast<uintptr_t>(parent) ^ (uint64_t{path} << 48));
    }

    std::string_view key_of(const Entry &e) const { return {keys.data() + e.key_off, e.key_len}; }

    const Entry *find(const Entry *parent, uint32_t path, std::string_view key) {
        if (table.empty()) return nullptr;
        const size_t mask = table.size() - 1;
        for (size_t s = hash(parent, path, key) & mask; table[s] != 0; s = (s + 1) & mask) {
            const Entry &e = at(table[s] - 1);
            if (e.parent == parent && e.path == path && key_of(e) == key) return &e;
        }
        return nullptr;
    }

    void insert(size_t number) {
        if (2 * (used + 1) > table.size()) {
            std::vector<uint32_t> old;
            old.swap(table);
            table.assign(old.empty() ? 1024 : old.size() * 2, 0u);
            for (uint32_t n : old)
                if (n != 0) place(n - 1);
        }
        place(number);
    }

    void place(size_t number) {
        const Entry &e = at(number);
        const size_t mask = table.size() - 1;
        size_t s = hash(e.parent, e.path, key_of(e)) & mask;
        while (table[s] != 0) s = (s + 1) & mask;
        table[s] = static_cast<uint32_t>(number + 1);
    }

    void set_key(Entry &e, std::string_view key) {
        e.key_off = static_cast<uint32_t>(keys.size());
        e.key_len = static_cast<uint32_t>(key.size());
        keys.insert(keys.end(), key.begin(), key.end());
        e.keyed = true;
        if (&e == waiting) wait_for(nullptr);
        insert(e.number);
    }

    Entry &make(const Entry *parent, uint32_t path) {
        if (used == chunks.size() * kChunk) chunks.push_back(std::make_unique<Entry[]>(kChunk));
        Entry &e = at(used);
        e.number = static_cast<uint32_t>(used++);
        e.rec = yfw_map_node{};
        e.rec.tag = kEntryTag;
        e.rec.flags = YFW_MAP_NF_TAG;
        e.parent = parent;
        e.path = path;
        e.key_off = e.key_len = 0;
        e.keyed = false;
        recent[path] = &e;
        return e;
    }

    // Makes e and every entry above it the most recent of its list.
    void touch(const Entry *e) {
        for (; e != nullptr; e = e->parent) recent[e->path] = e;
    }

    // The deepest list on the way of full (below base) that has a most recent entry: it, and what of full
    // lies below it.
    void descend(const Entry *&base, std::string_view &rest, std::string_view full) {
        size_t best = base != nullptr ? paths[base->path].size() : 0;
        for (uint32_t k = 0; k < paths.size(); ++k) {
            const std::string &p = paths[k];
            const Entry *r = recent[k];
            if (r == nullptr || p.size() <= best || full.size() <= p.size() + 1) continue;
            if (full.compare(0, p.size(), p) != 0 || full[p.size()] != '/') continue;
            const Entry *up = r;
            while (up != nullptr && up != base) up = up->parent;
            if (up != base) continue;
            base = r;
            best = p.size();
        }
        rest = full.substr(best == 0 ? 0 : best + 1);
    }
};

Index &idx() {
    static Index *i = new Index();
    return *i;
}

std::string_view trimmed(std::string_view p) {
    while (!p.empty() && p.front() == '/') p.remove_prefix(1);
    while (!p.empty() && p.back() == '/') p.remove_suffix(1);
    return p;
}

// full := the path of base and rel, from the root ("a/b/c", no slashes at the ends).
void join(Index &x, const Entry *base, std::string_view rel, std::string &full) {
    full.clear();
    if (base != nullptr) full = x.paths[base->path];
    rel = trimmed(rel);
    if (!rel.empty()) {
        if (!full.empty()) full += '/';
        full.append(rel);
    }
}

}  // namespace

void null_index_reset() { idx().reset(); }

uint32_t null_add(yfw_map_ctx *ctx, yfw_map_datatree *tree, const char *path, const char *value,
                  yfw_map_datatree **out_entry, uint32_t list_flag, uint32_t flags) {
    Index &x = idx();
    if (out_entry) *out_entry = null_entry();
    if (path == nullptr) return 0;
    const bool list_add = list_flag != 0 && value == nullptr;
    // Besides a list add, only a value of a key leaf while an entry waits for its key changes the index.
    if (!list_add) {
        if (x.waiting == nullptr) return 0;
        if (--x.wait_left == 0) x.wait_for(nullptr);
        if (value == nullptr) return 0;
        const char *slash = strrchr(path, '/');
        if (!x.is_key_leaf(slash != nullptr ? slash + 1 : path)) return 0;
    }

    std::string_view p = trimmed(path);
    const bool relative = (flags & 0x20u) != 0;
    const bool below_trim =
        x.trim_on && p.size() > x.trim.size() && p.compare(0, x.trim.size(), x.trim) == 0 && p[x.trim.size()] == '/';
    const Entry *base = nullptr;
    if (relative) {
        base = x.entry_of(tree);
        if (below_trim) {
            p.remove_prefix(x.trim.size() + 1);
        } else if (base != nullptr) {
            const std::string &own = x.paths[base->path];
            if (p.size() > own.size() && p.compare(0, own.size(), own) == 0 && p[own.size()] == '/')
                p.remove_prefix(own.size() + 1);
        }
    } else if (below_trim) {
        const yfw_map_datatree *slot =
            ctx && ctx->request_state && ctx->request_state->list_slot ? ctx->request_state->list_slot : tree;
        base = x.entry_of(slot);
        p.remove_prefix(x.trim.size() + 1);
    }

    if (!list_add) {
        // The value of a leaf directly below an entry waiting for its key names it.
        const size_t cut = p.rfind('/');
        const Entry *e = nullptr;
        if (relative || below_trim)
            e = cut == std::string_view::npos ? base : nullptr;
        else if (cut != std::string_view::npos)
            e = x.recent_of(p.substr(0, cut));
        if (e != nullptr && !e->keyed) x.set_key(const_cast<Entry &>(*e), value);
        return 0;
    }
    join(x, base, p, x.scratch);
    std::string_view rest;
    x.descend(base, rest, x.scratch);
    Entry &e = x.make(base, x.path_id(x.scratch));
    x.wait_for(&e);
    if (out_entry) *out_entry = reinterpret_cast<yfw_map_datatree *>(&e.rec);
    return 0;
}

uint32_t null_search(yfw_map_ctx *ctx, yfw_map_datatree *tree, yfw_map_datatree **out_entry, const char *list_path,
                     const char *key_value, const char *key_leaf, bool add) {
    Index &x = idx();
    if (out_entry == nullptr || list_path == nullptr || key_value == nullptr || key_leaf == nullptr) return kBadArgs;
    const Entry *base = x.entry_of(tree);
    x.note_key_leaf(key_leaf);
    const int32_t base_path = base != nullptr ? static_cast<int32_t>(base->path) : -1;
    uint32_t path = 0;
    bool known = false;
    for (const Index::Seen &v : x.seen)
        if (v.text == list_path && v.base_path == base_path && strcmp(v.copy.c_str(), list_path) == 0) {
            path = v.path;
            known = true;
            break;
        }
    if (!known) {
        join(x, base, list_path, x.scratch);
        path = x.path_id(x.scratch);
        x.seen.push_back(Index::Seen{list_path, list_path, base_path, path});
    }
    const Entry *e = x.find(base, path, key_value);
    if (e == nullptr) {
        if (!add) {
            *out_entry = nullptr;
            return kNotFound;
        }
        Entry &made = x.make(base, path);
        x.set_key(made, key_value);
        e = &made;
    }
    x.touch(e);
    *out_entry = reinterpret_cast<yfw_map_datatree *>(const_cast<yfw_map_node *>(&e->rec));
    if (add && ctx && ctx->request_state) ctx->request_state->list_slot = *out_entry;
    return 0;
}

void null_trim(const char *prefix) {
    Index &x = idx();
    x.trim_on = prefix != nullptr;
    if (prefix != nullptr) x.trim.assign(trimmed(prefix));
}

}  // namespace yfwhost::detail

namespace yfwhost {

void set_null_index(bool on) { detail::g_null_index = on; }

}  // namespace yfwhost

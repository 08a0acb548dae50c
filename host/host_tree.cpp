// Requests and output trees of the stand-in: Session, the output data tree,
// and the mapping framework's operations.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ocifmgr/namespaces.h"
#include "yfwhost/host.h"
#include "yfwhost/internal.h"

namespace yfwhost {

namespace {

// Bump allocator for texts: stable for the request, freed at its end.
class TextArena {
public:
    ~TextArena() {
        for (char *c : chunks_) free(c);
    }
    char *dup(const char *s, size_t n) {
        if (n + 1 > room_) {
            size_t sz = n + 1 > kChunk ? n + 1 : kChunk;
            char *c = static_cast<char *>(malloc(sz));
            if (!c) return nullptr;
            chunks_.push_back(c);
            cur_ = c;
            room_ = sz;
        }
        char *p = cur_;
        memcpy(p, s, n);
        p[n] = '\0';
        cur_ += n + 1;
        room_ -= n + 1;
        return p;
    }
    char *dup(const char *s) { return s ? dup(s, strlen(s)) : nullptr; }

private:
    static constexpr size_t kChunk = 16384;
    std::vector<char *> chunks_;
    char *cur_ = nullptr;
    size_t room_ = 0;
};

struct HNode;

// Key index of one list below one parent: key value -> entry.
struct ListIndex {
    std::string list_tag;
    std::string key_leaf;
    std::unordered_map<std::string, HNode *> map;
};

struct HNode {
    yfw_map_node rec{};  // the handle points here
    HNode *parent = nullptr;
    std::vector<HNode *> kids;
    std::vector<yfw_map_node> arr;                       // copies of the kids' records, contiguous
    std::vector<std::pair<const char *, HNode *>> latest;  // most recent child per tag
    std::vector<ListIndex> *indexes = nullptr;           // key indexes of lists below this node
    const char *key_leaf = nullptr;                      // list entries: key leaf when known
    const char *data_ns = nullptr;                       // identity namespace of the value
    bool is_list = false;
    bool dirty = false;
    ~HNode() { delete indexes; }
};

}  // namespace

class SessionImpl {
public:
    yfw_map_ctx ctx{};
    yfw_map_request_state state{};
    yfw_map_request request{};
    TextArena texts;
    std::deque<HNode> nodes;  // output nodes; stable addresses
    std::unordered_set<const HNode *> node_set;
    HNode *root = nullptr;
    std::vector<void *> blocks;  // yfw_strdup / ubo_named_calloc_ / request arrays
    std::vector<std::pair<yfw_map_node *, uint32_t>> hierarchy;
    // Current entry per list path: few distinct paths, compared in place (no allocation per entry).
    std::vector<std::pair<std::string, yfw_map_node *>> current_list;

    yfw_map_node **current_slot(const char *path, bool create) {
        for (auto &c : current_list)
            if (c.first == path) return &c.second;
        if (!create) return nullptr;
        current_list.emplace_back(path, nullptr);
        return &current_list.back().second;
    }
    std::vector<yfw_map_node *> out_list;
    std::vector<yfw_map_itree_entry> itree;
    std::string trim;
    bool trim_on = false;
    Session *owner = nullptr;

    SessionImpl(uint32_t op_code) {
        request.op_code = op_code;
        state.request = &request;
        ctx.request_state = &state;
        ctx.err_log = err_log_handle();
        ctx.trace_log = trace_log_handle();
        ctx.lstrace_handle = lstrace_handle();
        ctx.fw_private = this;
        root = new_node(nullptr, "", nullptr);
    }
    ~SessionImpl() {
        for (void *b : blocks) free(b);
    }

    void *block(size_t n) {
        void *p = calloc(1, n ? n : 1);
        if (p) blocks.push_back(p);
        return p;
    }
    char *block_dup(const char *s) {
        size_t n = strlen(s);
        char *p = static_cast<char *>(block(n + 1));
        if (p) memcpy(p, s, n + 1);
        return p;
    }

    // ------------------------------------------------------------ output nodes
    HNode *new_node(HNode *parent, std::string_view tag, const char *ns) {
        nodes.emplace_back();
        HNode *n = &nodes.back();
        node_set.insert(n);
        n->rec.tag = texts.dup(tag.data(), tag.size());
        n->rec.flags = YFW_MAP_NF_TAG;
        if (ns) {
            n->rec.ns = texts.dup(ns);
            n->rec.flags |= YFW_MAP_NF_NS;
        }
        n->rec.fw_private = n;
        n->parent = parent;
        if (parent) {
            parent->kids.push_back(n);
            set_latest(parent, n);
        }
        mark(n);
        return n;
    }

    static void mark(HNode *n) {
        while (n && !n->dirty) {
            n->dirty = true;
            n = n->parent;
        }
    }

    static HNode *latest_of(HNode *p, std::string_view tag) {
        for (auto &l : p->latest)
            if (tag == l.first) return l.second;
        return nullptr;
    }
    static void set_latest(HNode *p, HNode *n) {
        for (auto &l : p->latest)
            if (strcmp(l.first, n->rec.tag) == 0) {
                l.second = n;
                return;
            }
        p->latest.emplace_back(n->rec.tag, n);
    }
    // n and every entry above it become the most recent of their tag.
    static void touch(HNode *n) {
        for (; n && n->parent; n = n->parent) set_latest(n->parent, n);
    }

    HNode *resolve(const void *handle) const {
        if (!handle) return nullptr;
        const yfw_map_node *r = static_cast<const yfw_map_node *>(handle);
        auto *h = static_cast<const HNode *>(r->fw_private);
        if (h && node_set.count(h)) return const_cast<HNode *>(h);
        return nullptr;
    }

    static void refresh(HNode *n) {
        if (!n->dirty) return;
        for (HNode *k : n->kids) refresh(k);
        n->arr.resize(n->kids.size());
        for (size_t i = 0; i < n->kids.size(); ++i) n->arr[i] = n->kids[i]->rec;
        n->rec.child_count = static_cast<uint32_t>(n->arr.size());
        n->rec.children = n->arr.empty() ? nullptr : n->arr.data();
        if (n->arr.empty())
            n->rec.flags &= static_cast<uint8_t>(~YFW_MAP_NF_CHILDREN);
        else
            n->rec.flags |= YFW_MAP_NF_CHILDREN;
        n->dirty = false;
    }

    // ------------------------------------------------------------ key indexes
    static ListIndex *find_index(HNode *p, std::string_view list_tag, std::string_view key_leaf) {
        if (!p->indexes) return nullptr;
        for (auto &ix : *p->indexes)
            if (ix.list_tag == list_tag && ix.key_leaf == key_leaf) return &ix;
        return nullptr;
    }
    static const char *key_value_of(const HNode *e, std::string_view key_leaf) {
        for (const HNode *k : e->kids)
            if (key_leaf == k->rec.tag && k->rec.value) return k->rec.value;
        return nullptr;
    }
    static ListIndex *index_for(HNode *p, std::string_view list_tag, std::string_view key_leaf) {
        ListIndex *ix = find_index(p, list_tag, key_leaf);
        if (ix) return ix;
        if (!p->indexes) p->indexes = new std::vector<ListIndex>();
        p->indexes->push_back(ListIndex{std::string(list_tag), std::string(key_leaf), {}});
        ix = &p->indexes->back();
        // Built once from the entries already there; kept current by set_value.
        for (HNode *e : p->kids) {
            if (!e->is_list || list_tag != e->rec.tag) continue;
            const char *v = key_value_of(e, key_leaf);
            if (v) ix->map.emplace(v, e);
        }
        return ix;
    }

    // Sets (or replaces) a node's value, keeping the key indexes of its entry current.
    void set_value(HNode *n, const char *value) {
        const char *old = n->rec.value;
        HNode *entry = n->parent;
        ListIndex *ix = nullptr;
        if (entry && entry->is_list && entry->parent && entry->parent->indexes)
            ix = find_index(entry->parent, entry->rec.tag, n->rec.tag);
        if (ix && old) {
            auto it = ix->map.find(old);
            if (it != ix->map.end() && it->second == entry) ix->map.erase(it);
        }
        if (value) {
            n->rec.value = texts.dup(value);
            n->rec.flags |= YFW_MAP_NF_VALUE;
        } else {
            n->rec.value = nullptr;
            n->rec.flags &= static_cast<uint8_t>(~YFW_MAP_NF_VALUE);
        }
        if (ix && value) ix->map.emplace(value, entry);
        mark(n);
    }

    // ------------------------------------------------------------ paths
    static void split(std::string_view path, std::vector<std::string_view> &out) {
        out.clear();
        size_t i = 0;
        while (i < path.size()) {
            size_t j = path.find('/', i);
            if (j == std::string_view::npos) j = path.size();
            if (j > i) out.push_back(path.substr(i, j - i));
            i = j + 1;
        }
    }

    // Absolute path of an output node ("/a/b/c"); the root is "".
    static std::string path_of(const HNode *n) {
        std::vector<const HNode *> chain;
        for (; n && n->parent; n = n->parent) chain.push_back(n);
        std::string p;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            p += '/';
            p += (*it)->rec.tag;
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
    static bool published_leaf_list(const HNode *parent, std::string_view last, const char *ns) {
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
            const HNode *n = parent;
            for (; n && n->parent && !p.empty(); n = n->parent) {
                cut = p.rfind('/');
                if (p.substr(cut + 1) != n->rec.tag) break;
                p = p.substr(0, cut);
            }
            if (p.empty() && n && !n->parent) return true;
        }
        return false;
    }

    uint32_t add_path(yfw_map_datatree *tree, const char *path, const char *ns, const char *value,
                      yfw_map_node *req, yfw_map_datatree **out, uint32_t list_flag, uint32_t flags) {
        std::string_view p(path);
        HNode *base = resolve(tree);
        if (!base) return add_to_request(reinterpret_cast<yfw_map_node *>(tree), p, ns, value, req, out);

        HNode *start = base;
        std::string_view rel = p;
        std::string_view rest;
        if (flags & YFW_MAP_ADD_RELATIVE) {
            if (trim_on && (p == trim || below_prefix(p, trim, &rest))) {
                rel = p == trim ? std::string_view() : rest;
            } else if (!p.empty() && p[0] == '/' && base != root) {
                std::string own = path_of(base);
                if (below_prefix(p, own, &rest)) rel = rest;
            }
        } else if (trim_on && below_prefix(p, trim, &rest)) {
            HNode *slot = resolve(state.list_slot);
            start = slot ? slot : base;
            rel = rest;
        } else if (!p.empty() && p[0] == '/') {
            start = root;
        }
        thread_local std::vector<std::string_view> segs;
        split(rel, segs);
        if (segs.empty()) return kBadPath;

        HNode *cur = start;
        for (size_t i = 0; i + 1 < segs.size(); ++i) {
            HNode *c = latest_of(cur, segs[i]);
            cur = c ? c : new_node(cur, segs[i], ns);
        }
        std::string_view last = segs.back();
        HNode *n = nullptr;
        if (list_flag && !value) {
            n = new_node(cur, last, ns);
            n->is_list = true;
            n->rec.schema_kind = YFW_MAP_KIND_LIST_ENTRY;  // printers tell list entries by it
        } else if (list_flag && published_leaf_list(cur, last, ns)) {
            n = new_node(cur, last, ns);  // one more entry of the leaf-list, duplicates kept
            set_value(n, value);
        } else {
            HNode *c = latest_of(cur, last);
            if (c && !c->is_list) {
                n = c;
                if (ns && (!n->rec.ns || strcmp(n->rec.ns, ns) != 0)) {
                    n->rec.ns = texts.dup(ns);
                    n->rec.flags |= YFW_MAP_NF_NS;
                }
            } else {
                n = new_node(cur, last, ns);
            }
            set_value(n, value);
        }
        n->rec.op = req ? req->op : 0u;
        mark(n);
        touch(n);
        if (out) *out = reinterpret_cast<yfw_map_datatree *>(&n->rec);
        return 0;
    }

    // Appends the path as a chain of children below a request node.
    uint32_t add_to_request(yfw_map_node *r, std::string_view p, const char *ns, const char *value,
                            yfw_map_node *req, yfw_map_datatree **out) {
        thread_local std::vector<std::string_view> segs;
        split(p, segs);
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
    HNode *list_parent(yfw_map_datatree *tree, const char *list_path, bool create, const char *ns,
                       std::string_view *list_tag) {
        HNode *base = resolve(tree);
        if (!base) return nullptr;
        std::string_view p(list_path);
        HNode *cur = (base != root) ? base : root;
        thread_local std::vector<std::string_view> segs;
        split(p, segs);
        if (segs.empty()) return nullptr;
        for (size_t i = 0; i + 1 < segs.size(); ++i) {
            HNode *c = latest_of(cur, segs[i]);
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
                    const char *key_leaf, const char *ns, bool add) {
        std::string_view list_tag;
        HNode *p = list_parent(tree, list_path, add, ns, &list_tag);
        if (!p) return kNotFound;
        ListIndex *ix = index_for(p, list_tag, key_leaf);
        HNode *e = nullptr;
        auto it = ix->map.find(key_value);
        if (it != ix->map.end()) e = it->second;
        if (!e) {
            if (!add) return kNotFound;
            e = new_node(p, list_tag, ns);
            e->is_list = true;
            e->rec.schema_kind = YFW_MAP_KIND_LIST_ENTRY;  // printers tell list entries by it
            HNode *k = new_node(e, key_leaf, ns);
            set_value(k, key_value);
        }
        if (!e->key_leaf) e->key_leaf = texts.dup(key_leaf);
        touch(e);
        refresh(e);
        *out = reinterpret_cast<yfw_map_datatree *>(&e->rec);
        if (add) state.list_slot = *out;
        return 0;
    }

    // ------------------------------------------------------------ reading
    static bool match_seg(const HNode *n, std::string_view seg) {
        size_t b = seg.find('[');
        std::string_view tag = b == std::string_view::npos ? seg : seg.substr(0, b);
        if (tag != n->rec.tag) return false;
        while (b != std::string_view::npos) {
            size_t e = seg.find(']', b);
            if (e == std::string_view::npos) return false;
            std::string_view pred = seg.substr(b + 1, e - b - 1);
            size_t eq = pred.find('=');
            if (eq == std::string_view::npos) return false;
            std::string_view k = pred.substr(0, eq), v = pred.substr(eq + 1);
            bool ok = false;
            for (const HNode *c : n->kids)
                if (k == c->rec.tag && c->rec.value && v == c->rec.value) {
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

    static void collect(const HNode *n, const std::vector<std::string_view> &segs, size_t i,
                        std::vector<const HNode *> &found, bool first_only) {
        if (i == segs.size()) {
            found.push_back(n);
            return;
        }
        for (const HNode *c : n->kids) {
            if (first_only && !found.empty()) return;
            if (match_seg(c, segs[i])) collect(c, segs, i + 1, found, first_only);
        }
    }

    void dump_node(const HNode *n, int depth, std::string &out) const {
        out.append(static_cast<size_t>(depth) * 2, ' ');
        out += n->rec.tag;
        if (n->is_list) {
            const char *kl = n->key_leaf;
            const char *kv = kl ? key_value_of(n, kl) : nullptr;
            if (!kv)
                for (const HNode *c : n->kids)
                    if (c->rec.value && c->kids.empty()) {
                        kl = c->rec.tag;
                        kv = c->rec.value;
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
        if (n->rec.value) {
            out += " = ";
            out += n->rec.value;
        }
        const char *pns = n->parent ? n->parent->rec.ns : nullptr;
        if (n->rec.ns && (!pns || strcmp(pns, n->rec.ns) != 0)) {
            out += " [";
            out += ns_module(n->rec.ns);
            out += ']';
        }
        if (n->data_ns) {
            out += " {";
            out += ns_module(n->data_ns);
            out += '}';
        }
        static const char *const kOps[] = {nullptr, "replace", "create", "delete", "remove"};
        if (n->rec.op >= 1 && n->rec.op <= 4) {
            out += " [";
            out += kOps[n->rec.op];
            out += ']';
        } else if (n->rec.op > 4) {
            out += " [op=" + std::to_string(n->rec.op) + "]";
        }
        out += '\n';
        for (const HNode *c : n->kids) dump_node(c, depth + 1, out);
    }
};

// ---------------------------------------------------------------- session registry

namespace detail {

namespace {
std::vector<SessionImpl *> &live_sessions() {
    static std::vector<SessionImpl *> *v = new std::vector<SessionImpl *>();
    return *v;
}
}  // namespace

SessionImpl *current_impl() { return live_sessions().empty() ? nullptr : live_sessions().back(); }

SessionImpl *session_of(yfw_map_ctx *ctx) {
    if (ctx) {
        auto *s = static_cast<SessionImpl *>(ctx->fw_private);
        for (SessionImpl *l : live_sessions())
            if (l == s) return s;
    }
    return current_impl();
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

void set_identity_ns(yfw_map_node *node, const char *ns) {
    if (node) memcpy(node->reserved, &ns, sizeof ns);
}
const char *identity_ns(const yfw_map_node *node) {
    const char *ns = nullptr;
    if (node) memcpy(&ns, node->reserved, sizeof ns);
    return ns;
}

// ---------------------------------------------------------------- Session

Session::Session(uint32_t op_code) : impl_(new SessionImpl(op_code)) {
    impl_->owner = this;
    live_sessions().push_back(impl_);
}

Session::~Session() {
    auto &v = live_sessions();
    v.erase(std::remove(v.begin(), v.end(), impl_), v.end());
    delete impl_;
}

yfw_map_ctx *Session::ctx() { return &impl_->ctx; }
yfw_map_request_state *Session::state() { return &impl_->state; }
yfw_map_request *Session::request() { return &impl_->request; }
yfw_map_datatree *Session::tree() { return reinterpret_cast<yfw_map_datatree *>(&impl_->root->rec); }
yfw_map_node *Session::root_node() { return &impl_->root->rec; }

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

void Session::refresh() { SessionImpl::refresh(impl_->root); }

std::string Session::dump() {
    refresh();
    std::string out;
    for (const HNode *c : impl_->root->kids) impl_->dump_node(c, 0, out);
    return out;
}

const yfw_map_node *Session::find(const char *abs_path) {
    if (!abs_path) return nullptr;
    refresh();
    std::vector<std::string_view> segs;
    SessionImpl::split_find(abs_path, segs);
    if (segs.empty()) return &impl_->root->rec;
    std::vector<const HNode *> found;
    SessionImpl::collect(impl_->root, segs, 0, found, true);
    return found.empty() ? nullptr : &found.front()->rec;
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
    std::vector<const HNode *> found;
    SessionImpl::collect(impl_->root, segs, 0, found, false);
    return found.size();
}

size_t Session::output_node_count() const { return impl_->nodes.size() - 1; }
size_t Session::live_allocations() const { return impl_->blocks.size(); }
size_t Session::hierarchy_depth() const { return impl_->hierarchy.size(); }
size_t Session::itree_size() const { return impl_->itree.size(); }
const char *Session::trim_prefix() const { return impl_->trim_on ? impl_->trim.c_str() : nullptr; }
const char *Session::identity_ns_at(const char *abs_path) {
    const yfw_map_node *n = find(abs_path);
    if (!n) return nullptr;
    HNode *h = impl_->resolve(n);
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
        HNode *h = s->resolve(tree);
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
        if (r == &s->root->rec) return "root";
        HNode *h = s->resolve(tree);
        if (h == s->root) return "root";
    }
    return "entry";
}

const char *tag_of(const yfw_map_node *n) { return n && n->tag ? n->tag : "-"; }

#define FAULT(op) YFWHOST_FAULT(op)

}  // namespace

extern "C" {

uint32_t yfw_map_datatree_add_path_flagged(yfw_map_ctx *ctx, yfw_map_datatree *tree, const char *path,
                                           const char *ns, const char *value, yfw_map_node *req_node,
                                           yfw_map_datatree **out_entry, uint32_t list_flag, uint32_t flags) {
    if (g_null_mode) {
        if (out_entry) *out_entry = null_entry();
        return 0;
    }
    SessionImpl *s = session_of(ctx);
    if (jon())
        jf("add_path path=%s ns=%s value=%s node=%s list=%u flags=0x%x tree=%s", s_or_dash(path),
           ns ? ns_module(ns).c_str() : "-", s_or_dash(value), req_node ? tag_of(req_node) : "-",
           list_flag ? 1u : 0u, flags, tree_word(s, tree));
    FAULT("yfw_map_datatree_add_path_flagged");
    if (!ctx || !s || !tree || !path) return kBadArgs;
    return s->add_path(tree, path, ns, value, req_node, out_entry, list_flag, flags);
}

uint32_t yfw_map_datatree_add_data_ns(yfw_map_ctx *ctx, yfw_map_datatree *entry, const char *rel_path,
                                      const char *ns) {
    if (g_null_mode) return 0;
    SessionImpl *s = session_of(ctx);
    if (jon())
        jf("add_data_ns path=%s ns=%s tree=%s", s_or_dash(rel_path), ns ? ns_module(ns).c_str() : "-",
           tree_word(s, entry));
    FAULT("yfw_map_datatree_add_data_ns");
    if (!ctx || !s || !entry || !rel_path || !ns) return kBadArgs;
    HNode *e = s->resolve(entry);
    if (!e) return kNotFound;
    std::vector<std::string_view> segs;
    SessionImpl::split(rel_path, segs);
    size_t i = 0;
    if (!segs.empty() && e != s->root && segs[0] == e->rec.tag) i = 1;  // the path may name the entry itself
    HNode *cur = e;
    for (; i < segs.size() && cur; ++i) cur = SessionImpl::latest_of(cur, segs[i]);
    if (!cur || cur == e) return kNotFound;
    cur->data_ns = s->texts.dup(ns);
    set_identity_ns(&cur->rec, cur->data_ns);
    SessionImpl::mark(cur);
    return 0;
}

uint32_t yfw_map_add_to_node_hierarchy(yfw_map_ctx *ctx, yfw_map_node *node, uint32_t kind) {
    if (g_null_mode) {
        SessionImpl *ns = session_of(ctx);
        if (ns && node) ns->hierarchy.emplace_back(node, kind);
        return 0;
    }
    if (jon()) jf("hierarchy_add node=%s kind=%u", tag_of(node), kind);
    FAULT("yfw_map_add_to_node_hierarchy");
    SessionImpl *s = session_of(ctx);
    if (!ctx || !s || !node) return kBadArgs;
    s->hierarchy.emplace_back(node, kind);
    return 0;
}

uint32_t yfw_map_remove_from_node_hierarchy(yfw_map_ctx *ctx, yfw_map_node *node) {
    if (g_null_mode) {
        SessionImpl *ns = session_of(ctx);
        if (ns && !ns->hierarchy.empty() && ns->hierarchy.back().first == node) ns->hierarchy.pop_back();
        return 0;
    }
    if (jon()) jf("hierarchy_remove node=%s", tag_of(node));
    FAULT("yfw_map_remove_from_node_hierarchy");
    SessionImpl *s = session_of(ctx);
    if (!ctx || !s || !node) return kBadArgs;
    if (s->hierarchy.empty()) {
        if (jon()) jf("hierarchy_error remove node=%s: hierarchy empty", tag_of(node));
        return kHierarchyEmpty;
    }
    if (s->hierarchy.back().first != node) {
        if (jon())
            jf("hierarchy_error remove node=%s: top is %s", tag_of(node), tag_of(s->hierarchy.back().first));
        return kHierarchyNotTop;
    }
    s->hierarchy.pop_back();
    return 0;
}

int yfw_map_do_these_match(const char *a, const char *b) {
    if (jon() && g_journal_verbose) jf("do_these_match a=%s b=%s", s_or_dash(a), s_or_dash(b));
    if (!a || !b) return 0;
    return strcmp(a, b) == 0 ? 1 : 0;
}

int yfw_map_is_request_add(const yfw_map_node *node) {
    if (jon() && g_journal_verbose) jf("is_request_add node=%s", tag_of(node));
    if (!node) return 0;
    // A read request adds nothing, whatever the operation of its filter nodes.
    if (SessionImpl *s = current_impl()) {
        uint32_t code = s->request.op_code;
        if (code == YFW_MAP_OP_CODE_GET_CONFIG || code == YFW_MAP_OP_CODE_GET) return 0;
    }
    return node->op == YFW_MAP_OP_NONE || node->op == YFW_MAP_OP_REPLACE || node->op == YFW_MAP_OP_CREATE;
}

int yfw_map_is_request_delete(const yfw_map_node *node) {
    if (jon() && g_journal_verbose) jf("is_request_delete node=%s", tag_of(node));
    if (!node) return 0;
    return node->op == YFW_MAP_OP_DELETE || node->op == YFW_MAP_OP_REMOVE;
}

uint32_t yfw_map_update_current_list_node(yfw_map_ctx *ctx, const char *list_schema_path) {
    if (jon()) jf("update_current_list_node path=%s", s_or_dash(list_schema_path));
    FAULT("yfw_map_update_current_list_node");
    SessionImpl *s = session_of(ctx);
    if (!ctx || !s || !list_schema_path) return kBadArgs;
    if (s->hierarchy.empty()) return kHierarchyEmpty;
    *s->current_slot(list_schema_path, true) = s->hierarchy.back().first;
    return 0;
}

uint32_t yfw_add_to_output_list_ctx(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    if (g_null_mode) return 0;
    SessionImpl *s = session_of(ctx);
    if (jon()) jf("output_list_push node=%s tree=%s", tag_of(node), tree_word(s, tree));
    FAULT("yfw_add_to_output_list_ctx");
    if (!ctx || !s || !node) return kBadArgs;
    if (ctx->request_state && ctx->request_state->out_list_depth == 255) return 0;  // full: not pushed
    s->out_list.push_back(node);
    if (ctx->request_state) ctx->request_state->out_list_depth++;
    return 0;
}

uint32_t yfw_remove_from_output_list_ctx(yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree) {
    if (g_null_mode) return 0;
    SessionImpl *s = session_of(ctx);
    if (jon()) jf("output_list_pop node=%s tree=%s", tag_of(node), tree_word(s, tree));
    FAULT("yfw_remove_from_output_list_ctx");
    if (!ctx || !s) return kBadArgs;
    if (s->out_list.empty()) return kHierarchyEmpty;
    s->out_list.pop_back();
    if (ctx->request_state && ctx->request_state->out_list_depth) ctx->request_state->out_list_depth--;
    return 0;
}

uint32_t yfw_map_get_node_info(yfw_map_ctx *ctx, const char *list_path, const char *key_leaf, char **out_text) {
    if (jon()) jf("get_node_info path=%s key=%s", s_or_dash(list_path), s_or_dash(key_leaf));
    FAULT("yfw_map_get_node_info");
    SessionImpl *s = session_of(ctx);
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
    for (uint32_t i = 0; i < e->child_count; ++i) {
        const yfw_map_node &c = e->children[i];
        if (c.tag && strcmp(c.tag, key_leaf) == 0 && c.value) {
            *out_text = c.value;
            return 0;
        }
    }
    return kNotFound;
}

uint32_t yfw_map_search_list(yfw_map_ctx *ctx, yfw_map_datatree *tree, yfw_map_datatree **out_entry,
                             const char *list_path, const char *key_value, const char *key_leaf, const char *ns) {
    if (g_null_mode) {
        if (out_entry) *out_entry = null_entry();
        return 0;
    }
    SessionImpl *s = session_of(ctx);
    if (jon())
        jf("search_list path=%s key=%s=%s ns=%s tree=%s", s_or_dash(list_path), s_or_dash(key_leaf),
           s_or_dash(key_value), ns ? ns_module(ns).c_str() : "-", tree_word(s, tree));
    FAULT("yfw_map_search_list");
    if (!ctx || !s || !tree || !out_entry || !list_path || !key_value || !key_leaf) return kBadArgs;
    return s->search(tree, out_entry, list_path, key_value, key_leaf, ns, false);
}

uint32_t yfw_map_search_or_add_list(yfw_map_ctx *ctx, yfw_map_datatree *tree, yfw_map_datatree **out_entry,
                                    const char *list_path, const char *key_value, const char *key_leaf,
                                    const char *ns) {
    if (g_null_mode) {
        if (out_entry) *out_entry = null_entry();
        if (ctx && ctx->request_state) ctx->request_state->list_slot = null_entry();
        return 0;
    }
    SessionImpl *s = session_of(ctx);
    if (jon())
        jf("search_or_add_list path=%s key=%s=%s ns=%s tree=%s", s_or_dash(list_path), s_or_dash(key_leaf),
           s_or_dash(key_value), ns ? ns_module(ns).c_str() : "-", tree_word(s, tree));
    FAULT("yfw_map_search_or_add_list");
    if (!ctx || !s || !tree || !out_entry || !list_path || !key_value || !key_leaf) return kBadArgs;
    return s->search(tree, out_entry, list_path, key_value, key_leaf, ns, true);
}

uint32_t yfw_map_copy_trim_path_list_ctx(yfw_map_ctx *ctx, const char *prefix) {
    if (g_null_mode) return 0;
    if (jon()) jf("trim_set prefix=%s", s_or_dash(prefix));
    FAULT("yfw_map_copy_trim_path_list_ctx");
    SessionImpl *s = session_of(ctx);
    if (!ctx || !s || !prefix) return kBadArgs;
    s->trim = prefix;
    while (s->trim.size() > 1 && s->trim.back() == '/') s->trim.pop_back();
    s->trim_on = true;
    return 0;
}

uint32_t yfw_map_free_trim_path_list_ctx(yfw_map_ctx *ctx) {
    if (g_null_mode) return 0;
    if (jon()) jf("trim_free");
    FAULT("yfw_map_free_trim_path_list_ctx");
    SessionImpl *s = session_of(ctx);
    if (!ctx || !s) return kBadArgs;
    s->trim.clear();
    s->trim_on = false;
    return 0;
}

uint32_t yfw_map_check_oc_leafref(yfw_map_ctx *ctx, const char *list_path, const char *container,
                                  const char *key_tag, yfw_map_node *list_node) {
    if (g_null_mode) return 0;
    if (jon())
        jf("check_oc_leafref path=%s container=%s key=%s node=%s", s_or_dash(list_path), s_or_dash(container),
           s_or_dash(key_tag), tag_of(list_node));
    FAULT("yfw_map_check_oc_leafref");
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

uint32_t yfw_map_validate_data_ns(yfw_map_ctx *ctx, yfw_map_node *node, const char *ns, void *none) {
    if (g_null_mode) return 0;
    (void)none;
    if (jon()) jf("validate_data_ns node=%s ns=%s", tag_of(node), ns ? ns_module(ns).c_str() : "-");
    FAULT("yfw_map_validate_data_ns");
    if (!ctx || !node) return kBadArgs;
    const char *have = identity_ns(node);
    if (!have) return 0;
    return ns && strcmp(have, ns) == 0 ? 0u : kBadIdentityNs;
}

uint32_t yfw_map_util_itree_stack_push(yfw_map_ctx *ctx, yfw_map_node *nodes, uint32_t count, yfw_map_itree_cb cb) {
    if (jon()) jf("itree_push count=%u cb=%s", count, cb ? "yes" : "none");
    FAULT("yfw_map_util_itree_stack_push");
    SessionImpl *s = session_of(ctx);
    if (!ctx || !s) return kItreeFail;
    s->itree.push_back(yfw_map_itree_entry{nodes, count, cb});
    return 0;
}

uint32_t yfw_map_util_itree_stack_size(yfw_map_ctx *ctx) {
    SessionImpl *s = session_of(ctx);
    if (jon()) jf("itree_size size=%zu", s ? s->itree.size() : static_cast<size_t>(0));
    if (!ctx || !s) return 0;
    return static_cast<uint32_t>(s->itree.size());
}

uint32_t yfw_map_util_itree_stack_peak(yfw_map_ctx *ctx, yfw_map_itree_entry **out_entry) {
    if (jon()) jf("itree_peak");
    FAULT("yfw_map_util_itree_stack_peak");
    SessionImpl *s = session_of(ctx);
    if (!ctx || !s || !out_entry) return kItreeFail;
    if (s->itree.empty()) {
        *out_entry = nullptr;
        return kItreeFail;
    }
    *out_entry = &s->itree.back();
    return 0;
}

uint32_t yfw_map_util_itree_stack_peak_level(yfw_map_ctx *ctx, uint32_t level, yfw_map_itree_entry **out_entry) {
    if (jon()) jf("itree_peak_level level=%u", level);
    FAULT("yfw_map_util_itree_stack_peak_level");
    SessionImpl *s = session_of(ctx);
    if (!ctx || !s || !out_entry) return kItreeFail;
    if (level < 1 || level > s->itree.size()) {
        *out_entry = nullptr;
        return kItreeFail;
    }
    *out_entry = &s->itree[level - 1];
    return 0;
}

uint32_t yfw_map_util_itree_stack_pop(yfw_map_ctx *ctx) {
    if (jon()) jf("itree_pop");
    FAULT("yfw_map_util_itree_stack_pop");
    SessionImpl *s = session_of(ctx);
    if (!ctx || !s || s->itree.empty()) return kItreeFail;
    s->itree.pop_back();
    return 0;
}

char *yfw_strdup(const char *text, const char *alloc_tag) {
    if (jon()) jf("yfw_strdup text=%s tag=%s", s_or_dash(text), s_or_dash(alloc_tag));
    uint32_t fs;
    if (fault_hit("yfw_strdup", &fs)) {
        jfault(fs);
        return nullptr;
    }
    SessionImpl *s = current_impl();
    if (!s || !text) return nullptr;
    return s->block_dup(text);
}

void *ubo_named_calloc_(size_t count, size_t size, const char *alloc_tag, uint32_t zero) {
    (void)zero;
    if (jon()) jf("ubo_named_calloc_ count=%zu size=%zu tag=%s", count, size, s_or_dash(alloc_tag));
    uint32_t fs;
    if (fault_hit("ubo_named_calloc_", &fs)) {
        jfault(fs);
        return nullptr;
    }
    SessionImpl *s = current_impl();
    if (!s) return nullptr;
    if (size && count > SIZE_MAX / size) return nullptr;
    return s->block(count * size);
}

}  // extern "C"

/* The published models through libyang (see yang_check.h). */
#include "yang_check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include <libyang/libyang.h>
#include <libyang/plugins_types.h>

#include "models.h"
#include "tree_view.h"
#include "yfwhost/hash_table.h"

namespace ocifmap {

namespace {

/*
 * The module of the operation annotation of edit-config content.  libyang
 * gives a module of this name the NETCONF annotations ("operation" among
 * them) itself; the module only has to exist, with the feature they name.
 */
constexpr const char *kOperationModule =
    "module ietf-netconf {\n"
    "  yang-version 1.1;\n"
    "  namespace \"urn:ietf:params:xml:ns:netconf:base:1.0\";\n"
    "  prefix nc;\n"
    "  feature xpath;\n"
    "}\n";

const struct lysc_node *find_schema_child(const struct lysc_node *parent, const struct lys_module *mod,
                                          std::string_view name)
{
    const struct lysc_node *n = nullptr;
    const struct lysc_module *cm = parent == nullptr && mod != nullptr ? mod->compiled : nullptr;
    if (parent == nullptr && cm == nullptr) {
        return nullptr;
    }
    while ((n = lys_getnext(n, parent, cm, 0)) != nullptr) {
        if (name == n->name && (mod == nullptr || n->module == mod)) {
            return n;
        }
    }
    return nullptr;
}

bool type_has_identity(const struct lysc_type *t, int depth = 0)
{
    if (t == nullptr || depth > 16) {
        return false;
    }
    if (t->basetype == LY_TYPE_IDENT) {
        return true;
    }
    if (t->basetype == LY_TYPE_UNION) {
        const auto *u = reinterpret_cast<const struct lysc_type_union *>(t);
        LY_ARRAY_COUNT_TYPE i;
        LY_ARRAY_FOR(u->types, i)
        {
            if (type_has_identity(u->types[i], depth + 1)) {
                return true;
            }
        }
    }
    return false;
}

/*
 * The modules of the identities called name that a value of type t takes
 * (derived from one of its bases; unions and leafref targets searched too),
 * in the order met: a union's members in turn, each from its bases down.
 */
void identity_modules(const struct lysc_type *t, std::string_view name, std::vector<const struct lys_module *> &out,
                      int depth = 0)
{
    if (t == nullptr || depth > 16) {
        return;
    }
    if (t->basetype == LY_TYPE_UNION) {
        const auto *u = reinterpret_cast<const struct lysc_type_union *>(t);
        LY_ARRAY_COUNT_TYPE i;
        LY_ARRAY_FOR(u->types, i) { identity_modules(u->types[i], name, out, depth + 1); }
        return;
    }
    if (t->basetype == LY_TYPE_LEAFREF) {
        identity_modules(reinterpret_cast<const struct lysc_type_leafref *>(t)->realtype, name, out, depth + 1);
        return;
    }
    if (t->basetype != LY_TYPE_IDENT) {
        return;
    }
    const auto *it = reinterpret_cast<const struct lysc_type_identityref *>(t);
    std::vector<const struct lysc_ident *> todo;
    LY_ARRAY_COUNT_TYPE i;
    LY_ARRAY_FOR(it->bases, i) { todo.push_back(it->bases[i]); }
    for (size_t k = 0; k < todo.size() && k < 100000; ++k) {
        const struct lysc_ident *id = todo[k];
        if (name == id->name && id->module != nullptr && id->module->implemented) {
            out.push_back(id->module);
        }
        LY_ARRAY_COUNT_TYPE j;
        LY_ARRAY_FOR(id->derived, j) { todo.push_back(id->derived[j]); }
    }
}

/* The module of the first identity called name that a value of type t takes (see identity_modules). */
const struct lys_module *identity_module(const struct lysc_type *t, std::string_view name)
{
    std::vector<const struct lys_module *> mods;
    identity_modules(t, name, mods);
    return mods.empty() ? nullptr : mods.front();
}

std::string last_error(const ly_ctx *ctx)
{
    const struct ly_err_item *e = ly_err_last(ctx);
    std::string msg = e != nullptr && e->msg != nullptr ? e->msg : "refused by the model";
    ly_err_clean(const_cast<ly_ctx *>(ctx), nullptr);
    return msg;
}

std::string quote_pred(const std::string &v, bool &ok)
{
    ok = true;
    if (v.find('\'') == std::string::npos) {
        return "'" + v + "'";
    }
    if (v.find('"') == std::string::npos) {
        return "\"" + v + "\"";
    }
    ok = false;
    return {};
}

/* ------------------------------------------------------------ publishing */

/*
 * A published document is built the way the models' library builds a data
 * tree node by node from the top and then prints it, without building that
 * tree: the first pass walks the node tree in order, finds each node's
 * schema node, checks and canonizes its value and merges it into a light
 * tree of published nodes (a container or a leaf met again below the same
 * published parent is the same node, a list entry the entry of the same
 * keys, a configuration leaf-list value the same value; a leaf met again
 * takes the new value in place), reporting the refused nodes in that order;
 * the second pass prints the light tree in schema order as RFC 7951 JSON,
 * leaving out non-presence containers with nothing to print, as that
 * library prints.
 */

/* How a value is written: as a JSON string, as it stands (numbers, booleans), or as [null]. */
enum class ValueForm : uint8_t { Quoted, Bare, Empty };

/*
 * The JSON type RFC 7951 writes a value of a plain base type as (no union
 * or leafref): numbers up to 32 bits, booleans, [null] for empty, strings
 * for the rest (64-bit integers, decimals, texts, enumerations, bits,
 * binary, identities).
 */
JsonType json_type_of(LY_DATA_TYPE basetype)
{
    switch (basetype) {
    case LY_TYPE_INT8:
    case LY_TYPE_INT16:
    case LY_TYPE_INT32:
    case LY_TYPE_UINT8:
    case LY_TYPE_UINT16:
    case LY_TYPE_UINT32: return kJsonNumber;
    case LY_TYPE_BOOL: return kJsonBoolean;
    case LY_TYPE_EMPTY: return kJsonEmpty;
    default: return kJsonString;
    }
}

ValueForm form_of(const struct lysc_type *t)
{
    while (t != nullptr && t->basetype == LY_TYPE_LEAFREF) {
        t = reinterpret_cast<const struct lysc_type_leafref *>(t)->realtype;
    }
    switch (t != nullptr ? json_type_of(t->basetype) : kJsonString) {
    case kJsonNumber:
    case kJsonBoolean: return ValueForm::Bare;
    case kJsonEmpty: return ValueForm::Empty;
    default: return ValueForm::Quoted;
    }
}

/* A leaf type whose values are checked here when they are in canonical form (else by the library). */
struct QuickType {
    enum Kind : uint8_t { None, Unsigned, Signed, Boolean, Enumeration, String } kind = None;
    ValueForm form = ValueForm::Quoted;
    uint64_t umax = 0;
    int64_t smin = 0, smax = 0;
    const struct lysc_range *range = nullptr;  // range (numbers) or length (strings)
    const struct lysc_type_enum *enums = nullptr;
};

QuickType quick_type_of(const struct lysc_type *t)
{
    QuickType q;
    while (t != nullptr && t->basetype == LY_TYPE_LEAFREF) {
        t = reinterpret_cast<const struct lysc_type_leafref *>(t)->realtype;
    }
    if (t == nullptr || t->plugin == nullptr) {
        return q;
    }
    q.form = form_of(t);
    const auto store = t->plugin->store;
    auto num = [&](QuickType::Kind k, uint64_t umax, int64_t smin, int64_t smax) {
        q.kind = k;
        q.umax = umax;
        q.smin = smin;
        q.smax = smax;
        q.range = reinterpret_cast<const struct lysc_type_num *>(t)->range;
    };
    switch (t->basetype) {
    case LY_TYPE_UINT8: if (store == lyplg_type_store_uint) num(QuickType::Unsigned, UINT8_MAX, 0, 0); break;
    case LY_TYPE_UINT16: if (store == lyplg_type_store_uint) num(QuickType::Unsigned, UINT16_MAX, 0, 0); break;
    case LY_TYPE_UINT32: if (store == lyplg_type_store_uint) num(QuickType::Unsigned, UINT32_MAX, 0, 0); break;
    case LY_TYPE_UINT64: if (store == lyplg_type_store_uint) num(QuickType::Unsigned, UINT64_MAX, 0, 0); break;
    case LY_TYPE_INT8: if (store == lyplg_type_store_int) num(QuickType::Signed, 0, INT8_MIN, INT8_MAX); break;
    case LY_TYPE_INT16: if (store == lyplg_type_store_int) num(QuickType::Signed, 0, INT16_MIN, INT16_MAX); break;
    case LY_TYPE_INT32: if (store == lyplg_type_store_int) num(QuickType::Signed, 0, INT32_MIN, INT32_MAX); break;
    case LY_TYPE_INT64: if (store == lyplg_type_store_int) num(QuickType::Signed, 0, INT64_MIN, INT64_MAX); break;
    case LY_TYPE_BOOL: if (store == lyplg_type_store_boolean) q.kind = QuickType::Boolean; break;
    case LY_TYPE_ENUM:
        if (store == lyplg_type_store_enum) {
            q.kind = QuickType::Enumeration;
            q.enums = reinterpret_cast<const struct lysc_type_enum *>(t);
        }
        break;
    case LY_TYPE_STRING: {
        const auto *s = reinterpret_cast<const struct lysc_type_str *>(t);
        if (store == lyplg_type_store_string && LY_ARRAY_COUNT(s->patterns) == 0) {
            q.kind = QuickType::String;
            q.range = s->length;
        }
        break;
    }
    default: break;
    }
    return q;
}

/* Whether v lies in one of the range's parts (no range: every value); unsigned and signed bounds alike. */
template <typename T>
bool in_range(const struct lysc_range *r, T v)
{
    if (r == nullptr) {
        return true;
    }
    LY_ARRAY_COUNT_TYPE i;
    LY_ARRAY_FOR(r->parts, i)
    {
        const auto &part = r->parts[i];
        if constexpr (std::is_signed_v<T>) {
            if (v >= part.min_64 && v <= part.max_64) {
                return true;
            }
        } else if (v >= part.min_u64 && v <= part.max_u64) {
            return true;
        }
    }
    return false;
}

/* Whether v is a value of q written as its canonical form (then the form needs no change). */
bool quick_accepts(const QuickType &q, const char *v)
{
    switch (q.kind) {
    case QuickType::None: return false;
    case QuickType::Unsigned:
    case QuickType::Signed: {
        const char *p = v;
        const bool neg = q.kind == QuickType::Signed && *p == '-';
        if (neg) {
            ++p;
        }
        if (*p < '0' || *p > '9' || (p[0] == '0' && (p[1] != '\0' || neg))) {
            return false;
        }
        uint64_t x = 0;
        for (; *p != '\0'; ++p) {
            if (*p < '0' || *p > '9') {
                return false;
            }
            const uint64_t d = static_cast<uint64_t>(*p - '0');
            if (x > (UINT64_MAX - d) / 10u) {
                return false;
            }
            x = x * 10u + d;
        }
        if (q.kind == QuickType::Unsigned) {
            return x <= q.umax && in_range(q.range, x);
        }
        if (neg ? x > static_cast<uint64_t>(INT64_MAX) + 1u : x > static_cast<uint64_t>(INT64_MAX)) {
            return false;
        }
        const int64_t s = neg ? static_cast<int64_t>(0 - x) : static_cast<int64_t>(x);
        return s >= q.smin && s <= q.smax && in_range(q.range, s);
    }
    case QuickType::Boolean: return std::strcmp(v, "true") == 0 || std::strcmp(v, "false") == 0;
    case QuickType::Enumeration: {
        LY_ARRAY_COUNT_TYPE i;
        LY_ARRAY_FOR(q.enums->enums, i)
        {
            if (std::strcmp(q.enums->enums[i].name, v) == 0) {
                return true;
            }
        }
        return false;
    }
    case QuickType::String: {
        size_t n = 0;
        for (const char *p = v; *p != '\0'; ++p, ++n) {
            if (static_cast<unsigned char>(*p) < 0x20 || static_cast<unsigned char>(*p) > 0x7e) {
                return false;
            }
        }
        return in_range(q.range, static_cast<uint64_t>(n));
    }
    }
    return false;
}

struct SInfo;

/* A node of the published document. */
struct PNode {
    const SInfo *s = nullptr;  // none: the document
    const char *value = nullptr;
    PNode *first = nullptr, *last = nullptr, *next = nullptr;
    uint32_t op = 0;
    ValueForm form = ValueForm::Quoted;
    bool filled = false;      // a node of the tree has been merged into it
    int8_t printable = -1;    // unknown, 0, 1
    bool more_ops = false;    // operations beyond op (extra_ops)
};

/* What is known of one schema node (or, with s none, of one module's top level). */
struct SInfo {
    const struct lysc_node *s = nullptr;
    const struct lys_module *mod = nullptr;
    uint16_t nodetype = 0;
    bool config_w = false;
    bool presence = false;
    bool key = false;
    bool identity = false;  // values may be identities
    uint32_t order = 0;     // place among the schema siblings (top level: among the modules)
    QuickType quick;
    std::vector<SInfo *> keys;
    struct Child {
        const char *tag;     // the text last looked up (pointers repeat)
        std::string name;
        const struct lys_module *mod;  // none: any module
        SInfo *info;         // none: no such child
    };
    std::vector<Child> kids;
    std::unordered_map<std::string, const struct lys_module *> identity_modules;
    std::string member, member_qualified;  // the member's name as printed, with its colon and space
    /* The child of this schema node most recently made below stamp_parent. */
    PNode *stamp_parent = nullptr;
    PNode *stamp_child = nullptr;
};

/* Published nodes, schema knowledge and texts of one printing. */
class Publisher {
public:
    Publisher(ly_ctx *ctx, std::vector<std::string> &refused, size_t max_depth)
        : ctx_(ctx), refused_(refused), max_depth_(max_depth)
    {
        doc_ = make();
    }

    template <typename V>
    void tops(typename V::N root)
    {
        if (root == nullptr) {
            return;
        }
        if (V::is_root(root)) {
            V::each(root, [&](typename V::N c) { node<V>(c, doc_, nullptr, 0); });
        } else {
            node<V>(root, doc_, nullptr, 0);
        }
    }

    /* The document as RFC 7951 JSON (two spaces a level, or one line). */
    void print(OutStream &out, bool shrink)
    {
        out_ = &out;
        shrink_ = shrink;
        if (doc_->first == nullptr) {
            out.write("{\n}\n");
            return;
        }
        out.put('{');
        nl();
        members(doc_, 1);
        nl();
        out.write("}\n");
    }

private:
    struct Frame {
        const char *tag;
        const char *mod_name;  // printed before the tag when qualified
        const SInfo *list;     // a list entry: its keys follow
        std::vector<const char *> key_values;
        bool with_keys;
    };

    PNode *make()
    {
        if (pool_used_ == kPoolBlock || pool_.empty()) {
            pool_.emplace_back(new PNode[kPoolBlock]);
            pool_used_ = 0;
        }
        return &pool_.back()[pool_used_++];
    }

    PNode *add_child(PNode *p, const SInfo *s)
    {
        PNode *c = make();
        c->s = s;
        if (p->last != nullptr) {
            p->last->next = c;
        } else {
            p->first = c;
        }
        p->last = c;
        return c;
    }

    const char *keep(const char *s, size_t n)
    {
        if (n + 1 > text_room_) {
            const size_t sz = n + 1 > kTextBlock ? n + 1 : kTextBlock;
            texts_.emplace_back(new char[sz]);
            text_cur_ = texts_.back().get();
            text_room_ = sz;
        }
        char *p = text_cur_;
        std::memcpy(p, s, n);
        p[n] = '\0';
        text_cur_ += n + 1;
        text_room_ -= n + 1;
        return p;
    }

    /* ------------------------------------------------------------ schema */

    SInfo *info_of(const struct lysc_node *s)
    {
        auto it = infos_.find(s);
        if (it != infos_.end()) {
            return it->second.get();
        }
        auto fresh = std::make_unique<SInfo>();
        SInfo *i = fresh.get();
        infos_.emplace(s, std::move(fresh));
        i->s = s;
        i->mod = s->module;
        i->nodetype = s->nodetype;
        i->config_w = (s->flags & LYS_CONFIG_W) != 0;
        i->presence = s->nodetype == LYS_CONTAINER && (s->flags & LYS_PRESENCE) != 0;
        i->key = lysc_is_key(s);
        const struct lysc_node *parent = lysc_data_parent(s);
        uint32_t pos = 0;
        for (const struct lysc_node *n = nullptr;
             (n = lys_getnext(n, parent, parent == nullptr ? s->module->compiled : nullptr, 0)) != nullptr; ++pos) {
            if (n == s) {
                break;
            }
        }
        i->order = parent == nullptr ? (module_index(s->module) << 20) + pos : pos;
        if (s->nodetype & (LYS_LEAF | LYS_LEAFLIST)) {
            const struct lysc_type *t = reinterpret_cast<const struct lysc_node_leaf *>(s)->type;
            i->quick = quick_type_of(t);
            i->quick.form = form_of(t);
            i->identity = type_has_identity(t);
        }
        if (s->nodetype == LYS_LIST) {
            for (const struct lysc_node *k = lysc_node_child(s); k != nullptr && lysc_is_key(k); k = k->next) {
                i->keys.push_back(info_of(k));
            }
        }
        return i;
    }

    uint32_t module_index(const struct lys_module *m)
    {
        uint32_t idx = 0;
        const struct lys_module *x;
        for (uint32_t it = 0; (x = ly_ctx_get_module_iter(ctx_, &it)) != nullptr; ++idx) {
            if (x == m) {
                return idx;
            }
        }
        return idx;
    }

    SInfo *top_info(const struct lys_module *m)
    {
        for (auto &t : module_tops_) {
            if (t->mod == m) {
                return t.get();
            }
        }
        module_tops_.emplace_back(std::make_unique<SInfo>());
        module_tops_.back()->mod = m;
        return module_tops_.back().get();
    }

    /* The schema child called tag of parent (a module's top level when parent has no node), of module
     * mod (any module when none), as find_schema_child answers, remembered. */
    SInfo *child_of(SInfo *parent, const struct lys_module *mod, const char *tag)
    {
        for (SInfo::Child &c : parent->kids) {
            if (c.tag == tag && c.mod == mod) {
                return c.info;
            }
        }
        for (SInfo::Child &c : parent->kids) {
            if (c.mod == mod && c.name == tag) {
                c.tag = tag;
                return c.info;
            }
        }
        const struct lysc_node *s = find_schema_child(parent->s, parent->s == nullptr ? parent->mod : mod, tag);
        SInfo *info = s != nullptr ? info_of(s) : nullptr;
        if (parent->kids.size() < 256) {
            parent->kids.push_back(SInfo::Child{tag, tag, mod, info});
        }
        return info;
    }

    /* The implemented module of a namespace, remembered for the namespaces seen. */
    const struct lys_module *module_of_ns(const char *ns)
    {
        for (auto &m : ns_modules_) {
            if (m.ns == ns || std::strcmp(m.ns_text, ns) == 0) {
                m.ns = ns;
                return m.mod;
            }
        }
        const ModuleInfo *mi = find_module_by_ns(ns);
        const struct lys_module *mod = mi != nullptr ? ly_ctx_get_module_implemented(ctx_, mi->name) : nullptr;
        if (mi != nullptr && ns_modules_.size() < 64) {
            ns_modules_.push_back(NsModule{ns, mi->ns, mod});
        }
        return mod;
    }

    /* ------------------------------------------------------------ values */

    struct Encoded {
        const char *value = nullptr;  // canonical
        ValueForm form = ValueForm::Quoted;
    };

    /* The canonical form of a value of leaf i; false (with the reason) when its type refuses it. */
    bool encode(const SInfo *i, const char *v, Encoded &e, std::string &why)
    {
        const char *text = v != nullptr ? v : "";
        if (quick_accepts(i->quick, text)) {
            e.value = text;
            e.form = i->quick.form;
            return true;
        }
        const struct lysc_type *real = nullptr;
        const char *canon = nullptr;
        ly_err_clean(ctx_, nullptr);
        const LY_ERR r = lyd_value_validate(ctx_, i->s, text, std::strlen(text), nullptr, &real, &canon);
        if (r != LY_SUCCESS && r != LY_EINCOMPLETE) {
            why = last_error(ctx_);
            return false;
        }
        ly_err_clean(ctx_, nullptr);
        if (canon != nullptr) {
            e.value = std::strcmp(canon, text) == 0 ? text : keep(canon, std::strlen(canon));
            lydict_remove(ctx_, canon);
        } else {
            e.value = text;
        }
        e.form = real != nullptr ? form_of(real) : i->quick.form;
        return true;
    }

    /* A bare identity name qualified with the module of the identity of that name. */
    const char *qualify_identity(SInfo *i, const char *v)
    {
        auto it = i->identity_modules.find(v);
        const struct lys_module *im = nullptr;
        if (it != i->identity_modules.end()) {
            im = it->second;
        } else {
            im = identity_module(reinterpret_cast<const struct lysc_node_leaf *>(i->s)->type, v);
            if (i->identity_modules.size() < 4096) {
                i->identity_modules.emplace(v, im);
            }
        }
        if (im == nullptr) {
            return v;
        }
        std::string q = std::string(im->name) + ":" + v;
        return keep(q.data(), q.size());
    }

    /* ------------------------------------------------------------ merging */

    /* The containers and leaves below p point at p again (p takes one more tree node). */
    void restamp(PNode *p)
    {
        for (PNode *c = p->first; c != nullptr; c = c->next) {
            auto *s = const_cast<SInfo *>(c->s);
            if (s->nodetype & (LYS_CONTAINER | LYS_LEAF)) {
                s->stamp_parent = p;
                s->stamp_child = c;
            }
        }
    }

    void enter(PNode *p)
    {
        if (p->filled) {
            restamp(p);
        }
        p->filled = true;
    }

    /* The container or leaf i below p: the one there, or a new one. */
    PNode *single(PNode *p, SInfo *i, bool *fresh)
    {
        if (i->stamp_parent == p) {
            *fresh = false;
            return i->stamp_child;
        }
        PNode *c = add_child(p, i);
        i->stamp_parent = p;
        i->stamp_child = c;
        *fresh = true;
        return c;
    }

    /* The list entry (keys: the canonical key values) or configuration leaf-list value below p. */
    PNode *keyed(PNode *p, const SInfo *i, const std::string &keys, bool *fresh)
    {
        if (2 * (keyed_used_ + 1) > keyed_.size()) {
            yfwhost::grow_table(keyed_, 1024, [](const Keyed &k) { return k.node != nullptr; });
        }
        const uint64_t h = key_hash(p, i, keys);
        const size_t mask = keyed_.size() - 1;
        size_t at = h & mask;
        for (; keyed_[at].node != nullptr; at = (at + 1) & mask) {
            const Keyed &k = keyed_[at];
            if (k.hash == h && k.parent == p && k.s == i && k.size == keys.size() &&
                std::memcmp(k.keys, keys.data(), keys.size()) == 0) {
                *fresh = false;
                return k.node;
            }
        }
        PNode *c = add_child(p, i);
        keyed_[at] = Keyed{h, p, i, keep(keys.data(), keys.size()), keys.size(), c};
        ++keyed_used_;
        *fresh = true;
        return c;
    }

    /* The operation of a tree node on its published node (one more when it has one). */
    void add_op(PNode *d, uint32_t op, const char *value)
    {
        if (op == 0) {
            return;
        }
        if (op_name(op) == nullptr) {
            refuse(value, "operation: refused by the model");
            return;
        }
        if (d->op == 0) {
            d->op = op;
        } else {
            extra_ops_[d].push_back(op);
            d->more_ops = true;
        }
    }

    /* ------------------------------------------------------------ refusals */

    std::string shown() const
    {
        std::string p;
        for (size_t d = 0; d < depth_; ++d) {
            const Frame &f = frames_[d];
            p += '/';
            if (f.mod_name != nullptr) {
                p += f.mod_name;
                p += ':';
            }
            p += f.tag;
            if (f.list != nullptr && f.with_keys) {
                for (size_t k = 0; k < f.list->keys.size() && k < f.key_values.size(); ++k) {
                    bool ok = false;
                    p += '[';
                    p += f.list->keys[k]->s->name;
                    p += '=';
                    p += quote_pred(f.key_values[k], ok);
                    p += ']';
                }
            }
        }
        return p;
    }

    void refuse(const char *value, const std::string &reason)
    {
        refused_.push_back("refused: " + shown() + " = " + (value != nullptr ? value : "-") + ": " + reason);
    }

    /* ------------------------------------------------------------ the walk */

    template <typename V>
    void node(typename V::N n, PNode *parent, SInfo *ps, size_t depth)
    {
        if (frames_.size() <= depth) {
            frames_.resize(depth + 1);
        }
        struct Depth {
            size_t &d;
            size_t was;
            ~Depth() { d = was; }
        } on{depth_, depth};
        depth_ = depth + 1;
        Frame &fr = frames_[depth];
        const char *tag = V::tag(n);
        const char *ns = V::ns(n);
        fr.tag = tag;
        fr.mod_name = nullptr;
        fr.list = nullptr;
        fr.with_keys = false;
        fr.key_values.clear();

        const struct lys_module *mod = ns != nullptr ? module_of_ns(ns) : nullptr;
        if (ns == nullptr && ps != nullptr) {
            mod = ps->mod; /* a node without namespace is in its parent's */
        }
        if (mod == nullptr) {
            refuse(V::value(n), std::string("no published module for namespace \"") + (ns != nullptr ? ns : "-") + "\"");
            return;
        }
        if (ps == nullptr || ps->mod != mod) {
            fr.mod_name = mod->name;
        }
        if (depth >= max_depth_) {
            refuse(V::value(n), "nested too deep");
            return;
        }
        SInfo *s = child_of(ps != nullptr ? ps : top_info(mod), mod, tag);
        if (s == nullptr) {
            refuse(V::value(n), std::string("the model has no node \"") + tag + "\" here");
            return;
        }
        bool fresh = false;
        switch (s->nodetype) {
        case LYS_CONTAINER: {
            if (V::value(n) != nullptr) {
                refuse(V::value(n), "a container takes no value");
                return;
            }
            PNode *d = single(parent, s, &fresh);
            add_op(d, V::op(n), V::value(n));
            enter(d);
            V::each(n, [&](typename V::N c) { node<V>(c, d, s, depth + 1); });
            return;
        }
        case LYS_LIST: {
            fr.list = s;
            for (const SInfo *k : s->keys) {
                typename V::N kv{};
                bool found = false;
                V::each(n, [&](typename V::N c) {
                    if (!found && std::strcmp(V::tag(c), k->s->name) == 0) {
                        kv = c;
                        found = true;
                    }
                });
                if (!found || V::value(kv) == nullptr) {
                    refuse(V::value(n), std::string("the list entry has no key \"") + k->s->name + "\"");
                    return;
                }
                bool ok = false;
                quote_pred(V::value(kv), ok);
                if (!ok) {
                    refuse(V::value(kv), "a key value holding both quote characters");
                    return;
                }
                fr.key_values.push_back(V::value(kv));
            }
            fr.with_keys = true;
            std::string &keys = key_text_;
            std::vector<Encoded> &canon = key_values_;
            keys.clear();
            canon.assign(s->keys.size(), Encoded());
            for (size_t k = 0; k < s->keys.size(); ++k) {
                std::string why;
                if (!encode(s->keys[k], fr.key_values[k], canon[k], why)) {
                    refuse(V::value(n), why);
                    return;
                }
                keys += canon[k].value;
                keys += '\0';
            }
            PNode *d = keyed(parent, s, keys, &fresh);
            if (fresh) {
                for (size_t k = 0; k < s->keys.size(); ++k) {
                    PNode *kn = add_child(d, s->keys[k]);
                    kn->value = canon[k].value;
                    kn->form = canon[k].form;
                }
            }
            add_op(d, V::op(n), V::value(n));
            enter(d);
            V::each(n, [&](typename V::N c) {
                const SInfo *cs = child_of(s, nullptr, V::tag(c));
                if (cs != nullptr && cs->key) {
                    return; /* made with the entry */
                }
                node<V>(c, d, s, depth + 1);
            });
            return;
        }
        case LYS_LEAF:
        case LYS_LEAFLIST: {
            if (V::has_kids(n)) {
                refuse(V::value(n), "a leaf takes no children");
                return;
            }
            const char *value = V::value(n);
            if (value == nullptr && V::op(n) != 0 && s->quick.form != ValueForm::Empty) {
                return; /* a deletion names the leaf without a value */
            }
            /* An identity written as its bare name: qualify it with the identity's module. */
            if (value != nullptr && s->identity && std::strchr(value, ':') == nullptr) {
                value = qualify_identity(s, value);
            }
            const bool config_value = s->nodetype == LYS_LEAFLIST && s->config_w && value != nullptr;
            if (config_value) {
                bool ok = false;
                quote_pred(value, ok);
                if (!ok) {
                    refuse(V::value(n), "a value holding both quote characters");
                    return;
                }
            }
            Encoded e;
            std::string why;
            if (!encode(s, value, e, why)) {
                refuse(V::value(n), why);
                return;
            }
            PNode *d = nullptr;
            if (s->nodetype == LYS_LEAF) {
                d = single(parent, s, &fresh);
            } else if (config_value) {
                d = keyed(parent, s, e.value, &fresh);
            } else {
                d = add_child(parent, s);
            }
            d->value = e.value;
            d->form = e.form;
            add_op(d, V::op(n), V::value(n));
            return;
        }
        default:
            refuse(V::value(n), "not a data node");
            return;
        }
    }

    /* ------------------------------------------------------------ printing */

    bool printable(PNode *p)
    {
        if (p->printable < 0) {
            bool yes = true;
            if (p->s->nodetype == LYS_CONTAINER && !p->s->presence) {
                yes = false;
                for (PNode *c = p->first; c != nullptr && !yes; c = c->next) {
                    yes = printable(c);
                }
            }
            p->printable = yes ? 1 : 0;
        }
        return p->printable == 1;
    }

    void nl()
    {
        if (!shrink_) {
            out_->put('\n');
        }
    }
    void indent(size_t level)
    {
        if (!shrink_) {
            out_->spaces(level * 2);
        }
    }
    void string(const char *s)
    {
        OutStream &o = *out_;
        o.put('"');
        const char *run = s;
        for (const char *p = s;; ++p) {
            const auto c = static_cast<unsigned char>(*p);
            if (c == '\0' || c == '"' || c == '\\' || c < 0x20) {
                o.write(run, static_cast<size_t>(p - run));
                if (c == '\0') {
                    break;
                }
                if (c == '"' || c == '\\') {
                    o.put('\\');
                    o.put(static_cast<char>(c));
                } else {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04X", c);
                    o.write(buf, 6);
                }
                run = p + 1;
            }
        }
        o.put('"');
    }
    void name(const PNode *c, const SInfo *parent, const char *prefix = "")
    {
        const bool qualified = parent == nullptr || parent->mod != c->s->mod;
        if (*prefix == '\0' && !shrink_) {
            /* written often: kept whole, '"name": ' and '"module:name": ' */
            const std::string &m = qualified ? c->s->member_qualified : c->s->member;
            if (m.empty()) {
                auto *s = const_cast<SInfo *>(c->s);
                s->member = std::string("\"") + s->s->name + "\": ";
                s->member_qualified = std::string("\"") + s->mod->name + ":" + s->s->name + "\": ";
            }
            out_->write(qualified ? c->s->member_qualified : c->s->member);
            return;
        }
        OutStream &o = *out_;
        o.put('"');
        o.write(prefix);
        if (qualified) {
            o.write(c->s->mod->name);
            o.put(':');
        }
        o.write(c->s->s->name);
        o.write(shrink_ ? "\":" : "\": ");
    }
    void value(const PNode *c)
    {
        switch (c->form) {
        case ValueForm::Empty: out_->write("[null]"); return;
        case ValueForm::Bare: out_->write(c->value != nullptr ? c->value : "null"); return;
        case ValueForm::Quoted: string(c->value != nullptr ? c->value : ""); return;
        }
    }

    /* The operations of d as the members of an annotation object at level. */
    void ops(const PNode *d, size_t level)
    {
        out_->put('{');
        nl();
        auto one = [&](uint32_t op, bool first) {
            if (!first) {
                out_->put(',');
                nl();
            }
            indent(level + 1);
            out_->write(shrink_ ? "\"ietf-netconf:operation\":" : "\"ietf-netconf:operation\": ");
            const char *n = op_name(op);
            string(n != nullptr ? n : "");
        };
        one(d->op, true);
        if (d->more_ops) {
            for (uint32_t op : extra_ops_.at(d)) {
                one(op, false);
            }
        }
        nl();
        indent(level);
        out_->put('}');
    }

    /* The printable children of p, in schema order (instances of one node in the order they came). */
    std::vector<PNode *> &sorted_children(PNode *p, size_t level)
    {
        if (sorted_.size() <= level) {
            sorted_.resize(level + 1);
        }
        std::vector<PNode *> &v = sorted_[level];
        v.clear();
        bool in_order = true;
        for (PNode *c = p->first; c != nullptr; c = c->next) {
            if (!printable(c)) {
                continue;
            }
            if (!v.empty() && v.back()->s->order > c->s->order) {
                in_order = false;
            }
            v.push_back(c);
        }
        if (!in_order) {
            std::stable_sort(v.begin(), v.end(), [](const PNode *a, const PNode *b) { return a->s->order < b->s->order; });
        }
        return v;
    }

    /* p as a JSON object whose closing brace stands at level. */
    void object(PNode *p, size_t level)
    {
        out_->put('{');
        nl();
        members(p, level + 1);
        nl();
        indent(level);
        out_->put('}');
    }

    /* A JSON array of the instances i to j (one(k) writes instance k) whose closing bracket stands at level. */
    template <typename One>
    void array(size_t i, size_t j, size_t level, One one)
    {
        out_->put('[');
        nl();
        for (size_t k = i; k < j; ++k) {
            if (k > i) {
                out_->put(',');
                nl();
            }
            one(k);
        }
        nl();
        indent(level);
        out_->put(']');
    }

    /* The members of p (an object's content) at level, with p's operations first. */
    void members(PNode *p, size_t level)
    {
        bool first = true;
        auto sep = [&]() {
            if (!first) {
                out_->put(',');
                nl();
            }
            first = false;
        };
        if (p->op != 0) {
            sep();
            indent(level);
            out_->write(shrink_ ? "\"@\":" : "\"@\": ");
            ops(p, level);
        }
        std::vector<PNode *> &kids = sorted_children(p, level);
        for (size_t i = 0; i < kids.size();) {
            PNode *c = kids[i];
            size_t j = i + 1;
            if (c->s->nodetype & (LYS_LIST | LYS_LEAFLIST)) {
                while (j < kids.size() && kids[j]->s == c->s) {
                    ++j;
                }
            }
            sep();
            indent(level);
            name(c, p->s);
            switch (c->s->nodetype) {
            case LYS_CONTAINER: object(c, level); break;
            case LYS_LIST:
                array(i, j, level, [&](size_t k) {
                    indent(level + 1);
                    object(kids[k], level + 1);
                });
                break;
            case LYS_LEAFLIST: {
                bool any_op = false;
                array(i, j, level, [&](size_t k) {
                    indent(level + 1);
                    value(kids[k]);
                    any_op = any_op || kids[k]->op != 0;
                });
                if (any_op) {
                    out_->put(',');
                    nl();
                    indent(level);
                    name(c, p->s, "@");
                    array(i, j, level, [&](size_t k) {
                        if (kids[k]->op != 0) {
                            indent(level + 1);
                            ops(kids[k], level + 1);
                        } else {
                            out_->write("null"); /* written so, unindented, by the models' library */
                        }
                    });
                }
                break;
            }
            default:
                value(c);
                if (c->op != 0) {
                    out_->put(',');
                    nl();
                    indent(level);
                    name(c, p->s, "@");
                    ops(c, level);
                }
                break;
            }
            i = j;
        }
    }

    /* The entries of lists and configuration leaf-lists by parent, schema node and canonical keys. */
    struct Keyed {
        uint64_t hash;
        const PNode *parent;
        const SInfo *s;
        const char *keys; /* kept */
        size_t size;
        PNode *node;      /* none: a free slot */
    };

    static uint64_t key_hash(const PNode *parent, const SInfo *s, const std::string &keys)
    {
        return yfwhost::hash_text(keys, (reinterpret_cast<uintptr_t>(parent) * 0x9e3779b97f4a7c15ull) ^
                                            (reinterpret_cast<uintptr_t>(s) * 0xc2b2ae3d27d4eb4full));
    }

    struct NsModule {
        const char *ns;       // the text last looked up
        const char *ns_text;  // the module's namespace
        const struct lys_module *mod;
    };

    static constexpr size_t kPoolBlock = 4096;
    static constexpr size_t kTextBlock = 1 << 16;

    ly_ctx *ctx_;
    std::vector<std::string> &refused_;
    size_t max_depth_;
    PNode *doc_ = nullptr;
    std::vector<std::unique_ptr<PNode[]>> pool_;
    size_t pool_used_ = 0;
    std::vector<std::unique_ptr<char[]>> texts_;
    char *text_cur_ = nullptr;
    size_t text_room_ = 0;
    std::unordered_map<const struct lysc_node *, std::unique_ptr<SInfo>> infos_;
    std::vector<std::unique_ptr<SInfo>> module_tops_;
    std::vector<NsModule> ns_modules_;
    std::vector<Keyed> keyed_;
    size_t keyed_used_ = 0;
    std::unordered_map<const PNode *, std::vector<uint32_t>> extra_ops_;
    std::string key_text_;             // the keys of the entry being merged
    std::vector<Encoded> key_values_;
    std::deque<Frame> frames_;  // of the nodes being walked, from the top (stable while walking deeper)
    size_t depth_ = 0;
    std::deque<std::vector<PNode *>> sorted_;  // one a printing level
    OutStream *out_ = nullptr;
    bool shrink_ = false;
};

const char *tag_of(const yfw_map_node *n) { return n->tag != nullptr ? n->tag : ""; }

/* Checks a decoded get filter against the schema (see YangModels::validate_filter). */
class FilterCheck {
public:
    FilterCheck(ly_ctx *ctx, std::vector<std::string> &problems) : ctx_(ctx), problems_(problems) {}

    void node(const yfw_map_node *n, const struct lysc_node *pschema, const std::string &ppath, size_t depth)
    {
        const ModuleInfo *mi = n->ns != nullptr ? find_module_by_ns(n->ns) : nullptr;
        const struct lys_module *mod = mi != nullptr ? ly_ctx_get_module_implemented(ctx_, mi->name) : nullptr;
        if (n->ns == nullptr && pschema != nullptr) {
            mod = pschema->module;
        }
        std::string shown = ppath + "/";
        if (mod == nullptr) {
            refuse(shown + tag_of(n), n,
                   std::string("no published module for namespace \"") + (n->ns != nullptr ? n->ns : "-") + "\"");
            return;
        }
        const bool qualify = pschema == nullptr || pschema->module != mod;
        shown += qualify ? std::string(mod->name) + ":" + tag_of(n) : std::string(tag_of(n));
        if (depth >= kMaxDepth) {
            refuse(shown, n, "nested too deep");
            return;
        }
        const struct lysc_node *s = find_schema_child(pschema, mod, tag_of(n));
        if (s == nullptr) {
            refuse(shown, n, std::string("the model has no node \"") + tag_of(n) + "\" here");
            return;
        }
        const yfw_map_node *kids = n->child_count > 0 ? n->children : nullptr;
        switch (s->nodetype) {
        case LYS_CONTAINER:
        case LYS_LIST:
            if (n->value != nullptr) {
                refuse(shown, n, s->nodetype == LYS_LIST ? "a list entry takes no value" : "a container takes no value");
                return;
            }
            if (s->nodetype == LYS_LIST) {
                shown += key_predicates(s, kids, n->child_count);
            }
            for (uint32_t i = 0; kids != nullptr && i < n->child_count; ++i) {
                node(&kids[i], s, shown, depth + 1);
            }
            return;
        case LYS_LEAF:
        case LYS_LEAFLIST: {
            if (kids != nullptr) {
                refuse(shown, n, "a leaf takes no children");
                return;
            }
            if (n->value == nullptr) {
                return; /* a selection */
            }
            /* The value as RFC 7951 writes it: an identity with its module. */
            std::string value = n->value;
            const char *vns = stored_value_ns(n);
            const ModuleInfo *vm = vns != nullptr ? find_module_by_ns(vns) : nullptr;
            if (vm != nullptr) {
                value = std::string(vm->name) + ":" + value;
            }
            ly_err_clean(ctx_, nullptr);
            const LY_ERR r = lyd_value_validate(ctx_, s, value.c_str(), value.size(), nullptr, nullptr, nullptr);
            if (r != LY_SUCCESS && r != LY_EINCOMPLETE) {
                refuse(shown, n, last_error(ctx_));
            }
            ly_err_clean(ctx_, nullptr);
            return;
        }
        default: refuse(shown, n, "not a data node"); return;
        }
    }

private:
    static constexpr size_t kMaxDepth = 512;

    void refuse(const std::string &path, const yfw_map_node *n, const std::string &reason)
    {
        problems_.push_back("refused: " + path + " = " + (n->value != nullptr ? n->value : "-") + ": " + reason);
    }

    /* "[k='v']..." for the keys the entry gives. */
    static std::string key_predicates(const struct lysc_node *list, const yfw_map_node *kids, uint32_t count)
    {
        std::string preds;
        for (const struct lysc_node *k = lysc_node_child(list); k != nullptr && lysc_is_key(k); k = k->next) {
            for (uint32_t i = 0; kids != nullptr && i < count; ++i) {
                if (std::strcmp(tag_of(&kids[i]), k->name) == 0 && kids[i].value != nullptr) {
                    bool ok = false;
                    const std::string q = quote_pred(kids[i].value, ok);
                    preds += std::string("[") + k->name + "=" + (ok ? q : std::string("...")) + "]";
                    break;
                }
            }
        }
        return preds;
    }

    ly_ctx *ctx_;
    std::vector<std::string> &problems_;
};

}  // namespace


/* ------------------------------------------------------------ the decoder's schema */

class YangModels::SchemaImpl final : public Schema {
public:
    explicit SchemaImpl(ly_ctx *ctx) : ctx_(ctx) {}

    const void *top(std::string_view module, std::string_view name) const override
    {
        const struct lys_module *m = module_of(module);
        return m != nullptr ? find_schema_child(nullptr, m, name) : nullptr;
    }
    const void *child(const void *parent, std::string_view module, std::string_view name) const override
    {
        const auto *p = static_cast<const struct lysc_node *>(parent);
        const struct lys_module *m = module.empty() ? p->module : module_of(module);
        return m != nullptr ? find_schema_child(p, m, name) : nullptr;
    }
    SchemaKind kind(const void *snode) const override
    {
        switch (static_cast<const struct lysc_node *>(snode)->nodetype) {
        case LYS_CONTAINER: return SchemaKind::Container;
        case LYS_LIST: return SchemaKind::List;
        case LYS_LEAF: return SchemaKind::Leaf;
        case LYS_LEAFLIST: return SchemaKind::LeafList;
        default: return SchemaKind::Unknown;
        }
    }
    bool identity_valued(const void *snode) const override
    {
        const auto *s = static_cast<const struct lysc_node *>(snode);
        if (!(s->nodetype & (LYS_LEAF | LYS_LEAFLIST))) {
            return false;
        }
        return type_has_identity(reinterpret_cast<const struct lysc_node_leaf *>(s)->type);
    }
    ValueType value_type(const void *snode) const override
    {
        const auto *s = static_cast<const struct lysc_node *>(snode);
        ValueType v;
        if (!(s->nodetype & (LYS_LEAF | LYS_LEAFLIST))) {
            return v;
        }
        const struct lysc_type *t = reinterpret_cast<const struct lysc_node_leaf *>(s)->type;
        bool only_identities = true;
        json_types(t, v.json, only_identities, 0);
        v.identity_only = v.json != 0 && only_identities;
        v.name = type_name(t);
        return v;
    }
    const char *identity_module_needed(const void *snode, std::string_view name) const override
    {
        const auto *s = static_cast<const struct lysc_node *>(snode);
        if (!(s->nodetype & (LYS_LEAF | LYS_LEAFLIST))) {
            return nullptr;
        }
        std::vector<const struct lys_module *> mods;
        identity_modules(reinterpret_cast<const struct lysc_node_leaf *>(s)->type, name, mods, 0);
        for (const struct lys_module *m : mods) {
            if (m == s->module) {
                return nullptr;
            }
        }
        return mods.empty() ? nullptr : mods.front()->name;
    }
    std::vector<std::string> keys(const void *snode) const override
    {
        std::vector<std::string> out;
        const auto *s = static_cast<const struct lysc_node *>(snode);
        if (s->nodetype != LYS_LIST) {
            return out;
        }
        for (const struct lysc_node *k = lysc_node_child(s); k != nullptr && lysc_is_key(k); k = k->next) {
            out.emplace_back(k->name);
        }
        return out;
    }

private:
    /* The type's name; a leafref's is its target's. */
    static const char *type_name(const struct lysc_type *t)
    {
        for (int i = 0; t != nullptr && t->basetype == LY_TYPE_LEAFREF && i < 16; ++i) {
            t = reinterpret_cast<const struct lysc_type_leafref *>(t)->realtype;
        }
        switch (t != nullptr ? t->basetype : LY_TYPE_UNKNOWN) {
        case LY_TYPE_BINARY: return "binary";
        case LY_TYPE_UINT8: return "uint8";
        case LY_TYPE_UINT16: return "uint16";
        case LY_TYPE_UINT32: return "uint32";
        case LY_TYPE_UINT64: return "uint64";
        case LY_TYPE_STRING: return "string";
        case LY_TYPE_BITS: return "bits";
        case LY_TYPE_BOOL: return "boolean";
        case LY_TYPE_DEC64: return "decimal64";
        case LY_TYPE_EMPTY: return "empty";
        case LY_TYPE_ENUM: return "enumeration";
        case LY_TYPE_IDENT: return "identityref";
        case LY_TYPE_INST: return "instance-identifier";
        case LY_TYPE_LEAFREF: return "leafref";
        case LY_TYPE_UNION: return "union";
        case LY_TYPE_INT8: return "int8";
        case LY_TYPE_INT16: return "int16";
        case LY_TYPE_INT32: return "int32";
        case LY_TYPE_INT64: return "int64";
        default: return "unknown";
        }
    }

    /* The JSON types RFC 7951 writes a value of type t as (a union: those of its members). */
    static void json_types(const struct lysc_type *t, unsigned &json, bool &only_identities, int depth)
    {
        if (t == nullptr || depth > 16) {
            json |= kJsonNumber | kJsonString | kJsonBoolean | kJsonEmpty;
            only_identities = false;
            return;
        }
        switch (t->basetype) {
        case LY_TYPE_IDENT: json |= kJsonString; return;
        case LY_TYPE_LEAFREF:
            json_types(reinterpret_cast<const struct lysc_type_leafref *>(t)->realtype, json, only_identities,
                       depth + 1);
            return;
        case LY_TYPE_UNION: {
            const auto *u = reinterpret_cast<const struct lysc_type_union *>(t);
            LY_ARRAY_COUNT_TYPE i;
            LY_ARRAY_FOR(u->types, i) { json_types(u->types[i], json, only_identities, depth + 1); }
            return;
        }
        case LY_TYPE_UNKNOWN:
            json |= kJsonNumber | kJsonString | kJsonBoolean | kJsonEmpty;
            break;
        default: json |= json_type_of(t->basetype); break;
        }
        only_identities = false;
    }

    const struct lys_module *module_of(std::string_view name) const
    {
        std::string n(name);
        return ly_ctx_get_module_implemented(ctx_, n.c_str());
    }
    ly_ctx *ctx_;
};

/* ------------------------------------------------------------ models */

YangModels::YangModels() = default;

YangModels::~YangModels()
{
    delete schema_;
    if (ctx_ != nullptr) {
        ly_ctx_destroy(ctx_);
    }
}

bool YangModels::load(std::string &err, const std::string &dir)
{
    if (ctx_ != nullptr) {
        return true;
    }
    std::string d = dir;
    if (d.empty()) {
        const ModelsFound found = find_models();
        if (!found.found()) {
            err = found.message;
            return false;
        }
        d = found.dir;
    }
    ly_log_options(LY_LOSTORE_LAST);
    ly_ctx *ctx = nullptr;
    if (ly_ctx_new(d.c_str(), LY_CTX_DISABLE_SEARCHDIR_CWD, &ctx) != LY_SUCCESS) {
        err = "cannot create the YANG context for " + d;
        return false;
    }
    const char *all[] = {"*", nullptr};
    for (const PublishedModule &m : published_modules()) {
        if (m.lazy) {
            continue;
        }
        if (ly_ctx_load_module(ctx, m.name, nullptr, all) == nullptr) {
            err = std::string("cannot load the module ") + m.name + " from " + d + ": " + last_error(ctx);
            ly_ctx_destroy(ctx);
            return false;
        }
    }
    struct lys_module *opmod = nullptr;
    if (lys_parse_mem(ctx, kOperationModule, LYS_IN_YANG, &opmod) != LY_SUCCESS) {
        err = "cannot load the operation annotation: " + last_error(ctx);
        ly_ctx_destroy(ctx);
        return false;
    }
    ctx_ = ctx;
    schema_ = new SchemaImpl(ctx_);
    return true;
}

bool YangModels::lazy_loaded(const char *name) const
{
    for (const char *n : lazy_loaded_) {
        if (std::strcmp(n, name) == 0) {
            return true;
        }
    }
    return false;
}

template <typename V>
bool YangModels::load_lazy_for(typename V::N root, std::string &err) const
{
    struct Wanted {
        const char *name;
        const char *ns;
        bool held;
    };
    std::vector<Wanted> wanted;
    for (const PublishedModule &m : published_modules()) {
        const ModuleInfo *mi = m.lazy && !lazy_loaded(m.name) ? find_module(m.name) : nullptr;
        if (mi != nullptr) {
            wanted.push_back({m.name, mi->ns, false});
        }
    }
    if (wanted.empty() || root == nullptr) {
        return true;
    }
    /* Whether the tree holds a node of each (its namespace); the walk stops once all are seen. */
    size_t held = 0;
    const char *last_ns = nullptr;  // a namespace text met again is not compared again
    std::vector<typename V::N> todo{root};
    while (!todo.empty() && held < wanted.size()) {
        typename V::N n = todo.back();
        todo.pop_back();
        const char *ns = V::ns(n);
        if (ns != nullptr && ns != last_ns) {
            last_ns = ns;
            for (Wanted &w : wanted) {
                if (!w.held && std::strcmp(ns, w.ns) == 0) {
                    w.held = true;
                    ++held;
                }
            }
        }
        V::each(n, [&](typename V::N c) { todo.push_back(c); });
    }
    if (held == 0) {
        return true;
    }
    /* What they import compiles only when every module is implemented. */
    if (ly_ctx_set_options(ctx_, LY_CTX_ALL_IMPLEMENTED) != LY_SUCCESS) {
        err = "cannot implement every module: " + last_error(ctx_);
        return false;
    }
    const char *all[] = {"*", nullptr};
    for (const Wanted &w : wanted) {
        if (!w.held) {
            continue;
        }
        if (ly_ctx_load_module(ctx_, w.name, nullptr, all) == nullptr) {
            err = std::string("cannot load the module ") + w.name + ": " + last_error(ctx_);
            return false;
        }
        lazy_loaded_.push_back(w.name);
    }
    return true;
}

const Schema &YangModels::schema() const { return *schema_; }

template <typename V>
bool YangModels::print_tree(typename V::N root, OutStream &out, std::vector<std::string> &refused, std::string &err,
                            const PrintOptions &opts) const
{
    if (ctx_ == nullptr) {
        err = "the published models are not loaded";
        return false;
    }
    if (!load_lazy_for<V>(root, err)) {
        return false;
    }
    Publisher p(ctx_, refused, opts.max_depth);
    p.tops<V>(root);
    p.print(out, opts.indent < 0);
    return true;
}

bool YangModels::print(const yfw_map_node *root, std::string &out, std::vector<std::string> &refused,
                       std::string &err, const PrintOptions &opts) const
{
    out.clear();
    OutStream s(out);
    const bool ok = print_tree<RecordView>(root, s, refused, err, opts);
    s.flush();
    if (!ok) {
        out.clear();
    }
    return ok;
}

bool YangModels::print(const yfwhost::OutNode *root, OutStream &out, std::vector<std::string> &refused,
                       std::string &err, const PrintOptions &opts) const
{
    return print_tree<OutView>(root, out, refused, err, opts);
}

template <typename V>
bool YangModels::validate_tree(typename V::N root, DataType type, std::vector<std::string> &problems) const
{
    if (ctx_ == nullptr) {
        problems.push_back("invalid: the published models are not loaded");
        return false;
    }
    const size_t before = problems.size();
    std::string text, err;
    {
        OutStream s(text);
        if (!print_tree<V>(root, s, problems, err, PrintOptions())) {
            problems.push_back("invalid: " + err);
            return false;
        }
    }
    /* The document as a whole, parsed back as its data type asks. */
    /*
     * Both are parts of a datastore, not the whole of it (a get answers a
     * filter, an edit-config names what it changes): the nodes and values
     * are checked, not the datastore's mandatory nodes, leafref targets or
     * must/when conditions.  Edit-config content holds configuration only.
     */
    uint32_t parse_opts = LYD_PARSE_ONLY | LYD_PARSE_STRICT;
    const uint32_t val_opts = 0;
    if (type == DataType::EditContent) {
        parse_opts |= LYD_PARSE_NO_STATE;
    }
    ly_log_options(LY_LOSTORE);
    ly_err_clean(ctx_, nullptr);
    struct lyd_node *tree = nullptr;
    LY_ERR r = lyd_parse_data_mem(ctx_, text.c_str(), LYD_JSON, parse_opts, val_opts, &tree);
    if (r != LY_SUCCESS) {
        for (const struct ly_err_item *e = ly_err_first(ctx_); e != nullptr; e = e->next) {
            problems.push_back(std::string("invalid: ") + (e->path != nullptr ? e->path : "-") + ": " +
                               (e->msg != nullptr ? e->msg : "refused"));
        }
        if (problems.size() == before) {
            problems.push_back("invalid: the document is refused");
        }
    }
    ly_err_clean(ctx_, nullptr);
    ly_log_options(LY_LOSTORE_LAST);
    lyd_free_all(tree);
    return problems.size() == before;
}

bool YangModels::validate(const yfw_map_node *root, DataType type, std::vector<std::string> &problems) const
{
    return validate_tree<RecordView>(root, type, problems);
}

bool YangModels::validate(const yfwhost::OutNode *root, DataType type, std::vector<std::string> &problems) const
{
    return validate_tree<OutView>(root, type, problems);
}

bool YangModels::validate_filter(const yfw_map_node *root, std::vector<std::string> &problems) const
{
    if (ctx_ == nullptr) {
        problems.push_back("invalid: the published models are not loaded");
        return false;
    }
    const size_t before = problems.size();
    std::string err;
    if (!load_lazy_for<RecordView>(root, err)) {
        problems.push_back("invalid: " + err);
        return false;
    }
    ly_log_options(LY_LOSTORE_LAST);
    FilterCheck check(ctx_, problems);
    if (root != nullptr) {
        check.node(root, nullptr, "", 0);
    }
    return problems.size() == before;
}

}  // namespace ocifmap

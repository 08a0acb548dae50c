// Publishing a node tree over the published models (publisher.h).
#include "publisher.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include <libyang/libyang.h>

#include "tree_view.h"
#include "yang_values.h"
#include "yfwhost/hash_table.h"
#include "yfwhost/json_reader.h"

namespace ocifmap {

namespace {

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

struct SInfo;

/* A node of the published document. */
struct PNode {
    const SInfo *s = nullptr;  // none: the document
    const char *value = nullptr;
    PNode *first = nullptr, *last = nullptr, *next = nullptr;
    uint32_t op = 0;
    ValueForm form = ValueForm::Quoted;
    bool filled = false;    // a node of the tree has been merged into it
    int8_t printable = -1;  // unknown, 0, 1
    bool more_ops = false;  // operations beyond op (extra_ops)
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
        const char *tag;  // the text last looked up (pointers repeat)
        std::string name;
        const struct lys_module *mod;  // none: any module
        SInfo *info;                   // none: no such child
    };
    std::vector<Child> kids;
    std::unordered_map<std::string, const struct lys_module *, yfwhost::KeyedHash> identity_modules;
    std::string member, member_qualified;  // the member's name as printed, with its colon and space
    /* The child of this schema node most recently made below stamp_parent. */
    PNode *stamp_parent = nullptr;
    PNode *stamp_child = nullptr;
    /* The tree node below which a container or leaf of this schema node was met last (the direct way). */
    const void *seen_parent = nullptr;
    /* The value encoded last that the type took, its canonical form (none: the value itself) and form. */
    mutable bool enc_known = false;
    mutable std::string enc_in;
    mutable const char *enc_out = nullptr;
    mutable ValueForm enc_form = ValueForm::Quoted;
};

/* Published nodes, schema knowledge and texts of one printing. */
class Publisher {
public:
    Publisher(ly_ctx *ctx, std::vector<std::string> &refused, const PrintOptions &opts)
        : ctx_(ctx), refused_(refused), max_depth_(opts.max_depth), place_(opts.place) {
        doc_ = make();
    }

    template <typename V>
    void tops(typename V::N root) {
        if (root == nullptr) {
            return;
        }
        if (V::is_root(root)) {
            V::each(root, [&](typename V::N c) { node<V>(c, doc_, nullptr, 0); });
        } else {
            node<V>(root, doc_, nullptr, 0);
        }
    }

    /*
     * Whether the tree below root prints as it stands, so that print_direct()
     * can write it without the published nodes: every node one the models
     * take, with a value its type takes, none met twice below one published
     * parent (a container, a leaf, a list entry of the same keys, a
     * configuration leaf-list value), no operation, no container left with
     * nothing to print.  Anything else is for tops() and print(), which merge
     * and refuse as the models' library would.
     */
    template <typename V>
    bool direct(typename V::N root) {
        if (root == nullptr) return true;
        bool ok = true;
        auto one = [&](typename V::N c) {
            if (ok) ok = check<V>(c, nullptr, 0, root) && printed_;
        };
        if (V::is_root(root)) {
            V::each(root, one);
        } else {
            one(root);
        }
        return ok;
    }

    /* The tree below root as RFC 7951 JSON, written as it is read (direct() said it can be). */
    template <typename V>
    void print_direct(typename V::N root, OutStream &out, bool shrink) {
        out_ = &out;
        shrink_ = shrink;
        std::vector<Kid<V>> &tops = kids_of<V>(0);
        tops.clear();
        auto one = [&](typename V::N c) { tops.push_back(Kid<V>{c, resolve<V>(c, nullptr)}); };
        if (root != nullptr) {
            if (V::is_root(root)) {
                V::each(root, one);
            } else {
                one(root);
            }
        }
        if (tops.empty()) {
            out.write("{\n}\n");
            return;
        }
        /* The top members in the modules' order, as print() writes them. */
        std::stable_sort(tops.begin(), tops.end(),
                         [](const Kid<V> &a, const Kid<V> &b) { return a.s->order < b.s->order; });
        out.put('{');
        nl();
        direct_members<V>(tops, nullptr, 1);
        nl();
        out.write("}\n");
    }

    /* The document as RFC 7951 JSON (two spaces a level, or one line). */
    void print(OutStream &out, bool shrink) {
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

    PNode *make() {
        if (pool_used_ == kPoolBlock || pool_.empty()) {
            pool_.emplace_back(new PNode[kPoolBlock]);
            pool_used_ = 0;
        }
        return &pool_.back()[pool_used_++];
    }

    PNode *add_child(PNode *p, const SInfo *s) {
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

    const char *keep(const char *s, size_t n) {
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

    SInfo *info_of(const struct lysc_node *s) {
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

    uint32_t module_index(const struct lys_module *m) {
        uint32_t idx = 0;
        const struct lys_module *x;
        for (uint32_t it = 0; (x = ly_ctx_get_module_iter(ctx_, &it)) != nullptr; ++idx) {
            if (x == m) {
                return idx;
            }
        }
        return idx;
    }

    SInfo *top_info(const struct lys_module *m) {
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
    SInfo *child_of(SInfo *parent, const struct lys_module *mod, const char *tag) {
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
    const struct lys_module *module_of_ns(const char *ns) {
        for (auto &m : ns_modules_) {
            if (m.ns == ns || std::strcmp(m.ns_text, ns) == 0) {
                m.ns = ns;
                return m.mod;
            }
        }
        const struct lys_module *mod = ly_ctx_get_module_implemented_ns(ctx_, ns);
        if (mod != nullptr && ns_modules_.size() < 64) ns_modules_.push_back(NsModule{ns, mod->ns, mod});
        return mod;
    }

    /* ------------------------------------------------------------ values */

    struct Encoded {
        const char *value = nullptr;  // canonical
        ValueForm form = ValueForm::Quoted;
    };

    /* How the answer writes the character c: its escape (a control character), or empty (as it stands). */
    static std::string printed_as(uint32_t c) {
        if (c >= 0x20) return {};
        char buf[8];
        control_escape(static_cast<unsigned char>(c), buf);
        return buf;
    }

    /* The canonical form of a value of leaf i; false (with the reason) when its type refuses it. */
    bool encode(const SInfo *i, const char *v, Encoded &e, std::string &why) {
        const char *text = v != nullptr ? v : "";
        if (quick_accepts(i->quick, text)) {
            e.value = text;
            e.form = i->quick.form;
            return true;
        }
        /* The value this leaf took last (most leaves of a kind hold few values: identities, patterned texts). */
        if (i->enc_known && i->enc_in == text) {
            e.value = i->enc_out != nullptr ? i->enc_out : text;
            e.form = i->enc_form;
            return true;
        }
        /* A character the answer could not hold, refused as libyang would refuse the printed answer. */
        uint32_t c = 0;
        if (yfwhost::json::first_excluded(text, c) != std::string_view::npos) {
            why = excluded_char_reason(c, printed_as(c));
            return false;
        }
        const struct lysc_type *real = nullptr;
        const char *canon = nullptr;
        ly_err_clean(ctx_, nullptr);
        const LY_ERR r = lyd_value_validate(ctx_, i->s, text, std::strlen(text), nullptr, &real, &canon);
        throw_if_no_memory(r);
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
        i->enc_known = true;
        i->enc_in.assign(text);
        i->enc_out = e.value == text ? nullptr : e.value;
        i->enc_form = e.form;
        return true;
    }

    /* A bare identity name qualified with the module of the identity of that name. */
    const char *qualify_identity(SInfo *i, const char *v) {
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
    void restamp(PNode *p) {
        for (PNode *c = p->first; c != nullptr; c = c->next) {
            auto *s = const_cast<SInfo *>(c->s);
            if (s->nodetype & (LYS_CONTAINER | LYS_LEAF)) {
                s->stamp_parent = p;
                s->stamp_child = c;
            }
        }
    }

    void enter(PNode *p) {
        if (p->filled) {
            restamp(p);
        }
        p->filled = true;
    }

    /* The container or leaf i below p: the one there, or a new one. */
    PNode *single(PNode *p, SInfo *i, bool *fresh) {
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
    PNode *keyed(PNode *p, const SInfo *i, const std::string &keys, bool *fresh) {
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
    template <typename V>
    void add_op(typename V::N n, PNode *d) {
        const uint32_t op = V::op(n);
        if (op == 0) return;
        if (op_name(op) == nullptr) {
            refuse<V>(n, V::value(n), "operation: refused by the model");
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

    std::string shown() const {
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

    /*
     * A refused node, with its place in the input when the options can tell it (a tree of records); control
     * characters written "\u00XX", as in every message.
     */
    template <typename V>
    void refuse(typename V::N n, const char *value, const std::string &reason) {
        std::string line = "refused: " + shown() + " = " + (value != nullptr ? value : "-");
        if constexpr (std::is_same_v<typename V::N, const yfw_map_node *>) {
            if (place_) line += place_(n);
        }
        refused_.push_back(yfwhost::json::printable(line + ": " + reason));
    }

    /* ------------------------------------------------------------ the walk */

    /* One node of the tree below the published node parent (ps its schema knowledge, none at the top). */
    template <typename V>
    void node(typename V::N n, PNode *parent, SInfo *ps, size_t depth) {
        if (frames_.size() <= depth) frames_.resize(depth + 1);
        struct Depth {
            size_t &d;
            size_t was;
            ~Depth() { d = was; }
        } on{depth_, depth};
        depth_ = depth + 1;
        Frame &fr = frames_[depth];
        fr.tag = V::tag(n);
        fr.mod_name = nullptr;
        fr.list = nullptr;
        fr.with_keys = false;
        fr.key_values.clear();
        SInfo *s = schema_of<V>(n, ps, depth, fr);
        if (s == nullptr) return;
        switch (s->nodetype) {
        case LYS_CONTAINER: container<V>(n, parent, s, depth); return;
        case LYS_LIST: list_entry<V>(n, parent, s, depth, fr); return;
        case LYS_LEAF:
        case LYS_LEAFLIST: leaf<V>(n, parent, s); return;
        default: refuse<V>(n, V::value(n), "not a data node"); return;
        }
    }

    /* The schema node of n below ps (its module's top level when none); none after refusing n. */
    template <typename V>
    SInfo *schema_of(typename V::N n, SInfo *ps, size_t depth, Frame &fr) {
        const char *ns = V::ns(n);
        const struct lys_module *mod = ns != nullptr ? module_of_ns(ns) : nullptr;
        if (ns == nullptr && ps != nullptr) mod = ps->mod; /* a node without namespace is in its parent's */
        if (mod == nullptr) {
            refuse<V>(n, V::value(n),
                      std::string("no published module for namespace \"") + (ns != nullptr ? ns : "-") + "\"");
            return nullptr;
        }
        if (ps == nullptr || ps->mod != mod) fr.mod_name = mod->name;
        if (depth >= max_depth_) {
            refuse<V>(n, V::value(n), "nested too deep");
            return nullptr;
        }
        SInfo *s = child_of(ps != nullptr ? ps : top_info(mod), mod, fr.tag);
        if (s == nullptr) refuse<V>(n, V::value(n), std::string("the model has no node \"") + fr.tag + "\" here");
        return s;
    }

    template <typename V>
    void container(typename V::N n, PNode *parent, SInfo *s, size_t depth) {
        if (V::value(n) != nullptr) {
            refuse<V>(n, V::value(n), "a container takes no value");
            return;
        }
        bool fresh = false;
        PNode *d = single(parent, s, &fresh);
        add_op<V>(n, d);
        enter(d);
        V::each(n, [&](typename V::N c) { node<V>(c, d, s, depth + 1); });
    }

    /* The key values of list entry n into fr (as written); false after refusing n. */
    template <typename V>
    bool entry_keys(typename V::N n, const SInfo *s, Frame &fr) {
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
                refuse<V>(n, V::value(n), std::string("the list entry has no key \"") + k->s->name + "\"");
                return false;
            }
            bool ok = false;
            quote_pred(V::value(kv), ok);
            if (!ok) {
                refuse<V>(kv, V::value(kv), "a key value holding both quote characters");
                return false;
            }
            fr.key_values.push_back(V::value(kv));
        }
        fr.with_keys = true;
        return true;
    }

    template <typename V>
    void list_entry(typename V::N n, PNode *parent, SInfo *s, size_t depth, Frame &fr) {
        fr.list = s;
        if (!entry_keys<V>(n, s, fr)) return;
        std::string &keys = key_text_;
        std::vector<Encoded> &canon = key_values_;
        keys.clear();
        canon.assign(s->keys.size(), Encoded());
        for (size_t k = 0; k < s->keys.size(); ++k) {
            std::string why;
            if (!encode(s->keys[k], fr.key_values[k], canon[k], why)) {
                refuse<V>(n, V::value(n), why);
                return;
            }
            keys += canon[k].value;
            keys += '\0';
        }
        bool fresh = false;
        PNode *d = keyed(parent, s, keys, &fresh);
        if (fresh) {
            for (size_t k = 0; k < s->keys.size(); ++k) {
                PNode *kn = add_child(d, s->keys[k]);
                kn->value = canon[k].value;
                kn->form = canon[k].form;
            }
        }
        add_op<V>(n, d);
        enter(d);
        V::each(n, [&](typename V::N c) {
            const SInfo *cs = child_of(s, nullptr, V::tag(c));
            if (cs != nullptr && cs->key) return; /* made with the entry */
            node<V>(c, d, s, depth + 1);
        });
    }

    template <typename V>
    void leaf(typename V::N n, PNode *parent, SInfo *s) {
        if (V::has_kids(n)) {
            refuse<V>(n, V::value(n), "a leaf takes no children");
            return;
        }
        const char *value = V::value(n);
        if (value == nullptr && V::op(n) != 0 && s->quick.form != ValueForm::Empty) {
            return; /* a deletion names the leaf without a value */
        }
        /* An identity written as its bare name: qualify it with the identity's module. */
        if (value != nullptr && s->identity && std::strchr(value, ':') == nullptr) value = qualify_identity(s, value);
        const bool config_value = s->nodetype == LYS_LEAFLIST && s->config_w && value != nullptr;
        if (config_value) {
            bool ok = false;
            quote_pred(value, ok);
            if (!ok) {
                refuse<V>(n, V::value(n), "a value holding both quote characters");
                return;
            }
        }
        Encoded e;
        std::string why;
        if (!encode(s, value, e, why)) {
            refuse<V>(n, V::value(n), why);
            return;
        }
        bool fresh = false;
        PNode *d = s->nodetype == LYS_LEAF ? single(parent, s, &fresh)
                   : config_value          ? keyed(parent, s, e.value, &fresh)
                                           : add_child(parent, s);
        d->value = e.value;
        d->form = e.form;
        add_op<V>(n, d);
    }

    /* ------------------------------------------------------------ the direct way (direct, print_direct) */

    /* A node of the tree and its schema node. */
    template <typename V>
    struct Kid {
        typename V::N n;
        SInfo *s;
    };

    /* The schema node of n below ps as schema_of() finds it (none where it would refuse n). */
    template <typename V>
    SInfo *resolve(typename V::N n, SInfo *ps) {
        const char *ns = V::ns(n);
        const struct lys_module *mod = ns != nullptr ? module_of_ns(ns) : nullptr;
        if (ns == nullptr && ps != nullptr) mod = ps->mod;
        if (mod == nullptr) return nullptr;
        return child_of(ps != nullptr ? ps : top_info(mod), mod, V::tag(n));
    }

    /* Whether a key or configuration leaf-list value holds both quote characters (such a value is refused). */
    static bool both_quotes(const char *v) { return std::strchr(v, '\'') != nullptr && std::strchr(v, '"') != nullptr; }

    /* The value a leaf of s prints for v: an identity written as its bare name qualified (in direct_text_). */
    const char *leaf_text(SInfo *s, const char *v) {
        if (v == nullptr || !s->identity || std::strchr(v, ':') != nullptr) return v;
        auto it = s->identity_modules.find(v);
        const struct lys_module *im = nullptr;
        if (it != s->identity_modules.end()) {
            im = it->second;
        } else {
            im = identity_module(reinterpret_cast<const struct lysc_node_leaf *>(s->s)->type, v);
            if (s->identity_modules.size() < 4096) s->identity_modules.emplace(v, im);
        }
        if (im == nullptr) return v;
        direct_text_.assign(im->name);
        direct_text_ += ':';
        direct_text_ += v;
        return direct_text_.c_str();
    }

    /* A list entry's keys or a configuration leaf-list value met below parent before (by their hash). */
    bool seen_before(const void *parent, const SInfo *s, const std::string &keys) {
        if (2 * (seen_used_ + 1) > seen_.size()) {
            yfwhost::grow_table(seen_, 1024, [](const Seen &k) { return k.hash != 0; });
        }
        uint64_t h = yfwhost::hash_text(keys, (reinterpret_cast<uintptr_t>(parent) * 0x9e3779b97f4a7c15ull) ^
                                                  (reinterpret_cast<uintptr_t>(s) * 0xc2b2ae3d27d4eb4full));
        if (h == 0) h = 1;
        const size_t mask = seen_.size() - 1;
        size_t at = h & mask;
        for (; seen_[at].hash != 0; at = (at + 1) & mask) {
            if (seen_[at].hash == h) return true; /* the same hash: taken as met before (the merging way decides) */
        }
        seen_[at].hash = h;
        ++seen_used_;
        return false;
    }

    /* One node of the tree below parent (tree node `up`, schema ps): what direct() asks of it; printed_ says
     * whether it prints anything. */
    template <typename V>
    bool check(typename V::N n, SInfo *ps, size_t depth, typename V::N up) {
        printed_ = false;
        if (depth >= max_depth_ || V::op(n) != 0) return false;
        SInfo *s = resolve<V>(n, ps);
        if (s == nullptr) return false;
        const void *parent = static_cast<const void *>(up);
        switch (s->nodetype) {
        case LYS_CONTAINER: {
            if (V::value(n) != nullptr || s->seen_parent == parent) return false;
            s->seen_parent = parent;
            bool any = s->presence;
            bool ok = true;
            V::each(n, [&](typename V::N c) {
                if (!ok) return;
                ok = check<V>(c, s, depth + 1, n);
                any = any || printed_;
            });
            printed_ = any;
            return ok && any;
        }
        case LYS_LIST: {
            std::string &keys = key_text_;
            keys.clear();
            for (const SInfo *k : s->keys) {
                const char *kv = nullptr;
                bool found = false;
                V::each(n, [&](typename V::N c) {
                    if (!found && std::strcmp(V::tag(c), k->s->name) == 0) {
                        kv = V::value(c);
                        found = true;
                    }
                });
                if (kv == nullptr || both_quotes(kv)) return false;
                Encoded e;
                std::string why;
                if (!encode(k, kv, e, why)) return false;
                keys += e.value;
                keys += '\0';
            }
            if (seen_before(parent, s, keys)) return false;
            bool ok = true;
            V::each(n, [&](typename V::N c) {
                if (!ok) return;
                const SInfo *cs = child_of(s, nullptr, V::tag(c));
                if (cs != nullptr && cs->key) return; /* printed with the entry */
                ok = check<V>(c, s, depth + 1, n);
            });
            printed_ = true;
            return ok;
        }
        case LYS_LEAF:
        case LYS_LEAFLIST: {
            if (V::has_kids(n)) return false;
            const char *value = leaf_text(s, V::value(n));
            const bool config_value = s->nodetype == LYS_LEAFLIST && s->config_w && value != nullptr;
            if (config_value && both_quotes(value)) return false;
            Encoded e;
            std::string why;
            if (!encode(s, value, e, why)) return false;
            if (s->nodetype == LYS_LEAF) {
                if (s->seen_parent == parent) return false;
                s->seen_parent = parent;
            } else if (config_value && seen_before(parent, s, e.value)) {
                return false;
            }
            printed_ = true;
            return true;
        }
        default: return false;
        }
    }

    template <typename V>
    std::vector<Kid<V>> &kids_of(size_t level) {
        auto &levels = direct_levels<V>();
        while (levels.size() <= level) levels.emplace_back();
        return levels[level];
    }
    template <typename V>
    std::deque<std::vector<Kid<V>>> &direct_levels() {
        static_assert(std::is_same_v<V, OutView> || std::is_same_v<V, RecordView>);
        if constexpr (std::is_same_v<V, OutView>) {
            return out_levels_;
        } else {
            return record_levels_;
        }
    }

    /* The name of a member of schema node s below the schema node parent (none: the top level). */
    void direct_name(const SInfo *s, const SInfo *parent, const char *prefix = "") {
        PNode p;
        p.s = s;
        name(&p, parent, prefix);
    }

    /* A leaf's or leaf-list value as print() writes it. */
    void direct_value(SInfo *s, const char *v, bool key) {
        const char *text = key ? v : leaf_text(s, v);
        Encoded e;
        std::string why;
        (void)encode(s, text, e, why); /* direct() checked it */
        PNode p;
        p.value = e.value;
        p.form = e.form;
        value(&p);
    }

    /* The children of tree node n (schema s) to print, in schema order: an entry's keys first. */
    template <typename V>
    std::vector<Kid<V>> &direct_children(typename V::N n, SInfo *s, size_t level) {
        std::vector<Kid<V>> &v = kids_of<V>(level);
        v.clear();
        if (s->nodetype == LYS_LIST) {
            for (SInfo *k : s->keys) {
                bool found = false;
                V::each(n, [&](typename V::N c) {
                    if (!found && std::strcmp(V::tag(c), k->s->name) == 0) {
                        v.push_back(Kid<V>{c, k});
                        found = true;
                    }
                });
            }
        }
        const size_t keys = v.size();
        bool in_order = true;
        V::each(n, [&](typename V::N c) {
            SInfo *cs = child_of(s, nullptr, V::tag(c));
            if (s->nodetype == LYS_LIST && cs != nullptr && cs->key) return;
            cs = resolve<V>(c, s);
            if (v.size() > keys && v.back().s->order > cs->order) in_order = false;
            v.push_back(Kid<V>{c, cs});
        });
        if (!in_order || (keys > 0 && v.size() > keys && v[keys - 1].s->order > v[keys].s->order)) {
            std::stable_sort(v.begin(), v.end(),
                             [](const Kid<V> &a, const Kid<V> &b) { return a.s->order < b.s->order; });
        }
        return v;
    }

    template <typename V>
    void direct_object(typename V::N n, SInfo *s, size_t level) {
        out_->put('{');
        nl();
        direct_members<V>(direct_children<V>(n, s, level + 1), s, level + 1);
        nl();
        indent(level);
        out_->put('}');
    }

    /* The members kids (of schema parent ps) at level. */
    template <typename V>
    void direct_members(const std::vector<Kid<V>> &kids, SInfo *ps, size_t level) {
        bool first = true;
        for (size_t i = 0; i < kids.size();) {
            SInfo *cs = kids[i].s;
            size_t j = i + 1;
            if (cs->nodetype & (LYS_LIST | LYS_LEAFLIST)) {
                while (j < kids.size() && kids[j].s == cs) ++j;
            }
            if (!first) {
                out_->put(',');
                nl();
            }
            first = false;
            indent(level);
            direct_name(cs, ps);
            switch (cs->nodetype) {
            case LYS_CONTAINER: direct_object<V>(kids[i].n, cs, level); break;
            case LYS_LIST:
                array(i, j, level, [&](size_t k) {
                    indent(level + 1);
                    direct_object<V>(kids[k].n, cs, level + 1);
                });
                break;
            case LYS_LEAFLIST:
                array(i, j, level, [&](size_t k) {
                    indent(level + 1);
                    direct_value(cs, V::value(kids[k].n), false);
                });
                break;
            default: direct_value(cs, V::value(kids[i].n), ps != nullptr && ps->nodetype == LYS_LIST && cs->key); break;
            }
            i = j;
        }
    }

    /* ------------------------------------------------------------ printing */

    bool printable(PNode *p) {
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

    void nl() {
        if (!shrink_) {
            out_->put('\n');
        }
    }
    void indent(size_t level) {
        if (!shrink_) {
            out_->spaces(level * 2);
        }
    }
    /* The escape a control character c is written as: "\u00XX", six characters and a NUL in buf. */
    static void control_escape(unsigned char c, char (&buf)[8]) { (void)std::snprintf(buf, sizeof buf, "\\u%04X", c); }
    void string(const char *s) {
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
                    control_escape(c, buf);
                    o.write(buf, 6);
                }
                run = p + 1;
            }
        }
        o.put('"');
    }
    void name(const PNode *c, const SInfo *parent, const char *prefix = "") {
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
    void value(const PNode *c) {
        switch (c->form) {
        case ValueForm::Empty: out_->write("[null]"); return;
        case ValueForm::Bare: out_->write(c->value != nullptr ? c->value : "null"); return;
        case ValueForm::Quoted: string(c->value != nullptr ? c->value : ""); return;
        }
    }

    /* The operations of d as the members of an annotation object at level. */
    void ops(const PNode *d, size_t level) {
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
    std::vector<PNode *> &sorted_children(PNode *p, size_t level) {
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
            std::stable_sort(v.begin(), v.end(),
                             [](const PNode *a, const PNode *b) { return a->s->order < b->s->order; });
        }
        return v;
    }

    /* p as a JSON object whose closing brace stands at level. */
    void object(PNode *p, size_t level) {
        out_->put('{');
        nl();
        members(p, level + 1);
        nl();
        indent(level);
        out_->put('}');
    }

    /*
     * A JSON array of the instances i to j (one(k) writes instance k) whose closing bracket stands at level;
     * it stops after the instance whose writing failed: nothing more reaches the stream (out_stream.h).
     */
    template <typename One>
    void array(size_t i, size_t j, size_t level, One one) {
        out_->put('[');
        nl();
        for (size_t k = i; k < j && out_->ok(); ++k) {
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
    void members(PNode *p, size_t level) {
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
        PNode *node; /* none: a free slot */
    };

    static uint64_t key_hash(const PNode *parent, const SInfo *s, const std::string &keys) {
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
    std::function<std::string(const yfw_map_node *)> place_;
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
    std::string key_text_;  // the keys of the entry being merged
    std::vector<Encoded> key_values_;
    std::deque<Frame> frames_;  // of the nodes being walked, from the top (stable while walking deeper)
    size_t depth_ = 0;
    std::deque<std::vector<PNode *>> sorted_;  // one a printing level
    OutStream *out_ = nullptr;
    bool shrink_ = false;
    /* The direct way: whether the node checked last prints, the hashes of the keys met, the children of each
     * printing level, an identity qualified. */
    bool printed_ = false;
    struct Seen {
        uint64_t hash = 0; /* 0: a free slot */
    };
    std::vector<Seen> seen_;
    size_t seen_used_ = 0;
    std::deque<std::vector<Kid<OutView>>> out_levels_;
    std::deque<std::vector<Kid<RecordView>>> record_levels_;
    std::string direct_text_;
};

}  // namespace

void publish(ly_ctx *ctx, const yfw_map_node *root, OutStream &out, std::vector<std::string> &refused,
             const PrintOptions &opts) {
    Publisher p(ctx, refused, opts);
    p.tops<RecordView>(root);
    p.print(out, opts.indent < 0);
}

void publish(ly_ctx *ctx, const yfwhost::OutNode *root, OutStream &out, std::vector<std::string> &refused,
             const PrintOptions &opts) {
    Publisher p(ctx, refused, opts);
    // A tree that prints as it stands is written from its own nodes; any other is merged first.
    if (p.direct<OutView>(root)) {
        p.print_direct<OutView>(root, out, opts.indent < 0);
        return;
    }
    p.tops<OutView>(root);
    p.print(out, opts.indent < 0);
}

}  // namespace ocifmap

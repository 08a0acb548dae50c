/* The published models through libyang (see yang_check.h). */
#include "yang_check.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include <libyang/libyang.h>

#include "models.h"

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

// Finds a data node by name. With a null parent it searches the top level of mod; with a parent,
// mod only filters, and a null mod accepts a child of any module.
const struct lysc_node *find_schema_child(const struct lysc_node *parent, const struct lys_module *mod,
                                          std::string_view name)
{
    const struct lysc_node *n = nullptr;
    const struct lysc_module *cm = parent == nullptr && mod != nullptr ? mod->compiled : nullptr;
    // Without a parent there must be a compiled module to search.
    if (parent == nullptr && cm == nullptr) {
        return nullptr;
    }
    // lys_getnext continues from the node it returned last, null meaning the start. With options 0
    // it looks through choice and case nodes, so their data nodes are found as if they were direct
    // children, as they appear in data.
    while ((n = lys_getnext(n, parent, cm, 0)) != nullptr) {
        if (name == n->name && (mod == nullptr || n->module == mod)) {
            return n;
        }
    }
    return nullptr;
}

// True for an identityref and for a union with one among its members, at any nesting up to the
// depth bound of 16.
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

/* The module of the identity called name derived from one of the type's bases (searching unions too). */
const struct lys_module *identity_module(const struct lysc_type *t, std::string_view name, int depth = 0)
{
    if (t == nullptr || depth > 16) {
        return nullptr;
    }
    if (t->basetype == LY_TYPE_UNION) {
        const auto *u = reinterpret_cast<const struct lysc_type_union *>(t);
        LY_ARRAY_COUNT_TYPE i;
        LY_ARRAY_FOR(u->types, i)
        {
            // The first union member that knows the name wins, in the order the model lists the
            // members.
            if (const struct lys_module *m = identity_module(u->types[i], name, depth + 1)) {
                return m;
            }
        }
        return nullptr;
    }
    if (t->basetype != LY_TYPE_IDENT) {
        return nullptr;
    }
    const auto *it = reinterpret_cast<const struct lysc_type_identityref *>(t);
    // Work list of identities: it starts with the bases and grows by what is derived from each, so
    // nearer identities are tried before more distant ones.
    std::vector<const struct lysc_ident *> todo;
    LY_ARRAY_COUNT_TYPE i;
    LY_ARRAY_FOR(it->bases, i) { todo.push_back(it->bases[i]); }
    for (size_t k = 0; k < todo.size() && k < 100000; ++k) {
        const struct lysc_ident *id = todo[k];
        if (name == id->name && id->module != nullptr && id->module->implemented) {
            return id->module;
        }
        LY_ARRAY_COUNT_TYPE j;
        LY_ARRAY_FOR(id->derived, j) { todo.push_back(id->derived[j]); }
    }
    return nullptr;
}

// Takes the latest libyang error out of the context. The text is copied before ly_err_clean frees
// the record, and the cleaning keeps an old error from being reported for a later failure.
std::string last_error(const ly_ctx *ctx)
{
    const struct ly_err_item *e = ly_err_last(ctx);
    std::string msg = e != nullptr && e->msg != nullptr ? e->msg : "refused by the model";
    ly_err_clean(const_cast<ly_ctx *>(ctx), nullptr);
    return msg;
}

// Writes a value as an XPath literal for a path predicate. Such literals have no escape character,
// so the quote the value does not contain is used: eth0 becomes 'eth0', and it's becomes "it's". A
// value with both kinds cannot be written, and ok turns false.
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

const char *tag_of(const yfw_map_node *n) { return n->tag != nullptr ? n->tag : ""; }

/* Builds a libyang tree from a node tree, leaving out (and reporting) what the model refuses. */
class Builder {
public:
    Builder(ly_ctx *ctx, std::vector<std::string> &refused, size_t max_depth)
        : ctx_(ctx), refused_(refused), max_depth_(max_depth)
    {
    }

    // Frees the tree unless release has handed it over; first_ is null then and nothing happens.
    ~Builder() { lyd_free_all(first_); }

    // Passes ownership to the caller, who frees the tree with lyd_free_all. The answer is null
    // when no node was accepted.
    struct lyd_node *release()
    {
        struct lyd_node *f = first_;
        first_ = nullptr;
        return f;
    }

    // An untagged root stands for the document and its children are the top nodes; a tagged root
    // is itself the only top node. Either way a top node starts without parent, schema node or
    // path.
    void tops(const yfw_map_node *root)
    {
        if (root == nullptr) {
            return;
        }
        if (root->tag == nullptr || root->tag[0] == '\0') {
            for (uint32_t i = 0; root->children != nullptr && i < root->child_count; ++i) {
                node(&root->children[i], nullptr, nullptr, "", 0);
            }
        } else {
            node(root, nullptr, nullptr, "", 0);
        }
    }

private:
    // Records one line such as "refused: /m:a/b = 5: reason", with "-" for a missing value. It
    // does not stop the build: the caller leaves out its node and the siblings are still tried.
    void refuse(const std::string &path, const yfw_map_node *n, const std::string &reason)
    {
        refused_.push_back("refused: " + path + " = " + (n->value != nullptr ? n->value : "-") + ": " + reason);
    }

    // Attaches the operation as metadata to a node already in the tree. The prefix in the name
    // refers to the ietf-netconf module that load adds. If this fails, the failure is reported but
    // the node stays.
    void add_op(struct lyd_node *d, const yfw_map_node *n, const std::string &path)
    {
        if (n->op == 0) {
            return;
        }
        const char *name = op_name(n->op);
        if (name == nullptr || lyd_new_meta(ctx_, d, nullptr, "ietf-netconf:operation", name, 0, nullptr) != LY_SUCCESS) {
            refuse(path, n, "operation: " + last_error(ctx_));
        }
    }

    // Makes the node for one path segment below parent, or at the top level when parent is null.
    // With reuse an existing node is returned, so a container or list entry given twice is merged.
    // Null means libyang refused, and its error is left in the context for the caller's
    // last_error.
    struct lyd_node *create(struct lyd_node *parent, const std::string &seg, const char *value, uint32_t opts,
                            bool reuse)
    {
        struct lyd_node *d = nullptr;
        std::string path = parent == nullptr ? "/" + seg : seg;
        if (reuse) {
            struct lyd_node *found = nullptr;
            if (parent != nullptr) {
                if (lyd_find_path(parent, seg.c_str(), 0, &found) == LY_SUCCESS && found != nullptr) {
                    return found;
                }
            } else if (first_ != nullptr && lyd_find_path(first_, path.c_str(), 0, &found) == LY_SUCCESS &&
                       found != nullptr) {
                return found;
            }
            // The failed lookup may have stored an error of its own; it must not be mistaken for
            // one from lyd_new_path.
            ly_err_clean(ctx_, nullptr);
        }
        if (lyd_new_path(parent, ctx_, path.c_str(), value, opts, &d) != LY_SUCCESS) {
            return nullptr;
        }
        if (parent == nullptr && d != nullptr) {
            // A node created without a parent is a tree of its own. Its topmost node has to be
            // linked to first_, or neither release nor the destructor would reach it.
            struct lyd_node *top = d;
            while (top->parent != nullptr) {
                top = lyd_parent(top);
            }
            if (first_ == nullptr) {
                first_ = top;
            } else {
                // libyang picks the place among the siblings, so the new node may become the
                // first; first_ is updated by the call.
                lyd_insert_sibling(first_, top, &first_);
            }
            /* lyd_new_path answers the first node it created: walk down to the one named. */
            if (lyd_find_path(first_, path.c_str(), 0, &d) != LY_SUCCESS) {
                d = top;
            }
        } else if (d != nullptr && parent != nullptr && lyd_parent(d) != parent) {
            // The node returned is not a direct child of parent, so the one the segment names is
            // looked up again; the caller attaches the operation and the children to it.
            struct lyd_node *found = nullptr;
            if (lyd_find_path(parent, seg.c_str(), 0, &found) == LY_SUCCESS && found != nullptr) {
                d = found;
            }
        }
        return d;
    }

    // Adds one record and its subtree. The checks run in a fixed order: module, depth, schema
    // node, then the rules of its kind. Children are visited only after their parent has been
    // created, so refusing a node leaves out everything below it with a single message.
    void node(const yfw_map_node *n, struct lyd_node *parent, const struct lysc_node *pschema,
              const std::string &ppath, size_t depth)
    {
        // Path for messages only; libyang gets seg instead.
        std::string shown = ppath + "/";
        const ModuleInfo *mi = n->ns != nullptr ? find_module_by_ns(n->ns) : nullptr;
        const struct lys_module *mod = mi != nullptr ? ly_ctx_get_module_implemented(ctx_, mi->name) : nullptr;
        if (n->ns == nullptr && pschema != nullptr) {
            mod = pschema->module; /* a node without namespace is in its parent's */
        }
        // Also reached by a top node without a namespace, as it has no parent to inherit a module
        // from.
        if (mod == nullptr) {
            refuse(shown + tag_of(n), n,
                   std::string("no published module for namespace \"") + (n->ns != nullptr ? n->ns : "-") + "\"");
            return;
        }
        // Messages name the module only where it changes, as RFC 7951 does: below /m1:a, a child b
        // of the same module is shown as /m1:a/b and a child c of m2 as /m1:a/m2:c. The segment
        // for libyang carries the module in both cases.
        const bool qualify = pschema == nullptr || pschema->module != mod;
        std::string seg = std::string(mod->name) + ":" + tag_of(n);
        shown += qualify ? seg : std::string(tag_of(n));
        // Top nodes have depth 0, so a limit of 2 lets two levels through.
        if (depth >= max_depth_) {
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
        case LYS_CONTAINER: {
            if (n->value != nullptr) {
                refuse(shown, n, "a container takes no value");
                return;
            }
            // Reuse is on: a second container of the same name adds its children to the first.
            struct lyd_node *d = create(parent, seg, nullptr, 0, true);
            if (d == nullptr) {
                refuse(shown, n, last_error(ctx_));
                return;
            }
            add_op(d, n, shown);
            for (uint32_t i = 0; kids != nullptr && i < n->child_count; ++i) {
                node(&kids[i], d, s, shown, depth + 1);
            }
            return;
        }
        case LYS_LIST: {
            // An entry is created through a path holding all its keys, so these are collected
            // before anything is added to the tree. Keys name and unit with values eth0 and 0 give
            // [name='eth0'][unit='0'].
            std::string preds;
            // libyang keeps the keys as the first children of a list, so the loop may end at the
            // first child that is not a key.
            for (const struct lysc_node *k = lysc_node_child(s); k != nullptr && lysc_is_key(k); k = k->next) {
                const yfw_map_node *kv = nullptr;
                for (uint32_t i = 0; kids != nullptr && i < n->child_count; ++i) {
                    if (std::strcmp(tag_of(&kids[i]), k->name) == 0) {
                        kv = &kids[i];
                        break;
                    }
                }
                // An entry without one of its keys cannot be identified, so the whole entry is
                // refused.
                if (kv == nullptr || kv->value == nullptr) {
                    refuse(shown, n, std::string("the list entry has no key \"") + k->name + "\"");
                    return;
                }
                bool ok = false;
                std::string q = quote_pred(kv->value, ok);
                if (!ok) {
                    refuse(shown, kv, "a key value holding both quote characters");
                    return;
                }
                preds += std::string("[") + k->name + "=" + q + "]";
            }
            // From here on, messages about the entry and its children say which entry is meant.
            shown += preds;
            struct lyd_node *d = create(parent, seg + preds, nullptr, 0, true);
            if (d == nullptr) {
                refuse(shown, n, last_error(ctx_));
                return;
            }
            add_op(d, n, shown);
            for (uint32_t i = 0; kids != nullptr && i < n->child_count; ++i) {
                const yfw_map_node *c = &kids[i];
                // The null module accepts a match from any module; the only question is whether
                // the child is a key.
                const struct lysc_node *cs = find_schema_child(s, nullptr, tag_of(c));
                if (cs != nullptr && lysc_is_key(cs)) {
                    continue; /* created with the entry */
                }
                node(c, d, s, shown, depth + 1);
            }
            return;
        }
        case LYS_LEAF:
        case LYS_LEAFLIST: {
            if (kids != nullptr) {
                refuse(shown, n, "a leaf takes no children");
                return;
            }
            // The type member has the same place in libyang's leaf and leaf-list structures, so
            // one cast serves both.
            const auto *leaf = reinterpret_cast<const struct lysc_node_leaf *>(s);
            // Such a leaf is neither added nor reported. A leaf of type empty goes on, because
            // having no value is normal for it.
            if (n->value == nullptr && n->op != 0 && leaf->type->basetype != LY_TYPE_EMPTY) {
                return; /* a deletion names the leaf without a value */
            }
            /* An identity written as its bare name: qualify it with the identity's module. */
            std::string qualified;
            const char *value = n->value;
            if (value != nullptr && std::strchr(value, ':') == nullptr && type_has_identity(leaf->type)) {
                if (const struct lys_module *im = identity_module(leaf->type, value)) {
                    // RFC 7951 wants the module name before an identity of another module:
                    // ethernetCsmacd becomes iana-if-type:ethernetCsmacd. The value then points
                    // into qualified, which has to live until create returns. A name that matches
                    // no identity is passed on unchanged for libyang to judge.
                    qualified = std::string(im->name) + ":" + value;
                    value = qualified.c_str();
                }
            }
            std::string path = seg;
            // An entry of a configuration leaf-list is identified by its value, so the path gets a
            // predicate such as [.='10']. State leaf-lists may hold equal values, and their
            // entries are created without one.
            if (s->nodetype == LYS_LEAFLIST && (s->flags & LYS_CONFIG_W) && value != nullptr) {
                bool ok = false;
                std::string q = quote_pred(value, ok);
                if (!ok) {
                    refuse(shown, n, "a value holding both quote characters");
                    return;
                }
                path += "[.=" + q + "]";
            }
            // Reuse is off because a lookup would return the old leaf and ignore the new value;
            // with the update flag, a leaf given twice takes the later value.
            struct lyd_node *d = create(parent, path, value, LYD_NEW_PATH_UPDATE, false);
            if (d == nullptr) {
                refuse(shown, n, last_error(ctx_));
                return;
            }
            add_op(d, n, shown);
            return;
        }
        // Schema nodes of other kinds, such as an RPC or a notification, end here.
        default:
            refuse(shown, n, "not a data node");
            return;
        }
    }

    ly_ctx *ctx_;
    std::vector<std::string> &refused_;
    size_t max_depth_;
    // First top-level sibling of the tree being built, owned by the Builder until release.
    struct lyd_node *first_ = nullptr;
};

/* Checks a decoded get filter against the schema (see YangModels::validate_filter). */
class FilterCheck {
public:
    FilterCheck(ly_ctx *ctx, std::vector<std::string> &problems) : ctx_(ctx), problems_(problems) {}

    // Resolves module and schema node the way Builder does, but creates no data. A filter may
    // therefore leave out list keys and give leaves without values. Each problem is recorded and
    // the walk goes on with the next sibling.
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
                // The predicates serve the messages only; a key that the filter does not give is
                // simply missing from them.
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
            // The namespace kept with the value, if there is one, supplies the module prefix. With
            // none, or one that is not known, the value is checked as it was written.
            const char *vns = stored_value_ns(n);
            const ModuleInfo *vm = vns != nullptr ? find_module_by_ns(vns) : nullptr;
            if (vm != nullptr) {
                value = std::string(vm->name) + ":" + value;
            }
            ly_err_clean(ctx_, nullptr);
            // LY_EINCOMPLETE means that the value is well formed but needs a data tree to be
            // resolved, as a leafref does. There is no tree here, so it is accepted.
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
    // Fixed, since a filter check takes no PrintOptions; equal to the default max_depth there.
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
                    // A value that cannot be quoted is shown as "...", which is enough for a
                    // message and does not make the filter fail.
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
    // Borrows the context. The nodes handed out as void pointers are compiled schema nodes owned
    // by that context, and the methods here cast them back, so they accept only what top or child
    // returned.
    explicit SchemaImpl(ly_ctx *ctx) : ctx_(ctx) {}

    // Null when the module is not implemented in the context or has no top node of that name.
    const void *top(std::string_view module, std::string_view name) const override
    {
        const struct lys_module *m = module_of(module);
        return m != nullptr ? find_schema_child(nullptr, m, name) : nullptr;
    }
    const void *child(const void *parent, std::string_view module, std::string_view name) const override
    {
        const auto *p = static_cast<const struct lysc_node *>(parent);
        // An empty module name stands for the module of the parent node, so parent must not be
        // null. A node added to the parent by another module is found only when that module is
        // named.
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
        // Node types are single bits, so one mask tests for both kinds; the cast below is valid
        // only for these two.
        if (!(s->nodetype & (LYS_LEAF | LYS_LEAFLIST))) {
            return false;
        }
        return type_has_identity(reinterpret_cast<const struct lysc_node_leaf *>(s)->type);
    }
    // Anything but a leaf or leaf-list gets the default ValueType.
    ValueType value_type(const void *snode) const override
    {
        const auto *s = static_cast<const struct lysc_node *>(snode);
        ValueType v;
        if (!(s->nodetype & (LYS_LEAF | LYS_LEAFLIST))) {
            return v;
        }
        const struct lysc_type *t = reinterpret_cast<const struct lysc_node_leaf *>(s)->type;
        // Starts true and is cleared by json_types at the first type that is no identityref. A
        // plain identityref ends with identity_only set; a union of identityref and string gives
        // the same JSON type, string, but leaves it unset.
        bool only_identities = true;
        json_types(t, v.json, only_identities, 0);
        v.identity_only = v.json != 0 && only_identities;
        v.name = type_name(t);
        return v;
    }
    // Names the module a bare identity would have to be qualified with. Null means no such
    // identity was found, or that one of the matches is in the leaf's own module, where RFC 7951
    // allows the bare name. For a leaf of m1 and an identity found only in m2 the answer is "m2".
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
    // The key names in schema order; empty for a list without keys and for any other node.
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
        // Follows leafrefs to the type they stand for, at most 16 steps; a chain still unresolved
        // then is named "leafref".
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
        // A type that cannot be examined is reported as taking every JSON type, not none, and not
        // as identities only.
        if (t == nullptr || depth > 16) {
            json |= kJsonNumber | kJsonString | kJsonBoolean | kJsonEmpty;
            only_identities = false;
            return;
        }
        switch (t->basetype) {
        case LY_TYPE_INT8:
        case LY_TYPE_INT16:
        case LY_TYPE_INT32:
        case LY_TYPE_UINT8:
        case LY_TYPE_UINT16:
        case LY_TYPE_UINT32: json |= kJsonNumber; break;
        case LY_TYPE_BOOL: json |= kJsonBoolean; break;
        case LY_TYPE_EMPTY: json |= kJsonEmpty; break;
        // Returns past the last statement of the function, so the flag keeps its value. Leafref
        // and union do the same and leave the decision to the types they lead to.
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
        default: json |= kJsonString; break; /* 64-bit integers, decimals, texts, enumerations, bits, binary */
        }
        // Reached only by types that are not identities. The flag is never set back to true, so
        // one such member settles it for a whole union.
        only_identities = false;
    }

    /* The modules of the identities called name that a value of type t takes. */
    static void identity_modules(const struct lysc_type *t, std::string_view name,
                                 std::vector<const struct lys_module *> &out, int depth)
    {
        // Collects every match, where identity_module stops at the first, because
        // identity_module_needed has to see whether the leaf's own module is among them. The same
        // module may be listed more than once.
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

    const struct lys_module *module_of(std::string_view name) const
    {
        // libyang expects a terminated string, which a string_view does not promise, hence the
        // copy.
        std::string n(name);
        return ly_ctx_get_module_implemented(ctx_, n.c_str());
    }
    ly_ctx *ctx_;
};

/* ------------------------------------------------------------ models */

YangModels::YangModels() = default;

YangModels::~YangModels()
{
    // The schema object goes first because it holds a pointer to the context; it does not own it.
    delete schema_;
    if (ctx_ != nullptr) {
        ly_ctx_destroy(ctx_);
    }
}

// A second call after a success changes nothing. The members are set only at the end, so after a
// failure the object is still unloaded and load can be called again, perhaps with another
// directory.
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
    // Errors are stored and not printed, and only the latest is kept, which is what last_error
    // reads. The setting is global to libyang, not part of one context.
    ly_log_options(LY_LOSTORE_LAST);
    ly_ctx *ctx = nullptr;
    // The flag keeps libyang from also looking for modules in the current working directory.
    if (ly_ctx_new(d.c_str(), LY_CTX_DISABLE_SEARCHDIR_CWD, &ctx) != LY_SUCCESS) {
        err = "cannot create the YANG context for " + d;
        return false;
    }
    // Switches on all features; nodes that depend on a feature which is off would be missing from
    // the compiled schema and be refused as unknown.
    const char *all[] = {"*", nullptr};
    for (const PublishedModule &m : published_modules()) {
        // Left to load_lazy_for, which loads these modules when a tree uses them.
        if (m.lazy) {
            continue;
        }
        if (ly_ctx_load_module(ctx, m.name, nullptr, all) == nullptr) {
            // The message is read before the context is destroyed, since it is stored there.
            err = std::string("cannot load the module ") + m.name + " from " + d + ": " + last_error(ctx);
            ly_ctx_destroy(ctx);
            return false;
        }
    }
    struct lys_module *opmod = nullptr;
    // Without this module add_op could not attach an operation, and an annotated document could
    // not be parsed back by validate.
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

// Loads those lazy modules whose namespace occurs in the tree. It must run before the tree is
// matched against the schema, because Builder and FilterCheck look only among the modules already
// implemented in the context. With nothing to load it answers true and leaves the context alone.
bool YangModels::load_lazy_for(const yfw_map_node *root, std::string &err) const
{
    struct Wanted {
        const char *name;
        const char *ns;
        bool held;
    };
    std::vector<Wanted> wanted;
    for (const PublishedModule &m : published_modules()) {
        // Skips modules loaded by an earlier call and those find_module does not know, as they
        // have no namespace to look for.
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
    // An explicit stack instead of recursion, so a deeply nested tree does not use up the call
    // stack; the depth limits are applied only later.
    std::vector<const yfw_map_node *> todo{root};
    while (!todo.empty() && held < wanted.size()) {
        const yfw_map_node *n = todo.back();
        todo.pop_back();
        for (Wanted &w : wanted) {
            // Nodes without a namespace need no test: they take that of an ancestor, which is
            // visited itself.
            if (!w.held && n->ns != nullptr && std::strcmp(n->ns, w.ns) == 0) {
                w.held = true;
                ++held;
            }
        }
        for (uint32_t i = 0; n->children != nullptr && i < n->child_count; ++i) {
            todo.push_back(&n->children[i]);
        }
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
        // Noted right after each load, so if a later module fails, the next call does not load
        // this one again.
        lazy_loaded_.push_back(w.name);
    }
    return true;
}

// Requires a successful load; before that there is no schema object to refer to.
const Schema &YangModels::schema() const { return *schema_; }

// Builds a libyang tree from the records and prints it. Refused nodes do not make it fail: they
// are appended to refused and the rest is printed. False is kept for missing models, a module that
// cannot be loaded and a printing error, with the reason in err.
bool YangModels::print(const yfw_map_node *root, std::string &out, std::vector<std::string> &refused,
                       std::string &err, const PrintOptions &opts) const
{
    out.clear();
    if (ctx_ == nullptr) {
        err = "the published models are not loaded";
        return false;
    }
    if (!load_lazy_for(root, err)) {
        return false;
    }
    Builder b(ctx_, refused, opts.max_depth);
    b.tops(root);
    struct lyd_node *tree = b.release();
    // No node was accepted, or there was none; the result is an empty JSON object.
    if (tree == nullptr) {
        out = "{\n}\n";
        return true;
    }
    char *text = nullptr;
    // Without the siblings flag only the first top node would be printed. A negative indent
    // selects the one-line form; other widths make no difference here.
    uint32_t po = LYD_PRINT_WITHSIBLINGS | (opts.indent < 0 ? LYD_PRINT_SHRINK : 0);
    LY_ERR r = lyd_print_mem(&text, tree, LYD_JSON, po);
    // Freed before the result is looked at, so the success and failure paths both leave no tree
    // behind.
    lyd_free_all(tree);
    if (r != LY_SUCCESS || text == nullptr) {
        err = "printing failed: " + last_error(ctx_);
        std::free(text);
        return false;
    }
    out = text;
    std::free(text);
    // Makes sure that the text ends with a newline, as the plain printer's does.
    if (out.empty() || out.back() != '\n') {
        out += "\n";
    }
    return true;
}

// Checks in two stages: print reports the nodes the model has no place for, then the printed text
// is parsed back strictly. The result is true only if neither stage added a problem.
bool YangModels::validate(const yfw_map_node *root, DataType type, std::vector<std::string> &problems) const
{
    if (ctx_ == nullptr) {
        problems.push_back("invalid: the published models are not loaded");
        return false;
    }
    // The list may already hold entries from the caller, so only growth from here on counts as a
    // failure.
    const size_t before = problems.size();
    std::string text, err;
    if (!print(root, text, problems, err, PrintOptions())) {
        problems.push_back("invalid: " + err);
        return false;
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
    // Keeps every error instead of only the latest, so that each can be listed below. The former
    // setting has to be restored before returning, since last_error is used with it elsewhere.
    ly_log_options(LY_LOSTORE);
    ly_err_clean(ctx_, nullptr);
    struct lyd_node *tree = nullptr;
    LY_ERR r = lyd_parse_data_mem(ctx_, text.c_str(), LYD_JSON, parse_opts, val_opts, &tree);
    if (r != LY_SUCCESS) {
        for (const struct ly_err_item *e = ly_err_first(ctx_); e != nullptr; e = e->next) {
            problems.push_back(std::string("invalid: ") + (e->path != nullptr ? e->path : "-") + ": " +
                               (e->msg != nullptr ? e->msg : "refused"));
        }
        // Makes sure a refused document never ends with an empty list, which the return below
        // would take for success.
        if (problems.size() == before) {
            problems.push_back("invalid: the document is refused");
        }
    }
    ly_err_clean(ctx_, nullptr);
    ly_log_options(LY_LOSTORE_LAST);
    lyd_free_all(tree);
    return problems.size() == before;
}

// Checks a get filter node by node without building data, because a filter may lack keys and
// values that a document needs.
bool YangModels::validate_filter(const yfw_map_node *root, std::vector<std::string> &problems) const
{
    if (ctx_ == nullptr) {
        problems.push_back("invalid: the published models are not loaded");
        return false;
    }
    const size_t before = problems.size();
    std::string err;
    if (!load_lazy_for(root, err)) {
        problems.push_back("invalid: " + err);
        return false;
    }
    // The reasons FilterCheck reports come from last_error, so errors must be stored and not
    // printed.
    ly_log_options(LY_LOSTORE_LAST);
    FilterCheck check(ctx_, problems);
    // The root is checked as a top node itself. A null root has nothing to check and passes.
    if (root != nullptr) {
        check.node(root, nullptr, "", 0);
    }
    return problems.size() == before;
}

}  // namespace ocifmap

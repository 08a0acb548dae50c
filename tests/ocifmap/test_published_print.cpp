// The published printer against libyang itself: random trees shaped by the
// published models (right and wrong tags, namespaces, keys, values of every
// type in canonical and other forms, repeated nodes, operations) are printed
// by ocifmap and, as reference, built node by node into a libyang data tree
// with lyd_new_path and printed by libyang; answer and refusals must be the
// same, byte for byte.  The same tree read from the stand-in's output tree
// prints the same as read from its records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <libyang/libyang.h>

#include "json_decode.h"
#include "models_needed.h"
#include "ocifmgr/namespaces.h"
#include "yang_check.h"
#include "loaded_models.h"
#include "yfwhost/host.h"
#include "yfwhost/json_reader.h"

using namespace ocifmap;

namespace {

// Reference and the printer under test share this one set of models and its libyang context, so a
// difference in their output cannot come from different schemas.
YangModels &models() { return ocifmaptest::loaded_models(); }

// ---------------------------------------------------------------- the reference

const struct lysc_node *schema_child(const struct lysc_node *parent, const struct lys_module *mod, const char *name)
{
    // lys_getnext with no options steps through choice and case nodes, so a node inside a choice
    // is found as a direct child of parent, as it appears in data.
    const struct lysc_node *n = nullptr;
    // Only a search from the top needs the compiled module, as there is no parent to start from.
    // With neither a parent nor a compiled module there is nothing to walk, and the answer is
    // null.
    const struct lysc_module *cm = parent == nullptr && mod != nullptr ? mod->compiled : nullptr;
    if (parent == nullptr && cm == nullptr) return nullptr;
    while ((n = lys_getnext(n, parent, cm, 0)) != nullptr)
        if (std::strcmp(name, n->name) == 0 && (mod == nullptr || n->module == mod)) return n;
    return nullptr;
}

// Tells whether an identityref is the type itself or a member of a union at any level down to the
// depth limit. The answer decides whether a value without a prefix may be an identity name.
bool has_identity(const struct lysc_type *t, int depth = 0)
{
    if (t == nullptr || depth > 16) return false;
    if (t->basetype == LY_TYPE_IDENT) return true;
    if (t->basetype == LY_TYPE_UNION) {
        const auto *u = reinterpret_cast<const struct lysc_type_union *>(t);
        LY_ARRAY_COUNT_TYPE i;
        LY_ARRAY_FOR(u->types, i) if (has_identity(u->types[i], depth + 1)) return true;
    }
    return false;
}

// Finds the module that defines the identity called name among those the type admits, so that the
// name can be given its prefix. Members of a union are tried in order and the first that knows the
// name wins.
const struct lys_module *identity_mod(const struct lysc_type *t, const char *name, int depth = 0)
{
    if (t == nullptr || depth > 16) return nullptr;
    if (t->basetype == LY_TYPE_UNION) {
        const auto *u = reinterpret_cast<const struct lysc_type_union *>(t);
        LY_ARRAY_COUNT_TYPE i;
        LY_ARRAY_FOR(u->types, i) if (const struct lys_module *m = identity_mod(u->types[i], name, depth + 1)) return m;
        return nullptr;
    }
    if (t->basetype != LY_TYPE_IDENT) return nullptr;
    const auto *it = reinterpret_cast<const struct lysc_type_identityref *>(t);
    // A breadth-first walk: the bases first, then what derives from them, level by level. The list
    // grows while it is read, so it is walked by index; an iterator would not survive push_back.
    std::vector<const struct lysc_ident *> todo;
    LY_ARRAY_COUNT_TYPE i;
    LY_ARRAY_FOR(it->bases, i) todo.push_back(it->bases[i]);
    for (size_t k = 0; k < todo.size(); ++k) {
        // An identity in a module that is only imported, not implemented, is passed over, and the
        // walk goes on to others of the same name.
        if (std::strcmp(name, todo[k]->name) == 0 && todo[k]->module->implemented) return todo[k]->module;
        LY_ARRAY_COUNT_TYPE j;
        LY_ARRAY_FOR(todo[k]->derived, j) todo.push_back(todo[k]->derived[j]);
    }
    return nullptr;
}

// Takes the last libyang error as text and clears the log. The text is copied first because
// ly_err_clean frees it, and without the clearing a later refusal could be given a stale reason.
std::string ly_message(const ly_ctx *ctx)
{
    const struct ly_err_item *e = ly_err_last(ctx);
    std::string msg = e != nullptr && e->msg != nullptr ? e->msg : "refused by the model";
    ly_err_clean(const_cast<ly_ctx *>(ctx), nullptr);
    return msg;
}

// An XPath string literal has no escapes, so the value is put in whichever quote it does not hold:
// a'b becomes "a'b" in double quotes. A value with both kinds cannot be written at all, and ok is
// then false.
std::string quoted(const std::string &v, bool &ok)
{
    ok = true;
    if (v.find('\'') == std::string::npos) return "'" + v + "'";
    if (v.find('"') == std::string::npos) return "\"" + v + "\"";
    ok = false;
    return {};
}

// The document as libyang builds it from the top, one lyd_new_path at a time,
// and prints it; a leaf added again with the value it holds is no refusal.
class Reference {
public:
    Reference(ly_ctx *ctx, std::vector<std::string> &refused) : ctx_(ctx), refused_(refused) {}
    ~Reference() { lyd_free_all(first_); }

    // Only the children of root are built; root itself is a holder and its tag and value are not
    // looked at. refused_ fills in document order on the way, which the tests compare along with
    // the text.
    std::string print(const yfw_map_node *root)
    {
        for (uint32_t i = 0; root->children != nullptr && i < root->child_count; ++i)
            node(&root->children[i], nullptr, nullptr, "", 0);
        // With nothing accepted there is no tree to print, so the empty document is written out
        // here.
        if (first_ == nullptr) return "{\n}\n";
        char *text = nullptr;
        EXPECT_EQ(LY_SUCCESS, lyd_print_mem(&text, first_, LYD_JSON, LYD_PRINT_WITHSIBLINGS));
        std::string out = text != nullptr ? text : "";
        std::free(text);
        // The text always ends in a newline, so that the comparison byte by byte does not hang on
        // how libyang ends its output.
        if (out.empty() || out.back() != '\n') out += "\n";
        return out;
    }

private:
    // Control characters written "\u00XX", as in every message.
    void refuse(const std::string &path, const yfw_map_node *n, const std::string &reason)
    {
        // The whole line goes through printable, path and reason included, so a key with a control
        // character in the path is escaped too. A node without a value shows "-".
        refused_.push_back(yfwhost::json::printable("refused: " + path + " = " + (n->value != nullptr ? n->value : "-") +
                                                    ": " + reason));
    }

    // libyang builds and prints a value holding a control character (but tab, newline, carriage return) that
    // its own parser refuses when it reads the printed answer back, as --validate does: whether it reads such
    // a value back, printed alone in a description, and if not its reason.
    bool read_back(const char *value, std::string &why)
    {
        bool control = false;
        // The cast matters where char is signed: a byte such as 0xff would be negative, count as
        // below 0x20, and make ordinary UTF-8 look like control characters.
        for (const char *p = value; p != nullptr && *p != '\0'; ++p)
            control = control || (static_cast<unsigned char>(*p) < 0x20 && *p != '\t' && *p != '\n' && *p != '\r');
        if (!control) return true;
        struct lyd_node *probe = nullptr;
        // The probe is a tree of its own, never joined to first_, so the document is untouched. If
        // even the probe is refused the answer is true: the caller goes on to create the real
        // node, and libyang's reason for that node is the one reported.
        if (lyd_new_path(nullptr, ctx_, "/openconfig-interfaces:interfaces/interface[name='p']/config/description",
                         value, 0, &probe) != LY_SUCCESS) {
            ly_err_clean(ctx_, nullptr);
            return true;
        }
        char *text = nullptr;
        EXPECT_EQ(LY_SUCCESS, lyd_print_mem(&text, probe, LYD_JSON, LYD_PRINT_WITHSIBLINGS));
        lyd_free_all(probe);
        struct lyd_node *back = nullptr;
        // LYD_PARSE_ONLY skips validation, so only what the parser itself refuses counts, not
        // anything the one-entry probe may lack.
        const LY_ERR r = lyd_parse_data_mem(ctx_, text != nullptr ? text : "", LYD_JSON,
                                            LYD_PARSE_ONLY | LYD_PARSE_STRICT, 0, &back);
        std::free(text);
        lyd_free_all(back);
        if (r == LY_SUCCESS) return true;
        why = ly_message(ctx_);
        return false;
    }

    void add_op(struct lyd_node *d, const yfw_map_node *n, const std::string &path)
    {
        // Operation 0 means none was asked for. A number without a name, or one libyang will not
        // attach, is recorded as a refusal, but the node itself stays in the tree without the
        // metadata.
        if (n->op == 0) return;
        const char *name = op_name(n->op);
        if (name == nullptr || lyd_new_meta(ctx_, d, nullptr, "ietf-netconf:operation", name, 0, nullptr) != LY_SUCCESS)
            refuse(path, n, "operation: refused by the model");
    }

    // *same: the leaf was there with this value already.
    struct lyd_node *create(struct lyd_node *parent, const std::string &seg, const char *value, uint32_t opts,
                            bool reuse, bool *same = nullptr)
    {
        struct lyd_node *d = nullptr;
        // libyang wants an absolute path where there is no parent and a relative one below a
        // parent.
        std::string path = parent == nullptr ? "/" + seg : seg;
        // Containers and list entries ask for reuse: met a second time, they return the node
        // already built, so two "interfaces" in the input become one and their children are
        // merged. Leaves do not, since their value still has to be applied.
        if (reuse) {
            struct lyd_node *found = nullptr;
            if (parent != nullptr) {
                if (lyd_find_path(parent, seg.c_str(), 0, &found) == LY_SUCCESS && found != nullptr) return found;
            } else if (first_ != nullptr && lyd_find_path(first_, path.c_str(), 0, &found) == LY_SUCCESS &&
                       found != nullptr) {
                return found;
            }
            // A lookup that finds nothing may leave an error in the context; it is dropped so that
            // it is not reported later as the reason of another refusal.
            ly_err_clean(ctx_, nullptr);
        }
        // On failure the error stays in the context on purpose: the caller reads it with
        // ly_message for the refusal.
        if (lyd_new_path(parent, ctx_, path.c_str(), value, opts, &d) != LY_SUCCESS) return nullptr;
        // With LYD_NEW_PATH_UPDATE, success without a node means that nothing changed: the leaf
        // already held this value. The existing leaf is looked up so that the caller can still
        // attach an operation to it.
        if (d == nullptr && same != nullptr) {
            *same = true;
            lyd_find_path(parent, seg.c_str(), 0, &d);
            return d;
        }
        if (parent == nullptr && d != nullptr) {
            // A node built without a parent starts a tree of its own, which must be joined to the
            // document at its topmost node. lyd_insert_sibling rewrites first_, since the newcomer
            // may be placed before the present first sibling.
            struct lyd_node *top = d;
            while (top->parent != nullptr) top = lyd_parent(top);
            if (first_ == nullptr)
                first_ = top;
            else
                lyd_insert_sibling(first_, top, &first_);
            // Looked up again by path, so that the caller gets the node the path names in the
            // joined document; the top node is the fallback.
            if (lyd_find_path(first_, path.c_str(), 0, &d) != LY_SUCCESS) d = top;
        } else if (d != nullptr && parent != nullptr && lyd_parent(d) != parent) {
            struct lyd_node *found = nullptr;
            if (lyd_find_path(parent, seg.c_str(), 0, &found) == LY_SUCCESS && found != nullptr) d = found;
        }
        return d;
    }

    // Handles one input node and everything below it. parent is where it goes in the data tree, ps
    // the schema node of that parent, ppath the path for messages. A refusal returns at once, so
    // the subtree below a refused node is skipped without further messages.
    void node(const yfw_map_node *n, struct lyd_node *parent, const struct lysc_node *ps, const std::string &ppath,
              size_t depth)
    {
        const char *tag = n->tag != nullptr ? n->tag : "";
        std::string shown = ppath + "/";
        const ModuleInfo *mi = n->ns != nullptr ? find_module_by_ns(n->ns) : nullptr;
        const struct lys_module *mod = mi != nullptr ? ly_ctx_get_module_implemented(ctx_, mi->name) : nullptr;
        // A node without a namespace takes its parent's module. At the top there is no parent, so
        // a missing namespace ends in the refusal below, as an unknown one does.
        if (n->ns == nullptr && ps != nullptr) mod = ps->module;
        if (mod == nullptr) {
            refuse(shown + tag, n,
                   std::string("no published module for namespace \"") + (n->ns != nullptr ? n->ns : "-") + "\"");
            return;
        }
        // The path shown names a module only where it differs from the parent's, as in
        // /openconfig-interfaces:interfaces/interface, while seg, the path given to libyang, is
        // always qualified.
        const bool qualify = ps == nullptr || ps->module != mod;
        std::string seg = std::string(mod->name) + ":" + tag;
        shown += qualify ? seg : std::string(tag);
        // Nodes directly below the root have depth 0, so 512 levels are accepted and the next is
        // refused, which bounds the recursion.
        if (depth >= 512) {
            refuse(shown, n, "nested too deep");
            return;
        }
        const struct lysc_node *s = schema_child(ps, mod, tag);
        if (s == nullptr) {
            refuse(shown, n, std::string("the model has no node \"") + tag + "\" here");
            return;
        }
        // Null stands for "no children" whatever the pointer holds when the count is 0; the leaf
        // case below relies on that.
        const yfw_map_node *kids = n->child_count > 0 ? n->children : nullptr;
        switch (s->nodetype) {
        case LYS_CONTAINER: {
            if (n->value != nullptr) {
                refuse(shown, n, "a container takes no value");
                return;
            }
            struct lyd_node *d = create(parent, seg, nullptr, 0, true);
            if (d == nullptr) {
                refuse(shown, n, ly_message(ctx_));
                return;
            }
            add_op(d, n, shown);
            for (uint32_t i = 0; kids != nullptr && i < n->child_count; ++i) node(&kids[i], d, s, shown, depth + 1);
            return;
        }
        case LYS_LIST: {
            std::string preds;
            // libyang places the keys first among the children of a compiled list, so the loop
            // ends at the first child that is no key. The predicates follow the order of the
            // schema, not of the input, and give for example [name='Eth0/1/2'].
            for (const struct lysc_node *k = lysc_node_child(s); k != nullptr && lysc_is_key(k); k = k->next) {
                const yfw_map_node *kv = nullptr;
                // The first child with the key's tag counts, whatever its namespace; a second one
                // is ignored.
                for (uint32_t i = 0; kids != nullptr && i < n->child_count && kv == nullptr; ++i)
                    if (kids[i].tag != nullptr && std::strcmp(kids[i].tag, k->name) == 0) kv = &kids[i];
                if (kv == nullptr || kv->value == nullptr) {
                    refuse(shown, n, std::string("the list entry has no key \"") + k->name + "\"");
                    return;
                }
                bool ok = false;
                std::string q = quoted(kv->value, ok);
                if (!ok) {
                    refuse(shown, kv, "a key value holding both quote characters");
                    return;
                }
                preds += std::string("[") + k->name + "=" + q + "]";
            }
            // A second pass, because a refusal here shows the complete predicates, which exist
            // only once every key was found. For the same reason kv cannot be null. The refusal is
            // for the entry n, not the key, so its value normally reads "-".
            for (const struct lysc_node *k = lysc_node_child(s); k != nullptr && lysc_is_key(k); k = k->next) {
                const yfw_map_node *kv = nullptr;
                for (uint32_t i = 0; i < n->child_count && kv == nullptr; ++i)
                    if (kids[i].tag != nullptr && std::strcmp(kids[i].tag, k->name) == 0) kv = &kids[i];
                std::string why;
                if (!read_back(kv->value, why)) {
                    refuse(shown + preds, n, why);
                    return;
                }
            }
            shown += preds;
            // lyd_new_path makes the key leaves from the predicates, so the loop below has only
            // the other children to add.
            struct lyd_node *d = create(parent, seg + preds, nullptr, 0, true);
            if (d == nullptr) {
                refuse(shown, n, ly_message(ctx_));
                return;
            }
            add_op(d, n, shown);
            for (uint32_t i = 0; kids != nullptr && i < n->child_count; ++i) {
                // Searched without a module, so a child with a key's name is skipped even under
                // another namespace. Passing keys on to node() would apply them a second time.
                const struct lysc_node *cs = schema_child(s, nullptr, kids[i].tag != nullptr ? kids[i].tag : "");
                if (cs != nullptr && lysc_is_key(cs)) continue;
                node(&kids[i], d, s, shown, depth + 1);
            }
            return;
        }
        case LYS_LEAF:
        case LYS_LEAFLIST: {
            if (kids != nullptr) {
                refuse(shown, n, "a leaf takes no children");
                return;
            }
            // The cast also serves a leaf-list: both structures are laid out alike up to the type,
            // the one member used here.
            const auto *leaf = reinterpret_cast<const struct lysc_node_leaf *>(s);
            // A leaf with an operation but no value is left out without a refusal. The empty type
            // is exempt, since having no value is its normal form. Without an operation, the
            // missing value is left for libyang to judge.
            if (n->value == nullptr && n->op != 0 && leaf->type->basetype != LY_TYPE_EMPTY) return;
            // Declared outside the block below because value may point into it until create() has
            // run.
            std::string qualified;
            const char *value = n->value;
            // An identity given by its bare name gets the module prefix, so "ieee8023adLag" is
            // passed on as its module's name, a colon and the name. A name no identity matches
            // goes on unchanged for libyang to judge, and refusals still show the value as it
            // came.
            if (value != nullptr && std::strchr(value, ':') == nullptr && has_identity(leaf->type)) {
                if (const struct lys_module *im = identity_mod(leaf->type, value)) {
                    qualified = std::string(im->name) + ":" + value;
                    value = qualified.c_str();
                }
            }
            std::string path = seg;
            // In a writable leaf-list the value identifies the instance, so it goes into the path
            // as [.='...'] and a repeat finds the one already there. A state leaf-list may hold
            // equal values, so without a predicate each one is added anew.
            if (s->nodetype == LYS_LEAFLIST && (s->flags & LYS_CONFIG_W) && value != nullptr) {
                bool ok = false;
                std::string q = quoted(value, ok);
                if (!ok) {
                    refuse(shown, n, "a value holding both quote characters");
                    return;
                }
                path += "[.=" + q + "]";
            }
            std::string why;
            if (!read_back(value, why)) {
                refuse(shown, n, why);
                return;
            }
            bool same = false;
            // LYD_NEW_PATH_UPDATE lets a leaf met again take the new value; without it libyang
            // would refuse the second one as already existing.
            struct lyd_node *d = create(parent, path, value, LYD_NEW_PATH_UPDATE, false, &same);
            if (d == nullptr) {
                refuse(shown, n, ly_message(ctx_));
                return;
            }
            add_op(d, n, shown);
            return;
        }
        default:
            refuse(shown, n, "not a data node");
            return;
        }
    }

    ly_ctx *ctx_;
    std::vector<std::string> &refused_;
    // Owned here: the first top-level sibling of the document, null until a node is accepted, and
    // kept first by create().
    struct lyd_node *first_ = nullptr;
};

// ---------------------------------------------------------------- random trees

class Shapes {
public:
    // A seed gives the same tree each time, so a failing seed can be run again. Every choice draws
    // from the one generator, so an added or removed draw changes everything after it.
    explicit Shapes(uint32_t seed) : rng_(seed) {}

    yfwhost::Spec top(ly_ctx *ctx)
    {
        // openconfig-interfaces stands twice, so it is drawn about two times in three.
        const char *mod = pick({"openconfig-interfaces", "openconfig-interfaces", "openconfig-lacp"});
        const struct lys_module *m = ly_ctx_get_module_implemented(ctx, mod);
        const struct lysc_node *s = lys_getnext(nullptr, nullptr, m->compiled, 0);
        return of(s, nullptr, 0);
    }

private:
    bool chance(int pct) { return static_cast<int>(rng_() % 100) < pct; }
    template <typename T>
    T pick(std::initializer_list<T> l)
    {
        // Taken by remainder instead of a standard distribution, whose results may differ between
        // libraries. The list must not be empty.
        return l.begin()[rng_() % l.size()];
    }

    std::string ns_of(const struct lys_module *m)
    {
        const ModuleInfo *mi = find_module(m->name);
        return mi != nullptr ? mi->ns : "urn:unknown";
    }

    std::string value_for(const struct lysc_type *t)
    {
        while (t->basetype == LY_TYPE_LEAFREF) t = reinterpret_cast<const struct lysc_type_leafref *>(t)->realtype;
        switch (t->basetype) {
        case LY_TYPE_UINT8:
        case LY_TYPE_UINT16:
        case LY_TYPE_UINT32:
        case LY_TYPE_UINT64:
            // The same list serves all widths, so a value can fit one type and overflow another:
            // 65536 is one too many for uint16 and fine for uint32. Forms such as "007" and "+5"
            // test how a number is brought to canonical form, the others how a bad one is refused.
            return pick<const char *>({"0", "7", "1500", "65535", "65536", "4294967295", "4294967296",
                                       "18446744073709551615", "18446744073709551616", "007", "+5", "-1", "1e3",
                                       " 5", "x", ""});
        case LY_TYPE_INT8:
        case LY_TYPE_INT16:
        case LY_TYPE_INT32:
        case LY_TYPE_INT64:
            return pick<const char *>({"0", "-0", "-5", "127", "-128", "128", "2147483647", "-2147483649",
                                       "9223372036854775807", "-9223372036854775808", "05", "+3", "a"});
        case LY_TYPE_BOOL: return pick<const char *>({"true", "false", "TRUE", "1", ""});
        case LY_TYPE_ENUM: {
            const auto *e = reinterpret_cast<const struct lysc_type_enum *>(t);
            if (chance(80)) return e->enums[rng_() % LY_ARRAY_COUNT(e->enums)].name;
            return pick<const char *>({"up", "NOPE", ""});
        }
        case LY_TYPE_DEC64: return pick<const char *>({"1.5", "1.50", "0", "-2.25", "abc", "1e2", "3.14159"});
        case LY_TYPE_IDENT: {
            const auto *it = reinterpret_cast<const struct lysc_type_identityref *>(t);
            const struct lysc_ident *base = it->bases[0];
            // Only identities derived directly from the first base are drawn. Half go without a
            // prefix, which exercises the lookup in identity_mod.
            if (LY_ARRAY_COUNT(base->derived) > 0 && chance(80)) {
                const struct lysc_ident *d = base->derived[rng_() % LY_ARRAY_COUNT(base->derived)];
                return chance(50) ? std::string(d->name) : std::string(d->module->name) + ":" + d->name;
            }
            return pick<const char *>({"NO_SUCH_IDENTITY", "iana-if-type:ethernetCsmacd", "x:y"});
        }
        // Everything else, unions included, gets a string, whether or not the type admits it.
        default: return string_value();
        }
    }

    std::string string_value()
    {
        // Includes each quote alone and both together, which cannot be put in a predicate, control
        // characters that do not survive being read back, and bytes that are not UTF-8.
        return pick<const char *>({"Eth0/1/2", "uplink", "", "a'b", "a\"b", "a'\"b", "back\\slash", "tab\there",
                                   "line\nfeed", "\x01\x1f", "caf\xc3\xa9", "\xff\xfe", "02:1a:2b:3c:4d:5e",
                                   "2026-01-01T00:00:00Z", "Bundle-Ether1"});
    }

    yfwhost::Spec of(const struct lysc_node *s, const struct lysc_node *parent, size_t depth)
    {
        yfwhost::Spec sp;
        sp.tag = s->name;
        // The namespace is needed at the top and where the module changes; elsewhere it is usually
        // left out, so that the node must inherit it, and given needlessly one time in ten.
        if (parent == nullptr || parent->module != s->module || chance(10))
            sp.ns = ns_of(s->module);
        // Replaces the namespace with one that is mostly wrong for the place.
        if (chance(3)) sp.ns = pick<const char *>({"urn:unknown", OCIF_NS_IFMGR_CFG, OCIF_NS_OC_LACP});
        // Gives 0 to 5, where 0 is the same as no operation.
        if (chance(5)) sp.op = static_cast<uint32_t>(rng_() % 6);
        if (s->nodetype & (LYS_LEAF | LYS_LEAFLIST)) {
            const auto *leaf = reinterpret_cast<const struct lysc_node_leaf *>(s);
            if (!chance(4)) {
                sp.value = value_for(leaf->type);
                sp.has_value = true;
            }
            if (chance(2)) sp.kids.push_back(yfwhost::N("stray", "1"));
            return sp;
        }
        // A value on a container is refused; on a list entry it only shows up in the text of a
        // refusal.
        if (chance(2)) {
            sp.value = "v";
            sp.has_value = true;
        }
        // Ends the recursion. A list this deep stops before its keys are added, so it also yields
        // an entry without a key.
        if (depth > 7) return sp;
        std::vector<const struct lysc_node *> kids;
        for (const struct lysc_node *c = nullptr; (c = lys_getnext(c, s, nullptr, 0)) != nullptr;) kids.push_back(c);
        if (s->nodetype == LYS_LIST) {
            for (const struct lysc_node *k = lysc_node_child(s); k != nullptr && lysc_is_key(k); k = k->next) {
                if (chance(4)) continue;
                const auto *leaf = reinterpret_cast<const struct lysc_node_leaf *>(k);
                // Mostly drawn from four fixed values, so that entries often share a key and have
                // to be merged.
                yfwhost::Spec key = yfwhost::N(k->name, chance(70) ? pick<const char *>({"Eth0/1/2", "Eth0/1/3", "10", "0"})
                                                                  : value_for(leaf->type).c_str());
                sp.kids.push_back(key);
            }
        }
        // One to six children near the top and one to three from depth 3 on, which keeps trees
        // from growing too fast. A node without children must not reach the remainder by
        // kids.size() below.
        const size_t want = kids.empty() ? 0 : 1 + rng_() % (depth < 3 ? 6 : 3);
        for (size_t i = 0; i < want; ++i) {
            // Drawn with repetition from all children, keys included, so a key may turn up a
            // second time with another value.
            const struct lysc_node *c = kids[rng_() % kids.size()];
            const size_t times = (c->nodetype & (LYS_LIST | LYS_LEAFLIST)) ? 1 + rng_() % 3 : (chance(10) ? 2 : 1);
            for (size_t t = 0; t < times; ++t) sp.kids.push_back(of(c, s, depth + 1));
        }
        if (chance(5)) sp.kids.push_back(yfwhost::N("no-such-node", "1"));
        return sp;
    }

    std::mt19937 rng_;
};

struct PublishedPrintTest : ::testing::Test {
    void SetUp() override { yfwhost::reset_all(); }
};

}  // namespace

TEST_F(PublishedPrintTest, RandomTreesPrintAsLibyangBuildsAndPrintsThem)
{
    OCIFMAP_NEED_MODELS();
    YangModels &m = models();
    ASSERT_TRUE(m.loaded());
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Shapes shapes(seed);
        yfwhost::Spec tops = yfwhost::N("");
        // One to three top nodes: seed 1 gives two, seed 2 three, seed 3 one.
        const size_t count = 1 + seed % 3;
        for (size_t i = 0; i < count; ++i) tops.kids.push_back(shapes.top(m.ctx()));
        yfwhost::Session s(10);
        yfw_map_node *root = s.build(tops);

        std::vector<std::string> want_refused, got_refused;
        const std::string want = Reference(m.ctx(), want_refused).print(root);
        std::string got, err;
        ASSERT_TRUE(m.print(root, got, got_refused, err)) << err;
        ASSERT_EQ(want, got);
        // The refusals are compared in order as well as in wording, so the printer has to walk the
        // input in the same order as Reference.
        ASSERT_EQ(want_refused, got_refused);
    }
}

TEST_F(PublishedPrintTest, TheOutputTreePrintsAsItsRecords)
{
    OCIFMAP_NEED_MODELS();
    YangModels &m = models();
    yfwhost::Session s(10);
    // list is 1 where a path starts a new list entry or leaf-list value; the paths after it fill
    // the entry started last, so the order of the calls matters. A failed ASSERT_EQ leaves only
    // the lambda, not the test.
    auto add = [&](const char *path, const char *ns, const char *value, uint32_t list = 0) {
        yfw_map_datatree *out = nullptr;
        ASSERT_EQ(0u, yfw_map_datatree_add_path_flagged(s.ctx(), s.tree(), path, ns, value, nullptr, &out, list, 0));
    };
    add("/lacp/config/system-priority", OCIF_NS_OC_LACP, "7");
    // The third name repeats the first, so its entry is merged into that one. Its equal state is
    // no refusal, but its bad ifindex is refused again, which makes three.
    for (const char *name : {"Eth0/1/2", "Bundle-Ether1", "Eth0/1/2"}) {
        add("/interfaces/interface", OCIF_NS_OC_INTERFACES, nullptr, 1);
        add("/interfaces/interface/name", OCIF_NS_OC_INTERFACES, name);
        add("/interfaces/interface/state/counters/in-octets", OCIF_NS_OC_INTERFACES, "5");
        add("/interfaces/interface/state/mtu", OCIF_NS_OC_INTERFACES, "1500");
        add("/interfaces/interface/state/type", OCIF_NS_OC_INTERFACES, "ieee8023adLag");
        add("/interfaces/interface/aggregation/state/member", OCIF_NS_OC_AGGREGATE, "Eth0/1/3", 1);
        // The same member twice is intended: a state leaf-list may hold equal values.
        add("/interfaces/interface/aggregation/state/member", OCIF_NS_OC_AGGREGATE, "Eth0/1/3", 1);
        add("/interfaces/interface/state/ifindex", OCIF_NS_OC_INTERFACES, "x");
    }
    std::vector<std::string> from_nodes, from_records;
    std::string text, err;
    {
        // The inner block ends the life of the stream before text is compared.
        OutStream out(text);
        ASSERT_TRUE(m.print(s.out_root(), out, from_nodes, err)) << err;
    }
    s.refresh();
    std::string want;
    ASSERT_TRUE(m.print(s.root_node(), want, from_records, err)) << err;
    EXPECT_EQ(want, text);
    EXPECT_EQ(from_records, from_nodes);
    EXPECT_EQ(3u, from_nodes.size());  // ifindex "x" of each entry
    // lacp was added first, so this shows that the printed order is not the order of adding.
    EXPECT_LT(text.find("openconfig-interfaces:interfaces"), text.find("openconfig-lacp:lacp"));
}

// A leaf met again with the value it holds (two entries of one key, each with
// the same state) is the same leaf: nothing is refused.
TEST_F(PublishedPrintTest, ALeafMetAgainWithItsValueIsNoRefusal)
{
    OCIFMAP_NEED_MODELS();
    yfwhost::Session s(10);
    yfwhost::Spec root = yfwhost::N("");
    for (int i = 0; i < 2; ++i)
        root.kids.push_back(yfwhost::N("interfaces", {yfwhost::N("interface", {yfwhost::N("name", "Eth0/1/2"),
                                                                               yfwhost::N("state", {yfwhost::N("mtu", "1500")})})})
                                .with_ns(OCIF_NS_OC_INTERFACES));
    std::vector<std::string> refused;
    std::string out, err;
    ASSERT_TRUE(models().print(s.build(root), out, refused, err)) << err;
    // refused[0] is evaluated only when the expectation fails, that is when the vector has an
    // element.
    EXPECT_TRUE(refused.empty()) << refused[0];
    EXPECT_NE(std::string::npos, out.find("\"mtu\": 1500")) << out;
}

// A value holding a character a YANG string cannot hold is left out with its reason, as libyang gives it when it
// reads the printed answer back (a control character is printed as an escape, the rest as it stands); a key
// holding one leaves its entry out.  Tab, newline, DEL and U+FFFD are printed.
TEST_F(PublishedPrintTest, AValueHoldingACharacterYangExcludesIsLeftOutWithLibyangsReason)
{
    OCIFMAP_NEED_MODELS();
    yfwhost::Session s(10);
    auto add = [&](const char *path, const char *value, uint32_t list = 0) {
        yfw_map_datatree *out = nullptr;
        ASSERT_EQ(0u, yfw_map_datatree_add_path_flagged(s.ctx(), s.tree(), path, OCIF_NS_OC_INTERFACES, value,
                                                        nullptr, &out, list, 0));
    };
    // In E1 the literal is split after \x01 because a hex escape takes in all hex digits that
    // follow, and b is one. In the last entry it is the name that is bad, and the description
    // "key" marks it for the loop below.
    const struct {
        const char *name;
        const char *description;
        const char *reason;  // none: printed
    } entries[] = {
        {"E1", "a\x01" "b", "Invalid character reference \"\\u0001\" (0x00000001)."},
        {"E2", "a\bb", "Invalid character reference \"\\u0008\" (0x00000008)."},
        {"E3", "a\x1f", "Invalid character reference \"\\u001F\" (0x0000001f)."},
        {"E4", "a\xef\xbf\xbf", "Invalid character 0x0000ffff."},
        {"E5", "a\xef\xb7\x90", "Invalid character 0x0000fdd0."},
        {"E6", "a\xf3\xbf\xbf\xbe", "Invalid character 0x000ffffe."},
        {"E7", "tab\there\nDEL\x7f\xef\xbf\xbd", nullptr},
        {"E\x01", "key", "Invalid character reference \"\\u0001\" (0x00000001)."},
    };
    std::vector<std::string> want;
    for (const auto &e : entries) {
        add("/interfaces/interface", nullptr, 1);
        add("/interfaces/interface/name", e.name);
        add("/interfaces/interface/state/description", e.description);
        if (e.reason == nullptr) continue;
        const std::string entry = "refused: /openconfig-interfaces:interfaces/interface[name='" +
                                  yfwhost::json::printable(e.name) + "']";
        // For a bad key the refusal names the entry and shows "-", as an entry has no value. Its
        // description gives no line of its own, because the entry is dropped before its children
        // are reached.
        want.push_back(std::strcmp(e.description, "key") == 0
                           ? entry + " = -: " + e.reason
                           : entry + "/state/description = " + yfwhost::json::printable(e.description) + ": " +
                                 e.reason);
    }
    std::vector<std::string> refused;
    std::string text, err;
    {
        OutStream out(text);
        ASSERT_TRUE(models().print(s.out_root(), out, refused, err)) << err;
    }
    EXPECT_EQ(want, refused);
    EXPECT_NE(std::string::npos, text.find("\"description\": \"tab\\u0009here\\u000ADEL\x7f\xef\xbf\xbd\"")) << text;
    EXPECT_NE(std::string::npos, text.find("\"name\": \"E6\"")) << text;  // the entry, without its description
    EXPECT_EQ(std::string::npos, text.find("\"name\": \"E\\u0001")) << text;
    // The descriptions of E1 to E6 all begin with a, so one search shows that none was printed.
    EXPECT_EQ(std::string::npos, text.find("\"a")) << text;
}

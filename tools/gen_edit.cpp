// Edit-direction backend: one source per published model with its three
// defaults, the generated handler bodies and their weak plain names, the
// default augments hooks, the node table the edit engine walks, and a thin
// function per walker that enters the engine at its row.
//
// What it reads of a schema file (beside the common attributes):
//   container  walker= handler= bind= hook= hook-body= [config=false|state]
//              [export] [weak] [no-handler] [expand=TAG,TAG...]
//   list       walker= handler= bind= hook= hook-body= path= key=TAG
//              [keys-only=TAG,...] [childless=TAG,...] [keys-required] [loose-keys]
//   leaf       walker= handler= bind= [key] [form=config|state|key|list|call]
//   leaf-list  walker= handler= bind=
//   call       call=NAME [config=false|state]
// and the actions of a gen (or man) handler:
//   => add PATH ns=ALIAS [value=TEXT] [flags=N] [list=1]
//   => call NAME
//
// What both backends emit alike is Backend's (gen_common.h): the records of
// a function are named after it (the handler ymap_..._leaf_lvla_a has
// leaf_lvla_a_slots, _adds, _body), the arrays of a row after its walker
// (lvla_interfaces_interface_kids, _expand, _childless), and every node's
// definitions and every row carry a comment with the row's index, schema
// path and line.  What is the edit direction's own: the forms of its bodies,
// its list keys and the call lists of its expansion walks
// (src/walk/tables.h).
#include <exception>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gen_common.h"

namespace ocifgen {

namespace {

// A hand-written function a generated body hands its node to.  $0 name, $1 parameters.
const char *kWeakExternDecl = R"cc(
extern "C" __attribute__((weak)) uint32_t $0($1);
)cc";

// One step of an expansion walk's call list.  $0 row, $1 flags, $2 its tag.
const char *kStep = R"cc(
    {.row = $0, .flags = $1},  // $2
)cc";

std::vector<std::string> split_list(const std::string &s) {
    std::vector<std::string> r;
    std::string cur;
    for (char c : s) {
        if (c == ',') {
            if (!cur.empty()) r.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) r.push_back(cur);
    return r;
}

struct Step {
    uint32_t row;
    bool get_only;
    bool bracket;
};

struct EditGen : Backend {
    EditGen(const Model &model, Output &o, std::string &e) : Backend(model, o, e, "DIR_EDIT") {}

    // A hand-written function a generated body hands its node to; until it is linked the body answers
    // as the leaf default.
    void weak_extern_decl(const std::string &name) {
        if (declared.count(name)) return;
        declared.insert(name);
        fwd += fill(kWeakExternDecl, name, kParams);
        out.decls += "uint32_t " + name + "(" + kParams + ");\n";
    }

    static bool config_false(const Node *n) {
        for (; n != nullptr; n = n->parent)
            if (n->config_false) return true;
        return false;
    }

    const Node *key_of(const Node &list) const {
        std::string k = list.get("key");
        for (const auto &c : list.children)
            if ((c->is_leafy() && c->flag("key")) || (!k.empty() && c->tag == k && c->kind == Kind::Leaf))
                return c.get();
        return nullptr;
    }

    std::string key_tag(const Node &list) const {
        std::string k = list.get("key");
        if (!k.empty()) return k;
        const Node *kn = key_of(list);
        return kn ? kn->tag : std::string();
    }

    bool is_key(const Node &n) const { return n.parent && n.parent->kind == Kind::List && key_of(*n.parent) == &n; }

    std::string default_of(const Node &n) const {
        if (n.kind == Kind::Container) return m.default_container;
        if (n.kind == Kind::List) return m.default_list;
        return m.default_leaf;
    }

    // The generated body of a leaf or list handler from the node's actions: its form decides every add's
    // value and request node; a call hands the node to a hand-written function.
    bool gen_body(const Node &n, const std::string &name) {
        std::string form = n.get("form");
        if (form.empty()) {
            if (n.kind == Kind::List)
                form = "list";
            else if (is_key(n))
                form = "key";
            else if (config_false(&n))
                form = "state";
            else
                form = "config";
        }
        std::string call;
        int call_line = n.line;
        std::string adds;
        size_t add_count = 0;
        for (const Action &a : n.actions) {
            if (a.verb == "call") {
                if (a.args.empty()) return fail(&n, a.line, "call needs a function name");
                call = a.args[0];
                if (!call.empty() && call[0] == '$') call = m.prefix + call.substr(1);
                call_line = a.line;
                form = "call";
            } else if (a.verb == "add") {
                if (a.args.empty()) return fail(&n, a.line, "add needs a path");
                std::string ns = a.has("ns") ? m.ns_expr(a.get("ns")) : "nullptr";
                std::string value = a.has("value") && a.get("value") != "none" ? c_string(a.get("value")) : "nullptr";
                adds += add_line("nullptr", c_string(a.args[0]), ns, value,
                                 value == "nullptr" ? "ocif::walk::AV_NODE" : "ocif::walk::AV_FIXED", "0",
                                 static_cast<uint32_t>(std::stoul(a.get("list", n.kind == Kind::List ? "1" : "0"))),
                                 static_cast<uint32_t>(std::stoul(a.get("flags", "0"), nullptr, 0)), a.line);
                ++add_count;
            } else {
                return fail(&n, a.line, "unknown edit action '" + a.verb + "'");
            }
        }
        static const std::map<std::string, const char *> forms = {{"config", "FORM_CONFIG"},
                                                                  {"state", "FORM_STATE"},
                                                                  {"key", "FORM_KEY"},
                                                                  {"list", "FORM_LIST"},
                                                                  {"call", "FORM_STEPS"}};
        if (!forms.count(form)) return fail(&n, n.attr_line("form"), "unknown form '" + form + "'");
        if (form == "call" && call.empty()) return fail(&n, n.attr_line("form"), "form call needs => call NAME");
        const std::string gname = "__" + name;
        if (defined.count(gname)) return true;
        if (!call.empty()) {
            // The whole body hands the node over: its call is its one step.
            weak_extern_decl(call);
            adds = add_line(call, "nullptr", "nullptr", "nullptr", "ocif::walk::AV_NONE", "0", 0, 0, call_line);
            add_count = 1;
        }
        body_fn(gname, name, false, forms.at(form), adds, add_count, n.line);
        return true;
    }

    // The handler name of a node and what stands behind its weak name.
    bool gen_handler(const Node &n) {
        if (n.handler.empty()) {
            if (n.kind == Kind::Container) return true;  // walked without handler
            if (n.kind == Kind::Call || n.kind == Kind::Augment) return true;
            return fail(&n, "an edit " + std::string(kind_name(n.kind)) + " needs handler=");
        }
        const bool cont = n.kind == Kind::Container;
        switch (n.bind) {
        case Bind::None:
        case Bind::Default: weak_alias(n.handler, default_of(n), cont); return true;
        case Bind::Extern: extern_decl(n.handler, cont, true); return true;
        case Bind::Gen:
        case Bind::Man:
            if (cont) {
                if (n.bind == Bind::Man || n.actions.empty()) {
                    weak_alias(n.handler, default_of(n), cont);
                    return true;
                }
                return fail(&n, n.attr_line("bind"), "edit container handlers map nothing: bind=default or man");
            }
            if (n.bind == Bind::Man && n.actions.empty()) {
                weak_alias(n.handler, default_of(n), false);
                return true;
            }
            if (!gen_body(n, n.handler)) return false;
            weak_alias(n.handler, "__" + n.handler, false);
            return true;
        }
        return true;
    }

    // The generated default body of an augments hook: an added node is refused.
    bool gen_hook(const Node &n) {
        if (n.hook.empty() || n.hook_bind == Bind::None) return true;
        if (n.hook_bind == Bind::Extern) {
            extern_decl(n.hook, false, true);
            return true;
        }
        const std::string gname = "__" + n.hook;
        if (!defined.count(gname)) body_fn(gname, gname, false, "FORM_AUGMENT_HOOK", "", 0, n.line);
        weak_alias(n.hook, gname, false);
        return true;
    }

    // A child named by the expansion list of attribute attr.
    bool find_child(const Node &parent, const std::string &attr, const std::string &tag, const Node *&out_child) {
        for (const auto &c : parent.children)
            if (c->tag == tag) {
                out_child = c.get();
                return true;
            }
        return fail(&parent, parent.attr_line(attr), "no child '" + tag + "' for the expansion list");
    }

    // Explicit call list (attribute), or the rule: config children (in the bracket when asked), then state ones.
    bool steps_of(const Node &n, const std::string &attr, bool with_key, bool bracket, std::vector<Step> &out) {
        const Node *key = n.kind == Kind::List ? key_of(n) : nullptr;
        auto push = [&](const Node *c) {
            bool cf = config_false(c);
            out.push_back(Step{index.at(c), cf, bracket && !cf});
        };
        if (n.has(attr)) {
            for (const std::string &t : split_list(n.get(attr))) {
                const Node *c = nullptr;
                if (!find_child(n, attr, t, c)) return false;
                push(c);
            }
            return true;
        }
        if (with_key && key) push(key);
        for (const auto &c : n.children)
            if (c.get() != key && !config_false(c.get())) push(c.get());
        for (const auto &c : n.children)
            if (c.get() != key && config_false(c.get())) push(c.get());
        return true;
    }

    std::string steps_array(const std::string &name, const std::vector<Step> &steps) {
        if (steps.empty()) return "nullptr";
        std::string lines;
        for (const Step &s : steps) {
            std::vector<std::string> f;
            if (s.get_only) f.push_back("ocif::walk::SF_GET_ONLY");
            if (s.bracket) f.push_back("ocif::walk::SF_BRACKET");
            lines += fill(kStep, s.row, flags_text(f), m.preorder[s.row]->tag);
        }
        body += fill(kStaticArray, "ocif::walk::Step", name, lines);
        return name;
    }

    static const char *row_kind(const Node &n, bool key) {
        switch (n.kind) {
        case Kind::Container: return "K_CONTAINER";
        case Kind::List: return "K_LIST";
        case Kind::Leaf: return key ? "K_KEY" : "K_LEAF";
        case Kind::LeafList: return "K_LEAF_LIST";
        case Kind::Call: return "K_CALL";
        case Kind::Augment: return "K_AUGMENT";
        }
        return "K_CONTAINER";
    }

    // The row of a node, with its list key and the call lists of its expansion walks.
    bool row(const Node &n, RowText &r) {
        r.edit = true;
        r.kind = row_kind(n, is_key(n));
        std::vector<std::string> fl;
        if (config_false(&n)) fl.push_back("ocif::walk::F_STATE");
        if (n.kind == Kind::Container && !config_false(&n)) fl.push_back("ocif::walk::F_DELETE_EXPANDS");
        if (n.kind == Kind::Container && (n.flag("no-handler") || n.handler.empty()))
            fl.push_back("ocif::walk::F_NO_HANDLER");
        if (n.kind == Kind::List && n.flag("keys-required")) fl.push_back("ocif::walk::F_KEYS_REQUIRED");
        if (n.kind == Kind::List && n.flag("loose-keys")) fl.push_back("ocif::walk::F_LOOSE_KEYS");
        r.flags = flags_text(fl);
        if (n.kind == Kind::Container && !n.handler.empty() && !n.flag("no-handler"))
            r.container_handler = n.handler;
        else if (n.kind == Kind::Call)
            r.handler = n.call;
        else if (n.kind != Kind::Container && !n.handler.empty())
            r.handler = n.handler;
        if (!n.hook.empty() && n.hook_bind != Bind::None) r.hook = n.hook;
        if (n.kind == Kind::List) {
            r.list_path = c_string(n.list_path);
            const std::string k = key_tag(n);
            r.key_tag = k.empty() ? "nullptr" : c_string(k);
            if (const Node *kn = key_of(n)) r.key_row = std::to_string(index.at(kn));
        }
        const std::string &self = n.kind == Kind::Call ? n.call : n.walker;
        std::vector<Step> a, b;
        if (n.kind == Kind::Augment) {
            // A config false child (the aggregate id below the Ethernet state) is called again only
            // in a get, outside the op bracket of a deletion.
            for (const auto &c : n.children) {
                const bool cf = config_false(c.get());
                a.push_back(Step{index.at(c.get()), cf, !cf});
            }
        } else if (n.kind == Kind::Container) {
            if (!steps_of(n, "expand", false, true, a)) return false;
        } else if (n.kind == Kind::List) {
            if (!steps_of(n, "keys-only", false, false, a)) return false;
            if (!steps_of(n, "childless", true, true, b)) return false;
        }
        if (!a.empty()) r.expand = steps_array(records(self, "expand"), a);
        r.expand_count = a.size();
        if (!b.empty()) r.childless = steps_array(records(self, "childless"), b);
        r.childless_count = b.size();
        return true;
    }

    bool run() {
        for (Node *n : m.preorder) {
            if (n->kind != Kind::Call && n->walker.empty()) return fail(n, "an edit node needs walker=");
            if (n->kind == Kind::Call && n->call.empty()) return fail(n, "a call node needs call=");
            if (n->kind == Kind::List && n->list_path.empty()) return fail(n, "a list needs path=");
            if (n->kind == Kind::List && key_tag(*n).empty()) return fail(n, "a list needs key=");
            const uint32_t row = static_cast<uint32_t>(index.size());
            index[n] = row;
        }
        if (!declare_walkers()) return false;
        defaults("FORM_UNMAPPED", "FORM_QUIET", "FORM_CHECKED");
        for (const Node *n : m.preorder) {
            if (!commented(*n, [&] {
                    if (n->kind == Kind::Call) {
                        extern_decl(n->call, false, true);
                        return true;
                    }
                    return gen_handler(*n) && gen_hook(*n);
                }))
                return false;
        }
        std::vector<RowText> rows(m.preorder.size());
        for (size_t i = 0; i < m.preorder.size(); ++i)
            if (!row(*m.preorder[i], rows[i])) return false;
        finish(rows);
        return true;
    }
};

}  // namespace

bool generate_edit(const Model &m, Output &out, std::string &err) {
    EditGen g(m, out, err);
    try {
        return g.run();
    } catch (const std::exception &e) {
        err = m.path + ": " + e.what();
        return false;
    }
}

// The words this backend reads of an edit schema file beside the parser's own (schema/README.md); the
// parser refuses any other.
const Vocabulary &edit_vocabulary() {
    static const Word name{Val::Name}, tags{Val::Tags};
    static const Vocabulary v{
        {{"defaults", {Val::OneOf, "generate|none"}}},
        {{"key", {Val::Tag}},
         {"keys-only", tags},
         {"childless", tags},
         {"expand", tags},
         {"form", {Val::OneOf, "config|state|key|list|call"}}},
        {"state", "export", "weak", "no-handler", "keys-required", "loose-keys", "key"},
        {{"add",
          {{{Val::Path}}, {{"ns", {}}, {"value", {}}, {"list", {Val::OneOf, "0|1"}}, {"flags", {Val::Number}}}, {}}},
         {"call", {{name}, {}, {}}}},
    };
    return v;
}

}  // namespace ocifgen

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
#include <exception>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "gen.h"

namespace ocifgen {

namespace {

const char *kParams = "yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree";
const char *kContParams = "yfw_map_ctx *ctx, yfw_map_node *node, uint32_t child_count, yfw_map_datatree *tree";
const char *kExport = "__attribute__((visibility(\"default\")))";
const char *kHidden = "__attribute__((visibility(\"hidden\")))";
const char *kSlotInit = "0xffffffffu";
const int kRowSites = 19;  // ocif::edit::SITE_COUNT
const int kFnSites = 3;    // ocif::edit::FN_SITE_COUNT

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

std::string slot_init(int n) {
    std::string s = "{";
    for (int i = 0; i < n; ++i) s += std::string(i ? ", " : "") + kSlotInit;
    return s + "}";
}

struct Step {
    uint32_t row;
    bool get_only;
    bool bracket;
};

struct Gen {
    const Model &m;
    Output &out;
    std::string &err;
    std::ostringstream fwd;   // declarations of names defined elsewhere
    std::ostringstream body;  // definitions
    std::set<std::string> defined;
    std::set<std::string> declared;
    std::map<const Node *, uint32_t> index;
    std::vector<const Node *> rows;
    int fn_count = 0;

    Gen(const Model &model, Output &o, std::string &e) : m(model), out(o), err(e) {}

    bool fail(const Node *n, const std::string &msg) {
        err = m.error_at(n, msg);
        return false;
    }

    // A name this file defines, declared in the generated header.
    void header_decl(const std::string &name, bool cont, const char *vis) {
        if (declared.count(name)) return;
        declared.insert(name);
        out.decls += std::string(vis) + " uint32_t " + name + "(" + (cont ? kContParams : kParams) + ");\n";
    }

    // A name defined elsewhere (hand-written, another file or library).
    void extern_decl(const std::string &name, bool cont) {
        if (declared.count(name)) return;
        declared.insert(name);
        fwd << "extern \"C\" uint32_t " << name << "(" << (cont ? kContParams : kParams) << ");\n";
        out.decls += "uint32_t " + name + "(" + (cont ? kContParams : kParams) + ");\n";
    }

    // A hand-written function a generated body hands its node to; until it is linked the body answers
    // as the leaf default.
    void weak_extern_decl(const std::string &name) {
        if (declared.count(name)) return;
        declared.insert(name);
        fwd << "extern \"C\" __attribute__((weak)) uint32_t " << name << "(" << kParams << ");\n";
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

    // Emits a function's own message-site record; returns the expression naming it.
    std::string fn_sites(const std::string &name) {
        std::string v = "k_fn" + std::to_string(fn_count++);
        body << "static uint32_t " << v << "_slots[" << kFnSites << "] = " << slot_init(kFnSites) << ";\n";
        body << "static const ocif::edit::FnSites " << v << " = {" << c_string(name) << ", " << v << "_slots, __LINE__};\n";
        return v;
    }

    void weak_alias(const std::string &name, const std::string &target, bool cont) {
        if (defined.count(name)) return;
        defined.insert(name);
        header_decl(name, cont, kExport);
        body << "extern \"C\" " << kExport << " uint32_t " << name << "(" << (cont ? kContParams : kParams)
             << ") __attribute__((weak, alias(" << c_string(target) << ")));\n";
    }

    bool gen_defaults() {
        if (m.header.count("defaults") && m.header.at("defaults") == "none") return true;
        struct D {
            std::string name;
            const char *fn;
            bool cont;
        };
        for (const D &d : {D{m.default_leaf, "default_leaf", false}, D{m.default_list, "default_list", false},
                           D{m.default_container, "default_container", true}}) {
            if (defined.count(d.name)) continue;
            defined.insert(d.name);
            header_decl(d.name, d.cont, kExport);
            std::string s = fn_sites(d.name);
            body << "extern \"C\" " << kExport << " uint32_t " << d.name << "(" << (d.cont ? kContParams : kParams)
                 << ") {\n    return ocif::edit::" << d.fn << "(" << s
                 << (d.cont ? ", ctx, node, child_count, tree);\n}\n" : ", ctx, node, tree);\n}\n");
        }
        return true;
    }

    std::string default_of(const Node &n) const {
        if (n.kind == Kind::Container) return m.default_container;
        if (n.kind == Kind::List) return m.default_list;
        return m.default_leaf;
    }

    // The generated body of a leaf or list handler from the node's actions.
    bool gen_body(const Node &n, const std::string &name) {
        std::string form = n.get("form");
        if (form.empty()) {
            if (n.kind == Kind::List) form = "list";
            else if (is_key(n)) form = "key";
            else if (config_false(&n)) form = "state";
            else form = "config";
        }
        std::string call;
        std::vector<std::string> adds;
        for (const Action &a : n.actions) {
            if (a.verb == "call") {
                if (a.args.empty()) return fail(&n, "call needs a function name");
                call = a.args[0];
                if (!call.empty() && call[0] == '$') call = m.prefix + call.substr(1);
                form = "call";
            } else if (a.verb == "add") {
                if (a.args.empty()) return fail(&n, "add needs a path");
                std::string ns = a.has("ns") ? m.ns_expr(a.get("ns")) : "nullptr";
                std::string value = a.has("value") && a.get("value") != "none" ? c_string(a.get("value")) : "nullptr";
                adds.push_back("{" + c_string(a.args[0]) + ", " + ns + ", " + value + ", " +
                               std::to_string(std::stoul(a.get("list", n.kind == Kind::List ? "1" : "0"))) + "u, " +
                               std::to_string(std::stoul(a.get("flags", "0"), nullptr, 0)) + "u}");
            } else {
                return fail(&n, "unknown edit action '" + a.verb + "'");
            }
        }
        static const std::map<std::string, std::string> forms = {{"config", "FORM_CONFIG"}, {"state", "FORM_STATE"},
                                                                  {"key", "FORM_KEY"},       {"list", "FORM_LIST"},
                                                                  {"call", "FORM_CALL"}};
        if (!forms.count(form)) return fail(&n, "unknown form '" + form + "'");
        if (form == "call" && call.empty()) return fail(&n, "form call needs => call NAME");
        if (!call.empty()) weak_extern_decl(call);
        std::string gname = "__" + name;
        if (defined.count(gname)) return true;
        defined.insert(gname);
        header_decl(gname, false, kExport);
        std::string v = "k_gen" + std::to_string(fn_count++);
        body << "static uint32_t " << v << "_slots[" << kFnSites << "] = " << slot_init(kFnSites) << ";\n";
        if (!adds.empty()) {
            body << "static const ocif::edit::GenAdd " << v << "_adds[] = {\n";
            for (const std::string &a : adds) body << "    " << a << ",\n";
            body << "};\n";
        }
        body << "static const ocif::edit::GenHandler " << v << " = {{" << c_string(gname) << ", " << v
             << "_slots, __LINE__}, ocif::edit::" << forms.at(form) << ", "
             << (adds.empty() ? "nullptr" : v + "_adds") << ", " << adds.size() << ", "
             << (call.empty() ? "nullptr" : call) << "};\n";
        body << "extern \"C\" " << kExport << " uint32_t " << gname << "(" << kParams
             << ") {\n    return ocif::edit::gen_handler(" << v << ", ctx, node, tree);\n}\n";
        return true;
    }

    // The handler name of a node and what stands behind its weak name.
    bool gen_handler(const Node &n) {
        if (n.handler.empty()) {
            if (n.kind == Kind::Container) return true;  // walked without handler
            if (n.kind == Kind::Call || n.kind == Kind::Augment) return true;
            return fail(&n, "an edit " + std::string(kind_name(n.kind)) + " needs handler=");
        }
        bool cont = n.kind == Kind::Container;
        switch (n.bind) {
            case Bind::None:
            case Bind::Default:
                weak_alias(n.handler, default_of(n), cont);
                return true;
            case Bind::Extern:
                extern_decl(n.handler, cont);
                return true;
            case Bind::Gen:
            case Bind::Man:
                if (cont) {
                    if (n.bind == Bind::Man || n.actions.empty()) {
                        weak_alias(n.handler, default_of(n), cont);
                        return true;
                    }
                    return fail(&n, "edit container handlers map nothing: bind=default or man");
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

    bool gen_hook(const Node &n) {
        if (n.hook.empty() || n.hook_bind == Bind::None) return true;
        if (n.hook_bind == Bind::Extern) {
            extern_decl(n.hook, false);
            return true;
        }
        std::string gname = "__" + n.hook;
        if (!defined.count(gname)) {
            defined.insert(gname);
            header_decl(gname, false, kExport);
            std::string s = fn_sites(gname);
            body << "extern \"C\" " << kExport << " uint32_t " << gname << "(" << kParams
                 << ") {\n    return ocif::edit::default_hook(" << s << ", ctx, node, tree);\n}\n";
        }
        weak_alias(n.hook, gname, false);
        return true;
    }

    bool find_child(const Node &parent, const std::string &tag, const Node *&out_child) {
        for (const auto &c : parent.children)
            if (c->tag == tag) {
                out_child = c.get();
                return true;
            }
        return fail(&parent, "no child '" + tag + "' for the expansion list");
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
                if (!find_child(n, t, c)) return false;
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
        body << "static const ocif::edit::Step " << name << "[] = {";
        for (size_t i = 0; i < steps.size(); ++i) {
            std::string f = "0";
            if (steps[i].get_only && steps[i].bracket) f = "ocif::edit::SF_GET_ONLY | ocif::edit::SF_BRACKET";
            else if (steps[i].get_only) f = "ocif::edit::SF_GET_ONLY";
            else if (steps[i].bracket) f = "ocif::edit::SF_BRACKET";
            body << (i ? ", " : "") << "{" << steps[i].row << ", " << f << "}";
        }
        body << "};\n";
        return name;
    }

    bool gen_table() {
        std::string id = c_ident(m.ident);
        body << "\nstatic_assert(ocif::edit::SITE_COUNT == " << kRowSites << ", \"site count of the edit rows\");\n";
        body << "static uint32_t k_row_slots[" << rows.size() << "][" << kRowSites << "] = {\n";
        for (size_t i = 0; i < rows.size(); ++i) body << "    " << slot_init(kRowSites) << ",\n";
        body << "};\n";
        std::vector<std::string> kids(rows.size(), "nullptr"), exp(rows.size(), "nullptr"),
            cl(rows.size(), "nullptr");
        std::vector<size_t> nkids(rows.size(), 0), nexp(rows.size(), 0), ncl(rows.size(), 0);
        for (size_t i = 0; i < rows.size(); ++i) {
            const Node &n = *rows[i];
            if (!n.children.empty()) {
                body << "static const uint16_t k_kids" << i << "[] = {";
                for (size_t j = 0; j < n.children.size(); ++j)
                    body << (j ? ", " : "") << index.at(n.children[j].get());
                body << "};\n";
                kids[i] = "k_kids" + std::to_string(i);
                nkids[i] = n.children.size();
            }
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
            exp[i] = steps_array("k_exp" + std::to_string(i), a);
            nexp[i] = a.size();
            cl[i] = steps_array("k_childless" + std::to_string(i), b);
            ncl[i] = b.size();
        }
        body << "\nstatic const ocif::edit::Row k_rows[" << rows.size() << "] = {\n";
        for (size_t i = 0; i < rows.size(); ++i) {
            const Node &n = *rows[i];
            const char *kind = "ROW_CONTAINER";
            switch (n.kind) {
                case Kind::Container: kind = "ROW_CONTAINER"; break;
                case Kind::List: kind = "ROW_LIST"; break;
                case Kind::Leaf: kind = is_key(n) ? "ROW_KEY" : "ROW_LEAF"; break;
                case Kind::LeafList: kind = "ROW_LEAF_LIST"; break;
                case Kind::Call: kind = "ROW_CALL"; break;
                case Kind::Augment: kind = "ROW_AUGMENT"; break;
            }
            std::vector<std::string> fl;
            if (config_false(&n)) fl.push_back("ocif::edit::RF_CONFIG_FALSE");
            if (n.kind == Kind::Container && !config_false(&n)) fl.push_back("ocif::edit::RF_DELETE_EXPANDS");
            if (n.kind == Kind::Container && (n.flag("no-handler") || n.handler.empty()))
                fl.push_back("ocif::edit::RF_NO_HANDLER");
            if (n.kind == Kind::List && n.flag("keys-required")) fl.push_back("ocif::edit::RF_KEYS_REQUIRED");
            if (n.kind == Kind::List && n.flag("loose-keys")) fl.push_back("ocif::edit::RF_LOOSE_KEYS");
            std::string flags = "0";
            if (!fl.empty()) {
                flags = fl[0];
                for (size_t k = 1; k < fl.size(); ++k) flags += " | " + fl[k];
            }
            std::string name = n.kind == Kind::Call ? n.call : n.walker;
            std::string cont_h = "nullptr", h = "nullptr";
            if (n.kind == Kind::Container && !n.handler.empty() && !n.flag("no-handler")) cont_h = n.handler;
            else if (n.kind == Kind::Call) h = n.call;
            else if (n.kind != Kind::Container && !n.handler.empty()) h = n.handler;
            std::string hook = (!n.hook.empty() && n.hook_bind != Bind::None) ? n.hook : "nullptr";
            std::string lp = "nullptr", kt = "nullptr";
            long key_row = -1;
            if (n.kind == Kind::List) {
                lp = c_string(n.list_path);
                std::string k = key_tag(n);
                kt = k.empty() ? "nullptr" : c_string(k);
                if (const Node *kn = key_of(n)) key_row = index.at(kn);
            }
            body << "    {" << c_string(name) << ", " << c_string(n.tag) << ", ocif::edit::" << kind << ", " << flags
                 << ", " << n.line << "u, k_row_slots[" << i << "], " << cont_h << ", " << h << ", " << hook << ", "
                 << lp << ", " << kt << ", " << key_row << ", " << kids[i] << ", " << nkids[i] << ", " << exp[i]
                 << ", " << nexp[i] << ", " << cl[i] << ", " << ncl[i] << "},\n";
        }
        body << "};\n";
        body << "static const ocif::edit::Model k_model = {" << (m.own_ns.empty() ? "nullptr" : m.own_ns)
             << ", k_rows, " << rows.size() << "u};\n\n";
        (void)id;
        return true;
    }

    bool gen_walkers() {
        for (size_t i = 0; i < rows.size(); ++i) {
            const Node &n = *rows[i];
            if (n.kind == Kind::Call || n.walker.empty()) continue;
            if (defined.count(n.walker)) return fail(&n, "walker name used twice: " + n.walker);
            defined.insert(n.walker);
            const char *vis = n.flag("export") ? kExport : kHidden;
            header_decl(n.walker, false, vis);
            // Flag "weak": the walker's name is weak, so that a program linking the library's
            // objects may put a function of its own in its place (another mapping's test).
            body << "extern \"C\" " << vis << (n.flag("weak") ? " __attribute__((weak))" : "") << " uint32_t "
                 << n.walker << "(" << kParams
                 << ") {\n    return ocif::edit::walk(k_model, " << i << "u, ctx, node, tree);\n}\n";
        }
        return true;
    }

    bool run() {
        for (Node *n : m.preorder) {
            if (n->kind != Kind::Call && n->walker.empty()) return fail(n, "an edit node needs walker=");
            if (n->kind == Kind::Call && n->call.empty()) return fail(n, "a call node needs call=");
            if (n->kind == Kind::List && n->list_path.empty()) return fail(n, "a list needs path=");
            if (n->kind == Kind::List && key_tag(*n).empty()) return fail(n, "a list needs key=");
            index[n] = static_cast<uint32_t>(rows.size());
            rows.push_back(n);
        }
        if (rows.size() > 65535) return fail(nullptr, "too many rows");
        if (!gen_defaults()) return false;
        for (const Node *n : rows) {
            if (n->kind == Kind::Call) {
                extern_decl(n->call, false);
                continue;
            }
            if (!gen_handler(*n) || !gen_hook(*n)) return false;
        }
        if (!gen_table() || !gen_walkers()) return false;
        out.source += "#include <stdint.h>\n\n#include \"ocifmgr/namespaces.h\"\n#include \"ocifmgr/yfw_types.h\"\n"
                      "#include \"walk/edit_engine.h\"\n\n";
        out.source += "// Names of other files and libraries.\n" + fwd.str() + "\n" + body.str();
        return true;
    }
};

}  // namespace

bool generate_edit(const Model &m, Output &out, std::string &err) {
    Gen g(m, out, err);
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
        {{"add", {{{Val::Path}}, {{"ns", {}}, {"value", {}}, {"list", {Val::OneOf, "0|1"}}, {"flags", {Val::Number}}}, {}}},
         {"call", {{name}, {}, {}}}},
    };
    return v;
}

}  // namespace ocifgen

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
// The source is written through the templates below (emit.h).  The records
// of a function are named after it (the handler ymap_..._leaf_lvla_a has
// leaf_lvla_a_slots, _adds, _body), the arrays of a row after its walker
// (lvla_interfaces_interface_kids, _expand, _childless); every node's
// definitions and every row of the table carry a comment with the row's
// index, schema path and line, and records and rows are designated
// initializers with symbolic kinds, forms and flags (src/walk/edit_tables.h).
#include <exception>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "emit.h"
#include "gen.h"

namespace ocifgen {

namespace {

const char *kParams = "yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree";
const char *kContParams = "yfw_map_ctx *ctx, yfw_map_node *node, uint32_t child_count, yfw_map_datatree *tree";
const char *kExport = "__attribute__((visibility(\"default\")))";
const char *kHidden = "__attribute__((visibility(\"hidden\")))";
const int kRowSites = 19;  // ocif::edit::SITE_COUNT
const int kFnSites = 3;    // ocif::edit::FN_SITE_COUNT

// ---------------------------------------------------------------- templates

// $0 the declarations of names of other files, $1 the definitions.
const char *kFileHead = R"cc(
#include <stdint.h>

#include "ocifmgr/namespaces.h"
#include "ocifmgr/yfw_types.h"
#include "walk/edit_engine.h"

// Names of other files and libraries.
$0
static_assert(ocif::edit::FN_SITE_COUNT == $1, "site count of the generated functions");
)cc";

// A name of another file or library.  $0 name, $1 parameters.
const char *kExternDecl = R"cc(
extern "C" uint32_t $0($1);
)cc";

// A hand-written function a generated body hands its node to.  $0 name, $1 parameters.
const char *kWeakExternDecl = R"cc(
extern "C" __attribute__((weak)) uint32_t $0($1);
)cc";

// A weak name of a function of this file.  $0 name, $1 parameters, $2 target as a string.
const char *kWeakAlias = R"cc(
extern "C" __attribute__((visibility("default"))) uint32_t $0($1) __attribute__((weak, alias($2)));
)cc";

// The message sites of a function of this file.  $0 slots, $1 record, $2 the function's name as a string,
// $3 the slot count, $4 their initial values.
const char *kFnSitesRecord = R"cc(
static uint32_t $0[$3] = $4;
static const ocif::edit::FnSites $1 = {.name = $2, .slots = $0, .line = __LINE__};
)cc";

// One of the model's defaults, or a default augments hook.  $0 name, $1 parameters, $2 engine function,
// $3 its arguments.
const char *kDefaultFn = R"cc(
extern "C" __attribute__((visibility("default"))) uint32_t $0($1) {
    return ocif::edit::$2($3);
}
)cc";

// One add of a generated body (its array: kStaticArray).  $0 path, $1 ns, $2 fixed value, $3 list flag, $4 add flags, $5 the action's schema line.
const char *kGenAdd = R"cc(
    {.path = $0, .ns = $1, .fixed_value = $2, .list_flag = $3u, .flags = $4u},  // line $5
)cc";

// A generated handler body.  $0 slots, $1 record, $2 the body's name as a string, $3 form, $4 adds, $5 add count,
// $6 called function, $7 the body's name, $8 parameters, $9 the slot count, $10 their initial values.
const char *kGenBody = R"cc(
static uint32_t $0[$9] = $10;
static const ocif::edit::GenHandler $1 = {
    .sites = {.name = $2, .slots = $0, .line = __LINE__},
    .form = ocif::edit::$3, .adds = $4, .add_count = $5, .call = $6};
extern "C" __attribute__((visibility("default"))) uint32_t $7($8) {
    return ocif::edit::gen_handler($1, ctx, node, tree);
}
)cc";

// The comment in front of a node's definitions and of its row.  $0 indent, $1 row, $2 schema path, $3 where
// the schema file says it.
const char *kNodeComment = R"cc(
$0// [$1] $2, $3
)cc";

// The children of a row.  $0 array, $1 row indexes, $2 their tags.
const char *kKids = R"cc(
static const uint16_t $0[] = {$1};  // $2
)cc";

// One step of an expansion walk's call list (its array: kStaticArray).  $0 row, $1 flags, $2 its tag.
const char *kStep = R"cc(
    {.row = $0, .flags = $1},  // $2
)cc";

// The rows' message filter slots.  $0 row count, $1 slot count, $2 one row's slots.
const char *kRowSlotsTable = R"cc(

static_assert(ocif::edit::SITE_COUNT == $1, "site count of the edit rows");
// The message filter slots of each row.
static uint32_t kRowSlots[$0][$1] = {
$2};
)cc";

// One row of the node table.  $0 name, $1 tag, $2 kind, $3 flags, $4 line, $5 row, $6 container handler, $7 handler,
// $8 hook, $9 list path, $10 key tag, $11 key row, $12 children, $13 child count, $14 expansion, $15 its length,
// $16 childless expansion, $17 its length.
const char *kRow = R"cc(
    {.name = $0, .tag = $1, .kind = ocif::edit::$2, .flags = $3, .line = $4u, .slots = kRowSlots[$5],
     .container_handler = $6, .handler = $7, .hook = $8,
     .list_path = $9, .key_tag = $10, .key_row = $11,
     .children = $12, .child_count = $13, .expand = $14, .expand_count = $15,
     .childless = $16, .childless_count = $17},
)cc";

// The node table.  $0 rows, $1 namespace, $2 row count.
const char *kTable = R"cc(

// The node table: one row per schema node, in schema pre-order.
static const ocif::edit::Row kRows[$2] = {
$0};
static const ocif::edit::Model kModel = {.ns = $1, .rows = kRows, .row_count = $2u};

)cc";

// A thin walker entering the engine at its row.  $0 visibility and linkage, $1 name, $2 parameters, $3 row.
const char *kWalker = R"cc(
extern "C" $0 uint32_t $1($2) {
    return ocif::edit::walk(kModel, $3u, ctx, node, tree);
}
)cc";

// ---------------------------------------------------------------- the backend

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
    for (int i = 0; i < n; ++i) s += std::string(i ? ", " : "") + "0xffffffffu";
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
    std::string fwd;   // declarations of names defined elsewhere
    std::string body;  // definitions
    std::set<std::string> defined;
    std::set<std::string> declared;
    std::map<const Node *, uint32_t> index;
    std::vector<const Node *> rows;
    RecordNames records;

    Gen(const Model &model, Output &o, std::string &e) : m(model), out(o), err(e), records(model.prefix) {}

    bool fail(const Node *n, const std::string &msg) {
        err = m.error_at(n, msg);
        return false;
    }

    static const char *params(bool cont) { return cont ? kContParams : kParams; }

    // A name this file defines, declared in the generated header.
    void header_decl(const std::string &name, bool cont, const char *vis) {
        if (declared.count(name)) return;
        declared.insert(name);
        out.decls += std::string(vis) + " uint32_t " + name + "(" + params(cont) + ");\n";
    }

    // A name defined elsewhere (hand-written, another file or library).
    void extern_decl(const std::string &name, bool cont) {
        if (declared.count(name)) return;
        declared.insert(name);
        fwd += fill(kExternDecl, name, params(cont));
        out.decls += "uint32_t " + name + "(" + params(cont) + ");\n";
    }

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

    // Emits a function's own message-site record; returns the record's name.
    std::string fn_sites(const std::string &name) {
        const std::string rec = records(name, "sites");
        body += fill(kFnSitesRecord, records(name, "slots"), rec, c_string(name), kFnSites, slot_init(kFnSites));
        return rec;
    }

    void weak_alias(const std::string &name, const std::string &target, bool cont) {
        if (defined.count(name)) return;
        defined.insert(name);
        header_decl(name, cont, kExport);
        body += fill(kWeakAlias, name, params(cont), c_string(target));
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
            body += fill(kDefaultFn, d.name, params(d.cont), d.fn,
                         s + (d.cont ? ", ctx, node, child_count, tree" : ", ctx, node, tree"));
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
        std::string adds;
        size_t add_count = 0;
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
                adds += fill(kGenAdd, c_string(a.args[0]), ns, value,
                             std::stoul(a.get("list", n.kind == Kind::List ? "1" : "0")),
                             std::stoul(a.get("flags", "0"), nullptr, 0), a.line);
                ++add_count;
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
        const std::string slots = records(name, "slots");
        std::string adds_name = "nullptr";
        if (add_count) {
            adds_name = records(name, "adds");
            body += fill(kStaticArray, "ocif::edit::GenAdd", adds_name, adds);
        }
        body += fill(kGenBody, slots, records(name, "body"), c_string(gname), forms.at(form), adds_name, add_count,
                     call.empty() ? "nullptr" : call, gname, kParams, kFnSites, slot_init(kFnSites));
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
            body += fill(kDefaultFn, gname, kParams, "default_hook", s + ", ctx, node, tree");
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
        std::string lines;
        for (const Step &s : steps) {
            std::string f = "0";
            if (s.get_only && s.bracket) f = "ocif::edit::SF_GET_ONLY | ocif::edit::SF_BRACKET";
            else if (s.get_only) f = "ocif::edit::SF_GET_ONLY";
            else if (s.bracket) f = "ocif::edit::SF_BRACKET";
            lines += fill(kStep, s.row, f, rows[s.row]->tag);
        }
        body += fill(kStaticArray, "ocif::edit::Step", name, lines);
        return name;
    }

    static const char *row_kind(const Node &n, bool key) {
        switch (n.kind) {
            case Kind::Container: return "ROW_CONTAINER";
            case Kind::List: return "ROW_LIST";
            case Kind::Leaf: return key ? "ROW_KEY" : "ROW_LEAF";
            case Kind::LeafList: return "ROW_LEAF_LIST";
            case Kind::Call: return "ROW_CALL";
            case Kind::Augment: return "ROW_AUGMENT";
        }
        return "ROW_CONTAINER";
    }

    std::string row_flags(const Node &n) const {
        std::vector<std::string> fl;
        if (config_false(&n)) fl.push_back("ocif::edit::RF_CONFIG_FALSE");
        if (n.kind == Kind::Container && !config_false(&n)) fl.push_back("ocif::edit::RF_DELETE_EXPANDS");
        if (n.kind == Kind::Container && (n.flag("no-handler") || n.handler.empty()))
            fl.push_back("ocif::edit::RF_NO_HANDLER");
        if (n.kind == Kind::List && n.flag("keys-required")) fl.push_back("ocif::edit::RF_KEYS_REQUIRED");
        if (n.kind == Kind::List && n.flag("loose-keys")) fl.push_back("ocif::edit::RF_LOOSE_KEYS");
        if (fl.empty()) return "0";
        std::string flags = fl[0];
        for (size_t k = 1; k < fl.size(); ++k) flags += " | " + fl[k];
        return flags;
    }

    std::string node_comment(const Node &n, const char *indent) const {
        return fill(kNodeComment, indent, index.at(&n), schema_path(n), schema_place(m, n));
    }

    bool gen_table() {
        std::string slot_rows;
        for (size_t i = 0; i < rows.size(); ++i) slot_rows += "    " + slot_init(kRowSites) + ",\n";
        body += fill(kRowSlotsTable, rows.size(), kRowSites, slot_rows);
        std::vector<std::string> kids(rows.size(), "nullptr"), exp(rows.size(), "nullptr"),
            cl(rows.size(), "nullptr");
        std::vector<size_t> nkids(rows.size(), 0), nexp(rows.size(), 0), ncl(rows.size(), 0);
        for (size_t i = 0; i < rows.size(); ++i) {
            const Node &n = *rows[i];
            const std::string &self = n.kind == Kind::Call ? n.call : n.walker;
            if (!n.children.empty()) {
                std::string list, tags;
                for (size_t j = 0; j < n.children.size(); ++j) {
                    list += (j ? ", " : "") + std::to_string(index.at(n.children[j].get()));
                    tags += (j ? ", " : "") + n.children[j]->tag;
                }
                kids[i] = records(self, "kids");
                body += fill(kKids, kids[i], list, tags);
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
            if (!a.empty()) exp[i] = steps_array(records(self, "expand"), a);
            nexp[i] = a.size();
            if (!b.empty()) cl[i] = steps_array(records(self, "childless"), b);
            ncl[i] = b.size();
        }
        std::string table;
        for (size_t i = 0; i < rows.size(); ++i) {
            const Node &n = *rows[i];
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
            table += node_comment(n, "    ");
            table += fill(kRow, c_string(name), c_string(n.tag), row_kind(n, is_key(n)), row_flags(n), n.line, i,
                          cont_h, h, hook, lp, kt, key_row, kids[i], nkids[i], exp[i], nexp[i], cl[i], ncl[i]);
        }
        body += fill(kTable, table, m.own_ns.empty() ? "nullptr" : m.own_ns, rows.size());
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
            body += fill(kWalker, std::string(vis) + (n.flag("weak") ? " __attribute__((weak))" : ""), n.walker,
                         kParams, i);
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
            const size_t mark = body.size();
            if (n->kind == Kind::Call) extern_decl(n->call, false);
            else if (!gen_handler(*n) || !gen_hook(*n)) return false;
            if (body.size() != mark) body.insert(mark, "\n" + node_comment(*n, ""));
        }
        if (!gen_table() || !gen_walkers()) return false;
        out.source += fill(kFileHead, fwd, kFnSites) + body;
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

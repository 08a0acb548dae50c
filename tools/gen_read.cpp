// Read-direction backend: one source per model with its defaults, handler
// bodies and weak names, augments hooks, when hooks, the node table the read
// engine walks, and a thin function per walker that enters the engine at its row.
//
// The source is written through the templates below (emit.h).  The records
// of a node's functions are named after them (the handler
// ymap_..._leaf_lvla_a has leaf_lvla_a_adds, _slots, _body), every node's
// definitions and every row of the table carry a comment with the row's
// index, schema path and line, and the rows are designated initializers
// with symbolic kinds and flags (src/walk/read_tables.h).
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "emit.h"
#include "gen.h"

namespace ocifgen {

namespace {

const char *kWalkerParams = "yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree";
const char *kContParams = "yfw_map_ctx *ctx, yfw_map_node *node, uint32_t child_count, yfw_map_datatree *tree";
const char *kExport = "__attribute__((visibility(\"default\")))";
const char *kHidden = "__attribute__((visibility(\"hidden\")))";

// ---------------------------------------------------------------- templates

// $0 the header, $1 the module.
const char *kFileHead = R"cc(
#include <stdint.h>

#include "$0"
#include "frame/msg.h"
#include "ocifmgr/namespaces.h"
#include "ocifmgr/yfw_types.h"
#include "walk/read_engine.h"

// $1, read direction.

)cc";

// A name of another file or library.  $0 name, $1 parameters.
const char *kExternDecl = R"cc(
extern "C" uint32_t $0($1);
)cc";

// One of the model's three defaults: it traces "End" and answers 0.  $0 name, $1 parameters, $2 more lines.
const char *kDefault = R"cc(
extern "C" __attribute__((visibility("default"))) uint32_t $0($1) {
    (void)node;
    (void)tree;
$2    YFW_TRC(ctx, "End");
    return 0;
}

)cc";

// A weak name of a function of this file.  $0 name, $1 parameters, $2 target.
const char *kWeakAlias = R"cc(
extern "C" __attribute__((visibility("default"))) uint32_t $0($1) __attribute__((weak, alias("$2")));

)cc";

// A weak name of a function of another file.  $0 name, $1 parameters, $2 target, $3 its arguments.
const char *kWeakForwarder = R"cc(
extern "C" __attribute__((visibility("default"))) __attribute__((weak)) uint32_t $0($1) {
    return $2($3);
}

)cc";

// The steps of a generated handler, one a line (their array: kStaticArray).
// One add: {fn, path, ns, value, value_mode, when, list_flag, flags}.  $0 path, $1 ns, $2 value, $3 mode,
// $4 when, $5 list flag, $6 add flags, $7 the action's schema line.
const char *kAddStep = R"cc(
    {nullptr, $0, $1, $2, $3, $4, $5u, $6u},  // line $7
)cc";

// One call of a hand-written function.  $0 function, $1 when, $2 the action's schema line.
const char *kCallStep = R"cc(
    {$0, nullptr, nullptr, nullptr, ocif::rd::AV_NONE, $1, 0, 0},  // line $2
)cc";

// The record of a generated body (handler, hook or when function).  $0 slots, $1 record, $2 the body's name
// as a string, $3 steps, $4 step count, $5 schema line.
const char *kBodyRecord = R"cc(
static uint32_t $0[ocif::rd::HS_COUNT] = {YFW_SLOT_INIT, YFW_SLOT_INIT, YFW_SLOT_INIT};
static const ocif::rd::Handler $1 = {
    .name = $2, .adds = $3, .add_count = $4u, .line = $5u, .slots = $0};
)cc";

// A generated handler body.  $0 name, $1 parameters, $2 more lines, $3 record.
const char *kHandlerBody = R"cc(
extern "C" __attribute__((visibility("default"))) uint32_t $0($1) {
$2    return ocif::rd::gen_handler($3, ctx, node, tree);
}
)cc";

// A generated augments hook body.  $0 name, $1 parameters, $2 record.
const char *kHookBody = R"cc(
extern "C" __attribute__((visibility("default"))) uint32_t $0($1) {
    return ocif::rd::gen_hook($2, ctx, node, tree);
}
)cc";

// A container's when function.  $0 name, $1 record.
const char *kWhenBody = R"cc(
extern "C" __attribute__((visibility("default"))) uint32_t $0(yfw_map_ctx *ctx, yfw_map_node *node) {
    return ocif::rd::gen_when($1, ctx, node);
}
)cc";

// The comment in front of a node's definitions and of its row.  $0 indent, $1 row, $2 schema path, $3 where
// the schema file says it.
const char *kNodeComment = R"cc(
$0// [$1] $2, $3
)cc";

// One row of the node table.  $0 tag, $1 walker name, $2 kind, $3 flags, $4 list path, $5 container
// handler, $6 handler, $7 hook, $8 call, $9 first child, $10 child count, $11 line, $12 the lines of a
// leaf wrapper's invalid-arguments and End sites (kWrapperLines) or nothing.
const char *kRow = R"cc(
    {.tag = $0, .name = $1, .kind = $2, .flags = $3, .list_path = $4,
     .cont_handler = $5, .handler = $6, .hook = $7, .call = $8,
     .first_child = $9u, .child_count = $10u, .line = $11u$12},
)cc";

// $0, $1: how many lines below the row's line a leaf wrapper's invalid-arguments and End sites stand.
const char *kWrapperLines = ", .invalid_below = $0u, .end_below = $1u";

// The node table.  $0 rows, $1 children, $2 slot rows, $3 namespace, $4 row count.
const char *kTable = R"cc(
// The node table: one row per schema node, in schema pre-order.
static const ocif::rd::Row kRows[] = {
$0};
// The children of each row, in schema order: the range first_child, child_count of a row.
static const uint32_t kKids[] = {
$1};
// The message filter slots of each row.
static ocif::rd::Slots kSlots[] = {
$2};
static const ocif::rd::Model kModel = {.ns = $3, .rows = kRows, .kids = kKids, .slots = kSlots, .row_count = $4u};

)cc";

const char *kSlotRow = R"cc(
    {YFW_SLOT_INIT, YFW_SLOT_INIT, YFW_SLOT_INIT, YFW_SLOT_INIT, YFW_SLOT_INIT, YFW_SLOT_INIT, YFW_SLOT_INIT, YFW_SLOT_INIT},
)cc";

// The children of one row.  $0 their row indexes, $1 row, $2 tag.
const char *kKidsLine = R"cc(
    $0  // [$1] $2
)cc";

// A thin walker entering the engine at its row.  $0 visibility, $1 name, $2 parameters, $3 row.
const char *kWalker = R"cc(
extern "C" $0 uint32_t $1($2) {
    return ocif::rd::walk(kModel, $3u, ctx, node, tree);
}
)cc";

// ---------------------------------------------------------------- the backend

struct Gen {
    const Model &m;
    Output &out;
    std::string &err;
    std::string body;                // definitions
    std::string fwd;                 // local declarations of names defined elsewhere
    std::set<std::string> defined;   // every C name this file defines
    std::set<std::string> declared;  // every C name declared in fwd or the header
    std::map<const Node *, uint32_t> index;
    RecordNames records;

    Gen(const Model &model, Output &o, std::string &e) : m(model), out(o), err(e), records(model.prefix) {}

    bool fail(const Node *n, const std::string &msg) {
        err = m.error_at(n, msg);
        return false;
    }

    static const char *params(bool cont) { return cont ? kContParams : kWalkerParams; }
    static bool is_cont(const Node &n) { return n.kind == Kind::Container || n.kind == Kind::Augment; }

    void decl(const std::string &name, bool cont, const char *vis) {
        if (declared.count(name)) return;
        declared.insert(name);
        out.decls += std::string(vis) + " uint32_t " + name + "(" + params(cont) + ");\n";
    }

    void extern_decl(const std::string &name, bool cont) {
        if (declared.count(name)) return;
        declared.insert(name);
        fwd += fill(kExternDecl, name, params(cont));
    }

    std::string default_of(const Node &n) const {
        if (is_cont(n)) return m.default_container;
        if (n.kind == Kind::List) return m.default_list;
        return m.default_leaf;
    }

    bool gen_defaults() {
        if (m.header.count("defaults") && m.header.at("defaults") == "none") return true;
        struct D { std::string name; bool cont; };
        for (const D &d : {D{m.default_container, true}, D{m.default_list, false}, D{m.default_leaf, false}}) {
            decl(d.name, d.cont, kExport);
            defined.insert(d.name);
            body += fill(kDefault, d.name, params(d.cont), d.cont ? "    (void)child_count;\n" : "");
        }
        return true;
    }

    // A weak alias `name` of `target` (defined in this file), or a weak forwarder when the target is elsewhere.
    void weak_alias(const std::string &name, const std::string &target, bool cont) {
        decl(name, cont, kExport);
        defined.insert(name);
        if (defined.count(target)) {
            body += fill(kWeakAlias, name, params(cont), target);
        } else {
            extern_decl(target, cont);
            body += fill(kWeakForwarder, name, params(cont), target,
                         cont ? "ctx, node, child_count, tree" : "ctx, node, tree");
        }
    }

    bool parse_uint(const std::string &s, uint32_t &v) {
        if (s.empty()) return false;
        char *end = nullptr;
        unsigned long x = std::strtoul(s.c_str(), &end, 0);
        if (*end) return false;
        v = static_cast<uint32_t>(x);
        return true;
    }

    // The generated body of a handler from its actions.
    bool gen_body(const Node &n) {
        const bool cont = is_cont(n);
        const std::string body_name = "__" + n.handler;
        if (defined.count(body_name)) return true;
        std::string steps;
        uint32_t count = 0;
        for (const Action &a : n.actions) {
            uint32_t list_flag = 0, flags = 0;
            std::string when;
            auto add_when = [&](const char *w) { when += when.empty() ? w : std::string(" | ") + w; };
            if (a.get("filter") == "config") add_when("ocif::rd::AW_FILTER_CONFIG");
            else if (a.has("filter")) return fail(&n, "filter must be config");
            if (a.get("gate") == "get") add_when("ocif::rd::AW_GET");
            else if (a.has("gate")) return fail(&n, "gate must be get");
            if (a.flag("delete-node")) add_when("ocif::rd::AW_DELETE_NODE");
            if (a.flag("if-value")) add_when("ocif::rd::AW_IF_VALUE");
            if (when.empty()) when = "0";
            if (a.verb == "call") {
                if (a.args.size() != 1) return fail(&n, "call NAME");
                std::string fn = a.args[0];
                if (!fn.empty() && fn[0] == '$') fn = m.prefix + fn.substr(1);
                ensure_callee(fn);
                steps += fill(kCallStep, fn, when, a.line);
            } else if (a.verb == "add") {
                if (a.args.size() != 1) return fail(&n, "add PATH");
                if (a.has("list") && !parse_uint(a.get("list"), list_flag)) return fail(&n, "list=N");
                if (a.has("flags") && !parse_uint(a.get("flags"), flags)) return fail(&n, "flags=N");
                std::string mode = "ocif::rd::AV_NODE", value = "nullptr";
                if (a.flag("no-value")) mode = "ocif::rd::AV_NONE";
                else if (a.has("value")) {
                    mode = "ocif::rd::AV_FIXED";
                    value = c_string(a.get("value"));
                }
                steps += fill(kAddStep, c_string(a.args[0]), m.ns_expr(a.get("ns", "none")), value, mode, when,
                              list_flag, flags, a.line);
            } else {
                return fail(&n, "unknown action '" + a.verb + "'");
            }
            ++count;
        }
        decl(body_name, cont, kExport);
        defined.insert(body_name);
        std::string adds = "nullptr";
        if (count) {
            adds = records(n.handler, "adds");
            body += fill(kStaticArray, "ocif::rd::Add", adds, steps);
        }
        const std::string rec = records(n.handler, "body");
        body += fill(kBodyRecord, records(n.handler, "slots"), rec, c_string(body_name), adds, count, n.line);
        body += fill(kHandlerBody, body_name, params(cont), cont ? "    (void)child_count;\n" : "", rec);
        return true;
    }

    // A hand-written function that a generated body calls by name: a weak default stands in until it is written.
    void ensure_callee(const std::string &fn) {
        if (defined.count(fn)) return;
        weak_alias(fn, m.default_leaf, false);
    }

    bool gen_handler(const Node &n) {
        if (n.handler.empty()) return true;
        const bool cont = is_cont(n);
        if (defined.count(n.handler)) return true;
        switch (n.bind) {
        case Bind::None: return true;
        case Bind::Extern: extern_decl(n.handler, cont); return true;
        case Bind::Default: weak_alias(n.handler, default_of(n), cont); return true;
        case Bind::Gen:
            if (!gen_body(n)) return false;
            weak_alias(n.handler, "__" + n.handler, cont);
            return true;
        case Bind::Man:
            if (!n.actions.empty()) {
                if (!gen_body(n)) return false;
                weak_alias(n.handler, "__" + n.handler, cont);
            } else {
                weak_alias(n.handler, default_of(n), cont);
            }
            return true;
        }
        return true;
    }

    bool gen_hook(const Node &n) {
        // Hooks that exist for other callers (or for none) beside the one the walker calls.
        for (const std::string &name : n.extra_hooks) default_hook(name, n.line);
        if (n.hook.empty() || n.hook_bind == Bind::None) return true;
        if (defined.count(n.hook)) return true;
        if (n.hook_bind == Bind::Extern) {
            extern_decl(n.hook, false);
            return true;
        }
        default_hook(n.hook, n.line);
        return true;
    }

    void default_hook(const std::string &hook, int line) {
        if (defined.count(hook)) return;
        const std::string body_name = "__" + hook;
        decl(body_name, false, kExport);
        defined.insert(body_name);
        const std::string rec = records(hook, "body");
        body += fill(kBodyRecord, records(hook, "slots"), rec, c_string(body_name), "nullptr", 0, line);
        body += fill(kHookBody, body_name, kWalkerParams, rec);
        weak_alias(hook, body_name, false);
    }

    bool gen_when(const Node &n) {
        if (n.when_fn.empty()) return true;
        const std::string &name = n.when_fn;
        if (defined.count(name)) return true;
        defined.insert(name);
        declared.insert(name);
        out.decls += std::string(kExport) + " uint32_t " + name + "(yfw_map_ctx *ctx, yfw_map_node *node);\n";
        const std::string rec = records(name, "body");
        body += fill(kBodyRecord, records(name, "slots"), rec, c_string(name), "nullptr", 0, n.line);
        body += fill(kWhenBody, name, rec);
        return true;
    }

    // Header "leaf-wrappers TOP INVALID END [TOP INVALID END...]": below the top node TOP every leaf
    // row is a leaf wrapper, so it must name its wrapper (walker=), and its invalid-arguments and End
    // sites stand INVALID and END lines below its Start site, the row's line.
    std::map<const Node *, std::pair<uint32_t, uint32_t>> wrapper_lines;

    bool mark_wrappers(const Node &n, const std::string &top, uint32_t invalid, uint32_t end) {
        if (n.is_leafy()) {
            if (n.walker.empty()) return fail(&n, "a leaf below " + top + " names its wrapper (walker=)");
            wrapper_lines[&n] = {invalid, end};
        }
        for (const auto &c : n.children)
            if (!mark_wrappers(*c, top, invalid, end)) return false;
        return true;
    }

    bool leaf_wrappers() {
        auto it = m.header.find("leaf-wrappers");
        if (it == m.header.end()) return true;
        std::istringstream in(it->second);
        std::vector<std::string> w;
        for (std::string x; in >> x;) w.push_back(x);
        if (w.empty() || w.size() % 3 != 0) return fail(nullptr, "leaf-wrappers TOP INVALID END");
        for (size_t k = 0; k < w.size(); k += 3) {
            uint32_t invalid = 0, end = 0;
            if (!parse_uint(w[k + 1], invalid) || !parse_uint(w[k + 2], end) || invalid > 255 || end > 255)
                return fail(nullptr, "leaf-wrappers " + w[k] + ": line distances from 0 to 255");
            bool found = false;
            for (const auto &t : m.tops) {
                if (t->tag != w[k]) continue;
                found = true;
                if (!mark_wrappers(*t, w[k], invalid, end)) return false;
            }
            if (!found) return fail(nullptr, "leaf-wrappers: no top node " + w[k]);
        }
        return true;
    }

    std::string wrapper_sites(const Node &n) const {
        auto it = wrapper_lines.find(&n);
        return it == wrapper_lines.end() ? std::string() : fill(kWrapperLines, it->second.first, it->second.second);
    }

    static const char *row_kind(const Node &n) {
        switch (n.kind) {
        case Kind::Container: return "ocif::rd::RK_CONTAINER";
        case Kind::List: return "ocif::rd::RK_LIST";
        case Kind::Leaf:
        case Kind::LeafList: return "ocif::rd::RK_LEAF";
        case Kind::Augment: return "ocif::rd::RK_AUGMENT";
        case Kind::Call: return "ocif::rd::RK_CALL";
        }
        return "0";
    }

    static std::string row_flags(const Node &n) {
        std::string f;
        auto add = [&](const char *flag) { f += (f.empty() ? "" : " | ") + std::string(flag); };
        if (n.config_false) add("ocif::rd::RF_STATE");
        if (n.flag("no-handler") || (n.kind == Kind::Container && n.handler.empty())) add("ocif::rd::RF_NO_HANDLER");
        if (n.flag("skip-zero")) add("ocif::rd::RF_SKIP_ZERO");
        return f.empty() ? "0" : f;
    }

    std::string node_comment(const Node &n, const char *indent) const {
        return fill(kNodeComment, indent, index.at(&n), schema_path(n), schema_place(m, n));
    }

    bool run() {
        for (uint32_t i = 0; i < m.preorder.size(); ++i) index[m.preorder[i]] = i;
        // The walker names first, so that a call or hook naming a walker of this file needs no declaration.
        std::set<std::string> walkers;
        for (const Node *n : m.preorder) {
            if (n->walker.empty()) continue;
            if (n->kind == Kind::Call) return fail(n, "a call node has no walker of its own");
            if (!walkers.insert(n->walker).second) return fail(n, "walker name used twice: " + n->walker);
            decl(n->walker, false, n->flag("export") ? kExport : kHidden);
        }
        if (!gen_defaults() || !leaf_wrappers()) return false;
        for (uint32_t i = 0; i < m.preorder.size(); ++i) {
            const Node &n = *m.preorder[i];
            if (n.kind == Kind::Container && n.flag("no-handler") && !n.handler.empty())
                return fail(&n, "no-handler and handler= together");
            if (n.is_leafy() && n.handler.empty()) return fail(&n, "a leaf needs handler=");
            if (n.kind == Kind::Call) extern_decl(n.call, false);
            const size_t mark = body.size();
            if (!gen_handler(n) || !gen_hook(n) || !gen_when(n)) return false;
            if (body.size() != mark) body.insert(mark, node_comment(n, ""));
        }
        for (const Node *n : m.preorder)
            if (!n->walker.empty()) defined.insert(n->walker);

        std::string src = fill(kFileHead, out.header, m.module) + fwd + (fwd.empty() ? "" : "\n") + body + "\n";
        if (!m.preorder.empty()) {
            std::string rows, kids, slots;
            uint32_t kid_pos = 0;
            for (uint32_t i = 0; i < m.preorder.size(); ++i) {
                const Node &n = *m.preorder[i];
                if (!n.children.empty()) {
                    std::string list;
                    for (auto &c : n.children) list += std::to_string(index[c.get()]) + "u, ";
                    kids += fill(kKidsLine, list.substr(0, list.size() - 1), i, n.tag);
                }
                const bool cont = is_cont(n);
                std::string cont_h = "nullptr", h = "nullptr";
                if (!n.handler.empty() && n.bind != Bind::None) (cont ? cont_h : h) = n.handler;
                if (n.kind == Kind::Augment) cont_h = "nullptr";
                std::string hook = (n.hook.empty() || n.hook_bind == Bind::None) ? "nullptr" : n.hook;
                std::string call = n.kind == Kind::Call ? n.call : "nullptr";
                rows += node_comment(n, "    ");
                rows += fill(kRow, c_string(n.tag), n.walker.empty() ? "nullptr" : c_string(n.walker), row_kind(n),
                             row_flags(n), n.list_path.empty() ? "nullptr" : c_string(n.list_path), cont_h, h, hook,
                             call, kid_pos, n.children.size(), n.line, wrapper_sites(n));
                slots += fill(kSlotRow);
                kid_pos += static_cast<uint32_t>(n.children.size());
            }
            if (kids.empty()) kids = "    0u\n";
            src += fill(kTable, rows, kids, slots, m.own_ns.empty() ? "nullptr" : m.own_ns, m.preorder.size());
            for (uint32_t i = 0; i < m.preorder.size(); ++i) {
                const Node &n = *m.preorder[i];
                if (n.walker.empty()) continue;
                src += fill(kWalker, n.flag("export") ? kExport : kHidden, n.walker, kWalkerParams, i);
            }
        }
        out.source += src;
        return true;
    }
};

}  // namespace

bool generate_read(const Model &m, Output &out, std::string &err) {
    Gen g(m, out, err);
    return g.run();
}

// The words this backend reads of a read schema file beside the parser's own (schema/README.md); the
// parser refuses any other.
const Vocabulary &read_vocabulary() {
    static const Word name{Val::Name};
    static const Vocabulary v{
        {{"defaults", {Val::OneOf, "generate|none"}}, {"leaf-wrappers", {}}},
        {{"extra-hooks", {Val::Names}}, {"when", name}},
        {"state", "export", "no-handler", "skip-zero", "when"},
        {{"add",
          {{{Val::Path}},
           {{"ns", {}},
            {"value", {}},
            {"flags", {Val::Number}},
            {"list", {Val::Number}},
            {"filter", {Val::OneOf, "config"}},
            {"gate", {Val::OneOf, "get"}}},
           {"no-value", "delete-node", "if-value"}}},
         {"call", {{name}, {{"filter", {Val::OneOf, "config"}}, {"gate", {Val::OneOf, "get"}}}, {"delete-node"}}}},
    };
    return v;
}

}  // namespace ocifgen

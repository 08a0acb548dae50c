// Read-direction backend: one source per model with its defaults, handler
// bodies and weak names, augments hooks, when hooks, the node table the read
// engine walks, and a thin function per walker that enters the walk at its
// row.  What both backends emit alike is Backend's (gen_common.h); what is
// the read direction's own is the conditions and value of each add of a
// generated body (src/walk/tables.h, FORM_STEPS), and its rows' flags.
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "gen_common.h"

namespace ocifgen {

namespace {

struct ReadGen : Backend {
    ReadGen(const Model &model, Output &o, std::string &e) : Backend(model, o, e, "DIR_READ") {}

    static bool is_cont(const Node &n) { return n.kind == Kind::Container || n.kind == Kind::Augment; }

    std::string default_of(const Node &n) const {
        if (is_cont(n)) return m.default_container;
        if (n.kind == Kind::List) return m.default_list;
        return m.default_leaf;
    }

    bool parse_uint(const std::string &s, uint32_t &v) {
        if (s.empty()) return false;
        char *end = nullptr;
        unsigned long x = std::strtoul(s.c_str(), &end, 0);
        if (*end) return false;
        v = static_cast<uint32_t>(x);
        return true;
    }

    // The generated body of a handler from its actions: each add or call with its own value and conditions.
    bool gen_body(const Node &n) {
        const std::string body_name = "__" + n.handler;
        if (defined.count(body_name)) return true;
        std::string steps;
        uint32_t count = 0;
        for (const Action &a : n.actions) {
            uint32_t list_flag = 0, flags = 0;
            std::vector<std::string> when;
            if (a.get("filter") == "config")
                when.push_back("ocif::walk::AW_FILTER_CONFIG");
            else if (a.has("filter"))
                return fail(&n, a.line, "filter must be config");
            if (a.get("gate") == "get")
                when.push_back("ocif::walk::AW_GET");
            else if (a.has("gate"))
                return fail(&n, a.line, "gate must be get");
            if (a.flag("delete-node")) when.push_back("ocif::walk::AW_DELETE_NODE");
            if (a.flag("if-value")) when.push_back("ocif::walk::AW_IF_VALUE");
            if (a.verb == "call") {
                if (a.args.size() != 1) return fail(&n, a.line, "call NAME");
                std::string fn = a.args[0];
                if (!fn.empty() && fn[0] == '$') fn = m.prefix + fn.substr(1);
                ensure_callee(fn);
                steps += add_line(fn, "nullptr", "nullptr", "nullptr", "ocif::walk::AV_NONE", flags_text(when), 0, 0,
                                  a.line);
            } else if (a.verb == "add") {
                if (a.args.size() != 1) return fail(&n, a.line, "add PATH");
                if (a.has("list") && !parse_uint(a.get("list"), list_flag)) return fail(&n, a.line, "list=N");
                if (a.has("flags") && !parse_uint(a.get("flags"), flags)) return fail(&n, a.line, "flags=N");
                std::string mode = "ocif::walk::AV_NODE", value = "nullptr";
                if (a.flag("no-value"))
                    mode = "ocif::walk::AV_NONE";
                else if (a.has("value")) {
                    mode = "ocif::walk::AV_FIXED";
                    value = c_string(a.get("value"));
                }
                steps += add_line("nullptr", c_string(a.args[0]), m.ns_expr(a.get("ns", "none")), value, mode,
                                  flags_text(when), list_flag, flags, a.line);
            } else {
                return fail(&n, a.line, "unknown action '" + a.verb + "'");
            }
            ++count;
        }
        body_fn(body_name, n.handler, is_cont(n), "FORM_STEPS", steps, count, n.line);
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
        case Bind::Extern: extern_decl(n.handler, cont, true); return true;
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
            extern_decl(n.hook, false, true);
            return true;
        }
        default_hook(n.hook, n.line);
        return true;
    }

    // The generated default body of an augments hook: node and tree checked, 0.
    void default_hook(const std::string &hook, int line) {
        if (defined.count(hook)) return;
        body_fn("__" + hook, hook, false, "FORM_CHECKED", "", 0, line);
        weak_alias(hook, "__" + hook, false);
    }

    bool gen_when(const Node &n) {
        if (n.when_fn.empty() || defined.count(n.when_fn)) return true;
        when_fn(n.when_fn, n.line);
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

    // A wrapper's sites: Start at its line, the invalid-arguments and End sites as far below it as the header says.
    std::string wrapper_below(const Node &n) {
        auto it = wrapper_lines.find(&n);
        if (it == wrapper_lines.end()) return "";
        return below_array({0u, it->second.first, it->second.second});
    }

    static const char *row_kind(const Node &n) {
        switch (n.kind) {
        case Kind::Container: return "K_CONTAINER";
        case Kind::List: return "K_LIST";
        case Kind::Leaf: return "K_LEAF";
        case Kind::LeafList: return "K_LEAF_LIST";
        case Kind::Augment: return "K_AUGMENT";
        case Kind::Call: return "K_CALL";
        }
        return "K_CONTAINER";
    }

    // The flag "tag-text" on a container, list entry or augment: it and every such row below it take a
    // child's tag text alone as its tag (the tag-present flag not consulted).
    static bool tag_text(const Node &n) {
        if (n.is_leafy() || n.kind == Kind::Call) return false;
        for (const Node *p = &n; p != nullptr; p = p->parent)
            if (p->flag("tag-text")) return true;
        return false;
    }

    RowText row(const Node &n) {
        RowText r;
        r.below = wrapper_below(n);
        r.kind = row_kind(n);
        std::vector<std::string> f;
        if (n.config_false) f.push_back("ocif::walk::F_STATE");
        if (n.flag("no-handler") || (n.kind == Kind::Container && n.handler.empty()))
            f.push_back("ocif::walk::F_NO_HANDLER");
        if (n.flag("skip-zero")) f.push_back("ocif::walk::F_SKIP_ZERO");
        if (tag_text(n)) f.push_back("ocif::walk::F_TAG_TEXT");
        r.flags = flags_text(f);
        // An augment walker has no handler of its own: it dispatches its node among its children.
        if (!n.handler.empty() && n.bind != Bind::None && n.kind != Kind::Augment)
            (n.kind == Kind::Container ? r.container_handler : r.handler) = n.handler;
        if (n.kind == Kind::Call) r.handler = n.call;
        if (!n.hook.empty() && n.hook_bind != Bind::None) r.hook = n.hook;
        if (!n.list_path.empty()) r.list_path = c_string(n.list_path);
        return r;
    }

    bool run() {
        for (uint32_t i = 0; i < m.preorder.size(); ++i) index[m.preorder[i]] = i;
        if (!declare_walkers()) return false;
        defaults("FORM_QUIET", "FORM_QUIET", "FORM_QUIET");
        if (!leaf_wrappers()) return false;
        std::vector<RowText> rows;
        for (const Node *np : m.preorder) {
            const Node &n = *np;
            if (n.kind == Kind::Container && n.flag("no-handler") && !n.handler.empty())
                return fail(&n, n.attr_line("handler"), "no-handler and handler= together");
            if (n.is_leafy() && n.handler.empty()) return fail(&n, "a leaf needs handler=");
            if ((n.is_leafy() || n.kind == Kind::Call) && n.flag("tag-text"))
                return fail(&n, n.flag_line("tag-text"), "tag-text names a subtree: a container, list or augment");
            if (n.kind == Kind::Call) extern_decl(n.call, false, true);
            if (!commented(n, [&] { return gen_handler(n) && gen_hook(n) && gen_when(n); })) return false;
            rows.push_back(row(n));
        }
        finish(rows);
        return true;
    }
};

}  // namespace

bool generate_read(const Model &m, Output &out, std::string &err) {
    ReadGen g(m, out, err);
    return g.run();
}

// The words this backend reads of a read schema file beside the parser's own (schema/README.md); the
// parser refuses any other.
const Vocabulary &read_vocabulary() {
    static const Word name{Val::Name};
    static const Vocabulary v{
        {{"defaults", {Val::OneOf, "generate|none"}}, {"leaf-wrappers", {}}},
        {{"extra-hooks", {Val::Names}}, {"when", name}},
        {"state", "export", "no-handler", "skip-zero", "tag-text", "when"},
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

// Read-direction backend: one source per model with its defaults, handler
// bodies and weak names, augments hooks, when hooks, the node table the read
// engine walks, and a thin function per walker that enters the engine at its row.
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "gen.h"

namespace ocifgen {

namespace {

const char *kWalkerParams = "yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree";
const char *kContParams = "yfw_map_ctx *ctx, yfw_map_node *node, uint32_t child_count, yfw_map_datatree *tree";
const char *kExport = "__attribute__((visibility(\"default\")))";
const char *kHidden = "__attribute__((visibility(\"hidden\")))";

struct Gen {
    const Model &m;
    Output &out;
    std::string &err;
    std::ostringstream body;    // definitions
    std::ostringstream fwd;     // local declarations of names defined elsewhere
    std::set<std::string> defined;   // every C name this file defines
    std::set<std::string> declared;  // every C name declared in fwd or the header
    std::map<const Node *, uint32_t> index;

    Gen(const Model &model, Output &o, std::string &e) : m(model), out(o), err(e) {}

    bool fail(const Node *n, const std::string &msg) {
        err = m.error_at(n, msg);
        return false;
    }

    void decl(const std::string &name, bool cont, const char *vis) {
        if (declared.count(name)) return;
        declared.insert(name);
        out.decls += std::string(vis) + " uint32_t " + name + "(" + (cont ? kContParams : kWalkerParams) + ");\n";
    }

    void extern_decl(const std::string &name, bool cont) {
        if (declared.count(name)) return;
        declared.insert(name);
        fwd << "extern \"C\" uint32_t " << name << "(" << (cont ? kContParams : kWalkerParams) << ");\n";
    }

    std::string default_of(const Node &n) const {
        if (n.kind == Kind::Container || n.kind == Kind::Augment) return m.default_container;
        if (n.kind == Kind::List) return m.default_list;
        return m.default_leaf;
    }

    bool gen_defaults() {
        if (m.header.count("defaults") && m.header.at("defaults") == "none") return true;
        struct D { std::string name; bool cont; };
        for (const D &d : {D{m.default_container, true}, D{m.default_list, false}, D{m.default_leaf, false}}) {
            decl(d.name, d.cont, kExport);
            defined.insert(d.name);
            body << "extern \"C\" " << kExport << " uint32_t " << d.name << "("
                 << (d.cont ? kContParams : kWalkerParams) << ") {\n"
                 << "    (void)node;\n    (void)tree;\n" << (d.cont ? "    (void)child_count;\n" : "")
                 << "    YFW_TRC(ctx, \"End\");\n    return 0;\n}\n\n";
        }
        return true;
    }

    // A weak alias `name` of `target` (defined in this file), or a weak forwarder when the target is elsewhere.
    void weak_alias(const std::string &name, const std::string &target, bool cont) {
        decl(name, cont, kExport);
        defined.insert(name);
        if (defined.count(target)) {
            body << "extern \"C\" " << kExport << " uint32_t " << name << "(" << (cont ? kContParams : kWalkerParams)
                 << ") __attribute__((weak, alias(\"" << target << "\")));\n\n";
        } else {
            extern_decl(target, cont);
            body << "extern \"C\" " << kExport << " __attribute__((weak)) uint32_t " << name << "("
                 << (cont ? kContParams : kWalkerParams) << ") {\n    return " << target << "(ctx, node, "
                 << (cont ? "child_count, " : "") << "tree);\n}\n\n";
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
    bool gen_body(const Node &n, uint32_t idx) {
        const bool cont = n.kind == Kind::Container || n.kind == Kind::Augment;
        const std::string body_name = "__" + n.handler;
        if (defined.count(body_name)) return true;
        std::ostringstream adds;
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
            if (when.empty()) when = "0";
            if (a.verb == "call") {
                if (a.args.size() != 1) return fail(&n, "call NAME");
                std::string fn = a.args[0];
                if (!fn.empty() && fn[0] == '$') fn = m.prefix + fn.substr(1);
                ensure_callee(fn);
                adds << "    {" << fn << ", nullptr, nullptr, nullptr, ocif::rd::AV_NONE, " << when << ", 0, 0},\n";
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
                adds << "    {nullptr, " << c_string(a.args[0]) << ", " << m.ns_expr(a.get("ns", "none")) << ", " << value
                     << ", " << mode << ", " << when << ", " << list_flag << "u, " << flags << "u},\n";
            } else {
                return fail(&n, "unknown action '" + a.verb + "'");
            }
            ++count;
        }
        decl(body_name, cont, kExport);
        defined.insert(body_name);
        std::string id = std::to_string(idx);
        if (count) body << "static const ocif::rd::Add kAdds" << id << "[] = {\n" << adds.str() << "};\n";
        body << "static uint32_t kHSlots" << id << "[ocif::rd::HS_COUNT] = {YFW_SLOT_INIT, YFW_SLOT_INIT, YFW_SLOT_INIT};\n"
             << "static const ocif::rd::Handler kH" << id << " = {" << c_string(body_name) << ", "
             << (count ? "kAdds" + id : std::string("nullptr")) << ", " << count << "u, " << n.line << "u, kHSlots"
             << id << "};\n"
             << "extern \"C\" " << kExport << " uint32_t " << body_name << "(" << (cont ? kContParams : kWalkerParams)
             << ") {\n" << (cont ? "    (void)child_count;\n" : "")
             << "    return ocif::rd::gen_handler(kH" << id << ", ctx, node, tree);\n}\n";
        return true;
    }

    // A hand-written function that a generated body calls by name: a weak default stands in until it is written.
    void ensure_callee(const std::string &fn) {
        if (defined.count(fn)) return;
        weak_alias(fn, m.default_leaf, false);
    }

    bool gen_handler(const Node &n, uint32_t idx) {
        if (n.handler.empty()) return true;
        const bool cont = n.kind == Kind::Container || n.kind == Kind::Augment;
        if (defined.count(n.handler)) return true;
        switch (n.bind) {
        case Bind::None: return true;
        case Bind::Extern: extern_decl(n.handler, cont); return true;
        case Bind::Default: weak_alias(n.handler, default_of(n), cont); return true;
        case Bind::Gen:
            if (!gen_body(n, idx)) return false;
            weak_alias(n.handler, "__" + n.handler, cont);
            return true;
        case Bind::Man:
            if (!n.actions.empty()) {
                if (!gen_body(n, idx)) return false;
                weak_alias(n.handler, "__" + n.handler, cont);
            } else {
                weak_alias(n.handler, default_of(n), cont);
            }
            return true;
        }
        return true;
    }

    bool gen_hook(const Node &n, uint32_t idx) {
        // Hooks that exist for other callers (or for none) beside the one the walker calls.
        for (size_t k = 0; k < n.extra_hooks.size(); ++k)
            default_hook(n.extra_hooks[k], n.line, "Extra" + std::to_string(idx) + "_" + std::to_string(k));
        if (n.hook.empty() || n.hook_bind == Bind::None) return true;
        if (defined.count(n.hook)) return true;
        if (n.hook_bind == Bind::Extern) {
            extern_decl(n.hook, false);
            return true;
        }
        default_hook(n.hook, n.line, "Hook" + std::to_string(idx));
        return true;
    }

    void default_hook(const std::string &hook, int line, const std::string &id) {
        if (defined.count(hook)) return;
        const std::string body_name = "__" + hook;
        decl(body_name, false, kExport);
        defined.insert(body_name);
        body << "static uint32_t kHSlots" << id << "[ocif::rd::HS_COUNT] = {YFW_SLOT_INIT, YFW_SLOT_INIT, YFW_SLOT_INIT};\n"
             << "static const ocif::rd::Handler kH" << id << " = {" << c_string(body_name) << ", nullptr, 0u, "
             << line << "u, kHSlots" << id << "};\n"
             << "extern \"C\" " << kExport << " uint32_t " << body_name << "(" << kWalkerParams << ") {\n"
             << "    return ocif::rd::gen_hook(kH" << id << ", ctx, node, tree);\n}\n";
        weak_alias(hook, body_name, false);
    }

    bool gen_when(const Node &n, uint32_t idx) {
        if (n.when_fn.empty()) return true;
        const std::string &name = n.when_fn;
        if (defined.count(name)) return true;
        defined.insert(name);
        declared.insert(name);
        out.decls += std::string(kExport) + " uint32_t " + name + "(yfw_map_ctx *ctx, yfw_map_node *node);\n";
        std::string id = "When" + std::to_string(idx);
        body << "static uint32_t kHSlots" << id << "[ocif::rd::HS_COUNT] = {YFW_SLOT_INIT, YFW_SLOT_INIT, YFW_SLOT_INIT};\n"
             << "static const ocif::rd::Handler kH" << id << " = {" << c_string(name) << ", nullptr, 0u, " << n.line
             << "u, kHSlots" << id << "};\n"
             << "extern \"C\" " << kExport << " uint32_t " << name << "(yfw_map_ctx *ctx, yfw_map_node *node) {\n"
             << "    return ocif::rd::gen_when(kH" << id << ", ctx, node);\n}\n";
        return true;
    }

    const char *row_kind(const Node &n) {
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
        if (!gen_defaults()) return false;
        for (uint32_t i = 0; i < m.preorder.size(); ++i) {
            const Node &n = *m.preorder[i];
            if (n.kind == Kind::Container && n.flag("no-handler") && !n.handler.empty())
                return fail(&n, "no-handler and handler= together");
            if (n.is_leafy() && n.handler.empty()) return fail(&n, "a leaf needs handler=");
            if (n.kind == Kind::Call) extern_decl(n.call, false);
            if (!gen_handler(n, i) || !gen_hook(n, i) || !gen_when(n, i)) return false;
        }
        for (const Node *n : m.preorder)
            if (!n->walker.empty()) defined.insert(n->walker);

        // Node table.
        std::ostringstream rows, kids, slots;
        uint32_t kid_pos = 0;
        std::vector<uint32_t> first(m.preorder.size());
        for (uint32_t i = 0; i < m.preorder.size(); ++i) {
            first[i] = kid_pos;
            for (auto &c : m.preorder[i]->children) {
                kids << (kid_pos ? ", " : "") << index[c.get()] << "u";
                ++kid_pos;
            }
        }
        for (uint32_t i = 0; i < m.preorder.size(); ++i) {
            const Node &n = *m.preorder[i];
            uint32_t flags = 0;
            if (n.config_false) flags |= 0x01u;
            if (n.flag("no-handler") || (n.kind == Kind::Container && n.handler.empty())) flags |= 0x02u;
            if (n.flag("skip-zero")) flags |= 0x04u;
            const bool cont = n.kind == Kind::Container || n.kind == Kind::Augment;
            std::string cont_h = "nullptr", h = "nullptr";
            if (!n.handler.empty() && n.bind != Bind::None) (cont ? cont_h : h) = n.handler;
            if (n.kind == Kind::Augment) cont_h = "nullptr";
            std::string hook = (n.hook.empty() || n.hook_bind == Bind::None) ? "nullptr" : n.hook;
            std::string call = n.kind == Kind::Call ? n.call : "nullptr";
            rows << "    {" << c_string(n.tag) << ", " << (n.walker.empty() ? "nullptr" : c_string(n.walker)) << ", "
                 << row_kind(n) << ", " << flags << "u, "
                 << (n.list_path.empty() ? "nullptr" : c_string(n.list_path)) << ", " << cont_h << ", " << h << ", "
                 << hook << ", " << call << ", " << first[i] << "u, " << n.children.size() << "u, " << n.line << "u},\n";
            slots << "    {YFW_SLOT_INIT, YFW_SLOT_INIT, YFW_SLOT_INIT, YFW_SLOT_INIT, YFW_SLOT_INIT, YFW_SLOT_INIT, "
                     "YFW_SLOT_INIT, YFW_SLOT_INIT},\n";
        }

        std::ostringstream f;
        f << "#include <stdint.h>\n\n#include \"" << out.header << "\"\n#include \"frame/msg.h\"\n"
          << "#include \"ocifmgr/namespaces.h\"\n#include \"ocifmgr/yfw_types.h\"\n#include \"walk/read_engine.h\"\n\n"
          << "// " << m.module << ", read direction.\n\n"
          << fwd.str() << (fwd.str().empty() ? "" : "\n") << body.str() << "\n";
        if (!m.preorder.empty()) {
            f << "static const ocif::rd::Row kRows[] = {\n" << rows.str() << "};\n";
            f << "static const uint32_t kKids[] = {" << (kid_pos ? kids.str() : std::string("0u")) << "};\n";
            f << "static ocif::rd::Slots kSlots[] = {\n" << slots.str() << "};\n";
            f << "static const ocif::rd::Model kModel = {" << (m.own_ns.empty() ? "nullptr" : m.own_ns)
              << ", kRows, kKids, kSlots, " << m.preorder.size() << "u};\n\n";
            for (uint32_t i = 0; i < m.preorder.size(); ++i) {
                const Node &n = *m.preorder[i];
                if (n.walker.empty()) continue;
                f << "extern \"C\" " << (n.flag("export") ? kExport : kHidden) << " uint32_t " << n.walker << "("
                  << kWalkerParams << ") {\n    return ocif::rd::walk(kModel, " << i << "u, ctx, node, tree);\n}\n";
            }
        }
        out.source += f.str();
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
        {{"defaults", {Val::OneOf, "generate|none"}}},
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
           {"no-value", "delete-node"}}},
         {"call", {{name}, {{"filter", {Val::OneOf, "config"}}, {"gate", {Val::OneOf, "get"}}}, {"delete-node"}}}},
    };
    return v;
}

}  // namespace ocifgen

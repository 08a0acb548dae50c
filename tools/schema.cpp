// Parser of the schema files (format: schema/README.md).
#include "schema.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace ocifgen {

const char *kind_name(Kind k) {
    switch (k) {
    case Kind::Container: return "container";
    case Kind::List: return "list";
    case Kind::Leaf: return "leaf";
    case Kind::LeafList: return "leaf-list";
    case Kind::Augment: return "augment";
    case Kind::Call: return "call";
    }
    return "?";
}

const char *bind_name(Bind b) {
    switch (b) {
    case Bind::None: return "none";
    case Bind::Default: return "default";
    case Bind::Gen: return "gen";
    case Bind::Man: return "man";
    case Bind::Extern: return "extern";
    }
    return "?";
}

std::string Action::get(const std::string &k, const std::string &def) const {
    auto it = attrs.find(k);
    return it == attrs.end() ? def : it->second;
}

std::string Node::get(const std::string &k, const std::string &def) const {
    auto it = attrs.find(k);
    return it == attrs.end() ? def : it->second;
}

std::string c_ident(const std::string &s) {
    std::string r;
    for (char c : s) r += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    if (r.empty() || std::isdigit(static_cast<unsigned char>(r[0]))) r = "_" + r;
    return r;
}

std::string c_string(const std::string &s) {
    std::string r = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            r += '\\';
            r += c;
        } else if (c == '\n') {
            r += "\\n";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char b[8];
            snprintf(b, sizeof b, "\\%03o", static_cast<unsigned char>(c));
            r += b;
        } else {
            r += c;
        }
    }
    return r + "\"";
}

std::string Model::ns_expr(const std::string &v) const {
    auto it = ns_alias.find(v);
    if (it != ns_alias.end()) return it->second;
    if (v == "none" || v.empty()) return "nullptr";
    if (!v.empty() && v[0] == '"') return v;  // already a literal
    bool ident = true;
    for (char c : v) ident = ident && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    return ident ? v : c_string(v);
}

namespace {

struct Tok {
    std::string text;
    bool quoted = false;  // the value part was quoted
};

// Splits on blanks; "..." groups (also as the value of key="...").
bool tokenize(const std::string &s, std::vector<Tok> &out, std::string &err) {
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        if (i >= s.size()) break;
        Tok t;
        while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) {
            if (s[i] == '"') {
                t.quoted = true;
                ++i;
                bool closed = false;
                while (i < s.size()) {
                    if (s[i] == '\\' && i + 1 < s.size()) {
                        t.text += s[i + 1];
                        i += 2;
                    } else if (s[i] == '"') {
                        ++i;
                        closed = true;
                        break;
                    } else {
                        t.text += s[i++];
                    }
                }
                if (!closed) {
                    err = "unterminated quote";
                    return false;
                }
            } else {
                t.text += s[i++];
            }
        }
        out.push_back(t);
    }
    return true;
}

std::string trim(const std::string &s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

struct Parser {
    Model &m;
    std::string path;
    std::string &err;
    int line = 0;
    bool in_nodes = false;
    Node *last = nullptr;
    std::vector<std::pair<size_t, Node *>> stack;  // (column, node)

    Parser(Model &model, const std::string &p, std::string &e) : m(model), path(p), err(e) {}

    bool fail(const std::string &msg) {
        err = path + ":" + std::to_string(line) + ": " + msg;
        return false;
    }

    std::string expand(const std::string &v) const {
        if (!v.empty() && v[0] == '$') return m.prefix + v.substr(1);
        return v;
    }

    static bool parse_bind(const std::string &v, Bind &b) {
        if (v == "default") b = Bind::Default;
        else if (v == "gen") b = Bind::Gen;
        else if (v == "man") b = Bind::Man;
        else if (v == "extern") b = Bind::Extern;
        else if (v == "none") b = Bind::None;
        else return false;
        return true;
    }

    bool apply_words(Node &n, const std::vector<Tok> &toks, size_t from) {
        for (size_t i = from; i < toks.size(); ++i) {
            const std::string &w = toks[i].text;
            size_t eq = w.find('=');
            if (eq == std::string::npos || eq == 0) {
                n.flags.insert(w);
                continue;
            }
            std::string k = w.substr(0, eq);
            std::string v = expand(w.substr(eq + 1));
            n.attrs[k] = v;
            if (k == "walker") n.walker = v;
            else if (k == "handler") n.handler = v;
            else if (k == "hook") {
                n.hook = v;
                if (n.hook_bind == Bind::None) n.hook_bind = Bind::Default;
            } else if (k == "hook-body") {
                if (!parse_bind(v, n.hook_bind) || n.hook_bind == Bind::Gen)
                    return fail("hook-body must be default, man, extern or none: " + v);
            } else if (k == "bind") {
                if (!parse_bind(v, n.bind)) return fail("bind must be default, gen, man, extern or none: " + v);
            } else if (k == "path") n.list_path = v;
            else if (k == "config") {
                if (v != "true" && v != "false") return fail("config must be true or false");
                n.config_false = (v == "false");
            } else if (k == "call") n.call = v;
        }
        if (n.flags.count("state")) n.config_false = true;
        return true;
    }

    bool node_line(const std::string &raw, size_t col) {
        std::string rest = raw.substr(col + 3);
        std::vector<Tok> toks;
        std::string terr;
        if (!tokenize(rest, toks, terr)) return fail(terr);
        if (toks.size() < 2) return fail("a node line needs a tag and a kind");
        auto n = std::make_unique<Node>();
        n->tag = toks[0].text;
        n->line = line;
        const std::string &k = toks[1].text;
        if (k == "container") n->kind = Kind::Container;
        else if (k == "list") n->kind = Kind::List;
        else if (k == "leaf") n->kind = Kind::Leaf;
        else if (k == "leaf-list") n->kind = Kind::LeafList;
        else if (k == "augment") n->kind = Kind::Augment;
        else if (k == "call") n->kind = Kind::Call;
        else return fail("unknown kind '" + k + "'");
        if (!apply_words(*n, toks, 2)) return false;

        while (!stack.empty() && stack.back().first >= col) stack.pop_back();
        Node *raw_ptr = n.get();
        if (stack.empty()) {
            n->depth = 0;
            m.tops.push_back(std::move(n));
        } else {
            Node *p = stack.back().second;
            if (p->is_leafy() || p->kind == Kind::Call) return fail("a " + std::string(kind_name(p->kind)) + " has no children");
            n->parent = p;
            n->depth = p->depth + 1;
            p->children.push_back(std::move(n));
        }
        stack.emplace_back(col, raw_ptr);
        last = raw_ptr;
        in_nodes = true;
        return true;
    }

    bool action_line(const std::string &body) {
        if (!last) return fail("an action needs a node above it");
        std::vector<Tok> toks;
        std::string terr;
        if (!tokenize(body, toks, terr)) return fail(terr);
        if (toks.empty()) return fail("empty action");
        Action a;
        a.line = line;
        a.verb = toks[0].text;
        for (size_t i = 1; i < toks.size(); ++i) {
            const std::string &w = toks[i].text;
            size_t eq = w.find('=');
            if (toks[i].quoted && (eq == std::string::npos || w[0] == '/')) {
                a.args.push_back(w);
            } else if (eq == std::string::npos || eq == 0 || w[0] == '/') {
                // A path holding '=' stays a positional word; other bare words are positional
                // until the first key=value, flags after it.
                if (a.attrs.empty()) a.args.push_back(w);
                else a.flags.insert(w);
            } else {
                a.attrs[w.substr(0, eq)] = expand(w.substr(eq + 1));
            }
        }
        last->actions.push_back(std::move(a));
        return true;
    }

    bool header_line(const std::string &t) {
        std::vector<Tok> toks;
        std::string terr;
        if (!tokenize(t, toks, terr)) return fail(terr);
        if (toks.empty()) return true;
        const std::string &k = toks[0].text;
        if (k == "ns") {
            if (toks.size() != 3) return fail("ns ALIAS EXPR");
            m.ns_alias[toks[1].text] = toks[2].quoted ? c_string(toks[2].text) : toks[2].text;
            return true;
        }
        std::string v;
        for (size_t i = 1; i < toks.size(); ++i) {
            if (i > 1) v += ' ';
            v += toks[i].quoted ? c_string(toks[i].text) : toks[i].text;
        }
        if (k == "prefix") m.prefix = v;
        if (m.header.count(k)) m.header[k] += " " + v;
        else m.header[k] = v;
        return true;
    }

    bool run(const std::string &text) {
        std::istringstream in(text);
        std::string raw;
        while (std::getline(in, raw)) {
            ++line;
            if (!raw.empty() && raw.back() == '\r') raw.pop_back();
            std::string t = trim(raw);
            if (t.empty() || t[0] == '#') continue;
            // Node line: only blanks and '|' before "+--".
            size_t col = raw.find("+--");
            if (col != std::string::npos) {
                bool deco = true;
                for (size_t i = 0; i < col; ++i) deco = deco && (raw[i] == ' ' || raw[i] == '|' || raw[i] == '\t');
                if (deco) {
                    if (!node_line(raw, col)) return false;
                    continue;
                }
            }
            if (t.rfind("=>", 0) == 0) {
                if (!action_line(t.substr(2))) return false;
                continue;
            }
            if (t[0] == '|') {
                if (!last) return fail("a continuation needs a node above it");
                size_t i = 0;
                while (i < t.size() && (t[i] == '|' || std::isspace(static_cast<unsigned char>(t[i])))) ++i;
                std::vector<Tok> toks;
                std::string terr;
                if (!tokenize(t.substr(i), toks, terr)) return fail(terr);
                if (!apply_words(*last, toks, 0)) return false;
                continue;
            }
            if (in_nodes) return fail("header line after the first node: " + t);
            if (!header_line(t)) return false;
        }
        return finish();
    }

    void collect(Node *n) {
        m.preorder.push_back(n);
        for (auto &c : n->children) collect(c.get());
    }

    bool finish() {
        auto h = [&](const char *k) { auto it = m.header.find(k); return it == m.header.end() ? std::string() : it->second; };
        m.module = h("module");
        m.direction = h("direction");
        m.prefix = h("prefix");
        m.own_ns = m.ns_expr(h("namespace"));
        if (m.direction != "read" && m.direction != "edit") {
            line = 0;
            return fail("header 'direction' must be read or edit");
        }
        if (m.prefix.empty()) {
            line = 0;
            return fail("header 'prefix' missing");
        }
        m.default_leaf = h("default-leaf").empty() ? m.prefix + "duck_map_leaf" : h("default-leaf");
        m.default_list = h("default-list").empty() ? m.prefix + "duck_map_list" : h("default-list");
        m.default_container = h("default-container").empty() ? m.prefix + "duck_map_container" : h("default-container");
        for (auto &t : m.tops) collect(t.get());
        for (Node *n : m.preorder) {
            if (n->kind == Kind::Call && n->call.empty()) {
                line = n->line;
                return fail("a call node needs call=NAME");
            }
            if (n->kind == Kind::List && n->list_path.empty() && m.direction == "read") {
                line = n->line;
                return fail("a read list entry needs path=");
            }
            if (!n->handler.empty() && n->bind == Bind::None) n->bind = Bind::Default;
        }
        return true;
    }
};

std::string base_of(const std::string &path) {
    size_t s = path.find_last_of('/');
    std::string b = s == std::string::npos ? path : path.substr(s + 1);
    const std::string ext = ".schema";
    if (b.size() > ext.size() && b.compare(b.size() - ext.size(), ext.size(), ext) == 0) b.resize(b.size() - ext.size());
    return b;
}

}  // namespace

bool parse_schema_text(const std::string &text, const std::string &path, Model &out, std::string &err) {
    out = Model{};
    out.path = path;
    out.basename = base_of(path);
    out.ident = c_ident(out.basename);
    Parser p(out, path, err);
    return p.run(text);
}

bool parse_schema_file(const std::string &path, Model &out, std::string &err) {
    std::ifstream f(path);
    if (!f) {
        err = path + ": cannot read";
        return false;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    return parse_schema_text(ss.str(), path, out, err);
}

}  // namespace ocifgen

// Parser of the schema files (format: schema/README.md).
#include "schema.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "letters.h"

namespace ocifgen {

namespace {

// A refusal's message: its parts appended into one text.
template <typename... Parts>
std::string concat(const Parts &...parts) {
    // The fold over the comma operator appends the parts from left to right. Parts are strings,
    // literals or characters; a number has to go through std::to_string first, since += would take
    // an integer as one character code.
    std::string text;
    ((text += parts), ...);
    return text;
}

}  // namespace

// Gives back the same word that node_line() reads for the kind, so a message names a node as the
// schema writes it. The switch has no default label, which lets a compiler that checks enum
// switches point at a new Kind left out here.
const char *kind_name(Kind k) {
    switch (k) {
    case Kind::Container: return "container";
    case Kind::List: return "list";
    case Kind::Leaf: return "leaf";
    case Kind::LeafList: return "leaf-list";
    case Kind::Augment: return "augment";
    case Kind::Call: return "call";
    }
    // Reached only by a value outside the listed enumerators; it keeps the function from running
    // off its end.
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

// Maps each character outside letters, digits and '_' to '_', then puts a '_' in front when the
// result is empty or starts with a digit: "a-b.c" gives "a_b_c", "9p" gives "_9p". Different
// inputs can meet in one identifier, as "a-b" and "a.b" do.
std::string c_ident(const std::string &s) {
    std::string r;
    for (char c : s) r += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    if (r.empty() || std::isdigit(static_cast<unsigned char>(r[0]))) r = "_" + r;
    return r;
}

// Writes s as a C string literal, quotes included. Bytes from 0x80 up pass through unchanged, so
// UTF-8 text stays readable in the result.
std::string c_string(const std::string &s) {
    std::string r = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            r += '\\';
            r += c;
        } else if (c == '\n') {
            r += "\\n";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // The octal escape always has three digits, the most C reads for one, so a digit that
            // follows in the text can't become part of it: a tab before "7" gives \0117, read as
            // the tab and then '7'.
            char b[8];
            (void)snprintf(b, sizeof b, "\\%03o", static_cast<unsigned char>(c));  // four characters
            r += b;
        } else {
            r += c;
        }
    }
    return r + "\"";
}

// Turns a namespace value into a C expression, and the order of the tests matters: an alias wins
// even if it is called "none", then the null cases, then a ready literal. What is left stays bare
// if it holds only letters, digits and '_', and is quoted otherwise, so NS_A stays NS_A and urn:a
// becomes "urn:a".
std::string Model::ns_expr(const std::string &v) const {
    auto it = ns_alias.find(v);
    if (it != ns_alias.end()) return it->second;
    if (v == "none" || v.empty()) return "nullptr";
    if (!v.empty() && v[0] == '"') return v;  // already a literal
    bool ident = true;
    for (char c : v) ident = ident && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    return ident ? v : c_string(v);
}

// An attribute may stand on a continuation line below its node, so its own line is looked up
// first. One that was never written, such as a name that was derived, falls back to the node's
// line.
int Node::attr_line(const std::string &k) const {
    auto it = attr_lines.find(k);
    return it == attr_lines.end() ? line : it->second;
}

int Node::flag_line(const std::string &f) const {
    auto it = flag_lines.find(f);
    return it == flag_lines.end() ? line : it->second;
}

std::string Model::error_at(const Node *n, const std::string &msg) const { return error_at(n, n ? n->line : 0, msg); }

std::string Model::error_at(const Node *n, int line, const std::string &msg) const {
    return path + ":" + std::to_string(line) + ": " + msg + (n && !n->via.empty() ? " (" + n->via + ")" : "");
}

namespace {

// One word of a line with its quotes and escapes already removed. The quoted mark is what still
// tells "state" from state, which action_line() and header_line() need.
struct Tok {
    std::string text;
    bool quoted = false;  // the value part was quoted
};

// Splits on blanks; "..." groups (also as the value of key="...").
bool tokenize(const std::string &s, std::vector<Tok> &out, std::string &err) {
    // Quotes may open in the middle of a word, so key="a b" is one token with the text key=a b.
    // Inside quotes a backslash keeps the next character as it is: \" gives a quote and \n gives
    // the letter n, not a line break. A lone "" still yields a token, empty but marked as quoted.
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
                // Input that ends inside a quote is refused here without a line number; the
                // callers pass the text through fail(), which adds the file, the line and the
                // template chain.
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

// Accepts neither '$' nor '@', so a name from the schema has to go through expand() and
// with_any_letter() before it is tested here.
bool is_ident(const std::string &s) {
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

bool is_param_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The next "{P}" of s at or after pos: its start, npos when none; name receives P.
size_t find_placeholder(const std::string &s, size_t pos, std::string &name) {
    // A brace that opens no well-formed placeholder is passed over and the search goes on behind
    // it: in "{}{a b}{P}" only {P} is found, because at least one parameter character must stand
    // between the braces. When nothing is found, name is left as it was.
    for (size_t i = s.find('{', pos); i != std::string::npos; i = s.find('{', i + 1)) {
        size_t j = i + 1;
        while (j < s.size() && is_param_char(s[j])) ++j;
        if (j > i + 1 && j < s.size() && s[j] == '}') {
            name = s.substr(i + 1, j - i - 1);
            return i;
        }
    }
    return std::string::npos;
}

// Keeps empty parts: "a,,b" gives three and an empty string gives one empty part. The list checks
// in value_ok() count on that to refuse doubled, leading or trailing commas.
std::vector<std::string> split(const std::string &s, char sep) {
    std::vector<std::string> r;
    size_t pos = 0;
    while (true) {
        size_t e = s.find(sep, pos);
        r.push_back(s.substr(pos, e == std::string::npos ? std::string::npos : e - pos));
        if (e == std::string::npos) return r;
        pos = e + 1;
    }
}

bool is_kind(const std::string &k) {
    return k == "container" || k == "list" || k == "leaf" || k == "leaf-list" || k == "augment" || k == "call";
}

// The column of "+--" when the line is a node line (only blanks and '|' before it).
bool node_column(const std::string &raw, size_t &col) {
    // Only the first "+--" counts. If other text stands before it, as in an action whose argument
    // holds "+--", the line is no node line.
    col = raw.find("+--");
    if (col == std::string::npos) return false;
    for (size_t i = 0; i < col; ++i)
        if (raw[i] != ' ' && raw[i] != '|' && raw[i] != '\t') return false;
    return true;
}

// "+-- use NAME ...": a node line whose tag is "use" and whose second word is no kind.
bool is_use(const std::string &raw, size_t col) {
    // The second word decides, because "use" is also a possible tag: "+-- use leaf" is a leaf
    // tagged use, while "+-- use row P=x" places the template row. This is why collect() refuses
    // templates named after a kind.
    std::istringstream in(raw.substr(col + 3));
    std::string w, k;
    in >> w >> k;
    return w == "use" && !is_kind(k);
}

// The header keys the parser reads itself ("ns" aside); a backend's Vocabulary names its own.
const std::set<std::string> &own_header_keys() {
    static const std::set<std::string> keys = {"module",       "direction",    "prefix",           "namespace",
                                               "default-leaf", "default-list", "default-container"};
    return keys;
}

// The node attributes the parser reads itself, common to both directions.
const std::map<std::string, Word> &own_attrs() {
    static const std::map<std::string, Word> attrs = {
        {"walker", {Val::Name}},
        {"handler", {Val::Name}},
        {"bind", {Val::OneOf, "default|gen|man|extern"}},
        {"hook", {Val::Name}},
        {"hook-body", {Val::OneOf, "default|man|extern|none"}},
        {"path", {Val::Path}},
        {"config", {Val::OneOf, "true|false"}},
        {"call", {Val::Name}},
    };
    return attrs;
}

// One line of the file, or of a template body as placed by a use.
struct Line {
    std::string text;
    int no = 0;
    std::string via;  // the uses it was placed by, innermost first (empty for a line of the file itself)
};

// A define block as collect() stores it. The body keeps its raw text, indentation and placeholders
// included, since the columns carry the nesting and use() fills the placeholders anew at each
// placing.
struct Template {
    std::string name;
    std::vector<std::string> params;
    std::vector<Line> body;  // node, continuation and action lines (comments and blanks dropped)
    int line = 0;            // the define line
    size_t top = 0;          // the smallest "+--" column of the body
};

// State of one parse. collect() first takes the templates out, feed() then sends the remaining
// lines to the header, node or action readers and places templates by calling itself through
// use(), and finish() fills in what needs the whole tree. Each step returns false once err is set,
// and the callers stop at once.
struct Parser {
    Model &m;
    std::string path;
    std::string &err;
    // The line that fail() reports. feed(), collect() and check_body() set it before they look at
    // a line, so code that moves it for another message has to put it back if parsing goes on.
    int line = 0;
    std::string via;  // of the line being read
    bool in_nodes = false;
    // The node read most recently, to which continuation and action lines are added. It points
    // into the tree owned by the model, and it is set only after the vocabulary is resolved, so a
    // non-null last also means that voc may be used.
    Node *last = nullptr;
    // Null until the first node line, or until finish() in a schema without nodes, because the
    // header has to be read to the end before the direction is known.
    const Vocabulary *voc = nullptr;
    // The open ancestors of the next node, with columns rising from bottom to top. The pointers
    // don't own the nodes; the model's tree does.
    std::vector<std::pair<size_t, Node *>> stack;  // (column, node)
    std::map<std::string, Template> templates;
    std::map<std::string, int> header_seen;  // header key -> its line
    std::vector<std::string> placing;        // the templates being placed, outermost first

    Parser(Model &model, const std::string &p, std::string &e) : m(model), path(p), err(e) {}

    // Always returns false, so that a caller can report and leave in one statement.
    bool fail(const std::string &msg) {
        err = path + ":" + std::to_string(line) + ": " + msg + (via.empty() ? "" : " (" + via + ")");
        return false;
    }

    // Reports at a line other than the current one. The callers pass a line of the file itself or
    // 0 for the header as a whole, so the template chain is cleared to keep it out of the message.
    bool fail_at(int l, const std::string &msg) {
        line = l;
        via.clear();
        return fail(msg);
    }

    // Only a leading '$' stands for the prefix: with the prefix p_, "$lvla_x" becomes "p_lvla_x".
    // This needs m.prefix to be set already, which holds on node lines because header lines are
    // refused after the first node.
    std::string expand(const std::string &v) const {
        if (!v.empty() && v[0] == '$') return m.prefix + v.substr(1);
        return v;
    }

    static bool parse_bind(const std::string &v, Bind &b) {
        if (v == "default")
            b = Bind::Default;
        else if (v == "gen")
            b = Bind::Gen;
        else if (v == "man")
            b = Bind::Man;
        else if (v == "extern")
            b = Bind::Extern;
        else if (v == "none")
            b = Bind::None;
        else
            return false;
        return true;
    }

    // Whether v is a value of the kind w; need says what it must be otherwise.
    bool value_ok(const Word &w, const std::string &v, std::string &need) const {
        switch (w.val) {
        case Val::Text: return true;
        // The name is tested as it will look later, with the prefix in place and "lvl@" read as
        // "lvla". Without that, '$' and '@' would make is_ident() refuse names that are allowed in
        // a schema.
        case Val::Name: need = "a C name"; return is_ident(with_any_letter(expand(v)));
        case Val::Names:
            need = "C names separated by ','";
            for (const std::string &e : split(v, ','))
                if (!is_ident(with_any_letter(expand(e)))) return false;
            return true;
        case Val::Tag: need = "a tag"; return !v.empty() && v.find(',') == std::string::npos;
        case Val::Tags:
            need = "tags separated by ','";
            for (const std::string &e : split(v, ','))
                if (e.empty()) return false;
            return true;
        case Val::Path: need = "a path starting with '/'"; return !v.empty() && v[0] == '/';
        case Val::Number: {
            // Every number the backends read is a 32-bit word: a larger one is refused here, not cut short or
            // thrown at by their conversions.
            need = "a number (decimal or 0x hex) up to 0xffffffff";
            char *end = nullptr;
            // strtoull would also take a sign or leading blanks, and would turn "-1" into a huge
            // value, so the first character has to be a digit.
            if (v.empty() || !std::isdigit(static_cast<unsigned char>(v[0]))) return false;
            errno = 0;
            const unsigned long long n = std::strtoull(v.c_str(), &end, 0);
            // The end pointer catches trailing text such as "12x", errno catches values beyond 64
            // bits, and the last test sets the 32-bit limit: 4294967295 passes, 4294967296 is
            // refused.
            return *end == 0 && errno != ERANGE && n <= 0xffffffffull;
        }
        case Val::OneOf: {
            std::vector<std::string> c = split(w.choices, '|');
            need.clear();
            // Joins the choices for the message, with " or " before the last one: "true|false"
            // reads "true or false" and "default|gen|man|extern" reads "default, gen, man or
            // extern".
            for (size_t i = 0; i < c.size(); ++i) need += (i == 0 ? "" : i + 1 == c.size() ? " or " : ", ") + c[i];
            for (const std::string &e : c)
                if (e == v) return true;
            return false;
        }
        }
        return true;
    }

    // Checks the value of key=v against what the backend reads.
    bool check_value(const std::string &k, const Word &w, const std::string &v) {
        std::string need;
        if (value_ok(w, v, need)) return true;
        if (w.val == Val::Number) return fail(k + "=N: N must be " + need + ": " + k + "=" + v);
        return fail(k + " must be " + need + ": " + k + "=" + v);
    }

    // Reads flags and key=value words into n, from index from on. Node lines pass 2 to skip the
    // tag and the kind, continuation lines pass 0. The node keeps its flags and attributes between
    // the calls, so a word repeated on a continuation line is still found to be given twice.
    bool apply_words(Node &n, const std::vector<Tok> &toks, size_t from) {
        for (size_t i = from; i < toks.size(); ++i) {
            const std::string &w = toks[i].text;
            size_t eq = w.find('=');
            // A word without '=' or starting with it is looked up as a flag. The flags come only
            // from the backend's vocabulary, so which ones are known depends on the direction.
            if (eq == std::string::npos || eq == 0) {
                if (!voc->flags.count(w)) return fail("unknown flag '" + w + "'");
                if (!n.flags.insert(w).second) return fail("flag '" + w + "' given twice");
                n.flag_lines[w] = line;
                continue;
            }
            std::string k = w.substr(0, eq);
            // Both tables are searched without stopping at the first hit, so for a key found in
            // both the backend's entry is the one that applies.
            const Word *known = nullptr;
            for (const std::map<std::string, Word> *words : {&own_attrs(), &voc->attrs}) {
                auto it = words->find(k);
                if (it != words->end()) known = &it->second;
            }
            if (!known) return fail(concat("unknown attribute '", k, "': ", w));
            if (n.attrs.count(k)) return fail(concat("attribute '", k, "' given twice: ", w));
            std::string v = expand(w.substr(eq + 1));
            if (!check_value(k, *known, v)) return false;
            // The value goes into attrs and, for the keys below, into a field of its own as well.
            // assign_letters() later rewrites both copies of a walker, handler, hook or call name,
            // so code that changes one of them has to keep the other in step.
            n.attrs[k] = v;
            n.attr_lines[k] = line;
            if (k == "walker")
                n.walker = v;
            else if (k == "handler")
                n.handler = v;
            else if (k == "hook") {
                n.hook = v;
                // Fills in a default only while no binding is set, so a binding written earlier
                // stays: "hook-body=man hook=f" ends with Man, just as the other order does.
                if (n.hook_bind == Bind::None) n.hook_bind = Bind::Default;
            } else if (k == "hook-body")
                parse_bind(v, n.hook_bind);
            else if (k == "bind")
                parse_bind(v, n.bind);
            else if (k == "path")
                n.list_path = v;
            else if (k == "config")
                n.config_false = (v == "false");
            else if (k == "call")
                n.call = v;
            else if (k == "extra-hooks")
                for (const std::string &e : split(w.substr(eq + 1), ',')) n.extra_hooks.push_back(expand(e));
        }
        // Tested after the loop and on all flags gathered so far, so state wins over config=true
        // wherever the two are written, also when one of them stands on a continuation line.
        if (n.flags.count("state")) n.config_false = true;
        return true;
    }

    bool node_line(const std::string &raw, size_t col) {
        if (!voc) {
            // resolve_vocabulary() moves the current line to the header keys it checks. The
            // position of this node line is put back afterwards, since it goes into the node and
            // into later messages.
            const int here = line;
            const std::string v = via;
            if (!resolve_vocabulary()) return false;
            line = here;
            via = v;
        }
        std::string rest = raw.substr(col + 3);
        std::vector<Tok> toks;
        std::string terr;
        if (!tokenize(rest, toks, terr)) return fail(terr);
        if (toks.size() < 2) return fail("a node line needs a tag and a kind");
        auto n = std::make_unique<Node>();
        n->tag = toks[0].text;
        n->line = line;
        n->via = via;
        const std::string &k = toks[1].text;
        if (k == "container")
            n->kind = Kind::Container;
        else if (k == "list")
            n->kind = Kind::List;
        else if (k == "leaf")
            n->kind = Kind::Leaf;
        else if (k == "leaf-list")
            n->kind = Kind::LeafList;
        else if (k == "augment")
            n->kind = Kind::Augment;
        else if (k == "call")
            n->kind = Kind::Call;
        else
            return fail("unknown kind '" + k + "'");
        in_nodes = true;
        if (!apply_words(*n, toks, 2)) return false;

        while (!stack.empty() && stack.back().first >= col) stack.pop_back();
        // The raw pointer is taken before the unique_ptr is moved into the tree; the node itself
        // doesn't move, so the pointer stays good for stack and last.
        Node *raw_ptr = n.get();
        // The nodes at this column or right of it were popped just above, so the top of the stack
        // is the nearest node further left, the parent. After columns 0, 4 and 8, a node at 4 pops
        // 8 and 4 and becomes a child of the node at 0; a node at 0 empties the stack and is a new
        // top.
        if (stack.empty()) {
            n->depth = 0;
            m.tops.push_back(std::move(n));
        } else {
            Node *p = stack.back().second;
            if (p->is_leafy() || p->kind == Kind::Call)
                return fail("a " + std::string(kind_name(p->kind)) + " has no children");
            n->parent = p;
            n->depth = p->depth + 1;
            p->children.push_back(std::move(n));
        }
        stack.emplace_back(col, raw_ptr);
        last = raw_ptr;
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
        auto known = voc->verbs.find(a.verb);
        if (known == voc->verbs.end()) return fail("unknown action '" + a.verb + "'");
        const Verb &verb = known->second;
        for (size_t i = 1; i < toks.size(); ++i) {
            const std::string &w = toks[i].text;
            size_t eq = w.find('=');
            // Each word is tried as a flag, then as a positional word, then as key=value. Quoting
            // keeps a word from being a flag, and a leading '/' makes it positional even with '='
            // inside, so /a[b=c] is a path and not an attribute.
            if (!toks[i].quoted && verb.flags.count(w)) {
                if (!a.flags.insert(w).second) return fail("flag '" + w + "' given twice");
            } else if ((toks[i].quoted && eq == std::string::npos) || eq == std::string::npos || eq == 0 ||
                       w[0] == '/') {
                // Positional words (a path holding '=' among them) come before the first key=value.
                if (!a.attrs.empty()) return fail("unknown flag '" + w + "' of action '" + a.verb + "'");
                // Kept as written, with a leading '$' still in it: value_ok() expands the name
                // only for its check. Code that reads an argument as a function name has to expand
                // it, as the letter pass does for its own comparison.
                a.args.push_back(w);
            } else {
                std::string k = w.substr(0, eq);
                auto kw = verb.attrs.find(k);
                if (kw == verb.attrs.end())
                    return fail(concat("unknown attribute '", k, "' of action '", a.verb, "': ", w));
                if (a.attrs.count(k)) return fail(concat("attribute '", k, "' given twice: ", w));
                std::string v = expand(w.substr(eq + 1));
                if (!check_value(k, kw->second, v)) return false;
                a.attrs[k] = v;
            }
        }
        // The exact count is settled before the values are checked, because the loop below uses
        // one index for both the given and the expected words.
        if (a.args.size() != verb.args.size())
            return fail("action '" + a.verb + "' takes " + std::to_string(verb.args.size()) +
                        " word(s) before its attributes, not " + std::to_string(a.args.size()));
        for (size_t i = 0; i < a.args.size(); ++i) {
            std::string need;
            if (!value_ok(verb.args[i], a.args[i], need))
                return fail("word " + std::to_string(i + 1) + " of action '" + a.verb + "' must be " + need + ": " +
                            a.args[i]);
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
        // ns may appear many times, once for each alias, so it is handled before the test for
        // repeated keys and isn't recorded in header_seen.
        if (k == "ns") {
            if (toks.size() != 3) return fail("ns ALIAS EXPR");
            if (m.ns_alias.count(toks[1].text)) return fail("ns alias '" + toks[1].text + "' given twice");
            // A quoted expression is stored as a C literal again, because the tokenizer has
            // dropped its quotes; an unquoted one is kept as a bare C expression. ns_expr()
            // returns either without another look.
            m.ns_alias[toks[1].text] = toks[2].quoted ? c_string(toks[2].text) : toks[2].text;
            return true;
        }
        // The line is kept as well as the key, because an unknown key can be reported only when
        // the direction is known, long after its line was read.
        if (!header_seen.emplace(k, line).second) return fail("header key '" + k + "' given twice");
        std::string v;
        for (size_t i = 1; i < toks.size(); ++i)
            v += (i > 1 ? " " : "") + (toks[i].quoted ? c_string(toks[i].text) : toks[i].text);
        // The parser's own keys take one value; a backend's keys are checked once the direction is known.
        if (own_header_keys().count(k) && toks.size() != 2) return fail("header key '" + k + "' takes one value");
        if (k == "direction" && v != "read" && v != "edit") return fail("direction must be read or edit: " + v);
        // Set at once and not only in finish(), since expand() uses the prefix on the node lines
        // that follow.
        if (k == "prefix") m.prefix = v;
        m.header[k] = v;
        return true;
    }

    // The backend of the file's direction, and the header keys it reads.
    bool resolve_vocabulary() {
        auto d = m.header.find("direction");
        const std::string dir = d == m.header.end() ? std::string() : d->second;
        if (dir == "read")
            voc = &read_vocabulary();
        else if (dir == "edit")
            voc = &edit_vocabulary();
        else
            return fail_at(0, "header 'direction' must be read or edit");
        // The map runs in the order of the key names, so with several bad header keys the first
        // one reported is the first by name, not by line.
        for (const auto &[k, l] : header_seen) {
            if (own_header_keys().count(k)) continue;
            auto w = voc->header.find(k);
            if (w == voc->header.end()) return fail_at(l, "unknown header key '" + k + "'");
            // check_value() reports through fail(), which uses the current line, so that is moved
            // to the line of the header key first.
            line = l;
            if (!check_value(k, w->second, m.header.at(k))) return false;
        }
        return true;
    }

    // One line as it stands (outside a template or placed by a use).
    bool read_line(const std::string &raw, const std::string &t, bool node, size_t col) {
        // Placed lines come here with their placeholders already filled, so one that is still
        // present was written outside a template, or its braces came together from the values put
        // in.
        std::string p;
        if (find_placeholder(raw, 0, p) != std::string::npos)
            return fail("'{" + p + "}' outside a template: '" + p + "' is no parameter");
        if (node) return node_line(raw, col);
        if (t.rfind("=>", 0) == 0) return action_line(t.substr(2));
        // feed() drops empty lines, so t has a first character. The node test comes before this
        // one because a node line may also start with '|'.
        if (t[0] == '|') {
            if (!last) return fail("a continuation needs a node above it");
            size_t i = 0;
            while (i < t.size() && (t[i] == '|' || std::isspace(static_cast<unsigned char>(t[i])))) ++i;
            std::vector<Tok> toks;
            std::string terr;
            if (!tokenize(t.substr(i), toks, terr)) return fail(terr);
            return apply_words(*last, toks, 0);
        }
        // Prefix and direction have been used once a node is read, so a later header line would
        // come too late to count for the nodes above it.
        if (in_nodes) return fail("header line after the first node: " + t);
        return header_line(t);
    }

    // Reads lines in order, placing the body of every use.
    bool feed(const std::vector<Line> &lines) {
        // It is local, so the feed() call that reads a template's body keeps its own value and the
        // check for the outer use is still pending when that call returns. -1 means that no use
        // was just read.
        long use_col = -1;  // column of the use line just read
        for (const Line &l : lines) {
            line = l.no;
            via = l.via;
            std::string t = trim(l.text);
            if (t.empty() || t[0] == '#') continue;
            size_t col = 0;
            const bool node = node_column(l.text, col);
            // After a placing, last and stack point into the template's nodes, so a deeper line
            // would attach there without notice. With a use at column 4, a node at 4 or less is
            // accepted and one at 8 is refused. Blank and comment lines are skipped before this
            // and don't end the check.
            if (use_col >= 0) {
                if (!node)
                    return fail(
                        "a use line takes no continuation or action (they would go to the template's last node)");
                if (static_cast<long>(col) > use_col)
                    return fail("a node below a use line stands deeper than the use: a use has no children");
                use_col = -1;
            }
            if (node && is_use(l.text, col)) {
                if (!use(l, col)) return false;
                use_col = static_cast<long>(col);
                continue;
            }
            if (!read_line(l.text, t, node, col)) return false;
        }
        return true;
    }

    // Places one template: it reads PARAM=value words, fills a copy of the body, shifts it to the
    // column of the use and feeds it as if it stood in the file. The words are split at blanks
    // without regard to quotes, which is why a value with a quote in it is refused.
    bool use(const Line &l, size_t col) {
        std::istringstream words(l.text.substr(col + 3));
        std::string w, name;
        words >> w >> name;
        if (name.empty()) return fail("use NAME PARAM=value...: the template name is missing");
        std::string q;
        if (find_placeholder(name, 0, q) != std::string::npos)
            return fail(concat("'{", q, "}' outside a template: '", q, "' is no parameter"));
        auto it = templates.find(name);
        if (it == templates.end()) return fail("unknown template '" + name + "'");
        // A body may name the template it uses by a parameter: only its placing shows such a recursion.
        for (size_t i = 0; i < placing.size(); ++i) {
            // The cycle is written from the first placing of this name on, leaving out the
            // templates that only led to it: with a, b, c being placed and c using b, the text is
            // "b uses c uses b".
            if (placing[i] != name) continue;
            std::string cycle;
            for (size_t j = i; j < placing.size(); ++j) cycle += placing[j] + " uses ";
            return fail(concat("template recursion: ", cycle, name));
        }
        const Template &tp = it->second;
        std::map<std::string, std::string> vals;
        while (words >> w) {
            size_t eq = w.find('=');
            if (eq == std::string::npos || eq == 0) return fail("a use gives PARAM=value words: " + w);
            // Only the first '=' separates, so P=a=b gives P the value "a=b".
            std::string p = w.substr(0, eq), v = w.substr(eq + 1);
            bool declared = false;
            for (const std::string &q : tp.params) declared = declared || q == p;
            if (!declared) return fail(concat("template '", name, "' has no parameter '", p, "': ", w));
            if (v.empty()) return fail(concat("parameter '", p, "' of template '", name, "' given an empty value"));
            if (v.find('"') != std::string::npos) return fail("a parameter value is one word without quotes: " + w);
            if (find_placeholder(v, 0, q) != std::string::npos)
                return fail(concat("'{", q, "}' outside a template: '", q, "' is no parameter"));
            if (!vals.emplace(p, v).second) return fail(concat("parameter '", p, "' given twice: ", w));
        }
        for (const std::string &p : tp.params)
            if (!vals.count(p)) return fail(concat("use of template '", name, "' misses parameter '", p, "'"));
        // Puts the newest use in front of the chain it came through. The placed lines keep their
        // line numbers in the template body, so a message shows the faulty body line first and
        // then the uses that led to it, from the inside out.
        const std::string chain =
            "template " + name + " used at " + path + ":" + std::to_string(l.no) + (l.via.empty() ? "" : ", " + l.via);
        std::vector<Line> placed;
        for (const Line &b : tp.body) {
            Line n{"", b.no, chain};
            // One pass from left to right: the text up to the placeholder is copied, then the
            // value, and the search goes on behind the closing brace (the 2 stands for both
            // braces). The values themselves aren't searched again.
            for (size_t pos = 0;;) {
                std::string p;
                size_t at = find_placeholder(b.text, pos, p);
                n.text += b.text.substr(pos, at == std::string::npos ? std::string::npos : at - pos);
                if (at == std::string::npos) break;
                // at() finds the entry: check_body() admits only declared parameters, and the loop
                // above has made sure that each declared one has a value.
                n.text += vals.at(p);
                pos = at + p.size() + 2;
            }
            size_t bc = 0;
            // Moves the node so that the template's top column lands on the column of the use,
            // keeping the distances inside the body: with the use at 4 and the top at 8, a node at
            // 12 goes to 8. The '|' rulers before it become blanks; continuation and action lines
            // stay as they are, since their column has no meaning.
            if (node_column(n.text, bc)) n.text = std::string(col + bc - tp.top, ' ') + n.text.substr(bc);
            placed.push_back(std::move(n));
        }
        // The name is on the list only while its body is read, so using a template twice in a row
        // is fine and using it inside itself is caught above.
        placing.push_back(name);
        const bool ok = feed(placed);
        placing.pop_back();
        return ok;
    }

    // Takes the define blocks out of the file; the other lines go to main.
    bool collect(const std::vector<std::string> &raw, std::vector<Line> &main) {
        // Points into the templates map. Adding further entries doesn't move the existing ones, so
        // the pointer holds until the matching end.
        Template *open = nullptr;
        for (size_t i = 0; i < raw.size(); ++i) {
            line = static_cast<int>(i + 1);
            std::istringstream in(raw[i]);
            std::string first;
            in >> first;
            if (first == "define") {
                if (open)
                    return fail("define inside template '" + open->name + "' (opened at line " +
                                std::to_string(open->line) + ")");
                std::string name, p;
                in >> name;
                if (name.empty()) return fail("define NAME PARAM...: the name is missing");
                if (is_kind(name) || name == "use")
                    return fail("a template is not named after a kind or 'use': " + name);
                // emplace leaves an existing entry alone, so the message can still name the line
                // of the first definition.
                auto [it, fresh] = templates.emplace(name, Template{});
                if (!fresh)
                    return fail("template '" + name + "' defined twice (first at line " +
                                std::to_string(it->second.line) + ")");
                open = &it->second;
                open->name = name;
                open->line = line;
                while (in >> p) {
                    bool ok = !p.empty();
                    for (char c : p) ok = ok && is_param_char(c);
                    if (!ok) return fail("a parameter name holds letters, digits and '_': " + p);
                    for (const std::string &q : open->params)
                        if (q == p) return fail("parameter '" + p + "' declared twice");
                    open->params.push_back(p);
                }
            } else if (first == "end") {
                if (!open) return fail("end without define");
                std::string more;
                if (in >> more) return fail("end takes no words: " + more);
                if (!check_body(*open)) return false;
                open = nullptr;
            } else if (open) {
                std::string t = trim(raw[i]);
                // The raw line is stored and not the trimmed one, because its indentation is
                // needed for the columns.
                if (!t.empty() && t[0] != '#') open->body.push_back(Line{raw[i], line, ""});
            } else {
                main.push_back(Line{raw[i], line, ""});
            }
        }
        if (open) return fail_at(open->line, "define '" + open->name + "' without end");
        // Done after all lines are read, so a template may use one that is defined further down.
        // The main lines are fed later still, so a use may also stand above its define.
        return check_uses();
    }

    bool check_body(Template &tp) {
        if (tp.body.empty()) return fail_at(tp.line, "template '" + tp.name + "' has an empty body");
        std::set<std::string> used;
        bool first = true;
        for (const Line &b : tp.body) {
            line = b.no;
            size_t col = 0;
            const std::string t = trim(b.text);
            if (node_column(b.text, col)) {
                // The first line always sets top, because its initial 0 would otherwise pass for
                // the smallest column.
                if (first || col < tp.top) tp.top = col;
            } else if (first) {
                return fail("a template body starts with a node line");
            } else if (t.rfind("=>", 0) != 0 && t[0] != '|') {
                return fail("a template body holds node, continuation, action and comment lines: " + t);
            }
            first = false;
            std::string p;
            for (size_t at = find_placeholder(b.text, 0, p); at != std::string::npos;
                 at = find_placeholder(b.text, at + 1, p)) {
                bool declared = false;
                for (const std::string &q : tp.params) declared = declared || q == p;
                if (!declared) return fail("'{" + p + "}' in template '" + tp.name + "' is not one of its parameters");
                // A letter given by a parameter would bypass the counting in assign_letters(): the
                // right letter depends on how many rows with the same name come earlier, which
                // differs between placings.
                if (at >= 3 && b.text.compare(at - 3, 3, "lvl") == 0)
                    return fail("'lvl{" + p + "}' in template '" + tp.name +
                                "': an occurrence letter is no parameter, write lvl@");
                used.insert(p);
            }
        }
        size_t col = 0;
        node_column(tp.body[0].text, col);
        // The first node has to stand at the smallest column, so that it lands exactly on the
        // column of the use. A body with nodes at 4 and then 2 has the top 2 and is refused.
        if (col != tp.top)
            return fail_at(tp.body[0].no,
                           "the first node of template '" + tp.name + "' stands right of other top nodes");
        for (const std::string &p : tp.params)
            if (!used.count(p))
                return fail_at(tp.line, "parameter '" + p + "' of template '" + tp.name + "' is not used in its body");
        return true;
    }

    // Every template a body uses exists, and none uses itself, directly or through others.
    bool check_uses() {
        // A depth-first walk over the uses. A name that was not visited yet reads as 0, which
        // operator[] adds on first access. Templates marked 2 are skipped, so each body is walked
        // once however many others use it.
        std::map<std::string, int> state;  // 1 on the path, 2 done
        std::vector<std::string> trail;
        std::function<bool(const Template &)> visit = [&](const Template &tp) -> bool {
            state[tp.name] = 1;
            trail.push_back(tp.name);
            for (const Line &b : tp.body) {
                size_t col = 0;
                if (!node_column(b.text, col) || !is_use(b.text, col)) continue;
                std::istringstream in(b.text.substr(col + 3));
                std::string w, name, p;
                in >> w >> name;
                if (find_placeholder(name, 0, p) != std::string::npos)
                    continue;  // named by a parameter: checked where placed
                auto it = templates.find(name);
                if (it == templates.end()) return fail_at(b.no, "unknown template '" + name + "'");
                // A template still on the path is being used from inside itself. The cycle text
                // starts at its first place in trail, so entries that only led there are left out.
                if (state[name] == 1) {
                    std::string cycle;
                    bool on = false;
                    for (const std::string &t : trail) {
                        on = on || t == name;
                        if (on) cycle += t + " uses ";
                    }
                    return fail_at(b.no, concat("template recursion: ", cycle, name));
                }
                if (state[name] == 0 && !visit(it->second)) return false;
            }
            trail.pop_back();
            state[tp.name] = 2;
            return true;
        };
        for (auto &kv : templates)
            if (state[kv.first] == 0 && !visit(kv.second)) return false;
        return true;
    }

    // Lines are read whole, with a carriage return at the end dropped so that files with CRLF
    // endings read the same. The templates are collected before the main lines are fed, since
    // use() looks them up by name.
    bool run(const std::string &text) {
        std::vector<std::string> raw;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) {
            if (!l.empty() && l.back() == '\r') l.pop_back();
            raw.push_back(l);
        }
        std::vector<Line> main;
        if (!collect(raw, main) || !feed(main)) return false;
        return finish();
    }

    // Lists each parent before its children and siblings in written order. This is the schema
    // order by which the occurrence letters are counted, so a change here would change the letters
    // that are expected.
    void collect_nodes(Node *n) {
        m.preorder.push_back(n);
        for (auto &c : n->children) collect_nodes(c.get());
    }

    std::string where(const Node *n) const {
        return path + ":" + std::to_string(n->line) + (n->via.empty() ? "" : " in " + n->via);
    }

    bool fail_node(const Node *n, const std::string &msg) {
        err = m.error_at(n, msg);
        return false;
    }

    // One name, one row: a walker, handler, hook or when function is named by one row only; a second one is
    // refused at the line its name is written on.
    bool unique_names() {
        struct Own {
            std::string name, role;
            int line;
        };
        std::map<std::string, std::pair<const Node *, std::string>> names;
        for (const Node *n : m.preorder) {
            std::vector<Own> own = {
                {n->walker, "walker", n->attr_line("walker")},
                {n->handler, "handler", n->attr_line("handler")},
                {n->hook, "hook", n->attr_line("hook")},
                {n->when_fn, "when function", n->has("when") ? n->attr_line("when") : n->flag_line("when")}};
            for (const std::string &h : n->extra_hooks) own.push_back({h, "hook", n->attr_line("extra-hooks")});
            for (const Own &o : own) {
                if (o.name.empty()) continue;
                auto [it, fresh] = names.emplace(o.name, std::make_pair(n, o.role));
                if (!fresh) {
                    err = m.error_at(n, o.line,
                                     concat(o.role, " name used twice: ", o.name, " (already the ", it->second.second,
                                            " of the row at ", where(it->second.first), ")"));
                    return false;
                }
            }
        }
        return true;
    }

    // Completes the model in a fixed order: header values, the preorder list, the letters, the
    // values derived from names, and the uniqueness check last. Each step reads what the earlier
    // ones have set.
    bool finish() {
        auto h = [&](const char *k) {
            auto it = m.header.find(k);
            return it == m.header.end() ? std::string() : it->second;
        };
        m.module = h("module");
        m.direction = h("direction");
        m.prefix = h("prefix");
        m.own_ns = m.ns_expr(h("namespace"));
        // A schema without any node line has not resolved its vocabulary yet, so its direction and
        // header keys are checked here.
        if (!voc && !resolve_vocabulary()) return false;
        if (m.prefix.empty()) return fail_at(0, "header 'prefix' missing");
        // A default-* header key replaces the name built from the prefix: with the prefix p_ and
        // no default-leaf, the name is p_duck_map_leaf.
        m.default_leaf = h("default-leaf").empty() ? m.prefix + "duck_map_leaf" : h("default-leaf");
        m.default_list = h("default-list").empty() ? m.prefix + "duck_map_list" : h("default-list");
        m.default_container = h("default-container").empty() ? m.prefix + "duck_map_container" : h("default-container");
        for (auto &t : m.tops) collect_nodes(t.get());
        // Has to come after the preorder list, which it walks, and before the loop below, which
        // builds when_fn from names whose letters must already be filled in.
        if (!assign_letters(m, err)) return false;
        for (Node *n : m.preorder) {
            if (n->kind == Kind::Call && n->call.empty()) return fail_node(n, "a call node needs call=NAME");
            if (n->kind == Kind::List && n->list_path.empty() && m.direction == "read")
                return fail_node(n, "a read list entry needs path=");
            // A handler without bind= counts as Default; a row without a handler keeps None.
            if (!n->handler.empty() && n->bind == Bind::None) n->bind = Bind::Default;
            if (n->flag("when") || n->has("when")) {
                // An explicit when=NAME wins over the bare flag. The flag alone derives the name
                // from the handler, so p_lvla_x gives p_lvla_x_handle_when, with the letter the
                // handler has received.
                n->when_fn = n->has("when") ? n->get("when") : n->handler.empty() ? "" : n->handler + "_handle_when";
                if (n->when_fn.empty()) return fail_node(n, "a when hook needs when=NAME or a handler");
            }
        }
        return unique_names();
    }
};

std::string base_of(const std::string &path) {
    size_t s = path.find_last_of('/');
    std::string b = s == std::string::npos ? path : path.substr(s + 1);
    const std::string ext = ".schema";
    // The name has to be longer than the extension, so "dir/net.schema" gives "net", while a file
    // called just ".schema" keeps its name instead of becoming empty.
    if (b.size() > ext.size() && b.compare(b.size() - ext.size(), ext.size(), ext) == 0)
        b.resize(b.size() - ext.size());
    return b;
}

}  // namespace

// Clears out before parsing, so nothing from an earlier model stays behind. On false, err holds
// the message and out may be partly filled, so callers should use it only after true. The path
// isn't opened here; it serves for messages and for the base name.
bool parse_schema_text(const std::string &text, const std::string &path, Model &out, std::string &err) {
    out = Model{};
    out.path = path;
    out.basename = base_of(path);
    out.ident = c_ident(out.basename);
    Parser p(out, path, err);
    return p.run(text);
}

// When the file can't be opened, out is left untouched and the message has no line number.
// Otherwise the whole text is read first, because collect() goes through all lines before any node
// is built.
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

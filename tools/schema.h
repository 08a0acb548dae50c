// The parsed form of one schema file (schema/README.md describes the text).
//
// A schema file holds one model walked in one direction: a header of
// "key value" lines, namespace aliases, then the node tree, one node a line,
// indented like a YANG tree diagram.  Lines starting with "=>" below a node
// are the node's actions (what its generated handler does), in order.
// "define NAME PARAM..." ... "end" blocks hold templates, placed by
// "+-- use NAME PARAM=value..." node lines (expanded while parsing).
//
// The parser knows the common attributes (walker, handler, bind, hook,
// hook-body, path, config, call) and refuses every word that the backend of
// the file's direction does not read (its Vocabulary).  Names beginning with
// "$" are completed with the model prefix while parsing; nothing else is
// derived but the occurrence letters that a name writes as "lvl@" (letters.h).
#ifndef OCIFGEN_SCHEMA_H
#define OCIFGEN_SCHEMA_H

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ocifgen {

enum class Kind {
    Container,  // "container"
    List,       // "list": one list entry
    Leaf,       // "leaf"
    LeafList,   // "leaf-list": one leaf-list entry
    Augment,    // "augment": an augment walker, handed one augmenting node
    Call,       // "call": a child handed to a function outside this file (attribute call=NAME)
};

const char *kind_name(Kind k);

// Where a handler name or augments hook resolves when no hand-written function replaces it.
enum class Bind {
    None,     // no handler (attribute absent)
    Default,  // "default": weak alias of the model's default of its kind
    Gen,      // "gen": generated body "__name", the plain name its weak alias
    Man,      // "man": hand-written in src/; the generated body (or default) stays behind the weak name
    Extern,   // "extern": a function of another file or library, called by name; nothing generated
};

const char *bind_name(Bind b);

// What the backend of one direction reads of a schema file; the parser refuses every other word.
enum class Val {
    Text,    // any text (may be empty)
    Name,    // a C identifier (after "$" is completed)
    Names,   // NAME[,NAME...]
    Tag,     // one tag
    Tags,    // TAG[,TAG...]
    Path,    // a path starting with '/'
    Number,  // decimal or 0x hex
    OneOf,   // one of Word::choices ("a|b|c")
};

struct Word {
    Val val;
    std::string choices;  // OneOf: "a|b|c"
    Word(Val v = Val::Text, std::string c = "") : val(v), choices(std::move(c)) {}
};

struct Verb {
    std::vector<Word> args;             // positional words, in order
    std::map<std::string, Word> attrs;  // key=value words
    std::set<std::string> flags;        // bare words (wherever they stand after the verb)
};

struct Vocabulary {
    std::map<std::string, Word> header;  // header keys beyond the parser's own (module, direction, prefix,
                                         // namespace, ns, default-leaf, default-list, default-container): the
                                         // value is the rest of the line
    std::map<std::string, Word> attrs;   // node attributes beyond the parser's own (walker, handler, bind, hook,
                                         // hook-body, path, config, call)
    std::set<std::string> flags;         // node flags
    std::map<std::string, Verb> verbs;   // actions
};

// Defined by the two backends (gen_read.cpp, gen_edit.cpp).
const Vocabulary &read_vocabulary();
const Vocabulary &edit_vocabulary();

// One "=> verb args... key=value..." line below a node.
struct Action {
    std::string verb;
    std::vector<std::string> args;             // positional words, in order
    std::map<std::string, std::string> attrs;  // key=value words
    std::set<std::string> flags;               // bare words after the first positional ones that contain no '='
    int line = 0;

    bool has(const std::string &k) const { return attrs.count(k) != 0; }
    std::string get(const std::string &k, const std::string &def = "") const;
    bool flag(const std::string &f) const { return flags.count(f) != 0; }
};

struct Node {
    std::string tag;
    Kind kind = Kind::Container;
    int line = 0;     // line in the schema file (for a row from a template: its line in the template body)
    std::string via;  // for a row from a template: "template T used at FILE:N[, template U used at FILE:M]"
    int depth = 0;    // 0 for a top node

    // Common attributes, already completed with the prefix.
    std::string walker;           // walker=NAME (empty: no walker of its own, e.g. a leaf handled inline)
    std::string handler;          // handler=NAME
    Bind bind = Bind::None;       // bind=default|gen|man|extern
    std::string hook;             // hook=NAME (augments hook)
    Bind hook_bind = Bind::None;  // hook-body=default|man|extern|none (default when hook is given)
    std::string list_path;        // path=/native/or/published/list/path (list entries)
    bool config_false = false;    // config=false (or the flag "state"): the op_code 10 gate
    std::string call;             // call=NAME (kind call, or a child routed to a named function)
    std::string when_fn;  // the exported when function: when=NAME, or handler + "_handle_when" with the flag "when"
    std::vector<std::string> extra_hooks;  // extra-hooks=NAME,... (names completed)

    std::map<std::string, std::string> attrs;  // every key=value, common ones included (names completed)
    std::set<std::string> flags;               // every bare word after the kind
    std::map<std::string, int> attr_lines;     // the line each attribute is written on (its `|` line or the node's)
    std::map<std::string, int> flag_lines;     // the line each flag is written on
    std::vector<Action> actions;

    Node *parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;  // schema order

    bool has(const std::string &k) const { return attrs.count(k) != 0; }
    std::string get(const std::string &k, const std::string &def = "") const;
    bool flag(const std::string &f) const { return flags.count(f) != 0; }
    // Where attribute k (flag f) is written; the node's line when it is not.
    int attr_line(const std::string &k) const;
    int flag_line(const std::string &f) const;
    bool is_leafy() const { return kind == Kind::Leaf || kind == Kind::LeafList; }
};

// A stored name that the occurrence-letter rule leaves out: bound extern with another model's prefix, it
// names a row of that model (letters.h).
struct LetterLeftOut {
    const Node *node = nullptr;
    int line = 0;
    std::string role;  // "handler", "hook", "call", ...
    std::string name;
};

struct Model {
    std::string path;       // file path as given
    std::string basename;   // file name without directory and without ".schema" (e.g. "zarvo-kel-qv-ifmgr-cfg.read")
    std::string ident;      // basename as a C identifier
    std::string module;     // header "module"
    std::string direction;  // header "direction": "read" or "edit"
    std::string prefix;     // header "prefix": e.g. "ymap_qo_ocif_zarvokelqvifmgrcfg_"
    std::string own_ns;     // header "namespace": a C expression (macro name or quoted text)
    std::map<std::string, std::string> header;    // every header key (later lines of a key append with a space)
    std::map<std::string, std::string> ns_alias;  // "ns ALIAS EXPR" lines: alias -> C expression

    std::vector<std::unique_ptr<Node>> tops;      // top nodes in file order
    std::vector<Node *> preorder;                 // every node, schema pre-order
    std::vector<LetterLeftOut> letters_left_out;  // names the letter rule leaves out, in schema order

    // The three default handler names (header "default-leaf" etc., else prefix + "duck_map_*").
    std::string default_leaf, default_list, default_container;

    // A C expression for a namespace given in an attribute: an alias, a macro name or a quoted text.
    std::string ns_expr(const std::string &v) const;
    // "file:line: msg" about a row, naming the template uses it comes from.
    std::string error_at(const Node *n, const std::string &msg) const;
    // The same at a line of the row's own (an attribute's, a flag's or an action's).
    std::string error_at(const Node *n, int line, const std::string &msg) const;
};

// Parses one file.  false and a message "file:line: text" on error.
bool parse_schema_file(const std::string &path, Model &out, std::string &err);
// Parses text (path only names it in messages).
bool parse_schema_text(const std::string &text, const std::string &path, Model &out, std::string &err);

// "a-b.c" -> "a_b_c".
std::string c_ident(const std::string &s);
// Quotes a text as a C string literal.
std::string c_string(const std::string &s);

}  // namespace ocifgen

#endif  // OCIFGEN_SCHEMA_H

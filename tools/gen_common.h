// What the two direction backends emit alike: the declarations and weak
// names of a generated source, the body records of its generated functions
// (handlers, augments hooks, defaults, when functions) and the one function
// that hands each to the walk's body, the node table with its children
// arrays and message filter slots, and the thin walkers entering the walk
// at their rows (src/walk/tables.h, src/walk/walk.h).  A backend derives
// from Backend and adds what is its own: the read backend the conditions of
// each add, the edit backend the forms of its bodies, list keys and
// expansion call lists.
#ifndef OCIFGEN_GEN_COMMON_H
#define OCIFGEN_GEN_COMMON_H

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "emit.h"
#include "gen.h"

namespace ocifgen {

inline constexpr const char *kParams = "yfw_map_ctx *ctx, yfw_map_node *node, yfw_map_datatree *tree";
inline constexpr const char *kContParams =
    "yfw_map_ctx *ctx, yfw_map_node *node, uint32_t child_count, yfw_map_datatree *tree";
inline constexpr const char *kExport = "__attribute__((visibility(\"default\")))";
inline constexpr const char *kHidden = "__attribute__((visibility(\"hidden\")))";

// One row of the node table, as text (C expressions).
struct RowText {
    std::string kind;         // ocif::walk::K_...
    std::string flags = "0";  // ocif::walk::F_... | ...
    std::string container_handler = "nullptr";
    std::string handler = "nullptr";
    std::string hook = "nullptr";
    std::string list_path = "nullptr";
    std::string below;  // the row's site lines (Backend::below_array), empty: every site at its line
    // The edit direction's own (left out of read rows).
    bool edit = false;
    std::string key_tag = "nullptr";
    std::string key_row = "ocif::walk::kNoRow";  // a list's key wrapper row, or the name of none
    std::string expand = "nullptr";
    size_t expand_count = 0;
    std::string childless = "nullptr";
    size_t childless_count = 0;
};

// The lookup of a row's children by tag (src/walk/tables.h TagLookup, src/walk/tag_key.h).
struct TagLookupPlan {
    struct Slot {
        uint64_t key = 0;
        uint32_t pos = 0;  // child position + 1, 0 empty
    };
    std::vector<Slot> slots;
    std::vector<uint16_t> twins;  // per child: the next child with the same tag, position + 1, 0 none
    bool has_twins = false;
    uint64_t seed = 0;
    uint8_t bits = 0;
    uint8_t p = 0, q = 0;
};

// The lookup of children bearing `tags` (schema order): the first pair of key positions that keeps the
// distinct tags apart, the smallest table of at least two slots per tag and the first multiplier that gives
// each its own slot.  False when no lookup keeps them apart (the row compares its children in order).
bool tag_lookup(const std::vector<std::string> &tags, TagLookupPlan &plan);

class Backend {
protected:
    Backend(const Model &model, Output &o, std::string &e, const char *direction);

    const Model &m;
    Output &out;
    std::string &err;
    const char *direction;           // ocif::walk::DIR_READ or DIR_EDIT
    std::string fwd;                 // declarations of names defined elsewhere
    std::string body;                // definitions
    std::set<std::string> defined;   // every C name this file defines
    std::set<std::string> declared;  // every C name declared in fwd or the header
    std::map<const Node *, uint32_t> index;
    RecordNames records;
    std::set<std::string> below_arrays;               // the below arrays emitted
    std::map<std::string, std::string> body_records;  // a generated function, or a weak name of one: its body record

    bool fail(const Node *n, const std::string &msg);
    // A refusal of what a line of the row writes (an attribute's, a flag's, an action's line).
    bool fail(const Node *n, int line, const std::string &msg);
    static const char *params(bool cont) { return cont ? kContParams : kParams; }

    // A name this file defines, declared in the generated header.
    void decl(const std::string &name, bool cont, const char *vis);
    // A name defined elsewhere (hand-written, another file or library); in_header: declared in the header too.
    void extern_decl(const std::string &name, bool cont, bool in_header);
    // A weak name `name` of `target`: an alias when this file defines the target, else a weak forwarder.
    void weak_alias(const std::string &name, const std::string &target, bool cont);

    // One step of a generated body (its array: records(fn, "adds")).  fn: a call step's function ("nullptr"
    // for an add); the others as the fields of ocif::walk::Add.
    static std::string add_line(const std::string &fn, const std::string &path, const std::string &ns,
                                const std::string &value, const std::string &mode, const std::string &when,
                                uint32_t list_flag, uint32_t flags, int line);
    // A generated function `name` bearing the body record of `owner`'s node: its form (ocif::walk::FORM_...),
    // its steps' lines (none: no steps), the schema line.  The name is exported and declared in the header.
    void body_fn(const std::string &name, const std::string &owner, bool cont, const char *form,
                 const std::string &steps, size_t step_count, int line);
    // A when function of a container: its body record and the function.
    void when_fn(const std::string &name, int line);
    // The model's three defaults with their forms, unless the file's header says `defaults none`.
    void defaults(const char *leaf_form, const char *list_form, const char *container_form);
    // The line of the model's defaults, which no node bears: the line of its first node.
    int defaults_line() const;

    // How many lines below a row's line each of its first sites stands (Sites::below): one array per list
    // of distances, named after them; returns its name.
    std::string below_array(const std::vector<uint32_t> &below);

    std::string node_comment(const Node &n, const char *indent) const;
    // A node's definitions, made by emit, get the node's comment in front of them.
    template <class F>
    bool commented(const Node &n, F emit) {
        const size_t mark = body.size();
        if (!emit()) return false;
        if (body.size() != mark) body.insert(mark, "\n" + node_comment(n, ""));
        return true;
    }

    // Every node's walker declared in the header (exported with `export`, else hidden), before anything
    // else, so that a call or hook naming a walker of this file needs no declaration of its own; a walker
    // name given twice, or a call node naming one, is refused.
    bool declare_walkers();

    // The end of the source: the node table of rows (one RowText per node of m.preorder) with its model
    // record, the walkers (a walker flagged `weak` is a weak name), and the whole source into out.
    void finish(const std::vector<RowText> &rows);

private:
    void table(const std::vector<RowText> &rows);
    // The lookup of node n's children, emitted with records named after owner; its row field, or nothing.
    std::string lookup_of(const Node &n, const std::string &owner);
    void walkers();
};

// "a | b" of the flags given, "0" for none.
std::string flags_text(const std::vector<std::string> &flags);

}  // namespace ocifgen

#endif  // OCIFGEN_GEN_COMMON_H

// The handler table of a schema file's subtrees, counted in the classes a
// names file gives its names, so that a symbol test takes its counts from
// its names file and holds them against the table the generator builds.
//
// A test that includes this header is linked with the generator's parser
// (OCIFGEN_LIB_SOURCES, include directory tools/).
#ifndef OCIFMGR_TESTS_HANDLER_TABLE_H
#define OCIFMGR_TESTS_HANDLER_TABLE_H

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dynamic_symbols.h"
#include "schema.h"

namespace symtest {

// The classes of names, as the names files write them (one name "NAME BINDING [TARGET]"):
//   "hook body"            __NAME_parse_augments T        an augments hook's generated body
//   "hook"                 NAME_parse_augments W __NAME   its weak plain name
//   "generated body"       __NAME T                       a handler's generated body (bound gen, or man with actions)
//   "generated"            NAME W __NAME                  the weak plain name of a handler bound gen
//   "duck_map_container"   NAME W duck_map_container      a handler name bound to the model's default of its kind
//   "duck_map_list", "duck_map_leaf"
//   "man"                  NAME T                         a handler name a hand-written function takes
//   "extern"               NAME T                         a handler bound extern: defined outside the generated file
//   "when"                 NAME_handle_when T             a container's when function
//   "walker"               NAME                           a walker or leaf wrapper, not exported
//   "exported walker"      NAME T                         a walker exported (export)
// and, whatever their binding, "container handler", "list handler" and "leaf handler" (cont_, list_, leaf_).
inline const char *class_form(const std::string &cls) {
    static const std::map<std::string, const char *> forms = {
        {"hook body", "__NAME_parse_augments T"},
        {"hook", "NAME_parse_augments W __NAME_parse_augments"},
        {"generated body", "__NAME T"},
        {"generated", "NAME W __NAME"},
        {"duck_map_container", "NAME W duck_map_container"},
        {"duck_map_list", "NAME W duck_map_list"},
        {"duck_map_leaf", "NAME W duck_map_leaf"},
        {"man", "NAME T, a hand-written handler"},
        {"extern", "NAME T, a handler defined outside the generated file"},
        {"when", "NAME_handle_when T"},
        {"walker", "the walker or leaf wrapper of a listed name, not exported"},
        {"exported walker", "an exported walker"},
        {"container handler", "cont_NAME, whatever its binding"},
        {"list handler", "list_NAME, whatever its binding"},
        {"leaf handler", "leaf_NAME, whatever its binding"},
    };
    auto it = forms.find(cls);
    return it == forms.end() ? "" : it->second;
}

// The rows at the nodes of schema whose tag paths ("/bundle-information/events") are tops and (unless
// alone) below them, counted by class.
inline std::map<std::string, size_t> handler_table(const std::string &schema, const std::vector<std::string> &tops,
                                                   bool alone = false) {
    ocifgen::Model m;
    std::string err;
    std::map<std::string, size_t> c;
    if (!ocifgen::parse_schema_file(schema, m, err)) {
        ADD_FAILURE() << err;
        return c;
    }
    auto path_of = [](const ocifgen::Node *n) {
        std::string p;
        for (; n != nullptr; n = n->parent) p = "/" + n->tag + p;
        return p;
    };
    size_t rows = 0;
    for (const ocifgen::Node *n : m.preorder) {
        const std::string p = path_of(n);
        bool in = false;
        for (const std::string &t : tops) in = in || p == t || (!alone && p.rfind(t + "/", 0) == 0);
        if (!in) continue;
        ++rows;
        size_t hooks = n->extra_hooks.size();
        if (!n->hook.empty() && (n->hook_bind == ocifgen::Bind::Default || n->hook_bind == ocifgen::Bind::Man)) ++hooks;
        c["hook body"] += hooks;
        c["hook"] += hooks;
        if (!n->handler.empty()) {
            ++c[n->kind == ocifgen::Kind::Container ? "container handler"
                : n->kind == ocifgen::Kind::List    ? "list handler"
                                                    : "leaf handler"];
            switch (n->bind) {
            case ocifgen::Bind::Default:
                ++c[n->kind == ocifgen::Kind::Container ? "duck_map_container"
                    : n->kind == ocifgen::Kind::List    ? "duck_map_list"
                                                        : "duck_map_leaf"];
                break;
            case ocifgen::Bind::Gen:
                ++c["generated body"];
                ++c["generated"];
                break;
            case ocifgen::Bind::Man:
                ++c["man"];
                if (!n->actions.empty()) ++c["generated body"];
                break;
            case ocifgen::Bind::Extern: ++c["extern"]; break;
            case ocifgen::Bind::None: break;
            }
        }
        if (!n->when_fn.empty()) ++c["when"];
        if (!n->walker.empty()) ++c[n->flag("export") ? "exported walker" : "walker"];
    }
    EXPECT_NE(0u, rows) << schema << " has no node at " << ::testing::PrintToString(tops);
    return c;
}

// Expects the names file's count of each class of classes to be the handler table's; a failure says which
// file and which class to change.  words: the class words of a file that writes its own (table class ->
// the file's word).
inline void expect_counts(const std::string &names_file, const std::map<std::string, size_t> &listed,
                          const std::string &schema, const std::vector<std::string> &tops,
                          const std::vector<std::string> &classes, const std::map<std::string, std::string> &words = {},
                          bool alone = false) {
    const std::map<std::string, size_t> table = handler_table(schema, tops, alone);
    std::string where;
    for (const std::string &t : tops) where += (where.empty() ? "" : ", ") + t;
    for (const std::string &cls : classes) {
        const auto l = listed.find(cls), t = table.find(cls);
        const size_t have = l == listed.end() ? 0 : l->second, want = t == table.end() ? 0 : t->second;
        const auto w = words.find(cls);
        const std::string word = w == words.end() ? cls + "' (" + class_form(cls) + ")" : w->second + "'";
        EXPECT_EQ(want, have) << names_file << " lists " << have << " names of class '" << word
                              << "; the handler table of " << schema << " has " << want
                              << (alone ? " at " : " at and below ") << where << ": add or remove names of class '"
                              << (w == words.end() ? cls : w->second) << "' in " << names_file
                              << ", or change the schema";
    }
    for (const auto &[cls, have] : listed) {
        bool compared = false;
        for (const std::string &c : classes) compared = compared || c == cls;
        EXPECT_TRUE(compared) << names_file << " lists " << have << " names of class '" << cls
                              << "', which the test does not count: change their class in " << names_file;
    }
}

// The classes a names file of the form "NAME BINDING [TARGET]" holds: hooks and their bodies, handler names
// by default, generated bodies and their names.
inline const std::vector<std::string> &handler_classes() {
    static const std::vector<std::string> c = {"hook body",     "hook",           "duck_map_container", "duck_map_list",
                                               "duck_map_leaf", "generated body", "generated"};
    return c;
}

// The counts a names file of the form "NAME BINDING [TARGET]" gives, by class (dynamic_symbols.h: count_listed,
// with the when functions and the hand-written handlers besides).
inline std::map<std::string, size_t> listed_classes(const std::vector<Listed> &list) {
    std::map<std::string, size_t> c;
    auto ends = [](const std::string &s, const std::string &t) {
        return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
    };
    for (const Listed &l : list) {
        const bool hook = ends(l.name, "_parse_augments");
        if (l.name.rfind("__", 0) == 0)
            ++c[hook ? "hook body" : "generated body"];
        else if (l.target.rfind("__", 0) == 0)
            ++c[hook ? "hook" : "generated"];
        else if (!l.target.empty())
            ++c[l.target];
        else if (ends(l.name, "_handle_when"))
            ++c["when"];
        else if (l.binding == "T" && walker_of(l.name).empty())
            ++c["exported walker"];
        else
            ++c["man"];
    }
    return c;
}

#ifdef OCIFMGR_SOURCE_DIR
// The schema files the symbol tests hold their names files against.
inline const std::string kBundleMgrSchema = OCIFMGR_SOURCE_DIR "/schema/zarvo-kel-qv-bundlemgr-oper.read.schema";
inline const std::string kPfiSchema = OCIFMGR_SOURCE_DIR "/schema/zarvo-kel-qv-pfi-im-cmd-oper.read.schema";
#endif

}  // namespace symtest

#endif  // OCIFMGR_TESTS_HANDLER_TABLE_H

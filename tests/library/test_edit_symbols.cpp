// The edit direction's names in the library's dynamic symbol table: the
// generated header says which generated functions are exported and which are
// internal; nm -D must agree, with the bindings of the name resolution.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "dynamic_symbols.h"
#include "ocifmgr/openconfig_interfaces_edit.h"
#include "ocifmgr/openconfig_lacp_edit.h"

namespace {

// Edit-direction names of the edit models' generated headers, with their visibility.
std::map<std::string, bool> generated_edit_names() {
    // Maps each name to true when its declaration says "default" and to false for any other
    // visibility. A name declared twice keeps the value of the last line read.
    std::map<std::string, bool> out;
    for (const std::string &header : symtest::model_headers("edit")) {
        std::ifstream in(header);
        // The failure must be a non-fatal one, because GoogleTest's ASSERT macros need a function
        // that returns void. A header that will not open is reported, its loop reads no line, and
        // the next header is still tried.
        EXPECT_TRUE(in.good()) << header;
        for (std::string l; std::getline(in, l);) {
            // The declaration is matched as text, so the attribute, the return type and the
            // opening parenthesis must all stand on one line; a line lacking one of them is
            // skipped.
            size_t v = l.find("visibility(\"");
            size_t u = l.find(" uint32_t ");
            if (v == std::string::npos || u == std::string::npos) continue;
            // The searched text is 12 characters long, so v + 12 is the first character of the
            // visibility value.
            bool exported = l.compare(v + 12, 7, "default") == 0;
            // " uint32_t " is 10 characters with both its spaces, which puts a on the first
            // character of the function's name.
            size_t a = u + 10, b = l.find('(', a);
            if (b == std::string::npos) continue;
            std::string name = l.substr(a, b - a);
            // Only underscores may stand before the prefix. For "__ymap_oq_x" both searches give 2
            // and the name is kept; for "my_ymap_oq_x" they give 3 and 0 and it is dropped.
            size_t p = name.find("ymap_oq_");
            if (p == std::string::npos || name.find_first_not_of('_') != p) continue;
            out[name] = exported;
        }
    }
    return out;
}

TEST(EditSymbols, ExportedAndInternalNamesAsTheHeaderSays) {
    auto syms = symtest::symbol_types(OCIFMGR_BINARY_DIR "/libocifmgr.so");
    auto names = generated_edit_names();
    // An empty table would let every internal name pass as absent, so the test stops here.
    ASSERT_FALSE(syms.empty());
    // Guards against a scan that matches few lines or none, which would leave the loop below with
    // little to check.
    ASSERT_GT(names.size(), 100u);
    for (const auto &[name, exported] : names) {
        auto it = syms.find(name);
        if (!exported) {
            EXPECT_EQ(it, syms.end()) << name << " is internal";
            continue;
        }
        // Fatal, since the lines below read the letter through the iterator, which must not be the
        // end one.
        ASSERT_NE(it, syms.end()) << name << " is not exported";
        if (name.rfind("__", 0) == 0) {
            EXPECT_EQ(it->second, 'T') << name;  // a generated body
            // Dropping the two underscores gives the plain name, which has to be in the table too,
            // under whatever letter: "__ymap_oq_a" asks for "ymap_oq_a".
            EXPECT_TRUE(syms.count(name.substr(2))) << name.substr(2) << " has no plain name";
        } else {
            EXPECT_TRUE(it->second == 'T' || it->second == 'W') << name << " " << it->second;
        }
    }
}

TEST(EditSymbols, RootsDefaultsBodiesAndWeakNames) {
    auto syms = symtest::symbol_types(OCIFMGR_BINARY_DIR "/libocifmgr.so");
    struct Want {
        const char *name;
        const char *letters;
    };
    // Where a generated body and its plain name are both listed, the body is T and the plain name
    // W, so a strong definition of the plain name linked into the library would turn its row into
    // a failure.
    const Want want[] = {
        {"ymap_oq_ocif_openconfiginterfaces_lvla_interfaces", "T"},
        {"ymap_oq_ocif_openconfiglacp_lvla_lacp", "T"},
        {"ymap_oq_ocif_openconfiginterfaces_duck_map_leaf", "T"},
        {"ymap_oq_ocif_openconfiginterfaces_duck_map_list", "T"},
        {"ymap_oq_ocif_openconfiginterfaces_duck_map_container", "T"},
        {"ymap_oq_ocif_openconfiglacp_duck_map_leaf", "T"},
        {"ymap_oq_ocif_openconfiglacp_duck_map_list", "T"},
        {"ymap_oq_ocif_openconfiglacp_duck_map_container", "T"},
        {"ymap_oq_ocif_openconfiginterfaces_cont_lvla_interfaces", "W"},
        {"ymap_oq_ocif_openconfiginterfaces_cont_lvla_interfaces_holdtime_config", "W"},
        {"__ymap_oq_ocif_openconfiginterfaces_lvla_interfaces_parse_augments", "T"},
        {"ymap_oq_ocif_openconfiginterfaces_lvla_interfaces_parse_augments", "W"},
        {"__ymap_oq_ocif_openconfiginterfaces_lvla_interfaces_interface_parse_augments", "T"},
        {"__ymap_oq_ocif_openconfiginterfaces_leaf_lvla_interfaces_config_description", "T"},
        {"ymap_oq_ocif_openconfiginterfaces_leaf_lvla_interfaces_config_description", "W"},
        {"__ymap_oq_ocif_openconfiginterfaces_list_lvla_interfaces_interface", "T"},
        {"__ymap_oq_ocif_openconfiglacp_list_lvla_lacp_interfaces_interface", "T"},
        {"ymap_oq_ocif_openconfiglacp_list_lvla_lacp_interfaces_interface", "W"},
        {"ymap_oq_ocif_openconfiglacp_leaf_lvla_lacp_config_systempriority", "W"},
        {"__ymap_oq_ocif_openconfiglacp_lvla_lacp_parse_augments", "T"},
    };
    for (const Want &w : want) {
        auto it = syms.find(w.name);
        ASSERT_NE(it, syms.end()) << w.name;
        // Looks for the one letter nm gave among those accepted: a W symbol against "T" is not
        // found and fails.
        EXPECT_NE(std::string(w.letters).find(it->second), std::string::npos) << w.name << " is " << it->second;
    }
    // Internal walkers and leaf wrappers are not exported.
    for (const char *internal : {"ymap_oq_ocif_openconfiginterfaces_lvla_interfaces_interface",
                                 "ymap_oq_ocif_openconfiginterfaces_lvla_interfaces_config_mtu",
                                 "ymap_oq_ocif_openconfiginterfaces_lvla_interfaces_holdtime_config",
                                 "ymap_oq_ocif_openconfiglacp_lvla_lacp_interfaces_interface",
                                 "ymap_oq_ocif_openconfiglacp_lvla_lacp_config_systempriority"})
        EXPECT_EQ(syms.count(internal), 0u) << internal;
}

}  // namespace

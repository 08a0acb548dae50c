// The dynamic symbol table of libocifmgr.so against the generated names:
// roots, augment walkers and generated bodies are strong (T), handler names
// and augments hooks weak (W) until a hand-written function takes them (T),
// and the walkers internal to the library are not exported at all.  Every
// name the generated header declares hidden is absent, every name it
// declares with default visibility is present.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include "dynamic_symbols.h"
#include "ocifmgr/openconfig_interfaces_edit.h"
#include "ocifmgr/openconfig_lacp_edit.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_cfg_read.h"
#include "ocifmgr/zarvo_kel_qv_bundlemgr_oper_read.h"
#include "ocifmgr/zarvo_kel_qv_ifmgr_cfg_oclacp_read.h"
#include "ocifmgr/zarvo_kel_qv_ifmgr_cfg_read.h"
#include "ocifmgr/zarvo_kel_qv_infra_statsd_oper_read.h"
#include "ocifmgr/zarvo_kel_qv_pfi_im_cmd_oper_read.h"

#ifndef OCIFMGR_LIBRARY
// Used only where the build has not already defined the macro, so the same tests can be pointed at
// another library file. The path is joined by literal concatenation, which needs
// OCIFMGR_BINARY_DIR to be a string literal.
#define OCIFMGR_LIBRARY OCIFMGR_BINARY_DIR "/libocifmgr.so"
#endif

namespace {

// Both tests below read the symbol table through this function. It returns a reference to one map,
// so an iterator from one call may be compared with end() from another; returning the map by value
// would make those comparisons undefined.
const std::map<std::string, char> &syms() {
    // The table is read on the first call only and kept until the program ends. A failed read is
    // kept as well, and later calls would see the same empty map.
    static const std::map<std::string, char> s = symtest::symbol_types(OCIFMGR_LIBRARY);
    return s;
}

// One expectation for one symbol. The loop in NamesCarryTheirBinding tells three kinds of row
// apart by the text of bindings: a single letter, several letters of which one must match, or the
// empty string.
struct Want {
    const char *name;
    const char *bindings;  // accepted nm letters; "" : not exported
};

// Expected bindings by hand-picked name, independent of what the generated headers declare; the
// second test covers the headers. A row accepting "TW" holds whether or not a strong definition
// has replaced the weak one, while a "W" row starts to fail as soon as a strong definition is
// linked in, and then has to be changed here.
const Want kWants[] = {
    // registered roots and the unregistered configuration root
    {"ymap_oq_ocif_openconfiginterfaces_lvla_interfaces", "T"},
    {"ymap_oq_ocif_openconfiglacp_lvla_lacp", "T"},
    {"ymap_qo_ocif_zarvokelqvifmgrcfg_lvla_interfaceconfigurations", "T"},
    {"ymap_qo_oclacp_zarvokelqvifmgrcfg_lvla_interfaceconfigurations", "T"},
    {"ymap_qo_ocif_zarvokelqvbundlemgrcfg_lvla_lacp", "T"},
    {"ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces", "T"},
    {"ymap_qo_ocif_zarvokelqvinfrastatsdoper_lvla_infrastatistics", "T"},
    {"ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_lacpbundles", "T"},
    {"ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation", "T"},
    {"ymap_qo_ocif_zarvokelqvifmgrcfg_lvla_globalinterfaceconfiguration", "T"},
    // augment walkers and the two exported inner walkers of the LACP read
    {"ymap_qo_ocif_zarvokelqvbundlemgrcfg_augment_lvla_interface_configuration", "T"},
    {"ymap_qo_ocif_zarvokelqvbundlemgrcfg_augment_lvlb_interface_configuration", "T"},
    {"ymap_qo_ocif_zarvokelqvbundlemgrcfg_augment_lvlc_interface_configuration", "T"},
    {"ymap_qo_ocif_zarvokelqvbundlemgrcfg_augment_lvld_interface_configuration", "T"},
    {"ymap_qo_ocif_zarvokelqvbundlemgrcfg_augment_lvle_interface_configuration", "T"},
    {"ymap_qo_oclacp_zarvokelqvifmgrcfg_lvla_interfaceconfigurations_interfaceconfiguration", "T"},
    {"ymap_qo_oclacp_zarvokelqvifmgrcfg_lvla_interfaceconfigurations_interfaceconfiguration_interfacename", "T"},
    // read-direction defaults
    {"ymap_qo_ocif_zarvokelqvifmgrcfg_duck_map_leaf", "T"},
    {"ymap_qo_ocif_zarvokelqvifmgrcfg_duck_map_list", "T"},
    {"ymap_qo_ocif_zarvokelqvifmgrcfg_duck_map_container", "T"},
    {"ymap_qo_ocif_zarvokelqvbundlemgrcfg_duck_map_leaf", "T"},
    {"ymap_qo_ocif_zarvokelqvbundlemgrcfg_duck_map_list", "T"},
    {"ymap_qo_ocif_zarvokelqvbundlemgrcfg_duck_map_container", "T"},
    {"ymap_qo_ocif_zarvokelqvpfiimcmdoper_duck_map_leaf", "T"},
    {"ymap_qo_ocif_zarvokelqvpfiimcmdoper_duck_map_list", "T"},
    {"ymap_qo_ocif_zarvokelqvpfiimcmdoper_duck_map_container", "T"},
    {"ymap_qo_ocif_zarvokelqvinfrastatsdoper_duck_map_leaf", "T"},
    {"ymap_qo_ocif_zarvokelqvinfrastatsdoper_duck_map_list", "T"},
    {"ymap_qo_ocif_zarvokelqvinfrastatsdoper_duck_map_container", "T"},
    {"ymap_qo_ocif_zarvokelqvbundlemgroper_duck_map_leaf", "T"},
    {"ymap_qo_ocif_zarvokelqvbundlemgroper_duck_map_list", "T"},
    {"ymap_qo_ocif_zarvokelqvbundlemgroper_duck_map_container", "T"},
    // generated bodies
    {"__ymap_qo_ocif_zarvokelqvbundlemgrcfg_leaf_lvla_lacp_systempriority", "T"},
    {"__ymap_qo_ocif_zarvokelqvbundlemgrcfg_leaf_lvlb_lacp_systempriority", "T"},
    {"__ymap_qo_ocif_zarvokelqvbundlemgrcfg_leaf_lvla_lacp_period", "T"},
    {"__ymap_qo_ocif_zarvokelqvifmgrcfg_list_lvla_interfaceconfigurations_interfaceconfiguration", "T"},
    {"__ymap_qo_ocif_zarvokelqvifmgrcfg_leaf_lvla_interfaceconfigurations_interfaceconfiguration_interfacename", "T"},
    {"__ymap_qo_ocif_zarvokelqvifmgrcfg_leaf_lvla_interfaceconfigurations_interfaceconfiguration_description", "T"},
    {"__ymap_qo_ocif_zarvokelqvifmgrcfg_leaf_lvla_interfaceconfigurations_interfaceconfiguration_shutdown", "T"},
    {"__ymap_qo_ocif_zarvokelqvifmgrcfg_leaf_lvla_interfaceconfigurations_mtu_mtu", "T"},
    {"__ymap_qo_ocif_zarvokelqvifmgrcfg_lvla_interfaceconfigurations_interfaceconfiguration_parse_augments", "T"},
    {"__ymap_qo_ocif_zarvokelqvbundlemgroper_list_lvla_lacpbundles_bundles_bundle", "T"},
    {"__ymap_qo_ocif_zarvokelqvbundlemgroper_list_lvla_lacpbundles_members_member", "T"},
    {"__ymap_qo_ocif_zarvokelqvbundlemgroper_leaf_lvla_lacpbundles_bundle_bundleinterface", "T"},
    {"__ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces_parse_augments", "T"},
    {"__ymap_qo_ocif_zarvokelqvbundlemgrcfg_lvlc_interface_configuration_parse_augments", "T"},
    // names bound to defaults and generated bodies: weak
    {"ymap_qo_ocif_zarvokelqvifmgrcfg_cont_lvla_interfaceconfigurations", "W"},
    {"ymap_qo_ocif_zarvokelqvifmgrcfg_list_lvla_interfaceconfigurations_mtus_mtu", "W"},
    {"ymap_qo_ocif_zarvokelqvifmgrcfg_leaf_lvla_interfaceconfigurations_dampening_args", "W"},
    {"ymap_qo_ocif_zarvokelqvbundlemgrcfg_leaf_lvla_lacp_systemmac", "W"},
    {"ymap_qo_ocif_zarvokelqvbundlemgrcfg_cont_lvla_lacp", "W"},
    {"ymap_qo_ocif_zarvokelqvpfiimcmdoper_cont_lvla_interfaces", "W"},
    {"ymap_qo_ocif_zarvokelqvinfrastatsdoper_cont_lvla_infrastatistics", "W"},
    {"ymap_qo_ocif_zarvokelqvbundlemgroper_cont_lvla_bundleinformation", "W"},
    {"ymap_qo_ocif_zarvokelqvbundlemgroper_leaf_lvla_lacpbundles_bundle_bundleinterface", "W"},
    {"ymap_qo_ocif_zarvokelqvifmgrcfg_lvla_interfaceconfigurations_parse_augments", "W"},
    {"ymap_qo_ocif_zarvokelqvbundlemgrcfg_lvla_lacp_parse_augments", "W"},
    {"ymap_qo_ocif_zarvokelqvbundlemgrcfg_lvla_interface_configuration_parse_augments", "W"},
    {"ymap_qo_oclacp_zarvokelqvifmgrcfg_lvla_interfaceconfigurations_parse_augments", "W"},
    {"ymap_qo_oclacp_zarvokelqvifmgrcfg_lvla_interfaceconfigurations_interfaceconfiguration_parse_augments", "W"},
    // names a hand-written function takes: weak until it is linked in
    {"ymap_qo_ocif_zarvokelqvifmgrcfg_list_lvla_interfaceconfigurations_interfaceconfiguration", "TW"},
    {"ymap_qo_ocif_zarvokelqvifmgrcfg_leaf_lvla_interfaceconfigurations_interfaceconfiguration_interfacename", "TW"},
    {"ymap_qo_ocif_zarvokelqvifmgrcfg_leaf_lvla_interfaceconfigurations_interfaceconfiguration_description", "TW"},
    {"ymap_qo_ocif_zarvokelqvifmgrcfg_lvla_interfaceconfigurations_interfaceconfiguration_parse_augments", "TW"},
    {"ymap_qo_ocif_zarvokelqvbundlemgroper_list_lvla_lacpbundles_bundles_bundle", "TW"},
    {"ymap_qo_ocif_zarvokelqvbundlemgroper_list_lvla_lacpbundles_members_member", "TW"},
    {"ymap_qo_ocif_zarvokelqvinfrastatsdoper_list_lvla_infrastatistics_interfaces_interface", "TW"},
    {"ymap_qo_ocif_zarvokelqvbundlemgrcfg_leaf_lvla_lacp_systempriority", "TW"},
    // internal walkers and leaf wrappers
    {"ymap_qo_ocif_zarvokelqvifmgrcfg_lvla_interfaceconfigurations_interfaceconfiguration", ""},
    {"ymap_qo_ocif_zarvokelqvifmgrcfg_lvla_interfaceconfigurations_mtus_mtu", ""},
    {"ymap_qo_ocif_zarvokelqvifmgrcfg_lvla_interfaceconfigurations_interfaceconfiguration_shutdown", ""},
    {"ymap_qo_ocif_zarvokelqvbundlemgrcfg_lvlb_lacp", ""},
    {"ymap_qo_ocif_zarvokelqvbundlemgrcfg_lvla_bfd", ""},
    {"ymap_qo_ocif_zarvokelqvbundlemgrcfg_lvlb_lacp_systempriority", ""},
    {"ymap_qo_ocif_zarvokelqvpfiimcmdoper_lvla_interfaces_interfaceqv", ""},
    {"ymap_qo_ocif_zarvokelqvinfrastatsdoper_lvla_infrastatistics_interfaces_interface", ""},
    {"ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_lacpbundles_bundles_bundle", ""},
    {"ymap_qo_ocif_zarvokelqvbundlemgroper_lvla_bundleinformation_protect", ""},
};

TEST(ReadSymbols, NamesCarryTheirBinding) {
    // Without this stop, an empty table would satisfy every row that expects a name to be absent,
    // and would report all the others one by one instead of giving the single cause.
    ASSERT_FALSE(syms().empty()) << "nm -D gave nothing for " << OCIFMGR_LIBRARY;
    for (const Want &w : kWants) {
        auto it = syms().find(w.name);
        // The empty string has to be handled before the test for a missing name, because for these
        // rows being missing is the expected result and must not reach the failure below.
        if (*w.bindings == 0) {
            EXPECT_EQ(syms().end(), it) << w.name << " is exported";
        } else if (it == syms().end()) {
            // A non-fatal failure, so the loop goes on and one run lists all the missing names.
            // The branch also keeps the end iterator from being dereferenced in the last case.
            ADD_FAILURE() << w.name << " is not exported";
        } else {
            // strchr returns null when the symbol's letter is not among those accepted. For "TW"
            // both 'T' and 'W' are found; for "W" a symbol that nm shows as 'T' gives null and
            // fails.
            EXPECT_NE(nullptr, strchr(w.bindings, it->second)) << w.name << " is " << it->second;
        }
    }
}

TEST(ReadSymbols, GeneratedHeaderVisibilityMatchesTheLibrary) {
    // Count the declarations seen on each side, whether or not their checks pass, so that the end
    // of the test can tell that there was something to compare.
    size_t hidden = 0, shown = 0;
    for (const std::string &header : symtest::model_headers()) {
        std::ifstream h(header);
        // A header that cannot be opened ends the whole test, as its declarations would otherwise
        // go unchecked; the headers after it are not read in that run.
        ASSERT_TRUE(h.good()) << header;
        for (std::string line; std::getline(h, line);) {
            // __attribute__((visibility("<vis>"))) uint32_t <name>(...);
            const std::string open = "__attribute__((visibility(\"", mid = "\"))) uint32_t ";
            // The attribute has to begin in the first column. An indented declaration, or one with
            // another word before the attribute, is passed over and counted on neither side.
            if (line.rfind(open, 0) != 0) continue;
            // Finds the end of the visibility value. In a line declaring ymap_a as hidden, open
            // takes 27 characters, so the value starts at 27 and v_end is 33; mid is 14 long, so
            // the name starts at 47 and runs up to the parenthesis.
            size_t v_end = line.find(mid, open.size());
            if (v_end == std::string::npos) continue;
            const std::string vis = line.substr(open.size(), v_end - open.size());
            size_t n_begin = v_end + mid.size();
            const std::string name = line.substr(n_begin, line.find('(', n_begin) - n_begin);
            auto it = syms().find(name);
            // Only the exact word "hidden" means internal here. Any other value falls to the
            // branch below and must be found in the library.
            if (vis == "hidden") {
                ++hidden;
                // The comparison is with the dynamic table only: a hidden function may well be
                // defined inside the library, but it must not appear among the names offered to
                // other modules.
                EXPECT_EQ(syms().end(), it) << name << " is declared internal but exported";
            } else {
                ++shown;
                if (it == syms().end()) {
                    ADD_FAILURE() << name << " is declared exported but missing";
                    // Needed because the checks that follow read the letter through the iterator,
                    // which is the end one for a missing name.
                    continue;
                }
                // Generated bodies are strong; a plain name is strong or weak.
                if (name.rfind("__", 0) == 0) EXPECT_EQ('T', it->second) << name;
                else EXPECT_TRUE(it->second == 'T' || it->second == 'W') << name << " is " << it->second;
            }
        }
    }
    // If the layout of the generated declarations changed, no line would match and the loop would
    // pass without checking anything. Asking for at least one declaration of each kind turns that
    // into a failure, even when only one of the two kinds stops matching.
    EXPECT_GT(hidden, 0u);
    EXPECT_GT(shown, 0u);
}

}  // namespace

// The decoder and --validate against yanglint: on a table of documents a
// client of the published models writes (gNMI-style JSON_IETF edits, answers
// of a get), one for each module that augments the published ones, with the
// same models, ocifmap and `yanglint -i -t edit` or `-t get` give the same
// verdict.  An edit is run through ocifmap itself, plain and with
// --validate; an answer (no verb of ocifmap decodes a published answer) is
// decoded with the decoder's schema and checked as --validate checks a
// read's answer.  Where ocifmap departs from yanglint on purpose, the
// departure is listed with its reason and checked as such.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "json_decode.h"
#include "loaded_models.h"
#include "models.h"
#include "models_needed.h"
#include "ocifmap_run.h"
#include "yang_check.h"

namespace {

using ocifmaptest::Result;
using ocifmaptest::TempDir;

enum class Kind { Edit, Get };

struct Doc {
    const char *name;
    Kind kind;
    const char *text;
    bool valid;  // the verdict both give
};

const std::vector<Doc> &documents() {
    static const std::vector<Doc> docs = {
        // ---- edits a client writes, valid
        {"interface_config", Kind::Edit, R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "Eth0/1/2",
            "config": {"name": "Eth0/1/2", "type": "iana-if-type:ethernetCsmacd", "mtu": 9000,
                       "description": "to the core", "enabled": true}}]}})",
         true},
        {"every_member_qualified", Kind::Edit,
         R"({"openconfig-interfaces:interfaces": {"openconfig-interfaces:interface": [
            {"openconfig-interfaces:name": "Eth0/1/2", "openconfig-interfaces:config": {
              "openconfig-interfaces:name": "Eth0/1/2", "openconfig-interfaces:mtu": 1500}}]}})",
         true},
        {"ethernet", Kind::Edit, R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "Eth0/1/2",
            "openconfig-if-ethernet:ethernet": {"config": {"auto-negotiate": false, "duplex-mode": "FULL",
              "port-speed": "openconfig-if-ethernet:SPEED_10GB"}}}]}})",
         true},
        {"aggregate", Kind::Edit, R"({"openconfig-interfaces:interfaces": {"interface": [
            {"name": "Bundle-Ether1", "config": {"name": "Bundle-Ether1", "type": "iana-if-type:ieee8023adLag"},
             "openconfig-if-aggregate:aggregation": {"config": {"lag-type": "LACP", "min-links": 2}}},
            {"name": "Eth0/1/2", "openconfig-if-ethernet:ethernet": {"config": {
              "openconfig-if-aggregate:aggregate-id": "Bundle-Ether1"}}}]}})",
         true},
        {"switched_vlan", Kind::Edit, R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "Eth0/1/2",
            "openconfig-if-ethernet:ethernet": {"openconfig-vlan:switched-vlan": {"config": {
              "interface-mode": "ACCESS", "access-vlan": 10}}}}]}})",
         true},
        {"subinterface_vlan", Kind::Edit, R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "Eth0/1/3",
            "subinterfaces": {"subinterface": [{"index": 10, "config": {"index": 10},
              "openconfig-vlan:vlan": {"match": {"single-tagged": {"config": {"vlan-id": 10}}}}}]}}]}})",
         true},
        {"ipv4_address", Kind::Edit, R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "Eth0/1/3",
            "subinterfaces": {"subinterface": [{"index": 0, "openconfig-if-ip:ipv4": {"addresses": {"address": [
              {"ip": "192.0.2.1", "config": {"ip": "192.0.2.1", "prefix-length": 24}}]}}}]}}]}})",
         true},
        {"ipv6_address", Kind::Edit, R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "Eth0/1/3",
            "subinterfaces": {"subinterface": [{"index": 0, "openconfig-if-ip:ipv6": {"addresses": {"address": [
              {"ip": "2001:db8::1", "config": {"ip": "2001:db8::1", "prefix-length": 64}}]}}}]}}]}})",
         true},
        {"lacp", Kind::Edit,
         R"({"openconfig-lacp:lacp": {"config": {"system-priority": 100}, "interfaces": {"interface": [
            {"name": "Bundle-Ether1", "config": {"name": "Bundle-Ether1", "interval": "FAST", "lacp-mode": "ACTIVE"}}]}}})",
         true},
        {"deletion", Kind::Edit, R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "Eth0/1/2",
            "@": {"ietf-netconf:operation": "delete"}}]}})",
         true},
        // ---- edits the models refuse
        {"prefix_length_string", Kind::Edit, R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "Eth0/1/3",
            "subinterfaces": {"subinterface": [{"index": 0, "openconfig-if-ip:ipv4": {"addresses": {"address": [
              {"ip": "192.0.2.1", "config": {"ip": "192.0.2.1", "prefix-length": "24"}}]}}}]}}]}})",
         false},
        {"mtu_out_of_range", Kind::Edit, R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "Eth0/1/2",
            "config": {"mtu": 70000}}]}})",
         false},
        {"object_for_a_leaf", Kind::Edit, R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "Eth0/1/2",
            "config": {"mtu": {}}}]}})",
         false},
        {"member_of_another_module", Kind::Edit, R"({"openconfig-interfaces:interfaces": {"openconfig-lacp:interface": [
            {"name": "Eth0/1/2"}]}})",
         false},
        {"misspelt_member", Kind::Edit, R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "Eth0/1/2",
            "config": {"descripton": "to the core"}}]}})",
         false},
        {"vlan_out_of_range", Kind::Edit, R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "Eth0/1/2",
            "openconfig-if-ethernet:ethernet": {"openconfig-vlan:switched-vlan": {"config": {"access-vlan": 5000}}}}]}})",
         false},
        {"augment_unqualified", Kind::Edit, R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "Eth0/1/2",
            "openconfig-if-ethernet:ethernet": {"switched-vlan": {"config": {"access-vlan": 10}}}}]}})",
         false},
        {"enumeration_value", Kind::Edit, R"({"openconfig-lacp:lacp": {"interfaces": {"interface": [
            {"name": "Bundle-Ether1", "config": {"lacp-mode": "SIDEWAYS"}}]}}})",
         false},
        {"address_pattern", Kind::Edit, R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "Eth0/1/3",
            "subinterfaces": {"subinterface": [{"index": 0, "openconfig-if-ip:ipv4": {"addresses": {"address": [
              {"ip": "192.0.2.300"}]}}}]}}]}})",
         false},
        {"unknown_identity", Kind::Edit, R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "Eth0/1/2",
            "config": {"type": "iana-if-type:notAType"}}]}})",
         false},
        {"entry_without_key", Kind::Edit, R"({"openconfig-interfaces:interfaces": {"interface": [
            {"config": {"mtu": 1500}}]}})",
         false},
        {"boolean_as_string", Kind::Edit, R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "Eth0/1/2",
            "config": {"enabled": "false"}}]}})",
         false},
        // ---- answers of a get
        {"interface_state", Kind::Get, R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "Eth0/1/2",
            "state": {"name": "Eth0/1/2", "oper-status": "UP", "admin-status": "UP", "mtu": 1514,
              "counters": {"in-octets": "1000", "out-octets": "2000"}}}]}})",
         true},
        {"qos_counters", Kind::Get, R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "Eth0/1/2",
            "state": {"counters": {"in-octets": "1", "openconfig-qos:trim-pkts": "3"}}}]}})",
         true},
        {"aggregate_state", Kind::Get, R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "Bundle-Ether1",
            "openconfig-if-aggregate:aggregation": {"state": {"lag-type": "LACP", "lag-speed": 20000,
              "member": ["Eth0/1/2", "Eth0/1/3"]}}}]}})",
         true},
        {"lacp_members", Kind::Get, R"({"openconfig-lacp:lacp": {"interfaces": {"interface": [{"name": "Bundle-Ether1",
            "members": {"member": [{"interface": "Eth0/1/2", "state": {"interface": "Eth0/1/2", "activity": "ACTIVE",
              "counters": {"lacp-in-pkts": "12"}}}]}}]}}})",
         true},
        {"ipv4_state", Kind::Get, R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "Eth0/1/3",
            "subinterfaces": {"subinterface": [{"index": 0, "openconfig-if-ip:ipv4": {"addresses": {"address": [
              {"ip": "192.0.2.1", "state": {"ip": "192.0.2.1", "prefix-length": 24, "origin": "STATIC"}}]}}}]}}]}})",
         true},
        {"counter_as_number", Kind::Get, R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "Eth0/1/2",
            "state": {"counters": {"in-octets": 5}}}]}})",
         false},
        {"oper_status_value", Kind::Get, R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "Eth0/1/2",
            "state": {"oper-status": "SIDEWAYS"}}]}})",
         false},
        {"unknown_state_member", Kind::Get, R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "Eth0/1/2",
            "state": {"carrier": true}}]}})",
         false},
    };
    return docs;
}

// Where ocifmap departs from yanglint on purpose: its verdict, and why.
struct Departure {
    const char *name;
    const char *text;
    bool ocifmap_valid;
    const char *why;
};

const Departure kDepartures[] = {
    {"second_entry_of_one_key", R"({"openconfig-interfaces:interfaces": {"interface": [
        {"name": "Eth0/1/2", "config": {"mtu": 1500}}, {"name": "Eth0/1/2", "config": {"mtu": 9000}}]}})",
     false,
     "an edit that names one entry twice says two things of it: refused as it is read (yanglint -t edit parses "
     "without validating, and takes it)"},
    {"empty_leaf_of_a_deletion", R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "Eth0/1/2",
        "config": {"@mtu": {"ietf-netconf:operation": "delete"}, "mtu": [null]}}]}})",
     true, "a deletion names its leaf by [null], as a filter selects one (libyang wants a value of the leaf's type)"},
};

// yanglint over the same models: the modules ocifmap loads implemented, with what they import.
class Yanglint : public ::testing::Test {
protected:
    void SetUp() override {
        OCIFMAP_NEED_MODELS();
        if (!have_yanglint()) {
            if (ocifmaptest::in_ci()) GTEST_FAIL() << "yanglint is not installed (libyang2-tools)";
            GTEST_SKIP() << "yanglint is not installed (libyang2-tools): the verdicts are not compared";
        }
        dir_ = ocifmap::find_models().dir;
        files_ = ocifmap::module_files(ocifmap::modules_to_load(dir_), dir_);
        // The module of the NETCONF operation annotation, as ocifmap gives it to libyang.
        files_.push_back(tmp_.write("ietf-netconf.yang",
                                    "module ietf-netconf {\n  yang-version 1.1;\n"
                                    "  namespace \"urn:ietf:params:xml:ns:netconf:base:1.0\";\n"
                                    "  prefix nc;\n  feature xpath;\n}\n"));
    }

    static bool have_yanglint() {
        for (const char *dir : {"/usr/bin", "/usr/local/bin", "/bin"})
            if (access((std::string(dir) + "/yanglint").c_str(), X_OK) == 0) return true;
        return false;
    }

    bool yanglint_takes(Kind kind, const std::string &file) {
        std::vector<std::string> args = {"-i", "-p", dir_, "-t", kind == Kind::Edit ? "edit" : "get"};
        args.insert(args.end(), files_.begin(), files_.end());
        args.push_back(file);
        for (const char *dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
            const std::string path = std::string(dir) + "/yanglint";
            if (access(path.c_str(), X_OK) == 0) return ocifmaptest::run_program(path, args).rc == 0;
        }
        return false;
    }

    // ocifmap's verdict on an edit: the decoder's (plain) and --validate's, each "taken" unless it refused the
    // document (exit 2 or 3); a mapping that fails (exit 1) took it.
    static bool ocifmap_takes(const std::string &file, bool validate, std::string &said) {
        std::vector<std::string> args = {"edit", file};
        if (validate) args.push_back("--validate");
        const Result r = ocifmaptest::run_ocifmap(args);
        said = r.err;
        return r.rc == 0 || r.rc == 1;
    }

    // The decoder's and the read's check of a published answer.
    static bool answer_taken(const std::string &text, std::string &said) {
        ocifmap::YangModels &m = ocifmaptest::loaded_models();
        ocifmap::DecodeOptions o;
        o.kind = ocifmap::DocKind::Published;
        o.schema = &m.schema();
        ocifmap::Arena arena;
        ocifmap::Decoded doc;
        ocifmap::DecodeError err;
        if (!ocifmap::decode(text, o, arena, doc, err)) {
            said = err.to_string();
            return false;
        }
        std::vector<std::string> problems;
        for (uint32_t i = 0; i < doc.count; ++i) m.validate(&doc.tops[i], ocifmap::DataType::GetReply, problems);
        said = problems.empty() ? "" : problems[0];
        return problems.empty();
    }

    TempDir tmp_;
    std::string dir_;
    std::vector<std::string> files_;
};

class Verdict : public Yanglint, public ::testing::WithParamInterface<Doc> {};

void PrintTo(const Doc &d, std::ostream *os) { *os << d.name; }

TEST_P(Verdict, TheDecoderAndValidateGiveYanglintsVerdict) {
    const Doc &d = GetParam();
    const std::string file = tmp_.write(std::string(d.name) + ".json", d.text);
    EXPECT_EQ(d.valid, yanglint_takes(d.kind, file)) << "yanglint";
    std::string said;
    if (d.kind == Kind::Get) {
        EXPECT_EQ(d.valid, answer_taken(d.text, said)) << said;
        return;
    }
    EXPECT_EQ(d.valid, ocifmap_takes(file, false, said)) << "the decoder: " << said;
    EXPECT_EQ(d.valid, ocifmap_takes(file, true, said)) << "--validate: " << said;
}

INSTANTIATE_TEST_SUITE_P(Documents, Verdict, ::testing::ValuesIn(documents()),
                         [](const ::testing::TestParamInfo<Doc> &i) { return std::string(i.param.name); });

TEST_F(Yanglint, EveryDepartureIsOnPurpose) {
    for (const Departure &d : kDepartures) {
        SCOPED_TRACE(std::string(d.name) + ": " + d.why);
        const std::string file = tmp_.write(std::string(d.name) + ".json", d.text);
        std::string said;
        EXPECT_EQ(d.ocifmap_valid, ocifmap_takes(file, true, said)) << said;
        EXPECT_NE(d.ocifmap_valid, yanglint_takes(Kind::Edit, file)) << "yanglint agrees now: no departure";
    }
}

}  // namespace

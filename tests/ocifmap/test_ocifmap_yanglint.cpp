// The decoder and --validate against yanglint: on a table of documents a
// client of the published models writes (gNMI-style JSON_IETF edits, answers
// of a get), one for each module that augments the published ones, with the
// same models, ocifmap and `yanglint -i -t edit` or `-t get` give the same
// verdict.  An edit is run through ocifmap itself, plain and with
// --validate; an answer (no verb of ocifmap decodes a published answer) is
// decoded with the decoder's schema and checked as --validate checks a
// read's answer.  A table of characters in a string value (the edges of each
// class a YANG string cannot hold, and the characters beside them) goes
// through the decoder, written as an escape and as it stands, and through
// the read's printer.  Where ocifmap departs from yanglint on purpose, the
// departure is listed with its reason and checked as such.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "characters.h"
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

// A character in a string value, at the edges of each class a YANG string cannot hold and beside them: ocifmap's
// verdict however the character is written (the decoder's on a request, the printer's on a read's answer), and
// yanglint's on it written as a JSON escape and as it stands (UTF-8: JSON writes no control character so).
struct Character {
    const char *name;
    uint32_t c;
    bool taken;
    bool lint_escaped;
    bool lint_raw;
};

const Character kCharacters[] = {
    {"nul", 0x00, false, false, false},          {"soh", 0x01, false, false, false},
    {"backspace", 0x08, false, false, false},    {"tab", 0x09, true, true, true},
    {"newline", 0x0a, true, true, true},         {"vertical_tab", 0x0b, false, false, false},
    {"form_feed", 0x0c, false, false, false},    {"carriage_return", 0x0d, true, true, true},
    {"shift_out", 0x0e, false, false, false},    {"unit_separator", 0x1f, false, false, false},
    {"space", 0x20, true, true, true},           {"delete", 0x7f, true, true, true},
    {"u0080", 0x80, true, true, true},           {"u009f", 0x9f, true, true, true},
    {"ud7ff", 0xd7ff, true, true, true},         {"ue000", 0xe000, true, true, true},
    {"ufdcf", 0xfdcf, true, true, true},         {"ufdd0", 0xfdd0, false, false, true},
    {"ufdef", 0xfdef, false, false, true},       {"ufdf0", 0xfdf0, true, true, true},
    {"ufffd", 0xfffd, true, true, true},         {"ufffe", 0xfffe, false, false, false},
    {"uffff", 0xffff, false, false, false},      {"u10000", 0x10000, true, false, true},
    {"u1fffd", 0x1fffd, true, false, true},      {"u1fffe", 0x1fffe, false, false, true},
    {"u10fffd", 0x10fffd, true, false, true},    {"u10ffff", 0x10ffff, false, false, true},
};

// Why yanglint's verdict differs from ocifmap's where it does.
const char *const kSurrogatePair =
    "libyang 2.1 reads no surrogate pair (it takes the pair's first half for a character of its own and refuses "
    "it); RFC 8259 writes a character beyond U+FFFF so, and ocifmap takes it";
const char *const kRawNonCharacter =
    "libyang refuses a non-character written as it stands only at U+FFFE and U+FFFF; a YANG string holds none, "
    "however written, and ocifmap refuses every one";

// c as the read's answer prints it: a control character as its escape "\u00XX", the rest as it stands.
std::string printed(uint32_t c) {
    if (c >= 0x20) return ocifmaptest::utf8(c);
    char buf[8];
    (void)snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c & 0x1f));
    return buf;
}

std::string edit_with(const std::string &description) {
    return R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "Eth0/1/2", "config": {"name": "Eth0/1/2",
        "type": "iana-if-type:ethernetCsmacd", "description": "a)" + description + R"(b"}}]}})";
}
std::string native_with(const std::string &description) {
    return R"({"Zarvo-KEL-QV-ifmgr-cfg:interface-configurations": {"interface-configuration": [
        {"active": "act", "interface-name": "Eth0/1/2", "description": "a)" + description + R"(b"}]}})";
}
std::string answer_with(const std::string &description) {
    return R"({"openconfig-interfaces:interfaces": {"interface": [{"name": "Eth0/1/2", "config": {"name": "Eth0/1/2",
        "description": "a)" + description + R"(b"}}]}})";
}

// yanglint over the same models: the modules ocifmap loads implemented, with what they import, the very files
// ocifmap gives libyang (laid down as it lays them down, yanglint's only search directory).
class Yanglint : public ::testing::Test {
protected:
    void SetUp() override {
        OCIFMAP_NEED_MODELS();
        if (!have_yanglint()) {
            if (ocifmaptest::in_ci()) GTEST_FAIL() << "yanglint is not installed (libyang2-tools)";
            GTEST_SKIP() << "yanglint is not installed (libyang2-tools): the verdicts are not compared";
        }
        const ocifmap::ModelFiles set = ocifmap::model_files(ocifmap::find_models().dir);
        ASSERT_TRUE(set.missing.empty()) << set.missing[0];
        dir_ = tmp_.path() + "/models";
        ASSERT_EQ(0, mkdir(dir_.c_str(), 0700));
        std::vector<std::string> copies;
        ASSERT_EQ("", ocifmap::lay_down(set.files, dir_, copies));
        for (const size_t i : set.implemented) files_.push_back(copies[i]);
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

class Characters : public Yanglint, public ::testing::WithParamInterface<Character> {};

void PrintTo(const Character &c, std::ostream *os) { *os << c.name; }

// The decoder: a request's description holding the character, written either way.
TEST_P(Characters, TheDecoderGivesYanglintsVerdictButOnPurpose) {
    const Character &ch = GetParam();
    struct Form {
        const char *how;
        std::string text;
        bool lint;
    };
    std::vector<Form> forms = {{"escaped", ocifmaptest::json_escape(ch.c), ch.lint_escaped}};
    if (ch.c >= 0x20) forms.push_back({"as it stands", ocifmaptest::utf8(ch.c), ch.lint_raw});
    for (const Form &f : forms) {
        SCOPED_TRACE(f.how);
        const std::string file = tmp_.write(std::string(ch.name) + ".json", edit_with(f.text));
        const char *departure = f.lint == ch.taken ? "the same" : ch.c > 0xffff ? kSurrogatePair : kRawNonCharacter;
        EXPECT_EQ(f.lint, yanglint_takes(Kind::Edit, file)) << "yanglint (" << departure << ")";
        std::string said;
        EXPECT_EQ(ch.taken, ocifmap_takes(file, false, said)) << "the decoder: " << said;
        EXPECT_EQ(ch.taken, ocifmap_takes(file, true, said)) << "--validate: " << said;
    }
}

// The printer: a native description holding the character is printed (and the answer is one yanglint takes) or
// left out with a refusal, as yanglint takes or refuses an answer holding it as printed.
TEST_P(Characters, ThePrinterGivesYanglintsVerdictButOnPurposeAndPrintsOnlyWhatItTakes) {
    const Character &ch = GetParam();
    const std::string native = tmp_.write("native.json", native_with(ocifmaptest::json_escape(ch.c)));
    const Result r = ocifmaptest::run_ocifmap({"read", native});
    if (ch.c == 0) {  // no value may hold it, native or published: refused as the native data is read
        EXPECT_EQ(2, r.rc);
        EXPECT_NE(std::string::npos, r.err.find("a string holding U+0000")) << r.err;
        return;
    }
    ASSERT_EQ(0, r.rc) << r.err;
    const bool printed_it = r.out.find("\"description\"") != std::string::npos;
    EXPECT_EQ(ch.taken, printed_it) << r.out;
    EXPECT_EQ(!ch.taken, r.err.find("refused: /openconfig-interfaces:interfaces/interface[name='Eth0/1/2']/config/"
                                    "description = ") != std::string::npos)
        << r.err;
    EXPECT_TRUE(yanglint_takes(Kind::Get, tmp_.write("answer.json", r.out))) << "yanglint on the answer:\n" << r.out;
    const bool lint = ch.c < 0x20 ? ch.lint_escaped : ch.lint_raw;
    EXPECT_EQ(lint, yanglint_takes(Kind::Get, tmp_.write("printed.json", answer_with(printed(ch.c)))))
        << "yanglint on the character as printed (" << (lint == ch.taken ? "the same" : kRawNonCharacter) << ")";
}

INSTANTIATE_TEST_SUITE_P(Table, Characters, ::testing::ValuesIn(kCharacters),
                         [](const ::testing::TestParamInfo<Character> &i) { return std::string(i.param.name); });

}  // namespace

// The decoder's schema over a small module of the test's own: each value
// checked as libyang parses it (range, length, pattern, enumeration,
// identities), a member looked up in the module that qualifies it, an object
// or array where a leaf stands refused, list keys required where asked, and
// every refusal placed (pointer, line, column).  No published models needed.
#include <gtest/gtest.h>

#include <libyang/libyang.h>

#include <memory>
#include <string>

#include "decoder_schema.h"
#include "json_decode.h"
#include "model_load.h"

using namespace ocifmap;

namespace {

// Builds a libyang context from YANG texts held in memory, makes a decoder schema from it and
// decodes short JSON texts against that schema. SetUp parses the modules, takes the module table
// and builds the schema, and stores a raw pointer to it in the options that decode receives. run
// wraps members in a t:top object, and expect walks a table of cases through run, comparing what
// is left in err_. The options, arena, document and error belong to the fixture, so each decode
// within a test reuses them, and err_ has to be read before the next one.
constexpr const char *kTypes = R"(module t-types {
  yang-version 1.1;
  namespace "urn:t:types";
  prefix tt;
  typedef percent { type uint8 { range "0..100"; } }
  container unused;
}
)";

// Each leaf below top carries one kind of restriction, so a refusal can come from that restriction
// alone. A new leaf here changes no case unless its name is one the tests expect to be unknown,
// such as smal or extra.
constexpr const char *kModule = R"(module t {
  yang-version 1.1;
  namespace "urn:t";
  prefix t;
  import t-types { prefix tt; }
  identity base;
  identity red { base base; }
  container top {
    leaf small { type uint8 { range "1..10"; } }
    leaf big { type int64; }
    leaf word { type string { length "2..4"; } }
    leaf hex { type string { pattern "[0-9a-f]+"; } }
    leaf mode { type enumeration { enum on; enum off; } }
    leaf colour { type identityref { base base; } }
    leaf share { type tt:percent; }
    leaf ratio { type decimal64 { fraction-digits 2; } }
    leaf-list tags { type string { length "1..3"; } }
    list entry {
      key "id";
      leaf id { type uint16; }
      leaf note { type string; }
    }
  }
}
)";

// The augment puts extra below t:top while it still belongs to t-other, so JSON has to write it as
// t-other:extra.
constexpr const char *kOther = R"(module t-other {
  yang-version 1.1;
  namespace "urn:t:other";
  prefix o;
  import t { prefix t; }
  augment "/t:top" { leaf extra { type boolean; } }
}
)";

// A null pointer marks a case that must be accepted, and its message is then not looked at.
// Otherwise the message is the start of the expected text, not necessarily all of it.
struct ValueCase {
    const char *name;
    const char *members;
    const char *pointer;  // below /t:top; none when taken
    const char *message;
};

// libyang calls this for an import it has to find. With the search directories disabled it is the
// one outside source of modules, so an import added to the texts above needs an answer here too.
LY_ERR imported(const char *name, const char *, const char *, const char *, void *, LYS_INFORMAT *format,
                const char **text, ly_module_imp_data_free_clb *free_text) {
    // Any other name is refused, so a mistaken import fails the parse in SetUp.
    if (std::string(name) != "t-types") return LY_ENOTFOUND;
    *format = LYS_IN_YANG;
    *text = kTypes;
    *free_text = nullptr;
    // No free callback is given because the text is a constant that outlives the context.
    return LY_SUCCESS;
}

class SmallSchema : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(LY_SUCCESS, ly_ctx_new(nullptr, LY_CTX_DISABLE_SEARCHDIRS, &ctx_));
        // t-types only imported: it lends its identities, its nodes cannot stand in a document.
        ly_ctx_set_module_imp_clb(ctx_, imported, nullptr);
        // The order matters: t-other imports t, which imported() does not supply, so t must
        // already be in the context.
        for (const char *m : {kModule, kOther})
            ASSERT_EQ(LY_SUCCESS, lys_parse_mem(ctx_, m, LYS_IN_YANG, nullptr)) << m;
        // Taken only after both modules are parsed, since the schema is built from this table and
        // the context together.
        modules_ = context_modules(ctx_);
        schema_ = make_decoder_schema(ctx_, modules_);
        opts_.kind = DocKind::Published;
        // The options only borrow the schema; schema_ keeps ownership.
        opts_.schema = schema_.get();
    }
    void TearDown() override {
        // The schema is built over the context, so it goes first. Left to the fixture's
        // destructor, it would outlive the context destroyed on the next line.
        schema_.reset();
        ly_ctx_destroy(ctx_);
    }

    // Decodes {"t:top": {<members>}}.
    bool run(const std::string &members) { return decode("{\"t:top\": {" + members + "}}", opts_, arena_, doc_, err_); }

    // Each case taken, or refused at its pointer below /t:top with its message, on the line it stands.
    template <size_t N>
    void expect(const ValueCase (&cases)[N]) {
        for (const ValueCase &c : cases) {
            SCOPED_TRACE(c.name);
            const bool ok = run(c.members);
            if (c.pointer == nullptr) {
                EXPECT_TRUE(ok) << err_.to_string();
                continue;
            }
            // A fatal assertion: a case wrongly accepted ends the table here, because err_ would
            // say nothing about it.
            ASSERT_FALSE(ok);
            EXPECT_EQ(std::string("/t:top") + c.pointer, err_.pointer);
            // Finding the text at position 0 is a prefix match, which lets a case such as
            // too_many_digits give only the member's name and leave libyang's wording open.
            EXPECT_EQ(0u, err_.message.find(c.message)) << err_.message;
            // run writes its wrapper on one line and the cases hold no newline, so the line is 1
            // throughout.
            EXPECT_EQ(1u, err_.line);
        }
    }

    ly_ctx *ctx_ = nullptr;
    ModuleTable modules_;
    std::unique_ptr<Schema> schema_;
    DecodeOptions opts_;
    Arena arena_;
    Decoded doc_;
    DecodeError err_;
};

TEST_F(SmallSchema, EveryValueIsCheckedAsLibyangParsesIt) {
    // The numbers separate the checks: 11 fits uint8 but not 1..10, while 300 is past 255 and
    // fails on the type itself. 101 fits uint8 too, so its refusal shows the imported typedef's
    // 0..100 being applied. The int64 is the type's minimum, written as a string as JSON-encoded
    // YANG requires. In coffee the letter o is outside [0-9a-f], where c0ffee has a zero. Array
    // positions in pointers count from 0, so abcd is /tags/1.
    const ValueCase cases[] = {
        {"in_range", R"("small": 10)", nullptr, ""},
        {"out_of_range", R"("small": 11)", "/small",
         "\"small\": Unsatisfied range - value \"11\" is out of the allowed range."},
        {"beyond_the_type", R"("small": 300)", "/small",
         "\"small\": Value \"300\" is out of type uint8 min/max bounds."},
        {"int64_as_string", R"("big": "-9223372036854775808")", nullptr, ""},
        {"length", R"("word": "abc")", nullptr, ""},
        {"too_short", R"("word": "a")", "/word", "\"word\": Unsatisfied length - string \"a\" length is not allowed."},
        {"pattern", R"("hex": "c0ffee")", nullptr, ""},
        {"not_the_pattern", R"("hex": "coffee")", "/hex",
         "\"hex\": Unsatisfied pattern - \"coffee\" does not conform to \"[0-9a-f]+\"."},
        {"enumeration", R"("mode": "on")", nullptr, ""},
        {"not_an_enumeration_value", R"("mode": "sideways")", "/mode",
         "\"mode\": Invalid enumeration value \"sideways\"."},
        {"identity", R"("colour": "t:red")", nullptr, ""},
        {"identity_of_the_leafs_module", R"("colour": "red")", nullptr, ""},
        {"unknown_identity", R"("colour": "t:blue")", "/colour",
         "\"colour\": Invalid identityref \"t:blue\" value - identity not found in module \"t\"."},
        {"imported_type", R"("share": 101)", "/share",
         "\"share\": Unsatisfied range - value \"101\" is out of the allowed range."},
        {"decimal", R"("ratio": "1.25")", nullptr, ""},
        {"too_many_digits", R"("ratio": "1.255")", "/ratio", "\"ratio\": "},
        {"leaf_list_value", R"("tags": ["a", "abcd"])", "/tags/1",
         "\"tags\": Unsatisfied length - string \"abcd\" length is not allowed."},
        {"list_key", R"("entry": [{"id": 70000}])", "/entry/0/id",
         "\"id\": Value \"70000\" is out of type uint16 min/max bounds."},
        {"augmenting_member", R"("t-other:extra": true)", nullptr, ""},
    };
    expect(cases);
}

TEST_F(SmallSchema, NumbersAndTextsKeepTheirTextAsWritten) {
    ASSERT_TRUE(run(R"("small": 1, "big": "0042", "ratio": "1.5")")) << err_.to_string();
    const yfw_map_node *top = &doc_.tops[0];
    // Fatal, since the lines below index three children in the order they were written.
    ASSERT_EQ(3u, top->child_count);
    EXPECT_STREQ("1", top->children[0].value);
    EXPECT_STREQ("0042", top->children[1].value) << "not the canonical 42";
    EXPECT_STREQ("1.5", top->children[2].value) << "not the canonical 1.50";
}

TEST_F(SmallSchema, AMemberIsLookedUpInTheModuleThatQualifiesIt) {
    // An unqualified name takes the module of its parent, here t, which is why extra is refused
    // without t-other. The pointer repeats the name as written, qualifier included. t-types is
    // known but only imported, so its message differs from that for nowhere, which no module
    // bears.
    const ValueCase cases[] = {
        {"typo", R"("smal": 1)", "/smal",
         "unknown member \"smal\": the published models have no node of that name in module \"t\" below \"t:top\""},
        {"other_module", R"("t-other:small": 1)", "/t-other:small",
         "unknown member \"t-other:small\": the published models have no node of that name in module \"t-other\""},
        {"augment_unqualified", R"("extra": true)", "/extra", "unknown member \"extra\""},
        {"unknown_module", R"("nowhere:small": 1)", "/nowhere:small", "unknown module \"nowhere\""},
        {"not_implemented", R"("t-types:unused": {})", "/t-types:unused",
         "unknown member \"t-types:unused\": module \"t-types\" is not implemented in the published models"},
        {"own_module", R"("t:small": 1)", nullptr, ""},
    };
    expect(cases);
    // expect places its members below t:top, so an unknown name at the top needs a decode of its
    // own.
    ASSERT_FALSE(decode(R"({"t:bottom": {}})", opts_, arena_, doc_, err_));
    EXPECT_EQ("/t:bottom", err_.pointer);
    EXPECT_EQ("unknown member \"t:bottom\": the published models have no node of that name in module \"t\" at the top",
              err_.message);
}

TEST_F(SmallSchema, AnObjectOrAnArrayWhereALeafStandsIsRefused) {
    // An empty array gets its own message, ahead of the one for an array on a leaf. The array
    // holding a single null is the one array form a leaf accepts here.
    const ValueCase cases[] = {
        {"empty_object", R"("small": {})", "/small", "\"small\" is a leaf: its value cannot be an object"},
        {"object", R"("small": {"x": 1})", "/small", "\"small\" is a leaf: its value cannot be an object"},
        {"array", R"("small": [1])", "/small", "\"small\" is not a leaf-list"},
        {"empty_array", R"("small": [])", "/small", "\"small\" cannot be an empty array"},
        {"selection", R"("small": [null])", nullptr, ""},
    };
    expect(cases);
}

TEST_F(SmallSchema, AnEditNamesTheKeysOfEveryEntryAFilterMayLeaveThemOut) {
    // Only the second entry lacks its key, so the refusal must point at index 1 and not at the
    // list.
    const std::string members = R"("entry": [{"id": 1}, {"note": "x"}])";
    EXPECT_TRUE(run(members)) << err_.to_string();
    // Changes this test's options only, as GoogleTest builds a new fixture for each test.
    opts_.require_keys = true;
    ASSERT_FALSE(run(members));
    EXPECT_EQ("/t:top/entry/1", err_.pointer);
    EXPECT_EQ("an entry of list \"entry\" without its key \"id\"", err_.message);
    // The wrapper run adds takes 11 columns; the first entry then opens at column 22 and the
    // second at 33.
    EXPECT_EQ(33u, err_.column) << "the place of the entry itself";
}

// Every refusal names its place: the pointer, then the line and column of what it concerns.
TEST_F(SmallSchema, EveryRefusalIsPlacedByLineAndColumn) {
    // The fault is on the third line after two spaces, so column 3 is the opening quote of the
    // member's name, not its value.
    const std::string text = "{\"t:top\": {\n  \"small\": 1,\n  \"word\": \"x\"\n}}";
    ASSERT_FALSE(decode(text, opts_, arena_, doc_, err_));
    EXPECT_EQ(3u, err_.line) << err_.to_string();
    EXPECT_EQ(3u, err_.column);
    EXPECT_EQ("at /t:top/word (line 3, column 3): \"word\": Unsatisfied length - string \"x\" length is not allowed.",
              err_.to_string());
    ASSERT_FALSE(decode("{\"t:top\": {\n  \"small\": ,\n}}", opts_, arena_, doc_, err_));
    EXPECT_EQ(2u, err_.line) << "a fault of the JSON at the reader's place";
    EXPECT_EQ(0u, err_.message.find("not JSON: ")) << err_.message;
}

}  // namespace

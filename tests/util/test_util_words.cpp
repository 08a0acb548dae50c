// Interface status and LACP state words: state texts to numbers, numbers to
// admin and oper status, the status words, every LACP port-state bit, and
// the lag-type and LACP-mode conversions.
#include <gtest/gtest.h>

#include <string.h>

#include <ostream>
#include <string>
#include <vector>

#include "ocifmgr/ocifmgr.h"

namespace {

// ---------------------------------------------------------------- state texts

struct StateText {
    const char *text;
    uint32_t number;
};

// The rows that tell something the table itself does not: where texts share
// a number, the numbers no text gives (7, 11, 12, 17), the ends of the
// table, and the texts that match no row (exact and case-sensitive).
const StateText kStateTexts[] = {
    {"im-state-not-ready", 0},
    {"im-state-up", 3},
    {"im-state-err-disable", 5},
    {"im-state-begin-error-disable", 5},
    {"im-state-end-error-disable", 5},
    {"im-state-down-immediate", 6},
    {"im-state-down-immediate-admin", 6},
    {"im-state-down-graceful", 8},
    {"im-state-begin-down-graceful", 13},
    {"im-state-last", 18},
    {"IM-STATE-UP", 17},
    {"im-state-up ", 17},
    {"im-state-u", 17},
    {"", 17},
    {"im-state-unknown", 17},
};

// The test framework finds this by argument lookup and uses it to show a parameter; without it the
// raw bytes would be printed.
void PrintTo(const StateText &s, std::ostream *os) { *os << '"' << s.text << "\" -> " << s.number; }

class StateTextTest : public ::testing::TestWithParam<StateText> {};

TEST_P(StateTextTest, GivesItsNumber) {
    EXPECT_EQ(GetParam().number, yfw_im_state_string_to_enum(GetParam().text)) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(UtilWords, StateTextTest, ::testing::ValuesIn(kStateTexts));

// Repeats the lookup over the whole table to show that no text in it leads to these numbers, and
// adds the missing text, which gives 17 like any unmatched one.
TEST(UtilWords, NoStateTextGivesSevenElevenOrTwelve) {
    for (const StateText &s : kStateTexts) {
        uint32_t n = yfw_im_state_string_to_enum(s.text);
        EXPECT_NE(7u, n);
        EXPECT_NE(11u, n);
        EXPECT_NE(12u, n);
    }
    EXPECT_EQ(17u, yfw_im_state_string_to_enum(nullptr));
}

// ---------------------------------------------------------------- admin and oper status

constexpr uint32_t kPreset = 0xdeadu;

// One state with the two values expected in the out variables, where 0 reads UP and 1 reads DOWN.
struct AdminOper {
    uint32_t state;
    uint32_t admin;
    uint32_t oper;
};

TEST(UtilWords, StateNumbersToAdminAndOperStatus) {
    std::vector<AdminOper> rows;
    // Most handled states are down on both sides. State 3 is up on both, and state 2 is the only
    // one that splits them: admin up, oper down.
    for (uint32_t n : {0u, 1u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 13u, 14u}) rows.push_back({n, 1, 1});
    rows.push_back({3, 0, 0});
    rows.push_back({2, 0, 1});
    // Left as the caller preset them.
    for (uint32_t n : {11u, 12u, 15u, 16u, 17u, 18u, 19u, 31u, 32u, 1000u, 0xffffffffu})
        rows.push_back({n, kPreset, kPreset});
    for (const AdminOper &r : rows) {
        // A preset that is no status value makes an untouched variable recognisable, so the rows
        // that expect it prove that nothing was written. Callers must set both variables
        // beforehand, since an unhandled state gives no other sign.
        uint32_t admin = kPreset;
        uint32_t oper = kPreset;
        yfw_im_state_to_adminoper_state(r.state, &admin, &oper);
        EXPECT_EQ(r.admin, admin) << r.state;
        EXPECT_EQ(r.oper, oper) << r.state;
    }
    // State 3 writes both values when it can, so this shows that missing out pointers are
    // tolerated on a path that does write.
    yfw_im_state_to_adminoper_state(3, nullptr, nullptr);
}

TEST(UtilWords, StatusWords) {
    struct Row {
        int32_t n;
        const char *word;
    };
    // The argument is signed, so -1 has to fall to UNKNOWN just as numbers past the end do,
    // instead of reaching before a table.
    const Row rows[] = {{0, "UP"}, {1, "DOWN"}, {2, "TESTING"}, {3, "UNKNOWN"}, {-1, "UNKNOWN"}, {99, "UNKNOWN"}};
    for (const Row &r : rows) {
        EXPECT_STREQ(r.word, yfw_admin_status_to_string(r.n)) << r.n;
        EXPECT_STREQ(r.word, yfw_oper_status_to_string(r.n)) << r.n;
    }
}

TEST(UtilWords, StateTextsReadThroughToStatusWords) {
    struct Row {
        const char *text;
        const char *admin;
        const char *oper;
    };
    // Follows a text through both steps: im-state-err-disable gives 5, then admin 1 and oper 1,
    // which read DOWN and DOWN.
    const Row rows[] = {{"im-state-up", "UP", "UP"},
                        {"im-state-down", "UP", "DOWN"},
                        {"im-state-admin-down", "DOWN", "DOWN"},
                        {"im-state-err-disable", "DOWN", "DOWN"},
                        {"im-state-end-error-disable", "DOWN", "DOWN"}};
    for (const Row &r : rows) {
        // The preset 2 would read TESTING, a word no row expects, so a state that failed to write
        // its values would be noticed.
        uint32_t admin = 2;
        uint32_t oper = 2;
        yfw_im_state_to_adminoper_state(yfw_im_state_string_to_enum(r.text), &admin, &oper);
        EXPECT_STREQ(r.admin, yfw_admin_status_to_string(static_cast<int32_t>(admin))) << r.text;
        EXPECT_STREQ(r.oper, yfw_oper_status_to_string(static_cast<int32_t>(oper))) << r.text;
    }
}

// ---------------------------------------------------------------- LACP port-state bits

struct LacpBit {
    // Also becomes the suffix of the test's name, so it may hold only letters, digits and
    // underscores and must differ from row to row.
    const char *reader;
    const char *(*fn)(int32_t);
    int32_t bit;
    const char *set;
    const char *clear;
};

// The published model's enumeration names; the booleans stay "true"/"false".
const LacpBit kLacpBits[] = {
    {"activity", yfw_get_lacp_state_activity, 0x01, "ACTIVE", "PASSIVE"},
    {"timeout", yfw_get_lacp_state_timeout, 0x02, "SHORT", "LONG"},
    {"aggregatable", yfw_get_lacp_state_aggregatable, 0x04, "true", "false"},
    {"synchronization", yfw_get_lacp_state_synchronization, 0x08, "IN_SYNC", "OUT_SYNC"},
    {"collecting", yfw_get_lacp_state_collecting, 0x10, "true", "false"},
    {"distributing", yfw_get_lacp_state_distributing, 0x20, "true", "false"},
};

void PrintTo(const LacpBit &b, std::ostream *os) { *os << b.reader; }

class LacpBitTest : public ::testing::TestWithParam<LacpBit> {};

// For each reader the expected word is worked out from its own bit alone. A reader that looked at
// a neighbouring bit, or compared the whole number, would fail on some of the 256 octets.
TEST_P(LacpBitTest, ReadsOnlyItsOwnBit) {
    const LacpBit &b = GetParam();
    // Every port-state octet, with and without bits above the octet.
    for (int32_t high : {0, 0x100, static_cast<int32_t>(0xffffff00u)}) {
        for (int32_t octet = 0; octet < 256; ++octet) {
            // With the last high value the number is negative, which shows that the sign and the
            // upper 24 bits have no influence.
            const int32_t ps = high | octet;
            EXPECT_STREQ((octet & b.bit) ? b.set : b.clear, b.fn(ps)) << b.reader << " " << ps;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(UtilWords, LacpBitTest, ::testing::ValuesIn(kLacpBits),
                         [](const ::testing::TestParamInfo<LacpBit> &i) { return std::string(i.param.reader); });

TEST(UtilWords, LacpStateExamples) {
    struct Row {
        int32_t ps;
        const char *words[6];
    };
    // 0x3D is 0x20, 0x10, 0x08, 0x04 and 0x01 together, so only the timeout bit is clear and reads
    // LONG. 0xC0 holds just the two bits for which there is no reader, and so gives the same words
    // as 0 would.
    const Row rows[] = {
        {0x3D, {"ACTIVE", "LONG", "true", "IN_SYNC", "true", "true"}},
        {0x02, {"PASSIVE", "SHORT", "false", "OUT_SYNC", "false", "false"}},
        {0xC0, {"PASSIVE", "LONG", "false", "OUT_SYNC", "false", "false"}},
        {0xFF, {"ACTIVE", "SHORT", "true", "IN_SYNC", "true", "true"}},
    };
    for (const Row &r : rows) {
        // The words are matched to the readers by position, so a change in the order of the bit
        // table must be made in these rows as well.
        for (size_t i = 0; i < 6; ++i) EXPECT_STREQ(r.words[i], kLacpBits[i].fn(r.ps)) << kLacpBits[i].reader;
    }
}

// ---------------------------------------------------------------- lag type and LACP mode

struct Conversion {
    const char *name;
    const char *(*fn)(const char *);
    const char *in;
    const char *out;
};

// Matching is exact and case-sensitive, and an unmatched text gives UNKNOWN while a missing one
// gives null. The directions are not inverses: passive becomes LACP, and LACP becomes active, so
// the passive mode is lost on a round trip.
const Conversion kConversions[] = {
    {"lag_type_static", yfw_convert_oclag_type_to_mode, "STATIC", "on"},
    {"lag_type_lacp", yfw_convert_oclag_type_to_mode, "LACP", "active"},
    {"lag_type_lower", yfw_convert_oclag_type_to_mode, "static", "UNKNOWN"},
    {"lag_type_empty", yfw_convert_oclag_type_to_mode, "", "UNKNOWN"},
    {"lag_type_none", yfw_convert_oclag_type_to_mode, nullptr, nullptr},
    {"lacp_mode_active", yfw_convert_oclacpmode_to_mode, "ACTIVE", "active"},
    {"lacp_mode_passive", yfw_convert_oclacpmode_to_mode, "PASSIVE", "passive"},
    {"lacp_mode_lower", yfw_convert_oclacpmode_to_mode, "active", "UNKNOWN"},
    {"lacp_mode_prefix", yfw_convert_oclacpmode_to_mode, "ACTIVEX", "UNKNOWN"},
    {"lacp_mode_none", yfw_convert_oclacpmode_to_mode, nullptr, nullptr},
    {"native_active", yfw_convert_iflacpmode_to_oclag_type, "active", "LACP"},
    {"native_passive", yfw_convert_iflacpmode_to_oclag_type, "passive", "LACP"},
    {"native_on", yfw_convert_iflacpmode_to_oclag_type, "on", "STATIC"},
    {"native_upper", yfw_convert_iflacpmode_to_oclag_type, "ON", "UNKNOWN"},
    {"native_none", yfw_convert_iflacpmode_to_oclag_type, nullptr, nullptr},
};

void PrintTo(const Conversion &c, std::ostream *os) { *os << c.name; }

class ConversionTest : public ::testing::TestWithParam<Conversion> {};

TEST_P(ConversionTest, GivesItsWord) {
    const Conversion &c = GetParam();
    const char *got = c.fn(c.in);
    // A null result is an expected answer here and must not be mistaken for the word UNKNOWN.
    if (c.out == nullptr) {
        EXPECT_EQ(nullptr, got);
    } else {
        EXPECT_STREQ(c.out, got);
    }
}

// Names each case after its table row, so a failure report tells which conversion and which input
// went wrong.
INSTANTIATE_TEST_SUITE_P(UtilWords, ConversionTest, ::testing::ValuesIn(kConversions),
                         [](const ::testing::TestParamInfo<Conversion> &i) { return std::string(i.param.name); });

TEST(UtilWords, NativeModeToPublishedLacpModeWithValidity) {
    struct Row {
        const char *in;
        const char *out;
        uint32_t valid;
    };
    // The native mode on is a proper mode but has no LACP counterpart, so it gives UNKNOWN with
    // validity 0, the same as a misspelt text. Only the validity tells a caller whether the word
    // may be used.
    const Row rows[] = {{"active", "ACTIVE", 1},  {"passive", "PASSIVE", 1}, {"on", "UNKNOWN", 0},
                        {"Active", "UNKNOWN", 0}, {"", "UNKNOWN", 0},        {nullptr, nullptr, 0}};
    for (const Row &r : rows) {
        // Preset to neither 0 nor 1, so the check proves that validity is written in every row,
        // the missing text included.
        uint32_t valid = 0xdead;
        const char *got = yfw_convert_iflacpmode_to_oclacp_mode(r.in, &valid);
        if (r.out == nullptr) {
            EXPECT_EQ(nullptr, got);
        } else {
            EXPECT_STREQ(r.out, got) << r.in;
        }
        EXPECT_EQ(r.valid, valid) << (r.in ? r.in : "(none)");
    }
    // The validity pointer may be left out, and the word is still returned.
    EXPECT_STREQ("ACTIVE", yfw_convert_iflacpmode_to_oclacp_mode("active", nullptr));
}

}  // namespace

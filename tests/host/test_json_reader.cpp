// The streaming JSON reader of the stand-in and ocifmap: tokens, texts as
// written or decoded, and syntax errors that say what and where in the same
// words as the JSON library ocifmap's printers use (so the decoder's "not
// JSON" messages stay what they were).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "characters.h"
#include "yfwhost/json_reader.h"

using yfwhost::json::printable;
using yfwhost::json::Reader;
using yfwhost::json::Token;

namespace {

// The tokens of text, each with its text when it has one ("K:name", "S:text", "N:1e5").
std::vector<std::string> tokens(const std::string &text) {
    std::vector<std::string> out;
    Reader r(text);
    for (;;) {
        const Token t = r.next();
        switch (t) {
        case Token::BeginObject: out.push_back("{"); break;
        case Token::EndObject: out.push_back("}"); break;
        case Token::BeginArray: out.push_back("["); break;
        case Token::EndArray: out.push_back("]"); break;
        case Token::Key: out.push_back("K:" + std::string(r.text())); break;
        case Token::String: out.push_back("S:" + std::string(r.text())); break;
        case Token::Number: out.push_back("N:" + std::string(r.text())); break;
        case Token::True: out.push_back("true"); break;
        case Token::False: out.push_back("false"); break;
        case Token::Null: out.push_back("null"); break;
        case Token::End: return out;
        case Token::Error: out.push_back("error: " + r.error()); return out;
        }
    }
}

// What the reader says of text: "ok" or "parse error at line L, column C: <error>".
std::string verdict(const std::string &text) {
    Reader r(text);
    for (;;) {
        const Token t = r.next();
        if (t == Token::End) return "ok";
        if (t == Token::Error)
            return "parse error at line " + std::to_string(r.error_line()) + ", column " +
                   std::to_string(r.error_column()) + ": " + r.error();
    }
}

// The same from the JSON library, its exception's id taken off.
std::string library_verdict(const std::string &text) {
    try {
        const nlohmann::json j = nlohmann::json::parse(text);
        (void)j;
        return "ok";
    } catch (const nlohmann::json::exception &e) {
        std::string what = e.what();
        const size_t cut = what.find("] ");
        return cut == std::string::npos ? what : what.substr(cut + 2);
    }
}

}  // namespace

TEST(JsonReader, TokensCarryNamesValuesAndNumbersAsWritten) {
    EXPECT_EQ((std::vector<std::string>{"{", "K:a", "[", "N:1", "N:-0", "N:1.50", "N:1e+20",
                                        "N:123456789012345678901234567890", "true", "false", "null", "]",
                                        "K:b", "{", "}", "K:c", "S:x\"y\\/\n\t\u00e9\U0001F600", "}"}),
              tokens(R"({"a": [1, -0, 1.50, 1e+20, 123456789012345678901234567890, true, false, null],)"
                     R"( "b": {}, "c": "x\"y\\\/\n\t\u00e9\ud83d\ude00"})"));
    EXPECT_EQ((std::vector<std::string>{"S:a"}), tokens("\xef\xbb\xbf \"a\" \n"));
}

TEST(JsonReader, TellsAnEscapedNulApart) {
    Reader r(R"({"mtu\u0000x": "a\u0000b", "plain": "c"})");
    ASSERT_EQ(Token::BeginObject, r.next());
    ASSERT_EQ(Token::Key, r.next());
    EXPECT_TRUE(r.text_has_nul());
    EXPECT_EQ(std::string("mtu\0x", 5), std::string(r.text()));
    ASSERT_EQ(Token::String, r.next());
    EXPECT_TRUE(r.text_has_nul());
    EXPECT_EQ(std::string("a\0b", 3), std::string(r.text()));
    ASSERT_EQ(Token::Key, r.next());
    EXPECT_FALSE(r.text_has_nul());
    ASSERT_EQ(Token::String, r.next());
    EXPECT_FALSE(r.text_has_nul());
}

TEST(JsonReader, PlacesTokensByLineAndColumn) {
    Reader r("{\n  \"a\":\n    [1, \"x\"]}");
    size_t line = 0, column = 0;
    Token t;
    while ((t = r.next()) != Token::String) ASSERT_NE(Token::Error, t);
    r.line_column(r.token_offset(), line, column);
    EXPECT_EQ(3u, line);
    EXPECT_EQ(9u, column);
    r.line_column(0, line, column);
    EXPECT_EQ(1u, line);
    EXPECT_EQ(1u, column);
}

TEST(JsonReader, SyntaxErrorsSayWhatAndWhereAsTheJsonLibraryDoes) {
    const std::vector<std::string> cases = {
        "", "   ", "{", "{\"a\"", "{\"a\":", "{\"a\" 1}", "{\"a\":1,}", "{\"a\":1 \"b\":2}", "[1,]", "[1 2]", "{}}",
        "{} x", "x", "tru", "trux", "nul", "nulx", "falsy", "-", "-x", "1.", "1.x", "1e", "1ex", "1e+", "1e+x", "01",
        "1.5.3", "[1.5e3 ]x", "\"abc", "\"a\nb\"", "[\"\x01\"]", "\"\\x\"", "\"\\\"", "\"\\", "\"\\u\"", "\"\\u12\"",
        "\"\\u12g4\"", "\"\\ud800\"", "\"\\ud800x\"", "\"\\ud800\\", "\"\\ud800\\u", "\"\\ud800\\udc0",
        "\"\\ud800\\u0041\"", "\"\\udc00\"", "\"\xff\"", "\"\xc3\"", "\"\xe0\x80\x80\"", "\"\xed\xa0\x80\"",
        "\"\xf4\x90\x80\x80\"", "\xef", "\xef\xbb", "\xef\xbbx", "\xef\xbb\xbf{}", "{\n  \"a\": [1,\n  2,,\n]}",
        "[1]\n\n x", "\t\r\n{\r\n}\r\nx", "[", "[1", "{\"a\":1", "{\"a\":[1,2,3,]", "{,}", "{:}", "[:]", "[}", "{]",
        "[1,trux]", "[\"a\", x]", "{\"a\":1} \"x\"", "{\"a\":{\"b\":[true,false,null,-0.5e+3]}}",
    };
    for (const std::string &c : cases) EXPECT_EQ(library_verdict(c), verdict(c)) << printable(c);
}

TEST(JsonReader, PrintableEscapesControlCharactersAndCutsLongTexts) {
    EXPECT_EQ("a\\u0000b\\u000a\\u007f\\u001bc", printable(std::string("a\0b\n\x7f\x1b" "c", 7)));
    EXPECT_EQ("abc...", printable("abcdef", 3));
    EXPECT_EQ("abcdef", printable("abcdef", 6));
    // Never inside a UTF-8 sequence: "\u00e9" is two bytes.
    EXPECT_EQ("a...", printable("a\xc3\xa9z", 2));
}

namespace {

using ocifmaptest::json_escape;
using ocifmaptest::utf8;

// The characters at the edges of each class a YANG string cannot hold, and the allowed ones beside them.
struct Character {
    uint32_t c;
    bool excluded;
};
constexpr Character kCharacters[] = {
    {0x00, true},     {0x01, true},     {0x08, true},      {0x09, false},     {0x0a, false},     {0x0b, true},
    {0x0c, true},     {0x0d, false},    {0x0e, true},      {0x1f, true},      {0x20, false},     {0x7e, false},
    {0x7f, false},    {0x80, false},    {0x9f, false},     {0xa0, false},     {0xd7ff, false},   {0xe000, false},
    {0xfdcf, false},  {0xfdd0, true},   {0xfdef, true},    {0xfdf0, false},   {0xfffd, false},   {0xfffe, true},
    {0xffff, true},   {0x10000, false}, {0x1fffd, false},  {0x1fffe, true},   {0x1ffff, true},   {0x20000, false},
    {0xefffd, false}, {0xefffe, true},  {0x10fffd, false}, {0x10fffe, true},  {0x10ffff, true},
};

// What the reader says of the first excluded character of the string value written in text: as written, and
// which ("" when there is none).
std::string first_excluded_read(const std::string &text, uint32_t &c) {
    const std::string doc = "[\"" + text + "\"]";
    Reader r(doc);
    EXPECT_EQ(Token::BeginArray, r.next());
    EXPECT_EQ(Token::String, r.next()) << r.error();
    c = 0;
    return std::string(r.text_excluded(c));
}

}  // namespace

TEST(JsonReader, TellsTheFirstCharacterAYangStringCannotHoldAsWritten) {
    for (const Character &ch : kCharacters) {
        SCOPED_TRACE(json_escape(ch.c));
        EXPECT_EQ(ch.excluded, yfwhost::json::excluded_char(ch.c));
        std::vector<std::string> forms = {json_escape(ch.c)};
        if (ch.c >= 0x20) forms.push_back(utf8(ch.c));  // JSON writes no control character as it stands
        if (ch.c == 0x08) forms.push_back("\\b");
        if (ch.c == 0x0c) forms.push_back("\\f");
        if (ch.c == 0x0a) forms.push_back("\\n");
        if (ch.c == 0x0b) forms.push_back("\\u000B");
        for (const std::string &form : forms) {
            SCOPED_TRACE(printable(form));
            uint32_t c = 0;
            // Read where the text is a view of the input, and where an escape before it is decoded.
            for (const char *before : {"a", "a\\u00e9"}) {
                const std::string written = first_excluded_read(before + form + "b" + form, c);
                EXPECT_EQ(ch.excluded ? form : "", written);
                EXPECT_EQ(ch.excluded ? ch.c : 0u, c);
            }
            // The same of the decoded text.
            const std::string text = "a\xc3\xa9" + utf8(ch.c) + "b";
            c = 0;
            EXPECT_EQ(ch.excluded ? 3 : std::string::npos, yfwhost::json::first_excluded(text, c));
            EXPECT_EQ(ch.excluded ? ch.c : 0u, c);
        }
    }
}

TEST(JsonReader, TellsAnExcludedCharacterOfANameAndForgetsItAtTheNextString) {
    Reader r("{\"a\\u0001\": \"\xef\xbf\xbe\", \"b\": \"plain\", \"c\": \"\\ufdd0x\xef\xbf\xbf\"}");
    uint32_t c = 0;
    ASSERT_EQ(Token::BeginObject, r.next());
    ASSERT_EQ(Token::Key, r.next());
    EXPECT_EQ("\\u0001", r.text_excluded(c));
    EXPECT_EQ(1u, c);
    ASSERT_EQ(Token::String, r.next());
    EXPECT_EQ("\xef\xbf\xbe", r.text_excluded(c));
    EXPECT_EQ(0xfffeu, c);
    ASSERT_EQ(Token::Key, r.next());
    EXPECT_EQ("", r.text_excluded(c));
    ASSERT_EQ(Token::String, r.next());
    EXPECT_EQ("", r.text_excluded(c));
    ASSERT_EQ(Token::Key, r.next());
    ASSERT_EQ(Token::String, r.next());
    EXPECT_EQ("\\ufdd0", r.text_excluded(c));
    EXPECT_EQ(0xfdd0u, c);
    // A text of no well-formed UTF-8 passes the ill-formed bytes over.
    EXPECT_EQ(std::string::npos, yfwhost::json::first_excluded("\xff\xfe\xc3", c));
    EXPECT_EQ(2u, yfwhost::json::first_excluded("\xef\xbf\x01", c));
    EXPECT_EQ(1u, c);
}

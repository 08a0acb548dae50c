/*
 * A streaming JSON reader (RFC 8259), shared by the ocifmap decoder and the
 * stand-in's device loader.
 *
 * Reader::next() hands out one token at a time and checks the grammar as it
 * goes: objects, arrays, the ":" after every member name, the "," between
 * members and values, one value in the document and nothing after it but
 * white space.  Member names come as Key tokens (the ":" after them already
 * read), string values as String, numbers as Number with their text exactly
 * as written (never converted), true, false and null as their own tokens.
 * A UTF-8 byte order mark at the start is skipped.
 *
 * Strings are decoded (escapes, surrogate pairs) and checked to be
 * well-formed UTF-8; text() is a view into the input when the string has no
 * escape, else into the reader's own buffer, valid until the next call.
 * text_has_nul() tells whether the decoded text holds U+0000;
 * text_excluded() gives the first character of it that a YANG string
 * cannot hold (excluded_char()), as the input writes it.  Both are found as
 * the string is read, at no cost to a run of plain ASCII characters.
 *
 * On a syntax error next() answers Error and keeps answering it; error()
 * says what went wrong in the form
 *     "syntax error while parsing <what> - <problem>; expected <token>"
 * and error_line() / error_column() where: the line (from 1) and the number
 * of characters read on it, the offending one included (the end of the
 * input counts as one).  A lexical fault quotes what was read ("; last
 * read: '...'", control characters as <U+XXXX>) from the start of the last
 * string or number (or of the input) on.
 *
 * The reader keeps one byte per open object or array; the depth it accepts
 * is its caller's to limit (depth() is the number open).
 */
#ifndef YFWHOST_JSON_READER_H
#define YFWHOST_JSON_READER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "yfwhost/printable.h" /* printable(), for the messages that quote a document */

#ifndef YFWHOST_EXPORT
#define YFWHOST_EXPORT __attribute__((visibility("default")))
#endif

namespace yfwhost::json {

/*
 * Whether c is a character a YANG string cannot hold (the yang-char
 * production): a control character other than tab, newline and carriage
 * return (U+0000 included), or a non-character (U+FDD0..U+FDEF, and the
 * last two of every plane: U+FFFE, U+FFFF, U+1FFFE, ... U+10FFFF).
 */
constexpr bool excluded_char(uint32_t c) {
    if (c < 0x20) return c != 0x09 && c != 0x0a && c != 0x0d;
    return (c >= 0xfdd0 && c <= 0xfdef) || (c & 0xfffe) == 0xfffe;
}

/*
 * The offset of the first character of UTF-8 text that excluded_char()
 * names, the character in c; npos when none.  Bytes of no well-formed
 * sequence are passed over.
 */
YFWHOST_EXPORT size_t first_excluded(std::string_view text, uint32_t &c);

enum class Token : uint8_t {
    BeginObject,
    EndObject,
    BeginArray,
    EndArray,
    Key, /* a member name; its value follows */
    String,
    Number,
    True,
    False,
    Null,
    End, /* the end of the input after the document */
    Error,
};

class YFWHOST_EXPORT Reader {
public:
    explicit Reader(std::string_view text);

    Token next();

    /* Key and String: the decoded text; Number: the text as written; else empty. */
    std::string_view text() const { return text_; }
    bool text_has_nul() const { return has_nul_; }
    /*
     * Key and String: the first character of the decoded text that
     * excluded_char() names, as the input writes it (its UTF-8 bytes, or its
     * escape: "\b", "\u0001", "\ud83f\udffe"), the character in c; empty
     * when there is none.
     */
    std::string_view text_excluded(uint32_t &c) const {
        c = excluded_;
        return excluded_in_ == read_from_ ? in_.substr(excluded_at_, excluded_len_) : std::string_view();
    }
    /* Byte offset of the last token's first character. */
    size_t token_offset() const { return tok_start_; }
    /* Objects and arrays open. */
    size_t depth() const { return stack_.size(); }

    const std::string &error() const { return error_; }
    size_t error_line() const { return err_line_; }
    size_t error_column() const { return err_col_; }

    /* 1-based line and column of the character at offset (the column counts bytes). */
    void line_column(size_t offset, size_t &line, size_t &column) const;

private:
    enum class Expect : uint8_t { Value, ValueOrEndArray, KeyOrEndObject, AfterValue, Done };
    enum class Lex : uint8_t {
        BeginObject,
        EndObject,
        BeginArray,
        EndArray,
        Colon,
        Comma,
        String,
        Number,
        True,
        False,
        Null,
        Eof,
        Bad
    };

    Lex lex();
    Lex lex_string();
    Lex string_rest(size_t p);
    size_t utf8_sequence(size_t p);
    size_t hex4(size_t at, uint32_t &cp) const;
    size_t escape(size_t p);
    /* Keeps the character cp, written at at in len bytes, when it is the string's first excluded one. */
    void note(size_t at, size_t len, uint32_t cp) {
        if (excluded_in_ != read_from_ && excluded_char(cp)) {
            excluded_in_ = read_from_;
            excluded_at_ = at;
            excluded_len_ = len;
            excluded_ = cp;
        }
    }
    Lex lex_number();
    Lex lex_literal(const char *word, Lex kind);
    Lex bad(size_t consumed, const char *what);
    size_t fail(size_t consumed, const char *what); /* bad(), for the helpers that answer where they go on: 0 */
    Token syntax_error(Lex got, const char *context, const char *expected);
    Token value_token(Lex l);
    Token key_token();
    Token close(Token t);
    void skip_space();

    std::string_view in_;
    size_t pos_ = 0;
    size_t tok_start_ = 0;
    size_t tok_end_ = 0;   /* characters read for the last token, its last one included */
    size_t read_from_ = 0; /* where the text a lexical fault quotes begins: the last string or number */
    Expect expect_ = Expect::Value;
    std::vector<uint8_t> stack_; /* 1 array, 0 object */
    std::string_view text_;
    std::string buf_;
    bool has_nul_ = false;
    /* text_excluded(): the string it is of (where it begins: nothing to reset as the next one is read), where,
     * in how many bytes, which character */
    size_t excluded_in_ = static_cast<size_t>(-1);
    size_t excluded_at_ = 0;
    size_t excluded_len_ = 0;
    uint32_t excluded_ = 0;
    bool failed_ = false;
    std::string lex_error_;
    std::string error_;
    size_t err_line_ = 0;
    size_t err_col_ = 0;
};

/* One JSON pointer token (RFC 6901): "~" written "~0", "/" written "~1". */
YFWHOST_EXPORT std::string pointer_token(std::string_view name);

}  // namespace yfwhost::json

#endif /* YFWHOST_JSON_READER_H */

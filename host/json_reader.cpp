// The streaming JSON reader (see yfwhost/json_reader.h).
#include "yfwhost/json_reader.h"

#include <cstdio>
#include <cstring>

namespace yfwhost::json {

namespace {

// The argument is a Reader::Lex as an int (the enum is private to Reader), used unchecked as an
// index: the names must stay in the order of Lex's enumerators, one for each, or the messages name
// the wrong token.
const char *lex_name(int kind) {
    static const char *const names[] = {"'{'",
                                        "'}'",
                                        "'['",
                                        "']'",
                                        "':'",
                                        "','",
                                        "string literal",
                                        "number literal",
                                        "true literal",
                                        "false literal",
                                        "null literal",
                                        "end of input",
                                        "<parse error>"};
    return names[kind];
}

// The names of the control characters, as the messages spell them.
const char *const kControlNames[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
                                       "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                       "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

std::string control_message(unsigned char c) {
    char buf[128];
    const char *alt = c == 0x08   ? " or \\b"
                      : c == 0x09 ? " or \\t"
                      : c == 0x0a ? " or \\n"
                      : c == 0x0c ? " or \\f"
                      : c == 0x0d ? " or \\r"
                                  : "";
    (void)snprintf(buf, sizeof buf, "invalid string: control character U+%04X (%s) must be escaped to \\u%04X%s", c,
                   kControlNames[c], c, alt);  // under 80 characters
    return buf;
}

// Takes either case; -1 marks any other character, and hex4() tests for it by the sign.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Compares directly, so a byte that is a negative char is simply no digit; std::isdigit() may not
// be given one.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// cp must be a Unicode scalar value: nothing here refuses a surrogate, escape() does so before it
// calls. U+20AC takes the three-byte branch and becomes E2 82 AC.
void append_utf8(std::string &out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xc0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xe0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
}

/*
 * The length of the well-formed UTF-8 sequence at p of in (its lead byte
 * non-ASCII); 0 when it is ill-formed, stop then the bytes read up to the
 * offending one, that one included (in.size() + 1 at the end of in).
 */
size_t utf8_length(std::string_view in, size_t p, size_t &stop) {
    const size_t n = in.size();
    const unsigned char c = static_cast<unsigned char>(in[p]);
    // The lead byte sets the ranges of the bytes after it.
    unsigned char lo1 = 0x80, hi1 = 0xbf;
    size_t more;
    // 0xC0 and 0xC1 are left out, and so end in the last branch: they could only begin an overlong
    // form of an ASCII character.
    if (c >= 0xc2 && c <= 0xdf) {
        more = 1;
    } else if (c == 0xe0) {
        more = 2;
        // A second byte below 0xA0 would be an overlong form of a character under U+0800.
        lo1 = 0xa0;
    } else if ((c >= 0xe1 && c <= 0xec) || c == 0xee || c == 0xef) {
        more = 2;
    } else if (c == 0xed) {
        more = 2;
        // A second byte above 0x9F would encode a surrogate, U+D800 to U+DFFF.
        hi1 = 0x9f;
    } else if (c == 0xf0) {
        more = 3;
        // A second byte below 0x90 would be an overlong form of a character under U+10000.
        lo1 = 0x90;
    } else if (c >= 0xf1 && c <= 0xf3) {
        more = 3;
    } else if (c == 0xf4) {
        more = 3;
        // A second byte above 0x8F would go past U+10FFFF, the last character there is.
        hi1 = 0x8f;
    } else {
        // A stray continuation byte, or a byte that begins no sequence: the lead byte is itself
        // the offending one.
        stop = p + 1;
        return 0;
    }
    for (size_t k = 1; k <= more; ++k) {
        if (p + k >= n) {
            stop = n + 1;
            return 0;
        }
        const unsigned char b = static_cast<unsigned char>(in[p + k]);
        // Only the second byte has a range narrowed by the lead byte; the later ones take any
        // continuation byte.
        const unsigned char lo = k == 1 ? lo1 : 0x80, hi = k == 1 ? hi1 : 0xbf;
        if (b < lo || b > hi) {
            // A count of bytes from the start of the input, not an offset: with E2 at p = 5 and 28
            // after it, k is 1 and stop is 7.
            stop = p + k + 1;
            return 0;
        }
    }
    return more + 1;
}

/* The character of a well-formed UTF-8 sequence of len bytes (2 to 4) at s. */
uint32_t utf8_char(const char *s, size_t len) {
    const auto byte = [s](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(s[i])); };
    // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. EF BF BE starts as 0xF, grows to 0x3FF and ends as 0xFFFE.
    uint32_t cp = byte(0) & (0x7fu >> len);
    for (size_t i = 1; i < len; ++i) cp = (cp << 6) | (byte(i) & 0x3f);
    return cp;
}

/*
 * Past the run of plain characters of in from p: none a quote, a backslash,
 * a control character or a non-ASCII byte.  Inlined where it is called: it
 * reads every string, and most strings are nothing else.
 */
[[gnu::always_inline]] inline size_t plain_run(std::string_view in, size_t p) {
    const size_t n = in.size();
    const char *const s = in.data();
    // Eight at a time while none of them stops the run.
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    while (p + 8 <= n) {
        uint64_t w;
        // Copied rather than read through a cast pointer, since s + p may have any alignment.
        memcpy(&w, s + p, 8);
        // The XOR turns each byte that is the quote (in q) or the backslash (in b) into zero,
        // which the next line looks for.
        const uint64_t q = w ^ (kOnes * '"'), b = w ^ (kOnes * '\\');
        // The high bit of a byte is set when it is non-ASCII, zero in q or b, or below 0x20. A
        // subtraction can borrow into the next byte and mark it wrongly, but only out of a byte
        // that is itself a hit, so whether stop is zero is exact even where its bits are not.
        const uint64_t stop = (w | ((q - kOnes) & ~q) | ((b - kOnes) & ~b) | ((w - kOnes * 0x20) & ~w)) & kHigh;
        // The bits do not say reliably which byte stopped the run; the loop below finds it,
        // whatever the byte order of the machine.
        if (stop != 0) break;
        p += 8;
    }
    // Also reads the tail of fewer than eight bytes. The answer is in.size() when nothing stops
    // the run, so callers test for the end before they read the byte at it.
    while (p < n) {
        const unsigned char c = static_cast<unsigned char>(s[p]);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++p;
    }
    return p;
}

}  // namespace

size_t first_excluded(std::string_view text, uint32_t &c) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            if (excluded_char(b)) {
                c = b;
                return i;
            }
            ++i;
            continue;
        }
        size_t stop = 0;
        const size_t len = utf8_length(text, i, stop);
        if (len == 0) {
            // Goes on by one byte only, so that a good character right after a broken sequence is
            // still looked at.
            ++i;
            continue;
        }
        if (b >= 0xef) {  // only there a non-character
            const uint32_t cp = utf8_char(text.data() + i, len);
            if (excluded_char(cp)) {
                c = cp;
                return i;
            }
        }
        i += len;
    }
    // c is left as it was: it has a meaning only when an offset is returned.
    return std::string_view::npos;
}

// The input is not copied: the characters behind text must stay in place as long as the reader, or
// a view from text(), is used.
Reader::Reader(std::string_view text) : in_(text) {}

void Reader::line_column(size_t offset, size_t &line, size_t &column) const {
    // The position after reading the character at offset.
    const size_t consumed = offset + 1;
    // offset may be the end of the input: the column then counts one more character, but none is
    // read there.
    const size_t seen = consumed < in_.size() ? consumed : in_.size();
    line = 1;
    size_t last_nl = std::string_view::npos;
    for (size_t i = 0; i < seen; ++i) {
        if (in_[i] == '\n') {
            ++line;
            last_nl = i;
        }
    }
    column = last_nl == std::string_view::npos ? consumed : consumed - (last_nl + 1);
}

void Reader::skip_space() {
    while (pos_ < in_.size()) {
        const char c = in_[pos_];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
        ++pos_;
    }
}

// consumed counts the characters read from the start of the input, the offending one included, and
// is size + 1 when the end of the input is the fault. The quote stops at the real end, while
// tok_end_ keeps the extra one for the column. The message stays in lex_error_ until
// syntax_error() puts it in its context.
Reader::Lex Reader::bad(size_t consumed, const char *what) {
    const size_t end = consumed < in_.size() ? consumed : in_.size();
    std::string read;
    for (size_t i = read_from_; i < end; ++i) {
        const unsigned char c = static_cast<unsigned char>(in_[i]);
        if (c <= 0x1f) {
            char buf[16];
            (void)snprintf(buf, sizeof buf, "<U+%04X>", c);  // eight characters
            read += buf;
        } else {
            read += static_cast<char>(c);
        }
    }
    lex_error_ = std::string(what) + "; last read: '" + read + "'";
    tok_end_ = consumed;
    return Lex::Bad;
}

size_t Reader::fail(size_t consumed, const char *what) {
    (void)bad(consumed, what);
    // Zero cannot be taken for a place to go on from: inside a string, at least the opening quote
    // lies before it.
    return 0;
}

Reader::Lex Reader::lex() {
    // Only a document's first byte can begin the mark; once it is skipped, pos_ is 3 and the test
    // fails.
    if (pos_ == 0 && !in_.empty() && static_cast<unsigned char>(in_[0]) == 0xef) {
        tok_start_ = 0;
        if (in_.size() >= 3 && static_cast<unsigned char>(in_[1]) == 0xbb &&
            static_cast<unsigned char>(in_[2]) == 0xbf) {
            pos_ = 3;
        } else {
            // n counts the right bytes of the mark, so n + 1 takes in the wrong one or the end: EF
            // BB 41 stops with n = 2 and reports three characters read.
            size_t n = 1;
            while (n < 3 && n < in_.size() && static_cast<unsigned char>(in_[n]) == (n == 1 ? 0xbb : 0xbf)) ++n;
            return bad(n + 1, "invalid BOM; must be 0xEF 0xBB 0xBF if given");
        }
    }
    skip_space();
    tok_start_ = pos_;
    if (pos_ >= in_.size()) {
        // The end counts as one character read. pos_ stays, so a further call would answer Eof
        // again.
        tok_end_ = in_.size() + 1;
        return Lex::Eof;
    }
    const char c = in_[pos_];
    Lex l;
    switch (c) {
    case '{': l = Lex::BeginObject; break;
    case '}': l = Lex::EndObject; break;
    case '[': l = Lex::BeginArray; break;
    case ']': l = Lex::EndArray; break;
    case ':': l = Lex::Colon; break;
    case ',': l = Lex::Comma; break;
    // Strings, literals and numbers move pos_ and set tok_end_ themselves; only the one-character
    // tokens reach the lines after the switch.
    case '"': return lex_string();
    case 't': return lex_literal("true", Lex::True);
    case 'f': return lex_literal("false", Lex::False);
    case 'n': return lex_literal("null", Lex::Null);
    default:
        if (c == '-' || is_digit(c)) return lex_number();
        // read_from_ is still that of the last string or number, so for {"a" x the message quotes
        // "a" x and not the x alone.
        return bad(pos_ + 1, "invalid literal");
    }
    ++pos_;
    tok_end_ = pos_;
    return l;
}

// Compares character by character so that the fault lands on the first wrong one: "trux" reports
// four characters read. What follows the word is not looked at: "truex" gives True, and the x
// fails as the next token.
Reader::Lex Reader::lex_literal(const char *word, Lex kind) {
    const size_t n = std::strlen(word);
    for (size_t i = 0; i < n; ++i) {
        if (pos_ + i >= in_.size()) return bad(in_.size() + 1, "invalid literal");
        if (in_[pos_ + i] != word[i]) return bad(pos_ + i + 1, "invalid literal");
    }
    pos_ += n;
    tok_end_ = pos_;
    return kind;
}

// pos_ must be at a "-" or a digit, as lex() has checked; the integer part relies on it and does
// not test for a first digit again.
Reader::Lex Reader::lex_number() {
    read_from_ = pos_;
    size_t p = pos_;
    const size_t n = in_.size();
    if (in_[p] == '-') {
        ++p;
        if (p >= n) return bad(n + 1, "invalid number; expected digit after '-'");
        if (!is_digit(in_[p])) return bad(p + 1, "invalid number; expected digit after '-'");
    }
    // A leading zero stands alone. "012" gives the number 0, and then 12 as a second number, which
    // the grammar in next() refuses.
    if (in_[p] == '0') {
        ++p;
    } else {
        while (p < n && is_digit(in_[p])) ++p;
    }
    if (p < n && in_[p] == '.') {
        ++p;
        if (p >= n) return bad(n + 1, "invalid number; expected digit after '.'");
        if (!is_digit(in_[p])) return bad(p + 1, "invalid number; expected digit after '.'");
        while (p < n && is_digit(in_[p])) ++p;
    }
    if (p < n && (in_[p] == 'e' || in_[p] == 'E')) {
        ++p;
        const char *after_e = "invalid number; expected '+', '-', or digit after exponent";
        if (p >= n) return bad(n + 1, after_e);
        if (in_[p] == '+' || in_[p] == '-') {
            ++p;
            const char *after_sign = "invalid number; expected digit after exponent sign";
            if (p >= n) return bad(n + 1, after_sign);
            if (!is_digit(in_[p])) return bad(p + 1, after_sign);
        } else if (!is_digit(in_[p])) {
            return bad(p + 1, after_e);
        }
        while (p < n && is_digit(in_[p])) ++p;
    }
    text_ = in_.substr(pos_, p - pos_);
    // Otherwise text_has_nul() would go on telling of the string before this number.
    has_nul_ = false;
    pos_ = p;
    tok_end_ = p;
    return Lex::Number;
}

/*
 * One UTF-8 sequence at p (its lead byte non-ASCII): where it ends; 0 (the
 * fault recorded) when ill-formed.  Only a sequence led by 0xEF or
 * above (U+F000 on) can be a non-character.
 */
size_t Reader::utf8_sequence(size_t p) {
    size_t stop = 0;
    const size_t len = utf8_length(in_, p, stop);
    if (len == 0) return fail(stop, "invalid string: ill-formed UTF-8 byte");
    // note() gets the place and length in the input, so that text_excluded() can show the
    // character as it is written there.
    if (static_cast<unsigned char>(in_[p]) >= 0xef) note(p, len, utf8_char(in_.data() + p, len));
    return p + len;
}

/* The four hex digits of a \u escape at at: 0 with the code unit, else what bad() is given (the offending place). */
size_t Reader::hex4(size_t at, uint32_t &cp) const {
    const size_t n = in_.size();
    cp = 0;
    for (size_t k = 0; k < 4; ++k) {
        // The input ends inside the escape; as elsewhere, its end counts as one character read.
        if (at + k >= n) return n + 1;
        const int h = hex_value(in_[at + k]);
        if (h < 0) return at + k + 1;
        cp = (cp << 4) | static_cast<uint32_t>(h);
    }
    return 0;
}

/* One escape at p (its backslash), decoded into buf_: where it ends; 0 (the fault recorded) when bad. */
size_t Reader::escape(size_t p) {
    const size_t n = in_.size();
    const char *const s = in_.data();
    if (p + 1 >= n) return fail(n + 1, "invalid string: forbidden character after backslash");
    // Stays at the backslash while p moves on, so that note() can record the whole escape.
    const size_t at = p;
    const char e = s[p + 1];
    p += 2;
    switch (e) {
    case '"': buf_ += '"'; return p;
    case '\\': buf_ += '\\'; return p;
    case '/': buf_ += '/'; return p;
    case 'b':
        buf_ += '\b';
        // Backspace and form feed are the only short escapes whose character excluded_char()
        // names; the others need no note.
        note(at, 2, '\b');
        return p;
    case 'f':
        buf_ += '\f';
        note(at, 2, '\f');
        return p;
    case 'n': buf_ += '\n'; return p;
    case 'r': buf_ += '\r'; return p;
    case 't': buf_ += '\t'; return p;
    case 'u': break;
    // p is already past the character after the backslash, so the count includes it.
    default: return fail(p, "invalid string: forbidden character after backslash");
    }
    // \uXXXX, and the low half of a surrogate pair after a high one.
    const char *const four = "invalid string: '\\u' must be followed by 4 hex digits";
    uint32_t cp = 0;
    if (size_t stop = hex4(p, cp)) return fail(stop, four);
    p += 4;
    if (cp >= 0xd800 && cp <= 0xdbff) {
        const char *const pair = "invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF";
        // The low half is checked one character at a time, so that the fault is placed at the
        // first one that does not fit.
        if (p >= n) return fail(n + 1, pair);
        if (s[p] != '\\') return fail(p + 1, pair);
        if (p + 1 >= n) return fail(n + 1, pair);
        if (s[p + 1] != 'u') return fail(p + 2, pair);
        uint32_t low = 0;
        if (size_t stop = hex4(p + 2, low)) return fail(stop, four);
        // All six characters of the second escape were read before its value could be judged.
        if (low < 0xdc00 || low > 0xdfff) return fail(p + 6, pair);
        p += 6;
        cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
    } else if (cp >= 0xdc00 && cp <= 0xdfff) {
        return fail(p, "invalid string: surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF");
    }
    if (cp == 0) has_nul_ = true;
    // p - at is 6 for one escape and 12 for a surrogate pair.
    note(at, p - at, cp);
    append_utf8(buf_, cp);
    return p;
}

/*
 * A string: a run of plain characters up to its closing quote (the common
 * case: text_ a view into the input), else string_rest().
 */
Reader::Lex Reader::lex_string() {
    // Set before anything is read: bad() quotes from here, and note() and text_excluded() know the
    // string by this offset, which is what makes a character noted in an earlier string stop
    // counting.
    read_from_ = pos_;
    has_nul_ = false;
    const size_t p = plain_run(in_, pos_ + 1);
    if (p < in_.size() && in_[p] == '"') {
        // For "abc" with its quote at offset 0, p is 4: the text is the three characters from 1,
        // and pos_ becomes 5. An empty string gives an empty view.
        text_ = in_.substr(pos_ + 1, p - pos_ - 1);
        pos_ = p + 1;
        tok_end_ = pos_;
        return Lex::String;
    }
    return string_rest(p);
}

/*
 * The rest of a string from p: runs of plain characters, UTF-8 sequences
 * and escapes in turn.  text_ is a view into the input until the first
 * escape; from there on the text is decoded into buf_.
 */
Reader::Lex Reader::string_rest(size_t p) {
    const size_t n = in_.size();
    const char *const s = in_.data();
    bool escaped = false;
    for (;;) {
        const size_t run = plain_run(in_, p);
        // Before the first escape nothing is copied, as the view into the input will cover the
        // run.
        if (escaped) buf_.append(s + p, run - p);
        p = run;
        if (p >= n) return bad(n + 1, "invalid string: missing closing quote");
        const unsigned char c = static_cast<unsigned char>(s[p]);
        if (c == '"') {
            // pos_ is still at the opening quote, so the view covers everything between the
            // quotes. A view of buf_ lasts only until the next string with an escape refills it.
            text_ = escaped ? std::string_view(buf_) : std::string_view(s + pos_ + 1, p - pos_ - 1);
            pos_ = p + 1;
            tok_end_ = pos_;
            return Lex::String;
        }
        if (c < 0x20) {
            const std::string msg = control_message(c);
            return bad(p + 1, msg.c_str());
        }
        if (c >= 0x80) {
            const size_t at = p;
            p = utf8_sequence(p);
            if (p == 0) return Lex::Bad;
            if (escaped) buf_.append(s + at, p - at);
            continue;
        }
        if (!escaped) {
            escaped = true;
            // Replaces what an earlier string left in buf_ with the text read so far, up to the
            // backslash. It must come before escape(), which only appends.
            buf_.assign(s + pos_ + 1, p - pos_ - 1);
        }
        p = escape(p);
        if (p == 0) return Lex::Bad;
    }
}

Token Reader::syntax_error(Lex got, const char *context, const char *expected) {
    std::string msg = std::string("syntax error while parsing ") + context + " - ";
    msg += got == Lex::Bad ? lex_error_ : std::string("unexpected ") + lex_name(static_cast<int>(got));
    if (expected != nullptr) msg += std::string("; expected ") + expected;
    error_ = std::move(msg);
    // line_column() takes the offset of the last character read and adds one again; tok_end_ is at
    // least 1 here.
    line_column(tok_end_ - 1, err_line_, err_col_);
    expect_ = Expect::Done;
    stack_.clear();
    text_ = {};
    // From now on next() answers Error without reading, and error_ and its place stay as they are.
    failed_ = true;
    return Token::Error;
}

// l is already lexed, because next() has to look at a token before it knows whether a value begins
// there. Each branch sets what may follow the value.
Token Reader::value_token(Lex l) {
    switch (l) {
    case Lex::BeginObject:
        stack_.push_back(0);
        expect_ = Expect::KeyOrEndObject;
        return Token::BeginObject;
    case Lex::BeginArray:
        stack_.push_back(1);
        expect_ = Expect::ValueOrEndArray;
        return Token::BeginArray;
    case Lex::String: expect_ = Expect::AfterValue; return Token::String;
    case Lex::Number: expect_ = Expect::AfterValue; return Token::Number;
    case Lex::True:
        expect_ = Expect::AfterValue;
        // Lexing a literal leaves text_ alone, and it may still hold the member's name.
        text_ = {};
        return Token::True;
    case Lex::False:
        expect_ = Expect::AfterValue;
        text_ = {};
        return Token::False;
    case Lex::Null:
        expect_ = Expect::AfterValue;
        text_ = {};
        return Token::Null;
    case Lex::Bad: return syntax_error(l, "value", nullptr);
    default: return syntax_error(l, "value", "'[', '{', or a literal");
    }
}

Token Reader::key_token() {
    // The name is lexed; the ":" after it is read here, keeping the name's place.
    const size_t start = tok_start_;
    // May be a view of buf_. Reading a colon leaves buf_ alone, and with any other token the name
    // is dropped.
    const std::string_view name = text_;
    const bool nul = has_nul_;
    const Lex colon = lex();
    if (colon != Lex::Colon) return syntax_error(colon, "object separator", "':'");
    // token_offset() is to give the name's place, and lexing the colon has moved tok_start_.
    tok_start_ = start;
    text_ = name;
    has_nul_ = nul;
    expect_ = Expect::Value;
    return Token::Key;
}

// The caller has matched the bracket with the top of stack_. Whatever was open around it, a value
// has now ended; with stack_ empty, that value was the whole document.
Token Reader::close(Token t) {
    stack_.pop_back();
    expect_ = Expect::AfterValue;
    text_ = {};
    return t;
}

// expect_ carries the grammar from call to call, and stack_ tells which bracket may close.
// {"a":[1]} gives BeginObject, Key, BeginArray, Number, EndArray, EndObject and End.
Token Reader::next() {
    if (failed_) return Token::Error;
    switch (expect_) {
    case Expect::Value: return value_token(lex());
    // Only right after "[", which is what lets an empty array close.
    case Expect::ValueOrEndArray: {
        const Lex l = lex();
        if (l == Lex::EndArray) return close(Token::EndArray);
        return value_token(l);
    }
    case Expect::KeyOrEndObject: {
        const Lex l = lex();
        if (l == Lex::EndObject) return close(Token::EndObject);
        if (l != Lex::String) return syntax_error(l, "object key", "string literal");
        return key_token();
    }
    case Expect::AfterValue: {
        const Lex l = lex();
        if (stack_.empty()) {
            // A second value, or a stray bracket, after the complete document.
            if (l != Lex::Eof) return syntax_error(l, "value", "end of input");
            expect_ = Expect::Done;
            text_ = {};
            return Token::End;
        }
        if (stack_.back() != 0) {
            // Goes straight to a value: the "]" of [1,] is refused there, as a comma must be
            // followed by one.
            if (l == Lex::Comma) return value_token(lex());
            if (l == Lex::EndArray) return close(Token::EndArray);
            return syntax_error(l, "array", "']'");
        }
        if (l == Lex::Comma) {
            const Lex k = lex();
            // A "}" right after the comma is refused here; only directly after "{" may it stand in
            // place of a name.
            if (k != Lex::String) return syntax_error(k, "object key", "string literal");
            return key_token();
        }
        if (l == Lex::EndObject) return close(Token::EndObject);
        return syntax_error(l, "object", "'}'");
    }
    case Expect::Done: break;
    }
    // The document was read to its end: further calls answer End again without reading.
    return Token::End;
}

// One pass over the original characters, so a "~" it writes is not escaped again: a/b~c becomes
// a~1b~0c.
std::string pointer_token(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace yfwhost::json

// What the loading of the models reads of a YANG module's text (yang_text.h).
#include "yang_text.h"

#include <algorithm>
#include <cstdint>

namespace ocifmap {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Where an unquoted argument ends: whitespace, a quote, ";", "{", "}" or a comment ("+" is part of it: "3.8.1+").
bool ends_unquoted(const std::string &t, size_t i) {
    const char c = t[i];
    if (is_space(c) || c == '{' || c == '}' || c == ';' || c == '"' || c == '\'') {
        return true;
    }
    return c == '/' && i + 1 < t.size() && (t[i + 1] == '/' || t[i + 1] == '*');
}

bool is_quote(char c) { return c == '"' || c == '\''; }

// One token of a module's text: a word or string (quoted strings joined by "+" are one), "{", "}", ";" or the end.
struct YangToken {
    enum Kind : uint8_t { Text, Open, Close, Semicolon, End } kind;
    std::string text;
    size_t begin = 0;  // where it starts in the text
};

// The tokens of a module's text, comments skipped and quoted strings read as a whole.
class YangTokens {
public:
    explicit YangTokens(const std::string &t) : t_(t) {}

    // The next token; a word or string's text only where keep (else it is passed over, its text empty).
    YangToken next(bool keep = true) {
        keep_ = keep;
        skip();
        const size_t begin = i_;
        if (i_ >= t_.size()) return {YangToken::End, {}, begin};
        const char c = t_[i_];
        if (c == '{' || c == '}' || c == ';') {
            ++i_;
            return {c == '{' ? YangToken::Open : c == '}' ? YangToken::Close : YangToken::Semicolon, {}, begin};
        }
        const bool quoted = is_quote(c);
        std::string text = piece();
        while (quoted) {  // "a" + "b": one argument; "+" joins quoted strings only
            const size_t at = i_;
            skip();
            if (i_ >= t_.size() || t_[i_] != '+') {
                i_ = at;
                break;
            }
            ++i_;
            skip();
            if (i_ >= t_.size() || !is_quote(t_[i_])) {
                i_ = at;
                break;
            }
            text += piece();
        }
        return {YangToken::Text, std::move(text), begin};
    }

    // Where the text goes on after the last token.
    size_t at() const { return i_; }

private:
    void skip() {
        const size_t n = t_.size();
        while (i_ < n) {
            if (is_space(t_[i_])) {
                ++i_;
            } else if (t_[i_] == '/' && i_ + 1 < n && t_[i_ + 1] == '/') {
                const size_t e = t_.find('\n', i_);
                i_ = e == std::string::npos ? n : e + 1;
            } else if (t_[i_] == '/' && i_ + 1 < n && t_[i_ + 1] == '*') {
                const size_t e = t_.find("*/", i_ + 2);
                i_ = e == std::string::npos ? n : e + 2;
            } else {
                break;
            }
        }
    }

    std::string piece() {
        const size_t n = t_.size();
        std::string token;
        const char c = t_[i_];
        if (c == '"') {
            // Runs without a backslash taken whole; a backslash gives the character after it.
            for (++i_; i_ < n && t_[i_] != '"';) {
                size_t end = i_;
                while (end < n && t_[end] != '"' && t_[end] != '\\') ++end;
                if (keep_) token.append(t_, i_, end - i_);
                i_ = end;
                if (i_ < n && t_[i_] == '\\') {
                    if (keep_ && i_ + 1 < n) token += t_[i_ + 1];
                    i_ = std::min(i_ + 2, n);
                }
            }
            ++i_;
        } else if (c == '\'') {
            const size_t e = t_.find('\'', i_ + 1);
            if (keep_) token = t_.substr(i_ + 1, (e == std::string::npos ? n : e) - i_ - 1);
            i_ = e == std::string::npos ? n : e + 1;
        } else {
            const size_t s = i_;
            while (i_ < n && !ends_unquoted(t_, i_)) ++i_;
            if (keep_) token = t_.substr(s, i_ - s);
        }
        return token;
    }

    const std::string &t_;
    size_t i_ = 0;
    bool keep_ = true;
};

// The statement a keyword and its argument make, at depth (1: top level) inside the block of keyword `in`.
void take_statement(ModuleText &m, const std::string &keyword, const std::string &argument, size_t depth,
                    const std::string &in, std::string &block_module, size_t begin) {
    if (depth == 0 && keyword == "module") {
        m.module = argument;
    } else if (depth == 1 && (keyword == "import" || keyword == "include")) {
        m.dependencies.push_back({argument, {}, keyword == "include", begin, begin});
        block_module = keyword == "import" ? argument : std::string();
    } else if (depth == 2 && keyword == "revision-date" && (in == "import" || in == "include") &&
               !m.dependencies.empty()) {
        m.dependencies.back().revision = argument;
    } else if (depth == 1 && keyword == "revision") {
        if (argument > m.revision) m.revision = argument;
    } else if (depth == 1 && keyword == "belongs-to") {
        m.module = argument;
        block_module = argument;
    } else if (depth == 1 && keyword == "prefix") {
        m.prefixes[argument] = m.module;
    } else if (depth == 2 && keyword == "prefix" && (in == "import" || in == "belongs-to") && !block_module.empty()) {
        m.prefixes[argument] = block_module;
    } else if (depth == 1 && keyword == "augment") {
        m.augments.push_back(argument);
    }
}

}  // namespace

/*
 * Reads a module's statements: a keyword, an optional argument, then ";"
 * or a block.  The depth of the blocks tells the top-level statements (1)
 * from those inside an import or belongs-to (2).
 */
ModuleText scan_module(const std::string &text) {
    ModuleText m;
    YangTokens tokens(text);
    std::vector<std::string> open;  // the keyword of every open block
    std::string keyword, argument, block_module;
    bool have_keyword = false;
    size_t begin = 0;  // where the statement of keyword starts
    // Only the statements of the module's block and those inside an import, include or belongs-to are read: the
    // words of every other block are passed over unkept, and so are the arguments of keywords not read.
    auto wanted = [&open, &have_keyword, &keyword]() {
        const size_t depth = open.size();
        const bool in_reads =
            depth <= 1 || (depth == 2 && (open[1] == "import" || open[1] == "include" || open[1] == "belongs-to"));
        if (!in_reads || !have_keyword) return in_reads;
        return keyword == "module" || keyword == "import" || keyword == "include" || keyword == "revision-date" ||
               keyword == "revision" || keyword == "belongs-to" || keyword == "prefix" || keyword == "augment" ||
               keyword == "submodule";
    };
    for (YangToken tok = tokens.next(); tok.kind != YangToken::End; tok = tokens.next(wanted())) {
        if (tok.kind == YangToken::Text) {
            if (have_keyword) {
                argument = tok.text;
            } else {
                keyword = tok.text;
                argument.clear();
                have_keyword = true;
                begin = tok.begin;
            }
            continue;
        }
        const bool dependency = have_keyword && open.size() == 1 && (keyword == "import" || keyword == "include");
        if (have_keyword)
            take_statement(m, keyword, argument, open.size(), open.empty() ? "" : open.back(), block_module, begin);
        if (tok.kind == YangToken::Open) open.push_back(have_keyword ? keyword : std::string());
        if (tok.kind == YangToken::Close && !open.empty()) {
            // The block of an import or include closed: the statement ends here.
            const bool ends = open.size() == 2 && (open[1] == "import" || open[1] == "include");
            open.pop_back();
            if (ends && !m.dependencies.empty()) m.dependencies.back().end = tokens.at();
        }
        if (dependency && tok.kind == YangToken::Semicolon) m.dependencies.back().end = tokens.at();
        have_keyword = false;
    }
    return m;
}

}  // namespace ocifmap

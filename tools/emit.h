// Text templates of the generated sources, and the names of their records.
//
//   out += fill(R"cc(
//   static const ocif::walk::Body $0 = {.form = $1, .add_count = $2u};
//   )cc", name, count);
//
// A template is a raw string in which "$N" (N one or more digits, taken
// greedily) stands for the N-th argument and "$$" for a dollar sign.  The
// newline right after the opening R"cc( is dropped, so that a template's
// first line starts in column 0 of the text it builds.  Arguments are texts
// or integers.  A placeholder without its argument, an argument no
// placeholder uses, or a lone "$" is a fault of the generator itself: it
// stops with a message naming the template.
#ifndef OCIFGEN_EMIT_H
#define OCIFGEN_EMIT_H

#include <algorithm>
#include <concepts>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "schema.h"

namespace ocifgen {

// One argument of a template, as text.
class Arg {
public:
    Arg(const std::string &s) : text_(s) {}
    Arg(std::string_view s) : text_(s) {}
    Arg(const char *s) : text_(s) {}
    template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char>) Arg(I v) : text_(std::to_string(v)) {}
    const std::string &text() const { return text_; }

private:
    std::string text_;
};

inline std::string fill_args(std::string_view tmpl, std::initializer_list<Arg> args) {
    auto fault = [&](const char *what) {
        (void)std::fprintf(stderr, "ocifgen: template fault (%s) in:\n%.*s\n", what, static_cast<int>(tmpl.size()),
                           tmpl.data());
        std::abort();
    };
    if (!tmpl.empty() && tmpl.front() == '\n') tmpl.remove_prefix(1);
    const std::vector<Arg> a(args);
    std::vector<bool> used(a.size(), false);
    std::string out;
    out.reserve(tmpl.size() + 64);
    for (size_t i = 0; i < tmpl.size(); ++i) {
        if (tmpl[i] != '$') {
            out += tmpl[i];
            continue;
        }
        if (i + 1 < tmpl.size() && tmpl[i + 1] == '$') {
            out += '$';
            ++i;
            continue;
        }
        size_t j = i + 1, n = 0;
        while (j < tmpl.size() && tmpl[j] >= '0' && tmpl[j] <= '9') n = n * 10 + static_cast<size_t>(tmpl[j++] - '0');
        if (j == i + 1) fault("a lone $");
        if (n >= a.size()) fault("a placeholder without its argument");
        out += a[n].text();
        used[n] = true;
        i = j - 1;
    }
    for (bool u : used)
        if (!u) fault("an argument no placeholder uses");
    return out;
}

// The template with its placeholders replaced by the arguments.
template <class... A>
std::string fill(std::string_view tmpl, const A &...args) {
    return fill_args(tmpl, {Arg(args)...});
}

// A file-local constant array, one element a line.  $0 element type, $1 name, $2 the elements' lines.
inline constexpr const char *kStaticArray = R"cc(
static const $0 $1[] = {
$2};
)cc";

// Names of the file-local records of one generated source, after the function or node they serve: the
// leading underscores and the model prefix dropped ("__ymap_qo_x_leaf_lvla_a" -> "leaf_lvla_a"), then
// "_" and what the record is ("leaf_lvla_a_adds").  A name given before gets "_2", "_3", ... appended.
class RecordNames {
public:
    explicit RecordNames(std::string prefix) : prefix_(std::move(prefix)) {}

    std::string operator()(const std::string &fn, const char *what) {
        std::string s = fn.substr(std::min(fn.find_first_not_of('_'), fn.size()));
        if (!prefix_.empty() && s.size() > prefix_.size() && s.compare(0, prefix_.size(), prefix_) == 0)
            s.erase(0, prefix_.size());
        std::string name = s + "_" + what;
        for (int k = 2; !given_.insert(name).second; ++k) name = s + "_" + what + "_" + std::to_string(k);
        return name;
    }

private:
    std::string prefix_;
    std::set<std::string> given_;
};

// Where a node stands in its schema file: "line 12", or for a row a template placed, the line in the
// template and its uses ("line 12 in template T used at x.read.schema:40"), file names without directory.
inline std::string schema_place(const Model &m, const Node &n) {
    std::string via = n.via;
    const size_t slash = m.path.find_last_of('/');
    if (slash != std::string::npos)
        for (size_t at; (at = via.find(m.path + ":")) != std::string::npos;) via.erase(at, slash + 1);
    return "line " + std::to_string(n.line) + (via.empty() ? "" : " in " + via);
}

// The schema path of a node: its tag and those of its ancestors ("/interfaces/interface/config").
inline std::string schema_path(const Node &n) {
    std::vector<const Node *> up;
    for (const Node *q = &n; q != nullptr; q = q->parent) up.push_back(q);
    std::string p;
    for (auto q = up.rbegin(); q != up.rend(); ++q) (p += '/') += (*q)->tag;
    return p;
}

}  // namespace ocifgen

#endif  // OCIFGEN_EMIT_H

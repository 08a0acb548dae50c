// Occurrence letters of the stored names (letters.h).
#include "letters.h"

#include <map>
#include <set>
#include <utility>

namespace ocifgen {

std::string occurrence_letter(int k) {
    std::string r;
    for (; k > 0; k = (k - 1) / 26) r.insert(r.begin(), static_cast<char>('a' + (k - 1) % 26));
    return r;
}

bool letter_site(const std::string &name, size_t &pos, size_t &len) {
    for (size_t at = name.find("lvl"); at != std::string::npos; at = name.find("lvl", at + 1)) {
        if (at != 0 && name[at - 1] != '_') continue;
        size_t b = at + 3, e = b;
        if (e < name.size() && name[e] == '@') {
            ++e;
        } else {
            while (e < name.size() && name[e] >= 'a' && name[e] <= 'z') ++e;
        }
        if (e == b || (e < name.size() && name[e] != '_')) continue;
        pos = b;
        len = e - b;
        return true;
    }
    return false;
}

std::string with_any_letter(const std::string &name) {
    size_t pos = 0, len = 0;
    if (!letter_site(name, pos, len) || name[pos] != '@') return name;
    return name.substr(0, pos) + "a" + name.substr(pos + len);
}

namespace {

std::string ordinal(int k) {
    static const char *const kSuffix[] = {"th", "st", "nd", "rd"};
    const int ones = k % 10, tens = k % 100;
    return std::to_string(k) + kSuffix[(ones > 3 || (tens >= 11 && tens <= 13)) ? 0 : ones];
}

struct Letters {
    Model &m;
    std::string &err;
    std::map<std::pair<std::string, std::string>, int> rows;  // (role, name with "lvl@") -> rows named so so far
    std::set<std::string> callees;                            // functions called by name, counted once each

    bool fail(const Node *n, int line, const std::string &msg) {
        err = m.path + ":" + std::to_string(line) + ": " + msg + (n->via.empty() ? "" : " (" + n->via + ")");
        return false;
    }

    // One stored name of row n in role: its placeholder filled, its letter checked.  foreign: a name that may
    // name a row of another model (bound extern); with another prefix it is left out.  A function called by
    // name (role "call") is no row's own: rows may call one function, which counts once, and its name is
    // written out whole.
    bool take(Node *n, int line, const std::string &role, std::string &name, bool foreign) {
        if (name.empty()) return true;
        // An action's function may still be written with '$' for the prefix.
        const std::string full = name[0] == '$' ? m.prefix + name.substr(1) : name;
        const size_t shift = full.size() - name.size();
        size_t pos = 0, len = 0;
        if (!letter_site(full, pos, len) || pos < shift) return true;
        const bool placeholder = full[pos] == '@';
        if (foreign && full.compare(0, m.prefix.size(), m.prefix) != 0) {
            if (placeholder)
                return fail(n, line,
                            role + " " + full +
                                " is bound extern with another model's prefix: its letter is "
                                "that model's, write it out");
            m.letters_left_out.push_back(LetterLeftOut{n, line, role, full});
            return true;
        }
        const bool callee = role == "call";
        if (callee && placeholder) return fail(n, line, "a function called by name is written out whole: " + full);
        if (callee && !callees.insert(full).second) return true;
        const std::string pattern = full.substr(0, pos) + "@" + full.substr(pos + len);
        const int k = ++rows[{role, pattern}];
        const std::string want = occurrence_letter(k);
        if (placeholder) {
            name.replace(pos - shift, len, want);
            return true;
        }
        const std::string got = full.substr(pos, len);
        if (got == want) return true;
        const std::string what = callee ? "function called" : role;
        // A function called by name is written out whole; a template body writes every letter as lvl@ (a letter
        // written there would be wrong at the body's next placement).
        const std::string advice = callee ? "lvl" + want : !n->via.empty() ? "lvl@" : "lvl" + want + " or lvl@";
        return fail(n, line,
                    what + " " + full + ": the occurrence letter is '" + got + "', the rule gives '" + want +
                        "': it is the " + ordinal(k) + " " + what + " named " + pattern + " in schema order (write " +
                        advice + ")");
    }

    // take() for a name that the row's attributes hold as well, at the line the attribute is written on.
    bool take_attr(Node *n, const std::string &key, const std::string &role, std::string &name, bool foreign) {
        if (!take(n, n->attr_line(key), role, name, foreign)) return false;
        if (n->has(key)) n->attrs[key] = name;
        return true;
    }

    bool run() {
        for (Node *n : m.preorder) {
            const std::string handler_role = n->kind == Kind::Container ? "container handler" : "handler";
            if (!take_attr(n, "walker", "walker", n->walker, false) ||
                !take_attr(n, "handler", handler_role, n->handler, n->bind == Bind::Extern) ||
                !take_attr(n, "hook", "hook", n->hook, n->hook_bind == Bind::Extern))
                return false;
            for (std::string &h : n->extra_hooks)
                if (!take(n, n->attr_line("extra-hooks"), "hook", h, false)) return false;
            if (n->has("when") && !take(n, n->attr_line("when"), "when function", n->attrs["when"], false))
                return false;
            if (!take_attr(n, "call", "call", n->call, true)) return false;
            for (Action &a : n->actions)
                if (a.verb == "call" && !a.args.empty() && !take(n, a.line, "call", a.args[0], false)) return false;
        }
        return true;
    }
};

}  // namespace

bool assign_letters(Model &m, std::string &err) {
    m.letters_left_out.clear();
    Letters l{m, err, {}, {}};
    return l.run();
}

}  // namespace ocifgen

// Loading the published models into a libyang context (model_load.h).
#include "model_load.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <new>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <libyang/libyang.h>

#include "ly_memory.h"
#include "models.h"

namespace ocifmap {

namespace {

/*
 * The module of the operation annotation of edit-config content.  libyang
 * gives a module of this name the NETCONF annotations ("operation" among
 * them) itself; the module only has to exist, with the feature they name.
 */
constexpr const char *kOperationModule =
    "module ietf-netconf {\n"
    "  yang-version 1.1;\n"
    "  namespace \"urn:ietf:params:xml:ns:netconf:base:1.0\";\n"
    "  prefix nc;\n"
    "  feature xpath;\n"
    "}\n";

/*
 * The records libyang gives of a step that failed because a step below it
 * failed, whose own record comes first: the beginning and the end of each
 * message.
 */
constexpr std::pair<std::string_view, std::string_view> kFailedBelow[] = {
    {"Loading \"", "\" module failed."},
    {"Parsing module \"", "\" failed."},
    {"Parsing submodule", " failed."},
    {"Including \"", " failed."},
    {"Compilation of a deviated and/or refined node failed.", ""},
};

bool framed(std::string_view msg, std::string_view head, std::string_view tail) {
    return msg.size() >= head.size() + tail.size() && msg.substr(0, head.size()) == head &&
           msg.substr(msg.size() - tail.size()) == tail;
}

bool failed_below(std::string_view msg) {
    for (const auto &[head, tail] : kFailedBelow)
        if (framed(msg, head, tail)) return true;
    return false;
}

/*
 * A step that parsed a module's text or included a submodule's, naming it:
 * the text a record's "Line number N." is of ("Parsing submodule failed."
 * names none; the inclusion above it does).
 */
bool names_text(std::string_view msg) {
    return framed(msg, "Parsing module \"", "\" failed.") || framed(msg, "Parsing submodule \"", "\" failed.") ||
           framed(msg, "Including \"", " failed.");
}

/*
 * A text with its include statements put in another order, each line that
 * holds anything else where it was: each statement is written in the place
 * of another, on one line where it spanned several (its comments blanked,
 * its line ends made spaces), followed by as many line ends as the place
 * held.  order[i] is the statement written in the place of statement i.
 */
std::string with_includes_in(const std::string &text, const std::vector<const ModuleDependency *> &places,
                             const std::vector<const ModuleDependency *> &order) {
    auto one_line = [&text](const ModuleDependency &d) {
        std::string s = text.substr(d.begin, d.end - d.begin);
        char quote = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            char &c = s[i];
            if (quote != 0) {
                if (quote == '"' && c == '\\' && i + 1 < s.size()) {
                    ++i;
                } else if (c == quote) {
                    quote = 0;
                }
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
                for (; i < s.size() && s[i] != '\n'; ++i) s[i] = ' ';
            } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
                const size_t close = s.find("*/", i + 2);
                i = close == std::string::npos ? s.size() : close + 1;
                continue;
            }
            if (i < s.size() && (s[i] == '\n' || s[i] == '\r')) s[i] = ' ';
        }
        return s;
    };
    std::string out;
    out.reserve(text.size() + places.size());
    size_t at = 0;
    for (size_t i = 0; i < places.size(); ++i) {
        const ModuleDependency &place = *places[i], &put = *order[i];
        out.append(text, at, place.begin - at);
        if (&put == &place) {
            out.append(text, place.begin, place.end - place.begin);
        } else {
            out += one_line(put);
            out.append(static_cast<size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(place.begin),
                                                      text.begin() + static_cast<std::ptrdiff_t>(place.end), '\n')),
                       '\n');
        }
        at = place.end;
    }
    out.append(text, at, std::string::npos);
    return out;
}

/*
 * The lookup's files given to libyang's module import callback, the one way
 * the load gives it modules: each module and submodule as it is asked for
 * (a name, and a revision or none) is the lookup's pick for that ask, its
 * bytes as read; every other, libyang's own among them, is not found.
 *
 * libyang 2.1 leaves a module's include of a submodule unresolved where a
 * sibling submodule included it first (the module then reads as including
 * nothing there, and its compile reads a null pointer): so each text is
 * given with its include statements in an order where every submodule comes
 * after the submodules it includes (include order means nothing in YANG),
 * every other line where it was, so that libyang's line numbers stay true.
 */
class Feed {
public:
    explicit Feed(const ModelFiles &set) : set_(set) {}

    /* The path of the file whose text libyang is parsing; nullptr where it parses none of them. */
    const std::string *parsing() const { return open_.empty() ? nullptr : &set_.files[open_.back().second].path; }

    /* Whether a text could not be given for want of memory. */
    bool ran_out() const { return ran_out_; }

    static LY_ERR answer(const char *mod_name, const char *mod_rev, const char *submod_name, const char *submod_rev,
                         void *user, LYS_INFORMAT *format, const char **data, ly_module_imp_data_free_clb *done) {
        auto *feed = static_cast<Feed *>(user);
        const char *name = submod_name != nullptr ? submod_name : mod_name;
        const char *revision = submod_name != nullptr ? submod_rev : mod_rev;
        try {
            const auto it = feed->set_.picks.find({name, revision != nullptr ? revision : ""});
            if (it == feed->set_.picks.end()) return LY_ENOTFOUND;
            const char *text = feed->text(it->second);
            feed->open_.emplace_back(text, it->second);
            *format = LYS_IN_YANG;
            *data = text;
            *done = parsed;
            return LY_SUCCESS;
        } catch (const std::bad_alloc &) {
            feed->ran_out_ = true;
            return LY_EMEM;
        }
    }

private:
    // The file of a submodule a text includes; -1 where the load has none.
    long included(const ModuleDependency &d) const {
        const auto it = set_.picks.find({d.name, d.revision});
        return it == set_.picks.end() ? -1 : static_cast<long>(it->second);
    }

    // Whether the file of index i includes the file of index j, directly or through what it includes.
    bool includes(size_t i, size_t j, std::set<size_t> &seen) const {
        if (!seen.insert(i).second) return false;
        for (const ModuleDependency &d : set_.files[i].dependencies) {
            if (!d.include) continue;
            const long k = included(d);
            if (k >= 0 && (static_cast<size_t>(k) == j || includes(static_cast<size_t>(k), j, seen))) return true;
        }
        return false;
    }

    // The text of file i as libyang is given it: its includes ordered so, where they are not already.
    const char *text(size_t i) {
        const ModuleFile &f = set_.files[i];
        std::vector<const ModuleDependency *> places;
        for (const ModuleDependency &d : f.dependencies)
            if (d.include && d.end > d.begin && d.end <= f.text.size()) places.push_back(&d);
        // Each place takes the first statement left that includes none of the others left.
        std::vector<const ModuleDependency *> left = places, order;
        while (!left.empty()) {
            size_t take = 0;
            for (size_t a = 0; a < left.size(); ++a) {
                const long ia = included(*left[a]);
                bool first = true;
                for (size_t b = 0; first && b < left.size(); ++b) {
                    const long ib = included(*left[b]);
                    std::set<size_t> seen;
                    first = b == a || ia < 0 || ib < 0 || ia == ib ||
                            !includes(static_cast<size_t>(ia), static_cast<size_t>(ib), seen);
                }
                if (first) {
                    take = a;
                    break;
                }
            }
            order.push_back(left[take]);
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(take));
        }
        if (order == places) return f.text.c_str();
        reordered_.push_back(with_includes_in(f.text, places, order));
        return reordered_.back().c_str();
    }

    // libyang is done with a text it was given: its parse, and that of all it imports and includes, ended.
    static void parsed(void *data, void *user) {
        auto *feed = static_cast<Feed *>(user);
        for (auto it = feed->open_.rbegin(); it != feed->open_.rend(); ++it) {
            if (it->first != data) continue;
            feed->open_.erase(std::next(it).base(), feed->open_.end());
            return;
        }
    }

    const ModelFiles &set_;
    std::vector<std::pair<const void *, size_t>> open_;  // the texts being parsed, the innermost last
    std::deque<std::string> reordered_;                  // the texts given with their includes ordered
    bool ran_out_ = false;
};

/*
 * What libyang's log callback takes while the models load: its records, each
 * with the file whose text it was parsing, and whether one could not be
 * kept.  The callback has no argument of its own: the load in progress is
 * g_taking.
 */
struct Taken {
    std::vector<LoadRecord> records;
    bool lost = false;
    const Feed *feed = nullptr;
};
Taken *g_taking = nullptr;

void take(LY_LOG_LEVEL level, const char *msg, const char *path) noexcept {
    if (g_taking == nullptr || level > LY_LLWRN) return;
    try {
        const std::string *file = g_taking->feed != nullptr ? g_taking->feed->parsing() : nullptr;
        g_taking->records.push_back(LoadRecord{level, LY_SUCCESS, msg != nullptr ? msg : "",
                                               path != nullptr ? path : "", file != nullptr ? *file : ""});
    } catch (...) {  // std::bad_alloc: memory ran out
        g_taking->lost = true;
    }
}

/*
 * The records taken, each given the code the context kept of it: the
 * context's records are the taken ones that had a context, in order.
 */
std::vector<LoadRecord> with_codes(std::vector<LoadRecord> records, const ly_ctx *ctx) {
    const struct ly_err_item *e = ctx != nullptr ? ly_err_first(ctx) : nullptr;
    for (LoadRecord &r : records) {
        if (e == nullptr) break;
        if (e->msg != nullptr && r.msg == e->msg) {
            r.no = e->no;
            e = e->next;
        }
    }
    return records;
}

/*
 * The context of a load that ran out of memory, kept to the end of the
 * process: libyang may not survive destroying it (its dictionary holds what
 * the failed step left half made).
 */
ly_ctx *g_spent = nullptr;

/*
 * Every record of the load given to the callback and kept in the context,
 * while it runs, whatever the program's options: set again before each
 * step, for libyang clears the options of a thread where a module it
 * searched for fails to load.
 */
uint32_t g_every_record = LY_LOLOG | LY_LOSTORE;
void every_record() { ly_temp_log_options(&g_every_record); }

/* No search directory, not even the working directory: libyang has the modules from the Feed alone. */
constexpr uint16_t kContextFlags = LY_CTX_DISABLE_SEARCHDIRS | LY_CTX_REF_IMPLEMENTED | LY_CTX_EXPLICIT_COMPILE;

}  // namespace

LoadVerdict load_verdict(LY_ERR code, const std::vector<LoadRecord> &records, bool lost) {
    if (no_memory(code) || lost) return {true, {}};
    for (const LoadRecord &r : records)
        if (memory_record(r.no, r.msg)) return {true, {}};
    std::vector<const LoadRecord *> errors;
    for (const LoadRecord &r : records)
        if (r.level == LY_LLERR) errors.push_back(&r);
    for (size_t i = 0; i < errors.size(); ++i) {
        const LoadRecord &r = *errors[i];
        if (failed_below(r.msg)) continue;
        std::string cause = r.file.empty() ? r.msg : r.file + ": " + r.msg;
        if (!r.path.empty()) cause += " (" + r.path + ")";
        // The text the cause is in: the first of the steps above it that names one, where it is the same file's.
        for (size_t j = i + 1; j < errors.size() && failed_below(errors[j]->msg); ++j) {
            if (!names_text(errors[j]->msg)) continue;
            if (errors[j]->file == r.file) cause += " " + errors[j]->msg;
            break;
        }
        return {false, cause};
    }
    if (!errors.empty()) return {false, errors.front()->msg};
    return {false, "libyang recorded no reason"};
}

namespace {

/*
 * One load of the models, told as its phases: the reading checked (what the
 * place search could not read, or lacks), the context made with the feed
 * as its one source of texts, the modules loaded implemented, then the
 * operation annotation added and everything compiled.  While it runs,
 * libyang's records are taken, whatever the program's log settings, and
 * put back as they were once it ends; a phase that fails gives the verdict
 * on them.
 */
class Load {
public:
    Load(const ModelFiles &set, std::string &err) : set_(set), err_(err), feed_(set) {
        ly_log_options(LY_LOSTORE_LAST);
        taken_.records.reserve(64);
        taken_.feed = &feed_;
        g_taking = &taken_;
        ly_set_log_clb(take, 1);
    }
    ~Load() {
        if (ctx_ != nullptr) ly_ctx_destroy(ctx_);
        // libyang has no way to read the path flag of its callback: the program leaves it at its default, on.
        ly_set_log_clb(callback_, 1);
        g_taking = nullptr;
        (void)ly_log_level(level_);
        ly_temp_log_options(nullptr);
    }
    Load(const Load &) = delete;
    Load &operator=(const Load &) = delete;

    /* The context, the feed let go (the context asks it for nothing after); none where a phase failed. */
    ly_ctx *run() {
        if (!made() || !parsed() || !compiled()) return nullptr;
        ly_ctx_set_module_imp_clb(ctx_, nullptr, nullptr);
        return std::exchange(ctx_, nullptr);
    }

private:
    // The context, without a search directory: the feed gives it every text.
    bool made() {
        every_record();
        if (const LY_ERR r = ly_ctx_new(nullptr, kContextFlags, &ctx_); r != LY_SUCCESS) {
            ctx_ = nullptr;
            return failed(r, "cannot create the YANG context for " + set_.dir + ": ");
        }
        ly_ctx_set_module_imp_clb(ctx_, Feed::answer, &feed_);
        return true;
    }

    // Every module of the reading loaded implemented, every feature enabled; what they import with them.
    bool parsed() {
        const char *all[] = {"*", nullptr};
        for (const std::string &name : set_.modules) {
            every_record();
            if (ly_ctx_load_module(ctx_, name.c_str(), nullptr, all) != nullptr) continue;
            const LY_ERR code = ly_errcode(ctx_);
            std::string what = "cannot load the module ";
            what.append(name).append(" from ").append(set_.dir).append(": ");
            return failed(code != LY_SUCCESS ? code : LY_EOTHER, std::move(what));
        }
        return true;
    }

    // The operation annotation added and everything compiled: libyang is given no text for either.
    bool compiled() {
        every_record();
        struct lys_module *opmod = nullptr;
        if (const LY_ERR r = lys_parse_mem(ctx_, kOperationModule, LYS_IN_YANG, &opmod); r != LY_SUCCESS)
            return failed(r, "cannot load the operation annotation: ");
        if (const LY_ERR r = ly_ctx_compile(ctx_); r != LY_SUCCESS)
            return failed(r, "cannot compile the modules of " + set_.dir + ": ");
        ly_err_clean(ctx_, nullptr);  // the warnings of the load
        return true;
    }

    // A phase that failed: memory that ran out ends the command (the context kept, g_spent); anything else
    // destroys the context, err saying why.
    bool failed(LY_ERR code, std::string what) {
        const LoadVerdict verdict =
            load_verdict(code, with_codes(taken_.records, ctx_), taken_.lost || feed_.ran_out());
        if (verdict.memory) {
            if (ctx_ != nullptr) ly_ctx_set_module_imp_clb(ctx_, nullptr, nullptr);
            g_spent = std::exchange(ctx_, nullptr);
            throw std::bad_alloc();
        }
        err_ = std::move(what) + verdict.cause;
        return false;
    }

    const ModelFiles &set_;
    std::string &err_;
    Feed feed_;
    Taken taken_;
    ly_ctx *ctx_ = nullptr;
    const LY_LOG_LEVEL level_ = ly_log_level(LY_LLWRN);
    const ly_log_clb callback_ = ly_get_log_clb();
};

}  // namespace

ly_ctx *load_models(const ModelFiles &set, std::string &err) {
    // The reading first: what the place search could not read or found missing is no load.
    if (set.ran_out) throw std::bad_alloc();
    if (!set.unreadable.empty()) {  // a module file that may augment them: no models without it
        err = set.unreadable;
        return nullptr;
    }
    if (!set.missing.empty()) {
        err = lacking(set.dir, set.missing);
        return nullptr;
    }
    return Load(set, err).run();
}

ModuleTable context_modules(const ly_ctx *ctx) {
    std::vector<ModuleInfo> mods;
    auto named = [&mods](const char *name) -> ModuleInfo * {
        for (ModuleInfo &m : mods)
            if (std::strcmp(m.name, name) == 0) return &m;
        return nullptr;
    };
    uint32_t it = 0;
    for (const struct lys_module *m; (m = ly_ctx_get_module_iter(ctx, &it)) != nullptr;) {
        // Of two revisions of a module, the implemented one answers for its name.
        if (ModuleInfo *had = named(m->name)) {
            had->implemented = had->implemented || m->implemented != 0;
            continue;
        }
        mods.push_back(ModuleInfo{m->name, m->ns, true, m->implemented != 0});
    }
    for (const ModuleInfo &m : library_modules().all())
        if (!m.published && named(m.name) == nullptr) mods.push_back(m);
    return ModuleTable(std::move(mods));
}

}  // namespace ocifmap

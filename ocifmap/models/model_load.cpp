// Loading the published models into a libyang context (model_load.h).
#include "model_load.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <libyang/libyang.h>

#include "ly_memory.h"
#include "models.h"
#include "private_dir.h"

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

/* libyang's record of a file it could not take as input: "Unable to create input handler for filepath FILE." */
constexpr std::pair<std::string_view, std::string_view> kNoInputHandler = {
    "Unable to create input handler for filepath ", "."};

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
    kNoInputHandler,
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

/* The file a record "Unable to create input handler for filepath FILE." names; empty for another record. */
std::string_view handler_file(std::string_view msg) {
    const auto &[head, tail] = kNoInputHandler;
    return framed(msg, head, tail) ? msg.substr(head.size(), msg.size() - head.size() - tail.size())
                                   : std::string_view();
}

/*
 * What libyang's log callback takes while the models load: its records, and
 * whether one could not be kept.  The callback has no argument of its own:
 * the load in progress is g_taking.
 */
struct Taken {
    std::vector<LoadRecord> records;
    bool lost = false;
};
Taken *g_taking = nullptr;

void take(LY_LOG_LEVEL level, const char *msg, const char *path) noexcept {
    if (g_taking == nullptr || level > LY_LLWRN) return;
    try {
        g_taking->records.push_back(
            LoadRecord{level, LY_SUCCESS, msg != nullptr ? msg : "", path != nullptr ? path : ""});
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

/* errno of opening the file and reading its first byte as the program does; 0 where both went through. */
int open_errno(const std::string &file) {
    if (file.empty()) return 0;
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    char byte = 0;
    ssize_t n = 0;
    while ((n = ::read(fd, &byte, 1)) < 0 && errno == EINTR) {}
    const int err = n < 0 && errno != EAGAIN ? errno : 0;
    (void)::close(fd);
    return err;
}

/*
 * The context of a load that ran out of memory, kept to the end of the
 * process: libyang may not survive destroying it (its dictionary holds what
 * the failed step left half made).
 */
ly_ctx *g_spent = nullptr;

/*
 * Paths in libyang's texts put back as the program names them: the real
 * path of a module file libyang read (libyang names every file by its real
 * path) as the lookup found it, a copy's as the file it is of.  Longest
 * first, so that no path is taken for the start of a longer one.
 */
class PathNames {
public:
    void clear() { pairs_.clear(); }
    void add(std::string from, std::string to) {
        if (from.empty() || from == to) return;
        pairs_.emplace_back(std::move(from), std::move(to));
        std::sort(pairs_.begin(), pairs_.end(),
                  [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    }
    std::string operator()(std::string text) const {
        for (const auto &[from, to] : pairs_) {
            for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
                text.replace(at, from.size(), to);
        }
        return text;
    }

private:
    std::vector<std::pair<std::string, std::string>> pairs_;
};

/* The real path of a file (libyang names the files it read so); the path as it is where it has none. */
std::string real_path(const std::string &path) {
    char *real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) {
        (void)unless_out_of_memory(errno);
        return path;
    }
    std::string out = real;
    std::free(real);
    return out;
}

/*
 * The lookup's files of a load by their real paths, and what each module is
 * asked for at: every module loaded implemented without a revision, and
 * every import and include of their files as it is written.
 */
class Picks {
public:
    explicit Picks(const ModelFiles &set) : set_(set) {
        for (size_t i = 0; i < set.files.size(); ++i) by_real_.emplace(real_path(set.files[i].path), i);
        for (const std::string &m : set.modules) asks_.push_back({m, {}});
        for (const ModuleFile &f : set.files) asks_.insert(asks_.end(), f.dependencies.begin(), f.dependencies.end());
    }

    /* The index of the file whose real path libyang names; -1 where it is none of them. */
    long index(const char *real) const {
        const auto it = by_real_.find(real);
        return it == by_real_.end() ? -1 : static_cast<long>(it->second);
    }

    /*
     * Whether every module of the context that libyang read from a file,
     * and every submodule it included, is the lookup's pick for its name at
     * the revision it holds, and every file of the lookup was read: the
     * load in place took exactly the files the lookup picked.
     */
    bool read_as_picked(const ly_ctx *ctx) const {
        std::vector<bool> read(set_.files.size(), false);
        auto took = [this, &read](const char *file, const char *name, const char *revision) {
            if (file == nullptr) return true;  // libyang's own, or a text given from memory
            const long i = index(file);
            if (i < 0) return false;
            const ModuleFile &f = set_.files[static_cast<size_t>(i)];
            if (f.name != name || f.stated != (revision != nullptr ? revision : "")) return false;
            read[static_cast<size_t>(i)] = true;
            return true;
        };
        uint32_t it = 0;
        for (const struct lys_module *m; (m = ly_ctx_get_module_iter(ctx, &it)) != nullptr;) {
            if (!took(m->filepath, m->name, m->revision)) return false;
            if (m->parsed == nullptr) continue;
            LY_ARRAY_COUNT_TYPE u = 0;
            LY_ARRAY_FOR(m->parsed->includes, u) {
                const struct lysp_submodule *sub = m->parsed->includes[u].submodule;
                if (sub != nullptr &&
                    !took(sub->filepath, sub->name, sub->revs != nullptr ? sub->revs[0].date : nullptr))
                    return false;
            }
        }
        return std::all_of(read.begin(), read.end(), [](bool r) { return r; });
    }

    /*
     * Whether libyang's search of dir takes the lookup's pick for every ask
     * of the module or submodule name: where a load in place failed in that
     * text, the failure is of the file the lookup picked.
     */
    bool searched_as_picked(const std::string &dir, const std::string &name) const {
        bool asked = false;
        for (const ModuleDependency &a : asks_) {
            if (a.name != name) continue;
            asked = true;
            const ModuleFile *pick = nullptr;
            for (const ModuleFile &f : set_.files)
                if (f.name == name &&
                    (a.revision.empty() ? pick == nullptr || f.revision > pick->revision : f.revision == a.revision))
                    pick = &f;
            const char *dirs[] = {dir.c_str(), nullptr};
            char *found = nullptr;
            LYS_INFORMAT format = LYS_IN_UNKNOWN;
            const LY_ERR r = lys_search_localfile(dirs, 0, name.c_str(),
                                                  a.revision.empty() ? nullptr : a.revision.c_str(), &found, &format);
            throw_if_no_memory(r);
            const bool same = found != nullptr && pick != nullptr && real_path(found) == real_path(pick->path);
            std::free(found);
            if (!same) return false;
        }
        return asked;
    }

private:
    const ModelFiles &set_;
    std::map<std::string, size_t> by_real_;
    std::vector<ModuleDependency> asks_;
};

/*
 * The file and the reason of libyang's words for a file it could not open,
 * "Failed to open file "FILE" (REASON).": FILE ends at the last "" (", so
 * that one holding quotes is read whole.  Where msg is none, said is false.
 */
struct OpenFailure {
    bool said = false;
    std::string_view file, reason;
};
OpenFailure open_failure(std::string_view msg) {
    constexpr std::string_view head = "Failed to open file \"";
    const size_t quote = msg.rfind("\" (");
    if (!framed(msg, head, ").") || quote == std::string_view::npos || quote < head.size()) return {};
    return {true, msg.substr(head.size(), quote - head.size()), msg.substr(quote + 3, msg.size() - quote - 5)};
}

/* The text of msg after head (which ends with a double quote) up to the next double quote. */
std::string quoted_after(std::string_view msg, std::string_view head) {
    const size_t close = msg.find('"', head.size());
    return close == std::string_view::npos ? std::string() : std::string(msg.substr(head.size(), close - head.size()));
}

/*
 * Whether the load in place of dir failed in a file the lookup picked: the
 * innermost text the records name (a file libyang could not open, the
 * submodule it included, the module it parsed) is the lookup's file of it.
 * Where they name none, or another file, the load goes through the copy.
 */
bool failed_in_a_pick(const std::vector<LoadRecord> &records, const Picks &picks, const std::string &dir) {
    for (const LoadRecord &r : records) {
        if (r.level != LY_LLERR) continue;
        const std::string_view msg = r.msg;
        if (const std::string_view file = handler_file(msg); !file.empty())
            return picks.index(real_path(std::string(file)).c_str()) >= 0;
        if (const OpenFailure o = open_failure(msg); o.said)
            return picks.index(real_path(std::string(o.file)).c_str()) >= 0;
        if (framed(msg, "Including \"", " failed."))
            return picks.searched_as_picked(dir, quoted_after(msg, "Including \""));
        if (framed(msg, "Parsing module \"", "\" failed."))
            return picks.searched_as_picked(dir, quoted_after(msg, "Parsing module \""));
        if (framed(msg, "Loading \"", "\" module failed."))
            return picks.searched_as_picked(dir, quoted_after(msg, "Loading \""));
    }
    return false;
}

/*
 * Every record of the load given to the callback and kept in the context,
 * while it runs, whatever the program's options: set again before each
 * step, for libyang clears the options of a thread where a module it
 * searched for fails to load.
 */
uint32_t g_every_record = LY_LOLOG | LY_LOSTORE;
void every_record() { ly_temp_log_options(&g_every_record); }

/* The bytes of the files let go, once libyang reads none of them from memory. */
void drop_texts(ModelFiles &set) {
    for (ModuleFile &f : set.files) std::string().swap(f.text);
}

constexpr uint16_t kContextFlags = LY_CTX_DISABLE_SEARCHDIR_CWD | LY_CTX_REF_IMPLEMENTED | LY_CTX_EXPLICIT_COMPILE;

/*
 * The tail of a load whose modules are parsed: the operation annotation
 * added and everything compiled (libyang reads no file for either); failed
 * says why a step failed.
 */
template <typename Failed>
ly_ctx *compiled(ly_ctx *ctx, const std::string &dir, Failed &failed) {
    every_record();
    struct lys_module *opmod = nullptr;
    if (const LY_ERR r = lys_parse_mem(ctx, kOperationModule, LYS_IN_YANG, &opmod); r != LY_SUCCESS)
        return failed(r, "cannot load the operation annotation: ");
    if (const LY_ERR r = ly_ctx_compile(ctx); r != LY_SUCCESS)
        return failed(r, "cannot compile the modules of " + dir + ": ");
    ly_err_clean(ctx, nullptr);  // the warnings of the load
    return ctx;
}

}  // namespace

std::string unopened_file(const std::vector<LoadRecord> &records) {
    for (const LoadRecord &r : records) {
        const std::string_view file = handler_file(r.msg);
        if (r.level == LY_LLERR && !file.empty()) return std::string(file);
    }
    return {};
}

LoadVerdict load_verdict(LY_ERR code, const std::vector<LoadRecord> &records, bool lost, int open_errno) {
    if (no_memory(code) || lost || open_errno == ENOMEM) return {true, {}};
    for (const LoadRecord &r : records)
        if (memory_record(r.no, r.msg)) return {true, {}};
    std::vector<const LoadRecord *> errors;
    for (const LoadRecord &r : records)
        if (r.level == LY_LLERR) errors.push_back(&r);
    for (size_t i = 0; i < errors.size(); ++i) {
        const LoadRecord &r = *errors[i];
        if (failed_below(r.msg)) continue;
        const std::string_view msg = r.msg;
        const LoadRecord *next = i + 1 < errors.size() ? errors[i + 1] : nullptr;
        if (const OpenFailure o = open_failure(msg); o.said)
            return {false, "cannot read " + std::string(o.file) + ": " + std::string(o.reason)};
        if (next != nullptr && !handler_file(next->msg).empty())
            return {false, "cannot read " + std::string(handler_file(next->msg)) + ": " + r.msg};
        std::string cause = r.msg;
        if (!r.path.empty()) cause += " (" + r.path + ")";
        // The text the cause is in: the first of the steps above it that names one.
        for (size_t j = i + 1; j < errors.size() && failed_below(errors[j]->msg); ++j) {
            if (!names_text(errors[j]->msg)) continue;
            cause += " " + errors[j]->msg;
            break;
        }
        return {false, cause};
    }
    const std::string file = unopened_file(records);
    if (!file.empty() && open_errno != 0) return {false, "cannot read " + file + ": " + error_reason(open_errno)};
    if (!errors.empty()) return {false, errors.front()->msg};
    return {false, "libyang recorded no reason"};
}

ly_ctx *load_models(const std::string &dir, std::string &err, LoadNote *note, ModelFiles *read) {
    LoadNote ignored;
    if (note == nullptr) note = &ignored;
    *note = LoadNote();
    ModelFiles set;
    try {
        set = model_files(dir);
    } catch (const UnreadableModels &e) {  // a module file that may augment them: no models without it
        err = e.what();
        return nullptr;
    }
    if (!set.missing.empty()) {
        err = lacking(dir, set.missing);
        return nullptr;
    }
    const Picks picks(set);
    PathNames names;
    for (const ModuleFile &f : set.files) names.add(real_path(f.path), f.path);
    ly_log_options(LY_LOSTORE_LAST);
    // Every record of the load is taken while it runs, to tell what a failure came of; none once it is loaded.
    Taken taken;
    taken.records.reserve(64);
    const LY_LOG_LEVEL level = ly_log_level(LY_LLWRN);
    const ly_log_clb callback = ly_get_log_clb();
    g_taking = &taken;
    ly_set_log_clb(take, 1);
    struct Restore {
        LY_LOG_LEVEL level;
        ly_log_clb callback;
        ~Restore() {
            // libyang has no way to read the path flag of its callback: the program leaves it at its default, on.
            ly_set_log_clb(callback, 1);
            g_taking = nullptr;
            (void)ly_log_level(level);
            ly_temp_log_options(nullptr);
        }
    } restore{level, callback};
    ly_ctx *ctx = nullptr;
    // The records of the step that failed, each given its code and naming the files as the lookup found them.
    auto records_of = [&ctx, &taken, &names]() {
        std::vector<LoadRecord> records = with_codes(taken.records, ctx);
        for (LoadRecord &r : records) {
            r.msg = names(std::move(r.msg));
            r.path = names(std::move(r.path));
        }
        return records;
    };
    // A step that failed: memory that ran out ends the command; anything else destroys the context, err saying why.
    auto failed = [&ctx, &err, &taken, &records_of](LY_ERR code, std::string what) -> ly_ctx * {
        // The file libyang could not open, opened again while it is there; then every record names the file.
        const int opened = open_errno(unopened_file(taken.records));
        const LoadVerdict verdict = load_verdict(code, records_of(), taken.lost, opened);
        if (verdict.memory) {
            g_spent = ctx;
            throw std::bad_alloc();
        }
        err = std::move(what) + verdict.cause;
        if (ctx != nullptr) ly_ctx_destroy(ctx);
        ctx = nullptr;
        return nullptr;
    };
    // The modules parsed with search as libyang's one search directory: LY_SUCCESS, or the code of the step
    // that failed, what saying which.
    auto parse_in = [&ctx, &set, &dir](const std::string &search, std::string &what) -> LY_ERR {
        every_record();
        const LY_ERR made = ly_ctx_new(search.c_str(), kContextFlags, &ctx);
        if (made != LY_SUCCESS) {
            ctx = nullptr;
            what = "cannot create the YANG context for " + dir + ": ";
            return made;
        }
        const char *all[] = {"*", nullptr};
        for (const std::string &name : set.modules) {
            if (ly_ctx_load_module(ctx, name.c_str(), nullptr, all) == nullptr) {
                what = "cannot load the module ";
                what.append(name).append(" from ").append(dir).append(": ");
                const LY_ERR code = ly_errcode(ctx);
                return code != LY_SUCCESS ? code : LY_EOTHER;
            }
        }
        return LY_SUCCESS;
    };

    // The context made, and the lookup's files it was read from given to the caller who asks for them.
    auto loaded = [&set, read](ly_ctx *made) {
        if (made != nullptr && read != nullptr) *read = std::move(set);
        return made;
    };

    // In place, where libyang's own search takes the lookup's file of every module: nothing is written.
    std::string what;
    LY_ERR code = parse_in(dir, what);
    if (code != LY_SUCCESS) {
        const int opened = open_errno(unopened_file(taken.records));
        if (load_verdict(code, records_of(), taken.lost, opened).memory || ctx == nullptr ||
            failed_in_a_pick(taken.records, picks, dir))
            return failed(code, std::move(what));
    } else if (picks.read_as_picked(ctx)) {
        if (read == nullptr) drop_texts(set);
        return loaded(compiled(ctx, dir, failed));
    }
    // Else through a copy of the lookup's files, named as libyang's search takes them, in a directory of the
    // load's own, gone once every module is parsed.
    ly_ctx_destroy(ctx);
    ctx = nullptr;
    taken.records.clear();
    std::vector<PrivateFile> files;
    files.reserve(set.files.size());
    for (const ModuleFile &f : set.files) files.push_back({copy_name(f), f.text});
    PrivateDir copy;
    if (std::string why = copy.make("ocifmap-models", files); !why.empty()) {
        err = "cannot make a directory of the load's own for the modules of " + dir + ": " + why;
        note->fault = LoadFault::System;
        return nullptr;
    }
    note->copied = true;
    files.clear();
    if (read == nullptr) drop_texts(set);  // libyang's to read from the copy now
    names.clear();
    for (size_t i = 0; i < set.files.size(); ++i)
        names.add(copy.path() + "/" + copy_name(set.files[i]), set.files[i].path);
    names.add(copy.path(), dir);
    code = parse_in(copy.path(), what);
    if (code != LY_SUCCESS) return failed(code, std::move(what));
    copy.remove();
    return loaded(compiled(ctx, dir, failed));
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

// Loading the published models into a libyang context (model_load.h).
#include "model_load.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <libyang/libyang.h>

#include "models.h"
#include "yang_values.h"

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
        g_taking->records.push_back(LoadRecord{level, LY_SUCCESS, msg != nullptr ? msg : "", path != nullptr ? path : ""});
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
    while ((n = ::read(fd, &byte, 1)) < 0 && errno == EINTR) {
    }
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
 * The one directory libyang searches while the models load: a new one of
 * the load's own (mkdtemp: mode 0700, no other user's name can be in it),
 * in TMPDIR or /tmp, holding exactly the files of the load as the lookup
 * read them, named as libyang's search takes them (copy_name()).  It goes,
 * with what it holds, once every module is parsed (libyang reads no file
 * to compile them), before the compile, which may end the process by a
 * signal where memory runs out; a load that fails removes it as it ends.
 */
class LoadDir {
public:
    LoadDir() = default;
    LoadDir(const LoadDir &) = delete;
    LoadDir &operator=(const LoadDir &) = delete;
    ~LoadDir() { remove(); }

    /* Removes the files and the directory; once the modules are parsed, libyang reads nothing of them. */
    void remove() {
        for (const std::string &c : copies_) (void)::unlink(c.c_str());
        copies_.clear();
        if (!path_.empty()) (void)::rmdir(path_.c_str());
        path_.clear();
    }

    /* Makes it and lays the files down there: empty, or why it could not (memory: std::bad_alloc). */
    std::string make(const ModelFiles &set, const std::string &dir) {
        const char *tmp = std::getenv("TMPDIR");
        const std::string in = tmp != nullptr && *tmp == '/' ? tmp : "/tmp";
        std::string name = in + "/ocifmap-models.XXXXXX";
        if (::mkdtemp(name.data()) == nullptr) {
            const int err = errno;
            return "cannot make a directory for the modules of " + dir + " in " + in + ": " +
                   std::strerror(unless_out_of_memory(err));
        }
        path_ = name;
        std::string why = lay_down(set.files, path_, copies_);
        for (size_t i = 0; i < copies_.size(); ++i) originals_.emplace_back(copies_[i], set.files[i].path);
        // Longest first, so that no copy's path is taken for the start of a longer one's; the directory last.
        std::sort(originals_.begin(), originals_.end(),
                  [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
        originals_.emplace_back(path_, dir);
        return why;
    }

    const std::string &path() const { return path_; }

    /* A text of libyang's with every copy's path, and the directory's, as the file or directory it is of. */
    std::string original(std::string text) const {
        for (const auto &[copy, file] : originals_) {
            for (size_t at = 0; (at = text.find(copy, at)) != std::string::npos; at += file.size())
                text.replace(at, copy.size(), file);
        }
        return text;
    }

private:
    std::string path_;
    std::vector<std::string> copies_;
    std::vector<std::pair<std::string, std::string>> originals_;  // copy -> the file it is of, then the directory
};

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
        // libyang's words of a file that failed to open: "Failed to open file "FILE" (REASON)."
        constexpr std::string_view head = "Failed to open file \"";
        const size_t quote = msg.rfind("\" (");
        if (framed(msg, head, ").") && quote != std::string_view::npos && quote >= head.size())
            return {false, "cannot read " + std::string(msg.substr(head.size(), quote - head.size())) + ": " +
                               std::string(msg.substr(quote + 3, msg.size() - quote - 5))};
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
    if (!file.empty() && open_errno != 0) return {false, "cannot read " + file + ": " + std::strerror(open_errno)};
    if (!errors.empty()) return {false, errors.front()->msg};
    return {false, "libyang recorded no reason"};
}

ly_ctx *load_models(const std::string &dir, std::string &err) {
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
    LoadDir load_dir;
    if (std::string why = load_dir.make(set, dir); !why.empty()) {
        err = std::move(why);
        return nullptr;
    }
    std::vector<ModuleFile>().swap(set.files);  // their bytes are libyang's to read now
    ly_log_options(LY_LOSTORE_LAST);
    // Every record of the load is taken while it runs, to tell what a failure came of; none once it is loaded.
    Taken taken;
    taken.records.reserve(64);
    uint32_t every_record = LY_LOLOG | LY_LOSTORE;
    ly_temp_log_options(&every_record);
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
    // A step that failed: memory that ran out ends the command; anything else destroys the context, err saying why.
    auto failed = [&ctx, &err, &taken, &load_dir](LY_ERR code, std::string what) -> ly_ctx * {
        std::vector<LoadRecord> records = with_codes(taken.records, ctx);
        // The copy libyang could not open, opened again while it is there; then every record names the file.
        const int opened = open_errno(unopened_file(records));
        for (LoadRecord &r : records) {
            r.msg = load_dir.original(std::move(r.msg));
            r.path = load_dir.original(std::move(r.path));
        }
        const LoadVerdict verdict = load_verdict(code, records, taken.lost, opened);
        if (verdict.memory) {
            g_spent = ctx;
            throw std::bad_alloc();
        }
        err = std::move(what) + verdict.cause;
        if (ctx != nullptr) ly_ctx_destroy(ctx);
        return nullptr;
    };
    const LY_ERR made = ly_ctx_new(
        load_dir.path().c_str(), LY_CTX_DISABLE_SEARCHDIR_CWD | LY_CTX_REF_IMPLEMENTED | LY_CTX_EXPLICIT_COMPILE, &ctx);
    if (made != LY_SUCCESS) {
        ctx = nullptr;
        return failed(made, "cannot create the YANG context for " + dir + ": ");
    }
    const char *all[] = {"*", nullptr};
    for (const std::string &name : set.modules) {
        if (ly_ctx_load_module(ctx, name.c_str(), nullptr, all) == nullptr) {
            std::string what = "cannot load the module ";
            what.append(name).append(" from ").append(dir).append(": ");
            return failed(ly_errcode(ctx), std::move(what));
        }
    }
    load_dir.remove();
    struct lys_module *opmod = nullptr;
    if (const LY_ERR r = lys_parse_mem(ctx, kOperationModule, LYS_IN_YANG, &opmod); r != LY_SUCCESS)
        return failed(r, "cannot load the operation annotation: ");
    if (const LY_ERR r = ly_ctx_compile(ctx); r != LY_SUCCESS)
        return failed(r, "cannot compile the modules of " + dir + ": ");
    ly_err_clean(ctx, nullptr);  // the warnings of the load
    return ctx;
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

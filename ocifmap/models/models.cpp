/* Where the published models are (see models.h). */
#include "models.h"

#include "settings.h" /* OCIFMAP_MODELS_DIR: the cache setting (a directory of the installed system, or empty) */
#include "yang_text.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <utility>

namespace fs = std::filesystem;

namespace ocifmap {

// Defined by a program that knows its build tree when it is compiled; absent (a null address) in the commands.
extern const char compiled_build_tree_file[] __attribute__((weak));

const std::vector<PublishedModule> &published_modules() {
    static const std::vector<PublishedModule> mods = {
        {"iana-if-type"},    {"openconfig-interfaces"}, {"openconfig-if-ethernet"}, {"openconfig-if-aggregate"},
        {"openconfig-lacp"}, {"openconfig-if-ip"},
    };
    return mods;
}

namespace {

/* A name of the models that is not there: a link to nothing, a name gone while the directory was read. */
bool not_there(int err) { return err == ENOENT || err == ENOTDIR; }

/* What a call that read path failed of (models.h, UnreadableModels): nothing where err is 0. */
void throw_unless_read(int err, const std::string &path) {
    if (unless_out_of_memory(err) != 0) throw UnreadableModels("cannot read " + path + ": " + error_reason(err));
}

/* Whether dir is a directory (a link followed): a name on its way that cannot be read is a fault; one not there, no. */
bool is_models_directory(const std::string &dir) {
    std::error_code ec;
    const bool is = fs::is_directory(dir, ec);
    if (!not_there(ec.value())) throw_unless_read(ec.value(), dir);
    return is;
}

/* The text of a module file the index lists. */
std::string read_text(const std::string &path) {
    errno = 0;
    FILE *f = std::fopen(path.c_str(), "rbe");
    if (f == nullptr) throw_unless_read(errno != 0 ? errno : EIO, path);
    std::string text;
    char buf[65536];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) != 0) text.append(buf, n);
    const int err = std::ferror(f) != 0 ? (errno != 0 ? errno : EIO) : 0;
    (void)std::fclose(f);
    throw_unless_read(err, path);
    return text;
}

/* Whether text is a revision date, YYYY-MM-DD: the only revision a file's name or statements give. */
bool is_revision(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9')) return false;
    return true;
}

/*
 * The module files below the roots and the file of each module at each revision (models.h, the rule of a
 * module's file).  A file is read once, where the rule or the closure needs it, and then kept with what it holds.
 */
class ModuleIndex {
public:
    explicit ModuleIndex(const std::vector<std::string> &roots) {
        for (size_t r = 0; r < roots.size(); ++r) collect(roots[r], r, 0, "");
        for (auto &[name, files] : by_name_) {
            // Each root's files the least deep first, then in the byte order of their paths below the root.
            std::sort(files.begin(), files.end(), [](const Candidate &a, const Candidate &b) {
                if (a.root != b.root) return a.root < b.root;
                if (a.depth != b.depth) return a.depth < b.depth;
                return a.below < b.below;
            });
        }
    }

    /* The file of the module at revision (empty: its latest), its text read; nullptr where no root holds one. */
    const ModuleFile *pick(const std::string &name, const std::string &revision) {
        Candidate *c = picked(name, revision);
        return c != nullptr ? &scanned(*c) : nullptr;
    }

    /*
     * The module whose latest file of name augments a tree of one of the targets: a top-level augment
     * statement whose target starts with a prefix the module binds to one of them ("/oc-if:interfaces/...").
     * A submodule counts as the module it belongs to.  Empty where it augments none.
     */
    std::string augmenting(const std::string &name, const std::set<std::string> &targets) {
        Candidate *c = picked(name, {});
        // A text without the word is scanned for nothing: most modules augment nothing.
        if (c == nullptr || c->file.text.find("augment") == std::string::npos) return {};
        (void)scanned(*c);
        const ModuleText &m = c->facts;
        if (m.module.empty() || targets.count(m.module) != 0) return {};
        for (const std::string &target : m.augments) {
            // "/prefix:top/...": the tree of the module the prefix names.
            const size_t colon = target.find(':');
            if (target.empty() || target[0] != '/' || colon == std::string::npos) continue;
            const auto p = m.prefixes.find(target.substr(1, colon - 1));
            if (p != m.prefixes.end() && targets.count(p->second) != 0) return m.module;
        }
        return {};
    }

    /* The names of the modules and submodules that have a file, in byte order. */
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        out.reserve(by_name_.size());
        for (const auto &[name, files] : by_name_) out.push_back(name);
        return out;
    }

private:
    struct Candidate {
        size_t root = 0;
        size_t depth = 0;      // the directories between it and its root
        std::string below;     // its path below its root
        std::string named;     // the revision its file name gives, or empty
        bool read = false;     // its text is read
        bool scanned = false;  // and scanned
        ModuleFile file;       // its name and path; once read, its text, the revision it holds and what it needs
        ModuleText facts;      // once read, what else its text says (its dependencies moved to file)
    };

    // The file of the module at revision (empty: its latest), its text read; scanned where the choice needs what
    // it holds (a root's only file of the module, asked for without a revision, is taken unscanned).
    Candidate *picked(const std::string &name, const std::string &revision) {
        const auto it = by_name_.find(name);
        if (it == by_name_.end()) return nullptr;
        std::vector<Candidate> &files = it->second;
        // Root by root (the files sorted so): the first that holds one; of equals, the first in that order.
        for (size_t from = 0, to = 0; from < files.size(); from = to) {
            while (to < files.size() && files[to].root == files[from].root) ++to;
            if (revision.empty() && to - from == 1) {
                (void)read(files[from]);
                return &files[from];
            }
            Candidate *best = nullptr;
            for (size_t i = from; i < to; ++i) {
                const ModuleFile &f = scanned(files[i]);
                if (revision.empty() ? best == nullptr || f.revision > best->file.revision : f.revision == revision) {
                    best = &files[i];
                    if (!revision.empty()) break;
                }
            }
            if (best != nullptr) return best;
        }
        return nullptr;
    }

    // Its text, read once.
    const ModuleFile &read(Candidate &c) {
        if (!c.read) c.file.text = read_text(c.file.path);
        c.read = true;
        return c.file;
    }

    // Its text read and scanned, once: the revision it holds and what it needs.
    const ModuleFile &scanned(Candidate &c) {
        if (c.scanned) return c.file;
        (void)read(c);
        c.facts = scan_module(c.file.text);
        if (is_revision(c.facts.revision)) c.file.stated = c.facts.revision;
        c.file.revision = !c.file.stated.empty() ? c.file.stated : c.named;
        c.file.dependencies = std::move(c.facts.dependencies);
        c.scanned = true;
        return c.file;
    }

    /* The module files of directory dir and of its subdirectories (not through links), links to files followed. */
    void collect(const fs::path &dir, size_t root, size_t depth, const std::string &below) {
        std::error_code ec;
        fs::directory_iterator it(dir, ec);
        for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
            const fs::directory_entry &e = *it;
            const std::string file_name = e.path().filename().string();
            std::string at = below;
            if (!at.empty()) at += '/';
            at += file_name;
            std::error_code fe;
            const bool link = e.is_symlink(fe);
            if (!fe && !link && e.is_directory(fe)) {
                collect(e.path(), root, depth + 1, at);
                continue;
            }
            if (!fe && e.path().extension() == ".yang" && e.is_regular_file(fe)) {
                const std::string stem = e.path().stem().string();
                const size_t sign = stem.find('@');
                Candidate c;
                c.root = root;
                c.depth = depth;
                c.below = at;
                if (sign != std::string::npos) c.named = stem.substr(sign + 1);
                c.file.name = stem.substr(0, sign);
                c.file.path = e.path().string();
                // NAME@SUFFIX.yang with a suffix that is no revision date (a backup, "@orig") is no module file.
                if (!c.file.name.empty() && (sign == std::string::npos || is_revision(c.named)))
                    by_name_[c.file.name].push_back(std::move(c));
            }
            if (!not_there(fe.value())) throw_unless_read(fe.value(), e.path().string());
        }
        if (!not_there(ec.value())) throw_unless_read(ec.value(), dir.string());
    }

    std::map<std::string, std::vector<Candidate>> by_name_;
};

/* What a dependency no root holds is said as: its name, and the revision asked for where one is. */
std::string missing_text(const ModuleDependency &d) {
    return d.revision.empty() ? d.name : d.name + " revision " + d.revision;
}

/*
 * The files of the modules named and of everything they import or include, depth first in the order of their
 * statements; missing receives what no root holds.  An import of a module libyang holds itself, at its revision
 * or with none asked for, is libyang's: no file.
 */
std::vector<const ModuleFile *> closure(ModuleIndex &index, const std::vector<std::string> &names,
                                        std::vector<std::string> &missing) {
    std::vector<const ModuleFile *> files;
    std::vector<ModuleDependency> todo;
    for (auto n = names.rbegin(); n != names.rend(); ++n) todo.push_back({*n, {}});
    std::set<std::pair<std::string, std::string>> seen;
    std::set<std::string> paths;
    while (!todo.empty()) {
        const ModuleDependency d = std::move(todo.back());
        todo.pop_back();
        if (!seen.emplace(d.name, d.revision).second || libyangs_own(d.name, d.revision)) continue;
        const ModuleFile *f = index.pick(d.name, d.revision);
        if (f == nullptr) {
            missing.push_back(missing_text(d));
            continue;
        }
        if (!paths.insert(f->path).second) continue;
        files.push_back(f);
        todo.insert(todo.end(), f->dependencies.rbegin(), f->dependencies.rend());
    }
    return files;
}

std::vector<std::string> published_names() {
    std::vector<std::string> names;
    for (const PublishedModule &m : published_modules()) {
        names.push_back(m.name);
    }
    return names;
}

}  // namespace

std::string name_list(const std::vector<std::string> &names, size_t most) {
    std::string s;
    for (size_t i = 0; i < names.size() && i < most; ++i) s += (i == 0 ? "" : ", ") + names[i];
    if (names.size() > most) s += " and " + std::to_string(names.size() - most) + " more";
    return s;
}

std::string lacking(const std::string &dir, const std::vector<std::string> &missing) {
    return dir + " lacks " + name_list(missing, 6);
}

const std::vector<LibyangModule> &libyang_modules() {
    static const std::vector<LibyangModule> mods = {
        {"ietf-yang-metadata", "2016-08-05"},     {"yang", "2022-06-16"},
        {"ietf-inet-types", "2013-07-15"},        {"ietf-yang-types", "2013-07-15"},
        {"ietf-yang-schema-mount", "2019-01-14"}, {"ietf-yang-structure-ext", "2020-06-17"},
        {"ietf-datastores", "2018-02-14"},        {"ietf-yang-library", "2019-01-04"},
    };
    return mods;
}

bool libyangs_own(const std::string &name, const std::string &revision) {
    for (const LibyangModule &m : libyang_modules())
        if (name == m.name) return revision.empty() || revision == m.revision;
    return false;
}

std::vector<std::string> module_closure(const std::vector<std::string> &names, const std::vector<std::string> &roots,
                                        std::vector<std::string> &missing) {
    ModuleIndex index(roots);
    std::vector<std::string> files;
    for (const ModuleFile *f : closure(index, names, missing)) files.push_back(f->path);
    return files;
}

namespace {

std::vector<std::string> augmenting(ModuleIndex &index, const std::vector<std::string> &names) {
    const std::set<std::string> targets(names.begin(), names.end());
    std::vector<std::string> out;
    for (const std::string &name : index.names()) {
        if (libyangs_own(name, {})) continue;
        std::string module = index.augmenting(name, targets);
        if (!module.empty() && std::find(out.begin(), out.end(), module) == out.end()) out.push_back(std::move(module));
    }
    return out;
}

std::vector<std::string> with_augmenting(ModuleIndex &index) {
    std::vector<std::string> names = published_names();
    for (std::string &m : augmenting(index, published_names())) names.push_back(std::move(m));
    return names;
}

}  // namespace

std::vector<std::string> augmenting_modules(const std::vector<std::string> &names, const std::string &dir) {
    ModuleIndex index({dir});
    return augmenting(index, names);
}

std::vector<std::string> modules_to_load(const std::string &dir) {
    ModuleIndex index({dir});
    return with_augmenting(index);
}

ModelFiles model_files(const std::string &dir) {
    ModuleIndex index({dir});
    ModelFiles out;
    out.modules = with_augmenting(index);
    const std::vector<const ModuleFile *> files = closure(index, out.modules, out.missing);
    for (const std::string &m : out.modules) {
        const ModuleFile *f = index.pick(m, {});
        for (size_t i = 0; f != nullptr && i < files.size(); ++i)
            if (files[i] == f) out.implemented.push_back(i);
    }
    out.files.reserve(files.size());
    for (const ModuleFile *f : files) out.files.push_back(*f);
    return out;
}

std::vector<std::string> module_files(const std::vector<std::string> &names, const std::string &dir) {
    ModuleIndex index({dir});
    std::vector<std::string> files;
    for (const std::string &n : names)
        if (const ModuleFile *f = index.pick(n, {})) files.push_back(f->path);
    return files;
}

std::vector<std::string> missing_modules(const std::string &dir) {
    std::vector<std::string> missing;
    if (!is_models_directory(dir)) {
        return published_names();
    }
    module_closure(published_names(), {dir}, missing);
    return missing;
}

std::string file_revision(const std::string &path) {
    const std::string stem = fs::path(path).stem().string();
    const size_t sign = stem.find('@');
    const std::string named = sign == std::string::npos ? std::string() : stem.substr(sign + 1);
    const std::string stated = scan_module(read_text(path)).revision;
    return is_revision(stated) ? stated : is_revision(named) ? named : std::string();
}

std::string copy_name(const ModuleFile &file) {
    return file.name + (file.revision.empty() ? "" : "@" + file.revision) + ".yang";
}

std::string lay_down(const std::vector<ModuleFile> &files, const std::string &dir, std::vector<std::string> &copies) {
    copies.clear();
    copies.reserve(files.size());
    for (const ModuleFile &f : files) {
        const std::string copy = dir + "/" + copy_name(f);
        bool made = false;
        const int err = write_new(AT_FDCWD, copy, f.text, made);
        if (made) copies.push_back(copy);  // the caller's to remove, whole or not
        if (err != 0) return "cannot write " + copy + ": " + error_reason(err);
    }
    return {};
}

bool trusted_as_program(const Ownership &file, const Ownership &program) {
    if (file.uid != program.uid && file.uid != 0) return false;
    if ((file.mode & S_IWGRP) != 0 && ((program.mode & S_IWGRP) == 0 || file.gid != program.gid)) return false;
    return (file.mode & S_IWOTH) == 0 || (program.mode & S_IWOTH) != 0;
}

namespace {

Ownership ownership_of(const struct stat &st) { return {st.st_uid, st.st_gid, st.st_mode}; }

/* The text of the build tree's file where it is a regular file trusted as far as the program; nullopt else. */
std::optional<std::string> trusted_text(const std::string &file, const Ownership &program) {
    // Not through a link, and not waiting on a FIFO: what is checked is the file then read.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> text;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && trusted_as_program(ownership_of(st), program)) {
        text.emplace();
        char buf[4096];
        for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                text.reset();
                break;
            }
            text->append(buf, static_cast<size_t>(n));
        }
    }
    (void)::close(fd);
    return text;
}

}  // namespace

BuildTree build_tree_in(const std::string &file, const Program &program) {
    // Its way checked too: a test program's file lies off the program's own path.
    if (!check_place(file, program).why.empty()) return {};
    const std::optional<std::string> text = trusted_text(file, program.file);
    if (!text) return {};
    BuildTree t;
    t.program = program;
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "build") {
            t.build = value;
        } else if (key == "library") {
            t.library = value;
        } else if (key == "models" && !value.empty()) {
            t.models.push_back(value);
        }
    }
    // BUILD/ocifmap/build-tree.txt names BUILD: a copy of the file elsewhere is not that tree's.
    std::error_code ec;
    if (t.build.empty() || !fs::equivalent(fs::path(file).parent_path().parent_path(), t.build, ec)) return {};
    if (t.library.empty()) {
        t.library_refused = "the build tree's file names no library";
        return t;
    }
    const PlaceChecked lib = check_place(t.library, program);
    if (!lib.why.empty()) {
        t.library_refused = "the build tree's library " + t.library + " is passed over: " + lib.why;
        t.library.clear();
    }
    return t;
}

BuildTree build_tree_of(const Program &program) {
    const fs::path dir = fs::path(program.path).parent_path();
    if (dir.empty()) return {};
    return build_tree_in((dir / "build-tree.txt").string(), program);
}

const BuildTree &build_tree() {
    static const BuildTree tree = [] {
        // The running program's file, whatever its path names now.
        struct stat st {};
        if (::stat("/proc/self/exe", &st) != 0) return BuildTree{};
        const Self self = own_path();
        const Program program{ownership_of(st), self.path};
        if (&compiled_build_tree_file != nullptr) return build_tree_in(compiled_build_tree_file, program);
        return self.path.empty() ? BuildTree{} : build_tree_of(program);
    }();
    return tree;
}

Self own_path() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec || !self.is_absolute()) return {"", "/proc/self/exe: " + (ec ? ec.message() : "not an absolute path")};
    return {self.string(), ""};
}

std::vector<ModelsPlace> models_places(const std::string &option_dir) {
    if (!option_dir.empty()) {
        return {{"--models", option_dir}};
    }
    std::vector<ModelsPlace> places;
    auto add = [&](const char *what, const std::string &dir, std::optional<Program> program = std::nullopt) {
        if (dir.empty()) {
            return;
        }
        for (const ModelsPlace &p : places) {
            if (fs::path(p.dir).lexically_normal() == fs::path(dir).lexically_normal()) {
                return;
            }
        }
        places.push_back({what, dir, std::move(program)});
    };
    const char *env = std::getenv("OCIFMAP_MODELS");
    add("OCIFMAP_MODELS", env != nullptr ? env : "");
    add("OCIFMAP_MODELS_DIR", OCIFMAP_MODELS_DIR);
    for (const std::string &dir : build_tree().models) add("", dir, build_tree().program);
    return places;
}

std::string describe(const std::vector<ModelsPlace> &places) {
    std::string s;
    for (const ModelsPlace &p : places) {
        s += (s.empty() ? "" : ", ") + (p.what.empty() ? "" : p.what + (p.what == "--models" ? " " : "=")) + p.dir;
    }
    return s.empty() ? "nothing" : s;
}

std::string models_hint(bool in_build_tree, const std::string &configured) {
    if (in_build_tree)
        return "set OCIFMAP_MODELS=DIR, configure with -DOCIFMAP_MODELS_DIR=DIR or run scripts/fetch-models.sh";
    std::string hint = "give --models DIR or set OCIFMAP_MODELS=DIR";
    if (!configured.empty())
        hint += ", or lay them down in " + configured + " (the directory the command was built to look in)";
    return hint;
}

ModelsFound find_models_in(const std::vector<ModelsPlace> &places) {
    ModelsFound found;
    std::string detail, passed;
    for (const ModelsPlace &p : places) {
        std::string dir = p.dir;
        if (p.program) {
            // Read from the path checked, its links followed: no one else can change a name on it.
            const PlaceChecked checked = check_place(p.dir, *p.program);
            if (checked.absent) continue;
            if (checked.unreadable) {
                // As a directory of the models that cannot be read: the place may hold them (below).
                found.message = "published models not loaded: cannot read " + checked.why;
                return found;
            }
            if (!checked.why.empty()) {
                passed += "; passed over " + p.dir + ": " + checked.why;
                continue;
            }
            dir = checked.path;
        }
        bool exists = false;
        std::vector<std::string> missing;
        try {
            exists = is_models_directory(dir);
            if (exists) missing = missing_modules(dir);
        } catch (const UnreadableModels &e) {
            // Not passed over: the place may hold the models, and a later place's would be taken for them unsaid.
            found.message = std::string("published models not loaded: ") + e.what();
            return found;
        }
        if (exists && missing.empty()) {
            found.dir = dir;
            return found;
        }
        if (exists && detail.empty()) {
            detail = lacking(dir, missing);
        }
    }
    if (detail.empty()) {
        detail = "no directory holds " + name_list(published_names()) + " and their imports";
    }
    const bool option = places.size() == 1 && places[0].what == "--models";
    found.message = "published models not found: " + detail + " (looked in " + describe(places) + passed + "); " +
                    (option ? "give --models a directory that holds them"
                            : models_hint(!build_tree().build.empty(), OCIFMAP_MODELS_DIR));
    return found;
}

ModelsFound find_models(const std::string &option_dir) { return find_models_in(models_places(option_dir)); }

}  // namespace ocifmap

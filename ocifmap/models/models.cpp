/* Where the published models are (see models.h). */
#include "models.h"

#include "settings.h" /* OCIFMAP_MODELS_DIR: the cache setting (a directory of the installed system, or empty) */
#include "yang_text.h"

#include <dirent.h>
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

/* The text of a file open on fd: 0, or the errno value of the read that failed. */
int read_all(int fd, std::string &text) {
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        text.append(buf, static_cast<size_t>(n));
    }
}

/* The text of a module file by its path (ocifmap-models --revision). */
std::string read_text(const std::string &path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw_unless_read(errno, path);
    std::string text;
    const int err = read_all(fd, text);
    (void)::close(fd);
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

/* A name just listed below a root that was gone when it was opened: the directory is being replaced. */
struct NameGone {
    size_t root;
};

/* A directory open for reading, closed with it. */
class OpenDir {
public:
    explicit OpenDir(int fd) : dir_(fd >= 0 ? ::fdopendir(fd) : nullptr) {
        if (dir_ == nullptr && fd >= 0) {
            err_ = errno;
            (void)::close(fd);
        }
    }
    ~OpenDir() {
        if (dir_ != nullptr) (void)::closedir(dir_);
    }
    OpenDir(const OpenDir &) = delete;
    OpenDir &operator=(const OpenDir &) = delete;
    int error() const { return err_; }
    int fd() const { return ::dirfd(dir_); }
    /* The next entry but "." and ".."; nullptr at the end, or on a failure (error() says which). */
    const struct dirent *next() {
        for (;;) {
            errno = 0;
            const struct dirent *e = ::readdir(dir_);
            if (e == nullptr) {
                err_ = errno;
                return nullptr;
            }
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) return e;
        }
    }

private:
    DIR *dir_;
    int err_ = 0;
};

/*
 * The module files below the roots and the file of each module at each revision (models.h, the rule of a
 * module's file).  Each root is read through a descriptor of its directory, each directory below it opened from
 * the one it lies in, never through a link, and every module file read once as it is listed, with what it holds
 * scanned where the rule or the closure needs it.  A name listed that is gone when it is opened throws NameGone:
 * so does the old copy of a directory being replaced (a name vanished; unchanged() tells a replacement that left
 * none).
 */
class ModuleIndex {
public:
    explicit ModuleIndex(const std::vector<std::string> &roots) {
        roots_.reserve(roots.size());
        for (size_t r = 0; r < roots.size(); ++r) {
            roots_.push_back({roots[r]});
            const int fd = ::open(roots[r].c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0) {
                const int err = errno;
                if (!not_there(err)) throw_unless_read(err, roots[r]);
                continue;  // a root not there holds none
            }
            struct stat st {};
            if (::fstat(fd, &st) != 0) {
                const int err = errno;
                (void)::close(fd);
                throw_unless_read(err, roots[r]);
            }
            roots_.back().found = true;
            roots_.back().dev = st.st_dev;
            roots_.back().ino = st.st_ino;
            collect(fd, roots[r], r, 0, "");
        }
        for (auto &[name, files] : by_name_) {
            // Each root's files the least deep first, then in the byte order of their paths below the root.
            std::sort(files.begin(), files.end(), [](const Candidate &a, const Candidate &b) {
                if (a.root != b.root) return a.root < b.root;
                if (a.depth != b.depth) return a.depth < b.depth;
                return a.below < b.below;
            });
        }
    }

    /* Whether the root was a directory when it was read. */
    bool found(size_t root) const { return roots_.at(root).found; }

    /*
     * The first root whose path names another directory than the one read (or none), once everything was read:
     * the directory was replaced meanwhile.  -1 where every one is the one read.
     */
    long changed() const {
        for (size_t r = 0; r < roots_.size(); ++r) {
            const Root &root = roots_[r];
            if (!root.found) continue;
            struct stat st {};
            if (::stat(root.path.c_str(), &st) != 0) {
                (void)unless_out_of_memory(errno);
                return static_cast<long>(r);
            }
            if (st.st_dev != root.dev || st.st_ino != root.ino) return static_cast<long>(r);
        }
        return -1;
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
    struct Root {
        std::string path;
        bool found = false;  // a directory, read
        dev_t dev = 0;       // the directory read
        ino_t ino = 0;
    };

    struct Candidate {
        size_t root = 0;
        size_t depth = 0;      // the directories between it and its root
        std::string below;     // its path below its root
        std::string named;     // the revision its file name gives, or empty
        int unread = 0;        // the errno value of its open or read that failed, said where it is needed
        bool scanned = false;  // its text is scanned
        ModuleFile file;       // its name, path and text; once scanned, the revision it holds and what it needs
        ModuleText facts;      // once scanned, what else its text says (its dependencies moved to file)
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

    // Its text, as it was read; a file that could not be read is said here, where it is needed.
    const ModuleFile &read(const Candidate &c) {
        throw_unless_read(c.unread, c.file.path);
        return c.file;
    }

    // Its text scanned, once: the revision it holds and what it needs.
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

    // What the file name of a module file gives (NAME.yang, NAME@REVISION.yang); false for another name.
    static bool module_file_name(const std::string &file_name, std::string &name, std::string &named) {
        constexpr std::string_view kSuffix = ".yang";
        if (file_name.size() <= kSuffix.size() ||
            file_name.compare(file_name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
            return false;
        const std::string stem = file_name.substr(0, file_name.size() - kSuffix.size());
        const size_t sign = stem.find('@');
        name = stem.substr(0, sign);
        named = sign == std::string::npos ? std::string() : stem.substr(sign + 1);
        // NAME@SUFFIX.yang with a suffix that is no revision date (a backup, "@orig") is no module file.
        return !name.empty() && (sign == std::string::npos || is_revision(named));
    }

    /*
     * The module files of the directory open on fd (its path dir) and of its subdirectories (not through links),
     * links to files followed; the descriptor is closed once it is read.
     */
    void collect(int fd, const std::string &dir, size_t root, size_t depth, const std::string &below) {
        OpenDir d(fd);
        if (d.error() != 0) throw_unless_read(d.error(), dir);
        while (const struct dirent *e = d.next()) {
            const std::string file_name = e->d_name;
            std::string path = dir;
            path.append("/").append(file_name);
            std::string at = below;
            if (!at.empty()) at += '/';
            at += file_name;
            unsigned char type = e->d_type;
            struct stat st {};
            if (type == DT_UNKNOWN) {
                if (::fstatat(d.fd(), file_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                    gone_unless_read(errno, root, path);
                type = S_ISDIR(st.st_mode)   ? DT_DIR
                       : S_ISLNK(st.st_mode) ? DT_LNK
                       : S_ISREG(st.st_mode) ? DT_REG
                                             : DT_UNKNOWN;
            }
            if (type == DT_DIR) {
                const int sub = ::openat(d.fd(), file_name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                // Listed as a directory, then no directory there: a link (ELOOP) or another kind put in its place.
                if (sub < 0) gone_unless_read(errno == ELOOP ? ENOENT : errno, root, path);
                collect(sub, path, root, depth + 1, at);
                continue;
            }
            Candidate c;
            if ((type != DT_REG && type != DT_LNK) || !module_file_name(file_name, c.file.name, c.named)) continue;
            if (type == DT_LNK) {
                // A link to a regular file counts; one to nothing, or to another kind of file, is none.
                if (::fstatat(d.fd(), file_name.c_str(), &st, 0) != 0) {
                    const int err = errno;
                    if (not_there(err)) continue;
                    throw_unless_read(err, path);
                }
                if (!S_ISREG(st.st_mode)) continue;
            }
            c.root = root;
            c.depth = depth;
            c.below = at;
            c.file.path = path;
            // Not waiting on a FIFO put in its place.
            const int file = ::openat(d.fd(), file_name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            // A file that cannot be opened or read (memory among the reasons) is said where it is needed.
            if (file < 0) {
                c.unread = errno;
                if (not_there(c.unread)) throw NameGone{root};
            } else {
                c.unread = ::fstat(file, &st) != 0 ? errno
                           : !S_ISREG(st.st_mode)  ? EISDIR
                                                   : read_all(file, c.file.text);
                (void)::close(file);
                if (c.unread == EISDIR) throw NameGone{root};  // a file listed, another kind of file opened
            }
            by_name_[c.file.name].push_back(std::move(c));
        }
        if (d.error() != 0) gone_unless_read(d.error(), root, dir);
    }

    // A name just listed that failed to open: gone (NameGone), or said as the models unreadable.
    static void gone_unless_read(int err, size_t root, const std::string &path) {
        if (not_there(err)) throw NameGone{root};
        throw_unless_read(err, path);
    }

    std::vector<Root> roots_;
    std::map<std::string, std::vector<Candidate>> by_name_;
};

/*
 * What reading makes of the roots' module files, read so that it is of one state of each root: where a root was
 * replaced while it was read (a name listed gone, or its path naming another directory once everything was
 * read), it is read again from the start, at most kMostReadings times; then the models are unreadable, as
 * changing.
 */
constexpr int kMostReadings = 8;

template <typename Reading>
auto read_steadily(const std::vector<std::string> &roots, Reading reading)
    -> decltype(reading(std::declval<ModuleIndex &>())) {
    for (int n = 1;; ++n) {
        size_t root = 0;
        try {
            ModuleIndex index(roots);
            auto out = reading(index);
            const long changed = index.changed();
            if (changed < 0) return out;
            root = static_cast<size_t>(changed);
        } catch (const NameGone &g) {
            root = g.root;
        }
        if (n == kMostReadings)
            throw UnreadableModels("cannot read " + roots.at(root) + ": the models kept changing while they were read");
    }
}

/* What a dependency no root holds is said as: its name, and the revision asked for where one is. */
std::string missing_text(const ModuleDependency &d) {
    return d.revision.empty() ? d.name : d.name + " revision " + d.revision;
}

/*
 * The files of the modules named and of everything they import or include, depth first in the order of their
 * statements; missing receives what no root holds.  An import of a module libyang holds itself, at its revision
 * or with none asked for, is libyang's: no file.
 */
std::vector<const ModuleFile *> closure(
    ModuleIndex &index, const std::vector<std::string> &names, std::vector<std::string> &missing,
    std::map<std::pair<std::string, std::string>, const ModuleFile *> *picks = nullptr) {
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
        if (picks != nullptr) picks->emplace(std::make_pair(d.name, d.revision), f);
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
    std::vector<std::string> files;
    missing = read_steadily(roots, [&names, &files](ModuleIndex &index) {
        std::vector<std::string> lacks;
        files.clear();
        for (const ModuleFile *f : closure(index, names, lacks)) files.push_back(f->path);
        return lacks;
    });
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

/* What ocifmap loads from the directory dir the index read (model_files()). */
ModelFiles models_of(ModuleIndex &index, const std::string &dir) {
    ModelFiles out;
    out.dir = dir;
    out.modules = with_augmenting(index);
    std::map<std::pair<std::string, std::string>, const ModuleFile *> picks;
    const std::vector<const ModuleFile *> files = closure(index, out.modules, out.missing, &picks);
    std::map<const ModuleFile *, size_t> at;
    for (size_t i = 0; i < files.size(); ++i) at.emplace(files[i], i);
    for (const auto &[ask, f] : picks) out.picks.emplace(ask, at.at(f));
    for (const std::string &m : out.modules)
        if (const auto it = out.picks.find({m, {}}); it != out.picks.end()) out.implemented.push_back(it->second);
    out.files.reserve(files.size());
    for (const ModuleFile *f : files) out.files.push_back(*f);
    return out;
}

}  // namespace

std::vector<std::string> augmenting_modules(const std::vector<std::string> &names, const std::string &dir) {
    return read_steadily({dir}, [&names](ModuleIndex &index) { return augmenting(index, names); });
}

std::vector<std::string> modules_to_load(const std::string &dir) {
    return read_steadily({dir}, [](ModuleIndex &index) { return with_augmenting(index); });
}

ModelFiles model_files(const std::string &dir) {
    return read_steadily({dir}, [&dir](ModuleIndex &index) { return models_of(index, dir); });
}

std::vector<std::string> module_files(const std::vector<std::string> &names, const std::string &dir) {
    return read_steadily({dir}, [&names](ModuleIndex &index) {
        std::vector<std::string> files;
        for (const std::string &n : names)
            if (const ModuleFile *f = index.pick(n, {})) files.push_back(f->path);
        return files;
    });
}

std::vector<std::string> missing_modules(const std::string &dir) {
    return read_steadily({dir}, [](ModuleIndex &index) {
        std::vector<std::string> missing;
        if (!index.found(0)) return published_names();
        (void)closure(index, published_names(), missing);
        return missing;
    });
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
        if (read_all(fd, *text) != 0) text.reset();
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
        // The place read once: what the published modules need, and where it holds them, what ocifmap loads.
        struct Place {
            bool exists = false;
            std::vector<std::string> missing;
            ModelFiles models;
        };
        Place read;
        try {
            read = read_steadily({dir}, [&dir](ModuleIndex &index) {
                Place place;
                place.exists = index.found(0);
                if (!place.exists) return place;
                (void)closure(index, published_names(), place.missing);
                if (!place.missing.empty()) return place;
                // What the load alone needs (a module that may augment them) and cannot be had is the load's to say.
                try {
                    place.models = models_of(index, dir);
                } catch (const UnreadableModels &e) {
                    place.models = ModelFiles();
                    place.models.dir = dir;
                    place.models.unreadable = e.what();
                } catch (const std::bad_alloc &) {
                    place.models = ModelFiles();
                    place.models.dir = dir;
                    place.models.ran_out = true;
                }
                return place;
            });
        } catch (const UnreadableModels &e) {
            // Not passed over: the place may hold the models, and a later place's would be taken for them unsaid.
            found.message = std::string("published models not loaded: ") + e.what();
            return found;
        }
        const bool exists = read.exists;
        const std::vector<std::string> &missing = read.missing;
        if (exists && missing.empty()) {
            found.dir = dir;
            found.models = std::move(read.models);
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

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
    if (unless_out_of_memory(err) != 0) throw UnreadableModels("cannot read " + path + ": " + std::strerror(err));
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

/*
 * The module files (NAME.yang, NAME@REVISION.yang, links followed) of directory dir and, where recursive, of its
 * subdirectories (not through links), each directory's in the order it lists them.
 */
void collect_module_files(const fs::path &dir, bool recursive, std::vector<fs::path> &files) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::directory_entry &e = *it;
        std::error_code fe;
        const bool link = e.is_symlink(fe);
        if (!fe && !link && e.is_directory(fe)) {
            if (recursive) collect_module_files(e.path(), recursive, files);
            continue;
        }
        if (!fe && e.path().extension() == ".yang" && e.is_regular_file(fe)) files.push_back(e.path());
        if (!not_there(fe.value())) throw_unless_read(fe.value(), e.path().string());
    }
    if (!not_there(ec.value())) throw_unless_read(ec.value(), dir.string());
}

/*
 * The module files below the roots, by module name: NAME.yang or
 * NAME@REVISION.yang; within one root a plain name before the latest
 * revision, an earlier root before a later one.  A root that is not there
 * holds none.
 */
std::map<std::string, std::string> module_index(const std::vector<std::string> &roots, bool recursive) {
    std::map<std::string, std::string> index;
    for (const std::string &root : roots) {
        std::vector<fs::path> files;
        collect_module_files(root, recursive, files);
        /* Whether file a is to be taken before file b of the same module. */
        auto before = [](const fs::path &a, const fs::path &b) {
            const std::string sa = a.stem().string(), sb = b.stem().string();
            const bool plain_a = sa.find('@') == std::string::npos, plain_b = sb.find('@') == std::string::npos;
            if (plain_a != plain_b) {
                return plain_a;
            }
            return plain_a ? a < b : sa > sb;
        };
        std::map<std::string, fs::path> here;
        for (const fs::path &p : files) {
            const std::string stem = p.stem().string();
            const std::string name = stem.substr(0, stem.find('@'));
            auto it = here.find(name);
            if (it == here.end()) {
                here.emplace(name, p);
            } else if (before(p, it->second)) {
                it->second = p;
            }
        }
        for (const auto &[name, path] : here) {
            index.emplace(name, path.string());
        }
    }
    return index;
}

std::string join(const std::vector<std::string> &names, size_t most) {
    std::string s;
    for (size_t i = 0; i < names.size() && i < most; ++i) {
        s += (i == 0 ? "" : ", ") + names[i];
    }
    if (names.size() > most) {
        s += " and " + std::to_string(names.size() - most) + " more";
    }
    return s;
}

std::vector<std::string> published_names() {
    std::vector<std::string> names;
    for (const PublishedModule &m : published_modules()) {
        names.push_back(m.name);
    }
    return names;
}

}  // namespace

std::vector<std::string> module_closure(const std::vector<std::string> &names, const std::vector<std::string> &roots,
                                        std::vector<std::string> &missing, bool recursive) {
    const std::map<std::string, std::string> index = module_index(roots, recursive);
    std::vector<std::string> files;
    std::vector<std::string> todo(names.rbegin(), names.rend());
    std::set<std::string> seen;
    while (!todo.empty()) {
        const std::string name = todo.back();
        todo.pop_back();
        if (!seen.insert(name).second) {
            continue;
        }
        auto it = index.find(name);
        if (it == index.end()) {
            missing.push_back(name);
            continue;
        }
        files.push_back(it->second);
        const std::vector<std::string> deps = scan_module(read_text(it->second)).dependencies;
        todo.insert(todo.end(), deps.rbegin(), deps.rend());
    }
    return files;
}

std::vector<std::string> augmenting_modules(const std::vector<std::string> &names, const std::string &dir) {
    const std::set<std::string> targets(names.begin(), names.end());
    std::vector<std::string> out;
    for (const auto &[file_name, path] : module_index({dir}, true)) {
        const std::string text = read_text(path);
        if (text.find("augment") == std::string::npos) continue;
        const ModuleText m = scan_module(text);
        if (m.module.empty() || targets.count(m.module) != 0) continue;
        for (const std::string &target : m.augments) {
            // "/prefix:top/...": the tree of the module the prefix names.
            const size_t colon = target.find(':');
            if (target.empty() || target[0] != '/' || colon == std::string::npos) continue;
            const auto p = m.prefixes.find(target.substr(1, colon - 1));
            if (p == m.prefixes.end() || targets.count(p->second) == 0) continue;
            if (std::find(out.begin(), out.end(), m.module) == out.end()) out.push_back(m.module);
            break;
        }
    }
    return out;
}

std::vector<std::string> modules_to_load(const std::string &dir) {
    std::vector<std::string> names = published_names();
    for (const std::string &m : augmenting_modules(published_names(), dir)) names.push_back(m);
    return names;
}

std::vector<std::string> module_files(const std::vector<std::string> &names, const std::string &dir) {
    const std::map<std::string, std::string> index = module_index({dir}, true);
    std::vector<std::string> files;
    for (const std::string &n : names) {
        const auto it = index.find(n);
        if (it != index.end()) files.push_back(it->second);
    }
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

int unless_out_of_memory(int err) {
    if (err == ENOMEM) throw std::bad_alloc();
    return err;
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
    if (in_build_tree) return "set OCIFMAP_MODELS=DIR, configure with -DOCIFMAP_MODELS_DIR=DIR or run scripts/fetch-models.sh";
    std::string hint = "give --models DIR or set OCIFMAP_MODELS=DIR";
    if (!configured.empty()) hint += ", or lay them down in " + configured + " (the directory the command was built to look in)";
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
            detail = dir + " lacks " + join(missing, 6);
        }
    }
    if (detail.empty()) {
        detail = "no directory holds " + join(published_names(), published_names().size()) + " and their imports";
    }
    const bool option = places.size() == 1 && places[0].what == "--models";
    found.message = "published models not found: " + detail + " (looked in " + describe(places) + passed + "); " +
                    (option ? "give --models a directory that holds them"
                            : models_hint(!build_tree().build.empty(), OCIFMAP_MODELS_DIR));
    return found;
}

ModelsFound find_models(const std::string &option_dir) { return find_models_in(models_places(option_dir)); }

}  // namespace ocifmap

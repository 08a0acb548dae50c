/*
 * Where the published models are.
 *
 * The published modules are the OpenConfig project's, under their own
 * license: the repository does not hold them, it finds them.  A directory
 * holds the models when it holds every module of published_modules() and
 * every module or submodule they import or include, each as NAME.yang or
 * NAME@REVISION.yang.  The directory is the first that holds them of
 *   1. the --models option of ocifmap (when given, the only place looked at);
 *   2. the environment variable OCIFMAP_MODELS;
 *   3. the CMake cache setting OCIFMAP_MODELS_DIR (compiled in);
 *   4. ../shared/models/openconfig beside the repository;
 *   5. models/openconfig below the build directory (scripts/fetch-models.sh
 *      fills it).
 * The last two are the build tree's (build_tree()): a program of the build
 * tree looks there, an installed command does not.
 * ocifmap, the ocifmap-models command (for the scripts and the Makefile)
 * and the tests all ask find_models().
 */
#ifndef OCIFMAP_MODELS_H
#define OCIFMAP_MODELS_H

#include <string>
#include <vector>

namespace ocifmap {

struct PublishedModule {
    const char *name;
};

/*
 * The published modules the project serves and whose nodes its answers
 * hold, in loading order: a directory of the models holds them and
 * everything they import or include.
 */
const std::vector<PublishedModule> &published_modules();

/*
 * The modules below dir (searched recursively) that augment a tree of one
 * of the named modules: a top-level augment statement whose target starts
 * with a prefix the module binds to one of them ("/oc-if:interfaces/...").
 * Submodules count as the module they belong to.  In the order of their
 * file names.
 */
std::vector<std::string> augmenting_modules(const std::vector<std::string> &names, const std::string &dir);

/*
 * The modules the published models are loaded from, implemented: every
 * module of published_modules(), then every module of dir that augments
 * one of them.  What they import is loaded with them, implemented where an
 * implemented module refers to it.
 */
std::vector<std::string> modules_to_load(const std::string &dir);

/* The file of each named module below dir (as module_closure finds it); a module without one is left out. */
std::vector<std::string> module_files(const std::vector<std::string> &names, const std::string &dir);

/*
 * What the build writes for the programs of its build tree alone, in the
 * file BUILD/ocifmap/build-tree.txt, beside ocifmap and ocifmap-models: the
 * build directory, the library the build-tree ocifmap loads by default and
 * the models' places of the build tree, one "key=value" a line (build=,
 * library=, models=...).  A command takes it only from its own directory,
 * never from a directory above it, and only where its build= names the
 * directory above the file's: whoever can write the command's directory can
 * replace the command itself, so nothing another user can write changes
 * what it loads.  Installed, the command finds none there (nothing of the
 * build is installed or compiled in).  A program that knows its build tree
 * when it is compiled (a test program, never installed) defines
 * compiled_build_tree_file and is given that tree's file instead.  Read once.
 */
struct BuildTree {
    std::string build;               /* empty: the program is not within a build tree */
    std::string library;
    std::vector<std::string> models; /* in the order looked at */
};
const BuildTree &build_tree();

/* The build tree of the program at self: its directory's build-tree.txt (build_tree() reads the running program's). */
BuildTree build_tree_of(const std::string &self);

/* The build tree a file BUILD/ocifmap/build-tree.txt describes; none where its build= is not BUILD. */
BuildTree build_tree_in(const std::string &file);

/* The build tree's file, compiled into a program that knows it (tests/CMakeLists.txt); the commands leave it out. */
extern const char compiled_build_tree_file[];

/* The running program's own file, from /proc/self/exe; where it cannot be told, path is empty and why says why. */
struct Self {
    std::string path;
    std::string why;
};
Self own_path();

/* A place the models are looked for. */
struct ModelsPlace {
    std::string what; /* the option or setting naming it ("--models", "OCIFMAP_MODELS", ...); empty for a default */
    std::string dir;
};

/* The places, in order: the option alone when given, else the settings that are set and the build tree's. */
std::vector<ModelsPlace> models_places(const std::string &option_dir = std::string());

/* The places as one line: "OCIFMAP_MODELS=/a, /b, ...". */
std::string describe(const std::vector<ModelsPlace> &places);

/*
 * The modules named and everything they import or include, found below
 * the roots (searched recursively, the first root first): their files, in
 * the order found.  missing receives the names no root holds.
 */
std::vector<std::string> module_closure(const std::vector<std::string> &names, const std::vector<std::string> &roots,
                                        std::vector<std::string> &missing, bool recursive = true);

/* What dir lacks of the published modules and their imports (empty: it holds them). */
std::vector<std::string> missing_modules(const std::string &dir);

struct ModelsFound {
    std::string dir;     /* the directory holding the models; empty when none does */
    std::string message; /* when none does: one line naming what is missing and how to provide it */
    bool found() const { return !dir.empty(); }
};

/*
 * What to do when no place holds the models: a program of the build tree
 * may fetch them or configure the build; an installed command has its
 * options, its setting and the directory it was configured with (empty: none).
 */
std::string models_hint(bool in_build_tree, const std::string &configured);

/* The first place that holds the models. */
ModelsFound find_models_in(const std::vector<ModelsPlace> &places);
ModelsFound find_models(const std::string &option_dir = std::string());

}  // namespace ocifmap

#endif /* OCIFMAP_MODELS_H */

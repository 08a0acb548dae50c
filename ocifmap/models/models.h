/*
 * Where the published models are.
 *
 * The published modules are the OpenConfig project's, under their own
 * license: the repository does not hold them, it finds them.  A directory
 * holds the models when it holds a file (the rule of a module's file,
 * below) of every module of published_modules() and of every module or
 * submodule they import or include, but for the modules libyang holds
 * itself (libyang_modules()).  The directory is the first that holds them of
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

#include <sys/types.h>

#include <cstddef>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "files.h"
#include "yang_text.h"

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
 * The rule of a module's file, the one every reader follows: the lookup,
 * its listings (ocifmap-models --files and --loaded), the load of the
 * models into libyang (model_load.h), which gives libyang the bytes of
 * exactly the files it picks, and the scripts that ask it.
 *   - A module file is a regular file (a link to one counts) named NAME.yang
 *     or NAME@REVISION.yang (REVISION a date, YYYY-MM-DD), for the module or
 *     submodule NAME, in the directory or in a subdirectory below it; a link
 *     to a directory is not followed, and no other file (NAME.yin, or
 *     NAME@orig.yang, a suffix that is no date, among them) is read.
 *   - The revision a file holds is the latest of its revision statements
 *     (dates YYYY-MM-DD); of a file with none, the one its name gives
 *     (NAME@REVISION.yang); a plain NAME.yang with none holds no revision,
 *     older than any.
 *   - A module asked for without a revision (a published module, an import
 *     or include without revision-date) is its file of the latest revision;
 *     one asked for at a revision (revision-date REV) is its file holding
 *     REV, none there being a module missing ("NAME revision REV").  Of files
 *     that hold the same revision, the least deep below the directory, then
 *     the first in the byte order of their paths below it (NAME.yang before
 *     NAME@...).
 *   - Of several roots (module_closure()), a module is taken from the first
 *     that holds a file of it at the revision asked for.
 *   - A module libyang holds itself (libyang_modules()), asked for without a
 *     revision or at the one libyang holds, is libyang's: no file of the
 *     directory is read, listed or required for it, whatever it holds (one
 *     there is never given to libyang, which keeps its own).
 */

/* A module libyang holds in every context it makes: its name and the revision it holds. */
struct LibyangModule {
    const char *name;
    const char *revision;
};
const std::vector<LibyangModule> &libyang_modules();

/* Whether the module at revision (empty: none asked for) is libyang's own (above). */
bool libyangs_own(const std::string &name, const std::string &revision);

/* A module file as the rule picks it, read. */
struct ModuleFile {
    std::string name;                           /* the module or submodule it is the file of */
    std::string revision;                       /* the revision it holds (empty: none) */
    std::string stated;                         /* the revision its statements give (empty: none) */
    std::string path;                           /* as found below its root */
    std::string text;                           /* its bytes as they were read */
    std::vector<ModuleDependency> dependencies; /* its import and include statements */
};

/*
 * The modules below dir (searched recursively) that augment a tree of one
 * of the named modules: a top-level augment statement whose target starts
 * with a prefix the module binds to one of them ("/oc-if:interfaces/...").
 * Submodules count as the module they belong to.  In the order of their
 * names.  The file of every module below dir is read (and every file of a
 * module that has several, to tell its latest): one that cannot be throws
 * UnreadableModels.
 */
std::vector<std::string> augmenting_modules(const std::vector<std::string> &names, const std::string &dir);

/*
 * The modules the published models are loaded from, implemented: every
 * module of published_modules(), then every module of dir that augments
 * one of them.  What they import is loaded with them, implemented where an
 * implemented module refers to it.
 */
std::vector<std::string> modules_to_load(const std::string &dir);

/*
 * Every reader of a directory of the models reads it through a descriptor
 * of it, each directory below opened from the one it lies in, and each
 * module file there once.  A name just listed that is gone when it is
 * opened (ENOENT, ENOTDIR: the old copy of a directory being removed once a
 * new one took its name), or the directory's path naming another directory
 * (st_dev, st_ino) once everything was read, has the directory read again
 * from the start, so that what is read is of one state of it, never of
 * two; at most 8 times, then it is unreadable, "cannot read DIR: the models
 * kept changing while they were read".
 *
 * A directory of the models or a module file there that cannot be read, for
 * a reason other than memory: a fault of the models, what() "cannot read
 * PATH: REASON" (the system's reason).  The lookup and the listings below
 * never take such a name for an empty file or a directory without modules,
 * which would load the models without what it holds: a directory that
 * cannot be listed, a name there whose kind cannot be asked, a module file
 * that cannot be opened or read throws it.  A name not there (a link to
 * nothing, a root or a name gone, ENOENT or ENOTDIR) is none; memory
 * (ENOMEM) is std::bad_alloc (unless_out_of_memory()).
 */
class UnreadableModels : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/* The file of each named module below dir (its latest); a module without one is left out. */
std::vector<std::string> module_files(const std::vector<std::string> &names, const std::string &dir);

/*
 * What ocifmap loads from dir: the modules it loads implemented
 * (modules_to_load()), and the file of each and of everything they import or
 * include, read once (module_closure()'s files, with their bytes).  The load
 * (model_load.h) gives libyang these bytes and no others.
 */
struct ModelFiles {
    std::string dir;                  /* the directory read */
    std::vector<std::string> modules; /* loaded implemented, in loading order */
    std::vector<ModuleFile> files;    /* the files of the load, in module_closure()'s order */
    std::vector<size_t> implemented;  /* the index in files of each module of modules that has one */
    /* The index in files of the rule's pick for each ask of the load (a name, and the revision asked for or
       empty): every module of modules, every import and include of the files. */
    std::map<std::pair<std::string, std::string>, size_t> picks;
    std::vector<std::string> missing; /* what no file is found for: "NAME" or "NAME revision REV" */
    /* Where a module file that may augment the published ones cannot be read: "cannot read PATH: REASON" (the
       place search keeps it for the load to say; the rest is then empty). */
    std::string unreadable;
    bool ran_out = false; /* or memory ran out while one was read (the load throws std::bad_alloc) */
};
ModelFiles model_files(const std::string &dir);

/* The revision a module file holds by the rule above (empty: none); one that cannot be read throws UnreadableModels. */
std::string file_revision(const std::string &path);

/*
 * The name libyang's search of a directory takes as the file's, and takes
 * for a module asked for at the file's revision or without one where no
 * later revision of it is there: NAME@REVISION.yang, NAME.yang for a file
 * of no revision.
 */
std::string copy_name(const ModuleFile &file);

/*
 * Writes each file, its bytes as read, as copy_name() names it, into dir (a
 * directory of the caller's, without such names: none there is replaced, no
 * link followed), mode 0600; copies receives the path of every file it made,
 * whole or, where a write failed, part written.  Empty, or "cannot write
 * PATH: REASON" (memory: std::bad_alloc).
 */
std::string lay_down(const std::vector<ModuleFile> &files, const std::string &dir, std::vector<std::string> &copies);

/*
 * Who may change a file: its owner, its group and its mode (st_uid, st_gid,
 * st_mode).
 */
struct Ownership {
    uid_t uid;
    gid_t gid;
    mode_t mode;
};

/*
 * Whether nobody can change a file of this ownership who could not change
 * the program: it belongs to the program's owner or to root, and its group
 * or others may write it only where they may write the program too (its
 * group only where it is the program's).
 */
bool trusted_as_program(const Ownership &file, const Ownership &program);

/* The running program as the checks below take it: its file's ownership and its path as /proc/self/exe names it. */
struct Program {
    Ownership file{0, 0, 0};
    std::string path;
};

/*
 * The rule of a place the build tree's file names (the library, each models
 * place): no user but the program's owner and root can change what is read
 * there, and what it names.  check_place() walks the place's path as it is
 * written, component by component from "/", each link followed where it
 * stands (its text read from the directory it lies in, ".." taken after it,
 * as the kernel takes it; at most kMostLinks of them), and:
 *   - every directory on the way counts where it is one the program's own
 *     path passes through (from "/" down: whoever may change those may
 *     replace the program), or else where it belongs to the program's owner
 *     or root and either trusted_as_program() holds for it or it is sticky
 *     (as the temporary directory is): no one else may rename or remove the
 *     owner's or root's names there, and every other user's name is refused
 *     as itself ("NAME is owned by USER": a directory on the way by this
 *     rule, a link by the next, the place and the names below it by the
 *     last);
 *   - a link on the way counts where it is the owner's or root's (and lies
 *     in such a directory);
 *   - the place itself, and every name below it (the lookup reads every
 *     directory below a models place, the links there followed as on
 *     the way), follow trusted_as_program() with no sticky exception: a
 *     directory anyone may write, or a sticky one its group may, fails at
 *     once, so that the temporary directory is never searched.
 * A place that holds more than kMostPlaceEntries names below it is passed
 * over.  One that fails is said with the first name that does, and why:
 * "NAME is owned by USER", "NAME may be written by others", "PLACE holds
 * more than N entries" or "NAME: the error" (the place or a name on its
 * way not there, ENOENT or ENOTDIR: absent, as a place never made is; a
 * name on the way, the place or a name below it that the user who runs the
 * check cannot look at or list for another reason, EACCES and the like:
 * unreadable; ENOMEM is std::bad_alloc, unless_out_of_memory()).  Each
 * directory is judged before any name in it is looked at, and one below the
 * place is listed only once it holds: a name kept from the user inside
 * another user's directory is refused as that directory ("NAME is owned by
 * USER"), so that a name is unreadable only where every directory on its
 * way passed the rule, and no other user can make a place unreadable.
 * Where it counts, no other user can change a name the program then reads,
 * so the library is loaded and the models read by the path checked.  The
 * rule looks at names only through Names, so that a table of owners and
 * modes serves it as the file system does.
 */
constexpr int kMostLinks = 40;
constexpr size_t kMostPlaceEntries = 10000;

/* A name as lstat() gives it, with the text of a link. */
struct NameRecord {
    Ownership is{0, 0, 0};
    std::string link;
};

/* What check_place() looks at: the file system (file_names()), or a table. */
class Names {
public:
    Names() = default;
    Names(const Names &) = delete;
    Names &operator=(const Names &) = delete;
    virtual ~Names() = default;
    /* The record of path, a link not followed: 0, or the errno value. */
    virtual int look(const std::string &path, NameRecord &record) const = 0;
    /* The names in directory dir but "." and "..", at most most + 1 of them: 0, or the errno value. */
    virtual int list(const std::string &dir, size_t most, std::vector<std::string> &names) const = 0;
    /* Who uid is: the user's name where it has one, else "uid N". */
    virtual std::string user(uid_t uid) const = 0;
};
const Names &file_names();

struct PlaceChecked {
    std::string path;    /* the place with its links followed (where it counts: the path read) */
    std::string why;     /* empty where it counts; else the first name that fails and why ("... is owned by nobody") */
    bool absent = false; /* the place, or a name on its way, is not there (why says which) */
    /* A name on the way, the place or a name below it cannot be looked at or listed by the user who runs the
       check, every directory on its way having passed the rule (why: "NAME: REASON"). */
    bool unreadable = false;
};
PlaceChecked check_place(const std::string &place, const Program &program, const Names &names = file_names(),
                         size_t most_entries = kMostPlaceEntries);

/*
 * What the build writes for the programs of its build tree alone, in the
 * file BUILD/ocifmap/build-tree.txt, beside ocifmap and ocifmap-models: the
 * build directory, the library the build-tree ocifmap loads by default and
 * the models' places of the build tree, one "key=value" a line (build=,
 * library=, models=...).  A command takes it only from its own directory,
 * never from a directory above it, and only where its build= names the
 * directory above the file's.  Lying beside the command does not make it
 * the command owner's: in a sticky directory (mode 1777, as the temporary
 * directory is) another user can add a file, though they can neither
 * rename nor remove the command.  So the file is trusted exactly as far as
 * the program (the running program's file, /proc/self/exe): it counts only
 * as a regular file, not a link, of trusted_as_program(), on a way
 * check_place() finds counting (a test program's lies off its own path);
 * the library it
 * names and each models place only where check_place() finds them counting
 * (a library that does not leaves the program without a default library,
 * never one of another layout; a models place that does not is passed
 * over, or ends the lookup where a name of it cannot be read,
 * find_models_in).  Nothing of the build's modes is asked for: a tree
 * built under umask 002 has a group-writable file and program.  Installed,
 * the command finds none there (nothing of the build is installed or
 * compiled in).  A program that knows its build tree when it is compiled (a
 * test program, never installed) defines compiled_build_tree_file and is
 * given that tree's file instead, trusted as far as the test program.  Read
 * once.
 */
struct BuildTree {
    std::string build;               /* empty: the program is not within a build tree */
    std::string library;             /* empty: none that counts (library_refused says why) */
    std::string library_refused;     /* where the file names no library that counts: which and why */
    std::vector<std::string> models; /* in the order looked at */
    Program program;                 /* the program the places are checked for */
};
const BuildTree &build_tree();

/* The build tree of the program: its directory's build-tree.txt. */
BuildTree build_tree_of(const Program &program);

/*
 * The build tree a file BUILD/ocifmap/build-tree.txt describes, for the
 * program; none where its build= is not BUILD or where it is not trusted as
 * far as the program.
 */
BuildTree build_tree_in(const std::string &file, const Program &program);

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
    /* A place of the build tree's file: taken only where check_place() finds it counting for this program (a
       place the user names is the user's choice, not checked). */
    std::optional<Program> program = std::nullopt;
};

/* The places, in order: the option alone when given, else the settings that are set and the build tree's. */
std::vector<ModelsPlace> models_places(const std::string &option_dir = std::string());

/* The places as one line: "OCIFMAP_MODELS=/a, /b, ...". */
std::string describe(const std::vector<ModelsPlace> &places);

/*
 * The modules named and everything they import or include, found below
 * the roots by the rule of a module's file (the first root first): their
 * files, in the order found, each once.  missing receives what no root holds
 * ("NAME", "NAME revision REV"; a root not there holds none); a directory
 * below a root or a module file that cannot be read throws UnreadableModels.
 */
std::vector<std::string> module_closure(const std::vector<std::string> &names, const std::vector<std::string> &roots,
                                        std::vector<std::string> &missing);

/* Names as one line, "a, b, c", at most most of them (then " and N more"). */
std::string name_list(const std::vector<std::string> &names, size_t most = static_cast<size_t>(-1));

/* What a directory lacks, as the lookup says it: "DIR lacks a, b, ..." (at most six named). */
std::string lacking(const std::string &dir, const std::vector<std::string> &missing);

/* What dir lacks of the published modules and their imports (empty: it holds them); as module_closure() reads it. */
std::vector<std::string> missing_modules(const std::string &dir);

struct ModelsFound {
    std::string dir;     /* the directory holding the models; empty when none does */
    std::string message; /* when none does: one line naming what is missing and how to provide it, or the fault */
    ModelFiles models;   /* where one does: what ocifmap loads from it, as the search read it (model_files()) */
    bool found() const { return !dir.empty(); }
};

/*
 * What to do when no place holds the models: a program of the build tree
 * may fetch them or configure the build; an installed command has its
 * options, its setting and the directory it was configured with (empty: none).
 */
std::string models_hint(bool in_build_tree, const std::string &configured);

/*
 * The first place that holds the models.  A place with a program is taken
 * only where check_place() finds it counting, and is then read from the
 * path checked, its links followed.  One passed over is named, with the
 * first name that fails and why, where no place holds the models (an
 * absent one only among the places looked in).  A place whose directory or
 * a module file it needs cannot be read (UnreadableModels), or a place with
 * a program one of whose names check_place() finds unreadable (on its way,
 * the place itself or below it), ends the lookup there, not passed over,
 * message "published models not loaded: cannot read PATH: REASON": it may
 * hold the models asked for, and a later place's are not those.  Each place
 * is read once: the place taken gives its reading (models) to the load,
 * which reads no file again.
 */
ModelsFound find_models_in(const std::vector<ModelsPlace> &places);
ModelsFound find_models(const std::string &option_dir = std::string());

}  // namespace ocifmap

#endif /* OCIFMAP_MODELS_H */

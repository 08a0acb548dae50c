// ocifmap-models: where the published models are, for the scripts, the
// Makefile and CI (the lookup of models.h, the one ocifmap and the tests use).
//
//   ocifmap-models [--models DIR]   the directory holding the models on stdout; else one line naming
//                                   what is missing and how to provide it on stderr, exit 1
//   ocifmap-models --files ROOT...  the files of the published modules and of everything they import,
//                                   found below the ROOTs, one a line; exit 1 naming what none holds
//   ocifmap-models --loaded [--models DIR]
//                                   loads the models of the directory found as ocifmap does (model_load.h),
//                                   then lists the files of the modules loaded implemented (the published
//                                   modules and the modules augmenting them), one a line
//   ocifmap-models --lay-down COPY [--models DIR]
//                                   loads them so, makes the directory COPY (it must not be there) and lays
//                                   down in it the files ocifmap loads, named as libyang's search takes them:
//                                   a directory another program that searches for modules is given, to load
//                                   the same files; prints the copies of the modules loaded implemented
//   ocifmap-models --revision FILE...
//                                   the revision each module file holds as the lookup reads it, one a line
//                                   (an empty line for none)
//   ocifmap-models --exchange NEW DIR
//                                   puts the directory NEW in DIR's place in one step (exchange.h), DIR's
//                                   earlier content then at NEW; where DIR is not there, NEW is renamed to it
// Every reader takes a module's file by the rule models.h gives.  The lookup alone (no option but --models)
// finds the models and does not load them.
//
// Exit status: 0 found, 1 not found, a directory or module file of the models that cannot be read, or models
// that do not load (--loaded, --lay-down): one line names what is missing, or the file and why, with nothing
// listed or left; 2 a bad command line; 3 memory ran out (one line says so); 4 what it prints, or the copy
// --lay-down makes, could not be written: one line says why, and nothing of the copy is left.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

#include "exchange.h"
#include "model_load.h"
#include "models.h"
#include "yfwhost/printable.h"

namespace {

int usage() {
    (void)std::fprintf(stderr,
                       "usage: ocifmap-models [--loaded | --lay-down COPY] [--models DIR]\n"
                       "       ocifmap-models --files ROOT...\n"
                       "       ocifmap-models --revision FILE...\n"
                       "       ocifmap-models --exchange NEW DIR\n");
    return 2;
}

int say(const std::string &line) {
    (void)std::fprintf(stderr, "ocifmap-models: %s\n", yfwhost::json::printable(line).c_str());
    return 1;
}

/* The status of a write that failed (an output, or the copy --lay-down makes), once one line says why. */
constexpr int kUnwritten = 4;

/* Whether the models the lookup read load as ocifmap loads them; else one line says why. */
bool loads(const ocifmap::ModelFiles &set) {
    std::string why;
    ly_ctx *ctx = ocifmap::load_models(set, why);
    if (ctx == nullptr) {  // said as the lookup says models it cannot read
        (void)std::fprintf(stderr, "%s\n", yfwhost::json::printable("published models not loaded: " + why).c_str());
        return false;
    }
    ly_ctx_destroy(ctx);
    return true;
}

/* What the command prints, said where it could not be written. */
int printed(const std::string &out, int status = 0) {
    if (const int err = ocifmap::write_all(STDOUT_FILENO, out); err != 0) {
        say("cannot write the standard output: " + ocifmap::error_reason(err));
        return kUnwritten;
    }
    return status;
}

/*
 * The load's files laid down in copy, a directory made anew; the copies of the modules loaded implemented.
 * Where one cannot be written, or the list of them, what was made goes.
 */
int lay_down(const std::string &copy, const ocifmap::ModelFiles &set) {
    if (!loads(set)) return 1;
    if (::mkdir(copy.c_str(), 0700) != 0) {
        const int err = errno;
        return say("cannot make " + copy + ": " + ocifmap::error_reason(err));
    }
    std::vector<std::string> copies;
    auto unmade = [&copy, &copies] {
        for (const std::string &c : copies) (void)::unlink(c.c_str());
        (void)::rmdir(copy.c_str());
    };
    if (const std::string why = ocifmap::lay_down(set.files, copy, copies); !why.empty()) {
        unmade();
        say(why);
        return kUnwritten;
    }
    std::string out;
    for (const size_t i : set.implemented) out += copies[i] + "\n";
    const int status = printed(out);
    if (status != 0) unmade();
    return status;
}

/* The files of the published modules' closure below the roots (--files), one a line. */
int files_below(const std::vector<std::string> &roots) {
    std::vector<std::string> names, missing;
    for (const ocifmap::PublishedModule &m : ocifmap::published_modules()) names.push_back(m.name);
    std::string out;
    for (const std::string &f : ocifmap::module_closure(names, roots, missing)) out += f + "\n";
    const int status = printed(out);
    if (status != 0 || missing.empty()) return status;
    (void)std::fprintf(stderr, "ocifmap-models: no module file below the roots for %s\n",
                       yfwhost::json::printable(ocifmap::name_list(missing)).c_str());
    return 1;
}

int lookup(int argc, char **argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--files") {
        if (args.size() < 2) return usage();
        return files_below(std::vector<std::string>(args.begin() + 1, args.end()));
    }
    if (!args.empty() && args[0] == "--revision") {
        if (args.size() < 2) return usage();
        std::string lines;
        for (size_t i = 1; i < args.size(); ++i) lines += ocifmap::file_revision(args[i]) + "\n";
        return printed(lines);
    }
    if (!args.empty() && args[0] == "--exchange") {
        if (args.size() != 3) return usage();
        const std::string why = ocifmap::put_in_place(args[1], args[2]);
        return why.empty() ? 0 : say(why);
    }
    std::vector<std::string> rest = args;
    const bool loaded = !rest.empty() && rest[0] == "--loaded";
    if (loaded) rest.erase(rest.begin());
    std::string copy;
    if (!loaded && !rest.empty() && rest[0] == "--lay-down") {
        if (rest.size() < 2 || rest[1].empty()) return usage();
        copy = rest[1];
        rest.erase(rest.begin(), rest.begin() + 2);
    }
    std::string dir;
    if (rest.size() == 2 && rest[0] == "--models") {
        dir = rest[1];
        if (dir.empty()) return usage();
    } else if (rest.size() == 1 && rest[0].rfind("--models=", 0) == 0) {
        dir = rest[0].substr(9);
        if (dir.empty()) return usage();
    } else if (!rest.empty()) {
        return usage();
    }
    const ocifmap::ModelsFound found = ocifmap::find_models(dir);
    if (!found.found()) {
        (void)std::fprintf(stderr, "%s\n", yfwhost::json::printable(found.message).c_str());
        return 1;
    }
    if (!copy.empty()) return lay_down(copy, found.models);
    if (!loaded) return printed(found.dir + "\n");
    if (!loads(found.models)) return 1;
    std::string out;
    for (const size_t i : found.models.implemented) out += found.models.files[i].path + "\n";
    return printed(out);
}

}  // namespace

// Memory that runs out is no answer of the lookup: not "not found", which a script takes for models to fetch.
// What the models' messages hold (paths, the system's reasons) is said on one line, escaped.
int main(int argc, char **argv) {
    try {
        try {
            return lookup(argc, argv);
        } catch (const ocifmap::UnreadableModels &e) {  // no list of files without the file's own
            (void)std::fprintf(stderr, "ocifmap-models: %s\n", yfwhost::json::printable(e.what()).c_str());
            return 1;
        }
    } catch (const std::bad_alloc &) {
        (void)std::fputs("ocifmap-models: memory ran out\n", stderr);
        return 3;
    }
}

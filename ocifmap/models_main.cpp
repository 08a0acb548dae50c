// ocifmap-models: where the published models are, for the scripts, the
// Makefile and CI (the lookup of models.h, the one ocifmap and the tests use).
//
//   ocifmap-models [--models DIR]   the directory holding the models on stdout; else one line naming
//                                   what is missing and how to provide it on stderr, exit 1
//   ocifmap-models --files ROOT...  the files of the published modules and of everything they import,
//                                   found below the ROOTs, one a line; exit 1 naming what none holds
//   ocifmap-models --loaded [--models DIR]
//                                   the files of the modules ocifmap loads implemented from the directory
//                                   found (the published modules and the modules augmenting them), one a line
//
// Exit status: 0 found, 1 not found or a directory or module file of the models that cannot be read (one line
// names what is missing, or the file and why), 2 a bad command line, 3 memory ran out (one line says so).
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "models.h"

namespace {

int usage() {
    (void)std::fprintf(stderr,
                       "usage: ocifmap-models [--loaded] [--models DIR]\n       ocifmap-models --files ROOT...\n");
    return 2;
}

int lookup(int argc, char **argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--files") {
        if (args.size() < 2) return usage();
        std::vector<std::string> names, missing;
        for (const ocifmap::PublishedModule &m : ocifmap::published_modules()) names.push_back(m.name);
        const std::vector<std::string> files =
            ocifmap::module_closure(names, std::vector<std::string>(args.begin() + 1, args.end()), missing);
        for (const std::string &f : files) std::printf("%s\n", f.c_str());
        if (missing.empty()) return 0;
        std::string list;
        for (const std::string &m : missing) list += (list.empty() ? "" : ", ") + m;
        (void)std::fprintf(stderr, "ocifmap-models: no module file below the roots for %s\n", list.c_str());
        return 1;
    }
    std::vector<std::string> rest = args;
    const bool loaded = !rest.empty() && rest[0] == "--loaded";
    if (loaded) rest.erase(rest.begin());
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
        (void)std::fprintf(stderr, "%s\n", found.message.c_str());
        return 1;
    }
    if (!loaded) {
        std::printf("%s\n", found.dir.c_str());
        return 0;
    }
    for (const std::string &f : ocifmap::module_files(ocifmap::modules_to_load(found.dir), found.dir))
        std::printf("%s\n", f.c_str());
    return 0;
}

}  // namespace

// Memory that runs out is no answer of the lookup: not "not found", which a script takes for models to fetch.
int main(int argc, char **argv) {
    try {
        return lookup(argc, argv);
    } catch (const ocifmap::UnreadableModels &e) {  // no list of files without the file's own
        (void)std::fprintf(stderr, "ocifmap-models: %s\n", e.what());
        return 1;
    } catch (const std::bad_alloc &) {
        (void)std::fputs("ocifmap-models: memory ran out\n", stderr);
        return 3;
    }
}

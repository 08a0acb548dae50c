// The check of the library search paths (scripts/check-search-paths.sh) over programs linked here with each kind
// of RUNPATH or RPATH entry: an absolute or $ORIGIN-relative one passes, an empty one (the working directory to
// the dynamic loader, as CMake's padding of a build RUNPATH leaves them) or a relative one fails, named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ocifmap_run.h"

namespace {

using ocifmaptest::Result;
using ocifmaptest::run_program;
using ocifmaptest::TempDir;

TEST(SearchPathCheck, TakesAbsoluteAndOriginRelativeEntriesAndNamesAnEmptyOrRelativeOne) {
    struct Case {
        const char *what;
        std::vector<std::string> flags;  // the link's
        int rc;
        std::string said;  // the line that names the file (after its path), or the start of the ok line
    };
    const Case cases[] = {
        {"none", {}, 0, "ok: 1 files with a dynamic section"},
        {"$ORIGIN-relative, as the build tree's", {"-Wl,-rpath,$ORIGIN/../host"}, 0, "ok: 1 files"},
        {"$ORIGIN alone, ${ORIGIN} and absolute", {"-Wl,-rpath,$ORIGIN:${ORIGIN}/lib:/usr/lib"}, 0, "ok: 1 files"},
        {"padded for an install to rewrite", {"-Wl,-rpath,$ORIGIN/../host::::"}, 1,
         ": RUNPATH '$ORIGIN/../host::::' holds 4 empty entries (the working directory)"},
        {"one empty entry, as an RPATH", {"-Wl,--disable-new-dtags", "-Wl,-rpath,:/usr/lib"}, 1,
         ": RPATH ':/usr/lib' holds 1 empty entry (the working directory)"},
        {"relative", {"-Wl,-rpath,lib:$ORIGINAL"}, 1,
         ": RUNPATH 'lib:$ORIGINAL' holds the relative entries 'lib' '$ORIGINAL'"},
        {"empty and relative", {"-Wl,-rpath,:lib"}, 1,
         ": RUNPATH ':lib' holds 1 empty entry (the working directory) and the relative entry 'lib'"},
    };
    for (const Case &c : cases) {
        TempDir dir;
        const std::string source = dir.write("main.c", "int main(void) { return 0; }\n");
        const std::string program = dir.path() + "/program";
        std::vector<std::string> args = {source, "-o", program};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        const Result linked = run_program(OCIFMGR_C_COMPILER, args);
        ASSERT_EQ(0, linked.rc) << c.what << ": " << linked.err;
        const Result r = run_program(OCIFMGR_SOURCE_DIR "/scripts/check-search-paths.sh", {dir.path()});
        EXPECT_EQ(c.rc, r.rc) << c.what << ": " << r.out << r.err;
        const std::string line = c.rc == 0 ? c.said : "FAIL: " + program + c.said + "\n";
        EXPECT_EQ(0u, r.out.find(line)) << c.what << ": " << r.out;
    }
}

}  // namespace

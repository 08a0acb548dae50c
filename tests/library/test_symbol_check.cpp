// scripts/check-symbols.sh over small libraries compiled here: a name listed as an undefined reference (U)
// counts under the checking variant a fortified build calls in its place (_FORTIFY_SOURCE=2 at -O2, as a
// distribution's flags give it: __syslog_chk for syslog), under that variant only, and is missed where the
// library calls neither.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "ocifmap_run.h"

#ifndef OCIFMGR_C_COMPILER
#define OCIFMGR_C_COMPILER "cc"
#endif

namespace {

using ocifmaptest::Result;
using ocifmaptest::run_program;
using ocifmaptest::TempDir;

struct SymbolCase {
    const char *name;
    const char *source;  // the library's C source
    const char *flags;   // its compiler flags besides -shared -fPIC
    const char *called;  // the name its dynamic symbol table holds as an undefined reference
    const char *failure;  // what the check says (empty: it passes)
};
void PrintTo(const SymbolCase &c, std::ostream *os) { *os << c.name; }

const char *const kSyslog = "#include <syslog.h>\nvoid say(const char *w) { syslog(LOG_INFO, \"%s\", w); }\n";
const char *const kVsyslog =
    "#include <stdarg.h>\n#include <syslog.h>\n"
    "void say(const char *f, ...) { va_list a; va_start(a, f); vsyslog(LOG_INFO, f, a); va_end(a); }\n";
const char *const kFortified = "-O2 -D_FORTIFY_SOURCE=2";

class SymbolCheckUndefined : public ::testing::TestWithParam<SymbolCase> {};

TEST_P(SymbolCheckUndefined, AListedNameCountsUnderItsNameOrItsFortifiedVariant) {
    const SymbolCase &c = GetParam();
    TempDir dir;
    const std::string source = dir.write("lib.c", c.source);
    const std::string lib = dir.path() + "/lib.so";
    const Result built = run_program("/bin/sh", {"-c", std::string("\"$1\" ") + c.flags + " -shared -fPIC -o \"$2\" \"$3\"",
                                                 "sh", OCIFMGR_C_COMPILER, lib, source});
    ASSERT_EQ(0, built.rc) << built.err;
    const Result undefined =
        run_program("/bin/sh", {"-c", "nm -D --undefined-only \"$1\" | awk '{ sub(/@.*/, \"\", $NF); print $NF }'",
                                "sh", lib});
    const std::vector<std::string> called = ocifmaptest::lines_of(undefined.out);
    ASSERT_NE(called.end(), std::find(called.begin(), called.end(), c.called)) << lib << " calls " << undefined.out;
    const std::string names = dir.write("names.txt", "# a listed undefined reference\nsyslog U\n");
    const Result r = run_program("/bin/bash", {std::string(OCIFMGR_SOURCE_DIR) + "/scripts/check-symbols.sh", lib, names});
    if (std::string(c.failure).empty()) {
        EXPECT_EQ(0, r.rc) << r.out << r.err;
    } else {
        EXPECT_EQ(1, r.rc) << r.out << r.err;
        EXPECT_NE(std::string::npos, r.out.find(c.failure)) << r.out;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Builds, SymbolCheckUndefined,
    ::testing::Values(SymbolCase{"Plain", kSyslog, "-O0", "syslog", ""},
                      SymbolCase{"Fortified", kSyslog, kFortified, "__syslog_chk", ""},
                      SymbolCase{"AnotherNamesFortifiedVariant", kVsyslog, kFortified, "__vsyslog_chk",
                                 "FAIL: syslog is not an undefined reference of the library (nor __syslog_chk)"},
                      SymbolCase{"AnotherName", kVsyslog, "-O0", "vsyslog",
                                 "FAIL: syslog is not an undefined reference of the library (nor __syslog_chk)"}),
    [](const ::testing::TestParamInfo<SymbolCase> &i) { return std::string(i.param.name); });

}  // namespace

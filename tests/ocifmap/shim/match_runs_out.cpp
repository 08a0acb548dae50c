// Loaded into the command (LD_PRELOAD): while libyang parses a document
// (lyd_parse_data_mem), the first allocation of a match of the pattern
// library (pcre2_match, checking a value against its type's pattern) fails
// as the C library's does when memory runs out (ENOMEM), once; every other
// allocation goes through.  Where OCIFMAP_PARSE_REPORT names a file, each
// parse appends to it the code libyang answered and whether a match ran out
// in it: "answered N, ran out R".
#include <dlfcn.h>
#include <errno.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <libyang/libyang.h>

extern "C" void *__libc_malloc(size_t n);

namespace {

bool g_parsing = false;
bool g_matching = false;
bool g_ran_out = false;

template <typename F>
F next(const char *name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" void *malloc(size_t n) noexcept {
    if (g_parsing && g_matching && !g_ran_out) {
        g_ran_out = true;
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(n);
}

// The pattern library's match of 8-bit text, as libyang's headers declare it (pcre2.h, code units of 8 bits).
extern "C" int pcre2_match_8(const pcre2_code_8 *code, PCRE2_SPTR8 subject, PCRE2_SIZE length, PCRE2_SIZE start,
                             uint32_t options, pcre2_match_data_8 *match_data, pcre2_match_context_8 *context) {
    static const auto real = next<decltype(&pcre2_match_8)>("pcre2_match_8");
    g_matching = true;
    const int rc = real(code, subject, length, start, options, match_data, context);
    g_matching = false;
    return rc;
}

extern "C" LY_ERR lyd_parse_data_mem(const struct ly_ctx *ctx, const char *data, LYD_FORMAT format,
                                     uint32_t parse_options, uint32_t validate_options, struct lyd_node **tree) {
    static const auto real = next<decltype(&lyd_parse_data_mem)>("lyd_parse_data_mem");
    const bool before = g_ran_out;
    g_parsing = true;
    const LY_ERR r = real(ctx, data, format, parse_options, validate_options, tree);
    g_parsing = false;
    if (const char *report = std::getenv("OCIFMAP_PARSE_REPORT")) {
        if (FILE *f = std::fopen(report, "ae")) {
            (void)std::fprintf(f, "answered %d, ran out %d\n", static_cast<int>(r), g_ran_out && !before ? 1 : 0);
            (void)std::fclose(f);
        }
    }
    return r;
}

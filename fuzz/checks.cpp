// The checks of the fuzz targets (checks.h).
#include "checks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "ocifmgr/yfw_types.h"
#include "yfwhost/host.h"

namespace ocif_fuzz {

// Gives the fuzz targets their verdicts on a finished run. The target hands over a session, a
// status or an output text; a broken check prints its evidence to stderr and aborts, so the caller
// sees no return value. Failures without a subject instead follow a mode read once per process,
// and in report mode they gather in a list shared by the whole process. A status outside the
// switch, zero included, counts as no failure, so a new error code stays outside the subject check
// until it is added here.
bool is_failure(uint32_t status) {
    switch (status) {
    case YFW_MAP_ERR_INVALID_ARGS:
    case YFW_MAP_ERR_NO_SUBTREE:
    case YFW_MAP_ERR_UNSUPPORTED:
    case YFW_MAP_ERR_LIST_KEY:
    case YFW_MAP_ERR_KEY_DELETE:
    case YFW_MAP_ERR_AUGMENT:
    case YFW_MAP_ERR_NO_MEMORY:
    case YFW_MAP_ERR_NOT_FOUND:
    case YFW_MAP_UNMAPPED_LEAF: return true;
    default: return false;
    }
}

// Eight zero-padded digits, so 5 becomes "0x00000005"; with the prefix and the NUL that is 11 of
// the 16 bytes.
std::string status_text(uint32_t status) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08x", status);
    return buf;
}

void check_balanced(const std::string &what, yfwhost::Session &s) {
    if (s.hierarchy_depth() == 0 && s.itree_size() == 0 && s.state()->out_list_depth == 0) return;
    std::fprintf(stderr, "%s left the stacks unbalanced: hierarchy %zu, itree %zu, output list %u\n", what.c_str(),
                 s.hierarchy_depth(), s.itree_size(), static_cast<unsigned>(s.state()->out_list_depth));
    std::abort();
}

bool twice(const uint8_t *data, size_t size) {
    // Read once, on the first call. Unset or empty means 1; text that is no number parses as 0,
    // which turns the second run off.
    static const unsigned long every = [] {
        const char *v = std::getenv("OCIF_FUZZ_TWICE");
        return v == nullptr || *v == '\0' ? 1ul : std::strtoul(v, nullptr, 10);
    }();
    if (every <= 1) return every == 1;
    uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a: one input, one answer
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 0x100000001b3ull;
    return h % every == 0;
}

void check_same(const std::string &what, const std::string &first, const std::string &second) {
    if (first == second) return;
    size_t at = 0;
    while (at < first.size() && at < second.size() && first[at] == second[at]) ++at;
    std::fprintf(stderr, "%s gave another output the second time (from byte %zu):\n--- first\n%s\n--- second\n%s\n",
                 what.c_str(), at, first.c_str(), second.c_str());
    std::abort();
}

// A match needs all 23 characters to fit, so a bare date or time is left alone. Separators stay:
// "12:00:00.  7" at the end of a stamp becomes "##:##:##.###", and the text keeps its length.
std::string mask_stamps(std::string text) {
    // "YYYY-MM-DD HH:MM:SS.mmm", the milliseconds padded with spaces ("%3ld").
    static const char kForm[] = "dddd-dd-dd dd:dd:dd.mmm";
    constexpr size_t kLen = sizeof kForm - 1;
    auto fits = [](char form, char c) {
        if (form == 'd') return c >= '0' && c <= '9';
        if (form == 'm') return c == ' ' || (c >= '0' && c <= '9');
        return c == form;
    };
    for (size_t i = 0; i + kLen <= text.size(); ++i) {
        bool match = true;
        for (size_t k = 0; k < kLen && match; ++k) match = fits(kForm[k], text[i + k]);
        if (!match) continue;
        for (size_t k = 0; k < kLen; ++k)
            if (kForm[k] == 'd' || kForm[k] == 'm') text[i + k] = '#';
        // Together with the loop's own increment this lands just past the stamp.
        i += kLen - 1;
    }
    return text;
}

SubjectMode subject_mode() {
    static const SubjectMode mode = [] {
        const char *v = std::getenv("OCIF_FUZZ_SUBJECTS");
        // Unlike the variable read in twice(), one that is set but empty is not taken as unset: it
        // matches no mode and aborts.
        if (v == nullptr || std::strcmp(v, "enforce") == 0) return SubjectMode::Enforce;
        if (std::strcmp(v, "report") == 0) return SubjectMode::Report;
        if (std::strcmp(v, "off") == 0) return SubjectMode::Off;
        std::fprintf(stderr, "OCIF_FUZZ_SUBJECTS is off, report or enforce, not '%s'\n", v);
        std::abort();
    }();
    return mode;
}

// A trace record reads "#<n>: ERR: <function>:<line> ctx=...".
std::string last_error_site() {
    const std::vector<std::string> &recs = yfwhost::trace_records();
    // Newest first, so "#12: ERR: walk:34 ctx=1" yields "walk:34" if no later record is an error.
    for (auto it = recs.rbegin(); it != recs.rend(); ++it) {
        const size_t at = it->find(": ERR: ");
        if (at == std::string::npos) continue;
        const size_t from = at + 7;
        const size_t to = it->find(" ctx=", from);
        return it->substr(from, to == std::string::npos ? std::string::npos : to - from);
    }
    return "-";
}

namespace {
std::vector<std::string> &report() {
    // Never deleted, so the list is still valid while static objects are destroyed at exit.
    static std::vector<std::string> *r = new std::vector<std::string>();
    return *r;
}
}  // namespace

const std::vector<std::string> &subject_report() { return report(); }

void no_subject(const std::string &line) {
    const SubjectMode mode = subject_mode();
    if (mode == SubjectMode::Off) return;
    if (mode == SubjectMode::Enforce) {
        std::fprintf(stderr, "failure without a subject: %s\n", line.c_str());
        std::abort();
    }
    // The whole line is the key: the same walker and status from another origin is reported again.
    static std::set<std::string> *seen = new std::set<std::string>();
    if (!seen->insert(line).second) return;
    report().push_back(line);
    std::fprintf(stderr, "failure without a subject: %s\n", line.c_str());
    // Opened and closed for each line, so lines already written survive a later abort. A file that
    // cannot be opened is skipped silently.
    if (const char *file = std::getenv("OCIF_FUZZ_REPORT")) {
        if (FILE *f = std::fopen(file, "a")) {
            std::fprintf(f, "%s\n", line.c_str());
            std::fclose(f);
        }
    }
}

}  // namespace ocif_fuzz

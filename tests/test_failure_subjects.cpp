// Every failure of the library names its subject (the request state's
// error_subject): run over the inputs the project keeps and makes (the
// fuzz targets' seeds and kept findings, seeds with bytes changed, and
// fixed pseudo-random inputs), each walk that answers a failure status must
// leave a subject that is not empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ocifmgr/yfw_types.h"
#include "targets.h"
#include "tree_decoder.h"
#include "yfwhost/host.h"

namespace fs = std::filesystem;

namespace {

const fs::path kFuzzDir = fs::path(OCIFMGR_SOURCE_DIR) / "fuzz";

std::vector<uint8_t> read_file(const fs::path &p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::vector<fs::path> files_in(const fs::path &dir) {
    std::vector<fs::path> out;
    if (!fs::is_directory(dir)) return out;
    for (const auto &de : fs::directory_iterator(dir))
        if (de.is_regular_file()) out.push_back(de.path());
    std::sort(out.begin(), out.end());
    return out;
}

// The statuses a walk of the library fails with.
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

// The inputs of one target: its seeds and kept findings, each seed again
// with a few bytes changed, and pseudo-random inputs.
std::vector<std::vector<uint8_t>> inputs_of(const ocif_fuzz::Target &t) {
    std::vector<std::vector<uint8_t>> out;
    const std::string prefix = std::string(t.name) + "-";
    for (const fs::path &f : files_in(kFuzzDir / ("corpus_" + std::string(t.name)))) out.push_back(read_file(f));
    for (const fs::path &f : files_in(kFuzzDir / "crashes"))
        if (f.filename().string().compare(0, prefix.size(), prefix) == 0) out.push_back(read_file(f));
    std::mt19937 rng(28u + static_cast<uint32_t>(std::strlen(t.name)));
    const size_t kept = out.size();
    for (size_t k = 0; k < kept; ++k) {
        for (int m = 0; m < 12; ++m) {
            std::vector<uint8_t> in = out[k];
            if (in.empty()) break;
            for (int b = 0; b < 1 + m % 3; ++b) in[rng() % in.size()] = static_cast<uint8_t>(rng());
            out.push_back(std::move(in));
        }
    }
    for (int i = 0; i < 300; ++i) {
        std::vector<uint8_t> in(rng() % 512);
        for (uint8_t &b : in) b = static_cast<uint8_t>(rng());
        out.push_back(std::move(in));
    }
    return out;
}

// Whether a run may fail without a subject: a fault of the input keeps the
// subject's copy from being made, or hands a failure status of the library's
// to the walk as a platform status.
bool subject_may_be_lost(const ocif_fuzz::Target &t, const std::vector<uint8_t> &in) {
    const size_t skip = t.entries.size() > 1 && !in.empty() ? 1 : 0;
    ocif_fuzz::Arena arena;
    ocif_fuzz::Case c;
    ocif_fuzz::decode(in.data() + skip, in.size() - skip, arena, c, t.steps);
    for (const ocif_fuzz::Fault &f : c.faults) {
        const char *op = ocif_fuzz::fault_ops()[f.op % ocif_fuzz::fault_ops().size()];
        if (std::strcmp(op, "yfw_strdup") == 0 || (f.status == 7 && is_failure(f.word))) return true;
    }
    return false;
}

// Where a failure came from: the function and line of the last error record
// when the input runs again with its messages on (header bit 6).
std::string origin_of(const ocif_fuzz::Target &t, std::vector<uint8_t> in) {
    const size_t header = t.entries.size() > 1 ? 1 : 0;
    if (in.size() <= header) in.resize(header + 1, 0);
    in[header] |= 0x40u;
    std::string origin = "-";
    ocif_fuzz::run(t, in.data(), in.size(), [&](const ocif_fuzz::Outcome &, yfwhost::Session &) {
        const std::vector<std::string> &records = yfwhost::trace_records();
        for (auto r = records.rbegin(); r != records.rend(); ++r) {
            const size_t at = r->find(": ERR: ");
            if (at == std::string::npos) continue;
            origin = r->substr(at + 7, r->find(' ', at + 7) - (at + 7));
            break;
        }
    });
    return origin;
}

struct Census {
    size_t failures = 0;
    size_t named = 0;
    size_t excused = 0;  // failures whose subject a fault of the input took
    std::map<std::string, size_t> unnamed;  // "<walker> <status>" -> runs
};

TEST(FailureSubjects, EveryFailureOfTheKeptAndMadeInputsNamesItsSubject) {
    Census all;
    for (const ocif_fuzz::Target &t : ocif_fuzz::targets()) {
        std::vector<std::string> unnamed;
        for (const std::vector<uint8_t> &in : inputs_of(t)) {
            ocif_fuzz::run(t, in.data(), in.size(), [&](const ocif_fuzz::Outcome &o, yfwhost::Session &s) {
                if (!is_failure(o.status)) return;
                ++all.failures;
                const char *subject = s.state()->error_subject;
                if (subject != nullptr && subject[0] != '\0') {
                    ++all.named;
                    return;
                }
                char status[16];
                std::snprintf(status, sizeof status, "0x%08x", o.status);
                unnamed.push_back(std::string(o.entry != nullptr ? o.entry->walker : "-") + " " + status);
            });
            if (!unnamed.empty() && subject_may_be_lost(t, in)) {
                all.excused += unnamed.size();
                unnamed.clear();
            }
            for (const std::string &u : unnamed) ++all.unnamed[u + " at " + origin_of(t, in)];
            unnamed.clear();
        }
    }
    std::printf("%zu failures, %zu name their subject, %zu lost it to a fault of the input\n", all.failures,
                all.named, all.excused);
    for (const auto &[what, runs] : all.unnamed) ADD_FAILURE() << what << ": " << runs << " runs without subject";
    EXPECT_GT(all.failures, 0u);
}

}  // namespace

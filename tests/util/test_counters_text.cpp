// Counter texts without the C library's formatting: u64_text writes what
// "%" PRIu64 writes, u64_of_text reads what strtoull(text, nullptr, 10)
// reads, for the edges and for many generated texts.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "util/counters.h"

namespace {

// Gives the expected text from the C library itself. A uint64_t prints at most 20 digits, so 32
// bytes hold it with its terminator.
std::string printed(uint64_t v) {
    char buf[32];
    snprintf(buf, sizeof buf, "%" PRIu64, v);
    return buf;
}

TEST(CounterText, WritesWhatPrintfWrites) {
    // The values sit on both sides of a change in length, such as 99 and 100, or the step from 19
    // to 20 digits.
    std::vector<uint64_t> values = {0, 1, 9, 10, 99, 100, 4294967295ull, 4294967296ull, 9999999999999999999ull,
                                    10000000000000000000ull, UINT64_MAX - 1, UINT64_MAX};
    std::mt19937_64 rng(27);
    // The shift spreads the values over all magnitudes: k = 0 keeps 64 bits, k = 63 leaves just 0
    // or 1.
    for (int k = 0; k < 2000; ++k) values.push_back(rng() >> (k % 64));
    for (uint64_t v : values) {
        char out[ocif::util::kU64Text];
        ocif::util::u64_text(out, v);
        EXPECT_EQ(printed(v), out) << v;
    }
}

TEST(CounterText, ReadsWhatStrtoullReads) {
    // A minus sign negates in unsigned arithmetic, so "-1" reads as UINT64_MAX. Overflow gives
    // UINT64_MAX with either sign, and "0x10" stops at the x and reads as 0.
    std::vector<std::string> texts = {"", "0", "00012", "42", "-0", "-1", "+7", "+", "-", " 12", "\t\n\v\f\r 5",
                                      "12abc", "abc", "1 2", "--1", "+-1", "0x10", "18446744073709551615",
                                      "18446744073709551616", "99999999999999999999999", "-18446744073709551615",
                                      "-18446744073709551616", " -42x", "4294967296"};
    std::mt19937 rng(27);
    const char alphabet[] = "0123456789 +-x\t";
    for (int k = 0; k < 5000; ++k) {
        std::string t;
        const int n = static_cast<int>(rng() % 26);
        // The -1 keeps the alphabet's terminating zero out of the texts.
        for (int i = 0; i < n; ++i) t += alphabet[rng() % (sizeof alphabet - 1)];
        texts.push_back(t);
    }
    for (const std::string &t : texts)
        EXPECT_EQ(strtoull(t.c_str(), nullptr, 10), ocif::util::u64_of_text(t.c_str())) << "'" << t << "'";
}

}  // namespace

/*
 * Counters and time stamps of the read direction, as the handlers publish them:
 *
 *   saturating_add(a, b)       a 64-bit counter sum, 2^64-1 where it would wrap
 *   u64_text(out, v)           a counter as decimal text
 *   u64_of_text(text)          a decimal text read as strtoull(text, nullptr, 10) reads it
 *   seconds_back(s, stamp_ns)  how far back "s seconds ago" lies: s, or for 0 the platform
 *                              time stamp in whole seconds (the rule of the time-stamp text)
 *   moment_ns(s)               the moment s seconds before now, in nanoseconds since the epoch,
 *                              now being the platform's clock (fts_get_stamp_fast)
 *
 * yfw_convert_seconds_to_timestamp (counters_time.cpp) names the same moment as local-time text.
 */
#ifndef OCIFMGR_UTIL_COUNTERS_H
#define OCIFMGR_UTIL_COUNTERS_H

#include <stddef.h>
#include <stdint.h>

namespace ocif::util {

/* Any u64 in decimal, and the terminator. */
inline constexpr size_t kU64Text = 21;

inline uint64_t saturating_add(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

/* Digits written from the last one backwards, then moved to the front. */
inline void u64_text(char (&out)[kU64Text], uint64_t v) {
    char *p = out + kU64Text - 1;
    *p = '\0';
    do {
        *--p = static_cast<char>('0' + v % 10u);
        v /= 10u;
    } while (v != 0);
    const size_t n = static_cast<size_t>(out + kU64Text - p);
    for (size_t i = 0; i < n; ++i) out[i] = p[i];
}

/*
 * What strtoull(text, nullptr, 10) answers in the C locale, without the C
 * library's locale machinery: leading white space skipped, an optional sign,
 * the digits up to the first other character (none: 0); a number past
 * 2^64-1 reads as 2^64-1, and a minus sign negates the number modulo 2^64.
 */
inline uint64_t u64_of_text(const char *text) {
    const char *p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    const bool minus = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    uint64_t v = 0;
    bool over = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        const uint64_t d = static_cast<uint64_t>(*p - '0');
        if (v > (UINT64_MAX - d) / 10u) over = true;
        v = v * 10u + d;
    }
    if (over) return UINT64_MAX;
    return minus ? static_cast<uint64_t>(0) - v : v;
}

inline constexpr uint64_t kNsPerSecond = 1000000000ull;

inline uint32_t seconds_back(uint32_t seconds, uint64_t stamp_ns) {
    return seconds != 0 ? seconds : static_cast<uint32_t>(stamp_ns / kNsPerSecond);
}

/* 0 when the moment would lie before the epoch. */
uint64_t moment_ns(uint32_t seconds);

}  // namespace ocif::util

#endif /* OCIFMGR_UTIL_COUNTERS_H */

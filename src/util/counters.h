/*
 * Counters and time stamps of the read direction, as the handlers publish them:
 *
 *   saturating_add(a, b)       a 64-bit counter sum, 2^64-1 where it would wrap
 *   u64_text(out, v)           a counter as decimal text
 *   seconds_back(s, stamp_ns)  how far back "s seconds ago" lies: s, or for 0 the platform
 *                              time stamp in whole seconds (the rule of the time-stamp text)
 *   moment_ns(s)               the moment s seconds before now, in nanoseconds since the epoch,
 *                              now being the platform's clock (fts_get_stamp_fast)
 *
 * yfw_convert_seconds_to_timestamp (counters_time.cpp) names the same moment as local-time text.
 */
#ifndef OCIFMGR_UTIL_COUNTERS_H
#define OCIFMGR_UTIL_COUNTERS_H

#include <inttypes.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

namespace ocif {

/* Any u64 in decimal, and the terminator. */
inline constexpr size_t kU64Text = 21;

inline uint64_t saturating_add(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

inline void u64_text(char (&out)[kU64Text], uint64_t v) { (void)snprintf(out, sizeof out, "%" PRIu64, v); }

inline constexpr uint64_t kNsPerSecond = 1000000000ull;

inline uint32_t seconds_back(uint32_t seconds, uint64_t stamp_ns) {
    return seconds != 0 ? seconds : static_cast<uint32_t>(stamp_ns / kNsPerSecond);
}

/* 0 when the moment would lie before the epoch. */
uint64_t moment_ns(uint32_t seconds);

}  // namespace ocif

#endif /* OCIFMGR_UTIL_COUNTERS_H */

// Time stamps: the local date and time a number of seconds before now, with
// the current milliseconds blank-padded to three places and the time-zone
// abbreviation.  The real-time clock and the local-time breakdown are
// replaced here so that the text can be checked exactly.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <string>

#include "host_fixture.h"
#include "ocifmgr/ocifmgr.h"
#include "yfwhost/host.h"

namespace {

// Off by default, so that code outside these tests, the test framework included, keeps the real
// clock.
bool g_fixed_clock = false;
struct timespec g_now = {0, 0};
clockid_t g_clock_asked = -1;
bool g_fail_localtime = false;

}  // namespace

// The test program's clock: a fixed time when the test sets one.
extern "C" int clock_gettime(clockid_t id, struct timespec *ts) noexcept {
    using Fn = int (*)(clockid_t, struct timespec *);
    // RTLD_NEXT finds the next definition after this one, normally the C library's. Calling the
    // function by its own name would recurse without end. The lookup runs once, on the first call.
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "clock_gettime"));
    if (g_fixed_clock) {
        g_clock_asked = id;
        *ts = g_now;
        return 0;
    }
    return real(id, ts);
}

// The test program's local-time breakdown: fails when the test asks.
extern "C" struct tm *localtime_r(const time_t *t, struct tm *out) noexcept {
    using Fn = struct tm *(*)(const time_t *, struct tm *);
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "localtime_r"));
    // Returns before out is touched, as a real failure may, so the caller cannot count on any
    // field being set.
    if (g_fail_localtime) return nullptr;
    return real(t, out);
}

namespace {

// Each test starts at 1700000000, which is 2023-11-14 22:13:20 UTC, with 5 milliseconds. TearDown
// lets the real clock back in before the base class finishes. The zone is not restored, so every
// test has to set its own.
class TimeStamp : public hosttest::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        set_zone("UTC");
        g_fixed_clock = true;
        g_fail_localtime = false;
        g_clock_asked = -1;
        now(1700000000, 5);
    }
    void TearDown() override {
        g_fixed_clock = false;
        g_fail_localtime = false;
        HostTest::TearDown();
    }
    static void set_zone(const char *tz) {
        setenv("TZ", tz, 1);
        // Needed after changing TZ, because localtime_r is not required to read the variable again
        // by itself.
        tzset();
    }
    static void now(time_t sec, long ms, long extra_ns = 0) {
        g_now.tv_sec = sec;
        g_now.tv_nsec = ms * 1000000L + extra_ns;
    }
    static std::string stamp(uint32_t seconds) {
        char out[80];
        memset(out, 'x', sizeof out);
        yfw_convert_seconds_to_timestamp(out, seconds);
        // The texts are far shorter than 80 bytes, so a zero in the last place shows that the rest
        // of the buffer is cleared too.
        EXPECT_EQ('\0', out[79]);
        return std::string(out, strnlen(out, sizeof out));
    }
};

TEST_F(TimeStamp, SecondsBackInLocalTimeWithCurrentMilliseconds) {
    EXPECT_EQ("2023-11-14 21:13:20.  5 UTC", stamp(3600));
    EXPECT_EQ(CLOCK_REALTIME, g_clock_asked);
    EXPECT_EQ("2023-11-14 22:13:19.  5 UTC", stamp(1));
    now(1704164645, 0);
    EXPECT_EQ("2024-01-02 03:04:04.  0 UTC", stamp(1));
    // The clock is set back first, by the comma expression. 1700000000 less 4294967295 is
    // -2594967295, a time before 1970, so the subtraction must be done in signed 64 bits.
    EXPECT_EQ("1887-10-08 15:45:05.  5 UTC", (now(1700000000, 5), stamp(0xFFFFFFFFu)));
}

TEST_F(TimeStamp, MillisecondsAreRightAlignedInThreeBlankPaddedPlaces) {
    struct Row {
        long ms;
        long extra_ns;
        const char *text;
    };
    // The rows with 999999 extra nanoseconds show that milliseconds are cut, not rounded:
    // 999.999999 stays 999 and does not carry into the seconds.
    const Row rows[] = {{0, 0, ".  0 "},   {5, 0, ".  5 "},      {42, 0, ". 42 "},
                        {100, 0, ".100 "}, {999, 999999, ".999 "}, {7, 999999, ".  7 "}};
    for (const Row &r : rows) {
        now(1700000000, r.ms, r.extra_ns);
        const std::string s = stamp(60);
        EXPECT_EQ(std::string("2023-11-14 22:12:20") + r.text + "UTC", s) << r.ms;
    }
}

TEST_F(TimeStamp, TheLocalZoneAppliesToDateTimeAndAbbreviation) {
    // POSIX zone strings count hours west of Greenwich, so EST5 is five hours behind UTC and JST-9
    // nine ahead. The latter turns 21:13:20 into 06:13:20 on the next day.
    set_zone("EST5");
    EXPECT_EQ("2023-11-14 16:13:20.  5 EST", stamp(3600));
    set_zone("JST-9");
    EXPECT_EQ("2023-11-15 06:13:20.  5 JST", stamp(3600));
}

TEST_F(TimeStamp, ZeroSecondsGoBackByThePlatformStampInWholeSeconds) {
    struct Row {
        uint64_t ns;
        const char *text;
    };
    // Zero means the age is taken from the platform stamp. 7200 seconds give two hours back, a
    // remainder below one second is dropped, and 4294967306 seconds wrap to 10.
    const Row rows[] = {
        {7200ull * 1000000000ull, "2023-11-14 20:13:20.  5 UTC"},
        {7200ull * 1000000000ull + 999999999ull, "2023-11-14 20:13:20.  5 UTC"},
        {((1ull << 32) + 10ull) * 1000000000ull, "2023-11-14 22:13:10.  5 UTC"},  // cut to 32 bits
        {999999999ull, "2023-11-14 22:13:20.  5 UTC"},
    };
    for (const Row &r : rows) {
        yfwhost::set_time_stamp(r.ns);
        EXPECT_EQ(r.text, stamp(0)) << r.ns;
    }
    EXPECT_TRUE(hosttest::journal_has("fts_get_stamp_fast"));
    // Clears the earlier stamp queries to show that a nonzero age does not ask the platform at
    // all.
    yfwhost::journal_clear();
    stamp(5);
    EXPECT_FALSE(hosttest::journal_has("fts_get_stamp_fast"));
    yfw_convert_seconds_to_timestamp(nullptr, 0);  // no out text: nothing written
}

TEST_F(TimeStamp, AFailedConversionWritesAnEmptyText) {
    g_fail_localtime = true;
    char out[80];
    memset(out, 'x', sizeof out);
    yfw_convert_seconds_to_timestamp(out, 3600);
    EXPECT_EQ('\0', out[0]);
    yfw_convert_seconds_to_timestamp(nullptr, 3600);
}

TEST_F(TimeStamp, AnOverlongZoneNameNeverOverrunsTheText) {
    set_zone("<ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ>0");
    const std::string s = stamp(3600);
    // Searching from position 0 tests only the start of the text, so how much of the 36-letter
    // zone name follows is left open.
    EXPECT_EQ(0u, s.rfind("2023-11-14 21:13:20.  5 ", 0)) << s;
    EXPECT_LT(s.size(), 80u);
}

TEST(TimeStampRealClock, TheTextHasTheFixedShape) {
    setenv("TZ", "UTC", 1);
    tzset();
    char out[80];
    yfw_convert_seconds_to_timestamp(out, 3600);
    const std::string s(out);
    // Ten for the date, eight for the time, a point, three for the milliseconds, three for the
    // zone and two blanks make 27.
    ASSERT_EQ(27u, s.size()) << s;
    EXPECT_EQ('-', s[4]);
    EXPECT_EQ('-', s[7]);
    EXPECT_EQ(' ', s[10]);
    EXPECT_EQ(':', s[13]);
    EXPECT_EQ(':', s[16]);
    EXPECT_EQ('.', s[19]);
    EXPECT_EQ(" UTC", s.substr(23));
}

}  // namespace

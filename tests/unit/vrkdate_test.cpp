// Tests of the date block on fixed moments: every field's position, the day
// suffixes, the week numbers and the binary and packed forms.
#include "vrkdate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// Runs every test in a fixed time zone.
class Date : public ::testing::Test {
  protected:
    void SetUp() override { zone("UTC"); }
    void TearDown() override { zone("UTC"); }
    // The C library applies a changed TZ reliably only after tzset(). The setting is process-wide,
    // so TearDown puts UTC back for whatever runs next.
    static void zone(const char *tz) {
        setenv("TZ", tz, 1);
        tzset();
    }
    // The explicit length keeps zero bytes and needs no terminator in the block.
    std::string field(int off, int len) const { return std::string(block + off, len); }
    std::string hex(int off, int len) const {
        static const char digits[] = "0123456789ABCDEF";
        std::string s;
        for (int i = 0; i < len; ++i) {
            // Without the unsigned cast, a byte such as 0x9F could be negative and the shift would
            // index before the digit table.
            unsigned char b = static_cast<unsigned char>(block[off + i]);
            s += digits[b >> 4];
            s += digits[b & 15];
        }
        return s;
    }
    char block[DATE_BLOCK_LEN + 16];
};

// 2001-12-25 14:05:09 UTC, from date -u -d '2001-12-25 14:05:09' +%s.
const time_t christmas2001 = 1009289109;

TEST_F(Date, EveryFieldOfAKnownMoment) {
    memset(block, 'Z', sizeof block);
    EXPECT_EQ(vrkdatet(block, christmas2001), 2001);
    // Bytes 8-11 hold packed year, day of year and sign F (2001, 359); bytes 12-15 hold 0, 14, 05,
    // 09 and a tenths digit, with no sign.
    std::string want = std::string(8, '+') + "\x20\x01\x35\x9f" +
                       std::string("\x01\x40\x50\x90", 4) +
                       "12/25/01 25/12/01 2001/12/25 14:05:09.0 "
                       "Tuesday   25th December  2001/359 Wk:52 " +
                       std::string("\x00\x00\x91\x81", 4) + std::string("\x00\x00\xc6\x15", 4) +
                       std::string(8, '+');
    ASSERT_EQ(want.size(), static_cast<size_t>(DATE_BLOCK_LEN));
    EXPECT_EQ(std::string(block, DATE_BLOCK_LEN), want);
    EXPECT_EQ(block[DATE_BLOCK_LEN], 'Z');  // nothing written past the block
}

// Days 11 to 13 take "th" although 21 to 23 take "st", "nd" and "rd".
TEST_F(Date, DaySuffixesAndLeadingBlank) {
    struct {
        int mday;
        const char *want;  // offsets 66-69
    } cases[] = {{1, " 1st"},  {2, " 2nd"},  {3, " 3rd"},  {4, " 4th"},  {9, " 9th"},  {10, "10th"},
                 {11, "11th"}, {12, "12th"}, {13, "13th"}, {20, "20th"}, {21, "21st"}, {22, "22nd"},
                 {23, "23rd"}, {24, "24th"}, {30, "30th"}, {31, "31st"}};
    for (auto &c : cases) {
        // Days of January 2001: 2001-01-01 00:00 UTC is 978307200.
        time_t when = 978307200 + static_cast<time_t>(c.mday - 1) * 86400 + 3600;
        vrkdatet(block, when);
        EXPECT_EQ(field(66, 4), c.want) << c.mday;
        EXPECT_EQ(field(70, 10), " January  ");
    }
}

// The expected weeks equal the ISO week, except that 2000-01-01, in ISO week 52 of 1999, must show
// 00.
TEST_F(Date, WeekNumbers) {
    struct {
        time_t when;
        const char *week;
        const char *julian;
    } cases[] = {
        {946684800, "Wk:00", "2000/001"},   // 2000-01-01, a Saturday
        {1041422400, "Wk:01", "2003/001"},  // 2003-01-01, a Wednesday
        {1772407800, "Wk:09", "2026/060"},  // 2026-03-01, a Sunday
        {christmas2001, "Wk:52", "2001/359"},
    };
    for (auto &c : cases) {
        vrkdatet(block, c.when);
        EXPECT_EQ(field(90, 5), c.week) << c.julian;
        EXPECT_EQ(field(81, 8), c.julian);
    }
}

TEST_F(Date, DayCountAndPlusBytes) {
    vrkdatet(block, 0);
    // 1970-01-01 is day 25568, which makes 1900-01-01 day 1.
    EXPECT_EQ(hex(96, 4), "000063E0");  // 25568
    EXPECT_EQ(hex(100, 4), "00000000");
    EXPECT_EQ(field(0, 8), "++++++++");
    EXPECT_EQ(field(104, 8), "++++++++");
    EXPECT_EQ(field(56, 24), "Thursday   1st January  ");
    // Times before 1970 must round down: -1 belongs to the previous day, 25567, at second 86399,
    // where truncating division would give day 25568 and second -1.
    vrkdatet(block, -1);  // 1969-12-31 23:59:59
    EXPECT_EQ(hex(96, 4), "000063DF");
    EXPECT_EQ(hex(100, 4), "0001517F");  // 86399
    EXPECT_EQ(hex(8, 4), "1969365F");
}

TEST_F(Date, LocalTimeForTextsUtcForTheDayCount) {
    // POSIX TZ offsets count westward, so a minus sign means east.
    zone("XYZ-10");                                               // ten hours east of UTC
    // The moment is 00:05:09 UTC on the 26th.
    EXPECT_EQ(vrkdatet(block, christmas2001 + 10 * 3600), 2001);  // 2001-12-26 10:05:09 local
    EXPECT_EQ(field(34, 21), "2001/12/26 10:05:09.0");
    EXPECT_EQ(hex(96, 4), "00009182");  // 37250, the UTC day 2001-12-26
    EXPECT_EQ(hex(12, 4), "01005090");
}

TEST_F(Date, ClockCallerFillsOnlyForKindZero) {
    memset(block, 'Z', sizeof block);
    EXPECT_EQ(vrkdate(block, nullptr, 1), 0);
    EXPECT_EQ(block[0], 'Z');
    time_t before = time(nullptr);
    int year = vrkdate(block, nullptr, 0);
    struct tm t;
    gmtime_r(&before, &t);
    // The clock is read before the call, so a year change in between may add one.
    EXPECT_GE(year, t.tm_year + 1900);
    EXPECT_LE(year, t.tm_year + 1901);
    EXPECT_EQ(field(0, 8), "++++++++");
}

}  // namespace

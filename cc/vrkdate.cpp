// The date block: the start date and time of the run in the text and binary
// forms that the heading, the banner, the DATE special name and the MFV
// header copy from, so that none of them formats a date itself.
#include "vrkdate.h"

#include <cstdio>
#include <cstring>

#include "vrkcv.h"

enum : int {
    DT_PACKDATE = 8,   // packed yyyyddd, sign F
    DT_PACKTIME = 12,  // packed 0hhmmss, sign 0
    DT_PACKLEN = 4,
    DT_MDY = 16,  // mm/dd/yy
    DT_DMY = 25,  // dd/mm/yy
    DT_SHORTLEN = 8,
    DT_STAMP = 34,  // yyyy/mm/dd hh:mm:ss.0
    DT_STAMPLEN = 21,
    DT_WORDS = 56,  // day name, day of month with suffix, month name
    DT_WORDSLEN = 24,
    DT_DAYTENS = 66,  // tens digit of the day of the month in the words text
    DT_DAYUNITS = 67,
    DT_SUFFIX = 68,  // "th", "st", "nd" or "rd"
    DT_JULIAN = 81,  // yyyy/ddd
    DT_JULIANLEN = 8,
    DT_WEEK = 90,  // Wk:nn
    DT_WEEKLEN = 5,
    DT_DAYCOUNT = 96,  // days since 1970 plus DT_DAYBASE, big-endian
    DT_DAYSECS = 100,  // seconds since local midnight, big-endian
    DT_BINLEN = 4,
    DT_DAYBASE = 25568,  // day count of 1 January 1970 (1 January 1900 = 1)
    DT_SECSPERDAY = 86400,
    DT_NAMELEN = 9,    // day and month names are padded to this width
    SIGN_POS = 0x0f,   // sign half-byte of the packed date
    SIGN_ZERO = 0x00,  // sign half-byte of the packed time
};

// Day names by day of the week (Sunday = 0) and month names by month - 1,
// padded to DT_NAMELEN so the day of the month always stands at offset 66.
static const char *const day[] = {"Sunday   ", "Monday   ", "Tuesday  ", "Wednesday",
                                  "Thursday ", "Friday   ", "Saturday "};
static const char *const mon[] = {"January  ", "February ", "March    ", "April    ",
                                  "May      ", "June     ", "July     ", "August   ",
                                  "September", "October  ", "November ", "December "};

// Copies the text into its field of width bytes at block + off and puts a
// blank after it, where the text's terminator would stand. A text wider than
// its field (a year beyond 9999) is cut so it never spills into the next one.
static void dtput(char *block, int off, int width, const char *text) {
    size_t len = strlen(text);
    if (len > static_cast<size_t>(width)) len = width;
    memcpy(block + off, text, len);
    block[off + width] = ' ';
}

// Writes a 7-digit packed value at off and forces its sign half-byte.
static void dtpack(char *block, int off, int value, int sign) {
    cvlp(block + off, DT_PACKLEN, value);
    char *last = block + off + DT_PACKLEN - 1;
    *last = static_cast<char>((*last & 0xf0) | sign);
}

// Corrects the "th" of the words text for the 1st, 2nd, 3rd, 21st ... and
// blanks a leading zero of the day of the month.
static void dtsuffix(char *block) {
    char tens = block[DT_DAYTENS];
    char units = block[DT_DAYUNITS];
    if (tens == '0') block[DT_DAYTENS] = ' ';
    if (tens == '1') return;
    const char *suffix = units == '1' ? "st" : units == '2' ? "nd" : units == '3' ? "rd" : nullptr;
    if (suffix) memcpy(block + DT_SUFFIX, suffix, 2);
}

// Sunday-to-Saturday week number of a day of the year d (1 January = 1)
// falling on day of the week w (Sunday = 0): week 1 holds 1 January when that
// is a Sunday to Wednesday, else 1 January is in week 0.
static int dtweek(int d, int w) {
    int b = d - w + 7;
    return b / 7 + (b % 7 > 4 ? 1 : 0);
}

// Fills the 112-byte block for the moment when (seconds since 1970) in
// local time; returns the four-digit year. The day count at offset 96 is
// the UTC day, the other fields follow local time.
int vrkdatet(char *block, time_t when) {
    struct tm t;
    memset(&t, 0, sizeof t);
    localtime_r(&when, &t);
    int year = t.tm_year + 1900;
    int yy = year % 100;
    int mm = t.tm_mon + 1;
    int yday = t.tm_yday + 1;
    char text[64];

    memset(block, '+', DATE_BLOCK_LEN);
    dtpack(block, DT_PACKDATE, year * 1000 + yday, SIGN_POS);
    dtpack(block, DT_PACKTIME, t.tm_hour * 10000 + t.tm_min * 100 + t.tm_sec, SIGN_ZERO);
    snprintf(text, sizeof text, "%02d/%02d/%02d", mm, t.tm_mday, yy);
    dtput(block, DT_MDY, DT_SHORTLEN, text);
    snprintf(text, sizeof text, "%02d/%02d/%02d", t.tm_mday, mm, yy);
    dtput(block, DT_DMY, DT_SHORTLEN, text);
    snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d.0", year, mm, t.tm_mday, t.tm_hour,
             t.tm_min, t.tm_sec);
    dtput(block, DT_STAMP, DT_STAMPLEN, text);
    snprintf(text, sizeof text, "%s %02dth %s", day[t.tm_wday % 7], t.tm_mday, mon[t.tm_mon % 12]);
    dtput(block, DT_WORDS, DT_WORDSLEN, text);
    dtsuffix(block);
    snprintf(text, sizeof text, "%04d/%03d", year, yday);
    dtput(block, DT_JULIAN, DT_JULIANLEN, text);
    snprintf(text, sizeof text, "Wk:%02d", dtweek(yday, t.tm_wday));
    dtput(block, DT_WEEK, DT_WEEKLEN, text);
    // Whole days since 1970, rounded down also before 1970.
    time_t days = when / DT_SECSPERDAY - (when % DT_SECSPERDAY < 0 ? 1 : 0);
    cvli(block + DT_DAYCOUNT, DT_BINLEN, static_cast<int32_t>(days + DT_DAYBASE));
    cvli(block + DT_DAYSECS, DT_BINLEN, t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec);
    return year;
}

// Fills the block from the system clock (kind 0; text is not used). Any
// other kind leaves the block alone and returns 0.
int vrkdate(char *block, char *text, int kind) {
    (void)text;
    if (kind != 0) return 0;
    return vrkdatet(block, time(nullptr));
}

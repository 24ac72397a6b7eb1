// Tests of the conversion routines: tables of worked cases for every member,
// round trips over the 32- and 64-bit limits, reference bytes written by a
// COBOL program (fixtures/packed) and a fuzz loop that checks no routine
// writes outside its target. Every target sits between guard bytes.
#include "vrkcv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "vrkedt.h"

namespace {

// An overrun is seen as long as it stays within these 8 bytes, before or behind the target.
const int GUARD = 8;  // guard bytes either side of every target
// Not a digit, a blank, an asterisk or a valid packed byte, so it stands out from the results
// expected here.
const unsigned char GUARDBYTE = 0xA5;
// Must hold the longest target in use, the 60 characters that 30 bytes take as hexadecimal text in
// the round trip.
const int AREAMAX = 64;  // largest target the tests use

// Bytes from a hexadecimal text ("12345D").
std::string hx(const char *text) {
    std::string out;
    // Works on whole pairs without separators; an odd digit at the end is dropped.
    for (const char *p = text; p[0] && p[1]; p += 2) {
        char pair[3] = {p[0], p[1], '\0'};
        out += static_cast<char>(strtol(pair, nullptr, 16));
    }
    return out;
}

// Hexadecimal text of bytes, for readable failures.
std::string tohex(const std::string &bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // Taken as unsigned, since a negative char would give a negative index into digits.
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// A target area with guard bytes around it; untouched bytes inside read as
// GUARDBYTE too, so "nothing written" is visible.
struct Area {
    // Lay-out is guard, target, guard. A routine gets at() and a length, and the test then asks
    // two questions: bytes(len) for the contents and intact(len) for everything around them.
    unsigned char buf[GUARD + AREAMAX + GUARD];
    Area() { memset(buf, GUARDBYTE, sizeof buf); }
    char *at() { return reinterpret_cast<char *>(buf + GUARD); }
    std::string bytes(int len) const {
        return std::string(reinterpret_cast<const char *>(buf + GUARD), len);
    }
    // True when no byte outside the first len target bytes changed.
    bool intact(int len) const {
        // intact(0) treats the target itself as forbidden ground and so proves that nothing at all
        // was written.
        for (int i = 0; i < static_cast<int>(sizeof buf); ++i) {
            bool inside = i >= GUARD && i < GUARD + len;
            if (!inside && buf[i] != GUARDBYTE) return false;
        }
        return true;
    }
};

// The expected target after a conversion that fails without writing.
std::string untouched(int len) {
    return std::string(len, static_cast<char>(GUARDBYTE));
}

// ----------------------------------------------------------------------
// Hexadecimal text

TEST(Getx, DigitsSeparatorsAndOthers) {
    // Hexadecimal digits give 0 to 15. The two other results lie above that range, so a caller can
    // tell a separator (187) from a bad character (238) with one lookup.
    struct {
        int c, want;
    } cases[] = {{'0', 0},   {'9', 9},    {'A', 10},  {'F', 15},  {'a', 10},
                 {'f', 15},  {' ', 187},  {',', 187}, {'G', 238}, {'g', 238},
                 {'-', 238}, {'\0', 238}, {0xC1, 238}};
    for (const auto &c : cases) EXPECT_EQ(getx(c.c), c.want) << c.c;
}

// Each source byte takes two characters, so 3 bytes need a target of 6. With 5 the routine refuses
// the whole job instead of writing the two bytes that would fit.
TEST(Cvch, BytesToHexText) {
    Area a;
    EXPECT_EQ(cvch(a.at(), 6, hx("00C1FF").data(), 3), 0);
    EXPECT_EQ(a.bytes(6), "00C1FF");
    EXPECT_TRUE(a.intact(6));
    Area shortTarget;
    EXPECT_EQ(cvch(shortTarget.at(), 5, hx("00C1FF").data(), 3), 1);
    EXPECT_TRUE(shortTarget.intact(0));
    Area longTarget;  // a longer target keeps its tail
    EXPECT_EQ(cvch(longTarget.at(), 8, "\x7f", 1), 0);
    EXPECT_EQ(longTarget.bytes(8), "7F" + untouched(6));
}

struct HexCase {
    const char *text;
    int tlen;
    std::string want;  // the first tlen target bytes afterwards
    int rc;
};

// Three outcomes: 0 when all pairs were stored, 1 when the text was cut or ended in half a pair, 2
// when it holds a bad character or no digit at all. Code 2 fills the whole target with asterisks.
// A short text leaves the rest of the target alone, so C1 in 4 bytes changes only the first.
TEST(Cvhc, HexTextToBytes) {
    const HexCase cases[] = {
        {"C1 C2", 2, hx("C1C2"), 0},
        {"c1,c2", 2, hx("C1C2"), 0},
        {" C 1 , C2 ", 2, hx("C1C2"), 0},  // separators before and inside pairs
        {"C1C", 4, hx("C1") + "*" + untouched(2), 1},
        {"C1C ", 2, hx("C1C0"), 0},  // a pair cut off by separators takes 0
        {"G1", 3, "***", 2},
        {"C1G2", 3, "***", 2},
        {"1G", 2, "**", 2},
        {"", 3, "***", 2},
        {" , ", 3, "***", 2},
        {"C1", 4, hx("C1") + untouched(3), 0},
        // More pairs than target bytes: the target is filled, never passed.
        {"C1C2C3", 2, hx("C1C2"), 1},
        {"C1C2C", 2, hx("C1C2"), 1},
        {"C1", 0, "", 1},
        // ... but bad text beyond the target is still bad text.
        {"C1C2C3Z", 2, "**", 2},
    };
    for (const HexCase &c : cases) {
        Area a;
        EXPECT_EQ(cvhc(a.at(), c.tlen, c.text, static_cast<int>(strlen(c.text))), c.rc) << c.text;
        // Compared as hexadecimal text, so that a failure prints readable bytes.
        EXPECT_EQ(tohex(a.bytes(c.tlen)), tohex(c.want)) << c.text;
        EXPECT_TRUE(a.intact(c.tlen)) << c.text;
    }
}

// ----------------------------------------------------------------------
// Packed decimal

struct ToPackedCase {
    // 64 bits wide, because the table type serves both sizes; the 32-bit tests narrow it in the
    // call.
    int64_t value;
    int n;
    const char *want;  // hex of the n bytes, "" when nothing is written
    int rc;
};

// n bytes hold 2n-1 digits and a sign half-byte. If the value is too long, the low-order digits
// are still stored and the code is 1: -2147483648 in 2 bytes leaves 648D.
TEST(Cvlp, IntegerToPacked) {
    const ToPackedCase cases[] = {
        {INT32_MIN, 6, "02147483648D", 0},
        {INT32_MIN, 2, "648D", 1},
        {INT32_MAX, 16, "0000000000000000000002147483647C", 0},
        {0, 1, "0C", 0},
        {-1, 1, "1D", 0},
        {123, 2, "123C", 0},
        {123, 1, "3C", 1},
        {-7, 3, "00007D", 0},
    };
    for (const ToPackedCase &c : cases) {
        std::string want;
        for (const char *p = c.want; *p; ++p)
            if (*p != ' ') want += *p;
        Area a;
        EXPECT_EQ(cvlp(a.at(), c.n, static_cast<int32_t>(c.value)), c.rc) << c.value;
        EXPECT_EQ(tohex(a.bytes(c.n)), want) << c.value;
        EXPECT_TRUE(a.intact(c.n));
    }
    Area tooLong, empty;
    // Packed fields end at 16 bytes. A longer target has its own code, 8888, and is not written.
    EXPECT_EQ(cvlp(tooLong.at(), 17, 1), 8888);
    EXPECT_TRUE(tooLong.intact(0));
    EXPECT_EQ(cvlp(empty.at(), 0, 1), 1);
    EXPECT_TRUE(empty.intact(0));
}

// A 9-byte field has 17 digits, two fewer than the most negative value needs, so
// 9223372036854775808 loses its leading 92 and the code is 1.
TEST(Cvbp, SixtyFourBitToPacked) {
    const ToPackedCase cases[] = {
        {INT64_MIN, 10, "9223372036854775808D", 0},
        {INT64_MAX, 10, "9223372036854775807C", 0},
        {INT64_MIN, 16, "0000000000009223372036854775808D", 0},
        {INT64_MIN, 9, "23372036854775808D", 1},
        {-1, 2, "001D", 0},
    };
    for (const ToPackedCase &c : cases) {
        std::string want = c.want;
        if (want.size() % 2) want = "0" + want;
        Area a;
        EXPECT_EQ(cvbp(a.at(), c.n, c.value), c.rc) << c.value;
        EXPECT_EQ(tohex(a.bytes(c.n)), want) << c.value;
        EXPECT_TRUE(a.intact(c.n));
    }
    Area tooLong;
    EXPECT_EQ(cvbp(tooLong.at(), 17, 1), 8888);
    EXPECT_TRUE(tooLong.intact(0));
}

struct FromPackedCase {
    const char *bytes;  // hex
    // The value is only compared when rc is 0.
    int64_t value;
    int rc;
};

// The right half-byte of the last byte is the sign: B and D are negative, A, C, E and F positive.
// The limit depends on it, so 2147483648 is accepted with D and refused with C. An empty field or
// one without a sign is an error, not zero.
TEST(Cvpl, PackedToInteger) {
    const FromPackedCase cases[] = {
        {"12345D", -12345, 0},
        {"123456", 0, 1},  // no sign half-byte
        {"00001C", 1, 0},  // leading zero bytes are skipped
        {"000000", 0, 1},
        {"", 0, 1},
        {"0C", 0, 0},
        {"0D", 0, 0},
        {"1B", -1, 0},
        {"1A", 1, 0},
        {"1E", 1, 0},
        {"1F", 1, 0},
        {"AC", 0, 1},  // the last digit is not a digit
        {"1A2C", 0, 1},
        {"1C2C", 0, 1},  // a sign half-byte inside the field
        {"02147483647C", INT32_MAX, 0},
        {"02147483648C", 0, 1},
        {"02147483648D", INT32_MIN, 0},
        {"02147483649D", 0, 1},
        {"21474836480C", 0, 1},  // fails at the pair 48 after 21474836
        {"21474836470C", 0, 1},  // fails at the last digit
        {"0000000000000000000000000000012C", 12, 0},
    };
    for (const FromPackedCase &c : cases) {
        std::string b = hx(c.bytes);
        // 77 is in no row, so finding it again proves that a failed conversion leaves the result
        // alone.
        int32_t result = 77;
        EXPECT_EQ(cvpl(&result, b.data(), static_cast<int>(b.size())), c.rc) << c.bytes;
        EXPECT_EQ(result, c.rc == 0 ? c.value : 77) << c.bytes;
    }
}

// The same rules as for 32 bits with the limit moved: the magnitude 9223372036854775808 is
// accepted only with a negative sign. Length alone is no error, as the 16-byte zero shows.
TEST(Cvpb, PackedToSixtyFourBits) {
    const FromPackedCase cases[] = {
        {"9223372036854775807C", INT64_MAX, 0},
        {"9223372036854775808D", INT64_MIN, 0},
        {"9223372036854775808C", 0, 1},
        {"9223372036854775809D", 0, 1},
        {"0100000000000000000000C", 0, 1},  // 10^20
        {"12345D", -12345, 0},
        {"0000000000000000000000000000000F", 0, 0},
        {"00000000", 0, 1},
    };
    for (const FromPackedCase &c : cases) {
        std::string b = hx(c.bytes);
        int64_t result = 77;
        EXPECT_EQ(cvpb(&result, b.data(), static_cast<int>(b.size())), c.rc) << c.bytes;
        EXPECT_EQ(result, c.rc == 0 ? c.value : 77) << c.bytes;
    }
}

// ----------------------------------------------------------------------
// Binary fields

TEST(Cvil, BinaryToInteger) {
    // Fields are big-endian and signed from 2 bytes up. Bytes in front of the last four must be
    // pure sign fill: FF80000000 is the lowest 32-bit value, but in 00000000FFFFFFFF the fill says
    // positive while the rest has its top bit set, so the value 4294967295 does not fit.
    const FromPackedCase cases[] = {
        {"FF", 255, 0},  // a 1-byte field is unsigned
        {"FFFF", -1, 0},
        {"7FFF", 32767, 0},
        {"800000", -8388608, 0},
        {"12345678", 0x12345678, 0},
        {"80000000", INT32_MIN, 0},
        {"FFFFFFFFFF", -1, 0},
        {"007FFFFFFF", INT32_MAX, 0},
        {"FF80000000", INT32_MIN, 0},
        {"00000000FFFFFFFF", 0, 1},  // fill 00 before a negative-looking rest
        {"FF7FFFFFFF", 0, 1},
        {"0100000000", 0, 1},
        {"", 0, 1},
    };
    for (const FromPackedCase &c : cases) {
        std::string b = hx(c.bytes);
        int32_t result = 77;
        EXPECT_EQ(cvil(&result, b.data(), static_cast<int>(b.size())), c.rc) << c.bytes;
        EXPECT_EQ(result, c.rc == 0 ? c.value : 77) << c.bytes;
    }
}

// Here the fill rule starts at the ninth byte from the right: 008000000000000000 is 2 to the power
// 63, one more than the result can hold.
TEST(Cvib, BinaryToSixtyFourBits) {
    const FromPackedCase cases[] = {
        {"8000000000000000", INT64_MIN, 0},
        {"FF8000000000000000", INT64_MIN, 0},
        {"007FFFFFFFFFFFFFFF", INT64_MAX, 0},
        {"008000000000000000", 0, 1},
        {"FFFFFF", -1, 0},
        {"80", 128, 0},
        {"00000000000000000001", 1, 0},
        {"01000000000000000000", 0, 1},
    };
    for (const FromPackedCase &c : cases) {
        std::string b = hx(c.bytes);
        int64_t result = 77;
        EXPECT_EQ(cvib(&result, b.data(), static_cast<int>(b.size())), c.rc) << c.bytes;
        EXPECT_EQ(result, c.rc == 0 ? c.value : 77) << c.bytes;
    }
}

// A 1-byte target takes 0 to 255, a longer one the signed range of its size, so 32767 fits 2 bytes
// and 32768 does not. Targets beyond 4 bytes are filled with the sign. A value that does not fit
// writes nothing, unlike in the packed conversions.
TEST(Cvli, IntegerToBinary) {
    const ToPackedCase cases[] = {
        {255, 1, "FF", 0},
        {-1, 1, "", 1},
        {256, 1, "", 1},
        {0, 1, "00", 0},
        {-1, 2, "FFFF", 0},
        {32767, 2, "7FFF", 0},
        {32768, 2, "", 1},
        {-32768, 2, "8000", 0},
        {-32769, 2, "", 1},
        {8388607, 3, "7FFFFF", 0},
        {8388608, 3, "", 1},
        {INT32_MIN, 4, "80000000", 0},
        {INT32_MIN, 6, "FFFF80000000", 0},
        {1, 8, "0000000000000001", 0},
        {0, 0, "", 1},
    };
    for (const ToPackedCase &c : cases) {
        Area a;
        EXPECT_EQ(cvli(a.at(), c.n, static_cast<int32_t>(c.value)), c.rc) << c.value;
        std::string want = c.rc == 0 ? hx(c.want) : untouched(c.n);
        EXPECT_EQ(tohex(a.bytes(c.n)), tohex(want)) << c.value << " in " << c.n;
        EXPECT_TRUE(a.intact(c.n));
    }
}

TEST(Cvbi, SixtyFourBitsToBinary) {
    // 7 bytes are 56 bits, so the range runs from -2^55 to 2^55-1; the rows test both limits and
    // the value just beyond each.
    const int64_t top55 = static_cast<int64_t>(1) << 55;
    const ToPackedCase cases[] = {
        {INT64_MIN, 8, "8000000000000000", 0},
        {INT64_MIN, 10, "FFFF8000000000000000", 0},
        {INT64_MAX, 10, "00007FFFFFFFFFFFFFFF", 0},
        {INT64_MAX, 7, "", 1},
        {-top55, 7, "80000000000000", 0},
        {top55 - 1, 7, "7FFFFFFFFFFFFF", 0},
        {top55, 7, "", 1},
        {-top55 - 1, 7, "", 1},
    };
    for (const ToPackedCase &c : cases) {
        Area a;
        EXPECT_EQ(cvbi(a.at(), c.n, c.value), c.rc) << c.value;
        std::string want = c.rc == 0 ? hx(c.want) : untouched(c.n);
        EXPECT_EQ(tohex(a.bytes(c.n)), tohex(want)) << c.value;
        EXPECT_TRUE(a.intact(c.n));
    }
}

// Changes the length of a binary field without changing its value. Bytes may be dropped only if
// they are sign fill and the sign survives: FFFF8000 shrinks to 8000, but 008000 is 32768 and has
// no 2-byte form.
TEST(Cvii, WidenAndNarrow) {
    struct {
        const char *src;
        int tlen;
        const char *want;
        int rc;
    } cases[] = {
        {"FF", 2, "00FF", 0},  // a 1-byte source is unsigned
        {"FFFF", 4, "FFFFFFFF", 0}, {"1234", 2, "1234", 0},
        {"007F", 1, "7F", 0},       {"00FF", 1, "FF", 0},  // 255 fits the unsigned byte ...
        {"FFFF", 1, "", 1},                                // ... -1 does not
        {"FF80", 1, "", 1},         {"FFFF8000", 2, "8000", 0},
        {"FF7FFF", 2, "", 1},       {"008000", 2, "", 1},  // dropping the 00 would change the sign
        {"12", 0, "", 1},
    };
    for (const auto &c : cases) {
        std::string src = hx(c.src);
        Area a;
        EXPECT_EQ(cvii(a.at(), c.tlen, src.data(), static_cast<int>(src.size())), c.rc) << c.src;
        std::string want = c.rc == 0 ? hx(c.want) : untouched(c.tlen);
        EXPECT_EQ(tohex(a.bytes(c.tlen)), tohex(want)) << c.src;
        EXPECT_TRUE(a.intact(c.tlen));
    }
    // Source and target may share bytes, as fields of one record do.
    char rec[4] = {0, 0, static_cast<char>(0x81), 0x23};
    // Widens bytes 2-3 into all four: the target's last two bytes are the source itself, and the
    // first two receive the sign fill FF.
    EXPECT_EQ(cvii(rec, 4, rec + 2, 2), 0);
    EXPECT_EQ(tohex(std::string(rec, 4)), "FFFF8123");
    // Narrowing FFFF8123 to three bytes gives FF8123, stored at offsets 1 to 3, where the same
    // bytes already stand.
    EXPECT_EQ(cvii(rec + 1, 3, rec, 4), 0);
    EXPECT_EQ(tohex(std::string(rec, 4)), "FFFF8123");
}

// ----------------------------------------------------------------------
// Display decimal

TEST(Rmvb, CanonicalText) {
    // The canonical form is a sign followed by the digits without leading zeros, so 1,234.50
    // becomes +123450: the point is dropped and no scale is kept. A sign in front decides over one
    // behind (+12- is positive), and without one a trailing non-digit makes the number negative
    // (12 X is -12). The R of CR is not read as an overpunched 9.
    struct {
        const char *src;
        const char *want;
    } cases[] = {
        {"  00123-", "-123"},
        {"12C", "+123"},
        {"12}", "-120"},
        {"1,234.50", "+123450"},
        {"123CR", "-123"},
        {"     ", "+0"},
        {"", "+0"},
        {"+5", "+5"},
        {"-0", "-0"},
        {"A", "+1"},
        {"J", "-1"},
        {"00{", "+0"},
        {"10}", "-100"},
        {"12DB", "-12"},
        {"1-2", "+12"},
        {"  -  12  ", "-12"},
        {"12 X", "-12"},
        {"+12-", "+12"},
        {"0012", "+12"},
        {"1002", "+1002"},
        // The ASCII sign: a last digit 0x70-0x79 ("p"-"y") is negative.
        {"1234u", "-12345"},
        {"0000p", "-0"},
        {"12y", "-129"},
        {"p", "-0"},
        {"-12q", "-121"},
        {"12z", "-12"},
        {"12o", "-12"},
        {" 7r ", "-72"},
        {"12pp", "-12"},
        {"1234E", "+12345"},
    };
    for (const auto &c : cases) {
        char out[48 + GUARD];
        // The fill shows how far the routine writes beyond the 48 bytes of the longest canonical
        // text.
        memset(out, '#', sizeof out);
        int len = rmvb(c.src, static_cast<int>(strlen(c.src)), out);
        EXPECT_STREQ(out, c.want) << c.src;
        EXPECT_EQ(len, static_cast<int>(strlen(c.want))) << c.src;
    }
    // A text of more digits than the canonical form holds keeps 47 characters
    // and reports its full length.
    std::string sixty(60, '1');
    char out[48 + GUARD];
    memset(out, '#', sizeof out);
    // 60 digits and the sign make 61, though only 47 characters and the terminator are stored. A
    // caller can compare the result with 47 to notice the cut.
    EXPECT_EQ(rmvb(sixty.data(), 60, out), 61);
    EXPECT_EQ(strlen(out), 47u);
    for (int i = 48; i < 48 + GUARD; ++i) EXPECT_EQ(out[i], '#');
}

// The last byte of a display number, over all 256 values: plain digits are
// positive, the overpunch letters carry their sign, 0x70-0x79 are the ASCII
// sign of -0 to -9, in EBCDIC the zones F and C are positive and D
// negative, and nothing else is a digit.
TEST(Cvzlast, EveryByteValue) {
    for (int b = 0; b < 256; ++b) {
        // The expectation for a byte that is no digit: sign 0, and the digit argument left as it
        // was.
        int wantsign = 0;
        int wantdigit = -1;
        // The ranges below do not overlap, so at most one of them applies to a byte. For example
        // 'N' and 0xD5 both mean -5, while 'E' and 0xC5 mean +5.
        if (b >= '0' && b <= '9') wantsign = 1, wantdigit = b - '0';
        if (b >= 0x70 && b <= 0x79) wantsign = -1, wantdigit = b - 0x70;
        if (b == '{') wantsign = 1, wantdigit = 0;
        if (b >= 'A' && b <= 'I') wantsign = 1, wantdigit = b - 'A' + 1;
        if (b == '}') wantsign = -1, wantdigit = 0;
        if (b >= 'J' && b <= 'R') wantsign = -1, wantdigit = b - 'J' + 1;
        if (b >= 0xF0 && b <= 0xF9) wantsign = 1, wantdigit = b - 0xF0;
        if (b >= 0xC0 && b <= 0xC9) wantsign = 1, wantdigit = b - 0xC0;
        if (b >= 0xD0 && b <= 0xD9) wantsign = -1, wantdigit = b - 0xD0;
        // Preset to the value expected for non-digits, so a write in that case would show.
        int digit = -1;
        EXPECT_EQ(cvzlast(static_cast<unsigned char>(b), &digit), wantsign) << b;
        EXPECT_EQ(digit, wantdigit) << b;
    }
}

// A zoned field as its significant digits and sign, for comparisons: the
// sign in every form the last byte carries, leading zeros dropped, digits
// in either character set, 31 digits, and the bytes that make it no number.
TEST(Cvzdig, DigitsAndSign) {
    struct {
        std::string src;
        // Room the caller has for significant digits. Leading zeros do not count against it, so a
        // 40-byte field can still fit 31.
        int max;
        int want;  // the count of significant digits, -1 for no number
        const char *digits;
        bool negative;
    } cases[] = {
        {"00123", 31, 3, "123", false},
        {"0012C", 31, 3, "123", false},
        {"0012L", 31, 3, "123", true},
        {"0012s", 31, 3, "123", true},
        {"0012{", 31, 3, "120", false},
        {"0012}", 31, 3, "120", true},
        {"0012p", 31, 3, "120", true},
        {"\xF0\xF1\xF2\xF3", 31, 3, "123", false},
        {"\xF0\xF1\xF2\xC3", 31, 3, "123", false},
        {"\xF0\xF1\xF2\xD3", 31, 3, "123", true},
        {"12\xD3", 31, 3, "123", true},  // digits of both sets, as the bytes come
        {"0000", 31, 0, "", false},
        {"000}", 31, 0, "", true},  // a negative zero: the caller takes it as 0
        {"7", 31, 1, "7", false},
        {std::string(31, '9'), 31, 31, "9999999999999999999999999999999", false},
        {std::string(9, '0') + std::string(30, '9') + "R", 31, 31,
         "9999999999999999999999999999999", true},
        {std::string(32, '9'), 31, -1, "", false},  // more digits than the caller holds
        {"123", 2, -1, "", false},
        {"", 31, -1, "", false},
        {" 123", 31, -1, "", false},  // a blank is no digit
        {"12 3", 31, -1, "", false},
        {"-123", 31, -1, "", false},
        {"1J3", 31, -1, "", false},  // a sign before the last byte
        {"1p3", 31, -1, "", false},
        {std::string("12") + '\xC3' + "4", 31, -1, "", false},  // an EBCDIC sign before the last
        {"12X", 31, -1, "", false},                             // no digit in the last byte
        {"12\xFA", 31, -1, "", false},
        {std::string("12\0", 3), 31, -1, "", false},
    };
    for (const auto &c : cases) {
        char digits[40];
        memset(digits, '#', sizeof digits);
        // Starts as the opposite of the expected sign, so the check fails if the routine does not
        // set it.
        bool negative = !c.negative;
        int n = cvzdig(c.src.data(), static_cast<int>(c.src.size()), digits, c.max, &negative);
        EXPECT_EQ(n, c.want) << c.src;
        // For a field that is no number, neither the digits nor the sign are compared.
        if (n < 0 || c.want < 0) continue;
        EXPECT_EQ(std::string(digits, n), c.digits) << c.src;
        EXPECT_EQ(negative, c.negative) << c.src;
        // The digits are not terminated: the byte behind them is untouched, and the count is the
        // only end mark.
        EXPECT_EQ(digits[n], '#') << c.src;
    }
}

// Display numbers with their sign in every place real data holds it: a
// separate sign after or before the digits, an overpunch in the last digit
// (letters or the ASCII sign), and with SIGN=LEAD in the first digit.
// Without SIGN=LEAD a letter in front is dropped, as always.
TEST(DisplaySigns, ReadInEveryPlace) {
    struct {
        const char *src;
        // CVZ_LEAD only adds a place to look. With it J23 is -123, without it the J is skipped and
        // 23 remains, and a separate sign is understood in both cases.
        int zform;
        int64_t value;
    } cases[] = {
        {"123+", CVZ_LETTERS, 123},   {"123-", CVZ_LETTERS, -123}, {"+123", CVZ_LETTERS, 123},
        {"-123", CVZ_LETTERS, -123},  {"123 +", CVZ_LETTERS, 123}, {" 123-", CVZ_LETTERS, -123},
        {"00123+", CVZ_LETTERS, 123}, {"12CR", CVZ_LETTERS, -12},  {"12+-", CVZ_LETTERS, -12},
        {"12L", CVZ_LETTERS, -123},   {"12C", CVZ_LETTERS, 123},   {"12s", CVZ_LETTERS, -123},
        {"J23", CVZ_LEAD, -123},      {"A23", CVZ_LEAD, 123},      {"}23", CVZ_LEAD, -23},
        {"{23", CVZ_LEAD, 23},        {"q23", CVZ_LEAD, -123},     {" R00", CVZ_LEAD, -900},
        {"123", CVZ_LEAD, 123},       {"-123", CVZ_LEAD, -123},    {"+123", CVZ_LEAD, 123},
        {"J23", CVZ_LETTERS, 23},     {"u", CVZ_LEAD, -5},         {"123-", CVZ_LEAD, -123},
    };
    for (const auto &c : cases) {
        Area a;
        // Each text goes through two routes, to binary here and to packed below, and both must
        // give the same value.
        EXPECT_EQ(cvciz(a.at(), 8, c.src, static_cast<int>(strlen(c.src)), c.zform), 0) << c.src;
        int64_t got = 0;
        EXPECT_EQ(cvib(&got, a.at(), 8), 0);
        EXPECT_EQ(got, c.value) << c.src << " form " << c.zform;
        // 6 bytes hold 11 digits, more than any row needs.
        Area p;
        EXPECT_EQ(cvcpz(p.at(), 6, c.src, static_cast<int>(strlen(c.src)), c.zform), 0) << c.src;
        int64_t packed = 0;
        EXPECT_EQ(cvpb(&packed, p.at(), 6), 0);
        EXPECT_EQ(packed, c.value) << c.src << " form " << c.zform;
    }
}

// A leading sign written in either form, and read back.
TEST(DisplaySigns, WrittenInTheFirstDigit) {
    struct {
        int64_t value;
        // The forms are bits and can be combined: CVZ_LEAD picks the place and CVZ_ASCII the
        // character, so -123 is J23 or q23.
        int zform;
        const char *want;
    } cases[] = {
        {-123, CVZ_LEAD, "J23"}, {-123, CVZ_LEAD | CVZ_ASCII, "q23"},
        {-5, CVZ_LEAD, "N"},     {-45, CVZ_LEAD, "}45"},
        {123, CVZ_LEAD, "123"},
    };
    for (const auto &c : cases) {
        // The target is as long as the expected text, so -45 in three places becomes 045 with the
        // sign on the 0, which gives }45. In a one-digit field the first digit is also the last.
        int n = static_cast<int>(strlen(c.want));
        Area a;
        EXPECT_EQ(cvbcz(a.at(), n, c.value, nullptr, c.zform), 0);
        EXPECT_EQ(a.bytes(n), c.want);
        int64_t back = 0;
        Area b;
        // Read back with the same form; without CVZ_LEAD the letter in front would be dropped
        // along with its digit.
        ASSERT_EQ(cvciz(b.at(), 8, a.at(), n, c.zform), 0);
        EXPECT_EQ(cvib(&back, b.at(), 8), 0);
        EXPECT_EQ(back, c.value) << c.want;
    }
    std::string packed = hx("12345D");
    Area p;
    // 12345 in six places has a leading 0, and it is this 0 that carries the minus.
    EXPECT_EQ(cvpcz(p.at(), 6, packed.data(), 3, nullptr, CVZ_LEAD), 0);
    EXPECT_EQ(p.bytes(6), "}12345");
}

// Display numbers signed in the ASCII convention convert as negative with
// their digit (their canonical texts are in Rmvb.CanonicalText).
TEST(Rmvb, AsciiSignedLastDigit) {
    // The last byte u is 0x75, so it supplies both the digit 5 and the minus.
    int32_t v = 0;
    EXPECT_EQ(cvcl(&v, "1234u", 5), 0);
    EXPECT_EQ(v, -12345);
    Area a;
    EXPECT_EQ(cvcp(a.at(), 3, "1234u", 5), 0);
    EXPECT_EQ(tohex(a.bytes(3)), "12345D");
}

// Negative display results in each sign form; positive ones stay digits and
// edit masks are not touched by the form.
TEST(DisplaySignForms, WrittenLastDigit) {
    struct {
        int64_t value;
        int n;
        // CVZ_LETTERS turns the last digit of -12345 into N, CVZ_ASCII into u (0x75). The digits
        // before it are the same in both forms.
        int zsign;
        const char *want;
    } cases[] = {
        {-12345, 5, CVZ_LETTERS, "1234N"},
        {-12345, 5, CVZ_ASCII, "1234u"},
        {-120, 4, CVZ_ASCII, "012p"},
        {-9, 1, CVZ_ASCII, "y"},
        {12345, 5, CVZ_ASCII, "12345"},
        {0, 3, CVZ_ASCII, "000"},
        {INT64_MIN, 19, CVZ_ASCII, "922337203685477580x"},
    };
    for (const auto &c : cases) {
        Area a;
        EXPECT_EQ(cvbcz(a.at(), c.n, c.value, nullptr, c.zsign), 0) << c.value;
        EXPECT_EQ(a.bytes(c.n), c.want) << c.value;
        EXPECT_TRUE(a.intact(c.n));
        // The same value as an 8-byte binary field.
        char bin[8];
        // Shifted as unsigned and taken from the top byte down, which gives the big-endian field
        // that cvicz expects.
        uint64_t bits = static_cast<uint64_t>(c.value);
        for (int i = 0; i < 8; ++i) bin[i] = static_cast<char>(bits >> (56 - 8 * i));
        Area b;
        EXPECT_EQ(cvicz(b.at(), c.n, bin, 8, nullptr, c.zsign), 0) << c.value;
        EXPECT_EQ(b.bytes(c.n), c.want) << c.value;
    }
    std::string packed = hx("12345D");
    Area p;
    EXPECT_EQ(cvpcz(p.at(), 5, packed.data(), 3, nullptr, CVZ_ASCII), 0);
    EXPECT_EQ(p.bytes(5), "1234u");
    std::string small = hx("123D");
    Area m;
    // The S of the mask writes a separate minus, so no digit has to carry the sign and CVZ_ASCII
    // has no effect.
    EXPECT_EQ(cvpcz(m.at(), 4, small.data(), 2, "S999", CVZ_ASCII), 0);
    EXPECT_EQ(m.bytes(4), "-123");
    // What is written reads back as the same number in either form.
    for (int zsign : {CVZ_LETTERS, CVZ_ASCII}) {
        for (int64_t v : {-1LL, -10LL, -987654321LL, 0LL, 42LL}) {
            Area r;
            ASSERT_EQ(cvbcz(r.at(), 12, v, nullptr, zsign), 0);
            // Starts at 1, which is not among the values, so even the row with 0 proves that a
            // result was stored.
            int64_t back = 1;
            // cvcb is not told the form; it recognises both from the last byte.
            EXPECT_EQ(cvcb(&back, r.at(), 12), 0);
            EXPECT_EQ(back, v) << zsign;
        }
    }
}

struct DisplayCase {
    const char *src;
    int64_t value;
    int rc;
};

// An empty text counts as zero here, while an empty packed or binary field is an error. Q is an
// overpunched -8, so 214748364Q is exactly the lowest value, and R, a -9, is one too far.
TEST(Cvcl, DisplayToInteger) {
    const DisplayCase cases[] = {
        {"99999999999", 0, 1},
        {"-0", 0, 0},
        {"2147483647", INT32_MAX, 0},
        {"-2147483648", INT32_MIN, 0},
        {"2147483648", 0, 1},
        {"214748364Q", INT32_MIN, 0},  // overpunch -8
        {"214748364R", 0, 1},
        {"  123  ", 123, 0},
        {"", 0, 0},
        {"1,234", 1234, 0},
        {"1234-", -1234, 0},
        {"0000000000000000000000000000001", 1, 0},
    };
    for (const DisplayCase &c : cases) {
        int32_t result = 77;
        EXPECT_EQ(cvcl(&result, c.src, static_cast<int>(strlen(c.src))), c.rc) << c.src;
        EXPECT_EQ(result, c.rc == 0 ? c.value : 77) << c.src;
    }
}

// A sign in front and an overpunch may agree, as in -922337203685477580Q. The ten-digit 4294967296
// shows that the 32-bit limit does not apply here.
TEST(Cvcb, DisplayToSixtyFourBits) {
    const DisplayCase cases[] = {
        {"9223372036854775807", INT64_MAX, 0},
        {"-9223372036854775808", INT64_MIN, 0},
        {"9223372036854775808", 0, 1},
        {"922337203685477580P", -INT64_MAX, 0},
        {"-922337203685477580Q", INT64_MIN, 0},
        {"4294967296", 4294967296LL, 0},
        {"11111111111111111111111111111111", 0, 1},  // canonical text of 33
    };
    for (const DisplayCase &c : cases) {
        int64_t result = 77;
        EXPECT_EQ(cvcb(&result, c.src, static_cast<int>(strlen(c.src))), c.rc) << c.src;
        EXPECT_EQ(result, c.rc == 0 ? c.value : 77) << c.src;
    }
}

struct FieldCase {
    const char *src;  // display text or hex, as the test says
    int tlen;
    const char *want;  // hex or text of the target afterwards
    int rc;
};

// Separators and the decimal point vanish before packing, so 1,234.5 CR becomes 12345 with a
// negative sign. A target that is too short keeps the low-order digits and reports 1, as cvlp
// does.
TEST(Cvcp, DisplayToPacked) {
    const FieldCase cases[] = {
        {"-123", 2, "123D", 0}, {"12", 2, "012C", 0},          {"", 1, "0C", 0},
        {"12}", 2, "120D", 0},  {"1234567", 4, "1234567C", 0}, {"1,234.5 CR", 3, "12345D", 0},
        {"123", 1, "3C", 1},  // the target holds the low-order digits
    };
    for (const FieldCase &c : cases) {
        Area a;
        EXPECT_EQ(cvcp(a.at(), c.tlen, c.src, static_cast<int>(strlen(c.src))), c.rc) << c.src;
        EXPECT_EQ(tohex(a.bytes(c.tlen)), c.want) << c.src;
        EXPECT_TRUE(a.intact(c.tlen));
    }
    Area empty;
    EXPECT_EQ(cvcp(empty.at(), 0, "1", 1), 1);
    EXPECT_TRUE(empty.intact(0));
}

// The target follows the binary rules: 1 byte is unsigned and ends at 255, so 300 fails, and a
// value that does not fit writes nothing. 12X counts as -12, which is FFF4.
TEST(Cvci, DisplayToBinary) {
    const FieldCase cases[] = {
        {"-1", 2, "FFFF", 0},
        {"300", 1, "", 1},
        {"4294967296", 5, "0100000000", 0},  // through 64 bits
        {"4294967296", 4, "", 1},
        {"-9223372036854775808", 8, "8000000000000000", 0},
        {"12X", 2, "FFF4", 0},  // a single trailing non-digit makes it negative
    };
    for (const FieldCase &c : cases) {
        Area a;
        EXPECT_EQ(cvci(a.at(), c.tlen, c.src, static_cast<int>(strlen(c.src))), c.rc) << c.src;
        std::string want = c.rc == 0 ? hx(c.want) : untouched(c.tlen);
        EXPECT_EQ(tohex(a.bytes(c.tlen)), tohex(want)) << c.src;
        EXPECT_TRUE(a.intact(c.tlen));
    }
}

struct ToDisplayCase {
    int64_t value;
    int n;
    // nullptr asks for plain digits with the sign overpunched in the last one; otherwise the value
    // is edited through this mask.
    const char *mask;
    const char *want;  // "" when nothing is written
    int rc;
};

// Without a mask the value is padded with zeros and the last digit carries a minus: -120 in four
// places is 012}. A target that is too short, or longer than 32, is refused. A mask without a sign
// position shows only the magnitude, as the -1 near the end does.
TEST(Cvlc, IntegerToDisplay) {
    const ToDisplayCase cases[] = {
        {-120, 4, nullptr, "012}", 0},
        {-121, 4, nullptr, "012J", 0},
        {123, 5, nullptr, "00123", 0},
        {0, 1, nullptr, "0", 0},
        {-5, 1, nullptr, "N", 0},
        {100, 2, nullptr, "", 1},
        {INT32_MIN, 10, nullptr, "214748364Q", 0},
        {INT32_MAX, 32, nullptr, "00000000000000000000002147483647", 0},
        {1, 33, nullptr, "", 1},
        {1234, 9, "9,999,999", "0,001,234", 0},
        {1234, 4, "99999", "", 1},  // a mask longer than the target
        {-12, 4, "S999", "-012", 0},
        // A signed conversion: no unsigned reading of negative values.
        {-1, 15, "000,000,000,009", "              1", 0},
    };
    for (const ToDisplayCase &c : cases) {
        Area a;
        EXPECT_EQ(cvlc(a.at(), c.n, static_cast<int32_t>(c.value), c.mask), c.rc) << c.value;
        // Keeps the comparison inside the area.
        int shown = c.n > AREAMAX ? 0 : c.n;
        std::string want = c.rc == 0 ? c.want : untouched(shown);
        EXPECT_EQ(a.bytes(shown), want) << c.value;
        EXPECT_TRUE(a.intact(shown));
    }
    Area over;
    // The mask fits the target but 12345 does not fit the mask, so the field is filled with
    // asterisks. When the mask itself is too long, nothing is written.
    EXPECT_EQ(cvlc(over.at(), 3, 12345, "999"), 1);
    EXPECT_EQ(over.bytes(3), "***");
}

// The most negative value has no positive counterpart in 64 bits, so its 19 digits are a case of
// their own, both overpunched and through a mask.
TEST(Cvbc, SixtyFourBitsToDisplay) {
    const ToDisplayCase cases[] = {
        {INT64_MIN, 19, nullptr, "922337203685477580Q", 0},
        {INT64_MAX, 19, nullptr, "9223372036854775807", 0},
        {INT64_MIN, 18, nullptr, "", 1},
        {-10, 3, nullptr, "01}", 0},
        {INT64_MIN, 20, "S9999999999999999999", "-9223372036854775808", 0},
    };
    for (const ToDisplayCase &c : cases) {
        Area a;
        EXPECT_EQ(cvbc(a.at(), c.n, c.value, c.mask), c.rc) << c.value;
        std::string want = c.rc == 0 ? c.want : untouched(c.n);
        EXPECT_EQ(a.bytes(c.n), want) << c.value;
        EXPECT_TRUE(a.intact(c.n));
    }
}

// A negative target length has room for nothing: with a mask every display
// conversion fails and writes nothing.
TEST(MaskedDisplay, NegativeTargetLengthWritesNothing) {
    // Both fields hold a valid 123, which fits the mask 999, so only the target length can make
    // these calls fail.
    const char packed[] = {0x12, 0x3C};
    const char binary[] = {0x00, 0x7B};
    for (int n : {-1, -40}) {
        Area a;
        EXPECT_EQ(cvlc(a.at(), n, 5, "9"), 1) << n;
        EXPECT_EQ(cvbc(a.at(), n, 5, "99"), 1) << n;
        EXPECT_EQ(cvpc(a.at(), n, packed, 2, "999"), 1) << n;
        EXPECT_EQ(cvic(a.at(), n, binary, 2, "999"), 1) << n;
        EXPECT_TRUE(a.intact(0)) << n;
    }
}

// Unlike cvlc and cvbc, this one fills the target with asterisks when the digits do not fit or the
// packed field is bad. Only an impossible target length, such as 0 or 41, or a mask longer than
// the target leaves it unwritten.
TEST(Cvpc, PackedToDisplay) {
    struct {
        const char *src;  // hex
        int tlen;
        const char *mask;
        const char *want;
        int rc;
    } cases[] = {
        {"12345D", 5, nullptr, "1234N", 0},
        {"12345C", 5, nullptr, "12345", 0},
        {"12345F", 6, nullptr, "012345", 0},
        {"12345B", 6, nullptr, "01234N", 0},
        {"0D", 1, nullptr, "}", 0},
        {"12345C", 4, nullptr, "****", 1},   // too many digits
        {"123456", 5, nullptr, "*****", 1},  // no sign
        {"1A3C", 3, nullptr, "***", 1},      // bad digit
        {"1C", 41, nullptr, "", 1},
        {"1C", 0, nullptr, "", 1},
        {"123D", 4, "S999", "-123", 0},
        {"123D", 3, "S999", "", 1},  // a mask longer than the target
    };
    for (const auto &c : cases) {
        std::string src = hx(c.src);
        Area a;
        int shown = c.tlen > AREAMAX ? 0 : c.tlen;
        EXPECT_EQ(cvpc(a.at(), c.tlen, src.data(), static_cast<int>(src.size()), c.mask), c.rc)
            << c.src;
        // An empty text in the table stands for a target that was not written, not for an empty
        // result.
        std::string want = strlen(c.want) > 0 ? c.want : untouched(shown);
        EXPECT_EQ(a.bytes(shown), want) << c.src;
        EXPECT_TRUE(a.intact(shown));
    }
}

// The value passes through 64 bits and then has to fit the target: -12345 is CFC7 in 2 bytes and
// gets six bytes of FF in front in 8. The field 12 has no sign half-byte and fails before anything
// is written.
TEST(Cvpi, PackedToBinary) {
    const FieldCase cases[] = {
        {"12345D", 2, "CFC7", 0},
        {"12345D", 8, "FFFFFFFFFFFFCFC7", 0},
        {"9223372036854775808D", 8, "8000000000000000", 0},
        {"9223372036854775808D", 4, "", 1},
        {"256C", 1, "", 1},
        {"255C", 1, "FF", 0},
        {"12", 2, "", 1},
    };
    for (const FieldCase &c : cases) {
        std::string src = hx(c.src);
        Area a;
        EXPECT_EQ(cvpi(a.at(), c.tlen, src.data(), static_cast<int>(src.size())), c.rc) << c.src;
        std::string want = c.rc == 0 ? hx(c.want) : untouched(c.tlen);
        EXPECT_EQ(tohex(a.bytes(c.tlen)), tohex(want)) << c.src;
    }
}

// The source follows the rules of cvib: FF alone is 255, but FFFF is -1 and shows as 00J. A source
// beyond 64 bits and a target with too few places both write nothing.
TEST(Cvic, BinaryToDisplay) {
    struct {
        const char *src;
        int tlen;
        const char *mask;
        const char *want;
        int rc;
    } cases[] = {
        {"FF", 3, nullptr, "255", 0},
        {"FFFF", 3, nullptr, "00J", 0},
        {"8000000000000000", 19, nullptr, "922337203685477580Q", 0},
        {"800000000000", 15, nullptr, "14073748835532Q", 0},  // -2^47
        {"000004D2", 9, "9,999,999", "0,001,234", 0},
        {"008000000000000000", 19, nullptr, "", 1},
        {"0100", 2, nullptr, "", 1},
    };
    for (const auto &c : cases) {
        std::string src = hx(c.src);
        Area a;
        EXPECT_EQ(cvic(a.at(), c.tlen, src.data(), static_cast<int>(src.size()), c.mask), c.rc)
            << c.src;
        std::string want = c.rc == 0 ? c.want : untouched(c.tlen);
        EXPECT_EQ(a.bytes(c.tlen), want) << c.src;
    }
}

// A source longer than 8 bytes is fine while the extra bytes are sign fill, so ten bytes ending in
// FE are -2. The field 01 followed by eight zero bytes is 2 to the power 64 and fails.
TEST(Cvip, BinaryToPacked) {
    const FieldCase cases[] = {
        {"FFFF", 2, "001D", 0},
        {"123456789ABCDEF0", 10, "1311768467463790320C", 0},
        {"FFFFFFFFFFFFFFFFFFFE", 2, "002D", 0},
        {"010000000000000000", 10, "", 1},
        {"FF", 2, "255C", 0},
    };
    for (const FieldCase &c : cases) {
        std::string src = hx(c.src);
        Area a;
        EXPECT_EQ(cvip(a.at(), c.tlen, src.data(), static_cast<int>(src.size())), c.rc) << c.src;
        std::string want = c.rc == 0 ? hx(c.want) : untouched(c.tlen);
        EXPECT_EQ(tohex(a.bytes(c.tlen)), tohex(want)) << c.src;
    }
    Area a;
    EXPECT_EQ(cvip(a.at(), 17, "\x01", 1), 8888);
    EXPECT_TRUE(a.intact(0));
}

// ----------------------------------------------------------------------
// Round trips

// Deterministic values over the whole 64-bit range: the limits, powers of ten
// and of two with their neighbours, and pseudo-random values of every size.
std::vector<int64_t> sampleValues() {
    std::vector<int64_t> v = {0, 1, -1, INT32_MAX, INT32_MIN, INT64_MAX, INT64_MIN};
    int64_t ten = 1;
    // Stops at 10^18, the highest power of ten that fits 64 bits.
    for (int i = 1; i <= 18; ++i) {
        ten *= 10;
        for (int64_t d : {ten - 1, ten, ten + 1}) {
            v.push_back(d);
            v.push_back(-d);
        }
    }
    // Stops at 2^62, so that p and p + 1 still fit a signed 64-bit value.
    for (int bit = 1; bit < 63; ++bit) {
        int64_t p = static_cast<int64_t>(1) << bit;
        for (int64_t d : {p - 1, p, p + 1}) {
            v.push_back(d);
            v.push_back(-d);
        }
    }
    uint64_t state = 208;
    for (int i = 0; i < 400; ++i) {
        // Unsigned arithmetic wraps by definition, so the sequence is the same on each run.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        int shift = static_cast<int>(state % 64);
        // The shift, 0 to 63 places, spreads the values over all sizes instead of leaving nearly
        // all of them with 18 or 19 digits.
        v.push_back(static_cast<int64_t>(state) >> shift);
    }
    return v;
}

// Number of decimal digits of a value's magnitude (0 has one).
int digitsOf(int64_t value) {
    // Negated as unsigned, because the magnitude of the most negative value does not fit int64_t.
    uint64_t mag = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    int n = 1;
    while (mag >= 10) {
        mag /= 10;
        ++n;
    }
    return n;
}

bool fits32(int64_t v) {
    return v >= INT32_MIN && v <= INT32_MAX;
}

// The value that keeps only the low-order digits digits of v, with v's sign.
int64_t lowDigits(int64_t v, int digits) {
    uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    uint64_t mod = 1;
    // The guard stops at 10^19, the highest power of ten in 64 bits. From 20 digits on, the next
    // line skips the division, since no magnitude is longer than that.
    for (int i = 0; i < digits && mod <= UINT64_MAX / 10; ++i) mod *= 10;
    if (digits < 20) mag %= mod;
    if (v >= 0) return static_cast<int64_t>(mag);
    // Negating mag directly would overflow for 2^63. The detour also holds for 0: for -10 and one
    // digit mag is 0, mag - 1 wraps to -1 after the cast, and the result is 0.
    return -static_cast<int64_t>(mag - 1) - 1;  // the most negative value included
}

// Also reads back the fields that were too short: the stored bytes must still be valid packed data
// with the low-order digits and the sign, so -12345 in 2 bytes comes back as -345.
TEST(RoundTrip, PackedThirtyTwoBits) {
    for (int64_t v : sampleValues()) {
        if (!fits32(v)) continue;
        for (int n = 1; n <= 16; ++n) {
            Area a;
            bool fits = digitsOf(v) <= 2 * n - 1;
            ASSERT_EQ(cvlp(a.at(), n, static_cast<int32_t>(v)), fits ? 0 : 1) << v << " " << n;
            ASSERT_TRUE(a.intact(n));
            int32_t back = 0;
            ASSERT_EQ(cvpl(&back, a.at(), n), 0) << v << " " << n;
            EXPECT_EQ(back, lowDigits(v, 2 * n - 1)) << v << " " << n;
        }
    }
}

// Runs over the same lengths with the values beyond 32 bits included; at 16 bytes there are 31
// digits, so each 64-bit value fits.
TEST(RoundTrip, PackedSixtyFourBits) {
    for (int64_t v : sampleValues()) {
        for (int n = 1; n <= 16; ++n) {
            Area a;
            bool fits = digitsOf(v) <= 2 * n - 1;
            ASSERT_EQ(cvbp(a.at(), n, v), fits ? 0 : 1) << v << " " << n;
            ASSERT_TRUE(a.intact(n));
            int64_t back = 0;
            ASSERT_EQ(cvpb(&back, a.at(), n), 0) << v << " " << n;
            EXPECT_EQ(back, lowDigits(v, 2 * n - 1)) << v << " " << n;
        }
    }
}

// True when v fits an n-byte binary field (1 byte: 0-255).
bool fitsField(int64_t v, int n) {
    if (n == 1) return v >= 0 && v <= 255;
    // Answered before the shift below, which is only meant for 2 to 7 bytes.
    if (n >= 8) return true;
    int64_t top = static_cast<int64_t>(1) << (8 * n - 1);
    return v >= -top && v < top;
}

TEST(RoundTrip, BinaryEveryLength) {
    for (int64_t v : sampleValues()) {
        for (int n = 1; n <= 8; ++n) {
            if (fits32(v)) {
                Area a;
                int rc = cvli(a.at(), n, static_cast<int32_t>(v));
                ASSERT_EQ(rc, fitsField(v, n) ? 0 : 1) << v << " " << n;
                // On failure the permitted length is 0, so a partly written field is caught as
                // well.
                ASSERT_TRUE(a.intact(rc == 0 ? n : 0));
                if (rc == 0) {
                    int32_t back = 0;
                    ASSERT_EQ(cvil(&back, a.at(), n), 0);
                    EXPECT_EQ(back, v) << n;
                }
            }
            // The second length reaches 12 bytes, which tests the sign fill in front of a full
            // 64-bit value.
            for (int len : {n, n + 4}) {  // 64 bits, also beyond 8 bytes
                Area a;
                int rc = cvbi(a.at(), len, v);
                ASSERT_EQ(rc, fitsField(v, len) ? 0 : 1) << v << " " << len;
                ASSERT_TRUE(a.intact(rc == 0 ? len : 0));
                if (rc == 0) {
                    int64_t back = 0;
                    ASSERT_EQ(cvib(&back, a.at(), len), 0);
                    EXPECT_EQ(back, v) << len;
                    int32_t back32 = 0;  // cvil accepts exactly the values it can hold
                    // A 1-byte field holds 0 to 255 and so fits 32 bits in any case.
                    EXPECT_EQ(cvil(&back32, a.at(), len), len == 1 || fits32(v) ? 0 : 1) << v;
                }
            }
        }
    }
}

TEST(RoundTrip, Display) {
    for (int64_t v : sampleValues()) {
        for (int n = 1; n <= 20; ++n) {
            Area a;
            bool fits = digitsOf(v) <= n;
            // 10 digits are the most a 32-bit value has; 11 places add a leading zero.
            if (fits32(v) && n <= 11) {
                ASSERT_EQ(cvlc(a.at(), n, static_cast<int32_t>(v), nullptr), fits ? 0 : 1) << v;
                if (fits) {
                    int32_t back = 0;
                    ASSERT_EQ(cvcl(&back, a.at(), n), 0) << a.bytes(n);
                    EXPECT_EQ(back, v);
                }
            }
            Area b;
            ASSERT_EQ(cvbc(b.at(), n, v, nullptr), fits ? 0 : 1) << v;
            // A display number that does not fit must leave the target alone, while a packed one
            // is cut.
            ASSERT_TRUE(b.intact(fits ? n : 0));
            if (fits) {
                int64_t back = 0;
                ASSERT_EQ(cvcb(&back, b.at(), n), 0) << b.bytes(n);
                EXPECT_EQ(back, v);
            }
        }
    }
}

TEST(RoundTrip, HexText) {
    uint64_t state = 7;
    for (int len = 1; len <= 30; ++len) {
        std::string bytes;
        for (int i = 0; i < len; ++i) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            // Uses the top byte of the state, because the low bits of such a generator repeat
            // after short periods.
            bytes += static_cast<char>(state >> 56);
        }
        Area text;
        ASSERT_EQ(cvch(text.at(), 2 * len, bytes.data(), len), 0);
        Area back;
        ASSERT_EQ(cvhc(back.at(), len, text.at(), 2 * len), 0);
        EXPECT_EQ(tohex(back.bytes(len)), tohex(bytes));
        EXPECT_TRUE(back.intact(len));
    }
}

// ----------------------------------------------------------------------
// Reference bytes from a COBOL program (see fixtures/packed/README.md)

std::string fixturePath(const char *name) {
    // The path comes from the name under which the source was compiled, so the source tree must be
    // in place when the test runs.
    std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/fixtures/packed/" + name;
}

TEST(Reference, CobolPackedZonedAndBinary) {
    // Fields of a record: packed at 0, 1, 4 and 9, unsigned packed at 19, zoned at 22 and binary
    // at 32, 40 bytes in all.
    const int RECLEN = 40;
    std::ifstream values(fixturePath("values.txt"));
    std::ifstream data(fixturePath("packed.bin"), std::ios::binary);
    ASSERT_TRUE(values.good() && data.good());
    std::string line;
    int count = 0;
    while (std::getline(values, line)) {
        int64_t v = strtoll(line.c_str(), nullptr, 10);
        char rec[RECLEN];
        // Line and record are read in step, so the nth line is the value held in the nth record.
        ASSERT_TRUE(data.read(rec, RECLEN)) << line;
        ++count;
        struct {
            int off, len;
        } packed[] = {{0, 1}, {1, 3}, {4, 5}, {9, 10}};
        for (const auto &p : packed) {
            Area a;
            int digits = 2 * p.len - 1;
            EXPECT_EQ(cvbp(a.at(), p.len, v), digitsOf(v) <= digits ? 0 : 1) << line;
            // Must hold for cut values too: the reference field and cvbp keep the same low-order
            // digits and sign.
            EXPECT_EQ(tohex(a.bytes(p.len)), tohex(std::string(rec + p.off, p.len))) << line;
            int64_t back = 0;
            EXPECT_EQ(cvpb(&back, rec + p.off, p.len), 0) << line;
            EXPECT_EQ(back, lowDigits(v, digits)) << line;
            if (fits32(v)) {
                Area b;
                cvlp(b.at(), p.len, static_cast<int32_t>(v));
                EXPECT_EQ(b.bytes(p.len), a.bytes(p.len)) << line;
            }
        }
        // The 19-digit field edited through 19 "9"s shows the magnitude.
        char edited[20] = {};
        EXPECT_EQ(vrkedtp(edited, rec + 9, 10, "9999999999999999999"), 0);
        // Skips the sign, which is the first character of each line; the 19 digits behind it
        // include the leading zeros.
        EXPECT_EQ(std::string(edited), line.substr(1)) << line;
        // Unsigned packed: sign F, the magnitude's low five digits.
        int32_t mag5 = 0;
        EXPECT_EQ(cvpl(&mag5, rec + 19, 3), 0);
        int64_t low5 = lowDigits(v, 5);
        // The field is unsigned, so a negative value is compared by its magnitude.
        EXPECT_EQ(mag5, low5 < 0 ? -low5 : low5) << line;
        // Zoned: read back through the overpunch; written the same way for
        // negative values (positive ones are written with plain digits).
        int64_t zoned = 0;
        EXPECT_EQ(cvcb(&zoned, rec + 22, 10), 0);
        EXPECT_EQ(zoned, lowDigits(v, 10)) << line;
        if (digitsOf(v) <= 10) {
            Area z;
            EXPECT_EQ(cvbc(z.at(), 10, v, nullptr), 0);
            std::string cobol(rec + 22, 10);
            // The program overpunches positive numbers too, while cvbc writes plain digits, so the
            // last character is translated before the comparison: C is at index 3 and becomes '3'.
            if (v >= 0)
                cobol[9] = static_cast<char>('0' + (strchr("{ABCDEFGHI", cobol[9]) - "{ABCDEFGHI"));
            EXPECT_EQ(z.bytes(10), cobol) << line;
        }
        // Binary: exact for values below 10^18.
        if (digitsOf(v) <= 18) {
            Area b;
            EXPECT_EQ(cvbi(b.at(), 8, v), 0);
            EXPECT_EQ(tohex(b.bytes(8)), tohex(std::string(rec + 32, 8))) << line;
            int64_t back = 0;
            EXPECT_EQ(cvib(&back, rec + 32, 8), 0);
            EXPECT_EQ(back, v) << line;
        }
    }
    // With the failed read below, this proves that both files end together and no record was left
    // out.
    EXPECT_EQ(count, 80);
    char extra;
    EXPECT_FALSE(data.read(&extra, 1));
}

// ----------------------------------------------------------------------
// Fuzzed inputs: random bytes and lengths never make a routine write outside
// its target (or an edit outside its mask's length).

struct Fuzz {
    // The fixed seed makes each run produce the same inputs, so a reported iteration can be
    // repeated.
    uint64_t state = 0x5152564c;  // fixed seed
    unsigned next() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<unsigned>(state >> 33);
    }
    // The upper limit is included, so lengths of 0 and of exactly n both turn up.
    int upto(int n) { return static_cast<int>(next() % (n + 1)); }
    // Random bytes, often from the characters the routines look for.
    std::string bytes(int len) {
        // Contains a zero byte. The size therefore comes from sizeof, less the terminator, as
        // strlen would stop too early.
        static const char alphabet[] = "0123456789ABCDEFabcdef{}JR +-,.SsCR\x0c\x0d\x00\xff";
        std::string s;
        for (int i = 0; i < len; ++i) {
            // Half of the bytes come from the alphabet; purely random ones would seldom form a
            // number and would mostly test the error exits.
            if (next() % 2)
                s += alphabet[next() % (sizeof alphabet - 1)];
            else
                s += static_cast<char>(next());
        }
        return s;
    }
    std::string mask(int len) {
        // 9 and S appear next to separators, blanks, CR and $, so the masks are often unusual
        // ones.
        static const char chars[] = "0099S-+s,. CR$";
        std::string s;
        for (int i = 0; i < len; ++i) s += chars[next() % (sizeof chars - 1)];
        return s;
    }
};

TEST(Fuzzed, NoWriteOutsideTheTarget) {
    Fuzz f;
    for (int iter = 0; iter < 40000; ++iter) {
        std::string src = f.bytes(f.upto(40));
        int slen = static_cast<int>(src.size());
        int tlen = f.upto(44);
        // Not longer than the target, because the edit routines are given no target length and
        // write one character for each in the mask.
        std::string mask = f.mask(f.upto(tlen));
        const char *m = f.next() % 2 ? mask.c_str() : nullptr;
        int64_t value = static_cast<int64_t>(static_cast<uint64_t>(f.next()) << 32 | f.next());
        // Shifting by a random count brings in short values as well as long ones.
        value >>= f.upto(63);
        Area a;
        // Numbers 0 to 19 pick a conversion or edit, and 20 falls to the default branch with the
        // display readers.
        int which = iter % 21;
        // Return codes are ignored throughout. The only question is whether bytes outside this
        // length changed, so a refused conversion passes as well.
        int wrote = tlen;  // bytes the routine may write
        int32_t l = 0;
        int64_t b = 0;
        switch (which) {
            case 0: cvch(a.at(), tlen, src.data(), slen); break;
            case 1: cvhc(a.at(), tlen, src.data(), slen); break;
            case 2: cvlp(a.at(), tlen, static_cast<int32_t>(value)); break;
            case 3: cvbp(a.at(), tlen, value); break;
            case 4:
                cvpl(&l, src.data(), slen);
                // The result goes into a local number, so the area must stay as it was.
                wrote = 0;
                break;
            case 5:
                cvpb(&b, src.data(), slen);
                wrote = 0;
                break;
            case 6: cvii(a.at(), tlen, src.data(), slen); break;
            case 7: cvli(a.at(), tlen, static_cast<int32_t>(value)); break;
            case 8: cvbi(a.at(), tlen, value); break;
            case 9: cvcp(a.at(), tlen, src.data(), slen); break;
            case 10: cvci(a.at(), tlen, src.data(), slen); break;
            case 11: cvpc(a.at(), tlen, src.data(), slen, m); break;
            case 12: cvpi(a.at(), tlen, src.data(), slen); break;
            case 13: cvic(a.at(), tlen, src.data(), slen, m); break;
            case 14: cvip(a.at(), tlen, src.data(), slen); break;
            case 15: cvlc(a.at(), tlen, static_cast<int32_t>(value), m); break;
            case 16: cvbc(a.at(), tlen, value, m); break;
            case 17:
                vrkedtp(a.at(), src.data(), slen, mask.c_str());
                // Any terminator written behind the mask's length would fail the check, as the
                // edit result must be exactly that long.
                wrote = static_cast<int>(mask.size());
                break;
            case 18:
                vrkedtb(a.at(), value, mask.c_str());
                wrote = static_cast<int>(mask.size());
                break;
            case 19:
                vrkedt(a.at(), static_cast<int32_t>(value), mask.c_str());
                wrote = static_cast<int>(mask.size());
                break;
            default: {
                char canon[48 + GUARD];
                memset(canon, '#', sizeof canon);
                int len = rmvb(src.data(), slen, canon);
                ASSERT_LE(strlen(canon), 47u);
                // Even an empty text gives +0, a sign and one digit. There is no upper check,
                // because the length may exceed the 47 characters stored.
                ASSERT_GE(len, 2);
                for (int i = 48; i < 48 + GUARD; ++i) ASSERT_EQ(canon[i], '#');
                cvcl(&l, src.data(), slen);
                cvcb(&b, src.data(), slen);
                wrote = 0;
                break;
            }
        }
        ASSERT_TRUE(a.intact(wrote)) << "routine " << which << " iteration " << iter;
    }
}

}  // namespace

// Tests of the edit masks: the engine on digit texts, the 32-bit entry with
// its unsigned rule for size masks, the 64-bit and packed entries, the number
// writer lonb2ch and strcpe. Expected outputs are worked by hand from the
// mask rules; every output lands in a guarded buffer so a write past the
// mask's length is caught.
#include "vrkedt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

const int GUARD = 8;  // guard bytes either side of every output
const char GUARDBYTE = '#';
const int OUTMAX = 64;

// An output area with guard bytes around it.
struct Guarded {
    char buf[GUARD + OUTMAX + GUARD];
    Guarded() { memset(buf, GUARDBYTE, sizeof buf); }
    char *out() { return buf + GUARD; }
    // The first len bytes of the output.
    std::string text(size_t len) const { return std::string(buf + GUARD, len); }
    // True when nothing was written outside the first len output bytes.
    bool intact(size_t len) const {
        for (size_t i = 0; i < sizeof buf; ++i) {
            bool inside = i >= static_cast<size_t>(GUARD) && i < GUARD + len;
            if (!inside && buf[i] != GUARDBYTE) return false;
        }
        return true;
    }
};

struct TextCase {
    const char *number;
    const char *mask;
    const char *want;
    int rc;
};

const TextCase textCases[] = {
    // Zero suppression and literals.
    {"+1234", "9,999,999", "0,001,234", 0},
    {"+1234", "0,000,009", "    1,234", 0},
    {"+0", "0000000 ", "        ", 0},
    {"+0", " 0,000,000,009", "             0", 0},
    {"+000123", "9999", "0123", 0},
    {"1234", "0,000,009", "    1,234", 0},  // no sign means "+"
    // Sign positions.
    {"-12", "S999", "-012", 0},
    {"+12", "S999", "+012", 0},
    {"12", "S999", "+012", 0},
    {"+0", "S999", "+000", 0},
    {"-5", "+999", "-005", 0},
    {"+5", "+999", "+005", 0},
    {"-12", "SSSS9", "  -12", 0},  // floating S
    {"+12", "SSSS9", "  +12", 0},
    {"+12", "SS9", "+12", 0},
    {"+5", "S$009", " +  5", 0},               // the sign moves right over a literal
    {"-1234", "S0,000,009", "-    1,234", 0},  // ... but stops before a "0"
    // Minus positions.
    {"-12", "---9", " -12", 0},
    {"+12", "---9", "  12", 0},
    {"+0", "---9", "   0", 0},
    {"-1234", "---9", "****", 9},
    {"+1234", "---9", "1234", 0},
    {"+123", "9-99", "1-23", 0},  // a minus right of a "9" is a literal
    {"-5", "99-", "05-", 0},
    {"+5", "99-", "05 ", 0},
    // Trailing texts are blanked for non-negative values.
    {"-1234567", "0,000,009CR", "1,234,567CR", 0},
    {"+1234567", "0,000,009CR", "1,234,567  ", 0},
    // Overflow: digits or sign that do not fit.
    {"+12345", "999", "***", 9},
    {"+123", "S99", "***", 9},
    {"-123", "-99", "***", 9},
    {"+123", "-99", "123", 0},
    {"+5", "", "", 9},
    {"+0", "", "", 0},
};

TEST(EditText, MaskTable) {
    for (const TextCase &c : textCases) {
        Guarded g;
        size_t m = strlen(c.mask);
        int rc = vrkedtc(g.out(), c.number, c.mask);
        EXPECT_EQ(rc, c.rc) << c.number << " / " << c.mask;
        EXPECT_EQ(g.text(m), c.want) << c.number << " / " << c.mask;
        EXPECT_TRUE(g.intact(m)) << c.number << " / " << c.mask;
    }
}

struct IntCase {
    int32_t value;
    const char *mask;
    const char *want;
};

const IntCase intCases[] = {
    {1234, "9,999,999", "0,001,234"},
    {0, "000,000,000,009", "              0"},
    // Long masks ending in a digit read zero and negative values unsigned.
    {-1, "000,000,000,009", "  4,294,967,295"},
    {-5, "000000000009", "  4294967291"},
    {INT32_MIN, "99999999999", "02147483648"},
    // ... but not a mask that begins with "S", ends in a literal or is short.
    {-1, "S00,000,000,009", "-             1"},
    {-5, "00000000009X", "          5X"},
    {-1, "S999", "-001"},
    {INT32_MIN, "S9999999999", "-2147483648"},
    {INT32_MAX, "9999999999", "2147483647"},
};

TEST(EditInt, SignedAndUnsignedRule) {
    for (const IntCase &c : intCases) {
        Guarded g;
        size_t m = strlen(c.mask);
        EXPECT_EQ(vrkedt(g.out(), c.value, c.mask), 0) << c.value << " / " << c.mask;
        EXPECT_EQ(g.text(m), c.want) << c.value << " / " << c.mask;
        EXPECT_TRUE(g.intact(m));
    }
}

TEST(EditInt, OverflowFillsStars) {
    Guarded g;
    EXPECT_EQ(vrkedt(g.out(), 12345, "999"), 9);
    EXPECT_EQ(g.text(3), "***");
    EXPECT_TRUE(g.intact(3));
}

struct BigCase {
    int64_t value;
    const char *mask;
    const char *want;
    int rc;
};

const BigCase bigCases[] = {
    {INT64_MIN, "S9999999999999999999", "-9223372036854775808", 0},
    {INT64_MAX, "0000000000000000009", "9223372036854775807", 0},
    {4294967296LL, "0,000,000,009", "4,294,967,296", 0},
    {-1, "000,000,000,009", "              1", 0},  // no unsigned rule here
    {-42, "S999", "-042", 0},
    {INT64_MIN, "999999999999999999", "******************", 9},
};

TEST(EditBig, SixtyFourBitValues) {
    for (const BigCase &c : bigCases) {
        Guarded g;
        size_t m = strlen(c.mask);
        EXPECT_EQ(vrkedtb(g.out(), c.value, c.mask), c.rc) << c.value;
        EXPECT_EQ(g.text(m), c.want) << c.value;
        EXPECT_TRUE(g.intact(m));
    }
}

struct PackedCase {
    const char *bytes;
    int len;
    const char *mask;
    const char *want;
    int rc;
};

const PackedCase packedCases[] = {
    {"\x12\x3D", 2, "9999", "0123", 0},
    {"\x12\x34", 2, "9999", "****", 5},  // no sign half-byte
    {"\x12\x3F", 2, "S999", "+123", 0},
    {"\x12\x3B", 2, "S999", "-123", 0},
    {"\x12\x3A", 2, "S999", "+123", 0},
    {"\x12\x3E", 2, "S999", "+123", 0},
    {"\x00\x0C", 2, "999", "000", 0},
    {"\x0D", 1, "S9", "-0", 0},
    {"\x12\x34\x5C", 3, "999", "***", 9},
    {"\x1A\x3C", 2, "9999", "****", 1},  // A in a digit position
    {"\xAB\xCD", 2, "9999", "****", 1},
    {"\x1A\x34", 2, "9999", "****", 1},  // the bad digit comes first
    {"\x12\x34", 0, "99", "**", 5},
    {"\x01\x23\x45\x67\x8D", 5, "0,000,000,009", "   12,345,678", 0},
};

TEST(EditPacked, FieldsAndFaults) {
    for (const PackedCase &c : packedCases) {
        Guarded g;
        size_t m = strlen(c.mask);
        EXPECT_EQ(vrkedtp(g.out(), c.bytes, c.len, c.mask), c.rc) << c.mask;
        EXPECT_EQ(g.text(m), c.want) << c.mask;
        EXPECT_TRUE(g.intact(m));
    }
}

TEST(EditPacked, ThirtyOneDigitsBeyondSixtyFourBits) {
    // 16 bytes: 31 nines and sign C, beyond any integer the program holds.
    char field[16];
    memset(field, 0x99, sizeof field);
    field[15] = static_cast<char>(0x9C);
    std::string mask(31, '9');
    Guarded g;
    EXPECT_EQ(vrkedtp(g.out(), field, sizeof field, mask.c_str()), 0);
    EXPECT_EQ(g.text(31), std::string(31, '9'));
    EXPECT_TRUE(g.intact(31));
}

TEST(Lonb2ch, SignDigitsAndBounds) {
    struct {
        int64_t value;
        const char *want;
    } cases[] = {{0, "+0"},
                 {7, "+7"},
                 {-7, "-7"},
                 {INT64_MAX, "+9223372036854775807"},
                 {INT64_MIN, "-9223372036854775808"}};
    for (const auto &c : cases) {
        char buf[32];
        memset(buf, GUARDBYTE, sizeof buf);
        char *p = lonb2ch(buf, sizeof buf, c.value);
        ASSERT_NE(p, nullptr);
        EXPECT_STREQ(p, c.want);
        EXPECT_EQ(p + strlen(c.want), buf + sizeof buf - 1);  // right-aligned, NUL last
        for (char *q = buf; q < p; ++q) EXPECT_EQ(*q, GUARDBYTE);
    }
    char small[20];  // one short of sign, 19 digits and NUL
    EXPECT_EQ(lonb2ch(small, sizeof small, INT64_MIN), nullptr);
    char exact[21];
    EXPECT_STREQ(lonb2ch(exact, sizeof exact, INT64_MIN), "-9223372036854775808");
    char two[2];
    EXPECT_EQ(lonb2ch(two, sizeof two, 0), nullptr);
}

TEST(Strcpe, CopiesAndReturnsTheEnd) {
    char buf[16] = "abc";
    char *end = strcpe(buf, "xyz");
    EXPECT_STREQ(buf, "xyz");
    EXPECT_EQ(end, buf + 3);
    end = strcpe(end, "12");
    EXPECT_STREQ(buf, "xyz12");
    EXPECT_EQ(*end, '\0');
    EXPECT_EQ(strcpe(buf, nullptr), buf + 5);
    EXPECT_EQ(strcpe(nullptr, "q"), nullptr);
    EXPECT_EQ(strcpe(buf, ""), buf);
    EXPECT_STREQ(buf, "");
}

}  // namespace

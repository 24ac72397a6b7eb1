// 88 levels: the comparison of each kind of item, ranges, figurative
// constants, EBCDIC data, the 88 levels no EQU can express (with the reason
// in the comment block), and values that do not fit their item.
#include <gtest/gtest.h>

#include <cstring>

#include "cb_harness.h"

namespace {

using cbt::fixed;
using cbt::run;

// One row of the tables that check runs. V is the only item in record R, so it starts at byte 1,
// and the number before AT in an expected EQU is the size of V: PIC S9(3)V9 COMP-3 has 4 digits
// and takes 4 / 2 + 1 = 3 bytes.
struct CondCase {
    // Item and condition are written without their closing periods, which check appends.
    const char *item;  // the entry of item V, its 88 level K follows
    const char *cond;  // the VALUE clause of K
    // The full statement without its newline, compared for equality. It is a std::string because
    // the row with 256 spaces builds its text with append.
    std::string equ;   // the EQU of K, or empty when it gets none
    // Looked for anywhere in the comment line, so the start of a reason is enough. If K has no
    // comment line, commentof returns an empty string and the row fails, provided the note is not
    // empty.
    const char *note;  // a part of K's comment line
};

// Builds a three-line copybook for each row, translates it, and compares both the EQU of K and its
// comment line. A row whose equ is empty must still translate without error: a condition that gets
// no name is a valid result, explained only in the comment block.
void check(const CondCase *cases, size_t n, bool ebcdic) {
    for (size_t i = 0; i < n; ++i) {
        const CondCase &c = cases[i];
        cbt::Result r = run(fixed({"01 R.", std::string("  05 V ") + c.item + ".",
                                   std::string("    88 K ") + c.cond + "."}),
                            CBF_FIXED, 1, "", ebcdic);
        // A failed ASSERT returns from check, so the rows after it are not run; the EXPECT checks
        // below report a mismatch and go on to the next row.
        ASSERT_TRUE(r.ok) << c.item << " " << c.cond << ": " << r.error;
        // The statements of R and V come before that of K, so K's is cut out up to its newline,
        // which run puts after every statement. When K has none, equ stays empty and matches the
        // rows that expect no name.
        size_t at = r.equs.find("EQU K ");
        std::string equ =
            at == std::string::npos ? "" : r.equs.substr(at, r.equs.find('\n', at) - at);
        EXPECT_EQ(equ, c.equ) << c.item << " " << c.cond;
        EXPECT_NE(cbt::commentof(r, "K").find(c.note), std::string::npos)
            << c.item << " " << c.cond << ": " << cbt::commentof(r, "K");
    }
}

// The rows stand in groups by how the item stores its data, since that decides whether the EQU
// compares bytes or a number. Limits are tried from both sides: 256 bytes is accepted and 300
// refused, -2147483647 is accepted and -2147483648 refused.
TEST(Cbcond, Comparisons) {
    // Numbers are scaled to the digits the item stores: -1.5 in S9(3)V9 becomes -15, 12300 in
    // 9(3)PP becomes 123, and .007 in VPP9 becomes 7. Digits compared as bytes are filled with
    // zeros to the item's size, so 1 THRU 10 becomes '01' to '10' and byte order agrees with
    // number order. With a separate leading sign that fails, since '+' sorts before '-' and +05
    // would come before -05.
    const CondCase cases[] = {
        // Character items: the bytes, padded with spaces to the item.
        {"PIC X(3)", "VALUE 'A'", "EQU K 3 AT 1 = 'A  '", "condition = 'A  '"},
        {"PIC X(4)", "VALUE 'IT''S'", "EQU K 4 AT 1 = 'IT''S'", "condition"},
        {"PIC X(3)", "VALUE \"A'\"", "EQU K 3 AT 1 = 'A'' '", "condition"},
        {"PIC X(2)", "VALUE SPACES", "EQU K 2 AT 1 = '  '", "condition"},
        {"PIC X(2)", "VALUE ZERO", "EQU K 2 AT 1 = '00'", "condition"},
        {"PIC X(2)", "VALUE QUOTES", "EQU K 2 AT 1 = '\"\"'", "condition"},
        {"PIC X(2)", "VALUE HIGH-VALUES", "EQU K 2 AT 1 = X'FFFF'", "condition"},
        {"PIC X(3)", "VALUE LOW-VALUE", "EQU K 3 AT 1 = X'000000'", "condition"},
        {"PIC X(5)", "VALUE ALL 'AB'", "EQU K 5 AT 1 = 'ABABA'", "condition"},
        {"PIC X(2)", "VALUE X'C1'", "EQU K 2 AT 1 = X'C120'", "condition"},
        {"PIC X", "VALUE 'A' THRU 'M'", "EQU K 1 AT 1 GE 'A' LE 'M'", "condition GE 'A' LE 'M'"},
        {"PIC ZZ9", "VALUE ' 12'", "EQU K 3 AT 1 = ' 12'", "condition"},
        {"PIC X(2)", "VALUE ''", "EQU K 2 AT 1 = '  '", "condition"},
        // Packed and binary numbers: the number the item stores.
        {"PIC S9(3)V9 COMP-3", "VALUE -1.5", "EQU K 3 AT 1 TYPE=P = -15", "condition TYPE=P = -15"},
        {"PIC S9(3)V9 COMP-3", "VALUE 12.30", "EQU K 3 AT 1 TYPE=P = 123", "condition"},
        {"PIC S9(3)V9 COMP-3", "VALUE ZERO", "EQU K 3 AT 1 TYPE=P = 0", "condition"},
        {"PIC S9(3)V9 COMP-3", "VALUE -0", "EQU K 3 AT 1 TYPE=P = 0", "condition"},
        {"PIC 9(3)PP COMP-3", "VALUE 12300", "EQU K 2 AT 1 TYPE=P = 123", "condition"},
        {"PIC VPP9 COMP-3", "VALUE .007", "EQU K 1 AT 1 TYPE=P = 7", "condition"},
        {"PIC S9(4) COMP", "VALUE -12", "EQU K 2 AT 1 TYPE=B = -12", "condition"},
        {"PIC 9(4) COMP-5", "VALUE +1 THRU 9", "EQU K 2 AT 1 TYPE=B GE 1 LE 9", "condition"},
        {"PIC S9(9) COMP", "VALUE 999999999", "EQU K 4 AT 1 TYPE=B = 999999999", "condition"},
        // Display numbers without sign, or with a separate one: the digits.
        {"PIC 9(3)", "VALUE 5", "EQU K 3 AT 1 = '005'", "condition = '005'"},
        {"PIC 9V9", "VALUE 1.5", "EQU K 2 AT 1 = '15'", "condition"},
        {"PIC 9(2)", "VALUE 1 THRU 10", "EQU K 2 AT 1 GE '01' LE '10'", "condition"},
        {"PIC 9(2)", "VALUE ZEROES", "EQU K 2 AT 1 = '00'", "condition"},
        {"PIC S9(2) SIGN LEADING SEPARATE", "VALUE -5", "EQU K 3 AT 1 = '-05'", "condition"},
        {"PIC S9(2) SIGN LEADING SEPARATE", "VALUE 7", "EQU K 3 AT 1 = '+07'", "condition"},
        {"PIC S9(2) SIGN TRAILING SEPARATE", "VALUE -5", "EQU K 3 AT 1 = '05-'", "condition"},
        {"PIC S9(2) SIGN TRAILING SEPARATE", "VALUE 0", "EQU K 3 AT 1 = '00+'", "condition"},
        // Display numbers with the sign in the last digit: the number, which
        // comparisons read in every form the sign takes there.
        {"PIC S9(3)", "VALUE -5", "EQU K 3 AT 1 TYPE=Z = -5", "condition TYPE=Z = -5"},
        {"PIC S9(3)V99", "VALUE 1.5", "EQU K 5 AT 1 TYPE=Z = 150", "condition"},
        {"PIC S9(2) SIGN TRAILING", "VALUE ZERO", "EQU K 2 AT 1 TYPE=Z = 0", "condition"},
        {"PIC S9(2)", "VALUE -9 THRU 9", "EQU K 2 AT 1 TYPE=Z GE -9 LE 9", "condition"},
        {"PIC S9(11)", "VALUE 3000000000", "", "no name: the value is beyond the 32-bit numbers"},
        // What one EQU cannot say: no name, and why.
        {"PIC X", "VALUE 'A' 'B'", "", "no name: several values"},
        {"PIC X", "VALUES 'A', 'C' THRU 'E'", "", "no name: several values"},
        {"PIC S9(3) SIGN LEADING", "VALUE 5", "", "no name: the sign of a signed display number"},
        {"PIC S9(2) SIGN LEADING SEPARATE", "VALUE -5 THRU 5", "",
         "no name: signed display numbers are not in the order"},
        {"COMP-1", "VALUE 0", "", "no name: floating-point"},
        {"PIC S9(10) COMP", "VALUE 5", "",
         "no name: qvl208 compares binary numbers of at most 4 bytes"},
        {"PIC S9(11) COMP-3", "VALUE 3000000000", "",
         "no name: the value is beyond the 32-bit numbers"},
        {"PIC S9(11) COMP-3", "VALUE -2147483648", "",
         "no name: the value is beyond the 32-bit numbers"},
        {"PIC S9(11) COMP-3", "VALUE -2147483647", "EQU K 6 AT 1 TYPE=P = -2147483647",
         "condition"},
        {"PIC X(300)", "VALUE SPACES", "", "no name: the value is longer than the 256 bytes"},
        {"PIC X(256)", "VALUE SPACES",
         std::string("EQU K 256 AT 1 = '").append(256, ' ').append("'"), "condition"},
    };
    check(cases, std::size(cases), false);
}

// --ebcdic: character values are compared in EBCDIC, data bytes (X'..',
// HIGH-VALUE, LOW-VALUE) as written, hexadecimal values padded with the
// EBCDIC space; numbers do not change.
TEST(Cbcond, EbcdicData) {
    // X'C1' in two bytes is filled to X'C140' here, but to X'C120' in Comparisons. In a range each
    // bound carries its own EBCDIC mark. PIC S9(3) with VALUE -5 stands in both tables with the
    // same EQU, which shows that a TYPE=Z comparison does not depend on the option.
    const CondCase cases[] = {
        {"PIC X(2)", "VALUE 'A'", "EQU K 2 AT 1 = 'A ' EBCDIC", "condition = 'A ' EBCDIC"},
        {"PIC 9(2)", "VALUE 5", "EQU K 2 AT 1 = '05' EBCDIC", "condition"},
        {"PIC X(2)", "VALUE X'C1'", "EQU K 2 AT 1 = X'C140'", "condition"},
        {"PIC X(2)", "VALUE HIGH-VALUE", "EQU K 2 AT 1 = X'FFFF'", "condition"},
        {"PIC X", "VALUE 'A' THRU 'I'", "EQU K 1 AT 1 GE 'A' EBCDIC LE 'I' EBCDIC", "condition"},
        {"PIC S9(3) COMP-3", "VALUE 5", "EQU K 2 AT 1 TYPE=P = 5", "condition"},
        {"PIC S9(3)", "VALUE -5", "EQU K 3 AT 1 TYPE=Z = -5", "condition"},
    };
    check(cases, std::size(cases), true);
}

// A condition follows its item into each occurrence and takes the same subscript: T is 1 byte
// long, so F-ON-2 lies at 1 + 1 = 2. Each EQU of a condition comes right after that of its item,
// before the next occurrence starts.
TEST(Cbcond, InTablesEveryOccurrence) {
    cbt::Result r =
        run(fixed({"01 R.", "  05 T OCCURS 2.", "    10 F PIC X.", "      88 F-ON VALUE 'Y'."}));
    // On an error run returns before it fills equs, so stopping here shows the error text instead
    // of a comparison with an empty string.
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.equs,
              "EQU R 2 AT 1\nEQU T-1 1 AT 1\nEQU F-1 1 AT 1\nEQU F-ON-1 1 AT 1 = 'Y'\nEQU T-2 1 AT "
              "2\nEQU F-2 1 AT 2\n"
              "EQU F-ON-2 1 AT 2 = 'Y'\n");
    // FILLER makes no EQU of its own, yet the condition below it gets one, with the position and
    // length of the unnamed byte.
    r = run(fixed({"01 R.", "  05 FILLER PIC X.", "    88 FLAG-ON VALUE 'Y'.", "  05 G.",
                   "    10 A PIC X.", "    88 G-EMPTY VALUE SPACES."}));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.equs,
              "EQU R 2 AT 1\nEQU FLAG-ON 1 AT 1 = 'Y'\nEQU G 1 AT 2\nEQU A 1 AT 2\nEQU G-EMPTY 1 "
              "AT 2 = ' '\n");
}

// One row of ValuesThatDoNotFit, with item and cond put into the same three lines as in check.
struct BadCase {
    const char *item;
    const char *cond;
    // The start of the message. The 88 level is the third line of the copybook, so the messages
    // start with "3: ". An empty string turns the row round: the copybook must translate.
    const char *error;
};

TEST(Cbcond, ValuesThatDoNotFit) {
    // In 9(3)PP the stored number counts hundreds, so 12345 leaves 45 over and is refused. Each
    // value of a list and both ends of a range are checked: 'BC' fails behind a fitting 'A', and
    // 1000 fails as the upper end of a range. The row with X(300) has values that fit; that
    // several values make no EQU is no error.
    const BadCase cases[] = {
        {"PIC X(2)", "VALUE 'ABC'",
         "3: the value is 3 bytes long, longer than the 2 bytes of the item"},
        {"PIC X(300)", "VALUE 'A' 'B' X'00'", ""},
        {"PIC X(2)", "VALUE 5", "3: V is a character item"},
        {"PIC 9(2)", "VALUE 'AB'", "3: V is a numeric item"},
        {"PIC 9(2) COMP-3", "VALUE SPACES", "3: V is a numeric item"},
        {"PIC 9(2)", "VALUE 123", "3: the value 123 does not fit the 2 digits of the item"},
        {"PIC 9V9", "VALUE 1.25", "3: the value 1.25 has more decimal places than the item holds"},
        {"PIC 9(2)", "VALUE -1", "3: the value -1 is negative, the item has no sign"},
        {"PIC 9(3)PP COMP-3", "VALUE 12345",
         "3: the value 12345 is no multiple of what the P positions"},
        {"PIC 9(3)PP COMP-3", "VALUE 100.5",
         "3: the value 100.5 has decimal places the item does not hold"},
        {"PIC X", "VALUE 'A' 'BC'", "3: the value is 2 bytes long"},
        {"PIC S9(3) COMP-3", "VALUE 1 THRU 1000", "3: the value 1000 does not fit the 3 digits"},
    };
    for (const BadCase &c : cases) {
        cbt::Result r = run(fixed({"01 R.", std::string("  05 V ") + c.item + ".",
                                   std::string("    88 K ") + c.cond + "."}));
        // Must come before the checks below, which expect a failure.
        if (*c.error == '\0') {
            EXPECT_TRUE(r.ok) << c.item << " " << c.cond << ": " << r.error;
            continue;
        }
        EXPECT_FALSE(r.ok) << c.item << " " << c.cond;
        // Compares only as many characters as the row gives, so a row may stop before the end of a
        // long message.
        EXPECT_EQ(r.error.compare(0, std::strlen(c.error), c.error), 0)
            << "want " << c.error << "\n got " << r.error;
    }
}

}  // namespace

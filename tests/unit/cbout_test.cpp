// The EQU file: the whole output of a small copybook, --at and --prefix,
// names made twice, names that would take the place of a word of the EQU
// statements, and the limits of a control line and of the names made.
#include <gtest/gtest.h>

#include <cstring>

#include "cb_harness.h"

namespace {

using cbt::fixed;
using cbt::run;

// Runs small copybooks, given as lists of source lines, through the translation and compares the
// resulting text or error. Successful cases assert ok first, so a refusal prints its error instead
// of a text mismatch; the full output is then in all and the EQU statements alone in equs. The
// first two tests share this record of 4 + 4 + 1 + 2 * 2 = 13 bytes, so a change to any item here
// shifts the offsets and positions both of them expect.
const std::vector<std::string> kCust = {
    "01 CUST.",       "  05 ID PIC X(4).",    "  05 BAL PIC S9(5)V99 COMP-3.",
    "  05 ST PIC X.", "    88 OK VALUE 'A'.", "  05 QTY PIC 9(2) OCCURS 2.",
};

TEST(Cbout, TheWholeFile) {
    cbt::Result r = run(fixed(kCust));
    ASSERT_TRUE(r.ok) << r.error;
    // The comment block counts offsets from 0 and the statements count positions from 1, so BAL at
    // offset 4 becomes AT 5. Its seven digits and sign fill eight half bytes, hence length 4. The
    // table QTY gets one numbered statement per occurrence and none under its bare name.
    EXPECT_EQ(r.all,
              "*< EQU names of the copybook test.cpy, made by qvlcopy: include them with INC.\n"
              "*< Record CUST: 13 bytes, positions 1 to 13.\n"
              "*< Offsets count from the record's first byte; lengths are of one occurrence.\n"
              "*< lvl name pic      usage   offset length notes\n"
              "*< 01  CUST                       0     13 group\n"
              "*< 05  ID   X(4)     DISPLAY      0      4\n"
              "*< 05  BAL  S9(5)V99 COMP-3       4      4 scale 2\n"
              "*< 05  ST   X        DISPLAY      8      1\n"
              "*< 88  OK                         8      1 condition = 'A'\n"
              "*< 05  QTY  9(2)     DISPLAY      9      2 occurs 2\n"
              "EQU CUST 13 AT 1\n"
              "EQU ID 4 AT 1\n"
              "EQU BAL 4 AT 5 TYPE=P\n"
              "EQU ST 1 AT 9\n"
              "EQU OK 1 AT 9 = 'A'\n"
              "EQU QTY-1 2 AT 10 TYPE=Z\n"
              "EQU QTY-2 2 AT 12 TYPE=Z\n");
}

TEST(Cbout, PositionAndPrefix) {
    // Starting at 101 adds 100 to each position in the statements, while the offsets in the
    // comment block stay as they were.
    cbt::Result r = run(fixed(kCust), CBF_FIXED, 101, "IN-");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_NE(r.all.find("*< Record CUST: 13 bytes, positions 101 to 113.\n"), std::string::npos);
    // The comment block shows the copybook's names; the statements carry the prefix.
    EXPECT_NE(r.all.find("*< 05  ID   X(4)     DISPLAY      0      4\n"), std::string::npos);
    EXPECT_EQ(
        r.equs,
        "EQU IN-CUST 13 AT 101\nEQU IN-ID 4 AT 101\nEQU IN-BAL 4 AT 105 TYPE=P\nEQU IN-ST 1 AT "
        "109\n"
        "EQU IN-OK 1 AT 109 = 'A'\nEQU IN-QTY-1 2 AT 110 TYPE=Z\nEQU IN-QTY-2 2 AT 112 TYPE=Z\n");
    // The last position qvl208 addresses: the record may end there, not after.
    EXPECT_TRUE(run(fixed(kCust), CBF_FIXED, 2147483647 - 12).ok);
    // The 13 bytes end at start + 12. Starting at 2147483635 ends exactly on 2147483647 and
    // passes; one position later the end would be 2147483648, one more than a signed 32-bit number
    // holds.
    r = run(fixed(kCust), CBF_FIXED, 2147483647 - 11);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error,
              "1: the record, placed at position 2147483636, reaches beyond position 2147483647");
}

TEST(Cbout, Headings) {
    // Each 01 level starts again at position 1, so B2 lies over the first record instead of
    // following it.
    cbt::Result r = run(fixed({"01 FILLER.", "  05 A PIC X.", "01 B2 PIC X(3)."}));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_NE(r.all.find("*< Record FILLER: 1 bytes, positions 1 to 1.\n*< Record B2: 3 bytes, "
                         "positions 1 to 3.\n"),
              std::string::npos);
    r = run(fixed({"05 A PIC X.", "05 C PIC X(2)."}));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_NE(
        r.all.find("*< Record (the copybook's items, no 01 level): 3 bytes, positions 1 to 3.\n"),
        std::string::npos);
    // A table of varying length is laid out at its maximum, and the note on T has to warn that
    // real records may hold fewer.
    r = run(fixed({"01 R.", "  05 N PIC 9.", "  05 T OCCURS 1 TO 3 DEPENDING ON N PIC X."}));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_NE(cbt::commentof(r, "T").find(
                  "occurs 1 to 3 depending on N: laid out for 3, a record holds only as many "
                  "as N says"),
              std::string::npos);
}

TEST(Cbout, NamesThatCannotBeMade) {
    // Line numbers count the strings of each list from 1. A clash can come from a made name: A
    // OCCURS 2 yields A-1, which the next item already bears. Records, items and conditions share
    // one set of names, and P is refused because TYPE=P uses that word. The last case would need
    // 300 * 300 = 90000 names.
    const cbt::ErrorCase cases[] = {
        {{"01 R.", "  05 G1.", "    10 YEAR PIC 99.", "  05 G2.", "    10 YEAR PIC 99."},
         "5: the name YEAR is made here and at test.cpy:3; EQU names must differ"},
        {{"01 R.", "  05 A PIC X OCCURS 2.", "  05 A-1 PIC X."},
         "3: the name A-1 is made here and at test.cpy:2"},
        {{"01 R.", "  05 A PIC X.", "    88 A VALUE 'X'."},
         "3: the name A is made here and at test.cpy:2"},
        {{"01 A.", "  05 B1 PIC X.", "01 A PIC X(2)."},
         "3: the name A is made here and at test.cpy:1"},
        {{"01 R.", "  05 P PIC X."},
         "2: the name P would take the place of the word P in the EQU statements; give --prefix"},
        {{"01 R.", "  05 GE PIC X."}, "2: the name GE would take the place of the word GE"},
        {{"01 R.", "  05 EBCDIC PIC X."},
         "2: the name EBCDIC would take the place of the word EBCDIC"},
        {{"01 R.", "  05 T OCCURS 300.", "    10 U OCCURS 300 PIC X."},
         "3: the copybook makes more than 65536 names"},
    };
    cbt::expect_errors(cases, std::size(cases));
    // With a prefix those names are fine.
    cbt::Result r = run(fixed({"01 R.", "  05 P PIC X.", "  05 Z PIC X."}), CBF_FIXED, 1, "C-");
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.equs, "EQU C-R 2 AT 1\nEQU C-P 1 AT 1\nEQU C-Z 1 AT 2\n");
}

TEST(Cbout, TheNamesOfALargeTable) {
    // 65536 names exactly: the table of 65535 occurrences and its record.
    cbt::Result r = run(fixed({"01 R.", "  05 T PIC X OCCURS 65535."}));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_NE(r.equs.find("EQU T-65535 1 AT 65535\n"), std::string::npos);
}

TEST(Cbout, LinesQvl208ReadsWhole) {
    // A name of 63 characters inside tables, and the longest prefix: the
    // statement stays far below the 515 characters of a control line.
    std::string name(63, 'N');
    // Fixed-form text has only the 65 columns from 8 to 72, so the name of 63 characters stands on
    // a line of its own, between its level number and its PIC.
    cbt::Result r = run(fixed({"01 R.", "  05 T1 OCCURS 2.", "    10 T2 OCCURS 2.", "      15",
                               name, "         PIC X OCCURS 2."}),
                        CBF_FIXED, 1, std::string(30, 'Q'));
    ASSERT_TRUE(r.ok) << r.error;
    // Three nested tables of two give 2 * 2 * 2 = 8 one-byte occurrences, so the last one, -2-2-2,
    // lies at position 8.
    EXPECT_NE(r.equs.find("EQU " + std::string(30, 'Q') + name + "-2-2-2 1 AT 8\n"),
              std::string::npos);
    size_t pos = 0;
    // Measures the lines of the comment block as well as the statements, without their line feeds.
    while (pos < r.all.size()) {
        size_t nl = r.all.find('\n', pos);
        EXPECT_LE(nl - pos, static_cast<size_t>(CB_MAXLINE));
        pos = nl + 1;
    }
}

}  // namespace

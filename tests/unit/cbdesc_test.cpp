// Data description entries: the clauses in any order and spelling, the
// clauses read and dropped, and the errors of entries, each at its line.
#include <gtest/gtest.h>

#include <cstring>

#include "cb_harness.h"

namespace {

using cbt::fixed;
using cbt::run;

// Proves two things about each clause: that it is accepted in this spelling or place, and, through
// the offsets of the items after it, that it adds no bytes it should not.
TEST(Cbdesc, ClausesInAnyOrderAndSpelling) {
    const cbt::EquCase cases[] = {
        {"PICTURE IS, USAGE IS, clauses in any order",
         {"01 R.", "  05 A USAGE IS COMP-3 PICTURE IS S9(5).", "  05 C OCCURS 2 TIMES PIC X SYNC.",
          "  05 D SIGN IS LEADING SEPARATE CHARACTER PIC S9."},
         "EQU R 7 AT 1\nEQU A 3 AT 1 TYPE=P\nEQU C-1 1 AT 4\nEQU C-2 1 AT 5\nEQU D 2 AT 6\n"},
        {"clauses that do not change the layout are read and dropped",
         {"01 R IS GLOBAL.", "  05 A PIC X(4) JUSTIFIED RIGHT VALUE 'AB'.",
          "  05 C PIC 9(3) BLANK WHEN ZERO", "        VALUE ZEROS.",
          "  05 D PIC X(2) JUST VALUE ALL '*'.", "  05 E PIC S9V9 VALUE -1.5 EXTERNAL.",
          "  05 F PIC X(6) VALUE 'AB' & 'CD'."},
         "EQU R 17 AT 1\nEQU A 4 AT 1\nEQU C 3 AT 5 TYPE=Z\nEQU D 2 AT 8\nEQU E 2 AT 10 "
         "TYPE=Z\nEQU F 6 AT 12\n"},
        {"separators, lower case, a period at the end of a line",
         {"01 r.", "  05 a, pic x(2); value 'x'.", "  05 b-2 pic 9", "     .", "  05 c", "     pic",
          "     x."},
         "EQU R 4 AT 1\nEQU A 2 AT 1\nEQU B-2 1 AT 3 TYPE=Z\nEQU C 1 AT 4\n"},
        {"listing statements between entries",
         {"01 R.", "EJECT", "  05 A PIC X.", "SKIP1", "SKIP2.", "TITLE 'part two'.",
          "  05 C PIC X."},
         "EQU R 2 AT 1\nEQU A 1 AT 1\nEQU C 1 AT 2\n"},
        {"names with digits and underscores, a name that starts with a digit",
         {"01 REC_1.", "  05 1ST-FIELD PIC X.", "  05 A2B PIC X."},
         "EQU REC_1 2 AT 1\nEQU 1ST-FIELD 1 AT 1\nEQU A2B 1 AT 2\n"},
        {"OCCURS DEPENDING ON without TO, and with keys after it",
         {"01 R.", "  05 N PIC 9.", "  05 T OCCURS 2 DEPENDING ON N DESCENDING K INDEXED I PIC X."},
         "EQU R 3 AT 1\nEQU N 1 AT 1 TYPE=Z\nEQU T-1 1 AT 2\nEQU T-2 1 AT 3\n"},
        {"88 levels: VALUES ARE, THROUGH, WHEN SET TO FALSE",
         {"01 R.", "  05 S PIC X.", "    88 S-A VALUES ARE 'A'.",
          "    88 S-R VALUE 'A' THROUGH 'F'.", "    88 S-X VALUE 'X' WHEN SET TO FALSE 'Y'."},
         "EQU R 1 AT 1\nEQU S 1 AT 1\nEQU S-A 1 AT 1 = 'A'\nEQU S-R 1 AT 1 GE 'A' LE 'F'\nEQU S-X "
         "1 AT 1 = 'X'\n"},
    };
    // The whole EQU text is compared, so a missing, additional or reordered statement fails the
    // case as much as a wrong number does. std::size needs the array itself; it does not accept a
    // pointer to the cases.
    cbt::expect_equs(cases, std::size(cases));
}

// Each copybook is meant to reach one particular message. The entries before the wrong one have to
// be valid, or their error would be reported in its place.
TEST(Cbdesc, EntriesThatAreWrong) {
    const cbt::ErrorCase cases[] = {
        {{"01 R.", "  05 A PIC X USAGE IS COMP-9."}, "2: USAGE COMP-9 is not understood"},
        {{"01 R.", "  05 A PIC 9 COMP-6."}, "2: USAGE COMP-6 is not understood"},
        {{"01 R.", "  05 A USAGE INDEX."}, "2: USAGE INDEX is not understood"},
        {{"01 R.", "  05 A POINTER."}, "2: USAGE POINTER is not understood"},
        {{"01 R.", "  05 A PIC X NATIONAL."}, "2: USAGE NATIONAL is not understood"},
        {{"01 R.", "  05 A PIC 9 BINARY-LONG."}, "2: USAGE BINARY-LONG is not understood"},
        {{"01 R.", "  05 A PIC X USAGE."}, "2: USAGE names no usage"},
        {{"01 R.", "  05 A PIC X COMP COMP."}, "2: USAGE is given twice"},
        {{"01 R.", "  05 A PIC X PIC X."}, "2: PIC is given twice"},
        {{"01 R.", "  05 A PIC."}, "2: PIC has no character-string"},
        {{"01 R.", "  05 A PIC X"}, "2: the entry does not end with a period"},
        {{"01 R.", "  05 A PIC X", "  05 B PIC X."},
         "3: the entry before level 05 does not end with a period"},
        {{"01 R.", "  05 A PIC X WIDE."},
         "2: WIDE is not a clause of a data description qvlcopy understands"},
        {{"01 R.", "  05 A PIC X 'LIT'."}, "2: a literal stands where a clause is expected"},
        {{"01 R.", "  05 A RENAMES B."}, "2: RENAMES is not understood"},
        {{"01 R.", "  66 A RENAMES B."}, "2: level 66 (RENAMES) is not understood"},
        {{"78 K VALUE 5."}, "1: level 78 (constants) is not understood"},
        {{"01 R.", "  50 A PIC X."}, "2: 50 is not a level number"},
        {{"01 R.", "  00 A PIC X."}, "2: 00 is not a level number"},
        {{"01 R.", "  A PIC X."}, "2: a level number is expected here, not A"},
        {{"01 R.", "  'X'."}, "2: a level number is expected here, not a literal"},
        {{"01 R.", "."}, "2: a level number is expected here, not a period"},
        {{"01 R.", "  005 A PIC X."}, "2: a level number is expected here, not 005"},
        {{"01 R.", "  05 A$B PIC X."}, "2: A$B is not a data name"},
        {{"01 R.", "  05 -A PIC X."}, "2: -A is not a data name"},
        {{"01 R.", "  05 A PIC X OCCURS."}, "2: OCCURS needs a count of at most 9 digits"},
        {{"01 R.", "  05 A PIC X OCCURS 0."}, "2: OCCURS 0 makes no occurrence"},
        {{"01 R.", "  05 A PIC X OCCURS 5 TO 2 DEPENDING ON N."},
         "2: OCCURS 5 TO 2: the largest count is below the least"},
        {{"01 R.", "  05 A PIC X OCCURS 1 TO 5."}, "2: OCCURS ... TO needs DEPENDING ON"},
        {{"01 R.", "  05 A PIC X OCCURS 5 DEPENDING ON 'N'."},
         "2: OCCURS ... DEPENDING ON names no data item"},
        {{"01 R.", "  05 A PIC X OCCURS 1000000000."},
         "2: OCCURS needs a count of at most 9 digits"},
        {{"01 R.", "  05 A PIC S9 SIGN SEPARATE."}, "2: SIGN needs LEADING or TRAILING"},
        {{"01 R.", "  05 A PIC X REDEFINES."}, "2: REDEFINES names no item"},
        {{"01 R.", "  05 A PIC X BLANK WHEN SPACE."}, "2: BLANK needs WHEN ZERO"},
        {{"01 R.", "  05 A PIC X VALUE."}, "2: VALUE names no value"},
        {{"01 R.", "  05 A PIC X VALUE ALL 5."},
         "2: ALL takes an alphanumeric literal or a figurative constant"},
        {{"01 R.", "  05 A PIC X VALUE NULL."}, "2: NULL is not a value qvlcopy understands"},
        {{"01 R.", "  05 A PIC X VALUE 'A' & 5."}, "2: & joins only alphanumeric literals"},
        {{"01 R.", "  05 A PIC X VALUE 'A' VALUE 'B'."}, "2: VALUE is given twice"},
        {{"01 R.", "  05 A PIC X.", "    88 C."}, "3: an 88 level needs a VALUE clause"},
        {{"01 R.", "  05 A PIC X.", "    88 VALUE 'A'."}, "3: an 88 level needs a condition name"},
        {{"01 R.", "  05 A PIC X.", "    88 C PIC X VALUE 'A'."},
         "3: an 88 level takes only a VALUE clause, not PIC"},
        {{"01 R.", "  05 A PIC X.", "    88 C VALUE 'A' WHEN 'B'."},
         "3: WHEN in a VALUE clause is read only as WHEN SET TO FALSE"},
        {{"01 R.", "  05 A PIC X.", "    88 C VALUE 'A' THRU."}, "3: VALUE names no value"},
    };
    // Only the start of each message is compared, but the output must be completely empty. A case
    // has no description of its own, so the expected error names it in a failure.
    cbt::expect_errors(cases, std::size(cases));
}

// Blank lines and comments alone are an error, not an empty result.
TEST(Cbdesc, AnEmptyCopybook) {
    // Passed to run directly, because the asterisk must stand in column 7, the indicator column.
    // fixed would put 7 spaces before the line and move it into the text.
    cbt::Result r = run("\n      * nothing but a comment\n");
    EXPECT_FALSE(r.ok);
    // There is no entry to point at, so the line number is 0. The whole message is compared here,
    // not just its start.
    EXPECT_EQ(r.error, "0: the copybook describes no data item");
}

}  // namespace

// Sizes and offsets of copybooks, worked out by hand: every usage, groups,
// FILLER, REDEFINES, OCCURS (nested, DEPENDING ON), SYNC, several records,
// a copybook without 01, and the layouts qvlcopy refuses to guess.
#include <gtest/gtest.h>

#include <cstring>

#include "cb_harness.h"

namespace {

using cbt::fixed;
using cbt::run;

// An item without slack bytes starts where the one before it ended, so one wrong size shows up in
// the offsets of the items behind it and in the length of the record. Most cases therefore put
// several sizes into one record, and the position of a later item checks the earlier ones. Offsets
// count from 1, as AT does. When a size is changed, the AT of each later item and the lengths of
// the groups around it must be worked out again.
TEST(Cblay, SizesAndOffsets) {
    // ZZ,ZZ9.99CR takes one byte for each character, 11 in all. 999PP COMP has 3 stored digits and
    // so needs 2 bytes. In the nested table an occurrence of T is 1 + 3 * 2 = 7 bytes, T-2 starts
    // at 8, and Q-2-3 lies at 8 + 1 + 2 * 2 = 13. An item that redefines does not move the
    // position on: D comes at 7, after the 6 bytes of A, whatever Y and C lay over them. The
    // FILLER table has 99999999 occurrences and makes no statement, yet A must still land behind
    // it, at 100000000.
    const cbt::EquCase cases[] = {
        {"display sizes: S counts only when separate, V and P never",
         {"01 R.", "  05 A PIC X(3).", "  05 Y PIC S9(4)V99.", "  05 C PIC 9(3)PP.",
          "  05 D PIC S99 SIGN LEADING SEPARATE.", "  05 E PIC ZZ,ZZ9.99CR.", "  05 F PIC A(2)."},
         "EQU R 28 AT 1\nEQU A 3 AT 1\nEQU Y 6 AT 4 TYPE=Z\nEQU C 3 AT 10 TYPE=Z\nEQU D 3 AT 13\n"
         "EQU E 11 AT 16\nEQU F 2 AT 27\n"},
        {"binary: 1-4 digits 2 bytes, 5-9 4, 10-18 8, whatever the usage's spelling",
         {"01 R.", "  05 A PIC 9 COMP.", "  05 Y PIC S9(4) COMP-4.", "  05 C PIC 9(5) BINARY.",
          "  05 D PIC S9(9) COMPUTATIONAL.", "  05 E PIC 9(10) COMP-5.",
          "  05 F PIC S9(18) COMPUTATIONAL-5.", "  05 G PIC 999PP COMP."},
         "EQU R 30 AT 1\nEQU A 2 AT 1 TYPE=B\nEQU Y 2 AT 3 TYPE=B\nEQU C 4 AT 5 TYPE=B\nEQU D 4 AT "
         "9 TYPE=B\n"
         "EQU E 8 AT 13 TYPE=B\nEQU F 8 AT 21 TYPE=B\nEQU G 2 AT 29 TYPE=B\n"},
        {"packed: digits / 2 + 1; floating point 4 and 8",
         {"01 R.", "  05 A PIC 9 COMP-3.", "  05 Y PIC S9(4) COMP-3.",
          "  05 C PIC S9(5)V99 PACKED-DECIMAL.", "  05 D PIC 9(18) COMPUTATIONAL-3.",
          "  05 E COMP-1.", "  05 F USAGE COMP-2."},
         "EQU R 30 AT 1\nEQU A 1 AT 1 TYPE=P\nEQU Y 3 AT 2 TYPE=P\nEQU C 4 AT 5 TYPE=P\nEQU D 10 "
         "AT 9 TYPE=P\n"
         "EQU E 4 AT 19\nEQU F 8 AT 23\n"},
        {"a group's USAGE passes to its items",
         {"01 R.", "  05 G COMP-3.", "    10 A PIC S9(3).", "    10 Y PIC S9(5).",
          "  05 H USAGE IS BINARY.", "    10 C PIC 9(4)."},
         "EQU R 7 AT 1\nEQU G 5 AT 1\nEQU A 2 AT 1 TYPE=P\nEQU Y 3 AT 3 TYPE=P\nEQU H 2 AT 6\nEQU "
         "C 2 AT 6 TYPE=B\n"},
        {"a group's SIGN passes to its signed display numbers only",
         {"01 R SIGN LEADING SEPARATE.", "  05 A PIC S9(3).", "  05 BB PIC 9(2).",
          "  05 CC PIC S9 COMP-3."},
         "EQU R 7 AT 1\nEQU A 4 AT 1\nEQU BB 2 AT 5 TYPE=Z\nEQU CC 1 AT 7 TYPE=P\n"},
        {"FILLER and items without a name take their bytes but make no name",
         {"01 R.", "  05 FILLER PIC X(4).", "  05 PIC X(2).", "  05 A PIC X.", "  05 FILLER.",
          "    10 Y PIC X.", "    10 FILLER PIC X(3)."},
         "EQU R 11 AT 1\nEQU A 1 AT 7\nEQU Y 1 AT 8\n"},
        {"REDEFINES: the bytes of the item before it at the same level",
         {"01 R.", "  05 A PIC X(6).", "  05 Y REDEFINES A.", "    10 B1 PIC X(2).",
          "    10 B2 PIC 9(4).", "  05 C REDEFINES A PIC S9(11) COMP-3.", "  05 D PIC X."},
         "EQU R 7 AT 1\nEQU A 6 AT 1\nEQU Y 6 AT 1\nEQU B1 2 AT 1\nEQU B2 4 AT 3 TYPE=Z\nEQU C 6 "
         "AT 1 TYPE=P\n"
         "EQU D 1 AT 7\n"},
        {"REDEFINES may be shorter",
         {"01 R.", "  05 A PIC X(6).", "  05 Y REDEFINES A PIC X(2).", "  05 C PIC X."},
         "EQU R 7 AT 1\nEQU A 6 AT 1\nEQU Y 2 AT 1\nEQU C 1 AT 7\n"},
        {"OCCURS: each occurrence named with its subscripts, the outer first",
         {"01 R.", "  05 T OCCURS 2 TIMES.", "    10 K PIC X.", "    10 Q PIC 99 OCCURS 3.",
          "  05 W PIC X."},
         "EQU R 15 AT 1\nEQU T-1 7 AT 1\nEQU K-1 1 AT 1\nEQU Q-1-1 2 AT 2 TYPE=Z\nEQU Q-1-2 2 AT 4 "
         "TYPE=Z\n"
         "EQU Q-1-3 2 AT 6 TYPE=Z\nEQU T-2 7 AT 8\nEQU K-2 1 AT 8\nEQU Q-2-1 2 AT 9 TYPE=Z\n"
         "EQU Q-2-2 2 AT 11 TYPE=Z\nEQU Q-2-3 2 AT 13 TYPE=Z\nEQU W 1 AT 15\n"},
        {"OCCURS with keys and indexes",
         {"01 R.", "  05 T OCCURS 2 ASCENDING KEY IS K INDEXED BY I1 I2 PIC X(3)."},
         "EQU R 6 AT 1\nEQU T-1 3 AT 1\nEQU T-2 3 AT 4\n"},
        {"OCCURS DEPENDING ON: laid out at its largest, last in the record",
         {"01 R.", "  05 N PIC 9.", "  05 T OCCURS 1 TO 3 DEPENDING ON N.", "    10 V PIC X(2).",
          "  05 T2 REDEFINES T PIC X(6)."},
         "EQU R 7 AT 1\nEQU N 1 AT 1 TYPE=Z\nEQU T-1 2 AT 2\nEQU V-1 2 AT 2\nEQU T-2 2 AT 4\nEQU "
         "V-2 2 AT 4\n"
         "EQU T-3 2 AT 6\nEQU V-3 2 AT 6\nEQU T2 6 AT 2\n"},
        {"a FILLER table makes no names, however long",
         {"01 R.", "  05 FILLER OCCURS 99999999 PIC X.", "  05 A PIC X."},
         "EQU R 100000000 AT 1\nEQU A 1 AT 100000000\n"},
        {"several records share the record's bytes; 77 levels are records",
         {"01 R1.", "  05 A PIC X(4).", "01 R2 REDEFINES R1.", "  05 Y PIC 9(2).",
          "01 R3 PIC X(9).", "77 W PIC S9(3) COMP-3."},
         "EQU R1 4 AT 1\nEQU A 4 AT 1\nEQU R2 2 AT 1\nEQU Y 2 AT 1 TYPE=Z\nEQU R3 9 AT 1\nEQU W 2 "
         "AT 1 TYPE=P\n"},
        {"a copybook without 01: its top items are one record",
         {"05 A PIC X(2).", "05 G.", "  10 Y PIC X.", "05 C REDEFINES G PIC 9.", "05 D PIC X."},
         "EQU A 2 AT 1\nEQU G 1 AT 3\nEQU Y 1 AT 3\nEQU C 1 AT 3 TYPE=Z\nEQU D 1 AT 4\n"},
        {"levels need not be consecutive numbers",
         {"1 R.", "  3 G.", "     7 A PIC X.", "     7 Y PIC X.", "  3 C PIC X."},
         "EQU R 3 AT 1\nEQU G 2 AT 1\nEQU A 1 AT 1\nEQU Y 1 AT 2\nEQU C 1 AT 3\n"},
    };
    // The text must match as a whole, including the order: a group before its items, and one
    // occurrence with everything in it before the next. Items that must not get a name are checked
    // the same way, since a statement for a FILLER would be one line too many.
    cbt::expect_equs(cases, std::size(cases));
}

// SYNC: binary and floating-point items stand on a boundary of their own
// size, counted from the record's first byte; display and packed items do
// not move; a table whose occurrences keep every SYNC item on its boundary
// needs no slack bytes.
TEST(Cblay, Sync) {
    // AT counts from 1, so an item is on its boundary when AT - 1 is a multiple of its size. In
    // the first case A ends at byte 1 and Y moves from 2 to 3; D moves from 6 to 9, F from 14 to
    // 17 and H from 22 to 25, which makes R 32 bytes long. In the elementary table the 3 slack
    // bytes come once, before Y-1 at 5; Y-2 follows directly at 9. Slack bytes count in the length
    // of the record and of the group they lie in, but get no EQU.
    const cbt::EquCase cases[] = {
        {"halfword, fullword, floating point",
         {"01 R.", "  05 A PIC X.", "  05 Y PIC S9(4) COMP SYNC.", "  05 C PIC X.",
          "  05 D PIC S9(9) COMP SYNC LEFT.", "  05 E PIC X.", "  05 F COMP-1 SYNCHRONIZED.",
          "  05 G PIC X.", "  05 H COMP-2 SYNC RIGHT."},
         "EQU R 32 AT 1\nEQU A 1 AT 1\nEQU Y 2 AT 3 TYPE=B\nEQU C 1 AT 5\nEQU D 4 AT 9 TYPE=B\nEQU "
         "E 1 AT 13\n"
         "EQU F 4 AT 17\nEQU G 1 AT 21\nEQU H 8 AT 25\n"},
        {"the boundary counts from the record, not from the group (from G, C would be at 8)",
         {"01 R.", "  05 A PIC X(3).", "  05 G.", "    10 Y PIC X.",
          "    10 C PIC 9(5) COMP-5 SYNC."},
         "EQU R 8 AT 1\nEQU A 3 AT 1\nEQU G 5 AT 4\nEQU Y 1 AT 4\nEQU C 4 AT 5 TYPE=B\n"},
        {"display and packed items with SYNC do not move",
         {"01 R.", "  05 A PIC X.", "  05 Y PIC X(3) SYNC.", "  05 C PIC S9(5) COMP-3 SYNC."},
         "EQU R 7 AT 1\nEQU A 1 AT 1\nEQU Y 3 AT 2\nEQU C 3 AT 5 TYPE=P\n"},
        {"a table whose occurrences are a multiple of the boundary",
         {"01 R.", "  05 A PIC XX.", "  05 T OCCURS 2.", "    10 Y PIC S9(4) COMP SYNC.",
          "    10 C PIC XX."},
         "EQU R 10 AT 1\nEQU A 2 AT 1\nEQU T-1 4 AT 3\nEQU Y-1 2 AT 3 TYPE=B\nEQU C-1 2 AT 5\nEQU "
         "T-2 4 AT 7\n"
         "EQU Y-2 2 AT 7 TYPE=B\nEQU C-2 2 AT 9\n"},
        {"an elementary SYNC table",
         {"01 R.", "  05 A PIC X.", "  05 Y PIC S9(9) COMP SYNC OCCURS 2."},
         "EQU R 12 AT 1\nEQU A 1 AT 1\nEQU Y-1 4 AT 5 TYPE=B\nEQU Y-2 4 AT 9 TYPE=B\n"},
        {"a REDEFINES with SYNC over bytes on its boundary",
         {"01 R.", "  05 A PIC X(4).", "  05 Y REDEFINES A PIC S9(9) COMP SYNC."},
         "EQU R 4 AT 1\nEQU A 4 AT 1\nEQU Y 4 AT 1 TYPE=B\n"},
    };
    // Slack bytes are checked only indirectly, through the AT of the item they move and the length
    // of R. A case for a new boundary therefore needs an item in front that leaves the position
    // off that boundary, or it would pass without any alignment.
    cbt::expect_equs(cases, std::size(cases));
}

// What compilers lay out differently, and tables of varying size with
// items after them: refused, at the line that makes the layout unsure.
TEST(Cblay, LayoutsThatAreNotGuessed) {
    const cbt::ErrorCase cases[] = {
        {{"01 R.", "  05 A PIC X.", "  05 Y PIC S9(10) COMP SYNC."},
         "3: SYNC on a binary item of 10 to 18 digits"},
        {{"01 R.", "  05 T OCCURS 2.", "    10 Y PIC S9(4) COMP SYNC.", "    10 C PIC X."},
         "2: the occurrences of T are 3 bytes long, no multiple of the 2-byte boundary"},
        {{"01 R.", "  05 T OCCURS 3.", "    10 C PIC X(3).", "    10 G.", "      15 D COMP-1 SYNC.",
          "    10 E PIC X."},
         "2: the occurrences of T are 9 bytes long, no multiple of the 4-byte boundary"},
        {{"01 R SYNC.", "  05 A PIC S9(4) COMP."}, "1: SYNC on a group"},
        {{"01 R.", "  05 A PIC X(3).", "  05 Y REDEFINES A PIC S9(4) COMP.", "  05 C PIC X.",
          "  05 D REDEFINES C", "     PIC S9(4) COMP SYNC."},
         "5: SYNC on an item that REDEFINES bytes not on a 2-byte boundary"},
        {{"01 R.", "  05 N PIC 9.", "  05 T OCCURS 1 TO 5 DEPENDING ON N PIC X.", "  05 A PIC X."},
         "4: A follows the table T (line 3), whose size depends on OCCURS DEPENDING ON"},
        {{"01 R.", "  05 G.", "    10 N PIC 9.", "    10 T OCCURS 5 DEPENDING ON N PIC X.",
          "  05 A PIC X."},
         "5: A follows the table T (line 4)"},
        {{"01 R.", "  05 N PIC 9.", "  05 OCCURS 1 TO 5 DEPENDING ON N PIC X.", "  05 A PIC X."},
         "4: A follows the table FILLER (line 3)"},
        {{"01 R.", "  05 O OCCURS 2.", "    10 N PIC 9.",
          "    10 T OCCURS 1 TO 5 DEPENDING ON N PIC X."},
         "4: OCCURS DEPENDING ON inside another table"},
        {{"01 R.", "  05 A PIC X(2).", "  05 Y REDEFINES A PIC X(3)."},
         "3: Y is longer than the item it redefines, A"},
        {{"01 R.", "  05 A PIC X(3) OCCURS 999999999."},
         "2: the record grows longer than 2147483647 bytes"},
        {{"01 R.", "  05 A PIC X(2000000000).", "  05 Y PIC X(2000000000)."},
         "3: the record grows longer"},
    };
    // Several of these copybooks fail only after earlier items have been laid out. The check for
    // empty output makes sure that no statements for those items are left behind when the copybook
    // as a whole is refused.
    cbt::expect_errors(cases, std::size(cases));
}

// The tree: levels, records, REDEFINES targets, PIC and usage.
TEST(Cblay, ItemsThatAreWrong) {
    const cbt::ErrorCase cases[] = {
        {{"01 R.", "  05 A.", "    10 Y PIC X.", "  03 C PIC X."},
         "4: level 03 is out of order: no group above it has level 03"},
        {{"01 R.", "  05 A.", "    10 Y PIC X.", "   07 C PIC X."},
         "4: level 07 is out of order: no group above it has level 07"},
        {{"05 A PIC X.", "03 Y PIC X."},
         "2: level 03 is out of order: no group above it has level 03"},
        {{"05 A PIC X.", "01 Y PIC X."},
         "2: level 01 is out of order: the copybook began with level 05 items"},
        {{"77 A PIC X.", "  05 Y PIC X."},
         "2: level 05 is out of order: no item stands below a level 77 item"},
        {{"88 A VALUE 'X'."}, "1: the 88 level A belongs to no item"},
        {{"01 R.", "  05 A PIC X.", "    10 Y PIC X."},
         "3: this item stands below A, which has a PIC"},
        {{"01 R.", "  05 A."}, "2: A has no PIC and no items below it"},
        {{"01 R.", "  05 A COMP-1 PIC 9."}, "2: a COMP-1 or COMP-2 item takes no PIC"},
        {{"01 R.", "  05 A PIC X COMP-3."}, "2: USAGE COMP-3 needs a numeric PIC"},
        {{"01 R.", "  05 A PIC ZZ9 COMP."}, "2: USAGE COMP needs a numeric PIC"},
        {{"01 R.", "  05 A PIC 9(19) COMP."}, "2: a binary item holds at most 18 digits, not 19"},
        {{"01 R.", "  05 A PIC X(0)."},
         "2: bad PIC X(0): the PIC's repeat count must be 1 or more"},
        {{"01 R.", "  05 A", "     PIC 9V9V9."}, "3: bad PIC 9V9V9: V stands only once"},
        {{"01 R.", "  05 A PIC 9 SIGN LEADING."},
         "2: SIGN applies only to a signed display number"},
        {{"01 R.", "  05 A PIC S9 COMP-3 SIGN TRAILING SEPARATE."},
         "2: SIGN applies only to a signed display number"},
        {{"01 R COMP-3.", "  05 A PIC S9 COMP."},
         "2: the USAGE of A differs from the USAGE of its group"},
        {{"01 R.", "  05 A PIC X.", "  05 Y PIC X.", "  05 C REDEFINES A PIC X."},
         "4: REDEFINES A: A is not the item before it"},
        {{"01 R.", "  05 A PIC X.", "  05 C REDEFINES W PIC X."},
         "3: REDEFINES W: W is not the item before it"},
        {{"01 R OCCURS 2.", "  05 A PIC X."}, "1: a record (level 01) takes no OCCURS"},
        {{"01 R.", "  05 A PIC X.", "01 S REDEFINES Q PIC X."},
         "3: REDEFINES Q: Q is not the item before it"},
    };
    // The line number is part of the compared text, so a case also fails when the right message
    // comes with the wrong line. Adding or splitting a line in a copybook above means adjusting
    // the number in its message.
    cbt::expect_errors(cases, std::size(cases));
}

}  // namespace

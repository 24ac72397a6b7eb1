// Value parser, special names, substitution frames and the pointer registry.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fld_harness.h"

namespace {

// The fixture resets the harness before each test and owns one empty descriptor, f. parse() puts a
// statement text into the global token list and lets qvlvn read it from there, so a test checks
// three things afterwards: the return code, the half of f that was asked for, and which tokens
// were consumed. fp is handed over by address because the parser walks along a descriptor chain.
class Vn : public ::testing::Test {
  protected:
    void SetUp() override { fldt::reset(); }
    FLD f{};
    FLD *fp = &f;
    // Parses text as the half `what` of f.
    int parse(const char *text, VN_ARG what) {
        fldt::tokenise(text);
        // Tests that parse several texts renew f but not fp, so they count on fp still pointing at
        // f after a chained value.
        return qvlvn(&fp, what);
    }
};

// ---------------------------------------------------------------------------
// Sums of numbers, L, pointers.

struct PosCase {
    const char *text;
    int rc;
    // A POS_ constant in the position test and a LEN_ constant in the length test. When rc is not
    // 0, the columns from here on are not compared.
    int kind;
    int val;
    // Number of the pointer in the registry: AT_PTR for a bare @, AT_DIFF for DIFF, and 2 for the
    // first pointer with a name of its own.
    int ptr;
    int flags;
};

// A sum of pure numbers is a 1-based position and is stored less one: 10+5-3 is 12 and gives 11.
// FDP_BELOW1 is judged on the sum as written, so 1 gives 0 without the flag, while 0 gives -1 with
// it. As soon as L or a pointer takes part, the number is an offset and is stored unchanged.
TEST_F(Vn, PositionSums) {
    const PosCase cases[] = {
        {"10+5-3", 0, POS_NUM, 11, 0, 0},  // position 12, stored 0-based
        {"-3", 0, POS_NUM, -4, 0, FDP_BELOW1},
        {"1", 0, POS_NUM, 0, 0, 0},
        {"0", 0, POS_NUM, -1, 0, FDP_BELOW1},
        {"2147483647", 0, POS_NUM, 2147483646, 0, 0},
        {"5 + 3", 0, POS_NUM, 7, 0, 0},  // three tokens: 8
        {"5 +3", 0, POS_NUM, 7, 0, 0},
        {"5 -3", 0, POS_NUM, 1, 0, 0},
        {"L-10", 0, POS_LRECL, -10, 0, 0},  // only pure numbers are 0-based
        {"LRECL", 0, POS_LRECL, 0, 0, 0},
        {"-L", 0, POS_LRECL, 0, 0, FDP_MINUS},
        {"@", 0, POS_AT, 0, AT_PTR, 0},
        {"@+4", 0, POS_AT, 4, AT_PTR, 0},
        {"DIFF", 0, POS_ATNAME, 0, AT_DIFF, 0},
        {"5+@A", 0, POS_ATNAME, 5, 2, 0},
        {"10-@A", 0, POS_ATNAME, 10, 2, FDP_MINUS},
        {"P 7", 0, POS_NUM, 6, 0, 0},  // P alone is the keyword in front
        {"POS 7", 0, POS_NUM, 6, 0, 0},
        {"5+-3", 7, 0, 0, 0, 0},
        {"5++3", 7, 0, 0, 0, 0},
        {"5+", 7, 0, 0, 0, 0},
        {"5 +", 7, 0, 0, 0, 0},
        {"ABC", 7, 0, 0, 0, 0},
        {"5X", 7, 0, 0, 0, 0},
        {"'5'", 7, 0, 0, 0, 0},
        {"P", 7, 0, 0, 0, 0},             // P as the only token is a name
        {"2147483648", 7, 0, 0, 0, 0},    // not a value outside chkarg
        {"2147483647+1", 7, 0, 0, 0, 0},  // the sum leaves 32 bits
    };
    for (const PosCase &c : cases) {
        SetUp();
        // f has to be emptied before each parse, because qvlvn ends the process with logic error
        // 5502 when the half it should fill is already set.
        f = FLD{};
        int rc = parse(c.text, VN_POS);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(rc, c.rc);
        if (c.rc != 0) continue;
        EXPECT_EQ(f.fdpkind, c.kind);
        EXPECT_EQ(f.fdpval, c.val);
        EXPECT_EQ(f.fdpptr, c.ptr);
        EXPECT_EQ(f.fdpflags, c.flags);
        // One term needs one descriptor, and parsing a position must not touch the length half.
        EXPECT_EQ(f.fdnext, nullptr);
        EXPECT_EQ(f.fdlkind, LEN_NONE);
        EXPECT_EQ(tokfu(), nullptr) << "every token of the value is consumed";
    }
}

// Lengths are counts, so nothing is subtracted: 5 stays 5 here, where the position 5 would be
// stored as 4. FDL_BELOW1 marks a constant under 1, such as 3-5 = -2, but not L-10, whose value
// depends on the record length.
TEST_F(Vn, LengthSums) {
    const PosCase cases[] = {
        {"5", 0, LEN_CONST, 5, 0, 0},
        {"0", 0, LEN_CONST, 0, 0, FDL_BELOW1},
        {"3-5", 0, LEN_CONST, -2, 0, FDL_BELOW1},
        {"L-10", 0, LEN_LRECL, -10, 0, 0},
        {"LRECL+4", 0, LEN_LRECL, 4, 0, 0},
        {"@A", 0, LEN_ATNAME, 0, 2, 0},
        {"@", 0, LEN_AT, 0, AT_PTR, 0},
        {"-DIFF", 0, LEN_ATNAME, 0, AT_DIFF, FDL_MINUS},
        {"UXLINE", 7, 0, 0, 0, 0},  // special names are positions only
        {"DATE", 7, 0, 0, 0, 0},
    };
    for (const PosCase &c : cases) {
        SetUp();
        f = FLD{};
        int rc = parse(c.text, VN_LEN);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(rc, c.rc);
        if (c.rc != 0) continue;
        EXPECT_EQ(f.fdlkind, c.kind);
        EXPECT_EQ(f.fdlval, c.val);
        EXPECT_EQ(f.fdlptr, c.ptr);
        EXPECT_EQ(f.fdlflags, c.flags);
        EXPECT_EQ(f.fdpkind, POS_NONE);
    }
}

// A descriptor half holds one pointer term. The second term, @B, therefore goes into a new
// descriptor behind fdnext, the first is flagged FDP_CHAIN, and the 5 that follows is added to the
// descriptor current at that time, the second.
TEST_F(Vn, SecondPointerTermChainsDescriptors) {
    ASSERT_EQ(parse("@A+@B+5", VN_POS), 0);
    EXPECT_EQ(f.fdpkind, POS_ATNAME);
    EXPECT_EQ(f.fdpptr, 2);
    EXPECT_EQ(f.fdpval, 0);
    EXPECT_EQ(f.fdpflags, FDP_CHAIN);
    ASSERT_NE(f.fdnext, nullptr);
    FLD *g = f.fdnext;
    EXPECT_EQ(g->fdpkind, POS_ATNAME);
    EXPECT_EQ(g->fdpptr, 3);
    EXPECT_EQ(g->fdpval, 5);
    EXPECT_EQ(g->fdnext, nullptr);

    // The number sum written before the second term moves with the chain.
    SetUp();
    f = FLD{};
    ASSERT_EQ(parse("4+@A-@B", VN_LEN), 0);
    EXPECT_EQ(f.fdlkind, LEN_ATNAME);
    EXPECT_EQ(f.fdlflags, FDL_CHAIN);
    ASSERT_NE(f.fdnext, nullptr);
    EXPECT_EQ(f.fdnext->fdlkind, LEN_ATNAME);
    EXPECT_EQ(f.fdnext->fdlflags, FDL_MINUS);
    // Only the total over both descriptors is fixed here, not which of them carries the 4.
    EXPECT_EQ(f.fdlval + f.fdnext->fdlval, 4);
}

// Position and length share one chain. The two length calls create the second descriptor; the two
// position calls then start again at f and must fill the free position halves of the same two
// descriptors.
TEST_F(Vn, FldsetUsesTheDescriptorAlreadyChainedForTheOtherHalf) {
    FLD *cur = &f;
    fldset(&cur, POS_ATNAME, 2, VN_LEN, '+');
    fldset(&cur, POS_ATNAME, 3, VN_LEN, '+');
    FLD *second = f.fdnext;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(cur, second);
    // Back to the head of the chain, since the length calls left cur on the second descriptor.
    cur = &f;
    fldset(&cur, POS_AT, 0, VN_POS, '+');
    fldset(&cur, POS_ATNAME, 4, VN_POS, '-');
    EXPECT_EQ(cur, second);
    EXPECT_EQ(second->fdpkind, POS_ATNAME);
    EXPECT_EQ(second->fdpptr, 4);
    EXPECT_EQ(second->fdpflags, FDP_MINUS);
    // A third descriptor here would mean that the position term had been given one of its own
    // instead of the free half.
    EXPECT_EQ(second->fdnext, nullptr);
    EXPECT_EQ(f.fdpflags, FDP_CHAIN);
}

// ---------------------------------------------------------------------------
// Special names.

struct SpecialCase {
    const char *name;
    int kind;
    // For work-area names the offset from cmwk, for the other names the value expected in fdpval.
    int constant;
};

TEST_F(Vn, SpecialNamesTable) {
    // Work-area names: offsets in the common work area (UX area at 1856).
    const SpecialCase work[] = {
        {"DATE", POS_WORK, 1604},      {"HEAD", POS_WORK, 1058},      {"PGNO", POS_WORK, 1892},
        {"PAGECOUNT", POS_WORK, 1892}, {"RETCD", POS_WORK, 1896},     {"RETCODE", POS_WORK, 1896},
        {"RETVSAM", POS_WORK, 1904},   {"RETCMS", POS_WORK, 1900},    {"CMSRETCD", POS_WORK, 1900},
        {"RETXV", POS_WORK, 1900},     {"RETSYS", POS_WORK, 1900},    {"UXADIFF", POS_WORK, 1884},
        {"UXATPTR", POS_WORK, 1876},   {"UXINCNT", POS_WORK, 1880},   {"UXINCOUNT", POS_WORK, 1880},
        {"UXLINE", POS_WORK, 1920},    {"UXLRECL", POS_WORK, 1872},   {"UXPGNO", POS_WORK, 1892},
        {"UXREPLYL", POS_WORK, 1908},  {"UXLINEREM", POS_WORK, 1924}, {"UXPD", POS_WORK, 1928},
        {"UXPW", POS_WORK, 1932},      {"UXDW", POS_WORK, 1936},
    };
    for (const SpecialCase &c : work) {
        SetUp();
        f = FLD{};
        SCOPED_TRACE(c.name);
        ASSERT_EQ(parse(c.name, VN_POS), 0);
        // Alone and added, a work-area name is resolved to its address now.
        EXPECT_EQ(f.fdpkind, POS_ADDR);
        // Several names may share an offset: PGNO, PAGECOUNT and UXPGNO all lead to 1892, which is
        // 36 bytes into the UX area.
        EXPECT_EQ(f.fddata - cmwk, c.constant);
        EXPECT_EQ(f.fdpflags, FDP_KNOWN | FDP_SPECIAL);
    }
    const SpecialCase other[] = {
        {"CN", POS_CN, 0},       {"DSN", POS_DSN, 0},     {"FSIZE", POS_FSIZE, 0},
        {"FHDR", POS_FHDR, 0},   {"FN", POS_FNAME, 0},    {"FNAME", POS_FNAME, 0},
        {"PARM", POS_PARM, 0},   {"COMRG", POS_COMRG, 0}, {"COMREG", POS_COMRG, 0},
        {"UPSI", POS_COMRG, 23}, {"PCB", POS_PCB, 0},     {"STATUS", POS_PCB, 10},
        {"SEG", POS_PCB, 20},    {"FT", POS_ATV, 0},      {"RPL", POS_RPL, 0},
        {"SQLDA", POS_SQLDA, 0}, {"SQLMA", POS_SQLMA, 0}, {"SQLCA", POS_SQLCA, 0},
        {"VOLID", POS_VOLID, 0}, {"RBA", POS_RBA, 0},     {"VRKNAME", POS_VRKNAME, 0},
    };
    for (const SpecialCase &c : other) {
        SetUp();
        f = FLD{};
        SCOPED_TRACE(c.name);
        ASSERT_EQ(parse(c.name, VN_POS), 0);
        EXPECT_EQ(f.fdpkind, c.kind);
        // The constant is an offset and is not made 0-based: STATUS keeps 10 and UPSI keeps 23.
        EXPECT_EQ(f.fdpval, c.constant);
        EXPECT_EQ(f.fdpflags, FDP_SPECIAL);
        // No address is known for these names at parse time, in contrast to the work-area names
        // above.
        EXPECT_EQ(f.fddata, nullptr);
    }
}

TEST_F(Vn, SpecialNamesMatchTheirCase) {
    // Words reach the parser upper-cased; the mixed-case name Diff is only
    // matched as written.
    fldt::tokenise("DIFX");
    // Overwrites the token text in place, behind the upper-casing. Both words have four
    // characters, so the token's length stays right.
    std::memcpy(tkc->str, "Diff", 4);
    ASSERT_EQ(qvlvn(&fp, VN_POS), 0);
    EXPECT_EQ(f.fdpkind, POS_DIFFX);
    EXPECT_EQ(f.fdpptr, 0);
    EXPECT_EQ(f.fdpflags, FDP_SPECIAL);
}

// An address can be settled at parse time only when the name is added and is the sole run-time
// term: DATE+2 becomes 1604+2 = 1606 at once. With a pointer in the sum, or a minus in front, the
// kind stays POS_WORK.
TEST_F(Vn, WorkAreaNameWithOffsetAndInChains) {
    ASSERT_EQ(parse("DATE+2", VN_POS), 0);
    EXPECT_EQ(f.fdpkind, POS_ADDR);
    EXPECT_EQ(f.fddata - cmwk, 1606);

    SetUp();
    f = FLD{};
    ASSERT_EQ(parse("DATE+@A", VN_POS), 0);
    EXPECT_EQ(f.fdpkind, POS_WORK) << "a chained work-area term stays for run time";
    EXPECT_EQ(f.fdpflags, FDP_SPECIAL | FDP_CHAIN);
    ASSERT_NE(f.fdnext, nullptr);
    EXPECT_EQ(f.fdnext->fdpkind, POS_ATNAME);
    EXPECT_EQ(f.fdpval + f.fdnext->fdpval, 1604);

    SetUp();
    f = FLD{};
    ASSERT_EQ(parse("-RETCD", VN_POS), 0);
    EXPECT_EQ(f.fdpkind, POS_WORK) << "a subtracted work-area term is not an address";
    // The minus shows twice, in the negated offset and in FDP_MINUS.
    EXPECT_EQ(f.fdpval, -1896);
    EXPECT_EQ(f.fdpflags, FDP_SPECIAL | FDP_MINUS);
}

// UXLRECL is the counter-example, a UX name that leaves PR2_UXLINE off. UXLINEREM has to switch
// the bit on as a side effect of being parsed.
TEST_F(Vn, UxlineKeepsThePrinterCountersCurrent) {
    cmswpr2 = PR2_LIST;
    ASSERT_EQ(parse("UXLRECL", VN_POS), 0);
    EXPECT_EQ(cmswpr2 & PR2_UXLINE, 0);
    SetUp();
    f = FLD{};
    ASSERT_EQ(parse("UXLINEREM", VN_POS), 0);
    EXPECT_EQ(cmswpr2 & PR2_UXLINE, PR2_UXLINE);
}

// ---------------------------------------------------------------------------
// EQU names and substitution frames.

TEST_F(Vn, EquNamesFollowedWithTheirSigns) {
    struct EquCase {
        const char *text;
        int val;  // 0-based position
    };
    // A sign before a name applies to its whole value, not just to the first number: 100-N is
    // 100-(10+2) = 88, stored as 87. MN shows that a value may span two tokens when a sign joins
    // them.
    fldt::equ("N", {"10+2"});
    fldt::equ("M", {"5"});
    fldt::equ("MN", {"10", "-4"});
    fldt::equ("NN", {"1-N"});
    fldt::equ("F", {"P", "10"});
    const EquCase checked[] = {
        {"100-N", 87},   {"100+N", 111}, {"-N+20", 7},
        {"N", 11},       {"M+1", 5},     {"100-MN", 93},  // EQU MN 10 -4: 100-(10-4) = 94
        {"0-NN+50", 60},                                  // EQU NN 1-N: 0-(1-(10+2))+50 = 61
    };
    for (const EquCase &c : checked) {
        // The EQU names above serve all rows, so only the descriptor is renewed.
        f = FLD{};
        SCOPED_TRACE(c.text);
        ASSERT_EQ(parse(c.text, VN_POS), 0);
        EXPECT_EQ(f.fdpkind, POS_NUM);
        EXPECT_EQ(f.fdpval, c.val);
        // A finished value leaves no substitution frame behind; a leftover one would change the
        // signs and tokens of the next value.
        EXPECT_EQ(eqretc, nullptr);
        EXPECT_EQ(tokfu(), nullptr);
    }
}

// %1+1 is 7+1 = 8, stored as 7. K stands for @KEY, the first named pointer and so number 2, and
// the 3 is kept as an offset because a pointer takes part.
TEST_F(Vn, CommandLineNamesAndNamesOfPointers) {
    fldt::equ("%1", {"7"}, EQK_ARG);
    fldt::equ("K", {"@KEY"});
    ASSERT_EQ(parse("%1+1", VN_POS), 0);
    EXPECT_EQ(f.fdpval, 7);
    f = FLD{};
    ASSERT_EQ(parse("K+3", VN_POS), 0);
    EXPECT_EQ(f.fdpkind, POS_ATNAME);
    EXPECT_EQ(f.fdpptr, 2);
    EXPECT_EQ(f.fdpval, 3);
}

// A failure must undo everything, even when part of the text was already read, as the 1 in 1+BAD.
// The circular name is told apart from a bad value by code 114.
TEST_F(Vn, EquFailuresLeaveNoFrameAndTheTokenCurrent) {
    fldt::equ("TWO", {"5", "3"});  // two tokens: not one value
    fldt::equ("BAD", {"X"});
    fldt::equ("LOOP", {"LOOP"});  // a value leading back to its own name
    struct Case {
        const char *text;
        int rc;
    };
    const Case cases[] = {{"TWO+1", 7}, {"1+BAD", 7}, {"LOOP", 114}};
    for (const Case &c : cases) {
        f = FLD{};
        SCOPED_TRACE(c.text);
        fldt::tokenise(c.text);
        TK *first = tkc;
        EXPECT_EQ(qvlvn(&fp, VN_POS), c.rc);
        EXPECT_EQ(eqretc, nullptr);
        // The parser goes back to the token it started from and leaves it unused, so the word can
        // still be read in another way.
        EXPECT_EQ(tkc, first);
        EXPECT_FALSE(first->flags & TKF_USED);
    }
}

// Here the substituted text already stands in the token list between a start and an end marker.
// The sign before the group must govern all of it: 100- S 10+2 E is 100-12 = 88, stored as 87, and
// S 10 -4 E +1 is 7, stored as 6.
TEST_F(Vn, InsertedGroupsCarryTheSignBeforeThem) {
    fldt::equ("ZZ", {"0"});  // names exist: the accessors keep groups whole
    struct Case {
        const char *text;
        int start, end;  // records that become the group's markers
        int val;
    };
    const Case cases[] = {
        {"100- S 10+2 E", 1, 3, 87},  // 100-N with EQU N 10+2
        {"P S 5 E +1", 1, 3, 5},      // P N+1 with EQU N 5
        {"S 10 -4 E +1", 0, 3, 6},    // N+1 with EQU N 10 -4
        {"- S 3 E", 1, 3, -4},        // a sign written before the group
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        f = FLD{};
        fldt::tokenise(c.text);
        // Turns the plain words S and E into markers; the numbers are positions in the token list,
        // counted from 0.
        fldt::group(c.start, c.end);
        ASSERT_EQ(qvlvn(&fp, VN_POS), 0);
        EXPECT_EQ(f.fdpkind, POS_NUM);
        EXPECT_EQ(f.fdpval, c.val);
        EXPECT_EQ(eqretc, nullptr);
        // Walks the raw list, because the markers must be consumed along with the words.
        for (TK *t = tk1; !(t->flags & TKF_END); t = t->next)
            EXPECT_TRUE(t->flags & TKF_USED) << t->len;
    }
}

// 5 3 is not one sum, so the value ends after the 5 and the group still holds a word. Its markers
// have to stay until that word is gone too.
TEST_F(Vn, AGroupUsedInPartStaysWhole) {
    fldt::equ("ZZ", {"0"});
    fldt::tokenise("S 5 3 E");
    fldt::group(0, 3);
    ASSERT_EQ(qvlvn(&fp, VN_POS), 0);
    EXPECT_EQ(f.fdpval, 4);
    EXPECT_FALSE(fldt::rec(0)->flags & TKF_USED) << "the start marker is unconsumed again";
    EXPECT_TRUE(fldt::rec(1)->flags & TKF_USED);
    EXPECT_EQ(tokdata(), fldt::rec(2));
    // Counts the 3 alone; markers are not words of the statement.
    EXPECT_EQ(toktotc, 1);
    tkc = fldt::rec(2);
    tokdel();
    EXPECT_TRUE(fldt::rec(0)->flags & TKF_USED) << "a used-up group loses its markers";
    EXPECT_TRUE(fldt::rec(3)->flags & TKF_USED);
}

// The sign in force is the parity of all minus signs, those of the open frames and the one passed
// in. One minus frame turns '-' into 0, a plus frame changes nothing, and a second minus frame
// brings '+' back to 0.
TEST_F(Vn, NegsignCountsFramesWrittenWithMinus) {
    fldt::tokenise("A");
    EXPECT_EQ(negsign('+'), 0);
    EXPECT_EQ(negsign('-'), 1);
    ASSERT_EQ(eqretmake(nullptr, '-'), 1);
    EXPECT_EQ(negsign('+'), 1);
    EXPECT_EQ(negsign('-'), 0);
    ASSERT_EQ(eqretmake(nullptr, '+'), 1);
    EXPECT_EQ(negsign('+'), 1);
    ASSERT_EQ(eqretmake(nullptr, '-'), 1);
    EXPECT_EQ(negsign('+'), 0);
    // Drops all three frames and hands its argument through as the return code.
    EXPECT_EQ(eqretout(7), 7);
    EXPECT_EQ(eqretc, nullptr);
}

// The first frame holds a text and the token A, the other 255 hold no text. The next request is
// refused with 0 and leaves the depth as it was. Unwinding then returns each frame's text, last
// made first.
TEST_F(Vn, FramesStopAt256AndRestoreTheirToken) {
    fldt::tokenise("A B");
    TK *a = tkc;
    char rest[] = "+1";
    ASSERT_EQ(eqretmake(rest, '+'), 1);
    EXPECT_EQ(eqretc->eqrdepth, 1);
    EXPECT_EQ(eqretc->eqrtoken, a);
    for (int i = 2; i <= EQR_MAXDEPTH; ++i) ASSERT_EQ(eqretmake(nullptr, '+'), 1);
    EXPECT_EQ(eqretc->eqrdepth, 256);
    EXPECT_EQ(eqretmake(nullptr, '+'), 0);
    EXPECT_EQ(eqretc->eqrdepth, 256);
    for (int i = 2; i <= EQR_MAXDEPTH; ++i) EXPECT_EQ(eqretkill(), nullptr);
    // Cleared so that the check below proves the token came back out of the frame.
    tkc = nullptr;
    // Compares pointers: the frame refers to the caller's text and does not copy it, so the text
    // must outlive the frame.
    EXPECT_EQ(eqretkill(), rest);
    EXPECT_EQ(tkc, a);
    EXPECT_EQ(eqretc, nullptr);
}

// ---------------------------------------------------------------------------
// Entry checks, valnnn, litconv.

TEST_F(Vn, EnteredWithAFilledHalfIsALogicError) {
    // Runs in a child process, so f stays empty for the second check. An exit status has only
    // eight bits (5502 & 0xFF is 126), which is why the message with the full number is matched as
    // well.
    EXPECT_EXIT(
        {
            f.fdpkind = POS_NUM;
            parse("5", VN_POS);
        },
        ::testing::ExitedWithCode(5502 & 0xFF), "Logic Error=5502");
    EXPECT_EXIT(
        {
            FLD *cur = &f;
            fldset(&cur, POS_NUM, 1, 9, '+');
        },
        ::testing::ExitedWithCode(55001 & 0xFF), "Logic Error=55001");
}

TEST_F(Vn, InternalFailures) {
    // A work-area name without a work area cannot be resolved.
    fldt::tokenise("DATE");
    char *area = cmwk;
    cmwk = nullptr;
    EXPECT_EQ(qvlvn(&fp, VN_POS), 2);
    // Put back at once, because the pointer is global and later code needs it.
    cmwk = area;
    // Substitution text left over when a value is complete.
    EXPECT_EXIT(
        {
            static char rest[] = "+1";
            eqretmake(rest, '+');
            eqretout(0);
        },
        ::testing::ExitedWithCode(5504 & 0xFF), "Logic Error=5504");
}

// valnnn returns the plain sum, 15 and not 14. Its 0 is ambiguous: L, a pointer sum and a circular
// name also give 0, and only cmerrnum tells these from a true zero.
TEST_F(Vn, ValnnnReadsConstants) {
    fldt::tokenise("10+5");
    EXPECT_EQ(valnnn(), 15);
    EXPECT_EQ(cmerrnum, 0);
    fldt::tokenise("L");
    EXPECT_EQ(valnnn(), 0);
    EXPECT_EQ(cmerrnum, 7);
    // The error number stays set until it is cleared, so the next check would otherwise pass on
    // the old 7.
    seterr(0);
    fldt::tokenise("@A+@B");
    EXPECT_EQ(valnnn(), 0);
    EXPECT_EQ(cmerrnum, 7);
    seterr(0);
    fldt::equ("LOOP", {"LOOP"});
    fldt::tokenise("LOOP");
    EXPECT_EQ(valnnn(), 0);
    EXPECT_EQ(cmerrnum, 114);
}

// The return code says whether bytes were translated, not whether a keyword was found: ASCII and
// OTHER both give 0, and only the consumed token tells them apart.
TEST_F(Vn, LitconvTranslatesAfterEbcdicOnly) {
    struct Case {
        const char *stmt;
        int rc;
        unsigned char expect[3];
    };
    // EBCDIC of "ABC" is C1 C2 C3.
    const Case cases[] = {
        {"X EBCDIC", 1, {0xC1, 0xC2, 0xC3}}, {"X EBC", 1, {0xC1, 0xC2, 0xC3}},
        {"X ASCII", 0, {'A', 'B', 'C'}},     {"X ASC", 0, {'A', 'B', 'C'}},
        {"X OTHER", 0, {'A', 'B', 'C'}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stmt);
        fldt::tokenise(c.stmt);
        // Consumes the X, so that litconv finds the word behind it as the current token.
        tokdel();
        char lit[3] = {'A', 'B', 'C'};
        EXPECT_EQ(litconv(lit, 3), c.rc);
        EXPECT_EQ(std::memcmp(lit, c.expect, 3), 0);
        bool keyword = std::strcmp(c.stmt, "X OTHER") != 0;
        EXPECT_EQ(tokfu() == nullptr, keyword) << "the ASC/EBC word is consumed";
    }
}

// ---------------------------------------------------------------------------
// Pointer registry.

TEST_F(Vn, PointersNumberedInOrderOfFirstMention) {
    // The empty name and one fixed two-byte name have reserved numbers, so names of the user's own
    // start at 2. Asking again for A returns 2 and does not use up a number.
    EXPECT_EQ(atmake(""), AT_PTR);
    EXPECT_EQ(atmake("\xD1\xFF"), AT_DIFF);
    EXPECT_EQ(atmake("A"), 2);
    EXPECT_EQ(atmake("B"), 3);
    EXPECT_EQ(atmake("A"), 2);
    EXPECT_EQ(atc->atlen, 1);
    EXPECT_EQ(atmake("a"), 4) << "names are compared exactly";
    // Words are upper-cased before they get here: @a in a statement is @A.
    f = FLD{};
    ASSERT_EQ(parse("@a", VN_POS), 0);
    EXPECT_EQ(f.fdpptr, 2);
    f = FLD{};
    ASSERT_EQ(parse("@", VN_POS), 0);
    EXPECT_EQ(f.fdpkind, POS_AT);
    EXPECT_EQ(f.fdpptr, AT_PTR);
}

// The trace line cuts the name to 30 characters, while the registry keeps all 40 and finds the
// pointer again by the full name.
TEST_F(Vn, LongNamesStoredWholeDescribedShort) {
    const std::string name(40, 'K');
    char *buf = nullptr;
    size_t len = 0;
    FILE *log = open_memstream(&buf, &len);
    FILE *oldlog = cmlogfil;
    cmlogfil = log;
    gcoresw |= GCORE_TRACEGET;
    int n = atmake(name.c_str());
    gcoresw &= ~GCORE_TRACEGET;
    // The old log is restored before the stream is closed, so nothing can write to a closed file.
    cmlogfil = oldlog;
    // buf and len are only reliable once the memory stream is flushed or closed; the buffer then
    // belongs to the test, which frees it.
    std::fclose(log);
    std::string trace(buf, len);
    std::free(buf);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(atc->atlen, 40);
    EXPECT_EQ(std::string(atc->atname), name);
    EXPECT_NE(trace.find("id=@" + std::string(30, 'K') + " "), std::string::npos) << trace;
    EXPECT_EQ(atmake(name.c_str()), 2);
}

TEST_F(Vn, AtkillcMakesTheRunTimeTables) {
    atmake("A");
    atmake("B");
    atmake("C");
    // Two reserved pointers and three named ones make five entries, and an end entry brings the
    // count to 6. The list itself is gone afterwards.
    EXPECT_EQ(atkillc(), 6);
    EXPECT_EQ(at1, nullptr);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(atptrv[i], 0);
        EXPECT_EQ(atptrsw[i], ATS_LIVE);
    }
    // The end entry: a fixed value and a switch of 0, where the real pointers start with value 0
    // and ATS_LIVE.
    EXPECT_EQ(atptrv[5], 0xEEEE);
    EXPECT_EQ(atptrsw[5], 0);
}

}  // namespace

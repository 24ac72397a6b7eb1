// Operand checker: fields, literals, numbers, value operands, end positions,
// the AT/FROM/INTO forms, TYPE= clauses, errors and the trial undo.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fld_harness.h"

namespace {

// Each test turns a text into a token list, passes it to chkarg with a set of mode bits and
// compares the outcome: the return code, the descriptor, the recorded error and the tokens left
// over. Tokens, the error number, the current node and the type being checked are globals shared
// with the code under test, so a reset has to come before each new text. The tables cover fields,
// values, literals and type clauses. Later tests cover rejected modes, the undo of a failed trial,
// inserted groups and the helpers storarg and fldmake called directly.
class Gk : public ::testing::Test {
  protected:
    // The framework calls this before each test, and the table loops call it again for each row.
    // After it the first new pointer name gets number 2 and the next one 3, which is why the
    // tables expect 2 for @A and 3 for @B.
    void SetUp() override { fldt::reset(); }
    // The descriptor of the last compile. SetUp does not clear it, so a test that calls chkarg
    // itself after SetUp sets it to null first.
    FLD *fp = nullptr;
    // Compiles text as one operand with mode.
    int compile(const char *text, long mode) {
        fldt::tokenise(text);
        // A null pointer makes chkarg supply a new descriptor. With a leftover pointer the call
        // would work on the descriptor of the previous text.
        fp = nullptr;
        return chkarg(&fp, mode);
    }
};

// The descriptor fields a case checks.
struct Expect {
    // The tables fill these fields by position, so their order is part of each row. Positions are
    // 0-based: P 10 is expected as pval 9.
    int pkind, pval, pptr, pflags;
    int lkind, lval, lptr, lflags;
    int type;
};

// For a row whose rc is not 0, the loops look at neither e nor rest, so such rows leave e empty.
struct GkCase {
    const char *text;
    long mode;
    int rc;
    Expect e;
    bool rest;  // tokens are left over
};

// Compares the two halves of one descriptor, position and length, and its type. It does not follow
// fdnext or fdend, so tests with a chain or a separate end position look at those themselves. The
// descriptor must exist: callers check the return code first.
void check(const FLD *f, const Expect &e) {
    EXPECT_EQ(f->fdpkind, e.pkind);
    EXPECT_EQ(f->fdpval, e.pval);
    EXPECT_EQ(f->fdpptr, e.pptr);
    EXPECT_EQ(f->fdpflags, e.pflags);
    EXPECT_EQ(f->fdlkind, e.lkind);
    EXPECT_EQ(f->fdlval, e.lval);
    EXPECT_EQ(f->fdlptr, e.lptr);
    EXPECT_EQ(f->fdlflags, e.lflags);
    EXPECT_EQ(f->fdtype, e.type);
}

TEST_F(Gk, FieldsPositionsAndLengths) {
    // An end position becomes a length when both ends are of one kind: 10,14 gives 14 - 10 + 1 = 5
    // at pval 9, and @A @A+7 gives 7 - 0 + 1 = 8. In 5 X FROM 20, GK_FROMANY lets FROM be found
    // beyond X, so 5 is the length and 19 the position. Without that bit 5 is itself the position,
    // pval 4, and the other tokens stay.
    const GkCase cases[] = {
        // P position with a length keyword; 0x4 turns into 0x2.
        {"P 10 L 5", GK_P, 0, {POS_NUM, 9, 0, 0, LEN_CONST, 5, 0, 0, 0}, false},
        {"POS 10 LEN 5", GK_P, 0, {POS_NUM, 9, 0, 0, LEN_CONST, 5, 0, 0, 0}, false},
        {"10 L 5", GK_LEN, 0, {POS_NUM, 9, 0, 0, LEN_CONST, 5, 0, 0, 0}, false},
        {"P 10 L 5", GK_LEN, 0, {POS_NUM, 9, 0, 0, LEN_CONST, 5, 0, 0, 0}, false},
        {"10 LENGTH L-2", GK_LEN, 0, {POS_NUM, 9, 0, 0, LEN_LRECL, -2, 0, 0, 0}, false},
        {"10 RECSIZE 4", GK_LEN, 0, {POS_NUM, 9, 0, 0, LEN_CONST, 4, 0, 0, 0}, false},
        {"@A+2 LRECL 3", GK_LEN, 0, {POS_ATNAME, 2, 2, 0, LEN_CONST, 3, 0, 0, 0}, false},
        {"L-9 L 10", GK_LEN, 0, {POS_LRECL, -9, 0, 0, LEN_CONST, 10, 0, 0, 0}, false},
        // The length keyword anywhere, or only as the next token.
        {"10 X L 4", GK_LEN, 0, {POS_NUM, 9, 0, 0, LEN_CONST, 4, 0, 0, 0}, true},
        {"10 X L 4", GK_LEN | GK_LENNEXT, 7, {}, true},
        // Keywords switched off.
        {"10 RECSIZE 4", GK_LEN | GK_NORECSIZE, 7, {}, true},
        {"10 LRECL 4", GK_LEN | GK_NORECSIZE, 7, {}, true},
        {"10 L 4", GK_LEN | GK_NOL, 7, {}, true},
        // End positions: the same field written as 10,14 or 10 14.
        {"10,14", GK_END, 0, {POS_NUM, 9, 0, 0, LEN_CONST, 5, 0, FDL_END, 0}, false},
        {"10 14", GK_END, 0, {POS_NUM, 9, 0, 0, LEN_CONST, 5, 0, FDL_END, 0}, false},
        {"@A @A+7", GK_END, 0, {POS_ATNAME, 0, 2, 0, LEN_CONST, 8, 0, FDL_END, 0}, false},
        {"P 20 10", GK_P | GK_END, 74, {}, false},
        {"10 POS", GK_END | GK_LENOPT, 0, {POS_NUM, 9, 0, 0, 0, 0, 0, 0, 0}, true},
        {"10 'X'", GK_END | GK_LENOPT, 0, {POS_NUM, 9, 0, 0, 0, 0, 0, 0, 0}, true},
        {"10 X", GK_END | GK_LENOPT, 0, {POS_NUM, 9, 0, 0, 0, 0, 0, 0, 0}, true},
        // Length before position.
        {"5 AT 20", GK_AT, 0, {POS_NUM, 19, 0, 0, LEN_CONST, 5, 0, 0, 0}, false},
        {"@A AT 20", GK_AT, 0, {POS_NUM, 19, 0, 0, LEN_ATNAME, 0, 2, 0, 0}, false},
        {"5 FROM 20", GK_AT | GK_FROM, 0, {POS_NUM, 19, 0, 0, LEN_CONST, 5, 0, 0, 0}, false},
        {"5 FR @B", GK_AT | GK_FROM, 0, {POS_ATNAME, 0, 2, 0, LEN_CONST, 5, 0, 0, 0}, false},
        {"5 INTO 20", GK_AT | GK_INTO, 0, {POS_NUM, 19, 0, 0, LEN_CONST, 5, 0, 0, 0}, false},
        {"5 X FROM 20",
         GK_AT | GK_FROM | GK_FROMANY | GK_LENOPT,
         0,
         {POS_NUM, 19, 0, 0, LEN_CONST, 5, 0, 0, 0},
         true},
        {"5 X FROM 20", GK_AT | GK_FROM | GK_LENOPT, 0, {POS_NUM, 4, 0, 0, 0, 0, 0, 0, 0}, true},
        {"5 AT 0", GK_AT, 9, {}, false},
        {"DATE AT 20",
         GK_AT | GK_LENOPT,
         0,
         {POS_ADDR, 1604, 0, FDP_KNOWN | FDP_SPECIAL, 0, 0, 0, 0, 0},
         true},
        // Positions alone and below 1.
        {"10", GK_LENOPT, 0, {POS_NUM, 9, 0, 0, 0, 0, 0, 0, 0}, false},
        {"0", GK_LENOPT, 9, {}, false},
        {"-2", GK_LEN, 9, {}, false},
        {"0", GK_LENOPT | GK_BELOW1OK, 0, {POS_NUM, -1, 0, FDP_BELOW1, 0, 0, 0, 0, 0}, false},
        {"0 L 5",
         GK_LEN | GK_BELOW1OK,
         0,
         {POS_NUM, -1, 0, FDP_BELOW1, LEN_CONST, 5, 0, 0, 0},
         false},
        // Plain numbers only.
        {"3 9",
         GK_PLAIN | GK_END | GK_LENOPT,
         0,
         {POS_NUM, 2, 0, 0, LEN_CONST, 7, 0, FDL_END, 0},
         false},
        {"@A", GK_PLAIN | GK_LENOPT, 7, {}, false},
        {"10 @A", GK_PLAIN | GK_END | GK_LENOPT, 7, {}, false},
        // A value alone into the length half.
        {"L-1", GK_VALUE, 0, {0, 0, 0, 0, LEN_LRECL, -1, 0, 0, 0}, false},
        {"UXLINE", GK_VALUE, 7, {}, false},
        // P given without a length.
        {"P 10", GK_P, 69, {}, false},
        {"P 10 X", GK_P | GK_END, 7, {}, true},
        {"P 10 X", GK_P | GK_END | GK_LENOPT, 0, {POS_NUM, 9, 0, 0, 0, 0, 0, 0, 0}, true},
    };
    for (const GkCase &c : cases) {
        // Needed for each row: chkarg returns at once when an error is already recorded, so one
        // error row would spoil the rows after it.
        SetUp();
        SCOPED_TRACE(c.text);
        // The same text occurs with different modes, so the text alone would not identify a
        // failing row.
        SCOPED_TRACE(c.mode);
        int rc = compile(c.text, c.mode);
        EXPECT_EQ(rc, c.rc);
        // Holds for good rows too: with rc 0 no error may be recorded.
        EXPECT_EQ(cmerrnum, c.rc) << "the error is recorded";
        if (c.rc == 0) {
            check(fp, c.e);
            EXPECT_EQ(fp->fdnext, nullptr);
            // tokfu gives null once no unused token is left, so this shows whether the operand
            // took too many or too few tokens.
            EXPECT_EQ(tokfu() != nullptr, c.rest);
        }
    }
}

TEST_F(Gk, EndOfAnotherKindKeepsItsDescriptor) {
    // A pointer and a plain number cannot be subtracted when the statement is compiled, so no
    // constant length results. The length kind is LEN_END and fdend holds the end position, 30 as
    // 29.
    ASSERT_EQ(compile("P @A 30", GK_P | GK_END), 0);
    check(fp, {POS_ATNAME, 0, 2, 0, LEN_END, 0, 0, FDL_END, 0});
    ASSERT_NE(fp->fdend, nullptr);
    EXPECT_EQ(fp->fdend->fdpkind, POS_NUM);
    EXPECT_EQ(fp->fdend->fdpval, 29);

    // L is taken back as a length keyword when no length follows it, and
    // read as the end position instead.
    SetUp();
    ASSERT_EQ(compile("10 L", GK_LEN | GK_END), 0);
    check(fp, {POS_NUM, 9, 0, 0, LEN_END, 0, 0, FDL_END, 0});
    ASSERT_NE(fp->fdend, nullptr);
    EXPECT_EQ(fp->fdend->fdpkind, POS_LRECL);
    // L was consumed as the end position, not put back and left over.
    EXPECT_EQ(tokfu(), nullptr);
}

TEST_F(Gk, LengthBeforePositionMovesTheWholeChain) {
    // What stands before AT is a sum of two pointers, so it needs two descriptors. Both terms must
    // end up in the length halves, while position 20 goes into the first descriptor.
    ASSERT_EQ(compile("@A+@B-1 AT 20", GK_AT), 0);
    check(fp, {POS_NUM, 19, 0, 0, LEN_ATNAME, 0, 2, FDL_CHAIN, 0});
    ASSERT_NE(fp->fdnext, nullptr);
    FLD *g = fp->fdnext;
    EXPECT_EQ(g->fdlkind, LEN_ATNAME);
    EXPECT_EQ(g->fdlptr, 3);
    EXPECT_EQ(g->fdlval, -1);
    // The second link carries a length term alone. A position left here would be a second position
    // for the same field.
    EXPECT_EQ(g->fdpkind, POS_NONE);
    EXPECT_EQ(g->fdpflags, 0);
}

TEST_F(Gk, EndPositionForAPositionAlreadyHeld) {
    fldt::tokenise("10 14");
    ASSERT_EQ(chkarg(&fp, GK_LENOPT), 0);
    // The same fp is passed again: GK_ENDONLY adds to the position held from the first call. The
    // result equals that of 10 14 read in one call with GK_END.
    ASSERT_EQ(chkarg(&fp, GK_ENDONLY), 0);
    check(fp, {POS_NUM, 9, 0, 0, LEN_CONST, 5, 0, FDL_END, 0});

    // A position below 1 accepted alone is error 75 once it gets a length.
    SetUp();
    fldt::tokenise("0 5");
    // The descriptor of the first half of this test must not be reused.
    fp = nullptr;
    ASSERT_EQ(chkarg(&fp, GK_LENOPT | GK_BELOW1OK), 0);
    EXPECT_EQ(chkarg(&fp, GK_ENDONLY), 75);
    EXPECT_EQ(cmerrnum, 75);
}

TEST_F(Gk, ValueOperands) {
    // Values are numbers, not positions, so nothing is subtracted: 5 stays 5, where a position
    // would give 4. They are described as 4-byte binary, with FDP_VALUE set. A negative value is
    // accepted but carries FDP_BELOW1.
    const GkCase cases[] = {
        {"5", GK_PTR, 0, {POS_VALUE, 5, 0, FDP_VALUE, LEN_CONST, 4, 0, 0, STR_BIN}, false},
        {"-5",
         GK_PTR,
         0,
         {POS_VALUE, -5, 0, FDP_VALUE | FDP_BELOW1, LEN_CONST, 4, 0, 0, STR_BIN},
         false},
        {"2147483647",
         GK_NUM,
         0,
         {POS_VALUE, 2147483647, 0, FDP_VALUE, LEN_CONST, 4, 0, 0, STR_BIN},
         false},
        {"@A+3", GK_PTR, 0, {POS_ATNAMEV, 3, 2, FDP_VALUE, LEN_CONST, 4, 0, 0, STR_BIN}, false},
        {"@", GK_NUM, 0, {POS_ATV, 0, 0, FDP_VALUE, LEN_CONST, 4, 0, 0, STR_BIN}, false},
        {"L", GK_PTR, 0, {POS_LRECLV, 0, 0, FDP_VALUE, LEN_CONST, 4, 0, 0, STR_BIN}, false},
        {"DIFF-1",
         GK_NUM | GK_AT | GK_END,
         0,
         {POS_ATNAMEV, -1, 1, FDP_VALUE, LEN_CONST, 4, 0, 0, STR_BIN},
         false},
        {"@A+DATE", GK_PTR, 137, {}, false},
        {"DATE", GK_PTR, 7, {}, false},
        {"X", GK_PTR, 7, {}, false},
    };
    for (const GkCase &c : cases) {
        SetUp();
        SCOPED_TRACE(c.text);
        int rc = compile(c.text, c.mode);
        EXPECT_EQ(rc, c.rc);
        if (c.rc == 0) check(fp, c.e);
    }

    SetUp();
    ASSERT_EQ(compile("@A+@B", GK_PTR), 0);
    EXPECT_EQ(fp->fdpkind, POS_ATNAMEV);
    ASSERT_NE(fp->fdnext, nullptr);
    // Each term of the sum must be marked as a value, not just the first one.
    EXPECT_EQ(fp->fdnext->fdpkind, POS_ATNAMEV);
    EXPECT_EQ(fp->fdnext->fdpflags, FDP_VALUE);
}

// op and flags describe the statement around the operand, because the same digits are stored
// differently depending on it.
struct LitCase {
    const char *text;
    long mode;
    int op;     // statement operation, 0 = none
    int flags;  // access flags of the node
    int rc;
    int type;
    int pflags;
    std::vector<int> bytes;
};

TEST_F(Gk, LiteralsAndNumbers) {
    // 2147483648 is one more than a 4-byte signed value can hold, so it becomes a literal. Packed,
    // its 10 digits and the sign are 11 half bytes; a leading 0 fills them up to 12, which gives 6
    // bytes. In -12345, 5 digits and the sign fill 3 bytes exactly: 12 34 5D.
    const LitCase cases[] = {
        {"ABC", GK_LIT, 0, 0, 0, STR_CHAR, FDP_KNOWN, {'A', 'B', 'C'}},
        {"'ab'", GK_QLIT, 0, 0, 0, STR_CHAR, FDP_KNOWN, {'a', 'b'}},
        {"X'C1C2'", GK_QLIT, 0, 0, 0, STR_CHAR, FDP_KNOWN, {0xC1, 0xC2}},
        {"'ABC' EBCDIC", GK_LIT, 0, 0, 0, STR_CHAR, FDP_KNOWN, {0xC1, 0xC2, 0xC3}},
        {"'ABC' ASCII", GK_LIT, 0, 0, 0, STR_CHAR, FDP_KNOWN, {'A', 'B', 'C'}},
        {"5X", GK_LIT | GK_LENOPT, 0, 0, 0, STR_CHAR, FDP_KNOWN, {'5', 'X'}},
        {"ABC", GK_QLIT, 0, 0, 42, 0, 0, {}},
        {"'A'", GK_LENOPT, 0, 0, 7, 0, 0, {}},
        // Too large for a value: a numeric literal where numbers are taken.
        {"2147483648",
         GK_NUM,
         0,
         0,
         0,
         STR_ZONED,
         FDP_KNOWN,
         {'2', '1', '4', '7', '4', '8', '3', '6', '4', '8'}},
        {"2147483648",
         GK_NUM | GK_AT | GK_END,
         CN2_ADD,
         0,
         0,
         STR_PACKED,
         FDP_KNOWN,
         {0x02, 0x14, 0x74, 0x83, 0x64, 0x8C}},
        {"2147483648",
         GK_NUM,
         CN2_MULT,
         0,
         0,
         STR_ZONED,
         FDP_KNOWN,
         {'2', '1', '4', '7', '4', '8', '3', '6', '4', '8'}},
        {"2147483648",
         GK_NUM,
         0,
         CNF_RBA,
         0,
         STR_PACKED,
         FDP_KNOWN,
         {0x02, 0x14, 0x74, 0x83, 0x64, 0x8C}},
        {"2147483648",
         GK_LIT,
         0,
         0,
         0,
         STR_CHAR,
         FDP_KNOWN,
         {'2', '1', '4', '7', '4', '8', '3', '6', '4', '8'}},
        {"2147483648", GK_QLIT | GK_LENOPT, 0, 0, 42, 0, 0, {}},
        {"2147483648", GK_LENOPT, 0, 0, 7, 0, 0, {}},
        // Numbers of arithmetic are packed: odd digit counts have no leading
        // half byte, the sign is C or D.
        {"-12345",
         GK_NUM | GK_AT | GK_END,
         CN2_ADD,
         0,
         0,
         STR_PACKED,
         FDP_KNOWN | FDP_MINUS,
         {0x12, 0x34, 0x5D}},
        {"1234", GK_NUM | GK_AT | GK_END, CN2_SUB, 0, 0, STR_PACKED, FDP_KNOWN, {0x01, 0x23, 0x4C}},
        {"0", GK_NUM | GK_AT | GK_END, CN2_ADD, 0, 0, STR_PACKED, FDP_KNOWN, {0x0C}},
        {"-007", GK_NUM | GK_AT | GK_END, CN2_ADD, 0, 0, STR_PACKED, FDP_KNOWN | FDP_MINUS, {0x7D}},
        {"7", GK_NUM, CN2_DIV, 0, 0, STR_PACKED, FDP_KNOWN, {0x7C}},
        {"5+3", GK_NUM | GK_AT | GK_END, CN2_ADD, 0, 0, STR_PACKED, FDP_KNOWN, {0x8C}},
        // Keys of byte-address and record-number reads are packed too.
        {"100",
         GK_TYPE | GK_NUM | GK_AT | GK_END | GK_P,
         0,
         CNF_RBA,
         0,
         STR_PACKED,
         FDP_KNOWN,
         {0x10, 0x0C}},
        {"100",
         GK_TYPE | GK_NUM | GK_AT | GK_END | GK_P,
         0,
         CNF_REC,
         0,
         STR_PACKED,
         FDP_KNOWN,
         {0x10, 0x0C}},
    };
    for (const LitCase &c : cases) {
        SetUp();
        SCOPED_TRACE(c.text);
        SCOPED_TRACE(c.op);
        // The node is made after SetUp and before compile, since the operand checker reads the
        // operation and flags from the current node. Rows with neither run without one.
        if (c.op != 0 || c.flags != 0) {
            cnc = fldt::node();
            cnc->type2 = c.op;
            cnc->cnflags = c.flags;
        }
        int rc = compile(c.text, c.mode);
        EXPECT_EQ(rc, c.rc);
        if (c.rc != 0) continue;
        EXPECT_EQ(fp->fdpkind, POS_ADDR);
        EXPECT_EQ(fp->fdpval, 0);
        EXPECT_EQ(fp->fdpflags, c.pflags);
        EXPECT_EQ(fp->fdtype, c.type);
        // A quoted literal is followed by a TYPE= search, which clears
        // cmchktyp where no clause may follow.
        bool quoted = c.text[0] == '\'' || c.text[0] == 'X';
        // Testing for a leading X is enough to find hex literals here because no unquoted text in
        // the table begins with X.
        EXPECT_EQ(cmchktyp, quoted ? 0 : c.type);
        EXPECT_EQ(fp->fdlkind, LEN_CONST);
        EXPECT_EQ(fp->fdlval, static_cast<int>(c.bytes.size()));
        // Compares the stored bytes, so sign, padding and translation are covered: 'ABC' EBCDIC
        // must give C1 C2 C3.
        EXPECT_EQ(fldt::bytes(fp), c.bytes);
        EXPECT_EQ(fp->fddata[fp->fddlen], 0) << "literal buffers are terminated";
        // Words such as EBCDIC belong to the literal and must be consumed, and so must the whole
        // of 5+3, which is added up to 8 and stored as 8C.
        EXPECT_EQ(tokfu(), nullptr);
    }

    // Binary arithmetic keeps numbers as 4-byte values.
    SetUp();
    cnc = fldt::node();
    cnc->type2 = CN2_ADD;
    // This has to be set between SetUp and compile. Without it an addition would store the 5 as a
    // packed literal, as in the table above.
    cmchktyp = STR_BIN;
    ASSERT_EQ(compile("5", GK_NUM | GK_AT | GK_END), 0);
    check(fp, {POS_VALUE, 5, 0, FDP_VALUE, LEN_CONST, 4, 0, 0, STR_BIN});
}

TEST_F(Gk, TypeClauses) {
    struct Case {
        const char *text;
        long mode;
        int rc;
        int type;
        int chktyp;
    };
    // The type in the descriptor and cmchktyp are separate results. P 1 L 4 without a clause
    // leaves the descriptor untyped, yet cmchktyp becomes packed. A value operand is the reverse:
    // its type is binary and cmchktyp stays 0.
    const Case cases[] = {
        {"P 1 L 4 TYPE=B", GK_P | GK_TYPE, 0, STR_BIN, STR_BIN},
        {"P 1 L 4 TY=Z", GK_P | GK_TYPE, 0, STR_ZONED, STR_ZONED},
        {"P 1 L 4", GK_P | GK_TYPE, 0, 0, STR_PACKED},  // packed when no clause
        {"P 1 L 4 TYPE=B", GK_P, 0, 0, 0},              // not looked for: left over
        {"P 1 L 4 TYPE=X", GK_P | GK_TYPE, 79, 0, 0},
        {"P 1 L 4 TYPE=PACKED", GK_P | GK_TYPE, 79, 0, 0},
        {"'AB' TYPE=C", GK_QLIT | GK_TYPE, 0, STR_CHAR, STR_CHAR},
        {"5 AT 9 TYPE=F", GK_AT | GK_TYPE, 0, STR_F, STR_F},
        {"@A TYPE=B", GK_PTR | GK_TYPE, 0, STR_BIN, 0},  // value operands are binary, no clause
    };
    for (const Case &c : cases) {
        SetUp();
        SCOPED_TRACE(c.text);
        EXPECT_EQ(compile(c.text, c.mode), c.rc);
        if (c.rc != 0) continue;
        EXPECT_EQ(fp->fdtype, c.type);
        EXPECT_EQ(cmchktyp, c.chktyp);
    }

    // Mode 0x8000 alone: a clause anywhere for the descriptor given.
    SetUp();
    // X stands before the clause to show that the search passes over tokens that are not part of
    // it.
    fldt::tokenise("X TYPE=P");
    FLD held{};
    held.fdpkind = POS_NUM;
    FLD *hp = &held;
    EXPECT_EQ(chkarg(&hp, GK_TYPE), 0);
    EXPECT_EQ(held.fdtype, STR_PACKED);
    EXPECT_EQ(held.fdpkind, POS_NUM) << "the descriptor is not cleared";
    ASSERT_NE(tokfu(), nullptr);
    EXPECT_STREQ(tkc->str, "X");
    // Once X is removed nothing may remain, which proves that the clause itself was consumed.
    tokdel();
    EXPECT_EQ(tokfu(), nullptr);
}

TEST_F(Gk, ModeCombinationsAndEntryErrors) {
    // Sets of bits that contradict each other, and GK_HASPOS on its own. The operand 5 is
    // harmless, so error 2 can only come from the mode.
    const long bad[] = {GK_P | GK_LEN,     GK_PTR | GK_LEN,    GK_PTR | GK_P,
                        GK_PTR | GK_END,   GK_PTR | GK_LENOPT, GK_VALUE | GK_LENOPT,
                        GK_VALUE | GK_NUM, GK_HASPOS};
    for (long mode : bad) {
        SetUp();
        SCOPED_TRACE(mode);
        EXPECT_EQ(compile("5", mode), 2);
        EXPECT_EQ(cmerrnum, 2);
        // The mode is rejected before any token is taken.
        EXPECT_FALSE(tk1->flags & TKF_USED);
    }

    // A literal where the descriptor already holds a position.
    SetUp();
    fldt::tokenise("A");
    FLD held{};
    // A literal needs the position half for its own address, so a descriptor that already has a
    // position kind is refused with error 2.
    held.fdpkind = POS_NUM;
    FLD *hp = &held;
    EXPECT_EQ(chkarg(&hp, GK_LIT), 2);

    // No token left.
    SetUp();
    fldt::tokenise("X");
    // Uses up the one token, so the operand is missing although the statement was not empty.
    tokdel();
    fp = nullptr;
    EXPECT_EQ(chkarg(&fp, GK_LENOPT), 5);
    EXPECT_EQ(cmerrnum, 5);

    // An error already recorded: nothing is done.
    SetUp();
    fldt::tokenise("10");
    seterr(31);
    fp = nullptr;
    EXPECT_EQ(chkarg(&fp, GK_LENOPT), 31);
    // The token is still unused and no descriptor was made; the earlier error number is simply
    // handed back.
    EXPECT_EQ(toktotc, 1);
    EXPECT_EQ(fp, nullptr);
}

TEST_F(Gk, TrialFailuresLeaveTheStatementAsItWas) {
    struct Case {
        const char *text;
        long mode;
        int rc;
    };
    // The failures occur at different depths: at the first token, after a length keyword, after
    // three chained pointers, and after a complete literal with a bad type. The undo must work
    // from each of them.
    const Case cases[] = {
        {"ABC", GK_QLIT, 42},
        {"P 10 LEN X", GK_P, 7},
        {"@A+@B+@C LEN X", GK_LEN, 7},
        {"'AB' TYPE=X", GK_QLIT | GK_TYPE, 79},
        {"5 AT X", GK_AT, 7},
        {"P 20 10", GK_P | GK_END, 74},
        {"X 5 + Y", GK_LIT | GK_LENOPT | GK_TYPE, 0},
        {"'A'", GK_LENOPT | GK_AT | GK_FROM, 7},
        {"P 1 L 4 TYPE=Q", GK_P | GK_TYPE, 79},
    };
    for (const Case &c : cases) {
        SetUp();
        SCOPED_TRACE(c.text);
        fldt::tokenise(c.text);
        // For this row X is used up first, so the operand begins at 5 and the trial starts in the
        // middle of a statement.
        if (std::strncmp(c.text, "X ", 2) == 0) tokdel();
        // Taken after the tokdel above; otherwise the comparison would expect X to be unused
        // again.
        fldt::Tokens before = fldt::tokens();
        FLD held{};
        // Filled with values beforehand so that the clearing can be seen. An empty descriptor
        // would pass even if nothing was cleared.
        held.fdtype = STR_CHAR;
        held.fddlen = 7;
        FLD *hp = c.rc != 0 ? &held : nullptr;
        int rc = chkarg(&hp, c.mode | GK_TRIAL);
        EXPECT_EQ(rc, c.rc);
        // A trial that succeeds keeps its result and its used tokens, so the checks of the undo do
        // not apply.
        if (c.rc == 0) continue;
        EXPECT_EQ(cmerrnum, 0) << "nothing is recorded";
        EXPECT_TRUE(fldt::tokens() == before) << "every token record as before";
        FLD zero{};
        EXPECT_EQ(std::memcmp(&held, &zero, sizeof(FLD)), 0) << "the first descriptor is cleared";
        // After a chain such as @A+@B+@C the current descriptor must be back at the first one, not
        // at a link that was added during the trial.
        EXPECT_EQ(fdc, &held);
    }

    // The caller may try another mode on the same tokens.
    SetUp();
    fldt::tokenise("'ABC' X");
    fp = nullptr;
    // This mode has no literal bit, so the quoted text fails with 7. As nothing was recorded or
    // consumed, the next call can read the same token as a literal and leave X.
    EXPECT_EQ(chkarg(&fp, GK_AT | GK_FROM | GK_END | GK_TRIAL), 7);
    EXPECT_EQ(cmerrnum, 0);
    EXPECT_EQ(chkarg(&fp, GK_QLIT), 0);
    EXPECT_EQ(fldt::bytes(fp), (std::vector<int>{'A', 'B', 'C'}));
    EXPECT_STREQ(tokfu()->str, "X");
}

TEST_F(Gk, OperandsWithInsertedGroups) {
    fldt::equ("ZZ", {"0"});  // names exist: the accessors keep groups whole
    // P N L 3 with EQU N 5.
    fldt::tokenise("P S 5 E L 3");
    // Token numbers count from 0: P is 0, so 1 to 3 are S, 5 and E, the inserted value with its
    // two markers.
    fldt::group(1, 3);
    fp = nullptr;
    ASSERT_EQ(chkarg(&fp, GK_P), 0);
    check(fp, {POS_NUM, 4, 0, 0, LEN_CONST, 3, 0, 0, 0});
    // The markers must be used up together with the value. If one stayed unused, it would be taken
    // for a token left over.
    for (TK *t = tk1; !(t->flags & TKF_END); t = t->next) EXPECT_TRUE(t->flags & TKF_USED);
    EXPECT_EQ(toktotc, 0);

    // A trial that fails after reading into the group puts every record back.
    SetUp();
    // Set up again because SetUp has started everything afresh.
    fldt::equ("ZZ", {"0"});
    fldt::tokenise("P S 5 E LEN X");
    fldt::group(1, 3);
    fldt::Tokens before = fldt::tokens();
    fp = nullptr;
    EXPECT_EQ(chkarg(&fp, GK_P | GK_TRIAL), 7);
    EXPECT_EQ(cmerrnum, 0);
    EXPECT_TRUE(fldt::tokens() == before);
}

TEST_F(Gk, LiteralFallbackPutsBackWhatThePositionTook) {
    // 5 and + were read as the start of a value before Y failed: the literal
    // is the first token alone and the others stay.
    ASSERT_EQ(compile("5 + Y", GK_LIT | GK_LENOPT), 0);
    EXPECT_EQ(fldt::bytes(fp), (std::vector<int>{'5'}));
    // The two tokens are + and Y: reading ahead had used +, and it must count as unused again.
    EXPECT_EQ(toktotc, 2);
    EXPECT_STREQ(tokfu()->str, "+");
}

TEST_F(Gk, StorargNumbersLoseSignAndLeadingZeros) {
    struct Case {
        const char *token;
        STR_TYP type;
        int pflags;
        std::vector<int> bytes;
    };
    // The sign is dropped from the digits and kept as FDP_MINUS; packed numbers also carry it in
    // the last half byte. For -000120 the sign and three zeros go and 120 remains. At least one
    // digit is kept, so 000 becomes 0C.
    const Case cases[] = {
        {"+007", STR_ZONED, FDP_KNOWN, {'7'}},
        {"-000120", STR_ZONED, FDP_KNOWN | FDP_MINUS, {'1', '2', '0'}},
        {"000", STR_PACKED, FDP_KNOWN, {0x0C}},
        {"-", STR_PACKED, FDP_KNOWN | FDP_MINUS, {0x0D}},  // no digit: the number 0
        {"123456789012", STR_PACKED, FDP_KNOWN, {0x01, 0x23, 0x45, 0x67, 0x89, 0x01, 0x2C}},
    };
    // 123456789012 has an even digit count: 12 digits and the sign make 13
    // half bytes, so the first byte holds a 0 and the digit 1, then pairs,
    // then the last digit with the sign C.
    for (const Case &c : cases) {
        SetUp();
        SCOPED_TRACE(c.token);
        fldt::tokenise(c.token);
        FLD lit{};
        // storarg takes no descriptor argument; it fills the one fdc points to, so this must be
        // set before the call.
        fdc = &lit;
        EXPECT_EQ(storarg(c.type), 0);
        EXPECT_EQ(lit.fdpflags, c.pflags);
        EXPECT_EQ(lit.fdtype, c.type);
        EXPECT_EQ(fldt::bytes(&lit), c.bytes);
        EXPECT_EQ(lit.fdlval, lit.fddlen);
        EXPECT_EQ(tokfu(), nullptr);
    }
    // No token left.
    fldt::tokenise("A");
    tokdel();
    FLD lit{};
    fdc = &lit;
    // Without a token it reports the missing operand by its return value, like chkarg.
    EXPECT_EQ(storarg(STR_CHAR), 5);
}

TEST_F(Gk, InternalErrors) {
    // The failing call runs in a child process, so its exit does not end the test program. An exit
    // status keeps just the low 8 bits, hence the mask: 9301 is seen as 85 and 7202 as 34.
    EXPECT_EXIT(fldmake(nullptr), ::testing::ExitedWithCode(9301 & 0xFF), "Logic Error=9301");
    // A literal cannot be stored in a descriptor that already has a successor. The state set up in
    // this block exists in the child process alone.
    EXPECT_EXIT(
        {
            fldt::tokenise("A");
            FLD second{};
            FLD first{};
            first.fdnext = &second;
            fdc = &first;
            storarg(STR_CHAR);
        },
        ::testing::ExitedWithCode(7202 & 0xFF), "Logic Error=7202");
}

TEST_F(Gk, FldmakeAllocatesOrClears) {
    FLD *p = nullptr;
    FLD *made = fldmake(&p);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made, p);
    // Makes the descriptor differ from zero, so that the second call is seen to clear it.
    p->fdpkind = POS_NUM;
    p->fdlval = 3;
    // With a pointer that is already set, the same descriptor is reused and cleared, so a caller's
    // other pointers to it stay valid but its contents are lost.
    EXPECT_EQ(fldmake(&p), made);
    FLD zero{};
    EXPECT_EQ(std::memcmp(p, &zero, sizeof(FLD)), 0);
    EXPECT_EQ(fdtypmax[STR_BIN], 8);
    EXPECT_EQ(fdtypmax[STR_CHAR], 256);
    // 16 bytes are 32 half bytes, that is 31 digits and a sign, which matches the 31 for zoned
    // numbers below.
    EXPECT_EQ(fdtypmax[STR_PACKED], 16);
    EXPECT_EQ(fdtypmax[STR_F], 8);
    EXPECT_EQ(fdtypmax[STR_ZONED], 31);
    EXPECT_EQ(fdtypmax[STR_NONE], 0);
}

}  // namespace

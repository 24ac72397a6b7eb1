// Conditions: IF, AND, OR, THENIF and ELSEIF statements -> condition nodes
// (codes, flags, operands, borrowed lengths, file clauses and errors).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fa_harness.h"
#include "qvlat.h"
#include "qvlgi.h"
#include "qvlss.h"

namespace {

enum : int { ANY = -99999 };

// The condition bits of a node's flags.
const int CONDFLAGS = CNF_ENDLEN | CNF_HASLEN | CNF_FILL | CNF_SCAN | CNF_STEP | CNF_REVERSE;

class GiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fa::reset();
        // A fresh pointer registry with its two predefined pointers.
        if (at1 != nullptr) atkillc();
        at1 = atc = nullptr;
        atmake("");
        atmake("\xD1\xFF");
    }

    // Compiles the statements before, then stmt; the result of stmt.
    static ctla::Result run(const std::vector<const char *> &before, const char *stmt) {
        for (const char *s : before) ctla::compile(s);
        return ctla::compile(stmt);
    }
};

// The text of a literal operand.
std::string littext(const FLD *f) {
    if (f == nullptr || f->fdpkind != POS_ADDR || f->fddata == nullptr) return "<not a literal>";
    return std::string(f->fddata, f->fddlen);
}

std::string dumpof(const char *stmt) {
    return std::string("statement: ") + stmt + "\n" + ctla::dump();
}

struct CodeCase {
    const char *stmt;
    int err;    // the statement's error
    int code;   // type2 (ANY: not checked)
    int flags;  // the condition bits of cnflags (ANY: not checked)
};

void checkcodes(const std::vector<CodeCase> &cases) {
    for (const CodeCase &c : cases) {
        fa::reset();
        ctla::Result r = ctla::compile(c.stmt);
        std::string what = dumpof(c.stmt);
        EXPECT_EQ(r.err, c.err) << what;
        if (c.err != 0) continue;
        EXPECT_GE(r.node->type1, CN1_IF) << what;
        if (c.code != ANY) {
            EXPECT_EQ(r.node->type2, c.code) << what;
        }
        if (c.flags != ANY) {
            EXPECT_EQ(r.node->cnflags & CONDFLAGS, c.flags) << what;
        }
    }
}

TEST_F(GiTest, OperatorKeywordsGiveTheirCodes) {
    checkcodes({
        {"IF P 1 = 'A'", 0, CC_EQ, 0},
        {"IF P 1 'A'", 0, CC_EQ, 0},
        {"IF P 1 LEN 1 EQ 'A'", 0, CC_EQ, CNF_HASLEN},
        {"IF P 1 LEN 1 EX 'A'", 0, CC_EQ, CNF_HASLEN},
        {"IF P 1 LEN 1 EXACT 'A'", 0, CC_EQ, CNF_HASLEN},
        {"IF P 1 LEN 1 LT 'A'", 0, CC_LT, CNF_HASLEN},
        {"IF P 1 LEN 1 < 'A'", 0, CC_LT, CNF_HASLEN},
        {"IF P 1 LEN 1 GT 'A'", 0, CC_GT, CNF_HASLEN},
        {"IF P 1 LEN 1 > 'A'", 0, CC_GT, CNF_HASLEN},
        {"IF P 1 LEN 1 NE 'A'", 0, CC_NE, CNF_HASLEN},
        {"IF P 1 LEN 1 <> 'A'", 0, CC_NE, CNF_HASLEN},
        {"IF P 1 LEN 1 NOT 'A'", 0, CC_NE, CNF_HASLEN},
        {"IF P 1 LEN 1 \xAA 'A'", 0, CC_NE, CNF_HASLEN},
        {"IF P 1 LEN 1 GE 'A'", 0, CC_GE, CNF_HASLEN},
        {"IF P 1 LEN 1 NLT 'A'", 0, CC_GE, CNF_HASLEN},
        {"IF P 1 LEN 1 \xAA< 'A'", 0, CC_GE, CNF_HASLEN},
        {"IF P 1 LEN 1 LOW 'A'", 0, CC_GE, CNF_HASLEN},
        {"IF P 1 LEN 1 LO 'A'", 0, CC_GE, CNF_HASLEN},
        {"IF P 1 LEN 1 LE 'Z'", 0, CC_LE, CNF_HASLEN},
        {"IF P 1 LEN 1 NGT 'Z'", 0, CC_LE, CNF_HASLEN},
        {"IF P 1 LEN 1 \xAA> 'Z'", 0, CC_LE, CNF_HASLEN},
        {"IF P 1 LEN 1 HIGH 'Z'", 0, CC_LE, CNF_HASLEN},
        {"IF P 1 LEN 1 HI 'Z'", 0, CC_LE, CNF_HASLEN},
        {"IF P 1 LEN 1 ONES X'F0'", 0, CC_ONES, CNF_HASLEN},
        {"IF P 1 LEN 1 MIXED X'F0'", 0, CC_MIXED, CNF_HASLEN},
        {"IF P 1 LEN 1 ZEROS X'F0'", 0, CC_ZEROS, CNF_HASLEN},
        {"IF P 1 LEN 1 ZEROES X'F0'", 0, CC_ZEROS, CNF_HASLEN},
        // The tokenizer takes "=" for a separator: "<=" and "=<" both mean LE.
        {"IF P 1 LEN 2 <= 'AB'", 0, CC_LE, CNF_HASLEN},
        {"IF P 1 LEN 2 =< 'AB'", 0, CC_LE, CNF_HASLEN},
        {"IF P 1 LEN 2 >= 'AB'", 0, CC_GE, CNF_HASLEN},
        {"IF P 1 LEN 2 => 'AB'", 0, CC_GE, CNF_HASLEN},
        {"IF P 1 LEN 2=<'AB'", 0, CC_LE, CNF_HASLEN},
        {"IF P 1 LEN 2 < = 'AB'", 0, CC_LT, CNF_HASLEN},
        // Quoted operator words are values, not operators.
        {"IF P 1 LEN 2 = 'GT'", 0, CC_EQ, CNF_HASLEN},
    });
    fa::reset();
    ctla::Result r = ctla::compile("IF P 1 LEN 1 GE LE 'A'");
    EXPECT_EQ(r.node->type2, CC_GE) << "the first operator keyword wins";
    EXPECT_EQ(r.err, 45) << "LE is the value and 'A' is left";
}

TEST_F(GiTest, FirstOperandForms) {
    // P 1 = 'A': position 0 (0-based), the length is that of the value.
    ctla::Result r = ctla::compile("IF P 1 = 'A'");
    ASSERT_EQ(r.err, 0) << dumpof("IF P 1 = 'A'");
    FLD *f1 = r.node->cnfld1;
    EXPECT_EQ(f1->fdpkind, POS_NUM);
    EXPECT_EQ(f1->fdpval, 0);
    EXPECT_EQ(f1->fdlkind, LEN_OP3);
    EXPECT_EQ(littext(r.node->cnfld3), "A");
    EXPECT_EQ(r.node->cnfill, ' ');
    EXPECT_EQ(r.node->stopaft, 1);  // the scan step

    // An end position makes the field a range, searched for the value.
    fa::reset();
    r = ctla::compile("IF P 5 50 = 'XY' PTR @F");
    ASSERT_EQ(r.err, 0) << dumpof("IF P 5 50 = 'XY' PTR @F");
    f1 = r.node->cnfld1;
    EXPECT_EQ(f1->fdpval, 4);
    EXPECT_EQ(f1->fdlkind, LEN_CONST);
    EXPECT_EQ(f1->fdlval, 46);
    EXPECT_EQ(r.node->cnflags & CONDFLAGS, CNF_ENDLEN | CNF_SCAN);
    EXPECT_EQ(r.node->cnptr, atmake("F"));
    EXPECT_GE(r.node->cnptr, 2);

    // In the first operand L is no length keyword: it is an end position.
    fa::reset();
    r = ctla::compile("IF P 1 L 2");
    ASSERT_EQ(r.err, 0) << dumpof("IF P 1 L 2");
    EXPECT_EQ(r.node->cnfld1->fdlkind, LEN_END);
    ASSERT_NE(r.node->cnfld1->fdend, nullptr);
    EXPECT_EQ(r.node->cnfld1->fdend->fdpkind, POS_LRECL);
    EXPECT_EQ(r.node->cnflags & CONDFLAGS, CNF_ENDLEN | CNF_SCAN);
    EXPECT_EQ(littext(r.node->cnfld3), "2");  // a scan compares text

    // P ANY: the whole record is scanned.
    fa::reset();
    r = ctla::compile("IF P ANY = 'X'");
    ASSERT_EQ(r.err, 0);
    EXPECT_EQ(r.node->cnfld1->fdpkind, POS_NUM);
    EXPECT_EQ(r.node->cnfld1->fdpval, 0);
    EXPECT_EQ(r.node->cnfld1->fdlkind, LEN_ANY);
    EXPECT_EQ(r.node->cnflags & CONDFLAGS, CNF_SCAN);

    // Other operands: a field written length AT position with a type, a
    // literal, a pointer value.
    fa::reset();
    r = ctla::compile("IF 4 AT 9 TYPE=B GT 100");
    ASSERT_EQ(r.err, 0) << dumpof("IF 4 AT 9 TYPE=B GT 100");
    f1 = r.node->cnfld1;
    EXPECT_EQ(f1->fdpval, 8);
    EXPECT_EQ(f1->fdlval, 4);
    EXPECT_EQ(f1->fdtype, STR_BIN);
    EXPECT_EQ(r.node->type2, CC_GT);
    EXPECT_EQ(r.node->cnflags & CONDFLAGS, CNF_HASLEN);
    EXPECT_EQ(r.node->cnfld3->fdpkind, POS_VALUE);
    EXPECT_EQ(r.node->cnfld3->fdpval, 100);

    fa::reset();
    r = ctla::compile("IF 'ABC' = P 1 LEN 3");
    ASSERT_EQ(r.err, 0);
    EXPECT_EQ(littext(r.node->cnfld1), "ABC");
    EXPECT_EQ(r.node->cnfld3->fdpkind, POS_NUM);
    EXPECT_EQ(r.node->cnfld3->fdlval, 3);
}

TEST_F(GiTest, ConditionWords) {
    struct Case {
        const char *stmt;
        int code;
        int kind;  // position kind of the first operand, 0 for the file tests
    } cases[] = {
        {"IF EOF", CC_EOF, 0},
        {"IF DIR", CC_DIR, 0},
        {"IF DATA", CC_DATA, 0},
        {"IF IN GT 100", CC_GT, POS_RECCNT},
        {"IF INCOUNT GT 100", CC_GT, POS_RECCNT},
        {"IF REC LT 3", CC_LT, POS_RECCNT},
        {"IF RC GE 4", CC_GE, POS_RETCD},
        {"IF RETCD NE 0", CC_NE, POS_RETCD},
        {"IF RETCODE = 8", CC_EQ, POS_RETCD},
        {"IF LINE GT 50", CC_GT, POS_LINE},
        // The word may stand anywhere.
        {"IF GT 100 IN", CC_GT, POS_RECCNT},
    };
    for (const Case &c : cases) {
        fa::reset();
        ctla::Result r = ctla::compile(c.stmt);
        std::string what = dumpof(c.stmt);
        ASSERT_EQ(r.err, 0) << what;
        EXPECT_EQ(r.node->type2, c.code) << what;
        if (c.kind == 0) continue;
        FLD *f = r.node->cnfld1;
        EXPECT_EQ(f->fdpkind, c.kind) << what;
        EXPECT_EQ(f->fdpflags, FDP_VALUE) << what;
        EXPECT_EQ(f->fdlkind, LEN_CONST) << what;
        EXPECT_EQ(f->fdlval, 4) << what;
        EXPECT_EQ(f->fdtype, STR_BIN) << what;
        EXPECT_EQ(r.node->cnfld3->fdpkind, POS_VALUE) << what;
    }
}

TEST_F(GiTest, SecondOperandForms) {
    // A number compared with a field that takes its length from it is text.
    ctla::Result r = ctla::compile("IF P 1 = 123");
    ASSERT_EQ(r.err, 0);
    EXPECT_EQ(littext(r.node->cnfld3), "123");
    EXPECT_EQ(r.node->cnfld3->fdtype, STR_CHAR);
    EXPECT_EQ(r.node->cnfld1->fdlkind, LEN_OP3);

    // ... and so it is in a scan.
    fa::reset();
    r = ctla::compile("IF P 1 10 = 7");
    ASSERT_EQ(r.err, 0);
    EXPECT_EQ(littext(r.node->cnfld3), "7");

    // A P field as the value; without a length it takes the tested field's.
    fa::reset();
    r = ctla::compile("IF P 1 LEN 2 = P 5");
    ASSERT_EQ(r.err, 0);
    EXPECT_EQ(r.node->cnfld3->fdpkind, POS_NUM);
    EXPECT_EQ(r.node->cnfld3->fdpval, 4);
    EXPECT_EQ(r.node->cnfld3->fdlkind, LEN_OP1);
    fa::reset();
    r = ctla::compile("IF P 1 = P 5 L 2");
    ASSERT_EQ(r.err, 0) << dumpof("IF P 1 = P 5 L 2");
    EXPECT_EQ(r.node->cnfld3->fdlval, 2);  // L is a length keyword here
    EXPECT_EQ(r.node->cnfld1->fdlkind, LEN_OP3);
    fa::reset();
    r = ctla::compile("IF P 1 = P 5 LEN 4 TYPE=C");
    ASSERT_EQ(r.err, 0);
    EXPECT_EQ(r.node->cnfld3->fdtype, STR_CHAR);

    // P that is no field is the text P.
    fa::reset();
    r = ctla::compile("IF P 1 LEN 1 = P");
    ASSERT_EQ(r.err, 0) << dumpof("IF P 1 LEN 1 = P");
    EXPECT_EQ(littext(r.node->cnfld3), "P");

    // A bare word is text.
    fa::reset();
    r = ctla::compile("IF P 1 = ABC");
    ASSERT_EQ(r.err, 0);
    EXPECT_EQ(littext(r.node->cnfld3), "ABC");

    // Packed field and a number.
    fa::reset();
    r = ctla::compile("IF 3 AT 1 TYPE=P = 12345");
    ASSERT_EQ(r.err, 0);
    EXPECT_EQ(r.node->cnfld1->fdtype, STR_PACKED);
    EXPECT_EQ(r.node->cnfld3->fdpval, 12345);
}

TEST_F(GiTest, NullTests) {
    struct Case {
        const char *stmt;
        int err, code;
    } cases[] = {
        {"IF @A EQ NULL", 0, CC_NULL},   {"IF @A = NUL", 0, CC_NULL},
        {"IF @A NULL", 0, CC_NULL},      {"IF @A NE NULL", 0, CC_NOTNULL},
        {"IF @ <> NULL", 0, CC_NOTNULL}, {"IF @A LT NULL", 157, 0},
        {"IF @A GE NULL", 157, 0},
    };
    for (const Case &c : cases) {
        fa::reset();
        ctla::Result r = ctla::compile(c.stmt);
        std::string what = dumpof(c.stmt);
        EXPECT_EQ(r.err, c.err) << what;
        if (c.err != 0) continue;
        EXPECT_EQ(r.node->type2, c.code) << what;
        EXPECT_TRUE(r.node->cnfld1->fdpkind == POS_ATV || r.node->cnfld1->fdpkind == POS_ATNAMEV)
            << what;
    }
    // @A is pointer 2 and the test names it.
    fa::reset();
    ctla::Result r = ctla::compile("IF @A EQ NULL");
    EXPECT_EQ(r.node->cnfld1->fdpptr, atmake("A"));
}

TEST_F(GiTest, ScanOptions) {
    checkcodes({
        {"IF P 1 10 = 'X' STEP 2", 0, CC_EQ, CNF_ENDLEN | CNF_SCAN | CNF_STEP},
        {"IF P 1 10 = 'X' REVERSE", 0, CC_EQ, CNF_ENDLEN | CNF_SCAN | CNF_REVERSE},
        {"IF P 1 10 = 'X' REV", 0, CC_EQ, CNF_ENDLEN | CNF_SCAN | CNF_REVERSE},
        {"IF P 1 LEN 10 = 'X' PTR", 0, CC_EQ, CNF_HASLEN | CNF_SCAN},
        {"IF P 1 LEN 10 = 'X' PTR @", 0, CC_EQ, CNF_HASLEN | CNF_SCAN},
        {"IF P 1 LEN 3 = 'A' FILL '*'", 0, CC_EQ, CNF_HASLEN | CNF_FILL},
        {"IF P 1 LEN 3 = 'A' PAD=*", 0, CC_EQ, CNF_HASLEN | CNF_FILL},
        {"IF P 1 LEN 10 ONES X'01' STEP 3 REVERSE", 0, CC_ONES,
         CNF_HASLEN | CNF_SCAN | CNF_STEP | CNF_REVERSE},
        // A range is searched; PTR, STEP or REVERSE make a field a range too.
        {"IF P 1 LEN 10 = 'X' STEP 1", 0, CC_EQ, CNF_HASLEN | CNF_SCAN | CNF_STEP},
    });
    fa::reset();
    ctla::Result r = ctla::compile("IF P 1 10 = 'X' STEP 4 PTR @Q");
    ASSERT_EQ(r.err, 0);
    EXPECT_EQ(r.node->stopaft, 4);
    EXPECT_EQ(r.node->cnptr, atmake("Q"));
    fa::reset();
    r = ctla::compile("IF P 1 LEN 10 = 'X' PTR");
    EXPECT_EQ(r.node->cnptr, AT_PTR);
    fa::reset();
    r = ctla::compile("IF P 1 LEN 3 = 'A' FILL '*'");
    EXPECT_EQ(r.node->cnfill, '*');
    fa::reset();
    r = ctla::compile("IF P 1 LEN 3 = 'A' FILL X'00'");
    EXPECT_EQ(r.node->cnfill, '\0');
}

TEST_F(GiTest, ErrorsOfTheTable) {
    checkcodes({
        // 8: no operand and no condition word; a further comparison without operator.
        {"IF X", 8, 0, 0},
        {"IF X Y", 8, 0, 0},
        {"AND X Y", 8, 0, 0},  // the statement's own error wins over the order check
        {"IF P 1 LEN 1 GE 'A' 'B' 'C'", 8, 0, 0},
        {"IF P 1 LEN 1 GE 'A' 'B'", 45, 0, 0},  // one token left is no comparison
        // 9: STEP 0.
        {"IF P 1 10 = 'X' STEP 0", 9, 0, 0},
        {"IF P 1 10 = 'X' STEP -2", 9, 0, 0},
        // 69: neither operand has a length.
        {"IF P 1 = P 5", 69, 0, 0},
        // 128: PTR not followed by a plain pointer name.
        {"IF P 1 10 = 'X' PTR X", 128, 0, 0},
        {"IF P 1 10 = 'X' PTR @A+1", 128, 0, 0},
        {"IF P 1 10 = 'X' PTR 'A'", 128, 0, 0},
        // 129: a borrowed length in a condition with FILL, scan or STEP.
        {"IF P 1 = 'A' FILL '*'", 129, 0, 0},
        {"IF P 1 = 'A' PTR", 129, 0, 0},
        {"IF P 1 = 'A' STEP 2", 129, 0, 0},
        {"IF P ANY = P 5", 129, 0, 0},
        // 130: scan and FILL.
        {"IF P 5 50 = 'XY' FILL", 130, 0, 0},
        {"IF P 1 LEN 5 = 'XY' PTR FILL '*'", 128, 0, 0},  // FILL is no pointer name
        {"IF P 1 LEN 5 = 'XY' FILL '*' REVERSE", 130, 0, 0},
        // 133: binary longer than 4 bytes used as a number.
        {"IF 8 AT 1 TYPE=B GT 5", 133, 0, 0},
        // 134: a number compared with text.
        {"IF P 1 LEN 3 = 123", 134, 0, 0},
        {"IF 2 AT 1 TYPE=B = 'AB'", 134, 0, 0},
        {"IF P 1 LEN 2 = P 5 LEN 2 TYPE=B", 134, 0, 0},
        {"IF @A = 'X'", 134, 0, 0},
        // 135: type F has no numeric form.
        {"IF 4 AT 1 TYPE=F = 5", 135, 0, 0},
        // 136: the stated types differ.
        {"IF 3 AT 1 TYPE=P = P 5 LEN 2 TYPE=B", 136, 0, 0},
        {"IF 3 AT 1 TYPE=C = P 5 LEN 2 TYPE=Z", 134, 0, 0},
        {"IF 3 AT 1 TYPE=Z = P 5 LEN 2 TYPE=P", 136, 0, 0},
        // 157: NULL with another operator (above, NullTests).
        // Operand errors come from the operand checker.
        {"IF P 0 = 'A'", 9, 0, 0},
        {"IF P 20 10 = 'A'", 74, 0, 0},
        {"IF P 1 LEN 1 GE", 5, 0, 0},
        {"IF P 1 LEN 1 GE 'A' LE", 45, 0, 0},
        // A plain number and a typed field agree in type.
        {"IF 3 AT 1 TYPE=P = 5", 0, CC_EQ, CNF_HASLEN},
        {"IF 2 AT 1 TYPE=B = 5", 0, CC_EQ, CNF_HASLEN},
        {"IF 3 AT 1 TYPE=Z = 3 AT 4 TYPE=Z", 0, CC_EQ, CNF_HASLEN},  // zoned with zoned
    });
}

// A zoned operand in a comparison faces numbers as a number: a plain
// number, a value (RC, IN, LINE, a length, a pointer) or another zoned
// operand. Against text it is error 134, against a field of another stated
// type 136, as every numeric operand is. A scan or a mask takes the digits
// as bytes: there a number is its text, whose type differs (136), or error
// 134 where it cannot be text.
TEST_F(GiTest, ZonedOperandsAgainstNumbers) {
    struct Case {
        const char *stmt;
        int err;
    } cases[] = {
        {"IF 7 AT 2 TYPE=Z GT 15", 0},
        {"IF 7 AT 2 TYPE=Z LT -15", 0},
        {"IF 7 AT 2 TYPE=Z NE 0", 0},
        {"IF RC LT 3 AT 1 TYPE=Z", 0},
        {"IF IN GE 3 AT 1 TYPE=Z", 0},
        {"IF LINE = 2 AT 1 TYPE=Z", 0},
        {"IF 3 AT 1 TYPE=Z GT L", 0},
        {"IF 3 AT 1 TYPE=Z = @A", 0},
        {"IF 3 AT 1 TYPE=Z = 5 AT 4 TYPE=Z", 0},
        {"IF 3 AT 1 TYPE=Z = P 5 LEN 3 TYPE=Z", 0},
        {"IF 3 AT 1 TYPE=Z = 2 FILL '0'", 0},
        // Text and fields of other types.
        {"IF 3 AT 1 TYPE=Z = '123'", 134},
        {"IF 3 AT 1 TYPE=Z = 3 AT 5", 134},
        {"IF 3 AT 1 TYPE=Z = 3 AT 5 TYPE=C", 134},
        {"IF 3 AT 1 TYPE=Z = 3 AT 5 TYPE=P", 136},
        {"IF 3 AT 1 TYPE=Z = 2 AT 5 TYPE=B", 136},
        // Scans and masks: the digits are bytes.
        {"IF 3 AT 1 TYPE=Z = 15 PTR", 136},
        {"IF 3 AT 1 TYPE=Z = 15 STEP 2", 136},
        {"IF 3 AT 1 TYPE=Z = 3 AT 5 TYPE=Z PTR", 0},
        {"IF 1 AT 1 TYPE=Z ONES 15", 134},
    };
    for (const Case &c : cases) {
        fa::reset();
        ctla::Result r = ctla::compile(c.stmt);
        std::string what = dumpof(c.stmt);
        EXPECT_EQ(r.err, c.err) << what;
        if (r.err == 0 && c.err == 0) {
            EXPECT_NE(r.node->cnfld3->fdtype, STR_CHAR) << what;
        }
    }
}

TEST_F(GiTest, SeveralComparisonsOnOneItemMakeAndNodes) {
    ctla::compile("PRINT");  // selection id 1 is taken: the next is 2
    ctla::Result r = ctla::compile("IF P 1 LEN 1 GE 'A' LE 'Z' NE 'Q'");
    ASSERT_EQ(r.err, 0) << dumpof("IF P 1 LEN 1 GE 'A' LE 'Z' NE 'Q'");
    CN *a = r.node;
    ASSERT_NE(a->next, nullptr);
    CN *b = a->next;
    ASSERT_NE(b->next, nullptr);
    CN *c = b->next;
    EXPECT_EQ(c, cnc);
    EXPECT_EQ(a->type1, CN1_IF);
    EXPECT_EQ(b->type1, CN1_AND);
    EXPECT_EQ(c->type1, CN1_AND);
    EXPECT_EQ(a->type2, CC_GE);
    EXPECT_EQ(b->type2, CC_LE);
    EXPECT_EQ(c->type2, CC_NE);
    EXPECT_EQ(a->selid, -1002);
    EXPECT_EQ(b->selid, -1002);
    EXPECT_EQ(c->selid, -2);
    EXPECT_EQ(b->cnfld1, a->cnfld1);
    EXPECT_EQ(c->cnfld1, a->cnfld1);
    EXPECT_EQ(littext(a->cnfld3), "A");
    EXPECT_EQ(littext(b->cnfld3), "Z");
    EXPECT_EQ(littext(c->cnfld3), "Q");
    EXPECT_EQ(lasttype, CN1_AND);
    // The group goes on as usual.
    EXPECT_EQ(ctla::compile("THEN PRINT").err, 0);
    EXPECT_EQ(cnc->selid, 2);

    // EQ, scans and file tests take a single comparison.
    for (const char *s : {"IF P 1 LEN 1 = 'A' 'B'", "IF P 1 10 GE 'A' LE 'Z'"}) {
        fa::reset();
        ctla::Result one = ctla::compile(s);
        EXPECT_EQ(one.err, 45) << dumpof(s);
        EXPECT_EQ(ctla::chainlen(), 1) << dumpof(s);
    }
}

TEST_F(GiTest, RunSwitchesAndSpacing) {
    struct Case {
        std::vector<const char *> before;
        const char *stmt;
        int sw2;  // the EOF-only and OR bits afterwards
    } cases[] = {
        {{}, "IF IN = 5", SW2_EOFONLY},
        {{}, "IF IN GT 5", 0},
        {{}, "IF EOF", 0},
        {{"IF IN = 5"}, "OR P 1 = 'A'", SW2_EOFONLY | SW2_OR},
        {{"IF IN = 5", "OR P 1 = 'A'", "THEN PRINT"}, "ELSEIF P 1 = 'B'", 0},
        {{"IF P 1 = 'A'", "OR P 1 = 'B'", "THEN PRINT"}, "IF P 1 = 'C'", 0},
        {{"IF P 1 = 'A'", "OR P 1 = 'B'", "THEN PRINT"}, "THENIF P 1 = 'C'", SW2_OR},
        {{"IF IN = 5"}, "AND P 1 = 'A'", SW2_EOFONLY},
    };
    for (const Case &c : cases) {
        fa::reset();
        ctla::Result r = run(c.before, c.stmt);
        EXPECT_EQ(r.err, 0) << dumpof(c.stmt);
        EXPECT_EQ(cmsw2 & (SW2_EOFONLY | SW2_OR), c.sw2) << dumpof(c.stmt);
    }
    // IF IN = n: the THEN statement runs once.
    fa::reset();
    ctla::compile("IF IN = 5");
    EXPECT_EQ(ctla::compile("THEN PRINT").node->stopaft, 1);

    // An IF starts a group with a blank line; the statement after it follows.
    fa::reset();
    ctla::compile("PRINT");
    ctla::compile("IF P 1 = 'A'");
    EXPECT_EQ(cmirec[IREC_CC], '0');
    EXPECT_EQ(cmasa0, '0');
    ctla::compile("AND P 2 = 'B'");
    EXPECT_EQ(cmirec[IREC_CC], ' ');
}

TEST_F(GiTest, FileClauses) {
    struct Case {
        const char *stmt;
        int code;
    } cases[] = {
        {"IF EOF FILE=IN1", CC_EOF},
        {"IF EOF F IN1", CC_EOF},
        {"IF FILE IN1 DIR", CC_DIR},
        {"IF DATA FILE=IN1", CC_DATA},
        {"IF IN GT 100 FILE=IN1", CC_GT},
        {"IF IN FILE=IN1 = 100", CC_EQ},
        // Without FILE the first token left names the file.
        {"IF EOF IN1", CC_EOF},
        {"IF IN = 100 IN1", CC_EQ},
    };
    for (const Case &c : cases) {
        fa::reset();
        ctla::Result rd = ctla::compile("READ IN1");
        ASSERT_EQ(rd.err, 0);
        ctla::Result r = ctla::compile(c.stmt);
        std::string what = dumpof(c.stmt);
        EXPECT_EQ(r.err, 0) << what;
        EXPECT_EQ(r.node->type2, c.code) << what;
        EXPECT_EQ(r.node->cnfile, rd.node->cnfile) << what;
        EXPECT_EQ(fa::files(), 1) << what;
    }

    // File parameters after the test go to that file.
    fa::reset();
    ctla::compile("READ IN1");
    ctla::Result r = ctla::compile("IF EOF FILE=IN2 RECFM=F LRECL=80");
    ASSERT_EQ(r.err, 0) << dumpof("IF EOF FILE=IN2 ...");
    FFREC *f = fa::fileof(r.node);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::string(f->name), "IN2");
    EXPECT_EQ(f->recfm, RECFM_F);
    EXPECT_EQ(f->lrecl, 80);
    EXPECT_EQ(fa::files(), 2);
    fa::reset();
    r = ctla::compile("IF EOF IN3 LRECL 60");
    ASSERT_EQ(r.err, 0);
    ASSERT_NE(fa::fileof(r.node), nullptr);
    EXPECT_EQ(fa::fileof(r.node)->lrecl, 60);

    // Several comparisons of a count share its file.
    fa::reset();
    ctla::compile("READ IN1");
    r = ctla::compile("IF IN GE 5 LE 10 FILE=IN1");
    ASSERT_EQ(r.err, 0) << dumpof("IF IN GE 5 LE 10 FILE=IN1");
    ASSERT_NE(r.node->next, nullptr);
    EXPECT_NE(r.node->cnfile, nullptr);
    EXPECT_EQ(r.node->next->cnfile, r.node->cnfile);
    fa::reset();
    ctla::compile("READ IN1");
    r = ctla::compile("IF IN GE 5 LE 10 IN1");
    ASSERT_EQ(r.err, 0) << dumpof("IF IN GE 5 LE 10 IN1");
    EXPECT_NE(r.node->cnfile, nullptr);
    EXPECT_EQ(r.node->next->cnfile, r.node->cnfile);

    // A field test has no file clause: FILE is left over.
    fa::reset();
    r = ctla::compile("IF P 1 = 'A' FILE=IN1");
    EXPECT_EQ(r.err, 45);
    EXPECT_EQ(r.node->cnfile, nullptr);
}

TEST_F(GiTest, NamesStandForOperatorsValuesAndWords) {
    struct Case {
        std::vector<const char *> equs;
        const char *stmt;
        int code;
        const char *value;  // the literal compared with, or null
    } cases[] = {
        {{"EQU OP GE"}, "IF P 1 LEN 1 OP 'A'", CC_GE, "A"},
        {{"EQU VAL 'XY'"}, "IF P 1 LEN 2 NE VAL", CC_NE, "XY"},
        {{"EQU POSN 5"}, "IF P POSN LEN 1 LT 'A'", CC_LT, "A"},
        {{"EQU W EOF"}, "IF W", CC_EOF, nullptr},
    };
    for (const Case &c : cases) {
        fa::reset();
        ctla::Result r = run(c.equs, c.stmt);
        std::string what = dumpof(c.stmt);
        ASSERT_EQ(r.err, 0) << what;
        EXPECT_EQ(r.node->type2, c.code) << what;
        if (c.value != nullptr) {
            EXPECT_EQ(littext(r.node->cnfld3), c.value) << what;
        }
    }
    fa::reset();
    ctla::Result r = run({"EQU POSN 5"}, "IF P POSN LEN 1 LT 'A'");
    EXPECT_EQ(r.node->cnfld1->fdpval, 4);
}

TEST_F(GiTest, IsitaritByType) {
    struct Case {
        int type, lkind, lval;
        int result, err;
    } cases[] = {
        {STR_NONE, LEN_CONST, 8, 0, 0},    {STR_CHAR, LEN_CONST, 8, 0, 0},
        {STR_PACKED, LEN_CONST, 16, 1, 0}, {STR_ZONED, LEN_NONE, 0, 1, 0},
        {STR_BIN, LEN_CONST, 4, 1, 0},     {STR_BIN, LEN_CONST, 1, 1, 0},
        {STR_BIN, LEN_CONST, 5, 0, 133},   {STR_BIN, LEN_LRECL, 0, 0, 133},
        {STR_F, LEN_CONST, 4, 0, 135},
    };
    for (const Case &c : cases) {
        seterr(0);
        FLD f;
        std::memset(&f, 0, sizeof f);
        f.fdtype = c.type;
        f.fdlkind = c.lkind;
        f.fdlval = c.lval;
        EXPECT_EQ(isitarit(&f), c.result) << "type " << c.type << " len " << c.lval;
        EXPECT_EQ(cmerrnum, c.err) << "type " << c.type << " len " << c.lval;
    }
    seterr(0);
}

}  // namespace

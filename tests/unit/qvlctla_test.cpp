// Statement analysis: statements -> control nodes, labels, the class order,
// the verb tables, TIMES/STOPAFT, operand completion and selection ids.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ctla_harness.h"

namespace {

using ctla::Ctla;
using ctla::kAny;
using ctla::runcases;

// SetUp runs once per test, so a test that loops over independent cases calls Ctla::reset() again
// itself. Without that, nodes, labels, switches and selection ids of one case would carry over
// into the next.
class CtlaTest : public ::testing::Test {
  protected:
    void SetUp() override { Ctla::reset(); }
};

TEST_F(CtlaTest, PrintDefaultStopaftComesFromTheExchangeArea) {
    // The default has to be in the exchange area before the statement is compiled, because the
    // node's stopaft is filled in during the analysis. A PRINT with no STOPAFT of its own then
    // ends up with 7.
    cmset4(ux + UX_PRSTOPAFT, 7);
    EXPECT_EQ(ctla::compile("PRINT").node->stopaft, 7);
}

// The default depends on both the group and the verb: with only the end-of-file bit set, PRINT and
// EOJ get 1 and LOG gets 50. Adding SW2_OR or SW4_CAT brings PRINT back to 0, and so does a group
// without the bit for EOJ.
TEST_F(CtlaTest, StopaftDefaultsInAGroupTestingOnlyEndOfFile) {
    struct Case {
        int sw2, sw4;
        const char *stmt;
        int stopaft;
    } cases[] = {
        {SW2_EOFONLY, 0, "THEN PRINT", 1},
        {SW2_EOFONLY | SW2_OR, 0, "THEN PRINT", 0},
        {SW2_EOFONLY, SW4_CAT, "THEN PRINT", 0},
        {SW2_EOFONLY, 0, "THEN LOG", 50},
        {SW2_EOFONLY, 0, "THEN EOJ", 1},
        {SW2_EOFONLY, 0, "ELSE EOJ", 0},  // ELSE leaves the group's bits behind
        {0, 0, "THEN EOJ", 0},
    };
    for (const Case &c : cases) {
        Ctla::reset();
        ctla::compile("IF P 1 = 'X'");
        // The IF compiled here is an ordinary comparison, so the bits that describe the group are
        // put in by hand. This must come after the IF, which starts the group.
        cmsw2 |= c.sw2;
        cmsw4 |= c.sw4;
        // An ELSE is out of order directly after an IF and would end with error 17, so a THEN goes
        // in between.
        if (std::strncmp(c.stmt, "ELSE", 4) == 0) ctla::compile("THEN EOJ");
        // Sets the group's bits again in case the THEN just compiled changed them, so that the
        // ELSE row really tests ELSE and not a missing bit. For the other rows nothing ran in
        // between and the line changes nothing.
        cmsw2 |= c.sw2;
        ctla::Result r = ctla::compile(c.stmt);
        EXPECT_EQ(r.err, 0) << c.stmt;
        EXPECT_EQ(r.node->stopaft, c.stopaft) << c.stmt << " sw2=" << c.sw2 << " sw4=" << c.sw4;
    }
}

TEST_F(CtlaTest, ClassesAndConversions) {
    using namespace ctla;
    // After the preceding statements and the statement itself, a row gives the class, the
    // operation code and, two columns on, the error number: 17 where the class is out of order.
    // The last column is the conversion code. Its two hex digits change places when the direction
    // is reversed, as in CVPZ 0x47 and CVZP 0x74, or PACK 0x34 and UNPK 0x43.
    runcases({
        // THEN right after NOW is a NOW statement.
        {{"NOW PRINT"}, "THEN PRINT", CN1_NOW, CN2_PRINT, kAny, 0, kAny, kAny, kAny},
        {{"IF P 1 = 'X'", "NOW PRINT"}, "AND P 2 = 'Y'", CN1_AND, kAny, kAny, 17, kAny, kAny, kAny},
        {{"IF P 1 = 'X'"}, "A P 2 = 'Y'", CN1_AND, kAny, kAny, 0, kAny, kAny, kAny},
        {{"IF P 1 = 'X'"}, "OR P 2 = 'Y'", CN1_OR, kAny, kAny, 0, kAny, kAny, kAny},
        {{"IF P 1 = 'X'"}, "O P 2 = 'Y'", CN1_OR, kAny, kAny, 0, kAny, kAny, kAny},
        {{"IF P 1 = 'X'", "THEN PRINT"},
         "THENIF P 2 = 'Y'",
         CN1_THENIF,
         kAny,
         kAny,
         0,
         kAny,
         kAny,
         kAny},
        {{"IF P 1 = 'X'", "THEN PRINT"},
         "THEN IF P 2 = 'Y'",
         CN1_THENIF,
         kAny,
         kAny,
         0,
         kAny,
         kAny,
         kAny},
        {{"IF P 1 = 'X'", "THEN PRINT"},
         "TI P 2 = 'Y'",
         CN1_THENIF,
         kAny,
         kAny,
         0,
         kAny,
         kAny,
         kAny},
        {{"IF P 1 = 'X'", "THEN PRINT"},
         "ELSEIF P 2 = 'Y'",
         CN1_ELSEIF,
         kAny,
         kAny,
         0,
         kAny,
         kAny,
         kAny},
        {{"IF P 1 = 'X'", "THEN PRINT"},
         "ELSE IF P 2 = 'Y'",
         CN1_ELSEIF,
         kAny,
         kAny,
         0,
         kAny,
         kAny,
         kAny},
        {{"IF P 1 = 'X'", "THEN PRINT"},
         "LI P 2 = 'Y'",
         CN1_ELSEIF,
         kAny,
         kAny,
         0,
         kAny,
         kAny,
         kAny},
        {{"IF P 1 = 'X'", "THEN PRINT"},
         "EL PRINT",
         CN1_ELSE,
         CN2_PRINT,
         kAny,
         0,
         kAny,
         kAny,
         kAny},
        {{"IF P 1 = 'X'", "THEN PRINT"},
         "ELSE PRINT",
         CN1_ELSE,
         CN2_PRINT,
         kAny,
         0,
         kAny,
         kAny,
         kAny},
        {{"IF P 1 = 'X'"}, "TH PRINT", CN1_THEN, CN2_PRINT, kAny, 0, kAny, kAny, kAny},
        {{"IF P 1 = 'X'"}, "T PRINT", CN1_THEN, CN2_PRINT, kAny, 0, kAny, kAny, kAny},
        {{}, "I P 1 = 'X'", CN1_IF, kAny, kAny, 0, kAny, kAny, kAny},
        {{}, "N PRINT", CN1_NOW, CN2_PRINT, kAny, 0, kAny, kAny, kAny},
        {{}, "THEN PRINT", CN1_THEN, CN2_PRINT, kAny, 17, kAny, kAny, kAny},
        {{}, "ELSE PRINT", CN1_ELSE, CN2_PRINT, kAny, 17, kAny, kAny, kAny},
        {{}, "AND P 1 = 'X'", CN1_AND, kAny, kAny, 17, kAny, kAny, kAny},
        // L 80: an ELSE statement whose 80 is not a verb: a WRITE.
        {{"IF P 1 = 'X'", "THEN PRINT"}, "L 80", CN1_ELSE, CN2_WRITE, kAny, 0, kAny, kAny, kAny},
        // A file name with file parameters writes the record.
        {{}, "OUT.DAT LRECL 80", CN1_NOW, CN2_WRITE, kAny, 0, kAny, kAny, kAny},
        {{}, "'out.dat' LRECL 80", CN1_NOW, CN2_WRITE, kAny, 0, kAny, kAny, kAny},
        {{}, "NOW WRITE", CN1_NOW, CN2_WRITE, kAny, kAny, kAny, kAny, kAny},
        {{}, "PUT OUT.DAT", CN1_NOW, CN2_WRITE, kAny, 0, kAny, kAny, kAny},
        {{}, "NOW CVXY", CN1_NOW, CN2_WRITE, kAny, 0, kAny, kAny, kAny},
        {{}, "NOW CVPZ P 1 L 4", CN1_NOW, CN2_CONV, kAny, kAny, kAny, kAny, 0x47},
        {{}, "CVZP P 1 L 4", CN1_NOW, CN2_CONV, kAny, kAny, kAny, kAny, 0x74},
        {{}, "CVB P 1 L 4", CN1_NOW, CN2_CONV, kAny, kAny, kAny, kAny, 0x42},
        {{}, "CVA P 1 L 4", CN1_NOW, CN2_TRAN, kAny, kAny, kAny, kAny, 0x51},
        {{}, "CVE P 1 L 4", CN1_NOW, CN2_TRAN, kAny, kAny, kAny, kAny, 0x15},
        {{}, "CVCF P 1 L 4", CN1_NOW, CN2_CONV, kAny, 1, kAny, kAny, 0x36},
        {{}, "CVFC P 1 L 4", CN1_NOW, CN2_CONV, kAny, 1, kAny, kAny, 0x63},
        {{}, "PACK P 1 L 4", CN1_NOW, CN2_CONV, kAny, kAny, kAny, kAny, 0x34},
        {{}, "PK P 1 L 4", CN1_NOW, CN2_CONV, kAny, kAny, kAny, kAny, 0x34},
        {{}, "PACKB P 1 L 4", CN1_NOW, CN2_CONV, kAny, kAny, kAny, kAny, 0x32},
        {{}, "UNPK P 1 L 4", CN1_NOW, CN2_CONV, kAny, kAny, kAny, kAny, 0x43},
        {{}, "UNPKB P 1 L 4", CN1_NOW, CN2_CONV, kAny, kAny, kAny, kAny, 0x23},
        {{}, "UPPER P 1 L 4", CN1_NOW, CN2_TRAN, kAny, kAny, kAny, kAny, kAny},
        {{}, "LOWER P 1 L 4", CN1_NOW, CN2_TRAN, kAny, kAny, kAny, kAny, kAny},
        {{}, "@A = 5", CN1_NOW, CN2_SETPTR, kAny, kAny, kAny, kAny, kAny},
        {{}, "NOW L 80", CN1_NOW, CN2_LRECL, kAny, kAny, kAny, kAny, kAny},
    });
}

// Many verbs are written behind NOW because a statement of one token becomes a label unless it is
// a known statement name: EXIT alone would define a label EXIT, while NOW EXIT reaches the verb
// table.
TEST_F(CtlaTest, VerbTable) {
    using namespace ctla;
    struct Verb {
        const char *stmt;
        int code;
        // kAny here means the error is not checked. The code column is still compared when an
        // error is expected: NOW SORT ends with error 1 but its node carries CN2_SORT, and NOW
        // SYSTEM without a command ends with 95 and carries CN2_SYSTEM.
        int err;
    };
    const Verb verbs[] = {
        {"ADD P 1 L 2 5", CN2_ADD, kAny},
        {"ASSGN P 1 'A'", CN2_LET, kAny},
        {"NOW CVDATE", CN2_CVDATE, kAny},
        {"NOW CANCEL", CN2_CANCEL, 0},
        {"NOW CHKP", CN2_READ, 1},
        {"CMPRS P 1", CN2_COMPRESS, kAny},
        {"COMPRESS P 1", CN2_COMPRESS, kAny},
        {"NOW CP", CN2_CP, 1},
        {"DIVIDE P 1 L 2 5", CN2_DIV, kAny},
        {"NOW DOS", CN2_SYSTEM, 95},
        {"NOW EOJ", CN2_EOJ, 0},
        {"NOW ET", CN2_READ, 1},
        {"NOW EXIT", kAny, 1},
        {"EXPAND P 1", CN2_EXPAND, kAny},
        {"NOW EXV", CN2_EXV, 1},
        {"NOW EXECV", CN2_EXV, 1},
        {"NOW F PRINT", CN2_PRINT, 0},
        {"NOW FILE OUT.DAT", CN2_WRITE, 0},
        {"GG", CN2_GET, 0},
        {"GEN P 1 L 4", CN2_GEN, kAny},
        {"GENERATE P 1 L 4", CN2_GEN, kAny},
        {"NOW GHNP", CN2_READ, 1},
        {"NOW GU", CN2_READ, 1},
        {"NOW LOAD", CN2_LOAD, 1},
        {"LET P 1 'A'", CN2_LET, kAny},
        {"LRECL 80", CN2_LRECL, kAny},
        {"LEN 80", CN2_LRECL, kAny},
        {"MOVE P 1 L 2 P 5", CN2_MOVE, kAny},
        {"MOD P 1 'A'", CN2_LET, kAny},
        {"MULT P 1 L 2 5", CN2_MULT, kAny},
        {"MULTIPLY P 1 L 2 5", CN2_MULT, kAny},
        {"NOW MARC", CN2_MARC, 1},
        {"P 1 'A'", CN2_LET, kAny},
        {"POS 1 'A'", CN2_LET, kAny},
        {"RC 4", CN2_RETCD, kAny},
        {"RETCODE 4", CN2_RETCD, kAny},
        {"RET", CN2_RETURN, 0},
        {"NOW RETURN", CN2_RETURN, 0},
        {"RANDOM P 1 L 4", CN2_GEN, kAny},
        {"RECSIZE 80", CN2_LRECL, kAny},
        {"NOW ROLB", CN2_READ, 1},
        {"SUB P 1 L 2 5", CN2_SUB, kAny},
        {"SUBTRACT P 1 L 2 5", CN2_SUB, kAny},
        {"NOW STACK", CN2_STACK, 1},
        {"NOW SORT", CN2_SORT, 1},
        {"NOW SYNC", CN2_READ, 1},
        {"NOW SYS", CN2_SYSTEM, 95},
        {"NOW SYSTEM", CN2_SYSTEM, 95},
        {"NOW UNIX", CN2_SYSTEM, 95},
        {"NOW CMS", CN2_SYSTEM, 95},
        {"TR P 1 L 4 ASCII", CN2_TRAN, kAny},
        {"TRAN P 1 L 4 ASCII", CN2_TRAN, kAny},
        {"TOUCH 'F' 'T'", CN2_TOUCH, kAny},
        {"UTIME 'F' 'T'", CN2_TOUCH, kAny},
        {"NOW XV", CN2_EXV, 1},
        {"NOW XRST", CN2_READ, 1},
        {"XPND P 1", CN2_EXPAND, kAny},
        {"NOW JECL", CN2_JECL, 1},
        {"STOP", CN2_EOJ, 0},
        {"NOW STOP", CN2_EOJ, 0},
        {"NOW WRITE PRINT", CN2_PRINT, 0},
        {"OUTPUT PRINT", CN2_PRINT, 0},
        {"NOW PRINT", CN2_PRINT, 0},
        {"NOW GOTO GET", CN2_GET, 0},
        {"GOTO BOF", CN2_GOBOF, 1},
        {"GOTO EOJ", CN2_EOJ, 0},
        {"GOTO CANCEL", CN2_CANCEL, 0},
        {"GOTO DUMP", CN2_DUMP, 1},
        {"GOTO PDUMP", CN2_PDUMP, 1},
        {"GO TO EOJ", CN2_EOJ, 0},
    };
    for (const Verb &v : verbs) {
        // Each verb needs a fresh analysis, as the class is judged against the previous statement
        // and the selection id expected below is the first one given out.
        Ctla::reset();
        Result r = compile(v.stmt);
        // The chain is printed right after the compile, so a failure message shows the nodes as
        // this verb left them.
        std::string what = std::string(v.stmt) + "\n" + dump();
        EXPECT_EQ(r.node->type1, CN1_NOW) << what;
        if (v.code != kAny) {
            EXPECT_EQ(r.node->type2, v.code) << what;
        }
        if (v.err != kAny) {
            EXPECT_EQ(r.err, v.err) << what;
        }
        // Only a statement without error is held to its selection id. It is the first action after
        // the reset, hence 1.
        if (r.err == 0) {
            EXPECT_EQ(r.selid, 1) << what;
        }
    }
}

// Both statements run in one analysis, so the order matters: FILES_SUSP is shown to be off after
// START, which proves that it is SUSP that turns it on.
TEST_F(CtlaTest, StartAndSuspSetTheirSwitches) {
    ctla::Result r = ctla::compile("NOW START");
    EXPECT_EQ(r.node->type2, CN2_START);
    EXPECT_EQ(startsw, START_WAIT);
    EXPECT_EQ(cmfiles & FILES_SUSP, 0);
    r = ctla::compile("NOW SUSP");
    EXPECT_EQ(r.node->type2, CN2_SUSP);
    EXPECT_EQ(cmfiles & FILES_SUSP, FILES_SUSP);
}

TEST_F(CtlaTest, FileVerbs) {
    using namespace ctla;
    // The first two rows differ in a single expected value, 3 against 0, so a READ without TIMES
    // is stored as 0 and not as 1. Several spellings share a code: RD, GET, INPUT and INP all give
    // CN2_READ, and UPD and REWRITE both give CN2_UPDATE.
    runcases({
        {{}, "READ IN TIMES 3", CN1_NOW, CN2_READ, kAny, 0, 0, 3, kAny},
        {{}, "READ IN", CN1_NOW, CN2_READ, kAny, 0, 0, 0, kAny},
        {{}, "RD IN", CN1_NOW, CN2_READ, kAny, 0, kAny, kAny, kAny},
        {{}, "GET IN", CN1_NOW, CN2_READ, kAny, 0, kAny, kAny, kAny},
        {{}, "INPUT FILE IN", CN1_NOW, CN2_READ, kAny, 0, kAny, kAny, kAny},
        {{}, "INP IN", CN1_NOW, CN2_READ, kAny, 0, kAny, kAny, kAny},
        {{}, "WRITE OUT", CN1_NOW, CN2_WRITE, kAny, 0, kAny, kAny, kAny},
        {{}, "UPD IN", CN1_NOW, CN2_UPDATE, kAny, 0, kAny, kAny, kAny},
        {{}, "REWRITE IN", CN1_NOW, CN2_UPDATE, kAny, 0, kAny, kAny, kAny},
        {{}, "ISRT IN", CN1_NOW, CN2_INSERT, kAny, 0, kAny, kAny, kAny},
        {{}, "DLET IN", CN1_NOW, CN2_DELETE, kAny, 0, kAny, kAny, kAny},
        {{}, "OPEN IN", CN1_NOW, CN2_OPEN, kAny, 0, kAny, kAny, kAny},
        {{}, "CLOSE F IN", CN1_NOW, CN2_CLOSE, kAny, 0, kAny, kAny, kAny},
    });
}

TEST_F(CtlaTest, CallArguments) {
    ctla::Result r = ctla::compile("CALL DUP2 A 'AB' 5");
    EXPECT_EQ(r.err, 0) << ctla::dump();
    EXPECT_EQ(r.node->type2, CN2_CALL);
    // cnval holds the number of arguments: the name A, the literal 'AB' and the number 5 make
    // three.
    EXPECT_EQ(r.node->cnval, 3);
    ASSERT_NE(r.node->cnargv, nullptr);
    int args = 0;
    // The arguments hang on cnfld4 as a list linked through fdnext, one descriptor for each.
    // Whatever its form, an argument must leave the analysis with both a position kind and a
    // length kind filled in.
    for (FLD *f = r.node->cnfld4; f != nullptr; f = f->fdnext) {
        EXPECT_NE(f->fdpkind, POS_NONE);
        EXPECT_NE(f->fdlkind, LEN_NONE);
        ++args;
    }
    EXPECT_EQ(args, 3);

    Ctla::reset();
    r = ctla::compile("CALL DUPSTR A B C");
    EXPECT_EQ(r.err, 0) << ctla::dump();
    EXPECT_EQ(r.node->cnval, 3);

    Ctla::reset();
    // One argument more than the 16 that a CALL takes. The error is 96, yet cnval still counts all
    // 17, so after an error it can exceed the limit.
    r = ctla::compile("CALL DUPSTR 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17");
    EXPECT_EQ(r.err, 96);
    EXPECT_EQ(r.node->cnval, 17);

    Ctla::reset();
    // Sixteen arguments are the most that pass, which pins the limit from the other side.
    r = ctla::compile("CALL DUPSTR 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16");
    EXPECT_EQ(r.err, 0);
    EXPECT_EQ(r.node->cnval, 16);
}

TEST_F(CtlaTest, WriteFromALiteral) {
    ctla::Result r = ctla::compile("WRITE OUT.DAT 'HELLO'");
    EXPECT_EQ(r.err, 0) << ctla::dump();
    ASSERT_NE(r.node->cnfld4, nullptr);
    // The literal becomes the record to write: its descriptor points at the text by address and
    // takes its length from it, 5 for HELLO.
    EXPECT_EQ(r.node->cnfld4->fdpkind, POS_ADDR);
    EXPECT_EQ(r.node->cnfld4->fddlen, 5);
}

// A literal left over after a FROM operand replaces it as a whole, also when
// the FROM operand is a sum of several terms (a chain of descriptors).
TEST_F(CtlaTest, WriteLiteralReplacesFromOperand) {
    // The FROM operands are one position, a sum of two terms, a sum of lengths and a sum of three
    // terms, the last in a statement that starts with the file name instead of a verb. Each
    // literal is two bytes long, X'C1C2' being four hex digits, so one expected length serves all
    // rows.
    for (const char *stmt : {"WRITE OUT.DAT FROM P 1 'XY'", "WRITE OUT.DAT FROM @A+@B 'XY'",
                             "UPDATE OUT.DAT FROM L+L X'C1C2'", "OUT.DAT FROM @A+@B+5 'XY'"}) {
        Ctla::reset();
        ctla::Result r = ctla::compile(stmt);
        EXPECT_EQ(r.err, 0) << stmt << "\n" << ctla::dump();
        ASSERT_NE(r.node->cnfld4, nullptr) << stmt;
        EXPECT_EQ(r.node->cnfld4->fdpkind, POS_ADDR) << stmt;
        EXPECT_EQ(r.node->cnfld4->fddlen, 2) << stmt;
        // A leftover descriptor would show here: @A+@B+5 starts as a chain, and replacing only its
        // first member would leave the other terms behind the literal.
        EXPECT_EQ(r.node->cnfld4->fdnext, nullptr) << stmt;
    }
}

// Positions count from 1 in a statement and from 0 in a descriptor, so FROM 10 is stored as 9. A
// length without a position starts at the beginning of the record, value 0. A literal is stored by
// address with its own length, 3 for 'ABC'.
TEST_F(CtlaTest, PrintOperandForms) {
    struct Case {
        const char *stmt;
        int err, pkind, pval, lkind, lval;
    } cases[] = {
        {"PRINT FROM 10 LEN 5", 0, POS_NUM, 9, LEN_CONST, 5},
        {"PRINT L 20", 0, POS_NUM, 0, LEN_CONST, 20},
        {"PRINT LENGTH 20", 0, POS_NUM, 0, LEN_CONST, 20},
        {"PRINT 'ABC'", 0, POS_ADDR, 0, LEN_CONST, 3},
        {"PRINT ABC", 42, kAny, kAny, kAny, kAny},
        {"SYSTEM 'ls'", 0, POS_ADDR, 0, LEN_CONST, 2},
    };
    for (const Case &c : cases) {
        Ctla::reset();
        ctla::Result r = ctla::compile(c.stmt);
        EXPECT_EQ(r.err, c.err) << c.stmt << "\n" << ctla::dump();
        // The row that ends with error 42 promises nothing about its operand, so the descriptor,
        // which may not exist, is not looked at.
        if (c.pkind == kAny) continue;
        ASSERT_NE(r.node->cnfld4, nullptr) << c.stmt;
        EXPECT_EQ(r.node->cnfld4->fdpkind, c.pkind) << c.stmt;
        EXPECT_EQ(r.node->cnfld4->fdpval, c.pval) << c.stmt;
        EXPECT_EQ(r.node->cnfld4->fdlkind, c.lkind) << c.stmt;
        EXPECT_EQ(r.node->cnfld4->fdlval, c.lval) << c.stmt;
    }
}

TEST_F(CtlaTest, ClassOrderTable) {
    // Worked out from the order rules: NOW, IF after 0-3; THEN, THENIF after
    // 2-8; ELSE, ELSEIF after 2-3; AND, OR after 4-8.
    auto rule = [](int prev, int cls) {
        // The numbers are the classes in the order of their codes, 1 for NOW up to 8 for ELSEIF,
        // and the default branch covers 5 and 6, AND and OR. A previous class of 0 stands for the
        // start of the program, where only NOW and IF fit.
        switch (cls) {
            case 1:
            case 4: return prev >= 0 && prev <= 3;
            case 2:
            case 7: return prev >= 2 && prev <= 8;
            case 3:
            case 8: return prev == 2 || prev == 3;
            default: return prev >= 4 && prev <= 8;
        }
    };
    // err017() is called directly, without a statement: it takes the new class from the node at
    // cnc and the previous one from lasttype. That lets the loops try all 72 pairs, including
    // those a source program could hardly reach.
    CN node{};
    cnc = &node;
    for (int prev = 0; prev <= 8; ++prev) {
        for (int cls = 1; cls <= 8; ++cls) {
            // The error of the previous pair must be cleared first, or a pair that is in order
            // could still appear to fail.
            seterr(0);
            lasttype = prev;
            node.type1 = cls;
            int err = err017();
            EXPECT_EQ(err == 17, !rule(prev, cls)) << "prev " << prev << " class " << cls;
            // lasttype moves on even when the class was refused, so the next statement is judged
            // against the wrong one and not against the last good one.
            EXPECT_EQ(lasttype, cls);
        }
    }
    // cnc points at a local node, so it has to be cleared before the test returns and the node is
    // gone.
    cnc = nullptr;
    seterr(0);
}

// Code 0 means that the token is no conversion keyword, and it must then be left as it was. CVDATE
// is such a case, having a verb of its own. Two keywords are respelled as well as coded: CVPZ
// becomes CVDG and CVZP becomes CVGD.
TEST_F(CtlaTest, ConversionKeywords) {
    struct Case {
        const char *token;
        int code;
        const char *after;
    } cases[] = {
        {"CVA", 0x51, "CVA"},   {"CVB", 0x42, "CVB"},   {"CVD", 0x24, "CVD"},
        {"CVE", 0x15, "CVE"},   {"CVH", 0x38, "CVH"},   {"CVC", 0, "CVC"},
        {"CVPZ", 0x47, "CVDG"}, {"CVZP", 0x74, "CVGD"}, {"CVCH", 0x38, "CVCH"},
        {"CVBC", 0x23, "CVBC"}, {"CVAH", 0x18, "CVAH"}, {"CVHA", 0x81, "CVHA"},
        {"CVXY", 0, "CVXY"},    {"CVPX", 0, "CVPX"},    {"CVCI", 0, "CVCI"},
        {"CV", 0, "CV"},        {"CVABC", 0, "CVABC"},  {"CVDATE", 0, "CVDATE"},
        {"XVPZ", 0, "XVPZ"},
    };
    for (const Case &c : cases) {
        // cvxx_kwd() may rewrite the token in place, so it gets a writable copy; a string literal
        // must not be changed.
        char token[16];
        std::snprintf(token, sizeof token, "%s", c.token);
        EXPECT_EQ(cvxx_kwd(token), c.code) << c.token;
        EXPECT_STREQ(token, c.after) << c.token;
    }
}

TEST_F(CtlaTest, SelectionIds) {
    const char *stmts[] = {"IF P 1 = 'X'", "THEN PRINT",   "ELSE PRINT",
                           "IF P 2 = 'Y'", "OR P 3 = 'Z'", "THEN PRINT",
                           "NOW PRINT",    "EQU A 1",      "PRINT"};
    // An action gets the next id as a positive number. A condition carries the id of the first
    // action it leads to, negated: the second IF and its OR both hold -3 because the THEN after
    // them is selection 3. The ELSE counts as an action of its own and takes 2. The 0 marks the
    // EQU, which gets no id.
    const int ids[] = {-1, 1, 2, -3, -3, 3, 4, 0, 5};
    for (int i = 0; i < 9; ++i) {
        ctla::Result r = ctla::compile(stmts[i]);
        EXPECT_EQ(r.err, 0) << stmts[i];
        // The id reported for a statement is positive for actions only. For conditions the result
        // holds 0, and the negative value is found in the node alone.
        EXPECT_EQ(r.selid, ids[i] > 0 ? ids[i] : 0) << stmts[i];
        if (ids[i] != 0) {
            EXPECT_EQ(r.node->selid, ids[i]) << stmts[i];
        }
    }
    // The counter holds the next id to give out, one past the 5 of the last PRINT.
    EXPECT_EQ(cmselid, 6);
    // Every statement that made a node has one of its own; the EQU left its
    // node to the last PRINT.
    EXPECT_EQ(ctla::chainlen(), 8) << ctla::dump();
}

TEST_F(CtlaTest, StatementsWithoutNodeReuseIt) {
    CN *first = ctla::compile("EQU A 1").node;
    // CN1_NONE marks a node that no statement has taken yet, which is what lets the following
    // statements find it and use it again.
    EXPECT_EQ(first->type1, CN1_NONE);
    EXPECT_EQ(ctla::compile("OPTION NOBANNER").node, first);
    EXPECT_EQ(ctla::compile("* just a comment").node, first);
    ctla::Result ckpt = ctla::compile("CKPT 1");
    EXPECT_EQ(ckpt.err, 1);
    EXPECT_EQ(ckpt.node, first);
    // The verb the unsupported statement left behind does not stick.
    ctla::Result w = ctla::compile("OUT.DAT LRECL 80");
    EXPECT_EQ(w.node, first);
    EXPECT_EQ(w.node->type2, CN2_WRITE);
    EXPECT_EQ(w.err, 0);
    // The WRITE has filled the first node, so this PRINT is the first statement here that needs a
    // new one. The checks below see that the two are linked in both directions and that cn1 still
    // points at the head.
    CN *second = ctla::compile("PRINT").node;
    EXPECT_NE(second, first);
    EXPECT_EQ(second->prev, first);
    EXPECT_EQ(first->next, second);
    EXPECT_EQ(cn1, first);
}

// Error 1 alone does not tell whether a node was used. These statements leave it at CN1_NONE,
// whereas in the verb table NOW LOAD or GOTO PDUMP end with the same error but do turn the node
// into a NOW statement.
TEST_F(CtlaTest, UnsupportedStatementsMakeNoNode) {
    for (const char *s : {"CKPT 1", "PDUMP", "EOF IN"}) {
        Ctla::reset();
        ctla::Result r = ctla::compile(s);
        EXPECT_EQ(r.err, 1) << s;
        EXPECT_EQ(r.node->type1, CN1_NONE) << s;
        EXPECT_EQ(r.selid, 0) << s;
    }
}

// The whole token has to match a statement name: PRINT is a statement, but PRINTS is a label. NOW,
// READ and WRITE are labels too when they stand alone.
TEST_F(CtlaTest, SingleTokensAreLabelsUnlessStatementNames) {
    struct Case {
        const char *stmt;
        int label;
    } cases[] = {
        {"NOW", 1},    {"WRITE", 1},   {"READ", 1},   {"STOPIT", 1}, {"N", 1},     {"EXIT", 1},
        {"PRINTS", 1}, {"RETURNS", 1}, {"L1", 1},     {"PRINT", 0},  {"PR", 0},    {"PRT", 0},
        {"END", 0},    {"E", 0},       {"R", 0},      {"L", 0},      {"GG", 0},    {"EL", 0},
        {"EOJ", 0},    {"LOG", 0},     {"RET", 0},    {"WTO", 0},    {"PLOG", 0},  {"QUIT", 0},
        {"STOP", 0},   {"ELSE", 0},    {"DUMMY", 0},  {"PDUMP", 0},  {"PUNCH", 0}, {"SPACE", 0},
        {"CANCEL", 0}, {"PRTCTL", 0},  {"REPORT", 0}, {"RETURN", 0},
    };
    for (const Case &c : cases) {
        Ctla::reset();
        ctla::compile("IF P 1 = 'X'");
        ctla::compile("THEN PRINT");  // so that E, L and ELSE are in order
        ctla::Result r = ctla::compile(c.stmt);
        // Labels are kept in a list that starts at lb1, so a label shows by its name in that list.
        // For statement names only its absence is checked, as some of them, like PDUMP, end with
        // an error.
        LB *found = nullptr;
        for (LB *l = lb1; l != nullptr; l = l->next)
            if (std::strcmp(l->name, c.stmt) == 0) found = l;
        if (c.label) {
            ASSERT_NE(found, nullptr) << c.stmt;
            EXPECT_EQ(found->node, r.node) << c.stmt;
            // The label points at a node that is still free, and the next statement that needs a
            // node will fill it.
            EXPECT_EQ(r.node->type1, CN1_NONE) << c.stmt;
            EXPECT_EQ(r.err, 0) << c.stmt;
            EXPECT_TRUE(cmsw2 & SW2_LABEL) << c.stmt;
        } else {
            EXPECT_EQ(found, nullptr) << c.stmt;
        }
    }
}

TEST_F(CtlaTest, LabelNamesTheNextStatementsNode) {
    ctla::compile("PRINT");
    ctla::Result label = ctla::compile("LOOP1");
    // Neither EQU takes a node, so the one the label points at is still free when PRINT comes and
    // the label ends up naming that PRINT.
    ctla::compile("EQU A 1");
    ctla::compile("EQU B 2");
    ctla::Result stmt = ctla::compile("PRINT");
    ASSERT_NE(lb1, nullptr);
    EXPECT_STREQ(lb1->name, "LOOP1");
    EXPECT_EQ(lb1->node, label.node);
    EXPECT_EQ(lb1->node, stmt.node);
    EXPECT_EQ(stmt.node->type2, CN2_PRINT);
}

// In the carriage control column '0' asks for a blank line before the line and a blank asks for
// none. A label and its statement should read as one block, so the label uses up the spacing that
// the NOW would otherwise get.
TEST_F(CtlaTest, LabelSpacing) {
    ctla::compile("IF P 1 = 'X'");
    ctla::compile("THEN PRINT");
    ctla::compile("LAB");
    EXPECT_EQ(cmirec[IREC_CC], '0');  // the label line takes the blank line
    EXPECT_EQ(cmasa0, ' ');
    ctla::compile("NOW PRINT");
    EXPECT_EQ(cmirec[IREC_CC], ' ');  // the statement after it follows directly
    // The switch lasts for one statement only; left on, it would also take the blank line away
    // from later statements.
    EXPECT_FALSE(cmsw2 & SW2_LABEL);
}

// There is no reset between the steps, so each expected character depends on the step before it. A
// NOW directly after a NOW gets no blank line, but a NOW after a statement written as THEN gets
// one, even where that THEN follows a NOW and is itself treated as NOW.
TEST_F(CtlaTest, NowStatementsArePrintedAsOneBlock) {
    struct Step {
        const char *stmt;
        char cc;
    } steps[] = {
        {"PRINT", '0'},     {"PRINT", ' '},      {"IF P 1 = 'X'", '?'}, {"THEN PRINT", ' '},
        {"NOW PRINT", '0'}, {"THEN PRINT", ' '}, {"NOW PRINT", '0'},    {"NOW PRINT", ' '},
    };
    for (const Step &s : steps) {
        ctla::compile(s.stmt);
        if (s.cc != '?') {
            EXPECT_EQ(cmirec[IREC_CC], s.cc) << s.stmt;
        }
    }
}

TEST_F(CtlaTest, PiecesAreJoinedBeforeAnalysis) {
    ctla::Result r = ctla::compile("GOTO A+1");
    EXPECT_EQ(r.err, 0);
    ASSERT_NE(lb1, nullptr);
    // The GOTO alone makes an entry in the label list, before any such label is defined. The name
    // must be whole, with the pieces around the plus sign put together again.
    EXPECT_STREQ(lb1->name, "A+1");
    // tokchopd counts the pieces still waiting to be joined, so it must be back at 0 once the
    // statement is analysed.
    EXPECT_EQ(tokchopd, 0);
    ctla::compile("LAB-2");
    ASSERT_NE(lb1->next, nullptr);
    EXPECT_STREQ(lb1->next->name, "LAB-2");
}

TEST_F(CtlaTest, LabelFromAPieceCutOffByAnInsertedGroup) {
    // ABC%1DEF after %1 was replaced by a group: the first piece ends where
    // the group was inserted; the label is the token as written.
    cnmake();
    ctla::tokenise("abc%1def X");
    TK *abc = tk1;
    ASSERT_EQ(abc->len, 3);
    TK *ref = abc->next;
    ASSERT_EQ(ref->len, 2);
    // From here the flags are set by hand to the state a substitution leaves: the first piece no
    // longer continues but is marked as cut off, and the piece after it counts as inserted.
    abc->flags2 = (abc->flags2 & ~TKF2_CONT) | TKF2_CUTOFF;
    ref->flags |= TKF_INSERTED;
    ref->flags2 &= ~TKF2_CONT;
    // labmake() starts from the current token, so tkc has to point at the first piece of the name.
    tkc = abc;
    LB *label = labmake("G");
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->name, "ABC%1DEF");
    // A label made with "G" is only a reference, so it has no node until the label itself is
    // defined.
    EXPECT_EQ(label->node, nullptr);
    TK *left = tokfu();
    ASSERT_NE(left, nullptr);  // the token after the label stays
    EXPECT_STREQ(left->str, "X");
}

TEST_F(CtlaTest, LabelWithoutName) {
    cnmake();
    ctla::tokenise("X");
    // Consumes the only token, so labmake() finds nothing to take a name from. It must then return
    // null with error 5 and leave the label list empty.
    tokdel();
    EXPECT_EQ(labmake("L"), nullptr);
    EXPECT_EQ(cmerrnum, 5);
    EXPECT_EQ(lb1, nullptr);
}

TEST_F(CtlaTest, LabelDefinedTwice) {
    ctla::compile("L1");
    // The PRINT takes the node of the first L1, so the second L1 is a new definition at another
    // place in the program.
    ctla::compile("PRINT");
    ctla::Result r = ctla::compile("L1");
    EXPECT_EQ(r.err, 82);
}

// The keywords set switches and drop out of the statement wherever they stand. NOPRINT and NOP set
// both bits, the others one each, and the same word in quotes is plain text and sets none.
TEST_F(CtlaTest, NopKeywordsStandAnywhere) {
    struct Case {
        const char *stmt;
        int swpr;
    } cases[] = {
        {"PRINT NOPTOT", SWPR_NOTOT},           {"NOPSUM PRINT", SWPR_NOTOT},
        {"PRINT NOPCTL", SWPR_NOCTL},           {"NOPRINT PRINT", SWPR_NOTOT | SWPR_NOCTL},
        {"PRINT NOP", SWPR_NOTOT | SWPR_NOCTL}, {"PRINT 'NOPTOT'", 0},
    };
    for (const Case &c : cases) {
        Ctla::reset();
        ctla::compile(c.stmt);
        EXPECT_EQ(cmswpr, c.swpr) << c.stmt;
    }
    // The keyword alone leaves no statement.
    Ctla::reset();
    // With the keyword removed no token is left, so it must not be mistaken for a label either, as
    // another single word would be.
    ctla::Result r = ctla::compile("NOPCTL");
    EXPECT_EQ(r.err, 0);
    EXPECT_EQ(r.node->type1, CN1_NONE);
    EXPECT_EQ(lb1, nullptr);
}

// %2 with one argument given is error 152, and with two it is accepted. Nothing is reported while
// cmctltot is 0 or when the reference is quoted, but a reference later in the statement, as in
// GOTO L1 %1, is found too.
TEST_F(CtlaTest, ArgumentReferencesBeyondTheArgumentsGiven) {
    struct Case {
        int ctltot, parmeq;
        const char *stmt;
        int err152;
    } cases[] = {
        {1, 1, "GOTO %2", 1},   {1, 2, "GOTO %2", 0},    {0, 0, "GOTO %2", 0},
        {1, 0, "GOTO '%1'", 0}, {1, 0, "GOTO L1 %1", 1},
    };
    for (const Case &c : cases) {
        Ctla::reset();
        // Both counts are set after the reset, which would otherwise undo them.
        cmctltot = c.ctltot;
        cmparmeq = c.parmeq;
        ctla::Result r = ctla::compile(c.stmt);
        // Only the presence of 152 is compared, so a case expected without it may still end with
        // some other error.
        EXPECT_EQ(r.err == 152, c.err152 != 0) << c.stmt << " err " << r.err;
    }
}

// The operation codes appear as plain numbers in the expected text, so renumbering them breaks
// this test. The label line makes no node, which is why SPACE is node 2, and the IF uses up no id
// of its own, which is why SPACE is selection 2.
TEST_F(CtlaTest, ChainPrinterShowsNodesAndLabels) {
    ctla::compile("IF P 1 = 'X'");
    ctla::compile("THEN GOTO L1");
    ctla::compile("L1");
    ctla::compile("SPACE");
    std::string d = ctla::dump();
    EXPECT_NE(d.find("#0 IF"), std::string::npos) << d;
    EXPECT_NE(d.find("#1 THEN code=46"), std::string::npos) << d;
    EXPECT_NE(d.find("label=L1"), std::string::npos) << d;
    EXPECT_NE(d.find("#2 NOW code=52 t3=5 selid=2 val=0x1"), std::string::npos) << d;
    EXPECT_NE(d.find("label L1 -> #2"), std::string::npos) << d;
    ctla::compile("READ IN.DAT");
    d = ctla::dump();
    // The chain is printed again after one more statement: the READ is added as node 3 with
    // selection id 3, and the file is shown by its name without the extension.
    EXPECT_NE(d.find("#3 NOW code=18 selid=3 file=IN"), std::string::npos) << d;
}

}  // namespace

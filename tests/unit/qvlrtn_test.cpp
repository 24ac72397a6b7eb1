// The statement routines: GOTO/DO, SPACE/LINE/SLEEP, FLAG, END/CANCEL, CAT,
// PRTCTL, PRINT/PLOG/LOG with their TYPE, reply and page and dump keywords.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ctla_harness.h"
#include "vrkfio.h"

namespace {

using ctla::Ctla;
using ctla::kAny;
using ctla::runcases;

// Compiles single statements through the harness and checks what they leave behind: the node's
// type codes, flags, fields and error number, and the global run settings such as page size, label
// list and input state. Statements compiled one after another in a test build on each other, so a
// label, a READ or a changed setting stays visible to the next one. Tests that loop over a table
// therefore reset again for every row and set up their starting globals after that reset, never
// before it.
class RtnTest : public ::testing::Test {
  protected:
    // The compiler keeps its state in globals, so without this reset a label or page setting from
    // one test would change the result of the next.
    void SetUp() override { Ctla::reset(); }
};

TEST_F(RtnTest, PrintAndLogNodes) {
    using namespace ctla;
    // After the setup statements and the statement come type1, type2, type3, the error, stopaft,
    // the TIMES count and cnval. LOG and its synonyms default to a stopaft of 50 where PRINT has
    // 0. A missing or unknown TYPE gives error 22 with type3 left at 0. In the last three rows the
    // report setting decides the type, even over an explicit TYPE D.
    runcases({
        {{}, "PRINT", CN1_NOW, CN2_PRINT, PT_RECC, 0, 0, 0, kAny},
        {{}, "PRT", CN1_NOW, CN2_PRINT, PT_RECC, 0, 0, 0, kAny},
        {{}, "NOW SYSPRINT", CN1_NOW, CN2_PRINT, PT_RECC, 0, 0, 0, kAny},
        {{}, "PLOG TYPE H", CN1_NOW, CN2_PLOG, PT_RECH, 0, 0, 0, kAny},
        {{}, "LOG 'TEXT'", CN1_NOW, CN2_LOG, PT_PLAIN, 0, 50, 0, kAny},
        {{}, "WTO CLEAR", CN1_NOW, CN2_LOG, PT_PLAIN, 0, 50, 0, kAny},
        {{}, "TERM TYPE H", CN1_NOW, CN2_LOG, PT_RECH, 0, 50, 0, kAny},
        {{}, "NOW SYSLOG", CN1_NOW, CN2_LOG, PT_PLAIN, 0, 50, 0, kAny},
        {{}, "PRINT STOPAFT 5", CN1_NOW, CN2_PRINT, PT_RECC, 0, 5, 0, kAny},
        {{}, "PRINT S 2", CN1_NOW, CN2_PRINT, PT_RECC, 0, 2, 0, kAny},
        {{}, "PRINT TIMES 3", CN1_NOW, CN2_PRINT, PT_RECC, 0, 0, 3, kAny},
        {{}, "PRINT STOPAFT", CN1_NOW, CN2_PRINT, kAny, 131, kAny, kAny, kAny},
        {{}, "PRINT TYPE X", CN1_NOW, CN2_PRINT, 0, 22, kAny, kAny, kAny},
        {{}, "PRINT TYPE", CN1_NOW, CN2_PRINT, 0, 22, kAny, kAny, kAny},
        {{}, "PRINT TYPE D", CN1_NOW, CN2_PRINT, PT_DUMP, 0, 0, 0, 0x7C3A},
        {{}, "PRINT TY DX", CN1_NOW, CN2_PRINT, PT_DUMPX, 0, 0, 0, kAny},
        {{}, "PRINT TYPE DA", CN1_NOW, CN2_PRINT, PT_DUMPA, 0, 0, 0, kAny},
        {{}, "PRINT TYPE DE", CN1_NOW, CN2_PRINT, PT_DUMPE, 0, 0, 0, kAny},
        {{}, "PRINT TYPE B", CN1_NOW, CN2_PRINT, PT_RECB, 0, 0, 0, kAny},
        {{}, "PRINT TYPE M", CN1_NOW, CN2_PRINT, PT_RECM, 0, 0, 0, kAny},
        {{}, "PRINT TYPE MC", CN1_NOW, CN2_PRINT, PT_RECM, 0, 0, 0, kAny},
        {{}, "PRINT TYPE MP", CN1_NOW, CN2_PRINT, PT_RECM, 0, 0, 0, kAny},
        {{}, "PRINT TYPE N", CN1_NOW, CN2_PRINT, PT_RECN, 0, 0, 0, kAny},
        {{}, "PRINT TYPE S", CN1_NOW, CN2_PRINT, PT_PLAIN, 0, 0, 0, kAny},
        {{}, "PRINT TYPE C", CN1_NOW, CN2_PRINT, PT_RECC, 0, 0, 0, kAny},
        {{"OPTION REPORT"}, "PRINT TYPE D", CN1_NOW, CN2_PRINT, PT_REPORT, 0, 0, 0, kAny},
        {{"R"}, "PRINT", CN1_NOW, CN2_PRINT, PT_REPORT, 0, 0, 0, kAny},
        {{"REPORT"}, "LOG", CN1_NOW, CN2_LOG, PT_REPORT, 0, 50, 0, kAny},
    });
}

TEST_F(RtnTest, PrintWithoutOperandPrintsTheCurrentRecord) {
    ctla::Result r = ctla::compile("PRINT");
    ASSERT_NE(r.node->cnfld4, nullptr);
    // Positions are held from zero, so kind POS_NUM with value 0 is the first byte. LEN_LRECL with
    // value 0 makes the length follow the record length with no adjustment, instead of fixing it
    // at compile time.
    EXPECT_EQ(r.node->cnfld4->fdpkind, POS_NUM);
    EXPECT_EQ(r.node->cnfld4->fdpval, 0);
    EXPECT_EQ(r.node->cnfld4->fdlkind, LEN_LRECL);
    EXPECT_EQ(r.node->cnfld4->fdlval, 0);
}

TEST_F(RtnTest, LogReplyFieldIsALengthAtPositionOne) {
    ctla::Result r = ctla::compile("LOG 'ANSWER?' REPLY 20");
    EXPECT_EQ(r.err, 0) << ctla::dump();
    // The reply goes into cnfld3 while the message text stays in cnfld4, so both are present on
    // one node.
    ASSERT_NE(r.node->cnfld3, nullptr);
    EXPECT_EQ(r.node->cnfld3->fdpkind, POS_NUM);
    EXPECT_EQ(r.node->cnfld3->fdpval, 0);
    EXPECT_EQ(r.node->cnfld3->fdlkind, LEN_CONST);
    EXPECT_EQ(r.node->cnfld3->fdlval, 20);
    // Without REPLY a LOG gets a stopaft of 50; asking for a reply turns that limit off.
    EXPECT_EQ(r.node->stopaft, 0);
    EXPECT_EQ(r.node->type3, PT_PLAIN);
    ASSERT_NE(r.node->cnfld4, nullptr);
    EXPECT_EQ(r.node->cnfld4->fdpkind, POS_ADDR);
    // The literal is kept without its quotes: ANSWER? is 7 characters.
    EXPECT_EQ(r.node->cnfld4->fddlen, 7);
}

TEST_F(RtnTest, LogClearSetsTheFlagAndTakesNoReply) {
    ctla::Result r = ctla::compile("LOG CLEAR");
    EXPECT_EQ(r.err, 0);
    EXPECT_TRUE(r.node->cnflags & CNF_CLEAR);
    EXPECT_EQ(r.node->cnfld3, nullptr);
}

TEST_F(RtnTest, PrintTypeTakesTheRunsDumpSettings) {
    // Both run settings must be in place before the compile, because the node takes its values
    // from them at that moment.
    cmsw6 |= SW6_DUMPALL;
    cmdumpenc = ('#' << 8) | '=';
    ctla::Result r = ctla::compile("PRINT TYPE D");
    EXPECT_TRUE(r.node->cnflags & CNF_DUMPALL);
    EXPECT_EQ(r.node->cnval, ('#' << 8) | '=');
    // The run settings are still on here, so this shows that only a dump type picks them up: a
    // plain PRINT keeps the flag off and cnval at 0.
    r = ctla::compile("PRINT");
    EXPECT_FALSE(r.node->cnflags & CNF_DUMPALL);
    EXPECT_EQ(r.node->cnval, 0);
}

TEST_F(RtnTest, PrintOwnDumpSettings) {
    // The two dump characters are packed into cnval, the first in the high byte. One character
    // replaces only the first: the run's 0x7C3A with DUMPENC X becomes 0x583A, its low byte still
    // the colon. Three characters give error 167. DUMPALL without a value means yes, and when it
    // is repeated the last one wins.
    struct Case {
        const char *stmt;
        int err, dumpall, cnval;
    } cases[] = {
        {"PRINT TYPE D DUMPENC X", 0, 0, ('X' << 8) | ':'},
        {"PRINT TYPE D DUMPENC XY", 0, 0, ('X' << 8) | 'Y'},
        {"PRINT TYPE D DUMPENC '<>'", 0, 0, ('<' << 8) | '>'},
        {"PRINT TYPE D DUMPENC ABC", 167, 0, kAny},
        {"PRINT TYPE D DUMPALL", 0, 1, kAny},
        {"PRINT TYPE D DUMPALL YES", 0, 1, kAny},
        {"PRINT TYPE D DUMPALL ON DUMPALL OFF", 0, 0, kAny},
        {"PRINT TYPE D DUMPALL NO DUMPALL", 0, 1, kAny},
    };
    for (const Case &c : cases) {
        Ctla::reset();
        ctla::Result r = ctla::compile(c.stmt);
        EXPECT_EQ(r.err, c.err) << c.stmt;
        EXPECT_EQ((r.node->cnflags & CNF_DUMPALL) != 0, c.dumpall != 0) << c.stmt;
        // kAny marks a column that the row leaves open, so it must not be compared as a value.
        if (c.cnval != kAny) {
            EXPECT_EQ(r.node->cnval, c.cnval) << c.stmt;
        }
        EXPECT_EQ(cmdumpenc, 0x7C3A) << c.stmt << ": the run's characters stay";
        EXPECT_EQ(cmsw6 & SW6_DUMPALL, 0) << c.stmt << ": the run's switch stays";
    }
}

TEST_F(RtnTest, PrintPageSettingsChangeTheRun) {
    // Unlike the dump settings, these keywords change the globals of the run. Too small a width
    // gives error 6 and is raised to the minimum, so PW 60 becomes 66 and DW 5 becomes 60, whereas
    // PAGEDEPTH 5 gives the same error but leaves the depth at 86. An operand that is not a number
    // gives error 7 and changes nothing.
    struct Case {
        int reclen0;  // record-length column before the statement
        const char *stmt;
        int err, pw, dw, pd, lrem, reclen;
    } cases[] = {
        {8, "PRINT PW 80", 0, 80, 100, 86, 80, 8},
        {8, "PRINT PW 60", 6, 66, 100, 86, 80, 8},
        {8, "PRINT PAGEWIDTH 200 DATAWIDTH 150", 0, 200, 150, 86, 80, 8},
        {8, "PRINT DW 5", 6, 132, 60, 86, 80, 8},
        {8, "PRINT PD 60", 0, 132, 100, 60, 54, 8},
        {8, "PRINT PAGEDEPTH 5", 6, 132, 100, 86, 80, 8},
        {8, "PRINT PRRECLEN NO", 0, 132, 100, 86, 80, 0},
        {0, "PRINT PRRECLEN YES", 0, 132, 100, 86, 80, 8},
        {0, "PRINT PRRECLEN", 0, 132, 100, 86, 80, 8},
        {8, "PRINT PW X", 7, 132, 100, 86, 80, 8},
    };
    for (const Case &c : cases) {
        Ctla::reset();
        // With a depth of 86 this means 6 lines of the page are already used. A new depth keeps
        // that count, so PD 60 must leave 60 - 6 = 54 lines.
        prtlrem = 80;
        prreclen = c.reclen0;
        cmswpr |= SWPR_HEADOK;
        ctla::Result r = ctla::compile(c.stmt);
        EXPECT_EQ(r.err, c.err) << c.stmt;
        EXPECT_EQ(prtwmax, c.pw) << c.stmt;
        EXPECT_EQ(prtwdat, c.dw) << c.stmt;
        EXPECT_EQ(prtlmax, c.pd) << c.stmt;
        EXPECT_EQ(prtlrem, c.lrem) << c.stmt;
        EXPECT_EQ(prreclen, c.reclen) << c.stmt;
        EXPECT_EQ(r.node->type2, CN2_PRINT) << c.stmt;
    }
}

TEST_F(RtnTest, PageWidthMarksTheHeadingsForRebuilding) {
    // The bit has to be on beforehand, or the check that the new width clears it would pass
    // without proving anything.
    cmswpr |= SWPR_HEADOK;
    ctla::compile("PRINT PW 100");
    EXPECT_EQ(cmswpr & SWPR_HEADOK, 0);
}

// GOTO and DO with a label or a keyword target; the keyword targets that have
// no action at run time (BOF, DUMP, PDUMP) are not supported (error 1).
TEST_F(RtnTest, GotoAndDoTargets) {
    // A keyword target changes the operation code itself and creates no label, so GOTO EOJ becomes
    // CN2_EOJ. Only the whole word counts: EOJX is an ordinary label. GO without TO reports error
    // 18 but still builds the jump and its label.
    struct Case {
        const char *stmt;
        int code, err;
        const char *label;  // null: no label
    } cases[] = {
        {"GOTO L1", CN2_GOTO, 0, "L1"},        {"GO TO L1", CN2_GOTO, 0, "L1"},
        {"GO L1", CN2_GOTO, 18, "L1"},         {"GOTO EOJX", CN2_GOTO, 0, "EOJX"},
        {"GOTO EOJ", CN2_EOJ, 0, nullptr},     {"GOTO GET", CN2_GET, 0, nullptr},
        {"DO SUB1", CN2_DO, 0, "SUB1"},        {"GOSUB SUB1", CN2_DO, 0, "SUB1"},
        {"PERFORM SUB1", CN2_DO, 0, "SUB1"},   {"NOW GOTO", CN2_GOTO, 5, nullptr},
        {"NOW DO", CN2_DO, 5, nullptr},        {"GOTO CANCEL", CN2_CANCEL, 0, nullptr},
        {"GOTO BOF", CN2_GOBOF, 1, nullptr},   {"GOTO DUMP", CN2_DUMP, 1, nullptr},
        {"GOTO PDUMP", CN2_PDUMP, 1, nullptr},
    };
    for (const Case &c : cases) {
        Ctla::reset();
        ctla::Result r = ctla::compile(c.stmt);
        EXPECT_EQ(r.node->type2, c.code) << c.stmt;
        EXPECT_EQ(r.err, c.err) << c.stmt;
        if (c.label == nullptr) {
            EXPECT_EQ(r.node->cnfile, nullptr) << c.stmt;
            EXPECT_EQ(lb1, nullptr) << c.stmt;
            // No label exists for these rows, so the checks below would dereference a null lb1.
            continue;
        }
        ASSERT_NE(lb1, nullptr) << c.stmt;
        EXPECT_STREQ(lb1->name, c.label) << c.stmt;
        EXPECT_EQ(r.node->cnfile, lb1) << c.stmt;
        EXPECT_EQ(lb1->node, nullptr) << c.stmt;  // referenced, not yet defined
    }
}

TEST_F(RtnTest, ForwardReferenceIsDefinedLater) {
    CN *go = ctla::compile("GOTO L1").node;
    ctla::compile("GOTO L1");
    // A label standing alone is attached to the statement that follows it, here the PRINT.
    ctla::compile("L1");
    CN *target = ctla::compile("PRINT").node;
    ASSERT_NE(lb1, nullptr);
    EXPECT_EQ(lb1->next, nullptr);  // one label for both references
    EXPECT_EQ(go->cnfile, lb1);
    EXPECT_EQ(lb1->node, target);
    // Defining the same label a second time is error 82; referring to it repeatedly is not.
    EXPECT_EQ(ctla::compile("L1").err, 82);
}

TEST_F(RtnTest, SpaceLineAndSleepCounts) {
    using namespace ctla;
    // A missing count means 1. A SPACE or LINE count above the page depth of 86 becomes LINE with
    // a count of 1, so 86 is kept and 87 is not. SLEEP is stored in seconds: 2 MIN is 120. 2000000
    // HOURS would be 7200000000, beyond 32 bits, and is held at 2147483647.
    runcases({
        {{}, "SPACE", CN1_NOW, CN2_SPACE, PT_SPACE, 0, kAny, kAny, 1},
        {{}, "NOW LINE", CN1_NOW, CN2_LINE, PT_LINE, 0, kAny, kAny, 1},
        {{}, "NOW SLEEP", CN1_NOW, CN2_SLEEP, kAny, 0, kAny, kAny, 1},
        {{}, "SPACE 3", CN1_NOW, CN2_SPACE, PT_SPACE, 0, kAny, kAny, 3},
        {{}, "SPACE 86", CN1_NOW, CN2_SPACE, PT_SPACE, 0, kAny, kAny, 86},
        {{}, "SPACE 87", CN1_NOW, CN2_LINE, PT_LINE, 0, kAny, kAny, 1},
        {{}, "SPACE 300", CN1_NOW, CN2_LINE, PT_LINE, 0, kAny, kAny, 1},
        {{}, "LINE 5", CN1_NOW, CN2_LINE, PT_LINE, 0, kAny, kAny, 5},
        {{}, "LINE 256", CN1_NOW, CN2_LINE, PT_LINE, 0, kAny, kAny, 1},
        {{}, "SPACE X", CN1_NOW, CN2_SPACE, kAny, 7, kAny, kAny, kAny},
        {{}, "SLEEP 5", CN1_NOW, CN2_SLEEP, kAny, 0, kAny, kAny, 5},
        {{}, "SLEEP 10 SECS", CN1_NOW, CN2_SLEEP, kAny, 0, kAny, kAny, 10},
        {{}, "SLEEP 2 MIN", CN1_NOW, CN2_SLEEP, kAny, 0, kAny, kAny, 120},
        {{}, "SLEEP 1 HR", CN1_NOW, CN2_SLEEP, kAny, 0, kAny, kAny, 3600},
        {{}, "SLEEP 3 HOURS", CN1_NOW, CN2_SLEEP, kAny, 0, kAny, kAny, 10800},
        {{}, "SLEEP 2000000 HOURS", CN1_NOW, CN2_SLEEP, kAny, 0, kAny, kAny, 2147483647},
    });
}

TEST_F(RtnTest, LineBeyondAShallowPage) {
    prtlmax = 20;
    ctla::Result r = ctla::compile("SPACE 21");
    EXPECT_EQ(r.node->type2, CN2_LINE);
    EXPECT_EQ(r.node->cnval, 1);
    r = ctla::compile("SPACE 20");
    EXPECT_EQ(r.node->type2, CN2_SPACE);
    EXPECT_EQ(r.node->cnval, 20);
}

TEST_F(RtnTest, FlagKinds) {
    // EOM and EOD are told apart only by type3, 1 or 2. An unknown or missing operand leaves it at
    // 0 with error 121.
    struct Case {
        const char *stmt;
        int type3, err;
    } cases[] = {
        {"FLAG EOM", 1, 0},    {"FLAG EOMEMB", 1, 0}, {"SIGNAL EOD", 2, 0},
        {"FLAG EODISK", 2, 0}, {"FLAG X", 0, 121},    {"NOW FLAG", 0, 121},
    };
    for (const Case &c : cases) {
        Ctla::reset();
        ctla::Result r = ctla::compile(c.stmt);
        EXPECT_EQ(r.node->type2, CN2_FLAG) << c.stmt;
        EXPECT_EQ(r.node->type3, c.type3) << c.stmt;
        EXPECT_EQ(r.err, c.err) << c.stmt;
    }
}

TEST_F(RtnTest, EndAndCancelStopTheInput) {
    // Both kinds stop the input and leave their node empty, with no statement number used. They
    // differ in the error total: CANCEL and QUIT set it to 999, END leaves it at 0.
    struct Case {
        const char *stmt;
        int errtot;
    } cases[] = {
        {"END", 0},      {"E", 0},      {"END FAIL", 0},        {"END FAIL EOJ", 0},
        {"CANCEL", 999}, {"QUIT", 999}, {"QUIT FAIL EOJ", 999},
    };
    for (const Case &c : cases) {
        Ctla::reset();
        ctla::compile("PRINT");
        ctla::Result r = ctla::compile(c.stmt);
        EXPECT_EQ(r.err, 0) << c.stmt;
        EXPECT_EQ(r.selid, 0) << c.stmt;
        EXPECT_EQ(r.node->type1, CN1_NONE) << c.stmt;
        EXPECT_EQ(lasttype, CN1_STOPINPUT) << c.stmt;
        EXPECT_EQ(cmerrtot, c.errtot) << c.stmt;
    }
}

TEST_F(RtnTest, EndIsPrintedAfterABlankLine) {
    ctla::compile("PRINT");
    ctla::compile("END");
    // In ASA carriage control a '0' skips one line before printing.
    EXPECT_EQ(cmirec[IREC_CC], '0');
    EXPECT_EQ(cmasa0, '0');
}

TEST_F(RtnTest, CatContinuesTheReadBeforeIt) {
    CN *read = ctla::compile("READ A").node;
    ctla::Result cat = ctla::compile("CAT B");
    EXPECT_EQ(cat.err, 0);
    EXPECT_EQ(cat.selid, 0);
    // CAT adds no operation of its own: it marks the earlier READ, which is why that node's
    // pointer is kept from before.
    EXPECT_TRUE(read->cnflags & CNF_CAT);
    EXPECT_TRUE(cmsw4 & SW4_CAT);
    EXPECT_EQ(cat.node->type1, CN1_NONE);
    EXPECT_EQ(cnc, cat.node);
    // The node CAT was given stays empty and current, so the next statement fills that same node.
    EXPECT_EQ(ctla::compile("PRINT").node, cat.node);
}

TEST_F(RtnTest, CatFileContinuesThePreviousFile) {
    CN *read = ctla::compile("READ CATA.DAT").node;
    ctla::Result cat = ctla::compile("CAT CATB.DAT");
    EXPECT_EQ(cat.err, 0);
    // ffc is now the file record made for the CAT file, and the continuation flag belongs on it,
    // not on the first file.
    ASSERT_NE(ffc, nullptr);
    EXPECT_TRUE(ffc->ffrdw & FRDW_CAT);
    EXPECT_NE(static_cast<void *>(ffc), read->cnfile);  // the READ keeps its own file
    const FFREC *first = static_cast<const FFREC *>(read->cnfile);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->ffrdw & FRDW_CAT);
    EXPECT_EQ(read->type2, CN2_READ);
}

TEST_F(RtnTest, CatWithoutAReadBeforeIt) {
    EXPECT_EQ(ctla::compile("CAT B").err, 86);
    Ctla::reset();
    // A statement before CAT is not enough; it has to be a READ, so a WRITE gives the same error
    // 86 and the switch stays off.
    ctla::compile("WRITE X");
    EXPECT_EQ(ctla::compile("CAT B").err, 86);
    EXPECT_FALSE(cmsw4 & SW4_CAT);
}

TEST_F(RtnTest, PrtctlListsStatementsAgain) {
    // Listing is switched off first, so that the cleared bit can only come from PRTCTL.
    cmswpr |= SWPR_NOCTL;
    ctla::Result r = ctla::compile("PRTCTL");
    EXPECT_EQ(r.err, 0);
    EXPECT_EQ(cmswpr & SWPR_NOCTL, 0);
}

}  // namespace

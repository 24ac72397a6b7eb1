// Special operations: the date and time texts of TOUCH, DO and RETURN with
// their stack of levels, START and SUSP, and the results of the simple
// control statements.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "qvlcm.h"
#include "qvlcn.h"
#include "qvlerr.h"
#include "qvlfld.h"
#include "qvlss.h"

namespace {

// Local time of a broken-down date, as the platform converts it.
long local(int year, int month, int day, int hour, int minute, int second) {
    struct tm when = {};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    when.tm_isdst = -1;
    return static_cast<long>(std::mktime(&when));
}

// An action node of operation `op`.
CN action(int op) {
    CN n{};
    n.type1 = CN1_NOW;
    n.type2 = op;
    n.selid = 1;
    return n;
}

}  // namespace

// Date and time texts: separators anywhere, missing places 0, the year
// 1970 to 2099, nothing left over.
TEST(Date2dos, Texts) {
    struct Case {
        const char *text;
        bool valid;
        long want;
    };
    const Case cases[] = {
        {"2024/02/29 13:05:00", true, local(2024, 2, 29, 13, 5, 0)},
        {"2024-02-29-13.05", true, local(2024, 2, 29, 13, 5, 0)},
        {"20240229", true, local(2024, 2, 29, 0, 0, 0)},
        {"2024,02,29 13:05:07", true, local(2024, 2, 29, 13, 5, 7)},
        {"1969/12/31", false, 0},
        {"2100/01/01", false, 0},
        {"2024/02/29x", false, 0},
        {"2024/02/29 13:05:00 1", false, 0},  // a digit after a full template
        {"3024/01/01", false, 0},
        {"24/02/29", false, 0},
        {"", false, 0},
    };
    for (const Case &c : cases) {
        long got = -1;
        EXPECT_EQ(date2dos(c.text, &got), c.valid ? 1 : 0) << c.text;
        if (c.valid) {
            EXPECT_EQ(got, c.want) << c.text;
        }
    }
}

// DO twice in a row reuses its level; a DO inside a subroutine goes one
// level deeper, and each RETURN goes back to the DO of its own level.
TEST(Dispatch, DoAndReturn) {
    CN outer = action(CN2_DO);
    CN inner = action(CN2_DO);
    CN ret = action(CN2_RETURN);
    cnc = &outer;
    EXPECT_EQ(qvlsp(), EX_JUMP);
    cnc = &ret;
    EXPECT_EQ(qvlsp(), EX_NEXT);
    EXPECT_EQ(cnc, &outer);  // the loop goes on after the DO
    cnc = &outer;
    EXPECT_EQ(qvlsp(), EX_JUMP);  // the same level again
    cnc = &inner;
    EXPECT_EQ(qvlsp(), EX_JUMP);  // one level deeper
    cnc = &ret;
    EXPECT_EQ(qvlsp(), EX_NEXT);
    EXPECT_EQ(cnc, &inner);
    cnc = &ret;
    EXPECT_EQ(qvlsp(), EX_NEXT);
    EXPECT_EQ(cnc, &outer);
    // RETURN without an active DO does nothing.
    cnc = &ret;
    EXPECT_EQ(qvlsp(), EX_NEXT);
    EXPECT_EQ(cnc, &ret);
}

// START, SUSP, GOTO, GG, EOJ, CANCEL and the dummy file.
TEST(Dispatch, ControlStatements) {
    static char area[CM_WORKLEN];
    ux = area + CM_UX_OFF;
    seterr(0);
    CN start = action(CN2_START);
    start.seltot = 5;
    startsw = START_WAIT;
    cnc = &start;
    EXPECT_EQ(qvlsp(), EX_NEXT);
    EXPECT_EQ(startsw, START_NONE);
    EXPECT_EQ(start.seltot, 5);
    EXPECT_EQ(qvlsp(), EX_NEXT);  // while nothing waits: not counted
    EXPECT_EQ(start.seltot, 4);

    CN susp = action(CN2_SUSP);
    cnc = &susp;
    cnstrt1 = nullptr;
    EXPECT_EQ(qvlsp(), EX_EOJ);  // no START copy: end of job
    EXPECT_EQ(startsw, START_WAIT);
    cnstrt1 = &start;
    EXPECT_EQ(qvlsp(), EX_SUSP);
    cnstrt1 = nullptr;
    startsw = START_NONE;

    for (int op : {CN2_GOTO, CN2_GET}) {
        CN n = action(op);
        cnc = &n;
        EXPECT_EQ(qvlsp(), EX_JUMP) << op;
    }
    CN eoj = action(CN2_EOJ);
    cnc = &eoj;
    EXPECT_EQ(qvlsp(), EX_EOJ);
    CN dummyw = action(CN2_DUMMYW);
    cnc = &dummyw;
    EXPECT_EQ(qvlsp(), EX_NEXT);
    CN cancel = action(CN2_CANCEL);
    cnc = &cancel;
    EXPECT_EQ(qvlsp(), EX_ERROR);
    EXPECT_EQ(cmerrnum, 513);
    seterr(0);
    cnc = nullptr;
}

// A RANDOM whose state has a high half of 0 can never draw (the half stays
// 0): the statement fails instead of looping; so does an empty range.
TEST(Dispatch, RandomThatCannotDraw) {
    static char area[CM_WORKLEN];
    ux = area + CM_UX_OFF;
    std::memset(ux, 0, CM_UX_LEN);
    FLD range{};
    range.fdpkind = POS_NUM;
    range.fdlkind = LEN_CONST;
    range.fdlval = 6;
    FLD word{};
    FLD state{};
    state.fdpkind = POS_VALUE;
    state.fdpval = 0x00001234;
    CN gen = action(CN2_GEN);
    gen.cnval = 0x22;
    gen.cnfld2 = &range;
    gen.cnfld3 = &word;
    gen.cnfld4 = &state;
    cnc = &gen;
    EXPECT_EQ(qvlsp(), EX_NEXT);
    EXPECT_EQ(gen.cnerrs, 1);
    EXPECT_EQ(cmretcd(), 8);
    range.fdlval = 0;
    state.fdpval = 0x12345678;
    EXPECT_EQ(qvlsp(), EX_NEXT);
    EXPECT_EQ(gen.cnerrs, 2);
    cnc = nullptr;
}

// An operation without an action ends the run with logic error 27009.
TEST(DispatchDeath, UnknownOperation) {
    cmlogfil = stderr;
    CN n = action(CN2_GOBOF);
    cnc = &n;
    EXPECT_EXIT(qvlsp(), ::testing::ExitedWithCode(27009 & 0xFF), "Logic Error=27009");
}

// Run-time positions and lengths: every position and length kind evaluated
// against a current record, the cut at the end of the record area for the
// statement kinds, operands outside the record, and how failures count.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qvlat.h"
#include "qvlcm.h"
#include "qvlcn.h"
#include "qvlerr.h"
#include "qvlfa.h"
#include "qvlfld.h"
#include "qvlss.h"
#include "vrkfio.h"
#include "vrkgcore.h"

namespace {

char record[64];  // the current record of the tests: "ABCDEF" and blanks
CN stmt;          // the statement being carried out
FFREC file;       // its file

// A fresh common area, pointer tables, a six-byte current record in a
// 6-byte record area, and an action statement (WRITE) carrying it out.
void fresh(int type1 = CN1_NOW, int type2 = CN2_WRITE) {
    static char *area = nullptr;
    if (area == nullptr) area = static_cast<char *>(vrkgcore(CM_WORKLEN, ' ', "cmw"));
    std::memset(area, ' ', CM_WORKLEN);
    cmwk = area + CM_WK_OFF;
    cmirec = area + CM_IREC_OFF;
    ux = area + CM_UX_OFF;
    std::memset(ux, 0, CM_UX_LEN);
    if (at1 != nullptr) atkillc();
    atmake("");
    atmake("\xD1\xFF");
    atmake("A");
    atmake("B");
    atkillc();
    std::memset(record, ' ', sizeof record);
    std::memcpy(record, "ABCDEF", 6);
    setcir(record);
    aasetrecarea(6);
    cmlrecl = 6;
    std::memset(&stmt, 0, sizeof stmt);
    std::memset(&file, 0, sizeof file);
    std::strcpy(file.fileid, "IN      ");
    std::strcpy(file.name, "IN");
    std::strcpy(file.ext, "DAT");
    static char path[] = "/data/";
    file.path = path;
    file.dsn = nullptr;
    stmt.type1 = type1;
    stmt.type2 = type2;
    stmt.cnfile = &file;
    cnc = &stmt;
    ffc = &file;
    seterr(0);
}

// A one-term operand: position kind and constant, length kind and constant.
FLD field(int pkind, int pval, int lkind, int lval) {
    FLD f = {};
    f.fdpkind = pkind;
    f.fdpval = pval;
    f.fdlkind = lkind;
    f.fdlval = lval;
    return f;
}

// An operand at a known address: a literal or a resolved name.
FLD known(char *addr, int len) {
    FLD f = field(POS_ADDR, 0, LEN_CONST, len);
    f.fddata = addr;
    f.fdpflags = FDP_KNOWN;
    return f;
}

// Sets pointer n to the 1-based position p of the current record.
void point(int n, int64_t p) {
    atptrv[n] = p;
    atptrsw[n] = ATS_LIVE | ATS_SET;
}

std::string bytes() {
    return cmfldpos != nullptr && cmfldlen >= 0 ? std::string(cmfldpos, cmfldlen) : "<none>";
}

}  // namespace

// Positions and lengths of every kind that reads the record: the bytes
// delivered and the 1-based position.
TEST(Qvlsc, PositionAndLengthKinds) {
    struct Case {
        const char *what;
        int pkind, pval, lkind, lval;
        const char *want;
        int pos;
    };
    const Case cases[] = {
        {"P 2 LEN 3", POS_NUM, 1, LEN_CONST, 3, "BCD", 2},
        {"P L LEN 1 (last byte)", POS_LRECL, 0, LEN_CONST, 1, "F", 6},
        {"P L-1 LEN 1 (second last)", POS_LRECL, -1, LEN_CONST, 1, "E", 5},
        {"P 1 LEN L", POS_NUM, 0, LEN_LRECL, 0, "ABCDEF", 1},
        {"P 1 LEN L-2", POS_NUM, 0, LEN_LRECL, -2, "ABCD", 1},
        {"P 3 rest of the area", POS_NUM, 2, LEN_REST, 0, "CDEF", 3},
        {"P 3 rest, at most 2", POS_NUM, 2, LEN_REST, 2, "CD", 3},
        {"@A+1 LEN 2", POS_ATNAME, 1, LEN_CONST, 2, "CD", 3},
    };
    for (const Case &c : cases) {
        fresh();
        point(2, 2);  // @A at position 2
        FLD f = field(c.pkind, c.pval, c.lkind, c.lval);
        f.fdpptr = 2;
        ASSERT_NE(qvlsc(&f), nullptr) << c.what;
        EXPECT_EQ(bytes(), c.want) << c.what;
        EXPECT_EQ(cmposval, c.pos) << c.what;
        EXPECT_EQ(stmt.cnerrs, 0) << c.what;
    }
}

// @A+@B+5 adds both pointers' positions and 5, then counts from 1; a length
// from @B and an end position.
TEST(Qvlsc, ChainsOfPointersAndEndPosition) {
    fresh();
    aasetrecarea(20);
    std::memcpy(record, "ABCDEFGHIJKLMNOPQRST", 20);
    point(2, 2);
    point(3, 3);
    FLD b = field(POS_ATNAME, 5, LEN_CONST, 1);
    b.fdpptr = 3;
    FLD a = field(POS_ATNAME, 0, LEN_CONST, 1);
    a.fdpptr = 2;
    a.fdpflags = FDP_CHAIN;
    a.fdnext = &b;
    ASSERT_NE(qvlsc(&a), nullptr);
    EXPECT_EQ(cmposval, 2 + 3 + 5 - 1 + 1);  // 0-based 2+3+5-1, position 10
    EXPECT_EQ(bytes(), "J");

    FLD end = field(POS_NUM, 5, LEN_NONE, 0);  // end position 6
    FLD f = field(POS_NUM, 1, LEN_END, 0);     // from position 2
    f.fdend = &end;
    ASSERT_NE(qvlsc(&f), nullptr);
    EXPECT_EQ(bytes(), "BCDEF");

    FLD before = field(POS_NUM, 0, LEN_NONE, 0);  // end before the start
    f.fdend = &before;
    EXPECT_EQ(qvlsc(&f), nullptr);
    EXPECT_EQ(stmt.cnerrs, 1);
}

// P 5 LEN 3 of a 6-byte record: a WRITE gets 2 bytes without a count, a MOVE
// 2 bytes counted (return code 8), a condition nothing but the part that fits.
TEST(Qvlsc, CutAtTheEndOfTheRecordArea) {
    struct Case {
        int type1, type2;
        bool delivered;
        int errs, rc;
    };
    const Case cases[] = {
        {CN1_NOW, CN2_WRITE, true, 0, 0},
        {CN1_NOW, CN2_PRINT, true, 0, 0},
        {CN1_THEN, CN2_MOVE, true, 1, 8},
        {CN1_IF, 1, false, 0, 0},
    };
    for (const Case &c : cases) {
        fresh(c.type1, c.type2);
        FLD f = field(POS_NUM, 4, LEN_CONST, 3);
        char *got = qvlsc(&f);
        EXPECT_EQ(got != nullptr, c.delivered) << c.type2;
        EXPECT_EQ(cmfldpos, record + 4) << c.type2;
        EXPECT_EQ(cmfldlen, 2) << c.type2;
        EXPECT_EQ(cmfldlensv, 3) << c.type2;
        EXPECT_EQ(stmt.cnerrs, c.errs) << c.type2;
        EXPECT_EQ(cmretcd(), c.rc) << c.type2;
    }
}

// Failures: no room at all, an unset pointer, a negative position, a
// negative length; each counts once, and for actions raises the return code.
TEST(Qvlsc, FailuresCountOnce) {
    struct Case {
        const char *what;
        int pkind, pval, lkind, lval;
    };
    const Case cases[] = {
        {"P 7 of a 6-byte record", POS_NUM, 6, LEN_CONST, 1},
        {"P 100", POS_NUM, 99, LEN_CONST, 1},
        {"unset @B", POS_ATNAME, 0, LEN_CONST, 1},
        {"P L-7 (before the record)", POS_LRECL, -7, LEN_CONST, 1},
        {"LEN L-7", POS_NUM, 0, LEN_LRECL, -7},
    };
    for (const Case &c : cases) {
        fresh();
        FLD f = field(c.pkind, c.pval, c.lkind, c.lval);
        f.fdpptr = 3;
        EXPECT_EQ(qvlsc(&f), nullptr) << c.what;
        EXPECT_EQ(cmfldpos, nullptr) << c.what;
        EXPECT_EQ(cmfldlen, -1) << c.what;
        EXPECT_EQ(cmposval, 0) << c.what;
        EXPECT_EQ(stmt.cnerrs, 1) << c.what;
        EXPECT_EQ(cmretcd(), 8) << c.what;
        EXPECT_EQ(poselem(&f), 0) << c.what;
        EXPECT_EQ(stmt.cnerrs, 2) << c.what;  // a new evaluation counts again
    }
    // A condition counts its failure without raising the return code.
    fresh(CN1_IF, 1);
    FLD f = field(POS_NUM, 99, LEN_CONST, 1);
    EXPECT_EQ(qvlsc(&f), nullptr);
    EXPECT_EQ(cmretcd(), 0);
}

// In a condition an unset pointer of the value kind reads as 0; in an
// action it is a failure.
TEST(Qvlsc, UnsetValuePointerInConditions) {
    fresh(CN1_IF, 1);
    FLD f = field(POS_ATNAMEV, 3, LEN_CONST, 1);
    f.fdpptr = 3;
    f.fdpflags = FDP_VALUE;
    ASSERT_NE(qvlsc(&f), nullptr);
    EXPECT_EQ(f.fdlval, 3);  // value: pointer 0 + 3
    EXPECT_EQ(cmposval, 1);
    fresh(CN1_NOW, CN2_MOVE);
    f = field(POS_ATNAMEV, 3, LEN_CONST, 1);
    f.fdpptr = 3;
    f.fdpflags = FDP_VALUE;
    EXPECT_EQ(qvlsc(&f), nullptr);
    EXPECT_EQ(stmt.cnerrs, 1);
}

// Values that return at once: the return code, a number, the record count.
TEST(Qvlsc, ValuesReturnedAtOnce) {
    fresh();
    setret(4);
    file.reccnt = 17;
    FLD rc = field(POS_RETCD, 0, LEN_CONST, 4);
    rc.fdpflags = FDP_VALUE;
    ASSERT_NE(qvlsc(&rc), nullptr);
    EXPECT_EQ(rc.fdlval, 4);
    FLD count = field(POS_RECCNT, 0, LEN_CONST, 4);
    count.fdpflags = FDP_VALUE;
    ASSERT_NE(qvlsc(&count), nullptr);
    EXPECT_EQ(count.fdlval, 17);
    FLD num = field(POS_VALUE, 250, LEN_CONST, 4);
    num.fdpflags = FDP_VALUE;
    ASSERT_NE(qvlsc(&num), nullptr);
    EXPECT_EQ(num.fdlval, 250);
}

// A special name's position constant is the written offset (0 for the
// name alone), as for L and pointers.
// DSN with a length of 8 addresses the current file's name, is not limited
// by the record, and is cut at the end of the 256-byte name block.
TEST(Qvlsc, SpecialAreas) {
    fresh();
    FLD dsn = field(POS_DSN, 0, LEN_CONST, 8);
    ASSERT_NE(qvlsc(&dsn), nullptr);
    EXPECT_EQ(bytes(), "/data/IN");
    EXPECT_TRUE(dsn.fdpflags & FDP_KNOWN);
    ASSERT_NE(file.dsn, nullptr);
    EXPECT_EQ(std::string(file.dsn, 12), "/data/IN.DAT");
    EXPECT_EQ(file.dsn[12], ' ');
    EXPECT_EQ(file.dsn[FF_DSNLEN - 1], '\0');

    FLD whole = field(POS_DSN, 0, LEN_CONST, 300);
    ASSERT_NE(qvlsc(&whole), nullptr);
    EXPECT_EQ(cmfldlen, FF_DSNLEN);
    EXPECT_EQ(cmfldlensv, 300);
    EXPECT_EQ(stmt.cnerrs, 0);

    FLD fname = field(POS_FNAME, 0, LEN_LRECL, 0);  // the record length, 6
    ASSERT_NE(qvlsc(&fname), nullptr);
    EXPECT_EQ(bytes(), "IN    ");

    // Without a current file the names are fixed texts.
    ffc = nullptr;
    FLD none = field(POS_DSN, 0, LEN_CONST, 5);
    ASSERT_NE(qvlsc(&none), nullptr);
    EXPECT_EQ(bytes(), "noDSN");
    FLD nofile = field(POS_FNAME, 0, LEN_CONST, 7);
    ASSERT_NE(qvlsc(&nofile), nullptr);
    EXPECT_EQ(bytes(), "nofname");
    FLD past = field(POS_FNAME, 0, LEN_CONST, 20);  // cut at the text's end
    ASSERT_NE(qvlsc(&past), nullptr);
    EXPECT_EQ(cmfldlen, 8);
}

// Special-area terms: the common work area plus an offset; two special terms
// or a pointer outside every known area are failures.
TEST(Qvlsc, SpecialAreaTermsAndStrayPointers) {
    fresh();
    std::memcpy(ux + UX_LRECL, "\x00\x00\x00\x06", 4);
    FLD work =
        field(POS_WORK, static_cast<int>(CM_UX_OFF) + static_cast<int>(UX_LRECL), LEN_CONST, 4);
    ASSERT_NE(qvlsc(&work), nullptr);
    EXPECT_EQ(cmfldpos, ux + UX_LRECL);

    FLD second = field(POS_WORK, 1, LEN_CONST, 1);
    FLD first = field(POS_WORK, 0, LEN_CONST, 1);
    first.fdpflags = FDP_CHAIN;
    first.fdnext = &second;
    EXPECT_EQ(qvlsc(&first), nullptr);
    EXPECT_EQ(stmt.cnerrs, 1);

    // A pointer far outside the record and outside every area is refused.
    fresh();
    atptrv[2] = 1 << 20;
    atptrsw[2] = ATS_LIVE | ATS_SET | ATS_OUTSIDE;
    FLD stray = field(POS_ATNAME, 1, LEN_CONST, 4);
    stray.fdpptr = 2;
    EXPECT_EQ(qvlsc(&stray), nullptr);
    EXPECT_EQ(stmt.cnerrs, 1);
}

// A statement that stores a position into UXATPTR moves @.
TEST(Qvlsc, UxatptrMovesThePointer) {
    fresh();
    cmset4(ux + UX_ATPTR, 4);
    FLD at = field(POS_AT, 0, LEN_CONST, 2);
    at.fdpptr = AT_PTR;
    ASSERT_NE(qvlsc(&at), nullptr);
    EXPECT_EQ(bytes(), "DE");
    EXPECT_EQ(atptrv[AT_PTR], 4);
    EXPECT_EQ(atptrsw[AT_PTR], ATS_LIVE | ATS_SET);
    EXPECT_EQ(cmget4(ux + UX_ATPTRSV), 4);
    cmset4(ux + UX_ATPTR, 0);
    EXPECT_EQ(qvlsc(&at), nullptr);
    EXPECT_EQ(atptrsw[AT_PTR], ATS_LIVE);
}

// A literal is delivered at its own address; a value operand gives its value.
TEST(Qvlsc, LiteralsAndValues) {
    fresh();
    static char lit[] = "XYZ";
    FLD f = known(lit, 3);
    ASSERT_NE(qvlsc(&f), nullptr);
    EXPECT_EQ(cmfldpos, lit);
    EXPECT_EQ(cmposval, -1);
    EXPECT_EQ(bytes(), "XYZ");
}

// The room of an operand: the bytes from it to the end of the area it lies
// in, however long the operand itself is.
TEST(Qvlsc, RoomToTheEndOfTheArea) {
    fresh();
    static char lit[] = "XYZ";
    FLD literal = known(lit, 3);
    FLD name = known(ux + UX_RETCD, 1);  // a resolved name in the work area
    const struct {
        const char *what;
        FLD f;
        int room;
    } cases[] = {
        {"record, no length", field(POS_NUM, 3, LEN_CONST, 0), 3},
        {"record, whole", field(POS_NUM, 0, LEN_CONST, 6), 6},
        {"record, last byte", field(POS_NUM, 5, LEN_CONST, 1), 1},
        {"literal", literal, 3},
        {"work-area name", name, static_cast<int>(CM_WORKLEN - CM_UX_OFF - UX_RETCD)},
        {"special area", field(POS_DSN, 4, LEN_CONST, 2), FF_DSNLEN - 4},
    };
    for (auto c : cases) {
        ASSERT_NE(qvlsc(&c.f), nullptr) << c.what;
        EXPECT_EQ(scroom(), c.room) << c.what;
    }
    FLD value = field(POS_VALUE, 7, LEN_CONST, 4);
    value.fdpflags = FDP_VALUE;
    ASSERT_NE(qvlsc(&value), nullptr);
    EXPECT_EQ(scroom(), 0) << "a value has no bytes";
    FLD outside = field(POS_NUM, 9, LEN_CONST, 1);
    EXPECT_EQ(qvlsc(&outside), nullptr);
    EXPECT_EQ(scroom(), 0) << "nor has a failed evaluation";
}

// A resolved work-area name is cut at the end of the common work area; a
// literal keeps its length.
TEST(Qvlsc, ResolvedNamesStayInTheCommonWorkArea) {
    fresh(CN1_NOW, CN2_PRINT);
    FLD name = field(POS_ADDR, 0, LEN_CONST, 3000);
    name.fddata = ux + UX_RETCD;
    name.fdpflags = FDP_KNOWN;
    ASSERT_NE(qvlsc(&name), nullptr);
    EXPECT_EQ(cmfldlen, CM_WORKLEN - CM_UX_OFF - UX_RETCD);
    EXPECT_EQ(cmfldlensv, 3000);
    EXPECT_EQ(stmt.cnerrs, 0);
    fresh(CN1_NOW, CN2_MOVE);
    name = field(POS_ADDR, 0, LEN_LRECL, 3000);  // the general path, counted for a MOVE
    name.fddata = ux + UX_RETCD;
    name.fdpflags = FDP_KNOWN;
    ASSERT_NE(qvlsc(&name), nullptr);
    EXPECT_EQ(cmfldlen, CM_WORKLEN - CM_UX_OFF - UX_RETCD);
    EXPECT_EQ(stmt.cnerrs, 1);
}

// The record area after an end of file: 528 fill bytes, record length 80.
TEST(Qvlsc, RecordAreaAfterEndOfFile) {
    fresh();
    file.fill = '*';
    sfreset(&file);
    EXPECT_EQ(aacmcir, cmirec);
    EXPECT_EQ(aarecarea(), CM_IREC_LEN);
    EXPECT_EQ(cmlrecl, 80);
    EXPECT_EQ(cmget4(ux + UX_LRECL), 80);
    EXPECT_EQ(cmirec[0], '*');
    EXPECT_EQ(cmirec[CM_IREC_LEN - 1], '*');
}

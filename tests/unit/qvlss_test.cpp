// Condition evaluation of the selection loop: the character comparison with
// its pad character, numeric comparisons, masks, range searches with their
// result pointer, and conditions whose operands cannot be evaluated.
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

char record[32];   // the current record
CN cond;           // the condition being evaluated
CN yes_node;       // its true successor
CN no_node;        // its false successor
FLD tested;        // the tested field
FLD value;         // the value or mask
char literal[64];  // the value's bytes

// A fresh common area and pointer tables; the current record holds `rec`.
void fresh(const std::string &rec) {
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
    atmake("P");
    atkillc();
    std::memset(record, '.', sizeof record);
    size_t len = rec.size();
    std::memcpy(record, rec.data(), len);
    setcir(record);
    aasetrecarea(static_cast<int>(len));
    cmlrecl = static_cast<int>(len);
    startsw = START_NONE;
    cmerrmsk = 0;
    seterr(0);
}

// Sets up `cond` as code `code` testing positions [pos, pos+len) (1-based
// pos) against the value bytes `val`.
void setup(int code, int pos, int len, const std::string &val, int flags = 0) {
    std::memset(&cond, 0, sizeof cond);
    tested = FLD{};
    tested.fdpkind = POS_NUM;
    tested.fdpval = pos - 1;
    tested.fdlkind = LEN_CONST;
    tested.fdlval = len;
    value = FLD{};
    std::memcpy(literal, val.data(), val.size());
    value.fdpkind = POS_ADDR;
    value.fddata = literal;
    value.fdpflags = FDP_KNOWN;
    value.fdlkind = LEN_CONST;
    value.fdlval = static_cast<int>(val.size());
    cond.type1 = CN1_IF;
    cond.selid = -1;
    cond.type2 = code;
    cond.cnfld1 = &tested;
    cond.cnfld3 = &value;
    cond.cnfill = ' ';
    cond.cnflags = flags;
    cond.cnyes = &yes_node;
    cond.cnno = &no_node;
    cond.cnptr = 2;  // the result pointer @P of a range search
}

// Evaluates the condition; true when it went along its true link.
bool eval() {
    cnc = &cond;
    t2 = cond.type2;
    do_if();
    return cnc == &yes_node;
}

}  // namespace

// A one-byte field A against AB: the value's second byte is not the pad, so
// the field is lower; against "A " it is equal. DIFF marks the difference.
TEST(Condition, CharacterComparisonWithPad) {
    struct Case {
        const char *rec;
        int pos, len;
        const char *val;
        int code;
        bool want;
    };
    const Case cases[] = {
        {"ABCD", 1, 1, "AB", CC_EQ, false},  {"ABCD", 1, 1, "AB", CC_LT, true},
        {"ABCD", 1, 1, "A ", CC_EQ, true},   {"A BC", 1, 2, "A", CC_EQ, true},
        {"ABCD", 1, 2, "A", CC_GT, true},    {"ABCD", 2, 2, "BC", CC_EQ, true},
        {"ABCD", 2, 2, "BD", CC_LT, true},   {"ABCD", 2, 2, "BD", CC_NE, true},
        {"ABCD", 2, 2, "BB", CC_GE, true},   {"ABCD", 2, 2, "BB", CC_LE, false},
        {"\xF0", 1, 1, "\x10", CC_GT, true},  // bytes compare unsigned
    };
    for (const Case &c : cases) {
        fresh(c.rec);
        setup(c.code, c.pos, c.len, c.val);
        EXPECT_EQ(eval(), c.want) << c.rec << " P " << c.pos << " " << c.val << " code " << c.code;
    }
    fresh("ABCD");
    setup(CC_EQ, 2, 2, "BD");
    eval();
    EXPECT_EQ(atptrv[AT_DIFF], 3);  // first difference at position 3
    EXPECT_EQ(atptrsw[AT_DIFF], ATS_LIVE | ATS_SET | ATS_FOUND);
    EXPECT_EQ(cmget4(ux + UX_ADIFF), 3);
    setup(CC_EQ, 2, 2, "BC");
    eval();
    EXPECT_EQ(atptrsw[AT_DIFF], ATS_LIVE);  // no difference: cleared
    EXPECT_EQ(cmget4(ux + UX_ADIFF), 0);
}

// Binary and packed fields compare as numbers.
TEST(Condition, NumericComparison) {
    fresh(std::string("\x00\x05\x12\x3C", 4));
    setup(CC_GT, 1, 2, std::string("\x00\x04", 2));
    tested.fdtype = STR_BIN;
    value.fdtype = STR_BIN;
    value.fdlval = 2;
    std::memcpy(literal, "\x00\x04", 2);
    EXPECT_TRUE(eval());
    setup(CC_EQ, 3, 2, std::string("\x12\x3C", 2));
    tested.fdtype = STR_PACKED;
    value.fdtype = STR_PACKED;
    EXPECT_TRUE(eval());
    EXPECT_EQ(cmerrnum, 0);
    setup(CC_EQ, 3, 2, "AB");  // a character value is not numeric
    tested.fdtype = STR_PACKED;
    value.fdtype = STR_CHAR;
    eval();
    EXPECT_EQ(cmerrnum, 901);
}

// Masks: one byte classes the field byte; X'00' makes every mask test false;
// longer masks test every byte.
TEST(Condition, Masks) {
    struct Case {
        std::string rec, mask;
        int code;
        bool want;
    };
    const Case cases[] = {
        {"\xF1", "\xF0", CC_ONES, true},
        {"\xF1", "\xF0", CC_MIXED, false},
        {"\x31", "\xF0", CC_MIXED, true},
        {"\x01", "\xF0", CC_ZEROS, true},
        {"\xFF", std::string(1, '\0'), CC_ONES, false},
        {std::string(1, '\0'), std::string(1, '\0'), CC_ZEROS, false},
        {"\x0F", std::string(1, '\0'), CC_MIXED, false},
        {"\xF0\x0F", "\xF0\x0F", CC_ONES, true},
        {"\xF0\x0E", "\xF0\x0F", CC_ONES, false},
        {std::string("\x00\xF0", 2), "\x0F\x0F", CC_ZEROS, true},
        {std::string("\xF0\x00", 2), "\xF0\xF0", CC_MIXED, true},  // all ones, all zeros
        {"\x30\x30", "\xF0\xF0", CC_MIXED, true},                  // partly set within a byte
        {"\xF0\xF0", "\xF0\xF0", CC_MIXED, false},
    };
    for (const Case &c : cases) {
        fresh(c.rec);
        setup(c.code, 1, static_cast<int>(c.rec.size()), c.mask);
        EXPECT_EQ(eval(), c.want) << "code " << c.code << " size " << c.rec.size();
    }
}

// A range search for XY over positions 1 to 10 holding XY at 3 and 7: @P is
// set to 3, with REVERSE to 7; with a STEP only the positions on its grid
// are candidates.
TEST(Condition, RangeSearch) {
    struct Case {
        const char *rec;
        int code, flags, step;
        bool want;
        int64_t at;
    };
    const Case cases[] = {
        {"abXYefXYij", CC_EQ, CNF_SCAN, 0, true, 3},
        {"abXYefXYij", CC_EQ, CNF_SCAN | CNF_REVERSE, 0, true, 7},
        {"abXYefXYij", CC_NE, CNF_SCAN, 0, true, 1},
        {"abXYefXYij", CC_GT, CNF_SCAN | CNF_REVERSE, 0, true, 9},  // "ij" > "XY"
        {"aXYdefXYij", CC_EQ, CNF_SCAN, 2, true, 7},                // 1, 3, 5, 7
        {"aXYdefXYij", CC_EQ, CNF_SCAN, 3, true, 7},                // 1, 4, 7
        {"aXYdefXYij", CC_EQ, CNF_SCAN | CNF_REVERSE, 2, true, 7},  // 9, 7
        {"aXYdefXYij", CC_EQ, CNF_SCAN, 5, false, 0},               // 1, 6
    };
    for (const Case &c : cases) {
        fresh(c.rec);
        setup(c.code, 1, 10, "XY", c.flags);
        cond.stopaft = c.step;
        EXPECT_EQ(eval(), c.want) << c.rec << " " << c.code << " " << c.flags << " " << c.step;
        if (c.want) {
            EXPECT_EQ(atptrv[2], c.at) << c.rec << " " << c.code << " " << c.flags;
            EXPECT_EQ(atptrsw[2], ATS_LIVE | ATS_SET | ATS_FOUND);
        } else {
            EXPECT_EQ(atptrsw[2], ATS_LIVE);
        }
    }
    // Backwards with a STEP the tries start at the last candidate, the last
    // position at which the value fits (9 of 10), and step down from it.
    fresh("abcdXYghXY");
    setup(CC_EQ, 1, 10, "XY", CNF_SCAN | CNF_REVERSE);
    cond.stopaft = 3;
    EXPECT_TRUE(eval()) << "9, found there";
    EXPECT_EQ(atptrv[2], 9);
    // A range written past the record keeps its tries on the grid counted
    // from its written end (20, 17 ... 8, 5, 2): 8 is the first that fits.
    setup(CC_EQ, 1, 20, "XY", CNF_SCAN | CNF_REVERSE);
    cond.stopaft = 3;
    EXPECT_TRUE(eval()) << "8, then 5";
    EXPECT_EQ(atptrv[2], 5);
    // The tries never go before the range's first position.
    fresh("XYcdefgXYj");
    setup(CC_EQ, 2, 9, "XY", CNF_SCAN | CNF_REVERSE);
    cond.stopaft = 4;
    EXPECT_FALSE(eval()) << "9 and 5 only: 1 is before the range";
    // The candidates end where the value still fits in the record area.
    fresh("abcdefghXY");
    setup(CC_EQ, 1, 10, "XY", CNF_SCAN);
    EXPECT_TRUE(eval());
    EXPECT_EQ(atptrv[2], 9);
    setup(CC_EQ, 1, 10, "Y.", CNF_SCAN);  // would need the byte after the record
    EXPECT_FALSE(eval());
}

// A range search for a mask: the first position whose byte has the bits.
TEST(Condition, RangeSearchForAMask) {
    fresh("ab1de2");
    setup(CC_ZEROS, 1, 6, "\x40", CNF_SCAN);  // digits have bit 0x40 clear
    EXPECT_TRUE(eval());
    EXPECT_EQ(atptrv[2], 3);
    setup(CC_ZEROS, 1, 6, "\x40", CNF_SCAN | CNF_REVERSE);
    EXPECT_TRUE(eval());
    EXPECT_EQ(atptrv[2], 6);
    // Backwards with a STEP: 9, then 6 (7, 4 and 1 are not candidates).
    fresh("\x80\x62\x63\x80\x65\x80\x80hi");  // 0x80 at 1, 4, 6 and 7
    setup(CC_ONES, 1, 9, "\x80", CNF_SCAN | CNF_REVERSE);
    cond.stopaft = 3;
    EXPECT_TRUE(eval());
    EXPECT_EQ(atptrv[2], 6);
}

// POS 100 of a short record: false either way; NE is counted and raises the
// return code to 6, EQ is not.
TEST(Condition, OperandOutsideTheRecord) {
    fresh("ABC");
    setup(CC_EQ, 100, 1, "X");
    EXPECT_FALSE(eval());
    EXPECT_EQ(cond.seltot, 0);
    EXPECT_EQ(cmretcd(), 0);
    setup(CC_NE, 100, 1, "X");
    EXPECT_FALSE(eval());
    EXPECT_EQ(cond.seltot, 1);
    EXPECT_EQ(cmretcd(), 6);
    // A field cut at the record's end is not compared.
    setup(CC_NE, 2, 5, "BC");
    EXPECT_FALSE(eval());
    EXPECT_EQ(cond.seltot, 1);
}

// While processing waits for START a false condition goes along cnstart.
TEST(Condition, FalseWhileWaitingForStart) {
    CN start_node{};
    fresh("A");
    setup(CC_EQ, 1, 1, "B");
    cond.cnstart = &start_node;
    startsw = START_WAIT;
    cnc = &cond;
    t2 = cond.type2;
    do_if();
    EXPECT_EQ(cnc, &start_node);
    startsw = START_NONE;
}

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

char record[96];   // the current record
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

namespace {

// One operand of a numeric comparison: a field of the record (1-based
// position, length, type), a number, or the return code.
struct Side {
    enum Kind { FIELD, NUMBER, RETCODE } kind;
    int pos, len, type;
    int32_t number;
};
Side zoned(int pos, int len) {
    return Side{Side::FIELD, pos, len, STR_ZONED, 0};
}
Side packed(int pos, int len) {
    return Side{Side::FIELD, pos, len, STR_PACKED, 0};
}
Side binary(int pos, int len) {
    return Side{Side::FIELD, pos, len, STR_BIN, 0};
}
Side number(int32_t n) {
    return Side{Side::NUMBER, 0, 0, 0, n};
}
Side retcode() {
    return Side{Side::RETCODE, 0, 0, 0, 0};
}

// The descriptor of side s, as the condition compiler makes it.
FLD sidefld(const Side &s) {
    FLD f{};
    f.fdlkind = LEN_CONST;
    if (s.kind == Side::FIELD) {
        f.fdpkind = POS_NUM;
        f.fdpval = s.pos - 1;
        f.fdlval = s.len;
        f.fdtype = s.type;
        return f;
    }
    f.fdpkind = s.kind == Side::NUMBER ? POS_VALUE : POS_RETCD;
    f.fdpval = s.number;
    f.fdpflags = FDP_VALUE;
    f.fdlval = 4;
    f.fdtype = STR_BIN;
    return f;
}

enum : int { NOTEVAL = -1 };  // the condition cannot be evaluated

}  // namespace

// A zoned operand faces a number, a value, a packed, binary or zoned field
// as a number: its digits and its sign in any of the forms data carries.
// Bytes that are no zoned number make the condition not evaluable: false,
// and (but for EQ) return code 6 and a count in the condition's total.
TEST(Condition, ZonedComparedAsANumber) {
    const std::string nines(31, '9');
    const std::string p31 = "\x99\x99\x99\x99\x99\x99\x99\x99\x99\x99\x99\x99\x99\x99\x99\x9D";
    struct Case {
        std::string rec;
        Side field;
        int code;
        Side value;
        int want;  // 1 true, 0 false, NOTEVAL
    } cases[] = {
        // The sign in every form: overpunch letters, the ASCII sign, EBCDIC zones.
        {"0012}", zoned(1, 5), CC_EQ, number(-120), 1},
        {"0012}", zoned(1, 5), CC_LT, number(0), 1},
        {"0012J", zoned(1, 5), CC_EQ, number(-121), 1},
        {"0012R", zoned(1, 5), CC_EQ, number(-129), 1},
        {"0012{", zoned(1, 5), CC_EQ, number(120), 1},
        {"0012C", zoned(1, 5), CC_EQ, number(123), 1},
        {"0012I", zoned(1, 5), CC_GT, number(128), 1},
        {"0012p", zoned(1, 5), CC_EQ, number(-120), 1},
        {"0012y", zoned(1, 5), CC_EQ, number(-129), 1},
        {"00123", zoned(1, 5), CC_EQ, number(123), 1},
        {"00123", zoned(1, 5), CC_NE, number(-123), 1},
        {"\xF0\xF1\xD2", zoned(1, 3), CC_EQ, number(-12), 1},
        {"\xF0\xF1\xC2", zoned(1, 3), CC_EQ, number(12), 1},
        {"\xF0\xF1\xF2", zoned(1, 3), CC_GE, number(12), 1},
        // Leading zeros, one digit, 31 digits.
        {"0000000005", zoned(1, 10), CC_EQ, number(5), 1},
        {"0000000005", zoned(1, 10), CC_LT, number(6), 1},
        {"7", zoned(1, 1), CC_LE, number(7), 1},
        {nines, zoned(1, 31), CC_GT, number(2147483647), 1},
        {nines.substr(0, 30) + "R", zoned(1, 31), CC_LT, number(-2147483647), 1},
        {nines + "/" + nines.substr(0, 30) + "8", zoned(1, 31), CC_GT, zoned(33, 31), 1},
        {nines + "/" + nines.substr(0, 30) + "8", zoned(1, 31), CC_LT, zoned(33, 31), 0},
        {"99999999990000000000", zoned(1, 20), CC_GT, number(-2147483647), 1},
        // Equal values in different zones; zero is zero whatever its sign.
        {"0012}/0012p", zoned(1, 5), CC_EQ, zoned(7, 5), 1},
        {"0012C/00123", zoned(1, 5), CC_EQ, zoned(7, 5), 1},
        {"12L/\xF1\xF2\xD3", zoned(1, 3), CC_EQ, zoned(5, 3), 1},
        {"000}/000{", zoned(1, 4), CC_EQ, zoned(6, 4), 1},
        {"000}", zoned(1, 4), CC_EQ, number(0), 1},
        {"000}", zoned(1, 4), CC_LT, number(0), 0},
        {"0012}/012J", zoned(1, 5), CC_GT, zoned(7, 4), 1},  // -120 > -121
        {"12/00012", zoned(1, 2), CC_EQ, zoned(4, 5), 1},
        // Zoned against packed, binary and the return code, on either side.
        {std::string("0012}/\x12\x0D", 8), zoned(1, 5), CC_EQ, packed(7, 2), 1},
        {std::string("0012}/\x12\x1D", 8), zoned(1, 5), CC_GT, packed(7, 2), 1},
        {std::string("\x12\x1D/012J", 7), packed(1, 2), CC_EQ, zoned(4, 4), 1},
        {nines.substr(0, 30) + "R/" + p31, zoned(1, 31), CC_EQ, packed(33, 16), 1},
        {std::string("0000000300/\x01\x2C", 13), zoned(1, 10), CC_EQ, binary(12, 2), 1},
        {"00000000J/\xFF\xFF", zoned(1, 9), CC_EQ, binary(11, 2), 1},
        {"255/\xFF", zoned(1, 3), CC_EQ, binary(5, 1), 1},  // a 1-byte binary is unsigned
        {std::string("\x00\x00\x01\x2C/030{", 9), binary(1, 4), CC_EQ, zoned(6, 4), 1},
        {"0000J", retcode(), CC_GT, zoned(1, 5), 1},
        {"0000J", zoned(1, 5), CC_LT, retcode(), 1},
        {"0000{", retcode(), CC_EQ, zoned(1, 5), 1},
        // Bytes that are no zoned number, on either side.
        {" 123", zoned(1, 4), CC_GT, number(0), NOTEVAL},
        {" 123", zoned(1, 4), CC_EQ, number(123), NOTEVAL},
        {"-123", zoned(1, 4), CC_LT, number(0), NOTEVAL},
        {"12 3", zoned(1, 4), CC_NE, number(0), NOTEVAL},
        {"1J23", zoned(1, 4), CC_NE, number(0), NOTEVAL},
        {"123X", zoned(1, 4), CC_NE, number(0), NOTEVAL},
        {"12A3/0123", zoned(6, 4), CC_LT, zoned(1, 4), NOTEVAL},
        {"1 3", retcode(), CC_LT, zoned(1, 3), NOTEVAL},
        {std::string("0012}/\x12\x34", 8), zoned(1, 5), CC_NE, packed(7, 2), NOTEVAL},
        {nines + "9", zoned(1, 32), CC_GT, number(0), NOTEVAL},  // beyond 31 digits
        // Packed numbers beyond 32 bits compare exactly; bytes that are no
        // packed number cannot be compared.
        {"\x99\x99\x99\x99\x99\x9C", packed(1, 6), CC_GT, number(2147483647), 1},
        {"\x99\x99\x99\x99\x99\x9D", packed(1, 6), CC_LT, number(-2147483647), 1},
        {"\x12\x34", packed(1, 2), CC_EQ, number(0), NOTEVAL},
        {"\x12\x34", packed(1, 2), CC_GT, number(0), NOTEVAL},
        {"\x1A\x3C", packed(1, 2), CC_NE, number(0), NOTEVAL},
    };
    for (const Case &c : cases) {
        fresh(c.rec);
        setup(c.code, 1, 1, "");
        tested = sidefld(c.field);
        value = sidefld(c.value);
        std::string what = c.rec + " code " + std::to_string(c.code);
        bool yes = eval();
        EXPECT_EQ(yes, c.want == 1) << what;
        bool counted = c.want == NOTEVAL && c.code != CC_EQ;
        EXPECT_EQ(cond.seltot, counted ? 1 : 0) << what;
        EXPECT_EQ(cmretcd(), counted ? 6 : 0) << what;
        EXPECT_EQ(cmerrnum, 0) << what;
    }
}

// The same comparison gives the same answer whatever was compared before
// it, and a zoned comparison never takes the quick form of a character
// comparison, even against a literal of the length the field has.
TEST(Condition, ZonedComparisonNeverTakesTheQuickForm) {
    for (const char *before : {"A", "ABCDEFGHIJ", ""}) {
        fresh("0000015");
        setup(CC_EQ, 1, static_cast<int>(std::strlen(before)), before);
        eval();
        setup(CC_GT, 1, 7, "");
        tested.fdtype = STR_ZONED;
        value = sidefld(number(14));
        EXPECT_TRUE(eval()) << "after a comparison of " << std::strlen(before) << " bytes";
        value = sidefld(number(15));
        EXPECT_FALSE(eval());
    }
    fresh("0000015");
    setup(CC_EQ, 1, 7, "000001E");  // the same number, another last byte
    tested.fdtype = STR_ZONED;
    value.fdtype = STR_ZONED;
    cn1 = &cond;
    cnlast = nullptr;
    ssprepare();
    EXPECT_FALSE(cond.cnflags & CNF_QUICK);
    EXPECT_TRUE(eval());
    cn1 = nullptr;
    ssdiffseen = true;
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

namespace {

// What a condition left that anything after it can see.
struct Left {
    bool yes;
    long sign;
    int64_t diff;
    int diffsw;
    int uxdiff;
    int seltot;
    int rc;
    bool operator==(const Left &o) const {
        return yes == o.yes && sign == o.sign && diff == o.diff && diffsw == o.diffsw &&
               uxdiff == o.uxdiff && seltot == o.seltot && rc == o.rc;
    }
};

std::ostream &operator<<(std::ostream &os, const Left &l) {
    return os << "yes " << l.yes << " cf " << l.sign << " DIFF " << l.diff << "/" << l.diffsw
              << " UXADIFF " << l.uxdiff << " seltot " << l.seltot << " rc " << l.rc;
}

Left evaluated() {
    bool yes = eval();
    return Left{yes,
                cf < 0   ? -1L
                : cf > 0 ? 1L
                         : 0L,
                atptrv[AT_DIFF],
                atptrsw[AT_DIFF],
                cmget4(ux + UX_ADIFF),
                cond.seltot,
                cmretcd()};
}

}  // namespace

// A comparison of a record field with a literal takes its quick form once
// selection has prepared it: the same answer, DIFF, UXADIFF and counts as
// the general evaluation, for every code, both length forms, the pad on
// either side and fields that reach past the record area.
TEST(Condition, QuickFormMatchesTheGeneralEvaluation) {
    const char *recs[] = {"ABCD", "A   ", "AB", "ABC\xF0", ""};
    const char *vals[] = {"A", "AB", "ABCD", "A  ", "B", "\x10", ""};
    int quick = 0;
    for (int code = CC_EQ; code <= CC_LE; ++code) {
        for (const char *rec : recs) {
            for (const char *val : vals) {
                for (int pos = 1; pos <= 3; ++pos) {
                    for (int len = 0; len <= 5; ++len) {
                        SCOPED_TRACE(std::string(rec) + " P " + std::to_string(pos) + " LEN " +
                                     std::to_string(len) + " '" + val + "' code " +
                                     std::to_string(code));
                        fresh(rec);
                        setup(code, pos, len, val);
                        if (len == 5) tested.fdlkind = LEN_OP3;  // the literal's length
                        cn1 = &cond;
                        cnlast = nullptr;
                        Left general = evaluated();
                        fresh(rec);
                        cond.seltot = 0;
                        ssprepare();
                        ASSERT_TRUE(cond.cnflags & CNF_QUICK);
                        ASSERT_FALSE(ssdiffseen) << "nothing here reads DIFF";
                        ssdiffseen = true;  // as when something does: DIFF compared too
                        Left quickly = evaluated();
                        EXPECT_EQ(general, quickly);
                        ++quick;
                    }
                }
            }
        }
    }
    EXPECT_EQ(quick, 6 * 5 * 7 * 3 * 6);
    cn1 = nullptr;
}

// DIFF and UXADIFF are kept only when some statement may read them: an
// operand on a pointer, on the common work area or a name in it, a file
// named by such an operand at run time, or a CALL.
TEST(Condition, DiffIsKeptOnlyWhenAStatementMayReadIt) {
    fresh("ABCD");
    setup(CC_EQ, 1, 2, "AX");
    cn1 = &cond;
    cnlast = nullptr;
    ssprepare();
    EXPECT_FALSE(ssdiffseen);
    atptrv[AT_DIFF] = 77;
    EXPECT_FALSE(eval());
    EXPECT_EQ(atptrv[AT_DIFF], 77) << "nobody can see DIFF: it is left as it was";

    CN reader{};
    reader.type1 = CN1_THEN;
    reader.type2 = CN2_PRINT;
    FLD f{};
    reader.cnfld4 = &f;
    cond.next = &reader;
    struct Looker {
        int pkind, lkind;
        char *data;
    } lookers[] = {
        {POS_ATNAME, LEN_CONST, nullptr},     {POS_AT, LEN_CONST, nullptr},
        {POS_DIFFX, LEN_CONST, nullptr},      {POS_NUM, LEN_ATNAME, nullptr},
        {POS_WORK, LEN_CONST, nullptr},       {POS_VRKNAME, LEN_CONST, nullptr},
        {POS_ADDR, LEN_CONST, ux + UX_ADIFF},
    };
    for (const Looker &l : lookers) {
        f = FLD{};
        f.fdpkind = l.pkind;
        f.fdlkind = l.lkind;
        f.fddata = l.data;
        ssprepare();
        EXPECT_TRUE(ssdiffseen) << "position kind " << l.pkind << " length kind " << l.lkind;
    }
    f = FLD{};
    f.fdpkind = POS_NUM;
    f.fdlkind = LEN_CONST;
    reader.type2 = CN2_CALL;
    ssprepare();
    EXPECT_TRUE(ssdiffseen) << "a CALL";
    reader.type2 = CN2_PRINT;
    ssprepare();
    EXPECT_FALSE(ssdiffseen) << "a plain record field";
    ssdiffseen = true;
    cn1 = nullptr;
}

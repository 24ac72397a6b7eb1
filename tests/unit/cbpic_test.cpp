// PIC character-strings: category, size, digits, scale and sign of valid
// PICs, and the reason a bad one is refused.
#include <gtest/gtest.h>

#include <string>

#include "cb.h"

namespace {

// Checks the PIC parser from both sides: a table of valid strings with the attributes each must
// yield, and a table of bad ones with a fragment of the reason expected. Both tests walk their
// table and call cbpic once per row, which fills either the description or the reason text. A new
// rule of the parser therefore needs only a new row, in the table that matches its outcome.
struct PicCase {
    const char *pic;
    int category;
    int64_t size;
    int digits;
    int scale;
    bool sign;
};

TEST(Cbpic, ValidPictures) {
    // S and V take no byte, so S9(7)V99 has size 9. Scale counts the digits right of the decimal
    // point: a P before the digits adds to it, giving PP99 scale 2 + 2 = 4, and a P after them
    // makes it negative, giving 999PP scale -2. Edited items report digits and scale 0 whatever
    // they show; $$,$$9.99CR is 9 positions plus 2 for CR, 11 in all.
    const PicCase cases[] = {
        // Character items.
        {"X", CBC_ALNUM, 1, 0, 0, false},
        {"X(10)", CBC_ALNUM, 10, 0, 0, false},
        {"XXX", CBC_ALNUM, 3, 0, 0, false},
        {"A(5)", CBC_ALPHA, 5, 0, 0, false},
        {"AAB", CBC_ALPHA, 3, 0, 0, false},
        {"A9X", CBC_ALNUM, 3, 0, 0, false},
        {"A99", CBC_ALNUM, 3, 0, 0, false},
        {"XXBXX", CBC_ALNUMED, 5, 0, 0, false},
        {"X(2)/X(2)", CBC_ALNUMED, 5, 0, 0, false},
        {"A0A", CBC_ALNUMED, 3, 0, 0, false},
        // Numbers: digits, sign, V and P.
        {"9", CBC_NUMERIC, 1, 1, 0, false},
        {"9(5)", CBC_NUMERIC, 5, 5, 0, false},
        {"S9(3)", CBC_NUMERIC, 3, 3, 0, true},
        {"S9(7)V99", CBC_NUMERIC, 9, 9, 2, true},
        {"9(2)V9(3)", CBC_NUMERIC, 5, 5, 3, false},
        {"V99", CBC_NUMERIC, 2, 2, 2, false},
        {"99V", CBC_NUMERIC, 2, 2, 0, false},
        {"999PP", CBC_NUMERIC, 3, 3, -2, false},
        {"S9(3)P(3)", CBC_NUMERIC, 3, 3, -3, true},
        {"99PPV", CBC_NUMERIC, 2, 2, -2, false},
        {"PP99", CBC_NUMERIC, 2, 2, 4, false},
        {"VPP99", CBC_NUMERIC, 2, 2, 4, false},
        {"SVPP9", CBC_NUMERIC, 1, 1, 3, true},
        {"9(18)", CBC_NUMERIC, 18, 18, 0, false},
        {"9(38)", CBC_NUMERIC, 38, 38, 0, false},
        // Numeric editing: every position counts, CR and DB two each, V none.
        {"ZZ9.99-", CBC_NUMEDIT, 7, 0, 0, false},
        {"$$,$$9.99CR", CBC_NUMEDIT, 11, 0, 0, false},
        {"99/99/99", CBC_NUMEDIT, 8, 0, 0, false},
        {"***9", CBC_NUMEDIT, 4, 0, 0, false},
        {"+++9", CBC_NUMEDIT, 4, 0, 0, false},
        {"---", CBC_NUMEDIT, 3, 0, 0, false},
        {"Z(5)9DB", CBC_NUMEDIT, 8, 0, 0, false},
        {"ZZZV99", CBC_NUMEDIT, 5, 0, 0, false},
        {"9B9", CBC_NUMEDIT, 3, 0, 0, false},
        {"990", CBC_NUMEDIT, 3, 0, 0, false},
    };
    for (const PicCase &c : cases) {
        CBPIC pic;
        std::string why;
        // A refused string ends the test here, because the attributes checked below mean something
        // only after cbpic succeeds. The checks after it go on past a mismatch, so one run shows
        // each wrong attribute.
        ASSERT_TRUE(cbpic(c.pic, pic, why)) << c.pic << ": " << why;
        EXPECT_EQ(pic.category, c.category) << c.pic;
        EXPECT_EQ(pic.size, c.size) << c.pic;
        EXPECT_EQ(pic.digits, c.digits) << c.pic;
        EXPECT_EQ(pic.scale, c.scale) << c.pic;
        EXPECT_EQ(pic.sign, c.sign) << c.pic;
    }
}

struct BadPic {
    const char *pic;
    const char *why;  // a part of the reason
};

TEST(Cbpic, BadPictures) {
    // Some rows differ only in which rule must catch them. The count in X(99999999999) is too
    // large by itself, while X(2147483647)X has a count that is accepted and becomes too long only
    // when the final X is added. Likewise 9(39) exceeds the limit by one digit, next to the valid
    // 9(38) above.
    const BadPic cases[] = {
        {"", "empty"},
        {"X(0)", "1 or more"},
        {"X()", "1 or more"},
        {"X(3", "without ')'"},
        {"X(A)", "not a number"},
        {"X(99999999999)", "too large"},
        {"(3)", "no PIC symbol"},
        {"Q", "no PIC symbol"},
        {"9(3)Q", "no PIC symbol"},
        {"9S9", "S stands only once, at the start"},
        {"SS9", "S stands only once"},
        {"S(2)9", "no repeat count"},
        {"9V9V9", "V stands only once"},
        {"V(2)9", "no repeat count"},
        {"S", "at least one 9"},
        {"SV", "at least one 9"},
        {"PPP", "at least one 9"},
        {"9(39)", "at most 38 digits"},
        {"9P9", "at an end"},
        {"P9P", "not together"},
        {"9PP9", "at an end"},
        {"9V9PP", "at an end"},
        {"PPV9", "at an end"},
        {"XS", "mixes character positions with S"},
        {"X9V", "mixes character positions with V"},
        {"XZ", "numeric editing"},
        {"X.X", "numeric editing"},
        {"9CR9", "CR or DB stands only once, at the end"},
        {"9CRDB", "CR or DB"},
        {"CR(2)", "no repeat count"},
        {"Z.9.9", "more than one decimal point"},
        {"ZV9.9", "more than one decimal point"},
        {"Z*9", "Z and * do not stand in one PIC"},
        {"+9-", "more than one sign"},
        {"+9CR", "more than one sign"},
        {"S9.99", "S and P do not stand in an edited PIC"},
        {"BB", "no digit position"},
        {"+", "no digit position"},
        {"9E99", "floating-point"},
        {"N(3)", "national"},
        {"G(2)", "national"},
        {"1(8)", "boolean"},
        {"X(2147483647)X", "too long"},
        {"XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", "80"},
    };
    for (const BadPic &c : cases) {
        // Declared inside the loop so that no reason left from the row before can satisfy the
        // search below.
        CBPIC pic;
        std::string why;
        EXPECT_FALSE(cbpic(c.pic, pic, why)) << c.pic;
        // Looks for a fragment only, so the wording around it may change without breaking the row,
        // yet a refusal for a different reason still fails.
        EXPECT_NE(why.find(c.why), std::string::npos) << c.pic << ": " << why;
    }
}

}  // namespace

// Operation statements: the operand slots, conversion codes, sub-operations,
// translation tables and errors that each operation statement compiles to.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "ctla_harness.h"
#include "qvlat.h"
#include "qvleq.h"
#include "qvlga.h"
#include "vrktran.h"

namespace {

using ctla::Ctla;

// A fresh analysis with the two predefined pointers; @A and @B get the
// numbers 2 and 3 in order of first mention.
void fresh() {
    Ctla::reset();
    if (at1 != nullptr) atkillc();
    atmake("");
    atmake("\xD1\xFF");
    cmchktyp = 0;
    cmtod = 0x00123456;
}

// One descriptor as text: position kind:constant[@pointer][/flags], length
// kind:constant[@pointer][/flags], type, the bytes of a short literal, the
// end position and the next term.
std::string fd(const FLD *f) {
    if (f == nullptr) return "-";
    char buf[160];
    int n = std::snprintf(buf, sizeof buf, "P%d:%d", f->fdpkind, f->fdpval);
    if (f->fdpptr) n += std::snprintf(buf + n, sizeof buf - n, "@%d", f->fdpptr);
    if (f->fdpflags) n += std::snprintf(buf + n, sizeof buf - n, "/%x", f->fdpflags);
    n += std::snprintf(buf + n, sizeof buf - n, " L%d:%d", f->fdlkind, f->fdlval);
    if (f->fdlptr) n += std::snprintf(buf + n, sizeof buf - n, "@%d", f->fdlptr);
    if (f->fdlflags) n += std::snprintf(buf + n, sizeof buf - n, "/%x", f->fdlflags);
    if (f->fdtype) n += std::snprintf(buf + n, sizeof buf - n, " T%d", f->fdtype);
    std::string s(buf);
    if (f->fdpkind == POS_ADDR && f->fddata != nullptr && f->fddlen > 0 && f->fddlen <= 16) {
        s += " =x'";
        for (int i = 0; i < f->fddlen; ++i) {
            char h[3];
            std::snprintf(h, sizeof h, "%02X", static_cast<unsigned char>(f->fddata[i]));
            s += h;
        }
        s += "'";
    }
    if (f->fdend != nullptr) s += " E[" + fd(f->fdend) + "]";
    if (f->fdnext != nullptr) s += " N[" + fd(f->fdnext) + "]";
    return s;
}

constexpr const char *kSkip = "?";  // operand not checked

struct Case {
    const char *stmt;
    int err;
    const char *f1, *f2, *f3, *f4;
    int cnval;
    int type3;
};

void run(const Case *cases, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const Case &c = cases[i];
        fresh();
        ctla::Result r = ctla::compile(c.stmt);
        const CN *node = r.node;
        std::string what = std::string("statement: ") + c.stmt;
        EXPECT_EQ(r.err, c.err) << what;
        if (c.err != 0 && c.err != ERR_UNUSED) continue;
        const char *want[] = {c.f1, c.f2, c.f3, c.f4};
        const FLD *got[] = {node->cnfld1, node->cnfld2, node->cnfld3, node->cnfld4};
        for (int k = 0; k < 4; ++k)
            if (std::strcmp(want[k], kSkip) != 0) {
                EXPECT_EQ(fd(got[k]), want[k]) << what << " op" << k + 1;
            }
        if (c.cnval >= 0) {
            EXPECT_EQ(node->cnval, c.cnval) << what;
        }
        if (c.type3 >= 0) {
            EXPECT_EQ(node->type3, c.type3) << what;
        }
    }
}

const char *S = kSkip;

}  // namespace

// @ pointers, the record length and the return code: the target and the
// source as a typed field, a number, a pointer value or a position.
TEST(Qvlga, PointerLengthAndReturnCode) {
    const Case cases[] = {
        {"@A = 10", 0, "P7:0@2/8 L1:4 T2", "-", "P20:10/8 L1:1 T2", "-", 0, -1},
        {"@ = 5 AT 10 TYPE=C", 0, "P6:0/8 L1:4 T2", "-", "P1:9 L1:5 T3", "-", 0x32, -1},
        {"@A = @B", 0, S, "-", "P7:0@3/8 L1:1 T2", "-", 0, -1},
        {"@A = L", 0, S, "-", "P5:0/8 L1:1 T2", "-", 0, -1},
        {"@A = 2 AT 1", 0, S, "-", "P1:0 L1:2 T4", "-", 0x42, -1},
        {"@A+1 = 5", 127, S, S, S, S, -1, -1},
        {"@A+@B = 5", 127, S, S, S, S, -1, -1},
        {"NOW L 80", 0, "P5:0 L1:4 T2", "-", "P20:80/8 L1:1 T2", "-", 0, -1},
        {"NOW RECSIZE 0", 0, S, "-", "P20:0/28 L1:1 T2", "-", 0, -1},
        {"NOW L -1", 9, S, S, S, S, -1, -1},
        {"NOW LRECL = 1 4 TYPE=B", 0, S, "-", "P1:0 L1:4/1 T2", "-", 0x22, -1},
        {"NOW LRECL = 1 5 TYPE=B", 62, S, S, S, S, -1, -1},
        {"NOW RC 0", 0, "P18:0 L1:4 T2", "-", "P20:0/28 L1:1 T2", "-", 0, -1},
        {"NOW RETCD 2 AT 1", 0, S, "-", "P1:0 L1:2 T4", "-", 0x42, -1},
        {"NOW RC = 1 17 TYPE=P", 62, S, S, S, S, -1, -1},
        {"NOW RC = 1 31 TYPE=Z", 0, S, "-", "P1:0 L1:31/1 T7", "-", 0x72, -1},
        {"NOW RC = 1 32 TYPE=Z", 62, S, S, S, S, -1, -1},
        {"NOW RC 'X'", 7, S, S, S, S, -1, -1},
        {"NOW RC = UXLINE", 0, S, "-", "P19:1920/42 L1:1", "-", 0, -1},
        {"NOW RC = 4 AT UXLINE TYPE=B", 0, S, "-", "P19:1920/42 L1:4 T2", "-", 0x22, -1},
    };
    run(cases, std::size(cases));
}

// RANDOM: the destination and its conversion code, the range, the work word
// kept in its own descriptor and the seed.
TEST(Qvlga, Random) {
    const Case cases[] = {
        {"RANDOM 4 AT 1 TYPE=B RANGE 1 6", 0, "P1:0 L1:4 T2", "P1:0 L1:6/1",
         "P19:0/2 L1:4 T2 =x'00000000'", S, 0x22, -1},
        {"RANDOM 4 AT 1 TYPE=B RANGE 0 9", 0, S, "P1:-1/20 L1:10/1", S, S, 0x22, -1},
        {"GEN 5 AT 1 TYPE=C", 0, "P1:0 L1:5 T3", "P1:0 L1:26", S, S, 0x23, -1},
        {"GENERATE 5 AT 1 TYPE=C RANGE 'XY'", 0, S, "P19:0/2 L1:2 T3 =x'5859'", S, S, 0x23, -1},
        {"RANDOM 3 AT 1 RANGE 1 100", 0, "P1:0 L1:3 T4", S, S, S, 0x24, -1},
        {"RANDOM 4 AT 1 TYPE=B", 94, S, S, S, S, -1, -1},
        {"RANDOM 4 AT 1", 94, S, S, S, S, -1, -1},
        {"RANDOM 4 AT 1 TYPE=B RANGE A 6", 7, S, S, S, S, -1, -1},
    };
    run(cases, std::size(cases));

    // The work word is the descriptor's own position constant.
    fresh();
    CN *n = ctla::compile("RANDOM 4 AT 1 TYPE=B RANGE 1 6").node;
    EXPECT_EQ(n->cnfld3->fddata, reinterpret_cast<char *>(&n->cnfld3->fdpval));

    // Seeds: BASE and the first four bytes of its token, in EBCDIC unless
    // hexadecimal; without BASE the time of day and the selection number.
    struct Seed {
        const char *stmt;
        uint32_t seed;
    } seeds[] = {
        {"RANDOM 4 AT 1 TYPE=B RANGE 1 6 BASE ABCD", 0xC1C2C3C4u},
        {"RANDOM 4 AT 1 TYPE=B RANGE 1 6 BASE ABCDEF", 0xC1C2C3C4u},
        {"RANDOM 4 AT 1 TYPE=B BASE AB RANGE 1 6", 0xC1C24040u},
        {"RANDOM 4 AT 1 TYPE=B RANGE 1 6 BASE X'01020304'", 0x01020304u},
        {"RANDOM 4 AT 1 TYPE=B RANGE 1 6 BASE ''", 0x40774040u},
        {"RANDOM 4 AT 1 TYPE=B RANGE 1 6", 0x00123456u ^ 0x70010000u},
    };
    for (const Seed &s : seeds) {
        fresh();
        ctla::Result r = ctla::compile(s.stmt);
        ASSERT_EQ(r.err, 0) << s.stmt;
        EXPECT_EQ(fd(r.node->cnfld4).substr(0, 4), "P20:") << s.stmt;
        EXPECT_EQ(static_cast<uint32_t>(r.node->cnfld4->fdpval), s.seed) << s.stmt;
        EXPECT_EQ(r.node->cnfld4->fdlval, 4) << s.stmt;
    }
}

// ADD, SUB, MULT, DIV: which value goes where, the statement's type, INTO
// and REM, and the errors.
TEST(Qvlga, Arithmetic) {
    const Case cases[] = {
        {"ADD 5 TO 3 AT 10 TYPE=P", 0, "-", "-", "P19:0/2 L1:1 T4 =x'5C'", "P1:9 L1:3 T4", 0x44,
         -1},
        {"ADD -5 TO 3 AT 10", 0, "-", "-", "P19:0/82 L1:1 T4 =x'5D'", "P1:9 L1:3 T4", 0x44, -1},
        {"ADD 5 AT 1 TO 3 AT 10 INTO 4 AT 20", 0, "P1:19 L1:4 T4", "-", "P1:0 L1:5 T4",
         "P1:9 L1:3 T4", 0x44, -1},
        {"ADD 2147483648 TO 8 AT 1", 0, "-", "-", "P19:0/2 L1:6 T4 =x'02147483648C'", S, 0x44, -1},
        {"SUB 1 FROM 2 AT 5 TYPE=B", 0, "-", "-", "P20:1/8 L1:4 T2", "P1:4 L1:2 T2", 0x22, -1},
        {"SUBTRACT 3 AT 1 FR 3 AT 4 TYPE=Z", 0, "-", "-", "P1:0 L1:3 T7", "P1:3 L1:3 T7", 0x77, -1},
        {"ADD 1 TO 2 TYPE=B INTO 4 AT 1", 0, "P1:0 L1:4 T2", "-", "P20:1/8 L1:4 T2",
         "P20:2/8 L1:4 T2", 0x22, -1},
        {"MULT 4 AT 1 BY 3", 0, "-", "-", "P19:0/2 L1:1 T4 =x'3C'", "P1:0 L1:4 T4", 0x44, -1},
        {"MULTIPLY 65536 BY 65536 TYPE=B INTO 8 AT 1 TYPE=P", 0, "P1:0 L1:8 T4", "-",
         "P20:65536/8 L1:4 T2", "P20:65536/8 L1:4 T2", 0x22, -1},
        {"DIV 4 AT 1 BY 3 REM 2 AT 20 INTO 4 AT 10", 0, "P1:9 L1:4 T4", "P1:19 L1:2 T4",
         "P19:0/2 L1:1 T4 =x'3C'", "P1:0 L1:4 T4", 0x44, -1},
        {"DIVIDE 3 INTO 4 AT 1", 0, "-", "-", "P19:0/2 L1:1 T4 =x'3C'", "P1:0 L1:4 T4", 0x44, -1},
        {"DIV 3 AT 9 INTO 4 AT 1 INTO 4 AT 20", 0, "P1:19 L1:4 T4", "-", "P1:8 L1:3 T4",
         "P1:0 L1:4 T4", 0x44, -1},
        // Errors.
        {"ADD 1 TO @A TYPE=B", 59, S, S, S, S, -1, -1},
        {"ADD 1 AT 5 TO 2 TYPE=B", 78, S, S, S, S, -1, -1},
        {"ADD 1 AT 5 TO 2", 78, S, S, S, S, -1, -1},
        {"ADD 1 AT 5 TO @A TYPE=B", 78, S, S, S, S, -1, -1},
        {"ADD 1 AT 5 2 AT 6", 51, S, S, S, S, -1, -1},
        {"SUB 1 AT 5 TO 2 AT 6", 52, S, S, S, S, -1, -1},
        {"MULT 4 AT 1 3", 81, S, S, S, S, -1, -1},
        {"MULT 4 AT 1 INTO 3", 81, S, S, S, S, -1, -1},
        {"DIV 4 AT 1 BY 9 AT 10", 62, S, S, S, S, -1, -1},
        {"ADD 1 TO 3 AT 10 TYPE=X", 79, S, S, S, S, -1, -1},
    };
    run(cases, std::size(cases));
}

// P, LET, ASSGN, MOD: the field, the sub-operation, the value and the fill.
TEST(Qvlga, ModifyAField) {
    const Case cases[] = {
        {"P 10 LEN 1 OR X'80'", 0, "P1:9 L1:1", "-", "P19:0/2 L1:1 T3 =x'80'", "-", 0, GA_MOD_OR},
        {"P 10 = 'ABC'", 0, "P1:9 L10:0", "-", "P19:0/2 L1:3 T3 =x'414243'", "-", 0,
         GA_MOD_REPLACE},
        {"POS 10 LEN 2 XOR X'FF'", 0, "P1:9 L1:2", "-", S, "-", 0, GA_MOD_XOR},
        {"LET P 10 LEN 2 = P 20", 0, "P1:9 L1:2", "-", "P1:19 L8:0", "-", 0, GA_MOD_REPLACE},
        {"MOD 5 AT 10 AND X'0F'", 0, "P1:9 L1:5", "-", S, "-", 0, GA_MOD_AND},
        {"ASSGN P 1 LEN 2 MOD 'AB'", 0, "P1:0 L1:2", "-", S, "-", 0, GA_MOD_REPLACE},
        {"P 10 20 = 'X'", 0, "P1:9 L1:11/1", "-", S, "-", 0, GA_MOD_REPLACE},
        {"P 10 = ABC", 0, S, "-", "P19:0/2 L1:3 T3 =x'414243'", "-", 0, GA_MOD_REPLACE},
        {"P 10 = 'AB' EBCDIC", 0, S, "-", "P19:0/2 L1:2 T3 =x'C1C2'", "-", 0, GA_MOD_REPLACE},
        {"LET P 10 LEN 3 = 2 AT 20", 0, S, "-", "P1:19 L1:2", "-", 0, GA_MOD_REPLACE},
        {"P 10 = P 20", 69, S, S, S, S, -1, -1},
        // The AT form is a field of LET, not of P.
        {"LET 2 AT 10 = 'AB'", 0, "P1:9 L1:2", "-", S, "-", 0, GA_MOD_REPLACE},
        {"P 2 AT 10 = 'AB'", ERR_UNUSED, S, S, S, S, -1, -1},
        {"P 2 AT 10 = 'AB' FILL '*'", ERR_UNUSED, S, S, S, S, -1, -1},
    };
    run(cases, std::size(cases));

    struct Fill {
        const char *stmt;
        char fill;
    } fills[] = {
        {"P 10 LEN 2 XOR X'FF'", ' '},     {"P 10 LEN 2 XOR X'FF' FILL X'00'", '\0'},
        {"P 10 LEN 2 = 'A' PAD '*'", '*'}, {"MOVE 'AB' TO 1 LEN 4 FILL '*'", '*'},
        {"MOVE 'AB' TO 1 LEN 4", ' '},
    };
    for (const Fill &f : fills) {
        fresh();
        ctla::Result r = ctla::compile(f.stmt);
        EXPECT_EQ(r.err, 0) << f.stmt;
        EXPECT_EQ(r.node->cnfill, f.fill) << f.stmt;
    }
}

// MOVE, COMPRESS, EXPAND: source first, destination first, lengths borrowed.
TEST(Qvlga, MoveCompressExpand) {
    const Case cases[] = {
        {"MOVE 10 FROM 5 TO 20", 0, "P1:19 L10:0", "-", "P1:4 L1:10", "-", 0, -1},
        {"MOVE TO 20 FROM P 1 LEN 10", 0, "P1:19 L10:0", "-", "P1:0 L1:10", "-", 0, -1},
        {"MOVE FROM 1 5 TO 20", 0, "P1:19 L10:0", "-", "P1:0 L1:5/1", "-", 0, -1},
        {"MOVE 'ABC' TO 10", 0, "P1:9 L10:0", "-", "P19:0/2 L1:3 T3 =x'414243'", "-", 0, -1},
        {"MOVE 5 TO 10 FROM 20", 0, "P1:9 L10:0", "-", "P1:19 L1:5", "-", 0, -1},
        {"MOVE P 1 TO 20 LEN 4", 0, "P1:19 L1:4", "-", "P1:0 L8:0", "-", 0, -1},
        // L is an end position here, and the 5 is left over.
        {"MOVE P 1 L 5 TO 20", ERR_UNUSED, "P1:19 L10:0", "-", "P1:0 L5:0/1 E[P2:0 L0:0]", "-", 0,
         -1},
        {"COMPRESS 1 100 TO 200", 0, "P1:199 L10:0", "-", "P1:0 L1:100/1", "-", 0, -1},
        {"CMPRS P 1", 0, "P0:0 L7:0", "-", "P1:0 L2:0", "-", 0, -1},
        {"EXPAND P 1 TO 200 LEN 50", 0, "P1:199 L1:50", "-", "P1:0 L2:0", "-", 0, -1},
        {"XPND 1 10", 0, "P0:0 L10:0", "-", "P1:0 L1:10/1", "-", 0, -1},
        // Errors.
        {"MOVE 5 TO 10", 7, S, S, S, S, -1, -1},
        {"MOVE 5 AT 1 20 AT 30", 51, S, S, S, S, -1, -1},
        {"MOVE TO 20 P 1 LEN 10", 52, S, S, S, S, -1, -1},
        {"MOVE P 1 TO P 10", 69, S, S, S, S, -1, -1},
        {"MOVE 'AB' TO 1 LEN 4 FILL 'XY'", 46, S, S, S, S, -1, -1},
    };
    run(cases, std::size(cases));
}

// TRAN, UPPER, LOWER, CVA, CVE: the table named, a table field, or a table
// of the statement's own made from two strings.
TEST(Qvlga, Translate) {
    const Case cases[] = {
        {"UPPER 1 20", 0, "P0:0 L10:0", "-", "P1:0 L1:20/1", S, 0, -1},
        {"TRAN 1 20 LOWER TO 30", 0, "P1:29 L10:0", "-", "P1:0 L1:20/1", S, 0, -1},
        {"TR P 1 LEN 5 PRINT", 0, "P0:0 L10:0", "-", "P1:0 L1:5", S, 0, -1},
        {"UPPER P 1", 0, "P0:0 L7:0", "-", "P1:0 L2:0", S, 0, -1},
        {"TRAN 1 10 TAB 256 AT 100", 0, S, "-", S, "P1:99 L1:256", 0, -1},
        {"TRAN 1 10 TAB 100 355", 0, S, "-", S, "P1:99 L1:256/1", 0, -1},
        {"TRAN 1 10 TAB 100", 0, S, "-", S, "P1:99 L1:256", 0, -1},
        {"TRAN 1 10 TAB 10 AT 100", 144, S, S, S, S, -1, -1},
        {"TRAN 1 10 'ab' 'xyz'", 145, S, S, S, S, -1, -1},
        {"TRAN 1 10 'ab'", 145, S, S, S, S, -1, -1},
        {"NOW UPPER", 51, S, S, S, S, -1, -1},
    };
    run(cases, std::size(cases));

    struct Named {
        const char *stmt;
        const unsigned char *table;
        int cnval;
    } named[] = {
        {"UPPER 1 20", ttab_uc, 0},           {"LOWER 1 20", ttab_lc, 0},
        {"TRAN 1 3 PRINT", ttab_tc, 0},       {"TRAN 1 3 ASCII", ttab_ea, 0},
        {"TRAN 1 3 CVEA", ttab_ea, 0},        {"TRAN 1 3 EBCDIC", ttab_ae, 0},
        {"TRAN 1 3 CVAE", ttab_ae, 0},        {"CVA 1 10", ttab_ea, CVC_CVA},
        {"CVE 1 10 TO 20", ttab_ae, CVC_CVE},
    };
    for (const Named &t : named) {
        fresh();
        ctla::Result r = ctla::compile(t.stmt);
        ASSERT_EQ(r.err, 0) << t.stmt;
        EXPECT_EQ(r.node->type2, CN2_TRAN) << t.stmt;
        EXPECT_EQ(r.node->cnval, t.cnval) << t.stmt;
        ASSERT_NE(r.node->cnfld4, nullptr) << t.stmt;
        EXPECT_EQ(r.node->cnfld4->fddata, reinterpret_cast<const char *>(t.table)) << t.stmt;
        EXPECT_EQ(fd(r.node->cnfld4), "P19:0/2 L1:256") << t.stmt;
    }

    // A table of the statement's own: a to x, b to y, c to z, the rest
    // unchanged; the first of two mappings of one character wins.
    struct Own {
        const char *stmt;
        const char *from, *to;
    } own[] = {
        {"TRAN 1 10 'abc' 'xyz'", "abc", "xyz"},
        {"TRAN 1 10 'aa' 'xy'", "a", "x"},
        {"TRAN 1 10 'AB' EBC X'0102'", "\xC1\xC2", "\x01\x02"},
    };
    for (const Own &o : own) {
        fresh();
        ctla::Result r = ctla::compile(o.stmt);
        ASSERT_EQ(r.err, 0) << o.stmt;
        const unsigned char *tab = reinterpret_cast<unsigned char *>(r.node->cnfld4->fddata);
        EXPECT_EQ(r.node->cnfld4->fdlval, 256);
        for (int c = 0; c < 256; ++c) {
            const char *at = std::strchr(o.from, c);
            int want =
                (c != 0 && at != nullptr) ? static_cast<unsigned char>(o.to[at - o.from]) : c;
            EXPECT_EQ(tab[c], want) << o.stmt << " byte " << c;
        }
    }
}

// Conversions: the code from the verb, the operand types, the destination
// length from the source, INTO or a mask, and the errors.
TEST(Qvlga, Conversions) {
    const Case cases[] = {
        {"CVHC 1 8 TO 20", 0, "P1:19 L1:4 T3", "-", "P1:0 L1:8/1 T8", "-", 0x83, -1},
        {"CVHC 1 9 TO 20", 0, "P1:19 L1:4 T3", "-", S, "-", 0x83, -1},
        {"CVCH 1 4 TO 20", 0, "P1:19 L1:8 T8", "-", "P1:0 L1:4/1 T3", "-", 0x38, -1},
        {"CVH 1 4 TO 20", 0, "P1:19 L1:8 T8", "-", S, "-", 0x38, -1},
        {"CVHC 1 L TO 20", 0, "P1:19 L7:0 T3", "-", "P1:0 L5:0/1 T8 E[P2:0 L0:0]", "-", 0x83, -1},
        {"PACK 1 5 TO 10 12", 0, "P1:9 L1:3/1 T4", "-", "P1:0 L1:5/1 T3", "-", 0x34, -1},
        {"PK 'ABC' TO 10 LEN 2", 0, "P1:9 L1:2 T4", "-", "P19:0/2 L1:3 T3 =x'414243'", "-", 0x34,
         -1},
        {"UNPK 1 3 TO 10 LEN 5", 0, "P1:9 L1:5 T3", "-", "P1:0 L1:3/1 T4", "-", 0x43, -1},
        {"PACKB 1 3 TO 10 LEN 4", 0, S, "-", S, "-", 0x32, -1},
        {"UNPKB 1 4 TO 10 LEN 5", 0, S, "-", S, "-", 0x23, -1},
        {"CVB 1 3 TO 10 LEN 4", 0, "P1:9 L1:4 T2", "-", "P1:0 L1:3/1 T4", "-", 0x42, -1},
        {"CVD 1 4 TO 10 LEN 3", 0, S, "-", S, "-", 0x24, -1},
        {"CVPZ 1 3 TO 10 LEN 5", 0, "P1:9 L1:5 T7", "-", "P1:0 L1:3/1 T4", "-", 0x47, -1},
        {"CVZP 1 3 TO 10 LEN 2", 0, S, "-", S, "-", 0x74, -1},
        {"CVPC 1 4 TO 10 INTO 8", 0, "P1:9 L1:8 T3", "-", S, "-", 0x43, -1},
        {"CVPC FROM 1 3 TO 10", 59, S, S, S, S, -1, -1},
        {"CVPC 1 4 TO 10 FMT 'zz9s'", 0, "P1:9 L1:4 T3", "-", S, "P19:0/2 L1:4 T3 =x'30303953'",
         0x43, -1},
        {"UNPK 1 3 TO 10 LEN 2 FORMAT 'Z,ZZ9+'", 0, "P1:9 L1:6 T3", "-", S,
         "P19:0/2 L1:6 T3 =x'302C30303953'", 0x43, -1},
        {"CVCH 1 2 TO 10 FMAT '9999'", 0, "P1:9 L1:4 T8", "-", S, S, 0x38, -1},
        // Errors.
        {"CVPC 1 4 TO 10", 59, S, S, S, S, -1, -1},
        {"CVCH 1 300 TO 10 700", 80, S, S, S, S, -1, -1},
        {"CVCP 1 5 TO 10 30", 80, S, S, S, S, -1, -1},
        {"CVCF 1 4 TO 10", 1, S, S, S, S, -1, -1},
        {"CVFC 1 4 TO 10", 1, S, S, S, S, -1, -1},
        {"CVHC P 1 TO 20", 59, S, S, S, S, -1, -1},
        {"CVHC P 1 TO 20 LEN 4", 69, S, S, S, S, -1, -1},
        {"CVPC P 1 TO 20 LEN 4", 69, S, S, S, S, -1, -1},
        {"CVCH 1 4", 51, S, S, S, S, -1, -1},
    };
    run(cases, std::size(cases));
}

// The sign form of the display numbers a conversion writes: SIGN anywhere
// in the statement, the last one winning; without it the run's form.
TEST(Qvlga, ConversionSignForms) {
    const Case cases[] = {
        {"CVPZ 1 3 TO 10 LEN 5", 0, "P1:9 L1:5 T7", "-", "P1:0 L1:3/1 T4", "-", 0x47, 0},
        {"CVPZ 1 3 TO 10 LEN 5 SIGN=ASCII", 0, "P1:9 L1:5 T7", "-", "P1:0 L1:3/1 T4", "-", 0x47,
         GA_SIGN_ASCII},
        {"UNPK SIGN ASCII 1 3 TO 10 LEN 5", 0, "P1:9 L1:5 T3", "-", "P1:0 L1:3/1 T4", "-", 0x43,
         GA_SIGN_ASCII},
        {"CVBZ 1 4 TO 10 LEN 5 SIGN=EBCDIC", 0, S, "-", S, "-", 0x27, 0},
        {"CVBZ 1 4 TO 10 LEN 5 SIGN=EBCDIC SIGN=ASCII", 0, S, "-", S, "-", 0x27, GA_SIGN_ASCII},
        {"PACK 1 5 TO 10 LEN 3 SIGN=ASCII", 0, S, "-", S, "-", 0x34, GA_SIGN_ASCII},
        {"PACK 1 5 TO 10 LEN 3 SIGN=LEAD", 0, S, "-", S, "-", 0x34, GA_SIGN_LEAD},
        {"CVPZ 1 3 TO 10 LEN 5 SIGN=LEADING SIGN=ASCII", 0, S, "-", S, "-", 0x47,
         GA_SIGN_LEAD | GA_SIGN_ASCII},
        {"CVPZ 1 3 TO 10 LEN 5 SIGN=LEAD SIGN=TRAILING", 0, S, "-", S, "-", 0x47, 0},
        {"CVPZ 1 3 TO 10 LEN 5 SIGN=LOW", 170, S, S, S, S, -1, -1},
        {"CVPZ 1 3 TO 10 LEN 5 SIGN", 170, S, S, S, S, -1, -1},
    };
    run(cases, std::size(cases));
    // OPTION SIGN sets the form of the statements after it.
    fresh();
    cmzsign = CVZ_ASCII;
    ctla::Result r = ctla::compile("CVPZ 1 3 TO 10 LEN 5");
    EXPECT_EQ(r.err, 0);
    EXPECT_EQ(r.node->type3, GA_SIGN_ASCII);
    r = ctla::compile("CVPZ 1 3 TO 10 LEN 5 SIGN=EBCDIC");
    EXPECT_EQ(r.node->type3, 0);
    r = ctla::compile("RANDOM 4 AT 1 TYPE=Z RANGE -5 5");
    EXPECT_EQ(r.err, 0);
    EXPECT_EQ(r.node->type3, GA_SIGN_ASCII);
    cmzsign = CVZ_LETTERS;
}

// A TYPE= on an operand of a conversion: taken when it names the type the
// conversion gives that operand (the operands are as without the clause),
// left for error 45 when it names another. On the display side of the
// conversions that read or write display decimal (PACK, PACKB, UNPK,
// UNPKB and their CV spellings), C and Z are the same representation.
TEST(Qvlga, ConversionTypesThatAgree) {
    const char *P3 = "P1:0 L1:3/1 T4";  // source 1 3, packed
    const char *C6 = "P1:9 L1:6/1 T3";  // target 10 15, character
    const Case cases[] = {
        {"CVPC 1 3 TYPE=P TO 10 15", 0, C6, "-", P3, "-", 0x43, -1},
        {"CVPC 1 3 TYPE=P TO 10 15 TYPE=C", 0, C6, "-", P3, "-", 0x43, -1},
        {"CVPC 1 3 TY=P TO 10 15 TY=Z", 0, C6, "-", P3, "-", 0x43, -1},
        {"CVPC 3 AT 1 TYPE=P TO 6 AT 10 TYPE=C", 0, "P1:9 L1:6 T3", "-", "P1:0 L1:3 T4", "-", 0x43,
         -1},
        {"CVPC TO 10 15 TYPE=C FROM 1 3 TYPE=P", 0, C6, "-", P3, "-", 0x43, -1},
        {"CVPC FROM 1 3 TYPE=P TO 10 15", 0, C6, "-", P3, "-", 0x43, -1},
        {"CVPZ 1 3 TYPE=P TO 10 15 TYPE=Z", 0, "P1:9 L1:6/1 T7", "-", P3, "-", 0x47, -1},
        {"CVPZ 1 3 TYPE=P TO 10 15 TYPE=C", 0, "P1:9 L1:6/1 T7", "-", P3, "-", 0x47, -1},
        {"CVCP 10 15 TYPE=Z TO 1 3 TYPE=P", 0, P3, "-", C6, "-", 0x34, -1},
        {"PACK 10 15 TYPE=C TO 1 3", 0, P3, "-", C6, "-", 0x34, -1},
        {"CVCB 10 15 TYPE=Z TO 1 4 TYPE=B", 0, "P1:0 L1:4/1 T2", "-", C6, "-", 0x32, -1},
        {"CVBP 1 4 TYPE=B TO 10 12 TYPE=P", 0, "P1:9 L1:3/1 T4", "-", "P1:0 L1:4/1 T2", "-", 0x24,
         -1},
        {"CVBC 1 4 TYPE=B TO 10 15 TYPE=Z", 0, C6, "-", "P1:0 L1:4/1 T2", "-", 0x23, -1},
        {"CVCH 1 3 TYPE=C TO 10", 0, "P1:9 L1:6 T8", "-", "P1:0 L1:3/1 T3", "-", 0x38, -1},
        // Types that disagree keep error 45.
        {"CVPC 1 3 TYPE=B TO 10 15", 45, S, S, S, S, -1, -1},
        {"CVPC 1 3 TYPE=C TO 10 15", 45, S, S, S, S, -1, -1},
        {"CVPC 1 3 TYPE=Z TO 10 15", 45, S, S, S, S, -1, -1},
        {"CVPC 1 3 TO 10 15 TYPE=P", 45, S, S, S, S, -1, -1},
        {"CVPC 1 3 TO 10 15 TYPE=B", 45, S, S, S, S, -1, -1},
        {"CVPZ 1 3 TO 10 15 TYPE=P", 45, S, S, S, S, -1, -1},
        {"CVCP 10 15 TYPE=P TO 1 3", 45, S, S, S, S, -1, -1},
        {"CVCP 10 15 TO 1 3 TYPE=Z", 45, S, S, S, S, -1, -1},
        // Raw bytes and hexadecimal text are no display decimal.
        {"CVCH 1 3 TYPE=Z TO 10", 45, S, S, S, S, -1, -1},
        {"CVCH 1 3 TYPE=P TO 10", 45, S, S, S, S, -1, -1},
        {"CVHC 1 6 TO 10 TYPE=Z", 45, S, S, S, S, -1, -1},
        // Not a type letter, a quoted value, a value too long: as before.
        {"CVPC 1 3 TYPE=X TO 10 15", 45, S, S, S, S, -1, -1},
        {"CVPC 1 3 TYPE='P' TO 10 15", 45, S, S, S, S, -1, -1},
        {"CVPC 1 3 TYPE=PACKED TO 10 15", 45, S, S, S, S, -1, -1},
        // Other statements fix no type: a TYPE= stays unused there.
        {"MOVE 1 3 TYPE=C TO 10", 45, S, S, S, S, -1, -1},
        {"UPPER 1 3 TYPE=C", 45, S, S, S, S, -1, -1},
    };
    run(cases, std::size(cases));
}

// The same through EQU names, as names made from a copybook are used: a
// packed name serves a condition and a conversion's source, a zoned name a
// conversion's target; a binary name is no source of CVPC.
TEST(Qvlga, ConversionTypesFromNames) {
    fresh();
    eq1 = eqz = eqc = nullptr;
    ASSERT_EQ(ctla::compile("EQU BAL 5 AT 39 TYPE=P").err, 0);
    ASSERT_EQ(ctla::compile("EQU TXT 10 AT 60 TYPE=Z").err, 0);
    ASSERT_EQ(ctla::compile("EQU NUM 4 AT 70 TYPE=B").err, 0);
    ctla::Result r = ctla::compile("CVPC BAL TO TXT");
    EXPECT_EQ(r.err, 0);
    EXPECT_EQ(fd(r.node->cnfld3), "P1:38 L1:5 T4");
    EXPECT_EQ(fd(r.node->cnfld1), "P1:59 L1:10 T3");
    r = ctla::compile("CVBC NUM TO TXT FMT 'S999999999'");
    EXPECT_EQ(r.err, 0);
    EXPECT_EQ(fd(r.node->cnfld3), "P1:69 L1:4 T2");
    r = ctla::compile("CVCP TXT TO BAL");
    EXPECT_EQ(r.err, 0);
    EXPECT_EQ(ctla::compile("CVPC NUM TO TXT").err, 45);
    EXPECT_EQ(ctla::compile("CVBC BAL TO TXT").err, 45);
    eq1 = eqz = eqc = nullptr;
}

// CVDATE and TOUCH.
TEST(Qvlga, DateAndFileTime) {
    const Case cases[] = {
        {"CVDATE NOW TO DATECB", 0, "P10:1604 L0:0", "-", S, "-", -1, -1},
        {"CVDATE NOW", 45, S, S, S, S, -1, -1},
        {"CVDATE NOW TO DATE", 45, S, S, S, S, -1, -1},
        {"NOW CVDATE", 5, S, S, S, S, -1, -1},
        {"TOUCH 'A.DAT' FTIME '2024'", 0, "P19:0/2 L1:5 T3 =x'412E444154'", "-",
         "P19:0/2 L1:4 T3 =x'32303234'", "-", -1, -1},
        {"UTIME FILE OUT.DAT 20240229", 0, "P19:0/2 L1:7 T3 =x'4F55542E444154'", "-",
         "P19:0/2 L1:8 T3 =x'3230323430323239'", "-", -1, -1},
        {"TOUCH 1 8 FTIME 10 19", 0, "P1:0 L1:8/1", "-", "P1:9 L1:10/1", "-", -1, -1},
        {"TOUCH 'A.DAT'", 5, S, S, S, S, -1, -1},
    };
    run(cases, std::size(cases));
}

// The helpers: TO/INTO and FR/FROM anywhere, and the length check of a
// conversion code.
TEST(Qvlga, Helpers) {
    fresh();
    cnmake();
    cnc->type1 = CN1_NOW;
    ctla::tokenise("A TO B");
    tokfu();
    EXPECT_EQ(tointo(), 1);
    EXPECT_STREQ(tkc->str, "B");
    ctla::tokenise("A INTO B");
    tokfu();
    EXPECT_EQ(tointo(), 1);
    ctla::tokenise("A B");
    tokfu();
    EXPECT_EQ(tointo(), 0);
    EXPECT_EQ(cmerrnum, 0);
    EXPECT_EQ(frfrom(), 0);
    EXPECT_EQ(cmerrnum, 52);
    seterr(0);
    ctla::tokenise("A FR B");
    tokfu();
    EXPECT_EQ(frfrom(), 1);

    FLD *src = nullptr;
    FLD *dst = nullptr;
    cnc->cnfld3 = fldmake(&src);
    cnc->cnfld1 = fldmake(&dst);
    cnc->cnval = 0;
    EXPECT_EQ(lencheck(), 0);
    EXPECT_EQ(src->fdtype, 0);
    cnc->cnval = 0x24;
    src->fdlkind = LEN_CONST;
    src->fdlval = 8;
    dst->fdlkind = LEN_CONST;
    dst->fdlval = 16;
    EXPECT_EQ(lencheck(), 0);
    EXPECT_EQ(src->fdtype, STR_BIN);
    EXPECT_EQ(dst->fdtype, STR_PACKED);
    dst->fdlval = 17;
    EXPECT_EQ(lencheck(), 80);
    seterr(0);
    cnc->cnval = 0x83;  // hexadecimal text has no limit of its own
    src->fdlval = 5000;
    dst->fdlval = 256;
    EXPECT_EQ(lencheck(), 0);
}

// An operation the compiler does not know ends the run.
TEST(QvlgaDeath, UnknownOperation) {
    fresh();
    cnmake();
    ctla::tokenise("X");
    tokfu();
    EXPECT_EXIT(qvlga(CN2_READ), ::testing::ExitedWithCode(7101 & 0xFF), "Logic Error=7101");
}

// Statements cut short or with stray words are rejected with an error, never
// accepted half compiled.
TEST(Qvlga, IncompleteStatementsAreErrors) {
    const char *stmts[] = {
        "NOW ADD",
        "NOW ADD TO",
        "ADD 1 TO",
        "SUB 1 FROM",
        "MULT 4 AT 1 BY",
        "DIV 4 AT 1 INTO",
        "DIV 4 AT 1 BY 3 REM",
        "ADD 1 TO 4 AT 1 INTO",
        "NOW MOVE",
        "MOVE TO",
        "MOVE 1 5 TO",
        "MOVE TO 5 FROM",
        "TRAN 1 10 'a'",
        "TRAN 1 10 TAB",
        "NOW P",
        "P 10",
        "P 10 LEN 2 OR",
        "NOW RANDOM",
        "RANDOM 4 AT 1 RANGE",
        "NOW RC",
        "NOW @A",
        "NOW L",
        "NOW CVHC",
        "CVHC 1 8 TO",
        "CVPC 1 4 TO 10 FMT",
        "NOW TOUCH",
        "TOUCH F",
        "CVDATE NOW TO",
        "ADD 'X' TO 4 AT 1",
        "MOVE 1 5 TO 'X'",
        "P 'X' = 'Y'",
        "UPPER 'abc'",
    };
    for (const char *s : stmts) {
        fresh();
        ctla::Result r = ctla::compile(s);
        EXPECT_NE(r.err, 0) << s;
    }
}

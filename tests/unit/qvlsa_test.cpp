// Run-time arithmetic and moves: statements compiled by the analyser and
// carried out on a current record through the dispatcher's entry, with the
// bytes, the return code and the statement's failure count checked.
// Expected bytes are worked out by hand or with a small script (packed forms
// of products and quotients), or come from the COBOL fixtures.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <random>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ctla_harness.h"
#include "qvlat.h"
#include "qvlsa.h"
#include "qvlss.h"

namespace {

using ctla::Ctla;

char rec[512];  // the current record

// The bytes of a hexadecimal text such as "01 2C".
std::string hx(const char *text) {
    std::string out;
    for (const char *p = text; *p != '\0';) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        char pair[3] = {p[0], p[1], 0};
        out += static_cast<char>(std::strtol(pair, nullptr, 16));
        p += 2;
    }
    return out;
}

std::string hexof(const std::string &bytes) {
    std::string s;
    for (unsigned char c : bytes) {
        char h[4];
        std::snprintf(h, sizeof h, "%02X ", c);
        s += h;
    }
    if (!s.empty()) s.pop_back();
    return s;
}

// Compiles stmt (it must compile), makes the pointer tables, and makes the
// record a current record of `area` bytes (record length as well) holding
// `data` followed by blanks; the return code is 0.
CN *prep(const char *stmt, const std::string &data, int area = 64) {
    Ctla::reset();
    if (at1 != nullptr) atkillc();
    atmake("");
    atmake("\xD1\xFF");
    atmake("A");
    atmake("B");
    ctla::Result r = ctla::compile(stmt);
    if (r.err != 0) ADD_FAILURE() << stmt << ": error " << r.err;
    atkillc();
    std::memset(rec, ' ', sizeof rec);
    std::memcpy(rec, data.data(), data.size());
    setcir(rec);
    aasetrecarea(area);
    cmlrecl = area;
    cmset4(ux + UX_RETCD, 0);
    cmerrid = 0;
    cnc = r.node;
    return r.node;
}

// Runs the node cnc again on fresh data (same record area).
void again(const std::string &data) {
    std::memset(rec, ' ', sizeof rec);
    std::memcpy(rec, data.data(), data.size());
    cmset4(ux + UX_RETCD, 0);
    cmerrid = 0;
    cnc->cnerrs = 0;
}

struct Case {
    const char *stmt;
    const char *before;  // record bytes (hexadecimal)
    const char *after;   // the same bytes afterwards
    int rc, errs;
};

// Runs each case and compares the leading bytes of the record.
void run(const Case *cases, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const Case &c = cases[i];
        CN *node = prep(c.stmt, hx(c.before));
        EXPECT_EQ(qvlsaop(), EX_NEXT) << c.stmt;
        std::string want = hx(c.after);
        EXPECT_EQ(hexof(std::string(rec, want.size())), hexof(want)) << c.stmt;
        EXPECT_EQ(cmretcd(), c.rc) << c.stmt;
        EXPECT_EQ(node->cnerrs, c.errs) << c.stmt;
    }
}

// The same for character data.
struct TextCase {
    const char *stmt;
    const char *before;
    const char *after;
    int rc, errs;
};

void runtext(const TextCase *cases, size_t n, int area = 64) {
    for (size_t i = 0; i < n; ++i) {
        const TextCase &c = cases[i];
        CN *node = prep(c.stmt, c.before, area);
        EXPECT_EQ(qvlsaop(), EX_NEXT) << c.stmt;
        EXPECT_EQ(std::string(rec, std::strlen(c.after)), c.after) << c.stmt;
        EXPECT_EQ(cmretcd(), c.rc) << c.stmt;
        EXPECT_EQ(node->cnerrs, c.errs) << c.stmt;
    }
}

}  // namespace

// ADD and SUB with a packed first value: exact sums and differences, the
// sign rules, leading zeros, overflow and invalid data.
TEST(Qvlsa, PackedAddAndSubtract) {
    const Case cases[] = {
        // 12 + -999 = -987; -999 - 12 = -1011.
        {"ADD 2 AT 1 TO 3 AT 3", "01 2C 00 99 9D", "01 2C 00 98 7D", 0, 0},
        {"SUB 2 AT 1 FROM 3 AT 3", "01 2C 00 99 9D", "01 2C 01 01 1D", 0, 0},
        {"ADD 2 AT 1 TO 3 AT 3 INTO 4 AT 6", "01 2C 00 99 9D FF FF FF FF",
         "01 2C 00 99 9D 00 00 98 7D", 0, 0},
        // 5 + 5 = 10 does not fit one byte: the low digit is kept.
        {"ADD 1 AT 1 TO 1 AT 2", "5C 5C", "5C 0C", 8, 1},
        // 5 + -5 = 0, stored as packed 0 with sign C.
        {"ADD 5 TO 2 AT 1", "00 5D", "00 0C", 0, 0},
        {"SUB 1 AT 1 FROM 1 AT 2", "3C 3C", "3C 0C", 0, 0},
        {"ADD 1 AT 1 TO 1 AT 2", "0D 0C", "0D 0C", 0, 0},
        // The larger magnitude gives the sign.
        {"ADD 1 AT 1 TO 2 AT 2", "9C 00 1D", "9C 00 8C", 0, 0},
        {"SUB 1 AT 1 FROM 2 AT 2", "9C 00 1C", "9C 00 8D", 0, 0},
        {"ADD 1 AT 1 TO 1 AT 2", "1F 2B", "1F 1D", 0, 0},
        // Leading zero digits that do not fit are no overflow.
        {"ADD 3 AT 1 TO 1 AT 4", "00 00 1C 2C", "00 00 1C 3C", 0, 0},
        {"ADD 2 AT 1 TO 2 AT 3", "99 9C 99 9C", "99 9C 99 8C", 8, 1},
        // A zoned digit, a digit nibble in the sign place, a bad digit.
        {"ADD 5 TO 1 AT 1", "F5", "F5", 8, 1},
        {"ADD 1 AT 1 TO 1 AT 2", "15 2C", "15 2C", 8, 1},
        {"ADD 1 AT 1 TO 2 AT 2", "1C 1A 2C", "1C 1A 2C", 8, 1},
        // A numeric literal over 32 bits is packed too.
        {"ADD 2147483648 TO 6 AT 1", "00 00 00 00 00 1C", "02 14 74 83 64 9C", 0, 0},
        // Packed fields are at most 16 bytes.
        {"ADD 1 TO 17 AT 1", "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 1C",
         "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 1C", 8, 1},
    };
    run(cases, std::size(cases));
}

// The 32-bit path: binary and packed values, wrapped overflow, division with
// remainder, division by zero, the quotient that does not fit.
TEST(Qvlsa, ThirtyTwoBitArithmetic) {
    const Case cases[] = {
        {"ADD 4 AT 1 TO 4 AT 5 TYPE=B", "00 00 00 05 00 00 00 07", "00 00 00 05 00 00 00 0C", 0, 0},
        {"ADD 1 TO 4 AT 1 TYPE=B", "7F FF FF FF", "80 00 00 00", 8, 1},
        {"SUB 1 FROM 4 AT 1 TYPE=B", "80 00 00 00", "7F FF FF FF", 8, 1},
        {"SUB 4 AT 1 FROM 4 AT 5 TYPE=B", "00 00 00 05 00 00 00 03", "00 00 00 05 FF FF FF FE", 0,
         0},
        {"ADD 1 TO 1 AT 1 TYPE=B", "FE", "FF", 0, 0},
        {"ADD 1 TO 1 AT 1 TYPE=B", "FF", "FF", 8, 1},
        // 65536 * 65536: wrapped into binary and counted, exact into packed.
        {"MULT 65536 BY 65536 TYPE=B INTO 4 AT 1", "FF FF FF FF", "00 00 00 00", 8, 1},
        {"MULT 65536 BY 65536 TYPE=B INTO 8 AT 1 TYPE=P", "FF FF FF FF FF FF FF FF",
         "00 00 04 29 49 67 29 6C", 0, 0},
        // 12 * -5 = -60 replaces the multiplicand.
        {"MULT 2 AT 1 BY 2 AT 3", "01 2C 00 5D", "06 0D 00 5D", 0, 0},
        // 17 / 5 = 3 rem 2; -17 / 5 = -3 rem -2.
        {"DIV 4 AT 1 BY 5 REM 4 AT 5 TYPE=B", "00 00 00 11 FF FF FF FF", "00 00 00 03 00 00 00 02",
         0, 0},
        {"DIV 4 AT 1 BY 5 REM 4 AT 5 TYPE=B", "FF FF FF EF 00 00 00 00", "FF FF FF FD FF FF FF FE",
         0, 0},
        {"DIVIDE 5 INTO 2 AT 1 REM 2 AT 3", "01 7D 00 00", "00 3D 00 2D", 0, 0},
        {"DIV 4 AT 1 BY 4 AT 5 TYPE=B", "00 00 00 11 00 00 00 00", "00 00 00 11 00 00 00 00", 8, 1},
        {"DIV 2 AT 1 BY 1 AT 3", "01 0C 3C", "00 3C 3C", 0, 0},
        // -2147483648 / -1: wrapped into binary and counted, exact into packed.
        {"DIV 4 AT 1 BY 4 AT 5 TYPE=B", "80 00 00 00 FF FF FF FF", "80 00 00 00 FF FF FF FF", 8, 1},
        {"DIV 4 AT 1 BY 4 AT 5 TYPE=B INTO 6 AT 9 TYPE=P", "80 00 00 00 FF FF FF FF",
         "80 00 00 00 FF FF FF FF 02 14 74 83 64 8C", 0, 0},
        // ADD/SUB values that do not convert fail; a zoned sum is not packed.
        {"ADD 3 AT 1 TO 2 AT 4 TYPE=Z", "F0 F0 F1 00 0C", "F0 F0 F1 00 0C", 8, 1},
        // The result does not fit its field.
        {"ADD 1000 TO 2 AT 1", "00 0C", "00 0C", 8, 1},
    };
    run(cases, std::size(cases));
}

// The decimal path: long products and quotients on digit strings.
TEST(Qvlsa, DecimalPath) {
    const Case cases[] = {
        // 12345678901234567890 / 3 and / 7 with their remainders.
        {"DIV 11 AT 1 BY 3 REM 2 AT 12", "01 23 45 67 89 01 23 45 67 89 0C FF FF",
         "00 41 15 22 63 00 41 15 22 63 0C 00 0C", 0, 0},
        {"DIV 11 AT 1 BY 7 REM 2 AT 12", "01 23 45 67 89 01 23 45 67 89 0C FF FF",
         "00 17 63 66 84 14 46 20 81 12 7C 00 1C", 0, 0},
        // A zoned divisor 007.
        {"DIV 11 AT 1 TYPE=P BY 3 AT 12 TYPE=Z", "01 23 45 67 89 01 23 45 67 89 0C 30 30 37",
         "00 17 63 66 84 14 46 20 81 12 7C 30 30 37", 0, 0},
        // A dividend with fewer digits than the divisor: quotient 0, remainder
        // the dividend.
        {"DIV 6 AT 1 BY 6 AT 7 REM 6 AT 13", "00 00 00 00 12 3D 99 99 99 99 99 9C",
         "00 00 00 00 00 0D 99 99 99 99 99 9C 00 00 00 00 12 3D", 0, 0},
        // 123456789012345 * -987654321098765.
        {"MULT 8 AT 1 BY 8 AT 9 INTO 16 AT 17", "12 34 56 78 90 12 34 5C 98 76 54 32 10 98 76 5D",
         "12 34 56 78 90 12 34 5C 98 76 54 32 10 98 76 5D "
         "01 21 93 26 31 13 70 21 07 13 59 54 92 53 92 5D",
         0, 0},
        // The product's low-order digits do not fit: return code 8, no count.
        {"MULT 8 AT 1 BY 8 AT 9 INTO 2 AT 17", "12 34 56 78 90 12 34 5C 98 76 54 32 10 98 76 5D",
         "12 34 56 78 90 12 34 5C 98 76 54 32 10 98 76 5D 92 5D", 8, 0},
        // 31 nines squared: more than 32 digits together; the low 31 digits
        // of 10^62 - 2 * 10^31 + 1 are 1.
        {"MULT 16 AT 1 BY 16 AT 17",
         "99 99 99 99 99 99 99 99 99 99 99 99 99 99 99 9C "
         "99 99 99 99 99 99 99 99 99 99 99 99 99 99 99 9C",
         "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 1C", 8, 0},
        // A positive sign E turned by a negative multiplier reads negative.
        {"MULT 6 AT 1 BY 1 AT 7", "09 99 99 99 99 9E 2D", "19 99 99 99 99 8D 2D", 0, 0},
        // Binary fields whose product does not fit 32 bits, into packed.
        {"MULT 4 AT 1 BY 4 AT 5 TYPE=B INTO 8 AT 9 TYPE=P", "00 01 00 00 00 01 00 00",
         "00 01 00 00 00 01 00 00 00 00 04 29 49 67 29 6C", 0, 0},
        // Division by zero, invalid digits.
        {"DIV 11 AT 1 BY 1 AT 12", "01 23 45 67 89 01 23 45 67 89 0C 0C",
         "01 23 45 67 89 01 23 45 67 89 0C 0C", 8, 1},
        {"DIV 11 AT 1 BY 1 AT 12", "01 23 45 67 89 01 23 45 67 89 0C A1",
         "01 23 45 67 89 01 23 45 67 89 0C A1", 8, 1},
        {"MULT 11 AT 1 TYPE=P BY 2 AT 12 TYPE=Z", "01 23 45 67 89 01 23 45 67 89 0C 31 3A",
         "01 23 45 67 89 01 23 45 67 89 0C 31 3A", 8, 1},
        // Zoned multipliers signed in their last byte: "1J" (overpunch) and
        // "1q" (ASCII sign) are -11; 12345678901234567890 * 11 has 21 digits.
        {"MULT 11 AT 1 TYPE=P BY 2 AT 12 TYPE=Z", "01 23 45 67 89 01 23 45 67 89 0C 31 4A",
         "13 58 02 46 79 13 58 02 46 79 0D 31 4A", 0, 0},
        {"MULT 11 AT 1 TYPE=P BY 2 AT 12 TYPE=Z", "01 23 45 67 89 01 23 45 67 89 0C 31 71",
         "13 58 02 46 79 13 58 02 46 79 0D 31 71", 0, 0},
        // In EBCDIC, F1 D1 is -11 and F1 C1 +11.
        {"MULT 11 AT 1 TYPE=P BY 2 AT 12 TYPE=Z", "01 23 45 67 89 01 23 45 67 89 0C F1 D1",
         "13 58 02 46 79 13 58 02 46 79 0D F1 D1", 0, 0},
        {"MULT 11 AT 1 TYPE=P BY 2 AT 12 TYPE=Z", "01 23 45 67 89 01 23 45 67 89 0C F1 C1",
         "13 58 02 46 79 13 58 02 46 79 0C F1 C1", 0, 0},
        {"MULT 11 AT 1 TYPE=P BY 2 AT 12 TYPE=C", "01 23 45 67 89 01 23 45 67 89 0C 31 32",
         "01 23 45 67 89 01 23 45 67 89 0C 31 32", 8, 1},
    };
    run(cases, std::size(cases));
}

// Sums, differences, products and quotients of the fixture values checked
// against the packed forms the COBOL program wrote for the results: the
// 19-digit form exactly, and for sums the 5-digit form with its high-order
// digits dropped (an overflow then).
TEST(Qvlsa, AgainstCobolFixtures) {
    std::string dir = __FILE__;
    dir = dir.substr(0, dir.rfind('/')) + "/fixtures/packed/";
    std::ifstream vals(dir + "values.txt");
    std::ifstream bin(dir + "packed.bin", std::ios::binary);
    ASSERT_TRUE(vals && bin);
    std::vector<int64_t> values;
    std::vector<std::string> p19, p9, p5;
    std::string line;
    char record[40];
    while (std::getline(vals, line) && bin.read(record, sizeof record)) {
        values.push_back(std::strtoll(line.c_str(), nullptr, 10));
        p5.emplace_back(record + 1, 3);
        p9.emplace_back(record + 4, 5);
        p19.emplace_back(record + 9, 10);
    }
    ASSERT_GT(values.size(), 60u);
    auto find = [&](__int128 v) -> int {
        for (size_t i = 0; i < values.size(); ++i)
            if (values[i] == v) return static_cast<int>(i);
        return -1;
    };
    struct Stmt {
        const char *text;
        int op;
    } stmts[] = {
        {"ADD 10 AT 1 TO 10 AT 11 INTO 10 AT 21", CN2_ADD},
        {"ADD 10 AT 1 TO 10 AT 11 INTO 3 AT 21", CN2_ADD},
        {"SUB 10 AT 1 FROM 10 AT 11 INTO 10 AT 21", CN2_SUB},
        {"MULT 10 AT 11 BY 10 AT 1 INTO 10 AT 21", CN2_MULT},
        {"DIV 10 AT 11 BY 5 AT 1 INTO 10 AT 21", CN2_DIV},  // divisors of at most 9 digits
    };
    int checked = 0;
    for (const Stmt &s : stmts) {
        bool narrow = std::strstr(s.text, "INTO 3") != nullptr;
        prep(s.text, "");
        for (size_t i = 0; i < values.size(); ++i) {
            for (size_t j = 0; j < values.size(); ++j) {
                __int128 a = values[i];
                __int128 b = values[j];
                __int128 r;
                if (s.op == CN2_ADD)
                    r = b + a;
                else if (s.op == CN2_SUB)
                    r = b - a;
                else if (s.op == CN2_MULT)
                    r = b * a;
                else if (a != 0 && a < 1000000000 && a > -1000000000)
                    r = b / a;
                else
                    continue;
                int k = find(r);
                if (k < 0) continue;
                if ((s.op == CN2_MULT || s.op == CN2_DIV) && r == 0) continue;
                again((s.op == CN2_DIV ? p9[i] + std::string(5, '\0') : p19[i]) + p19[j]);
                qvlsaop();
                std::string what = std::string(s.text) + " a=" + std::to_string(values[i]) +
                                   " b=" + std::to_string(values[j]);
                const std::string &want = narrow ? p5[k] : p19[k];
                ASSERT_EQ(hexof(std::string(rec + 20, want.size())), hexof(want)) << what;
                bool over = narrow && (r > 99999 || r < -99999);
                ASSERT_EQ(cmretcd(), over ? 8 : 0) << what;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 200);
}

// MOVE and field modification: padding, truncation, overlap, AND/OR/XOR
// with the fill byte, a cut target.
TEST(Qvlsa, MoveAndModify) {
    const TextCase cases[] = {
        {"MOVE 3 FROM 1 TO 5 LEN 5", "ABCDzzzzzz", "ABCDABC  z", 0, 0},
        {"MOVE 4 FROM 1 TO 3 LEN 2", "ABCDEF", "ABABEF", 0, 0},
        {"MOVE 10 FROM 1 TO 2", "ABCDEFGHIJKL", "AAAAAAAAAAAL", 0, 0},
        {"MOVE 'AB' TO 1 LEN 4 FILL '*'", "zzzzz", "AB**z", 0, 0},
        {"MOVE TO 4 FROM P 1 LEN 2", "ABCDEF", "ABCABF", 0, 0},
        {"P 3 = 'XYZ'", "ABCDEF", "ABXYZF", 0, 0},
        {"LET P 1 LEN 3 = P 5", "ABCDEFG", "EFGDEFG", 0, 0},
        {"P 1 LEN 4 = 'AB'", "zzzzz", "AB  z", 0, 0},
    };
    runtext(cases, std::size(cases));
    const Case bytes[] = {
        {"P 1 LEN 1 OR X'80'", "41", "C1", 0, 0},
        // XOR of the second byte with the fill byte, a blank.
        {"P 1 LEN 2 XOR X'FF'", "0F 41 42", "F0 61 42", 0, 0},
        {"P 1 LEN 3 AND X'0F'", "41 42 63", "01 00 20", 0, 0},
        {"P 1 LEN 2 OR X'01' FILL X'80'", "00 00", "01 80", 0, 0},
        {"MOD 2 AT 1 XOR X'FFFF'", "0F F0", "F0 0F", 0, 0},
    };
    run(bytes, std::size(bytes));

    // A target that runs past the record area is cut and counted: nothing moves.
    const TextCase cut[] = {
        {"MOVE 10 FROM 1 TO 5", "ABCDEFGH", "ABCDEFGH", 8, 1},
        {"P 7 LEN 4 = 'WXYZ'", "ABCDEFGH", "ABCDEFGH", 8, 1},
        {"MOVE 4 FROM 20 TO 1", "ABCDEFGH", "ABCDEFGH", 8, 1},
    };
    runtext(cut, std::size(cut), 8);
}

// Translation: the named tables, a table of the statement's own, a table
// field, a target shorter than the source.
TEST(Qvlsa, Translate) {
    const TextCase cases[] = {
        {"UPPER 1 5", "abcde", "ABCDE", 0, 0},
        {"LOWER 1 3", "ABCD", "abcD", 0, 0},
        {"TRAN 1 6 'abc' 'xyz'", "aabbcd", "xxyyzd", 0, 0},
        {"UPPER 1 4 TO 10 LEN 2", "abcd.....xyz", "abcd.....ABz", 0, 0},
        {"TRAN P 1 LEN 3 UPPER TO 5", "abc.def", "abc.ABC", 0, 0},
        {"CVA 1 3", "\xC1\xC2\xC3", "ABC", 0, 0},
        {"TRAN 1 3 ASCII", "\xC1\xC2\xC3", "ABC", 0, 0},
    };
    runtext(cases, std::size(cases));
    const Case bytes[] = {
        {"CVE 1 3", "41 42 43", "C1 C2 C3", 0, 0},
        {"TRAN 1 3 EBCDIC", "41 42 43", "C1 C2 C3", 0, 0},
        {"TRAN 1 5 PRINT", "00 41 7F 80 FF", "2E 41 2E 80 2E", 0, 0},
    };
    run(bytes, std::size(bytes));

    // A 256-byte table at position 3 maps byte b to 255 - b.
    std::string data = "A";
    data += '\0';
    for (int i = 0; i < 256; ++i) data += static_cast<char>(255 - i);
    CN *node = prep("TRAN 1 2 TAB 256 AT 3", data, 300);
    qvlsaop();
    EXPECT_EQ(static_cast<unsigned char>(rec[0]), 255 - 'A');
    EXPECT_EQ(static_cast<unsigned char>(rec[1]), 255);
    EXPECT_EQ(node->cnerrs, 0);
    // The same table cut at the end of the record area is not used.
    node = prep("TRAN 1 2 TAB 256 AT 3", data, 100);
    qvlsaop();
    EXPECT_EQ(rec[0], 'A');
    EXPECT_EQ(cmretcd(), 8);
    EXPECT_EQ(node->cnerrs, 1);
}

// The conversions by code, the edit mask, a target limited to what the
// source gives, unsupported codes and failing data.
TEST(Qvlsa, Conversions) {
    const Case cases[] = {
        {"CVPC 1 2 TO 5 LEN 4", "12 3D FF FF FF FF FF", "12 3D FF FF 30 31 32 4C", 0, 0},
        {"UNPK 1 2 TO 3 LEN 4", "12 3C", "12 3C 30 31 32 33", 0, 0},
        {"CVPZ 1 2 TO 3 LEN 4", "12 3C", "12 3C 30 31 32 33", 0, 0},
        {"PACK 1 4 TO 5 LEN 3", "2D 31 32 33", "2D 31 32 33 00 12 3D", 0, 0},
        {"CVCP 1 3 TO 5 LEN 2", "31 32 33", "31 32 33 20 12 3C", 0, 0},
        {"CVHC 1 8 TO 9", "43 31 43 32 43 33 43 34", "43 31 43 32 43 33 43 34 C1 C2 C3 C4 20", 0,
         0},
        {"CVCH 1 2 TO 3", "41 42", "41 42 34 31 34 32", 0, 0},
        {"CVH 1 1 TO 2", "0A", "0A 30 41", 0, 0},
        {"CVBC 1 4 TO 5 LEN 5", "00 00 00 7B", "00 00 00 7B 30 30 31 32 33", 0, 0},
        {"UNPKB 1 4 TO 5 LEN 5", "FF FF FF 85", "FF FF FF 85 30 30 31 32 4C", 0, 0},
        {"CVBZ 1 4 TO 5 LEN 5", "FF FF FF 85", "FF FF FF 85 30 30 31 32 4C", 0, 0},
        {"CVD 1 4 TO 5 LEN 3", "00 00 00 7B", "00 00 00 7B 00 12 3C", 0, 0},
        {"CVB 1 3 TO 4 LEN 4", "00 12 3D", "00 12 3D FF FF FF 85", 0, 0},
        {"PACKB 1 3 TO 4 LEN 2", "31 32 33", "31 32 33 00 7B", 0, 0},
        {"CVBB 1 4 TO 5 LEN 2", "00 00 00 7B", "00 00 00 7B 00 7B", 0, 0},
        {"CVBB 1 2 TO 3 LEN 4", "FF 85", "FF 85 FF FF FF 85", 0, 0},
        // An edit mask: zero suppression and a trailing minus.
        {"CVPC 1 3 TO 4 FMT 'ZZZ9-'", "00 12 3D", "00 12 3D 20 31 32 33 2D", 0, 0},
        {"CVPC 1 3 TO 4 FMT 'ZZZ9-'", "00 12 3C", "00 12 3C 20 31 32 33 20", 0, 0},
        // Failures: digits that do not fit, zoned to packed, bad hexadecimal text.
        {"CVPC 1 2 TO 3 LEN 2", "12 3D", "12 3D", 8, 1},
        {"CVZP 1 3 TO 4 LEN 2", "31 32 33 EE EE", "31 32 33 EE EE", 8, 1},
        {"CVHC 1 2 TO 3 LEN 1", "47 31", "47 31 2A", 8, 1},
        {"CVAB 1 2 TO 3 LEN 1", "47 31 EE", "47 31 EE", 8, 1},
    };
    run(cases, std::size(cases));

    // A hexadecimal target of the rest of the record takes at most half the
    // source length.
    CN *node = prep("CVHC 1 L TO 20", "C1C2C3C4", 40);
    cmlrecl = 8;
    qvlsaop();
    EXPECT_EQ(hexof(std::string(rec + 19, 5)), "C1 C2 C3 C4 20");
    EXPECT_EQ(node->cnerrs, 0);

    // A target that cannot be evaluated: the evaluator counts it once.
    node = prep("CVPC 1 2 TO @A LEN 4", hx("12 3D"));
    qvlsaop();
    EXPECT_EQ(cmretcd(), 8);
    EXPECT_EQ(node->cnerrs, 1);
    EXPECT_EQ(hexof(std::string(rec, 3)), "12 3D 20");

    // cvxx itself: -1 for an operand that cannot be evaluated, 1 for a code
    // without a conversion.
    node = prep("CVPC 1 2 TO 3 LEN 4", hx("12 3D"));
    EXPECT_EQ(cvxx(0x11), 1);
    EXPECT_EQ(cvxx(0x43), 0);
    node->cnfld1->fdpkind = POS_AT;
    node->cnfld1->fdpptr = AT_PTR;
    EXPECT_EQ(cvxx(0x43), -1);
}

// Pointer assignment: numbers, fields by type, other pointers, positions
// outside the record; the @ pointer's exchange fields; failures.
TEST(Qvlsa, PointerAssignment) {
    struct PtrCase {
        const char *stmt;
        const char *data;
        int len;
        int64_t value;
        unsigned char status;
        int rc, errs;
    } cases[] = {
        {"@A = 10", "", 0, 10, 0x21, 0, 0},
        {"@A = 2 AT 1 TYPE=B", "\x00\x0C", 2, 12, 0x21, 0, 0},
        {"@A = 2 AT 1", "\x01\x2C", 2, 12, 0x21, 0, 0},
        {"@A = 2 AT 1 TYPE=C", "12", 2, 12, 0x21, 0, 0},
        {"@A = 11 AT 1 TYPE=C", "99999999999", 11, 0, 0, 8, 1},
        {"@A = 2 AT 1 TYPE=Z", "12", 2, 0, 0, 8, 1},
        {"@A = 2 AT 1", "12", 2, 0, 0, 8, 1},
        {"@A = L", "", 0, 64, 0x21, 0, 0},
        {"@A = @B", "", 0, 7, 0x21, 0, 0},
        {"@A = @B+2", "", 0, 9, 0x21, 0, 0},
    };
    for (const PtrCase &c : cases) {
        CN *node = prep(c.stmt, std::string(c.data, c.len));
        atptrv[2] = 0;
        atptrsw[2] = ATS_LIVE;
        atptrv[3] = 7;
        atptrsw[3] = ATS_LIVE | ATS_SET;
        qvlsaop();
        EXPECT_EQ(atptrv[2], c.value) << c.stmt;
        EXPECT_EQ(atptrsw[2], c.status ? c.status : int{ATS_LIVE}) << c.stmt;
        EXPECT_EQ(cmretcd(), c.rc) << c.stmt;
        EXPECT_EQ(node->cnerrs, c.errs) << c.stmt;
    }

    // @ itself: UXATPTR and its copy follow.
    prep("@ = 7", "");
    qvlsaop();
    EXPECT_EQ(atptrv[AT_PTR], 7);
    EXPECT_EQ(atptrsw[AT_PTR], ATS_LIVE | ATS_SET);
    EXPECT_EQ(cmget4(ux + UX_ATPTR), 7);
    EXPECT_EQ(cmget4(ux + UX_ATPTRSV), 7);

    // A pointer that cannot be evaluated unsets the target; for @ the
    // exchange fields too.
    prep("@ = @B", "");
    atptrv[AT_PTR] = 5;
    atptrsw[AT_PTR] = ATS_LIVE | ATS_SET;
    cmset4(ux + UX_ATPTR, 5);
    cmset4(ux + UX_ATPTRSV, 5);
    qvlsaop();
    EXPECT_EQ(atptrv[AT_PTR], 0);
    EXPECT_EQ(atptrsw[AT_PTR], ATS_LIVE);
    EXPECT_EQ(cmget4(ux + UX_ATPTR), 0);
    EXPECT_EQ(cmget4(ux + UX_ATPTRSV), 0);
    EXPECT_EQ(cmretcd(), 8);

    // A work-area field: its position relative to the record, outside it.
    prep("@A = UXLINE", "");
    qvlsaop();
    EXPECT_EQ(atptrv[2], (cmwk + CM_UX_OFF + UX_LINE) - rec + 1);
    EXPECT_EQ(atptrsw[2], ATS_LIVE | ATS_SET | ATS_OUTSIDE);
    // A pointer outside the record copied keeps that status.
    prep("@A = @B", "");
    for (int64_t far : {int64_t{-5000}, (int64_t{1} << 40) + 5}) {
        atptrv[3] = far;
        atptrsw[3] = ATS_LIVE | ATS_SET | ATS_OUTSIDE;
        qvlsaop();
        EXPECT_EQ(atptrv[2], far);
        EXPECT_EQ(atptrsw[2], ATS_LIVE | ATS_SET | ATS_OUTSIDE);
    }
}

// The record length and the return code.
TEST(Qvlsa, RecordLengthAndReturnCode) {
    CN *node = prep("NOW L 5", "");
    qvlsaop();
    EXPECT_EQ(cmlrecl, 5);
    EXPECT_EQ(cmget4(ux + UX_LRECL), 5);
    EXPECT_EQ(node->cnerrs, 0);

    node = prep("NOW LRECL 64", "");
    cmlrecl = 10;
    qvlsaop();
    EXPECT_EQ(cmlrecl, 64);
    node = prep("NOW LRECL 65", "");
    cmlrecl = 10;
    qvlsaop();
    EXPECT_EQ(cmlrecl, 10);
    EXPECT_EQ(cmretcd(), 8);
    EXPECT_EQ(node->cnerrs, 1);

    // The record length as a value: four bytes less.
    node = prep("NOW LRECL L-4", "");
    qvlsaop();
    EXPECT_EQ(cmlrecl, 60);
    EXPECT_EQ(cmget4(ux + UX_LRECL), 60);

    node = prep("NOW L = 2 AT 1 TYPE=B", std::string("\x00\x20", 2));
    qvlsaop();
    EXPECT_EQ(cmlrecl, 32);
    node = prep("NOW L = 2 AT 1 TYPE=F", std::string("\x00\x20", 2));
    cmlrecl = 10;
    qvlsaop();
    EXPECT_EQ(cmlrecl, 10);
    EXPECT_EQ(node->cnerrs, 1);

    // RC lowers the return code as well as raising it.
    node = prep("NOW RC 0", "");
    setret(8);
    qvlsaop();
    EXPECT_EQ(cmretcd(), 0);
    node = prep("NOW RC = 4 AT 1 TYPE=B", std::string("\x00\x00\x00\x2A", 4));
    qvlsaop();
    EXPECT_EQ(cmretcd(), 42);
    EXPECT_EQ(node->cnerrs, 0);
}

// Digit strings: reading every operand kind, and writing with carries and
// overflow.
TEST(Qvlsa, DigitStrings) {
    Ctla::reset();
    cnmake();
    cnc->type1 = CN1_NOW;
    struct Get {
        std::string bytes;
        int type, pkind, pflags, pval;
        int last;
        std::vector<int> want;  // digits and sign
    } gets[] = {
        {hx("00 00 12 3D"), STR_PACKED, POS_NUM, 0, 0, 2, {1, 2, 3, 0xD}},
        {hx("0C"), STR_PACKED, POS_NUM, 0, 0, 0, {0, 0xC}},
        {hx("01 2F"), STR_PACKED, POS_NUM, 0, 0, 1, {1, 2, 0xC}},
        {hx("12 3A"), STR_PACKED, POS_NUM, 0, 0, 2, {1, 2, 3, 0xA}},
        {hx("00 00"), STR_PACKED, POS_NUM, 0, 0, -1, {}},
        {hx("12 34"), STR_PACKED, POS_NUM, 0, 0, -1, {}},
        {hx("1A 2C"), STR_PACKED, POS_NUM, 0, 0, -1, {}},
        {hx("A1 2C"), STR_PACKED, POS_NUM, 0, 0, -1, {}},
        {std::string(17, '\x99'), STR_PACKED, POS_NUM, 0, 0, -1, {}},
        {"007", STR_ZONED, POS_NUM, 0, 0, 2, {0, 0, 7, 0xC}},
        {"12", STR_ZONED, POS_ADDR, FDP_MINUS, 0, 1, {1, 2, 0xD}},
        // The last byte carries the sign: overpunch letters and the ASCII
        // sign (0x70-0x79); a byte whose low half is no digit is refused.
        {"1J", STR_ZONED, POS_NUM, 0, 0, 1, {1, 1, 0xD}},
        {"12P", STR_ZONED, POS_NUM, 0, 0, 2, {1, 2, 7, 0xD}},
        {"0{", STR_ZONED, POS_NUM, 0, 0, 1, {0, 0, 0xC}},
        {"1234u", STR_ZONED, POS_NUM, 0, 0, 4, {1, 2, 3, 4, 5, 0xD}},
        {"12p", STR_ZONED, POS_ADDR, FDP_MINUS, 0, 2, {1, 2, 0, 0xD}},
        {hx("F1 F2 F3"), STR_ZONED, POS_NUM, 0, 0, 2, {1, 2, 3, 0xC}},
        {"1:", STR_ZONED, POS_NUM, 0, 0, -1, {}},
        {"u1", STR_ZONED, POS_NUM, 0, 0, 1, {5, 1, 0xC}},
        {"", STR_BIN, POS_VALUE, FDP_VALUE, -120, 2, {1, 2, 0, 0xD}},
        {"", STR_BIN, POS_VALUE, FDP_VALUE, 0, 0, {0, 0xC}},
        {hx("00 01 00 00"), STR_BIN, POS_NUM, 0, 0, 4, {6, 5, 5, 3, 6, 0xC}},
        {"12", STR_CHAR, POS_NUM, 0, 0, -1, {}},
    };
    for (const Get &g : gets) {
        FLD f = {};
        std::string bytes = g.bytes;
        f.fddata = bytes.data();
        f.fddlen = static_cast<int>(bytes.size());
        f.fdtype = g.type;
        f.fdpkind = g.pkind;
        f.fdpflags = g.pflags;
        f.fdpval = g.pval;
        int digits[PDA_DIGITS] = {};
        int last = pdaget(digits, &f);
        EXPECT_EQ(last, g.last) << hexof(g.bytes) << " type " << g.type;
        if (last >= 0) {
            std::vector<int> got(digits, digits + last + 2);
            EXPECT_EQ(got, g.want) << hexof(g.bytes);
        }
    }

    struct Put {
        std::vector<int> digits;  // digits and sign
        int len;
        const char *want;
        int rc;
    } puts[] = {
        {{1, 2, 3, 0xC}, 3, "00 12 3C", 0}, {{1, 2, 3, 0xD}, 2, "12 3D", 0},
        {{1, 2, 3, 0xC}, 1, "3C", 8},       {{0, 0, 3, 0xC}, 1, "3C", 0},
        {{9, 15, 0xC}, 2, "00 5C", 8},      {{0, 25, 0xD}, 2, "02 5D", 0},
    };
    for (const Put &p : puts) {
        cmset4(ux + UX_RETCD, 0);
        std::vector<int> d = p.digits;
        char out[8];
        std::memset(out, 0xEE, sizeof out);
        EXPECT_EQ(pdaput(d.data(), static_cast<int>(d.size()) - 2, out, p.len), 0);
        EXPECT_EQ(hexof(std::string(out, p.len)), p.want);
        EXPECT_EQ(static_cast<unsigned char>(out[p.len]), 0xEE);
        EXPECT_EQ(cmretcd(), p.rc) << p.want;
    }
}

// Odd data of every kind through every path: random bytes, random record
// areas (operands cut or out of reach); nothing but a return code of 0 or 8
// and at most one count may come of it.
TEST(Qvlsa, OddDataNeverBreaksTheRun) {
    const char *stmts[] = {
        "ADD 3 AT 1 TO 5 AT 4",
        "SUB 16 AT 1 FROM 16 AT 17",
        "ADD 4 AT 1 TO 4 AT 5 TYPE=B",
        "MULT 8 AT 1 BY 8 AT 9 INTO 16 AT 17",
        "MULT 16 AT 1 BY 16 AT 17",
        "DIV 16 AT 1 BY 8 AT 17 REM 8 AT 25 INTO 16 AT 33",
        "DIV 31 AT 1 TYPE=Z BY 8 AT 32 TYPE=Z REM 3 AT 40",
        "MULT 12 AT 1 TYPE=B BY 4 AT 13 INTO 16 AT 30 TYPE=P",
        "DIV 4 AT 1 BY 4 AT 5 TYPE=B REM 2 AT 9 INTO 1 AT 11",
        "CVPC 1 16 TO 20 LEN 29",
        "CVPC 1 5 TO 20 FMT 'ZZ,ZZ9.99-'",
        "CVHC 1 20 TO 30",
        "CVCH 1 10 TO 29",
        "CVCP 1 30 TO 40 LEN 9",
        "CVPB 1 16 TO 20 LEN 8",
        "CVBP 1 8 TO 20 LEN 16",
        "CVBC 1 8 TO 20 LEN 20",
        "CVBB 1 8 TO 20 LEN 3",
        "PACKB 1 20 TO 30 LEN 8",
        "TRAN 1 40 'abc' 'xyz'",
        "UPPER 1 L",
        "TRAN 1 20 TAB 256 AT 1 TO 21",
        "MOVE 30 FROM 1 TO 5",
        "P 1 LEN 20 XOR P 10",
        "@A = 4 AT 1 TYPE=B",
        "@A = 30 AT 1 TYPE=C",
        "NOW L = 2 AT 1 TYPE=B",
        "NOW RC = 4 AT 1",
    };
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    for (const char *stmt : stmts) {
        CN *node = prep(stmt, "");
        for (int round = 0; round < 300; ++round) {
            std::string data;
            for (int i = 0; i < 300; ++i) {
                unsigned v = next();
                // Mostly decimal digits and sign nibbles, some anything.
                data += static_cast<char>(round % 3 == 0 ? v : (v % 10) << 4 | (v >> 8) % 16);
            }
            again(data);
            aasetrecarea(round % 4 == 0 ? static_cast<int>(next() % 48) + 1 : 300);
            cmlrecl = aarecarea();
            qvlsaop();
            int rc = cmretcd();
            ASSERT_TRUE(rc == 0 || rc == 8 || node->type2 == CN2_RETCD) << stmt;
            ASSERT_LE(node->cnerrs, 1) << stmt;
        }
    }
}

// A random packed field of n bytes: some leading 0x00 bytes, random digits
// and a sign nibble A-F; now and then a nibble that is not a digit or a
// digit in the sign's place.
std::string randpacked(std::mt19937 &rng, int n) {
    std::string f(n, '\0');
    int zeros = static_cast<int>(rng() % (n + 1));
    for (int i = zeros; i < n; ++i) f[i] = static_cast<char>((rng() % 10) << 4 | rng() % 10);
    f[n - 1] = static_cast<char>((f[n - 1] & 0xF0) | (0xA + rng() % 6));
    if (rng() % 50 == 0) f[rng() % n] = static_cast<char>(rng());
    return f;
}

// A random zoned field of n digits: character digits, the last one now and
// then with a minus sign (0x70-0x79) or an overpunch letter, and now and
// then any byte anywhere.
std::string randzoned(std::mt19937 &rng, int n) {
    std::string f;
    for (int i = 0; i < n; ++i) f += static_cast<char>('0' + rng() % 10);
    const char lasts[] = "pqrstuvwxy{ABCDEFGHI}JKLMNOPQR";
    if (rng() % 3 == 0) f[n - 1] = lasts[rng() % (sizeof lasts - 1)];
    if (rng() % 50 == 0) f[rng() % n] = static_cast<char>(rng());
    return f;
}

// What one statement left: the record's first 64 bytes, the return code
// and the statement's count.
struct Outcome {
    std::string bytes;
    int rc;
    int errs;
};

// Runs the node cnc on data by the binary paths or by the reference.
Outcome runwith(bool reference, const std::string &data, CN *node) {
    sarefpath = reference;
    again(data);
    qvlsaop();
    sarefpath = false;
    return {std::string(rec, 64), cmretcd(), node->cnerrs};
}

// The binary paths of ADD, SUB, MULT and DIV against the digit strings they
// replace: random values, lengths, signs, leading zeros and invalid data,
// with and without a result field and a remainder. Both must leave the same
// bytes, return code and count.
TEST(Qvlsa, BinaryPathsMatchTheDigitStrings) {
    std::mt19937 rng(18);
    int compared = 0;
    for (int round = 0; round < 4000; ++round) {
        int op = static_cast<int>(rng() % 4);
        bool packed_a = op < 2 || rng() % 3 != 0;
        int la = packed_a ? 1 + static_cast<int>(rng() % 16) : 1 + static_cast<int>(rng() % 20);
        int lb = 1 + static_cast<int>(rng() % 16);
        int lt = 1 + static_cast<int>(rng() % 16);
        int lr = 1 + static_cast<int>(rng() % 16);
        // Short fields most of the time: the lengths that records have.
        if (rng() % 2 == 0) {
            la = std::min(la, 9);
            lb = std::min(lb, 9);
            lt = std::min(lt, 9);
        }
        if (op == 3) la = std::min(la, 8);  // divisors have at most 8 bytes
        bool into = rng() % 2 == 0;
        char a[40];
        std::snprintf(a, sizeof a, "%d AT 1%s", la, packed_a ? "" : " TYPE=Z");
        char stmt[160];
        const char *into_text = into ? " INTO " : "";
        char t[24] = "";
        if (into) std::snprintf(t, sizeof t, "%d AT 33", lt);
        switch (op) {
            case 0:
                std::snprintf(stmt, sizeof stmt, "ADD %s TO %d AT 17%s%s", a, lb, into_text, t);
                break;
            case 1:
                std::snprintf(stmt, sizeof stmt, "SUB %s FROM %d AT 17%s%s", a, lb, into_text, t);
                break;
            case 2:
                std::snprintf(stmt, sizeof stmt, "MULT %d AT 17 BY %s%s%s", lb, a, into_text, t);
                break;
            default:
                std::snprintf(stmt, sizeof stmt, "DIV %d AT 17 BY %s%s%s REM %d AT 49", lb, a,
                              into_text, t, lr);
                break;
        }
        CN *node = prep(stmt, "");
        for (int k = 0; k < 25; ++k) {
            std::string data(64, '\xEE');
            data.replace(0, la, packed_a ? randpacked(rng, la) : randzoned(rng, la));
            data.replace(16, lb, randpacked(rng, lb));
            Outcome quick = runwith(false, data, node);
            Outcome reference = runwith(true, data, node);
            ASSERT_EQ(hexof(quick.bytes), hexof(reference.bytes)) << stmt << " on " << hexof(data);
            ASSERT_EQ(quick.rc, reference.rc) << stmt << " on " << hexof(data);
            ASSERT_EQ(quick.errs, reference.errs) << stmt << " on " << hexof(data);
            ++compared;
        }
    }
    EXPECT_EQ(compared, 100000);
}

// Codes that are not arithmetic, moves or conversions end the run.
TEST(QvlsaDeath, OtherOperations) {
    prep("PRINT", "");
    EXPECT_EXIT(qvlsaop(), ::testing::ExitedWithCode(21001 & 0xFF), "Logic Error=21001");
    prep("MOVE 1 FROM 1 TO 2", "");
    EXPECT_EXIT(qvlsa(), ::testing::ExitedWithCode(21001 & 0xFF), "Logic Error=21001");
}

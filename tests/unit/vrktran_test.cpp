// Translation tables and character-list substitution.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vrktran.h"

namespace {

// Runs iconv over all 256 byte values (ISO-8859-1 to IBM1047) in a temporary
// directory; returns false when the tool is not available.
bool iconvTable(unsigned char out[256]) {
    std::string dir = testing::TempDir() + "vrktranXXXXXX";
    if (mkdtemp(dir.data()) == nullptr) return false;
    std::string in = dir + "/all.bin";
    std::string res = dir + "/ebc.bin";
    FILE *f = fopen(in.c_str(), "wb");
    if (f == nullptr) return false;
    for (int b = 0; b < 256; ++b) fputc(b, f);
    fclose(f);
    std::string cmd = "iconv -f ISO-8859-1 -t IBM1047 < '" + in + "' > '" + res + "' 2>/dev/null";
    if (system(cmd.c_str()) != 0) return false;
    f = fopen(res.c_str(), "rb");
    if (f == nullptr) return false;
    size_t got = fread(out, 1, 256, f);
    fclose(f);
    return got == 256;
}

}  // namespace

// For the control characters and the printable ASCII range the table is the
// IBM-1047 assignment (apart from 0x1C and 0x1E, and above 0x7F, where the
// system's own permutation applies).
TEST(Ttab, AsciiToEbcdicMatchesIconvWherePublishedCodePageApplies) {
    unsigned char expect[256];
    if (!iconvTable(expect)) GTEST_SKIP() << "iconv with IBM1047 not available";
    for (int b = 0; b <= 0x7F; ++b) {
        if (b == 0x1C || b == 0x1E) continue;
        EXPECT_EQ(ttab_ae[b], expect[b]) << "byte " << b;
    }
}

TEST(Ttab, AsciiToEbcdicFollowsItsOwnTableOutsideThePublishedRange) {
    struct Case {
        int ascii;
        int ebcdic;
    };
    const Case cases[] = {{0x1C, 0x22}, {0x1E, 0x35}, {0x5B, 0xAD}, {0x5D, 0xBD}, {0x5E, 0x5F},
                          {0x21, 0x5A}, {0x7C, 0x4F}, {0x80, 0x9F}, {0x85, 0xEB}, {0xA0, 0xEA},
                          {0xC0, 0xAB}, {0xE0, 0x30}, {0xF8, 0x80}, {0xFF, 0xFF}};
    for (const Case &c : cases) EXPECT_EQ(ttab_ae[c.ascii], c.ebcdic) << "byte " << c.ascii;
}

TEST(Ttab, EbcdicToAsciiIsTheExactInverse) {
    bool seen[256] = {};
    for (int b = 0; b < 256; ++b) {
        EXPECT_FALSE(seen[ttab_ae[b]]) << "ttab_ae maps two bytes to " << int(ttab_ae[b]);
        seen[ttab_ae[b]] = true;
        EXPECT_EQ(ttab_ea[ttab_ae[b]], b) << "byte " << b;
        EXPECT_EQ(ttab_ae[ttab_ea[b]], b) << "byte " << b;
    }
}

TEST(Ttab, CaseTablesChangeOnlyAsciiLetters) {
    for (int b = 0; b < 256; ++b) {
        int upper = (b >= 'a' && b <= 'z') ? b - 32 : b;
        int lower = (b >= 'A' && b <= 'Z') ? b + 32 : b;
        EXPECT_EQ(ttab_uc[b], upper) << "byte " << b;
        EXPECT_EQ(ttab_lc[b], lower) << "byte " << b;
    }
}

TEST(Ttab, PrintFilterKeepsPrintablesAndZeroTrailer) {
    for (int b = 0; b < 256; ++b) {
        bool printable = (b >= 0x20 && b <= 0x7E) || b == 0x80;
        EXPECT_EQ(ttab_tc[b], printable ? b : '.') << "byte " << b;
    }
    EXPECT_EQ(ttab_tc[0x09], '.');
    EXPECT_EQ(ttab_tc[0x7E], '~');
    for (int i = 256; i < 264; ++i) EXPECT_EQ(ttab_tc[i], 0) << "trailer byte " << i;
}

TEST(Vrktran, SubstitutesByPosition) {
    struct Case {
        char text[8];  // zero padded, so every case is compared over all 8 bytes
        int len;
        const char *from;
        const char *to;
        char expect[8];
        int count;
    };
    const Case cases[] = {
        {"a\\b\\c", 0, "\\", "/", "a/b/c", 2},
        {"a", 0, "ab", "bc", "c", 2},          // pairs apply in turn
        {"abab", 2, "a", "x", "xbab", 1},      // only the first len characters
        {"ab\0ab", 5, "a", "x", "xb\0ab", 1},  // a NUL inside len stops the work
        {"hello", -1, "lo", "LO", "heLLO", 3},
        {"xyz", 0, "", "", "xyz", 0},
        {"a b", 0, " ", "*", "a*b", 1},
        {"ab", 0, "ab", "b", "bb", 1},  // a shorter "to" list is not read past its end
    };
    for (const Case &c : cases) {
        char buf[8];
        memcpy(buf, c.text, sizeof buf);
        EXPECT_EQ(vrktran(buf, c.len, c.from, c.to), c.count) << c.text;
        EXPECT_EQ(memcmp(buf, c.expect, sizeof buf), 0) << c.text << " -> " << buf;
    }
}

namespace {

// What TRAN promises: from the last byte to the first, one byte at a time.
void tr_one_by_one(unsigned char *dst, const unsigned char *src, int n, const unsigned char *t) {
    for (int k = n - 1; k >= 0; --k) dst[k] = t[src[k]];
}

}  // namespace

// Translation of a field through a table: every length around the 8- and
// 64-byte steps, in place, into another area, over areas that overlap in
// either direction and with the table inside the target; the bytes must be
// those of the byte-by-byte translation from the last byte to the first.
TEST(Vrktr256, MatchesTheByteByByteTranslation) {
    unsigned seed = 18;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    unsigned char table[256];
    for (auto &b : table) b = static_cast<unsigned char>(next());
    const int kArea = 1024;
    enum {
        IN_PLACE,
        OTHER,
        SHIFTED_UP,
        SHIFTED_DOWN,
        TABLE_IN_TARGET
    } kinds[] = {IN_PLACE, OTHER, SHIFTED_UP, SHIFTED_DOWN, TABLE_IN_TARGET};
    for (int portable = 0; portable < 2; ++portable) {
        vrktrportable = portable != 0;
        for (auto kind : kinds) {
            for (int n = 0; n <= 300; ++n) {
                unsigned char want[kArea], got[kArea];
                for (int i = 0; i < kArea; ++i)
                    want[i] = got[i] = static_cast<unsigned char>(next());
                int src = 100, dst = 100;
                const unsigned char *tw = table, *tg = table;
                switch (kind) {
                    case IN_PLACE: break;
                    case OTHER: dst = 500; break;
                    case SHIFTED_UP: dst = 103; break;
                    case SHIFTED_DOWN: dst = 97; break;
                    case TABLE_IN_TARGET:
                        dst = 600;
                        tw = want + 600 +
                             n / 2;  // the table's bytes change as the target is written
                        tg = got + 600 + n / 2;
                        break;
                }
                tr_one_by_one(want + dst, want + src, n, tw);
                vrktr256(reinterpret_cast<char *>(got + dst), reinterpret_cast<char *>(got + src),
                         n, tg);
                ASSERT_EQ(std::memcmp(want, got, kArea), 0)
                    << "kind " << kind << " length " << n << " portable " << portable;
            }
        }
    }
    vrktrportable = false;
}

// Named code pages: bytes whose characters are known by hand, in both
// tables of each page.
TEST(Vrkcpage, KnownCharactersOfThePages) {
    struct {
        const char *page, *ascii;
        int ebcdic, latin;  // an EBCDIC byte and the ISO byte of its character
    } cases[] = {
        {"IBM037", "ISO-8859-1", 0x51, 0xE9},    // é
        {"IBM037", "ISO-8859-1", 0x43, 0xE4},    // ä
        {"IBM037", "ISO-8859-1", 0xB1, 0xA3},    // £
        {"IBM037", "ISO-8859-1", 0xBA, '['},     //
        {"IBM037", "ISO-8859-1", 0xBB, ']'},     //
        {"IBM037", "ISO-8859-1", 0xB0, '^'},     //
        {"IBM037", "ISO-8859-1", 0x5A, '!'},     //
        {"IBM037", "ISO-8859-1", 0x25, 0x0A},    // line feed
        {"IBM1047", "ISO-8859-1", 0xAD, '['},    //
        {"IBM1047", "ISO-8859-1", 0x5F, '^'},    //
        {"IBM1047", "ISO-8859-1", 0x15, 0x85},   // next line
        {"IBM273", "ISO-8859-1", 0x4A, 0xC4},    // Ä
        {"IBM273", "ISO-8859-1", 0xA1, 0xDF},    // ß
        {"IBM285", "ISO-8859-1", 0x5B, 0xA3},    // £ where 037 has $
        {"IBM500", "ISO-8859-1", 0x4A, '['},     //
        {"IBM1140", "ISO-8859-15", 0x9F, 0xA4},  // €
        {"IBM1141", "ISO-8859-15", 0x9F, 0xA4},  // €
        {"IBM1148", "ISO-8859-15", 0x9F, 0xA4},  // €
        {"IBM1148", "ISO-8859-15", 0xC1, 'A'},   //
        {"IBM1140", "ISO-8859-15", 0x6A, 0xA6},  // ¦, not in ISO-8859-15: its ISO-8859-1 place
    };
    for (const auto &c : cases) {
        unsigned char ae[256], ea[256];
        ASSERT_EQ(vrkcpage(c.page, c.ascii, ae, ea), 0) << c.page;
        EXPECT_EQ(ea[c.ebcdic], c.latin) << c.page << " " << c.ebcdic;
        EXPECT_EQ(ae[c.latin], c.ebcdic) << c.page << " " << c.latin;
    }
}

// Every page is a permutation whose two tables are each other's inverse;
// names that iconv knows not, or that are no EBCDIC pages, are refused and
// leave the tables alone.
TEST(Vrkcpage, PermutationsAndRefusals) {
    const char *pages[] = {"IBM037", "IBM1047", "IBM273", "IBM277", "IBM280",  "IBM284",
                           "IBM285", "IBM297",  "IBM500", "IBM871", "IBM1140", "IBM1148"};
    for (const char *page : pages) {
        unsigned char ae[256], ea[256];
        const char *ascii = strncmp(page, "IBM114", 6) == 0 ? "ISO-8859-15" : "ISO-8859-1";
        ASSERT_EQ(vrkcpage(page, ascii, ae, ea), 0) << page;
        for (int b = 0; b < 256; ++b) {
            EXPECT_EQ(ea[ae[b]], b) << page << " byte " << b;
            EXPECT_EQ(ae[ea[b]], b) << page << " byte " << b;
        }
    }
    for (const char *bad : {"IBM999", "ISO-8859-2", "UTF-8", ""}) {
        unsigned char ae[256], ea[256];
        memset(ae, 7, sizeof ae);
        memset(ea, 7, sizeof ea);
        EXPECT_EQ(vrkcpage(bad, "ISO-8859-1", ae, ea), -1) << bad;
        EXPECT_EQ(ae[0x41], 7);
        EXPECT_EQ(ea[0xC1], 7);
    }
}

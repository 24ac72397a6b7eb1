// Any text in, an error or a result out: copybooks damaged in many ways
// (bytes changed, lines lost, doubled and swapped, words and numbers put
// in, columns shifted) go through the whole translation. Each gives either
// the EQU statements, every line short enough for qvl208, or one error
// with a text; nothing crashes (the sanitizer build runs this too).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cb.h"

namespace {

// Copybooks to damage: most constructs qvlcopy reads, in both forms.
const char *const kSeeds[] = {
    "000100 01  ORDER-REC.\n"
    "000200     05  ORD-KEY.\n"
    "000300         10  ORD-NO          PIC 9(7).\n"
    "000400     05  ORD-ALL REDEFINES ORD-KEY PIC X(7).\n"
    "000500     05  ORD-TOTAL           PIC S9(9)V99 COMP-3 VALUE ZERO.\n"
    "000600     05  ORD-STATUS          PIC X.\n"
    "000700         88  ORD-OPEN        VALUE 'O' THRU 'P'.\n"
    "000800     05  ORD-ITEM OCCURS 3 TIMES INDEXED BY I.\n"
    "000900         10  ITEM-QTY        PIC S9(3) SIGN LEADING SEPARATE.\n"
    "001000         10  ITEM-AMT        PIC S9(4) COMP SYNC OCCURS 2.\n"
    "001100     05  ORD-W               COMP-2 SYNC.\n"
    "001200     05  ORD-N               PIC 99.\n"
    "001300     05  ORD-NOTE            PIC X(5) OCCURS 1 TO 4\n"
    "001400                             DEPENDING ON ORD-N.\n",
    "      * continued word and literal\n"
    "       01  R.\n"
    "           05  LONG-NA\n"
    "      -        ME PIC X(40) VALUE 'A LITERAL THAT GOES ON TO COLUMN SEVENTY\n"
    "      -    'TWO'.\n"
    "           05  E PIC $$,$$9.99CR.\n"
    "           05  P2 PIC 999PP COMP-5.\n"
    "           05  F COMP-1.\n",
    "05 A PIC X(3). *> free form\n"
    "05 B PIC S9(5)V99 COMP-3.\n"
    "   88 B-ZERO VALUE 0.\n"
    ">>SOURCE FORMAT FIXED\n"
    "       05  C PIC 9 OCCURS 10.\n",
};

const char *const kWords[] = {
    "01",       "05",     "77",     "88",       "66",          "49",        "PIC",  "X(9999999)",
    "9(38)",    "S9(19)", "OCCURS", "99999999", "TO",          "DEPENDING", "ON",   "REDEFINES",
    "VALUE",    "THRU",   "SYNC",   "COMP",     "COMP-3",      "COMP-1",    "SIGN", "LEADING",
    "SEPARATE", "COPY",   "X",      "'",        "\"",          ".",         ",",    "*>",
    ">>SOURCE", "-",      "X'0",    "ALL",      "FILLER",      "(",         ")",    "V",
    "P(40)",    "\t",     "\xff",   "A-B-C",    "HIGH-VALUES", "REPLACING",
};

// One damaged copybook made from seed text by the generator.
std::string damage(const std::string &seed, std::mt19937 &rng) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < seed.size()) {
        size_t nl = seed.find('\n', pos);
        lines.push_back(seed.substr(pos, nl - pos));
        pos = nl + 1;
    }
    int edits = 1 + static_cast<int>(rng() % 6);
    for (int e = 0; e < edits && !lines.empty(); ++e) {
        std::string &l = lines[rng() % lines.size()];
        switch (rng() % 8) {
            case 0:  // a byte changed
                if (!l.empty()) l[rng() % l.size()] = static_cast<char>(rng() % 256);
                break;
            case 1:  // a word put in
                l.insert(rng() % (l.size() + 1),
                         std::string(" ") + kWords[rng() % std::size(kWords)] + " ");
                break;
            case 2:  // a line lost
                lines.erase(lines.begin() + static_cast<long>(rng() % lines.size()));
                break;
            case 3:  // a line doubled
                lines.insert(lines.begin() + static_cast<long>(rng() % lines.size()), l);
                break;
            case 4:  // columns shifted
                l.insert(0, std::string(rng() % 9, ' '));
                break;
            case 5:  // a line cut short
                l.resize(rng() % (l.size() + 1));
                break;
            case 6:  // two lines swapped
                std::swap(l, lines[rng() % lines.size()]);
                break;
            default:  // a large count
                l += " OCCURS " + std::to_string(rng() % 100000) + " PIC X(" +
                     std::to_string(rng() % 70000) + ").";
                break;
        }
    }
    std::string text;
    for (const std::string &l : lines) text += l + "\n";
    return text;
}

TEST(Cbrobust, DamagedCopybooks) {
    std::mt19937 rng(21);
    int good = 0, bad = 0;
    for (int run = 0; run < 4000; ++run) {
        std::string seed = kSeeds[run % std::size(kSeeds)];
        std::string text = damage(seed, rng);
        CB_FORM form = run % 3 == 2 ? CBF_FREE : CBF_FIXED;
        cbreset();
        CBOPTS opts{1 + static_cast<int64_t>(rng() % 3), run % 5 == 0 ? "P-" : "", run % 7 == 0,
                    "fuzz.cpy"};
        std::string out;
        bool ok = cbtranslate("fuzz.cpy", text, form, opts, out);
        if (ok) {
            ++good;
            EXPECT_FALSE(cberror.set) << text;
            size_t p = 0;
            while (p < out.size()) {
                size_t nl = out.find('\n', p);
                ASSERT_NE(nl, std::string::npos) << text;
                EXPECT_LE(nl - p, static_cast<size_t>(CB_MAXLINE)) << text;
                p = nl + 1;
            }
        } else {
            ++bad;
            EXPECT_TRUE(cberror.set) << text;
            EXPECT_FALSE(cberror.text.empty()) << text;
        }
    }
    // Both outcomes are met, so the damage is neither too mild nor too wild.
    EXPECT_GT(good, 100);
    EXPECT_GT(bad, 100);
}

}  // namespace

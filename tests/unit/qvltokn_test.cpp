// Tokenizer: cutting statements into tokens, the token accessors, pieces at
// references and the environment name entries.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "qvlcm.h"
#include "qvleq.h"
#include "qvlerr.h"
#include "qvltk.h"

namespace {

// The common work area the tokenizer works in: cmwk at 0, cmirec at 528.
alignas(8) char workarea[CM_WORKLEN];

// One record of the token list as the tests see it.
struct Tok {
    std::string text;
    int flags;
    int flags2;
};

// The vector comparisons in EXPECT_EQ need this; text counts byte for byte, so a decoded hex
// literal with unprintable bytes compares exactly.
bool operator==(const Tok &a, const Tok &b) {
    return a.text == b.text && a.flags == b.flags && a.flags2 == b.flags2;
}

// gtest finds this by argument-dependent lookup and prints readable records when a comparison
// fails. Taking the text as unsigned char keeps a byte such as 0xC1 from becoming a negative int,
// and std::dec restores decimal output for the flags that follow.
std::ostream &operator<<(std::ostream &os, const Tok &t) {
    os << "{\"";
    for (unsigned char c : t.text) {
        if (c >= 0x20 && c < 0x7F)
            os << c;
        else
            os << "\\x" << std::hex << int(c) << std::dec;
    }
    return os << "\", " << t.flags << ", " << t.flags2 << "}";
}

const int W = TKF_WORD;
const int A = TKF_APOS;
const int D = TKF_DQUOTE;
const int H = TKF_HEX;
const int S = TKF_SEP;
const int E = TKF_END;
// Comment records carry TKF_USED from the start, so the accessors pass over them as if already
// consumed, and they are not counted in toktotc.
const int C = TKF_COMMENT | TKF_USED;
const int EQ = TKF_EQ;
const int CO = TKF_COMMA;
const int BAD = TKF_BAD;
// When a token is cut into pieces, CH marks the first piece and CT each piece that has another one
// behind it. The last piece has neither: POS+1 gives CH|CT, CT, 0.
const int CH = TKF2_CHOPPED;
const int CT = TKF2_CONT;

// The tokenizer works through globals, so the fixture points them at workarea and resets the
// switches that single tests change. The token list itself is not reset here; each cut rebuilds
// it.
class Tokenizer : public testing::Test {
  protected:
    void SetUp() override {
        // Blanks rather than zeros, so nothing left by an earlier test can be taken for text or
        // for a terminator.
        memset(workarea, ' ', sizeof workarea);
        cmwk = workarea + CM_WK_OFF;
        cmirec = workarea + CM_IREC_OFF;
        // The length limit for a token. One test lowers it to 5, so it has to be set again for
        // each test.
        cmcdwkl = 516;
        cmsw6 = 0;
        cmerrnum = 0;
        log = tmpfile();
        ASSERT_NE(log, nullptr);
        cmlogfil = log;
    }
    void TearDown() override {
        // Cleared before the file is closed, so that the global never points to a closed stream.
        cmlogfil = nullptr;
        fclose(log);
    }

    // Tokenises line (copied to cmwk) with separator sep; returns the offset
    // in cmwk where the next statement begins, or -1 for none.
    int cut(const std::string &line, int sep = '!') {
        // The line must fit in front of cmirec at 528 together with its terminator; the longest
        // one used here takes 515 + 1 + 1 = 517 bytes. Unquoted and quoted tokens may point
        // straight into this buffer, so texts of an earlier statement are invalid after the next
        // cut.
        memcpy(cmwk, line.data(), line.size());
        cmwk[line.size()] = '\0';
        char *next = qvltokn(cmwk, sep);
        // An offset is easier to tabulate than a pointer: for A!B the separator is at 1, so the
        // next statement begins at 2.
        return next == nullptr ? -1 : static_cast<int>(next - cmwk);
    }

    // The records of the list from tk1 to the end record.
    static std::vector<Tok> records() {
        std::vector<Tok> out;
        // A record without text, such as the end record, becomes an empty string. The length comes
        // from len and not from a terminator, so a zero byte inside a token would be kept.
        for (TK *t = tk1; t != nullptr; t = t->next) {
            out.push_back(
                {t->str ? std::string(t->str, t->len) : std::string(), t->flags, t->flags2});
            // Stopping here leaves out whatever might be linked behind the end record; the test of
            // list trimming therefore walks the links itself.
            if (t->flags & TKF_END) break;
        }
        return out;
    }

    std::string logText() {
        // The stream was written last, so it must be flushed and repositioned before it may be
        // read.
        fflush(log);
        rewind(log);
        std::string text;
        // An int, because EOF must stay distinct from a byte of 0xFF.
        int c;
        while ((c = fgetc(log)) != EOF) text += static_cast<char>(c);
        return text;
    }

    FILE *log = nullptr;
};

struct CutCase {
    const char *name;
    std::string line;
    int sep;
    std::vector<Tok> expect;  // every record, the end record included
    int next;                 // offset of the next statement, -1 for none
    // Counts whole tokens: comments and the end record are left out, and the five pieces of
    // pos+1-x count as 1.
    int count;                // toktotc
    int error;                // cmerrnum afterwards
};

// A token's EQ or COMMA flag tells what stood before it, while SEP tells what ended it. In A!B the
// separator touches the word, so A has SEP; in "a ! b" the blank has already closed A, so SEP goes
// to the end record.
TEST_F(Tokenizer, CutsStatementsIntoTokens) {
    const std::string longword(515, 'a');
    // Hex digits are paired from the right, so X'123' gives 01 23 and a single f gives 0F; blanks
    // and commas between digits are skipped. Outside quotes a word is upper-cased, and a doubled
    // quote inside a string stands for one.
    const CutCase cases[] = {
        {"delimiter flags",
         "read  in.dat,  lrecl = 80\n",
         '!',
         {{"READ", W, 0}, {"IN.DAT", W, 0}, {"LRECL", W | CO, 0}, {"80", W | EQ, 0}, {"", E, 0}},
         -1,
         4,
         0},
        {"flags from the delimiter that ended the previous token",
         "a=b,c\n",
         '!',
         {{"A", W, 0}, {"B", W | EQ, 0}, {"C", W | CO, 0}, {"", E, 0}},
         -1,
         3,
         0},
        {"doubled apostrophe",
         "print 'it''s'\n",
         '!',
         {{"PRINT", W, 0}, {"it's", A, 0}, {"", E, 0}},
         -1,
         2,
         0},
        {"double quotes, empty string",
         "\"a\"\"b\" ''\n",
         '!',
         {{"a\"b", D, 0}, {"", A, 0}, {"", E, 0}},
         -1,
         2,
         0},
        {"hexadecimal with blank",
         "X'C1C2 C3'\n",
         '!',
         {{"\xC1\xC2\xC3", H | A, 0}, {"", E, 0}},
         -1,
         1,
         0},
        {"lower-case x, double quote, one nibble",
         "x\"f\"\n",
         '!',
         {{"\x0F", H | D, 0}, {"", E, 0}},
         -1,
         1,
         0},
        {"odd nibble count reads right to left",
         "X'123',x'a,b'\n",
         '!',
         {{"\x01\x23", H | A, 0}, {"\xAB", H | A | CO, 0}, {"", E, 0}},
         -1,
         2,
         0},
        {"empty hexadecimal literal", "X''\n", '!', {{"", H | A, 0}, {"", E, 0}}, -1, 1, 0},
        {"word then string",
         "abc'def'\n",
         '!',
         {{"ABC", W, 0}, {"def", A, 0}, {"", E, 0}},
         -1,
         2,
         0},
        {"string then word", "'x' y\n", '!', {{"x", A, 0}, {"Y", W, 0}, {"", E, 0}}, -1, 2, 0},
        {"separator ends a word", "A!B\n", '!', {{"A", W | S, 0}, {"", E, 0}}, 2, 1, 0},
        {"separator between tokens", "a ! b\n", '!', {{"A", W, 0}, {"", S | E, 0}}, 3, 1, 0},
        {"no separator character",
         "a ! b\n",
         0,
         {{"A", W, 0}, {"!", W, 0}, {"B", W, 0}, {"", E, 0}},
         -1,
         3,
         0},
        {"comment up to the separator",
         "* comment ! read x\n",
         '!',
         {{"* comment ", C | S, 0}, {"", E, 0}},
         11,
         0,
         0},
        {"comment of the whole line",
         "*< comment ! read x\n",
         '!',
         {{"*< comment ! read x", C, 0}, {"", E, 0}},
         -1,
         0,
         0},
        {"separator inside a quoted part of a comment",
         "*'a!b' ! read x\n",
         '!',
         {{"*'a!b' ", C | S, 0}, {"", E, 0}},
         8,
         0,
         0},
        {"unclosed quote makes the comment run to the line end",
         "* it's ! x\n",
         '!',
         {{"* it's ! x", C, 0}, {"", E, 0}},
         -1,
         0,
         0},
        {"comment after tokens, without separator character",
         "read x * a ! b\n",
         0,
         {{"READ", W, 0}, {"X", W, 0}, {"* a ! b", C, 0}, {"", E, 0}},
         -1,
         2,
         0},
        {"carriage return alone ends a comment like the separator",
         "* a\rnext\n",
         '!',
         {{"* a", C | S, 0}, {"", E, 0}},
         4,
         0,
         0},
        {"carriage return before the line feed",
         "* a\r\n",
         '!',
         {{"* a", C, 0}, {"", E, 0}},
         -1,
         0,
         0},
        {"tab and carriage return delimit",
         "a\tb\rc\n",
         '!',
         {{"A", W, 0}, {"B", W, 0}, {"C", W, 0}, {"", E, 0}},
         -1,
         3,
         0},
        {"a 515-character word is accepted",
         longword + "\n",
         '!',
         {{std::string(515, 'A'), W, 0}, {"", E, 0}},
         -1,
         1,
         0},
        {"pieces at plus and minus",
         "pos+1-x\n",
         '!',
         {{"POS", W, CH | CT}, {"+", W, CT}, {"1", W, CT}, {"-", W, CT}, {"X", W, 0}, {"", E, 0}},
         -1,
         1,
         0},
        {"command-line reference",
         "abc%1\n",
         '!',
         {{"ABC", W, CH | CT}, {"%1", W, 0}, {"", E, 0}},
         -1,
         1,
         0},
        {"references alone are not cut",
         "%1 + %\n",
         '!',
         {{"%1", W, 0}, {"+", W, 0}, {"%", W, 0}, {"", E, 0}},
         -1,
         3,
         0},
        {"a quoted string is cut only at percent signs",
         "'a-%1+b'\n",
         '!',
         {{"a-", A, CH | CT}, {"%1", W, CT}, {"+b", W, 0}, {"", E, 0}},
         -1,
         1,
         0},
        {"the delimiter flags stay with the first piece",
         "x=a+b\n",
         '!',
         {{"X", W, 0}, {"A", W | EQ, CH | CT}, {"+", W, CT}, {"B", W, 0}, {"", E, 0}},
         -1,
         2,
         0},
        {"the separator flag goes to every piece",
         "a+b!c\n",
         '!',
         {{"A", W | S, CH | CT}, {"+", W | S, CT}, {"B", W | S, 0}, {"", E, 0}},
         4,
         1,
         0},
    };
    for (const CutCase &c : cases) {
        int next = cut(c.line, c.sep);
        EXPECT_EQ(records(), c.expect) << c.name;
        EXPECT_EQ(next, c.next) << c.name;
        EXPECT_EQ(toktotc, c.count) << c.name;
        // Both counters agree directly after cutting; toktotc then falls as tokens are consumed.
        EXPECT_EQ(toktoto, c.count) << c.name;
        EXPECT_EQ(cmerrnum, c.error) << c.name;
        // The current token starts at the head of the list even when that record is a comment.
        EXPECT_EQ(tkc, tk1) << c.name;
    }
}

// A bad token runs to the end of the line and keeps its text as typed: after X'1G' the b is
// neither upper-cased nor made a token of its own.
TEST_F(Tokenizer, BadTokensRecordError27AndSkipTheRestOfTheLine) {
    struct Case {
        const char *name;
        std::string line;
        std::vector<Tok> expect;
        // Text is printed from column 10 of cmirec, so the column is 10 plus the offset in the
        // line. A bad string is marked from the character after its quote (a 'bc gives 10 + 3), a
        // bad hex literal from its X (a X'1G' gives 10 + 2).
        int badcol;  // column of the underlined token in the print image
        int badlen;
    };
    const Case cases[] = {
        {"bad hexadecimal digit",
         "a X'1G' b\n",
         {{"A", W, 0}, {"X'1G' b", H | A | BAD, 0}, {"", E, 0}},
         12,
         7},
        {"unclosed hexadecimal literal", "X'C1\n", {{"X'C1", H | A | BAD, 0}, {"", E, 0}}, 10, 4},
        {"unclosed string", "a 'bc\n", {{"A", W, 0}, {"bc", A | BAD, 0}, {"", E, 0}}, 13, 2},
        {"character after the closing quote",
         "'ab'c d\n",
         {{"ab'c d", A | BAD, 0}, {"", E, 0}},
         11,
         6},
    };
    for (const Case &c : cases) {
        cmerrnum = 5;  // a pending error is replaced
        cut(c.line);
        EXPECT_EQ(records(), c.expect) << c.name;
        EXPECT_EQ(cmerrnum, 27) << c.name;
        ASSERT_NE(tkerr, nullptr) << c.name;
        EXPECT_EQ(tkerr->pos - cmirec, c.badcol) << c.name;
        EXPECT_EQ(tkerr->len, c.badlen) << c.name;
    }
    // Each of these lines has a line feed, so skipping to the line end succeeds and nothing is
    // logged.
    EXPECT_EQ(logText(), "");
}

TEST_F(Tokenizer, NoLineEndAfterABadTokenIsLogged) {
    // A word, and a comment, that run to the end of the text without a line end.
    cut("read abc");
    EXPECT_EQ(records(), (std::vector<Tok>{{"READ", W, 0}, {"abc", W | BAD, 0}, {"", E, 0}}));
    EXPECT_EQ(cmerrnum, 27);
    cut("* note");
    EXPECT_EQ(records(), (std::vector<Tok>{{"* note", C | BAD, 0}, {"", E, 0}}));
    // One message for each of the two cuts; the bad comment is reported in the same way as the bad
    // word.
    EXPECT_EQ(logText(), "**# No CR found #**\n**# No CR found #**\n");
}

TEST_F(Tokenizer, TokenLongerThanTheLimitIsBadAndEndsTheStatement) {
    // The limit is inclusive: the six characters of abcdef fail at 5 and pass at 6 below. The
    // result is -1 although a separator follows, because the rest of the line is dropped along
    // with the bad token.
    cmcdwkl = 5;
    EXPECT_EQ(cut("ab abcdef gh!x\n"), -1);
    EXPECT_EQ(records(), (std::vector<Tok>{{"AB", W, 0}, {"ABCDEF", W | BAD, 0}, {"", E, 0}}));
    EXPECT_EQ(cmerrnum, 27);
    EXPECT_EQ(tkerr->pos - cmirec, 13);
    cmcdwkl = 6;
    cmerrnum = 0;
    cut("ab abcdef gh\n");
    EXPECT_EQ(cmerrnum, 0);
    EXPECT_EQ(toktotc, 3);
}

TEST_F(Tokenizer, PrintPositionsFollowTheLineAndSurviveDoubledQuotes) {
    cut("read  in.dat 'a''b' c x'c1'\n");
    std::vector<int> columns;
    for (TK *t = tk1; !(t->flags & TKF_END); t = t->next) columns.push_back(t->pos - cmirec);
    // READ at 0, IN.DAT at 6, the string's text at 14, C at 20, the hex
    // literal's byte just before its closing quote at 25.
    EXPECT_EQ(columns, (std::vector<int>{10, 16, 24, 30, 35}));
    // The length after decoding: a''b takes four columns in the line but yields the three
    // characters a'b. The positions of later tokens must still follow the line, which is why C
    // stays at 20.
    EXPECT_EQ(tk1->next->next->origlen, 3);
}

TEST_F(Tokenizer, ListIsReusedAndTrimmedToTheStatement) {
    cut("a b c d e f\n");
    TK *first = tk1;
    EXPECT_EQ(records().size(), 7u);
    cut("x 'y'\n");
    // The same head record is used again, so a pointer to a record kept across statements will
    // show the new statement's token.
    EXPECT_EQ(tk1, first);
    int n = 0;
    TK *last = nullptr;
    // Follows next to the very end instead of stopping at the end record, which proves that the
    // seven records of the first statement were cut down to three and not just hidden behind the
    // end mark.
    for (TK *t = tk1; t != nullptr; t = t->next, ++n) {
        if (t->next) {
            EXPECT_EQ(t->next->prev, t);
        }
        last = t;
    }
    EXPECT_EQ(n, 3);
    EXPECT_EQ(last->flags, E);
    EXPECT_EQ(records(), (std::vector<Tok>{{"X", W, 0}, {"y", A, 0}, {"", E, 0}}));
    // A statement with no tokens at all keeps just the end record.
    cut("   \n");
    EXPECT_EQ(records(), (std::vector<Tok>{{"", E, 0}}));
    EXPECT_EQ(tk1->next, nullptr);
}

TEST_F(Tokenizer, CommentIsKeptForTheStatement) {
    cut("read x *> keep this\n", 0);
    ASSERT_NE(tkcmnt, nullptr);
    EXPECT_STREQ(tkcmnt->str, "*> keep this");
    // A statement without a comment must clear the pointer, or the previous statement's comment
    // would appear to belong to it.
    cut("read x\n");
    EXPECT_EQ(tkcmnt, nullptr);
}

// ---------------------------------------------------------------------------
// Environment references.

class EnvRefs : public Tokenizer {
  protected:
    // The variables are set anew for each test, but the name entries stay for the whole run. A
    // test that depends on a first lookup therefore needs a variable name that no earlier test has
    // referenced.
    void SetUp() override {
        Tokenizer::SetUp();
        setenv("QVLTK_SET", "/u/me", 1);
        unsetenv("QVLTK_UNSET");
        setenv("QVLTK_EMPTY", "", 1);
    }
    static int entries() {
        int n = 0;
        for (EQE *e = eq1; e != nullptr; e = e->next) ++n;
        return n;
    }
};

TEST_F(EnvRefs, StringIsCutAtTheReferenceAndTheVariableLookedUpOnce) {
    cut("'%QVLTK_SET%/x'\n");
    EXPECT_EQ(records(), (std::vector<Tok>{{"%QVLTK_SET%", A, CH | CT}, {"/x", W, 0}, {"", E, 0}}));
    EXPECT_EQ(tokchopd, 1);
    EXPECT_EQ(toktotc, 1);
    EQE *e = eqefind("%QVLTK_SET%", 11);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->kind, EQK_ENV);
    EXPECT_EQ(e->eqflags, 0);
    EXPECT_EQ(e->count, 1);
    ASSERT_NE(e->value, nullptr);
    EXPECT_EQ(std::string(e->value->str, e->value->len), "/u/me");
    // A value of one record is both start and end of its group, so it carries both marks.
    EXPECT_EQ(e->value->flags, TKF_TEMPLATE | TKF_GRPSTART | TKF_GRPEND | TKF_WORD);
    EXPECT_EQ(e->value->next, nullptr);
    int before = entries();
    setenv("QVLTK_SET", "/changed", 1);
    cut("a%QVLTK_SET%b\n");
    EXPECT_EQ(entries(), before);  // looked up once per run
    EXPECT_EQ(std::string(e->value->str), "/u/me");
    EXPECT_EQ(records(), (std::vector<Tok>{
                             {"A", W, CH | CT}, {"%QVLTK_SET%", W, CT}, {"B", W, 0}, {"", E, 0}}));
    EXPECT_EQ(tokchopd, 2);
}

TEST_F(EnvRefs, WordReferenceIsLookedUpUpperCased) {
    // The two spellings are separate variables, and only the lower-case one is set. A word is
    // upper-cased before the lookup and so misses it; a quoted string keeps its case and finds it.
    setenv("qvltk_lower", "v", 1);
    unsetenv("QVLTK_LOWER");
    cut("%qvltk_lower%\n");
    EXPECT_EQ(records(), (std::vector<Tok>{{"%QVLTK_LOWER%", W, 0}, {"", E, 0}}));
    EQE *e = eqefind("%QVLTK_LOWER%", 13);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->value->len, 0);  // QVLTK_LOWER, not qvltk_lower
    EXPECT_EQ(e->eqflags, EQF_UNSET);
    cut("'%qvltk_lower%'\n");  // in a string, as written
    e = eqefind("%qvltk_lower%", 13);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(std::string(e->value->str, e->value->len), "v");
}

TEST_F(EnvRefs, NoenvvarCutsButDoesNotLookUp) {
    cmsw6 = SW6_NOENVVAR;
    int before = entries();
    cut("'%QVLTK_NOLOOK%/x'\n");
    EXPECT_EQ(records(),
              (std::vector<Tok>{{"%QVLTK_NOLOOK%", A, CH | CT}, {"/x", W, 0}, {"", E, 0}}));
    EXPECT_EQ(entries(), before);
    // The cut is made from the text alone, so the pieces look the same as with lookup; only the
    // name entry is absent.
    EXPECT_EQ(eqefind("%QVLTK_NOLOOK%", 14), nullptr);
}

TEST_F(EnvRefs, UnsetVariableIsError160OnlyUnderEnvfailCancel) {
    cut("x %QVLTK_UNSET%\n");
    EXPECT_EQ(cmerrnum, 0);
    EQE *e = eqefind("%QVLTK_UNSET%", 13);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->eqflags, EQF_UNSET);
    EXPECT_EQ(e->value->len, 0);
    EXPECT_STREQ(e->value->str, "");

    // A different variable is needed here, since the entry for QVLTK_UNSET already exists and
    // would raise nothing. A variable set to an empty string counts as unset.
    cmsw6 = SW6_ENVCANCEL;
    cmerrnum = 45;
    cut("x a%QVLTK_EMPTY%b\n");
    EXPECT_EQ(cmerrnum, 160);  // replaces the pending error
    ASSERT_NE(tkerr, nullptr);
    EXPECT_EQ(std::string(tkerr->str, tkerr->len), "%QVLTK_EMPTY%");
    // The error points at the reference itself and not at the whole token: the a is at offset 2,
    // the percent sign at 3, hence 10 + 3.
    EXPECT_EQ(tkerr->pos - cmirec, 13);
    // The entry exists now: a second reference raises nothing.
    cmerrnum = 0;
    cut("%QVLTK_EMPTY%\n");
    EXPECT_EQ(cmerrnum, 0);
}

TEST(Eqe, FindAndMake) {
    char *name = eqemake("INFILE");
    EXPECT_STREQ(name, "INFILE");
    // eqemake returns only the stored name; the entry it made is reached through eqc, and as the
    // newest one it is also the tail, eqz.
    EQE *made = eqc;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name, name);
    EXPECT_EQ(made->namelen, 6);
    EXPECT_EQ(eqz, made);
    EXPECT_EQ(eqefind("INFILE", 6), made);
    EXPECT_EQ(eqefind("INFILEX", 6), made);  // only the length given counts
    EXPECT_EQ(eqefind("INFIL", 5), nullptr);
    EXPECT_EQ(eqefind("infile", 6), nullptr);
    // Entries named + or with an empty name are still added to the list, but the search skips
    // them, so a lookup cannot end at one.
    eqemake("+");
    eqemake("");
    EXPECT_EQ(eqefind("+", 1), nullptr);  // never matched
    EXPECT_EQ(eqefind("", 0), nullptr);
    eqemake("OTHER");
    EXPECT_EQ(eqefind("OTHER", 5), eqz);
    EXPECT_EQ(eqc, eqz);
}

// ---------------------------------------------------------------------------
// Accessors.

TEST_F(Tokenizer, ToktTestsTheNextTokenWholeAndUnquoted) {
    cut("read 'x' rea\n");
    EXPECT_EQ(tokt("REA"), nullptr);  // no abbreviation
    EXPECT_EQ(tkc, tk1);
    // The result is the alternative that matched, and the token is consumed: the count goes from 3
    // to 2. The failed call before it left the current token alone.
    EXPECT_STREQ(tokt("WRITE,READ"), "READ");
    EXPECT_EQ(toktotc, 2);
    EXPECT_EQ(tokt("X"), nullptr);  // quoted
    ASSERT_NE(tokdata(), nullptr);
    EXPECT_EQ(std::string(tokdata()->str), "x");
    tokdel();
    // An empty item between two commas is ignored and does not match anything.
    EXPECT_STREQ(tokt("READ,,REA"), "REA");
    EXPECT_EQ(tkc, nullptr);
    EXPECT_EQ(toktotc, 0);
    EXPECT_EQ(tokt("READ"), nullptr);
    EXPECT_EQ(tokfu(), nullptr);
}

TEST_F(Tokenizer, TokfFindsAKeywordAnywhereAndReturnsItsOperand) {
    cut("read in lrecl=80 key\n");
    // Only the keyword is consumed. Its operand becomes the current token and stays unused, so the
    // caller must delete it; the count drops from 5 to 4, not to 3.
    EXPECT_STREQ(tokf("LR,LRECL"), "80");
    EXPECT_EQ(toktotc, 4);
    ASSERT_NE(tkc, nullptr);
    EXPECT_STREQ(tkc->str, "80");
    EXPECT_FALSE(tkc->flags & TKF_USED);
    EXPECT_EQ(tokf("LRECL"), nullptr);  // already consumed
    EXPECT_EQ(tokf("MISSING"), nullptr);
    // Empty text means the keyword was found without an operand, while a null result means it was
    // not found. Callers have to keep the two apart.
    EXPECT_STREQ(tokf("KEY"), "");  // the last token: empty operand
    EXPECT_EQ(toktotc, 3);
    EXPECT_EQ(tokfu(), tk1);
    tokdel();
    EXPECT_STREQ(tokfu()->str, "IN");
    tokdel();
    tokdel();  // 80
    EXPECT_EQ(toktotc, 0);
    EXPECT_EQ(tokf("READ"), nullptr);
}

TEST_F(Tokenizer, TokdelSkipsConsumedAndTokrestUndoes) {
    cut("a b c\n");
    tkc = tk1->next;
    EXPECT_STREQ(tokdel(), "B");
    EXPECT_STREQ(tkc->str, "C");
    // tksave remembers the token just consumed, and tokrest uses it to make that token unused and
    // current again.
    EXPECT_EQ(tksave, tk1->next);
    EXPECT_STREQ(tokrest(), "B");
    EXPECT_EQ(toktotc, 3);
    EXPECT_EQ(tkc, tk1->next);
    // tokrest does not forget the saved token, so it must check whether that token is still
    // consumed before it raises the count.
    EXPECT_STREQ(tokrest(), "B");  // a second call does not count again
    EXPECT_EQ(toktotc, 3);
    tkc = tk1;
    tokdel();
    EXPECT_STREQ(tkc->str, "B");
    tokdel();
    tokdel();
    EXPECT_EQ(tkc, nullptr);
    cut("z\n");
    EXPECT_EQ(tokrest(), nullptr);  // nothing consumed in this statement
}

TEST_F(Tokenizer, TokdataPassesOverCommentsAndMarkers) {
    cut("* c ! a\n");
    EXPECT_EQ(tokdata(), nullptr);
    EXPECT_EQ(tokfu(), nullptr);
    cut("a b\n", 0);
    // A group marker is not data, so tokdata moves on to B although the marker is unused.
    tk1->flags |= TKF_GRPSTART;
    EXPECT_EQ(tokdata(), tk1->next);
    EXPECT_EQ(toklu(), nullptr);
}

TEST_F(Tokenizer, TokbadMarksTheCurrentToken) {
    cut("a b\n");
    cmerrnum = 9;
    tkc = tk1->next;
    tokbad();
    EXPECT_EQ(cmerrnum, 27);
    EXPECT_EQ(tkerr, tk1->next);
    EXPECT_TRUE(tk1->next->flags & TKF_BAD);
}

TEST_F(Tokenizer, ConsumingTheLastTokenOfAGroupRemovesItsMarkers) {
    if (eq1 == nullptr) eqemake("GROUPTEST");  // markers are looked at only when names exist
    // Records S A E B standing for an inserted group [A] followed by B.
    cut("s a e b\n");
    // The markers are made by hand out of ordinary tokens, because cutting a line does not insert
    // groups.
    TK *start = tk1, *a = tk1->next, *end = a->next, *b = end->next;
    start->flags = TKF_GRPSTART | TKF_WORD | TKF_INSERTED;
    end->flags = TKF_GRPEND | TKF_WORD | TKF_INSERTED;
    // Cutting counted four tokens, but markers do not count, so only A and B remain.
    toktotc = 2;
    tkc = a;
    EXPECT_STREQ(tokdel(), "A");
    EXPECT_TRUE(start->flags & TKF_USED);
    EXPECT_TRUE(end->flags & TKF_USED);
    // Deleting A empties the group, so the end marker is consumed too and the current token moves
    // past it to B.
    EXPECT_EQ(tkc, b);
    EXPECT_EQ(toktotc, 1);

    // With a token left in the group, the markers stay; tokadj finds the start.
    cut("s a c e b\n");
    start = tk1;
    a = tk1->next;
    TK *c = a->next;
    end = c->next;
    start->flags = TKF_GRPSTART | TKF_WORD;
    end->flags = TKF_GRPEND | TKF_WORD;
    tkc = a;
    tokdel();
    // C is still unused, so the group is not empty and its start marker must remain for tokadj to
    // step back to.
    EXPECT_FALSE(start->flags & TKF_USED);
    EXPECT_EQ(tkc, c);
    tokadj();
    EXPECT_EQ(tkc, start);
    // Outside a group tokadj stays.
    tkc = end->next;
    tokadj();
    EXPECT_EQ(tkc, end->next);
}

TEST_F(Tokenizer, TkunchopJoinsPiecesBackInPlace) {
    cut("x pos+1-y z\n");
    TK *first = tk1->next;
    tkc = first;
    tkunchop();
    EXPECT_EQ(std::string(first->str, first->len), "POS+1-Y");
    EXPECT_STREQ(first->str, "POS+1-Y");
    // The joined text is seven characters, just what the token took up in the line, so it goes
    // back to its old place at offset 2 and no storage is allocated.
    EXPECT_EQ(first->str, cmwk + 2);
    EXPECT_EQ(first->flags2, 0);
    EXPECT_EQ(tokchopd, 0);
    // The pieces stay linked behind the joined record but are marked used; otherwise they would be
    // read a second time as tokens.
    for (TK *p = first->next; p->flags2 & TKF2_JOINED; p = p->next)
        EXPECT_TRUE(p->flags & TKF_USED);
    EXPECT_STREQ(tokfu()->next->str, "POS+1-Y");
    tkc = first;
    tokdel();
    EXPECT_STREQ(tkc->str, "Z");  // the joined pieces are passed over
}

TEST_F(Tokenizer, TkunchopUsesOwnStorageWhenTheJoinedTextIsLonger) {
    cut("n+1\n");
    TK *first = tk1;
    char longer[] = "12345";
    // TKF2_OWN is left off on purpose of ownership: the array is local, and a record with that
    // flag has its text released on reuse.
    first->str = longer;  // as if N had been replaced by a longer value
    first->len = 5;
    // Marks set on the last piece must reach the joined record, since that is the only one still
    // read afterwards.
    first->next->next->flags |= TKF_INSERTED;
    first->next->next->flags2 |= TKF2_CUTOFF;
    tkc = first;
    tkunchop();
    EXPECT_STREQ(first->str, "12345+1");
    EXPECT_EQ(first->len, 7);
    // 12345+1 needs seven characters where n+1 had three, so the text cannot go back into the
    // line.
    EXPECT_TRUE(first->flags2 & TKF2_OWN);
    EXPECT_TRUE(first->flags2 & TKF2_CUTOFF);
    EXPECT_TRUE(first->flags & TKF_INSERTED);
    cut("a\n");  // the own text is released when the record is reused
    EXPECT_EQ(tk1->flags2, 0);
}

TEST_F(Tokenizer, TkunchopOfAChainStartingInsideATokenNeverOverwritesTheNextToken) {
    // FFFFFFFF+Y Z: as if FFFFFFFF had been replaced by a group, so that the
    // chain + Y stands alone, and Y by a longer single value.
    cut("ffffffff+y z\n");
    TK *plus = tk1->next;
    TK *y = plus->next;
    TK *z = y->next;
    // Joined with the plus sign this makes ten characters, exactly the length of the whole token
    // ffffffff+y. The room must be measured from the plus sign, where only two characters belong
    // to the chain; measured by the whole token the text would seem to fit and would run over Z.
    char value[] = "ABCDEFGHI";
    y->str = value;
    y->len = 9;
    y->flags |= TKF_INSERTED;
    tkc = plus;
    tkunchop();
    EXPECT_STREQ(plus->str, "+ABCDEFGHI");
    EXPECT_TRUE(plus->flags2 & TKF2_OWN);
    EXPECT_STREQ(z->str, "Z");
    EXPECT_EQ(z->len, 1);
}

using TokenizerDeathTest = Tokenizer;

// gtest runs suites whose name ends in DeathTest before the others, which is what the alias is
// for.
TEST_F(TokenizerDeathTest, TokdelWithoutCurrentTokenIsLogicError3202) {
    cut("a\n");
    tkc = nullptr;
    // EXPECT_EXIT compares the pattern with stderr, so the message must not go to the temporary
    // log file.
    cmlogfil = nullptr;
    // An exit status keeps only the low eight bits: 3202 - 12 * 256 = 130. The call runs in a
    // child process, so the test itself continues and TearDown still closes the log.
    EXPECT_EXIT(tokdel(), testing::ExitedWithCode(3202 & 0xFF),
                "\\*\\* Logic Error=3202  Run terminated\\.");
}

}  // namespace

// EQU names, command-line names and environment references: the EQU
// statement's entries and values, and the substitution of names in the
// statements that follow.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fa_harness.h"
#include "qvleq.h"

namespace {

// A fresh analysis without any name entry.
class Equ : public ::testing::Test {
  public:
    void SetUp() override {
        fa::reset();
        eq1 = eqz = eqc = nullptr;
        cmfailenv = nullptr;
        cmargc = 1;
        setenv("QVLEQ_HOME", "/home/me", 1);
        unsetenv("QVLEQ_UNSET");
    }
};

// The statement's records from the first to the end record as text: data
// tokens as written ('x' for a quoted one), group markers as < and >,
// consumed records left out, one blank between records.
std::string shown() {
    std::string out;
    for (TK *t = tk1; t != nullptr && !(t->flags & TKF_END); t = t->next) {
        if (t->flags & TKF_USED) continue;
        std::string item;
        if (t->flags & TKF_GRPSTART)
            item = "<";
        else if (t->flags & TKF_GRPEND)
            item = ">";
        else if (t->flags & TKF_QUOTED)
            item = "'" + std::string(t->str, t->len) + "'";
        else
            item = std::string(t->str, t->len);
        if (!out.empty()) out += ' ';
        out += item;
    }
    return out;
}

// Tokenises a statement, substitutes the names and joins the pieces still
// waiting, as the statement analysis does before it recognises a statement.
void substitute(const char *stmt) {
    seterr(0);
    ctla::tokenise(stmt);
    if (eq1 != nullptr) eqsubst();
    for (TK *t = tk1; t != nullptr && !(t->flags & TKF_END); t = t->next) {
        if ((t->flags2 & TKF2_CONT) && !(t->flags & TKF_USED)) {
            tkc = t;
            tkunchop();
        }
    }
}

// Counts the tokens of the statement that are neither consumed nor markers.
int datatokens() {
    int n = 0;
    for (TK *t = tk1; t != nullptr && !(t->flags & TKF_END); t = t->next)
        if (!(t->flags & (TKF_USED | TKF_GRPSTART | TKF_GRPEND))) ++n;
    return n;
}

// The stored value of an entry as text, in the form of shown().
std::string value(const EQE *e) {
    std::string out;
    for (TK *t = e->value; t != nullptr; t = t->next) {
        std::string item;
        if ((t->flags & TKF_GRPSTART) && (t->flags & TKF_GRPEND))
            item = "[" + std::string(t->str, t->len) + "]";
        else if (t->flags & TKF_GRPSTART)
            item = "<";
        else if (t->flags & TKF_GRPEND)
            item = ">";
        else
            item = std::string(t->str, t->len);
        if (!out.empty()) out += ' ';
        out += item;
    }
    return out;
}

EQE *entry(const char *name) {
    return eqefind(name, static_cast<int>(std::strlen(name)));
}

TEST_F(Equ, StatementStoresTheValueBetweenMarkers) {
    ctla::Result r = ctla::compile("EQU INFILE /data/in.dat");
    ASSERT_EQ(r.err, 0);
    EXPECT_EQ(r.selid, 0);
    EQE *e = entry("INFILE");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->kind, EQK_EQU);
    EXPECT_EQ(e->count, 1);
    EXPECT_EQ(value(e), "< /DATA/IN.DAT >");
    for (TK *t = e->value; t != nullptr; t = t->next) {
        EXPECT_TRUE(t->flags & TKF_TEMPLATE);
        EXPECT_EQ(t->pos, nullptr);
        EXPECT_EQ(t->flags2 & TKF2_OWN, 0);
    }
    // The value is a copy: the next line overwrites the scratch line.
    ctla::tokenise("XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX");
    EXPECT_EQ(value(e), "< /DATA/IN.DAT >");

    ASSERT_EQ(ctla::compile("EQU F A B 'c d'").err, 0);
    EXPECT_EQ(value(entry("F")), "< A B c d >");
    EXPECT_EQ(entry("F")->count, 3);
    EXPECT_TRUE(entry("F")->value->next->next->next->flags & TKF_APOS);
}

TEST_F(Equ, StatementErrors) {
    struct Case {
        std::vector<const char *> before;
        const char *stmt;
        int err;
    } cases[] = {
        {{}, "EQU X", 31},               // no value
        {{}, "EQU 'X' 1", 31},           // a quoted name
        {{}, "EQU X 1", 0},              //
        {{"EQU X 1"}, "EQU X 1", 82},    // defined twice
        {{"EQU X 1"}, "EQU X", 82},      // 82 replaces 31
        {{}, "EQU X 1 X", 31},           // a value token equal to the name
        {{}, "EQU %QVLEQ_HOME% /u", 0},  // an environment name once
        {{"EQU %QVLEQ_HOME% /u"}, "EQU %QVLEQ_HOME% /v", 82},
    };
    for (const Case &c : cases) {
        SetUp();
        for (const char *s : c.before) ctla::compile(s);
        EXPECT_EQ(ctla::compile(c.stmt).err, c.err) << c.stmt;
    }
}

TEST_F(Equ, ValueEqualToTheNameStandsForZero) {
    EXPECT_EQ(ctla::compile("EQU X X").err, 31);
    EXPECT_EQ(value(entry("X")), "< 0 >");
    substitute("P X");
    EXPECT_EQ(shown(), "P < 0 >");
}

TEST_F(Equ, CommandLineNameKeepsItsLastValueToken) {
    cmctltot = 0;  // the command-line line
    ASSERT_EQ(ctla::compile("EQU %1   abc").err, 0);
    ASSERT_EQ(ctla::compile("EQU %2   a b").err, 0);
    cmctltot = 1;
    EXPECT_EQ(entry("%1")->kind, EQK_ARG);
    EXPECT_EQ(value(entry("%1")), "[ABC]");
    EXPECT_EQ(value(entry("%2")), "[B]");
    EXPECT_EQ(entry("%2")->count, 2);
    cmctltot = 0;
    EXPECT_EQ(ctla::compile("EQU %1   x").err, 82);
}

// Names in statements: each case defines names, then substitutes a statement.
struct SubstCase {
    std::vector<const char *> defs;  // EQU statements (and OPTIONs) first
    const char *stmt;
    const char *want;  // shown() afterwards
    int tokens;        // toktotc afterwards
};

void runsubst(const std::vector<SubstCase> &cases, Equ *fixture) {
    for (const SubstCase &c : cases) {
        fixture->SetUp();
        for (const char *d : c.defs) ASSERT_EQ(ctla::compile(d).err, 0) << d;
        substitute(c.stmt);
        EXPECT_EQ(shown(), c.want) << c.stmt;
        EXPECT_EQ(toktotc, c.tokens) << c.stmt;
        EXPECT_EQ(toktotc, datatokens() - tokchopd) << c.stmt;
        EXPECT_EQ(tokchopd, 0) << c.stmt;
    }
}

TEST_F(Equ, NamesAreReplacedByTheirValues) {
    runsubst(
        {
            {{"EQU F A B"}, "PRINT F", "PRINT < A B >", 3},
            {{"EQU N 5"}, "POS N+1", "POS < 5 > +1", 3},
            {{"EQU N 10+2"}, "POS 100-N", "POS 100- < 10+2 >", 3},
            {{"EQU N 5"}, "P N+1+N", "P < 5 > +1+ < 5 >", 4},
            {{"EQU G A B"}, "X PRE+G+POST", "X PRE+ < A B > +POST", 5},
            // A quoted token keeps an EQU name as text, a later piece too.
            {{"EQU X 5"}, "'X' X", "'X' < 5 >", 2},
            {{"EQU X 5"}, "P '%QVLEQ_HOME%X'", "P '/home/meX'", 2},
            // A value holding a name defined after it.
            {{"EQU A B", "EQU B 7"}, "P A", "P < < 7 > >", 2},
            {{"EQU M N+1", "EQU N 5"}, "P M", "P < N+1 >", 2},
            // Names spelled with "+" are used whole.
            {{"EQU A+B 9"}, "P A+B", "P < 9 >", 2},
            // A single-token statement stays whole: a label.
            {{"EQU LAB 3"}, "LAB+1", "LAB+1", 1},
            // The EQU statement's own name is not replaced.
            {{"EQU A 1", "EQU B 2"}, "EQU A B", "EQU A < 2 >", 3},
            // A comment ends the scan.
            {{"EQU A 1"}, "P A * A", "P < 1 >", 2},
        },
        this);
}

TEST_F(Equ, ReferencesToTheCommandLineAndTheEnvironment) {
    cmctltot = 0;
    ctla::compile("EQU %1   abc");
    cmctltot = 1;
    substitute("READ %1 '%1' x%1y");
    EXPECT_EQ(shown(), "READ ABC 'ABC' XABCY");
    EXPECT_EQ(toktotc, 4);

    struct Case {
        const char *opt;  // OPTION in force, or null
        const char *stmt;
        const char *want;
    } cases[] = {
        {nullptr, "READ '%QVLEQ_HOME%/x.dat'", "READ '/home/me/x.dat'"},
        {nullptr, "READ '%QVLEQ_UNSET%/x.dat'", "READ '%QVLEQ_UNSET%/x.dat'"},
        {"OPTION ENVFAIL SAME", "READ '%QVLEQ_UNSET%/x.dat'", "READ '%QVLEQ_UNSET%/x.dat'"},
        {"OPTION ENVFAIL NULL", "READ '%QVLEQ_UNSET%/x.dat'", "READ '/x.dat'"},
        {"OPTION ENVFAIL '/tmp'", "READ '%QVLEQ_UNSET%/x.dat'", "READ '/tmp/x.dat'"},
        {"OPTION NOENVVAR", "READ '%QVLEQ_HOME%/x.dat'", "READ '%QVLEQ_HOME%/x.dat'"},
    };
    for (const Case &c : cases) {
        SetUp();
        if (c.opt != nullptr) {
            ASSERT_EQ(ctla::compile(c.opt).err, 0) << c.opt;
        }
        substitute(c.stmt);
        EXPECT_EQ(shown(), c.want) << c.stmt << " / " << (c.opt ? c.opt : "");
        EXPECT_EQ(toktotc, 2) << c.stmt;
    }
    // The reference made its entry before NOENVVAR: the entry is not used.
    SetUp();
    substitute("P '%QVLEQ_HOME%'");
    ASSERT_EQ(ctla::compile("OPTION NOENVVAR").err, 0);
    substitute("P '%QVLEQ_HOME%'");
    EXPECT_EQ(shown(), "P '%QVLEQ_HOME%'");
}

TEST_F(Equ, UnsetVariableUnderEnvfailCancelIsError160AndReadsEmpty) {
    ASSERT_EQ(ctla::compile("OPTION ENVFAIL CANCEL").err, 0);
    substitute("READ '%QVLEQ_UNSET%/x.dat'");
    EXPECT_EQ(cmerrnum, 160);
    EXPECT_EQ(shown(), "READ '/x.dat'");
}

TEST_F(Equ, EnvironmentNameRedefinedOnce) {
    ASSERT_EQ(ctla::compile("EQU %QVLEQ_HOME% /u").err, 0);
    EQE *e = entry("%QVLEQ_HOME%");
    EXPECT_EQ(e->kind, EQK_ENV);
    EXPECT_EQ(e->eqflags & EQF_REDEFINED, EQF_REDEFINED);
    substitute("READ '%QVLEQ_HOME%'");
    EXPECT_EQ(shown(), "READ '/U'");
    // An unset variable redefined is no longer unset for the substitution.
    ASSERT_EQ(ctla::compile("EQU %QVLEQ_UNSET% v").err, 0);
    substitute("P %QVLEQ_UNSET%");
    EXPECT_EQ(shown(), "P V");
    // Only the first value token is taken; the rest is left over.
    EXPECT_EQ(ctla::compile("EQU %QVLEQ_OTHER% a b").err, 45);
}

TEST_F(Equ, DelimiterFlagsGoToTheFirstInsertedToken) {
    ctla::compile("EQU N 5 6");
    substitute("LRECL=N");
    EXPECT_EQ(shown(), "LRECL < 5 6 >");
    TK *start = tk1->next;
    ASSERT_TRUE(start->flags & TKF_GRPSTART);
    EXPECT_TRUE(start->flags & TKF_EQ);
    EXPECT_TRUE(start->next->flags & TKF_EQ);
    EXPECT_FALSE(start->next->next->flags & TKF_EQ);
    for (TK *t = start; !(t->flags & TKF_END); t = t->next) {
        EXPECT_TRUE(t->flags & TKF_INSERTED);
        EXPECT_FALSE(t->flags & TKF_TEMPLATE);
        EXPECT_EQ(t->pos, start->pos);  // underlined where the name stood
    }
}

TEST_F(Equ, CircleOfEnvironmentValuesEndsWithError114) {
    setenv("QVLEQ_LOOP", "%QVLEQ_LOOP%", 1);
    substitute("P %QVLEQ_LOOP%");
    EXPECT_EQ(cmerrnum, 114);
    unsetenv("QVLEQ_LOOP");
}

// A value built from substitutions that lead back to themselves (through
// a name that an EQU statement made of a substituted value) grows with each
// statement that uses it; the tokens inserted into one statement are
// bounded, so that a few such statements cannot take gigabytes.
TEST_F(Equ, InsertedTokensPerStatementAreBounded) {
    const char *stmts[] = {"EQU N EQU N,U 0", "N", "N", "N"};
    for (const char *s : stmts) ctla::compile(s);
    EXPECT_EQ(cmerrnum, 114);
    int tokens = 0;
    for (TK *t = tk1; t != nullptr; t = t->next) ++tokens;
    EXPECT_LT(tokens, 100000) << "the last statement holds " << tokens << " tokens";
}

TEST_F(Equ, ValueWithoutEndMarkerIsLogicError3301) {
    ctla::compile("EQU N 5");
    TK *t = entry("N")->value;
    while (t->next->next != nullptr) t = t->next;
    t->next = nullptr;  // the end marker is lost
    EXPECT_EXIT(substitute("P N"), ::testing::ExitedWithCode(3301 & 0xFF), "Logic Error=3301");
}

// Whole statements: the file names and positions that names stand for.
TEST_F(Equ, StatementsUseTheSubstitutedText) {
    ASSERT_EQ(ctla::compile("EQU INFILE /data/in.dat").err, 0);
    ctla::Result r = ctla::compile("READ INFILE");
    ASSERT_EQ(r.err, 0);
    EXPECT_STREQ(fa::fileof(r.node)->path, "/DATA/");
    EXPECT_STREQ(fa::fileof(r.node)->name, "IN");

    SetUp();
    ASSERT_EQ(ctla::compile("EQU INFILE '/data/in.dat'").err, 0);
    r = ctla::compile("READ INFILE");
    ASSERT_EQ(r.err, 0);
    EXPECT_STREQ(fa::fileof(r.node)->path, "/data/");
    EXPECT_STREQ(fa::fileof(r.node)->name, "in");

    SetUp();
    r = ctla::compile("READ '%QVLEQ_HOME%/x.dat'");
    ASSERT_EQ(r.err, 0);
    EXPECT_STREQ(fa::fileof(r.node)->path, "/home/me/");
    EXPECT_STREQ(fa::fileof(r.node)->name, "x");
}

TEST_F(Equ, ArgumentNotGivenIsError152) {
    cmctltot = 0;
    ctla::compile("EQU %1   abc");
    cmparmeq = 1;
    cmctltot = 1;
    EXPECT_EQ(ctla::compile("READ %1").err, 0);
    EXPECT_EQ(ctla::compile("READ %2").err, 152);
}

}  // namespace

// The OPTION statement: every keyword and the setting it changes, the
// keywords of the site-options file, and the errors of bad values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fa_harness.h"
#include "qvleq.h"

namespace {

// A fresh analysis with the start-up defaults of the settings OPTION
// changes, analysing control statements (not the site-options file).
class Opt : public ::testing::Test {
  public:
    void SetUp() override {
        fa::reset();
        static char *heads = nullptr;  // hd1 and hd2
        if (heads == nullptr) heads = static_cast<char *>(vrkgcore(2 * CM_HD_LEN, ' ', "test"));
        hd1 = heads;
        hd2 = heads + CM_HD_LEN;
        std::memset(hd1, 'T', CM_HD_LEN);
        std::memset(hd2, 'U', CM_HD_LEN);
        eq1 = eqz = eqc = nullptr;
        cmfailenv = nullptr;
        cmargc = 1;
        cmcdwkl = 516;
        ux[UX_SEP] = '!';
        ux[UX_FILL] = ' ';
        ux[UX_DFILL] = ' ';
        ux[UX_BANNER] = UXB_WRITE;
        ux[UX_FLAGS] = UXF_NORDW;
        cmswpr = SWPR_HEADOK;
    }
};

int compile(const char *stmt) {
    return ctla::compile(stmt).err;
}

TEST_F(Opt, PageGeometry) {
    struct Case {
        const char *stmt;
        int err, pw, dw, pd, rem;
    } cases[] = {
        {"OPTION PW 80", 0, 80, 100, 86, 80},
        {"OPTION PW 60", 6, 66, 100, 86, 80},  // narrower than 66
        {"OPTION DW 5", 6, 132, 60, 86, 80},   // narrower than 10
        {"OPTION PD 5", 6, 132, 100, 86, 80},  // no change
        {"OPTION PD 60", 0, 132, 100, 60, 54},
        {"OPT PAGEWIDTH 100 DATAWIDTH 50 PAGEDEPTH 100", 0, 100, 50, 100, 94},
        {"REPORT PW 80", 0, 80, 100, 86, 80},
        {"R PD 20", 0, 132, 100, 20, 14},
    };
    for (const Case &c : cases) {
        SetUp();
        prtlrem = 80;
        EXPECT_EQ(compile(c.stmt), c.err) << c.stmt;
        EXPECT_EQ(prtwmax, c.pw) << c.stmt;
        EXPECT_EQ(prtwdat, c.dw) << c.stmt;
        EXPECT_EQ(prtlmax, c.pd) << c.stmt;
        EXPECT_EQ(prtlrem, c.rem) << c.stmt;
    }
    SetUp();
    compile("OPTION PW 90");
    EXPECT_EQ(cmswpr & SWPR_HEADOK, 0);  // headings rebuilt
    EXPECT_FALSE(cmswpr & SWPR_REPORT);
    SetUp();
    compile("OPTION REPORT");
    EXPECT_TRUE(cmswpr & SWPR_REPORT);
}

TEST_F(Opt, KeywordsFromAName) {
    ASSERT_EQ(compile("EQU OPTS PW 80 PD 40"), 0);
    EXPECT_EQ(compile("OPTION OPTS SEP ;"), 0);
    EXPECT_EQ(prtwmax, 80);
    EXPECT_EQ(prtlmax, 40);
    EXPECT_EQ(ux[UX_SEP], ';');
}

TEST_F(Opt, RecordLengthColumnAndDumpSettings) {
    EXPECT_EQ(compile("OPTION PRRECLEN NO"), 0);
    EXPECT_EQ(prreclen, 0);
    EXPECT_EQ(compile("OPTION PRRECLEN"), 0);
    EXPECT_EQ(prreclen, 8);
    EXPECT_EQ(compile("OPTION DUMPENC X"), 0);
    EXPECT_EQ(cmdumpenc, ('X' << 8) | ':');
    EXPECT_EQ(compile("OPTION DUMPENC XY"), 0);
    EXPECT_EQ(cmdumpenc, ('X' << 8) | 'Y');
    EXPECT_EQ(compile("OPTION DUMPENC XYZ"), 167);
    EXPECT_EQ(compile("OPTION DUMPALL"), 0);
    EXPECT_TRUE(cmsw6 & SW6_DUMPALL);
    EXPECT_EQ(compile("OPTION DUMPALL OFF"), 0);
    EXPECT_FALSE(cmsw6 & SW6_DUMPALL);
}

TEST_F(Opt, StatementSeparator) {
    EXPECT_EQ(compile("OPTION SEP ;"), 0);
    EXPECT_EQ(ux[UX_SEP], ';');
    EXPECT_EQ(compile("OPTION SEP"), 0);  // no value: unchanged
    EXPECT_EQ(ux[UX_SEP], ';');
    EXPECT_EQ(compile("OPTION SEP NO"), 0);
    EXPECT_EQ(ux[UX_SEP], 0);
    EXPECT_EQ(compile("OPTION SEP '#'"), 0);
    EXPECT_EQ(ux[UX_SEP], '#');
    EXPECT_EQ(compile("OPTION SEP OFF"), 0);
    EXPECT_EQ(ux[UX_SEP], 0);
    EXPECT_EQ(compile("OPTION SEP AB"), 117);
    EXPECT_EQ(compile("OPTION SEP ''"), 117);
}

TEST_F(Opt, EnvironmentReferenceModes) {
    struct Case {
        const char *stmt;
        int before;  // cmsw6 before
        int err;
        int after;  // cmsw6 afterwards
    } cases[] = {
        {"OPTION NOENVVAR", 0, 0, SW6_NOENVVAR},
        {"OPTION ENVVAR", SW6_NOENVVAR | SW6_ENVNULL, 0, 0},
        {"OPTION ENVFAIL NULL", SW6_NOENVVAR, 0, SW6_ENVNULL},
        {"OPTION ENVFAIL NUL", 0, 0, SW6_ENVNULL},
        {"OPTION ENVFAIL CANCEL", SW6_ENVNULL, 0, SW6_ENVCANCEL},
        {"OPTION ENVFAIL SAME", SW6_ENVCANCEL, 0, 0},
        {"OPTION ENVFAIL 'none'", 0, 0, SW6_ENVTEXT},
        {"OPTION ENVFAIL XYZ", SW6_ENVNULL, 161, 0},
        {"OPTION ENVFAIL", SW6_ENVNULL, 161, 0},
        {"OPTION ENVFAIL X'41'", 0, 161, 0},
    };
    for (const Case &c : cases) {
        SetUp();
        cmsw6 = c.before | SW6_DUMPALL;  // other bits stay
        EXPECT_EQ(compile(c.stmt), c.err) << c.stmt;
        EXPECT_EQ(cmsw6, c.after | SW6_DUMPALL) << c.stmt;
    }
    SetUp();
    compile("OPTION ENVFAIL 'none'");
    ASSERT_NE(cmfailenv, nullptr);
    EXPECT_STREQ(cmfailenv, "none");
    compile("OPTION ENVFAIL 'other'");
    EXPECT_STREQ(cmfailenv, "other");
}

TEST_F(Opt, EnvfailTextReplacesEveryUnsetReference) {
    unsetenv("QVLOPT_UNSET");
    ASSERT_EQ(compile("OPTION ENVFAIL 'none'"), 0);
    ctla::tokenise("P %QVLOPT_UNSET% 'a%QVLOPT_UNSET%'");
    eqsubst();
    TK *t = tk1->next;
    EXPECT_EQ(std::string(t->str, t->len), "none");
    // The text is the token's own: a new ENVFAIL in the same statement
    // does not take it away.
    EXPECT_NE(t->str, cmfailenv);
    EXPECT_TRUE(t->flags2 & TKF2_OWN);
    // An ENVFAIL value and a DEFDIR path in one statement.
    ASSERT_EQ(compile("OPTION DEFDIR %QVLOPT_UNSET% ENVFAIL 'x'"), 0);
    EXPECT_STREQ(cmdefdir, "none");
}

TEST_F(Opt, NumbersAndSwitches) {
    EXPECT_EQ(compile("OPTION CONTMAX 300"), 0);
    EXPECT_EQ(cmcdwkl, 516);  // never lowered
    EXPECT_EQ(compile("OPTION CONTMAX 2000"), 0);
    EXPECT_EQ(cmcdwkl, 2000);
    EXPECT_EQ(compile("OPTION TABSIN 8 TABSOUT 4"), 0);
    EXPECT_EQ(cmtabsin, 8);
    EXPECT_EQ(cmtabsout, 4);
    EXPECT_EQ(compile("OPTION RC_KEYNF 12"), 0);
    EXPECT_EQ(ux[UX_RCKEYNF], 12);
    EXPECT_EQ(compile("OPTION TABSIN X"), 7);  // not a number
    EXPECT_EQ(compile("OPTION RDW"), 0);
    EXPECT_EQ(ux[UX_FLAGS] & UXF_NORDW, 0);
    EXPECT_EQ(compile("OPTION NORDW"), 0);
    EXPECT_EQ(ux[UX_FLAGS] & UXF_NORDW, UXF_NORDW);
    EXPECT_EQ(compile("OPTION NOBANNER"), 0);
    EXPECT_EQ(ux[UX_BANNER] & UXB_WRITE, 0);
    EXPECT_EQ(compile("OPTION BAN"), 0);
    EXPECT_EQ(ux[UX_BANNER] & UXB_WRITE, UXB_WRITE);
    EXPECT_EQ(compile("OPTION NOBAN"), 0);
    EXPECT_EQ(ux[UX_BANNER] & UXB_WRITE, 0);
    cmswpr |= SWPR_NOCTL;
    EXPECT_EQ(compile("OPTION PRTCTL"), 0);
    EXPECT_EQ(cmswpr & SWPR_NOCTL, 0);
    // Accepted without effect.
    EXPECT_EQ(compile("OPTION ABTRAP ON ASA0 EOF AB"), 0);
    EXPECT_EQ(compile("OPTION ABTRAP Y4"), 0);
    EXPECT_EQ(compile("OPTION EOF A"), 67);
    EXPECT_EQ(compile("OPTION EOF"), 67);
    // Directory defaults.
    EXPECT_EQ(compile("OPTION SORT D SUB 3"), 0);
    EXPECT_EQ(cmdirsort, 'D');
    EXPECT_EQ(cmsubdirs, 3);
    // An unknown keyword is left over.
    EXPECT_EQ(compile("OPTION PW 80 BOGUS"), 45);
    EXPECT_EQ(compile("OPTION ASA0 Y2"), 45);  // only the first is taken
}

TEST_F(Opt, WorkAreaLengthOncePerRun) {
    EXPECT_EQ(compile("OPTION W 10"), 66);
    EXPECT_EQ(cmget4(ux + UX_WORKLEN), 0);
    EXPECT_EQ(compile("OPTION WORKLEN 100"), 0);
    EXPECT_EQ(cmget4(ux + UX_WORKLEN), 100);
    EXPECT_EQ(compile("OPTION W 200"), 45);  // already set
    EXPECT_EQ(cmget4(ux + UX_WORKLEN), 100);
}

TEST_F(Opt, FillOfTheRunAndOfNewFiles) {
    EXPECT_EQ(compile("OPTION FILL $"), 0);
    EXPECT_EQ(ux[UX_FILL], '$');
    EXPECT_EQ(cmsw3 & SW3_DFILL, 0);
    EXPECT_EQ(compile("OPTION PAD"), 0);  // no value: a blank
    EXPECT_EQ(ux[UX_FILL], ' ');
    EXPECT_EQ(compile("OPTION FILL 'AB'"), 46);
    EXPECT_EQ(ux[UX_FILL], ' ');

    // In the site-options file: the default fill of files declared later.
    cmargc = 0;
    EXPECT_EQ(compile("OPTION FILL '#'"), 0);
    cmargc = 1;
    EXPECT_EQ(ux[UX_DFILL], '#');
    EXPECT_EQ(ux[UX_FILL], ' ');
    EXPECT_EQ(cmsw3 & SW3_DFILL, SW3_DFILL);
    ctla::Result r = ctla::compile("READ a.dat");
    ASSERT_EQ(r.err, 0);
    EXPECT_EQ(fa::fileof(r.node)->fill, '#');
    EXPECT_TRUE(fa::fileof(r.node)->ffopt & FOPT_FILL);
    EXPECT_EQ(compile("OPTION NOFILL"), 0);
    EXPECT_EQ(cmsw3 & SW3_DFILL, 0);
    r = ctla::compile("WRITE b.dat");
    ASSERT_EQ(r.err, 0);
    EXPECT_NE(fa::fileof(r.node)->fill, '#');
    EXPECT_EQ(fa::fileof(r.node)->ffopt & FOPT_FILL, 0);
}

TEST_F(Opt, DefaultDirectory) {
    EXPECT_EQ(compile("OPTION DEFDIR /My/Dir"), 0);
    EXPECT_STREQ(cmdefdir, "/My/Dir");  // as written
    EXPECT_EQ(compile("OPTION DFLTDIR '/q/R'"), 0);
    EXPECT_STREQ(cmdefdir, "/q/R");
    EXPECT_EQ(compile("EQU D /e/f"), 0);
    EXPECT_EQ(compile("OPTION DEFAULTDIR D"), 0);
    EXPECT_STREQ(cmdefdir, "/E/F");  // as substituted
    EXPECT_EQ(compile("OPTION DEFDIR"), 5);
    ASSERT_EQ(compile("READ x.dat"), 0);
    EXPECT_EQ(compile("OPTION DEFDIR /late"), 169);
    EXPECT_STREQ(cmdefdir, "/late");  // taken all the same
}

// OPTION SIGN: the sign form of negative display results from here on.
TEST_F(Opt, DisplaySignForm) {
    struct Case {
        const char *stmt;
        int err, form;
    } cases[] = {
        {"OPTION SIGN=ASCII", 0, CVZ_ASCII},
        {"OPTION SIGN ASCII PW 80", 0, CVZ_ASCII},
        {"OPTION SIGN=EBCDIC", 0, CVZ_LETTERS},
        {"OPTION HEAD SIGN", 0, CVZ_LETTERS},  // a heading spelled SIGN
        {"OPTION SIGN=LEAD SIGN=ASCII", 0, CVZ_LEAD | CVZ_ASCII},
        {"OPTION SIGN=OTHER", 170, CVZ_LETTERS},
        {"OPTION SIGN", 170, CVZ_LETTERS},
    };
    for (const Case &c : cases) {
        SetUp();
        EXPECT_EQ(compile(c.stmt), c.err) << c.stmt;
        EXPECT_EQ(cmzsign, c.form) << c.stmt;
    }
    SetUp();
    compile("OPTION SIGN=ASCII");
    compile("OPTION SIGN=EBCDIC");
    EXPECT_EQ(cmzsign, CVZ_LETTERS);
}

// OPTION CODEPAGE: the tables of a named EBCDIC code page for TRAN, CVEA,
// CVAE and EBCDIC literals from here on, and for the EBCDIC column of
// dumps; BUILTIN brings back the system's own; an unknown name is 174.
TEST_F(Opt, CodePages) {
    EXPECT_EQ(compile("OPTION CODEPAGE IBM037"), 0);
    ASSERT_NE(ttab_cpae, ttab_ae);
    EXPECT_EQ(ttab_cpea[0xBA], '[');   // 037's place of "[" (the built-in has AD)
    EXPECT_EQ(ttab_cpae[0xE9], 0x51);  // é
    ctla::Result r = ctla::compile("TRAN 1 10 CVEA");
    ASSERT_EQ(r.err, 0);
    EXPECT_EQ(reinterpret_cast<unsigned char *>(r.node->cnfld4->fddata), ttab_cpea);
    r = ctla::compile("MOVE '[' EBCDIC TO 5");
    ASSERT_EQ(r.err, 0);
    EXPECT_EQ(static_cast<unsigned char>(r.node->cnfld3->fddata[0]), 0xBA);
    r = ctla::compile("PRINT TYPE=DE");  // the dump's EBCDIC column
    ASSERT_EQ(r.err, 0);
    ASSERT_NE(r.node->cnfld2, nullptr);
    EXPECT_EQ(reinterpret_cast<unsigned char *>(r.node->cnfld2->fddata), ttab_cpea);
    EXPECT_EQ(ctla::compile("PRINT TYPE=DA").node->cnfld2, nullptr);
    EXPECT_EQ(compile("OPTION CODEPAGE=1140"), 0);  // digits: IBM and the digits
    EXPECT_EQ(ttab_cpea[0x9F], 0xA4);               // € in ISO-8859-15
    unsigned char *cp1140 = ttab_cpae;
    EXPECT_EQ(compile("OPTION CODEPAGE=IBM999"), 174);
    EXPECT_EQ(ttab_cpae, cp1140);  // a refused name changes nothing
    EXPECT_EQ(compile("OPTION CODEPAGE"), 174);
    EXPECT_EQ(compile("OPTION CODEPAGE 'IBM037'"), 174);
    EXPECT_EQ(compile("OPTION CODEPAGE BUILTIN"), 0);
    EXPECT_EQ(ttab_cpae, ttab_ae);
    EXPECT_EQ(ttab_cpea, ttab_ea);
    r = ctla::compile("MOVE '[' EBCDIC TO 5");
    EXPECT_EQ(static_cast<unsigned char>(r.node->cnfld3->fddata[0]), 0xAD);
    EXPECT_EQ(ctla::compile("PRINT TYPE=DE").node->cnfld2, nullptr);
}

TEST_F(Opt, HeadingTitle) {
    const std::string blank(56, ' ');
    EXPECT_EQ(compile("OPTION HEAD 'MONTHLY RUN'"), 0);
    EXPECT_EQ(std::string(hd1 + 2, 56), "MONTHLY RUN" + std::string(45, ' '));
    EXPECT_EQ(std::string(hd2, 56), std::string(11, '-') + std::string(45, ' '));
    EXPECT_EQ(hd1[1], 'T');   // before the title
    EXPECT_EQ(hd1[58], 'T');  // after it
    EXPECT_EQ(hd2[56], 'U');
    EXPECT_EQ(cmswpr & SWPR_HEADOK, 0);

    EXPECT_EQ(compile("OPTION HD NO"), 0);
    EXPECT_EQ(std::string(hd1 + 2, 56), blank);
    EXPECT_EQ(std::string(hd2, 56), blank);

    std::string longtitle(70, 'x');
    EXPECT_EQ(compile(("OPTION H '" + longtitle + "'").c_str()), 0);
    EXPECT_EQ(std::string(hd1 + 2, 56), std::string(56, 'x'));
    EXPECT_EQ(std::string(hd2, 56), std::string(56, '-'));
    EXPECT_EQ(hd1[58], 'T');

    // Not in the site-options file: there the keyword is left over.
    SetUp();
    cmargc = 0;
    EXPECT_EQ(compile("OPTION HEAD 'X'"), 45);
    EXPECT_EQ(hd1[2], 'T');
}

}  // namespace

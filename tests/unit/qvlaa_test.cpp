// The successor links that the allocation phase gives a node chain: IF, AND,
// OR, THEN, ELSE, THENIF and ELSEIF groups.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "qvlcm.h"
#include "qvlerr.h"
#include "qvlfa.h"
#include "vrkfio.h"
#include "qvlcn.h"
#include "qvlss.h"
#include "vrkgcore.h"

namespace {

// A chain built from "name:class" items; the END node is "END".
struct Chain {
    std::map<std::string, CN *> node;
    std::map<CN *, std::string> name;
};

Chain build(const std::vector<std::pair<std::string, int>> &items) {
    Chain c;
    CN *prev = nullptr;
    auto add = [&](const std::string &n, int type1) {
        CN *cn = vrkgnew<CN>(sizeof(CN), 0, "CN");
        cn->type1 = type1;
        cn->prev = prev;
        if (prev != nullptr)
            prev->next = cn;
        else
            cn1 = cn;
        prev = cn;
        c.node[n] = cn;
        c.name[cn] = n;
    };
    for (const auto &[n, type1] : items) add(n, type1);
    add("END", CN1_NONE);
    cnlast = prev;
    return c;
}

std::string yes(Chain &c, const char *n) {
    return c.name[c.node[n]->cnyes];
}
std::string no(Chain &c, const char *n) {
    return c.name[c.node[n]->cnno];
}

}  // namespace

TEST(Link, IfThenElseNow) {
    Chain c = build({{"P", CN1_IF}, {"X", CN1_THEN}, {"Y", CN1_ELSE}, {"Z", CN1_NOW}});
    ASSERT_EQ(aalink(), 0);
    EXPECT_EQ(yes(c, "P"), "X");
    EXPECT_EQ(no(c, "P"), "Y");
    EXPECT_EQ(yes(c, "X"), "Z");
    EXPECT_EQ(yes(c, "Y"), "Z");
    EXPECT_EQ(yes(c, "Z"), "END");
    EXPECT_EQ(cn1act, c.node["P"]);
}

TEST(Link, OrAlternative) {
    Chain c = build({{"P", CN1_IF}, {"Q", CN1_OR}, {"X", CN1_THEN}});
    ASSERT_EQ(aalink(), 0);
    EXPECT_EQ(yes(c, "P"), "X");
    EXPECT_EQ(no(c, "P"), "Q");
    EXPECT_EQ(yes(c, "Q"), "X");
    EXPECT_EQ(no(c, "Q"), "END");
}

TEST(Link, AndBindsTighterThanOr) {
    Chain c = build({{"P", CN1_IF}, {"Q", CN1_AND}, {"R", CN1_OR}, {"X", CN1_THEN}});
    ASSERT_EQ(aalink(), 0);
    EXPECT_EQ(yes(c, "P"), "Q");
    EXPECT_EQ(no(c, "P"), "R");
    EXPECT_EQ(yes(c, "Q"), "X");
    EXPECT_EQ(no(c, "Q"), "R");
    EXPECT_EQ(yes(c, "R"), "X");
    EXPECT_EQ(no(c, "R"), "END");
}

TEST(Link, ThenIfNestsInTheThenBranch) {
    Chain c = build({{"P", CN1_IF},
                     {"X", CN1_THEN},
                     {"Q", CN1_THENIF},
                     {"Y", CN1_THEN},
                     {"Z", CN1_ELSE},
                     {"W", CN1_NOW}});
    ASSERT_EQ(aalink(), 0);
    EXPECT_EQ(no(c, "P"), "W");
    EXPECT_EQ(yes(c, "P"), "X");
    EXPECT_EQ(yes(c, "X"), "Q");
    EXPECT_EQ(yes(c, "Q"), "Y");
    EXPECT_EQ(yes(c, "Y"), "W");
    EXPECT_EQ(no(c, "Q"), "Z");
    EXPECT_EQ(yes(c, "Z"), "W");
}

TEST(Link, ElseIfIsTheElseBranch) {
    Chain c = build(
        {{"P", CN1_IF}, {"X", CN1_THEN}, {"Q", CN1_ELSEIF}, {"Y", CN1_THEN}, {"Z", CN1_ELSE}});
    ASSERT_EQ(aalink(), 0);
    EXPECT_EQ(yes(c, "P"), "X");
    EXPECT_EQ(yes(c, "X"), "END");
    EXPECT_EQ(no(c, "P"), "Q");
    EXPECT_EQ(yes(c, "Q"), "Y");
    EXPECT_EQ(no(c, "Q"), "Z");
    EXPECT_EQ(yes(c, "Y"), "END");
}

TEST(Link, ThenStatementsAfterElseContinueTheElseBranch) {
    // IF A THEN W1 THEN W2 ELSE W3 THEN W4
    Chain c = build(
        {{"A", CN1_IF}, {"W1", CN1_THEN}, {"W2", CN1_THEN}, {"W3", CN1_ELSE}, {"W4", CN1_THEN}});
    ASSERT_EQ(aalink(), 0);
    EXPECT_EQ(yes(c, "A"), "W1");
    EXPECT_EQ(yes(c, "W1"), "W2");
    EXPECT_EQ(yes(c, "W2"), "END");
    EXPECT_EQ(no(c, "A"), "W3");
    EXPECT_EQ(yes(c, "W3"), "W4");
    EXPECT_EQ(yes(c, "W4"), "END");
}

TEST(Link, InnerElseBelongsToTheInnerIf) {
    // IF A THEN IF B THEN W1 ELSE W2 ELSE W3
    Chain c = build(
        {{"A", CN1_IF}, {"B", CN1_THENIF}, {"W1", CN1_THEN}, {"W2", CN1_ELSE}, {"W3", CN1_ELSE}});
    ASSERT_EQ(aalink(), 0);
    EXPECT_EQ(yes(c, "A"), "B");
    EXPECT_EQ(yes(c, "B"), "W1");
    EXPECT_EQ(no(c, "B"), "W2");
    EXPECT_EQ(no(c, "A"), "W3");
    EXPECT_EQ(yes(c, "W1"), "END");
    EXPECT_EQ(yes(c, "W2"), "END");
}

TEST(Link, TwoElsesForOneIfAreRejected) {
    build({{"P", CN1_IF}, {"X", CN1_THEN}, {"Y", CN1_ELSE}, {"Z", CN1_ELSE}});
    EXPECT_EQ(aalink(), 521);
}

TEST(Link, ElseWithoutAnyConditionIsRejected) {
    build({{"X", CN1_NOW}, {"Y", CN1_ELSE}});
    EXPECT_EQ(aalink(), 521);
}

TEST(Link, TrailingOrGroupWithoutThenContinuesAtTheEnd) {
    Chain c = build({{"X", CN1_NOW}, {"P", CN1_IF}, {"Q", CN1_OR}});
    ASSERT_EQ(aalink(), 0);
    EXPECT_EQ(yes(c, "Q"), "END");
    EXPECT_EQ(no(c, "Q"), "END");
    EXPECT_EQ(yes(c, "X"), "P");
}

TEST(LinkDeath, UnknownClassEndsTheRun) {
    cmlogfil = stderr;
    build({{"X", CN1_NOW}, {"B", 9}});
    EXPECT_EXIT(aalink(), ::testing::ExitedWithCode(4), "Inval cntyp1\\.");
}

namespace {

// A common area for the phase routines that read the user exchange area.
void common_area(int worklen, bool nordw) {
    static char *area = nullptr;
    if (area == nullptr) area = static_cast<char *>(vrkgcore(CM_WORKLEN, ' ', "cmw"));
    std::memset(area, ' ', CM_WORKLEN);
    cmwk = area + CM_WK_OFF;
    cmirec = area + CM_IREC_OFF;
    ux = area + CM_UX_OFF;
    std::memset(ux, 0, CM_UX_LEN);
    cmset4(ux + UX_MAXLRECL, 2048);
    cmset4(ux + UX_WORKLEN, worklen);
    if (nordw) ux[UX_FLAGS] = static_cast<char>(UXF_NORDW);
    seterr(0);
}

// A file record as the file-statement compiler leaves it.
FFREC filerec(int mode, int recfm, int lrecl, int eollen, int bufsize = 0) {
    FFREC f{};
    f.mode = static_cast<unsigned char>(mode);
    f.recfm = recfm;
    f.lrecl = lrecl;
    f.eollen = eollen;
    f.bufsize = bufsize;
    f.tabs = -1;
    return f;
}

}  // namespace

// The geometry of input files: the format from the length, the buffer from
// the default record length, line ends only for U.
TEST(Geomset, InputFiles) {
    common_area(0, true);
    ffin1 = nullptr;
    FFREC f = filerec(FMODE_IN, RECFM_NONE, 80, FF_ANYEOL);
    EXPECT_EQ(geomset(&f), 0);
    EXPECT_EQ(f.recfm, RECFM_F);
    EXPECT_EQ(f.eollen, 0);
    EXPECT_EQ(f.bufsize, 0);  // F with a length: the open chooses the buffer
    FFREC u = filerec(FMODE_IN, RECFM_NONE, 0, FF_ANYEOL);
    EXPECT_EQ(geomset(&u), 0);
    EXPECT_EQ(u.recfm, RECFM_U);
    EXPECT_EQ(u.eollen, FF_ANYEOL);
    EXPECT_EQ(u.bufsize, 2048);
    FFREC v = filerec(FMODE_IN, RECFM_V, 0, 0);
    v.tabs = 8;
    EXPECT_EQ(geomset(&v), 0);
    EXPECT_EQ(v.tabs, 0);  // tabs only for U
    EXPECT_EQ(geomset(nullptr), 0);
}

// Output files take the primary input's format, buffer and record length,
// the length corrected by the difference of the line ends: an input with LF
// and LRECL 80 gives an output with CR LF a length of 79.
TEST(Geomset, OutputFilesFollowThePrimaryInput) {
    common_area(0, true);
    FFREC in = filerec(FMODE_IN, RECFM_U, 80, 1, 4096);
    ffin1 = &in;
    FFREC out = filerec(FMODE_OUT, RECFM_NONE, 0, 2);
    EXPECT_EQ(geomset(&out), 0);
    EXPECT_EQ(out.recfm, RECFM_U);
    EXPECT_EQ(out.lrecl, 79);
    EXPECT_EQ(out.bufsize, 4096);
    FFREC given = filerec(FMODE_OUT, RECFM_F, 0, 1);
    EXPECT_EQ(geomset(&given), 0);
    EXPECT_EQ(given.lrecl, 0);  // a format given: no length taken over
    EXPECT_EQ(given.eollen, 0);
    ffin1 = nullptr;
    FFREC alone = filerec(FMODE_OUT, RECFM_NONE, 0, 1);
    EXPECT_EQ(geomset(&alone), 0);
    EXPECT_EQ(alone.recfm, RECFM_U);
    EXPECT_EQ(alone.bufsize, 2048);
}

// Descriptors: the run's NORDW default strips them; otherwise they are kept
// and the key position counts from the start of the descriptor.
TEST(Geomset, DescriptorsAndKeyPosition) {
    common_area(0, true);
    ffin1 = nullptr;
    FFREC a = filerec(FMODE_IN, RECFM_V, 0, 0);
    a.rdwlen = 4;
    a.keypos = 10;
    geomset(&a);
    EXPECT_EQ(a.ffrdw & (FRDW_KEEP | FRDW_STRIP), FRDW_STRIP);
    EXPECT_EQ(a.keypos, 10);
    common_area(0, false);
    FFREC b = filerec(FMODE_IN, RECFM_V, 0, 0);
    b.rdwlen = 4;
    b.keypos = 10;
    geomset(&b);
    EXPECT_EQ(b.ffrdw & (FRDW_KEEP | FRDW_STRIP), FRDW_KEEP);
    EXPECT_EQ(b.keypos, 14);
    common_area(0, true);
    FFREC c = filerec(FMODE_IN, RECFM_V, 0, 0);
    c.rdwlen = 4;
    c.ffrdw = FRDW_KEEP;  // RDW given: kept despite the default
    geomset(&c);
    EXPECT_EQ(c.ffrdw & (FRDW_KEEP | FRDW_STRIP), FRDW_KEEP);
}

// A descriptor layout: its size counts for the key position; an output in
// the primary input's format takes its layout; a layout on a file whose
// format ends up without such descriptors is error 173.
TEST(Geomset, DescriptorLayouts) {
    common_area(0, false);
    ffin1 = nullptr;
    FFREC in = filerec(FMODE_IN, RECFM_V2, 0, 0);
    in.rdwform = FDSC_NUM4 | FDSC_LE;
    in.keypos = 2;
    EXPECT_EQ(geomset(&in), 0);
    EXPECT_EQ(in.rdwlen, 4);
    EXPECT_EQ(in.keypos, 6);
    ffin1 = &in;
    FFREC out = filerec(FMODE_OUT, RECFM_NONE, 0, 0);
    EXPECT_EQ(geomset(&out), 0);
    EXPECT_EQ(out.recfm, RECFM_V2);
    EXPECT_EQ(out.rdwform, FDSC_NUM4 | FDSC_LE);
    EXPECT_EQ(out.rdwlen, 4);
    FFREC own = filerec(FMODE_OUT, RECFM_V2, 0, 0);
    EXPECT_EQ(geomset(&own), 0);
    EXPECT_EQ(own.rdwform, 0);  // a format given: its own layout
    EXPECT_EQ(own.rdwlen, 2);
    ffin1 = nullptr;
    FFREC lines = filerec(FMODE_IN, RECFM_NONE, 0, FF_ANYEOL);
    lines.rdwsize = 4;
    EXPECT_EQ(geomset(&lines), 173);
    EXPECT_EQ(cmerrnum, 173);
    seterr(0);
}

// Tab expansion of a U input needs a work area: error 578 without WORKLEN.
TEST(Geomset, TabsNeedAWorkArea) {
    common_area(0, true);
    ffin1 = nullptr;
    FFREC f = filerec(FMODE_IN, RECFM_U, 0, 1);
    f.tabs = 8;
    EXPECT_EQ(geomset(&f), 578);
    EXPECT_EQ(cmerrnum, 578);
    common_area(200, true);
    FFREC g = filerec(FMODE_IN, RECFM_U, 0, 1);
    g.tabs = 8;
    EXPECT_EQ(geomset(&g), 0);
    EXPECT_EQ(g.tabs, 8);
}

namespace {

// Marks a linked chain's nodes as actions of operation `op` (conditions keep
// their class).
void ops(Chain &c, const std::vector<std::pair<std::string, int>> &list) {
    for (const auto &[n, op] : list) {
        c.node[n]->type2 = op;
        c.node[n]->selid = 1;
    }
}

}  // namespace

// Cutting out a statement whose STOPAFT was reached: the only action of a
// group takes the whole group with it; the run ends when no input or no
// output statement is left.
TEST(Cut, TheOnlyActionOfAGroupTakesTheGroup) {
    common_area(0, true);
    // READ (NOW), IF A, THEN W, PRINT (NOW)
    Chain c = build({{"R", CN1_NOW}, {"A", CN1_IF}, {"W", CN1_THEN}, {"P", CN1_NOW}});
    ASSERT_EQ(aalink(), 0);
    ops(c, {{"R", CN2_READ}, {"W", CN2_WRITE}, {"P", CN2_PRINT}});
    cnc = c.node["W"];
    EXPECT_EQ(qvlse(), 1);  // READ and PRINT are left
    EXPECT_TRUE(c.node["W"]->cnflags & CNF_CUT);
    EXPECT_EQ(yes(c, "R"), "P");  // the IF is passed over too
    EXPECT_EQ(c.node["P"]->prev, c.node["R"]);
    cnc = c.node["P"];
    EXPECT_EQ(qvlse(), 0);  // no output statement left
    EXPECT_EQ(yes(c, "R"), "END");
    cnc = c.node["P"];
    EXPECT_EQ(qvlse(), 1);  // already cut out
}

// A statement followed by another action of its group: only it goes; later
// the last action of the group takes the group. A GOTO to a cut statement
// goes to its successor.
TEST(Cut, ActionsOfAGroupOneAfterTheOther) {
    common_area(0, true);
    // R, A (IF), W1 (THEN), W2 (THEN), G (NOW GOTO W1)
    Chain c =
        build({{"R", CN1_NOW}, {"A", CN1_IF}, {"W1", CN1_THEN}, {"W2", CN1_THEN}, {"G", CN1_NOW}});
    ASSERT_EQ(aalink(), 0);
    ops(c, {{"R", CN2_READ}, {"W1", CN2_WRITE}, {"W2", CN2_WRITE}, {"G", CN2_GOTO}});
    c.node["G"]->cnfile = c.node["W1"];
    cnc = c.node["W1"];
    EXPECT_EQ(qvlse(), 1);
    EXPECT_EQ(yes(c, "A"), "W2");
    EXPECT_EQ(c.node["G"]->cnfile, c.node["W2"]);
    EXPECT_EQ(c.node["W2"]->prev, c.node["A"]);
    cnc = c.node["W2"];
    EXPECT_EQ(qvlse(), 0);        // no output left
    EXPECT_EQ(yes(c, "R"), "G");  // the whole group is gone
    EXPECT_EQ(c.node["G"]->cnfile, c.node["G"]);
}

// The successor links that the allocation phase gives a node chain: IF, AND,
// OR, THEN, ELSE, THENIF and ELSEIF groups.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "qvlcm.h"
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

// The CALL routine library through its single entry point.
#include <gtest/gtest.h>

#include <cstring>

#include "qvlcall.h"

TEST(Qvlcall, DupstrCopiesTextUpToNulIntoEveryFurtherField) {
    char first[] = {'A', 'B', '\0', 'Z'};
    char second[4] = {'x', 'x', 'x', 'x'};
    char third[4] = {'y', 'y', 'y', 'y'};
    char *args[] = {first, second, third, nullptr};
    EXPECT_EQ(qvlcall("DUPSTR", args), 247);
    EXPECT_EQ(std::memcmp(second, "ABxx", 4), 0);
    EXPECT_EQ(std::memcmp(third, "AByy", 4), 0);
}

TEST(Qvlcall, RoutinesCopyTheirFixedLengths) {
    struct Case {
        const char *name;
        const char *expect;
    };
    for (const Case &c : {Case{"DUP2", "PQ.."}, Case{"BR14", "PQ.."}, Case{"CALLTEST", "P..."}}) {
        char first[] = "PQR";
        char second[] = "....";
        char *args[] = {first, second, nullptr};
        EXPECT_EQ(qvlcall(c.name, args), 0) << c.name;
        EXPECT_EQ(std::memcmp(second, c.expect, 4), 0) << c.name;
    }
}

TEST(Qvlcall, OneFieldOnlyDoesNothing) {
    char first[] = "PQ";
    char *args[] = {first, nullptr};
    EXPECT_EQ(qvlcall("DUP2", args), 0);
    EXPECT_STREQ(first, "PQ");
}

TEST(Qvlcall, NoFirstArgumentDoesNothing) {
    char *args[] = {nullptr};
    EXPECT_EQ(qvlcall("DUPSTR", args), 0);
    EXPECT_EQ(qvlcall("DUP2", args), 0);
}

TEST(Qvlcall, UnknownOrLowerCaseNameIsMinusOne) {
    char first[] = "AB";
    char *args[] = {first, nullptr};
    EXPECT_EQ(qvlcall("dupstr", args), -1);
    EXPECT_EQ(qvlcall("NOSUCH", args), -1);
}

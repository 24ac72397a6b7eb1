// The CALL routine library through its single entry point.
#include <gtest/gtest.h>

#include <cstring>

#include "qvlcall.h"

TEST(Qvlcall, DupstrCopiesTextUpToNulIntoEveryFurtherField) {
    // The Z behind the NUL shows where reading stops: two bytes go to each target, the NUL itself
    // is not copied, and the old tail stays, giving "ABxx".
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
    // BR14 is expected to copy two bytes just as DUP2 does, CALLTEST one; the dots left over prove
    // nothing more was written.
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
    // The same name in capitals is found, so the lookup must stay case-sensitive.
    EXPECT_EQ(qvlcall("dupstr", args), -1);
    EXPECT_EQ(qvlcall("NOSUCH", args), -1);
}

// With the fields' lengths every copy stays inside the fields: the source is
// read up to its own length, each target written up to its own.
TEST(Qvlcall, LengthsKeepEveryCopyInsideItsFields) {
    char first[] = {'A', 'B', 'C', 'D'};  // no NUL within the field
    char shorter[] = {'x', '|'};          // one byte of field, then a guard
    char longer[] = {'y', 'y', 'y', 'y', 'y', '|'};
    char *args[] = {first, shorter, longer, nullptr};
    // One length per field in the order of args; the closing nullptr has none.
    const int lens[] = {3, 1, 5};
    EXPECT_EQ(qvlcalln("DUPSTR", args, lens), 247);
    // The shorter length wins: min(3, 1) copies one byte here, min(3, 5) copies ABC below and
    // leaves two y.
    EXPECT_EQ(std::memcmp(shorter, "A|", 2), 0);
    EXPECT_EQ(std::memcmp(longer, "ABCyy|", 6), 0);

    char one[] = {'Q', '|'};
    char dest[] = {'.', '.', '|'};
    char *args2[] = {one, dest, nullptr};
    // DUP2 would copy two bytes, but the source holds one, so its guard must not reach dest.
    const int lens2[] = {1, 2};
    EXPECT_EQ(qvlcalln("DUP2", args2, lens2), 0);
    EXPECT_EQ(std::memcmp(dest, "Q.|", 3), 0);
    EXPECT_EQ(qvlcalln("nosuch", args2, lens2), -1);
}

TEST(Qvlcall, ZeroLengthFirstFieldCopiesNothing) {
    char first[] = "AB";
    char dest[] = "..";
    char *args[] = {first, dest, nullptr};
    const int lens[] = {0, 2};
    // The return value is still 247, unlike the 0 for a missing first argument.
    EXPECT_EQ(qvlcalln("DUPSTR", args, lens), 247);
    EXPECT_STREQ(dest, "..");
}

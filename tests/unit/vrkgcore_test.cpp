// Tests of the tagged storage allocator: sizes, fills, trace lines, the
// keep and toggle switches, the guard chain and its faults, and c2h.
#include "vrkgcore.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qvlcm.h"

namespace {

// Every test starts with an empty chain, zero counters and the log on a
// temporary file whose text the test can read back.
class Gcore : public ::testing::Test {
  protected:
    // The chain is global, so a guarded block that an earlier test failed to release trips the
    // first assertion here, and the body of the new test is then skipped. Each test that sets
    // GCORE_GUARD in this process must therefore release its blocks.
    void SetUp() override {
        ASSERT_EQ(gcorefst, nullptr);
        gcoresw = 0;
        gcoreget = 0;
        gcorerel = 0;
        gcoretog[0] = gcoretog[1] = 0;
        log = tmpfile();
        ASSERT_NE(log, nullptr);
        cmlogfil = log;
    }
    void TearDown() override {
        cmlogfil = nullptr;
        fclose(log);
        gcoresw = 0;
    }
    // The flush comes first because the allocator's lines may still sit in the stream buffer.
    // Reading through to the end leaves the position there, so lines traced later are appended.
    std::string logtext() {
        fflush(log);
        std::string text;
        rewind(log);
        int c;
        while ((c = fgetc(log)) != EOF) text += static_cast<char>(c);
        return text;
    }
    FILE *log = nullptr;
};

// The guard record in front of a guarded caller's area.
VRKTAIL headof(void *user) {
    // The record is a copy: it keeps the links as they were at the call and does not follow later
    // changes. It is meaningful only for a block obtained with GCORE_GUARD set and not yet
    // released.
    VRKTAIL rec;
    memcpy(&rec, static_cast<char *>(user) - GCORE_GUARDLEN, sizeof rec);
    return rec;
}

// The adr text of an address: 16 digits in two groups, each with a blank.
std::string adrtext(const void *p) {
    uint64_t v = reinterpret_cast<uintptr_t>(p);
    char buf[32];
    // Eight digits, a blank, eight digits and a blank make 18 characters: 0x7f0012345678 gives
    // "00007f00 12345678 ".
    snprintf(buf, sizeof buf, "%08" PRIx64 " %08" PRIx64 " ", v >> 32, v & 0xffffffffu);
    return buf;
}

// As wide as an address text, so the trace columns line up; it also stands for the address of a
// null pointer.
const std::string pfxblank(18, ' ');

TEST_F(Gcore, FillIsAppliedToTheWholeCallerArea) {
    struct {
        int fill;
        int len;
    } cases[] = {{0, 5}, {32, 100}, {0xAB, 1}, {255, 64001}};
    for (auto &c : cases) {
        unsigned char *p = static_cast<unsigned char *>(vrkgcore(c.len, c.fill, "fill"));
        for (int i = 0; i < c.len; ++i)
            ASSERT_EQ(p[i], c.fill) << "fill " << c.fill << " byte " << i;
        // The release takes the address of the pointer and sets it to null.
        vrkgcorf(&p, "fill");
        EXPECT_EQ(p, nullptr);
    }
    EXPECT_EQ(gcoreget, 4);
    EXPECT_EQ(gcorerel, 4);
}

TEST_F(Gcore, GetTraceShowsRoundedSizeAndAddress) {
    gcoresw = GCORE_TRACEGET;
    struct {
        int len;
        // The size expected in the trace: 9 is rounded up to 16 and 63999 to 64000, both multiples
        // of 8, while 64001 is traced unchanged.
        int size;
    } cases[] = {{1, 8}, {8, 8}, {9, 16}, {63999, 64000}, {64001, 64001}};
    std::string want;
    std::vector<void *> blocks;
    int n = 0;
    for (auto &c : cases) {
        void *p = vrkgcore(c.len, -1, "Rnd");
        blocks.push_back(p);
        char line[200];
        snprintf(line, sizeof line, "Got %04d: pfx=%s L=0x%04x    adr=%s id=Rnd \n", ++n,
                 pfxblank.c_str(), c.size, adrtext(p).c_str());
        want += line;
    }
    EXPECT_EQ(logtext(), want);
    // The loop variable is a reference to the element, since the release writes null through the
    // address it is given. Releases are not traced here, and the log has already been compared.
    for (void *&p : blocks) vrkgcorf(&p, "Rnd");
}

TEST_F(Gcore, GuardedBlockCarriesHeadAndTail) {
    gcoresw = GCORE_GUARD;
    char *p = static_cast<char *>(vrkgcore(1, 0, "one"));
    VRKTAIL h = headof(p);
    // 1 + 2 * 128 = 257, which rounds up to 264. The tail thus begins at 264 - 128 = 136 from the
    // head, 8 bytes past the caller's address.
    EXPECT_EQ(h.size, 264);  // 1 + 256 rounded to 8
    EXPECT_EQ(h.lenreqd, 1);
    EXPECT_EQ(h.hdrlen, 128);
    EXPECT_EQ(h.getno, 1);
    EXPECT_STREQ(h.id, "one");
    // The address recorded is that of the head, 128 bytes before the one the caller receives.
    EXPECT_EQ(adrtext(p - GCORE_GUARDLEN), h.adr);
    EXPECT_EQ(pfxblank, h.pfx);
    EXPECT_EQ(h.next, nullptr);
    EXPECT_EQ(h.prev, nullptr);
    EXPECT_EQ(
        memcmp(p - GCORE_GUARDLEN, p - GCORE_GUARDLEN + h.size - GCORE_GUARDLEN, GCORE_GUARDLEN),
        0);
    EXPECT_EQ(gcorefst, reinterpret_cast<VRKTAIL *>(p - GCORE_GUARDLEN));
    vrkgcorf(&p, "one");
    EXPECT_EQ(gcorefst, nullptr);
    EXPECT_EQ(gcorelst, nullptr);
}

TEST_F(Gcore, IdIsCutTo31CharactersAndDefaultsToNoDesc) {
    gcoresw = GCORE_GUARD;
    void *a = vrkgcore(4, 0, "0123456789012345678901234567890123456789");
    void *b = vrkgcore(4, 0, nullptr);
    EXPECT_STREQ(headof(a).id, "0123456789012345678901234567890");
    EXPECT_STREQ(headof(b).id, "NoDesc");
    // A release need not repeat the id given at the get; null is accepted here as well.
    vrkgcorf(&a, nullptr);
    vrkgcorf(&b, nullptr);
}

// Releases in every order leave a chain whose links stay consistent in
// heads and tails (vrkgcorv runs after every get and release).
TEST_F(Gcore, ChainStaysConsistentWhateverTheReleaseOrder) {
    gcoresw = GCORE_GUARD;
    const int orders[][4] = {{0, 1, 2, 3}, {3, 2, 1, 0}, {1, 2, 0, 3}, {2, 0, 3, 1}};
    for (auto &order : orders) {
        void *blocks[4];
        // The four lengths differ, 10, 110, 210 and 310, so the tails lie at different distances
        // from their heads.
        for (int i = 0; i < 4; ++i) blocks[i] = vrkgcore(10 + i * 100, 0, "ord");
        EXPECT_EQ(headof(blocks[1]).prev,
                  reinterpret_cast<VRKTAIL *>(static_cast<char *>(blocks[0]) - 128));
        for (int i : order) {
            vrkgcorf(&blocks[i], "ord");
            // A null block asks for a check of the links without looking for a particular block.
            // The result is 1 for the empty chain too, after the last release.
            EXPECT_EQ(vrkgcorv(nullptr, "t"), 1);
        }
        EXPECT_EQ(gcorefst, nullptr);
    }
}

TEST_F(Gcore, ReleaseTraceShowsStateWords) {
    gcoresw = GCORE_TRACEREL;
    void *p = vrkgcore(16, 0, "blk");
    void *block = p;
    // The text is made before the release, which clears the pointer.
    std::string adr = adrtext(block);
    vrkgcorf(&p, "blk");
    void *nul = nullptr;
    vrkgcorf(&nul, nullptr);
    // From here the storage is kept, yet the caller's pointer is still cleared and the release
    // still takes the next number, 3.
    gcoresw |= GCORE_KEEP;
    void *k = vrkgcore(16, 0, "kep");
    std::string kadr = adrtext(k);
    vrkgcorf(&k, "kep");
    EXPECT_EQ(k, nullptr);
    std::string want = "Rel 0001: pfx=" + pfxblank + "             adr=" + adr + " id=blk \n" +
                       "Rel 0002: pfx=" + pfxblank + "  NULL ptr   adr=" + pfxblank +
                       " id=NoDesc \n" + "Rel 0003: pfx=" + pfxblank + "   (Kept)    adr=" + kadr +
                       " id=kep \n";
    EXPECT_EQ(logtext(), want);
}

TEST_F(Gcore, ToggleNumbersFlipTheKeepSwitch) {
    gcoresw = GCORE_TRACEREL | GCORE_TOGGLE;
    gcoretog[0] = 3;
    gcoretog[1] = 5;
    for (int i = 0; i < 6; ++i) {
        void *p = vrkgcore(8, 0, "tg");
        vrkgcorf(&p, "tg");
    }
    std::string text = logtext();
    std::vector<bool> kept;
    for (size_t at = 0; (at = text.find("Rel ", at)) != std::string::npos; ++at)
        kept.push_back(text.compare(at + 34, 8, " (Kept) ") == 0);
    // The switch goes on in time for the third release and off in time for the fifth, so 3 and 4
    // are kept. Get and release numbers run in step in this loop.
    EXPECT_EQ(kept, (std::vector<bool>{false, false, true, true, false, false}));
    EXPECT_EQ(gcoresw & GCORE_KEEP, 0);
}

TEST_F(Gcore, KeptGuardedBlockIsUnchained) {
    gcoresw = GCORE_GUARD | GCORE_KEEP;
    void *a = vrkgcore(8, 0, "a");
    void *b = vrkgcore(8, 0, "b");
    vrkgcorf(&a, "a");
    EXPECT_EQ(a, nullptr);
    // Keeping a block still takes it off the chain: b becomes the first, and its previous link is
    // cleared in head and tail alike, or the check below would find them different.
    EXPECT_EQ(gcorefst, reinterpret_cast<VRKTAIL *>(static_cast<char *>(b) - 128));
    EXPECT_EQ(headof(b).prev, nullptr);
    EXPECT_EQ(vrkgcorv(nullptr, "t"), 1);
    vrkgcorf(&b, "b");
}

TEST_F(Gcore, NullPointerReleaseIsCountedOnly) {
    void *p = nullptr;
    vrkgcorf(&p, "x");
    EXPECT_EQ(gcorerel, 1);
    EXPECT_EQ(logtext(), "");
}

using GcoreDeath = Gcore;

TEST_F(GcoreDeath, BadLengthsEndTheRunWithStatus1) {
    // A death test matches what the child process writes to stderr, so the log has to go there.
    cmlogfil = stderr;
    EXPECT_EXIT(vrkgcore(0, 0, "zero"), ::testing::ExitedWithCode(1),
                "^vrkgcore err: lenreqd=0  \"zero\" \n$");
    EXPECT_EXIT(vrkgcore(-7, 0, "neg"), ::testing::ExitedWithCode(1),
                "^vrkgcore err: lenreqd=-7  \"neg\" \n$");
    gcoresw = GCORE_GUARD;
    // 0x7fffff80 is a positive int, but the 256 bytes of head and tail would take it past
    // 2147483647. The message shows the length requested, without the guards.
    EXPECT_EXIT(vrkgcore(0x7fffff80, 0, "big"), ::testing::ExitedWithCode(1),
                "^vrkgcore err: lenreqd=2147483520  \"big\" \n$");
    gcoresw = 0;
}

// Each fault of the chain ends the run with the two lines and status 8301,
// of which a shell sees the low 8 bits.
TEST_F(GcoreDeath, ChainFaultsEndTheRun) {
    // 8301 is 32 * 256 + 109, so the expected status is 109.
    const int status = GCORE_CHAINRC & 0xff;
    // Each of these lambdas runs in the child of its EXPECT_EXIT, so the damaged chain and the
    // changed switches never reach this process.
    auto corrupt_tail = [] {
        cmlogfil = stderr;
        gcoresw = GCORE_GUARD;
        vrkgcore(16, 0, "first");
        char *b = static_cast<char *>(vrkgcore(16, 0, "second"));
        b[16] ^= 1;  // first byte of the tail
        // The damage comes to light at this next get, whose check passes the first block and stops
        // at the second.
        vrkgcore(4, 0, "third");
    };
    EXPECT_EXIT(corrupt_tail(), ::testing::ExitedWithCode(status),
                "^\\*\\* vrkgcorv: g1: Head and Tail differ\\. \n"
                "             Last good = Got:001  id=first \n$");
    auto corrupt_first = [] {
        cmlogfil = stderr;
        gcoresw = GCORE_GUARD;
        char *a = static_cast<char *>(vrkgcore(16, 0, "first"));
        void *p = a;
        // With 16 bytes requested the tail starts at a[16], so this is its fifth byte. No block
        // passes the check, hence number 000 and "(none)".
        a[20] = 'x';  // tail of the only block
        vrkgcorf(&p, "first");
    };
    EXPECT_EXIT(corrupt_first(), ::testing::ExitedWithCode(status),
                "^\\*\\* vrkgcorv: r1: Head and Tail differ\\. \n"
                "             Last good = Got:000  id=\\(none\\) \n$");
    auto bad_prev = [] {
        cmlogfil = stderr;
        gcoresw = GCORE_GUARD;
        vrkgcore(8, 0, "a");
        char *b = static_cast<char *>(vrkgcore(8, 0, "b"));
        VRKTAIL *head = reinterpret_cast<VRKTAIL *>(b - 128);
        // Only the head is changed, so head and tail differ as well; the message expected shows
        // that the previous link is tested before the two are compared.
        head->prev = head;
        vrkgcorv(nullptr, "xx");
    };
    EXPECT_EXIT(
        bad_prev(), ::testing::ExitedWithCode(status),
        "^\\*\\* vrkgcorv: xx: prv ptr conflict\\. \n             Last good = Got:001  id=a \n$");
    auto not_found = [] {
        cmlogfil = stderr;
        gcoresw = GCORE_GUARD;
        vrkgcore(8, 0, "a");
        // An area that was never chained: the search passes block a and reaches the end without a
        // match.
        static char stray[GCORE_GUARDLEN];
        vrkgcorv(stray, "r1");
    };
    EXPECT_EXIT(
        not_found(), ::testing::ExitedWithCode(status),
        "^\\*\\* vrkgcorv: r1: Tail not found\\. \n             Last good = Got:001  id=a \n$");
    auto bad_last = [] {
        cmlogfil = stderr;
        gcoresw = GCORE_GUARD;
        vrkgcore(8, 0, "a");
        vrkgcore(8, 0, "b");
        // The links themselves stay intact, so both blocks pass and the fault appears at the end,
        // where the walk stops at b while gcorelst names a.
        gcorelst = gcorefst;
        vrkgcorv(nullptr, "g2");
    };
    EXPECT_EXIT(bad_last(), ::testing::ExitedWithCode(status),
                "^\\*\\* vrkgcorv: g2: Last found differs from gcorelst\\. \n"
                "             Last good = Got:002  id=b \n$");
}

TEST(C2h, FormatsGroupsAndLines) {
    unsigned char bytes[17];
    // Multiples of 17 give the bytes 00, 11, 22 up to ff; the last, 272, is cut to 10 hexadecimal.
    for (int i = 0; i < 17; ++i) bytes[i] = static_cast<unsigned char>(i * 17);
    struct {
        int srclen;
        // A blank follows every group of four bytes and also a short last group. The line break
        // comes only when a byte follows the sixteenth, so 16 bytes end in a blank and 17 continue
        // with "\n10 ".
        const char *want;
    } cases[] = {
        {1, "00 "},
        {4, "00112233 "},
        {5, "00112233 44 "},
        {8, "00112233 44556677 "},
        {16, "00112233 44556677 8899aabb ccddeeff "},
        {17, "00112233 44556677 8899aabb ccddeeff \n10 "},
        {0, ""},
    };
    for (auto &c : cases) {
        char dest[64];
        EXPECT_STREQ(c2h(dest, sizeof dest, bytes, c.srclen), c.want) << c.srclen;
    }
}

TEST(C2h, NullSourceGivesBlanksAndSmallDestinationIsRefused) {
    char dest[20];
    // Without a source the result is as wide as eight formatted bytes would be.
    EXPECT_EQ(std::string(c2h(dest, sizeof dest, nullptr, 8)), std::string(18, ' '));
    unsigned char src[8] = {};
    char small[18];
    // Eight bytes need 16 digits, 2 blanks and the terminator. One byte short, the call returns
    // the message instead of the destination, which is left as a terminated string of blanks.
    const char *r = c2h(small, sizeof small, src, 8);  // needs 19
    EXPECT_STREQ(r, "c2h: Destn too small for source.");
    EXPECT_EQ(std::string(small), std::string(17, ' '));
    char exact[19];
    EXPECT_STREQ(c2h(exact, sizeof exact, src, 8), "00000000 00000000 ");
}

}  // namespace

// Keyed and positioned reads through vrkfio on real files: equal and
// greater-or-equal keys in F, U, V, V2 and MFV files large enough for the
// index to be built several levels deep, reads by byte address with their
// resynchronisation, not-found addresses, and the errors of files whose keys
// are out of order or missing. Every file is built here byte by byte from
// its layout, independently of the writer.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fio_harness.h"

using fio::FioTest;

namespace {

enum { NRECS = 300, KEYLEN = 5, STEP = 3 };

// The key of record i: "K" and four digits of i * STEP (gaps between keys).
std::string keyof(int i) {
    char k[16];
    snprintf(k, sizeof k, "K%04d", i * STEP);
    return k;
}

// The data of record i: its key and a tail whose length varies.
std::string dataof(int i) {
    return keyof(i) + " " +
           std::string(static_cast<size_t>(i % 7 + 1), static_cast<char>('a' + i % 26));
}

// The records as a file of 16-byte F records, each padded with ".".
std::string ffile() {
    std::string bytes;
    for (int i = 0; i < NRECS; ++i) {
        std::string d = dataof(i);
        d.resize(16, '.');
        bytes += d;
    }
    return bytes;
}

// A 4-byte V descriptor word for length n.
std::string word(int n) {
    std::string w(4, '\0');
    w[0] = static_cast<char>(n >> 8);
    w[1] = static_cast<char>(n & 0xff);
    return w;
}

// V records (RDW + data) grouped into blocks of at most blk bytes, each
// block led by its BDW; blk 0: no blocks.
std::string vfile(int blk) {
    std::string out;
    std::string block;
    for (int i = 0; i < NRECS; ++i) {
        std::string rec = word(static_cast<int>(dataof(i).size()) + 4) + dataof(i);
        if (blk == 0) {
            out += rec;
            continue;
        }
        if (!block.empty() && block.size() + rec.size() + 4 > static_cast<size_t>(blk)) {
            out += word(static_cast<int>(block.size()) + 4) + block;
            block.clear();
        }
        block += rec;
    }
    if (!block.empty()) out += word(static_cast<int>(block.size()) + 4) + block;
    return out;
}

class KeyTest : public FioTest {
  protected:
    // A keyed input file: key at 0-based keypos, KEYPOS and KEYLEN given.
    FFREC *keyed(const char *name, int recfm, int lrecl, int bufsize, int keypos) {
        FFREC *f = mkfile(name, "DAT", FMODE_IN, recfm, lrecl, bufsize);
        f->keypos = keypos;
        f->keylen = KEYLEN;
        f->ffopt |= FOPT_KEYPOS | FOPT_KEYLEN | FOPT_KEY;
        f->ffkey |= FKEY_USED | FKEY_KEEPOPEN;
        return f;
    }

    // A keyed read of arg; "<nf>" when not found, "<err>" on another error.
    std::string key(FFREC *f, int fn, std::string arg) {
        keybuf = arg;
        f->keyarg = keybuf.data();
        f->keyarglen = static_cast<int>(keybuf.size());
        char *r = io(f, fn);
        if (!r) return cmffcb.errmsg && cmffcb.errmsg[0] == 'K' ? "<nf>" : "<err>";
        return std::string(r, f->reclen);
    }

    // A read at byte address rba.
    static std::string atrba(FFREC *f, int64_t rba) {
        f->rba = rba;
        char *r = io(f, F_READRBA);
        if (!r) return cmffcb.errmsg && cmffcb.errmsg[0] == 'K' ? "<nf>" : "<err>";
        return std::string(r, f->reclen);
    }

    // Every key found by KEQ and by KGE, the keys between them found by KGE
    // only; the first and last boundaries; prefix (generic) keys. skip: the
    // bytes of the record before its data (a kept descriptor).
    void everykey(FFREC *f, int skip) {
        for (int i = 0; i < NRECS; ++i) {
            ASSERT_EQ(key(f, F_READKEQ, keyof(i)).substr(skip), dataof(i)) << i;
            ASSERT_EQ(key(f, F_READKGE, keyof(i)).substr(skip), dataof(i)) << i;
            // K0001 lies between K0000 and K0003: KEQ misses, KGE finds the next.
            std::string between = keyof(i);
            between[4] = static_cast<char>(between[4] + 1);
            if (i + 1 < NRECS) {
                ASSERT_EQ(key(f, F_READKGE, between).substr(skip), dataof(i + 1)) << between;
            }
            ASSERT_EQ(key(f, F_READKEQ, between), "<nf>") << between;
        }
        EXPECT_EQ(key(f, F_READKGE, "A").substr(skip), dataof(0)) << "below the first key";
        EXPECT_EQ(key(f, F_READKEQ, "A"), "<nf>");
        EXPECT_EQ(f->rba, 0);
        EXPECT_EQ(key(f, F_READKEQ, "Z"), "<nf>") << "above the last key";
        EXPECT_EQ(f->rba, f->fsize);
        EXPECT_EQ(key(f, F_READKGE, "Z"), "<nf>");
        EXPECT_EQ(key(f, F_READKGE2, keyof(7)).substr(skip), dataof(7)) << "code 7 is KGE";
        // A generic key: the first record whose key begins with it.
        EXPECT_EQ(key(f, F_READKGE, "K05").substr(skip), dataof(167)) << "K0501 is 167 * 3";
        EXPECT_EQ(key(f, F_READKEQ, "K05").substr(skip), dataof(167));
        EXPECT_EQ(key(f, F_READKEQ, "K00").substr(skip), dataof(0));
        EXPECT_EQ(cmffcb.errmsg, nullptr);
        EXPECT_GT(f->ixcount, 3) << "the index went several levels deep";
    }

    std::string keybuf;
};

TEST_F(KeyTest, FixedRecords) {
    put("F.DAT", ffile());
    FFREC *f = keyed("F", RECFM_F, 16, 64, 0);
    for (int i = 0; i < NRECS; ++i) {
        std::string want = dataof(i);
        ASSERT_EQ(key(f, F_READKEQ, keyof(i)).substr(0, want.size()), want) << i;
        ASSERT_EQ(f->rba, 16 * i);
    }
    // The next sequential read goes on after the record found; each keyed
    // read counts one record.
    int count = f->reccnt;
    EXPECT_EQ(key(f, F_READKEQ, keyof(20)).substr(0, 5), keyof(20));
    EXPECT_EQ(rd(f).substr(0, 5), keyof(21));
    EXPECT_EQ(f->reccnt, count + 2);
    EXPECT_EQ(key(f, F_READKGE, "K0896").substr(0, 5), keyof(NRECS - 1)) << "the last record";
    EXPECT_EQ(key(f, F_READKGE, "K0898"), "<nf>");
    EXPECT_EQ(key(f, F_READKEQ, "K0899"), "<nf>");
}

TEST_F(KeyTest, FixedRecordsEveryKey) {
    put("F.DAT", ffile());
    FFREC *f = keyed("F", RECFM_F, 16, 64, 0);
    testing::internal::CaptureStdout();
    for (int i = 0; i < NRECS; ++i) {
        ASSERT_EQ(key(f, F_READKGE, keyof(i)).substr(0, 5), keyof(i));
        std::string between = keyof(i);
        between[4] = static_cast<char>(between[4] + 1);
        if (i + 1 < NRECS) {
            ASSERT_EQ(key(f, F_READKGE, between).substr(0, 5), keyof(i + 1));
        }
        ASSERT_EQ(key(f, F_READKEQ, between), "<nf>");
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(KeyTest, LinesEveryKey) {
    for (const std::string eol : {"\n", "\r\n"}) {
        std::string bytes;
        for (int i = 0; i < NRECS; ++i) bytes += dataof(i) + eol;
        put("U.DAT", bytes);
        FFREC *f = keyed("U", RECFM_U, 40, 0, 0);
        everykey(f, 0);
        io(f, F_CLOSE);
    }
}

TEST_F(KeyTest, VariableRecordsEveryKey) {
    // Blocked and unblocked; the key stands after the kept descriptor.
    for (int blk : {0, 64, 200}) {
        put("V.DAT", vfile(blk));
        FFREC *f = keyed("V", RECFM_V, 40, 0, 4);
        // A block that fills the buffer cannot be verified after positioning:
        // the buffer holds 4 bytes more than the largest block.
        f->bufsize = blk ? blk + 4 : 64;
        everykey(f, 4);
        io(f, F_CLOSE);
    }
    // With NORDW the key position counts from the data.
    put("V.DAT", vfile(100));
    FFREC *g = keyed("V", RECFM_V, 40, 100, 0);
    g->ffrdw |= FRDW_STRIP;
    everykey(g, 0);
}

TEST_F(KeyTest, LengthPrefixedRecordsEveryKey) {
    std::string v2;
    for (int i = 0; i < NRECS; ++i) {
        std::string d = dataof(i);
        v2 += std::string{static_cast<char>(0), static_cast<char>(d.size())} + d;
    }
    put("V2.DAT", v2);
    FFREC *f = keyed("V2", RECFM_V2, 40, 64, 2);
    everykey(f, 2);
}

TEST_F(KeyTest, NotInKeyOrder) {
    std::string bytes;
    for (int i = NRECS - 1; i >= 0; --i) bytes += dataof(i) + "\n";
    put("U.DAT", bytes);
    FFREC *f = keyed("U", RECFM_U, 40, 0, 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(key(f, F_READKEQ, keyof(3)), "<err>");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_STREQ(cmffcb.errmsg, "Not in Key seq.");
    EXPECT_EQ(out, "vrkfio: Not in Key seq.  (Input) F=\"" + at("U.DAT") + "\"\n");
    EXPECT_EQ(f->ixroot, nullptr) << "a failed index is not kept";
}

TEST_F(KeyTest, SampleErrors) {
    // The first record cannot hold the key.
    put("S.DAT", "K1\nK0002 b\nK0003 c\n");
    FFREC *f = keyed("S", RECFM_U, 40, 0, 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(key(f, F_READKEQ, "K0002"), "<err>");
    EXPECT_STREQ(cmffcb.errmsg, "Rec too small for Key.");
    // A sampled line longer than LRECL.
    put("L.DAT", "K0001 " + std::string(50, 'x') + "\nK0002\n");
    FFREC *g = keyed("L", RECFM_U, 20, 0, 0);
    EXPECT_EQ(key(g, F_READKGE, "K0002"), "<err>");
    EXPECT_STREQ(cmffcb.errmsg, "Buffer < Lrecl.");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("vrkfio: Rec too small for Key."), std::string::npos) << out;
    EXPECT_NE(out.find("vrkfio: Buffer < Lrecl."), std::string::npos) << out;
}

TEST_F(KeyTest, OneRecordFile) {
    put("ONE.DAT", "K0005 only\n");
    FFREC *f = keyed("ONE", RECFM_U, 40, 0, 0);
    EXPECT_EQ(key(f, F_READKEQ, "K0005"), "K0005 only");
    EXPECT_EQ(key(f, F_READKEQ, "K0004"), "<nf>");
    EXPECT_EQ(key(f, F_READKGE, "K0004"), "K0005 only");
    EXPECT_EQ(key(f, F_READKGE, "K0006"), "<nf>");
}

TEST_F(KeyTest, EmptyAndMissingFilesReadAsEmpty) {
    put("E.DAT", "");
    for (const char *name : {"E", "NONE"}) {
        FFREC *f = keyed(name, RECFM_U, 40, 0, 0);
        testing::internal::CaptureStdout();
        EXPECT_EQ(key(f, F_READKEQ, "K0001"), "<err>") << name;
        EXPECT_EQ(cmffcb.errmsg, nullptr) << "end of file, no error";
        EXPECT_EQ(atrba(f, 0), "<err>");
        EXPECT_EQ(cmffcb.errmsg, nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_TRUE(f->ffstat & FST_NOTFND);
    }
}

TEST_F(KeyTest, KeyedReadAfterUpdateSeesTheFile) {
    put("UP.DAT", "K0001 aaaa\nK0002 bbbb\nK0003 cccc\n");
    FFREC *f = keyed("UP", RECFM_U, 40, 0, 0);
    f->mode = FMODE_IN | FMODE_UPD;
    ASSERT_EQ(key(f, F_READKEQ, "K0002"), "K0002 bbbb");
    std::string repl = "K0002 BBBB";
    ASSERT_NE(io(f, F_UPDATE, repl.data(), static_cast<int>(repl.size())), nullptr);
    EXPECT_EQ(key(f, F_READKEQ, "K0002"), "K0002 BBBB") << "not the buffer's old copy";
    EXPECT_EQ(get("UP.DAT"), "K0001 aaaa\nK0002 BBBB\nK0003 cccc\n");
}

// Reads by byte address: outside the file nothing is found; F gives the
// record holding the address, U and V the next record that starts at or
// after it, V2 and MFV likewise.
TEST_F(KeyTest, ByteAddressFixed) {
    put("F.DAT", "aaaabbbbccccdd");
    FFREC *f = mkfile("F", "DAT", FMODE_IN, RECFM_F, 4);
    f->ffkey |= FKEY_USED | FKEY_KEEPOPEN;
    struct {
        int64_t rba;
        const char *want;
        int64_t rbaafter;
    } cases[] = {{0, "aaaa", 0}, {3, "aaaa", 0},   {4, "bbbb", 4},   {9, "cccc", 8},
                 {13, "dd", 12}, {14, "<nf>", 14}, {99, "<nf>", 14}, {-1, "<nf>", 0}};
    for (auto &c : cases) {
        EXPECT_EQ(atrba(f, c.rba), c.want) << c.rba;
        EXPECT_EQ(f->rba, c.rbaafter) << c.rba;
    }
    // Record numbers come in as (n - 1) * lrecl.
    EXPECT_EQ(atrba(f, (3 - 1) * 4), "cccc");
    EXPECT_EQ(rd(f), "dd") << "sequential reading goes on from there";
}

TEST_F(KeyTest, ByteAddressLines) {
    // Lines: 0 "first", 6 "" (empty), 7 "third", 13 "fourth" (CR LF), 21 "x".
    put("U.DAT", std::string("first\n\nthird\nfourth\r\nx"));
    FFREC *f = mkfile("U", "DAT", FMODE_IN, RECFM_U, 40);
    f->ffkey |= FKEY_USED | FKEY_KEEPOPEN;
    struct {
        int64_t rba;
        const char *want;
    } cases[] = {{0, "first"},   {1, "first"}, {6, ""},   {7, "third"}, {8, "fourth"},
                 {13, "fourth"}, {14, "x"},    {20, "x"}, {21, "x"},    {22, "<nf>"}};
    for (auto &c : cases) EXPECT_EQ(atrba(f, c.rba), c.want) << c.rba;
    EXPECT_EQ(atrba(f, 13), "fourth");
    EXPECT_EQ(f->rba, 13) << "rba is the address of the line read";
    EXPECT_EQ(rd(f), "x");
}

// Without line ends (EOL=NO) the record starts at the address itself.
TEST_F(KeyTest, ByteAddressWithoutLineEnds) {
    put("N.DAT", "abcdefghij");
    FFREC *f = mkfile("N", "DAT", FMODE_IN, RECFM_U, 40);
    seteolstr(f, "");
    f->ffkey |= FKEY_USED | FKEY_KEEPOPEN;
    f->curlrecl = 3;
    EXPECT_EQ(atrba(f, 4), "efg");
    EXPECT_EQ(f->rba, 4);
    EXPECT_EQ(rd(f), "hij");
}

TEST_F(KeyTest, ByteAddressVariable) {
    // Unblocked V: records at 0 (len 9), 9 (len 6), 15 (len 8).
    std::string v = word(9) + "abcde" + word(6) + "fg" + word(8) + "hijk";
    put("V.DAT", v);
    FFREC *f = mkfile("V", "DAT", FMODE_IN, RECFM_V, 20, 24);
    f->ffkey |= FKEY_USED | FKEY_KEEPOPEN;
    f->ffrdw |= FRDW_STRIP;
    struct {
        int64_t rba;
        const char *want;
    } cases[] = {{0, "abcde"}, {9, "fg"},    {2, "fg"},   {10, "hijk"},
                 {15, "hijk"}, {16, "<nf>"}, {23, "<nf>"}};
    for (auto &c : cases) EXPECT_EQ(atrba(f, c.rba), c.want) << c.rba;
    EXPECT_EQ(atrba(f, 2), "fg");
    EXPECT_EQ(f->rba, 9);
}

TEST_F(KeyTest, ByteAddressLengthPrefixed) {
    // V2 records at 0 ("abc"), 5 ("de"), 9 ("f").
    put("V2.DAT", std::string("\0\3abc\0\2de\0\1f", 12));
    FFREC *f = mkfile("V2", "DAT", FMODE_IN, RECFM_V2, 20, 24);
    f->ffkey |= FKEY_USED | FKEY_KEEPOPEN;
    f->ffrdw |= FRDW_STRIP;
    EXPECT_EQ(atrba(f, 0), "abc");
    EXPECT_EQ(atrba(f, 5), "de");
    EXPECT_EQ(atrba(f, 1), "de") << "inside a record: the next one";
    EXPECT_EQ(atrba(f, 6), "f");
    EXPECT_EQ(atrba(f, 10), "<nf>");

    // MFV: a 128-byte header, then "abc" (2 + 3 + 3 padding) at 128 and "de" at 136.
    std::string hdr(128, '\0');
    hdr[0] = 0x30;
    hdr[1] = 0x7e;
    put("M.DAT", hdr + std::string("\x40\x03"
                                   "abc\0\0\0"
                                   "\x40\x02"
                                   "de",
                                   12));
    FFREC *m = mkfile("M", "DAT", FMODE_IN, RECFM_MFV, 20, 200);
    m->ffkey |= FKEY_USED | FKEY_KEEPOPEN;
    m->ffrdw |= FRDW_STRIP;
    EXPECT_EQ(atrba(m, 5), "abc") << "inside the header: the first record";
    EXPECT_EQ(atrba(m, 129), "de");
    EXPECT_EQ(atrba(m, 136), "de");
}

// After a keyed search deep in the index, a read by address anywhere in the
// file finds its record: the stretch is the whole file, not the last block.
TEST_F(KeyTest, ByteAddressAfterAKeyedSearch) {
    put("V.DAT", vfile(0));
    FFREC *f = keyed("V", RECFM_V, 40, 64, 4);
    f->ffopt &= ~FOPT_KEYLEN;  // the key length came from the key operand
    ASSERT_EQ(key(f, F_READKGE, keyof(NRECS - 2)).substr(4), dataof(NRECS - 2));
    ASSERT_NE(f->ixcur, f->ixroot);
    // Record 0 is 4 + 7 bytes long: an address inside it reads record 1.
    EXPECT_EQ(atrba(f, 2).substr(4), dataof(1));
    EXPECT_EQ(f->rba, 11);
}

// The first read by address of a keyed file builds the index, which reads
// records of its own: the record read is still the one at the address asked
// for, at the start, in the middle and at the last record.
TEST_F(KeyTest, FirstByteAddressReadOfAKeyedFile) {
    put("F.DAT", ffile());
    for (int at : {0, 150, NRECS - 1}) {
        FFREC *f = keyed("F", RECFM_F, 16, 64, 0);
        std::string want = dataof(at);
        ASSERT_EQ(f->ixroot, nullptr);
        EXPECT_EQ(atrba(f, 16 * at).substr(0, want.size()), want) << at;
        EXPECT_NE(f->ixroot, nullptr) << "the index was built for the read";
        EXPECT_EQ(f->rba, 16 * at);
        std::string next = at + 1 < NRECS ? dataof(at + 1) : "";
        char *r = io(f, F_READ);
        EXPECT_EQ(r == nullptr ? "" : std::string(r, f->reclen).substr(0, next.size()), next)
            << "sequential reads go on after it";
        io(f, F_CLOSE);
    }
}

// A record start found after positioning must be followed by 4 more bytes
// in the buffer to be checked; a buffer no larger than LRECL cannot do it.
TEST_F(KeyTest, ByteAddressCannotVerify) {
    // Unblocked V: records at 0 (len 9), 9 (len 18), 27 (len 8).
    std::string v = word(9) + "abcde" + word(18) + "0123456789abcd" + word(8) + "wxyz";
    put("V.DAT", v);
    FFREC *f = mkfile("V", "DAT", FMODE_IN, RECFM_V, 20, 20);
    f->ffstrm |= FSTRM_NOBDW;
    f->ffrdw |= FRDW_STRIP;
    f->ffkey |= FKEY_USED | FKEY_KEEPOPEN;
    testing::internal::CaptureStdout();
    EXPECT_EQ(atrba(f, 2), "<err>");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "vrkfio: Cannot verify RDW. Add 4 to bufsize and rerun.  (Input) F=\"" + at("V.DAT") +
                  "\"\n");
    FFREC *g = mkfile("V", "DAT", FMODE_IN, RECFM_V, 20, 24);
    g->ffstrm |= FSTRM_NOBDW;
    g->ffrdw |= FRDW_STRIP;
    g->ffkey |= FKEY_USED | FKEY_KEEPOPEN;
    EXPECT_EQ(atrba(g, 2), "0123456789abcd");
    EXPECT_EQ(g->rba, 9);
}

// A V file that holds no record start after the address.
TEST_F(KeyTest, ByteAddressNoRecordStart) {
    std::string v = word(9) + "abcde" + std::string(12, 'x');
    put("V.DAT", v);
    FFREC *f = mkfile("V", "DAT", FMODE_IN, RECFM_V, 20, 24);
    f->ffkey |= FKEY_USED | FKEY_KEEPOPEN;
    testing::internal::CaptureStdout();
    EXPECT_EQ(atrba(f, 10), "<nf>");
    EXPECT_EQ(f->rba, static_cast<int64_t>(v.size()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace

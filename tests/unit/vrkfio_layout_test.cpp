// Record descriptors of other layouts (RDWSIZE, RDWNUM, RDWORDER, RDWSELF):
// the variable formats that COBOL programs write and those of other systems.
// Each layout writes records of data lengths 0, 1, 3, 5, 6 and 7 (one more
// than the record length allows), the bytes on disk are compared with hex
// worked out by hand from the layout, and the file is read back with and
// without its descriptors, in place and into an area, record by record with
// its addresses. Damaged descriptors give texts that say which record, where
// and what it holds; keyed and positioned reads walk the records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fio_harness.h"

using fio::FioTest;
using fio::hex;
using fio::hexof;
using fio::unhex;

namespace {

const std::string letters = "abcdefghij";
const int lengths[] = {0, 1, 3, 5, 6, 7};  // 6 data bytes at most

struct LayoutCase {
    const char *what;
    int rdwsize;            // RDWSIZE, 0 when not given
    unsigned char rdwform;  // FDSC_ bits given
    int lrecl;              // the descriptor and 6 data bytes
    const char *disk;       // the file after the six writes, one record a group
};

const LayoutCase layouts[] = {
    // COBOL's variable format 0: a 2-byte length and two zero bytes.
    {"two_byte_length_and_zeros", 4, 0, 10,
     "00000000 0001000061 00030000616263 000500006162636465 00060000616263646566 "
     "00060000616263646566"},
    // Format 1: a 4-byte big-endian length.
    {"four_byte_length", 0, FDSC_NUM4, 10,
     "00000000 0000000161 00000003616263 000000056162636465 00000006616263646566 "
     "00000006616263646566"},
    // Format 2: a 4-byte little-endian length.
    {"four_byte_little_endian_length", 4, FDSC_NUM4 | FDSC_LE, 10,
     "00000000 0100000061 03000000616263 050000006162636465 06000000616263646566 "
     "06000000616263646566"},
    // A 2-byte little-endian length.
    {"two_byte_little_endian", 0, FDSC_LE, 8,
     "0000 010061 0300616263 05006162636465 0600616263646566 0600616263646566"},
    // The mirror of the 4-byte word: zero bytes first, the length reversed.
    {"mirrored_word", 4, FDSC_LE, 10,
     "00000000 0000010061 00000300616263 000005006162636465 00000600616263646566 "
     "00000600616263646566"},
    // Lengths that count the descriptor too.
    {"self_counting_two_bytes", 2, FDSC_SELF, 8,
     "0002 000361 0005616263 00076162636465 0008616263646566 0008616263646566"},
    {"self_counting_four_bytes", 4, FDSC_SELF | FDSC_NUM4, 10,
     "00000004 0000000561 00000007616263 000000096162636465 0000000a616263646566 "
     "0000000a616263646566"},
};

// 400 records of random bytes, shorter than longest bytes, from seed.
std::vector<std::string> randomrecords(unsigned seed, int longest) {
    srand(seed);
    std::vector<std::string> recs;
    for (int i = 0; i < 400; ++i) {
        std::string r;
        int n = rand() % longest;
        for (int k = 0; k < n; ++k) r += static_cast<char>(rand() % 256);
        recs.push_back(r);
    }
    return recs;
}

// The records as the groups of the disk text: descriptor and data.
std::vector<std::string> groups(const char *disk) {
    std::vector<std::string> out;
    std::string cur;
    for (const char *p = disk;; ++p) {
        if (*p == ' ' || *p == '\0') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
            if (*p == '\0') break;
        } else {
            cur += *p;
        }
    }
    return out;
}

class Layouts : public FioTest, public ::testing::WithParamInterface<LayoutCase> {
  protected:
    // f with the case's prefix layout.
    static FFREC *laid(FFREC *f) {
        f->rdwsize = GetParam().rdwsize;
        f->rdwform = GetParam().rdwform;
        return f;
    }
    FFREC *mk(int mode) { return laid(mkfile("L", "DAT", mode, RECFM_V2, GetParam().lrecl, 0)); }
    void writeall() {
        FFREC *out = mk(FMODE_OUT);
        for (int n : lengths) ASSERT_TRUE(wr(out, letters.substr(0, n)));
        EXPECT_EQ(out->trunccnt, 1);
        EXPECT_EQ(io(out, F_CLOSE), nullptr);
        EXPECT_EQ(cmffcb.errmsg, nullptr);
    }
};

TEST_P(Layouts, WriteExactBytesThenReadBack) {
    const LayoutCase &c = GetParam();
    writeall();
    EXPECT_EQ(hex(get("L.DAT")), hexof(c.disk));
    std::vector<std::string> recs = groups(c.disk);
    FFREC *in = mk(FMODE_IN);
    long at = 0;
    for (size_t i = 0; i < recs.size(); ++i) {
        EXPECT_EQ(hex(rd(in)), recs[i]) << "record " << i;
        EXPECT_EQ(in->rba, at) << "rba of record " << i;
        at += static_cast<long>(recs[i].size() / 2);
    }
    EXPECT_EQ(rd(in), "<eof>");
    EXPECT_EQ(in->reccnt, 6);
    EXPECT_EQ(in->maxrec, c.lrecl);
}

// NORDW hands over the data; into an area the record lands there.
TEST_P(Layouts, ReadWithoutDescriptorsAndIntoAnArea) {
    writeall();
    FFREC *in = mk(FMODE_IN);
    in->ffrdw = FRDW_STRIP;
    char area[32];
    for (int n : lengths) {
        int want = n > 6 ? 6 : n;
        ASSERT_EQ(io(in, F_READ, area, sizeof area), area);
        EXPECT_EQ(std::string(area, in->reclen), letters.substr(0, want));
    }
    EXPECT_EQ(io(in, F_READ, area, sizeof area), nullptr);
    EXPECT_EQ(cmffcb.errmsg, nullptr);
}

// Many records of every length through buffers that hold a few of them:
// refills and flushes at every offset.
TEST_P(Layouts, RoundTripThroughSmallBuffers) {
    std::vector<std::string> recs = randomrecords(11, 31);
    for (int bufsize : {36, 37, 64}) {
        SCOPED_TRACE(bufsize);
        forget();
        FFREC *out = laid(mkfile("RT", "DAT", FMODE_OUT, RECFM_V2, 36, bufsize));
        out->ffstat &= ~FST_TRUNC;
        for (auto &r : recs) ASSERT_TRUE(wr(out, r));
        io(out, F_CLOSE);
        // Read from a stream, whose transfers are a buffer each, the records
        // cross the buffer's end at every offset.
        for (bool stream : {false, true}) {
            FFREC *in = laid(mkfile("RT", "DAT", FMODE_IN, RECFM_V2, 36, bufsize));
            in->ffrdw = FRDW_STRIP;
            FILE *fp = stream ? fopen(at("RT.DAT").c_str(), "rb") : nullptr;
            if (fp) {
                in->strm = fp;
                in->ffstrm = FSTRM_STD;
            }
            for (size_t i = 0; i < recs.size(); ++i) ASSERT_EQ(rd(in), recs[i]) << "record " << i;
            EXPECT_EQ(rd(in), "<eof>");
            if (fp) fclose(fp);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fio, Layouts, ::testing::ValuesIn(layouts),
                         [](const ::testing::TestParamInfo<LayoutCase> &i) {
                             return std::string(i.param.what);
                         });

// The size and layout in force, settled from the format and what is given;
// the format's own layout is marked so that its own steps read it.
TEST(DescriptorSize, SettledFromFormatAndLayout) {
    struct {
        int recfm, rdwsize;
        unsigned char form;
        int size;
        unsigned char lay;
    } cases[] = {
        {RECFM_V2, 0, 0, 2, FDSC_OWN},
        {RECFM_V2, 2, FDSC_DATA, 2, FDSC_OWN},
        {RECFM_V2, 4, 0, 4, 0},
        {RECFM_V2, 0, FDSC_NUM4, 4, FDSC_NUM4},
        {RECFM_V2, 0, FDSC_LE, 2, FDSC_LE},
        {RECFM_V2, 0, FDSC_SELF, 2, FDSC_SELF},
        {RECFM_V, 0, 0, 4, FDSC_SELF | FDSC_OWN},
        {RECFM_MFV, 0, 0, 2, FDSC_OWN},
        {RECFM_F, 0, 0, 0, FDSC_OWN},
        {RECFM_U, 4, FDSC_LE, 0, FDSC_OWN},
    };
    for (auto &c : cases) {
        FFREC f = {};
        f.recfm = c.recfm;
        f.rdwsize = c.rdwsize;
        f.rdwform = c.form;
        EXPECT_EQ(ffdsize(&f), c.size) << c.recfm << " " << c.rdwsize << " " << int(c.form);
        EXPECT_EQ(f.rdwlen, c.size);
        EXPECT_EQ(f.rdwlay, c.lay) << c.recfm << " " << c.rdwsize << " " << int(c.form);
    }
}

// Damaged descriptors: each gives its text, the number of the record, the
// offset of its descriptor and the length it gives (or its bytes).
TEST_F(FioTest, DamagedDescriptorsOfOtherLayouts) {
    struct {
        int rdwsize;
        unsigned char form;
        int lrecl, bufsize;
        const char *bytes;
        int goodrecs;  // records read before the error
        const char *text;
    } cases[] = {
        // The first record is handed over only when a prefix follows it.
        {4, 0, 20, 20, "00010000 61 00020001 6162", 0,
         "RECFM=V2 invalid record prefix. Record 1 at offset 0: length 1, then at offset 5 no "
         "prefix but X'00020001'."},
        {4, 0, 20, 20, "00010000 61 00010000 62 00020001 6162", 2,
         "RECFM=V2 invalid record prefix. Record 3 at offset 10: prefix X'00020001'."},
        {4, FDSC_LE, 20, 20, "01000000 61", 0,
         "RECFM=V2 invalid record prefix. Record 1 at offset 0: prefix X'01000000'."},
        {2, FDSC_SELF, 20, 20, "000361 0001", 0,
         "RECFM=V2 invalid record prefix. Record 1 at offset 0: length 3, then at offset 3 no "
         "prefix but X'0001'."},
        {4, 0, 20, 20, "00010000 61 00090000 616263", 1,
         "RECFM=V/V2/MFV insuff data for RDW on final rec. Record 2 at offset 5: length 9."},
        {0, FDSC_NUM4, 20, 20, "00000020 61", 0,
         "RECFM=V/V2/MFV len in RDW > bufsize. Record 1 at offset 0: length 32."},
        {0, FDSC_NUM4, 20, 20, "00000001 61 00000005 6162", 1,
         "RECFM=V/V2/MFV insuff data for RDW on final rec. Record 2 at offset 5: length 5."},
        {4, FDSC_NUM4 | FDSC_LE, 20, 20, "05000000 61", 0,
         "RECFM=V/V2/MFV insuff data for RDW on final rec. Record 1 at offset 0: length 5."},
        {0, FDSC_NUM4 | FDSC_LE, 20, 20, "ffffffff 61", 0,
         "RECFM=V/V2/MFV len in RDW > bufsize. Record 1 at offset 0: length 4294967295."},
        {4, 0, 20, 20, "00010000 61 0000", 1,
         "RECFM=V/V2/MFV desc word too short (at EOF). Record 2 at offset 5: 2 bytes left."},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.text);
        put("E.DAT", unhex(c.bytes));
        FFREC *in = mkfile("E", "DAT", FMODE_IN, RECFM_V2, c.lrecl, c.bufsize);
        in->rdwsize = c.rdwsize;
        in->rdwform = c.form;
        readerror(in, c.goodrecs, c.text, "E.DAT");
    }
}

// A record longer than a 2-byte length can count is refused, not written
// with a wrapped length; a 4-byte length takes it.
TEST_F(FioTest, RecordLongerThanItsLengthCounts) {
    std::string big(70000, 'x');
    FFREC *two = mkfile("T2", "DAT", FMODE_OUT, RECFM_V2, 80000, 80000);
    two->rdwsize = 4;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(wr(two, big));
    std::string said = testing::internal::GetCapturedStdout();
    EXPECT_STREQ(cmffcb.errmsg, "Record prefix cannot hold length 70000 (most 65535).");
    EXPECT_NE(said.find("Record prefix cannot hold length 70000"), std::string::npos);
    io(two, F_CLOSE);
    EXPECT_EQ(get("T2.DAT"), "");

    FFREC *four = mkfile("T4", "DAT", FMODE_OUT, RECFM_V2, 80000, 80000);
    four->rdwform = FDSC_NUM4;
    ASSERT_TRUE(wr(four, big));
    io(four, F_CLOSE);
    EXPECT_EQ(get("T4.DAT"), unhex("00011170") + big);
    FFREC *in = mkfile("T4", "DAT", FMODE_IN, RECFM_V2, 80000, 80000);
    in->rdwform = FDSC_NUM4;
    in->ffrdw = FRDW_STRIP;
    EXPECT_EQ(rd(in), big);
}

// Reads by address and by key walk the records from the start, as in V2;
// UPDATE rewrites a record's data and leaves its descriptor.
TEST_F(FioTest, PositionedKeyedAndUpdatedRecords) {
    put("K.DAT", unhex("03000000 414141 03000000 424242 02000000 4343 03000000 444444"));
    auto open = [&](unsigned char mode) {
        FFREC *f = mkfile("K", "DAT", mode, RECFM_V2, 20, 40);
        f->rdwform = FDSC_NUM4 | FDSC_LE;
        f->ffrdw = FRDW_STRIP;
        return f;
    };
    FFREC *f = open(FMODE_IN);
    f->ffkey = FKEY_USED | FKEY_KEEPOPEN;
    f->rba = 7;
    char *r = io(f, F_READRBA);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::string(r, f->reclen), "BBB");
    EXPECT_EQ(f->rba, 7);
    f->rba = 8;  // inside the second record: the next record start
    r = io(f, F_READRBA);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::string(r, f->reclen), "CC");
    EXPECT_EQ(f->rba, 14);
    f->rba = 100;
    EXPECT_EQ(io(f, F_READRBA), nullptr);
    EXPECT_STREQ(cmffcb.errmsg, "Key/Rec not found.");

    FFREC *k = open(FMODE_IN);
    k->keypos = 0;
    k->keylen = 1;
    k->ffopt |= FOPT_KEY | FOPT_KEYPOS | FOPT_KEYLEN;
    k->ffkey = FKEY_USED | FKEY_KEEPOPEN;
    char arg[] = "C";
    k->keyarg = arg;
    k->keyarglen = 1;
    r = io(k, F_READKEQ);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::string(r, k->reclen), "CC");
    arg[0] = 'D';
    r = io(k, F_READKEQ);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::string(r, k->reclen), "DDD");
    arg[0] = 'E';  // above the last key
    EXPECT_EQ(io(k, F_READKEQ), nullptr);
    EXPECT_STREQ(cmffcb.errmsg, "Key/Rec not found.");
    io(k, F_CLOSE);

    FFREC *u = open(FMODE_IN | FMODE_UPD);
    EXPECT_EQ(rd(u), "AAA");
    EXPECT_EQ(rd(u), "BBB");
    char repl[] = "xyz";
    EXPECT_EQ(io(u, F_UPDATE, repl, 3), repl);
    io(u, F_CLOSE);
    EXPECT_EQ(hex(get("K.DAT")),
              hexof("03000000 414141 03000000 78797a 02000000 4343 03000000 444444"));
}

}  // namespace

namespace {

// V records in blocks (and without) in other layouts: the bytes on disk by
// hand, then read back record by record, with and without descriptors.
struct VLayoutCase {
    const char *what;
    int rdwsize;
    unsigned char rdwform, bdwform;
    unsigned char ffstrm;  // FSTRM_NOBDW or 0
    const char *disk;
    int maxblk;  // the longest block
};

const VLayoutCase vlayouts[] = {
    // Record lengths that count only the data (RDWSELF=NO), in blocks of 20.
    {"data_counting_records_in_blocks", 0, FDSC_DATA, 0, 0,
     "00100000 00010000 61 00030000 616263 000d0000 00050000 6162636465 "
     "00120000 00060000 616263646566 00000000",
     18},
    // Both descriptors little-endian: the mirror of the V words.
    {"little_endian_blocks_and_records", 0, FDSC_LE, FDSC_LE, 0,
     "00001000 00000500 61 00000700 616263 00000d00 00000900 6162636465 "
     "00001200 00000a00 616263646566 00000400",
     18},
    // 2-byte record descriptors in 4-byte blocks.
    {"two_byte_records_in_blocks", 2, 0, 0, 0,
     "00130000 0003 61 0005 616263 0007 6162636465 000e0000 0008 616263646566 0002", 19},
    // Block descriptors of a 4-byte little-endian length.
    {"four_byte_little_endian_blocks", 0, 0, FDSC_NUM4 | FDSC_LE, 0,
     "10000000 00050000 61 00070000 616263 0d000000 00090000 6162636465 "
     "12000000 000a0000 616263646566 00040000",
     18},
    // Block descriptors that count only the records after them.
    {"data_counting_blocks", 0, 0, FDSC_DATA, 0,
     "000c0000 00050000 61 00070000 616263 00090000 00090000 6162636465 "
     "000e0000 000a0000 616263646566 00040000",
     18},
    // No blocks, little-endian data-counting records.
    {"little_endian_data_counting_records", 0, FDSC_LE | FDSC_DATA, 0, FSTRM_NOBDW,
     "00000100 61 00000300 616263 00000500 6162636465 00000600 616263646566 00000000", 0},
};

const char *const vrecords[] = {"a", "abc", "abcde", "abcdef", ""};

class VLayouts : public FioTest, public ::testing::WithParamInterface<VLayoutCase> {
  protected:
    // f with the case's descriptor layouts and blocking.
    static FFREC *laid(FFREC *f) {
        const VLayoutCase &c = GetParam();
        f->rdwsize = c.rdwsize;
        f->rdwform = c.rdwform;
        f->bdwform = c.bdwform;
        f->ffstrm = c.ffstrm;
        return f;
    }
    FFREC *mk(int mode) { return laid(mkfile("VL", "DAT", mode, RECFM_V, 10, 20)); }
};

TEST_P(VLayouts, WriteExactBytesThenReadBack) {
    const VLayoutCase &c = GetParam();
    FFREC *out = mk(FMODE_OUT);
    out->ffstat &= ~FST_TRUNC;
    for (const char *r : vrecords) ASSERT_TRUE(wr(out, r)) << r;
    EXPECT_EQ(io(out, F_CLOSE), nullptr);
    EXPECT_EQ(cmffcb.errmsg, nullptr);
    EXPECT_EQ(hex(get("VL.DAT")), hexof(c.disk));
    for (unsigned char strip : {0, 1}) {
        FFREC *in = mk(FMODE_IN);
        if (strip) in->ffrdw = FRDW_STRIP;
        for (const char *r : vrecords) {
            std::string got = rd(in);
            if (strip)
                EXPECT_EQ(got, r);
            else
                EXPECT_EQ(got.substr(got.size() - strlen(r)), r);
        }
        EXPECT_EQ(rd(in), "<eof>");
        EXPECT_EQ(in->reccnt, 5);
        EXPECT_EQ(in->maxblk, c.maxblk);
    }
}

// Many records of every length in blocks of a few, read from a stream so
// that blocks and records cross the buffer's end at every offset.
TEST_P(VLayouts, RoundTripThroughSmallBuffers) {
    std::vector<std::string> recs = randomrecords(13, 29);
    for (int bufsize : {36, 41, 80}) {
        SCOPED_TRACE(bufsize);
        forget();
        FFREC *out = laid(mkfile("RV", "DAT", FMODE_OUT, RECFM_V, 32, bufsize));
        out->ffstat &= ~FST_TRUNC;
        for (auto &r : recs) ASSERT_TRUE(wr(out, r));
        io(out, F_CLOSE);
        ASSERT_EQ(cmffcb.errmsg, nullptr);
        FILE *fp = fopen(at("RV.DAT").c_str(), "rb");
        FFREC *in = laid(mkfile("RV", "DAT", FMODE_IN, RECFM_V, 32, bufsize));
        in->ffstrm |= FSTRM_STD;
        in->strm = fp;
        in->ffrdw = FRDW_STRIP;
        for (size_t i = 0; i < recs.size(); ++i) ASSERT_EQ(rd(in), recs[i]) << "record " << i;
        EXPECT_EQ(rd(in), "<eof>");
        fclose(fp);
    }
}

INSTANTIATE_TEST_SUITE_P(Fio, VLayouts, ::testing::ValuesIn(vlayouts),
                         [](const ::testing::TestParamInfo<VLayoutCase> &i) {
                             return std::string(i.param.what);
                         });

}  // namespace

namespace {

// A VB file whose block is longer than the default buffer: a file given no
// BLKSIZE grows its buffer to the longest V block and reads it; with a
// BLKSIZE the error names the block's length and the BLKSIZE that reads
// it; a block beyond the longest V block is an error either way.
TEST_F(FioTest, LongBlocksGrowTheBufferOrNameTheirBlksize) {
    std::string block = unhex("0bb80000");  // a block of 3000 bytes
    std::string recs;
    for (int i = 0; i < 3; ++i)
        recs += unhex("03e60000") + std::string(994, static_cast<char>('a' + i));
    put("LB.DAT", block + recs);
    for (bool stream : {false, true}) {
        SCOPED_TRACE(stream ? "stream" : "file");
        FFREC *in = mkfile("LB", "DAT", FMODE_IN, RECFM_V, 0, 2048);  // the run's default buffer
        in->ffrdw = FRDW_STRIP;
        FILE *s = nullptr;
        if (stream) {
            s = fopen(at("LB.DAT").c_str(), "rb");
            in->strm = s;
            in->ffstrm = FSTRM_STD;
        }
        for (int i = 0; i < 3; ++i) EXPECT_EQ(rd(in), std::string(994, static_cast<char>('a' + i)));
        EXPECT_EQ(rd(in), "<eof>");
        EXPECT_EQ(in->bufsize, 32760);
        EXPECT_EQ(in->lrecl, 32756);
        EXPECT_EQ(in->maxblk, 3000);
        if (s) fclose(s);
    }
    FFREC *given = mkfile("LB", "DAT", FMODE_IN, RECFM_V, 0, 2048);
    given->ffopt |= FOPT_BLKSIZE;
    readerror(given, 0,
              "RECFM=V invalid BDW/RDW (Blk/Rec Desc Word). Record 1 at offset 0: block length "
              "3000; BLKSIZE=3000 reads it.",
              "LB.DAT");
    put("HUGE.DAT", unhex("9c400000 00080000 61626364"));  // a block of 40000
    FFREC *huge = mkfile("HUGE", "DAT", FMODE_IN, RECFM_V, 0, 2048);
    readerror(huge, 0,
              "RECFM=V invalid BDW/RDW (Blk/Rec Desc Word). Record 1 at offset 0: block length "
              "40000; BLKSIZE=40000 reads it.",
              "HUGE.DAT");
}

// HEADER and FOOTER: the bytes before the first record and after the last
// one are skipped in every format, from files and from streams; addresses
// stay file offsets, record numbers count after the header.
TEST_F(FioTest, HeaderAndFooterAreSkipped) {
    struct {
        const char *what;
        int recfm, lrecl;
        const char *body;  // the records between the header and the footer
        std::vector<const char *> back;
    } cases[] = {
        {"F", RECFM_F, 3, "616263 646566", {"abc", "def"}},
        {"U", RECFM_U, 10, "6162630a 6465660a", {"abc", "def"}},
        {"V", RECFM_V, 20, "00070000616263 00070000646566", {"abc", "def"}},
        {"VB", RECFM_V, 20, "00120000 00070000616263 00070000646566", {"abc", "def"}},
        {"V2", RECFM_V2, 20, "0003616263 0003646566", {"abc", "def"}},
    };
    std::string header = "HEADER!";  // 7 bytes
    std::string footer = "TAIL.";    // 5 bytes
    for (auto &c : cases) {
        for (bool stream : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (stream ? " stream" : " file"));
            put("HF.DAT", header + unhex(c.body) + footer);
            FFREC *in = mkfile("HF", "DAT", FMODE_IN, c.recfm, c.lrecl, 0);
            in->ffrdw = FRDW_STRIP;
            in->hdrskip = 7;
            in->ftrskip = 5;
            FILE *s = nullptr;
            if (stream) {
                s = fopen(at("HF.DAT").c_str(), "rb");
                in->strm = s;
                in->ffstrm = FSTRM_STD;
            }
            for (const char *r : c.back) EXPECT_EQ(rd(in), r);
            EXPECT_EQ(rd(in), "<eof>");
            if (s) fclose(s);
        }
    }
    // By address and by record number in an F file with a header.
    put("HR.DAT", header + "abcdefghi" + footer);
    FFREC *f = mkfile("HR", "DAT", FMODE_IN, RECFM_F, 3, 0);
    f->hdrskip = 7;
    f->ftrskip = 5;
    f->ffkey = FKEY_USED | FKEY_KEEPOPEN;
    struct {
        int64_t rba;
        const char *want;
    } reads[] = {{0, "abc"}, {7, "abc"}, {11, "def"}, {13, "ghi"}, {16, "<nf>"}, {18, "<nf>"}};
    for (auto &r : reads) {
        f->rba = r.rba;
        char *got = io(f, F_READRBA);
        std::string s = got ? std::string(got, f->reclen) : "<nf>";
        EXPECT_EQ(s, r.want) << r.rba;
    }
    // Too short for its header and footer: empty.
    put("HE.DAT", "HEADERTAIL");
    FFREC *e = mkfile("HE", "DAT", FMODE_IN, RECFM_F, 3, 0);
    e->hdrskip = 7;
    e->ftrskip = 5;
    EXPECT_EQ(rd(e), "<eof>");
    EXPECT_TRUE(e->ffstat & FST_NOTFND);
}

// Positioned reads of a V file in another layout walk its records.
TEST_F(FioTest, PositionedReadsOfOtherVLayouts) {
    // Blocks and records little-endian, data-counting records.
    put("PV.DAT", unhex("00001200 00000300 414141 00000300 424242 00000b00 00000300 434343"));
    FFREC *f = mkfile("PV", "DAT", FMODE_IN, RECFM_V, 20, 40);
    f->rdwform = FDSC_LE | FDSC_DATA;
    f->bdwform = FDSC_LE;
    f->ffrdw = FRDW_STRIP;
    f->ffkey = FKEY_USED | FKEY_KEEPOPEN;
    struct {
        int64_t rba;
        const char *want;
        int64_t at;
    } reads[] = {{0, "AAA", 4}, {5, "BBB", 11}, {11, "BBB", 11}, {12, "CCC", 22}, {40, "<nf>", 29}};
    for (auto &r : reads) {
        f->rba = r.rba;
        char *got = io(f, F_READRBA);
        std::string s = got ? std::string(got, f->reclen) : "<nf>";
        EXPECT_EQ(s, r.want) << r.rba;
        EXPECT_EQ(f->rba, r.at) << r.rba;
    }
}

}  // namespace

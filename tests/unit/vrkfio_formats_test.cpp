// Record formats through vrkfio: one table row per format. Records of data
// lengths 0, 1, 3, max-1, max and max+1 are written, the bytes on disk are
// compared with hex worked out by hand from the layouts (descriptor words,
// block descriptors, padding, line ends), then the file is read back record
// by record with its addresses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fio_harness.h"
#include "qvlcm.h"

using fio::FioTest;
using fio::hex;
using fio::hexof;
using fio::unhex;

namespace {

const std::string letters = "abcdefghij";
const int lengths[] = {0, 1, 3, 5, 6, 7};  // every table has 6 data bytes at most

struct FormatCase {
    const char *what;
    int recfm;
    int lrecl;
    int bufsize;
    unsigned char ffstrm;            // FSTRM_NOBDW or 0
    const char *disk;                // the file after the six writes (MFV: after its header)
    std::vector<const char *> back;  // records read back, descriptors kept
    std::vector<long> rbaw;          // rba after each write
    std::vector<long> rbar;          // rba after each read
    int maxrec;                      // maxrec after writing
    int maxblk;
};

// A failing case names itself by what it shows, not by its bytes.
void PrintTo(const FormatCase &c, std::ostream *os) {
    *os << c.what;
}

const FormatCase formats[] = {
    {"F",
     RECFM_F,
     6,
     0,
     0,
     "202020202020 612020202020 616263202020 616263646520 616263646566 616263646566",
     {"202020202020", "612020202020", "616263202020", "616263646520", "616263646566",
      "616263646566"},
     {6, 12, 18, 24, 30, 36},
     {0, 6, 12, 18, 24, 30},
     0,
     0},
    {"F two records a buffer",
     RECFM_F,
     6,
     12,
     0,
     "202020202020 612020202020 616263202020 616263646520 616263646566 616263646566",
     {"202020202020", "612020202020", "616263202020", "616263646520", "616263646566",
      "616263646566"},
     {6, 12, 18, 24, 30, 36},
     {0, 6, 12, 18, 24, 30},
     0,
     0},
    {"U",
     RECFM_U,
     6,
     0,
     0,
     "0a 610a 6162630a 61626364650a 6162636465660a 6162636465660a",
     {"", "61", "616263", "6162636465", "616263646566", "616263646566"},
     {1, 3, 7, 13, 20, 27},
     {0, 1, 3, 7, 13, 20},
     6,
     0},
    {"V in blocks",
     RECFM_V,
     10,
     0,
     0,
     "000d0000 00040000 0005000061"
     "000b0000 00070000616263"
     "000d0000 000900006162636465"
     "000e0000 000a0000616263646566"
     "000e0000 000a0000616263646566",
     {"00040000", "0005000061", "00070000616263", "000900006162636465", "000a0000616263646566",
      "000a0000616263646566"},
     {8, 13, 24, 37, 51, 65},
     {4, 8, 17, 28, 41, 55},
     10,
     14},
    {"V without blocks",
     RECFM_V,
     10,
     0,
     FSTRM_NOBDW,
     "00040000 0005000061 00070000616263 000900006162636465 000a0000616263646566 "
     "000a0000616263646566",
     {"00040000", "0005000061", "00070000616263", "000900006162636465", "000a0000616263646566",
      "000a0000616263646566"},
     {4, 9, 16, 25, 35, 45},
     {0, 4, 9, 16, 25, 35},
     10,
     0},
    {"V2",
     RECFM_V2,
     8,
     0,
     0,
     "0000 000161 0003616263 00056162636465 0006616263646566 0006616263646566",
     {"0000", "000161", "0003616263", "00056162636465", "0006616263646566", "0006616263646566"},
     {2, 5, 10, 17, 25, 33},
     {0, 2, 5, 10, 17, 25},
     8,
     0},
    {"MFV",
     RECFM_MFV,
     8,
     256,
     0,
     "40000000 40016100 4003616263000000 4005616263646500 4006616263646566 4006616263646566",
     {"4000", "400161", "4003616263", "40056162636465", "4006616263646566", "4006616263646566"},
     {132, 136, 144, 152, 160, 168},
     {128, 132, 136, 144, 152, 160},
     8,
     0},
};

class Formats : public FioTest, public ::testing::WithParamInterface<FormatCase> {};

// The MFV file header as built: fixed bytes, the creation time twice.
void checkmfvheader(const std::string &h, int bufsize) {
    ASSERT_EQ(h.size(), 128u);
    std::string want(128, '\0');
    want[0] = 0x30;
    want[1] = 0x7e;
    want[37] = 0x3e;
    want[39] = 0x01;
    want[48] = 0x01;
    want[56] = static_cast<char>((bufsize - 2) >> 8);
    want[57] = static_cast<char>((bufsize - 2) & 0xff);
    want.replace(108, 4, unhex("5e1c0202"));
    std::string got = h;
    for (int i = 8; i < 36; ++i) {
        EXPECT_TRUE(isdigit(static_cast<unsigned char>(got[i]))) << "time byte " << i;
        got[i] = '\0';
    }
    EXPECT_EQ(hex(got), hex(want));
    EXPECT_EQ(h.substr(8, 14), h.substr(22, 14));
}

TEST_P(Formats, WriteExactBytesThenReadBack) {
    const FormatCase &c = GetParam();
    FFREC *out = mkfile("OUT", "DAT", FMODE_OUT, c.recfm, c.lrecl, c.bufsize);
    out->ffstrm = c.ffstrm;
    ASSERT_STREQ(io(out, F_OPEN), "Open OK");
    for (size_t i = 0; i < std::size(lengths); ++i) {
        ASSERT_TRUE(wr(out, letters.substr(0, lengths[i]))) << "write " << i;
        EXPECT_EQ(out->rba, c.rbaw[i]) << "rba after write " << i;
    }
    EXPECT_EQ(out->reccnt, 6);
    EXPECT_EQ(out->trunccnt, c.recfm == RECFM_F ? 0 : 1);
    EXPECT_EQ(out->maxrec, c.maxrec);
    EXPECT_EQ(out->maxblk, c.maxblk);
    EXPECT_EQ(io(out, F_CLOSE), nullptr);
    EXPECT_EQ(cmffcb.errmsg, nullptr);
    EXPECT_EQ(out->ffstat & (FST_OPEN | FST_CLOSED), FST_CLOSED);

    std::string disk = get("OUT.DAT");
    if (c.recfm == RECFM_MFV) {
        checkmfvheader(disk.substr(0, 128), c.bufsize);
        disk = disk.substr(128);
    }
    EXPECT_EQ(hex(disk), hexof(c.disk));

    FFREC *in = mkfile("OUT", "DAT", FMODE_IN, c.recfm, c.lrecl, c.bufsize);
    in->ffstrm = c.ffstrm;
    for (size_t i = 0; i < c.back.size(); ++i) {
        EXPECT_EQ(hex(rd(in)), hexof(c.back[i])) << "record " << i;
        EXPECT_EQ(in->rba, c.rbar[i]) << "rba of record " << i;
    }
    EXPECT_EQ(rd(in), "<eof>");
    EXPECT_EQ(in->reccnt, 6);
    EXPECT_TRUE(in->ffstat & FST_EOF);
    EXPECT_EQ(rd(in), "<eof>") << "a file read to its end stays there";
}

// NORDW hands over the data after the descriptor; the address is still
// the descriptor's.
class DescFormats : public Formats {};

TEST_P(DescFormats, ReadWithoutDescriptors) {
    const FormatCase &c = GetParam();
    FFREC *out = mkfile("OUT", "DAT", FMODE_OUT, c.recfm, c.lrecl, c.bufsize);
    out->ffstrm = c.ffstrm;
    for (int n : lengths) ASSERT_TRUE(wr(out, letters.substr(0, n)));
    io(out, F_CLOSE);
    FFREC *in = mkfile("OUT", "DAT", FMODE_IN, c.recfm, c.lrecl, c.bufsize);
    in->ffrdw = FRDW_STRIP;
    for (size_t i = 0; i < std::size(lengths); ++i) {
        int n = lengths[i] > 6 ? 6 : lengths[i];
        EXPECT_EQ(rd(in), letters.substr(0, n)) << "record " << i;
        EXPECT_EQ(in->rba, c.rbar[i]) << "rba of record " << i;
    }
    EXPECT_EQ(rd(in), "<eof>");
}

// A record copied into an area lands there; in place it stays in the buffer.
TEST_P(Formats, ReadIntoAnArea) {
    const FormatCase &c = GetParam();
    FFREC *out = mkfile("OUT", "DAT", FMODE_OUT, c.recfm, c.lrecl, c.bufsize);
    out->ffstrm = c.ffstrm;
    for (int n : lengths) ASSERT_TRUE(wr(out, letters.substr(0, n)));
    io(out, F_CLOSE);
    FFREC *in = mkfile("OUT", "DAT", FMODE_IN, c.recfm, c.lrecl, c.bufsize);
    char area[64];
    for (size_t i = 0; i < c.back.size(); ++i) {
        char *r = io(in, F_READ, area, sizeof area);
        ASSERT_EQ(r, area) << "record " << i;
        EXPECT_EQ(hex(std::string(area, in->reclen)), hexof(c.back[i]));
    }
    EXPECT_EQ(io(in, F_READ, area, sizeof area), nullptr);
    EXPECT_EQ(cmffcb.errmsg, nullptr);
}

std::string casename(const ::testing::TestParamInfo<FormatCase> &i) {
    std::string n = i.param.what;
    for (char &ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

// The formats whose records carry descriptors.
std::vector<FormatCase> descformats() {
    std::vector<FormatCase> v;
    for (const FormatCase &c : formats)
        if (c.recfm != RECFM_F && c.recfm != RECFM_U) v.push_back(c);
    return v;
}

INSTANTIATE_TEST_SUITE_P(Fio, Formats, ::testing::ValuesIn(formats), casename);
INSTANTIATE_TEST_SUITE_P(Fio, DescFormats, ::testing::ValuesIn(descformats()), casename);

// Many records of every length through small buffers: what is written is
// what is read, in every format, with refills and flushes at every offset.
TEST_F(FioTest, RoundTripThroughSmallBuffers) {
    struct {
        int recfm;
        int lrecl;
        int bufsize;
        unsigned char ffstrm;
        int h;  // descriptor length
    } cases[] = {{RECFM_V, 40, 64, 0, 4},           {RECFM_V, 40, 44, 0, 4},
                 {RECFM_V2, 40, 41, 0, 2},          {RECFM_MFV, 40, 128, 0, 2},
                 {RECFM_V, 40, 40, FSTRM_NOBDW, 4}, {RECFM_U, 40, 42, 0, 0}};
    srand(7);
    std::vector<std::string> recs;
    for (int i = 0; i < 500; ++i) {
        std::string r;
        int n = rand() % 37;
        for (int k = 0; k < n; ++k) r += static_cast<char>('A' + rand() % 26);
        recs.push_back(r);
    }
    for (auto &c : cases) {
        forget();
        SCOPED_TRACE(testing::Message() << "recfm " << c.recfm << " bufsize " << c.bufsize);
        FFREC *out = mkfile("RT", "DAT", FMODE_OUT, c.recfm, c.lrecl, c.bufsize);
        out->ffstrm = c.ffstrm;
        for (auto &r : recs) ASSERT_TRUE(wr(out, r));
        io(out, F_CLOSE);
        ASSERT_EQ(cmffcb.errmsg, nullptr);
        FFREC *in = mkfile("RT", "DAT", FMODE_IN, c.recfm, c.lrecl, c.bufsize);
        in->ffstrm = c.ffstrm;
        in->ffrdw = c.h ? FRDW_STRIP : 0;
        for (size_t i = 0; i < recs.size(); ++i) ASSERT_EQ(rd(in), recs[i]) << "record " << i;
        EXPECT_EQ(rd(in), "<eof>");
        EXPECT_EQ(in->reccnt, 500);
    }
}

// Trailing fill is stripped from U and V records under TRUNC (the default),
// kept with NOTRUNC, and never stripped from F.
TEST_F(FioTest, TruncStripsTrailingFill) {
    struct {
        int recfm;
        bool trunc;
        const char *disk;
    } cases[] = {
        {RECFM_U, true, "61620a 0a"},
        {RECFM_U, false, "616220200a 2020200a"},
        {RECFM_V, true, "00060000 6162 00040000"},
        {RECFM_V2, true, "00026162 0000"},
        {RECFM_F, true, "61622020 20202020"},
    };
    for (auto &c : cases) {
        forget();
        SCOPED_TRACE(testing::Message() << "recfm " << c.recfm << " trunc " << c.trunc);
        FFREC *out = mkfile("TR", "DAT", FMODE_OUT, c.recfm, 4, 0);
        out->ffstrm = FSTRM_NOBDW;
        if (!c.trunc) out->ffstat &= ~FST_TRUNC;
        if (c.recfm == RECFM_V) out->lrecl = 8;
        ASSERT_TRUE(wr(out, "ab  "));
        ASSERT_TRUE(wr(out, "   "));
        io(out, F_CLOSE);
        EXPECT_EQ(hex(get("TR.DAT")), hexof(c.disk));
    }
}

// A 100-byte record to a V file of LRECL=84 keeps 80 data bytes, counts one
// truncation and marks the write.
TEST_F(FioTest, VRecordCutToLrecl) {
    FFREC *out = mkfile("CUT", "DAT", FMODE_OUT, RECFM_V, 84, 0);
    out->ffstrm = FSTRM_NOBDW;
    ASSERT_TRUE(wr(out, std::string(100, 'x')));
    EXPECT_EQ(out->trunccnt, 1);
    EXPECT_TRUE(out->ffrdw & FRDW_TRUNC);
    EXPECT_EQ(out->reclen, 80);
    io(out, F_CLOSE);
    EXPECT_EQ(hex(get("CUT.DAT")), hexof("00540000") + hex(std::string(80, 'x')));
}

// An MFV record longer than its 12-bit header can count is refused with an
// error that names its length, and nothing of it is written: the records
// before it read back unchanged. The longest record that fits is written
// with its length in full.
TEST_F(FioTest, MfvRecordTooLongForItsHeader) {
    const int lrecl = 10000;
    FFREC *out = mkfile("LONG", "DAT", FMODE_OUT, RECFM_MFV, lrecl, 2 * lrecl);
    std::string longest(4095, 'x');
    ASSERT_TRUE(wr(out, "ab"));
    ASSERT_TRUE(wr(out, longest));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(wr(out, longest + "y"));
    const char *text = "MFV record header cannot hold length 4096 (most 4095).";
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string("vrkfio: ") + text + "  (Outpt) F=\"" + at("LONG.DAT") + "\"\n");
    EXPECT_STREQ(cmffcb.errmsg, text);
    EXPECT_EQ(out->reccnt, 2);
    io(out, F_CLOSE);
    // After the file header: "ab" with its padding, then the longest record
    // (header 0x4fff) and its 3 bytes of padding.
    std::string want = unhex("40026162") + unhex("4fff") + longest + std::string(3, '\0');
    std::string disk = get("LONG.DAT").substr(128);
    EXPECT_EQ(disk.size(), want.size());
    EXPECT_TRUE(disk == want) << "the records as written, the refused one not among them";

    FFREC *in = mkfile("LONG", "DAT", FMODE_IN, RECFM_MFV, lrecl, 2 * lrecl);
    in->ffrdw = FRDW_STRIP;
    EXPECT_EQ(rd(in), "ab");
    EXPECT_TRUE(rd(in) == longest);
    EXPECT_EQ(rd(in), "<eof>");
}

// An error text that names numbers is each file's own: a later file's error
// of the same kind leaves the earlier file's text as it was.
TEST_F(FioTest, LengthErrorTextStaysWithItsFile) {
    FFREC *one = mkfile("ONE", "DAT", FMODE_OUT, RECFM_MFV, 10000, 20000);
    FFREC *two = mkfile("TWO", "DAT", FMODE_OUT, RECFM_MFV, 10000, 20000);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(wr(one, std::string(4096, 'x')));
    EXPECT_FALSE(wr(two, std::string(4097, 'x')));
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(one->errtext, "MFV record header cannot hold length 4096 (most 4095).");
    EXPECT_STREQ(two->errtext, "MFV record header cannot hold length 4097 (most 4095).");
    io(one, F_CLOSE);
    io(two, F_CLOSE);
}

// Output lines end with the given EOL string; an F record takes the fill byte.
TEST_F(FioTest, LineEndAndFillOnOutput) {
    FFREC *u = mkfile("CRLF", "TXT", FMODE_OUT, RECFM_U, 10, 0);
    seteolstr(u, "\r\n");
    ASSERT_TRUE(wr(u, "abc"));
    ASSERT_TRUE(wr(u, ""));
    io(u, F_CLOSE);
    EXPECT_EQ(hex(get("CRLF.TXT")), hexof("6162630d0a 0d0a"));

    FFREC *f = mkfile("FILL", "DAT", FMODE_OUT, RECFM_F, 5, 0);
    f->fill = '*';
    ASSERT_TRUE(wr(f, "ab"));
    io(f, F_CLOSE);
    EXPECT_EQ(get("FILL.DAT"), "ab***");
}

// The MFV header of a known moment (UTC): yymmddhhmmss then the century.
TEST_F(FioTest, MfvHeaderOfAKnownMoment) {
    setenv("TZ", "UTC", 1);
    tzset();
    char hdr[128];
    mfvmkhdr(hdr, 2048, 1009289109);  // 2001-12-25 14:05:09 UTC
    std::string h(hdr, 128);
    EXPECT_EQ(h.substr(8, 14), "01122514050920");
    EXPECT_EQ(h.substr(22, 14), "01122514050920");
    EXPECT_EQ(hex(h.substr(56, 2)), "07fe");
    EXPECT_EQ(hex(h.substr(0, 8)), "307e000000000000");
}

// Reading MFV: the header is kept in strm, not handed over; a first record
// of type 4 is an error.
TEST_F(FioTest, MfvHeaderOnInput) {
    std::string header = unhex("307e") + std::string(126, 'h');
    put("M1.DAT", header + unhex("40016100"));
    FFREC *in = mkfile("M1", "DAT", FMODE_IN, RECFM_MFV, 0, 256);
    in->ffrdw = FRDW_STRIP;
    EXPECT_EQ(rd(in), "a");
    ASSERT_NE(in->strm, nullptr);
    EXPECT_EQ(std::string(static_cast<char *>(in->strm), 128), header);
    EXPECT_EQ(rd(in), "<eof>");

    put("M2.DAT", unhex("40016100"));
    FFREC *bad = mkfile("M2", "DAT", FMODE_IN, RECFM_MFV, 0, 256);
    testing::internal::CaptureStdout();
    EXPECT_EQ(rd(bad), "<err>");
    std::string said = testing::internal::GetCapturedStdout();
    EXPECT_STREQ(cmffcb.errmsg, "RECFM=MFV Header Rec missing.");
    EXPECT_EQ(said, "vrkfio: RECFM=MFV Header Rec missing.  (Input) F=\"" + at("M2.DAT") + "\"\n");
}

// V block detection: a block descriptor is recognised by the record
// descriptor after it; a file that starts without one has none, so a record
// whose data looks like a descriptor stays whole.
TEST_F(FioTest, BlockDescriptorDetection) {
    put("B.DAT", unhex("00100000 00060000 6162 00060000 6364"));
    FFREC *b = mkfile("B", "DAT", FMODE_IN, RECFM_V, 20, 40);
    b->ffrdw = FRDW_STRIP;
    EXPECT_EQ(rd(b), "ab");
    EXPECT_EQ(b->blklen, 16);
    EXPECT_EQ(rd(b), "cd");
    EXPECT_EQ(b->blklen, 0) << "the block is used up";
    EXPECT_EQ(b->maxblk, 16);
    EXPECT_EQ(rd(b), "<eof>");

    put("NB.DAT", unhex("00070000 616263 00080000 00040000"));
    FFREC *nb = mkfile("NB", "DAT", FMODE_IN, RECFM_V, 20, 40);
    EXPECT_EQ(hex(rd(nb)), "00070000616263");
    EXPECT_EQ(hex(rd(nb)), "0008000000040000");
    EXPECT_TRUE(nb->ffstrm & FSTRM_NOBDW);
    EXPECT_EQ(rd(nb), "<eof>");
}

// Every error text of reading descriptors, each with its file.
TEST_F(FioTest, DescriptorErrors) {
    struct {
        int recfm;
        int lrecl;
        int bufsize;
        const char *bytes;
        int goodrecs;  // records read before the error
        const char *text;
    } cases[] = {
        {RECFM_V, 20, 40, "00030000 61", 0,
         "RECFM=V invalid BDW/RDW (Blk/Rec Desc Word). Record 1 at offset 0: length 3."},
        {RECFM_V, 20, 40, "00050001 61", 0,
         "RECFM=V invalid BDW/RDW (Blk/Rec Desc Word). Record 1 at offset 0: descriptor "
         "X'00050001'."},
        {RECFM_V2, 8, 8, "000161 00", 1,
         "RECFM=V/V2/MFV desc word too short (at EOF). Record 2 at offset 3: 1 byte left."},
        {RECFM_V2, 8, 8, "0010 61626364", 0,
         "RECFM=V/V2/MFV len in RDW > bufsize. Record 1 at offset 0: length 16."},
        {RECFM_V2, 8, 8, "0005 616263", 0,
         "RECFM=V/V2/MFV insuff data for RDW on final rec. Record 1 at offset 0: length 5."},
        {RECFM_V, 10, 40, "000c0000 00060000 6162 00060000 6364", 1,
         "RECFM=V data exceeds BDW value. Record 2 at offset 10: length 6."},
        // The first record is handed over only when a descriptor follows it:
        // these are records not counting their descriptors, read as V.
        {RECFM_V, 20, 40, "00050000 6162636465 00020000 6162", 0,
         "RECFM=V invalid BDW/RDW (Blk/Rec Desc Word). Record 1 at offset 0: length 5, then at "
         "offset 5 no descriptor but X'62636465'."},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.text);
        put("E.DAT", unhex(c.bytes));
        FFREC *in = mkfile("E", "DAT", FMODE_IN, c.recfm, c.lrecl, c.bufsize);
        readerror(in, c.goodrecs, c.text, "E.DAT");
    }
}

// The MFV padding of a record is dropped when the file ends inside it.
TEST_F(FioTest, MfvPaddingMissingAtEnd) {
    put("P.DAT", unhex("307e") + std::string(126, '\0') + unhex("400161"));
    FFREC *in = mkfile("P", "DAT", FMODE_IN, RECFM_MFV, 0, 256);
    EXPECT_EQ(hex(rd(in)), "400161");
    EXPECT_EQ(rd(in), "<eof>");
}

// Descriptor words are unsigned 2-byte lengths: lengths from 32768 to 65535
// are written as they are and read back; a record or block whose length the
// field cannot hold is a write error that names the length, and nothing of
// it reaches the file.
TEST_F(FioTest, DescriptorsUpToWhatTheirFieldHolds) {
    struct {
        const char *what;
        int recfm;
        int lrecl;
        int bufsize;
        unsigned char ffstrm;
        int datalen;        // bytes of each record
        int count;          // records written
        const char *start;  // the first bytes of the file
        long size;          // its size
        const char *error;  // the text of the failed write, or null
    } cases[] = {
        {"a VB block of exactly 32768 bytes", RECFM_V, 32760, 32768, 0, 8187, 4,
         "80000000 1fff0000 30", 32768, nullptr},
        {"a V2 record of 40000 bytes", RECFM_V2, 40002, 40002, 0, 40000, 1, "9c40 30", 40002,
         nullptr},
        {"the longest RDW", RECFM_V, 70000, 70000, FSTRM_NOBDW, 65531, 1, "ffff0000 30", 65535,
         nullptr},
        {"the longest block", RECFM_V, 70000, 70004, 0, 65527, 1, "ffff0000 fffb0000 30", 65535,
         nullptr},
        {"blocks end before the BDW would pass 65535", RECFM_V, 40004, 140000, 0, 40000, 2,
         "9c480000 9c440000 30", 2 * 40008, nullptr},
        {"an RDW of 65536", RECFM_V, 70000, 70000, FSTRM_NOBDW, 65532, 1, "", 0,
         "RDW cannot hold length 65536 (most 65535)."},
        {"a V2 length of 65536", RECFM_V2, 70000, 70000, 0, 65536, 1, "", 0,
         "V2 length field cannot hold length 65536 (most 65535)."},
        {"a block of 65536", RECFM_V, 70000, 70004, 0, 65528, 1, "", 0,
         "BDW cannot hold length 65536 (most 65535)."},
    };
    for (auto &c : cases) {
        forget();
        SCOPED_TRACE(c.what);
        FFREC *out = mkfile("LD", "DAT", FMODE_OUT, c.recfm, c.lrecl, c.bufsize);
        out->ffstrm = c.ffstrm;
        std::vector<std::string> recs;
        for (int i = 0; i < c.count; ++i) recs.push_back(std::string(c.datalen, '0' + i));
        testing::internal::CaptureStdout();
        bool written = true;
        for (auto &r : recs) written = written && wr(out, r);
        std::string said = testing::internal::GetCapturedStdout();
        io(out, F_CLOSE);
        std::string disk = get("LD.DAT");
        EXPECT_EQ(static_cast<long>(disk.size()), c.size);
        if (c.error != nullptr) {
            EXPECT_FALSE(written);
            EXPECT_STREQ(out->errtext, c.error);
            EXPECT_EQ(said,
                      std::string("vrkfio: ") + c.error + "  (Outpt) F=\"" + at("LD.DAT") + "\"\n");
            continue;
        }
        ASSERT_TRUE(written);
        std::string start = hexof(c.start);
        EXPECT_EQ(hex(disk).substr(0, start.size()), start);
        FFREC *in = mkfile("LD", "DAT", FMODE_IN, c.recfm, c.lrecl, c.bufsize);
        in->ffstrm = c.ffstrm;
        in->ffrdw = FRDW_STRIP;
        for (auto &r : recs) EXPECT_EQ(rd(in), r);
        EXPECT_EQ(rd(in), "<eof>");
    }
}

}  // namespace

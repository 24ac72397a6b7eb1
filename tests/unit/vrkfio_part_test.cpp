// Tests of a run over one part of its first input: the byte range that a
// file delivers (-part), the outputs written into the part's directory
// (-partdir), and the part options as the driver takes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fio_harness.h"
#include "qvlcm.h"
#include "qvlerr.h"
#include "qvlpt.h"
#include "vrkfio.h"

namespace {

using fio::FioTest;

// Opens name as an input line file (eol null: LF, CR or CR LF) reading the
// part [beg, end), and returns its records and the address of the first.
struct PartRead {
    std::vector<std::string> records;
    // Stays -1 when the part delivers no record, which is what the cases with an empty record list
    // expect.
    int64_t first_rba = -1;
    int count = 0;  // reccnt after the last record
};

class PartTest : public FioTest {
  protected:
    // A null eol and an empty one differ: null leaves the line end unset and lets a RECFM_U file
    // end lines at any of the three, while "" is passed on to seteolstr and stands for EOL=NO.
    FFREC *input(const char *name, int recfm, int lrecl, const char *eol) {
        FFREC *f = mkfile(name, "", FMODE_IN, recfm, lrecl);
        if (eol != nullptr) seteolstr(f, eol);
        if (recfm == RECFM_U && eol == nullptr) f->eollen = FF_ANYEOL;
        return f;
    }
    // The range has to be set before F_OPEN, because the open is where it is checked. An error
    // while reading ends the loop just as the end of the file does, so it shows up only as records
    // missing from the result.
    PartRead readpart(FFREC *f, int64_t beg, int64_t end) {
        f->ffpart = FPART_SET;
        f->partbeg = beg;
        f->partend = end;
        PartRead got;
        EXPECT_NE(io(f, F_OPEN), nullptr);
        for (;;) {
            std::string r = rd(f);
            if (r == "<eof>" || r == "<err>") break;
            if (got.first_rba < 0) got.first_rba = f->rba;
            got.records.push_back(r);
            got.count = f->reccnt;
        }
        return got;
    }
};

// (what, file bytes, offset, length, the records of the part, the address of its first)
struct LineCase {
    const char *what;
    const char *data;
    int64_t offset, length;
    std::vector<std::string> records;
    int64_t first_rba;
};

// A line belongs to the part that holds its first byte, and is then delivered whole even if it
// runs past the part's end. Offset 1, length 3 gives [1,4): byte 1 is inside "ab", the next line
// starts at 3, below 4, so "cd" is read to its LF at 6. Offset 6, length 1 holds only the LF of a
// CR LF pair, so no line starts there and nothing is delivered.
TEST_F(PartTest, LinePartsBeginAtTheNextLineStart) {
    // Lines: "ab\n" 0-2, "cd\r\n" 3-6, "e\r" 7-8, "f" 9.
    const char *data = "ab\ncd\r\ne\rf";
    const LineCase cases[] = {
        {"from the start", data, 0, 3, {"ab"}, 0},
        {"inside the first line", data, 1, 3, {"cd"}, 3},
        {"on a line start", data, 3, 1, {"cd"}, 3},
        {"between CR and LF", data, 6, 1, {}, -1},
        {"to inside the next line", data, 0, 4, {"ab", "cd"}, 0},
        {"ending on a lone CR", data, 7, 1, {"e"}, 7},
        {"the last line without an end", data, 9, 1, {"f"}, 9},
        {"empty, at the end", data, 10, 0, {}, -1},
        {"the whole file", data, 0, 10, {"ab", "cd", "e", "f"}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        forget();
        put("IN", c.data);
        FFREC *f = input("IN", RECFM_U, 0, nullptr);
        PartRead got = readpart(f, c.offset, c.offset + c.length);
        EXPECT_EQ(got.records, c.records);
        EXPECT_EQ(got.first_rba, c.first_rba);
        EXPECT_EQ(got.count, static_cast<int>(c.records.size()));
    }
}

TEST_F(PartTest, PartsAcrossRefillsHoldEveryLineOnce) {
    // Lines of 1 to 300 bytes over more than two transfers, cut at odd places.
    std::string data;
    std::vector<std::string> lines;
    // 37 and 300 share no factor, so the first 300 lines take each length from 1 to 300 once.
    for (int i = 0; data.size() < 3 * 128 * 1024; ++i) {
        std::string line(1 + (i * 37) % 300, static_cast<char>('a' + i % 26));
        lines.push_back(line);
        data += line + (i % 3 == 0 ? "\r\n" : "\n");
    }
    put("BIG", data);
    const int64_t size = static_cast<int64_t>(data.size());
    // The second part, [131071,131072), is a single byte on the edge of 128 KiB. The last part is
    // only the final LF, where no line can start, so it must add nothing.
    const int64_t cuts[] = {0, 131071, 131072, 200003, size - 1, size};
    std::vector<std::string> all;
    // Each part begins where the one before it ended, so together they cover the file without gap
    // or overlap.
    for (size_t i = 0; i + 1 < sizeof cuts / sizeof cuts[0]; ++i) {
        forget();
        // An LRECL of 400 is above the longest line, so no line is split into several records.
        FFREC *f = input("BIG", RECFM_U, 400, nullptr);
        PartRead got = readpart(f, cuts[i], cuts[i + 1]);
        all.insert(all.end(), got.records.begin(), got.records.end());
    }
    EXPECT_EQ(all, lines);
}

// Offset 8 is the third record of 4 bytes. The length of 10 is no multiple of 4 but is accepted
// because it reaches the file's end at 18, leaving the short record "ee". The address counts from
// the start of the file, the record count from the start of the part.
TEST_F(PartTest, FixedPartsKeepTheirAddressesAndCountFromOne) {
    put("F", "AAAABBBBCCCCDDDDee");
    FFREC *f = input("F", RECFM_F, 4, nullptr);
    PartRead got = readpart(f, 8, 18);  // the end of the file ends the last part
    EXPECT_EQ(got.records, (std::vector<std::string>{"CCCC", "DDDD", "ee"}));
    EXPECT_EQ(got.first_rba, 8);
    EXPECT_EQ(got.count, 3);
}

TEST_F(PartTest, BadRangesFailTheOpen) {
    // (what, file bytes, format, LRECL, EOL=, offset, length, error text)
    struct Bad {
        const char *what;
        const char *data;
        int recfm, lrecl;
        const char *eol;
        int64_t offset, length;
        const char *text;
    };
    // The first range ends at 2 + 3 = 5 in a file of 4 bytes. In the second the length fits LRECL
    // but the offset 2 does not. With "||" as line end, a reader starting inside a run of bars
    // could not tell which two form the end.
    const Bad cases[] = {
        {"past the end", "abc\n", RECFM_U, 0, nullptr, 2, 3,
         "-part range ends past the end of the file (4 bytes)."},
        {"off the grid", "AAAABBBB", RECFM_F, 4, nullptr, 2, 4,
         "-part offset and length must be multiples of LRECL (4)."},
        {"EOL=NO cut", "abcd", RECFM_U, 2, "", 0, 2,
         "-part cannot cut a RECFM=U EOL=NO file: only 0,4 (all of it)."},
        {"an EOL= that overlaps itself", "a||b||", RECFM_U, 0, "||", 0, 3,
         "-part cannot cut a RECFM=U EOL= (it can overlap itself) file: only 0,6 (all of it)."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        forget();
        put("BAD", c.data);
        FFREC *f = input("BAD", c.recfm, c.lrecl, c.eol);
        // Set by hand, since readpart expects the open to succeed.
        f->ffpart = FPART_SET;
        f->partbeg = c.offset;
        f->partend = c.offset + c.length;
        testing::internal::CaptureStdout();
        EXPECT_EQ(io(f, F_OPEN), nullptr);
        testing::internal::GetCapturedStdout();
        EXPECT_STREQ(cmffcb.errmsg, c.text);
        EXPECT_TRUE(f->ffstat & FST_OPENFAIL);
    }
}

TEST_F(PartTest, OutputsGoIntoThePartsDirectory) {
    std::string partdir = at("part");
    ASSERT_EQ(mkdir(partdir.c_str(), 0755), 0);
    // ffoutdir points into partdir, which must outlive its use.
    ffoutdir = partdir.c_str();
    // Never opened; it only takes the first place in the chain, so that OUT becomes o2.
    FFREC *in = input("IN", RECFM_U, 0, nullptr);
    (void)in;
    FFREC *out = mkfile("OUT", "DAT", FMODE_OUT, RECFM_U, 10);
    ASSERT_NE(io(out, F_OPEN), nullptr);
    EXPECT_TRUE(wr(out, "x"));
    io(out, F_CLOSE);
    // Cleared before vrkffname is called, so the name checked below is the ordinary one.
    ffoutdir = nullptr;
    EXPECT_EQ(get("part/o2"), "x\n");  // OUT is the second file of the chain
    EXPECT_EQ(get("OUT.DAT"), "<missing>");
    char name[PATH_MAX];
    ASSERT_TRUE(vrkffname(out, name, sizeof name));
    EXPECT_EQ(std::string(name), at("OUT.DAT"));
}

// Writable copies of argument texts, as a program receives them.
struct Args {
    // The pointers are taken only once all texts are stored, because a growing vector can move
    // short strings and their characters with them. The list ends in a null pointer, as argv does.
    explicit Args(std::vector<std::string> list) {
        texts.push_back("qvl208");
        for (auto &t : list) texts.push_back(t);
        for (auto &t : texts) ptrs.push_back(t.data());
        ptrs.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(texts.size()); }
    std::vector<std::string> texts;
    std::vector<char *> ptrs;
};

TEST(PartOptions, TakenWhereverTheyStand) {
    // (arguments, ptmode, offset, length, error recorded, arguments left)
    struct Case {
        std::vector<std::string> args;
        int mode;
        int64_t offset, length;
        int err;
        std::vector<std::string> left;
    };
    // The value may follow as the next argument, after "=" or directly. The mode bit is set even
    // when the value is bad or absent. Twenty nines exceed the 64-bit range, and "--part-checks"
    // is no option, so it stays for the caller.
    const Case cases[] = {
        {{"-part", "5,6", "a"}, PTM_PART, 5, 6, 0, {"a"}},
        {{"-part=5,6"}, PTM_PART, 5, 6, 0, {}},
        {{"a", "-part0,0"}, PTM_PART, 0, 0, 0, {"a"}},
        {{"-part", "-1,5"}, PTM_PART, 0, 0, ERR_PART, {}},
        {{"-part", "1,-5"}, PTM_PART, 0, 0, ERR_PART, {}},
        {{"-part", "5"}, PTM_PART, 0, 0, ERR_PART, {}},
        {{"-part", "5,6x"}, PTM_PART, 0, 0, ERR_PART, {}},
        {{"-part", "99999999999999999999,1"}, PTM_PART, 0, 0, ERR_PART, {}},
        {{"-part"}, PTM_PART, 0, 0, ERR_OPTION, {}},
        {{"-part", "1,2", "-part", "3,4"}, PTM_PART, 1, 2, ERR_OPTION, {}},
        {{"--part-check", "--part-input", "!", "READ"},
         PTM_CHECK | PTM_INPUT,
         0,
         0,
         0,
         {"!", "READ"}},
        {{"-partdir", "D", "-partsum=S"}, PTM_DIR | PTM_SUM, 0, 0, 0, {}},
        {{"-partdir"}, PTM_DIR, 0, 0, ERR_OPTION, {}},
        {{"--part-checks"}, 0, 0, 0, 0, {"--part-checks"}},
    };
    for (const auto &c : cases) {
        std::string shown;
        for (const auto &a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        ptmode = 0;
        ptoff = ptlen = 0;
        ptdir = nullptr;
        seterr(0);
        FILE *saved_log = cmlogfil;
        Args a(c.args);
        // Arguments that are taken become null in place and argc stays the same, so the loop below
        // skips nulls to find what is left.
        ptopts(a.argc(), a.ptrs.data());
        if (cmlogfil != saved_log) {
            fclose(cmlogfil);  // the check writes no log
            cmlogfil = saved_log;
        }
        EXPECT_EQ(ptmode, c.mode);
        // After an error the offset and length are not compared, so their values in those cases
        // are informative only.
        if (c.err == 0) {
            EXPECT_EQ(ptoff, c.offset);
            EXPECT_EQ(ptlen, c.length);
        }
        EXPECT_EQ(cmerrnum, c.err);
        std::vector<std::string> left;
        for (int i = 1; i < a.argc(); ++i)
            if (a.ptrs[i] != nullptr) left.push_back(a.ptrs[i]);
        EXPECT_EQ(left, c.left);
    }
    ptmode = 0;
    ptdir = nullptr;
    ffoutdir = nullptr;
    seterr(0);
}

}  // namespace

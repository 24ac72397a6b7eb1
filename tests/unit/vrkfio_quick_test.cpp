// The quick steps of sequential reading and writing (vrkfio_readq and
// vrkfio_writeq) against the full call: the same records, the same file
// record state after every step and the same bytes on disk, over records
// that straddle buffer refills and every kind of line the full path treats
// specially.
#include <gtest/gtest.h>

#include <random>
#include <sched.h>
#include <string>
#include <vector>

#include "fio_harness.h"

using fio::FioTest;

namespace {

// What a caller can see of a file after one step.
struct Seen {
    std::string rec;
    int reclen, eolseen, reccnt, maxrec, bufused, bufleft, ffstat, trunccnt;
    int64_t rba;
    unsigned char fftab, ffrdw;
    bool operator==(const Seen &o) const {
        return rec == o.rec && reclen == o.reclen && eolseen == o.eolseen && reccnt == o.reccnt &&
               maxrec == o.maxrec && bufused == o.bufused && bufleft == o.bufleft &&
               ffstat == o.ffstat && trunccnt == o.trunccnt && rba == o.rba && fftab == o.fftab &&
               ffrdw == o.ffrdw;
    }
};

std::ostream &operator<<(std::ostream &os, const Seen &s) {
    return os << "rec[" << s.rec.size() << "] reclen " << s.reclen << " eolseen " << s.eolseen
              << " reccnt " << s.reccnt << " maxrec " << s.maxrec << " bufused " << s.bufused
              << " bufleft " << s.bufleft << " ffstat " << s.ffstat << " trunccnt " << s.trunccnt
              << " rba " << s.rba << " fftab " << int(s.fftab) << " ffrdw " << int(s.ffrdw);
}

Seen seen(const FFREC *f, const char *rec) {
    std::string bytes =
        rec == nullptr ? (cmffcb.errmsg ? "<err>" : "<eof>") : std::string(rec, f->reclen);
    return Seen{bytes,      f->reclen, f->eolseen,  f->reccnt, f->maxrec, f->bufused,
                f->bufleft, f->ffstat, f->trunccnt, f->rba,    f->fftab,  f->ffrdw};
}

class QuickTest : public FioTest {
  protected:
    // Reads f to its end (or an error); with quick, as the selection loop
    // does: the quick step first, the full call when it declines.
    std::vector<Seen> read_all(FFREC *f, bool quick, int *quick_steps = nullptr) {
        std::vector<Seen> out;
        for (;;) {
            cmffcb.ffcur = f;
            char *r = quick ? vrkfio_readq(&cmffcb) : nullptr;
            if (r != nullptr && quick_steps != nullptr) ++*quick_steps;
            if (r == nullptr) r = vrkfio(&cmffcb, F_READ, nullptr, 0);
            out.push_back(seen(f, r));
            if (r == nullptr) return out;
        }
    }

    // Writes the records to f, then closes it.
    std::vector<Seen> write_all(FFREC *f, const std::vector<std::string> &recs, bool quick,
                                int *quick_steps = nullptr) {
        std::vector<Seen> out;
        for (const auto &r : recs) {
            std::string copy = r;
            cmffcb.ffcur = f;
            f->reclen = static_cast<int>(copy.size());
            bool done = quick && vrkfio_writeq(&cmffcb, copy.data(), f->reclen);
            if (done && quick_steps != nullptr) ++*quick_steps;
            char *w = done ? copy.data() : vrkfio(&cmffcb, F_WRITE, copy.data(), f->reclen);
            out.push_back(seen(f, w));
        }
        io(f, F_CLOSE);
        EXPECT_EQ(f->ffquick, 0) << "a closed file takes no quick step";
        return out;
    }

    void expect_same(const std::vector<Seen> &full, const std::vector<Seen> &quick) {
        ASSERT_EQ(full.size(), quick.size());
        for (size_t i = 0; i < full.size(); ++i) ASSERT_EQ(full[i], quick[i]) << "step " << i;
    }
};

// Lines of every kind the full path treats on its own, many times over so
// that lines straddle the refills of the buffer.
std::string mixed_lines(int lrecl, unsigned seed) {
    std::mt19937 gen(seed);
    const std::string kinds[] = {
        "",                                 // empty line
        "a",                                // short
        std::string(lrecl - 1, 'x'),        //
        std::string(lrecl, 'y'),            // exactly lrecl
        std::string(lrecl + 1, 'z'),        // one too long: cut, its rest a record
        std::string(lrecl + 5, 'w'),        // longer
        "tab\there",                        // a tab
        "crlf\r",                           // followed by LF below: CR LF
        "lone\rcr",                         // a lone CR ends a line
        std::string("bin\x01\x0b\x0c", 6),  // low bytes that end nothing
        "trailing   ",                      // trailing blanks
    };
    std::string text;
    while (text.size() < 3 * FF_IOLEN) {
        text += kinds[gen() % (sizeof kinds / sizeof kinds[0])];
        text += '\n';
    }
    return text;
}

// V records of random lengths (descriptors included, at most lrecl) in
// blocks of at most blksize bytes, each block with its descriptor word when
// bdw; with bad, one record descriptor in the middle has a non-zero second
// half. Several buffers' worth.
std::string v_records(int lrecl, int blksize, unsigned seed, bool bdw, bool bad = false) {
    std::mt19937 gen(seed);
    auto word = [](int n) { return std::string{char(n >> 8), char(n & 255), 0, 0}; };
    std::string file;
    int made = 0;
    while (file.size() < 3 * FF_IOLEN) {
        std::string block;
        int room = blksize - (bdw ? 4 : 0);
        for (;;) {
            int len = 5 + static_cast<int>(gen() % (lrecl - 4));
            if (static_cast<int>(block.size()) + len > room) break;
            std::string rec = word(len);
            for (int i = 4; i < len; ++i) rec += static_cast<char>('a' + gen() % 26);
            if (bad && ++made == 3000) rec[3] = 1;
            block += rec;
        }
        file += (bdw ? word(static_cast<int>(block.size()) + 4) : "") + block;
    }
    return file;
}

TEST_F(QuickTest, ReadsMatchTheFullCall) {
    struct Case {
        const char *what;
        int recfm;
        int lrecl;
        std::string eol;  // given line end; "-" none
        std::string data;
        bool expect_quick;
    } cases[] = {
        {"F 80 with a short last record", RECFM_F, 80, "-", mixed_lines(80, 1) + "short", true},
        {"F 7, records across refills", RECFM_F, 7, "-", mixed_lines(20, 2), true},
        {"U any line end", RECFM_U, 80, "-", mixed_lines(80, 3), true},
        {"U, last line without LF", RECFM_U, 40, "-", mixed_lines(40, 4) + "no end", true},
        {"U, a CR at the very end", RECFM_U, 40, "-", mixed_lines(40, 5) + "cr\r", true},
        {"U EOL=LF given", RECFM_U, 80, "\n", mixed_lines(80, 6), false},
        {"U EOL=CRLF given", RECFM_U, 80, "\r\n", mixed_lines(80, 7), false},
        {"empty file", RECFM_U, 80, "-", "", false},
        {"VB in blocks", RECFM_V, 200, "-", v_records(200, 1000, 8, true), true},
        {"VB, records up to the whole block", RECFM_V, 996, "-", v_records(996, 1000, 9, true),
         true},
        {"V without block descriptors", RECFM_V, 200, "-", v_records(200, 1000, 10, false), true},
        {"VB, a bad descriptor", RECFM_V, 200, "-", v_records(200, 1000, 11, true, true), true},
        {"VB NORDW", RECFM_V, 200, "+", v_records(200, 1000, 12, true), true},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        put("IN.DAT", c.data);
        FFREC *full = mkfile("IN", "DAT", FMODE_IN, c.recfm, c.lrecl);
        FFREC *quick = mkfile("IN", "DAT", FMODE_IN, c.recfm, c.lrecl);
        if (c.recfm == RECFM_V) {
            full->bufsize = quick->bufsize = 1000;
            if (c.eol == "+") {  // NORDW: the records are handed over without their descriptor
                full->ffrdw |= FRDW_STRIP;
                quick->ffrdw |= FRDW_STRIP;
            }
        } else if (c.eol != "-") {
            seteolstr(full, c.eol);
            seteolstr(quick, c.eol);
        }
        int steps = 0;
        std::vector<Seen> a = read_all(full, false);
        std::vector<Seen> b = read_all(quick, true, &steps);
        expect_same(a, b);
        EXPECT_EQ(steps > 0, c.expect_quick) << steps << " quick steps";
        io(full, F_CLOSE);
        io(quick, F_CLOSE);
    }
}

// A close, or any other call, ends the quick steps until the next ordinary
// read; a reopened file is read from its start either way.
TEST_F(QuickTest, OtherCallsEndTheQuickSteps) {
    put("IN.DAT", "one\ntwo\nthree\nfour\n");
    FFREC *f = mkfile("IN", "DAT", FMODE_IN, RECFM_U, 80);
    cmffcb.ffcur = f;
    EXPECT_EQ(vrkfio_readq(&cmffcb), nullptr) << "nothing read yet";
    EXPECT_EQ(rd(f), "one");
    char *r = vrkfio_readq(&cmffcb);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::string(r, f->reclen), "two");
    io(f, F_CLOSE);
    EXPECT_EQ(vrkfio_readq(&cmffcb), nullptr);
    ASSERT_STREQ(io(f, F_OPEN), "Open OK");
    EXPECT_EQ(vrkfio_readq(&cmffcb), nullptr) << "a fresh open reads through the call";
    EXPECT_EQ(rd(f), "one");
    r = vrkfio_readq(&cmffcb);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::string(r, f->reclen), "two");
    EXPECT_EQ(f->reccnt, 2);
    EXPECT_EQ(f->rba, 4);
}

// Records of every length around lrecl, trailing fill included.
std::vector<std::string> records_around(int lrecl, unsigned seed) {
    std::mt19937 gen(seed);
    std::vector<std::string> recs;
    size_t bytes = 0;
    while (bytes < 3 * FF_IOLEN) {
        int len = static_cast<int>(gen() % (lrecl + 4));
        std::string r(len, ' ');
        for (auto &ch : r) ch = static_cast<char>('a' + gen() % 26);
        if (len > 2 && gen() % 3 == 0) r[len - 1] = r[len - 2] = ' ';  // trailing blanks
        if (gen() % 17 == 0) r.assign(len, ' ');                       // all fill
        bytes += r.size() + 1;
        recs.push_back(r);
    }
    return recs;
}

TEST_F(QuickTest, WritesMatchTheFullCall) {
    struct Case {
        const char *what;
        int recfm;
        int lrecl;
        std::string eol;  // "-" none
        bool trunc;
        bool expect_quick;
    } cases[] = {
        {"F 10: padded and cut", RECFM_F, 10, "-", true, true},
        {"F 80", RECFM_F, 80, "-", false, true},
        {"U under TRUNC: trailing blanks go", RECFM_U, 30, "-", true, true},
        {"U NOTRUNC", RECFM_U, 30, "-", false, true},
        {"U EOL=CR", RECFM_U, 30, "\r", true, true},
        {"U EOL=CRLF", RECFM_U, 30, "\r\n", true, false},
        {"V", RECFM_V, 40, "-", true, false},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        forget();
        std::vector<std::string> recs = records_around(c.lrecl, 11);
        FFREC *full = mkfile("FULL", "OUT", FMODE_OUT, c.recfm, c.lrecl);
        FFREC *quick = mkfile("QUICK", "OUT", FMODE_OUT, c.recfm, c.lrecl);
        for (FFREC *f : {full, quick}) {
            if (c.eol != "-") seteolstr(f, c.eol);
            if (!c.trunc) f->ffstat &= ~FST_TRUNC;
            f->fill = ' ';
        }
        int steps = 0;
        std::vector<Seen> a = write_all(full, recs, false);
        std::vector<Seen> b = write_all(quick, recs, true, &steps);
        expect_same(a, b);
        EXPECT_EQ(steps > 0, c.expect_quick) << steps << " quick steps";
        std::string on_disk = get("FULL.OUT");
        EXPECT_GT(on_disk.size(), 2u * FF_IOLEN);
        EXPECT_TRUE(on_disk == get("QUICK.OUT")) << "the files differ";
    }
}

}  // namespace

namespace {

bool two_processors() {
    cpu_set_t cpus;
    return sched_getaffinity(0, sizeof cpus, &cpus) != 0 || CPU_COUNT(&cpus) >= 2;
}

}  // namespace

// A plain input file reads ahead in the background: the records, their
// addresses and every count are those of direct reads, whatever the file's
// size against the transfers (empty, one byte, a transfer less one, exactly
// one, several and a bit), for lines and fixed records; a file closed in the
// middle reads again from its start.
TEST_F(QuickTest, ReadingAheadGivesWhatDirectReadsGive) {
    std::string lines = mixed_lines(80, 21);
    struct Case {
        const char *what;
        int recfm, lrecl;
        size_t size;
    } cases[] = {
        {"empty", RECFM_U, 80, 0},
        {"one byte", RECFM_U, 80, 1},
        {"a transfer less one byte", RECFM_U, 80, static_cast<size_t>(FF_IOLEN) - 1},
        {"one transfer", RECFM_F, 80, static_cast<size_t>(FF_IOLEN)},
        {"three transfers and a bit, lines", RECFM_U, 80, 3 * static_cast<size_t>(FF_IOLEN) + 17},
        {"three transfers and a bit, F 7", RECFM_F, 7, 3 * static_cast<size_t>(FF_IOLEN) + 17},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string data = lines;
        while (data.size() < c.size) data += lines;
        data.resize(c.size);
        put("IN.DAT", data);
        vrkfio_readahead = false;
        FFREC *direct = mkfile("IN", "DAT", FMODE_IN, c.recfm, c.lrecl);
        std::vector<Seen> a = read_all(direct, true);
        EXPECT_EQ(direct->ffr, nullptr);
        vrkfio_readahead = true;
        FFREC *ahead = mkfile("IN", "DAT", FMODE_IN, c.recfm, c.lrecl);
        cmffcb.ffcur = ahead;
        std::vector<Seen> b;
        char *r = vrkfio(&cmffcb, F_READ, nullptr, 0);
        b.push_back(seen(ahead, r));
        if (r != nullptr) {
            EXPECT_EQ(ahead->ffr != nullptr, two_processors()) << "a disk file reads ahead";
            std::vector<Seen> rest = read_all(ahead, true);
            b.insert(b.end(), rest.begin(), rest.end());
        }
        expect_same(a, b);
        EXPECT_EQ(ahead->ffr, nullptr) << "the end of the file stops reading ahead";
        io(direct, F_CLOSE);
        io(ahead, F_CLOSE);
    }
    // Closed after a few records and opened again: from the start.
    FFREC *f = mkfile("IN", "DAT", FMODE_IN, RECFM_F, 7);
    std::string first = rd(f);
    for (int i = 0; i < 1000; ++i) rd(f);
    io(f, F_CLOSE);
    EXPECT_EQ(f->ffr, nullptr);
    ASSERT_STREQ(io(f, F_OPEN), "Open OK");
    EXPECT_EQ(rd(f), first);
    EXPECT_EQ(f->reccnt, 1);
    io(f, F_CLOSE);
}

// The finish phase: the SUMMARY lines of statements and files with their
// columns, ranges, comments, failure counts and warnings, and the return
// codes it settles (16 without output, 4 when the input was not read to its
// end) with their warning lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "qvlcm.h"
#include "qvlcn.h"
#include "qvlerr.h"
#include "qvlfa.h"
#include "qvlprt.h"
#include "qvlss.h"
#include "vrkfio.h"
#include "vrkgcore.h"

namespace {

std::string sp(int n) {
    return std::string(n, ' ');
}

// The summary's own heading lines, column for column.
const std::string kHead =
    " SEL-ID      SELTOT      FILE     BLKSIZE  LRECL           FSIZE   CI    DSN\n"
    " ------      ------      ----     -------  -----           -----   --    ---\n";

class Ff : public ::testing::Test {
  protected:
    void SetUp() override {
        static char *area = nullptr;
        if (area == nullptr) area = static_cast<char *>(vrkgcore(CM_WORKLEN, ' ', "cmw"));
        std::memset(area, ' ', CM_WORKLEN);
        std::memset(area + CM_UX_OFF, 0, CM_WORKLEN - CM_UX_OFF);
        cmwk = area + CM_WK_OFF;
        cmirec = area + CM_IREC_OFF;
        hd1 = area + CM_HD1_OFF;
        hd2 = area + CM_HD2_OFF;
        cmdate = area + CM_DATE_OFF;
        cmbanner = area + CM_BANNER_OFF;
        ux = area + CM_UX_OFF;
        std::memcpy(hd1, "\n\rTITLE", 7);
        hd1l = 8;
        hd1o = 1;
        hd2l = 5;
        prtwmax = 132;
        prtwdat = 100;
        prtlmax = 86;
        prreclen = 8;
        prtlrem = 0;
        pageno = 0;
        lastptyp = 0;
        cmswpr = SWPR_HEADOK;  // keep the short test heading
        cmswpr2 = PR2_LIST;
        cmsw1 = cmsw2 = 0;
        cmerrmsk = 0;
        cmerrid = 0;
        seterr(0);
        char tmpl[] = "/tmp/qvlffXXXXXX";
        dir = mkdtemp(tmpl);
        listpath = dir + "/QUAR.LST";
        prtfnam = listpath.c_str();
        cmlogfil = stderr;
        nodes.clear();
        ff1 = ffin1 = nullptr;
        cn1 = cnlast = cnc = nullptr;
    }

    void TearDown() override {
        cmswpr2 = PR2_LIST;
        qvlprt(cmirec, PT_CLOSE, 0);
        prtfnam = nullptr;
        cnc = nullptr;
        cn1 = cnlast = nullptr;
        ff1 = ffin1 = nullptr;
        for (CN *n : nodes) delete n;
        for (FFREC *f : files) delete f;
        nodes.clear();
        files.clear();
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }

    // Appends an action node (class NOW) with its id, operation and total.
    CN *action(int selid, int type2, int seltot, FFREC *file = nullptr) {
        CN *n = new CN{};
        n->type1 = CN1_NOW;
        n->selid = selid;
        n->type2 = type2;
        n->seltot = seltot;
        n->cnfile = file;
        link(n);
        return n;
    }
    // Appends a condition node with its count of failed tests.
    CN *condition(int seltot) {
        CN *n = new CN{};
        n->type1 = CN1_IF;
        n->selid = -1;
        n->type2 = 1;
        n->seltot = seltot;
        link(n);
        return n;
    }
    void link(CN *n) {
        if (!nodes.empty()) {
            nodes.back()->next = n;
            n->prev = nodes.back();
        } else {
            cn1 = n;
        }
        nodes.push_back(n);
    }
    // A file record in the chain.
    FFREC *file(const char *name, const char *ext, int mode, int recfm) {
        FFREC *f = new FFREC{};
        std::snprintf(f->fileid, sizeof f->fileid, "%-8s", name);
        std::snprintf(f->name, sizeof f->name, "%s", name);
        std::snprintf(f->ext, sizeof f->ext, "%s", ext);
        static char path[] = "/d/";
        f->path = path;
        f->mode = static_cast<unsigned char>(mode);
        f->recfm = recfm;
        f->bufsize = 2048;
        f->ffstat = FST_OPENED | FST_EOF;
        f->fd = FF_FDCLOSED;
        if (!files.empty()) {
            files.back()->next = f;
            f->prev = files.back();
        } else {
            ff1 = f;
        }
        files.push_back(f);
        return f;
    }
    // Ends the chain with the END node and runs the phase; returns the
    // list from the SUMMARY line on.
    std::string run() {
        CN *end = new CN{};
        link(end);
        cnlast = end;
        cnc = end;
        qvlprt(const_cast<char *>("start\n"), PT_TEXT, 0);  // opens the list: page 1
        qvlff();
        cmswpr2 = PR2_LIST;
        qvlprt(cmirec, PT_CLOSE, 0);
        std::string text;
        FILE *f = fopen(listpath.c_str(), "rb");
        if (f == nullptr) return "<no list>";
        int c;
        while ((c = getc(f)) != EOF) text.push_back(static_cast<char>(c));
        fclose(f);
        size_t at = text.find("SUMMARY..\n");
        return at == std::string::npos ? text : text.substr(at);
    }

    std::string dir, listpath;
    std::vector<CN *> nodes;
    std::vector<FFREC *> files;
};

// A READ and a WRITE of 10 records: two file lines, no warning, code 0.
TEST_F(Ff, ReadAndWriteLines) {
    FFREC *in = file("IN", "DAT", FMODE_IN, RECFM_F);
    in->lrecl = 80;
    in->reccnt = 10;
    FFREC *out = file("OUT", "", FMODE_OUT, RECFM_V);
    out->maxblk = 27998;
    out->maxrec = 84;
    out->reccnt = 10;
    ffin1 = in;
    action(1, CN2_READ, 10, in);
    action(2, CN2_WRITE, 10, out);
    std::string want =
        "SUMMARY..\n" + kHead +
        "    1            10 READ IN         2048    80 F              10       "
        "/d/IN.DAT\n" +
        "    2            10 WR   OUT       27998    84 VB             10       /d/OUT\n"
        "\n";
    EXPECT_EQ(run(), want);
    EXPECT_EQ(cmretcd(), 0);
}

// Consecutive statements executed equally often share one line with the
// range of their ids; a different total, a comment or failures flush it,
// and the comment or the failure count stand on the statement's own line.
TEST_F(Ff, RangesCommentsAndFailureCounts) {
    static char note[] = "COPY THE HEADER";
    action(3, CN2_PRINT, 7);
    action(4, CN2_MOVE, 100);
    action(5, CN2_MOVE, 100);
    action(6, CN2_MOVE, 100);
    action(7, CN2_MOVE, 100)->cncmnt = note;
    action(8, CN2_MOVE, 100)->cnerrs = 1;
    action(9, CN2_MOVE, 100)->cnerrs = 123;
    action(10, CN2_MOVE, 100)->cnerrs = -1;  // its own error ended the run
    action(11, CN2_MOVE, 100);
    action(12, CN2_MOVE, 100);
    // Counts of seven and eight digits: a blank stays between the range and
    // the count, or the range's end is not shown.
    action(13, CN2_MOVE, 2000000);
    action(14, CN2_MOVE, 2000000);
    action(15, CN2_MOVE, 92000000);
    action(16, CN2_MOVE, 92000000);
    std::string want = "SUMMARY..\n" + kHead +
                       "    3             7\n"
                       "    4----6      100\n"
                       "    7           100  COPY THE HEADER\n"
                       "    8           100      (***01 RETCD=8***)\n"
                       "    9           100      (**123 RETCD=8***)\n"
                       "   10           100\n"
                       "   11---12      100\n"
                       "   13--14 2,000,000\n"
                       "   15    92,000,000\n"
                       "\n";
    EXPECT_EQ(run(), want);
}

// A failed test of a condition is its own line, also under NOPSUM; file
// warnings in their order; the counted ones only with a count.
TEST_F(Ff, FileWarningsAndFailedTests) {
    FFREC *in = file("IN", "", FMODE_IN, RECFM_U);
    in->ffstat = FST_OPENED | FST_EOF | FST_NOTFND;
    FFREC *out = file("OUT", "", FMODE_OUT, RECFM_U);
    out->trunccnt = 3;
    FFREC *bad = file("BAD", "", FMODE_OUT, RECFM_V2);
    bad->ffstat = FST_OPENFAIL;
    FFREC *never = file("NEVER", "", FMODE_OUT, RECFM_MFV);
    never->ffstat = 0;
    FFREC *part = file("PART", "", FMODE_IN, RECFM_V);
    part->ffstat = FST_OPENED;
    part->ffstrm = FSTRM_NOBDW;
    ffin1 = in;
    action(1, CN2_READ, 0, in)->cnerrs = 1;
    condition(5);
    action(2, CN2_WRITE, 4, out);
    action(3, CN2_WRITE, 0, bad);
    action(4, CN2_WRITE, 0, never);
    action(5, CN2_READ, 2, part);
    std::string want =
        "SUMMARY..\n" + kHead +
        "    1             0 READ IN         2048       U               0       /d/IN\n" + sp(33) +
        "### **NOT*FOUND*OR*EMPTY** ###\n" + sp(25) + "(***01 RETCD=8***)\n" +
        "    0             5 POS OUTSIDE REC/WORKA - TEST FAILED\n"
        "    2             4 WR   OUT        2048       U               0       /d/OUT\n" +
        sp(31) + "3 =RECORDS*TRUNCATED*\n" +
        "    3             0 WR   BAD        2048       V2              0       /d/BAD\n" + sp(33) +
        "### **OPEN*FAILED** ###\n" +
        "    4             0 WR   NEVER      2048       MFV             0       /d/NEVER\n" +
        sp(33) + "*NOT*OPENED*\n" +
        "    5             2 READ PART       2048       V               0       /d/PART\n" +
        sp(33) + "*EOF*NOT*REACHED*\n" + "\n" +
        "***WARNING*** (SEL----1)        8 = RETURN CODE FROM QUARVEL\n";
    setret(8);  // the READ of the missing file raised it
    cnc = nullptr;
    cmerrid = 1;
    EXPECT_EQ(run(), want);
}

// Under NOPSUM only the failed tests and the warnings remain.
TEST_F(Ff, NoSummary) {
    cmswpr |= SWPR_NOTOT;
    action(1, CN2_PRINT, 3);
    condition(2);
    qvlprt(const_cast<char *>("start\n"), PT_TEXT, 0);
    CN *end = new CN{};
    link(end);
    cnlast = end;
    qvlff();
    cmswpr2 = PR2_LIST;
    qvlprt(cmirec, PT_CLOSE, 0);
    FILE *f = fopen(listpath.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::string text;
    int c;
    while ((c = getc(f)) != EOF) text.push_back(static_cast<char>(c));
    fclose(f);
    EXPECT_EQ(text.find("SUMMARY.."), std::string::npos);
    EXPECT_NE(text.find("    0             2 POS OUTSIDE REC/WORKA - TEST FAILED\n"),
              std::string::npos);
}

// The return codes of the phase: 16 when no output statement ran (unless
// end of job was asked for), 4 when the input was not read to its end (or a
// file continuing it); the warning lines show them, and the abnormal end.
TEST_F(Ff, ReturnCodesAndWarningLines) {
    struct Case {
        const char *what;
        int write_total;
        int in_stat, cat_stat;
        bool eoj, abend;
        int masks;
        int rc;
    };
    const Case cases[] = {
        {"all read, written", 3, FST_OPENED | FST_EOF, FST_OPENED | FST_EOF, false, false, 0, 0},
        {"nothing written", 0, FST_OPENED | FST_EOF, FST_OPENED | FST_EOF, false, false, 0, 16},
        {"nothing written, EOJ", 0, FST_OPENED, FST_OPENED, true, false, 0, 0},
        {"input not at its end", 3, FST_OPENED, FST_OPENED, false, false, 0, 4},
        {"CAT file not at its end", 3, FST_OPENED | FST_EOF, FST_OPENED, false, false, 0, 4},
        {"abnormal end", 3, FST_OPENED | FST_EOF, FST_OPENED | FST_EOF, false, true, 0, 0},
        {"masks cut", 3, FST_OPENED | FST_EOF, FST_OPENED | FST_EOF, false, false, 2, 0},
    };
    for (const Case &c : cases) {
        TearDown();
        SetUp();
        FFREC *in = file("IN", "", FMODE_IN, RECFM_U);
        in->ffstat = c.in_stat;
        FFREC *cat = file("IN2", "", FMODE_IN, RECFM_U);
        cat->ffstat = c.cat_stat;
        cat->ffrdw = FRDW_CAT;
        FFREC *out = file("OUT", "", FMODE_OUT, RECFM_U);
        ffin1 = in;
        action(1, CN2_READ, 3, cat);
        action(2, CN2_WRITE, c.write_total, out);
        if (c.eoj) cmsw2 |= SW2_EOJ;
        if (c.abend) cmsw1 |= SW1_ABEND;
        cmerrmsk = c.masks;
        std::string got = run();
        EXPECT_EQ(cmretcd(), c.rc) << c.what;
        std::string rcline = "***WARNING***" + sp(12) + "      " +
                             std::to_string(c.rc).insert(0, 2 - std::to_string(c.rc).size(), ' ') +
                             " = RETURN CODE FROM QUARVEL\n";
        EXPECT_EQ(got.find(rcline) != std::string::npos, c.rc != 0) << c.what << "\n" << got;
        std::string maskline =
            "***WARNING***" + sp(12) + "       2 MASK LENGTHS TRUNCATED TO 256\n";
        EXPECT_EQ(got.find(maskline) != std::string::npos, c.masks != 0) << c.what;
        std::string abend = "\n" + sp(20) + "******** JOB ABNORMALLY TERMINATED ********\n";
        bool ends_abend = got.size() >= abend.size() &&
                          got.compare(got.size() - abend.size(), abend.size(), abend) == 0;
        EXPECT_EQ(ends_abend, c.abend) << c.what;
        // The CAT file's line follows the READ line of the first file.
        EXPECT_NE(got.find("    1             3 READ IN  "), std::string::npos) << c.what;
        EXPECT_NE(got.find(sp(20) + " CAT IN2 "), std::string::npos) << c.what;
    }
}

// warn2 with a statement id: (SEL---12) and the value in columns 25-32.
TEST_F(Ff, WarningNamesTheStatement) {
    action(1, CN2_PRINT, 1);
    cmerrid = 12;
    setret(8);
    cnc = nullptr;
    cmerrid = 12;
    std::string got = run();
    EXPECT_NE(got.find("***WARNING*** (SEL---12)        8 = RETURN CODE FROM QUARVEL\n"),
              std::string::npos)
        << got;
}

}  // namespace

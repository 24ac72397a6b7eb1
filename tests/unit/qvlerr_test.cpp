// Error numbers and messages: recording errors, the return code, internal
// inconsistencies, and the reports that go to the list file and the log.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "qvlcm.h"
#include "qvlcn.h"
#include "qvlerr.h"
#include "qvlfa.h"
#include "qvlprt.h"
#include "qvltk.h"
#include "vrkfio.h"

namespace {

alignas(8) char workarea[CM_WORKLEN];

// Points the common-area globals at a fresh blank work area with a zeroed
// user exchange area and the return code of a starting run.
void setupWorkArea() {
    memset(workarea, ' ', sizeof workarea);
    cmwk = workarea + CM_WK_OFF;
    cmirec = workarea + CM_IREC_OFF;
    hd1 = workarea + CM_HD1_OFF;
    hd2 = workarea + CM_HD2_OFF;
    cmdate = workarea + CM_DATE_OFF;
    cmbanner = workarea + CM_BANNER_OFF;
    ux = workarea + CM_UX_OFF;
    cmfcb = workarea + CM_FCB_OFF;
    memset(ux, 0, CM_UX_LEN + CM_FCB_LEN);
    cmset4(ux + UX_RETCD, 52);
}

std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> lines(const std::string &text) {
    std::vector<std::string> out;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

bool hasLine(const std::vector<std::string> &all, const std::string &want) {
    for (const std::string &l : all)
        if (l == want) return true;
    return false;
}

// Index of the first line from start on that equals want, or -1.
int lineIndex(const std::vector<std::string> &all, const std::string &want, size_t start = 0) {
    for (size_t i = start; i < all.size(); ++i)
        if (all[i] == want) return static_cast<int>(i);
    return -1;
}

// Cuts line into tokens the way the control-input loop does: the print
// image holds the line from byte 10 and cmwk mirrors it from byte 0.
void cutLine(const char *line) {
    memcpy(cmirec + IREC_TEXT, line, strlen(line) + 1);
    memcpy(cmwk, line, strlen(line) + 1);
    qvltokn(cmwk, '!');
}

}  // namespace

TEST(Seterr, FirstErrorOfAStatementWinsAndChoosesTheUnderline) {
    setupWorkArea();
    cutLine("print 'a' xyz\n");
    TK *print = tk1, *lit = tk1->next, *word = lit->next;
    seterr(0);
    tkc = word;
    EXPECT_EQ(seterr(45), 45);
    EXPECT_EQ(cmerrnum, 45);
    EXPECT_EQ(tkerr, word);
    tkc = lit;
    EXPECT_EQ(seterr(7), 7);  // ignored while 45 is pending
    EXPECT_EQ(cmerrnum, 45);
    EXPECT_EQ(tkerr, word);

    EXPECT_EQ(seterr(0), 0);
    EXPECT_EQ(cmerrnum, 0);
    EXPECT_EQ(tkerr, nullptr);

    // Without a current token the last consumed one is underlined.
    tkc = print;
    tokdel();
    tkc = nullptr;
    seterr(9);
    EXPECT_EQ(tkerr, print);
    seterr(0);
    // A current token of no length (the end record) gives no underline.
    tkc = word->next;
    seterr(9);
    EXPECT_EQ(cmerrnum, 9);
    EXPECT_EQ(tkerr, nullptr);
    seterr(0);
    // sferr records through seterr and answers 1.
    EXPECT_EQ(sferr(538), 1);
    EXPECT_EQ(cmerrnum, 538);
    seterr(0);
}

TEST(Setret, ReturnCodeOnlyRises) {
    struct Case {
        int retcd;     // RETCD before
        int errid;     // cmerrid before
        int selid;     // selection id of the current node; 0 = no node
        int rc;        // the argument
        int result;    // the answer
        int retafter;  // RETCD after
        int idafter;   // cmerrid after
    };
    const Case cases[] = {
        {4, 0, 7, 8, 8, 8, 7},      // raised, the statement recorded
        {8, 7, 9, 4, 8, 8, 7},      // lower: unchanged
        {8, 7, 9, 8, 8, 8, 7},      // equal with a statement recorded: unchanged
        {0, 0, 3, 0, 0, 0, 0},      // 0 changes nothing and answers 0
        {8, 0, 5, 8, 8, 8, 5},      // equal while none is recorded: recorded now
        {0, 0, 0, 6, 6, 6, 0},      // no current node
        {0, 0, -2, 16, 16, 16, 0},  // a condition node has no positive id
        {48, 0, 4, 44, 48, 48, 0},
    };
    setupWorkArea();
    CN node = {};
    for (const Case &c : cases) {
        cmset4(ux + UX_RETCD, c.retcd);
        cmerrid = c.errid;
        node.selid = c.selid;
        cnc = c.selid != 0 ? &node : nullptr;
        EXPECT_EQ(setret(c.rc), c.result) << c.retcd << " " << c.rc;
        EXPECT_EQ(cmretcd(), c.retafter) << c.retcd << " " << c.rc;
        EXPECT_EQ(cmerrid, c.idafter) << c.retcd << " " << c.rc;
    }
    cnc = nullptr;
    cmerrid = 0;
}

TEST(ErrlogicDeathTest, EndsTheRunWithTheLogicErrorNumber) {
    cmlogfil = nullptr;  // the log is standard error
    cnc = nullptr;
    EXPECT_EXIT(errlogic(3301), testing::ExitedWithCode(3301 & 0xFF),
                "^\\*\\* Logic Error=3301  Run terminated\\.\n$");
    CN node = {};
    node.selid = 12;
    cnc = &node;
    EXPECT_EXIT(errlogic(7), testing::ExitedWithCode(7),
                "^\\*\\* Logic Error=7  Selid=12  Run terminated\\.\n$");
    EXPECT_EXIT(cxerr(5), testing::ExitedWithCode(23705 & 0xFF),
                "^\\*\\* Logic Error=23705  Selid=12  Run terminated\\.\n$");
    cnc = nullptr;
}

// The whole report path in one run: the message file is loaded at the first
// report of each kind, the banner and the first message go to the log once.
class Qvlerr : public testing::Test {
  protected:
    void SetUp() override {
        dir = testing::TempDir() + "qvlerrXXXXXX";
        ASSERT_NE(mkdtemp(dir.data()), nullptr);
        ASSERT_NE(getcwd(oldcwd, sizeof oldcwd), nullptr);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        setupWorkArea();
        static const char title[] = "\n\rQUARVEL/SUN 2.08 at ";
        memcpy(hd1, title, strlen(title));
        memset(hd2, '-', 20);
        hd1l = 96;
        hd1o = 1;
        hd2l = 94;
        static const char banner[] = "BANNER LINE\n";
        memcpy(cmbanner, banner, sizeof banner);
        listname = dir + "/list.txt";
        prtfnam = listname.c_str();
        prtwmax = 132;
        prtwdat = 100;
        prtlmax = 86;
        prreclen = 8;
        cmdumpenc = 0x7C3A;
        cmswpr2 = PR2_LIST;
        logname = dir + "/log.txt";
        cmlogfil = fopen(logname.c_str(), "w");
        ASSERT_NE(cmlogfil, nullptr);
        cmerrtot = 0;
        cmsw2 = 0;
        cmswpr = 0;
    }
    void TearDown() override {
        qvlprt(nullptr, PT_CLOSE, 0);
        fclose(cmlogfil);
        cmlogfil = nullptr;
        ffc = nullptr;
        cmffcb.ffcur = nullptr;
        cmffcb.errmsg = nullptr;
        ASSERT_EQ(chdir(oldcwd), 0);
    }

    // Writes the message file: compile-time texts for 1 to 299 (more than
    // the 8192-byte block holds), a marked line, and run-time texts.
    void writeMessages() {
        FILE *f = fopen("quarvel.msg", "w");
        ASSERT_NE(f, nullptr);
        fputs("* texts for the tests\n", f);
        fputs("E017 ABCRV passed over: marked in columns 9-10\n", f);
        for (int n = 1; n < 300; ++n) fprintf(f, "E%03d Text of error %03d!%040d\n", n, n, 0);
        fputs("E538 fWrite failed.\n", f);
        fputs("E571 fFile cannot be opened.\n", f);
        fputs("E901 Comparison failed.\n", f);
        fclose(f);
    }

    std::string dir;
    std::string listname;
    std::string logname;
    char oldcwd[4096];
};

TEST_F(Qvlerr, ReportsCompileTimeAndRunTimeErrors) {
    writeMessages();
    const std::string miss = "Error Number not in quarvel.msg file";

    // A compile-time error underlined under its token.
    cutLine("print 'a' xyz\n");
    tkc = tk1->next->next;
    seterr(45);
    EXPECT_EQ(qvlerr(), 1);
    EXPECT_EQ(cmerrnum, 0);
    EXPECT_EQ(tkerr, nullptr);

    // A number whose line lies beyond the block, and error 17 (no underline).
    seterr(290);
    qvlerr();
    tkc = tk1;
    seterr(17);
    qvlerr();

    // No error after a label: the label is underlined with "-", unless
    // control statements are not printed.
    cutLine("lab1\n");
    tkc = tk1;
    tokdel();
    cmsw2 |= SW2_LABEL;
    EXPECT_EQ(qvlerr(), 3);
    cmswpr |= SWPR_NOCTL;
    cutLine("lab2\n");
    tkc = tk1;
    tokdel();
    EXPECT_EQ(qvlerr(), 3);
    cmswpr &= ~SWPR_NOCTL;
    cmsw2 &= ~SW2_LABEL;
    EXPECT_EQ(qvlerr(), 3);  // nothing pending: nothing happens

    // Run-time errors: the file id, the file operation's text, the dump of
    // an input buffer; the run-time lines are loaded now.
    FFREC file = {};
    memcpy(file.fileid, "OUTFILE ", 9);
    char outpath[] = "/data/";
    file.path = outpath;
    memcpy(file.name, "OUTFILE", 8);
    memcpy(file.ext, "DAT", 4);
    file.errsys = ENOSPC;  // the operation's text, the file's name and the system's reason
    ffc = &file;
    cmffcb.ffcur = &file;
    cmffcb.errmsg = "Disk full.";
    tkc = nullptr;
    tksave = nullptr;
    seterr(538);
    qvlerr();
    cmffcb.errmsg = nullptr;
    char buffer[16];
    memcpy(buffer, "ABCDEFGHIJKLMNOP", 16);
    memcpy(file.fileid, "INFILE  ", 9);
    file.path = nullptr;  // a file without a name: the message text alone
    file.name[0] = file.ext[0] = '\0';
    file.mode = FMODE_IN;
    file.buf = buffer;
    file.bufsize = 16;
    file.bufpos = 16;  // the buffer holds what was read from the file
    seterr(571);
    qvlerr();
    ffc = nullptr;
    seterr(901);
    EXPECT_EQ(qvlerr(), 6);

    qvlprt(nullptr, PT_CLOSE, 0);
    std::vector<std::string> list = lines(readFile(listname));
    EXPECT_TRUE(hasLine(list, std::string(19, ' ') + "***"));
    int at = lineIndex(list, "*** ERROR 045 ***  Text of error 045");
    ASSERT_GE(at, 0);
    EXPECT_EQ(list[at - 1], std::string(19, ' ') + "***");
    EXPECT_EQ(list[at + 1], "");
    EXPECT_TRUE(hasLine(list, "*** ERROR 290 ***  " + miss));
    at = lineIndex(list, "*** ERROR 017 ***  Text of error 017");
    ASSERT_GE(at, 0);
    EXPECT_NE(list[at - 1].find('*'), 0u);  // not underlined
    at = lineIndex(list, std::string(9, ' ') + "----");
    ASSERT_GE(at, 0);
    EXPECT_EQ(lineIndex(list, std::string(9, ' ') + "----", at + 1), -1);

    const std::string pad(18, ' ');
    at = lineIndex(
        list,
        pad + "*** SELECTION TIME ERROR 538 ***   F=OUTFILE  - Disk full. (/data/OUTFILE.DAT: " +
            strerror(ENOSPC) + ")");
    ASSERT_GE(at, 0);
    EXPECT_EQ(list[at - 1], "");
    at = lineIndex(list,
                   pad + "*** SELECTION TIME ERROR 571 ***   F=INFILE   - File cannot be opened.");
    ASSERT_GE(at, 0);
    EXPECT_EQ(list[at + 1], "");
    EXPECT_EQ(list[at + 2], "MOST RECENT INPUT BLOCK (PRINTED FROM I/O BUFFER)....");
    bool dumped = false;
    for (size_t i = at + 3; i < list.size(); ++i)
        if (list[i].find("41424344 45464748") != std::string::npos &&
            list[i].find("ABCDEFGHIJKLMNOP") != std::string::npos)
            dumped = true;
    EXPECT_TRUE(dumped);
    EXPECT_TRUE(hasLine(list, pad + "*** SELECTION TIME ERROR 901 ***   Comparison failed."));

    fflush(cmlogfil);
    std::string firstcopy = "QUARVEL/SUN 2.08  *** ERROR 045 ***  Text of error 045\n";
    EXPECT_EQ(readFile(logname), "BANNER LINE\n" + firstcopy);
    EXPECT_TRUE(ux[UX_BANNER] & UXB_WRITTEN);
}

// The last log line of a failing run: the code, its meaning from the one
// table, and the list file to read.
TEST(ReturnCodes, LastLogLineNamesCodeMeaningAndList) {
    struct {
        int rc;
        const char *list;
        const char *line;
    } cases[] = {
        {0, "QUAR.LST", ""},
        {16, "QUAR.LST",
         "qvl208: return code 16: no output: an input file was missing or empty, or nothing "
         "matched (see QUAR.LST)\n"},
        {52, "out/job.lst",
         "qvl208: return code 52: the statements have errors: nothing was run (see out/job.lst)\n"},
        {4, "StdOut",
         "qvl208: return code 4: the first input was not read to its end, or a keyed read "
         "found nothing (see the list on standard output)\n"},
        {44, "stderr",
         "qvl208: return code 44: a run-time error ended the run early (see the list on "
         "standard error)\n"},
        {56, nullptr, "qvl208: return code 56: the site-options file quarvel.nam was not found\n"},
        {247, "QUAR.LST",
         "qvl208: return code 247: set by an RC statement or a CALL routine (see QUAR.LST)\n"},
        {300, nullptr,
         "qvl208: return code 300 (exit status 255): set by an RC statement or a CALL routine\n"},
        {-4, nullptr,
         "qvl208: return code -4 (exit status 255): set by an RC statement or a CALL routine\n"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.rc);
        char text[512] = {};
        FILE *log = fmemopen(text, sizeof text - 1, "w");
        ASSERT_NE(log, nullptr);
        errrcline(log, c.rc, c.list);
        fclose(log);
        EXPECT_STREQ(text, c.line);
    }
}

TEST(ReturnCodes, TableIsAscendingWithOneMeaningEach) {
    int last = -1;
    const ERRRC *e = errrctab;
    for (; e->rc >= 0; ++e) {
        EXPECT_GT(e->rc, last);
        last = e->rc;
        EXPECT_STREQ(errrcmean(e->rc), e->meaning);
        EXPECT_GT(strlen(e->meaning), 10u);
    }
    EXPECT_STREQ(errrcmean(3), e->meaning) << "a code not in the table";
}

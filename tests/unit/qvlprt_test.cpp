// The list-file printer: headings and page breaks, statement and text lines,
// skips, record prints and dumps, destinations, the log echo, replies and the
// failure exits. Every test prints into a list file of its own temporary
// directory and compares the file byte for byte with text worked out by hand.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "qvlcm.h"
#include "qvlcn.h"
#include "qvlerr.h"
#include "qvlfa.h"
#include "qvlfld.h"
#include "qvlprt.h"
#include "vrkcv.h"
#include "vrkdate.h"
#include "vrkfio.h"
#include "vrkgcore.h"

namespace {

// Drives qvlprt through its global state and checks the exact bytes that reach the list, the log
// or a stream. The fixture resets those globals before each test, small request helpers copy their
// text and call qvlprt, and free functions assemble the expected headings, prefixes and dump
// lines. Expected text depends on the order of requests, because the lines left on the page, the
// page number and the type of the last print carry over from one call to the next. Reading the
// list through the fixture flushes the buffer first, so tests about buffering read the file
// directly instead. Requests that end the process run inside EXPECT_EXIT, which leaves the
// parent's state as it was.
const time_t kMoment = 1009289109;  // 2001-12-25 14:05:09 UTC
const char kDate[] = "2001/12/25 14:05";
const char kTitle[] = "QUARVEL/SUN 2.08 at ";
// The length counts the blank after "at", so the underline is 20 dashes although only 19 title
// characters are visible.
const int kTitleLen = 20;

std::string sp(int n) {
    return std::string(n, ' ');
}

// Only blanks are removed, never line feeds or control bytes. Expected lines go through this
// because the printer drops trailing blanks.
std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The two heading lines of a page of width pw: the control character, the
// title, the date in columns pw-27 to pw-12 and "PAGEnnnn" in pw-8 to pw-1;
// under them the title's underline and dashes under date and page field.
std::string heading(int page, char ctl, int pw = 132) {
    // Both lines start as pw blanks and are overlaid. At pw 132 the date begins at offset 105 and
    // the page field at 124; at pw 66 they begin at 39 and 58. The control character goes in front
    // afterwards and does not count toward the width.
    std::string l1 = sp(pw), l2 = sp(pw);
    l1.replace(0, kTitleLen, kTitle);
    l1.replace(pw - 27, 16, kDate);
    char pg[16];
    // The number is right-adjusted in four places, so the field stays eight characters wide up to
    // page 9999.
    std::snprintf(pg, sizeof pg, "PAGE%4d", page);
    l1.replace(pw - 8, 8, pg);
    l2.replace(0, kTitleLen, std::string(kTitleLen, '-'));
    l2.replace(pw - 27, 16, std::string(16, '-'));
    l2.replace(pw - 8, 8, std::string(8, '-'));
    return std::string(1, ctl) + rtrim(l1) + "\n" + rtrim(l2) + "\n";
}

// A record-print prefix: record number, selection total, selection id.
std::string prefix(int recno, int tot, int id) {
    char buf[32];
    // The widths add up to 9 + 6 + 4 + 1 = 20 columns, which is why continuation lines and scales
    // below start with sp(20).
    std::snprintf(buf, sizeof buf, "%9d%6d%4d ", recno, tot, id);
    return buf;
}

// Column headings of record prints with DW = 10 and the length column.
const std::string kTop10 = "    INPUT   SEL SEL" + sp(11) + "  RECORD\n" +
                           "    RECNO   TOT ID.          1  LENGTH\n" +
                           "    -----   --- --- ....,....0  ------\n";
// The closing scale carries the tens digit in the scale itself, while the top headings put it on
// the line above.
const std::string kBot10 = sp(20) + "....,....1\n";
const std::string kDumpTop = "    INPUT   SEL SEL\n    RECNO   TOT ID.\n    -----   --- ---\n";

// Holds the objects that the printer's globals point to while a test runs. SetUp and TearDown may
// be called again inside a test to give each table case fresh state and a fresh directory.
class Prt : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        // The zone must be in force before vrkdatet formats kMoment below; otherwise the heading
        // date would follow the machine's local time and differ from kDate.
        tzset();
        unsetenv("QVLLST");
        // One work area is obtained for the whole run and refilled before each test, so the
        // pointers into it are set anew but the storage is never requested twice.
        static char *area = nullptr;
        if (area == nullptr) area = static_cast<char *>(vrkgcore(CM_WORKLEN, ' ', "cmw"));
        std::memset(area, ' ', CM_WORKLEN);
        // The part from CM_UX_OFF on holds numbers that tests read back, so it starts as zeros,
        // while the text areas before it start as blanks.
        std::memset(area + CM_UX_OFF, 0, CM_WORKLEN - CM_UX_OFF);
        cmwk = area + CM_WK_OFF;
        cmirec = area + CM_IREC_OFF;
        hd1 = area + CM_HD1_OFF;
        hd2 = area + CM_HD2_OFF;
        cmdate = area + CM_DATE_OFF;
        ux = area + CM_UX_OFF;
        // The heading line begins with two control bytes and its title follows at offset 2. The
        // first page shows the carriage return from offset 1, and later pages show a form feed
        // there.
        std::memcpy(hd1, "\n\r", 2);
        std::memcpy(hd1 + 2, kTitle, kTitleLen);
        std::memset(hd2, '-', kTitleLen);
        hd1l = 96;
        hd1o = 1;
        hd2l = 94;
        vrkdatet(cmdate, kMoment);
        prtwmax = 132;
        prtwdat = 100;
        prtlmax = 86;
        prreclen = 8;
        // With no lines left, the first print of any test has to start a page, which is how the
        // first heading appears without a separate request.
        prtlrem = 0;
        pageno = 0;
        lastptyp = 0;
        cmdumpenc = 0x7C3A;
        cmswpr = 0;
        cmswpr2 = PR2_LIST;
        cmsw6 = 0;
        cmlrecl = 0;
        cmfldlen = 0;
        cmset4(ux + UX_PD, prtlmax);
        seterr(0);
        // mkdtemp overwrites the X characters in place, so the template has to be a writable array
        // and not a string constant.
        char tmpl[] = "/tmp/qvlprtXXXXXX";
        dir = mkdtemp(tmpl);
        listpath = dir + "/QUAR.LST";
        logpath = dir + "/log";
        // Only a pointer is kept here, so listpath must stay unchanged while the list is in use.
        // Tests that point prtfnam at a local string set it back or close the list before that
        // string goes away.
        prtfnam = listpath.c_str();
        cmlogfil = fopen(logpath.c_str(), "w+");
        node = CN{};
        // A selection total of 1, id 1 and record count 1 give the prefix most tests expect; a
        // test wanting other numbers changes node or inrec before printing.
        node.seltot = 1;
        node.selid = 1;
        cnc = &node;
        inrec = FFREC{};
        inrec.reccnt = 1;
        ffinlast = &inrec;
    }

    void TearDown() override {
        // A test may end with output going to the log only, under which prints leave the list
        // alone, so list output is switched on again before the close request.
        cmswpr2 = PR2_LIST;
        qvlprt(cmirec, PT_CLOSE, 0);
        fclose(cmlogfil);
        cmlogfil = nullptr;
        // node and inrec are members of the fixture object and vanish with it, so the globals
        // pointing at them are cleared.
        cnc = nullptr;
        ffinlast = nullptr;
        prtfnam = nullptr;
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }

    static std::string slurp(const std::string &path) {
        std::string text;
        FILE *f = fopen(path.c_str(), "rb");
        // The marker text keeps a missing file distinct from an empty one in a failed comparison.
        if (f == nullptr) return "<no file>";
        int c;
        while ((c = getc(f)) != EOF) text.push_back(static_cast<char>(c));
        fclose(f);
        return text;
    }
    // The list file as it is once the lines waiting in its buffer are written.
    std::string list() {
        prtflush();
        return slurp(listpath);
    }
    std::string log() {
        // The log is still open as a stdio stream; its buffered text must reach the file before a
        // second handle reads it.
        fflush(cmlogfil);
        return slurp(logpath);
    }

    // A text line (type 2).
    void text(const char *s) {
        // qvlprt takes a writable pointer, so a constant string is copied first.
        std::string copy(s);
        qvlprt(copy.data(), PT_TEXT, 0);
    }
    // A field print of the given type, the record length being the field's.
    void field(const std::string &bytes, int type, int lrecl = -1) {
        std::vector<char> copy(bytes.begin(), bytes.end());
        copy.push_back('\0');
        // The length travels in cmfldlen, so a field may contain zero bytes. The extra NUL
        // appended above is not counted, and it gives even an empty field a valid address.
        cmfldlen = static_cast<int>(bytes.size());
        cmlrecl = lrecl < 0 ? cmfldlen : lrecl;
        qvlprt(copy.data(), type, node.selid);
    }
    // A control-statement line: carriage control, number area, text.
    void stmt(char cc, int n, const char *s) {
        // The first byte is the carriage control: '0' asks for a blank line before the statement,
        // a blank asks for none. The number is not in the line but is passed separately, and 0
        // leaves the number columns empty.
        char line[CM_IREC_LEN];
        std::memset(line, ' ', sizeof line);
        line[0] = cc;
        std::snprintf(line + IREC_TEXT, sizeof line - IREC_TEXT, "%s\n", s);
        qvlprt(line, PT_STMT, n);
    }
    // Opens the list with its first heading (the driver's first request).
    void openlist() { qvlprt(nullptr, PT_SPACE, 0); }

    std::string dir, listpath, logpath;
    CN node;
    FFREC inrec;  // the file of the last record read
};

TEST_F(Prt, FirstRequestWritesTheFirstHeadingLiterally) {
    qvlprt(nullptr, PT_SPACE, 1);
    // Spelled out instead of built with heading(), so that an error in that helper cannot hide one
    // in the printer. The 19 visible title characters and 86 blanks reach offset 105, where the
    // date begins.
    std::string l1 = "\rQUARVEL/SUN 2.08 at" + sp(86) + "2001/12/25 14:05" + sp(3) + "PAGE   1\n";
    std::string l2 =
        std::string(20, '-') + sp(85) + std::string(16, '-') + sp(3) + std::string(8, '-') + "\n";
    EXPECT_EQ(list(), l1 + l2 + "\n" + "\n");
    EXPECT_EQ(pageno, 1);
    // Three lines go to the heading with its blank line and one to the requested skip, so 82 of 86
    // remain.
    EXPECT_EQ(prtlrem, 86 - 3 - 1);
    // Both lengths grew to the page width: 132 columns for the underline line, and 2 more for the
    // title line's control bytes.
    EXPECT_EQ(hd1l, 134);
    EXPECT_EQ(hd2l, 132);
    // After the first heading the carriage return has been replaced by a form feed, ready for the
    // next page.
    EXPECT_EQ(hd1[1], '\f');
    int32_t pg = 0;
    ASSERT_EQ(cvpl(&pg, ux + UX_PGNO, 4), 0);
    EXPECT_EQ(pg, 1);
}

TEST_F(Prt, NarrowPageMovesDateAndPageOverTheTitle) {
    prtwmax = 66;
    openlist();
    EXPECT_EQ(list(), heading(1, '\r', 66) + "\n");
    // Columns 39-54 hold the date, 58-65 the page field.
    EXPECT_EQ(std::string(hd1 + 2 + 39, 16), kDate);
}

TEST_F(Prt, WiderPageAfterANarrowOneShowsTheWholeTitleAgain) {
    prtwmax = 66;
    openlist();
    prtwmax = 132;
    // Clearing SWPR_HEADOK makes the printer lay the heading out again for the new width, and
    // setting prtlrem to 0 makes the next line start a page so that the result is seen.
    cmswpr &= ~SWPR_HEADOK;
    prtlrem = 0;
    text("WIDE");
    EXPECT_EQ(list(), heading(1, '\r', 66) + "\n" + heading(2, '\f') + "\nWIDE\n");
}

TEST_F(Prt, NewTitleOnANarrowPageIsTakenAsGiven) {
    prtwmax = 66;
    openlist();
    std::memcpy(hd1 + 2, "A NEW TITLE", 11);  // as OPTION HEAD writes it
    // The title and these blanks cover 11 + 45 = 56 columns. That also wipes the old date at
    // columns 39-54, so the new date can only come from the heading being laid out again.
    std::memset(hd1 + 13, ' ', 45);
    std::memset(hd2, ' ', 56);
    std::memset(hd2, '-', 11);
    cmswpr &= ~SWPR_HEADOK;
    prtlrem = 0;
    text("T");
    std::string l1 = "\fA NEW TITLE" + sp(28) + kDate + sp(3) + "PAGE   2\n";
    std::string l2 =
        std::string(11, '-') + sp(28) + std::string(16, '-') + sp(3) + std::string(8, '-') + "\n";
    EXPECT_EQ(list(), heading(1, '\r', 66) + "\n" + l1 + l2 + "\nT\n");
}

TEST_F(Prt, ScalesFollowAChangeOfDataWidth) {
    prtwdat = 10;
    openlist();
    field("A", PT_RECC);
    // The text line closes the record block while DW is still 10, so the closing scale has the old
    // width. Only the next record print shows the headings for 20 columns.
    text("M");
    prtwdat = 20;
    cmswpr &= ~SWPR_HEADOK;
    field("B", PT_RECC);
    std::string top20 = "    INPUT   SEL SEL" + sp(21) + "  RECORD\n" +
                        "    RECNO   TOT ID.          1         2  LENGTH\n" +
                        "    -----   --- --- ....,....0....,....0  ------\n";
    EXPECT_EQ(list(), heading(1, '\r') + "\n" + kTop10 + prefix(1, 1, 1) + "A" + sp(15) + "1\n" +
                          kBot10 + "M\n" + top20 + prefix(1, 1, 1) + "B" + sp(25) + "1\n");
}

TEST_F(Prt, StatementLinesCarryTheirNumberAndSpacing) {
    openlist();
    stmt(' ', 1, "READ IN.DAT");
    stmt('0', 12, "PRINT");
    // Number 0 prints no digits or period, but the text still starts in column 9; with its own two
    // blanks the stars stand after 11 blanks.
    stmt(' ', 0, "  ****");
    stmt(' ', 123456, "X");
    EXPECT_EQ(list(), heading(1, '\r') + "\n" + "     1.  READ IN.DAT\n" + "\n" +
                          "    12.  PRINT\n" + sp(11) + "****\n" + "123456.  X\n");
    // Four statements and the blank line requested by '0' make five lines used below the heading.
    EXPECT_EQ(prtlrem, 86 - 3 - 5);
}

TEST_F(Prt, PageBreaksAtThePageDepth) {
    prtlmax = 10;
    text("A");  // heading, blank line, A: 6 lines left
    for (const char *s : {"B", "C", "D", "E", "F", "G"}) text(s);
    // A full page does not cause a heading by itself; page 2 begins only when H needs a line.
    EXPECT_EQ(prtlrem, 0);
    text("H\n");  // a trailing line feed is dropped
    EXPECT_EQ(list(), heading(1, '\r') + "\nA\nB\nC\nD\nE\nF\nG\n" + heading(2, '\f') + "\nH\n");
    EXPECT_EQ(pageno, 2);
}

TEST_F(Prt, StatementWithBlankLineOnTheLastLineStartsThePageWithALineFeed) {
    prtlmax = 10;
    text("A");
    for (const char *s : {"B", "C", "D", "E", "F"}) text(s);
    ASSERT_EQ(prtlrem, 1);
    // The blank line asked for by '0' takes the one line left, and the statement then opens page
    // 2. Under the new heading there is only the heading's own blank line.
    stmt('0', 5, "NEXT");
    EXPECT_EQ(list(), heading(1, '\r') + "\nA\nB\nC\nD\nE\nF\n" + "\n" + heading(2, '\f') + "\n" +
                          "     5.  NEXT\n");
}

TEST_F(Prt, StatementWithoutBlankLineFillsTheLastLine) {
    prtlmax = 10;
    text("A");
    for (const char *s : {"B", "C", "D", "E", "F"}) text(s);
    // Without the extra blank line the statement needs exactly the one line left, so no page is
    // turned.
    stmt(' ', 5, "LAST");
    EXPECT_EQ(list(), heading(1, '\r') + "\nA\nB\nC\nD\nE\nF\n     5.  LAST\n");
    EXPECT_EQ(pageno, 1);
}

// SPACE and LINE: how many line feeds they write and whether the next line
// starts a new page. PD 20; the heading uses lines 1-3.
struct SkipCase {
    const char *name;
    int used;     // text lines printed after the heading first
    int lastrec;  // a record print came last
    int type;
    int n;
    int feeds;     // line feeds written
    bool newpage;  // the next line begins page 2
};

TEST_F(Prt, SpaceAndLineTable) {
    const SkipCase cases[] = {
        {"SPACE 3 from line 4", 0, 0, PT_SPACE, 3, 3, false},
        {"SPACE 3 with two lines left", 15, 0, PT_SPACE, 3, 0, true},
        {"SPACE 2 with three left", 14, 0, PT_SPACE, 2, 2, false},
        {"SPACE 2 with three left after a record", 14, 1, PT_SPACE, 2, 0, true},
        {"SPACE 0", 0, 0, PT_SPACE, 0, 0, false},
        {"LINE 8 from line 4", 0, 0, PT_LINE, 8, 4, false},
        {"LINE 4 when line 4 is next", 0, 0, PT_LINE, 4, 0, false},
        {"LINE 10 when line 20 is next", 16, 0, PT_LINE, 10, 0, true},
    };
    for (const SkipCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new list file and page 1. The settings below must follow SetUp, which
        // puts the page depth back to 86.
        TearDown();
        SetUp();
        prtlmax = 20;
        cmset4(ux + UX_PD, prtlmax);
        // A value that no skip here would produce, so finding 0 after a page turn shows that the
        // field was really set.
        cmset4(ux + UX_LINE, 77);
        openlist();
        std::string want = heading(1, '\r') + "\n";
        for (int i = 0; i < c.used; i++) {
            text("U");
            want += "U\n";
        }
        // The type is set by hand, without printing a record, so the list contains no record lines
        // or scales to account for.
        if (c.lastrec) lastptyp = PT_RECC;
        cmswpr2 = PR2_LIST | PR2_LOG;
        qvlprt(nullptr, c.type, c.n);
        want += std::string(c.feeds, '\n');
        if (c.feeds > 0) {
            // Writing line feeds switches the log echo off, leaving list output alone in cmswpr2.
            EXPECT_EQ(cmswpr2, PR2_LIST);
        }
        if (c.newpage) {
            EXPECT_EQ(prtlrem, 0);
            EXPECT_EQ(cmget4(ux + UX_LINE), 0);
            EXPECT_EQ(cmget4(ux + UX_LINEREM), 20);
        }
        cmswpr2 = PR2_LIST;
        // The type set for the record case is replaced, as otherwise the text line would close a
        // record block that was never printed.
        lastptyp = PT_TEXT;
        text("X");
        want += c.newpage ? heading(2, '\f') + "\nX\n" : "X\n";
        EXPECT_EQ(list(), want);
    }
}

TEST_F(Prt, RecordColumnHeadingsAndScaleAtDataWidth100) {
    openlist();
    inrec.reccnt = 7;
    node.seltot = 3;
    node.selid = 2;
    field("HELLO", PT_RECC);
    text("END");
    // The 19 heading characters and 100 blanks put the hundreds digit at offset 119, directly
    // above data column 100, as the data starts at offset 20.
    std::string top1 = "    INPUT   SEL SEL" + sp(100) + "1" + "  RECORD\n";
    std::string top2 = "    RECNO   TOT ID. " +
                       std::string("         1         2         3         4         5") +
                       "         6         7         8         9         0" + "  LENGTH\n";
    std::string dots;
    for (int i = 0; i < 10; i++) dots += "....,....0";
    std::string top3 = "    -----   --- --- " + dots + "  ------\n";
    std::string bot1 = sp(20) +
                       "....,....1....,....2....,....3....,....4....,....5....,....6....,....7"
                       "....,....8....,....9....,....0\n";
    // The length is right-adjusted in the seven columns after the data area. HELLO leaves 95 of
    // 100 columns empty, and six more blanks come before the single digit, giving 101.
    std::string rec = "        7     3   2 HELLO" + sp(101) + "5\n";
    EXPECT_EQ(list(), heading(1, '\r') + "\n" + top1 + top2 + top3 + rec + bot1 + "END\n");
}

// Every record type on a short record and on one longer than DW (10 here).
struct RecCase {
    const char *name;
    int type;
    std::string bytes;
    std::string lines;  // what follows the column headings
};

TEST_F(Prt, RecordPrintTable) {
    // The length is given explicitly because the third byte is zero and would otherwise end the
    // string.
    const std::string shortrec("Ab\x00\x7F\x80\xC1", 6);
    const std::string p = prefix(1, 1, 1);
    // H prints the high hex digits above the low ones: 41 62 00 7F 80 C1 becomes 46078C over
    // 120F01. B puts the characters above those two lines, and M shows hex only for bytes without
    // a printable form. Types using several lines are preceded by a blank line, also between the
    // pieces of a long record. Lines left with nothing but blanks appear as bare line feeds. A
    // record of exactly twice DW takes two lines and no empty third.
    const RecCase cases[] = {
        {"N short", PT_RECN, shortrec, p + shortrec + sp(10) + "6\n"},
        {"C short", PT_RECC, shortrec, p + "Ab..\x80." + sp(10) + "6\n"},
        {"H short", PT_RECH, shortrec, "\n" + p + "46078C" + sp(10) + "6\n" + sp(20) + "120F01\n"},
        {"B short", PT_RECB, shortrec,
         "\n" + p + "Ab  \x80" + sp(11) + "6\n" + sp(20) + "46078C\n" + sp(20) + "120F01\n"},
        {"M short", PT_RECM, shortrec,
         "\n" + p +
             "Ab07\x80"
             "C" +
             sp(10) + "6\n" + sp(20) + "  0F 1\n"},
        {"C empty", PT_RECC, "", p + sp(16) + "0\n"},
        {"N long", PT_RECN, "ABCDEFGHIJK", p + "ABCDEFGHIJ" + sp(5) + "11\n" + sp(20) + "K\n"},
        {"C long", PT_RECC, "ABCDEFGHIJ\x01", p + "ABCDEFGHIJ" + sp(5) + "11\n" + sp(20) + ".\n"},
        {"H long", PT_RECH, "ABCDEFGHIJK",
         "\n" + p + "4444444444" + sp(5) + "11\n" + sp(20) + "123456789A\n" + "\n" + sp(20) +
             "4\n" + sp(20) + "B\n"},
        {"B long", PT_RECB, "ABCDEFGHIJ\x01",
         "\n" + p + "ABCDEFGHIJ" + sp(5) + "11\n" + sp(20) + "4444444444\n" + sp(20) +
             "123456789A\n" + "\n" + "\n" + sp(20) + "0\n" + sp(20) + "1\n"},
        {"M long", PT_RECM, "ABCDEFGHIJ\x01",
         "\n" + p + "ABCDEFGHIJ" + sp(5) + "11\n" + "\n" + "\n" + sp(20) + "0\n" + sp(20) + "1\n"},
        {"C twice DW", PT_RECC, "ABCDEFGHIJKLMNOPQRST",
         p + "ABCDEFGHIJ" + sp(5) + "20\n" + sp(20) + "KLMNOPQRST\n"},
    };
    for (const RecCase &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        prtwdat = 10;
        openlist();
        field(c.bytes, c.type);
        // No closing scale is expected, because the record block is still open when the list is
        // read.
        EXPECT_EQ(list(), heading(1, '\r') + "\n" + kTop10 + c.lines);
        EXPECT_EQ(lastptyp, c.type);
    }
}

TEST_F(Prt, RecordBlockClosedByTextAndHeadingsShownAgain) {
    prtwdat = 10;
    openlist();
    field("ONE", PT_RECC);
    field("TWO", PT_RECC);
    text("MSG");
    field("SIX", PT_RECC);
    // Closing the list also ends an open record block, so the last scale is written before the
    // file is closed.
    qvlprt(cmirec, PT_CLOSE, 0);
    std::string p = prefix(1, 1, 1);
    EXPECT_EQ(list(), heading(1, '\r') + "\n" + kTop10 + p + "ONE" + sp(13) + "3\n" + p + "TWO" +
                          sp(13) + "3\n" + kBot10 + "MSG\n" + kTop10 + p + "SIX" + sp(13) + "3\n" +
                          kBot10);
    EXPECT_EQ(prtfno, -1);
}

TEST_F(Prt, RecordLengthColumnOff) {
    prtwdat = 10;
    // Without the length column the headings lose RECORD, LENGTH and their dashes, and the data
    // line ends with the data.
    prreclen = 0;
    openlist();
    field("ABCDEFGHIJK", PT_RECC);
    EXPECT_EQ(list(), heading(1, '\r') + "\n" + "    INPUT   SEL SEL\n" +
                          "    RECNO   TOT ID.          1\n" + "    -----   --- --- ....,....0\n" +
                          prefix(1, 1, 1) + "ABCDEFGHIJ\n" + sp(20) + "K\n");
}

TEST_F(Prt, PrefixBeforeAnyInputShowsRecordZero) {
    prtwdat = 10;
    // With no input file to take a count from, the record number prints as 0, while the selection
    // numbers still come from node.
    ffinlast = nullptr;
    node.seltot = 12;
    node.selid = 345;
    openlist();
    field("Z", PT_RECN);
    EXPECT_EQ(list(), heading(1, '\r') + "\n" + kTop10 + "        0    12 345 Z" + sp(15) + "1\n");
}

TEST_F(Prt, RecordPrintNeedingMoreLinesThanLeftStartsANewPage) {
    prtlmax = 12;
    prtwdat = 10;
    text("X");            // 8 lines left
    field("A", PT_RECC);  // headings and one line: 4 left
    field("B", PT_RECC);  // 3 left
    field("C", PT_RECH);  // needs 4: new page, no blank line under the heading
    // The open block is finished on the old page, so its scale stands before the page 2 heading
    // and the column headings are repeated there. The record C is byte 43, hence a 4 over a 3.
    std::string p = prefix(1, 1, 1);
    EXPECT_EQ(list(), heading(1, '\r') + "\nX\n" + kTop10 + p + "A" + sp(15) + "1\n" + p + "B" +
                          sp(15) + "1\n" + kBot10 + heading(2, '\f') + kTop10 + "\n" + p + "4" +
                          sp(15) + "1\n" + sp(20) + "3\n");
}

TEST_F(Prt, WideGeometryIsLimitedToThePrintBuffers) {
    prtwmax = 400;
    prtwdat = 400;
    prreclen = 8;
    openlist();
    EXPECT_EQ(list(), heading(1, '\r', PRT_PWMAX) + "\n");
    // The record length of 5 differs from the field length on purpose: the length column must show
    // the record's length, while the splitting follows the field's.
    field(std::string(PRT_DWMAX + 1, 'x'), PT_RECN, 5);
    std::string body = list().substr(heading(1, '\r', PRT_PWMAX).size() + 1);
    // Three heading lines, then the first piece of DWMAX bytes with its
    // length column, then the one byte left.
    size_t pos = 0;
    // Steps over the three column heading lines, leaving pos at the start of the first data line.
    for (int i = 0; i < 3; i++) pos = body.find('\n', pos) + 1;
    std::string first = body.substr(pos, body.find('\n', pos) - pos);
    EXPECT_EQ(first, prefix(1, 1, 1) + std::string(PRT_DWMAX, 'x') + sp(6) + "5");
    EXPECT_EQ(body.substr(body.find('\n', pos) + 1), sp(20) + "x\n");
}

// Dump lines at PW 132: offset, eight groups, the frames in columns 85 and 118.
std::string hexline(int off, const std::string &hex, const std::string &chars, char fl = '|',
                    char fr = '|') {
    char o[8];
    std::snprintf(o, sizeof o, "%04X", off);
    // The line is 119 columns, up to and including the right frame at 118. The 32 characters
    // occupy 86-117, so a short last line leaves blanks inside the frames without moving them.
    std::string line = sp(119);
    line.replace(2, 4, o);
    line.replace(8, hex.size(), hex);
    line[85] = fl;
    line.replace(86, chars.size(), chars);
    line[118] = fr;
    return rtrim(line) + "\n";
}

const std::string kA8 = "41414141 41414141 41414141 41414141  41414141 41414141 41414141 41414141";

// The line above a dump carries the usual 20-column prefix, eight blanks and the record length in
// five places.
std::string dumpfirst(int lrecl) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%5d", lrecl);
    return prefix(1, 1, 1) + sp(8) + buf + "\n";
}

TEST_F(Prt, DumpOfRepeatedBytesShowsASameLine) {
    openlist();
    field(std::string(64, 'A'), PT_DUMP);
    // The second 32 bytes repeat the first, so one line stands for 0020-003F. The range end is
    // shown because the run reaches the end of the field, and colons take the place of the normal
    // frames.
    EXPECT_EQ(list(), heading(1, '\r') + "\n" + kDumpTop + dumpfirst(64) +
                          hexline(0, kA8, std::string(32, 'A')) + "  0020-003F  =same=" + sp(66) +
                          ":" + sp(32) + ":\n");
}

TEST_F(Prt, DumpRunOfTwoLinesShowsItsCount) {
    openlist();
    field(std::string(96, 'A'), PT_DUMP);
    EXPECT_EQ(list(), heading(1, '\r') + "\n" + kDumpTop + dumpfirst(96) +
                          hexline(0, kA8, std::string(32, 'A')) + "  0020-005F  =same=" + sp(10) +
                          "(2 lines)" + sp(47) + ":" + sp(32) + ":\n");
}

TEST_F(Prt, DumpRunInsideTheFieldThenAShortLine) {
    openlist();
    std::string bytes = std::string(96, 'A') + "BBBBCC";
    field(bytes, PT_DUMP);
    // A run followed by a different line shows only its start offset. The next line's offset, 0x60
    // = 96, tells where it stopped.
    std::string same = "  0020       =same=" + sp(10) + "(2 lines)" + sp(47) + ":" + sp(32) + ":\n";
    EXPECT_EQ(list(), heading(1, '\r') + "\n" + kDumpTop + dumpfirst(102) +
                          hexline(0, kA8, std::string(32, 'A')) + same +
                          hexline(0x60, "42424242 4343", "BBBBCC"));
}

TEST_F(Prt, DumpAllShowsEveryLine) {
    cmsw6 = SW6_DUMPALL;
    openlist();
    field(std::string(64, 'A'), PT_DUMP);
    EXPECT_EQ(list(), heading(1, '\r') + "\n" + kDumpTop + dumpfirst(64) +
                          hexline(0, kA8, std::string(32, 'A')) +
                          hexline(0x20, kA8, std::string(32, 'A')));
}

// The character column of each dump type, the frames of a print statement.
TEST_F(Prt, DumpTypesTable) {
    std::string bytes;
    // The values rise from 1F to 46 with 80 in place of the blank at 20. That gives one
    // unprintable byte, one high byte and no two equal lines, so nothing is collapsed.
    for (int i = 0; i < 40; i++) bytes.push_back(static_cast<char>(i == 1 ? 0x80 : 0x1F + i));
    // 1F 80 21 22 ... 45
    std::string hex1 = "1F802122 23242526 2728292A 2B2C2D2E  2F303132 33343536 3738393A 3B3C3D3E";
    std::string hex2 = "3F404142 43444546";
    std::string raw1 = bytes.substr(0, 32), raw2 = bytes.substr(32);
    // D changes only the unprintable 1F to a period and keeps 80, whereas DA and DE show the bytes
    // as they are.
    std::string tc1 = "." + raw1.substr(1);
    struct {
        const char *name;
        int type;
        bool stmtframes;
        std::string lines;
    } cases[] = {
        {"D", PT_DUMP, false, hexline(0, hex1, tc1) + hexline(0x20, hex2, raw2)},
        {"DX", PT_DUMPX, false, "  0000  " + hex1 + "\n" + "  0020  " + hex2 + "\n"},
        {"DA", PT_DUMPA, false, hexline(0, hex1, raw1) + hexline(0x20, hex2, raw2)},
        {"DE", PT_DUMPE, true,
         hexline(0, hex1, raw1, '*', '*') + hexline(0x20, hex2, raw2, '*', '*')},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.stmtframes) {
            node.type2 = CN2_PRINT;
            // The high byte of cnval is the frame of ordinary lines and the low byte that of
            // =same= lines. No line repeats here, so '+' must not appear.
            node.cnval = ('*' << 8) | '+';
        }
        openlist();
        field(bytes, c.type);
        EXPECT_EQ(list(), heading(1, '\r') + "\n" + kDumpTop + dumpfirst(40) + c.lines);
    }
}

TEST_F(Prt, DumpFramesAndDumpAllOfAPrintStatement) {
    node.type2 = CN2_PLOG;
    // Both halves show here: '[' frames the first line and '=' the collapsed one.
    node.cnval = ('[' << 8) | '=';
    node.cnflags = 0;
    cmsw6 = SW6_DUMPALL;  // the statement's own setting wins
    openlist();
    field(std::string(64, 'A'), PT_DUMP);
    EXPECT_EQ(list(), heading(1, '\r') + "\n" + kDumpTop + dumpfirst(64) +
                          hexline(0, kA8, std::string(32, 'A'), '[', '[') +
                          "  0020-003F  =same=" + sp(66) + "=" + sp(32) + "=\n");
}

TEST_F(Prt, DumpOnANarrowPageHasFewerGroups) {
    prtwmax = 80;  // five groups, no extra blank, frames in columns 57 and 78
    openlist();
    field(std::string(20, 'B'), PT_DUMP);
    // Five groups with single blanks end at column 51, and five blanks lead to the frame in 57.
    // Each line covers 20 bytes, so the field fills exactly one.
    std::string line = "  0000  42424242 42424242 42424242 42424242 42424242" + sp(5) + "|" +
                       std::string(20, 'B') + "|\n";
    EXPECT_EQ(list(), heading(1, '\r', 80) + "\n" + kDumpTop + dumpfirst(20) + line);
}

TEST_F(Prt, DumpAfterARecordBlockClosesItWithoutDumpHeadings) {
    prtwdat = 10;
    openlist();
    field("R", PT_RECC);
    field("AAAA", PT_DUMP);
    field("AAAA", PT_DUMP);  // same type again: no headings
    // The first dump ends the record block with its scale, and neither dump prints the dump
    // headings, unlike a dump that comes first on the page.
    std::string d = dumpfirst(4) + hexline(0, "41414141", "AAAA");
    EXPECT_EQ(list(), heading(1, '\r') + "\n" + kTop10 + prefix(1, 1, 1) + "R" + sp(15) + "1\n" +
                          kBot10 + d + d);
}

TEST_F(Prt, PlainFieldLines) {
    openlist();
    field("PLAIN TEXT  ", PT_PLAIN);
    // The literal is split so that B is not read as part of the hex escape. The control byte must
    // reach the list unchanged.
    field(std::string("A\x01"
                      "B",
                      3),
          PT_REPORT);
    EXPECT_EQ(list(), heading(1, '\r') + "\n" + "PLAIN TEXT\n" +
                          std::string("A\x01"
                                      "B\n"));
}

TEST_F(Prt, CloseBeforeOpenDoesNothingAndReopenAppends) {
    qvlprt(cmirec, PT_CLOSE, 0);
    struct stat st;
    // A close request must not create the list file either.
    EXPECT_NE(stat(listpath.c_str(), &st), 0);
    text("FIRST");
    qvlprt(cmirec, PT_CLOSE, 0);
    EXPECT_EQ(prtfno, -1);
    text("AGAIN");
    // Opening again keeps what the file held and starts a new page. The page number runs on, so
    // the second heading is page 2 with a form feed.
    EXPECT_EQ(list(), heading(1, '\r') + "\nFIRST\n" + heading(2, '\f') + "\nAGAIN\n");
}

TEST_F(Prt, ListNameFromQvllstThenDefault) {
    prtfnam = nullptr;
    std::string alt = dir + "/ALT.LST";
    setenv("QVLLST", alt.c_str(), 1);
    text("VIA ENV");
    prtflush();
    EXPECT_EQ(slurp(alt), heading(1, '\r') + "\nVIA ENV\n");
    qvlprt(cmirec, PT_CLOSE, 0);
    unsetenv("QVLLST");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The default name is relative, so the test moves into its own directory, where that name is
    // the same file as listpath. The old directory is restored before the list is compared.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    text("DEFAULT");
    qvlprt(cmirec, PT_CLOSE, 0);
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(list(), heading(2, '\f') + "\nDEFAULT\n");
}

TEST_F(Prt, StandardStreamsAsList) {
    for (const char *name : {"stdout", "STDERR", "StdErr"}) {
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        prtfnam = name;
        bool err = name[3] == 'E' || name[3] == 'e';
        if (err)
            testing::internal::CaptureStderr();
        else
            testing::internal::CaptureStdout();
        // Capturing has to begin after SetUp and before this print, and the close request pushes
        // out the lines before the captured text is fetched.
        text("HELLO");
        qvlprt(cmirec, PT_CLOSE, 0);
        std::string got =
            err ? testing::internal::GetCapturedStderr() : testing::internal::GetCapturedStdout();
        EXPECT_EQ(got, heading(1, '\r') + "\nHELLO\n");
        EXPECT_NE(fcntl(err ? 2 : 1, F_GETFD), -1);  // the stream stays open
    }
}

// Only the whole names stand for a stream; a file named like one is a file.
TEST(PrtStdStream, WhichNamesAreStreams) {
    const struct {
        const char *name;
        int stream;
    } cases[] = {
        {"stdout", STDOUT_FILENO},
        {"STDOUT", STDOUT_FILENO},
        {"StdErr", STDERR_FILENO},
        {"stderr", STDERR_FILENO},
        {"stdout.lst", -1},
        {"std", -1},
        {"stdin", -1},
        {"QUAR.LST", -1},
        {"", -1},
    };
    for (const auto &c : cases) EXPECT_EQ(prtstdstream(c.name), c.stream) << c.name;
}

TEST_F(Prt, LogEchoAndTheCutOfWholeRecordLines) {
    openlist();
    // The node keeps only a pointer to the descriptor, so it has static storage and is cleared
    // before use.
    static FLD whole;
    whole = FLD{};
    // A length kind of LEN_LRECL with fdlval 0 means the whole record. The log line then loses the
    // Bs in columns 80-84 and the blanks before them, leaving 75 As, while the list keeps the full
    // line.
    whole.fdlkind = LEN_LRECL;
    node.type2 = CN2_PLOG;
    node.cnfld4 = &whole;
    cmswpr2 = PR2_LIST | PR2_LOG;
    std::string rec = std::string(75, 'A') + sp(5) + "BBBBB";
    field(rec, PT_PLAIN);
    whole.fdlval = 2;  // the record length and more: not the whole record
    field(rec, PT_PLAIN);
    cmswpr2 = PR2_LOG;  // log only: the list is left alone
    field("SHORT  ", PT_PLAIN);
    EXPECT_EQ(list(), heading(1, '\r') + "\n" + rec + "\n" + rec + "\n");
    EXPECT_EQ(log(), std::string(75, 'A') + "\n" + rec + "\n" + "SHORT\n");
    EXPECT_EQ(lastptyp, PT_PLAIN);
}

TEST_F(Prt, UxLineCountersFollowThePage) {
    cmswpr2 = PR2_LIST | PR2_UXLINE;
    text("ONE");
    // The counters include the heading: three lines plus ONE make 4 used and 86 - 4 = 82 left. The
    // skip of 2 then moves both by two.
    EXPECT_EQ(cmget4(ux + UX_LINE), 4);
    EXPECT_EQ(cmget4(ux + UX_LINEREM), 82);
    qvlprt(nullptr, PT_SPACE, 2);
    EXPECT_EQ(cmget4(ux + UX_LINE), 6);
    EXPECT_EQ(cmget4(ux + UX_LINEREM), 80);
}

struct TableCase {
    unsigned char byte, tb, mz, mn, hz, hn;
};

TEST(PrtTables, PrintTablesAndTran256) {
    // The rows sit at the edges of what counts as printable: 7E is, 7F is not, and 80 is while 81
    // is not. For 7F ttab_mz and ttab_mn give 7 and F, for 41 they give A and a blank, and ttab_hz
    // and ttab_hn give the two hex digits whatever the byte.
    const TableCase cases[] = {
        {0x41, 'A', 'A', ' ', '4', '1'}, {0x80, 0x80, 0x80, ' ', '8', '0'},
        {0x7F, ' ', '7', 'F', '7', 'F'}, {0x0A, ' ', '0', 'A', '0', 'A'},
        {0xFF, ' ', 'F', 'F', 'F', 'F'}, {0x20, ' ', ' ', ' ', '2', '0'},
        {0x7E, '~', '~', ' ', '7', 'E'}, {0x00, ' ', '0', '0', '0', '0'},
        {0x81, ' ', '8', '1', '8', '1'}, {0x1F, ' ', '1', 'F', '1', 'F'},
    };
    for (const TableCase &c : cases) {
        SCOPED_TRACE(c.byte);
        EXPECT_EQ(ttab_tb[c.byte], c.tb);
        EXPECT_EQ(ttab_mz[c.byte], c.mz);
        EXPECT_EQ(ttab_mn[c.byte], c.mn);
        EXPECT_EQ(ttab_hz[c.byte], c.hz);
        EXPECT_EQ(ttab_hn[c.byte], c.hn);
    }
    unsigned char area[] = {'A', 0x01, 'B', 0x02, 0x03};
    // The area is translated in place and the result points just past the last nonblank byte, so
    // the difference from the start is the trimmed length: 3 here, and 0 for an area that becomes
    // all blank.
    EXPECT_EQ(tran256(area, 5, ttab_tb), area + 3);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(area), 5), "A B  ");
    unsigned char blank[] = {0x01, 0x02};
    EXPECT_EQ(tran256(blank, 2, ttab_tb), blank);
}

// Replies run in a child process that has left its controlling terminal
// (or taken a pseudo-terminal as its own), so no test waits on the user.
class PrtReply : public Prt {
  protected:
    // Prints an 8-byte prompt to the log with a reply field attached, so the answer lands in the
    // caller's buffer of len bytes. The log is switched to stderr because EXPECT_EXIT matches what
    // the child writes there.
    void logwithreply(char *field, int len) {
        static FLD reply;
        reply = FLD{};
        reply.fdpkind = POS_ADDR;
        reply.fddata = field;
        reply.fdlkind = LEN_CONST;
        reply.fdlval = len;
        node.type2 = CN2_LOG;
        node.cnfld3 = &reply;
        cmswpr2 = PR2_LOG;
        cmlogfil = stderr;
        std::string prompt = "ANSWER? ";
        cmfldlen = static_cast<int>(prompt.size());
        qvlprt(prompt.data(), PT_PLAIN, 1);
    }
};

TEST_F(PrtReply, WithoutATerminalSetsError570) {
    FILE *mine = cmlogfil;
    // After setsid the child has no terminal to ask. The reply field is blanked, the reply length
    // keeps its earlier 99, and the prompt line is ended with a line feed. Differing exit codes
    // tell a failed setup (9) from a failed check (3).
    EXPECT_EXIT(
        {
            if (setsid() < 0) _exit(9);
            cmset4(ux + UX_REPLYL, 99);
            char f[10];
            std::memset(f, 'x', sizeof f);
            logwithreply(f, 10);
            bool ok = cmerrnum == 570 && std::string(f, 10) == sp(10) &&
                      cmget4(ux + UX_REPLYL) == 99 && (cmswpr2 & PR2_CONIN) == 0;
            _exit(ok ? 0 : 3);
        },
        testing::ExitedWithCode(0), "^ANSWER\\? \n$");
    cmlogfil = mine;
}

TEST_F(PrtReply, ReadsTheAnswerFromTheControllingTerminal) {
    FILE *mine = cmlogfil;
    // Both answers are written before the prompts, so no read can block. "yes please" is cut to
    // three bytes and the rest of that line is dropped, since the second reply is "ok", padded to
    // "ok " with length 2. The slave is opened after setsid because only a session leader without
    // a terminal can acquire one this way. No line feed follows either prompt.
    EXPECT_EXIT(
        {
            int master = posix_openpt(O_RDWR | O_NOCTTY);
            if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) _exit(8);
            if (setsid() < 0) _exit(9);
            int slave = ::open(ptsname(master), O_RDWR);  // becomes the controlling terminal
            if (slave < 0) _exit(10);
            const char answers[] = "yes please\nok\n";
            if (write(master, answers, sizeof answers - 1) != sizeof answers - 1) _exit(11);
            char f[3];
            logwithreply(f, 3);
            bool ok = std::string(f, 3) == "yes" && cmget4(ux + UX_REPLYL) == 3 &&
                      (cmswpr2 & PR2_CONIN) != 0 && cmerrnum == 0;
            logwithreply(f, 3);
            ok = ok && std::string(f, 3) == "ok " && cmget4(ux + UX_REPLYL) == 2;
            _exit(ok ? 0 : 3);
        },
        testing::ExitedWithCode(0), "^ANSWER\\? ANSWER\\? $");
    cmlogfil = mine;
}

// The size of the file at path, -1 when there is none.
long filesize(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

TEST_F(Prt, LinesOfAPlainListFileWaitUntilTheBufferIsFullOrWritten) {
    text("WAITING");
    // The size is 0 and not -1: the file was opened and created, but its lines are still in the
    // buffer.
    EXPECT_EQ(filesize(listpath), 0);
    prtflush();
    std::string first = heading(1, '\r') + "\nWAITING\n";
    EXPECT_EQ(slurp(listpath), first);
    // A buffer's worth of lines goes out without being asked; the rest waits.
    std::string line(99, 'L');
    // Each line is 100 bytes with its line feed, so this many lines exceed the buffer by
    // themselves.
    int lines = PRT_BUFLEN / 100 + 1;
    for (int i = 0; i < lines; ++i) text(line.c_str());
    long written = filesize(listpath);
    EXPECT_GT(written, static_cast<long>(first.size()));
    EXPECT_LT(written, static_cast<long>(first.size()) + 100L * lines);
    qvlprt(cmirec, PT_CLOSE, 0);
    std::string all = slurp(listpath);
    long found = 0;
    // Occurrences are counted instead of comparing the whole file, so page headings may fall
    // between the lines. The line feed in the pattern allows only one match for each line.
    for (size_t at = all.find(line + "\n"); at != std::string::npos;
         at = all.find(line + "\n", at + 1))
        ++found;
    EXPECT_EQ(found, lines);
}

TEST_F(Prt, LinesEchoedToTheLogGoOutAtOnce) {
    text("BEFORE");
    cmswpr2 = PR2_LIST | PR2_LOG;
    text("ECHOED");
    // slurp is used without a flush. The earlier line waiting in the buffer goes out too, and in
    // its proper order.
    EXPECT_EQ(slurp(listpath), heading(1, '\r') + "\nBEFORE\nECHOED\n");
}

TEST_F(Prt, AListThatIsAPipeGetsEachLineAsItIsMade) {
    std::string fifo = dir + "/LIST.PIPE";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The reading end is opened first, because opening a FIFO for writing waits for a reader.
    // O_NONBLOCK keeps this open and the later read from hanging when nothing has been written.
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    prtfnam = fifo.c_str();
    text("SEEN AT ONCE");
    char got[4096];
    ssize_t n = read(reader, got, sizeof got);
    EXPECT_EQ(std::string(got, n > 0 ? n : 0), heading(1, '\r') + "\nSEEN AT ONCE\n");
    qvlprt(cmirec, PT_CLOSE, 0);
    close(reader);
    // fifo is local to this test, so prtfnam is pointed back at the fixture's string before
    // TearDown prints again.
    prtfnam = listpath.c_str();
}

TEST_F(Prt, EveryEndingOfTheProcessWritesTheWaitingLines) {
    // The run ends through exit from wherever it is (a logic error, a
    // storage failure): the lines made so far are in the file.
    EXPECT_EXIT(
        {
            text("LAST WORDS");
            std::exit(23);
        },
        testing::ExitedWithCode(23), "");
    // The child wrote the file, and the parent has not opened the list itself, so reading it
    // directly shows only what the exit flushed.
    EXPECT_EQ(slurp(listpath), heading(1, '\r') + "\nLAST WORDS\n");
}

TEST_F(Prt, FailureExits) {
    // The fixture's log is set aside and put back at the end, so that TearDown closes it and not
    // stderr.
    FILE *mine = cmlogfil;
    cmlogfil = stderr;
    EXPECT_EXIT(qvlprt(cmirec, 3, 0), testing::ExitedWithCode(5), "^Print Type 0x3 invalid.\n$");
    EXPECT_EXIT(qvlprt(cmirec, 0x15, 0), testing::ExitedWithCode(5), "Print Type 0x15 invalid.");
    std::string bad = dir + "/no/such/x.lst";
    prtfnam = bad.c_str();
    // The failure, the system's reason, and what the exit status means.
    EXPECT_EXIT(text("X"), testing::ExitedWithCode(1),
                "^Open .*/no/such/x.lst failed.\nqvl208: .*/no/such/x.lst: No such file or "
                "directory\nqvl208: return code 1: the list file could not be opened\n$");
    // Every write to this Linux device fails for lack of space. The line is not held back in the
    // buffer here, so the print request itself ends the process.
    prtfnam = "/dev/full";
    EXPECT_EXIT(text("X"), testing::ExitedWithCode(77),
                "^Write /dev/full failed.\nqvl208: /dev/full: No space left on device\n"
                "qvl208: return code 77: a line could not be written to the list file\n$");
    prtfnam = listpath.c_str();
    cmlogfil = mine;
}

}  // namespace

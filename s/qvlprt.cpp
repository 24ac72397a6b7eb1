// The list-file printer: the list file with its pages and headings, the echo
// of print lines to the log, the replies read from the terminal, and every
// print format of records, fields and dumps.
//
// Every request goes through qvlprt. A record or dump print builds its lines
// in preca, whose byte 0 is a placeholder so that print column c is byte
// c + 1, and hands them to putphys one physical line at a time.
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "qvlcm.h"
#include "qvlcn.h"
#include "qvlerr.h"
#include "qvlfa.h"
#include "qvlfld.h"
#include "qvlgg.h"
#include "qvlprt.h"
#include "qvlpt.h"
#include "qvlss.h"
#include "vrkcv.h"
#include "vrkedt.h"
#include "vrkfio.h"
#include "vrkgcore.h"
#include "vrktran.h"

int prtwmax = PRT_DEFPW;
int prtwdat = PRT_DEFDW;
int prtlmax = PRT_DEFPD;
int prreclen = PRT_DEFRECLEN;
int prtlrem = 0;
int pageno = 0;
const char *prtfnam = nullptr;
int cmdumpenc = PRT_DUMPENC;
int cmswpr2 = PR2_LIST;
int prtfno = -1;
int lastptyp = 0;
FILE *conin = nullptr;

enum : int {
    RC_OPENFAIL = 1,     // exit status: the list file cannot be opened
    RC_WRITEFAIL = 77,   // exit status: a write to the list file fell short
    RC_BADTYPE = 5,      // exit status: a print type outside the table
    PRT_RECLENW = 8,     // columns of the record-length column when it is on
    PRT_CLEARW = 132,    // print columns blanked between lines of dumps
    PRT_PREFIX = 20,     // columns of the record-print line prefix
    PRT_DUMPHDR = 19,    // columns of the dump column headings
    PRT_DUMPFIRST = 34,  // columns of a dump's first line
    PRT_LOGCUT = 80,     // longest log echo of a whole-record print line
    PRT_LFRUN = 256,     // line feeds written by one physical line of a skip
    PRT_FIRSTDUMP = 11,  // print types from here on print no blank line under the heading
    HD1_COL0 = 2,        // byte of hd1 that holds print column 0
    HD1_CTL = 1,         // byte of hd1 that holds its control character
    HD1_TITLEEND = 58,   // first byte of hd1 after the title
    HD_TITLELEN = 56,    // bytes of the title and of its underline
    HD2_TITLEEND = 56,   // first byte of hd2 after the title's underline
    HD_DATECOL = 27,     // the date starts this many columns before the page's end
    HD_DATELEN = 16,     // yyyy/mm/dd hh:mm
    HD_PAGECOL = 8,      // "PAGE9999" starts this many columns before the page's end
    HD_PAGEDIGITS = 4,   // digits of the page number
    HD_GAPCOL = 11,      // the gap between the two underlines starts here from the end
    HD_GAPLEN = 3,       // columns of that gap
    HD_UNDERLEN = 27,    // columns underlined under date and page
    DATE_TEXTPOS = 34,   // date block: yyyy/mm/dd hh:mm:ss.0
    SEL_RECNO = 0,       // record-print prefix: record number, selection total, selection id
    SEL_TOTAL = 9,
    SEL_ID = 15,
    STMT_NUMPOINT = 7,     // byte of a statement line that holds the point after its number
    DUMP_MAXGROUPS = 8,    // four-byte groups per dump line at most
    DUMP_PWFIXED = 15,     // page columns a dump line needs besides its groups
    DUMP_PWPERGROUP = 13,  // page columns per group: hexadecimal digits and characters
    DUMP_GAPGROUPS = 5,    // lines of more groups have a blank after the fourth-last
    DUMP_FRAMEPAD = 12,    // columns before the left frame besides the groups
    DUMP_GROUP = 4,        // bytes per group
    DUMP_GROUPCOLS = 9,    // eight hexadecimal digits and a blank
    DUMP_HEXCOL = 8,       // column of the first group
    DUMP_OFFCOL = 2,       // column of the line's offset
    DUMP_ENDCOL = 6,       // "-" and the end offset of a run that reaches the end
    DUMP_SAMECOL = 13,     // "=same="
    DUMP_COUNTCOL = 23,    // line count of a run
    DUMP_LINESCOL = 32,    // "lines)"
    DUMP_SAMEW = 38,       // columns a "=same=" line leaves behind
    DUMP_RECLCOL = 28,     // record length on the first line
};

static char preca[PRT_LINELEN];  // the print line of record and dump prints
static char top1[PRT_LINELEN];   // column headings and scales, built for scaledw
static char top2[PRT_LINELEN];
static char top3[PRT_LINELEN];
static char bot1[PRT_LINELEN];
static int scaledw = -1;     // data width the scales were built for
static char cmnull[1] = "";  // a blank line
static int ptyp;             // print type of the request being carried out
static char *pd;             // data of the request; the piece being printed
static int pdlen;            // bytes left at pd
static int minlin;           // lines a record or dump print needs on the page
static int pagepos;          // byte of hd1 that receives the page number
static const char *prtopen;  // name of the open list file, for messages
static bool prtreopen;       // the list was closed once: a reopen appends
// The title and its underline before the last heading build placed date and
// page field over their end (on a narrow page), and what it left there.
static char hd1title[HD_TITLELEN];
static char hd1shown[HD_TITLELEN];
static char hd2title[HD_TITLELEN];
static char hd2shown[HD_TITLELEN];
static bool hdkept;  // the four copies are set

// Lines of a list file that nobody watches wait here and go out in blocks:
// a dump of a large file is then a few thousand writes instead of one a line.
static char prtbuf[PRT_BUFLEN];
static int prtbufused;     // bytes of prtbuf waiting to be written
static bool prtblocks;     // the open list is a plain file: its lines may wait in prtbuf
static bool prtatexitset;  // prtexitflush is registered to run at the process's end

// A list file that is a plain file is opened, not truncated, when the first
// line is printed, in the middle of the control input: a statement not read
// yet may name it as an input. Its lines wait in memory until the control
// input has ended and it is known to be none of the run's other files
// (prtsettle).
static bool prtdefer;     // set by the driver while the statements are read
static bool prtpending;   // the list file is open, its lines wait in prtearly
static char *prtearly;    // those lines, each with its line feed (tag "lstq")
static int prtearlyused;  // bytes of prtearly in use
static int prtearlyroom;  // bytes it holds

// How one print type turns the data of a group into lines: the table for
// the first line (null: untranslated) and for the further lines of records
// shown vertically (null: none). A group with further lines starts with a
// blank line.
struct PRTFMT {
    int type;    // CN_TYP3
    int minlin;  // lines of one group plus one
    const unsigned char *line1;
    const unsigned char *line2;
    const unsigned char *line3;
};

static const PRTFMT prtfmts[] = {
    {PT_DUMP, 2, ttab_tc, nullptr, nullptr},  {PT_DUMPX, 2, nullptr, nullptr, nullptr},
    {PT_DUMPA, 2, nullptr, nullptr, nullptr}, {PT_DUMPE, 2, nullptr, nullptr, nullptr},
    {PT_RECN, 2, nullptr, nullptr, nullptr},  {PT_RECC, 2, ttab_tc, nullptr, nullptr},
    {PT_RECH, 4, ttab_hz, ttab_hn, nullptr},  {PT_RECB, 5, ttab_tb, ttab_hz, ttab_hn},
    {PT_RECM, 4, ttab_mz, ttab_mn, nullptr},
};

// The fixed left parts of the column headings.
static const char top1txt[] = "    INPUT   SEL SEL";
static const char top2txt[] = "    RECNO   TOT ID.";
static const char top3txt[] = "    -----   --- ---";

// prtfmt: the format of a dump or record type; null for the other types.
static const PRTFMT *prtfmt(int type) {
    for (const PRTFMT &f : prtfmts)
        if (f.type == type) return &f;
    return nullptr;
}

static bool isdump(int type) {
    return type >= PT_DUMP && type <= PT_DUMPE;
}
static bool isrec(int type) {
    return type >= PT_RECN && type <= PT_RECM;
}

// prtvalid: whether type is one of the print types.
static bool prtvalid(int type) {
    switch (type) {
        case PT_STMT:
        case PT_TEXT:
        case PT_CLOSE:
        case PT_SPACE:
        case PT_LINE:
        case PT_PLAIN:
        case PT_REPORT: return true;
        default: return prtfmt(type) != nullptr;
    }
}

static int clampi(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// prtpw, prtdw: page and data width as the print buffers can hold them.
static int prtpw() {
    return clampi(prtwmax, PRT_PWMIN, PRT_PWMAX);
}
static int prtdw() {
    return clampi(prtwdat, PRT_DWMIN, PRT_DWMAX);
}
// prtext: width of the record-length column, 0 when it is off.
static int prtext() {
    return prreclen != 0 ? PRT_RECLENW : 0;
}
// col: the byte of preca that holds print column c.
static char *col(int c) {
    return preca + 1 + c;
}

static FILE *logstream() {
    return cmlogfil != nullptr ? cmlogfil : stderr;
}

// prtreason: the log line that gives the system's reason for a failed open
// or write of the list file (none when the system gave none).
static void prtreason(const char *name, int reason) {
    if (reason != 0) fprintf(logstream(), "qvl208: %s: %s\n", name ? name : "", strerror(reason));
}

// prtwritemsg: the log lines of a write to the list file that failed, for
// the system's reason (0 when it gave none).
static void prtwritemsg(int reason) {
    fprintf(logstream(), "Write %s failed.\n", prtopen != nullptr ? prtopen : "");
    prtreason(prtopen, reason);
}

// prtdie: ends the run with status rc after writing the message on the log.
// The list file cannot be opened or written: the log's last line says what
// the status means (a bad print type is an internal fault with its own line).
[[noreturn]] static void prtdie(int rc) {
    if (rc != RC_BADTYPE) errrcline(logstream(), rc, nullptr);
    ggexit(rc);
}

// prtlistname: the name of the list file of this run as it was opened
// (-lst, QVLLST, "QUAR.LST", "stdout" or "stderr"); null before it was.
const char *prtlistname() {
    return prtopen;
}

// prtlistchoice: see qvlprt.h.
const char *prtlistchoice() {
    if (prtfnam != nullptr) return prtfnam;
    const char *name = getenv("QVLLST");
    return name == nullptr || *name == '\0' ? "QUAR.LST" : name;
}

// prtstdstream: see qvlprt.h.
int prtstdstream(const char *name) {
    if (strcasecmp(name, "stdout") == 0) return STDOUT_FILENO;
    if (strcasecmp(name, "stderr") == 0) return STDERR_FILENO;
    return -1;
}

// hex4: the low 16 bits of value as four hexadecimal digits at out.
static void hex4(char *out, int value) {
    char bytes[2] = {static_cast<char>(value >> 8), static_cast<char>(value)};
    cvch(out, 4, bytes, 2);
}

// tran256: replaces each of the len bytes of area by table[byte]; returns the
// address just past the last byte that is not a blank after translation
// (area itself when all are blank).
unsigned char *tran256(unsigned char *area, int len, const unsigned char *table) {
    unsigned char *end = area;
    for (int i = 0; i < len; i++) {
        area[i] = table[area[i]];
        if (area[i] != ' ') end = area + i + 1;
    }
    return end;
}

// lastrecno: the count of records read of the file whose record was read
// last; 0 before any input file was read.
static int lastrecno() {
    return ffinlast != nullptr ? ffinlast->reccnt : 0;
}

// printstmt: whether the current node is a PRINT, PLOG or LOG statement.
static bool printstmt() {
    return cnc != nullptr &&
           (cnc->type2 == CN2_PRINT || cnc->type2 == CN2_PLOG || cnc->type2 == CN2_LOG);
}

// wholerecord: whether the current statement prints the whole record (its
// print operand's length is the record length with nothing added).
static bool wholerecord() {
    if (!printstmt() || cnc->cnfld4 == nullptr) return false;
    const FLD *f = cnc->cnfld4;
    return f->fdlkind == LEN_LRECL && f->fdlval == 0 &&
           (f->fdlflags & (FDL_CHAIN | FDL_MINUS)) == 0;
}

// replyfield: for the print of a LOG statement with a REPLY field whose
// position can be evaluated, the field's address and length; else null.
// Messages and other requests never wait for a reply. The caller's
// cmfldlen is kept.
static char *replyfield(int *len) {
    if (!printstmt() || cnc->type2 != CN2_LOG || cnc->cnfld3 == nullptr) return nullptr;
    if (!isdump(ptyp) && !isrec(ptyp) && ptyp != PT_PLAIN && ptyp != PT_REPORT) return nullptr;
    int savelen = cmfldlen;
    char *field = qvlsc(cnc->cnfld3);
    *len = cmfldlen > 0 ? cmfldlen : 0;
    cmfldlen = savelen;
    return field;
}

// getreply: blanks the reply field and fills it from the controlling
// terminal up to a line feed or the end of input; the bytes beyond the
// field's length are read and dropped. UXREPLYL = the bytes stored. Without
// a terminal: error 570, a line feed on the log, the field stays blank.
static void getreply(char *field, int len, FILE *log) {
    std::memset(field, ' ', len);
    prtflush();
    fflush(log);
    if ((cmswpr2 & PR2_CONIN) == 0) {
        char namebuf[L_ctermid];
        const char *name = ctermid(namebuf);
        conin = (name != nullptr && *name != '\0') ? fopen(name, "r") : nullptr;
        if (conin == nullptr) {
            seterr(ERR_NOTERM);
            fputc('\n', log);
            return;
        }
        cmswpr2 |= PR2_CONIN;
    }
    int stored = 0;
    int c;
    while ((c = getc(conin)) != EOF && c != '\n')
        if (stored < len) field[stored++] = static_cast<char>(c);
    if (c == EOF) clearerr(conin);  // the next reply waits for input again
    cmset4(ux + UX_REPLYL, stored);
}

// logecho: the log's copy of one physical line: len bytes trimmed, rawlen
// as given. In reply mode the untrimmed text is the prompt.
static void logecho(char *text, int len, int rawlen) {
    FILE *log = logstream();
    int fieldlen = 0;
    char *field = replyfield(&fieldlen);
    if (field != nullptr) {
        fwrite(text, 1, rawlen, log);
        getreply(field, fieldlen, log);
        return;
    }
    if (len > PRT_LOGCUT && wholerecord()) {
        len = PRT_LOGCUT;
        while (len > 0 && text[len - 1] == ' ') len--;
    }
    fwrite(text, 1, len, log);
    fputc('\n', log);
}

static void openlist();
static bool prtclaim(bool ending);

// prtwritefail: a write to the list file fell short, for the system's
// reason (0 when it gave none). At the end of the
// process (in_exit) the run cannot be ended through exit again: the streams
// are flushed and the process ends with the same status.
[[noreturn]] static void prtwritefail(int reason, bool in_exit) {
    prtwritemsg(reason);
    if (!in_exit) prtdie(RC_WRITEFAIL);
    errrcline(logstream(), RC_WRITEFAIL, nullptr);
    fflush(nullptr);
    _exit(RC_WRITEFAIL);
}

// prtputwaiting: writes the lines waiting in prtbuf to the list file;
// false when the write fell short, with the system's reason in *reason.
static bool prtputwaiting(int *reason) {
    *reason = 0;
    if (prtbufused == 0) return true;
    int len = prtbufused;
    prtbufused = 0;
    errno = 0;
    if (write(prtfno, prtbuf, len) == len) return true;
    *reason = errno;
    return false;
}

// prtwriteout: writes the lines waiting in prtbuf to the list file; a
// failure ends the run.
static void prtwriteout(bool in_exit) {
    int reason;
    if (!prtputwaiting(&reason)) prtwritefail(reason, in_exit);
}

// prtexitflush: every ending of the process writes out the waiting lines,
// also a logic error or a failure that ends the run through exit.
static void prtexitflush() {
    prtsettle(true);
    if (prtfno >= 0) prtwriteout(true);
}

// prtflush: the lines waiting in the list file's buffer are written now,
// before the run waits or hands control to something that may look at the
// list file (a reply, a system command, a pause) or may end the process.
void prtflush() {
    if (prtfno >= 0) prtwriteout(false);
}

// prtqueue: one line and its line feed kept for a list file not settled
// yet; the block grows as the control statements come.
static void prtqueue(const char *text, int len) {
    if (prtearlyused + len + 1 > prtearlyroom) {
        int room = 2 * (prtearlyroom + len + 1);
        char *more = static_cast<char *>(vrkgcore(room, -1, "lstq"));
        if (prtearly != nullptr) {
            std::memcpy(more, prtearly, prtearlyused);
            vrkgcorf(&prtearly, "lstq");
        }
        prtearly = more;
        prtearlyroom = room;
    }
    std::memcpy(prtearly + prtearlyused, text, len);
    prtearly[prtearlyused + len] = '\n';
    prtearlyused += len + 1;
}

// listwrite: one line and its line feed to the list file. Lines of a plain
// file that nobody watches collect in prtbuf; any other list (a terminal, a
// pipe, standard output or error) and every line echoed to the log go out
// as they are made, in one write with their line feed.
static void listwrite(const char *text, int len) {
    static char linefeed = '\n';
    if (prtpending) {
        prtqueue(text, len);
        return;
    }
    if (prtblocks && (cmswpr2 & PR2_LOG) == 0) {
        if (len + 1 > PRT_BUFLEN - prtbufused) prtwriteout(false);
        if (len + 1 <= PRT_BUFLEN) {
            std::memcpy(prtbuf + prtbufused, text, len);
            prtbuf[prtbufused + len] = '\n';
            prtbufused += len + 1;
            return;
        }
    }
    prtwriteout(false);  // what waits goes first
    iovec parts[2] = {{const_cast<char *>(text), static_cast<size_t>(len)}, {&linefeed, 1}};
    // Keep lines in order with what the program writes through the stream.
    if (prtfno == STDOUT_FILENO) fflush(stdout);
    if (prtfno == STDERR_FILENO) fflush(stderr);
    errno = 0;
    if (writev(prtfno, parts, 2) != len + 1) prtwritefail(errno, false);
}

// putphys: writes one physical line to the destinations of cmswpr2; len < 0
// means the text runs to its null byte. One trailing line feed and then
// trailing blanks are dropped. lines is what the line uses of the page.
void putphys(char *text, int len, int lines) {
    if (len < 0) len = static_cast<int>(std::strlen(text));
    int rawlen = len;
    if (len > 0 && text[len - 1] == '\n') len--;
    while (len > 0 && text[len - 1] == ' ') len--;
    if (cmswpr2 & PR2_LIST) {
        if ((cmswpr & SWPR_OPEN) == 0 || prtfno < 0) openlist();
        listwrite(text, len);
        prtlrem -= lines;
    }
    if (cmswpr2 & PR2_LOG) logecho(text, len, rawlen);
}

// buildscales: the column headings and scale lines for data width dw; data
// column k (from 1) is print column 19 + k, the record-length headings
// follow the data.
static void buildscales(int dw) {
    for (char *line : {top1, top2, top3, bot1}) std::memset(line, ' ', PRT_LINELEN);
    std::memcpy(top1 + 1, top1txt, PRT_DUMPHDR);
    std::memcpy(top2 + 1, top2txt, PRT_DUMPHDR);
    std::memcpy(top3 + 1, top3txt, PRT_DUMPHDR);
    for (int k = 1; k <= dw; k++) {
        int at = 1 + PRT_PREFIX + k - 1;
        bool ten = k % 10 == 0;
        bool five = k % 5 == 0;
        if (ten && k >= 100) top1[at] = static_cast<char>('0' + k / 100 % 10);
        if (ten) top2[at] = static_cast<char>('0' + k / 10 % 10);
        top3[at] = ten ? '0' : (five ? ',' : '.');
        bot1[at] = ten ? static_cast<char>('0' + k / 10 % 10) : (five ? ',' : '.');
    }
    int rl = 1 + PRT_PREFIX + dw;
    std::memcpy(top1 + rl, "  RECORD", PRT_RECLENW);
    std::memcpy(top2 + rl, "  LENGTH", PRT_RECLENW);
    std::memcpy(top3 + rl, "  ------", PRT_RECLENW);
    scaledw = dw;
}

// keeptitle: a title (or its underline) of HD_TITLELEN bytes that still
// holds what the last heading build left there gets back the text it had
// before that build's date and page field covered its end; then its text
// is kept for the next build. A title replaced since is taken as it is.
static void keeptitle(char *title, char *kept, const char *shown) {
    if (hdkept && std::memcmp(title, shown, HD_TITLELEN) == 0)
        std::memcpy(title, kept, HD_TITLELEN);
    std::memcpy(kept, title, HD_TITLELEN);
}

// buildhead: completes hd1 and hd2 for the page width: the date and time of
// the date block and "PAGE9999" at the right end, their underlines below.
static void buildhead() {
    int pw = prtpw();
    keeptitle(hd1 + HD1_COL0, hd1title, hd1shown);
    keeptitle(hd2, hd2title, hd2shown);
    std::memset(hd1 + HD1_TITLEEND, ' ', PRT_LINELEN - int{HD1_TITLEEND});
    std::memcpy(hd1 + HD1_COL0 + pw - HD_DATECOL, cmdate + DATE_TEXTPOS, HD_DATELEN);
    std::memcpy(hd1 + HD1_COL0 + pw - HD_PAGECOL, "PAGE9999", HD_PAGECOL);
    pagepos = HD1_COL0 + pw - HD_PAGEDIGITS;
    hd1l = pw + HD1_COL0;
    std::memset(hd2 + HD2_TITLEEND, ' ', PRT_LINELEN - int{HD2_TITLEEND});
    std::memset(hd2 + pw - HD_UNDERLEN, '-', HD_UNDERLEN);
    std::memset(hd2 + pw - HD_GAPCOL, ' ', HD_GAPLEN);
    hd2l = pw;
    std::memcpy(hd1shown, hd1 + HD1_COL0, HD_TITLELEN);
    std::memcpy(hd2shown, hd2, HD_TITLELEN);
    hdkept = true;
    buildscales(prtdw());
    cmswpr |= SWPR_HEADOK;
}

// newpage: ends an open record-print block and writes the heading of the
// next page. On the last line of a page a statement line's blank line
// becomes the line feed before the heading.
static void newpage() {
    dotsrtn(PT_TEXT);
    pageno++;
    vrkedt(hd1 + pagepos, pageno, "0009");
    cvlp(ux + UX_PGNO, 4, pageno);
    int start = hd1o;
    if (prtlrem == 1 && ptyp == PT_STMT) {
        start = 0;
        pd[0] = ' ';
    }
    prtlrem = prtlmax;
    putphys(hd1 + start, hd1l - start, 1);
    putphys(hd2, hd2l, 1);
    if (ptyp < PRT_FIRSTDUMP) putphys(cmnull, -1, 1);
    hd1[HD1_CTL] = '\f';
    hd1o = 1;
    lastptyp = PT_TEXT;
}

// headrtn: starts a new page when none is left (or when a statement line
// that asks for a blank line meets the last line), then writes the column
// headings the request needs. Nothing while list output is off.
void headrtn() {
    if ((cmswpr2 & PR2_LIST) == 0) return;
    bool blankfirst = ptyp == PT_STMT && prtlrem == 1 && pd != nullptr && pd[0] == '0';
    if (prtlrem < 1 || blankfirst) newpage();
    dotsrtn(ptyp);
}

// dotsrtn: with no record-print block open, the column headings of a dump
// or record type; with a block open, type 2 closes it with its scale line.
void dotsrtn(int type) {
    int dw = prtdw();
    if (scaledw != dw) buildscales(dw);
    if (lastptyp < PT_RECN) {
        int width;
        if (isdump(type))
            width = PRT_DUMPHDR;
        else if (isrec(type))
            width = PRT_PREFIX + dw + prtext();
        else
            return;
        putphys(top1 + 1, width, 1);
        putphys(top2 + 1, width, 1);
        putphys(top3 + 1, width, 1);
    } else if (type == PT_TEXT) {
        putphys(bot1 + 1, PRT_PREFIX + dw, 1);
        lastptyp = PT_TEXT;
    }
}

// setsel: the record-print line prefix in preca (record number, selection
// total and id of the current statement), after a new page or headings
// when the request needs them.
void setsel() {
    if (prtlrem < minlin || ptyp != lastptyp) headrtn();
    std::memset(preca, ' ', PRT_LINELEN);
    vrkedt(col(SEL_RECNO), lastrecno(), "000000009");
    vrkedt(col(SEL_TOTAL), cnc != nullptr ? cnc->seltot : 0, "000009");
    vrkedt(col(SEL_ID), cnc != nullptr ? cnc->selid : 0, "0009 ");
}

// putl: prints one group from preca: prefix columns, width data columns
// whose bytes (at most pdlen of them, from pd) are in place, and extra
// columns on the first line. Further lines of vertical prints show the
// data again, translated by their tables, under a blank prefix.
void putl(int type, int prefix, int width, int extra) {
    const PRTFMT *fmt = prtfmt(type);
    int d = pdlen < width ? pdlen : width;
    if (d < 0) d = 0;
    unsigned char *data = reinterpret_cast<unsigned char *>(col(prefix));
    if (fmt != nullptr && fmt->line2 != nullptr) putphys(cmnull, -1, 1);
    const unsigned char *line1 = fmt != nullptr ? fmt->line1 : nullptr;
    if (type == PT_DUMPE && printstmt() && cnc->cnfld2 != nullptr)  // EBCDIC through its code page
        line1 = reinterpret_cast<const unsigned char *>(cnc->cnfld2->fddata);
    if (line1 != nullptr) tran256(data, d, line1);
    putphys(col(0), prefix + width + extra, 1);
    if (fmt == nullptr) return;
    for (const unsigned char *table : {fmt->line2, fmt->line3}) {
        if (table == nullptr) break;
        std::memset(col(0), ' ', prefix);
        std::memcpy(data, pd, d);
        tran256(data, d, table);
        putphys(col(0), prefix + d, 1);
    }
}

// recprint: a record print (types 16 to 20): the field in pieces of DW
// bytes, the record length after the first piece.
static void recprint(int type) {
    minlin = prtfmt(type)->minlin;
    if (prtlrem < minlin) prtlrem = 0;
    setsel();
    int dw = prtdw();
    int extra = prtext();
    if (extra != 0) vrkedt(col(PRT_PREFIX + dw), cmlrecl, "0000009-");
    bool split = false;
    while (pdlen > dw) {
        std::memcpy(col(PRT_PREFIX), pd, dw);
        putl(type, PRT_PREFIX, dw, extra);
        std::memset(col(0), ' ', PRT_PREFIX);
        extra = 0;
        split = true;
        pd += dw;
        pdlen -= dw;
    }
    std::memcpy(col(PRT_PREFIX), pd, pdlen);
    putl(type, PRT_PREFIX, split ? pdlen : dw, extra);
}

// dumpsame: prints the "=same=" line for the run of lines from offset o
// whose bytes repeat the line before; returns the offset after the run.
static int dumpsame(const char *base, int total, int o, int perline, int frame, char same,
                    char ordinary) {
    int runs = 1;
    int next = o + perline;
    while (total - next >= perline &&
           std::memcmp(base + next, base + next - perline, perline) == 0) {
        runs++;
        next += perline;
    }
    std::memset(col(DUMP_ENDCOL), ' ', PRT_CLEARW - DUMP_ENDCOL);
    std::memcpy(col(DUMP_SAMECOL), "=same=", sizeof "=same=" - 1);
    *col(frame) = same;
    *col(frame + perline + 1) = same;
    if (runs > 1) {
        vrkedt(col(DUMP_COUNTCOL), runs, "0000,009");
        int first = DUMP_COUNTCOL;
        while (*col(first) == ' ') first++;
        *col(first - 1) = '(';
        std::memcpy(col(DUMP_LINESCOL), "lines)", sizeof "lines)" - 1);
    }
    if (next >= total) {
        *col(DUMP_ENDCOL) = '-';
        hex4(col(DUMP_ENDCOL + 1), total - 1);
    }
    putphys(col(0), frame + perline + 2, 1);
    std::memset(col(0), ' ', DUMP_SAMEW);
    *col(frame) = ordinary;
    *col(frame + perline + 1) = ordinary;
    return next;
}

// dumpprint: a dump (types 11 to 14): offsets, hexadecimal groups and the
// bytes between two frame characters; repeated lines shown as "=same=".
static void dumpprint(int type) {
    int enc = cmdumpenc;
    bool all = (cmsw6 & SW6_DUMPALL) != 0;
    if (printstmt()) {
        enc = cnc->cnval;
        all = (cnc->cnflags & CNF_DUMPALL) != 0;
    }
    char ordinary = static_cast<char>(enc >> 8);
    char same = static_cast<char>(enc);
    if (type == PT_DUMPX) ordinary = same = ' ';
    minlin = prtfmt(type)->minlin;
    if (lastptyp >= PT_RECN) {
        dotsrtn(PT_TEXT);
        lastptyp = type;
    }
    int groups = (prtpw() - DUMP_PWFIXED) / DUMP_PWPERGROUP;
    if (groups > DUMP_MAXGROUPS) groups = DUMP_MAXGROUPS;
    int perline = DUMP_GROUP * groups;
    int gap = groups > DUMP_GAPGROUPS ? 1 : 0;
    int frame = DUMP_GROUPCOLS * groups + gap + DUMP_FRAMEPAD;

    setsel();
    vrkedt(col(DUMP_RECLCOL), cmlrecl, "00009-");
    putphys(col(0), PRT_DUMPFIRST, 1);
    std::memset(preca, ' ', PRT_LINELEN);
    *col(frame) = ordinary;
    *col(frame + perline + 1) = ordinary;

    const char *base = pd;
    int total = pdlen;
    int o = 0;
    while (o < total) {
        int left = total - o;
        hex4(col(DUMP_OFFCOL), o);
        if (!all && o != 0 && left >= perline &&
            std::memcmp(base + o, base + o - perline, perline) == 0) {
            o = dumpsame(base, total, o, perline, frame, same, ordinary);
            continue;
        }
        if (left < perline) {  // the last, short line
            std::memset(col(DUMP_HEXCOL), ' ', PRT_CLEARW - DUMP_HEXCOL);
            *col(frame) = ordinary;
            *col(frame + perline + 1) = ordinary;
        }
        int at = DUMP_HEXCOL;
        for (int g = 0; g < groups && DUMP_GROUP * g < left; g++) {
            int n = left - DUMP_GROUP * g;
            if (n > DUMP_GROUP) n = DUMP_GROUP;
            cvch(col(at), 2 * n, base + o + DUMP_GROUP * g, n);
            at += DUMP_GROUPCOLS;
            if (gap != 0 && g == groups - DUMP_GAPGROUPS) at++;  // after group G-4
        }
        int shown = left < perline ? left : perline;
        if (type != PT_DUMPX) std::memcpy(col(frame + 1), base + o, shown);
        pd = const_cast<char *>(base) + o;
        pdlen = left;
        putl(type, frame + 1, perline, 1);
        o += perline;
    }
    std::memset(preca, ' ', PRT_LINELEN);
}

// stmtline: a control-statement line with its number and spacing.
static void stmtline(char *text, int n) {
    if (prtlrem <= 1) headrtn();
    if (n != 0) {
        vrkedt(text + 1, n, "000009.  ");
        text[STMT_NUMPOINT] = '.';
    }
    if (text[0] == '0') putphys(cmnull, -1, 1);
    putphys(text + 1, -1, 1);
}

// endofpage: the next request starts a new page.
static void endofpage() {
    prtlrem = 0;
    cmset4(ux + UX_LINE, 0);
    cmset4(ux + UX_LINEREM, cmget4(ux + UX_PD));
}

// uxlines: the UX line counters, when a statement refers to them.
static void uxlines() {
    if ((cmswpr2 & PR2_UXLINE) == 0) return;
    cmset4(ux + UX_LINEREM, prtlrem);
    cmset4(ux + UX_LINE, prtlmax - prtlrem);
}

// skiplines: SPACE n (type 5) and LINE n (type 6): blank lines on the list,
// or a new page for the next request when the page cannot hold them.
static void skiplines(int type, int n) {
    static char linefeeds[PRT_LFRUN];
    int count = type == PT_SPACE ? n : n - (prtlmax - prtlrem) - 1;
    if (type == PT_LINE && count < 0) {
        endofpage();
        return;
    }
    if (count <= 0) return;
    prtlrem -= count;
    if (prtlrem <= 0 || (prtlrem == 1 && lastptyp >= PT_RECN)) {
        endofpage();
        return;
    }
    cmswpr2 = (cmswpr2 & ~PR2_LOG) | PR2_LIST;
    if (linefeeds[0] != '\n') std::memset(linefeeds, '\n', PRT_LFRUN);
    while (count > 0) {
        int now = count < PRT_LFRUN ? count : PRT_LFRUN;
        putphys(linefeeds, now, 0);
        count -= now;
    }
    uxlines();
}

// listisfile: whether the list descriptor fd is a plain file (or a block
// device) other than standard output and error, whose lines may wait in
// the buffer; a terminal, a pipe or a socket has a reader who waits for them.
static bool listisfile(int fd) {
    struct stat st;
    if (fd <= STDERR_FILENO || fstat(fd, &st) != 0) return false;
    return S_ISREG(st.st_mode) || S_ISBLK(st.st_mode);
}

// openlist: opens the list file named by -lst, QVLLST or "QUAR.LST" (or
// takes the standard output or error stream) and writes the first heading.
static void openlist() {
    const char *name = prtlistchoice();
    // A run over one part lists into its own directory, for this name.
    const char *path = ptlist(name);
    int stream = prtstdstream(path);
    if (stream >= 0) {
        prtfno = stream;
    } else {
        // A list closed earlier in the run is continued; a new one is
        // truncated when it is settled.
        int how = O_WRONLY | O_CREAT | O_CLOEXEC | (prtreopen ? O_APPEND : 0);
        prtfno = open(path, how, 0666);
        if (prtfno < 0) {
            fprintf(logstream(), "Open %s failed.\n", path);
            prtreason(path, errno);
            prtdie(RC_OPENFAIL);
        }
        struct stat st;
        bool plain = fstat(prtfno, &st) == 0 && S_ISREG(st.st_mode);
        prtopen = name;
        if (plain && !prtreopen) {
            if (prtdefer)
                prtpending = true;
            else
                prtclaim(false);
        }
    }
    prtopen = name;
    prtblocks = listisfile(prtfno);
    if (prtblocks && !prtatexitset) {
        std::atexit(prtexitflush);
        prtatexitset = true;
    }
    cmswpr |= SWPR_OPEN;
    prtlrem = 0;
    // The heading only: the request itself writes the column headings it needs.
    newpage();
}

// prtclaim: the open list file (a plain file) becomes the run's list file:
// unless it is one of the files the run reads or writes, it is truncated
// and noted as written. A clash: the file is not written, the log says so
// and the run ends with status 1, as for a list file that cannot be opened
// (at the end of the run, ending, the lines are dropped and the status
// stays). Returns true when the list file is the run's.
static bool prtclaim(bool ending) {
    struct stat st;
    const char *other = nullptr;
    if (fstat(prtfno, &st) == 0) other = vrkfsclash(&cmffcb, &st, nullptr, FS_WRITE);
    if (other != nullptr) {
        prtearlyused = 0;
        close(prtfno);
        prtfno = -1;
        cmswpr &= ~SWPR_OPEN;
        fprintf(logstream(), "List file %s not written: same file as %s.\n", prtopen, other);
        if (!ending) prtdie(RC_OPENFAIL);
        return false;
    }
    errno = 0;
    if (ftruncate(prtfno, 0) != 0) prtwritefail(errno, ending);
    vrkfsnote(prtfno, "the list file", prtopen, FS_WRITE);
    return true;
}

// prtdeferlist: see qvlprt.h.
void prtdeferlist() {
    prtdefer = true;
}

// prtsettle: see qvlprt.h. The lines that waited go out first.
void prtsettle(bool ending) {
    prtdefer = false;
    if (!prtpending) return;
    prtpending = false;
    if (!prtclaim(ending)) return;
    for (int done = 0; done < prtearlyused;) {
        ssize_t n = write(prtfno, prtearly + done, prtearlyused - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) prtwritefail(errno, ending);
        done += static_cast<int>(n);
    }
    prtearlyused = 0;
}

// closelist: ends an open record-print block and closes the list file.
static void closelist() {
    prtsettle(false);
    dotsrtn(PT_TEXT);
    if ((cmswpr & SWPR_OPEN) == 0) return;
    prtwriteout(false);
    // A file system may report a failed write only at the close.
    if (prtfno > STDERR_FILENO && close(prtfno) != 0) {
        prtwritemsg(errno);
        prtdie(RC_WRITEFAIL);
    }
    prtfno = -1;
    cmswpr &= ~SWPR_OPEN;
    prtreopen = true;
}

// prtend: the list file when the run ends before its finish phase: what was
// printed is written out as it stands (no headings, no open block is ended)
// and the file is closed; a failure is shown on the log, without a second
// end of the run.
void prtend() {
    prtsettle(true);
    if ((cmswpr & SWPR_OPEN) == 0 || prtfno < 0) return;
    int reason;
    bool written = prtputwaiting(&reason);
    if (prtfno > STDERR_FILENO && close(prtfno) != 0 && written) {
        written = false;
        reason = errno;
    }
    if (!written) prtwritemsg(reason);
    prtfno = -1;
    cmswpr &= ~SWPR_OPEN;
}

// qvlprt: carries out one print request of the given type (see CN_TYP3):
// text is the line or the field (of cmfldlen bytes), n the statement number
// (type 1) or the line count (types 5 and 6). An unknown type ends the run.
void qvlprt(char *text, int type, int n) {
    if (!prtvalid(type)) {
        fprintf(logstream(), "Print Type 0x%x invalid.\n", type);
        prtdie(RC_BADTYPE);
    }
    ptyp = type;
    pd = text;
    pdlen = cmfldlen > 0 ? cmfldlen : 0;
    if ((cmswpr & SWPR_HEADOK) == 0) buildhead();
    if (((cmswpr & SWPR_OPEN) == 0 || prtfno < 0) && (cmswpr2 & PR2_LIST) != 0) {
        if (type == PT_CLOSE) return;
        openlist();
    }
    switch (type) {
        case PT_STMT: stmtline(text, n); break;
        case PT_TEXT:
            headrtn();
            putphys(text, -1, 1);
            break;
        case PT_CLOSE: closelist(); return;
        case PT_SPACE:
        case PT_LINE: skiplines(type, n); return;
        case PT_PLAIN:
        case PT_REPORT:
            headrtn();
            putphys(text, pdlen, 1);
            break;
        default:
            if (isdump(type))
                dumpprint(type);
            else
                recprint(type);
            break;
    }
    if (cmswpr2 & PR2_LIST) lastptyp = type;
    uxlines();
}

// ttab_tb: printable: itself; other: blank.
unsigned char ttab_tb[256] = {
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,  // 0_
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,  // 1_
    0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27,
    0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F,  // 2_
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,  // 3_
    0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47,
    0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,  // 4_
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57,
    0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F,  // 5_
    0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67,
    0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F,  // 6_
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77,
    0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x20,  // 7_
    0x80, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,  // 8_
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,  // 9_
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,  // A_
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,  // B_
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,  // C_
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,  // D_
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,  // E_
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,  // F_
};

// ttab_mz: printable: itself; other: its high hexadecimal digit.
unsigned char ttab_mz[256] = {
    0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30,
    0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30,  // 0_
    0x31, 0x31, 0x31, 0x31, 0x31, 0x31, 0x31, 0x31,
    0x31, 0x31, 0x31, 0x31, 0x31, 0x31, 0x31, 0x31,  // 1_
    0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27,
    0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F,  // 2_
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,  // 3_
    0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47,
    0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,  // 4_
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57,
    0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F,  // 5_
    0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67,
    0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F,  // 6_
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77,
    0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x37,  // 7_
    0x80, 0x38, 0x38, 0x38, 0x38, 0x38, 0x38, 0x38,
    0x38, 0x38, 0x38, 0x38, 0x38, 0x38, 0x38, 0x38,  // 8_
    0x39, 0x39, 0x39, 0x39, 0x39, 0x39, 0x39, 0x39,
    0x39, 0x39, 0x39, 0x39, 0x39, 0x39, 0x39, 0x39,  // 9_
    0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41,
    0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41,  // A_
    0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42,
    0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42,  // B_
    0x43, 0x43, 0x43, 0x43, 0x43, 0x43, 0x43, 0x43,
    0x43, 0x43, 0x43, 0x43, 0x43, 0x43, 0x43, 0x43,  // C_
    0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44,
    0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44,  // D_
    0x45, 0x45, 0x45, 0x45, 0x45, 0x45, 0x45, 0x45,
    0x45, 0x45, 0x45, 0x45, 0x45, 0x45, 0x45, 0x45,  // E_
    0x46, 0x46, 0x46, 0x46, 0x46, 0x46, 0x46, 0x46,
    0x46, 0x46, 0x46, 0x46, 0x46, 0x46, 0x46, 0x46,  // F_
};

// ttab_mn: printable: blank; other: its low hexadecimal digit.
unsigned char ttab_mn[256] = {
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46,  // 0_
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46,  // 1_
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,  // 2_
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,  // 3_
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,  // 4_
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,  // 5_
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,  // 6_
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x46,  // 7_
    0x20, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46,  // 8_
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46,  // 9_
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46,  // A_
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46,  // B_
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46,  // C_
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46,  // D_
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46,  // E_
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46,  // F_
};

// ttab_hz: every byte: its high hexadecimal digit.
unsigned char ttab_hz[256] = {
    0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30,
    0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30,  // 0_
    0x31, 0x31, 0x31, 0x31, 0x31, 0x31, 0x31, 0x31,
    0x31, 0x31, 0x31, 0x31, 0x31, 0x31, 0x31, 0x31,  // 1_
    0x32, 0x32, 0x32, 0x32, 0x32, 0x32, 0x32, 0x32,
    0x32, 0x32, 0x32, 0x32, 0x32, 0x32, 0x32, 0x32,  // 2_
    0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33,
    0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33,  // 3_
    0x34, 0x34, 0x34, 0x34, 0x34, 0x34, 0x34, 0x34,
    0x34, 0x34, 0x34, 0x34, 0x34, 0x34, 0x34, 0x34,  // 4_
    0x35, 0x35, 0x35, 0x35, 0x35, 0x35, 0x35, 0x35,
    0x35, 0x35, 0x35, 0x35, 0x35, 0x35, 0x35, 0x35,  // 5_
    0x36, 0x36, 0x36, 0x36, 0x36, 0x36, 0x36, 0x36,
    0x36, 0x36, 0x36, 0x36, 0x36, 0x36, 0x36, 0x36,  // 6_
    0x37, 0x37, 0x37, 0x37, 0x37, 0x37, 0x37, 0x37,
    0x37, 0x37, 0x37, 0x37, 0x37, 0x37, 0x37, 0x37,  // 7_
    0x38, 0x38, 0x38, 0x38, 0x38, 0x38, 0x38, 0x38,
    0x38, 0x38, 0x38, 0x38, 0x38, 0x38, 0x38, 0x38,  // 8_
    0x39, 0x39, 0x39, 0x39, 0x39, 0x39, 0x39, 0x39,
    0x39, 0x39, 0x39, 0x39, 0x39, 0x39, 0x39, 0x39,  // 9_
    0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41,
    0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41,  // A_
    0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42,
    0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42,  // B_
    0x43, 0x43, 0x43, 0x43, 0x43, 0x43, 0x43, 0x43,
    0x43, 0x43, 0x43, 0x43, 0x43, 0x43, 0x43, 0x43,  // C_
    0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44,
    0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44,  // D_
    0x45, 0x45, 0x45, 0x45, 0x45, 0x45, 0x45, 0x45,
    0x45, 0x45, 0x45, 0x45, 0x45, 0x45, 0x45, 0x45,  // E_
    0x46, 0x46, 0x46, 0x46, 0x46, 0x46, 0x46, 0x46,
    0x46, 0x46, 0x46, 0x46, 0x46, 0x46, 0x46, 0x46,  // F_
};

// ttab_hn: every byte: its low hexadecimal digit.
unsigned char ttab_hn[256] = {
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46,  // 0_
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46,  // 1_
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46,  // 2_
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46,  // 3_
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46,  // 4_
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46,  // 5_
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46,  // 6_
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46,  // 7_
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46,  // 8_
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46,  // 9_
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46,  // A_
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46,  // B_
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46,  // C_
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46,  // D_
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46,  // E_
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46,  // F_
};

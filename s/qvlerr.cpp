// Error numbers and messages: recording an error, reporting it under the
// statement with its text from the message file, raising the return code,
// and ending the run on an internal inconsistency.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "qvlcm.h"
#include "qvlcn.h"
#include "qvlerr.h"
#include "qvlfa.h"
#include "qvlgg.h"
#include "qvlii.h"
#include "qvlprt.h"
#include "qvltk.h"
#include "vrkedt.h"
#include "vrkfio.h"
#include "vrkgcore.h"

int cmerrnum;  // the pending error number; 0 = none
int cmerrtot;  // errors reported so far (999 after CANCEL/QUIT)
int cmerrid;   // selection id of the statement that set the return code

enum : int {
    LOGIC_CXBASE = 23700,    // logic errors of record compression: base + fault code
    MSG_BLOCKLEN = 8192,     // the block holding the message lines of this run
    MSG_PIECELEN = 100,      // a message-file line is read in pieces of at most 99 characters
    MSG_TEXTOFF = 5,         // offset of the separator after "\nE999"
    MSG_MARKCOL = 8,         // columns 9-10 (offsets 8-9) "RV" mark a line to pass over
    MSG_CLASSCOL = 1,        // column 2: the hundreds digit of the number
    MSG_RUNTIMEDIGIT = '5',  // hundreds digit from which numbers are run-time errors
    MSG_LINEPOS = 22,        // the message line is built in cmwk from here
    MSG_LINEBLANKS = 160,    // blanks laid down from MSG_LINEPOS
    MSG_HDRPOS = 40,         // the header starts here
    MSG_LOGCUT = 99,         // the log copy ends before this position
    MSG_TITLELEN = 17,       // title characters put over the start of the log copy
    HD1_TITLE = 2,           // the title starts at this byte of hd1
    FILEID_SHOWN = 8,        // characters of the file id shown after "F="
};

// Whether the message file was read.
enum : int {
    MSGS_NONE = 0,     // not read yet
    MSGS_LOADED = 1,   // its lines are in the two blocks
    MSGS_NOFILE = -1,  // it could not be read: every text is missing
};

// The two blocks of message lines: compile-time numbers (below 500) and
// run-time numbers, each a block of its own so that one class cannot crowd
// out the other.
enum : int {
    MSGB_COMPILE = 0,
    MSGB_RUNTIME = 1,
    MSGB_COUNT = 2,
};

static const char hdr_compile[] = "*** ERROR 999 ***  ";
static const char hdr_runtime[] = "*** SELECTION TIME ERROR 999 ***   ";
static const char hdr_mask[] = "999";
static const char msg_missing[] = "Error Number not in quarvel.msg file";

// The return codes, ascending. Codes 1 and 77 end the process from the
// printer; the others are RETCD at the end of the run.
const ERRRC errrctab[] = {
    {0, "the run went as asked"},
    {1, "the list file could not be opened"},
    {4, "the first input was not read to its end, or a keyed read found nothing"},
    {5, "a record was cut to fit its output file"},
    {6, "a condition could not be tested, or a mask was cut to 256 bytes"},
    {8, "a statement failed, or an input file was missing or empty"},
    {16, "no output: an input file was missing or empty, or nothing matched"},
    {44, "a run-time error ended the run early"},
    {48, "the run did not start: a file could not be opened or set up"},
    {52, "the statements have errors: nothing was run"},
    {56, "the site-options file quarvel.nam was not found"},
    {77, "a line could not be written to the list file"},
    {-1, "set by an RC statement or a CALL routine"},
};

static char *msgtext[MSGB_COUNT];  // each block's lines, starting with a newline (id "msg")
static int msgloaded;              // MSGS_...
static char msgnull[1];            // an empty line for the printer

// Returns the log stream.
static FILE *errlog() {
    return cmlogfil ? cmlogfil : stderr;
}

// seterr: records error n unless one is pending, choosing the token to
// underline (the current token, else the last consumed one; only when it
// has text). n = 0 clears the pending error and the underline. Returns n.
int seterr(int n) {
    if (n == 0) {
        cmerrnum = 0;
        tkerr = nullptr;
        return 0;
    }
    if (cmerrnum != 0) return n;
    cmerrnum = n;
    TK *tok = tkc != nullptr ? tkc : tksave;
    tkerr = tok != nullptr && tok->str != nullptr && tok->len > 0 ? tok : nullptr;
    return n;
}

// setret: raises the return code to rc (0 changes nothing). The code only
// rises: rc above RETCD, or equal to it while no statement is recorded yet,
// becomes RETCD, and the current node's selection id becomes cmerrid.
// Returns the code in force.
int setret(int rc) {
    if (rc == 0) return 0;
    int retcd = cmretcd();
    if (rc > retcd || (rc == retcd && cmerrid == 0)) {
        cmset4(ux + UX_RETCD, rc);
        if (cnc != nullptr && cnc->selid > 0) cmerrid = cnc->selid;
        return rc;
    }
    return retcd;
}

// errlogic: ends the run on internal inconsistency n: the log shows the
// number and the current statement's selection id; the exit status is n.
void errlogic(int n) {
    FILE *log = errlog();
    fprintf(log, "** Logic Error=%d", n);
    if (cnc != nullptr) fprintf(log, "  Selid=%d", cnc->selid);
    fputs("  Run terminated.\n", log);
    ggexit(n);
}

// sferr: records error n for a run-time file operation; returns 1.
int sferr(int n) {
    seterr(n);
    return 1;
}

// cxerr: ends the run on fault n of record compression (logic error 23700 + n).
void cxerr(int n) {
    errlogic(n + LOGIC_CXBASE);
}

// errunderline: prints the underline of tkerr under the printed statement:
// blanks up to the token's column in the print image, then mark as often as
// the token is long. A comment is not underlined, nor a token without a
// print position or one that would not fit the line. tkerr is cleared.
static void errunderline(char mark) {
    TK *tok = tkerr;
    tkerr = nullptr;
    if (tok == nullptr || (tok->flags & TKF_COMMENT) || tok->pos == nullptr) return;
    ptrdiff_t column = tok->pos - cmirec;
    int len = tok->len;
    // Room is kept for the newline and the terminator.
    if (column <= 0 || len <= 0 || column + len + 2 > CM_WK_LEN) return;
    memset(cmwk, ' ', column);
    memset(cmwk + column, mark, len);
    cmwk[column + len] = '\n';
    cmwk[column + len + 1] = '\0';
    qvlprt(cmwk, PT_STMT, 0);
}

// msgopen: reads the message file, once: its "E" lines of compile-time
// numbers (up to the first of 500 or above) into the first block, those of
// run-time numbers into the second. Lines marked "RV" in columns 9-10 are
// passed over; lines that would not fit in their block are dropped. The
// driver calls it at the start of the run, so that the texts are at hand
// whatever happens later (every descriptor in use, the file gone); without
// the file (openinp has said why on the log) every text stays missing.
void msgopen() {
    if (msgloaded != MSGS_NONE) return;
    FILE *file = openinp('M');
    if (file == nullptr) {
        msgloaded = MSGS_NOFILE;
        return;
    }
    int used[MSGB_COUNT];  // bytes of each block filled
    for (int b = 0; b < MSGB_COUNT; ++b) {
        if (msgtext[b] == nullptr) msgtext[b] = vrkgnew<char>(MSG_BLOCKLEN, -1, "msg");
        msgtext[b][0] = '\n';
        used[b] = 1;
    }
    bool compile_done = false;  // a run-time number was met: no compile-time lines follow
    char piece[MSG_PIECELEN];
    while (fgets(piece, sizeof piece, file) != nullptr) {
        if (piece[0] != 'E') continue;
        int len = static_cast<int>(strlen(piece));
        if (len > MSG_MARKCOL + 1 && piece[MSG_MARKCOL] == 'R' && piece[MSG_MARKCOL + 1] == 'V')
            continue;
        bool runtime = piece[MSG_CLASSCOL] >= MSG_RUNTIMEDIGIT;
        if (runtime) compile_done = true;
        if (!runtime && compile_done) continue;
        int b = runtime ? MSGB_RUNTIME : MSGB_COMPILE;
        // A piece cut off before its line end still ends a line in the block,
        // so that the next number is found after a newline.
        bool addnl = piece[len - 1] != '\n';
        if (used[b] + len + (addnl ? 1 : 0) >= MSG_BLOCKLEN) continue;
        memcpy(msgtext[b] + used[b], piece, len);
        used[b] += len;
        if (addnl) msgtext[b][used[b]++] = '\n';
    }
    for (int b = 0; b < MSGB_COUNT; ++b) msgtext[b][used[b]] = '\0';
    fclose(file);
    msgloaded = MSGS_LOADED;
}

// msgfind: the text of error n from the message block (its length in *len),
// or the missing-number text. The text ends at a carriage return, line feed
// or "!".
static const char *msgfind(int n, int *len) {
    char key[16];
    snprintf(key, sizeof key, "\nE%03d", n);
    const char *block = msgtext[n < ERR_RUNTIME_FIRST ? MSGB_COMPILE : MSGB_RUNTIME];
    const char *hit = block != nullptr && msgloaded > 0 ? strstr(block, key) : nullptr;
    if (hit == nullptr) {
        *len = static_cast<int>(strlen(msg_missing));
        return msg_missing;
    }
    const char *text = hit + MSG_TEXTOFF;  // the separator after the number
    if (*text != '\0' && *text != '\n' && *text != '\r') ++text;
    *len = static_cast<int>(strcspn(text, "\r\n!"));
    return text;
}

// errfile: for a run-time file message, puts "F=", the current file's id and
// " - " at *at (not beyond limit) and replaces the text by the error text of
// the last file operation when that concerned the current file. Either text
// is followed by the file's full name in parentheses, and by the system's
// reason after it when a system call failed, so the message says which
// file and why; what does not fit the line is cut.
static void errfile(char **at, const char *limit, const char **text, int *len) {
    if (ffc == nullptr) return;
    int room = static_cast<int>(limit - *at);
    int idlen = static_cast<int>(strnlen(ffc->fileid, FILEID_SHOWN));
    int put = snprintf(*at, room + 1, "F=%-*.*s - ", FILEID_SHOWN, idlen, ffc->fileid);
    *at += put < room ? put : room;
    int reason = 0;
    if (cmffcb.ffcur == ffc && cmffcb.errmsg != nullptr) {
        *text = cmffcb.errmsg;
        *len = static_cast<int>(strcspn(cmffcb.errmsg, "\r\n"));
        reason = ffc->errsys;
    }
    char name[CM_WK_LEN];
    int namelen = vrkfname(ffc, name, sizeof name);
    if (namelen == 0 && reason == 0) return;
    static char full[CM_WK_LEN];  // the text with the name and the reason
    const char *between = namelen > 0 && reason != 0 ? ": " : "";
    int n = snprintf(full, sizeof full, "%.*s (%s%s%s)", *len, *text, name, between,
                     reason != 0 ? strerror(reason) : "");
    *text = full;
    *len = n < static_cast<int>(sizeof full) ? n : static_cast<int>(sizeof full) - 1;
}

// errdump: after a run-time error, dumps the I/O buffer of the current file
// over its whole length when it is an input file with a buffer.
static void errdump() {
    if (ffc == nullptr || !(ffc->mode & FMODE_IN) || ffc->buf == nullptr || ffc->bufsize <= 0)
        return;
    // A buffer into which nothing has been read holds no data of the file.
    int blocklen = 0;
    const char *block = ffblock(ffc, &blocklen);
    if (blocklen <= 0) return;
    static char dumphead[] = "MOST RECENT INPUT BLOCK (PRINTED FROM I/O BUFFER)....";
    qvlprt(msgnull, PT_SPACE, 1);
    qvlprt(dumphead, PT_TEXT, 0);
    // The dump takes its length from cmfldlen; the statement's own operand
    // length is given back afterwards.
    int fldlen = cmfldlen;
    cmfldlen = blocklen;
    qvlprt(const_cast<char *>(block), PT_DUMP, 0);
    cmfldlen = fldlen;
}

// errbanner: writes the banner on the log once per run.
static void errbanner() {
    unsigned char *flags = reinterpret_cast<unsigned char *>(ux + UX_BANNER);
    if (*flags & UXB_WRITTEN) return;
    fprintf(errlog(), "%.*s", static_cast<int>(strnlen(cmbanner, CM_BANNER_LEN)), cmbanner);
    *flags |= UXB_WRITTEN;
}

// qvlerr: reports the pending error: underlines the offending token, prints
// the message line with the number's text (run-time errors with the file's
// id and an empty line before), copies the first message of the run to the
// log after the banner and, for run-time errors, dumps the last input block.
// After a label definition (no error) the label is underlined with "-".
// Clears the pending error and returns the number of errors reported.
int qvlerr() {
    int n = cmerrnum;
    if (n == 0) {
        if (!(cmsw2 & SW2_LABEL)) return cmerrtot;
        if (cmswpr & SWPR_NOCTL) return cmerrtot;
        tkerr = tksave;
        errunderline('-');
        return cmerrtot;
    }
    if (n != ERR_ORDER)
        errunderline('*');
    else
        tkerr = nullptr;

    msgopen();  // read at the start of a run; here for a caller without the driver
    int textlen = 0;
    const char *text = msgfind(n, &textlen);

    memset(cmwk + MSG_LINEPOS, ' ', MSG_LINEBLANKS);
    const char *hdr = n < ERR_RUNTIME_FIRST ? hdr_compile : hdr_runtime;
    int hdrlen = static_cast<int>(strlen(hdr));
    char *at = cmwk + MSG_HDRPOS;  // where the line is filled
    memcpy(at, hdr, hdrlen);
    vrkedt(at + (strstr(hdr, hdr_mask) - hdr), n, hdr_mask);
    at += hdrlen;
    const char *limit = cmwk + CM_WK_LEN - 2;  // room for the newline and terminator
    if (n >= ERR_RUNTIME_FIRST) {
        qvlprt(msgnull, PT_TEXT, 0);
        if (textlen > 0 && text[0] == 'f') {
            ++text;
            --textlen;
            errfile(&at, limit, &text, &textlen);
        }
    }
    if (textlen > limit - at) textlen = static_cast<int>(limit - at);
    memcpy(at, text, textlen);
    at += textlen;
    *at++ = '\n';
    *at = '\0';

    // The log copy is taken now: the printer may use the scratch line.
    char logline[MSG_LOGCUT - MSG_LINEPOS + 2];
    int loglen = static_cast<int>(at - 1 - (cmwk + MSG_LINEPOS));
    if (loglen > MSG_LOGCUT - MSG_LINEPOS) loglen = MSG_LOGCUT - MSG_LINEPOS;
    memcpy(logline, cmwk + MSG_LINEPOS, loglen);
    memcpy(logline, hd1 + HD1_TITLE, MSG_TITLELEN);
    logline[loglen] = '\n';
    logline[loglen + 1] = '\0';

    if (n < ERR_RUNTIME_FIRST) {
        qvlprt(cmwk + MSG_HDRPOS, PT_TEXT, 0);
        qvlprt(msgnull, PT_SPACE, 1);
    } else {
        qvlprt(cmwk + MSG_LINEPOS, PT_TEXT, 0);
    }
    errbanner();
    ++cmerrtot;
    if (cmerrtot == 1) {
        fputs(logline, errlog());
        fflush(errlog());
    }
    if (n >= ERR_RUNTIME_FIRST) errdump();
    cmerrnum = 0;
    return cmerrtot;
}

// errrcmean: the meaning of return code rc from errrctab.
const char *errrcmean(int rc) {
    const ERRRC *e = errrctab;
    while (e->rc >= 0 && e->rc != rc) ++e;
    return e->meaning;
}

// errrcline: the last log line of a failing run, for example
// "qvl208: return code 16: no output: ... (see QUAR.LST)". A code that the
// shell cannot see unchanged also names the exit status it becomes.
void errrcline(FILE *log, int rc, const char *list) {
    if (rc == 0) return;
    fprintf(log, "qvl208: return code %d", rc);
    int status = ggstatus(rc);
    if (status != rc) fprintf(log, " (exit status %d)", status);
    fprintf(log, ": %s", errrcmean(rc));
    int stream = list != nullptr ? prtstdstream(list) : -1;
    if (stream >= 0)
        fprintf(log, " (see the list on standard %s)",
                stream == STDERR_FILENO ? "error" : "output");
    else if (list != nullptr)
        fprintf(log, " (see %s)", list);
    fputc('\n', log);
    fflush(log);
}

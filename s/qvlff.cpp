// The finish phase: the pending error, the closing of every file, the
// SUMMARY of statements and files, and the final return code.
#include <cstdio>
#include <cstring>

#include "qvlcm.h"
#include "qvlcn.h"
#include "qvlerr.h"
#include "qvlfa.h"
#include "qvlprt.h"
#include "qvlpt.h"
#include "qvlss.h"
#include "vrkedt.h"
#include "vrkfio.h"

namespace {

enum : int {
    SM_LEN = 144,     // the summary line; byte c+1 is print column c
    SM_DSN_COL = 71,  // where the file's full name starts
    // Columns of a summary line.
    COL_SELID = 0,           // SEL-ID: the first statement's id
    COL_LASTID = 5,          // the last id of a range, over the start of SELTOT
    COL_LASTEND = 9,         // its last column: a range is shown only while it is blank
    SM_SHORTIDMAX = 9999,    // the last id of a range before a 7-digit count: 4 columns
    COL_SELTOT = 6,          // SELTOT
    COL_FILEOP = 20,         // file operation; the text of a failed-test line
    COL_COMMENT = 21,        // a statement's comment
    COL_NAME = 25,           // file name; the failure count
    COL_BLKSIZE = 33,        // BLKSIZE; the text of a file warning
    COL_LRECL = 41,          // LRECL
    COL_RECFM = 47,          // record format
    COL_FSIZE = 50,          // FSIZE
    COL_WARNVAL = 29,        // the count of a file warning
    COL_WSEL = 14,           // "(SEL----1)" of a final warning
    COL_WSELID = 18,         // its id, and
    COL_WSELEND = 23,        //   the last column whose blanks show as "-"
    COL_WVALUE = 25,         // the value of a final warning
    COL_WTEXT = 34,          // its text
    OPNAME_LEN = 4,          // a file operation name
    SUMMARY_MIN_LINES = 12,  // fewer lines left on the page start a new one
    RC_NOOUTPUT = 16,        // no output statement was carried out
    RC_NOTATEND = 4,         // the primary input was not read to its end
    RC_WRITEFAILED = 44,     // the last output of a file could not be written at its close
    BANNER_TITLE_LEN = 16,   // product title and release at the start of the banner
    BANNER_DATE_OFF = 61,    // the banner's date and time
    BANNER_DATE_LEN = 16,
};

const char heading_line[] =
    " SEL-ID      SELTOT      FILE     BLKSIZE  LRECL           FSIZE   CI    DSN";
const char abend_line[] = "                    ******** JOB ABNORMALLY TERMINATED ********";
// File operation names, four characters each: CAT, then by operation code.
const char opnames[] = " CATREADWR  UPD INS DEL OPENCLOS";

char smline[SM_LEN + 1];  // byte 0 unused: column c is smline[c + 1]
int id1 = -1;             // first selection id of the pending group; -1 = none
int id2;                  // last selection id of the pending group
int totsto;               // SELTOT of the pending group
int warnval;              // the number shown with a warning beginning with "="

char *col(int c) {
    return smline + 1 + c;
}

// Writes `text` at column c, cut at the end of the line.
void put_text(int c, const char *text) {
    int room = SM_LEN - c;
    int len = static_cast<int>(std::strlen(text));
    std::memcpy(col(c), text, len < room ? len : room);
}

// Edits `value` through `mask` into column c.
void put_edit(int c, int value, const char *mask) {
    vrkedt(col(c), value, mask);
}

// Shows the blanks of columns [from, to] as `ch`.
void blanks_as(int from, int to, char ch) {
    for (int c = from; c <= to; ++c)
        if (*col(c) == ' ') *col(c) = ch;
}

}  // namespace

// recfm_text: the record format as the summary and the messages show it.
const char *recfm_text(const FFREC *f) {
    switch (f->recfm) {
        case RECFM_F: return "F";
        case RECFM_V: return (f->ffstrm & FSTRM_NOBDW) ? "V" : "VB";
        case RECFM_U: return "U";
        case RECFM_V2: return "V2";
        case RECFM_MFV: return "MFV";
        default: return "?";
    }
}

// clearsm8: prints the summary line (without trailing blanks) and blanks it.
void clearsm8() {
    int end = SM_LEN;
    while (end > 0 && (smline[end] == ' ' || smline[end] == '\0')) --end;
    for (int i = 1; i <= end; ++i)
        if (smline[i] == '\0') smline[i] = ' ';
    if (end > 0) {
        char line[SM_LEN + 2];
        std::memcpy(line, smline + 1, end);
        line[end] = '\n';
        line[end + 1] = '\0';
        qvlprt(line, PT_TEXT, 0);
    }
    std::memset(smline, ' ', sizeof smline);
}

// clearsm: flushes the pending line with its SEL-ID, SELTOT and range.
void clearsm() {
    if (id1 >= 0) {
        put_edit(COL_SELID, id1, "00009");
        put_edit(COL_SELTOT, totsto, "0,000,000,009");
        if (id2 != id1 && *col(COL_LASTEND) == ' ') {
            // A blank stays between the range and the count: when a count of
            // seven digits fills the column after the range, the last id
            // ends one column earlier, or is not shown when it has no room.
            if (*col(COL_LASTEND + 1) == ' ') {
                put_edit(COL_LASTID, id2, "00009");
                blanks_as(COL_LASTID, COL_LASTEND, '-');
            } else if (id2 <= SM_SHORTIDMAX) {
                put_edit(COL_LASTID, id2, "0009");
                blanks_as(COL_LASTID, COL_LASTEND - 1, '-');
            }
        }
    }
    id1 = -1;
    clearsm8();
}

// warn1: a warning line under a file line.
void warn1(const char *text) {
    if (text[0] == '=') {
        if (warnval == 0) return;
        put_edit(COL_WARNVAL, warnval, "009 ");
    }
    put_text(COL_BLKSIZE, text);
    clearsm8();
}

// warn2: a final warning line naming the statement that set the value.
void warn2(long value, const char *text) {
    if (value == 0) return;
    put_text(COL_SELID, "***WARNING***");
    if (cmerrid != 0) {
        put_text(COL_WSEL, "(SEL----1)");
        put_edit(COL_WSELID, cmerrid, "00009");
        blanks_as(COL_WSELID, COL_WSELEND, '-');
    }
    put_edit(COL_WVALUE, static_cast<int>(value), "00000009");
    put_text(COL_WTEXT, text);
    clearsm8();
}

namespace {

// A statement shown with its file in the summary: a file statement or a
// READ from the dummy file.
bool is_file_stmt(const CN *n) {
    return is_file_op(n->type2) || n->type2 == CN2_DUMMYR;
}

// Closes the open files: the inputs first, then outputs and updates.
void close_files() {
    for (int pass = 0; pass < 2; ++pass) {
        int modes = pass == 0 ? static_cast<int>(FMODE_IN) : static_cast<int>(FMODE_OUTPUTS);
        for (FFREC *f = ff1; f != nullptr; f = f->next) {
            if (!(f->mode & modes) || !(f->ffstat & FST_OPEN)) continue;
            cmffcb.ffcur = f;
            ffc = f;
            vrkfio(&cmffcb, F_CLOSE, nullptr, 0);
            // Output that could not be written ends the run as a failed WRITE
            // does, with the file's error shown like a statement's.
            if (cmffcb.errmsg != nullptr) {
                seterr(ERR_WRITE);
                qvlerr();
                setret(RC_WRITEFAILED);
                cmsw1 |= SW1_ABEND;
            }
        }
    }
}

// The four-character operation name of a file line.
void put_opname(const CN *n, const FFREC *f, bool continuation) {
    int slot;
    if (continuation)
        slot = 0;
    else if (n->type2 == CN2_READ || n->type2 == CN2_DUMMYR)
        slot = 1;
    else if (n->type2 >= CN2_WRITE && n->type2 <= CN2_CLOSE)
        slot = n->type2 - CN2_WRITE + 2;
    else
        slot = -1;
    if (f->org == ORG_DL1) {
        put_text(COL_FILEOP, "DL1 ");
    } else if (slot >= 0) {
        std::memcpy(col(COL_FILEOP), opnames + slot * OPNAME_LEN, OPNAME_LEN);
    }
}

// The full name of a file for the DSN column.
void put_dsn(const FFREC *f) {
    if ((f->ffstat & FST_DSN) && (f->path == nullptr || f->path[0] == '\0')) {
        if (f->dsn == nullptr) return;  // the name was never built: no file was used
        char text[SM_LEN];
        std::snprintf(text, sizeof text, "%s", f->dsn);
        // The run-time name block is blank padded: show the name itself.
        size_t len = std::strlen(text);
        while (len > 0 && text[len - 1] == ' ') text[--len] = '\0';
        put_text(SM_DSN_COL, text);
        return;
    }
    char text[static_cast<int>(SM_LEN) + static_cast<int>(FF_DSNLEN)];
    std::snprintf(text, sizeof text, "%s%s%s%s", f->path != nullptr ? f->path : "", f->name,
                  f->ext[0] != '\0' ? "." : "", f->ext);
    put_text(SM_DSN_COL, text);
}

// The record total of a file on the log (WTO).
void log_record_total(const FFREC *f) {
    if (!(static_cast<unsigned char>(ux[UX_BANNER]) & UXB_WRITTEN)) {
        std::fprintf(cmlogfil, "%s", cmbanner);
        ux[UX_BANNER] |= UXB_WRITTEN;
    }
    char count[14] = {};
    vrkedt(count, f->reccnt, "0,000,000,009");
    std::fprintf(cmlogfil, "%.*s  %s=RECTOT  FILE=%.8s        %.*s\n", BANNER_TITLE_LEN, cmbanner,
                 count, f->fileid, BANNER_DATE_LEN, cmbanner + BANNER_DATE_OFF);
}

// The warnings under a file line.
void file_warnings(const CN *n, const FFREC *f) {
    warnval = f->trunccnt;
    warn1("=RECORDS*TRUNCATED*");
    if (n->selid == 0) warn1("*WHEN*IN*SUSP*STATE*");
    if (f->org == ORG_DIR || f->org == ORG_ADA || f->org >= ORG_VSAM) {
        warnval = f->errcode;
        warn1("=ERROR*CODE*");
    }
    bool is_read = n->type2 == CN2_READ || n->type2 == CN2_DUMMYR;
    if (f->ffstat & FST_OPENFAIL)
        warn1("### **OPEN*FAILED** ###");
    else if (f->ffstat & FST_NOTFND)
        warn1("### **NOT*FOUND*OR*EMPTY** ###");
    else if (!(f->ffstat & FST_OPENED))
        warn1("*NOT*OPENED*");
    else if (is_read && !(f->ffstat & FST_EOF))
        warn1("*EOF*NOT*REACHED*");
}

// The lines of one file statement: its file and every file continuing it.
void file_lines(CN *n) {
    n->cncmnt = nullptr;  // the file lines take the place of a statement comment
    clearsm();
    id1 = id2 = n->selid;
    totsto = n->seltot;
    FFREC *f = static_cast<FFREC *>(n->cnfile);
    if (f == nullptr) return;
    while ((f->ffrdw & FRDW_CAT) && f->prev != nullptr) f = f->prev;
    bool continuation = false;
    for (; f != nullptr; continuation = true) {
        put_opname(n, f, continuation);
        put_text(COL_NAME, f->name);
        put_edit(COL_BLKSIZE, f->maxblk != 0 ? f->maxblk : f->bufsize, "0000000 ");
        put_edit(COL_LRECL, f->maxrec != 0 ? f->maxrec : f->lrecl, "00000");
        put_text(COL_RECFM, recfm_text(f));
        put_edit(COL_FSIZE, f->reccnt, " 0,000,000,009");
        put_dsn(f);
        clearsm();
        if (f->ffopt & FOPT_WTO) log_record_total(f);
        file_warnings(n, f);
        FFREC *next = f->next;
        while (next != nullptr && (next->ffdir & FDIR_FOUND)) next = next->next;
        f = next != nullptr && (next->ffrdw & FRDW_CAT) ? next : nullptr;
    }
}

// The comment and failure-count lines of an action.
void action_extras(const CN *n) {
    if (n->cncmnt != nullptr) {
        put_text(COL_COMMENT, n->cncmnt);
        clearsm();
    }
    // A statement whose own error ended the run has a count below 1: that
    // error is reported by its message, not as failures with return code 8.
    if (n->cnerrs != 0) {
        if (n->cnerrs > 0) {
            char count[6] = {};
            vrkedt(count, n->cnerrs, "00099");
            for (int i = 0; i < 3; ++i)
                if (count[i] == ' ') count[i] = '*';
            char text[] = "(***nn RETCD=8***)";
            std::memcpy(text + 1, count, 5);
            put_text(COL_NAME, text);
        }
        clearsm();
    }
}

// The statement lines; returns the executions of output statements.
long statement_lines(bool nosum) {
    long outputs = 0;
    id1 = -1;
    for (CN *n = cn1; n != nullptr && n != cnlast; n = n->next) {
        if (!is_action(n)) {
            if (is_condition(n) && n->seltot != 0) {
                clearsm();
                put_edit(COL_SELID, 0, "00009");
                put_edit(COL_SELTOT, n->seltot, "0,000,000,009");
                put_text(COL_FILEOP, "POS OUTSIDE REC/WORKA - TEST FAILED");
                clearsm8();
            }
            continue;
        }
        if (writes_output(n->type2)) outputs += n->seltot;
        if (nosum) continue;
        if (is_file_stmt(n)) {
            file_lines(n);
        } else {
            if (n->seltot != totsto || n->cncmnt != nullptr || n->cnerrs != 0) clearsm();
            if (id1 < 0) {
                id1 = n->selid;
                totsto = n->seltot;
            }
            id2 = n->selid;
            action_extras(n);
        }
        if (is_file_stmt(n) && n->cnerrs != 0) action_extras(n);
    }
    return outputs;
}

// True when the primary input, or a file continuing it, has not reached its end.
bool input_not_at_end() {
    for (FFREC *f = ffin1; f != nullptr;) {
        if (!(f->ffstat & FST_EOF)) return true;
        FFREC *next = f->next;
        while (next != nullptr && (next->ffdir & FDIR_FOUND)) next = next->next;
        f = next != nullptr && (next->ffrdw & FRDW_CAT) ? next : nullptr;
    }
    return false;
}

}  // namespace

// qvlff: the finish phase; returns the recorded error number.
int qvlff() {
    std::memset(smline, ' ', sizeof smline);
    cmswpr2 = (cmswpr2 | PR2_LIST) & ~PR2_LOG;
    qvlerr();
    close_files();
    bool nosum = (cmswpr & SWPR_NOTOT) != 0;
    if (prtlrem < SUMMARY_MIN_LINES || (cmswpr & SWPR_REPORT)) prtlrem = 0;
    if (!nosum) {
        qvlprt(nullptr, PT_SPACE, 1);
        qvlprt(const_cast<char *>("SUMMARY..\n"), PT_TEXT, 0);
        char line[sizeof heading_line + 1];
        std::snprintf(line, sizeof line, "%s\n", heading_line);
        qvlprt(line, PT_TEXT, 0);
        for (char *p = line; *p != '\n'; ++p)
            if (*p != ' ') *p = '-';
        qvlprt(line, PT_TEXT, 0);
    }
    long outputs = statement_lines(nosum);
    clearsm();
    if (!nosum) qvlprt(nullptr, PT_SPACE, 1);
    ptrcsel = cmretcd();  // a part's code before the rules, which hold for the parts joined
    bool eoj = (cmsw2 & SW2_EOJ) != 0;
    if (outputs == 0 && !eoj) setret(RC_NOOUTPUT);
    if (ffin1 != nullptr && !eoj && !nosum && input_not_at_end()) setret(RC_NOTATEND);
    warn2(cmretcd(), "= RETURN CODE FROM QUARVEL");
    warn2(cmerrmsk, "MASK LENGTHS TRUNCATED TO 256");
    if (cmsw1 & SW1_ABEND) {
        qvlprt(nullptr, PT_SPACE, 1);
        char line[sizeof abend_line + 1];
        std::snprintf(line, sizeof line, "%s\n", abend_line);
        qvlprt(line, PT_TEXT, 0);
    }
    return cmerrnum;
}

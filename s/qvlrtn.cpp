// Statement routines that need little operand analysis of their own: the
// control-flow verbs, printing and logging, SPACE, LINE and SLEEP, FLAG,
// CAT, PRTCTL, END and CANCEL, and the small routines that set an operation
// code and hand the rest to the operation compiler. Each runs after its
// keyword or verb was consumed, on the statement's node cnc.
#include <climits>
#include <cstring>

#include "qvlcm.h"
#include "qvlcn.h"
#include "qvlerr.h"
#include "qvlfa.h"
#include "qvlfld.h"
#include "qvlprt.h"
#include "qvltk.h"
#include "vrkfio.h"

enum : int {
    ERR_NOTSUPP = 1,       // conversions 0x36 and 0x63
    ERR_GEOM = 6,          // page width, data width or page depth too small
    ERR_PRTTYPE = 22,      // TYPE with an unknown value
    ERR_CATREAD = 86,      // CAT not preceded by a READ
    ERR_FLAGKIND = 121,    // FLAG without EOM or EOD
    ERR_DUMPENC = 167,     // DUMPENC value not one or two characters
    CANCEL_ERRTOT = 999,   // error count that keeps a cancelled run from executing
    SPACE_MAXLINES = 255,  // SPACE and LINE counts above this start a new page
    SECS_MIN = 60,
    SECS_HOUR = 3600,
    PW_MIN = 66,      // narrowest page
    DW_MIN = 10,      // narrowest data width ...
    DW_RESET = 60,    // ... and what a narrower one becomes
    PD_MIN = 10,      // shallowest page
    PRRECLEN_ON = 8,  // width of the record-length column
    FLAG_EOM = 1,     // FLAG EOM: end of member
    FLAG_EOD = 2,     // FLAG EOD: end of disk
    ENC_HIGH = 8,     // shift of the first dump-enclosure character
    ENC_LOW = 0xFF,   // mask of the second one
};

// The reply field of LOG ... REPLY: a field operand first, tried quietly.
static const long MODE_REPLYFLD = GK_INTO | GK_LENNEXT | GK_AT | GK_END | GK_LEN | GK_TRIAL;

// Consumes every token left in the statement.
static void tokall() {
    while (tokfu() != nullptr) tokdel();
}

// The data token at the cursor, or null when the statement is used up.
static TK *curtok() {
    return tkc ? tokdata() : nullptr;
}

// then_rtn: THEN IF starts a THENIF group, else an executable THEN statement.
int then_rtn() {
    if (tokt("IF,I") != nullptr) return if_rtn(CN1_THENIF);
    return now_rtn(CN1_THEN);
}

// else_rtn: ELSE IF starts an ELSEIF group, else an executable ELSE statement.
int else_rtn() {
    if (tokt("IF,I") != nullptr) return if_rtn(CN1_ELSEIF);
    return now_rtn(CN1_ELSE);
}

// end_rtn: END (kind END_END) ends the control input; CANCEL and QUIT
// (END_CANCEL) also keep the run from executing. FAIL [EOJ] is accepted
// and ignored. The statement makes no node.
int end_rtn(int kind) {
    if (kind == END_END) {
        cmirec[IREC_CC] = cmasa0;
        cmasa0 = '0';
    } else {
        cmerrtot = CANCEL_ERRTOT;
    }
    if (tokf("FAIL") != nullptr) tokt("EOJ");
    lasttype = CN1_STOPINPUT;
    return 0;
}

// eof_rtn, ckpt_rtn, pdmp_rtn: statements that are recognised but not supported.
int eof_rtn() {
    return notyet_rtn(CN2_NONE);
}
int ckpt_rtn() {
    return notyet_rtn(CN2_CKPT);
}
int pdmp_rtn() {
    return notyet_rtn(CN2_PDUMP);
}

// pctl_rtn: control statements are printed again.
int pctl_rtn() {
    cmswpr &= ~CA_SWPR_NOCTL;
    return 0;
}

// Marks the file record just declared (ffc) as the continuation of the
// previous file.
static void catmark() {
    if (ffc != nullptr) ffc->ffrdw |= FRDW_CAT;
}

// cat_rtn: CAT continues the input of the READ statement before it with
// another file. The CAT statement's own node stays empty.
int cat_rtn() {
    CN *read = cnc->prev;
    if (read == nullptr || read->type2 != CN2_READ) return seterr(ERR_CATREAD);
    read->cnflags |= CNF_CAT;
    cmsw4 |= CA_SW4_CAT;
    CN *own = cnc;
    cnc = read;
    int err = setopio(CN2_READ);
    cnc = own;
    if (err == 0 && cmerrnum == 0) catmark();
    return err;
}

// Targets of GOTO that are keywords rather than labels.
static const struct {
    const char *word;
    int code;
} gotokws[] = {
    {"GET", CN2_GET},   {"EOJ", CN2_EOJ},     {"CANCEL", CN2_CANCEL},
    {"DUMP", CN2_DUMP}, {"PDUMP", CN2_PDUMP}, {"BOF", CN2_GOBOF},
};

// goto_rtn: GOTO (46) a keyword target or a label; DO, GOSUB, PERFORM (43)
// a label. The label is resolved to its node at allocation.
int goto_rtn(int code) {
    if (code == CN2_GOTO) {
        for (const auto &kw : gotokws) {
            if (tokt(kw.word) != nullptr) {
                cnc->type2 = kw.code;
                return 0;
            }
        }
    }
    cnc->type2 = code;
    cnc->cnfile = labmake("G");
    return cnc->cnfile == nullptr ? cmerrnum : 0;
}

// line_rtn: SPACE n (52), LINE n (53), SLEEP n [SEC|MIN|HOUR] (54); n is 1
// when not given. A SPACE or LINE count beyond the page continues on a new
// page instead.
int line_rtn(int code) {
    cnc->type2 = code;
    long long n = 1;
    if (tokfu() != nullptr) n = valnnn();
    if (code == CN2_SLEEP) {
        if (tokt("SEC,SECS") != nullptr) {
        } else if (tokt("MIN,MINS") != nullptr) {
            n *= SECS_MIN;
        } else if (tokt("HOUR,HOURS,HR,HRS") != nullptr) {
            n *= SECS_HOUR;
        }
        if (n > INT_MAX) n = INT_MAX;
        if (n < INT_MIN) n = INT_MIN;
    } else {
        if (n > prtlmax || n > SPACE_MAXLINES) {
            cnc->type2 = code = CN2_LINE;
            n = 1;
        }
        cnc->type3 = code == CN2_LINE ? PT_LINE : PT_SPACE;
    }
    cnc->cnval = static_cast<int>(n);
    return 0;
}

// flag_rtn: FLAG/SIGNAL EOM or EOD.
int flag_rtn() {
    cnc->type2 = CN2_FLAG;
    if (tokt("EOM,EOMEMB") != nullptr)
        cnc->type3 = FLAG_EOM;
    else if (tokt("EOD,EODISK") != nullptr)
        cnc->type3 = FLAG_EOD;
    else
        return seterr(ERR_FLAGKIND);
    return 0;
}

// The values of TYPE on a print statement.
static const struct {
    const char *word;
    int type;
} prttypes[] = {
    {"B", PT_RECB},  {"C", PT_RECC},   {"D", PT_DUMP},   {"H", PT_RECH},
    {"M", PT_RECM},  {"N", PT_RECN},   {"S", PT_PLAIN},  {"MC", PT_RECM},
    {"MP", PT_RECM}, {"DX", PT_DUMPX}, {"DA", PT_DUMPA}, {"DE", PT_DUMPE},
};

// The reply field of LOG ... REPLY: a field, or else a length at position 1.
static void replyfld() {
    if (chkarg(&cnc->cnfld3, MODE_REPLYFLD) == 0) return;
    chkarg(&cnc->cnfld3, GK_VALUE);
    cnc->cnfld3->fdpkind = POS_NUM;
}

// TYPE on a print statement: the print type, and the run's dump settings.
static void prttype() {
    if (tokf("TYPE,TY") == nullptr) {
        if (cnc->type2 == CN2_LOG) cnc->type3 = PT_PLAIN;
        return;
    }
    if (cmsw6 & CA_SW6_DUMPALL) cnc->cnflags |= CNF_DUMPALL;
    cnc->cnval = cmdumpenc;
    for (const auto &pt : prttypes) {
        if (tokt(pt.word) != nullptr) {
            cnc->type3 = pt.type;
            return;
        }
    }
    cnc->type3 = 0;
    seterr(ERR_PRTTYPE);
}

// prt_rtn: PRINT (74), PLOG (75), LOG (76) and their other spellings. The
// printed operand and the default STOPAFT are completed by qvlctla.
int prt_rtn(int code) {
    cnc->type2 = code;
    cnc->type3 = PT_RECC;
    if (code == CN2_LOG) {
        if (tokf("CLEAR,CLRTERM") != nullptr)
            cnc->cnflags |= CNF_CLEAR;
        else if (tokf("REPLY,REP,INTO") != nullptr)
            replyfld();
    }
    prttype();
    if (cmswpr & CA_SWPR_REPORT) cnc->type3 = PT_REPORT;
    prt_geom(cnc);
    return cmerrnum;
}

// Reads the value after a page keyword; 0 when it was not a constant (the
// error is then recorded and the setting stays).
static int geomval(int *n) {
    int before = cmerrnum;
    *n = valnnn();
    return before != 0 || cmerrnum == 0;
}

// The dump-enclosure characters after DUMPENC: one character replaces the
// first, two replace both; the second otherwise stays that of the run.
static void dumpenc(CN *node) {
    TK *t = curtok();
    int len = t != nullptr ? t->len : 0;
    if (len != 1 && len != 2) {
        seterr(ERR_DUMPENC);
        return;
    }
    unsigned char high = static_cast<unsigned char>(t->str[0]);
    unsigned char low = len == 2 ? static_cast<unsigned char>(t->str[1])
                                 : static_cast<unsigned char>(cmdumpenc & ENC_LOW);
    int enc = (high << ENC_HIGH) | low;
    tkc = t;
    tokdel();
    if (node != nullptr)
        node->cnval = enc;
    else
        cmdumpenc = enc;
}

// prt_geom: the page and dump keywords PW, DW, PD, PRRECLEN, DUMPALL and
// DUMPENC. Page settings are the run's; with a print statement's node the
// dump settings are that statement's own, with a null node the run's.
int prt_geom(CN *node) {
    int n = 0;
    if (tokf("PW,PAGEWIDTH") != nullptr && geomval(&n)) {
        prtwmax = n;
        cmswpr &= ~CA_SWPR_HEADOK;
        if (n < PW_MIN) {
            prtwmax = PW_MIN;
            seterr(ERR_GEOM);
        }
    }
    if (tokf("DW,DATAWIDTH") != nullptr && geomval(&n)) {
        prtwdat = n;
        cmswpr &= ~CA_SWPR_HEADOK;
        if (n < DW_MIN) {
            prtwdat = DW_RESET;
            seterr(ERR_GEOM);
        }
    }
    if (tokf("PD,PAGEDEPTH") != nullptr && geomval(&n)) {
        if (n < PD_MIN) {
            seterr(ERR_GEOM);
        } else {
            prtlrem += n - prtlmax;
            prtlmax = n;
        }
    }
    if (tokf("PRRECLEN") != nullptr) {
        if (tokt("NO") != nullptr) {
            prreclen = 0;
        } else {
            tokt("YES");
            prreclen = PRRECLEN_ON;
        }
        cmswpr &= ~CA_SWPR_HEADOK;
    }
    while (tokf("DUMPALL") != nullptr) {
        int on = tokt("NO,OFF") == nullptr;
        if (on) tokt("ON,YES");
        if (node != nullptr)
            node->cnflags = on ? node->cnflags | CNF_DUMPALL : node->cnflags & ~CNF_DUMPALL;
        else
            cmsw6 = on ? cmsw6 | CA_SW6_DUMPALL : cmsw6 & ~CA_SW6_DUMPALL;
    }
    while (tokf("DUMPENC") != nullptr) dumpenc(node);
    return cmerrnum;
}

// call_rtn: CALL routine args; the routine name is taken as a file operand,
// the arguments are compiled by qvlctla.
int call_rtn() {
    cnc->type2 = CN2_CALL;
    return qvlfa();
}

// tran_rtn: LOWER, UPPER, CVA, CVE: the verb itself names the translation
// table of a TRAN operation.
int tran_rtn() {
    tokrest();
    return qvlga(CN2_TRAN);
}

// cvxx_rtn: a conversion verb with conversion code conv.
int cvxx_rtn(int conv) {
    cnc->cnval = conv;
    if (conv == CVC_CVE || conv == CVC_CVA) return tran_rtn();
    if (conv == CVC_CHARF || conv == CVC_FCHAR) return notyet_rtn(CN2_CONV);
    return qvlga(CN2_CONV);
}

// ---------------------------------------------------------------------------
// Placeholders: the least that takes the tokens of OPTION and EQU statements
// until their own compilers are in place.

// opt_rtn placeholder: REPORT and the page and dump keywords take effect,
// every other token is taken without effect.
int opt_rtn(int kind) {
    if (kind == OPT_REPORT || tokf("REPORT,R") != nullptr) cmswpr |= CA_SWPR_REPORT;
    prt_geom(nullptr);
    tokall();
    return cmerrnum;
}

// equ_rtn placeholder: the name and its value are taken without effect.
int equ_rtn() {
    tokall();
    return 0;
}

// eqsubst placeholder: names are not substituted yet.
void eqsubst() {}

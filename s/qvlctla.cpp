// Statement analysis: one control statement's tokens become one control node.
//
// qvlctla recognises a statement by its first keyword and hands it to the
// routine for its kind; executable statements go to now_rtn, which finds the
// verb in two tables. Afterwards the order of statement classes is checked,
// TIMES and STOPAFT are read, a few operations get their data operand and the
// node receives its selection id. This module also owns the node chain and
// the labels.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "qvlcall.h"
#include "qvlcm.h"
#include "qvlcn.h"
#include "qvleq.h"
#include "qvlerr.h"
#include "qvlfa.h"
#include "qvlfld.h"
#include "qvlii.h"
#include "qvlprt.h"
#include "qvltk.h"
#include "vrkfio.h"
#include "vrkgcore.h"

CN *cn1;      // first node of the chain
CN *cnc;      // node being compiled; during execution, the node being executed
CN *cnlast;   // node of the statement being analysed; after linking, the end node
CN *cn1act;   // where each execution cycle starts
CN *cnstrt1;  // where execution starts while a START is pending
CN *cnin1;    // node of the first statement that reads the primary input
CN *cnw;      // work pointer
LB *lb1;      // first label
LB *lbc;      // label found or made last

// Set when a THEN statement right after a NOW statement was taken as NOW, so
// that the next NOW statement starts a new printed block.
static int nowunspaced;

enum : int {
    LABEL_MAXKW = 6,     // longer single tokens are always labels
    LOG_STOPAFT = 50,    // default STOPAFT of a LOG statement without reply
    EOFGRP_STOPAFT = 1,  // default STOPAFT in a group testing only end of file
    CV_NONE = 0,         // cvxx_kwd: not a conversion
    CV_SHORTLEN = 3,     // CVx
    CV_LONGLEN = 4,      // CVxy
    CV_DIGITBASE = 16,   // x is the high, y the low hexadecimal digit
};

// chkarg modes of the operand completion.
static const long MODE_QLIT = GK_QLIT;                                        // 512
static const long MODE_CALLARG = GK_LIT | GK_LENOPT;                          // 288
static const long MODE_FROM = GK_QLIT | GK_AT | GK_LENOPT | GK_END | GK_LEN;  // 690
static const long MODE_VALUE = GK_VALUE;                                      // 131072

// ---------------------------------------------------------------------------
// Token helpers

// Returns 1 when token t is an unquoted word whose whole text is word.
static int tkis(const TK *t, const char *word) {
    int len = static_cast<int>(std::strlen(word));
    return (t->flags & TKF_WORD) && !(t->flags & TKF_QUOTED) && t->len == len &&
           std::memcmp(t->str, word, len) == 0;
}

// The data token at the cursor, or null when the statement is used up.
static TK *curtok() {
    return tkc ? tokdata() : nullptr;
}

// Consumes token t wherever it stands; the cursor ends after it.
static void tkconsume(TK *t) {
    tkc = t;
    tokdel();
}

// ---------------------------------------------------------------------------
// Part of the compiled program: nodes and labels

// cnmake: makes cnc a node ready for a new statement. An existing current
// node that holds no statement is kept (cleared apart from its links, so a
// verb recognised by a statement that made no node leaves nothing behind);
// otherwise a new zero-filled node is linked after cnc and made current. The
// very first node becomes cn1.
void cnmake() {
    if (cnc != nullptr && cnc->type1 == CN1_NONE) {
        CN *next = cnc->next;
        CN *prev = cnc->prev;
        std::memset(static_cast<void *>(cnc), 0, sizeof(CN));
        cnc->next = next;
        cnc->prev = prev;
        return;
    }
    CN *node = vrkgnew<CN>(sizeof(CN), 0, "CN");
    if (cnc != nullptr) {
        cnc->next = node;
        node->prev = cnc;
    }
    if (cn1 == nullptr) cn1 = node;
    cnc = node;
}

// Names that are statements even when they stand alone.
static const char *const notlabels[] = {
    "E",     "R",     "L",     "GG",     "PR",     "EL",     "END",    "EOJ",   "LOG",
    "PRT",   "RET",   "WTO",   "PLOG",   "QUIT",   "STOP",   "ELSE",   "DUMMY", "PDUMP",
    "PRINT", "PUNCH", "SPACE", "CANCEL", "PRTCTL", "REPORT", "RETURN",
};

// Returns 1 when t is one of the names that are not labels.
static int isnotlabel(const TK *t) {
    if (t->len > LABEL_MAXKW) return 0;
    for (const char *name : notlabels)
        if (tkis(t, name)) return 1;
    return 0;
}

// labelchk: a statement of exactly one token that is not one of the names in
// notlabels defines a label for the node of the next statement. Returns 1
// when it did (the label line carries the pending spacing, the statement
// after it is printed without a blank line before it), else 0.
int labelchk() {
    if (toktotc != 1) return 0;
    TK *t = curtok();
    if (t == nullptr || isnotlabel(t)) return 0;
    cmirec[IREC_CC] = cmasa0;
    cmasa0 = ' ';
    cmsw2 |= SW2_LABEL;
    if (cmsw2 & SW2_EOFONLY) cmsw2 |= SW2_OR;
    labmake("L");
    return 1;
}

// Copies len bytes of name into a new label appended to the list.
static LB *labnew(const char *name, int len) {
    LB *last = lb1;
    while (last != nullptr && last->next != nullptr) last = last->next;
    LB *label = vrkgnew<LB>(sizeof(LB), 0, lb1 == nullptr ? "lb1" : "lb");
    label->name = vrkgnew<char>(len + 1, 0, "lbn");
    std::memcpy(label->name, name, len);
    if (last == nullptr)
        lb1 = label;
    else {
        last->next = label;
        label->prev = last;
    }
    return label;
}

// Takes the label name at the cursor into buf (terminated) and consumes it.
// A piece whose continuation was cut off by an inserted group is named by the
// whole token as written in the print image, upper-cased; the inserted
// tokens after it and the token after them belong to it and are consumed.
static int labname(TK *t, char *buf, int bufsize) {
    int len = t->len;
    const char *text = t->str;
    int cutoff = (t->flags2 & TKF2_CUTOFF) && t->pos != nullptr;
    if (cutoff) {
        len = t->origlen;
        text = t->pos;
    }
    if (len >= bufsize) len = bufsize - 1;
    std::memcpy(buf, text, len);
    buf[len] = '\0';
    tkconsume(t);
    if (!cutoff) return len;
    for (int i = 0; i < len; ++i) buf[i] = static_cast<char>(std::toupper((unsigned char)buf[i]));
    TK *next = curtok();
    while (next != nullptr && (next->flags & TKF_INSERTED)) {
        tokdel();
        next = curtok();
    }
    if (next != nullptr) tokdel();
    return len;
}

// labmake: kind "L" defines a label for cnc, "G" refers to one. The name is
// the next data token. Returns the label, or null after error 5 (no name) or
// 82 (defined twice).
LB *labmake(const char *kind) {
    TK *t = curtok();
    if (t == nullptr) {
        seterr(ERR_MISSING);
        return nullptr;
    }
    char name[CM_WK_LEN + 1];  // a token never outgrows the scratch line
    int len = labname(t, name, sizeof name);
    int define = kind[0] == 'L';
    for (LB *label = lb1; label != nullptr; label = label->next) {
        if (std::strcmp(label->name, name) != 0) continue;
        lbc = label;
        if (!define) return label;
        if (label->node != nullptr) {
            seterr(ERR_TWICE);
            return nullptr;
        }
        label->node = cnc;
        return label;
    }
    lbc = labnew(name, len);
    if (define) lbc->node = cnc;
    return lbc;
}

// ---------------------------------------------------------------------------
// Routines that only set the operation code

// noparm_rtn: a verb without operands.
int noparm_rtn(int code) {
    cnc->type2 = code;
    return 0;
}

// notyet_rtn: a verb that is recognised but not supported (error 1).
int notyet_rtn(int code) {
    cnc->type2 = code;
    return seterr(ERR_NOTSUPP);
}

// setopio: a file verb; an optional FILE or F before the file name is
// consumed when more than one token is left, then the file parameters.
int setopio(int code) {
    cnc->type2 = code;
    if (toktotc > 1) tokt("FILE,F");
    return qvlfa();
}

// cvxx_kwd: the conversion code of a CVx or CVxy verb token, else 0 (the
// token is then left as it was). In CVxy the letters P and Z stand for D and
// G, so the digits are A-H = 1-8, x high and y low.
int cvxx_kwd(char *token) {
    if (token[0] != 'C' || token[1] != 'V') return CV_NONE;
    int len = static_cast<int>(std::strlen(token));
    if (len == CV_SHORTLEN) {
        switch (token[2]) {
            case 'A': return CVC_CVA;
            case 'B': return CVC_CVB;
            case 'D': return CVC_CVD;
            case 'E': return CVC_CVE;
            case 'H': return CVC_CVH;
            default: return CV_NONE;
        }
    }
    if (len != CV_LONGLEN) return CV_NONE;
    char digit[2];
    for (int i = 0; i < 2; ++i) {
        char c = token[CV_SHORTLEN - 1 + i];
        digit[i] = c == 'P' ? 'D' : c == 'Z' ? 'G' : c;
        if (digit[i] < 'A' || digit[i] > 'H') return CV_NONE;
    }
    token[2] = digit[0];
    token[3] = digit[1];
    return (digit[0] - '@') * CV_DIGITBASE + (digit[1] - '@');
}

// ---------------------------------------------------------------------------
// The verb tables of now_rtn

// How a verb entry matches the token.
enum VB_MATCH : int {
    VB_WORDS = 0,  // one of the comma-separated words (consumed)
    VB_AT = 1,     // any token beginning with "@" (not consumed)
    VB_CONV = 2,   // a CVx/CVxy token that cvxx_kwd accepts (consumed)
    VB_GOTO = 3,   // "GO", which must be followed by "TO"
};

struct VERB {
    char letter;        // first letter of the verb
    VB_MATCH match;     // how the entry matches
    const char *words;  // the spellings for VB_WORDS and VB_GOTO
    int (*rtn)(int);    // routine called with code; null: consumed only
    int code;           // CN_TYP2 operation code
};

// Statement routines that take no argument, as verb-table routines.
static int start_rtn(int code) {
    startsw = START_WAIT;
    return noparm_rtn(code);
}
static int susp_rtn(int code) {
    cmfiles |= FILES_SUSP;
    return noparm_rtn(code);
}
static int call_ent(int) {
    return call_rtn();
}
static int flag_ent(int) {
    return flag_rtn();
}
static int tran_ent(int code) {
    cnc->type2 = code;
    return tran_rtn();
}

// First verb table, searched in this order by the verb's first letter.
static const VERB verbs1[] = {
    {'@', VB_AT, nullptr, qvlga, CN2_SETPTR},
    {'A', VB_WORDS, "ADD", qvlga, CN2_ADD},
    {'A', VB_WORDS, "ASSGN", qvlga, CN2_LET},
    {'C', VB_WORDS, "CVDATE", qvlga, CN2_CVDATE},
    {'C', VB_CONV, nullptr, cvxx_rtn, 0},
    {'C', VB_WORDS, "CALL", call_ent, CN2_CALL},
    {'C', VB_WORDS, "CANCEL", noparm_rtn, CN2_CANCEL},
    {'C', VB_WORDS, "CHKP", notyet_rtn, CN2_READ},
    {'C', VB_WORDS, "CLOSE", setopio, CN2_CLOSE},
    {'C', VB_WORDS, "CMPRS,COMPRESS", qvlga, CN2_COMPRESS},
    {'C', VB_WORDS, "CMS", noparm_rtn, CN2_SYSTEM},
    {'C', VB_WORDS, "CP", notyet_rtn, CN2_CP},
    {'D', VB_WORDS, "DEL,DELETE,DLET", setopio, CN2_DELETE},
    {'D', VB_WORDS, "DIV,DIVIDE", qvlga, CN2_DIV},
    {'D', VB_WORDS, "DO", goto_rtn, CN2_DO},
    {'D', VB_WORDS, "DOS", noparm_rtn, CN2_SYSTEM},
    {'E', VB_WORDS, "EOJ", noparm_rtn, CN2_EOJ},
    {'E', VB_WORDS, "ET", notyet_rtn, CN2_READ},
    {'E', VB_WORDS, "EXIT", notyet_rtn, CN2_NONE},
    {'E', VB_WORDS, "EXPAND", qvlga, CN2_EXPAND},
    {'E', VB_WORDS, "EXV,EXECV", notyet_rtn, CN2_EXV},
    {'F', VB_WORDS, "F,FILE", nullptr, 0},
    {'F', VB_WORDS, "FLAG", flag_ent, CN2_FLAG},
    {'G', VB_WORDS, "GG", noparm_rtn, CN2_GET},
    {'G', VB_GOTO, "GO", goto_rtn, CN2_GOTO},
    {'G', VB_WORDS, "GOSUB", goto_rtn, CN2_DO},
    {'G', VB_WORDS, "GOTO", goto_rtn, CN2_GOTO},
    {'G', VB_WORDS, "GET", setopio, CN2_READ},
    {'G', VB_WORDS, "GEN,GENERATE", qvlga, CN2_GEN},
    {'G', VB_WORDS, "GHN,GHNP,GHU,GN,GNP,GU", notyet_rtn, CN2_READ},
    {'I', VB_WORDS, "IN,INPUT,INP", setopio, CN2_READ},
    {'I', VB_WORDS, "INS,ISRT,INSERT", setopio, CN2_INSERT},
    {'L', VB_WORDS, "L,LEN,LRECL", qvlga, CN2_LRECL},
    {'L', VB_WORDS, "LET", qvlga, CN2_LET},
    {'L', VB_WORDS, "LINE", line_rtn, CN2_LINE},
    {'L', VB_WORDS, "LOAD", notyet_rtn, CN2_LOAD},
    {'L', VB_WORDS, "LOWER", tran_ent, CN2_TRAN},
    {'M', VB_WORDS, "MOVE", qvlga, CN2_MOVE},
    {'M', VB_WORDS, "MOD", qvlga, CN2_LET},
    {'M', VB_WORDS, "MULT,MULTIPLY", qvlga, CN2_MULT},
    {'M', VB_WORDS, "MARC", notyet_rtn, CN2_MARC},
    {'O', VB_WORDS, "OPEN", setopio, CN2_OPEN},
    {'P', VB_WORDS, "P,POS", qvlga, CN2_LET},
    {'P', VB_WORDS, "PK,PACK", cvxx_rtn, CVC_PACK},
    {'P', VB_WORDS, "PACKB", cvxx_rtn, CVC_PACKB},
    {'P', VB_WORDS, "PERFORM", goto_rtn, CN2_DO},
    {'R', VB_WORDS, "RD,READ", setopio, CN2_READ},
    {'R', VB_WORDS, "REPL,REPLACE,REWRITE", setopio, CN2_UPDATE},
    {'R', VB_WORDS, "RC,RETCD,RETCODE", qvlga, CN2_RETCD},
    {'R', VB_WORDS, "RET,RETURN", noparm_rtn, CN2_RETURN},
    {'R', VB_WORDS, "RANDOM", qvlga, CN2_GEN},
    {'R', VB_WORDS, "RECSIZE", qvlga, CN2_LRECL},
    {'R', VB_WORDS, "ROLB", notyet_rtn, CN2_READ},
    {'S', VB_WORDS, "SUB,SUBTRACT", qvlga, CN2_SUB},
    {'S', VB_WORDS, "SLEEP", line_rtn, CN2_SLEEP},
    {'S', VB_WORDS, "SPACE", line_rtn, CN2_SPACE},
    {'S', VB_WORDS, "STACK", notyet_rtn, CN2_STACK},
    {'S', VB_WORDS, "SIGNAL", flag_ent, CN2_FLAG},
    {'S', VB_WORDS, "SORT", notyet_rtn, CN2_SORT},
    {'S', VB_WORDS, "SYNC", notyet_rtn, CN2_READ},
    {'S', VB_WORDS, "SYS,SYSTEM", noparm_rtn, CN2_SYSTEM},
    {'T', VB_WORDS, "TR,TRAN", qvlga, CN2_TRAN},
    {'T', VB_WORDS, "TOUCH", qvlga, CN2_TOUCH},
    {'U', VB_WORDS, "UNIX", noparm_rtn, CN2_SYSTEM},
    {'U', VB_WORDS, "UNPK", cvxx_rtn, CVC_UNPK},
    {'U', VB_WORDS, "UNPKB", cvxx_rtn, CVC_UNPKB},
    {'U', VB_WORDS, "UPD,UPDATE", setopio, CN2_UPDATE},
    {'U', VB_WORDS, "UPPER", tran_ent, CN2_TRAN},
    {'U', VB_WORDS, "UTIME", qvlga, CN2_TOUCH},
    {'X', VB_WORDS, "XV", notyet_rtn, CN2_EXV},
    {'X', VB_WORDS, "XRST", notyet_rtn, CN2_READ},
    {'X', VB_WORDS, "XPND", qvlga, CN2_EXPAND},
};

// Second verb table, tried only when the first set no operation code; an
// entry may serve several first letters.
struct VERB2 {
    const char *letters;  // first letters the entry serves
    const char *words;    // the spellings
    int (*rtn)(int);      // routine called with code
    int code;             // CN_TYP2 operation code
};

static const VERB2 verbs2[] = {
    {"J", "JECL", notyet_rtn, CN2_JECL},       {"LTW", "LOG,WTO,TERM", prt_rtn, CN2_LOG},
    {"P", "PR,PRT,PRINT", prt_rtn, CN2_PRINT}, {"P", "PLOG", prt_rtn, CN2_PLOG},
    {"S", "SYSLOG", prt_rtn, CN2_LOG},         {"S", "SYSPRINT", prt_rtn, CN2_PRINT},
    {"S", "STOP", noparm_rtn, CN2_EOJ},        {"S", "START", start_rtn, CN2_START},
    {"S", "SUSP", susp_rtn, CN2_SUSP},
};

// Tries one entry of the first table on token t; returns 1 when it matched
// (its routine has then run).
static int verbtry(const VERB *v, TK *t) {
    switch (v->match) {
        case VB_AT: return v->rtn(v->code), 1;
        case VB_CONV: {
            if (t->flags & TKF_QUOTED) return 0;
            int conv = cvxx_kwd(t->str);
            if (conv == CV_NONE) return 0;
            tkconsume(t);
            v->rtn(conv);
            return 1;
        }
        case VB_GOTO:
            if (tokt(v->words) == nullptr) return 0;
            if (tokt("TO") == nullptr) seterr(ERR_GOTO);
            v->rtn(v->code);
            return 1;
        case VB_WORDS:
            if (tokt(v->words) == nullptr) return 0;
            if (v->rtn != nullptr) v->rtn(v->code);
            return 1;
    }
    return 0;
}

// Looks the verb at the cursor up in the first table.
static void verbfirst(TK *t) {
    for (const VERB &v : verbs1)
        if (v.letter == t->str[0] && verbtry(&v, t)) return;
}

// Looks the verb at the cursor up in the second table.
static void verbsecond(TK *t) {
    if (t->flags & TKF_QUOTED || t->str[0] == '\0') return;
    for (const VERB2 &v : verbs2) {
        if (std::strchr(v.letters, t->str[0]) == nullptr) continue;
        if (tokt(v.words) != nullptr) {
            v.rtn(v.code);
            return;
        }
    }
}

// now_rtn: an executable statement of class cls (1 NOW, 2 THEN, 3 ELSE).
// Finds the verb and lets its routine compile the rest; a statement whose
// verb is not recognised writes the current record to the file it names.
int now_rtn(int cls) {
    if (cls == CN1_NOW) {
        if (lasttype != CN1_NOW || nowunspaced) {
            cmirec[IREC_CC] = cmasa0;
            cmasa0 = '0';
        }
        nowunspaced = 0;
    } else if (cls == CN1_THEN && lasttype == CN1_NOW) {
        cls = CN1_NOW;
        nowunspaced = 1;
    }
    cnc->type1 = cls;
    if (cls != CN1_THEN) cmsw2 &= ~(SW2_EOFONLY | SW2_OR);
    tokt("WR,WRITE,OUTPUT,OUT,PUT");
    TK *verb = curtok();
    if (verb != nullptr && !(verb->flags & TKF_QUOTED)) {
        verbfirst(verb);
        TK *next = curtok();
        if (cnc->type2 == CN2_NONE && next != nullptr) verbsecond(next);
    }
    if (cnc->type2 == CN2_NONE) {
        cnc->type2 = CN2_WRITE;
        qvlfa();
    }
    return 0;
}

// ---------------------------------------------------------------------------
// The statement keyword table of qvlctla

struct STMTKW {
    const char *letters;  // first letters the entry serves; "" = any other letter
    const char *words;    // the spellings
    int (*rtn)(int);      // routine called with arg
    int arg;              // class or kind passed to rtn
};

static int else_ent(int) {
    return else_rtn();
}
static int then_ent(int) {
    return then_rtn();
}
static int equ_ent(int) {
    return equ_rtn();
}
static int inc_ent(int) {
    return inc_rtn(), 0;
}
static int eof_ent(int) {
    return eof_rtn();
}
static int pctl_ent(int) {
    return pctl_rtn();
}
static int cat_ent(int) {
    return cat_rtn();
}
static int ckpt_ent(int) {
    return ckpt_rtn();
}
static int pdmp_ent(int) {
    return pdmp_rtn();
}

// Statement keywords by first letter, in the order searched. A first token
// matching no entry of its letter group starts a NOW statement.
static const STMTKW stmtkws[] = {
    {"A", "A,AND", if_rtn, CN1_AND},
    {"EL", "ELSE,EL,L", else_ent, 0},
    {"EL", "ELSEIF,LI", if_rtn, CN1_ELSEIF},
    {"EL", "EQU", equ_ent, 0},
    {"EL", "EOF", eof_ent, 0},
    {"EL", "END,E", end_rtn, END_END},
    {"I", "IF,I", if_rtn, CN1_IF},
    {"I", "INC,INCLUDE", inc_ent, 0},
    {"N", "NOW,N", now_rtn, CN1_NOW},
    {"T", "THEN,TH,T", then_ent, 0},
    {"T", "THENIF,TI", if_rtn, CN1_THENIF},
    {"", "OR,O", if_rtn, CN1_OR},
    {"", "OPT,OPTION,OPTIONS", opt_rtn, OPT_OPTION},
    {"", "REPORT,R", opt_rtn, OPT_REPORT},
    {"", "PRTCTL", pctl_ent, 0},
    {"", "CAT", cat_ent, 0},
    {"", "CANCEL,QUIT", end_rtn, END_CANCEL},
    {"", "CKPT", ckpt_ent, 0},
    {"", "PDUMP", pdmp_ent, 0},
};

// Letters that have a group of their own in stmtkws.
static const char stmtletters[] = "AELINT";

// Recognises the statement by its first token and runs its routine.
static void stmtdispatch(TK *first) {
    if (first->flags & TKF_QUOTED) {
        now_rtn(CN1_NOW);
        return;
    }
    char letter = first->str[0];
    int own = letter != '\0' && std::strchr(stmtletters, letter) != nullptr;
    for (const STMTKW &kw : stmtkws) {
        int serves = own ? std::strchr(kw.letters, letter) != nullptr && kw.letters[0] != '\0'
                         : kw.letters[0] == '\0';
        if (!serves) continue;
        if (tokt(kw.words) != nullptr) {
            kw.rtn(kw.arg);
            return;
        }
    }
    now_rtn(CN1_NOW);
}

// Classes that may precede each class, as bits (1 << previous class).
static const int classfollows[] = {
    0,      // (no statement)
    0x00F,  // NOW: nothing, NOW, THEN, ELSE
    0x1FC,  // THEN: anything but nothing and NOW
    0x00C,  // ELSE: THEN or ELSE
    0x00F,  // IF: as NOW
    0x1F0,  // AND: a condition
    0x1F0,  // OR: a condition
    0x1FC,  // THENIF: as THEN
    0x00C,  // ELSEIF: as ELSE
};

// err017: checks that the class of cnc may follow lasttype (error 17
// otherwise); lasttype becomes the class in every case.
int err017() {
    int cls = cnc->type1;
    int err = 0;
    int known = cls > CN1_NONE && cls <= CN1_ELSEIF && lasttype >= 0 && lasttype <= CN1_ELSEIF;
    if (!known || !(classfollows[cls] & (1 << lasttype))) err = seterr(ERR_ORDER);
    lasttype = cls;
    return err;
}

// ---------------------------------------------------------------------------
// qvlctla and its steps

// Joins every token that is still in pieces.
static void unchopall() {
    for (TK *t = tk1; t != nullptr && !(t->flags & TKF_END); t = t->next) {
        if (tokchopd <= 0) break;
        if ((t->flags2 & TKF2_CONT) && !(t->flags & TKF_USED)) {
            tkc = t;
            tkunchop();
        }
    }
}

// Prints the statement line at once: NOPCTL still lists the statement that
// switches the listing off.
static void printnow() {
    if (cmctltot > 1) qvlprt(cmirec, PT_STMT, 0);
}

// Applies a NOP... keyword t; returns 1 when it was one (and consumed it).
static int nopkeyword(TK *t) {
    int nopctl = 0;
    if (tkis(t, "NOPTOT") || tkis(t, "NOPSUM"))
        cmswpr |= SWPR_NOTOT;
    else if (tkis(t, "NOP") || tkis(t, "NOPRINT")) {
        cmswpr |= SWPR_NOTOT;
        nopctl = 1;
    } else if (tkis(t, "NOPCTL"))
        nopctl = 1;
    else
        return 0;
    tkconsume(t);
    if (nopctl) {
        printnow();
        cmswpr |= SWPR_NOCTL;
    }
    return 1;
}

// Scans the statement for "%n" references beyond the arguments given (on
// lines not from the command line) and for the NOP... keywords, which may
// stand anywhere.
static void scanstmt() {
    TK *next = nullptr;
    for (TK *t = tk1; t != nullptr && !(t->flags & TKF_END); t = next) {
        next = t->next;
        if (!(t->flags & TKF_WORD) || (t->flags & (TKF_USED | TKF_TEMPLATE | TKF_QUOTED))) continue;
        if (cmctltot > 0 && t->len >= 2 && t->str[0] == '%' &&
            std::isdigit((unsigned char)t->str[1]) && t->str[1] - '0' > cmparmeq) {
            tkc = t;
            seterr(ERR_ARGMISSING);
            return;
        }
        if (t->len >= 3 && std::memcmp(t->str, "NOP", 3) == 0) nopkeyword(t);
    }
}

// The default STOPAFT of a statement that gave none.
static void stopdefault() {
    if (cnc->stopaft != 0) return;
    if (cnc->type2 == CN2_LOG && cnc->cnfld3 == nullptr)
        cnc->stopaft = LOG_STOPAFT;
    else if (cnc->type2 == CN2_PRINT)
        cnc->stopaft = cmget4(ux + UX_PRSTOPAFT);
    if (cnc->stopaft == 0 && (cmsw2 & SW2_EOFONLY) && !(cmsw2 & SW2_OR) && !(cmsw4 & SW4_CAT))
        cnc->stopaft = EOFGRP_STOPAFT;
}

// TIMES and STOPAFT, which any executable statement may carry anywhere.
static void timesstop() {
    if (tokf("TIMES") != nullptr) cnc->times = valnnn();
    if (tokf("STOPAFT,STOP,S") != nullptr) {
        if (curtok() == nullptr)
            seterr(ERR_STOPAFT);
        else
            cnc->stopaft = valnnn();
        return;
    }
    stopdefault();
}

// CALL: every remaining token is an argument; the arguments form one chain
// from cnfld4 (an argument's own continuation descriptors first).
static void callargs() {
    int count = 0;
    FLD **slot = &cnc->cnfld4;
    while (cmerrnum == 0 && tokfu() != nullptr) {
        if (chkarg(slot, MODE_CALLARG) != 0) break;
        FLD *arg = *slot;
        if (arg->fdpkind == POS_NONE) arg->fdpkind = POS_NUM;
        if (arg->fdlkind == LEN_NONE) {
            // A field has no length of its own here: it is told the room
            // to the end of the area it lies in when the routine is called.
            arg->fdlkind = LEN_CONST;
            arg->fdlflags |= FDL_TOEND;
        }
        ++count;
        FLD *last = arg;
        while (last->fdnext != nullptr) last = last->fdnext;
        slot = &last->fdnext;
    }
    cnc->cnval = count;
    if (count > CALL_MAXARGS) seterr(ERR_CALLARGS);
    cnc->cnargv = vrkgnew<void *>((count + 1) * static_cast<int>(sizeof(void *)), 0, "call");
}

// The data operand of CP, a system command, STACK, JECL, PRINT, PLOG, LOG:
// FROM a field, a length of the current record, a literal, or by default
// the whole current record.
static void printarg() {
    int code = cnc->type2;
    if (cnc->cnfld4 == nullptr) fldmake(&cnc->cnfld4);
    if (tokfu() != nullptr) {
        if (tokf("FR,FROM") != nullptr)
            chkarg(&cnc->cnfld4, MODE_FROM);
        else if (tokt("L,LRECL,LEN,LENGTH,RECSIZE") != nullptr)
            chkarg(&cnc->cnfld4, MODE_VALUE);
        else
            chkarg(&cnc->cnfld4, MODE_QLIT);
    } else if (code < CN2_JECL && cnc->cnfld4->fdlkind == LEN_NONE) {
        seterr(ERR_NOOPERAND);
    }
    FLD *arg = cnc->cnfld4;
    if (arg->fdlkind == LEN_NONE) {
        arg->fdlkind = LEN_LRECL;
        arg->fdlval = 0;
    }
    if (arg->fdpkind == POS_NONE) arg->fdpkind = POS_NUM;
}

// Completes the operands that depend on the operation code.
static void opcomplete() {
    int code = cnc->type2;
    if (code >= CN2_WRITE && code <= CN2_INSERT) {
        TK *left = tokfu();
        if (left == nullptr) return;
        // A literal left over replaces the FROM operand as a whole, so a
        // FROM sum of several terms is dropped before the literal is stored.
        FLD *from = cnc->cnfld4;
        if ((left->flags & TKF_QUOTED) && from != nullptr && from->fdnext != nullptr)
            fldmake(&cnc->cnfld4);
        chkarg(&cnc->cnfld4, MODE_QLIT);
    } else if (code == CN2_CALL) {
        if (cmerrnum == 0) callargs();
    } else if (code >= CN2_CP && code <= CN2_LOG) {
        printarg();
    }
}

// qvlctla: analyses the statement in the token list into the node cnlast.
// Returns the selection id of an executable statement, else 0.
int qvlctla() {
    std::memset(cmirec, ' ', IREC_TEXT);
    tkc = tk1;
    cnmake();
    cnlast = cnc;
    if (toktotc == 0 || cmerrnum != 0) return 0;
    if (eq1 != nullptr) eqsubst();
    if (tokchopd > 0) unchopall();
    scanstmt();
    if (toktotc == 0) return 0;
    TK *first = tokfu();
    if (first == nullptr) return 0;
    if (cmsw2 & SW2_LABEL)
        cmsw2 &= ~SW2_LABEL;
    else
        cmasa0 = '0';
    if (labelchk()) return 0;
    stmtdispatch(first);
    int cls = cnc->type1;
    if (cls == CN1_NONE) return 0;
    err017();
    if (cls >= CN1_IF) {
        cnc->selid = -cmselid;
        return 0;
    }
    timesstop();
    opcomplete();
    cnc->selid = cmselid++;
    return cnc->selid;
}

// ---------------------------------------------------------------------------
// The node-chain printer

static const char *const classnames[] = {"-",   "NOW", "THEN",   "ELSE",  "IF",
                                         "AND", "OR",  "THENIF", "ELSEIF"};

// Ordinal of node n in the chain (0-based), or -1 when it is not in it.
static int cnord(const CN *n) {
    if (n == nullptr) return -1;
    int i = 0;
    for (const CN *w = cn1; w != nullptr; w = w->next, ++i)
        if (w == n) return i;
    return -1;
}

// Prints a link as the ordinal of its node ("?" outside the chain); nothing for none.
static void prlink(FILE *out, const char *name, const CN *n) {
    if (n == nullptr) return;
    int i = cnord(n);
    if (i < 0)
        std::fprintf(out, " %s=?", name);
    else
        std::fprintf(out, " %s=#%d", name, i);
}

// Prints one operand descriptor and its chain of terms.
static void prfld(FILE *out, const char *name, const FLD *f) {
    if (f == nullptr) return;
    std::fprintf(out, "\n    %s:", name);
    for (const FLD *d = f; d != nullptr; d = d->fdnext) {
        std::fprintf(out, " [p%d,%d", d->fdpkind, d->fdpval);
        if (d->fdpflags) std::fprintf(out, "/%#x", d->fdpflags);
        std::fprintf(out, " l%d,%d", d->fdlkind, d->fdlval);
        if (d->fdlflags) std::fprintf(out, "/%#x", d->fdlflags);
        if (d->fdtype) std::fprintf(out, " t%d", d->fdtype);
        if (d->fdpkind == POS_ADDR && d->fddata != nullptr)
            std::fprintf(out, " '%.*s'", d->fddlen, d->fddata);
        std::fprintf(out, "]");
    }
}

// Names the label lb stands for when it is one of the list.
static const char *labelof(const void *p) {
    for (const LB *l = lb1; l != nullptr; l = l->next)
        if (l == p) return l->name;
    return nullptr;
}

// Prints the file record a node names by its id, when it is one of the chain.
static void prfile(FILE *out, const void *p) {
    for (const FFREC *f = ff1; f != nullptr; f = f->next) {
        if (f != p) continue;
        int len = static_cast<int>(std::strlen(f->fileid));
        while (len > 0 && f->fileid[len - 1] == ' ') --len;
        std::fprintf(out, " file=%.*s", len, f->fileid);
        return;
    }
    std::fprintf(out, " file=?");
}

// cnprint: prints every node of the chain (class, code, print type, id,
// counts, links as ordinals, operands) and then the labels, for tests and
// debugging.
void cnprint(FILE *out) {
    int i = 0;
    for (const CN *n = cn1; n != nullptr; n = n->next, ++i) {
        int cls = n->type1 >= 0 && n->type1 <= CN1_ELSEIF ? n->type1 : 0;
        std::fprintf(out, "#%d %s code=%d", i, classnames[cls], n->type2);
        if (n->type3) std::fprintf(out, " t3=%d", n->type3);
        std::fprintf(out, " selid=%d", n->selid);
        if (n->cnval) std::fprintf(out, " val=%#x", n->cnval);
        if (n->stopaft) std::fprintf(out, " stopaft=%d", n->stopaft);
        if (n->times) std::fprintf(out, " times=%d", n->times);
        if (n->cnflags) std::fprintf(out, " flags=%#x", n->cnflags);
        if (n->prev != nullptr && n->prev->next != n) std::fprintf(out, " BADPREV");
        prlink(out, "yes", n->cnyes);
        prlink(out, "no", n->cnno);
        prlink(out, "start", n->cnstart);
        if (n->cnfile != nullptr) {
            const char *label = labelof(n->cnfile);
            int target = cnord(static_cast<const CN *>(n->cnfile));
            if (label != nullptr)
                std::fprintf(out, " label=%s", label);
            else if (target >= 0)
                std::fprintf(out, " target=#%d", target);
            else
                prfile(out, n->cnfile);
        }
        prfld(out, "fld1", n->cnfld1);
        prfld(out, "fld2", n->cnfld2);
        prfld(out, "fld3", n->cnfld3);
        prfld(out, "fld4", n->cnfld4);
        std::fprintf(out, "\n");
    }
    for (const LB *l = lb1; l != nullptr; l = l->next)
        std::fprintf(out, "label %s -> #%d\n", l->name, cnord(l->node));
}

// Statement routines that need little operand analysis of their own: the
// control-flow verbs, printing and logging, SPACE, LINE and SLEEP, FLAG,
// CAT, PRTCTL, END and CANCEL, and the small routines that set an operation
// code and hand the rest to the operation compiler. Each runs after its
// keyword or verb was consumed, on the statement's node cnc.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qvlcm.h"
#include "qvlcn.h"
#include "qvleq.h"
#include "qvlerr.h"
#include "qvlfa.h"
#include "qvlfld.h"
#include "qvlga.h"
#include "qvlprt.h"
#include "qvltk.h"
#include "vrkfio.h"
#include "vrkgcore.h"
#include "vrktran.h"

enum : int {
    CANCEL_ERRTOT = 999,   // error count that keeps a cancelled run from executing
    SPACE_MAXLINES = 255,  // SPACE and LINE counts above this start a new page
    SECS_MIN = 60,
    SECS_HOUR = 3600,
    PW_MIN = 66,      // narrowest page
    DW_MIN = 10,      // narrowest data width ...
    DW_RESET = 60,    // ... and what a narrower one becomes
    PD_MIN = 10,      // shallowest page
    PRRECLEN_ON = 8,  // width of the record-length column
    ENC_HIGH = 8,     // shift of the first dump-enclosure character
    ENC_LOW = 0xFF,   // mask of the second one
};

// The reply field of LOG ... REPLY: a field operand first, tried quietly.
static const long MODE_REPLYFLD = GK_INTO | GK_LENNEXT | GK_AT | GK_END | GK_LEN | GK_TRIAL;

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
    cmswpr &= ~SWPR_NOCTL;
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
    cmsw4 |= SW4_CAT;
    CN *own = cnc;
    cnc = read;
    int err = setopio(CN2_READ);
    cnc = own;
    if (err == 0 && cmerrnum == 0) catmark();
    return err;
}

// Targets of GOTO that are keywords rather than labels. DUMP, PDUMP and BOF
// are known but have nothing to do when the program runs: they are refused
// as not supported (error 1), as the PDUMP statement is.
static const struct {
    const char *word;
    int code;
    bool runs;  // the target has an action at run time
} gotokws[] = {
    {"GET", CN2_GET, true},    {"EOJ", CN2_EOJ, true},      {"CANCEL", CN2_CANCEL, true},
    {"DUMP", CN2_DUMP, false}, {"PDUMP", CN2_PDUMP, false}, {"BOF", CN2_GOBOF, false},
};

// goto_rtn: GOTO (46) a keyword target or a label; DO, GOSUB, PERFORM (43)
// a label. The label is resolved to its node at allocation.
int goto_rtn(int code) {
    if (code == CN2_GOTO) {
        for (const auto &kw : gotokws) {
            if (tokt(kw.word) != nullptr) {
                if (!kw.runs) return notyet_rtn(kw.code);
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
    // After an error of the statement no descriptor may have been made.
    chkarg(&cnc->cnfld3, GK_VALUE);
    if (cnc->cnfld3 != nullptr) cnc->cnfld3->fdpkind = POS_NUM;
}

// TYPE on a print statement: the print type, and the run's dump settings.
static void prttype() {
    if (tokf("TYPE,TY") == nullptr) {
        if (cnc->type2 == CN2_LOG) cnc->type3 = PT_PLAIN;
        return;
    }
    if (cmsw6 & SW6_DUMPALL) cnc->cnflags |= CNF_DUMPALL;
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
    if (cnc->type3 == PT_DUMPE && ttab_cpea != ttab_ea) {
        // The EBCDIC column shows the code page in force.
        FLD *tab = fldmake(&cnc->cnfld2);
        tab->fdpkind = POS_ADDR;
        tab->fdpflags = FDP_KNOWN;
        tab->fddata = reinterpret_cast<char *>(ttab_cpea);
        tab->fddlen = tab->fdlval = GA_TABLEN;
        tab->fdlkind = LEN_CONST;
    }
    if (cmswpr & SWPR_REPORT) cnc->type3 = PT_REPORT;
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
        cmswpr &= ~SWPR_HEADOK;
        if (n < PW_MIN) {
            prtwmax = PW_MIN;
            seterr(ERR_GEOM);
        }
    }
    if (tokf("DW,DATAWIDTH") != nullptr && geomval(&n)) {
        prtwdat = n;
        cmswpr &= ~SWPR_HEADOK;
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
        cmswpr &= ~SWPR_HEADOK;
    }
    while (tokf("DUMPALL") != nullptr) {
        int on = tokt("NO,OFF") == nullptr;
        if (on) tokt("ON,YES");
        if (node != nullptr)
            node->cnflags = on ? node->cnflags | CNF_DUMPALL : node->cnflags & ~CNF_DUMPALL;
        else
            cmsw6 = on ? cmsw6 | SW6_DUMPALL : cmsw6 & ~SW6_DUMPALL;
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
// EQU names: the EQU statement, and the substitution step that replaces
// names in a statement by their stored values before it is recognised.

enum : int {
    LOGIC_EQUNOEND = 3301,  // a stored value without its end marker
    // Substitutions per statement. Values made by EQU cannot lead back to
    // their own name, but environment values can (a variable whose value is
    // its own reference): the bound ends such a circle with an error.
    EQU_MAXINSERT = 4096,
    // Value tokens inserted per statement. A value may itself be made of
    // substitutions, so a few substitutions of long values could otherwise
    // build a statement of millions of tokens.
    EQU_MAXTOKENS = 16384,
};

// The group markers of an inserted value.
static const int EQ_MARKERS = TKF_GRPSTART | TKF_GRPEND;
// A value record that is both markers: a value of a single token.
static const int EQ_SINGLE = TKF_GRPSTART | TKF_GRPEND;

// The text of the markers and of unset environment values.
static char eqempty[1];

// eqcopy: a terminated copy of the len bytes at text (id "eqd").
static char *eqcopy(const char *text, int len) {
    char *copy = vrkgnew<char>(len + 1, 0, "eqd");
    if (len > 0) memcpy(copy, text, len);
    return copy;
}

// eqmarker: a new template record with the empty text and flags (a group
// marker of a stored value).
static TK *eqmarker(int flags) {
    TK *rec = tokmake();
    rec->str = eqempty;
    rec->flags = TKF_TEMPLATE | TKF_WORD | flags;
    return rec;
}

// Returns whether t is an unquoted word standing whole: what an EQU name
// must be.
static bool eqplain(const TK *t) {
    return (t->flags & TKF_WORD) && !(t->flags & (TKF_QUOTED | TKF_HEX | EQ_MARKERS)) &&
           !(t->flags2 & TKF2_CONT) && t->len > 0;
}

// eqstore: the statement's record t becomes the value record rec of entry
// (whose template fields rec keeps unless keep is set): its text is copied,
// it loses its place in the line and its own storage, and it is marked as a
// template. A value equal to the name is error 31 and reads as "0".
static void eqstore(EQE *entry, TK *rec, TK *t, bool keep) {
    if (!keep) {
        TK *next = rec->next;
        TK *prev = rec->prev;
        *rec = *t;
        rec->next = next;
        rec->prev = prev;
        rec->flags &= ~(TKF_USED | TKF_SEP);
    }
    rec->str = eqcopy(t->str, t->len);
    rec->len = t->len;
    rec->pos = nullptr;
    rec->origlen = 0;
    rec->flags |= TKF_TEMPLATE;
    // A stored record never continues into the next one: its copies are
    // whole tokens unless a substitution gives them the reference's pieces.
    rec->flags2 &= ~(TKF2_OWN | TKF2_CONT);
    if (!(rec->flags & EQ_MARKERS)) ++entry->count;
    if (t->len == entry->namelen && memcmp(t->str, entry->name, t->len) == 0) {
        TK *cur = tkc;
        tkc = t;  // the token to underline
        seterr(ERR_EQUNAME);
        tkc = cur;
        rec->str = eqcopy("0", 1);
        rec->len = 1;
    }
}

// eqtake: consumes the statement's record t (marked as used; a marker is
// not counted).
static void eqtake(TK *t) {
    t->flags |= TKF_USED;
    if (!(t->flags & EQ_MARKERS)) {
        --toktotc;
        tksave = t;
    }
}

// equ_rtn: EQU name value ... after the keyword. The name gets an entry of
// kind 1 (kind 2 on the command-line line) whose value is a copy of the
// statement's remaining records between a start and an end marker; a
// command-line name keeps its last value token in one record. An
// environment name may be redefined once: its single record takes the first
// value token. Errors: 31 without name and value, with a name that is not a
// plain word, or with a value token equal to the name; 82 for a name
// defined before.
int equ_rtn() {
    TK *name = tokdata();
    int err = 0;
    if (toktotc < 2 || name == nullptr || !eqplain(name)) err = ERR_EQUNAME;
    EQE *entry = name != nullptr ? eqefind(name->str, name->len) : nullptr;
    bool redefine = false;  // an environment name gets a value of the user's
    if (entry != nullptr) {
        if (entry->kind == EQK_ENV && !(entry->eqflags & EQF_REDEFINED))
            redefine = true;
        else
            err = ERR_TWICE;
    }
    if (err != 0) {
        if (name != nullptr) tkc = name;
        return seterr(err);
    }
    if (redefine) {
        entry->eqflags |= EQF_REDEFINED;
    } else {
        entry = eqemakel(name->str, name->len);
        entry->kind = cmctltot == 0 ? EQK_ARG : EQK_EQU;
        entry->value = eqmarker(TKF_GRPSTART);
    }
    eqtake(name);
    TK *cur = entry->value;  // the value record being filled
    for (TK *t = name->next; t != nullptr && !(t->flags & TKF_END); t = t->next) {
        if (t->flags & TKF_USED) continue;
        if (entry->kind == EQK_EQU) {
            TK *added = tokmake();
            added->prev = cur;
            cur->next = added;
            cur = added;
        }
        eqstore(entry, cur, t, redefine);
        eqtake(t);
        if (redefine) break;
    }
    if (entry->kind == EQK_EQU) {
        TK *end = eqmarker(TKF_GRPEND);
        end->prev = cur;
        cur->next = end;
    } else {
        cur->flags |= EQ_SINGLE;
    }
    tokfu();
    return cmerrnum;
}

// Returns whether t is quoted or a later piece of a quoted token (pieces
// after the first are words; the quote belongs to the token's first piece).
static bool eqquoted(const TK *t) {
    for (const TK *rec = t; rec != nullptr; rec = rec->prev) {
        if (rec->flags & TKF_QUOTED) return true;
        if ((rec->flags2 & TKF2_CHOPPED) || rec->prev == nullptr ||
            !(rec->prev->flags2 & TKF2_CONT))
            return false;
    }
    return false;
}

// Returns whether the name entry e replaces the statement's record r: a
// quoted token keeps an EQU name as text; environment references are left
// alone under NOENVVAR, and an unset variable's reference stays as written
// unless an ENVFAIL mode gives it a text.
static bool eqapplies(const EQE *e, const TK *r) {
    if (e->kind == EQK_EQU) return !eqquoted(r);
    if (e->kind != EQK_ENV) return true;
    if (cmsw6 & SW6_NOENVVAR) return false;
    if ((e->eqflags & EQF_REDEFINED) || !(e->eqflags & EQF_UNSET)) return true;
    return (cmsw6 & (SW6_ENVNULL | SW6_ENVTEXT | SW6_ENVCANCEL)) != 0;
}

// eqenvtext: the text that the environment value record rec (a copy of the
// template of e) reads as: the variable's value, or for an unset variable the
// ENVFAIL text (a copy of the record's own, so that a later ENVFAIL in the
// same statement cannot take it away) or the empty text.
static void eqenvtext(const EQE *e, TK *rec) {
    if (e->kind != EQK_ENV || (e->eqflags & EQF_REDEFINED)) return;
    if (!(e->eqflags & EQF_UNSET)) {
        rec->len = static_cast<int>(strlen(rec->str));
        return;
    }
    if ((cmsw6 & SW6_ENVTEXT) && cmfailenv != nullptr) {
        int len = static_cast<int>(strlen(cmfailenv));
        rec->str = vrkgnew<char>(len + 1, 0, "tkcd");
        memcpy(rec->str, cmfailenv, len + 1);
        rec->len = len;
        rec->flags2 |= TKF2_OWN;
    } else {
        rec->str = eqempty;
        rec->len = 0;
    }
}

// What a replaced record passes on to the copies of the value.
struct EQREF {
    char *pos;    // print position of the token as written
    int origlen;  // its length as first cut
    int dflags;   // the "=" and "," that preceded it
    int pbits;    // its piece bits
    int qbits;    // its quote bits
    bool contd;   // it continued into the next record
};

// eqclose: the piece before a group inserted in its chain ends there: its
// text is terminated (the replaced piece's text is no longer read), it no
// longer continues, and it is no longer waiting to be joined.
static void eqclose(TK *prev) {
    if (prev->str[prev->len] != '\0') prev->str[prev->len] = '\0';
    prev->flags2 = (prev->flags2 & ~TKF2_CONT) | TKF2_CUTOFF;
    --tokchopd;
}

// eqinsert: replaces the statement's record r by copies of the value of e
// (r's record takes the first copy, new records follow it) and keeps the
// token count and the pieces in order. Returns the first copy, where the
// scan goes on. A value without its end marker ends the run (logic error
// 3301).
static TK *eqinsert(EQE *e, TK *r, const EQREF *ref) {
    const TK *tmpl = e->value;
    bool single = (tmpl->flags & EQ_SINGLE) == EQ_SINGLE;
    TK *prev = r->prev;
    TK *next = r->next;
    int delta = -1;  // change of the token count: r no longer counts
    if (!single) {
        if (prev != nullptr && (prev->flags2 & TKF2_CONT)) {
            eqclose(prev);
            ++delta;  // the pieces before the group are a token of their own
        }
        if (ref->contd) {
            ++delta;  // so are the pieces after it
            --tokchopd;
        }
    }
    if (r->flags2 & TKF2_OWN) vrkgcorf(&r->str, "tkcd");
    TK *rec = r;  // the record receiving the current copy
    bool flagsdue = true;
    for (const TK *t = tmpl;; t = t->next) {
        if (t != tmpl) {
            TK *added = tokmake();
            added->prev = rec;
            rec->next = added;
            rec = added;
        }
        TK *recprev = rec->prev;
        *rec = *t;
        rec->prev = recprev;
        rec->next = nullptr;
        rec->pos = ref->pos;
        rec->origlen = ref->origlen;
        rec->flags = (rec->flags & ~TKF_TEMPLATE) | TKF_INSERTED;
        eqenvtext(e, rec);
        if (single) {
            rec->flags &= ~EQ_SINGLE;
            rec->flags2 = (rec->flags2 & ~(TKF2_CHOPPED | TKF2_CONT)) | ref->pbits;
            if (ref->qbits != 0) rec->flags = (rec->flags & ~TKF_WORD) | ref->qbits;
        } else if (ref->contd) {
            rec->flags2 |= TKF2_CUTOFF;
        }
        if (flagsdue) {
            rec->flags |= ref->dflags;
            flagsdue = rec->len == 0;
        }
        if (!(rec->flags & EQ_MARKERS)) ++delta;
        if (t->next == nullptr) {
            if (!(t->flags & TKF_GRPEND)) errlogic(LOGIC_EQUNOEND);
            break;
        }
    }
    rec->next = next;
    if (next != nullptr) next->prev = rec;
    toktotc += delta;
    return r;
}

// eqsubstart: where the substitution begins: the first record, or after
// the name (and its pieces) of an EQU statement, whose name is defined, not
// used.
static TK *eqsubstart() {
    TK *first = tk1;
    while (first != nullptr && !(first->flags & TKF_END) && (first->flags & TKF_USED))
        first = first->next;
    if (first == nullptr || !eqplain(first) || first->len != 3 || memcmp(first->str, "EQU", 3) != 0)
        return first;
    TK *name = first->next;
    while (name != nullptr && !(name->flags & TKF_END) && (name->flags & TKF_USED))
        name = name->next;
    if (name == nullptr || (name->flags & TKF_END)) return name;
    while ((name->flags2 & TKF2_CONT) && name->next != nullptr) name = name->next;
    return name->next;
}

// eqsubst: replaces every token or piece of the statement whose text is a
// defined name by the name's value, up to the end record or a comment. The
// inserted tokens are examined again, so a value may hold names defined
// after it. A token cut into pieces is joined first when it is a name as a
// whole, or when it is the statement's only token (a label).
void eqsubst() {
    EQREF ref = {};
    int inserts = 0;  // substitutions made in this statement
    int tokens = 0;   // value tokens they inserted
    TK *r = eqsubstart();
    while (r != nullptr && !(r->flags & (TKF_END | TKF_COMMENT))) {
        if (r->flags & TKF_USED) {
            r = r->next;
            continue;
        }
        // A first piece that was not inserted still has the whole token as
        // first cut at its text.
        if ((r->flags2 & TKF2_CHOPPED) && (r->flags2 & TKF2_CONT) && !(r->flags & TKF_INSERTED) &&
            (toktoto == 1 || eqefind(r->str, r->origlen) != nullptr)) {
            tkc = r;
            tkunchop();
        }
        if (!(r->flags & (TKF_INSERTED | EQ_MARKERS))) {
            ref.pos = r->pos;
            ref.origlen = r->origlen;
        }
        EQE *e = eqefind(r->str, r->len);
        if (e == nullptr || !eqapplies(e, r)) {
            r = r->next;
            continue;
        }
        tokens += e->count;
        if (++inserts > EQU_MAXINSERT || tokens > EQU_MAXTOKENS) {
            tkc = r;
            seterr(ERR_TOODEEP);
            return;
        }
        ref.dflags = r->flags & (TKF_EQ | TKF_COMMA);
        ref.pbits = r->flags2 & (TKF2_CHOPPED | TKF2_CONT);
        ref.qbits = r->flags & TKF_QUOTED;
        ref.contd = (r->flags2 & TKF2_CONT) != 0;
        r = eqinsert(e, r, &ref);
    }
    tkc = tk1;
}

// ---------------------------------------------------------------------------
// OPTION: run-wide settings, taken when the statement is analysed.

enum : int {
    OPT_WORKMIN = 22,  // the shortest work area
    OPT_EOFLEN = 2,    // length of the EOF value
    HD1_TITLE = 2,     // the title in hd1 ...
    HD2_TITLE = 0,     // ... and its underline in hd2
    HD_TITLEMAX = 56,  // longest title
};

// Consumes the data token t and makes the token after it current.
static void opttake(TK *t) {
    tkc = t;
    tokdel();
}

// optfill: FILL or PAD with one character. In a control statement it is the
// run's fill character; in the site-options file it is the default fill of
// new files, which they take from now on. NOFILL stops them taking it.
static void optfill() {
    int slot = cmargc == 0 ? UX_DFILL : UX_FILL;
    char fill = ux[slot];
    int before = cmerrnum;
    if (chkfill(&fill) && (before != 0 || cmerrnum == 0)) {
        ux[slot] = fill;
        if (cmargc == 0) cmsw3 |= SW3_DFILL;
    }
    if (tokf("NOFILL") != nullptr) cmsw3 &= ~SW3_DFILL;
}

// optnum: the number after keyword into *out; false when the keyword is
// not there (a value that is no constant records error 7).
static bool optnum(const char *keyword, int *out) {
    if (tokf(keyword) == nullptr) return false;
    *out = valnnn();
    return true;
}

// optsep: SEP c makes c the statement separator, SEP NO or OFF switches
// separation off; without a value it stays, any other value is error 117.
static void optsep() {
    if (tokf("SEP") == nullptr) return;
    if (tokt("NO,OFF") != nullptr) {
        ux[UX_SEP] = 0;
        return;
    }
    TK *t = curtok();
    if (t == nullptr) return;
    if (t->len != 1) {
        seterr(ERR_OPTSEP);
        return;
    }
    ux[UX_SEP] = t->str[0];
    opttake(t);
}

// optenvfail: ENVFAIL SAME, NUL/NULL, CANCEL or 'text': what an unset
// environment variable's reference reads as. Any mode set before (NOENVVAR
// too) is cleared first; another value is error 161.
static void optenvfail() {
    if (tokf("ENVFAIL") == nullptr) return;
    cmsw6 &= ~SW6_ENVMODES;
    if (tokt("SAME") != nullptr) return;
    if (tokt("NUL,NULL") != nullptr) {
        cmsw6 |= SW6_ENVNULL;
        return;
    }
    if (tokt("CANCEL") != nullptr) {
        cmsw6 |= SW6_ENVCANCEL;
        return;
    }
    TK *t = curtok();
    if (t == nullptr || !(t->flags & TKF_QUOTED) || (t->flags & TKF_HEX) ||
        (t->flags2 & TKF2_CONT)) {
        seterr(ERR_ENVFAIL);
        return;
    }
    char *text = vrkgnew<char>(t->len + 1, 0, "env");
    if (t->len > 0) memcpy(text, t->str, t->len);
    if (cmfailenv != nullptr) vrkgcorf(&cmfailenv, "env");
    cmfailenv = text;
    cmsw6 |= SW6_ENVTEXT;
    opttake(t);
}

// optdefdir: DEFDIR, DFLTDIR or DEFAULTDIR path: the default directory of
// the file names declared after it, spelled as written in the line (or as
// substituted by a name). Once a file has been declared it is error 169,
// and the path is still taken.
static void optdefdir() {
    if (tokf("DEFDIR,DFLTDIR,DEFAULTDIR") == nullptr) return;
    TK *t = curtok();
    if (t == nullptr) {
        seterr(ERR_MISSING);
        return;
    }
    const char *text = t->str;
    bool typed = (t->flags & TKF_WORD) && !(t->flags & (TKF_QUOTED | TKF_HEX | TKF_INSERTED));
    if (typed && t->pos != nullptr) text = t->pos;
    char *path = vrkgnew<char>(t->len + 1, 0, "dfd");
    if (t->len > 0) memcpy(path, text, t->len);
    if (cmdefdir != nullptr) vrkgcorf(&cmdefdir, "dfd");
    cmdefdir = path;
    if (ff1 != nullptr) seterr(ERR_DEFDIR);
    opttake(t);
}

// opthead: HEAD, HD or H text: a new heading title, its underline as long;
// HEAD NO leaves both blank. Not in the site-options file.
static void opthead() {
    if (cmargc == 0 || tokf("HEAD,HD,H") == nullptr) return;
    memset(hd1 + HD1_TITLE, ' ', HD_TITLEMAX);
    memset(hd2 + HD2_TITLE, ' ', HD_TITLEMAX);
    cmswpr &= ~SWPR_HEADOK;
    if (tokt("NO") != nullptr) return;
    TK *t = curtok();
    if (t == nullptr) return;
    int len = t->len < HD_TITLEMAX ? t->len : HD_TITLEMAX;
    memcpy(hd1 + HD1_TITLE, t->str, len);
    memset(hd2 + HD2_TITLE, '-', len);
    opttake(t);
}

// The EBCDIC code pages that OPTION CODEPAGE is tested with. The euro pages
// IBM1140 to IBM1149 have ISO-8859-15 as their ASCII side, the others
// ISO-8859-1; iconv may know further EBCDIC pages, which are taken too.
enum : int {
    OPT_CPNAMEMAX = 32,  // longest code page name
    OPT_EUROFIRST = 1140,
    OPT_EUROLAST = 1149,
};

// The ASCII side of the EBCDIC code page name: ISO-8859-15 for IBM1140 to
// IBM1149, else ISO-8859-1.
static const char *optcpascii(const char *name) {
    char *end = nullptr;
    long n = std::strncmp(name, "IBM", 3) == 0 ? std::strtol(name + 3, &end, 10) : 0;
    bool euro = end != nullptr && *end == '\0' && n >= OPT_EUROFIRST && n <= OPT_EUROLAST;
    return euro ? "ISO-8859-15" : "ISO-8859-1";
}

// optcodepage: CODEPAGE name: the ASCII-EBCDIC tables of that EBCDIC code
// page, built with iconv now, serve the statements after it (TRAN
// EBCDIC/ASCII, CVAE, CVEA, EBCDIC literals, the EBCDIC column of TYPE=DE
// dumps); CODEPAGE BUILTIN brings back the system's own tables. A name
// of digits stands for IBM and the digits (CODEPAGE 037). A name that iconv
// knows not as an EBCDIC code page is error 174, whose text lists the pages.
static void optcodepage() {
    if (tokf("CODEPAGE") == nullptr) return;
    TK *t = curtok();
    if (t == nullptr || (t->flags & TKF_QUOTED) || t->len < 1 || t->len > OPT_CPNAMEMAX) {
        seterr(ERR_CODEPAGE);
        return;
    }
    char name[OPT_CPNAMEMAX + 4];
    bool digits = std::strspn(t->str, "0123456789") == static_cast<size_t>(t->len);
    std::snprintf(name, sizeof name, "%s%.*s", digits ? "IBM" : "", t->len, t->str);
    opttake(t);
    if (std::strcmp(name, "BUILTIN") == 0) {
        ttab_cpae = ttab_ae;
        ttab_cpea = ttab_ea;
        return;
    }
    unsigned char *pair = vrkgnew<unsigned char>(2 * GA_TABLEN, 0, "cp");
    if (vrkcpage(name, optcpascii(name), pair, pair + GA_TABLEN) != 0) {
        vrkgcorf(&pair, "cp");
        seterr(ERR_CODEPAGE);
        return;
    }
    ttab_cpae = pair;
    ttab_cpea = pair + GA_TABLEN;
}

// opt_rtn: the rest of an OPTION statement; kind is OPT_REPORT when it
// began with REPORT or R (REPORT implied), else OPT_OPTION. Every keyword
// takes effect at once; one that is not known stays for error 45. The
// keywords are taken in a fixed order, since a keyword's value may be
// spelled like a later keyword.
int opt_rtn(int kind) {
    int err = workval(OPT_WORKMIN);
    if (err != 0) seterr(err);
    optfill();
    if (tokf("ABTRAP") != nullptr) tokt("OFF,ON,YES,NO");
    tokf("ASA0,NOASA0,Y2,Y4");
    dirparms(nullptr);
    int n = 0;
    if (optnum("RC_KEYNF", &n)) ux[UX_RCKEYNF] = static_cast<char>(n);
    if (tokf("NORDW") != nullptr) ux[UX_FLAGS] |= UXF_NORDW;
    if (tokf("RDW") != nullptr) ux[UX_FLAGS] &= ~UXF_NORDW;
    optsep();
    if (optnum("TABSIN", &n)) cmtabsin = n;
    if (optnum("TABSOUT", &n)) cmtabsout = n;
    if (optnum("CONTMAX", &n) && n > cmcdwkl) cmcdwkl = n;  // never lowered
    if (tokf("NOBANNER,NOBAN") != nullptr) ux[UX_BANNER] &= ~UXB_WRITE;
    if (tokf("BANNER,BAN") != nullptr) ux[UX_BANNER] |= UXB_WRITE;
    if (tokf("PRTCTL") != nullptr) cmswpr &= ~SWPR_NOCTL;
    if (tokf("NOENVVAR") != nullptr) cmsw6 |= SW6_NOENVVAR;
    if (tokf("ENVVAR") != nullptr) cmsw6 &= ~SW6_ENVMODES;
    optenvfail();
    if (tokf("REPORT,R") != nullptr || kind == OPT_REPORT) cmswpr |= SWPR_REPORT;
    prt_geom(nullptr);
    if (tokf("EOF") != nullptr) {
        TK *t = curtok();
        if (t != nullptr && t->len == OPT_EOFLEN)
            opttake(t);
        else
            seterr(ERR_OPTEOF);
    }
    optdefdir();
    opthead();
    // Last: a heading or a path may be spelled SIGN or CODEPAGE.
    cmzsign = signparm(cmzsign);
    optcodepage();
    return cmerrnum;
}

// Values and the pointer registry.
//
// The value parser reads the small sums that positions, lengths and numbers
// are written as (P 10, L-4, @A+5, DATE+2, N+1 with N an EQU name) into one
// half of an operand descriptor, term by term. EQU names met inside a token
// are followed into their stored values through a stack of substitution
// frames, which also carries the sign written before each substitution.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "qvlat.h"
#include "qvlcm.h"
#include "qvleq.h"
#include "qvlerr.h"
#include "qvlfld.h"
#include "qvlprt.h"
#include "qvltk.h"
#include "vrkgcore.h"
#include "vrktran.h"

ATREC *at1;
ATREC *atc;
int64_t *atptrv;
unsigned char *atptrsw;

EQRET *eqretc;  // innermost substitution frame of the value being parsed

enum : int {
    LOGIC_VNENTRY = 5502,  // parser entered with a filled half or a pending frame
    LOGIC_VNREST = 5504,   // substitution text left over on success
    LOGIC_FLDSET = 55001,  // fldset called with an unknown half
    VN_NAMEBUF = 256,      // names up to this length are copied on the stack
    VN_DATEOFF = 36,       // DATE addresses the date block 36 bytes in
    VN_HEADOFF = 2,        // HEAD addresses the title in heading line 1
    VN_UPSIOFF = 23,       // constants of the names without a meaning here
    VN_STATUSOFF = 10,
    VN_SEGOFF = 20,
};

// ---------------------------------------------------------------------------
// Special names.
//
// One text of groups in search order: a kind byte, a comma, the group's names
// each followed by a comma; an empty entry (two commas) ends it. The constant
// of group g is vnspecval[g]; work-area constants are offsets in the common
// work area.
static const char vnspecnames[] =
    "\x0c,CN,"                            // POS_CN
    "\x0a,DATE,"                          // POS_WORK
    "\x16,Diff,"                          // POS_DIFFX
    "\x15,DSN,"                           // POS_DSN
    "\x18,FSIZE,"                         // POS_FSIZE
    "\x19,FHDR,"                          // POS_FHDR
    "\x17,FN,FNAME,"                      // POS_FNAME
    "\x0a,HEAD,"                          // POS_WORK
    "\x0a,PGNO,PAGECOUNT,"                // POS_WORK
    "\x10,PARM,"                          // POS_PARM
    "\x0a,RETCD,RETCODE,"                 // POS_WORK
    "\x0a,RETVSAM,"                       // POS_WORK
    "\x0a,RETCMS,CMSRETCD,RETXV,RETSYS,"  // POS_WORK
    "\x0a,UXADIFF,"                       // POS_WORK
    "\x0a,UXATPTR,"                       // POS_WORK
    "\x0a,UXINCNT,UXINCOUNT,"             // POS_WORK
    "\x0a,UXLINE,"                        // POS_WORK
    "\x0a,UXLRECL,"                       // POS_WORK
    "\x0a,UXPGNO,"                        // POS_WORK
    "\x0a,UXREPLYL,"                      // POS_WORK
    "\x0b,COMRG,COMREG,"                  // POS_COMRG
    "\x0b,UPSI,"                          // POS_COMRG
    "\x0e,PCB,"                           // POS_PCB
    "\x0e,STATUS,"                        // POS_PCB
    "\x0e,SEG,"                           // POS_PCB
    "\x06,FT,"                            // POS_ATV
    "\x1a,RPL,"                           // POS_RPL
    "\x1b,SQLDA,"                         // POS_SQLDA
    "\x1c,SQLMA,"                         // POS_SQLMA
    "\x1d,SQLCA,"                         // POS_SQLCA
    "\x1e,VOLID,"                         // POS_VOLID
    "\x1f,RBA,"                           // POS_RBA
    "\x0f,VRKNAME,"                       // POS_VRKNAME
    "\x0a,UXLINEREM,"                     // POS_WORK
    "\x0a,UXPD,"                          // POS_WORK
    "\x0a,UXPW,"                          // POS_WORK
    "\x0a,UXDW,"                          // POS_WORK
    ",";

// Starts of the areas that the work-area names address.
static const int vnux = CM_UX_OFF;      // the user exchange area
static const int vndate = CM_DATE_OFF;  // the date block
static const int vnhd1 = CM_HD1_OFF;    // heading line 1

// Constants of the groups above, in the same order.
static const int vnspecval[] = {
    0,                    // CN
    vndate + VN_DATEOFF,  // DATE
    0,                    // Diff
    0,                    // DSN
    0,                    // FSIZE
    0,                    // FHDR
    0,                    // FN, FNAME
    vnhd1 + VN_HEADOFF,   // HEAD
    vnux + UX_PGNO,       // PGNO, PAGECOUNT
    0,                    // PARM
    vnux + UX_RETCD,      // RETCD, RETCODE
    vnux + UX_RETVSAM,    // RETVSAM
    vnux + UX_RETCMS,     // RETCMS, CMSRETCD, RETXV, RETSYS
    vnux + UX_ADIFF,      // UXADIFF
    vnux + UX_ATPTR,      // UXATPTR
    vnux + UX_INCNT,      // UXINCNT, UXINCOUNT
    vnux + UX_LINE,       // UXLINE
    vnux + UX_LRECL,      // UXLRECL
    vnux + UX_PGNO,       // UXPGNO
    vnux + UX_REPLYL,     // UXREPLYL
    0,                    // COMRG, COMREG
    VN_UPSIOFF,           // UPSI
    0,                    // PCB
    VN_STATUSOFF,         // STATUS
    VN_SEGOFF,            // SEG
    0,                    // FT
    0,                    // RPL
    0,                    // SQLDA
    0,                    // SQLMA
    0,                    // SQLCA
    0,                    // VOLID
    0,                    // RBA
    0,                    // VRKNAME
    vnux + UX_LINEREM,    // UXLINEREM
    vnux + UX_PD,         // UXPD
    vnux + UX_PW,         // UXPW
    vnux + UX_DW,         // UXDW
};

// vnspecial: looks the name (len bytes, matched exactly, case included) up in
// the special-names table. Returns 1 with *kind and *value set when found.
static int vnspecial(const char *name, int len, int *kind, int *value) {
    int group = -1;  // index of the group being read
    int groupkind = 0;
    const char *p = vnspecnames;
    while (*p != ',') {
        if (static_cast<unsigned char>(*p) < ' ') {  // a kind byte opens a group
            groupkind = static_cast<unsigned char>(*p);
            ++group;
            p += 2;
            continue;
        }
        const char *comma = std::strchr(p, ',');
        if (comma - p == len && std::memcmp(p, name, len) == 0) {
            *kind = groupkind;
            *value = vnspecval[group];
            return 1;
        }
        p = comma + 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Pointer registry.

// atmake: the number of the pointer called `name` (exact comparison),
// registering it at the end of the list when it is new.
int atmake(const char *name) {
    int number = 0;
    ATREC *last = nullptr;
    for (ATREC *at = at1; at != nullptr; last = at, at = at->atnext, ++number) {
        if (std::strcmp(at->atname, name) == 0) {
            atc = at;
            return number;
        }
    }
    int len = static_cast<int>(std::strlen(name));
    // The name area is 16 bytes for short names, else exactly the name and its NUL.
    int namearea = len < 16 ? 16 : len + 1;
    char desc[32];
    std::snprintf(desc, sizeof desc, "@%.30s", name);
    int reclen = static_cast<int>(offsetof(ATREC, atname)) + namearea;
    ATREC *rec = vrkgnew<ATREC>(reclen, 0, desc);
    rec->atlen = len;
    std::memcpy(rec->atname, name, len + 1);
    if (last == nullptr)
        at1 = rec;
    else
        last->atnext = rec;
    atc = rec;
    return number;
}

// atkillc: releases the name records and makes the run-time tables; returns
// the number of entries (names + the end marker).
int atkillc() {
    int names = 0;
    for (ATREC *at = at1; at != nullptr; ++names) {
        ATREC *next = at->atnext;
        vrkgcorf(&at, "atc");
        at = next;
    }
    at1 = atc = nullptr;
    atptrv = vrkgnew<int64_t>((names + 1) * static_cast<int>(sizeof(int64_t)), 0, "ptv");
    atptrsw = vrkgnew<unsigned char>(names + 1, ATS_LIVE, "ptw");
    atptrv[names] = AT_END;
    atptrsw[names] = 0;
    return names + 1;
}

// ---------------------------------------------------------------------------
// Terms and descriptors.

// The four fields of one half of a descriptor.
struct VNHALF {
    int *kind;
    int *val;
    int *ptr;
    int *flags;
};

// vnhalf: the half of f that `what` names; 0 when what is not a VN_ARG.
static int vnhalf(FLD *f, int what, VNHALF *h) {
    if (what == VN_LEN) {
        *h = {&f->fdlkind, &f->fdlval, &f->fdlptr, &f->fdlflags};
        return 1;
    }
    if (what == VN_POS || what == VN_END) {
        *h = {&f->fdpkind, &f->fdpval, &f->fdpptr, &f->fdpflags};
        return 1;
    }
    return 0;
}

// fldset: adds one term to the half `what` of the descriptor *pp, the last
// of the half's chain. A number adds to the half's constant; the first other
// term gives the half its kind; a further one continues the half in a
// descriptor on fdnext (the one already there for the other half, else a new
// one), which takes over the constant and becomes *pp. For pointer kinds
// value is the pointer number, else a constant. sign '-' subtracts the term.
void fldset(FLD **pp, POS_TYP kind, long value, int what, int sign) {
    FLD *f = *pp;
    VNHALF h = {};
    if (!vnhalf(f, what, &h)) errlogic(LOGIC_FLDSET);
    bool minus = sign == '-';
    if (kind == POS_NUM) {
        *h.val = static_cast<int>(*h.val + (minus ? -value : value));
        if (*h.kind == POS_NONE) *h.kind = POS_NUM;
        return;
    }
    if (*h.kind > POS_NUM) {
        *h.flags |= what == VN_LEN ? static_cast<int>(FDL_CHAIN) : static_cast<int>(FDP_CHAIN);
        if (f->fdnext == nullptr) f->fdnext = vrkgnew<FLD>(sizeof(FLD), 0, "FLD");
        FLD *next = f->fdnext;
        VNHALF nh = {};
        vnhalf(next, what, &nh);
        *nh.val = *h.val;
        *h.val = 0;
        f = *pp = next;
        h = nh;
    }
    *h.kind = kind;
    if (kind == POS_AT || kind == POS_ATNAME)
        *h.ptr = static_cast<int>(value);
    else
        *h.val = static_cast<int>(*h.val + (minus ? -value : value));
    if (minus)
        *h.flags |= what == VN_LEN ? static_cast<int>(FDL_MINUS) : static_cast<int>(FDP_MINUS);
}

// negsign: 1 when a term written with `sign` is subtracted: the sign flipped
// once for every enclosing substitution that was written with "-".
int negsign(int sign) {
    int minus = sign == '-';
    for (EQRET *fr = eqretc; fr != nullptr; fr = fr->eqrprev)
        if (fr->eqrsign == '-') minus ^= 1;
    return minus;
}

// ---------------------------------------------------------------------------
// Substitution frames.

// eqretmake: pushes a frame for a substitution written with `sign`; rest is
// the text after the EQU name in the current token, null for a frame that
// brackets an inserted group. Returns 0 (nothing pushed) when the frames are
// already EQR_MAXDEPTH deep.
int eqretmake(char *rest, int sign) {
    int depth = eqretc != nullptr ? eqretc->eqrdepth : 0;
    if (depth >= EQR_MAXDEPTH) return 0;
    EQRET *fr = vrkgnew<EQRET>(sizeof(EQRET), 0, "eqr");
    fr->eqrprev = eqretc;
    fr->eqrdepth = depth + 1;
    fr->eqrtoken = tkc;
    fr->eqrrest = rest;
    fr->eqrsign = sign;
    eqretc = fr;
    return 1;
}

// eqretkill: pops the innermost frame. A frame with rest text makes its
// saved token current again. Returns the rest text (null for a group frame).
char *eqretkill() {
    EQRET *fr = eqretc;
    if (fr == nullptr) return nullptr;
    char *rest = fr->eqrrest;
    if (rest != nullptr) tkc = fr->eqrtoken;
    eqretc = fr->eqrprev;
    vrkgcorf(&fr, "eqr");
    return rest;
}

// eqretout: pops every frame, leaving the tokens in order: a frame with rest
// text makes its token current again (on success such a frame is an
// internal error); a group frame consumes the group's end marker when that
// is current, else makes its start marker unconsumed again so the group
// stays whole. Returns err.
int eqretout(int err) {
    while (eqretc != nullptr) {
        EQRET *fr = eqretc;
        if (fr->eqrrest != nullptr) {
            if (err == 0) errlogic(LOGIC_VNREST);
            eqretkill();
            continue;
        }
        TK *start = fr->eqrtoken;
        if (tkc != nullptr && !(tkc->flags & (TKF_TEMPLATE | TKF_USED)) &&
            (tkc->flags & TKF_GRPEND)) {
            tokdel();
        } else if (start != nullptr && !(start->flags & TKF_TEMPLATE) &&
                   (start->flags & TKF_USED) && (start->flags & TKF_GRPSTART)) {
            start->flags &= ~TKF_USED;
        }
        eqretkill();
    }
    return err;
}

// vnexit: the single exit of qvlvn: pops all frames and returns err.
int vnexit(int err) {
    return eqretout(err);
}

// ---------------------------------------------------------------------------
// The value parser.

// State of one qvlvn call.
struct VNSTATE {
    FLD *first;  // the descriptor the value goes into
    FLD *cur;    // the last descriptor of the half's chain
    int what;    // VN_ARG
    char *s;     // next character of the current token's text
    char *end;   // end of the current token's text
    int sign;    // pending sign '+' or '-'
    int signs;   // signs written in a row
    int tokens;  // non-empty tokens consumed
    int terms;   // terms added
    bool skip;   // the current token was a skipped P/POS keyword
};

// vnmarker: whether t is a group start or end marker.
static bool vnmarker(const TK *t) {
    return (t->flags & (TKF_GRPSTART | TKF_GRPEND)) != 0;
}

// vnfree: the first record at or after t that is not consumed; null at the end
// of the statement or of a stored value.
static TK *vnfree(TK *t) {
    while (t != nullptr && !(t->flags & TKF_END) && !(t->flags & TKF_TEMPLATE) &&
           (t->flags & TKF_USED))
        t = t->next;
    if (t == nullptr || (t->flags & TKF_END)) return nullptr;
    return t;
}

// vnpeek: the first data token at or after t (markers passed over).
static TK *vnpeek(TK *t) {
    for (t = vnfree(t); t != nullptr; t = vnfree(t->next))
        if (!vnmarker(t)) return t;
    return nullptr;
}

// vnenter: makes t the current token and its text the text being read.
static void vnenter(VNSTATE *st, TK *t) {
    tkc = t;
    st->s = t->str;
    st->end = t->str + t->len;
    st->skip = false;
}

// vnconsume: consumes the current token. Records of a stored value are only
// passed: the value ends after its end marker.
static void vnconsume() {
    TK *t = tkc;
    if (t->flags & TKF_TEMPLATE) {
        tkc = (t->flags & TKF_GRPEND) ? nullptr : t->next;
        return;
    }
    tokdel();
}

// vnequ: the stored value of the EQU name (len bytes) when it is a name of an
// EQU statement or of the command line, else null.
static TK *vnequ(const char *name, int len) {
    if (eq1 == nullptr) return nullptr;
    EQE *e = eqefind(name, len);
    if (e == nullptr || (e->kind != EQK_EQU && e->kind != EQK_ARG)) return nullptr;
    return e->value;
}

// vnaddnum: adds a number term; 1 when the half's constant stays in 32 bits.
static int vnaddnum(VNSTATE *st, long value, int minus) {
    VNHALF h = {};
    vnhalf(st->cur, st->what, &h);
    int64_t sum = static_cast<int64_t>(*h.val) + (minus ? -value : value);
    if (sum < INT_MIN || sum > INT_MAX) return 0;
    fldset(&st->cur, POS_NUM, value, st->what, minus ? '-' : '+');
    return 1;
}

// vnpointer: the pointer number of "@name" (the text after "@", len bytes).
static int vnpointer(const char *name, int len) {
    char local[VN_NAMEBUF + 1];  // the name, terminated, when it is short
    char *copy = len <= VN_NAMEBUF ? local : vrkgnew<char>(len + 1, 0, "atnm");
    std::memcpy(copy, name, len);
    copy[len] = '\0';
    int number = atmake(copy);
    if (copy != local) vrkgcorf(&copy, "atnm");
    return number;
}

// vnname: a term that is not a number: the text from the term's start up to
// the next sign. Returns 0 when a term was added or the name was followed
// into a substitution or skipped, else the error.
static int vnname(VNSTATE *st) {
    char *name = st->s;
    char *stop = name;
    while (stop < st->end && *stop != '+' && *stop != '-') ++stop;
    int len = static_cast<int>(stop - name);
    TK *value = vnequ(name, len);
    if (value != nullptr) {
        if (!eqretmake(stop, st->sign)) return ERR_TOODEEP;
        vnenter(st, value);
        st->sign = '+';
        st->signs = 0;
        return 0;
    }
    int minus = negsign(st->sign);
    int sign = minus ? '-' : '+';
    if (name[0] == '@') {
        int number = vnpointer(name + 1, len - 1);
        fldset(&st->cur, number == AT_PTR ? POS_AT : POS_ATNAME, number, st->what, sign);
    } else if (len == 4 && std::memcmp(name, "DIFF", 4) == 0) {
        fldset(&st->cur, POS_ATNAME, AT_DIFF, st->what, sign);
    } else if ((len == 1 && name[0] == 'L') || (len == 5 && std::memcmp(name, "LRECL", 5) == 0)) {
        fldset(&st->cur, POS_LRECL, 0, st->what, sign);
    } else {
        int kind = 0;
        int value = 0;
        bool special = false;
        if (st->what != VN_LEN) {
            if (len >= 6 && std::memcmp(name, "UXLINE", 6) == 0) cmswpr2 |= PR2_UXLINE;
            special = vnspecial(name, len, &kind, &value);
        }
        if (!special) {
            // P or POS standing alone is the keyword in front of a value.
            bool whole = name == tkc->str && stop == st->end;
            bool pword =
                (len == 1 && name[0] == 'P') || (len == 3 && std::memcmp(name, "POS", 3) == 0);
            TK *after = (tkc->flags & TKF_TEMPLATE) ? tkc->next : vnfree(tkc->next);
            bool inner = (tkc->flags & (TKF_TEMPLATE | TKF_INSERTED)) && after != nullptr &&
                         !(after->flags & (TKF_GRPEND | TKF_END));
            if (whole && pword && (toktotc > 1 || inner)) {
                st->skip = true;
                st->s = stop;
                return 0;
            }
            return ERR_NOTVALUE;
        }
        if (kind >= POS_LRECLV) st->first->fdpflags |= FDP_SPECIAL;
        VNHALF h = {};
        vnhalf(st->cur, st->what, &h);
        int64_t sum = static_cast<int64_t>(*h.val) + (minus ? -value : value);
        if (sum < INT_MIN || sum > INT_MAX) return ERR_NOTVALUE;
        fldset(&st->cur, static_cast<POS_TYP>(kind), value, st->what, sign);
    }
    st->s = stop;
    ++st->terms;
    st->sign = '+';
    st->signs = 0;
    return 0;
}

// vnnumber: a term starting with a digit. Returns 0 when the number was
// added, 1 when the digits belong to a name, else the result of the call.
static int vnnumber(VNSTATE *st) {
    char *p = st->s;
    long value = 0;
    while (p < st->end && *p >= '0' && *p <= '9') {
        int digit = *p - '0';
        if (value > (INT_MAX - digit) / 10) break;
        value = value * 10 + digit;
        ++p;
    }
    if (p < st->end && *p >= '0' && *p <= '9') {
        // Too many digits for a value: where chkarg takes numbers, a lone
        // number as the first term is a numeric literal.
        bool numok = (swchkarg & GK_NUM) && st->what == VN_POS && st->cur == st->first &&
                     st->first->fdpkind == POS_NONE && st->terms == 0 &&
                     !(tkc->flags & TKF_TEMPLATE);
        for (EQRET *fr = eqretc; fr != nullptr; fr = fr->eqrprev)
            if (fr->eqrrest != nullptr) numok = false;
        if (numok) {
            while (p < st->end && *p >= '0' && *p <= '9') ++p;
            if (p == st->end) return VN_NUMLIT;
        }
        return 1;
    }
    if (p < st->end && *p != '+' && *p != '-') return 1;
    if (!vnaddnum(st, value, negsign(st->sign))) return ERR_NOTVALUE;
    st->s = p;
    ++st->terms;
    st->sign = '+';
    st->signs = 0;
    return 0;
}

// vnendtok: the end of the current token's text was reached. Returns 0 to
// go on reading (st set to the next text), 1 when the value is complete, or
// an error.
static int vnendtok(VNSTATE *st) {
    TK *t = tkc;
    bool opened = st->skip;  // a group starts here, or a P keyword: read on
    if (t->flags & TKF_GRPSTART) {
        if (!eqretmake(nullptr, st->sign)) return ERR_TOODEEP;
        st->sign = '+';
        st->signs = 0;
        opened = true;
    }
    if ((t->flags & TKF_GRPEND) && eqretc != nullptr && eqretc->eqrrest == nullptr) eqretkill();
    if (t->len > 0) {
        if (!st->skip) ++st->tokens;
    } else if (!vnmarker(t)) {
        return ERR_NOTVALUE;
    }
    vnconsume();
    TK *next = vnfree(tkc);
    if (next == nullptr && eqretc != nullptr && eqretc->eqrrest != nullptr) {
        char *rest = eqretkill();
        st->s = rest;
        st->end = tkc->str + tkc->len;
        st->skip = false;
        return 0;
    }
    if (next != nullptr && (next->flags & TKF_GRPEND)) {
        vnenter(st, next);
        return 0;
    }
    if (opened) {
        if (next == nullptr) return ERR_NOTVALUE;
        vnenter(st, next);
        return 0;
    }
    if (st->signs > 0) {
        if (vnpeek(next) == nullptr) return ERR_NOTVALUE;
        vnenter(st, next);
        return 0;
    }
    TK *data = vnpeek(next);
    if (data != nullptr && !(data->flags & (TKF_QUOTED | TKF_EQ | TKF_COMMA)) && data->len > 0 &&
        (data->str[0] == '+' || data->str[0] == '-')) {
        vnenter(st, next);
        return 0;
    }
    return 1;
}

// vncomplete: the value is read: pure numbers become 0-based positions,
// constants below 1 are flagged, and a lone work-area name is resolved to
// its address. Returns 0 or an error.
static int vncomplete(VNSTATE *st) {
    if (st->terms == 0) return ERR_NOTVALUE;
    // A stored value that was only partly used is not one value.
    for (EQRET *fr = eqretc; fr != nullptr; fr = fr->eqrprev)
        if (fr->eqrrest != nullptr) return ERR_NOTVALUE;
    FLD *last = st->cur;
    if (st->what == VN_LEN) {
        if (last->fdlkind == LEN_CONST && last->fdlval < 1) last->fdlflags |= FDL_BELOW1;
        return 0;
    }
    if (last->fdpkind == POS_NUM) {
        if (last->fdpval == INT_MIN) return ERR_NOTVALUE;
        --last->fdpval;
        if (last->fdpval < 0) last->fdpflags |= FDP_BELOW1;
    }
    FLD *f = st->first;
    // A name whose offset lies outside the common work area stays a run-time
    // term, which the evaluator refuses, instead of an address beyond the area.
    bool inside = f->fdpval >= 0 && f->fdpval < CM_WORKLEN;
    if (f->fdpkind == POS_WORK && !(f->fdpflags & (FDP_CHAIN | FDP_MINUS)) && inside) {
        if (cmwk == nullptr) return ERR_MODE;  // no scratch line: an internal inconsistency
        f->fddata = cmwk + f->fdpval;
        f->fdpflags |= FDP_KNOWN | FDP_SPECIAL;
        f->fdpkind = POS_ADDR;
    }
    return 0;
}

// qvlvn: parses the value at the current token into the half `what` of *pp
// (made when null). Returns 0, 7 (not a value), -7 (a lone number over
// 2147483647 where chkarg takes numbers; the token stays current), 114
// (substitutions nested too deeply) or 2. Records no error; tokens consumed
// on failure stay consumed.
int qvlvn(FLD **pp, VN_ARG what) {
    if (*pp == nullptr) fldmake(pp);
    VNHALF h = {};
    if (!vnhalf(*pp, what, &h) || *h.kind != 0 || eqretc != nullptr) errlogic(LOGIC_VNENTRY);
    VNSTATE st = {};
    st.first = st.cur = *pp;
    st.what = what;
    st.sign = '+';
    TK *t = vnfree(tkc);
    if (t == nullptr || (t->flags & TKF_QUOTED) || !((t->flags & TKF_DATA) || vnmarker(t)))
        return vnexit(ERR_NOTVALUE);
    vnenter(&st, t);
    for (;;) {
        if (st.s >= st.end) {
            int rc = vnendtok(&st);
            if (rc == 1) break;
            if (rc != 0) return vnexit(rc);
            continue;
        }
        char c = *st.s;
        if (c == '+' || c == '-') {
            if (st.signs > 0) return vnexit(ERR_NOTVALUE);
            st.sign = c;
            st.signs = 1;
            ++st.s;
            continue;
        }
        if ((tkc->flags & TKF_QUOTED) || (st.tokens > 0 && (tkc->flags & (TKF_EQ | TKF_COMMA))))
            return vnexit(ERR_NOTVALUE);
        int rc = 1;
        if (c >= '0' && c <= '9') rc = vnnumber(&st);
        if (rc == 1) rc = vnname(&st);
        if (rc != 0) return vnexit(rc);
    }
    return vnexit(vncomplete(&st));
}

// valnnn: reads the value at the current token as a constant number. Returns
// it, or records error 7 (114 for too deep a nesting) and returns 0.
int valnnn() {
    FLD scratch;
    std::memset(&scratch, 0, sizeof scratch);
    FLD *sp = &scratch;
    int rc = qvlvn(&sp, VN_LEN);
    bool constant = rc == 0 && scratch.fdlkind == LEN_CONST && scratch.fdnext == nullptr;
    for (FLD *f = scratch.fdnext; f != nullptr;) {
        FLD *next = f->fdnext;
        vrkgcorf(&f, "fldx");
        f = next;
    }
    if (constant) return scratch.fdlval;
    seterr(rc == ERR_TOODEEP ? ERR_TOODEEP : ERR_NOTVALUE);
    return 0;
}

// litconv: after a character literal of len bytes at lit: a next word ASC or
// ASCII is consumed and nothing changes; EBC or EBCDIC is consumed and the
// bytes are translated to EBCDIC (the code page in force). Returns 1 when
// translated.
int litconv(char *lit, int len) {
    if (tokt("ASC,ASCII") != nullptr) return 0;
    if (tokt("EBC,EBCDIC") == nullptr) return 0;
    for (int i = 0; i < len; ++i)
        lit[i] = static_cast<char>(ttab_cpae[static_cast<unsigned char>(lit[i])]);
    return 1;
}

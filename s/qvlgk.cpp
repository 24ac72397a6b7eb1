// Operand descriptors and the operand checker.
//
// chkarg compiles one operand of a statement into an FLD: a field (position
// and length), a literal, a number or a pointer value, as the caller's mode
// bits allow. Every exit goes through gkret, which records the error or, in
// trial mode, puts the statement back exactly as it was.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "qvlcn.h"
#include "qvlerr.h"
#include "qvlfa.h"
#include "qvlfld.h"
#include "qvltk.h"
#include "vrkgcore.h"

FLD *fdc;
FLD *f1;
long swgk;
long swchkarg;
TK *tkbegptr;
int tkbegtot;
int cmchktyp;

const int fdtypmax[STR_TYPES] = {FLD_NOLIMIT, FLD_NOLIMIT, 8, 256, 16, FLD_NOLIMIT, 8, 31};

enum : int {
    LOGIC_LITCHAIN = 7202,  // a literal stored into a chained descriptor
    LOGIC_FLDNULL = 9301,   // fldmake without a place for the descriptor
    VALUE_LEN = 4,          // a value operand is a 4-byte binary number
    GK_NUMTEXT = 16,        // room for a 32-bit number as text
    GK_SNAPMIN = 64,        // first size of the token snapshot
};

// Packed decimal: sign half bytes and the width of a digit.
enum : int {
    PK_PLUS = 0x0C,   // sign of a positive number
    PK_MINUS = 0x0D,  // sign of a negative number
    PK_DIGIT = 0x0F,  // mask of one digit
    PK_SHIFT = 4,     // the first digit of a byte is its high half
};

// The token list as it was at a point of the call: each record with its
// flags, so that an undo puts back exactly what was consumed.
struct GKSAVE {
    TK *tk;     // the record
    int flags;  // its flags then
};
struct GKMARK {
    int base;    // first entry of the snapshot in gksnap
    TK *tkc;     // the current token then
    TK *tksave;  // the last consumed token then
    int tot;     // unconsumed tokens then
};

static GKSAVE *gksnap;    // snapshots of the current call, stacked
static int gksnapcap;     // entries gksnap has room for
static int gksnapn;       // entries in use
static GKMARK gkentry;    // the token list at entry (trial undo)
static GKMARK gkposmark;  // the token list before the position was parsed
static bool gkpgiven;     // the operand started with P or POS
static char *gklit;       // literal buffer stored by this call, or null

// gkpush: appends one snapshot entry, growing the snapshot area.
static void gkpush(TK *t) {
    if (gksnapn == gksnapcap) {
        int cap = gksnapcap == 0 ? GK_SNAPMIN : gksnapcap * 2;
        GKSAVE *grown = vrkgnew<GKSAVE>(cap * static_cast<int>(sizeof(GKSAVE)), 0, "gksn");
        if (gksnapn > 0) std::memcpy(grown, gksnap, gksnapn * sizeof(GKSAVE));
        if (gksnap != nullptr) vrkgcorf(&gksnap, "gksn");
        gksnap = grown;
        gksnapcap = cap;
    }
    gksnap[gksnapn].tk = t;
    gksnap[gksnapn].flags = t->flags;
    ++gksnapn;
}

// gkmark: records the statement's token records and the cursor state.
static GKMARK gkmark() {
    GKMARK m = {gksnapn, tkc, tksave, toktotc};
    for (TK *t = tk1; t != nullptr; t = t->next) {
        gkpush(t);
        if (t->flags & TKF_END) break;
    }
    return m;
}

// gkback: puts the token list back as it was at m and drops the snapshots
// taken since.
static void gkback(const GKMARK *m) {
    // Later snapshots lie above m's own: going down, m's flags are set last.
    for (int i = gksnapn - 1; i >= m->base; --i) gksnap[i].tk->flags = gksnap[i].flags;
    tkc = m->tkc;
    tksave = m->tksave;
    toktotc = m->tot;
    gksnapn = m->base;
}

// gkdrop: forgets the snapshot m (and later ones) without undoing anything.
static void gkdrop(const GKMARK *m) {
    gksnapn = m->base;
}

// gkfree: releases f, the rest of its chain and its end descriptors.
static void gkfree(FLD *f) {
    while (f != nullptr) {
        FLD *next = f->fdnext;
        if (f->fdend != nullptr) gkfree(f->fdend);
        vrkgcorf(&f, "fldx");
        f = next;
    }
}

// gkclear: clears the descriptor f, releasing its chain, its end descriptor
// and a literal this call stored into it.
static void gkclear(FLD *f) {
    gkfree(f->fdnext);
    gkfree(f->fdend);
    if (gklit != nullptr && f->fddata == gklit) vrkgcorf(&gklit, "lit");
    std::memset(f, 0, sizeof(FLD));
}

// gkcutlen: takes back a length that failed to parse: the length half of
// every descriptor is cleared and descriptors past the position's chain go.
static void gkcutlen() {
    FLD *f = f1;
    for (FLD *g = f1; g != nullptr; g = g->fdnext) {
        g->fdlkind = LEN_NONE;
        g->fdlval = g->fdlptr = g->fdlflags = 0;
    }
    while ((f->fdpflags & FDP_CHAIN) && f->fdnext != nullptr) f = f->fdnext;
    gkfree(f->fdnext);
    f->fdnext = nullptr;
}

// gkplain: whether f's position is a single plain number.
static bool gkplain(const FLD *f) {
    return f->fdpkind == POS_NUM && !(f->fdpflags & FDP_CHAIN);
}

// gkrbarec: whether the statement reads by byte address or record number.
static bool gkrbarec() {
    return cnc != nullptr && (cnc->cnflags & (CNF_RBA | CNF_REC));
}

// gkarith: whether the statement is ADD or SUB (with all four operations
// when `muldiv`).
static bool gkarith(bool muldiv) {
    if (cnc == nullptr) return false;
    int op = cnc->type2;
    if (op == CN2_ADD || op == CN2_SUB) return true;
    return muldiv && (op == CN2_MULT || op == CN2_DIV);
}

// gkdigit: the value of a decimal digit character as a half byte.
static int gkdigit(char c) {
    return (c - '0') & 0x0F;
}

// gkstore: makes fdc the literal of `type` with the n bytes at text (tag
// "lit"). Numbers lose their sign (a "-" sets FDP_MINUS) and their leading
// zeros; packed numbers are packed with sign C or D, zoned ones keep their
// digits. Consumes nothing.
static void gkstore(STR_TYP type, const char *text, int n) {
    FLD *f = fdc;
    if (f->fdnext != nullptr) errlogic(LOGIC_LITCHAIN);
    // The token's length plus a terminator; a number written without digits
    // still takes the one digit 0.
    char *buf = vrkgnew<char>((n > 0 ? n : 1) + 1, 0, "lit");
    int flags = FDP_KNOWN;
    int blen = 0;  // bytes of the literal
    if (type == STR_CHAR) {
        if (n > 0) std::memcpy(buf, text, n);
        blen = n;
    } else {
        const char *p = text;
        const char *end = text + n;
        if (p < end && (*p == '-' || *p == '+')) {
            if (*p == '-') flags |= FDP_MINUS;
            ++p;
        }
        while (end - p > 1 && *p == '0') ++p;
        static const char zero[] = "0";
        if (p == end) {  // no digit at all: the number 0
            p = zero;
            end = zero + 1;
        }
        int digits = static_cast<int>(end - p);
        if (type == STR_PACKED) {
            int sign = (flags & FDP_MINUS) ? PK_MINUS : PK_PLUS;
            int i = 0;
            if (digits % 2 == 0) buf[blen++] = static_cast<char>(gkdigit(p[i++]));
            for (; i + 1 < digits; i += 2)
                buf[blen++] = static_cast<char>(gkdigit(p[i]) << PK_SHIFT | gkdigit(p[i + 1]));
            buf[blen++] = static_cast<char>(gkdigit(p[digits - 1]) << PK_SHIFT | sign);
        } else {
            std::memcpy(buf, p, digits);
            blen = digits;
        }
    }
    f->fddata = buf;
    f->fddlen = blen;
    f->fdpkind = POS_ADDR;
    f->fdpval = 0;
    f->fdpptr = 0;
    f->fdpflags = flags;
    f->fdlkind = LEN_CONST;
    f->fdlval = blen;
    f->fdlptr = 0;
    f->fdlflags = 0;
    f->fdtype = type;
    f->fdend = nullptr;
    cmchktyp = type;
    gklit = buf;
}

// fldmake: returns *p, first allocating a descriptor (tag "FLD") when *p is
// null; the descriptor is cleared either way.
FLD *fldmake(FLD **p) {
    if (p == nullptr) errlogic(LOGIC_FLDNULL);
    if (*p == nullptr) *p = vrkgnew<FLD>(sizeof(FLD), 0, "FLD");
    std::memset(*p, 0, sizeof(FLD));
    return *p;
}

// storarg: the current data token becomes the literal of `type` in fdc and
// is consumed; a character literal may be followed by ASC or EBC. Returns 0,
// or 5 when there is no token.
int storarg(STR_TYP type) {
    TK *t = tokdata();
    if (t == nullptr) return ERR_MISSING;
    gkstore(type, t->str, t->len);
    tkc = t;
    tokdel();
    if (type == STR_CHAR) litconv(fdc->fddata, fdc->fddlen);
    return 0;
}

// gkstorenum: stores the number `value` as a literal of `type`.
static int gkstorenum(STR_TYP type, long value) {
    char text[GK_NUMTEXT];
    int n = std::snprintf(text, sizeof text, "%ld", value);
    gkstore(type, text, n);
    return cmerrnum;
}

// setptr: makes the operand a number. In arithmetic on other than binary
// operands and for byte-address or record-number keys a plain number becomes
// a packed literal; otherwise the operand is a 4-byte binary value, a plain
// number of kind POS_VALUE holding the number as written. Returns the
// recorded error.
int setptr() {
    FLD *f = f1;
    bool plain = gkplain(f);
    // The sum as written: positions were stored 0-based.
    long written = static_cast<long>(f->fdpval) + 1;
    if (plain && !(f->fdpflags & FDP_VALUE) &&
        ((gkarith(true) && cmchktyp != STR_BIN) || gkrbarec()))
        return gkstorenum(STR_PACKED, written);
    f->fdlkind = LEN_CONST;
    f->fdlval = VALUE_LEN;
    f->fdtype = STR_BIN;
    if (plain) {
        f->fdpkind = POS_VALUE;
        f->fdpval = static_cast<int>(written);
        f->fdpflags |= FDP_VALUE;
    }
    return cmerrnum;
}

// setlitv: the operand is not a value. Where bare literals are allowed, the
// parsed position is undone and the token stored as a character literal;
// where only quoted ones are, error 42; else the recorded error or 7.
int setlitv() {
    if (swgk & GK_LIT) {
        gkback(&gkposmark);
        gkclear(f1);
        return storarg(STR_CHAR);
    }
    if (swgk & GK_QLIT) return ERR_QLITONLY;
    return cmerrnum != 0 ? cmerrnum : ERR_NOTVALUE;
}

// gktypeof: the type that the value token v of a TYPE= clause names by its
// one letter (B, C, F, P, Z); STR_NONE for a missing token or any other
// value.
int gktypeof(const TK *v) {
    if (v == nullptr || v->len != 1) return STR_NONE;
    switch (v->str[0]) {
        case 'B': return STR_BIN;
        case 'C': return STR_CHAR;
        case 'F': return STR_F;
        case 'P': return STR_PACKED;
        case 'Z': return STR_ZONED;
        default: return STR_NONE;
    }
}

// chktype: a TYPE= (or TY=) clause found by fn (tokt: next token, tokf:
// anywhere) sets fdtype and cmchktyp from its one-letter value; a bad value
// is error 79. Without mode bit GK_TYPE cmchktyp becomes 0; with it cmchktyp
// is 4 unless a clause is found. Returns the recorded error.
int chktype(char *(*fn)(const char *words)) {
    if (!(swgk & GK_TYPE)) {
        cmchktyp = STR_NONE;
        return cmerrnum;
    }
    cmchktyp = STR_PACKED;
    if (toktotc < 2) return cmerrnum;
    bool valuekind = fdc->fdpkind >= POS_LRECLV && fdc->fdpkind <= POS_ATNAMEV;
    if (swgk != GK_TYPE && (fdc->fdlkind == LEN_NONE || valuekind)) return cmerrnum;
    TK *before = tkc;
    if (fn("TYPE,TY") == nullptr) return cmerrnum;
    TK *v = tokdata();
    int type = gktypeof(v);
    if (type == STR_NONE) {
        seterr(ERR_TYPE);
    } else {
        fdc->fdtype = type;
        cmchktyp = type;
    }
    if (v != nullptr) {
        tkc = v;
        tokdel();
    }
    if (before != nullptr && !(before->flags & TKF_USED)) tkc = before;
    return cmerrnum;
}

// chklen: completes a field with a length: a plain-number position below 1
// is error 75 unless allowed; then a TYPE= clause may follow. Returns the
// recorded error.
int chklen() {
    if ((f1->fdpflags & FDP_BELOW1) && !(swgk & GK_BELOW1OK)) seterr(ERR_BELOW1LEN);
    chktype(tokt);
    return cmerrnum;
}

// gkret: the exit of chkarg with error e: a recorded error wins; it is
// recorded, or in trial mode the statement is put back and nothing is
// recorded. Returns the error.
int gkret(int err) {
    if (cmerrnum != 0) err = cmerrnum;
    if (!(swgk & GK_TRIAL)) {
        if (err != 0) seterr(err);
    } else if (err != 0) {
        gkundel();
        seterr(0);
    }
    swchkarg = 0;
    gksnapn = 0;
    gklit = nullptr;
    return err;
}

// gkundel: the trial undo: the token list exactly as at entry (consumed
// flags, current token, count), the first descriptor cleared and the rest of
// its chain released.
void gkundel() {
    gkback(&gkentry);
    tkc = tkbegptr;
    toktotc = tkbegtot;
    if (f1 != nullptr) gkclear(f1);
    fdc = f1;
}

// gkbadmode: whether the mode bits contradict each other.
static bool gkbadmode(long mode) {
    if ((mode & GK_P) && (mode & GK_LEN)) return true;
    if ((mode & GK_PTR) && (mode & (GK_LEN | GK_P | GK_END | GK_LENOPT))) return true;
    if ((mode & GK_VALUE) && mode != GK_VALUE) return true;
    if ((mode & GK_HASPOS) && (mode & GK_ENDONLY) != GK_ENDONLY) return true;
    return false;
}

// gkparsepos: parses a position into f1 without the numeric-literal result.
static int gkparsepos(FLD **pp, VN_ARG what) {
    long saved = swchkarg;
    swchkarg &= ~GK_NUM;
    int rc = qvlvn(pp, what);
    swchkarg = saved;
    return rc;
}

// gklenfirst: the form length AT/FROM/INTO position: what was parsed as the
// position becomes the length, and the position follows the keyword found by
// fn. Returns the error.
static int gklenfirst(char *(*fn)(const char *words)) {
    for (FLD *f = f1, *next = nullptr; f != nullptr; f = next) {
        next = (f->fdpflags & FDP_CHAIN) ? f->fdnext : nullptr;
        f->fdlkind = f->fdpkind;
        f->fdlval = f->fdpkind == POS_NUM ? f->fdpval + 1 : f->fdpval;
        f->fdlptr = f->fdpptr;
        f->fdlflags = 0;
        if (f->fdpflags & FDP_MINUS) f->fdlflags |= FDL_MINUS;
        if (f->fdpflags & FDP_CHAIN) f->fdlflags |= FDL_CHAIN;
        if (f->fdlkind == LEN_CONST && f->fdlval < 1) f->fdlflags |= FDL_BELOW1;
        f->fdpkind = POS_NONE;
        f->fdpval = f->fdpptr = f->fdpflags = 0;
    }
    int rc = gkparsepos(&f1, VN_POS);
    if (rc != 0) return rc;
    if (f1->fdpflags & FDP_BELOW1) return ERR_BELOW1;
    chktype(fn);
    return cmerrnum;
}

// gkendpos: an end position after the position. Returns -1 when none
// follows (nothing changed), else the error of the completed field.
static int gkendpos() {
    TK *t = tokdata();
    if (t == nullptr || (t->flags & (TKF_QUOTED | TKF_EQ))) return -1;
    if ((t->flags & TKF_WORD) && (t->len == 1 || t->len == 3) && t->str[0] == 'P') return -1;
    GKMARK m = gkmark();
    FLD *fe = nullptr;  // the end position
    int rc = gkparsepos(&fe, VN_END);
    if (rc != 0) {
        gkback(&m);
        gkfree(fe);
        return -1;
    }
    gkdrop(&m);
    if ((swgk & GK_PLAIN) && !gkplain(fe)) {
        gkfree(fe);
        return ERR_NOTVALUE;
    }
    f1->fdlflags |= FDL_END;
    bool same = fe->fdpkind == f1->fdpkind && fe->fdpptr == f1->fdpptr &&
                !((fe->fdpflags | f1->fdpflags) & FDP_CHAIN) &&
                (fe->fdpflags & FDP_MINUS) == (f1->fdpflags & FDP_MINUS);
    if (same) {
        int64_t len = static_cast<int64_t>(fe->fdpval) - f1->fdpval + 1;
        gkfree(fe);
        if (len < 1) return ERR_ENDBEFORE;
        if (len > INT_MAX) return ERR_NOTVALUE;
        f1->fdlkind = LEN_CONST;
        f1->fdlval = static_cast<int>(len);
    } else {
        f1->fdlkind = LEN_END;
        f1->fdend = fe;
    }
    return chklen();
}

// gkvalue: a position alone in a number or pointer mode: plain numbers and
// pointer sums become value operands, anything else a literal.
static int gkvalue() {
    if (gkplain(f1)) return setptr();
    if (f1->fdpkind >= POS_LRECLV) return setlitv();
    for (FLD *f = f1; f != nullptr; f = (f->fdpflags & FDP_CHAIN) ? f->fdnext : nullptr) {
        if (f->fdpkind >= POS_LRECLV) return ERR_PTRTERM;
        f->fdpflags |= FDP_VALUE;
        f->fdpkind += POS_LRECLV - POS_LRECL;
    }
    return setptr();
}

// gktail: after the position and any length keyword: an end position, a
// position alone, a value, or a literal.
static int gktail() {
    if (swgk & GK_END) {
        int rc = gkendpos();
        if (rc >= 0) return rc;
    }
    if (swgk & GK_LENOPT) return cmerrnum;
    if (swgk & (GK_PTR | GK_NUM)) return gkvalue();
    return setlitv();
}

// gklength: the length keywords after the position. Returns -1 when none
// gave the length (go on), else the error of the completed field.
static int gklength() {
    long mode = swgk;
    char *(*fn)(const char *) = (mode & GK_LENNEXT) ? tokt : tokf;
    if (fn((mode & GK_NORECSIZE) ? "LEN,LENGTH" : "LEN,LENGTH,RECSIZE") != nullptr) {
        int rc = qvlvn(&f1, VN_LEN);
        if (rc != 0) seterr(rc);
        return chklen();
    }
    const char *words = (mode & GK_NOL) ? ((mode & GK_NORECSIZE) ? "" : "LRECL")
                                        : ((mode & GK_NORECSIZE) ? "L" : "L,LRECL");
    if (*words != '\0') {
        GKMARK m = gkmark();
        if (fn(words) != nullptr) {
            if (qvlvn(&f1, VN_LEN) == 0) {
                gkdrop(&m);
                return chklen();
            }
            // Not a length keyword here: L is the record length of what follows.
            gkback(&m);
            gkcutlen();
        } else {
            gkdrop(&m);
        }
    }
    if (gkpgiven && !(mode & GK_END)) return ERR_NOLEN;
    return -1;
}

// gkatform: the form length AT/FROM/INTO position, when allowed and written.
// Returns -1 when it does not apply, else the error.
static int gkatform() {
    long mode = swgk;
    if (!(mode & GK_AT) || gkpgiven || toktotc <= 1 || (f1->fdpflags & FDP_SPECIAL)) return -1;
    char *(*fn)(const char *) = (mode & GK_FROMANY) ? tokf : tokt;
    if (tokt("AT") != nullptr) return gklenfirst(tokt);
    if ((mode & GK_FROM) && fn("FR,FROM") != nullptr) return gklenfirst(fn);
    if ((mode & GK_INTO) && fn("INTO") != nullptr) return gklenfirst(fn);
    return -1;
}

// gkposition: steps after the literal test: the position and what follows it.
static int gkposition() {
    long mode = swgk;
    gkposmark = gkmark();
    if (!(mode & (GK_LEN | GK_PTR | GK_END | GK_LENOPT | GK_AT | GK_NUM))) return setlitv();
    int rc = qvlvn(&f1, VN_POS);
    if (rc == ERR_NOTVALUE) return setlitv();
    if (rc == VN_NUMLIT) {
        // A number too large for a value is a numeric literal.
        rc = storarg((gkarith(false) || gkrbarec()) ? STR_PACKED : STR_ZONED);
        return rc != 0 ? rc : cmerrnum;
    }
    if (rc != 0) return rc;
    bool plain = gkplain(f1);
    if ((mode & GK_PLAIN) && !plain) return ERR_NOTVALUE;
    if (plain && (mode & (GK_PTR | GK_NUM)) && !(mode & (GK_LEN | GK_END | GK_AT))) return setptr();
    if ((f1->fdpflags & FDP_BELOW1) && !(mode & GK_BELOW1OK)) {
        if (mode & (GK_PTR | GK_NUM)) return setptr();
        if (mode & GK_LIT) return setlitv();
        return ERR_BELOW1;
    }
    rc = gkatform();
    if (rc >= 0) return rc;
    if (mode & GK_LEN) {
        rc = gklength();
        if (rc >= 0) return rc;
    }
    return gktail();
}

// chkarg: compiles the operand at the current token into *p (made when null)
// as the mode bits allow. Returns 0 or the error, which is recorded unless
// the mode is a trial (GK_TRIAL: then a failure leaves the statement as it
// was). Does nothing when an error is already recorded.
int chkarg(FLD **p, long mode) {
    if (cmerrnum != 0) return cmerrnum;
    swgk = swchkarg = mode;
    f1 = fdc = nullptr;
    gkpgiven = false;
    gklit = nullptr;
    tkbegptr = tkc;
    tkbegtot = toktotc;
    gksnapn = 0;
    gkentry = gkmark();
    if (gkbadmode(mode)) return gkret(ERR_MODE);
    if (mode == GK_TYPE) {
        f1 = fdc = *p != nullptr ? *p : fldmake(p);
        chktype(tokf);
        return gkret(0);
    }
    f1 = fdc = *p != nullptr ? *p : fldmake(p);
    if ((mode & GK_LIT) && f1->fdpkind != POS_NONE) return gkret(ERR_MODE);
    TK *t = tokdata();
    if (t == nullptr) return gkret(ERR_MISSING);
    if ((mode & GK_ENDONLY) == GK_ENDONLY) {
        int rc = gkendpos();
        return gkret(rc >= 0 ? rc : cmerrnum);
    }
    if (mode == GK_VALUE) return gkret(qvlvn(&f1, VN_LEN));
    if (t->flags & TKF_QUOTED) {
        if (!(mode & (GK_LIT | GK_QLIT))) return gkret(ERR_NOTVALUE);
        int rc = storarg(STR_CHAR);
        if (rc != 0) return gkret(rc);
        chktype(tokt);
        return gkret(cmerrnum);
    }
    if ((mode & GK_P) && toktotc > 1 && tokt("P,POS") != nullptr) {
        swgk = swchkarg = (mode & ~GK_P) | GK_LEN;
        gkpgiven = true;
    }
    return gkret(gkposition());
}

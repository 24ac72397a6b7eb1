// Condition statements: IF, AND, OR, THENIF and ELSEIF.
//
// A condition compiles into one node (or, for several comparisons on one
// item, a chain of nodes joined by AND) whose first operand is the tested
// item, whose third operand is the value, mask or pointer compared with, and
// whose code (type2) says how the selection loop compares them. File tests
// and record counts also name the file they refer to.
#include <cstring>

#include "qvlat.h"
#include "qvlcm.h"
#include "qvlcn.h"
#include "qvlerr.h"
#include "qvlfa.h"
#include "qvlfld.h"
#include "qvlgi.h"
#include "qvlss.h"
#include "qvltk.h"
#include "vrkfio.h"
#include "vrkgcore.h"

namespace {

// Operand modes of the condition compiler (chkarg mode bits).
enum : long {
    // P first operand: length optional, LEN/LENGTH only as the next token,
    // neither L nor LRECL nor RECSIZE.
    GI_MODE_P = GK_LENNEXT | GK_NOL | GK_NORECSIZE | GK_LENOPT | GK_LEN,
    // Any other first operand, tried: TYPE=, quoted literal, AT form, pointer or number.
    GI_MODE_TRY = GK_TYPE | GK_QLIT | GK_AT | GK_PTR | GK_TRIAL,
    // P second operand, tried: TYPE=, LEN as the next token, no RECSIZE/LRECL,
    // length optional, end position.
    GI_MODE_P3 = GK_TYPE | GK_LENNEXT | GK_NORECSIZE | GK_LENOPT | GK_END | GK_LEN | GK_TRIAL,
    // Any other second operand: TYPE=, literal, AT form, pointer or number.
    GI_MODE_VAL3 = GK_TYPE | GK_LIT | GK_AT | GK_PTR,
    // A value taken as text.
    GI_MODE_LIT = GK_LIT,
};

enum : int {
    GI_SELID_AND = 1000,   // a comparison continued by AND gets -(selection id + this)
    GI_STEP_DEFAULT = 1,   // scan step when no STEP is given
    GI_OPMAX = 6,          // longest operator keyword; longer tokens are passed over
    GI_NUMLEN_MAX = 4,     // longest binary operand that counts as a number
    GI_VALUE_LEN = 4,      // the counts, the return code and the line are 4-byte numbers
    GI_OPCODE_LIMIT = 11,  // the bytes below this open a group of the operator table
    GI_OPSIGN_LEN = 1,     // "<" and ">" written alone
};

// The operator table in its search order: each group starts with its
// condition code as one byte, then a comma, then its keywords, each ended by
// a comma. 0xAA is the not sign.
const char gioptab[] =
    "\x01,EQ,EX,EXACT,"
    "\x02,LT,<,"
    "\x03,GT,>,"
    "\x04,NE,<>,NOT,\xAA,"
    "\x05,GE,>=,=>,NLT,\xAA<,LOW,LO,"
    "\x06,LE,<=,=<,NGT,\xAA>,HIGH,HI,"
    "\x08,ONES,"
    "\x09,MIXED,"
    "\x0A,ZEROS,ZEROES,";

// The words that make a condition without a field operand.
const char giwords[] = "IN,INCOUNT,REC,RC,RETCD,RETCODE,LINE,EOF,DIR,DATA";

// Texts of an operator rewritten because "=" stood next to it.
char gi_le_text[] = "=<";
char gi_ge_text[] = "=>";

bool giopfound;  // setelem3 found an operator keyword
bool gifurther;  // setelem3 compiles a further comparison on the same item
TK **gifiletk;   // the tokens the FILE clause's name took (id "gitk"), or null
int gifiletkn;   // how many

// giopcode: the condition code of the operator keyword of len bytes at
// text, or 0 when it is none.
int giopcode(const char *text, int len) {
    int code = 0;
    const char *p = gioptab;
    while (*p != '\0') {
        const char *end = std::strchr(p, ',');
        int n = static_cast<int>(end - p);
        unsigned char first = static_cast<unsigned char>(*p);
        if (n == 1 && first < GI_OPCODE_LIMIT)
            code = first;
        else if (n == len && std::memcmp(p, text, len) == 0)
            return code;
        p = end + 1;
    }
    return 0;
}

// giinbuf: whether p lies inside the n bytes at area.
bool giinbuf(const char *p, const char *area, int n) {
    return area != nullptr && p >= area && p < area + n;
}

// giopequal: for a one-character "<" or ">" token, whether an "=" stands
// directly before it (in the token buffer or in the statement as typed) or
// directly after it in the statement as typed; the tokenizer dropped that
// "=" as a separator.
bool giopequal(const TK *t) {
    if (t->len != GI_OPSIGN_LEN || (t->str[0] != '<' && t->str[0] != '>')) return false;
    if (giinbuf(t->str - 1, cmwk, CM_WK_LEN) && t->str[-1] == '=') return true;
    if (t->flags & (TKF_INSERTED | TKF_TEMPLATE)) return false;
    const char *typed = t->pos;
    const char *text = cmirec + IREC_TEXT;
    int room = int(CM_IREC_LEN) - int(IREC_TEXT);
    if (!giinbuf(typed, text, room)) return false;
    if (giinbuf(typed - 1, text, room) && typed[-1] == '=') return true;
    return giinbuf(typed + 1, text, room) && typed[1] == '=';
}

// giopscan: looks for the operator among the unconsumed tokens from the
// current one, passing over quoted tokens, group markers and long words. The
// first operator keyword sets the node's code and is consumed; without one
// the current token stays where it was.
void giopscan() {
    for (TK *t = tkc; t != nullptr && !(t->flags & TKF_END); t = t->next) {
        if (t->flags & (TKF_USED | TKF_GRPSTART | TKF_GRPEND | TKF_QUOTED | TKF_HEX)) continue;
        if (!(t->flags & TKF_WORD) || t->len > GI_OPMAX) continue;
        if (giopequal(t)) {
            t->str = t->str[0] == '<' ? gi_le_text : gi_ge_text;
            t->len = static_cast<int>(sizeof gi_le_text) - 1;
        }
        int code = giopcode(t->str, t->len);
        if (code == 0) continue;
        cnc->type2 = code;
        giopfound = true;
        tkc = t;
        tokdel();
        return;
    }
}

// giunuse: makes the consumed token t unconsumed again.
void giunuse(TK *t) {
    if (!(t->flags & TKF_USED)) return;
    t->flags &= ~TKF_USED;
    if (!(t->flags & (TKF_GRPSTART | TKF_GRPEND))) ++toktotc;
}

// gisecond: the second operand into the third operand FLD. Returns the
// recorded error; *start receives the token it started at.
int gisecond(TK **start) {
    FLD **p3 = &cnc->cnfld3;
    int kind1 = cnc->cnfld1->fdpkind;
    *start = tokdata();
    if (tokt("P,POS") != nullptr) {
        if (chkarg(p3, GI_MODE_P3) == 0) return cmerrnum;
        // Not a field: the P word is the value's text.
        tokrest();
        chkarg(p3, GI_MODE_LIT);
        return cmerrnum;
    }
    if ((kind1 == POS_ATV || kind1 == POS_ATNAMEV) && tokt("NULL,NUL") != nullptr) {
        if (cnc->type2 == CC_EQ)
            cnc->type2 = CC_NULL;
        else if (cnc->type2 == CC_NE)
            cnc->type2 = CC_NOTNULL;
        else
            seterr(ERR_NULLOP);
        return cmerrnum;
    }
    chkarg(p3, GI_MODE_VAL3);
    return cmerrnum;
}

// giptr: PTR with a plain pointer name (@ or @name) or nothing after it:
// the node becomes a scan that sets that pointer.
int giptr() {
    if (tokf("PTR") == nullptr) return cmerrnum;
    cnc->cnflags |= CNF_SCAN;
    TK *t = tokdata();
    if (t == nullptr) {
        cnc->cnptr = AT_PTR;
        return cmerrnum;
    }
    bool plain = (t->flags & TKF_WORD) && !(t->flags & (TKF_QUOTED | TKF_HEX)) && t->len >= 1 &&
                 t->str[0] == '@' && std::memchr(t->str, '+', t->len) == nullptr &&
                 std::memchr(t->str, '-', t->len) == nullptr;
    if (!plain) return seterr(ERR_PTRNAME);
    cnc->cnptr = atmake(t->str + 1);
    tkc = t;
    tokdel();
    return cmerrnum;
}

// gioptions: PTR, STEP, REVERSE and FILL/PAD, each found anywhere.
int gioptions() {
    cnc->cnfill = ' ';
    cnc->stopaft = GI_STEP_DEFAULT;
    if (toktotc == 0) return cmerrnum;
    if (giptr() != 0) return cmerrnum;
    if (tokf("STEP") != nullptr) {
        int step = valnnn();
        if (cmerrnum != 0) return cmerrnum;
        if (step < 1) return seterr(ERR_BELOW1);
        cnc->stopaft = step;
        cnc->cnflags |= CNF_STEP | CNF_SCAN;
    }
    if (tokf("REVERSE,REV") != nullptr) cnc->cnflags |= CNF_REVERSE | CNF_SCAN;
    char fill = ' ';
    if (chkfill(&fill)) {
        if (cmerrnum != 0) return cmerrnum;
        cnc->cnfill = fill;
        cnc->cnflags |= CNF_FILL;
    }
    // The keywords were found anywhere: what follows starts at the first token left.
    tokfu();
    return cmerrnum;
}

// gizonedvalue: whether z is a zoned operand with a length of its own that
// a comparison (codes 1 to 6, no scan) sets against the value v (a number,
// RC, IN, LINE, a length or a pointer): the two compare as numbers.
bool gizonedvalue(const FLD *z, const FLD *v) {
    bool compare = cnc->type2 >= CC_EQ && cnc->type2 <= CC_LE && !(cnc->cnflags & CNF_SCAN);
    return compare && z->fdtype == STR_ZONED && z->fdlkind != LEN_NONE && (v->fdpflags & FDP_VALUE);
}

// giagree: a number compared with text: a plain number becomes the text it
// was written as when the field takes its length from it or is scanned;
// anything else is error 134. Types stated on both sides must agree unless
// one side is a plain number, or a zoned operand is compared with a value.
int giagree(TK *start) {
    FLD *f1p = cnc->cnfld1;
    FLD *f3 = cnc->cnfld3;
    int num1 = isitarit(f1p);
    int num3 = isitarit(f3);
    if (cmerrnum != 0) return cmerrnum;
    // A comparison reads a zoned operand's digits and sign as a number.
    // A scan, a mask or a borrowed length takes its digits as bytes, and a
    // value (a number, RC, IN ...) has no bytes to set against them: there
    // a zoned operand facing a value counts as text.
    bool zonedvalue = gizonedvalue(f1p, f3) || gizonedvalue(f3, f1p);
    if (num1 && num3 && !zonedvalue) {
        if (f1p->fdtype == STR_ZONED && (f3->fdpflags & FDP_VALUE)) num1 = 0;
        if (f3->fdtype == STR_ZONED && (f1p->fdpflags & FDP_VALUE)) num3 = 0;
    }
    if (num1 != num3) {
        bool plain = f3->fdpkind == POS_VALUE;
        if (!plain || start == nullptr || (f1p->fdlkind != LEN_NONE && !(cnc->cnflags & CNF_SCAN)))
            return seterr(ERR_NUMCHAR);
        giunuse(start);
        tkc = start;
        fldmake(&cnc->cnfld3);
        if (chkarg(&cnc->cnfld3, GI_MODE_LIT) != 0) return cmerrnum;
        f3 = cnc->cnfld3;
    }
    bool typed = f1p->fdtype != STR_NONE && f3->fdtype != STR_NONE;
    if (typed && f1p->fdtype != f3->fdtype && f1p->fdpkind != POS_VALUE &&
        f3->fdpkind != POS_VALUE && !zonedvalue)
        return seterr(ERR_TYPES);
    return cmerrnum;
}

// gilengths: an operand without length takes the other's (first from
// third: kind 10; third from first: kind 8), except where FILL, a scan or a
// STEP needs both lengths.
int gilengths() {
    FLD *f1p = cnc->cnfld1;
    FLD *f3 = cnc->cnfld3;
    bool none1 = f1p->fdlkind == LEN_NONE;
    bool none3 = f3->fdlkind == LEN_NONE;
    if (none1 && none3) return seterr(ERR_NOLEN);
    if (!none1 && !none3) return cmerrnum;
    if (cnc->cnflags & (CNF_FILL | CNF_SCAN | CNF_STEP)) return seterr(ERR_BORROW);
    if (none1) {
        f1p->fdlkind = LEN_OP3;
        f1p->fdlval = 0;
    } else {
        f3->fdlkind = LEN_OP1;
        f3->fdlval = 0;
    }
    return cmerrnum;
}

// giword: a condition word found anywhere: EOF, DIR and DATA set the code;
// the record count, the return code and the print line make the first
// operand a 4-byte binary value. Returns the recorded error (8 when no
// word is there).
int giword() {
    if (tokf(giwords) == nullptr) return seterr(ERR_NOCOND);
    const char *word = tksave->str;
    tokfu();  // the word may stand anywhere: the rest starts at the first token left
    struct {
        const char *words;
        int code;  // condition code, 0 for a value operand
        int kind;  // POS_TYP of the value operand
    } const table[] = {
        {"EOF", CC_EOF, 0},
        {"DIR", CC_DIR, 0},
        {"DATA", CC_DATA, 0},
        {"IN,INCOUNT,REC", 0, POS_RECCNT},
        {"RC,RETCD,RETCODE", 0, POS_RETCD},
        {"LINE", 0, POS_LINE},
    };
    for (const auto &w : table) {
        const char *p = w.words;
        bool match = false;
        while (!match && *p != '\0') {
            const char *end = std::strchr(p, ',');
            size_t n = end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p);
            match = std::strlen(word) == n && std::memcmp(word, p, n) == 0;
            p = end != nullptr ? end + 1 : p + n;
        }
        if (!match) continue;
        if (w.code != 0) {
            cnc->type2 = w.code;
            return cmerrnum;
        }
        FLD *f = fldmake(&cnc->cnfld1);
        f->fdpkind = w.kind;
        f->fdpflags = FDP_VALUE;
        f->fdlkind = LEN_CONST;
        f->fdlval = GI_VALUE_LEN;
        f->fdtype = STR_BIN;
        return cmerrnum;
    }
    return seterr(ERR_NOCOND);
}

// gifirst: the first operand: P ANY, a P field (with an end position
// tried when no length was given), any other operand, or a condition word.
// Returns the recorded error.
int gifirst() {
    if (tokt("P,POS") != nullptr) {
        if (tokt("ANY") != nullptr) {
            FLD *f = fldmake(&cnc->cnfld1);
            f->fdpkind = POS_NUM;
            f->fdpval = 0;
            f->fdlkind = LEN_ANY;
            f->fdlval = 0;
            cnc->cnflags |= CNF_SCAN;
            return cmerrnum;
        }
        if (chkarg(&cnc->cnfld1, GI_MODE_P) != 0) return cmerrnum;
        if (cnc->cnfld1->fdlkind == LEN_NONE && toktotc > 1 &&
            chkarg(&cnc->cnfld1, GK_ENDONLY) != 0)
            return cmerrnum;
        FLD *f = cnc->cnfld1;
        if (f->fdlkind != LEN_NONE)
            cnc->cnflags |= (f->fdlflags & FDL_END) ? CNF_ENDLEN : CNF_HASLEN;
        return cmerrnum;
    }
    if (chkarg(&cnc->cnfld1, GI_MODE_TRY) == 0) {
        cnc->cnflags |= CNF_HASLEN;
        return cmerrnum;
    }
    return giword();
}

}  // namespace

// gifiletest: whether the condition node n tests a file (EOF, DIR, DATA) or
// a record count, and so needs a file: its own FILE clause, or the primary
// input given at allocation.
bool gifiletest(const CN *n) {
    if (n->type2 == CC_DIR || n->type2 == CC_DATA || n->type2 == CC_EOF) return true;
    return n->cnfld1 != nullptr && n->cnfld1->fdpkind == POS_RECCNT;
}

namespace {

// gifilefree: forgets the tokens of the FILE clause.
void gifilefree() {
    if (gifiletk != nullptr) vrkgcorf(&gifiletk, "gitk");
    gifiletkn = 0;
}

// giclause: FILE or F followed by a file name, found anywhere, names the
// file the node refers to; the tokens the name took are kept so that file
// parameters can be read for it later. Returns the recorded error.
int giclause() {
    if (tokf("FILE,F") == nullptr) return cmerrnum;
    if (tokdata() == nullptr) {
        tokrest();  // a keyword with nothing after it is not this clause
        return cmerrnum;
    }
    int avail = toktotc;
    gifiletk = vrkgnew<TK *>(avail * static_cast<int>(sizeof(TK *)), 0, "gitk");
    int n = 0;
    for (TK *t = tokdata(); t != nullptr && !(t->flags & TKF_END) && n < avail; t = t->next)
        if (!(t->flags & (TKF_USED | TKF_GRPSTART | TKF_GRPEND))) gifiletk[n++] = t;
    FFREC *f = qvlfn(0);
    int used = avail - toktotc;
    gifiletkn = used < n ? used : n;
    if (f != nullptr) cnc->cnfile = f;
    tokfu();  // the clause may stand anywhere: the rest starts at the first token left
    return cmerrnum;
}

// giparms: file parameters after a file test or record count. The file
// is named by the FILE clause (its name is read again, so that the file
// statement compiler sees the same file) or by the first remaining token;
// the file goes to every node of the statement from first on that tests the
// same item.
void giparms(CN *first) {
    if (cmerrnum != 0 || toktotc == 0 || !gifiletest(cnc)) return;
    if (gifiletkn > 0) {
        for (int i = 0; i < gifiletkn; ++i) giunuse(gifiletk[i]);
        tkc = gifiletk[0];
    } else {
        tokfu();
    }
    if (qvlfa() != 0) return;
    void *file = cnc->cnfile;
    for (CN *n = first; n != nullptr; n = n->next)
        if (n->cnfld1 == cnc->cnfld1) n->cnfile = file;
}

// gimore: further comparisons on the same item (IF P 1 LEN 1 GE 'A' LE 'Z'):
// each makes an AND node that shares the first operand and the file; the
// node before it gets -(selection id + 1000).
void gimore() {
    for (;;) {
        int code = cnc->type2;
        bool single = code == CC_EQ || code == CC_DIR || code == CC_DATA || code == CC_EOF;
        if ((cnc->cnflags & (CNF_SCAN | CNF_STEP)) || single || cmerrnum != 0 || toktotc <= 1)
            return;
        err017();
        cnc->selid = -(cmselid + GI_SELID_AND);
        FLD *item = cnc->cnfld1;
        void *file = cnc->cnfile;
        int itemflags = cnc->cnflags & (CNF_HASLEN | CNF_ENDLEN);
        cnmake();
        cnc->type1 = CN1_AND;
        cnc->cnfld1 = item;
        cnc->cnfile = file;
        cnc->cnflags = itemflags;
        gifurther = true;
        setelem3();
        gifurther = false;
    }
}

}  // namespace

// isitarit: 1 when the operand f is numeric: packed and zoned operands,
// binary ones of a constant length of at most 4 bytes. A longer or
// variable binary operand is error 133, a type without a numeric form (F)
// error 135; character and untyped operands are not numeric.
int isitarit(FLD *f) {
    switch (f->fdtype) {
        case STR_NONE:
        case STR_CHAR: return 0;
        case STR_PACKED:
        case STR_ZONED: return 1;
        case STR_BIN:
            if (f->fdlkind == LEN_CONST && !(f->fdlflags & FDL_CHAIN) && f->fdlval <= GI_NUMLEN_MAX)
                return 1;
            seterr(ERR_BINLONG);
            return 0;
        default: seterr(ERR_NONUM); return 0;
    }
}

// setelem3: compiles the comparison of the current node: the operator (EQ
// when none is written), the second operand into cnfld3, the scan options
// PTR, STEP, REVERSE and FILL/PAD, then checks that both sides agree in
// kind, type and length, borrowing a missing length from the other side.
// Returns the recorded error.
int setelem3() {
    giopfound = false;
    cnc->type2 = CC_EQ;
    giopscan();
    if (gifurther && !giopfound) return seterr(ERR_NOCOND);
    TK *start = nullptr;  // where the second operand started
    if (gisecond(&start) != 0) return cmerrnum;
    if (cnc->type2 == CC_NULL || cnc->type2 == CC_NOTNULL) return cmerrnum;
    if (gioptions() != 0) return cmerrnum;
    if (cnc->cnflags & CNF_ENDLEN) {
        // A range is searched for the value; it cannot also be padded.
        if (cnc->cnflags & CNF_FILL) return seterr(ERR_SCANFILL);
        cnc->cnflags |= CNF_SCAN;
    }
    if ((cnc->cnflags & CNF_SCAN) && (cnc->cnflags & CNF_FILL)) return seterr(ERR_SCANFILL);
    if (giagree(start) != 0) return cmerrnum;
    return gilengths();
}

// if_rtn: compiles the condition statement of class cls (IF, AND, OR,
// THENIF, ELSEIF) into the current node, and into AND nodes after it for
// further comparisons on the same item. Errors are recorded; returns 0.
int if_rtn(int cls) {
    cnc->type1 = cls;
    if (cls == CN1_IF) {
        cmirec[IREC_CC] = cmasa0;
        cmasa0 = '0';
    }
    if (cls == CN1_IF || cls == CN1_ELSEIF)
        cmsw2 &= ~(SW2_EOFONLY | SW2_OR);
    else if (cls == CN1_OR)
        cmsw2 |= SW2_OR;
    CN *first = cnc;
    gifilefree();
    if (cmerrnum != 0 || gifirst() != 0) return 0;
    if (gifiletest(cnc) && giclause() != 0) {
        gifilefree();
        return 0;
    }
    if (cnc->type2 == 0 && setelem3() == 0) gimore();
    giparms(first);
    gifilefree();
    if (cmerrnum == 0 && cnc->type2 == CC_EQ && cnc->cnfld1->fdpkind == POS_RECCNT)
        cmsw2 |= SW2_EOFONLY;
    return 0;
}

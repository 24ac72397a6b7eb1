// Operation statements: pointer assignment, record length, return code,
// random numbers, the four arithmetic operations, MOVE, field modification,
// compression, translation, the conversions, the date refresh and file
// times.
//
// The statement routines have recognised the verb and set up the node; qvlga
// compiles the operands into the node's operand slots and sets the
// conversion code that the run-time side reads:
//   cnfld1  destination or result field
//   cnfld2  range of a random number, remainder of a division
//   cnfld3  source, first value
//   cnfld4  second value, translation table, edit mask, random seed
#include <cstring>

#include "qvlcm.h"
#include "qvlcn.h"
#include "qvlerr.h"
#include "qvlfa.h"
#include "qvlfld.h"
#include "qvlga.h"
#include "qvltk.h"
#include "vrkcv.h"
#include "vrkgcore.h"
#include "vrktran.h"

namespace {

// Error numbers of the operation compiler.
enum : int {
    LOGIC_BADOP = 7101,  // qvlga called with an operation it does not compile
};

// Operand modes (chkarg bits) of the operation statements.
enum : long {
    // Codes 27-29: the pointer, then the source as a typed field, a number
    // or pointer value, or a position alone.
    GA_PTR_TARGET = GK_PTR,
    GA_SRC_FIELD = GK_TYPE | GK_AT | GK_FROM | GK_END | GK_TRIAL,
    GA_SRC_VALUE = GK_NUM | GK_PTR | GK_TRIAL,
    GA_SRC_POS = GK_LENOPT,
    // Code 31: the destination, the range as two plain numbers or characters.
    GA_GEN_DEST = GK_AT | GK_END,
    GA_GEN_RANGE = GK_BELOW1OK | GK_PLAIN | GK_END | GK_TRIAL,
    GA_GEN_CHARS = GK_LIT,
    // Codes 32-35: the values and the result fields.
    GA_AR_FIRST = GK_NUM | GK_AT | GK_END,
    GA_AR_SECOND = GK_TYPE | GK_NUM | GK_AT | GK_END,
    GA_AR_DEST = GK_TYPE | GK_AT | GK_END,
    // Code 37: the field (P form, or also the AT form), its end position,
    // and the value after P or as a literal.
    GA_MOD_FIELD = GK_LENNEXT | GK_NOL | GK_NORECSIZE | GK_LENOPT | GK_LEN,
    GA_MOD_FIELDAT = GA_MOD_FIELD | GK_AT,
    GA_MOD_PVALUE = GK_LENOPT | GK_END | GK_LEN,
    GA_MOD_LITERAL = GK_LIT | GK_AT,
    // Codes 36, 38-41: fields, the tried source, a source searched anywhere,
    // a translation table field and a length after INTO.
    GA_MV_FIELD = GK_LENNEXT | GK_NOL | GK_NORECSIZE | GK_AT | GK_LENOPT | GK_END | GK_LEN,
    GA_MV_TRY = GK_TRIAL | GK_AT | GK_FROM | GK_END,
    GA_MV_QLIT = GK_QLIT,
    GA_MV_SRCANY = GK_FROMANY | GK_AT | GK_FROM,
    GA_TAB_FIELD = GK_AT | GK_FROM | GK_LENOPT | GK_END,
    GA_CONV_INTO = GK_VALUE,
    GA_MASK = GK_LIT,
    // Code 61: the file name and the time text.
    GA_TOUCH_OPND = GK_LIT | GK_AT | GK_END,
};

enum : int {
    GA_VALUE_LEN = 4,          // record length, return code, seed and work word are 4-byte binary
    GA_SRCPOS_LEN = 1,         // a number or position source has length 1
    GA_ARITH_CONV = 17,        // arithmetic conversion code: 17 * type (same type in and out)
    GA_PTRSRC_CONV = 16,       // pointer source conversion code: 16 * type + 2
    GA_DIVISOR_MAX = 8,        // longest constant divisor
    GA_GEN_CONV = 0x20,        // random conversion code: 0x20 + type (from the binary work word)
    GA_SEED_SELMASK = 0x7000,  // mixed into the selection number of a default seed
    GA_SEED_SHIFT = 16,        // ... which goes into the seed's high half
    GA_SEED_EMPTY = 'w',       // second byte of the seed of an empty BASE token
    GA_DATE_OFF = 1604,        // work-area offset of the date field that CVDATE refreshes
    GA_TEXTMAX = CM_WK_LEN,    // longest TRAN string (a token of the statement line)
};

// Longest constant source of a pointer, length or return-code statement by
// type (0 = no limit): a binary source is at most one 32-bit number.
const int ga_srcmax[STR_TYPES] = {FLD_NOLIMIT, FLD_NOLIMIT, 4, 256, 16, FLD_NOLIMIT, 8, 31};

// Whether f has a length.
bool ga_haslen(const FLD *f) {
    return f != nullptr && f->fdlkind != LEN_NONE;
}

// Whether f is a number written in the statement or another value operand.
bool ga_isvalue(const FLD *f) {
    return f != nullptr && (f->fdpflags & FDP_VALUE) != 0;
}

// Whether f is a numeric literal made from a number of the statement.
bool ga_isnumlit(const FLD *f) {
    return f != nullptr && f->fdpkind == POS_ADDR && f->fdtype != STR_NONE && f->fdtype != STR_CHAR;
}

// Whether a constant length of f exceeds the limit of its type in limits
// (0 = no limit; types outside the table have none).
bool ga_toolong(const FLD *f, const int *limits) {
    if (f->fdlkind != LEN_CONST || f->fdtype < 0 || f->fdtype >= STR_TYPES) return false;
    int max = limits[f->fdtype];
    return max != FLD_NOLIMIT && f->fdlval > max;
}

// Makes f a constant length of len bytes.
void ga_setlen(FLD *f, int len) {
    f->fdlkind = LEN_CONST;
    f->fdlval = len;
}

// Makes f an operand whose bytes are at a fixed address: a table, a work word.
void ga_fixed(FLD *f, char *addr, int len) {
    f->fdpkind = POS_ADDR;
    f->fdpval = 0;
    f->fdpflags = FDP_KNOWN;
    f->fddata = addr;
    f->fddlen = len;
    ga_setlen(f, len);
}

// Whether the verb just consumed is word (one of the comma list).
bool ga_verbis(const char *words) {
    if (tksave == nullptr || tksave->str == nullptr) return false;
    const char *w = words;
    for (;;) {
        const char *end = std::strchr(w, ',');
        size_t n = end != nullptr ? static_cast<size_t>(end - w) : std::strlen(w);
        if (static_cast<size_t>(tksave->len) == n && std::memcmp(tksave->str, w, n) == 0)
            return true;
        if (end == nullptr) return false;
        w = end + 1;
    }
}

// ---------------------------------------------------------------------------
// Codes 27-29: set a pointer, the record length, the return code.

// The source of a pointer, length or return-code statement: a typed field
// (its conversion code in cnval), a number or pointer value, or a position.
void ga_source(int op) {
    FLD **src = &cnc->cnfld3;
    if (chkarg(src, GA_SRC_FIELD) == 0) {
        if ((*src)->fdtype == STR_NONE) (*src)->fdtype = STR_PACKED;
        cnc->cnval = GA_PTRSRC_CONV * (*src)->fdtype + FA_CONVBIN;
    } else if (chkarg(src, GA_SRC_VALUE) == 0) {
        ga_setlen(*src, GA_SRCPOS_LEN);
        if (op == CN2_LRECL && (*src)->fdpkind == POS_VALUE && (*src)->fdpval < 0)
            seterr(ERR_BELOW1);
    } else if (chkarg(src, GA_SRC_POS) == 0) {
        ga_setlen(*src, GA_SRCPOS_LEN);
    }
    if (cmerrnum == 0 && ga_toolong(*src, ga_srcmax)) seterr(ERR_TOOLONG);
}

// Codes 27, 28, 29.
void ga_setval(int op) {
    FLD *dst = cnc->cnfld1;
    if (op == CN2_SETPTR) {
        if (chkarg(&cnc->cnfld1, GA_PTR_TARGET) != 0) return;
        if (dst->fdpval != 0 || (dst->fdpflags & FDP_CHAIN) ||
            (dst->fdpkind != POS_ATV && dst->fdpkind != POS_ATNAMEV)) {
            seterr(ERR_PTRTARGET);
            return;
        }
    } else {
        dst->fdpkind = op == CN2_LRECL ? POS_LRECLV : POS_RETCD;
        ga_setlen(dst, GA_VALUE_LEN);
        dst->fdtype = STR_BIN;
    }
    ga_source(op);
}

// ---------------------------------------------------------------------------
// Code 31: random numbers.

// The range of a random number into cnfld2: RANGE low high, or for a
// character destination RANGE 'characters'; without RANGE a character
// destination draws from the first 26 characters of the default set.
void ga_range(int type) {
    if (tokf("RANGE") != nullptr) {
        if (chkarg(&cnc->cnfld2, GA_GEN_RANGE) == 0) return;
        if (type == STR_CHAR)
            chkarg(&cnc->cnfld2, GA_GEN_CHARS);
        else
            seterr(ERR_NOTVALUE);
        return;
    }
    if (type != STR_CHAR) {
        seterr(ERR_NORANGE);
        return;
    }
    FLD *range = fldmake(&cnc->cnfld2);
    range->fdpkind = POS_NUM;
    range->fdpval = 0;
    ga_setlen(range, GA_RANGE_CHARS);
}

// The seed of a random number: BASE and a token (its first four bytes,
// in EBCDIC unless it is a hexadecimal literal), or the time of day mixed
// with the statement's selection number.
int ga_seed() {
    if (tokf("BASE") == nullptr)
        return cmtod ^
               static_cast<int>(static_cast<unsigned>(cmselid | GA_SEED_SELMASK) << GA_SEED_SHIFT);
    char bytes[GA_VALUE_LEN];
    std::memset(bytes, ' ', sizeof bytes);
    TK *t = tokdata();
    int len = 0;
    bool hex = false;
    if (t != nullptr) {
        len = t->len;
        hex = (t->flags & TKF_HEX) != 0;
        std::memcpy(bytes, t->str, len < GA_VALUE_LEN ? len : GA_VALUE_LEN);
        tkc = t;
        tokdel();
    }
    if (!hex)
        for (char &b : bytes) b = static_cast<char>(ttab_ae[static_cast<unsigned char>(b)]);
    if (len == 0) bytes[1] = GA_SEED_EMPTY;
    return cvil4(bytes);
}

// Code 31: the destination and its type (conversion code 0x20 + type), the
// binary work word, the range and the seed of the generator.
void ga_gen() {
    if (chkarg(&cnc->cnfld1, GA_GEN_DEST) != 0) return;
    chkarg(&cnc->cnfld1, GK_TYPE);
    FLD *dst = cnc->cnfld1;
    if (dst->fdtype == STR_NONE) dst->fdtype = STR_PACKED;
    int type = dst->fdtype;
    cnc->cnval = GA_GEN_CONV + type;
    // A zoned target is signed in the run's form.
    cnc->type3 = cmzsign;
    // The drawn value lives in a 4-byte work word inside its own descriptor.
    FLD *word = cnc->cnfld3;
    ga_fixed(word, reinterpret_cast<char *>(&word->fdpval), GA_VALUE_LEN);
    word->fdtype = STR_BIN;
    ga_range(type);
    if (cmerrnum != 0) return;
    tokfu();
    int seed = ga_seed();
    FLD *state = fldmake(&cnc->cnfld4);
    state->fdpkind = POS_VALUE;
    state->fdpval = seed;
    state->fdpflags = FDP_VALUE;
    ga_setlen(state, GA_VALUE_LEN);
    state->fdtype = STR_BIN;
}

// ---------------------------------------------------------------------------
// Codes 32-35: arithmetic.

// Gives the value operand f the statement's type unless it has its own.
void ga_type(FLD *f, int type) {
    if (f != nullptr && f->fdtype == STR_NONE) f->fdtype = type;
}

// A value operand into *p with mode, numbers taking the statement's type.
int ga_value(FLD **p, long mode, int type) {
    cmchktyp = type;
    return chkarg(p, mode);
}

// The result field: INTO a field, or the second value itself.
void ga_result(int type) {
    if (tokf("INTO") != nullptr) {
        cmchktyp = type;
        chkarg(&cnc->cnfld1, GA_AR_DEST);
        return;
    }
    FLD *b = cnc->cnfld4;
    if (b->fdpkind == POS_VALUE) seterr(ERR_INTONUM);
    vrkgcorf(&cnc->cnfld1, "fld1ga");
    if (ga_isvalue(cnc->cnfld3) && ga_isvalue(b)) seterr(ERR_NODEST);
    // Nor may the result overwrite a numeric literal or a pointer's value.
    if (ga_isvalue(b) || ga_isnumlit(b)) seterr(ERR_INTONUM);
}

// ADD a TO b, SUB a FROM b, MULT b BY a, DIV b BY a, DIV a INTO b, each
// with an optional INTO result (and REM remainder for DIV).
void ga_arith(int op) {
    chkarg(&cnc->cnfld3, GK_TYPE);  // TYPE= anywhere: the statement's type
    int type = cmchktyp;
    if (cmerrnum != 0) return;
    if (op == CN2_ADD || op == CN2_SUB) {
        if (ga_value(&cnc->cnfld3, GA_AR_FIRST, type) != 0) return;
        if (op == CN2_ADD ? tointo() == 0 : frfrom() == 0) {
            if (op == CN2_ADD) seterr(ERR_NOTO);
            return;
        }
        if (ga_value(&cnc->cnfld4, GA_AR_SECOND, type) != 0) return;
    } else {
        if (ga_value(&cnc->cnfld4, GA_AR_FIRST, type) != 0) return;
        if (tokf("BY") == nullptr) {
            if (op != CN2_DIV || tokf("INTO") == nullptr) {
                seterr(ERR_NOBY);
                return;
            }
            // DIV a INTO b: a is the divisor.
            FLD *first = cnc->cnfld4;
            cnc->cnfld4 = cnc->cnfld3;
            cnc->cnfld3 = first;
            if (ga_value(&cnc->cnfld4, GA_AR_SECOND, type) != 0) return;
        } else if (ga_value(&cnc->cnfld3, GA_AR_SECOND, type) != 0) {
            return;
        }
    }
    if (op == CN2_DIV) {
        FLD *divisor = cnc->cnfld3;
        if (divisor->fdlkind == LEN_CONST && divisor->fdlval > GA_DIVISOR_MAX) {
            seterr(ERR_TOOLONG);
            return;
        }
        if (tokf("REM") != nullptr) {
            cmchktyp = type;
            if (chkarg(&cnc->cnfld2, GA_AR_DEST) != 0) return;
            ga_type(cnc->cnfld2, type);
        }
    }
    ga_result(type);
    ga_type(cnc->cnfld3, type);
    ga_type(cnc->cnfld4, type);
    ga_type(cnc->cnfld1, type);
    cnc->cnval = GA_ARITH_CONV * type;
}

// ---------------------------------------------------------------------------
// Codes 36-41: moves, modification, compression, translation, conversions.

// Lengths of MOVE, modify, compress, expand and translate: an operand
// without length borrows the other's; with neither, MOVE and modify fail and
// the others work on the rest of the record.
void ga_lengths(int op) {
    FLD *dst = cnc->cnfld1;
    FLD *src = cnc->cnfld3;
    if (!ga_haslen(dst) && !ga_haslen(src)) {
        if (op == CN2_MOVE || op == CN2_LET) {
            seterr(ERR_NOLEN);
            return;
        }
        src->fdlkind = LEN_LRECL;
        src->fdlval = 0;
        dst->fdlkind = LEN_REST;
        dst->fdlval = 0;
        return;
    }
    if (!ga_haslen(dst)) {
        dst->fdlkind = LEN_OP3;
        dst->fdlval = 0;
    } else if (!ga_haslen(src)) {
        bool packs = op == CN2_COMPRESS || op == CN2_EXPAND;
        src->fdlkind = packs ? LEN_LRECL : LEN_OP1;
        src->fdlval = 0;
    }
}

// Code 37: P position [LEN n] [AND|OR|XOR|MOD] value.
void ga_modify() {
    bool pform = ga_verbis("P,POS");  // before FILL moves the last consumed token
    cnc->cnfill = ' ';
    chkfill(&cnc->cnfill);
    if (cmerrnum != 0) return;
    if (!pform && tokt("P,POS") != nullptr) pform = true;
    if (chkarg(&cnc->cnfld1, pform ? GA_MOD_FIELD : GA_MOD_FIELDAT) != 0) return;
    if (!ga_haslen(cnc->cnfld1) && toktotc > 1 && chkarg(&cnc->cnfld1, GK_ENDONLY) != 0) return;
    cnc->type3 = GA_MOD_REPLACE;
    if (tokt("AND") != nullptr)
        cnc->type3 = GA_MOD_AND;
    else if (tokt("OR") != nullptr)
        cnc->type3 = GA_MOD_OR;
    else if (tokt("XOR") != nullptr)
        cnc->type3 = GA_MOD_XOR;
    else
        tokt("MOD");
    long mode = GA_MOD_LITERAL;
    if (toktotc > 1 && tokt("P,POS") != nullptr) mode = GA_MOD_PVALUE;
    if (chkarg(&cnc->cnfld3, mode) != 0) return;
    ga_lengths(CN2_LET);
}

// The translation table of TRAN named by a keyword anywhere, or TAB and a
// 256-byte field. Returns 1 when one was found.
int ga_table() {
    struct NAMED {
        const char *words;
        unsigned char *table;
    };
    const NAMED named[] = {
        {"UPPER", ttab_uc},
        {"LOWER", ttab_lc},
        {"PRINT", ttab_tc},
        {"CVEA,CVA,ASCII", ttab_cpea},
        {"CVAE,CVE,EBCDIC", ttab_cpae},
    };
    for (const NAMED &n : named) {
        if (tokf(n.words) == nullptr) continue;
        ga_fixed(fldmake(&cnc->cnfld4), reinterpret_cast<char *>(n.table), GA_TABLEN);
        return 1;
    }
    if (tokf("TAB") == nullptr) return 0;
    if (chkarg(&cnc->cnfld4, GA_TAB_FIELD) != 0) return 1;
    FLD *tab = cnc->cnfld4;
    if (!ga_haslen(tab))
        ga_setlen(tab, GA_TABLEN);
    else if (tab->fdlkind != LEN_CONST || tab->fdlval != GA_TABLEN)
        seterr(ERR_TABLEN);
    return 1;
}

// Copies the next data token (from-string or to-string of TRAN) into buf,
// consumes it and applies a following ASC/EBC word. Returns its length, or
// -1 when no token is left.
int ga_transtr(char *buf, int size) {
    TK *t = tokfu();
    if (t == nullptr) return -1;
    int len = t->len < size ? t->len : size;
    std::memcpy(buf, t->str, len);
    tokdel();
    litconv(buf, len);
    return len;
}

// TRAN field 'from' 'to': a table of its own (tag "tr") that maps every
// character of from to the character of to in the same place.
void ga_trantab() {
    if (toktotc < 2) {
        seterr(ERR_TRANSTR);
        return;
    }
    char from[GA_TEXTMAX];
    char to[GA_TEXTMAX];
    int nfrom = ga_transtr(from, sizeof from);
    int nto = ga_transtr(to, sizeof to);
    if (nfrom < 0 || nto != nfrom) {
        seterr(ERR_TRANSTR);
        return;
    }
    unsigned char *table = vrkgnew<unsigned char>(GA_TABLEN, 0, "tr");
    for (int c = 0; c < GA_TABLEN; ++c) table[c] = static_cast<unsigned char>(c);
    // From the last character to the first: the first mapping of a character wins.
    for (int i = nfrom - 1; i >= 0; --i)
        table[static_cast<unsigned char>(from[i])] = static_cast<unsigned char>(to[i]);
    ga_fixed(fldmake(&cnc->cnfld4), reinterpret_cast<char *>(table), GA_TABLEN);
}

// The edit mask of a conversion to display text: FMT and a literal, with z
// and Z read as 0 and s and + as S; the destination takes its length.
void ga_mask() {
    if (chkarg(&cnc->cnfld4, GA_MASK) != 0) return;
    FLD *mask = cnc->cnfld4;
    for (int i = 0; i < mask->fddlen; ++i) {
        char &c = mask->fddata[i];
        if (c == 'z' || c == 'Z') c = '0';
        if (c == 's' || c == '+') c = 'S';
    }
    ga_setlen(cnc->cnfld1, mask->fddlen);
}

// Lengths of a conversion (code 41).
void ga_convlengths() {
    FLD *dst = cnc->cnfld1;
    FLD *src = cnc->cnfld3;
    int conv = cnc->cnval;
    bool hextext = conv == CVC_CVH || conv == (GA_TYPE_HEX << GA_CONV_SHIFT | STR_CHAR);
    if (!ga_haslen(dst) && tokf("INTO") != nullptr && chkarg(&cnc->cnfld1, GA_CONV_INTO) != 0)
        return;
    int dtype = conv & GA_CONV_LOW;
    if ((dtype == STR_CHAR || dtype == GA_TYPE_HEX) && tokf("FMT,FMAT,FORMAT") != nullptr) {
        ga_mask();
    } else if (!ga_haslen(dst)) {
        if (!hextext || !ga_haslen(src)) {
            seterr(ERR_NODEST);
            return;
        }
        if (src->fdlkind == LEN_CONST) {
            // A hexadecimal text has two characters per byte.
            ga_setlen(dst, conv == CVC_CVH ? src->fdlval * 2 : src->fdlval / 2);
        } else {
            dst->fdlkind = LEN_REST;
            dst->fdlval = 0;
        }
    }
    // Every conversion needs the source's length; it has nothing to borrow.
    if (!ga_haslen(src)) seterr(ERR_NOLEN);
    lencheck();
}

// Whether conversion conv reads (source) or writes (target) that operand
// as display decimal: cvcp and cvci read digits with a sign or a zoned
// overpunch, cvpc and cvic write digits with the last one overpunched. On
// such a side a character field and a zoned field hold the same thing.
bool ga_displayside(int conv, bool source) {
    if (source) return conv == CVC_PACK || conv == CVC_PACKB;
    int from = (conv >> GA_CONV_SHIFT) & GA_CONV_LOW;
    int to = conv & GA_CONV_LOW;
    return (from == STR_BIN || from == STR_PACKED) && (to == STR_CHAR || to == STR_ZONED);
}

// Whether TYPE=given agrees with the type fixed that conversion conv gives
// its source or target.
bool ga_agrees(int given, int fixed, int conv, bool source) {
    if (given == STR_NONE) return false;
    if (given == fixed) return true;
    bool display =
        (given == STR_CHAR || given == STR_ZONED) && (fixed == STR_CHAR || fixed == STR_ZONED);
    return display && ga_displayside(conv, source);
}

// A TYPE= clause right after a conversion's source or target. The
// conversion fixes the operand's type, so a clause that agrees with it is
// taken: one EQU name with its TYPE then serves conditions and conversions.
// A clause that names another type is left as it is, and the statement
// keeps error 45 for it.
void ga_typeclause(bool source) {
    TK *kw = tokdata();
    if (kw == nullptr || !(kw->flags & TKF_WORD) || (kw->flags & TKF_QUOTED)) return;
    bool type = (kw->len == 4 && std::memcmp(kw->str, "TYPE", 4) == 0) ||
                (kw->len == 2 && std::memcmp(kw->str, "TY", 2) == 0);
    if (!type) return;
    TK *here = tkc;
    tkc = kw->next;
    TK *value = tokdata();
    tkc = here;
    if (value == nullptr || (value->flags & TKF_QUOTED)) return;
    int conv = cnc->cnval;
    int fixed = source ? (conv >> GA_CONV_SHIFT) & GA_CONV_LOW : conv & GA_CONV_LOW;
    if (!ga_agrees(gktypeof(value), fixed, conv, source)) return;
    tokt("TYPE,TY");
    tkc = value;
    tokdel();
}

// One operand of MOVE, compress, expand, translate or convert: the source
// (cnfld3) or the target (cnfld1) compiled with mode; a conversion's
// operand may carry a TYPE= that agrees with the conversion.
int ga_field(int op, bool source, long mode) {
    int rc = chkarg(source ? &cnc->cnfld3 : &cnc->cnfld1, mode);
    if (rc == 0 && op == CN2_CONV) ga_typeclause(source);
    return rc;
}

// Source and destination of MOVE, compress, expand, translate and convert:
// FROM/P source first, a tried source, or TO destination first.
void ga_operands(int op) {
    bool quoted = op == CN2_MOVE || op == CN2_CONV;
    bool inplace = op == CN2_COMPRESS || op == CN2_EXPAND || op == CN2_TRAN;
    if (tokt("FR,FROM,P,POS") != nullptr) {
        if (ga_field(op, true, GA_MV_FIELD) != 0) return;
    } else if (ga_field(op, true, GA_MV_TRY | (quoted ? long{GA_MV_QLIT} : 0L)) != 0) {
        // The source is not first.
        if (tokt("TO,INTO") != nullptr) {
            if (ga_field(op, false, GA_MV_FIELD) != 0) return;
            if (frfrom() == 0) return;
            ga_field(op, true, GA_MV_FIELD);
            return;
        }
        if (tointo() == 0) {
            seterr(ERR_NOTO);
            return;
        }
        if (ga_field(op, false, GA_MV_FIELD) != 0) return;
        tokfu();
        ga_field(op, true, GA_MV_SRCANY);
        return;
    }
    if (tointo() != 0)
        ga_field(op, false, GA_MV_FIELD);
    else if (!inplace)
        seterr(ERR_NOTO);
}

// Codes 36, 38, 39, 40, 41.
void ga_move(int op) {
    if (op == CN2_CONV && (cnc->cnval == CVC_CHARF || cnc->cnval == CVC_FCHAR)) {
        seterr(ERR_NOTSUPP);
        return;
    }
    if (op == CN2_MOVE) {
        cnc->cnfill = ' ';
        chkfill(&cnc->cnfill);
        if (cmerrnum != 0) return;
    }
    if (op == CN2_CONV) {
        // Taken before the operands, which would read the keyword as a name.
        cnc->type3 = signparm(cmzsign);
        if (cmerrnum != 0) return;
        tokfu();
    }
    int table = 0;
    if (op == CN2_TRAN) {
        table = ga_table();
        if (cmerrnum != 0) return;
        tokfu();
    }
    ga_operands(op);
    if (cmerrnum != 0) return;
    if (op == CN2_TRAN && !table) {
        ga_trantab();
        if (cmerrnum != 0) return;
    }
    if (op == CN2_CONV)
        ga_convlengths();
    else
        ga_lengths(op);
}

// ---------------------------------------------------------------------------
// Codes 42 and 61.

// CVDATE NOW TO DATECB: the date field of the work area is refreshed.
void ga_cvdate() {
    if (toktotc == 0) {
        seterr(ERR_MISSING);
        return;
    }
    if (tokt("NOW") == nullptr || tokt("TO") == nullptr || tokt("DATECB") == nullptr) {
        seterr(ERR_UNUSED);
        return;
    }
    FLD *date = cnc->cnfld1;
    date->fdpkind = POS_WORK;
    date->fdpval = GA_DATE_OFF;
}

// TOUCH [F|FILE] name [FTIME] time.
void ga_touch() {
    if (toktotc > 1) tokt("F,FILE");
    if (chkarg(&cnc->cnfld1, GA_TOUCH_OPND) != 0) return;
    tokt("FTIME");
    chkarg(&cnc->cnfld3, GA_TOUCH_OPND);
}

}  // namespace

// tointo: 1 when TO, or else INTO, is found anywhere in the statement (it is
// consumed and its operand becomes current), else 0. Records no error.
int tointo() {
    if (tokf("TO") != nullptr) return 1;
    return tokf("INTO") != nullptr ? 1 : 0;
}

// frfrom: 1 when FR or FROM is found anywhere (consumed, its operand
// current), else error 52 and 0.
int frfrom() {
    if (tokf("FR,FROM") != nullptr) return 1;
    seterr(ERR_NOFROM);
    return 0;
}

// lencheck: with a conversion code in cnval, the source (third operand)
// takes the code's high digit as its type and the destination (first
// operand) the low digit; a constant length above the maximum of its type is
// error 80. Returns the recorded error; 0 without a conversion code.
int lencheck() {
    int conv = cnc->cnval;
    if (conv == 0) return 0;
    FLD *src = cnc->cnfld3;
    FLD *dst = cnc->cnfld1;
    src->fdtype = (conv >> GA_CONV_SHIFT) & GA_CONV_LOW;
    dst->fdtype = conv & GA_CONV_LOW;
    if (ga_toolong(src, fdtypmax) || ga_toolong(dst, fdtypmax)) seterr(ERR_CONVLEN);
    return cmerrnum;
}

// signparm: the SIGN keywords of the statement, each with its value:
// SIGN=ASCII writes the sign digit of a negative display number as
// 0x70-0x79, SIGN=EBCDIC as an overpunch letter; SIGN=LEAD puts the sign in
// the first digit (and reads it there), SIGN=TRAIL in the last. Returns the
// form (CVZ_ bits) with the changes of every SIGN found, starting from form;
// any other value records error 170.
int signparm(int form) {
    static const struct {
        const char *words;
        int set, clear;
    } values[] = {
        {"ASCII", CVZ_ASCII, 0},
        {"EBCDIC", 0, CVZ_ASCII},
        {"LEAD,LEADING", CVZ_LEAD, 0},
        {"TRAIL,TRAILING", 0, CVZ_LEAD},
    };
    while (tokf("SIGN") != nullptr) {
        bool known = false;
        for (const auto &v : values) {
            if (tokt(v.words) == nullptr) continue;
            form = (form | v.set) & ~v.clear;
            known = true;
            break;
        }
        if (!known) {
            seterr(ERR_SIGNVAL);
            break;
        }
    }
    return form;
}

// qvlga: compiles the operation statement `op` into the current node: the
// code goes into type2, the first and third operand descriptors are made and
// filled, and the other operands, the conversion code, the fill byte and the
// sub-operation are set as the operation needs. Returns 0 or the recorded
// error. An operation it does not compile ends the run (logic error 7101).
int qvlga(int op) {
    cnc->type2 = op;
    fldmake(&cnc->cnfld1);
    fldmake(&cnc->cnfld3);
    switch (op) {
        case CN2_SETPTR:
        case CN2_LRECL:
        case CN2_RETCD: ga_setval(op); break;
        case CN2_GEN: ga_gen(); break;
        case CN2_ADD:
        case CN2_SUB:
        case CN2_MULT:
        case CN2_DIV: ga_arith(op); break;
        case CN2_LET: ga_modify(); break;
        case CN2_MOVE:
        case CN2_COMPRESS:
        case CN2_EXPAND:
        case CN2_TRAN:
        case CN2_CONV: ga_move(op); break;
        case CN2_CVDATE: ga_cvdate(); break;
        case CN2_TOUCH: ga_touch(); break;
        default: errlogic(LOGIC_BADOP);
    }
    return cmerrnum;
}

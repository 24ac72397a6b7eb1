// The selection phase: the linked program runs once per pass, conditions
// steer along their true and false links, actions are carried out, and the
// end of an input file or a STOPAFT count reshapes the program.
#include <cstring>
#include <initializer_list>

#include "qvlat.h"
#include "qvlcm.h"
#include "qvlcn.h"
#include "qvlerr.h"
#include "qvlfa.h"
#include "qvlfld.h"
#include "qvlsa.h"
#include "qvlss.h"
#include "vrkcv.h"
#include "vrkfio.h"
#include "vrkgcore.h"

int t2;
int ans;
long cf;
char *cmp1;
int cml1;
char *cmp3;
int cml3;
int cmerrmsk;
int cmsw1;
bool ssdiffseen = true;

namespace {

enum : int {
    LOGIC_STARTNOIN = 22001,  // START without an input file
    LOGIC_BADRESULT = 22002,  // an executor returned an unknown result
    RC_TESTFAILED = 6,        // a condition could not be evaluated
    RC_RUNERROR = 44,         // a statement's error ended the run
    MASK_MAX = 256,           // longest mask tested
    EOF_RECORD_LEN = 80,      // the record length after an end of file
};

// The scan step of a condition (its stopaft), 1 by default.
int cond_step(const CN *n) {
    return n->stopaft > 0 ? n->stopaft : 1;
}

// setans: the answer of a comparison code for the result cf.
int setans() {
    switch (t2) {
        case CC_EQ: ans = cf == 0; break;
        case CC_LT: ans = cf < 0; break;
        case CC_GT: ans = cf > 0; break;
        case CC_NE: ans = cf != 0; break;
        case CC_GE: ans = cf >= 0; break;
        case CC_LE: ans = cf <= 0; break;
        default: ans = 0; break;
    }
    return ans;
}

// updateat: sets pointer n to the byte at `addr`, or clears it.
void updateat(int n, const char *addr) {
    int64_t position = 0;
    if (addr != nullptr) {
        position = addr - aacmcir1m;
        atptrv[n] = position;
        unsigned char status = ATS_LIVE | ATS_SET | ATS_FOUND;
        if (position < 1 || position > aarecarea()) status |= ATS_OUTSIDE;
        atptrsw[n] = status;
    } else {
        atptrv[n] = 0;
        atptrsw[n] = ATS_LIVE;
    }
    // The exchange fields hold 1-based positions (0 = not set).
    int uxpos = static_cast<int>(position);
    if (n == AT_DIFF) {
        bool in_record = cnc->cnfld1 != nullptr && !(cnc->cnfld1->fdpflags & FDP_KNOWN);
        if (in_record) atptrsw[n] &= static_cast<unsigned char>(~ATS_OUTSIDE);
        cmset4(ux + UX_ADIFF, uxpos);
    } else if (n == AT_PTR) {
        cmset4(ux + UX_ATPTR, uxpos);
        cmset4(ux + UX_ATPTRSV, uxpos);
    }
}

// rangefld: a scan found nothing: its pointer is cleared.
void rangefld() {
    updateat(cnc->cnptr, nullptr);
}

// elem1bad: an operand of the condition could not be evaluated; the
// condition is false and, unless it is EQ or an IF ANY scan, counted.
void elem1bad() {
    bool any =
        cnc->cnfld1 != nullptr && cnc->cnfld1->fdlkind == LEN_ANY && (cnc->cnflags & CNF_SCAN);
    if (t2 != CC_EQ && !any) {
        setret(RC_TESTFAILED);
        cnc->seltot += 1;
    }
    if (cnc->cnflags & CNF_SCAN) rangefld();
    ans = 0;
}

// The character comparison of field and value with the pad character.
void charcmp() {
    int common = cml1 < cml3 ? cml1 : cml3;
    const unsigned char *field = reinterpret_cast<const unsigned char *>(cmp1);
    const unsigned char *value = reinterpret_cast<const unsigned char *>(cmp3);
    const char *diff = nullptr;
    cf = 0;
    for (int i = 0; i < common; ++i) {
        if (field[i] != value[i]) {
            cf = static_cast<long>(field[i]) - value[i];
            diff = cmp1 + i;
            break;
        }
    }
    unsigned char pad = static_cast<unsigned char>(cnc->cnfill);
    if (diff == nullptr && cml1 < cml3) {
        for (int i = common; i < cml3; ++i) {
            if (value[i] != pad) {
                cf = -1;
                diff = cmp1 + i;
                break;
            }
        }
    } else if (diff == nullptr && cml1 > cml3) {
        for (int i = common; i < cml1; ++i) {
            if (field[i] != pad) {
                cf = 1;
                diff = cmp1 + i;
                break;
            }
        }
    }
    // Only a program that can look at DIFF or UXADIFF pays for keeping them.
    if (ssdiffseen) updateat(AT_DIFF, diff);
    setans();
}

// Whether operand f has a numeric form in a comparison: a binary, packed or
// zoned operand, or a value (a number, RC, IN, LINE, a length or pointer).
bool numericop(const FLD *f) {
    return f->fdtype == STR_BIN || f->fdtype == STR_PACKED || f->fdtype == STR_ZONED ||
           (f->fdpflags & FDP_VALUE);
}

// Whether the comparison n has a zoned operand facing a numeric one: the
// two are compared as signed numbers, never as bytes.
bool zonedcond(const CN *n) {
    const FLD *f = n->cnfld1;
    const FLD *v = n->cnfld3;
    if (f == nullptr || v == nullptr) return false;
    if (f->fdtype != STR_ZONED && v->fdtype != STR_ZONED) return false;
    return numericop(f) && numericop(v);
}

// Whether the comparison (codes 1 to 6, no scan) n compares numbers: a
// binary or packed operand tested, or a zoned operand facing a numeric
// one. Every other comparison compares bytes.
bool numericcond(const CN *n) {
    const FLD *f = n->cnfld1;
    if (f != nullptr && (f->fdtype == STR_BIN || f->fdtype == STR_PACKED)) return true;
    return zonedcond(n);
}

// The quick form of a condition that compares a field of the record with a
// literal, both of a length fixed when the statement was compiled (the
// common condition): what its operands come to, found once when selection
// starts. Such a condition is marked CNF_QUICK and keeps the index + 1 of
// its form in cnval, which conditions do not use otherwise. No statement
// can look at such a node: only a node's own operands reach its bytes.
struct SSQUICK {
    int pos;                     // 0-based position of the field in the record
    int flen;                    // the field's length
    const unsigned char *value;  // the literal
    int vlen;                    // its length
};
SSQUICK *ssquick;  // the quick forms (id "ssq"), null when there are none

// Whether condition n is of the quick form: a character comparison (codes 1
// to 6, no scan) of a plain record position with a literal, each of a
// constant length or borrowing the other's. *q receives the form.
bool quickform(const CN *n, SSQUICK *q) {
    const FLD *f = n->cnfld1;
    const FLD *v = n->cnfld3;
    if (n->type2 < CC_EQ || n->type2 > CC_LE || (n->cnflags & CNF_SCAN)) return false;
    if (f == nullptr || v == nullptr || f->fdpkind != POS_NUM || v->fdpkind != POS_ADDR)
        return false;
    if (((f->fdpflags | v->fdpflags) & (FDP_VALUE | FDP_CHAIN)) != 0) return false;
    if (((f->fdlflags | v->fdlflags) & (FDL_CHAIN | FDL_MINUS)) != 0) return false;
    if (numericcond(n)) return false;
    if (f->fdlkind == LEN_CONST && v->fdlkind == LEN_CONST) {
        q->flen = f->fdlval;
        q->vlen = v->fdlval;
    } else if (f->fdlkind == LEN_OP3 && v->fdlkind == LEN_CONST) {
        q->flen = q->vlen = v->fdlval;
    } else if (f->fdlkind == LEN_CONST && v->fdlkind == LEN_OP1) {
        q->flen = q->vlen = f->fdlval;
    } else {
        return false;
    }
    // A name of the common work area may be cut at its end by the general
    // evaluation; a literal lies elsewhere.
    const char *value = v->fddata;
    if (value == nullptr || (value >= cmwk && value < cmwk + CM_WORKLEN)) return false;
    if (f->fdpval < 0 || q->flen < 0 || q->vlen < 0) return false;
    q->pos = f->fdpval;
    q->value = reinterpret_cast<const unsigned char *>(value);
    return true;
}

// Gives every condition of the quick form its form.
void quickforms() {
    int count = 0;
    for (CN *n = cn1; n != nullptr && n != cnlast; n = n->next)
        if (is_condition(n)) ++count;
    if (count == 0) return;
    ssquick = vrkgnew<SSQUICK>(count * static_cast<int>(sizeof(SSQUICK)), 0, "ssq");
    int made = 0;
    for (CN *n = cn1; n != nullptr && n != cnlast; n = n->next) {
        if (is_condition(n)) n->cnflags &= ~CNF_QUICK;
        if (is_condition(n) && quickform(n, &ssquick[made])) {
            n->cnval = ++made;
            n->cnflags |= CNF_QUICK;
        }
    }
}

// The answer of comparison code t2 (CC_EQ to CC_LE) for a field lower,
// equal or higher than the value.
const unsigned char ssanswers[CC_LE + 1][3] = {
    {0, 0, 0},  // no code 0
    {0, 1, 0},  // EQ
    {1, 0, 0},  // LT
    {0, 0, 1},  // GT
    {1, 0, 1},  // NE
    {0, 1, 1},  // GE
    {1, 1, 0},  // LE
};

// The character comparison of a condition of the quick form q: false
// (nothing done) when the field does not lie wholly in the record area,
// which the general evaluation cuts or counts. The results are those of
// charcmp, the operands left in cmp1/cml1 and cmp3/cml3 as it has them.
bool quickcmp(const SSQUICK *q) {
    if (q->flen > aarecarea() - q->pos) return false;
    const unsigned char *field = reinterpret_cast<const unsigned char *>(aacmcir) + q->pos;
    const unsigned char *value = q->value;
    cmp1 = aacmcir + q->pos;
    cml1 = q->flen;
    cmp3 = const_cast<char *>(reinterpret_cast<const char *>(value));
    cml3 = q->vlen;
    int common = q->flen < q->vlen ? q->flen : q->vlen;
    int at = 0;
    while (at < common && field[at] == value[at]) ++at;
    if (at < common) {
        cf = static_cast<long>(field[at]) - value[at];
    } else {
        // The longer side's bytes after the other's end are compared with the pad.
        unsigned char pad = static_cast<unsigned char>(cnc->cnfill);
        const unsigned char *longer = q->flen > q->vlen ? field : value;
        int end = q->flen > q->vlen ? q->flen : q->vlen;
        while (at < end && longer[at] == pad) ++at;
        cf = at == end ? 0 : q->flen > q->vlen ? 1 : -1;
    }
    if (ssdiffseen) updateat(AT_DIFF, cf != 0 ? cmp1 + at : nullptr);
    ans = ssanswers[t2][cf < 0 ? 0 : cf == 0 ? 1 : 2];
    return true;
}

// What a side of a numeric comparison came to as a 32-bit number.
enum : int {
    SIDE_OK,    // the number
    SIDE_WIDE,  // no 32-bit number: bytes that are no number, or one beyond 32 bits
    SIDE_NONE,  // the side has no numeric form
};

// One side of a numeric comparison as a 32-bit number: a value, a binary
// field or a packed field.
int numeric_side(const FLD *f, const char *data, int len, int32_t *value) {
    *value = 0;
    if (f->fdpflags & FDP_VALUE) {
        *value = f->fdlval;
        return SIDE_OK;
    }
    if (f->fdtype == STR_BIN) return cvil(value, data, len) == 0 ? SIDE_OK : SIDE_WIDE;
    if (f->fdtype == STR_PACKED) return cvpl(value, data, len) == 0 ? SIDE_OK : SIDE_WIDE;
    return SIDE_NONE;
}

// A number as its sign and significant digits, as exact as the decimal
// arithmetic, for numbers that 32 bits do not hold and for zoned ones.
struct SSDEC {
    bool negative;
    int count;                // significant digits, 0 for zero
    char digits[PDA_MAXDIG];  // "0"-"9", the most significant first
};

enum : int {
    SS_SIGNB = 0x0b,  // the negative sign half-bytes of a digit string
    SS_SIGND = 0x0d,
};

// The operand f, whose bytes the evaluation left at data (len bytes), as
// an SSDEC: a zoned operand by its digits and sign, any other as the
// decimal arithmetic reads it. False when the bytes are no number of the
// operand's type.
bool decimal_side(FLD *f, const char *data, int len, SSDEC *d) {
    if (f->fdtype == STR_ZONED) {
        d->count = cvzdig(data, len, d->digits, PDA_MAXDIG, &d->negative);
        return d->count >= 0;
    }
    int digits[PDA_DIGITS];
    int last = pdaget(digits, f);
    if (last < 0) return false;
    d->negative = digits[last + 1] == SS_SIGNB || digits[last + 1] == SS_SIGND;
    d->count = 0;
    for (int k = 0; k <= last; ++k)
        if (d->count != 0 || digits[k] != 0)
            d->digits[d->count++] = static_cast<char>('0' + digits[k]);
    return true;
}

// -1, 0 or 1 as the number a is lower than, equal to or higher than b; a
// zero is the same number whatever its sign.
long decimal_order(const SSDEC *a, const SSDEC *b) {
    int signa = a->count == 0 ? 0 : a->negative ? -1 : 1;
    int signb = b->count == 0 ? 0 : b->negative ? -1 : 1;
    if (signa != signb) return signa < signb ? -1 : 1;
    int magnitude = a->count != b->count ? (a->count < b->count ? -1 : 1)
                                         : std::memcmp(a->digits, b->digits, a->count);
    magnitude = magnitude < 0 ? -1 : magnitude > 0 ? 1 : 0;
    return signa < 0 ? -magnitude : magnitude;
}

// arithcmp: both sides as signed numbers: as 32-bit numbers when both are
// binary, packed or values that 32 bits hold, else exactly by their
// digits; a zoned side always by its digits. Bytes that are no number make
// the condition not evaluable. A value side with no numeric form is error
// 901 and counts as 0.
void arithcmp() {
    FLD *f = cnc->cnfld1;
    FLD *v = cnc->cnfld3;
    if (!zonedcond(cnc)) {
        int32_t field = 0;
        int32_t value = 0;
        int fr = numeric_side(f, cmp1, cml1, &field);
        int vr = numeric_side(v, cmp3, cml3, &value);
        if (vr == SIDE_NONE) {
            seterr(ERR_NOTNUMERIC);
            vr = SIDE_OK;
        }
        if (fr != SIDE_WIDE && vr == SIDE_OK) {
            cf = field < value ? -1 : field > value ? 1 : 0;
            setans();
            return;
        }
    }
    SSDEC field;
    SSDEC value;
    if (!decimal_side(f, cmp1, cml1, &field) || !decimal_side(v, cmp3, cml3, &value))
        return elem1bad();
    cf = decimal_order(&field, &value);
    setans();
}

// The class of a field byte under a one-byte mask.
int mask_class(unsigned char b, unsigned char m) {
    unsigned char sel = b & m;
    if (sel == m) return CC_ONES;
    return sel != 0 ? CC_MIXED : CC_ZEROS;
}

// Tests a mask of more than one byte at one position.
bool long_mask_at(const unsigned char *field, const unsigned char *mask, int len) {
    bool zero_kind = false;
    bool ones_kind = false;
    for (int i = 0; i < len; ++i) {
        unsigned char m = mask[i];
        unsigned char sel = field[i] & m;
        switch (t2) {
            case CC_ONES:
                if (sel != m) return false;
                break;
            case CC_ZEROS:
                if (sel != 0) return false;
                break;
            default:
                if (m == 0 || sel == 0)
                    zero_kind = true;
                else if (sel == m)
                    ones_kind = true;
                else
                    return true;
                break;
        }
    }
    return t2 == CC_MIXED ? (zero_kind && ones_kind) : true;
}

// testmask: tries the mask at `tries` field positions, STEP apart
// (backwards for REVERSE); cmp1 is left at the position found, or null.
void testmask(long tries) {
    ans = 0;
    int step = cond_step(cnc);
    if (cnc->cnflags & CNF_REVERSE) step = -step;
    const unsigned char *mask = reinterpret_cast<const unsigned char *>(cmp3);
    if (t2 != CC_ONES && t2 != CC_MIXED && t2 != CC_ZEROS) {
        seterr(ERR_MASKCODE);
        cmp1 = nullptr;
        return;
    }
    int masklen = cml3;
    if (masklen > MASK_MAX) {
        masklen = MASK_MAX;
        ++cmerrmsk;
        setret(RC_TESTFAILED);
    }
    // A single test never reads beyond the field.
    if (tries == 1 && !(cnc->cnflags & CNF_SCAN) && cml1 < masklen) masklen = cml1;
    if (masklen <= 0 || (masklen == 1 && mask[0] == 0)) {
        cmp1 = nullptr;
        return;
    }
    for (long t = 0; t < tries; ++t, cmp1 += step) {
        const unsigned char *field = reinterpret_cast<const unsigned char *>(cmp1);
        bool hit =
            masklen == 1 ? mask_class(field[0], mask[0]) == t2 : long_mask_at(field, mask, masklen);
        if (hit) {
            ans = 1;
            return;
        }
    }
    cmp1 = nullptr;
}

// rangertn: searches the field's range of start positions for the value.
void rangertn(bool delivered) {
    int step = cond_step(cnc);
    bool reverse = (cnc->cnflags & CNF_REVERSE) != 0;
    FLD *field = cnc->cnfld1;
    const char *own_end = delivered ? cmp1 + cml1 : nullptr;
    if (!delivered) {
        if (cmfldpos == nullptr) return elem1bad();
        cmp1 = cmfldpos;
        cml1 = cmfldlen;
        if (cml1 <= 0) {
            bool outside = cmp1 < aacmcir || cmp1 >= aacmcir + aarecarea();
            if (outside) return elem1bad();
            return rangefld();
        }
        if (reverse && step > 1) {
            // Keep the last candidate on the step grid counted from the end as written.
            int off = (cmfldlensv - cml1) % step;
            cml1 -= (step - off) % step;
            if (cml1 <= 0) return rangefld();
        }
    }
    if (field->fdlkind == LEN_ANY) {
        cml1 = cml1 - cml3 + 1;
        if (cml1 < 1) return elem1bad();
    }
    char *last = cmp1 + cml1 - 1;
    // The value must still fit where the candidate lies: in the record area,
    // or in the area outside the record that holds the field.
    const char *area_end = (field->fdpflags & FDP_KNOWN) ? specend : aacmcir + aarecarea();
    if (area_end == nullptr) area_end = own_end;  // a literal: its own bytes
    if (area_end != nullptr) {
        const char *limit = area_end - cml3;
        if (last > limit) last = const_cast<char *>(limit);
    }
    if (last < cmp1) return elem1bad();
    long tries = static_cast<long>((last - cmp1) / step) + 1;
    // Backwards the tries start at the last candidate and step down from
    // it; the last of them is the lowest on that grid, never before the
    // first position of the range.
    char *found = nullptr;
    ans = 0;
    if (t2 >= CC_ONES && t2 <= CC_ZEROS) {
        if (reverse) cmp1 = last;
        testmask(tries);
        found = ans ? cmp1 : nullptr;
    } else if (t2 == CC_EQ && step == 1 && !reverse && cml3 > 0) {
        const char *p = cmp1;
        while (p <= last) {
            const void *hit = std::memchr(p, static_cast<unsigned char>(cmp3[0]), last - p + 1);
            if (hit == nullptr) break;
            p = static_cast<const char *>(hit);
            if (std::memcmp(p, cmp3, cml3) == 0) {
                found = const_cast<char *>(p);
                ans = 1;
                break;
            }
            ++p;
        }
    } else {
        char *candidate = reverse ? last : cmp1;
        int delta = reverse ? -step : step;
        for (long t = 0; t < tries; ++t, candidate += delta) {
            int c = std::memcmp(candidate, cmp3, cml3);
            cf = c < 0 ? -1 : c > 0 ? 1 : 0;
            if (setans()) {
                found = candidate;
                break;
            }
        }
    }
    updateat(cnc->cnptr, found);
}

}  // namespace

// do_if: evaluates the condition cnc and moves cnc to its successor.
void do_if() {
    ans = 0;
    cf = 0;
    FFREC *file = static_cast<FFREC *>(cnc->cnfile);
    switch (t2) {
        case CC_DIR: ans = file != nullptr && (file->ffdir & FDIR_DIRREC); break;
        case CC_DATA: ans = file != nullptr && !(file->ffdir & FDIR_DIRREC); break;
        case CC_EOF: ans = file != nullptr && (file->ffstat & FST_EOF); break;
        case CC_NULL:
        case CC_NOTNULL: {
            int n = cnc->cnfld1 != nullptr ? cnc->cnfld1->fdpptr : AT_PTR;
            bool set = (atptrsw[n] & ATS_SET) != 0;
            ans = t2 == CC_NULL ? !set : set;
            break;
        }
        default: {
            if ((cnc->cnflags & CNF_QUICK) && quickcmp(&ssquick[cnc->cnval - 1])) break;
            if (cnc->cnfld3 == nullptr || qvlsc(cnc->cnfld3) == nullptr) {
                elem1bad();
                break;
            }
            cmp3 = cmfldpos;
            cml3 = cmfldlen;
            char *fieldaddr = qvlsc(cnc->cnfld1);
            cmp1 = fieldaddr;
            cml1 = cmfldlen;
            if (cnc->cnflags & CNF_SCAN) {
                rangertn(fieldaddr != nullptr);
            } else if (fieldaddr == nullptr) {
                elem1bad();
            } else if (t2 >= CC_ONES && t2 <= CC_ZEROS) {
                testmask(1);
            } else if (numericcond(cnc)) {
                arithcmp();
            } else {
                charcmp();
            }
            break;
        }
    }
    if (ans)
        cnc = cnc->cnyes;
    else
        cnc = startsw == START_WAIT ? cnc->cnstart : cnc->cnno;
}

// enditall: ends the run at once; returns code.
int enditall(int code) {
    if (cnc != nullptr) cnc->cnflags &= ~CNF_TIMES;
    startsw = START_ENDING;
    cnc = cnlast;
    return code;
}

namespace {

// The IF or NOW node that begins the group of action s.
CN *group_head(CN *s) {
    CN *g = s;
    while (g != nullptr && g->type1 != CN1_NOW && g->type1 != CN1_IF) g = g->prev;
    return g != nullptr ? g : s;
}

// Counts the live input and output actions; 1 when both kinds are left.
int live_io() {
    int inputs = 0;
    int outputs = 0;
    for (CN *n = cn1; n != nullptr && n != cnlast; n = n->next) {
        if (!is_action(n) || (n->cnflags & CNF_CUT) || n->selid == 0) continue;
        if (n->type2 == CN2_READ)
            ++inputs;
        else if (is_output_op(n->type2))
            ++outputs;
    }
    return inputs != 0 && outputs != 0;
}

// Takes a START group out of the chains used while START is awaited.
void unchain_start_group(CN *s) {
    CN *g = group_head(s);
    for (CN *n = cn1; n != nullptr; n = n->next)
        if (n->cnstart == g) n->cnstart = g->cnstart;
    if (cnstrt1 == g) cnstrt1 = g->cnstart;
}

}  // namespace

// qvlse: cuts the current action out of the program; 0 when no input or no
// output statement is left, so the run should end.
int qvlse() {
    CN *s = cnc;
    if (s->cnflags & CNF_CUT) return 1;
    s->cnflags |= CNF_CUT;
    if (s->type2 == CN2_START) {
        if (startsw == START_NONE) {
            s->seltot -= 1;
            return 1;
        }
        unchain_start_group(s);
    }
    CN *n = s->cnyes;
    CN *x = s;
    bool group_ends = n != nullptr && (n->type1 == CN1_IF || n->type1 == CN1_NOW || n == cnlast);
    CN *before = s->prev;
    if (group_ends && before != nullptr && is_condition(before) && before->cnno == n) {
        while (x->prev != nullptr && is_condition(x->prev)) x = x->prev;
        CN *outside = x->prev;
        if (outside != nullptr && is_action(outside))
            outside->cnyes = n;
        else
            cn1act = n;
        if (n != nullptr) n->prev = outside;
    }
    for (CN *node = cn1; node != nullptr; node = node->next) {
        if (node->cnno == x) node->cnno = n;
        if (node->cnyes == x) node->cnyes = n;
        // X leaves the backward chain too, so a later cut sees the node before it.
        if (node->prev == x && node != x) node->prev = x->prev;
        bool jumps = is_action(node) && (node->type2 == CN2_GOTO || node->type2 == CN2_DO);
        if (jumps && (node->cnfile == x || node->cnfile == s)) {
            node->cnfile = n;
            if (node == n) node->stopaft = node->seltot;
        }
        if (node == cnlast) break;
    }
    if (cn1act == s) cn1act = n;
    return live_io();
}

namespace {

// The next file record after f, passing over files found by a directory search.
FFREC *next_file(FFREC *f) {
    FFREC *n = f->next;
    while (n != nullptr && (n->ffdir & FDIR_FOUND)) n = n->next;
    return n;
}

// A concatenated file takes over from the one that ended.
void take_over(FFREC *ended, FFREC *next) {
    for (CN *n = cn1; n != nullptr; n = n->next) {
        if (n->cnfile != ended) continue;
        bool low_op = is_condition(n) || n->type2 < CN2_READ;
        if (low_op && !(n->cnflags & CNF_DEFIN)) continue;
        n->cnfile = next;
        if (is_condition(n) && n->type2 == CC_EOF) next->ffstat |= FST_KIND14;
    }
    cmffcb.ffcur = ended;
    vrkfio(&cmffcb, F_CLOSE, nullptr, 0);
    if (ended->ffrdw & FRDW_FIRSTIN) {
        next->ffrdw |= FRDW_FIRSTIN;
        bool dirdata_started = (next->ffdir & FDIR_DIRDATA) && (next->ffdir & FDIR_STARTED);
        if (dirdata_started && next_file(next) != nullptr) next_file(next)->ffrdw |= FRDW_FIRSTIN;
        cmset4(ux + UX_INCNT, 0);
    }
    ffc = next;
    cmffcb.ffcur = next;
    next->ffrdw |= FRDW_CATTOOK;
    ffinlast = next;
}

// End of file of a READ. Returns true when the READ is to be carried out
// again on a concatenated file.
bool end_of_file() {
    cnc->cnflags &= ~CNF_TIMES;
    cnc->seltot -= 1;
    FFREC *f = ffc;
    f->ffstat |= FST_EOF;
    FFREC *next = next_file(f);
    if (next != nullptr && (next->ffrdw & FRDW_CAT)) {
        take_over(f, next);
        return true;
    }
    bool first_input = f == ffin1 || (f->ffrdw & FRDW_FIRSTIN);
    if (first_input && !(f->ffstat & FST_KIND14)) {
        enditall(1);
        return false;
    }
    if (!(f->ffkey & FKEY_KEEPOPEN)) {
        CN *current = cnc;
        bool ended = false;
        for (CN *n = cn1; n != nullptr && n != cnlast; n = n->next) {
            bool reads = is_action(n) && (n->type2 == CN2_READ || n->type2 == CN2_DUMMYR);
            if (!reads || n->cnfile != f) continue;
            cnc = n;
            if (qvlse() == 0) ended = true;
        }
        cnc = current;
        if (ended) startsw = START_ENDING;
    }
    sfreset(f);
    cnc = cnc->cnyes;
    return false;
}

}  // namespace

// do_then: carries out the action cnc (with its TIMES repetitions) and moves
// cnc to its successor.
void do_then() {
    if (cnc->times > 0) {
        cnc->timesleft = cnc->times;
        cnc->cnflags |= CNF_TIMES;
    }
    bool start_copy = cnc->selid == 0;
    if (startsw == START_WAIT && cnc->type2 != CN2_START && !start_copy) {
        cnc = cnc->cnyes;
        return;
    }
    for (;;) {
        cnc->seltot += 1;
        if (cnc->stopaft > 0 && cnc->seltot >= cnc->stopaft && qvlse() == 0) startsw = START_ENDING;
        t2 = cnc->type2;
        int result = is_file_op(t2) ? qvlsf() : qvlsp();
        switch (result) {
            case EX_NEXT:
                if (cnc->cnflags & CNF_TIMES) {
                    if (--cnc->timesleft > 0) continue;
                    cnc->cnflags &= ~CNF_TIMES;
                }
                cnc = cnc->cnyes;
                return;
            case EX_ERROR:
                cnc->cnerrs -= 1;
                setret(RC_RUNERROR);
                cmsw1 |= SW1_ABEND;
                enditall(1);
                return;
            case EX_JUMP: cnc = static_cast<CN *>(cnc->cnfile); return;
            case EX_EOJ:
                cmsw2 |= SW2_EOJ;
                enditall(0);
                return;
            case EX_SUSP: cnc = cnc->cnstart; return;
            case EX_EOF:
                if (end_of_file()) continue;
                return;
            default: errlogic(LOGIC_BADRESULT);
        }
    }
}

namespace {

// Whether an operand (its chain of terms and end position) can read the
// value of a pointer or bytes of the common work area, where the user
// exchange area lies: pointers can be set to any byte, and the common area
// holds UXADIFF.
bool fld_looks(const FLD *f) {
    for (; f != nullptr; f = f->fdnext) {
        switch (f->fdpkind) {
            case POS_AT:
            case POS_ATV:
            case POS_ATNAME:
            case POS_ATNAMEV:
            case POS_DIFFX:
            case POS_WORK:
            case POS_VRKNAME: return true;
            case POS_ADDR:
                if (f->fddata >= cmwk && f->fddata < cmwk + CM_WORKLEN) return true;
                break;
            default: break;
        }
        if (f->fdlkind == LEN_AT || f->fdlkind == LEN_ATNAME) return true;
        if (f->fdlkind == LEN_END && fld_looks(f->fdend)) return true;
    }
    return false;
}

// Whether some statement of the program may read pointer DIFF or UXADIFF:
// an operand that reads pointers or the common work area (see fld_looks),
// a file name given at run time by such an operand, or a CALL, whose
// routine is handed addresses.
bool diff_seen() {
    for (CN *n = cn1; n != nullptr; n = n->next) {
        if (is_action(n) && n->type2 == CN2_CALL) return true;
        for (const FLD *f : {n->cnfld1, n->cnfld2, n->cnfld3, n->cnfld4})
            if (fld_looks(f)) return true;
        if (n == cnlast) break;
    }
    for (const FFREC *f = ff1; f != nullptr; f = f->next)
        if (fld_looks(f->dsnfld)) return true;
    return false;
}

}  // namespace

// ssprepare: what selection finds once about the program before its first
// pass: whether a statement may read DIFF or UXADIFF, and the quick forms
// of the conditions.
void ssprepare() {
    ssdiffseen = diff_seen();
    quickforms();
}

// qvlss: the selection phase. Returns the recorded error number.
int qvlss() {
    ssprepare();
    cmset4(ux + UX_RETCD, 0);
    int worklen = cmget4(ux + UX_WORKLEN);
    if (worklen > 0) setcir(aawork);
    cmlrecl = worklen >= 1 && worklen <= EOF_RECORD_LEN ? worklen : EOF_RECORD_LEN;
    cmset4(ux + UX_LRECL, cmlrecl);
    cnc = startsw == START_WAIT ? cnstrt1 : cn1act;
    if (ffin1 == nullptr) {
        if (startsw == START_WAIT) errlogic(LOGIC_STARTNOIN);
        startsw = START_ENDING;  // without input the program runs one pass
    }
    while (cnc != nullptr) {
        t2 = cnc->type2;
        cmselid = cnc->selid;
        if (is_condition(cnc)) {
            do_if();
        } else if (is_action(cnc)) {
            do_then();
        } else if (startsw == START_NONE) {
            cnc = cn1act;
        } else if (startsw == START_WAIT) {
            cnc = cnstrt1;
        } else {
            break;
        }
    }
    return cmerrnum;
}

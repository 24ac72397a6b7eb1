// Run-time arithmetic and moves: pointer assignment, record length, return
// code, ADD/SUB/MULT/DIV in packed decimal, 32-bit binary and long decimal
// digit strings, MOVE and field modification, translation through a
// 256-byte table, and the conversions between data types.
//
// None of these operations ends the run: a failure raises the return code
// to 8 and, where the operation itself found the fault, counts against the
// statement (cnerrs). An operand that cannot be evaluated has already been
// counted by the evaluator; the statement then does nothing more. Nothing is
// allocated: work buffers and digit strings are local and fixed in size.
#include "qvlsa.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "qvlat.h"
#include "qvlcm.h"
#include "qvlcn.h"
#include "qvlerr.h"
#include "qvlfld.h"
#include "qvlga.h"
#include "qvlss.h"
#include "vrkcv.h"
#include "vrktran.h"

namespace {

enum : int {
    LOGIC_NOTARITH = 21001,  // qvlsa or qvlsaop called for an operation they do not carry out
    RC_OPFAIL = 8,           // return code of a failing statement
    PK_MAXLEN = 16,          // longest packed field (31 digits and the sign)
    PK_MAXDIG = 31,          // digits of the longest packed field
    PK_PLUS = 0x0C,          // sign nibble of a positive result
    PK_MINUS = 0x0D,         // sign nibble of a negative result
    PK_MINSIGN = 0x0A,       // sign nibbles are A to F
    PK_NEGB = 0x0B,          // the other negative sign nibble
    PK_SIGNF = 0x0F,         // the unsigned sign nibble, read as C
    PK_DIGIT = 0x0F,         // mask of one nibble
    PK_SIGNBIT = 0x01,       // the bit that makes a sign nibble B or D negative
    PK_SHIFT = 4,            // the high nibble of a byte
    SA_VALUE_LEN = 4,        // a value operand stands for a 4-byte binary number
    PK_WORDLEN = 8,          // packed fields up to 8 bytes are added in 64-bit words
    PK_NIBBLE = 4,           // bits of a half-byte
    PK_BADDIGIT = 6,         // what a decimal carry skips in a half-byte (16 - 10)
    DEC_BINDIG = 19,         // digit strings up to 19 digits are below 2^64
};

// One evaluated operand of an arithmetic statement.
struct SAOPND {
    FLD *f;      // its descriptor
    char *addr;  // its first byte (the value marker for a value operand)
    int len;     // its length
    int type;    // its STR_TYP
    bool value;  // a value operand: its number is in f->fdlval
};

}  // namespace

bool sarefpath = false;

namespace {

// A statement failure found by the operation itself.
void safail() {
    setret(RC_OPFAIL);
    cnc->cnerrs += 1;
}

// Evaluates f into *addr and *len. False when it cannot be used: not
// evaluable, or cut at the end of its area (the evaluator has counted both).
bool saeval(FLD *f, char **addr, int *len) {
    if (f == nullptr || !poselem(f) || cmerrsc) return false;
    *addr = cmfldpos;
    *len = (f->fdpflags & FDP_VALUE) ? SA_VALUE_LEN : cmfldlen;
    return *len >= 0;
}

// Evaluates a field that receives a result: as saeval, and refused (counted
// as a failed operand) when it lies where statements may not write.
bool satarget(FLD *f, char **addr, int *len) {
    if (!saeval(f, addr, len)) return false;
    if (scwritable(*addr, *len)) return true;
    scbad();
    return false;
}

// Evaluates an arithmetic operand into o.
bool saopnd(FLD *f, SAOPND *o) {
    o->f = f;
    o->type = f != nullptr ? f->fdtype : STR_NONE;
    o->value = f != nullptr && (f->fdpflags & FDP_VALUE) != 0;
    return saeval(f, &o->addr, &o->len);
}

// ---------------------------------------------------------------------------
// Codes 27, 28, 29: pointer, record length, return code.

// Pointer n becomes unset; for @ the user exchange copies as well.
void saunset(int n) {
    atptrv[n] = 0;
    atptrsw[n] = ATS_LIVE;
    if (n == AT_PTR) {
        cmset4(ux + UX_ATPTR, 0);
        cmset4(ux + UX_ATPTRSV, 0);
    }
}

// The value of a typed source by the node's conversion code; false when the
// code or the data does not give a 32-bit number.
bool satyped(FLD *src, char *addr, int len, int64_t *value) {
    if (src->fdpflags & FDP_VALUE) {
        // The evaluator leaves a value in a 32-bit field; a pointer's value
        // may be a 64-bit position outside the record, so it is taken again
        // at full width (the evaluation has just succeeded, the count of
        // special-area terms stays as it left it).
        int terms = fdpostot;
        fdpostot = 0;
        *value = getpos(src);
        fdpostot = terms;
        return true;
    }
    fdpostot = 0;  // a converted number is a position in the record
    int32_t v = 0;
    int rc = 1;
    switch (cnc->cnval) {
        case CVC_PACKB: rc = cvcl(&v, addr, len); break;
        case CVC_CVB: rc = cvpl(&v, addr, len); break;
        case STR_BIN << GA_CONV_SHIFT | STR_BIN: rc = cvil(&v, addr, len); break;
        default: break;
    }
    *value = v;
    return rc == 0;
}

// Codes 27, 28, 29: the source's value (a number, a converted field, or the
// 1-based position of its first byte) becomes the pointer's value, the record
// length or the return code. A source that cannot be evaluated unsets the
// pointer and changes nothing else.
void sasetval() {
    int op = cnc->type2;
    FLD *src = cnc->cnfld3;
    int n = op == CN2_SETPTR && cnc->cnfld1 != nullptr ? cnc->cnfld1->fdpptr : AT_PTR;
    char *addr = nullptr;
    int len = 0;
    if (!saeval(src, &addr, &len)) {
        if (op == CN2_SETPTR) saunset(n);
        return;
    }
    int64_t value;
    if (src->fdtype != STR_NONE) {
        if (!satyped(src, addr, len, &value)) {
            safail();
            return;
        }
    } else {
        // The 1-based position of the operand's first byte; an area outside
        // the record gives a 64-bit difference of addresses.
        value = reinterpret_cast<intptr_t>(addr) - reinterpret_cast<intptr_t>(aacmcir1m);
    }
    switch (op) {
        case CN2_RETCD: cmset4(ux + UX_RETCD, static_cast<int>(value)); return;
        case CN2_LRECL:
            if (value < 0 || value > aarecarea()) {
                safail();
                return;
            }
            cmlrecl = static_cast<int>(value);
            cmset4(ux + UX_LRECL, cmlrecl);
            return;
        default:
            atptrv[n] = value;
            atptrsw[n] = ATS_LIVE | ATS_SET | (fdpostot != 0 ? ATS_OUTSIDE : 0);
            if (n == AT_PTR) {
                // The copy equal to UXATPTR keeps the evaluator from deriving @ anew.
                cmset4(ux + UX_ATPTR, static_cast<int>(value));
                cmset4(ux + UX_ATPTRSV, static_cast<int>(value));
            }
            return;
    }
}

// ---------------------------------------------------------------------------
// The packed path: ADD and SUB with a packed first value.

// The digits of the n packed bytes at p from the right: d[0] is the high
// nibble of the last byte. False on a nibble that is not a digit.
bool saunpack(const unsigned char *p, int n, int *d) {
    int k = 0;
    for (int i = n - 1; i >= 0; --i) {
        int hi = p[i] >> PK_SHIFT;
        int lo = p[i] & PK_DIGIT;
        if (i != n - 1) {
            if (lo > 9) return false;
            d[k++] = lo;
        }
        if (hi > 9) return false;
        d[k++] = hi;
    }
    return true;
}

// The packed operand o without its leading 0x00 bytes (the last byte stays).
const unsigned char *saskip(const SAOPND *o, int *n) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(o->addr);
    *n = o->len;
    while (*n > 1 && *p == 0) {
        ++p;
        --*n;
    }
    return p;
}

// Whether a packed sign nibble is negative (B or D).
bool saneg(int sign) {
    return sign == PK_NEGB || sign == PK_MINUS;
}

// Stores a 32-bit result into o: binary, or packed with sign C or D.
// Returns the conversion result (0 success).
int sastore32(const SAOPND *o, int32_t value) {
    if (o->type == STR_BIN) return cvli(o->addr, o->len, value);
    return cvlp(o->addr, o->len, value);
}

// Packed fields as words of digits: the bytes of a field (at most
// sizeof(U)) right-aligned in a word of type U, each half-byte a nibble of
// the word. Digits compare and add in such a word as whole numbers do, with
// the decimal carries made for all nibbles at once.

// The word of the n bytes at p.
template <typename U>
U pkload(const unsigned char *p, int n) {
    U w = 0;
    for (int i = 0; i < n; ++i) w = w << CHAR_BIT | p[i];
    return w;
}

// The last n bytes of the word w into out.
template <typename U>
void pkstore(char *out, int n, U w) {
    for (int i = n - 1; i >= 0; --i) {
        out[i] = static_cast<char>(w & UCHAR_MAX);
        w >>= CHAR_BIT;
    }
}

// The word whose every nibble is v.
template <typename U>
constexpr U pknibbles(unsigned v) {
    U w = 0;
    for (size_t i = 0; i < sizeof(U) * CHAR_BIT / PK_NIBBLE; ++i) w = w << PK_NIBBLE | v;
    return w;
}

// Whether some nibble of w is not a decimal digit (above 9: its top bit
// and one of the two below it).
template <typename U>
bool pkbad(U w) {
    return ((w >> 3) & ((w >> 2) | (w >> 1)) & pknibbles<U>(1)) != 0;
}

// The decimal sum of the words of digits a and b; *carry is set when a
// digit carries out of the top nibble.
template <typename U>
U pkadd(U a, U b, bool *carry) {
    U lifted = a + pknibbles<U>(PK_BADDIGIT);  // each nibble carries at 10 instead of 16
    U sum = lifted + b;
    *carry = sum < lifted;
    U carried = sum ^ lifted ^ b;  // bit 4k set: nibble k-1 carried into nibble k
    U kept = ~carried & (pknibbles<U>(1) << PK_NIBBLE);
    U undo = (kept >> 2) | (kept >> 3);  // 6 in every nibble that did not carry
    if (!*carry) undo |= static_cast<U>(PK_BADDIGIT) << (sizeof(U) * CHAR_BIT - PK_NIBBLE);
    return sum - undo;
}

// The decimal difference a - b of the words of digits a >= b.
template <typename U>
U pksub(U a, U b) {
    U diff = a - b;
    U borrowed = (diff ^ a ^ b) & (pknibbles<U>(1) << PK_NIBBLE);  // bit 4k: nibble k-1 borrowed
    return diff - ((borrowed >> 2) | (borrowed >> 3));             // 6 less in each of them
}

// The packed path on words of digits of type U, for operands (pa, na and
// pb, nb, after their leading zeros) and a result field of at most
// sizeof(U) bytes: the results of the digit strings of sapacked.
template <typename U>
void sapackedw(int op, const unsigned char *pa, int na, bool nega, const unsigned char *pb, int nb,
               bool negb, const SAOPND *res) {
    const U signs = PK_DIGIT;
    U wa = pkload<U>(pa, na) & ~signs;
    U wb = pkload<U>(pb, nb) & ~signs;
    if (pkbad(wa) || pkbad(wb)) return safail();
    U r;
    bool neg = negb;
    bool carry = false;
    if ((op == CN2_ADD) == (nega == negb)) {
        r = pkadd(wa, wb, &carry);
    } else if (wa == wb) {
        if (sastore32(res, 0) != 0) safail();
        return;
    } else {
        r = wb > wa ? pksub(wb, wa) : pksub(wa, wb);
        neg = wb > wa ? negb : !negb;
    }
    int lr = res->len;
    pkstore(res->addr, lr, r | (neg ? PK_MINUS : PK_PLUS));
    bool lost = static_cast<size_t>(lr) < sizeof(U) && (r >> (CHAR_BIT * lr)) != 0;
    if (carry || lost) safail();
}

// The packed path: the exact signed sum (ADD) or difference (SUB) of the
// packed values a and b written as packed decimal over the whole result
// field. Bad signs or digits leave the field unchanged; a result that does
// not fit leaves its low-order digits there; both fail the statement.
void sapacked(int op, const SAOPND *a, const SAOPND *b, const SAOPND *res) {
    if (a->len < 1 || b->len < 1 || res->len < 1) return safail();
    int signa = static_cast<unsigned char>(a->addr[a->len - 1]) & PK_DIGIT;
    int signb = static_cast<unsigned char>(b->addr[b->len - 1]) & PK_DIGIT;
    if (signa < PK_MINSIGN || signb < PK_MINSIGN) return safail();
    int na = 0;
    int nb = 0;
    const unsigned char *pa = saskip(a, &na);
    const unsigned char *pb = saskip(b, &nb);
    // Packed fields hold at most 31 digits: the work buffer is sized for them.
    if (na > PK_MAXLEN || nb > PK_MAXLEN || res->len > PK_MAXLEN) return safail();
    bool nega = saneg(signa);
    bool negb = saneg(signb);
    if (!sarefpath) {
        if (na <= PK_WORDLEN && nb <= PK_WORDLEN && res->len <= PK_WORDLEN)
            return sapackedw<uint64_t>(op, pa, na, nega, pb, nb, negb, res);
        return sapackedw<unsigned __int128>(op, pa, na, nega, pb, nb, negb, res);
    }
    // The reference: digit by digit over the 32 places of the work buffer.
    int da[PK_MAXDIG + 1] = {};
    int db[PK_MAXDIG + 1] = {};
    if (!saunpack(pa, na, da) || !saunpack(pb, nb, db)) return safail();
    int digits = PK_MAXDIG + 1;  // room for a carry out of 31 digits
    int r[PK_MAXDIG + 1] = {};
    bool neg = negb;
    if ((op == CN2_ADD) == (nega == negb)) {
        int carry = 0;
        for (int k = 0; k < digits; ++k) {
            int s = da[k] + db[k] + carry;
            carry = s / 10;
            r[k] = s % 10;
        }
    } else {
        int cmp = 0;  // B's magnitude against A's
        for (int k = digits - 1; k >= 0 && cmp == 0; --k) cmp = db[k] - da[k];
        if (cmp == 0) {
            if (sastore32(res, 0) != 0) safail();
            return;
        }
        const int *big = cmp > 0 ? db : da;
        const int *small = cmp > 0 ? da : db;
        neg = cmp > 0 ? negb : !negb;
        int borrow = 0;
        for (int k = 0; k < digits; ++k) {
            int s = big[k] - small[k] - borrow;
            borrow = s < 0 ? 1 : 0;
            r[k] = s + borrow * 10;
        }
    }
    unsigned char out[PK_MAXLEN];
    int lr = res->len;
    int room = 2 * lr - 1;  // digits the result field holds
    out[lr - 1] = static_cast<unsigned char>(r[0] << PK_SHIFT | (neg ? PK_MINUS : PK_PLUS));
    for (int i = lr - 2, k = 1; i >= 0; --i, k += 2)
        out[i] = static_cast<unsigned char>(r[k + 1] << PK_SHIFT | r[k]);
    std::memcpy(res->addr, out, lr);
    for (int k = room; k < digits; ++k)
        if (r[k] != 0) return safail();
}

// ---------------------------------------------------------------------------
// The decimal path: MULT and DIV on digit strings.

// The product of the digit strings of b and a into the result field.
void samult(const int *db, int lb, const int *da, int la, int sign, const SAOPND *res) {
    int p[PDA_DIGITS] = {};  // p[k]: the digit of weight 10^k, carries not yet taken
    int na = la + 1;
    int nb = lb + 1;
    for (int i = 0; i < na; ++i)
        for (int j = 0; j < nb && i + j < PDA_MAXDIG; ++j) p[i + j] += da[la - i] * db[lb - j];
    if (na + nb > PDA_MAXDIG + 1) setret(RC_OPFAIL);
    int out[PDA_DIGITS];
    for (int k = 0; k < PDA_MAXDIG; ++k) out[k] = p[PDA_MAXDIG - 1 - k];
    out[PDA_MAXDIG] = sign;
    pdaput(out, PDA_MAXDIG - 1, res->addr, res->len);
}

// Whether the first n digits of x are at least those of y.
bool sagreq(const int *x, const int *y, int n) {
    for (int k = 0; k < n; ++k)
        if (x[k] != y[k]) return x[k] > y[k];
    return true;
}

// Long division of the digit string of b by that of a: quotient into the
// result field, remainder (with b's sign) into rem when given.
void sadiv(const int *db, int lb, const int *da, int la, int sign, const SAOPND *res,
           const SAOPND *rem) {
    int s = 0;
    while (s < la && da[s] == 0) ++s;  // a zero divisor keeps one digit
    int nd = la - s + 1;
    int nb = lb + 1;
    int signb = db[lb + 1];
    int quot[PDA_DIGITS + 1];
    int rest[PDA_DIGITS + 2] = {};
    int nq;  // digits of the quotient
    int nr;  // digits of the remainder
    if (nb < nd) {
        quot[0] = 0;
        nq = 1;
        std::memcpy(rest, db, nb * sizeof(int));
        nr = nb;
    } else {
        if (nd == 1 && da[s] == 0) return safail();
        int dv[PDA_DIGITS + 1] = {};  // the divisor, one leading 0 for the running remainder
        std::memcpy(dv + 1, da + s, nd * sizeof(int));
        for (int i = 0; i < nb; ++i) {
            std::memmove(rest, rest + 1, nd * sizeof(int));
            rest[nd] = db[i];
            int q = 0;
            while (sagreq(rest, dv, nd + 1)) {
                for (int k = nd, borrow = 0; k >= 0; --k) {
                    int v = rest[k] - dv[k] - borrow;
                    borrow = v < 0 ? 1 : 0;
                    rest[k] = v + borrow * 10;
                }
                ++q;
            }
            quot[i] = q;
        }
        nq = nb;
        nr = nd + 1;
    }
    if (rem != nullptr) {
        rest[nr] = signb;
        pdaput(rest, nr - 1, rem->addr, rem->len);
    }
    quot[nq] = sign;
    pdaput(quot, nq - 1, res->addr, res->len);
}

// The number that the digits d[0..last] spell (at most DEC_BINDIG of them).
uint64_t sadigval(const int *d, int last) {
    uint64_t v = 0;
    for (int k = 0; k <= last; ++k) v = v * 10 + static_cast<uint64_t>(d[k]);
    return v;
}

// The lowest `count` digits of v into d[0..count-1], most significant first,
// and the sign entry after them.
void sadigset(int *d, int count, uint64_t v, int sign) {
    for (int k = count - 1; k >= 0; --k) {
        d[k] = static_cast<int>(v % 10);
        v /= 10;
    }
    d[count] = sign;
}

// MULT and DIV of digit strings whose numbers fit 64 bits, in binary: the
// digit strings handed to pdaput are those of samult and sadiv (leading
// zeros aside, which pdaput writes alike).
void sabin64(int op, const int *db, int lb, const int *da, int la, int sign, const SAOPND *res,
             const SAOPND *rem) {
    uint64_t vb = sadigval(db, lb);
    uint64_t va = sadigval(da, la);
    int out[PDA_DIGITS + 1];
    if (op == CN2_MULT) {
        sadigset(out, PDA_MAXDIG, vb * va, sign);
        pdaput(out, PDA_MAXDIG - 1, res->addr, res->len);
        return;
    }
    if (va == 0) return safail();
    int nb = lb + 1;
    if (rem != nullptr) {
        sadigset(out, nb, vb % va, db[lb + 1]);
        pdaput(out, nb - 1, rem->addr, rem->len);
    }
    sadigset(out, nb, vb / va, sign);
    pdaput(out, nb - 1, res->addr, res->len);
}

// The decimal path of MULT and DIV: b times a, or b divided by a, on digit
// strings, written as packed decimal whatever the result field's type.
// Numbers that fit 64 bits are multiplied or divided in binary.
void sadecimal(int op, const SAOPND *a, const SAOPND *b, const SAOPND *res, const SAOPND *rem) {
    int db[PDA_DIGITS];
    int da[PDA_DIGITS];
    int lb = pdaget(db, b->f);
    if (lb < 0) return safail();
    int la = pdaget(da, a->f);
    if (la < 0) return safail();
    int sign = db[lb + 1];
    if (da[la + 1] & PK_SIGNBIT)
        sign ^= PK_SIGNBIT;                 // a negative multiplier or divisor turns the sign
    if (sign == PK_SIGNF) sign = PK_MINUS;  // E turned is F, which reads positive
    bool fits = op == CN2_MULT ? (la + 1) + (lb + 1) <= DEC_BINDIG
                               : lb + 1 <= DEC_BINDIG && la + 1 <= DEC_BINDIG;
    if (fits && !sarefpath)
        sabin64(op, db, lb, da, la, sign, res, rem);
    else if (op == CN2_MULT)
        samult(db, lb, da, la, sign, res);
    else
        sadiv(db, lb, da, la, sign, res, rem);
}

// ---------------------------------------------------------------------------
// The 32-bit path.

// The 32-bit value of o: a value operand's number, a binary field, or any
// other field read as packed. False when it does not convert.
bool saval32(const SAOPND *o, int32_t *v) {
    if (o->value) {
        *v = o->f->fdlval;
        return true;
    }
    if (o->type == STR_BIN) return cvil(v, o->addr, o->len) == 0;
    return cvpl(v, o->addr, o->len) == 0;
}

// Whether v is a signed 32-bit number.
bool safits32(int64_t v) {
    return v >= INT32_MIN && v <= INT32_MAX;
}

// The wrapped 32-bit form of v.
int32_t sawrap(int64_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

// The 32-bit path: b + a, b - a, b * a, b / a (with remainder) on 32-bit
// values, the result stored binary or packed by the result field's type.
// Products and quotients that do not fit a non-binary result field, and
// MULT or DIV values that do not convert, go to the decimal path.
void sabinary(int op, const SAOPND *a, const SAOPND *b, const SAOPND *res, const SAOPND *rem) {
    int32_t va = 0;
    int32_t vb = 0;
    if (!saval32(a, &va) || !saval32(b, &vb)) {
        if (op == CN2_ADD || op == CN2_SUB) return safail();
        return sadecimal(op, a, b, res, rem);
    }
    int64_t r = 0;
    bool over = false;
    switch (op) {
        case CN2_ADD: r = static_cast<int64_t>(vb) + va; break;
        case CN2_SUB: r = static_cast<int64_t>(vb) - va; break;
        case CN2_MULT:
            r = static_cast<int64_t>(vb) * va;
            if (!safits32(r) && res->type != STR_BIN) return sadecimal(op, a, b, res, rem);
            break;
        default: {
            if (va == 0) return safail();
            // The one quotient that does not fit 32 bits goes the way of a
            // product that does not.
            if (vb == INT32_MIN && va == -1 && res->type != STR_BIN)
                return sadecimal(op, a, b, res, rem);
            int64_t q = static_cast<int64_t>(vb) / va;
            int64_t m = static_cast<int64_t>(vb) - q * va;
            if (rem != nullptr && sastore32(rem, sawrap(m)) != 0) over = true;
            r = q;
            break;
        }
    }
    if (!safits32(r)) over = true;
    if (sastore32(res, sawrap(r)) != 0 || over) safail();
}

// ---------------------------------------------------------------------------
// Codes 36, 37, 40.

// Codes 36, 37: the source copied into the target (or ANDed, ORed, XORed
// with it), the rest of the target filled or combined with the fill byte.
void samove() {
    if (!samoveops()) return;
    unsigned char *t = reinterpret_cast<unsigned char *>(cmp1);
    const unsigned char *s = reinterpret_cast<const unsigned char *>(cmp3);
    int n = cml1 < cml3 ? cml1 : cml3;
    unsigned char fill = static_cast<unsigned char>(cnc->cnfill);
    switch (cnc->type3) {
        case GA_MOD_AND:
            for (int i = 0; i < cml1; ++i) t[i] &= i < n ? s[i] : fill;
            return;
        case GA_MOD_OR:
            for (int i = 0; i < cml1; ++i) t[i] |= i < n ? s[i] : fill;
            return;
        case GA_MOD_XOR:
            for (int i = 0; i < cml1; ++i) t[i] ^= i < n ? s[i] : fill;
            return;
        default:
            // One byte at a time from the first: a source overlapping the
            // target further on repeats its first bytes.
            for (int i = 0; i < n; ++i) t[i] = s[i];
            for (int i = n; i < cml1; ++i) t[i] = fill;
            return;
    }
}

// Code 40: the source translated through the 256-byte table into the target,
// or in place when the target has no position; as many bytes as the
// shorter of the two holds, from the last to the first.
void satran() {
    char *table = nullptr;
    char *src = nullptr;
    int tablen = 0;
    int srclen = 0;
    if (!saeval(cnc->cnfld4, &table, &tablen) || !saeval(cnc->cnfld3, &src, &srclen)) return;
    if (tablen < GA_TABLEN) return safail();
    char *dst = src;
    int dstlen = srclen;
    FLD *target = cnc->cnfld1;
    if (target != nullptr && target->fdpkind != POS_NONE) {
        if (!satarget(target, &dst, &dstlen)) return;
    } else if (!scwritable(dst, dstlen)) {
        scbad();
        return;
    }
    int n = dstlen < srclen ? dstlen : srclen;
    vrktr256(dst, src, n, reinterpret_cast<const unsigned char *>(table));
}

}  // namespace

// samoveops: evaluates the target (cnfld1) into cmp1/cml1 and the source
// (cnfld3) into cmp3/cml3, the target first when the source borrows its
// length. Returns 1 when both can be used, else 0 (already counted).
int samoveops() {
    FLD *dst = cnc->cnfld1;
    FLD *src = cnc->cnfld3;
    if (dst == nullptr || src == nullptr) return 0;
    if (src->fdlkind == LEN_OP1) {
        if (!satarget(dst, &cmp1, &cml1) || !saeval(src, &cmp3, &cml3)) return 0;
    } else if (!saeval(src, &cmp3, &cml3) || !satarget(dst, &cmp1, &cml1)) {
        return 0;
    }
    return 1;
}

// pdaget: the digits of the operand f as last evaluated (fddata, fddlen),
// most significant first, followed by the sign nibble (10 to 14; F is read as
// C). Packed fields lose their leading zero bytes; zoned fields give the low
// nibble of every byte, the last one read with its sign (overpunch letters,
// the ASCII sign) and a literal's minus; binary operands give
// the digits of their value. Returns the index of the last digit, or -1 when
// the operand is not a valid decimal number of at most 31 digits.
int pdaget(int *digits, FLD *f) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(f->fddata);
    int n = f->fddlen;
    int count = 0;
    int sign = 0;
    switch (f->fdtype) {
        case STR_PACKED: {
            if (p == nullptr) return -1;
            while (n > 0 && *p == 0) {
                ++p;
                --n;
            }
            if (n == 0) return -1;
            for (int i = 0; i < n; ++i) {
                int hi = p[i] >> PK_SHIFT;
                int lo = p[i] & PK_DIGIT;
                if (hi > 9) return -1;
                if (i != 0 || hi != 0 || n == 1) {
                    if (count == PDA_MAXDIG) return -1;
                    digits[count++] = hi;
                }
                if (i == n - 1) {
                    sign = lo;
                } else {
                    if (lo > 9 || count == PDA_MAXDIG) return -1;
                    digits[count++] = lo;
                }
            }
            break;
        }
        case STR_ZONED: {
            if (p == nullptr || n < 1 || n > PDA_MAXDIG) return -1;
            sign = (f->fdpflags & FDP_MINUS) ? PK_MINUS : PK_PLUS;
            for (int i = 0; i < n; ++i) {
                int d = p[i] & PK_DIGIT;
                // The last byte may carry the sign: an overpunch letter or
                // the ASCII sign (0x70-0x79). Other bytes give their low half.
                int lastsign = i == n - 1 ? cvzlast(p[i], &d) : 0;
                if (lastsign < 0) sign = PK_MINUS;
                if (d > 9) return -1;
                digits[count++] = d;
            }
            break;
        }
        case STR_BIN: {
            int64_t v = 0;
            if (f->fdpkind == POS_VALUE)
                v = f->fdpval;
            else if (f->fdpflags & FDP_VALUE)
                v = f->fdlval;
            else if (p == nullptr || cvib(&v, f->fddata, n) != 0)
                return -1;
            sign = v < 0 ? PK_MINUS : PK_PLUS;
            uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
            int tmp[PDA_DIGITS];
            int k = 0;
            do {
                tmp[k++] = static_cast<int>(mag % 10);
                mag /= 10;
            } while (mag != 0);
            while (k > 0) digits[count++] = tmp[--k];
            break;
        }
        default: return -1;
    }
    if (sign < PK_MINSIGN) return -1;
    if (sign == PK_SIGNF) sign = PK_PLUS;
    digits[count] = sign;
    return count - 1;
}

// pdaput: writes digits[0..last] and the sign digits[last+1] as packed
// decimal into the len bytes at target: entries above 9 carry into their left
// neighbour first, bytes beyond the digits are 0x00. Digits that do not fit
// (a carry out of the first entry, non-zero digits left over) raise the
// return code to 8; the target then holds the low-order digits. Returns 0.
int pdaput(int *digits, int last, char *target, int len) {
    for (int k = last; k > 0; --k) {
        if (digits[k] > 9) {
            digits[k - 1] += digits[k] / 10;
            digits[k] %= 10;
        }
    }
    if (digits[0] > 9) {
        setret(RC_OPFAIL);
        digits[0] %= 10;
    }
    int sign = digits[last + 1] & PK_DIGIT;
    int k = last;  // the next digit to place, from the right
    if (len >= 1) {
        target[len - 1] = static_cast<char>(digits[k--] << PK_SHIFT | sign);
        for (int i = len - 2; i >= 0; --i) {
            int lo = k >= 0 ? digits[k--] : 0;
            int hi = k >= 0 ? digits[k--] : 0;
            target[i] = static_cast<char>(hi << PK_SHIFT | lo);
        }
    }
    for (; k >= 0; --k) {
        if (digits[k] != 0) {
            setret(RC_OPFAIL);
            break;
        }
    }
    return 0;
}

// qvlsa: ADD, SUB, MULT or DIV of the node cnc: evaluates the remainder
// field, the two values and the result field, then takes the packed path
// (ADD/SUB of a packed value), the 32-bit path, or for products and
// quotients that do not fit it the decimal path. Returns 0.
int qvlsa() {
    int op = cnc->type2;
    if (op != CN2_ADD && op != CN2_SUB && op != CN2_MULT && op != CN2_DIV) errlogic(LOGIC_NOTARITH);
    SAOPND r = {};
    SAOPND a = {};
    SAOPND b = {};
    SAOPND t = {};
    bool hasrem = op == CN2_DIV && cnc->cnfld2 != nullptr;
    if (hasrem && !saopnd(cnc->cnfld2, &r)) return 0;
    if (!saopnd(cnc->cnfld3, &a) || !saopnd(cnc->cnfld4, &b)) return 0;
    if (cnc->cnfld1 != nullptr && !saopnd(cnc->cnfld1, &t)) return 0;
    const SAOPND *res = cnc->cnfld1 != nullptr ? &t : &b;
    // A number stands for no bytes that could take a result.
    if (res->value || (hasrem && r.value)) {
        safail();
        return 0;
    }
    if (!scwritable(res->addr, res->len) || (hasrem && !scwritable(r.addr, r.len))) {
        scbad();
        return 0;
    }
    if ((op == CN2_ADD || op == CN2_SUB) && a.type == STR_PACKED)
        sapacked(op, &a, &b, res);
    else
        sabinary(op, &a, &b, res, hasrem ? &r : nullptr);
    return 0;
}

// cvxx: converts the source (cnfld3) into the target (cnfld1) by conversion
// code `code`, with the fourth operand's literal as edit mask for
// conversions to display text, display numbers read and written in the
// node's sign form (GA_SIGN_ bits; 0: the overpunch letters in the last
// digit). A value operand as source gives its 4-byte binary value. Returns
// -1 when an operand could not be evaluated, 1 for a code without a
// conversion, else the routine's result (0 success).
int cvxx(int code) {
    FLD *src = cnc->cnfld3;
    FLD *dst = cnc->cnfld1;
    if (!saeval(src, &cmp3, &cml3) || !satarget(dst, &cmp1, &cml1)) return -1;
    // A value operand's bytes are its 4-byte binary number.
    char number[SA_VALUE_LEN];
    const char *sp = cmp3;
    int sl = cml3;
    if (src->fdpflags & FDP_VALUE) {
        cvli4(number, src->fdlval);
        sp = number;
        sl = SA_VALUE_LEN;
    }
    FLD *m = cnc->cnfld4;
    const char *mask = cnc->type2 == CN2_CONV && m != nullptr ? m->fddata : nullptr;
    int tlen = cml1;
    int zsign = cnc->type3 & (GA_SIGN_ASCII | GA_SIGN_LEAD);  // the CVZ_ bits
    switch (code) {
        case STR_BIN << GA_CONV_SHIFT | STR_BIN: return cvii(cmp1, cml1, sp, sl);
        case CVC_UNPKB:
        case STR_BIN << GA_CONV_SHIFT | STR_ZONED: return cvicz(cmp1, cml1, sp, sl, mask, zsign);
        case CVC_CVD: return cvip(cmp1, cml1, sp, sl);
        case CVC_PACKB: return cvciz(cmp1, cml1, sp, sl, zsign);
        case CVC_PACK: return cvcpz(cmp1, cml1, sp, sl, zsign);
        case CVC_CVH:
            if (dst->fdlkind == LEN_REST && static_cast<int64_t>(tlen) > int64_t{2} * sl)
                tlen = 2 * sl;
            return cvch(cmp1, tlen, sp, sl);
        case CVC_CVB: return cvpi(cmp1, cml1, sp, sl);
        case CVC_UNPK:
        case STR_PACKED << GA_CONV_SHIFT | STR_ZONED: return cvpcz(cmp1, cml1, sp, sl, mask, zsign);
        case GA_TYPE_HEX << GA_CONV_SHIFT | STR_CHAR:
            if (dst->fdlkind == LEN_REST && tlen > sl / 2) tlen = sl / 2;
            return cvhc(cmp1, tlen, sp, sl);
        default: return 1;
    }
}

// qvlsaop: carries out the node cnc: pointer assignment, record length,
// return code, arithmetic, MOVE, modify, translate or convert. Returns 0;
// an operation code of another kind ends the run (logic error 21001).
int qvlsaop() {
    switch (cnc->type2) {
        case CN2_SETPTR:
        case CN2_LRECL:
        case CN2_RETCD: sasetval(); break;
        case CN2_ADD:
        case CN2_SUB:
        case CN2_MULT:
        case CN2_DIV: qvlsa(); break;
        case CN2_MOVE:
        case CN2_LET: samove(); break;
        case CN2_TRAN: satran(); break;
        case CN2_CONV: {
            int rc = cvxx(cnc->cnval);
            if (rc != 0 && rc != -1) safail();
            break;
        }
        default: errlogic(LOGIC_NOTARITH);
    }
    return EX_NEXT;
}

// Record compression and expansion: COMPRESS encodes the runs of equal bytes
// of a field, EXPAND restores the field from that form. The format is
// laid out in qvlscx.h; what one run compresses another run expands.
#include "qvlscx.h"

#include <cstdint>
#include <cstring>

#include "qvlcm.h"
#include "qvlcn.h"
#include "qvlerr.h"
#include "qvlfld.h"
#include "qvlsa.h"
#include "qvlss.h"
#include "vrkgcore.h"

unsigned char *dd1;        // next output byte
const unsigned char *ss1;  // input: start of the element being made or read
const unsigned char *ss2;  // input: end of a literal, start of a run, or element data
int mcl;                   // the current element's length minus 1
int cxflag;                // the current element's type bits

namespace {

unsigned char *cxdend;  // one past the target's last byte: output stops before it
char *cxwork;           // copy of the source of an in-place operation (id "cxw"), kept
int cxworklen;          // its length

const char CX_WORKID[] = "cxw";
const unsigned char CX_BLANKBYTE = 0x20;  // the byte a CX_BLANK run stands for
const int CX_BYTESHIFT = 8;               // bits of one byte in the header's N

// The header length for an element of mcl + 1 bytes.
int cxhdrlen(int n) {
    if (n <= CX_SHORTN) return CX_SHORTLEN;
    return n <= CX_MIDN ? CX_MIDLEN : CX_LONGLEN;
}

// Makes sure `need` more output bytes fit before the target's end; a target
// that is too small ends the run.
inline void cxroom(int64_t need) {
    if (need > cxdend - dd1) cxerr(CXF_FULL);
}

// Writes n literal bytes from p as literal elements (more than one only when
// n exceeds the longest element).
void cxlit(const unsigned char *p, int64_t n) {
    cxflag = CX_LIT;
    while (n > 0) {
        int64_t piece = n <= int64_t{CX_LONGN} + 1 ? n : int64_t{CX_LONGN} + 1;
        mcl = static_cast<int>(piece - 1);
        cxroom(cxhdrlen(mcl) + piece);
        dolen();
        std::memcpy(dd1, p, static_cast<size_t>(piece));
        dd1 += piece;
        p += piece;
        n -= piece;
    }
}

// Writes a run of n bytes x as run elements of the type x calls for.
void cxrun(unsigned char x, int64_t n) {
    cxflag = x == CX_BLANKBYTE ? CX_BLANK : x == 0 ? CX_ZERO : CX_BYTE;
    int data = cxflag == CX_BYTE ? 1 : 0;
    while (n > 0) {
        int64_t piece = n <= int64_t{CX_LONGN} + 1 ? n : int64_t{CX_LONGN} + 1;
        mcl = static_cast<int>(piece - 1);
        cxroom(cxhdrlen(mcl) + data);
        dolen();
        if (data) *dd1++ = x;
        n -= piece;
    }
}

// The first byte at or after p that starts a run: one followed by an equal
// byte and either a third equal byte or itself a blank or 0x00. Bytes past
// `end` count as different. Returns `end` when there is none.
const unsigned char *cxrunstart(const unsigned char *p, const unsigned char *end) {
    while (end - p >= 2) {
        unsigned char x = p[0];
        if (p[1] == x && (x == CX_BLANKBYTE || x == 0 || (end - p >= 3 && p[2] == x))) return p;
        ++p;
    }
    return end;
}

// COMPRESS of srclen bytes at src into the dstlen bytes at dst; returns the
// number of bytes written, end marker included.
int64_t cxpack(const unsigned char *src, int64_t srclen, unsigned char *dst, int64_t dstlen) {
    dd1 = dst;
    cxdend = dst + dstlen;
    const unsigned char *end = src + srclen;
    ss1 = src;
    while (ss1 < end) {
        ss2 = cxrunstart(ss1, end);
        if (ss2 > ss1) cxlit(ss1, ss2 - ss1);
        if (ss2 == end) break;
        unsigned char x = *ss2;
        const unsigned char *after = ss2 + 1;
        while (after < end && *after == x) ++after;
        cxrun(x, after - ss2);
        ss1 = after;
    }
    cxroom(1);
    *dd1++ = CX_END;
    return dd1 - dst;
}

// Decodes the header at ss1, which is `avail` bytes long up to and with the
// source's last byte, into mcl and cxflag; returns the header's length. A
// header that does not end inside the source ends the run.
int cxhdrget(int64_t avail) {
    unsigned char b0 = ss1[0];
    if (b0 >= CX_LONGBASE) {
        if (avail < CX_LONGLEN) cxerr(CXF_SHORT);
        cxflag = (b0 & CX_LONGTYPE) << CX_TYPESHIFT;
        char number[CX_LONGLEN] = {};
        std::memcpy(number + CX_LONGLEN - CX_NLEN, ss1 + 1, CX_NLEN);
        mcl = cvil4(number);
        return CX_LONGLEN;
    }
    cxflag = b0 & CX_TYPEBITS;
    if (b0 & CX_MIDFLAG) {
        if (avail < CX_MIDLEN) cxerr(CXF_SHORT);
        mcl = (b0 & CX_MIDHI) << CX_BYTESHIFT | ss1[1];
        return CX_MIDLEN;
    }
    mcl = b0 & CX_SHORTN;
    return CX_SHORTLEN;
}

// EXPAND of the srclen bytes at src, whose last byte is not examined, into
// the dstlen bytes at dst; returns the number of bytes written.
int64_t cxunpack(const unsigned char *src, int64_t srclen, unsigned char *dst, int64_t dstlen) {
    dd1 = dst;
    cxdend = dst + dstlen;
    int64_t last = srclen - 1;  // index of the source's last byte
    ss1 = src;
    while (ss1 - src < last) {
        if (*ss1 == CX_END) cxerr(CXF_EARLYEND);
        int64_t at = ss1 - src;
        int hlen = cxhdrget(last - at + 1);
        ss2 = ss1 + hlen;
        int64_t data = cxflag == CX_LIT ? int64_t{mcl} + 1 : cxflag == CX_BYTE ? 1 : 0;
        if ((dd1 - dst) + mcl >= dstlen) cxerr(CXF_FULL);
        if (at + hlen + data - 1 >= last) cxerr(CXF_SHORT);
        size_t count = static_cast<size_t>(mcl) + 1;
        switch (cxflag) {
            case CX_BLANK: std::memset(dd1, CX_BLANKBYTE, count); break;
            case CX_ZERO: std::memset(dd1, 0, count); break;
            case CX_BYTE: std::memset(dd1, *ss2, count); break;
            default: std::memcpy(dd1, ss2, count); break;
        }
        dd1 += count;
        ss1 = ss2 + data;
    }
    return dd1 - dst;
}

// True when the n1 bytes at a and the n2 bytes at b have a byte in common.
bool cxoverlap(const char *a, int n1, const char *b, int n2) {
    if (n1 <= 0 || n2 <= 0) return false;
    uintptr_t x = reinterpret_cast<uintptr_t>(a);
    uintptr_t y = reinterpret_cast<uintptr_t>(b);
    return x < y + static_cast<uintptr_t>(n2) && y < x + static_cast<uintptr_t>(n1);
}

// True when the node works in place: its first operand has no position.
bool cxinplace() {
    return cnc->cnfld1 == nullptr || cnc->cnfld1->fdpkind == POS_NONE;
}

// The bytes an in-place target may take from the source's first byte: up to
// the end of the record area for a source in the record, of the area outside
// the record that holds it, or the source itself for a literal.
int64_t cxinroom() {
    const FLD *src = cnc->cnfld3;
    if (src == nullptr || src->fdpkind == POS_ADDR) return cml3;
    if (src->fdpflags & FDP_KNOWN) return specend != nullptr ? specend - cmp3 : cml3;
    return (aacmcir + aarecarea()) - cmp3;
}

// The source of an in-place operation copied to the module's work copy, so
// that the result can be built over the source; returns the copy.
const char *cxcopy() {
    if (cml3 > cxworklen) {
        if (cxwork != nullptr) vrkgcorf(&cxwork, CX_WORKID);
        cxwork = vrkgnew<char>(cml3, -1, CX_WORKID);
        cxworklen = cml3;
    }
    if (cml3 > 0) std::memcpy(cxwork, cmp3, static_cast<size_t>(cml3));
    return cxwork;
}

// Evaluates the source of an in-place operation into cmp3/cml3; false when it
// cannot be used (the evaluation has counted the failure).
bool cxsource() {
    FLD *src = cnc->cnfld3;
    if (src == nullptr || !poselem(src) || cmerrsc) return false;
    if (src->fdpflags & FDP_VALUE) return false;  // a number is not a field
    cmp3 = cmfldpos;
    cml3 = cmfldlen;
    return cml3 >= 0;
}

}  // namespace

// dolen: writes the header for mcl and cxflag at dd1 and advances dd1.
void dolen() {
    if (mcl <= CX_SHORTN) {
        *dd1++ = static_cast<unsigned char>(cxflag | mcl);
    } else if (mcl <= CX_MIDN) {
        *dd1++ = static_cast<unsigned char>(cxflag | CX_MIDFLAG | mcl >> CX_BYTESHIFT);
        *dd1++ = static_cast<unsigned char>(mcl);
    } else {
        *dd1++ = static_cast<unsigned char>(CX_LONGBASE + (cxflag >> CX_TYPESHIFT));
        // N is an unsigned 24-bit number: the low three bytes of its 32-bit form.
        char number[CX_LONGLEN];
        cvli4(number, mcl);
        std::memcpy(dd1, number + CX_LONGLEN - CX_NLEN, CX_NLEN);
        dd1 += CX_NLEN;
    }
}

// qvlscx: COMPRESS or EXPAND of cmp3/cml3 into cmp1/cml1 for the node cnc
// (see qvlscx.h). Returns 0.
int qvlscx() {
    int code = cnc->type2;
    if (code != CN2_COMPRESS && code != CN2_EXPAND) cxerr(CXF_BADOP);
    bool inplace = cxinplace();
    if (inplace) {
        int64_t room = cml3 >= 0 ? cxinroom() : 0;
        cmp1 = cmp3;
        cml1 = room > INT32_MAX ? INT32_MAX : static_cast<int>(room);
    }
    if (cml1 < 1 || cml3 < 0) cxerr(CXF_LENGTH);
    if (!inplace && cxoverlap(cmp1, cml1, cmp3, cml3)) cxerr(CXF_OVERLAP);
    // An operand in the record cannot lie in front of it; one in an area
    // outside the record may lie anywhere in storage.
    const FLD *target = inplace ? cnc->cnfld3 : cnc->cnfld1;
    bool inrecord =
        target != nullptr && target->fdpkind != POS_ADDR && (target->fdpflags & FDP_KNOWN) == 0;
    if (inrecord && reinterpret_cast<uintptr_t>(cmp1) < reinterpret_cast<uintptr_t>(aacmcir))
        cxerr(CXF_BEFORE);
    const char *src = inplace ? cxcopy() : cmp3;
    const unsigned char *in = reinterpret_cast<const unsigned char *>(src);
    unsigned char *out = reinterpret_cast<unsigned char *>(cmp1);
    int64_t written =
        code == CN2_COMPRESS ? cxpack(in, cml3, out, cml1) : cxunpack(in, cml3, out, cml1);
    cmlrecl = static_cast<int>(written);
    cmset4(ux + UX_LRECL, cmlrecl);
    return 0;
}

// qvlscxop: evaluates the operands of COMPRESS or EXPAND as for MOVE and
// carries the operation out; returns EX_NEXT.
int qvlscxop() {
    if (cxinplace() ? cxsource() : samoveops() != 0) qvlscx();
    return EX_NEXT;
}

// Record compression and expansion (qvlscx.cpp): COMPRESS and EXPAND.
//
// The compressed form is a sequence of elements ended by one byte CX_END.
// An element is a header, for some types followed by data; N below is the
// element's byte count minus 1:
//
//   type      bits   element                       data after the header
//   CX_LIT    0x00   N + 1 bytes as they are       the N + 1 bytes
//   CX_BLANK  0x40   a run of N + 1 blanks (0x20)  none
//   CX_ZERO   0x80   a run of N + 1 bytes 0x00     none
//   CX_BYTE   0xC0   a run of N + 1 copies of x    the byte x
//
//   N              header  byte 0                          further bytes
//   0-31           1       type bits | N                   -
//   32-4095        2       type bits | 0x20 | (N >> 8)     N & 0xFF
//   4096-16777215  4       0xF0 + (type bits >> 6)         N, 24-bit big-endian
//
// Byte 0 tells the forms apart: CX_END ends the elements, any other value of
// 0xF0 or more is the 4-byte form, otherwise bit 0x20 marks the 2-byte form.
#pragma once

// The compressed format.
enum : int {
    CX_END = 0xFE,        // end marker after the last element
    CX_LIT = 0x00,        // type bits: literal bytes
    CX_BLANK = 0x40,      // type bits: a run of blanks
    CX_ZERO = 0x80,       // type bits: a run of bytes 0x00
    CX_BYTE = 0xC0,       // type bits: a run of one other byte, which follows the header
    CX_TYPEBITS = 0xC0,   // where the type sits in byte 0 of the short forms
    CX_TYPESHIFT = 6,     // type bits >> CX_TYPESHIFT = type number 0-3
    CX_MIDFLAG = 0x20,    // byte 0 of the 2-byte form carries this bit
    CX_SHORTN = 0x1F,     // N of the 1-byte form, and its largest value
    CX_MIDHI = 0x0F,      // the high bits of N in byte 0 of the 2-byte form
    CX_MIDN = 4095,       // largest N of the 2-byte form
    CX_LONGBASE = 0xF0,   // byte 0 of the 4-byte form: this plus the type number
    CX_LONGTYPE = 0x03,   // the type number in byte 0 of the 4-byte form
    CX_LONGN = 0xFFFFFF,  // largest N of the 4-byte form; longer elements are split
    CX_SHORTLEN = 1,      // header lengths of the three forms
    CX_MIDLEN = 2,
    CX_LONGLEN = 4,
    CX_NLEN = 3,  // bytes of N in the 4-byte form
};

// Faults of the operation: each ends the run with logic error 23700 + n.
enum : int {
    CXF_BADOP = 0,     // qvlscx called for an operation other than COMPRESS or EXPAND
    CXF_OVERLAP = 1,   // source and target have a byte in common
    CXF_EARLYEND = 3,  // EXPAND met the end marker before the source's last byte
    CXF_SHORT = 4,     // an EXPAND element reaches the source's last byte or beyond
    CXF_FULL = 5,      // the output does not fit in the target
    CXF_LENGTH = 6,    // target length below 1 or source length below 0
    CXF_BEFORE = 7,    // the target starts before the current record
};

// State of the operation being carried out, rebuilt on every call.
extern unsigned char *dd1;        // next output byte
extern const unsigned char *ss1;  // input: start of the element being made or read
extern const unsigned char *ss2;  // input: end of a literal, start of a run, or element data
extern int mcl;                   // the current element's length minus 1 (its N)
extern int cxflag;                // the current element's type bits (CX_LIT ... CX_BYTE)

// qvlscx: compresses (COMPRESS, code 38) or expands (EXPAND, code 39) the
// source cmp3/cml3 into the target cmp1/cml1 for the node cnc, whose
// operands have just been evaluated. A node whose first operand has no
// position works in place: the result replaces the source, and the target
// reaches from the source's first byte to the end of the area holding it.
// Sets cmlrecl and UXLRECL to the number of bytes written. Returns 0; a
// fault ends the run through cxerr.
int qvlscx();

// qvlscxop: the executor of codes 38 and 39 for the node cnc: evaluates the
// operands as MOVE does (nothing more happens when that fails) and calls
// qvlscx. Returns the executor result EX_NEXT.
int qvlscxop();

// dolen: writes the header for mcl and cxflag at dd1 and advances dd1 past
// it. The caller has made sure it fits.
void dolen();

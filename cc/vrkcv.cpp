// Conversions between the number forms that data records carry: display
// decimal, hexadecimal text, packed decimal, big-endian binary fields of any
// length and the 32- and 64-bit integers the program computes with. Every
// routine works on explicit lengths, reports bad data or overflow by its
// result and never allocates, prints or ends the run. Magnitudes are carried
// unsigned so that the most negative integers convert without overflow.
#include "vrkcv.h"

#include <cstring>

#include "vrkedt.h"

enum : int {
    CV_OK = 0,
    CV_FAIL = 1,         // invalid data, value does not fit, length out of range
    CV_BADHEX = 2,       // cvhc: text that is not hexadecimal
    CV_PACKLONG = 8888,  // cvlp, cvbp: packed target longer than CV_PACKMAX
    CV_PACKMAX = 16,     // longest packed target of cvlp and cvbp
    CV_DISPMAX = 32,     // longest display target of cvlc and cvbc
    CV_MASKMAX = 40,     // longest generated all-"9" mask of cvpc
    CV_CANONMAX = 47,    // canonical text of rmvb: sign and digits, NUL not counted
    CV_CANONLIM = 32,    // cvcl, cvcb: canonical texts this long cannot fit
    CV_LWIDTH = 4,       // bytes of a 32-bit integer
    CV_BWIDTH = 8,       // bytes of a 64-bit integer
    GETX_SEP = 187,      // getx: blank or comma
    GETX_BAD = 238,      // getx: any other character that is no hex digit
    NIB_BITS = 4,
    NIB_MASK = 0x0f,
    NIB_DIGITMAX = 9,
    NIB_SIGNPOS = 0x0c,  // sign half-bytes written: positive and negative
    NIB_SIGNNEG = 0x0d,
    NIB_NEGB = 0x0b,  // the other negative sign half-byte read
    BYTE_BITS = 8,
    BYTE_MASK = 0xff,
    BYTE_TOPBIT = 0x80,
    BYTE_MAX = 255,  // a 1-byte binary field is unsigned
    DEC_BASE = 10,
    PAIR_BASE = 100,  // two packed digits at a time
};

// Zoned overpunch letters of a display number's last character, by digit:
// positive and negative.
static const char zonepos[] = "{ABCDEFGHI";
static const char zoneneg[] = "}JKLMNOPQR";

// The ASCII sign convention (the default of COBOL compilers on ASCII
// systems): a negative last digit d is written as the byte 0x70 + d, "p"
// to "y"; a positive one stays a plain digit.
enum : int {
    ZONE_ASCIINEG = 0x70,  // -0; -9 is ZONE_ASCIINEG + 9
    ZONE_ASCIILAST = 0x79,
};

// Zoned numbers of EBCDIC data: a digit's zone is F; the zone of the last
// byte is its sign, C positive and D negative (the EBCDIC codes of "{",
// "A"-"I" and "}", "J"-"R").
enum : int {
    ZONE_EBCPOS = 0xc0,
    ZONE_EBCNEG = 0xd0,
    ZONE_EBCDIGIT = 0xf0,
    ZONE_MASK = 0xf0,
};

// cvzlast: the digit and sign of the last byte of a display or zoned
// number. A plain digit is positive; "{" and "A"-"I" are +0 to +9, "}" and
// "J"-"R" -0 to -9 (the overpunch letters); 0x70-0x79 are -0 to -9 (the
// ASCII sign). In EBCDIC, the zones F and C are positive, D negative.
// Returns 1 (positive) or -1 (negative) with *digit set, or 0 when the
// byte is none of these (*digit unchanged).
int cvzlast(unsigned char b, int *digit) {
    if (b >= '0' && b <= '9') {
        *digit = b - '0';
        return 1;
    }
    int zone = b & ZONE_MASK;
    if ((b & NIB_MASK) <= NIB_DIGITMAX &&
        (zone == ZONE_EBCDIGIT || zone == ZONE_EBCPOS || zone == ZONE_EBCNEG)) {
        *digit = b & NIB_MASK;
        return zone == ZONE_EBCNEG ? -1 : 1;
    }
    if (b >= ZONE_ASCIINEG && b <= ZONE_ASCIILAST) {
        *digit = b - ZONE_ASCIINEG;
        return -1;
    }
    if (b == '\0') return 0;
    if (const char *p = strchr(zonepos, b)) {
        *digit = static_cast<int>(p - zonepos);
        return 1;
    }
    if (const char *n = strchr(zoneneg, b)) {
        *digit = static_cast<int>(n - zoneneg);
        return -1;
    }
    return 0;
}

// cvzdig: the zoned number src (n bytes) as its significant digits and its
// sign, for an exact comparison. Every byte but the last must be a digit,
// "0"-"9" or, in EBCDIC data, 0xF0-0xF9; the last is a digit with its sign
// as cvzlast reads it. The digits without leading zeros go to digits as
// the characters "0"-"9", most significant first, at most max of them
// (none for zero); *negative is the sign (also that of a negative zero).
// Returns their count, or -1 when src is no zoned number (no byte, a byte
// that is no digit) or has more than max significant digits.
int cvzdig(const char *src, int n, char *digits, int max, bool *negative) {
    if (n < 1) return -1;
    const unsigned char *b = reinterpret_cast<const unsigned char *>(src);
    int last = 0;
    int sign = cvzlast(b[n - 1], &last);
    if (sign == 0) return -1;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        int d = last;
        if (i < n - 1) {
            bool digit = (b[i] >= '0' && b[i] <= '9') ||
                         ((b[i] & ZONE_MASK) == ZONE_EBCDIGIT && (b[i] & NIB_MASK) <= NIB_DIGITMAX);
            if (!digit) return -1;
            d = b[i] & NIB_MASK;
        }
        if (count == 0 && d == 0) continue;
        if (count == max) return -1;
        digits[count++] = static_cast<char>('0' + d);
    }
    *negative = sign < 0;
    return count;
}

// ----------------------------------------------------------------------
// Hexadecimal text

// getx: returns the value 0-15 of a hexadecimal digit (either case), 187 for
// a blank or comma, 238 for anything else.
int getx(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + DEC_BASE;
    if (c >= 'a' && c <= 'f') return c - 'a' + DEC_BASE;
    if (c == ' ' || c == ',') return GETX_SEP;
    return GETX_BAD;
}

// cvch: writes the n source bytes as 2n upper-case hexadecimal characters at
// the start of target (tlen bytes; the rest is left alone). Returns 0, or 1
// when tlen < 2n (nothing written).
int cvch(char *target, int tlen, const char *src, int n) {
    static const char hexdigit[] = "0123456789ABCDEF";
    if (n < 0 || tlen < 2 * n) return CV_FAIL;
    for (int i = 0; i < n; ++i) {
        unsigned char b = static_cast<unsigned char>(src[i]);
        target[2 * i] = hexdigit[b >> NIB_BITS];
        target[2 * i + 1] = hexdigit[b & NIB_MASK];
    }
    return CV_OK;
}

// Skips blanks and commas of src from *i on.
static void cvhsep(const char *src, int m, int *i) {
    while (*i < m && getx(static_cast<unsigned char>(src[*i])) == GETX_SEP) ++*i;
}

// cvhc: decodes the hexadecimal text src (m characters) into target (n
// bytes), one byte per pair of digits. Blanks and commas may stand before and
// inside a pair; a pair whose second digit is only followed by separators up
// to the end takes 0 as that digit, and a lone last digit writes "*" and makes
// the result 1. The target is never written beyond its n bytes: pairs that
// find no byte left are still checked, and make the result 1 with the target
// holding the first n bytes. Text that is not hexadecimal, or holds no digit,
// fills the whole target with "*" and returns 2. Otherwise returns 0.
int cvhc(char *target, int n, const char *src, int m) {
    int out = 0;  // bytes produced, written or not
    int rc = CV_OK;
    bool bad = false;  // a character that is neither digit nor separator
    int i = 0;
    while (!bad) {
        cvhsep(src, m, &i);
        if (i >= m) break;
        int high = getx(static_cast<unsigned char>(src[i++]));
        if (high > NIB_MASK) {
            bad = true;
            break;
        }
        int before = i;
        cvhsep(src, m, &i);
        int low = 0;  // a pair cut off by separators at the end takes 0
        if (i >= m && i == before) {
            // A lone last digit: its byte is marked as unknown.
            if (out < n) target[out] = '*';
            ++out;
            rc = CV_FAIL;
            break;
        }
        if (i < m) {
            low = getx(static_cast<unsigned char>(src[i++]));
            bad = low > NIB_MASK;
            if (bad) break;
        }
        if (out < n)
            target[out] = static_cast<char>(high << NIB_BITS | low);
        else
            rc = CV_FAIL;  // more pairs than target bytes
        ++out;
    }
    if (bad || out == 0) {
        if (n > 0) memset(target, '*', n);
        return CV_BADHEX;
    }
    return rc;
}

// ----------------------------------------------------------------------
// Packed decimal

// Writes the magnitude mag with the sign of neg as a packed number over the n
// target bytes: last digit and sign (C or D) in the last byte, the other
// digits two per byte to the left, bytes left over zero. Returns 8888 for
// n > 16, 1 for n < 1 or when digits remain (the target then holds the
// low-order digits), else 0.
static int cvmagp(char *target, int n, uint64_t mag, bool neg) {
    if (n > CV_PACKMAX) return CV_PACKLONG;
    if (n < 1) return CV_FAIL;
    int sign = neg ? NIB_SIGNNEG : NIB_SIGNPOS;
    target[n - 1] = static_cast<char>((mag % DEC_BASE) << NIB_BITS | sign);
    mag /= DEC_BASE;
    for (int i = n - 2; i >= 0; --i) {
        int low = static_cast<int>(mag % DEC_BASE);
        mag /= DEC_BASE;
        int high = static_cast<int>(mag % DEC_BASE);
        mag /= DEC_BASE;
        target[i] = static_cast<char>(high << NIB_BITS | low);
    }
    return mag != 0 ? CV_FAIL : CV_OK;
}

// Magnitude of a signed value, the most negative one included.
static uint64_t cvmag(int64_t value) {
    return value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

// Signed value of a magnitude known to fit: mag <= 2^63 when neg, else < 2^63.
static int64_t cvsigned(uint64_t mag, bool neg) {
    if (!neg) return static_cast<int64_t>(mag);
    if (mag == 0) return 0;
    return -static_cast<int64_t>(mag - 1) - 1;
}

// cvlp: writes value as a packed number of n bytes (1 to 16). Returns 0, 1
// when it does not fit (low-order digits kept) or n < 1, 8888 when n > 16.
int cvlp(char *target, int n, int32_t value) {
    return cvmagp(target, n, cvmag(value), value < 0);
}

// cvbp: as cvlp for a 64-bit value.
int cvbp(char *target, int n, int64_t value) {
    return cvmagp(target, n, cvmag(value), value < 0);
}

// Reads the packed field src (n bytes) into a magnitude and a sign. Leading
// 0x00 bytes are skipped; every other half-byte but the last must be a digit
// and the last a sign (B and D negative). posmax is the largest positive
// value allowed; a negative one may reach posmax + 1. Returns 0 or 1.
static int cvpmag(uint64_t *mag, bool *neg, const char *src, int n, uint64_t posmax) {
    const unsigned char *b = reinterpret_cast<const unsigned char *>(src);
    int i = 0;
    while (i < n && b[i] == 0) ++i;
    if (i >= n) return CV_FAIL;
    uint64_t u = 0;
    for (; i < n - 1; ++i) {
        unsigned high = b[i] >> NIB_BITS, low = b[i] & NIB_MASK;
        if (high > NIB_DIGITMAX || low > NIB_DIGITMAX) return CV_FAIL;
        uint64_t pair = high * DEC_BASE + low;
        if (u > (posmax - pair) / PAIR_BASE) return CV_FAIL;
        u = u * PAIR_BASE + pair;
    }
    unsigned digit = b[n - 1] >> NIB_BITS, sign = b[n - 1] & NIB_MASK;
    if (digit > NIB_DIGITMAX || sign <= NIB_DIGITMAX) return CV_FAIL;
    bool negative = sign == NIB_NEGB || sign == NIB_SIGNNEG;
    uint64_t limit = negative ? posmax + 1 : posmax;
    if (u > (limit - digit) / DEC_BASE) return CV_FAIL;
    *mag = u * DEC_BASE + digit;
    *neg = negative;
    return CV_OK;
}

// cvpl: reads the packed field src (n bytes) into *result. Returns 0, or 1 for
// an empty or all-zero field, a bad digit or sign half-byte, or a value
// outside the 32-bit range (*result is then unchanged).
int cvpl(int32_t *result, const char *src, int n) {
    uint64_t mag = 0;
    bool neg = false;
    if (cvpmag(&mag, &neg, src, n, INT32_MAX) != CV_OK) return CV_FAIL;
    *result = static_cast<int32_t>(cvsigned(mag, neg));
    return CV_OK;
}

// cvpb: as cvpl with the 64-bit range.
int cvpb(int64_t *result, const char *src, int n) {
    uint64_t mag = 0;
    bool neg = false;
    if (cvpmag(&mag, &neg, src, n, INT64_MAX) != CV_OK) return CV_FAIL;
    *result = cvsigned(mag, neg);
    return CV_OK;
}

// ----------------------------------------------------------------------
// Binary fields

// Sign-fill byte of the big-endian field starting at b: 0xFF when its first
// bit is set, else 0x00.
static unsigned char cvfill(const unsigned char *b) {
    return (b[0] & BYTE_TOPBIT) ? BYTE_MASK : 0;
}

// True when the first drop bytes of the field b are sign extension of the rest:
// all equal to the sign fill and the first kept byte's top bit equal to the
// sign.
static bool cvextends(const unsigned char *b, int drop) {
    unsigned char fill = cvfill(b);
    for (int i = 0; i < drop; ++i)
        if (b[i] != fill) return false;
    return (b[drop] & BYTE_TOPBIT) == (fill & BYTE_TOPBIT);
}

// Reads the binary field src (n bytes) as a width-byte two's complement
// number into the low width bytes of *bits (sign-extended to 64 bits). A
// 1-byte field is unsigned; a field longer than width must be sign extension
// of its last width bytes. Returns 0 or 1.
static int cvgeti(uint64_t *bits, const char *src, int n, int width) {
    const unsigned char *b = reinterpret_cast<const unsigned char *>(src);
    if (n < 1) return CV_FAIL;
    if (n == 1) {
        *bits = b[0];
        return CV_OK;
    }
    int drop = n > width ? n - width : 0;
    if (drop > 0 && !cvextends(b, drop)) return CV_FAIL;
    uint64_t u = cvfill(b) ? ~static_cast<uint64_t>(0) : 0;
    for (int i = drop; i < n; ++i) u = u << BYTE_BITS | b[i];
    *bits = u;
    return CV_OK;
}

// cvil: reads the binary field src (n bytes) into *result. A 1-byte field is
// 0-255; a field longer than 4 bytes must be a sign extension of its last 4.
// Returns 0, or 1 (n < 1 or no sign extension; *result unchanged).
int cvil(int32_t *result, const char *src, int n) {
    if (n == CV_LWIDTH) {
        *result = cvil4(src);
        return CV_OK;
    }
    uint64_t bits = 0;
    if (cvgeti(&bits, src, n, CV_LWIDTH) != CV_OK) return CV_FAIL;
    *result = static_cast<int32_t>(static_cast<uint32_t>(bits));
    return CV_OK;
}

// cvib: as cvil with 8 bytes.
int cvib(int64_t *result, const char *src, int n) {
    uint64_t bits = 0;
    if (cvgeti(&bits, src, n, CV_BWIDTH) != CV_OK) return CV_FAIL;
    *result = static_cast<int64_t>(bits);
    return CV_OK;
}

// Writes value big-endian and sign-extended over the n target bytes. One byte
// holds 0-255, two to seven bytes their two's complement range, eight or more
// any value. Returns 0, or 1 when it does not fit or n < 1 (nothing written).
static int cvputi(char *target, int n, int64_t value) {
    if (n < 1) return CV_FAIL;
    if (n == 1) {
        if (value < 0 || value > BYTE_MAX) return CV_FAIL;
    } else if (n < CV_BWIDTH) {
        int64_t top = static_cast<int64_t>(1) << (BYTE_BITS * n - 1);
        if (value < -top || value >= top) return CV_FAIL;
    }
    uint64_t bits = static_cast<uint64_t>(value);
    char fill = static_cast<char>(value < 0 ? BYTE_MASK : 0);
    for (int k = 0; k < n; ++k) {  // k counts bytes from the right
        target[n - 1 - k] =
            k < CV_BWIDTH ? static_cast<char>(bits >> (BYTE_BITS * k) & BYTE_MASK) : fill;
    }
    return CV_OK;
}

// cvli: writes value as a binary field of n bytes (see cvputi). Returns 0 or 1.
int cvli(char *target, int n, int32_t value) {
    if (n == CV_LWIDTH) {
        cvli4(target, value);  // every 32-bit value fits 4 bytes
        return CV_OK;
    }
    return cvputi(target, n, value);
}

// cvbi: as cvli for a 64-bit value.
int cvbi(char *target, int n, int64_t value) {
    return cvputi(target, n, value);
}

// cvii: copies the binary field src (slen bytes) into target (tlen bytes),
// widening with sign-fill bytes (0x00 for an unsigned 1-byte source) and
// narrowing only by dropping sign extension. A 1-byte target is unsigned, so
// it takes only values 0-255. Overlapping fields are allowed. Returns 0, or 1
// (nothing written) when the value does not fit or a length is below 1.
int cvii(char *target, int tlen, const char *src, int slen) {
    const unsigned char *b = reinterpret_cast<const unsigned char *>(src);
    if (tlen < 1 || slen < 1) return CV_FAIL;
    if (tlen >= slen) {
        unsigned char fill = slen == 1 ? 0 : cvfill(b);
        int pad = tlen - slen;
        memmove(target + pad, src, slen);
        memset(target, fill, pad);
        return CV_OK;
    }
    int drop = slen - tlen;
    if (tlen == 1) {
        // Unsigned target: every dropped byte must be zero.
        for (int i = 0; i < drop; ++i)
            if (b[i] != 0) return CV_FAIL;
    } else if (!cvextends(b, drop)) {
        return CV_FAIL;
    }
    memmove(target, src + drop, tlen);
    return CV_OK;
}

// ----------------------------------------------------------------------
// Display decimal

// Appends c to the canonical text being built in out, keeping at most
// CV_CANONMAX characters; *len counts every character, kept or not.
static void cvcadd(char *out, int *len, char c) {
    if (*len < CV_CANONMAX) out[*len] = c;
    ++*len;
}

// Applies the trailing non-digit of a display number: two or more non-digits
// after the last digit ("CR", "DB") make it negative, a "+" leaves it
// positive, an overpunch letter or an ASCII-signed digit adds its digit and
// sign, any other single character makes it negative.
static void cvctrail(char *out, int *len, char trail, bool twice) {
    if (!twice && trail == '+') return;
    int digit = 0;
    int sign = twice ? 0 : cvzlast(static_cast<unsigned char>(trail), &digit);
    if (sign != 0) cvcadd(out, len, static_cast<char>('0' + digit));
    if (sign <= 0) out[0] = '-';
}

// rmvb: reduces the display number src (n characters) to its canonical text
// in out: a sign and the significant digits, NUL-terminated. Blanks and
// leading zeros are skipped and other non-digits dropped; the sign comes from
// a leading "+" or "-", a trailing sign text or an overpunch letter in the
// last position. out must hold CV_CANONMAX + 1 (48) bytes: at most 47
// characters are kept. Returns the length of the full text, which exceeds 47
// only when digits were left out.
int rmvb(const char *src, int n, char *out) {
    return rmvbz(src, n, out, CVZ_LETTERS);
}

// rmvbz: as rmvb; with CVZ_LEAD in zform the sign may also stand in the
// first digit (SIGN LEADING): an overpunch letter or an ASCII-signed digit
// as the first non-blank character is its digit with its sign, which counts
// as a leading "+" or "-" does.
int rmvbz(const char *src, int n, char *out, int zform) {
    int len = 0;
    char first = '\0';     // first non-blank character
    int leadsign = 0;      // the sign of a leading overpunch, 0 when none
    bool nonzero = false;  // a significant digit has been seen
    char trail = '\0';     // last non-digit after the last retained digit
    bool hastrail = false, twice = false;
    cvcadd(out, &len, '+');
    for (int i = 0; i < n; ++i) {
        char c = src[i];
        if (c == ' ') continue;
        if (first == '\0') {
            first = c;
            int digit = 0;
            if ((zform & CVZ_LEAD) && (c < '0' || c > '9'))
                leadsign = cvzlast(static_cast<unsigned char>(c), &digit);
            if (leadsign != 0) c = static_cast<char>('0' + digit);
        }
        if (c == '0' && !nonzero) continue;
        if (c >= '0' && c <= '9') {
            cvcadd(out, &len, c);
            nonzero = true;
            hastrail = twice = false;
            continue;
        }
        twice = hastrail;
        hastrail = true;
        trail = c;
    }
    if (hastrail) cvctrail(out, &len, trail, twice);
    if (first == '+' || first == '-') out[0] = first;
    if (leadsign != 0) out[0] = leadsign < 0 ? '-' : '+';
    if (len == 1) cvcadd(out, &len, '0');
    out[len < CV_CANONMAX ? len : CV_CANONMAX] = '\0';
    return len;
}

// Reads the display number src (n characters) into a magnitude and a sign
// through its canonical text; posmax as in cvpmag. The canonical text "-0" is
// 0. Returns 0, or 1 when the number does not fit.
static int cvcmag(uint64_t *mag, bool *neg, const char *src, int n, uint64_t posmax,
                  int zform = CVZ_LETTERS) {
    char canon[CV_CANONMAX + 1];
    int len = rmvbz(src, n, canon, zform);
    if (len >= CV_CANONLIM) return CV_FAIL;
    bool negative = canon[0] == '-';
    uint64_t limit = negative ? posmax + 1 : posmax;
    uint64_t u = 0;
    for (int i = 1; i < len; ++i) {
        unsigned digit = static_cast<unsigned>(canon[i] - '0');
        if (u > (limit - digit) / DEC_BASE) return CV_FAIL;
        u = u * DEC_BASE + digit;
    }
    *mag = u;
    *neg = negative;
    return CV_OK;
}

// cvcl: reads the display number src (n characters) into *result. Returns 0,
// or 1 when it does not fit 32 bits (*result unchanged).
int cvcl(int32_t *result, const char *src, int n) {
    uint64_t mag = 0;
    bool neg = false;
    if (cvcmag(&mag, &neg, src, n, INT32_MAX) != CV_OK) return CV_FAIL;
    *result = static_cast<int32_t>(cvsigned(mag, neg));
    return CV_OK;
}

// cvcb: as cvcl with 64 bits.
int cvcb(int64_t *result, const char *src, int n) {
    uint64_t mag = 0;
    bool neg = false;
    if (cvcmag(&mag, &neg, src, n, INT64_MAX) != CV_OK) return CV_FAIL;
    *result = cvsigned(mag, neg);
    return CV_OK;
}

// cvcp: writes the display number src (slen characters) as a packed number
// over the tlen target bytes (cleared first; sign C, or D when negative).
// Returns 0, or 1 when a digit finds no half-byte left or tlen < 1.
int cvcp(char *target, int tlen, const char *src, int slen) {
    return cvcpz(target, tlen, src, slen, CVZ_LETTERS);
}

// cvcpz: as cvcp, the source's sign read in the form zform (CVZ_LEAD: it
// may stand in the first digit).
int cvcpz(char *target, int tlen, const char *src, int slen, int zform) {
    char canon[CV_CANONMAX + 1];
    int len = rmvbz(src, slen, canon, zform);
    if (tlen < 1 || len > CV_CANONMAX) return CV_FAIL;
    memset(target, 0, tlen);
    target[tlen - 1] = static_cast<char>(canon[0] == '-' ? NIB_SIGNNEG : NIB_SIGNPOS);
    int half = 2 * tlen - 2;  // half-byte index of the last digit (high half of the last byte)
    for (int i = len - 1; i >= 1; --i, --half) {
        if (half < 0) return CV_FAIL;
        int digit = canon[i] - '0';
        unsigned char *b = reinterpret_cast<unsigned char *>(target) + half / 2;
        *b = static_cast<unsigned char>(half % 2 == 0 ? (*b | digit << NIB_BITS) : (*b | digit));
    }
    return CV_OK;
}

// cvci: writes the display number src as a binary field of tlen bytes,
// through 64 bits when the target is longer than 4 bytes. Returns 0 or 1.
int cvci(char *target, int tlen, const char *src, int slen) {
    return cvciz(target, tlen, src, slen, CVZ_LETTERS);
}

// cvciz: as cvci, the source's sign read in the form zform.
int cvciz(char *target, int tlen, const char *src, int slen, int zform) {
    uint64_t mag = 0;
    bool neg = false;
    if (tlen > CV_LWIDTH) {
        if (cvcmag(&mag, &neg, src, slen, INT64_MAX, zform) != CV_OK) return CV_FAIL;
        return cvbi(target, tlen, cvsigned(mag, neg));
    }
    if (cvcmag(&mag, &neg, src, slen, INT32_MAX, zform) != CV_OK) return CV_FAIL;
    return cvli(target, tlen, static_cast<int32_t>(cvsigned(mag, neg)));
}

// Overpunches the sign digit of a negative display number of n digits at
// field: the last one, or with CVZ_LEAD the first. With the letters "0"
// becomes "}" and "1"-"9" become "J"-"R"; with the ASCII sign the digit d
// becomes 0x70 + d.
static void cvpunch(char *field, int n, int zsign) {
    char *digit = (zsign & CVZ_LEAD) ? field : field + n - 1;
    if (*digit < '0' || *digit > '9') return;
    if (zsign & CVZ_ASCII)
        *digit = static_cast<char>(ZONE_ASCIINEG + (*digit - '0'));
    else
        *digit = zoneneg[*digit - '0'];
}

// True when an edit mask would write beyond an n-byte target; a negative
// length has room for nothing.
static bool cvmasklong(const char *mask, int n) {
    return n < 0 || strlen(mask) > static_cast<size_t>(n);
}

// Writes the magnitude mag as n digits with leading zeros, the last one
// overpunched in the sign form zsign when neg. Returns 0, or 1 when it has
// more than n digits or n < 1 (nothing written then).
static int cvmagc(char *target, int n, uint64_t mag, bool neg, int zsign) {
    if (n < 1) return CV_FAIL;
    uint64_t rest = mag;
    for (int i = 0; i < n; ++i) rest /= DEC_BASE;
    if (rest != 0) return CV_FAIL;
    for (int i = n - 1; i >= 0; --i, mag /= DEC_BASE)
        target[i] = static_cast<char>('0' + mag % DEC_BASE);
    if (neg) cvpunch(target, n, zsign);
    return CV_OK;
}

// cvlc: writes value as display text in the n target bytes (n at most 32).
// With a mask the value is edited through it as a signed number into the
// mask's length (a mask longer than the target returns 1, nothing written);
// without one (null) it is n digits with leading zeros, the last overpunched
// for a negative value. Returns 0, or 1 when it does not fit.
int cvlc(char *target, int n, int32_t value, const char *mask) {
    return cvbcz(target, n, value, mask, CVZ_LETTERS);
}

// cvbc: as cvlc for a 64-bit value.
int cvbc(char *target, int n, int64_t value, const char *mask) {
    return cvbcz(target, n, value, mask, CVZ_LETTERS);
}

// cvbcz: as cvbc, a negative value without a mask signed in the form zsign
// (CVZ_LETTERS or CVZ_ASCII).
int cvbcz(char *target, int n, int64_t value, const char *mask, int zsign) {
    if (n > CV_DISPMAX) return CV_FAIL;
    if (mask == nullptr) return cvmagc(target, n, cvmag(value), value < 0, zsign);
    if (cvmasklong(mask, n)) return CV_FAIL;
    return vrkedtb(target, value, mask) != 0 ? CV_FAIL : CV_OK;
}

// cvpc: writes the packed field src (slen bytes) as display text in the tlen
// target bytes. With a mask it is edited through it (a mask longer than the
// target returns 1, nothing written); without one through tlen "9"s (tlen at
// most 40), the last digit overpunched when the sign is B or D. Returns 0, or
// 1 for a bad digit or sign half-byte or too many digits.
int cvpc(char *target, int tlen, const char *src, int slen, const char *mask) {
    return cvpcz(target, tlen, src, slen, mask, CVZ_LETTERS);
}

// cvpcz: as cvpc, a negative number without a mask signed in the form zsign.
int cvpcz(char *target, int tlen, const char *src, int slen, const char *mask, int zsign) {
    if (mask != nullptr) {
        if (cvmasklong(mask, tlen)) return CV_FAIL;
        return vrkedtp(target, src, slen, mask) != 0 ? CV_FAIL : CV_OK;
    }
    if (tlen < 1 || tlen > CV_MASKMAX) return CV_FAIL;
    char nines[CV_MASKMAX + 1];
    memset(nines, '9', tlen);
    nines[tlen] = '\0';
    if (vrkedtp(target, src, slen, nines) != 0) return CV_FAIL;
    int sign = static_cast<unsigned char>(src[slen - 1]) & NIB_MASK;
    if (sign == NIB_NEGB || sign == NIB_SIGNNEG) cvpunch(target, tlen, zsign);
    return CV_OK;
}

// cvpi: writes the packed field src as a binary field of tlen bytes, through
// 64 bits when the target is longer than 4 bytes. Returns 0 or 1.
int cvpi(char *target, int tlen, const char *src, int slen) {
    if (tlen > CV_LWIDTH) {
        int64_t value = 0;
        if (cvpb(&value, src, slen) != CV_OK) return CV_FAIL;
        return cvbi(target, tlen, value);
    }
    int32_t value = 0;
    if (cvpl(&value, src, slen) != CV_OK) return CV_FAIL;
    return cvli(target, tlen, value);
}

// cvic: writes the binary field src (slen bytes) as display text (see cvbc),
// through 64 bits when the source is longer than 4 bytes. Returns 0 or 1.
int cvic(char *target, int tlen, const char *src, int slen, const char *mask) {
    return cvicz(target, tlen, src, slen, mask, CVZ_LETTERS);
}

// cvicz: as cvic, a negative number without a mask signed in the form zsign.
int cvicz(char *target, int tlen, const char *src, int slen, const char *mask, int zsign) {
    int64_t value = 0;
    if (slen > CV_LWIDTH) {
        if (cvib(&value, src, slen) != CV_OK) return CV_FAIL;
    } else {
        int32_t v32 = 0;
        if (cvil(&v32, src, slen) != CV_OK) return CV_FAIL;
        value = v32;
    }
    return cvbcz(target, tlen, value, mask, zsign);
}

// cvip: writes the binary field src (slen bytes; beyond 8 only sign
// extension) as a packed number of tlen bytes. Returns 0, 1 when it does not
// fit or the source is bad, 8888 when tlen > 16.
int cvip(char *target, int tlen, const char *src, int slen) {
    if (slen <= CV_LWIDTH) {
        int32_t value = 0;
        if (cvil(&value, src, slen) != CV_OK) return CV_FAIL;
        return cvlp(target, tlen, value);
    }
    int64_t value = 0;
    if (cvib(&value, src, slen) != CV_OK) return CV_FAIL;
    return cvbp(target, tlen, value);
}

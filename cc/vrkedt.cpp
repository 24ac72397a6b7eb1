// Edit masks: every number the system prints or converts to display form goes
// through one engine that lays a signed digit string over a pattern of digit,
// sign and literal positions. The entry points only turn their number into a
// sign and a run of significant digits; nothing here allocates or prints.
#include "vrkedt.h"

#include <cstdio>
#include <cstring>

enum : int {
    EDT_OK = 0,
    EDT_BADDIGIT = 1,  // a packed half-byte that is not a decimal digit
    EDT_NOSIGN = 5,    // the packed field's last half-byte is not a sign
    EDT_OVERFLOW = 9,  // digits or sign do not fit the mask
    EDT_NUMLEN = 24,   // sign, up to 20 digits of a 64-bit value, NUL
    NIB_DIGITMAX = 9,  // half-bytes 0 to 9 are digits, 10 to 15 signs
    NIB_NEGB = 0x0b,   // sign half-bytes that make a packed number negative
    NIB_NEGD = 0x0d,
    NIB_BITS = 4,
    NIB_MASK = 0x0f,
    DEC_BASE = 10,
};

// A number as the engine reads it: its sign and its significant digits,
// either display characters or the half-bytes of a packed field. The engine
// asks for digits from the right, so no digit text need be built first.
struct EDNUM {
    const unsigned char *bytes;  // display: the first significant digit; packed: the field
    int ndig;                    // number of significant digits (0 for a zero value)
    int first;                   // packed: half-byte index of the first significant digit
    bool packed;                 // true when bytes is a packed field
    bool neg;                    // true for a negative number
};

// Returns the half-byte at index idx of a packed field, high half first.
static int ednib(const unsigned char *field, int idx) {
    unsigned char b = field[idx / 2];
    return idx % 2 == 0 ? b >> NIB_BITS : b & NIB_MASK;
}

// Returns the k-th significant digit of num counted from the right (k = 0 is
// the last digit) as a display character; k is below num->ndig.
static char eddigit(const EDNUM *num, int k) {
    int idx = num->ndig - 1 - k;
    if (!num->packed) return static_cast<char>(num->bytes[idx]);
    return static_cast<char>('0' + ednib(num->bytes, num->first + idx));
}

// True for the mask characters that hold a digit or a sign and so stop the
// sign from moving further right.
static bool edstop(char c) {
    return c == '0' || c == '9' || c == 'S' || c == 's' || c == '+' || c == '-';
}

// Fills the m output positions with "*" and returns the overflow code.
static int edfail(char *out, int m, int code) {
    memset(out, '*', m);
    return code;
}

// Places the digits from the right over the mask's digit positions; literals
// passed on the way are copied. Returns the position of the highest digit
// placed (m when there are none) and sets *left to the digits that found no
// position.
static int edplace(char *out, const char *mask, int m, const EDNUM *num, int *left) {
    int placed = 0;  // digits written so far
    int high = m;    // position of the last digit written
    for (int p = m - 1; p >= 0 && placed < num->ndig; --p) {
        char c = mask[p];
        bool digit;  // does position p take the next digit?
        if (c == '9' || c == '0') {
            digit = true;
        } else if (placed == 0) {
            digit = false;
        } else if (c == 'S') {
            digit = true;
        } else if (c == '-') {
            // A minus right after a "9" is a literal minus (as in "9-99").
            digit = p == 0 || mask[p - 1] != '9';
        } else {
            digit = false;
        }
        if (digit) {
            out[p] = eddigit(num, placed++);
            high = p;
        } else {
            out[p] = c;
        }
    }
    *left = num->ndig - placed;
    return high;
}

// Fills the positions left of the highest digit: blanks up to the mask's first
// "9", zeros and literals from there on. Returns the last blanked sign
// position, or -1.
static int edleft(char *out, const char *mask, int m, int high) {
    const char *nine = static_cast<const char *>(memchr(mask, '9', m));
    int first9 = nine ? static_cast<int>(nine - mask) : m;
    int signpos = -1;
    for (int q = 0; q < high; ++q) {
        char c = mask[q];
        if (q < first9) {
            out[q] = ' ';
            if (c == 'S' || c == 's' || c == '+' || c == '-') signpos = q;
        } else {
            out[q] = c == '9' ? '0' : c;
        }
    }
    return signpos;
}

// The engine behind every entry point: edits num through the m-character mask
// into out (m bytes, not terminated). Returns 0, or 9 with out all "*".
static int edrun(char *out, const char *mask, int m, const EDNUM *num) {
    int left = 0;
    int high = edplace(out, mask, m, num, &left);
    if (left > 0) return edfail(out, m, EDT_OVERFLOW);
    // Digits that used position 0 leave no room for a leading sign.
    if (num->ndig > 0 && high == 0 && (mask[0] == 'S' || (mask[0] == '-' && num->neg)))
        return edfail(out, m, EDT_OVERFLOW);
    int signpos = edleft(out, mask, m, high);
    if (signpos >= 0 && (num->neg || mask[signpos] != '-')) {
        // The sign floats right over blanked literals until it meets a digit
        // or another sign position.
        int pos = signpos;
        while (pos < m - 1 && !edstop(mask[pos + 1])) ++pos;
        out[pos] = num->neg ? '-' : '+';
    }
    if (!num->neg) {
        // A non-negative value shows no trailing "-", "CR" or text.
        int last09 = m - 1;
        while (last09 >= 0 && mask[last09] != '0' && mask[last09] != '9') --last09;
        for (int q = m - 1; q > last09 && q > 0; --q) out[q] = ' ';
    }
    return EDT_OK;
}

// vrkedtc: edits the NUL-terminated number text (optional "+" or "-", then
// decimal digits; the text ends at its first non-digit) through the
// NUL-terminated mask into out, which receives strlen(mask) bytes and no
// terminator. Returns 0, or 9 (overflow) with out filled with "*".
int vrkedtc(char *out, const char *number, const char *mask) {
    EDNUM num = {};
    const char *s = number;
    if (*s == '+' || *s == '-') num.neg = *s++ == '-';
    while (*s == '0') ++s;
    num.bytes = reinterpret_cast<const unsigned char *>(s);
    while (s[num.ndig] >= '0' && s[num.ndig] <= '9') ++num.ndig;
    return edrun(out, mask, static_cast<int>(strlen(mask)), &num);
}

// vrkedt: edits a 32-bit value. Zero and negative values edited through a
// long mask (11 characters or more, not beginning with "S", ending with a
// digit) are read as unsigned, so that 32-bit sizes beyond 2147483647 print
// as the positive numbers they are. Returns as vrkedtc.
int vrkedt(char *out, int32_t value, const char *mask) {
    enum : size_t { EDT_LONGMASK = 11 };
    char text[EDT_NUMLEN];
    size_t m = strlen(mask);
    bool sized = value <= 0 && m >= EDT_LONGMASK && mask[0] != 'S' && mask[m - 1] >= '0' &&
                 mask[m - 1] <= '9';
    if (sized)
        snprintf(text, sizeof text, "%u", static_cast<uint32_t>(value));
    else
        snprintf(text, sizeof text, "%+d", value);
    return vrkedtc(out, text, mask);
}

// vrkedtb: edits a 64-bit value, the most negative included. Returns as
// vrkedtc.
int vrkedtb(char *out, int64_t value, const char *mask) {
    char text[EDT_NUMLEN];
    return vrkedtc(out, lonb2ch(text, sizeof text, value), mask);
}

// Checks the packed field of len bytes: every half-byte but the last must be
// a digit and the last a sign. Returns 0, 1 at a half-byte that is no digit,
// or 5 when the last half-byte (or a field of no bytes) holds no sign.
static int edcheck(const unsigned char *field, int len) {
    if (len < 1) return EDT_NOSIGN;
    int last = 2 * len - 1;  // index of the sign half-byte
    for (int idx = 0; idx < last; ++idx)
        if (ednib(field, idx) > NIB_DIGITMAX) return EDT_BADDIGIT;
    return ednib(field, last) > NIB_DIGITMAX ? EDT_OK : EDT_NOSIGN;
}

// vrkedtp: edits the packed field of len bytes (sign half-bytes B and D are
// negative, A, C, E, F positive) through mask into out. Returns 0, 9 as
// vrkedtc, 1 for a half-byte that is not a digit, 5 for a missing sign; on
// every failure out (strlen(mask) bytes) is all "*".
int vrkedtp(char *out, const char *packed, int len, const char *mask) {
    const unsigned char *field = reinterpret_cast<const unsigned char *>(packed);
    int m = static_cast<int>(strlen(mask));
    int rc = edcheck(field, len);
    if (rc != EDT_OK) return edfail(out, m, rc);
    EDNUM num = {};
    num.bytes = field;
    num.packed = true;
    int sign = ednib(field, 2 * len - 1);
    num.neg = sign == NIB_NEGB || sign == NIB_NEGD;
    int digits = 2 * len - 1;
    while (num.first < digits && ednib(field, num.first) == 0) ++num.first;
    num.ndig = digits - num.first;
    return edrun(out, mask, m, &num);
}

// lonb2ch: writes value as a sign ("+" or "-") and its decimal digits
// right-aligned in buf, NUL in buf[size - 1]. Returns the address of the sign,
// or null when buf cannot hold the sign, all digits and the NUL (nothing is
// written then). The most negative value is written through its unsigned
// magnitude, so nothing overflows.
char *lonb2ch(char *buf, int size, int64_t value) {
    uint64_t mag = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    int need = 2;  // sign and NUL
    for (uint64_t rest = mag;; rest /= DEC_BASE) {
        ++need;
        if (rest < DEC_BASE) break;
    }
    if (buf == nullptr || size < need) return nullptr;
    char *p = buf + size - 1;
    *p = '\0';
    do {
        *--p = static_cast<char>('0' + mag % DEC_BASE);
        mag /= DEC_BASE;
    } while (mag != 0);
    *--p = value < 0 ? '-' : '+';
    return p;
}

// strcpe: copies the NUL-terminated src to dst and returns the address of the
// copy's NUL, so that texts can be joined without measuring them again. A null
// dst returns null; a null src copies nothing and returns the end of dst.
char *strcpe(char *dst, const char *src) {
    if (dst == nullptr) return nullptr;
    if (src == nullptr) return dst + strlen(dst);
    size_t len = strlen(src);
    memcpy(dst, src, len + 1);
    return dst + len;
}

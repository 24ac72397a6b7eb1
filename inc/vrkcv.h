// Conversions between the number forms of data records.
//
// Letters: c display decimal, h hexadecimal text, p packed decimal,
// i big-endian binary field of any length, l 32-bit integer, b 64-bit integer.
// The target comes first. Results: 0 success, 1 bad data / does not fit /
// length out of range, 2 bad hexadecimal text (cvhc), 8888 packed target
// longer than 16 bytes (cvlp, cvbp). No routine allocates, prints or ends the run.
// No routine writes beyond its target length: cvhc stops at the target's end
// (result 1 when more pairs follow), and an edit mask longer than a display
// target is result 1. rmvb's out holds 48 bytes; it returns the full length of
// the canonical text, above 47 only when digits had to be left out.
#pragma once

#include <cstdint>

int cvch(char *target, int tlen, const char *src, int n);
int cvhc(char *target, int tlen, const char *src, int n);
int getx(int c);
int cvlp(char *target, int n, int32_t value);
int cvbp(char *target, int n, int64_t value);
int cvpl(int32_t *result, const char *src, int n);
int cvpb(int64_t *result, const char *src, int n);
int cvil(int32_t *result, const char *src, int n);
int cvib(int64_t *result, const char *src, int n);
int cvii(char *target, int tlen, const char *src, int slen);
int cvli(char *target, int n, int32_t value);
int cvbi(char *target, int n, int64_t value);
int rmvb(const char *src, int n, char *out);
int cvcl(int32_t *result, const char *src, int n);
int cvcb(int64_t *result, const char *src, int n);
int cvcp(char *target, int tlen, const char *src, int slen);
int cvci(char *target, int tlen, const char *src, int slen);
int cvpc(char *target, int tlen, const char *src, int slen, const char *mask);
int cvpi(char *target, int tlen, const char *src, int slen);
int cvic(char *target, int tlen, const char *src, int slen, const char *mask);
int cvip(char *target, int tlen, const char *src, int slen);
int cvlc(char *target, int n, int32_t value, const char *mask);
int cvbc(char *target, int n, int64_t value, const char *mask);

// How the sign of a negative display (zoned) number is written in its last
// digit. Reading takes both forms, and the plain digits as positive.
enum : int {
    CVZ_LETTERS = 0,  // the overpunch letters: "}" and "J"-"R" for -0 to -9
    CVZ_ASCII = 1,    // the ASCII sign: 0x70-0x79 ("p"-"y") for -0 to -9
    CVZ_LEAD = 2,     // with either: the sign in the first digit (SIGN LEADING), read and written
};
int cvzlast(unsigned char b, int *digit);  // digit and sign (1, -1; 0 none) of a last byte
// The significant digits ("0"-"9") and sign of a zoned number; -1 when it is none.
int cvzdig(const char *src, int n, char *digits, int max, bool *negative);
int rmvbz(const char *src, int n, char *out, int zform);
int cvcpz(char *target, int tlen, const char *src, int slen, int zform);
int cvciz(char *target, int tlen, const char *src, int slen, int zform);
int cvbcz(char *target, int n, int64_t value, const char *mask, int zsign);
int cvpcz(char *target, int tlen, const char *src, int slen, const char *mask, int zsign);
int cvicz(char *target, int tlen, const char *src, int slen, const char *mask, int zsign);

// The 4-byte big-endian fields of the work areas, read and written on every
// record: the forms of cvil and cvli for exactly 4 bytes, inline.
inline int32_t cvil4(const char *src) {
    const unsigned char *b = reinterpret_cast<const unsigned char *>(src);
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) << 24 |
                                static_cast<uint32_t>(b[1]) << 16 |
                                static_cast<uint32_t>(b[2]) << 8 | b[3]);
}
inline void cvli4(char *target, int32_t value) {
    uint32_t u = static_cast<uint32_t>(value);
    target[0] = static_cast<char>(u >> 24);
    target[1] = static_cast<char>(u >> 16);
    target[2] = static_cast<char>(u >> 8);
    target[3] = static_cast<char>(u);
}

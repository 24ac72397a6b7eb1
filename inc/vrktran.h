// Character translation: substitution by character lists and the 256-byte
// translation tables.
#pragma once

extern unsigned char ttab_ae[256];  // ASCII to EBCDIC
extern unsigned char ttab_ea[256];  // EBCDIC to ASCII
extern unsigned char ttab_uc[256];  // upper case
extern unsigned char ttab_lc[256];  // lower case
extern unsigned char ttab_tc[264];  // printable filter; the last 8 bytes are zero

// The ASCII-EBCDIC pair in force (OPTION CODEPAGE): ttab_ae and ttab_ea, or a
// named code page's tables. TRAN EBCDIC/ASCII, CVAE, CVEA and EBCDIC literals
// take the pair in force when their statement is compiled.
extern unsigned char *ttab_cpae;
extern unsigned char *ttab_cpea;

int vrktran(char *text, int len, const char *from, const char *to);

// The pair of tables of an EBCDIC code page, built with iconv: 0, or -1 when
// the name is no EBCDIC code page that iconv knows.
int vrkcpage(const char *name, const char *ascii, unsigned char *ae, unsigned char *ea);

// The n bytes at src through the 256-byte table into dst (dst may be src).
void vrktr256(char *dst, const char *src, int n, const unsigned char *table);
// Set by tests only: vrktr256 takes its portable path even where the
// processor could look bytes up 64 at a time.
extern bool vrktrportable;

// The list-file printer: every line the user sees goes through qvlprt.
#pragma once

#include <cstdio>

// Print types (CN_TYP3).
enum CN_TYP3 : int {
    PT_STMT = 1,    // control-statement line
    PT_TEXT = 2,    // text line
    PT_CLOSE = 4,   // close the list file
    PT_SPACE = 5,   // skip n lines
    PT_LINE = 6,    // continue at line n of the page
    PT_PLAIN = 8,   // the field as one plain line (TYPE=S)
    PT_REPORT = 9,  // any print while OPTION REPORT is in force
    PT_DUMP = 11,   // TYPE=D
    PT_DUMPX = 12,  // TYPE=DX
    PT_DUMPA = 13,  // TYPE=DA
    PT_DUMPE = 14,  // TYPE=DE
    PT_RECN = 16,   // TYPE=N
    PT_RECC = 17,   // TYPE=C
    PT_RECH = 18,   // TYPE=H
    PT_RECB = 19,   // TYPE=B
    PT_RECM = 20,   // TYPE=M, MC, MP
};

// Bits of cmswpr2 (output destination and printer state).
enum : int {
    PR2_LIST = 0x01,    // print lines go to the list file
    PR2_LOG = 0x02,     // print lines go to the log stream
    PR2_CONIN = 0x08,   // the controlling terminal is open for replies
    PR2_UXLINE = 0x20,  // keep the UX line counters current
};

enum : int {
    PRT_LINELEN = 160,        // heading lines, print line and column headings
    PRT_PWMIN = 66,           // page widths outside PRT_PWMIN..PRT_PWMAX are limited
    PRT_PWMAX = 156,          // the widest heading that fits hd1 with its line end
    PRT_DWMIN = 10,           // data widths outside PRT_DWMIN..PRT_DWMAX are limited
    PRT_DWMAX = 129,          // the widest record line (with its length column) in preca
    PRT_DUMPENC = 0x7C3A,     // default dump frame characters "|" and ":"
    PRT_DEFPW = 132,          // default page width
    PRT_DEFDW = 100,          // default data width
    PRT_DEFPD = 86,           // default page depth
    PRT_DEFRECLEN = 8,        // default width of the record-length column
    PRT_BUFLEN = 128 * 1024,  // list-file lines collected before they are written
};

extern int prtwmax;          // page width PW (132)
extern int prtwdat;          // data width DW (100)
extern int prtlmax;          // page depth PD (86)
extern int prreclen;         // width of the record-length column (8); 0 = off
extern int prtlrem;          // lines left on the current page
extern int pageno;           // number of the current page
extern const char *prtfnam;  // list file name, null until chosen
extern int cmdumpenc;        // dump frame characters: high byte ordinary, low byte "=same=" lines
extern int cmswpr2;          // PR2_... bits
extern int prtfno;           // descriptor of the open list file, -1 while closed
extern int lastptyp;         // print type of the last request that went to the list file
extern FILE *conin;          // the controlling terminal, opened for the first reply
// The character column of a TYPE=DE dump shows the bytes as they are, or
// under OPTION CODEPAGE through the code page's EBCDIC-to-ASCII table, which
// the print statement's second operand holds (PRT_DUMPETAB).

// Print tables (256 entries, indexed by the byte value).
extern unsigned char ttab_tb[256];  // printable: itself; other: blank
extern unsigned char ttab_mz[256];  // printable: itself; other: high hexadecimal digit
extern unsigned char ttab_mn[256];  // printable: blank; other: low hexadecimal digit
extern unsigned char ttab_hz[256];  // high hexadecimal digit
extern unsigned char ttab_hn[256];  // low hexadecimal digit

// An early end of the run: the list file is closed as it stands.
void prtend();
// While the statements are read, a list file that is a plain file is
// opened but not written (prtdeferlist); once every file they name is
// known (or the run ends before, ending) it is written, unless it is one of
// the files the run reads or writes (prtsettle).
void prtdeferlist();
void prtsettle(bool ending);
void qvlprt(char *text, int type, int n);
void putphys(char *text, int len, int lines);
const char *prtlistname();  // the list file's name as opened; null before it was
void prtflush();            // writes the list-file lines that wait in its buffer
// The name the list file is to be opened by: the -lst name, else QVLLST,
// else "QUAR.LST".
const char *prtlistchoice();
// The standard stream that a list-file name stands for: STDOUT_FILENO for
// "stdout", STDERR_FILENO for "stderr" (in any letter case); -1 for a file.
int prtstdstream(const char *name);
void putl(int type, int prefix, int width, int extra);
void dotsrtn(int type);
void headrtn();
void setsel();
unsigned char *tran256(unsigned char *area, int len, const unsigned char *table);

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

extern int prtwmax;     // page width PW (132)
extern int prtwdat;     // data width DW (100)
extern int prtlmax;     // page depth PD (86)
extern int prreclen;    // width of the record-length column (8); 0 = off
extern int prtlrem;     // lines left on the current page
extern int pageno;      // number of the current page
extern const char *prtfnam;  // list file name, null until chosen
extern int cmdumpenc;   // dump frame characters: high byte ordinary, low byte "=same=" lines
extern int cmswpr2;     // PR2_... bits

void qvlprt(char *text, int type, int n);

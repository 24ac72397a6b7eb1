// The common work area, the user exchange area and the run-wide switches.
//
// The 2088-byte common work area is one block split into fixed sub-areas;
// statements address parts of it through special names, so the offsets are
// part of the language. Numbers inside it are 4-byte big-endian fields read
// and written through the conversion routines, never through casts.
#pragma once

#include <cstdint>
#include <cstdio>

#include "vrkcv.h"

// Layout of the common work area (offsets from its start).
enum : int {
    CM_WORKLEN = 2088,  // whole block
    CM_WK_OFF = 0,      // cmwk: scratch line, 528 bytes
    CM_WK_LEN = 528,
    CM_IREC_OFF = 528,  // cmirec: print image of the current control line
    CM_IREC_LEN = 528,
    CM_HD1_OFF = 1056,  // hd1: heading line 1, 160 bytes
    CM_HD2_OFF = 1216,  // hd2: heading line 2 (underline), 160 bytes
    CM_HD_LEN = 160,
    CM_RSV1_OFF = 1376,  // two reserved areas of 96 bytes, stay blank
    CM_RSV2_OFF = 1472,
    CM_DATE_OFF = 1568,  // cmdate: the date block, 128 bytes
    CM_DATE_LEN = 128,
    CM_BANNER_OFF = 1696,  // cmbanner: the banner text, 160 bytes
    CM_BANNER_LEN = 160,
    CM_UX_OFF = 1856,  // ux: user exchange area, 128 bytes
    CM_UX_LEN = 128,
    CM_FCB_OFF = 1984,  // cmfcb: the common file control block, 104 bytes
    CM_FCB_LEN = 104,
};

// Print image of a control line: byte 0 carriage control, 1-9 statement
// number, text from byte 10, byte 527 the stop flag of the input loop.
enum : int {
    IREC_CC = 0,
    IREC_NUM = 1,
    IREC_TEXT = 10,
    IREC_STOP = 527,
};

// Offsets inside the user exchange area (ux).
enum : int {
    UX_WORKADR = 4,      // low 32 bits of the work area's address
    UX_WORKLEN = 8,      // work area length (WORKLEN), 0 = none
    UX_RECADR = 12,      // low 32 bits of the current record's address
    UX_LRECL = 16,       // UXLRECL: length of the current record
    UX_ATPTR = 20,       // UXATPTR: 1-based position of the byte @ designates, 0 = unset
    UX_INCNT = 24,       // UXINCNT: records read from the first input file
    UX_ADIFF = 28,       // UXADIFF: 1-based position of the byte DIFF designates
    UX_RECAREA = 32,     // length of the current record area
    UX_PGNO = 36,        // PGNO: page number of the list file
    UX_RETCD = 40,       // RETCD: the return code of the run
    UX_RETCMS = 44,      // RETCMS: status of the last system command
    UX_RETVSAM = 48,     // RETVSAM: left at 0
    UX_REPLYL = 52,      // UXREPLYL: length of the last reply
    UX_LINE = 64,        // UXLINE: lines used on the current list page
    UX_LINEREM = 68,     // UXLINEREM: lines remaining on the current page
    UX_PD = 72,          // UXPD: page depth
    UX_PW = 76,          // UXPW: page width
    UX_DW = 80,          // UXDW: data width
    UX_SEP = 86,         // statement separator (255 while quarvel.nam is read; 0 = none)
    UX_FILL = 87,        // fill character of the run
    UX_DFILL = 88,       // default fill character
    UX_BANNER = 91,      // banner flags, UXB_...
    UX_RCKEYNF = 95,     // return code for key not found
    UX_ATPTRSV = 96,     // copy of UXATPTR for detecting changes
    UX_NFFLAGS = 100,    // UXNF_...: how a key that is not found is reported
    UX_FLAGS = 101,      // UXF_...
    UX_PRSTOPAFT = 112,  // default STOPAFT of PRINT statements
    UX_MAXLRECL = 120,   // default maximum record length of a file
};

enum : unsigned char {
    UXB_WRITE = 4,       // write the banner on the log before the phases
    UXB_WRITTEN = 8,     // the banner has been written
    UXF_NORDW = 32,      // records are shown without their RDW
    UXNF_NOTEXT = 0x80,  // UX_NFFLAGS: a key not found gives no "Key/Rec not found." text
};

// The sub-areas of the common work area (set by the driver).
extern char *cmwk;      // scratch line (528 bytes)
extern char *cmirec;    // print image of the current control line (528 bytes)
extern char *hd1;       // heading line 1
extern char *hd2;       // heading line 2
extern char *cmdate;    // date block
extern char *cmbanner;  // banner text
extern char *ux;        // user exchange area
extern char *cmfcb;     // the common file control block, viewed as bytes

extern int hd1l;  // length of heading 1 (96)
extern int hd1o;  // print offset of heading 1 (1)
extern int hd2l;  // length of heading 2 (94)

// Driver state.
extern const char *cmlogfn;  // log file name from -log, or null
extern FILE *cmlogfil;       // the log stream
extern const char *cmctlin;  // control file from -ctl or <, or null
extern int cmargc;           // 0 while quarvel.nam is read, then the argument count
extern const char *cmarg0;   // the program's own path
extern const char *cmparms;  // first argument that is not an option (PARM)
extern char cmparmsnone[1];  // the empty parameter text, when there is none
extern int cmparmeq;         // EQU %n statements generated from arguments
extern int cmctltot;         // physical control lines read from files and stdin
extern int cmselid;          // next selection id
extern int lasttype;         // CN_TYP1 of the last statement analysed; CN1_STOPINPUT stops input
extern int cmtod;            // packed time of day copied from cmdate + 12
extern int cmlrecl;          // length of the physical line in cmirec
extern char *cmfldpos;  // address of the operand last evaluated at run time; null after a failure
extern int cmfldlen;    // length of the operand last evaluated at run time; -1 after a failure

// Switch words. Each word's bits are defined once, in the enumeration
// after it; nothing else gives them names.
extern int cmsw2;  // SW2_...: condition groups, labels, end of job
enum : int {
    SW2_EOFONLY = 0x01,  // the current condition group tests only end of file (IF IN = n)
    SW2_OR = 0x02,       // the current condition group contains an OR
    SW2_EOJ = 0x40,      // end of job requested (EOJ, STOP): no return code 16 or 4
    SW2_LABEL = 0x80,    // the previous statement was a label
};

extern int cmsw3;  // SW3_...: file defaults
enum : int {
    SW3_DFILL = 0x10,  // new files take the default fill (UX byte 88; site-options FILL)
};

extern int cmsw4;  // SW4_...: control input and input continuation
enum : int {
    // A CAT was compiled, or a file reads DIRDATA: input may go on past the
    // end of one file, so a group that tests only end of file gets no
    // STOPAFT 1 default.
    SW4_CAT = 0x02,
    SW4_INC = 0x04,  // an INC statement has just opened a new source
};

extern int cmsw6;  // SW6_...: the terminal, OPTION DUMPALL and environment references
enum : int {
    SW6_DUMPALL = 0x02,    // OPTION DUMPALL: dumps show all of the record
    SW6_TTY = 0x08,        // standard input is a terminal (set at start-up)
    SW6_ENVTEXT = 0x10,    // ENVFAIL 'text': an unset variable gives cmfailenv
    SW6_ENVCANCEL = 0x20,  // ENVFAIL CANCEL: an unset variable is error 160
    SW6_ENVNULL = 0x40,    // ENVFAIL NULL: an unset variable gives the empty text
    SW6_NOENVVAR = 0x80,   // NOENVVAR: references are neither looked up nor substituted
    SW6_ENVMODES = SW6_ENVTEXT | SW6_ENVCANCEL | SW6_ENVNULL | SW6_NOENVVAR,
};
extern char *cmfailenv;  // ENVFAIL 'text': what an unset variable reads as (id "env"), or null

extern int cmswpr;  // SWPR_...: list-file switches
enum : int {
    SWPR_REPORT = 0x04,  // OPTION REPORT in force
    SWPR_OPEN = 0x08,    // the list file is open
    SWPR_NOTOT = 0x10,   // no summary totals (NOPTOT, NOPSUM, NOPRINT)
    SWPR_NOCTL = 0x20,   // control statements are not printed (NOPCTL, NOPRINT)
    SWPR_HEADOK = 0x40,  // the heading lines are built (cleared: rebuild them)
};

extern int cmfiles;  // FILES_...: what the program's file statements use
enum : int {
    FILES_INTO = 0x08,  // some READ has an INTO area other than position 1
    FILES_SUSP = 0x40,  // a SUSP statement was compiled
    FILES_CARD = 0x80,  // a statement names the card reader: the control input is also a data file
};

// File defaults that OPTION sets and new file records take.
extern char *cmdefdir;  // default directory of file names (OPTION DEFDIR, id "dfd"), or null
extern int cmdirsort;   // default sort letter of directory files; 0 = unsorted
extern int cmsubdirs;   // default sub-directory depth of directory files
extern int cmtabsin;    // default tab width of input files (OPTION TABSIN)
extern int cmtabsout;   // default tab width of output files (OPTION TABSOUT)
extern int cmzsign;     // sign form of negative display results (OPTION SIGN): CVZ_...

extern int startsw;  // START_...: the state of a START statement
enum : int {
    START_ENDING = -1,  // the run is ending (set by the engine)
    START_NONE = 0,     // no START pending: each pass starts at the first action
    START_WAIT = 1,     // a START was compiled and the run waits for it
};
extern char cmasa0;  // pending carriage control for the next group's first line

// Reading and writing 4-byte big-endian numbers of the work areas.
inline int cmget4(const char *field) {
    return cvil4(field);
}
inline void cmset4(char *field, int value) {
    cvli4(field, value);
}

// The run's return code (RETCD in the user exchange area).
inline int cmretcd() {
    return cmget4(ux + UX_RETCD);
}

// The execution engine: allocation, the selection loop, run-time operands,
// file operations and the finish phase.
#pragma once

#include <cstdint>

struct FLD;
struct FFREC;

// Results of the statement executors (qvlsf, qvlsp).
enum : int {
    EX_NEXT = 0,   // done: go on along cnyes
    EX_ERROR = 1,  // an error was recorded: the run ends (return code 44)
    EX_JUMP = 4,   // go on at the node in cnfile
    EX_EOJ = 8,    // end of job
    EX_SUSP = 16,  // go on along cnstart
    EX_EOF = -1,   // end of file of the statement's input file
};

// The current record (set by setcir; qvlsc.cpp).
extern char *aacmcir;    // address of its first byte
extern char *aacmcir1m;  // that address minus 1: address - aacmcir1m is a 1-based position

// Results of one operand evaluation (qvlsc.cpp).
extern int cmfldlensv;  // the length before it was cut at the end of the record area
extern int cmposval;    // 1-based position in the record; -1 direct address; 1 value; 0 failure
extern FLD *fdb;        // the descriptor being evaluated (first of its chain)
extern int fdpostot;    // net count of special-area terms in the position
extern int specpos;     // set while a term's base lies in a special area
extern int cmerrsc;     // set once a failure of this evaluation has been counted
extern const char *specend;  // end of the area outside the record of the last such operand

// Engine state of the selection loop (qvlss.cpp).
extern int t2;        // type2 of the node being carried out
extern int ans;       // result of the condition being evaluated
extern long cf;       // comparison result: <0, 0, >0
extern char *cmp1;    // tested field: address
extern int cml1;      //   and length
extern char *cmp3;    // comparison value or mask: address
extern int cml3;      //   and length
extern int cmerrmsk;  // masks cut to 256 bytes
extern int cmsw1;     // SW1_...: engine state
enum : int {
    SW1_ABEND = 0x80,  // abnormal end: the summary prints the abnormal-end banner
};
// Some statement may read pointer DIFF or UXADIFF, so every character
// comparison keeps them current; decided when selection starts.
extern bool ssdiffseen;
// What selection finds once before its first pass: ssdiffseen and the quick
// forms of conditions that compare a record field with a literal.
void ssprepare();

// Set by allocation (qvlaa.cpp).
extern int cmrdwlen;   // descriptor length of the first input's records when kept, else 0
extern int cmfiletot;  // files that count for the summary
extern char *aawork;   // the work area (WORKLEN bytes, or 80 when none was given)
extern int aaworklen;  // its length

// Allocation and opening (qvlaa.cpp).
int qvlaa();
int aalink();                   // the successor links of the node chain up to the END node cnlast
int aaprogram(int *start_err);  // allocation without the work area and the opens
int geomset(FFREC *file);

// Run-time positions and lengths (qvlsc.cpp).
int aarecarea();  // the record-area length (user exchange offset 32)
void aasetrecarea(int len);
char *setcir(char *area);
char *qvlsc(FLD *f);
int poselem(FLD *f);
int64_t getpos(FLD *f);
int64_t getlen(FLD *f);
int64_t wpos(const void *address);
int scbad();
bool scwritable(const char *addr, int len);  // may a statement change these bytes?
int scroom();  // bytes from the operand just evaluated to the end of the area it lies in
void scsetat();

// The selection loop and condition evaluation (qvlss.cpp).
int qvlss();
void do_if();
void do_then();
int qvlse();
int enditall(int code);

// Run-time file operations (qvlsf.cpp).
int qvlsf();
void sfreset(const FFREC *f);  // the record area after an end of file

// Special operations (qvlsp.cpp).
int qvlsp();
int date2dos(const char *text, long *time);  // 1 and the local time of a date text, else 0

// The final summary and the return code (qvlff.cpp).
int qvlff();
const char *recfm_text(const FFREC *f);  // the record format as the summary shows it: "VB"

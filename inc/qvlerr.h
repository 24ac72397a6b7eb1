// Error numbers, return codes and internal inconsistencies.
#pragma once

// The error numbers, named once in etc/qvlmsg.def beside the message file.
enum : int {
#define QVLMSG(number, name) name = number,
#include "../etc/qvlmsg.def"
#undef QVLMSG
    ERR_RUNTIME_FIRST = 500,  // numbers from here on are found during allocation and execution
};

// The same numbers with their names as text, in the table's order.
struct QVLMSGNO {
    int number;
    const char *name;
};
inline constexpr QVLMSGNO qvlmsgnos[] = {
#define QVLMSG(number, name) {number, #name},
#include "../etc/qvlmsg.def"
#undef QVLMSG
};

extern int cmerrnum;  // the pending error number; 0 = none
extern int cmerrtot;  // errors reported so far (999 after CANCEL/QUIT)
extern int cmerrid;   // selection id of the statement that set the return code

int seterr(int n);                  // record an error; the first of a statement wins
int qvlerr();                       // report the pending error; returns cmerrtot
int setret(int rc);                 // raise the return code; returns the code in force
[[noreturn]] void errlogic(int n);  // end the run on an internal inconsistency

// Wrappers of the compilers and executors that record an error and return.
int sferr(int n);                // record n; returns 1 (run-time file operations)
[[noreturn]] void cxerr(int n);  // compression fault n: logic error 23700 + n

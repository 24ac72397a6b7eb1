// Error numbers, return codes and internal inconsistencies.
#pragma once

#include <cstdio>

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
void msgopen();                     // read the message file, once (at the start of the run)
int setret(int rc);                 // raise the return code; returns the code in force
[[noreturn]] void errlogic(int n);  // end the run on an internal inconsistency

// Wrappers of the compilers and executors that record an error and return.
int sferr(int n);                // record n; returns 1 (run-time file operations)
[[noreturn]] void cxerr(int n);  // compression fault n: logic error 23700 + n

// The return codes of a run and what each tells its user: the one table
// behind the last log line of a failing run, --help, the guide and the
// manual page.
struct ERRRC {
    int rc;               // the return code; -1 ends the table and stands for any other
    const char *meaning;  // what it means, in a few words
};
extern const ERRRC errrctab[];
const char *errrcmean(int rc);  // the meaning of rc (that of any other code when not listed)
// Writes the last log line of a run that ends with return code rc (not 0):
// the code, its meaning and the list file to read (null: none was written).
void errrcline(FILE *log, int rc, const char *list);

// Error numbers, return codes and internal inconsistencies.
#pragma once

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

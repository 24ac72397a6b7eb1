// File statements: the file parameters of READ, WRITE, UPDATE, INSERT,
// DELETE, OPEN, CLOSE, CALL and CAT, and the file-name operand that names the
// file record.
#pragma once

struct FFREC;

// File statement parameters (qvlfa.cpp).
int qvlfa();                          // compiles the file part of the current statement
void seteol(const char *s, int len);  // the current file's line-end string
void dirparms(FFREC *f);              // SORT/SUB into f, or the run defaults when null
int chkfill(char *out);               // FILL/PAD value into *out; 1 when found
int workval(int min);                 // W/WORKLEN, once per run

// File-name operands (qvlfn.cpp).
FFREC *qvlfn(int flag);  // 0: compile the name operand; 1: rebuild a DSN name at run time
int dirterm(char *s);    // backslashes to slashes, a trailing "/"; the new length

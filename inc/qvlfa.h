// File statements: the file parameters of READ, WRITE, UPDATE, INSERT,
// DELETE, OPEN, CLOSE, CALL and CAT, and the file-name operand that names the
// file record.
#pragma once

struct FFREC;

// Conversion codes (CN::cnval) that bring a key operand into the file record.
enum : int {
    FA_CONVKEY = 0x33,  // key: character to character, used as given
    FA_CONVBIN = 2,     // RBA/REC: low digit of 16 * type + 2, to binary
    FA_CONVSHIFT = 16,  // high digit: the operand's type
};

// The file records of the program (the chain itself belongs to cmffcb).
extern FFREC *ff1;       // first file record
extern FFREC *ffc;       // current file record: the result of the last file-name operand
extern FFREC *ffw;       // the record after which a new one is inserted
extern FFREC *ffin1;     // the primary input: the first file used for input
extern FFREC *ffCARD;    // the card-reader file (in-stream data), or null
extern FFREC *ffinlast;  // the file of the last record read (run time)

// File statement parameters (qvlfa.cpp).
int qvlfa();                          // compiles the file part of the current statement
void seteol(const char *s, int len);  // the current file's line-end string
void dirparms(FFREC *f);              // SORT/SUB into f, or the run defaults when null
int chkfill(char *out);               // FILL/PAD value into *out; 1 when found
int workval(int min);                 // W/WORKLEN, once per run; the error number

// File-name operands (qvlfn.cpp).
FFREC *qvlfn(int flag);  // 0: compile the name operand; 1: rebuild a DSN name at run time
int dirterm(char *s);    // backslashes to slashes, a trailing "/"; the new length

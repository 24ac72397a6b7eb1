// Run-time arithmetic and moves (qvlsa.cpp): pointer assignment, record
// length, return code, ADD/SUB/MULT/DIV, MOVE, field modification,
// translation and the conversions between data types.
#pragma once

struct FLD;

enum : int {
    PDA_DIGITS = 32,  // entries of a digit string: at most 31 digits and the sign
    PDA_MAXDIG = 31,  // most digits an operand of the decimal path may have
};

// Set by tests only: ADD, SUB, MULT and DIV take their digit-string paths
// whatever the operands' lengths. Those paths are the reference that the
// binary paths for operands of up to 17 or 19 digits are compared with.
extern bool sarefpath;

// qvlsaop: carries out the node cnc of operation 27, 28, 29, 32-37, 40 or 41.
// Returns the executor result: always 0 (go on along cnyes); a failing
// statement has raised the return code and counted against the statement.
int qvlsaop();

// ADD, SUB, MULT or DIV of the node cnc; returns 0.
int qvlsa();

// The conversion of the node cnc by conversion code `code` (operations 41,
// GEN, and RBA/REC keys): -1 when an operand could not be evaluated, else the
// conversion routine's result (0 success).
int cvxx(int code);

// The operands of MOVE, modify, COMPRESS and EXPAND evaluated into cmp1/cml1
// (target) and cmp3/cml3 (source); 1 when both could be used.
int samoveops();

// Decimal digit strings: digits most significant first, then the sign nibble.
int pdaget(int *digits, FLD *f);
int pdaput(int *digits, int last, char *target, int len);

// Condition statements: IF, AND, OR, THENIF and ELSEIF compiled into
// condition nodes. if_rtn itself is declared with the other statement
// routines in qvlcn.h.
#pragma once

struct CN;
struct FLD;

// Error numbers of the condition compiler.
enum : int {
    GI_ERR_NOCOND =
        8,  // no valid first operand or condition word; a further comparison without operator
    GI_ERR_STEP = 9,        // STEP 0 (or below)
    GI_ERR_NOLEN = 69,      // neither operand has a length
    GI_ERR_PTR = 128,       // PTR not followed by a plain pointer name
    GI_ERR_BORROW = 129,    // an operand without length in a condition with FILL, scan or STEP
    GI_ERR_SCANFILL = 130,  // scan combined with FILL
    GI_ERR_BINLONG = 133,   // binary operand longer than 4 bytes used as a number
    GI_ERR_NUMCHAR = 134,   // numeric operand compared with a non-numeric one
    GI_ERR_NONUM = 135,     // operand type that has no numeric form
    GI_ERR_TYPES = 136,     // operand types differ
    GI_ERR_NULLOP = 157,    // NULL with an operator other than equal or not equal
};

int setelem3();                // operator, second operand and scan options of the current node
int isitarit(FLD *f);          // 1 when the operand is numeric (may record 133 or 135)
bool gifiletest(const CN *n);  // the condition tests a file or a record count

// Condition statements: IF, AND, OR, THENIF and ELSEIF compiled into
// condition nodes. if_rtn itself is declared with the other statement
// routines in qvlcn.h.
#pragma once

struct CN;
struct FLD;

int setelem3();                // operator, second operand and scan options of the current node
int isitarit(FLD *f);          // 1 when the operand is numeric (may record 133 or 135)
bool gifiletest(const CN *n);  // the condition tests a file or a record count

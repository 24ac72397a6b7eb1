// Operation statements.
//
// Placeholder until the operation compiler is in place: it records the
// operation code and takes the statement's remaining tokens, so statements
// using operations are accepted (their operands are not compiled yet).
#include "qvlcn.h"
#include "qvltk.h"

// qvlga placeholder: sets the operation code and consumes every token left.
int qvlga(int code) {
    cnc->type2 = code;
    while (tokfu() != nullptr) tokdel();
    return 0;
}

// Condition statements: IF, AND, OR, THENIF, ELSEIF.
//
// Placeholder until the condition compiler is in place: it gives the node its
// class, so the class rules and selection ids apply, and takes the
// statement's remaining tokens (the condition itself is not compiled yet).
#include "qvlcn.h"
#include "qvltk.h"

// if_rtn placeholder: the node becomes a condition of class cls; every token
// left is consumed.
int if_rtn(int cls) {
    cnc->type1 = cls;
    while (tokfu() != nullptr) tokdel();
    return 0;
}

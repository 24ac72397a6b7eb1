// Operation statements.
//
// Placeholder until the operation compiler is in place: an operation
// statement is recognised but not yet supported, so it is rejected with
// error 1 rather than accepted with operands that would never be carried out.
#include "qvlcn.h"
#include "qvltk.h"

// qvlga placeholder: records the code and error 1, and takes the statement's
// remaining tokens so that no further error is reported for them.
int qvlga(int code) {
    notyet_rtn(code);
    while (tokfu() != nullptr) tokdel();
    return 0;
}

// Operand descriptors and the operand checker.
#include <cstring>

#include "qvlerr.h"
#include "qvlfld.h"
#include "qvltk.h"
#include "vrkgcore.h"

FLD *fdc;
FLD *f1;
long swgk;
long swchkarg;
TK *tkbegptr;
int tkbegtot;
int cmchktyp;

const int fdtypmax[STR_TYPES] = {FLD_NOLIMIT, FLD_NOLIMIT, 8, 256, 16, FLD_NOLIMIT, 8, 31};

enum : int {
    LOGIC_FLDNULL = 9301,  // fldmake without a place for the descriptor
};

// fldmake: returns *p, first allocating a descriptor (tag "FLD") when *p is
// null; the descriptor is cleared either way.
FLD *fldmake(FLD **p) {
    if (p == nullptr) errlogic(LOGIC_FLDNULL);
    if (*p == nullptr) *p = vrkgnew<FLD>(sizeof(FLD), 0, "FLD");
    std::memset(*p, 0, sizeof(FLD));
    return *p;
}

// chkarg: compiles the operand at the current token into *p. Being written.
int chkarg(FLD **p, long mode) {
    if (cmerrnum != 0) return cmerrnum;
    swgk = swchkarg = mode;
    if (*p == nullptr) fldmake(p);
    f1 = fdc = *p;
    return 0;
}

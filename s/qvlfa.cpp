// File statement parameters.
#include "qvlfa.h"
#include "qvltk.h"

// Compiles the file part of the current statement. For now every remaining
// token is taken, so statements that name files pass through analysis.
int qvlfa() {
    while (tokfu() != nullptr) tokdel();
    return 0;
}

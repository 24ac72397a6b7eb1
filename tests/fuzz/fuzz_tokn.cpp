// Fuzz target: the tokenizer with the statement analysis. The input is
// control input, read as the control-input loop reads a control file:
// physical lines and their continuations, statements cut at the separator,
// EQU names and their substitution, INC, every statement tokenised,
// analysed, listed and its error reported. Nothing is executed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ctla_reset.h"
#include "fz_harness.h"
#include "qvlii.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fzinit();
    msgopen();  // the texts of the errors reported
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    fzstart();
    // The blocks of the last input are given back: nothing may point there.
    at1 = atc = nullptr;
    tk1 = tkc = tksave = tkerr = tkcmnt = nullptr;
    ctla::ctlafresh();
    ux[UX_SEP] = '!';  // as after the site options
    std::vector<char> text(data, data + size);
    FILE *in = fmemopen(text.data(), text.size(), "r");
    if (in == nullptr) {
        fzend();
        return 0;
    }
    static char name[] = "fuzz.ctl";
    II source = {};
    source.file = in;
    source.name = name;
    ii1 = iic = &source;
    iiw = nullptr;
    qvlctlin(nullptr);
    qvlprt(cmirec, PT_CLOSE, 0);  // the list file is closed as at the end of a run
    // INC files the input opened and left open.
    for (II *s = source.next; s != nullptr; s = s->next)
        if (s->file != nullptr) fclose(s->file);
    fclose(in);
    ii1 = iic = iiw = nullptr;
    fzend();
    return 0;
}

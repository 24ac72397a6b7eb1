// What the libFuzzer targets share: the common work area as the driver sets
// it up, and a way out of the ends of a run that a target expects.
//
// Storage: the system gives back almost nothing it obtains during a run:
// its blocks live until the process ends. Across the hundreds of thousands
// of inputs of a fuzzing run that would be gigabytes, so the targets are
// linked with vrkgcore and vrkgcorf wrapped: every block an input obtains
// is noted, and fzend gives back what the input left. A module that keeps a
// block from one run to the next in a variable of its own (to reuse it) has
// its tag in the list of kept blocks in fz_harness.cpp; the address
// sanitizer reports a block given back and used again.
//
// Ends of a run: the system ends a run from anywhere through ggexit (an
// internal inconsistency, a fault of record compression, a failing list
// file). The targets are linked with ggexit wrapped: inside fzcatch the end
// returns to the target with its status; anywhere else it is a finding and
// aborts, so that libFuzzer keeps the input.
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdint>

// Sets up, once, the common work area, the date block and the defaults of a
// run, with the list file on /dev/null.
void fzinit();

// Before each input: the work area as fzinit left it; blocks obtained from
// now on are noted.
void fzstart();

// After each input: the blocks it obtained are given back.
void fzend();

// The jump buffer of fzcatch, whether a ggexit may take it, and the status
// of the last ggexit taken.
extern jmp_buf fzjump;
extern bool fzarmed;
extern int fzstatus;

// Runs body; true when it ended through ggexit (its status in fzstatus),
// false when it returned. A macro, since the jump must come back into a
// frame that is still live.
#define FZCATCH(body)              \
    ([&]() -> bool {               \
        fzarmed = true;            \
        if (setjmp(fzjump) != 0) { \
            fzarmed = false;       \
            return true;           \
        }                          \
        body;                      \
        fzarmed = false;           \
        return false;              \
    }())

// The parameter bytes that lead an input, taken in order; 0 past the end.
struct FZBYTES {
    const uint8_t *p;
    size_t left;
    unsigned byte() {
        if (left == 0) return 0;
        --left;
        return *p++;
    }
    unsigned word() { return byte() << 8 | byte(); }
};

// Tagged storage allocator: every dynamic block of the system comes from
// vrkgcore and goes back through vrkgcorf.
#pragma once

#include <cstdint>

// Bits of gcoresw (set from the -cor option before the first request).
enum : int {
    GCORE_TRACEGET = 0x01,  // M1: trace every get
    GCORE_TRACEREL = 0x02,  // M2: trace every release
    GCORE_KEEP = 0x04,      // NR: keep released blocks
    GCORE_TOGGLE = 0x08,    // TR: flip KEEP at the release numbers in gcoretog
    GCORE_A4 = 0x20,        // A4
    GCORE_GUARD = 0x40,     // HT: head and tail guard records
};

extern int gcoresw;     // debug switches
extern int gcoreget;    // successful gets so far
extern int gcorerel;    // release calls so far
extern int gcoretog[2]; // release numbers at which KEEP is flipped; 0 = none

void *vrkgcore(int lenreqd, int fill, const char *id);
void vrkgcorf(void *pp, const char *id);  // pp: address of the caller's pointer variable
int vrkgcorv(void *block, const char *where);
const char *c2h(char *dest, int destlen, const void *src, int srclen);

// Typed convenience for the common case.
template <typename T>
inline T *vrkgnew(int len, int fill, const char *id) {
    return static_cast<T *>(vrkgcore(len, fill, id));
}

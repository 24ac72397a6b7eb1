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

enum : int {
    GCORE_GUARDLEN = 128,    // length of a head or tail record
    GCORE_ROUNDLIM = 64000,  // totals below this are rounded up
    GCORE_ROUND = 8,         // rounding unit
    GCORE_FAILRC = 1,        // exit status of a failed get
    GCORE_CHAINRC = 8301,    // exit status of a guard-chain fault
    GCORE_PFXLEN = 40,       // pfx text area (8 bytes in c2h form + terminator)
    GCORE_ADRLEN = 24,       // adr text area (a 64-bit address in c2h form + terminator)
    GCORE_IDLEN = 32,        // id area, at most 31 characters + terminator
};

// The guard record written at the head and, byte for byte the same, at the
// tail of a guarded block. With 64-bit pointers next and prev take the two
// reserved words, and adr takes 8 bytes from pfx so the whole address fits;
// the record stays 128 bytes.
struct VRKTAIL {
    VRKTAIL *next;           // head of the next guarded block, null for the last
    VRKTAIL *prev;           // head of the previous guarded block, null for the first
    int32_t getno;           // gcoreget when the block was obtained
    int32_t hdrlen;          // GCORE_GUARDLEN
    int32_t lenreqd;         // length the caller asked for
    int32_t size;            // whole block length as obtained from the heap
    char pfx[GCORE_PFXLEN];  // heap bookkeeping in front of the block (blanks here)
    char adr[GCORE_ADRLEN];  // the block's address in c2h form
    char id[GCORE_IDLEN];    // the caller's description, or "NoDesc"
};
static_assert(sizeof(VRKTAIL) == GCORE_GUARDLEN, "guard record must be 128 bytes");

extern int gcoresw;        // debug switches
extern VRKTAIL *gcorefst;  // first block of the guard chain, null when empty
extern VRKTAIL *gcorelst;  // last block of the guard chain
extern int gcoreget;       // successful gets so far
extern int gcorerel;       // release calls so far
extern int gcoretog[2];    // release numbers at which KEEP is flipped; 0 = none

void *vrkgcore(int lenreqd, int fill, const char *id);
void vrkgcorf(void *pp, const char *id);  // pp: address of the caller's pointer variable
int vrkgcorv(void *block, const char *where);
const char *c2h(char *dest, int destlen, const void *src, int srclen);

// Typed convenience for the common case.
template <typename T>
inline T *vrkgnew(int len, int fill, const char *id) {
    return static_cast<T *>(vrkgcore(len, fill, id));
}

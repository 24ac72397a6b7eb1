// The pointer registry: named position pointers, numbered in order of first
// mention. Number 0 is "@" alone, number 1 is DIFF.
#pragma once

#include <cstdint>

struct ATREC {
    ATREC *atnext;    // next record, null at the end
    int atlen;        // length of the name
    char atname[16];  // the name without "@", terminated; longer names extend the record
};

// Status bits of atptrsw entries.
enum : unsigned char {
    ATS_SET = 0x01,      // the pointer is set
    ATS_OUTSIDE = 0x02,  // the position lies outside the current record area
    ATS_FOUND = 0x04,    // set by a comparison or search
    ATS_LIVE = 0x20,     // present in every live entry; exactly 0x20 = not set
};

enum : int {
    AT_PTR = 0,       // "@" alone, PTR without a name
    AT_DIFF = 1,      // DIFF
    AT_END = 0xEEEE,  // value of the end marker entry
};

extern ATREC *at1;  // first pointer-name record
extern ATREC *atc;  // the record last found or created
// Run-time tables made by atkillc, indexed by pointer number. Values are
// 1-based positions relative to the current record; they may refer to special
// areas, so they are 64-bit.
extern int64_t *atptrv;
extern unsigned char *atptrsw;

// Registering names and making the run-time tables (qvlvn.cpp).
int atmake(const char *name);
int atkillc();

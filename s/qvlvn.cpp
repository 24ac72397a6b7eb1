// Values and the pointer registry.
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "qvlat.h"
#include "qvlfld.h"
#include "vrkgcore.h"

ATREC *at1;
ATREC *atc;
int64_t *atptrv;
unsigned char *atptrsw;

// atmake: the number of the pointer called `name` (exact comparison),
// registering it at the end of the list when it is new.
int atmake(const char *name) {
    int number = 0;
    ATREC *last = nullptr;
    for (ATREC *at = at1; at != nullptr; last = at, at = at->atnext, ++number) {
        if (std::strcmp(at->atname, name) == 0) {
            atc = at;
            return number;
        }
    }
    int len = static_cast<int>(std::strlen(name));
    // The name area is 16 bytes for short names, else exactly the name and its NUL.
    int namearea = len < 16 ? 16 : len + 1;
    char desc[32];
    std::snprintf(desc, sizeof desc, "@%.30s", name);
    int reclen = static_cast<int>(offsetof(ATREC, atname)) + namearea;
    ATREC *rec = vrkgnew<ATREC>(reclen, 0, desc);
    rec->atlen = len;
    std::memcpy(rec->atname, name, len + 1);
    if (last == nullptr)
        at1 = rec;
    else
        last->atnext = rec;
    atc = rec;
    return number;
}

// atkillc: releases the name records and makes the run-time tables; returns
// the number of entries (names + the end marker).
int atkillc() {
    int names = 0;
    for (ATREC *at = at1; at != nullptr; ++names) {
        ATREC *next = at->atnext;
        vrkgcorf(&at, "atc");
        at = next;
    }
    at1 = atc = nullptr;
    atptrv = vrkgnew<int64_t>((names + 1) * static_cast<int>(sizeof(int64_t)), 0, "ptv");
    atptrsw = vrkgnew<unsigned char>(names + 1, ATS_LIVE, "ptw");
    atptrv[names] = AT_END;
    atptrsw[names] = 0;
    return names + 1;
}

// valnnn: reads a constant number as a length value. Being written.
int valnnn() {
    return 0;
}

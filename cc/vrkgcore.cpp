// Tagged storage allocator.
//
// A thin layer over malloc/free that fills new blocks, can trace every get
// and release on the log stream, can keep released blocks, and in guard mode
// wraps every block in identical head and tail records chained together so
// that a write past the end of a block is found at the next get or release.
#include "vrkgcore.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qvlcm.h"
#include "qvlgg.h"

int gcoresw;        // debug switches from -cor
VRKTAIL *gcorefst;  // first guarded block, null when the chain is empty
VRKTAIL *gcorelst;  // last guarded block
int gcoreget;       // successful gets so far; numbers the block just obtained
int gcorerel;       // release calls so far, null pointers included
int gcoretog[2];    // release numbers at which the keep bit flips

static const char c2h_small[] = "c2h: Destn too small for source.";
static const char no_desc[] = "NoDesc";

enum : int {
    C2H_LINE = 16,       // bytes per line of the hexadecimal text
    C2H_GROUP = 4,       // bytes per blank-separated group
    GCORE_PFXBYTES = 8,  // bytes of heap bookkeeping the pfx text stands for
    GCORE_ADRBYTES = 8,  // bytes of an address shown in the adr text
};

// Returns the stream that trace and failure lines go to.
static FILE *gclog() {
    return cmlogfil ? cmlogfil : stderr;
}

// Returns the description to show for id.
static const char *gcdesc(const char *id) {
    return id ? id : no_desc;
}

// Copies a guard record out of storage that may not be aligned.
static VRKTAIL gcread(const void *at) {
    VRKTAIL rec;
    memcpy(&rec, at, sizeof rec);
    return rec;
}

// Address of the tail record of the guarded block whose head is at head.
static unsigned char *gctail(VRKTAIL *head) {
    VRKTAIL rec = gcread(head);
    return reinterpret_cast<unsigned char *>(head) + rec.size - GCORE_GUARDLEN;
}

// Sets the next link of a guarded block in its tail and its head.
static void gcsetnext(VRKTAIL *head, VRKTAIL *next) {
    VRKTAIL rec = gcread(head);
    rec.next = next;
    memcpy(gctail(head), &rec, sizeof rec);
    memcpy(head, &rec, sizeof rec);
}

// Sets the prev link of a guarded block in its tail and its head.
static void gcsetprev(VRKTAIL *head, VRKTAIL *prev) {
    VRKTAIL rec = gcread(head);
    rec.prev = prev;
    memcpy(gctail(head), &rec, sizeof rec);
    memcpy(head, &rec, sizeof rec);
}

// Formats an address as its c2h text, most significant byte first so the
// text reads as the number.
static void gcadr(char *dest, int destlen, const void *address) {
    unsigned char bytes[GCORE_ADRBYTES];
    uint64_t value = reinterpret_cast<uintptr_t>(address);
    for (int i = GCORE_ADRBYTES - 1; i >= 0; --i, value >>= 8)
        bytes[i] = static_cast<unsigned char>(value & 0xff);
    c2h(dest, destlen, bytes, GCORE_ADRBYTES);
}

// Writes the get-failure line and ends the process; does not return.
[[noreturn]] static void gcfail(int lenreqd, const char *id) {
    fprintf(gclog(), "vrkgcore err: lenreqd=%ld  \"%s\" \n", static_cast<long>(lenreqd),
            gcdesc(id));
    // Ending the run needs no storage: the records written so far reach
    // their files. (A damaged chain, below, ends at once: nothing in
    // storage can be trusted then.)
    ggexit(GCORE_FAILRC);
}

// Formats srclen bytes at src as lines of 16 bytes in groups of 4 into dest
// (capacity destlen including the terminator). Returns dest, or a constant
// error text (dest left blank) when the text would not fit. A null src gives
// blanks of the text's width.
const char *c2h(char *dest, int destlen, const void *src, int srclen) {
    if (destlen <= 0) return c2h_small;
    memset(dest, ' ', destlen);
    dest[destlen - 1] = '\0';
    if (srclen <= 0) {
        dest[0] = '\0';
        return dest;
    }
    int lines = (srclen + C2H_LINE - 1) / C2H_LINE;
    int needed = 2 * srclen + (srclen + C2H_GROUP - 1) / C2H_GROUP + lines - 1;
    if (needed + 1 > destlen) return c2h_small;
    if (!src) {
        dest[needed] = '\0';
        return dest;
    }
    static const char digits[] = "0123456789abcdef";
    const unsigned char *bytes = static_cast<const unsigned char *>(src);
    int out = 0;  // next position in dest
    for (int i = 0; i < srclen; ++i) {
        dest[out++] = digits[bytes[i] >> 4];
        dest[out++] = digits[bytes[i] & 0xf];
        bool last = i == srclen - 1;
        if ((i + 1) % C2H_GROUP == 0 || last) dest[out++] = ' ';
        if ((i + 1) % C2H_LINE == 0 && !last) dest[out++] = '\n';
    }
    dest[out] = '\0';
    return dest;
}

// Walks the guard chain and checks its links, the head/tail equality and
// that block (a head address, when not null) is in it. Returns 1; on a fault
// writes two lines on the log stream and ends the process with status 8301.
int vrkgcorv(void *block, const char *where) {
    if (!gcorefst) return 1;
    VRKTAIL *good = nullptr;  // last block that passed
    const char *fault = nullptr;
    bool found = false;
    for (VRKTAIL *cur = gcorefst; cur;) {
        if (cur == block) found = true;
        VRKTAIL rec = gcread(cur);
        if (rec.prev != good) {
            fault = "prv ptr conflict.";
            break;
        }
        if (memcmp(cur, gctail(cur), GCORE_GUARDLEN) != 0) {
            fault = "Head and Tail differ.";
            break;
        }
        good = cur;
        cur = rec.next;
    }
    if (!fault && block && !found) fault = "Tail not found.";
    if (!fault && good != gcorelst) fault = "Last found differs from gcorelst.";
    if (!fault) return 1;
    int goodno = 0;  // no block passed: the chain's first block is faulty
    const char *goodid = "(none)";
    VRKTAIL rec;
    if (good) {
        rec = gcread(good);
        rec.id[GCORE_IDLEN - 1] = '\0';
        goodno = rec.getno;
        goodid = rec.id;
    }
    FILE *log = gclog();
    fprintf(log, "** vrkgcorv: %s: %s \n", where ? where : "", fault);
    fprintf(log, "             Last good = Got:%03d  id=%s \n", goodno, goodid);
    exit(GCORE_CHAINRC);
}

// Fills the guard record of a new block of size bytes at block.
static void gcbuild(VRKTAIL *rec, void *block, int lenreqd, int size, const char *id) {
    memset(rec, 0, sizeof *rec);
    rec->getno = ++gcoreget;
    rec->hdrlen = GCORE_GUARDLEN;
    rec->lenreqd = lenreqd;
    rec->size = size;
    const char *desc = gcdesc(id);
    size_t desclen = strnlen(desc, GCORE_IDLEN - 1);
    memcpy(rec->id, desc, desclen);
    gcadr(rec->adr, GCORE_ADRLEN, block);
    // The heap's own bookkeeping in front of a block cannot be read
    // portably, so the pfx text shows blanks of its width.
    c2h(rec->pfx, GCORE_PFXLEN, nullptr, GCORE_PFXBYTES);
}

// Obtains lenreqd bytes (> 0), filled with fill (0-255, or -1 for none),
// tagged with id. Returns the caller's area; a failure ends the process
// (status 1) except that an exhausted heap with a null id returns null.
void *vrkgcore(int lenreqd, int fill, const char *id) {
    if (lenreqd <= 0) gcfail(lenreqd, id);
    vrkgcorv(nullptr, "g1");
    int guardlen = (gcorefst || (gcoresw & GCORE_GUARD)) ? GCORE_GUARDLEN : 0;
    int64_t total = static_cast<int64_t>(lenreqd) + 2 * guardlen;
    if (total > INT32_MAX) gcfail(lenreqd, id);
    if (total < GCORE_ROUNDLIM) total = (total + GCORE_ROUND - 1) / GCORE_ROUND * GCORE_ROUND;
    int size = static_cast<int>(total);
    unsigned char *block = static_cast<unsigned char *>(malloc(size));
    if (!block) {
        if (!id) return nullptr;
        gcfail(lenreqd, id);
    }
    if (fill >= 0) memset(block, fill, size);
    VRKTAIL rec;
    gcbuild(&rec, block, lenreqd, size, id);
    if (guardlen) {
        VRKTAIL *head = reinterpret_cast<VRKTAIL *>(block);
        if (!gcorefst) {
            gcorefst = head;
        } else {
            rec.prev = gcorelst;
            gcsetnext(gcorelst, head);
        }
        gcorelst = head;
        // The record goes into the block whenever it is chained, so the
        // chain stays verifiable.
        memcpy(block, &rec, sizeof rec);
        memcpy(block + size - GCORE_GUARDLEN, &rec, sizeof rec);
    }
    if (gcoresw & GCORE_TRACEGET)
        fprintf(gclog(), "Got %04d: pfx=%s L=0x%04x    adr=%s id=%s \n", rec.getno, rec.pfx, size,
                rec.adr, rec.id);
    vrkgcorv(nullptr, "g2");
    return block + guardlen;
}

// Releases the block the pointer variable at pp points to and sets the
// variable to null; a null pointer is counted and traced only. Under the
// keep bit the block is unchained but not given back to the heap.
void vrkgcorf(void *pp, const char *id) {
    void **var = static_cast<void **>(pp);
    unsigned char *user = static_cast<unsigned char *>(*var);
    int guardlen = gcorefst ? GCORE_GUARDLEN : 0;
    ++gcorerel;
    if ((gcoresw & GCORE_TOGGLE) && (gcorerel == gcoretog[0] || gcorerel == gcoretog[1]))
        gcoresw ^= GCORE_KEEP;
    unsigned char *block = user ? user - guardlen : nullptr;
    if (gcoresw & GCORE_TRACEREL) {
        char pfx[GCORE_PFXLEN];
        char adr[GCORE_ADRLEN];
        c2h(pfx, sizeof pfx, nullptr, GCORE_PFXBYTES);
        if (block)
            gcadr(adr, sizeof adr, block);
        else
            c2h(adr, sizeof adr, nullptr, GCORE_ADRBYTES);
        const char *state = (gcoresw & GCORE_KEEP) ? " (Kept) " : (user ? "" : "NULL ptr");
        fprintf(gclog(), "Rel %04d: pfx=%s  %-10s adr=%s id=%s \n", gcorerel, pfx, state, adr,
                gcdesc(id));
    }
    if (user && gcorefst) {
        VRKTAIL *head = reinterpret_cast<VRKTAIL *>(block);
        vrkgcorv(head, "r1");
        VRKTAIL rec = gcread(head);
        if (!rec.prev)
            gcorefst = rec.next;
        else
            gcsetnext(rec.prev, rec.next);
        if (!rec.next)
            gcorelst = rec.prev;
        else
            gcsetprev(rec.next, rec.prev);
    }
    if (!(gcoresw & GCORE_KEEP) && user) free(block);
    *var = nullptr;
    vrkgcorv(nullptr, "r2");
}

// The shared part of the libFuzzer targets (see fz_harness.h).
#include "fz_harness.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "qvlcm.h"
#include "qvlgg.h"
#include "qvlprt.h"

jmp_buf fzjump;
bool fzarmed;
int fzstatus;

extern "C" void *__real__Z8vrkgcoreiiPKc(int lenreqd, int fill, const char *id);
extern "C" void __real__Z8vrkgcorfPvPKc(void *pp, const char *id);

namespace {

char saved[CM_WORKLEN];  // the work area as fzinit left it
char *area;              // the work area

// The tags of blocks that a module keeps in a variable of its own from one
// run to the next: they stay.
const char *const kept[] = {
    "gksn",    // qvlgk: the snapshot stack of the operand parser
    "cxw",     // qvlscx: the copy of an in-place source
    "updimg",  // qvlsf: the image of an updated record
    "lstq",    // qvlprt: list lines waiting for the list file
    "fsnote",  // vrkfsame: the files noted as read or written
    "fsnm",
};

bool tracking;                       // blocks are noted (between fzstart and fzend)
std::unordered_set<void *> *blocks;  // the blocks the current input obtained

bool keeps(const char *id) {
    if (id == nullptr) return false;
    for (const char *k : kept)
        if (std::strcmp(id, k) == 0) return true;
    return false;
}

}  // namespace

// vrkgcore and vrkgcorf, wrapped at link time: each block an input obtains
// is noted until it is given back.
extern "C" void *__wrap__Z8vrkgcoreiiPKc(int lenreqd, int fill, const char *id) {
    void *block = __real__Z8vrkgcoreiiPKc(lenreqd, fill, id);
    if (tracking && block != nullptr && !keeps(id)) blocks->insert(block);
    return block;
}
extern "C" void __wrap__Z8vrkgcorfPvPKc(void *pp, const char *id) {
    void *block = *static_cast<void **>(pp);
    if (block != nullptr && blocks != nullptr) blocks->erase(block);
    __real__Z8vrkgcorfPvPKc(pp, id);
}

void fzinit() {
    if (area != nullptr) return;
    // The log of the run (messages of logic errors, of the file search)
    // goes nowhere; libFuzzer reports on standard error.
    cmlogfil = std::fopen("/dev/null", "w");
    if (cmlogfil == nullptr) cmlogfil = stderr;
    ggsetup("fuzz");
    area = cmwk - CM_WK_OFF;
    std::memcpy(saved, area, CM_WORKLEN);
    prtfnam = "/dev/null";  // what the printer writes goes nowhere
}

void fzstart() {
    std::memcpy(area, saved, CM_WORKLEN);
    if (blocks == nullptr) blocks = new std::unordered_set<void *>;
    tracking = true;
}

void fzend() {
    tracking = false;
    for (void *block : *blocks) __real__Z8vrkgcorfPvPKc(&block, "fuzz");
    blocks->clear();
}

// ggexit, wrapped at link time (-Wl,--wrap=_Z6ggexiti): back to fzcatch
// when one is waiting, else a finding.
extern "C" [[noreturn]] void __wrap__Z6ggexiti(int status) {
    if (fzarmed) {
        fzstatus = status;
        longjmp(fzjump, 1);
    }
    std::fprintf(stderr, "fuzz: the run ended with status %d\n", status);
    std::abort();
}

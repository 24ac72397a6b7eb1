// Fuzz target: EXPAND and COMPRESS. The input is taken once as compressed
// data and expanded, into a target of the size its first two bytes give:
// damaged data ends the run with the fault of record compression, as it
// does for a job, and nothing may be read or written outside the source
// and the target. Then the input is compressed and the result expanded
// again, which must give the input back byte for byte.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fz_harness.h"
#include "qvlcm.h"
#include "qvlcn.h"
#include "qvlerr.h"
#include "qvlfld.h"
#include "qvlscx.h"
#include "qvlss.h"

namespace {

enum : int {
    FZ_CXBASE = 23700,  // the logic errors of record compression: this plus the fault
    FZ_CXLAST = 23799,
};

// COMPRESS or EXPAND of the len bytes at src into the room bytes at dst;
// the bytes written, or -1 when the run ended with a compression fault.
long fzcx(int code, const char *src, int len, char *dst, int room) {
    static FLD target;  // a target operand outside the record
    static CN node;
    target.fdpkind = POS_ADDR;
    node.type2 = code;
    node.cnfld1 = &target;
    cnc = &node;
    cmp3 = const_cast<char *>(src);
    cml3 = len;
    cmp1 = dst;
    cml1 = room;
    if (!FZCATCH(qvlscx())) return cmlrecl;
    // Only the faults of the operation are its answers to damaged data.
    if (fzstatus < FZ_CXBASE || fzstatus > FZ_CXLAST) {
        std::fprintf(stderr, "fuzz: logic error %d\n", fzstatus);
        std::abort();
    }
    return -1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fzinit();
    return 0;
}

// A block of exactly n bytes (malloc gives one for n = 0 too), freed with
// its owner.
struct FZBLOCK {
    char *p;
    explicit FZBLOCK(size_t n) : p(static_cast<char *>(std::malloc(n))) {}
    ~FZBLOCK() { std::free(p); }
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2 || size > 1 << 16) return 0;
    fzstart();
    FZBYTES p{data, size};
    int room = static_cast<int>(p.word() % 70000) + 1;
    int len = static_cast<int>(p.left);
    // Source and targets of their exact sizes, so that a step beyond them is seen.
    FZBLOCK src(len);
    if (len > 0) std::memcpy(src.p, p.p, len);
    FZBLOCK out(room);
    fzcx(CN2_EXPAND, src.p, len, out.p, room);

    // What COMPRESS makes, EXPAND takes back: the input itself. An element
    // is never more than twice the bytes it stands for (a header and one
    // byte), and EXPAND leaves its source's last byte (the end marker) alone.
    int packroom = 2 * len + 16;
    FZBLOCK packed(packroom);
    long packedlen = fzcx(CN2_COMPRESS, src.p, len, packed.p, packroom);
    if (packedlen < 1) {
        std::fprintf(stderr, "fuzz: COMPRESS of %d bytes into %d failed\n", len, packroom);
        std::abort();
    }
    FZBLOCK back(len + 1);
    long backlen = fzcx(CN2_EXPAND, packed.p, static_cast<int>(packedlen), back.p, len + 1);
    if (backlen != len || (len > 0 && std::memcmp(back.p, src.p, len) != 0)) {
        std::fprintf(stderr, "fuzz: EXPAND of COMPRESS gave %ld bytes for %d\n", backlen, len);
        std::abort();
    }
    fzend();
    return 0;
}

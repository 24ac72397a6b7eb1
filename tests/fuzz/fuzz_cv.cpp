// Fuzz target: the conversions of the CV statements (CVxy, PACK, UNPK, CVB,
// CVD, CVH and their kin), called as the engine calls them. The first bytes
// of an input choose the conversion, the target length, the sign form and
// an edit mask; the rest is the source field. Source and target are blocks
// of exactly their lengths, so that a byte read or written beyond them is
// seen; a conversion answers bad data with its result, never a crash.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fz_harness.h"
#include "vrkcv.h"

namespace {

// One conversion: target, target length, source, source length, mask, sign form.
using FZCONV = int (*)(char *, int, const char *, int, const char *, int);

const FZCONV conversions[] = {
    [](char *t, int tl, const char *s, int sl, const char *, int) { return cvii(t, tl, s, sl); },
    [](char *t, int tl, const char *s, int sl, const char *m, int z) {
        return cvicz(t, tl, s, sl, m, z);
    },
    [](char *t, int tl, const char *s, int sl, const char *, int) { return cvip(t, tl, s, sl); },
    [](char *t, int tl, const char *s, int sl, const char *, int) { return cvci(t, tl, s, sl); },
    [](char *t, int tl, const char *s, int sl, const char *, int) { return cvcp(t, tl, s, sl); },
    [](char *t, int tl, const char *s, int sl, const char *, int) { return cvch(t, tl, s, sl); },
    [](char *t, int tl, const char *s, int sl, const char *, int) { return cvpi(t, tl, s, sl); },
    [](char *t, int tl, const char *s, int sl, const char *m, int z) {
        return cvpcz(t, tl, s, sl, m, z);
    },
    [](char *t, int tl, const char *s, int sl, const char *, int) { return cvhc(t, tl, s, sl); },
};
const unsigned FZ_CONVS = sizeof conversions / sizeof conversions[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FZBYTES p{data, size};
    unsigned which = p.byte();
    int tlen = static_cast<int>(p.byte() % 72);  // 0 and past the longest targets too
    int zsign = (which & 0x80) ? CVZ_ASCII : CVZ_LETTERS;
    unsigned masklen = p.byte() % 48;
    std::string mask;
    while (mask.size() < masklen && p.left > 0) mask += static_cast<char>(p.byte());
    bool withmask = masklen > 0 && mask.find('\0') == std::string::npos;
    // Blocks of exactly the lengths (malloc gives one for length 0 too).
    char *src = static_cast<char *>(std::malloc(p.left));
    char *target = static_cast<char *>(std::malloc(tlen));
    if (p.left > 0) std::memcpy(src, p.p, p.left);
    conversions[which % FZ_CONVS](target, tlen, src, static_cast<int>(p.left),
                                  withmask ? mask.c_str() : nullptr, zsign);
    std::free(src);
    std::free(target);
    return 0;
}

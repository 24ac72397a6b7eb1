// Placeholder: replaced by the conversion routines.
#include "vrkcv.h"
int cvil(int32_t *result, const char *src, int n) {
    int32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | (unsigned char)src[i];
    *result = v;
    return 0;
}
int cvli(char *target, int n, int32_t value) {
    for (int i = n - 1; i >= 0; --i, value >>= 8) target[i] = (char)(value & 0xff);
    return 0;
}

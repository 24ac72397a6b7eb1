// Edit masks: numbers formatted through patterns of digit, sign and literal
// positions. Results: 0 success, 9 overflow, and from vrkedtp 1 (bad digit)
// and 5 (no sign nibble); on failure the output (mask length) is all "*".
// The output is not terminated.
#pragma once

#include <cstdint>

int vrkedtc(char *out, const char *number, const char *mask);
int vrkedt(char *out, int32_t value, const char *mask);
int vrkedtb(char *out, int64_t value, const char *mask);
int vrkedtp(char *out, const char *packed, int len, const char *mask);
char *lonb2ch(char *buf, int size, int64_t value);
char *strcpe(char *dst, const char *src);

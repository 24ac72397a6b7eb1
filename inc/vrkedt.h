// Edit masks: numbers formatted through patterns of digit, sign and literal
// positions. Results: 0 success, 9 overflow, and from vrkedtp 1 (bad digit)
// and 5 (no sign nibble); on failure the output (mask length) is all "*".
// The output (strlen(mask) bytes) is not terminated. vrkedt reads zero and
// negative values unsigned through masks of 11 or more characters that do not
// begin with "S" and end in a digit, so 32-bit sizes print as positive numbers.
#pragma once

#include <cstdint>

int vrkedtc(char *out, const char *number, const char *mask);
int vrkedt(char *out, int32_t value, const char *mask);
int vrkedtb(char *out, int64_t value, const char *mask);
int vrkedtp(char *out, const char *packed, int len, const char *mask);
char *lonb2ch(char *buf, int size, int64_t value);
char *strcpe(char *dst, const char *src);

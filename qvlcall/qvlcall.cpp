// The CALL routine library. The caller passes the addresses of the operand
// fields and, through qvlcalln, their lengths: every copy then stays inside
// the fields it reads and writes. Called through qvlcall (or a routine's own
// name) the lengths are not known: each routine copies its full count of
// bytes (DUPSTR the text up to the NUL, DUP2 two bytes, CALLTEST one) into
// every further field, and the caller must make the fields that long.
#include "qvlcall.h"

#include <cstdint>
#include <cstring>

namespace {

// One routine of the library: the name a CALL statement gives and its entry.
struct CallEntry {
    const char *name;
    int (*routine)(char **args, const int *lens);
};

// The length of field i, or `want` when the lengths are not known.
size_t fieldlen(const int *lens, int i, size_t want) {
    if (lens == nullptr) return want;
    size_t have = lens[i] > 0 ? static_cast<size_t>(lens[i]) : 0;
    return have < want ? have : want;
}

// Copies up to `len` bytes from the first field to the start of every
// further field, each copy cut at the receiving field's length.
void copy_to_rest(char **args, const int *lens, const char *from, size_t len) {
    for (int i = 1; args[i] != nullptr; ++i) std::memmove(args[i], from, fieldlen(lens, i, len));
}

// DUPSTR: the first field's text up to its first NUL byte (within the field).
int dupstr_n(char **args, const int *lens) {
    if (args == nullptr || args[0] == nullptr) return 0;
    size_t len =
        lens != nullptr ? strnlen(args[0], fieldlen(lens, 0, SIZE_MAX)) : std::strlen(args[0]);
    copy_to_rest(args, lens, args[0], len);
    return 247;
}

// DUP2, BR14: the first two bytes.
int dup2_n(char **args, const int *lens) {
    if (args == nullptr || args[0] == nullptr) return 0;
    copy_to_rest(args, lens, args[0], fieldlen(lens, 0, 2));
    return 0;
}

// CALLTEST: the first byte.
int calltest_n(char **args, const int *lens) {
    if (args == nullptr || args[0] == nullptr) return 0;
    copy_to_rest(args, lens, args[0], fieldlen(lens, 0, 1));
    return 0;
}

// Searched in order; names are compared exactly.
const CallEntry call_table[] = {
    {"DUPSTR", dupstr_n},
    {"DUP2", dup2_n},
    {"BR14", dup2_n},
    {"CALLTEST", calltest_n},
};

}  // namespace

extern "C" {

int dupstr(char **args) {
    return dupstr_n(args, nullptr);
}

int dup2rtn(char **args) {
    return dup2_n(args, nullptr);
}

int calltest(char **args) {
    return calltest_n(args, nullptr);
}

int qvlcalln(const char *name, char **args, const int *lens) {
    if (name == nullptr) return -1;
    for (const CallEntry &entry : call_table)
        if (std::strcmp(entry.name, name) == 0) return entry.routine(args, lens);
    return -1;
}

int qvlcall(const char *name, char **args) {
    return qvlcalln(name, args, nullptr);
}
}

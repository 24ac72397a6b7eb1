// The CALL routine library. The routines receive field addresses without
// lengths; the caller passes fields long enough for what each routine writes.
#include "qvlcall.h"

#include <cstring>

namespace {

// One routine of the library: the name a CALL statement gives and its entry.
struct CallEntry {
    const char *name;
    int (*routine)(char **args);
};

// Searched in order; names are compared exactly.
const CallEntry call_table[] = {
    {"DUPSTR", dupstr},
    {"DUP2", dup2rtn},
    {"BR14", dup2rtn},
    {"CALLTEST", calltest},
};

// Copies `len` bytes from the first field to every further field.
void copy_to_rest(char **args, const char *from, size_t len) {
    for (char **field = args + 1; *field != nullptr; ++field) std::memmove(*field, from, len);
}

}  // namespace

extern "C" {

int dupstr(char **args) {
    if (args == nullptr || args[0] == nullptr) return 0;
    copy_to_rest(args, args[0], std::strlen(args[0]));
    return 247;
}

int dup2rtn(char **args) {
    if (args == nullptr || args[0] == nullptr) return 0;
    copy_to_rest(args, args[0], 2);
    return 0;
}

int calltest(char **args) {
    if (args == nullptr || args[0] == nullptr) return 0;
    copy_to_rest(args, args[0], 1);
    return 0;
}

int qvlcall(const char *name, char **args) {
    if (name == nullptr) return -1;
    for (const CallEntry &entry : call_table)
        if (std::strcmp(entry.name, name) == 0) return entry.routine(args);
    return -1;
}
}

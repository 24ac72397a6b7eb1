// The CALL routine library: one entry point that dispatches on the routine
// name, and the routines under their own names.
#pragma once

// Most operands a CALL statement passes: the argument vector holds them
// and the null entry after them.
enum : int { CALL_MAXARGS = 16 };

extern "C" {
// Calls the routine `name` (NUL-terminated, upper case) with the vector of
// field addresses `args`, ended by a null entry. Returns the routine's code,
// or -1 when no routine has that name.
int qvlcall(const char *name, char **args);

// The same with the fields' lengths (lens[i] for args[i]): every copy stays
// inside the fields. The program calls this entry.
int qvlcalln(const char *name, char **args, const int *lens);

int dupstr(char **args);
int dup2rtn(char **args);
int calltest(char **args);
}

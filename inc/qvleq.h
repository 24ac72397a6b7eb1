// Name entries: EQU names, the command-line names %1-%9 and the environment
// references %NAME%, each with its value as a chain of template tokens.
#pragma once

struct TK;

// Kinds of name entry (EQE::kind).
enum : int {
    EQK_EQU = 1,  // defined by an EQU statement
    EQK_ARG = 2,  // a command-line argument %1 .. %9
    EQK_ENV = 3,  // an environment reference %NAME%
};

// Bits of EQE::eqflags.
enum : int {
    EQF_UNSET = 64,       // the environment variable is unset or empty
    EQF_REDEFINED = 128,  // an environment name redefined by an EQU statement
};

struct EQE {
    EQE *next;    // next entry
    char *name;   // the name as written (upper-cased for words), with its "%" signs (id "eqen")
    int namelen;  // length of name
    int kind;     // EQK_...
    int eqflags;  // EQF_...
    TK *value;    // the value: a chain of template token records
    int count;    // number of value tokens stored
};

extern EQE *eq1;  // first entry; null while no name exists
extern EQE *eqz;  // last entry
extern EQE *eqc;  // the entry found or made last

// Finding and making entries (qvltokn.cpp).
EQE *eqefind(const char *text, int length);   // the entry named by length bytes, or null
char *eqemake(const char *name);              // a new entry for a terminated name
EQE *eqemakel(const char *name, int length);  // a new entry for length bytes at name

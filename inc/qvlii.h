// Control-input sources: standard input, the control file and INC files.
#pragma once

#include <cstdio>

struct II {
    II *next;     // the source included from this one; reused by the next INC at this depth
    II *prev;     // the source that included this one; null for the first
    FILE *file;   // the open stream, or null when closed
    char *rest;   // the rest of the line after the INC statement (id "iibuf")
    int restlen;  // length of rest
    char *name;   // the file name as opened (id "iifn"); "stdin" for standard input
};

extern II *ii1;  // the first source (standard input)
extern II *iic;  // the current source
extern II *iiw;  // the source being made by iimake

// Reading the control input (qvlgg.cpp).
char *getphys(FILE *stream);
FILE *openinp(int kind);  // 'N' quarvel.nam, anything else quarvel.msg
II *iimake(const char *name, int length);
void inc_rtn();
void qvlctlin(char *line);  // the control-input loop; line = the command-line line or null

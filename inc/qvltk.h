// Tokens: the reusable doubly linked token list of the current statement and
// the accessors every statement compiler uses.
#pragma once

struct TK {
    TK *next;     // next record of the list
    TK *prev;     // previous record
    char *str;    // the token's text (terminated), in cmwk, own storage or an EQU value
    int len;      // length of the text
    char *pos;    // where the token stands in the print image cmirec
    int origlen;  // length of the token as first cut
    int rsv;      // reserved, zero
    int flags;    // TKF_... kind and state
    int flags2;   // TKF2_... piece and storage state
};

// Bits of TK::flags.
enum : int {
    TKF_APOS = 1,         // apostrophe-quoted string
    TKF_DQUOTE = 2,       // double-quoted string
    TKF_HEX = 4,          // hexadecimal literal (with APOS or DQUOTE)
    TKF_WORD = 8,         // unquoted word, upper-cased
    TKF_SEP = 16,         // the statement separator ended this token
    TKF_BAD = 32,         // bad token
    TKF_COMMENT = 64,     // comment
    TKF_USED = 128,       // consumed
    TKF_GRPSTART = 256,   // start marker of an inserted group
    TKF_GRPEND = 512,     // end marker of an inserted group
    TKF_INSERTED = 1024,  // inserted by a substitution
    TKF_TEMPLATE = 2048,  // belongs to a stored EQU value
    TKF_EQ = 4096,        // an "=" preceded the token
    TKF_COMMA = 8192,     // a "," preceded the token
    TKF_END = 32768,      // end record of the statement
    TKF_QUOTED = TKF_APOS | TKF_DQUOTE,
    TKF_DATA = TKF_APOS | TKF_DQUOTE | TKF_HEX | TKF_WORD,  // holds a token
};

// Bits of TK::flags2.
enum : int {
    TKF2_CHOPPED = 1,    // the token has been cut into pieces (first piece)
    TKF2_CONT = 2,       // the token continues in the next record
    TKF2_OWN = 4,        // str points to the record's own storage
    TKF2_CUTOFF = 32,    // the continuation was cut off by an inserted group
    TKF2_JOINED = 2048,  // the piece has been joined into the preceding token
};

extern TK *tk1;       // first record of the list
extern TK *tkc;       // current record: the cursor of the accessors
extern int toktotc;   // tokens of the statement not yet consumed
extern int toktoto;   // tokens of the statement as cut
extern int tokchopd;  // pieces waiting to be joined
extern TK *tksave;    // the last token consumed
extern TK *tkerr;     // the token to underline in the next error report
extern TK *tkcmnt;    // the comment of the statement, or null
extern int tokeqadd;  // cleared at the start of each statement
extern int cmcdwkl;   // longest token accepted (516)

char *qvltokn(char *text, int separator);  // cuts one statement; where the next begins, or null
TK *tokmake();                             // a new zero-filled record (id "tk")
void tokprep();                            // moves tkc to a fresh record
void tokkill();                            // releases the records after tkc
TK *tokdata();                             // first unconsumed non-marker record from tkc, or null
char *tokt(const char *words);             // consumes the next token when it is one of words
char *tokf(const char *words);             // consumes one of words anywhere; returns its operand
TK *tokfu();                               // the first unconsumed token, made current; or null
TK *toklu();                               // reserved: null
char *tokdel();                            // consumes the current token; returns its text
char *tokrest();                           // un-consumes the last consumed token
void tokadj();                             // moves tkc back to the start of its inserted group
void tokbad();                             // marks the current token bad (error 27)
void envvchk();                            // cuts the current token into pieces at references
void tkunchop();                           // joins the pieces starting at tkc into one token

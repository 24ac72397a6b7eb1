// Operand descriptors (FLD), the operand checker and the value parser.
//
// Every operand that names data is compiled into one FLD: where its first
// byte is at run time (the position half), how long it is (the length half)
// and what it holds (its type). A half is a signed sum of terms; a half holds
// at most one non-number term, further terms go to descriptors chained on
// fdnext.
#pragma once

#include <cstdint>

struct TK;

// Position kinds (FLD::fdpkind). "base" is what the kind contributes at run
// time; fdpval is added to it.
enum POS_TYP : int {
    POS_NONE = 0,      // no position yet
    POS_NUM = 1,       // a number            base 0; fdpval is 0-based
    POS_LRECL = 2,     // L, LRECL            current record length
    POS_AT = 3,        // @                   value of pointer 0
    POS_ATNAME = 4,    // @name, DIFF         value of pointer fdpptr
    POS_LRECLV = 5,    // kind 2 as a value   as kind 2
    POS_ATV = 6,       // kind 3 as a value   as kind 3; also FT
    POS_ATNAMEV = 7,   // kind 4 as a value   as kind 4
    POS_RECCNT = 8,    // IF IN, INCOUNT      records read from the file
    POS_FFREC = 9,     // RBA/REC access      the current file's FFREC
    POS_WORK = 10,     // work-area names     start of the common work area
    POS_COMRG = 11,    // COMRG, UPSI         none on this platform
    POS_CN = 12,       // CN                  the node being executed
    POS_LINE = 13,     // IF LINE             next line number on the page
    POS_PCB = 14,      // PCB, STATUS, SEG    none on this platform
    POS_VRKNAME = 15,  // VRKNAME             the UX field UXLINE names
    POS_PARM = 16,     // PARM                the program's parameter
    POS_RETCD = 18,    // RC, RETCD           the return-code value
    POS_ADDR = 19,     // literal, resolved   fddata itself
    POS_VALUE = 20,    // number as a value   none: fdpval is the value
    POS_DSN = 21,      // DSN                 the current file's full name
    POS_DIFFX = 22,    // Diff                as kind 4 with pointer 0
    POS_FNAME = 23,    // FN, FNAME           the current file's name
    POS_FSIZE = 24,    // FSIZE               the current file's size field
    POS_FHDR = 25,     // FHDR                the current file's header
    POS_RPL = 26,      // RPL                 none on this platform
    POS_SQLDA = 27,    // SQLDA               none on this platform
    POS_SQLMA = 28,    // SQLMA               none on this platform
    POS_SQLCA = 29,    // SQLCA               none on this platform
    POS_VOLID = 30,    // VOLID               the current file's volume id
    POS_RBA = 31,      // RBA                 the current record's byte address
};

// Data types (FLD::fdtype).
enum STR_TYP : int {
    STR_NONE = 0,    // not stated
    STR_BIN = 2,     // B binary
    STR_CHAR = 3,    // C character
    STR_PACKED = 4,  // P packed decimal
    STR_F = 6,       // F
    STR_ZONED = 7,   // Z zoned decimal
    STR_TYPES = 8,   // size of tables indexed by type
};

// Length kinds (FLD::fdlkind).
enum : int {
    LEN_NONE = 0,    // no length yet
    LEN_CONST = 1,   // fdlval
    LEN_LRECL = 2,   // record length + fdlval
    LEN_AT = 3,      // pointer 0 + fdlval
    LEN_ATNAME = 4,  // pointer fdlptr + fdlval
    LEN_END = 5,     // from the position to the end position fdend, inclusive
    LEN_ANY = 6,     // record length + fdlval (IF ANY)
    LEN_REST = 7,    // fdlval, at most the rest of the record; 0 = the rest
    LEN_OP1 = 8,     // the length of the statement's first operand
    LEN_OP3 = 10,    // the length of the statement's third operand
};

// Position flags (FLD::fdpflags).
enum : int {
    FDP_KNOWN = 0x02,    // the address is known (literal, resolved work-area field)
    FDP_CHAIN = 0x04,    // the position continues in fdnext
    FDP_VALUE = 0x08,    // value operand: a number, not a field
    FDP_BELOW1 = 0x20,   // a plain-number position below 1 was written
    FDP_SPECIAL = 0x40,  // a special name was used
    FDP_MINUS = 0x80,    // this term is subtracted
};

// Length flags (FLD::fdlflags).
enum : int {
    FDL_END = 0x01,     // the length was written as an end position
    FDL_CHAIN = 0x04,   // the length continues in fdnext
    FDL_TOEND = 0x10,   // CALL: no length was written: the field reaches to its area's end
    FDL_BELOW1 = 0x20,  // a constant length below 1 was written
    FDL_MINUS = 0x80,   // subtracted term
};

// What the value parser reads (and into which half).
enum VN_ARG : int {
    VN_LEN = 1,  // a length: the length half
    VN_POS = 2,  // a position: the position half
    VN_END = 3,  // an end position: the position half
};

// Mode bits of chkarg; callers combine them.
enum : long {
    GK_TRIAL = 0x1,          // on failure undo everything, report nothing
    GK_LEN = 0x2,            // a length may follow
    GK_P = 0x4,              // may start with P/POS: then a field needing a length
    GK_PTR = 0x8,            // pointer operand: a pointer or a number
    GK_END = 0x10,           // an end position may follow
    GK_LENOPT = 0x20,        // the length is optional
    GK_FROM = 0x40,          // length FR/FROM position
    GK_AT = 0x80,            // length AT position
    GK_LIT = 0x100,          // a literal, quoted or a bare word
    GK_QLIT = 0x200,         // a quoted literal
    GK_NUM = 0x400,          // a number operand
    GK_NORECSIZE = 0x800,    // RECSIZE and LRECL are not length keywords
    GK_NOL = 0x1000,         // L is not a length keyword
    GK_LENNEXT = 0x2000,     // the length keyword must be the next token
    GK_INTO = 0x4000,        // length INTO position
    GK_TYPE = 0x8000,        // a TYPE= clause may follow
    GK_FROMANY = 0x10000,    // FR/FROM/INTO searched anywhere
    GK_VALUE = 0x20000,      // a value into the length half, alone
    GK_HASPOS = 0x40000,     // with GK_END|GK_LENOPT: only an end position follows
    GK_PLAIN = 0x80000,      // position and end position are plain numbers
    GK_BELOW1OK = 0x100000,  // a plain-number position below 1 is accepted
    GK_ENDONLY = GK_HASPOS | GK_END | GK_LENOPT,  // the only use of GK_HASPOS
};

struct FLD {
    FLD *fdnext;   // next FLD of the operand's chain of terms, or null
    char *fddata;  // address of the bytes when known; run time: current address
    int fddlen;    // byte length of a literal; run time: current length
    int fdpkind;   // POS_TYP
    int fdpval;    // position constant (0-based for POS_NUM)
    int fdpptr;    // pointer number of pointer kinds
    int fdpflags;  // FDP_...
    int fdlkind;   // LEN_...
    int fdlval;    // length constant
    int fdlptr;    // pointer number of pointer length kinds
    int fdlflags;  // FDL_...
    int fdtype;    // STR_TYP
    FLD *fdend;    // end-position FLD of length kind 5, else null
};

// One substitution frame of the value parser (tag "eqr").
struct EQRET {
    EQRET *eqrprev;  // the enclosing frame, null for the outermost
    int eqrdepth;    // 1 for the outermost
    TK *eqrtoken;    // the token current when the frame was made
    char *eqrrest;   // rest of the token after an EQU name used inside it, or null
    int eqrsign;     // '+' or '-' written before the substituted value
};

enum : int {
    VN_NUMLIT = -7,      // qvlvn: a number too large for a value (a numeric literal)
    EQR_MAXDEPTH = 256,  // substitutions nested deeper are error 114
    FLD_NOLIMIT = 0,     // fdtypmax entry of a type without a length limit
};

// Longest compile-time constant operand by type (0 = no limit).
extern const int fdtypmax[STR_TYPES];

// Operand checker state.
extern FLD *fdc;       // the FLD being filled
extern FLD *f1;        // the operand's first FLD
extern long swgk;      // mode word of the current chkarg call
extern long swchkarg;  // the same, read by the value parser
extern TK *tkbegptr;   // current token at chkarg entry (undo)
extern int tkbegtot;   // unconsumed data tokens at chkarg entry (undo)
extern int cmchktyp;   // type chosen by the last TYPE= clause or literal
extern EQRET *eqretc;  // innermost substitution frame, null when none

// Operand descriptors and operand checking (qvlgk.cpp).
FLD *fldmake(FLD **p);
int chkarg(FLD **p, long mode);
int gkret(int err);
void gkundel();
int storarg(STR_TYP type);
int setptr();
int setlitv();
int chktype(char *(*fn)(const char *words));
int gktypeof(const TK *v);  // the type a TYPE= value token names, STR_NONE for none
int chklen();

// Values, special names and substitution frames (qvlvn.cpp).
int qvlvn(FLD **pp, VN_ARG what);
void fldset(FLD **pp, POS_TYP kind, long value, int what, int sign);
int negsign(int sign);
int eqretmake(char *rest, int sign);
char *eqretkill();
int eqretout(int err);
int vnexit(int err);
int valnnn();
int litconv(char *lit, int len);

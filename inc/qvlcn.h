// The compiled program: control nodes (CN) and labels (LB).
#pragma once

#include <cstdio>

struct FLD;

// Statement classes (CN::type1).
enum CN_TYP1 : int {
    CN1_NONE = 0,    // no statement: a reusable node, the end node
    CN1_NOW = 1,     // executable, unconditional
    CN1_THEN = 2,    // executable when the preceding group is true
    CN1_ELSE = 3,    // executable when the preceding group is false
    CN1_IF = 4,      // condition, starts a group
    CN1_AND = 5,     // condition
    CN1_OR = 6,      // condition
    CN1_THENIF = 7,  // condition, starts a group inside a THEN branch
    CN1_ELSEIF = 8,  // condition, starts a group inside an ELSE branch
};

// Operation codes (CN::type2) of executable statements.
enum CN_TYP2 : int {
    CN2_NONE = 0,       // EXIT, EOF: not supported
    CN2_READ = 18,      // READ (and the unsupported CHKP, ET, GHN ..., ROLB, SYNC, XRST)
    CN2_WRITE = 19,     // WRITE; also a statement without verb
    CN2_UPDATE = 20,    // UPDATE
    CN2_INSERT = 21,    // INSERT
    CN2_DELETE = 22,    // DELETE
    CN2_OPEN = 23,      // OPEN
    CN2_CLOSE = 24,     // CLOSE
    CN2_SETPTR = 27,    // assignment to an @ pointer
    CN2_LRECL = 28,     // set record length
    CN2_RETCD = 29,     // set return code
    CN2_GEN = 31,       // GEN, RANDOM
    CN2_ADD = 32,       // ADD
    CN2_SUB = 33,       // SUB
    CN2_MULT = 34,      // MULT
    CN2_DIV = 35,       // DIV
    CN2_MOVE = 36,      // MOVE
    CN2_LET = 37,       // LET, ASSGN, MOD, POS
    CN2_COMPRESS = 38,  // COMPRESS
    CN2_EXPAND = 39,    // EXPAND
    CN2_TRAN = 40,      // TRAN, UPPER, LOWER
    CN2_CONV = 41,      // conversions CVxy, PACK, UNPK ...
    CN2_CVDATE = 42,    // CVDATE
    CN2_DO = 43,        // DO, GOSUB, PERFORM
    CN2_RETURN = 44,    // RETURN
    CN2_GOBOF = 45,     // GOTO BOF
    CN2_GOTO = 46,      // GOTO label
    CN2_GET = 47,       // GOTO GET, GG
    CN2_FLAG = 48,      // FLAG, SIGNAL
    CN2_MARC = 49,      // MARC (not supported)
    CN2_LOAD = 50,      // LOAD (not supported)
    CN2_SORT = 51,      // SORT (not supported)
    CN2_SPACE = 52,     // SPACE
    CN2_LINE = 53,      // LINE
    CN2_SLEEP = 54,     // SLEEP
    CN2_DUMP = 55,      // GOTO DUMP
    CN2_PDUMP = 56,     // GOTO PDUMP, PDUMP
    CN2_SUSP = 57,      // SUSP
    CN2_START = 58,     // START
    CN2_EOJ = 59,       // EOJ, STOP, GOTO EOJ
    CN2_CALL = 60,      // CALL
    CN2_TOUCH = 61,     // TOUCH, UTIME
    CN2_CANCEL = 68,    // CANCEL, GOTO CANCEL
    CN2_EXV = 69,       // EXV, EXECV, XV (not supported)
    CN2_CP = 70,        // CP (not supported)
    CN2_SYSTEM = 71,    // SYSTEM, SYS, UNIX, CMS, DOS
    CN2_STACK = 72,     // STACK (not supported)
    CN2_JECL = 73,      // JECL (not supported)
    CN2_PRINT = 74,     // PRINT
    CN2_PLOG = 75,      // PLOG
    CN2_LOG = 76,       // LOG, WTO, TERM, SYSLOG
    CN2_CKPT = 77,      // CKPT (not supported)
    CN2_DUMMYW = 78,    // WRITE to the dummy file
    CN2_DUMMYR = 79,    // READ from the dummy file
};

// Ranges of operation codes. The codes below OP_EXEC_FIRST are the file
// statements, which qvlsf carries out; qvlsp carries out the others.
enum : int {
    OP_EXEC_FIRST = 25,     // first code that is not a file statement
    OP_OPER_FIRST = 26,     // operation statements (26-73): an operand cut at the end of
    OP_OPER_LAST = 73,      //   its area counts as a failure of the statement
    OP_SPECIAL_FIRST = 67,  // special statements (CANCEL, SYSTEM, PRINT, LOG ...) from here on
};

// The file statement that qvlsf carries out: READ to CLOSE.
inline bool is_file_op(int op) {
    return op < OP_EXEC_FIRST;
}
// An output statement: WRITE to CLOSE or a special statement. A program
// needs one (error 524), and the engine ends a run that has no input or no
// output statement left.
inline bool is_output_op(int op) {
    return (op >= CN2_WRITE && op <= CN2_CLOSE) || op >= OP_SPECIAL_FIRST;
}
// A statement whose executions are output carried out: WRITE, UPDATE,
// INSERT, DELETE or a special statement (OPEN and CLOSE write no record).
// A run that carried out none of them ends with return code 16.
inline bool writes_output(int op) {
    return (op >= CN2_WRITE && op <= CN2_DELETE) || op >= OP_SPECIAL_FIRST;
}
// An operation statement: a cut operand is counted against it.
inline bool is_oper_op(int op) {
    return op >= OP_OPER_FIRST && op <= OP_OPER_LAST;
}

// Condition codes (CN::type2 of a condition).
enum : int {
    CC_EQ = 1,
    CC_LT = 2,
    CC_GT = 3,
    CC_NE = 4,
    CC_GE = 5,
    CC_LE = 6,
    CC_ONES = 8,      // mask test: all bits of the mask on
    CC_MIXED = 9,     //   some on, some off
    CC_ZEROS = 10,    //   all off
    CC_DIR = 12,      // the record is a directory record
    CC_DATA = 13,     // the record is a found file's data
    CC_EOF = 14,      // the file is at its end
    CC_NULL = 15,     // the field is empty (NULL with =)
    CC_NOTNULL = 16,  // the field is not empty (NULL with NE)
};

// Kinds of a FLAG statement (CN::type3).
enum : int {
    FLAG_EOM = 1,  // FLAG EOM: close the current found file (end of member)
    FLAG_EOD = 2,  // FLAG EOD: end of disk
};

// Bits of CN::cnflags, in bit order. The statement analysers set them; the
// allocation phase and the engine read them.
enum : int {
    CNF_TIMES = 0x000001,    // TIMES repetition in progress
    CNF_CAT = 0x000002,      // the READ continues the previous input
    CNF_CUT = 0x000004,      // the statement has been cut out (STOPAFT reached)
    CNF_KGE = 0x000008,      // file: read by key, equal or greater (KGE)
    CNF_START = 0x000010,    // file: the keyed position is used for one read only (START forms)
    CNF_BWD = 0x000020,      // file: backward reading (BWD)
    CNF_CLEAR = 0x000080,    // LOG ... CLEAR: clear the terminal first
    CNF_ENDLEN = 0x000100,   // condition: the first operand's length was written as an end position
    CNF_HASLEN = 0x000200,   // condition: the first operand has a length
    CNF_FILL = 0x000400,     // condition: FILL given
    CNF_SCAN = 0x000800,     // condition: scan the first operand's range for the second operand
    CNF_STEP = 0x001000,     // condition: STEP given (the step is kept in stopaft)
    CNF_REVERSE = 0x002000,  // condition: scan backwards
    CNF_DEFIN = 0x004000,    // the file of a condition defaulted to the primary input
    CNF_KEY = 0x008000,      // file: read by key, equal (KEY, KEQ)
    CNF_RBA = 0x010000,      // file: read by relative byte address (RBA)
    CNF_REC = 0x020000,      // file: read by record number (REC, ISN)
    CNF_DUMPALL = 0x040000,  // DUMPALL ON: dump all of the record
    CNF_CONSTKEY = 0x100000,  // file: the key operand is a constant (literal or number)
    CNF_QUICK = 0x200000,     // condition: a quick form of its operands, number cnval - 1, is kept
    CNF_KEYED = CNF_KGE | CNF_KEY,                                   // key access of any form
    CNF_ACCESS = CNF_KGE | CNF_START | CNF_KEY | CNF_RBA | CNF_REC,  // every keyed bit
};

struct CN {
    CN *next;       // next node in statement order
    CN *prev;       // previous node
    CN *cnyes;      // true link of a condition; continuation of an executable node
    CN *cnno;       // false link of a condition
    CN *cnstart;    // continuation while a START is pending
    int selid;      // > 0 executable; minus the next id for a condition; 0 end node
    int type1;      // CN_TYP1
    int type2;      // CN_TYP2 (a small test code for conditions)
    int type3;      // print type; FLAG kind; SPACE/LINE print type
    int cnval;      // operation-dependent number; CNF_QUICK conditions: their quick form + 1
    FLD *cnfld1;    // first operand; the field tested by a condition
    FLD *cnfld2;    // second operand
    FLD *cnfld3;    // third operand; the value compared with; the LOG reply field
    FLD *cnfld4;    // record or data operand of file and print statements
    void **cnargv;  // CALL: argument vector (id "call")
    int cnflags;    // CNF_... and bits of the operand compilers
    void *cnfile;   // LB or target CN of a jump; FFREC of a file statement
    int seltot;     // times executed
    int stopaft;    // STOPAFT limit, 0 = none
    int times;      // TIMES count, 0 = once
    int timesleft;  // repetitions still to do in this cycle
    int cnptr;      // the @ pointer a range search sets
    char cnfill;    // pad character for comparisons
    int cnerrs;     // exceptional conditions met
    char *cncmnt;   // the statement's comment (">" comments), or null
};

// The class of a node: an executable statement (NOW, THEN, ELSE) or a
// condition (IF and the classes after it).
inline bool is_action(const CN *n) {
    return n->type1 >= CN1_NOW && n->type1 <= CN1_ELSE;
}
inline bool is_condition(const CN *n) {
    return n->type1 >= CN1_IF;
}

struct LB {
    LB *next;
    LB *prev;
    CN *node;    // the node the label stands for; null while only referenced
    char *name;  // id "lbn"
};

extern CN *cn1;      // first node of the chain
extern CN *cnc;      // current node
extern CN *cnlast;   // the node being analysed; after linking, the end node
extern CN *cn1act;   // where each execution cycle starts
extern CN *cnstrt1;  // where execution starts while a START is pending
extern CN *cnin1;    // the first statement that reads the primary input
extern CN *cnw;      // work pointer
extern LB *lb1;      // first label
extern LB *lbc;      // current label

// Conversion codes (CN::cnval of conversions): the source kind in the high
// hexadecimal digit, the target kind in the low one.
enum : int {
    CVC_CVE = 0x15,    // CVE: ASCII to EBCDIC, a translation
    CVC_UNPKB = 0x23,  // UNPKB, CVBC: binary to character
    CVC_CVD = 0x24,    // CVD: binary to packed
    CVC_PACKB = 0x32,  // PACKB, CVCB: character to binary
    CVC_PACK = 0x34,   // PACK, CVCP: character to packed
    CVC_CHARF = 0x36,  // CVCF: not supported
    CVC_CVH = 0x38,    // CVH: character to hexadecimal text
    CVC_CVB = 0x42,    // CVB: packed to binary
    CVC_UNPK = 0x43,   // UNPK, CVPC: packed to character
    CVC_CVA = 0x51,    // CVA: EBCDIC to ASCII, a translation
    CVC_FCHAR = 0x63,  // CVFC: not supported
};

// The class lasttype takes after END, CANCEL or QUIT: the input loop stops.
enum : int { CN1_STOPINPUT = 9 };

// Kinds of end_rtn and opt_rtn (the letter that started the statement).
enum : int {
    END_END = 'E',     // END, E
    END_CANCEL = 'Q',  // CANCEL, QUIT
    OPT_OPTION = 'O',  // OPTION, OPT, OPTIONS
    OPT_REPORT = 'R',  // REPORT, R: REPORT implied
};

// The compiled program (qvlctla.cpp).
void cnmake();
LB *labmake(const char *kind);
int labelchk();
void cnprint(FILE *out);  // prints the node chain and the labels for reading

// Statement analysis and the verb tables (qvlctla.cpp).
int qvlctla();
int now_rtn(int cls);
int err017();
int cvxx_kwd(char *token);
int noparm_rtn(int code);
int notyet_rtn(int code);
int setopio(int code);

// Statements that need little operand analysis of their own (qvlrtn.cpp).
int then_rtn();
int else_rtn();
int end_rtn(int kind);
int eof_rtn();
int ckpt_rtn();
int pdmp_rtn();
int pctl_rtn();
int cat_rtn();
int goto_rtn(int code);
int line_rtn(int code);
int flag_rtn();
int prt_rtn(int code);
int call_rtn();
int tran_rtn();
int cvxx_rtn(int conv);
int prt_geom(CN *node);  // page and dump keywords: the run's (null) or a print node's
int opt_rtn(int kind);   // OPTION
int equ_rtn();           // EQU
void eqsubst();          // replaces the EQU names of the statement by their values

// Conditions (qvlgi.cpp) and operation statements (qvlga.cpp).
int if_rtn(int cls);
int qvlga(int code);

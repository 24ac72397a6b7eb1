// File statements: the file parameters of READ, WRITE, UPDATE, INSERT,
// DELETE, OPEN, CLOSE, CALL and CAT, and the file-name operand that names the
// file record.
#pragma once

struct FFREC;

// Access bits of a file statement's node (CN::cnflags), read by the run-time
// file operations.
enum : int {
    CNF_KGE = 0x00008,              // read by key, equal or greater (KGE)
    CNF_START = 0x00010,            // the keyed position is used for one read only (START forms)
    CNF_BWD = 0x00020,              // backward reading (BWD)
    CNF_KEY = 0x08000,              // read by key, equal (KEY, KEQ)
    CNF_RBA = 0x10000,              // read by relative byte address (RBA)
    CNF_REC = 0x20000,              // read by record number (REC, ISN)
    CNF_CONSTKEY = 0x100000,        // the key operand is a constant (literal or number)
    CNF_KEYED = CNF_KGE | CNF_KEY,  // key access of any form
    CNF_ACCESS = CNF_KGE | CNF_START | CNF_KEY | CNF_RBA | CNF_REC,  // every keyed bit
};

// Conversion codes (CN::cnval) that bring a key operand into the file record.
enum : int {
    FA_CONVKEY = 0x33,  // key: character to character, used as given
    FA_CONVBIN = 2,     // RBA/REC: low digit of 16 * type + 2, to binary
    FA_CONVSHIFT = 16,  // high digit: the operand's type
};

// Bits of FFREC::fftape (recorded only; tapes have no meaning here).
enum : unsigned char {
    FTAPE_NOLABEL = 0x01,  // NOLABEL, LABEL=NO
    FTAPE_NOREW = 0x04,    // OPEN or CLOSE without rewinding
    FTAPE_UNLOAD = 0x08,   // CLOSE=UNLD, CLOSE=RUN
    FTAPE_LTM = 0x10,      // LTM=YES
};

// Bits of the common switch words that the file statements set.
enum : int {
    FA_FILES_INTO = 0x08,  // cmfiles: some READ has an INTO area other than position 1
    FA_FILES_CARD = 0x80,  // cmfiles: the card reader is used
    FA_SW3_DFILL = 16,     // cmsw3: new files take the default fill (UX byte 88)
    FA_SW4_DIR = 0x02,     // cmsw4: directory data or CAT in use
};

// The file records of the program (the chain itself belongs to cmffcb).
extern FFREC *ff1;       // first file record
extern FFREC *ffc;       // current file record: the result of the last file-name operand
extern FFREC *ffw;       // the record after which a new one is inserted
extern FFREC *ffin1;     // the primary input: the first file used for input
extern FFREC *ffCARD;    // the card-reader file (in-stream data), or null
extern FFREC *ffinlast;  // the file of the last record read (run time)

// File statement parameters (qvlfa.cpp).
int qvlfa();                          // compiles the file part of the current statement
void seteol(const char *s, int len);  // the current file's line-end string
void dirparms(FFREC *f);              // SORT/SUB into f, or the run defaults when null
int chkfill(char *out);               // FILL/PAD value into *out; 1 when found
int workval(int min);                 // W/WORKLEN, once per run; the error number

// File-name operands (qvlfn.cpp).
FFREC *qvlfn(int flag);  // 0: compile the name operand; 1: rebuild a DSN name at run time
int dirterm(char *s);    // backslashes to slashes, a trailing "/"; the new length

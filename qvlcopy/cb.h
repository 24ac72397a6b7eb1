// qvlcopy: field names from COBOL copybooks. The declarations shared by its
// modules, in the order a copybook goes through them:
//   cbsrc   the copybook's lines: fixed or free form, comments, continuation
//   cbtok   the tokens of the lines, with COPY members put in their place
//   cbdesc  data description entries: level, name and clauses
//   cbpic   PIC character-strings: category, size, digits, scale
//   cbtree  the entries as records of groups and elementary items
//   cblay   sizes and offsets: SYNC, REDEFINES, OCCURS
//   cbcond  88 levels as the condition text of an EQU
//   cbout   the comment block and the EQU statements
// Every step reports the first error it meets with cbfail and returns false;
// the program then writes nothing but that error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Errors (cberr.cpp)

// Where a piece of text stands: the file (an index into cbfiles) and its line.
struct CBWHERE {
    int file;  // -1: not in a file (the command line)
    int line;  // 1-based; 0: the file as a whole
};

// The first error of the run.
struct CBERROR {
    bool set;          // an error was recorded
    CBWHERE at;        // where
    std::string text;  // what, without the place
};

extern CBERROR cberror;                   // the first error; later ones are dropped
extern std::vector<std::string> cbfiles;  // names of the files read, for messages

// Records an error at `at` (printf-style text) unless one is recorded
// already. Always returns false, so a step can `return cbfail(...)`.
bool cbfail(CBWHERE at, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
// The recorded error as one line: "FILE:LINE: text" (or "FILE: text").
std::string cberrtext();
// Forgets the error and the file names (a new run, or a new unit test).
void cbreset();

// ---------------------------------------------------------------------------
// Source lines (cbsrc.cpp)

enum CB_FORM : int {
    CBF_FIXED = 0,  // sequence area 1-6, indicator 7, text 8-72
    CBF_FREE = 1,   // text anywhere, comments after "*>"
};

// One logical line: a physical line, or several joined by continuation
// lines. Text is the program text only (no sequence area, indicator or
// comments). marks[i] says that text from offset marks[i].first on came
// from line marks[i].second, so tokens can name their own line.
struct CBSEG {
    int file;                                   // index into cbfiles
    std::string text;                           // the program text
    std::vector<std::pair<size_t, int>> marks;  // (offset in text, line number), ascending
};

enum : size_t {
    CB_MAXFILE = 16 * 1024 * 1024,   // longest copybook or member read, in bytes
    CB_MAXTOTAL = 64 * 1024 * 1024,  // most bytes of a copybook and the members it copies
};

// Cuts the bytes of file `file` into logical lines in `form` (a >>SOURCE
// directive may switch it for the rest of the file). Returns false on error.
bool cblines(int file, const std::string &data, CB_FORM form, std::vector<CBSEG> &segs);
// The line of segment `seg` that offset `off` of its text came from.
int cbsegline(const CBSEG &seg, size_t off);
// s with its ASCII letters in upper case (words are read in upper case,
// whatever locale the run has).
std::string cbupper(const std::string &s);
// Reads a whole file (at most CB_MAXFILE bytes) into data. Returns false
// with errno's text in why when it cannot.
bool cbreadfile(const std::string &path, std::string &data, std::string &why);

// ---------------------------------------------------------------------------
// Tokens (cbtok.cpp)

enum CB_TOKKIND : int {
    CBT_TEXT = 0,    // a character-string: word, number, level, PIC string
    CBT_LIT = 1,     // an alphanumeric literal (text holds its bytes)
    CBT_PERIOD = 2,  // the separator period that ends an entry
};

struct CBTOKEN {
    int kind;          // CB_TOKKIND
    std::string text;  // CBT_TEXT: upper-cased; CBT_LIT: the literal's bytes
    std::string raw;   // CBT_TEXT: as written (COPY names keep their case)
    bool hex;          // CBT_LIT written as X'..'
    CBWHERE at;        // where it begins
};

enum : int {
    CB_MAXCOPY = 32,  // deepest nesting of COPY members
};

// The tokens of the segments of one file, without COPY statements.
bool cbtokens(const std::vector<CBSEG> &segs, std::vector<CBTOKEN> &toks);
// The tokens of the copybook at path, with every COPY statement replaced by
// the tokens of its member (found in the copybook's own directory).
bool cbload(const std::string &path, CB_FORM form, std::vector<CBTOKEN> &toks);
// The tokens of copybook text given in memory (COPY members are looked for
// in dir). For tests and for cbload.
bool cbloadtext(const std::string &name, const std::string &data, const std::string &dir,
                CB_FORM form, std::vector<CBTOKEN> &toks);

// ---------------------------------------------------------------------------
// PIC character-strings (cbpic.cpp)

enum CB_CATEGORY : int {
    CBC_NONE = 0,     // no PIC
    CBC_ALPHA = 1,    // A (and B)
    CBC_ALNUM = 2,    // X, or A mixed with 9
    CBC_ALNUMED = 3,  // alphanumeric edited: X or A with B, 0, /
    CBC_NUMERIC = 4,  // 9, S, V, P
    CBC_NUMEDIT = 5,  // numeric edited: Z * + - . , $ CR DB B 0 / with 9 or V
};

struct CBPIC {
    int category;  // CB_CATEGORY
    int64_t size;  // character positions (S and V not counted)
    int digits;    // digit positions (9) of a numeric PIC
    int scale;     // decimal places of the value: stored digits times 10 to -scale
    bool sign;     // S written
};

enum : int {
    CB_MAXPICLEN = 80,     // longest PIC character-string accepted
    CB_MAXDIGITS = 38,     // most digits of a numeric item
    CB_MAXBINDIGITS = 18,  // most digits of a binary item
};

// Analyses the PIC character-string s (upper-cased). Returns false with a
// reason in why when it is not a valid PIC.
bool cbpic(const std::string &s, CBPIC &pic, std::string &why);

// ---------------------------------------------------------------------------
// Data description entries (cbdesc.cpp)

enum CB_USAGE : int {
    CBU_NONE = 0,     // not written (DISPLAY, or the group's)
    CBU_DISPLAY = 1,  // DISPLAY
    CBU_BINARY = 2,   // COMP, COMP-4, BINARY: big-endian binary
    CBU_COMP5 = 3,    // COMP-5: binary, big-endian as on the machines that write these files
    CBU_PACKED = 4,   // COMP-3, PACKED-DECIMAL
    CBU_COMP1 = 5,    // COMP-1: 4-byte floating point
    CBU_COMP2 = 6,    // COMP-2: 8-byte floating point
};

enum CB_SIGN : int {
    CBS_NONE = 0,      // no SIGN clause
    CBS_TRAILING = 1,  // SIGN TRAILING
    CBS_LEADING = 2,   // SIGN LEADING
};

// One value of a VALUE clause.
enum CB_VALKIND : int {
    CBV_ALNUM = 0,   // a quoted or X'..' literal: text holds its bytes
    CBV_NUMBER = 1,  // a numeric literal: text as written ([+-]digits[.digits])
    CBV_FIG = 2,     // a figurative constant: text is SPACE, ZERO, HIGH-VALUE, LOW-VALUE or QUOTE
};

struct CBLITV {
    int kind;          // CB_VALKIND
    std::string text;  // see CB_VALKIND
    bool hex;          // CBV_ALNUM written as X'..'
    bool all;          // ALL literal: the literal repeated over the item
    CBWHERE at;        // where it stands
};

// One entry of the VALUE clause of an 88 level: a value or a range.
struct CBVALUE {
    CBLITV from;  // the value, or the low end of a range
    bool range;   // THRU or THROUGH given
    CBLITV to;    // the high end of a range
};

// A data description entry as written.
struct CBENTRY {
    int level;                    // 1-49, 77 or 88
    std::string name;             // upper-cased; empty for FILLER or an entry without name
    CBWHERE at;                   // where its level number stands
    std::string pic;              // the PIC character-string (upper-cased), empty when none
    CBWHERE picat;                // where the PIC string stands
    int usage;                    // CB_USAGE as written (CBU_NONE when not)
    std::string usageword;        // the usage as written, for the comment block
    int sign;                     // CB_SIGN as written
    bool separate;                // SIGN ... SEPARATE
    bool sync;                    // SYNC or SYNCHRONIZED
    bool occurs;                  // OCCURS given
    int64_t omin, omax;           // OCCURS omin TO omax (omin = omax without TO)
    std::string depending;        // OCCURS ... DEPENDING ON this name, empty when not
    std::string redefines;        // REDEFINES this name, empty when not
    std::vector<CBVALUE> values;  // the values of an 88 level
};

enum : int {
    CB_MAXNAME = 63,  // longest data name
};

// The entries of the tokens. Returns false on error.
bool cbentries(const std::vector<CBTOKEN> &toks, std::vector<CBENTRY> &ents);

// ---------------------------------------------------------------------------
// Records and items (cbtree.cpp, cblay.cpp)

struct CBITEM {
    CBENTRY e;               // as written
    int parent;              // index of the group it belongs to; -1 for a record
    std::vector<int> kids;   // the items right below it (not 88 levels)
    std::vector<int> conds;  // its 88 levels
    int usage;               // the usage in force (the group's when not written): CB_USAGE
    int sign;                // the SIGN in force: CB_SIGN
    bool separate;           // ... SEPARATE
    CBPIC pic;               // the analysed PIC (category CBC_NONE for groups)
    int redef;               // index of the item it redefines, -1 when none
    int64_t size;            // bytes of one occurrence
    int64_t offset;          // offset of its first occurrence from the record's first byte
};

// A copybook: its items in the order written, and the records among them
// (01 and 77 levels, or the items of the first level written when the
// copybook has no 01).
struct CBBOOK {
    std::vector<CBITEM> items;
    std::vector<int> records;  // record items, in order
    bool implicit;             // the copybook has no 01: its top items form one record
    std::vector<int> tops;     // for an implicit record: its top-level items
    int64_t toplen;            // for an implicit record: its length
};

// Builds the records from the entries: levels, inheritance of USAGE and
// SIGN, PIC analysis and the checks of each item. Returns false on error.
bool cbtree(const std::vector<CBENTRY> &ents, CBBOOK &book);
// Computes sizes and offsets of every item. Returns false on error.
bool cblayout(CBBOOK &book);
// The length of a record (its span, tables at their largest).
int64_t cbreclen(const CBBOOK &book, int record);
// The item's name as messages and the comment block show it: FILLER when it has none.
const char *cbitemname(const CBITEM &it);

enum : int64_t {
    CB_MAXPOS = 2147483647,  // last position qvl208 can address
};

// ---------------------------------------------------------------------------
// 88 levels (cbcond.cpp)

// The condition text that follows "LENGTH AT POSITION" in the EQU of 88
// level `cond` (for example "= 'A'" or "TYPE=P GE 1 LE 9"), in cond_text; or,
// when no EQU can express it, an empty cond_text and the reason in why.
// ebcdic: character values are compared in EBCDIC. Returns false on an
// error of the copybook (a value that does not fit its item).
bool cbcond(const CBBOOK &book, int cond, bool ebcdic, std::string &cond_text, std::string &why);

// ---------------------------------------------------------------------------
// Output (cbout.cpp)

struct CBOPTS {
    int64_t at;          // position of the record's first byte (1 by default)
    std::string prefix;  // put in front of every name (upper-cased)
    bool ebcdic;         // the data is EBCDIC: character values of 88 levels in EBCDIC
    std::string source;  // the copybook's name, for the heading
};

enum : int {
    CB_MAXNAMES = 65536,  // most EQU statements one copybook may make
    CB_MAXLINE = 515,     // longest line qvl208 reads as one line
    CB_MAXPREFIX = 30,    // longest --prefix
};

// The TYPE= of item `it`'s EQU ("B", "P" or "Z"), empty for character items
// and groups.
std::string cbtype(const CBITEM &it);
// The EQU file: the comment block and one EQU statement per name. Returns
// false on error (nothing is to be written then).
bool cbwrite(const CBBOOK &book, const CBOPTS &opts, std::string &out);

// The EQU file of a copybook's tokens: its entries, records, layout and
// output, the steps after cbload.
bool cbequfile(const std::vector<CBTOKEN> &toks, const CBOPTS &opts, std::string &out);
// The whole way from copybook text to the EQU file, for tests.
bool cbtranslate(const std::string &name, const std::string &data, CB_FORM form, const CBOPTS &opts,
                 std::string &out);

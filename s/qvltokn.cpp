// Tokenizer: cuts one control statement of the line in cmwk into the reusable
// token list, and the accessors through which every statement compiler tests,
// finds and consumes tokens. Also the name entries of EQU names, command-line
// names and environment references, which the tokenizer makes for %NAME%.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qvlcm.h"
#include "qvleq.h"
#include "qvlerr.h"
#include "qvltk.h"
#include "vrkgcore.h"
#include "vrktran.h"

TK *tk1;            // first record of the list; never released
TK *tkc;            // current record: the cursor of the accessors
int toktotc;        // tokens of the statement not yet consumed
int toktoto;        // tokens of the statement as cut
int tokchopd;       // pieces waiting to be joined
TK *tksave;         // the last token consumed
TK *tkerr;          // the token to underline in the next error report
TK *tkcmnt;         // the comment of the statement, or null
int tokeqadd;       // cleared at the start of each statement
int cmcdwkl = 516;  // longest token accepted; OPTION CONTMAX may raise it

EQE *eq1;  // first name entry; null while no name exists
EQE *eqz;  // last name entry
EQE *eqc;  // the entry found or made last

enum : int {
    LOGIC_NOTOKEN = 3202,  // a token was to be consumed but none is current
    UNCH_WORKLEN = 256,    // work area of tkunchop for short joined tokens
    BYTE_MASK = 0xFF,      // the separator is one byte
};

// Group markers of inserted values: neither data nor counted.
static const int TKF_MARKERS = TKF_GRPSTART | TKF_GRPEND;

// The empty text: the text of separator and end records and of tokf's
// operand when the keyword was the last token.
static char tkempty[1];

static const char nocr_msg[] = "**# No CR found #**\n";

// Returns the stream that the tokenizer's diagnostics go to.
static FILE *tklog() {
    return cmlogfil ? cmlogfil : stderr;
}

// Returns whether c ends an unquoted word: tab, blank, "=", ",", a quote,
// line feed, carriage return or the separator character (sep, 0 = none).
static bool tkdelim(unsigned char c, int sep) {
    return c == '\t' || c == ' ' || c == '=' || c == ',' || c == '\'' || c == '"' || c == '\n' ||
           c == '\r' || (sep != 0 && c == sep);
}

// Returns the value of the hexadecimal digit c, or -1 when c is none.
static int tkhexval(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// tokmake: a new zero-filled token record (id "tk").
TK *tokmake() {
    return vrkgnew<TK>(sizeof(TK), 0, "tk");
}

// tokprep: moves tkc to a fresh record. When tkc holds a token (string,
// hexadecimal literal, word or comment) it advances, appending a record at
// the end of the list; the record reached is cleared except for its links
// (its own text released), and the record after it is reduced to its
// own-storage bit so that stale flags of an earlier statement never show.
void tokprep() {
    TK *rec = tkc;  // the record to prepare
    if (rec->flags & (TKF_DATA | TKF_COMMENT)) {
        if (rec->next == nullptr) {
            TK *added = tokmake();
            added->prev = rec;
            rec->next = added;
        }
        rec = rec->next;
        tkc = rec;
    }
    if (rec->flags2 & TKF2_OWN) vrkgcorf(&rec->str, "tkcd");
    rec->str = nullptr;
    rec->len = 0;
    rec->pos = nullptr;
    rec->origlen = 0;
    rec->rsv = 0;
    rec->flags = 0;
    rec->flags2 = 0;
    if (rec->next != nullptr) {
        rec->next->flags = 0;
        rec->next->flags2 &= TKF2_OWN;
    }
}

// tokkill: releases every record after tkc (own texts too) and ends the list
// at tkc.
void tokkill() {
    if (tkc == nullptr) return;
    TK *rec = tkc->next;  // first record to release
    tkc->next = nullptr;
    while (rec != nullptr) {
        TK *after = rec->next;
        if (rec->flags2 & TKF2_OWN) vrkgcorf(&rec->str, "tktd");
        vrkgcorf(&rec, "tkt");
        rec = after;
    }
}

// ---------------------------------------------------------------------------
// Name entries.

// eqemakel: appends a new name entry named by the length bytes at name (a
// terminated copy, id "eqen") and makes it eqc. Kind and value are the
// caller's.
EQE *eqemakel(const char *name, int length) {
    EQE *entry = vrkgnew<EQE>(sizeof(EQE), 0, "eqe");
    entry->name = vrkgnew<char>(length + 1, 0, "eqen");
    memcpy(entry->name, name, length);
    entry->namelen = length;
    if (eq1 == nullptr)
        eq1 = entry;
    else
        eqz->next = entry;
    eqz = entry;
    eqc = entry;
    return entry;
}

// eqemake: appends an entry for the terminated name and returns the name's
// copy; the entry becomes eqc.
char *eqemake(const char *name) {
    return eqemakel(name, static_cast<int>(strlen(name)))->name;
}

// eqefind: the first entry whose name is the length bytes at text, or null.
// An empty text or a lone "+" or "-" never matches. A found entry becomes eqc.
EQE *eqefind(const char *text, int length) {
    if (length <= 0) return nullptr;
    if (length == 1 && (text[0] == '+' || text[0] == '-')) return nullptr;
    for (EQE *entry = eq1; entry != nullptr; entry = entry->next) {
        if (entry->namelen == length && memcmp(entry->name, text, length) == 0) {
            eqc = entry;
            return entry;
        }
    }
    return nullptr;
}

// envlook: the one-time environment lookup of the reference %NAME% (the
// length bytes at ref, both signs included). When no entry of that spelling
// exists, an entry of kind 3 is made whose single template record holds the
// variable's value; an unset or empty variable gives the empty text and marks
// the entry unset. Returns true when the variable is unset while ENVFAIL
// CANCEL is in force (the caller records error 160).
static bool envlook(const char *ref, int length) {
    if (eqefind(ref, length) != nullptr) return false;
    // A name with a NUL in it (possible only in hexadecimal literals) cannot
    // be a variable's name; nothing is made for it.
    if (memchr(ref, '\0', length) != nullptr) return false;
    EQE *entry = eqemakel(ref, length);
    entry->kind = EQK_ENV;
    // The copy is terminated in place of its closing "%" for the lookup.
    entry->name[length - 1] = '\0';
    const char *value = getenv(entry->name + 1);
    entry->name[length - 1] = '%';
    int vlen = value != nullptr ? static_cast<int>(strlen(value)) : 0;
    TK *rec = tokmake();  // the single template record of the value
    rec->str = vrkgnew<char>(vlen + 1, 0, "eqd");
    if (vlen > 0) memcpy(rec->str, value, vlen);
    rec->len = vlen;
    rec->flags = TKF_TEMPLATE | TKF_GRPSTART | TKF_GRPEND | TKF_WORD;
    entry->value = rec;
    entry->count = 1;
    if (vlen > 0) return false;
    entry->eqflags |= EQF_UNSET;
    return (cmsw6 & SW6_ENVCANCEL) != 0;
}

// tksplit: cuts the piece tkc at offset at: a new record (made by tokprep)
// takes the text from there on as a word piece without quote and delimiter
// flags; the old record keeps the text before it and is marked as continued.
// The new record becomes tkc.
static void tksplit(int at) {
    TK *old = tkc;
    tokprep();
    TK *piece = tkc;
    piece->str = old->str + at;
    piece->len = old->len - at;
    piece->pos = old->pos != nullptr ? old->pos + at : nullptr;
    piece->origlen = old->origlen;
    piece->flags = (old->flags & ~(TKF_QUOTED | TKF_EQ | TKF_COMMA)) | TKF_WORD;
    old->len = at;
    old->flags2 |= TKF2_CONT;
    ++tokchopd;
}

// envvchk: cuts the token at tkc into pieces at every reference it holds: a
// "%" reference in any token (%n, %NAME% or a lone "%"), and in a word also
// "+" and "-". Each reference becomes a piece of its own; tkc ends at the
// last piece. A %NAME% reference is looked up in the environment once per run
// unless NOENVVAR is in force.
void envvchk() {
    // What counts as a reference is decided by the token as cut: the later
    // pieces of a quoted string are words, but "+" and "-" stay text there.
    bool quoted = (tkc->flags & TKF_QUOTED) != 0;
    for (;;) {
        const char *text = tkc->str;
        int len = tkc->len;
        int at = 0;  // offset of the reference
        while (at < len && !(text[at] == '%' || (!quoted && (text[at] == '+' || text[at] == '-'))))
            ++at;
        if (at >= len) return;
        int extent = 1;  // length of the reference
        if (text[at] == '%') {
            if (at + 1 < len && text[at + 1] >= '0' && text[at + 1] <= '9') {
                extent = 2;
            } else {
                const char *close =
                    static_cast<const char *>(memchr(text + at + 1, '%', len - at - 1));
                if (close != nullptr) extent = static_cast<int>(close - (text + at)) + 1;
            }
        }
        bool unset = false;  // error 160 is due for this reference
        if (extent > 2 && !(cmsw6 & SW6_NOENVVAR)) unset = envlook(text + at, extent);
        TK *ref = tkc;  // the record that will hold the reference
        if (!(at == 0 && extent == len)) {
            if (tkc->len == tkc->origlen) tkc->flags2 |= TKF2_CHOPPED;
            if (at > 0) tksplit(at);
            ref = tkc;
            if (at + extent < len) tksplit(extent);
        }
        if (unset) {
            cmerrnum = ERR_ENVUNSET;
            tkerr = ref;
        }
        if (at + extent >= len) return;
    }
}

// tkunchop: joins the pieces that start at tkc (a piece continued in the next
// record) back into one token: the first piece receives the whole text and
// length, the following pieces are consumed and marked as joined. The text
// goes back to its place in cmwk when it fits there, else into storage of the
// record's own (id "unch").
void tkunchop() {
    TK *first = tkc;
    if (first == nullptr || !(first->flags2 & TKF2_CONT)) return;
    int total = 0;
    TK *last = first;  // the last piece of the token
    for (TK *piece = first;; piece = piece->next) {
        total += piece->len;
        last = piece;
        if (!(piece->flags2 & TKF2_CONT) || piece->next == nullptr) break;
    }
    char work[UNCH_WORKLEN];  // joined text of a short token
    // The text goes back to the token's place only from the token's first
    // piece: a chain that starts further in (after an inserted group closed
    // the pieces before it) has less room before the token's end than the
    // token's first-cut length, and writing there would overrun the text of
    // the tokens that follow.
    bool inplace = total < UNCH_WORKLEN && total <= first->origlen && first->pos != nullptr &&
                   (first->flags2 & TKF2_CHOPPED);
    char *joined = inplace ? work : vrkgnew<char>(total + 1, 0, "unch");
    int filled = 0;
    for (TK *piece = first;; piece = piece->next) {
        if (piece->len > 0) memcpy(joined + filled, piece->str, piece->len);
        filled += piece->len;
        if (piece == last) break;
    }
    joined[total] = '\0';
    for (TK *piece = first->next;; piece = piece->next) {
        if (!(piece->flags & TKF_TEMPLATE)) piece->flags |= TKF_USED;
        piece->flags2 |= TKF2_JOINED;
        --tokchopd;
        if (piece->flags & TKF_INSERTED) first->flags |= TKF_INSERTED;
        if (piece == last) break;
    }
    if (first->flags2 & TKF2_OWN) {
        vrkgcorf(&first->str, "unch");
        first->flags2 &= ~TKF2_OWN;
    }
    if (inplace) {
        // The token as first cut stood at this place and was at least this
        // long, so the joined text and its terminator fit.
        char *place = cmwk + (first->pos - cmirec - IREC_TEXT);
        memcpy(place, joined, total + 1);
        first->str = place;
    } else {
        first->str = joined;
        first->flags2 |= TKF2_OWN;
    }
    first->len = total;
    first->flags2 &= ~(TKF2_CHOPPED | TKF2_CONT);
    if (last->flags2 & TKF2_CUTOFF) first->flags2 |= TKF2_CUTOFF;
}

// ---------------------------------------------------------------------------
// Cutting a statement.

// The kind-specific scanners below start at the token's first character and
// report where the token's text starts (text), where it ends (textend: its
// length is textend - text) and the delimiter that ended it (delim, replaced
// by a terminator afterwards). A bad token is reported by a false result.
struct TKSCAN {
    char *text;     // start of the token's text
    char *textend;  // end of the token's text
    char *delim;    // the delimiter that ended the token
};

// tkquoted: a string in the quote q, starting after the opening quote at p.
// A doubled quote stands for one: the string is compacted in place, so the
// text after the closing quote keeps its place in the line. The character
// after the closing quote must be a delimiter or the end of the text.
static bool tkquoted(char *p, int q, int sep, TKSCAN *scan) {
    char *rd = p;  // next character read
    char *wr = p;  // next character written
    for (;;) {
        if (*rd == '\0') return false;
        if (*rd == q) {
            if (rd[1] != q) break;
            *wr++ = static_cast<char>(q);
            rd += 2;
            continue;
        }
        *wr++ = *rd++;
    }
    unsigned char after = static_cast<unsigned char>(rd[1]);
    if (after != '\0' && !tkdelim(after, sep)) return false;
    scan->text = p;
    scan->textend = wr;
    scan->delim = rd;
    return true;
}

// tkhex: a hexadecimal literal X'...' or X"..." at p. The digits are read
// from right to left (blanks and commas ignored), two nibbles a byte, the low
// half first; an odd leftover nibble is a byte of its own. The bytes are
// written right-aligned over the literal's text, ending before the closing
// quote.
static bool tkhex(char *p, TKSCAN *scan) {
    char quote = p[1];
    char *close = p + 2;  // the closing quote
    while (*close != '\0' && *close != '\n' && *close != quote) ++close;
    if (*close != quote) return false;
    char *out = close;  // first byte written so far
    int low = -1;       // pending low nibble, -1 = none
    for (char *src = close - 1; src >= p + 2; --src) {
        unsigned char c = static_cast<unsigned char>(*src);
        if (c == ' ' || c == ',') continue;
        int nibble = tkhexval(c);
        if (nibble < 0) return false;
        if (low < 0) {
            low = nibble;
        } else {
            *--out = static_cast<char>(nibble << 4 | low);
            low = -1;
        }
    }
    if (low >= 0) *--out = static_cast<char>(low);
    scan->text = out;
    scan->textend = close;
    scan->delim = close;
    return true;
}

// tkcomment: a comment starting with the asterisk at p. A line comment (no
// separator, or "*<" at the start of the line) runs to the line end;
// otherwise the comment also ends at the separator, and quoted parts are
// skipped whole (an unclosed quote makes it run to the line end). A carriage
// return followed by a line feed is the line end; a lone one ends a comment
// like a separator. Sets *atsep when the comment ended at a separator.
static bool tkcomment(char *p, int sep, TKSCAN *scan, bool *atsep) {
    bool toline = sep == 0 || (p == cmwk && p[1] == '<');
    char *rd = p + 1;
    *atsep = false;
    for (;;) {
        unsigned char c = static_cast<unsigned char>(*rd);
        if (c == '\0') return false;
        if (c == '\n') break;
        if (c == '\r') {
            if (rd[1] == '\n') break;
            if (!toline) {
                *rd = static_cast<char>(sep);
                *atsep = true;
                break;
            }
        } else if (!toline) {
            if (c == sep) {
                *atsep = true;
                break;
            }
            if (c == '\'' || c == '"') {
                char *close = rd + 1;
                while (*close != '\0' && *close != '\n' && *close != static_cast<char>(c)) ++close;
                if (*close == static_cast<char>(c))
                    rd = close;
                else
                    toline = true;
            }
        }
        ++rd;
    }
    scan->text = p;
    scan->textend = rd;
    scan->delim = rd;
    return true;
}

// tkword: an unquoted word at p, running to the next delimiter. Without a
// delimiter (no line end) the word is bad.
static bool tkword(char *p, int sep, TKSCAN *scan) {
    char *rd = p;
    while (*rd != '\0' && !tkdelim(static_cast<unsigned char>(*rd), sep)) ++rd;
    if (*rd == '\0') return false;
    scan->text = p;
    scan->textend = rd;
    scan->delim = rd;
    return true;
}

// qvltokn: cuts one statement of text (a line in cmwk ending with a newline)
// into the token list; separator is the statement separator character (0 =
// none). Returns the position after the separator that ended the statement,
// or null when the statement ran to the end of the line. Afterwards the list
// holds the statement's records and its end record, toktotc and toktoto
// count its tokens, and tkc is the first record.
char *qvltokn(char *text, int separator) {
    int sep = separator & BYTE_MASK;  // a separator byte above 127 may come as a negative char
    if (tk1 == nullptr) tk1 = tokmake();
    tkc = tk1;
    tokeqadd = 0;
    tokchopd = 0;
    toktoto = 0;
    toktotc = 0;
    tkerr = nullptr;
    tkcmnt = nullptr;
    // The last statement's records are reused or released below.
    tksave = nullptr;
    tk1->flags = 0;
    tokprep();

    char *rd = text;         // next character examined
    char *result = nullptr;  // where the next statement begins
    int pendq = 0;           // quote that opens the next token, 0 = none
    int lastdelim = 0;       // the delimiter that ended the previous token
    for (;;) {
        if (pendq == 0) {
            unsigned char c;
            while ((c = static_cast<unsigned char>(*rd)) != '\0') {
                if (sep != 0 && c == sep) break;
                if (c == '=') {
                    tkc->flags |= TKF_EQ;
                } else if (c == ',') {
                    tkc->flags |= TKF_COMMA;
                } else if (c == '\'' || c == '"') {
                    pendq = c;
                    ++rd;
                    break;
                } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
                    break;
                }
                ++rd;
            }
            if (c == '\0') break;
            if (pendq == 0 && sep != 0 && c == sep) {
                tkc->flags |= TKF_SEP;
                tkc->str = tkempty;
                result = rd + 1;
                break;
            }
        }
        ++toktotc;
        TKSCAN scan = {rd, rd, rd};
        bool good;           // the token is well formed
        bool atsep = false;  // a comment ended at the separator
        if (pendq != 0) {
            tkc->flags |= pendq == '\'' ? TKF_APOS : TKF_DQUOTE;
            good = tkquoted(rd, pendq, sep, &scan);
            pendq = 0;
        } else if (*rd == '*') {
            tkc->flags |= TKF_COMMENT | TKF_USED;
            --toktotc;
            tkcmnt = tkc;
            good = tkcomment(rd, sep, &scan, &atsep);
            if (atsep) tkc->flags |= TKF_SEP;
        } else if ((*rd == 'X' || *rd == 'x') && (rd[1] == '\'' || rd[1] == '"')) {
            tkc->flags |= TKF_HEX | (rd[1] == '\'' ? TKF_APOS : TKF_DQUOTE);
            good = tkhex(rd, &scan);
        } else {
            tkc->flags |= TKF_WORD;
            good = tkword(rd, sep, &scan);
        }

        bool last = false;  // the statement ends with this token
        if (!good) {
            // The token runs from where it started to the line end, and
            // cutting resumes after the line end.
            scan.text = rd;
            tkc->str = rd;
            tokbad();
            char *lf = strchr(rd, '\n');
            if (lf == nullptr) {
                fputs(nocr_msg, tklog());
                lf = rd + strlen(rd);
                last = true;
            }
            scan.textend = lf;
            scan.delim = lf;
        }
        int len = static_cast<int>(scan.textend - scan.text);
        if (len > cmcdwkl) {
            tkc->str = scan.text;
            if (good) tokbad();
            last = true;
        }
        if ((tkc->flags & TKF_WORD) && good)
            for (int i = 0; i < len; ++i)
                scan.text[i] = static_cast<char>(ttab_uc[static_cast<unsigned char>(scan.text[i])]);
        tkc->str = scan.text;
        tkc->len = len;
        tkc->origlen = len;
        tkc->pos = cmirec + IREC_TEXT + (scan.text - cmwk);
        if (lastdelim == '=') tkc->flags |= TKF_EQ;
        if (lastdelim == ',') tkc->flags |= TKF_COMMA;
        unsigned char dc = static_cast<unsigned char>(*scan.delim);
        lastdelim = dc;
        if (sep != 0 && dc == sep && good) tkc->flags |= TKF_SEP;
        if ((tkc->flags & TKF_WORD) && good && (dc == '\'' || dc == '"')) pendq = dc;
        // A compacted string ends before its closing quote: both places
        // receive a terminator.
        if (dc != '\0') *scan.delim = '\0';
        *scan.textend = '\0';
        if (good && !last && (tkc->flags & TKF_DATA)) envvchk();
        if (last) break;
        if (tkc->flags & TKF_SEP) {
            result = scan.delim + 1;
            break;
        }
        tokprep();
        rd = dc != '\0' ? scan.delim + 1 : scan.delim;
    }

    toktoto = toktotc;
    if (tkc->flags != TKF_SEP) tokprep();
    tkc->flags |= TKF_END;
    if (tkc->str == nullptr) tkc->str = tkempty;
    tokkill();
    tkc = tk1;
    return result;
}

// ---------------------------------------------------------------------------
// Accessors.

// Returns whether rec is an unquoted word that stands whole (not a piece
// continued in the next record) and is not a group marker.
static bool tkisword(const TK *rec) {
    return (rec->flags & TKF_WORD) && !(rec->flags & (TKF_QUOTED | TKF_HEX | TKF_MARKERS)) &&
           !(rec->flags2 & TKF2_CONT);
}

// Returns whether the text of rec equals one of the comma-separated
// alternatives of words as a whole.
static bool tkmatch(const TK *rec, const char *words) {
    const char *alt = words;  // the alternative being compared
    for (;;) {
        const char *end = strchr(alt, ',');
        int altlen = end != nullptr ? static_cast<int>(end - alt) : static_cast<int>(strlen(alt));
        if (altlen == rec->len && altlen > 0 && memcmp(alt, rec->str, altlen) == 0) return true;
        if (end == nullptr) return false;
        alt = end + 1;
    }
}

// Returns the first unconsumed record after rec, or null when the end record
// is reached.
static TK *tknextfree(TK *rec) {
    TK *next = rec->next;
    while (next != nullptr && !(next->flags & TKF_END) && (next->flags & TKF_USED))
        next = next->next;
    if (next == nullptr || (next->flags & TKF_END)) return nullptr;
    return next;
}

// tokdata: the first record at or after tkc that is neither consumed nor a
// group marker; null when the end record is reached.
TK *tokdata() {
    for (TK *rec = tkc; rec != nullptr; rec = rec->next) {
        if (rec->flags & TKF_END) return nullptr;
        if (!(rec->flags & (TKF_USED | TKF_MARKERS))) return rec;
    }
    return nullptr;
}

// tokt: when the next data token is an unquoted whole word equal to one of
// the comma-separated alternatives of words, consumes it and returns its
// text; else null and nothing changes.
char *tokt(const char *words) {
    TK *data = tokdata();
    if (data == nullptr || !tkisword(data) || !tkmatch(data, words)) return nullptr;
    tkc = data;
    return tokdel();
}

// tokf: finds one of the alternatives of words anywhere in the statement as
// an unconsumed unquoted word, consumes it and returns the text of the data
// token after it (its operand, which becomes tkc and stays unconsumed), or
// the empty text when none follows. Null when not found or when no token of
// the statement is left.
char *tokf(const char *words) {
    if (toktotc == 0) return nullptr;
    for (TK *rec = tk1; rec != nullptr && !(rec->flags & TKF_END); rec = rec->next) {
        if ((rec->flags & TKF_USED) || !tkisword(rec) || !tkmatch(rec, words)) continue;
        tkc = rec;
        tokdel();
        TK *operand = tokdata();
        if (operand == nullptr) return tkempty;
        tkc = operand;
        return operand->str;
    }
    return nullptr;
}

// tokfu: the first unconsumed data token of the statement, which becomes
// tkc; null when no token is left.
TK *tokfu() {
    if (toktotc == 0) return nullptr;
    tkc = tk1;
    tkc = tokdata();
    return tkc;
}

// toklu: reserved; always null.
TK *toklu() {
    return nullptr;
}

// tokadj: when names exist and tkc is not a group start marker, moves tkc
// back to the start marker of the inserted group it stands in: the first
// unconsumed start marker met backwards before any unconsumed token or
// unconsumed end marker.
void tokadj() {
    if (eq1 == nullptr || tkc == nullptr || (tkc->flags & TKF_GRPSTART)) return;
    for (TK *rec = tkc->prev; rec != nullptr; rec = rec->prev) {
        if (rec->flags & TKF_USED) continue;
        if (rec->flags & TKF_GRPEND) return;
        if (rec->flags & TKF_GRPSTART) {
            tkc = rec;
            return;
        }
        if (rec->flags & TKF_DATA) return;
    }
}

// tokdel: consumes the current token and moves tkc to the next unconsumed
// record (null at the end); a group whose contents are used up loses its
// markers. Returns the consumed token's text. A template record is passed
// over without being consumed. Without a current token the run ends (logic
// error 3202).
char *tokdel() {
    TK *rec = tkc;  // the record consumed
    if (rec == nullptr) errlogic(LOGIC_NOTOKEN);
    if (!(rec->flags & TKF_USED)) {
        if (!(rec->flags & TKF_MARKERS)) tksave = rec;
        if (rec->flags & TKF_TEMPLATE) {
            tkc = rec->next;
            return rec->str;
        }
        rec->flags |= TKF_USED;
        if (!(rec->flags & TKF_MARKERS)) --toktotc;
    }
    TK *next = tknextfree(rec);
    if (!(rec->flags & TKF_GRPSTART)) {
        tokadj();
        if (tkc != rec && (tkc->flags & TKF_GRPSTART) && next != nullptr &&
            (next->flags & TKF_GRPEND)) {
            tkc->flags |= TKF_USED;
            next->flags |= TKF_USED;
            next = tknextfree(next);
        }
    }
    tkc = next;
    return rec->str;
}

// tokrest: un-consumes the last consumed token, makes it current and returns
// its text; null when there is none.
char *tokrest() {
    if (tksave == nullptr) return nullptr;
    if (tksave->flags & TKF_USED) {
        tksave->flags &= ~TKF_USED;
        ++toktotc;
    }
    tkc = tksave;
    return tkc->str;
}

// tokbad: marks the current token bad: error 27 replaces any pending error,
// and the token is underlined when it has text.
void tokbad() {
    cmerrnum = ERR_BADTOKEN;
    if (tkc == nullptr) return;
    if (tkc->str != nullptr) tkerr = tkc;
    tkc->flags |= TKF_BAD;
}

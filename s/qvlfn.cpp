// File-name operands: the name a file statement gives turned into the file's
// record. A name is split into directory path, base name and extension, made
// absolute against the current directory or the run's default directory, and
// looked up among the records the program already knows; the special names
// (standard streams, card reader, dummy file) and the DSN form, whose name is
// an operand evaluated at run time, are recognised here too. At run time the
// full name of a DSN file is rebuilt from the value of its name field.
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <unistd.h>

#include "qvlcm.h"
#include "qvlcn.h"
#include "qvlerr.h"
#include "qvlfa.h"
#include "qvlfld.h"
#include "qvltk.h"
#include "vrkfio.h"
#include "vrkgcore.h"

FFREC *ff1;       // first file record
FFREC *ffc;       // current file record
FFREC *ffw;       // the record after which a new one is inserted
FFREC *ffin1;     // the primary input
FFREC *ffCARD;    // the card-reader file
FFREC *ffinlast;  // the file of the last record read

enum : int {
    FN_TEXTMAX = 255,                       // longest file-name operand
    FN_BASEMAX = 8,                         // longest base name kept in FFREC::name
    FN_DOTEXTMAX = 4,                       // longest extension counted with its dot
    FN_DIRTERMMAX = 254,                    // longest directory text dirterm accepts
    FN_PATHMAX = 4096 + 1024,               // room for a base directory and a name's directory part
    FN_DUMMYLEN = 80,                       // current record length of the dummy file
    FN_STREAMLETTER = 3,                    // "STDIN", "STDOUT", "STDERR": the letter after "STD"
    LOGIC_FNSTREAM = 6501,                  // a standard stream letter that is none of I, O, E
    LOGIC_FNDIRTERM = 6502,                 // dirterm on a null or over-long text
    GK_DSNTRY = GK_TRIAL | GK_END | GK_AT,  // a DSN operand compared with the known one
    GK_DSNNEW = GK_DSNTRY | GK_LIT,         // a DSN operand of a new DSN file
};

// What kind of name the operand is.
enum : int {
    FNK_ORD = 0,      // an ordinary file name
    FNK_SPECIAL = 1,  // one of the special names
    FNK_DSN = 2,      // DSN form: the name is an operand
};

// The special names (kinds of FNK_SPECIAL).
enum : int {
    FNS_CARD = 1,  // card reader: in-stream data
    FNS_SYSIN,     // standard input, named "stdin"
    FNS_DUMMY,     // dummy file
    FNS_STDIN,     // standard input
    FNS_STDOUT,    // standard output
    FNS_STDERR,    // standard error
};

static const struct {
    const char *word;  // the name as a keyword
    int kind;          // FNS_...
} fnspecials[] = {
    {"CARD", FNS_CARD},   {"SYSIN", FNS_SYSIN},   {"DUMMY", FNS_DUMMY},
    {"STDIN", FNS_STDIN}, {"STDOUT", FNS_STDOUT}, {"STDERR", FNS_STDERR},
};

// The parts of one file name.
struct FNPARTS {
    char path[FN_PATHMAX];  // directory path ending in "/", or empty
    char name[FF_NAMELEN];  // base name, at most 8 characters
    char ext[FF_EXTLEN];    // extension without the dot, or empty
    int plain;              // 1: the name had neither separator nor extension
};

// fnexit: records error e and returns null, the result of every failing
// qvlfn.
static FFREC *fnexit(int e) {
    seterr(e);
    return nullptr;
}

// dirterm: turns the backslashes of s into slashes and appends "/" unless s
// already ends with one; s must have room for one more character. Returns
// the new length. A null s or one longer than 254 characters ends the run
// (logic error 6502).
int dirterm(char *s) {
    if (s == nullptr) errlogic(LOGIC_FNDIRTERM);
    int len = static_cast<int>(strlen(s));
    if (len > FN_DIRTERMMAX) errlogic(LOGIC_FNDIRTERM);
    for (int i = 0; i < len; ++i)
        if (s[i] == '\\') s[i] = '/';
    if (len == 0 || s[len - 1] != '/') {
        s[len++] = '/';
        s[len] = '\0';
    }
    return len;
}

// fnappend: appends len bytes at s to the path of p whose length is *plen.
// Returns 0, or ERR_FNAME when the path would not fit.
static int fnappend(FNPARTS *p, int *plen, const char *s, int len) {
    if (*plen + len >= FN_PATHMAX) return ERR_FNAME;
    memcpy(p->path + *plen, s, len);
    *plen += len;
    p->path[*plen] = '\0';
    return 0;
}

// fncwd: puts the current directory (first character upper-cased) ending
// in "/" into p's path; "./" when it cannot be had. Returns 0 with the
// length in *plen, or ERR_FNAME when it does not fit.
static int fncwd(FNPARTS *p, int *plen) {
    if (getcwd(p->path, FN_PATHMAX - 1) == nullptr) strcpy(p->path, "./");
    p->path[0] = static_cast<char>(toupper(static_cast<unsigned char>(p->path[0])));
    *plen = static_cast<int>(strlen(p->path));
    if (p->path[*plen - 1] != '/') return fnappend(p, plen, "/", 1);
    return 0;
}

// fnbase: puts the base directory of relative names into p's path: the
// current directory (first character upper-cased) ending in "/", replaced
// by the default directory when that starts with "/", else extended by it.
// Returns 0 with the length in *plen, or ERR_FNAME when it does not fit.
static int fnbase(FNPARTS *p, int *plen) {
    int err = fncwd(p, plen);
    if (err != 0) return err;
    if (cmdefdir == nullptr || cmdefdir[0] == '\0') return 0;
    char dir[FN_DIRTERMMAX + 2];  // the default directory ending in "/"
    int dirlen = static_cast<int>(strlen(cmdefdir));
    if (dirlen > FN_DIRTERMMAX) return ERR_FNAME;
    memcpy(dir, cmdefdir, dirlen + 1);
    dirlen = dirterm(dir);
    if (dir[0] == '/') *plen = 0;
    return fnappend(p, plen, dir, dirlen);
}

// fnsplit: splits the len bytes at text into p. Backslashes count as
// slashes; the separator is the last "/", else the first ":"; the extension
// is what follows the last dot after the separator when it is at most three
// characters long; a base name of more than 8 characters keeps its last 8
// and hands the rest to the end of the path. Returns 0 or ERR_FNAME.
static int fnsplit(const char *text, int len, FNPARTS *p) {
    char buf[FN_TEXTMAX + 1];  // the name with slashes
    if (len > FN_TEXTMAX || len < 0) return ERR_FNAME;
    memcpy(buf, text, len);
    buf[len] = '\0';
    len = static_cast<int>(strlen(buf));  // a name ends at a null byte
    for (int i = 0; i < len; ++i)
        if (buf[i] == '\\') buf[i] = '/';
    const char *sepp = strrchr(buf, '/');  // the separator
    if (sepp == nullptr) sepp = strchr(buf, ':');
    int sep = sepp != nullptr ? static_cast<int>(sepp - buf) : -1;
    int baseend = len;                                // where the base name ends
    const char *dot = strrchr(buf + (sep + 1), '.');  // sep is -1 without one
    p->ext[0] = '\0';
    bool hasext = dot != nullptr && len - (dot - buf) <= FN_DOTEXTMAX;
    if (hasext) {
        baseend = static_cast<int>(dot - buf);
        strcpy(p->ext, dot + 1);
    }
    int start = sep + 1;            // where the base name starts
    int baselen = baseend - start;  // its length
    if (baselen <= 0) return ERR_FNAME;
    int plen = 0;  // length of the path built
    int err = 0;
    if (sep >= 0 && buf[sep] == '/') {
        bool absolute = buf[0] == '/' || memchr(buf + 1, ':', sep) != nullptr;
        if (!absolute) err = fnbase(p, &plen);
        if (err == 0) err = fnappend(p, &plen, buf, sep + 1);
    } else if (sep >= 0) {
        err = fnappend(p, &plen, buf, sep + 1);
    } else {
        err = fnbase(p, &plen);
    }
    if (err == 0 && baselen > FN_BASEMAX) {
        err = fnappend(p, &plen, buf + start, baselen - FN_BASEMAX);
        start += baselen - FN_BASEMAX;
        baselen = FN_BASEMAX;
    }
    if (err != 0) return err;
    memcpy(p->name, buf + start, baselen);
    p->name[baselen] = '\0';
    p->plain = sep < 0 && !hasext;
    return 0;
}

// fnisword: whether t is an unquoted word equal to word.
static bool fnisword(const TK *t, const char *word) {
    return (t->flags & TKF_WORD) && !(t->flags & (TKF_QUOTED | TKF_HEX)) &&
           !(t->flags2 & TKF2_CONT) && strcmp(t->str, word) == 0;
}

// fnspecialkind: the FNS_ kind of a special name, or 0.
static int fnspecialkind(const TK *t) {
    for (const auto &s : fnspecials)
        if (fnisword(t, s.word)) return s.kind;
    return 0;
}

// fntyped: copies the text of t into out (room for FN_TEXTMAX + 1) in the
// letter case the user typed: the tokenizer upper-cases words, the print
// image keeps them as written. Words that came from an EQU value and CALL
// routine names stay upper case. Returns the length.
static int fntyped(const TK *t, char *out) {
    int len = t->len < FN_TEXTMAX ? t->len : FN_TEXTMAX;
    const char *src = t->str;
    bool asword = (t->flags & TKF_WORD) && !(t->flags & (TKF_QUOTED | TKF_HEX | TKF_INSERTED));
    if (asword && cnc->type2 != CN2_CALL && t->pos != nullptr) src = t->pos;
    memcpy(out, src, len);
    out[len] = '\0';
    return len;
}

// fnstream: makes f a standard stream chosen by the letter after "STD" in
// its name. Any other letter ends the run (logic error 6501).
static void fnstream(FFREC *f) {
    f->ffstrm |= FSTRM_STD;
    switch (toupper(static_cast<unsigned char>(f->name[FN_STREAMLETTER]))) {
        case 'I':
            f->strm = stdin;
            if (cmsw6 & SW6_TTY) f->ffstrm |= FSTRM_LINE;
            break;
        case 'O': f->strm = stdout; break;
        case 'E': f->strm = stderr; break;
        default: errlogic(LOGIC_FNSTREAM);
    }
}

// fnspecialname: names p after the special name of kind (typed as t) and, in a
// file statement, turns a dummy file's operation into its dummy form.
static void fnspecialname(int kind, const TK *t, FNPARTS *p) {
    char typed[FN_TEXTMAX + 1];
    p->path[0] = '\0';
    p->ext[0] = '\0';
    p->plain = 1;
    switch (kind) {
        case FNS_SYSIN: strcpy(p->name, "stdin"); break;
        case FNS_CARD: strcpy(p->name, "CARD"); break;
        case FNS_DUMMY:
            strcpy(p->name, cnc->type2 == CN2_WRITE ? "DUMMW" : "DUMMR");
            if (!is_condition(cnc) && cnc->type2 >= CN2_READ && is_file_op(cnc->type2))
                cnc->type2 = cnc->type2 == CN2_WRITE ? CN2_DUMMYW : CN2_DUMMYR;
            break;
        default: {
            int len = fntyped(t, typed);  // a stream name: six characters at most
            if (len > FN_BASEMAX) len = FN_BASEMAX;
            memcpy(p->name, typed, len);
            p->name[len] = '\0';
            break;
        }
    }
}

// fnsetup: gives the special file f of kind its stream or state.
static void fnsetup(FFREC *f, int kind) {
    switch (kind) {
        case FNS_CARD:
            f->ffstrm |= FSTRM_CARD;
            ffCARD = f;
            cmfiles |= FILES_CARD;
            break;
        case FNS_DUMMY:
            f->ffstat |= FST_OPEN | FST_CLOSED | FST_OPENED;
            f->reclen = FN_DUMMYLEN;
            break;
        default: fnstream(f); break;
    }
}

// fnfind: the known record that the name p stands for, walking the chain
// from ff1 (ffw is left at the last record walked). A plain name matches by
// identifier; otherwise base name, extension and path must be equal. A name
// equal only when letter case is ignored, or equal to a record of the other
// kind (CALL routine against data file), sets *err to 158.
static FFREC *fnfind(const FNPARTS *p, int *err) {
    char padded[FF_IDLEN];  // the name blank padded like an identifier
    snprintf(padded, sizeof padded, "%-8s", p->name);
    bool call = cnc->type2 == CN2_CALL;
    ffw = nullptr;
    for (FFREC *f = ff1; f != nullptr; f = f->next) {
        ffw = f;
        bool same = call == (f->mode == FMODE_CALL);  // same kind of record
        if (p->plain && same && strncasecmp(padded, f->fileid, FN_BASEMAX) == 0) return f;
        if (strcasecmp(p->name, f->name) != 0) continue;
        if (p->plain && same && (f->dsnfld != nullptr || strcmp(p->name, f->name) == 0)) return f;
        const char *path = f->path != nullptr ? f->path : "";
        if (strcasecmp(p->ext, f->ext) != 0 || strcasecmp(p->path, path) != 0) continue;
        if (same && strcmp(p->name, f->name) == 0 && strcmp(p->ext, f->ext) == 0 &&
            strcmp(p->path, path) == 0)
            return f;
        *err = ERR_NAMECASE;
        return nullptr;
    }
    return nullptr;
}

// fnnew: a new file record for p, made by the file search after the record
// after (or at the end of the chain when after is null), with the defaults
// of new files.
static FFREC *fnnew(const FNPARTS *p, FFREC *after) {
    if (after == nullptr)
        for (after = ff1; after != nullptr && after->next != nullptr; after = after->next) {
        }
    cmffcb.ffcur = after;
    FFREC *f = vrkffmake(&cmffcb);
    ff1 = cmffcb.ff1st;
    snprintf(f->fileid, sizeof f->fileid, "%-8s", p->name);
    snprintf(f->name, sizeof f->name, "%s", p->name);
    snprintf(f->ext, sizeof f->ext, "%s", p->ext);
    int plen = static_cast<int>(strlen(p->path));
    f->path = static_cast<char *>(vrkgcore(plen + 1, 0, "pth"));
    memcpy(f->path, p->path, plen + 1);
    if (cmsw3 & SW3_DFILL) {
        f->ffopt |= FOPT_FILL;
        f->fill = static_cast<unsigned char>(ux[UX_DFILL]);
    }
    f->subdirs = cmsubdirs;
    f->dirsort = cmdirsort;
    return f;
}

// fldsame: whether two operand descriptors describe the same operand in
// every field, their chains and literal bytes included.
static bool fldsame(const FLD *a, const FLD *b) {
    if (a == nullptr || b == nullptr) return a == b;
    if (a->fddlen != b->fddlen || a->fdpkind != b->fdpkind || a->fdpval != b->fdpval ||
        a->fdpptr != b->fdpptr || a->fdpflags != b->fdpflags || a->fdlkind != b->fdlkind ||
        a->fdlval != b->fdlval || a->fdlptr != b->fdlptr || a->fdlflags != b->fdlflags ||
        a->fdtype != b->fdtype)
        return false;
    if ((a->fddata == nullptr) != (b->fddata == nullptr)) return false;
    if (a->fddata != nullptr && a->fddlen > 0 && memcmp(a->fddata, b->fddata, a->fddlen) != 0)
        return false;
    return fldsame(a->fdnext, b->fdnext) && fldsame(a->fdend, b->fdend);
}

// fldfree: releases a scratch descriptor with its chain and end positions.
static void fldfree(FLD **pp) {
    FLD *f = *pp;
    while (f != nullptr) {
        FLD *next = f->fdnext;
        if (f->fdend != nullptr) fldfree(&f->fdend);
        vrkgcorf(&f, "fldx");
        f = next;
    }
    *pp = nullptr;
}

// fndsn: the DSN operand at the current token for the DSN file f. A file
// that has a name field already must be given the same one again. Returns
// 0 or ERR_DSN.
static int fndsn(FFREC *f) {
    f->ffstat |= FST_DSN | FST_REOPEN;
    if (f->dsnfld == nullptr) {
        if (chkarg(&f->dsnfld, GK_DSNNEW) == 0) return 0;
        fldfree(&f->dsnfld);  // a later statement may give a valid one
        return ERR_DSN;
    }
    if (f->dsnfld->fdpkind == POS_ADDR) {
        TK *t = tokdata();
        if (t == nullptr || t->len != f->dsnfld->fddlen ||
            memcmp(t->str, f->dsnfld->fddata, t->len) != 0)
            return ERR_DSN;
        tkc = t;
        tokdel();
        return 0;
    }
    // Compiled into a scratch descriptor: the statement's own first operand
    // may hold a condition's field.
    FLD *again = nullptr;  // the operand as given this time
    int rc = chkarg(&again, GK_DSNTRY);
    bool same = rc == 0 && fldsame(again, f->dsnfld);
    fldfree(&again);
    return same ? 0 : ERR_DSN;
}

// fnfirst: the DSN forms at the operand t. Sets *kind to FNK_DSN and names p
// when the operand is "DSN" or a name followed by "DSN"; a following TABLE
// or SQL is ERR_NOTSUPP, a following TAB ERR_FNTAB. Returns 0 or an error.
static int fnfirst(TK *t, int *kind, FNPARTS *p) {
    tkc = t;
    if (tokt("DSN") != nullptr) {
        *kind = FNK_DSN;
        strcpy(p->name, "DEFAULTF");
        return 0;
    }
    tokdel();
    if (tokt("TABLE,SQL") != nullptr) return ERR_NOTSUPP;
    if (tokt("TAB") != nullptr) return ERR_FNTAB;
    if (tokt("DSN") != nullptr) {
        if (t->len < 1 || t->len > FN_BASEMAX) return ERR_FNAME;
        for (int i = 0; i < t->len; ++i)
            p->name[i] = static_cast<char>(toupper(static_cast<unsigned char>(t->str[i])));
        p->name[t->len] = '\0';
        *kind = FNK_DSN;
        return 0;
    }
    tokrest();
    return 0;
}

// fncompile: the file-name operand at the current token (compile time).
static FFREC *fncompile() {
    TK *t = toktotc > 0 ? tokdata() : nullptr;
    if (t == nullptr) t = tokfu();
    if (t == nullptr) return fnexit(ERR_FNAME);
    if (fnisword(t, "TAB") || fnisword(t, "TABLE") || fnisword(t, "SQL"))
        return fnexit(ERR_NOTSUPP);
    FNPARTS parts;  // the parts of the name
    memset(&parts, 0, sizeof parts);
    parts.plain = 1;
    int kind = FNK_ORD;
    int err = fnfirst(t, &kind, &parts);
    if (err != 0) return fnexit(err);
    int special = 0;  // FNS_ kind of a special name
    if (kind == FNK_ORD) {
        if (t->len > FN_TEXTMAX || t->len < 1) return fnexit(ERR_FNAME);
        special = fnspecialkind(t);
        if (special != 0) {
            tkc = t;
            tokdel();
            kind = FNK_SPECIAL;
            fnspecialname(special, t, &parts);
        } else {
            char text[FN_TEXTMAX + 1];  // the name as typed
            int len = fntyped(t, text);
            err = fnsplit(text, len, &parts);
            if (err != 0) return fnexit(err);
        }
    }
    FFREC *f = nullptr;
    FFREC *after = nullptr;  // where a new record goes
    if (cnc->cnflags & CNF_CAT) {
        after = cnc->cnfile != nullptr ? static_cast<FFREC *>(cnc->cnfile) : ffc;
        ffw = after;
    } else {
        f = fnfind(&parts, &err);
        if (err != 0) return fnexit(err);
        after = ffw;
    }
    if (f == nullptr) f = fnnew(&parts, after);
    ffc = f;
    if (kind == FNK_SPECIAL) fnsetup(f, special);
    if (kind == FNK_DSN) {
        err = fndsn(f);
        if (err != 0) return fnexit(err);
    }
    if (kind == FNK_ORD) {
        tkc = t;
        tokdel();
    }
    return f;
}

// fnvolume: the current directory of the drive that starts path (a letter
// and a colon), as the file search keeps it for that volume.
// Without a volume record the current directory stands for it, as it does
// when a volume is first seen.
static const char *fnvolume(const char *path, FNPARTS *scratch) {
    VVREC *v = vrkfilevol(&cmffcb, path);
    if (v != nullptr && v->vvcurdir != nullptr) return v->vvcurdir;
    int len = 0;
    return fncwd(scratch, &len) == 0 ? scratch->path : "";
}

// fnruntime: rebuilds the full name of the current file from the field just
// evaluated (cmfldlen bytes at cmfldpos): path, base name and, with an
// extension, "." and the extension, in a blank-filled area of at least 256
// bytes that ends with a null byte.
static FFREC *fnruntime() {
    FFREC *f = ffc;
    if (f == nullptr || cmfldpos == nullptr || cmfldlen < 0) return fnexit(ERR_FNAME);
    FNPARTS parts;  // the parts of the name
    memset(&parts, 0, sizeof parts);
    int err = fnsplit(cmfldpos, cmfldlen, &parts);
    if (err != 0) return fnexit(err);
    FNPARTS volume;                // room for a drive's current directory
    const char *dir = parts.path;  // the directory before the name
    const char *rest = "";         // what follows a drive's current directory
    if (isalpha(static_cast<unsigned char>(parts.path[0])) && parts.path[1] == ':' &&
        parts.path[2] != '/') {
        dir = fnvolume(parts.path, &volume);
        rest = parts.path + 2;
    }
    int dirlen = static_cast<int>(strlen(dir));
    int restlen = static_cast<int>(strlen(rest));
    int namelen = static_cast<int>(strlen(parts.name));
    int extlen = static_cast<int>(strlen(parts.ext));
    int total = dirlen + restlen + namelen + (extlen > 0 ? 1 + extlen : 0);
    int size = (total > FF_DSNLEN ? total : FF_DSNLEN) + 1;  // the area with its null byte
    if (f->dsn != nullptr) vrkgcorf(&f->dsn, "dsn");
    f->dsn = static_cast<char *>(vrkgcore(size, ' ', "dsn"));
    f->dsn[size - 1] = '\0';
    char *at = f->dsn;
    memcpy(at, dir, dirlen);
    at += dirlen;
    memcpy(at, rest, restlen);
    at += restlen;
    memcpy(at, parts.name, namelen);
    at += namelen;
    if (extlen > 0) {
        *at++ = '.';
        memcpy(at, parts.ext, extlen);
    }
    return f;
}

// qvlfn: with flag 0 compiles the file-name operand at the current token
// into the file's record (found or made), which becomes ffc; with flag 1
// (run time) rebuilds the full name of ffc from the field just evaluated.
// Returns the record, or null after recording an error.
FFREC *qvlfn(int flag) {
    return flag == 0 ? fncompile() : fnruntime();
}

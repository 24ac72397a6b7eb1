// File statement parameters: the file part of READ, WRITE, UPDATE, INSERT,
// DELETE, OPEN, CLOSE, CALL, a CAT continuation and a condition's FILE=
// clause. The file operand names the file's record; the statement's use of
// the file and the parameter keywords found anywhere among the unconsumed
// tokens are stored into that record, so a file named by several statements
// gathers the parameters of all of them. Record areas and key operands go
// to the statement's node.
#include <cstddef>
#include <cstring>

#include "qvlcm.h"
#include "qvlcn.h"
#include "qvlerr.h"
#include "qvlfa.h"
#include "qvlfld.h"
#include "qvltk.h"
#include "vrkfio.h"
#include "vrkgcore.h"

enum : int {
    LOGIC_FANOCODE = 3872,  // a file statement without an operation code
    FA_WORKMIN = 22,        // least work area of a file that is not fixed
    FA_TABDEF = 8,          // tab width of TABS without a number
    FA_TABOFF = -1,         // no tab expansion
    FA_KEYSTART = 0x80,     // key mode bits of the START forms
    FA_KEYREAD = 0xC0,      // key mode bits of the other keyed reads
    FA_NUMDIGITS = 9,       // longest plain number taken as a tab width
    FA_RBALEN = 8,          // the file's relative byte address word
    GK_FAFROM = GK_LEN | GK_END | GK_LENOPT | GK_AT | GK_QLIT | GK_NORECSIZE | GK_NOL | GK_LENNEXT,
    GK_FAPOS = GK_LENOPT,                                  // INTO and KEYFROM operands
    GK_FAKEY = GK_P | GK_END | GK_AT | GK_LIT,             // key operands
    GK_FAADDR = GK_P | GK_END | GK_AT | GK_NUM | GK_TYPE,  // RBA and record-number operands
};

// The devices a DEV parameter may name.
static const char fadevices[] =
    "2311,2314,2319,3330,3330M11,3340,3350,3310,3370,9335,FBA,3375,3380,3390,9345,9336,3540,"
    "DISKETTE,DKT,TAPE";

// Organisation keywords, searched in this order; the first found decides.
static const struct {
    const char *words;  // the keywords
    int org;            // ORG_...
    int dirdata;        // 1: directory data as well
} faorgs[] = {
    {"INDEXED,ISAM,IX,IS", ORG_INDX, 0},
    {"VSAM,KSDS,ESDS,RRDS", ORG_VSAM, 0},
    {"DL1,DLI,DL/1,DL/I,IMS", ORG_DL1, 0},
    {"ADABAS,ADA", ORG_ADA, 0},
    {"VTOC", ORG_VTOC, 0},
    {"DIRECTORY,DCTY,DIR", ORG_DIR, 0},
    {"DIRDATA,DIRD,DD", ORG_DIR, 1},
};

// Access keywords, searched in this order; the first found decides.
static const struct {
    const char *words;  // the keywords
    int flags;          // CNF_ access bits
} faaccesskw[] = {
    {"KEY,KEQ", CNF_KEY},
    {"START,STARTKEY,STARTKGE", CNF_START | CNF_KGE},
    {"STARTKEQ", CNF_KEY | CNF_START},
    {"KGE", CNF_KGE},
    {"RBA", CNF_RBA},
    {"STARTRBA", CNF_RBA | CNF_START},
    {"STARTREC,STARTISN", CNF_REC | CNF_START},
    {"REC,ISN", CNF_REC},
};

// RECFM values.
static const struct {
    const char *words;  // the values
    int recfm;          // RECFM_...
    int rdwlen;         // descriptor length, 0 when none
} farecfms[] = {
    {"F,FB", RECFM_F, 0},      {"U", RECFM_U, 0},           {"V,VB", RECFM_V, FF_RDWV},
    {"V2", RECFM_V2, FF_RDW2}, {"MFV", RECFM_MFV, FF_RDW2},
};

// faerr: records error e (the first error of a statement wins) and returns
// the statement's recorded error.
static int faerr(int e) {
    seterr(e);
    return cmerrnum;
}

// fanum: reads a constant number at the current token into *out. Returns 0,
// or the error of the value parser, which stays recorded unless an earlier
// error of the statement was recorded already.
static int fanum(int *out) {
    int saved = cmerrnum;  // an earlier error of the statement
    TK *savedtk = tkerr;
    cmerrnum = 0;
    *out = valnnn();
    int err = cmerrnum;
    if (saved != 0) {
        cmerrnum = saved;
        tkerr = savedtk;
    }
    return err;
}

// fasize: a number that must not be negative (a length or a size).
static int fasize(int *out) {
    int err = fanum(out);
    if (err == 0 && *out < 0) err = faerr(ERR_NOTVALUE);
    return err;
}

// faskip: consumes the token after a keyword; false when there is none.
static bool faskip() {
    TK *t = tokdata();
    if (t == nullptr) return false;
    tkc = t;
    tokdel();
    return true;
}

// fadigits: the value of t when it is a plain number of at most 9 digits,
// else -1.
static int fadigits(const TK *t) {
    if (t == nullptr || !(t->flags & TKF_WORD) || (t->flags & (TKF_QUOTED | TKF_HEX))) return -1;
    if (t->len < 1 || t->len > FA_NUMDIGITS) return -1;
    int n = 0;
    for (int i = 0; i < t->len; ++i) {
        if (t->str[i] < '0' || t->str[i] > '9') return -1;
        n = n * 10 + (t->str[i] - '0');
    }
    return n;
}

// fanumber: whether t looks like a number (a digit, or a sign and a
// digit), so that reading it cannot take a following keyword.
static bool fanumber(const TK *t) {
    if (t == nullptr || (t->flags & (TKF_QUOTED | TKF_HEX)) || t->len < 1) return false;
    const char *s = t->str;
    if ((s[0] == '+' || s[0] == '-') && t->len > 1) ++s;
    return s[0] >= '0' && s[0] <= '9';
}

// famode: the use mode of an action statement of operation code. Records
// error 26 when the file was used in a way that shares nothing with this
// use; the analysis goes on.
static void famode(FFREC *f, int code) {
    int want = 0;  // the statement's mode
    switch (code) {
        case CN2_READ: want = FMODE_IN; break;
        case CN2_WRITE: want = FMODE_OUT; break;
        case CN2_UPDATE: want = FMODE_UPD; break;
        case CN2_INSERT: want = FMODE_INS; break;
        case CN2_DELETE: want = FMODE_DEL; break;
        case CN2_CALL: want = FMODE_CALL; break;
        default:
            if (code >= CN2_OPEN) f->ffkey |= FKEY_KEEPOPEN;
            return;
    }
    if (code == CN2_UPDATE && (f->mode & FMODE_IN)) f->mode |= FMODE_UPD;
    if (code == CN2_READ && (f->mode & FMODE_UPD)) f->mode |= FMODE_IN;
    if (f->mode == 0)
        f->mode = static_cast<unsigned char>(want);
    else if (!(f->mode & want))
        seterr(ERR_FILEMODE);
}

// faorg: the organisation keywords. Returns 0 or error 118.
static int faorg(FFREC *f) {
    for (const auto &o : faorgs) {
        if (tokf(o.words) == nullptr) continue;
        if (f->org == ORG_SEQ)
            f->org = o.org;
        else if (f->org != o.org)
            return faerr(ERR_ORG);
        if (o.dirdata) {
            f->ffdir |= FDIR_DIRDATA;
            cmsw4 |= SW4_CAT;
        }
        return 0;
    }
    return 0;
}

// dirget: the directory parameters SORT and SUB into f, or into the run
// defaults when f is null. Returns 0 or error 166 (not recorded).
static int dirget(FFREC *f) {
    int sort = -1;  // the sort letter found, -1 when none
    int sub = -1;   // the depth found, -1 when none
    int err = 0;
    if (tokf("SORT,SORTDIR,NOSORT") != nullptr) {
        if (strcmp(tksave->str, "NOSORT") == 0 || tokt("NO,0") != nullptr) {
            sort = 0;
        } else {
            char *letter = tokt("S,P,E,N,D");
            if (letter != nullptr)
                sort = letter[0];
            else
                err = ERR_SORT;
        }
    }
    if (err == 0 && tokf("SUB,SUBDIR,NOSUB") != nullptr) {
        if (strcmp(tksave->str, "NOSUB") == 0) {
            sub = 0;
        } else {
            sub = FF_SUBDEF;
            int n = 0;
            if (fanumber(tokdata()) && cmerrnum == 0) {
                if (fanum(&n) == 0)
                    sub = n;
                else
                    seterr(0);  // not a number: the default depth stands
            }
        }
    }
    if (f != nullptr) {
        if (sort >= 0) f->dirsort = sort;
        if (sub >= 0) f->subdirs = sub;
    } else {
        if (sort >= 0) cmdirsort = sort;
        if (sub >= 0) cmsubdirs = sub;
    }
    return err;
}

// dirparms: reads SORT/SORTDIR/NOSORT and SUB/SUBDIR/NOSUB into f, or into
// the run defaults cmdirsort and cmsubdirs when f is null; a bad sort letter
// records error 166.
void dirparms(FFREC *f) {
    int err = dirget(f);
    if (err != 0) seterr(err);
}

// fatape: the tape label and positioning clauses; they are only recorded.
// Returns 0 or error 33, 104 or 105.
static int fatape(FFREC *f) {
    if (tokf("NOLABEL,NL,NOLAB") != nullptr) f->fftape |= FTAPE_NOLABEL;
    if (tokf("LABEL") != nullptr) {
        if (tokt("NO") != nullptr)
            f->fftape |= FTAPE_NOLABEL;
        else if (tokt("STD,YES") == nullptr)
            return faerr(ERR_LABEL);
    }
    if (tokf("LTM") != nullptr) {
        if (tokt("YES") != nullptr)
            f->fftape |= FTAPE_LTM;
        else
            tokt("NO");
    }
    if (tokf("OP,OPEN") != nullptr) {
        if (tokt("NORWD,NOREW,LEAVE") != nullptr)
            f->fftape |= FTAPE_NOREW;
        else if (tokt("RWD,REW") == nullptr)
            return faerr(ERR_OPENVAL);
    }
    if (tokf("CL,CLOSE") != nullptr) {
        if (tokt("UNLD,RUN") != nullptr)
            f->fftape |= FTAPE_UNLOAD;
        else if (tokt("NOREW,NORWD,LEAVE,NOFLUSH") != nullptr)
            f->fftape |= FTAPE_NOREW;
        else if (tokt("RWD,REW") == nullptr)
            return faerr(ERR_CLOSEVAL);
    }
    return 0;
}

// farecfm: the RECFM parameter. Returns 0 or error 84.
static int farecfm(FFREC *f) {
    if (tokf("RECFM") == nullptr) return 0;
    for (const auto &r : farecfms) {
        if (tokt(r.words) == nullptr) continue;
        f->recfm = r.recfm;
        if (r.rdwlen != 0) f->rdwlen = r.rdwlen;
        return 0;
    }
    return faerr(ERR_RECFM);
}

// fadevice: DEFER, VOL, CAT, DEV, PASS, the tape clauses and RECFM.
// Returns 0 or the error of the first bad one.
static int fadevice(FFREC *f) {
    if (tokf("DEFER") != nullptr) f->ffstat |= FST_REOPEN;
    if (tokf("VOL") != nullptr && !faskip()) return faerr(ERR_VOL);
    if (tokf("CAT") != nullptr && !faskip()) return faerr(ERR_VOL);
    char *dev = tokf("DEV,DEVICE");
    if (dev != nullptr && dev[0] != '\0') {
        if (strstr(fadevices, dev) == nullptr) return faerr(ERR_DEV);
        faskip();
    }
    if (tokf("PASS,PASSWD,PASSWORD") != nullptr) faskip();
    int err = fatape(f);
    if (err != 0) return err;
    return farecfm(f);
}

// faeol: the line-end defaults of input and output files, then EOL.
static void faeol(FFREC *f) {
    if (f->eol == nullptr) {
        if (f->mode & FMODE_IN)
            f->eollen = FF_ANYEOL;
        else if (f->mode & FMODE_OUT)
            seteol("\n", 1);
    }
    if (tokf("EOL") == nullptr) return;
    if (f->recfm == RECFM_NONE) f->recfm = RECFM_U;
    if (tokt("CRLF") != nullptr) {
        seteol("\r\n", 2);
    } else if (tokt("LF") != nullptr) {
        seteol("\n", 1);
    } else if (tokt("CR") != nullptr) {
        seteol("\r", 1);
    } else if (tokt("NO") != nullptr) {
        seteol("", 0);
        f->ffstat &= ~FST_TRUNC;
    } else {
        TK *t = tokdata();
        if (t == nullptr) return;
        seteol(t->str, t->len);
        tkc = t;
        tokdel();
    }
}

// fatabs: TABS/TAB, or the run's default width for a file that has none.
static void fatabs(FFREC *f) {
    if (tokf("TABS,TAB") == nullptr) {
        if (f->tabs == 0) f->tabs = (f->mode & FMODE_OUT) ? cmtabsout : cmtabsin;
        return;
    }
    if (tokt("OFF") != nullptr) {
        f->tabs = FA_TABOFF;
        return;
    }
    int width = fadigits(tokdata());
    if (width < 0) {
        if (f->tabs == 0) f->tabs = FA_TABDEF;
        return;
    }
    faskip();
    f->tabs = width == 0 ? FA_TABOFF : width;
}

// falrecl: L/LRECL/RECSIZE: a record length, or V or U as a record format.
// Returns 0 or the error of the number.
static int falrecl(FFREC *f) {
    if (tokf("L,LRECL,RECSIZE") == nullptr) return 0;
    if (tokt("V") != nullptr) {
        f->recfm = RECFM_V;
        f->rdwlen = FF_RDWV;
        return 0;
    }
    if (tokt("U") != nullptr) {
        f->recfm = RECFM_U;
        return 0;
    }
    int n = 0;
    int err = fasize(&n);
    if (err == 0) f->lrecl = n;
    return err;
}

// fadesc: the descriptor words, in this order so that RDW wins over NORDW
// and BDW over NOBDW.
static void fadesc(FFREC *f) {
    if (tokf("NORDW") != nullptr) f->ffrdw = (f->ffrdw | FRDW_STRIP) & ~FRDW_KEEP;
    if (tokf("RDW") != nullptr) f->ffrdw = (f->ffrdw | FRDW_KEEP) & ~FRDW_STRIP;
    if (tokf("NOBDW") != nullptr) f->ffstrm = (f->ffstrm | FSTRM_NOBDW) & ~FSTRM_BDW;
    if (tokf("BDW") != nullptr) f->ffstrm = (f->ffstrm | FSTRM_BDW) & ~FSTRM_NOBDW;
}

// The values of the descriptor layout keywords, with what each sets.
static const struct {
    const char *keyword;
    const char *value;
    int size;             // RDWSIZE, 0 when the keyword sets no size
    unsigned char set;    // FDSC_ bits set
    unsigned char clear;  // FDSC_ bits cleared
} falayouts[] = {
    {"RDWSIZE", "2", FF_RDW2, 0, 0},
    {"RDWSIZE", "4", FF_RDWV, 0, 0},
    {"RDWNUM", "2", 0, 0, FDSC_NUM4},
    {"RDWNUM", "4", 0, FDSC_NUM4, 0},
    {"RDWORDER", "BE", 0, 0, FDSC_LE},
    {"RDWORDER", "LE", 0, FDSC_LE, 0},
    {"RDWSELF", "YES", 0, FDSC_SELF, FDSC_DATA},
    {"RDWSELF", "NO", 0, FDSC_DATA, FDSC_SELF},
    {"BDWNUM", "2", 0, 0, FDSC_NUM4},
    {"BDWNUM", "4", 0, FDSC_NUM4, 0},
    {"BDWORDER", "BE", 0, 0, FDSC_LE},
    {"BDWORDER", "LE", 0, FDSC_LE, 0},
    {"BDWSELF", "YES", 0, FDSC_SELF, FDSC_DATA},
    {"BDWSELF", "NO", 0, FDSC_DATA, FDSC_SELF},
};

// falayout: the layout of the file's descriptors. The record descriptor:
// RDWSIZE 2 or 4 (bytes), RDWNUM 2 or 4 (bytes of the length in a 4-byte
// descriptor), RDWORDER BE or LE, RDWSELF YES or NO (the length counts the
// descriptor); the block descriptor of V (4 bytes): BDWNUM, BDWORDER,
// BDWSELF alike. Any other value is error 172; a layout for a file whose
// record format has no such descriptor (a block layout for V2), or a
// 4-byte length in 2 bytes, is error 173.
static int falayout(FFREC *f) {
    bool records = false;  // a record descriptor layout was given
    bool blocks = false;   // a block descriptor layout was given
    static const char *const keywords[] = {"RDWSIZE", "RDWNUM",   "RDWORDER", "RDWSELF",
                                           "BDWNUM",  "BDWORDER", "BDWSELF"};
    for (const char *kw : keywords) {
        if (tokf(kw) == nullptr) continue;
        bool bdw = kw[0] == 'B';
        (bdw ? blocks : records) = true;
        unsigned char *form = bdw ? &f->bdwform : &f->rdwform;
        bool known = false;
        for (const auto &l : falayouts) {
            if (strcmp(l.keyword, kw) != 0 || tokt(l.value) == nullptr) continue;
            if (l.size != 0) f->rdwsize = l.size;
            *form = static_cast<unsigned char>((*form | l.set) & ~l.clear);
            known = true;
            break;
        }
        if (!known) return faerr(ERR_LAYOUTVAL);
    }
    if (f->rdwsize == FF_RDW2 && (f->rdwform & FDSC_NUM4)) return faerr(ERR_LAYOUTFMT);
    bool fits = f->recfm == RECFM_NONE || f->recfm == RECFM_V || (f->recfm == RECFM_V2 && !blocks);
    if ((records || blocks) && !fits) return faerr(ERR_LAYOUTFMT);
    if (f->recfm == RECFM_V || f->recfm == RECFM_V2) ffdsize(f);
    return 0;
}

// faskips: HEADER n and FOOTER n, the bytes before the first record and
// after the last one that an input file's reading skips. On a file that is
// only written they are error 173.
static int faskips(FFREC *f) {
    int n = 0;
    int err = 0;
    if (tokf("HEADER") != nullptr) {
        if ((err = fasize(&n)) != 0) return err;
        f->hdrskip = n;
    }
    if (tokf("FOOTER") != nullptr) {
        if ((err = fasize(&n)) != 0) return err;
        f->ftrskip = n;
    }
    bool skips = f->hdrskip != 0 || f->ftrskip != 0;
    if (skips && (f->mode & FMODE_OUT) && !(f->mode & (FMODE_IN | FMODE_UPD)))
        return faerr(ERR_LAYOUTFMT);
    return 0;
}

// faoptions: BUFNO, WTO, FAIL, TRUNC/NOTRUNC, NEWBLK and UPD. Returns 0 or
// the error of the first bad one.
static int faoptions(FFREC *f) {
    int n = 0;
    if (tokf("BUFNO") != nullptr) {
        int err = fanum(&n);
        if (err != 0) return err;
    }
    if (tokf("WTO") != nullptr && tokt("NO") == nullptr) {
        f->ffopt |= FOPT_WTO;
        tokt("YES");
    }
    if (tokf("FAIL") != nullptr) {
        f->ffopt |= FOPT_FAIL;
        if (tokt("NOCLOSE,NOCL") == nullptr) return faerr(ERR_FAIL);
    }
    if (tokf("TRUNC") != nullptr) f->ffstat |= FST_TRUNC;
    if (tokf("NOTRUNC") != nullptr || (f->mode & FMODE_IN)) f->ffstat &= ~FST_TRUNC;
    if (tokf("NEWBLK") != nullptr) tokt("YES");
    if (tokf("UPD,UPDATE") != nullptr) {
        // WRITE replaces or extends a file; records are changed in place by
        // UPDATE of the record read.
        if (f->mode & FMODE_OUT) return faerr(ERR_WRITEUPD);
        f->mode |= FMODE_UPDOPT;
    }
    return 0;
}

// fillget: FILL or PAD anywhere: the one-character value after it into
// *out (no value, or an empty one, gives a blank). Returns 1 when found,
// with *err 46 for a longer value; the current token is then the first
// unconsumed one of the statement.
static int fillget(char *out, int *err) {
    *err = 0;
    if (tokf("FILL,PAD") == nullptr) return 0;
    TK *t = tokdata();
    if (t == nullptr || t->len == 0) {
        *out = ' ';
        if (t != nullptr) faskip();
    } else if (t->len == 1) {
        *out = t->str[0];
        faskip();
    } else {
        *err = ERR_FILL;
    }
    tokfu();
    return 1;
}

// chkfill: reads a FILL/PAD parameter into *out (error 46 for a value
// longer than one character); returns 1 when one was found.
int chkfill(char *out) {
    int err = 0;
    int found = fillget(out, &err);
    if (err != 0) seterr(err);
    return found;
}

// fakeys: FILL/PAD/NOFILL, the key position and length, RESET/APPEND.
// Returns 0 or the error of the first bad one.
static int fakeys(FFREC *f) {
    int err = 0;
    char fill = static_cast<char>(f->fill);
    if (fillget(&fill, &err)) {
        if (err != 0) return faerr(err);
        f->fill = static_cast<unsigned char>(fill);
        f->ffopt |= FOPT_FILL;
    }
    if (tokf("NOFILL") != nullptr) f->ffopt &= ~FOPT_FILL;
    int n = 0;
    if (tokf("KP,KEYPOS,KEYLOC") != nullptr) {
        if ((err = fanum(&n)) != 0) return err;
        f->keypos = n - 1;
        f->ffopt |= FOPT_KEYPOS;
    }
    if (tokf("RKP") != nullptr) {
        if ((err = fanum(&n)) != 0) return err;
        f->keypos = n;
        f->ffopt |= FOPT_KEYPOS;
    }
    if (tokf("KL,KEYLEN") != nullptr) {
        if ((err = fasize(&n)) != 0) return err;
        f->keylen = n;
        f->ffopt |= FOPT_KEYLEN;
    } else if (f->org == ORG_INDX && f->keylen == 0) {
        return faerr(ERR_KEYLEN);
    }
    if (tokf("RESET,REUSE") != nullptr) f->ffstat |= FST_REPLACE;
    if (tokf("APPEND,APP") != nullptr) f->ffstat &= ~FST_REPLACE;
    return 0;
}

// faoutarea: the record area of WRITE, UPDATE, INSERT and DELETE (FROM, or
// the record from position 1) and the key-from operand of an indexed output
// file. Returns 0 or the operand's error.
static int faoutarea(FFREC *f) {
    CN *c = cnc;
    if (tokf("FROM,FR") != nullptr) {
        if (chkarg(&c->cnfld4, GK_FAFROM) != 0) return cmerrnum;
    } else {
        c->cnfld4->fdpkind = POS_NUM;
        c->cnfld4->fdpval = 0;
    }
    if (c->cnfld4->fdlkind == LEN_NONE) {
        c->cnfld4->fdlkind = LEN_LRECL;
        c->cnfld4->fdlval = 0;
    }
    if (f->org != ORG_INDX || !(f->mode & FMODE_OUT)) return 0;
    if (tokf("KF,KEYFROM") != nullptr && chkarg(&c->cnfld3, GK_FAPOS) != 0) return cmerrnum;
    int n = 0;
    int err = 0;
    if (tokf("CO,CYLOFL") != nullptr && (err = fanum(&n)) != 0) return err;
    if (tokf("MI,MSTIND") != nullptr) tokt("NO,YES");
    return 0;
}

// fadirection: BWD/FWD of a VSAM input file. Returns 0 or error 132.
static int fadirection(FFREC *f, int code) {
    if (tokf("BWD") != nullptr) {
        cnc->cnflags |= CNF_BWD;
        f->ffvsam |= FVSAM_BWD;
        return (f->ffvsam & FVSAM_FWD) ? faerr(ERR_DIRECTION) : 0;
    }
    if (tokf("FWD") == nullptr) f->ffvsam |= FVSAM_FWD;
    if (code == CN2_READ && (f->ffvsam & FVSAM_BWD)) return faerr(ERR_DIRECTION);
    return 0;
}

// fakeyop: the key operand of KEY, KEQ, KGE and the START forms. Returns 0
// or an error.
static int fakeyop(FFREC *f, int flags) {
    CN *c = cnc;
    f->ffopt |= FOPT_KEY;
    if (chkarg(&c->cnfld3, GK_FAKEY) != 0) return cmerrnum;
    c->cnval = FA_CONVKEY;
    f->ffkey |= (flags & CNF_START) ? FA_KEYSTART : FA_KEYREAD;
    if (f->org == ORG_SEQ && (!(f->ffopt & FOPT_KEYPOS) || f->keypos < 0)) return faerr(ERR_KEYPOS);
    if (c->cnfld3->fdlkind == LEN_CONST && c->cnfld3->fdlval > f->keylen)
        f->keylen = c->cnfld3->fdlval;
    return 0;
}

// faaddrop: the operand of RBA and REC access: the first operand becomes
// the file's byte-address word, the third the address or record number.
// Returns 0 or an error.
static int faaddrop(FFREC *f, int flags) {
    CN *c = cnc;
    f->ffopt |= (flags & CNF_RBA) ? FOPT_RBA : FOPT_REC;
    f->ffkey |= FA_KEYREAD;
    FLD *word = fldmake(&c->cnfld1);
    word->fdpkind = POS_FFREC;
    word->fdpval = static_cast<int>(offsetof(FFREC, rba));
    word->fdlkind = LEN_CONST;
    word->fdlval = FA_RBALEN;
    word->fdtype = STR_BIN;
    if (chkarg(&c->cnfld3, GK_FAADDR) != 0) return cmerrnum;
    if (c->cnfld3->fdtype == STR_NONE) c->cnfld3->fdtype = cmchktyp;
    c->cnval = FA_CONVSHIFT * c->cnfld3->fdtype + FA_CONVBIN;
    return 0;
}

// faaccess: the first access keyword found sets the node's access flags and
// compiles its operand. Returns 0 or an error.
static int faaccess(FFREC *f) {
    for (const auto &a : faaccesskw) {
        if (tokf(a.words) == nullptr) continue;
        cnc->cnflags |= a.flags;
        if (cnc->cnfld3 == nullptr) fldmake(&cnc->cnfld3);
        return (a.flags & CNF_KEYED) ? fakeyop(f, a.flags) : faaddrop(f, a.flags);
    }
    return 0;
}

// fainput: INTO, the VSAM direction and the keyed access of a file read by
// the statement. Returns 0 or an error.
static int fainput(FFREC *f, int code) {
    CN *c = cnc;
    if (code == CN2_READ && !(c->cnflags & CNF_CAT)) {
        if (tokf("INTO") != nullptr) {
            if (chkarg(&c->cnfld4, GK_FAPOS) != 0) return cmerrnum;
            FLD *a = c->cnfld4;
            if (a->fdpkind != POS_NUM || a->fdpval != 0 || a->fdnext != nullptr)
                cmfiles |= FILES_INTO;
        } else {
            c->cnfld4->fdpkind = POS_NUM;
            c->cnfld4->fdpval = 0;
        }
    }
    int err = 0;
    if (f->org == ORG_VSAM && (err = fadirection(f, code)) != 0) return err;
    if (code >= CN2_READ && code <= CN2_DELETE && (err = faaccess(f)) != 0) return err;
    if ((c->cnflags & CNF_CAT) && (f->ffopt & (FOPT_KEY | FOPT_RBA | FOPT_REC)))
        return faerr(ERR_CATKEYED);
    return 0;
}

// faareas: the record area and key operands of an action statement.
// Returns 0 or an error.
static int faareas(FFREC *f, int code) {
    CN *c = cnc;
    if (c->cnfld4 == nullptr) fldmake(&c->cnfld4);
    int err = 0;
    if (code >= CN2_WRITE && code <= CN2_DELETE && (err = faoutarea(f)) != 0) return err;
    if ((f->mode & FMODE_IN) && (err = fainput(f, code)) != 0) return err;
    FLD *key = c->cnfld3;
    if (key != nullptr && (key->fdpkind == POS_ADDR || key->fdpkind == POS_VALUE) &&
        !(c->cnflags & CNF_START))
        c->cnflags |= CNF_CONSTKEY;
    return 0;
}

// fablksize: BLKSIZE/BLK/B n, unless the value is SAME, MAX or UNB.
static int fablksize(FFREC *f) {
    if (tokf("BLKSIZE,BLK,B") == nullptr || tokt("SAME,MAX,UNB") != nullptr) return 0;
    int n = 0;
    int err = fasize(&n);
    if (err != 0) return err;
    f->bufsize = n;
    f->ffopt |= FOPT_BLKSIZE;
    return 0;
}

// workval: W or WORKLEN anywhere, while no work area length is set: the
// number that follows becomes the work area length; one below min is
// error 66 and is not taken. Returns the error number (0 when none).
int workval(int min) {
    if (cmget4(ux + UX_WORKLEN) != 0 || tokf("W,WORKLEN") == nullptr) return 0;
    int n = 0;
    int err = fanum(&n);
    if (err != 0) return err;
    if (n < min) return faerr(ERR_WORKMIN);
    cmset4(ux + UX_WORKLEN, n);
    return 0;
}

// faprimary: the first file used for input becomes the primary input; then
// the work area length and what it means for a READ. Returns 0 or an error.
static int faprimary(FFREC *f, int code) {
    if ((f->mode & FMODE_IN) && ffin1 == nullptr) {
        ffin1 = f;
        f->ffrdw |= FRDW_FIRSTIN;
        cnin1 = cnc;
    }
    int min = (f->recfm == RECFM_F && f->org != ORG_DIR) ? f->lrecl : FA_WORKMIN;
    int err = workval(min);
    if (err != 0) return err;
    int worklen = cmget4(ux + UX_WORKLEN);
    if (worklen == 0) return (cmfiles & FILES_INTO) ? faerr(ERR_WORK) : 0;
    if (code != CN2_READ) return 0;
    FLD *area = cnc->cnfld4;
    if (area != nullptr && area->fdlkind == LEN_NONE) {
        area->fdlkind = LEN_REST;
        area->fdlval = worklen;
    }
    if (worklen < f->lrecl) return faerr(ERR_WORK);
    return 0;
}

// faparms: the parameters that every statement naming a file may give.
// Returns 0 or the error of the first bad one.
static int faparms(FFREC *f) {
    int err = 0;
    if (toktotc > 0 && (err = faorg(f)) != 0) return err;
    if (f->org == ORG_DIR) {
        if (f->dirparms == 0) f->dirparms = FF_DIRPARMS;
        if ((err = dirget(f)) != 0) return faerr(err);
    }
    if (toktotc > 0 && (err = fadevice(f)) != 0) return err;
    faeol(f);
    fatabs(f);
    if ((err = falrecl(f)) != 0) return err;
    fadesc(f);
    if ((err = falayout(f)) != 0) return err;
    if ((err = faskips(f)) != 0) return err;
    if ((err = faoptions(f)) != 0) return err;
    return fakeys(f);
}

// seteol: replaces the current file's line-end string by a copy of the len
// bytes at s (tag "eol") and sets its length.
void seteol(const char *s, int len) {
    FFREC *f = ffc;
    if (f == nullptr) return;
    if (f->eol != nullptr) vrkgcorf(&f->eol, "eol");
    f->eol = static_cast<char *>(vrkgcore(len + 1, 0, "eol"));
    memcpy(f->eol, s, len);
    f->eollen = len;
}

// qvlfa: compiles the file part of the current statement (node cnc): the
// file operand, the statement's use of the file, the file's parameters,
// and for action statements the record area, key operands, the primary
// input and the work area. Returns the statement's recorded error (0 when
// none); CALL returns 0 once the routine name is taken.
int qvlfa() {
    int code = cnc->type2;
    if (code == CN2_NONE) errlogic(LOGIC_FANOCODE);
    FFREC *f = qvlfn(0);
    if (f == nullptr) return cmerrnum;
    code = cnc->type2;  // the dummy file has operations of its own
    if (cnc->cnfile == nullptr) cnc->cnfile = f;
    bool action = !is_condition(cnc);
    if (action) {
        famode(f, code);
        if (code == CN2_CALL) return 0;
    }
    int err = faparms(f);
    if (err != 0) return err;
    if (action && (err = faareas(f, code)) != 0) return err;
    if ((err = fablksize(f)) != 0) return err;
    if (!action) return cmerrnum;
    if ((err = faprimary(f, code)) != 0) return err;
    return cmerrnum;
}

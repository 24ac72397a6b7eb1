// Runs over one part of the primary input, and the joining of such runs.
//
// A job that acts on each record alone gives the same output files when its
// primary input is cut into parts, each part is run on its own (-part), and
// each output file is made of the parts' files in input order. The driver
// qvlpar does that over a cluster; this module gives qvl208 what it needs:
//
//   --part-check   compiles the job and says whether it can be split (the
//                  rule below), on standard output; nothing else is written;
//   --part-input   with --part-check: the first input file's format, record
//                  length and size, for cutting it;
//   -part O,L      reads only bytes O to O+L-1 of the first input file (the
//                  ends moved to record starts by the record I/O);
//   -partdir DIR   writes the output files, the list file and a -log file
//                  into DIR, and at the end the record "DIR/part": every
//                  statement's and file's counts, the return code, and the
//                  names the files stand for;
//   -partsum FILE  compiles the job, adds up the part records in FILE (one
//                  after another) and prints the summary of the sums.
#include "qvlpt.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qvlat.h"
#include "qvlcm.h"
#include "qvlcn.h"
#include "qvlerr.h"
#include "qvlfa.h"
#include "qvlfld.h"
#include "qvlprt.h"
#include "qvlss.h"
#include "qvltk.h"
#include "vrkfio.h"
#include "vrkgcore.h"

int ptmode;
int64_t ptoff;
int64_t ptlen;
const char *ptdir;
int ptrcsel;

namespace {

enum : int {
    RC_SPLIT = 0,                    // --part-check: the job can be split
    RC_NOSPLIT = 1,                  // --part-check: it cannot
    RC_BADSUM = 255,                 // -partsum: the records are not those of this job
    PT_MAXPTR = 1024,                // pointers the check keeps track of
    PT_LINEMAX = 8192,               // longest line of a part record (a file name and its words)
    PT_RECVERSION = 1,               // the form of the part record
    FMODE_DATA = 0x01 | FMODE_CALL,  // mode bits of records that are not data files
};

const char devnull[] = "/dev/null";
const char *ptsum;                   // -partsum: the file of part records
bool ptsumming;                      // the joined summary is being printed
const char *ptlistto;                // the list file the part's list stands for
const char *ptlogto;                 // the -log file the part's log stands for
char ptlistpath[PATH_MAX];           // DIR/list
char ptlogpath[PATH_MAX];            // DIR/log
char ptwhytext[2 * PATH_MAX + 128];  // a reason that names one or two files

// --------------------------------------------------------------------------
// Options.

// The value of option `name` in argv[i]: the rest of the argument after the
// name (an "=" skipped), else the next argument, which is then consumed.
// Null, with error 155, when there is none or the option came before.
char *ptvalue(int argc, char **argv, int i, size_t namelen, bool given) {
    char *value = argv[i] + namelen;
    if (*value == '=') ++value;
    if (*value == '\0') {
        value = nullptr;
        if (i + 1 < argc && argv[i + 1] != nullptr) {
            value = argv[i + 1];
            argv[i + 1] = nullptr;
        }
    }
    if (given || value == nullptr || *value == '\0') {
        seterr(ERR_OPTION);
        return nullptr;
    }
    return value;
}

// A whole number of 0 or more in text, up to `end` (exclusive); false when
// the text is anything else or too large to add to another such number.
bool ptnumber(const char *text, const char *end, int64_t *out) {
    if (text == end) return false;
    int64_t n = 0;
    for (const char *c = text; c < end; ++c) {
        if (*c < '0' || *c > '9') return false;
        if (n > (INT64_MAX / 2 - 9) / 10) return false;
        n = n * 10 + (*c - '0');
    }
    *out = n;
    return true;
}

// OFFSET,LENGTH of -part into ptoff and ptlen; error 157 when it is not two
// whole numbers of 0 or more.
void ptrange(const char *value) {
    const char *comma = std::strchr(value, ',');
    const char *end = value + std::strlen(value);
    if (comma == nullptr || !ptnumber(value, comma, &ptoff) || !ptnumber(comma + 1, end, &ptlen))
        seterr(ERR_PART);
}

}  // namespace

// ptopts: the part options, wherever they stand (see qvlpt.h).
void ptopts(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        char *arg = argv[i];
        if (arg == nullptr) continue;
        if (std::strcmp(arg, "--part-check") == 0) {
            ptmode |= PTM_CHECK;
        } else if (std::strcmp(arg, "--part-input") == 0) {
            ptmode |= PTM_INPUT;
        } else if (std::strncmp(arg, "-partdir", 8) == 0) {
            const char *v = ptvalue(argc, argv, i, 8, (ptmode & PTM_DIR) != 0);
            if (v != nullptr) ptdir = v;
            ptmode |= PTM_DIR;
        } else if (std::strncmp(arg, "-partsum", 8) == 0) {
            const char *v = ptvalue(argc, argv, i, 8, (ptmode & PTM_SUM) != 0);
            if (v != nullptr) ptsum = v;
            ptmode |= PTM_SUM;
        } else if (std::strncmp(arg, "-part", 5) == 0) {
            const char *v = ptvalue(argc, argv, i, 5, (ptmode & PTM_PART) != 0);
            if (v != nullptr) ptrange(v);
            ptmode |= PTM_PART;
        } else {
            continue;
        }
        argv[i] = nullptr;
    }
    // The outputs go where the part's directory says; the check writes nothing.
    ffoutdir = (ptmode & (PTM_CHECK | PTM_SUM)) ? nullptr : ptdir;
    if (ptmode & PTM_CHECK) {
        FILE *quiet = std::fopen(devnull, "we");
        if (quiet != nullptr) cmlogfil = quiet;
    }
}

// ptlist: the check and the statements of the joining run are listed
// nowhere; a part lists into its directory.
const char *ptlist(const char *name) {
    if ((ptmode & PTM_CHECK) || ((ptmode & PTM_SUM) && !ptsumming)) return devnull;
    if (ptdir == nullptr) return name;
    ptlistto = name;
    std::snprintf(ptlistpath, sizeof ptlistpath, "%s/list", ptdir);
    return ptlistpath;
}

// ptlog: as ptlist, for a log file named by -log.
const char *ptlog(const char *name) {
    if (ptmode & PTM_CHECK) return devnull;
    if (ptdir == nullptr) return name;
    ptlogto = name;
    std::snprintf(ptlogpath, sizeof ptlogpath, "%s/log", ptdir);
    return ptlogpath;
}

// ptinput: the part of the primary input (see qvlpt.h).
int ptinput(FFREC *input) {
    if (!(ptmode & PTM_PART)) return 0;
    if (input == nullptr) return seterr(ERR_PART);
    input->ffpart = FPART_SET;
    input->partbeg = ptoff;
    input->partend = ptoff + ptlen;
    return 0;
}

// --------------------------------------------------------------------------
// The rule. A job can be split when each record's pass depends on that
// record alone and its outputs are files that can be joined by putting the
// parts' files one after another (F, U, V2 and standard output) or the list
// file. Anything that carries over from one record to the next (counts,
// positioned reading, a work area, a second input, pointers set by earlier
// records), ends the run early, or acts outside the output files makes it
// unsplittable.

namespace {

// Formats a reason that names a file (its name as written, up to 8 letters).
const char *ptfilewhy(const char *format, const FFREC *f, const char *what) {
    std::snprintf(ptwhytext, sizeof ptwhytext, format, f->name, what);
    return ptwhytext;
}

// Why the primary input cannot be cut, or null. Formats other than F and
// lines are read from the file's start only; streams and directories have
// no byte ranges; a work area keeps what one record leaves for the next.
const char *ptwhyinput() {
    FFREC *in = ffin1;
    if (in == nullptr) return "the job reads no input file";
    if (cmget4(ux + UX_WORKLEN) > 0)
        return "a work area (WORKLEN) keeps data from one record to the next";
    if (in->ffstrm & (FSTRM_STD | FSTRM_CARD)) return "the first input file is a stream";
    if (in->org == ORG_DIR) return "the first input file is a directory";
    if (in->org != ORG_SEQ) return "the first input file is not a sequential file";
    if (in->ffstat & (FST_DSN | FST_REOPEN))
        return "the first input file is named at run time or opened later";
    if ((in->ffkey & FKEY_USED) || (in->ffopt & (FOPT_RBA | FOPT_REC | FOPT_KEY)))
        return "keyed or positioned reads of the first input file";
    for (FFREC *f = in->next; f != nullptr; f = f->next)
        if (f->ffrdw & FRDW_CAT) return "CAT";
    if (in->hdrskip > 0 || in->ftrskip > 0) return "the first input file has HEADER= or FOOTER=";
    if (in->recfm != RECFM_F && in->recfm != RECFM_U)
        return ptfilewhy("the first input file %s has RECFM=%s: only F and U files are cut", in,
                         recfm_text(in));
    if (in->recfm == RECFM_U && in->eol != nullptr && in->eollen == 0)
        return "the first input file has EOL=NO";
    for (int j = 1; in->recfm == RECFM_U && in->eol != nullptr && j < in->eollen; ++j)
        if (std::memcmp(in->eol, in->eol + in->eollen - j, j) == 0)
            return "the line end (EOL=) of the first input file can overlap itself";
    char name[PATH_MAX];
    struct stat st;
    if (!vrkffname(in, name, sizeof name)) return "the name of the first input file is too long";
    if (stat(name, &st) == 0 && !S_ISREG(st.st_mode))
        return "the first input file is not a regular file";
    return nullptr;
}

// The directory of the file called name into dir: "." for a name without
// one, "/" for a file at the root. Returns the name's last component.
const char *ptdirof(const char *name, char *dir, size_t cap) {
    std::snprintf(dir, cap, "%s", name);
    char *slash = std::strrchr(dir, '/');
    if (slash == nullptr) {
        std::snprintf(dir, cap, ".");
        return name;
    }
    slash[slash == dir ? 1 : 0] = '\0';
    return name + (slash - dir) + 1;
}

// Why the file called name cannot take the parts' files joined, or null:
// only a plain file that is there and can be written, or that can be made,
// takes them as the run would write it. A device, a pipe or a file that
// cannot be opened behaves otherwise, so the run itself must meet it.
const char *ptwhydest(const char *what, const char *name) {
    struct stat st;
    const char *why = nullptr;
    if (stat(name, &st) == 0) {
        if (!S_ISREG(st.st_mode))
            why = "is not a plain file";
        else if (access(name, W_OK) != 0)
            why = "cannot be written";
    } else {
        bool missing = errno == ENOENT;
        char dir[PATH_MAX];
        ptdirof(name, dir, sizeof dir);
        if (!missing || access(dir, W_OK | X_OK) != 0) why = "cannot be made";
    }
    if (why == nullptr) return nullptr;
    std::snprintf(ptwhytext, sizeof ptwhytext, "%s %s %s", what, name, why);
    return ptwhytext;
}

// The list file as the run names it (-lst, QVLLST or "QUAR.LST"), or null
// when it is standard output or standard error.
const char *ptlistfile() {
    const char *name = prtlistchoice();
    return prtstdstream(name) >= 0 ? nullptr : name;
}

// Why the list file or the -log file cannot be joined from parts, or null.
const char *ptwhylists() {
    if (const char *list = ptlistfile())
        if (const char *why = ptwhydest("the list file", list)) return why;
    if (cmlogfn != nullptr) return ptwhydest("the log file", cmlogfn);
    return nullptr;
}

// One file the run reads or writes, for finding two names of one file.
struct PTNAMED {
    const char *what;     // "the list file", "output file" ...
    const FFREC *file;    // its file record; null for the list and the log
    char name[PATH_MAX];  // as the run opens it
    char full[PATH_MAX];  // a file not there yet: the name from the root, its directory's links
                          // resolved
    bool there;           // it exists: dev and ino say which file it is
    dev_t dev;
    ino_t ino;
};

// Fills n for the file called name.
void ptnamed(PTNAMED *n, const char *what, const FFREC *file, const char *name) {
    n->what = what;
    n->file = file;
    std::snprintf(n->name, sizeof n->name, "%s", name);
    struct stat st;
    n->there = stat(name, &st) == 0;
    n->dev = n->there ? st.st_dev : 0;
    n->ino = n->there ? st.st_ino : 0;
    n->full[0] = '\0';
    if (n->there) return;
    char dir[PATH_MAX];
    const char *base = ptdirof(name, dir, sizeof dir);
    char real[PATH_MAX];
    size_t baselen = std::strlen(base);
    if (realpath(dir, real) != nullptr && std::strlen(real) + 1 + baselen < sizeof n->full) {
        size_t len = std::strlen(real);
        std::memcpy(n->full, real, len);
        n->full[len] = '/';
        std::memcpy(n->full + len + 1, base, baselen + 1);
    }
}

// Is b the same file as a, under the same name or another?
bool ptsamefile(const PTNAMED *a, const PTNAMED *b) {
    if (a->there || b->there) return a->there && b->there && a->dev == b->dev && a->ino == b->ino;
    return a->full[0] != '\0' && std::strcmp(a->full, b->full) == 0;
}

// Formats "WHAT NAME is also OTHER".
const char *ptalso(const PTNAMED *n, const char *other) {
    std::snprintf(ptwhytext, sizeof ptwhytext, "%s %s is also %s", n->what, n->name, other);
    return ptwhytext;
}

// Why a file the run writes (an output, the list file, the -log file) is
// also another file of the run (the first input, another output, the list
// or log, a control, INC or site file), or null. The run itself meets such
// a clash; the parts, writing into their own directories, would not.
const char *ptwhyclash() {
    enum : int { PT_MAXNAMED = 64 };
    static PTNAMED named[PT_MAXNAMED];
    int count = 0;
    char name[PATH_MAX];
    if (ffin1 != nullptr && vrkffname(ffin1, name, sizeof name))
        ptnamed(&named[count++], "the first input file", ffin1, name);
    int writers = count;  // the entries from here on are written
    for (FFREC *f = ff1; f != nullptr && count < PT_MAXNAMED - 2; f = f->next)
        if ((f->mode & FMODE_OUT) && !(f->ffstrm & (FSTRM_STD | FSTRM_CARD)) &&
            vrkffname(f, name, sizeof name))
            ptnamed(&named[count++], "output file", f, name);
    if (count == PT_MAXNAMED - 2) return "more files than the check compares";
    if (const char *list = ptlistfile()) ptnamed(&named[count++], "the list file", nullptr, list);
    if (cmlogfn != nullptr) ptnamed(&named[count++], "the log file", nullptr, cmlogfn);
    for (int i = writers; i < count; ++i) {
        const PTNAMED *n = &named[i];
        struct stat st;
        if (n->there && stat(n->name, &st) == 0)
            if (const char *other = vrkfsclash(&cmffcb, &st, n->file, FS_WRITE))
                return ptalso(n, other);
        for (int j = 0; j < i; ++j)
            if (ptsamefile(&named[j], n)) {
                char other[PATH_MAX + 32];
                std::snprintf(other, sizeof other, "%s %s", named[j].what, named[j].name);
                return ptalso(n, other);
            }
    }
    return nullptr;
}

// Why an output file cannot be joined from parts, or null.
const char *ptwhyoutput(const FFREC *f) {
    if (f->ffstrm & FSTRM_STD) {
        if (f->strm == stdout) return nullptr;
        return ptfilewhy("output file %s is not standard output%s", f, "");
    }
    if (f->mode & (FMODE_IN | FMODE_UPDOPT))
        return ptfilewhy("output file %s is also read%s", f, "");
    if (f->ffstat & (FST_DSN | FST_REOPEN))
        return ptfilewhy("output file %s is named at run time or opened later%s", f, "");
    if (f->recfm != RECFM_F && f->recfm != RECFM_U && f->recfm != RECFM_V2)
        return ptfilewhy("output file %s has RECFM=%s: only F, U and V2 files are joined", f,
                         recfm_text(f));
    char out[PATH_MAX];
    char in[PATH_MAX];
    if (!vrkffname(const_cast<FFREC *>(f), out, sizeof out))
        return "an output file name is too long";
    if (ffin1 != nullptr && vrkffname(ffin1, in, sizeof in) && std::strcmp(in, out) == 0)
        return ptfilewhy("output file %s is the first input file%s", f, "");
    return ptwhydest("output file", out);
}

// Why the operation of an executable statement stops the job from being
// split, or null.
const char *ptwhyop(const CN *n) {
    const FFREC *f = static_cast<const FFREC *>(n->cnfile);
    switch (n->type2) {
        case CN2_READ:
            if (n == cnin1)
                return (n->cnflags & CNF_ACCESS)
                           ? "keyed or positioned reads of the first input file"
                           : nullptr;
            return f == ffin1 ? "a second READ of the first input file"
                              : "a second input read in the loop";
        case CN2_DUMMYR: return "a second input read in the loop";
        case CN2_WRITE: return f != nullptr ? ptwhyoutput(f) : nullptr;
        case CN2_UPDATE:
        case CN2_INSERT:
        case CN2_DELETE: return "UPDATE, INSERT or DELETE";
        case CN2_OPEN:
        case CN2_CLOSE: return "OPEN or CLOSE";
        case CN2_START:
        case CN2_SUSP: return "START or SUSP";
        case CN2_GEN: return "RANDOM";
        case CN2_EOJ:
        case CN2_CANCEL: return "GOTO EOJ, STOP or CANCEL (the run ends before its input does)";
        case CN2_GOBOF: return "GOTO BOF";
        case CN2_RETCD: return "RC (the return code depends on the last record that set it)";
        case CN2_SYSTEM: return "SYSTEM (a command outside the job)";
        case CN2_LOG:
        case CN2_PLOG: return "LOG or PLOG (output to the log)";
        case CN2_TOUCH: return "TOUCH (file times)";
        case CN2_FLAG: return "FLAG";
        case CN2_DUMP:
        case CN2_PDUMP: return "DUMP or PDUMP (the program's storage)";
        case CN2_NONE:
        case CN2_MARC:
        case CN2_LOAD:
        case CN2_SORT:
        case CN2_EXV:
        case CN2_CP:
        case CN2_STACK:
        case CN2_JECL:
        case CN2_CKPT: return "a statement that is not supported";
        default: return nullptr;
    }
}

// Why an executable statement stops the job from being split, or null: its
// operation, else a repetition or a limit (which some statements have of
// their own, such as LOG).
const char *ptwhyaction(const CN *n) {
    if (const char *why = ptwhyop(n)) return why;
    if (n->times > 0) return "TIMES";
    if (n->stopaft > 0) return "STOPAFT";
    return nullptr;
}

// Pointers set or cleared in every record's pass before the statement
// being checked, when the program has no jump that could pass over them.
struct PTSEEN {
    bool jumps;           // GOTO, DO or RETURN in the program
    bool set[PT_MAXPTR];  // set by an unconditional statement or first condition
};

// Why reading pointer n is unsafe, or null.
const char *ptwhypointer(const PTSEEN *seen, int n) {
    // DIFF is left as it was by comparisons whose operands fall outside the record.
    if (n == AT_DIFF) return "DIFF (it may keep the position of an earlier record)";
    if (n < 0 || n >= PT_MAXPTR || seen->jumps || !seen->set[n])
        return "a pointer (@) read before each record sets it";
    return nullptr;
}

// Why one term of an operand depends on more than the current record, or null.
const char *ptwhyterm(const FLD *t, const PTSEEN *seen) {
    switch (t->fdpkind) {
        case POS_AT:
        case POS_ATNAME:
        case POS_ATV:
        case POS_ATNAMEV:
        case POS_DIFFX:
            if (const char *why = ptwhypointer(seen, t->fdpptr)) return why;
            break;
        case POS_ADDR:
            // A work-area name resolved when it was compiled: its bytes live on.
            if (t->fddata >= cmwk && t->fddata < cmwk + CM_WORKLEN)
                return "a field of the common work area (DATE, PGNO, RETCD, UX...)";
            break;
        case POS_RECCNT: return "a record number or count";
        case POS_FFREC: return "keyed or positioned reads";
        case POS_WORK:
        case POS_VRKNAME: return "a field of the common work area (DATE, PGNO, RETCD, UX...)";
        case POS_CN: return "CN (the control node)";
        case POS_LINE: return "LINE (the line of the list page)";
        case POS_RETCD: return "RC (the return code)";
        case POS_VOLID: return "VOLID (the machine's volume id)";
        case POS_RBA: return "RBA (an address that outputs do not keep)";
        case POS_COMRG:
        case POS_PCB:
        case POS_RPL:
        case POS_SQLDA:
        case POS_SQLMA:
        case POS_SQLCA: return "an area that does not exist here";
        default: break;
    }
    if (t->fdlkind == LEN_AT) return ptwhypointer(seen, AT_PTR);
    if (t->fdlkind == LEN_ATNAME) return ptwhypointer(seen, t->fdlptr);
    return nullptr;
}

// Why an operand (its chain of terms and end positions) depends on more
// than the current record, or null.
const char *ptwhyoperand(const FLD *f, const PTSEEN *seen) {
    for (const FLD *t = f; t != nullptr; t = t->fdnext) {
        if (const char *why = ptwhyterm(t, seen)) return why;
        if (t->fdend != nullptr)
            if (const char *why = ptwhyoperand(t->fdend, seen)) return why;
    }
    return nullptr;
}

// Why the operands of a statement depend on more than the current record.
// The target pointer of an assignment to a pointer is set, not read.
const char *ptwhyoperands(const CN *n, const PTSEEN *seen) {
    const FLD *fields[] = {n->cnfld1, n->cnfld2, n->cnfld3, n->cnfld4};
    for (int i = 0; i < 4; ++i) {
        if (i == 0 && is_action(n) && n->type2 == CN2_SETPTR) continue;
        if (const char *why = ptwhyoperand(fields[i], seen)) return why;
    }
    return nullptr;
}

// Is the term a place in the current record (a position, counted from its
// start, its end or a pointer into it)?
bool ptinrecord(const FLD *t) {
    switch (t->fdpkind) {
        case POS_NONE:
        case POS_NUM:
        case POS_LRECL:
        case POS_LRECLV:
        case POS_AT:
        case POS_ATNAME:
        case POS_ATV:
        case POS_ATNAMEV: return true;
        default: return false;
    }
}

// Why the fields that a statement changes (or points a pointer at) may lie
// outside the current record, where the change would outlive it, or null.
// Operations put their result into the first operand (a division also its
// remainder into the second); a pointer takes the place of its source; the
// routines of CALL may change every argument.
const char *ptwhytargets(const CN *n) {
    const FLD *targets[2] = {};
    if (n->type2 == CN2_CALL) {
        targets[0] = n->cnfld4;
    } else if (n->type2 == CN2_SETPTR) {
        targets[0] = n->cnfld3;
    } else if (n->type2 > CN2_CLOSE && n->type2 < CN2_DO) {
        targets[0] = n->cnfld1;
        if (n->type2 == CN2_DIV) targets[1] = n->cnfld2;
    }
    for (const FLD *target : targets)
        for (const FLD *t = target; t != nullptr; t = t->fdnext)
            if (!ptinrecord(t) && !(t->fdpflags & FDP_VALUE))
                return "a statement changes a field outside the record (PARM, a name, a "
                       "literal...)";
    return nullptr;
}

// Records the pointers that statement n sets in every record's pass: a
// first condition of a group (IF) that scans sets its result pointer, and a
// plain assignment to a pointer sets that pointer, whatever they find.
void ptsets(const CN *n, PTSEEN *seen) {
    int p = -1;
    if (n->type1 == CN1_IF && (n->cnflags & CNF_SCAN)) p = n->cnptr;
    if (n->type1 == CN1_NOW && n->type2 == CN2_SETPTR && n->cnfld1 != nullptr)
        p = n->cnfld1->fdpptr;
    if (p >= 0 && p < PT_MAXPTR) seen->set[p] = true;
}

}  // namespace

// ptwhy: the reason the program cannot be split, or null (see qvlpt.h).
const char *ptwhy() {
    if (const char *why = ptwhyinput()) return why;
    if (const char *why = ptwhylists()) return why;
    if (const char *why = ptwhyclash()) return why;
    // START also makes a copy of the first READ, which must not count as a second.
    if (startsw != START_NONE || (cmfiles & FILES_SUSP)) return "START or SUSP";
    static PTSEEN seen;
    std::memset(&seen, 0, sizeof seen);
    for (CN *n = cn1; n != nullptr && n != cnlast; n = n->next)
        if (is_action(n) && (n->type2 == CN2_GOTO || n->type2 == CN2_DO || n->type2 == CN2_RETURN))
            seen.jumps = true;
    for (CN *n = cn1; n != nullptr && n != cnlast; n = n->next) {
        if (is_action(n)) {
            if (const char *why = ptwhyaction(n)) return why;
            if (const char *why = ptwhytargets(n)) return why;
        } else if (n->type2 == CC_DIR || n->type2 == CC_DATA || n->type2 == CC_EOF) {
            return "an EOF, DIR or DATA condition";
        }
        if (const char *why = ptwhyoperands(n, &seen)) return why;
        ptsets(n, &seen);
    }
    return nullptr;
}

namespace {

// The program as allocation checks it, without opening anything: 0, or the
// error that would end the run before its first record.
int ptprogram() {
    tksave = nullptr;
    tkc = nullptr;
    if ((cmfiles & FILES_SUSP) && startsw == START_NONE) return seterr(ERR_SUSP);
    if (cmerrtot > 0) return ERR_NOEXEC;
    int start_err = 0;
    int err = aaprogram(&start_err);
    if (err != 0 || start_err != 0) return err != 0 ? err : start_err;
    if (geomset(ffin1) != 0) return cmerrnum;
    for (FFREC *f = ff1; f != nullptr; f = f->next)
        if (!(f->mode & FMODE_DATA) && f != ffin1 && geomset(f) != 0) return cmerrnum;
    return 0;
}

// The first input file's format, record length and size, for cutting it:
// "input F 80 4800". An empty or missing file shows size 0.
void ptdescribe() {
    FFREC *in = ffin1;
    ffc = in;
    cmffcb.ffcur = in;
    int64_t size = 0;
    if (vrkfio(&cmffcb, F_OPEN, nullptr, 0) != nullptr) size = in->fsize;
    vrkfio(&cmffcb, F_CLOSE, nullptr, 0);
    std::printf("input %s %d %" PRId64 "\n", recfm_text(in), in->lrecl, size);
}

// --part-check: the verdict on standard output, 0 or 1 as return code.
void ptcheck() {
    const char *why = nullptr;
    if (ptprogram() != 0)
        why = "the statements have errors";
    else
        why = ptwhy();
    if (why != nullptr) {
        std::printf("not splittable: %s\n", why);
    } else {
        std::printf("splittable\n");
        if (ptmode & PTM_INPUT) ptdescribe();
    }
    cmset4(ux + UX_RETCD, why != nullptr ? RC_NOSPLIT : RC_SPLIT);
}

// --------------------------------------------------------------------------
// The part record. One line per item, words separated by blanks, names to
// the end of their line:
//   qvlpart 1 NODES FILES
//   rc RCSEL ERRID RETCD            before the finish rules, its statement, at the end
//   state ABEND EOJ MASKS
//   n SELTOT ERRS                   NODES lines, in chain order without the END node
//   f RECCNT MAXBLK MAXREC TRUNC ERRCODE FFSTAT BUFSIZE LRECL RECFM FFSTRM    FILES lines
//   o PLACE R|A NAME                an output file written as DIR/oPLACE
//   list NAME                       the list file the part's list stands for
//   log NAME                        the -log file the part's log stands for
//   end

int ptcountnodes() {
    int count = 0;
    for (CN *n = cn1; n != nullptr && n != cnlast; n = n->next) ++count;
    return count;
}

int ptcountfiles() {
    int count = 0;
    for (FFREC *f = ff1; f != nullptr; f = f->next) ++count;
    return count;
}

// Is f an output file that the run wrote into the part's directory?
bool ptredirected(const FFREC *f) {
    bool output = (f->mode & FMODE_OUT) && !(f->mode & (FMODE_IN | FMODE_UPDOPT | FMODE_DATA));
    return output && !(f->ffstrm & (FSTRM_STD | FSTRM_CARD)) && (f->ffstat & FST_OPENED);
}

// Writes the lines of the record; false when a name cannot be written.
bool ptwrite(FILE *out) {
    std::fprintf(out, "qvlpart %d %d %d\n", PT_RECVERSION, ptcountnodes(), ptcountfiles());
    std::fprintf(out, "rc %d %d %d\n", ptrcsel, cmerrid, cmretcd());
    std::fprintf(out, "state %d %d %d\n", (cmsw1 & SW1_ABEND) != 0, (cmsw2 & SW2_EOJ) != 0,
                 cmerrmsk);
    for (CN *n = cn1; n != nullptr && n != cnlast; n = n->next)
        std::fprintf(out, "n %d %d\n", n->seltot, n->cnerrs);
    for (FFREC *f = ff1; f != nullptr; f = f->next)
        std::fprintf(out, "f %d %d %d %d %d %d %d %d %d %d\n", f->reccnt, f->maxblk, f->maxrec,
                     f->trunccnt, f->errcode, f->ffstat, f->bufsize, f->lrecl, f->recfm, f->ffstrm);
    int place = 1;
    for (FFREC *f = ff1; f != nullptr; f = f->next, ++place) {
        if (!ptredirected(f)) continue;
        char name[PATH_MAX];
        if (!vrkffname(f, name, sizeof name) || std::strchr(name, '\n') != nullptr) return false;
        std::fprintf(out, "o %d %c %s\n", place, (f->ffstat & FST_REPLACE) ? 'R' : 'A', name);
    }
    const char *names[] = {ptlistto, ptlogto};
    const char *words[] = {"list", "log"};
    for (int i = 0; i < 2; ++i) {
        if (names[i] == nullptr) continue;
        if (std::strchr(names[i], '\n') != nullptr) return false;
        std::fprintf(out, "%s %s\n", words[i], names[i]);
    }
    std::fprintf(out, "end\n");
    return true;
}

}  // namespace

// ptpart: a run over one part that leaves its record (see qvlpt.h).
bool ptpart() {
    return ptdir != nullptr && !(ptmode & (PTM_CHECK | PTM_SUM));
}

// ptrecord: the record "DIR/part", written whole under another name first so
// that it is there only when the run finished.
void ptrecord() {
    if (!ptpart()) return;
    char path[PATH_MAX];
    char temp[PATH_MAX];
    if (std::snprintf(path, sizeof path, "%s/part", ptdir) >= static_cast<int>(sizeof path)) return;
    std::snprintf(temp, sizeof temp, "%s/part.new", ptdir);
    FILE *out = std::fopen(temp, "we");
    if (out == nullptr) {
        std::fprintf(stderr, "qvl208: the part record %s cannot be written.\n", temp);
        return;
    }
    bool written = ptwrite(out);
    if (std::fclose(out) != 0 || !written || std::rename(temp, path) != 0) {
        std::fprintf(stderr, "qvl208: the part record %s cannot be written.\n", path);
        std::remove(temp);
    }
}

// --------------------------------------------------------------------------
// The join.

namespace {

// The sums of the part records, kept in the nodes and files themselves.
struct PTSUM {
    int parts;  // records read
    int rcsel;  // highest return code before the finish rules
    int errid;  // the statement that set it in the first part that has it
    int abend;  // a part ended abnormally
    int eoj;    // a part ended by request
    int masks;  // masks cut
};

// Reads one line into line (without its line end); false at the end.
bool ptline(FILE *in, char *line) {
    if (std::fgets(line, PT_LINEMAX, in) == nullptr) return false;
    line[std::strcspn(line, "\n")] = '\0';
    return true;
}

// Adds the counts of one node line to n.
bool ptaddnode(CN *n, const char *line, bool first) {
    int seltot = 0;
    int errs = 0;
    if (std::sscanf(line, "n %d %d", &seltot, &errs) != 2) return false;
    n->seltot = first ? seltot : n->seltot + seltot;
    n->cnerrs = first ? errs : n->cnerrs + errs;
    return true;
}

// Adds one file line to f: counts add up, the longest lengths are kept, the
// end of file is reached when every part reached it, the other state bits
// hold when any part has them; the geometry is the first part's.
bool ptaddfile(FFREC *f, const char *line, bool first) {
    int v[10];
    if (std::sscanf(line, "f %d %d %d %d %d %d %d %d %d %d", &v[0], &v[1], &v[2], &v[3], &v[4],
                    &v[5], &v[6], &v[7], &v[8], &v[9]) != 10)
        return false;
    if (first) {
        f->reccnt = v[0];
        f->maxblk = v[1];
        f->maxrec = v[2];
        f->trunccnt = v[3];
        f->errcode = static_cast<unsigned char>(v[4]);
        f->ffstat = v[5];
        f->bufsize = v[6];
        f->lrecl = v[7];
        f->recfm = v[8];
        f->ffstrm = static_cast<unsigned char>(v[9]);
        return true;
    }
    f->reccnt += v[0];
    if (v[1] > f->maxblk) f->maxblk = v[1];
    if (v[2] > f->maxrec) f->maxrec = v[2];
    f->trunccnt += v[3];
    if (v[4] > f->errcode) f->errcode = static_cast<unsigned char>(v[4]);
    int eof = f->ffstat & v[5] & FST_EOF;
    f->ffstat = ((f->ffstat | v[5]) & ~FST_EOF) | eof;
    return true;
}

// Reads one part record into the program; false when it is not a record of
// this program's form.
bool ptaddrecord(FILE *in, char *line, PTSUM *sum) {
    int version = 0;
    int nodes = 0;
    int files = 0;
    if (std::sscanf(line, "qvlpart %d %d %d", &version, &nodes, &files) != 3) return false;
    if (version != PT_RECVERSION || nodes != ptcountnodes() || files != ptcountfiles())
        return false;
    bool first = sum->parts == 0;
    int rcsel = 0;
    int errid = 0;
    int retcd = 0;
    int state[3];
    if (!ptline(in, line) || std::sscanf(line, "rc %d %d %d", &rcsel, &errid, &retcd) != 3)
        return false;
    if (!ptline(in, line) ||
        std::sscanf(line, "state %d %d %d", &state[0], &state[1], &state[2]) != 3)
        return false;
    if (first || rcsel > sum->rcsel) {
        sum->rcsel = rcsel;
        sum->errid = errid;
    }
    sum->abend |= state[0];
    sum->eoj |= state[1];
    sum->masks += state[2];
    for (CN *n = cn1; n != nullptr && n != cnlast; n = n->next)
        if (!ptline(in, line) || !ptaddnode(n, line, first)) return false;
    for (FFREC *f = ff1; f != nullptr; f = f->next)
        if (!ptline(in, line) || !ptaddfile(f, line, first)) return false;
    // The names are for the driver: skipped up to the record's end.
    while (ptline(in, line))
        if (std::strcmp(line, "end") == 0) {
            ++sum->parts;
            return true;
        }
    return false;
}

// Adds up every record of the -partsum file; false when one does not fit.
bool ptaddall(PTSUM *sum) {
    FILE *in = std::fopen(ptsum, "re");
    if (in == nullptr) return false;
    static char line[PT_LINEMAX];
    bool ok = true;
    while (ok && ptline(in, line))
        if (line[0] != '\0') ok = ptaddrecord(in, line, sum);
    std::fclose(in);
    return ok && sum->parts > 0;
}

// -partsum: the summary of the sums, as the run over the whole input would
// print it, in the list file (appended to what it holds).
void ptjoin() {
    if (ptprogram() != 0) {
        seterr(ERR_NOEXEC);
        qvlerr();
        return;
    }
    PTSUM sum = {};
    if (!ptaddall(&sum)) {
        std::fprintf(cmlogfil, "-partsum %s: not the part records of this job.\n", ptsum);
        cmset4(ux + UX_RETCD, RC_BADSUM);
        return;
    }
    cmset4(ux + UX_RETCD, sum.rcsel);
    cmerrid = sum.errid;
    if (sum.abend) cmsw1 |= SW1_ABEND;
    if (sum.eoj) cmsw2 |= SW2_EOJ;
    cmerrmsk = sum.masks;
    // The summary starts afresh after the statements, which were listed nowhere.
    cnc = cnlast;
    qvlprt(cmirec, PT_SPACE, 0);
    qvlprt(cmirec, PT_CLOSE, 0);
    ptsumming = true;
    qvlff();
}

}  // namespace

// ptphases: the check and the join in place of the usual phases.
bool ptphases() {
    // The parts' logs are shown one after another: the banner heads the first.
    if (ptpart() && ptoff > 0) ux[UX_BANNER] |= UXB_WRITTEN;
    if (ptmode & PTM_CHECK) {
        ptcheck();
        return true;
    }
    if (ptmode & PTM_SUM) {
        ptjoin();
        return true;
    }
    return false;
}

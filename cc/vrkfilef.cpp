// File search and directory input: the search engine that turns a file mask
// into found-file records of a private FFCB.
//
// A mask is a directory part and a name pattern. The directory part names
// one or more starting directories (a drive form "CD:/x/" names x under the
// directories C and D of the current one); each directory to be searched is
// a path record, kept in path order, and sub-directories found on the way
// are added as path records of their own down to the depth asked for. Each
// selected entry becomes a found-file record; unsorted, one record is reused
// for each entry in turn, sorted, all records are made first and handed out
// in order.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "qvlcm.h"
#include "qvlgg.h"
#include "vrkedt.h"
#include "vrkfio.h"
#include "vrkgcore.h"

enum : int {
    FS_PATHMAX = 254,            // longest full name of an entry (path and name)
    FS_MASKMAX = 1024,           // room for a mask while it is taken apart
    FS_TAGPATH = 40,             // characters of a path shown in its record's tag
    FS_TAGLEN = 8 + FS_TAGPATH,  // "PPREC: " + path + NUL
    FS_STARTDIR = 1,             // ppflags: a starting directory (opened once)
    FS_OPENTRIES = 6,            // attempts to open any other directory
    FS_CURDIRMAX = 120,          // longest current directory kept for a volume
    FS_UNCKEYMAX = 126,          // longest network volume key before its final "/"
    FS_UNCEXIT = 6901,           // process status when that key is longer
    FS_MODEBITS = 0xffff,        // mode bits (type and permissions) of an entry
    FS_BASEMAX = 8,              // characters of a found file's base name
    FS_EXTMAX = 3,               // characters of its extension
    FS_BADSORT = 88,             // result of vrkfilesort for an unknown letter
    FS_HOSTMAX = 256,            // room for the host name
    FS_STAMPROOM = 80,           // room for a date and time text of any year
};

// Entry kind bits (stmode) beyond the 16 mode bits.
enum : int {
    FK_DIR = 0x100000,     // a directory
    FK_DOTS = 0x400000,    // the entry "." or ".."
    FK_LINK = 0x800000,    // a symbolic link (the other bits describe its target)
    FK_PLAIN = 0x1000000,  // none of the other high bits: a plain file
    FK_HIGH = 0x7ff0000,   // all bits above the mode bits
};

// Layout of a directory record (positions from 0).
enum : int {
    DR_DATE = 0,  // "YYYY/MM/DD hh:mm:ss"
    DR_DATELEN = 19,
    DR_MODE = 21,  // mode bits in octal, right-aligned
    DR_MODELEN = 6,
    DR_ID = 29,  // fileid
    DR_IDLEN = 8,
    DR_DOT = 37,  // "."
    DR_EXT = 38,  // ext, blank padded
    DR_EXTLEN = 3,
    DR_SIZE = 42,    // size, edited
    DR_NOPATH = 57,  // length of a record without path
    DR_PATH = 59,    // path and name
};

static const char E_PATHLEN[] = "Pathlen > 256.";
static const char E_SORT[] = "Sort Type inval.";
static const char SIZEMASK[] = "000,000,000,009";
static const char UNCCURDIR[] = "UNC_Cur_Dir_Unknown";
static const char NOLABEL[] = "no label";

// The log stream of the run (standard error before the driver has set it).
static FILE *fslog() {
    return cmlogfil ? cmlogfil : stderr;
}

// Copies at most cap - 1 bytes of src into dest and terminates it.
static void fscopy(char *dest, int cap, const char *src) {
    size_t n = strnlen(src, cap - 1);
    memcpy(dest, src, n);
    dest[n] = '\0';
}

// A copy of text in a block of its own with tag.
static char *fsdup(const char *text, const char *tag) {
    int len = static_cast<int>(strlen(text));
    char *p = static_cast<char *>(vrkgcore(len + 1, 0, tag));
    memcpy(p, text, len + 1);
    return p;
}

// The current directory with a final "/" into dest; 0 when it is not known.
static int fscwd(char *dest, int cap) {
    if (!getcwd(dest, cap - 1)) return 0;
    int n = static_cast<int>(strlen(dest));
    if (n == 0 || dest[n - 1] != '/') {
        dest[n] = '/';
        dest[n + 1] = '\0';
    }
    return 1;
}

// ---------------------------------------------------------------- volumes --

// Length of the network volume key of path ("//server/share/"), 0 when the
// path has no "/" after the server.
static int fsunclen(const char *path) {
    const char *server_end = strchr(path + 2, '/');
    if (!server_end) return 0;
    const char *share_end = strchr(server_end + 1, '/');
    return share_end ? static_cast<int>(share_end - path) : static_cast<int>(strlen(path));
}

// Fills a new volume record: drive, network key, current directory, label.
static VVREC *fsnewvol(char drive, const char *unc) {
    VVREC *v = vrkgnew<VVREC>(sizeof(VVREC), 0, "VVREC");
    v->vvdrive = drive;
    if (unc) {
        v->vvunc = fsdup(unc, "uncn");
        v->vvcurdir = fsdup(UNCCURDIR, "VV curdir");
    } else {
        char cwd[FS_CURDIRMAX + 2];
        char full[PATH_MAX + 2];
        if (!fscwd(full, sizeof full)) fscopy(full, sizeof full, "/");
        fscopy(cwd, FS_CURDIRMAX + 1, full);
        v->vvcurdir = fsdup(cwd, "VV curdir");
    }
    // The platform has no volume labels: the host name stands for one.
    char host[FS_HOSTMAX] = "";
    if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    host[sizeof host - 1] = '\0';
    const char *label = host[0] ? host : NOLABEL;
    memset(v->vvlabel, ' ', VV_LABELLEN - 1);
    v->vvlabel[VV_LABELLEN - 1] = '\0';
    int n = static_cast<int>(strnlen(label, VV_LABELLEN - 1));
    memcpy(v->vvlabel, label, n);
    return v;
}

// vrkfilevol: the volume of path (a network share, else its first character
// as the drive), found or made, becomes vvcur. Null for a network path
// without a share.
VVREC *vrkfilevol(FFCB *fcb, const char *path) {
    if (!path) return nullptr;
    VVREC *v;
    if (path[0] == '/' && path[1] == '/') {
        int len = fsunclen(path);
        if (len == 0) return nullptr;
        if (len > FS_UNCKEYMAX) ggexit(FS_UNCEXIT);  // what was written reaches its files
        char key[FS_UNCKEYMAX + 2];
        memcpy(key, path, len);
        key[len] = '/';
        key[len + 1] = '\0';
        VVREC *last = nullptr;
        for (v = fcb->vv1st; v; last = v, v = v->next)
            if (v->vvunc && strcasecmp(v->vvunc, key) == 0) break;
        if (!v) {
            v = fsnewvol('/', key);
            if (last)
                last->next = v;
            else
                fcb->vv1st = v;
        }
    } else {
        char drive = path[0];
        VVREC *prev = nullptr;
        // Drives come first, in order of their letters; network volumes after.
        for (v = fcb->vv1st; v; prev = v, v = v->next)
            if (v->vvunc || v->vvdrive >= drive) break;
        if (!v || v->vvunc || v->vvdrive != drive) {
            VVREC *nv = fsnewvol(drive, nullptr);
            nv->next = prev ? prev->next : fcb->vv1st;
            if (prev)
                prev->next = nv;
            else
                fcb->vv1st = nv;
            v = nv;
        }
    }
    fcb->vvcur = v;
    return v;
}

// ------------------------------------------------------------------ paths --

// Is path without its final "/" a leading part of text?
static int fsleads(const PPREC *p, const char *text) {
    int n = p->pplen > 0 ? p->pplen - 1 : 0;
    return strncasecmp(p->pppath, text, n) == 0;
}

// makepath: the path record of path (compared without regard to case), or
// a new one inserted in path order, a directory's sub-directories right
// after it. The current volume counts it.
static PPREC *makepath(FFCB *fcb, const char *path) {
    PPREC *prev = nullptr;
    PPREC *p = fcb->pp1st;
    for (; p; prev = p, p = p->next) {
        int c = strcasecmp(p->pppath, path);
        if (c == 0) return p;
        if (c > 0 && !fsleads(p, path)) break;
    }
    int len = static_cast<int>(strlen(path));
    char tag[FS_TAGLEN];
    snprintf(tag, sizeof tag, "PPREC: %.*s", FS_TAGPATH, path);
    PPREC *n = static_cast<PPREC *>(vrkgcore(static_cast<int>(sizeof(PPREC)) + len + 1, 0, tag));
    n->pppath = reinterpret_cast<char *>(n + 1);
    memcpy(n->pppath, path, len + 1);
    n->pppath[0] = static_cast<char>(toupper(static_cast<unsigned char>(n->pppath[0])));
    n->pplen = len;
    n->prev = prev;
    n->next = p;
    if (p) p->prev = n;
    if (prev)
        prev->next = n;
    else
        fcb->pp1st = n;
    if (fcb->vvcur) ++fcb->vvcur->vvpaths;
    return n;
}

// A starting directory of the search.
static void fsstart(FFCB *fcb, const char *path) {
    PPREC *p = makepath(fcb, path);
    p->ppflags |= FS_STARTDIR;
    p->ppdepth = 0;
}

// vrkfilepath: the path record whose path is exactly path, or null.
PPREC *vrkfilepath(FFCB *fcb, const char *path) {
    for (PPREC *p = fcb->pp1st; p; p = p->next)
        if (strcmp(p->pppath, path) == 0) return p;
    return nullptr;
}

// Removes every "/name/../" step of dir in place; 0 when a step would go
// above the start.
static int fsdotdot(char *dir) {
    for (;;) {
        char *up = strstr(dir, "/../");
        if (!up) return 1;
        if (up == dir) return 0;
        char *name = up - 1;
        while (name > dir && *name != '/') --name;
        if (*name != '/') return 0;
        memmove(name, up + 3, strlen(up + 3) + 1);
    }
}

// The starting directories of a drive form "L...L:rest": for each letter,
// from the last to the first, the volume's current directory, the letter,
// "/" and the rest.
static void fsdrives(FFCB *fcb, const char *dir, int letters) {
    const char *rest = dir + letters + 1;
    if (*rest == '/') ++rest;
    const char *curdir = fcb->vvcur && fcb->vvcur->vvcurdir ? fcb->vvcur->vvcurdir : "/";
    for (int i = letters - 1; i >= 0; --i) {
        char path[FS_MASKMAX];
        int n = snprintf(path, sizeof path, "%s%c/%s", curdir, dir[i], rest);
        if (n >= FS_PATHMAX) {
            vrkferrm(fcb, E_PATHLEN);
            continue;
        }
        fsstart(fcb, path);
    }
}

// Number of letters before a colon at the start of dir (a drive form), else 0.
static int fsdriveform(const char *dir) {
    int n = 0;
    while (isalpha(static_cast<unsigned char>(dir[n]))) ++n;
    return (n > 0 && dir[n] == ':') ? n : 0;
}

// vrkfilefirst: takes the mask of fcb apart into the name pattern and the
// starting directories and returns the first found file (null: none).
FFREC *vrkfilefirst(FFCB *fcb) {
    if (!fcb->ff1st) vrkffmake(fcb);
    fcb->srchsw = 0;
    fcb->entcount = 0;
    char mask[FS_MASKMAX];
    if (!fcb->mask || strlen(fcb->mask) > FS_PATHMAX) {
        vrkferrm(fcb, E_PATHLEN);
        fcb->srchsw = SRCH_DONE;
        return nullptr;
    }
    fscopy(mask, sizeof mask - 1, fcb->mask);
    for (char *p = mask; *p; ++p)
        if (*p == '\\') *p = '/';
    int mlen = static_cast<int>(strlen(mask));
    if (mlen == 0 || mask[mlen - 1] == '/' || mask[mlen - 1] == ':') {
        mask[mlen++] = '*';
        mask[mlen] = '\0';
    }
    char *sep = strrchr(mask, '/');
    if (!sep) sep = strrchr(mask, ':');
    const char *pattern = sep ? sep + 1 : mask;
    vrkgcorf(&fcb->maskname, "fnx");
    fcb->maskname = fsdup(pattern, "fnx");
    char d[FS_MASKMAX];  // the directory part, up to and including the separator
    int dlen = sep ? static_cast<int>(sep - mask) + 1 : 0;
    memcpy(d, mask, dlen);
    d[dlen] = '\0';

    char dir[FS_MASKMAX + PATH_MAX];
    if (!fscwd(dir, PATH_MAX)) fscopy(dir, sizeof dir, "/");
    if (d[0] == '/' || (dlen > 1 && strchr(d + 1, ':')))
        fscopy(dir, sizeof dir, d);
    else
        strncat(dir, d, sizeof dir - strlen(dir) - 1);
    fcb->srchsw = SRCH_DONE;  // until a directory to search is known
    if (!fsdotdot(dir)) return nullptr;
    if (dir[0] == '*' && dir[1] == ':') return nullptr;
    if (dir[0] == '/' && dir[1] == '/') {
        if (vrkfilevol(fcb, dir) && strlen(dir) <= FS_PATHMAX) fsstart(fcb, dir);
    } else {
        vrkfilevol(fcb, "/");
        int letters = fsdriveform(dir);
        if (letters > 0)
            fsdrives(fcb, dir, letters);
        else if (dir[0] == '/' && strlen(dir) <= FS_PATHMAX)
            fsstart(fcb, dir);
    }
    if (!fcb->pp1st) return nullptr;
    fcb->srchsw = 0;
    fcb->ppcur = nullptr;
    return vrkfilenext(fcb);
}

// ------------------------------------------------------------ the search --

// Opens the directory of the current path record: a starting directory
// once, any other up to six times in a row; reports the retries.
static void fsopendir(FFCB *fcb) {
    PPREC *p = fcb->ppcur;
    int tries = (p->ppflags & FS_STARTDIR) ? 1 : FS_OPENTRIES;
    int failed = 0;
    while (failed < tries) {
        fcb->dirh = opendir(p->pppath);
        if (fcb->dirh) break;
        ++failed;
    }
    if (tries > 1 && failed > 0) {
        fprintf(fslog(), "vrkfilef: opendir() was retried %d times on dir: %s\n", failed - 1,
                p->pppath);
        if (!fcb->dirh) fprintf(fslog(), "                 All attempts failed.\n");
        ++fcb->srcherrs;
    }
}

// getfile: the next directory entry across all path records, or null when
// the last directory has been read. Unreadable directories are skipped.
static struct dirent *getfile(FFCB *fcb) {
    for (;;) {
        if (fcb->dirh) {
            struct dirent *e = readdir(fcb->dirh);
            if (e) {
                fcb->dirent = e;
                return e;
            }
            closedir(fcb->dirh);
            fcb->dirh = nullptr;
        }
        PPREC *next = fcb->ppcur ? fcb->ppcur->next : fcb->pp1st;
        if (!next) return nullptr;
        fcb->ppcur = next;
        vrkfilevol(fcb, next->pppath);
        fsopendir(fcb);
    }
}

// The entry's kind bits from its status (without following a link, then of
// what a link points to). Failures are logged, counted as problems of the
// search and leave the bits at zero.
static int fskind(FFCB *fcb, const char *name, const char *full, struct stat *st) {
    memset(st, 0, sizeof *st);
    if (lstat(full, st) != 0) {
        fprintf(fslog(), "vrkfilef:  lstat() err=%04d for dname=\"%s\"\n           Path=%s", errno,
                name, full);
        fputc('\n', fslog());  // the text ends without one: the next log line starts on its own
        memset(st, 0, sizeof *st);
        ++fcb->srcherrs;
        return 0;
    }
    int kind = 0;
    if (S_ISLNK(st->st_mode)) {
        struct stat target;
        if (stat(full, &target) == 0) {
            *st = target;
        } else {
            fprintf(fslog(), "vrkfilef: Error %d from stat() for sym link '%s'\n", errno, full);
            ++fcb->srcherrs;
        }
        kind |= FK_LINK;
    }
    kind |= static_cast<int>(st->st_mode & FS_MODEBITS);
    if (S_ISDIR(st->st_mode)) kind |= FK_DIR;
    return kind;
}

// Fills name, ext and fileid of a found file from its entry name: the base
// before the last "." (a leading dot starts no extension), at most 8
// characters and the 8th "*" when longer; the extension at most 3, the 3rd
// "*" when longer.
static void fsnames(FFREC *f, const char *entry) {
    const char *dot = strrchr(entry, '.');
    if (dot == entry || (dot && dot[1] == '\0')) dot = nullptr;
    int baselen = dot ? static_cast<int>(dot - entry) : static_cast<int>(strlen(entry));
    int n = baselen > FS_BASEMAX ? FS_BASEMAX : baselen;
    memcpy(f->name, entry, n);
    f->name[n] = '\0';
    if (baselen > FS_BASEMAX) f->name[FS_BASEMAX - 1] = '*';
    f->ext[0] = '\0';
    if (dot) {
        int extlen = static_cast<int>(strlen(dot + 1));
        int m = extlen > FS_EXTMAX ? FS_EXTMAX : extlen;
        memcpy(f->ext, dot + 1, m);
        f->ext[m] = '\0';
        if (extlen > FS_EXTMAX) f->ext[FS_EXTMAX - 1] = '*';
    }
    memset(f->fileid, ' ', FF_IDLEN - 1);
    memcpy(f->fileid, f->name, strlen(f->name));
    f->fileid[FF_IDLEN - 1] = '\0';
}

// Makes the found-file record of an entry.
static FFREC *fsfound(FFCB *fcb, const char *entry, const struct stat *st, int kind) {
    FFREC *f = vrkffmake(fcb);
    ++fcb->entcount;
    f->path = fcb->ppcur->pppath;
    f->fndname = fsdup(entry, "fnx");
    fsnames(f, entry);
    f->fsize = static_cast<uint32_t>(st->st_size);
    f->stmode = kind;
    struct tm tmv;
    time_t when = st->st_mtime;
    memset(&tmv, 0, sizeof tmv);
    localtime_r(&when, &tmv);
    char stamp[FS_STAMPROOM];
    snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d", tmv.tm_year + 1900,
             tmv.tm_mon + 1, tmv.tm_mday, tmv.tm_hour, tmv.tm_min, tmv.tm_sec);
    fscopy(f->dirinfo, sizeof f->dirinfo, stamp);
    return f;
}

// Ends the search: no more entries.
static FFREC *fsdone(FFCB *fcb) {
    if (fcb->dirh) closedir(fcb->dirh);
    fcb->dirh = nullptr;
    fcb->srchsw = SRCH_DONE;
    return nullptr;
}

// vrkfilenext: the next found file, or null when the search is finished.
// Sorted searches collect every entry first and then hand them out.
FFREC *vrkfilenext(FFCB *fcb) {
    if (fcb->srchsw & SRCH_SORTED) {
        fcb->ffcur = fcb->ffcur ? fcb->ffcur->next : nullptr;
        if (!fcb->ffcur) fcb->srchsw = SRCH_DONE;
        return fcb->ffcur;
    }
    if (fcb->srchsw & SRCH_DONE) return nullptr;
    while (struct dirent *e = getfile(fcb)) {
        const char *entry = e->d_name;
        char full[FS_MASKMAX];
        const char *path = fcb->ppcur->pppath;
        if (strlen(path) + strlen(entry) > FS_PATHMAX) {
            vrkferrm(fcb, E_PATHLEN);
            return fsdone(fcb);
        }
        snprintf(full, sizeof full, "%s%s", path, entry);
        struct stat st;
        int kind = fskind(fcb, entry, full, &st);
        int dots = strcmp(entry, ".") == 0 || strcmp(entry, "..") == 0;
        if (dots) {
            if (!(fcb->dirparms & FK_DOTS)) continue;
            kind |= FK_DOTS;
        } else {
            if ((kind & FK_DIR) && fcb->ppcur->ppdepth < fcb->subdirs) {
                if (strlen(full) + 1 > FS_PATHMAX) {
                    vrkferrm(fcb, E_PATHLEN);
                    return fsdone(fcb);
                }
                strcat(full, "/");
                int depth = fcb->ppcur->ppdepth + 1;
                PPREC *sub = makepath(fcb, full);
                if (sub->ppdepth == 0 && !(sub->ppflags & FS_STARTDIR)) sub->ppdepth = depth;
            }
            if (!(kind & FK_HIGH & ~FK_LINK)) kind |= FK_PLAIN;
            if (!(kind & fcb->dirparms) || !matchmask(entry, fcb->maskname)) continue;
        }
        FFREC *f = fsfound(fcb, entry, &st, kind);
        if (!fcb->dirsort) return f;
    }
    if (fcb->dirh) closedir(fcb->dirh);
    fcb->dirh = nullptr;
    if (fcb->dirsort && fcb->entcount > 0) {
        fcb->srchsw = SRCH_SORTED;
        vrkfilesort(fcb);
        fcb->ffcur = fcb->ff1st;
        return fcb->ffcur;
    }
    return fsdone(fcb);
}

// ---------------------------------------------------------------- sorting --

static int fssortletter;  // the sort letter while vrkfilesort runs

// Texts compared without regard to case (null as empty).
static int fstext(const char *a, const char *b) {
    return strcasecmp(a ? a : "", b ? b : "");
}

// The order of two found files for fssortletter; ties fall to the exact
// full name so that the order never depends on the sort itself.
static int fscompare(const void *x, const void *y) {
    const FFREC *a = *static_cast<FFREC *const *>(x);
    const FFREC *b = *static_cast<FFREC *const *>(y);
    int c = 0;
    switch (fssortletter) {
        case 'D':
            c = -strcmp(a->dirinfo, b->dirinfo);
            if (!c) c = fstext(a->ext, b->ext);
            if (!c) c = fstext(a->fndname, b->fndname);
            if (!c) c = fstext(a->path, b->path);
            break;
        case 'E':
            c = fstext(a->ext, b->ext);
            if (!c) c = fstext(a->fndname, b->fndname);
            if (!c) c = fstext(a->path, b->path);
            break;
        case 'N':
            c = fstext(a->fndname, b->fndname);
            if (!c) c = fstext(a->ext, b->ext);
            if (!c) c = fstext(a->path, b->path);
            break;
        case 'P':
            c = fstext(a->path, b->path);
            if (!c) c = fstext(a->ext, b->ext);
            if (!c) c = fstext(a->fndname, b->fndname);
            break;
        default:  // 'S'
            c = a->fsize > b->fsize ? -1 : (a->fsize < b->fsize ? 1 : 0);
            if (!c) c = fstext(a->fndname, b->fndname);
            if (!c) c = fstext(a->ext, b->ext);
            if (!c) c = fstext(a->path, b->path);
            break;
    }
    if (!c) c = strcmp(a->path ? a->path : "", b->path ? b->path : "");
    if (!c) c = strcmp(a->fndname ? a->fndname : "", b->fndname ? b->fndname : "");
    return c;
}

// vrkfilesort: sorts the found files of fcb by its sort letter (D newest
// first, E extension, N name, P path, S largest first; letter case ignored)
// and relinks the chain in that order. 0, or 88 for another letter.
int vrkfilesort(FFCB *fcb) {
    int letter = toupper(fcb->dirsort);
    if (!strchr("DENPS", letter) || letter == 0) {
        vrkferrm(fcb, E_SORT);
        return FS_BADSORT;
    }
    int count = 0;
    for (FFREC *f = fcb->ff1st; f; f = f->next) ++count;
    if (count < 2) return 0;
    FFREC **list =
        static_cast<FFREC **>(vrkgcore(count * static_cast<int>(sizeof(FFREC *)), 0, "srtl"));
    int i = 0;
    for (FFREC *f = fcb->ff1st; f; f = f->next) list[i++] = f;
    fssortletter = letter;
    qsort(list, count, sizeof *list, fscompare);
    for (i = 0; i < count; ++i) {
        list[i]->prev = i > 0 ? list[i - 1] : nullptr;
        list[i]->next = i + 1 < count ? list[i + 1] : nullptr;
    }
    fcb->ff1st = list[0];
    vrkgcorf(&list, "srtl");
    return 0;
}

// -------------------------------------------------------- directory record --

// fmatdir: builds the directory record of fcb's current found file in its
// buffer (date and time, mode bits in octal, id, extension, edited size,
// path and name); its length. The buffer holds at least 59 + 254 bytes.
int fmatdir(FFCB *fcb) {
    FFREC *f = fcb->ffcur;
    char *r = f->buf;
    memset(r, ' ', DR_PATH);
    memcpy(r + DR_DATE, f->dirinfo, strnlen(f->dirinfo, DR_DATELEN));
    char octal[DR_MODELEN + 1];
    snprintf(octal, sizeof octal, "%*o", DR_MODELEN,
             static_cast<unsigned>(f->stmode & FS_MODEBITS));
    memcpy(r + DR_MODE, octal, DR_MODELEN);
    memcpy(r + DR_ID, f->fileid, DR_IDLEN);
    r[DR_DOT] = '.';
    memcpy(r + DR_EXT, f->ext, strnlen(f->ext, DR_EXTLEN));
    vrkedtb(r + DR_SIZE, f->fsize, SIZEMASK);
    if (!f->path) return DR_NOPATH;
    int plen = static_cast<int>(strlen(f->path));
    int nlen = f->fndname ? static_cast<int>(strlen(f->fndname)) : 0;
    memcpy(r + DR_PATH, f->path, plen);
    memcpy(r + DR_PATH + plen, f->fndname, nlen);
    return DR_PATH + plen + nlen;
}

// ----------------------------------------------------------------- errors --

// Does the rest of the pattern read ".*"?
static int dotstar(const char *p) {
    return p[0] == '.' && p[1] == '*' && p[2] == '\0';
}

// matchmask: 1 when name matches pattern ("?" any one character or the end
// of the name, "*" any run; a trailing ".*" also matches no extension), else 0.
int matchmask(const char *name, const char *pattern) {
    const char *n = name;
    const char *p = pattern;
    const char *star = nullptr;  // pattern position just after the last "*"
    const char *mark = nullptr;  // name position where that "*" search stands
    for (;;) {
        if (*p == '*') {
            ++p;
            if (*p == '\0') return 1;
            const char *hit = n;
            while (*hit && *hit != *p) ++hit;
            if (*hit == '\0') return dotstar(p);
            star = p;
            mark = n = hit;
            continue;
        }
        if (*p == *n) {
            // The terminators compare too: both ended together.
            if (*p == '\0') return 1;
            ++p;
            ++n;
            continue;
        }
        if (*p == '?') {
            ++p;
            if (*n) ++n;
            continue;
        }
        if (*n == '\0' && dotstar(p)) return 1;
        if (!star) return 0;
        // Search again for the same character one position further on.
        const char *hit = mark + 1;
        while (*hit && *hit != *star) ++hit;
        if (*hit == '\0') return dotstar(star);
        p = star;
        mark = n = hit;
    }
}

// vrkfileFree: releases the found-file, path and volume records of fcb.
void vrkfileFree(FFCB *fcb) {
    if (fcb->dirh) closedir(fcb->dirh);
    fcb->dirh = nullptr;
    for (FFREC *f = fcb->ff1st; f;) {
        FFREC *next = f->next;
        vrkgcorf(&f->fndname, "ffnm");
        vrkgcorf(&f, "ffc");
        f = next;
    }
    for (PPREC *p = fcb->pp1st; p;) {
        PPREC *next = p->next;
        vrkgcorf(&p, "ppc");
        p = next;
    }
    for (VVREC *v = fcb->vv1st; v;) {
        VVREC *next = v->next;
        vrkgcorf(&v->vvunc, "uncn");
        vrkgcorf(&v->vvcurdir, "VV curdir");
        vrkgcorf(&v, "vvc");
        v = next;
    }
    vrkgcorf(&fcb->maskname, "fnx");
    fcb->ff1st = fcb->ffcur = nullptr;
    fcb->pp1st = fcb->ppcur = nullptr;
    fcb->vv1st = fcb->vvcur = nullptr;
    fcb->entcount = 0;
    fcb->srchsw = 0;
}

// vrkferrm: reports a search error on the log with the current file and
// path, stores the text in errmsg and counts it as a problem of the search.
void vrkferrm(FFCB *fcb, const char *text) {
    FILE *log = fslog();
    FFREC *f = fcb->ffcur;
    const char *kind = "";
    const char *fname = "?";
    if (f) {
        if (f->mode & FMODE_IN) kind = " (Input) F=";
        if (f->mode & FMODE_OUT) kind = " (Outpt) F=";
        fname = f->fndname ? f->fndname : f->name;
    }
    fprintf(log, "vrkfilef: %s %s %s\n", text, kind, fname);
    if (fcb->ppcur) fprintf(log, "          Curr path=%s\n", fcb->ppcur->pppath);
    fcb->errmsg = text;
    ++fcb->srcherrs;
}

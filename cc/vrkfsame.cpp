// One file under two names. A run reads files (its data inputs, the site
// files, the control file and its INC files) and writes files (its data
// outputs, the list file, the log). A name tells nothing about which file
// it is: "IN.DAT", "./IN.DAT" and a symbolic link to it are one file, and
// opening it for output under any of them truncates it before it is read.
// So files are compared by device and inode, before a file is written: a
// file the run writes is never one it reads, nor one it writes already.
// Reading and updating one file in place (the same file record) stays
// allowed, as does anything that is not a plain file (a terminal, a pipe).
//
// Data files are looked up in the file chain of the run itself, by their
// descriptor when open and by their name otherwise; the other files of the
// run are noted here when they are opened.
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "vrkfio.h"
#include "vrkgcore.h"

namespace {

// A file of the run that is no data file.
struct FSNOTE {
    dev_t dev;
    ino_t ino;
    int kind;    // FS_READ or FS_WRITE
    char *name;  // what it is and its name as it was opened (tag "fsnm")
};

enum : int {
    FS_NOTESMIN = 16,  // notes of the first block; the block doubles when full
    FS_SHOWMAX = 2 * PATH_MAX,
};

FSNOTE *notes;  // the noted files (tag "fsnote")
int notecount;  // notes in use
int noteroom;   // notes the block holds

// The identity of an open descriptor or of a name; false when there is
// none to compare (no such file, or one that is not a plain file).
bool plainfd(int fd, struct stat *st) {
    return fd >= 0 && fstat(fd, st) == 0 && S_ISREG(st->st_mode);
}
bool plainname(const char *name, struct stat *st) {
    return stat(name, st) == 0 && S_ISREG(st->st_mode);
}

bool same(const struct stat *a, const struct stat *b) {
    return a->st_dev == b->st_dev && a->st_ino == b->st_ino;
}

// Does data file f read the file (it may also update it in place)? Does it
// write it (replace or extend it)? Streams, the dummy file and CALL names
// are no files here.
bool reads(const FFREC *f) {
    return (f->mode & (FMODE_IN | FMODE_UPD)) != 0;
}
bool writes(const FFREC *f) {
    return (f->mode & FMODE_OUT) && !(f->mode & (FMODE_IN | FMODE_UPD));
}
bool isfile(const FFREC *f) {
    if (f->mode == FMODE_CALL || (f->ffstrm & (FSTRM_STD | FSTRM_CARD))) return false;
    // The special names have no path; a name given at run time has its own.
    bool named = (f->path != nullptr && f->path[0] != '\0') || (f->ffdir & FDIR_FOUND);
    return named || ((f->ffstat & FST_DSN) && f->dsn != nullptr);
}

// The identity of data file f: its descriptor when it is open, else its
// name, when open_only allows.
bool fileof(FFREC *f, bool open_only, struct stat *st) {
    if ((f->ffstat & FST_OPEN) && f->fd >= 0) return plainfd(f->fd, st);
    if (open_only) return false;
    char full[PATH_MAX];
    return vrkffname(f, full, sizeof full) && plainname(full, st);
}

// Compares st with data file f for kind: the clash ("the input NAME", "the
// output NAME"), or null.
const char *clashfile(FFREC *f, const FFREC *self, const struct stat *st, int kind) {
    static char name[FS_SHOWMAX];       // the name of the file that clashes
    static char said[FS_SHOWMAX + 16];  // what it is and its name
    if (f == self || !isfile(f) || f->org == ORG_DIR) return nullptr;
    bool rival = kind == FS_WRITE ? (reads(f) || writes(f)) : writes(f);
    if (!rival) return nullptr;
    // A file to be read is compared with the files written so far; a file
    // to be written with every file of the run, opened yet or not.
    struct stat other;
    if (!fileof(f, kind == FS_READ, &other) || !same(st, &other)) return nullptr;
    vrkfname(f, name, sizeof name);
    snprintf(said, sizeof said, "%s %s", reads(f) ? "the input" : "the output", name);
    return said;
}

}  // namespace

// vrkfsnote: notes the file open on fd (a plain file only), named name, as
// read (FS_READ) or written (FS_WRITE) by the run: a site file, the control
// file, an INC file, the list file, the log; what says which ("the list
// file").
void vrkfsnote(int fd, const char *what, const char *name, int kind) {
    struct stat st;
    if (!plainfd(fd, &st)) return;
    if (notecount == noteroom) {
        int room = noteroom ? 2 * noteroom : FS_NOTESMIN;
        auto *more =
            static_cast<FSNOTE *>(vrkgcore(room * static_cast<int>(sizeof(FSNOTE)), 0, "fsnote"));
        if (notes != nullptr) {
            memcpy(more, notes, notecount * sizeof(FSNOTE));
            vrkgcorf(&notes, "fsnote");
        }
        notes = more;
        noteroom = room;
    }
    int len = static_cast<int>(strlen(what) + 1 + strlen(name));
    char *copy = static_cast<char *>(vrkgcore(len + 1, 0, "fsnm"));
    snprintf(copy, len + 1, "%s %s", what, name);
    notes[notecount++] = FSNOTE{st.st_dev, st.st_ino, kind, copy};
}

// vrkfsforget: drops every note and its block.
void vrkfsforget() {
    for (int i = 0; i < notecount; ++i) vrkgcorf(&notes[i].name, "fsnm");
    if (notes != nullptr) vrkgcorf(&notes, "fsnote");
    notecount = noteroom = 0;
}

// vrkfsclash: whether the plain file st, about to be written (FS_WRITE) or
// read (FS_READ) for data file self (null for the list file and the log),
// is a file of the run it may not be: for writing, one the run reads or
// writes already; for reading, one it writes. Returns what that file is and
// the name the run knows it by ("the input /data/IN.DAT"), or null when
// there is none.
const char *vrkfsclash(FFCB *fcb, const struct stat *st, const FFREC *self, int kind) {
    for (int i = 0; i < notecount; ++i) {
        const FSNOTE &n = notes[i];
        bool rival = kind == FS_WRITE || n.kind == FS_WRITE;
        if (rival && n.dev == st->st_dev && n.ino == st->st_ino) return n.name;
    }
    for (FFREC *f = fcb->ff1st; f != nullptr; f = f->next) {
        const char *name = clashfile(f, self, st, kind);
        if (name != nullptr) return name;
        // The file a directory search is reading counts like any input.
        FFREC *found = f->org == ORG_DIR && f->dirfcb ? f->dirfcb->ffcur : nullptr;
        if (found != nullptr && (found->ffstat & FST_OPEN)) {
            name = clashfile(found, self, st, kind);
            if (name != nullptr) return name;
        }
    }
    return nullptr;
}

// Fuzz target: the record readers, one format after another. The first
// bytes of an input choose the format and its parameters, the rest is the
// file: it is read record by record (into an area or in place), by address
// and by key, and what was read is written to a second file in the same
// format. The reader must neither read nor write beyond a buffer or an area
// on any file; a damaged file gives errors, never a crash.
//
// Parameters, in order: format (an index into the table below), record
// length (2 bytes), block size (2 bytes), option bits (FZ_...), key
// position, key length, and two bytes of which positioned reads use the
// first as an address.
//
// A new format is a new row of the table: its name, its record format and
// what its file statement sets beyond that. New rows go at the end, so that
// the inputs of the corpus keep the formats they were found with.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "fz_harness.h"
#include "qvlcm.h"
#include "vrkfio.h"
#include "vrkgcore.h"

namespace {

// Option bits of the parameters.
enum : unsigned {
    FZ_AREA = 0x01,    // read into an area, else in place
    FZ_NORDW = 0x02,   // NORDW: descriptors stripped
    FZ_TABS = 0x04,    // TABS=8 (lines)
    FZ_FILL = 0x08,    // FILL
    FZ_KEYED = 0x10,   // reads by key and by address after the sequential ones
    FZ_WRITE = 0x20,   // the records read are written to a second file
    FZ_NOTRUNC = 0x40  // NOTRUNC on that file
};

// The formats: what a file statement sets for each.
struct FZFORMAT {
    const char *name;
    int recfm;
    void (*set)(FFREC *f);  // what the file statement sets beyond the record format
};

void none(FFREC *) {}
void nobdw(FFREC *f) {
    f->ffstrm |= FSTRM_NOBDW;
}
void bdw(FFREC *f) {
    f->ffstrm |= FSTRM_BDW;
}
void eolcrlf(FFREC *f) {
    static char crlf[] = "\r\n";
    f->eol = crlf;
    f->eollen = 2;
}
void eolno(FFREC *f) {
    static char no[] = "";
    f->eol = no;
    f->eollen = 0;
}
void eolstar(FFREC *f) {
    static char stars[] = "**";
    f->eol = stars;
    f->eollen = 2;
}
void rdw4(FFREC *f) {
    f->rdwsize = 4;
    f->rdwform = FDSC_NUM4;
}
void rdw4le(FFREC *f) {
    f->rdwsize = 4;
    f->rdwform = FDSC_NUM4 | FDSC_LE;
}
void rdw2le(FFREC *f) {
    f->rdwform = FDSC_LE;
}
void rdw2self(FFREC *f) {
    f->rdwform = FDSC_SELF;
}
void vdata(FFREC *f) {
    f->rdwform = FDSC_DATA;
}
void vble(FFREC *f) {
    f->ffstrm |= FSTRM_BDW;
    f->rdwform = FDSC_LE;
    f->bdwform = FDSC_LE;
}
void vbdata(FFREC *f) {
    f->ffstrm |= FSTRM_BDW;
    f->bdwform = FDSC_DATA | FDSC_NUM4;
}
void v4le(FFREC *f) {
    f->rdwform = FDSC_NUM4 | FDSC_LE | FDSC_DATA;
}
// A file header and footer around the records: input only.
void framed(FFREC *f) {
    if (f->mode != FMODE_IN) return;
    f->hdrskip = 16;
    f->ftrskip = 8;
}
void vframed(FFREC *f) {
    bdw(f);
    framed(f);
}

const FZFORMAT formats[] = {
    {"F", RECFM_F, none},
    {"V in blocks", RECFM_V, none},
    {"V without blocks", RECFM_V, nobdw},
    {"V, blocks stated", RECFM_V, bdw},
    {"V, length of the data only", RECFM_V, vdata},
    {"V2", RECFM_V2, none},
    {"V2, 4-byte length", RECFM_V2, rdw4},
    {"V2, 4-byte little-endian length", RECFM_V2, rdw4le},
    {"V2, little-endian", RECFM_V2, rdw2le},
    {"V2, self-counting", RECFM_V2, rdw2self},
    {"MFV", RECFM_MFV, none},
    {"lines", RECFM_U, none},
    {"lines ended by CR LF", RECFM_U, eolcrlf},
    {"lines ended by **", RECFM_U, eolstar},
    {"EOL=NO", RECFM_U, eolno},
    {"F behind a header, before a footer", RECFM_F, framed},
    {"lines behind a header, before a footer", RECFM_U, framed},
    {"VB, little-endian descriptors", RECFM_V, vble},
    {"VB, 4-byte block lengths of the records only", RECFM_V, vbdata},
    {"V, 4-byte little-endian lengths of the data", RECFM_V, v4le},
    {"VB behind a header, before a footer", RECFM_V, vframed},
};
const unsigned FZ_FORMATS = sizeof formats / sizeof formats[0];

int datafd = -1;  // the file to read, in memory
int outfd = -1;   // the file written

// A file record of the format and parameters for the memory file fd.
FFREC *fzfile(int fd, int mode, const FZFORMAT &fmt, int lrecl, int bufsize, unsigned opts) {
    cmffcb.ffcur = nullptr;
    FFREC *f = vrkffmake(&cmffcb);
    static char path[] = "/proc/self/fd/";
    f->path = path;
    std::snprintf(f->name, sizeof f->name, "%d", fd);
    f->mode = static_cast<unsigned char>(mode);
    f->recfm = fmt.recfm;
    f->lrecl = lrecl;
    f->bufsize = bufsize;
    fmt.set(f);
    f->ffrdw = (opts & FZ_NORDW) ? FRDW_STRIP : FRDW_KEEP;
    if ((opts & FZ_TABS) && f->recfm == RECFM_U) f->tabs = 8;
    if (opts & FZ_FILL) f->ffopt |= FOPT_FILL;
    if (mode == FMODE_OUT && (opts & FZ_NOTRUNC)) f->ffstat &= ~FST_TRUNC;
    return f;
}

char *io(FFREC *f, int fn, char *area = nullptr, int len = 0) {
    cmffcb.ffcur = f;
    return vrkfio(&cmffcb, fn, area, len);
}

// Reads the file to its end (at most a number of records), writing each
// record to out when there is one.
void readall(FFREC *in, FFREC *out, unsigned opts, int reads) {
    static char area[70000];
    for (int i = 0; i < reads; ++i) {
        in->curlrecl = 1 + i % 97;  // EOL=NO: lengths that vary
        int len = (opts & FZ_AREA) ? static_cast<int>(sizeof area) : 0;
        char *rec = io(in, F_READ, (opts & FZ_AREA) ? area : nullptr, len);
        if (rec == nullptr) return;
        if (out == nullptr) continue;
        out->reclen = in->reclen;
        if (io(out, F_WRITE, rec, in->reclen) == nullptr) return;
    }
}

// Reads by address and by key.
void readkeyed(FFREC *in, unsigned addr) {
    in->ffkey |= FKEY_USED | FKEY_KEEPOPEN;
    for (int64_t at : {int64_t{0}, int64_t{addr}, int64_t{addr} * 7, in->fsize / 2}) {
        in->rba = at;
        io(in, F_READRBA);
    }
    if (in->keylen <= 0) return;
    static char key[] = "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM";
    in->keyarg = key;
    in->keyarglen = in->keylen < 32 ? in->keylen : 32;
    io(in, F_READKEQ);
    io(in, F_READKGE);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fzinit();
    datafd = memfd_create("fuzz-data", 0);
    outfd = memfd_create("fuzz-out", 0);
    // The system prints its file errors on standard output: not here.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) return 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FZBYTES p{data, size};
    const FZFORMAT &fmt = formats[p.byte() % FZ_FORMATS];
    int lrecl = static_cast<int>(p.word() % 4100);
    int bufsize = static_cast<int>(p.word() % 9000);
    unsigned opts = p.byte();
    int keypos = static_cast<int>(p.byte() % 64);
    int keylen = static_cast<int>(p.byte() % 40);
    unsigned addr = p.word();
    if (ftruncate(datafd, 0) != 0 || ftruncate(outfd, 0) != 0) return 0;
    if (p.left > 0 && pwrite(datafd, p.p, p.left, 0) != static_cast<ssize_t>(p.left)) return 0;

    fzstart();
    std::memset(static_cast<void *>(&cmffcb), 0, sizeof cmffcb);
    FFREC *in = fzfile(datafd, FMODE_IN, fmt, lrecl, bufsize, opts);
    if (opts & FZ_KEYED) {
        in->keypos = keypos;
        in->keylen = keylen;
        in->ffopt |= FOPT_KEYPOS | FOPT_KEYLEN;
        in->ffkey |= FKEY_USED;
    }
    FFREC *out = (opts & FZ_WRITE) ? fzfile(outfd, FMODE_OUT, fmt, lrecl, bufsize, opts) : nullptr;
    readall(in, out, opts, 5000);
    if (opts & FZ_KEYED) readkeyed(in, addr);
    io(in, F_CLOSE);
    if (out != nullptr) io(out, F_CLOSE);
    fzend();
    return 0;
}

// Record file I/O: the one entry point vrkfio through which every file of a
// run is opened, read, written, updated and closed, in the record formats F,
// V (with or without blocks), V2, MFV and U (lines).
//
// Each file has one buffer. Input: refills move the unread tail to the start
// of the buffer and read the free part after it, so a record is always
// contiguous and a sequential read without an area hands the record over in
// place. Output: records are collected in the buffer, which goes out whole
// when the next record does not fit and at close.
//
// Keyed reads need no index file: the file (in ascending key order) is
// sampled at the ends and middles of ever smaller stretches, the sampled
// keys and addresses kept in index blocks, and the last short stretch read
// forward. Reads by address position the file and resynchronise to the next
// record start. A directory file delivers one directory record per file
// that its search finds and, with DIRDATA, that file's records after it.
#include "vrkfio.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "qvlcm.h"
#include "qvlerr.h"
#include "vrkdate.h"
#include "vrkgcore.h"

// The steps of a sequential read and write run once per record: they are
// folded into vrkfio itself so that a record costs one call.
#define FF_HOT __attribute__((always_inline)) inline

FFCB cmffcb;  // the common file control block: the chain of all files of the run

// Result texts of F_OPEN (the caller compares them, never writes them).
static char txtopenok[] = "Open OK";
static char txtnofile[] = "NoFile.";

// Written after the first iolen bytes of every buffer: a buffer that still
// carries it is reused by the next open (found files share their directory's).
static const char bufmark[] = "<<<FFREC buf>>>";
static_assert(sizeof bufmark == FF_BUFXTRA, "the marker fills the room after the buffer");

// Error texts of the file layer.
static const char E_FUNC[] = "I/O func bad.";
static const char E_OPEN2[] = "2nd OPEN ignored.";
static const char E_VKEYLRECL[] = "LRECL (max) reqd for RECFM=V Keyed access.";
static const char E_BUFSMALL[] = "Bufsize < LRECL+delims.";
static const char E_TOOBIG[] = "LRECL or BLKSIZE too large.";
static const char E_OPENTYPE[] = "Bad OPEN type.";
static const char E_OPENFAIL[] = "OPEN failed.";
static const char E_WRFINAL[] = "Write final buf failed.";
static const char E_UNKNOWN[] = "Unknown error.";
static const char E_KEYNF[] = "Key/Rec not found.";
static const char E_EOLNO[] = "Inval curr LRECL for EOL=NO input.";
static const char E_DESCSHORT[] = "RECFM=V/V2/MFV desc word too short (at EOF).";
static const char E_BADRDW[] = "RECFM=V invalid BDW/RDW (Blk/Rec Desc Word).";
static const char E_RDWBUF[] = "RECFM=V/V2/MFV len in RDW > bufsize.";
static const char E_INSUFF[] = "RECFM=V/V2/MFV insuff data for RDW on final rec.";
static const char E_MFVHDR[] = "RECFM=MFV Header Rec missing.";
static const char E_BDWOVER[] = "RECFM=V data exceeds BDW value.";
static const char E_TABS[] = "TAB char expansion exceeds work area.";
static const char E_WRITE[] = "Write failed.";
static const char E_DUPMFV[] = "Dup MFV Hdr.";
static const char E_UPDATE[] = "UPDATE failed.";
static const char E_REPOS[] = "Reposition error.";
static const char E_SEQKEY[] = "Seq read for Key failed.";
static const char E_BUFLRECL[] = "Buffer < Lrecl.";
static const char E_KEYSMALL[] = "Rec too small for Key.";
static const char E_KEYSEQ[] = "Not in Key seq.";
static const char E_IXBUILD[] = "Index build failure.";
static const char E_IXLOGIC[] = "Index logic err1.";
static const char E_IXDEPTH[] = "ixl=48 reached.";
static const char E_VERIFY[] = "Cannot verify RDW. Add 4 to bufsize and rerun.";
static const char E_NORDW[] = "Cannot find a valid RDW. Check LRECL and BLKSIZE large enough.";
static const char E_PATHLEN[] = "Pathlen > 256.";
// Texts of this system for faults the table above does not name.
static const char E_READ[] = "Read failed.";
// A file that the run reads or writes already under another name: what it
// is and its name are filled in.
static const char E_SAME[] = "Same file as %s.";
// A record or block whose length its length field cannot hold; the field and
// the length are filled in (fflenerr).
static const char E_LENFMT[] = "%s cannot hold length %d (most %d).";
// A record descriptor that its layout makes impossible (another layout
// than the format's own): zero bytes that are not, a self-counting length
// below the descriptor's size.
static const char E_BADPFX[] = "RECFM=V2 invalid record prefix.";
static const char E_PARTSTRM[] = "-part needs a file on disk as first input.";
static const char E_PARTKEY[] = "-part cannot be used with keyed or positioned reads.";
static const char E_PARTSKIP[] = "-part cannot be used with HEADER= or FOOTER=.";

// Keyed access: results of findrdw and the index geometry.
enum : int {
    FR_NONE = -1,    // no record start in the buffer
    FR_VERIFY = -3,  // the candidate at the buffer start cannot be verified
    XX_ROOT = 0,     // xxmake: the root block
    XX_LEFT = 1,     // the child of the low-mid half
    XX_RIGHT = 2,    // the child of the mid-high half
    XX_LOW = 0,      // keymake: the samples of a block
    XX_MID = 1,
    XX_HIGH = 2,
    XXF_LEFTSMALL = 1,   // ixflags: the low-mid half is short: scan it
    XXF_RIGHTSMALL = 2,  // the mid-high half is short
    XX_MAXLEVEL = 48,    // a descent that reaches this level is given up
    XX_SMALLBUFS = 2,    // a half shorter than this many buffers is scanned
};

enum : int {
    LOGIC_FIONOREC = 7801,      // vrkfio called without a current file record
    LOGIC_FIORECFM = 7802,      // a file opened without a record format
    FF_NAMEMAX = PATH_MAX,      // longest name to open
    FF_SHOWMAX = 2 * PATH_MAX,  // longest name an error shows: one too long to open too
    FF_PERMS = 0666,            // permissions of a created file (before the umask)
    FF_VLOOK = 8,               // V: bytes wanted for a descriptor and the word after it
    FF_MFVTYPE = 0x40,          // MFV: record type 4 in the first header byte
    FF_MFVHDRBITS = 0x30,       // MFV: both bits set in the first byte of the file header
    FF_MFVLENHI = 0x0f,         // MFV: length bits of the first header byte
    FF_MFVLENMAX = 0x0fff,      // MFV: the most data bytes a record header can count
    FF_ALIGN = 4,               // MFV: records padded to a multiple of this
    FF_EOF1A = 0x1a,            // a lone end-of-file character at the end of a text file
    FF_LENLEN = 2,              // the length field of a descriptor word
    FF_LENMAX = 0xffff,         // the largest length that field holds
    LE_ONE = 1,                 // line end of one byte: LF or CR
    LE_CRLF = 2,                // line end CR LF
    END_LEN = 2,                // "/*": the end of in-stream data
    DRIVE_LEN = 2,              // "X:": a drive letter and its colon
    FF_ERRTEXT = 200,           // room of an error text that names numbers (fferrbuf)
    FF_VBMAX = 32760,           // V: the longest block; a buffer given no BLKSIZE grows to it
};

// Fixed bytes of the MFV file header (bytes not listed are zero).
enum : int {
    MFH_TIME1 = 8,   // yymmddhhmmsscc
    MFH_TIME2 = 22,  // the same again
    MFH_TIMELEN = 14,
    MFH_MAXREC = 56,   // 2 bytes: bufsize - 2
    DT_STAMPOFF = 34,  // date block: "yyyy/mm/dd hh:mm:ss.0"
};

// The constant bytes of the MFV file header, by offset.
static const struct {
    int off;
    unsigned char val;
} mfhfixed[] = {
    {0, 0x30},  {1, 0x7e},  // record header: type 3, length 126
    {37, 0x3e}, {39, 0x01}, {48, 0x01}, {108, 0x5e}, {109, 0x1c}, {110, 0x02}, {111, 0x02},
};

// Where the header's time characters come from in "yyyy/mm/dd hh:mm:ss":
// yy mm dd hh mm ss, then the century.
static const int mfhstamp[MFH_TIMELEN] = {2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18, 0, 1};

// Outcomes of one attempt of a record reader.
enum : int {
    RD_OK = 0,     // a record was found and consumed
    RD_RETRY = 1,  // the record is not all in the buffer: refill and try again
    RD_EOF = 2,    // end of data
    RD_ERR = 3,    // an error was reported
    RD_AGAIN = 4,  // the record was skipped: read the next one
};

// What a record reader found: its start in the buffer, its length on disk
// and the trailer (line end or padding) consumed after it.
struct FFGOT {
    char *rec;
    int len;
    int trail;
};

static void ffclose(FFCB *fcb, FFREC *f);
static void dirclose(FFREC *d);
static int findrdw(FFCB *fcb, FFREC *f, int depth);

// Is the file read and written through a stream (standard or in-stream data)?
static inline bool ffstream(const FFREC *f) {
    return (f->ffstrm & (FSTRM_STD | FSTRM_CARD)) != 0;
}
// Has the file no more data than what is in the buffer?
static inline bool ffexhausted(const FFREC *f) {
    return (f->ffstat & FST_DRAINED) != 0;
}
// A refill can bring more data: the file is not exhausted and the buffer
// is not all unread data.
static inline bool ffcanfill(const FFREC *f) {
    return !ffexhausted(f) && f->bufleft < f->iolen;
}
// Is the file written (not read, not updated)?
static inline bool ffoutput(const FFREC *f) {
    return (f->mode & FMODE_OUT) && !(f->mode & (FMODE_IN | FMODE_UPD));
}

// A 2-byte big-endian length.
static int ffget2(const char *p) {
    // A length word is unsigned: a 2-byte binary field would read 0x8000 and
    // above as negative.
    const unsigned char *u = reinterpret_cast<const unsigned char *>(p);
    return u[0] * 256 + u[1];
}

// Writes a 2-byte big-endian length, unsigned: 0 to FF_LENMAX. Callers
// refuse a length the field cannot hold before they get here.
static void ffput2(char *p, int v) {
    p[0] = static_cast<char>(static_cast<unsigned>(v) >> 8);
    p[1] = static_cast<char>(v);
}

// Are the two bytes after a descriptor's length zero?
static bool ffzero2(const char *p) {
    return p[FF_LENLEN] == 0 && p[FF_LENLEN + 1] == 0;
}

// A descriptor word of V: the length, then two zero bytes.
static void ffputdesc(char *p, int v) {
    ffput2(p, v);
    p[FF_LENLEN] = p[FF_LENLEN + 1] = 0;
}

// Does a line of len bytes begin with "/*" followed by the byte after, or
// end there?
static bool ffslashstar(const char *p, int len, char after) {
    return len >= END_LEN && p[0] == '/' && p[1] == '*' && (len == END_LEN || p[END_LEN] == after);
}

// ---------------------------------------------------- descriptor layouts --
//
// Descriptors of other layouts than their format's own (RDWSIZE, RDWNUM,
// RDWORDER, RDWSELF; BDWNUM, BDWORDER, BDWSELF for the 4-byte block
// descriptors of V): 2 or 4 bytes; a 4-byte word holds a 2-byte length and
// two zero bytes, or a 4-byte length; little-endian reverses the word's
// bytes (so the mirror of a V descriptor reads 00 00 LL HH); the length
// counts the descriptor itself or only what follows it. The readers work
// with whole lengths, the descriptor included.

// The layout in force of a descriptor of size bytes whose own layout counts
// itself (ownself) or not, from the bits given: FDSC_OWN when it is the own.
static unsigned char fflay(unsigned char form, int size, int ownsize, bool ownself) {
    bool self = (form & FDSC_SELF) || (ownself && !(form & FDSC_DATA));
    unsigned char lay =
        static_cast<unsigned char>((form & (FDSC_LE | FDSC_NUM4)) | (self ? FDSC_SELF : 0));
    bool isown = size == ownsize && !(lay & (FDSC_LE | FDSC_NUM4)) && self == ownself;
    return static_cast<unsigned char>(lay | (isown ? FDSC_OWN : 0));
}

// ffdsize: settles the descriptors of f for its format: rdwlen (the record
// descriptor's size), rdwlay and bdwlay (the layouts in force, FDSC_OWN for
// the format's own). Returns rdwlen.
int ffdsize(FFREC *f) {
    int own = 0;  // the format's own descriptor size
    if (f->recfm == RECFM_V) own = FF_RDWV;
    if (f->recfm == RECFM_V2 || f->recfm == RECFM_MFV) own = FF_RDW2;
    f->bdwlay = FDSC_OWN;
    if (f->recfm == RECFM_V) f->bdwlay = fflay(f->bdwform, FF_BDWLEN, FF_BDWLEN, true);
    if (own == 0 || f->recfm == RECFM_MFV) {
        f->rdwlen = own;
        f->rdwlay = FDSC_OWN;
        return own;
    }
    int size = f->rdwsize != 0 ? f->rdwsize : ((f->rdwform & FDSC_NUM4) ? FF_RDWV : own);
    f->rdwlen = size;
    f->rdwlay = fflay(f->rdwform, size, own, f->recfm == RECFM_V);
    return size;
}

// Whether both descriptors of f have their format's own layout.
static inline bool ffownlay(const FFREC *f) {
    return (f->rdwlay & f->bdwlay & FDSC_OWN) != 0;
}

// The length number of the size-byte descriptor word at p in layout lay,
// or -1 when a byte that the layout keeps zero is not.
static int64_t ffdnum(const char *p, int size, unsigned lay) {
    const unsigned char *u = reinterpret_cast<const unsigned char *>(p);
    unsigned char b[FF_RDWV];  // the word in big-endian order
    for (int i = 0; i < size; ++i) b[i] = (lay & FDSC_LE) ? u[size - 1 - i] : u[i];
    if (size == FF_RDW2) return b[0] * 256 + b[1];
    if (lay & FDSC_NUM4) return static_cast<int64_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
    if (b[2] != 0 || b[3] != 0) return -1;
    return b[0] * 256 + b[1];
}

// The whole length (descriptor included) that the descriptor of size bytes
// in layout lay at p gives; -1 when nothing can have it (bytes that must be
// zero are not, a self-counting length shorter than the descriptor).
static int64_t ffdlen(const char *p, int size, unsigned lay) {
    int64_t n = ffdnum(p, size, lay);
    if (n < 0) return -1;
    if (lay & FDSC_SELF) return n >= size ? n : -1;
    return n + size;
}

// The whole length that the record descriptor at p gives in f's layout.
static int64_t ffdwhole(const FFREC *f, const char *p) {
    return ffdlen(p, f->rdwlen, f->rdwlay);
}

// The whole length that the block descriptor of V at p gives in f's layout.
static int64_t ffbwhole(const FFREC *f, const char *p) {
    return ffdlen(p, FF_BDWLEN, f->bdwlay);
}

// The longest record (descriptor included) that a descriptor of f's layout
// can count.
static int64_t ffdmost(const FFREC *f) {
    if (f->rdwlay & FDSC_NUM4) return FF_RECMAX;
    return (f->rdwlay & FDSC_SELF) ? FF_LENMAX : FF_LENMAX + f->rdwlen;
}

// Writes at p the descriptor of size bytes in layout lay for whole bytes,
// the descriptor included (whole within what the layout can count).
static void ffdlput(char *p, int size, unsigned lay, int64_t whole) {
    uint32_t n = static_cast<uint32_t>((lay & FDSC_SELF) ? whole : whole - size);
    unsigned char b[FF_RDWV] = {};  // big-endian
    if (size == FF_RDWV && (lay & FDSC_NUM4)) {
        b[0] = static_cast<unsigned char>(n >> 24);
        b[1] = static_cast<unsigned char>(n >> 16);
        b[2] = static_cast<unsigned char>(n >> 8);
        b[3] = static_cast<unsigned char>(n);
    } else {
        b[0] = static_cast<unsigned char>(n >> 8);
        b[1] = static_cast<unsigned char>(n);
    }
    for (int i = 0; i < size; ++i)
        p[i] = static_cast<char>((lay & FDSC_LE) ? b[size - 1 - i] : b[i]);
}

// Writes at p the record descriptor of f's layout for a record of whole bytes.
static void ffdput(const FFREC *f, char *p, int64_t whole) {
    ffdlput(p, f->rdwlen, f->rdwlay, whole);
}

// ---------------------------------------------------------------- errors --

// vrkfname: the name of file f as its error texts show it, into out
// (capacity cap, always terminated): its DSN without trailing blanks, for
// a file found by a directory search its path and found name, else path,
// name and, when there is one, "." and the extension. Returns the length.
int vrkfname(const FFREC *f, char *out, int cap) {
    if (cap <= 0) return 0;
    const char *path = f->path ? f->path : "";
    int n;
    if (f->dsn && f->dsn[0]) {
        // The name block is at least FF_DSNLEN bytes, longer for a longer
        // name, and always ends with a null byte.
        n = static_cast<int>(strlen(f->dsn));
        while (n > 1 && f->dsn[n - 1] == ' ') --n;
        n = snprintf(out, cap, "%.*s", n, f->dsn);
    } else if ((f->ffdir & FDIR_FOUND) && f->fndname) {
        n = snprintf(out, cap, "%s%s", path, f->fndname);
    } else {
        n = snprintf(out, cap, "%s%s%s%s", path, f->name, f->ext[0] ? "." : "", f->ext);
    }
    return n < cap ? n : cap - 1;
}

// vrkferrs: records text (else the FFCB's errmsg, else the current file's
// errtext, else "Unknown error.") as the current file's errtext and the
// FFCB's errmsg, with reason (an errno value of the failed system call, 0
// for none) as the file's errsys, and prints "vrkfio: text  (Input)
// F="name"" on standard output, followed by ": " and the system's text of
// the reason when there is one, unless the text begins with "K" (key not
// found). Returns null.
char *vrkferrs(FFCB *fcb, const char *text, int reason) {
    FFREC *f = fcb->ffcur;
    const char *t = text;
    if (!t) t = fcb->errmsg;
    if (!t && f) t = f->errtext;
    if (!t) t = E_UNKNOWN;
    if (f) {
        f->errtext = t;
        f->errsys = reason;
    }
    fcb->errmsg = t;
    if (t[0] == 'K') return nullptr;
    fputs("vrkfio: ", stdout);
    fputs(t, stdout);
    if (f) {
        char name[FF_SHOWMAX];
        vrkfname(f, name, sizeof name);
        printf("%s%s\"", (f->mode & FMODE_OUT) ? "  (Outpt) F=\"" : "  (Input) F=\"", name);
        if (reason != 0) printf(": %s", strerror(reason));
    }
    fputs("\n", stdout);
    return nullptr;
}

// vrkferrx: vrkferrs for a fault of the file's data or of the request,
// which has no system reason.
char *vrkferrx(FFCB *fcb, const char *text) {
    return vrkferrs(fcb, text, 0);
}

// The file's own room for an error text that names numbers, so that the
// text stays its errtext whatever other files report.
static char *fferrbuf(FFREC *f) {
    if (!f->errbuf) f->errbuf = static_cast<char *>(vrkgcore(FF_ERRTEXT, 0, "fferr"));
    return f->errbuf;
}

// keynotf: a keyed or positioned read found nothing: clears the end-of-file
// and resynchronise bits and records "Key/Rec not found." (not printed).
char *keynotf(FFCB *fcb) {
    FFREC *f = fcb->ffcur;
    if (f) {
        f->ffstat &= ~(FST_EOF | FST_DRAINED);
        f->ffopt &= ~FOPT_RESYNC;
        f->errtext = E_KEYNF;
    }
    return vrkferrx(fcb, E_KEYNF);
}

// ---------------------------------------------------------- file records --

// vrkffmake: makes a new file record after ffcur (or reuses ffcur when its
// name is empty, keeping its chain links), sets the record defaults and makes
// it current. With no current record the new one heads the chain.
FFREC *vrkffmake(FFCB *fcb) {
    FFREC *cur = fcb->ffcur;
    FFREC *f;
    if (cur && cur->name[0] == '\0') {
        vrkgcorf(&cur->fndname, "ffnm");
        vrkgcorf(&cur->errbuf, "fferr");
        FFREC *next = cur->next;
        FFREC *prev = cur->prev;
        memset(cur, 0, sizeof *cur);
        cur->next = next;
        cur->prev = prev;
        f = cur;
    } else {
        f = vrkgnew<FFREC>(sizeof(FFREC), 0, "FFREC");
        if (cur) {
            f->prev = cur;
            f->next = cur->next;
            if (cur->next) cur->next->prev = f;
            cur->next = f;
        } else {
            f->next = fcb->ff1st;
            if (fcb->ff1st) fcb->ff1st->prev = f;
            fcb->ff1st = f;
        }
    }
    memset(f->fileid, ' ', FF_IDLEN - 1);
    f->fileid[FF_IDLEN - 1] = '\0';
    f->fill = ' ';
    f->ffstat |= FST_TRUNC | FST_REPLACE;
    f->org = ORG_SEQ;
    f->fd = FF_FDCLOSED;  // descriptor 0 is a file like any other
    fcb->ffcur = f;
    return f;
}

// ----------------------------------------------------------------- names --

// Appends src to dest (capacity cap, dest NUL-terminated); 0 when it does not fit.
static int ffcat(char *dest, int cap, const char *src) {
    size_t have = strlen(dest);
    size_t add = strlen(src);
    if (have + add + 1 > static_cast<size_t>(cap)) return 0;
    memcpy(dest + have, src, add + 1);
    return 1;
}

// Builds into dest "<cwd>/<drive>/<rest>" for a name "X:rest" (one "/" after
// the colon dropped): drive letters name directories under the current one.
static int ffdrive(char *dest, int cap, const char *name) {
    if (!getcwd(dest, cap)) return 0;
    char drive[] = {name[0], '\0'};
    const char *rest = name + DRIVE_LEN;
    if (*rest == '/') ++rest;
    return ffcat(dest, cap, "/") && ffcat(dest, cap, drive) && ffcat(dest, cap, "/") &&
           ffcat(dest, cap, rest);
}

// Replaces a drive-letter path ("X:dir/") by the directory it stands for
// under the current directory. Returns 0 when the result does not fit.
static int ffdrivepath(FFREC *f) {
    if (!f->path || f->path[0] == '\0' || f->path[1] != ':') return 1;
    char text[FF_NAMEMAX];
    if (!ffdrive(text, sizeof text, f->path)) return 0;
    vrkgcorf(&f->path, "pth2");
    int len = static_cast<int>(strlen(text));
    f->path = static_cast<char *>(vrkgcore(len + 1, 0, "pth"));
    memcpy(f->path, text, len + 1);
    return 1;
}

// ffname: the name to open, into dest. Returns 0 when it does not fit.
static int ffname(FFREC *f, char *dest, int cap) {
    dest[0] = '\0';
    if (!ffdrivepath(f)) return 0;
    const char *path = f->path ? f->path : "";
    int n;
    if ((f->ffstat & FST_DSN) && f->dsn) {
        // The whole name, however long: a name cut to fit would open
        // another file.
        const char *dsn = f->dsn;
        if (dsn[0] != '\0' && dsn[1] == ':') {
            if (!ffdrive(dest, cap, dsn)) return 0;
        } else if (!ffcat(dest, cap, dsn)) {
            return 0;
        }
    } else if (f->ffdir & FDIR_FOUND) {
        n = snprintf(dest, cap, "%s%s", path, f->fndname ? f->fndname : "");
        if (n >= cap) return 0;
    } else {
        n = snprintf(dest, cap, "%s%s.%s", path, f->name, f->ext);
        if (n >= cap) return 0;
        if (f->ext[0] == '\0') dest[n - 1] = '\0';
    }
    n = static_cast<int>(strlen(dest));
    while (n > 1 && dest[n - 1] == ' ') dest[--n] = '\0';
    return 1;
}

// vrkffname: the name the file is opened by, into dest (see vrkfio.h).
int vrkffname(FFREC *f, char *dest, int cap) {
    return ffname(f, dest, cap);
}

const char *ffoutdir = nullptr;

// ----------------------------------------------------------------- parts --

// The first line start at or after p, for a file of fsize bytes read on fd:
// p itself at 0 and at the end; otherwise the offset just past the first
// line end that reaches p or beyond. Line ends are LF, CR and CR LF (one
// line end) without EOL=, else the EOL= string, which cannot overlap itself.
// -1 when the file cannot be read.
static int64_t ffpartline(const FFREC *f, int fd, int64_t p) {
    if (p <= 0 || p >= f->fsize) return p <= 0 ? 0 : f->fsize;
    const char *eol = f->eol;
    int eollen = eol ? f->eollen : 1;
    char chunk[16384];
    // A line end that ends at p starts eollen bytes before it.
    int64_t at = p - eollen > 0 ? p - eollen : 0;
    while (at < f->fsize) {
        ssize_t n;
        do n = pread(fd, chunk, sizeof chunk, at);
        while (n < 0 && errno == EINTR);
        if (n <= 0) return -1;
        int got = static_cast<int>(n);
        for (int i = 0; i < got; ++i) {
            if (eol) {
                if (chunk[i] != eol[0]) continue;
                if (i + eollen > got) break;  // the next chunk starts here
                if (memcmp(chunk + i, eol, eollen) == 0) return at + i + eollen;
                continue;
            }
            if (chunk[i] == '\n') return at + i + 1;
            if (chunk[i] != '\r') continue;
            // A CR is a line end of its own unless a LF follows it.
            if (at + i + 1 >= f->fsize) return f->fsize;
            if (i + 1 >= got) break;  // the next chunk starts at the CR
            return at + i + (chunk[i + 1] == '\n' ? 2 : 1);
        }
        // Go on after what was examined, keeping a line end cut by the chunk.
        int keep = eol ? eollen - 1 : 1;
        at += got > keep ? got - keep : got;
    }
    return f->fsize;
}

// Can the EOL= string end inside an earlier occurrence of itself (like
// "aa" in "aaa")? Then where a line ends depends on where reading started.
static bool ffeoloverlaps(const char *eol, int len) {
    for (int j = 1; j < len; ++j)
        if (memcmp(eol, eol + len - j, j) == 0) return true;
    return false;
}

// The reason the format of f cannot be cut at any byte range but the whole
// file, or null. V, V2 and MFV records are found only by reading from the
// start; EOL=NO records have the length each read asks for.
static const char *ffpartwhole(const FFREC *f) {
    switch (f->recfm) {
        case RECFM_F: return nullptr;
        case RECFM_U:
            if (f->eol && f->eollen == 0) return "RECFM=U EOL=NO";
            if (f->eol && ffeoloverlaps(f->eol, f->eollen))
                return "RECFM=U EOL= (it can overlap itself)";
            return nullptr;
        case RECFM_V: return (f->ffstrm & FSTRM_NOBDW) ? "RECFM=V" : "RECFM=VB";
        case RECFM_V2: return "RECFM=V2";
        default: return "RECFM=MFV";
    }
}

// Checks the part that the run reads (partbeg, partend as given) against
// the open file fd and moves both ends to record starts; the file is then
// positioned at the part. Returns the error text (one that names the
// file's numbers is in the file's own room), or null.
static const char *ffpartset(FFREC *f, int fd) {
    if ((f->ffkey & FKEY_USED) || (f->ffopt & (FOPT_RBA | FOPT_REC | FOPT_KEY))) return E_PARTKEY;
    if (f->hdrskip > 0 || f->ftrskip > 0) return E_PARTSKIP;
    int64_t beg = f->partbeg;
    int64_t end = f->partend;
    if (end > f->fsize) {
        char *t = fferrbuf(f);
        snprintf(t, FF_ERRTEXT, "-part range ends past the end of the file (%lld bytes).",
                 static_cast<long long>(f->fsize));
        return t;
    }
    if (const char *format = ffpartwhole(f)) {
        if (beg == 0 && end == f->fsize) return nullptr;
        char *t = fferrbuf(f);
        snprintf(t, FF_ERRTEXT, "-part cannot cut a %s file: only 0,%lld (all of it).", format,
                 static_cast<long long>(f->fsize));
        return t;
    }
    if (f->recfm == RECFM_F) {
        // The end of the file may end a part: it takes a short last record.
        if (beg % f->lrecl != 0 || (end % f->lrecl != 0 && end != f->fsize)) {
            char *t = fferrbuf(f);
            snprintf(t, FF_ERRTEXT, "-part offset and length must be multiples of LRECL (%d).",
                     f->lrecl);
            return t;
        }
    } else {
        beg = ffpartline(f, fd, beg);
        end = beg < 0 ? -1 : ffpartline(f, fd, end);
        if (beg < 0 || end < 0) return E_READ;
        if (end < beg) end = beg;
    }
    if (lseek(fd, beg, SEEK_SET) != beg) return E_READ;
    f->partbeg = beg;
    f->partend = end;
    f->bufpos = beg;
    return nullptr;
}

// The bytes a refill may read into room bytes of the buffer: within the part
// when the run reads one part of the file.
static inline int ffpartroom(const FFREC *f, int room) {
    if (!(f->ffpart & FPART_SET)) return room;
    int64_t left = f->partend - f->bufpos;
    if (left <= 0) return 0;
    return left < room ? static_cast<int>(left) : room;
}

// ------------------------------------------------------------ open/close --

// Room that a record needs beyond lrecl in the buffer: the line end of U,
// the block descriptor of V.
static int ffdelims(const FFREC *f) {
    if (f->recfm == RECFM_U) return f->eollen;
    if (f->recfm == RECFM_V && !(f->ffstrm & FSTRM_NOBDW)) return FF_BDWLEN;
    return 0;
}

// Settles lrecl, bufsize and the descriptor length of the file before its
// buffer is made. Returns the error text, or null.
static const char *ffgeom(FFREC *f) {
    // Without EOL= output ends lines with LF, and input takes any of LF, CR, CR LF.
    if (f->recfm == RECFM_U && !f->eol) f->eollen = ffoutput(f) ? 1 : FF_ANYEOL;
    ffdsize(f);
    int delim = ffdelims(f);
    // Lengths beyond this would overflow the buffer arithmetic.
    if (f->lrecl > FF_RECMAX || f->bufsize > FF_RECMAX) return E_TOOBIG;
    if (f->lrecl == 0) {
        if (f->recfm == RECFM_V && (f->ffopt & (FOPT_RBA | FOPT_REC | FOPT_KEY)))
            return E_VKEYLRECL;
        f->lrecl = (f->bufsize ? f->bufsize : FF_DEFBUF) - delim;
        f->ffopt |= FOPT_LRECLDEF;
    }
    if (f->bufsize == 0) {
        f->bufsize = f->lrecl + delim;
        if (f->recfm == RECFM_F && f->bufsize < FF_FMINBUF) f->bufsize = FF_FMINBUF;
    }
    if (f->lrecl <= 0 || f->bufsize < f->lrecl + delim) return E_BUFSMALL;
    // A directory record (its path and name included) is built in the
    // buffer that the found files share.
    if (f->org == ORG_DIR && f->bufsize < FF_DIRRECMAX) f->bufsize = FF_DIRRECMAX;
    // The file header of MFV output goes into the buffer whole.
    if (f->recfm == RECFM_MFV && ffoutput(f) && f->bufsize < MFV_HDRLEN) return E_BUFSMALL;
    return nullptr;
}

// The bytes of the buffer that one transfer uses. The block size (bufsize)
// stays what the file's format needs; a plain disk file read or written in
// sequence moves larger pieces, so that the system is called seldom. Streams
// and devices (a terminal, a pipe, a printer must see each block as it
// comes), keyed files, directories and V output, whose blocks are the file's
// own, keep their block size.
static int ffiolen(const FFREC *f) {
    bool blocks = f->recfm == RECFM_V && ffoutput(f) && !(f->ffstrm & FSTRM_NOBDW);
    bool plain = false;
    struct stat st;
    if (!ffstream(f) && f->fd >= 0 && fstat(f->fd, &st) == 0) plain = S_ISREG(st.st_mode);
    if (!plain || (f->ffkey & FKEY_USED) || blocks || f->org == ORG_DIR || (f->ffdir & FDIR_FOUND))
        return f->bufsize;
    return f->bufsize > FF_IOLEN ? f->bufsize : FF_IOLEN;
}

// Makes the file's buffer once its descriptor is open. A buffer that carries
// the marker right after its first bufsize bytes (the caller's, or a found
// file's share of its directory's) is used as it is, one block at a time.
static void ffbuffer(FFREC *f) {
    if (f->buf && memcmp(f->buf + f->bufsize, bufmark, sizeof bufmark) == 0) {
        f->iolen = f->bufsize;
        return;
    }
    f->iolen = ffiolen(f);
    // A footer held back on a stream takes room beside the longest record.
    if (f->ftrbuf) f->iolen += f->ftrskip;
    int len = f->iolen + FF_BUFXTRA;
    if (len < FF_BUFMIN) len = FF_BUFMIN;
    f->buf = static_cast<char *>(vrkgcore(len, -1, "buf"));
    memcpy(f->buf + f->iolen, bufmark, sizeof bufmark);
    // Output in large transfers (iolen beyond bufsize: a disk file) is
    // written in the background while the next records fill another buffer;
    // input read that way has its next transfers read in the background.
    if (ffoutput(f) && f->iolen > f->bufsize) ffwstart(f);
    bool input_only = (f->mode & FMODE_IN) && !(f->mode & (FMODE_OUT | FMODE_UPD));
    if (input_only && f->iolen > f->bufsize) ffrstart(f);
}

// A name too long for the system to open: an error that names the file,
// for input as for output (a shorter name would be another file).
static char *ffnamelong(FFCB *fcb, FFREC *f) {
    if (f->mode & (FMODE_OUT | FMODE_UPD)) f->ffstat |= FST_OPENFAIL;
    return vrkferrs(fcb, E_OPENFAIL, ENAMETOOLONG);
}

// A file that is another file of the run under another name (other: what
// it is and its name): the open fails with a text that names it; an output
// is marked as failed to open. Returns null.
static char *ffsame(FFCB *fcb, FFREC *f, const char *other) {
    static char said[sizeof E_SAME + 2 * PATH_MAX + 32];  // the last such error of the run
    snprintf(said, sizeof said, E_SAME, other);
    if (f->mode & (FMODE_OUT | FMODE_UPD)) f->ffstat |= FST_OPENFAIL;
    return vrkferrx(fcb, said);
}

// Opens the descriptor of a named file. Returns "Open OK", "NoFile." or null.
static char *ffopenfd(FFCB *fcb, FFREC *f, int append) {
    int flags;
    if (f->mode & FMODE_UPD)
        flags = O_RDWR;
    else if (f->mode & FMODE_IN)
        flags = O_RDONLY;
    else if (f->mode & FMODE_OUT)
        flags = O_WRONLY | O_CREAT | ((f->ffstat & FST_REPLACE) && !append ? O_TRUNC : O_APPEND);
    else
        return vrkferrx(fcb, E_OPENTYPE);
    char name[FF_NAMEMAX];
    int fd = -1;
    if (!ffname(f, name, sizeof name)) return ffnamelong(fcb, f);
    bool named = true;
    int reason = 0;  // why the file could not be opened
    // A run over one part writes its outputs into its own directory, each
    // file afresh: the parts' files are joined into the named file later.
    if (ffoutdir && (flags & O_WRONLY)) {
        int place = 1;
        for (FFREC *w = fcb->ff1st; w && w != f; w = w->next) ++place;
        if (snprintf(name, sizeof name, "%s/o%d", ffoutdir, place) >= static_cast<int>(sizeof name))
            return ffnamelong(fcb, f);
        flags = O_WRONLY | O_CREAT | O_TRUNC;
    }
    // A file found by a directory search is read only when it is a plain
    // file: opening a pipe or a device that a mask happened to match would
    // wait for a writer that never comes.
    struct stat found;
    if ((f->ffdir & FDIR_FOUND) && (stat(name, &found) != 0 || !S_ISREG(found.st_mode)))
        named = false;
    // An output that is a file of the run under another name is not opened:
    // truncating it would destroy what is to be read, or what another
    // output wrote.
    struct stat existing;
    if (ffoutput(f) && stat(name, &existing) == 0 && S_ISREG(existing.st_mode)) {
        const char *other = vrkfsclash(&cmffcb, &existing, f, FS_WRITE);
        if (other) return ffsame(fcb, f, other);
    }
    if (named) {
        do fd = open(name, flags, FF_PERMS);
        while (fd < 0 && errno == EINTR);
        if (fd < 0) reason = errno;
        if (fd < 0 && errno == ENAMETOOLONG) return ffnamelong(fcb, f);
    }
    // An input that the run writes (the list file, an output) would be
    // read while it grows.
    struct stat opened;
    if (fd >= 0 && !ffoutput(f) && fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)) {
        const char *other = vrkfsclash(&cmffcb, &opened, f, FS_READ);
        if (other) {
            close(fd);
            return ffsame(fcb, f, other);
        }
    }
    if (fd < 0) {
        if (f->mode & (FMODE_OUT | FMODE_UPD)) {
            f->ffstat |= FST_OPENFAIL;
            return vrkferrs(fcb, E_OPENFAIL, reason);
        }
        // A file the directory search found is there: not being able to
        // read it is an error of that file.
        if (named && (f->ffdir & FDIR_FOUND)) return vrkferrs(fcb, E_OPENFAIL, reason);
        // Not an error: the file reads as empty. The reason is kept for
        // whoever tells the user why it had no records.
        f->errsys = reason;
        f->ffstat |= FST_EOF | FST_DRAINED | FST_NOTFND;
        // A file that is not there has no bytes a part could hold.
        if ((f->ffpart & FPART_SET) && f->partend > 0) {
            f->fsize = 0;
            f->ffstat |= FST_OPENFAIL;
            return vrkferrx(fcb, ffpartset(f, fd));
        }
        return txtnofile;
    }
    f->fd = fd;
    if (flags & O_APPEND) {
        // Records go after what the file holds; addresses count from its end.
        off_t end = lseek(fd, 0, SEEK_END);
        if (end > 0) f->bufpos = end;
    }
    if ((f->mode & (FMODE_IN | FMODE_UPD)) && !(f->ffdir & FDIR_FOUND)) {
        struct stat st;
        bool plain = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        f->fsize = plain ? st.st_size : 0;
        // A pipe or a device has no size: it is empty only when it ends
        // without delivering anything (ffread).
        if (plain && f->fsize == 0) f->ffstat |= FST_NOTFND;
    }
    if (f->ffpart & FPART_SET) {
        if (const char *err = ffpartset(f, fd)) {
            close(fd);
            f->fd = FF_FDCLOSED;
            f->ffstat |= FST_OPENFAIL;
            return vrkferrx(fcb, err);
        }
    }
    return txtopenok;
}

// Reads at most n bytes of input into dest from the file's stream or
// descriptor: the count, 0 at the end of the data, -1 after a failure
// (errno says why).
static ssize_t ffrawread(const FFREC *f, char *dest, size_t n) {
    if (ffstream(f)) {
        FILE *s = static_cast<FILE *>(f->strm);
        size_t got = fread(dest, 1, n, s);
        return got == 0 && ferror(s) ? -1 : static_cast<ssize_t>(got);
    }
    ssize_t got;
    do got = read(f->fd, dest, n);
    while (got < 0 && errno == EINTR);
    return got;
}

// Reads n bytes of input away: a file header on a stream or a device.
static void ffdiscard(FFREC *f, int64_t n) {
    char scratch[4096];
    while (n > 0) {
        size_t want = n < static_cast<int64_t>(sizeof scratch) ? n : sizeof scratch;
        ssize_t got = ffrawread(f, scratch, want);
        if (got <= 0) break;
        n -= got;
    }
}

// ffskips: an input file's header and footer (HEADER, FOOTER). Its reading
// starts after the header: a plain file is positioned there, a stream or
// device reads it away. A plain file's reading ends before its footer:
// fsize becomes the offset where the records end. On a stream the last
// bytes read are held back in ftrbuf until the data ends, for they may be
// the footer. A file of no more bytes than these reads as empty.
static void ffskips(FFREC *f) {
    if (!(f->mode & (FMODE_IN | FMODE_UPD)) || (f->hdrskip == 0 && f->ftrskip == 0)) return;
    struct stat st;
    bool plain = !ffstream(f) && fstat(f->fd, &st) == 0 && S_ISREG(st.st_mode);
    if (plain) {
        int64_t end = st.st_size - f->ftrskip;
        f->fsize = end > f->hdrskip ? end : f->hdrskip;
        if (f->fsize == f->hdrskip) f->ffstat |= FST_NOTFND;
        if (lseek(f->fd, f->hdrskip, SEEK_SET) != f->hdrskip) f->ffstat |= FST_NOTFND;
    } else {
        ffdiscard(f, f->hdrskip);
        if (f->ftrskip > 0 && !f->ftrbuf)
            f->ftrbuf = static_cast<char *>(vrkgcore(f->ftrskip, 0, "ftr"));
        f->ftrheld = 0;
    }
    f->bufpos = f->hdrskip;
}

// Opens the current file (F_OPEN). append: an implicit reopen on a write,
// which must not replace what the file already received.
static char *ffopen(FFCB *fcb, FFREC *f, int append) {
    if (f->ffstat & FST_OPEN) {
        if (!(f->ffstat & (FST_REOPEN | FST_NOTFND))) return vrkferrx(fcb, E_OPEN2);
        // Reopening an open file: its buffered output goes out first.
        ffclose(fcb, f);
        if (fcb->errmsg) return nullptr;
    }
    // Allocation gives every data file its format before it is opened.
    if (f->org != ORG_DIR && (f->recfm < RECFM_F || f->recfm > RECFM_MFV)) errlogic(LOGIC_FIORECFM);
    f->ffstat &= ~FST_OPENCLR;
    const char *err = ffgeom(f);
    if (err) return vrkferrx(fcb, err);
    f->bufleft = f->bufused = f->reccnt = f->wrcnt = 0;
    f->bufpos = 0;
    f->blklen = f->blkused = f->eolseen = 0;
    f->fftab = 0;
    if ((f->ffpart & FPART_SET) && (ffstream(f) || f->org != ORG_SEQ)) {
        f->ffstat |= FST_OPENFAIL;
        return vrkferrx(fcb, E_PARTSTRM);
    }
    if (ffstream(f)) {
        if (!f->strm) {
            if (f->mode & (FMODE_OUT | FMODE_UPD)) {
                f->ffstat |= FST_OPENFAIL;
                return vrkferrx(fcb, E_OPENFAIL);
            }
            f->ffstat |= FST_EOF | FST_DRAINED | FST_NOTFND;
            return txtnofile;
        }
    } else if (f->org != ORG_DIR) {
        char *r = ffopenfd(fcb, f, append);
        if (r != txtopenok) return r;
    }
    if (f->org != ORG_DIR) ffskips(f);
    ffbuffer(f);
    f->ffstat |= FST_OPEN | FST_OPENED;
    return txtopenok;
}

// Walks the records with a length at their start (V without blocks, V2,
// MFV) in len bytes from p: their count, and in *end the bytes they take.
static int ffwalk(const FFREC *f, const char *buf, int p, int len, int *end) {
    int n = 0;
    int h = f->rdwlen;  // the format's own size, or the stated one (ffdsize)
    *end = p;
    while (p + h <= len) {
        const char *q = buf + p;
        int64_t d;  // the record's whole length, MFV padding included
        if (!(f->rdwlay & FDSC_OWN))
            d = ffdwhole(f, q);
        else if (f->recfm == RECFM_MFV)
            d = valmfv(q) + (-valmfv(q) & (FF_ALIGN - 1));
        else
            d = ffget2(q) + (f->recfm == RECFM_V2 ? FF_RDW2 : 0);
        if (d < h || d > len - p) break;
        p += static_cast<int>(d);
        ++n;
        *end = p;
    }
    return n;
}

// ffwhole: the whole records at the start of the first len bytes of an
// output buffer of f that goes to file offset at: their count, and in *end
// the bytes they take. What a write that stopped short left on the file is
// cut back to them. A block of V is whole or not at all: its descriptor
// counts all of it.
int ffwhole(const FFREC *f, const char *buf, int len, int64_t at, int *end) {
    *end = 0;
    if (len <= 0) return 0;
    switch (f->recfm) {
        case RECFM_F: {
            int n = f->lrecl > 0 ? len / f->lrecl : 0;
            *end = n * f->lrecl;
            return n;
        }
        case RECFM_U: {
            // Lines as a reader finds them: each line end ends one.
            const char *eol = f->eol ? f->eol : "\n";
            int el = f->eol ? f->eollen : 1;
            if (el <= 0) return 0;
            int n = 0;
            for (int i = 0; i + el <= len;) {
                if (memcmp(buf + i, eol, el) != 0) {
                    ++i;
                    continue;
                }
                i += el;
                ++n;
                *end = i;
            }
            return n;
        }
        case RECFM_V:
            if (!(f->ffstrm & FSTRM_NOBDW)) return 0;
            return ffwalk(f, buf, 0, len, end);
        case RECFM_MFV:
            // The file header leads the first buffer; it is no record.
            if (at == 0 && len < MFV_HDRLEN) return 0;
            return ffwalk(f, buf, at == 0 ? MFV_HDRLEN : 0, len, end);
        default: return ffwalk(f, buf, 0, len, end);
    }
}

// After a write that stopped short: the file is cut back to the last whole
// record the buffer at file offset at put on it (a plain file only), and
// the number of those records is returned.
int ffcutback(const FFREC *f, int fd, const char *buf, int done, int64_t at) {
    int end = 0;
    int n = ffwhole(f, buf, done, at, &end);
    struct stat st;
    if (end < done && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // Nothing to do when even that fails: the count stays the lower one.
        if (ftruncate(fd, at + end) != 0) return 0;
    }
    return n;
}

// writeok: writes the bufused bytes of the output buffer to the file (or
// its stream). A full write advances bufpos; a failed or short one sets
// errcode 16, cuts a record it left half written off the file and counts
// only the records on it. Either way the buffer is empty afterwards.
// Returns 1 or 0.
int writeok(FFREC *f) {
    if (f->ffw) return ffwhandover(f);
    int want = f->bufused;
    int done = 0;
    if (ffstream(f)) {
        // The stream's own buffer goes out with each of ours, so that a
        // failure (a reader that went away) is seen by the write that has it
        // and the records counted are the ones that left.
        FILE *s = static_cast<FILE *>(f->strm);
        errno = 0;
        done = s ? static_cast<int>(fwrite(f->buf, 1, want, s)) : 0;
        if (s && fflush(s) != 0) done = 0;
        if (done != want) f->errsys = errno;
    } else {
        while (done < want) {
            ssize_t n = write(f->fd, f->buf + done, want - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) f->errsys = errno;
            if (n <= 0) break;
            done += static_cast<int>(n);
        }
    }
    f->bufused = 0;
    if (done != want) {
        // The buffer's records are not (all) on the file. What reached a
        // stream cannot be told.
        f->errcode = FF_ERRWRITE;
        int kept = ffstream(f) ? 0 : ffcutback(f, f->fd, f->buf, done, f->bufpos);
        f->reccnt = f->wrcnt + kept;
        return 0;
    }
    f->wrcnt = f->reccnt;
    f->bufpos += done;
    return 1;
}

// Closes the current file (F_CLOSE) when it is open: the last output buffer
// is written first (a failure stops the close), the descriptor is closed and
// the buffer released (found files use their directory's buffer).
static void ffclose(FFCB *fcb, FFREC *f) {
    f->ffquick = 0;
    if (!(f->ffstat & FST_OPEN)) return;
    int isstream = ffstream(f);
    if (!isstream && f->fd < 0 && f->org != ORG_DIR) return;
    bool lastfailed = false;
    if (ffoutput(f) && f->bufused > 0 && f->errcode != FF_ERRWRITE) {
        f->errsys = 0;
        lastfailed = !writeok(f);
    }
    // Everything handed to the background writer must be on the file
    // before it is closed; a failure there stops the close like a failed
    // last write. The ring is given back in either case, or it would stay
    // counted against the files written in the background.
    if (f->ffw && !ffwfinish(f)) lastfailed = true;
    if (lastfailed) {
        vrkferrs(fcb, E_WRFINAL, f->errsys);
        return;
    }
    if (isstream) {
        // A stream keeps what it was given in its own buffer: only its flush
        // shows whether the data arrived.
        FILE *s = static_cast<FILE *>(f->strm);
        errno = 0;
        if (ffoutput(f) && s && f->errcode != FF_ERRWRITE && (fflush(s) != 0 || ferror(s))) {
            f->errcode = FF_ERRWRITE;
            vrkferrs(fcb, E_WRFINAL, errno);
            return;
        }
    } else if (f->fd >= 0) {
        ffrstop(f);  // no read may be under way on a closed descriptor
        close(f->fd);
        f->fd = FF_FDCLOSED;
    }
    f->ffstat &= ~FST_OPEN;
    f->ffstat |= FST_CLOSED;
    if (f->org == ORG_DIR) dirclose(f);
    if (!(f->ffdir & FDIR_FOUND)) {
        vrkgcorf(&f->buf, "ffbf");
        f->iolen = 0;
    }
}

// vrkfio_end: the run ends before its finish phase (a logic error, a
// failure of the list file): every output file of fcb's chain is closed as
// at the end of the run, so each record handed to it is on its file, the
// last buffer and the background writer's buffers included. A failure is
// reported as at any close. Input files are left to the end of the process.
void vrkfio_end(FFCB *fcb) {
    FFREC *current = fcb->ffcur;
    for (FFREC *f = fcb->ff1st; f != nullptr; f = f->next) {
        if (!(f->ffstat & FST_OPEN) || !ffoutput(f)) continue;
        fcb->ffcur = f;
        ffclose(fcb, f);
    }
    fcb->ffcur = current;
    vrkfio_drain();
}

// ---------------------------------------------------------------- refill --

// Reads one line of a terminal into dest (at most room bytes); the count.
static int ffgetline(FILE *s, char *dest, int room) {
    int n = 0;
    while (n < room) {
        int c = getc(s);
        if (c == EOF) break;
        dest[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    return n;
}

// Stream input with a footer: a refill that holds the last ftrskip bytes
// read back in ftrbuf, where they go in front of the next bytes read, until
// the data ends and they are the footer. Reads until some bytes are given
// or the data ends. As topupbuf.
static char *fftopheld(FFCB *fcb, FFREC *f) {
    for (;;) {
        char *dest = f->buf + f->bufleft;
        memcpy(dest, f->ftrbuf, f->ftrheld);
        int room = f->iolen - f->bufleft - f->ftrheld;
        long got = 0;
        if (room > 0) {
            ssize_t n = ffrawread(f, dest + f->ftrheld, room);
            if (n < 0) vrkferrs(fcb, E_READ, errno);
            got = n > 0 ? n : 0;
        }
        long total = f->ftrheld + got;
        int keep = total < f->ftrskip ? static_cast<int>(total) : f->ftrskip;
        memcpy(f->ftrbuf, dest + total - keep, keep);
        f->ftrheld = keep;
        long given = total - keep;
        f->bufpos += given;
        f->bufleft += static_cast<int>(given);
        memset(f->buf + f->bufleft, 0, f->iolen - f->bufleft);
        if (got == 0) f->ffstat |= FST_DRAINED;  // what is held is the footer
        if (given > 0 || got == 0 || room <= 0) break;
    }
    if (f->bufleft > 0) return f->buf;
    f->ffstat |= FST_EOF;
    if (!(f->ffkey & FKEY_KEEPOPEN)) ffclose(fcb, f);
    f->rba = f->bufpos;
    return nullptr;
}

// topupbuf: refills the current file's buffer: the unread tail moves to its
// start and the free part after it is read. When the buffer ends up empty
// the file is closed (unless kept open for keyed reads), rba is set to the
// end and the result is null; otherwise the buffer. A read error is
// reported and ends the file.
char *topupbuf(FFCB *fcb) {
    FFREC *f = fcb->ffcur;
    if (f->bufused > 0 && f->bufleft > 0) memmove(f->buf, f->buf + f->bufused, f->bufleft);
    f->bufused = 0;
    char *dest = f->buf + f->bufleft;
    int room = f->iolen - f->bufleft;
    int lines = (f->ffstrm & FSTRM_LINE) != 0;
    long got = 0;
    // A plain file with a footer is read up to where its records end.
    if (f->ftrskip > 0 && !f->ftrbuf && f->fsize - f->bufpos < room)
        room = f->fsize > f->bufpos ? static_cast<int>(f->fsize - f->bufpos) : 0;
    if (f->ftrbuf && !ffexhausted(f)) return fftopheld(fcb, f);
    if (room <= 0 && f->ftrskip > 0 && !f->ftrbuf) f->ffstat |= FST_DRAINED;
    int want = ffpartroom(f, room);  // a part ends like a file that ends there
    if (want > 0 && !ffexhausted(f)) {
        if (ffstream(f)) {
            FILE *s = static_cast<FILE *>(f->strm);
            if (lines) {
                got = ffgetline(s, dest, want);
                // In-stream data ends at a line "/*".
                int n = static_cast<int>(got);
                if (f->name[0] == 'C' && (ffslashstar(dest, n, ' ') || ffslashstar(dest, n, '\n')))
                    got = 0;
            } else {
                got = static_cast<long>(fread(dest, 1, want, s));
            }
            if (got == 0 && ferror(s)) vrkferrs(fcb, E_READ, errno);
        } else {
            ssize_t n;
            if (f->ffr)
                n = ffrtake(f, dest, want);
            else
                do n = read(f->fd, dest, want);
                while (n < 0 && errno == EINTR);
            if (n < 0) vrkferrs(fcb, E_READ, errno);
            got = n > 0 ? n : 0;
        }
    }
    if (got > 0) {
        f->bufpos += got;
        f->bufleft += static_cast<int>(got);
    } else if (room > 0) {
        f->ffstat |= FST_DRAINED;
    }
    if (!lines) memset(f->buf + f->bufleft, 0, f->iolen - f->bufleft);
    // The end-of-file character ends only the file itself, not a part of it.
    bool file_end = !(f->ffpart & FPART_SET) || f->partend >= f->fsize;
    if (f->bufleft <= 1 && file_end && static_cast<unsigned char>(f->buf[0]) == FF_EOF1A)
        f->bufleft = 0;
    if (f->bufleft > 0) return f->buf;
    f->ffstat |= FST_EOF;
    if (!(f->ffkey & FKEY_KEEPOPEN)) ffclose(fcb, f);
    f->rba = f->bufpos;
    return nullptr;
}

// ------------------------------------------------------- record helpers --

// getrba: the file offset of the record just read (with NORDW, of its
// descriptor).
int64_t getrba(const FFREC *f) {
    int64_t rba = f->bufpos - f->bufleft - f->reclen - f->eolseen;
    if (f->ffrdw & FRDW_STRIP) rba -= f->rdwlen;
    return rba;
}

// A record descriptor word: its length, when bytes 2-3 are zero, it covers
// the key and it is within lrecl; else 0.
static int ffrdwrec(const FFREC *f, const char *p) {
    if (!ffzero2(p)) return 0;
    int n = ffget2(p);
    if (n < f->keypos + f->keylen || n > f->lrecl) return 0;
    return n;
}

// valrdw: checks the descriptor word at p. A record descriptor (length up to
// lrecl) gives its length; a longer word is taken for a block descriptor
// only while no block is open, descriptors are on, it fits the buffer and
// the word after it is a record descriptor of at least 4. Else 0.
int valrdw(const FFREC *f, const char *p) {
    if (!ffzero2(p)) return 0;
    int n = ffget2(p);
    if (n < f->keypos + f->keylen) return 0;
    if (n <= f->lrecl) return n;
    if ((f->ffstrm & FSTRM_NOBDW) || n > f->bufsize || f->blklen != 0) return 0;
    return ffrdwrec(f, p + FF_BDWLEN) >= FF_RDWV ? n : 0;
}

// valmfv: the whole length of an MFV record (2 header bytes included).
int valmfv(const char *p) {
    const unsigned char *u = reinterpret_cast<const unsigned char *>(p);
    return ((u[0] & FF_MFVLENHI) * 256 + u[1]) + FF_RDW2;
}

// tabxpand: copies src to dest replacing each tab character by blanks up to
// the next multiple of width (at least one). Returns the output length, or 0
// when dest is too small for all of it.
int tabxpand(char *dest, int destlen, const char *src, int srclen, int tabch, int width) {
    int in = 0;
    int out = 0;
    if (width <= 0) return 0;
    while (in < srclen && out < destlen) {
        unsigned char c = static_cast<unsigned char>(src[in++]);
        if (c == static_cast<unsigned char>(tabch)) {
            int stop = (out / width + 1) * width;
            if (stop > destlen) return 0;
            memset(dest + out, ' ', stop - out);
            out = stop;
        } else {
            dest[out++] = static_cast<char>(c);
        }
    }
    return in == srclen ? out : 0;
}

// Consumes n bytes of the unread buffer.
static inline void ffeat(FFREC *f, int n) {
    f->bufused += n;
    f->bufleft -= n;
}

// ----------------------------------------------------------- read U ------

#if defined(__x86_64__) && defined(__GNUC__)
// rdscanlow 64 bytes at a time, where the processor compares 64 bytes at
// once: the last piece through a mask that keeps to limit.
__attribute__((target("avx512f,avx512bw"))) static int rdscanwide(const char *p, int i, int limit) {
    const __m512i low = _mm512_set1_epi8('\r');
    while (i + 64 <= limit) {
        __mmask64 hits = _mm512_cmple_epu8_mask(_mm512_loadu_si512(p + i), low);
        if (hits != 0) return i + __builtin_ctzll(hits);
        i += 64;
    }
    if (i < limit) {
        __mmask64 part = (~0ULL) >> (64 - (limit - i));
        __m512i bytes = _mm512_maskz_loadu_epi8(part, p + i);
        __mmask64 hits = _mm512_mask_cmple_epu8_mask(part, bytes, low);
        return hits != 0 ? i + __builtin_ctzll(hits) : limit;
    }
    return limit;
}

static bool rdwide() {
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return has;
}
#endif

// The first position from i below limit whose byte is at or below CR (tab,
// LF and CR all are), else limit. Lines are scanned 64 or 16 bytes at a
// time where the processor has the vector instructions, else a word at a
// time: a word passes when none of its bytes is below CR + 1.
static int rdscanlow(const char *p, int i, int limit) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (rdwide()) return rdscanwide(p, i, limit);
#endif
#if defined(__SSE2__)
    const __m128i low = _mm_set1_epi8('\r');
    while (i + 16 <= limit) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, low), v));
        if (hits != 0) return i + __builtin_ctz(static_cast<unsigned>(hits));
        i += 16;
    }
#endif
    const uint64_t ones = ~0ULL / 0xff;  // 0x0101...01
    const uint64_t below = ones * ('\r' + 1);
    const uint64_t highs = ones * 0x80;
    while (i + static_cast<int>(sizeof(uint64_t)) <= limit) {
        uint64_t w;
        memcpy(&w, p + i, sizeof w);
        if ((w - below) & ~w & highs) break;
        i += sizeof w;
    }
    const unsigned char *u = reinterpret_cast<const unsigned char *>(p);
    while (i < limit && u[i] > '\r') ++i;
    return i;
}

// Scans for a line ended by LF, CR or CR LF. Sets *len (scanned length) and
// *le (line end length, 0 none). Returns RD_OK or RD_RETRY.
static int rdanyeol(FFREC *f, const char *p, int limit, int *len, int *le) {
    int n = f->bufleft;
    for (int i = rdscanlow(p, 0, limit); i < limit; i = rdscanlow(p, i + 1, limit)) {
        unsigned char c = static_cast<unsigned char>(p[i]);
        if (c == '\t') f->fftab |= FTAB_SEEN;
        if (c == '\n') {
            *len = i;
            *le = LE_ONE;
            return RD_OK;
        }
        if (c != '\r') continue;
        *len = i;
        if (i > f->lrecl) {
            *le = 0;
            return RD_OK;
        }
        if (i + 1 < n) {
            *le = p[i + 1] == '\n' ? LE_CRLF : LE_ONE;
            return RD_OK;
        }
        if (ffcanfill(f)) return RD_RETRY;
        *le = LE_ONE;
        return RD_OK;
    }
    *len = limit;
    *le = 0;
    return RD_OK;
}

// Scans for the given line-end string. As rdanyeol.
static int rdgiveneol(FFREC *f, const char *p, int limit, int *len, int *le) {
    int n = f->bufleft;
    int el = f->eollen;
    char first = f->eol[0];
    for (int i = 0; i < limit; ++i) {
        char c = p[i];
        if (c != first && c != '\t') continue;
        if (c == '\t') f->fftab |= FTAB_SEEN;
        if (c != first) continue;
        if (n - i >= el) {
            if (memcmp(p + i, f->eol, el) == 0) {
                *len = i;
                *le = el;
                return RD_OK;
            }
        } else if (ffcanfill(f)) {
            return RD_RETRY;
        }
    }
    *len = limit;
    *le = 0;
    return RD_OK;
}

// Reads one U record (a line, or an EOL=NO record of curlrecl bytes).
FF_HOT static int rdu(FFCB *fcb, FFREC *f, FFGOT *got) {
    char *p = f->buf + f->bufused;
    int len = 0;
    int le = 0;
    f->ffstat &= ~FST_TRUNC;
    if (f->eol && f->eollen == 0) {
        // EOL=NO: the caller says how long the record is.
        if (f->curlrecl < 1) {
            vrkferrx(fcb, E_EOLNO);
            return RD_ERR;
        }
        len = f->curlrecl < f->bufsize ? f->curlrecl : f->bufsize;
        if (len > f->bufleft) {
            if (!ffexhausted(f)) return RD_RETRY;
            len = f->bufleft;
        }
    } else {
        int want = f->lrecl + f->eollen;
        int limit = want < f->bufleft ? want : f->bufleft;
        int rc = f->eol ? rdgiveneol(f, p, limit, &len, &le) : rdanyeol(f, p, limit, &len, &le);
        if (rc != RD_OK) return rc;
        if (le == 0 && limit < want) {
            if (!ffexhausted(f)) return RD_RETRY;
            len = limit;
        }
        // A line longer than lrecl is cut; its rest is the next record.
        if (len > f->lrecl) {
            len = f->lrecl;
            le = 0;
            f->ffstat |= FST_TRUNC;
        }
    }
    ffeat(f, len + le);
    if (f->ffopt & FOPT_RESYNC) {
        // Positioned into a line: the rest of it is skipped.
        f->ffopt &= ~FOPT_RESYNC;
        return RD_AGAIN;
    }
    if ((f->ffstrm & FSTRM_CARD) && ffslashstar(p, len, ' ')) {
        // In-stream data ends here; the line stays for whoever reads next.
        ffeat(f, -(len + le));
        f->rba = f->bufpos - f->bufleft;
        return RD_EOF;
    }
    if (len > f->maxrec) f->maxrec = len;
    got->rec = p;
    got->len = len;
    got->trail = le;
    return RD_OK;
}

// ----------------------------------------------------------- read F ------

FF_HOT static int rdf(FFREC *f, FFGOT *got) {
    int len = f->lrecl;
    if (f->bufleft < len) {
        if (!ffexhausted(f)) return RD_RETRY;
        len = f->bufleft;
    }
    got->rec = f->buf + f->bufused;
    got->len = len;
    got->trail = 0;
    ffeat(f, len);
    return RD_OK;
}

// ------------------------------------------------------ read V, V2, MFV --

// What a descriptor error names after its text and the record's place.
enum : int {
    DD_LENGTH,  // the length the descriptor gives
    DD_BYTES,   // the descriptor's bytes, when it gives none
    DD_BLOCK,   // a block longer than the buffer, and the BLKSIZE that reads it
    DD_LEFT,    // the bytes left at the end of the file
    DD_NEXT,    // the first record's length, after which no descriptor follows
};

// The offset in the file of the unread buffer's first byte.
static inline int64_t ffhere(const FFREC *f) {
    return f->bufpos - f->bufleft;
}

// rddescerr: reports a descriptor that the file's layout makes impossible:
// text, then the number of the record, the offset of the word at the read
// position (plus ahead bytes, for the word after the first record) and,
// by kind, what it holds (len: the number it gives). Returns RD_ERR.
static int rddescerr(FFCB *fcb, FFREC *f, const char *text, int kind, int64_t len, int ahead = 0) {
    char *t = fferrbuf(f);
    long long at = ffhere(f);
    int n = snprintf(t, FF_ERRTEXT, "%s Record %d at offset %lld: ", text, f->reccnt + 1, at);
    const unsigned char *w = reinterpret_cast<const unsigned char *>(f->buf + f->bufused + ahead);
    long long l = len;
    switch (kind) {
        case DD_LENGTH: snprintf(t + n, FF_ERRTEXT - n, "length %lld.", l); break;
        case DD_BLOCK:
            snprintf(t + n, FF_ERRTEXT - n, "block length %lld; BLKSIZE=%lld reads it.", l, l);
            break;
        case DD_LEFT:
            snprintf(t + n, FF_ERRTEXT - n, "%lld byte%s left.", l, l == 1 ? "" : "s");
            break;
        default: {
            const char *word = f->recfm == RECFM_V2 ? "prefix" : "descriptor";
            if (kind == DD_NEXT)
                n += snprintf(t + n, FF_ERRTEXT - n, "length %lld, then at offset %lld no %s but ",
                              l, at + ahead, word);
            else
                n += snprintf(t + n, FF_ERRTEXT - n, "%s ", word);
            n += snprintf(t + n, FF_ERRTEXT - n, "X'");
            for (int i = 0; i < f->rdwlen && n < FF_ERRTEXT - 4; ++i)
                n += snprintf(t + n, FF_ERRTEXT - n, "%02X", w[i]);
            snprintf(t + n, FF_ERRTEXT - n, "'.");
        }
    }
    vrkferrx(fcb, t);
    return RD_ERR;
}

// The number that the record descriptor at p holds in its length field, as
// a dump would show it: for errors.
static int64_t ffdshown(const FFREC *f, const char *p) {
    return (f->rdwlay & FDSC_OWN) ? ffget2(p) : ffdnum(p, f->rdwlen, f->rdwlay);
}

// ffgrow: the buffer of a V input file that was given no BLKSIZE grows to
// the longest block its format allows (FF_VBMAX), so that a descriptor of
// need bytes that the default buffer cannot hold is read; an LRECL taken
// from the buffer grows with it. False when it may not grow: BLKSIZE given,
// a length beyond the format's, the buffer of a directory shared, keyed or
// positioned reads under way.
static bool ffgrow(FFREC *f, int64_t need) {
    if (f->recfm != RECFM_V || (f->ffopt & FOPT_BLKSIZE) || need > FF_VBMAX || need <= 0)
        return false;
    if ((f->ffdir & FDIR_FOUND) || (f->ffkey & FKEY_USED) || f->bufsize >= FF_VBMAX) return false;
    if (f->iolen < FF_VBMAX) {
        if (f->ffr) return false;  // a read-ahead buffer keeps its size
        char *grown = static_cast<char *>(vrkgcore(int{FF_VBMAX} + FF_BUFXTRA, 0, "buf"));
        memcpy(grown, f->buf + f->bufused, f->bufleft);
        memcpy(grown + FF_VBMAX, bufmark, sizeof bufmark);
        vrkgcorf(&f->buf, "ffbf");
        f->buf = grown;
        f->bufused = 0;
        f->iolen = FF_VBMAX;
    }
    if (f->ffopt & FOPT_LRECLDEF) f->lrecl = FF_VBMAX - ffdelims(f);
    f->bufsize = FF_VBMAX;
    return true;
}

// Takes a block descriptor at the current position when the word after it
// is a record descriptor that fits inside it. d: the current word's length.
static int rdbdw(FFREC *f, int d) {
    const char *p = f->buf + f->bufused;
    if (f->blklen != 0 || (f->ffstrm & FSTRM_NOBDW) || f->bufleft < FF_VLOOK) return d;
    int r = ffrdwrec(f, p + FF_BDWLEN);
    if (r < FF_RDWV || r + FF_BDWLEN > d) return d;
    if (d > f->maxblk) f->maxblk = d;
    f->blklen = d;
    f->blkused = FF_BDWLEN;
    ffeat(f, FF_BDWLEN);
    return r;
}

// Opens a block of d bytes whose descriptor is at the read position.
static void rdopenblk(FFREC *f, int d) {
    if (d > f->maxblk) f->maxblk = d;
    f->blklen = d;
    f->blkused = FF_BDWLEN;
    ffeat(f, FF_BDWLEN);
}

// A V read after positioning that found no record start: not found at the
// end of the file for a positioned read, else an error.
static int rdnordw(FFCB *fcb, FFREC *f, int why) {
    if (why == FR_VERIFY) {
        vrkferrx(fcb, E_VERIFY);
    } else if ((ffexhausted(f) || f->bufpos >= f->fsize) && !(f->ffstrm & FSTRM_INTERN)) {
        f->rba = f->fsize;
        keynotf(fcb);
    } else {
        vrkferrx(fcb, E_NORDW);
    }
    return RD_ERR;
}

// Whether the reading of f stands at its first record: no record read
// since the data's start, where a block may just have been opened.
static bool rdfirst(const FFREC *f) {
    if (f->reccnt != 0 || (f->ffstrm & FSTRM_INTERN) || (f->ffkey & FKEY_USED)) return false;
    int64_t start = f->hdrskip + ((f->blklen != 0 && f->blkused == FF_BDWLEN) ? FF_BDWLEN : 0);
    return ffhere(f) == start;
}

// A descriptor too long for the own V layout at p (valrdw refused it): a
// block or record beyond the buffer grows the buffer when it may (RD_RETRY)
// or is reported with the BLKSIZE that reads it (RD_ERR); RD_OK when the
// word is not a descriptor that is merely too long.
static int rdvlong(FFCB *fcb, FFREC *f, const char *p) {
    if (!ffzero2(p) || f->blklen != 0) return RD_OK;
    int n = ffget2(p);
    bool blocks = !(f->ffstrm & FSTRM_NOBDW);
    int r = f->bufleft >= FF_VLOOK && ffzero2(p + FF_BDWLEN) ? ffget2(p + FF_BDWLEN) : 0;
    if (blocks && r >= FF_RDWV && r + FF_BDWLEN <= n && n > f->bufsize) {
        if (ffgrow(f, n)) return RD_RETRY;
        return rddescerr(fcb, f, E_BADRDW, DD_BLOCK, n);
    }
    if ((!blocks || rdfirst(f)) && n > f->lrecl && (f->ffopt & FOPT_LRECLDEF) && ffgrow(f, n))
        return RD_RETRY;
    return RD_OK;
}

// The next V record's descriptor in the own layout: a block descriptor in
// front of it opens a block. *d: the record's whole length.
static int rdvown(FFCB *fcb, FFREC *f, int *d) {
    const char *p = f->buf + f->bufused;
    int n = valrdw(f, p);
    if (n < FF_RDWV) {
        int rc = rdvlong(fcb, f, p);
        if (rc != RD_OK) return rc;
        return ffzero2(p) ? rddescerr(fcb, f, E_BADRDW, DD_LENGTH, ffget2(p))
                          : rddescerr(fcb, f, E_BADRDW, DD_BYTES, 0);
    }
    bool atstart = f->reccnt == 0 && ffhere(f) == f->hdrskip;
    *d = rdbdw(f, n);
    // A file whose first record has no block descriptor has none: later
    // records whose data looks like a descriptor are not taken for blocks.
    if (atstart && f->blklen == 0 && !(f->ffstrm & FSTRM_BDW)) f->ffstrm |= FSTRM_NOBDW;
    return RD_OK;
}

// The next V record's descriptor in a stated layout: a block descriptor (in
// its own layout) in front of it opens a block when the record descriptor
// after it fits inside. *d: the record's whole length.
static int rdvlaid(FFCB *fcb, FFREC *f, int *d) {
    if (f->blklen == 0 && !(f->ffstrm & FSTRM_NOBDW)) {
        const char *p = f->buf + f->bufused;
        int64_t b = ffbwhole(f, p);
        bool room = f->bufleft >= FF_BDWLEN + f->rdwlen;
        int64_t r = room ? ffdwhole(f, p + FF_BDWLEN) : -1;
        bool block = b >= 0 && r >= f->rdwlen && r + FF_BDWLEN <= b;
        bool atstart = f->reccnt == 0 && ffhere(f) == f->hdrskip;
        if (block && b > f->bufsize) {
            if (ffgrow(f, b)) return RD_RETRY;
            return rddescerr(fcb, f, E_BADRDW, DD_BLOCK, ffdnum(p, FF_BDWLEN, f->bdwlay));
        }
        if (block)
            rdopenblk(f, static_cast<int>(b));
        else if (atstart && !(f->ffstrm & FSTRM_BDW))
            f->ffstrm |= FSTRM_NOBDW;
    }
    const char *p = f->buf + f->bufused;
    int64_t w = ffdwhole(f, p);
    if (w < 0) return rddescerr(fcb, f, E_BADRDW, DD_BYTES, 0);
    if (w < f->keypos + f->keylen || w > f->lrecl) {
        bool mayrgrow = f->blklen == 0 && (f->ffopt & FOPT_LRECLDEF) && w > f->lrecl;
        if (mayrgrow && ffgrow(f, w)) return RD_RETRY;
        return rddescerr(fcb, f, E_BADRDW, DD_LENGTH, ffdshown(f, p));
    }
    *d = static_cast<int>(w);
    return RD_OK;
}

// The next V record's descriptor: a positioned read first finds a record
// start, then the descriptor in the file's layout. Returns RD_OK with the
// record's whole length in *d, RD_RETRY or RD_ERR.
static int rdvdesc(FFCB *fcb, FFREC *f, int *d) {
    if (f->ffopt & FOPT_RESYNC) {
        // Positioned into the middle of the file: the next record starts
        // where a chain of valid descriptors begins.
        int skip = findrdw(fcb, f, 0);
        if (skip < 0) return rdnordw(fcb, f, skip);
        ffeat(f, skip);
        f->ffopt &= ~FOPT_RESYNC;
        if (f->bufleft < FF_VLOOK && ffcanfill(f)) return RD_RETRY;
    }
    return ffownlay(f) ? rdvown(fcb, f, d) : rdvlaid(fcb, f, d);
}

// The next V2 record's whole length in the file's layout; RD_ERR after
// reporting a prefix its layout makes impossible.
static int rdv2desc(FFCB *fcb, FFREC *f, int *d) {
    const char *p = f->buf + f->bufused;
    if (f->rdwlay & FDSC_OWN) {
        *d = ffget2(p) + FF_RDW2;
        return RD_OK;
    }
    int64_t whole = ffdwhole(f, p);
    if (whole < 0) return rddescerr(fcb, f, E_BADPFX, DD_BYTES, 0);
    // Longer than any buffer: the buffer check below reports it.
    *d = whole > f->bufsize ? f->bufsize + 1 : static_cast<int>(whole);
    return RD_OK;
}

// Whether a descriptor of f can stand at the word ahead bytes into the
// unread buffer, where the record read before it ends: inside a block a
// record descriptor, elsewhere a record or a block descriptor (V); a prefix
// of the stated layout (V2, whose own 2-byte length any 2 bytes can be).
static bool rdnextok(const FFREC *f, int ahead) {
    const char *q = f->buf + f->bufused + ahead;
    if (f->recfm == RECFM_V2) return (f->rdwlay & FDSC_OWN) || ffdwhole(f, q) >= 0;
    if (ffownlay(f)) return ffzero2(q) && ffget2(q) >= FF_RDWV;
    bool inblock = f->blklen != 0 && f->blkused + ahead < f->blklen;
    if (ffdwhole(f, q) >= f->rdwlen) return true;
    return !inblock && !(f->ffstrm & FSTRM_NOBDW) && ffbwhole(f, q) >= FF_BDWLEN + f->rdwlen;
}

// The first record of a file is handed over only when a descriptor follows
// it (or the data ends): a file read in another layout than its own shows
// that at once, instead of a first record of a wrong length. d and pad: the
// record's whole length and padding. RD_OK, RD_RETRY or RD_ERR.
static int rdcheckfirst(FFCB *fcb, FFREC *f, int d, int pad) {
    if (f->recfm == RECFM_MFV || !rdfirst(f)) return RD_OK;
    int ahead = d + pad;
    if (f->bufleft < ahead + f->rdwlen) {
        bool fits = ahead + f->rdwlen <= f->iolen;
        return fits && !ffexhausted(f) ? RD_RETRY : RD_OK;
    }
    if (rdnextok(f, ahead)) return RD_OK;
    const char *text = f->recfm == RECFM_V2 ? E_BADPFX : E_BADRDW;
    return rddescerr(fcb, f, text, DD_NEXT, ffdshown(f, f->buf + f->bufused), ahead);
}

// The first record of an MFV file is its header: kept, not handed over. A
// reopened file meets its header again and skips it. On a stream strm is
// the stream, so no copy is kept there. p: the record of len bytes just
// consumed. Returns RD_AGAIN for a header, RD_OK for a record, RD_ERR.
static int rdmfvhdr(FFCB *fcb, FFREC *f, const char *p, int len) {
    if (ffhere(f) - len != f->hdrskip) return RD_OK;
    int ishdr = (static_cast<unsigned char>(p[0]) & FF_MFVHDRBITS) == FF_MFVHDRBITS;
    int copied = !ffstream(f) && f->strm;
    if (!ishdr && !copied) {
        vrkferrx(fcb, E_MFVHDR);
        return RD_ERR;
    }
    if (!ishdr) return RD_OK;
    if (!copied && !ffstream(f)) {
        // At least a whole header, so the header area always shows 128 bytes.
        int keep = len > MFV_HDRLEN ? len : MFV_HDRLEN;
        char *hdr = static_cast<char *>(vrkgcore(keep, 0, "mfhdr"));
        memcpy(hdr, p, len);
        f->strm = hdr;
    }
    return RD_AGAIN;
}

// Reads one V, V2 or MFV record at the buffer's current position: takes a
// block descriptor in front of it (V), checks its descriptor word against
// the buffer, keeps an MFV file header instead of handing it over, and
// counts the record into its block. Returns RD_OK with the record in got
// (without its descriptor under NORDW; got->trail = the MFV padding),
// RD_RETRY when the buffer must be refilled first, RD_AGAIN after a header
// record, RD_ERR after reporting a bad or short descriptor.
static int rdv(FFCB *fcb, FFREC *f, FFGOT *got) {
    if (f->bufleft < FF_VLOOK && ffcanfill(f)) return RD_RETRY;
    if (f->bufleft < f->rdwlen) {
        if (f->ffopt & FOPT_RESYNC) {
            f->rba = f->fsize;
            keynotf(fcb);
            return RD_ERR;
        }
        return rddescerr(fcb, f, E_DESCSHORT, DD_LEFT, f->bufleft);
    }
    int d = 0;
    int pad = 0;
    int rc = RD_OK;
    if (f->recfm == RECFM_V) {
        rc = rdvdesc(fcb, f, &d);
    } else if (f->recfm == RECFM_MFV) {
        d = valmfv(f->buf + f->bufused);
        pad = -d & (FF_ALIGN - 1);
    } else {
        rc = rdv2desc(fcb, f, &d);
    }
    if (rc != RD_OK) return rc;
    const char *here = f->buf + f->bufused;
    // A record and its padding must fit the buffer, or refills never end.
    if (d + pad > f->bufsize) return rddescerr(fcb, f, E_RDWBUF, DD_LENGTH, ffdshown(f, here));
    if (d + pad > f->bufleft) {
        if (!ffexhausted(f)) return RD_RETRY;
        if (d > f->bufleft) return rddescerr(fcb, f, E_INSUFF, DD_LENGTH, ffdshown(f, here));
        pad = 0;
    }
    if ((rc = rdcheckfirst(fcb, f, d, pad)) != RD_OK) return rc;
    bool inblock = f->recfm == RECFM_V && f->blklen != 0 && !(f->ffstrm & FSTRM_NOBDW);
    if (inblock && f->blkused + d + pad > f->blklen)
        return rddescerr(fcb, f, E_BDWOVER, DD_LENGTH, ffdshown(f, here));
    char *p = f->buf + f->bufused;
    ffeat(f, d + pad);
    if (f->recfm == RECFM_MFV && (rc = rdmfvhdr(fcb, f, p, d + pad)) != RD_OK) return rc;
    if (d > f->maxrec) f->maxrec = d;
    if (inblock) {
        f->blkused += d + pad;
        if (f->blkused == f->blklen) f->blklen = 0;
    }
    got->rec = p;
    got->len = d;
    got->trail = pad;
    if (f->ffrdw & FRDW_STRIP) {
        got->rec += f->rdwlen;
        got->len -= f->rdwlen;
    }
    return RD_OK;
}

// ------------------------------------------------------------ read -------

// One attempt at the next record in the file's format.
FF_HOT static int rdone(FFCB *fcb, FFREC *f, FFGOT *got) {
    switch (f->recfm) {
        case RECFM_U: return rdu(fcb, f, got);
        case RECFM_F: return rdf(f, got);
        default: return rdv(fcb, f, got);
    }
}

// Reading past the last record: the file is closed (unless kept open for
// keyed reads) and the address is the end of the data.
static int rdend(FFCB *fcb, FFREC *f) {
    f->ffstat |= FST_EOF;
    if (!(f->ffkey & FKEY_KEEPOPEN)) ffclose(fcb, f);
    f->rba = f->bufpos;
    return RD_EOF;
}

// Finds the next record: refills as needed. Returns RD_OK, RD_EOF or RD_ERR.
FF_HOT static int rdnext(FFCB *fcb, FFREC *f, FFGOT *got) {
    for (;;) {
        if (f->bufleft <= 1) {
            if (f->bufleft == 0 && ffexhausted(f)) return rdend(fcb, f);
            if (!topupbuf(fcb)) return fcb->errmsg ? RD_ERR : RD_EOF;
            if (fcb->errmsg) return RD_ERR;
        }
        int rc = rdone(fcb, f, got);
        if (rc == RD_AGAIN) continue;
        if (rc != RD_RETRY) return rc;
        if (!topupbuf(fcb)) return fcb->errmsg ? RD_ERR : RD_EOF;
        if (fcb->errmsg) return RD_ERR;
    }
}

// End of file: with FILL and an area, the previous record's length of the
// area is set to the fill byte.
static char *rdeof(FFREC *f, char *area, int len) {
    if ((f->ffopt & FOPT_FILL) && area && f->reclen >= 1 && f->reclen <= len)
        memset(area, f->fill, f->reclen);
    return nullptr;
}

// Hands the record over: into the area when it fits (tabs expanded, FILL
// applied), else in place in the buffer. Sets reclen, rba and reccnt.
FF_HOT static char *rdgive(FFCB *fcb, FFREC *f, const FFGOT *got, char *area, int len) {
    int expand = (f->fftab & FTAB_SEEN) && f->tabs > 0;
    int prevlen = f->reclen;
    int newlen = got->len;
    char *result = got->rec;
    if (area && len >= got->len) {
        if (expand && got->len > 0) {
            newlen = tabxpand(area, len, got->rec, got->len, '\t', f->tabs);
            if (newlen == 0) return vrkferrx(fcb, E_TABS);
        } else {
            memcpy(area, got->rec, got->len);
        }
        if ((f->ffopt & FOPT_FILL) && prevlen <= len && prevlen > newlen)
            memset(area + newlen, f->fill, prevlen - newlen);
        result = area;
    } else if (expand && !(f->ffstrm & FSTRM_INTERN)) {
        return vrkferrx(fcb, E_TABS);
    }
    // The address is the record's place on disk, before any tab expansion.
    f->reclen = got->len;
    f->eolseen = got->trail;
    f->rba = getrba(f);
    f->reclen = newlen;
    ++f->reccnt;
    return result;
}

// ------------------------------------------------------ keyed access -----

// keycmp: compares n bytes of two keys as unsigned bytes; n = 0 is equal.
static int keycmp(const char *a, const char *b, int n) {
    return n > 0 ? memcmp(a, b, n) : 0;
}

// The key position in the bytes of a record as it lies on disk (with
// NORDW the data handed over starts after the descriptor).
static int ffkeyoff(const FFREC *f) {
    return f->keypos + ((f->ffrdw & FRDW_STRIP) ? f->rdwlen : 0);
}

// The file offset of a record just found by a reader: where its bytes (its
// descriptor, with NORDW) start on disk.
static int64_t ffrecstart(const FFREC *f, const FFGOT *got) {
    int64_t first = f->bufpos - f->bufleft - f->bufused;  // offset of buf[0]
    int64_t start = first + (got->rec - f->buf);
    if (f->ffrdw & FRDW_STRIP) start -= f->rdwlen;
    return start;
}

// ffseek: positions the file at addr for reading: the descriptor is moved
// there, the buffer emptied (data in it may be older than the file, after
// an UPDATE, or changed by the program, when records are handed over in
// place), any block closed and the buffer refilled from addr. Returns 1,
// 0 after "Reposition error." (reported), -1 when nothing is there.
static int ffseek(FFCB *fcb, FFREC *f, int64_t addr) {
    f->blklen = f->blkused = 0;
    f->bufused = f->bufleft = 0;
    ffrstop(f);  // what was read ahead is not what lies at addr
    if (ffstream(f) || f->fd < 0 || lseek(f->fd, addr, SEEK_SET) != addr) {
        vrkferrx(fcb, E_REPOS);
        return 0;
    }
    f->bufpos = addr;
    f->ffstat &= ~(FST_EOF | FST_DRAINED);
    if (!topupbuf(fcb)) return fcb->errmsg ? 0 : -1;
    return fcb->errmsg ? 0 : 1;
}

// Does a chain of valid records start at offset c of the unread buffer b
// (left bytes)? The first record's key must lie in the stretch of the
// index block at hand; each following word must be a descriptor (a block
// descriptor is passed over) and the keys must ascend.
static int rdwchain(const FFREC *f, const char *b, int left, int c, int len) {
    int kp = ffkeyoff(f);
    int kl = f->keylen;
    int r = c;
    if (len > f->lrecl) {
        // The candidate is a block descriptor: its first record follows.
        r += FF_BDWLEN;
        len = ffrdwrec(f, b + r);
    }
    const XXREC *xx = f->ixcur ? f->ixcur : f->ixroot;
    if (xx && kl > 0 && len >= kp + kl && r + kp + kl <= left) {
        const char *k = b + r + kp;
        int low = keycmp(k, xx->lowkey, kl);
        if (low < 0) return 0;
        if (low == 0 && xx != f->ixroot && f->rba != 0) return 0;
        if (keycmp(k, xx->highkey, kl) >= 0) return 0;
    }
    while (left - (r + len) >= FF_RDWV) {
        int nx = r + len;
        // A word too near the end to tell a block descriptor from a record
        // descriptor ends the chain if it can be either.
        if (nx + FF_VLOOK > left) return ffzero2(b + nx);
        int n = valrdw(f, b + nx);
        if (n < FF_RDWV) return 0;
        if (!(f->ffstrm & FSTRM_NOBDW) && nx + FF_VLOOK <= left) {
            int m = ffrdwrec(f, b + nx + FF_BDWLEN);
            if (m >= FF_RDWV && m <= n - FF_BDWLEN) {
                nx += FF_BDWLEN;
                n = m;
            }
        }
        if (n > f->lrecl) return 0;
        if (kl > 0 && len >= kp + kl && n >= kp + kl && nx + kp + kl <= left &&
            keycmp(b + nx + kp, b + r + kp, kl) <= 0)
            return 0;
        r = nx;
        len = n;
    }
    return 1;
}

// findrdw: the first offset of the unread buffer at which a chain of valid
// V records begins. A candidate whose record runs past the buffered data is
// moved to the buffer's start and the buffer refilled, up to a search depth
// of two buffers. Returns the offset, FR_VERIFY (a candidate at the start
// that cannot be checked) or FR_NONE.
static int findrdw(FFCB *fcb, FFREC *f, int depth) {
    for (;;) {
        const char *b = f->buf + f->bufused;
        int left = f->bufleft;
        int atend = ffexhausted(f) || f->bufpos >= f->fsize;
        int again = 0;
        for (int c = 0; c <= left - FF_RDWV; ++c) {
            if (!ffzero2(b + c)) continue;
            int len = valrdw(f, b + c);
            if (len < FF_RDWV) continue;
            int rest = left - c - len;
            if (rest >= FF_RDWV) {
                if (rdwchain(f, b, left, c, len)) return c;
                continue;
            }
            if (rest == 0 && atend) return c;
            if (c == 0) {
                if (atend) continue;
                return FR_VERIFY;
            }
            if (atend || depth >= XX_SMALLBUFS * f->bufsize) continue;
            ffeat(f, c);
            depth += c;
            if (!topupbuf(fcb)) return FR_NONE;
            again = 1;
            break;
        }
        if (!again) return FR_NONE;
    }
}

// Reads the first V2 or MFV record that starts at or after addr: these
// formats have no way to find a record start in the middle, so the records
// are walked from the start of the file.
static int rdwalk(FFCB *fcb, FFREC *f, int64_t addr, FFGOT *got) {
    int rc = ffseek(fcb, f, f->hdrskip);
    if (rc <= 0) return rc == 0 ? RD_ERR : RD_EOF;
    for (;;) {
        f->fftab = 0;
        rc = rdnext(fcb, f, got);
        if (rc != RD_OK || ffrecstart(f, got) >= addr) return rc;
    }
}

// Positions at addr and reads the record there. exact: addr is a known
// record start (taken from the index); otherwise the read resynchronises
// to the next record start when addr is not where the records begin (an
// address within the file header is their start).
static int rdat(FFCB *fcb, FFREC *f, int64_t addr, int exact, FFGOT *got) {
    f->ffopt &= ~FOPT_RESYNC;
    if (addr < f->hdrskip) addr = f->hdrskip;
    int resync = !exact && addr != f->hdrskip;
    // Records of a stated layout are not looked for by their descriptors' shape either.
    bool walk = f->recfm == RECFM_V2 || f->recfm == RECFM_MFV || !ffownlay(f);
    if (resync && walk) return rdwalk(fcb, f, addr, got);
    int rc = ffseek(fcb, f, addr);
    if (rc <= 0) return rc == 0 ? RD_ERR : RD_EOF;
    // Records without line ends (EOL=NO) start wherever the caller says.
    int lines = f->recfm == RECFM_U && !(f->eol && f->eollen == 0);
    if (resync && (lines || f->recfm == RECFM_V)) f->ffopt |= FOPT_RESYNC;
    f->fftab = 0;
    rc = rdnext(fcb, f, got);
    f->ffopt &= ~FOPT_RESYNC;
    return rc;
}

// Checks that a record read for its key holds it; reports the error.
static int keyhas(FFCB *fcb, FFREC *f, const FFGOT *got) {
    if (f->recfm == RECFM_U && (f->ffstat & FST_TRUNC)) {
        vrkferrx(fcb, E_BUFLRECL);
        return 0;
    }
    if (got->len < f->keypos + f->keylen) {
        vrkferrx(fcb, E_KEYSMALL);
        return 0;
    }
    return 1;
}

// Keeps the key and address of a sampled record in the block.
static void keykeep(FFREC *f, const FFGOT *got, int64_t *addr, char **key) {
    if (!*key) *key = static_cast<char *>(vrkgcore(f->keylen + 1, 0, "kk2"));
    memcpy(*key, got->rec + f->keypos, f->keylen);
    *addr = ffrecstart(f, got);
}

// keymake: samples the record at address i of block xx (positioning there,
// resynchronised) and keeps its key and its real address. The high sample
// of the root reads on to the end of the file, so that it is the last
// record. Internal reads: not counted. Returns 1, or 0 with the error
// reported.
static int keymake(FFCB *fcb, FFREC *f, XXREC *xx, int i) {
    int64_t *addr = i == XX_LOW ? &xx->lowrba : (i == XX_MID ? &xx->midrba : &xx->highrba);
    char **key = i == XX_LOW ? &xx->lowkey : (i == XX_MID ? &xx->midkey : &xx->highkey);
    FFGOT got = {nullptr, 0, 0};
    int rc = rdat(fcb, f, *addr, 0, &got);
    if (rc != RD_OK) {
        if (!fcb->errmsg || fcb->errmsg[0] == 'K') {
            fcb->errmsg = nullptr;
            vrkferrx(fcb, E_SEQKEY);
        }
        return 0;
    }
    if (!keyhas(fcb, f, &got)) return 0;
    keykeep(f, &got, addr, key);
    if (i != XX_HIGH || xx->ixlevel != 1) return 1;
    for (;;) {
        f->fftab = 0;
        rc = rdnext(fcb, f, &got);
        if (rc == RD_EOF) return 1;
        if (rc != RD_OK || !keyhas(fcb, f, &got)) return 0;
        keykeep(f, &got, addr, key);
    }
}

// Are the keys of a new block strictly ascending (in the root, equal keys
// of one and the same record are accepted)?
static int xxinseq(const FFREC *f, const XXREC *x) {
    int root = x->ixlevel == 1;
    int lm = keycmp(x->lowkey, x->midkey, f->keylen);
    int mh = keycmp(x->midkey, x->highkey, f->keylen);
    if (lm > 0 || (lm == 0 && !(root && x->lowrba == x->midrba))) return 0;
    if (mh > 0 || (mh == 0 && !(root && x->midrba == x->highrba))) return 0;
    return 1;
}

// Rounds addr down to a record start of f: a multiple of unit after the
// file header (at least the header's end).
static int64_t ffround(const FFREC *f, int64_t addr, int64_t unit) {
    if (addr <= f->hdrskip) return f->hdrskip;
    return f->hdrskip + (addr - f->hdrskip) / unit * unit;
}

// xxmake: the index block t (XX_ROOT, or the left or right child of ixcur),
// reused when it exists, else built by sampling; it becomes ixcur. Returns
// null with the error reported.
static XXREC *xxmake(FFCB *fcb, FFREC *f, int t) {
    XXREC *parent = f->ixcur;
    if (t == XX_ROOT && f->ixroot) return f->ixcur = f->ixroot;
    if (t != XX_ROOT) {
        if (!parent) {
            vrkferrx(fcb, E_IXLOGIC);
            return nullptr;
        }
        XXREC *child = t == XX_LEFT ? parent->ixleft : parent->ixright;
        if (child) return f->ixcur = child;
    }
    int64_t unit = f->recfm == RECFM_F ? f->lrecl : 1;
    XXREC *x = vrkgnew<XXREC>(sizeof(XXREC), 0, "xxrec");
    int ok;
    if (t != XX_ROOT) {
        x->ixparent = parent;
        x->ixlevel = parent->ixlevel + 1;
        x->lowrba = t == XX_LEFT ? parent->lowrba : parent->midrba;
        x->lowkey = t == XX_LEFT ? parent->lowkey : parent->midkey;
        x->highrba = t == XX_LEFT ? parent->midrba : parent->highrba;
        x->highkey = t == XX_LEFT ? parent->midkey : parent->highkey;
        x->midrba = ffround(f, x->lowrba + (x->highrba - x->lowrba) / 2, unit);
        ok = keymake(fcb, f, x, XX_MID);
    } else {
        x->ixlevel = 1;
        int64_t high = f->fsize - f->bufsize;
        if (f->recfm == RECFM_F) high = ffround(f, high, unit) + unit;
        x->lowrba = f->hdrskip;
        x->highrba = high > f->hdrskip ? high : f->hdrskip;
        ok = keymake(fcb, f, x, XX_LOW) && keymake(fcb, f, x, XX_HIGH);
        if (ok) {
            x->midrba = ffround(f, f->hdrskip + (x->highrba - f->hdrskip) / 2, unit);
            ok = keymake(fcb, f, x, XX_MID);
        }
    }
    if (ok && (!x->lowkey || !x->midkey || !x->highkey)) {
        if (!fcb->errmsg) vrkferrx(fcb, E_IXBUILD);
        ok = 0;
    }
    if (ok && !xxinseq(f, x)) {
        vrkferrx(fcb, E_KEYSEQ);
        ok = 0;
    }
    if (!ok) {
        // A failed block is not kept: its own keys go with it.
        vrkgcorf(&x->midkey, "kk2");
        if (t == XX_ROOT) {
            vrkgcorf(&x->lowkey, "kk2");
            vrkgcorf(&x->highkey, "kk2");
        }
        vrkgcorf(&x, "xxrec");
        return nullptr;
    }
    if (x->midrba - x->lowrba < XX_SMALLBUFS * static_cast<int64_t>(f->bufsize))
        x->ixflags |= XXF_LEFTSMALL;
    if (x->highrba - x->midrba < XX_SMALLBUFS * static_cast<int64_t>(f->bufsize))
        x->ixflags |= XXF_RIGHTSMALL;
    ++f->ixcount;
    if (t == XX_ROOT)
        f->ixroot = x;
    else if (t == XX_LEFT)
        parent->ixleft = x;
    else
        parent->ixright = x;
    return f->ixcur = x;
}

// Hands over the record that a keyed or positioned read found, as a
// sequential read does (counted, tabs expanded into the area, FILL).
static char *rdfound(FFCB *fcb, FFREC *f, int rc, FFGOT *got, char *area, int len) {
    if (rc == RD_EOF) {
        f->rba = f->fsize;
        return keynotf(fcb);
    }
    if (rc != RD_OK) return nullptr;
    return rdgive(fcb, f, got, area, len);
}

// keyfind: reads forward from addr (a record start) to the first record
// whose key, over n bytes, is equal or greater; an equal-key read wants
// it equal. Not found: rba is where the search ended.
static char *keyfind(FFCB *fcb, FFREC *f, int64_t addr, int n, int equal, char *area, int len) {
    FFGOT got = {nullptr, 0, 0};
    unsigned char intern = f->ffstrm & FSTRM_INTERN;
    f->ffstrm |= FSTRM_INTERN;
    int rc = rdat(fcb, f, addr, 1, &got);
    int c = 0;
    while (rc == RD_OK) {
        if (got.len < f->keypos + f->keylen) {
            f->ffstrm = static_cast<unsigned char>((f->ffstrm & ~FSTRM_INTERN) | intern);
            return vrkferrx(fcb, E_KEYSMALL);
        }
        c = keycmp(got.rec + f->keypos, f->keyarg, n);
        if (c >= 0) break;
        f->fftab = 0;
        rc = rdnext(fcb, f, &got);
    }
    f->ffstrm = static_cast<unsigned char>((f->ffstrm & ~FSTRM_INTERN) | intern);
    if (rc == RD_EOF) return keynotf(fcb);
    if (rc != RD_OK) return nullptr;
    if (equal && c != 0) {
        f->rba = ffrecstart(f, &got);
        return keynotf(fcb);
    }
    return rdgive(fcb, f, &got, area, len);
}

// Reads the record at a known record start of the index.
static char *rdkeyat(FFCB *fcb, FFREC *f, int64_t addr, char *area, int len) {
    FFGOT got = {nullptr, 0, 0};
    f->rba = addr;
    int rc = rdat(fcb, f, addr, 1, &got);
    return rdfound(fcb, f, rc, &got, area, len);
}

// Equal-key and greater-or-equal reads: the argument is compared with the
// sampled keys of the index, descending until the stretch left is short
// enough to be read forward.
static char *rdkey(FFCB *fcb, FFREC *f, int fn, char *area, int len) {
    XXREC *x = xxmake(fcb, f, XX_ROOT);
    if (!x) return nullptr;
    int n = f->keyarg ? f->keyarglen : 0;
    if (n > f->keylen) n = f->keylen;
    if (n < 0) n = 0;
    const char *arg = f->keyarg;
    int full = n >= f->keylen && (f->ffopt & FOPT_KEYLEN);
    int equal = fn == F_READKEQ;
    int c = keycmp(arg, x->lowkey, n);
    if (c < 0 && equal) {
        f->rba = 0;
        return keynotf(fcb);
    }
    if (c <= 0) return rdkeyat(fcb, f, x->lowrba, area, len);
    c = keycmp(arg, x->highkey, n);
    if (c > 0) {
        f->rba = f->fsize;
        return keynotf(fcb);
    }
    if (c == 0 && full) return rdkeyat(fcb, f, x->highrba, area, len);
    for (;;) {
        if (x->ixlevel >= XX_MAXLEVEL) return vrkferrx(fcb, E_IXDEPTH);
        c = keycmp(arg, x->midkey, n);
        if (c == 0 && full) return rdkeyat(fcb, f, x->midrba, area, len);
        int left = c <= 0;
        if (left && (x->ixflags & XXF_LEFTSMALL))
            return keyfind(fcb, f, x->lowrba, n, equal, area, len);
        if (!left && (x->ixflags & XXF_RIGHTSMALL))
            return keyfind(fcb, f, x->midrba, n, equal, area, len);
        f->ixcur = x;
        x = xxmake(fcb, f, left ? XX_LEFT : XX_RIGHT);
        if (!x) return nullptr;
    }
}

// The read at byte address rba (RBA, REC): outside the file is not found;
// F addresses go back to their record's start, U addresses back over one
// line end so that a line starting there is the one read.
static char *rdrba(FFCB *fcb, FFREC *f, char *area, int len) {
    // The address asked for is taken first: sampling the index reads
    // records, and every read moves rba.
    int64_t addr = f->rba;
    if ((f->ffopt & (FOPT_KEYPOS | FOPT_KEYLEN)) == (FOPT_KEYPOS | FOPT_KEYLEN) &&
        !xxmake(fcb, f, XX_ROOT))
        return nullptr;
    // The whole file is the stretch in which a record start may be found,
    // not the block a keyed search used last.
    if (f->ixroot) f->ixcur = f->ixroot;
    if (f->recfm == RECFM_U && addr >= 0 && addr < f->fsize) {
        // Any of LF, CR, CR LF ends a line: one byte back always reaches
        // the end of the line before (two could pass an empty line).
        addr -= f->eol ? f->eollen : LE_ONE;
        if (addr < f->hdrskip) addr = f->hdrskip;
    }
    if (addr < 0) {
        f->rba = 0;
        return keynotf(fcb);
    }
    if (addr >= f->fsize) {
        f->rba = f->fsize;
        return keynotf(fcb);
    }
    if (f->recfm == RECFM_F) addr = ffround(f, addr, f->lrecl);
    f->rba = addr;
    FFGOT got = {nullptr, 0, 0};
    int rc = rdat(fcb, f, addr, 0, &got);
    return rdfound(fcb, f, rc, &got, area, len);
}

// Keyed and positioned reads. The file stays open while the index is
// sampled and searched, whatever happens at its end.
static char *rdpositioned(FFCB *fcb, FFREC *f, int fn, char *area, int len) {
    unsigned char keep = f->ffkey & FKEY_KEEPOPEN;
    f->ffkey |= FKEY_KEEPOPEN;
    char *r = fn == F_READRBA ? rdrba(fcb, f, area, len) : rdkey(fcb, f, fn, area, len);
    f->ffkey = static_cast<unsigned char>((f->ffkey & ~FKEY_KEEPOPEN) | keep);
    f->ffopt &= ~FOPT_RESYNC;
    return r;
}

// ------------------------------------------------------ directory input --

// Builds the mask of a directory file in its buffer: the whole name, or
// path, name and extension, without trailing blanks. 0 when it is too long.
static int dirmask(FFREC *d) {
    int cap = d->iolen;
    int n;
    if ((d->ffstat & FST_DSN) && d->dsn)
        n = snprintf(d->buf, cap, "%s", d->dsn);
    else if (d->ext[0])
        n = snprintf(d->buf, cap, "%s%s.%s", d->path ? d->path : "", d->name, d->ext);
    else
        n = snprintf(d->buf, cap, "%s%s", d->path ? d->path : "", d->name);
    if (n < 0 || n >= cap) return 0;
    while (n > 1 && d->buf[n - 1] == ' ') d->buf[--n] = '\0';
    return 1;
}

// A found file takes the directory file's format, its buffer, its option
// and descriptor bits.
static void dirtake(FFREC *d, FFREC *f) {
    f->dirrec = d;
    f->ffstat |= FST_REOPEN;
    f->ffdir |= FDIR_FOUND;
    f->recfm = d->recfm;
    f->mode = d->mode;
    f->rdwlen = d->rdwlen;
    f->rdwsize = d->rdwsize;
    f->rdwform = d->rdwform;
    f->rdwlay = d->rdwlay;
    f->bdwform = d->bdwform;
    f->bdwlay = d->bdwlay;
    f->hdrskip = d->hdrskip;
    f->ftrskip = d->ftrskip;
    f->eollen = d->eollen;
    f->eol = d->eol;
    f->tabs = d->tabs;
    f->fill = d->fill;
    f->lrecl = d->lrecl;
    f->bufsize = d->bufsize;
    f->buf = d->buf;
    f->subdirs = d->subdirs;
    f->dirsort = d->dirsort;
    f->keypos = d->keypos;
    f->keylen = d->keylen;
    f->keyarg = d->keyarg;
    f->keyarglen = d->keyarglen;
    f->ffopt = d->ffopt;
    f->ffrdw = d->ffrdw;
}

// Hands over a directory record (rec, n bytes): into the area when it fits.
static char *dirgive(FFREC *d, char *rec, int n, char *area, int len) {
    int prevlen = d->reclen;
    char *result = rec;
    if (area && len >= n) {
        memcpy(area, rec, n);
        if ((d->ffopt & FOPT_FILL) && prevlen <= len && prevlen > n)
            memset(area + n, d->fill, prevlen - n);
        result = area;
    }
    d->reclen = n;
    ++d->reccnt;
    return result;
}

// A new found file: it takes the directory's format and its directory
// record is delivered.
static char *dirnew(FFCB *s, FFREC *d, FFREC *f, char *area, int len) {
    dirtake(d, f);
    d->ffdir |= FDIR_DATA | FDIR_DIRREC;
    s->ffcur = f;
    int n = fmatdir(s);
    return dirgive(d, f->buf, n, area, len);
}

// The end of a directory file's data.
static char *direof(FFREC *d, char *area, int len) {
    d->ffstat |= FST_EOF;
    return rdeof(d, area, len);
}

// Closing a directory file closes its current found file too (they share
// the buffer); the search goes on with the next found file.
static void dirclose(FFREC *d) {
    FFCB *s = d->dirfcb;
    if (!s || !s->ffcur) return;
    FFREC *f = s->ffcur;
    if (f->ffstat & FST_OPEN) {
        s->ffcur = f;
        ffclose(s, f);
    }
    if (d->ffdir & FDIR_DATA) d->ffdir |= FDIR_CLOSENXT;
}

// Reads a directory file: one directory record per found file, with
// DIRDATA followed by the found file's own records.
static char *dirread(FFCB *fcb, FFREC *d, char *area, int len) {
    d->fftab = 0;
    FFCB *s = d->dirfcb;
    if (!s) {
        s = vrkgnew<FFCB>(sizeof(FFCB), 0, "fcb");
        s->vv1st = s->vvcur = fcb->vv1st;
        d->dirfcb = s;
        if (!dirmask(d)) {
            vrkferrm(s, E_PATHLEN);
            s->srchsw = SRCH_DONE;
            d->ffstat |= FST_NOTFND;
            return direof(d, area, len);
        }
        s->mask = d->buf;
        s->dirparms = d->dirparms;
        s->dirsort = d->dirsort;
        s->subdirs = d->subdirs;
        FFREC *first = vrkfilefirst(s);
        s->errmsg = nullptr;
        if (!first) {
            d->ffstat |= FST_NOTFND;
            return direof(d, area, len);
        }
        d->ffdir |= FDIR_STARTED;
        return dirnew(s, d, first, area, len);
    }
    d->ffdir &= ~FDIR_FILEERR;
    for (;;) {
        FFREC *f = s->ffcur;
        if (!f) return direof(d, area, len);
        f->buf = d->buf;  // a reopened directory file has a new buffer
        if (d->ffdir & FDIR_CLOSENXT) {
            if (f->ffstat & FST_OPEN) ffclose(s, f);
            d->ffdir &= ~(FDIR_CLOSENXT | FDIR_DATA);
        }
        if ((d->ffdir & FDIR_DIRDATA) && (d->ffdir & FDIR_DATA)) {
            f->ffstrm |= FSTRM_INTERN;
            s->ffcur = f;
            char *r = vrkfio(s, F_READ, area, len);
            if (r) {
                d->ffdir &= ~FDIR_DIRREC;
                if (f->fftab & FTAB_SEEN) d->fftab |= FTAB_SEEN;
                d->reclen = f->reclen;
                return r;
            }
            d->ffdir &= ~FDIR_DATA;
            d->ffdir |= FDIR_CLOSENXT;
            if (s->errmsg) {
                // The found file's error (printed) fails this read; the
                // found file stays current for whoever reports it, and the
                // next read goes on with the next found file.
                d->errtext = fcb->errmsg = s->errmsg;
                d->ffdir |= FDIR_FILEERR;
                return nullptr;
            }
            continue;
        }
        f->name[0] = '\0';  // the record is reused for the next found file
        FFREC *next = vrkfilenext(s);
        s->errmsg = nullptr;
        if (!next) return direof(d, area, len);
        return dirnew(s, d, next, area, len);
    }
}

// Reads the next record (F_READ), a record by key or address, or a record
// of a directory file.
FF_HOT static char *ffread(FFCB *fcb, FFREC *f, int fn, char *area, int len) {
    // Reading would take over the buffer of records not yet written.
    if (ffoutput(f)) return vrkferrx(fcb, E_FUNC);
    if (!(f->ffstat & FST_OPEN)) {
        // A file read to its end stays at its end unless it may be taken
        // again; a keyed or positioned read may always take it again.
        if (fn == F_READ && (f->ffstat & FST_EOF) && (f->ffstat & (FST_OPENED | FST_NOTFND)) &&
            !(f->ffstat & (FST_DSN | FST_CLOSEST)) && f->org != ORG_DIR)
            return rdeof(f, area, len);
        if ((f->ffstat & FST_NOTFND) && f->org == ORG_DIR && f->dirfcb) return rdeof(f, area, len);
        char *r = ffopen(fcb, f, 0);
        if (!r) return nullptr;
        if (r == txtnofile) return rdeof(f, area, len);
    }
    if (f->org == ORG_DIR) return dirread(fcb, f, area, len);
    if (fn != F_READ) {
        // An empty file reads as empty by key or address too.
        if ((f->ffstat & FST_NOTFND) && f->fsize <= 0) return rdeof(f, area, len);
        return rdpositioned(fcb, f, fn, area, len);
    }
    f->fftab = 0;
    FFGOT got = {nullptr, 0, 0};
    int rc = rdnext(fcb, f, &got);
    if (rc == RD_EOF) {
        // A pipe or device that ended before it delivered a byte was empty.
        if (f->bufpos == 0 && !ffstream(f)) f->ffstat |= FST_NOTFND;
        return rdeof(f, area, len);
    }
    if (rc != RD_OK) return nullptr;
    char *rec = rdgive(fcb, f, &got, area, len);
    // The next record may be taken from the buffer without the call. F and
    // U records have no descriptor (rdwlen 0), so their address is the one
    // getrba gives without it.
    bool plain_lines = f->recfm == RECFM_U && !f->eol && !(f->ffstrm & FSTRM_CARD);
    if (rec && f->recfm == RECFM_F) f->ffquick = FQ_READF;
    if (rec && plain_lines) f->ffquick = FQ_READU;
    if (rec && f->recfm == RECFM_V && ffownlay(f)) f->ffquick = FQ_READV;
    return rec;
}

// vrkfio_readv: the quick step of a V record (see vrkfio.h): its descriptor
// word and data lie in the buffer, inside the block being read (or in a file
// without block descriptors), and the word is a valid record descriptor.
// Everything else (a block descriptor, a refill, a bad word) takes the call.
char *vrkfio_readv(FFCB *fcb) {
    FFREC *f = fcb->ffcur;
    bool in_block = f->blklen != 0 || (f->ffstrm & FSTRM_NOBDW);
    if (!in_block || f->bufleft < FF_VLOOK || (f->ffopt & FOPT_RESYNC)) return nullptr;
    char *p = f->buf + f->bufused;
    int d = valrdw(f, p);
    if (d < FF_RDWV || d > f->bufleft) return nullptr;
    bool blocked = f->blklen != 0 && !(f->ffstrm & FSTRM_NOBDW);
    if (blocked && f->blkused + d > f->blklen) return nullptr;
    fcb->errmsg = nullptr;
    f->fftab = 0;
    ffeat(f, d);
    if (d > f->maxrec) f->maxrec = d;
    if (blocked) {
        f->blkused += d;
        if (f->blkused == f->blklen) f->blklen = 0;
    }
    int skip = (f->ffrdw & FRDW_STRIP) ? f->rdwlen : 0;
    f->reclen = d - skip;
    f->eolseen = 0;
    f->rba = getrba(f);
    ++f->reccnt;
    return p + skip;
}

// vrkfio_readu: the quick step of a line (see vrkfio.h). The line must end
// with a line feed within lrecl and hold no tab or carriage return.
char *vrkfio_readu(FFCB *fcb) {
    FFREC *f = fcb->ffcur;
    if (f->bufleft <= 1) return nullptr;
    char *p = f->buf + f->bufused;
    int want = f->lrecl + f->eollen;
    int limit = want < f->bufleft ? want : f->bufleft;
    int len = rdscanlow(p, 0, limit);
    if (len >= limit || len > f->lrecl || p[len] != '\n') return nullptr;
    fcb->errmsg = nullptr;
    f->ffstat &= ~FST_TRUNC;
    f->fftab = 0;
    ffeat(f, len + 1);
    if (len > f->maxrec) f->maxrec = len;
    f->reclen = len;
    f->eolseen = 1;
    f->rba = f->bufpos - f->bufleft - len - 1;
    ++f->reccnt;
    return p;
}

// ----------------------------------------------------------- write -------

// Length of rec without its trailing fill bytes.
static int ffstrip(const FFREC *f, const char *rec, int len) {
    while (len > 0 && static_cast<unsigned char>(rec[len - 1]) == f->fill) --len;
    return len;
}

// Makes room for need bytes in the first room bytes of the output buffer:
// writes it out when the record does not fit. Returns 0 after a failed
// write (reported).
static int ffroom(FFCB *fcb, FFREC *f, int need, int room) {
    if (f->bufused + need <= room) return 1;
    f->errsys = 0;
    if (writeok(f)) return 1;
    vrkferrs(fcb, E_WRITE, f->errsys);
    return 0;
}

// Builds the 128-byte MFV file header for the moment when into hdr.
void mfvmkhdr(char *hdr, int bufsize, time_t when) {
    char block[DATE_BLOCK_LEN];
    char *dates = cmdate ? cmdate : block;
    // The date block is refilled: DATE shows the moment the file was started.
    vrkdatet(dates, when);
    const char *stamp = dates + DT_STAMPOFF;
    memset(hdr, 0, MFV_HDRLEN);
    for (const auto &b : mfhfixed) hdr[b.off] = static_cast<char>(b.val);
    for (int i = 0; i < MFH_TIMELEN; ++i)
        hdr[MFH_TIME1 + i] = hdr[MFH_TIME2 + i] = stamp[mfhstamp[i]];
    int maxrec = bufsize - FF_LENLEN;
    ffput2(hdr + MFH_MAXREC, maxrec < FF_LENMAX ? maxrec : FF_LENMAX);
}

// Writes a record of len bytes of rec in format F.
FF_HOT static int wrf(FFCB *fcb, FFREC *f, const char *rec, int len) {
    if (!ffroom(fcb, f, f->lrecl, f->iolen)) return 0;
    char *p = f->buf + f->bufused;
    int n = len < f->lrecl ? len : f->lrecl;
    memcpy(p, rec, n);
    if (n < f->lrecl) memset(p + n, f->fill, f->lrecl - n);
    f->bufused += f->lrecl;
    return 1;
}

// Counts a record cut to fit the file.
static void ffcut(FFREC *f) {
    ++f->trunccnt;
    f->ffrdw |= FRDW_TRUNC;
}

// Writes a line: the record (cut to lrecl) and the line end.
FF_HOT static int wru(FFCB *fcb, FFREC *f, const char *rec, int len) {
    if (len > f->lrecl) {
        len = f->lrecl;
        ffcut(f);
        if (f->ffstat & FST_TRUNC) len = ffstrip(f, rec, len);
    }
    const char *eol = f->eol ? f->eol : "\n";
    int el = f->eol ? f->eollen : 1;
    if (!ffroom(fcb, f, len + el, f->iolen)) return 0;
    char *p = f->buf + f->bufused;
    memcpy(p, rec, len);
    if (el == 1)
        p[len] = eol[0];  // the usual line feed, without a call
    else
        memcpy(p + len, eol, el);
    f->bufused += len + el;
    f->reclen = len;
    if (len > f->maxrec) f->maxrec = len;
    return 1;
}

// A record or block whose length its length field cannot hold: refused
// with the field, the length and the most the field holds in the text, since
// the length would be written as another one.
static int fflenerr(FFCB *fcb, const char *field, int len, int most) {
    char *text = fferrbuf(fcb->ffcur);
    snprintf(text, FF_ERRTEXT, E_LENFMT, field, len, most);
    vrkferrx(fcb, text);
    return 0;
}

// Writes a record with a descriptor: V (in blocks unless NOBDW), V2, MFV.
static int wrv(FFCB *fcb, FFREC *f, const char *rec, int len) {
    int h = f->rdwlen;  // the format's own size, or the stated one (ffdsize)
    int b = (f->recfm == RECFM_V && !(f->ffstrm & FSTRM_NOBDW)) ? FF_BDWLEN : 0;
    bool laid = !(f->rdwlay & FDSC_OWN);  // a descriptor of another layout
    int maxdata = f->lrecl - h;
    if (f->recfm == RECFM_MFV && ((h + maxdata + FF_ALIGN - 1) & -FF_ALIGN) > f->bufsize)
        maxdata = (f->bufsize & -FF_ALIGN) - h;  // header, data and padding fit the buffer
    if (maxdata < 0) maxdata = 0;
    if (len > maxdata) {
        len = maxdata;
        ffcut(f);
        if (f->ffstat & FST_TRUNC) len = ffstrip(f, rec, len);
    }
    if (f->recfm == RECFM_MFV && len > FF_MFVLENMAX)
        return fflenerr(fcb, "MFV record header", len, FF_MFVLENMAX);
    if (laid && h + len > ffdmost(f))
        return fflenerr(fcb, "Record prefix", len, static_cast<int>(ffdmost(f) - h));
    int pad = f->recfm == RECFM_MFV ? (FF_ALIGN - (len + h) % FF_ALIGN) % FF_ALIGN : 0;
    // The RDW counts itself, the length of V2 only the data.
    if (!laid && f->recfm == RECFM_V && len + h > FF_LENMAX)
        return fflenerr(fcb, "RDW", len + h, FF_LENMAX);
    if (!laid && f->recfm == RECFM_V2 && len > FF_LENMAX)
        return fflenerr(fcb, "V2 length field", len, FF_LENMAX);
    if (b && b + h + len > FF_LENMAX) return fflenerr(fcb, "BDW", b + h + len, FF_LENMAX);
    if (f->bufused == 0) {
        // The file header starts the file; appending to a file that holds
        // data adds records only.
        if (f->recfm == RECFM_MFV && f->bufpos == 0) {
            if (ffstream(f)) {
                // A stream's strm is the stream: the header is written, not kept.
                mfvmkhdr(f->buf, f->bufsize, time(nullptr));
            } else {
                if (f->strm) {
                    vrkferrx(fcb, E_DUPMFV);
                    return 0;
                }
                char *hdr = static_cast<char *>(vrkgcore(MFV_HDRLEN, 0, "ffc->mfhdr"));
                mfvmkhdr(hdr, f->bufsize, time(nullptr));
                f->strm = hdr;
                memcpy(f->buf, hdr, MFV_HDRLEN);
            }
            f->bufused = MFV_HDRLEN;
        } else {
            f->bufused = b;
        }
    }
    int need = h + len + pad;
    // A block ends where the next record would not fit the buffer, or its
    // length would pass what the BDW holds.
    int room = b && f->iolen > FF_LENMAX ? FF_LENMAX : f->iolen;
    if (f->bufused + need > room) {
        if (!ffroom(fcb, f, need, room)) return 0;
        f->bufused = b;
    }
    char *p = f->buf + f->bufused;
    if (laid) {
        ffdput(f, p, h + len);
    } else if (f->recfm == RECFM_V) {
        ffputdesc(p, len + h);
    } else if (f->recfm == RECFM_V2) {
        ffput2(p, len);
    } else {
        ffput2(p, len);
        p[0] = static_cast<char>(p[0] | FF_MFVTYPE);
    }
    memcpy(p + h, rec, len);
    memset(p + h + len, 0, pad);
    f->bufused += need;
    if (b) {
        if (f->bdwlay & FDSC_OWN)
            ffputdesc(f->buf, f->bufused);
        else
            ffdlput(f->buf, FF_BDWLEN, f->bdwlay, f->bufused);
        if (f->bufused > f->maxblk) f->maxblk = f->bufused;
    }
    if (h + len > f->maxrec) f->maxrec = h + len;
    f->reclen = len;
    return 1;
}

// Writes the record of reclen bytes from area (F_WRITE).
FF_HOT static char *ffwrite(FFCB *fcb, FFREC *f, char *area) {
    if (!(f->mode & FMODE_OUT) || !area) return vrkferrx(fcb, E_FUNC);
    if (!(f->ffstat & FST_OPEN)) {
        // Opened on first use; a file written before is added to, not replaced.
        if (!ffopen(fcb, f, (f->ffstat & FST_OPENED) != 0)) return nullptr;
        if (!(f->ffstat & FST_OPEN)) return vrkferrx(fcb, E_OPENFAIL);
    }
    int len = f->reclen > 0 ? f->reclen : 0;
    if ((f->ffstat & FST_TRUNC) && f->recfm != RECFM_F) len = ffstrip(f, area, len);
    f->reclen = len;
    int ok;
    switch (f->recfm) {
        case RECFM_F: ok = wrf(fcb, f, area, len); break;
        case RECFM_U: ok = wru(fcb, f, area, len); break;
        default: ok = wrv(fcb, f, area, len); break;
    }
    if (!ok) return nullptr;
    f->rba = f->bufpos + f->bufused;
    ++f->reccnt;
    if (f->recfm == RECFM_F) f->ffquick = FQ_WRITEF;
    bool one_byte_eol = !f->eol || f->eollen == 1;
    if (f->recfm == RECFM_U && one_byte_eol) f->ffquick = FQ_WRITEU;
    return area;
}

// Rewrites the record last read in place (F_UPDATE): reclen bytes of area
// at the record's offset, straight to the file; the line end and any
// descriptors on disk stay as they are.
static char *ffupdate(FFCB *fcb, FFREC *f, char *area) {
    if (f->reclen == 0) return area;
    // An expanded line no longer has its length on disk.
    if (!area || !(f->ffstat & FST_OPEN) || ffstream(f) || f->fd < 0 ||
        ((f->fftab & FTAB_SEEN) && f->tabs > 0))
        return vrkferrx(fcb, E_UPDATE);
    int64_t off = f->bufpos - f->bufleft - f->reclen - f->eolseen;
    ssize_t n;
    do n = pwrite(f->fd, area, f->reclen, off);
    while (n < 0 && errno == EINTR);
    if (n != f->reclen) return vrkferrs(fcb, E_UPDATE, n < 0 ? errno : 0);
    f->rba = f->bufpos;
    return area;
}

// ---------------------------------------------------------- entry -------

// vrkfio: carries out function fn on the current file of fcb (see vrkfio.h).
char *vrkfio(FFCB *fcb, int fn, char *area, int len) {
    fcb->errmsg = nullptr;
    FFREC *f = fcb->ffcur;
    if (!f) errlogic(LOGIC_FIONOREC);
    f->ffquick = 0;
    switch (fn) {
        case F_OPEN: return ffopen(fcb, f, 0);
        case F_CLOSE: ffclose(fcb, f); return nullptr;
        case F_READ:
        case F_READKEQ:
        case F_READKGE:
        case F_READKGE2:
        case F_READRBA: return ffread(fcb, f, fn, area, len);
        case F_UPDATE: return ffupdate(fcb, f, area);
        case F_WRITE: return ffwrite(fcb, f, area);
        default: return vrkferrx(fcb, E_FUNC);
    }
}

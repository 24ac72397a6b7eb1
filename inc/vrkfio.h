// Record file I/O: the file control block, the file record, the index and
// file-search records, and the one entry point vrkfio through which every
// record of every file is opened, read, written, updated and closed.
//
// The common file control block. FFCB holds pointers, so on a 64-bit
// platform it does not fit the 104 bytes that the common work area keeps at
// cmfcb (CM_FCB_OFF). Those bytes stay as the driver cleared them; the block
// itself is the global cmffcb below, and every file operation of the main
// program goes through &cmffcb.
#pragma once

#include <cstdint>
#include <cstring>
#include <ctime>
#include <dirent.h>

struct FFREC;
struct FFWRING;
struct FFRAHEAD;
struct PPREC;
struct VVREC;
struct XXREC;
struct FLD;
struct stat;

// Function codes of vrkfio.
enum F_IOFN : int {
    F_OPEN = 1,      // open the current file
    F_CLOSE = 2,     // close it (the last output buffer is written)
    F_READ = 3,      // read the next record
    F_READKEQ = 4,   // read the record whose key equals keyarg
    F_READKGE = 5,   // read the first record whose key is equal or greater
    F_READRBA = 6,   // read the record at byte address rba
    F_READKGE2 = 7,  // no name of its own: treated as F_READKGE
    F_BADFN = 8,     // no name of its own: rejected as a bad function
    F_UPDATE = 9,    // rewrite the record last read
    F_WRITE = 10,    // write a record
};

// Record formats (FFREC.recfm).
enum : int {
    RECFM_NONE = 0,  // not yet set
    RECFM_F = 1,     // F, FB: records of exactly lrecl bytes
    RECFM_V = 2,     // V, VB: 4-byte RDW, optional 4-byte BDW blocks
    RECFM_U = 3,     // U: lines with a line end, or EOL=NO records
    RECFM_V2 = 4,    // V2: 2-byte length of the data that follows
    RECFM_MFV = 5,   // MFV: 128-byte file header, 2-byte type+length, padded to 4
};

// Organisations (FFREC.org); only sequential and directory are handled here.
enum : int {
    ORG_SEQ = 1,    // sequential (default)
    ORG_DIR = 4,    // DIR or DIRDATA
    ORG_DL1 = 5,    // DL1
    ORG_ADA = 6,    // ADABAS
    ORG_VTOC = 8,   // VTOC
    ORG_INDX = 9,   // INDEXED, ISAM, IX, IS
    ORG_VSAM = 10,  // VSAM
};

// Open mode bits (FFREC.mode).
enum : unsigned char {
    FMODE_CALL = 0x02,  // the record holds a CALL routine name, not a file
    FMODE_IN = 0x04,    // input
    FMODE_OUT = 0x08,   // output
    FMODE_UPD = 0x10,   // update (the UPD option sets FMODE_UPDOPT)
    FMODE_INS = 0x20,   // insert
    FMODE_DEL = 0x40,   // delete
    FMODE_UPDOPT = FMODE_UPD | FMODE_INS | FMODE_DEL,               // the UPD option
    FMODE_OUTPUTS = FMODE_OUT | FMODE_UPD | FMODE_INS | FMODE_DEL,  // any use that writes
};

// FFREC.ffstat: state bits.
enum : int {
    FST_OPEN = 0x001,      // open
    FST_OPENFAIL = 0x002,  // open failed (output)
    FST_CLOSED = 0x004,    // closed by vrkfio
    FST_OPENED = 0x008,    // has been opened at least once
    FST_KIND14 = 0x010,    // named by statement kind 14 (set by allocation)
    FST_EOF = 0x020,       // input: a read found no more records (IF EOF tests it)
    FST_NOTFND = 0x040,    // not found or empty
    FST_CLOSEST = 0x080,   // closed by a CLOSE statement
    FST_TRUNC = 0x100,     // output: strip trailing fill; input: last line was cut
    FST_REPLACE = 0x200,   // output: replace the file (clear to append)
    FST_REOPEN = 0x400,    // may be (re)opened while open
    FST_DSN = 0x800,       // the file name is dsn
    // input: the file holds no more data than what is in the buffer; records
    // may still be left in it, so this is not yet the end of the file
    FST_DRAINED = 0x1000,
    // bits cleared by every open
    FST_OPENCLR = FST_OPEN | FST_OPENFAIL | FST_EOF | FST_NOTFND | FST_CLOSEST | FST_DRAINED,
};

// FFREC.ffopt: option bits.
enum : int {
    FOPT_FAIL = 0x001,       // FAIL=NOCLOSE
    FOPT_WTO = 0x002,        // the summary also writes the record total to the log
    FOPT_FILL = 0x010,       // pad records to the previous record's length with fill
    FOPT_RBA = 0x020,        // read by byte address
    FOPT_REC = 0x040,        // read by record number
    FOPT_KEY = 0x080,        // read by key
    FOPT_RESYNC = 0x100,     // repositioned mid-file: the next read must resynchronise
    FOPT_KEYLEN = 0x200,     // KEYLEN given
    FOPT_KEYPOS = 0x400,     // KEYPOS or RKP given
    FOPT_BLKSIZE = 0x800,    // BLKSIZE given: the buffer never grows for a long V block
    FOPT_LRECLDEF = 0x1000,  // set at open: LRECL was not given but taken from the buffer
};

// FFREC.ffrdw: descriptor bits.
enum : unsigned char {
    FRDW_FIRSTIN = 0x01,  // first input file (or its successor): count goes to UXINCNT
    FRDW_KEEP = 0x02,     // RDW: keep record descriptors in the data handed over
    FRDW_STRIP = 0x04,    // NORDW: strip them
    FRDW_CATTOOK = 0x08,  // a concatenated file has taken over
    FRDW_TRUNC = 0x40,    // the last write truncated the record
    FRDW_CAT = 0x80,      // this file continues the previous one (CAT)
};

// FFREC.fftab.
enum : unsigned char {
    FTAB_SEEN = 0x01,  // the record just read contains a tab character
};

// FFREC.ffdir: directory-input bits.
enum : unsigned char {
    FDIR_FILEERR = 0x01,   // the read failed on a found file's data; the next read goes on
                           // with the next found file
    FDIR_CLOSENXT = 0x02,  // close the current found file on the next read
    FDIR_DIRREC = 0x04,    // the last record delivered was a directory record
    FDIR_EODMARK = 0x08,   // FLAG EOD was carried out (recorded only; nothing reads it)
    FDIR_DATA = 0x10,      // the data of the current found file is being delivered
    FDIR_DIRDATA = 0x20,   // DIRDATA: deliver each found file's records too
    FDIR_FOUND = 0x40,     // this record describes a file found by a directory search
    FDIR_STARTED = 0x80,   // the directory search has started
};

// FFREC.ffkey: keyed-access bits.
enum : unsigned char {
    FKEY_KEEPOPEN = 0x40,  // keep the file open at end of file
    FKEY_USED = 0x80,      // keyed or positioned reads are used
};

// FFREC.ffvsam: direction.
enum : unsigned char {
    FVSAM_BWD = 0x04,  // backward
    FVSAM_FWD = 0x08,  // forward
};

// FFREC.ffstrm: stream bits.
enum : unsigned char {
    FSTRM_CARD = 0x01,    // in-stream data (CARD)
    FSTRM_STD = 0x02,     // standard stream: through strm, never opened or closed
    FSTRM_LINE = 0x08,    // read line by line (standard input from a terminal)
    FSTRM_INTERN = 0x10,  // internal read (no tab-expansion error)
    FSTRM_BDW = 0x40,     // BDW option given
    FSTRM_NOBDW = 0x80,   // no block descriptors (NOBDW)
};

// FFREC.fftape (recorded only; tapes have no meaning here).
enum : unsigned char {
    FTAPE_NOLABEL = 0x01,  // NOLABEL, LABEL=NO
    FTAPE_NOREW = 0x04,    // OPEN or CLOSE without rewinding
    FTAPE_UNLOAD = 0x08,   // CLOSE=UNLD, CLOSE=RUN
    FTAPE_LTM = 0x10,      // LTM=YES
};

// FFCB.srchsw: search switches.
enum : int {
    SRCH_DONE = 1,    // search finished
    SRCH_SORTED = 2,  // a sorted list is being handed out
};

// Sizes and fixed values of the file model.
enum : int {
    FF_IDLEN = 9,             // fileid: 8 characters blank padded, then NUL
    FF_NAMELEN = 9,           // name: at most 8 characters, NUL-terminated
    FF_EXTLEN = 4,            // ext: at most 3 characters, NUL-terminated
    FF_DIRINFOLEN = 20,       // dirinfo: date and time text of a found file
    FF_DSNLEN = 256,          // dsn text block
    FF_FDCLOSED = -2,         // fd after close
    FF_DEFBUF = 2048,         // default buffer size when neither lrecl nor bufsize is given
    FF_FMINBUF = 2048,        // least default buffer of an F file
    FF_BUFXTRA = 16,          // room after the buffer for the reuse marker
    FF_BUFMIN = 256,          // least buffer block obtained
    FF_IOLEN = 1024 * 1024,   // transfer size of plain sequential files
    FF_RECMAX = 0x40000000,   // longest record or block (1 GiB)
    FF_RDWV = 4,              // descriptor length of V
    FF_RDW2 = 2,              // descriptor length of V2 and MFV
    FF_BDWLEN = 4,            // block descriptor length of V
    FF_ANYEOL = 2,            // eollen of input without EOL=: any of LF, CR, CR LF
    FF_SUBDEF = 256,          // default sub-directory depth
    FF_DIRPARMS = 0x1210000,  // default entry selection mask of a directory search
    FF_ERRWRITE = 16,         // errcode after a failed buffer write
    MFV_HDRLEN = 128,         // MFV file header record
    VV_LABELLEN = 32,         // vvlabel: 31 characters blank padded, then NUL
};

// FFCB: file control block, one per search context (obtained cleared).
struct FFCB {
    int32_t srchsw;         // search switches, SRCH_...
    DIR *dirh;              // open directory of the file search
    struct dirent *dirent;  // last entry read from dirh
    int32_t entcount;       // entries found by the file search
    const char *errmsg;     // error text of the last vrkfio call; null after success
    FFREC *ff1st;           // first file record of the chain
    FFREC *ffcur;           // current file record: the one the next call works on
    PPREC *pp1st;           // first directory path record of a file search
    PPREC *ppcur;           // current one
    VVREC *vv1st;           // first volume record of a file search
    VVREC *vvcur;           // current one
    int32_t subdirs;        // sub-directory depth of a file search
    int32_t dirsort;        // sort letter of a file search
    char *mask;             // file mask of a file search
    char *maskname;         // the name part of the mask
    int32_t dirparms;       // entry selection mask of the file search
    int32_t srcherrs;       // problems the file search wrote on the log since the reader
                            // of the directory last looked (it raises the return code)
};

// FFREC: file record, one per file (obtained cleared, tag "FFREC").
struct FFREC {
    FFREC *next;  // chain links inside the owning FFCB
    FFREC *prev;
    FFCB *dirfcb;                 // directory file: private FFCB of its file search
    FFREC *dirrec;                // found file: the directory file's record
    char *fndname;                // found file: its name within path (tag "ffnm")
    char *dsn;                    // whole file name given at run time (256 bytes, tag "dsn")
    FLD *dsnfld;                  // operand that supplies the file name at run time
    char *path;                   // directory prefix ending in "/" (tag "pth"); may be empty
    char fileid[FF_IDLEN];        // 8-character file id, blank padded, then NUL ("F=")
    char name[FF_NAMELEN];        // base file name, at most 8 characters
    char ext[FF_EXTLEN];          // extension without the dot, at most 3 characters
    int32_t fd;                   // descriptor of the open file; FF_FDCLOSED after close
    int32_t org;                  // organisation, ORG_...
    const char *errtext;          // last error text of this file
    int32_t recfm;                // record format, RECFM_...
    unsigned char mode;           // open mode bits, FMODE_...
    int32_t rdwlen;               // record descriptor length: 4 V, 2 V2 and MFV
    int32_t eollen;               // line-end length (U only): strlen(eol), or FF_ANYEOL
    char *eol;                    // line-end string (tag "eol"); null: any; empty: EOL=NO
    int32_t tabs;                 // tab width on input; -1 off; 0 for formats other than U
    unsigned char fill;           // fill byte (FILL= or PAD=; default blank)
    int32_t lrecl;                // record length (F) or maximum record length
    int32_t bufsize;              // buffer (block) size
    char *buf;                    // I/O buffer (tag "buf")
    int32_t subdirs;              // directory file: sub-directory depth (SUB=n)
    int32_t dirsort;              // directory file: sort letter (0 unsorted)
    int32_t keypos;               // 0-based key position in the record
    int32_t keylen;               // key length
    char *keyarg;                 // search argument of the next keyed read
    int32_t keyarglen;            // its length
    int64_t rba;                  // relative byte address (see vrkfio)
    int32_t ixcount;              // index blocks built
    XXREC *ixroot;                // root index block
    XXREC *ixcur;                 // current index block
    int32_t bufused;              // buffer bytes consumed (input) or filled (output)
    int32_t bufleft;              // buffer bytes not yet consumed (input)
    int32_t reccnt;               // records read or written since open
    int64_t bufpos;               // input: offset past the buffered data; output: of buf[0]
    int64_t fsize;                // file size at open (input files)
    int32_t curlrecl;             // length to read next from an EOL=NO file (set by the caller)
    int32_t reclen;               // current record length: result of a read, input of a write
    int32_t maxrec;               // longest record read or written
    int32_t eolseen;              // length of the line end that ended the last record read
    int32_t blklen;               // length of the block being read; 0 outside a block
    int32_t blkused;              // bytes of that block consumed
    int32_t maxblk;               // longest block read or written
    void *strm;                   // standard streams: the FILE; MFV: copy of the file header
    char dirinfo[FF_DIRINFOLEN];  // found file: date and time text
    int32_t stmode;               // found file: kind bits
    int32_t trunccnt;             // records truncated on output
    int32_t ffstat;               // state bits, FST_...
    int32_t ffopt;                // option bits, FOPT_...
    unsigned char ffrdw;          // descriptor bits, FRDW_...
    unsigned char fftab;          // FTAB_SEEN
    unsigned char ffdir;          // directory-input bits, FDIR_...
    unsigned char ffkey;          // keyed-access bits, FKEY_...
    unsigned char ffvsam;         // FVSAM_...
    unsigned char ffstrm;         // stream bits, FSTRM_...
    int32_t dirparms;             // entry selection mask of a directory file's search
    unsigned char fftape;         // tape label and rewind options (not used in record I/O)
    unsigned char errcode;        // FF_ERRWRITE after a failed buffer write
    int32_t iolen;                // bytes of buf used per transfer: bufsize, or more for disk files
    unsigned char ffquick;        // FQ_...: the next plain step may skip vrkfio (see below)
    FFWRING *ffw;                 // output written in the background: its buffers (vrkfiow.cpp)
    FFRAHEAD *ffr;                // input read ahead in the background: its buffers (vrkfior.cpp)
    int32_t errsys;               // errno of the system call behind errtext; 0 = none
    int32_t wrcnt;                // output: records handed to the file or its writer; after
                                  // a failed write reccnt falls back to those on the file
    int32_t rdwsize;              // RDWSIZE: bytes of the record descriptor (2, 4); 0 the format's
    unsigned char rdwform;        // FDSC_...: the record descriptor's layout as given
    unsigned char rdwlay;         // FDSC_...: the layout in force, settled at open
    char *errbuf;                 // text of the last error that names numbers (tag "fferr")
    unsigned char bdwform;        // FDSC_...: the block descriptor's layout as given (4 bytes)
    unsigned char bdwlay;         // FDSC_...: the layout in force, settled at open
    int32_t hdrskip;              // input: bytes of a file header skipped before the records
    int32_t ftrskip;              // input: bytes of a file footer after the records, skipped
    int32_t ftrheld;              // stream input: bytes held back in ftrbuf, maybe the footer
    char *ftrbuf;                 // their copy (ftrskip bytes, tag "ftr")
    unsigned char ffpart;         // FPART_...: the run reads one part of this file (-part)
    int64_t partbeg;              // the part: offset of its first byte (as given until the open)
    int64_t partend;              //   and the offset just past its last byte
};

// FFREC.rdwform and rdwlay: the layout of a record descriptor word. A V
// record's descriptor is 4 bytes, a 2-byte big-endian length counting
// itself and two zero bytes; a V2 record's is a 2-byte big-endian length of
// the data after it. Files of other systems lay them out otherwise.
enum : unsigned char {
    FDSC_LE = 0x01,    // RDWORDER=LE: the word's bytes in reverse (little-endian) order
    FDSC_NUM4 = 0x02,  // RDWNUM=4: a 4-byte length (else 2 bytes, the rest of the word zero)
    FDSC_SELF = 0x04,  // the length counts the descriptor itself (RDWSELF=YES; V's own)
    FDSC_DATA = 0x08,  // rdwform: RDWSELF=NO, the length counts the data after it only
    FDSC_OWN = 0x80,   // rdwlay: the format's own layout, read and written by its own steps
};

// FFREC.ffpart. The part is given as a byte range; the open checks it against
// the file and, for lines, moves both ends to line starts: a part begins at
// the first line start at or after its offset and ends with the line that
// holds its last byte, so that every line belongs to exactly one part.
enum : unsigned char {
    FPART_SET = 0x01,  // partbeg and partend restrict what the file delivers
};

// Where a run over one part writes its output files (qvl208 -partdir), or
// null: each output file FILE is created there as "o<n>", n its place in the
// chain of cmffcb (from 1), and the run's own record names FILE, so that the
// parts' files can be joined into it afterwards.
extern const char *ffoutdir;
int vrkffname(FFREC *f, char *dest, int cap);  // the name a file is opened by; 0 when too long

// The buffers of a file written in the background (tag "ffw"): buf is
// always one of them; those before it in the ring, inflight of them, are
// with the writer, oldest first. inflight, failed and ondisk change under
// the writer's lock. Once a write has failed, the writer drops the file's
// later buffers: data after a gap would be a file written wrong.
struct FFWRING {
    // Eight buffers of a transfer each: the run may go on for several of
    // them while the writer waits for a processor on a busy machine.
    enum : int { BUFS = 8 };
    char *bufs[BUFS];
    int32_t current;   // index of the buffer that is FFREC.buf
    int32_t inflight;  // buffers handed over and not yet written
    int32_t failed;    // a background write failed: its errno, or -1 without one
    int32_t reported;  // the failure was reported to the run (by a later write)
    int32_t ondisk;    // records of the buffers the writer has put on the file
};

// FFREC.ffquick: set by vrkfio after an ordinary sequential read or write
// of a fixed-length record or a line, cleared by every other call on the
// file and by its close. While set, the next such step is a move within the
// buffer, which the quick steps below carry out without the full call.
enum : unsigned char {
    FQ_READF = 0x01,   // the next F read is in the buffer unless it runs short
    FQ_WRITEF = 0x02,  // the next F write goes to the buffer unless it is full
    FQ_READU = 0x04,   // the next line may be in the buffer, ended by a line feed
    FQ_WRITEU = 0x08,  // the next line and its 1-byte line end go to the buffer unless full
    FQ_READV = 0x10,   // the next V record may be in the buffer, inside the block being read
};

// The most recent block of an input file's buffer: the whole buffer when a
// transfer is one block, else the bufsize bytes that end with the record
// just read (they lie inside the buffer: bufused <= iolen). *len = bufsize,
// or 0 while nothing has been read into the buffer (its bytes are not data).
inline const char *ffblock(const FFREC *f, int *len) {
    *len = f->bufpos > 0 ? f->bufsize : 0;
    if (f->iolen <= f->bufsize) return f->buf;
    int start = f->bufused > f->bufsize ? f->bufused - f->bufsize : 0;
    return f->buf + start;
}

// XXREC: index block of keyed access (obtained cleared, tag "xxrec").
struct XXREC {
    int32_t ixflags;  // 1: low-mid half shorter than 2 x bufsize; 2: mid-high half is
    int32_t ixlevel;  // 1 for the root, parent's + 1 below
    XXREC *ixparent;  // parent block
    XXREC *ixleft;    // child for the low-mid half
    XXREC *ixright;   // child for the mid-high half
    int64_t lowrba;   // addresses of the sampled records
    int64_t midrba;
    int64_t highrba;
    char *lowkey;  // copies of their keys (keylen + 1 bytes, tag "kk2")
    char *midkey;
    char *highkey;
};

// PPREC: one directory to be searched (obtained cleared, tag "PPREC: " + path).
struct PPREC {
    PPREC *next;  // chain, ordered by path
    PPREC *prev;
    int32_t ppflags;  // bit 1: a starting directory
    int32_t ppdepth;  // 0 for a starting directory, parent's + 1 below
    int32_t pplen;    // length of the path
    char *pppath;     // path text (follows the record), ends with "/"
};

// VVREC: one volume (obtained cleared, tag "VVREC"). The volume id that
// statements see is vvlabel (offsetof(VVREC, vvlabel)).
struct VVREC {
    VVREC *next;
    char vvdrive;               // drive letter, or "/" for plain and network paths
    char *vvunc;                // "//server/share/" of a network volume (tag "uncn")
    char *vvcurdir;             // current directory with "/" when first seen (tag "VV curdir")
    char vvlabel[VV_LABELLEN];  // host name blank padded to 31, or "no label"
    int32_t vvpaths;            // path records made while it was current
};

extern FFCB cmffcb;  // the common file control block of the main program

// The entry point of all record I/O. fcb->ffcur names the file; area and len
// are the caller's record area (null, 0 when none). Results: F_OPEN "Open OK"
// or "NoFile."; reads the record address (length in reclen), null at end of
// file (errmsg null) or on error (errmsg set); writes and updates area; null
// on error; F_CLOSE null.
char *vrkfio(FFCB *fcb, int fn, char *area, int len);

// The quick steps: exactly what vrkfio(fcb, F_READ, nullptr, 0) and
// vrkfio(fcb, F_WRITE, rec, len) with reclen = len do on fcb->ffcur when
// its ffquick mark allows and the record needs nothing but the buffer. They
// return null (false) without any effect when vrkfio must be called.
char *vrkfio_readu(FFCB *fcb);  // a line ended by a line feed in the buffer
char *vrkfio_readv(FFCB *fcb);  // a V record inside the block being read

inline char *vrkfio_readq(FFCB *fcb) {
    FFREC *f = fcb->ffcur;
    if (!(f->ffquick & FQ_READF)) {
        if (f->ffquick & FQ_READU) return vrkfio_readu(fcb);
        return (f->ffquick & FQ_READV) ? vrkfio_readv(fcb) : nullptr;
    }
    int len = f->lrecl;
    if (f->bufleft < len || f->bufleft <= 1) return nullptr;
    fcb->errmsg = nullptr;
    char *rec = f->buf + f->bufused;
    f->bufused += len;
    f->bufleft -= len;
    f->fftab = 0;
    f->reclen = len;
    f->eolseen = 0;
    f->rba = f->bufpos - f->bufleft - len;
    ++f->reccnt;
    return rec;
}

// The bytes of an F record, padded or cut to lrecl, into the buffer.
inline bool ffquick_writef(FFREC *f, const char *rec, int len) {
    int lrecl = f->lrecl;
    if (f->bufused + lrecl > f->iolen) return false;
    char *p = f->buf + f->bufused;
    int n = len < lrecl ? len : lrecl;
    std::memcpy(p, rec, n);
    if (n < lrecl) std::memset(p + n, f->fill, lrecl - n);
    f->bufused += lrecl;
    f->reclen = len;
    return true;
}

// A line (without trailing fill under TRUNC) and its one-byte line end
// (a line feed unless EOL= names another) into the buffer.
inline bool ffquick_writeu(FFREC *f, const char *rec, int len) {
    if (f->ffstat & FST_TRUNC)
        while (len > 0 && static_cast<unsigned char>(rec[len - 1]) == f->fill) --len;
    if (len > f->lrecl || f->bufused + len + 1 > f->iolen) return false;
    char *p = f->buf + f->bufused;
    std::memcpy(p, rec, len);
    p[len] = f->eol != nullptr ? f->eol[0] : '\n';
    f->bufused += len + 1;
    f->reclen = len;
    if (len > f->maxrec) f->maxrec = len;
    return true;
}

inline bool vrkfio_writeq(FFCB *fcb, const char *rec, int len) {
    FFREC *f = fcb->ffcur;
    if (rec == nullptr || !(f->ffquick & (FQ_WRITEF | FQ_WRITEU))) return false;
    if (len < 0) len = 0;
    bool done =
        (f->ffquick & FQ_WRITEF) ? ffquick_writef(f, rec, len) : ffquick_writeu(f, rec, len);
    if (!done) return false;
    fcb->errmsg = nullptr;
    f->rba = f->bufpos + f->bufused;
    ++f->reccnt;
    return true;
}

// File records and error reports (vrkfio.cpp).
FFREC *vrkffmake(FFCB *fcb);                  // new current file record after ffcur
char *vrkferrx(FFCB *fcb, const char *text);  // records and prints an error; null
char *keynotf(FFCB *fcb);                     // records "Key/Rec not found."; null
// Records and prints an error whose cause is a failed system call: reason is
// its errno, shown after the file's name in every report of the error.
char *vrkferrs(FFCB *fcb, const char *text, int reason);
int vrkfname(const FFREC *f, char *out, int cap);  // the file's name as errors show it

// Steps of the record path, visible for the keyed reads and for tests (vrkfio.cpp).
char *topupbuf(FFCB *fcb);  // refills the current file's buffer
int tabxpand(char *dest, int destlen, const char *src, int srclen, int tabch, int width);
int64_t getrba(const FFREC *f);             // address of the record just read
int valrdw(const FFREC *f, const char *p);  // descriptor word: length, or 0 when invalid
int valmfv(const char *p);                  // whole length of an MFV record from its header
int ffdsize(FFREC *f);                      // settles rdwlen and rdwlay; returns rdwlen
int writeok(FFREC *f);                      // writes the output buffer; 1 done, 0 failed
// The whole records in the first len bytes of an output buffer for file
// offset at (their bytes in *end), and the cut of a short write back to them.
int ffwhole(const FFREC *f, const char *buf, int len, int64_t at, int *end);
int ffcutback(const FFREC *f, int fd, const char *buf, int done, int64_t at);
void mfvmkhdr(char *hdr, int bufsize, time_t when);  // the 128-byte MFV file header

// Background writing of output buffers (vrkfiow.cpp).
bool ffhelper(void *(*body)(void *));  // a helper thread for background transfers
void ffwstart(FFREC *f);    // an output disk file gets its ring of buffers and the writer
int ffwhandover(FFREC *f);  // writeok's background form; 1 handed over, 0 an earlier write failed
int ffwfinish(FFREC *f);    // waits for the writer; 1 all written, 0 a write failed
void vrkfio_drain();        // waits until every buffer handed over is written

// Reading ahead of plain input files (vrkfior.cpp).
void ffrstart(FFREC *f);                       // an input disk file starts reading ahead
long ffrtake(FFREC *f, char *dest, int room);  // a refill's read from what was read ahead
void ffrstop(FFREC *f);                        // it reads no more ahead (close, positioning)
extern bool vrkfio_readahead;                  // off: every file is read directly (tests)

// An early end of the run: every output file is closed as at a normal end,
// so every record handed to it is on its file.
void vrkfio_end(FFCB *fcb);

// One file under two names (vrkfsame.cpp): files are compared by device and
// inode before one is written or read, so that no file the run writes is
// one it reads or writes already.
enum : int {
    FS_READ = 1,   // a file the run reads
    FS_WRITE = 2,  // a file the run writes
};
// Notes a site, control, INC, list or log file; what says which ("the log").
void vrkfsnote(int fd, const char *what, const char *name, int kind);
// Forgets every noted file, for a process that runs more than one job: a
// note outlives its file, whose inode a later file may be given.
void vrkfsforget();
// The run's file that the plain file st clashes with when it is written
// (FS_WRITE) or read (FS_READ) for data file self (null for the list file
// and the log): what it is and its name ("the input /d/IN.DAT"); null when
// none.
const char *vrkfsclash(FFCB *fcb, const struct stat *st, const FFREC *self, int kind);

// File search and directory input (vrkfilef.cpp).
FFREC *vrkfilefirst(FFCB *fcb);
FFREC *vrkfilenext(FFCB *fcb);
VVREC *vrkfilevol(FFCB *fcb, const char *path);
int vrkfilesort(FFCB *fcb);
int matchmask(const char *name, const char *pattern);
PPREC *vrkfilepath(FFCB *fcb, const char *path);
void vrkfileFree(FFCB *fcb);
void vrkferrm(FFCB *fcb, const char *text);
int fmatdir(FFCB *fcb);  // the directory record of ffcur, built in its buffer; its length

enum : int {
    FF_DIRRECMAX = 320,  // room for the longest directory record (59 + a 254-byte name)
};

// Run-time file operations: READ, WRITE, UPDATE, OPEN and CLOSE carried out
// through vrkfio, and their effect on the current record.
#include <climits>
#include <cstdio>
#include <cstring>

#include "qvlcm.h"
#include "qvlcn.h"
#include "qvlerr.h"
#include "qvlfa.h"
#include "qvlfld.h"
#include "qvlss.h"
#include "vrkcv.h"
#include "vrkfio.h"
#include "vrkgcore.h"

namespace {

// Run-time file errors.
enum : int {
    LOGIC_BADOP = 26001,  // an operation that has no run-time file form
};

enum : int {
    DSN_MAX = 255,           // longest file name given at run time
    RC_NOTFOUND_FILE = 8,    // input file not found or empty; a directory input's trouble
    RC_TRUNCATED = 5,        // record truncated on output
    NOREC_LRECL = 80,        // the record length once the file's record is gone
    FA_CONV_TYPE_SHIFT = 4,  // conversion code: source type in the high digit
};

// The record a keyed read shows when no record has the key.
char keynotfound_text[] = "--- KEY/REC NOT FOUND ---";
const int KEYNOTFOUND_LEN = sizeof keynotfound_text - 1;

// An empty record for a not-found read whose text is suppressed.
char empty_record[1];

bool has_work_area() {
    return cmget4(ux + UX_WORKLEN) > 0;
}

// The current record after its file can no longer supply one: the work area,
// or the common record area filled with the file's fill byte.
void reset_record_area(const FFREC *f) {
    if (has_work_area()) {
        setcir(aawork);
        aasetrecarea(aaworklen);
        cmlrecl = f->reclen;
    } else {
        std::memset(cmirec, f->fill, CM_IREC_LEN);
        setcir(cmirec);
        aasetrecarea(CM_IREC_LEN);
        cmlrecl = NOREC_LRECL;
    }
    if (cmlrecl > aarecarea()) cmlrecl = aarecarea();
    cmset4(ux + UX_LRECL, cmlrecl);
}

// Resolves a file named at run time from its name operand; 0 or an error.
int resolve_runtime_name(FFREC *f) {
    if (cnc->type2 == CN2_OPEN) f->ffstat |= FST_CLOSEST;
    bool needs_name = (f->ffstat & (FST_OPEN | FST_OPENFAIL)) == 0 || (f->ffstat & FST_CLOSEST);
    if (!needs_name) return 0;
    if (f->dsnfld == nullptr || qvlsc(f->dsnfld) == nullptr) return ERR_OPERAND;
    if (cmfldlen > DSN_MAX) return ERR_FNAME;
    if (qvlfn(1) == nullptr) return cmerrnum != 0 ? cmerrnum : ERR_OPERAND;
    f->ffstat &= ~FST_CLOSEST;
    return 0;
}

// The byte address of record number n of records of lrecl bytes. Record 0
// and below lie before the file (record 0 at -lrecl): a read finds nothing
// there, as at any address outside the file. A number too large for an
// address lies past the file's end.
int64_t record_address(int64_t n, int lrecl) {
    int64_t before;
    int64_t address;
    if (__builtin_sub_overflow(n, 1, &before) || __builtin_mul_overflow(before, lrecl, &address))
        return n > 0 ? INT64_MAX : INT64_MIN;
    return address;
}

// The key operand of an RBA or REC read converted into the file's byte
// address: 0 done, -1 the operand could not be evaluated, 1 not convertible.
int convert_rba_key(FFREC *f) {
    FLD *key = cnc->cnfld3 != nullptr ? cnc->cnfld3 : cnc->cnfld1;
    if (key == nullptr || qvlsc(key) == nullptr) return -1;
    int64_t value = 0;
    int rc;
    if (key->fdpflags & FDP_VALUE) {
        value = key->fdlval;
        rc = 0;
    } else {
        switch (cnc->cnval >> FA_CONV_TYPE_SHIFT) {
            case STR_BIN: rc = cvib(&value, cmfldpos, cmfldlen); break;
            case STR_PACKED: rc = cvpb(&value, cmfldpos, cmfldlen); break;
            default: rc = cvcb(&value, cmfldpos, cmfldlen); break;
        }
    }
    if (rc != 0) return 1;
    if (cnc->cnflags & CNF_REC) {
        value = record_address(value, f->lrecl);
        // Records are counted after a file header (HEADER).
        if (value >= 0 && value <= INT64_MAX - f->hdrskip) value += f->hdrskip;
    }
    f->rba = value;
    return 0;
}

// The vrkfio function of a READ, after preparing its key; 0 on an error
// (recorded in *err).
int read_function(FFREC *f, int *err) {
    int fn = F_READ;
    int flags = cnc->cnflags;
    if (flags & (CNF_RBA | CNF_REC)) {
        fn = F_READRBA;
        int rc = convert_rba_key(f);
        if (rc == -1) *err = ERR_OPERAND;
        if (rc > 0) *err = ERR_KEYCONV;
        if (rc != 0) return 0;
    } else if (flags & CNF_KEYED) {
        fn = (flags & CNF_KGE) ? F_READKGE : F_READKEQ;
        if (cnc->cnfld3 == nullptr || !poselem(cnc->cnfld3)) {
            *err = ERR_KEYOPND;
            return 0;
        }
        f->keyarg = cmfldpos;
        f->keyarglen = cmfldlen;
    }
    if (flags & CNF_START) cnc->cnflags &= ~CNF_ACCESS;
    return fn;
}

// A keyed read found no record: the not-found record, or an error for a
// one-read keyed position. Returns the record or null after an error.
char *key_not_found(FFREC *f, char *area, int arealen, bool one_read) {
    if (one_read) {
        sferr(ERR_KEYCONV);
        return nullptr;
    }
    int rc = static_cast<unsigned char>(ux[UX_RCKEYNF]);
    if (rc != 0) {
        setret(rc);
        cnc->cnerrs += 1;
    }
    if (static_cast<unsigned char>(ux[UX_NFFLAGS]) & UXNF_NOTEXT) {
        f->reclen = 0;
        return empty_record;
    }
    f->reclen = KEYNOTFOUND_LEN;
    if (area != nullptr && arealen >= KEYNOTFOUND_LEN) {
        std::memcpy(area, keynotfound_text, KEYNOTFOUND_LEN);
        return area;
    }
    return keynotfound_text;
}

// The record just read becomes the current record: its length, the record
// area (at least the work area), the input count and the address.
__attribute__((always_inline)) inline int took_record(FFREC *f, char *rec, int worklen) {
    cmlrecl = f->reclen;
    cmset4(ux + UX_LRECL, cmlrecl);
    aasetrecarea(cmlrecl > worklen ? cmlrecl : worklen);
    bool found_data = (f->ffdir & FDIR_DIRDATA) && !(f->ffdir & FDIR_DIRREC);
    if (found_data && f->dirfcb != nullptr && f->dirfcb->ffcur != nullptr)
        ffinlast = f->dirfcb->ffcur;
    if (f->ffrdw & FRDW_FIRSTIN) cmset4(ux + UX_INCNT, ffinlast->reccnt);
    setcir(rec);
    return EX_NEXT;
}

// Tells the log, once per READ statement, why its input file gave no
// records: it could not be opened (with the system's reason) or is empty.
// The run goes on: such a file reads as empty.
static void sfnofile(const FFREC *f) {
    char name[PATH_MAX];
    vrkfname(f, name, sizeof name);
    FILE *log = cmlogfil ? cmlogfil : stderr;
    if (f->errsys != 0)
        fprintf(log, "qvl208: input file %s cannot be opened: %s\n", name, strerror(f->errsys));
    else
        fprintf(log, "qvl208: input file %s is empty\n", name);
}

// After a read of a directory file: problems its search wrote on the log,
// and a found file whose data could not be read, fail the READ (return code
// 8, counted against the statement) without ending the run. The found
// file's error is shown at once in the list file under that file's own
// name. Returns true when the read is to be taken again: it goes on with
// the next found file.
static bool sf_dirtrouble(FFREC *f) {
    FFCB *search = f->dirfcb;
    bool failed = false;
    if (search != nullptr && search->srcherrs != 0) {
        search->srcherrs = 0;
        failed = true;
    }
    bool again = (f->ffdir & FDIR_FILEERR) && search != nullptr && search->ffcur != nullptr;
    if (again) {
        // The message is that of the found file, the current one of the search.
        ffc = search->ffcur;
        cmffcb.ffcur = ffc;
        seterr(ERR_READ);
        qvlerr();
        ffc = f;
        cmffcb.ffcur = f;
        failed = true;
    }
    if (failed) {
        cnc->cnerrs += 1;
        setret(RC_NOTFOUND_FILE);
    }
    return again;
}

// READ with a work area, INTO, a key or an address, or when the quick step
// declined: the full call and its results.
int sf_read_full(FFREC *f, int worklen) {
    char *area = nullptr;
    int arealen = 0;
    if (worklen > 0) {
        // INTO positions count in the work area, also when the last record
        // was too long for it and stayed in its file's buffer.
        setcir(aawork);
        aasetrecarea(aaworklen);
        FLD *into = cnc->cnfld4;
        if (into != nullptr) {
            if (qvlsc(into) == nullptr) return sferr(ERR_OPERAND);
            area = cmfldpos;
            arealen = cmfldlen;
        } else {
            area = aawork;
            arealen = aaworklen;
        }
    }
    bool one_read = (cnc->cnflags & CNF_START) != 0;
    int err = 0;
    int fn = read_function(f, &err);
    if (fn == 0) return sferr(err);
    char *rec = vrkfio(&cmffcb, fn, area, arealen);
    while (f->org == ORG_DIR && sf_dirtrouble(f)) rec = vrkfio(&cmffcb, fn, area, arealen);
    if (rec == nullptr) {
        const char *msg = cmffcb.errmsg;
        if (msg == nullptr) {
            cmlrecl = 0;
            if (f->ffstat & FST_NOTFND) {
                cnc->cnerrs += 1;
                setret(RC_NOTFOUND_FILE);
                if (cnc->cnerrs == 1) sfnofile(f);
            }
            return EX_EOF;
        }
        if (msg[0] != 'K') return sferr(ERR_READ);
        rec = key_not_found(f, area, arealen, one_read);
        if (rec == nullptr) return EX_ERROR;
    }
    bool delivered = area != nullptr && rec == area;
    if (area != nullptr && !delivered && (cmfiles & FILES_INTO)) {
        // The error's report shows the length of the record that did not fit.
        cmlrecl = f->reclen;
        cmset4(ux + UX_LRECL, cmlrecl);
        return sferr(ERR_INTO);
    }
    return took_record(f, delivered ? aawork : rec, worklen);
}

// READ: the next record of the statement's file becomes the current record.
// A plain sequential read without a work area may take the record straight
// from the file's buffer.
__attribute__((always_inline)) inline int sf_read(FFREC *f) {
    f->curlrecl = cmlrecl;
    ffinlast = f;
    int worklen = cmget4(ux + UX_WORKLEN);
    bool plain = worklen <= 0 && !(cnc->cnflags & (CNF_RBA | CNF_REC | CNF_KEYED | CNF_START));
    char *rec = plain ? vrkfio_readq(&cmffcb) : nullptr;
    if (rec != nullptr) return took_record(f, rec, worklen);
    return sf_read_full(f, worklen);
}

// The image of an updated record whose operand and the bytes after it in
// its area are shorter than the record: those len bytes, then the file's
// fill byte. The block is kept for later updates and grows only for a
// longer record.
char *update_image(const FFREC *f, const char *data, int len) {
    static char *image = nullptr;  // id "updimg"
    static int room = 0;
    if (f->reclen > room) {
        vrkgcorf(&image, "updimg");
        image = vrkgnew<char>(f->reclen, -1, "updimg");
        room = f->reclen;
    }
    std::memcpy(image, data, len);
    std::memset(image + len, f->fill, f->reclen - len);
    return image;
}

// WRITE and UPDATE: the FROM operand (default: the current record) goes to
// the statement's file.
__attribute__((always_inline)) inline int sf_write(FFREC *f, bool update) {
    FLD *from = cnc->cnfld4;
    if (from == nullptr || !poselem(from)) return EX_NEXT;
    char *data = cmfldpos;
    int len = cmfldlen;
    int room = update ? scroom() : 0;  // the bytes from the operand to the end of its area
    int position = cmposval;
    bool literal = from->fdpkind == POS_ADDR;
    if (cmrdwlen != 0 && !literal) {
        int skip = len < cmrdwlen ? len : cmrdwlen;
        data += skip;
        position += skip;
        len -= skip;
        room -= skip;
    }
    FFCB *fcb = &cmffcb;
    if (update) {
        if (f->org == ORG_DIR) {
            bool found_data = (f->ffdir & FDIR_DIRDATA) && !(f->ffdir & FDIR_DIRREC);
            if (!found_data || f->dirfcb == nullptr || f->dirfcb->ffcur == nullptr)
                return sferr(ERR_DIRUPD);
            fcb = f->dirfcb;
            f = fcb->ffcur;
            ffc = f;
        }
        // The record keeps its length: a shorter operand goes on with the
        // bytes that follow it in its area (the rest of the record, of the
        // work area); only bytes beyond the area's end, such as those after
        // a short literal, are taken as the file's fill.
        int have = room > len ? room : len;
        if (have < f->reclen) data = update_image(f, data, have);
        if (vrkfio(fcb, F_UPDATE, data, f->reclen) == nullptr) return sferr(ERR_WRITE);
    } else {
        f->reclen = len;
        bool special = (from->fdpflags & FDP_KNOWN) != 0;
        // A short operand of the work area takes the bytes after it in the
        // work area (never fewer than its own).
        bool in_work = has_work_area() && aacmcir == aawork;
        if (f->recfm == RECFM_F && len < f->lrecl && !literal && !special && in_work &&
            position > 0) {
            int from_work = aaworklen - position + 1;
            if (from_work > len) f->reclen = from_work;
        }
        bool written = vrkfio_writeq(fcb, data, f->reclen);
        if (!written && vrkfio(fcb, F_WRITE, data, f->reclen) == nullptr) return sferr(ERR_WRITE);
    }
    if (f->ffrdw & FRDW_TRUNC) {
        setret(RC_TRUNCATED);
        f->ffrdw &= ~FRDW_TRUNC;
    }
    return EX_NEXT;
}

// OPEN and CLOSE: the file is closed; OPEN opens it again from its start,
// CLOSE leaves the program without its record.
int sf_openclose(FFREC *f, bool open) {
    vrkfio(&cmffcb, F_CLOSE, nullptr, 0);
    if (cmffcb.errmsg != nullptr) return sferr(ERR_WRITE);  // the last output was not written
    f->ffstat |= FST_REOPEN;
    if (!open) {
        f->ffstat |= FST_CLOSEST;
        if (!has_work_area()) {
            std::memset(cmirec, f->fill, CM_IREC_LEN);
            setcir(cmirec);
            aasetrecarea(CM_IREC_LEN);
            cmlrecl = NOREC_LRECL;
            cmset4(ux + UX_LRECL, cmlrecl);
        }
        return EX_NEXT;
    }
    if (vrkfio(&cmffcb, F_OPEN, nullptr, 0) == nullptr) return sferr(ERR_WRITE);
    return EX_NEXT;
}

}  // namespace

// qvlsf: carries out the file statement cnc. Returns EX_NEXT, EX_ERROR (an
// error was recorded) or EX_EOF (end of file of a READ).
int qvlsf() {
    FFREC *f = static_cast<FFREC *>(cnc->cnfile);
    if (f == nullptr) return sferr(ERR_OPERAND);
    ffc = f;
    cmffcb.ffcur = f;
    if (f->ffstat & FST_DSN) {
        int err = resolve_runtime_name(f);
        if (err != 0) return sferr(err);
    }
    switch (cnc->type2) {
        case CN2_READ: return sf_read(f);
        case CN2_WRITE: return sf_write(f, false);
        case CN2_UPDATE: return sf_write(f, true);
        case CN2_OPEN: return sf_openclose(f, true);
        case CN2_CLOSE: return sf_openclose(f, false);
        default: errlogic(LOGIC_BADOP);
    }
}

// The record area after an end of file (used by the selection loop).
void sfreset(const FFREC *f) {
    reset_record_area(f);
}

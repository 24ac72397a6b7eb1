// Run-time positions and lengths: an operand descriptor evaluated against the
// current record, the pointers, the files and the counters.
//
// Positions are 1-based in the language; a term's base is a 1-based position
// relative to the current record. Bytes outside the record (the file record,
// the common work area, a file's name ...) are reached through "special
// area" terms whose base is the area's address minus aacmcir1m, so the final
// address comes out as the area's address plus the written offset. All such
// positions are 64-bit: they are differences between unrelated addresses.
#include <cstring>

#include "qvlat.h"
#include "qvlcm.h"
#include "qvlcn.h"
#include "qvlerr.h"
#include "qvlfa.h"
#include "qvlfld.h"
#include "qvlprt.h"
#include "qvlss.h"
#include "vrkcv.h"
#include "vrkfio.h"
#include "vrkgcore.h"

char *aacmcir;
char *aacmcir1m;
int cmfldlensv;
int cmposval;
FLD *fdb;
int fdpostot;
int specpos;
int cmerrsc;

namespace {

// Logic errors of the evaluator.
enum : int {
    LOGIC_LENKIND = 23001,  // a length kind that cannot be evaluated
    LOGIC_POSKIND = 23002,  // a position kind that cannot be evaluated here
    LOGIC_DSNLONG = 23003,  // a built file name reached 256 bytes
};

enum : int {
    RC_OPERAND = 8,   // return code of an action whose operand cannot be used
    WIDE_LEN = 8,     // the big-endian copies of a file's size and byte address
    WIDE_LOWOFF = 4,  // FSIZE and RBA address their low-order 4 bytes
};

// The text that marks a value operand's address; it is never read as data.
char ptrval_marker[] = "PtrVal set in lendisp.";
char nodsn_text[] = "noDSN";
char nofname_text[] = "nofname";

// Big-endian copy of the current file's size; FSIZE addresses its low 4 bytes.
char fsize_copy[WIDE_LEN];
// Big-endian copy of the current file's byte address (id "rba").
char *rba_copy;
// The volume label that the last VOLID term addressed.
void *volume_shown;

// True while the node being carried out is an action (class 1 to 3).
bool in_action() {
    return cnc != nullptr && is_action(cnc);
}

// The file the current statement works on, or null.
FFREC *stmt_file() {
    return cnc != nullptr ? static_cast<FFREC *>(cnc->cnfile) : nullptr;
}

// The full name of the current file, built once into its dsn block.
char *dsn_text() {
    if (ffc == nullptr) return nodsn_text;
    if (ffc->dsn != nullptr) return ffc->dsn;
    char *text = vrkgnew<char>(FF_DSNLEN, ' ', "xdsn");
    const char *path = ffc->path != nullptr ? ffc->path : "";
    size_t extlen = std::strlen(ffc->ext);
    size_t len = std::strlen(path) + std::strlen(ffc->name) + (extlen != 0 ? 1 + extlen : 0) + 1;
    if (len >= static_cast<size_t>(FF_DSNLEN)) errlogic(LOGIC_DSNLONG);
    char *end = text;
    end = stpcpy(end, path);
    end = stpcpy(end, ffc->name);
    if (ffc->ext[0] != '\0') {
        *end++ = '.';
        end = stpcpy(end, ffc->ext);
    }
    *end = ' ';  // the name is followed by one blank; the block stays blank-filled
    text[FF_DSNLEN - 1] = '\0';
    ffc->dsn = text;
    return text;
}

// The kept copy of the current file's header: only an MFV file that is not a
// standard stream has one (the stream field of the others holds the stream).
void *file_header() {
    if (ffc == nullptr || ffc->recfm != RECFM_MFV || (ffc->ffstrm & FSTRM_STD)) return nullptr;
    return ffc->strm;
}

// The label of the current file's volume: for a directory file from its own
// file search, otherwise looked up for the file's path (or its run-time name).
void *volume_label() {
    if (ffc == nullptr) return nullptr;
    VVREC *volume = nullptr;
    if (ffc->dirfcb != nullptr) {
        volume = ffc->dirfcb->vvcur;
    } else {
        const char *where = ffc->path != nullptr && ffc->path[0] != '\0' ? ffc->path : ffc->dsn;
        if (where != nullptr) volume = vrkfilevol(&cmffcb, where);
    }
    return volume != nullptr ? volume->vvlabel : nullptr;
}

// The value of pointer n as the base of a term; a pointer whose position is
// outside the record area makes the term a special-area term. An unset
// pointer is a failure unless `unset_ok`.
int64_t pointer_base(int n, bool unset_ok) {
    if ((atptrsw[n] & ATS_SET) == 0) {
        if (!unset_ok) return scbad();
        return atptrv[n];
    }
    if (atptrsw[n] & ATS_OUTSIDE) specpos = 1;
    return atptrv[n];
}

// Re-derives pointer 0 when a statement has stored a new position in UXATPTR.
void check_uxatptr() {
    if (cmget4(ux + UX_ATPTR) != cmget4(ux + UX_ATPTRSV)) scsetat();
}

// A special area's address as the base of a term; a null area is a failure.
int64_t area_base(const void *area) {
    if (area == nullptr) return scbad();
    specpos = 1;
    return wpos(area);
}

// The base of one position term that does not return at once; `done` is set
// for the kinds whose value is the whole result.
int64_t term_base(FLD *f, bool *done) {
    *done = false;
    switch (f->fdpkind) {
        case POS_LRECL:
        case POS_LRECLV: return cmlrecl;
        case POS_AT:
        case POS_ATV:
            check_uxatptr();
            return pointer_base(f->fdpptr, f->fdpkind == POS_ATV && !in_action());
        case POS_ATNAME:
        case POS_DIFFX: return pointer_base(f->fdpptr, false);
        case POS_ATNAMEV: return pointer_base(f->fdpptr, !in_action());
        case POS_FFREC: return area_base(ffc);
        case POS_WORK: return area_base(cmwk);
        case POS_CN: return area_base(cnc);
        case POS_LINE: return prtlmax - prtlrem + 1;
        case POS_VRKNAME: return area_base(ux + UX_LINE);
        case POS_PARM: return area_base(cmparms);
        case POS_DSN: return area_base(dsn_text());
        case POS_FNAME: return area_base(ffc != nullptr ? ffc->fileid : nofname_text);
        case POS_FSIZE:
            if (ffc == nullptr) return scbad();
            cvbi(fsize_copy, WIDE_LEN, ffc->fsize);
            return area_base(fsize_copy + WIDE_LOWOFF);
        case POS_FHDR: return area_base(file_header());
        case POS_VOLID: volume_shown = volume_label(); return area_base(volume_shown);
        case POS_RBA:
            if (ffc == nullptr) return scbad();
            if (rba_copy == nullptr) rba_copy = vrkgnew<char>(WIDE_LEN, 0, "rba");
            cvbi(rba_copy, WIDE_LEN, ffc->rba);
            return area_base(rba_copy + WIDE_LOWOFF);
        default: errlogic(LOGIC_POSKIND);
    }
}

// The record count of the statement's file (IF IN, INCOUNT).
int64_t record_count() {
    FFREC *f = stmt_file();
    if (f == nullptr) return 0;
    bool delivering = (f->ffdir & FDIR_DIRDATA) && !(f->ffdir & FDIR_DIRREC);
    if (delivering && f->dirfcb != nullptr && f->dirfcb->ffcur != nullptr)
        return f->dirfcb->ffcur->reccnt;
    return f->reccnt;
}

// Marks the evaluation as failed and clears its results; returns null.
char *fail_result(FLD *f) {
    f->fddlen = -1;
    f->fddata = nullptr;
    cmfldlen = -1;
    cmfldpos = nullptr;
    cmposval = 0;
    return nullptr;
}

// Length of a length half evaluated by getlen, narrowed to the 32-bit length
// that operands have; anything outside that range is a failure.
int narrow_len(int64_t len) {
    if (len < INT32_MIN || len > INT32_MAX) return -1;
    return static_cast<int>(len);
}

// One area outside the current record that operands may address.
struct Extent {
    const char *begin;
    size_t len;
};

// The end of the area outside the record that holds `addr`, or null when
// the byte lies in none of them: the common work area, the current file
// record and its name texts, the node being carried out, the program's
// parameter, the work area, the copies of the file size and byte address,
// the file header and the volume label.
const char *special_end(const char *addr) {
    const char *parms = cmparms != nullptr ? cmparms : "";
    // The parameter's area is its text and terminator as the run found
    // them: a statement may write into the terminator (MOVE 'A' TO PARM
    // fills the one byte of an empty text), so it is measured only once.
    static const char *parms_measured = nullptr;
    static size_t parms_len = 0;
    if (parms != parms_measured) {
        parms_measured = parms;
        parms_len = std::strlen(parms) + 1;
    }
    const Extent areas[] = {
        {cmwk, CM_WORKLEN},
        {reinterpret_cast<const char *>(ffc), ffc != nullptr ? sizeof(FFREC) : 0},
        {ffc != nullptr ? ffc->dsn : nullptr, static_cast<size_t>(FF_DSNLEN)},
        {nodsn_text, sizeof nodsn_text},
        {nofname_text, sizeof nofname_text},
        {reinterpret_cast<const char *>(cnc), cnc != nullptr ? sizeof(CN) : 0},
        {parms, parms_len},
        {aawork, static_cast<size_t>(aaworklen)},
        {fsize_copy, sizeof fsize_copy},
        {rba_copy, rba_copy != nullptr ? static_cast<size_t>(WIDE_LEN) : 0u},
        {static_cast<const char *>(file_header()), static_cast<size_t>(MFV_HDRLEN)},
        {static_cast<const char *>(volume_shown), static_cast<size_t>(VV_LABELLEN)},
    };
    const uintptr_t at = reinterpret_cast<uintptr_t>(addr);
    for (const Extent &area : areas) {
        const uintptr_t begin = reinterpret_cast<uintptr_t>(area.begin);
        if (area.begin != nullptr && at >= begin && at - begin < area.len)
            return area.begin + area.len;
    }
    return nullptr;
}

}  // namespace

// scwritable: false when the len bytes at addr reach into an area that a
// statement may read but never change: the file record and the node being
// carried out hold the program's own addresses, and the stand-in names are
// constant texts.
bool scwritable(const char *addr, int len) {
    const Extent fixed[] = {
        {reinterpret_cast<const char *>(ffc), ffc != nullptr ? sizeof(FFREC) : 0},
        {reinterpret_cast<const char *>(cnc), cnc != nullptr ? sizeof(CN) : 0},
        {nodsn_text, sizeof nodsn_text},
        {nofname_text, sizeof nofname_text},
    };
    const uintptr_t from = reinterpret_cast<uintptr_t>(addr);
    const uintptr_t to = from + static_cast<uintptr_t>(len > 0 ? len : 0);
    for (const Extent &area : fixed) {
        const uintptr_t begin = reinterpret_cast<uintptr_t>(area.begin);
        if (area.begin != nullptr && area.len > 0 && from < begin + area.len && begin < to)
            return false;
    }
    return true;
}

const char *specend;

// scroom: how many bytes there are from the operand just evaluated
// (cmfldpos) to the end of the area it lies in: the rest of the record area
// for a record operand, the rest of the area outside the record that holds
// it, or a literal's own bytes. 0 after a failed evaluation and for a value.
int scroom() {
    if (cmfldpos == nullptr || cmfldlen < 0 || (fdb != nullptr && (fdb->fdpflags & FDP_VALUE)))
        return 0;
    int64_t room;
    if (fdpostot == 0) {
        room = aacmcir + aarecarea() - cmfldpos;
    } else {
        const char *end = specend != nullptr ? specend : special_end(cmfldpos);
        room = end != nullptr ? end - cmfldpos : cmfldlen;
    }
    if (room < cmfldlen) room = cmfldlen;  // never less than what was delivered
    return room > INT32_MAX ? INT32_MAX : static_cast<int>(room);
}

int aarecarea() {
    return cmget4(ux + UX_RECAREA);
}

void aasetrecarea(int len) {
    cmset4(ux + UX_RECAREA, len);
}

// setcir: makes `area` the current record; returns it.
char *setcir(char *area) {
    aacmcir = area;
    aacmcir1m = area - 1;
    // Only the low 32 bits of the address fit the exchange field; nothing reads them back.
    cmset4(ux + UX_RECADR, static_cast<int>(reinterpret_cast<uintptr_t>(area)));
    return area;
}

// wpos: the 1-based position of `address` relative to the current record.
int64_t wpos(const void *address) {
    if (address == nullptr) return scbad();
    return reinterpret_cast<intptr_t>(address) - reinterpret_cast<intptr_t>(aacmcir1m);
}

// scbad: counts one failure of the current evaluation (the first only);
// returns -1.
int scbad() {
    if (cmerrsc == 0) {
        cmerrsc = 1;
        if (cnc != nullptr) {
            cnc->cnerrs += 1;
            if (in_action()) setret(RC_OPERAND);
        }
    }
    return -1;
}

// scsetat: pointer 0 from UXATPTR, which holds a 1-based position in the
// current record (0 = unset).
void scsetat() {
    int position = cmget4(ux + UX_ATPTR);
    cmset4(ux + UX_ATPTRSV, position);
    if (position == 0) {
        atptrv[AT_PTR] = 0;
        atptrsw[AT_PTR] = ATS_LIVE;
        return;
    }
    atptrv[AT_PTR] = position;
    bool inside = position >= 1 && position <= aarecarea();
    atptrsw[AT_PTR] = ATS_LIVE | ATS_SET | (inside ? 0 : ATS_OUTSIDE);
}

// getpos: the 0-based offset of the position of `f` from the current record
// start, or the value of a value operand. Walks the chain of terms.
int64_t getpos(FLD *f) {
    specpos = 0;
    switch (f->fdpkind) {
        case POS_NUM: return f->fdpval;
        case POS_RECCNT: return record_count();
        case POS_RETCD: return cmretcd();
        case POS_ADDR: fdpostot = 1; return 1;
        case POS_VALUE: return f->fdpval;
        default: break;
    }
    bool done;
    int64_t base = term_base(f, &done);
    if (cmerrsc) return -1;
    bool minus = (f->fdpflags & FDP_MINUS) != 0;
    if (specpos) fdpostot += minus ? -1 : 1;
    if (minus) base = -base;
    if (f->fdpflags & FDP_CHAIN) {
        if (f->fdnext == nullptr) return scbad();
        return base + getpos(f->fdnext);
    }
    bool value_operand = fdb != nullptr && (fdb->fdpflags & FDP_VALUE);
    return value_operand ? base + f->fdpval : base + f->fdpval - 1;
}

// getlen: the length of `f`. Walks the chain of terms.
int64_t getlen(FLD *f) {
    int64_t base;
    switch (f->fdlkind) {
        case LEN_CONST: return f->fdlval;
        case LEN_LRECL:
        case LEN_ANY: base = cmlrecl; break;
        case LEN_AT: check_uxatptr(); [[fallthrough]];
        case LEN_ATNAME:
            if ((atptrsw[f->fdlptr] & ATS_SET) == 0) return scbad();
            base = atptrv[f->fdlptr];
            break;
        case LEN_END: {
            FLD *end = f->fdend;
            if (end == nullptr) return scbad();
            int64_t len;
            if (end->fdpkind == POS_ADDR) {
                len = end->fddata - f->fddata + 1;
            } else {
                int saved = fdpostot;
                int64_t offset = getpos(end);
                fdpostot = saved;
                if (cmerrsc) return -1;
                len = offset - (f->fddata - aacmcir) + 1;
            }
            if (len <= 0) return scbad();
            return len;
        }
        case LEN_REST: {
            int64_t rest = (aacmcir + aarecarea()) - cmfldpos;
            return (f->fdlval != 0 && f->fdlval < rest) ? f->fdlval : rest;
        }
        case LEN_OP1:
            return cnc != nullptr && cnc->cnfld1 != nullptr ? getlen(cnc->cnfld1) : scbad();
        case LEN_OP3:
            return cnc != nullptr && cnc->cnfld3 != nullptr ? getlen(cnc->cnfld3) : scbad();
        default: errlogic(LOGIC_LENKIND);
    }
    if (f->fdlflags & FDL_MINUS) base = -base;
    if (f->fdlflags & FDL_CHAIN) {
        if (f->fdnext == nullptr) return scbad();
        return base + getlen(f->fdnext);
    }
    return base + f->fdlval;
}

// The operands of most statements: a literal, or a plain position with a
// constant length or the record length, lying wholly in the record. They are
// evaluated here without the general walk over terms; null sends every other
// operand (and every failure) to the general path.
static inline char *qvlsc_plain(FLD *f) {
    if ((f->fdpflags & (FDP_VALUE | FDP_CHAIN)) || (f->fdlflags & (FDL_CHAIN | FDL_MINUS)))
        return nullptr;
    int lkind = f->fdlkind;
    int64_t len;
    if (lkind == LEN_CONST) {
        len = f->fdlval;
    } else if (lkind == LEN_LRECL) {
        len = static_cast<int64_t>(cmlrecl) + f->fdlval;
    } else if (lkind == LEN_OP1 || lkind == LEN_OP3) {
        // A length borrowed from the other operand of a condition or move.
        const FLD *other = cnc == nullptr ? nullptr : lkind == LEN_OP1 ? cnc->cnfld1 : cnc->cnfld3;
        if (other == nullptr || other->fdlkind != LEN_CONST || (other->fdlflags & FDL_CHAIN))
            return nullptr;
        len = other->fdlval;
    } else {
        return nullptr;
    }
    if (len < 0) return nullptr;
    if (f->fdpkind == POS_ADDR) {
        // A work-area name that runs past the common work area is cut by
        // the general path.
        const char *at = f->fddata;
        if (at >= cmwk && at < cmwk + CM_WORKLEN && len > cmwk + CM_WORKLEN - at) return nullptr;
        cmerrsc = 0;
        fdpostot = 1;
        specend = nullptr;
        fdb = f;
        cmfldpos = f->fddata;
        f->fddlen = cmfldlen = static_cast<int>(len);
        cmposval = -1;
        return cmfldpos;
    }
    if (f->fdpkind != POS_NUM) return nullptr;
    int64_t pos = f->fdpval;
    if (pos < 0 || len > aarecarea() - pos) return nullptr;
    cmerrsc = 0;
    fdpostot = 0;
    specend = nullptr;
    fdb = f;
    f->fdpflags &= ~FDP_KNOWN;
    f->fddata = cmfldpos = aacmcir + pos;
    f->fddlen = cmfldlen = static_cast<int>(len);
    cmposval = static_cast<int>(pos + 1);
    return cmfldpos;
}

// qvlsc: evaluates `f` against the current record. Returns the operand's
// address (also in cmfldpos, length in cmfldlen) or null when it cannot be
// used. For conditions a field cut at the record area's end is not delivered,
// but cmfldpos/cmfldlen describe the part that fits.
static char *qvlsc_terms(FLD *f);

char *qvlsc(FLD *f) {
    char *direct = qvlsc_plain(f);
    return direct != nullptr ? direct : qvlsc_terms(f);
}

// The general evaluation: every position and length kind, chains of terms,
// special areas, cut operands and failures.
__attribute__((noinline)) static char *qvlsc_terms(FLD *f) {
    cmerrsc = 0;
    fdpostot = 0;
    specend = nullptr;
    fdb = f;
    int64_t pos = getpos(f);
    if (cmerrsc) return fail_result(f);
    if (f->fdpflags & FDP_VALUE) {
        f->fdlval = static_cast<int>(pos);
        cmposval = 1;
        cmfldpos = ptrval_marker;
        return cmfldpos;
    }
    if (f->fdpkind == POS_ADDR) {
        cmfldpos = f->fddata;
        int len = narrow_len(getlen(f));
        if (cmerrsc || len < 0) {
            scbad();
            return fail_result(f);
        }
        f->fddlen = cmfldlen = len;
        cmposval = -1;
        // A resolved name of an area outside the record is cut at that
        // area's end (a literal lies in none of them and keeps its length).
        const char *end = special_end(cmfldpos);
        if (end != nullptr && len > end - cmfldpos) {
            cmfldlensv = len;
            f->fddlen = cmfldlen = static_cast<int>(end - cmfldpos);
            if (cnc != nullptr && !is_condition(cnc) && is_oper_op(cnc->type2)) scbad();
        }
        specend = end;
        return cmfldpos;
    }
    f->fddata = cmfldpos = aacmcir + pos;
    int len = narrow_len(getlen(f));
    if (cmerrsc || len < 0) {
        scbad();
        return fail_result(f);
    }
    f->fddlen = cmfldlen = len;
    if (fdpostot == 0) {
        f->fdpflags &= ~FDP_KNOWN;
        if (pos < 0) {
            scbad();
            return fail_result(f);
        }
        int64_t room = aarecarea() - pos;
        if (len > room) {
            cmfldlensv = len;
            cmfldlen = f->fddlen = static_cast<int>(room > 0           ? room
                                                    : room < INT32_MIN ? INT32_MIN
                                                                       : room);
            if (room <= 0) {
                scbad();
                if (cnc != nullptr && is_condition(cnc)) return nullptr;
                return fail_result(f);
            }
            if (cnc != nullptr && is_condition(cnc)) return nullptr;
            if (cnc != nullptr && is_oper_op(cnc->type2)) scbad();
        }
    } else if (fdpostot == 1) {
        f->fdpflags |= FDP_KNOWN;
        // The operand must lie in one of the areas outside the record, and
        // is cut at that area's end as a record operand is at the record's.
        const char *end = special_end(cmfldpos);
        if (end == nullptr) {
            scbad();
            return fail_result(f);
        }
        int64_t room = end - cmfldpos;
        if (len > room) {
            cmfldlensv = len;
            cmfldlen = f->fddlen = static_cast<int>(room);
            if (cnc != nullptr && !is_condition(cnc) && is_oper_op(cnc->type2)) scbad();
        }
        specend = end;
    } else {
        scbad();
        return fail_result(f);
    }
    cmposval = static_cast<int>(pos + 1);
    return cmfldpos;
}

// poselem: 1 when the operand could be evaluated; otherwise the return code
// is raised to 8 and 0 returned.
int poselem(FLD *f) {
    if (qvlsc(f) != nullptr) return 1;
    setret(RC_OPERAND);
    return 0;
}

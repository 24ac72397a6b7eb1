// The dispatcher of executable statements from operation code 25 on: control
// flow, printing, START/SUSP, CALL, system commands, file times, random
// numbers and the date refresh.
#include <unistd.h>
#include <utime.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "qvlcall.h"
#include "qvlcm.h"
#include "qvlcn.h"
#include "qvlerr.h"
#include "qvlfa.h"
#include "qvlfld.h"
#include "qvlprt.h"
#include "qvlsa.h"
#include "qvlscx.h"
#include "qvlss.h"
#include "vrkcv.h"
#include "vrkdate.h"
#include "vrkfio.h"
#include "vrkgcore.h"

namespace {

enum : int {
    LOGIC_BADOP = 27009,  // an operation code without an action
    RC_OPFAIL = 8,        // an operation's operand or action failed
    GEN_MULT = 2309,      // multiplier of both halves of the generator
    GEN_EMASK = 0x7FFF,   // the high half keeps 15 bits
    GEN_EMIN = 0x2000,    // high halves below this are drawn again
    GEN_FSHIFT = 11,      // the low half's product is shifted right by this
    GEN_LOWMASK = 0xFFFF,
    GEN_HALF = 16,           // the high half of the state word
    GEN_MODMASK = 7,         // the modulus is the count OR this
    GEN_WORDLEN = 4,         // the work word: 4-byte binary
    GEN_MAXTRIES = 1 << 20,  // steps after which a generator is taken as stuck
};

// One level of the DO stack: a record once made is reused at its depth.
struct DOREC {
    DOREC *next;  // the deeper level
    DOREC *prev;  // the enclosing level
    CN *caller;   // the DO node that made the call
};

DOREC *docur;    // the current level, null when no DO is active
DOREC *dofirst;  // the first level ever made

// DO: one level deeper; execution continues at the target.
int do_call() {
    if (docur != nullptr) {
        if (docur->next == nullptr) {
            DOREC *rec = vrkgnew<DOREC>(sizeof(DOREC), 0, "rt");
            rec->prev = docur;
            docur->next = rec;
        }
        docur = docur->next;
    } else {
        if (dofirst == nullptr) dofirst = vrkgnew<DOREC>(sizeof(DOREC), 0, "rt1");
        docur = dofirst;
    }
    docur->caller = cnc;
    return EX_JUMP;
}

// RETURN: back to the statement after the DO of the current level. Without
// an active DO there is nowhere to return to: the statement does nothing.
int do_return() {
    if (docur == nullptr) return EX_NEXT;
    cnc = docur->caller;
    docur = docur->prev;
    return EX_NEXT;
}

// The operation failed without ending the run.
int op_failed() {
    setret(RC_OPFAIL);
    cnc->cnerrs += 1;
    return EX_NEXT;
}

// The text of the operand just evaluated as a terminated string in a block
// of its own (tag `tag`), which the caller releases; null for a negative
// length.
char *operand_text(const char *tag) {
    if (cmfldlen < 0) return nullptr;
    char *text = vrkgnew<char>(cmfldlen + 1, 0, tag);
    std::memcpy(text, cmfldpos, cmfldlen);
    return text;
}

// PRINT, PLOG, LOG.
int do_print() {
    switch (cnc->type2) {
        case CN2_PRINT: cmswpr2 = (cmswpr2 | PR2_LIST) & ~PR2_LOG; break;
        case CN2_PLOG: cmswpr2 |= PR2_LIST | PR2_LOG; break;
        default:
            cmswpr2 = (cmswpr2 | PR2_LOG) & ~PR2_LIST;
            if (cnc->cnflags & CNF_CLEAR) return EX_NEXT;
            break;
    }
    if (cnc->cnfld4 == nullptr || !poselem(cnc->cnfld4)) return EX_NEXT;
    // Only an error of this print (a REPLY without a terminal) ends the run;
    // one recorded earlier by a statement that went on stays pending.
    int pending = cmerrnum;
    qvlprt(cmfldpos, cnc->type3, cnc->selid);
    return cmerrnum != 0 && pending == 0 ? EX_ERROR : EX_NEXT;
}

// The 52 characters a character RANDOM draws from without a RANGE literal
// (the first 26 without any RANGE).
const char gen_charset[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 +-=,./*()_!:@#$";

// genval: draws the next value of the generator of the GEN node cnc into
// *value, 0-based (the range's low value - 1 plus an offset below its
// count, so 0 or below for a range that reaches 1 or below); the value + 1
// goes into the work word. False when the range is empty or the generator
// cannot reach it (a state whose high half is 0 never leaves it).
bool genval(int64_t *value) {
    FLD *range = cnc->cnfld2;
    FLD *state = cnc->cnfld4;
    FLD *word = cnc->cnfld3;
    if (range == nullptr || state == nullptr || word == nullptr) return false;
    int count = range->fdlval;
    if (count <= 0) return false;
    int modulus = count | GEN_MODMASK;
    uint32_t word32 = static_cast<uint32_t>(state->fdpval);
    int e = static_cast<int16_t>(word32 >> GEN_HALF);
    int f = static_cast<int16_t>(word32 & GEN_LOWMASK);
    for (long tries = 0; tries < GEN_MAXTRIES; ++tries) {
        e = (e * GEN_MULT) & GEN_EMASK;
        f = static_cast<int16_t>(((f * GEN_MULT) >> GEN_FSHIFT) & GEN_LOWMASK);
        if (e < GEN_EMIN) continue;
        uint32_t next =
            (static_cast<uint32_t>(e) << GEN_HALF) | (static_cast<uint32_t>(f) & GEN_LOWMASK);
        state->fdpval = static_cast<int32_t>(next);
        int r = static_cast<int>(next % static_cast<uint32_t>(modulus));
        if (r >= count) continue;
        *value = static_cast<int64_t>(r) + range->fdpval;
        if (word->fddata != nullptr)
            cvli(word->fddata, GEN_WORDLEN, static_cast<int32_t>(*value + 1));
        return true;
    }
    return false;
}

// GEN, RANDOM: a drawn number converted into the target, or a character
// target filled with drawn characters.
int do_gen() {
    int64_t drawn;
    if (!genval(&drawn)) return op_failed();
    if (cnc->cnval != CVC_UNPKB) {  // a number target: binary to its type
        int rc = cvxx(cnc->cnval);
        if (rc == -1) return EX_NEXT;
        if (rc != 0) return op_failed();
        return EX_NEXT;
    }
    if (!poselem(cnc->cnfld1) || cmerrsc) return EX_NEXT;
    char *target = cmfldpos;
    int len = cmfldlen;
    FLD *range = cnc->cnfld2;
    const char *set = gen_charset;
    int64_t setlen = static_cast<int64_t>(sizeof gen_charset) - 1;
    if (range->fdpkind == POS_ADDR && range->fddata != nullptr) {
        set = range->fddata;
        setlen = range->fdlval;
    }
    for (int i = 0; i < len; ++i) {
        int64_t at;
        // A numeric RANGE may reach past either end of the character set.
        if (!genval(&at) || at < 0 || at >= setlen) return op_failed();
        target[i] = set[at];
    }
    return EX_NEXT;
}

// CALL: the operands' addresses go to the library routine.
int do_callrtn() {
    int n = cnc->cnval;
    char **argv = reinterpret_cast<char **>(cnc->cnargv);
    if (n >= 1 && argv == nullptr) {
        seterr(ERR_CALLOPND);  // no vector to pass the operands in
        return EX_ERROR;
    }
    // The routines are told each field's length, so that they copy within
    // it; a field written without a length reaches to the end of the area
    // it lies in (the record area, the work area, a literal's bytes).
    int lens[CALL_MAXARGS + 1] = {};
    if (n > CALL_MAXARGS) {
        seterr(ERR_CALLOPND);
        return EX_ERROR;
    }
    int stored = 0;
    for (FLD *f = cnc->cnfld4; f != nullptr && n >= 1; f = f->fdnext) {
        if (stored == n) {
            seterr(ERR_CALLOPND);
            return EX_ERROR;
        }
        if (!poselem(f)) {
            seterr(ERR_CALLOPND);
            return EX_ERROR;
        }
        int len = (f->fdlflags & FDL_TOEND) ? scroom() : cmfldlen;
        // The fields after the first receive the routine's copy.
        if (stored > 0 && !scwritable(cmfldpos, len)) {
            seterr(ERR_CALLOPND);
            return EX_ERROR;
        }
        lens[stored] = len;
        argv[stored++] = cmfldpos;
        while (f->fdnext != nullptr && (f->fdpflags & FDP_CHAIN)) f = f->fdnext;
    }
    if (stored != n) {
        seterr(ERR_CALLOPND);
        return EX_ERROR;
    }
    if (argv != nullptr) argv[n] = nullptr;
    FFREC *routine = static_cast<FFREC *>(cnc->cnfile);
    char *none[] = {nullptr};
    int rc = qvlcalln(routine != nullptr ? routine->name : "", argv != nullptr ? argv : none, lens);
    if (rc < 0) {
        seterr(ERR_CALLNAME);
        return EX_ERROR;
    }
    setret(rc);
    return EX_NEXT;
}

// SYSTEM: the command runs in the shell; its wait status goes to RETSYS.
int do_system() {
    if (cnc->cnfld4 == nullptr || !poselem(cnc->cnfld4)) return EX_NEXT;
    char *command = operand_text("sys");
    if (command == nullptr) return op_failed();
    // The command sees what the run has written so far.
    prtflush();
    std::fflush(nullptr);
    vrkfio_drain();
    int status = std::system(command);
    vrkgcorf(&command, "sys");
    cmset4(ux + UX_RETCMS, status);
    return EX_NEXT;
}

// SUSP and START.
int do_susp() {
    startsw = START_WAIT;
    return cnstrt1 != nullptr ? EX_SUSP : EX_EOJ;
}

int do_start() {
    if (startsw == START_NONE) cnc->seltot -= 1;
    startsw = START_NONE;
    return EX_NEXT;
}

// FLAG, SIGNAL: the directory search closes the current found file.
int do_flag() {
    FFREC *f = static_cast<FFREC *>(cnc->cnfile);
    if (f == nullptr) return EX_NEXT;
    f->ffdir |= FDIR_CLOSENXT;
    if (cnc->type3 == FLAG_EOD) f->ffdir |= FDIR_EODMARK;
    return EX_NEXT;
}

}  // namespace

// Places of the date and time template "0000/00/00 00:00:00".
enum : int {
    DT_YEAR = 0,
    DT_YEARLEN = 4,
    DT_MONTH = 5,
    DT_DAY = 8,
    DT_HOUR = 11,
    DT_MINUTE = 14,
    DT_SECOND = 17,
    DT_PARTLEN = 2,
    DT_BASE = 10,
    DT_FIRSTYEAR = 1970,  // the years a time text may give
    DT_LASTYEAR = 2099,
    DT_TMYEAR = 1900,  // the platform counts years from here
};

// date2dos: a date and time text as local time; 1 and *time, or 0 when the
// text is not a valid date and time.
int date2dos(const char *text, long *time) {
    if (std::strncmp(text, "19", 2) != 0 && std::strncmp(text, "20", 2) != 0) return 0;
    char work[] = "0000/00/00 00:00:00";
    char *place = work;
    const char *p = text;
    for (; *p != '\0'; ++p) {
        if (std::strchr("/:-,. ", *p) != nullptr) continue;
        if (*p < '0' || *p > '9') break;
        while (*place != '\0' && (*place < '0' || *place > '9')) ++place;
        if (*place == '\0') break;
        *place++ = *p;
    }
    if (*p != '\0') return 0;
    struct tm when = {};
    auto num = [&](int off, int len) {
        int v = 0;
        for (int i = 0; i < len; ++i) v = v * DT_BASE + (work[off + i] - '0');
        return v;
    };
    int year = num(DT_YEAR, DT_YEARLEN);
    if (year < DT_FIRSTYEAR || year > DT_LASTYEAR) return 0;
    when.tm_year = year - DT_TMYEAR;
    when.tm_mon = num(DT_MONTH, DT_PARTLEN) - 1;
    when.tm_mday = num(DT_DAY, DT_PARTLEN);
    when.tm_hour = num(DT_HOUR, DT_PARTLEN);
    when.tm_min = num(DT_MINUTE, DT_PARTLEN);
    when.tm_sec = num(DT_SECOND, DT_PARTLEN);
    when.tm_isdst = -1;
    *time = static_cast<long>(std::mktime(&when));
    return 1;
}

namespace {

// TOUCH, UTIME: the file's access and modification times from a time text.
int do_touch() {
    if (cnc->cnfld3 == nullptr || cnc->cnfld1 == nullptr) return EX_NEXT;
    if (!poselem(cnc->cnfld3)) return EX_NEXT;
    char *timetext = operand_text("touchtm");
    if (timetext == nullptr) return op_failed();
    long when = 0;
    bool valid = date2dos(timetext, &when) != 0;
    vrkgcorf(&timetext, "touchtm");
    if (!poselem(cnc->cnfld1)) return EX_NEXT;
    if (!valid) return op_failed();
    char *name = operand_text("touchfn");
    if (name == nullptr) return op_failed();
    struct utimbuf times = {static_cast<time_t>(when), static_cast<time_t>(when)};
    int rc = utime(name, &times);
    vrkgcorf(&name, "touchfn");
    return rc != 0 ? op_failed() : EX_NEXT;
}

}  // namespace

// qvlsp: carries out the action cnc with an operation code of 25 or more.
int qvlsp() {
    switch (cnc->type2) {
        case CN2_SETPTR:
        case CN2_LRECL:
        case CN2_RETCD:
        case CN2_ADD:
        case CN2_SUB:
        case CN2_MULT:
        case CN2_DIV:
        case CN2_MOVE:
        case CN2_LET:
        case CN2_TRAN:
        case CN2_CONV: return qvlsaop();
        case CN2_COMPRESS:
        case CN2_EXPAND: return qvlscxop();
        case CN2_GEN: return do_gen();
        case CN2_CVDATE: vrkdate(cmdate, nullptr, 0); return EX_NEXT;
        case CN2_DO: return do_call();
        case CN2_RETURN: return do_return();
        case CN2_GOTO:
        case CN2_GET: return EX_JUMP;
        case CN2_FLAG: return do_flag();
        case CN2_SPACE:
        case CN2_LINE: qvlprt(nullptr, cnc->type3, cnc->cnval); return EX_NEXT;
        case CN2_SLEEP:
            // Whoever watches the list file sees the lines made before the pause.
            prtflush();
            if (cnc->cnval > 0) sleep(static_cast<unsigned>(cnc->cnval));
            return EX_NEXT;
        case CN2_SUSP: return do_susp();
        case CN2_START: return do_start();
        case CN2_EOJ: return EX_EOJ;
        case CN2_CALL: return do_callrtn();
        case CN2_TOUCH: return do_touch();
        case CN2_CANCEL: seterr(ERR_CANCEL); return EX_ERROR;
        case CN2_SYSTEM: return do_system();
        case CN2_PRINT:
        case CN2_PLOG:
        case CN2_LOG: return do_print();
        case CN2_DUMMYW: return EX_NEXT;
        case CN2_DUMMYR: ffc = static_cast<FFREC *>(cnc->cnfile); return EX_EOF;
        default: errlogic(LOGIC_BADOP);
    }
}

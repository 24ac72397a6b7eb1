// The dispatcher of executable statements from operation code 25 on: control
// flow, printing, START/SUSP, CALL, system commands, file times, random
// numbers and the date refresh.
#include <unistd.h>
#include <utime.h>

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
#include "qvlss.h"
#include "vrkcv.h"
#include "vrkdate.h"
#include "vrkfio.h"
#include "vrkgcore.h"

namespace {

enum : int {
    ERR_CANCEL = 513,     // CANCEL
    ERR_CALLOPND = 547,   // a CALL operand cannot be evaluated
    ERR_CALLNAME = 567,   // no CALL routine of that name
    LOGIC_BADOP = 27009,  // an operation code without an action
    RC_OPFAIL = 8,        // an operation's operand or action failed
    FLAG_EOM = 1,         // FLAG EOM: close the current found file
    FLAG_EOD = 2,         // FLAG EOD
    FDIR_EODMARK = 0x08,  // set by FLAG EOD; nothing reads it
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
    qvlprt(cmfldpos, cnc->type3, cnc->selid);
    return cmerrnum != 0 ? EX_ERROR : EX_NEXT;
}

// CALL: the operands' addresses go to the library routine.
int do_callrtn() {
    int n = cnc->cnval;
    char **argv = reinterpret_cast<char **>(cnc->cnargv);
    if (n >= 1 && argv == nullptr) {
        seterr(ERR_CALLOPND);  // no vector to pass the operands in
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
    int rc = qvlcall(routine != nullptr ? routine->name : "", argv != nullptr ? argv : none);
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
    std::fflush(nullptr);
    int status = std::system(command);
    vrkgcorf(&command, "sys");
    cmset4(ux + UX_RETCMS, status);
    return EX_NEXT;
}

// SUSP and START.
int do_susp() {
    startsw = 1;
    return cnstrt1 != nullptr ? EX_SUSP : EX_EOJ;
}

int do_start() {
    if (startsw == 0) cnc->seltot -= 1;
    startsw = 0;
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
        for (int i = 0; i < len; ++i) v = v * 10 + (work[off + i] - '0');
        return v;
    };
    int year = num(0, 4);
    if (year < 1970 || year > 2099) return 0;
    when.tm_year = year - 1900;
    when.tm_mon = num(5, 2) - 1;
    when.tm_mday = num(8, 2);
    when.tm_hour = num(11, 2);
    when.tm_min = num(14, 2);
    when.tm_sec = num(17, 2);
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
        case CN2_CVDATE: vrkdate(cmdate, nullptr, 0); return EX_NEXT;
        case CN2_DO: return do_call();
        case CN2_RETURN: return do_return();
        case CN2_GOTO:
        case CN2_GET: return EX_JUMP;
        case CN2_FLAG: return do_flag();
        case CN2_SPACE:
        case CN2_LINE: qvlprt(nullptr, cnc->type3, cnc->cnval); return EX_NEXT;
        case CN2_SLEEP:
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

// Allocation and opening phase: the compiled statements become a linked
// program, the jump targets are resolved, the work area is made and the files
// are completed and opened.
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
#include "qvlgg.h"
#include "qvlgi.h"
#include "qvlii.h"
#include "qvlpt.h"
#include "qvlss.h"
#include "qvltk.h"
#include "vrkfio.h"
#include "vrkgcore.h"

char *aawork;
int aaworklen;
int cmrdwlen;
int cmfiletot;

namespace {

enum : int {
    RC_ALLOCATED = 48,      // return code once the program checks have passed
    WORK_DEFAULT_LEN = 80,  // work area length when WORKLEN was not given
    WORK_GUARD_LEN = 16,    // the guard text and its terminator
    STATUS_BADCLASS = 4,    // exit status for a node of an unknown class
    ELSE_STACK_STEP = 16,   // the ELSE stack grows by this many entries
};

// Marks the end of the work area so that overruns can be seen.
const char work_guard[] = "<<WORKLEN end<<";

// The stack of ELSE nodes whose IF has not been met yet (walking backwards).
struct ElseStack {
    CN **entries;
    int count;
    int room;
};

// Pushes an ELSE node; 0, or the error when no entry can be obtained.
int else_push(ElseStack *stack, CN *node) {
    if (stack->count == stack->room) {
        int room = stack->room + ELSE_STACK_STEP;
        CN **entries = vrkgnew<CN *>(room * static_cast<int>(sizeof(CN *)), 0, "else");
        if (entries == nullptr) return ERR_ELSESTACK;
        if (stack->count > 0) std::memcpy(entries, stack->entries, stack->count * sizeof(CN *));
        vrkgcorf(&stack->entries, "else");
        stack->entries = entries;
        stack->room = room;
    }
    stack->entries[stack->count++] = node;
    return 0;
}

// Releases the token list: nothing compiles after this point.
void release_tokens() {
    for (TK *tk = tk1; tk != nullptr;) {
        TK *next = tk->next;
        if (tk->flags2 & TKF2_OWN) vrkgcorf(&tk->str, "tktd");
        vrkgcorf(&tk, "tk");
        tk = next;
    }
    tk1 = tkc = tksave = tkerr = tkcmnt = nullptr;
}

}  // namespace

// aalink: links every node to its successors, walking backwards from the
// node before the END node (cnlast). Returns 0 or an error number.
int aalink() {
    CN *next = cnlast;   // successor of a true condition or a completed action
    CN *other = cnlast;  // successor of a false condition
    CN *group = cnlast;  // the node after the group being walked
    // A trailing OR group with no THEN after it continues at the END node.
    CN *thenstart = cnlast;
    ElseStack stack = {nullptr, 0, 0};
    int err = 0;
    for (CN *n = cnlast->prev; n != nullptr && err == 0; n = n->prev) {
        n->cnyes = next;
        n->cnno = other;
        bool then_follows =
            n->next != nullptr && (n->next->type1 == CN1_THEN || n->next->type1 == CN1_THENIF);
        if (is_condition(n) && stack.count > 0 && then_follows) {
            other = stack.entries[--stack.count];
            n->cnno = other;
        }
        switch (n->type1) {
            case CN1_NOW:
            case CN1_IF:
                if (stack.count > 0) {
                    err = ERR_ELSENOIF;
                    break;
                }
                next = other = group = n;
                break;
            case CN1_THEN: next = thenstart = n; break;
            case CN1_ELSE:
            case CN1_ELSEIF:
                other = n;
                next = group;
                err = else_push(&stack, n);
                break;
            case CN1_AND: next = n; break;
            case CN1_OR:
                other = n;
                next = thenstart;
                break;
            case CN1_THENIF:
                other = stack.count > 0 ? stack.entries[stack.count - 1] : group;
                next = thenstart = n;
                break;
            default: std::fputs("Inval cntyp1.\n", cmlogfil); ggexit(STATUS_BADCLASS);
        }
    }
    if (err == 0 && stack.count > 0) err = ERR_ELSENOIF;
    vrkgcorf(&stack.entries, "else");
    cn1act = cn1;
    return err;
}

namespace {

// Gives every node its START successor and puts a copy of the first input
// statement in front of the program. Returns 0 or error 50 (recorded).
int link_start() {
    int err = 0;
    FLD *area = cnin1 != nullptr ? cnin1->cnfld4 : nullptr;
    if (area != nullptr && !(area->fdpkind == POS_NUM && area->fdpval == 0))
        err = seterr(ERR_STARTPOS);
    CN *target = cnlast;
    for (CN *n = cnlast->prev; n != nullptr; n = n->prev) {
        n->cnstart = target;
        if (is_condition(n) || n->type2 != CN2_START) continue;
        // The START statement's group: false conditions skip to the next START group.
        bool own_no = false;
        CN *g = n;
        for (; g != nullptr; g = g->prev) {
            g->cnstart = own_no ? g->cnno : target;
            if (g->type1 == CN1_ELSE || g->type1 == CN1_ELSEIF || g->type1 == CN1_OR) own_no = true;
            if (g->type1 == CN1_NOW || g->type1 == CN1_IF) break;
        }
        if (g == nullptr) break;
        target = g;
        n = g;
    }
    if (cnin1 != nullptr) {
        CN *copy = vrkgnew<CN>(sizeof(CN), 0, "CN");
        *copy = *cnin1;
        copy->cnyes = copy->cnno = copy->cnstart = target;
        copy->next = cn1;
        copy->prev = nullptr;
        copy->selid = 0;
        cn1->prev = copy;
        cn1 = cnstrt1 = copy;
    }
    return err;
}

// Checks the program: output statements, files of conditions and FLAG.
int check_program() {
    bool output = false;
    for (CN *n = cn1; n != nullptr && n != cnlast; n = n->next) {
        if (is_action(n)) {
            if (is_output_op(n->type2)) output = true;
            if (n->type2 == CN2_FLAG && n->cnfile == nullptr) {
                if (ffin1 == nullptr) return seterr(ERR_NOFILE);
                n->cnfile = ffin1;
            }
        } else if (is_condition(n) && gifiletest(n)) {
            if (n->cnfile == nullptr && ffin1 != nullptr) {
                n->cnfile = ffin1;
                n->cnflags |= CNF_DEFIN;
            }
            FFREC *f = static_cast<FFREC *>(n->cnfile);
            if (f == nullptr || f->mode == 0) return seterr(ERR_NOFILE);
            if (n->type2 == CC_EOF) f->ffstat |= FST_KIND14;
        }
    }
    if (!output) return seterr(ERR_NOOUTPUT);
    return 0;
}

// Resolves GOTO and DO targets; GG jumps to the END node.
int resolve_targets() {
    for (CN *n = cn1; n != nullptr && n != cnlast; n = n->next) {
        if (is_condition(n)) continue;
        if (n->type2 == CN2_GOTO || n->type2 == CN2_DO) {
            LB *label = static_cast<LB *>(n->cnfile);
            if (label == nullptr || label->node == nullptr) {
                cmerrid = n->selid;
                return seterr(ERR_NOLABEL);
            }
            n->cnfile = label->node;
        } else if (n->type2 == CN2_GET) {
            n->cnfile = cnlast;
        }
    }
    return 0;
}

// A READ compiled before a later statement gave WORKLEN kept its INTO area
// without a length: like every READ after it, it reads into the rest of the
// work area.
void complete_into_areas(int worklen) {
    for (CN *n = cn1; n != nullptr && n != cnlast; n = n->next) {
        if (is_condition(n) || n->type2 != CN2_READ || n->cnfld4 == nullptr) continue;
        if (n->cnfld4->fdlkind != LEN_NONE) continue;
        n->cnfld4->fdlkind = LEN_REST;
        n->cnfld4->fdlval = worklen;
    }
}

// Obtains the work area with its guard text and makes it the current record.
int make_work_area() {
    int worklen = cmget4(ux + UX_WORKLEN);
    int len = worklen > 0 ? worklen : WORK_DEFAULT_LEN;
    int fill = static_cast<unsigned char>(ux[UX_FILL]);
    // A length whose block with the guard text has no size cannot be obtained.
    if (len > INT_MAX - WORK_GUARD_LEN) return seterr(ERR_NOWORK);
    aawork = vrkgnew<char>(len + WORK_GUARD_LEN, fill, "wrec");
    if (aawork == nullptr) return seterr(ERR_NOWORK);
    std::memcpy(aawork + len, work_guard, sizeof work_guard);
    aaworklen = len;
    aasetrecarea(len);
    setcir(aawork);
    if (worklen > 0) {
        cmset4(ux + UX_WORKADR, static_cast<int>(reinterpret_cast<uintptr_t>(aawork)));
        complete_into_areas(worklen);
    }
    return 0;
}

bool is_data_file(const FFREC *f) {
    return (f->mode & (0x01 | FMODE_CALL)) == 0;
}
bool is_found_file(const FFREC *f) {
    return (f->ffdir & FDIR_FOUND) != 0;
}

// Opens one file; on failure its buffer is released and error 571 recorded.
int open_file(FFREC *f) {
    ffc = f;
    cmffcb.ffcur = f;
    if (vrkfio(&cmffcb, F_OPEN, nullptr, 0) != nullptr) return 0;
    vrkgcorf(&f->buf, "ffbfof");
    return seterr(ERR_OPEN);
}

// Completes and opens the primary input.
int open_first_input() {
    if (int err = ptinput(ffin1)) return err;
    if (ffin1 == nullptr) return 0;
    ffc = ffin1;
    cmffcb.ffcur = ffin1;
    cnc = cnin1;
    geomset(ffin1);
    bool named = (ffin1->path != nullptr && ffin1->path[0] != '\0') || ffin1->name[0] != '\0' ||
                 (ffin1->ffstrm & FSTRM_STD);
    if (named && !(ffin1->ffstat & FST_REOPEN)) {
        int err = open_file(ffin1);
        if (err) return err;
    }
    // The descriptor's size, in the layout the file states.
    if (!(ffin1->ffrdw & FRDW_STRIP) && (ffin1->recfm == RECFM_V || ffin1->recfm >= RECFM_V2))
        cmrdwlen = ffdsize(ffin1);
    return 0;
}

}  // namespace

// geomset: completes the record format, buffer size, record length,
// descriptor and tab settings of one file. Returns 0 or error 578 (recorded).
int geomset(FFREC *file) {
    if (file == nullptr) return 0;
    int given_recfm = file->recfm;
    int given_lrecl = file->lrecl;
    int given_bufsize = file->bufsize;
    bool input = (file->mode & FMODE_IN) != 0;
    if (given_recfm == RECFM_NONE && given_lrecl != 0) file->recfm = RECFM_F;
    if (file->recfm == RECFM_NONE) {
        if (input || ffin1 == nullptr || ffin1 == file) {
            file->recfm = RECFM_U;
        } else {
            file->recfm = ffin1->recfm != RECFM_NONE ? ffin1->recfm : RECFM_U;
            // An output in the primary input's format takes its descriptor layout.
            if (file->rdwsize == 0 && file->rdwform == 0 && file->bdwform == 0) {
                file->rdwsize = ffin1->rdwsize;
                file->rdwform = ffin1->rdwform;
                file->bdwform = ffin1->bdwform;
            }
        }
    }
    // A descriptor layout needs a format with such descriptors.
    bool layout = file->rdwsize != 0 || file->rdwform != 0 || file->bdwform != 0;
    bool fits = file->recfm == RECFM_V || (file->recfm == RECFM_V2 && file->bdwform == 0);
    if (layout && !fits) return seterr(ERR_LAYOUTFMT);
    if (file->recfm == RECFM_V || file->recfm == RECFM_V2) ffdsize(file);
    if (file->recfm != RECFM_U) file->eollen = 0;
    if (input) {
        if (given_lrecl == 0 && given_bufsize == 0) file->bufsize = cmget4(ux + UX_MAXLRECL);
        if (std::strcmp(file->name, "SYSIN") == 0 && iic != nullptr) file->strm = iic->file;
    } else {
        if (given_lrecl == 0 && given_bufsize == 0)
            file->bufsize = ffin1 != nullptr && ffin1 != file ? ffin1->bufsize : FF_DEFBUF;
        if (given_recfm == RECFM_NONE && given_lrecl == 0 && ffin1 != nullptr && ffin1 != file &&
            ffin1->lrecl != 0)
            file->lrecl = ffin1->lrecl + ffin1->eollen - file->eollen;
    }
    if (file->recfm != RECFM_F && file->bufsize == 0) file->bufsize = FF_DEFBUF;
    bool rdw_given = (file->ffrdw & (FRDW_KEEP | FRDW_STRIP)) != 0;
    if (!rdw_given && (static_cast<unsigned char>(ux[UX_FLAGS]) & UXF_NORDW))
        file->ffrdw |= FRDW_STRIP;
    if (!(file->ffrdw & FRDW_STRIP)) {
        file->ffrdw |= FRDW_KEEP;
        file->keypos += file->rdwlen;
    }
    if (file->recfm != RECFM_U) {
        file->tabs = 0;
    } else if (input && file->tabs > 0 && cmget4(ux + UX_WORKLEN) <= 0) {
        return seterr(ERR_TABSWORK);
    }
    return 0;
}

// aaprogram: the program part of the allocation phase: the END node, the
// links, the START chains, the program checks and the jump targets; nothing
// is opened. Returns 0 or the error that ends the phase; *start_err gets an
// error of the START chains, which lets the phase go on to its end.
int aaprogram(int *start_err) {
    release_tokens();
    atkillc();
    cnc = cnlast;
    while (cnc != nullptr && cnc->next != nullptr) cnc = cnc->next;
    cnmake();
    cnlast = cnc;
    if (cn1 == nullptr) cn1 = cnlast;
    int err = aalink();
    if (err) return seterr(err);
    *start_err = 0;
    if (startsw != START_NONE) *start_err = link_start();
    if ((err = check_program()) != 0) return err;
    return resolve_targets();
}

// qvlaa: the allocation phase. Returns 0, or the number of the recorded
// error (the selection phase is then skipped).
int qvlaa() {
    int start_err = 0;
    int err = aaprogram(&start_err);
    if (err) return err;
    cmset4(ux + UX_RETCD, RC_ALLOCATED);
    if ((err = make_work_area()) != 0) return err;
    if ((err = open_first_input()) != 0) return err;
    for (FFREC *f = ff1; f != nullptr; f = f->next) {
        if (!is_data_file(f)) continue;
        if (f != ffin1) geomset(f);
        if (!(f->ffstat & FST_REOPEN) && !is_found_file(f)) ++cmfiletot;
    }
    if (start_err != 0 || cmerrnum != 0) return cmerrnum != 0 ? cmerrnum : start_err;
    for (FFREC *f = ff1; f != nullptr; f = f->next) {
        if (!is_data_file(f) || is_found_file(f)) continue;
        if (f->ffstat & (FST_OPEN | FST_REOPEN)) continue;
        if ((err = open_file(f)) != 0) return err;
    }
    return 0;
}

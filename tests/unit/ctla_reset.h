// The analysis state of a fresh run, without the test framework: shared by
// the analyser's test harness and the statement fuzz target.
#pragma once

#include <cstring>

#include "qvlat.h"
#include "qvlcm.h"
#include "qvlcn.h"
#include "qvleq.h"
#include "qvlerr.h"
#include "qvlfa.h"
#include "qvlfld.h"
#include "qvlprt.h"
#include "qvltk.h"
#include "vrkcv.h"
#include "vrkfio.h"
#include "vrkgcore.h"
#include "vrktran.h"

namespace ctla {

// Releases the pointer names and registers the two that every run starts
// with, "@" (pointer 0) and DIFF (pointer 1), as the driver does.
inline void atreset() {
    for (ATREC *at = at1; at != nullptr;) {
        ATREC *next = at->atnext;
        vrkgcorf(&at, "atc");
        at = next;
    }
    at1 = atc = nullptr;
    atmake("");
    atmake("\xD1\xFF");
}

// The globals of a fresh analysis (the work area is the caller's): an
// empty chain, no labels, no EQU names, no pointer names but the predefined
// ones, no files, the run's defaults of every switch, option and page
// setting, a statement read from a control file.
inline void ctlafresh() {
    cn1 = cnc = cnlast = cn1act = cnstrt1 = cnin1 = cnw = nullptr;
    lb1 = lbc = nullptr;
    cmselid = 1;
    lasttype = CN1_NONE;
    cmsw2 = cmsw3 = cmsw4 = cmsw6 = cmswpr = cmfiles = 0;
    startsw = START_NONE;
    cmswpr2 = PR2_LIST;
    cmasa0 = ' ';
    seterr(0);
    cmerrtot = 0;
    cmerrid = 0;
    cmargc = 1;
    cmctltot = 1;
    cmparmeq = 0;
    cmcdwkl = 516;
    prtwmax = 132;
    prtwdat = 100;
    prtlmax = 86;
    prtlrem = 86;
    prreclen = 8;
    cmdumpenc = 0x7C3A;
    // No EQU or environment name, no ENVFAIL text, no substitution.
    eq1 = eqz = eqc = nullptr;
    cmfailenv = nullptr;
    eqretc = nullptr;
    atreset();
    // The operand checker's state.
    fdc = f1 = nullptr;
    cmchktyp = 0;
    // No file is known yet, and the file defaults are the run's.
    ff1 = ffc = ffw = ffin1 = ffCARD = ffinlast = nullptr;
    std::memset(static_cast<void *>(&cmffcb), 0, sizeof cmffcb);
    cmdefdir = nullptr;
    cmdirsort = 0;
    cmsubdirs = 0;
    cmtabsin = 0;
    cmtabsout = 0;
    cmzsign = CVZ_LETTERS;
    ttab_cpae = ttab_ae;  // the built-in code page
    ttab_cpea = ttab_ea;
}

}  // namespace ctla

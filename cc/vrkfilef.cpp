// File search and directory input: the search engine that turns a file mask
// into found-file records of a private FFCB.
//
// Not built yet: the search finds nothing, so a directory file reads as
// empty. The name matching and the search error report are complete.
#include <cstdio>

#include "qvlcm.h"
#include "vrkfio.h"

// vrkfilefirst: starts the search of fcb's mask; the first found file, or
// null. Not built yet: nothing is found.
FFREC *vrkfilefirst(FFCB *fcb) {
    fcb->srchsw |= SRCH_DONE;
    return nullptr;
}

// vrkfilenext: the next found file, or null when the search is finished.
// Not built yet: the search is always finished.
FFREC *vrkfilenext(FFCB *fcb) {
    fcb->srchsw |= SRCH_DONE;
    return nullptr;
}

// vrkfilevol: the volume record of path, made current. Not built yet: no
// volume is known (null).
VVREC *vrkfilevol(FFCB *fcb, const char *path) {
    (void)fcb;
    (void)path;
    return nullptr;
}

// vrkfilesort: sorts the found files by fcb's sort letter; 0. Not built yet:
// there is nothing to sort.
int vrkfilesort(FFCB *fcb) {
    (void)fcb;
    return 0;
}

// Does the rest of the pattern read ".*"?
static int dotstar(const char *p) {
    return p[0] == '.' && p[1] == '*' && p[2] == '\0';
}

// matchmask: 1 when name matches pattern ("?" any one character or the end
// of the name, "*" any run; a trailing ".*" also matches no extension), else 0.
int matchmask(const char *name, const char *pattern) {
    const char *n = name;
    const char *p = pattern;
    const char *star = nullptr;  // pattern position just after the last "*"
    const char *mark = nullptr;  // name position where that "*" search stands
    for (;;) {
        if (*p == '*') {
            ++p;
            if (*p == '\0') return 1;
            const char *hit = n;
            while (*hit && *hit != *p) ++hit;
            if (*hit == '\0') return dotstar(p);
            star = p;
            mark = n = hit;
            continue;
        }
        if (*p == *n) {
            // The terminators compare too: both ended together.
            if (*p == '\0') return 1;
            ++p;
            ++n;
            continue;
        }
        if (*p == '?') {
            ++p;
            if (*n) ++n;
            continue;
        }
        if (*n == '\0' && dotstar(p)) return 1;
        if (!star) return 0;
        // Search again for the same character one position further on.
        const char *hit = mark + 1;
        while (*hit && *hit != *star) ++hit;
        if (*hit == '\0') return dotstar(star);
        p = star;
        mark = n = hit;
    }
}

// vrkfilepath: the path record with exactly path, or null. Not built yet.
PPREC *vrkfilepath(FFCB *fcb, const char *path) {
    (void)fcb;
    (void)path;
    return nullptr;
}

// vrkfileFree: releases the found-file, path and volume records. Not built
// yet: a search makes none.
void vrkfileFree(FFCB *fcb) {
    (void)fcb;
}

// vrkferrm: reports a search error on the log with the current file and
// path, and stores the text in errmsg.
void vrkferrm(FFCB *fcb, const char *text) {
    FILE *log = cmlogfil ? cmlogfil : stderr;
    FFREC *f = fcb->ffcur;
    const char *kind = "";
    const char *fname = "?";
    if (f) {
        if (f->mode & FMODE_IN) kind = " (Input) F=";
        if (f->mode & FMODE_OUT) kind = " (Outpt) F=";
        fname = f->fndname ? f->fndname : f->name;
    }
    fprintf(log, "vrkfilef: %s %s %s\n", text, kind, fname);
    if (fcb->ppcur) fprintf(log, "          Curr path=%s\n", fcb->ppcur->pppath);
    fcb->errmsg = text;
}

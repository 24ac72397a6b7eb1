// Test harness of the operand checker and the value parser: a common work
// area, a fresh pointer registry, statements cut into tokens the way the
// analyser leaves them (pieces joined), and EQU names made by hand.
#pragma once

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "qvlat.h"
#include "qvlcm.h"
#include "qvlcn.h"
#include "qvleq.h"
#include "qvlerr.h"
#include "qvlfa.h"
#include "qvlfld.h"
#include "qvlprt.h"
#include "qvltk.h"
#include "vrkgcore.h"

namespace fldt {

// The common work area of the tests, obtained once.
inline char *area() {
    static char *block = nullptr;
    if (block == nullptr) block = static_cast<char *>(vrkgcore(CM_WORKLEN, ' ', "cmw"));
    return block;
}

// A node for statements that need one (ADD, keyed reads).
inline CN *node() {
    static CN n;
    return &n;
}

// Fresh state: work area split, no error, no node, registry with the two
// predefined pointers, no EQU names, printer switches at their defaults.
inline void reset() {
    char *a = area();
    cmwk = a + CM_WK_OFF;
    cmirec = a + CM_IREC_OFF;
    hd1 = a + CM_HD1_OFF;
    hd2 = a + CM_HD2_OFF;
    cmdate = a + CM_DATE_OFF;
    ux = a + CM_UX_OFF;
    seterr(0);
    cnc = nullptr;
    std::memset(node(), 0, sizeof(CN));
    if (at1 != nullptr) atkillc();
    atmake("");
    atmake("\xD1\xFF");
    eq1 = eqz = eqc = nullptr;
    cmswpr2 = PR2_LIST;
    cmchktyp = 0;
}

// Cuts text (one statement) into the token list, joins the pieces as the
// analyser does before statement routines run, and makes the first token
// current.
inline void tokenise(const char *text) {
    std::memset(cmwk, ' ', CM_WK_LEN);
    std::memset(cmirec, ' ', CM_IREC_LEN);
    std::snprintf(cmwk, CM_WK_LEN, "%s\n", text);
    std::snprintf(cmirec + IREC_TEXT, CM_IREC_LEN - static_cast<int>(IREC_TEXT), "%s\n", text);
    qvltokn(cmwk, 0);
    for (TK *t = tk1; t != nullptr && !(t->flags & TKF_END); t = t->next) {
        if ((t->flags2 & TKF2_CONT) && !(t->flags & TKF_USED)) {
            tkc = t;
            tkunchop();
        }
    }
    tokfu();
}

// Makes the statement's records number start and end (0-based) the markers
// of an inserted group and the records between them inserted tokens, as the
// substitution step leaves a name replaced by a value of several tokens.
inline void group(int start, int end) {
    static char empty[1];
    int i = 0;
    for (TK *t = tk1; t != nullptr && !(t->flags & TKF_END); t = t->next) {
        if (t->flags2 & TKF2_JOINED) continue;  // a piece joined into the token before
        ++i;
        if (i - 1 == start || i - 1 == end) {
            t->flags = TKF_WORD | TKF_INSERTED | (i - 1 == start ? TKF_GRPSTART : TKF_GRPEND);
            t->str = empty;
            t->len = 0;
            --toktotc;
        } else if (i - 1 > start && i - 1 < end) {
            t->flags |= TKF_INSERTED;
        }
    }
    tkc = tk1;
}

// The token record number i (0-based) of the statement, joined pieces not
// counted.
inline TK *rec(int i) {
    TK *t = tk1;
    while (t->flags2 & TKF2_JOINED) t = t->next;
    while (i-- > 0) {
        t = t->next;
        while (t->flags2 & TKF2_JOINED) t = t->next;
    }
    return t;
}

// A template record of a stored value with its own copy of text.
inline TK *templ(const char *text, int flags) {
    TK *t = tokmake();
    int len = static_cast<int>(std::strlen(text));
    t->str = vrkgnew<char>(len + 1, 0, "eqd");
    std::memcpy(t->str, text, len);
    t->len = len;
    t->flags = TKF_TEMPLATE | TKF_WORD | flags;
    return t;
}

// Defines name as an EQU statement would (kind 1: start marker, the value
// tokens, end marker) or as a command-line name (kind 2: one record carrying
// both markers).
inline void equ(const char *name, std::initializer_list<const char *> values, int kind = EQK_EQU) {
    eqemake(name);
    EQE *e = eqc;
    e->kind = kind;
    if (kind == EQK_ARG) {
        e->value = templ(*values.begin(), TKF_GRPSTART | TKF_GRPEND);
        e->count = 1;
        return;
    }
    TK *first = templ("", TKF_GRPSTART);
    TK *last = first;
    for (const char *v : values) {
        TK *t = templ(v, 0);
        last->next = t;
        t->prev = last;
        last = t;
        ++e->count;
    }
    TK *end = templ("", TKF_GRPEND);
    last->next = end;
    end->prev = last;
    e->value = first;
}

// The token list as it stands: every record's fields, the cursor and the
// count, for comparing before and after an undo.
struct Tokens {
    std::vector<TK> recs;
    std::vector<TK *> addrs;
    TK *cur;
    int tot;
    bool operator==(const Tokens &o) const {
        if (recs.size() != o.recs.size() || cur != o.cur || tot != o.tot || addrs != o.addrs)
            return false;
        for (size_t i = 0; i < recs.size(); ++i)
            if (std::memcmp(&recs[i], &o.recs[i], sizeof(TK)) != 0) return false;
        return true;
    }
};

inline Tokens tokens() {
    Tokens s;
    for (TK *t = tk1; t != nullptr; t = t->next) {
        s.recs.push_back(*t);
        s.addrs.push_back(t);
        if (t->flags & TKF_END) break;
    }
    s.cur = tkc;
    s.tot = toktotc;
    return s;
}

// The bytes of a literal as unsigned values.
inline std::vector<int> bytes(const FLD *f) {
    std::vector<int> v;
    for (int i = 0; i < f->fddlen; ++i) v.push_back(static_cast<unsigned char>(f->fddata[i]));
    return v;
}

}  // namespace fldt

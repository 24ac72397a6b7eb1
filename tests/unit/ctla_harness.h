// Test harness of the statement analyser: sets up the common work area and
// the analysis state, and compiles statements one at a time the way the
// control-input loop does (tokenise, analyse, error 45 for a token left).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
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
#include "vrkfio.h"
#include "vrkgcore.h"
#include "vrktran.h"
#include "ctla_reset.h"

namespace ctla {

struct Result {
    CN *node;   // the statement's node (cnlast)
    int selid;  // what qvlctla returned
    int err;    // the statement's error number, 0 for none
};

// Tokenises text (one statement, no separator) into the token list.
inline void tokenise(const char *text) {
    std::memset(cmwk, ' ', CM_WK_LEN);
    std::memset(cmirec + IREC_TEXT, ' ', int(CM_IREC_LEN) - int(IREC_TEXT));
    std::snprintf(cmwk, CM_WK_LEN, "%s\n", text);
    std::snprintf(cmirec + IREC_TEXT, int(CM_IREC_LEN) - int(IREC_TEXT), "%s\n", text);
    qvltokn(cmwk, 0);
}

// Analyses one statement as the control-input loop does.
inline Result compile(const char *text) {
    seterr(0);
    tokenise(text);
    int selid = qvlctla();
    if (cmerrnum == 0 && tokfu() != nullptr) seterr(ERR_UNUSED);
    return Result{cnlast, selid, cmerrnum};
}

// The node chain as the chain printer shows it.
inline std::string dump() {
    char *buf = nullptr;
    size_t len = 0;
    FILE *out = open_memstream(&buf, &len);
    cnprint(out);
    std::fclose(out);
    std::string text(buf, len);
    std::free(buf);
    return text;
}

// Number of nodes in the chain.
inline int chainlen() {
    int n = 0;
    for (CN *w = cn1; w != nullptr; w = w->next) ++n;
    return n;
}

struct Ctla {
    // Starts a fresh analysis: an empty chain, no labels, no EQU names, no
    // pointer names but the predefined ones, no files, the run's defaults of
    // every switch, option and page setting, a statement read from a control
    // file. Everything a test of the analysers may change is set here, so
    // that no test depends on the order in which tests run.
    static void reset() {
        static char *area = nullptr;
        if (area == nullptr) area = static_cast<char *>(vrkgcore(CM_WORKLEN, ' ', "cmw"));
        cmwk = area + CM_WK_OFF;
        cmirec = area + CM_IREC_OFF;
        hd1 = area + CM_HD1_OFF;
        hd2 = area + CM_HD2_OFF;
        cmdate = area + CM_DATE_OFF;
        cmbanner = area + CM_BANNER_OFF;
        ux = area + CM_UX_OFF;
        std::memset(ux, 0, CM_UX_LEN);
        ctlafresh();
    }
};

// Expected fields of the node of a statement; kAny leaves a field unchecked.
constexpr int kAny = -99999;

struct NodeCase {
    std::vector<const char *> before;  // statements analysed first
    const char *stmt;                  // the statement checked
    int cls, code, type3, err, stopaft, times, cnval;
};

inline void expectnode(const NodeCase &c, const Result &r) {
    const CN *n = r.node;
    std::string what = std::string("statement: ") + c.stmt + "\n" + dump();
    ASSERT_NE(n, nullptr) << what;
    if (c.cls != kAny) {
        EXPECT_EQ(n->type1, c.cls) << what;
    }
    if (c.code != kAny) {
        EXPECT_EQ(n->type2, c.code) << what;
    }
    if (c.type3 != kAny) {
        EXPECT_EQ(n->type3, c.type3) << what;
    }
    if (c.err != kAny) {
        EXPECT_EQ(r.err, c.err) << what;
    }
    if (c.stopaft != kAny) {
        EXPECT_EQ(n->stopaft, c.stopaft) << what;
    }
    if (c.times != kAny) {
        EXPECT_EQ(n->times, c.times) << what;
    }
    if (c.cnval != kAny) {
        EXPECT_EQ(n->cnval, c.cnval) << what;
    }
}

// Runs a table of cases, each in a fresh analysis state.
inline void runcases(const std::vector<NodeCase> &cases) {
    for (const NodeCase &c : cases) {
        Ctla::reset();
        for (const char *s : c.before) compile(s);
        Result r = compile(c.stmt);
        expectnode(c, r);
    }
}

}  // namespace ctla

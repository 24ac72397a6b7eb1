// Data description entries: a level number, a data name (or FILLER, or
// none), the clauses in any order, and a separator period. The clauses that
// decide the layout are kept (REDEFINES, PIC, USAGE, SIGN, OCCURS, SYNC);
// those that do not are read and dropped (JUSTIFIED, BLANK WHEN ZERO,
// GLOBAL, EXTERNAL, VALUE of an elementary item). The VALUE clause of an
// 88 level is kept: it becomes the condition.
#include <cstring>

#include "cb.h"

namespace {

// The tokens and the reading position.
struct READER {
    const std::vector<CBTOKEN> *toks;
    size_t i;
    const CBTOKEN *peek() const { return i < toks->size() ? &(*toks)[i] : nullptr; }
    const CBTOKEN *next() { return i < toks->size() ? &(*toks)[i++] : nullptr; }
    // Whether the next token is the word w (one of a comma-free list given
    // one by one by the callers).
    bool at(const char *w) const {
        const CBTOKEN *t = peek();
        return t != nullptr && t->kind == CBT_TEXT && t->text == w;
    }
    // Consumes the next token when it is the word w.
    bool take(const char *w) {
        if (!at(w)) return false;
        ++i;
        return true;
    }
};

// A usage word and what it means.
struct USAGEWORD {
    const char *word;   // as written
    int usage;          // CB_USAGE
    const char *shown;  // how the comment block shows it
};

const USAGEWORD cbusages[] = {
    {"DISPLAY", CBU_DISPLAY, "DISPLAY"},
    {"COMP", CBU_BINARY, "COMP"},
    {"COMPUTATIONAL", CBU_BINARY, "COMP"},
    {"COMP-4", CBU_BINARY, "COMP-4"},
    {"COMPUTATIONAL-4", CBU_BINARY, "COMP-4"},
    {"BINARY", CBU_BINARY, "BINARY"},
    {"COMP-5", CBU_COMP5, "COMP-5"},
    {"COMPUTATIONAL-5", CBU_COMP5, "COMP-5"},
    {"COMP-3", CBU_PACKED, "COMP-3"},
    {"COMPUTATIONAL-3", CBU_PACKED, "COMP-3"},
    {"PACKED-DECIMAL", CBU_PACKED, "PACKED-DECIMAL"},
    {"COMP-1", CBU_COMP1, "COMP-1"},
    {"COMPUTATIONAL-1", CBU_COMP1, "COMP-1"},
    {"COMP-2", CBU_COMP2, "COMP-2"},
    {"COMPUTATIONAL-2", CBU_COMP2, "COMP-2"},
};

const USAGEWORD *cbusage(const std::string &w) {
    for (const USAGEWORD &u : cbusages)
        if (w == u.word) return &u;
    return nullptr;
}

// Words that look like a usage qvlcopy does not read (INDEX, POINTER,
// NATIONAL, COMP-6, BINARY-LONG, FLOAT-SHORT ...).
bool cbusagelike(const std::string &w) {
    for (const char *p : {"COMP", "BINARY", "FLOAT", "PACKED", "DISPLAY-", "SIGNED-", "UNSIGNED-"})
        if (w.compare(0, std::strlen(p), p) == 0) return true;
    for (const char *p : {"INDEX", "POINTER", "PROCEDURE-POINTER", "FUNCTION-POINTER",
                          "PROGRAM-POINTER", "NATIONAL", "OBJECT", "BIT"})
        if (w == p) return true;
    return false;
}

// Words that begin or continue a clause: never a data name.
bool cbclauseword(const std::string &w) {
    static const char *const words[] = {
        "REDEFINES", "PIC",          "PICTURE",   "USAGE",      "IS",     "ARE",       "SIGN",
        "LEADING",   "TRAILING",     "SEPARATE",  "CHARACTER",  "OCCURS", "TO",        "TIMES",
        "DEPENDING", "ON",           "ASCENDING", "DESCENDING", "KEY",    "INDEXED",   "BY",
        "SYNC",      "SYNCHRONIZED", "LEFT",      "RIGHT",      "JUST",   "JUSTIFIED", "BLANK",
        "WHEN",      "ZERO",         "ZEROS",     "ZEROES",     "VALUE",  "VALUES",    "GLOBAL",
        "EXTERNAL",  "RENAMES",      "THRU",      "THROUGH",
    };
    for (const char *x : words)
        if (w == x) return true;
    return cbusage(w) != nullptr || cbusagelike(w);
}

// A COBOL word usable as a data name: letters, digits, hyphens and
// underscores, at least one letter, no hyphen at either end.
bool cbdataname(const std::string &w) {
    if (w.empty() || w.size() > CB_MAXNAME || w.front() == '-' || w.back() == '-') return false;
    bool letter = false;
    for (char c : w) {
        if (c >= 'A' && c <= 'Z')
            letter = true;
        else if (!(c >= '0' && c <= '9') && c != '-' && c != '_')
            return false;
    }
    return letter;
}

// A level number: one or two digits.
bool cblevelword(const CBTOKEN &t, int *level) {
    if (t.kind != CBT_TEXT || t.text.empty() || t.text.size() > 2) return false;
    int n = 0;
    for (char c : t.text) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    *level = n;
    return true;
}

// An unsigned integer of at most 9 digits (OCCURS counts).
bool cbinteger(const CBTOKEN *t, int64_t *value) {
    if (t == nullptr || t->kind != CBT_TEXT || t->text.empty() || t->text.size() > 9) return false;
    int64_t n = 0;
    for (char c : t->text) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    *value = n;
    return true;
}

// A numeric literal: [+-] digits [. digits], or [+-] . digits.
bool cbnumberword(const std::string &w) {
    size_t i = w[0] == '+' || w[0] == '-' ? 1 : 0;
    size_t digits = 0, points = 0;
    for (; i < w.size(); ++i) {
        if (w[i] >= '0' && w[i] <= '9')
            ++digits;
        else if (w[i] == '.' && points == 0)
            ++points;
        else
            return false;
    }
    return digits > 0 && digits <= CB_MAXDIGITS;
}

// The figurative constant a word names, or null.
const char *cbfigurative(const std::string &w) {
    static const char *const figs[][2] = {
        {"SPACE", "SPACE"},
        {"SPACES", "SPACE"},
        {"ZERO", "ZERO"},
        {"ZEROS", "ZERO"},
        {"ZEROES", "ZERO"},
        {"HIGH-VALUE", "HIGH-VALUE"},
        {"HIGH-VALUES", "HIGH-VALUE"},
        {"LOW-VALUE", "LOW-VALUE"},
        {"LOW-VALUES", "LOW-VALUE"},
        {"QUOTE", "QUOTE"},
        {"QUOTES", "QUOTE"},
    };
    for (const auto &f : figs)
        if (w == f[0]) return f[1];
    return nullptr;
}

// One value of a VALUE clause: a literal (pieces joined by "&"), a number,
// a figurative constant, or ALL and a literal or figurative constant.
bool cbvalue(READER &r, CBWHERE clause, CBLITV &v) {
    const CBTOKEN *t = r.next();
    if (t == nullptr || t->kind == CBT_PERIOD) return cbfail(clause, "VALUE names no value");
    v = CBLITV{CBV_ALNUM, "", false, false, t->at};
    if (t->kind == CBT_TEXT && t->text == "ALL") {
        v.all = true;
        t = r.next();
        if (t == nullptr || t->kind == CBT_PERIOD) return cbfail(v.at, "ALL names no literal");
    }
    if (t->kind == CBT_LIT) {
        v.text = t->text;
        v.hex = t->hex;
        while (r.at("&")) {
            ++r.i;
            const CBTOKEN *more = r.next();
            if (more == nullptr || more->kind != CBT_LIT)
                return cbfail(v.at, "& joins only alphanumeric literals");
            v.text += more->text;
            v.hex = v.hex || more->hex;
        }
        return true;
    }
    if (t->kind != CBT_TEXT) return cbfail(v.at, "VALUE names no value");
    if (const char *fig = cbfigurative(t->text)) {
        v.kind = CBV_FIG;
        v.text = fig;
        return true;
    }
    if (v.all) return cbfail(v.at, "ALL takes an alphanumeric literal or a figurative constant");
    if (!cbnumberword(t->text))
        return cbfail(v.at, "%s is not a value qvlcopy understands", t->raw.c_str());
    v.kind = CBV_NUMBER;
    v.text = t->text;
    return true;
}

// The VALUE clause of an elementary or group item: read and dropped.
bool cbskipvalue(READER &r, CBWHERE clause) {
    if (!r.take("IS")) r.take("ARE");
    CBLITV v;
    return cbvalue(r, clause, v);
}

// The VALUE clause of an 88 level: values and ranges up to the period, and
// a WHEN SET TO FALSE value, which does not change the condition.
bool cbcondvalues(READER &r, CBWHERE clause, CBENTRY &e) {
    if (!r.take("IS")) r.take("ARE");
    while (r.peek() != nullptr && r.peek()->kind != CBT_PERIOD) {
        if (r.take("WHEN")) {
            r.take("SET");
            r.take("TO");
            if (!r.take("FALSE"))
                return cbfail(clause, "WHEN in a VALUE clause is read only as WHEN SET TO FALSE");
            r.take("IS");
            CBLITV ignored;
            if (!cbvalue(r, clause, ignored)) return false;
            continue;
        }
        CBVALUE val{};
        if (!cbvalue(r, clause, val.from)) return false;
        if (r.take("THRU") || r.take("THROUGH")) {
            val.range = true;
            if (!cbvalue(r, clause, val.to)) return false;
        }
        e.values.push_back(val);
    }
    if (e.values.empty()) return cbfail(clause, "VALUE names no value");
    return true;
}

// Names that follow KEY IS or INDEXED BY: read and dropped.
void cbskipnames(READER &r) {
    while (r.peek() != nullptr && r.peek()->kind == CBT_TEXT && !cbclauseword(r.peek()->text) &&
           cbdataname(r.peek()->text))
        ++r.i;
}

// OCCURS n [TO m] [TIMES] [DEPENDING ON name] [ASCENDING|DESCENDING KEY IS
// names] [INDEXED BY names].
bool cboccurs(READER &r, CBWHERE clause, CBENTRY &e) {
    int64_t n = 0, m = 0;
    if (!cbinteger(r.next(), &n)) return cbfail(clause, "OCCURS needs a count of at most 9 digits");
    e.omin = e.omax = n;
    if (r.take("TO")) {
        if (!cbinteger(r.next(), &m))
            return cbfail(clause, "OCCURS ... TO needs a count of at most 9 digits");
        if (m < n)
            return cbfail(clause, "OCCURS %lld TO %lld: the largest count is below the least",
                          static_cast<long long>(n), static_cast<long long>(m));
        e.omax = m;
    }
    if (e.omax == 0) return cbfail(clause, "OCCURS 0 makes no occurrence");
    r.take("TIMES");
    for (;;) {
        if (r.take("DEPENDING")) {
            r.take("ON");
            const CBTOKEN *t = r.next();
            if (t == nullptr || t->kind != CBT_TEXT || !cbdataname(t->text))
                return cbfail(clause, "OCCURS ... DEPENDING ON names no data item");
            e.depending = t->text;
        } else if (r.take("ASCENDING") || r.take("DESCENDING")) {
            r.take("KEY");
            r.take("IS");
            cbskipnames(r);
        } else if (r.take("INDEXED")) {
            r.take("BY");
            cbskipnames(r);
        } else {
            break;
        }
    }
    if (e.omin != e.omax && e.depending.empty())
        return cbfail(clause,
                      "OCCURS ... TO needs DEPENDING ON: a table of varying size has a count");
    return true;
}

// SIGN [IS] LEADING|TRAILING [SEPARATE [CHARACTER]], the word SIGN already read or not.
bool cbsign(READER &r, CBWHERE clause, CBENTRY &e) {
    if (r.take("LEADING"))
        e.sign = CBS_LEADING;
    else if (r.take("TRAILING"))
        e.sign = CBS_TRAILING;
    else
        return cbfail(clause, "SIGN needs LEADING or TRAILING");
    if (r.take("SEPARATE")) {
        e.separate = true;
        r.take("CHARACTER");
    }
    return true;
}

// Which clauses an entry has already, so that one given twice is an error.
struct SEEN {
    bool redefines, pic, usage, sign, occurs, sync, value;
};

bool cbonce(bool &seen, const char *clause, CBWHERE at) {
    if (seen) return cbfail(at, "%s is given twice", clause);
    seen = true;
    return true;
}

// A word that is no clause: an unknown usage, the start of the next entry
// after a missing period, or something qvlcopy does not read.
bool cbunknown(const CBTOKEN &t) {
    int level = 0;
    if (cblevelword(t, &level))
        return cbfail(t.at, "the entry before level %s does not end with a period", t.raw.c_str());
    if (cbusagelike(t.text)) return cbfail(t.at, "USAGE %s is not understood", t.raw.c_str());
    if (t.text == "RENAMES") return cbfail(t.at, "RENAMES is not understood");
    return cbfail(t.at, "%s is not a clause of a data description qvlcopy understands",
                  t.raw.c_str());
}

// One clause of the entry; the clause's first word is r's next token.
bool cbclause(READER &r, CBENTRY &e, SEEN &seen) {
    const CBTOKEN &t = *r.next();
    const std::string &w = t.text;
    CBWHERE at = t.at;
    if (t.kind != CBT_TEXT) return cbfail(at, "a literal stands where a clause is expected");
    if (e.level == 88 && w != "VALUE" && w != "VALUES")
        return cbfail(at, "an 88 level takes only a VALUE clause, not %s", t.raw.c_str());
    if (w == "REDEFINES") {
        if (!cbonce(seen.redefines, "REDEFINES", at)) return false;
        const CBTOKEN *n = r.next();
        if (n == nullptr || n->kind != CBT_TEXT || !cbdataname(n->text))
            return cbfail(at, "REDEFINES names no item");
        e.redefines = n->text;
        return true;
    }
    if (w == "PIC" || w == "PICTURE") {
        if (!cbonce(seen.pic, "PIC", at)) return false;
        r.take("IS");
        const CBTOKEN *p = r.next();
        if (p == nullptr || p->kind != CBT_TEXT) return cbfail(at, "PIC has no character-string");
        e.pic = p->text;
        e.picat = p->at;
        return true;
    }
    if (w == "USAGE" || cbusage(w) != nullptr) {
        if (!cbonce(seen.usage, "USAGE", at)) return false;
        const CBTOKEN *u = &t;
        if (w == "USAGE") {
            r.take("IS");
            u = r.next();
            if (u == nullptr || u->kind != CBT_TEXT) return cbfail(at, "USAGE names no usage");
        }
        const USAGEWORD *uw = cbusage(u->text);
        if (uw == nullptr) return cbfail(u->at, "USAGE %s is not understood", u->raw.c_str());
        e.usage = uw->usage;
        e.usageword = uw->shown;
        return true;
    }
    if (w == "SIGN" || w == "LEADING" || w == "TRAILING") {
        if (!cbonce(seen.sign, "SIGN", at)) return false;
        if (w != "SIGN")
            --r.i;
        else
            r.take("IS");
        return cbsign(r, at, e);
    }
    if (w == "OCCURS") {
        if (!cbonce(seen.occurs, "OCCURS", at)) return false;
        e.occurs = true;
        return cboccurs(r, at, e);
    }
    if (w == "SYNC" || w == "SYNCHRONIZED") {
        if (!cbonce(seen.sync, "SYNC", at)) return false;
        e.sync = true;
        if (!r.take("LEFT")) r.take("RIGHT");
        return true;
    }
    if (w == "JUST" || w == "JUSTIFIED") {
        r.take("RIGHT");
        return true;
    }
    if (w == "BLANK") {
        r.take("WHEN");
        if (!r.take("ZERO") && !r.take("ZEROS") && !r.take("ZEROES"))
            return cbfail(at, "BLANK needs WHEN ZERO");
        return true;
    }
    if (w == "VALUE" || w == "VALUES") {
        if (!cbonce(seen.value, "VALUE", at)) return false;
        return e.level == 88 ? cbcondvalues(r, at, e) : cbskipvalue(r, at);
    }
    if (w == "GLOBAL" || w == "EXTERNAL") return true;
    if (w == "IS" && (r.take("GLOBAL") || r.take("EXTERNAL"))) return true;
    return cbunknown(t);
}

// Listing statements that copybooks written for some compilers hold
// between entries: EJECT, SKIP1-3 and TITLE 'text'. Returns true when the
// next token began one (it has been read).
bool cblisting(READER &r) {
    if (r.take("EJECT") || r.take("SKIP1") || r.take("SKIP2") || r.take("SKIP3")) {
        if (r.peek() != nullptr && r.peek()->kind == CBT_PERIOD) ++r.i;
        return true;
    }
    if (r.at("TITLE") && r.i + 1 < r.toks->size() && (*r.toks)[r.i + 1].kind == CBT_LIT) {
        r.i += 2;
        if (r.peek() != nullptr && r.peek()->kind == CBT_PERIOD) ++r.i;
        return true;
    }
    return false;
}

// One entry, from its level number to its period.
bool cbentry(READER &r, CBENTRY &e) {
    const CBTOKEN &lev = *r.next();
    int level = 0;
    if (!cblevelword(lev, &level))
        return cbfail(lev.at, "a level number is expected here, not %s",
                      lev.kind == CBT_PERIOD ? "a period"
                      : lev.kind == CBT_LIT  ? "a literal"
                                             : lev.raw.c_str());
    if (level == 66) return cbfail(lev.at, "level 66 (RENAMES) is not understood");
    if (level == 78) return cbfail(lev.at, "level 78 (constants) is not understood");
    if (!((level >= 1 && level <= 49) || level == 77 || level == 88))
        return cbfail(lev.at, "%s is not a level number (01-49, 77, 88)", lev.raw.c_str());
    e = CBENTRY{};
    e.level = level;
    e.at = lev.at;
    const CBTOKEN *n = r.peek();
    if (n != nullptr && n->kind == CBT_TEXT && !cbclauseword(n->text)) {
        if (n->text != "FILLER" && !cbdataname(n->text))
            return cbfail(n->at, "%s is not a data name", n->raw.c_str());
        if (n->text != "FILLER") e.name = n->text;
        ++r.i;
    }
    if (level == 88 && e.name.empty()) return cbfail(lev.at, "an 88 level needs a condition name");
    SEEN seen{};
    while (r.peek() != nullptr && r.peek()->kind != CBT_PERIOD)
        if (!cbclause(r, e, seen)) return false;
    if (r.peek() == nullptr) return cbfail(lev.at, "the entry does not end with a period");
    ++r.i;
    if (level == 88 && e.values.empty()) return cbfail(lev.at, "an 88 level needs a VALUE clause");
    return true;
}

}  // namespace

bool cbentries(const std::vector<CBTOKEN> &toks, std::vector<CBENTRY> &ents) {
    READER r{&toks, 0};
    while (r.peek() != nullptr) {
        if (cblisting(r)) continue;
        CBENTRY e;
        if (!cbentry(r, e)) return false;
        ents.push_back(e);
    }
    return true;
}

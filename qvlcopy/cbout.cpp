// The EQU file: a comment block (each record's length, then one line per
// item: level, name, PIC, usage, offset, length and notes) and one EQU
// statement per name, in the order of the copybook with every occurrence of
// a table written out:
//   EQU NAME LENGTH AT POSITION [TYPE=B|P|Z]     an item or a group
//   EQU NAME LENGTH AT POSITION comparison       an 88 level
// A name inside tables carries the subscripts of its occurrence
// (ITEM-QTY-1-3). The comment lines begin with "*<", a comment of the
// whole line whatever statement separator a site has chosen.
#include <algorithm>
#include <cstdio>
#include <map>

#include "cb.h"

namespace {

// Words that the statements qvlcopy writes hold after a name has been
// defined: a name spelt like one of them would take its place there.
const char *const cbownwords[] = {"AT", "TYPE", "B", "P", "Z", "GE", "LE", "EBCDIC", "EQU"};

// One row of the comment table.
struct ROW {
    std::string level, name, pic, usage, offset, length, notes;
};

std::string cbnum(int64_t n) {
    return std::to_string(n);
}

// The usage column: as written, or in force from the group.
std::string cbusageword(const CBBOOK &book, const CBITEM &it) {
    if (it.e.level == 88) return "";
    for (const CBITEM *p = &it; p != nullptr; p = p->parent >= 0 ? &book.items[p->parent] : nullptr)
        if (!p->e.usageword.empty()) return p->e.usageword;
    return it.kids.empty() ? "DISPLAY" : "";
}

// The notes column of an item.
std::string cbnotes(const CBBOOK &book, const CBITEM &it, const std::string &condwhy,
                    const std::string &cond) {
    std::vector<std::string> notes;
    if (it.e.level == 88) {
        notes.push_back(cond.empty() ? condwhy : "condition " + cond);
    } else {
        if (!it.kids.empty()) notes.push_back("group");
        if (it.e.name.empty()) notes.push_back("no name");
        if (it.redef >= 0) notes.push_back("redefines " + book.items[it.redef].e.name);
        if (it.e.occurs && it.e.depending.empty()) notes.push_back("occurs " + cbnum(it.e.omax));
        if (!it.e.depending.empty())
            notes.push_back("occurs " + cbnum(it.e.omin) + " to " + cbnum(it.e.omax) +
                            " depending on " + it.e.depending + ": laid out for " +
                            cbnum(it.e.omax) + ", a record holds only as many as " +
                            it.e.depending + " says");
        if (it.e.sync) notes.push_back("sync");
        bool display = it.kids.empty() && it.pic.category == CBC_NUMERIC &&
                       (it.usage == CBU_NONE || it.usage == CBU_DISPLAY);
        if (display && it.pic.sign) {
            std::string where = it.sign == CBS_LEADING ? "leading" : "trailing";
            if (it.separate)
                notes.push_back("sign " + where + " separate: no TYPE, read as characters");
            else if (it.sign == CBS_LEADING)
                notes.push_back(
                    "sign leading, in the zone of the first byte: no TYPE, read as characters");
            else
                notes.push_back("sign trailing, in the zone of the last byte");
        }
        if (it.usage == CBU_COMP1 || it.usage == CBU_COMP2)
            notes.push_back("floating point: no TYPE");
        if (it.usage == CBU_COMP5) notes.push_back("big-endian");
        if (it.pic.scale != 0) notes.push_back("scale " + cbnum(it.pic.scale));
    }
    std::string s;
    for (const std::string &n : notes) s += (s.empty() ? "" : "; ") + n;
    return s;
}

// State of the writing: the options, the statements made and the names.
struct WRITER {
    const CBBOOK *book;
    const CBOPTS *opts;
    std::vector<std::string> conds;       // condition text of each 88 item (by item index)
    std::vector<std::string> condwhy;     // why an 88 item has no name
    std::vector<std::string> equs;        // the EQU statements
    std::map<std::string, CBWHERE> seen;  // names made so far, and where
    std::vector<bool> named;              // item i or something below it makes a name
};

std::string cbplace(CBWHERE at) {
    std::string s =
        at.file >= 0 && at.file < static_cast<int>(cbfiles.size()) ? cbfiles[at.file] : "";
    return s + ":" + std::to_string(at.line);
}

// Records one name; a name made twice is an error.
bool cbname(WRITER &w, const std::string &name, CBWHERE at) {
    for (const char *own : cbownwords)
        if (name == own)
            return cbfail(at,
                          "the name %s would take the place of the word %s in the EQU statements; "
                          "give --prefix",
                          name.c_str(), own);
    auto found = w.seen.find(name);
    if (found != w.seen.end())
        return cbfail(
            at,
            "the name %s is made here and at %s; EQU names must differ (qvlcopy cannot qualify "
            "them: rename one, or make one copybook of each group)",
            name.c_str(), cbplace(found->second).c_str());
    if (static_cast<int>(w.seen.size()) >= CB_MAXNAMES)
        return cbfail(at, "the copybook makes more than %d names", int{CB_MAXNAMES});
    w.seen.emplace(name, at);
    return true;
}

bool cbequ(WRITER &w, const std::string &line, CBWHERE at) {
    if (line.size() > CB_MAXLINE)
        return cbfail(at,
                      "the EQU statement would be longer than the %d characters of a control line",
                      int{CB_MAXLINE});
    w.equs.push_back(line);
    return true;
}

bool cbemit(WRITER &w, int idx, const std::string &subs, int64_t delta);

// The statements of one occurrence of item idx: its own, its 88 levels',
// then its items'.
bool cbemitone(WRITER &w, int idx, const std::string &subs, int64_t delta) {
    const CBITEM &it = w.book->items[idx];
    int64_t pos = w.opts->at + it.offset + delta;
    std::string place = cbnum(it.size) + " AT " + cbnum(pos);
    if (!it.e.name.empty()) {
        std::string name = w.opts->prefix + it.e.name + subs;
        if (!cbname(w, name, it.e.at)) return false;
        std::string type = cbtype(it);
        if (!cbequ(w, "EQU " + name + " " + place + (type.empty() ? "" : " TYPE=" + type), it.e.at))
            return false;
    }
    for (int c : it.conds) {
        const CBITEM &cond = w.book->items[c];
        if (w.conds[c].empty()) continue;
        std::string name = w.opts->prefix + cond.e.name + subs;
        if (!cbname(w, name, cond.e.at)) return false;
        if (!cbequ(w, "EQU " + name + " " + place + " " + w.conds[c], cond.e.at)) return false;
    }
    for (int k : it.kids)
        if (!cbemit(w, k, subs, delta)) return false;
    return true;
}

// Which items make a name, themselves or below them. Items come after
// their groups, so the last are known first; a table of FILLER is then
// passed over at once, however many occurrences it has.
void cbnamed(WRITER &w) {
    const std::vector<CBITEM> &items = w.book->items;
    w.named.assign(items.size(), false);
    for (size_t i = items.size(); i-- > 0;) {
        const CBITEM &it = items[i];
        bool named = !it.e.name.empty() && it.e.level != 88;
        for (int c : it.conds) named = named || !w.conds[c].empty();
        for (int k : it.kids) named = named || w.named[k];
        w.named[i] = named;
    }
}

// The statements of item idx, once per occurrence. A table of FILLER
// makes none, however many occurrences it has.
bool cbemit(WRITER &w, int idx, const std::string &subs, int64_t delta) {
    const CBITEM &it = w.book->items[idx];
    if (!w.named[idx]) return true;
    if (!it.e.occurs) return cbemitone(w, idx, subs, delta);
    for (int64_t k = 1; k <= it.e.omax; ++k)
        if (!cbemitone(w, idx, subs + "-" + cbnum(k), delta + (k - 1) * it.size)) return false;
    return true;
}

// The comment rows of all items.
std::vector<ROW> cbrows(const WRITER &w) {
    const CBBOOK &book = *w.book;
    std::vector<ROW> rows;
    rows.push_back({"lvl", "name", "pic", "usage", "offset", "length", "notes"});
    for (size_t i = 0; i < book.items.size(); ++i) {
        const CBITEM &it = book.items[i];
        char lvl[8];
        std::snprintf(lvl, sizeof lvl, "%02d", it.e.level);
        rows.push_back({lvl, cbitemname(it), it.e.pic, cbusageword(book, it), cbnum(it.offset),
                        cbnum(it.size), cbnotes(book, it, w.condwhy[i], w.conds[i])});
    }
    return rows;
}

// The rows as aligned comment lines: text columns padded on the right,
// numbers on the left, the notes last.
void cbtable(const std::vector<ROW> &rows, std::vector<std::string> &lines) {
    size_t wl = 0, wn = 0, wp = 0, wu = 0, wo = 0, wlen = 0;
    for (const ROW &r : rows) {
        wl = std::max(wl, r.level.size());
        wn = std::max(wn, r.name.size());
        wp = std::max(wp, r.pic.size());
        wu = std::max(wu, r.usage.size());
        wo = std::max(wo, r.offset.size());
        wlen = std::max(wlen, r.length.size());
    }
    auto left = [](const std::string &s, size_t n) { return s + std::string(n - s.size(), ' '); };
    auto right = [](const std::string &s, size_t n) { return std::string(n - s.size(), ' ') + s; };
    for (const ROW &r : rows) {
        std::string line = "*< " + left(r.level, wl) + " " + left(r.name, wn) + " " +
                           left(r.pic, wp) + " " + left(r.usage, wu) + " " + right(r.offset, wo) +
                           " " + right(r.length, wlen);
        if (!r.notes.empty()) line += " " + r.notes;
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
    }
}

// The heading: what the file is, and each record's length and positions.
bool cbheading(const WRITER &w, std::vector<std::string> &lines) {
    const CBBOOK &book = *w.book;
    const CBOPTS &opts = *w.opts;
    lines.push_back("*< EQU names of the copybook " + opts.source +
                    ", made by qvlcopy: include them with INC.");
    std::vector<int> recs = book.implicit ? std::vector<int>{-1} : book.records;
    for (int r : recs) {
        int64_t len = cbreclen(book, r);
        std::string name =
            r < 0 ? "(the copybook's items, no 01 level)" : cbitemname(book.items[r]);
        if (opts.at - 1 > CB_MAXPOS - len) {
            CBWHERE at = r < 0 ? book.items[book.tops.front()].e.at : book.items[r].e.at;
            return cbfail(at, "the record, placed at position %lld, reaches beyond position %lld",
                          static_cast<long long>(opts.at), static_cast<long long>(CB_MAXPOS));
        }
        lines.push_back("*< Record " + name + ": " + cbnum(len) + " bytes, positions " +
                        cbnum(opts.at) + " to " + cbnum(opts.at + len - 1) + ".");
    }
    lines.push_back(
        "*< Offsets count from the record's first byte; lengths are of one occurrence.");
    return true;
}

}  // namespace

// A display number, unsigned or with its sign in the last byte's zone, is
// zoned decimal: conditions compare it with numbers as a number, and the
// conversions from display take it. A leading or separate sign is read only
// as characters.
std::string cbtype(const CBITEM &it) {
    if (!it.kids.empty() || it.pic.category != CBC_NUMERIC) return "";
    switch (it.usage) {
        case CBU_BINARY:
        case CBU_COMP5: return "B";
        case CBU_PACKED: return "P";
        default: break;
    }
    if (it.pic.sign && (it.separate || it.sign == CBS_LEADING)) return "";
    return "Z";
}

bool cbwrite(const CBBOOK &book, const CBOPTS &opts, std::string &out) {
    WRITER w{&book, &opts, {}, {}, {}, {}, {}};
    w.conds.resize(book.items.size());
    w.condwhy.resize(book.items.size());
    for (size_t i = 0; i < book.items.size(); ++i)
        if (book.items[i].e.level == 88 &&
            !cbcond(book, static_cast<int>(i), opts.ebcdic, w.conds[i], w.condwhy[i]))
            return false;
    std::vector<std::string> lines;
    if (!cbheading(w, lines)) return false;
    size_t firstrow = lines.size() + 1;  // the line of the first item, after the column names
    cbtable(cbrows(w), lines);
    for (size_t i = firstrow; i < lines.size(); ++i)
        if (lines[i].size() > CB_MAXLINE)
            return cbfail(book.items[i - firstrow].e.at,
                          "the comment line of this item would be longer than the %d characters of "
                          "a control line",
                          int{CB_MAXLINE});
    cbnamed(w);
    const std::vector<int> &tops = book.implicit ? book.tops : book.records;
    for (int r : tops)
        if (!cbemit(w, r, "", 0)) return false;
    out.clear();
    for (const std::string &l : lines) out += l + "\n";
    for (const std::string &l : w.equs) out += l + "\n";
    return true;
}

bool cbequfile(const std::vector<CBTOKEN> &toks, const CBOPTS &opts, std::string &out) {
    std::vector<CBENTRY> ents;
    CBBOOK book;
    return cbentries(toks, ents) && cbtree(ents, book) && cblayout(book) &&
           cbwrite(book, opts, out);
}

bool cbtranslate(const std::string &name, const std::string &data, CB_FORM form, const CBOPTS &opts,
                 std::string &out) {
    std::vector<CBTOKEN> toks;
    return cbloadtext(name, data, ".", form, toks) && cbequfile(toks, opts, out);
}

// Records from entries: level numbers make the groups (an item belongs to
// the nearest open item of a lower level; a higher level must match an
// open one), USAGE and SIGN pass from a group to its items, each PIC is
// analysed, and every item is checked against its usage. REDEFINES is
// resolved to the item it shares its bytes with.
#include "cb.h"

namespace {

// The open items while the entries are read: the chain from the record
// down to the last item.
struct OPEN {
    std::vector<int> chain;
};

// Makes item idx a top item of a copybook without 01 (its first items, and
// those of the same level after them, form one record).
bool cbtop(CBBOOK &book, OPEN &open, int idx) {
    book.implicit = true;
    book.items[idx].parent = -1;
    book.tops.push_back(idx);
    open.chain.assign(1, idx);
    return true;
}

// Puts item idx (not an 88 level) into the tree: a record (01, 77), an
// item of the same level as an open one (its sibling), or an item of a
// higher level than the last one (its first item). Anything else is out of
// order.
bool cbplace(CBBOOK &book, OPEN &open, int idx) {
    CBITEM &it = book.items[idx];
    int level = it.e.level;
    if (level == 1 || level == 77) {
        if (book.implicit)
            return cbfail(it.e.at,
                          "level %02d is out of order: the copybook began with level %02d items",
                          level, book.items[book.tops.front()].e.level);
        it.parent = -1;
        open.chain.assign(1, idx);
        book.records.push_back(idx);
        return true;
    }
    if (open.chain.empty()) return cbtop(book, open, idx);
    CBITEM &last = book.items[open.chain.back()];
    if (last.e.level == 77)
        return cbfail(it.e.at, "level %02d is out of order: no item stands below a level 77 item",
                      level);
    if (last.e.level < level) {
        it.parent = open.chain.back();
        last.kids.push_back(idx);
        open.chain.push_back(idx);
        return true;
    }
    while (!open.chain.empty() && book.items[open.chain.back()].e.level > level)
        open.chain.pop_back();
    bool sibling = !open.chain.empty() && book.items[open.chain.back()].e.level == level;
    if (!sibling)
        return cbfail(it.e.at, "level %02d is out of order: no group above it has level %02d",
                      level, level);
    CBITEM &prev = book.items[open.chain.back()];
    if (prev.parent < 0) return cbtop(book, open, idx);  // only a top item has no group here
    it.parent = prev.parent;
    book.items[it.parent].kids.push_back(idx);
    open.chain.back() = idx;
    return true;
}

// The siblings of item idx (the items of its group, the records, or the
// top items of a copybook without 01).
const std::vector<int> &cbsiblings(const CBBOOK &book, int idx) {
    const CBITEM &it = book.items[idx];
    if (it.parent >= 0) return book.items[it.parent].kids;
    return book.implicit ? book.tops : book.records;
}

// REDEFINES: the item redefined is the one before it at the same level,
// passing over other items that redefine.
bool cbredefines(CBBOOK &book, int idx) {
    CBITEM &it = book.items[idx];
    const std::vector<int> &sibs = cbsiblings(book, idx);
    int prev = -1;
    for (size_t k = 0; k < sibs.size() && sibs[k] != idx; ++k)
        if (book.items[sibs[k]].e.redefines.empty()) prev = sibs[k];
    if (prev < 0 || book.items[prev].e.name != it.e.redefines)
        return cbfail(it.e.at, "REDEFINES %s: %s is not the item before it at this level",
                      it.e.redefines.c_str(), it.e.redefines.c_str());
    it.redef = prev;
    return true;
}

// USAGE and SIGN in force: the item's own, else its group's.
bool cbinherit(CBBOOK &book, int idx) {
    CBITEM &it = book.items[idx];
    it.usage = it.e.usage;
    it.sign = it.e.sign;
    it.separate = it.e.separate;
    if (it.parent < 0) return true;
    const CBITEM &group = book.items[it.parent];
    if (it.usage == CBU_NONE) {
        it.usage = group.usage;
    } else if (group.usage != CBU_NONE && group.usage != it.usage) {
        return cbfail(it.e.at, "the USAGE of %s differs from the USAGE of its group",
                      it.e.name.empty() ? "this item" : it.e.name.c_str());
    }
    if (it.sign == CBS_NONE) {
        it.sign = group.sign;
        it.separate = group.separate;
    }
    return true;
}

// The checks of an elementary item: its PIC against its usage.
bool cbelementary(CBITEM &it) {
    bool floating = it.usage == CBU_COMP1 || it.usage == CBU_COMP2;
    if (floating) {
        if (!it.e.pic.empty()) return cbfail(it.e.picat, "a COMP-1 or COMP-2 item takes no PIC");
    } else {
        if (it.e.pic.empty())
            return cbfail(it.e.at, "%s has no PIC and no items below it", cbitemname(it));
        std::string why;
        if (!cbpic(it.e.pic, it.pic, why))
            return cbfail(it.e.picat, "bad PIC %s: %s", it.e.pic.c_str(), why.c_str());
    }
    bool numeric = it.pic.category == CBC_NUMERIC;
    bool binary = it.usage == CBU_BINARY || it.usage == CBU_COMP5;
    if ((binary || it.usage == CBU_PACKED) && !numeric)
        return cbfail(it.e.picat, "USAGE %s needs a numeric PIC (9, S, V, P), not %s",
                      binary ? "COMP" : "COMP-3", it.e.pic.c_str());
    if (binary && it.pic.digits > CB_MAXBINDIGITS)
        return cbfail(it.e.picat, "a binary item holds at most 18 digits, not %d", it.pic.digits);
    bool signeddisplay =
        numeric && it.pic.sign && (it.usage == CBU_NONE || it.usage == CBU_DISPLAY);
    if (!signeddisplay) {
        if (it.e.sign != CBS_NONE)
            return cbfail(
                it.e.at,
                "SIGN applies only to a signed display number (PIC S9 without USAGE COMP)");
        it.sign = CBS_NONE;  // a group's SIGN passes over items it does not apply to
        it.separate = false;
    }
    return true;
}

// The checks of every item once the tree is built.
bool cbcheck(CBBOOK &book, int idx) {
    CBITEM &it = book.items[idx];
    if (it.e.level == 88) return true;
    if (!it.e.redefines.empty() && !cbredefines(book, idx)) return false;
    if (it.e.occurs && it.parent < 0 && !book.implicit)
        return cbfail(it.e.at, "a record (level %02d) takes no OCCURS", it.e.level);
    if (it.kids.empty()) return cbelementary(it);
    const CBITEM &first = book.items[it.kids.front()];
    if (!it.e.pic.empty())
        return cbfail(first.e.at, "this item stands below %s, which has a PIC", cbitemname(it));
    if (it.e.sync)
        return cbfail(it.e.at,
                      "SYNC on a group: compilers differ (some align every item of the group, some "
                      "ignore it); "
                      "write SYNC on its items");
    return true;
}

}  // namespace

const char *cbitemname(const CBITEM &it) {
    return it.e.name.empty() ? "FILLER" : it.e.name.c_str();
}

bool cbtree(const std::vector<CBENTRY> &ents, CBBOOK &book) {
    book = CBBOOK{};
    OPEN open;
    int last = -1;  // the last item that is not an 88 level
    for (const CBENTRY &e : ents) {
        int idx = static_cast<int>(book.items.size());
        CBITEM it{};
        it.e = e;
        it.parent = -1;
        it.redef = -1;
        book.items.push_back(it);
        if (e.level == 88) {
            if (last < 0) return cbfail(e.at, "the 88 level %s belongs to no item", e.name.c_str());
            book.items[idx].parent = last;
            book.items[last].conds.push_back(idx);
            continue;
        }
        if (!cbplace(book, open, idx)) return false;
        last = idx;
    }
    if (book.items.empty()) {
        int file = cbfiles.empty() ? -1 : 0;
        return cbfail(CBWHERE{file, 0}, "the copybook describes no data item");
    }
    for (size_t i = 0; i < book.items.size(); ++i)
        if (book.items[i].e.level != 88 && !cbinherit(book, static_cast<int>(i))) return false;
    for (size_t i = 0; i < book.items.size(); ++i)
        if (!cbcheck(book, static_cast<int>(i))) return false;
    return true;
}

// Sizes and offsets. An elementary item's size follows its PIC and usage;
// a group is its items one after the other, an item with OCCURS taking its
// size times the largest count, an item with REDEFINES standing on the
// item it redefines. SYNC puts a binary or floating-point item on a
// boundary of its own size, counted from the record's first byte.
//
// Where compilers lay out the same copybook differently, qvlcopy refuses
// instead of choosing: an 8-byte binary item with SYNC (aligned on 4 by
// some, on 8 by others), SYNC items in a table whose occurrences would need
// slack bytes between them (placed at the end of each occurrence by some,
// before its last item by others), and items that follow a table whose size
// depends on the data (OCCURS DEPENDING ON).
#include "cb.h"

namespace {

// The binary size of a PIC of this many digits.
int64_t cbbinsize(int digits) {
    return digits <= 4 ? 2 : digits <= 9 ? 4 : 8;
}

// Size of one occurrence of an elementary item.
int64_t cbelemsize(const CBITEM &it) {
    switch (it.usage) {
        case CBU_COMP1: return 4;
        case CBU_COMP2: return 8;
        case CBU_BINARY:
        case CBU_COMP5: return cbbinsize(it.pic.digits);
        case CBU_PACKED: return it.pic.digits / 2 + 1;
        default: return it.pic.size + (it.separate ? 1 : 0);
    }
}

// The boundary an elementary item with SYNC stands on (1: none), or 0 after
// an error.
int64_t cbalign(const CBITEM &it) {
    if (!it.e.sync || !it.kids.empty()) return 1;
    switch (it.usage) {
        case CBU_COMP1: return 4;
        case CBU_COMP2: return 8;
        case CBU_BINARY:
        case CBU_COMP5: {
            int64_t size = cbbinsize(it.pic.digits);
            if (size == 8) {
                cbfail(it.e.at,
                       "SYNC on a binary item of 10 to 18 digits: compilers align it on 4 or on 8 "
                       "bytes; "
                       "drop SYNC and write the slack bytes as FILLER");
                return 0;
            }
            return size;
        }
        default: return 1;  // SYNC does not move display and packed items
    }
}

// Number of occurrences laid out.
int64_t cboccurs(const CBITEM &it) {
    return it.e.occurs ? it.e.omax : 1;
}

// The largest SYNC boundary within item idx (1 when none).
int64_t cbmaxalign(const CBBOOK &book, int idx) {
    const CBITEM &it = book.items[idx];
    int64_t a = it.kids.empty() && it.e.sync ? cbalign(it) : 1;
    for (int k : it.kids) {
        int64_t b = cbmaxalign(book, k);
        if (b > a) a = b;
    }
    return a;
}

bool cblayitem(CBBOOK &book, int idx, int64_t offset);

// Lays out items one after the other from offset; the end into *end.
bool cblayrun(CBBOOK &book, const std::vector<int> &kids, int64_t offset, int64_t *end) {
    int64_t pos = offset;
    for (int k : kids) {
        CBITEM &kid = book.items[k];
        if (kid.redef >= 0) {
            const CBITEM &base = book.items[kid.redef];
            int64_t a = cbalign(kid);
            if (a == 0) return false;
            if (base.offset % a != 0)
                return cbfail(kid.e.at,
                              "SYNC on an item that REDEFINES bytes not on a %lld-byte boundary: "
                              "compilers differ",
                              static_cast<long long>(a));
            if (!cblayitem(book, k, base.offset)) return false;
            if (kid.size * cboccurs(kid) > base.size * cboccurs(base))
                return cbfail(kid.e.at, "%s is longer than the item it redefines, %s",
                              cbitemname(kid), base.e.name.c_str());
            continue;
        }
        int64_t a = cbalign(kid);
        if (a == 0) return false;
        if (pos % a != 0) pos += a - pos % a;
        if (!cblayitem(book, k, pos)) return false;
        int64_t n = cboccurs(kid);
        if (kid.size > 0 && n > (CB_MAXPOS - pos) / kid.size)
            return cbfail(kid.e.at, "the record grows longer than %lld bytes",
                          static_cast<long long>(CB_MAXPOS));
        pos += kid.size * n;
    }
    *end = pos;
    return true;
}

// Lays out item idx at offset: its size and the offsets of its items.
bool cblayitem(CBBOOK &book, int idx, int64_t offset) {
    CBITEM &it = book.items[idx];
    it.offset = offset;
    if (it.kids.empty()) {
        it.size = cbelemsize(it);
    } else {
        int64_t end = 0;
        if (!cblayrun(book, it.kids, offset, &end)) return false;
        book.items[idx].size = end - offset;
    }
    CBITEM &done = book.items[idx];
    if (done.size <= 0) return cbfail(done.e.at, "%s takes no byte", cbitemname(done));
    if (done.e.occurs && done.e.omax > 1) {
        int64_t a = cbmaxalign(book, idx);
        if (a == 0) return false;
        if (done.size % a != 0)
            return cbfail(done.e.at,
                          "the occurrences of %s are %lld bytes long, no multiple of the %lld-byte "
                          "boundary of "
                          "its SYNC items: compilers put the slack bytes in different places; "
                          "write them as FILLER",
                          cbitemname(done), static_cast<long long>(done.size),
                          static_cast<long long>(a));
    }
    return true;
}

// Whether some group above item idx has OCCURS.
bool cbintable(const CBBOOK &book, int idx) {
    for (int p = book.items[idx].parent; p >= 0; p = book.items[p].parent)
        if (book.items[p].e.occurs) return true;
    return false;
}

// A table with OCCURS DEPENDING ON: not inside another table, and nothing
// after it in its record but items that redefine.
bool cbodo(const CBBOOK &book, int idx) {
    const CBITEM &table = book.items[idx];
    if (cbintable(book, idx))
        return cbfail(table.e.at,
                      "OCCURS DEPENDING ON inside another table: the positions of its occurrences "
                      "change with the data");
    for (int node = idx; node >= 0; node = book.items[node].parent) {
        const CBITEM &n = book.items[node];
        if (n.parent < 0 && !book.implicit)
            break;  // the record: the next 01 is a record of its own
        const std::vector<int> &sibs = n.parent >= 0 ? book.items[n.parent].kids : book.tops;
        bool after = false;
        for (int s : sibs) {
            if (s == node) {
                after = true;
                continue;
            }
            const CBITEM &sib = book.items[s];
            if (after && sib.redef < 0)
                return cbfail(
                    sib.e.at,
                    "%s follows the table %s (line %d), whose size depends on OCCURS DEPENDING ON: "
                    "its position changes with the data",
                    cbitemname(sib), cbitemname(table), table.e.at.line);
        }
    }
    return true;
}

}  // namespace

bool cblayout(CBBOOK &book) {
    if (book.implicit) {
        if (!cblayrun(book, book.tops, 0, &book.toplen)) return false;
    } else {
        for (int r : book.records)
            if (!cblayitem(book, r, 0)) return false;
    }
    for (size_t i = 0; i < book.items.size(); ++i) {
        const CBITEM &it = book.items[i];
        if (it.e.level == 88) {
            book.items[i].offset = book.items[it.parent].offset;
            book.items[i].size = book.items[it.parent].size;
            continue;
        }
        if (!it.e.depending.empty() && !cbodo(book, static_cast<int>(i))) return false;
    }
    return true;
}

int64_t cbreclen(const CBBOOK &book, int record) {
    if (record < 0) return book.toplen;
    return book.items[record].size;
}

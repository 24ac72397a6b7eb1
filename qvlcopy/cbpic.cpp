// PIC character-strings: the symbols with their repeat counts, the item's
// category and its size in character positions; for numeric items also the
// digit count and the scale that V and P give.
#include <cstring>

#include "cb.h"

namespace {

// Lower-case codes cannot clash with a written symbol: cbsymbols refuses lower-case letters in the
// string, so 'c' and 'd' reach the list only through the CR and DB branch.
enum : char {
    SYM_CR = 'c',  // CR (two positions)
    SYM_DB = 'd',  // DB (two positions)
};

// One symbol of the string and how many times it stands there.
struct PICSYM {
    char c;     // the symbol (SYM_CR and SYM_DB for the two-letter ones)
    int64_t n;  // repeat count
};

enum : int64_t {
    PIC_MAXCOUNT = 2147483647,  // largest repeat count and size
};

// Symbols that only numeric edited PICs hold.
bool cbnumedit(char c) {
    // strchr also matches the terminating zero, so c must not be 0. That holds for symbols
    // accepted by cbsymbols, which refuses a zero byte.
    return std::strchr("Z*+-.,$", c) != nullptr || c == SYM_CR || c == SYM_DB;
}

// Cuts s into symbols with repeat counts.
bool cbsymbols(const std::string &s, std::vector<PICSYM> &syms, std::string &why) {
    // Letters must already be in upper case. Each written symbol gets its own entry: 999 gives
    // three entries of count 1, 9(3) one entry of count 3, and the checks that follow add them up
    // alike.
    size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        // The pair is tested before the single symbols because C and D alone are not in the list;
        // a C without its R ends in the error branch.
        if ((c == 'C' && i + 1 < s.size() && s[i + 1] == 'R') ||
            (c == 'D' && i + 1 < s.size() && s[i + 1] == 'B')) {
            syms.push_back({c == 'C' ? SYM_CR : SYM_DB, 1});
            i += 2;
        } else if (std::strchr("ABEGNPSVXZ90/,.+-*$1U", c) != nullptr && c != '\0') {
            syms.push_back({c, 1});
            ++i;
        } else {
            why = std::string("the PIC holds '") + c + "', which is no PIC symbol";
            return false;
        }
        if (i >= s.size() || s[i] != '(') continue;
        size_t close = s.find(')', i);
        if (close == std::string::npos) {
            why = "the PIC has a repeat count without ')'";
            return false;
        }
        std::string count = s.substr(i + 1, close - i - 1);
        int64_t n = 0;
        for (char d : count) {
            if (d < '0' || d > '9') {
                why = "the PIC's repeat count (" + count + ") is not a number";
                return false;
            }
            n = n * 10 + (d - '0');
            // Testing after each digit keeps n small enough that the next multiplication by 10
            // cannot overflow, however many digits are written.
            if (n > PIC_MAXCOUNT) {
                why = "the PIC's repeat count (" + count + ") is too large";
                return false;
            }
        }
        PICSYM &last = syms.back();
        // An empty count, as in 9(), passes the digit loop with n still 0 and is refused here
        // together with 9(0).
        if (count.empty() || n == 0) {
            why = "the PIC's repeat count must be 1 or more";
            return false;
        }
        if (last.c == 'S' || last.c == 'V' || last.c == SYM_CR || last.c == SYM_DB) {
            why = "S, V, CR and DB take no repeat count";
            return false;
        }
        last.n = n;
        // Reading goes on after the parenthesis, so a second count, as in 9(3)(2), meets '(' as a
        // symbol and is refused.
        i = close + 1;
    }
    return true;
}

// Counts of each symbol.
struct PICCOUNT {
    int64_t n[256];
    int64_t of(char c) const { return n[static_cast<unsigned char>(c)]; }
};

// P positions stand together at the left end of the digits (a V written
// only just before them) or at the right end (a V only just after them).
// The scale counts the positions after the decimal point, less the P
// positions before it: 9(3)V99 is 2, 999PP is -2, VPP99 and PP99 are 4.
bool cbscale(const std::vector<PICSYM> &syms, CBPIC &pic, std::string &why) {
    // One entry per position is affordable only because cbnumeric has already limited the 9s and
    // the Ps to 38 each and V to one.
    std::vector<char> pos;  // 9, P and V, one entry per position
    for (const PICSYM &s : syms)
        if (s.c != 'S') pos.insert(pos.end(), static_cast<size_t>(s.n), s.c);
    size_t n = pos.size();
    size_t firstp = std::string::npos, lastp = 0, v = std::string::npos;
    for (size_t i = 0; i < n; ++i) {
        if (pos[i] == 'P') {
            if (firstp == std::string::npos) firstp = i;
            lastp = i;
        }
        if (pos[i] == 'V') v = i;
    }
    // Without V or P this stays npos and the scale is 0, as for an integer.
    size_t point = v;  // entries from this index on are after the decimal point
    if (firstp != std::string::npos) {
        for (size_t i = firstp; i <= lastp; ++i)
            if (pos[i] != 'P') {
                why = "the P positions of the PIC are not together";
                return false;
            }
        // Both sides cannot hold at once, since cbnumeric has made sure of at least one 9. With a
        // V the Ps must touch it: VPP99 has firstp 1 and v 0, while 999PPV has lastp 4, v 5 and n
        // 6.
        bool left = v == std::string::npos ? firstp == 0 : firstp == 1 && v == 0;
        bool right = v == std::string::npos ? lastp == n - 1 : lastp == n - 2 && v == n - 1;
        if (!left && !right) {
            why = "P positions stand only at an end of the PIC, with V just outside them";
            return false;
        }
        // Ps at the left lie after the point, those at the right before it. For PP99 the point is
        // 0 and all four entries count up to 4; for 999PP it is 5 and the two Ps count down to -2.
        point = left ? firstp : lastp + 1;
    }
    int scale = 0;
    if (point != std::string::npos)
        for (size_t i = 0; i < n; ++i) {
            if (pos[i] == 'V') continue;
            if (i >= point) ++scale;
            if (i < point && pos[i] == 'P') --scale;
        }
    pic.scale = scale;
    return true;
}

// Sees only S, V, P and 9, because cbpic sends strings with other symbols elsewhere or refuses
// them. The limits must be checked before cbscale expands the counts.
bool cbnumeric(const std::vector<PICSYM> &syms, const PICCOUNT &cnt, CBPIC &pic, std::string &why) {
    if (cnt.of('S') > 1 || (cnt.of('S') == 1 && syms.front().c != 'S')) {
        why = "S stands only once, at the start of the PIC";
        return false;
    }
    if (cnt.of('V') > 1) {
        why = "V stands only once in a PIC";
        return false;
    }
    if (cnt.of('9') == 0) {
        why = "a numeric PIC needs at least one 9";
        return false;
    }
    if (cnt.of('9') > CB_MAXDIGITS) {
        why = "a numeric item holds at most 38 digits";
        return false;
    }
    if (cnt.of('P') > CB_MAXDIGITS) {
        why = "the PIC has more than 38 P positions";
        return false;
    }
    pic.category = CBC_NUMERIC;
    pic.digits = static_cast<int>(cnt.of('9'));
    pic.sign = cnt.of('S') == 1;
    // Only the 9s take a position: S9(5)V99 has 7 digits, size 7 and scale 2.
    pic.size = cnt.of('9');
    return cbscale(syms, pic, why);
}

// Sets only category and size; digits, scale and sign keep the zeros that cbpic gave them.
bool cbnumedited(const std::vector<PICSYM> &syms, const PICCOUNT &cnt, CBPIC &pic,
                 std::string &why) {
    if (cnt.of('S') > 0 || cnt.of('P') > 0) {
        why = "S and P do not stand in an edited PIC here";
        return false;
    }
    int64_t crdb = cnt.of(SYM_CR) + cnt.of(SYM_DB);
    if (crdb > 1 || (crdb == 1 && syms.back().c != SYM_CR && syms.back().c != SYM_DB)) {
        why = "CR or DB stands only once, at the end of the PIC";
        return false;
    }
    if (cnt.of('.') + cnt.of('V') > 1) {
        why = "the PIC has more than one decimal point";
        return false;
    }
    if (cnt.of('Z') > 0 && cnt.of('*') > 0) {
        why = "Z and * do not stand in one PIC";
        return false;
    }
    if (cnt.of('+') > 0 && (cnt.of('-') > 0 || crdb > 0)) {
        why = "the PIC has more than one sign symbol";
        return false;
    }
    // A single +, - or $ is a fixed sign or currency symbol. Two or more form a floating string,
    // which provides digit positions, so $$,$$$ passes without a 9 but $. does not.
    bool digit = cnt.of('9') + cnt.of('Z') + cnt.of('*') > 0 || cnt.of('+') > 1 ||
                 cnt.of('-') > 1 || cnt.of('$') > 1;
    if (!digit) {
        why = "the edited PIC has no digit position";
        return false;
    }
    pic.category = CBC_NUMEDIT;
    pic.size = 0;
    // V takes no position and CR or DB takes two: ZZ9.99CR gives 3 + 1 + 2 + 2 = 8.
    for (const PICSYM &s : syms)
        if (s.c != 'V') pic.size += s.c == SYM_CR || s.c == SYM_DB ? 2 : s.n;
    return true;
}

bool cbcharacter(const PICCOUNT &cnt, CBPIC &pic, std::string &why) {
    for (char c : {'S', 'V', 'P'})
        if (cnt.of(c) > 0) {
            why = std::string("the PIC mixes character positions with ") + c;
            return false;
        }
    for (int c = 0; c < 256; ++c)
        if (cnt.n[c] > 0 && cbnumedit(static_cast<char>(c))) {
            why = "the PIC mixes character positions with numeric editing";
            return false;
        }
    // B counts as editing only beside X or 9, so ABA stays alphabetic while XBX is alphanumeric
    // edited; 0 and / make any of these strings edited.
    bool inserts =
        cnt.of('0') + cnt.of('/') > 0 || (cnt.of('B') > 0 && (cnt.of('X') + cnt.of('9') > 0));
    if (inserts)
        pic.category = CBC_ALNUMED;
    else if (cnt.of('X') + cnt.of('9') > 0)
        pic.category = CBC_ALNUM;
    else
        pic.category = CBC_ALPHA;
    pic.size = 0;
    // Plain counts suffice as a size because V and the two-position CR and DB were refused above.
    for (int c = 0; c < 256; ++c) pic.size += cnt.n[c];
    return true;
}

}  // namespace

// On failure why holds the reason and pic may be partly filled, as cbnumeric sets its fields
// before cbscale can fail; use pic only after true.
bool cbpic(const std::string &s, CBPIC &pic, std::string &why) {
    pic = CBPIC{CBC_NONE, 0, 0, 0, false};
    if (s.empty()) {
        why = "the PIC is empty";
        return false;
    }
    if (s.size() > CB_MAXPICLEN) {
        why = "the PIC is longer than 80 characters";
        return false;
    }
    std::vector<PICSYM> syms;
    if (!cbsymbols(s, syms, why)) return false;
    PICCOUNT cnt{};
    for (const PICSYM &sym : syms) {
        // The reference adds up entries of the same symbol, and the test after each addition keeps
        // the sum far from overflow.
        int64_t &n = cnt.n[static_cast<unsigned char>(sym.c)];
        n += sym.n;
        if (n > PIC_MAXCOUNT) {
            why = "the PIC is too long";
            return false;
        }
    }
    if (cnt.of('E') > 0) {
        why = "floating-point edited PICs (E) are not understood";
        return false;
    }
    if (cnt.of('N') + cnt.of('G') + cnt.of('U') > 0) {
        why = "national and DBCS PICs (N, G, U) are not understood";
        return false;
    }
    if (cnt.of('1') > 0) {
        why = "boolean PICs (1) are not understood";
        return false;
    }
    bool ok;
    // X or A decides first, since 9, B, 0 and / occur in character strings too: X/X goes to
    // cbcharacter, 99/99 to cbnumedited and 9(4) to cbnumeric.
    if (cnt.of('X') + cnt.of('A') > 0)
        ok = cbcharacter(cnt, pic, why);
    else if (cnt.of('B') + cnt.of('0') + cnt.of('/') > 0 ||
             cnt.of('Z') + cnt.of('*') + cnt.of('+') + cnt.of('-') + cnt.of('.') + cnt.of(',') +
                     cnt.of('$') + cnt.of(SYM_CR) + cnt.of(SYM_DB) >
                 0)
        ok = cbnumedited(syms, cnt, pic, why);
    else
        ok = cbnumeric(syms, cnt, pic, why);
    // Each symbol's count was limited alone, but their sum can still exceed the limit, as in
    // X(2147483647)A.
    if (ok && pic.size > PIC_MAXCOUNT) {
        why = "the PIC is too long";
        return false;
    }
    return ok;
}

// 88 levels: the value of a condition name as the comparison that follows
// "LENGTH AT POSITION" in its EQU. What is compared depends on the item the
// 88 level belongs to:
//   character items and groups  the bytes: the value padded with spaces to
//                               the item's length (= 'A ')
//   unsigned display numbers    the digits: PIC 9(3) VALUE 5 is = '005'
//   separate-sign numbers       the digits and the sign: = '-005'
//   signed display numbers      the number, scaled by V and P: TYPE=Z = -5
//                               (its sign in the last byte, in any form)
//   packed and binary numbers   the number, scaled by V and P: TYPE=P = 150
// A range (THRU) is the pair GE low LE high. What one EQU cannot say gets no
// name, and the comment block tells why: several values (they need OR
// statements), a sign in the zone of the first digit (SIGN LEADING: its
// byte depends on the writer's sign convention, and comparisons read the
// sign of the last), floating point, and 8-byte binary items (qvl208
// compares numbers of at most 4 bytes).
#include "cb.h"

namespace {

enum : size_t {
    COND_MAXLIT = 256,  // longest literal qvl208 compares
};

enum : int64_t {
    COND_MAXNUM = 2147483647,  // numbers qvl208 compares are 32-bit
};

// A value as the digits of the integer the item stores, and its sign.
struct SCALED {
    bool negative;
    std::string digits;  // no leading zeros; "0" for zero
};

// The stored integer of a numeric literal for an item of this scale and
// digit count: 1.5 in a PIC 9V9 is 15, 12000 in a PIC 99PPP is 12.
bool cbscaled(const CBLITV &v, const CBITEM &item, SCALED &out) {
    const std::string &t = v.text;
    size_t i = 0;
    out.negative = false;
    if (t[0] == '+' || t[0] == '-') {
        out.negative = t[0] == '-';
        i = 1;
    }
    std::string ipart, fpart;
    size_t point = t.find('.', i);
    ipart = t.substr(i, point == std::string::npos ? std::string::npos : point - i);
    if (point != std::string::npos) fpart = t.substr(point + 1);
    int scale = item.pic.scale;
    std::string digits;
    if (scale >= 0) {
        while (!fpart.empty() && fpart.back() == '0' && fpart.size() > static_cast<size_t>(scale))
            fpart.pop_back();
        if (fpart.size() > static_cast<size_t>(scale))
            return cbfail(v.at, "the value %s has more decimal places than the item holds",
                          t.c_str());
        digits = ipart + fpart + std::string(static_cast<size_t>(scale) - fpart.size(), '0');
    } else {
        for (char c : fpart)
            if (c != '0')
                return cbfail(v.at, "the value %s has decimal places the item does not hold",
                              t.c_str());
        size_t drop = static_cast<size_t>(-scale);
        std::string tail = ipart.size() >= drop ? ipart.substr(ipart.size() - drop) : ipart;
        for (char c : tail)
            if (c != '0')
                return cbfail(
                    v.at, "the value %s is no multiple of what the P positions of the item count",
                    t.c_str());
        digits = ipart.size() > drop ? ipart.substr(0, ipart.size() - drop) : "";
    }
    size_t nz = digits.find_first_not_of('0');
    digits = nz == std::string::npos ? "0" : digits.substr(nz);
    if (digits == "0") out.negative = false;
    if (digits != "0" && digits.size() > static_cast<size_t>(item.pic.digits))
        return cbfail(v.at, "the value %s does not fit the %d digits of the item", t.c_str(),
                      item.pic.digits);
    if (out.negative && !item.pic.sign)
        return cbfail(v.at, "the value %s is negative, the item has no sign", t.c_str());
    out.digits = digits;
    return true;
}

// The stored integer of a value of a numeric item: a number or ZERO.
bool cbnumvalue(const CBLITV &v, const CBITEM &item, SCALED &out) {
    if (v.kind == CBV_FIG && v.text == "ZERO") {
        out = SCALED{false, "0"};
        return true;
    }
    if (v.kind != CBV_NUMBER)
        return cbfail(v.at, "%s is a numeric item: the values of its 88 levels are numbers",
                      item.e.name.empty() ? "the item" : item.e.name.c_str());
    return cbscaled(v, item, out);
}

// The bytes of a value of a character item of length len (the value padded
// with spaces, ALL and figurative constants repeated over the item).
// *hexform: the bytes must be written as X'..' (they are data bytes, not
// characters to convert).
bool cbcharvalue(const CBLITV &v, const CBITEM &item, bool ebcdic, std::string &bytes,
                 bool *hexform) {
    size_t len = static_cast<size_t>(item.size);
    *hexform = false;
    std::string unit;
    bool repeat = v.all;
    if (v.kind == CBV_NUMBER)
        return cbfail(
            v.at, "%s is a character item: the values of its 88 levels are literals, not numbers",
            item.e.name.empty() ? "the item" : item.e.name.c_str());
    if (v.kind == CBV_FIG) {
        repeat = true;
        if (v.text == "SPACE")
            unit = " ";
        else if (v.text == "ZERO")
            unit = "0";
        else if (v.text == "QUOTE")
            unit = "\"";
        else {
            unit = v.text == "HIGH-VALUE" ? "\xff" : std::string(1, '\0');
            *hexform = true;
        }
    } else {
        unit = v.text;
        *hexform = v.hex;
    }
    if (unit.empty()) unit.assign(1, ' ');
    if (repeat) {
        bytes.clear();
        while (bytes.size() < len) bytes += unit;
        bytes.resize(len);
        return true;
    }
    if (unit.size() > len)
        return cbfail(v.at, "the value is %zu bytes long, longer than the %zu bytes of the item",
                      unit.size(), len);
    bytes = unit;
    // Hexadecimal values are padded with the data's space.
    char pad = *hexform && ebcdic ? '\x40' : ' ';
    bytes.append(len - unit.size(), pad);
    return true;
}

// A character value as a literal of the control language: quoted (a quote
// doubled), followed by EBCDIC when the data is; or X'..' for data bytes.
std::string cbliteral(const std::string &bytes, bool hexform, bool ebcdic) {
    std::string lit;
    if (hexform) {
        static const char hexdig[] = "0123456789ABCDEF";
        lit = "X'";
        for (unsigned char c : bytes) {
            lit += hexdig[c >> 4];
            lit += hexdig[c & 15];
        }
        return lit + "'";
    }
    lit = "'";
    for (char c : bytes) {
        lit += c;
        if (c == '\'') lit += '\'';
    }
    lit += "'";
    if (ebcdic) lit += " EBCDIC";
    return lit;
}

// The digits of an unsigned or separate-sign display number as its bytes.
std::string cbdisplaydigits(const SCALED &s, const CBITEM &item) {
    std::string d =
        std::string(static_cast<size_t>(item.pic.digits) - s.digits.size(), '0') + s.digits;
    if (!item.separate) return d;
    char sign = s.negative ? '-' : '+';
    return item.sign == CBS_LEADING ? sign + d : d + sign;
}

enum COND_KIND : int {
    CK_CHAR,    // compare the bytes
    CK_DIGITS,  // compare the display digits as characters
    CK_NUMBER,  // compare the value as a number
    CK_NONE,    // no EQU can express it
};

// How an 88 level of item `item` compares, and why not when CK_NONE.
int cbcondkind(const CBITEM &item, std::string &why) {
    if (!item.kids.empty() || item.pic.category != CBC_NUMERIC) {
        if (item.usage == CBU_COMP1 || item.usage == CBU_COMP2) {
            why = "no name: floating-point values are not compared";
            return CK_NONE;
        }
        return CK_CHAR;
    }
    switch (item.usage) {
        case CBU_PACKED: return CK_NUMBER;
        case CBU_BINARY:
        case CBU_COMP5:
            if (item.size > 4) {
                why = "no name: qvl208 compares binary numbers of at most 4 bytes";
                return CK_NONE;
            }
            return CK_NUMBER;
        default: break;
    }
    if (item.pic.sign && !item.separate && item.sign == CBS_LEADING) {
        why =
            "no name: the sign of a signed display number is in a digit's zone, whose form depends "
            "on the writer";
        return CK_NONE;
    }
    if (item.pic.sign && !item.separate) return CK_NUMBER;
    return CK_DIGITS;
}

// One value as the operand of the comparison.
bool cboperand(const CBLITV &v, const CBITEM &item, int kind, bool ebcdic, std::string &text,
               std::string &why) {
    if (kind == CK_CHAR) {
        if (item.size > static_cast<int64_t>(COND_MAXLIT)) {
            if (v.kind == CBV_ALNUM && !v.all && v.text.size() > static_cast<size_t>(item.size))
                return cbfail(v.at,
                              "the value is %zu bytes long, longer than the %lld bytes of the item",
                              v.text.size(), static_cast<long long>(item.size));
            why = "no name: the value is longer than the 256 bytes qvl208 compares";
            return true;
        }
        std::string bytes;
        bool hexform = false;
        if (!cbcharvalue(v, item, ebcdic, bytes, &hexform)) return false;
        text = cbliteral(bytes, hexform, ebcdic);
        return true;
    }
    SCALED s;
    if (!cbnumvalue(v, item, s)) return false;
    if (kind == CK_DIGITS) {
        std::string d = cbdisplaydigits(s, item);
        if (d.size() > COND_MAXLIT) {
            why = "no name: the value is longer than the 256 bytes qvl208 compares";
            return true;
        }
        text = cbliteral(d, false, ebcdic);
        return true;
    }
    if (s.digits.size() > 10 || std::stoll(s.digits) > COND_MAXNUM) {
        why = "no name: the value is beyond the 32-bit numbers qvl208 compares";
        return true;
    }
    text = (s.negative ? "-" : "") + s.digits;
    return true;
}

}  // namespace

bool cbcond(const CBBOOK &book, int cond, bool ebcdic, std::string &cond_text, std::string &why) {
    const CBITEM &c = book.items[cond];
    const CBITEM &item = book.items[c.parent];
    cond_text.clear();
    why.clear();
    int kind = cbcondkind(item, why);
    if (kind == CK_NONE) return true;
    // Every value is checked against its item, also where no name is made.
    std::vector<std::string> ops;
    for (const CBVALUE &v : c.e.values) {
        std::string low, high;
        if (!cboperand(v.from, item, kind, ebcdic, low, why)) return false;
        if (v.range && !cboperand(v.to, item, kind, ebcdic, high, why)) return false;
        ops.push_back(v.range ? "GE " + low + " LE " + high : "= " + low);
    }
    if (!why.empty()) return true;
    if (c.e.values.size() > 1) {
        why = "no name: several values need IF ... ! OR ... statements";
        return true;
    }
    if (c.e.values.front().range && kind == CK_DIGITS && item.separate) {
        why = "no name: signed display numbers are not in the order of their characters";
        return true;
    }
    // A number is compared in the form the item's own EQU gives it.
    cond_text = kind == CK_NUMBER ? "TYPE=" + cbtype(item) + " " + ops.front() : ops.front();
    return true;
}

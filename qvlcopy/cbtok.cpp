// Copybook tokens: character-strings (words, numbers, levels, PIC strings),
// literals and separator periods; and COPY statements, which are replaced
// by the tokens of the member they name. Members are looked for in the
// copybook's own directory only: a name with a directory in it is refused,
// so a copybook cannot make qvlcopy read files elsewhere.
#include <algorithm>
#include <cstring>
#include <sys/stat.h>

#include "cb.h"

namespace {

// Extensions tried after a member's name, in order (the name as written first).
const char *const cbexts[] = {"", ".cpy", ".CPY", ".cob", ".COB", ".cbl", ".CBL"};

bool cbspace(const std::string &t, size_t i) {
    return i >= t.size() || t[i] == ' ';
}

// A separator: "." "," or ";" followed by a space or the end of the line.
bool cbsep(const std::string &t, size_t i) {
    char c = t[i];
    return (c == '.' || c == ',' || c == ';') && cbspace(t, i + 1);
}

std::string cblow(const std::string &s) {
    std::string u = s;
    for (char &c : u)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return u;
}

int cbhexval(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The literal whose opening quote is at t[i] (after its X when hex): its
// bytes into tok, the offset after the closing quote into *next.
bool cbliteral(const CBSEG &seg, size_t i, bool hex, CBTOKEN &tok, size_t *next) {
    const std::string &t = seg.text;
    CBWHERE at{seg.file, cbsegline(seg, i)};
    char q = t[i];
    std::string bytes;
    size_t j = i + 1;
    for (;; ++j) {
        if (j >= t.size()) return cbfail(at, "the literal is not closed");
        if (t[j] != q) {
            bytes += t[j];
            continue;
        }
        if (j + 1 < t.size() && t[j + 1] == q) {
            bytes += q;
            ++j;
            continue;
        }
        break;
    }
    ++j;
    if (!cbspace(t, j) && !cbsep(t, j) && t[j] != ')')
        return cbfail(at, "the literal is followed by '%c' without a space", t[j]);
    if (hex) {
        if (bytes.size() % 2 != 0)
            return cbfail(at, "the hexadecimal literal has an odd number of digits");
        std::string decoded;
        for (size_t k = 0; k < bytes.size(); k += 2) {
            int hi = cbhexval(bytes[k]), lo = cbhexval(bytes[k + 1]);
            if (hi < 0 || lo < 0)
                return cbfail(
                    at, "the hexadecimal literal holds a character that is no hexadecimal digit");
            decoded += static_cast<char>(hi * 16 + lo);
        }
        bytes = decoded;
    }
    tok = CBTOKEN{CBT_LIT, bytes, "", hex, at};
    *next = j;
    return true;
}

// A letter that may prefix a literal: X (hexadecimal) and the kinds qvlcopy
// does not read (national, null-terminated, boolean, DBCS).
bool cbprefix(char c) {
    return std::strchr("XxNnZzBbGgUu", c) != nullptr;
}

// The tokens of one logical line.
bool cbsegtokens(const CBSEG &seg, std::vector<CBTOKEN> &toks) {
    const std::string &t = seg.text;
    size_t i = 0;
    while (i < t.size()) {
        char c = t[i];
        if (c == ' ') {
            ++i;
            continue;
        }
        CBWHERE at{seg.file, cbsegline(seg, i)};
        if (cbsep(t, i)) {
            if (c == '.') toks.push_back(CBTOKEN{CBT_PERIOD, ".", ".", false, at});
            ++i;
            continue;
        }
        bool quoted = c == '"' || c == '\'';
        bool prefixed = cbprefix(c) && i + 1 < t.size() && (t[i + 1] == '"' || t[i + 1] == '\'');
        if (prefixed && c != 'X' && c != 'x')
            return cbfail(
                at, "%c literals are not understood (only alphanumeric and X'..' literals are)", c);
        if (quoted || prefixed) {
            CBTOKEN tok;
            if (!cbliteral(seg, prefixed ? i + 1 : i, prefixed, tok, &i)) return false;
            toks.push_back(tok);
            continue;
        }
        size_t j = i;
        while (j < t.size() && t[j] != ' ' && t[j] != '"' && t[j] != '\'' && !cbsep(t, j)) ++j;
        std::string raw = t.substr(i, j - i);
        toks.push_back(CBTOKEN{CBT_TEXT, cbupper(raw), raw, false, at});
        i = j;
    }
    return true;
}

// The files on the way to the member being read: a member that is already
// on the way copies itself.
struct COPYPATH {
    std::vector<std::pair<dev_t, ino_t>> ids;  // device and inode of each file
    int depth;                                 // members nested so far
    size_t bytes;                              // bytes of all files read so far
};

bool cbexpandfile(int file, const std::string &data, const std::string &dir, CB_FORM form,
                  COPYPATH &path, std::vector<CBTOKEN> &out);

// A member name that stays in the copybook's directory: a plain file name.
bool cbplainname(const std::string &name) {
    if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}

// Finds member `name` in dir: the name as written, in lower case and in
// upper case, each alone and with the usual extensions. Returns the file
// name found, or an empty text.
std::string cbfindmember(const std::string &dir, const std::string &name) {
    std::vector<std::string> bases;
    for (const std::string &b : {name, cblow(name), cbupper(name)})
        if (std::find(bases.begin(), bases.end(), b) == bases.end()) bases.push_back(b);
    for (const std::string &b : bases)
        for (const char *ext : cbexts) {
            std::string candidate = b + ext;
            struct stat sb;
            if (stat((dir + "/" + candidate).c_str(), &sb) == 0 && S_ISREG(sb.st_mode))
                return candidate;
        }
    return "";
}

// The COPY statement whose COPY word is toks[*i]: the member's tokens go to
// out and *i moves past the statement's period.
bool cbcopy(const std::vector<CBTOKEN> &toks, size_t *i, const std::string &dir, CB_FORM form,
            COPYPATH &path, std::vector<CBTOKEN> &out) {
    const CBTOKEN &copy = toks[*i];
    size_t k = *i + 1;
    if (k >= toks.size() || toks[k].kind == CBT_PERIOD)
        return cbfail(copy.at, "COPY names no member");
    const CBTOKEN &member = toks[k];
    std::string name = member.kind == CBT_LIT ? member.text : member.raw;
    ++k;
    if (k < toks.size() && toks[k].kind == CBT_TEXT &&
        (toks[k].text == "OF" || toks[k].text == "IN"))
        return cbfail(
            toks[k].at,
            "COPY ... %s names a library: only members of the copybook's own directory are read",
            toks[k].text.c_str());
    if (k < toks.size() && toks[k].kind == CBT_TEXT && toks[k].text == "SUPPRESS") {
        ++k;
        if (k < toks.size() && toks[k].kind == CBT_TEXT && toks[k].text == "PRINTING") ++k;
    }
    if (k < toks.size() && toks[k].kind == CBT_TEXT && toks[k].text == "REPLACING")
        return cbfail(toks[k].at, "COPY ... REPLACING is not understood");
    if (k >= toks.size() || toks[k].kind != CBT_PERIOD)
        return cbfail(copy.at, "the COPY statement does not end with a period");
    *i = k + 1;
    if (!cbplainname(name))
        return cbfail(member.at,
                      "COPY %s: a member is named without a directory; it is read from the "
                      "copybook's own directory",
                      name.c_str());
    std::string found = cbfindmember(dir, name);
    if (found.empty())
        return cbfail(member.at, "COPY member %s is not in the copybook's directory", name.c_str());
    std::string full = dir + "/" + found;
    struct stat sb;
    if (stat(full.c_str(), &sb) != 0)
        return cbfail(member.at, "COPY member %s cannot be read", found.c_str());
    for (const auto &id : path.ids)
        if (id.first == sb.st_dev && id.second == sb.st_ino)
            return cbfail(member.at, "COPY %s copies a member that is already being copied",
                          name.c_str());
    if (path.depth >= CB_MAXCOPY)
        return cbfail(member.at, "COPY members are nested more than %d deep", int{CB_MAXCOPY});
    std::string data, why;
    if (!cbreadfile(full, data, why))
        return cbfail(member.at, "COPY member %s cannot be read: %s", found.c_str(), why.c_str());
    path.bytes += data.size();
    if (path.bytes > CB_MAXTOTAL)
        return cbfail(member.at,
                      "the copybook and the members it copies are larger than 64 MiB together");
    int file = static_cast<int>(cbfiles.size());
    cbfiles.push_back(dir == "." ? found : full);
    path.ids.push_back({sb.st_dev, sb.st_ino});
    ++path.depth;
    bool ok = cbexpandfile(file, data, dir, form, path, out);
    --path.depth;
    path.ids.pop_back();
    return ok;
}

// The tokens of one file with its COPY statements expanded, appended to out.
bool cbexpandfile(int file, const std::string &data, const std::string &dir, CB_FORM form,
                  COPYPATH &path, std::vector<CBTOKEN> &out) {
    std::vector<CBSEG> segs;
    std::vector<CBTOKEN> toks;
    if (!cblines(file, data, form, segs) || !cbtokens(segs, toks)) return false;
    for (size_t i = 0; i < toks.size();) {
        const CBTOKEN &t = toks[i];
        if (t.kind == CBT_TEXT && t.text == "REPLACE")
            return cbfail(t.at, "REPLACE is not understood");
        if (t.kind == CBT_TEXT && t.text == "COPY") {
            if (!cbcopy(toks, &i, dir, form, path, out)) return false;
            continue;
        }
        out.push_back(t);
        ++i;
    }
    return true;
}

}  // namespace

bool cbtokens(const std::vector<CBSEG> &segs, std::vector<CBTOKEN> &toks) {
    for (const CBSEG &seg : segs)
        if (!cbsegtokens(seg, toks)) return false;
    return true;
}

bool cbloadtext(const std::string &name, const std::string &data, const std::string &dir,
                CB_FORM form, std::vector<CBTOKEN> &toks) {
    COPYPATH path{{}, 0, data.size()};
    int file = static_cast<int>(cbfiles.size());
    cbfiles.push_back(name);
    struct stat sb;
    if (stat(name.c_str(), &sb) == 0) path.ids.push_back({sb.st_dev, sb.st_ino});
    return cbexpandfile(file, data, dir, form, path, toks);
}

bool cbload(const std::string &path, CB_FORM form, std::vector<CBTOKEN> &toks) {
    std::string data, why;
    if (!cbreadfile(path, data, why)) {
        int file = static_cast<int>(cbfiles.size());
        cbfiles.push_back(path);
        return cbfail(CBWHERE{file, 0}, "cannot be read: %s", why.c_str());
    }
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    return cbloadtext(path, data, dir, form, toks);
}

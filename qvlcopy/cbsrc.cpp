// Copybook lines: the physical lines of a file become logical lines of
// program text. In fixed form columns 1-6 (sequence numbers) and 73 on are
// dropped, column 7 says what the line is (blank: text, * or /: comment,
// D: debugging line, -: continuation); in free form the whole line is text.
// In both forms "*>" outside a literal ends the text of the line, and a
// >>SOURCE directive switches the form for the rest of the file.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cb.h"

namespace {

enum : size_t {
    FIX_INDICATOR = 6,  // offset of column 7
    FIX_TEXT = 7,       // offset of column 8, where the text begins
    FIX_WIDTH = 65,     // columns 8 to 72
    TAB_STOP = 8,       // tabs reach the next multiple of 8 columns, as the compilers read them
    LINE_MAX = 65536,   // longest line, tabs expanded
};

// The reading state of one file.
struct LINESTATE {
    int file;                  // index into cbfiles
    CB_FORM form;              // the form of the lines being read
    std::vector<CBSEG> *segs;  // the logical lines made so far
    char quote;                // the last logical line ends inside a literal with this quote, or 0
    int quoteline;             // where that literal began
    size_t lastwidth;          // text width of the last physical line of the last segment
};

// The line with its tabs expanded. Returns false (error recorded) when it
// holds a control character: copybooks are text.
bool cbexpand(const std::string &raw, CBWHERE at, std::string &line) {
    line.clear();
    for (unsigned char c : raw) {
        if (line.size() >= LINE_MAX)
            return cbfail(at, "the line is longer than %d characters", int{LINE_MAX});
        if (c == '\t')
            line.append(TAB_STOP - line.size() % TAB_STOP, ' ');
        else if (c < 0x20 || c == 0x7f)
            return cbfail(at, "the line holds the control character 0x%02X", c);
        else
            line += static_cast<char>(c);
    }
    return true;
}

// Scans text from offset `from` with the literal state q (0 or the quote
// that is open): cuts the text at a "*>" comment outside literals and
// returns the quote still open at the end (0 when none).
char cbscan(std::string &text, size_t from, char q) {
    for (size_t i = from; i < text.size(); ++i) {
        char c = text[i];
        if (q != 0) {
            if (c != q) continue;
            if (i + 1 < text.size() && text[i + 1] == q)
                ++i;  // a doubled quote stands for one
            else
                q = 0;
        } else if (c == '"' || c == '\'') {
            q = c;
        } else if (c == '*' && i + 1 < text.size() && text[i + 1] == '>') {
            text.erase(i);
            break;
        }
    }
    return q;
}

// Whether a line's text (from its first non-blank character) is a
// compiler directive.
bool cbisdirective(const std::string &text) {
    size_t i = text.find_first_not_of(' ');
    return i != std::string::npos && text.compare(i, 2, ">>") == 0;
}

// >>SOURCE [FORMAT] [IS] FREE|FIXED switches the form; no other directive
// is understood.
bool cbdirective(LINESTATE &st, const std::string &text, CBWHERE at) {
    std::string rest = cbupper(text.substr(text.find(">>") + 2));
    std::vector<std::string> words;
    size_t i = 0;
    while ((i = rest.find_first_not_of(' ', i)) != std::string::npos) {
        size_t j = rest.find(' ', i);
        if (j == std::string::npos) j = rest.size();
        words.push_back(rest.substr(i, j - i));
        i = j;
    }
    if (words.empty() || words[0] != "SOURCE")
        return cbfail(at, "the directive >>%s is not understood (only >>SOURCE FORMAT is)",
                      words.empty() ? "" : words[0].c_str());
    size_t w = 1;
    if (w < words.size() && words[w] == "FORMAT") ++w;
    if (w < words.size() && words[w] == "IS") ++w;
    if (w + 1 != words.size() || (words[w] != "FREE" && words[w] != "FIXED"))
        return cbfail(at,
                      "the >>SOURCE directive names no form: write >>SOURCE FORMAT FREE or FIXED");
    if (st.quote != 0) return cbfail(CBWHERE{st.file, st.quoteline}, "the literal is not closed");
    st.form = words[w] == "FREE" ? CBF_FREE : CBF_FIXED;
    return true;
}

// Starts a logical line with text from line `line`.
bool cbnewseg(LINESTATE &st, std::string text, int line) {
    if (st.quote != 0) return cbfail(CBWHERE{st.file, st.quoteline}, "the literal is not closed");
    st.lastwidth = text.size();
    CBSEG seg;
    seg.file = st.file;
    seg.marks.push_back({0, line});
    st.quote = cbscan(text, 0, 0);
    if (st.quote != 0) st.quoteline = line;
    seg.text = std::move(text);
    st.segs->push_back(std::move(seg));
    return true;
}

// A fixed-form continuation line: its text continues the last logical line.
// A literal left open runs to column 72 of the line before and goes on
// after the quote that must begin the continued part; anything else goes on
// at the first non-blank character.
bool cbcontinue(LINESTATE &st, const std::string &text, int line) {
    CBWHERE at{st.file, line};
    if (st.segs->empty()) return cbfail(at, "a continuation line follows no line to continue");
    CBSEG &seg = st.segs->back();
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return true;
    if (st.quote != 0) {
        if (text[first] != st.quote)
            return cbfail(at, "the continued literal must go on after a quote (%c)", st.quote);
        seg.text.append(FIX_WIDTH - st.lastwidth, ' ');
        ++first;
    } else {
        size_t end = seg.text.find_last_not_of(' ');
        seg.text.erase(end == std::string::npos ? 0 : end + 1);
    }
    size_t from = seg.text.size();
    seg.text += text.substr(first);
    seg.marks.push_back({from, line});
    st.lastwidth = text.size();
    char q = cbscan(seg.text, from, st.quote);
    if (q != 0 && st.quote == 0) st.quoteline = line;
    st.quote = q;
    return true;
}

// One fixed-form line.
bool cbfixedline(LINESTATE &st, const std::string &line, int num) {
    CBWHERE at{st.file, num};
    if (line.size() <= FIX_INDICATOR) return true;  // sequence area only
    if (cbisdirective(line.substr(FIX_INDICATOR))) return cbdirective(st, line, at);
    char ind = line[FIX_INDICATOR];
    std::string text = line.size() > FIX_TEXT ? line.substr(FIX_TEXT, FIX_WIDTH) : "";
    switch (ind) {
        case ' ': break;
        case '*':
        case '/':
        case 'D':
        case 'd': return true;  // comments and debugging lines
        case '-': return cbcontinue(st, text, num);
        default:
            return cbfail(at,
                          "column 7 holds '%c', which is no fixed-form indicator "
                          "(is the copybook in free form? then give --free)",
                          ind);
    }
    if (text.find_first_not_of(' ') == std::string::npos) return true;
    return cbnewseg(st, text, num);
}

// One free-form line.
bool cbfreeline(LINESTATE &st, const std::string &line, int num) {
    if (cbisdirective(line)) return cbdirective(st, line, CBWHERE{st.file, num});
    if (line.find_first_not_of(' ') == std::string::npos) return true;
    if (!cbnewseg(st, line, num)) return false;
    // Free form has no continuation lines: a literal ends on its line.
    if (st.quote != 0) return cbfail(CBWHERE{st.file, num}, "the literal is not closed");
    return true;
}

}  // namespace

std::string cbupper(const std::string &s) {
    std::string u = s;
    for (char &c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return u;
}

bool cblines(int file, const std::string &data, CB_FORM form, std::vector<CBSEG> &segs) {
    LINESTATE st{file, form, &segs, 0, 0, 0};
    size_t pos = 0;
    int num = 0;
    std::string line;
    while (pos < data.size()) {
        size_t nl = data.find('\n', pos);
        size_t end = nl == std::string::npos ? data.size() : nl;
        std::string raw = data.substr(pos, end - pos);
        pos = nl == std::string::npos ? data.size() : nl + 1;
        ++num;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (!cbexpand(raw, CBWHERE{file, num}, line)) return false;
        bool ok = st.form == CBF_FIXED ? cbfixedline(st, line, num) : cbfreeline(st, line, num);
        if (!ok) return false;
    }
    if (st.quote != 0) return cbfail(CBWHERE{file, st.quoteline}, "the literal is not closed");
    return true;
}

int cbsegline(const CBSEG &seg, size_t off) {
    if (seg.marks.empty()) return 0;
    // The last mark at or before off.
    auto after =
        std::upper_bound(seg.marks.begin(), seg.marks.end(), off,
                         [](size_t o, const std::pair<size_t, int> &m) { return o < m.first; });
    return after == seg.marks.begin() ? seg.marks.front().second : std::prev(after)->second;
}

bool cbreadfile(const std::string &path, std::string &data, std::string &why) {
    // O_NONBLOCK: a FIFO given as a copybook must not hang the open; it is
    // refused below as not a regular file.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat sb;
    if (fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode)) {
        why = "not a regular file";
        close(fd);
        return false;
    }
    if (static_cast<uint64_t>(sb.st_size) > CB_MAXFILE) {
        why = "larger than 16 MiB";
        close(fd);
        return false;
    }
    data.clear();
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            close(fd);
            return false;
        }
        if (n == 0) break;
        data.append(buf, static_cast<size_t>(n));
        if (data.size() > CB_MAXFILE) {
            why = "larger than 16 MiB";
            close(fd);
            return false;
        }
    }
    close(fd);
    return true;
}

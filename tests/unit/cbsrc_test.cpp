// Copybook lines and tokens: fixed and free form, comments, continuation,
// directives, literals and separators; COPY members from the copybook's
// directory; the errors, each at its line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "cb.h"

namespace {

// The tokens as "line:text" (literals quoted, periods "."), one blank
// between them; or "error LINE: text".
std::string show(const std::vector<CBTOKEN> &toks) {
    std::string s;
    for (const CBTOKEN &t : toks) {
        if (!s.empty()) s += " ";
        s += std::to_string(t.at.line) + ":";
        if (t.kind == CBT_PERIOD)
            s += ".";
        else if (t.kind == CBT_LIT)
            s += (t.hex ? "X'" : "'") + t.text + "'";
        else
            s += t.text;
    }
    return s;
}

std::string lex(const std::string &text, CB_FORM form = CBF_FIXED) {
    cbreset();
    cbfiles.push_back("t.cpy");
    std::vector<CBSEG> segs;
    std::vector<CBTOKEN> toks;
    if (!cblines(0, text, form, segs) || !cbtokens(segs, toks))
        return "error " + std::to_string(cberror.at.line) + ": " + cberror.text;
    return show(toks);
}

// A fixed-form line: text from column 8, then the identification area
// from column 73.
std::string line72(const std::string &text, const std::string &ident) {
    std::string l = "       " + text;
    l.resize(72, ' ');
    return l + ident + "\n";
}

struct LexCase {
    std::string text;
    CB_FORM form;
    std::string want;
};

TEST(Cbsrc, FixedAndFreeForm) {
    const LexCase cases[] = {
        // Sequence area, indicator and the text from column 8 to 72.
        {"000100 01  REC.\n", CBF_FIXED, "1:01 1:REC 1:."},
        {"ABCDEF" + line72("05  A PIC X.", "CUSTREC1").substr(6), CBF_FIXED,
         "1:05 1:A 1:PIC 1:X 1:."},
        {line72("05  A PIC X(10).", "XXXXXXXXX"), CBF_FIXED, "1:05 1:A 1:PIC 1:X(10) 1:."},
        {"\n123\n      \n       05 A.\n", CBF_FIXED, "4:05 4:A 4:."},
        // Comments, debugging lines, floating comments.
        {"      * a comment\n      / page\n      D  05 B.\n       05 A. *> note\n", CBF_FIXED,
         "4:05 4:A 4:."},
        {"       05 A VALUE '*> not a comment'.\n", CBF_FIXED,
         "1:05 1:A 1:VALUE 1:'*> not a comment' 1:."},
        // Lower case words are read in upper case; literals keep theirs.
        {"       05 cust-name pic x(3) value 'abc'.\n", CBF_FIXED,
         "1:05 1:CUST-NAME 1:PIC 1:X(3) 1:VALUE 1:'abc' 1:."},
        // Separators: ", " and "; " between words, a period before a blank
        // or the end; inside a PIC or a number they stay.
        {"       05 A, PIC 9,999.99; VALUE 1.5.\n", CBF_FIXED,
         "1:05 1:A 1:PIC 1:9,999.99 1:VALUE 1:1.5 1:."},
        {"       05 A PIC X.05 B.\n", CBF_FIXED, "1:05 1:A 1:PIC 1:X.05 1:B 1:."},
        // Literals: doubled quotes, both quotes, hexadecimal.
        {"       05 A VALUE 'IT''S' \"SAY \"\"HI\"\"\" X'C1c2' x\"00\".\n", CBF_FIXED,
         "1:05 1:A 1:VALUE 1:'IT'S' 1:'SAY \"HI\"' 1:X'\xC1\xC2' 1:X'" + std::string("\0", 1) +
             "' 1:."},
        // A word continued on the next line goes on at its first non-blank.
        {"       05 CUST-NA\n      -    ME PIC X.\n", CBF_FIXED, "1:05 1:CUST-NAME 2:PIC 2:X 2:."},
        // A literal runs to column 72 and goes on after the quote.
        // (05 A VALUE 'ABC ends in column 22.)
        {"       05 A VALUE 'ABC\n      -    'DEF'.\n", CBF_FIXED,
         "1:05 1:A 1:VALUE 1:'ABC" + std::string(50, ' ') + "DEF' 2:."},
        {line72("05 A VALUE 'ABC" + std::string(48, ' ') + "XY", "ZZ") + "      -    'DEF'.\n",
         CBF_FIXED, "1:05 1:A 1:VALUE 1:'ABC" + std::string(48, ' ') + "XYDEF' 2:."},
        // Comment lines between a line and its continuation.
        {"       05 A VALUE 'AB\n      * note\n      -    'C'.\n", CBF_FIXED,
         "1:05 1:A 1:VALUE 1:'AB" + std::string(51, ' ') + "C' 3:."},
        // Tabs reach the next multiple of 8 columns.
        {"\t05 A.\n", CBF_FIXED, "1:05 1:A 1:."},
        {"      \t05 A.\n", CBF_FIXED, "1:05 1:A 1:."},
        // Carriage returns before the line feed, no line feed at the end.
        {"       05 A.\r\n       05 B.", CBF_FIXED, "1:05 1:A 1:. 2:05 2:B 2:."},
        // Free form: the whole line, "*>" comments.
        {"01 REC.\n  05 A PIC X. *> note\n*> a whole line\n05 B PIC X(100).\n", CBF_FREE,
         "1:01 1:REC 1:. 2:05 2:A 2:PIC 2:X 2:. 4:05 4:B 4:PIC 4:X(100) 4:."},
        // >>SOURCE switches the form for the lines after it.
        {"       01 REC.\n       >>SOURCE FORMAT IS FREE\n05 A PIC X.\n>>source fixed\n"
         "000100 05 B.\n",
         CBF_FIXED, "1:01 1:REC 1:. 3:05 3:A 3:PIC 3:X 3:. 5:05 5:B 5:."},
        {"      >>SOURCE FREE\n05 A.\n", CBF_FIXED, "2:05 2:A 2:."},
    };
    for (const LexCase &c : cases) EXPECT_EQ(lex(c.text, c.form), c.want) << c.text;
}

TEST(Cbsrc, ErrorsNameTheirLine) {
    const LexCase cases[] = {
        {"       05 A.\n      X05 B.\n", CBF_FIXED,
         "error 2: column 7 holds 'X', which is no fixed-form indicator"},
        {"01 CUSTOMER.\n", CBF_FIXED, "error 1: column 7 holds 'T'"},
        {"       05 A.\n       05 B\x01.\n", CBF_FIXED,
         "error 2: the line holds the control character 0x01"},
        {"       05 A VALUE 'ABC.\n       05 B.\n", CBF_FIXED,
         "error 1: the literal is not closed"},
        {"       05 A VALUE 'ABC.\n", CBF_FIXED, "error 1: the literal is not closed"},
        {"05 A VALUE 'ABC.\n", CBF_FREE, "error 1: the literal is not closed"},
        {"      -    'DEF'.\n", CBF_FIXED,
         "error 1: a continuation line follows no line to continue"},
        {"       05 A VALUE 'ABC\n      -    DEF'.\n", CBF_FIXED,
         "error 2: the continued literal must go on after a quote (')"},
        {"       05 A VALUE X'C1C'.\n", CBF_FIXED,
         "error 1: the hexadecimal literal has an odd number of digits"},
        {"       05 A VALUE X'C1G1'.\n", CBF_FIXED,
         "error 1: the hexadecimal literal holds a character"},
        {"       05 A VALUE N'AB'.\n", CBF_FIXED, "error 1: N literals are not understood"},
        {"       05 A VALUE 'AB'C.\n", CBF_FIXED,
         "error 1: the literal is followed by 'C' without a space"},
        {"       >>IF X DEFINED\n", CBF_FIXED, "error 1: the directive >>IF is not understood"},
        {"       >>SOURCE FORMAT IS WIDE\n", CBF_FIXED,
         "error 1: the >>SOURCE directive names no form"},
        {"       05 A VALUE 'AB\n       >>SOURCE FREE\n", CBF_FIXED,
         "error 1: the literal is not closed"},
        {std::string(70000, ' ') + "\n", CBF_FREE,
         "error 1: the line is longer than 65536 characters"},
    };
    for (const LexCase &c : cases) {
        std::string got = lex(c.text, c.form);
        EXPECT_EQ(got.compare(0, c.want.size(), c.want), 0) << c.text << "\n got: " << got;
    }
}

// A scratch directory with member files, removed at the end.
struct Dir {
    std::string path;
    Dir() {
        char templ[] = "/tmp/cbsrcXXXXXX";
        path = mkdtemp(templ);
    }
    ~Dir() { std::system(("rm -rf '" + path + "'").c_str()); }
    void put(const std::string &name, const std::string &text) const {
        std::ofstream(path + "/" + name) << text;
    }
};

std::string load(const std::string &path) {
    cbreset();
    std::vector<CBTOKEN> toks;
    if (!cbload(path, CBF_FIXED, toks)) return "error " + cberrtext();
    return show(toks);
}

TEST(Cbsrc, CopyMembersFromTheCopybooksDirectory) {
    Dir d;
    d.put("MAIN.cpy", "       01 REC.\n       COPY PART.\n           05 C PIC X.\n");
    d.put("PART.cpy", "           05 A PIC X.\n           COPY 'inner.cbl'.\n");
    d.put("inner.cbl", "           05 B PIC X.\n");
    EXPECT_EQ(
        load(d.path + "/MAIN.cpy"),
        "1:01 1:REC 1:. 1:05 1:A 1:PIC 1:X 1:. 1:05 1:B 1:PIC 1:X 1:. 3:05 3:C 3:PIC 3:X 3:.");
    // A member's name in lower case, and no extension.
    d.put("B1.cpy", "       COPY lower.\n");
    d.put("LOWER", "       05 L.\n");
    EXPECT_EQ(load(d.path + "/B1.cpy"), "1:05 1:L 1:.");
    d.put("B2.cpy", "       COPY Mixed SUPPRESS PRINTING.\n");
    d.put("mixed.cob", "       05 M.\n");
    EXPECT_EQ(load(d.path + "/B2.cpy"), "1:05 1:M 1:.");
}

TEST(Cbsrc, CopyErrors) {
    Dir d;
    struct Bad {
        const char *book;
        const char *want;
    };
    d.put("SELF.cpy", "       05 A.\n       COPY SELF.\n");
    d.put("LOOPA.cpy", "       COPY LOOPB.\n");
    d.put("LOOPB.cpy", "       05 A.\n       COPY LOOPA.\n");
    d.put("BADM.cpy", "       05 A.\n       05 B VALUE 'X.\n");
    d.put("sub", "");
    const Bad cases[] = {
        {"       05 A.\n       COPY NOSUCH.\n",
         "B.cpy:2: COPY member NOSUCH is not in the copybook's directory"},
        {"       COPY '../B.cpy'.\n",
         "B.cpy:1: COPY ../B.cpy: a member is named without a directory"},
        {"       COPY '/etc/passwd'.\n",
         "B.cpy:1: COPY /etc/passwd: a member is named without a directory"},
        {"       COPY 'sub/x'.\n", "B.cpy:1: COPY sub/x: a member is named without a directory"},
        {"       COPY X OF LIB.\n", "B.cpy:1: COPY ... OF names a library"},
        {"       COPY X IN LIB.\n", "B.cpy:1: COPY ... IN names a library"},
        {"       COPY X REPLACING ==A== BY ==B==.\n",
         "B.cpy:1: COPY ... REPLACING is not understood"},
        {"       COPY X\n", "B.cpy:1: the COPY statement does not end with a period"},
        {"       COPY.\n", "B.cpy:1: COPY names no member"},
        {"       REPLACE ==A== BY ==B==.\n", "B.cpy:1: REPLACE is not understood"},
        {"       COPY SELF.\n",
         "SELF.cpy:2: COPY SELF copies a member that is already being copied"},
        {"       COPY LOOPA.\n",
         "LOOPB.cpy:2: COPY LOOPA copies a member that is already being copied"},
        {"       COPY BADM.\n", "BADM.cpy:2: the literal is not closed"},
    };
    for (const Bad &c : cases) {
        d.put("B.cpy", c.book);
        std::string got = load(d.path + "/B.cpy");
        std::string want = "error " + d.path + "/" + c.want;
        EXPECT_EQ(got.compare(0, want.size(), want), 0) << c.book << "\n got: " << got;
    }
    EXPECT_EQ(load(d.path + "/none.cpy").compare(0, 6, "error "), 0);
    EXPECT_NE(load(d.path + "/none.cpy").find("none.cpy: cannot be read: No such file"),
              std::string::npos);
    EXPECT_NE(load(d.path).find("cannot be read: not a regular file"), std::string::npos);
}

}  // namespace

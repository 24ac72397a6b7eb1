// Test harness of qvlcopy's modules: copybook text from lines, the whole
// way to the EQU statements, and the error a copybook gives.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cb.h"

namespace cbt {

// Fixed-form text: each line gets an empty sequence area and indicator
// column, so it starts in column 8.
inline std::string fixed(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &l : lines) text += "       " + l + "\n";
    return text;
}

// The result of a copybook: its EQU statements (the comment block left
// out) or the error, "LINE: text".
struct Result {
    bool ok;
    std::string equs;   // one statement a line
    std::string error;  // the error with its line number, no file name
    std::string all;    // the whole output
};

inline Result run(const std::string &text, CB_FORM form = CBF_FIXED, int64_t at = 1,
                  const std::string &prefix = "", bool ebcdic = false) {
    cbreset();
    CBOPTS opts{at, prefix, ebcdic, "test.cpy"};
    std::string out;
    Result r{cbtranslate("test.cpy", text, form, opts, out), "", "", out};
    if (!r.ok) {
        r.error = std::to_string(cberror.at.line) + ": " + cberror.text;
        return r;
    }
    size_t pos = 0;
    while (pos < out.size()) {
        size_t nl = out.find('\n', pos);
        std::string line = out.substr(pos, nl - pos);
        if (line.compare(0, 4, "EQU ") == 0) r.equs += line + "\n";
        pos = nl + 1;
    }
    return r;
}

// The comment line of the item named name (the first one).
inline std::string commentof(const Result &r, const std::string &name) {
    size_t pos = 0;
    while (pos < r.all.size()) {
        size_t nl = r.all.find('\n', pos);
        std::string line = r.all.substr(pos, nl - pos);
        if (line.compare(0, 3, "*< ") == 0 && line.find(" " + name + " ") != std::string::npos)
            return line;
        pos = nl + 1;
    }
    return "";
}

// A copybook (fixed form, lines from column 8) and the EQU statements it
// must make.
struct EquCase {
    const char *what;                // what the case shows
    std::vector<std::string> lines;  // the copybook
    const char *equs;                // its EQU statements, one a line
};

inline void expect_equs(const EquCase *cases, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        Result r = run(fixed(cases[i].lines));
        EXPECT_TRUE(r.ok) << cases[i].what << ": " << r.error;
        EXPECT_EQ(r.equs, cases[i].equs) << cases[i].what;
    }
}

// A copybook that must fail, and the start of its error ("LINE: text");
// nothing may be written then.
struct ErrorCase {
    std::vector<std::string> lines;
    const char *error;
};

inline void expect_errors(const ErrorCase *cases, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        Result r = run(fixed(cases[i].lines));
        EXPECT_FALSE(r.ok) << cases[i].error;
        EXPECT_EQ(r.error.compare(0, std::strlen(cases[i].error), cases[i].error), 0)
            << "want " << cases[i].error << "\n got " << r.error;
        EXPECT_EQ(r.all, "");
    }
}

}  // namespace cbt

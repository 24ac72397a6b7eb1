// The table of error numbers (etc/qvlmsg.def) and the message file
// (etc/quarvel.msg) agree: every number has a text, every text a number,
// both are in ascending order, and no source gives an error number a name
// of its own or records a bare number.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "qvlerr.h"

namespace {

// The source tree: this file is tests/unit/qvlmsg_test.cpp.
std::string srcdir() {
    std::string here = __FILE__;
    for (int up = 0; up < 3; ++up) here = here.substr(0, here.rfind('/'));
    return here;
}

struct MsgLine {
    int number;
    int lineno;  // line of quarvel.msg
};

// The "Ennn" lines of the message file, in file order.
std::vector<MsgLine> msglines() {
    std::ifstream in(srcdir() + "/etc/quarvel.msg");
    EXPECT_TRUE(in) << "etc/quarvel.msg cannot be read";
    std::vector<MsgLine> lines;
    std::string line;
    for (int lineno = 1; std::getline(in, line); ++lineno) {
        if (line.size() < 4 || line[0] != 'E') continue;
        if (!isdigit(line[1]) || !isdigit(line[2]) || !isdigit(line[3])) continue;
        lines.push_back({std::stoi(line.substr(1, 3)), lineno});
    }
    return lines;
}

std::string msgkey(int number) {
    char key[8];
    snprintf(key, sizeof key, "E%03d", number);
    return key;
}

TEST(MessageNumbers, EveryNumberOfTheTableHasAText) {
    std::set<int> texts;
    for (const MsgLine &m : msglines()) texts.insert(m.number);
    for (const QVLMSGNO &e : qvlmsgnos)
        EXPECT_TRUE(texts.count(e.number)) << "error " << e.number << " (" << e.name
                                           << ") of etc/qvlmsg.def has no text: add a line \""
                                           << msgkey(e.number) << " text\" to etc/quarvel.msg";
}

TEST(MessageNumbers, EveryTextHasANumberInTheTable) {
    std::set<int> numbers;
    for (const QVLMSGNO &e : qvlmsgnos) numbers.insert(e.number);
    for (const MsgLine &m : msglines())
        EXPECT_TRUE(numbers.count(m.number))
            << "etc/quarvel.msg line " << m.lineno << " gives a text for " << msgkey(m.number)
            << ", which has no name: add a line \"QVLMSG(" << m.number
            << ", ERR_NAME)  // what it reports\" to etc/qvlmsg.def";
}

// The message loader stops reading compile-time texts at the first number
// of 500 or above, and the lookups expect one text per number.
TEST(MessageNumbers, BothListsAreInAscendingOrderWithoutRepeats) {
    std::vector<MsgLine> lines = msglines();
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_LT(lines[i - 1].number, lines[i].number)
            << "etc/quarvel.msg line " << lines[i].lineno << " (" << msgkey(lines[i].number)
            << ") must come before line " << lines[i - 1].lineno << " ("
            << msgkey(lines[i - 1].number) << "), and a number has one text";
    std::set<std::string> names;
    const QVLMSGNO *prev = nullptr;
    for (const QVLMSGNO &e : qvlmsgnos) {
        if (prev != nullptr) {
            EXPECT_LT(prev->number, e.number)
                << "etc/qvlmsg.def: " << e.name << " (" << e.number << ") must come before "
                << prev->name << " (" << prev->number << "), and a number has one name";
        }
        EXPECT_TRUE(names.insert(e.name).second) << "etc/qvlmsg.def names " << e.name << " twice";
        EXPECT_GT(e.number, 0) << e.name;
        EXPECT_LT(e.number, 1000) << e.name << ": a message number has three digits";
        prev = &e;
    }
}

// The source files of the program and its libraries.
std::vector<std::string> sources() {
    std::vector<std::string> files;
    for (const char *dir : {"s", "cc", "qvlcall", "inc"}) {
        std::string path = srcdir() + "/" + dir;
        DIR *d = opendir(path.c_str());
        EXPECT_NE(d, nullptr) << path;
        if (d == nullptr) continue;
        while (dirent *e = readdir(d)) {
            std::string name = e->d_name;
            if (name.size() > 4 && (name.ends_with(".cpp") || name.ends_with(".h")))
                files.push_back(std::string(dir) + "/" + name);
        }
        closedir(d);
    }
    return files;
}

// An error number named anywhere but in the table would let one number
// have two names again, or a number escape the checks above; a bare number
// given to the recording routines would escape them too.
TEST(MessageNumbers, TheCodeNamesNumbersOnlyThroughTheTable) {
    const std::regex local_name(R"(\b(ERR_[A-Z0-9_]+)\s*=\s*-?[0-9])");
    const std::regex bare_number(
        R"(\b(seterr|sferr|faerr|fnexit|gkret|vnexit|eqretout)\(\s*([1-9][0-9]*))");
    std::vector<std::string> files = sources();
    EXPECT_FALSE(files.empty());
    for (const std::string &file : files) {
        std::ifstream in(srcdir() + "/" + file);
        std::string line;
        for (int lineno = 1; std::getline(in, line); ++lineno) {
            std::smatch m;
            if (std::regex_search(line, m, local_name) && m[1] != "ERR_RUNTIME_FIRST")
                ADD_FAILURE() << file << ":" << lineno << " defines " << m[1]
                              << ": name error numbers in etc/qvlmsg.def only";
            if (std::regex_search(line, m, bare_number))
                ADD_FAILURE() << file << ":" << lineno << " records error " << m[2]
                              << " by its number: use its name from etc/qvlmsg.def";
        }
    }
}

// The shipped message file. The first message of a run reaches the terminal
// as the log copy: 77 columns of the message line from print position 22,
// where the header starts at position 40. So a compile-time text gets
// 77 - 18 - 19 ("*** ERROR 999 ***  ") = 40 characters of it, a run-time text
// 77 - 18 - 35 ("*** SELECTION TIME ERROR 999 ***   ") = 24, and a run-time
// file text 24 - 13 ("F=" and the 8-character file id and " - ") = 11.
// Each text must say its point, up to the first ": " or ". ", in that room.
TEST(MessageTexts, EachTextPutsItsPointWhereTheTerminalSeesIt) {
    std::ifstream in(srcdir() + "/etc/quarvel.msg");
    ASSERT_TRUE(in) << "etc/quarvel.msg not found";
    std::string line;
    int texts = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] != 'E') continue;
        SCOPED_TRACE(line);
        ASSERT_GE(line.size(), 6u);
        ASSERT_TRUE(isdigit(line[1]) && isdigit(line[2]) && isdigit(line[3]));
        EXPECT_EQ(line[4], ' ');
        int number = std::stoi(line.substr(1, 3));
        std::string text = line.substr(5);
        // A line is read in pieces of 99 characters with its line end.
        EXPECT_LE(line.size(), 98u) << "longer lines lose their end";
        EXPECT_EQ(text.find('!'), std::string::npos) << "\"!\" would end the text";
        EXPECT_NE(line.substr(8, 2), "RV") << "lines with RV in columns 9-10 are passed over";
        bool runtime = number >= 500;
        bool filetext = runtime && text[0] == 'f';
        if (filetext) text.erase(0, 1);
        size_t budget = filetext ? 11 : runtime ? 24 : 40;
        size_t point = std::min(text.find(": "), text.find(". "));
        if (point == std::string::npos) point = text.size() - (text.back() == '.' ? 1 : 0);
        EXPECT_LE(point, budget) << "the point \"" << text.substr(0, point)
                                 << "\" is cut on the log";
        EXPECT_TRUE(isupper(static_cast<unsigned char>(text[0])));
        EXPECT_EQ(text.back(), '.');
        ++texts;
    }
    EXPECT_GT(texts, 90);
}

}  // namespace

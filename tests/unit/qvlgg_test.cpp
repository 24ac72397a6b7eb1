// Tests of the driver's steps and the control-input readers: option
// arguments, the first control line, physical lines, the search for the
// site files and the making of input sources.
#include "qvlgg.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "qvlcm.h"
#include "qvlerr.h"
#include "qvlii.h"
#include "qvlprt.h"
#include "vrkfio.h"
#include "vrkgcore.h"

namespace {

// Writable copies of argument texts, as a program receives them.
struct Args {
    // Fills texts completely before taking any pointer, because a growing vector moves its strings
    // and would leave earlier pointers dangling. For the same reason texts must not change once
    // ptrs is built.
    explicit Args(std::vector<std::string> list) {
        texts.push_back("qvl208");
        for (auto &t : list) texts.push_back(t);
        for (auto &t : texts) ptrs.push_back(t.data());
        // The null entry ends the list as in a real argv; argc() counts texts, so it does not
        // include this entry.
        ptrs.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(texts.size()); }
    char **argv() { return ptrs.data(); }
    std::vector<std::string> texts;
    std::vector<char *> ptrs;
};

// A work area of the driver's layout, a log on a temporary file and the
// driver's globals back at their start values.
class Driver : public ::testing::Test {
  protected:
    // cmlogfil has to point to the test's own log before reset() runs, since reset() closes
    // whatever other stream it finds there.
    void SetUp() override {
        log = tmpfile();
        cmlogfil = log;
        reset();
    }
    // reset() comes first so that a log opened by -log is closed; only then is cmlogfil moved off
    // the temporary file, which can then be closed itself.
    void TearDown() override {
        reset();
        cmlogfil = stderr;
        fclose(log);
    }
    // Back to the start values, with an empty log; used between table rows.
    void reset() {
        // The area is blanked as a whole before its parts are set, so anything a test puts into it
        // must be put back after each reset().
        memset(area, ' ', sizeof area);
        cmwk = area + CM_WK_OFF;
        cmirec = area + CM_IREC_OFF;
        ux = area + CM_UX_OFF;
        // The ux part starts as zeros rather than blanks, and the separator is then set to "!",
        // the one the expected lines in these tests use.
        memset(ux, 0, CM_UX_LEN);
        ux[UX_SEP] = '!';
        if (cmlogfil != log) fclose(cmlogfil);
        cmlogfil = log;
        // Flushing before the cut keeps buffered text from reaching the file afterwards, and the
        // rewind makes the next write start at offset 0 instead of leaving a gap of zero bytes.
        fflush(log);
        ASSERT_EQ(ftruncate(fileno(log), 0), 0);
        rewind(log);
        cmctlin = prtfnam = cmlogfn = nullptr;
        cmparmeq = 0;
        cmctltot = 0;
        gcoresw = 0;
        gcoretog[0] = gcoretog[1] = 0;
        seterr(0);
        vrkfsforget();  // the files an earlier test noted are gone
    }
    // Reads the log from its start up to end of file, which leaves the position at the end, so
    // later messages are appended and a second call returns the old and the new text together.
    std::string logtext() {
        fflush(log);
        rewind(log);
        std::string text;
        for (int c; (c = fgetc(log)) != EOF;) text += static_cast<char>(c);
        return text;
    }
    // Options first, then the line, as the driver does.
    std::string line(std::vector<std::string> list, int *version = nullptr) {
        // ggopts clears the argv entries it uses up, and ggcmdline builds the line from what
        // remains, so the two must run in this order on the same Args.
        Args a(std::move(list));
        ggopts(a.argc(), a.argv());
        int v = 0;
        char *l = ggcmdline(a.argc(), a.argv(), &v);
        if (version) *version = v;
        // The text is copied while the arguments still exist, and "(null)" keeps a missing line
        // apart from the empty line "\n".
        return l ? std::string(l) : std::string("(null)");
    }
    char area[CM_WORKLEN];
    FILE *log = nullptr;
};

TEST_F(Driver, FirstControlLine) {
    struct {
        std::vector<std::string> args;
        const char *want;
        const char *log;  // an argument that looks like an option but is none is told
    } cases[] = {
        {{"a", "b"}, "EQU %1   a!EQU %2   b!!\n", ""},
        {{"x", "!", "read", "in.dat", "!", "print"}, "EQU %1   x!! read in.dat ! print\n", ""},
        {{"-ctl", "job.ctl"}, "INC job.ctl!/*\n", ""},
        {{"a", "-ctl", "j"}, "EQU %1   a!!!INC j!/*\n", ""},
        {{"!print", "a"}, "!print a\n", ""},
        {{"-lst", "x.lst"}, "\n", ""},
        {{"!", "log", "'hi there"}, "! log 'hi there'\n", ""},
        {{"!", "log", "\"it''s\"", "x'41'"}, "! log \"it''s\" x'41'\n", ""},
        {{"!", "log", "'a", "b'"}, "! log 'a'b'\n", ""},
        {{"!", "e"}, "! e\n", ""},
        {{"-corM1", "v"}, "EQU %1   v!!\n", ""},
        {{"-corXY"}, "EQU %1   -corXY!!\n", "qvl208: -corXY is not an option; taken as %1\n"},
        {{"a", "-x", "--help"},
         "EQU %1   a!EQU %2   -x!EQU %3   --help!!\n",
         "qvl208: -x is not an option; taken as %2\nqvl208: --help is not an option; taken as "
         "%3\n"},
        {{"-5", "-1.5", "-", "!", "-y"},
         "EQU %1   -5!EQU %2   -1.5!EQU %3   -!! -y\n",
         "qvl208: - is not an option; taken as %3\n"},
    };
    for (auto &c : cases) {
        // Option values, counters and log text outlive a call, so without this the second row
        // would see the first row's results.
        reset();
        EXPECT_EQ(line(c.args), c.want) << c.args[0];
        EXPECT_EQ(logtext(), c.log) << c.args[0];
    }
}

TEST_F(Driver, NoArgumentsGiveNoLine) {
    Args a({});
    // Starts at 1 so that the check for 0 proves that ggcmdline sets the flag itself even when it
    // returns no line.
    int v = 1;
    EXPECT_EQ(ggcmdline(a.argc(), a.argv(), &v), nullptr);
    EXPECT_EQ(v, 0);
}

// The tenth word is dropped, as the names run from %1 to %9, and cmparmeq holds the number of EQU
// statements made.
TEST_F(Driver, NineArgumentsAtMostBecomeEquStatements) {
    std::string want;
    for (int i = 1; i <= 9; ++i)
        want += "EQU %" + std::to_string(i) + "   w" + std::to_string(i) + "!";
    want += "!\n";
    EXPECT_EQ(line({"w1", "w2", "w3", "w4", "w5", "w6", "w7", "w8", "w9", "w10"}), want);
    EXPECT_EQ(cmparmeq, 9);
}

// -V sets the version flag and takes no %n number. Alone it still yields the empty line "\n", not
// the null that a call without arguments gives.
TEST_F(Driver, VersionArgumentIsNotAStatement) {
    int v = 0;
    EXPECT_EQ(line({"-V"}, &v), "\n");
    EXPECT_EQ(v, 1);
    EXPECT_EQ(line({"a", "-V"}, &v), "EQU %1   a!!\n");
    EXPECT_EQ(v, 1);
}

TEST_F(Driver, LongStatementsAreTruncated) {
    std::string word(100, 'x');
    std::vector<std::string> args{"!"};
    // Eight words of 100 characters need about 800 positions, well over the 517 that the check
    // below allows, so the cut must happen.
    for (int i = 0; i < 8; ++i) args.push_back(word);
    std::string got = line(args);
    EXPECT_EQ(logtext(), "Args too long. Truncated.\n");
    // The text stops before position 526 of the print image (text from 10).
    ASSERT_LE(got.size(), static_cast<size_t>(526 - 10 + 1));
    EXPECT_EQ(got.back(), '\n');
    // The start is kept and the end is lost: "! ", the first word and a blank make the 103
    // characters compared here.
    EXPECT_EQ(got.substr(0, 103), "! " + word + " ");
}

TEST_F(Driver, ControlFileStaysWholeWhenStatementsAreCut) {
    std::string word(100, 'y');
    std::vector<std::string> args{"!"};
    // "! ", six words and the five blanks between them come to 607 characters, so the statements
    // alone already exceed the limit of 517.
    for (int i = 0; i < 6; ++i) args.push_back(word);
    args.push_back("-ctl");
    args.push_back("my.ctl");
    std::string got = line(args);
    EXPECT_EQ(logtext(), "Args too long. Truncated.\n");
    // These 15 characters must survive in full, so room for them has to be taken from the
    // statements; a shortened file name would name another file.
    const std::string tail = "!INC my.ctl!/*\n";
    ASSERT_GT(got.size(), tail.size());
    EXPECT_EQ(got.substr(got.size() - tail.size()), tail);
    EXPECT_LE(got.size(), static_cast<size_t>(526 - 10 + 1));
}

TEST_F(Driver, OptionArguments) {
    // One argument may carry several options parted by commas; the comma ends the first value,
    // which is why cmctlin is "a.ctl" and not the rest of the text.
    Args a({"-ctl=a.ctl,-lst=b.lst", "plain"});
    ggopts(a.argc(), a.argv());
    EXPECT_STREQ(cmctlin, "a.ctl");
    EXPECT_STREQ(prtfnam, "b.lst");
    // A used argument is set to null in place and the others are not moved up, so "plain" is still
    // found at index 2.
    EXPECT_EQ(a.argv()[1], nullptr);
    EXPECT_STREQ(a.argv()[2], "plain");
    EXPECT_EQ(cmerrnum, 0);
}

// A lone "<" works like -ctl, with the file name in the next argument. Both the option and its
// value are cleared, here entries 1 to 4.
TEST_F(Driver, ValueInTheNextArgumentAndLessThanSign) {
    Args a({"-lst", "out.lst", "<", "job.ctl", "x"});
    ggopts(a.argc(), a.argv());
    EXPECT_STREQ(prtfnam, "out.lst");
    EXPECT_STREQ(cmctlin, "job.ctl");
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(a.argv()[i], nullptr) << i;
    EXPECT_STREQ(a.argv()[5], "x");
}

// A repeated option, a missing value, an empty value and a log file that cannot be opened all end
// in error 155.
TEST_F(Driver, OptionErrors) {
    const std::vector<std::string> cases[] = {
        {"-lst", "x", "-lst", "y"},  // given twice
        {"-ctl"},                    // no value at the end
        {"-ctl="},                   // empty value
        {"-log", "/nonexistent-dir/q.log"},
    };
    for (auto &c : cases) {
        reset();
        Args a(c);
        ggopts(a.argc(), a.argv());
        EXPECT_EQ(cmerrnum, 155) << c[0] << " " << c.size();
    }
}

// Switches may be joined in one argument, and their bits add up in gcoresw. Each -corTR= value
// goes to the next place in gcoretog, here 12 and then 20. Text left after a known switch, such as
// "abc", stays as the argument, and an unknown switch is left whole.
TEST_F(Driver, StorageDebugSwitches) {
    struct {
        std::vector<std::string> args;
        int sw;
        int tog0;
        int tog1;
        const char *left;  // what stays of argument 1
    } cases[] = {
        {{"-corM1"}, GCORE_TRACEGET, 0, 0, nullptr},
        {{"-corM1-corHT"}, GCORE_TRACEGET | GCORE_GUARD, 0, 0, nullptr},
        {{"-corTR=12", "-corTR=20"}, GCORE_TOGGLE, 12, 20, nullptr},
        {{"-corNR", "-corA4", "-corM2"}, GCORE_KEEP | GCORE_A4 | GCORE_TRACEREL, 0, 0, nullptr},
        {{"-corM1abc"}, GCORE_TRACEGET, 0, 0, "abc"},
        {{"-corZZ"}, 0, 0, 0, "-corZZ"},
        {{"-cor"}, 0, 0, 0, "-cor"},
    };
    for (auto &c : cases) {
        reset();
        Args a(c.args);
        ggopts(a.argc(), a.argv());
        EXPECT_EQ(gcoresw, c.sw) << c.args[0];
        EXPECT_EQ(gcoretog[0], c.tog0);
        EXPECT_EQ(gcoretog[1], c.tog1);
        if (c.left)
            EXPECT_STREQ(a.argv()[1], c.left);
        else
            EXPECT_EQ(a.argv()[1], nullptr);
    }
}

// The log file of -log is opened at once but written only once every file
// of the run is known: it may be one the statements read.
TEST_F(Driver, LogOptionOpensTheFileAndWritesItOnceTheFilesAreKnown) {
    char dir[] = "/tmp/qvlggXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string path = std::string(dir) + "/run.log";
    // Opens the file anew by name at each call, so it sees just what has reached the file and not
    // what a stream still holds in its buffer. It refers to the variable path, so assigning path
    // later changes the file it reads.
    auto content = [&] {
        std::string text;
        FILE *back = fopen(path.c_str(), "r");
        if (back == nullptr) return std::string("<missing>");
        for (int c; (c = fgetc(back)) != EOF;) text += static_cast<char>(c);
        fclose(back);
        return text;
    };
    // Old text is put in first so that the checks can tell a file merely opened from one already
    // truncated.
    FILE *old = fopen(path.c_str(), "w");
    fputs("old text\n", old);
    fclose(old);
    Args a({"-log" + path});
    ggopts(a.argc(), a.argv());
    EXPECT_EQ(cmerrnum, 0);
    EXPECT_STREQ(cmlogfn, path.c_str());
    // An assertion that stops the test, because the writes below are meant for the stream that
    // ggopts opened and not for the fixture's log.
    ASSERT_NE(cmlogfil, log);
    fputs("new\n", cmlogfil);
    fflush(cmlogfil);
    EXPECT_EQ(content(), "old text\n") << "not written before the files are known";
    gglogsettle(false);
    EXPECT_EQ(content(), "new\n") << "truncated, then what was logged";
    fputs("later\n", cmlogfil);
    fflush(cmlogfil);
    EXPECT_EQ(content(), "new\nlater\n");
    fclose(cmlogfil);
    // The stream was just closed, so cmlogfil must leave it before reset() runs, or reset() would
    // close it a second time.
    cmlogfil = log;

    // A log that is a file the run reads is not written; the log stays on
    // standard error.
    cmlogfn = nullptr;
    std::string ctl = std::string(dir) + "/job.ctl";
    FILE *made = fopen(ctl.c_str(), "w");
    fputs("READ IN.DAT\n", made);
    fclose(made);
    FILE *read = fopen(ctl.c_str(), "r");
    // Notes the open control file as one the run reads; this is what lets gglogsettle see that the
    // log names the same file and refuse it.
    vrkfsnote(fileno(read), "the control file", ctl.c_str(), FS_READ);
    Args b({"-log" + ctl});
    ggopts(b.argc(), b.argv());
    // The capture starts before gglogsettle, because on a refusal the text logged so far comes out
    // on standard error, followed by the message.
    testing::internal::CaptureStderr();
    fputs("kept\n", cmlogfil);
    gglogsettle(true);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(cmlogfil, stderr);
    EXPECT_EQ(said, "kept\nqvl208: log file " + ctl +
                        " not written: same file as the control file " + ctl + ".\n");
    path = ctl;
    EXPECT_EQ(content(), "READ IN.DAT\n");
    fclose(read);
    // Without this, reset() in TearDown would take standard error for a log of the test and close
    // it.
    cmlogfil = log;
    unlink(ctl.c_str());
    // The name is built again because path now holds the control file's name; rmdir needs the
    // directory empty.
    unlink((std::string(dir) + "/run.log").c_str());
    rmdir(dir);
}

// An exit status keeps just the low eight bits, so 256 would reach the shell as 0 and look like
// success. Values outside 0 to 255 therefore become 255.
TEST(DriverStatus, ReturnCodesAboveTheShellRangeStayFailures) {
    const int cases[][2] = {{0, 0},     {4, 4},     {52, 52}, {255, 255},
                            {256, 255}, {300, 255}, {-1, 255}};
    for (auto &c : cases) EXPECT_EQ(ggstatus(c[0]), c[1]) << c[0];
}

// getphys on files written by the test.
class Phys : public Driver {
  protected:
    // Collects lines until getphys returns null. Each line is returned at the same place, cmirec +
    // 10, and overwrites the one before, so it is copied at once; cmlrecl counts the line feed
    // too.
    std::vector<std::string> read(const std::string &content) {
        FILE *f = tmpfile();
        fwrite(content.data(), 1, content.size(), f);
        rewind(f);
        std::vector<std::string> lines;
        while (char *l = getphys(f)) {
            lines.push_back(l);
            EXPECT_EQ(static_cast<size_t>(cmlrecl), lines.back().size());
            EXPECT_EQ(l, cmirec + 10);
        }
        fclose(f);
        return lines;
    }
};

// Each line comes back with exactly one line feed, whether the input ended it with LF, CR LF, a
// lone CR at the end or nothing. A backslash before the line end joins the next line. The byte 1A
// or 1C is dropped when it stands alone at the end of the input, but 1A followed by a line feed is
// an ordinary line.
TEST_F(Phys, LineForms) {
    using L = std::vector<std::string>;
    struct {
        std::string content;
        L want;
        int joined;  // continuation lines counted by getphys
    } cases[] = {
        {"read a\nprint\n", L{"read a\n", "print\n"}, 0},
        {"read \\\na\n", L{"read a\n"}, 1},
        {"a\\\nb\\\nc\n", L{"abc\n"}, 2},
        {"last", L{"last\n"}, 0},
        {"x\r\ny\r\n", L{"x\n", "y\n"}, 0},
        {"cr only\r", L{"cr only\n"}, 0},
        {"a\n\x1a", L{"a\n"}, 0},
        {"a\n\x1c", L{"a\n"}, 0},
        {"\x1a\n", L{"\x1a\n"}, 0},
        {"\n\n", L{"\n", "\n"}, 0},
        {"", L{}, 0},
    };
    for (auto &c : cases) {
        // getphys adds to this count and does not clear it, so each row has to start from zero.
        cmctltot = 0;
        EXPECT_EQ(read(c.content), c.want) << c.content;
        EXPECT_EQ(cmctltot, c.joined) << c.content;
    }
}

// A piece holds at most 515 characters and a line feed, so 600 come as 515 and 85. With the text
// from offset 10, the line feed is at 525 and the ending zero at 526, just below the stop flag.
TEST_F(Phys, LongLineComesInPieces) {
    std::string longline(600, 'q');
    auto lines = read(longline + "\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(515, 'q') + "\n");
    EXPECT_EQ(lines[1], std::string(85, 'q') + "\n");
    EXPECT_EQ(cmirec[527], ' ');  // the stop flag byte is never written
}

// The continuation is counted and its backslash removed, but with no room left the next line is
// not joined and comes as a line of its own.
TEST_F(Phys, ContinuationThatFillsTheAreaStops) {
    std::string first(513, 'a');  // with the backslash and LF the area is full
    auto lines = read(first + "\\\nnext\n");
    EXPECT_EQ(cmctltot, 1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], first + "\n");
    EXPECT_EQ(lines[1], "next\n");
}

// Site files and input sources in a temporary directory.
class Files : public Driver {
  protected:
    void SetUp() override {
        Driver::SetUp();
        ASSERT_NE(mkdtemp(dir), nullptr);
        ASSERT_NE(getcwd(oldcwd, sizeof oldcwd), nullptr);
        const char *p = getenv("PATH");
        oldpath = p ? p : "";
        cmarg0 = "qvl208";
        // The chain of sources is global, so it is emptied here; otherwise a test could meet
        // records left by an earlier one.
        ii1 = iic = iiw = nullptr;
    }
    void TearDown() override {
        // The test's directory is left before it is removed, so the process does not go on in a
        // directory that no longer exists.
        ASSERT_EQ(chdir(oldcwd), 0);
        // The shell finds rm through PATH, which several tests point at places without programs,
        // so PATH is restored before the command runs.
        setenv("PATH", oldpath.c_str(), 1);
        std::string cmd = std::string("rm -rf '") + dir + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
        Driver::TearDown();
    }
    // Creates missing parent directories with shell tools, so it needs a usable PATH and must be
    // called before a test replaces that variable.
    std::string make(const std::string &rel, const std::string &content) {
        std::string path = std::string(dir) + "/" + rel;
        std::string cmd = "mkdir -p \"$(dirname '" + path + "')\"";
        EXPECT_EQ(system(cmd.c_str()), 0);
        FILE *f = fopen(path.c_str(), "w");
        fputs(content.c_str(), f);
        fclose(f);
        return path;
    }
    // Returns the first line and closes the stream, so the caller must not use the stream again; a
    // null stream gives "(none)".
    static std::string first(FILE *f) {
        char text[64] = {};
        if (!f || !fgets(text, sizeof text, f)) return "(none)";
        fclose(f);
        return text;
    }
    char dir[32] = "/tmp/qvlggXXXXXX";
    char oldcwd[PATH_MAX];
    std::string oldpath;
};

// The order is the current directory, the directory in argument 0, then PATH. Each copy holds its
// place's name, and taking away the nearer one shows the next. A PATH entry may end in a slash, as
// p1 does.
TEST_F(Files, SiteFileSearchOrder) {
    make("cwd/quarvel.nam", "cwd\n");
    make("bin/quarvel.nam", "bin\n");
    make("p1/quarvel.nam", "path\n");
    make("bin/quarvel.msg", "msg\n");
    std::string bin = std::string(dir) + "/bin/qvl208";
    cmarg0 = bin.c_str();
    setenv("PATH", (std::string(dir) + "/none:" + dir + "/p1/").c_str(), 1);
    ASSERT_EQ(chdir((std::string(dir) + "/cwd").c_str()), 0);
    EXPECT_EQ(first(openinp('N')), "cwd\n");
    EXPECT_EQ(first(openinp('M')), "msg\n");
    ASSERT_EQ(unlink("quarvel.nam"), 0);
    EXPECT_EQ(first(openinp('N')), "bin\n");
    cmarg0 = "qvl208";  // no directory in argument 0
    EXPECT_EQ(first(openinp('N')), "path\n");
    EXPECT_EQ(logtext(), "");
}

TEST_F(Files, EmptyPathEntryIsTheCurrentDirectoryAndLongEntriesAreSkipped) {
    make("quarvel.nam", "here\n");
    ASSERT_EQ(chdir("/"), 0);
    // With its first character replaced by "/", the entry is 244 bytes long, one more than the
    // longest accepted.
    std::string longentry(244, 'd');
    setenv("PATH", ("/" + longentry.substr(1) + "::" + dir).c_str(), 1);
    EXPECT_EQ(first(openinp('N')), "here\n");
    EXPECT_EQ(logtext(),
              "\n       Path entry > 243 bytes has been ignored: /" + longentry.substr(1));
}

TEST_F(Files, MissingSiteFileIsReported) {
    ASSERT_EQ(chdir(dir), 0);
    // This makes quarvel.nam itself a directory. Opening a directory for reading can succeed on
    // Linux, so a successful open alone does not prove a site file.
    make("sub/quarvel.nam/x", "a directory is no site file\n");
    ASSERT_EQ(chdir((std::string(dir) + "/sub").c_str()), 0);
    setenv("PATH", dir, 1);
    EXPECT_EQ(openinp('N'), nullptr);
    EXPECT_EQ(logtext(), "Error: quarvel.nam file not found.\n");
}

// Without a free descriptor the site file is not "not found": the log says
// what is lacking.
TEST_F(Files, LackOfDescriptorsIsReportedAsSuch) {
    make("quarvel.msg", "msg\n");
    ASSERT_EQ(chdir(dir), 0);
    setenv("PATH", dir, 1);
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    struct rlimit low = saved;
    // The lower soft limit keeps the loop below short: dup fails once the numbers under 64 are
    // used up.
    low.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> taken;
    for (int fd; (fd = dup(STDIN_FILENO)) >= 0;) taken.push_back(fd);
    FILE *got = openinp('M');
    // Descriptors and limit are given back before anything is checked, so that a failed check does
    // not leave later tests without files.
    for (int fd : taken) close(fd);
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(logtext(), "Error: quarvel.msg cannot be opened: no file descriptor is left.\n");
    EXPECT_EQ(first(openinp('M')), "msg\n") << "with a descriptor free it is found";
}

// An installed program called through a symbolic link finds the site files
// of its real directory; a link's own directory still comes first, and a
// program found along PATH (no "/" in argument 0) is located by the system.
TEST_F(Files, SiteFilesOfTheRealDirectoryThroughLinks) {
    make("real/quarvel.nam", "real\n");
    make("real/qvl208", "");
    make("links/x", "");
    make("other/x", "");
    std::string real = std::string(dir) + "/real/qvl208";
    std::string link = std::string(dir) + "/links/qvl208";
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    // A relative link target counts from the directory of the link, here other, and not from the
    // current directory.
    std::string chain = std::string(dir) + "/other/q";  // a link to the link
    ASSERT_EQ(symlink("../links/qvl208", chain.c_str()), 0);
    ASSERT_EQ(chdir(dir), 0);
    // With nothing to find along PATH or in the current directory, the file can come only from the
    // program's real directory.
    setenv("PATH", "/nonexistent", 1);
    char progdir[PATH_MAX];
    for (const std::string &arg0 : {link, chain, std::string("other/q")}) {
        SCOPED_TRACE(arg0);
        cmarg0 = arg0.c_str();
        EXPECT_EQ(std::string(ggprogdir(progdir, sizeof progdir)), std::string(dir) + "/real/");
        EXPECT_EQ(first(openinp('N')), "real\n");
    }
    // make() needs mkdir and dirname, so the real PATH comes back for this one call.
    setenv("PATH", oldpath.c_str(), 1);
    make("links/quarvel.nam", "link\n");
    setenv("PATH", "/nonexistent", 1);
    cmarg0 = link.c_str();
    EXPECT_EQ(first(openinp('N')), "link\n");
    // Without a path the running program itself is asked for: here the test.
    cmarg0 = "qvl208";
    char self[PATH_MAX];
    // readlink writes no ending zero, so one byte is kept free for it and set from the returned
    // length.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';
    // The range runs one past the last slash, so the slash is kept, as in the value ggprogdir
    // returns.
    std::string selfdir(self, strrchr(self, '/') + 1);
    EXPECT_EQ(std::string(ggprogdir(progdir, sizeof progdir)), selfdir);
    cmarg0 = "/nonexistent/qvl208";
    EXPECT_EQ(std::string(ggprogdir(progdir, sizeof progdir)), "");
    EXPECT_EQ(ggprogdir(progdir, 4), std::string()) << "a directory longer than the room";
    EXPECT_EQ(logtext(), "");
}

TEST_F(Files, SourcesAreChainedAndReused) {
    ASSERT_EQ(chdir(dir), 0);
    make("sub/one.ctl", "one\n");
    make("two.ctl", "two\n");
    // A null name stands for standard input, and the first source made becomes the head of the
    // chain, ii1.
    II *in = iimake(nullptr, 0);
    EXPECT_EQ(ii1, in);
    EXPECT_STREQ(in->name, "stdin");
    EXPECT_EQ(in->file, stdin);
    EXPECT_EQ(in->prev, nullptr);
    // iimake does not move iic; the caller does. The new source is linked behind iic, which is why
    // this is set before the next call.
    iic = in;
    const char name[] = "sub\\one.ctl\r\nXX";  // only the first 13 characters are the name
    // The length includes the CR and LF, which are cut off, and the backslash becomes a slash: 13
    // characters give the 11 of "sub/one.ctl".
    II *one = iimake(name, 13);
    EXPECT_EQ(cmerrnum, 0);
    EXPECT_STREQ(one->name, "sub/one.ctl");
    EXPECT_EQ(one->prev, in);
    EXPECT_EQ(in->next, one);
    EXPECT_EQ(iiw, one);
    EXPECT_EQ(first(one->file), "one\n");
    // first() has closed this stream, so the record must not keep the pointer when it is used
    // again.
    one->file = nullptr;
    // iic still points to the standard input record, whose next record already exists, so that one
    // is filled again instead of a new one being added.
    II *two = iimake("two.ctl", 7);  // the next INC at this depth reuses the record
    EXPECT_EQ(two, one);
    EXPECT_STREQ(two->name, "two.ctl");
    EXPECT_EQ(first(two->file), "two\n");
    two->file = nullptr;
}

// A missing file, an empty name and a directory are all refused. The record is still returned,
// with a null file, so callers must look at cmerrnum or the file and not at the pointer.
TEST_F(Files, SourceThatCannotBeOpenedIsError156) {
    ASSERT_EQ(chdir(dir), 0);
    iic = iimake(nullptr, 0);
    struct {
        const char *name;
        int len;
    } cases[] = {{"missing.ctl", 11}, {"", 0}, {".", 1}};
    for (auto &c : cases) {
        seterr(0);
        II *w = iimake(c.name, c.len);
        EXPECT_EQ(cmerrnum, 156) << c.name;
        EXPECT_EQ(w->file, nullptr);
    }
}

// Both the colon and the backslash turn into slashes, giving "c//x.ctl", which the system reads as
// c/x.ctl.
TEST_F(Files, DriveLetterBecomesASlash) {
    ASSERT_EQ(chdir(dir), 0);
    make("c/x.ctl", "drive\n");
    iic = iimake(nullptr, 0);
    II *w = iimake("c:\\x.ctl", 8);
    EXPECT_STREQ(w->name, "c//x.ctl");
    EXPECT_EQ(first(w->file), "drive\n");
    w->file = nullptr;
}

}  // namespace

namespace {

// The banner and its prompt, shown only when statements will be typed.
class Prompt : public Driver {
  protected:
    void SetUp() override {
        Driver::SetUp();
        heading();
        // reset() does not touch cmsw6, so this fixture clears it both here and in TearDown.
        cmsw6 = 0;
    }
    // The title and the start time that the banner is built from.
    void heading() {
        hd1 = area + CM_HD1_OFF;
        cmdate = area + CM_DATE_OFF;
        cmbanner = area + CM_BANNER_OFF;
        // Copies 22 characters without an ending zero, as the rest of the field is blank. The
        // leading line feed and carriage return do not appear in the banner.
        memcpy(hd1, "\n\rQUARVEL/SUN 2.08 at ", 22);
        memcpy(cmdate + 34, "2001/12/25 14:05:09.0", 21);
    }
    void TearDown() override {
        cmsw6 = 0;
        Driver::TearDown();
    }
    // The 20 characters of the title, 41 blanks and the start time down to the minute; the seconds
    // set in heading() are left out.
    const std::string title = "QUARVEL/SUN 2.08 at " + std::string(41, ' ') + "2001/12/25 14:05\n";
};

TEST_F(Prompt, ShownForTypedStatementsOnly) {
    struct {
        bool tty;
        const char *ctl;
        const char *line;
        bool shown;
    } cases[] = {
        {true, nullptr, nullptr, true},
        {true, nullptr, "EQU %1   a!!\n", true},
        {true, nullptr, "! e\n", true},
        {false, nullptr, nullptr, false},
        {true, "job.ctl", "INC job.ctl!/*\n", false},
        {true, nullptr, "! now print !/*\n", false},
        {true, nullptr, "! now print !e\n", false},
    };
    for (auto &c : cases) {
        reset();
        // reset() has just blanked the area, so the title and time must be written again before
        // ggbanner uses them.
        heading();
        cmsw6 = c.tty ? SW6_TTY : 0;
        cmctlin = c.ctl;
        ggbanner();
        ggprompt(c.line);
        std::string want =
            c.shown ? title + "  Enter QUARVEL Ctl Cards...  (Use /* to end.)\n" : "";
        EXPECT_EQ(logtext(), want) << (c.line ? c.line : "(no line)");
        // The flag tells whether the banner really went out, so it has to agree with what the log
        // shows.
        EXPECT_EQ((ux[UX_BANNER] & UXB_WRITTEN) != 0, c.shown);
        EXPECT_EQ(std::string(cmbanner), title);  // later writes show the title line only
    }
}

}  // namespace

namespace {

// What gginfo prints on standard output, and whether it took the run.
std::pair<int, std::string> info(std::vector<std::string> list) {
    Args a(std::move(list));
    testing::internal::CaptureStdout();
    int took = gginfo(a.argc(), a.argv());
    fflush(stdout);
    return {took, testing::internal::GetCapturedStdout()};
}

TEST(DriverInfo, HelpAndVersion) {
    cmarg0 = "qvl208";
    auto help = info({"--help"});
    EXPECT_EQ(help.first, 1);
    // A search limited to position 0 tests that the text begins with the usage line.
    EXPECT_EQ(help.second.rfind("Usage: qvl208 [OPTION]... [ARGUMENT]... [! STATEMENT...]\n", 0),
              0u);
    // Every return code of the table, in its order, and the guide's place.
    size_t at = 0;
    // The table ends at a negative code. Each search starts where the last match was found, so a
    // line that is present but out of order fails too.
    for (const ERRRC *e = errrctab; e->rc >= 0; ++e) {
        char line[128];
        snprintf(line, sizeof line, "  %5d  %s\n", e->rc, e->meaning);
        at = help.second.find(line, at);
        EXPECT_NE(at, std::string::npos) << line;
    }
    EXPECT_NE(help.second.find("doc/guide.md\nManual page: man -l "), std::string::npos);
    size_t start = 0;
    // Walks the help text line by line; the length is counted without the line feed, so a line of
    // exactly 80 characters still passes.
    for (size_t end; (end = help.second.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 80u) << help.second.substr(start, end - start);

    EXPECT_EQ(info({"-h"}), help) << "-h alone is --help";
    EXPECT_EQ(info({"-ctl", "job.ctl", "--help"}), help);
    EXPECT_EQ(info({"--version"}),
              std::make_pair(1, std::string("qvl208 (QUARVEL) 2.08, build level 370 2003/12/09 "
                                            "23:21\n")));
    // -h among other arguments is an argument; after the separator, the
    // words are statements.
    EXPECT_EQ(info({"-h", "x"}), std::make_pair(0, std::string()));
    EXPECT_EQ(info({"!", "--help"}), std::make_pair(0, std::string()));
    EXPECT_EQ(info({"-V"}), std::make_pair(0, std::string()));
}

}  // namespace

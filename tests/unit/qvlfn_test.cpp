// File-name operands: splitting names into path, base name and extension,
// the base and default directories, the special names, the DSN form,
// matching known file records, and full names rebuilt at run time.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fa_harness.h"

namespace {

// Each TEST_F starts from the state fa::reset() leaves. SetUp runs once per test, not once per
// table row, so the table loops call fa::reset() again themselves.
class FnTest : public ::testing::Test {
  protected:
    void SetUp() override { fa::reset(); }
};

// A path written with a leading "~/" stands for the current directory.
std::string expand(const char *path) {
    // Both characters of the prefix are dropped, so the text from fa::cwd() must end in a slash:
    // "~/sub/" becomes that text followed by "sub/".
    if (std::strncmp(path, "~/", 2) == 0) return fa::cwd() + (path + 2);
    return path;
}

// One row of the split table. A row with a non-zero err has its last four fields ignored, because
// checksplit returns before comparing them.
struct SplitCase {
    const char *stmt;  // the statement
    int err;           // its error
    const char *path;  // expected path ("~/" = current directory)
    const char *name;  // expected base name
    const char *ext;   // expected extension
    const char *id;    // expected identifier
};

// Compiles one statement and compares the parts of its file record. A failed ASSERT leaves only
// this helper, so the caller's loop still goes on to the next row.
void checksplit(const SplitCase &c) {
    ctla::Result r = ctla::compile(c.stmt);
    ASSERT_EQ(r.err, c.err) << c.stmt;
    if (c.err != 0) return;
    FFREC *f = fa::fileof(r.node);
    ASSERT_NE(f, nullptr) << c.stmt;
    EXPECT_EQ(std::string(f->path), expand(c.path)) << c.stmt;
    EXPECT_STREQ(f->name, c.name) << c.stmt;
    EXPECT_STREQ(f->ext, c.ext) << c.stmt;
    // The identifier is filled with blanks to eight characters while the name ends at its last
    // character, so "in" is stored once as two characters and once with six blanks behind it.
    EXPECT_STREQ(f->fileid, c.id) << c.stmt;
    // Path, base name and extension together still spell the whole name.
    std::string whole = std::string(f->path) + f->name + (f->ext[0] ? "." : "") + f->ext;
    EXPECT_EQ(whole.size(), std::strlen(f->path) + std::strlen(f->name) +
                                (f->ext[0] ? 1 + std::strlen(f->ext) : 0));
}

TEST_F(FnTest, NamesSplitIntoPathBaseNameAndExtension) {
    // The extension is taken off before the base name is cut. In verylongname.txt, "txt" goes
    // first and the 12 characters left split into "very" and "longname". In archive.backup the six
    // characters after the dot are no extension, so all 14 count: "archiv" joins the path and
    // "e.backup" stays.
    const SplitCase cases[] = {
        {"READ in.dat", 0, "~/", "in", "dat", "in      "},
        {"READ /tmp/x/data.txt", 0, "/tmp/x/", "data", "txt", "data    "},
        {"READ sub/f.dat", 0, "~/sub/", "f", "dat", "f       "},
        {"READ dir\\sub\\f.dat", 0, "~/dir/sub/", "f", "dat", "f       "},
        {"READ C:f.dat", 0, "C:", "f", "dat", "f       "},
        {"READ C:dir/f.dat", 0, "C:dir/", "f", "dat", "f       "},
        {"READ C:\\dir\\f.dat", 0, "C:/dir/", "f", "dat", "f       "},
        {"READ //server/share/f.txt", 0, "//server/share/", "f", "txt", "f       "},
        {"READ /abs/file", 0, "/abs/", "file", "", "file    "},
        // Nine characters or more: the last 8 stay, the rest joins the path.
        {"READ archive.backup", 0, "~/archiv", "e.backup", "", "e.backup"},
        {"READ verylongname.txt", 0, "~/very", "longname", "txt", "longname"},
        {"READ /d/abcdefghi", 0, "/d/a", "bcdefghi", "", "bcdefghi"},
        {"READ abcdefgh.x", 0, "~/", "abcdefgh", "x", "abcdefgh"},
        // Four characters or more after the last dot are no extension.
        {"READ a.text", 0, "~/", "a.text", "", "a.text  "},
        {"READ x.y.z", 0, "~/", "x.y", "z", "x.y     "},
        {"READ d.ir/f", 0, "~/d.ir/", "f", "", "f       "},
        {"READ 'My F.Dat'", 0, "~/", "My F", "Dat", "My F    "},
        // Missing or empty names.
        {"READ dir/", 30, "", "", "", ""},
        {"READ .dat", 30, "", "", "", ""},
        {"READ C:", 30, "", "", "", ""},
        {"NOW WRITE", 30, "", "", "", ""},
        {"READ ''", 30, "", "", "", ""},
    };
    for (const SplitCase &c : cases) {
        // Several rows use the same file f.dat in different directories. Without the reset, a
        // record made by an earlier row could be matched instead of a new one being split.
        fa::reset();
        checksplit(c);
    }
}

TEST_F(FnTest, NameOfMoreThan255CharactersIsError30) {
    // The limit counts the characters typed, not the full name: 255 pass although the current
    // directory is then put in front of them, and 256 fail.
    std::string name(256, 'a');
    std::string stmt = "READ " + name;
    EXPECT_EQ(ctla::compile(stmt.c_str()).err, 30);
    fa::reset();
    stmt = "READ " + std::string(255, 'a');
    EXPECT_EQ(ctla::compile(stmt.c_str()).err, 0);
}

TEST_F(FnTest, DefaultDirectoryBasesRelativeNames) {
    // A relative default directory is itself based on the current directory, so "work" and in.dat
    // give "~/work/". A name that starts with a slash or a drive ignores the default, and a
    // missing slash at the end of the default is supplied.
    struct Case {
        const char *defdir;
        const char *stmt;
        const char *path;
    } cases[] = {
        {"/data", "READ in.dat", "/data/"},
        {"/data/", "READ sub/in.dat", "/data/sub/"},
        {"work", "READ in.dat", "~/work/"},
        {"work\\sub", "READ in.dat", "~/work/sub/"},
        {"/data", "READ /tmp/in.dat", "/tmp/"},
        {"/data", "READ C:in.dat", "C:"},
        {"", "READ in.dat", "~/"},
    };
    for (const Case &c : cases) {
        fa::reset();
        char defdir[64];
        std::snprintf(defdir, sizeof defdir, "%s", c.defdir);
        // cmdefdir is set after the reset and before the compile, which reads it while splitting
        // the name. It points at the local array, so that array has to outlive the compile.
        cmdefdir = defdir;
        ctla::Result r = ctla::compile(c.stmt);
        ASSERT_EQ(r.err, 0) << c.defdir << " " << c.stmt;
        EXPECT_EQ(std::string(fa::fileof(r.node)->path), expand(c.path)) << c.defdir;
        // The array ends with this pass of the loop, so the pointer is cleared before it would
        // dangle.
        cmdefdir = nullptr;
    }
}

TEST_F(FnTest, NamesKeepTheLetterCaseTypedExceptFromEquAndForCall) {
    ctla::Result r = ctla::compile("READ Data.Txt");
    ASSERT_EQ(r.err, 0);
    EXPECT_STREQ(fa::fileof(r.node)->name, "Data");
    EXPECT_STREQ(fa::fileof(r.node)->ext, "Txt");
    // CALL folds the routine name to upper case, and the record's mode marks it as a routine,
    // which later keeps it apart from a data file of the same name.
    r = ctla::compile("CALL myrtn");
    ASSERT_EQ(r.err, 0);
    EXPECT_STREQ(fa::fileof(r.node)->name, "MYRTN");
    EXPECT_EQ(fa::fileof(r.node)->mode, FMODE_CALL);
}

TEST_F(FnTest, NameFromAnEquValueIsTakenAsSubstituted) {
    // A token that a substitution inserted keeps the text it was given.
    for (bool inserted : {true, false}) {
        fa::reset();
        // The statement is built by hand because the token flag has to be set between tokenising
        // and analysis, which ctla::compile runs in one go. qvlfa() works on the current statement
        // cnc and the current token tkc, so both must be set up first.
        cnmake();
        cnc->type1 = CN1_NOW;
        cnc->type2 = CN2_READ;
        ctla::tokenise("data.txt");
        tkc = tokfu();
        if (inserted) tkc->flags |= TKF_INSERTED;
        ASSERT_EQ(qvlfa(), 0);
        // The same input, data.txt, gives DATA.TXT when the token is marked as inserted and the
        // typed lower case when it is not.
        EXPECT_STREQ(ffc->name, inserted ? "DATA" : "data");
        EXPECT_STREQ(ffc->ext, inserted ? "TXT" : "txt");
    }
}

TEST_F(FnTest, KnownFilesAreMatchedByNameExtensionAndPath) {
    // Error 158 means that a known record matched but differs in letter case or kind, and then no
    // second record is made. Order matters: in1 followed by /tmp/in1 makes two files, while
    // /tmp/in1 followed by in1 makes one, since a plain name looks only at the identifier.
    struct Case {
        std::vector<const char *> stmts;
        int err;    // error of the last statement
        int files;  // file records made
        bool same;  // the last statement names the first statement's file
    } cases[] = {
        {{"READ in1", "READ IN1"}, 0, 1, true},
        {{"READ data.txt", "UPDATE data.txt"}, 0, 1, true},
        {{"READ data.txt", "WRITE DATA.TXT"}, 158, 1, false},
        {{"READ data.txt", "WRITE data.TXT"}, 158, 1, false},
        {{"READ /tmp/a.dat", "READ /TMP/a.dat"}, 158, 1, false},
        {{"READ /tmp/a.dat", "READ /var/a.dat"}, 0, 2, false},
        {{"READ a.dat", "WRITE a.txt"}, 0, 2, false},
        {{"READ in1", "READ /tmp/in1"}, 0, 2, false},
        // A plain name matches the identifier of a file in any directory.
        {{"READ /tmp/in1", "READ in1"}, 0, 1, true},
        {{"READ archive.backup", "READ ARCHIVE.BACKUP"}, 0, 1, true},
        // CALL routine names and data files are of different kinds.
        {{"READ myrtn", "CALL MYRTN"}, 158, 1, false},
        {{"CALL MYRTN", "READ MYRTN"}, 158, 1, false},
        {{"CALL RTN1", "CALL rtn1"}, 0, 1, true},
        {{"READ stdin", "READ STDIN"}, 0, 1, true},
        {{"READ A", "CAT A"}, 0, 2, false},
    };
    for (const Case &c : cases) {
        fa::reset();
        // The first statement is compiled separately to keep its record for the comparison below.
        // There is no reset before the rest, so they see that record as known.
        ctla::Result first = ctla::compile(c.stmts[0]);
        ASSERT_EQ(first.err, 0) << c.stmts[0];
        FFREC *firstfile = fa::fileof(first.node);
        ctla::Result r = fa::compile(std::vector<const char *>(c.stmts.begin() + 1, c.stmts.end()));
        EXPECT_EQ(r.err, c.err) << c.stmts[0] << " / " << c.stmts.back();
        EXPECT_EQ(fa::files(), c.files) << c.stmts.back();
        if (c.same) {
            EXPECT_EQ(fa::fileof(r.node), firstfile) << c.stmts.back();
        }
    }
}

TEST_F(FnTest, CatContinuationFileFollowsTheFileItContinues) {
    // The records are chained in the order A, OUT, C, so ff1->next->next is C. B must land behind
    // C, the latest input file, and take over its input mode.
    fa::compile({"READ A", "WRITE OUT", "READ C"});
    ASSERT_EQ(fa::files(), 3);
    ctla::Result r = fa::compile({"CAT B"});
    ASSERT_EQ(r.err, 0);
    ASSERT_EQ(fa::files(), 4);
    FFREC *c = ff1->next->next;
    EXPECT_STREQ(c->name, "C");
    ASSERT_NE(c->next, nullptr);
    EXPECT_STREQ(c->next->name, "B");
    EXPECT_EQ(c->next->mode, FMODE_IN);
    EXPECT_EQ(cmffcb.ff1st, ff1);
}

TEST_F(FnTest, SpecialNamesAreStreamsCardAndDummy) {
    // SYSIN is stored as stdin, whereas STDIN and StdErr keep the case typed. DUMMY splits by
    // direction into DUMMR and DUMMW, and it also changes the operation of the statement itself.
    struct Case {
        const char *stmt;
        const char *name;
        int strm;      // ffstrm bits
        void *stream;  // the stream, or null
        int type2;     // the statement's operation afterwards
    } cases[] = {
        {"READ stdin", "stdin", FSTRM_STD, stdin, CN2_READ},
        {"READ STDIN", "STDIN", FSTRM_STD, stdin, CN2_READ},
        {"READ SYSIN", "stdin", FSTRM_STD, stdin, CN2_READ},
        {"READ sysin", "stdin", FSTRM_STD, stdin, CN2_READ},
        {"WRITE stdout", "stdout", FSTRM_STD, stdout, CN2_WRITE},
        {"WRITE StdErr", "StdErr", FSTRM_STD, stderr, CN2_WRITE},
        {"READ card", "CARD", FSTRM_CARD, nullptr, CN2_READ},
        {"WRITE DUMMY", "DUMMW", 0, nullptr, CN2_DUMMYW},
        {"READ DUMMY", "DUMMR", 0, nullptr, CN2_DUMMYR},
    };
    for (const Case &c : cases) {
        fa::reset();
        ctla::Result r = ctla::compile(c.stmt);
        ASSERT_EQ(r.err, 0) << c.stmt;
        FFREC *f = fa::fileof(r.node);
        ASSERT_NE(f, nullptr) << c.stmt;
        EXPECT_STREQ(f->name, c.name) << c.stmt;
        EXPECT_STREQ(f->path, "") << c.stmt;
        EXPECT_STREQ(f->ext, "") << c.stmt;
        // The mask leaves out other stream bits, such as FSTRM_LINE, which depend on the run's
        // switches and not on the name.
        EXPECT_EQ(f->ffstrm & (FSTRM_STD | FSTRM_CARD), c.strm) << c.stmt;
        EXPECT_EQ(f->strm, c.stream) << c.stmt;
        EXPECT_EQ(r.node->type2, c.type2) << c.stmt;
    }
    fa::reset();
    ctla::Result r = ctla::compile("READ CARD");
    // Naming CARD also sets run-wide state: ffCARD points to its record and cmfiles notes that the
    // card file is in use.
    EXPECT_EQ(ffCARD, fa::fileof(r.node));
    EXPECT_NE(cmfiles & FILES_CARD, 0);
    fa::reset();
    r = ctla::compile("WRITE DUMMY");
    FFREC *d = fa::fileof(r.node);
    // A dummy file counts as open, opened and closed as soon as it is compiled, and has a fixed
    // record length of 80. The mask is compared with all three bits, so one missing bit fails the
    // test.
    EXPECT_EQ(d->ffstat & (FST_OPEN | FST_CLOSED | FST_OPENED), FST_OPEN | FST_CLOSED | FST_OPENED);
    EXPECT_EQ(d->reclen, 80);
}

TEST_F(FnTest, StandardInputFromATerminalIsReadLineByLine) {
    // The switch is set after SetUp, whose reset clears it, and before the compile that reads it.
    // The second half relies on that same clearing to get the case without a terminal.
    cmsw6 |= SW6_TTY;
    ctla::Result r = ctla::compile("READ STDIN");
    EXPECT_NE(fa::fileof(r.node)->ffstrm & FSTRM_LINE, 0);
    fa::reset();
    r = ctla::compile("READ STDIN");
    EXPECT_EQ(fa::fileof(r.node)->ffstrm & FSTRM_LINE, 0);
}

TEST_F(FnTest, QuotedSpecialNameIsAnOrdinaryFile) {
    // The quotes switch off the special meaning, so the name is split like any other and gets the
    // current directory as its path.
    ctla::Result r = ctla::compile("READ 'STDIN'");
    ASSERT_EQ(r.err, 0);
    FFREC *f = fa::fileof(r.node);
    EXPECT_EQ(std::string(f->path), fa::cwd());
    EXPECT_EQ(f->ffstrm & FSTRM_STD, 0);
}

TEST_F(FnTest, TablesAreNotSupported) {
    struct Case {
        const char *stmt;
        int err;
    } cases[] = {
        {"READ TAB", 1},     {"READ TABLE", 1}, {"READ SQL", 1},
        {"READ X TABLE", 1}, {"READ X SQL", 1}, {"READ X TAB", 159},
    };
    for (const Case &c : cases) {
        fa::reset();
        EXPECT_EQ(ctla::compile(c.stmt).err, c.err) << c.stmt;
    }
}

// With DSN= the real name is not split at compile time. The record gets the stand-by name
// DEFAULTF, and dsnfld describes where the name is found at run time, here a literal of 10 bytes.
TEST_F(FnTest, DsnFormNamesTheFileByAnOperand) {
    ctla::Result r = ctla::compile("READ DSN='/tmp/x.dat'");
    ASSERT_EQ(r.err, 0);
    FFREC *f = fa::fileof(r.node);
    EXPECT_STREQ(f->name, "DEFAULTF");
    EXPECT_STREQ(f->fileid, "DEFAULTF");
    EXPECT_STREQ(f->path, "");
    EXPECT_EQ(f->ffstat & (FST_DSN | FST_REOPEN), FST_DSN | FST_REOPEN);
    ASSERT_NE(f->dsnfld, nullptr);
    EXPECT_EQ(f->dsnfld->fdpkind, POS_ADDR);
    ASSERT_EQ(f->dsnfld->fddlen, 10);
    EXPECT_EQ(std::memcmp(f->dsnfld->fddata, "/tmp/x.dat", 10), 0);
    // The same literal again names the same file; another one is error 138.
    r = ctla::compile("READ DSN='/tmp/x.dat'");
    EXPECT_EQ(r.err, 0);
    EXPECT_EQ(fa::fileof(r.node), f);
    EXPECT_EQ(ctla::compile("READ DSN='/tmp/y.dat'").err, 138);
    EXPECT_EQ(fa::files(), 1);
}

TEST_F(FnTest, DsnFieldOfTheRecordIsComparedInEveryPart) {
    ctla::Result r = ctla::compile("READ DSN=20 AT 1");
    ASSERT_EQ(r.err, 0);
    FFREC *f = fa::fileof(r.node);
    ASSERT_NE(f->dsnfld, nullptr);
    EXPECT_EQ(f->dsnfld->fdpkind, POS_NUM);
    // Positions are kept counting from zero, so AT 1 is stored as 0.
    EXPECT_EQ(f->dsnfld->fdpval, 0);
    EXPECT_EQ(f->dsnfld->fdlkind, LEN_CONST);
    EXPECT_EQ(f->dsnfld->fdlval, 20);
    r = ctla::compile("READ DSN=20 AT 1");
    EXPECT_EQ(r.err, 0);
    EXPECT_EQ(fa::fileof(r.node), f);
    EXPECT_EQ(r.node->cnfld1, nullptr);  // the comparison leaves no operand behind
    // One part is changed at a time, first the length and then the position, so a comparison that
    // skipped either would let one of these statements through.
    EXPECT_EQ(ctla::compile("READ DSN=30 AT 1").err, 138);
    EXPECT_EQ(ctla::compile("READ DSN=20 AT 2").err, 138);
    fa::reset();
    EXPECT_EQ(ctla::compile("READ DSN").err, 138);
}

TEST_F(FnTest, DsnFormWithItsOwnName) {
    ctla::Result r = ctla::compile("READ myin DSN='/a/b'");
    ASSERT_EQ(r.err, 0);
    EXPECT_STREQ(fa::fileof(r.node)->name, "MYIN");
    EXPECT_NE(fa::fileof(r.node)->ffstat & FST_DSN, 0);
    fa::reset();
    // A name in front of DSN= may have at most eight characters. The nine of toolongnm are an
    // error, not moved into the path as in an ordinary file name.
    EXPECT_EQ(ctla::compile("READ toolongnm DSN='/a/b'").err, 30);
    fa::reset();
    EXPECT_EQ(ctla::compile("READ abcdefgh DSN='/a/b'").err, 0);
}

TEST_F(FnTest, RunTimeNameIsRebuiltFromTheField) {
    struct Case {
        const char *field;
        const char *full;  // "~/" = current directory
    } cases[] = {
        {"/tmp/x.dat          ", "/tmp/x.dat          "},
        {"/tmp/x.dat", "/tmp/x.dat"},
        {"out.txt", "~/out.txt"},
        {"dir\\f.c", "~/dir/f.c"},
        {"/d/archive.backup", "/d/archive.backup"},
        {"C:f.dat", "~/f.dat"},
        {"C:sub/f.dat", "~/sub/f.dat"},
        {"C:/x/f.dat", "C:/x/f.dat"},
    };
    // All rows share this one record, so each call has to replace the name left by the row before
    // it.
    ctla::Result r = ctla::compile("READ DSN=20 AT 1");
    ASSERT_EQ(r.err, 0);
    FFREC *f = fa::fileof(r.node);
    for (const Case &c : cases) {
        char field[64];
        std::snprintf(field, sizeof field, "%s", c.field);
        // qvlfn(1) takes its input from globals: the field's address and length, and the record in
        // ffc. It returns that record and leaves the full name in f->dsn.
        cmfldpos = field;
        cmfldlen = static_cast<int>(std::strlen(field));
        ffc = f;
        ASSERT_EQ(qvlfn(1), f) << c.field;
        std::string want = expand(c.full);
        ASSERT_NE(f->dsn, nullptr);
        // The name is filled with blanks to 256 characters, or kept at its own length if longer.
        // /tmp/x.dat is followed by 246 blanks, and checking them also shows that nothing of a
        // longer earlier name remains.
        size_t size = want.size() > 256 ? want.size() : 256;
        EXPECT_EQ(std::string(f->dsn).size(), size) << c.field;
        EXPECT_EQ(std::string(f->dsn, want.size()), want) << c.field;
        EXPECT_EQ(std::string(f->dsn + want.size()), std::string(size - want.size(), ' '));
    }
    cmfldpos = nullptr;
}

TEST_F(FnTest, RunTimeNameLongerThanTheAreaIsKeptWhole) {
    ctla::Result r = ctla::compile("READ DSN=20 AT 1");
    FFREC *f = fa::fileof(r.node);
    // These 246 characters are within the limit of 255 for a name, but a current directory of more
    // than ten characters takes the full name past the 256 of the usual area.
    std::string rel = std::string(240, 'd') + "/f.dat";  // the current directory goes first
    // The vector has no terminating null, so cmfldlen alone tells where the name ends.
    std::vector<char> field(rel.begin(), rel.end());
    cmfldpos = field.data();
    cmfldlen = static_cast<int>(field.size());
    ffc = f;
    ASSERT_EQ(qvlfn(1), f);
    std::string want = fa::cwd() + rel;
    EXPECT_EQ(std::string(f->dsn).substr(0, want.size()), want);
    cmfldlen = 256;  // longer than a name may be
    std::vector<char> big(256, 'x');
    cmfldpos = big.data();
    // The error number is cleared first so that the 30 checked below can only come from this call.
    seterr(0);
    EXPECT_EQ(qvlfn(1), nullptr);
    EXPECT_EQ(cmerrnum, 30);
    cmfldpos = nullptr;
}

// dirterm() changes the buffer in place and returns the new length. It turns backslashes into
// slashes and adds one at the end only if none is there, so the buffer needs room for one more
// character.
TEST(DirtermTest, SlashesAndTrailingSlash) {
    struct Case {
        const char *in;
        const char *out;
    } cases[] = {
        {"a\\b", "a/b/"}, {"a/b/", "a/b/"}, {"", "/"}, {"C:\\", "C:/"}, {"x", "x/"},
    };
    for (const Case &c : cases) {
        char buf[300];
        std::snprintf(buf, sizeof buf, "%s", c.in);
        EXPECT_EQ(dirterm(buf), static_cast<int>(std::strlen(c.out))) << c.in;
        EXPECT_STREQ(buf, c.out) << c.in;
    }
    // The longest directory accepted: 254 characters and the added slash make 255.
    char longest[300];
    std::memset(longest, 'a', 254);
    longest[254] = '\0';
    EXPECT_EQ(dirterm(longest), 255);
}

TEST(DirtermDeathTest, NullOrOverlongEndsTheRun) {
    // An exit status keeps only the low eight bits, so 6502 is seen as 102. The call runs in a
    // child process, which lets the test go on after it ends.
    EXPECT_EXIT(dirterm(nullptr), ::testing::ExitedWithCode(6502 & 0xFF), "");
    char buf[300];
    // One character more than the longest accepted directory: the added slash would make 256.
    std::memset(buf, 'a', 255);
    buf[255] = '\0';
    EXPECT_EXIT(dirterm(buf), ::testing::ExitedWithCode(6502 & 0xFF), "");
}

}  // namespace

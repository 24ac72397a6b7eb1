// File statement parameters: use modes, organisation, directory settings,
// device and tape clauses, record formats, line ends, tabs, record length,
// descriptor words, options, fill, keys, record areas, keyed access, the
// primary input and the work area.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "fa_harness.h"

namespace {

// The marker has to be a value that no row asks for. Zero and -1 will not do, because rows expect
// both: TABS=OFF must leave tabs at -1, and many members must be exactly 0.
constexpr int kAny = -999;  // not checked

// Compiled statements leave state behind in globals such as ffin1, cmfiles and the work area
// length, so each test starts from fa::reset. A test that needs a second clean start within its
// body calls fa::reset again.
class FaTest : public ::testing::Test {
  protected:
    void SetUp() override { fa::reset(); }
};

// What one statement must leave in its file record (kAny: not checked).
struct Want {
    // Not kAny: a row that leaves err out demands that its last statement compiles without an
    // error. The rows use designated initialisers, which must name members in the order declared
    // here, so reordering these members breaks the tables.
    int err = 0;
    int mode = kAny;
    int org = kAny;
    int recfm = kAny;
    int rdwlen = kAny;
    int eollen = kAny;
    int tabs = kAny;
    int lrecl = kAny;
    int bufsize = kAny;
    int keypos = kAny;
    int keylen = kAny;
    int fill = kAny;
    // The masks from here on default to 0, which makes both kinds of bit test pass for any value.
    // They need no kAny, and a row names only the bits it cares about.
    int statset = 0;  // ffstat bits that must be set
    int statclr = 0;  // ffstat bits that must be clear
    int optset = 0;   // ffopt bits that must be set
    int optclr = 0;   // ffopt bits that must be clear
    int rdwset = 0;   // ffrdw bits that must be set
    int rdwclr = 0;   // ffrdw bits that must be clear
    int strmset = 0;  // ffstrm bits that must be set
    int strmclr = 0;  // ffstrm bits that must be clear
    // Compared as a whole value, unlike the masks, so a row with tape = 0 also proves that no
    // other bit of fftape was set.
    int tape = kAny;
    int vsam = kAny;
    int key = kAny;  // ffkey
    int cnset = 0;   // cnflags bits that must be set
    int cnclr = 0;   // cnflags bits that must be clear
    int dirsort = kAny;
    int subdirs = kAny;
    int dirparms = kAny;
};

struct Case {
    // All statements of a row are compiled in one run without a reset between them, so earlier
    // ones can declare the file that the last one changes or clashes with.
    std::vector<const char *> stmts;  // the last one is checked
    Want want;
};

// Runs one row from a clean state. The error number is checked first, then the file record the
// last statement refers to, member by member. Failure texts carry the last statement, which is how
// a failing row is found in its table.
void check(const Case &c) {
    fa::reset();
    ctla::Result r = fa::compile(c.stmts);
    const char *s = c.stmts.back();
    const Want &w = c.want;
    // A failed ASSERT returns from this function only, so checkall still goes on to the remaining
    // rows.
    ASSERT_EQ(r.err, w.err) << s;
    FFREC *f = fa::fileof(r.node);
    // A statement that ended in an error may have no file on its node. The current file ffc is
    // then examined instead, so that rows with an error can still say what the record must look
    // like afterwards.
    if (f == nullptr) f = ffc;
    if (f == nullptr && w.err != 0) return;  // no file was named
    ASSERT_NE(f, nullptr) << s;
    // EXPECT rather than ASSERT inside the lambda: one wrong member does not hide the others of
    // the same row.
    auto same = [&](int want, int got, const char *what) {
        if (want != kAny) {
            EXPECT_EQ(got, want) << s << ": " << what;
        }
    };
    same(w.mode, f->mode, "mode");
    same(w.org, f->org, "org");
    same(w.recfm, f->recfm, "recfm");
    same(w.rdwlen, f->rdwlen, "rdwlen");
    same(w.eollen, f->eollen, "eollen");
    same(w.tabs, f->tabs, "tabs");
    same(w.lrecl, f->lrecl, "lrecl");
    same(w.bufsize, f->bufsize, "bufsize");
    same(w.keypos, f->keypos, "keypos");
    same(w.keylen, f->keylen, "keylen");
    same(w.fill, f->fill, "fill");
    same(w.tape, f->fftape, "fftape");
    same(w.vsam, f->ffvsam, "ffvsam");
    same(w.key, f->ffkey, "ffkey");
    same(w.dirsort, f->dirsort, "dirsort");
    same(w.subdirs, f->subdirs, "subdirs");
    same(w.dirparms, f->dirparms, "dirparms");
    // A set mask needs all its bits present, a clear mask needs all of them absent. With FST_TRUNC
    // | FST_REPLACE in statset, a record that has just one of the two fails.
    EXPECT_EQ(f->ffstat & w.statset, w.statset) << s << ": ffstat set";
    EXPECT_EQ(f->ffstat & w.statclr, 0) << s << ": ffstat clear";
    EXPECT_EQ(f->ffopt & w.optset, w.optset) << s << ": ffopt set";
    EXPECT_EQ(f->ffopt & w.optclr, 0) << s << ": ffopt clear";
    EXPECT_EQ(f->ffrdw & w.rdwset, w.rdwset) << s << ": ffrdw set";
    EXPECT_EQ(f->ffrdw & w.rdwclr, 0) << s << ": ffrdw clear";
    EXPECT_EQ(f->ffstrm & w.strmset, w.strmset) << s << ": ffstrm set";
    EXPECT_EQ(f->ffstrm & w.strmclr, 0) << s << ": ffstrm clear";
    EXPECT_EQ(r.node->cnflags & w.cnset, w.cnset) << s << ": cnflags set";
    EXPECT_EQ(r.node->cnflags & w.cnclr, 0) << s << ": cnflags clear";
}

// Rows do not depend on each other, since check resets before each one. They can be reordered or
// removed freely.
void checkall(const std::vector<Case> &cases) {
    for (const Case &c : cases) check(c);
}

// Modes of several statements on one file are combined: READ and UPDATE in either order give
// FMODE_IN | FMODE_UPD. Reading and writing the same file is error 26, and the record then keeps
// the mode of the first statement.
TEST_F(FaTest, UseModes) {
    checkall({
        {{"READ IN.DAT RECFM=F LRECL=80"},
         {.mode = FMODE_IN, .org = ORG_SEQ, .recfm = RECFM_F, .lrecl = 80}},
        {{"WRITE OUT.DAT"}, {.mode = FMODE_OUT}},
        {{"READ X", "UPDATE X"}, {.mode = FMODE_IN | FMODE_UPD}},
        {{"UPDATE X", "READ X"}, {.mode = FMODE_IN | FMODE_UPD}},
        {{"UPDATE X"}, {.mode = FMODE_UPD}},
        {{"INSERT X"}, {.mode = 0x20}},
        {{"DELETE X"}, {.mode = 0x40}},
        {{"READ X", "WRITE X"}, {.err = 26, .mode = FMODE_IN}},
        {{"WRITE X", "READ X"}, {.err = 26, .mode = FMODE_OUT}},
        {{"READ X", "DELETE X"}, {.err = 26}},
        {{"READ X", "READ X"}, {.mode = FMODE_IN}},
        {{"OPEN X"}, {.mode = 0, .key = FKEY_KEEPOPEN}},
        {{"READ X", "CLOSE X"}, {.mode = FMODE_IN, .key = FKEY_KEEPOPEN}},
        {{"CALL RTN"}, {.mode = FMODE_CALL}},
        // A statement of a file name and parameters writes to that file.
        {{"OUT.DAT LRECL 80"}, {.mode = FMODE_OUT, .lrecl = 80}},
        // The dummy file: its operations are the dummy ones.
        {{"READ DUMMY"}, {.mode = 0, .key = FKEY_KEEPOPEN}},
    });
    // Want covers the file record and the node's flags but not the node's type, so the statement
    // without a verb is compiled once more to see that it became a write.
    fa::reset();
    EXPECT_EQ(ctla::compile("OUT.DAT LRECL 80").node->type2, CN2_WRITE);
}

// Calls qvlfa directly instead of compiling a statement, because the point is which tokens it
// leaves. Of RTN, LRECL and 5 it may take the first alone: two tokens remain, and LRECL 5 must not
// have reached the record length.
TEST_F(FaTest, CallTakesOnlyTheRoutineName) {
    cnmake();
    // The statement type has to be on the node before qvlfa runs, since it decides which
    // parameters are taken.
    cnc->type1 = CN1_NOW;
    cnc->type2 = CN2_CALL;
    ctla::tokenise("RTN LRECL 5");
    // qvlfa works from the current token, so the test places tkc on the first unused token itself.
    tkc = tokfu();
    EXPECT_EQ(qvlfa(), 0);
    EXPECT_EQ(toktotc, 2);  // the arguments stay for the statement analyser
    EXPECT_EQ(ffc->lrecl, 0);
}

// BLKSIZE 800 stands behind INTO 5 on purpose. It must still be found although the two tokens
// before it are passed over, which shows that parameters are looked up by keyword and not read
// strictly left to right.
TEST_F(FaTest, ConditionsTakeFileParametersButNoAreasOrModes) {
    cnmake();
    cnc->type1 = CN1_IF;
    cnc->type2 = 14;
    ctla::tokenise("X RECFM=F LRECL=80 INTO 5 BLKSIZE 800");
    tkc = tokfu();
    EXPECT_EQ(qvlfa(), 0);
    EXPECT_EQ(ffc->mode, 0);
    EXPECT_EQ(ffc->recfm, RECFM_F);
    EXPECT_EQ(ffc->lrecl, 80);
    EXPECT_EQ(ffc->bufsize, 800);
    // A READ without INTO does get an area here, at position 0, as the RecordAreas test shows. A
    // condition must get none.
    EXPECT_EQ(cnc->cnfld4, nullptr);
    EXPECT_EQ(toktotc, 2);  // INTO 5 is no condition's parameter
    // Naming a file in a condition does not make it the primary input; that takes a statement that
    // reads.
    EXPECT_EQ(ffin1, nullptr);
}

// Several spellings lead to one organisation. Once a file has one, a later statement may repeat it
// or leave it out, but a different one is error 118 and the first stays. An indexed file also
// needs a key length from some statement, otherwise error 64.
TEST_F(FaTest, OrganisationKeywords) {
    checkall({
        {{"READ X INDEXED KEYLEN 4"}, {.org = ORG_INDX}},
        {{"READ X ISAM KL 4"}, {.org = ORG_INDX, .keylen = 4}},
        {{"READ X IX KL 4"}, {.org = ORG_INDX}},
        {{"READ X IS KL 4"}, {.org = ORG_INDX}},
        {{"READ X VSAM"}, {.org = ORG_VSAM}},
        {{"READ X KSDS"}, {.org = ORG_VSAM}},
        {{"READ X DL/1"}, {.org = ORG_DL1}},
        {{"READ X IMS"}, {.org = ORG_DL1}},
        {{"READ X ADA"}, {.org = ORG_ADA}},
        {{"READ X VTOC"}, {.org = ORG_VTOC}},
        {{"READ X DIR"}, {.org = ORG_DIR, .dirparms = FF_DIRPARMS}},
        {{"READ X DCTY"}, {.org = ORG_DIR}},
        {{"READ X DD"}, {.org = ORG_DIR}},
        {{"READ X VSAM", "READ X VSAM"}, {.org = ORG_VSAM}},
        {{"READ X VSAM", "READ X DIR"}, {.err = 118, .org = ORG_VSAM}},
        {{"READ X DIR", "READ X"}, {.org = ORG_DIR}},
        // Only the first keyword found counts; the second is left over.
        {{"READ X VSAM DIR"}, {.err = 45, .org = ORG_VSAM}},
        {{"READ X INDEXED"}, {.err = 64, .org = ORG_INDX}},
    });
    // DIRDATA acts in two places, a bit in the file's ffdir and a run-wide bit in cmsw4. Want has
    // a member for neither, so they are checked by hand.
    fa::reset();
    ctla::Result r = ctla::compile("READ X DIRDATA");
    EXPECT_EQ(fa::fileof(r.node)->ffdir & FDIR_DIRDATA, FDIR_DIRDATA);
    EXPECT_EQ(cmsw4 & SW4_CAT, SW4_CAT);
}

// SORT=N stores the letter N, while SORT NO and SORT 0 store 0, so the two must not be merged. SUB
// without a number means 256 and leaves the next word alone: in SUB LRECL 80 the record length is
// still read, in SUB ABC the word ABC is left over and gives error 45.
TEST_F(FaTest, DirectoryParameters) {
    checkall({
        {{"READ X DIR SORT=N SUB=2"}, {.dirsort = 'N', .subdirs = 2}},
        {{"READ X DIR SORTDIR D"}, {.dirsort = 'D'}},
        {{"READ X DIR NOSORT NOSUB"}, {.dirsort = 0, .subdirs = 0}},
        {{"READ X DIR SORT NO"}, {.dirsort = 0}},
        {{"READ X DIR SORT 0"}, {.dirsort = 0}},
        {{"READ X DIR SUB"}, {.subdirs = 256}},
        {{"READ X DIR SUBDIR 3"}, {.subdirs = 3}},
        {{"READ X DIR SUB LRECL 80"}, {.lrecl = 80, .subdirs = 256}},
        {{"READ X DIR SUB ABC"}, {.err = 45, .subdirs = 256}},
        {{"READ X DIR SORT=Q"}, {.err = 166}},
        {{"READ X DIR SORT=SS"}, {.err = 166}},
        // A bad sort letter skips the sub-directory step.
        {{"READ X DIR SORT=Q SUB=2"}, {.err = 166, .subdirs = 0}},
        {{"READ X"}, {.dirsort = 0, .subdirs = 0}},
    });
    // New files take the run defaults; OPTION sets them through dirparms(null).
    fa::reset();
    // dirparms(nullptr) has no file to fill, so it writes cmdirsort and cmsubdirs. READ Y DIR
    // follows without a reset because its new record has to pick up exactly these two values.
    cnmake();
    ctla::tokenise("SORT=E SUB=5");
    dirparms(nullptr);
    EXPECT_EQ(cmdirsort, 'E');
    EXPECT_EQ(cmsubdirs, 5);
    ctla::Result r = ctla::compile("READ Y DIR");
    EXPECT_EQ(fa::fileof(r.node)->dirsort, 'E');
    EXPECT_EQ(fa::fileof(r.node)->subdirs, 5);
    // Cleared first, because seterr keeps the first number pending: the 166 below can then come
    // from SORT=Z alone.
    seterr(0);
    ctla::tokenise("SORT=Z");
    dirparms(nullptr);
    EXPECT_EQ(cmerrnum, 166);
    // The refused letter leaves the earlier default in place.
    EXPECT_EQ(cmdirsort, 'E');
}

// Rows with an empty Want only prove that the clause is accepted and fully consumed. Bad values
// are reported in two ways: LABEL, OPEN and CLOSE have numbers of their own, while LTM=MAYBE
// leaves MAYBE behind as a stray token, error 45. OPEN=LEAVE and CLOSE=NOFLUSH end in the same
// bit, FTAPE_NOREW.
TEST_F(FaTest, DeviceAndTapeClauses) {
    checkall({
        {{"READ X DEFER"}, {.statset = FST_REOPEN}},
        {{"READ X VOL=ABC CAT=XYZ"}, {}},
        {{"READ X VOL"}, {.err = 140}},
        {{"READ X CAT"}, {.err = 140}},
        {{"READ X DEV=3380"}, {}},
        {{"READ X DEVICE=DISKETTE"}, {}},
        {{"READ X DEV=99"}, {.err = 41}},
        {{"READ X PASSWORD=SECRET"}, {}},
        {{"READ X PASS XYZ"}, {}},
        {{"READ X NOLABEL"}, {.tape = FTAPE_NOLABEL}},
        {{"READ X LABEL=NO"}, {.tape = FTAPE_NOLABEL}},
        {{"READ X LABEL=STD"}, {.tape = 0}},
        {{"READ X LABEL=MAYBE"}, {.err = 33}},
        {{"READ X LABEL"}, {.err = 33}},
        {{"READ X LTM=YES"}, {.tape = FTAPE_LTM}},
        {{"READ X LTM=NO"}, {.tape = 0}},
        {{"READ X LTM=MAYBE"}, {.err = 45, .tape = 0}},
        {{"READ X OPEN=LEAVE"}, {.tape = FTAPE_NOREW}},
        {{"READ X OP=RWD"}, {.tape = 0}},
        {{"READ X OPEN=XX"}, {.err = 104}},
        {{"READ X CLOSE=UNLD"}, {.tape = FTAPE_UNLOAD}},
        {{"READ X CL=NOFLUSH"}, {.tape = FTAPE_NOREW}},
        {{"READ X CLOSE=REW"}, {.tape = 0}},
        {{"READ X CLOSE=BAD"}, {.err = 105}},
    });
}

// The format also fixes the descriptor length: 4 bytes for V and VB, 2 for V2 and MFV. LRECL takes
// a format letter as well as a number, so LRECL=V does the same as RECFM=V, but other words and
// negative numbers are error 7.
TEST_F(FaTest, RecordFormats) {
    checkall({
        {{"READ X RECFM=F"}, {.recfm = RECFM_F}},
        {{"READ X RECFM=FB"}, {.recfm = RECFM_F}},
        {{"READ X RECFM=U"}, {.recfm = RECFM_U}},
        {{"READ X RECFM=V"}, {.recfm = RECFM_V, .rdwlen = 4}},
        {{"READ X RECFM=VB"}, {.recfm = RECFM_V, .rdwlen = 4}},
        {{"READ X RECFM=V2"}, {.recfm = RECFM_V2, .rdwlen = 2}},
        {{"READ X RECFM=MFV"}, {.recfm = RECFM_MFV, .rdwlen = 2}},
        {{"READ X RECFM=X"}, {.err = 84}},
        {{"READ X RECFM"}, {.err = 84}},
        {{"READ X LRECL=V"}, {.recfm = RECFM_V, .rdwlen = 4}},
        {{"READ X LRECL=U"}, {.recfm = RECFM_U}},
        {{"READ X L 100"}, {.lrecl = 100}},
        {{"READ X RECSIZE=50"}, {.lrecl = 50}},
        {{"READ X LRECL=ABC"}, {.err = 7}},
        {{"READ X LRECL=-5"}, {.err = 7}},
        {{"READ X", "READ X LRECL 90"}, {.lrecl = 90}},
    });
}

// A file without a line end clause gets length 2 when read and 1 when written. Giving EOL on an
// input without a format makes it RECFM_U, but a format already given, as in RECFM=F EOL=LF,
// stays. EOL=NO on an output also drops FST_TRUNC.
TEST_F(FaTest, LineEnds) {
    checkall({
        {{"READ X"}, {.recfm = 0, .eollen = 2}},
        {{"WRITE X"}, {.eollen = 1}},
        {{"READ X EOL=X'7C'"}, {.recfm = RECFM_U, .eollen = 1}},
        {{"WRITE X EOL=NO"}, {.eollen = 0, .statclr = FST_TRUNC}},
        {{"READ X EOL=CRLF"}, {.eollen = 2}},
        {{"READ X RECFM=F EOL=LF"}, {.recfm = RECFM_F, .eollen = 1}},
        {{"READ X EOL"}, {.recfm = RECFM_U, .eollen = 2}},
    });
    // Want knows only the length of the line end, so this second table checks the bytes as well.
    struct Eol {
        const char *stmt;
        const char *eol;
        int len;
    } eols[] = {
        {"READ X EOL=X'7C'", "\x7c", 1},
        {"WRITE X EOL=NO", "", 0},
        {"READ X EOL=CRLF", "\r\n", 2},
        {"READ X EOL LF", "\n", 1},
        {"WRITE X EOL=CR", "\r", 1},
        {"READ X EOL='#!'", "#!", 2},
        {"WRITE X", "\n", 1},
        {"READ X EOL=ZZ", "ZZ", 2},
    };
    // An ASSERT in this loop ends the whole test, unlike in check, so rows after a failing one are
    // not tried.
    for (const Eol &e : eols) {
        fa::reset();
        ctla::Result r = ctla::compile(e.stmt);
        ASSERT_EQ(r.err, 0) << e.stmt;
        FFREC *f = fa::fileof(r.node);
        ASSERT_NE(f->eol, nullptr) << e.stmt;
        EXPECT_EQ(f->eollen, e.len) << e.stmt;
        // One byte more than the length is compared, so the stored text must also end in a zero
        // byte. For EOL=NO the length is 0 and that zero byte is all that is compared; the pointer
        // must still not be null.
        EXPECT_EQ(std::memcmp(f->eol, e.eol, e.len + 1), 0) << e.stmt;
    }
    fa::reset();
    // An input without EOL has a null text although its eollen is 2, as the first table shows.
    // Code that uses eol must therefore test the pointer and not rely on the length.
    EXPECT_EQ(fa::fileof(ctla::compile("READ X").node)->eol, nullptr);
}

// Three values are special: 0 when nothing was said, -1 when tabs were turned off by OFF or 0, and
// 8 when TABS came without a number. A bare TABS keeps a width given earlier, so 4 stays 4. With
// TABS=ABC the 8 is stored first and ABC is then left over.
TEST_F(FaTest, Tabs) {
    checkall({
        {{"READ X TABS=4"}, {.tabs = 4}},
        {{"READ X TAB 3"}, {.err = 159}},  // TAB right after the name
        {{"READ X RECFM=U TAB 3"}, {.tabs = 3}},
        {{"READ X TABS=OFF"}, {.tabs = -1}},
        {{"READ X TABS=0"}, {.tabs = -1}},
        {{"READ X TABS=ABC"}, {.err = 45, .tabs = 8}},
        {{"READ X TABS"}, {.tabs = 8}},
        {{"READ X TABS=4", "READ X TABS"}, {.tabs = 4}},
        {{"READ X"}, {.tabs = 0}},
    });
    cmtabsin = 3;
    cmtabsout = 5;
    ctla::Result r = ctla::compile("READ I");
    EXPECT_EQ(fa::fileof(r.node)->tabs, 3);
    r = ctla::compile("WRITE O");
    EXPECT_EQ(fa::fileof(r.node)->tabs, 5);
    r = ctla::compile("WRITE Q TABS=2");
    EXPECT_EQ(fa::fileof(r.node)->tabs, 2);
}

// Within one statement the keyword that keeps the descriptor wins whatever the order: RDW over
// NORDW, and BDW over NOBDW. Across statements the later one wins, and the opposite bit must be
// cleared, so the two are not left set together.
TEST_F(FaTest, DescriptorWordsInTheirOrder) {
    checkall({
        {{"READ X NORDW"}, {.rdwset = FRDW_STRIP, .rdwclr = FRDW_KEEP}},
        {{"READ X RDW"}, {.rdwset = FRDW_KEEP, .rdwclr = FRDW_STRIP}},
        {{"READ X RDW NORDW"}, {.rdwset = FRDW_KEEP, .rdwclr = FRDW_STRIP}},
        {{"READ X NORDW RDW"}, {.rdwset = FRDW_KEEP, .rdwclr = FRDW_STRIP}},
        {{"READ X RDW", "READ X NORDW"}, {.rdwset = FRDW_STRIP, .rdwclr = FRDW_KEEP}},
        {{"READ X NOBDW"}, {.strmset = FSTRM_NOBDW, .strmclr = FSTRM_BDW}},
        {{"READ X BDW NOBDW"}, {.strmset = FSTRM_BDW, .strmclr = FSTRM_NOBDW}},
    });
}

// Descriptor layouts: a record descriptor's size, length field, byte order
// and what the length counts (the descriptor length follows the size); a V
// file's block descriptors; the header and footer that an input skips.
TEST_F(FaTest, DescriptorLayoutsHeadersAndFooters) {
    // A table of its own, since Want has no members for these layouts. As there, kAny leaves a
    // member unchecked.
    struct Layout {
        int err = 0;
        int rdwsize = kAny, rdwform = kAny, bdwform = kAny, rdwlen = kAny, hdr = kAny, ftr = kAny;
    };
    // The form bits add up, and values such as RDWNUM=2 or RDWORDER=BE take them away again: NUM4
    // | LE from a first statement becomes 0 after a second. RDWSELF=YES has its own bit, so it
    // differs from saying nothing. Error 172 is a value the keyword cannot take; 173 is a good
    // value that does not fit the format, the direction of the file, or another keyword.
    struct {
        std::vector<const char *> stmts;
        Layout want;
    } cases[] = {
        {{"READ X RECFM=V2 RDWSIZE=4"}, {.rdwsize = 4, .rdwform = 0, .rdwlen = 4}},
        {{"READ X RECFM=V2 RDWSIZE 2"}, {.rdwsize = 2, .rdwform = 0, .rdwlen = 2}},
        {{"READ X RDWNUM=4 RECFM=V2"}, {.rdwsize = 0, .rdwform = FDSC_NUM4, .rdwlen = 4}},
        {{"READ X RECFM=V2 RDWNUM=4 RDWORDER=LE"}, {.rdwform = FDSC_NUM4 | FDSC_LE, .rdwlen = 4}},
        {{"READ X RECFM=V2 RDWORDER=BE RDWSELF=YES"}, {.rdwform = FDSC_SELF, .rdwlen = 2}},
        {{"READ X RECFM=V2 RDWSELF=NO"}, {.rdwform = FDSC_DATA, .rdwlen = 2}},
        // A later statement changes what an earlier one gave.
        {{"READ X RECFM=V2 RDWNUM=4 RDWORDER=LE", "READ X RDWNUM=2 RDWORDER=BE RDWSIZE=4"},
         {.rdwsize = 4, .rdwform = 0, .rdwlen = 4}},
        {{"READ X RECFM=V2 RDWSELF=NO", "READ X RDWSELF=YES"}, {.rdwform = FDSC_SELF}},
        // The layout waits for the format when it is given first.
        {{"READ X RDWSIZE=4"}, {.rdwsize = 4, .rdwform = 0}},
        // V files take record layouts too, and block layouts.
        {{"READ X RECFM=V RDWSELF=NO"}, {.rdwform = FDSC_DATA, .rdwlen = 4}},
        {{"READ X RECFM=VB RDWSIZE=2 RDWORDER=LE"},
         {.rdwsize = 2, .rdwform = FDSC_LE, .rdwlen = 2}},
        {{"READ X RECFM=VB BDWORDER=LE"}, {.bdwform = FDSC_LE}},
        {{"READ X RECFM=VB BDWNUM=4 BDWORDER=LE BDWSELF=NO"},
         {.bdwform = FDSC_NUM4 | FDSC_LE | FDSC_DATA}},
        {{"READ X RECFM=VB BDWSELF=NO", "READ X BDWSELF=YES"}, {.bdwform = FDSC_SELF}},
        // Headers and footers, also of a file read and updated.
        {{"READ X RECFM=F LRECL=80 HEADER=128 FOOTER 64"}, {.hdr = 128, .ftr = 64}},
        {{"READ X HEADER 10", "UPDATE X"}, {.hdr = 10, .ftr = 0}},
        // Errors.
        {{"READ X RECFM=V2 RDWSIZE=3"}, {.err = 172}},
        {{"READ X RECFM=V2 RDWORDER=MIDDLE"}, {.err = 172}},
        {{"READ X RECFM=VB BDWNUM=3"}, {.err = 172}},
        {{"READ X RECFM=V2 RDWSIZE=2 RDWNUM=4"}, {.err = 173}},
        {{"READ X RECFM=F RDWSIZE=4"}, {.err = 173}},
        {{"READ X RECFM=MFV RDWSIZE=4"}, {.err = 173}},
        {{"READ X RECFM=MFV RDWORDER=LE"}, {.err = 173}},
        {{"READ X RECFM=U RDWSELF=NO"}, {.err = 173}},
        {{"READ X RECFM=V2 BDWORDER=LE"}, {.err = 173}},
        {{"READ X RECFM=F BDWSELF=NO"}, {.err = 173}},
        {{"WRITE X HEADER=10"}, {.err = 173}},
        {{"READ X FOOTER=-1"}, {.err = 7}},
    };
    for (auto &c : cases) {
        fa::reset();
        ctla::Result r = fa::compile(c.stmts);
        const char *s = c.stmts.back();
        const Layout &w = c.want;
        EXPECT_EQ(r.err, w.err) << s;
        // A refused statement is judged by its error number alone; what it left in the record is
        // not part of the rule.
        if (w.err != 0) continue;
        FFREC *f = fa::fileof(r.node);
        ASSERT_NE(f, nullptr) << s;
        // The elements of the braced list must all have one type, here a tuple of int, int and
        // const char *. That is why the two form members are widened with int{}; without it the
        // list would mix tuple types and not compile.
        for (auto [want, got, what] :
             {std::tuple{w.rdwsize, f->rdwsize, "rdwsize"},
              std::tuple{w.rdwform, int{f->rdwform}, "rdwform"},
              std::tuple{w.bdwform, int{f->bdwform}, "bdwform"},
              std::tuple{w.rdwlen, f->rdwlen, "rdwlen"}, std::tuple{w.hdr, f->hdrskip, "hdrskip"},
              std::tuple{w.ftr, f->ftrskip, "ftrskip"}}) {
            if (want != kAny) {
                EXPECT_EQ(got, want) << s << ": " << what;
            }
        }
    }
}

// BLKSIZE is marked as given, so the buffer never grows past it.
TEST_F(FaTest, BlockSizeGiven) {
    // Only a number sets the bit. MAX names no size, so the record must look as if no block size
    // had been given.
    fa::reset();
    ctla::Result r = fa::compile({"READ X RECFM=VB BLKSIZE=2048"});
    EXPECT_TRUE(fa::fileof(r.node)->ffopt & FOPT_BLKSIZE);
    fa::reset();
    r = fa::compile({"READ X RECFM=VB BLKSIZE=MAX"});
    EXPECT_FALSE(fa::fileof(r.node)->ffopt & FOPT_BLKSIZE);
}

// WTO may stand alone, with YES or with NO, but FAIL needs NOCLOSE or NOCL behind it. An output
// starts with both FST_TRUNC and FST_REPLACE; NOTRUNC and APPEND each clear one, and a later TRUNC
// or REUSE sets it again. TRUNC on an input is accepted but sets nothing. A file already opened
// for update by READ X UPD fails a later WRITE with 26, not 171.
TEST_F(FaTest, OptionsTruncationAndUpdate) {
    checkall({
        {{"READ X BUFNO=5"}, {}},
        {{"READ X BUFNO=ABC"}, {.err = 7}},
        {{"READ X WTO"}, {.optset = FOPT_WTO}},
        {{"READ X WTO YES"}, {.optset = FOPT_WTO}},
        {{"READ X WTO=NO"}, {.optclr = FOPT_WTO}},
        {{"READ X FAIL=NOCLOSE"}, {.optset = FOPT_FAIL}},
        {{"READ X FAIL NOCL"}, {.optset = FOPT_FAIL}},
        {{"READ X FAIL"}, {.err = 83}},
        {{"READ X FAIL=YES"}, {.err = 83}},
        {{"READ X FAIL=CLOSE"}, {.err = 105}},  // CLOSE is taken first, as a tape clause
        {{"WRITE X"}, {.statset = FST_TRUNC | FST_REPLACE}},
        {{"WRITE X NOTRUNC"}, {.statclr = FST_TRUNC}},
        {{"WRITE X NOTRUNC", "WRITE X TRUNC"}, {.statset = FST_TRUNC}},
        {{"READ X TRUNC"}, {.statclr = FST_TRUNC}},
        {{"READ X NEWBLK"}, {}},
        {{"READ X NEWBLK YES"}, {}},
        {{"UPDATE X UPD"}, {.mode = FMODE_UPDOPT}},
        {{"READ X UPDATE"}, {.mode = FMODE_IN | FMODE_UPDOPT}},
        // A written file is replaced or extended, never updated in place.
        {{"WRITE X UPD"}, {.err = 171}},
        {{"WRITE X", "OPEN X UPDATE"}, {.err = 171}},
        {{"READ X UPD", "WRITE X"}, {.err = 26}},
        {{"WRITE X RESET"}, {.statset = FST_REPLACE}},
        {{"WRITE X APPEND"}, {.statclr = FST_REPLACE}},
        {{"WRITE X APP"}, {.statclr = FST_REPLACE}},
        {{"WRITE X APPEND", "WRITE X REUSE"}, {.statset = FST_REPLACE}},
    });
}

// The fill byte is a blank by default, so the byte alone cannot tell whether a fill was asked for;
// FOPT_FILL does. FILL and FILL='' give a blank with the bit on. NOFILL after FILL=# turns the bit
// off but leaves the # in the record.
TEST_F(FaTest, FillBytes) {
    checkall({
        {{"WRITE X FILL='*'"}, {.fill = '*', .optset = FOPT_FILL}},
        {{"WRITE X PAD=X'00'"}, {.fill = 0, .optset = FOPT_FILL}},
        {{"WRITE X FILL"}, {.fill = ' ', .optset = FOPT_FILL}},
        {{"WRITE X FILL=''"}, {.fill = ' ', .optset = FOPT_FILL}},
        {{"WRITE X FILL='.'"}, {.fill = '.', .optset = FOPT_FILL}},
        {{"WRITE X FILL=AB"}, {.err = 46}},
        {{"WRITE X FILL=# NOFILL"}, {.fill = '#', .optclr = FOPT_FILL}},
        {{"WRITE X"}, {.fill = ' ', .optclr = FOPT_FILL}},
    });
    // The site default fill goes to files declared after it.
    cmsw3 |= SW3_DFILL;
    // The byte counts only together with the switch set above. A file that takes it is treated as
    // if FILL had been written in its statement, hence the bit checked below.
    ux[UX_DFILL] = '#';
    ctla::Result r = ctla::compile("WRITE Y");
    EXPECT_EQ(fa::fileof(r.node)->fill, '#');
    EXPECT_NE(fa::fileof(r.node)->ffopt & FOPT_FILL, 0);
}

// An answer of 1 means that FILL or PAD was found, not that its value was good: FILL=ABC answers 1
// with error 46 pending. A caller has to look at cmerrnum too.
TEST_F(FaTest, ChkfillReadsOneCharacter) {
    struct Case {
        const char *text;
        int found;
        char out;
        int err;
    } cases[] = {
        {"FILL=#", 1, '#', 0},    {"PAD=X'FF'", 1, '\xff', 0}, {"FILL", 1, ' ', 0},
        {"FILL=ABC", 1, '?', 46}, {"NOFILL", 0, '?', 0},
    };
    for (const Case &c : cases) {
        // Needed between rows: the 46 from FILL=ABC would otherwise still be pending when NOFILL
        // expects 0.
        seterr(0);
        ctla::tokenise(c.text);
        // A byte that no row stores, so a ? afterwards proves that chkfill did not write to out,
        // either because the value was bad or because there was no keyword.
        char out = '?';
        EXPECT_EQ(chkfill(&out), c.found) << c.text;
        EXPECT_EQ(out, c.out) << c.text;
        EXPECT_EQ(cmerrnum, c.err) << c.text;
    }
}

// KEYPOS, KP and KEYLOC count from 1 and are stored from 0, so KP 10 becomes 9. RKP already counts
// from 0 and is stored as given. The length an indexed file needs may come from an earlier
// statement, so the second READ of the last row passes.
TEST_F(FaTest, KeyPositionAndLength) {
    checkall({
        {{"READ X KEYPOS=1"}, {.keypos = 0, .optset = FOPT_KEYPOS}},
        {{"READ X KP 10"}, {.keypos = 9}},
        {{"READ X KEYLOC=3"}, {.keypos = 2}},
        {{"READ X RKP=1"}, {.keypos = 1, .optset = FOPT_KEYPOS}},
        {{"READ X KEYLEN=8"}, {.keylen = 8, .optset = FOPT_KEYLEN}},
        {{"READ X KEYPOS"}, {.err = 7}},
        {{"READ X KEYLEN=-1"}, {.err = 7}},
        {{"READ X ISAM"}, {.err = 64}},
        {{"READ X ISAM KL 4", "READ X"}, {.keylen = 4}},
    });
}

// Positions are stored from 0. FR 10,19 is first and last position, so the length is 19 - 10 + 1 =
// 10, while in FROM 5 AT 20 the 5 is the length and the area starts at 19. A literal has no
// position in the record and is held by address, with its own length of 3.
TEST_F(FaTest, RecordAreas) {
    struct Case {
        const char *stmt;
        int err;
        int pkind, pval, lkind, lval;
    } cases[] = {
        {"WRITE X", 0, POS_NUM, 0, LEN_LRECL, 0},
        {"WRITE X FROM 10 LEN 5", 0, POS_NUM, 9, LEN_CONST, 5},
        {"WRITE X FROM 10", 0, POS_NUM, 9, LEN_LRECL, 0},
        {"WRITE X FR 10,19", 0, POS_NUM, 9, LEN_CONST, 10},
        {"WRITE X FROM 5 AT 20", 0, POS_NUM, 19, LEN_CONST, 5},
        {"UPDATE X FROM 2", 0, POS_NUM, 1, LEN_LRECL, 0},
        {"WRITE X FROM 'ABC'", 0, POS_ADDR, 0, LEN_CONST, 3},
        {"READ X", 0, POS_NUM, 0, LEN_NONE, 0},
        {"READ X INTO 1", 0, POS_NUM, 0, LEN_NONE, 0},
        // An INTO area other than position 1 needs a work area.
        {"READ X INTO 21", 20, kAny, 0, 0, 0},
        {"READ X INTO 21 W 100", 0, POS_NUM, 20, LEN_REST, 100},
        {"READ X INTO 1 W 100", 0, POS_NUM, 0, LEN_REST, 100},
    };
    for (const Case &c : cases) {
        fa::reset();
        ctla::Result r = ctla::compile(c.stmt);
        ASSERT_EQ(r.err, c.err) << c.stmt;
        // Here kAny marks a row that ends in an error, where there is no area to look at.
        if (c.pkind == kAny) continue;
        FLD *a = r.node->cnfld4;
        ASSERT_NE(a, nullptr) << c.stmt;
        EXPECT_EQ(a->fdpkind, c.pkind) << c.stmt;
        EXPECT_EQ(a->fdpval, c.pval) << c.stmt;
        EXPECT_EQ(a->fdlkind, c.lkind) << c.stmt;
        EXPECT_EQ(a->fdlval, c.lval) << c.stmt;
    }
    // FILES_INTO is a run-wide note in cmfiles. Reading into position 21 of a work area sets it;
    // INTO 1 without a work area is the same as a plain READ and must not.
    fa::reset();
    ctla::compile("READ X INTO 21 W 100");
    EXPECT_NE(cmfiles & FILES_INTO, 0);
    fa::reset();
    ctla::compile("READ X INTO 1");
    EXPECT_EQ(cmfiles & FILES_INTO, 0);
}

// KEYFROM 5 is stored in cnfld3 as position 4. CYLOFL 2 and MSTIND YES leave nothing that is
// checked, but they must be consumed, since a token left over would make the statement fail.
TEST_F(FaTest, KeyFromOfAnIndexedOutputFile) {
    ctla::Result r = ctla::compile("WRITE X ISAM KL 4 KEYFROM 5 CYLOFL 2 MSTIND YES");
    ASSERT_EQ(r.err, 0);
    ASSERT_NE(r.node->cnfld3, nullptr);
    EXPECT_EQ(r.node->cnfld3->fdpkind, POS_NUM);
    EXPECT_EQ(r.node->cnfld3->fdpval, 4);
    fa::reset();
    EXPECT_EQ(ctla::compile("WRITE X KEYFROM 5").err, 42);  // not indexed: left as a bad literal
}

// The rows sit on both sides of each limit. A fixed-length input of 100 needs at least 100 bytes,
// so 80 is error 66 and 100 passes; without any record length 21 is refused and 22 passes. When a
// length is known but the file is a directory or has no format, a work area that is too small is
// error 20 instead.
TEST_F(FaTest, WorkArea) {
    checkall({
        {{"READ X RECFM=F LRECL=100 W=80"}, {.err = 66}},
        {{"READ X RECFM=F LRECL=100 W=100"}, {}},
        {{"READ X LRECL=100 W=80"}, {.err = 20}},
        {{"READ X W=21"}, {.err = 66}},
        {{"READ X W=22"}, {}},
        {{"READ X DIR RECFM=F LRECL=100 W=50"}, {.err = 20}},
        {{"WRITE X W=10"}, {.err = 66}},
        {{"READ X W=ABC"}, {.err = 7}},
    });
    fa::reset();
    // No reset comes before the next statement, because the rule that the length is set once can
    // only show within the same run.
    ctla::compile("READ X W=100");
    EXPECT_EQ(cmget4(ux + UX_WORKLEN), 100);
    // Once per run: a later W is not taken and stays over.
    EXPECT_EQ(ctla::compile("READ Y W=200").err, 45);
    EXPECT_EQ(cmget4(ux + UX_WORKLEN), 100);
    fa::reset();
    // Ten is under the limit of 22, and a refused size must not be stored, so the length stays 0.
    ctla::compile("READ X W=10");
    EXPECT_EQ(cmget4(ux + UX_WORKLEN), 0);
}

// A key longer than KEYLEN raises it, from 2 to 4 for 'ABCD', but a shorter key leaves 8 as it is.
// A key needs a position: KEYPOS=0 counts as none and is error 63, while RKP=0 is the first byte
// and passes. CNF_CONSTKEY marks a fixed operand of a direct read, so the START forms do not have
// it even with a literal, nor does a key taken from the record with P 5.
TEST_F(FaTest, KeyedAccess) {
    checkall({
        {{"READ X KEYPOS=1 KEYLEN=4 KEY='ABCD'"},
         {.keylen = 4,
          .optset = FOPT_KEY,
          .key = FKEY_KEEPOPEN | FKEY_USED,
          .cnset = CNF_KEY | CNF_CONSTKEY}},
        {{"READ X KEYPOS=1 KEYLEN=2 KEQ='ABCD'"}, {.keylen = 4, .cnset = CNF_KEY}},
        {{"READ X KEYPOS=1 KEYLEN=8 KEY='ABCD'"}, {.keylen = 8}},
        {{"READ X KEY='ABCD'"}, {.err = 63}},
        {{"READ X KEYPOS=0 KEY='ABCD'"}, {.err = 63}},
        {{"READ X RKP=0 KEY='A'"}, {}},
        {{"READ X KEYPOS=1 START='AB'"},
         {.key = FKEY_USED, .cnset = CNF_START | CNF_KGE, .cnclr = CNF_CONSTKEY}},
        {{"READ X KEYPOS=1 STARTKEQ='AB'"}, {.cnset = CNF_KEY | CNF_START}},
        {{"READ X KEYPOS=1 KGE='AB'"}, {.cnset = CNF_KGE | CNF_CONSTKEY, .cnclr = CNF_KEY}},
        {{"READ X KEYPOS=1 KEY P 5 LEN 3"}, {.keylen = 3, .cnclr = CNF_CONSTKEY}},
        {{"READ X KEYPOS=1 KEY"}, {.err = 5}},
        {{"READ X RBA=100"},
         {.optset = FOPT_RBA, .key = FKEY_KEEPOPEN | FKEY_USED, .cnset = CNF_RBA | CNF_CONSTKEY}},
        {{"READ X REC=5"}, {.optset = FOPT_REC, .cnset = CNF_REC}},
        {{"READ X ISN=5"}, {.optset = FOPT_REC, .cnset = CNF_REC}},
        {{"READ X STARTREC=5"}, {.cnset = CNF_REC | CNF_START, .cnclr = CNF_CONSTKEY}},
        {{"READ X STARTRBA=5"}, {.cnset = CNF_RBA | CNF_START}},
        {{"READ X RBA=ABC"}, {.err = 7}},
        {{"READ X RBA"}, {.err = 5}},
        // Keyed access is for files that are read.
        {{"WRITE X KEYPOS=1 KEY='A'"}, {.err = 42}},
    });
}

TEST_F(FaTest, KeyOperandsAndConversionCodes) {
    ctla::Result r = ctla::compile("READ X KEYPOS=1 KEY='ABCD'");
    ASSERT_EQ(r.err, 0);
    // cnval holds the conversion from the operand to the key as two hex digits, operand first. The
    // cases below show the same pattern with 0x42 for packed to binary and 0x22 for binary to
    // binary.
    EXPECT_EQ(r.node->cnval, 0x33);
    ASSERT_NE(r.node->cnfld3, nullptr);
    EXPECT_EQ(r.node->cnfld3->fdpkind, POS_ADDR);
    // The four characters of the literal, without its quotes.
    EXPECT_EQ(r.node->cnfld3->fddlen, 4);

    fa::reset();
    r = ctla::compile("READ X RBA=100");
    ASSERT_EQ(r.err, 0);
    // cnfld1 describes where the converted number goes: the rba member inside the file record
    // itself, as an 8-byte binary field. offsetof keeps the expected position right when members
    // of FFREC move; the length of 8 does not follow by itself.
    FLD *word = r.node->cnfld1;
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->fdpkind, POS_FFREC);
    EXPECT_EQ(word->fdpval, static_cast<int>(offsetof(FFREC, rba)));
    EXPECT_EQ(word->fdlkind, LEN_CONST);
    EXPECT_EQ(word->fdlval, 8);
    EXPECT_EQ(word->fdtype, STR_BIN);
    // A number becomes a packed literal: conversion packed to binary.
    EXPECT_EQ(r.node->cnfld3->fdtype, STR_PACKED);
    EXPECT_EQ(r.node->cnval, 0x42);

    fa::reset();
    r = ctla::compile("READ X REC P 1 LEN 4 TYPE=B");
    ASSERT_EQ(r.err, 0);
    EXPECT_EQ(r.node->cnfld3->fdtype, STR_BIN);
    EXPECT_EQ(r.node->cnval, 0x22);
    // The record number is taken from a position in the record, so it can differ from one read to
    // the next and must not be marked constant.
    EXPECT_EQ(r.node->cnflags & CNF_CONSTKEY, 0);

    fa::reset();
    r = ctla::compile("READ X REC P 1 LEN 4");
    ASSERT_EQ(r.err, 0);
    EXPECT_EQ(r.node->cnval, 0x42);  // without TYPE= the operand is packed
}

// The direction belongs to the file, so all statements on it must agree. Leaving the word out
// counts as forward: BWD followed by a plain READ clashes with error 132, just as a plain READ
// followed by BWD does.
TEST_F(FaTest, VsamDirection) {
    checkall({
        {{"READ X VSAM BWD"}, {.vsam = FVSAM_BWD, .cnset = CNF_BWD}},
        {{"READ X VSAM"}, {.vsam = FVSAM_FWD}},
        {{"READ X VSAM FWD"}, {.vsam = 0}},
        {{"READ X VSAM BWD", "READ X"}, {.err = 132}},
        {{"READ X VSAM", "READ X BWD"}, {.err = 132}},
        {{"READ X VSAM BWD", "READ X BWD"}, {.vsam = FVSAM_BWD}},
        {{"READ X BWD"}, {.err = 45}},  // only VSAM files read backward
    });
}

// CAT B makes B an input like the file before it, but it is read on from there in sequence, so
// neither a key nor RBA is allowed: error 110.
TEST_F(FaTest, CatContinuation) {
    checkall({
        {{"READ A", "CAT B"}, {.mode = FMODE_IN}},
        {{"READ A", "CAT B KEYPOS=1 KEY='X'"}, {.err = 110}},
        {{"READ A", "CAT B RBA=5"}, {.err = 110}},
    });
    fa::reset();
    // INTO 21 would be valid on a READ, as the first file has a work area of 100. On the CAT it is
    // not looked for, and its tokens are left over as error 45.
    ctla::Result r = fa::compile({"READ A INTO 1 W 100", "CAT B INTO 21"});
    EXPECT_EQ(r.err, 45);  // a continuation keeps the area of the READ it continues
}

// MAX, SAME and UNB are accepted but store no number: after BLKSIZE=800 a later MAX leaves 800,
// and on a new file the size stays 0. Other words and negative numbers are error 7.
TEST_F(FaTest, BlockSize) {
    checkall({
        {{"READ X BLKSIZE=4096"}, {.bufsize = 4096}},
        {{"READ X BLK 100"}, {.bufsize = 100}},
        {{"READ X B 100"}, {.bufsize = 100}},
        {{"READ X BLKSIZE=800", "READ X BLKSIZE=MAX"}, {.bufsize = 800}},
        {{"READ X BLKSIZE=SAME"}, {.bufsize = 0}},
        {{"READ X BLKSIZE=UNB"}, {.bufsize = 0}},
        {{"READ X BLKSIZE=ABC"}, {.err = 7}},
        {{"READ X BLKSIZE=-1"}, {.err = 7}},
    });
}

// The three statements share one run. The WRITE comes first to show that being declared first is
// not enough, and READ B comes last to show that a second input does not take the place over.
TEST_F(FaTest, PrimaryInputIsTheFirstFileRead) {
    ctla::Result w = ctla::compile("WRITE O");
    EXPECT_EQ(ffin1, nullptr);
    ctla::Result a = ctla::compile("READ A");
    ctla::Result b = ctla::compile("READ B");
    ASSERT_EQ(b.err, 0);
    // The primary input is noted in three places that must agree: the file in ffin1, the statement
    // in cnin1, and FRDW_FIRSTIN in that file's own record.
    EXPECT_EQ(ffin1, fa::fileof(a.node));
    EXPECT_EQ(cnin1, a.node);
    EXPECT_NE(fa::fileof(a.node)->ffrdw & FRDW_FIRSTIN, 0);
    EXPECT_EQ(fa::fileof(b.node)->ffrdw & FRDW_FIRSTIN, 0);
    EXPECT_EQ(fa::fileof(w.node)->ffrdw & FRDW_FIRSTIN, 0);
}

// Every parameter keyword with a value it cannot take: its own error, or
// error 45 for the token left over; the analysis never fails otherwise.
TEST_F(FaTest, EveryKeywordWithABadValue) {
    // Error 0 rows are keywords that take any text, such as VOL, PASS or EOL. Error 45 mostly
    // means that the keyword itself was accepted without a value and ZZZ9 stayed behind. KEY=ZZZ9
    // gives 63 because the missing key position is what gets reported. The last rows try misspelt
    // keywords, which are left over whole, and RECFM F, which shows that the equals sign may be
    // dropped.
    struct Case {
        const char *stmt;
        int err;
    } cases[] = {
        {"READ X DEFER=ZZZ9", 45},
        {"READ X VOL=ZZZ9", 0},
        {"READ X CAT=ZZZ9", 0},
        {"READ X DEV=ZZZ9", 41},
        {"READ X PASS=ZZZ9", 0},
        {"READ X NOLABEL=ZZZ9", 45},
        {"READ X LABEL=ZZZ9", 33},
        {"READ X LTM=ZZZ9", 45},
        {"READ X OPEN=ZZZ9", 104},
        {"READ X CLOSE=ZZZ9", 105},
        {"READ X RECFM=ZZZ9", 84},
        {"READ X EOL=ZZZ9", 0},
        {"READ X TABS=ZZZ9", 45},
        {"READ X LRECL=ZZZ9", 7},
        {"READ X NORDW=ZZZ9", 45},
        {"READ X RDW=ZZZ9", 45},
        {"READ X NOBDW=ZZZ9", 45},
        {"READ X BDW=ZZZ9", 45},
        {"READ X BUFNO=ZZZ9", 7},
        {"READ X WTO=ZZZ9", 45},
        {"READ X FAIL=ZZZ9", 83},
        {"READ X TRUNC=ZZZ9", 45},
        {"READ X NOTRUNC=ZZZ9", 45},
        {"READ X NEWBLK=ZZZ9", 45},
        {"READ X UPD=ZZZ9", 45},
        {"READ X FILL=ZZZ9", 46},
        {"READ X NOFILL=ZZZ9", 45},
        {"READ X KEYPOS=ZZZ9", 7},
        {"READ X RKP=ZZZ9", 7},
        {"READ X KEYLEN=ZZZ9", 7},
        {"READ X RESET=ZZZ9", 45},
        {"READ X APPEND=ZZZ9", 45},
        {"READ X BLKSIZE=ZZZ9", 7},
        {"READ X RECFM=V2 RDWSIZE=ZZZ9", 172},
        {"READ X RECFM=V2 RDWNUM=ZZZ9", 172},
        {"READ X RECFM=V2 RDWORDER=ZZZ9", 172},
        {"READ X RECFM=V2 RDWSELF=ZZZ9", 172},
        {"READ X W=ZZZ9", 7},
        {"READ X INTO=ZZZ9", 7},
        {"WRITE X FROM=ZZZ9", 42},
        {"READ X KEY=ZZZ9", 63},
        {"READ X RBA=ZZZ9", 7},
        {"READ X DIR SORT=ZZZ9", 166},
        {"READ X DIR SUB=ZZZ9", 45},
        {"READ X VSAM BWD=ZZZ9", 45},
        {"READ X DEFR", 45},
        {"READ X LRECLL=80", 45},
        {"READ X RECFM F", 0},
        {"READ X KEYPOS=1 STARTX='A'", 45},
    };
    for (const Case &c : cases) {
        // Every row uses the file X, whose record keeps its parameters between statements, so
        // without the reset one row would change the outcome of the next.
        fa::reset();
        EXPECT_EQ(ctla::compile(c.stmt).err, c.err) << c.stmt;
    }
}

}  // namespace

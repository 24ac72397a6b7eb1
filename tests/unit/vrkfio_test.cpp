// vrkfio: file records, opening (defaults, buffers, names, access, missing
// and empty files), closing, error reports, reading lines of every line-end
// kind, fixed records, tab expansion, FILL, update in place and the helpers
// of the record path.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "fio_harness.h"

using fio::FioTest;
using fio::hex;
using fio::hexof;
using fio::unhex;

namespace {

// ------------------------------------------------------------ records --

TEST_F(FioTest, FfmakeLinksAfterCurrentAndReusesAnEmptyOne) {
    FFREC *a = vrkffmake(&cmffcb);
    snprintf(a->name, sizeof a->name, "A");
    FFREC *c = vrkffmake(&cmffcb);
    snprintf(c->name, sizeof c->name, "C");
    cmffcb.ffcur = a;
    FFREC *b = vrkffmake(&cmffcb);
    EXPECT_EQ(cmffcb.ff1st, a);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(b->prev, a);
    EXPECT_EQ(b->next, c);
    EXPECT_EQ(c->prev, b);
    EXPECT_EQ(cmffcb.ffcur, b);
    EXPECT_STREQ(b->fileid, "        ");
    EXPECT_EQ(b->fill, ' ');
    EXPECT_EQ(b->ffstat, FST_TRUNC | FST_REPLACE);
    EXPECT_EQ(b->org, ORG_SEQ);

    // b has no name: the next make reuses it, cleared, in its place.
    b->lrecl = 99;
    b->fndname = static_cast<char *>(vrkgcore(8, 0, "ffnm"));
    FFREC *again = vrkffmake(&cmffcb);
    EXPECT_EQ(again, b);
    EXPECT_EQ(again->lrecl, 0);
    EXPECT_EQ(again->fndname, nullptr);
    EXPECT_EQ(again->next, c);
    EXPECT_EQ(again->prev, a);
}

// --------------------------------------------------------------- open --

TEST_F(FioTest, OpenDefaultsForLrecl) {
    struct {
        int recfm;
        int mode;
        int lrecl;
        int bufsize;
        unsigned char ffstrm;
        int wantlrecl;
        int wantbuf;
    } cases[] = {
        {RECFM_U, FMODE_IN, 80, 0, 0, 80, 82},    // any line end: 2 bytes of room
        {RECFM_U, FMODE_OUT, 80, 0, 0, 80, 81},   // LF
        {RECFM_F, FMODE_IN, 80, 0, 0, 80, 2048},  // F buffers at least 2048
        {RECFM_F, FMODE_IN, 4000, 0, 0, 4000, 4000},
        {RECFM_V, FMODE_IN, 0, 0, 0, 2044, 2048},  // room for the block descriptor
        {RECFM_V, FMODE_IN, 0, 0, FSTRM_NOBDW, 2048, 2048},
        {RECFM_V, FMODE_IN, 0, 1000, 0, 996, 1000},
        {RECFM_V2, FMODE_IN, 100, 0, 0, 100, 100},
    };
    put("D.DAT", "x");
    for (auto &c : cases) {
        forget();
        SCOPED_TRACE(testing::Message() << "recfm " << c.recfm << " lrecl " << c.lrecl);
        FFREC *f = mkfile("D", "DAT", c.mode, c.recfm, c.lrecl, c.bufsize);
        f->ffstrm = c.ffstrm;
        ASSERT_STREQ(io(f, F_OPEN), "Open OK");
        EXPECT_EQ(f->lrecl, c.wantlrecl);
        EXPECT_EQ(f->bufsize, c.wantbuf);
        // A disk file moves larger pieces than its block; the marker follows them.
        EXPECT_EQ(f->iolen, c.wantbuf > FF_IOLEN ? c.wantbuf : FF_IOLEN);
        EXPECT_EQ(memcmp(f->buf + f->iolen, "<<<FFREC buf>>>", 16), 0);
        io(f, F_CLOSE);
        EXPECT_EQ(f->buf, nullptr) << "close gives the buffer back";
    }
}

// Devices and streams are read and written one block at a time; disk files in
// larger pieces, whatever their block size, with the same records.
TEST_F(FioTest, TransferLengthByKindOfFile) {
    FFREC *dev = mkfile("null", "", FMODE_OUT, RECFM_F, 4, 8);
    dev->path = const_cast<char *>("/dev/");
    ASSERT_STREQ(io(dev, F_OPEN), "Open OK");
    EXPECT_EQ(dev->iolen, 8);
    io(dev, F_CLOSE);
    dev->path = nullptr;

    std::string lines;
    for (int i = 0; i < 5000; ++i) lines += "line " + std::to_string(i) + "\n";
    put("MANY.TXT", lines);
    FFREC *in = mkfile("MANY", "TXT", FMODE_IN, RECFM_U, 80, 0);
    ASSERT_STREQ(io(in, F_OPEN), "Open OK");
    EXPECT_EQ(in->bufsize, 82);
    EXPECT_EQ(in->iolen, FF_IOLEN);
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(rd(in), "line " + std::to_string(i));
    EXPECT_EQ(io(in, F_READ), nullptr);
    EXPECT_EQ(cmffcb.errmsg, nullptr);
}

TEST_F(FioTest, OpenReusesAMarkedBuffer) {
    put("R.DAT", "abc\n");
    FFREC *f = mkfile("R", "DAT", FMODE_IN, RECFM_U, 80, 100);
    char *mine = static_cast<char *>(vrkgcore(116, 0, "buf"));
    memcpy(mine + 100, "<<<FFREC buf>>>", 16);
    f->buf = mine;
    ASSERT_STREQ(io(f, F_OPEN), "Open OK");
    EXPECT_EQ(f->buf, mine);
    EXPECT_EQ(rd(f), "abc");

    FFREC *g = mkfile("R", "DAT", FMODE_IN, RECFM_U, 80, 100);
    char *unmarked = static_cast<char *>(vrkgcore(116, 0, "buf"));
    g->buf = unmarked;
    ASSERT_STREQ(io(g, F_OPEN), "Open OK");
    EXPECT_NE(g->buf, unmarked);
}

// The name that error texts give a file: its DSN without trailing blanks,
// a found file's path and name, else path, name and extension; always
// terminated within the room given.
TEST(FioName, ErrorTextsNameTheFileInFull) {
    char dir[] = "/data/";
    char dsnblanks[FF_DSNLEN] = "/x/given.name   ";
    char found[] = "sub/found.txt";
    struct {
        const char *why;
        char *path;
        const char *name;
        const char *ext;
        char *dsn;
        unsigned char ffdir;
        char *fndname;
        int room;
        const char *want;
    } cases[] = {
        {"path, name, extension", dir, "OUT", "DAT", nullptr, 0, nullptr, 64, "/data/OUT.DAT"},
        {"no extension", dir, "full", "", nullptr, 0, nullptr, 64, "/data/full"},
        {"no path", nullptr, "IN", "TXT", nullptr, 0, nullptr, 64, "IN.TXT"},
        {"a DSN, trailing blanks dropped", dir, "X", "", dsnblanks, 0, nullptr, 64,
         "/x/given.name"},
        {"a found file", dir, "", "", nullptr, FDIR_FOUND, found, 64, "/data/sub/found.txt"},
        {"cut to the room", dir, "OUT", "DAT", nullptr, 0, nullptr, 6, "/data"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.why);
        FFREC f = {};
        f.path = c.path;
        snprintf(f.name, sizeof f.name, "%s", c.name);
        snprintf(f.ext, sizeof f.ext, "%s", c.ext);
        f.dsn = c.dsn;
        f.ffdir = c.ffdir;
        f.fndname = c.fndname;
        char out[64];
        memset(out, 'Z', sizeof out);
        int len = vrkfname(&f, out, c.room);
        EXPECT_STREQ(out, c.want);
        EXPECT_EQ(len, static_cast<int>(strlen(c.want)));
    }
}

// Open errors: each text, printed with the file; the open result is null.
TEST_F(FioTest, OpenErrors) {
    put("IN.DAT", "abc");
    struct {
        const char *why;
        int mode;
        int recfm;
        int lrecl;
        int bufsize;
        int ffopt;
        const char *dir;  // directory of the file, null for the test directory
        const char *text;
        const char *kind;
        int reason;  // the errno shown after the name; 0 for none
    } cases[] = {
        {"keyed V without lrecl", FMODE_IN, RECFM_V, 0, 0, FOPT_KEY, nullptr,
         "LRECL (max) reqd for RECFM=V Keyed access.", "Input", 0},
        {"rba V without lrecl", FMODE_IN, RECFM_V, 0, 0, FOPT_RBA, nullptr,
         "LRECL (max) reqd for RECFM=V Keyed access.", "Input", 0},
        {"buffer below lrecl", FMODE_IN, RECFM_F, 100, 50, 0, nullptr, "Bufsize < LRECL+delims.",
         "Input", 0},
        {"buffer without line end room", FMODE_IN, RECFM_U, 80, 81, 0, nullptr,
         "Bufsize < LRECL+delims.", "Input", 0},
        {"no mode", 0, RECFM_F, 80, 0, 0, nullptr, "Bad OPEN type.", "Input", 0},
        {"call record", FMODE_CALL, RECFM_F, 80, 0, 0, nullptr, "Bad OPEN type.", "Input", 0},
        {"output in a missing directory", FMODE_OUT, RECFM_F, 80, 0, 0, "/nonexistent/dir/",
         "OPEN failed.", "Outpt", ENOENT},
        {"update of a missing file", FMODE_UPD, RECFM_F, 80, 0, 0, "/nonexistent/dir/",
         "OPEN failed.", "Input", ENOENT},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.why);
        FFREC *f = mkfile("IN", "DAT", c.mode, c.recfm, c.lrecl, c.bufsize);
        f->ffopt = c.ffopt;
        if (c.dir) f->path = const_cast<char *>(c.dir);
        std::string name = (c.dir ? std::string(c.dir) : at("")) + "IN.DAT";
        testing::internal::CaptureStdout();
        EXPECT_EQ(io(f, F_OPEN), nullptr);
        std::string said = testing::internal::GetCapturedStdout();
        EXPECT_STREQ(cmffcb.errmsg, c.text);
        std::string reason = c.reason ? std::string(": ") + strerror(c.reason) : "";
        EXPECT_EQ(said, std::string("vrkfio: ") + c.text + "  (" + c.kind + ") F=\"" + name + "\"" +
                            reason + "\n");
        EXPECT_EQ(f->errsys, c.reason);
        EXPECT_FALSE(f->ffstat & FST_OPEN);
        if (c.mode & (FMODE_OUT | FMODE_UPD)) {
            EXPECT_TRUE(f->ffstat & FST_OPENFAIL);
        }
        f->path = nullptr;
    }
}

TEST_F(FioTest, SecondOpenIsRefusedUnlessAllowed) {
    FFREC *f = mkfile("TWICE", "DAT", FMODE_OUT, RECFM_U, 10);
    ASSERT_STREQ(io(f, F_OPEN), "Open OK");
    ASSERT_TRUE(wr(f, "one"));
    testing::internal::CaptureStdout();
    EXPECT_EQ(io(f, F_OPEN), nullptr);
    std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(said, "vrkfio: 2nd OPEN ignored.  (Outpt) F=\"" + at("TWICE.DAT") + "\"\n");
    EXPECT_TRUE(f->ffstat & FST_OPEN) << "the file stays open";
    ASSERT_TRUE(wr(f, "two"));
    io(f, F_CLOSE);
    EXPECT_EQ(get("TWICE.DAT"), "one\ntwo\n");

    // Allowed to reopen: the buffered record goes out, then the file starts again.
    FFREC *g = mkfile("AGAIN", "DAT", FMODE_OUT, RECFM_U, 10);
    g->ffstat |= FST_REOPEN;
    ASSERT_TRUE(wr(g, "lost?"));
    ASSERT_STREQ(io(g, F_OPEN), "Open OK");
    EXPECT_EQ(get("AGAIN.DAT"), "");
    ASSERT_TRUE(wr(g, "new"));
    io(g, F_CLOSE);
    EXPECT_EQ(get("AGAIN.DAT"), "new\n");
}

TEST_F(FioTest, ReplaceOrAppend) {
    put("OLD.DAT", "old\n");
    FFREC *r = mkfile("OLD", "DAT", FMODE_OUT, RECFM_U, 10);
    ASSERT_TRUE(wr(r, "new"));
    io(r, F_CLOSE);
    EXPECT_EQ(get("OLD.DAT"), "new\n");

    forget();
    FFREC *a = mkfile("OLD", "DAT", FMODE_OUT, RECFM_U, 10);
    a->ffstat &= ~FST_REPLACE;
    ASSERT_TRUE(wr(a, "more"));
    EXPECT_EQ(a->rba, 9) << "addresses count from the end of what was there";
    io(a, F_CLOSE);
    EXPECT_EQ(get("OLD.DAT"), "new\nmore\n");

    // A file written, closed and written again is added to, not replaced.
    FFREC *w = mkfile("TWO", "DAT", FMODE_OUT, RECFM_U, 10);
    ASSERT_TRUE(wr(w, "first"));
    io(w, F_CLOSE);
    w->ffstat |= FST_REOPEN | FST_CLOSEST;
    ASSERT_TRUE(wr(w, "second"));
    io(w, F_CLOSE);
    EXPECT_EQ(get("TWO.DAT"), "first\nsecond\n");
}

TEST_F(FioTest, CreatedWithPermissions0666UnderTheMask) {
    mode_t old = umask(022);
    FFREC *f = mkfile("PERM", "DAT", FMODE_OUT, RECFM_F, 4);
    ASSERT_STREQ(io(f, F_OPEN), "Open OK");
    io(f, F_CLOSE);
    umask(old);
    struct stat st;
    ASSERT_EQ(stat(at("PERM.DAT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(FioTest, MissingAndEmptyInput) {
    FFREC *f = mkfile("NONE", "DAT", FMODE_IN, RECFM_U, 80);
    testing::internal::CaptureStdout();
    EXPECT_STREQ(io(f, F_OPEN), "NoFile.");
    EXPECT_EQ(cmffcb.errmsg, nullptr);
    EXPECT_EQ(f->ffstat & (FST_EOF | FST_NOTFND | FST_OPEN), FST_EOF | FST_NOTFND);
    EXPECT_EQ(rd(f), "<eof>");
    EXPECT_EQ(rd(f), "<eof>");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "a missing input file says nothing";

    put("EMPTY.DAT", "");
    FFREC *e = mkfile("EMPTY", "DAT", FMODE_IN, RECFM_F, 80);
    EXPECT_EQ(rd(e), "<eof>") << "the first read opens the file";
    EXPECT_TRUE(e->ffstat & FST_NOTFND);
    EXPECT_TRUE(e->ffstat & FST_OPENED);
    EXPECT_EQ(e->fsize, 0);
}

// Names: path + name + "." + ext; no "." without ext; trailing blanks go;
// a drive letter stands for a directory under the current one.
TEST_F(FioTest, NameToOpen) {
    put("NOEXT", "n\n");
    FFREC *n = mkfile("NOEXT", "", FMODE_IN, RECFM_U, 80);
    EXPECT_EQ(rd(n), "n");

    put("BL", "b\n");
    FFREC *b = mkfile("BL  ", "", FMODE_IN, RECFM_U, 80);
    EXPECT_EQ(rd(b), "b");

    put("dsn.txt", "d\n");
    FFREC *d = mkfile("X", "", FMODE_IN, RECFM_U, 80);
    d->dsn = static_cast<char *>(vrkgcore(256, 0, "dsn"));
    snprintf(d->dsn, 256, "%s   ", at("dsn.txt").c_str());
    d->ffstat |= FST_DSN;
    EXPECT_EQ(rd(d), "d");

    ASSERT_EQ(chdir(dir), 0);
    ASSERT_EQ(mkdir("C", 0777), 0);
    ASSERT_EQ(mkdir("C/x", 0777), 0);
    FFREC *c = mkfile("F", "DAT", FMODE_OUT, RECFM_U, 80);
    snprintf(c->path, strlen(c->path) + 1, "C:/x/");
    ASSERT_TRUE(wr(c, "drive"));
    io(c, F_CLOSE);
    EXPECT_EQ(get("C/x/F.DAT"), "drive\n");
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(std::string(c->path), std::string(cwd) + "/C/x/");

    FFREC *g = mkfile("X", "", FMODE_OUT, RECFM_U, 80);
    g->dsn = static_cast<char *>(vrkgcore(256, 0, "dsn"));
    snprintf(g->dsn, 256, "C:x/G.DAT");
    g->ffstat |= FST_DSN;
    ASSERT_TRUE(wr(g, "dsn drive"));
    io(g, F_CLOSE);
    EXPECT_EQ(get("C/x/G.DAT"), "dsn drive\n");
}

// A name given whole at run time is opened whole, however long; a name too
// long for the system is an error that names it, for input and output
// alike, never a shorter name.
TEST_F(FioTest, LongNamesAreOpenedWholeOrRefused) {
    std::string sub = std::string(dir) + "/" + std::string(250, 'd');
    ASSERT_EQ(mkdir(sub.c_str(), 0777), 0);
    std::string whole = sub + "/OUTPUT.DAT";
    auto named = [&](const std::string &name, int mode) {
        FFREC *f = mkfile("X", "", mode, RECFM_U, 80);
        f->dsn = static_cast<char *>(vrkgcore(static_cast<int>(name.size()) + 1, 0, "dsn"));
        memcpy(f->dsn, name.c_str(), name.size() + 1);
        f->ffstat |= FST_DSN;
        return f;
    };
    FFREC *out = named(whole, FMODE_OUT);
    ASSERT_TRUE(wr(out, "whole"));
    io(out, F_CLOSE);
    FILE *fp = fopen(whole.c_str(), "r");
    ASSERT_NE(fp, nullptr) << "the name of " << whole.size() << " bytes was cut";
    fclose(fp);
    FFREC *in = named(whole, FMODE_IN);
    EXPECT_EQ(rd(in), "whole");

    // A component longer than the system allows, and a name one byte past
    // PATH_MAX.
    std::string past = sub + "/";
    past += std::string(PATH_MAX + 1 - past.size(), 'p');
    for (const std::string &bad : {sub + "/" + std::string(300, 'n'), past}) {
        for (int mode : {FMODE_OUT, FMODE_IN}) {
            FFREC *f = named(bad, mode);
            testing::internal::CaptureStdout();
            EXPECT_EQ(mode == FMODE_OUT ? (wr(f, "x") ? "" : "<err>") : rd(f), "<err>");
            std::string said = testing::internal::GetCapturedStdout();
            EXPECT_STREQ(f->errtext, "OPEN failed.");
            EXPECT_EQ(f->errsys, ENAMETOOLONG);
            EXPECT_NE(said.find(bad), std::string::npos) << "the report names the file";
            EXPECT_EQ((f->ffstat & FST_OPENFAIL) != 0, mode == FMODE_OUT);
        }
    }
}

// ------------------------------------------------------------- errors --

TEST_F(FioTest, ErrorReportForms) {
    // No text anywhere, and no file: the fallback text alone.
    testing::internal::CaptureStdout();
    EXPECT_EQ(vrkferrx(&cmffcb, nullptr), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "vrkfio: Unknown error.\n");
    EXPECT_STREQ(cmffcb.errmsg, "Unknown error.");

    // A file's own errtext is used when no text is given; dsn names it.
    FFREC *f = mkfile("IGN", "XYZ", FMODE_OUT, RECFM_U, 80);
    f->errtext = "Earlier.";
    cmffcb.errmsg = nullptr;
    f->dsn = static_cast<char *>(vrkgcore(256, 0, "dsn"));
    snprintf(f->dsn, 256, "/some/where.dat  ");
    testing::internal::CaptureStdout();
    vrkferrx(&cmffcb, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "vrkfio: Earlier.  (Outpt) F=\"/some/where.dat\"\n");

    // Key not found is recorded, not printed.
    testing::internal::CaptureStdout();
    f->ffstat |= FST_EOF;
    EXPECT_EQ(keynotf(&cmffcb), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_STREQ(cmffcb.errmsg, "Key/Rec not found.");
    EXPECT_STREQ(f->errtext, "Key/Rec not found.");
    EXPECT_FALSE(f->ffstat & FST_EOF);
}

TEST_F(FioTest, BadFunctionCodes) {
    FFREC *f = mkfile("F", "DAT", FMODE_IN, RECFM_F, 80);
    for (int fn : {0, 8, 11, -1}) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(io(f, fn), nullptr) << fn;
        std::string said = testing::internal::GetCapturedStdout();
        EXPECT_STREQ(cmffcb.errmsg, "I/O func bad.");
        EXPECT_EQ(said, "vrkfio: I/O func bad.  (Input) F=\"" + at("F.DAT") + "\"\n");
    }
    // errmsg is cleared by the next call.
    put("F.DAT", "abcd");
    f->lrecl = 4;
    EXPECT_STREQ(io(f, F_OPEN), "Open OK");
    EXPECT_EQ(cmffcb.errmsg, nullptr);
}

TEST_F(FioTest, WriteFailures) {
    // A buffer that cannot be written: the record that needed the room fails.
    FFREC *f = mkfile("full", "", FMODE_OUT, RECFM_F, 4, 8);
    f->path = const_cast<char *>("/dev/");
    ASSERT_TRUE(wr(f, "abcd"));
    ASSERT_TRUE(wr(f, "efgh"));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(wr(f, "ijkl"));
    EXPECT_EQ(
        testing::internal::GetCapturedStdout(),
        "vrkfio: Write failed.  (Outpt) F=\"/dev/full\": " + std::string(strerror(ENOSPC)) + "\n");
    EXPECT_EQ(f->errcode, 16);
    EXPECT_EQ(f->bufused, 0);
    // After a failed write close does not try the buffer again.
    ASSERT_TRUE(wr(f, "mnop"));
    testing::internal::CaptureStdout();
    EXPECT_EQ(io(f, F_CLOSE), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(f->ffstat & FST_OPEN);

    // The last buffer fails at close.
    FFREC *g = mkfile("full", "", FMODE_OUT, RECFM_F, 4, 8);
    g->path = const_cast<char *>("/dev/");
    ASSERT_TRUE(wr(g, "abcd"));
    testing::internal::CaptureStdout();
    EXPECT_EQ(io(g, F_CLOSE), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "vrkfio: Write final buf failed.  (Outpt) F=\"/dev/full\": " +
                  std::string(strerror(ENOSPC)) + "\n");
    EXPECT_STREQ(cmffcb.errmsg, "Write final buf failed.");
    g->path = f->path = nullptr;

    // A second MFV header for the same file.
    FFREC *m = mkfile("M", "DAT", FMODE_OUT, RECFM_MFV, 20, 256);
    ASSERT_TRUE(wr(m, "abc"));
    io(m, F_CLOSE);
    m->ffstat |= FST_REOPEN;
    ASSERT_STREQ(io(m, F_OPEN), "Open OK");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(wr(m, "def"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "vrkfio: Dup MFV Hdr.  (Outpt) F=\"" + at("M.DAT") + "\"\n");

    // Writing to an input file is refused.
    put("IN.DAT", "x");
    FFREC *in = mkfile("IN", "DAT", FMODE_IN, RECFM_U, 10);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(wr(in, "x"));
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(cmffcb.errmsg, "I/O func bad.");
    EXPECT_EQ(get("IN.DAT"), "x");

    // Reading an output file is refused; its buffered records still go out.
    FFREC *o = mkfile("O", "DAT", FMODE_OUT, RECFM_U, 10);
    ASSERT_TRUE(wr(o, "kept"));
    testing::internal::CaptureStdout();
    EXPECT_EQ(rd(o), "<err>");
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(cmffcb.errmsg, "I/O func bad.");
    io(o, F_CLOSE);
    EXPECT_EQ(get("O.DAT"), "kept\n");
}

// Standard streams are written through strm and never closed.
TEST_F(FioTest, StandardStreamOutput) {
    FILE *s = tmpfile();
    ASSERT_NE(s, nullptr);
    FFREC *f = mkfile("STDOUT", "", FMODE_OUT, RECFM_U, 10);
    f->ffstrm = FSTRM_STD;
    f->strm = s;
    ASSERT_TRUE(wr(f, "to"));
    ASSERT_TRUE(wr(f, "stream"));
    io(f, F_CLOSE);
    EXPECT_TRUE(f->ffstat & FST_CLOSED);
    rewind(s);
    char got[32] = {};
    EXPECT_EQ(fread(got, 1, sizeof got, s), 10u);
    EXPECT_STREQ(got, "to\nstream\n");
    fclose(s);
}

// A stream holds the records in its own buffer: a failure that only its
// flush at the close shows is the failure of the last buffer.
TEST_F(FioTest, StreamOutputThatCannotBeFlushedFailsTheClose) {
    FILE *s = fopen("/dev/full", "w");
    if (s == nullptr) GTEST_SKIP() << "no /dev/full";
    FFREC *f = mkfile("STDOUT", "", FMODE_OUT, RECFM_U, 10);
    f->ffstrm = FSTRM_STD;
    f->strm = s;
    ASSERT_TRUE(wr(f, "lost"));
    io(f, F_CLOSE);
    EXPECT_STREQ(cmffcb.errmsg, "Write final buf failed.");
    EXPECT_EQ(f->errcode, FF_ERRWRITE);
    fclose(s);
}

// MFV on a standard stream: the header is written at its start and skipped
// when read, with no copy kept (strm is the stream).
TEST_F(FioTest, MfvOnAStream) {
    FILE *s = tmpfile();
    ASSERT_NE(s, nullptr);
    FFREC *o = mkfile("STDOUT", "", FMODE_OUT, RECFM_MFV, 20, 256);
    o->ffstrm = FSTRM_STD;
    o->strm = s;
    ASSERT_TRUE(wr(o, "abc"));
    io(o, F_CLOSE);
    EXPECT_EQ(o->strm, s);
    rewind(s);
    char got[140] = {};
    ASSERT_EQ(fread(got, 1, sizeof got, s), 136u);
    EXPECT_EQ(hex(std::string(got, 2)), "307e");
    EXPECT_EQ(hex(std::string(got + 128, 8)), "4003616263000000");

    rewind(s);
    FFREC *i = mkfile("STDIN", "", FMODE_IN, RECFM_MFV, 20, 256);
    i->ffstrm = FSTRM_STD;
    i->strm = s;
    i->ffrdw = FRDW_STRIP;
    EXPECT_EQ(rd(i), "abc");
    EXPECT_EQ(rd(i), "<eof>");
    EXPECT_EQ(i->strm, s);
    fclose(s);
}

// ------------------------------------------------------------ reading --

struct LineCase {
    const char *what;
    const char *bytes;  // hex of the file
    int lrecl;
    int bufsize;
    const char *eol;                 // null: any of LF, CR, CR LF
    std::vector<const char *> recs;  // hex of the records
    std::vector<int> eolseen;
    std::vector<long> rba;
};

// A failing case names itself by what it shows, not by its bytes.
void PrintTo(const LineCase &c, std::ostream *os) {
    *os << c.what;
}

const LineCase lines[] = {
    {"mixed line ends",
     "61620d0a 63640a 65660d 6768",  // ab CR LF cd LF ef CR gh
     80,
     0,
     nullptr,
     {"6162", "6364", "6566", "6768"},
     {2, 1, 1, 0},
     {0, 4, 7, 10}},
    {"empty lines",
     "0a 0d0a 0d 610a",
     80,
     0,
     nullptr,
     {"", "", "", "61"},
     {1, 2, 1, 1},
     {0, 1, 3, 4}},
    {"a line of lrecl+1 is cut",
     "616263646566 0a 67 0a",
     5,
     0,
     nullptr,
     {"6162636465", "66", "67"},
     {0, 1, 1},
     {0, 5, 7}},
    {"a line of lrecl", "6162636465 0d0a 66", 5, 0, nullptr, {"6162636465", "66"}, {2, 0}, {0, 7}},
    {"a long line without end",
     "61626364656667",
     3,
     0,
     nullptr,
     {"616263", "646566", "67"},
     {0, 0, 0},
     {0, 3, 6}},
    {"CR LF across a refill",
     "78780a 6162630d 0a 79790a",
     5,
     7,
     nullptr,
     {"7878", "616263", "7979"},
     {1, 2, 1},
     {0, 3, 8}},
    {"CR at the very end", "61620d", 80, 0, nullptr, {"6162"}, {1}, {0}},
    {"lines across many refills",
     "61 0a 6263 0a 646566 0a 67686970 0a",
     4,
     6,
     nullptr,
     {"61", "6263", "646566", "67686970"},
     {1, 1, 1, 1},
     {0, 2, 5, 9}},
    {"a given EOL string",
     "6162 7c7c 637c64 7c7c 65",
     80,
     0,
     "||",
     {"6162", "637c64", "65"},
     {2, 2, 0},
     {0, 4, 9}},
    {"a given EOL at the end of a full buffer",
     "6162636465 7c7c",
     4,
     6,
     "||",
     {"61626364", "65"},
     {0, 2},
     {0, 4}},
    {"control bytes inside a line",
     "4142434445464748 0c 494a4b4c4d4e4f50 00 51 0a 52 0a",
     80,
     0,
     nullptr,
     {"4142434445464748 0c 494a4b4c4d4e4f50 00 51", "52"},
     {1, 1},
     {0, 20}},
    {"a lone 1A ends the file", "61620a 1a", 80, 0, nullptr, {"6162"}, {1}, {0}},
    {"only a 1A", "1a", 80, 0, nullptr, {}, {}, {}},
};

class Lines : public FioTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(Lines, ReadBack) {
    const LineCase &c = GetParam();
    put("L.TXT", unhex(c.bytes));
    FFREC *f = mkfile("L", "TXT", FMODE_IN, RECFM_U, c.lrecl, c.bufsize);
    if (c.eol) seteolstr(f, c.eol);
    for (size_t i = 0; i < c.recs.size(); ++i) {
        EXPECT_EQ(hex(rd(f)), hexof(c.recs[i])) << "record " << i;
        EXPECT_EQ(f->eolseen, c.eolseen[i]) << "record " << i;
        EXPECT_EQ(f->rba, c.rba[i]) << "record " << i;
    }
    EXPECT_EQ(rd(f), "<eof>");
    EXPECT_EQ(f->reccnt, static_cast<int>(c.recs.size()));
    EXPECT_FALSE(f->ffstat & FST_OPEN) << "reading past the end closes the file";
}

INSTANTIATE_TEST_SUITE_P(Fio, Lines, ::testing::ValuesIn(lines),
                         [](const ::testing::TestParamInfo<LineCase> &i) {
                             std::string n = i.param.what;
                             for (char &ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST_F(FioTest, CutLineMarksTheFile) {
    put("C.TXT", "abcdef\ng\n");
    FFREC *f = mkfile("C", "TXT", FMODE_IN, RECFM_U, 5);
    EXPECT_EQ(rd(f), "abcde");
    EXPECT_TRUE(f->ffstat & FST_TRUNC);
    EXPECT_EQ(rd(f), "f");
    EXPECT_FALSE(f->ffstat & FST_TRUNC);
    EXPECT_EQ(f->maxrec, 5);
}

TEST_F(FioTest, EolNoReadsTheLengthAsked) {
    put("N.DAT", "abcdefgh");
    FFREC *f = mkfile("N", "DAT", FMODE_IN, RECFM_U, 80);
    seteolstr(f, "");
    f->curlrecl = 3;
    EXPECT_EQ(rd(f), "abc");
    f->curlrecl = 1;
    EXPECT_EQ(rd(f), "d");
    f->curlrecl = 3;
    EXPECT_EQ(rd(f), "efg");
    EXPECT_EQ(rd(f), "h") << "a short last record";
    EXPECT_EQ(f->eolseen, 0);
    EXPECT_EQ(rd(f), "<eof>");

    put("N0.DAT", "abc");
    FFREC *z = mkfile("N0", "DAT", FMODE_IN, RECFM_U, 80);
    seteolstr(z, "");
    z->curlrecl = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(rd(z), "<err>");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "vrkfio: Inval curr LRECL for EOL=NO input.  (Input) F=\"" + at("N0.DAT") + "\"\n");
}

TEST_F(FioTest, FixedRecordsWithAShortLastOne) {
    put("F.DAT", "abcdefgh12");
    FFREC *f = mkfile("F", "DAT", FMODE_IN, RECFM_F, 4, 6);
    EXPECT_EQ(rd(f), "abcd");
    EXPECT_EQ(rd(f), "efgh");
    EXPECT_EQ(rd(f), "12");
    EXPECT_EQ(f->reclen, 2);
    EXPECT_EQ(f->rba, 8);
    EXPECT_EQ(rd(f), "<eof>");
    EXPECT_EQ(f->rba, 10) << "at the end the address is the file size";
}

// A refill that finds no more data while records are still in the buffer
// does not make the file ended: its last record is read with the end of
// file still to come, and only the read after it finds the end (IF EOF
// tests the end). Each row's last record ends exactly where the file does,
// after a refill that brought nothing.
struct LastRecordCase {
    const char *what;
    int recfm;
    int lrecl;
    int bufsize;
    unsigned char ffstrm;
    const char *eol;  // null: any line end
    const char *disk;
    std::vector<std::string> records;
};

const LastRecordCase last_records[] = {
    {"F of 1 byte", RECFM_F, 1, 0, 0, nullptr, "616263", {"a", "b", "c"}},
    {"F to the buffer end", RECFM_F, 4, 8, 0, nullptr, "6161616162626262", {"aaaa", "bbbb"}},
    {"F short last", RECFM_F, 4, 8, 0, nullptr, "616161616262", {"aaaa", "bb"}},
    {"U ended by CR", RECFM_U, 8, 0, 0, nullptr, "61620d63640d", {"ab", "cd"}},
    {"U of 1-byte lines", RECFM_U, 8, 0, 0, nullptr, "610a620a", {"a", "b"}},
    {"U with EOL=;;", RECFM_U, 8, 0, 0, ";;", "61623b3b63643b3b", {"ab", "cd"}},
    {"V small records",
     RECFM_V,
     20,
     0,
     FSTRM_NOBDW,
     nullptr,
     "0005000061 0005000062",
     {"0005000061", "0005000062"}},
    {"V2 small records", RECFM_V2, 8, 0, 0, nullptr, "000161 000162", {"000161", "000162"}},
};

TEST_F(FioTest, TheLastRecordIsNotTheEndOfTheFile) {
    for (const LastRecordCase &c : last_records) {
        SCOPED_TRACE(c.what);
        put("L.DAT", fio::unhex(c.disk));
        FFREC *f = mkfile("L", "DAT", FMODE_IN, c.recfm, c.lrecl, c.bufsize);
        f->ffstrm = c.ffstrm;
        if (c.eol != nullptr) seteolstr(f, c.eol);
        for (const std::string &want : c.records) {
            std::string got = rd(f);
            EXPECT_EQ(c.recfm == RECFM_V || c.recfm == RECFM_V2 ? fio::hex(got) : got, want);
            EXPECT_FALSE(f->ffstat & FST_EOF) << "after " << want;
        }
        EXPECT_EQ(rd(f), "<eof>");
        EXPECT_TRUE(f->ffstat & FST_EOF);
        EXPECT_EQ(rd(f), "<eof>") << "and stays there";
    }
}

// In-stream data ends at a line "/*" (alone or followed by a blank), which
// stays unread.
TEST_F(FioTest, InStreamDataEndsAtSlashStar) {
    FILE *s = tmpfile();
    ASSERT_NE(s, nullptr);
    fputs("one\ntwo\n/* end\nafter\n", s);
    rewind(s);
    FFREC *f = mkfile("CARD", "", FMODE_IN, RECFM_U, 80);
    f->ffstrm = FSTRM_CARD;
    f->strm = s;
    EXPECT_EQ(rd(f), "one");
    EXPECT_EQ(rd(f), "two");
    EXPECT_EQ(rd(f), "<eof>");
    EXPECT_EQ(f->rba, 8) << "the end line's address";
    fclose(s);
}

TEST_F(FioTest, TerminalLinesEndAtSlashStar) {
    FILE *s = tmpfile();
    ASSERT_NE(s, nullptr);
    fputs("first\n/*\nnot read\n", s);
    rewind(s);
    FFREC *f = mkfile("CARD", "", FMODE_IN, RECFM_U, 80);
    f->ffstrm = FSTRM_STD | FSTRM_LINE;
    f->strm = s;
    EXPECT_EQ(rd(f), "first");
    EXPECT_EQ(rd(f), "<eof>");
    fclose(s);
}

TEST_F(FioTest, TabExpansion) {
    put("T.TXT", "a\tb\n\tc\nabcdefghij\tk\nab\n");
    FFREC *f = mkfile("T", "TXT", FMODE_IN, RECFM_U, 80);
    f->tabs = 8;
    char area[80];
    ASSERT_EQ(io(f, F_READ, area, sizeof area), area);
    EXPECT_EQ(std::string(area, f->reclen), "a       b");
    EXPECT_EQ(f->rba, 0);
    EXPECT_TRUE(f->fftab & FTAB_SEEN);
    ASSERT_EQ(io(f, F_READ, area, sizeof area), area);
    EXPECT_EQ(std::string(area, f->reclen), "        c");
    EXPECT_EQ(f->rba, 4) << "the address is the line's place on disk";
    ASSERT_EQ(io(f, F_READ, area, sizeof area), area);
    EXPECT_EQ(std::string(area, f->reclen), "abcdefghij      k");
    EXPECT_EQ(rd(f), "ab");
    EXPECT_FALSE(f->fftab & FTAB_SEEN);

    // Without an area, or with one too small for the expansion: an error.
    put("T2.TXT", "a\tb\n");
    for (int len : {0, 5}) {
        FFREC *g = mkfile("T2", "TXT", FMODE_IN, RECFM_U, 80);
        g->tabs = 8;
        testing::internal::CaptureStdout();
        EXPECT_EQ(io(g, F_READ, len ? area : nullptr, len), nullptr);
        EXPECT_EQ(
            testing::internal::GetCapturedStdout(),
            "vrkfio: TAB char expansion exceeds work area.  (Input) F=\"" + at("T2.TXT") + "\"\n");
    }
    // An internal read hands the line over unexpanded.
    FFREC *h = mkfile("T2", "TXT", FMODE_IN, RECFM_U, 80);
    h->tabs = 8;
    h->ffstrm = FSTRM_INTERN;
    EXPECT_EQ(rd(h), "a\tb");
}

TEST_F(FioTest, TabxpandTable) {
    struct {
        const char *src;
        int destlen;
        int width;
        const char *want;  // null: 0 expected
    } cases[] = {
        {"a\tb", 20, 8, "a       b"},
        {"\t", 20, 8, "        "},
        {"abcdefgh\t", 20, 8, "abcdefgh        "},
        {"ab\tc", 20, 4, "ab  c"},
        {"a\tb", 8, 8, nullptr},
        {"a\tb", 9, 8, "a       b"},
        {"abc", 2, 8, nullptr},
        {"a\t", 8, 8, "a       "},
    };
    for (auto &c : cases) {
        char out[32];
        int n = tabxpand(out, c.destlen, c.src, static_cast<int>(strlen(c.src)), '\t', c.width);
        if (!c.want)
            EXPECT_EQ(n, 0) << c.src;
        else
            EXPECT_EQ(std::string(out, n), c.want) << c.src;
    }
}

// FILL: a shorter record leaves the rest of the previous one's length filled.
TEST_F(FioTest, FillPadsToThePreviousLength) {
    put("P.TXT", std::string(30, 'a') + "\n" + std::string(10, 'b') + "\n");
    FFREC *f = mkfile("P", "TXT", FMODE_IN, RECFM_U, 80);
    f->ffopt = FOPT_FILL;
    f->fill = '*';
    char area[40];
    memset(area, '-', sizeof area);
    ASSERT_EQ(io(f, F_READ, area, sizeof area), area);
    ASSERT_EQ(io(f, F_READ, area, sizeof area), area);
    EXPECT_EQ(f->reclen, 10);
    EXPECT_EQ(std::string(area, 40), std::string(10, 'b') + std::string(20, '*') + "----------");
    // At the end the area takes fill over the last record's length.
    EXPECT_EQ(io(f, F_READ, area, sizeof area), nullptr);
    EXPECT_EQ(std::string(area, 40), std::string(30, '*') + "----------");
}

// ------------------------------------------------------------- update --

TEST_F(FioTest, UpdateInPlace) {
    put("U.TXT", "abc\r\ndef\nxyz\n");
    FFREC *f = mkfile("U", "TXT", FMODE_UPD, RECFM_U, 80);
    EXPECT_EQ(rd(f), "abc");
    char rec[] = "ABC";
    EXPECT_EQ(io(f, F_UPDATE, rec, 3), rec);
    EXPECT_EQ(rd(f), "def") << "reading goes on after the update";
    EXPECT_EQ(rd(f), "xyz");
    char rec2[] = "XYZ";
    EXPECT_EQ(io(f, F_UPDATE, rec2, 3), rec2);
    io(f, F_CLOSE);
    EXPECT_EQ(get("U.TXT"), "ABC\r\ndef\nXYZ\n");

    // MFV: the padding after a record is part of its place.
    std::string hdr = unhex("307e") + std::string(126, '\0');
    put("M.DAT", hdr + unhex("40016100 40026263 4001 6300"));
    FFREC *m = mkfile("M", "DAT", FMODE_UPD, RECFM_MFV, 0, 256);
    m->ffrdw = FRDW_STRIP;
    EXPECT_EQ(rd(m), "a");
    EXPECT_EQ(rd(m), "bc");
    char mrec[] = "BC";
    EXPECT_EQ(io(m, F_UPDATE, mrec, 2), mrec);
    io(m, F_CLOSE);
    EXPECT_EQ(hex(get("M.DAT").substr(128)), hexof("40016100 40024243 40016300"));

    // Nothing to rewrite; a file not open for update; an expanded line.
    FFREC *z = mkfile("U", "TXT", FMODE_UPD, RECFM_U, 80);
    z->reclen = 0;
    EXPECT_EQ(io(z, F_UPDATE, rec, 0), rec);
    FFREC *in = mkfile("U", "TXT", FMODE_IN, RECFM_U, 80);
    EXPECT_EQ(rd(in), "ABC");
    testing::internal::CaptureStdout();
    EXPECT_EQ(io(in, F_UPDATE, rec, 3), nullptr);
    EXPECT_EQ(
        testing::internal::GetCapturedStdout(),
        "vrkfio: UPDATE failed.  (Input) F=\"" + at("U.TXT") + "\": " + strerror(EBADF) + "\n");
    put("TAB.TXT", "a\tb\n");
    FFREC *t = mkfile("TAB", "TXT", FMODE_UPD, RECFM_U, 80);
    t->tabs = 8;
    char area[20];
    ASSERT_NE(io(t, F_READ, area, sizeof area), nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(io(t, F_UPDATE, area, t->reclen), nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(get("TAB.TXT"), "a\tb\n");
}

// Descriptor 0 is a descriptor like any other: a file that gets it (when
// standard input was closed) is written, updated and read by address.
TEST_F(FioTest, DescriptorZeroIsAFile) {
    int saved = dup(STDIN_FILENO);
    ASSERT_GE(saved, 0);
    close(STDIN_FILENO);
    FFREC *out = mkfile("Z", "DAT", FMODE_OUT, RECFM_F, 3);
    ASSERT_TRUE(wr(out, "abc"));
    EXPECT_EQ(out->fd, 0);
    ASSERT_TRUE(wr(out, "def"));
    io(out, F_CLOSE);
    EXPECT_EQ(out->fd, FF_FDCLOSED);
    EXPECT_EQ(get("Z.DAT"), "abcdef");

    FFREC *upd = mkfile("Z", "DAT", FMODE_UPD | FMODE_IN, RECFM_F, 3);
    upd->ffkey = FKEY_USED;
    upd->rba = 3;
    char *r = io(upd, F_READRBA);
    EXPECT_EQ(upd->fd, 0);
    ASSERT_NE(r, nullptr) << cmffcb.errmsg;
    EXPECT_EQ(std::string(r, 3), "def");
    char rec[] = "DEF";
    EXPECT_EQ(io(upd, F_UPDATE, rec, 3), rec);
    io(upd, F_CLOSE);
    EXPECT_EQ(get("Z.DAT"), "abcDEF");
    dup2(saved, STDIN_FILENO);
    close(saved);
}

// The whole records at the start of a buffer that a write put on the file
// only in part: what the file keeps of it, and what it counts.
TEST_F(FioTest, WholeRecordsOfAShortWrite) {
    struct {
        const char *what;
        int recfm;
        unsigned char ffstrm;
        const char *eol;  // null: the default line feed
        const char *bytes;
        int64_t at;  // file offset of the buffer
        int recs;
        int end;
    } cases[] = {
        {"F", RECFM_F, 0, nullptr, "616263 646566 6768", 0, 2, 6},
        {"lines", RECFM_U, 0, nullptr, "610a 62630a 64", 0, 2, 5},
        {"lines of a given end", RECFM_U, 0, "\r\n", "610d0a 620d", 0, 1, 3},
        {"EOL=NO", RECFM_U, 0, "", "616263", 0, 0, 0},
        {"V without blocks", RECFM_V, FSTRM_NOBDW, nullptr, "00050000 61 00060000 62", 0, 1, 5},
        {"a V block is whole or nothing", RECFM_V, 0, nullptr, "00090000 00050000 61", 0, 0, 0},
        {"V2", RECFM_V2, 0, nullptr, "0001 61 0002 6263 0003 64", 0, 2, 7},
        {"MFV after its header", RECFM_MFV, 0, nullptr, "40016100 400262", 512, 1, 4},
        {"a bad length ends the walk", RECFM_V2, 0, nullptr, "0001 61 ffff 62", 0, 1, 3},
        {"V2 of 4-byte little-endian lengths", RECFM_V2, 0, nullptr,
         "01000000 61 02000000 6263 05000000 63", 0, 2, 11},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        FFREC *f = mkfile("W", "DAT", FMODE_OUT, c.recfm, 3);
        f->ffstrm = c.ffstrm;
        if (c.eol) seteolstr(f, c.eol);
        if (strstr(c.what, "little-endian")) {
            f->rdwsize = 4;
            f->rdwform = FDSC_NUM4 | FDSC_LE | FDSC_DATA;
        }
        ffdsize(f);  // the layout in force, as an open settles it
        std::string b = unhex(c.bytes);
        int end = -1;
        EXPECT_EQ(ffwhole(f, b.data(), static_cast<int>(b.size()), c.at, &end), c.recs);
        EXPECT_EQ(end, c.end);
    }
    // The MFV header that leads the file is no record, and a cut inside it
    // keeps nothing.
    FFREC *m = mkfile("M", "DAT", FMODE_OUT, RECFM_MFV, 20);
    ffdsize(m);
    std::string hdr = unhex("307e") + std::string(126, '\0');
    std::string b = hdr + unhex("40016100");
    int end = -1;
    EXPECT_EQ(ffwhole(m, b.data(), static_cast<int>(b.size()), 0, &end), 1);
    EXPECT_EQ(end, 132);
    EXPECT_EQ(ffwhole(m, b.data(), 100, 0, &end), 0);
    EXPECT_EQ(end, 0);
}

// ------------------------------------------------------------ helpers --

TEST_F(FioTest, ValrdwTable) {
    FFREC f{};
    f.lrecl = 20;
    f.bufsize = 64;
    struct {
        const char *word;  // the word and the one after it
        int keylen;
        int blklen;
        unsigned char ffstrm;
        int want;
    } cases[] = {
        {"00140000 00000000", 0, 0, 0, 20},  // a record of lrecl
        {"00040000 00000000", 0, 0, 0, 4},   // an empty record
        {"00030000 00000000", 0, 0, 0, 3},   // too short: the caller rejects it
        {"00050100 00000000", 0, 0, 0, 0},   // bytes 2-3 must be zero
        {"00050000 00000000", 6, 0, 0, 0},   // shorter than the key
        {"00200000 00080000", 0, 0, 0, 32},  // a block: the next word is a record
        {"00200000 00030000", 0, 0, 0, 0},   // ... but not of 3
        {"00200000 00200000", 0, 0, 0, 0},   // ... nor a block again
        {"00200000 00080000", 0, 8, 0, 0},   // no block inside a block
        {"00200000 00080000", 0, 0, FSTRM_NOBDW, 0},
        {"00410000 00080000", 0, 0, 0, 0},  // a block beyond the buffer
    };
    for (auto &c : cases) {
        f.keylen = c.keylen;
        f.blklen = c.blklen;
        f.ffstrm = c.ffstrm;
        std::string w = unhex(c.word);
        EXPECT_EQ(valrdw(&f, w.data()), c.want) << c.word;
    }
    EXPECT_EQ(valmfv(unhex("307e").data()), 128);
    EXPECT_EQ(valmfv(unhex("4fff").data()), 4097);
    EXPECT_EQ(valmfv(unhex("4000").data()), 2);
}

TEST_F(FioTest, MatchmaskTable) {
    struct {
        const char *name;
        const char *mask;
        int want;
    } cases[] = {
        {"abc", "abc.*", 1},    {"abc.d", "abc.*", 1}, {"abc.txt", "abc.*", 1},
        {"abd", "abc.*", 0},    {"abc", "ab?", 1},     {"ab", "ab?", 1},
        {"ab", "a?c", 0},       {"x.txt", "*.txt", 1}, {"x.tx", "*.txt", 0},
        {"anything", "*.*", 1}, {"abc", "abc", 1},     {"abcd", "abc", 0},
        {"ABC", "abc", 0},      {"aXbXc", "*Xc", 1},   {"a", "*", 1},
    };
    for (auto &c : cases) EXPECT_EQ(matchmask(c.name, c.mask), c.want) << c.name << " " << c.mask;
}

}  // namespace

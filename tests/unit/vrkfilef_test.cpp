// File search and directory input on real directories: masks, sub-directory
// depth, the sort letters, the directory record's layout byte by byte,
// DIRDATA delivering each found file's records, FLAG EOM, drive forms and
// volumes. Expected records are put together here from the layout with the
// file's own status (stat, strftime), never from the program's output.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

#include "fio_harness.h"

using fio::FioTest;

namespace {

class DirTest : public FioTest {
  protected:
    // Makes a directory below the test directory.
    void mkd(const char *rel) const { ASSERT_EQ(mkdir(at(rel).c_str(), 0755), 0) << rel; }

    // Puts a file with permissions 0644 and modification time when.
    void putt(const char *rel, const std::string &bytes, time_t when = 1700000000) const {
        put(rel, bytes);
        chmod(at(rel).c_str(), 0644);
        struct timeval tv[2] = {{when, 0}, {when, 0}};
        utimes(at(rel).c_str(), tv);
    }

    // A directory file for the mask rel (under the test directory).
    FFREC *dirfile(const std::string &rel, int sort, int sub, bool data) {
        FFREC *f = mkfile("", "", FMODE_IN, RECFM_U, 0, 0);
        std::string mask = at(rel.c_str());
        size_t slash = mask.rfind('/');
        std::string path = mask.substr(0, slash + 1);
        std::string file = mask.substr(slash + 1);
        f->path = static_cast<char *>(vrkgcore(static_cast<int>(path.size()) + 1, 0, "pth"));
        memcpy(f->path, path.c_str(), path.size() + 1);
        size_t dot = file.rfind('.');
        std::string name = dot == std::string::npos ? file : file.substr(0, dot);
        std::string ext = dot == std::string::npos ? "" : file.substr(dot + 1);
        snprintf(f->name, sizeof f->name, "%s", name.c_str());
        snprintf(f->ext, sizeof f->ext, "%s", ext.c_str());
        f->org = ORG_DIR;
        f->dirparms = FF_DIRPARMS;
        f->dirsort = sort;
        f->subdirs = sub;
        if (data) f->ffdir |= FDIR_DIRDATA;
        return f;
    }

    // The directory record of a file in the test directory (rel: the path
    // below it), with the id, extension and edited size as the layout says.
    std::string dirrec(const char *rel, const char *id, const char *ext, const char *size) const {
        struct stat st;
        stat(at(rel).c_str(), &st);
        char stamp[32];
        strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M:%S", localtime(&st.st_mtime));
        char head[128];
        snprintf(head, sizeof head, "%s  %6o  %-8s.%-3s %15s  ", stamp,
                 static_cast<unsigned>(st.st_mode & 0xffff), id, ext, size);
        return std::string(head) + at(rel);
    }

    // Everything the directory file delivers up to its end; a directory
    // record shows as "D:" and the record.
    static std::vector<std::string> all(FFREC *d) {
        std::vector<std::string> out;
        for (int guard = 0; guard < 100; ++guard) {
            char *r = io(d, F_READ);
            if (!r) {
                if (cmffcb.errmsg) out.push_back("<err>");
                break;
            }
            std::string rec(r, d->reclen);
            out.push_back((d->ffdir & FDIR_DIRREC) ? "D:" + rec : rec);
        }
        return out;
    }

    // The names of the found files that a directory file delivers, in order.
    static std::vector<std::string> names(FFREC *d) {
        std::vector<std::string> out;
        for (const std::string &r : all(d))
            if (r.compare(0, 2, "D:") == 0) out.push_back(r.substr(r.rfind('/') + 1));
        return out;
    }
};

TEST_F(DirTest, DirdataSortedByName) {
    mkd("d");
    putt("d/b.txt", "b1\nb2\nb3\n");
    putt("d/a.txt", "a1\na2\n");
    putt("d/c.dat", "c1\n");
    FFREC *d = dirfile("d/*.txt", 'N', 0, true);
    std::vector<std::string> want = {
        "D:" + dirrec("d/a.txt", "a", "txt", "6"),
        "a1",
        "a2",
        "D:" + dirrec("d/b.txt", "b", "txt", "9"),
        "b1",
        "b2",
        "b3",
    };
    EXPECT_EQ(all(d), want);
    EXPECT_EQ(d->reccnt, 2) << "only directory records count";
    EXPECT_EQ(io(d, F_READ), nullptr) << "stays at its end";
    EXPECT_EQ(cmffcb.errmsg, nullptr);
    EXPECT_FALSE(d->ffstat & FST_NOTFND);
    ASSERT_NE(d->dirfcb, nullptr);
    EXPECT_EQ(d->dirfcb->entcount, 2);
}

TEST_F(DirTest, DirectoryRecordsOnlyAndIntoAnArea) {
    mkd("d");
    putt("d/one.txt", std::string(1234, 'x'));
    FFREC *d = dirfile("d/*.*", 0, 0, false);
    char area[400];
    memset(area, '#', sizeof area);
    char *r = io(d, F_READ, area, sizeof area);
    ASSERT_EQ(r, area);
    std::string want = dirrec("d/one.txt", "one", "txt", "1,234");
    EXPECT_EQ(std::string(area, d->reclen), want);
    EXPECT_EQ(d->reclen, 59 + static_cast<int>(at("d/one.txt").size()));
    EXPECT_TRUE(d->ffdir & FDIR_DIRREC);
    EXPECT_EQ(io(d, F_READ, area, sizeof area), nullptr);
    EXPECT_EQ(d->reccnt, 1);
}

TEST_F(DirTest, NoMatchReadsAsEmpty) {
    mkd("d");
    putt("d/a.dat", "x\n");
    FFREC *d = dirfile("d/*.txt", 0, 0, true);
    EXPECT_EQ(io(d, F_READ), nullptr);
    EXPECT_EQ(cmffcb.errmsg, nullptr);
    EXPECT_TRUE(d->ffstat & FST_NOTFND);
    EXPECT_EQ(io(d, F_READ), nullptr);
    FFREC *missing = dirfile("nosuch/*.txt", 0, 0, false);
    EXPECT_EQ(io(missing, F_READ), nullptr);
    EXPECT_TRUE(missing->ffstat & FST_NOTFND);
}

TEST_F(DirTest, SubDirectoriesToTheDepthAsked) {
    mkd("d");
    mkd("d/s1");
    mkd("d/s1/s2");
    putt("d/x.txt", "x\n");
    putt("d/s1/y.txt", "y\n");
    putt("d/s1/s2/z.txt", "z\n");
    struct {
        int sub;
        std::vector<std::string> want;
    } cases[] = {{0, {"x.txt"}}, {1, {"x.txt", "y.txt"}}, {256, {"x.txt", "y.txt", "z.txt"}}};
    for (auto &c : cases) {
        cmffcb = FFCB{};
        EXPECT_EQ(names(dirfile("d/*.txt", 0, c.sub, false)), c.want) << c.sub;
    }
    // A "name/../" step is taken out of the mask.
    cmffcb = FFCB{};
    EXPECT_EQ(names(dirfile("d/s1/../*.txt", 0, 0, false)), std::vector<std::string>{"x.txt"});
}

// A sub-directory that cannot be opened is tried six times, reported on
// the log (standard error here) and skipped; the rest of the search goes on.
TEST_F(DirTest, UnreadableSubDirectoryIsSkipped) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop the super-user";
    mkd("d");
    mkd("d/locked");
    putt("d/a.txt", "a\n");
    putt("d/locked/b.txt", "b\n");
    chmod(at("d/locked").c_str(), 0);
    testing::internal::CaptureStderr();
    std::vector<std::string> got = names(dirfile("d/*.txt", 0, 1, false));
    std::string out = testing::internal::GetCapturedStderr();
    chmod(at("d/locked").c_str(), 0755);
    EXPECT_EQ(got, std::vector<std::string>{"a.txt"});
    EXPECT_EQ(out, "vrkfilef: opendir() was retried 5 times on dir: " + at("d/locked/") +
                       "\n                 All attempts failed.\n");
}

// An entry whose status cannot be had (a directory that may be listed but
// not searched) is logged; its text ends its line, so the log's next line
// starts on a line of its own.
TEST_F(DirTest, AnEntryWithoutStatusIsLoggedOnALineOfItsOwn) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop the super-user";
    mkd("d");
    mkd("d/listonly");
    putt("d/listonly/b.txt", "b\n");
    chmod(at("d/listonly").c_str(), 0444);
    testing::internal::CaptureStderr();
    names(dirfile("d/*.txt", 0, 1, false));
    std::string out = testing::internal::GetCapturedStderr();
    chmod(at("d/listonly").c_str(), 0755);
    std::string want = "Path=" + at("d/listonly/b.txt") + "\n";
    EXPECT_NE(out.find("vrkfilef:  lstat() err="), std::string::npos) << out;
    EXPECT_NE(out.find(want), std::string::npos) << out;
}

TEST_F(DirTest, SortLetters) {
    mkd("d");
    putt("d/small.b", "1", 1700000300);
    putt("d/big.c", std::string(300, 'x'), 1700000100);
    putt("d/mid.a", std::string(20, 'x'), 1700000200);
    struct {
        int letter;
        std::vector<std::string> want;
    } cases[] = {
        {'S', {"big.c", "mid.a", "small.b"}}, {'D', {"small.b", "mid.a", "big.c"}},
        {'E', {"mid.a", "small.b", "big.c"}}, {'N', {"big.c", "mid.a", "small.b"}},
        {'n', {"big.c", "mid.a", "small.b"}},
    };
    for (auto &c : cases) {
        cmffcb = FFCB{};
        EXPECT_EQ(names(dirfile("d/*.*", c.letter, 0, false)), c.want) << char(c.letter);
    }
}

TEST_F(DirTest, BadSortLetterLeavesTheOrder) {
    FFCB fcb{};
    vrkffmake(&fcb)->fsize = 1;
    testing::internal::CaptureStderr();
    fcb.dirsort = 'X';
    EXPECT_EQ(vrkfilesort(&fcb), 88);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "vrkfilef: Sort Type inval.  \n");
    EXPECT_STREQ(fcb.errmsg, "Sort Type inval.");
}

TEST_F(DirTest, NamesOfFoundFiles) {
    mkd("d");
    putt("d/verylongname.text", "");
    putt("d/.profile", "");
    putt("d/abc.", "");
    putt("d/ab.cd", "");
    FFREC *d = dirfile("d/*", 'N', 0, false);
    std::vector<std::string> want = {
        "D:" + dirrec("d/.profile", ".profile", "", "0"),
        "D:" + dirrec("d/ab.cd", "ab", "cd", "0"),
        "D:" + dirrec("d/abc.", "abc.", "", "0"),
        "D:" + dirrec("d/verylongname.text", "verylon*", "te*", "0"),
    };
    EXPECT_EQ(all(d), want);
}

TEST_F(DirTest, SizeBeyond31Bits) {
    mkd("d");
    putt("d/huge.bin", "");
    ASSERT_EQ(truncate(at("d/huge.bin").c_str(), 3000000000LL), 0);
    FFREC *d = dirfile("d/*.bin", 0, 0, false);
    char *r = io(d, F_READ);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::string(r + 42, 15), "  3,000,000,000");
}

TEST_F(DirTest, FlagEomClosesTheFoundFile) {
    mkd("d");
    putt("d/a.txt", "a1\na2\na3\n");
    putt("d/b.txt", "b1\n");
    FFREC *d = dirfile("d/*.txt", 'N', 0, true);
    ASSERT_NE(io(d, F_READ), nullptr);  // the directory record of a.txt
    char *r = io(d, F_READ);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::string(r, d->reclen), "a1");
    FFREC *a = d->dirfcb->ffcur;
    EXPECT_TRUE(a->ffstat & FST_OPEN);
    EXPECT_EQ(a->dirrec, d);
    EXPECT_TRUE(a->ffdir & FDIR_FOUND);
    d->ffdir |= FDIR_CLOSENXT;  // FLAG EOM
    std::vector<std::string> want = {"D:" + dirrec("d/b.txt", "b", "txt", "3"), "b1"};
    EXPECT_EQ(all(d), want);
    EXPECT_FALSE(a->ffstat & FST_OPEN);
}

TEST_F(DirTest, DriveFormsSearchDirectoriesNamedByTheLetters) {
    ASSERT_EQ(chdir(dir), 0);
    mkd("C");
    mkd("C/x");
    mkd("D");
    mkd("D/x");
    putt("C/x/c1.txt", "c\n");
    putt("D/x/d1.txt", "d\n");
    FFCB fcb{};
    char mask[] = "CD:/x/*.txt";
    fcb.mask = mask;
    fcb.dirparms = FF_DIRPARMS;
    std::vector<std::string> found;
    for (FFREC *f = vrkfilefirst(&fcb); f; f = vrkfilenext(&fcb)) {
        found.push_back(std::string(f->path) + f->fndname);
        f->name[0] = '\0';
    }
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    std::string base = cwd;
    EXPECT_EQ(found, (std::vector<std::string>{base + "/C/x/c1.txt", base + "/D/x/d1.txt"}));
    EXPECT_STREQ(fcb.maskname, "*.txt");
    ASSERT_NE(fcb.vv1st, nullptr);
    EXPECT_EQ(fcb.vv1st->vvdrive, '/');
    EXPECT_EQ(std::string(fcb.vv1st->vvcurdir), base + "/");
    PPREC *p = vrkfilepath(&fcb, (base + "/D/x/").c_str());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->ppflags & 1, 1);
    EXPECT_EQ(p->ppdepth, 0);
}

TEST_F(DirTest, Volumes) {
    FFCB fcb{};
    char host[256] = "";
    gethostname(host, sizeof host);
    std::string label = host[0] ? host : "no label";
    label.resize(31, ' ');
    VVREC *net = vrkfilevol(&fcb, "//srv/share/dir/");
    ASSERT_NE(net, nullptr);
    EXPECT_STREQ(net->vvunc, "//srv/share/");
    EXPECT_STREQ(net->vvcurdir, "UNC_Cur_Dir_Unknown");
    EXPECT_EQ(std::string(net->vvlabel), label);
    EXPECT_EQ(vrkfilevol(&fcb, "//SRV/share/other/"), net) << "the same share";
    EXPECT_EQ(vrkfilevol(&fcb, "//srv"), nullptr) << "no share";
    VVREC *c = vrkfilevol(&fcb, "C:/x/");
    VVREC *a = vrkfilevol(&fcb, "A:/y/");
    EXPECT_EQ(c->vvdrive, 'C');
    EXPECT_EQ(fcb.vvcur, a);
    EXPECT_EQ(vrkfilevol(&fcb, "C:/z/"), c);
    // Drives in letter order, then the network volume.
    EXPECT_EQ(fcb.vv1st, a);
    EXPECT_EQ(a->next, c);
    EXPECT_EQ(c->next, net);
}

}  // namespace

// A pipe that the mask matches is listed but not read: opening it would wait
// for a writer that never comes.
TEST_F(DirTest, DirdataSkipsTheDataOfAPipe) {
    mkd("d");
    putt("d/a.txt", "a1\n");
    ASSERT_EQ(mkfifo(at("d/b.txt").c_str(), 0644), 0);
    putt("d/c.txt", "c1\n");
    FFREC *d = dirfile("d/*.txt", 'N', 0, true);
    std::vector<std::string> got = all(d);
    std::vector<std::string> data;
    for (const std::string &r : got)
        if (r.compare(0, 2, "D:") != 0) data.push_back(r);
    EXPECT_EQ(data, (std::vector<std::string>{"a1", "c1"}));
    EXPECT_EQ(names(dirfile("d/*.txt", 'N', 0, false)),
              (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
}

// Shared fixture of the record file I/O tests: a fresh temporary directory
// per test, file records made through vrkffmake in the common FFCB, and
// byte helpers to put files on disk and compare what lands there with hex
// worked out by hand.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "vrkfio.h"
#include "vrkgcore.h"

namespace fio {

// Bytes from a hex text; blanks are only for reading.
inline std::string unhex(const char *hex) {
    std::string out;
    int hi = -1;
    for (const char *p = hex; *p; ++p) {
        if (*p == ' ') continue;
        int v = isdigit(static_cast<unsigned char>(*p)) ? *p - '0' : (tolower(*p) - 'a' + 10);
        if (hi < 0) {
            hi = v;
        } else {
            out += static_cast<char>(hi * 16 + v);
            hi = -1;
        }
    }
    return out;
}

// Lower-case hex of bytes, no blanks.
inline std::string hex(const std::string &bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (unsigned char b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

inline std::string hexof(const char *hexwithblanks) {
    return hex(unhex(hexwithblanks));
}

inline int rmone(const char *path, const struct stat *, int, struct FTW *) {
    return remove(path);
}

class FioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        snprintf(dir, sizeof dir, "%s/fioXXXXXX", getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp");
        ASSERT_NE(mkdtemp(dir), nullptr);
        ASSERT_NE(getcwd(oldcwd, sizeof oldcwd), nullptr);
        cmffcb = FFCB{};
    }
    void TearDown() override {
        if (chdir(oldcwd) != 0) ADD_FAILURE() << "cannot return to " << oldcwd;
        nftw(dir, rmone, 16, FTW_DEPTH | FTW_PHYS);
        cmffcb = FFCB{};
    }

    // Starts the chain of file records anew. A run knows each file by one
    // record; records that earlier steps of a test left for the same file
    // would be other files of the run under the same name, which a run may
    // not write.
    static void forget() { cmffcb = FFCB{}; }

    // Full name of a file in the test directory.
    std::string at(const char *name) const { return std::string(dir) + "/" + name; }

    // A file record for name.ext in the test directory, current in cmffcb.
    FFREC *mkfile(const char *name, const char *ext, int mode, int recfm, int lrecl = 0,
                  int bufsize = 0) {
        FFREC *f = vrkffmake(&cmffcb);
        std::string path = std::string(dir) + "/";
        f->path = static_cast<char *>(vrkgcore(static_cast<int>(path.size()) + 1, 0, "pth"));
        memcpy(f->path, path.c_str(), path.size() + 1);
        snprintf(f->name, sizeof f->name, "%s", name);
        snprintf(f->ext, sizeof f->ext, "%s", ext);
        f->mode = static_cast<unsigned char>(mode);
        f->recfm = recfm;
        f->lrecl = lrecl;
        f->bufsize = bufsize;
        return f;
    }

    // Sets the line-end string of f (eol given; "" is EOL=NO).
    static void seteolstr(FFREC *f, const std::string &eol) {
        f->eol = static_cast<char *>(vrkgcore(static_cast<int>(eol.size()) + 1, 0, "eol"));
        memcpy(f->eol, eol.data(), eol.size());
        f->eollen = static_cast<int>(eol.size());
    }

    void put(const char *name, const std::string &bytes) const {
        FILE *fp = fopen(at(name).c_str(), "wb");
        ASSERT_NE(fp, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), fp);
        fclose(fp);
    }

    std::string get(const char *name) const {
        std::string out;
        FILE *fp = fopen(at(name).c_str(), "rb");
        if (!fp) return "<missing>";
        char chunk[4096];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, fp)) > 0) out.append(chunk, n);
        fclose(fp);
        return out;
    }

    // Calls vrkfio on f.
    static char *io(FFREC *f, int fn, char *area = nullptr, int len = 0) {
        cmffcb.ffcur = f;
        return vrkfio(&cmffcb, fn, area, len);
    }

    // Writes one record of bytes; true on success.
    static bool wr(FFREC *f, const std::string &bytes) {
        std::string copy = bytes;
        f->reclen = static_cast<int>(copy.size());
        return io(f, F_WRITE, copy.data(), static_cast<int>(copy.size())) != nullptr;
    }

    // Reads the next record without an area; "<eof>" at end, "<err>" on error.
    static std::string rd(FFREC *f) {
        char *r = io(f, F_READ);
        if (!r) return cmffcb.errmsg ? "<err>" : "<eof>";
        return std::string(r, f->reclen);
    }

    // Reads records of f until the error that text names, goodrecs of them
    // first: the text must be the file's errtext and the call's errmsg, and
    // the line on standard output must say it with the file's name.
    void readerror(FFREC *f, int goodrecs, const char *text, const char *name) {
        for (int i = 0; i < goodrecs; ++i) EXPECT_NE(rd(f), "<err>") << "record " << i;
        testing::internal::CaptureStdout();
        EXPECT_EQ(rd(f), "<err>");
        std::string said = testing::internal::GetCapturedStdout();
        EXPECT_STREQ(cmffcb.errmsg, text);
        EXPECT_STREQ(f->errtext, text);
        EXPECT_EQ(said, std::string("vrkfio: ") + text + "  (Input) F=\"" + at(name) + "\"\n");
    }

    char dir[PATH_MAX];
    char oldcwd[PATH_MAX];
};

}  // namespace fio

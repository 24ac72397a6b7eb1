// Background writing of output buffers: the bytes on disk are those of
// direct writes, devices and streams are written directly, everything
// handed over is on the file after a drain, and a background write that
// fails is reported by the next buffer write or by the close.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

#include "fio_harness.h"

using fio::FioTest;

namespace {

// The writer runs only where the process may use two processors or more.
bool background_possible() {
    cpu_set_t cpus;
    return sched_getaffinity(0, sizeof cpus, &cpus) != 0 || CPU_COUNT(&cpus) >= 2;
}

class BackgroundTest : public FioTest {
  protected:
    // Size of a file in the test directory, -1 when it cannot be seen.
    long long size_of(const char *name) const {
        struct stat st;
        return stat(at(name).c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
    }
};

// Numbered lines, n of them.
std::string numbered(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "record " + std::to_string(i) + " of the background test\n";
    return text;
}

TEST_F(BackgroundTest, DiskOutputGoesToTheBackgroundWithTheSameBytes) {
    struct Case {
        int recfm;
        int lrecl;
    } cases[] = {{RECFM_U, 80}, {RECFM_F, 40}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.recfm == RECFM_U ? "U" : "F");
        forget();
        FFREC *f = mkfile("BIG", "OUT", FMODE_OUT, c.recfm, c.lrecl);
        std::string expect;
        // Records of at least 30 bytes: more than five transfers in all.
        int records = 5 * FF_IOLEN / 30;
        for (int i = 0; i < records; ++i) {
            std::string r = "record " + std::to_string(i) + " of the background test";
            ASSERT_TRUE(wr(f, r)) << "record " << i;
            expect += c.recfm == RECFM_U ? r + "\n" : r + std::string(c.lrecl - r.size(), ' ');
            if (i == 0) {
                EXPECT_EQ(f->ffw != nullptr, background_possible())
                    << "a disk file is written in the background";
            }
        }
        // Everything handed over is on the file once the writer is drained.
        vrkfio_drain();
        EXPECT_EQ(size_of("BIG.OUT"), f->bufpos);
        EXPECT_GT(f->bufpos, 4LL * FF_IOLEN);
        io(f, F_CLOSE);
        EXPECT_EQ(cmffcb.errmsg, nullptr);
        EXPECT_EQ(f->ffw, nullptr) << "the close gives the buffers back";
        EXPECT_EQ(f->errcode, 0);
        EXPECT_TRUE(get("BIG.OUT") == expect) << "the file differs";
    }
}

// An abrupt end of the run puts every record handed to an output file on
// its file: the buffers with the writer, the last one being filled, a file
// written directly; an input file open at the time is left as it is.
TEST_F(BackgroundTest, AnAbruptEndPutsEveryRecordOnItsFile) {
    put("IN.DAT", "abcdef");
    FFREC *in = mkfile("IN", "DAT", FMODE_IN, RECFM_F, 3);
    FFREC *big = mkfile("BIG", "OUT", FMODE_OUT, RECFM_U, 80);
    FFREC *small = mkfile("SMALL", "OUT", FMODE_OUT, RECFM_F, 4);
    std::string expect;
    for (int i = 0; i < 60000; ++i) {
        std::string r = "record " + std::to_string(i) + " of the background test";
        ASSERT_TRUE(wr(big, r)) << "record " << i;
        expect += r + "\n";
    }
    ASSERT_TRUE(wr(small, "ab"));
    ASSERT_EQ(rd(in), "abc");
    EXPECT_LT(size_of("BIG.OUT"), static_cast<long long>(expect.size())) << "some is held back";
    EXPECT_EQ(size_of("SMALL.OUT"), 0);
    vrkfio_end(&cmffcb);
    EXPECT_TRUE(get("BIG.OUT") == expect) << "the file differs";
    EXPECT_EQ(get("SMALL.OUT"), "ab  ");
    EXPECT_FALSE(big->ffstat & FST_OPEN);
    EXPECT_TRUE(in->ffstat & FST_OPEN) << "input is left to the end of the process";
    EXPECT_EQ(cmffcb.ffcur, in) << "the current file is what it was";
    io(in, F_CLOSE);
}

TEST_F(BackgroundTest, DevicesAreWrittenDirectly) {
    FFREC *dev = mkfile("null", "", FMODE_OUT, RECFM_U, 80);
    dev->path = const_cast<char *>("/dev/");
    ASSERT_TRUE(wr(dev, "to the device"));
    EXPECT_EQ(dev->ffw, nullptr);
    io(dev, F_CLOSE);
    dev->path = nullptr;
}

// The extra buffers are bounded: past 32 files at once, files are written
// directly, with the same bytes.
TEST_F(BackgroundTest, ManyFilesAtOnceAreBounded) {
    const int files = 40;
    FFREC *f[files];
    for (int i = 0; i < files; ++i) {
        std::string name = std::string("F").append(std::to_string(i));
        f[i] = mkfile(name.c_str(), "OUT", FMODE_OUT, RECFM_U, 80);
        ASSERT_TRUE(wr(f[i], "file " + std::to_string(i)));
        EXPECT_EQ(f[i]->ffw != nullptr, i < 32 && background_possible()) << "file " << i;
    }
    for (int i = 0; i < files; ++i) io(f[i], F_CLOSE);
    for (int i = 0; i < files; ++i) {
        std::string name = std::string("F").append(std::to_string(i)).append(".OUT");
        EXPECT_EQ(get(name.c_str()), "file " + std::to_string(i) + "\n");
    }
    // Their rings are back: a new file is written in the background again.
    FFREC *again = mkfile("AGAIN", "OUT", FMODE_OUT, RECFM_U, 80);
    ASSERT_TRUE(wr(again, "again"));
    EXPECT_EQ(again->ffw != nullptr, background_possible());
    io(again, F_CLOSE);
}

// A file size limit makes the writes past it fail.
class SizeLimitTest : public BackgroundTest {
  protected:
    void SetUp() override {
        BackgroundTest::SetUp();
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        old_handler = signal(SIGXFSZ, SIG_IGN);  // the failing write returns an error instead
    }
    void TearDown() override {
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, old_handler);
        BackgroundTest::TearDown();
    }
    void limit(rlim_t bytes) {
        struct rlimit lim = saved;
        lim.rlim_cur = bytes;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
    }
    struct rlimit saved {};
    void (*old_handler)(int) = nullptr;
};

// The second buffer fails in the background: a later buffer write reports
// it, its record is refused, and the close then completes.
TEST_F(SizeLimitTest, AFailureIsReportedByALaterBufferWrite) {
    FFREC *f = mkfile("LIM", "OUT", FMODE_OUT, RECFM_U, 80);
    limit(FF_IOLEN + FF_IOLEN / 2);
    // Lines of at least 30 bytes, four transfers more than the ring holds:
    // the limit is met in the second transfer, and a buffer can be filled
    // again only once the writer has finished with it, so whatever the
    // writer's pace some buffer is handed over after the failure.
    std::string lines = numbered((FFWRING::BUFS + 4) * FF_IOLEN / 30);
    int failed_at = -1;
    size_t at = 0;
    for (int i = 0; at < lines.size(); ++i) {
        size_t end = lines.find('\n', at);
        if (!wr(f, lines.substr(at, end - at))) {
            failed_at = i;
            break;
        }
        at = end + 1;
    }
    ASSERT_GE(failed_at, 0) << "no write failed";
    EXPECT_STREQ(cmffcb.errmsg, "Write failed.");
    EXPECT_EQ(f->errcode, FF_ERRWRITE);
    EXPECT_EQ(f->errsys, EFBIG) << "the system's reason, also from the background writer";
    io(f, F_CLOSE);
    EXPECT_EQ(cmffcb.errmsg, nullptr) << "the failure is reported once";
    EXPECT_FALSE(f->ffstat & FST_OPEN);
    // The file holds whole lines only, as many as the file counts.
    std::string disk = get("LIM.OUT");
    ASSERT_FALSE(disk.empty());
    EXPECT_EQ(disk.back(), '\n');
    EXPECT_EQ(f->reccnt, std::count(disk.begin(), disk.end(), '\n'));
    EXPECT_EQ(disk, lines.substr(0, disk.size()));
}

// Only the last buffers fail: the close reports it. The record the limit
// cut in two is taken off the file, and the file counts what it holds.
TEST_F(SizeLimitTest, AFailureOfTheLastBuffersIsReportedByTheClose) {
    if (!background_possible()) GTEST_SKIP() << "written directly on one processor";
    FFREC *f = mkfile("LIM", "OUT", FMODE_OUT, RECFM_F, 100);
    limit(FF_IOLEN + 1000);
    for (int i = 0; i < (2 * FF_IOLEN + 5000) / 100; ++i)
        ASSERT_TRUE(wr(f, "x")) << "record " << i << ": " << cmffcb.errmsg;
    io(f, F_CLOSE);
    EXPECT_STREQ(cmffcb.errmsg, "Write final buf failed.");
    EXPECT_EQ(f->errcode, FF_ERRWRITE);
    EXPECT_EQ(f->errsys, EFBIG);
    EXPECT_EQ(size_of("LIM.OUT"), (FF_IOLEN + 1000) / 100 * 100);
    EXPECT_EQ(f->reccnt, (FF_IOLEN + 1000) / 100);
}

}  // namespace

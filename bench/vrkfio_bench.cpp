// Sequential copy through vrkfio compared with a plain read/write loop (what
// cat does) on the same generated file. Each benchmark reads the whole
// input and writes a copy; the byte rate is what to compare.
//
//   cmake -S . -B build-bench -DQVL_BENCH=ON -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-bench --target vrkfio_bench && build-bench/bench/vrkfio_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "vrkfio.h"
#include "vrkgcore.h"

namespace {

enum : int {
    BENCH_LINES = 400000,   // lines of the text input (about 20 MB)
    BENCH_FLRECL = 80,      // record length of the fixed input
    BENCH_CATBUF = 131072,  // buffer of the plain copy
};

std::string benchdir;  // where the inputs and copies live

// Writes the inputs once: lines of 1 to 99 characters, and the same bytes
// as fixed 80-byte records.
void makeinputs() {
    if (!benchdir.empty()) return;
    char tmpl[] = "/tmp/qvlbenchXXXXXX";
    if (!mkdtemp(tmpl)) abort();
    benchdir = tmpl;
    FILE *fp = fopen((benchdir + "/IN.TXT").c_str(), "wb");
    unsigned seed = 12345;
    for (int i = 0; i < BENCH_LINES; ++i) {
        seed = seed * 1103515245u + 12345u;
        int n = 1 + static_cast<int>((seed >> 16) % 99);
        for (int k = 0; k < n; ++k) fputc('a' + (k + i) % 26, fp);
        fputc('\n', fp);
    }
    fclose(fp);
    if (system(("cp " + benchdir + "/IN.TXT " + benchdir + "/IN.F").c_str()) != 0) abort();
}

// A file record of the bench directory in the common FFCB.
FFREC *benchfile(const char *name, const char *ext, int mode, int recfm, int lrecl, int bufsize) {
    FFREC *f = vrkffmake(&cmffcb);
    std::string path = benchdir + "/";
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

// Copies IN.<inext> to OUT.<outext> record by record, the record handed
// over in place; returns the bytes read.
int64_t vrkcopy(const char *inext, int inrecfm, int outrecfm, int lrecl, int bufsize) {
    cmffcb = FFCB{};
    FFREC *in = benchfile("IN", inext, FMODE_IN, inrecfm, lrecl, bufsize);
    FFREC *out = benchfile("OUT", "CPY", FMODE_OUT, outrecfm, lrecl, bufsize);
    out->ffstat &= ~FST_TRUNC;
    for (;;) {
        cmffcb.ffcur = in;
        char *rec = vrkfio(&cmffcb, F_READ, nullptr, 0);
        if (!rec) break;
        out->reclen = in->reclen;
        cmffcb.ffcur = out;
        if (!vrkfio(&cmffcb, F_WRITE, rec, in->reclen)) abort();
    }
    cmffcb.ffcur = out;
    vrkfio(&cmffcb, F_CLOSE, nullptr, 0);
    return in->bufpos;
}

void BM_CopyLines(benchmark::State &state) {
    makeinputs();
    int64_t bytes = 0;
    for (auto _ : state)
        bytes += vrkcopy("TXT", RECFM_U, RECFM_U, 100, static_cast<int>(state.range(0)));
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_CopyLines)->Arg(2048)->Arg(65536);

void BM_CopyLinesToBlocks(benchmark::State &state) {
    makeinputs();
    int64_t bytes = 0;
    for (auto _ : state) bytes += vrkcopy("TXT", RECFM_U, RECFM_V, 104, 65536);
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_CopyLinesToBlocks);

void BM_CopyFixed(benchmark::State &state) {
    makeinputs();
    int64_t bytes = 0;
    for (auto _ : state)
        bytes += vrkcopy("F", RECFM_F, RECFM_F, BENCH_FLRECL, static_cast<int>(state.range(0)));
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_CopyFixed)->Arg(2048)->Arg(65536);

// The baseline: read and write whole buffers, as cat does.
void BM_PlainCopy(benchmark::State &state) {
    makeinputs();
    static char buf[BENCH_CATBUF];
    int64_t bytes = 0;
    for (auto _ : state) {
        int in = open((benchdir + "/IN.TXT").c_str(), O_RDONLY);
        int out = open((benchdir + "/OUT.CAT").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        ssize_t n;
        while ((n = read(in, buf, sizeof buf)) > 0) {
            if (write(out, buf, n) != n) abort();
            bytes += n;
        }
        close(in);
        close(out);
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_PlainCopy);

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!benchdir.empty() && system(("rm -rf " + benchdir).c_str()) != 0) return 1;
    return 0;
}

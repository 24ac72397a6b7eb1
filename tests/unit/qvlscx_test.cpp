// Record compression and expansion: the compressed form byte for byte, its
// header forms at their boundaries, round trips over random records, every
// fault of the operation, in-place work and operands evaluated as for MOVE,
// and targets that are never written past, also by EXPAND of damaged input.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "qvlcm.h"
#include "qvlcn.h"
#include "qvlerr.h"
#include "qvlfld.h"
#include "qvlscx.h"
#include "qvlss.h"

namespace {

using Bytes = std::vector<unsigned char>;

const int GUARD = 16;                  // guard bytes on each side of a target
const unsigned char GUARDBYTE = 0xA5;  // what the guards hold

char uxarea[CM_UX_LEN];  // the user exchange area of these tests

// Bytes from a text, for readable cases.
Bytes text(const std::string &s) {
    return Bytes(s.begin(), s.end());
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes &p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// n bytes without two equal neighbours: a literal however long.
Bytes distinct(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>('A' + i % 26);
    return b;
}

// The exit status a compression fault ends the process with.
int faultstatus(int n) {
    return (23700 + n) & 0xFF;
}

// A node of COMPRESS or EXPAND with a target and a source in the record,
// and a current record that these tests point where they need it.
struct Node {
    CN cn{};
    FLD dst{};
    FLD src{};
    Node(int op) {
        cn.type1 = CN1_NOW;
        cn.type2 = op;
        cn.selid = 3;
        cn.cnfld1 = &dst;
        cn.cnfld3 = &src;
        dst.fdpkind = POS_NUM;
        src.fdpkind = POS_NUM;
        cnc = &cn;
        ux = uxarea;
        std::memset(uxarea, 0, sizeof uxarea);
    }
};

// A target of `len` bytes between guard bytes; the current record starts at
// the target so that it lies in the record.
struct Target {
    Bytes block;
    explicit Target(size_t len) : block(len + 2 * GUARD, GUARDBYTE) {
        setcir(reinterpret_cast<char *>(at()));
        aasetrecarea(static_cast<int>(len));
    }
    unsigned char *at() { return block.data() + GUARD; }
    size_t len() const { return block.size() - 2 * GUARD; }
    bool guards_intact() const {
        for (int i = 0; i < GUARD; ++i)
            if (block[i] != GUARDBYTE || block[block.size() - 1 - i] != GUARDBYTE) return false;
        return true;
    }
    Bytes written(int n) { return Bytes(at(), at() + n); }
};

// Runs operation `op` from `in` into a guarded target of `dstlen` bytes (the
// source is a heap block of its exact length); returns what was written.
Bytes run(int op, const Bytes &in, size_t dstlen) {
    Node node(op);
    Target t(dstlen);
    Bytes source(in);  // exactly as long as the input: reading past it is caught
    cmp3 = reinterpret_cast<char *>(source.data());
    cml3 = static_cast<int>(source.size());
    cmp1 = reinterpret_cast<char *>(t.at());
    cml1 = static_cast<int>(dstlen);
    cmlrecl = -7;
    EXPECT_EQ(qvlscx(), 0);
    EXPECT_TRUE(t.guards_intact());
    EXPECT_EQ(cmget4(ux + UX_LRECL), cmlrecl);
    EXPECT_GE(cmlrecl, 0);
    EXPECT_LE(static_cast<size_t>(cmlrecl), dstlen);
    return t.written(cmlrecl);
}

Bytes compress(const Bytes &in, size_t dstlen) {
    return run(CN2_COMPRESS, in, dstlen);
}
Bytes expand(const Bytes &in, size_t dstlen) {
    return run(CN2_EXPAND, in, dstlen);
}

// Enough room for the compressed form of n bytes.
size_t roomfor(size_t n) {
    return 2 * n + 16;
}

// Runs `fn` in a child process; returns its exit status, or 1000 plus the
// signal that ended it. The child's logic-error line goes to /dev/null.
template <typename Fn>
int inchild(Fn fn) {
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        cmlogfil = fopen("/dev/null", "w");
        fn();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) return 1000 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

}  // namespace

// ---------------------------------------------------------------------------
// COMPRESS writes the elements and the end marker byte for byte.

TEST(Compress, WritesTheElementsByteForByte) {
    struct Case {
        const char *what;
        Bytes in;
        Bytes out;
    };
    const Bytes z5000(5000, 'Z');
    const Case cases[] = {
        {"literal, blanks, other run",
         text("AB     CCCC"),
         {0x01, 0x41, 0x42, 0x44, 0xC3, 0x43, 0xFE}},
        {"two zeros are a run", {'A', 0, 0, 'B'}, {0x00, 0x41, 0x81, 0x00, 0x42, 0xFE}},
        {"a pair of other bytes stays literal", text("AXXB"), {0x03, 0x41, 0x58, 0x58, 0x42, 0xFE}},
        {"empty source", {}, {0xFE}},
        {"one blank", text(" "), {0x00, 0x20, 0xFE}},
        {"two blanks cost one byte", text("  "), {0x41, 0xFE}},
        {"one zero", {0}, {0x00, 0x00, 0xFE}},
        {"two zeros", {0, 0}, {0x81, 0xFE}},
        {"pair at the end", text("BAA"), {0x02, 0x42, 0x41, 0x41, 0xFE}},
        {"pair at the start", text("AAB"), {0x02, 0x41, 0x41, 0x42, 0xFE}},
        {"three equal bytes cost two", text("QQQ"), {0xC2, 0x51, 0xFE}},
        {"runs side by side", text("CCCDDD"), {0xC2, 0x43, 0xC2, 0x44, 0xFE}},
        {"other run then blanks", text("AAAA  "), {0xC3, 0x41, 0x41, 0xFE}},
        {"blank between literals", text("A B"), {0x02, 0x41, 0x20, 0x42, 0xFE}},
        {"blanks between literals", text("A  B"), {0x00, 0x41, 0x41, 0x00, 0x42, 0xFE}},
        {"end-marker bytes as data", {0xFE}, {0x00, 0xFE, 0xFE}},
        {"a run of end-marker bytes", {0xFE, 0xFE, 0xFE}, {0xC2, 0xFE, 0xFE}},
        {"32 blanks: 1-byte header", Bytes(32, ' '), {0x5F, 0xFE}},
        {"33 blanks: 2-byte header", Bytes(33, ' '), {0x60, 0x20, 0xFE}},
        {"4096 zeros: largest 2-byte header", Bytes(4096, 0), {0xAF, 0xFF, 0xFE}},
        {"4097 zeros: 4-byte header", Bytes(4097, 0), {0xF2, 0x00, 0x10, 0x00, 0xFE}},
        {"5000 Z", z5000, {0xF3, 0x00, 0x13, 0x87, 0x5A, 0xFE}},
        {"32-byte literal", distinct(32), cat({{0x1F}, distinct(32), {0xFE}})},
        {"40-byte literal", distinct(40), cat({{0x20, 0x27}, distinct(40), {0xFE}})},
        {"4097-byte literal", distinct(4097),
         cat({{0xF0, 0x00, 0x10, 0x00}, distinct(4097), {0xFE}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(compress(c.in, roomfor(c.in.size())), c.out);
        EXPECT_EQ(cmlrecl, static_cast<int>(c.out.size()));
    }
}

// Elements longer than the 4-byte header can count are split.
TEST(Compress, SplitsElementsLongerThanTheLargestCount) {
    const size_t most = 0x1000000;  // bytes of the longest element
    Bytes run(most + 1, 'Z');
    EXPECT_EQ(compress(run, 64), (Bytes{0xF3, 0xFF, 0xFF, 0xFF, 0x5A, 0xC0, 0x5A, 0xFE}));
    Bytes blanks(most + 2, ' ');
    EXPECT_EQ(compress(blanks, 64), (Bytes{0xF1, 0xFF, 0xFF, 0xFF, 0x41, 0xFE}));

    Bytes lit = distinct(most + 1);
    Bytes out = compress(lit, lit.size() + 16);
    ASSERT_EQ(out.size(), 4 + most + 2 + 1);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), (Bytes{0xF0, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(std::memcmp(out.data() + 4, lit.data(), most), 0);
    EXPECT_EQ(Bytes(out.begin() + 4 + most, out.end()), (Bytes{0x00, lit[most], 0xFE}));
    EXPECT_EQ(expand(out, lit.size()), lit);
}

// A target exactly as long as the result takes it; the end marker counts.
TEST(Compress, FillsATargetExactly) {
    EXPECT_EQ(compress(text("AB"), 4), (Bytes{0x01, 0x41, 0x42, 0xFE}));
    EXPECT_EQ(compress({}, 1), (Bytes{0xFE}));
}

// ---------------------------------------------------------------------------
// EXPAND restores the bytes.

TEST(Expand, RestoresTheBytes) {
    struct Case {
        const char *what;
        Bytes in;
        Bytes out;
    };
    const Case cases[] = {
        {"the worked record", {0x01, 0x41, 0x42, 0x44, 0xC3, 0x43, 0xFE}, text("AB     CCCC")},
        {"end marker only", {0xFE}, {}},
        {"empty source", {}, {}},
        {"one byte, not examined", {0x41}, {}},
        {"last byte not examined", {0x00, 0x41, 0x00}, text("A")},
        {"zeros", {0x83, 0xFE}, Bytes(4, 0)},
        {"2-byte header", {0x60, 0x20, 0xFE}, Bytes(33, ' ')},
        {"2-byte header ignores bit 0x10", {0x70, 0x05, 0xFE}, Bytes(6, ' ')},
        {"4-byte header for a short run", {0xF1, 0x00, 0x00, 0x02, 0xFE}, Bytes(3, ' ')},
        {"4-byte header, other byte", {0xF3, 0x00, 0x13, 0x87, 0x5A, 0xFE}, Bytes(5000, 'Z')},
        {"byte 0 above 0xF3 is a 4-byte header", {0xF7, 0x00, 0x00, 0x01, 0x41, 0xFE}, text("AA")},
        {"0xFF is a 4-byte header", {0xFF, 0x00, 0x00, 0x00, 0x41, 0xFE}, text("A")},
        {"literal of end-marker bytes", {0x01, 0xFE, 0xFE, 0xFE}, {0xFE, 0xFE}},
        {"2-byte literal header", cat({{0x20, 0x27}, distinct(40), {0xFE}}), distinct(40)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(expand(c.in, c.out.size() + 8), c.out);
        EXPECT_EQ(cmlrecl, static_cast<int>(c.out.size()));
    }
    // A target exactly as long as the result.
    EXPECT_EQ(expand({0x44, 0xFE}, 5), Bytes(5, ' '));
}

// Compress then expand gives the record back, for records of every kind:
// random bytes, runs of blanks, zeros and other bytes, pairs, end-marker
// bytes. The compressed form fits a target of exactly its length, and the
// expansion one of exactly the record's length.
TEST(RoundTrip, RandomRecords) {
    std::mt19937 rng(20241222);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const unsigned char common[] = {' ', 0, 0xFE, 'A', 0x40, 0xFF};
    for (int round = 0; round < 600; ++round) {
        size_t want = static_cast<size_t>(round < 20 ? round : pick(3000));
        if (round % 50 == 0) want = 4000 + static_cast<size_t>(pick(6000));
        Bytes rec;
        while (rec.size() < want) {
            int kind = pick(5);
            unsigned char b = pick(2) ? common[pick(6)] : static_cast<unsigned char>(pick(256));
            int n = kind == 0   ? 1 + pick(40)
                    : kind == 1 ? 1 + pick(3)
                                : 1 + pick(kind == 2 ? 300 : 5000);
            for (int i = 0; i < n && rec.size() < want; ++i)
                rec.push_back(kind == 0 ? static_cast<unsigned char>(pick(256)) : b);
        }
        SCOPED_TRACE("round " + std::to_string(round));
        Bytes packed = compress(rec, roomfor(rec.size()));
        ASSERT_FALSE(packed.empty());
        EXPECT_EQ(packed.back(), 0xFE);
        EXPECT_EQ(compress(rec, packed.size()), packed);
        EXPECT_EQ(expand(packed, rec.empty() ? 1 : rec.size()), rec);
    }
}

// ---------------------------------------------------------------------------
// Faults end the run with logic error 23700 + n, and nothing is written past
// the target.

namespace {

struct Fault {
    const char *what;
    int op;
    Bytes in;
    int dstlen;
    int fault;
};

void expect_fault(const Fault &c) {
    SCOPED_TRACE(c.what);
    int status = inchild([&] {
        Node node(c.op);
        Target t(static_cast<size_t>(c.dstlen < 0 ? 0 : c.dstlen));
        Bytes source(c.in);
        cmp3 = reinterpret_cast<char *>(source.data());
        cml3 = static_cast<int>(source.size());
        cmp1 = reinterpret_cast<char *>(t.at());
        cml1 = c.dstlen;
        qvlscx();
        _exit(99);  // no fault
    });
    EXPECT_EQ(status, faultstatus(c.fault));
}

}  // namespace

TEST(Faults, EndTheRunWithTheirNumber) {
    const Fault cases[] = {
        {"COMPRESS: result one byte too long", CN2_COMPRESS, text("AB"), 3, CXF_FULL},
        {"COMPRESS: no room for the end marker", CN2_COMPRESS, text("QQQ"), 2, CXF_FULL},
        {"COMPRESS: long literal", CN2_COMPRESS, distinct(40), 41, CXF_FULL},
        {"COMPRESS: target length 0", CN2_COMPRESS, text("A"), 0, CXF_LENGTH},
        {"EXPAND: target length 0", CN2_EXPAND, {0xFE}, 0, CXF_LENGTH},
        {"EXPAND: negative target length", CN2_EXPAND, {0xFE}, -1, CXF_LENGTH},
        {"EXPAND: bytes after the end marker",
         CN2_EXPAND,
         {0x00, 0x41, 0xFE, 0x00, 0x41, 0xFE},
         8,
         CXF_EARLYEND},
        {"EXPAND: end marker first", CN2_EXPAND, {0xFE, 0xFE}, 8, CXF_EARLYEND},
        {"EXPAND: literal reaches the last byte",
         CN2_EXPAND,
         {0x02, 0x41, 0x42, 0xFE},
         8,
         CXF_SHORT},
        {"EXPAND: literal beyond the source", CN2_EXPAND, {0x05, 0x41, 0xFE}, 8, CXF_SHORT},
        {"EXPAND: run byte is the last byte", CN2_EXPAND, {0xC2, 0xFE}, 8, CXF_SHORT},
        {"EXPAND: 2-byte header reaches the last byte", CN2_EXPAND, {0x60, 0xFE}, 400, CXF_SHORT},
        {"EXPAND: 4-byte header beyond the source", CN2_EXPAND, {0xF0, 0x00, 0xFE}, 8, CXF_SHORT},
        {"EXPAND: literal data runs past the end", CN2_EXPAND, {0x01, 0x41}, 8, CXF_SHORT},
        {"EXPAND: run one byte too long", CN2_EXPAND, {0x44, 0xFE}, 4, CXF_FULL},
        {"EXPAND: second element does not fit", CN2_EXPAND, {0x41, 0x41, 0xFE}, 3, CXF_FULL},
        {"EXPAND: fit is checked before the source", CN2_EXPAND, {0x03, 0x41, 0xFE}, 2, CXF_FULL},
        {"EXPAND: 4-byte count", CN2_EXPAND, {0xF2, 0xFF, 0xFF, 0xFF, 0xFE}, 4096, CXF_FULL},
    };
    for (const Fault &c : cases) expect_fault(c);
}

TEST(Faults, NegativeSourceLength) {
    int status = inchild([] {
        Node node(CN2_COMPRESS);
        Target t(8);
        unsigned char src[4] = {};
        cmp3 = reinterpret_cast<char *>(src);
        cml3 = -1;
        cmp1 = reinterpret_cast<char *>(t.at());
        cml1 = 8;
        qvlscx();
        _exit(99);
    });
    EXPECT_EQ(status, faultstatus(CXF_LENGTH));
}

TEST(FaultsDeath, TheLogShowsTheNumberAndTheStatement) {
    Node node(CN2_EXPAND);
    Target t(8);
    Bytes source{0xFE, 0xFE};
    cmp3 = reinterpret_cast<char *>(source.data());
    cml3 = 2;
    cmp1 = reinterpret_cast<char *>(t.at());
    cml1 = 8;
    EXPECT_EXIT(qvlscx(), ::testing::ExitedWithCode(faultstatus(CXF_EARLYEND)),
                "\\*\\* Logic Error=23703  Selid=3  Run terminated\\.");
}

// Overlap, a target in front of the record, and the order of the checks;
// source and target lie in one record of 64 bytes here.
TEST(Faults, OverlapAndPlaceOfTheTarget) {
    struct Case {
        const char *what;
        int op;
        int dst, dstlen;  // offsets in the block; the record starts at offset 16
        int src, srclen;
        bool special;  // the target lies outside the record
        int status;    // exit status; 0 = no fault
    };
    const Case cases[] = {
        {"source overlaps the target's end", CN2_COMPRESS, 20, 10, 29, 5, false,
         faultstatus(CXF_OVERLAP)},
        {"target overlaps the source's end", CN2_EXPAND, 34, 10, 30, 5, false,
         faultstatus(CXF_OVERLAP)},
        {"target inside the source", CN2_COMPRESS, 22, 2, 20, 10, false, faultstatus(CXF_OVERLAP)},
        {"adjacent, target first", CN2_COMPRESS, 20, 10, 30, 5, false, 0},
        {"adjacent, source first", CN2_COMPRESS, 30, 10, 25, 5, false, 0},
        {"empty source inside the target", CN2_COMPRESS, 20, 10, 25, 0, false, 0},
        {"target before the record", CN2_COMPRESS, 10, 10, 40, 5, false, faultstatus(CXF_BEFORE)},
        {"target outside the record may lie anywhere", CN2_COMPRESS, 10, 10, 40, 5, true, 0},
        {"length before overlap", CN2_COMPRESS, 20, 0, 20, 5, false, faultstatus(CXF_LENGTH)},
        {"overlap before place", CN2_COMPRESS, 10, 10, 12, 5, false, faultstatus(CXF_OVERLAP)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int status = inchild([&] {
            Node node(c.op);
            Bytes block(80, ' ');
            setcir(reinterpret_cast<char *>(block.data() + 16));
            aasetrecarea(64);
            if (c.special) node.dst.fdpflags |= FDP_KNOWN;
            cmp1 = reinterpret_cast<char *>(block.data() + c.dst);
            cml1 = c.dstlen;
            cmp3 = reinterpret_cast<char *>(block.data() + c.src);
            cml3 = c.srclen;
            qvlscx();
        });
        EXPECT_EQ(status, c.status);
    }
}

// ---------------------------------------------------------------------------
// Whatever EXPAND is given, it ends with a result or a fault, and never
// reads past its source or writes past its target. A small decoder of the
// format predicts which.

namespace {

// The outcome of EXPAND of `in` into dstlen bytes: 0 and the bytes in *out,
// or the fault number.
int predict(const Bytes &in, size_t dstlen, Bytes *out) {
    out->clear();
    long last = static_cast<long>(in.size()) - 1;
    long i = 0;
    while (i < last) {
        unsigned b = in[static_cast<size_t>(i)];
        if (b == 0xFE) return CXF_EARLYEND;
        long hlen = b >= 0xF0 ? 4 : (b & 0x20) ? 2 : 1;
        if (i + hlen - 1 > last) return CXF_SHORT;
        long n;
        unsigned type;
        if (hlen == 4) {
            type = b & 3;
            n = static_cast<long>(in[i + 1]) << 16 | static_cast<long>(in[i + 2]) << 8 | in[i + 3];
        } else {
            type = b >> 6;
            n = hlen == 2 ? static_cast<long>(b & 0x0F) * 256 + in[i + 1] : b & 0x1F;
        }
        long data = type == 0 ? n + 1 : type == 3 ? 1 : 0;
        if (static_cast<long>(out->size()) + n >= static_cast<long>(dstlen)) return CXF_FULL;
        if (i + hlen + data - 1 >= last) return CXF_SHORT;
        for (long k = 0; k <= n; ++k) {
            unsigned char v = type == 1   ? ' '
                              : type == 2 ? 0
                              : type == 3 ? in[i + hlen]
                                          : in[i + hlen + k];
            out->push_back(v);
        }
        i += hlen + data;
    }
    return 0;
}

}  // namespace

TEST(ExpandFuzz, DamagedInputNeverOverruns) {
    const int FUZZ_FORKS = 40;  // children per kind of fault
    std::mt19937 rng(7);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const unsigned char headers[] = {0x00, 0x1F, 0x20, 0x2F, 0x40, 0x5F, 0x60, 0x81, 0xC0,
                                     0xC3, 0xE0, 0xEF, 0xF0, 0xF3, 0xF7, 0xFE, 0xFF};
    int results[8] = {};
    for (int round = 0; round < 3000; ++round) {
        Bytes in;
        if (round % 3 == 0) {
            // Bytes of all kinds, header bytes often.
            size_t n = static_cast<size_t>(pick(60));
            for (size_t i = 0; i < n; ++i)
                in.push_back(pick(2) ? headers[pick(sizeof headers)]
                                     : static_cast<unsigned char>(pick(256)));
            if (pick(2)) in.push_back(0xFE);
        } else {
            // A compressed record with a few bytes changed, cut or extended.
            Bytes rec;
            size_t n = static_cast<size_t>(pick(300));
            while (rec.size() < n) {
                unsigned char b = pick(3) ? static_cast<unsigned char>(pick(256)) : ' ';
                int len = 1 + pick(pick(2) ? 4 : 80);
                rec.insert(rec.end(), static_cast<size_t>(len), b);
            }
            in = compress(rec, roomfor(rec.size()));
            int changes = 1 + pick(3);
            for (int k = 0; k < changes && !in.empty(); ++k) {
                size_t at = static_cast<size_t>(pick(static_cast<int>(in.size())));
                switch (pick(3)) {
                    case 0: in[at] = static_cast<unsigned char>(pick(256)); break;
                    case 1: in.resize(at); break;
                    default:
                        in.insert(in.begin() + static_cast<long>(at),
                                  headers[pick(sizeof headers)]);
                }
            }
        }
        size_t dstlen = 1 + static_cast<size_t>(pick(pick(4) ? 400 : 70000));
        Bytes want;
        int fault = predict(in, dstlen, &want);
        SCOPED_TRACE("round " + std::to_string(round));
        if (fault == 0) {
            EXPECT_EQ(expand(in, dstlen), want);
            results[0]++;
            continue;
        }
        // Each fault ends a process: a sample of each kind runs in a child.
        if (++results[fault] > FUZZ_FORKS) continue;
        int status = inchild([&] {
            Node node(CN2_EXPAND);
            Target t(dstlen);
            Bytes source(in);
            cmp3 = reinterpret_cast<char *>(source.data());
            cml3 = static_cast<int>(source.size());
            cmp1 = reinterpret_cast<char *>(t.at());
            cml1 = static_cast<int>(dstlen);
            qvlscx();
            _exit(99);
        });
        ASSERT_EQ(status, faultstatus(fault));
    }
    // Every outcome was met.
    EXPECT_GT(results[0], 0);
    EXPECT_GT(results[CXF_EARLYEND], 0);
    EXPECT_GT(results[CXF_SHORT], 0);
    EXPECT_GT(results[CXF_FULL], 0);
}

// A COMPRESS into any target shorter than its result ends with fault 5 and
// leaves the guard bytes alone.
TEST(CompressFuzz, ShortTargetsNeverOverrun) {
    std::mt19937 rng(11);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 30; ++round) {
        Bytes rec;
        size_t n = static_cast<size_t>(pick(200));
        while (rec.size() < n)
            rec.insert(rec.end(), static_cast<size_t>(1 + pick(6)),
                       static_cast<unsigned char>(pick(2) ? ' ' : 'a' + pick(3)));
        size_t full = compress(rec, roomfor(rec.size())).size();
        size_t dstlen = 1 + static_cast<size_t>(pick(static_cast<int>(full)));
        if (dstlen == full) dstlen = full - 1;
        if (dstlen == 0) continue;
        SCOPED_TRACE("round " + std::to_string(round));
        int status = inchild([&] {
            Node node(CN2_COMPRESS);
            Target t(dstlen);
            Bytes source(rec);
            cmp3 = reinterpret_cast<char *>(source.data());
            cml3 = static_cast<int>(source.size());
            cmp1 = reinterpret_cast<char *>(t.at());
            cml1 = static_cast<int>(dstlen);
            qvlscx();
            _exit(99);
        });
        EXPECT_EQ(status, faultstatus(CXF_FULL));
    }
}

// ---------------------------------------------------------------------------
// The executor: operands evaluated as for MOVE, and work in place.

namespace {

// A record of 40 bytes whose first 11 are the worked example; positions are
// 0-based as compiled.
struct Record {
    Bytes area;
    Record() : area(40, '.') {
        const Bytes rec = text("AB     CCCC");
        std::copy(rec.begin(), rec.end(), area.begin());
        setcir(reinterpret_cast<char *>(area.data()));
        aasetrecarea(static_cast<int>(area.size()));
        cmlrecl = 11;
    }
};

void field(FLD *f, int pos, int len) {
    f->fdpkind = POS_NUM;
    f->fdpval = pos;
    f->fdlkind = LEN_CONST;
    f->fdlval = len;
}

}  // namespace

TEST(Executor, CompressToAnotherFieldOfTheRecord) {
    Node node(CN2_COMPRESS);
    Record r;
    field(&node.src, 0, 11);
    field(&node.dst, 20, 10);
    EXPECT_EQ(qvlscxop(), EX_NEXT);
    EXPECT_EQ(Bytes(r.area.begin() + 20, r.area.begin() + 30),
              (Bytes{0x01, 0x41, 0x42, 0x44, 0xC3, 0x43, 0xFE, '.', '.', '.'}));
    EXPECT_EQ(cmlrecl, 7);
    EXPECT_EQ(cmget4(ux + UX_LRECL), 7);
}

TEST(Executor, InPlaceCompressThenExpand) {
    Node node(CN2_COMPRESS);
    Record r;
    field(&node.src, 0, 11);
    node.dst = FLD{};  // no destination: in place
    EXPECT_EQ(qvlscxop(), EX_NEXT);
    EXPECT_EQ(Bytes(r.area.begin(), r.area.begin() + 12),
              (Bytes{0x01, 0x41, 0x42, 0x44, 0xC3, 0x43, 0xFE, 'C', 'C', 'C', 'C', '.'}));
    EXPECT_EQ(cmlrecl, 7);

    // EXPAND of the whole record (its length) in place: the target reaches
    // to the record area's end.
    node.cn.type2 = CN2_EXPAND;
    node.src.fdlkind = LEN_LRECL;
    node.src.fdlval = 0;
    EXPECT_EQ(qvlscxop(), EX_NEXT);
    EXPECT_EQ(Bytes(r.area.begin(), r.area.begin() + 12), text("AB     CCCC."));
    EXPECT_EQ(cmlrecl, 11);
    EXPECT_EQ(cmget4(ux + UX_LRECL), 11);
}

TEST(Executor, InPlaceExpandThatDoesNotFitTheRecordArea) {
    int status = inchild([] {
        Node node(CN2_EXPAND);
        Record r;
        r.area[30] = 0x4F;  // 16 blanks at position 31 of 40
        r.area[31] = 0xFE;
        field(&node.src, 30, 2);
        node.dst = FLD{};
        qvlscxop();
        _exit(99);
    });
    EXPECT_EQ(status, faultstatus(CXF_FULL));
}

TEST(Executor, AFailedEvaluationEndsTheStatement) {
    Node node(CN2_COMPRESS);
    Record r;
    const Bytes before = r.area;
    field(&node.src, 0, 11);
    field(&node.dst, 38, 10);  // beyond the record area's end
    EXPECT_EQ(qvlscxop(), EX_NEXT);
    EXPECT_EQ(r.area, before);
    EXPECT_EQ(cmlrecl, 11);
    EXPECT_EQ(cmretcd(), 8);

    Node inplace(CN2_EXPAND);
    field(&inplace.src, 41, 2);
    inplace.dst = FLD{};
    EXPECT_EQ(qvlscxop(), EX_NEXT);
    EXPECT_EQ(r.area, before);
    EXPECT_EQ(cmlrecl, 11);
}

TEST(Executor, OverlappingOperandsEndTheRun) {
    int status = inchild([] {
        Node node(CN2_COMPRESS);
        Record r;
        field(&node.src, 0, 11);
        field(&node.dst, 5, 10);
        qvlscxop();
        _exit(99);
    });
    EXPECT_EQ(status, faultstatus(CXF_OVERLAP));
}

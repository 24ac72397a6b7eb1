// Reading ahead of input. A plain disk file read in sequence in large
// transfers has its next transfers read by a helper thread into two buffers
// of its own while the records already in the file's buffer are worked on;
// a refill of the file's buffer then copies the bytes from there instead of
// waiting for the system to read them. The helper reads each file's
// transfers in the order they were asked for, so the bytes arrive in the
// order of the file, as they would from direct reads; end of file and read
// errors reach the refill that meets them, with the system's reason. Files
// that are positioned (keyed or by address), updated or read from a stream
// or device never read ahead; a file that stops reading ahead (its close)
// first waits for the reads under way, so the helper never reads from a
// descriptor that is closed.
#include <cerrno>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

#include "vrkfio.h"
#include "vrkgcore.h"

bool vrkfio_readahead = true;

// The buffers of a file read ahead (tag "ffr"): transfers go into them in
// turn; `current` is the one the next refill takes from, `taken` bytes of
// it already taken. len, err and pending change under the helper's lock.
struct FFRAHEAD {
    enum : int { CHUNKS = 2 };
    char *chunk[CHUNKS];      // id "bufr", iolen bytes each
    int32_t len[CHUNKS];      // bytes read into the chunk; 0 end of file; -1 error
    int32_t err[CHUNKS];      // errno of a failed read
    int32_t pending[CHUNKS];  // 1 while its read is queued or under way
    int32_t current;          // chunk the next refill takes from
    int32_t taken;            // bytes of it already taken
    int32_t iolen;            // bytes of a transfer
    int fd;                   // the file's descriptor
};

namespace {

enum : int {
    QUEUE_MAX = 64,    // reads waiting for the helper (two a file at most)
    READERS_MAX = 16,  // files read ahead at once; more are read directly
};

int aheads_open;  // files reading ahead (main thread only)

struct Job {
    FFRAHEAD *ahead;
    int chunk;
};

// Shared with the helper thread and guarded by `lock`: the queue and the
// len, err and pending fields of every FFRAHEAD.
pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t queued = PTHREAD_COND_INITIALIZER;  // a read was queued
pthread_cond_t done = PTHREAD_COND_INITIALIZER;    // a read was finished
Job queue[QUEUE_MAX];
int queue_head;
int queue_count;
int helper_state;  // 0 not started, 1 running, -1 could not be started

void *helper_loop(void *) {
    pthread_mutex_lock(&lock);
    for (;;) {
        while (queue_count == 0) pthread_cond_wait(&queued, &lock);
        Job job = queue[queue_head];
        queue_head = (queue_head + 1) % QUEUE_MAX;
        --queue_count;
        FFRAHEAD *a = job.ahead;
        pthread_mutex_unlock(&lock);
        ssize_t n;
        do n = read(a->fd, a->chunk[job.chunk], a->iolen);
        while (n < 0 && errno == EINTR);
        int reason = n < 0 ? errno : 0;
        pthread_mutex_lock(&lock);
        a->len[job.chunk] = n < 0 ? -1 : static_cast<int32_t>(n);
        a->err[job.chunk] = reason;
        a->pending[job.chunk] = 0;
        pthread_cond_broadcast(&done);
    }
    return nullptr;
}

// Starts the helper once; false when no thread can be had or the process
// may use only one processor (the files are then read directly).
bool helper_running() {
    if (helper_state != 0) return helper_state > 0;
    helper_state = ffhelper(helper_loop) ? 1 : -1;
    return helper_state > 0;
}

// Queues the read of the next transfer into chunk k (lock held).
void ask(FFRAHEAD *a, int k) {
    a->pending[k] = 1;
    queue[(queue_head + queue_count) % QUEUE_MAX] = Job{a, k};
    ++queue_count;
    pthread_cond_signal(&queued);
}

}  // namespace

// ffrstart: gives the input file f (open, with its buffer of iolen bytes)
// its read-ahead buffers and asks for its first two transfers. Without a
// helper thread, or when READERS_MAX files already read ahead, f keeps its
// direct reads.
void ffrstart(FFREC *f) {
    if (!vrkfio_readahead || f->ffr != nullptr || f->fd < 0 || aheads_open >= READERS_MAX ||
        !helper_running())
        return;
    ++aheads_open;
    auto *a = static_cast<FFRAHEAD *>(vrkgcore(sizeof(FFRAHEAD), 0, "ffr"));
    a->fd = f->fd;
    a->iolen = f->iolen;
    for (int k = 0; k < FFRAHEAD::CHUNKS; ++k)
        a->chunk[k] = static_cast<char *>(vrkgcore(f->iolen, -1, "bufr"));
    f->ffr = a;
    pthread_mutex_lock(&lock);
    for (int k = 0; k < FFRAHEAD::CHUNKS; ++k) ask(a, k);
    pthread_mutex_unlock(&lock);
}

// ffrtake: what a direct read of up to room bytes at dest would give, from
// the transfers read ahead: the bytes taken (fewer only at the end of the
// file), 0 at its end, -1 with errno set when the read failed. A transfer
// taken up is asked for again with the next bytes of the file.
long ffrtake(FFREC *f, char *dest, int room) {
    FFRAHEAD *a = f->ffr;
    long got = 0;
    pthread_mutex_lock(&lock);
    while (got < room) {
        int k = a->current;
        while (a->pending[k]) pthread_cond_wait(&done, &lock);
        if (a->len[k] <= 0) {
            // The end of the file or an error: for this call when nothing
            // was taken yet, else for the next.
            if (got == 0 && a->len[k] < 0) {
                pthread_mutex_unlock(&lock);
                errno = a->err[k];
                return -1;
            }
            break;
        }
        int n = a->len[k] - a->taken;
        if (n > room - got) n = static_cast<int>(room - got);
        memcpy(dest + got, a->chunk[k] + a->taken, n);
        got += n;
        a->taken += n;
        if (a->taken == a->len[k]) {
            ask(a, k);
            a->current = (k + 1) % FFRAHEAD::CHUNKS;
            a->taken = 0;
        }
    }
    pthread_mutex_unlock(&lock);
    return got;
}

// ffrstop: f reads no more ahead (before its descriptor is closed or moved):
// the reads under way are waited for, the buffers given back. The file's
// position is then past the transfers read ahead.
void ffrstop(FFREC *f) {
    FFRAHEAD *a = f->ffr;
    if (a == nullptr) return;
    pthread_mutex_lock(&lock);
    for (int k = 0; k < FFRAHEAD::CHUNKS; ++k)
        while (a->pending[k]) pthread_cond_wait(&done, &lock);
    pthread_mutex_unlock(&lock);
    for (int k = 0; k < FFRAHEAD::CHUNKS; ++k) vrkgcorf(&a->chunk[k], "bufr");
    vrkgcorf(&f->ffr, "ffr");
    --aheads_open;
}

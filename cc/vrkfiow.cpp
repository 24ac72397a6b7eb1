// Background writing of output buffers. A plain disk file written in large
// transfers gets a ring of buffers: while a helper thread writes the full
// ones, records go on into the next, so the time the system takes to store
// the data is no longer added to the time spent on the records. The writer
// takes the buffers of all files in the order they were handed over; a file
// waits only when all its other buffers are still out, and its close and the
// end of the process wait until they are written. A failed background write
// is reported by the next buffer write of the file (as "Write failed.") or
// by its close (as "Write final buf failed."), with errcode 16, so nothing
// written in the background can fail unseen; every later write of that
// file fails as well, and the close does not report the same loss again.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include "vrkfio.h"
#include "vrkgcore.h"

namespace {

enum : int {
    QUEUE_MAX = 64,  // buffers waiting for the writer; more wait for room
    RINGS_MAX = 32,  // files written in the background at once; more are written directly
};

int rings_open;  // files with a ring (main thread only)

struct Job {
    FFREC *file;  // whose format tells the records of a write that stopped short
    FFWRING *ring;
    int fd;
    const char *data;
    int len;
    int recs;    // the records the buffer holds
    int64_t at;  // the file offset of its first byte
};

// Everything below is shared with the writer thread and guarded by `lock`:
// the queue, the count of unfinished jobs and the inflight and failed
// counts of the rings. Static initialisers, so nothing is destroyed at exit while the
// thread still waits.
pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t queued = PTHREAD_COND_INITIALIZER;    // a job was queued
pthread_cond_t finished = PTHREAD_COND_INITIALIZER;  // a job was written (or failed)
Job queue[QUEUE_MAX];
int queue_head;
int queue_count;
int unfinished;    // jobs queued or being written
int writer_state;  // 0 not started, 1 running, -1 could not be started

// Writes len bytes to fd; *done = the bytes written. Returns 0 when all
// were written, else the errno of the failed write, or -1 for a write that
// stopped short without one.
int write_all(int fd, const char *data, int len, int *done) {
    *done = 0;
    while (*done < len) {
        ssize_t n = write(fd, data + *done, len - *done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno != 0 ? errno : -1;
        if (n == 0) return -1;
        *done += static_cast<int>(n);
    }
    return 0;
}

void *writer_loop(void *) {
    pthread_mutex_lock(&lock);
    for (;;) {
        while (queue_count == 0) pthread_cond_wait(&queued, &lock);
        Job job = queue[queue_head];
        queue_head = (queue_head + 1) % QUEUE_MAX;
        --queue_count;
        // After a failed write the file's later buffers are dropped.
        bool dropped = job.ring->failed != 0;
        pthread_mutex_unlock(&lock);
        int done = 0;
        int failure = dropped ? 0 : write_all(job.fd, job.data, job.len, &done);
        // A buffer written in part keeps its whole records, nothing more.
        int kept = failure == 0 ? job.recs : 0;
        if (failure != 0) kept = ffcutback(job.file, job.fd, job.data, done, job.at);
        pthread_mutex_lock(&lock);
        if (failure != 0) job.ring->failed = failure;
        if (!dropped) job.ring->ondisk += kept;
        --job.ring->inflight;
        --unfinished;
        pthread_cond_broadcast(&finished);
    }
    return nullptr;
}

// Starts the writer once; false when no thread can be had or the process
// may use only one processor (the files are then written directly).
bool writer_running() {
    if (writer_state != 0) return writer_state > 0;
    writer_state = -1;
    if (!ffhelper(writer_loop)) return false;
    writer_state = 1;
    std::atexit(vrkfio_drain);  // what was handed over reaches its files
    return true;
}

// Waits, with the lock held, while more than `most` buffers of ring are
// with the writer.
void wait_for(const FFWRING *ring, int most) {
    while (ring->inflight > most) pthread_cond_wait(&finished, &lock);
}

// A write of the file failed: once the writer is done with the file's
// buffers, the file counts the records that are on it (lock held).
void settle_failed(FFREC *f, FFWRING *ring) {
    wait_for(ring, 0);
    f->errcode = FF_ERRWRITE;
    f->errsys = ring->failed > 0 ? ring->failed : 0;
    f->reccnt = f->wrcnt = ring->ondisk;
}

}  // namespace

// ffhelper: starts a detached thread running body with every signal
// blocked in it, so that signals stay with the main thread. False when no
// thread can be had, or when the process may use only one processor, where
// a helper would only take turns with the run.
bool ffhelper(void *(*body)(void *)) {
    cpu_set_t cpus;
    if (sched_getaffinity(0, sizeof cpus, &cpus) == 0 && CPU_COUNT(&cpus) < 2) return false;
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    pthread_t helper;
    bool made = pthread_create(&helper, &attr, body, nullptr) == 0;
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    pthread_attr_destroy(&attr);
    return made;
}

// ffwstart: gives the output file f (open, with its buffer of iolen bytes)
// the ring of buffers of background writing. Without a writer thread, or
// when RINGS_MAX files already have one (each costs BUFS - 1 more buffers),
// the file keeps its direct writes.
void ffwstart(FFREC *f) {
    if (f->ffw != nullptr || rings_open >= RINGS_MAX || !writer_running()) return;
    ++rings_open;
    auto *ring = static_cast<FFWRING *>(vrkgcore(sizeof(FFWRING), 0, "ffw"));
    int len = f->iolen + FF_BUFXTRA;
    ring->bufs[0] = f->buf;
    for (int i = 1; i < FFWRING::BUFS; ++i) {
        ring->bufs[i] = static_cast<char *>(vrkgcore(len, -1, "bufw"));
        memcpy(ring->bufs[i] + f->iolen, f->buf + f->iolen, FF_BUFXTRA);  // the reuse marker
    }
    ring->current = 0;
    f->ffw = ring;
}

// ffwhandover: writeok for a file written in the background. A failure of
// an earlier background write drops the current buffer (errcode 16, result
// 0) as a failed direct write does. Otherwise the buffer goes to the writer
// and the file goes on with the next one of the ring, once it is free.
int ffwhandover(FFREC *f) {
    FFWRING *ring = f->ffw;
    int len = f->bufused;
    f->bufused = 0;
    pthread_mutex_lock(&lock);
    // A failure stays: once a buffer is lost, nothing after it may reach
    // the file, or the file would hold a hole in place of its records.
    bool failed = ring->failed != 0;
    if (failed) {
        ring->reported = 1;
        settle_failed(f, ring);
    } else if (len > 0) {
        // The next buffer is free once at most BUFS - 2 others are out.
        wait_for(ring, FFWRING::BUFS - 2);
        while (queue_count == QUEUE_MAX) pthread_cond_wait(&finished, &lock);
        int recs = f->reccnt - f->wrcnt;
        queue[(queue_head + queue_count) % QUEUE_MAX] =
            Job{f, ring, f->fd, f->buf, len, recs, f->bufpos};
        f->wrcnt = f->reccnt;
        ++queue_count;
        ++unfinished;
        ++ring->inflight;
        pthread_cond_signal(&queued);
    }
    pthread_mutex_unlock(&lock);
    if (failed) return 0;
    if (len > 0) {
        ring->current = (ring->current + 1) % FFWRING::BUFS;
        f->buf = ring->bufs[ring->current];
        f->bufpos += len;
    }
    return 1;
}

// ffwfinish: waits until the file's buffers are written and gives back all
// but the current one (the file's own buffer from now on). 0 (errcode 16)
// when a buffer handed over failed and no later write has reported it yet,
// else 1: a failure is reported once, however many buffers it took. After
// a failure the file counts the records that reached it.
int ffwfinish(FFREC *f) {
    FFWRING *ring = f->ffw;
    pthread_mutex_lock(&lock);
    wait_for(ring, 0);
    bool failed = ring->failed != 0 && !ring->reported;
    if (ring->failed != 0) settle_failed(f, ring);
    pthread_mutex_unlock(&lock);
    for (int i = 0; i < FFWRING::BUFS; ++i)
        if (i != ring->current) vrkgcorf(&ring->bufs[i], "bufw");
    vrkgcorf(&f->ffw, "ffw");
    --rings_open;
    return failed ? 0 : 1;
}

// vrkfio_drain: waits until every buffer handed to the writer is written
// (before the process ends, and before a command of the run may look at
// the files).
void vrkfio_drain() {
    if (writer_state <= 0) return;
    pthread_mutex_lock(&lock);
    while (unfinished > 0) pthread_cond_wait(&finished, &lock);
    pthread_mutex_unlock(&lock);
}

// tree_newer ROOT STAMP: exits 0 when a file or folder under ROOT (ROOT/build and ROOT/.git aside)
// was modified after STAMP, 1 when none was, 2 when ROOT or STAMP cannot be read. scripts/steps.sh
// asks it before a warm build instead of find(1): a system call costs some microseconds here, and
// a checkout's few thousand of them are spread over threads, each taking folders from one list.
// Built by steps.sh into build/ on first use (cc -O2 -pthread).
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

enum { kMostThreads = 8 };

static struct timespec stamp;
static atomic_int found;

// Folders still to read (open descriptors; the root's is the one whose build/ and .git/ are
// passed over), and how many threads are reading one.
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t more = PTHREAD_COND_INITIALIZER;
struct Folder {
  int fd, top;
};
static struct Folder* pending;
static size_t count, capacity;
static int reading;

static int newer(const struct stat* s) {
  return s->st_mtim.tv_sec > stamp.tv_sec ||
         (s->st_mtim.tv_sec == stamp.tv_sec && s->st_mtim.tv_nsec > stamp.tv_nsec);
}

static void push(int fd, int top) {
  pthread_mutex_lock(&lock);
  if (count == capacity) {
    capacity = capacity ? 2 * capacity : 256;
    struct Folder* grown = realloc(pending, capacity * sizeof *pending);
    if (!grown) abort();
    pending = grown;
  }
  pending[count++] = (struct Folder){fd, top};
  pthread_cond_signal(&more);
  pthread_mutex_unlock(&lock);
}

// The folder's entries straight from getdents64 (readdir's stream would add two fcntl calls a
// folder), each stat'ed relative to the folder.
static void readFolder(struct Folder f) {
  char buffer[32768];
  long got;
  while (!atomic_load(&found) && (got = syscall(SYS_getdents64, f.fd, buffer, sizeof buffer)) > 0) {
    for (long at = 0; at < got && !atomic_load(&found);) {
      const struct dirent64* e = (const struct dirent64*)(buffer + at);
      at += e->d_reclen;
      const char* n = e->d_name;
      if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
      if (f.top && (!strcmp(n, "build") || !strcmp(n, ".git"))) continue;
      struct stat s;
      if (fstatat(f.fd, n, &s, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
      if (newer(&s)) {
        atomic_store(&found, 1);
      } else if (S_ISDIR(s.st_mode)) {
        int sub = openat(f.fd, n, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (sub >= 0) push(sub, 0);
      }
    }
  }
  close(f.fd);
}

static void* work(void* unused) {
  (void)unused;
  pthread_mutex_lock(&lock);
  for (;;) {
    while (count == 0 && reading > 0 && !atomic_load(&found)) pthread_cond_wait(&more, &lock);
    if (count == 0 || atomic_load(&found)) break;
    struct Folder f = pending[--count];
    ++reading;
    pthread_mutex_unlock(&lock);
    readFolder(f);
    pthread_mutex_lock(&lock);
    --reading;
    if (count == 0 && reading == 0) break;
  }
  // Whoever finishes the list wakes the others to end too.
  pthread_cond_broadcast(&more);
  pthread_mutex_unlock(&lock);
  return NULL;
}

int main(int argc, char** argv) {
  struct stat s;
  if (argc != 3 || stat(argv[2], &s) != 0) return 2;
  stamp = s.st_mtim;
  int root = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root < 0 || fstat(root, &s) != 0) return 2;
  if (newer(&s)) return 0;
  push(root, 1);
  long cores = sysconf(_SC_NPROCESSORS_ONLN);
  int threads = cores < 1 ? 1 : cores > kMostThreads ? kMostThreads : (int)cores;
  pthread_t others[kMostThreads];
  int started = 0;
  for (int i = 1; i < threads; ++i) {
    if (pthread_create(&others[started], NULL, work, NULL) == 0) ++started;
  }
  work(NULL);
  for (int i = 0; i < started; ++i) pthread_join(others[i], NULL);
  return atomic_load(&found) ? 0 : 1;
}

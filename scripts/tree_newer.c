// tree_newer ROOT STAMP [LIST...]: exits 0 when something was modified after STAMP, 1 when
// nothing was, 2 when it cannot answer (ROOT or STAMP unreadable, a LIST not usable). scripts/
// steps.sh asks it before a warm build instead of find(1): a system call costs some
// microseconds here.
//
// Without a LIST it walks ROOT (ROOT/build and ROOT/.git aside), each entry stat'ed.
//
// The LISTs, written by steps.sh, name one a line (relative to ROOT, or absolute) what a warm
// call depends on: the files the build read, the folders its globs list, the warm checks' own
// files; only those are stat'ed, and one that is gone counts as a change. A file edited in place
// is either listed or one the build does not read; a file added where a glob would see it
// changes a listed folder. Two kinds of line say when a list holds at all: "=NAME=VALUE" while
// the environment's NAME is VALUE (empty: unset or empty), "?PATH" while PATH is there and not
// empty. A LIST older than STAMP (from a build before it), unreadable or no longer holding is
// not used: exit 2, and the caller asks otherwise.
//
// The work is spread over threads, as many as the processors this process may run on (at most
// eight), each taking the next slice of the list; the main thread then does again any slice
// still unfinished rather than wait for a thread whose processor is busy with another program.
// Built by steps.sh into build/ on first use (cc -O2 -static -pthread, else without -static).
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

enum { kMostThreads = 8 };

static struct timespec stamp;
static atomic_int found;
static int root;

static int newer(const struct stat* s) {
  return s->st_mtim.tv_sec > stamp.tv_sec ||
         (s->st_mtim.tv_sec == stamp.tv_sec && s->st_mtim.tv_nsec > stamp.tv_nsec);
}

static int older(const struct stat* s) {
  return s->st_mtim.tv_sec < stamp.tv_sec ||
         (s->st_mtim.tv_sec == stamp.tv_sec && s->st_mtim.tv_nsec < stamp.tv_nsec);
}

static int usableThreads(void) {
  cpu_set_t set;
  long cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : sysconf(_SC_NPROCESSORS_ONLN);
  return cores < 1 ? 1 : cores > kMostThreads ? kMostThreads : (int)cores;
}

// --- the listed paths ---

static char** paths;
static size_t pathCount;
static atomic_size_t nextSlice;
static atomic_uchar* sliceDone;

enum { kSlice = 64 };

static void statSlice(size_t slice) {
  size_t from = slice * kSlice, to = from + kSlice < pathCount ? from + kSlice : pathCount;
  for (size_t i = from; i < to; ++i) {
    struct stat s;
    // Gone since the build, or changed: either way the build has to look.
    if (fstatat(AT_FDCWD, paths[i], &s, AT_SYMLINK_NOFOLLOW) != 0 || newer(&s)) atomic_store(&found, 1);
  }
  atomic_store_explicit(&sliceDone[slice], 1, memory_order_release);
}

static void* statSlices(void* unused) {
  (void)unused;
  size_t slices = (pathCount + kSlice - 1) / kSlice;
  for (;;) {
    size_t slice = atomic_fetch_add_explicit(&nextSlice, 1, memory_order_relaxed);
    if (slice >= slices || atomic_load_explicit(&found, memory_order_relaxed)) break;
    statSlice(slice);
  }
  return NULL;
}

// "=NAME=VALUE": whether the environment still says so.
static int sameEnvironment(const char* line) {
  const char* eq = strchr(line + 1, '=');
  if (!eq) return 0;
  char name[256];
  size_t length = (size_t)(eq - line - 1);
  if (length == 0 || length >= sizeof name) return 0;
  memcpy(name, line + 1, length);
  name[length] = 0;
  const char* now = getenv(name);
  return strcmp(now ? now : "", eq + 1) == 0;
}

// Adds the list's paths (its text split into lines in place); 0 when it cannot be used.
static int readList(const char* file) {
  int fd = open(file, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat s;
  if (fstat(fd, &s) != 0 || older(&s) || s.st_size <= 0) {
    close(fd);
    return 0;
  }
  char* text = malloc((size_t)s.st_size + 1);
  size_t got = 0;
  while (text && got < (size_t)s.st_size) {
    ssize_t n = read(fd, text + got, (size_t)s.st_size - got);
    if (n <= 0) break;
    got += (size_t)n;
  }
  close(fd);
  if (!text || got != (size_t)s.st_size) return 0;
  text[got] = '\n';
  size_t lines = 0;
  for (size_t i = 0; i <= got; ++i) lines += text[i] == '\n';
  char** grown = realloc(paths, (pathCount + lines) * sizeof *paths);
  if (!grown) return 0;
  paths = grown;
  for (char *at = text, *end = text + got; at <= end;) {
    char* nl = memchr(at, '\n', (size_t)(end + 1 - at));
    *nl = 0;
    if (*at == '=') {
      if (!sameEnvironment(at)) return 0;
    } else if (*at == '?') {
      if (fstatat(root, at + 1, &s, 0) != 0 || s.st_size <= 0) return 0;
    } else if (*at) {
      paths[pathCount++] = at;
    }
    at = nl + 1;
  }
  return 1;
}

static int checkList(void) {
  int threads = usableThreads();
  // A few hundred stats a thread at least: a thread's start costs about as much.
  while (threads > 1 && pathCount / (size_t)threads < 256) --threads;
  size_t slices = (pathCount + kSlice - 1) / kSlice;
  sliceDone = calloc(slices, 1);
  // Paths from the working folder: the threads then share no descriptor's count (about 3 % less).
  if (!sliceDone || fchdir(root) != 0) return 2;
  pthread_attr_t small;
  pthread_attr_init(&small);
  pthread_attr_setstacksize(&small, 64 * 1024);
  for (int i = 1; i < threads; ++i) {
    pthread_t other;
    if (pthread_create(&other, &small, statSlices, NULL) == 0) pthread_detach(other);
  }
  statSlices(NULL);
  // A slice another thread took and has not finished (it may be waiting for a processor): done
  // here again rather than waited for.
  for (size_t i = 0; i < slices && !atomic_load(&found); ++i) {
    if (!atomic_load_explicit(&sliceDone[i], memory_order_acquire)) statSlice(i);
  }
  return atomic_load(&found) ? 0 : 1;
}

// --- the walk ---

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

static int walk(void) {
  int top = dup(root);
  if (top < 0) return 2;
  push(top, 1);
  int threads = usableThreads();
  pthread_t others[kMostThreads];
  int started = 0;
  for (int i = 1; i < threads; ++i) {
    if (pthread_create(&others[started], NULL, work, NULL) == 0) ++started;
  }
  work(NULL);
  for (int i = 0; i < started; ++i) pthread_join(others[i], NULL);
  return atomic_load(&found) ? 0 : 1;
}

int main(int argc, char** argv) {
  struct stat s;
  if (argc < 3 || stat(argv[2], &s) != 0) return 2;
  stamp = s.st_mtim;
  root = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root < 0) return 2;
  if (argc > 3) {
    for (int i = 3; i < argc; ++i) {
      if (!readList(argv[i])) return 2;
    }
    return pathCount > 0 ? checkList() : 2;
  }
  if (fstat(root, &s) != 0) return 2;
  if (newer(&s)) return 0;
  return walk();
}

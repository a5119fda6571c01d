// tree_newer ROOT STAMP [PATHS]: exits 0 when a file or folder under ROOT (ROOT/build and
// ROOT/.git aside) was modified after STAMP, 1 when none was, 2 when ROOT or STAMP cannot be
// read. scripts/steps.sh asks it before a warm build instead of find(1): a system call costs
// some microseconds here.
//
// PATHS, written by steps.sh after a good build, lists (one a line, relative to ROOT) every
// folder of the tree and the files the build read: then only those are stat'ed, with no folder
// read. A file edited in place is either one of them or one the build does not read; a file
// added, removed or renamed changes its folder, and a listed path that is gone counts as a
// change. A PATHS older than STAMP (from a build before it) or unreadable is not used: the tree
// is walked, each entry stat'ed.
//
// The work is spread over threads, as many as the processors this process may run on (at most
// eight): more would only wait for one another.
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

struct Share {
  size_t from, to;
};

static void* statShare(void* arg) {
  const struct Share* share = arg;
  for (size_t i = share->from; i < share->to && !atomic_load_explicit(&found, memory_order_relaxed); ++i) {
    struct stat s;
    // Gone since the build, or changed: either way the build has to look.
    if (fstatat(root, paths[i], &s, AT_SYMLINK_NOFOLLOW) != 0 || newer(&s)) atomic_store(&found, 1);
  }
  return NULL;
}

// The list's text, split into its lines in place; 0 when it cannot be used.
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
  paths = malloc(lines * sizeof *paths);
  if (!paths) return 0;
  for (char *at = text, *end = text + got; at <= end;) {
    char* nl = memchr(at, '\n', (size_t)(end + 1 - at));
    *nl = 0;
    // Relative to the root, and not under build/ or .git/ (the list is the script's own, but a
    // path that climbs out would ask about another tree).
    if (*at && *at != '/' && strncmp(at, "../", 3) != 0) paths[pathCount++] = at;
    at = nl + 1;
  }
  return pathCount > 0;
}

static int checkList(void) {
  int threads = usableThreads();
  // A few hundred stats a thread at least: a thread's start costs about as much.
  while (threads > 1 && pathCount / (size_t)threads < 256) --threads;
  pthread_t others[kMostThreads];
  struct Share shares[kMostThreads];
  int started = 0;
  for (int i = 0; i < threads; ++i) {
    shares[i] = (struct Share){pathCount * (size_t)i / (size_t)threads, pathCount * (size_t)(i + 1) / (size_t)threads};
  }
  for (int i = 1; i < threads; ++i) {
    if (pthread_create(&others[started], NULL, statShare, &shares[i]) == 0) {
      ++started;
    } else {
      statShare(&shares[i]);
    }
  }
  statShare(&shares[0]);
  for (int i = 0; i < started; ++i) pthread_join(others[i], NULL);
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
  if ((argc != 3 && argc != 4) || stat(argv[2], &s) != 0) return 2;
  stamp = s.st_mtim;
  root = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root < 0 || fstat(root, &s) != 0) return 2;
  if (newer(&s)) return 0;
  if (argc == 4 && readList(argv[3])) return checkList();
  return walk();
}

// Preloaded into a program under test: every thread but the main one is held in its start for a
// fifth of a second, just after glibc filled in its attributes (the sanitizer's start reads its
// stack through pthread_getattr_np; LeakSanitizer reads no stack of a thread before that), and
// pthread_create returns only once the new thread is held there. A process that ends while one
// of its threads is still starting then ends so every time, not once in a while on a loaded
// machine.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

static pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t changed = PTHREAD_COND_INITIALIZER;
static unsigned long held_so_far;

int pthread_getattr_np(pthread_t thread, pthread_attr_t* attributes) {
  static int (*next)(pthread_t, pthread_attr_t*);
  if (!next) next = (int (*)(pthread_t, pthread_attr_t*))dlsym(RTLD_NEXT, "pthread_getattr_np");
  const int result = next(thread, attributes);
  if (pthread_equal(thread, pthread_self()) && syscall(SYS_gettid) != getpid()) {
    pthread_mutex_lock(&mutex);
    ++held_so_far;
    pthread_cond_broadcast(&changed);
    pthread_mutex_unlock(&mutex);
    const struct timespec held = {0, 200 * 1000 * 1000};
    nanosleep(&held, NULL);
  }
  return result;
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*), void* argument) {
  static int (*next)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  if (!next) next = (int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*))dlsym(RTLD_NEXT, "pthread_create");
  pthread_mutex_lock(&mutex);
  const unsigned long before = held_so_far;
  pthread_mutex_unlock(&mutex);
  const int result = next(thread, attributes, start, argument);
  if (result != 0) return result;
  // Until the new thread (or another started meanwhile) is held; a second at most.
  struct timespec until;
  clock_gettime(CLOCK_REALTIME, &until);
  until.tv_sec += 1;
  pthread_mutex_lock(&mutex);
  while (held_so_far == before && pthread_cond_timedwait(&changed, &mutex, &until) == 0) {
  }
  pthread_mutex_unlock(&mutex);
  return result;
}

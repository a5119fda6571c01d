// Preloaded into a program under test: every thread but the main one is held in its start for a
// tenth of a second, just after glibc filled in its attributes (the sanitizer's start reads its
// stack through pthread_getattr_np). A process that ends while one of its threads is still
// starting then ends so every time, not once in a while on a loaded machine.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

int pthread_getattr_np(pthread_t thread, pthread_attr_t* attributes) {
  static int (*next)(pthread_t, pthread_attr_t*);
  if (!next) next = (int (*)(pthread_t, pthread_attr_t*))dlsym(RTLD_NEXT, "pthread_getattr_np");
  const int result = next(thread, attributes);
  if (pthread_equal(thread, pthread_self()) && syscall(SYS_gettid) != getpid()) {
    const struct timespec held = {0, 100 * 1000 * 1000};
    nanosleep(&held, NULL);
  }
  return result;
}

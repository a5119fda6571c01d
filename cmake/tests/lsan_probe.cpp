// Drops what a thread's start holds for a moment: glibc's attributes of the running thread, as
// pthread_getattr_np fills them (the affinity set and the attribute's extension that holds it),
// freed without pthread_attr_destroy. A process that ends while a thread is still starting ends
// with these in that thread's start, where LeakSanitizer reads no stack; here they leak for sure.
#include <pthread.h>

#include <cstdlib>

int main() {
  auto* attributes = static_cast<pthread_attr_t*>(std::malloc(sizeof(pthread_attr_t)));
  if (pthread_getattr_np(pthread_self(), attributes) != 0) return 2;
  std::free(attributes);
  return 0;
}

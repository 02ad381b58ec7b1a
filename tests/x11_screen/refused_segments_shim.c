/* shmget refused as a system at its shared-memory limit refuses it, for as
 * many calls as the test asks; every other call goes to the C library.
 * Preloaded into the test program only. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <sys/shm.h>

static int refusals;

void vistrel_refuse_next_segments(int count) { refusals = count; }

int shmget(key_t key, size_t size, int flags) {
  if (refusals > 0) {
    --refusals;
    errno = ENOSPC;
    return -1;
  }
  int (*real)(key_t, size_t, int);
  /* POSIX's way to turn dlsym's answer into a function pointer. */
  *(void**)&real = dlsym(RTLD_NEXT, "shmget");
  return real(key, size, flags);
}

/* The first write of a capture stopped half-way, so that a test can end
 * the program in the middle of a save as surely as a closed terminal or a
 * kill at the wrong moment does. A write to a file inside the folder
 * VISTREL_PAUSE_SAVES_IN names first creates the file named by
 * VISTREL_PAUSE_SAVES_IN with ".saving" after it, then waits until the
 * one with ".go on" exists, then writes. Preloaded into the program by the
 * test only; every call goes on to the C library. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

static int paused;

static void pause_if_capture(int fd) {
  const char* folder = getenv("VISTREL_PAUSE_SAVES_IN");
  if (paused || !folder) return;
  char link[64], target[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, target, sizeof target - 1);
  if (n <= 0) return;
  target[n] = '\0';
  const size_t length = strlen(folder);
  if (strncmp(target, folder, length) != 0 || target[length] != '/') return;
  paused = 1;
  char saving[4096], goOn[4096];
  snprintf(saving, sizeof saving, "%s.saving", folder);
  snprintf(goOn, sizeof goOn, "%s.go on", folder);
  close(open(saving, O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
  const struct timespec tick = {0, 10 * 1000 * 1000};
  while (access(goOn, F_OK) != 0) nanosleep(&tick, NULL);
}

ssize_t write(int fd, const void* data, size_t size) {
  pause_if_capture(fd);
  ssize_t (*real)(int, const void*, size_t);
  *(void**)&real = dlsym(RTLD_NEXT, "write");
  return real(fd, data, size);
}

ssize_t writev(int fd, const struct iovec* pieces, int count) {
  pause_if_capture(fd);
  ssize_t (*real)(int, const struct iovec*, int);
  *(void**)&real = dlsym(RTLD_NEXT, "writev");
  return real(fd, pieces, count);
}

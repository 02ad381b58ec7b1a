/* The file calls that VirtualBox shared folders, many FUSE mounts and FAT
 * refuse, refused the way they refuse them: no unnamed files (O_TMPFILE),
 * no RENAME_NOREPLACE, no hard links, no file modes. Preloaded into the test
 * program only; and, when the test asks, flushes that fail. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

static int open_at(int dirfd, const char* path, int flags, va_list rest) {
  mode_t mode = 0;
  if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) mode = va_arg(rest, mode_t);
  if ((flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return (int)syscall(SYS_openat, dirfd, path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  const int fd = open_at(dirfd, path, flags, rest);
  va_end(rest);
  return fd;
}

int openat64(int dirfd, const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  const int fd = open_at(dirfd, path, flags, rest);
  va_end(rest);
  return fd;
}

int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath,
              unsigned int flags) {
  (void)olddirfd, (void)oldpath, (void)newdirfd, (void)newpath, (void)flags;
  errno = EINVAL;
  return -1;
}

int linkat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, int flags) {
  (void)olddirfd, (void)oldpath, (void)newdirfd, (void)newpath, (void)flags;
  errno = EPERM;
  return -1;
}

int fchmod(int fd, mode_t mode) {
  (void)fd, (void)mode;
  errno = EPERM;
  return -1;
}

/* A disk that reports a lost write only when asked to flush (NFS, a failing
 * stick), while VISTREL_SHIM_FAIL_FSYNC is set. */
int fsync(int fd) {
  const char* fail = getenv("VISTREL_SHIM_FAIL_FSYNC");
  if (fail && *fail) {
    errno = EIO;
    return -1;
  }
  return (int)syscall(SYS_fsync, fd);
}

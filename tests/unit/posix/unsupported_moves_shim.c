/* The file calls that VirtualBox shared folders, many FUSE mounts and FAT
 * refuse, refused the way they refuse them: no RENAME_NOREPLACE, no hard
 * links, no file modes. Preloaded into the test program only. */
#define _GNU_SOURCE
#include <errno.h>
#include <sys/stat.h>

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

#include "app/linux/capture_folder.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/posix/unique_fd.h"

namespace vistrel::linux_app {

std::string CaptureFolderName(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path.empty() || path == "/" ? path : path + "/";
}

namespace {

constexpr const char* kChooseYourOwn = "; choose a folder of your own with --dir";

// Whether a folder with these facts lets a user other than user (and root)
// put files in it or take them out: writing to it, unless the sticky bit
// keeps each entry to its owner. Write access through the group counts
// only when the group can hold someone else: not a user's private group.
bool OthersCanChange(const struct stat& folder, uid_t user) {
  if (folder.st_mode & S_ISVTX) return false;
  if (folder.st_mode & S_IWOTH) return true;
  return (folder.st_mode & S_IWGRP) && !IsPrivateGroup(folder.st_gid, user);
}

std::string Owner(uid_t owner) { return "another user (uid " + std::to_string(owner) + ")"; }

// The folders above the opened one, from its parent up to the root, each
// checked as the folder itself is; names for the messages come from the
// path as the system resolves it.
void CheckFoldersAbove(int folder, const std::string& path, uid_t user) {
  std::error_code error;
  std::filesystem::path above = std::filesystem::canonical(path, error).parent_path();
  posix::UniqueFd child(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
  struct stat childInfo {};
  if (!child || ::fstat(child.Get(), &childInfo) != 0) return;
  for (;;) {
    // O_PATH: a folder above may be one the user can pass through but not list.
    posix::UniqueFd parent(::openat(child.Get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat info {};
    if (!parent || ::fstat(parent.Get(), &info) != 0) return;
    if (info.st_dev == childInfo.st_dev && info.st_ino == childInfo.st_ino) return;  // the root
    const std::string name = above.empty() ? std::string("..") : above.string();
    if (info.st_uid != user && info.st_uid != 0) {
      throw UnsafeFolderError("the capture folder " + path + " lies inside " + name + ", which belongs to " +
                              Owner(info.st_uid) + ", who could swap it for another" + kChooseYourOwn);
    }
    if (OthersCanChange(info, user)) {
      throw UnsafeFolderError("the capture folder " + path + " lies inside " + name +
                              ", which other users can write to, who could swap it for another" +
                              kChooseYourOwn);
    }
    child = std::move(parent);
    childInfo = info;
    above = above.parent_path();
  }
}

}  // namespace

bool IsPrivateGroup(gid_t group, uid_t user) {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd account {};
  passwd* found = nullptr;
  while (::getpwuid_r(user, &account, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20))
    buffer.resize(buffer.size() * 2);
  if (!found || account.pw_gid != group) return false;
  const std::string userName = account.pw_name;
  std::vector<char> groupBuffer(16384);
  struct group entry {};
  struct group* groupFound = nullptr;
  while (::getgrgid_r(group, &entry, groupBuffer.data(), groupBuffer.size(), &groupFound) == ERANGE &&
         groupBuffer.size() < (1u << 20))
    groupBuffer.resize(groupBuffer.size() * 2);
  // The user's own group by the usual scheme: named after the user, with no
  // one else listed in it.
  if (!groupFound || userName != entry.gr_name) return false;
  for (char** member = entry.gr_mem; member && *member; ++member)
    if (userName != *member) return false;
  return true;
}

posix::OpenFolder OpenCaptureFolder(const std::string& path, uid_t user) {
  MakeFolder(path);
  posix::OpenFolder folder(path);
  if (!folder.IsOpen()) return folder;
  struct stat info {};
  if (::fstat(folder.Fd(), &info) != 0) return posix::OpenFolder("");
  // Root owns the system's shared folders (/tmp itself) and can do anything
  // anyway; anyone else who owns the folder can empty or fill it at will.
  if (info.st_uid != user && info.st_uid != 0) {
    throw UnsafeFolderError("the capture folder " + path + " belongs to " + Owner(info.st_uid) +
                            ", who could read or replace the captures" + kChooseYourOwn);
  }
  if (OthersCanChange(info, user)) {
    throw UnsafeFolderError("the capture folder " + path +
                            " can be written to by other users, who could replace the captures" + kChooseYourOwn);
  }
  CheckFoldersAbove(folder.Fd(), path, user);
  return folder;
}

bool MakeFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return std::filesystem::is_directory(folder, error);
}

}  // namespace vistrel::linux_app

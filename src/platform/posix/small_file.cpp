#include "platform/posix/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>
#include <utility>

#include "platform/posix/file_system.h"
#include "platform/posix/unique_fd.h"
#include "support/path_parts.h"

namespace vistrel::posix {

namespace {

// What stands where a regular file was wanted, in the user's words.
std::string NotARegularFile(mode_t mode) {
  const char* kind = S_ISFIFO(mode)                   ? "a named pipe"
                     : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                     : S_ISDIR(mode)                  ? "a folder"
                     : S_ISSOCK(mode)                 ? "a socket"
                     : S_ISLNK(mode)                  ? "a symbolic link"
                                                      : "something else";
  return std::string(kind) + ", not a regular file";
}

std::string LargerThan(std::size_t limit) { return "larger than " + std::to_string(limit) + " bytes"; }

// The error of a failed open, put as what stands at path when that is what
// refused it: a link refused by O_NOFOLLOW (ELOOP), a socket (ENXIO).
FileError OpenError(const std::string& path, int error) {
  struct stat info {};
  if ((error == ELOOP || error == ENXIO) && ::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    return FileError(path, NotARegularFile(info.st_mode));
  return FileError::OfErrno(path, error);
}

// Makes folder and the folders missing on the way to it, each private.
void MakeFolders(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return;
  if (errno != ENOENT) throw FileError::OfErrno(folder, errno);
  const std::string parent = FolderOf(folder);
  if (parent == folder) throw FileError::OfErrno(folder, ENOENT);
  MakeFolders(parent);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) throw FileError::OfErrno(folder, errno);
}

// The hidden file until it has taken its final name: removed with the
// object otherwise.
class HiddenFileOwner {
 public:
  HiddenFileOwner(int folder, HiddenFile file) : folder_(folder), file_(std::move(file)) {}
  HiddenFileOwner(const HiddenFileOwner&) = delete;
  HiddenFileOwner& operator=(const HiddenFileOwner&) = delete;
  ~HiddenFileOwner() {
    if (!renamed_) {
      file_.fd.Reset();
      ::unlinkat(folder_, file_.name.c_str(), 0);
    }
  }

  UniqueFd& Fd() { return file_.fd; }
  const std::string& Name() const { return file_.name; }
  void Renamed() { renamed_ = true; }

 private:
  int folder_;
  HiddenFile file_;
  bool renamed_ = false;
};

}  // namespace

FileError::FileError(const std::string& path, const std::string& reason)
    : std::runtime_error(path + ": " + reason) {}

FileError FileError::OfErrno(const std::string& path, int error) {
  return FileError(path, std::generic_category().message(error));
}

std::optional<std::string> ReadSmallRegularFile(const std::string& path, std::size_t limit,
                                                Links links) {
  // O_NONBLOCK: opening a named pipe would otherwise wait for a writer.
  int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  if (links == Links::kRefuse) flags |= O_NOFOLLOW;
  const UniqueFd file(::open(path.c_str(), flags));
  if (!file) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return std::nullopt;
    throw OpenError(path, error);
  }
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) throw FileError::OfErrno(path, errno);
  if (!S_ISREG(info.st_mode)) throw FileError(path, NotARegularFile(info.st_mode));
  if (static_cast<std::uintmax_t>(info.st_size) > limit) throw FileError(path, LargerThan(limit));
  // Read one byte past the limit: the file may have grown since fstat.
  std::string text(limit + 1, '\0');
  std::size_t size = 0;
  while (size < text.size()) {
    const ssize_t got = ::read(file.Get(), text.data() + size, text.size() - size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw FileError::OfErrno(path, errno);
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  if (size > limit) throw FileError(path, LargerThan(limit));
  text.resize(size);
  return text;
}

void ReplaceSmallFile(const std::string& path, std::string_view text) {
  const std::string folderPath = FolderOf(path);
  MakeFolders(folderPath);
  const UniqueFd folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder) throw FileError::OfErrno(folderPath, errno);
  const std::string leaf(LeafOf(path));
  std::optional<HiddenFile> made = CreateHiddenFile(folder.Get(), leaf);
  if (!made) throw FileError::OfErrno(path, errno);
  HiddenFileOwner file(folder.Get(), std::move(*made));
  while (!text.empty()) {
    const ssize_t written = ::write(file.Fd().Get(), text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    // A write that stores nothing without an error: the disk is full.
    if (written <= 0) throw FileError::OfErrno(path, written < 0 ? errno : ENOSPC);
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  // The bytes on the disk before the name points at them, or a crash just
  // after the rename can leave an empty file under the name.
  if (::fsync(file.Fd().Get()) != 0) throw FileError::OfErrno(path, errno);
  if (!file.Fd().Close()) throw FileError::OfErrno(path, errno);
  if (::renameat(folder.Get(), file.Name().c_str(), folder.Get(), leaf.c_str()) != 0)
    throw FileError::OfErrno(path, errno);
  file.Renamed();
  // Makes the rename itself durable; the file is whole either way.
  (void)::fsync(folder.Get());
}

}  // namespace vistrel::posix

#include "platform/posix/file_system.h"

#include <fcntl.h>
#include <stdio.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/buffered_output_file.h"
#include "support/errors.h"

namespace vistrel::posix {

namespace {

// The file-creation mask, read without changing it: umask() can only be read
// by setting it, which would briefly affect files other threads create.
std::optional<mode_t> CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::ostringstream text;
  text << status.rdbuf();
  return UmaskInStatus(text.str());
}

std::string FolderOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

std::string LeafOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Six characters no one can guess, as mkstemp uses, so that a name planted in
// advance is unlikely to be met at all; one that is met is passed over.
std::string RandomSuffix() {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[6] = {};
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    // No entropy yet at early boot: the clock still varies between tries.
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    for (std::size_t i = 0; i < sizeof bytes; ++i)
      bytes[i] = static_cast<unsigned char>((now.tv_nsec >> (i * 5)) ^ ::getpid() >> i);
  }
  std::string suffix;
  for (const unsigned char byte : bytes) suffix += kLetters[byte % (sizeof kLetters - 1)];
  return suffix;
}

// Errors that say a file system does not do what was asked (VirtualBox shared
// folders, FUSE mounts, FAT), rather than that this move failed.
bool Unsupported(int error) {
  return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP ||
         error == EPERM;
}

enum class Move { kDone, kNameTaken, kFailed };

// The last way, for file systems without RENAME_NOREPLACE and without links:
// the final name is first made, exclusively, as our own empty placeholder,
// and the complete file renamed over it only while it is still that
// placeholder (same device and inode). A file that stood under the name, or
// took it meanwhile, is never replaced.
Move MoveOverPlaceholder(int folder, const std::string& temporary, const std::string& leaf) {
  struct stat placeholder {};
  {
    const UniqueFd made(::openat(folder, leaf.c_str(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!made) return errno == EEXIST ? Move::kNameTaken : Move::kFailed;
    if (::fstat(made.Get(), &placeholder) != 0) {
      ::unlinkat(folder, leaf.c_str(), 0);
      return Move::kFailed;
    }
  }
  const auto stillOurs = [&] {
    struct stat now {};
    return ::fstatat(folder, leaf.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
           now.st_dev == placeholder.st_dev && now.st_ino == placeholder.st_ino;
  };
  if (!stillOurs()) return Move::kNameTaken;  // someone else's now: left alone
  if (::renameat(folder, temporary.c_str(), folder, leaf.c_str()) != 0) {
    if (stillOurs()) ::unlinkat(folder, leaf.c_str(), 0);
    return Move::kFailed;
  }
  return Move::kDone;
}

// Moves the complete temporary file to leaf in the same folder without ever
// replacing what stands there: an atomic rename that refuses a taken name,
// else a new link (which refuses it too) and the temporary name removed,
// else the placeholder.
Move MoveIntoPlace(int folder, const std::string& temporary, const std::string& leaf) {
  if (::renameat2(folder, temporary.c_str(), folder, leaf.c_str(), RENAME_NOREPLACE) == 0)
    return Move::kDone;
  if (errno == EEXIST) return Move::kNameTaken;
  if (!Unsupported(errno)) return Move::kFailed;
  if (::linkat(folder, temporary.c_str(), folder, leaf.c_str(), 0) == 0) {
    ::unlinkat(folder, temporary.c_str(), 0);
    return Move::kDone;
  }
  if (errno == EEXIST) return Move::kNameTaken;
  if (!Unsupported(errno) && errno != EMLINK) return Move::kFailed;
  return MoveOverPlaceholder(folder, temporary, leaf);
}

class PosixOutputFile final : public platform::BufferedOutputFile {
 public:
  PosixOutputFile(UniqueFd folder, std::string temporaryName, UniqueFd file)
      : folder_(std::move(folder)), temporaryName_(std::move(temporaryName)), file_(std::move(file)) {}

  ~PosixOutputFile() override {
    if (!committed_) {
      file_.Reset();
      ::unlinkat(folder_.Get(), temporaryName_.c_str(), 0);
    }
  }

  // Many pieces to the system in one call, straight from where they lie.
  bool GathersRuns() const override { return true; }
  void WriteRuns(const ByteRun* runs, std::size_t count) override {
    Flush();
    std::vector<iovec> pieces;
    pieces.reserve(std::min<std::size_t>(count, IOV_MAX));
    std::size_t next = 0;     // the first run not yet in pieces
    std::size_t offset = 0;   // of it, bytes already written
    while (next < count) {
      pieces.clear();
      for (std::size_t i = next; i < count && pieces.size() < IOV_MAX; ++i) {
        const std::size_t skip = i == next ? offset : 0;
        pieces.push_back({const_cast<std::uint8_t*>(runs[i].data + skip), runs[i].size - skip});
      }
      const ssize_t written = ::writev(file_.Get(), pieces.data(), static_cast<int>(pieces.size()));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) throw StreamWriteError();
      // A short write ends inside some run: go on from there.
      auto left = static_cast<std::size_t>(written);
      while (next < count && left >= runs[next].size - offset) {
        left -= runs[next].size - offset;
        offset = 0;
        ++next;
      }
      offset += left;
    }
  }

  bool CommitAs(const std::string& name) override {
    if (!complete_) {
      Flush();
      // The bytes must be on the disk before the name points at them, or a
      // crash just after the move can leave an empty picture under the name.
      if (::fsync(file_.Get()) != 0) throw StreamWriteError();
      if (!file_.Close()) throw StreamWriteError();
      complete_ = true;
    }
    const std::string leaf = LeafOf(name);
    switch (MoveIntoPlace(folder_.Get(), temporaryName_, leaf)) {
      case Move::kDone: break;
      case Move::kNameTaken: return false;
      case Move::kFailed: throw FileCreateError(name);
    }
    committed_ = true;
    // Makes the move itself durable; the picture is complete either way, so
    // a failure here is not the user's concern.
    ::fsync(folder_.Get());
    return true;
  }

 private:
  void WriteThrough(const std::uint8_t* data, std::size_t size) override {
    while (size > 0) {
      const ssize_t written = ::write(file_.Get(), data, size);
      if (written < 0 && errno == EINTR) continue;
      // A full disk, a file-size limit, an I/O error: the write falls short.
      if (written <= 0) throw StreamWriteError();
      data += written;
      size -= static_cast<std::size_t>(written);
    }
  }

  UniqueFd folder_;
  std::string temporaryName_;
  UniqueFd file_;
  bool complete_ = false;
  bool committed_ = false;
};

// The new file in folder, under a hidden name beginning with the final one,
// so a crash leaves a file the user can tell belongs to that picture.
std::unique_ptr<platform::OutputFile> CreateIn(UniqueFd folder, const std::string& name) {
  if (!folder) throw FileCreateError(name);
  std::optional<HiddenFile> file = CreateHiddenFile(folder.Get(), LeafOf(name));
  if (!file) throw FileCreateError(name);
  return std::make_unique<PosixOutputFile>(std::move(folder), std::move(file->name), std::move(file->fd));
}

UniqueFd OpenFolderFd(const std::string& path) {
  return UniqueFd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

}  // namespace

std::optional<HiddenFile> CreateHiddenFile(int folder, std::string_view base) {
  constexpr std::size_t kLongestBase = 200;  // leaves room in a 255-byte name
  if (base.size() > kLongestBase) base = base.substr(0, kLongestBase);
  constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string name = "." + std::string(base) + "." + RandomSuffix();
    // O_EXCL: a name already taken, a symbolic link planted there included,
    // is never opened. Private until complete.
    UniqueFd file(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file) {
      if (errno == EEXIST) continue;
      return std::nullopt;
    }
    // The file gets the mode any new file of the user gets; should the mask
    // be unknown, it stays private. A file system that refuses modes (FAT
    // mounted for all users) keeps its own: the file is made all the same.
    if (const std::optional<mode_t> mask = CurrentUmask()) (void)::fchmod(file.Get(), 0666 & ~*mask);
    return HiddenFile{std::move(name), std::move(file)};
  }
  errno = EEXIST;
  return std::nullopt;
}

std::optional<mode_t> UmaskInStatus(std::string_view status) {
  constexpr std::string_view kKey = "Umask:";
  std::size_t at = 0;
  while (at < status.size()) {
    std::size_t end = status.find('\n', at);
    if (end == std::string_view::npos) end = status.size();
    const std::string_view line = status.substr(at, end - at);
    at = end + 1;
    if (!line.starts_with(kKey)) continue;
    const std::string value(line.substr(kKey.size()));
    char* stop = nullptr;
    const unsigned long mask = std::strtoul(value.c_str(), &stop, 8);
    if (stop == value.c_str() || mask > 0777) return std::nullopt;
    return static_cast<mode_t>(mask);
  }
  return std::nullopt;
}

OpenFolder::OpenFolder(std::string path) : path_(std::move(path)), fd_(OpenFolderFd(path_)) {
  struct stat info {};
  if (fd_ && ::fstat(fd_.Get(), &info) == 0) {
    owner_ = info.st_uid;
  } else {
    fd_.Reset();
  }
}

std::unique_ptr<platform::OutputFile> PosixFileSystem::CreateBeside(const std::string& name) {
  return CreateIn(OpenFolderFd(FolderOf(name)), name);
}

std::unique_ptr<platform::OutputFile> FolderFileSystem::CreateBeside(const std::string& name) {
  // Each file holds its own descriptor of the folder, so it outlives nothing.
  return CreateIn(UniqueFd(folder_.IsOpen() ? ::fcntl(folder_.Fd(), F_DUPFD_CLOEXEC, 0) : -1), name);
}

}  // namespace vistrel::posix

#include "platform/posix/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <stdio.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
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

// Gives an unnamed file (O_TMPFILE) its first name. A new link never
// replaces what holds the name, so a taken name is refused as by the moves.
Move LinkUnnamed(int folder, int file, const std::string& leaf) {
  const std::string self = "/proc/self/fd/" + std::to_string(file);
  if (::linkat(AT_FDCWD, self.c_str(), folder, leaf.c_str(), AT_SYMLINK_FOLLOW) == 0) return Move::kDone;
  if (errno == EEXIST) return Move::kNameTaken;
  // The descriptor itself, where the first way is barred; the kernel allows
  // it to privileged callers only.
  if (::linkat(file, "", folder, leaf.c_str(), AT_EMPTY_PATH) == 0) return Move::kDone;
  return errno == EEXIST ? Move::kNameTaken : Move::kFailed;
}

class PosixOutputFile final : public platform::BufferedOutputFile {
 public:
  // An empty temporaryName: the file is unnamed until committed.
  // folderName: how the error texts name the folder.
  PosixOutputFile(UniqueFd folder, std::string folderName, std::string temporaryName, UniqueFd file)
      : folder_(std::move(folder)),
        folderName_(std::move(folderName)),
        temporaryName_(std::move(temporaryName)),
        file_(std::move(file)) {}

  ~PosixOutputFile() override {
    // An unnamed file vanishes with its descriptor; a named one is removed
    // while its lock is still held, so no cleaner ever races us for it.
    if (!committed_ && !temporaryName_.empty()) ::unlinkat(folder_.Get(), temporaryName_.c_str(), 0);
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

  bool CommitAs(const std::string& leaf) override {
    if (!complete_) {
      Flush();
      // The bytes must be on the disk before the name points at them, or a
      // crash just after the move can leave an empty picture under the name.
      // A delayed write error (NFS) shows here too. The descriptor stays
      // open until the file has its name: it holds the lock.
      if (::fsync(file_.Get()) != 0) throw StreamWriteError();
      complete_ = true;
    }
    const Move move = temporaryName_.empty() ? LinkUnnamed(folder_.Get(), file_.Get(), leaf)
                                             : MoveIntoPlace(folder_.Get(), temporaryName_, leaf);
    switch (move) {
      case Move::kDone: break;
      case Move::kNameTaken: return false;
      case Move::kFailed: throw FileCreateError(folderName_ + leaf);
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
  std::string folderName_;
  std::string temporaryName_;
  UniqueFd file_;
  bool complete_ = false;
  bool committed_ = false;
};

constexpr std::size_t kSuffixLength = 6;

// Killed in the middle, a save leaves nothing behind only through a file
// with no name (O_TMPFILE), which needs the file system's support and /proc
// to be named at the end. Elsewhere it is named at once and locked while it
// is written, so that RemoveAbandonedTemporaries can tell it from one whose
// writer is gone.
UniqueFd OpenUnnamed(int folder) {
  static const bool canName = ::access("/proc/self/fd", X_OK) == 0;
  if (!canName) return {};
  return UniqueFd(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
}

// A file gets the mode any new file of the user gets; should the mask be
// unknown, it stays private. A file system that refuses modes (FAT mounted
// for all users) keeps its own: the file is made all the same.
void GiveUsersMode(int file) {
  if (const std::optional<mode_t> mask = CurrentUmask()) (void)::fchmod(file, 0666 & ~*mask);
}

std::unique_ptr<platform::OutputFile> CreateIn(UniqueFd folder, const platform::FileName& name) {
  if (!folder) throw FileCreateError(name.Whole());
  if (UniqueFd unnamed = OpenUnnamed(folder.Get())) {
    GiveUsersMode(unnamed.Get());
    return std::make_unique<PosixOutputFile>(std::move(folder), name.folder, std::string(), std::move(unnamed));
  }
  std::optional<HiddenFile> file = CreateHiddenFile(folder.Get(), name.leaf);
  if (!file) throw FileCreateError(name.Whole());
  // Not to be had only where the file system has no locks; such a file is
  // then never taken for abandoned by a running save either way.
  (void)::flock(file->fd.Get(), LOCK_EX | LOCK_NB);
  return std::make_unique<PosixOutputFile>(std::move(folder), name.folder, std::move(file->name), std::move(file->fd));
}

// The final name inside a temporary name of ours; empty when it is none.
std::string_view FinalNameIn(std::string_view entry) {
  if (entry.size() < 2 + kSuffixLength + 1 || entry.front() != '.') return {};
  const std::size_t dot = entry.size() - kSuffixLength - 1;
  if (entry[dot] != '.') return {};
  for (const char c : entry.substr(dot + 1))
    if (!std::isalnum(static_cast<unsigned char>(c))) return {};
  return entry.substr(1, dot - 1);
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
    // The final name's beginning, so a file left by a crash tells which
    // picture it was.
    std::string name = "." + std::string(base) + "." + RandomSuffix();
    // O_EXCL: a name already taken, a symbolic link planted there included,
    // is never opened. Private until complete.
    UniqueFd file(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file) {
      if (errno == EEXIST) continue;
      return std::nullopt;
    }
    GiveUsersMode(file.Get());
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

void RemoveAbandonedTemporaries(const OpenFolder& folder, uid_t user,
                                const std::function<bool(std::string_view)>& isOurs) {
  if (!folder.IsOpen()) return;
  const int listing = ::fcntl(folder.Fd(), F_DUPFD_CLOEXEC, 0);
  if (listing < 0) return;
  DIR* const entries = ::fdopendir(listing);
  if (!entries) {
    ::close(listing);
    return;
  }
  const std::unique_ptr<DIR, int (*)(DIR*)> closer(entries, ::closedir);
  while (const dirent* entry = ::readdir(entries)) {
    const std::string_view finalName = FinalNameIn(entry->d_name);
    if (finalName.empty() || !isOurs(finalName)) continue;
    // Opened without following a link and without waiting on a FIFO, then
    // judged by what was opened: a regular file of this user, with no other
    // name, that no running save holds locked.
    const UniqueFd file(::openat(folder.Fd(), entry->d_name,
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (!file || ::fstat(file.Get(), &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != user ||
        opened.st_nlink != 1 || ::flock(file.Get(), LOCK_EX | LOCK_NB) != 0)
      continue;
    struct stat named {};
    if (::fstatat(folder.Fd(), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
      ::unlinkat(folder.Fd(), entry->d_name, 0);
  }
}

bool OpenFolder::Removed() const {
  struct stat info {};
  // A removed folder keeps its descriptor but no name: no link counts it.
  return IsOpen() && ::fstat(fd_.Get(), &info) == 0 && info.st_nlink == 0;
}

std::unique_ptr<platform::OutputFile> FolderFileSystem::CreateBeside(const platform::FileName& name) {
  if (reopen_ && (!folder_.IsOpen() || folder_.Removed())) folder_ = reopen_();
  // Each file holds its own descriptor of the folder, so it outlives nothing.
  return CreateIn(UniqueFd(folder_.IsOpen() ? ::fcntl(folder_.Fd(), F_DUPFD_CLOEXEC, 0) : -1), name);
}

}  // namespace vistrel::posix

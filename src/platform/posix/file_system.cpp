#include "platform/posix/file_system.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/buffered_output_file.h"
#include "platform/posix/unique_fd.h"
#include "support/errors.h"

namespace vistrel::posix {

namespace {

// The file-creation mask, read without changing it: umask() can only be read
// by setting it, which would briefly affect files other threads create.
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) != 0) continue;
    char* end = nullptr;
    const unsigned long mask = std::strtoul(line.c_str() + 6, &end, 8);
    if (end != line.c_str() + 6) return static_cast<mode_t>(mask & 0777);
  }
  return 022;  // the usual default, should /proc not say
}

struct TemporaryName {
  std::string folder;  // "." for a bare file name
  std::string pattern;  // ends in XXXXXX, for mkostemp
};

// A hidden name beside the final one, so a crash leaves a file the user can
// tell belongs to that picture, in the same file system for the rename.
TemporaryName TemporaryNameFor(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  constexpr std::size_t kLongestBase = 200;  // leaves room in a 255-byte name
  if (base.size() > kLongestBase) base.resize(kLongestBase);
  return {folder.empty() ? std::string(".") : folder, folder + "." + base + ".XXXXXX"};
}

class PosixOutputFile final : public platform::BufferedOutputFile {
 public:
  PosixOutputFile(std::string name, std::string temporaryPath, std::string folder, UniqueFd file)
      : name_(std::move(name)),
        temporaryPath_(std::move(temporaryPath)),
        folder_(std::move(folder)),
        file_(std::move(file)) {}

  ~PosixOutputFile() override {
    if (!committed_) {
      file_.Reset();
      ::unlink(temporaryPath_.c_str());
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

  void Commit() override {
    Flush();
    // The bytes must be on the disk before the name points at them, or a
    // crash just after the rename can leave an empty picture under the name.
    if (::fsync(file_.Get()) != 0) throw StreamWriteError();
    if (!file_.Close()) throw StreamWriteError();
    if (::rename(temporaryPath_.c_str(), name_.c_str()) != 0) throw FileCreateError(name_);
    committed_ = true;
    SyncFolder();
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

  // Makes the rename itself durable; the picture is complete either way, so
  // a failure here is not the user's concern.
  void SyncFolder() {
    const UniqueFd folder(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder) ::fsync(folder.Get());
  }

  std::string name_;
  std::string temporaryPath_;
  std::string folder_;
  UniqueFd file_;
  bool committed_ = false;
};

}  // namespace

std::unique_ptr<platform::OutputFile> PosixFileSystem::CreateReplacing(const std::string& name) {
  TemporaryName temporary = TemporaryNameFor(name);
  // mkostemp opens with O_CREAT | O_EXCL: a name already taken, a symbolic
  // link planted there included, is never opened.
  UniqueFd file(::mkostemp(temporary.pattern.data(), O_CLOEXEC));
  if (!file) throw FileCreateError(name);
  // mkostemp makes the file private (0600); the picture gets the mode any new
  // file of the user gets.
  if (::fchmod(file.Get(), 0666 & ~CurrentUmask()) != 0) {
    file.Reset();
    ::unlink(temporary.pattern.c_str());
    throw FileCreateError(name);
  }
  return std::make_unique<PosixOutputFile>(name, temporary.pattern, temporary.folder,
                                           std::move(file));
}

}  // namespace vistrel::posix

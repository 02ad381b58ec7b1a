#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/posix/unique_fd.h"

namespace vistrel::posix {

// A folder held by its descriptor from the moment it is opened, so that files
// made in it stay there whatever later happens to its path (renamed, removed,
// swapped for a link to another folder).
class OpenFolder {
 public:
  // path may be, or pass through, a symbolic link to a folder. Not open when
  // path is no folder that can be opened.
  explicit OpenFolder(std::string path);

  bool IsOpen() const { return static_cast<bool>(fd_); }
  int Fd() const { return fd_.Get(); }
  const std::string& Path() const { return path_; }
  // The folder's owner; meaningful only when open.
  uid_t Owner() const { return owner_; }

 private:
  std::string path_;
  UniqueFd fd_;
  uid_t owner_ = 0;
};

// Files written through a temporary file created exclusively (under a name
// no entry holds yet, never an existing file or link opened), flushed to disk
// and moved to the final name only when complete and only when that name is
// free. The mode is that of any new file of the user: 0666 less the umask.
//
// PosixFileSystem opens the folder of each name as it stands at that moment;
// FolderFileSystem makes every file in one folder it holds open, whatever
// folder part the names carry (they serve the error texts).
class PosixFileSystem final : public platform::FileSystem {
 public:
  std::unique_ptr<platform::OutputFile> CreateBeside(const std::string& name) override;
};

class FolderFileSystem final : public platform::FileSystem {
 public:
  explicit FolderFileSystem(OpenFolder folder) : folder_(std::move(folder)) {}
  // FileCreateError(name) when the folder is not open.
  std::unique_ptr<platform::OutputFile> CreateBeside(const std::string& name) override;

 private:
  OpenFolder folder_;
};

// A new, empty file in the folder that folder holds open, under a hidden name
// made of base (cut to 200 bytes): "." base "." and six random characters.
// It is created exclusively, so no file or link already there is ever
// opened, and gets the mode any new file of the user gets (0666 less the
// umask). nullopt, errno telling why, when none can be made.
struct HiddenFile {
  std::string name;
  UniqueFd fd;
};
std::optional<HiddenFile> CreateHiddenFile(int folder, std::string_view base);

// The file-creation mask as /proc/self/status gives it ("Umask:\t0022");
// nullopt when the text holds none.
std::optional<mode_t> UmaskInStatus(std::string_view status);

}  // namespace vistrel::posix

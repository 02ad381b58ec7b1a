#pragma once

#include <sys/types.h>

#include <functional>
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
  // Open, and removed since it was opened.
  bool Removed() const;

 private:
  std::string path_;
  UniqueFd fd_;
  uid_t owner_ = 0;
};

// Files written through a temporary file, flushed to disk and given the
// final name only when complete and only when that name is free. The
// temporary file has no name where the file system allows it (O_TMPFILE),
// so a save killed half-way leaves nothing; elsewhere it is created
// exclusively under a hidden name (never an existing file or link opened),
// locked while it is written. The mode is that of any new file of the user:
// 0666 less the umask.
//
// Every file is made in the one folder held open, whatever folder the names
// carry: theirs serves the error texts.
class FolderFileSystem final : public platform::FileSystem {
 public:
  // reopen, when given, opens the folder again by its path should the one
  // held have been removed, or never have opened; it may raise the error
  // that says why the folder found there must not be used.
  explicit FolderFileSystem(OpenFolder folder, std::function<OpenFolder()> reopen = {})
      : folder_(std::move(folder)), reopen_(std::move(reopen)) {}
  // FileCreateError(name.Whole()) when the folder is not open.
  std::unique_ptr<platform::OutputFile> CreateBeside(const platform::FileName& name) override;

 private:
  OpenFolder folder_;
  std::function<OpenFolder()> reopen_;
};

// Removes from folder what saves killed before completing left there: the
// hidden temporary files these file systems name (on file systems without
// unnamed files), for a final name isOurs accepts, each a regular file of
// user with no other name that no running save holds locked. Anything else,
// another program's file or a link planted under such a name, stays.
void RemoveAbandonedTemporaries(const OpenFolder& folder, uid_t user,
                                const std::function<bool(std::string_view)>& isOurs);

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

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace vistrel::contract {

// What the file-system contract tests (file_system_contract_test.cpp) need
// of one system: its FileSystem over a fresh, empty folder, and the system's
// own view of that folder to check what the file system did. Names are
// leaves in that folder, UTF-8.
class FolderUnderTest {
 public:
  virtual ~FolderUnderTest() = default;

  // The folder as a FileName's folder, its final separator included.
  virtual std::string Folder() const = 0;
  virtual platform::FileSystem& Files() = 0;
  // A file system for a folder that is not there, named missingFolder (as a
  // FileName's folder) in the error texts.
  virtual std::unique_ptr<platform::FileSystem> FilesInMissingFolder(const std::string& missingFolder) = 0;

  // The names in the folder.
  virtual std::set<std::string> Entries() const = 0;
  // The bytes of the regular file leaf; nullopt when there is none.
  virtual std::optional<std::string> Contents(const std::string& leaf) const = 0;
  // What stands under leaf, told so that any change to it shows: a file
  // with its size and bytes, a folder, a link with its target and what that
  // holds, or nothing.
  virtual std::string Describe(const std::string& leaf) const = 0;
  virtual void WriteFile(const std::string& leaf, std::string_view bytes) = 0;

  // What else than an earlier file the system lets stand under a name (a
  // folder, links, a file another program holds open): plant puts it under
  // leaf and gives the other names it made in the folder.
  struct Occupant {
    std::string what;
    std::function<std::set<std::string>(const std::string& leaf)> plant;
  };
  virtual std::vector<Occupant> Occupants() = 0;
  // Let go of whatever the occupants hold open, as the program holding it
  // would close it.
  virtual void ReleaseOccupants() = 0;

  // Makes writes that would take a file past limit bytes fail, as on a
  // full disk, while the returned object lives.
  virtual std::shared_ptr<void> LimitWrites(std::size_t limit) = 0;
};

// Each system's test program defines this for its file system.
std::unique_ptr<FolderUnderTest> MakeFolderUnderTest();

}  // namespace vistrel::contract

// The file-system contract's folder on Linux: FolderFileSystem over a fresh
// folder it holds open, checked through std::filesystem.
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "contract/file_system_contract.h"
#include "platform/posix/file_system.h"

namespace vistrel::contract {
namespace {

namespace fs = std::filesystem;

// Gives an empty string for a file that cannot be opened as well as for an empty one, so callers
// check that the file exists first.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes past the limit fail with EFBIG (SIGXFSZ ignored meanwhile), as on
// a full disk.
class FileSizeLimit {
 public:
  // Lowers only the soft limit and keeps the hard one, because an unprivileged process may raise
  // its soft limit again only up to the hard one. The limit holds for the whole process, not just
  // for one file.
  explicit FileSizeLimit(std::size_t limit) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    // Must come before the limit: by default SIGXFSZ ends the process, so the write would never
    // return its error.
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old_;
    limited.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  // Undone in reverse, so the signal is still ignored for as long as the low limit holds.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  sighandler_t oldHandler_ = SIG_DFL;
};

class PosixFolder final : public FolderUnderTest {
 public:
  // Relies on path_ being declared before files_: members are initialized in that order, and the
  // folder must exist before it is opened.
  PosixFolder() : path_(MakeTemporary()), files_(posix::OpenFolder(path_.string())) {}
  ~PosixFolder() override { fs::remove_all(path_); }

  std::string Folder() const override { return path_.string() + "/"; }
  platform::FileSystem& Files() override { return files_; }
  std::unique_ptr<platform::FileSystem> FilesInMissingFolder(const std::string& missingFolder) override {
    return std::make_unique<posix::FolderFileSystem>(posix::OpenFolder(missingFolder));
  }

  std::set<std::string> Entries() const override {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_)) names.insert(entry.path().filename().string());
    return names;
  }
  std::optional<std::string> Contents(const std::string& leaf) const override {
    // symlink_status looks at the link itself, so a link gives nullopt even when its target is a
    // regular file.
    if (!fs::is_regular_file(fs::symlink_status(path_ / leaf))) return std::nullopt;
    return Read(path_ / leaf);
  }
  std::string Describe(const std::string& leaf) const override {
    const fs::path at = path_ / leaf;
    const fs::file_status status = fs::symlink_status(at);
    if (fs::is_symlink(status)) {
      const fs::path target = fs::read_symlink(at);
      return "a link to " + target.string() +
             (fs::exists(target) ? " holding " + Read(target) : std::string(", to nothing"));
    }
    if (fs::is_directory(status)) return "a folder";
    if (fs::is_regular_file(status)) return "a file holding " + Read(at);
    return "nothing";
  }
  void WriteFile(const std::string& leaf, std::string_view bytes) override {
    // The temporary stream is closed at the end of the statement, so the bytes are in the file on
    // return.
    std::ofstream(path_ / leaf, std::ios::binary) << bytes;
  }

  // Each planter puts its obstacle at leaf and returns the names of other entries it had to add.
  // For the leaf "a.bmp" the second returns {"victim of a.bmp"}, the others an empty set.
  std::vector<Occupant> Occupants() override {
    return {
        {"a folder", [this](const std::string& leaf) {
           fs::create_directory(path_ / leaf);
           return std::set<std::string>{};
         }},
        {"a link to another file", [this](const std::string& leaf) {
           const std::string victim = "victim of " + leaf;
           WriteFile(victim, "not to be touched");
           fs::create_symlink(path_ / victim, path_ / leaf);
           return std::set<std::string>{victim};
         }},
        {"a link to nothing", [this](const std::string& leaf) {
           fs::create_symlink(path_ / "nothing", path_ / leaf);
           return std::set<std::string>{};
         }},
    };
  }
  void ReleaseOccupants() override {}

  // The shared_ptr<void> remembers how to destroy a FileSizeLimit, so dropping the last copy
  // restores the limit and the signal handler.
  std::shared_ptr<void> LimitWrites(std::size_t limit) override { return std::make_shared<FileSizeLimit>(limit); }

 private:
  static fs::path MakeTemporary() {
    // mkdtemp replaces the X's in place, so it needs a writable string, which then holds the
    // folder's real path.
    std::string pattern = (fs::temp_directory_path() / "vistrel-contract-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    return pattern;
  }

  fs::path path_;
  posix::FolderFileSystem files_;
};

}  // namespace

std::unique_ptr<FolderUnderTest> MakeFolderUnderTest() { return std::make_unique<PosixFolder>(); }

}  // namespace vistrel::contract

#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>

#include "platform/file_system.h"
#include "platform/posix/file_system.h"

namespace vistrel::posix::testing {

// A fresh folder for each test, removed after it, the files made in it, and
// what the file tests read of it.
class ScratchFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "vistrel-files-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    files_.emplace(OpenFolder(folder_.string()));
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }
  // name in the folder, as the file system is given it.
  platform::FileName NameOf(const std::string& name) const { return {folder_.string() + "/", name}; }
  FolderFileSystem& Files() { return *files_; }

  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      names.insert(entry.path().filename().string());
    return names;
  }

  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  static void WriteText(platform::OutputFile& file, const std::string& text) {
    file.Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  }

  // A save of name through files killed half-way, as SIGKILL or a power cut
  // ends it: in a child process that dies by the signal in mid-write.
  static void KillSaveHalfWay(platform::FileSystem& files, const platform::FileName& name) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto file = files.CreateBeside(name);
      WriteText(*file, std::string(300000, 'x'));  // past the buffer: on disk already
      ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  }

  std::filesystem::path folder_;
  std::optional<FolderFileSystem> files_;
};

}  // namespace vistrel::posix::testing

#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "capture/save_capture.h"
#include "platform/file_system.h"
#include "support/errors.h"

namespace vistrel::testing {

// Files as a map from whole name to bytes. A file appears only when committed,
// like the temporary-file-then-move the real one does, and never over a name
// that is taken.
class FakeFiles final : public platform::FileSystem, public platform::ProcessInfo {
 public:
  class File final : public platform::OutputFile {
   public:
    File(FakeFiles& owner, std::string folder) : owner_(owner), folder_(std::move(folder)) {}
    void Write(const std::uint8_t* data, std::size_t size) override {
      if (bytes_.size() + size > owner_.diskSpace) throw StreamWriteError();
      bytes_.insert(bytes_.end(), data, data + size);
    }
    bool CommitAs(const std::string& leaf) override {
      if (committed_) throw std::logic_error("committed twice");
      if (!owner_.files.emplace(folder_ + leaf, bytes_).second) return false;
      committed_ = true;
      if (owner_.events) owner_.events->push_back("saved");
      return true;
    }

   private:
    FakeFiles& owner_;
    std::string folder_;
    std::vector<std::uint8_t> bytes_;
    bool committed_ = false;
  };

  std::unique_ptr<platform::OutputFile> CreateBeside(const platform::FileName& name) override {
    if (!writable) throw FileCreateError(name.Whole());
    return std::make_unique<File>(*this, name.folder);
  }
  std::string ExecutablePath() override { return executable; }
  std::uint32_t TickCount() override { return tick; }

  std::map<std::string, std::vector<std::uint8_t>> files;
  bool writable = true;
  std::size_t diskSpace = SIZE_MAX;
  std::string executable = "C:\\Tools\\Cap.exe";
  std::uint32_t tick = 123456;
  // Where the captures go in the tests that name no other place.
  CaptureDestination destination{"C:\\Tools\\", "Cap"};
  // When set, each committed file notes "saved" here (another fake's log, to
  // see the order of steps across them).
  std::vector<std::string>* events = nullptr;
};

}  // namespace vistrel::testing

#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "support/errors.h"

namespace vistrel::testing {

// Files as a map from name to bytes. A file appears only when committed,
// like the temporary-file-then-move the real one does, and never over a name
// that is taken.
class FakeFiles final : public platform::FileSystem, public platform::ProcessInfo {
 public:
  class File final : public platform::OutputFile {
   public:
    File(FakeFiles& owner, std::string name) : owner_(owner), name_(std::move(name)) {}
    void Write(const std::uint8_t* data, std::size_t size) override {
      if (bytes_.size() + size > owner_.diskSpace) throw StreamWriteError();
      bytes_.insert(bytes_.end(), data, data + size);
    }
    bool CommitAs(const std::string& name) override {
      if (committed_) throw std::logic_error("committed twice");
      if (!owner_.files.emplace(name, bytes_).second) return false;
      committed_ = true;
      if (owner_.events) owner_.events->push_back("saved");
      return true;
    }

   private:
    FakeFiles& owner_;
    std::string name_;
    std::vector<std::uint8_t> bytes_;
    bool committed_ = false;
  };

  std::unique_ptr<platform::OutputFile> CreateBeside(const std::string& name) override {
    if (!writable) throw FileCreateError(name);
    return std::make_unique<File>(*this, name);
  }
  std::string ExecutablePath() override { return executable; }
  std::uint32_t TickCount() override { return tick; }

  std::map<std::string, std::vector<std::uint8_t>> files;
  bool writable = true;
  std::size_t diskSpace = SIZE_MAX;
  std::string executable = "C:\\Tools\\Cap.exe";
  std::uint32_t tick = 123456;
  // When set, each committed file notes "saved" here (another fake's log, to
  // see the order of steps across them).
  std::vector<std::string>* events = nullptr;
};

}  // namespace vistrel::testing

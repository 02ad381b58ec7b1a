#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/file_system.h"

namespace vistrel::platform {

// An output file that gathers small writes into blocks, so the system is
// asked to write a few large pieces rather than every row of a picture.
// Writes at least a block long go straight through.
class BufferedOutputFile : public OutputFile {
 public:
  void Write(const std::uint8_t* data, std::size_t size) final {
    if (buffer_.size() + size > kBlockSize) Flush();
    if (size >= kBlockSize) {
      WriteThrough(data, size);
    } else {
      buffer_.insert(buffer_.end(), data, data + size);
    }
  }

 protected:
  BufferedOutputFile() { buffer_.reserve(kBlockSize); }

  // Hands what is gathered to the system; CommitAs calls it first.
  void Flush() {
    if (buffer_.empty()) return;
    WriteThrough(buffer_.data(), buffer_.size());
    buffer_.clear();
  }

  // Writes all of data or raises StreamWriteError.
  virtual void WriteThrough(const std::uint8_t* data, std::size_t size) = 0;

 private:
  static constexpr std::size_t kBlockSize = 1 << 16;

  std::vector<std::uint8_t> buffer_;
};

}  // namespace vistrel::platform

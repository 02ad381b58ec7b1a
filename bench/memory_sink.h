#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/byte_sink.h"

namespace vistrel::bench {

// Keeps the encoded bytes in memory it reuses, like a resident program's
// file buffer, so the benches time the encoding and not the disk.
class MemorySink final : public ByteSink {
 public:
  void Write(const std::uint8_t* data, std::size_t size) override {
    if (used_ + size > bytes_.size()) bytes_.resize(used_ + size);
    std::memcpy(bytes_.data() + used_, data, size);
    used_ += size;
  }
  void Rewind() { used_ = 0; }
  std::size_t Used() const { return used_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t used_ = 0;
};

}  // namespace vistrel::bench

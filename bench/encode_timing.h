#pragma once

#include <algorithm>
#include <chrono>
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

// The median time of encoding into a reused sink, and the bytes it made.
struct EncodeTiming {
  double milliseconds;
  std::size_t bytes;
};

template <typename Encode>
EncodeTiming Measure(int rounds, Encode encode) {
  MemorySink sink;
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    sink.Rewind();
    const auto start = std::chrono::steady_clock::now();
    encode(sink);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], sink.Used()};
}

}  // namespace vistrel::bench

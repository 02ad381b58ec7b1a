#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vistrel {

// A piece of bytes that stays where it lies until the write returns.
struct ByteRun {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};

// Where encoded bytes go. Write raises StreamWriteError when fewer bytes
// than asked could be stored.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(const std::uint8_t* data, std::size_t size) = 0;

  // Whether WriteRuns hands many pieces to the system at once without
  // copying them: a writer then passes a picture's rows where they lie
  // instead of gathering them into chunks first.
  virtual bool GathersRuns() const { return false; }
  // The pieces in order, as Write would store them one after the other.
  virtual void WriteRuns(const ByteRun* runs, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) Write(runs[i].data, runs[i].size);
  }
};

// The bytes kept in memory, one write after the other: a picture encoded
// for a copy that goes elsewhere whole (a clipboard, a pipe).
class VectorSink final : public ByteSink {
 public:
  void Write(const std::uint8_t* data, std::size_t size) override { bytes.insert(bytes.end(), data, data + size); }
  std::vector<std::uint8_t> bytes;
};

}  // namespace vistrel

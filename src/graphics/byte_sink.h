#pragma once

#include <cstddef>
#include <cstdint>

namespace vistrel {

// Where encoded bytes go. Write raises StreamWriteError when fewer bytes
// than asked could be stored.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(const std::uint8_t* data, std::size_t size) = 0;
};

}  // namespace vistrel

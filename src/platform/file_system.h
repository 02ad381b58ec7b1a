#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/byte_sink.h"

namespace vistrel::platform {

// A file being written. Its bytes first go to a temporary file in the same
// folder; Commit moves it over the final name. Destroyed without Commit, the
// temporary file is removed and an earlier file of the final name is untouched.
class OutputFile : public ByteSink {
 public:
  virtual void Commit() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // name is UTF-8. Raises FileCreateError(name) when it cannot be created.
  virtual std::unique_ptr<OutputFile> CreateReplacing(const std::string& name) = 0;
};

// What the program knows about itself and the system clock.
class ProcessInfo {
 public:
  virtual ~ProcessInfo() = default;
  // The full path of the running executable, UTF-8.
  virtual std::string ExecutablePath() = 0;
  // Milliseconds since system start, wrapping at 2^32.
  virtual std::uint32_t TickCount() = 0;
};

}  // namespace vistrel::platform

#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/byte_sink.h"

namespace vistrel::platform {

// A file being written. Its bytes first go to a temporary file in the folder
// it was created for; CommitAs moves it to its final name there. Destroyed
// without a successful CommitAs, the temporary file is removed.
class OutputFile : public ByteSink {
 public:
  // Completes the file and moves it to name, a name in the same folder
  // (UTF-8), never replacing what stands there: false when a file, link or
  // folder already holds name, and the file then waits for another name.
  // Raises StreamWriteError when its last bytes cannot be stored and
  // FileCreateError(name) when the move fails for any other reason.
  virtual bool CommitAs(const std::string& name) = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // A new file in the folder of name (UTF-8), to be committed under name or
  // another name beside it. Raises FileCreateError(name) when it cannot be
  // created.
  virtual std::unique_ptr<OutputFile> CreateBeside(const std::string& name) = 0;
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

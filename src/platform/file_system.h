#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/byte_sink.h"

namespace vistrel::platform {

// A file's name as the program hands it to a FileSystem: the folder and the
// file's own name in it, kept apart, so no system has to take a path to
// pieces. folder is the whole name's beginning, its final separator included
// ("C:\\Shots\\", "/home/u/Pictures/"), as the error texts show it: the
// whole name is folder + leaf. UTF-8 both.
struct FileName {
  std::string folder;
  std::string leaf;

  std::string Whole() const { return folder + leaf; }
};

// A file being written. Its bytes first go to a temporary file in the folder
// it was created for; CommitAs gives it its final name there. Destroyed
// without a successful CommitAs, the temporary file is removed. The same on
// every system (tests/contract/file_system_contract.h holds them to it):
// a name that is taken is never replaced, a failed or dropped save leaves
// nothing, and the bytes are on the disk before the name points at them.
class OutputFile : public ByteSink {
 public:
  // Completes the file, flushes it to the disk and gives it the name leaf
  // in its folder, never replacing what stands there: false when a file,
  // link or folder already holds leaf, and the file then waits for another
  // name. Raises StreamWriteError when its bytes cannot be stored and
  // FileCreateError(the whole name) when the move fails for any other
  // reason.
  virtual bool CommitAs(const std::string& leaf) = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // A new file in name's folder, to be committed under name.leaf or another
  // name beside it. Raises FileCreateError(name.Whole()) when it cannot be
  // created.
  virtual std::unique_ptr<OutputFile> CreateBeside(const FileName& name) = 0;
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

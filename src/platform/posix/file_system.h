#pragma once

#include "platform/file_system.h"

namespace vistrel::posix {

// Files written through a temporary file created exclusively beside the final
// one (never an existing file opened), flushed to disk and renamed over the
// final name only when complete.
class PosixFileSystem final : public platform::FileSystem {
 public:
  std::unique_ptr<platform::OutputFile> CreateReplacing(const std::string& name) override;
};

}  // namespace vistrel::posix

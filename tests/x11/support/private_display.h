#pragma once

#include <memory>
#include <string>

#include "support/child_process.h"

namespace vistrel::testing {

// An Xvfb of the test's own on a display number the server picks free
// itself (so parallel tests and other users of the machine never collide),
// with -noreset (a server that resets when its last client leaves drops
// every grab), and openbox on it when asked. DISPLAY names it while the
// object lives; both programs stop with it.
class PrivateDisplay {
 public:
  explicit PrivateDisplay(bool withWindowManager, int depth = 24);
  ~PrivateDisplay();
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  std::unique_ptr<ChildProcess> xvfb_;
  std::unique_ptr<ChildProcess> windowManager_;
};

}  // namespace vistrel::testing

#pragma once

#include <memory>
#include <string>

#include "graphics/bitmap.h"
#include "platform/clipboard.h"

namespace vistrel::contract {

// What the clipboard contract tests (clipboard_contract_test.cpp) need of
// one system: its Clipboard, and what another program pasting now gets.
class ClipboardUnderTest {
 public:
  virtual ~ClipboardUnderTest() = default;
  virtual platform::Clipboard& Clipboard() = 0;
  // Empty when a program pasting now gets picture's pixels; else what it
  // gets instead.
  virtual std::string PasteDiffersFrom(const Bitmap& picture) = 0;
};

// Each system's test program defines this for its clipboard.
std::unique_ptr<ClipboardUnderTest> MakeClipboardUnderTest();

}  // namespace vistrel::contract

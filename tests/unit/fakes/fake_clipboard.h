#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "graphics/bmp_writer.h"
#include "platform/clipboard.h"

namespace vistrel::testing {

// A clipboard with delayed rendering: it keeps the last picture it took and
// makes its packed DIB only when Paste asks. While heldElsewhere is set it
// refuses, as when another program has it open; with failure set it raises
// that error instead.
class FakeClipboard final : public platform::Clipboard {
 public:
  bool PutPicture(std::shared_ptr<const Bitmap> picture) override {
    if (events) events->push_back(heldElsewhere ? "clipboard refused" : "clipboard");
    if (failure) std::rethrow_exception(failure);
    if (heldElsewhere || !picture || !picture->HasPicture()) return false;
    announced = std::move(picture);
    ++pictures;
    return true;
  }

  // What a program that pastes gets.
  std::vector<std::uint8_t> Paste() const {
    if (!announced) return {};
    const std::vector<std::uint8_t> file = EncodeBmp(*announced);
    return std::vector<std::uint8_t>(file.begin() + (file.empty() ? 0 : 14), file.end());
  }

  std::shared_ptr<const Bitmap> announced;
  int pictures = 0;
  bool heldElsewhere = false;
  std::exception_ptr failure;
  std::vector<std::string>* events = nullptr;
};

}  // namespace vistrel::testing

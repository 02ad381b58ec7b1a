#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "graphics/bmp_writer.h"
#include "platform/clipboard.h"

namespace vistrel::testing {

// A clipboard that holds the packed DIB of the last picture it took. While
// heldElsewhere is set it refuses, as when another program has it open; with
// failure set it raises that error instead.
class FakeClipboard final : public platform::Clipboard {
 public:
  bool PutPicture(const Bitmap& picture) override {
    if (events) events->push_back(heldElsewhere ? "clipboard refused" : "clipboard");
    if (failure) std::rethrow_exception(failure);
    if (heldElsewhere) return false;
    const std::vector<std::uint8_t> file = EncodeBmp(picture);
    dib.assign(file.begin() + (file.empty() ? 0 : 14), file.end());
    ++pictures;
    return true;
  }

  std::vector<std::uint8_t> dib;
  int pictures = 0;
  bool heldElsewhere = false;
  std::exception_ptr failure;
  std::vector<std::string>* events = nullptr;
};

}  // namespace vistrel::testing

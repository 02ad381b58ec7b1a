#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/image_encoder.h"

namespace vistrel::wayland {

// The bytes a program pasting one type gets. Shared by every paste of that
// type still being written, and by the offer while it lasts.
using PastedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// A type the clipboard offers, and the encoder that makes its bytes.
struct OfferedType {
  std::string_view mimeType;
  ImageEncoder* encoder;
};

// The picture on offer and its copies for pasting. A copy is made only when
// a program first asks for its type, not on the capture's path, and every
// later paste of that type gets the same bytes: however many programs ask
// and never finish reading, the offer costs at most one copy per type.
class EncodedPicture {
 public:
  EncodedPicture(std::shared_ptr<const Bitmap> picture, std::span<const OfferedType> types);

  // The bytes of the type, encoded at its first request; null for a type
  // that is not offered. Raises what the encoder raises, and the next
  // request for that type tries again.
  PastedBytes BytesOf(std::string_view mimeType);

 private:
  struct Copy {
    OfferedType type;
    PastedBytes bytes;
  };

  std::shared_ptr<const Bitmap> picture_;
  std::vector<Copy> copies_;
};

}  // namespace vistrel::wayland

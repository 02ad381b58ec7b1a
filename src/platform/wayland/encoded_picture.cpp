/*
 * Looks a pasted type up among slots made at construction, one per offered type, and encodes the
 * picture into a slot still empty.
 */
#include "platform/wayland/encoded_picture.h"

#include "graphics/byte_sink.h"

namespace vistrel::wayland {

EncodedPicture::EncodedPicture(std::shared_ptr<const Bitmap> picture, std::span<const OfferedType> types)
    : picture_(std::move(picture)) {
  // The span may end after this, but the encoders it points to must outlive this object.
  for (const OfferedType& type : types) copies_.push_back({type, nullptr});
}

PastedBytes EncodedPicture::BytesOf(std::string_view mimeType) {
  for (Copy& copy : copies_) {
    if (copy.type.mimeType != mimeType) continue;
    if (!copy.bytes) {
      VectorSink sink;
      copy.type.encoder->Encode(*picture_, sink);
      // Set only once Encode has returned, so a throw leaves the slot null.
      copy.bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(sink.bytes));
    }
    return copy.bytes;
  }
  return nullptr;
}

}  // namespace vistrel::wayland

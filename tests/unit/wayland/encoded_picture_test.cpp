#include "platform/wayland/encoded_picture.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "graphics/bmp_writer.h"
#include "support/errors.h"

namespace vistrel::wayland {
namespace {

std::shared_ptr<Bitmap> Picture() {
  auto picture = std::make_shared<Bitmap>(PixelFormat{32, {}});
  picture->SetSize(6, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) picture->SetPixel(x, y, 0xff000000u | (x * 40u) << 16 | (y * 60u) << 8 | 0x21u);
  return picture;
}

// The BMP writer, counting its pictures and failing the first `failures`.
class CountingEncoder final : public ImageEncoder {
 public:
  explicit CountingEncoder(int failures = 0) : failures_(failures) {}
  std::string_view Extension() const override { return "bmp"; }
  void Encode(const Bitmap& bitmap, ByteSink& sink) override {
    ++encoded;
    if (failures_-- > 0) throw StreamWriteError();
    WriteBmp(bitmap, sink);
  }
  int encoded = 0;

 private:
  int failures_;
};

// Nothing is encoded for the offer itself; each type once, at its first
// request, and every later request of it shares those bytes.
TEST(EncodedPicture, EachTypeIsEncodedAtItsFirstRequestAndItsBytesSharedByEveryLaterOne) {
  CountingEncoder png;
  CountingEncoder bmp;
  const auto picture = Picture();
  const std::array<OfferedType, 2> types{{{"image/png", &png}, {"image/bmp", &bmp}}};
  EncodedPicture offer(picture, types);
  EXPECT_EQ(png.encoded + bmp.encoded, 0);

  const PastedBytes first = offer.BytesOf("image/bmp");
  const PastedBytes again = offer.BytesOf("image/bmp");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, again);
  EXPECT_EQ(*first, EncodeBmp(*picture));
  EXPECT_EQ(bmp.encoded, 1);
  EXPECT_EQ(png.encoded, 0);

  EXPECT_EQ(offer.BytesOf("image/jpeg"), nullptr);
  EXPECT_EQ(png.encoded + bmp.encoded, 1);
}

// A copy that could not be made (no memory) is made at the next request.
TEST(EncodedPicture, AFailedCopyIsMadeAgainAtTheNextRequest) {
  CountingEncoder bmp(1);
  const auto picture = Picture();
  const std::array<OfferedType, 1> types{{{"image/bmp", &bmp}}};
  EncodedPicture offer(picture, types);
  EXPECT_THROW(offer.BytesOf("image/bmp"), StreamWriteError);
  const PastedBytes bytes = offer.BytesOf("image/bmp");
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(*bytes, EncodeBmp(*picture));
  EXPECT_EQ(bmp.encoded, 2);
}

}  // namespace
}  // namespace vistrel::wayland

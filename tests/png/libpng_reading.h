#pragma once

// PNG files read back by libpng (its simplified reader, as 8-bit RGB), and
// the RGB a picture's pixels stand for, to compare them with: shared by the
// PNG writer's tests and its fuzzer.

#include <png.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "graphics/bitmap.h"

namespace vistrel::png_test {

struct DecodedPng {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // rows top-down, 3 bytes a pixel
};

// The picture, or libpng's complaint.
inline std::optional<DecodedPng> ReadWithLibpng(const std::vector<std::uint8_t>& file, std::string* complaint) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  DecodedPng decoded;
  if (png_image_begin_read_from_memory(&image, file.data(), file.size())) {
    image.format = PNG_FORMAT_RGB;
    decoded.width = image.width;
    decoded.height = image.height;
    decoded.rgb.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr)) return decoded;
  }
  if (complaint) *complaint = image.message;
  png_image_free(&image);
  return std::nullopt;
}

// What the pixel at (x, y) shows: 16-bit channels widened as PNG readers do
// (v << 3 | v >> 2), indexes past the palette black.
inline void ExpectedRgb(const Bitmap& bitmap, std::int32_t x, std::int32_t y, std::uint8_t* rgb) {
  const std::uint32_t value = bitmap.Pixel(x, y);
  if (bitmap.BitsPerPixel() == 16) {
    const auto widen = [](std::uint32_t v) { return std::uint8_t(v << 3 | v >> 2); };
    rgb[0] = widen(value >> 10 & 31);
    rgb[1] = widen(value >> 5 & 31);
    rgb[2] = widen(value & 31);
  } else if (bitmap.BitsPerPixel() > 8) {
    rgb[0] = std::uint8_t(value >> 16);
    rgb[1] = std::uint8_t(value >> 8);
    rgb[2] = std::uint8_t(value);
  } else {
    const auto& palette = bitmap.Format().palette;
    rgb[0] = rgb[1] = rgb[2] = 0;
    if (value < palette.size()) {
      rgb[0] = palette[value].red;
      rgb[1] = palette[value].green;
      rgb[2] = palette[value].blue;
    }
  }
}

// The first pixel where the decoded picture differs from the bitmap, as
// "x,y", or empty when every pixel is the same.
inline std::string FirstDifference(const Bitmap& bitmap, const DecodedPng& decoded) {
  if (decoded.width != std::uint32_t(bitmap.Width()) || decoded.height != std::uint32_t(bitmap.Height()))
    return "size " + std::to_string(decoded.width) + "x" + std::to_string(decoded.height);
  const std::uint8_t* at = decoded.rgb.data();
  for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
    for (std::int32_t x = 0; x < bitmap.Width(); ++x, at += 3) {
      std::uint8_t expected[3];
      ExpectedRgb(bitmap, x, y, expected);
      if (at[0] != expected[0] || at[1] != expected[1] || at[2] != expected[2])
        return std::to_string(x) + "," + std::to_string(y);
    }
  }
  return {};
}

}  // namespace vistrel::png_test

#include "platform/gnome/png_files.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace vistrel::gnome {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
// A chunk: its data's length and its type, then the data and a CRC.
constexpr std::size_t kChunkFrame = 4 + 4 + 4;

std::uint32_t BigEndian(const std::uint8_t* at) {
  return std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8 | at[3];
}

// The length of the file that starts at bytes' front, 0 when none does.
std::size_t FileLength(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kSignature.size() || !std::equal(kSignature.begin(), kSignature.end(), bytes.begin()))
    return 0;
  std::size_t at = kSignature.size();
  while (bytes.size() - at >= kChunkFrame) {
    const std::size_t length = BigEndian(&bytes[at]);
    if (length > bytes.size() - at - kChunkFrame) return 0;
    const bool end = std::equal(&bytes[at + 4], &bytes[at + 8], "IEND");
    at += kChunkFrame + length;
    if (end) return at;
  }
  return 0;
}

}  // namespace

std::vector<std::span<const std::uint8_t>> SplitPngFiles(std::span<const std::uint8_t> bytes) {
  std::vector<std::span<const std::uint8_t>> files;
  while (!bytes.empty()) {
    const std::size_t length = FileLength(bytes);
    if (length == 0) return {};
    files.push_back(bytes.first(length));
    bytes = bytes.subspan(length);
  }
  return files;
}

}  // namespace vistrel::gnome

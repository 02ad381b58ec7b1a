#include "graphics/png_writer.h"

#include <algorithm>
#include <array>
#include <exception>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "graphics/png_rows.h"
#include "support/errors.h"

namespace vistrel {
namespace {

constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
enum ColourType : std::uint8_t { kRgb = 2, kPalette = 3 };

// Readers take chunks up to 2^31 - 1 bytes; a mebibyte keeps every IDAT far
// below that at the cost of 12 bytes a mebibyte.
constexpr std::size_t kIdatBytes = std::size_t(1) << 20;
// Below this many filtered bytes a second thread costs about what it saves.
constexpr std::size_t kSplitBytes = std::size_t(1) << 20;

void PutBigEndian(std::uint32_t value, std::uint8_t* out) {
  out[0] = std::uint8_t(value >> 24);
  out[1] = std::uint8_t(value >> 16);
  out[2] = std::uint8_t(value >> 8);
  out[3] = std::uint8_t(value);
}

// A chunk's length and type, and the CRC that follows its data.
struct ChunkFrame {
  std::array<std::uint8_t, 8> head;
  std::array<std::uint8_t, 4> crc;
};

ChunkFrame FrameOf(const char (&type)[5], const std::uint8_t* data, std::size_t size, PngDeflater& deflater) {
  ChunkFrame frame{};
  PutBigEndian(std::uint32_t(size), frame.head.data());
  for (int i = 0; i < 4; ++i) frame.head[4 + i] = std::uint8_t(type[i]);
  const std::uint32_t crc = deflater.Crc32(deflater.Crc32(0, frame.head.data() + 4, 4), data, size);
  PutBigEndian(crc, frame.crc.data());
  return frame;
}

void AppendChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::vector<std::uint8_t>& data,
                 PngDeflater& deflater) {
  const ChunkFrame frame = FrameOf(type, data.data(), data.size(), deflater);
  out.insert(out.end(), frame.head.begin(), frame.head.end());
  out.insert(out.end(), data.begin(), data.end());
  out.insert(out.end(), frame.crc.begin(), frame.crc.end());
}

// Signature, IHDR and what describes the samples: everything before IDAT.
std::vector<std::uint8_t> FileHead(const Bitmap& bitmap, const PngLayout& layout, PngDeflater& deflater) {
  std::vector<std::uint8_t> head(std::begin(kSignature), std::end(kSignature));
  std::vector<std::uint8_t> header(13, 0);
  PutBigEndian(std::uint32_t(bitmap.Width()), header.data());
  PutBigEndian(std::uint32_t(bitmap.Height()), header.data() + 4);
  header[8] = std::uint8_t(layout.bitDepth);
  header[9] = layout.indexed ? kPalette : kRgb;
  // Compression, filter method and interlace stay 0: deflate, the five
  // filters, no interlace.
  AppendChunk(head, "IHDR", header, deflater);
  if (layout.indexed) {
    AppendChunk(head, "PLTE", PngPalette(bitmap), deflater);
  } else if (layout.significantBits != 8) {
    AppendChunk(head, "sBIT", std::vector<std::uint8_t>(3, std::uint8_t(layout.significantBits)), deflater);
  }
  return head;
}

// The top half goes to a second thread while this one filters the bottom
// half; without a thread to be had, this one does both.
void FilterAllRows(const Bitmap& bitmap, const PngLayout& layout, PngFilterRule rule, std::uint8_t* out) {
  const std::int32_t height = bitmap.Height();
  const std::size_t filteredRow = layout.rowBytes + 1;
  if (filteredRow * std::size_t(height) < kSplitBytes || height < 2) {
    FilterPngRows(bitmap, layout, rule, 0, height, out);
    return;
  }
  const std::int32_t middle = height / 2;
  std::exception_ptr topError;
  std::thread top;
  try {
    top = std::thread([&] {
      try {
        FilterPngRows(bitmap, layout, rule, 0, middle, out);
      } catch (...) {
        topError = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    FilterPngRows(bitmap, layout, rule, 0, height, out);
    return;
  }
  std::exception_ptr bottomError;
  try {
    FilterPngRows(bitmap, layout, rule, middle, height, out + filteredRow * std::size_t(middle));
  } catch (...) {
    bottomError = std::current_exception();
  }
  top.join();
  if (bottomError) std::rethrow_exception(bottomError);
  if (topError) std::rethrow_exception(topError);
}

}  // namespace

std::uint8_t* PngWriter::Room::AtLeast(std::size_t wanted) {
  if (wanted > size) {
    bytes.reset();
    size = 0;
    // Left unset: pages of the room that are never written are never made
    // resident (most of the stream's, for a screenshot).
    bytes.reset(new std::uint8_t[wanted]);
    size = wanted;
  }
  return bytes.get();
}

void PngWriter::Write(const Bitmap& bitmap, PngFilterRule rule, PngDeflater& deflater, ByteSink& sink) {
  if (!bitmap.HasPicture()) return;
  const PngLayout layout = PngLayoutOf(bitmap);
  std::vector<std::uint8_t> head;
  std::vector<ChunkFrame> frames;
  std::vector<ByteRun> runs;
  try {
    head = FileHead(bitmap, layout, deflater);
    const std::size_t filteredSize = (layout.rowBytes + 1) * std::size_t(bitmap.Height());
    std::uint8_t* filtered = filtered_.AtLeast(filteredSize);
    FilterAllRows(bitmap, layout, rule, filtered);
    std::uint8_t* stream = stream_.AtLeast(deflater.Bound(filteredSize));
    const std::size_t streamSize = deflater.Compress(filtered, filteredSize, stream);

    // The runs point into the frames, which therefore never move: room for
    // every IDAT and IEND first.
    frames.reserve(streamSize / kIdatBytes + 2);
    runs.push_back({head.data(), head.size()});
    const auto addChunk = [&](const char(&type)[5], const std::uint8_t* data, std::size_t size) {
      const ChunkFrame& frame = frames.emplace_back(FrameOf(type, data, size, deflater));
      runs.push_back({frame.head.data(), frame.head.size()});
      if (size > 0) runs.push_back({data, size});
      runs.push_back({frame.crc.data(), frame.crc.size()});
    };
    for (std::size_t at = 0; at < streamSize; at += kIdatBytes)
      addChunk("IDAT", stream + at, std::min(kIdatBytes, streamSize - at));
    addChunk("IEND", nullptr, 0);
  } catch (const std::bad_alloc&) {
    throw OutOfResourcesError();
  }
  sink.WriteRuns(runs.data(), runs.size());
}

}  // namespace vistrel

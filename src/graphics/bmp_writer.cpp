#include "graphics/bmp_writer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "graphics/pixel_runs.h"
#include "support/errors.h"

namespace vistrel {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kHeadersSize = kFileHeaderSize + kInfoHeaderSize;
// Large enough that a file system sees few writes, small enough to stay in
// cache; a row longer than this gets a buffer of its own length.
constexpr std::size_t kChunkSize = 64 * 1024;
// Rows handed over at once to a sink that takes them in place: about what a
// core's cache holds, so the check and the system's copy read them once.
constexpr std::size_t kBatchSize = 256 * 1024;

void Put16(std::uint8_t* at, std::uint32_t value) {
  at[0] = std::uint8_t(value);
  at[1] = std::uint8_t(value >> 8);
}

void Put32(std::uint8_t* at, std::uint32_t value) {
  at[0] = std::uint8_t(value);
  at[1] = std::uint8_t(value >> 8);
  at[2] = std::uint8_t(value >> 16);
  at[3] = std::uint8_t(value >> 24);
}

struct FileLayout {
  std::size_t paletteEntries = 0;
  std::uint32_t offBits = 0;
  std::uint32_t imageSize = 0;
  std::uint32_t fileSize = 0;
};

FileLayout LayoutOf(const Bitmap& bitmap) {
  FileLayout layout;
  if (bitmap.BitsPerPixel() <= 8) layout.paletteEntries = bitmap.Format().palette.size();
  const std::uint64_t offBits = kHeadersSize + 4 * std::uint64_t(layout.paletteEntries);
  const std::uint64_t imageSize = std::uint64_t(bitmap.Stride()) * std::uint32_t(bitmap.Height());
  const std::uint64_t fileSize = offBits + imageSize;
  // The format's sizes are 32-bit fields; a picture that does not fit cannot
  // be described, and a checked sum is how the program reports that.
  if (fileSize > std::numeric_limits<std::uint32_t>::max()) throw IntegerOverflowError();
  layout.offBits = std::uint32_t(offBits);
  layout.imageSize = std::uint32_t(imageSize);
  layout.fileSize = std::uint32_t(fileSize);
  return layout;
}

void PutHeaders(std::uint8_t* at, const Bitmap& bitmap, const FileLayout& layout) {
  std::memset(at, 0, kHeadersSize);
  at[0] = 'B';
  at[1] = 'M';
  Put32(at + 2, layout.fileSize);
  Put32(at + 10, layout.offBits);
  std::uint8_t* info = at + kFileHeaderSize;
  Put32(info + 0, kInfoHeaderSize);
  Put32(info + 4, std::uint32_t(bitmap.Width()));
  // Positive height: the rows are stored bottom row first.
  Put32(info + 8, std::uint32_t(bitmap.Height()));
  Put16(info + 12, 1);
  Put16(info + 14, std::uint32_t(bitmap.BitsPerPixel()));
  Put32(info + 20, layout.imageSize);
  Put32(info + 32, std::uint32_t(layout.paletteEntries));
}

// Fills one file row from one picture row: the picture's pixel bytes, with
// the 32-bit fourth byte made opaque, and zeros for the bits and bytes that
// pad the row, whatever the picture's memory holds there.
void PutRow(std::uint8_t* out, const std::uint8_t* row, const Bitmap& bitmap) {
  const int bpp = bitmap.BitsPerPixel();
  const std::size_t stride = bitmap.Stride();
  const std::uint64_t bits = std::uint64_t(std::uint32_t(bitmap.Width())) * std::uint32_t(bpp);
  const std::size_t pixelBytes = std::size_t((bits + 7) / 8);
  if (bpp == 32) {
    pixel_runs::CopyOpaque(out, row, pixelBytes / 4);
  } else {
    std::memcpy(out, row, pixelBytes);
    if (const unsigned spare = unsigned(pixelBytes * 8 - bits); spare != 0)
      out[pixelBytes - 1] &= std::uint8_t(0xFF << spare);
  }
  std::memset(out + pixelBytes, 0, stride - pixelBytes);
}

// Whether the picture's row is already the file's row: the 32-bit fourth
// bytes all 255, the bits and bytes that pad it zero.
bool IsFileRow(const std::uint8_t* row, const Bitmap& bitmap) {
  const int bpp = bitmap.BitsPerPixel();
  const std::uint64_t bits = std::uint64_t(std::uint32_t(bitmap.Width())) * std::uint32_t(bpp);
  const std::size_t pixelBytes = std::size_t((bits + 7) / 8);
  if (bpp == 32) return bitmap.KnownOpaque() || pixel_runs::AllOpaque(row, pixelBytes / 4);
  if (const unsigned spare = unsigned(pixelBytes * 8 - bits);
      spare != 0 && (row[pixelBytes - 1] & ~(0xFFu << spare) & 0xFFu) != 0)
    return false;
  for (std::size_t i = pixelBytes; i < bitmap.Stride(); ++i)
    if (row[i] != 0) return false;
  return true;
}

// The headers and the colour table.
std::vector<std::uint8_t> FileHead(const Bitmap& bitmap, const FileLayout& layout,
                                   std::size_t capacity) {
  std::vector<std::uint8_t> buffer;
  try {
    buffer.resize(std::max<std::size_t>(capacity, layout.offBits));
  } catch (const std::bad_alloc&) {
    throw OutOfResourcesError();
  }
  PutHeaders(buffer.data(), bitmap, layout);
  std::uint8_t* entry = buffer.data() + kHeadersSize;
  for (std::size_t i = 0; i < layout.paletteEntries; ++i, entry += 4) {
    const PaletteEntry& c = bitmap.Format().palette[i];
    entry[0] = c.blue;
    entry[1] = c.green;
    entry[2] = c.red;
    entry[3] = 0;
  }
  return buffer;
}

// Rows gathered into chunks, for sinks that store what they are given.
void WriteChunks(std::size_t skip, const Bitmap& bitmap, const FileLayout& layout, ByteSink& sink) {
  const std::size_t stride = bitmap.Stride();
  std::vector<std::uint8_t> buffer = FileHead(bitmap, layout, std::max(kChunkSize, stride));
  std::size_t used = layout.offBits;
  for (std::int32_t y = bitmap.Height() - 1; y >= 0; --y) {
    if (buffer.size() - used < stride) {
      sink.Write(buffer.data() + skip, used - skip);
      used = 0;
      skip = 0;
    }
    PutRow(buffer.data() + used, bitmap.Row(y), bitmap);
    used += stride;
  }
  if (used > skip) sink.Write(buffer.data() + skip, used - skip);
}

// Rows passed where they lie, a batch at a time: each batch is read once to
// check it and is still in the cache when the system copies it. Only a row
// that is not yet the file's row is copied, into a spare row of the batch.
void WriteRowsInPlace(std::size_t skip, const Bitmap& bitmap, const FileLayout& layout,
                      ByteSink& sink) {
  const std::size_t stride = bitmap.Stride();
  const std::size_t batchRows = std::max<std::size_t>(1, kBatchSize / stride);
  const std::vector<std::uint8_t> head = FileHead(bitmap, layout, 0);
  std::vector<std::uint8_t> spare;
  std::vector<ByteRun> runs;
  try {
    runs.reserve(batchRows + 1);
  } catch (const std::bad_alloc&) {
    throw OutOfResourcesError();
  }
  runs.push_back({head.data() + skip, head.size() - skip});
  std::size_t spareUsed = 0;
  std::size_t rowsInBatch = 0;
  for (std::int32_t y = bitmap.Height() - 1; y >= 0; --y) {
    const std::uint8_t* row = bitmap.Row(y);
    if (!IsFileRow(row, bitmap)) {
      if (spare.empty()) {
        try {
          spare.resize(batchRows * stride);
        } catch (const std::bad_alloc&) {
          throw OutOfResourcesError();
        }
      }
      std::uint8_t* copy = spare.data() + spareUsed;
      PutRow(copy, row, bitmap);
      spareUsed += stride;
      row = copy;
    }
    runs.push_back({row, stride});
    if (++rowsInBatch == batchRows) {
      sink.WriteRuns(runs.data(), runs.size());
      runs.clear();
      spareUsed = 0;
      rowsInBatch = 0;
    }
  }
  if (!runs.empty()) sink.WriteRuns(runs.data(), runs.size());
}

// The file from byte skip on: 0 for the whole file, the file header's size
// for the packed DIB.
void WriteFrom(std::size_t skip, const Bitmap& bitmap, ByteSink& sink) {
  if (!bitmap.HasPicture()) return;
  const FileLayout layout = LayoutOf(bitmap);
  if (sink.GathersRuns()) {
    WriteRowsInPlace(skip, bitmap, layout, sink);
  } else {
    WriteChunks(skip, bitmap, layout, sink);
  }
}

}  // namespace

void WriteBmp(const Bitmap& bitmap, ByteSink& sink) { WriteFrom(0, bitmap, sink); }

void WritePackedDib(const Bitmap& bitmap, ByteSink& sink) {
  WriteFrom(kFileHeaderSize, bitmap, sink);
}

std::size_t PackedDibSize(const Bitmap& bitmap) {
  return bitmap.HasPicture() ? LayoutOf(bitmap).fileSize - kFileHeaderSize : 0;
}

std::vector<std::uint8_t> EncodeBmp(const Bitmap& bitmap) {
  VectorSink sink;
  try {
    if (bitmap.HasPicture()) sink.bytes.reserve(LayoutOf(bitmap).fileSize);
    WriteBmp(bitmap, sink);
  } catch (const std::bad_alloc&) {
    throw OutOfResourcesError();
  }
  return std::move(sink.bytes);
}

}  // namespace vistrel

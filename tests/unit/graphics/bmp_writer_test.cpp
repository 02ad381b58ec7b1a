/*
 * Checks the BMP writer's output byte by byte, without an outside decoder. The parameterized tests
 * paint a pattern bitmap for each layout in BmpCases, encode it, and compare headers, colour
 * table, rows and padding with the case's numbers or with the bitmap itself. EncodeBmp's bytes
 * then serve as the reference for WriteBmp and WritePackedDib, whose output is caught by two
 * sinks: one keeps the chunk boundaries, the other the addresses of the runs. The plain tests at
 * the end cover opaque fourth bytes, empty pictures, very wide rows, rows passed in place and a
 * sink that throws.
 */
#include "graphics/bmp_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "graphics/bmp_cases.h"
#include "graphics/pixel_patterns.h"
#include "support/errors.h"

namespace vistrel {
namespace {

using graphics_test::BmpCase;
using graphics_test::BmpCases;
using graphics_test::Palette;
using graphics_test::PatternBitmap;

// at() makes a read past the end of a short file throw instead of returning stray bytes.
std::uint32_t Le16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t(b.at(at)) | std::uint32_t(b.at(at + 1)) << 8;
}
// The low half comes first: bytes 0x36, 0, 0, 0 read as 54.
std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return Le16(b, at) | Le16(b, at + 2) << 16;
}

// Keeps every chunk it is given, to see how the writer cuts the file.
class RecordingSink : public ByteSink {
 public:
  void Write(const std::uint8_t* data, std::size_t size) override {
    // The bytes are copied, so what is recorded stays as it was even if the writer refills its
    // buffer for the next chunk.
    chunks.emplace_back(data, data + size);
  }
  std::vector<std::vector<std::uint8_t>> chunks;
};

// Takes the pieces where they lie, as a file that hands many to the system
// at once does; remembers where each one was.
class GatheringSink : public ByteSink {
 public:
  void Write(const std::uint8_t* data, std::size_t size) override {
    bytes.insert(bytes.end(), data, data + size);
  }
  bool GathersRuns() const override { return true; }
  void WriteRuns(const ByteRun* runs, std::size_t count) override {
    ++calls;
    for (std::size_t i = 0; i < count; ++i) {
      // The address is kept for comparison only. Going through Write as well keeps bytes complete
      // whichever way the writer delivers.
      places.push_back(runs[i].data);
      Write(runs[i].data, runs[i].size);
    }
  }
  std::vector<std::uint8_t> bytes;
  std::vector<const std::uint8_t*> places;
  int calls = 0;
};

class BmpFile : public ::testing::TestWithParam<BmpCase> {};

TEST_P(BmpFile, HeadersFollowTheFileLayout) {
  const BmpCase& c = GetParam();
  const std::vector<std::uint8_t> file = EncodeBmp(PatternBitmap(c.format, c.width, c.height));
  ASSERT_EQ(file.size(), c.fileSize);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(Le32(file, 2), c.fileSize);
  EXPECT_EQ(Le16(file, 6), 0u);
  EXPECT_EQ(Le16(file, 8), 0u);
  EXPECT_EQ(Le32(file, 10), c.offBits);
  EXPECT_EQ(Le32(file, 14), 40u);
  EXPECT_EQ(Le32(file, 18), std::uint32_t(c.width));
  // A positive height is what marks the rows as stored bottom-up.
  EXPECT_EQ(Le32(file, 22), std::uint32_t(c.height));
  EXPECT_EQ(Le16(file, 26), 1u);
  EXPECT_EQ(Le16(file, 28), std::uint32_t(c.format.bitsPerPixel));
  // Compression 0: the pixel rows are stored plain.
  EXPECT_EQ(Le32(file, 30), 0u);
  EXPECT_EQ(Le32(file, 34), c.imageSize);
  EXPECT_EQ(Le32(file, 38), 0u);
  EXPECT_EQ(Le32(file, 42), 0u);
  // The number of table entries, so 5 for the short 8-bit table and 0 at depths without a palette.
  EXPECT_EQ(Le32(file, 46), std::uint32_t(c.format.palette.size()));
  EXPECT_EQ(Le32(file, 50), 0u);
  // Checks the case's own numbers against each other, such as 16 * 4 = 64 for FiveByFourAt24.
  EXPECT_EQ(c.imageSize, c.stride * std::uint32_t(c.height));
}

TEST_P(BmpFile, RowsGoBottomUpWithPixelBytesThenZeros) {
  const BmpCase& c = GetParam();
  Bitmap bitmap = PatternBitmap(c.format, c.width, c.height);
  // Dirty the bits and bytes past the last pixel: the file must not carry them.
  const std::size_t pixelBits = std::size_t(c.width) * std::size_t(c.format.bitsPerPixel);
  for (std::int32_t y = 0; y < c.height; ++y) {
    std::uint8_t* row = bitmap.Row(y);
    // With 33 pixels of 1 bit, one pixel lies in byte 4, and 0xFF >> 1 = 0x7F sets the seven bits
    // below it.
    if (pixelBits % 8 != 0) row[pixelBits / 8] |= std::uint8_t(0xFF >> (pixelBits % 8));
    std::fill(row + (pixelBits + 7) / 8, row + c.stride, std::uint8_t(0xAB));
  }
  const std::vector<std::uint8_t> file = EncodeBmp(bitmap);
  ASSERT_EQ(file.size(), c.fileSize);
  // Each file row is read back with the bitmap's own accessor, so every depth
  // is checked the same way.
  Bitmap readBack(c.format);
  // The same format and width give Row(0) the stride of a written row, which the copy below relies
  // on.
  readBack.SetSize(c.width, 1);
  // At 32 bits the file holds 255 in the fourth byte whatever the bitmap holds, so the expected
  // value gets it too.
  const std::uint32_t opaque = c.format.bitsPerPixel == 32 ? 0xFF000000u : 0;
  for (std::int32_t fileRow = 0; fileRow < c.height; ++fileRow) {
    // With height 3, file row 0 is picture row 2.
    const std::int32_t y = c.height - 1 - fileRow;
    const std::uint8_t* written = file.data() + c.offBits + std::size_t(fileRow) * c.stride;
    std::copy(written, written + c.stride, readBack.Row(0));
    for (std::int32_t x = 0; x < c.width; ++x)
      ASSERT_EQ(readBack.Pixel(x, 0), bitmap.Pixel(x, y) | opaque) << "at " << x << "," << y;
    const std::uint8_t* end = written + c.stride;
    // The first byte that is not all pixels. Nine 4-bit pixels take 36 bits, so byte 4 has its low
    // four bits checked and bytes 5 to 7 must be zero.
    const std::uint8_t* tail = written + pixelBits / 8;
    if (pixelBits % 8 != 0) {
      EXPECT_EQ(*tail & (0xFF >> (pixelBits % 8)), 0) << "spare bits of row " << y;
      ++tail;
    }
    EXPECT_TRUE(std::all_of(tail, end, [](std::uint8_t b) { return b == 0; }))
        << "padding of row " << y;
  }
}

TEST_P(BmpFile, ColourTableIsBlueGreenRedAndZero) {
  const BmpCase& c = GetParam();
  PixelFormat format = c.format;
  for (PaletteEntry& entry : format.palette) entry.reserved = 0x5A;  // never written
  const std::vector<std::uint8_t> file = EncodeBmp(PatternBitmap(format, c.width, c.height));
  // 54 is 14 bytes of file header plus 40 of info header; a table of five entries gives 54 + 20 =
  // 74.
  ASSERT_EQ(c.offBits, 54 + 4 * format.palette.size());
  for (std::size_t i = 0; i < format.palette.size(); ++i) {
    const std::size_t at = 54 + 4 * i;
    const std::vector<std::uint8_t> entry(file.begin() + std::ptrdiff_t(at),
                                          file.begin() + std::ptrdiff_t(at + 4));
    EXPECT_EQ(entry, (std::vector<std::uint8_t>{format.palette[i].blue, format.palette[i].green,
                                                format.palette[i].red, 0}))
        << "entry " << i;
  }
}

TEST_P(BmpFile, WriteGoesOutInChunksOfAtMost64KiBWithoutTinyPieces) {
  const BmpCase& c = GetParam();
  const Bitmap bitmap = PatternBitmap(c.format, c.width, c.height);
  RecordingSink sink;
  WriteBmp(bitmap, sink);
  std::vector<std::uint8_t> joined;
  for (std::size_t i = 0; i < sink.chunks.size(); ++i) {
    EXPECT_LE(sink.chunks[i].size(), 64u * 1024u) << "chunk " << i;
    // The last chunk takes what is left, so the lower bound does not apply to it.
    if (i + 1 < sink.chunks.size()) {
      EXPECT_GE(sink.chunks[i].size(), 32u * 1024u) << "chunk " << i;
    }
    joined.insert(joined.end(), sink.chunks[i].begin(), sink.chunks[i].end());
  }
  EXPECT_EQ(joined, EncodeBmp(bitmap));
}

TEST_P(BmpFile, SinkThatTakesRowsInPlaceGetsTheSameBytes) {
  const BmpCase& c = GetParam();
  const Bitmap bitmap = PatternBitmap(c.format, c.width, c.height);
  const std::vector<std::uint8_t> file = EncodeBmp(bitmap);
  GatheringSink whole;
  WriteBmp(bitmap, whole);
  EXPECT_EQ(whole.bytes, file);
  // A second sink is needed because the first still holds the whole file.
  GatheringSink packed;
  WritePackedDib(bitmap, packed);
  EXPECT_EQ(packed.bytes, std::vector<std::uint8_t>(file.begin() + 14, file.end()));
}

TEST_P(BmpFile, PackedDibIsTheFileWithoutItsFileHeader) {
  const BmpCase& c = GetParam();
  const Bitmap bitmap = PatternBitmap(c.format, c.width, c.height);
  RecordingSink sink;
  WritePackedDib(bitmap, sink);
  std::vector<std::uint8_t> joined;
  for (const auto& chunk : sink.chunks) joined.insert(joined.end(), chunk.begin(), chunk.end());
  const std::vector<std::uint8_t> file = EncodeBmp(bitmap);
  ASSERT_EQ(file.size(), c.fileSize);
  EXPECT_EQ(joined, std::vector<std::uint8_t>(file.begin() + 14, file.end()));
  // The size must agree with the bytes written: 58 - 14 = 44 for the single 32-bit pixel.
  EXPECT_EQ(PackedDibSize(bitmap), c.fileSize - 14u);
}

// The test framework needs these names to be unique and made of letters and digits, so a new
// case's name must be too.
INSTANTIATE_TEST_SUITE_P(Layouts, BmpFile, ::testing::ValuesIn(BmpCases()),
                         [](const auto& info) { return info.param.name; });

TEST(Bmp, FourthByteOf32BitPixelsIsAlways255) {
  Bitmap bitmap;
  bitmap.SetSize(3, 1);
  bitmap.SetPixel(0, 0, 0x00102030u);
  bitmap.SetPixel(1, 0, 0x12405060u);
  bitmap.SetPixel(2, 0, 0xFF708090u);
  const std::vector<std::uint8_t> file = EncodeBmp(bitmap);
  // Without a colour table the pixels start at 54, and 32-bit rows need no padding.
  const std::vector<std::uint8_t> pixels(file.begin() + 54, file.end());
  EXPECT_EQ(pixels, (std::vector<std::uint8_t>{0x30, 0x20, 0x10, 0xFF, 0x60, 0x50, 0x40, 0xFF,
                                               0x90, 0x80, 0x70, 0xFF}));
  EXPECT_EQ(bitmap.Pixel(1, 0), 0x12405060u) << "the picture itself is left alone";
}

TEST(Bmp, BitmapWithoutPictureWritesNothingAtAll) {
  Bitmap fresh;
  Bitmap oneSideSet(Palette(8, 256));
  oneSideSet.SetWidth(5);
  Bitmap shrunkToNothing;
  shrunkToNothing.SetSize(4, 4);
  shrunkToNothing.SetHeight(0);
  // Three ways to have no area: never sized, only a width set, and a height taken back to 0.
  for (const Bitmap* bitmap : {&fresh, &oneSideSet, &shrunkToNothing}) {
    RecordingSink sink;
    WriteBmp(*bitmap, sink);
    EXPECT_TRUE(sink.chunks.empty()) << bitmap->Width() << "x" << bitmap->Height();
    EXPECT_TRUE(EncodeBmp(*bitmap).empty());
    // The same sink serves again, as it must still be empty.
    WritePackedDib(*bitmap, sink);
    EXPECT_TRUE(sink.chunks.empty());
    EXPECT_EQ(PackedDibSize(*bitmap), 0u);
  }
}

TEST(Bmp, RowWiderThanOneChunkIsWrittenWhole) {
  Bitmap bitmap;
  bitmap.SetSize(20000, 3);  // 80000 bytes a row
  RecordingSink sink;
  WriteBmp(bitmap, sink);
  std::size_t total = 0;
  for (const auto& chunk : sink.chunks) {
    // A row of 80000 bytes is already over 64 KiB, so the bound here is the headers plus one row.
    EXPECT_LE(chunk.size(), 54u + 80000u);
    total += chunk.size();
  }
  EXPECT_EQ(total, 54u + 3u * 80000u);
  // That allows one chunk for the headers and one for each of the three rows.
  EXPECT_LE(sink.chunks.size(), 4u);
}

// The file's rows are the picture's own where they already are what the file
// holds: no copy of them on the way. A 32-bit row whose fourth bytes are not
// all 255 is copied and made opaque.
TEST(Bmp, RowsThatAreAlreadyTheFilesAreHandedOverWhereTheyLie) {
  for (const PixelFormat& format : {PixelFormat{32, {}}, PixelFormat{24, {}}, PixelFormat{16, {}}}) {
    SCOPED_TRACE(format.bitsPerPixel);
    Bitmap bitmap(format);
    bitmap.SetSize(5, 300);  // odd width: padding at 24 and 16 bits
    // The fourth byte of 0 makes row 7 the one to be copied at 32 bits. The other rows are
    // expected in place, which rests on SetSize leaving their fourth bytes at 255.
    bitmap.SetPixel(3, 7, 0x00123456u);
    GatheringSink sink;
    WriteBmp(bitmap, sink);
    // One run for the headers and one for each row; the indexing below depends on this count.
    ASSERT_EQ(sink.places.size(), 301u);
    for (std::int32_t y = 0; y < 300; ++y) {
      // Run 0 is the headers and the rows follow from the bottom: row 299 is run 1, row 0 is run
      // 300.
      const std::uint8_t* place = sink.places[std::size_t(300 - y)];
      if (format.bitsPerPixel == 32 && y == 7) {
        EXPECT_NE(place, bitmap.Row(y));
      } else {
        EXPECT_EQ(place, bitmap.Row(y)) << "row " << y;
      }
    }
    EXPECT_EQ(sink.bytes, EncodeBmp(bitmap));
  }
}

TEST(Bmp, ShortWriteErrorFromTheSinkStopsTheWrite) {
  class FullDisk : public ByteSink {
   public:
    void Write(const std::uint8_t*, std::size_t) override {
      ++calls;
      throw StreamWriteError();
    }
    int calls = 0;
  };
  // Over 8 MB of pixels would take many chunks, so a count of one call shows that nothing is sent
  // or retried after the throw.
  const Bitmap bitmap = PatternBitmap(PixelFormat{32, {}}, 1920, 1080);
  FullDisk sink;
  EXPECT_THROW(WriteBmp(bitmap, sink), StreamWriteError);
  EXPECT_EQ(sink.calls, 1);
}

}  // namespace
}  // namespace vistrel

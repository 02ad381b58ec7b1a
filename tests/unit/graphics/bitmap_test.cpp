#include "graphics/bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

#include "graphics/pixel_patterns.h"
#include "support/errors.h"

namespace vistrel {
namespace {

using graphics_test::AllDepths;
using graphics_test::DepthName;
using graphics_test::Palette;
using graphics_test::PatternBitmap;
using graphics_test::PatternValue;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Counts the pictures a bitmap asks for; the pictures themselves live on the heap.
struct CountingFactory {
  int* made;
  std::unique_ptr<PixelStore> operator()(const PixelFormat& format, std::int32_t width,
                                         std::int32_t height, std::size_t stride) const {
    ++*made;
    return MakeHeapPixelStore(format, width, height, stride);
  }
};

void ExpectAllWhite(const Bitmap& bitmap) {
  for (std::int32_t y = 0; y < bitmap.Height(); ++y)
    for (std::int32_t x = 0; x < bitmap.Width(); ++x)
      ASSERT_EQ(bitmap.Pixel(x, y), bitmap.WhitePixel()) << "at " << x << "," << y;
}

TEST(Bitmap, NewBitmapIsZeroByZeroWithoutPicture) {
  const Bitmap bitmap;
  EXPECT_EQ(bitmap.Width(), 0);
  EXPECT_EQ(bitmap.Height(), 0);
  EXPECT_FALSE(bitmap.HasPicture());
  EXPECT_EQ(bitmap.BitsPerPixel(), 32);
}

TEST(Bitmap, PictureExistsOnlyWhileBothSidesAreAboveZeroYetSidesReadBackAsSet) {
  struct Step { std::int32_t width, height; bool setBoth; bool picture; };
  Bitmap bitmap;
  for (const Step s : {Step{4, 0, false, false}, Step{4, 3, false, true},
                       Step{4, 0, false, false}, Step{4, -2, false, false},
                       Step{-1, 5, true, false}, Step{2, 2, true, true},
                       Step{0, 2, false, false}, Step{0, 0, true, false}}) {
    if (s.setBoth) {
      bitmap.SetSize(s.width, s.height);
    } else {
      bitmap.SetWidth(s.width);
      bitmap.SetHeight(s.height);
    }
    EXPECT_EQ(bitmap.Width(), s.width);
    EXPECT_EQ(bitmap.Height(), s.height);
    EXPECT_EQ(bitmap.HasPicture(), s.picture) << s.width << "x" << s.height;
  }
}

TEST(Bitmap, NewPictureIsWhiteAtEveryDepth) {
  PixelFormat white8 = Palette(8, 256);
  white8.palette[77] = {255, 255, 255, 0};
  PixelFormat white4 = Palette(4, 16);
  white4.palette[9] = {255, 255, 255, 0};
  struct Case { PixelFormat format; std::uint32_t white; std::vector<std::uint8_t> firstBytes; };
  const std::vector<Case> cases = {
      {PixelFormat{32, {}}, 0xFFFFFFFFu, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {PixelFormat{24, {}}, 0xFFFFFFu, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {PixelFormat{16, {}}, 0x7FFFu, {0xFF, 0x7F, 0xFF, 0x7F}},
      {white8, 77, {77, 77}},
      {white4, 9, {0x99, 0x99}},
      {PixelFormat{1, {{0, 0, 0, 0}, {255, 255, 255, 0}}}, 1, {0xFF}},
      {PixelFormat{1, {{255, 255, 255, 0}, {0, 0, 0, 0}}}, 0, {0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(DepthName(c.format));
    Bitmap bitmap(c.format);
    bitmap.SetWidth(13);
    bitmap.SetHeight(3);
    EXPECT_EQ(bitmap.WhitePixel(), c.white);
    ExpectAllWhite(bitmap);
    const std::vector<std::uint8_t> bytes(bitmap.Row(2), bitmap.Row(2) + c.firstBytes.size());
    EXPECT_EQ(bytes, c.firstBytes);
  }
}

TEST(Bitmap, StrideIsRowBitsRoundedUpToFourBytes) {
  struct Case { int bpp; std::int32_t width; std::size_t stride; };
  for (const Case c : {Case{32, 1, 4}, Case{32, 1920, 7680}, Case{24, 1, 4}, Case{24, 3, 12},
                       Case{24, 4, 12}, Case{16, 3, 8}, Case{16, 2, 4}, Case{8, 10, 12},
                       Case{8, 4, 4}, Case{4, 9, 8}, Case{4, 8, 4}, Case{1, 1, 4},
                       Case{1, 32, 4}, Case{1, 33, 8}}) {
    Bitmap bitmap(c.bpp > 8 ? PixelFormat{c.bpp, {}} : Palette(c.bpp, 2));
    bitmap.SetSize(c.width, 2);
    EXPECT_EQ(bitmap.Stride(), c.stride) << c.width << " at " << c.bpp;
    EXPECT_EQ(bitmap.Row(1) - bitmap.Row(0), std::ptrdiff_t(c.stride));
  }
}

TEST(Bitmap, ResizeKeepsTopLeftPartAndGrownAreaIsWhite) {
  struct Size { std::int32_t width, height; };
  constexpr Size kOld{7, 5};
  for (const PixelFormat& format : AllDepths()) {
    for (const Size to : {Size{9, 8}, Size{3, 2}, Size{12, 1}, Size{2, 9}, Size{7, 6}, Size{17, 5}}) {
      SCOPED_TRACE(DepthName(format) + " to " + std::to_string(to.width) + "x" +
                   std::to_string(to.height));
      Bitmap together = PatternBitmap(format, kOld.width, kOld.height);
      together.SetSize(to.width, to.height);
      Bitmap oneByOne = PatternBitmap(format, kOld.width, kOld.height);
      oneByOne.SetWidth(to.width);
      oneByOne.SetHeight(to.height);
      for (const Bitmap* bitmap : {&together, &oneByOne}) {
        ASSERT_EQ(bitmap->Width(), to.width);
        ASSERT_EQ(bitmap->Height(), to.height);
        for (std::int32_t y = 0; y < to.height; ++y) {
          for (std::int32_t x = 0; x < to.width; ++x) {
            const bool kept = x < kOld.width && y < kOld.height;
            ASSERT_EQ(bitmap->Pixel(x, y),
                      kept ? PatternValue(format, x, y) : bitmap->WhitePixel())
                << "at " << x << "," << y;
          }
        }
      }
    }
  }
}

TEST(Bitmap, SameSizeKeepsPictureAndMemoryAndSetSizeAllocatesOnce) {
  int made = 0;
  Bitmap bitmap(PixelFormat{32, {}}, CountingFactory{&made});
  bitmap.SetSize(5, 4);
  EXPECT_EQ(made, 1);
  bitmap.SetPixel(4, 3, 0x12345678u);
  const std::uint8_t* memory = bitmap.Row(0);
  bitmap.SetWidth(5);
  bitmap.SetHeight(4);
  bitmap.SetSize(5, 4);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(bitmap.Row(0), memory);
  EXPECT_EQ(bitmap.Pixel(4, 3), 0x12345678u);
  bitmap.SetSize(2, 9);
  EXPECT_EQ(made, 2);
}

TEST(Bitmap, SideOfZeroDropsPictureForGood) {
  for (const PixelFormat& format : AllDepths()) {
    SCOPED_TRACE(DepthName(format));
    Bitmap bitmap = PatternBitmap(format, 6, 5);
    bitmap.SetWidth(0);
    EXPECT_FALSE(bitmap.HasPicture());
    EXPECT_EQ(bitmap.Height(), 5);
    EXPECT_THROW(bitmap.Row(0), RangeCheckError);
    bitmap.SetWidth(6);
    ASSERT_TRUE(bitmap.HasPicture());
    ExpectAllWhite(bitmap);
  }
}

TEST(Bitmap, PaletteWhiteIsNearestEntryWithLowestIndexOnTies) {
  auto withEntries = [](int bpp, std::vector<std::pair<int, PaletteEntry>> set) {
    PixelFormat format{bpp, std::vector<PaletteEntry>(std::size_t{1} << bpp)};
    for (std::size_t i = 0; i < format.palette.size(); ++i)
      format.palette[i] = {std::uint8_t(i), 0, std::uint8_t(i), 0};  // far from white
    for (const auto& [index, entry] : set) format.palette[std::size_t(index)] = entry;
    return format;
  };
  struct Case { const char* what; PixelFormat format; std::uint32_t white; };
  const std::vector<Case> cases = {
      {"exact white at 5 and 9", withEntries(4, {{5, {255, 255, 255, 0}}, {9, {255, 255, 255, 0}}}), 5},
      {"exact white beats a nearer index", withEntries(8, {{3, {254, 255, 255, 0}}, {200, {255, 255, 255, 0}}}), 200},
      {"nearest wins without exact", withEntries(8, {{10, {250, 250, 250, 0}}, {60, {255, 254, 255, 0}}}), 60},
      {"tie goes to lowest index", withEntries(8, {{70, {255, 255, 254, 0}}, {40, {254, 255, 255, 0}}}), 40},
      {"reserved byte does not count", withEntries(1, {{0, {255, 255, 255, 9}}}), 0},
      {"short table", PixelFormat{8, {{0, 0, 0, 0}, {10, 200, 30, 0}, {128, 128, 128, 0}}}, 2},
  };
  for (const Case& c : cases) {
    Bitmap bitmap(c.format);
    EXPECT_EQ(bitmap.WhitePixel(), c.white) << c.what;
    bitmap.SetSize(3, 2);
    EXPECT_EQ(bitmap.Pixel(2, 1), c.white) << c.what;
  }
}

TEST(Bitmap, UnsupportedFormatsAreRefused) {
  for (const PixelFormat& format :
       {PixelFormat{15, {}}, PixelFormat{0, {}}, PixelFormat{2, {{0, 0, 0, 0}}},
        PixelFormat{32, {{0, 0, 0, 0}}}, PixelFormat{8, {}}, Palette(4, 17), Palette(1, 3)}) {
    EXPECT_THROW(Bitmap{format}, std::invalid_argument)
        << format.bitsPerPixel << " bits, " << format.palette.size() << " entries";
  }
}

TEST(Bitmap, MemoryThatCannotBeHadRaisesResourceErrorAndKeepsOldPicture) {
  // Each factory gives the first 2 x 2 picture and then fails in its own way.
  using Factory = std::unique_ptr<PixelStore> (*)(const PixelFormat&, std::int32_t, std::int32_t,
                                                  std::size_t);
  struct Case { const char* what; Factory factory; std::int32_t width, height; };
  const Case cases[] = {
      {"allocator fails",
       [](const PixelFormat& f, std::int32_t w, std::int32_t h, std::size_t s) {
         if (w > 2) throw std::bad_alloc();
         return MakeHeapPixelStore(f, w, h, s);
       },
       4, 4},
      {"no store given",
       [](const PixelFormat& f, std::int32_t w, std::int32_t h, std::size_t s) {
         return w > 2 ? std::unique_ptr<PixelStore>() : MakeHeapPixelStore(f, w, h, s);
       },
       4, 4},
      {"byte count overflows", &MakeHeapPixelStore, kMax, kMax},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bitmap bitmap(PixelFormat{32, {}}, c.factory);
    bitmap.SetSize(2, 2);
    bitmap.SetPixel(1, 1, 0xCAFEBABEu);
    try {
      bitmap.SetSize(c.width, c.height);
      ADD_FAILURE() << "did not raise";
    } catch (const OutOfResourcesError& e) {
      EXPECT_STREQ(e.what(), "システム リソースが足りません");
    }
    EXPECT_EQ(bitmap.Width(), 2);
    EXPECT_EQ(bitmap.Height(), 2);
    EXPECT_EQ(bitmap.Pixel(1, 1), 0xCAFEBABEu);
  }
}

TEST(Bitmap, PixelsAreStoredLittleEndianAndPackedMostSignificantFirst) {
  struct Set { std::int32_t x; std::uint32_t value; };
  struct Case { PixelFormat format; std::vector<Set> sets; std::vector<std::uint8_t> bytes; };
  const std::vector<Case> cases = {
      {PixelFormat{32, {}}, {{0, 0x44112233u}, {1, 0x00ABCDEFu}}, {0x33, 0x22, 0x11, 0x44, 0xEF, 0xCD, 0xAB, 0x00}},
      {PixelFormat{24, {}}, {{0, 0x112233u}, {1, 0xFFABCDEFu}}, {0x33, 0x22, 0x11, 0xEF, 0xCD, 0xAB}},
      {PixelFormat{16, {}}, {{0, 0x1234u}, {1, 0x7C00u}}, {0x34, 0x12, 0x00, 0x7C}},
      {Palette(8, 256), {{0, 0x07}, {1, 0x1C8}}, {0x07, 0xC8}},
      {Palette(4, 16), {{0, 0xA}, {1, 0x5}, {2, 0x3}, {3, 0x1C}}, {0xA5, 0x3C}},
      {Palette(1, 2), {{0, 1}, {1, 0}, {7, 1}, {9, 1}, {10, 2}}, {0x81, 0x40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(DepthName(c.format));
    Bitmap bitmap(c.format);
    bitmap.SetSize(16, 1);
    for (std::int32_t x = 0; x < 16; ++x) bitmap.SetPixel(x, 0, 0);
    for (const Set& s : c.sets) bitmap.SetPixel(s.x, 0, s.value);
    const std::vector<std::uint8_t> bytes(bitmap.Row(0), bitmap.Row(0) + c.bytes.size());
    EXPECT_EQ(bytes, c.bytes);
    for (const Set& s : c.sets) {
      const std::uint32_t kept =
          c.format.bitsPerPixel == 32 ? s.value : s.value & ((1u << c.format.bitsPerPixel) - 1);
      EXPECT_EQ(bitmap.Pixel(s.x, 0), kept) << "x " << s.x;
    }
  }
}

TEST(Bitmap, AccessOutsideThePictureRaisesRangeCheck) {
  Bitmap bitmap;
  EXPECT_THROW(bitmap.Pixel(0, 0), RangeCheckError);
  bitmap.SetSize(4, 3);
  Bitmap other;
  other.SetSize(4, 3);
  struct Case { std::int32_t x, y, count; };
  for (const Case c : {Case{-1, 0, 1}, Case{4, 0, 1}, Case{0, -1, 1}, Case{0, 3, 1},
                       Case{1, 0, 4}, Case{0, 0, -1}, Case{3, 2, kMax}}) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " count " << c.count);
    if (c.count == 1) {
      EXPECT_THROW(bitmap.Pixel(c.x, c.y), RangeCheckError);
      EXPECT_THROW(bitmap.SetPixel(c.x, c.y, 0), RangeCheckError);
    }
    EXPECT_THROW(bitmap.FillSpanWhite(c.x, c.y, c.count), RangeCheckError);
    EXPECT_THROW(bitmap.CopySpan(other, 0, 0, c.x, c.y, c.count), RangeCheckError);
    EXPECT_THROW(other.CopySpan(bitmap, c.x, c.y, 0, 0, c.count), RangeCheckError);
  }
  EXPECT_NO_THROW(bitmap.FillSpanWhite(0, 2, 4));
  EXPECT_NO_THROW(bitmap.CopySpan(other, 0, 2, 0, 0, 4));
}

// The span cases cover every bit offset of the packed depths, aligned and not.
struct SpanCase { std::int32_t sourceX, x, count; };
const SpanCase kSpans[] = {{3, 5, 11}, {8, 0, 16}, {0, 8, 17}, {1, 1, 18}, {0, 0, 20},
                           {7, 2, 6},  {2, 7, 9},  {19, 0, 1}};

TEST(Bitmap, CopySpanCopiesPixelsAndMakesFourthByteOpaque) {
  for (const PixelFormat& format : AllDepths()) {
    for (const SpanCase s : kSpans) {
      SCOPED_TRACE(::testing::Message() << DepthName(format) << " from " << s.sourceX << " to "
                                        << s.x << " count " << s.count);
      const Bitmap source = PatternBitmap(format, 32, 3);
      Bitmap target(format);
      target.SetSize(32, 3);
      target.CopySpan(source, s.sourceX, 1, s.x, 2, s.count);
      const std::uint32_t opaque = format.bitsPerPixel == 32 ? 0xFF000000u : 0;
      for (std::int32_t y = 0; y < 3; ++y) {
        for (std::int32_t x = 0; x < 32; ++x) {
          const bool copied = y == 2 && x >= s.x && x < s.x + s.count;
          ASSERT_EQ(target.Pixel(x, y),
                    copied ? PatternValue(format, s.sourceX + x - s.x, 1) | opaque
                           : target.WhitePixel())
              << "at " << x << "," << y;
        }
      }
    }
  }
}

TEST(Bitmap, CopySpanWithinOneRowBehavesLikeMemmoveBothWays) {
  for (const PixelFormat& format : AllDepths()) {
    for (const SpanCase s : kSpans) {
      SCOPED_TRACE(::testing::Message() << DepthName(format) << " from " << s.sourceX << " to "
                                        << s.x << " count " << s.count);
      Bitmap bitmap = PatternBitmap(format, 40, 2);
      std::vector<std::uint32_t> expected;
      for (std::int32_t x = 0; x < bitmap.Width(); ++x) expected.push_back(bitmap.Pixel(x, 1));
      const std::vector<std::uint32_t> before = expected;
      for (std::int32_t i = 0; i < s.count; ++i)
        expected[std::size_t(s.x + 8 + i)] =
            before[std::size_t(s.sourceX + i)] | (format.bitsPerPixel == 32 ? 0xFF000000u : 0);
      bitmap.CopySpan(bitmap, s.sourceX, 1, s.x + 8, 1, s.count);
      for (std::int32_t x = 0; x < bitmap.Width(); ++x) {
        ASSERT_EQ(bitmap.Pixel(x, 1), expected[std::size_t(x)]) << "at " << x;
        ASSERT_EQ(bitmap.Pixel(x, 0), PatternValue(format, x, 0)) << "row 0 at " << x;
      }
    }
  }
}

TEST(Bitmap, CopySpanRefusesAnotherDepth) {
  Bitmap target(PixelFormat{32, {}});
  target.SetSize(4, 1);
  Bitmap source(PixelFormat{24, {}});
  source.SetSize(4, 1);
  EXPECT_THROW(target.CopySpan(source, 0, 0, 0, 0, 4), std::invalid_argument);
}

TEST(Bitmap, FillSpanWhiteWhitensOnlyTheSpan) {
  for (const PixelFormat& format : AllDepths()) {
    for (const SpanCase s : kSpans) {
      SCOPED_TRACE(::testing::Message() << DepthName(format) << " at " << s.x << " count "
                                        << s.count);
      Bitmap bitmap = PatternBitmap(format, 32, 3);
      bitmap.FillSpanWhite(s.x, 1, s.count);
      for (std::int32_t y = 0; y < 3; ++y) {
        for (std::int32_t x = 0; x < 32; ++x) {
          const bool filled = y == 1 && x >= s.x && x < s.x + s.count;
          ASSERT_EQ(bitmap.Pixel(x, y), filled ? bitmap.WhitePixel() : PatternValue(format, x, y))
              << "at " << x << "," << y;
        }
      }
    }
  }
}

TEST(Bitmap, FillWhiteWhitensEveryPixel) {
  for (const PixelFormat& format : AllDepths()) {
    SCOPED_TRACE(DepthName(format));
    Bitmap bitmap = PatternBitmap(format, 11, 4);
    bitmap.FillWhite();
    ExpectAllWhite(bitmap);
  }
}

TEST(Bitmap, MovedFromBitmapIsEmptyAndStillUsable) {
  Bitmap source = PatternBitmap(Palette(4, 16), 5, 3);
  Bitmap target(std::move(source));
  EXPECT_EQ(target.Pixel(4, 2), PatternValue(target.Format(), 4, 2));
  // NOLINTBEGIN(bugprone-use-after-move): the moved-from state is what is pinned
  EXPECT_FALSE(source.HasPicture());
  EXPECT_EQ(source.Width(), 0);
  EXPECT_EQ(source.Format(), PixelFormat{});
  source.SetSize(2, 2);
  EXPECT_EQ(source.Pixel(1, 1), 0xFFFFFFFFu);

  Bitmap assigned;
  assigned = std::move(target);
  EXPECT_EQ(assigned.BitsPerPixel(), 4);
  EXPECT_EQ(assigned.Pixel(3, 1), PatternValue(assigned.Format(), 3, 1));
  EXPECT_FALSE(target.HasPicture());
  // NOLINTEND(bugprone-use-after-move)
}

// Whether the 32-bit fourth bytes are all 255 is known without looking at
// them only while every write went through an operation that keeps them so.
TEST(Bitmap, KnowsItsPixelsAreOpaqueOnlyWhileEveryWriteKeptThemSo) {
  struct Step {
    const char* name;
    void (*apply)(Bitmap&);
    bool opaque;
  };
  const Step steps[] = {
      {"a new picture is white", [](Bitmap& b) { b.SetSize(4, 3); }, true},
      {"an opaque pixel set", [](Bitmap& b) { b.SetPixel(1, 1, 0xFF123456u); }, true},
      {"a span copied", [](Bitmap& b) { b.CopySpan(b, 0, 0, 1, 2, 2); }, true},
      {"a pixel with another fourth byte", [](Bitmap& b) { b.SetPixel(0, 0, 0x00123456u); }, false},
      {"a span whitened keeps what is not known", [](Bitmap& b) { b.FillSpanWhite(0, 1, 2); }, false},
      {"grown, the old part kept", [](Bitmap& b) { b.SetSize(6, 3); }, false},
      {"all whitened", [](Bitmap& b) { b.FillWhite(); }, true},
      {"a row handed out for writing", [](Bitmap& b) { b.Row(2); }, false},
      {"its writer says so", [](Bitmap& b) { b.MarkOpaque(); }, true},
      {"the memory handed out", [](Bitmap& b) { b.Store(); }, false},
  };
  Bitmap bitmap(PixelFormat{32, {}});
  for (const Step& step : steps) {
    step.apply(bitmap);
    EXPECT_EQ(bitmap.KnownOpaque(), step.opaque) << step.name;
  }
  Bitmap sixteen(PixelFormat{16, {}});
  sixteen.SetSize(2, 2);
  sixteen.Row(0);
  EXPECT_TRUE(sixteen.KnownOpaque()) << "no fourth byte at 16 bits";
}

}  // namespace
}  // namespace vistrel

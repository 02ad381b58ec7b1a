/*
 * Checks that SplitPngFiles cuts a run of PNG files into its single files, and takes none when
 * something in the run doesn't fit. Chunk, File and Joined build inputs with the right framing but
 * filler for data and CRC, so the splitter has to go by signature and chunks, not by decoding.
 */
#include "platform/gnome/png_files.h"

#include <gtest/gtest.h>

#include <string>

namespace vistrel::gnome {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Chunk(const std::string& type, std::size_t length) {
  // The length is big-endian and counts the data alone: 65536 gives 00 01 00 00. Length, type and
  // CRC add 12 bytes, so File({100}) is 8 + 25 + 112 + 12 = 157 bytes.
  Bytes chunk = {std::uint8_t(length >> 24), std::uint8_t(length >> 16), std::uint8_t(length >> 8),
                 std::uint8_t(length)};
  for (const char letter : type) chunk.push_back(std::uint8_t(letter));
  chunk.resize(chunk.size() + length, 0x5a);
  chunk.resize(chunk.size() + 4, 0xcc);  // the CRC, which the decoder checks
  return chunk;
}

// A file of the given data lengths: IHDR, IDATs, IEND.
Bytes File(std::initializer_list<std::size_t> idat) {
  Bytes file = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
  const auto add = [&](const Bytes& part) { file.insert(file.end(), part.begin(), part.end()); };
  add(Chunk("IHDR", 13));
  for (const std::size_t length : idat) add(Chunk("IDAT", length));
  add(Chunk("IEND", 0));
  return file;
}

Bytes Joined(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

TEST(SplitPngFiles, WholeFilesOneAfterAnotherAndNothingElse) {
  const Bytes a = File({100}), b = File({65536, 3}), c = File({});
  // One byte short, in the CRC of IEND. Joined({a, cut}) must then yield nothing, not even the
  // whole first file.
  const Bytes cut(a.begin(), a.end() - 1);
  struct Case {
    const char* what;
    Bytes bytes;
    std::vector<std::size_t> lengths;  // empty: nothing taken
  };
  for (const Case& t : {
           Case{"one file", a, {a.size()}},
           Case{"three files", Joined({a, b, c}), {a.size(), b.size(), c.size()}},
           Case{"nothing", {}, {}},
           Case{"the last file cut short", Joined({a, cut}), {}},
           Case{"a byte after the files", Joined({a, b, {0}}), {}},
           Case{"bytes between the files", Joined({a, {1, 2, 3}, b}), {}},
           Case{"no signature", Bytes(a.begin() + 1, a.end()), {}},
           Case{"a chunk longer than what is left", Joined({Bytes(a.begin(), a.begin() + 8), Chunk("IDAT", 9)}) ,
                {}},
       }) {
    const auto files = SplitPngFiles(t.bytes);
    std::vector<std::size_t> lengths;
    for (const auto& file : files) lengths.push_back(file.size());
    EXPECT_EQ(lengths, t.lengths) << t.what;
    std::size_t at = 0;
    for (const auto& file : files) {
      // The pieces must point into t.bytes instead of copying it, each starting where the one
      // before ended, so they are valid only while those bytes live.
      EXPECT_EQ(file.data(), t.bytes.data() + at) << t.what;
      at += file.size();
    }
  }
}

}  // namespace
}  // namespace vistrel::gnome

#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vistrel::gnome {

// Whole PNG files lying one after another in bytes, as the shell writes an
// area in bands: each file's bytes, from its signature to the end of its
// IEND chunk. Nothing when the bytes are anything else: no file, one cut
// short, or bytes between or after the files. The chunks' contents are the
// decoder's to check.
std::vector<std::span<const std::uint8_t>> SplitPngFiles(std::span<const std::uint8_t> bytes);

}  // namespace vistrel::gnome

#pragma once

#include <cstdint>
#include <string>

#include "graphics/bitmap.h"
#include "platform/file_system.h"

namespace vistrel {

// The executable's path with its extension (the last "." of its last element
// and what follows) replaced by the tick count in decimal and ".bmp". The
// elements are parted by "\", ":" or "/" (Windows gives only the first two
// for its executable; Linux paths use the last). Works on UTF-8 text: no
// byte of a multibyte character can equal ".", "\", "/" or ":".
std::string CaptureFileName(const std::string& executablePath, std::uint32_t tickCount);

// Writes bitmap as a BMP file named by CaptureFileName at this moment; an
// existing file of that name is replaced. A failed save leaves no partial file
// and an earlier file of that name as it was.
void SaveCapture(const Bitmap& bitmap, platform::ProcessInfo& process,
                 platform::FileSystem& files);

}  // namespace vistrel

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

// The name a capture takes when name is already taken: "-number" before its
// ".bmp" (Cap123.bmp, 2 gives Cap123-2.bmp).
std::string NumberedCaptureName(const std::string& name, unsigned number);
inline constexpr unsigned kLastCaptureNumber = 100;

// Writes bitmap as a BMP file named by CaptureFileName at this moment. An
// existing file of that name is never replaced: the capture then takes the
// first free NumberedCaptureName, 2 to kLastCaptureNumber, and when all of
// them are taken FileCreateError names the usual name. A failed save leaves
// no partial file and every earlier file as it was.
void SaveCapture(const Bitmap& bitmap, platform::ProcessInfo& process,
                 platform::FileSystem& files);

}  // namespace vistrel

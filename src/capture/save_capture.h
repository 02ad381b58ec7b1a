#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/bitmap.h"
#include "graphics/image_encoder.h"
#include "platform/file_system.h"

namespace vistrel {

// Where captures are saved and what they are named after: the capture
// folder as a FileName's folder (its final separator included) and the
// executable's file name without its extension.
struct CaptureDestination {
  std::string folder;
  std::string stem;
};

// The capture's file in destination's folder: the stem, the tick count in
// decimal, "." and extension (".bmp" unless another format is chosen):
// "Cap" at tick 123456 gives Cap123456.bmp.
platform::FileName CaptureFileName(const CaptureDestination& destination, std::uint32_t tickCount,
                                   std::string_view extension = "bmp");

// The name a capture takes when leaf is already taken: "-number" before its
// extension (Cap123.bmp, 2 gives Cap123-2.bmp).
std::string NumberedCaptureName(const std::string& leaf, unsigned number);
inline constexpr unsigned kLastCaptureNumber = 100;

// The last element of the executable's path without its extension
// ("C:\\Tools\\Cap.exe" gives "Cap"). The elements are parted by "\\", ":"
// or "/" (Windows gives only the first two for its executable; Linux paths
// use the last). Works on UTF-8 text: no byte of a multibyte character can
// equal ".", "\\", "/" or ":".
std::string CaptureStem(const std::string& executablePath);

// Whether leaf, a file name without folder, is one a capture of the
// executable whose name less its extension is stem can take: stem, a tick,
// perhaps "-number", then ".bmp" or ".png".
bool IsCaptureFileName(std::string_view leaf, std::string_view stem);

// The format captures take unless the user picks another: BMP.
ImageEncoder& DefaultCaptureEncoder();

// Writes bitmap with encoder to the file CaptureFileName names at this
// moment's tick, with the encoder's extension. An existing file of that name is
// never replaced: the capture then takes the first free NumberedCaptureName,
// 2 to kLastCaptureNumber, and when all of them are taken FileCreateError
// names the usual name. A failed save leaves no partial file and every
// earlier file as it was.
void SaveCapture(const Bitmap& bitmap, const CaptureDestination& destination, platform::ProcessInfo& process,
                 platform::FileSystem& files, ImageEncoder& encoder = DefaultCaptureEncoder());

}  // namespace vistrel

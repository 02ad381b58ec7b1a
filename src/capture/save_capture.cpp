#include "capture/save_capture.h"

#include <string_view>

#include "support/errors.h"

namespace vistrel {

std::string CaptureFileName(const std::string& executablePath, std::uint32_t tickCount,
                            std::string_view fileType) {
  const std::string extension = std::to_string(tickCount) + "." + std::string(fileType);
  const auto last = executablePath.find_last_of(".\\/:");
  if (last != std::string::npos && executablePath[last] == '.')
    return executablePath.substr(0, last) + extension;
  return executablePath + extension;
}

std::string NumberedCaptureName(const std::string& name, unsigned number) {
  // Before the extension CaptureFileName gave it (".bmp", ".png").
  const auto separator = name.find_last_of(".\\/:");
  const std::size_t stem = separator != std::string::npos && name[separator] == '.' ? separator : name.size();
  return name.substr(0, stem) + "-" + std::to_string(number) + name.substr(stem);
}

ImageEncoder& DefaultCaptureEncoder() {
  static BmpEncoder bmp;
  return bmp;
}

void SaveCapture(const Bitmap& bitmap, platform::ProcessInfo& process,
                 platform::FileSystem& files, ImageEncoder& encoder) {
  const std::uint32_t tick = process.TickCount();
  const std::string name = CaptureFileName(process.ExecutablePath(), tick, encoder.Extension());
  auto file = files.CreateBeside(name);
  encoder.Encode(bitmap, *file);
  // The tick restarts with the system and wraps after 49.7 days, so its name
  // can belong to an earlier picture: that one is kept, never replaced.
  if (file->CommitAs(name)) return;
  for (unsigned number = 2; number <= kLastCaptureNumber; ++number) {
    if (file->CommitAs(NumberedCaptureName(name, number))) return;
  }
  throw FileCreateError(name);
}

}  // namespace vistrel

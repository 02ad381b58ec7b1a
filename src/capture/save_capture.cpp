#include "capture/save_capture.h"

#include "graphics/bmp_writer.h"

namespace vistrel {

std::string CaptureFileName(const std::string& executablePath, std::uint32_t tickCount) {
  const std::string extension = std::to_string(tickCount) + ".bmp";
  const auto last = executablePath.find_last_of(".\\/:");
  if (last != std::string::npos && executablePath[last] == '.')
    return executablePath.substr(0, last) + extension;
  return executablePath + extension;
}

void SaveCapture(const Bitmap& bitmap, platform::ProcessInfo& process,
                 platform::FileSystem& files) {
  const std::uint32_t tick = process.TickCount();
  const std::string name = CaptureFileName(process.ExecutablePath(), tick);
  auto file = files.CreateReplacing(name);
  WriteBmp(bitmap, *file);
  file->Commit();
}

}  // namespace vistrel

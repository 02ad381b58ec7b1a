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

namespace {

// Takes a run of one or more digits off the front of text.
bool TakeDigits(std::string_view& text) {
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  text.remove_prefix(digits);
  return digits > 0;
}

}  // namespace

std::string CaptureStem(const std::string& executablePath) {
  const auto element = executablePath.find_last_of("\\/:");
  const std::string leaf = element == std::string::npos ? executablePath : executablePath.substr(element + 1);
  return leaf.substr(0, leaf.rfind('.'));
}

bool IsCaptureFileName(std::string_view leaf, std::string_view stem) {
  if (!leaf.starts_with(stem)) return false;
  leaf.remove_prefix(stem.size());
  if (!TakeDigits(leaf)) return false;
  if (leaf.starts_with('-')) {
    leaf.remove_prefix(1);
    if (!TakeDigits(leaf)) return false;
  }
  return leaf == ".bmp" || leaf == ".png";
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

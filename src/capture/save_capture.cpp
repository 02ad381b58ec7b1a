#include "capture/save_capture.h"

#include <string_view>

#include "support/errors.h"

namespace vistrel {

platform::FileName CaptureFileName(const CaptureDestination& destination, std::uint32_t tickCount,
                                   std::string_view extension) {
  return {destination.folder, destination.stem + std::to_string(tickCount) + "." + std::string(extension)};
}

std::string NumberedCaptureName(const std::string& leaf, unsigned number) {
  // Before the extension CaptureFileName gave it (".bmp", ".png").
  const auto dot = leaf.rfind('.');
  const std::size_t stem = dot != std::string::npos ? dot : leaf.size();
  return leaf.substr(0, stem) + "-" + std::to_string(number) + leaf.substr(stem);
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

void SaveCapture(const Bitmap& bitmap, const CaptureDestination& destination, platform::ProcessInfo& process,
                 platform::FileSystem& files, ImageEncoder& encoder) {
  const platform::FileName name = CaptureFileName(destination, process.TickCount(), encoder.Extension());
  auto file = files.CreateBeside(name);
  encoder.Encode(bitmap, *file);
  // The tick restarts with the system and wraps after 49.7 days, so its name
  // can belong to an earlier picture: that one is kept, never replaced.
  if (file->CommitAs(name.leaf)) return;
  for (unsigned number = 2; number <= kLastCaptureNumber; ++number) {
    if (file->CommitAs(NumberedCaptureName(name.leaf, number))) return;
  }
  throw FileCreateError(name.Whole());
}

}  // namespace vistrel

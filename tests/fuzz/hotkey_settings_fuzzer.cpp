// The settings file's text as anything could have left it: read as the
// kept hotkey, which, when there is one, is written and read back as itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/linux/hotkey_settings.h"

using vistrel::TShortCut;
using vistrel::linux_app::HotKeySettingsError;
using vistrel::linux_app::HotKeySettingsText;
using vistrel::linux_app::KeptHotKey;

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<TShortCut> kept;
  try {
    kept = KeptHotKey(text);
  } catch (const HotKeySettingsError& e) {
    // Says on which line, with no control character to reach a terminal.
    const std::string_view what = e.what();
    Check(what.starts_with("line "));
    for (const char c : what) Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
    return 0;
  }
  if (!kept) return 0;
  Check(vistrel::WithTheFieldsRule(*kept) == *kept);
  const std::string written = HotKeySettingsText(*kept);
  Check(KeptHotKey(written) == kept);
  return 0;
}

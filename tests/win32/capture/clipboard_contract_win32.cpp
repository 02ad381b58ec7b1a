// The clipboard contract's clipboard on Windows: Win32Clipboard, pasted as
// another program reads CF_DIB.
#include <windows.h>

#include <string>
#include <vector>

#include "contract/clipboard_contract.h"
#include "graphics/bmp_writer.h"
#include "platform/win32/clipboard.h"

namespace vistrel::contract {
namespace {

class Win32ClipboardUnderTest final : public ClipboardUnderTest {
 public:
  platform::Clipboard& Clipboard() override { return clipboard_; }

  std::string PasteDiffersFrom(const Bitmap& picture) override {
    // The capture file's bytes after its 14-byte file header.
    const std::vector<std::uint8_t> file = EncodeBmp(picture);
    const std::vector<std::uint8_t> expected(file.begin() + 14, file.end());
    if (!::OpenClipboard(nullptr)) return "the clipboard cannot be opened";
    std::vector<std::uint8_t> pasted;
    if (const HANDLE data = ::GetClipboardData(CF_DIB)) {
      if (const auto* at = static_cast<const std::uint8_t*>(::GlobalLock(data))) {
        pasted.assign(at, at + ::GlobalSize(data));
        ::GlobalUnlock(data);
      }
    }
    ::CloseClipboard();
    // The system may round the block up.
    if (pasted.size() > expected.size()) pasted.resize(expected.size());
    if (pasted.empty()) return "no CF_DIB";
    return pasted == expected ? "" : "a DIB of " + std::to_string(pasted.size()) + " other bytes";
  }

 private:
  win32::Win32Clipboard clipboard_;
};

}  // namespace

std::unique_ptr<ClipboardUnderTest> MakeClipboardUnderTest() { return std::make_unique<Win32ClipboardUnderTest>(); }

}  // namespace vistrel::contract

#include "platform/win32/clipboard.h"

#include <algorithm>
#include <cstring>

#include "graphics/bmp_writer.h"
#include "platform/win32/system_error.h"
#include "platform/win32/unique_handles.h"
#include "support/errors.h"

namespace vistrel::win32 {

namespace {

// A clipboard viewer or manager opens the clipboard for a moment after every
// change. A program that pastes an announced picture holds it open while it
// waits for this program to render it (WM_RENDERFORMAT, sent): that message
// is answered while waiting, so the paste gets its picture and then this
// program the clipboard. Only a program that keeps the clipboard past the
// limit is passed over.
constexpr DWORD kOpenLimitMilliseconds = 250;
constexpr DWORD kOpenRetryMilliseconds = 20;

// The clipboard open for one window until this ends.
class OpenClipboardSession {
 public:
  explicit OpenClipboardSession(HWND owner) {
    const DWORD start = ::GetTickCount();
    for (;;) {
      open_ = ::OpenClipboard(owner) != FALSE;
      const DWORD waited = ::GetTickCount() - start;
      if (open_ || waited >= kOpenLimitMilliseconds) return;
      // Wakes for the next try, or at once for a message another thread
      // sends, which the peek hands to its window; posted messages wait.
      const DWORD wait = std::min(kOpenRetryMilliseconds, kOpenLimitMilliseconds - waited);
      if (::MsgWaitForMultipleObjectsEx(0, nullptr, wait, QS_SENDMESSAGE, 0) == WAIT_OBJECT_0) {
        MSG message;
        ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
      }
    }
  }
  ~OpenClipboardSession() {
    if (open_) ::CloseClipboard();
  }
  OpenClipboardSession(const OpenClipboardSession&) = delete;
  OpenClipboardSession& operator=(const OpenClipboardSession&) = delete;

  explicit operator bool() const { return open_; }

 private:
  bool open_ = false;
};

// The bytes of a movable global block, locked while this lives.
class LockedGlobalMemory {
 public:
  explicit LockedGlobalMemory(HGLOBAL memory)
      : memory_(memory), data_(static_cast<std::uint8_t*>(::GlobalLock(memory))) {}
  ~LockedGlobalMemory() {
    if (data_) ::GlobalUnlock(memory_);
  }
  LockedGlobalMemory(const LockedGlobalMemory&) = delete;
  LockedGlobalMemory& operator=(const LockedGlobalMemory&) = delete;

  std::uint8_t* Data() const { return data_; }

 private:
  HGLOBAL memory_;
  std::uint8_t* data_;
};

// Fills a block of known size; more than fits is a short write.
class BlockSink final : public ByteSink {
 public:
  BlockSink(std::uint8_t* data, std::size_t size) : data_(data), left_(size) {}
  void Write(const std::uint8_t* data, std::size_t size) override {
    if (size > left_) throw StreamWriteError();
    std::memcpy(data_, data, size);
    data_ += size;
    left_ -= size;
  }

 private:
  std::uint8_t* data_;
  std::size_t left_;
};

}  // namespace

constexpr wchar_t kOwnerClassName[] = L"VistrelClipboardOwner";

Win32Clipboard::Win32Clipboard() {
  RegisterWindowClass(kOwnerClassName, 0, -1);
  // Message-only: never listed among the top-level windows a capture walks.
  CreateHandle(0, kOwnerClassName, L"", 0, RECT{0, 0, 0, 0}, HWND_MESSAGE, 0);
}

Win32Clipboard::~Win32Clipboard() {
  // The system asks an owner that goes to render what it announced
  // (WM_RENDERALLFORMATS) while the window is destroyed; the object is still
  // whole then.
  DestroyHandle();
}

bool Win32Clipboard::PutPicture(std::shared_ptr<const Bitmap> picture) {
  if (!picture || !picture->HasPicture()) return false;
  const OpenClipboardSession clipboard(Owner());
  // Emptying it tells the previous owner, this window too, that its
  // announcement is gone (WM_DESTROYCLIPBOARD).
  if (!clipboard || !::EmptyClipboard()) return false;
  announced_ = std::move(picture);
  ::SetClipboardData(CF_DIB, nullptr);
  return true;
}

void Win32Clipboard::Render() {
  if (!announced_) return;
  const std::size_t size = PackedDibSize(*announced_);
  UniqueGlobalMemory block(::GlobalAlloc(GMEM_MOVEABLE, size));
  if (!block) ThrowResourceError();
  {
    const LockedGlobalMemory locked(block.Get());
    if (!locked.Data()) ThrowResourceError();
    BlockSink sink(locked.Data(), size);
    WritePackedDib(*announced_, sink);
  }
  if (!::SetClipboardData(CF_DIB, block.Get())) ThrowResourceError();
  block.Release();  // the clipboard owns it now
}

LRESULT Win32Clipboard::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_RENDERFORMAT:
      // A program's GetClipboardData waits on this; the clipboard is open.
      if (wParam == CF_DIB) Render();
      return 0;
    case WM_RENDERALLFORMATS: {
      // Another program may have taken the clipboard meanwhile.
      const OpenClipboardSession clipboard(Owner());
      if (clipboard && ::GetClipboardOwner() == Owner()) Render();
      announced_.reset();
      return 0;
    }
    case WM_DESTROYCLIPBOARD:
      announced_.reset();
      return 0;
    default:
      return CustomWindow::HandleMessage(message, wParam, lParam);
  }
}

}  // namespace vistrel::win32

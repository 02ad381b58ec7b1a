#include "platform/win32/clipboard.h"

#include <cstring>

#include "graphics/bmp_writer.h"
#include "platform/win32/system_error.h"
#include "platform/win32/unique_handles.h"
#include "support/errors.h"

namespace vistrel::win32 {

namespace {

// A clipboard viewer or manager opens the clipboard for a moment after every
// change; a few short tries tell that apart from a program that keeps it.
constexpr int kOpenAttempts = 4;
constexpr DWORD kOpenRetryMilliseconds = 20;

// The clipboard open for one window until this ends.
class OpenClipboardSession {
 public:
  explicit OpenClipboardSession(HWND owner) {
    for (int attempt = 0; attempt < kOpenAttempts && !open_; ++attempt) {
      if (attempt > 0) ::Sleep(kOpenRetryMilliseconds);
      open_ = ::OpenClipboard(owner) != FALSE;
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

bool Win32Clipboard::PutPicture(const Bitmap& picture) {
  if (!picture.HasPicture()) return true;

  // The copy is made before the clipboard is opened, so other programs wait
  // on it no longer than the hand-over takes.
  const std::size_t size = PackedDibSize(picture);
  UniqueGlobalMemory block(::GlobalAlloc(GMEM_MOVEABLE, size));
  if (!block) ThrowResourceError();
  {
    const LockedGlobalMemory locked(block.Get());
    if (!locked.Data()) ThrowResourceError();
    BlockSink sink(locked.Data(), size);
    WritePackedDib(picture, sink);
  }

  const OpenClipboardSession clipboard(owner_);
  if (!clipboard || !::EmptyClipboard()) return false;
  if (!::SetClipboardData(CF_DIB, block.Get())) ThrowResourceError();
  block.Release();  // the clipboard owns it now
  return true;
}

}  // namespace vistrel::win32

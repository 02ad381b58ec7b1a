#pragma once

#include <windows.h>

#include "platform/clipboard.h"

namespace vistrel::win32 {

// The system clipboard, opened for owner (the application's window) only for
// the moment a picture is put on it. The picture goes as CF_DIB: the capture
// file's information header, colour table and bottom-up rows.
class Win32Clipboard final : public platform::Clipboard {
 public:
  explicit Win32Clipboard(HWND owner) : owner_(owner) {}

  // False when another program keeps the clipboard open. Raises the resource
  // error when the system has no memory for the copy. A picture without
  // pixels puts nothing.
  bool PutPicture(const Bitmap& picture) override;

 private:
  HWND owner_;
};

}  // namespace vistrel::win32

#pragma once

#include <windows.h>

#include <memory>

#include "platform/clipboard.h"
#include "platform/win32/custom_window.h"

namespace vistrel::win32 {

// The system clipboard with delayed rendering: a capture is only announced
// as CF_DIB, and the DIB (the capture file's information header, colour table
// and bottom-up rows) is made when a program asks for it, from the picture
// that was announced. Under Wine handing an 8 MB block to the clipboard costs
// about as much as the whole capture, and most captures are never pasted.
// A hidden message-only window owns the clipboard to answer those requests;
// when it goes (the program ends) the picture is rendered for good, so a
// paste still works afterwards.
class Win32Clipboard final : public platform::Clipboard, private CustomWindow {
 public:
  Win32Clipboard();
  ~Win32Clipboard() override;

  // False when another program keeps the clipboard open: an earlier picture
  // that is still announced stays as it was.
  bool PutPicture(std::shared_ptr<const Bitmap> picture) override;

  HWND Owner() const { return Handle(); }

 private:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Hands the announced picture to the open clipboard; raises the resource
  // error when the system has no memory for the copy.
  void Render();

  std::shared_ptr<const Bitmap> announced_;
};

}  // namespace vistrel::win32

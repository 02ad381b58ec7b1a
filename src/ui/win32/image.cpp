#include "ui/win32/image.h"

#include <algorithm>
#include <cstring>

#include "platform/win32/dib_section.h"
#include "platform/win32/unique_handles.h"

namespace vistrel::ui {

TImage::TImage(const TObjectDescription& description, TControl* parent, std::int32_t designDpi)
    : TCustomControl(description, parent, designDpi) {
  RegisterWindowClass(L"TImage", 0, -1);
  CreateChild(L"TImage", 0, WS_VISIBLE);
}

const Bitmap& TImage::Picture() const {
  static const Bitmap kNone;
  return picture_ ? *picture_ : kNone;
}

void TImage::AssignPicture(std::shared_ptr<const Bitmap> source) {
  picture_ = std::move(source);
  // Not painted here: a capture goes on to save its file first.
  ::InvalidateRect(Handle(), nullptr, FALSE);
}

void TImage::Paint(HDC dc, const RECT& area) const {
  std::int32_t width = 0;
  std::int32_t height = 0;
  const Bitmap& picture = Picture();
  if (picture.HasPicture()) {
    width = picture.Width();
    height = picture.Height();
    const win32::DibHeader dib = win32::MakeDibHeader(picture.Format(), width, height);
    ::SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                        static_cast<UINT>(height), picture.Row(0),
                        dib.Info(), DIB_RGB_COLORS);
  }
  // Around the picture the control shows the face colour of its scroll box.
  const HBRUSH face = ::GetSysColorBrush(COLOR_BTNFACE);
  const RECT right{width, area.top, std::max<LONG>(area.right, width), area.bottom};
  const RECT below{area.left, height, std::min<LONG>(area.right, width), std::max<LONG>(area.bottom, height)};
  if (right.right > right.left) ::FillRect(dc, &right, face);
  if (below.right > below.left && below.bottom > below.top) ::FillRect(dc, &below, face);
}

LRESULT TImage::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers every pixel
    case WM_PAINT: {
      const win32::PaintDc dc(Handle());
      Paint(dc.Get(), dc.Area());
      return 0;
    }
    default:
      return TCustomControl::HandleMessage(message, wParam, lParam);
  }
}

}  // namespace vistrel::ui

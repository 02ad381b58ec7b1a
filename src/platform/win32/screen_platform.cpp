#include "platform/win32/screen_platform.h"

#include <algorithm>

#include <windows.h>

#include "platform/win32/dib_section.h"
#include "platform/win32/text.h"
#include "platform/win32/unique_handles.h"
#include "support/checked.h"

namespace vistrel::win32 {

namespace {

HWND ToHwnd(platform::WindowHandle window) { return reinterpret_cast<HWND>(window); }
platform::WindowHandle FromHwnd(HWND window) {
  return reinterpret_cast<platform::WindowHandle>(window);
}

// The colour table GDI gives a picture compatible with the screen.
std::vector<PaletteEntry> ScreenPalette(HDC screen, int bitsPerPixel) {
  UniqueBitmap probe(::CreateCompatibleBitmap(screen, 1, 1));
  DibHeader dib = MakeDibHeader(PixelFormat{bitsPerPixel, {}}, 1, 1);
  std::vector<PaletteEntry> palette;
  if (probe && ::GetDIBits(screen, probe.Get(), 0, 0, nullptr,
                           reinterpret_cast<BITMAPINFO*>(&dib), DIB_RGB_COLORS)) {
    const DWORD used = dib.header.biClrUsed ? dib.header.biClrUsed : (1u << bitsPerPixel);
    for (DWORD i = 0; i < used && i < 256; ++i)
      palette.push_back({dib.colors[i].rgbBlue, dib.colors[i].rgbGreen, dib.colors[i].rgbRed, 0});
  }
  if (palette.empty()) {
    // A table of greys, so pictures still have one entry per index.
    for (int i = 0, n = 1 << bitsPerPixel; i < n; ++i) {
      const auto level = static_cast<std::uint8_t>(i * 255 / (n - 1));
      palette.push_back({level, level, level, 0});
    }
  }
  return palette;
}

}  // namespace

PixelFormat ScreenPixelFormat() {
  WindowDc screen(nullptr, ::GetDC(nullptr));
  const int depth = ::GetDeviceCaps(screen.Get(), BITSPIXEL) * ::GetDeviceCaps(screen.Get(), PLANES);
  PixelFormat format;
  if (depth > 24) {
    format.bitsPerPixel = 32;
  } else if (depth > 16) {
    format.bitsPerPixel = 24;
  } else if (depth > 8) {
    format.bitsPerPixel = 16;  // 15- and 16-bit screens both give 5-5-5 pictures
  } else {
    format.bitsPerPixel = depth > 4 ? 8 : depth > 1 ? 4 : 1;
    format.palette = ScreenPalette(screen.Get(), format.bitsPerPixel);
  }
  return format;
}

namespace {

Rect VirtualScreen() {
  // The desktop window's rectangle is the primary monitor alone; the virtual
  // screen spans them all, its origin negative when a monitor lies left of or
  // above the primary one.
  const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int width = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const int height = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
  if (width <= 0 || height <= 0) {
    RECT primary{};
    ::GetWindowRect(::GetDesktopWindow(), &primary);
    return {primary.left, primary.top, primary.right, primary.bottom};
  }
  return Rect{left, top, CheckedAdd(left, width), CheckedAdd(top, height)};
}

std::vector<Rect> ReadMonitors() {
  std::vector<Rect> monitors;
  const auto collect = [](HMONITOR, HDC, LPRECT area, LPARAM data) -> BOOL {
    reinterpret_cast<std::vector<Rect>*>(data)->push_back(
        Rect{area->left, area->top, area->right, area->bottom});
    return TRUE;
  };
  if (!::EnumDisplayMonitors(nullptr, nullptr, collect, reinterpret_cast<LPARAM>(&monitors)))
    monitors.clear();
  return monitors;
}

std::string ClassNameOf(HWND window) {
  wchar_t name[100];
  const int length = ::GetClassNameW(window, name, 100);
  return length > 0 ? Narrow(std::wstring_view(name, static_cast<std::size_t>(length))) : std::string();
}

}  // namespace

platform::ListedWindow Win32ScreenPlatform::ReadWindow(HWND hwnd, WindowDetail detail) const {
  platform::ListedWindow window;
  window.handle = FromHwnd(hwnd);
  window.className = ClassNameOf(hwnd);
  if (detail == WindowDetail::kClassOnly) return window;
  DWORD process = 0;
  const DWORD thread = ::GetWindowThreadProcessId(hwnd, &process);
  RECT outer{};
  // A window that is gone adds nothing: no facts, an empty rectangle.
  if (thread == 0 || !::GetWindowRect(hwnd, &outer)) return window;
  window.bounds = {outer.left, outer.top, outer.right, outer.bottom};
  if (const std::optional<RECT> frame = dwm_.ExtendedFrameBounds(hwnd))
    window.visibleFrame = Rect{frame->left, frame->top, frame->right, frame->bottom};
  const auto style = static_cast<DWORD>(::GetWindowLongW(hwnd, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(::GetWindowLongW(hwnd, GWL_EXSTYLE));
  platform::WindowFacts facts;
  // A combo box's list is WS_CHILD of the desktop, not WS_POPUP: the style's
  // kind of window is not asked, only whether it has a title bar.
  facts.captioned = (style & WS_CAPTION) == WS_CAPTION;
  constexpr DWORD kClickThrough = WS_EX_LAYERED | WS_EX_TRANSPARENT;
  facts.clickThrough = (exStyle & kClickThrough) == kClickThrough;
  facts.shown = (style & WS_VISIBLE) != 0 && !dwm_.Cloaked(hwnd);
  facts.process = process;
  facts.thread = thread;
  facts.owner = FromHwnd(::GetWindow(hwnd, GW_OWNER));
  window.facts = facts;
  return window;
}

platform::ScreenReading Win32ScreenPlatform::ReadScreen(platform::WindowHandle applicationWindow) {
  platform::ScreenReading reading;
  reading.desktop = VirtualScreen();
  reading.monitors = ReadMonitors();
  reading.cursor = ReadCursor();
  const HWND foreground = ::GetForegroundWindow();
  // Each question about another process's window is a call into the system
  // (under Wine a round trip to its server), and a desktop holds hundreds of
  // hidden windows: below the foreground window only the menus, which count
  // wherever they are, are read beyond their class.
  bool aboveForeground = foreground != nullptr;
  for (HWND window = ::GetWindow(ToHwnd(applicationWindow), GW_HWNDFIRST); window;
       window = ::GetWindow(window, GW_HWNDNEXT)) {
    if (window == foreground) aboveForeground = false;
    platform::ListedWindow listed = ReadWindow(window, aboveForeground || window == foreground
                                                           ? WindowDetail::kAll
                                                           : WindowDetail::kClassOnly);
    if (!aboveForeground && listed.facts == std::nullopt && listed.className == platform::kMenuWindowClass)
      listed = ReadWindow(window, WindowDetail::kAll);
    if (window == foreground) reading.foreground = listed;
    reading.windows.push_back(std::move(listed));
  }
  if (foreground) {
    // Every window is listed as itself; one the walk missed (made after it
    // passed) is still the foreground window.
    if (reading.foreground.handle == 0) reading.foreground = ReadWindow(foreground, WindowDetail::kAll);
    reading.foregroundListedAs = FromHwnd(foreground);
  }
  return reading;
}

Bitmap Win32ScreenPlatform::NewScreenBitmap() {
  return Bitmap(ScreenPixelFormat(), MakeDibSectionStore);
}

GrabbedImage Win32ScreenPlatform::GrabArea(const Rect& area) {
  Bitmap fresh = NewScreenBitmap();
  if (!copied_ || !(copied_->Format() == fresh.Format())) copied_ = std::move(fresh);
  copied_->SetSize(area.Width(), area.Height());
  GrabbedImage image = GrabbedImageOf(*copied_);
  if (!copied_->HasPicture()) return image;
  // The screen DC has (0, 0) at the primary monitor's origin and reaches the
  // others at their own coordinates, negative ones included. CAPTUREBLT
  // takes the layered windows too (WPF's transparent popups, Office's
  // menus), which a plain copy leaves out.
  const WindowDc source = WindowDc::OfClientArea(nullptr);
  const BOOL copied = ::BitBlt(DcOf(*copied_), 0, 0, area.Width(), area.Height(), source.Get(),
                               area.left, area.top, SRCCOPY | CAPTUREBLT);
  ::GdiFlush();  // the pixels are read straight from the section's memory next
  // The picture is kept from the last capture; a refused copy (a locked or
  // secure desktop) must not pass the earlier screen off as this one.
  if (!copied) image.rows = nullptr;
  return image;
}

platform::CursorState Win32ScreenPlatform::ReadCursor() {
  // A handle may name another cursor once its own is destroyed: what was
  // read of it holds for one capture only.
  shape_.reset();
  CURSORINFO info{};
  info.cbSize = sizeof info;
  info.flags = CURSOR_SHOWING;
  if (!::GetCursorInfo(&info)) return {};
  // Whether the system says the cursor is showing is not asked: a cursor it
  // reports hidden is drawn all the same.
  return {reinterpret_cast<platform::CursorHandle>(info.hCursor), info.ptScreenPos.x,
          info.ptScreenPos.y};
}

namespace {

using CursorShape = Win32ScreenPlatform::CursorShape;

std::optional<CursorShape> ReadShape(platform::CursorHandle cursor) {
  ICONINFO icon{};
  icon.fIcon = FALSE;
  if (cursor == 0 || !::GetIconInfo(reinterpret_cast<HCURSOR>(cursor), &icon)) return std::nullopt;
  // Both bitmaps become ours; a monochrome cursor has no colour bitmap, and
  // its mask holds the AND half over the XOR half.
  const UniqueBitmap color(icon.hbmColor);
  const UniqueBitmap mask(icon.hbmMask);
  CursorShape shape{static_cast<std::int32_t>(icon.xHotspot), static_cast<std::int32_t>(icon.yHotspot)};
  BITMAP picture{};
  if (color && ::GetObjectW(color.Get(), sizeof picture, &picture)) {
    shape.width = picture.bmWidth;
    shape.height = picture.bmHeight;
  } else if (mask && ::GetObjectW(mask.Get(), sizeof picture, &picture)) {
    shape.width = picture.bmWidth;
    shape.height = picture.bmHeight / 2;
  }
  return shape;
}

}  // namespace

std::optional<CursorShape> Win32ScreenPlatform::ShapeOf(platform::CursorHandle cursor) {
  // Asked three times a capture (hot spot, size, drawing); the system copies
  // both pictures at every GetIconInfo.
  if (!shape_ || shape_->first != cursor) shape_.emplace(cursor, ReadShape(cursor));
  return shape_->second;
}

void Win32ScreenPlatform::CursorHotSpot(platform::CursorHandle cursor, std::int32_t& x,
                                        std::int32_t& y) {
  const CursorShape shape = ShapeOf(cursor).value_or(CursorShape{});
  x = shape.hotX;
  y = shape.hotY;
}

void Win32ScreenPlatform::CursorSize(platform::CursorHandle cursor, std::int32_t& width,
                                     std::int32_t& height) {
  const CursorShape shape = ShapeOf(cursor).value_or(CursorShape{});
  width = shape.width;
  height = shape.height;
}

void Win32ScreenPlatform::DrawCursor(Bitmap& target, std::int32_t x, std::int32_t y,
                                     platform::CursorHandle cursor) {
  // At the size of its own pictures, where the hot spot was measured: the
  // default icon size would shrink a large pointer and shift it off its hot
  // spot.
  const std::optional<CursorShape> shape = ShapeOf(cursor);
  if (!shape) return;
  ::DrawIconEx(DcOf(target), x, y, reinterpret_cast<HCURSOR>(cursor), shape->width, shape->height,
               0, nullptr, DI_NORMAL);
  ::GdiFlush();
}

}  // namespace vistrel::win32

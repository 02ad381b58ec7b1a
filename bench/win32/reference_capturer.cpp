// The least a resident hotkey screenshot program can do on Windows, to time
// Vistrel.exe against in the same run: Ctrl+F2 copies the virtual screen with
// one BitBlt into a DIB section kept between presses and writes it as a
// 32-bit BMP under a temporary name that is then moved into place. No crop,
// no cursor, no window, no clipboard.
//
// Usage: vistrel_win32_reference.exe FOLDER   (writes FOLDER\ready once the
// hotkey is held)
#include <windows.h>

#include <cstdint>
#include <string>

namespace {

struct Screen {
  int left = 0, top = 0, width = 0, height = 0;
  HDC memory = nullptr;
  HBITMAP section = nullptr;
  void* bits = nullptr;
};

bool Prepare(Screen& screen) {
  const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int width = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const int height = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
  if (screen.section && width == screen.width && height == screen.height) {
    screen.left = left;
    screen.top = top;
    return true;
  }
  if (screen.section) ::DeleteObject(screen.section);
  if (!screen.memory) screen.memory = ::CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  screen.section = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &screen.bits, nullptr, 0);
  if (!screen.section) return false;
  ::SelectObject(screen.memory, screen.section);
  screen = {left, top, width, height, screen.memory, screen.section, screen.bits};
  return true;
}

void WriteAll(HANDLE file, const void* data, DWORD size) {
  DWORD written = 0;
  ::WriteFile(file, data, size, &written, nullptr);
}

void Capture(Screen& screen, const std::wstring& folder) {
  if (!Prepare(screen)) return;
  HDC source = ::GetDC(nullptr);
  ::BitBlt(screen.memory, 0, 0, screen.width, screen.height, source, screen.left, screen.top, SRCCOPY);
  ::ReleaseDC(nullptr, source);
  ::GdiFlush();

  // The rows are top-down in memory; the file stores them bottom-up, the
  // usual way, by a negative row order in the header.
  const DWORD imageSize = static_cast<DWORD>(screen.width) * 4u * static_cast<DWORD>(screen.height);
  BITMAPFILEHEADER fileHeader{};
  BITMAPINFOHEADER header{};
  fileHeader.bfType = 0x4D42;
  fileHeader.bfOffBits = sizeof fileHeader + sizeof header;
  fileHeader.bfSize = fileHeader.bfOffBits + imageSize;
  header.biSize = sizeof header;
  header.biWidth = screen.width;
  header.biHeight = -screen.height;
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biSizeImage = imageSize;

  const std::wstring name = folder + L"\\reference" + std::to_wstring(::GetTickCount()) + L".bmp";
  const std::wstring temporary = name + L".part";
  HANDLE file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  WriteAll(file, &fileHeader, sizeof fileHeader);
  WriteAll(file, &header, sizeof header);
  WriteAll(file, screen.bits, imageSize);
  ::CloseHandle(file);
  ::MoveFileExW(temporary.c_str(), name.c_str(), 0);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  const std::wstring folder = argv[1];
  if (!::RegisterHotKey(nullptr, 1, MOD_CONTROL, VK_F2)) return 1;
  HANDLE ready = ::CreateFileW((folder + L"\\ready").c_str(), GENERIC_WRITE, 0, nullptr,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (ready != INVALID_HANDLE_VALUE) ::CloseHandle(ready);
  Screen screen;
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0)
    if (message.message == WM_HOTKEY) Capture(screen, folder);
  return 0;
}

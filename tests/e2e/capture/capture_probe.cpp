// Reads what the end-to-end capture checks need from inside the Wine desktop:
//   capture-rects          the foreground window's rectangle, then every
//                          top-level menu window's, one "l,t,r,b" a line
//   arrow-hotspot          the standard arrow cursor's hot spot and the
//                          default icon size: "x,y,size"
//   window-rect TITLE      a top-level window's rectangle by its title
//   client-on-screen TITLE CLASS
//                          the screen rectangle of the client area of the
//                          first descendant of window TITLE with class CLASS
//   dialog-text TITLE      caption and static texts of a dialog box with
//                          that caption, UTF-8, one a line; exit 1 if none
//   foreground TITLE       makes that window the foreground window
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? n - 1 : 0, '\0');
  if (n > 1) ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring Wide(const char* text) {
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring out(n > 0 ? n - 1 : 0, L'\0');
  if (n > 1) ::MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), n);
  return out;
}

void PrintRect(const RECT& r) { std::printf("%ld,%ld,%ld,%ld\n", r.left, r.top, r.right, r.bottom); }

int CaptureRects() {
  RECT r{};
  WINDOWINFO info{};
  info.cbSize = sizeof info;
  if (::GetWindowInfo(::GetForegroundWindow(), &info)) r = info.rcWindow;
  PrintRect(r);
  for (HWND w = ::GetWindow(::GetDesktopWindow(), GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
    char name[100];
    if (::GetClassNameA(w, name, sizeof name) && std::strcmp(name, "#32768") == 0 &&
        ::GetWindowInfo(w, &info))
      PrintRect(info.rcWindow);
  }
  return 0;
}

int ArrowHotSpot() {
  ICONINFO icon{};
  if (!::GetIconInfo(::LoadCursorW(nullptr, IDC_ARROW), &icon)) return 1;
  if (icon.hbmColor) ::DeleteObject(icon.hbmColor);
  if (icon.hbmMask) ::DeleteObject(icon.hbmMask);
  std::printf("%lu,%lu,%d\n", icon.xHotspot, icon.yHotspot, ::GetSystemMetrics(SM_CXICON));
  return 0;
}

HWND FindTopLevel(const char* title) { return ::FindWindowW(nullptr, Wide(title).c_str()); }

int WindowRect(const char* title) {
  const HWND window = FindTopLevel(title);
  RECT r;
  if (!window || !::GetWindowRect(window, &r)) return 1;
  PrintRect(r);
  return 0;
}

struct ClassSearch {
  std::wstring className;
  HWND found = nullptr;
};

int ClientOnScreen(const char* title, const char* className) {
  const HWND window = FindTopLevel(title);
  if (!window) return 1;
  ClassSearch search{Wide(className)};
  ::EnumChildWindows(
      window,
      [](HWND child, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<ClassSearch*>(data);
        wchar_t name[100];
        if (::GetClassNameW(child, name, 100) && s->className == name) {
          s->found = child;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  if (!search.found) return 1;
  RECT r;
  ::GetClientRect(search.found, &r);
  ::MapWindowPoints(search.found, nullptr, reinterpret_cast<POINT*>(&r), 2);
  PrintRect(r);
  return 0;
}

int DialogText(const char* title) {
  const HWND dialog = ::FindWindowW(L"#32770", Wide(title).c_str());
  if (!dialog || !::IsWindowVisible(dialog)) return 1;
  wchar_t text[1024];
  ::GetWindowTextW(dialog, text, 1024);
  std::printf("caption=%s\n", Utf8(text).c_str());
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    wchar_t name[100];
    ::GetClassNameW(child, name, 100);
    ::GetWindowTextW(child, text, 1024);
    std::printf("%s=%s\n", Utf8(name).c_str(), Utf8(text).c_str());
  }
  return 0;
}

int Foreground(const char* title) {
  const HWND window = FindTopLevel(title);
  return window && ::SetForegroundWindow(window) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "capture-rects") return CaptureRects();
  if (command == "arrow-hotspot") return ArrowHotSpot();
  if (command == "window-rect" && argc == 3) return WindowRect(argv[2]);
  if (command == "client-on-screen" && argc == 4) return ClientOnScreen(argv[2], argv[3]);
  if (command == "dialog-text" && argc == 3) return DialogText(argv[2]);
  if (command == "foreground" && argc == 3) return Foreground(argv[2]);
  std::fprintf(stderr, "usage: capture_probe capture-rects | arrow-hotspot | window-rect TITLE | "
                       "client-on-screen TITLE CLASS | dialog-text TITLE | foreground TITLE\n");
  return 2;
}

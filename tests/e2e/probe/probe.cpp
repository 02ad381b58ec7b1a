// A small Win32 program the end-to-end tests run under Wine beside Vistrel.exe
// to read what a user would see: windows, their classes, texts and
// rectangles, the hot-key field's value, and which key combinations are
// taken. One subcommand per run; output is plain lines for the shell.
//
//   probe <command> [arguments...]
//
// Window arguments are a handle in hex (as find-window prints it).

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/text.h"

namespace {

using vistrel::win32::Narrow;
using vistrel::win32::Widen;

std::string ClassOf(HWND window) {
  wchar_t name[256] = {};
  ::GetClassNameW(window, name, 256);
  return Narrow(name);
}

std::string TextOf(HWND window) {
  // WM_GETTEXT reaches into another process's window; GetWindowText would
  // not for controls. Long enough for a usage text in a box.
  std::vector<wchar_t> text(8192, L'\0');
  ::SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                        2000, nullptr);
  return Narrow(text.data());
}

HWND ParseWindow(const std::string& text) {
  return reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::strtoull(text.c_str(), nullptr, 16)));
}

std::string Hex(HWND window) {
  char text[32];
  std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));
  return text;
}

std::string RectText(const RECT& r) {
  char text[64];
  std::snprintf(text, sizeof text, "%ld,%ld,%ld,%ld", r.left, r.top, r.right, r.bottom);
  return text;
}

// The window's rectangle in its parent's client coordinates (the screen for
// a top-level window).
RECT RectInParent(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  const HWND parent = (::GetWindowLongW(window, GWL_STYLE) & WS_CHILD) ? ::GetParent(window) : nullptr;
  if (parent) ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

RECT ClientOnScreen(HWND window) {
  RECT r{};
  ::GetClientRect(window, &r);
  ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

struct Found {
  std::wstring className;
  std::wstring title;
  bool anyTitle;
  HWND window = nullptr;
};

HWND FindTopLevel(const std::string& className, const std::string* title) {
  Found found{Widen(className), title ? Widen(*title) : std::wstring(), title == nullptr};
  ::EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto* f = reinterpret_cast<Found*>(param);
        wchar_t name[256] = {};
        ::GetClassNameW(window, name, 256);
        if (f->className != name) return TRUE;
        if (!f->anyTitle) {
          wchar_t text[512] = {};
          ::GetWindowTextW(window, text, 512);
          if (f->title != text) return TRUE;
        }
        f->window = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found.window;
}

// Every descendant, parents before children, in each parent's Z order (which
// is the keyboard focus order among siblings).
void Descendants(HWND parent, int depth, std::vector<std::pair<HWND, int>>& out) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    out.emplace_back(child, depth);
    Descendants(child, depth + 1, out);
  }
}

HWND FirstOfClass(HWND top, const std::string& className) {
  std::vector<std::pair<HWND, int>> all;
  Descendants(top, 1, all);
  for (const auto& [window, depth] : all) {
    if (ClassOf(window) == className) return window;
  }
  return nullptr;
}

// "ctrl+shift" -> MOD_CONTROL | MOD_SHIFT; a number is taken as it is.
UINT ParseModifiers(const std::string& text) {
  if (!text.empty() && text[0] >= '0' && text[0] <= '9') return static_cast<UINT>(std::strtoul(text.c_str(), nullptr, 0));
  UINT mods = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = text.find('+', start);
    const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part == "ctrl") mods |= MOD_CONTROL;
    else if (part == "shift") mods |= MOD_SHIFT;
    else if (part == "alt") mods |= MOD_ALT;
    else if (part == "win") mods |= MOD_WIN;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return mods;
}

using Args = std::vector<std::string>;

struct Command {
  const char* name;
  const char* usage;
  int arguments;  // how many it needs at least
  std::function<int(const Args&)> run;
};

int FindWindowCommand(const Args& a) {
  const HWND window = FindTopLevel(a[0], a.size() > 1 ? &a[1] : nullptr);
  if (!window) return 1;
  std::printf("%s\n", Hex(window).c_str());
  return 0;
}

int WaitWindowCommand(const Args& a) {
  const DWORD limit = static_cast<DWORD>(std::strtoul(a[2].c_str(), nullptr, 10));
  const DWORD start = ::GetTickCount();
  for (;;) {
    if (const HWND window = FindTopLevel(a[0], &a[1]); window && ::IsWindowVisible(window)) {
      std::printf("%s\n", Hex(window).c_str());
      return 0;
    }
    if (::GetTickCount() - start > limit) return 1;
    ::Sleep(100);
  }
}

int WindowInfoCommand(const Args& a) {
  const HWND window = ParseWindow(a[0]);
  if (!::IsWindow(window)) return 1;
  RECT client{};
  ::GetClientRect(window, &client);
  std::printf("class=%s\n", ClassOf(window).c_str());
  std::printf("text=%s\n", TextOf(window).c_str());
  std::printf("rect=%s\n", RectText(RectInParent(window)).c_str());
  std::printf("client=%ldx%ld\n", client.right, client.bottom);
  std::printf("client-on-screen=%s\n", RectText(ClientOnScreen(window)).c_str());
  std::printf("visible=%d\n", ::IsWindowVisible(window) ? 1 : 0);
  std::printf("dpi=%u\n", ::GetDpiForWindow(window));
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  std::printf("process=%lu\n", process);
  return 0;
}

// One line per descendant: depth, class, rectangle in the parent's client
// area, client size, text.
int ListChildrenCommand(const Args& a) {
  const HWND top = ParseWindow(a[0]);
  if (!::IsWindow(top)) return 1;
  std::vector<std::pair<HWND, int>> all;
  Descendants(top, 1, all);
  for (const auto& [window, depth] : all) {
    RECT client{};
    ::GetClientRect(window, &client);
    std::printf("%d %s %s %ldx%ld %s\n", depth, ClassOf(window).c_str(), RectText(RectInParent(window)).c_str(),
                client.right, client.bottom, TextOf(window).c_str());
  }
  return 0;
}

// The client rectangle on the screen of the first descendant of a class.
int ChildOnScreenCommand(const Args& a) {
  const HWND child = FirstOfClass(ParseWindow(a[0]), a[1]);
  if (!child) return 1;
  std::printf("%s\n", RectText(ClientOnScreen(child)).c_str());
  return 0;
}

// The hot-key field's value as the control reports it: modifier flags in the
// high byte, the virtual key in the low byte, four hex digits.
int HotKeyFieldValueCommand(const Args& a) {
  const HWND field = FirstOfClass(ParseWindow(a[0]), "msctls_hotkey32");
  if (!field) return 1;
  DWORD_PTR value = 0;
  ::SendMessageTimeoutW(field, HKM_GETHOTKEY, 0, 0, SMTO_ABORTIFHUNG, 2000, &value);
  std::printf("%04x\n", static_cast<unsigned>(value & 0xFFFF));
  return 0;
}

// "free" when the combination could be registered here (it is released at
// once), "held" when the system refuses it because someone holds it.
int TryRegisterCommand(const Args& a) {
  const UINT mods = ParseModifiers(a[0]);
  const UINT key = static_cast<UINT>(std::strtoul(a[1].c_str(), nullptr, 0));
  if (::RegisterHotKey(nullptr, 0xB000, mods, key)) {
    ::UnregisterHotKey(nullptr, 0xB000);
    std::printf("free\n");
  } else {
    std::printf("held\n");
  }
  return 0;
}

// Holds a combination until the file named by the last argument exists, so
// a test can release it without timing anything.
int HoldCommand(const Args& a) {
  const UINT mods = ParseModifiers(a[0]);
  const UINT key = static_cast<UINT>(std::strtoul(a[1].c_str(), nullptr, 0));
  if (!::RegisterHotKey(nullptr, 0xB001, mods, key)) {
    std::printf("refused\n");
    return 1;
  }
  std::printf("holding\n");
  std::fflush(stdout);
  const std::wstring release = Widen(a[2]);
  while (::GetFileAttributesW(release.c_str()) == INVALID_FILE_ATTRIBUTES) ::Sleep(100);
  ::UnregisterHotKey(nullptr, 0xB001);
  return 0;
}

// Problems a user would see: a control reaching out of its parent's client
// area, siblings overlapping, text taller than the control showing it or a
// button caption wider than its button. Prints each; exits 1 if any.
int LayoutCheckCommand(const Args& a) {
  const HWND top = ParseWindow(a[0]);
  if (!::IsWindow(top)) return 1;
  std::vector<std::pair<HWND, int>> all;
  Descendants(top, 1, all);
  int problems = 0;
  auto report = [&](const std::string& what) {
    std::printf("%s\n", what.c_str());
    ++problems;
  };
  for (const auto& [window, depth] : all) {
    const HWND parent = ::GetParent(window);
    RECT own = RectInParent(window);
    RECT parentClient{};
    ::GetClientRect(parent, &parentClient);
    const std::string name = ClassOf(window);
    // A scrolling area may hold children larger than its view.
    if (ClassOf(parent) != "TScrollBox" &&
        (own.left < 0 || own.top < 0 || own.right > parentClient.right || own.bottom > parentClient.bottom)) {
      report(name + " " + RectText(own) + " leaves its parent " + RectText(parentClient));
    }
    for (HWND sibling = ::GetWindow(window, GW_HWNDNEXT); sibling; sibling = ::GetWindow(sibling, GW_HWNDNEXT)) {
      RECT other = RectInParent(sibling);
      RECT both{};
      if (::IntersectRect(&both, &own, &other)) {
        report(name + " " + RectText(own) + " overlaps " + ClassOf(sibling) + " " + RectText(other));
      }
    }
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0));
    if (!font) continue;
    RECT client{};
    ::GetClientRect(window, &client);
    const HDC dc = ::GetDC(nullptr);
    const HGDIOBJ previous = ::SelectObject(dc, font);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    const std::wstring text = Widen(TextOf(window));
    SIZE extent{};
    if (!text.empty()) ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    ::SelectObject(dc, previous);
    ::ReleaseDC(nullptr, dc);
    if (metrics.tmHeight > client.bottom) {
      report(name + " text " + std::to_string(metrics.tmHeight) + " px high in " + std::to_string(client.bottom));
    }
    if (extent.cx > client.right - 2 * ::GetSystemMetrics(SM_CXEDGE)) {
      report(name + " text " + std::to_string(extent.cx) + " px wide in " + std::to_string(client.right));
    }
  }
  if (problems == 0) std::printf("ok\n");
  return problems == 0 ? 0 : 1;
}

// The first descendant of a class, to be named in later commands.
int ChildCommand(const Args& a) {
  const HWND child = FirstOfClass(ParseWindow(a[0]), a[1]);
  if (!child) return 1;
  std::printf("%s\n", Hex(child).c_str());
  return 0;
}

// The class of the window that has the keyboard focus in the window's thread.
int FocusedClassCommand(const Args& a) {
  const DWORD thread = ::GetWindowThreadProcessId(ParseWindow(a[0]), nullptr);
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!thread || !::GetGUIThreadInfo(thread, &info) || !info.hwndFocus) return 1;
  std::printf("%s\n", ClassOf(info.hwndFocus).c_str());
  return 0;
}

// What an executable carries for the shell and the loader: its version, icon
// and the manifest's DPI awareness and common-controls dependency.
int ResourcesCommand(const Args& a) {
  const std::wstring path = Widen(a[0]);
  const HMODULE module = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!module) return 1;
  const auto resource = [&](LPCWSTR name, LPCWSTR type) -> std::string {
    const HRSRC found = ::FindResourceW(module, name, type);
    if (!found) return {};
    const HGLOBAL loaded = ::LoadResource(module, found);
    const auto* data = static_cast<const char*>(::LockResource(loaded));
    return data ? std::string(data, ::SizeofResource(module, found)) : std::string();
  };
  const std::string manifest = resource(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  const auto between = [&](const std::string& open, const std::string& close) -> std::string {
    const std::size_t start = manifest.find(open);
    if (start == std::string::npos) return {};
    const std::size_t from = manifest.find('>', start) + 1;
    return manifest.substr(from, manifest.find(close, from) - from);
  };
  const bool commonControls6 = manifest.find("Microsoft.Windows.Common-Controls") != std::string::npos &&
                               manifest.find("version=\"6.0.0.0\"") != std::string::npos;
  std::printf("manifest-dpi-awareness=%s\n", between("<dpiAwareness", "</dpiAwareness>").c_str());
  std::printf("manifest-common-controls-6=%s\n", commonControls6 ? "yes" : "no");
  std::printf("manifest-long-path-aware=%s\n", between("<longPathAware", "</longPathAware>").c_str());
  // The systems the manifest declares, by the identifiers Windows gives them.
  constexpr std::pair<const char*, const char*> kSystems[] = {
      {"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", "7"},
      {"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", "8"},
      {"{1f676c76-80e1-4239-95bb-83d0f6d0da78}", "8.1"},
      {"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", "10"},
  };
  std::string systems;
  for (const auto& [id, name] : kSystems) {
    if (manifest.find(std::string("<supportedOS Id=\"") + id + "\"") == std::string::npos) continue;
    if (!systems.empty()) systems += ',';
    systems += name;
  }
  std::printf("manifest-supported-os=%s\n", systems.c_str());
  std::printf("icon=%s\n", ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14)) ? "yes" : "no");
  const std::string version = resource(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16));
  // VS_FIXEDFILEINFO follows the "VS_VERSION_INFO" key; its signature marks it.
  const std::size_t fixed = version.find(std::string("\xBD\x04\xEF\xFE", 4));
  if (fixed != std::string::npos && fixed + 16 <= version.size()) {
    const auto word = [&](std::size_t at) {
      return static_cast<unsigned>(static_cast<unsigned char>(version[at]) |
                                   (static_cast<unsigned char>(version[at + 1]) << 8));
    };
    std::printf("file-version=%u.%u.%u.%u\n", word(fixed + 10), word(fixed + 8), word(fixed + 14), word(fixed + 12));
  } else {
    std::printf("file-version=none\n");
  }
  ::FreeLibrary(module);
  return 0;
}

int CloseCommand(const Args& a) {
  return ::PostMessageW(ParseWindow(a[0]), WM_CLOSE, 0, 0) ? 0 : 1;
}

// The foreground window's rectangle, then every top-level menu window's (of
// any process, hidden ones too), topmost first: what a capture must cover.
int CaptureRectsCommand(const Args&) {
  RECT foreground{};
  ::GetWindowRect(::GetForegroundWindow(), &foreground);
  std::printf("%s\n", RectText(foreground).c_str());
  for (HWND w = ::GetWindow(::GetDesktopWindow(), GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
    RECT r;
    if (ClassOf(w) == "#32768" && ::GetWindowRect(w, &r)) std::printf("%s\n", RectText(r).c_str());
  }
  return 0;
}

// Starts a program with the command line given, handed to the system as it
// stands (as a shell on Windows hands over what the user typed), waits for
// it and exits with its exit code.
int RunCommand(const Args& a) {
  std::wstring commandLine = Widen(a[0]);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
    return 125;
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 125;
  ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

// The rectangles of the visible top-level windows of a class (of any
// process), topmost first, one a line.
int VisibleRectsCommand(const Args& a) {
  for (HWND w = ::GetWindow(::GetDesktopWindow(), GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
    RECT r;
    if (ClassOf(w) == a[0] && ::IsWindowVisible(w) && ::GetWindowRect(w, &r))
      std::printf("%s\n", RectText(r).c_str());
  }
  return 0;
}

// The standard arrow cursor's hot spot and the side of its own picture,
// "x,y,size".
int ArrowHotSpotCommand(const Args&) {
  ICONINFO icon{};
  if (!::GetIconInfo(::LoadCursorW(nullptr, IDC_ARROW), &icon)) return 1;
  BITMAP picture{};
  int size = 0;
  if (icon.hbmColor && ::GetObjectW(icon.hbmColor, sizeof picture, &picture))
    size = std::max(picture.bmWidth, picture.bmHeight);
  else if (icon.hbmMask && ::GetObjectW(icon.hbmMask, sizeof picture, &picture))
    size = std::max(picture.bmWidth, picture.bmHeight / 2);
  if (icon.hbmColor) ::DeleteObject(icon.hbmColor);
  if (icon.hbmMask) ::DeleteObject(icon.hbmMask);
  std::printf("%lu,%lu,%d\n", icon.xHotspot, icon.yHotspot, size);
  return 0;
}

// A visible message box with that caption: "caption=..." and then one
// "class=text" line per control. Exit 1 when there is none.
int DialogTextCommand(const Args& a) {
  const HWND dialog = FindTopLevel("#32770", &a[0]);
  if (!dialog || !::IsWindowVisible(dialog)) return 1;
  std::printf("caption=%s\n", TextOf(dialog).c_str());
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    std::printf("%s=%s\n", ClassOf(child).c_str(), TextOf(child).c_str());
  return 0;
}

// How many visible top-level windows of a class there are (of any process).
int CountWindowsCommand(const Args& a) {
  struct Count {
    std::wstring className;
    int visible = 0;
  } count{Widen(a[0])};
  ::EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto* c = reinterpret_cast<Count*>(param);
        wchar_t name[256] = {};
        ::GetClassNameW(window, name, 256);
        if (c->className == name && ::IsWindowVisible(window)) ++c->visible;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  std::printf("%d\n", count.visible);
  return 0;
}

// The clipboard's CF_DIB written out as a BMP file: a 14-byte file header in
// front of the DIB, cut to the length its header gives (the system may round
// the block up). Exit 1 when the clipboard holds no DIB.
int ClipboardDibCommand(const Args& a) {
  if (!::OpenClipboard(nullptr)) return 1;
  std::string dib;
  if (const HANDLE data = ::GetClipboardData(CF_DIB)) {
    if (const auto* at = static_cast<const char*>(::GlobalLock(data))) {
      dib.assign(at, ::GlobalSize(data));
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  if (dib.size() < sizeof(BITMAPINFOHEADER)) return 1;
  BITMAPINFOHEADER info;
  std::memcpy(&info, dib.data(), sizeof info);
  std::size_t colours = info.biClrUsed;
  if (colours == 0 && info.biBitCount <= 8) colours = std::size_t(1) << info.biBitCount;
  if (info.biCompression == BI_BITFIELDS && info.biSize == sizeof info) colours = 3;
  const std::size_t stride = ((std::size_t(info.biWidth) * info.biBitCount + 31) / 32) * 4;
  const std::size_t offBits = 14 + info.biSize + 4 * colours;
  const std::size_t length = offBits - 14 + stride * std::size_t(std::abs(info.biHeight));
  if (dib.size() < length) return 1;
  dib.resize(length);
  const auto le32 = [](std::uint32_t v) {
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  };
  const std::string header = "BM" + le32(std::uint32_t(14 + length)) + le32(0) + le32(std::uint32_t(offBits));
  const std::wstring path = Widen(a[0]);
  FILE* out = ::_wfopen(path.c_str(), L"wb");
  if (!out) return 1;
  const bool written = std::fwrite(header.data(), 1, header.size(), out) == header.size() &&
                       std::fwrite(dib.data(), 1, dib.size(), out) == dib.size();
  return std::fclose(out) == 0 && written ? 0 : 1;
}

// Keeps the clipboard open, as a program busy with it would, until the file
// named by the argument exists.
int HoldClipboardCommand(const Args& a) {
  if (!::OpenClipboard(nullptr)) {
    std::printf("refused\n");
    return 1;
  }
  std::printf("holding\n");
  std::fflush(stdout);
  const std::wstring release = Widen(a[0]);
  while (::GetFileAttributesW(release.c_str()) == INVALID_FILE_ATTRIBUTES) ::Sleep(100);
  ::CloseClipboard();
  return 0;
}

// The virtual screen from the system metrics, then one line per monitor as
// EnumDisplayMonitors gives it: its rectangle, "primary" for the primary one,
// and the DPI the system reports for it (GetDpiForMonitor, looked up at run
// time; 0 when the system lacks it).
int MonitorsCommand(const Args&) {
  const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN), top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
  std::printf("virtual=%s\n", RectText(RECT{left, top, left + ::GetSystemMetrics(SM_CXVIRTUALSCREEN),
                                              top + ::GetSystemMetrics(SM_CYVIRTUALSCREEN)}).c_str());
  using DpiForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  static DpiForMonitor dpiForMonitor = nullptr;
  if (const HMODULE shcore = ::LoadLibraryW(L"shcore.dll"))
    dpiForMonitor = reinterpret_cast<DpiForMonitor>(
        reinterpret_cast<void (*)()>(::GetProcAddress(shcore, "GetDpiForMonitor")));
  ::EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR monitor, HDC, LPRECT, LPARAM) -> BOOL {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        ::GetMonitorInfoW(monitor, &info);
        UINT dpiX = 0, dpiY = 0;
        if (dpiForMonitor) dpiForMonitor(monitor, 0 /* MDT_EFFECTIVE_DPI */, &dpiX, &dpiY);
        std::printf("monitor=%s%s dpi=%u\n", RectText(info.rcMonitor).c_str(),
                    (info.dwFlags & MONITORINFOF_PRIMARY) ? " primary" : "", dpiX);
        return TRUE;
      },
      0);
  return 0;
}

// Applies the display settings kept in the registry again, as a display
// settings panel does after a change: the system reads its monitors anew, so
// a monitor plugged in or removed is seen.
int DisplayResetCommand(const Args&) {
  return ::ChangeDisplaySettingsExW(nullptr, nullptr, nullptr, 0, nullptr) == DISP_CHANGE_SUCCESSFUL ? 0 : 1;
}

// Moves and sizes a top-level window to the rectangle "l,t,r,b" on the screen.
int PlaceCommand(const Args& a) {
  long left = 0, top = 0, right = 0, bottom = 0;
  if (std::sscanf(a[1].c_str(), "%ld,%ld,%ld,%ld", &left, &top, &right, &bottom) != 4) return 2;
  return ::SetWindowPos(ParseWindow(a[0]), nullptr, left, top, right - left, bottom - top,
                        SWP_NOZORDER | SWP_NOACTIVATE)
             ? 0
             : 1;
}

int ForegroundCommand(const Args& a) { return ::SetForegroundWindow(ParseWindow(a[0])) ? 0 : 1; }

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands{
      {"find-window", "CLASS [TITLE]", 1, FindWindowCommand},
      {"wait-window", "CLASS TITLE MILLISECONDS  (a visible one)", 3, WaitWindowCommand},
      {"window-info", "HWND", 1, WindowInfoCommand},
      {"list-children", "HWND", 1, ListChildrenCommand},
      {"child", "HWND CLASS", 2, ChildCommand},
      {"child-on-screen", "HWND CLASS", 2, ChildOnScreenCommand},
      {"hotkey-field-value", "HWND", 1, HotKeyFieldValueCommand},
      {"try-register", "MODS VK  (e.g. ctrl+shift 0x74)", 2, TryRegisterCommand},
      {"hold", "MODS VK RELEASE_FILE", 3, HoldCommand},
      {"layout-check", "HWND", 1, LayoutCheckCommand},
      {"focused-class", "HWND", 1, FocusedClassCommand},
      {"resources", "EXE", 1, ResourcesCommand},
      {"close", "HWND", 1, CloseCommand},
      {"capture-rects", "", 0, CaptureRectsCommand},
      {"visible-rects", "CLASS", 1, VisibleRectsCommand},
      {"run", "COMMAND_LINE  (one string, as typed)", 1, RunCommand},
      {"arrow-hotspot", "", 0, ArrowHotSpotCommand},
      {"dialog-text", "CAPTION", 1, DialogTextCommand},
      {"count-windows", "CLASS  (visible top-level ones)", 1, CountWindowsCommand},
      {"foreground", "HWND", 1, ForegroundCommand},
      {"monitors", "", 0, MonitorsCommand},
      {"display-reset", "", 0, DisplayResetCommand},
      {"place", "HWND L,T,R,B", 2, PlaceCommand},
      {"clipboard-dib", "OUT.bmp", 1, ClipboardDibCommand},
      {"hold-clipboard", "RELEASE_FILE", 1, HoldClipboardCommand},
  };
  return commands;
}

}  // namespace

int main(int argc, char** argv) {
  // Plain "\n" line ends for the shell reading the output.
  _setmode(_fileno(stdout), _O_BINARY);
  // Rectangles in real pixels at any scale, as the program under test sees them.
  ::SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  // Arguments in UTF-8 whatever the console's code page ("変更", "Form1").
  int wideCount = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &wideCount);
  Args args;
  for (int i = 2; i < wideCount; ++i) args.push_back(Narrow(wide[i]));
  ::LocalFree(wide);
  (void)argv;

  if (argc >= 2) {
    for (const Command& command : Commands()) {
      if (argv[1] != std::string(command.name)) continue;
      if (static_cast<int>(args.size()) < command.arguments) break;
      const int status = command.run(args);
      std::fflush(stdout);
      return status;
    }
  }
  std::fprintf(stderr, "usage: probe <command> [arguments]\n");
  for (const Command& command : Commands()) std::fprintf(stderr, "  %s %s\n", command.name, command.usage);
  return 2;
}

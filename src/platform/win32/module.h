#pragma once

#include <windows.h>

#include <string>

namespace vistrel::win32 {

// The module of the running executable: the instance every window class of
// the program is registered under and whose resources it loads.
HINSTANCE ThisModule();

// The full path of a loaded module (the executable for nullptr), however
// long: the buffer grows until the whole path fits. Raises the resource error
// when the system gives none.
std::wstring ModulePath(HMODULE module);

// A DLL of the system folder, loaded for the lifetime of this object, whose
// functions are looked up by name at run time. Functions newer than the
// oldest system the program runs on are reached only this way, so the
// program still starts where they are missing.
class SystemModule {
 public:
  // Loads name (for example L"user32.dll") from the system folder only, never
  // from the program's folder or the current one. A DLL the system lacks
  // leaves the object empty: every Find then gives nullptr.
  explicit SystemModule(const wchar_t* name);
  ~SystemModule();
  SystemModule(SystemModule&& other) noexcept;
  SystemModule& operator=(SystemModule&&) = delete;
  SystemModule(const SystemModule&) = delete;
  SystemModule& operator=(const SystemModule&) = delete;

  explicit operator bool() const { return module_ != nullptr; }

  // The function of that name with the given type, or nullptr when the
  // module or the function is missing. Function is the function's type, e.g.
  // Find<UINT WINAPI(HWND)>("GetDpiForWindow").
  template <typename Function>
  Function* Find(const char* name) const {
    // Through the one function type that every other converts from and to
    // without a warning.
    return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(Address(name)));
  }

 private:
  FARPROC Address(const char* name) const;

  HMODULE module_;
};

}  // namespace vistrel::win32

#include "platform/win32/module.h"

#include <utility>

#include "platform/win32/system_error.h"

namespace vistrel::win32 {

namespace {

std::wstring SystemFolder() {
  std::wstring folder(MAX_PATH, L'\0');
  for (;;) {
    // The result is the length without the terminator when the path fits,
    // and the size needed with it when it does not.
    const UINT length = ::GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
    if (length == 0) return {};
    if (length < folder.size()) {
      folder.resize(length);
      return folder;
    }
    folder.resize(length);
  }
}

}  // namespace

HINSTANCE ThisModule() { return ::GetModuleHandleW(nullptr); }

std::wstring ModulePath(HMODULE module) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) ThrowResourceError();
    // A path that fills the buffer was cut (the system then reports
    // ERROR_INSUFFICIENT_BUFFER, or on older systems nothing at all).
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

SystemModule::SystemModule(const wchar_t* name) : module_(nullptr) {
  // A full path: LoadLibraryExW's LOAD_LIBRARY_SEARCH_SYSTEM32 would do the
  // same, but Windows 7 SP1 knows that flag only with a later update.
  const std::wstring folder = SystemFolder();
  if (folder.empty()) return;
  module_ = ::LoadLibraryW((folder + L"\\" + name).c_str());
}

SystemModule::~SystemModule() {
  if (module_) ::FreeLibrary(module_);
}

SystemModule::SystemModule(SystemModule&& other) noexcept : module_(std::exchange(other.module_, nullptr)) {}

FARPROC SystemModule::Address(const char* name) const {
  return module_ ? ::GetProcAddress(module_, name) : nullptr;
}

}  // namespace vistrel::win32

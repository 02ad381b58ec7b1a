#include "platform/win32/module.h"

#include <utility>

#include "platform/win32/system_error.h"
#include "platform/win32/text.h"

namespace vistrel::win32 {

namespace {

std::wstring SystemFolder() {
  return GrowingText([](wchar_t* buffer, std::size_t size) {
    return ::GetSystemDirectoryW(buffer, static_cast<UINT>(size));
  });
}

}  // namespace

HINSTANCE ThisModule() { return ::GetModuleHandleW(nullptr); }

std::wstring ModulePath(HMODULE module) {
  // A path that fills the buffer was cut: the call gives the buffer's size.
  std::wstring path = GrowingText([module](wchar_t* buffer, std::size_t size) {
    return ::GetModuleFileNameW(module, buffer, static_cast<DWORD>(size));
  });
  if (path.empty()) ThrowResourceError();
  return path;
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

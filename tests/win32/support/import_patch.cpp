#include "support/import_patch.h"

#include <cstdint>
#include <string_view>

namespace vistrel::testing {

ImportPatch::ImportPatch(const char* dll, const char* function, void* replacement) {
  auto* base = reinterpret_cast<std::uint8_t*>(::GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       entry->Name != 0; ++entry) {
    if (::lstrcmpiA(reinterpret_cast<const char*>(base + entry->Name), dll) != 0) continue;
    const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* named = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::string_view(reinterpret_cast<const char*>(named->Name)) != function) continue;
      slot_ = &slots->u1.Function;
      original_ = *slot_;
      Store(reinterpret_cast<ULONG_PTR>(replacement));
      return;
    }
  }
}

ImportPatch::~ImportPatch() {
  if (slot_) Store(original_);
}

void ImportPatch::Store(ULONG_PTR value) {
  // The table may lie in a read-only section once the loader is done.
  DWORD old = 0;
  ::VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &old);
  *slot_ = value;
  ::VirtualProtect(slot_, sizeof *slot_, old, &old);
}

}  // namespace vistrel::testing

#include "platform/win32/com_apartment.h"

#include <objbase.h>

#include "platform/win32/system_error.h"

namespace vistrel::win32 {

ComApartment::ComApartment() {
  // S_FALSE (already initialised on this thread) counts too and needs its
  // CoUninitialize like S_OK; only a failure does not.
  const HRESULT result = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  if (FAILED(result)) {
    ::SetLastError(DWORD(result));
    ThrowResourceError();
  }
}

ComApartment::~ComApartment() { ::CoUninitialize(); }

}  // namespace vistrel::win32

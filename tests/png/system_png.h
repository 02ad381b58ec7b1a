#pragma once

// The system's PNG encoder, ready to use: Windows' needs COM on the thread.
#ifdef _WIN32
#include "platform/win32/com_apartment.h"
#include "platform/win32/png_encoder.h"
namespace vistrel::testing {
struct SystemPng {
  win32::ComApartment com;
  win32::PngEncoder encoder;
};
}  // namespace vistrel::testing
#else
#include "platform/libdeflate/png_encoder.h"
namespace vistrel::testing {
struct SystemPng {
  libdeflate::PngEncoder encoder;
};
}  // namespace vistrel::testing
#endif

#pragma once

#include <memory>

#include "platform/x11/xlib.h"

namespace vistrel::x11 {

// Memory Xlib and its extensions hand out for the caller to XFree: property
// data, child lists, cursor images.
struct XFreeDeleter {
  void operator()(void* data) const {
    if (data) XFree(data);
  }
};

template <typename T>
using XFreed = std::unique_ptr<T, XFreeDeleter>;

}  // namespace vistrel::x11

#pragma once

#include "platform/x11/xlib.h"
#include <X11/extensions/XShm.h>

#include <cstddef>
#include <memory>

namespace vistrel::x11 {

// A System V shared memory segment, attached to this process until the object
// goes. It is marked for removal as soon as it is attached here, so the
// system frees it once nobody has it attached, even when the program is
// killed.
class ShmSegment {
 public:
  ShmSegment() = default;
  explicit ShmSegment(std::size_t size);  // invalid (!*this) when refused
  ShmSegment(ShmSegment&&) noexcept;
  ShmSegment& operator=(ShmSegment&&) noexcept;
  ShmSegment(const ShmSegment&) = delete;
  ShmSegment& operator=(const ShmSegment&) = delete;
  ~ShmSegment();

  explicit operator bool() const { return address_ != nullptr; }
  int Id() const { return id_; }
  char* Address() const { return address_; }

 private:
  void Release();
  int id_ = -1;
  char* address_ = nullptr;
};

// Images of the screen's visual whose pixels live in a shared memory segment
// the server writes into directly (XShmGetImage): no copy through the
// socket, and the same memory for every grab that fits in it.
class ShmImage {
 public:
  // Empty (!*this) when the segment of bytes cannot be made or the server
  // cannot attach it; the caller then reads the screen the plain way.
  static std::unique_ptr<ShmImage> Create(::Display* display, Visual* visual, int depth,
                                          std::size_t bytes);
  // What an image of width x height pixels of that visual takes.
  static std::size_t BytesFor(::Display* display, Visual* visual, int depth, int width, int height);
  ~ShmImage();
  ShmImage(const ShmImage&) = delete;
  ShmImage& operator=(const ShmImage&) = delete;

  std::size_t Capacity() const { return capacity_; }
  // Fills an image of width x height pixels (at most Capacity() bytes) from
  // the root's point (x, y); nullptr when the server refused. Valid until
  // the next Grab.
  const XImage* Grab(::Window root, int x, int y, int width, int height);

 private:
  // The XImage's data points into the segment, which is freed on its own:
  // XDestroyImage must not free() it.
  struct ImageDestroyer {
    void operator()(XImage* image) const {
      image->data = nullptr;
      XDestroyImage(image);
    }
  };

  ShmImage(::Display* display, Visual* visual, int depth);

  ::Display* display_;
  Visual* visual_;
  int depth_;
  ShmSegment segment_;
  std::size_t capacity_ = 0;
  // Client-side only: a new one for a new size costs the server nothing.
  std::unique_ptr<XImage, ImageDestroyer> image_;
  XShmSegmentInfo info_{};
  bool attached_ = false;
};

}  // namespace vistrel::x11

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

// An image of the screen's visual whose pixels live in a shared memory
// segment the server writes into directly (XShmGetImage): no copy through the
// socket, and the same memory for every grab of that size.
class ShmImage {
 public:
  // Empty (!*this) when the segment cannot be made or the server cannot
  // attach it; the caller then reads the screen the plain way.
  static std::unique_ptr<ShmImage> Create(::Display* display, Visual* visual, int depth,
                                          int width, int height);
  ~ShmImage();
  ShmImage(const ShmImage&) = delete;
  ShmImage& operator=(const ShmImage&) = delete;

  XImage* Get() const { return image_.get(); }
  // Fills the image from the root's top-left corner; false when the server
  // refused.
  bool Grab(::Window root);

 private:
  // The XImage's data points into the segment, which is freed on its own:
  // XDestroyImage must not free() it.
  struct ImageDestroyer {
    void operator()(XImage* image) const {
      image->data = nullptr;
      XDestroyImage(image);
    }
  };

  explicit ShmImage(::Display* display);

  ::Display* display_;
  ShmSegment segment_;
  std::unique_ptr<XImage, ImageDestroyer> image_;
  XShmSegmentInfo info_{};
  bool attached_ = false;
};

}  // namespace vistrel::x11

#include "platform/x11/shm_image.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <utility>

#include "platform/x11/error_trap.h"

namespace vistrel::x11 {

ShmSegment::ShmSegment(std::size_t size) {
  id_ = ::shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
  if (id_ < 0) return;
  void* address = ::shmat(id_, nullptr, 0);
  // Marked for removal at once, before anything else can fail or the process
  // be killed: the system then frees the segment when the last process
  // detaches it, ours or the server's, however the program ends. Linux still
  // lets the server attach a segment so marked.
  ::shmctl(id_, IPC_RMID, nullptr);
  if (address == reinterpret_cast<void*>(-1)) {
    id_ = -1;
    return;
  }
  address_ = static_cast<char*>(address);
}

ShmSegment::ShmSegment(ShmSegment&& other) noexcept
    : id_(std::exchange(other.id_, -1)), address_(std::exchange(other.address_, nullptr)) {}

ShmSegment& ShmSegment::operator=(ShmSegment&& other) noexcept {
  if (this != &other) {
    Release();
    id_ = std::exchange(other.id_, -1);
    address_ = std::exchange(other.address_, nullptr);
  }
  return *this;
}

ShmSegment::~ShmSegment() { Release(); }

void ShmSegment::Release() {
  if (address_) ::shmdt(address_);
  id_ = -1;
  address_ = nullptr;
}

std::size_t ShmImage::BytesFor(::Display* display, Visual* visual, int depth, int width,
                               int height) {
  XShmSegmentInfo none{};
  XImage* image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr,
                                  &none, static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (!image) return 0;
  const std::size_t bytes =
      static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height);
  XDestroyImage(image);  // no data of its own
  return bytes;
}

std::unique_ptr<ShmImage> ShmImage::Create(::Display* display, Visual* visual, int depth,
                                           std::size_t bytes) {
  // The images keep a pointer to info_ (XShmGetImage finds the segment
  // through it), so the object is made first and never moves.
  std::unique_ptr<ShmImage> result(new ShmImage(display, visual, depth));
  if (bytes == 0) return nullptr;
  result->segment_ = ShmSegment(bytes);
  if (!result->segment_) return nullptr;
  result->capacity_ = bytes;

  result->info_.shmid = result->segment_.Id();
  result->info_.shmaddr = result->segment_.Address();
  result->info_.readOnly = False;
  ErrorTrap trap(display);
  XShmAttach(display, &result->info_);
  // A server on another machine (or one denied the segment) fails here.
  if (!trap.Sync()) return nullptr;
  result->attached_ = true;
  return result;
}

ShmImage::ShmImage(::Display* display, Visual* visual, int depth)
    : display_(display), visual_(visual), depth_(depth) {}

ShmImage::~ShmImage() {
  if (attached_) {
    ErrorTrap trap(display_);
    XShmDetach(display_, &info_);
  }
  // Then the image, then the segment (members in reverse order).
}

const XImage* ShmImage::Grab(::Window root, int x, int y, int width, int height) {
  if (!image_ || image_->width != width || image_->height != height) {
    image_.reset();
    XImage* image = XShmCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr,
                                    &info_, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!image) return nullptr;
    image_.reset(image);
    image->data = info_.shmaddr;
  }
  if (static_cast<std::size_t>(image_->bytes_per_line) * static_cast<std::size_t>(height) > capacity_)
    return nullptr;
  ErrorTrap trap(display_);
  const Bool got = XShmGetImage(display_, root, image_.get(), x, y, AllPlanes);
  return got && trap.FirstErrorCode() == 0 ? image_.get() : nullptr;
}

}  // namespace vistrel::x11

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
  if (address == reinterpret_cast<void*>(-1)) {
    ::shmctl(id_, IPC_RMID, nullptr);
    id_ = -1;
    return;
  }
  address_ = static_cast<char*>(address);
}

ShmSegment::ShmSegment(ShmSegment&& other) noexcept
    : id_(std::exchange(other.id_, -1)),
      address_(std::exchange(other.address_, nullptr)),
      removalMarked_(std::exchange(other.removalMarked_, false)) {}

ShmSegment& ShmSegment::operator=(ShmSegment&& other) noexcept {
  if (this != &other) {
    Release();
    id_ = std::exchange(other.id_, -1);
    address_ = std::exchange(other.address_, nullptr);
    removalMarked_ = std::exchange(other.removalMarked_, false);
  }
  return *this;
}

ShmSegment::~ShmSegment() { Release(); }

void ShmSegment::MarkForRemoval() {
  if (id_ >= 0 && !removalMarked_) ::shmctl(id_, IPC_RMID, nullptr);
  removalMarked_ = true;
}

void ShmSegment::Release() {
  if (address_) ::shmdt(address_);
  MarkForRemoval();
  id_ = -1;
  address_ = nullptr;
}

std::unique_ptr<ShmImage> ShmImage::Create(::Display* display, Visual* visual, int depth,
                                           int width, int height) {
  // The image keeps a pointer to info_ (XShmGetImage finds the segment
  // through it), so the object is made first and never moves.
  std::unique_ptr<ShmImage> result(new ShmImage(display));
  XImage* image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr,
                                  &result->info_, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height));
  if (!image) return nullptr;
  result->image_.reset(image);
  result->segment_ =
      ShmSegment(static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height));
  if (!result->segment_) return nullptr;

  result->info_.shmid = result->segment_.Id();
  result->info_.shmaddr = result->segment_.Address();
  result->info_.readOnly = False;
  image->data = result->info_.shmaddr;
  ErrorTrap trap(display);
  XShmAttach(display, &result->info_);
  // A server on another machine (or one denied the segment) fails here.
  if (!trap.Sync()) return nullptr;
  result->attached_ = true;
  result->segment_.MarkForRemoval();
  return result;
}

ShmImage::ShmImage(::Display* display) : display_(display) {}

ShmImage::~ShmImage() {
  if (attached_) {
    ErrorTrap trap(display_);
    XShmDetach(display_, &info_);
  }
  // Then the image, then the segment (members in reverse order).
}

bool ShmImage::Grab(::Window root) {
  ErrorTrap trap(display_);
  const Bool got = XShmGetImage(display_, root, image_.get(), 0, 0, AllPlanes);
  return got && trap.FirstErrorCode() == 0;
}

}  // namespace vistrel::x11

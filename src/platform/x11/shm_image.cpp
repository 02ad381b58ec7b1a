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

// The bare reference of the hotkey-to-file benchmark: a resident program
// that does only the necessary work per press of its own hotkey (Ctrl+F2):
// XShmGetImage of the root into a segment kept between presses, the XFixes
// cursor blended in, and the whole screen written as a 32-bit BMP (bottom row
// first, the fourth byte 255) through a temporary file renamed into place, as
// vistrel writes it.
// No window, no cropping, no showing: the floor a capture program can reach.
//
// Usage: vistrel_x11_reference DIR     (ends on SIGTERM or SIGINT)
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

void Put16(std::uint8_t* at, std::uint32_t v) {
  at[0] = static_cast<std::uint8_t>(v);
  at[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* at, std::uint32_t v) {
  Put16(at, v);
  Put16(at + 2, v >> 16);
}

class Reference {
 public:
  Reference(Display* display, std::string folder) : display_(display), folder_(std::move(folder)) {
    const int screen = DefaultScreen(display_);
    root_ = RootWindow(display_, screen);
    width_ = DisplayWidth(display_, screen);
    height_ = DisplayHeight(display_, screen);
    image_ = XShmCreateImage(display_, DefaultVisual(display_, screen), DefaultDepth(display_, screen),
                             ZPixmap, nullptr, &shm_, width_, height_);
    if (!image_ || image_->bits_per_pixel != 32) {
      std::fprintf(stderr, "reference: needs MIT-SHM and a 24/32-bit screen\n");
      _exit(1);
    }
    shm_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * height_, IPC_CREAT | 0600);
    shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
    shm_.readOnly = False;
    XShmAttach(display_, &shm_);
    XSync(display_, False);
    // Marked for removal now: the segment goes when the last user detaches,
    // even if this program is killed.
    shmctl(shm_.shmid, IPC_RMID, nullptr);
    file_.resize(54 + static_cast<size_t>(width_) * height_ * 4);
    WriteHeaders();
  }

  void Capture() {
    XShmGetImage(display_, root_, image_, 0, 0, AllPlanes);
    const auto* pixels = reinterpret_cast<const std::uint8_t*>(image_->data);
    std::uint8_t* rows = file_.data() + 54;
    const size_t rowBytes = static_cast<size_t>(width_) * 4;
    // Bottom row first, the fourth byte 255 as vistrel writes it.
    for (int y = 0; y < height_; ++y) {
      std::uint32_t* target = reinterpret_cast<std::uint32_t*>(rows + (height_ - 1 - y) * rowBytes);
      const auto* source =
          reinterpret_cast<const std::uint32_t*>(pixels + static_cast<size_t>(y) * image_->bytes_per_line);
      for (int x = 0; x < width_; ++x) target[x] = source[x] | 0xff000000u;
    }
    BlendCursor(rows, rowBytes);
    Save();
  }

 private:
  void WriteHeaders() {
    std::uint8_t* h = file_.data();
    const auto imageSize = static_cast<std::uint32_t>(file_.size() - 54);
    h[0] = 'B';
    h[1] = 'M';
    Put32(h + 2, static_cast<std::uint32_t>(file_.size()));
    Put32(h + 10, 54);
    Put32(h + 14, 40);
    Put32(h + 18, static_cast<std::uint32_t>(width_));
    Put32(h + 22, static_cast<std::uint32_t>(height_));
    Put16(h + 26, 1);
    Put16(h + 28, 32);
    Put32(h + 34, imageSize);
  }

  // XFixes gives premultiplied ARGB, one pixel per unsigned long.
  void BlendCursor(std::uint8_t* rows, size_t rowBytes) {
    XFixesCursorImage* cursor = XFixesGetCursorImage(display_);
    if (!cursor) return;
    for (int cy = 0; cy < cursor->height; ++cy) {
      const int y = cursor->y - cursor->yhot + cy;
      if (y < 0 || y >= height_) continue;
      for (int cx = 0; cx < cursor->width; ++cx) {
        const int x = cursor->x - cursor->xhot + cx;
        if (x < 0 || x >= width_) continue;
        const auto argb = static_cast<std::uint32_t>(cursor->pixels[cy * cursor->width + cx] & 0xffffffffUL);
        const std::uint32_t alpha = argb >> 24;
        std::uint8_t* p = rows + (height_ - 1 - y) * rowBytes + static_cast<size_t>(x) * 4;
        for (int c = 0; c < 3; ++c) {
          const std::uint32_t source = (argb >> (8 * c)) & 0xff;
          p[c] = static_cast<std::uint8_t>(source + (p[c] * (255 - alpha) + 127) / 255);
        }
      }
    }
    XFree(cursor);
  }

  void Save() {
    const std::string name = folder_ + "/reference" + std::to_string(++count_) + ".bmp";
    std::string temp = folder_ + "/.reference-XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) return;
    const bool written = write(fd, file_.data(), file_.size()) == static_cast<ssize_t>(file_.size());
    close(fd);
    if (!written || rename(temp.c_str(), name.c_str()) != 0) unlink(temp.c_str());
  }

  Display* display_;
  std::string folder_;
  Window root_{};
  int width_ = 0, height_ = 0;
  XShmSegmentInfo shm_{};
  XImage* image_ = nullptr;
  std::vector<std::uint8_t> file_;
  unsigned count_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "reference: no X display\n");
    return 1;
  }
  int eventBase = 0, errorBase = 0;
  if (!XFixesQueryExtension(display, &eventBase, &errorBase)) {
    std::fprintf(stderr, "reference: no XFixes\n");
    return 1;
  }
  Reference reference(display, argv[1]);
  const Window root = DefaultRootWindow(display);
  const KeyCode f2 = XKeysymToKeycode(display, XK_F2);
  // Caps Lock and Num Lock (Mod2 on these servers) in every mix.
  for (const unsigned locks : {0u, unsigned{LockMask}, unsigned{Mod2Mask}, unsigned{LockMask | Mod2Mask}}) {
    XGrabKey(display, f2, ControlMask | locks, root, False, GrabModeAsync, GrabModeAsync);
  }
  XSync(display, False);
  std::puts("ready");
  std::fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == KeyPress && event.xkey.keycode == f2) reference.Capture();
  }
}

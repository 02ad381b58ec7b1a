#include "capture/capture_screen.h"

#include <algorithm>

#include "capture/capture_area.h"
#include "capture/cursor_drawing.h"
#include "capture/save_capture.h"
#include "capture/window_table.h"
#include "support/checked.h"

namespace vistrel {
namespace {

// Holds the screen still from the reading through the picture, and lets it
// go on every path out, errors included.
class ScreenHold {
 public:
  explicit ScreenHold(platform::ScreenPlatform& screen) : screen_(screen) { screen_.HoldScreen(); }
  ~ScreenHold() { screen_.ReleaseScreen(); }
  ScreenHold(const ScreenHold&) = delete;
  ScreenHold& operator=(const ScreenHold&) = delete;

 private:
  platform::ScreenPlatform& screen_;
};

}  // namespace

Rect CropToRegion(const GrabbedImage& desktop, const Rect& origin, const Region& region,
                  Bitmap& result) {
  const Rect surface{origin.left, origin.top, CheckedAdd(origin.left, desktop.width),
                     CheckedAdd(origin.top, desktop.height)};
  const bool hasSurface = desktop.width > 0 && desktop.height > 0;
  const Rect box = hasSurface ? region.BoundingBox(surface) : Rect{};
  if (!(result.Format() == desktop.format)) result = Bitmap(desktop.format);
  result.SetSize(box.right - box.left, box.bottom - box.top);
  if (!result.HasPicture()) return box;

  // Each row is white where no band span covers it and the desktop's pixels,
  // converted on the way, where one does. A refused grab shows white.
  const bool hasPixels = desktop.HasPixels();
  std::int32_t y = box.top;
  const auto fillWhiteRows = [&](std::int32_t until) {
    for (; y < until; ++y) result.FillSpanWhite(0, y - box.top, box.right - box.left);
  };
  for (const Region::Band& band : region.Bands(box)) {
    fillWhiteRows(band.top);
    for (; y < band.bottom; ++y) {
      const std::int32_t row = y - box.top;
      std::uint8_t* out = result.Row(row);
      const std::uint8_t* in = hasPixels ? desktop.Row(y - origin.top) : nullptr;
      std::int32_t x = box.left;
      for (const Region::Span& span : band.spans) {
        result.FillSpanWhite(x - box.left, row, span.left - x);
        if (hasPixels) {
          desktop.converter->ConvertRun(in, span.left - origin.left, out, span.left - box.left,
                                        span.right - span.left);
        } else {
          result.FillSpanWhite(span.left - box.left, row, span.right - span.left);
        }
        x = span.right;
      }
      result.FillSpanWhite(x - box.left, row, box.right - x);
    }
  }
  fillWhiteRows(box.bottom);
  // The converters write 32-bit pixels opaque, as the spans whitened are.
  result.MarkOpaque();
  return box;
}

void CropToRegion(const Bitmap& desktop, const Rect& origin, const Region& region, Bitmap& result) {
  CropToRegion(GrabbedImageOf(desktop), origin, region, result);
}

ScreenCapturer::ScreenCapturer(platform::ScreenPlatform& screen, platform::ProcessInfo& process,
                               platform::FileSystem& files, CaptureDestination destination,
                               platform::Clipboard& clipboard,
                               platform::WindowHandle applicationWindow, ImageEncoder& encoder)
    : screen_(screen),
      process_(process),
      files_(files),
      destination_(std::move(destination)),
      clipboard_(clipboard),
      applicationWindow_(applicationWindow),
      encoder_(encoder) {}

void ScreenCapturer::CaptureScreen(CaptureView& view) {
  // The screen is held only while it is read: first what lies where, then
  // the picture of the part kept, so the picture shows what the list says.
  // Every other program waits meanwhile, so the conversion and the cursor
  // come after. Only the kept part is copied: a window in front of a large
  // desktop is a small part of it, and a system that draws the picture on
  // request draws only that.
  Region region;
  Rect desktopBounds;
  Rect box;
  platform::CursorState cursor;
  GrabbedImage picture;
  {
    const ScreenHold hold(screen_);
    const platform::ScreenReading reading = screen_.ReadScreen(applicationWindow_);
    desktopBounds = reading.desktop;
    cursor = reading.cursor;
    // The foreground window was read once, before the walk, which keeps the
    // windows that stand over it on its behalf.
    TWindowTable table{};
    CollectMenuWindows(reading, table);
    AppendWindow(table, reading.foreground.handle);
    region = KeptRegion(reading, table);
    box = region.BoundingBox(desktopBounds);
    picture = screen_.GrabArea(box);
  }

  Bitmap& result = FreeResult();
  CropToRegion(picture, box, region, result);
  DrawCursorInside(screen_, cursor, desktopBounds, region, box, result, cursorPatch_);
  view.ShowPicture(results_.front());
  // Other programs paste from the picture as it is now; the next capture
  // crops into another one while this one is offered. A capture that cannot
  // be saved is still offered, so it is not lost; the save's error is the
  // one to report then.
  const auto offer = [&] {
    if (result.HasPicture()) clipboard_.PutPicture(results_.front());
  };
  try {
    SaveCapture(result, destination_, process_, files_, encoder_);
  } catch (...) {
    try {
      offer();
    } catch (...) {
    }
    throw;
  }
  offer();
}

Bitmap& ScreenCapturer::FreeResult() {
  const auto free = std::find_if(results_.begin(), results_.end(),
                                 [](const std::shared_ptr<Bitmap>& r) { return r.use_count() == 1; });
  // The window and the clipboard hold one picture each at a time, mostly the
  // same one, and let it go when they take the next: two pictures take turns.
  if (free == results_.end()) {
    results_.insert(results_.begin(), std::make_shared<Bitmap>());
  } else {
    std::rotate(results_.begin(), free, free + 1);
  }
  return *results_.front();
}

}  // namespace vistrel

#include "platform/gnome/screen_platform.h"

#include <vector>

#include "platform/companion/pipe_transfer.h"
#include "platform/gnome/reading_json.h"

namespace vistrel::gnome {

using companion::MakePipe;
using companion::Pipe;
using companion::PipeDrain;
using companion::PipeFeed;

platform::ScreenReading GnomeScreenPlatform::ReadScreen(platform::WindowHandle) {
  return ParseReading(companion_.ReadScreen());
}

GrabbedImage GnomeScreenPlatform::GrabArea(const Rect& area) {
  GrabbedImage white = picture_.Decode({}, 0, 0);
  if (area.IsEmpty()) return white;
  Pipe pipe = MakePipe();
  PipeDrain drain(std::move(pipe.readEnd));
  bool done = false;
  {
    // The message holds a copy of the write end until the call is over; ours
    // goes now, so the end of the pipe comes when the shell closes its copy.
    const QDBusUnixFileDescriptor writeEnd(pipe.writeEnd.Get());
    pipe.writeEnd.Reset();
    done = companion_.GrabArea(area, writeEnd);
  }
  std::vector<std::uint8_t> png;
  if (!done || !drain.Finish(png)) return white;
  return picture_.Decode(png, area.Width(), area.Height());
}

}  // namespace vistrel::gnome

/*
 * Encodes the picture as PNG and feeds it through a pipe to the shell.
 */
#include "platform/gnome/clipboard.h"

#include <vector>

#include "graphics/byte_sink.h"
#include "platform/companion/pipe_transfer.h"

namespace vistrel::gnome {

using companion::MakePipe;
using companion::Pipe;
using companion::PipeDrain;
using companion::PipeFeed;

bool GnomeClipboard::PutPicture(std::shared_ptr<const Bitmap> picture) {
  if (!picture || !picture->HasPicture()) return false;
  VectorSink png;
  encoder_.Encode(*picture, png);
  Pipe pipe = MakePipe();
  PipeFeed feed(std::move(pipe.writeEnd), std::move(png.bytes));
  bool done = false;
  {
    const QDBusUnixFileDescriptor readEnd(pipe.readEnd.Get());
    // QDBusUnixFileDescriptor holds a duplicate. Ours is closed, and the duplicate goes with this
    // block, so that a write fails once the shell closes its end.
    pipe.readEnd.Reset();
    done = companion_.SetClipboard(readEnd);
  }
  if (!done) {
    feed.Stop();
    return false;
  }
  return feed.Finish();
}

}  // namespace vistrel::gnome

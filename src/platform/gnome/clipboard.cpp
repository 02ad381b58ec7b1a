#include "platform/gnome/clipboard.h"

#include <vector>

#include "platform/companion/pipe_transfer.h"

namespace vistrel::gnome {

using companion::MakePipe;
using companion::Pipe;
using companion::PipeDrain;
using companion::PipeFeed;
namespace {

class BytesSink final : public ByteSink {
 public:
  void Write(const std::uint8_t* data, std::size_t size) override { bytes.insert(bytes.end(), data, data + size); }
  std::vector<std::uint8_t> bytes;
};

}  // namespace

bool GnomeClipboard::PutPicture(std::shared_ptr<const Bitmap> picture) {
  if (!picture || !picture->HasPicture()) return false;
  BytesSink png;
  encoder_.Encode(*picture, png);
  Pipe pipe = MakePipe();
  PipeFeed feed(std::move(pipe.writeEnd), std::move(png.bytes));
  bool done = false;
  {
    const QDBusUnixFileDescriptor readEnd(pipe.readEnd.Get());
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

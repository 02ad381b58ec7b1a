// Stands in for Vistrel's KDE side in the clipboard's end-to-end test: the
// program's DataControlClipboard with its PNG encoder, on Qt's loop, in a
// process with no window, so never the focused one.
//
// Usage: vistrel_kwin_clipboard_driver COMMANDS ANSWERS
// Reads lines from the named pipe COMMANDS and appends one line per command
// to ANSWERS once it is done (a test waits for the line):
//   offer NAME WIDTH HEIGHT SEED  a 32-bit picture of noise from SEED, its
//                                 pixels written to NAME.ppm, then offered:
//                                 "offered NAME" once the compositor has it
//   held NAME                     "held NAME yes" while the clipboard still
//                                 holds that picture, else "held NAME no"
// "ready" first, once connected; "error TEXT" for what the clipboard raised.
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "platform/libdeflate/png_encoder.h"
#include "platform/posix/unique_fd.h"
#include "platform/wayland/data_control_clipboard.h"

namespace {

using vistrel::Bitmap;
using vistrel::PixelFormat;

std::shared_ptr<Bitmap> Noise(std::int32_t width, std::int32_t height, std::uint32_t seed) {
  auto picture = std::make_shared<Bitmap>(PixelFormat{32, {}});
  picture->SetSize(width, height);
  std::uint32_t state = seed | 1u;
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      picture->SetPixel(x, y, 0xff000000u | (state & 0xffffffu));
    }
  return picture;
}

// The reference: the picture's own pixels, red, green and blue, with no
// encoder of the program's between them and the test.
void WritePpm(const Bitmap& picture, const std::string& path) {
  std::ofstream file(path, std::ios::binary);
  file << "P6\n" << picture.Width() << ' ' << picture.Height() << "\n255\n";
  for (std::int32_t y = 0; y < picture.Height(); ++y)
    for (std::int32_t x = 0; x < picture.Width(); ++x) {
      const std::uint32_t pixel = picture.Pixel(x, y);
      const char rgb[3] = {char(pixel >> 16), char(pixel >> 8), char(pixel)};
      file.write(rgb, 3);
    }
}

class Driver {
 public:
  Driver(const char* commands, const char* answers)
      : commands_(::open(commands, O_RDWR | O_NONBLOCK | O_CLOEXEC)), answers_(answers, std::ios::app) {
    if (!commands_) throw std::runtime_error(std::string("cannot open ") + commands);
    clipboard_.emplace(png_);
    notifier_ = std::make_unique<QSocketNotifier>(commands_.Get(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { ReadCommands(); });
    Answer("ready");
  }

  void Answer(const std::string& line) { answers_ << line << std::endl; }

 private:
  void ReadCommands() {
    char block[4096];
    ssize_t got;
    while ((got = ::read(commands_.Get(), block, sizeof block)) > 0) pending_.append(block, std::size_t(got));
    std::size_t end;
    while ((end = pending_.find('\n')) != std::string::npos) {
      const std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      try {
        Run(line);
      } catch (const std::exception& e) {
        Answer(std::string("error ") + e.what());
      }
    }
  }

  void Run(const std::string& line) {
    std::istringstream words(line);
    std::string command, name;
    words >> command >> name;
    if (command == "offer") {
      std::int32_t width = 0, height = 0;
      std::uint32_t seed = 0;
      words >> width >> height >> seed;
      auto picture = Noise(width, height, seed);
      WritePpm(*picture, name + ".ppm");
      offered_[name] = picture;
      Answer((clipboard_->PutPicture(std::move(picture)) ? "offered " : "refused ") + name);
    } else if (command == "held") {
      Answer("held " + name + (offered_[name].expired() ? " no" : " yes"));
    } else {
      Answer("unknown " + command);
    }
  }

  vistrel::posix::UniqueFd commands_;
  std::ofstream answers_;
  vistrel::libdeflate::PngEncoder png_;
  std::optional<vistrel::wayland::DataControlClipboard> clipboard_;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::string pending_;
  std::map<std::string, std::weak_ptr<const Bitmap>> offered_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: vistrel_kwin_clipboard_driver COMMANDS ANSWERS\n";
    return 2;
  }
  QCoreApplication application(argc, argv);
  try {
    Driver driver(argv[1], argv[2]);
    return application.exec();
  } catch (const std::exception& e) {
    std::ofstream(argv[2], std::ios::app) << "error " << e.what() << std::endl;
    return 1;
  }
}

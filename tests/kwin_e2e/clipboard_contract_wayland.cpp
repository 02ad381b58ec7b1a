// The clipboard contract's clipboard on KWin: DataControlClipboard, pasted
// by wl-paste (wl-clipboard), another program, in each offered type, and
// decoded by Qt. Runs inside the headless KWin of contract_e2e.sh.
#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "contract/clipboard_contract.h"
#include "platform/libdeflate/png_encoder.h"
#include "platform/wayland/data_control_clipboard.h"

namespace vistrel::contract {
namespace {

// What wl-paste writes, Qt's loop serving the paste meanwhile (the
// clipboard answers on this thread).
QByteArray Pasted(const char* type) {
  QProcess paster;
  QEventLoop loop;
  QObject::connect(&paster, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&paster, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
  paster.start("wl-paste", {"--no-newline", "--type", type});
  loop.exec();
  return paster.readAllStandardOutput();
}

class DataControlClipboardUnderTest final : public ClipboardUnderTest {
 public:
  DataControlClipboardUnderTest() : clipboard_(png_) {}

  platform::Clipboard& Clipboard() override { return clipboard_; }

  std::string PasteDiffersFrom(const Bitmap& picture) override {
    for (const char* type : {"image/png", "image/bmp"}) {
      const QImage pasted = QImage::fromData(Pasted(type));
      if (pasted.size() != QSize(picture.Width(), picture.Height()))
        return std::string(type) + ": " + std::to_string(pasted.width()) + " x " + std::to_string(pasted.height());
      for (std::int32_t y = 0; y < picture.Height(); ++y)
        for (std::int32_t x = 0; x < picture.Width(); ++x)
          if ((pasted.pixel(x, y) & 0xffffffu) != (picture.Pixel(x, y) & 0xffffffu))
            return std::string(type) + ": pixel " + std::to_string(x) + "," + std::to_string(y);
    }
    return "";
  }

 private:
  libdeflate::PngEncoder png_;
  wayland::DataControlClipboard clipboard_;
};

}  // namespace

std::unique_ptr<ClipboardUnderTest> MakeClipboardUnderTest() {
  return std::make_unique<DataControlClipboardUnderTest>();
}

}  // namespace vistrel::contract

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

// The clipboard contract's clipboard on Linux: QtClipboard on Qt's offscreen
// platform, pasted as another program would read it, in each offered type.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <string>

#include "contract/clipboard_contract.h"
#include "ui/qt/qt_clipboard.h"

namespace vistrel::contract {
namespace {

class QtClipboardUnderTest final : public ClipboardUnderTest {
 public:
  platform::Clipboard& Clipboard() override { return clipboard_; }

  std::string PasteDiffersFrom(const Bitmap& picture) override {
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    if (!offered) return "nothing offered";
    for (const char* type : {"image/png", "image/bmp"}) {
      const QImage pasted = QImage::fromData(offered->data(type));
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
  ui::QtClipboard clipboard_;
};

}  // namespace

std::unique_ptr<ClipboardUnderTest> MakeClipboardUnderTest() { return std::make_unique<QtClipboardUnderTest>(); }

}  // namespace vistrel::contract

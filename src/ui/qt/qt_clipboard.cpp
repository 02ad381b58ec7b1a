#include "ui/qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "ui/qt/bitmap_image.h"

namespace vistrel::ui {
namespace {

// Qt's own type for an image on the clipboard; its X11 side offers it to
// other programs as PNG, BMP and the other image types.
const QString kImageType = QStringLiteral("application/x-qt-image");

// Keeps the offered picture and turns it into an image the first time
// another program asks, not on the capture's path.
class CaptureMimeData final : public QMimeData {
 public:
  explicit CaptureMimeData(std::shared_ptr<const Bitmap> picture) : picture_(std::move(picture)) {}

  QStringList formats() const override { return {kImageType}; }
  bool hasFormat(const QString& type) const override { return type == kImageType; }

 protected:
  QVariant retrieveData(const QString& type, QMetaType) const override {
    if (type != kImageType || !picture_) return {};
    return ImageOfCapture(picture_);
  }

 private:
  std::shared_ptr<const Bitmap> picture_;
};

}  // namespace

bool QtClipboard::PutPicture(std::shared_ptr<const Bitmap> picture) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard || !picture || !picture->HasPicture()) return false;
  // Taking the clipboard on X cannot be refused; the owner only changes. Qt
  // owns the data from here and frees it when another program takes over.
  clipboard->setMimeData(new CaptureMimeData(std::move(picture)), QClipboard::Clipboard);
  return true;
}

}  // namespace vistrel::ui

#include "ui/qt/qt_clipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <array>

#include "ui/qt/bitmap_image.h"

namespace vistrel::ui {
namespace {

// The types other programs may ask for, PNG first (the one most paste).
// Offered as encoded bytes rather than as Qt's image type, which Qt encodes
// anew for every request and every one of a dozen formats: each request it
// is still sending (a requester that never finishes reading holds one)
// would keep a copy of its own.
struct OfferedType {
  const char* mimeType;
  const char* qtFormat;
};
constexpr std::array<OfferedType, 2> kOffered{{{"image/png", "PNG"}, {"image/bmp", "BMP"}}};

// Keeps the offered picture and encodes it the first time another program
// asks for a type, not on the capture's path; every later request for that
// type shares those bytes (QByteArray shares its data among its copies), so
// however many requests stall, the picture costs at most one copy per type.
class CaptureMimeData final : public QMimeData {
 public:
  explicit CaptureMimeData(std::shared_ptr<const Bitmap> picture) : picture_(std::move(picture)) {}

  QStringList formats() const override {
    QStringList types;
    for (const OfferedType& offered : kOffered) types.append(QString::fromLatin1(offered.mimeType));
    return types;
  }
  bool hasFormat(const QString& type) const override { return Index(type) < kOffered.size(); }

 protected:
  QVariant retrieveData(const QString& type, QMetaType) const override {
    const std::size_t index = Index(type);
    if (index >= kOffered.size() || !picture_) return {};
    QByteArray& bytes = encoded_[index];
    if (bytes.isEmpty()) {
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      ImageOfCapture(picture_).save(&buffer, kOffered[index].qtFormat);
    }
    return bytes;
  }

 private:
  static std::size_t Index(const QString& type) {
    std::size_t index = 0;
    while (index < kOffered.size() && type != QLatin1String(kOffered[index].mimeType)) ++index;
    return index;
  }

  std::shared_ptr<const Bitmap> picture_;
  mutable std::array<QByteArray, kOffered.size()> encoded_;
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

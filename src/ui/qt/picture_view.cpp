#include "ui/qt/picture_view.h"

#include <QPainter>
#include <cmath>

#include "ui/qt/bitmap_image.h"

namespace vistrel::ui {

TImage::TImage(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

void TImage::AssignPicture(std::shared_ptr<const Bitmap> picture) {
  picture_ = std::move(picture);
  image_ = QImage();
  const bool shown = picture_ && picture_->HasPicture();
  const int width = shown ? picture_->Width() : 0;
  const int height = shown ? picture_->Height() : 0;
  // Widgets are laid out in the scaled pixels of the screen; the picture is
  // marked with the screen's ratio when painted, so Qt draws it unscaled.
  const qreal ratio = devicePixelRatioF();
  resize(static_cast<int>(std::ceil(width / ratio)), static_cast<int>(std::ceil(height / ratio)));
  update();
}

QImage TImage::Picture() const {
  if (image_.isNull() && picture_) {
    image_ = ImageOfCapture(picture_);
    image_.setDevicePixelRatio(devicePixelRatioF());
  }
  return image_;
}

void TImage::paintEvent(QPaintEvent*) {
  const QImage image = Picture();
  if (image.isNull()) return;
  QPainter painter(this);
  painter.drawImage(QPointF(0, 0), image);
}

}  // namespace vistrel::ui

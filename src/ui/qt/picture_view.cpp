#include "ui/qt/picture_view.h"

#include <QPainter>
#include <cmath>

namespace vistrel::ui {

TImage::TImage(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

void TImage::AssignPicture(QImage picture) {
  picture_ = std::move(picture);
  // Widgets are laid out in the scaled pixels of the screen; marking the
  // picture with the screen's ratio makes Qt draw it without scaling.
  const qreal ratio = devicePixelRatioF();
  picture_.setDevicePixelRatio(ratio);
  resize(static_cast<int>(std::ceil(picture_.width() / ratio)),
         static_cast<int>(std::ceil(picture_.height() / ratio)));
  update();
}

void TImage::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(QPointF(0, 0), picture_);
}

}  // namespace vistrel::ui

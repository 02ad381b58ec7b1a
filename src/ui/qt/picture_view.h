#pragma once

#include <QImage>
#include <QWidget>

namespace vistrel::ui {

// Image1: a capture shown unscaled, one picture pixel on one screen pixel
// whatever the screen's scale factor; without a picture it shows its parent.
class TImage final : public QWidget {
 public:
  explicit TImage(QWidget* parent);

  // Takes the picture and sizes itself to it. A null image leaves it empty
  // and 0 x 0.
  void AssignPicture(QImage picture);
  const QImage& Picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

}  // namespace vistrel::ui

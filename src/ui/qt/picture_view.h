#pragma once

#include <QImage>
#include <QWidget>
#include <memory>

#include "graphics/bitmap.h"

namespace vistrel::ui {

// Image1: a capture shown unscaled, one picture pixel on one screen pixel
// whatever the screen's scale factor; without a picture it shows its parent.
class TImage final : public QWidget {
 public:
  explicit TImage(QWidget* parent);

  // Keeps the picture, sizes itself to it and asks to be painted when the
  // event loop gets to it: the image is made then, not on the capture's
  // path. A picture without pixels leaves it empty and 0 x 0.
  void AssignPicture(std::shared_ptr<const Bitmap> picture);
  // What it shows (made now when it was not yet painted).
  QImage Picture() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::shared_ptr<const Bitmap> picture_;
  mutable QImage image_;  // of picture_, once made
};

}  // namespace vistrel::ui

#include "ui/qt/qt_clipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <memory>

namespace vistrel::ui {
namespace {

std::shared_ptr<Bitmap> Picture() {
  auto picture = std::make_shared<Bitmap>(PixelFormat{32, {}});
  picture->SetSize(7, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) picture->SetPixel(x, y, 0xff000000u | (x * 30u) << 16 | (y * 50u) << 8 | 0x11u);
  return picture;
}

// What every system's clipboard does is in
// tests/contract/clipboard_contract_test.cpp; here Qt's own part.
// Each offered type decodes to the capture's pixels, and every request for
// a type gets the same bytes, not a copy of its own: a requester that asks
// again and again and never finishes reading holds no more than one.
TEST(QtClipboard, OffersPngAndBmpEncodedOnceAndSharedByEveryRequest) {
  QtClipboard clipboard;
  ASSERT_TRUE(clipboard.PutPicture(Picture()));
  const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(offered, nullptr);
  EXPECT_EQ(offered->formats(), (QStringList{"image/png", "image/bmp"}));
  for (const char* type : {"image/png", "image/bmp"}) {
    const QByteArray first = offered->data(type);
    const QByteArray again = offered->data(type);
    ASSERT_FALSE(first.isEmpty()) << type;
    EXPECT_EQ(first.constData(), again.constData()) << type << " encoded again";
    const QImage decoded = QImage::fromData(first);
    ASSERT_EQ(decoded.size(), QSize(7, 5)) << type;
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x)
        EXPECT_EQ(decoded.pixel(x, y), 0xff000000u | (x * 30u) << 16 | (y * 50u) << 8 | 0x11u) << type;
  }
  EXPECT_TRUE(offered->data("image/jpeg").isEmpty());
}

}  // namespace
}  // namespace vistrel::ui

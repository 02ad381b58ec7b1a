#include "ui/qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vistrel::ui {

bool QtClipboard::PutPicture(const Bitmap& picture) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard || !picture.HasPicture()) return false;
  // Taking the clipboard on X cannot be refused; the owner only changes.
  clipboard->setImage(images_.Convert(picture), QClipboard::Clipboard);
  return true;
}

}  // namespace vistrel::ui

#pragma once

#include <QFrame>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "capture/capture_view.h"
#include "hotkeys/cool_keys.h"
#include "ui/form_description.h"
#include "ui/hotkey_binding.h"
#include "ui/qt/hotkey_edit.h"
#include "ui/qt/picture_view.h"

namespace vistrel::ui {

// The main window on Qt: the hotkey field and its change button above a
// scrolling picture of the last capture, built from the same form description
// as the Windows window. Every control carries its description's name as its
// object name, so other programs can find it.
class TForm1 final : public QWidget, public CaptureView {
 public:
  // The capture runs on every press of the registered hotkey and shows its
  // picture through the window it is given.
  // start: what the hotkey begins with instead of the form's combination.
  TForm1(TCoolKeys& coolKeys, std::function<void(CaptureView&)> capture, HotKeyStart start = {});
  ~TForm1() override;

  QFrame* Panel1 = nullptr;
  QPushButton* Button1 = nullptr;
  QScrollArea* ScrollBox1 = nullptr;
  TImage* Image1 = nullptr;
  THotKey* HotKey1 = nullptr;

  // Runs the form's OnCreate handler; the application calls it once the
  // form is built, as the Windows form does after construction.
  void DoCreate();

  void FormCreate();
  void Button1Click();
  // The hotkey callback; not an event handler, only the registry calls it.
  void CaptureScreen();

  void ShowPicture(std::shared_ptr<const Bitmap> picture) override;

  // Called once the form has closed (by the user, the window manager or the
  // program); the application ends its loop there.
  void SetOnClose(std::function<void()> onClose) { onClose_ = std::move(onClose); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  struct Placed {
    QWidget* widget;
    TAlign align;
  };

  void Load(TFormDescription form);
  QWidget* CreateControl(const TObjectDescription& object, QWidget* parent);
  std::function<void()> MethodAddress(std::string_view name);
  void AlignChildren();

  TCoolKeys& coolKeys_;
  std::function<void(CaptureView&)> capture_;
  HotKeyStart start_;
  std::function<void()> onCreate_;
  std::function<void()> onClose_;
  std::optional<CaptureHotKey> captureHotKey_;  // behind HotKey1
  std::vector<Placed> placed_;  // the controls whose parent is the form
};

}  // namespace vistrel::ui

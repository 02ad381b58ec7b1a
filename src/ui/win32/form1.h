#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "capture/capture_view.h"
#include "graphics/bitmap.h"
#include "hotkeys/cool_keys.h"
#include "ui/hotkey_binding.h"
#include "ui/win32/controls.h"
#include "ui/win32/form.h"

namespace vistrel::ui {

// The main window: the hotkey field and its change button above a scrolling
// picture of the last capture.
class TForm1 final : public TForm, public CaptureView {
 public:
  // The capture runs on every press of the registered hotkey and shows its
  // picture through the window it is given.
  // start: what the hotkey begins with instead of the form's combination.
  TForm1(TCoolKeys& coolKeys, std::function<void(CaptureView&)> capture, HotKeyStart start = {});
  ~TForm1() override;

  TPanel* Panel1 = nullptr;
  TButton* Button1 = nullptr;
  TScrollBox* ScrollBox1 = nullptr;
  TImage* Image1 = nullptr;
  THotKey* HotKey1 = nullptr;

  void FormCreate(TObject& sender);
  void Button1Click(TObject& sender);
  // The hotkey callback; not an event handler, only the registry calls it.
  void CaptureScreen();

  void ShowPicture(std::shared_ptr<const Bitmap> picture) override;

 protected:
  TNotifyEvent MethodAddress(std::string_view name) override;

 private:
  std::function<void(CaptureView&)> capture_;
  std::optional<CaptureHotKey> hotKey_;  // made once HotKey1 exists
};

}  // namespace vistrel::ui

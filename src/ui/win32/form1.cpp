#include "ui/win32/form1.h"

#include <stdexcept>
#include <string>

namespace vistrel::ui {

TForm1::TForm1(TCoolKeys& coolKeys, std::function<void(CaptureView&)> capture, HotKeyStart start)
    : TForm(Form1Description()), capture_(std::move(capture)) {
  Load();
  Panel1 = &Component<TPanel>("Panel1");
  Button1 = &Component<TButton>("Button1");
  ScrollBox1 = &Component<TScrollBox>("ScrollBox1");
  Image1 = &Component<TImage>("Image1");
  HotKey1 = &Component<THotKey>("HotKey1");
  hotKey_.emplace(coolKeys, *HotKey1, [this] { CaptureScreen(); }, start);
}

TForm1::~TForm1() = default;

TNotifyEvent TForm1::MethodAddress(std::string_view name) {
  if (name == "FormCreate") return [this](TObject& sender) { FormCreate(sender); };
  if (name == "Button1Click") return [this](TObject& sender) { Button1Click(sender); };
  throw std::logic_error("TForm1 has no handler " + std::string(name));
}

// A refused combination raises an error naming it; it reaches the
// application's error box.
void TForm1::FormCreate(TObject&) { hotKey_->Register(); }

void TForm1::Button1Click(TObject&) { hotKey_->Change(); }

void TForm1::CaptureScreen() { capture_(*this); }

void TForm1::ShowPicture(std::shared_ptr<const Bitmap> picture) {
  Image1->SetSize(picture->Width(), picture->Height());
  Image1->AssignPicture(std::move(picture));
}

}  // namespace vistrel::ui

#include "ui/win32/form1.h"

#include <stdexcept>
#include <string>

#include "ui/shortcut.h"

namespace vistrel::ui {

TForm1::TForm1(TCoolKeys& coolKeys, std::function<void(CaptureView&)> capture)
    : TForm(Form1Description()), coolKeys_(coolKeys), capture_(std::move(capture)) {
  Load();
  Panel1 = &Component<TPanel>("Panel1");
  Button1 = &Component<TButton>("Button1");
  ScrollBox1 = &Component<TScrollBox>("ScrollBox1");
  Image1 = &Component<TImage>("Image1");
  HotKey1 = &Component<THotKey>("HotKey1");
}

TForm1::~TForm1() = default;

TNotifyEvent TForm1::MethodAddress(std::string_view name) {
  if (name == "FormCreate") return [this](TObject& sender) { FormCreate(sender); };
  if (name == "Button1Click") return [this](TObject& sender) { Button1Click(sender); };
  throw std::logic_error("TForm1 has no handler " + std::string(name));
}

void TForm1::AddFieldHotKey() {
  const TShortCut shortCut = HotKey1->HotKey();
  const KeyAndShift converted = ShortCutToKey(shortCut);
  // A refused combination is silent: the field shows it, nothing holds it.
  coolKeys_.Add(converted.shift, converted.key, [this] { CaptureScreen(); });
}

void TForm1::FormCreate(TObject&) { AddFieldHotKey(); }

void TForm1::Button1Click(TObject&) {
  // The old combination goes before the new one is tried, so choosing the
  // same combination again succeeds.
  coolKeys_.Delete(0);
  AddFieldHotKey();
}

void TForm1::CaptureScreen() { capture_(*this); }

void TForm1::ShowPicture(const Bitmap& picture) {
  Image1->SetSize(picture.Width(), picture.Height());
  Image1->AssignPicture(picture);
}

}  // namespace vistrel::ui

#include "ui/qt/form1.h"

#include <QCloseEvent>
#include <QResizeEvent>
#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

#include "ui/form_layout.h"
#include "ui/qt/bitmap_image.h"
#include "ui/qt/form_font.h"
#include "ui/qt/guarded.h"

namespace vistrel::ui {
namespace {

// The layout is made for 96 DPI, which is what Qt's device-independent
// pixels are: Qt scales them, and the fonts, by the screen's factor.
constexpr std::int32_t kQtDpi = 96;

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QRect ToQRect(const Rect& rect) {
  return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// Every caption of the form, so the font found can draw all of them.
std::string Captions(TFormDescription form) {
  std::string all;
  for (const auto& object : form) all += object.caption;
  return all;
}

// Keyboard focus follows each parent's tab order, depth first, as the
// Windows dialog manager walks it.
void ChainTabOrder(TFormDescription form, std::string_view parent,
                   const std::map<std::string_view, QWidget*>& widgets, std::vector<QWidget*>& chain) {
  std::vector<const TObjectDescription*> children;
  for (const auto& object : form) {
    if (object.parent == parent && object.tabOrder >= 0) children.push_back(&object);
  }
  std::stable_sort(children.begin(), children.end(),
                   [](const auto* a, const auto* b) { return a->tabOrder < b->tabOrder; });
  for (const auto* child : children) {
    QWidget* widget = widgets.at(child->name);
    if (widget->focusPolicy() & Qt::TabFocus) chain.push_back(widget);
    ChainTabOrder(form, child->name, widgets, chain);
  }
}

}  // namespace

TForm1::TForm1(TCoolKeys& coolKeys, std::function<void(CaptureView&)> capture, HotKeyStart start)
    : coolKeys_(coolKeys), capture_(std::move(capture)), start_(start) {
  Load(Form1Description());
}

TForm1::~TForm1() = default;

void TForm1::Load(TFormDescription form) {
  const TObjectDescription& self = form.front();
  setObjectName(Text(self.name));
  setWindowTitle(Text(self.caption));
  setFont(FormFont(self.font, Captions(form)));
  if (!self.onCreate.empty()) onCreate_ = MethodAddress(self.onCreate);

  std::map<std::string_view, QWidget*> widgets{{self.name, this}};
  for (const auto& object : form.subspan(1)) {
    QWidget* widget = CreateControl(object, widgets.at(object.parent));
    widget->setObjectName(Text(object.name));
    widget->setGeometry(ToQRect(ScaledBounds(object, kQtDpi, self.pixelsPerInch)));
    if (object.parent == self.name) placed_.push_back({widget, object.align});
    widgets.emplace(object.name, widget);
  }
  Panel1 = static_cast<QFrame*>(widgets.at("Panel1"));
  Button1 = static_cast<QPushButton*>(widgets.at("Button1"));
  ScrollBox1 = static_cast<QScrollArea*>(widgets.at("ScrollBox1"));
  Image1 = static_cast<TImage*>(widgets.at("Image1"));
  HotKey1 = static_cast<THotKey*>(widgets.at("HotKey1"));
  captureHotKey_.emplace(coolKeys_, *HotKey1, [this] { CaptureScreen(); }, start_);

  std::vector<QWidget*> chain;
  ChainTabOrder(form, self.name, widgets, chain);
  for (std::size_t i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);

  // The stored outer size fits one system's frame; the client size is what
  // the controls need, and the window manager adds its own frame around it.
  const Size client = DesignedClientSize(form);
  resize(ScaleToDpi(client.width, kQtDpi, self.pixelsPerInch),
         ScaleToDpi(client.height, kQtDpi, self.pixelsPerInch));
  move(ScaleToDpi(self.left, kQtDpi, self.pixelsPerInch), ScaleToDpi(self.top, kQtDpi, self.pixelsPerInch));
}

QWidget* TForm1::CreateControl(const TObjectDescription& object, QWidget* parent) {
  if (object.className == "TPanel") {
    auto* panel = new QFrame(parent);
    // The class library's panel: a raised bevel one pixel wide, no text.
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    return panel;
  }
  if (object.className == "TButton") {
    auto* button = new QPushButton(Text(object.caption), parent);
    button->setAutoDefault(false);
    if (!object.onClick.empty()) {
      QObject::connect(button, &QPushButton::clicked, this,
                       [handler = MethodAddress(object.onClick)] { Guarded(handler); });
    }
    return button;
  }
  if (object.className == "THotKey") {
    auto* field = new THotKey(parent, object.invalidKeys, object.modifiers);
    field->SetHotKey(object.hotKey);
    return field;
  }
  if (object.className == "TScrollBox") {
    auto* scroll = new QScrollArea(parent);
    // A sunken border two pixels wide, as the client edge the layout counts
    // on (336 by 299 outside, 332 by 295 inside); it takes no focus.
    scroll->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    scroll->setLineWidth(2);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(false);
    return scroll;
  }
  if (object.className == "TImage") {
    auto* image = new TImage(parent);
    if (auto* scroll = qobject_cast<QScrollArea*>(parent)) scroll->setWidget(image);
    return image;
  }
  throw std::logic_error("TForm1 has no control class " + std::string(object.className));
}

std::function<void()> TForm1::MethodAddress(std::string_view name) {
  if (name == "FormCreate") return [this] { FormCreate(); };
  if (name == "Button1Click") return [this] { Button1Click(); };
  throw std::logic_error("TForm1 has no handler " + std::string(name));
}

void TForm1::DoCreate() {
  if (onCreate_) onCreate_();
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  AlignChildren();
}

void TForm1::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (onClose_) Guarded(onClose_);
}

void TForm1::AlignChildren() {
  std::vector<AlignedControl> controls;
  controls.reserve(placed_.size());
  for (const Placed& p : placed_) {
    const QRect g = p.widget->geometry();
    controls.push_back({p.align, Rect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()}});
  }
  const std::vector<Rect> bounds = AlignControls(controls, Size{width(), height()});
  for (std::size_t i = 0; i < placed_.size(); ++i) placed_[i].widget->setGeometry(ToQRect(bounds[i]));
}

// A refused combination raises an error naming it, which the application's
// error box shows; the field is left showing the combination that works.
void TForm1::FormCreate() { captureHotKey_->Register(); }

void TForm1::Button1Click() { captureHotKey_->Change(); }

void TForm1::CaptureScreen() { capture_(*this); }

void TForm1::ShowPicture(std::shared_ptr<const Bitmap> picture) {
  // Painted when the event loop gets to it, after the file is saved.
  Image1->AssignPicture(std::move(picture));
}

}  // namespace vistrel::ui

#include "ui/qt/form1.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_hotkey_platform.h"
#include "hotkeys/cool_keys.h"
#include "platform/types.h"
#include "ui/qt/guarded.h"

namespace vistrel::ui {
namespace {

constexpr std::uint32_t kF1 = 0x70;
constexpr std::uint32_t kF5 = 0x74;

// The window on Qt's offscreen platform (scale factor 1) over the registry
// fake; errors the window's handlers raise are collected as the error box
// would show them.
class Form1Test : public ::testing::Test {
 protected:
  Form1Test() {
    SetErrorHandler([this](std::exception_ptr error) {
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        errors.push_back(e.what());
      }
    });
  }
  ~Form1Test() override { SetErrorHandler(nullptr); }

  TForm1& Form() {
    if (!form_) {
      form_ = std::make_unique<TForm1>(coolKeys, [this](CaptureView& view) {
        ++captures;
        view.ShowPicture(picture);
      });
    }
    return *form_;
  }
  void Create() { Guarded([this] { Form().DoCreate(); }); }

  void Type(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(Form().HotKey1, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(Form().HotKey1, &release);
  }
  QString Shown() { return Form().HotKey1->text(); }

  testing::FakeHotKeyPlatform hotKeys;
  TCoolKeys coolKeys{hotKeys};
  std::shared_ptr<Bitmap> picture = std::make_shared<Bitmap>(PixelFormat{24, {}});
  int captures = 0;
  std::vector<std::string> errors;

 private:
  std::unique_ptr<TForm1> form_;
};

TEST_F(Form1Test, IsBuiltFromItsDescriptionWithNamedControls) {
  TForm1& form = Form();
  form.show();  // Qt lays out a widget when it is shown
  EXPECT_EQ(form.windowTitle(), "Form1");
  EXPECT_EQ(form.objectName(), "Form1");
  EXPECT_EQ(form.size(), QSize(336, 340));  // the client size the controls need
  struct Case {
    QWidget* widget;
    const char* name;
    QRect geometry;
  };
  for (const Case& c : {
           Case{form.Panel1, "Panel1", {0, 0, 336, 41}},
           Case{form.Button1, "Button1", {144, 8, 75, 25}},
           Case{form.HotKey1, "HotKey1", {8, 8, 121, 18}},
           Case{form.ScrollBox1, "ScrollBox1", {0, 41, 336, 299}},
           Case{form.Image1, "Image1", {0, 0, 332, 295}},
       }) {
    EXPECT_EQ(c.widget->objectName(), c.name);
    EXPECT_EQ(c.widget->geometry(), c.geometry) << c.name;
  }
  EXPECT_EQ(form.ScrollBox1->viewport()->size(), QSize(332, 295)) << "a two-pixel border";
  EXPECT_EQ(form.ScrollBox1->widget(), form.Image1);
  EXPECT_EQ(form.Button1->text(), "変更");
  EXPECT_EQ(form.HotKey1->HotKey(), 0x4070);
  EXPECT_EQ(Shown(), "Ctrl + F1");
  EXPECT_TRUE(QFontInfo(form.font()).family().contains("CJK")) << QFontInfo(form.font()).family().toStdString();
}

TEST_F(Form1Test, TabGoesFromTheButtonToTheFieldAndBack) {
  TForm1& form = Form();
  std::vector<QString> order;
  QWidget* at = form.Button1;
  for (int i = 0; i < 3; ++i) {
    order.push_back(at->objectName());
    do at = at->nextInFocusChain();
    while (!(at->focusPolicy() & Qt::TabFocus));
  }
  EXPECT_EQ(order, (std::vector<QString>{"Button1", "HotKey1", "Button1"}));
}

TEST_F(Form1Test, AlignedControlsFollowTheWindowSize) {
  TForm1& form = Form();
  form.show();
  form.resize(500, 400);
  EXPECT_EQ(form.Panel1->geometry(), QRect(0, 0, 500, 41));
  EXPECT_EQ(form.ScrollBox1->geometry(), QRect(0, 41, 500, 359));
  EXPECT_EQ(form.Button1->geometry(), QRect(144, 8, 75, 25));
}

TEST_F(Form1Test, CreationRegistersCtrlF1AndAPressShowsTheCaptureUnscaled) {
  Create();
  EXPECT_TRUE(errors.empty());
  ASSERT_TRUE(hotKeys.Press(platform::kModControl, kF1));
  EXPECT_EQ(captures, 1);
  picture->SetSize(700, 500);
  picture->SetPixel(699, 499, 0x123456);
  ASSERT_TRUE(hotKeys.Press(platform::kModControl, kF1));
  EXPECT_EQ(Form().Image1->size(), QSize(700, 500));
  EXPECT_EQ(Form().Image1->Picture().pixel(699, 499), 0xFF123456u);
}

TEST_F(Form1Test, ARefusedStartSaysWhichCombinationAndTheFieldShowsNone) {
  hotKeys.HoldElsewhere(platform::kModControl, kF1);
  Create();
  EXPECT_EQ(errors, (std::vector<std::string>{"ホットキー Ctrl + F1 を登録できません"}));
  EXPECT_EQ(Form().HotKey1->HotKey(), 0);
  EXPECT_EQ(Shown(), "None");
}

TEST_F(Form1Test, TheFieldAppliesTheFormsRuleToWhatIsTyped) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    TShortCut value;
    const char* shown;
  };
  for (const Case& c : {
           Case{Qt::Key_F5, Qt::NoModifier, 0x4074, "Ctrl + F5"},
           Case{Qt::Key_F5, Qt::ShiftModifier, 0x6074, "Ctrl + Shift + F5"},
           Case{Qt::Key_F5, Qt::AltModifier, 0x8074, "Alt + F5"},
           Case{Qt::Key_F5, Qt::ControlModifier | Qt::AltModifier, 0xC074, "Ctrl + Alt + F5"},
           Case{Qt::Key_Exclam, Qt::ShiftModifier | Qt::ControlModifier, 0x6031, "Ctrl + Shift + 1"},
           Case{Qt::Key_A, Qt::NoModifier, 0x4041, "Ctrl + A"},
       }) {
    Type(c.key, c.modifiers);
    EXPECT_EQ(Form().HotKey1->HotKey(), c.value) << c.shown;
    EXPECT_EQ(Shown(), c.shown);
  }
}

TEST_F(Form1Test, ModifiersAloneAreShownWhileHeldAndKeepTheCombination) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);  // X's state precedes the key
  QApplication::sendEvent(Form().HotKey1, &press);
  EXPECT_EQ(Shown(), "Ctrl + ");
  EXPECT_EQ(Form().HotKey1->HotKey(), 0x4070);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
  QApplication::sendEvent(Form().HotKey1, &release);
  EXPECT_EQ(Shown(), "Ctrl + F1");
  EXPECT_EQ(Form().HotKey1->HotKey(), 0x4070);
}

TEST_F(Form1Test, BackspaceOrDeleteClearsTheFieldAndOtherKeysAreNotTaken) {
  for (const int clear : {Qt::Key_Backspace, Qt::Key_Delete}) {
    Form().HotKey1->SetHotKey(0x4070);
    Type(clear);
    EXPECT_EQ(Form().HotKey1->HotKey(), 0);
    EXPECT_EQ(Shown(), "None");
  }
  Form().HotKey1->SetHotKey(0x4070);
  for (const int ignored : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space, Qt::Key_Meta}) Type(ignored);
  EXPECT_EQ(Form().HotKey1->HotKey(), 0x4070);
}

TEST_F(Form1Test, TheButtonMovesTheHotkeyAndARefusedChangeKeepsTheOldOne) {
  Create();
  Type(Qt::Key_F5, Qt::ShiftModifier);
  Form().Button1->click();
  EXPECT_TRUE(errors.empty());
  EXPECT_FALSE(hotKeys.Press(platform::kModControl, kF1));
  EXPECT_TRUE(hotKeys.Press(platform::kModControl | platform::kModShift, kF5));

  hotKeys.HoldElsewhere(platform::kModAlt, kF5);
  Type(Qt::Key_F5, Qt::AltModifier);
  Form().Button1->click();
  EXPECT_EQ(errors, (std::vector<std::string>{"ホットキー Alt + F5 を登録できません"}));
  EXPECT_EQ(Shown(), "Ctrl + Shift + F5");
  EXPECT_TRUE(hotKeys.Press(platform::kModControl | platform::kModShift, kF5));
  EXPECT_EQ(captures, 2);
}

}  // namespace
}  // namespace vistrel::ui

int main(int argc, char** argv) {
  // No display needed: the window is laid out and driven off screen.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

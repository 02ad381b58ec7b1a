// The KWin platform against a stand-in for KWin and kglobalaccel, on a
// private session bus of the test's own (dbus-daemon): the keys asked of
// kglobalaccel, the presses taken from KWin's connection alone, ScreenShot2's
// pictures through the pipe.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fake_kwin.h"
#include "platform/kwin/hotkey_platform.h"
#include "platform/kwin/kwin_texts.h"
#include "platform/kwin/press_receiver.h"
#include "platform/kwin/screen_platform.h"
#include "platform/types.h"
#include "support/errors.h"

namespace vistrel::kwin {
namespace {

using testing::FakeKWin;

// Runs Qt's loop until condition holds; false only when it never does (the
// cap keeps a broken build from hanging, it times nothing).
bool LoopUntil(const std::function<bool()>& condition) {
  // The steady clock keeps the cap right when the system time is changed.
  const auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > cap) return false;
    // One pass is limited to 20 ms, so a busy loop still gets back to the condition and the cap.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

constexpr int kCtrlF1 = 0x04000000 | 0x01000030;
// Ctrl's 0x04000000 and Shift's 0x02000000 together give 0x06000000, and F5 lies four after F1.
constexpr int kCtrlShiftF5 = 0x06000000 | 0x01000034;

// F1 to F24 are consecutive in both numberings, so the offset carries over: 0x74 gives 0x01000034.
// Other keys, such as 0x07, give 0, which stands for no key.
int QtKeyOf(std::uint32_t virtualKey) {
  return virtualKey >= 0x70 && virtualKey <= 0x87 ? 0x01000030 + int(virtualKey - 0x70) : 0;
}

// Gives each test a bus daemon of its own, the fake KWin on one connection and the program's side
// on another. The bus tells clients apart by connection, so the two must not share one.
class KWinOverDBus : public ::testing::Test {
 protected:
  void SetUp() override {
    // The bus ends with the test program, also when the program is killed.
    daemon_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // With --nofork the daemon stays the process QProcess started, so TearDown's kill reaches it.
    // The address it prints is the way to reach this bus rather than the user's session bus.
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    ASSERT_TRUE(daemon_.waitForStarted()) << "dbus-daemon does not start";
    while (!daemon_.canReadLine()) ASSERT_TRUE(daemon_.waitForReadyRead()) << "dbus-daemon gave no address";
    // The line still ends in a newline, which is not part of the address.
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    kwin_ = std::make_unique<FakeKWin>(address_);
    bus_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, QStringLiteral("program")));
    ASSERT_TRUE(bus_->isConnected()) << address_.toStdString();
  }

  // Resetting bus_ drops just this handle; Qt keeps the named connection until disconnectFromBus,
  // and the next test needs the name for a new bus. The fake goes before the daemon, because its
  // destructor still gives up names on the bus.
  void TearDown() override {
    bus_.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("program"));
    kwin_.reset();
    daemon_.kill();
    daemon_.waitForFinished();
  }

  // Returns a copy made under the lock, since the fake's thread appends to the list.
  std::vector<QList<int>> KeysAsked() {
    const std::lock_guard hold(kwin_->State().lock);
    return kwin_->State().keysAsked;
  }

  QProcess daemon_;
  QString address_;
  std::unique_ptr<FakeKWin> kwin_;
  std::unique_ptr<QDBusConnection> bus_;
};

// Follows the one shortcut through refusal, grant, press and release, then compares the complete
// list of requests the fake has seen. Attempts that must be refused without asking show up as
// entries missing from that list.
TEST_F(KWinOverDBus, KeysAreAskedOfKglobalaccelForTheScriptsActionAndSetEmptyWhenLetGo) {
  kwin_->State().heldByOthers = {kCtrlF1};
  std::vector<std::uintptr_t> pressed;
  {
    KWinHotKeyPlatform hotKeys(*bus_, QtKeyOf);
    {
      const std::lock_guard hold(kwin_->State().lock);
      // Constructing the platform is enough to register the action, once. The check covers just
      // the first two fields of the action's id, so the remaining ones may change freely.
      ASSERT_EQ(kwin_->State().registered.size(), 1u);
      EXPECT_EQ(kwin_->State().registered[0].mid(0, 2),
                (QStringList{QStringLiteral("kwin"), QStringLiteral("vistrel-capture")}));
    }
    auto window = hotKeys.CreateMessageWindow([&](platform::WindowMessage& m) {
      if (m.message == platform::kWmHotKey) pressed.push_back(m.wParam);
    });
    // KWin's own Ctrl+F1 is refused; a free key granted; a second one while
    // it is held refused without asking.
    EXPECT_FALSE(hotKeys.RegisterHotKey(window->Handle(), 123, platform::kModControl, 0x70));
    EXPECT_TRUE(hotKeys.RegisterHotKey(window->Handle(), 124, platform::kModControl | platform::kModShift, 0x74));
    EXPECT_FALSE(hotKeys.RegisterHotKey(window->Handle(), 125, platform::kModControl, 0x71));
    // A press carries no id of its own here; the window must get the id of the key now held, 124,
    // and not the refused 123 or 125.
    hotKeys.Deliver();
    EXPECT_EQ(pressed, (std::vector<std::uintptr_t>{124}));
    hotKeys.UnregisterHotKey(window->Handle(), 124);
    hotKeys.Deliver();  // no key held: nothing
    EXPECT_EQ(pressed.size(), 1u);
    EXPECT_TRUE(hotKeys.RegisterHotKey(window->Handle(), 126, platform::kModControl | platform::kModShift, 0x74));
    hotKeys.UnregisterHotKey(window->Handle(), 126);
    // A virtual key Qt has no name for: refused without asking.
    EXPECT_FALSE(hotKeys.RegisterHotKey(window->Handle(), 127, platform::kModControl, 0x07));
    EXPECT_TRUE(hotKeys.RegisterHotKey(window->Handle(), 128, platform::kModControl | platform::kModShift, 0x74));
    // The window goes while 128 is still registered, which must produce the last empty list below.
    window.reset();  // its key goes with it
    EXPECT_FALSE(hotKeys.RegisterHotKey(0, 129, platform::kModControl, 0x74));  // no window of ours
  }
  // In order: 123 refused, 124 granted and released, 126 granted and released, 128 granted and
  // released with its window. Ids 125, 127 and 129 add nothing. The platform is already destroyed
  // at this point, so a surplus request from its destructor would show as well.
  EXPECT_EQ(KeysAsked(), (std::vector<QList<int>>{{kCtrlF1}, {kCtrlShiftF5}, {}, {kCtrlShiftF5}, {}, {kCtrlShiftF5},
                                                 {}}));
}

// Sends the same call from two connections, so that the sender is the one thing that can decide
// between answer and refusal.
TEST_F(KWinOverDBus, PressesAreTakenFromKWinsConnectionAlone) {
  std::vector<std::string> readings;
  PressReceiver receiver(*bus_, [&](const std::string& reading) { readings.push_back(reading); });
  // An empty string means the call was answered without an error.
  EXPECT_EQ(kwin_->Press(QStringLiteral("first")), QString());
  // Another client, with a reading of its own: refused, and nothing of it
  // reaches the program, before or after KWin's next press.
  QDBusConnection foreign = QDBusConnection::connectToBus(address_, QStringLiteral("foreign"));
  QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.vistrel.Vistrel"),
                                                     QStringLiteral("/org/vistrel/Vistrel"),
                                                     QStringLiteral("org.vistrel.Vistrel1"), QStringLiteral("Pressed"));
  call << QStringLiteral("foreign");
  // The receiver lives in this same thread, so a plain blocking wait would keep it from answering.
  const QDBusMessage refused = foreign.call(call, QDBus::BlockWithGui);
  EXPECT_EQ(refused.errorName(), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
  QDBusConnection::disconnectFromBus(QStringLiteral("foreign"));
  EXPECT_EQ(kwin_->Press(QStringLiteral("second")), QString());
  // A reading may be handed over after its call was answered, so the loop runs until two have
  // come. The foreign one was sent between them and would spoil the comparison that follows.
  ASSERT_TRUE(LoopUntil([&] { return readings.size() >= 2; }));
  EXPECT_EQ(readings, (std::vector<std::string>{"first", "second"}));
}

TEST_F(KWinOverDBus, ASecondReceiverIsRefusedTheName) {
  PressReceiver first(*bus_, [](const std::string&) {});
  // A bus name belongs to a connection, so the rival needs one of its own to be a different owner.
  QDBusConnection other = QDBusConnection::connectToBus(address_, QStringLiteral("other"));
  try {
    PressReceiver second(other, [](const std::string&) {});
    ADD_FAILURE() << "a second receiver took the name";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), kNameTaken);
  }
  QDBusConnection::disconnectFromBus(QStringLiteral("other"));
}

// Makes a picture of four bytes a pixel with three random ones and a fourth of 0xff. The fixed
// seed gives the same bytes on each run, and misplaced rows or pixels would not match by chance.
QByteArray Noise(int width, int height) {
  QByteArray pixels(qsizetype(width) * height * 4, Qt::Uninitialized);
  QRandomGenerator random(7);
  for (qsizetype i = 0; i < pixels.size(); i += 4) {
    const quint32 value = random.generate();
    std::memcpy(pixels.data() + i, &value, 3);
    pixels[i + 3] = char(0xff);
  }
  return pixels;
}

// The fields the fake answers CaptureArea with, for rows without padding: 1200 pixels give a
// stride of 4800. Format 6 is the one these tests expect to be read; another value stands for a
// picture the program does not know.
QVariantMap Answer(int width, int height, uint format = 6) {
  return {{QStringLiteral("width"), uint(width)},
          {QStringLiteral("height"), uint(height)},
          {QStringLiteral("stride"), uint(width * 4)},
          {QStringLiteral("format"), format}};
}

TEST_F(KWinOverDBus, TheAreasPixelsComeThroughThePipeAsTheyAre) {
  // Many times a pipe's size, written before KWin answers.
  kwin_->State().pixels = Noise(1200, 837);
  kwin_->State().answer = Answer(1200, 837);
  KWinScreenPlatform screen(*bus_, "/usr/bin/vistrel");
  // Rect holds edges while CaptureArea takes a size: 1400 - 200 = 1200 wide and 918 - 81 = 837
  // high, as checked below.
  const GrabbedImage grabbed = screen.GrabArea(Rect{200, 81, 1400, 918});
  {
    const std::lock_guard hold(kwin_->State().lock);
    EXPECT_EQ(kwin_->State().area, (std::vector<int>{200, 81, 1200, 837}));
    EXPECT_EQ(kwin_->State().options.value(QStringLiteral("include-cursor")).toBool(), true);
    EXPECT_EQ(kwin_->State().options.value(QStringLiteral("native-resolution")).toBool(), true);
  }
  ASSERT_TRUE(grabbed.HasPixels());
  ASSERT_EQ(grabbed.width, 1200);
  ASSERT_EQ(grabbed.height, 837);
  ASSERT_NE(grabbed.converter, nullptr);
  std::vector<std::uint8_t> row(1200 * 4);
  // Samples nine rows, 0 to 776. A wrong stride or offset shows in the later ones even where row 0
  // is right.
  for (int y = 0; y < 837; y += 97) {
    grabbed.converter->ConvertRun(grabbed.Row(y), 0, row.data(), 0, 1200);
    EXPECT_EQ(std::memcmp(row.data(), kwin_->State().pixels.constData() + qsizetype(y) * 1200 * 4, row.size()), 0)
        << "row " << y;
  }
}

// The answer is 400 by 200 for an area of 200 by 100, as on a screen scaled by two, and the
// grabbed image must have the area's size.
TEST_F(KWinOverDBus, APictureAtTwiceTheScaleIsMadeTheAreasSize) {
  // One colour throughout, so scaling must leave it unchanged whichever way neighbouring pixels
  // are combined. The test pins size and colour, not the filter.
  const QByteArray blue = QByteArray::fromHex("ff4020ff").repeated(400 * 200);
  kwin_->State().pixels = blue;
  kwin_->State().answer = Answer(400, 200);
  KWinScreenPlatform screen(*bus_, "/usr/bin/vistrel");
  const GrabbedImage grabbed = screen.GrabArea(Rect{0, 0, 200, 100});
  ASSERT_EQ(grabbed.width, 200);
  ASSERT_EQ(grabbed.height, 100);
  std::vector<std::uint8_t> row(200 * 4);
  grabbed.converter->ConvertRun(grabbed.Row(50), 0, row.data(), 0, 200);
  // Eight bytes are the first two pixels of a middle row.
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(row.data()), 8), QByteArray::fromHex("ff4020ffff4020ff"));
}

// Pins the message for each kind of failure: a missing authorization names the executable, another
// KWin error passes on its name and text, and an unknown format is given by its number. The word
// "refused" is the text the fake sends with its errors.
TEST_F(KWinOverDBus, RefusalsAndUnknownPicturesAreSaid) {
  KWinScreenPlatform screen(*bus_, "/opt/vistrel/bin/vistrel");
  struct Case {
    std::optional<QString> error;
    uint format;
    std::string said;
  };
  for (const Case& c : {
           Case{QStringLiteral("org.kde.KWin.ScreenShot2.Error.NoAuthorized"), 6,
                FormatMessage(kNotAuthorized, "/opt/vistrel/bin/vistrel")},
           Case{QStringLiteral("org.kde.KWin.ScreenShot2.Error.Cancelled"), 6,
                FormatMessage(kKWinFailed, "org.kde.KWin.ScreenShot2.Error.Cancelled: refused")},
           Case{std::nullopt, 5, FormatMessage(kNewPicture, "5")},
       }) {
    {
      // The lock must be free again before GrabArea, because CaptureArea takes it on the fake's
      // thread while this one waits for the answer.
      const std::lock_guard hold(kwin_->State().lock);
      // Set in each round, so the last case's nullopt also clears the error left by the one
      // before.
      kwin_->State().failWith = c.error;
      kwin_->State().pixels = Noise(10, 10);
      kwin_->State().answer = Answer(10, 10, c.format);
    }
    try {
      screen.GrabArea(Rect{0, 0, 10, 10});
      ADD_FAILURE() << "no error for " << c.said;
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), c.said);
    }
  }
}

// A kept reading is used up by the first ReadScreen, so a later capture cannot work from outdated
// window positions; the second call must throw kNoReading.
TEST_F(KWinOverDBus, EachReadingServesOneCapture) {
  KWinScreenPlatform screen(*bus_, "/usr/bin/vistrel");
  screen.KeepReading(R"({"desktop": [0, 0, 800, 600], "focus": "{a}", "windows": [
      {"id": "{a}", "pid": 5, "frame": [10, 20, 30, 40], "shown": true, "decorated": true}]})");
  const platform::ScreenReading reading = screen.ReadScreen(0);
  // The focus id picks the window, and its frame is taken as edges: 10 to 30 across and 20 to 40
  // down.
  EXPECT_EQ(reading.foreground.bounds, (Rect{10, 20, 30, 40}));
  try {
    screen.ReadScreen(0);
    ADD_FAILURE() << "a reading served twice";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), kNoReading);
  }
}

}  // namespace
}  // namespace vistrel::kwin

int main(int argc, char** argv) {
  // Qt's event loop and D-Bus need an application object, so it is made before the tests run and
  // lives until they have finished.
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

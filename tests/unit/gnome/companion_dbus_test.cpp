// The GNOME platform against a stand-in for the shell and its extension, on a
// private session bus of the test's own (dbus-daemon): the calls, their
// pipes, the press signal and the start-up's choices.

#include <QBuffer>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <csignal>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fake_shell.h"
#include "platform/gnome/clipboard.h"
#include "platform/gnome/companion.h"
#include "platform/gnome/companion_errors.h"
#include "platform/gnome/companion_start.h"
#include "platform/gnome/companion_texts.h"
#include "platform/gnome/extension_watch.h"
#include "platform/gnome/hotkey_platform.h"
#include "platform/gnome/press_signal.h"
#include "platform/gnome/screen_platform.h"
#include "platform/libdeflate/png_encoder.h"

namespace vistrel::gnome {
namespace {

using testing::FakeShell;

// Runs Qt's loop until condition holds; false only when it never does (the
// cap keeps a broken build from hanging, it times nothing).
bool LoopUntil(const std::function<bool()>& condition) {
  const auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The condition is tested before the loop runs, so one that already holds returns at once
  // without handling any event.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > cap) return false;
    // D-Bus signals reach their receivers only while events are processed, so a plain sleep here
    // would wait in vain.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Gives each test a bus daemon and a connection of its own. The objects under test use bus_, while
// FakeShell is handed address_ to reach the same bus, so calls and signals really travel through
// the daemon.
class CompanionOverDBus : public ::testing::Test {
 protected:
  void SetUp() override {
    // The bus ends with the test program, also when the program is killed.
    daemon_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // With --nofork the daemon stays the very process that was started here, so both the kill in
    // TearDown and the death signal reach it. --print-address makes it write its address to the
    // standard output, which is read below.
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    ASSERT_TRUE(daemon_.waitForStarted()) << "dbus-daemon does not start";
    while (!daemon_.canReadLine()) ASSERT_TRUE(daemon_.waitForReadyRead()) << "dbus-daemon gave no address";
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    // The connection is opened by address, which keeps the test away from the desktop's own
    // session bus.
    bus_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, QStringLiteral("program")));
    ASSERT_TRUE(bus_->isConnected()) << address_.toStdString();
  }

  void TearDown() override {
    // Our reference has to go first: Qt closes a named connection only when no QDBusConnection
    // object refers to it any more. The name is shared by the whole process, so a connection left
    // under it would be handed to the next test, whose daemon is a different one.
    bus_.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("program"));
    daemon_.kill();
    daemon_.waitForFinished();
  }

  QProcess daemon_;
  QString address_;
  std::unique_ptr<QDBusConnection> bus_;
};

// The key naming handed to GnomeHotKeyPlatform. An empty name marks a key that has none, and
// registering such a key must fail without the shell being asked.
std::string NameOfKey(std::uint32_t virtualKey) {
  switch (virtualKey) {
    case 0x70: return "F1";
    case 0x74: return "F5";
    case 0x2C: return "Print";
    default: return {};
  }
}

TEST_F(CompanionOverDBus, HotKeysAreTheShellsAcceleratorsAndPressesReachTheirWindow) {
  FakeShell shell(address_, true);
  shell.State().refused = {"<Control><Shift>F5"};
  Companion companion(*bus_);
  GnomeHotKeyPlatform hotKeys(companion, NameOfKey);
  std::vector<platform::WindowMessage> received;
  // Collects what the window is sent, so the tests can count messages and look at their
  // identifiers.
  auto window = hotKeys.CreateMessageWindow([&](platform::WindowMessage& m) { received.push_back(m); });
  // Joins the two halves of a press: the signal brings the shell's grab number and a token, and
  // Deliver finds the window and identifier that the grab belongs to.
  const PressSignal presses(companion, [&](std::uint32_t grab, const std::string& token) {
    hotKeys.Deliver(grab, token);
  });

  EXPECT_TRUE(hotKeys.RegisterHotKey(window->Handle(), 123, platform::kModControl, 0x70));
  // Refused by the shell, and a key no accelerator names (never asked).
  EXPECT_FALSE(hotKeys.RegisterHotKey(window->Handle(), 124, platform::kModControl | platform::kModShift, 0x74));
  EXPECT_FALSE(hotKeys.RegisterHotKey(window->Handle(), 125, platform::kModControl, 0x99));
  // Not one of ours, or an identifier taken.
  EXPECT_FALSE(hotKeys.RegisterHotKey(window->Handle() + 1, 126, platform::kModAlt, 0x2C));
  EXPECT_FALSE(hotKeys.RegisterHotKey(window->Handle(), 123, platform::kModAlt, 0x2C));
  // The log holds what the shell was asked, refused requests included. The unnamed key, the
  // unknown window and the identifier already in use are missing from it, so those three were
  // turned down before any call.
  EXPECT_EQ(shell.State().grabbed, (std::vector<std::string>{"<Control>F1", "<Control><Shift>F5"}));

  // Grab 41 is <Control>F1's; 77 is nobody's. Signals come in order: once
  // the second press of 41 is in, the one of 77 was handled before it.
  shell.Press(bus_->baseService(), 41, "press-1");
  ASSERT_TRUE(LoopUntil([&] { return received.size() == 1; }));
  EXPECT_EQ(received[0].message, platform::kWmHotKey);
  // The window sees the identifier it registered, 123, and not the shell's grab number, 41.
  EXPECT_EQ(received[0].wParam, 123u);
  EXPECT_EQ(companion.PressToken(), "press-1");
  shell.Press(bus_->baseService(), 77, "press-of-another");
  shell.Press(bus_->baseService(), 41, "press-2");
  // Waiting for two or more and then demanding exactly two lets a message wrongly made from grab
  // 77 show up as a third.
  ASSERT_TRUE(LoopUntil([&] { return received.size() >= 2; }));
  EXPECT_EQ(received.size(), 2u);
  EXPECT_EQ(companion.PressToken(), "press-2");

  hotKeys.UnregisterHotKey(window->Handle(), 123);
  EXPECT_EQ(shell.State().ungrabbed, (std::vector<std::uint32_t>{41}));
  // A press of a grab let go reaches nobody.
  EXPECT_TRUE(hotKeys.RegisterHotKey(window->Handle(), 127, platform::kModAlt, 0x2C));
  // The released grab 41 is pressed before the live grab 42. Since signals keep their order, the
  // arrival of 42's message proves that 41's was dropped and is not merely late.
  shell.Press(bus_->baseService(), 41, "press-3");
  shell.Press(bus_->baseService(), 42, "press-4");
  ASSERT_TRUE(LoopUntil([&] { return received.size() >= 3; }));
  EXPECT_EQ(received.size(), 3u);
  EXPECT_EQ(received[2].wParam, 127u);
  // The window's end lets its grabs go.
  window.reset();
  // Only 42 is added at the window's end; 41 was let go before and must not be released twice.
  EXPECT_EQ(shell.State().ungrabbed, (std::vector<std::uint32_t>{41, 42}));
}

// A picture of noise: its PNG is far larger than a pipe holds.
QImage NoisePicture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  // A fixed seed gives the same picture on each run, so a failure can be repeated.
  QRandomGenerator random(7);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    // The top byte is set because Qt expects opaque pixels in the RGB32 format.
    for (int x = 0; x < width; ++x) row[x] = random.generate() | 0xff000000u;
  }
  return image;
}

QByteArray PngOf(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

TEST_F(CompanionOverDBus, TheReadingAndALargePictureInBandsComeWithThePressesToken) {
  FakeShell shell(address_, true);
  // The fake's current token has to match the one given to the companion below, or the calls are
  // answered as having no press behind them.
  shell.State().token = "press-9";
  shell.State().reading =
      R"({"desktop": [0, 0, 1920, 1080], "monitors": [[0, 0, 1920, 1080]], "cursor": [5, 6], "focus": 3,
          "windows": [{"id": 3, "pid": 10, "type": "NORMAL", "frame": [10, 20, 1610, 920], "shown": true,
                       "decorated": true}]})";
  // The bands below have 300, 300, 299 and 1 rows, 900 in all. The single last row catches a
  // reader that loses a short final band or takes all bands to be equally high.
  const QImage picture = NoisePicture(1600, 900);
  // As the shell sends it: bands of the full width one after another, the
  // last one shorter.
  for (const auto& [top, rows] : {std::pair{0, 300}, {300, 300}, {600, 299}, {899, 1}})
    shell.State().picture += PngOf(picture.copy(0, top, 1600, rows));
  // 65536 bytes is the usual capacity of a Linux pipe. With more than four times that much, the
  // picture arrives whole only if it is read while the shell is still writing.
  ASSERT_GT(shell.State().picture.size(), 4 * 65536);
  Companion companion(*bus_);
  companion.SetPressToken("press-9");
  GnomeScreenPlatform screen(companion);

  const platform::ScreenReading reading = screen.ReadScreen(0);
  EXPECT_EQ(reading.foregroundListedAs, 3u);
  EXPECT_EQ(reading.cursor.x, 5);
  const GrabbedImage grabbed = screen.GrabArea(Rect{10, 20, 1610, 920});
  // The rectangle goes to the shell as left, top, width and height: 1610 - 10 = 1600 and 920 - 20
  // = 900.
  EXPECT_EQ(shell.State().area, (std::vector<int>{10, 20, 1600, 900}));
  ASSERT_TRUE(grabbed.HasPixels());
  ASSERT_EQ(grabbed.width, 1600);
  ASSERT_EQ(grabbed.height, 900);
  EXPECT_EQ(grabbed.format.bitsPerPixel, 32);
  std::vector<std::uint8_t> row(std::size_t(grabbed.width) * 4);
  int wrong = 0;
  for (int y = 0; y < grabbed.height; ++y) {
    // Rows are read through the image's own converter, as its stored layout may differ from the
    // blue, green, red, 255 order compared below.
    grabbed.converter->ConvertRun(grabbed.Row(y), 0, row.data(), 0, grabbed.width);
    const auto* expected = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    for (int x = 0; x < grabbed.width; ++x) {
      const std::uint8_t* p = &row[std::size_t(x) * 4];
      // Mismatches are counted rather than reported one by one, as a broken picture could
      // otherwise print over a million failures.
      if (p[0] != qBlue(expected[x]) || p[1] != qGreen(expected[x]) || p[2] != qRed(expected[x]) || p[3] != 255)
        ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
}

// At a monitor scale above 1 the shell's picture has more pixels than the
// area has stage pixels: the capture gets it at the area's size.
TEST_F(CompanionOverDBus, APictureAtTheMonitorsScaleComesAtTheAreasSize) {
  FakeShell shell(address_, true);
  shell.State().token = "press-1";
  Companion companion(*bus_);
  companion.SetPressToken("press-1");
  GnomeScreenPlatform screen(companion);
  // Blocks of one colour, scale x scale pixels each: each is one pixel of the
  // area.
  const QRgb colours[] = {0xff102030u, 0xffa0b0c0u, 0xff00ff00u, 0xfffe0180u};
  // The area is 40 x 30 at each scale, while the shell's picture grows to 80 x 60 and then 120 x
  // 90.
  for (const int scale : {1, 2, 3}) {
    QImage picture(40 * scale, 30 * scale, QImage::Format_RGB32);
    // At scale 2 the picture's pixel (5, 3) lies in block (2, 1) and gets colour (2 + 1) % 4 = 3,
    // the one expected at pixel (2, 1) of the area. Neighbouring blocks differ, so a shift by one
    // block or a blend across an edge changes the result.
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, colours[(x / scale + y / scale) % 4]);
    shell.State().picture = PngOf(picture);
    const GrabbedImage grabbed = screen.GrabArea(Rect{100, 200, 140, 230});
    ASSERT_TRUE(grabbed.HasPixels()) << scale;
    ASSERT_EQ(grabbed.width, 40) << scale;
    ASSERT_EQ(grabbed.height, 30) << scale;
    std::vector<std::uint8_t> row(40 * 4);
    int wrong = 0;
    for (int y = 0; y < 30; ++y) {
      grabbed.converter->ConvertRun(grabbed.Row(y), 0, row.data(), 0, 40);
      for (int x = 0; x < 40; ++x) {
        const QRgb expected = colours[(x + y) % 4];
        const std::uint8_t* p = &row[std::size_t(x) * 4];
        if (p[0] != qBlue(expected) || p[1] != qGreen(expected) || p[2] != qRed(expected)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << scale;
  }
}

TEST_F(CompanionOverDBus, ARefusedAreaIsWhiteAndAStalePressOrAnotherCallerIsNamed) {
  FakeShell shell(address_, true);
  shell.State().token = "press-new";
  // The shell answers but reports that it took no picture. That must come back as an image without
  // pixels and not as an exception.
  shell.State().grabAreaDone = false;
  Companion companion(*bus_);
  companion.SetPressToken("press-new");
  GnomeScreenPlatform screen(companion);
  EXPECT_FALSE(screen.GrabArea(Rect{0, 0, 100, 100}).HasPixels());

  // Without an error name the fake judges the call by its token, so press-old fails by itself;
  // with one it answers with that D-Bus error although the token is right.
  struct Case {
    const char* token;
    std::optional<QString> error;
    std::string text;
  };
  for (const Case& c : {
           Case{"press-old", std::nullopt, kNoPress},
           Case{"press-new", QStringLiteral("org.vistrel.Companion1.Error.AccessDenied"), kAccessDenied},
       }) {
    shell.State().failWith = c.error;
    companion.SetPressToken(c.token);
    // Reading the screen and grabbing an area are separate calls, and both must turn the shell's
    // error into the same text.
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { screen.ReadScreen(0); }, [&] { screen.GrabArea(Rect{0, 0, 10, 10}); }}) {
      try {
        call();
        ADD_FAILURE() << c.token << ": no error";
      } catch (const CompanionError& e) {
        EXPECT_EQ(e.what(), c.text);
      }
    }
  }
}

TEST_F(CompanionOverDBus, TheClipboardGetsThePictureAsPngThroughThePipe) {
  FakeShell shell(address_, true);
  shell.State().token = "press-1";
  Companion companion(*bus_);
  companion.SetPressToken("press-1");
  libdeflate::PngEncoder png;
  GnomeClipboard clipboard(companion, png);

  EXPECT_FALSE(clipboard.PutPicture(nullptr));
  EXPECT_FALSE(clipboard.PutPicture(std::make_shared<Bitmap>()));
  // Neither a null picture nor one without a size may reach the shell, so what the clipboard held
  // before would stay.
  EXPECT_TRUE(shell.State().clipboard.isEmpty());

  auto picture = std::make_shared<Bitmap>(PixelFormat{32, {}});
  picture->SetSize(1200, 700);
  // Noise hardly compresses, so the PNG of 1200 x 700 pixels is again far larger than a pipe holds
  // and tests the sending direction.
  QRandomGenerator random(3);
  for (int y = 0; y < 700; ++y)
    for (int x = 0; x < 1200; ++x) picture->SetPixel(x, y, random.generate() | 0xff000000u);
  ASSERT_TRUE(clipboard.PutPicture(picture));
  // Converting to one known format makes the comparison independent of the channels the encoder
  // chose to write. Only the low 24 bits are compared below, which leaves alpha out.
  const QImage offered = QImage::fromData(shell.State().clipboard, "PNG").convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(offered.width(), 1200);
  ASSERT_EQ(offered.height(), 700);
  int wrong = 0;
  for (int y = 0; y < 700; ++y)
    for (int x = 0; x < 1200; ++x)
      if ((offered.pixel(x, y) & 0xffffffu) != (picture->Pixel(x, y) & 0xffffffu)) ++wrong;
  EXPECT_EQ(wrong, 0);
}

TEST_F(CompanionOverDBus, StartTurnsATurnedOffExtensionOnAndNamesWhatItCannotMend) {
  // The state is the number the shell reports for the extension, and none means the shell does not
  // know it. Only states 2 and 6 may lead to a call that turns it on.
  struct Case {
    const char* what;
    bool companionRuns;
    std::optional<double> state;
    std::string error;  // empty: starts
    int enableCalls;
  };
  for (const Case& c : {
           Case{"running", true, 1, "", 0},
           Case{"turned off", false, 2, "", 1},
           Case{"found, never turned on", false, 6, "", 1},
           Case{"installed during the session", false, std::nullopt, kLogOutAndIn, 0},
           Case{"another GNOME version", false, 4,
                "The Vistrel extension installed here is not made for GNOME Shell 51.1.\nVistrel supports GNOME 43 "
                "to 50: install the build made for this GNOME\nThe extension installed declares GNOME 45, 46",
                0},
           Case{"failed", false, 3, "The Vistrel GNOME Shell extension could not start: TypeError: x is undefined",
                0},
       }) {
    FakeShell shell(address_, c.companionRuns);
    shell.State().extensionState = c.state;
    // This version must turn up in the text expected for state 4, which shows that the message is
    // built from the shell's answer.
    shell.State().shellVersion = QStringLiteral("51.1");
    Companion companion(*bus_);
    std::vector<std::string> notes;
    // Both outcomes are checked in one place: a start that succeeds requires the expected error to
    // be empty, and a start that throws requires exactly that text.
    try {
      StartCompanion(companion, [&](const std::string& note) { notes.push_back(note); });
      EXPECT_EQ(c.error, "") << c.what << ": started";
      // An answer from Hello proves that the companion is really there after the start, also in
      // the cases where it first had to be turned on.
      EXPECT_EQ(companion.Hello().version, kCompanionVersion) << c.what;
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), c.error) << c.what;
    }
    EXPECT_EQ(shell.State().enableCalls, c.enableCalls) << c.what;
    // The user is told of the turning on exactly when it is tried, and once only.
    EXPECT_EQ(notes, c.enableCalls ? std::vector<std::string>{kEnablingExtension} : std::vector<std::string>{})
        << c.what;
  }
}

TEST_F(CompanionOverDBus, TheExtensionTurnedOffWhileItRunsIsToldOncePerTimeAndSoIsItsComingBack) {
  FakeShell shell(address_, true);
  Companion companion(*bus_);
  std::string told;
  const ExtensionWatch watch(companion, [&] { told += "off "; }, [&] { told += "on "; });
  // Another extension, passing states, off (twice), being turned on and
  // failing, on, off again, on.
  for (const auto& [uuid, state] : std::vector<std::pair<QString, double>>{
           {QStringLiteral("other@example.invalid"), 2},
           {QString::fromLatin1(kExtensionUuid), 8},
           {QString::fromLatin1(kExtensionUuid), 1},
           {QString::fromLatin1(kExtensionUuid), 7},
           {QString::fromLatin1(kExtensionUuid), 2},
           {QString::fromLatin1(kExtensionUuid), 8},
           {QString::fromLatin1(kExtensionUuid), 3},
           {QString::fromLatin1(kExtensionUuid), 8},
           {QString::fromLatin1(kExtensionUuid), 1},
           {QString::fromLatin1(kExtensionUuid), 1},
           {QString::fromLatin1(kExtensionUuid), 2},
           {QString::fromLatin1(kExtensionUuid), 1},
       })
    shell.ReportState(uuid, state);
  // The shell's answer comes after its signals on one connection: once it is
  // in, every signal waits in the loop's queue.
  companion.Hello();
  // Hands out the queued signals now. Without this the callbacks would not have run yet and the
  // text would still be empty.
  QCoreApplication::sendPostedEvents();
  // The other extension counts for nothing, and neither do the first 8 and 1, as the extension was
  // running already. Then 7, 2, 8 and 3 together make one "off", and the next 1 makes "on" while
  // its repeat adds nothing. The final 2 and 1 give the second pair.
  EXPECT_EQ(told, "off on off on ");
}

TEST_F(CompanionOverDBus, OnAgainTheExtensionGrabsEveryCombinationAnewAndNamesThoseItRefuses) {
  FakeShell shell(address_, true);
  Companion companion(*bus_);
  GnomeHotKeyPlatform hotKeys(companion, NameOfKey);
  std::vector<platform::WindowMessage> received;
  auto window = hotKeys.CreateMessageWindow([&](platform::WindowMessage& m) { received.push_back(m); });
  const PressSignal presses(companion, [&](std::uint32_t grab, const std::string& token) {
    hotKeys.Deliver(grab, token);
  });
  // These two take grabs 41 and 42, which are worthless once the extension has been turned off and
  // on.
  ASSERT_TRUE(hotKeys.RegisterHotKey(window->Handle(), 1, platform::kModControl, 0x70));
  ASSERT_TRUE(hotKeys.RegisterHotKey(window->Handle(), 2, platform::kModAlt, 0x2C));

  // The new extension numbers its grabs anew: 43 and 44.
  EXPECT_EQ(hotKeys.GrabAgain(), 2u);
  // Each combination was asked for twice, in the order of registration.
  EXPECT_EQ(shell.State().grabbed,
            (std::vector<std::string>{"<Control>F1", "<Alt>Print", "<Control>F1", "<Alt>Print"}));
  // Grab 44 is the second one for Alt+Print, so its press must arrive with identifier 2: the new
  // numbers have replaced the old ones.
  shell.Press(bus_->baseService(), 44, "press-1");
  ASSERT_TRUE(LoopUntil([&] { return received.size() == 1; }));
  EXPECT_EQ(received[0].wParam, 2u);

  // Alt+Print taken by another program while the extension was off.
  shell.State().refused = {"<Alt>Print"};
  try {
    // The error must come only after the other combinations were tried. Control+F1 gets grab 45 in
    // this round, and its press is used below to show that it is held in spite of the exception.
    hotKeys.GrabAgain();
    ADD_FAILURE() << "a refused combination was not named";
  } catch (const platform::HotKeysLost& lost) {
    ASSERT_EQ(lost.Keys().size(), 1u);
    EXPECT_EQ(lost.Keys()[0].modifiers, platform::kModAlt);
    EXPECT_EQ(lost.Keys()[0].key, 0x2Cu);
  }
  // What is held still reaches its window; the refused one is let go of
  // nothing when it is unregistered.
  shell.Press(bus_->baseService(), 45, "press-2");
  ASSERT_TRUE(LoopUntil([&] { return received.size() == 2; }));
  EXPECT_EQ(received[1].wParam, 1u);
  hotKeys.UnregisterHotKey(window->Handle(), 2);
  hotKeys.UnregisterHotKey(window->Handle(), 1);
  // Only 45 is released. Identifier 2 has no grab left, and the numbers 41 to 44 belonged to
  // earlier rounds, so letting them go now could hit a grab that is not ours.
  EXPECT_EQ(shell.State().ungrabbed, (std::vector<std::uint32_t>{45}));
}

TEST_F(CompanionOverDBus, WithoutAShellOnTheBusStartSaysSo) {
  // No FakeShell is made here, so the bus runs but nobody on it answers for the shell.
  Companion companion(*bus_);
  try {
    StartCompanion(companion, [](const std::string&) {});
    ADD_FAILURE() << "started without a shell";
  } catch (const Error& e) {
    EXPECT_EQ(e.what(), std::string(kShellNotOnBus));
  }
}

}  // namespace
}  // namespace vistrel::gnome

int main(int argc, char** argv) {
  // Qt's event loop, on which signal delivery and LoopUntil depend, needs the application object.
  // It is made once, before any test, and outlives them all, which is why the program has a main
  // of its own.
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

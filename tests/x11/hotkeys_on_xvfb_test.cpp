// System-wide hotkeys on a real X server: a private Xvfb with openbox, keys
// typed with xdotool (XTest), real programs holding the keyboard with their
// menus open, and other X clients competing for the same combination.

// GoogleTest before the X headers: their None and Bool macros break it.
#include <gtest/gtest.h>

#include "platform/x11/hotkey_platform.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "hotkeys/cool_keys.h"
#include "platform/x11/display.h"
#include "platform/x11/error_trap.h"
#include "platform/x11/key_positions.h"
#include "support/child_process.h"
#include "support/errors.h"
#include "support/private_display.h"

namespace vistrel::x11 {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kVkF1 = 0x70;
// Xvfb's keyboard map puts Num Lock on Mod2 (checked where it matters).
constexpr unsigned kNumLockMask = Mod2Mask;

class XvfbEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { display_ = std::make_unique<testing::PrivateDisplay>(true); }
  void TearDown() override { display_.reset(); }

 private:
  std::unique_ptr<testing::PrivateDisplay> display_;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

void Type(const std::string& keys) {
  ASSERT_EQ(std::system(("xdotool " + keys).c_str()), 0) << keys;
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = 5s) {
  const auto end = Clock::now() + limit;
  while (!condition()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// Whether some client holds the keyboard (or the pointer): asked by trying
// to take it from a connection of our own.
bool KeyboardHeld() {
  Display probe;
  const int status = XGrabKeyboard(probe.Get(), probe.Root(), False, GrabModeAsync,
                                   GrabModeAsync, CurrentTime);
  if (status == GrabSuccess) XUngrabKeyboard(probe.Get(), CurrentTime);
  XSync(probe.Get(), False);
  return status == AlreadyGrabbed;
}

bool PointerHeld() {
  Display probe;
  const int status = XGrabPointer(probe.Get(), probe.Root(), False, ButtonPressMask, GrabModeAsync,
                                  GrabModeAsync, None, None, CurrentTime);
  if (status == GrabSuccess) XUngrabPointer(probe.Get(), CurrentTime);
  XSync(probe.Get(), False);
  return status == AlreadyGrabbed;
}

KeyCode F1(const Display& client) { return XKeysymToKeycode(client.Get(), XK_F1); }

// Another client's passive grab of Ctrl+F1 under each of the modifier mixes;
// true when the server granted every one.
bool GrabCtrlF1(const Display& client, const std::vector<unsigned>& masks) {
  ErrorTrap trap(client.Get());
  for (const unsigned mask : masks)
    XGrabKey(client.Get(), F1(client), mask, client.Root(), False, GrabModeAsync, GrabModeAsync);
  return trap.Sync();
}

// Ctrl under every mix of the modifiers a lock key can sit on: a client that
// gets all of them knows nobody else holds Ctrl+F1 in any form.
std::vector<unsigned> EveryLockMix() {
  std::vector<unsigned> masks;
  const unsigned locks[] = {LockMask, Mod2Mask, Mod3Mask, Mod5Mask};
  for (unsigned subset = 0; subset < 16; ++subset) {
    unsigned mask = ControlMask;
    for (unsigned bit = 0; bit < 4; ++bit)
      if (subset & (1u << bit)) mask |= locks[bit];
    masks.push_back(mask);
  }
  return masks;
}

unsigned LockedModifiers() {
  Display probe;
  XkbStateRec state{};
  XkbGetState(probe.Get(), XkbUseCoreKbd, &state);
  return state.locked_mods;
}

class HotKeysOnX : public ::testing::Test {
 public:
  void SetUp() override { HotKeyIdCounter = kFirstHotKeyId; }

  THotKeyEvent Counter() {
    return [this] { ++fired; };
  }

  // Services the connection as the program's event loop does.
  void Pump(std::chrono::milliseconds duration) {
    const auto end = Clock::now() + duration;
    while (Clock::now() < end) {
      if (!platform->HasQueuedEvents()) {
        pollfd readable{display.ConnectionFd(), POLLIN, 0};
        poll(&readable, 1, 20);
      }
      platform->DispatchPendingEvents();
    }
  }

  // The number of firings once `expected` is reached (or 3 s have passed),
  // after a further while in which a second firing of a press would show.
  int Settle(int expected) {
    const auto end = Clock::now() + 3s;
    while (fired < expected && Clock::now() < end) Pump(20ms);
    Pump(400ms);
    return fired;
  }

  Display display;
  std::unique_ptr<X11HotKeyPlatform> platform = std::make_unique<X11HotKeyPlatform>(display);
  std::unique_ptr<TCoolKeys> registry = std::make_unique<TCoolKeys>(*platform);
  int fired = 0;
};

TEST_F(HotKeysOnX, EachPressFiresOnceAndOtherCombinationsOfTheKeyDoNot) {
  ASSERT_TRUE(platform->ReadsRawKeyEvents());
  ASSERT_EQ(registry->Add(kCtrlBit, kVkF1, Counter()), 0);
  Type("key ctrl+F1");
  EXPECT_EQ(Settle(1), 1);
  Type("key ctrl+F1");
  EXPECT_EQ(Settle(2), 2);
  Type("key F1 ctrl+shift+F1 alt+F1 ctrl+F2");
  EXPECT_EQ(Settle(2), 2);
}

TEST_F(HotKeysOnX, HoldingTheCombinationDownFiresOnce) {
  ASSERT_EQ(registry->Add(kCtrlBit, kVkF1, Counter()), 0);
  Type("keydown ctrl+F1");
  Pump(1500ms);  // well past the server's auto-repeat delay
  Type("keyup ctrl+F1");
  EXPECT_EQ(Settle(1), 1);
}

TEST_F(HotKeysOnX, LockKeysOnStillFireOnceAndTheirMixIsHeldToo) {
  struct Case { const char* keys; unsigned locked; };
  ASSERT_EQ(registry->Add(kCtrlBit, kVkF1, Counter()), 0);
  int expected = 0;
  for (const Case c : {Case{"Caps_Lock", LockMask}, Case{"Num_Lock", kNumLockMask},
                       Case{"Caps_Lock Num_Lock", LockMask | kNumLockMask}}) {
    Type(std::string("key ") + c.keys);
    ASSERT_EQ(LockedModifiers(), c.locked) << c.keys;
    Display other;
    EXPECT_FALSE(GrabCtrlF1(other, {ControlMask | c.locked})) << c.keys << ": not grabbed by us";
    Type("key ctrl+F1");
    EXPECT_EQ(Settle(++expected), expected) << c.keys;
    Type(std::string("key ") + c.keys);  // off again
    ASSERT_EQ(LockedModifiers(), 0u);
  }
}

TEST_F(HotKeysOnX, ACombinationAnotherClientHoldsIsRefusedAndNothingOfItStaysGrabbed) {
  // The other client holds the plain combination, or only its Num Lock form,
  // which our registration reaches after it has grabbed other forms.
  for (const unsigned held : {unsigned{ControlMask}, ControlMask | kNumLockMask}) {
    auto other = std::make_unique<Display>();
    ASSERT_TRUE(GrabCtrlF1(*other, {held}));
    EXPECT_EQ(registry->Add(kCtrlBit, kVkF1, Counter()), -1) << held;
    EXPECT_EQ(registry->Count(), 0);
    Type("key ctrl+F1");
    EXPECT_EQ(Settle(0), 0) << held;
    other.reset();  // its grab goes with it
    Display third;
    EXPECT_TRUE(GrabCtrlF1(third, EveryLockMix())) << held << ": something stayed grabbed";
  }
}

TEST_F(HotKeysOnX, ACombinationThisProgramHoldsIsRefusedAgainAndTheFirstKeepsFiring) {
  int second = 0;
  ASSERT_EQ(registry->Add(kCtrlBit, kVkF1, Counter()), 0);
  EXPECT_EQ(registry->Add(kCtrlBit, kVkF1, [&second] { ++second; }), -1);
  Type("key ctrl+F1");
  EXPECT_EQ(Settle(1), 1);
  EXPECT_EQ(second, 0);
}

void ExpectCtrlF1Held(const char* name) {
  Display other;
  EXPECT_FALSE(GrabCtrlF1(other, {ControlMask})) << name << ": not held before the release";
}

TEST_F(HotKeysOnX, ReleasedHotkeysCanBeTakenByAnotherClient) {
  struct Case { const char* name; std::function<void(HotKeysOnX&, const char*)> holdAndRelease; };
  const Case cases[] = {
      {"Delete",
       [](HotKeysOnX& t, const char* name) {
         ASSERT_EQ(t.registry->Add(kCtrlBit, kVkF1, t.Counter()), 0);
         ExpectCtrlF1Held(name);
         t.registry->Delete(0);
       }},
      {"registry destroyed",
       [](HotKeysOnX& t, const char* name) {
         ASSERT_EQ(t.registry->Add(kCtrlBit, kVkF1, t.Counter()), 0);
         ExpectCtrlF1Held(name);
         t.registry.reset();
       }},
      {"message window destroyed with its hotkey registered",
       [](HotKeysOnX& t, const char* name) {
         auto window = t.platform->CreateMessageWindow([](platform::WindowMessage&) {});
         ASSERT_TRUE(t.platform->RegisterHotKey(window->Handle(), 7, platform::kModControl, kVkF1));
         ExpectCtrlF1Held(name);
         window.reset();
       }},
  };
  for (const Case& c : cases) {
    registry = std::make_unique<TCoolKeys>(*platform);
    c.holdAndRelease(*this, c.name);
    Display other;
    EXPECT_TRUE(GrabCtrlF1(other, EveryLockMix())) << c.name;
  }
}

TEST_F(HotKeysOnX, KeysOfEveryKindFireThroughTheServersKeyboardMap) {
  struct Case { std::uint32_t virtualKey; TShiftState shift; const char* typed; };
  const Case cases[] = {
      {'A', kCtrlBit | kAltBit, "ctrl+alt+a"},
      {'5', kCtrlBit, "ctrl+5"},
      {0x67 /* VK_NUMPAD7 */, kCtrlBit, "ctrl+KP_Home"},  // the same key, Num Lock off
      {0x24 /* VK_HOME */, kCtrlBit | kShiftBit, "ctrl+shift+Home"},
      {0xBC /* VK_OEM_COMMA */, kAltBit, "alt+comma"},
      {0x7B /* VK_F12 */, kShiftBit, "shift+F12"},
      {0x2C /* VK_SNAPSHOT */, kCtrlBit, "ctrl+Print"},
  };
  int expected = 0;
  for (const Case& c : cases) {
    ASSERT_EQ(registry->Add(c.shift, c.virtualKey, Counter()), 0) << c.typed;
    Type(std::string("key ") + c.typed);
    EXPECT_EQ(Settle(++expected), expected) << c.typed;
    registry->Delete(0);
  }
}

// A press of keycode with the modifier keys given, through XTest, as a
// keyboard that sends that keycode makes it.
void PressKeycode(const std::vector<KeySym>& modifiers, KeyCode keycode) {
  Display keyboard;
  std::vector<KeyCode> held;
  for (const KeySym modifier : modifiers) held.push_back(XKeysymToKeycode(keyboard.Get(), modifier));
  for (const KeyCode key : held) XTestFakeKeyEvent(keyboard.Get(), key, True, CurrentTime);
  XTestFakeKeyEvent(keyboard.Get(), keycode, True, CurrentTime);
  XTestFakeKeyEvent(keyboard.Get(), keycode, False, CurrentTime);
  for (auto key = held.rbegin(); key != held.rend(); ++key)
    XTestFakeKeyEvent(keyboard.Get(), *key, False, CurrentTime);
  XSync(keyboard.Get(), False);
}

// The standard keyboard maps give Print on two keycodes (107 and 218): a
// keyboard may send either.
TEST_F(HotKeysOnX, EveryKeycodeThatGivesTheKeyFires) {
  const std::vector<KeyCode> prints = KeycodesOf(display.Get(), XK_Print);
  ASSERT_GE(prints.size(), 2u) << "the server's map has Print on one keycode only";
  ASSERT_EQ(registry->Add(kCtrlBit, 0x2C /* VK_SNAPSHOT */, Counter()), 0);
  int expected = 0;
  for (const KeyCode keycode : prints) {
    PressKeycode({XK_Control_L}, keycode);
    EXPECT_EQ(Settle(++expected), expected) << "keycode " << int(keycode);
  }
}

// Under a layout that gives no Latin letter (Russian alone), Ctrl+Shift+S
// sits where S is on a US keyboard, as Windows keeps it on the key.
TEST_F(HotKeysOnX, ALetterNoKeyGivesIsTakenAtItsUsPosition) {
  ASSERT_EQ(std::system("setxkbmap ru"), 0);
  ASSERT_TRUE(WaitFor([&] {
    Display probe;
    return XKeysymToKeycode(probe.Get(), XK_s) == 0;
  })) << "the layout still gives s";
  registry = std::make_unique<TCoolKeys>(*platform);
  ASSERT_EQ(registry->Add(kCtrlBit | kShiftBit, 'S', Counter()), 0);
  const KeyCode sKey = KeycodeAtPosition(display.Get(), "AC02");
  ASSERT_NE(sKey, 0);
  PressKeycode({XK_Control_L, XK_Shift_L}, sKey);
  EXPECT_EQ(Settle(1), 1);
  registry.reset();
  ASSERT_EQ(std::system("setxkbmap us"), 0);
}

TEST_F(HotKeysOnX, AHandlersErrorReachesTheCallerAndTheNextPressStillArrives) {
  ASSERT_EQ(registry->Add(kCtrlBit, kVkF1, [this] {
    if (++fired == 1) throw Error("the first capture failed");
  }), 0);
  Type("key ctrl+F1");
  Type("key ctrl+F1");
  pollfd readable{display.ConnectionFd(), POLLIN, 0};
  ASSERT_EQ(poll(&readable, 1, 3000), 1);
  std::this_thread::sleep_for(200ms);  // both presses on the socket
  EXPECT_THROW(platform->DispatchPendingEvents(), Error);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(Settle(2), 2);
}

// A client of the test's own whose window holds the keyboard focus: the
// focus on a child of an override-redirect top-level window (no window
// manager moves it), as GTK keeps it on a child of its own. It counts the
// focus losses of the top-level window (those that make Firefox roll up its
// popups) and the presses of F1 that reach the focused window.
class FocusedClient {
 public:
  FocusedClient() {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    top = XCreateWindow(client.Get(), client.Root(), 10, 10, 200, 100, 0, CopyFromParent,
                        InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
    focus = XCreateSimpleWindow(client.Get(), top, 0, 0, 200, 100, 0, 0, 0);
    XSelectInput(client.Get(), top, FocusChangeMask);
    XSelectInput(client.Get(), focus, KeyPressMask);
    XMapWindow(client.Get(), focus);
    XMapWindow(client.Get(), top);
    XSync(client.Get(), False);
    TakeFocus();
  }
  FocusedClient(const FocusedClient&) = delete;
  FocusedClient& operator=(const FocusedClient&) = delete;

  void TakeFocus() {
    XSetInputFocus(client.Get(), focus, RevertToParent, CurrentTime);
    XSync(client.Get(), False);
    Count();
    topFocusOuts = 0;
  }

  // Reads what arrived since the last look.
  void Count() {
    while (XPending(client.Get()) > 0) {
      XEvent event;
      XNextEvent(client.Get(), &event);
      if (event.type == FocusOut && event.xfocus.window == top) ++topFocusOuts;
      if (event.type == KeyPress && event.xkey.window == focus && event.xkey.keycode == F1(client))
        ++f1Presses;
    }
  }

  Display client;
  ::Window top = None;
  ::Window focus = None;
  int topFocusOuts = 0;
  int f1Presses = 0;
};

// Whether another client's try of Ctrl+F1 under the mask on the window is
// refused: someone holds it there. A granted try ends with its connection.
bool CtrlF1HeldOn(::Window window, unsigned mask = ControlMask) {
  Display other;
  ErrorTrap trap(other.Get());
  XGrabKey(other.Get(), F1(other), mask, window, False, GrabModeAsync, GrabModeAsync);
  return !trap.Sync() && trap.FirstErrorCode() == BadAccess;
}

class HotKeysWhileTheirModifiersAreDown : public HotKeysOnX {
 public:
  void TearDown() override {
    [[maybe_unused]] const int status = std::system("xdotool keyup ctrl");
    registry.reset();
  }

  bool PumpUntil(const std::function<bool()>& condition) {
    const auto end = Clock::now() + 5s;
    while (!condition()) {
      if (Clock::now() > end) return false;
      Pump(20ms);
    }
    return true;
  }

  ::Window Root() const { return display.Root(); }

  static ::Window FocusNow() {
    Display probe;
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(probe.Get(), &focus, &revert);
    return focus == PointerRoot || focus == None ? probe.Root() : focus;
  }
};

TEST_F(HotKeysWhileTheirModifiersAreDown, APressIsTakenOnTheFocusedWindowAndMovesNoFocus) {
  ASSERT_EQ(registry->Add(kCtrlBit, kVkF1, Counter()), 0);
  FocusedClient program;
  Type("keydown ctrl");
  ASSERT_TRUE(PumpUntil([&] { return CtrlF1HeldOn(program.focus); }))
      << "Ctrl+F1 is not held on the focused window while Ctrl is down";
  EXPECT_FALSE(CtrlF1HeldOn(Root())) << "the root's Ctrl+F1 would win over the focused window's";
  EXPECT_TRUE(CtrlF1HeldOn(Root(), ControlMask | kNumLockMask)) << "the other lock mixes stay on the root";
  Type("key F1");
  EXPECT_EQ(Settle(1), 1);
  Type("keyup ctrl");
  EXPECT_TRUE(PumpUntil([&] { return CtrlF1HeldOn(Root()); })) << "Ctrl+F1 is not back on the root";
  EXPECT_FALSE(CtrlF1HeldOn(program.focus)) << "Ctrl+F1 stays grabbed on the focused window";
  program.Count();
  EXPECT_EQ(program.topFocusOuts, 0) << "the press moved the keyboard focus";
  EXPECT_EQ(program.f1Presses, 0) << "the press reached the focused window";
  // Typed fast, the press may come before the move: it fires all the same.
  Type("key ctrl+F1");
  EXPECT_EQ(Settle(2), 2);
}

TEST_F(HotKeysWhileTheirModifiersAreDown, TheMixInEffectUnderTheLockKeysIsTheOneThatMoves) {
  ASSERT_EQ(registry->Add(kCtrlBit, kVkF1, Counter()), 0);
  FocusedClient program;
  Type("key Num_Lock");
  ASSERT_EQ(LockedModifiers(), kNumLockMask);
  Type("keydown ctrl");
  EXPECT_TRUE(PumpUntil([&] { return CtrlF1HeldOn(program.focus, ControlMask | kNumLockMask); }));
  EXPECT_TRUE(CtrlF1HeldOn(Root())) << "a mix not in effect left the root";
  Type("key F1");
  EXPECT_EQ(Settle(1), 1);
  Type("keyup ctrl");
  EXPECT_TRUE(PumpUntil([&] { return CtrlF1HeldOn(Root(), ControlMask | kNumLockMask); }));
  Type("key Num_Lock");
  program.Count();
  EXPECT_EQ(program.topFocusOuts, 0);
  EXPECT_EQ(program.f1Presses, 0);
}

TEST_F(HotKeysWhileTheirModifiersAreDown, TheGrabFollowsTheFocusToAnotherWindow) {
  ASSERT_EQ(registry->Add(kCtrlBit, kVkF1, Counter()), 0);
  FocusedClient first;
  FocusedClient second;
  first.TakeFocus();
  Type("keydown ctrl");
  ASSERT_TRUE(PumpUntil([&] { return CtrlF1HeldOn(first.focus); }));
  second.TakeFocus();
  EXPECT_TRUE(PumpUntil([&] { return CtrlF1HeldOn(second.focus); }))
      << "Ctrl+F1 did not follow the focus";
  EXPECT_FALSE(CtrlF1HeldOn(first.focus));
  EXPECT_FALSE(CtrlF1HeldOn(Root()));
  Type("key F1");
  EXPECT_EQ(Settle(1), 1);
  Type("keyup ctrl");
  EXPECT_TRUE(PumpUntil([&] { return CtrlF1HeldOn(Root()); }));
  EXPECT_FALSE(CtrlF1HeldOn(second.focus));
  second.Count();
  EXPECT_EQ(second.topFocusOuts, 0);
  EXPECT_EQ(second.f1Presses, 0);
}

TEST_F(HotKeysWhileTheirModifiersAreDown, TheFocusedWindowGoneTheGrabComesBackToTheRoot) {
  ASSERT_EQ(registry->Add(kCtrlBit, kVkF1, Counter()), 0);
  auto program = std::make_unique<FocusedClient>();
  Type("keydown ctrl");
  ASSERT_TRUE(PumpUntil([&] { return CtrlF1HeldOn(program->focus); }));
  // Its windows go with its connection; the focus reverts to the root, where
  // the window manager may put it on a window of its own.
  program.reset();
  EXPECT_TRUE(PumpUntil([&] { return CtrlF1HeldOn(Root()) || CtrlF1HeldOn(FocusNow()); }))
      << "Ctrl+F1 is held neither on the root nor on the window with the focus now";
  Type("key F1");
  EXPECT_EQ(Settle(1), 1);
}

TEST_F(HotKeysWhileTheirModifiersAreDown, ACombinationAnotherClientTakesOnTheRootMeanwhileIsLost) {
  ASSERT_EQ(registry->Add(kCtrlBit, kVkF1, Counter()), 0);
  FocusedClient program;
  Type("keydown ctrl");
  ASSERT_TRUE(PumpUntil([&] { return CtrlF1HeldOn(program.focus); }));
  auto holder = std::make_unique<Display>();
  ASSERT_TRUE(GrabCtrlF1(*holder, {ControlMask}));
  Type("keyup ctrl");
  std::optional<platform::HotKeysLost> lost;
  const auto end = Clock::now() + 5s;
  while (!lost && Clock::now() < end) {
    try {
      Pump(50ms);
    } catch (const platform::HotKeysLost& raised) {
      lost = raised;
    }
  }
  ASSERT_TRUE(lost.has_value()) << "the loss was not raised";
  ASSERT_EQ(lost->Keys().size(), 1u);
  EXPECT_EQ(lost->Keys()[0].modifiers, platform::kModControl);
  EXPECT_EQ(lost->Keys()[0].key, kVkF1);
  EXPECT_FALSE(CtrlF1HeldOn(program.focus)) << "Ctrl+F1 stays grabbed on the focused window";
  holder.reset();
  Display third;
  EXPECT_TRUE(GrabCtrlF1(third, EveryLockMix())) << "something of the lost combination stayed grabbed";
}

// Another client's passive grab of Ctrl on a keycode under each mask; true
// when the server granted every one.
bool GrabCtrlKeycode(const Display& client, KeyCode keycode, const std::vector<unsigned>& masks) {
  ErrorTrap trap(client.Get());
  for (const unsigned mask : masks)
    XGrabKey(client.Get(), keycode, mask, client.Root(), False, GrabModeAsync, GrabModeAsync);
  return trap.Sync();
}

// A keycode that gives no keysym on the server's keyboard.
KeyCode UnusedKeycode() {
  Display probe;
  int first = 0, last = 0, perKey = 0;
  XDisplayKeycodes(probe.Get(), &first, &last);
  for (int keycode = first + 1; keycode <= last; ++keycode) {
    KeySym* syms = XGetKeyboardMapping(probe.Get(), static_cast<KeyCode>(keycode), 1, &perKey);
    bool empty = true;
    for (int i = 0; i < perKey; ++i) empty = empty && syms[i] == NoSymbol;
    XFree(syms);
    if (empty) return static_cast<KeyCode>(keycode);
  }
  return 0;
}

void XModmap(const std::string& expressions) {
  ASSERT_EQ(std::system(("xmodmap " + expressions).c_str()), 0) << expressions;
}

// The keyboard map as xmodmap gives it back for one keycode ("keycode 67 = F1 ...").
std::string KeycodeLine(KeyCode keycode) {
  std::string line = testing::RunAndRead("xmodmap -pke | grep -E '^keycode +" +
                                         std::to_string(keycode) + " ='");
  while (!line.empty() && line.back() == '\n') line.pop_back();
  return line;
}

// The hotkey's key moved to another keycode with xmodmap (F1 from its own key
// to one that gave nothing, and F20, which the server's map lacks, onto F1's
// old key so that xdotool can still press it); the map is put back after.
class HotKeysAcrossAKeyboardMappingChange : public HotKeysOnX {
 public:
  void SetUp() override {
    HotKeysOnX::SetUp();
    Display probe;
    oldKeycode = XKeysymToKeycode(probe.Get(), XK_F1);
    newKeycode = UnusedKeycode();
    ASSERT_NE(oldKeycode, 0);
    ASSERT_NE(newKeycode, 0);
    ASSERT_EQ(XKeysymToKeycode(probe.Get(), XK_F20), 0) << "F20 must be free to stand for the old key";
    oldLine = KeycodeLine(oldKeycode);
    ASSERT_FALSE(oldLine.empty());
  }
  void TearDown() override {
    XModmap("-e 'keycode " + std::to_string(newKeycode) + " =' -e '" + oldLine + "'");
    registry.reset();  // released while the platform still services its window
  }

  void MoveF1() {
    XModmap("-e 'keycode " + std::to_string(oldKeycode) + " = F20' -e 'keycode " +
            std::to_string(newKeycode) + " = F1'");
  }

  // Services the connection until the keyboard mapping change has been
  // followed: our grab shows on the new keycode, or the change raised.
  std::optional<platform::HotKeysLost> PumpUntilRegrabbed() {
    const auto end = Clock::now() + 5s;
    while (Clock::now() < end) {
      try {
        Pump(50ms);
      } catch (const platform::HotKeysLost& lost) {
        return lost;
      }
      Display other;
      if (!GrabCtrlKeycode(other, newKeycode, {ControlMask})) break;
    }
    Pump(200ms);  // the rest of the change's notifications
    return std::nullopt;
  }

  KeyCode oldKeycode = 0;
  KeyCode newKeycode = 0;
  std::string oldLine;
};

TEST_F(HotKeysAcrossAKeyboardMappingChange, TheHotkeyFollowsItsKeyAndTheOldKeycodeIsLetGo) {
  ASSERT_EQ(registry->Add(kCtrlBit, kVkF1, Counter()), 0);
  MoveF1();
  EXPECT_FALSE(PumpUntilRegrabbed().has_value());
  Display other;
  EXPECT_FALSE(GrabCtrlKeycode(other, newKeycode, {ControlMask, ControlMask | kNumLockMask}))
      << "Ctrl+F1 is not held on its new keycode";
  EXPECT_TRUE(GrabCtrlKeycode(other, oldKeycode, EveryLockMix())) << "the old keycode is still held";
  XUngrabKey(other.Get(), AnyKey, AnyModifier, other.Root());
  XSync(other.Get(), False);

  Type("key ctrl+F20");  // the old keycode
  EXPECT_EQ(Settle(0), 0);
  Type("key ctrl+F1");
  EXPECT_EQ(Settle(1), 1);
}

TEST_F(HotKeysAcrossAKeyboardMappingChange, NumLockMovedToAnotherModifierStillFires) {
  ASSERT_EQ(registry->Add(kCtrlBit, kVkF1, Counter()), 0);
  XModmap("-e 'clear mod2' -e 'add mod3 = Num_Lock'");
  const auto end = Clock::now() + 5s;
  bool heldUnderMod3 = false;
  while (!heldUnderMod3 && Clock::now() < end) {
    Pump(50ms);
    Display other;
    heldUnderMod3 = !GrabCtrlF1(other, {ControlMask | Mod3Mask});
  }
  EXPECT_TRUE(heldUnderMod3) << "Ctrl+F1 is not held under Num Lock's new modifier";
  Type("key Num_Lock");
  EXPECT_EQ(LockedModifiers(), unsigned{Mod3Mask});
  Type("key ctrl+F1");
  EXPECT_EQ(Settle(1), 1);
  Type("key Num_Lock");
  XModmap("-e 'clear mod3' -e 'add mod2 = Num_Lock'");
  Pump(300ms);
}

TEST_F(HotKeysAcrossAKeyboardMappingChange, ARefusalOnTheNewKeyIsRaisedAndTheHotkeyComesBackWhenFree) {
  ASSERT_EQ(registry->Add(kCtrlBit, kVkF1, Counter()), 0);
  auto holder = std::make_unique<Display>();
  ASSERT_TRUE(GrabCtrlKeycode(*holder, newKeycode, {ControlMask}));
  MoveF1();
  const std::optional<platform::HotKeysLost> lost = PumpUntilRegrabbed();
  ASSERT_TRUE(lost.has_value()) << "the refusal was not raised";
  ASSERT_EQ(lost->Keys().size(), 1u);
  EXPECT_EQ(lost->Keys()[0].modifiers, platform::kModControl);
  EXPECT_EQ(lost->Keys()[0].key, kVkF1);
  Type("key ctrl+F1");  // goes to the holder; its raw event must not fire either
  EXPECT_EQ(Settle(0), 0);
  holder.reset();
  {
    Display other;
    EXPECT_TRUE(GrabCtrlKeycode(other, oldKeycode, EveryLockMix())) << "the old keycode is still held";
  }

  // The next change finds the combination free: no new refusal, and it fires.
  XModmap("-e 'keycode " + std::to_string(oldKeycode) + " = F20'");
  EXPECT_FALSE(PumpUntilRegrabbed().has_value());
  Type("key ctrl+F1");
  EXPECT_EQ(Settle(1), 1);
}

// A program with a menu, how to open it, and what the open menu holds.
struct MenuCase {
  const char* name;
  std::vector<std::string> program;  // empty: the window manager's own menu
  const char* windowName;
  std::string open;   // xdotool arguments; WINDOW stands for the program's window
  std::string close;
  bool holdsKeyboard;
};

// Test names and failure messages show the program, not the bytes.
void PrintTo(const MenuCase& menu, std::ostream* out) { *out << menu.name; }

std::string WithWindow(std::string command, const std::string& window) {
  for (std::size_t at; (at = command.find("WINDOW")) != std::string::npos;)
    command.replace(at, 6, window);
  return command;
}

class HotKeysWhileAMenuIsOpen : public HotKeysOnX,
                                public ::testing::WithParamInterface<MenuCase> {};

TEST_P(HotKeysWhileAMenuIsOpen, PressFiresOnceAndTheMenuStaysOpen) {
  const MenuCase& c = GetParam();
  ASSERT_EQ(registry->Add(kCtrlBit, kVkF1, Counter()), 0);
  std::unique_ptr<testing::ChildProcess> program;
  std::string window;
  if (!c.program.empty()) {
    program = std::make_unique<testing::ChildProcess>(c.program);
    window = testing::RunAndRead(std::string("timeout 20 xdotool search --sync --onlyvisible --name '^") +
                                 c.windowName + "$' | head -n 1");
    while (!window.empty() && window.back() == '\n') window.pop_back();
    ASSERT_FALSE(window.empty()) << c.name << " shows no window";
    std::this_thread::sleep_for(500ms);  // drawn and ready for clicks
  }
  const auto menuOpen = [&] { return c.holdsKeyboard ? KeyboardHeld() : PointerHeld(); };
  ASSERT_FALSE(KeyboardHeld());
  // A program (openbox above all) may take a click before it answers clicks.
  bool opened = false;
  for (int attempt = 0; attempt < 4 && !opened; ++attempt) {
    Type(WithWindow(c.open, window));
    opened = WaitFor(menuOpen, 1500ms);
  }
  ASSERT_TRUE(opened) << c.name << ": the menu did not open";

  Type("key F1 ctrl+shift+F1");
  EXPECT_EQ(Settle(0), 0) << c.name;
  Type("key ctrl+F1");
  EXPECT_EQ(Settle(1), 1) << c.name;
  EXPECT_TRUE(menuOpen()) << c.name << ": the menu closed";

  Type(WithWindow(c.close, window));
  program.reset();
  EXPECT_TRUE(WaitFor([] { return !KeyboardHeld() && !PointerHeld(); })) << c.name;
}

const MenuCase kMenus[] = {
    {"GtkMenuBar", {"gtk3-demo", "--run", "menus"}, "Menus",
     "mousemove --window WINDOW 18 12 click 1", "key Escape", true},
    {"QtMenuBar", {"/usr/lib/x86_64-linux-gnu/qt5/examples/widgets/mainwindows/menus/menus"},
     "Menus", "mousemove --window WINDOW 15 10 click 1", "key Escape", true},
    {"OpenboxDesktopMenu", {}, "", "mousemove 900 700 click 3", "key Escape", true},
    // Xt menus hold only the pointer, while the button stays down.
    {"XtermMenu", {"xterm", "-title", "vistrel-xterm", "-geometry", "40x10+100+100"},
     "vistrel-xterm", "mousemove --window WINDOW 60 60 keydown ctrl mousedown 1 keyup ctrl",
     "mousemove 1000 10 mouseup 1", false},
};

INSTANTIATE_TEST_SUITE_P(Programs, HotKeysWhileAMenuIsOpen, ::testing::ValuesIn(kMenus),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vistrel::x11

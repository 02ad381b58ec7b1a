// The application object and the program's start-up and shutdown, run for
// real under Wine: error boxes are the system's own, read and closed from a
// second thread the way a user would see and dismiss them.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/app_texts.h"
#include "app/win32/application.h"
#include "app/win32/program.h"
#include "hotkeys/cool_keys.h"
#include "platform/win32/hotkey_platform.h"
#include "platform/win32/pending_error.h"
#include "platform/win32/text.h"
#include "support/errors.h"
#include "ui/win32/form1.h"

namespace vistrel {
namespace {

// What an error box showed.
struct SeenBox {
  HWND owner = nullptr;
  std::wstring caption;
  std::wstring text;
  std::vector<int> buttons;  // identifiers of the visible buttons
  bool stopIcon = false;
};

// Watches the GUI thread for message boxes, notes what each shows and
// presses its OK button, until destroyed. Once a box is gone (its modal loop
// has ended with it), afterEach runs with the number of boxes seen so far.
class ErrorBoxWatcher {
 public:
  explicit ErrorBoxWatcher(std::function<void(std::size_t)> afterEach = nullptr)
      : guiThread_(::GetCurrentThreadId()), afterEach_(std::move(afterEach)), thread_([this] { Watch(); }) {}
  ~ErrorBoxWatcher() {
    stop_ = true;
    thread_.join();
  }

  std::vector<SeenBox> Boxes() {
    const std::lock_guard lock(mutex_);
    return boxes_;
  }

 private:
  void Watch() {
    while (!stop_) {
      ::EnumThreadWindows(guiThread_, &Visit, reinterpret_cast<LPARAM>(this));
      ::Sleep(20);
    }
  }

  static BOOL CALLBACK Visit(HWND window, LPARAM self) {
    reinterpret_cast<ErrorBoxWatcher*>(self)->Consider(window);
    return TRUE;
  }

  void Consider(HWND window) {
    wchar_t className[64] = {};
    ::GetClassNameW(window, className, 64);
    if (std::wstring(className) != L"#32770" || !::IsWindowVisible(window) || handled_.count(window)) return;
    handled_.insert(window);
    SeenBox box;
    box.owner = ::GetWindow(window, GW_OWNER);
    wchar_t text[512] = {};
    ::GetWindowTextW(window, text, 512);
    box.caption = text;
    HWND ok = nullptr;
    for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      ::GetClassNameW(child, className, 64);
      const std::wstring kind = className;
      const LONG style = ::GetWindowLongW(child, GWL_STYLE);
      if (kind == L"Button" && ::IsWindowVisible(child)) {
        box.buttons.push_back(::GetDlgCtrlID(child));
        if (::GetDlgCtrlID(child) == IDOK) ok = child;
      } else if (kind == L"Static" && (style & SS_TYPEMASK) == SS_ICON) {
        const auto icon = reinterpret_cast<HICON>(::SendMessageW(child, STM_GETICON, 0, 0));
        box.stopIcon = icon && icon == ::LoadIconW(nullptr, IDI_HAND);
      } else if (kind == L"Static") {
        ::GetWindowTextW(child, text, 512);
        if (text[0]) box.text = text;
      }
    }
    std::size_t seen = 0;
    {
      const std::lock_guard lock(mutex_);
      boxes_.push_back(box);
      seen = boxes_.size();
    }
    ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
    if (!afterEach_) return;
    while (::IsWindow(window) && !stop_) ::Sleep(10);
    afterEach_(seen);
  }

  DWORD guiThread_;
  std::function<void(std::size_t)> afterEach_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<SeenBox> boxes_;
  std::set<HWND> handled_;
  std::thread thread_;
};

// A window whose handler raises the error it is told to, and ends the loop
// on another message.
class RaisingWindow {
 public:
  static constexpr UINT kRaise = WM_APP;
  static constexpr UINT kFinish = WM_APP + 1;

  explicit RaisingWindow(std::vector<std::exception_ptr> errors) : errors_(std::move(errors)) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &Procedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"VistrelRaisingWindow";
    ::RegisterClassW(&windowClass);
    window_.Reset(::CreateWindowExW(0, L"VistrelRaisingWindow", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                    ::GetModuleHandleW(nullptr), nullptr));
    ::SetWindowLongPtrW(window_.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  HWND Handle() const { return window_.Get(); }
  std::vector<std::size_t> handled;  // which messages ran, in order

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<RaisingWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self || (message != kRaise && message != kFinish)) return ::DefWindowProcW(window, message, wParam, lParam);
    return win32::GuardWindowProc(
        [&]() -> LRESULT {
          self->handled.push_back(wParam);
          if (message == kFinish) {
            ::PostQuitMessage(0);
            return 0;
          }
          std::rethrow_exception(self->errors_.at(wParam));
        },
        LRESULT{0});
  }

  std::vector<std::exception_ptr> errors_;
  win32::UniqueWindow window_;
};

std::wstring Title(const TApplication& application) { return win32::Widen(application.Title()); }

TEST(Application, WindowIsHiddenAndTitledAfterTheExecutable) {
  TApplication application;
  // vistrel_win32_app_tests.exe: cut at the dot; its first letter stays small.
  EXPECT_EQ(application.Title(), "vistrel_win32_app_tests");
  wchar_t text[128] = {};
  ::GetWindowTextW(application.Handle(), text, 128);
  EXPECT_EQ(std::wstring(text), L"vistrel_win32_app_tests");
  EXPECT_FALSE(::IsWindowVisible(application.Handle()));
  EXPECT_EQ(::GetParent(application.Handle()), nullptr);
}

TEST(Application, EachErrorEscapingAHandlerShowsOneBoxAndTheLoopGoesOn) {
  struct Case {
    std::exception_ptr error;
    std::wstring text;
  };
  const std::vector<Case> cases{
      {std::make_exception_ptr(RangeCheckError()), L"Range check error."},
      {std::make_exception_ptr(FileCreateError("C:\\x.bmp")), L"ファイル C:\\x.bmp を作成できません."},
      {std::make_exception_ptr(Error("Already ends.")), L"Already ends."},
      {std::make_exception_ptr(std::runtime_error("Not ours")), L"Not ours."},
      {std::make_exception_ptr(std::bad_alloc()), L"システム リソースが足りません."},
  };
  std::vector<std::exception_ptr> errors;
  for (const Case& c : cases) errors.push_back(c.error);

  TApplication application;
  RaisingWindow raising(errors);
  // A box runs its own loop, which would dispatch messages queued behind the
  // error; so each next message is posted only once the box before is gone,
  // and it is the application's loop that takes it.
  ::PostMessageW(raising.Handle(), RaisingWindow::kRaise, 0, 0);
  std::vector<SeenBox> boxes;
  {
    ErrorBoxWatcher watcher([&](std::size_t seen) {
      ::PostMessageW(raising.Handle(), seen < cases.size() ? RaisingWindow::kRaise : RaisingWindow::kFinish,
                     seen, 0);
    });
    application.Run();
    boxes = watcher.Boxes();
  }

  std::vector<std::size_t> everyMessage(cases.size() + 1);  // each error, then the finish
  for (std::size_t i = 0; i < everyMessage.size(); ++i) everyMessage[i] = i;
  EXPECT_EQ(raising.handled, everyMessage);
  ASSERT_EQ(boxes.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(boxes[i].text, cases[i].text) << i;
    EXPECT_EQ(boxes[i].caption, Title(application)) << i;
    EXPECT_EQ(boxes[i].owner, application.Handle()) << i;
    EXPECT_EQ(boxes[i].buttons, std::vector<int>{IDOK}) << i;
    EXPECT_TRUE(boxes[i].stopIcon) << i;
  }
}

TEST(Application, ErrorsRaisedWhileABoxIsUpEachGetTheirOwnBoxAfterIt) {
  const std::vector<std::exception_ptr> errors{std::make_exception_ptr(RangeCheckError()),
                                               std::make_exception_ptr(StreamWriteError()),
                                               std::make_exception_ptr(IntegerOverflowError())};
  TApplication application;
  RaisingWindow raising(errors);
  // All queued at once: the first box's own loop dispatches the other two.
  for (WPARAM i = 0; i < errors.size(); ++i) ::PostMessageW(raising.Handle(), RaisingWindow::kRaise, i, 0);
  // Ends the loop when the boxes stop coming, so a lost error fails the test
  // instead of hanging it.
  static HWND finishTarget;
  finishTarget = raising.Handle();
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 10000, [](HWND, UINT, UINT_PTR, DWORD) {
    ::PostMessageW(finishTarget, RaisingWindow::kFinish, 99, 0);
  });
  std::vector<SeenBox> boxes;
  {
    ErrorBoxWatcher watcher([&](std::size_t seen) {
      if (seen == errors.size()) ::PostMessageW(raising.Handle(), RaisingWindow::kFinish, seen, 0);
    });
    application.Run();
    boxes = watcher.Boxes();
  }
  ::KillTimer(nullptr, timer);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, L"Range check error.");
  EXPECT_EQ(boxes[1].text, L"ストリームへの書き込みエラー.");
  EXPECT_EQ(boxes[2].text, L"Integer overflow.");
}

// Records what the program asks of the real hotkey service, and presses the
// first accepted combination once, as a user would, when it is registered.
class RecordingHotKeys final : public platform::HotKeyPlatform {
 public:
  std::unique_ptr<platform::MessageWindow> CreateMessageWindow(platform::MessageHandler handler) override {
    events.push_back(formExists() ? "registry window after the main window" : "registry window");
    if (failWindow) return nullptr;
    return real_.CreateMessageWindow(std::move(handler));
  }
  std::intptr_t DefaultWindowProc(platform::WindowHandle window, const platform::WindowMessage& m) override {
    return real_.DefaultWindowProc(window, m);
  }
  bool RegisterHotKey(platform::WindowHandle window, std::int32_t id, std::uint32_t modifiers,
                      std::uint32_t key) override {
    events.push_back("register " + std::to_string(modifiers) + " " + std::to_string(key));
    const bool accepted = real_.RegisterHotKey(window, id, modifiers, key);
    if (accepted && pressOnRegister) {
      ::PostMessageW(reinterpret_cast<HWND>(window), WM_HOTKEY, static_cast<WPARAM>(id), 0);
    }
    return accepted;
  }
  void UnregisterHotKey(platform::WindowHandle window, std::int32_t id) override {
    events.push_back(formExists() ? "unregister with the main window still there" : "unregister");
    real_.UnregisterHotKey(window, id);
  }

  std::vector<std::string> events;
  bool failWindow = false;
  bool pressOnRegister = false;

 private:
  static bool formExists() { return ::FindWindowW(L"TForm1", nullptr) != nullptr; }
  win32::Win32HotKeyPlatform real_;
};

TEST(Program, StartUpRegistersCtrlF1ForCaptureScreenAndShutdownDestroysTheWindowBeforeTheRegistry) {
  TApplication application;
  RecordingHotKeys hotKeys;
  hotKeys.pressOnRegister = true;
  bool shownInTheMainWindow = false;
  int presses = 0;
  const int exitCode = RunProgram(application, hotKeys, [&](CaptureView& view) {
    ++presses;
    shownInTheMainWindow = dynamic_cast<ui::TForm*>(&view) == application.MainForm();
    // The press arrives once the window is up; closing it ends the program.
    ::PostMessageW(application.MainForm()->Handle(), WM_CLOSE, 0, 0);
  });

  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(hotKeys.events, (std::vector<std::string>{"registry window", "register 2 112", "unregister"}));
  EXPECT_EQ(presses, 1);
  EXPECT_TRUE(shownInTheMainWindow);
  EXPECT_EQ(application.MainForm(), nullptr);
}

TEST(Program, WithoutTheRegistryWindowItSaysSoAndStopsBeforeTheMainWindow) {
  TApplication application;
  RecordingHotKeys hotKeys;
  hotKeys.failWindow = true;
  int exitCode = -1;
  std::vector<SeenBox> boxes;
  {
    ErrorBoxWatcher watcher;
    exitCode = RunProgram(application, hotKeys, [](CaptureView&) {});
    boxes = watcher.Boxes();
  }
  EXPECT_EQ(exitCode, 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, win32::Widen(ErrorBoxText(kCannotCreateHotKeyWindow)));
  EXPECT_EQ(boxes[0].caption, Title(application));
  EXPECT_EQ(hotKeys.events, std::vector<std::string>{"registry window"});  // no form, no registration
}

TEST(Program, AnErrorInFormCreateShowsOneBoxAndTheWindowStillOpens) {
  struct Case {
    const char* what;
    std::int32_t counter;  // the identifier the registration takes
    bool ctrlF1Held;       // by another registration before the window exists
    std::wstring text;
  };
  for (const Case& c : {
           Case{"identifier overflow", std::numeric_limits<std::int32_t>::max(), false, L"Integer overflow."},
           Case{"Ctrl+F1 held", kFirstHotKeyId, true, L"ホットキー Ctrl + F1 を登録できません."},
       }) {
    SCOPED_TRACE(c.what);
    const std::int32_t savedCounter = HotKeyIdCounter;
    HotKeyIdCounter = c.counter;
    if (c.ctrlF1Held) {
      ASSERT_TRUE(::RegisterHotKey(nullptr, 0xB100, MOD_CONTROL, VK_F1));
    }
    TApplication application;
    win32::Win32HotKeyPlatform system;
    TCoolKeys coolKeys(system);
    std::vector<SeenBox> boxes;
    {
      ErrorBoxWatcher watcher;
      application.CreateForm(std::make_unique<ui::TForm1>(coolKeys, [](CaptureView&) {}));
      boxes = watcher.Boxes();
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].caption, Title(application));
    EXPECT_TRUE(boxes[0].stopIcon);
    EXPECT_EQ(coolKeys.Count(), 0);

    ::PostQuitMessage(0);  // the loop shows the window, then ends at once
    application.Run();
    ASSERT_NE(application.MainForm(), nullptr);
    EXPECT_TRUE(::IsWindowVisible(application.MainForm()->Handle()));
    application.DestroyComponents();
    if (c.ctrlF1Held) ::UnregisterHotKey(nullptr, 0xB100);
    HotKeyIdCounter = savedCounter;
  }
}

}  // namespace
}  // namespace vistrel

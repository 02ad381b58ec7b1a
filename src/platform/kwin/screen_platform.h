#pragma once

#include <QDBusConnection>
#include <QImage>

#include <optional>
#include <string>
#include <vector>

#include "platform/companion/compositor_screen.h"
#include "platform/unlisted_windows.h"

namespace vistrel::kwin {

// The screen as KWin sees it: the companion script's reading, sent with the
// press (KeepReading, before the press is delivered), and the kept area's
// picture from KWin's ScreenShot2 (CaptureArea, with the pointer, at the
// monitors' own resolution), raw ARGB32 premultiplied pixels through a
// pipe, read into the capture's rows as they are: the screen is opaque, so
// they are B, G, R and 255. KWin answers both from its own frames: nothing
// is held. KWin grants ScreenShot2 only to the executable an installed
// .desktop file authorizes: a refusal says so. KWin 5.27 shows its
// scripts no X11 program's menu (an override-redirect window, unmanaged):
// those come from Xwayland itself, where it can be reached, above the
// script's windows.
class KWinScreenPlatform final : public companion::CompositorScreen {
 public:
  // executablePath: named in the refusal's text. unlisted: the windows
  // KWin lists to no script (Xwayland's override-redirect ones), or null
  // where there is none to be had; it outlives the platform.
  KWinScreenPlatform(QDBusConnection bus, std::string executablePath,
                     platform::UnlistedWindows* unlisted = nullptr)
      : bus_(std::move(bus)), executablePath_(std::move(executablePath)), unlisted_(unlisted) {}

  // The reading the next capture's ReadScreen gives; used once.
  void KeepReading(std::string json) { reading_ = std::move(json); }

  // Raises Error when no reading was sent with the press, or it cannot be
  // read.
  platform::ScreenReading ReadScreen(platform::WindowHandle applicationWindow) override;
  // Raises Error when KWin refuses the picture (what to do, for an
  // executable it does not authorize) or sends one of an unknown format;
  // no rows (white) when the pipe ends early.
  GrabbedImage GrabArea(const Rect& area) override;

 private:
  QDBusConnection bus_;
  std::string executablePath_;
  platform::UnlistedWindows* unlisted_;
  std::optional<std::string> reading_;
  std::vector<std::uint8_t> pixels_;  // the pipe's bytes, its room kept from one capture to the next
  QImage scaled_;  // a picture at another scale than the reading's, made its size
};

}  // namespace vistrel::kwin

#include "platform/kwin/hotkey_platform.h"

#include <QDBusArgument>
#include <QStringList>

#include "platform/kwin/kwin_calls.h"
#include "platform/kwin/qt_key_code.h"

namespace vistrel::kwin {
namespace {

constexpr const char* kAccelPath = "/kglobalaccel";
constexpr const char* kAccelInterface = "org.kde.KGlobalAccel";
// The one action, so the one grab.
constexpr std::uint32_t kActionGrab = 1;
// SetPresent | NoAutoloading: with SetPresent alone kglobalaccel answers
// the key it already keeps for the action and sets nothing.
constexpr std::uint32_t kSetKeyFlags = 2 | 4;

QStringList ActionId() {
  // Component, action, and the names the user sees in System Settings.
  return {QStringLiteral("kwin"), QStringLiteral("vistrel-capture"), QStringLiteral("KWin"),
          QStringLiteral("Vistrel: capture the active window with its menus")};
}

QList<int> SetKeys(QDBusConnection& bus, const QList<int>& keys) {
  const QList<QVariant> answer = CallKWin(bus, kAccelService, kAccelPath, kAccelInterface, "setShortcut",
                                          {ActionId(), QVariant::fromValue(keys), QVariant::fromValue(kSetKeyFlags)});
  if (answer.isEmpty()) return {};
  const QVariant first = answer.first();
  return first.canConvert<QDBusArgument>() ? qdbus_cast<QList<int>>(first) : first.value<QList<int>>();
}

}  // namespace

KWinHotKeyPlatform::KWinHotKeyPlatform(QDBusConnection bus, QtKeyOf qtKey)
    : bus_(std::move(bus)), qtKey_(std::move(qtKey)) {
  // The action exists from here on, whether the script has run its
  // registration yet or not: a key can be set at once.
  CallKWin(bus_, kAccelService, kAccelPath, kAccelInterface, "doRegister", {ActionId()});
}

KWinHotKeyPlatform::~KWinHotKeyPlatform() { UngrabAll(); }

std::uint32_t KWinHotKeyPlatform::Grab(std::uint32_t modifiers, std::uint32_t key) {
  if (HoldsAny()) return 0;
  const int code = QtShortcutCode(modifiers, qtKey_(key));
  if (code == 0) return 0;
  try {
    // [0] when another holds the key; the key itself when it is granted.
    return SetKeys(bus_, {code}) == QList<int>{code} ? kActionGrab : 0;
  } catch (const KWinError&) {
    // A kglobalaccel that cannot be asked holds no key for us: the same
    // refusal.
    return 0;
  }
}

void KWinHotKeyPlatform::Ungrab(std::uint32_t) noexcept {
  try {
    SetKeys(bus_, {});
  } catch (...) {
    // KWin gone: kglobalaccel went with it.
  }
}

void KWinHotKeyPlatform::Deliver() { CompositorHotKeyPlatform::Deliver(kActionGrab); }

}  // namespace vistrel::kwin

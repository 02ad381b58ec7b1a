#include "app/linux/x_event_pump.h"

#include <QAbstractEventDispatcher>
#include <QTimer>

#include "support/errors.h"
#include "ui/hotkey_binding.h"
#include "ui/qt/guarded.h"

namespace vistrel::linux_app {

XEventPump::XEventPump(x11::Display& display, x11::X11HotKeyPlatform& hotKeys)
    : display_(display), hotKeys_(hotKeys), notifier_(display.ConnectionFd(), QSocketNotifier::Read) {
  QObject::connect(&notifier_, &QSocketNotifier::activated, &notifier_, [this] { Service(); });
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
    aboutToBlock_ = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &notifier_,
                                     [this] { BeforeWaiting(); });
  }
}

XEventPump::~XEventPump() { QObject::disconnect(aboutToBlock_); }

void XEventPump::Service() {
  scheduled_ = false;
  ui::Guarded([this] {
    try {
      hotKeys_.DispatchPendingEvents();
    } catch (const platform::HotKeysLost& lost) {
      throw Error(ui::LostHotKeysText(lost));
    }
  });
  XFlush(display_.Get());
}

void XEventPump::BeforeWaiting() {
  XFlush(display_.Get());
  // Handled from the loop, not from inside the dispatcher's own call: a
  // capture may show an error box with a loop of its own.
  if (!scheduled_ && hotKeys_.HasQueuedEvents()) {
    scheduled_ = true;
    QTimer::singleShot(0, &notifier_, [this] { Service(); });
  }
}

}  // namespace vistrel::linux_app

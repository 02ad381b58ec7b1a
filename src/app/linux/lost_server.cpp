#include "app/linux/lost_server.h"

#include <xcb/xcb.h>

#include <QGuiApplication>

#include "platform/x11/connection_loss.h"

namespace vistrel::linux_app {
namespace {

QtMessageHandler qtHandler = nullptr;

// Qt's xcb plugin reports the broken connection as a warning before it ends
// the process. Any message written once the connection has broken is taken
// as that report, so its wording does not matter.
void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
    if (xcb_connection_t* connection = x11->connection();
        connection != nullptr && xcb_connection_has_error(connection) != 0)
      x11::EndOnLostConnection();
  if (qtHandler) qtHandler(type, context, text);
}

}  // namespace

void EndOnLostServer() {
  x11::InstallConnectionLossHandler();
  qtHandler = qInstallMessageHandler(OnQtMessage);
}

}  // namespace vistrel::linux_app

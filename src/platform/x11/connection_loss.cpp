#include "platform/x11/connection_loss.h"

#include <unistd.h>

#include <cstring>

namespace vistrel::x11 {
namespace {

// Filled before the first request; read only by the handler, which may run
// when nothing else can be trusted, so no allocation.
char serverName[256] = "";

void WriteAll(const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t written = ::write(STDERR_FILENO, text, left);
    if (written <= 0) return;
    text += written;
    left -= static_cast<std::size_t>(written);
  }
}

int OnBrokenConnection(::Display*) { EndOnLostConnection(); }

}  // namespace

void RememberServerName(const char* name) {
  std::strncpy(serverName, name ? name : "", sizeof serverName - 1);
}

void EndOnLostConnection() noexcept {
  char line[sizeof serverName + 64] = "vistrel: lost the connection to the X server ";
  std::strncat(line, serverName, sizeof line - std::strlen(line) - 2);
  std::strcat(line, "\n");
  WriteAll(line);
  ::_exit(1);
}

void InstallConnectionLossHandler() { XSetIOErrorHandler(OnBrokenConnection); }

}  // namespace vistrel::x11

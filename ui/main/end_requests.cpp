// SIGTERM and SIGINT through a pipe: the handler only writes one byte (all a signal handler may safely
// do), and the GUI thread reads it when its event loop runs.
#include "ui/main/end_requests.h"

#include "ui/main/window_commands.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace velmora::ui {

namespace {

int g_requests[2] = {-1, -1};

void OnEndRequest(int) {
  const int saved = errno;
  const char byte = 1;
  // A full pipe already holds a request.
  [[maybe_unused]] const ssize_t written = ::write(g_requests[1], &byte, 1);
  errno = saved;
}

}  // namespace

bool CatchEndRequests() {
  if (g_requests[0] >= 0) return true;
  if (::pipe2(g_requests, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  struct sigaction action = {};
  action.sa_handler = OnEndRequest;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  // Ctrl+C in the terminal ends the program the same clean way as the session's end.
  return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

void ServeEndRequests(WindowCommands& commands) {
  if (g_requests[0] < 0) return;
  auto* notifier = new QSocketNotifier(g_requests[0], QSocketNotifier::Read, &commands);
  QObject::connect(notifier, &QSocketNotifier::activated, &commands, [&commands] {
    char bytes[16];
    while (::read(g_requests[0], bytes, sizeof bytes) > 0) {
    }
    try {
      commands.ExitFromTray();
    } catch (...) {
    }
  });
}

}  // namespace velmora::ui

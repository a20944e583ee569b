// The requests to end the program: SIGTERM, as a session's end or a service manager sends it,
// and SIGINT, as Ctrl+C in the terminal sends it. Either is served as the tray menu's "退出(&X)":
// no question, a run going is stopped first, and the program ends with a clean exit once the
// window has gone down.
#pragma once

namespace velmora::ui {

class WindowCommands;

// Catches SIGTERM and SIGINT from now on; a request that comes while the program starts waits
// for its window. False when a signal cannot be caught (the system's default then holds).
bool CatchEndRequests();

// The window is up: the requests, the waiting one included, end the program through its
// commands, for as long as they live.
void ServeEndRequests(WindowCommands& commands);

}  // namespace velmora::ui

// A sound server for the sound tests, as a desktop runs one: a private socket whose only output
// is a null sink, so sound plays without hardware. One per process, started before anything of
// Qt Multimedia, which keeps the first sound server it finds; stopped as the application ends.
#pragma once

#include <QString>

namespace velmora {

// Starts the server on the first call and points the process at it; false (with why) when there
// is no server program or it did not start.
bool StartProcessSoundServer(QString& why);

}  // namespace velmora

// The program's home folder ("beside the program"): VELMORA_HOME when set, else the folder of
// the executable. Settings, the item database and category files live here.
#pragma once

#include <QString>

namespace velmora {

// Absolute path without a trailing slash.
QString AppHomeDir();

}  // namespace velmora

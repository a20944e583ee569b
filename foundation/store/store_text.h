// The base name of a save file, the label that ties item rows to their save file.
#pragma once

#include <QString>

namespace store_text {

// The file name of a save-file path without folder and without its last extension; "/" and
// "\" both end a folder.
QString BaseNameNoExt(const QString& path);

}  // namespace store_text

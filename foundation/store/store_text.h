// Small text rules of the item database: the item word in column names, the fatal error box
// text and the base name of a save file.
#pragma once

#include <QString>

namespace store_text {

// The current site's word for an item ("宝贝", "商品", "产品"), read at every call.
QString ItemWord();

// Headline, CRLF, detail, an empty line and the two answers of the Yes/No error box.
QString FatalErrorText(const QString& headline, const QString& detail);

// The file name of a save-file path without folder and without its last extension; "/" and
// "\" both end a folder.
QString BaseNameNoExt(const QString& path);

}  // namespace store_text

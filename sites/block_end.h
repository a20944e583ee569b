// List pages are cut into item blocks by lazy patterns from a start marker to an end marker. A
// start with no end after it makes such a pattern read the page to its end once per start, so a
// page full of unclosed starts is read hundreds of times; cutting the page after its last end
// marker first keeps every block and leaves those starts nothing to read.
#pragma once

#include <QString>
#include <QStringView>

#include <initializer_list>

namespace velmora {

// The text up to the end of the last occurrence (exact case) of any of the end markers; empty
// when none occurs. The result reads text's own characters: use it only while text lives
// unchanged.
QString UpToLastBlockEnd(const QString& text, std::initializer_list<QStringView> ends);

}  // namespace velmora

// One character of a JSON string as the program's JSON text writes it.
#pragma once

#include <QChar>
#include <QString>

namespace velmora {

// Appends c as it stands inside a JSON string: quote, backslash and control characters escaped.
void AppendJsonEscaped(QString& out, QChar c);

}  // namespace velmora

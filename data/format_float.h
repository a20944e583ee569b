// Number formats of the platform's FormatFloat kind ("0.00", "#,##0.##;(#,##0.##);zero"),
// used by field display formats and the grid's footers; fixed "." and "," never the locale.
#pragma once

#include "foundation/text/currency.h"

#include <QString>

namespace velmora {

// Sections split at ";" (positive;negative;zero; the negative one is written without its minus
// sign); "0" a digit always shown, "#" a digit shown when significant, the first "." the
// decimal point, "," in the integer part turns on thousands grouping, text in single or double
// quotes and any other character is copied. An empty format gives the general number text.
QString FormatFloat(const QString& format, double value);
// The same for an amount, rounded from its own decimals (half away from zero), never through a
// double: 2.675 with "0.00" is "2.68". An empty format gives the amount's own text.
QString FormatCurr(const QString& format, Currency value);

}  // namespace velmora

// The one rule for prices in the item database: a DECIMAL(14,2) column holds the price rounded
// half-up to the cent, stored as the REAL nearest that decimal; every reader turns it back into
// whole cents, so sums and display are exact to the cent.
#pragma once

#include "foundation/text/currency.h"

#include <QString>

namespace velmora {

using PriceParse = CurrencyParse;

// A price text read by the money reader (four decimals, optional exponent, white space around
// it allowed), then rounded half-up to cents. Values that do not fit DECIMAL(14,2) are out of
// range.
PriceParse ParsePriceText(const QString& text, qint64& cents);

double PriceColumnValue(qint64 cents);
qint64 PriceCentsFromColumn(double value);
// Shortest decimal form: 1250 -> "12.5", 1200 -> "12", -5 -> "-0.05".
QString PriceCentsText(qint64 cents);

}  // namespace velmora

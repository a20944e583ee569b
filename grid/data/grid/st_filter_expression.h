// The column filter's small language: ">=10", "5,7,9", "=Null", "~'ab%' OR ~'%cd'",
// "!In ('x','y')". Read into an expression of at most two conditions, with operands typed by
// the column's data kind through the fixed number and date profile (never the locale).
#pragma once

#include "data/variant.h"

#include <QString>

namespace velmora::grid {

enum TSTFilterDataKindX : quint8 { fdkNoneX, fdkStringX, fdkNumberX, fdkDateTimeX, fdkBooleanX };

enum TSTFilterOperatorX : quint8 {
  fopNoneX,
  fopEqualX,
  fopNotEqualX,
  fopGreaterThanX,
  fopLessThanX,
  fopGreaterOrEqualX,
  fopLessOrEqualX,
  fopLikeX,
  fopNotLikeX,
  fopInX,
  fopNotInX,
  fopNullX,
  fopNotNullX,
  fopAndX,
  fopOrX,
  fopValueX,
  fopEqualNullX,
  fopNotEqualNullX,
};

// The default operators beyond the plain ones, for a text that starts with a bare value.
enum TSTFilterDefaultPatternX : quint8 {
  fdoBeginsWithX = 11,
  fdoNotBeginsWithX,
  fdoEndsWithX,
  fdoNotEndsWithX,
  fdoContainsX,
  fdoNotContainsX,
};

QString FilterOperatorSqlText(TSTFilterOperatorX op);
QString FilterOperatorDisplayText(TSTFilterOperatorX op);

struct TSTFilterExpressionX {
  TSTFilterDataKindX DataKind = fdkNoneX;
  TSTFilterOperatorX FirstOperator = fopNoneX;
  Variant FirstOperand = Variant::Null();
  TSTFilterOperatorX Conjunction = fopNoneX;
  TSTFilterOperatorX SecondOperator = fopNoneX;
  Variant SecondOperand = Variant::Null();
};

// One token at position (0-based, moved past it): kind fopNoneX when nothing is recognised,
// fopValueX for a value, fopInX for a value list (value is then an array) or the IN keyword.
// Raises "Quote is absent: " and "'(' expected: " followed by text.
void ReadFilterToken(const QString& text, int& position, TSTFilterOperatorX& kind, Variant& value,
                     bool listsAllowed);

// Reads text into expression (whose DataKind is set) and answers whether a second condition
// was read. The expression is written only when the whole text parsed and converted: an error
// leaves it as it was, so a filter applied later is always the text shown. Errors are the
// language's texts followed by the trimmed text.
bool ParseFilterExpression(const QString& text, TSTFilterExpressionX& expression, int defaultOperator);

}  // namespace velmora::grid

// The date-time edit's text rules without a window: an edit format ("YYYY/MM/DD HH:NN:SS")
// read into element places and an edit mask, the display format derived from it, a text read
// back into its six parts, parts turned into a value (fixed up or checked), and stepping the
// element under the caret. Dates follow the program's format profile, never the locale.
#pragma once

#include "data/variant.h"

#include <QDate>
#include <QString>

#include <array>

namespace velmora::grid::date_time_text {

enum Element : int { deYear = 0, deMonth, deDay, deHour, deMinute, deSecond, deCount };

// Where an element sits in the text (0-based); -1 and absent when the format lacks it.
struct ElementPlace {
  int position = -1;
  int length = -1;
  bool present = false;
};
using ElementPlaces = std::array<ElementPlace, deCount>;
// Year, month, day, hour, minute, second; -1 for a part that is missing.
using Parts = std::array<int, deCount>;

// The profile writes dates year first with four-digit years.
QString DefaultDateFormat();
QString DefaultTimeFormat();

// Reads the format into element places and answers the edit mask ("!9999/99/99;1; ").
// Throws GridLibraryError with the texts of a malformed format.
QString ParseEditFormat(const QString& format, ElementPlaces& places);
// The pattern FormatDateTimePattern shows a value in: letters, "/" and ":" as they are, the
// rest quoted.
QString DisplayFormatOf(const QString& editFormat);

// A two-digit year in the hundred years that start fifty years before the current one.
int ExpandTwoDigitYear(int year, int currentYear);
// The parts of a text; complete tells whether every present element was read. A year read from
// one or two digits is expanded by ExpandTwoDigitYear.
Parts TextToParts(const QString& text, const ElementPlaces& places, int currentYear, bool* complete = nullptr);
// The parts of a value (all -1 for no value).
Parts ValueToParts(const Variant& value);
// Parts to a value: all -1 gives Null. Fix takes today's date parts for missing ones and
// clamps the rest to their ranges; without it a missing part fails. Only the elements the
// format shows replace the parts of the base (the previous value, or 1900-01-01).
// False (value Null) when the parts make no valid date or time.
bool PartsToValue(Parts parts, const ElementPlaces& places, const Variant& base, bool fix, const QDate& today,
                  Variant& value);

// Steps the element under the caret of the text by one, with wrap-around, zero-padded to its
// run. False when no element is under the caret. selStart/selLength receive the run.
bool StepElement(QString& text, const ElementPlaces& places, int caret, bool up, int& selStart, int& selLength);
// The element that holds the position (the one starting there, or the one it falls in);
// deCount for none.
int ElementAt(const ElementPlaces& places, int position);

}  // namespace velmora::grid::date_time_text

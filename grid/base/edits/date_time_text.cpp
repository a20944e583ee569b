// Edit formats, masks and the part-wise reading, fixing and stepping of date-time texts.
#include "grid/base/edits/date_time_text.h"

#include "grid/base/tools/value_helpers.h"

#include "foundation/text/format.h"

#include <QDateTime>

#include <algorithm>

namespace velmora::grid::date_time_text {
namespace {

// Indexed by the Element values, so the letter at index e names element e; the format writes
// minutes with N so that M can stand for months.
constexpr char16_t kLetters[deCount] = {u'Y', u'M', u'D', u'H', u'N', u'S'};
// Characters an edit mask reads as its own; a literal one is written escaped.
const QString kMaskSpecials = QStringLiteral("!#09;<>ACLacl");

// Matching is case-insensitive, so "yyyy/mm/dd" reads like "YYYY/MM/DD"; -1 marks a character that
// is no element letter.
int ElementOfLetter(QChar ch) {
  const QChar upper = ch.toUpper();
  for (int i = 0; i < deCount; ++i)
    if (upper == kLetters[i]) return i;
  return -1;
}

QString Quoted(QChar letter) { return u'"' + QString(letter) + u'"'; }

struct Range {
  int low;
  int high;
};
// Bounds for stepping only, with wrap-around; a day steps within 1..31 whatever the month, and
// StepElement swaps in 0..99 for a two-digit year.
constexpr Range kStepRanges[deCount] = {{1, 9999}, {1, 12}, {1, 31}, {0, 23}, {0, 59}, {0, 59}};

}  // namespace

QString DefaultDateFormat() { return QStringLiteral("YYYY/MM/DD"); }
QString DefaultTimeFormat() { return QStringLiteral("HH:NN:SS"); }

// maskPos counts characters of the shown text, not of the mask: an escaping backslash added to the
// mask does not advance it. Trace "YYYY/MM/DD": year {0,4}, month {5,2}, day {8,2}, mask
// "9999/99/99".
QString ParseEditFormat(const QString& format, ElementPlaces& places) {
  places = ElementPlaces();
  QString mask;
  int maskPos = 0;
  int runElement = -1;
  int runLength = 0;
  std::array<bool, deCount> seen{};
  // maskPos has already moved past the run, so it starts at maskPos - runLength. Only a year may
  // have four letters; a single "M" or "YYY" throws, and so does a letter used in two separate
  // runs, as in "YY/MM/YY".
  auto closeRun = [&] {
    if (runElement < 0) return;
    const QChar letter(kLetters[runElement]);
    const bool validLength = runElement == deYear ? (runLength == 2 || runLength == 4) : runLength == 2;
    if (!validLength) throw GridLibraryError(QStringLiteral("Invalid datetime format element length: ") + Quoted(letter));
    if (seen[size_t(runElement)])
      throw GridLibraryError(QStringLiteral("Duplicating datetime format element: ") + Quoted(letter));
    seen[size_t(runElement)] = true;
    places[size_t(runElement)] = {maskPos - runLength, runLength, true};
    mask += QString(runLength, u'9');
    runElement = -1;
    runLength = 0;
  };
  // Closing the run first keeps runs apart, so "MM-MM" is a duplicate rather than one run of four.
  auto literal = [&](QChar ch) {
    closeRun();
    if (kMaskSpecials.contains(ch)) mask += u'\\';
    mask += ch;
    ++maskPos;
  };
  for (int i = 0; i < format.size(); ++i) {
    const QChar ch = format.at(i);
    // The next character becomes a literal even when it is an element letter; a trailing lone
    // backslash is dropped.
    if (ch == u'\\') {
      if (i + 1 < format.size()) literal(format.at(++i));
      continue;
    }
    const int element = ElementOfLetter(ch);
    if (element < 0) {
      literal(ch);
      continue;
    }
    // A different letter ends the run before it, so "YYMM" gives year {0,2} and month {2,2}.
    if (element != runElement) {
      closeRun();
      runElement = element;
      runLength = 0;
    }
    ++runLength;
    ++maskPos;
    // Reported as soon as the fifth Y, or the third letter of another element, arrives; the
    // position in the message is 1-based.
    if (runLength > (element == deYear ? 4 : 2)) {
      throw GridLibraryError(QStringLiteral("Element in EditFormat: \"") + format + QStringLiteral("\" is too long. Pos: ") +
                             QString::number(i + 1));
    }
  }
  closeRun();
  return u'!' + mask + QStringLiteral(";1; ");
}

QString DisplayFormatOf(const QString& editFormat) {
  QString out;
  QString quoted;
  auto flush = [&] {
    if (quoted.isEmpty()) return;
    out += u'\'' + QString(quoted).replace(u'\'', QStringLiteral("''")) + u'\'';
    quoted.clear();
  };
  for (int i = 0; i < editFormat.size(); ++i) {
    const QChar ch = editFormat.at(i);
    if (ch == u'\\') {
      if (i + 1 < editFormat.size()) quoted += editFormat.at(++i);
      continue;
    }
    // An escaped element letter goes to the quoted text, so "\Y" becomes "'Y'"; a single quote
    // inside a quoted run is doubled.
    if (ElementOfLetter(ch) >= 0 || ch == u'/' || ch == u':') {
      flush();
      out += ch;
    } else {
      quoted += ch;
    }
  }
  flush();
  return out;
}

int ExpandTwoDigitYear(int year, int currentYear) { return WindowedShortYear(year, currentYear); }

// Spaces count as blanks and any other non-digit spoils the element; digits are rewritten as ASCII
// before toInt. A spoiled, blank or cut-short element stays -1 and clears complete, e.g. "2024/
// /05" leaves the month -1.
Parts TextToParts(const QString& text, const ElementPlaces& places, int currentYear, bool* complete) {
  Parts parts;
  parts.fill(-1);
  bool all = true;
  for (int e = 0; e < deCount; ++e) {
    const ElementPlace& place = places[size_t(e)];
    if (!place.present) continue;
    const QString chunk = text.mid(place.position, place.length);
    QString digits;
    bool bad = chunk.size() < place.length;
    for (const QChar ch : chunk) {
      if (ch.isDigit()) digits += QChar(u'0' + ch.digitValue());
      else if (ch != u' ') bad = true;
    }
    if (bad || digits.isEmpty()) {
      all = false;
      continue;
    }
    int number = digits.toInt();
    // Two digits are a year of the window, also in a four-digit year; "0026" stands as typed.
    if (e == deYear && (place.length == 2 || digits.size() <= 2) && number < 100)
      number = ExpandTwoDigitYear(number, currentYear);
    parts[size_t(e)] = number;
  }
  if (complete) *complete = all;
  return parts;
}

Parts ValueToParts(const Variant& value) {
  Parts parts;
  parts.fill(-1);
  // A value that does not convert to a date-time gives all -1, the same as Null.
  const auto days = value.TryToDateTime();
  if (!days) return parts;
  const QDateTime dt = day_number::ToDateTime(*days);
  const QDate d = dt.date();
  const QTime t = dt.time();
  return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

bool PartsToValue(Parts parts, const ElementPlaces& places, const Variant& base, bool fix, const QDate& today,
                  Variant& value) {
  if (std::all_of(parts.begin(), parts.end(), [](int p) { return p == -1; })) {
    value = Variant::Null();
    return true;
  }
  auto present = [&](int e) { return places[size_t(e)].present; };
  // Fixing replaces a day, month or year below 1 (missing or typed as 0) with today's. It caps
  // month and year, and clamps time parts into range, so a missing hour becomes 0.
  if (fix) {
    const int todayParts[3] = {today.year(), today.month(), today.day()};
    for (int e = deYear; e <= deDay; ++e)
      if (present(e) && parts[size_t(e)] < 1) parts[size_t(e)] = todayParts[e];
    if (present(deMonth)) parts[deMonth] = std::min(parts[deMonth], 12);
    if (present(deYear)) parts[deYear] = std::min(parts[deYear], 9999);
    for (int e = deHour; e <= deSecond; ++e)
      if (present(e)) parts[size_t(e)] = std::clamp(parts[size_t(e)], 0, e == deHour ? 23 : 59);
  }
  // Parts the format does not show come from the base.
  Parts result = base.IsEmpty() ? Parts{1900, 1, 1, 0, 0, 0} : ValueToParts(base);
  for (int e = 0; e < deCount; ++e) {
    if (!present(e)) continue;
    const int p = parts[size_t(e)];
    // Date parts must be positive and time parts non-negative; after fixing, every present part
    // passes.
    if (e <= deDay ? p > 0 : p >= 0) result[size_t(e)] = p;
    else if (!fix) {
      value = Variant::Null();
      return false;
    }
  }
  // Day 31 of 2023/02 becomes 28 when fixing; without fixing the same parts fail the check below
  // and give Null and false.
  if (fix && present(deDay) && result[deYear] >= 1 && result[deYear] <= 9999 && result[deMonth] >= 1 &&
      result[deMonth] <= 12)
    result[deDay] = std::min(result[deDay], QDate(result[deYear], result[deMonth], 1).daysInMonth());
  const bool dateOk = result[deYear] >= 1 && result[deYear] <= 9999 &&
                      QDate::isValid(result[deYear], result[deMonth], result[deDay]);
  const bool timeOk = QTime::isValid(result[deHour], result[deMinute], result[deSecond]);
  if (!dateOk || !timeOk) {
    value = Variant::Null();
    return false;
  }
  const QDateTime dt(QDate(result[deYear], result[deMonth], result[deDay]),
                     QTime(result[deHour], result[deMinute], result[deSecond]));
  value = Variant::FromDateTime(day_number::FromDateTime(dt));
  return true;
}

// Runs never overlap because ParseEditFormat places them one after another, so at most one element
// matches.
int ElementAt(const ElementPlaces& places, int position) {
  for (int e = 0; e < deCount; ++e) {
    const ElementPlace& place = places[size_t(e)];
    if (place.present && position >= place.position && position < place.position + place.length) return e;
  }
  return deCount;
}

bool StepElement(QString& text, const ElementPlaces& places, int caret, bool up, int& selStart, int& selLength) {
  int position = caret;
  const bool atSeparator = position < text.size() && (text.at(position) == QChar(format_profile::kDateSeparator) ||
                                                      text.at(position) == QChar(format_profile::kTimeSeparator));
  // A caret on a separator steps the element after it, so a caret at the "/" after "2024" steps
  // the month.
  if (atSeparator && ElementAt(places, position) == deCount) ++position;
  // A caret past the end steps the last element; an empty text gives -1, which finds no element
  // and returns false.
  if (position >= text.size()) position = int(text.size()) - 1;
  const int element = ElementAt(places, position);
  if (element == deCount) return false;
  const ElementPlace& place = places[size_t(element)];
  Range range = kStepRanges[element];
  if (element == deYear && place.length == 2) range = {0, 99};
  bool ok = false;
  int number = text.mid(place.position, place.length).trimmed().toInt(&ok);
  // A blank element counts as 0, so for a month stepping up gives "01" and stepping down wraps to
  // 12.
  if (!ok) number = 0;
  number += up ? 1 : -1;
  if (number > range.high) number = range.low;
  if (number < range.low) number = range.high;
  text.replace(place.position, place.length, QString::number(number).rightJustified(place.length, u'0'));
  selStart = place.position;
  selLength = place.length;
  return true;
}

}  // namespace velmora::grid::date_time_text

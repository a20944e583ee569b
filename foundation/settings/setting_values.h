// The stored text forms of setting values: integers (decimal, "0x" hexadecimal), single floats,
// dates and times (money is Currency's own text). One fixed profile, never the process locale: "."
// decimals, dates as year/month/day, times as hours:minutes:seconds.
#pragma once

#include <QDate>
#include <QString>
#include <QTime>

namespace velmora {

// Decimal text with an optional sign, or hexadecimal after "0x" or "$"; false for anything else
// or a number outside 32 bits.
bool ParseIniInt(const QString& text, qint32& value);

// The shortest text that reads back as the same float.
QString FormatSingle(float value);
bool ParseSingle(const QString& text, float& value);

// The time of day in whole seconds, as a time value is stored.
QTime CurrentSettingTime();

QString FormatSettingDate(const QDate& date);
QString FormatSettingTime(const QTime& time);
// The stored text, repaired when it lacks the date (time) separator: the character after the
// first run of digits is taken for the separator used. Empty or unconvertible text gives the
// fallback.
QDate ReadDateText(const QString& text, const QDate& fallback);
QTime ReadTimeText(const QString& text, const QTime& fallback);

}  // namespace velmora

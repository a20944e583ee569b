// Field: the type families of the platform's field types, value conversion on write, and the
// edit and display texts (memo and blob fields show their type name, numbers their format).
#include "data/field.h"

#include "data/dataset.h"
#include "data/format_float.h"

#include <QDateTime>
#include <QTime>

#include <cmath>
#include <limits>
#include <optional>

namespace velmora {

namespace {

// Type families let conversion, formatting and the checks below switch on ten cases instead of
// every platform type. Any type FamilyOf does not list falls into Other, which Convert passes
// through unchanged and SetText stores as text.
enum class Family { Text, Integer, Float, Money, Boolean, Date, Time, DateTime, Binary, Other };

// Memo, WideMemo, FmtMemo and OraClob count as Text here while BlobTypeName also names them, so
// IsText and IsBlob are both true for them. FormatValue tests the blob name first, so their
// display text is the type name, not their contents.
Family FamilyOf(FieldType type) {
  switch (type) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftFixedWideChar:
    case ftMemo:
    case ftWideMemo:
    case ftFmtMemo:
    case ftGuid:
    case ftOraClob: return Family::Text;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftLongWord:
    case ftShortint:
    case ftByte: return Family::Integer;
    case ftFloat:
    case ftExtended:
    case ftSingle: return Family::Float;
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd: return Family::Money;
    case ftBoolean: return Family::Boolean;
    case ftDate: return Family::Date;
    case ftTime: return Family::Time;
    case ftDateTime:
    case ftTimeStamp: return Family::DateTime;
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftOraBlob: return Family::Binary;
    default: return Family::Other;
  }
}

// The type name a blob field shows in place of its contents, as "(MEMO)" or, when empty,
// "(memo)".
const char* BlobTypeName(FieldType type) {
  // A null result is what IsBlob and FormatValue test for. Every Binary-family type and the four
  // memo-like Text types have a name here.
  switch (type) {
    case ftBlob: return "Blob";
    case ftMemo: return "Memo";
    case ftGraphic: return "Graphic";
    case ftFmtMemo: return "FmtMemo";
    case ftParadoxOle: return "ParadoxOle";
    case ftDBaseOle: return "DBaseOle";
    case ftTypedBinary: return "TypedBinary";
    case ftOraBlob: return "OraBlob";
    case ftOraClob: return "OraClob";
    case ftWideMemo: return "WideMemo";
    case ftBytes: return "Bytes";
    case ftVarBytes: return "VarBytes";
    default: return nullptr;
  }
}

// Never returns, which lets Convert's switch cases end in this call without falling into the next
// case. With a field name, the value fills %1 and the name fills %2; only kNotBoolean takes both.
[[noreturn]] void ConversionError(const QString& pattern, const QString& value,
                                  const QString& fieldName = QString()) {
  throw DataSetError(fieldName.isEmpty() ? pattern.arg(value) : pattern.arg(value, fieldName));
}

// Message patterns in the platform's wording; %1 is the text of the rejected value.
const QString kNotInteger = QStringLiteral("'%1' is not a valid integer value");
const QString kNotFloat = QStringLiteral("'%1' is not a valid floating point value");
const QString kNotBcd = QStringLiteral("'%1' is not a valid BCD value");
const QString kNotBoolean = QStringLiteral("'%1' is not a valid boolean value for field '%2'");
const QString kNotDate = QStringLiteral("'%1' is not a valid date");
const QString kNotTime = QStringLiteral("'%1' is not a valid time");
const QString kNotDateTime = QStringLiteral("'%1' is not a valid date and time");

// A BCD field keeps as many decimals as it declares (DECIMAL(14,2): cents), rounded half away
// from zero as the store rounds prices, and no more digits than its precision: what the field
// holds is then what its column holds, and the store's limit is the grid's.
std::optional<Currency> RoundToDecimals(Currency value, FieldType type, int precision, int decimals) {
  // Currency counts ten-thousandths, so step is 10^(4 - decimals). For 2 decimals, step is 100,
  // and raw 123456 (12.3456) splits into whole 1234 and rest 56; twice 56 is at least 100, so
  // whole becomes 1235 and the result is 12.35. Raw -123450 gives rest -50 and rounds to -12.35.
  // Four or more decimals, negative decimals and non-BCD types pass through unrounded.
  if ((type != ftBCD && type != ftFMTBcd) || decimals < 0 || decimals >= 4) return value;
  qint64 step = 1;
  for (int i = decimals; i < 4; ++i) step *= 10;
  const qint64 units = value.Raw();
  qint64 whole = units / step;
  const qint64 rest = units % step;
  if (2 * (rest < 0 ? -rest : rest) >= step) whole += units < 0 ? -1 : 1;
  // The product is taken in 128 bits because rounding a value near the qint64 limit upward can
  // pass it; such a value gives no result instead of wrapping.
  const __int128 rounded = __int128(whole) * step;
  if (rounded > std::numeric_limits<qint64>::max() || rounded < std::numeric_limits<qint64>::min())
    return std::nullopt;
  // Whole digits are precision minus decimals. DECIMAL(5,2) gives a limit of 10^7 raw, 1000.0000,
  // so 999.995 rounds to 1000.00 and is refused. The check is skipped when precision is not above
  // decimals, or when the exponent would pass 18, since 10^19 does not fit in qint64.
  if (precision > decimals && precision - decimals + 4 <= 18) {
    qint64 limit = 1;  // 10^(whole digits) in ten-thousandths
    for (int i = 0; i < precision - decimals + 4; ++i) limit *= 10;
    if (rounded >= limit || rounded <= -limit) return std::nullopt;
  }
  return Currency::FromRaw(qint64(rounded));
}

// A day number between 0001-01-01 and 9999-12-31, the dates the platform knows; anything else
// (a stray number in a date column, NaN) is no date and would break every date routine.
std::optional<double> DayInRange(const Variant& value) {
  const auto d = value.TryToDateTime();
  // The test is written as a negated conjunction so that NaN, which fails every comparison, is
  // refused.
  if (!d || !(*d >= -693593.0 && *d < 2958466.0)) return std::nullopt;
  return d;
}

}  // namespace

// index_ and slot_ start equal. index_ follows moves in the field list, while slot_ stays the
// column of the record values that Value and FieldNo use. readOnly_ starts from the definition,
// and SetReadOnly changes only this copy.
Field::Field(DataSet* owner, const FieldDef& def, int index)
    : owner_(owner), def_(def), index_(index), slot_(index), readOnly_(def.readOnly) {}

// This sets nothing itself; the owning dataset, a friend of this class, handles the move and its
// clamping.
void Field::SetIndex(int index) { owner_->MoveField(this, index); }

void Field::SetDisplayLabel(const QString& label) {
  // Setting the same label again sends no layout event; without an owner or an active dataset the
  // label is only recorded.
  if (label == displayLabel_) return;
  displayLabel_ = label;
  if (owner_ && owner_->Active()) owner_->DataEvent(deLayoutChange, wrKeepRow);
}

void Field::SetVisible(bool visible) {
  // Same rule as SetDisplayLabel: no event for an unchanged value or an inactive dataset.
  if (visible == visible_) return;
  visible_ = visible;
  if (owner_ && owner_->Active()) owner_->DataEvent(deLayoutChange, wrKeepRow);
}

bool Field::IsNumeric() const {
  const Family f = FamilyOf(def_.dataType);
  // Money counts as numeric for alignment, the min/max range and character checks; Boolean and the
  // date families do not.
  return f == Family::Integer || f == Family::Float || f == Family::Money;
}

bool Field::IsBlob() const { return BlobTypeName(def_.dataType) != nullptr; }

bool Field::IsText() const { return FamilyOf(def_.dataType) == Family::Text; }

int Field::DisplayWidth() const {
  // A width of 0 or more wins; the -1 default means unset. Defaults: a non-blob string of size 0
  // gets 20, any memo-like type 10 whatever its size, Largeint 15, a BCD of precision 14 gets 16,
  // DateTime 18. Float, Date and Time fall to 10.
  if (displayWidth_ >= 0) return displayWidth_;
  switch (FamilyOf(def_.dataType)) {
    case Family::Text: return IsBlob() ? 10 : (def_.size > 0 ? def_.size : 20);
    case Family::Integer: return def_.dataType == ftLargeint ? 15 : 10;
    case Family::Money: return def_.precision > 0 ? def_.precision + 2 : 10;
    case Family::Boolean: return 5;
    case Family::DateTime: return 18;
    default: return 10;
  }
}

FieldAlignment Field::Alignment() const {
  // alignment_ keeps -1 until SetAlignment stores a value; until then numeric fields align right
  // and all others left.
  if (alignment_ >= 0) return FieldAlignment(alignment_);
  return IsNumeric() ? taRightJustify : taLeftJustify;
}

// Reads by slot_, not index_, so moving the field in the list does not change which column it
// reads.
Variant Field::Value() const { return owner_->ReadFieldValue(slot_); }

// A Bytes value is decoded as UTF-8 whatever the field type, and Text-family fields give their raw
// text. So a memo's AsString is its contents while its DisplayText is the type name. Other types
// use FormatValue's edit text.
QString Field::AsString() const {
  const Variant v = Value();
  if (v.IsEmpty()) return QString();
  if (v.type() == Variant::Type::Bytes) return QString::fromUtf8(v.AsBytes());
  if (FamilyOf(def_.dataType) == Family::Text) return v.ToString();
  return FormatValue(v, false);
}

// Each As* reader turns Null into a zero value but throws for a value its Try conversion refuses.
// AsInteger narrows this result to int.
qint64 Field::AsLargeInt() const {
  const Variant v = Value();
  if (v.IsEmpty()) return 0;
  if (const auto i = v.TryToInt64()) return *i;
  ConversionError(kNotInteger, v.ToString());
}

double Field::AsFloat() const {
  const Variant v = Value();
  if (v.IsEmpty()) return 0;
  if (const auto d = v.TryToDouble()) return *d;
  ConversionError(kNotFloat, v.ToString());
}

Currency Field::AsCurrency() const {
  const Variant v = Value();
  if (v.IsEmpty()) return Currency();
  if (const auto c = v.TryToCurrency()) return *c;
  ConversionError(kNotBcd, v.ToString());
}

bool Field::AsBoolean() const {
  const Variant v = Value();
  if (v.IsEmpty()) return false;
  if (const auto b = v.TryToBool()) return *b;
  ConversionError(kNotBoolean, v.ToString(), DisplayLabel());
}

double Field::AsDateTime() const {
  const Variant v = Value();
  if (v.IsEmpty()) return 0;
  // Unlike Convert and FormatValue, there is no range check here: any day number the value
  // converts to is returned.
  if (const auto d = v.TryToDateTime()) return *d;
  ConversionError(kNotDateTime, v.ToString());
}

QString Field::DisplayText() const { return FormatValue(Value(), true); }

QString Field::Text() const { return FormatValue(Value(), false); }

QString Field::FormatValue(const Variant& value, bool display) const {
  // The blob name is tested before the Null check, so a Null blob shows its lower-case name rather
  // than an empty text.
  if (const char* blob = BlobTypeName(def_.dataType)) {
    const QString name = QString::fromLatin1(blob);
    return u'(' + (value.IsEmpty() ? name.toLower() : name.toUpper()) + u')';
  }
  if (value.IsEmpty()) return QString();
  // Text passes display false, so the display format and the Currency flag only ever affect
  // DisplayText.
  const bool formatted = display && !displayFormat_.isEmpty();
  const Family family = FamilyOf(def_.dataType);
  switch (family) {
    case Family::Integer:
    case Family::Float:
      // A value that does not convert to double is formatted as 0 here.
      if (formatted) return FormatFloat(displayFormat_, value.TryToDouble().value_or(0));
      // The Currency flag applies the pattern 0.00 only when no display format is set.
      if (currency_ && display) return FormatFloat(QStringLiteral("0.00"), value.TryToDouble().value_or(0));
      return value.ToString();
    case Family::Money: {
      const auto c = value.TryToCurrency();
      // A value that is not a Currency is shown as its own text rather than raising an error.
      if (!c) return value.ToString();
      if (formatted) return FormatFloat(displayFormat_, c->ToDouble());
      // Two decimals from the amount itself: a double has no cent left at 10^14.
      if (currency_ && display) return c->ToFixedText(2);
      return c->ToText();
    }
    case Family::Date:
    case Family::Time:
    case Family::DateTime: {
      // A stored value that is no date (kept as read) shows as it is.
      const auto days = DayInRange(value);
      if (!days) return value.ToString();
      // Date shows as yyyy-MM-dd and Time as hh:mm:ss of the value's fraction; DateTime text comes
      // from day_number::ToText.
      if (family == Family::Date) return day_number::ToDate(*days).toString(u"yyyy-MM-dd");
      if (family == Family::Time) return day_number::ToDateTime(*days).time().toString(u"hh:mm:ss");
      return day_number::ToText(*days);
    }
    default: return value.ToString();
  }
}

Variant Field::Convert(const Variant& value) const {
  // An empty value becomes Null for every type before any family check. Each case below ends in a
  // return or a throw.
  if (value.IsEmpty()) return Variant::Null();
  switch (FamilyOf(def_.dataType)) {
    case Family::Text:
      if (value.type() == Variant::Type::String) return value;
      if (value.type() == Variant::Type::Bytes) return Variant(QString::fromUtf8(value.AsBytes()));
      return Variant(value.ToString());
    case Family::Integer:
      if (const auto i = value.TryToInt64()) return Variant(*i);
      ConversionError(kNotInteger, value.ToString());
    case Family::Float:
      if (const auto d = value.TryToDouble()) return Variant(*d);
      ConversionError(kNotFloat, value.ToString());
    case Family::Money:
      if (const auto c = value.TryToCurrency()) {
        // def_.size carries the BCD decimals. A value that is not a Currency, overflows when
        // rounded, or has too many whole digits raises the same invalid BCD text.
        if (const auto rounded = RoundToDecimals(*c, def_.dataType, def_.precision, def_.size)) return Variant(*rounded);
      }
      ConversionError(kNotBcd, value.ToString());
    case Family::Boolean:
      if (const auto b = value.TryToBool()) return Variant(*b);
      ConversionError(kNotBoolean, value.ToString(), DisplayLabel());
    case Family::Date:
      // Date keeps the floor of the day number, dropping the time; Time keeps only the fraction.
      // For example, 45000.75 stores 45000 as a date and 0.75 as a time.
      if (const auto d = DayInRange(value)) return Variant::FromDateTime(std::floor(*d));
      ConversionError(kNotDate, value.ToString());
    case Family::Time:
      if (const auto d = DayInRange(value)) return Variant::FromDateTime(*d - std::floor(*d));
      ConversionError(kNotTime, value.ToString());
    case Family::DateTime:
      if (const auto d = DayInRange(value)) return Variant::FromDateTime(*d);
      ConversionError(kNotDateTime, value.ToString());
    case Family::Binary:
      // Binary stores non-byte values as the UTF-8 of their text; the Other family keeps the value
      // as given.
      if (value.type() == Variant::Type::Bytes) return value;
      return Variant(value.ToString().toUtf8());
    case Family::Other: return value;
  }
  return value;
}

void Field::SetValue(const Variant& value) { owner_->WriteFieldValue(this, value); }

void Field::SetAsString(const QString& text) { SetValue(Variant(text)); }

void Field::SetText(const QString& text) {
  // Text and Other take the text untouched, blanks included. Every other family trims it first and
  // treats an empty result as Null.
  const Family family = FamilyOf(def_.dataType);
  if (family == Family::Text || family == Family::Other) {
    SetValue(Variant(text));
    return;
  }
  const QString t = text.trimmed();
  if (t.isEmpty()) {
    Clear();
    return;
  }
  bool ok = false;
  switch (family) {
    case Family::Integer: {
      const qint64 i = t.toLongLong(&ok);
      // Errors quote the text as typed, untrimmed, not t.
      if (!ok) ConversionError(kNotInteger, text);
      SetValue(Variant(i));
      return;
    }
    case Family::Float: {
      const double d = t.toDouble(&ok);
      if (!ok) ConversionError(kNotFloat, text);
      SetValue(Variant(d));
      return;
    }
    case Family::Money: {
      Currency c;
      if (Currency::Parse(t, c) != CurrencyParse::Ok) ConversionError(kNotBcd, text);
      SetValue(Variant(c));
      return;
    }
    case Family::Boolean:
      // The platform takes any leading part of its two words.
      if (QStringLiteral("true").startsWith(t, Qt::CaseInsensitive)) {
        SetValue(Variant(true));
      } else if (QStringLiteral("false").startsWith(t, Qt::CaseInsensitive)) {
        SetValue(Variant(false));
      } else {
        ConversionError(kNotBoolean, text, DisplayLabel());
      }
      return;
    case Family::Date:
    case Family::DateTime:
    case Family::Time: {
      // Only Time gets a fallback, first to h:m:s, then to h:m. The milliseconds since midnight
      // divided by 86400000 give the day fraction, so "6:30" becomes 23400000 / 86400000, about
      // 0.2708.
      std::optional<double> days = day_number::FromEnteredText(t);
      if (!days && family == Family::Time) {
        const QTime time = QTime::fromString(t, u"h:m:s");
        const QTime shortTime = QTime::fromString(t, u"h:m");
        const QTime& chosen = time.isValid() ? time : shortTime;
        if (chosen.isValid()) days = chosen.msecsSinceStartOfDay() / 86400000.0;
      }
      if (!days) {
        ConversionError(family == Family::Date   ? kNotDate
                        : family == Family::Time ? kNotTime
                                                 : kNotDateTime,
                        text);
      }
      SetValue(Variant::FromDateTime(*days));
      return;
    }
    case Family::Binary: SetValue(Variant(text.toUtf8())); return;
    default: SetValue(Variant(text)); return;
  }
}

void Field::SetMinValue(double value) {
  // Non-numeric fields ignore the call, so their range stays 0 and 0, meaning no range.
  if (IsNumeric()) minValue_ = value;
}

void Field::SetMaxValue(double value) {
  if (IsNumeric()) maxValue_ = value;
}

bool Field::IsValidChar(QChar ch) const {
  // This tests one character at a time, so signs pass anywhere ("1-2" passes character by
  // character); the whole text is checked when it is parsed.
  const Family family = FamilyOf(def_.dataType);
  if (family != Family::Integer && family != Family::Float && family != Family::Money) return true;
  if ((ch >= u'0' && ch <= u'9') || ch == u'+' || ch == u'-') return true;
  return family != Family::Integer && (ch == u'.' || ch == u'E' || ch == u'e');
}

// Both the field's own flag and the dataset must allow changes.
bool Field::CanModify() const { return !readOnly_ && owner_->CanModify(); }

void Field::FocusControl() { owner_->FocusField(this); }

}  // namespace velmora

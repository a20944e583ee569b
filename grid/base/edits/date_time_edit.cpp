// The date-time edit: formats and mask, value and text, the fix on leaving, the write-back
// that keeps what the format does not show, stepping, and the calendar drop-down.
#include "grid/base/edits/date_time_edit.h"

#include "grid/base/tools/drop_down_placement.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/popup_month_calendar.h"
#include "grid/base/tools/scoped_flag.h"

#include "data/field.h"
#include "foundation/text/format.h"

#include <QApplication>
#include <QPointer>
#include <QWheelEvent>

#include <algorithm>

namespace velmora::grid {

using namespace date_time_text;

namespace {

QDateTime ToDateTime(const Variant& value) { return day_number::ToDateTime(value.TryToDateTime().value_or(0)); }

// An unmasked text read whole: empty is Null, anything else must be a date, a time or both.
Variant ReadUnmaskedText(const QString& text) {
  if (text.trimmed().isEmpty()) return Variant::Null();
  QDateTime dt;
  if (!ParseDateTimeText(NormalizeDateTimeText(text), dt))
    throw GridLibraryError(QStringLiteral("'%1' is not a valid date and time").arg(text));
  return Variant::FromDateTime(day_number::FromDateTime(dt));
}

// Digits of other scripts (an input method's full-width ones) as the ASCII digits the mask takes.
QString AsciiDigits(QString text) {
  for (QChar& ch : text)
    if (ch.unicode() > 127 && ch.isDigit()) ch = QChar(u'0' + ch.digitValue());
  return text;
}

// A text given whole fits a date mask (literals saved, one character a position) when every
// open position holds a digit or a blank and no digit stands where the mask has a literal or has
// ended: otherwise the mask would drop or move characters and read another date.
bool FitsDateMask(const TEditMaskX& mask, const QString& text) {
  const std::vector<TEditMaskX::Position>& positions = mask.Positions();
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text.at(i);
    if (i >= qsizetype(positions.size())) return !ch.isDigit();
    const TEditMaskX::Position& p = positions[size_t(i)];
    if (p.literal ? ch.isDigit() && ch != p.ch : ch != u' ' && !TEditMaskX::Accepts(p, ch)) return false;
  }
  return true;
}

// A text pasted at `start` that the mask can hold: digits, blanks and the mask's own literals, as
// far as the positions left reach (each such character takes one at least; the rest is cut off).
bool PastableIntoDateMask(const TEditMaskX& mask, const QString& text, int start) {
  const std::vector<TEditMaskX::Position>& positions = mask.Positions();
  for (const QChar ch : text.left(std::max<qsizetype>(qsizetype(positions.size()) - start, 0))) {
    if (ch.isDigit() || ch == u' ') continue;
    if (std::none_of(positions.begin(), positions.end(), [ch](const TEditMaskX::Position& p) { return p.literal && p.ch == ch; }))
      return false;
  }
  return true;
}

QString InvalidDateTimeMessage(const QString& text) { return QStringLiteral("Invalid datetime: \"") + text + u'"'; }

}  // namespace

TCustomDBDateTimeEditX::TCustomDBDateTimeEditX(QWidget* parent) : TCustomDBEditX(parent) {
  ReplaceEditButton(TVisibleEditButtonX::CreateWithEditControl(this));
  UpdateEditFormat();
  DataChanged();
}

TCustomDBDateTimeEditX::~TCustomDBDateTimeEditX() = default;

void TCustomDBDateTimeEditX::SetKind(TDateTimeKindX kind) {
  if (kind == kind_) return;
  kind_ = kind;
  // The text under the new mask is a change, whose handler may free the edit.
  const QPointer<TCustomDBDateTimeEditX> alive(this);
  UpdateEditFormat();
  if (alive) DataChanged();
}

void TCustomDBDateTimeEditX::SetEditFormat(const QString& format) {
  kind_ = dtkCustomX;
  if (format == editFormat_) return;
  // A malformed format leaves everything as it was.
  ElementPlaces places;
  if (!format.isEmpty()) ParseEditFormat(format, places);
  editFormat_ = format;
  UpdateEditFormat();
  DataChanged();
}

void TCustomDBDateTimeEditX::WriteFormData(FormData& data) const {
  if (kind_ == dtkCustomX) data.Write(QStringLiteral("EditFormat"), editFormat_);
  else if (kind_ != dtkDateX) data.Write(QStringLiteral("Kind"), int(kind_));
}

void TCustomDBDateTimeEditX::ReadFormData(const FormData& data) {
  if (data.Contains(QStringLiteral("EditFormat"))) {
    QString format;
    data.Read(QStringLiteral("EditFormat"), format);
    SetEditFormat(format);
    return;
  }
  int kind = dtkDateX;
  data.Read(QStringLiteral("Kind"), kind);
  if (kind >= dtkDateX && kind < dtkCustomX) SetKind(TDateTimeKindX(kind));
}

void TCustomDBDateTimeEditX::UpdateEditFormat() {
  switch (kind_) {
    case dtkDateX: editFormat_ = DefaultDateFormat(); break;
    case dtkTimeX: editFormat_ = DefaultTimeFormat(); break;
    case dtkDateTimeX: editFormat_ = DefaultDateFormat() + u' ' + DefaultTimeFormat(); break;
    case dtkCustomX: break;
  }
  if (editFormat_.isEmpty()) {
    displayFormat_.clear();
    elements_ = ElementPlaces();
    TCustomMaskEditX::SetEditMask(QString());
    return;
  }
  const QString mask = ParseEditFormat(editFormat_, elements_);
  displayFormat_ = DisplayFormatOf(editFormat_);
  TCustomMaskEditX::SetEditMask(mask);
}

// --- value and text

void TCustomDBDateTimeEditX::SetTextNoParse(const QString& text) {
  // The change handler may free the edit.
  const QPointer<TCustomDBDateTimeEditX> alive(this);
  ScopedFlagX scope(settingTextNoParse_, [&alive] { return !alive.isNull(); });
  PutText(text, false);
}

void TCustomDBDateTimeEditX::ShowValue(const Variant& value) {
  if (value.IsEmpty()) {
    SetTextNoParse(QString());
    return;
  }
  const QDateTime dt = ToDateTime(value);
  SetTextNoParse(IsMasked() ? FormatDateTimePattern(displayFormat_, dt) : DateTimeText(dt));
}

void TCustomDBDateTimeEditX::InternalSetValue(const Variant& value) {
  if (value.IsEmpty()) {
    value_ = Variant::Null();
  } else {
    const auto days = value.TryToDateTime();
    if (!days) throw GridLibraryError(InvalidDateTimeMessage(value.ToString()));
    value_ = Variant::FromDateTime(*days);
  }
  ShowValue(value_);
}

void TCustomDBDateTimeEditX::InternalSetText(const QString& text) {
  Variant value;
  if (IsMasked()) {
    // Read through the mask, as the edit would show it; a character the mask would drop or
    // move makes the text no date rather than another one.
    const QString digits = AsciiDigits(text);
    if (!FitsDateMask(Mask(), digits)) throw GridLibraryError(InvalidDateTimeMessage(text));
    const QString masked = FormatMaskText(EditMask(), digits);
    bool complete = false;
    const Parts parts = TextToParts(masked, elements_, CurrentYear(), &complete);
    const bool blank = std::all_of(parts.begin(), parts.end(), [](int p) { return p == -1; });
    if (blank) value = Variant::Null();
    else if (!complete || !PartsToValue(parts, elements_, value_, false, Today(), value))
      throw GridLibraryError(InvalidDateTimeMessage(text));
  } else {
    value = ReadUnmaskedText(text);
  }
  value_ = value;
  ShowValue(value_);
}

void TCustomDBDateTimeEditX::Change() {
  if (!settingTextNoParse_) {
    Variant value = Variant::Null();
    if (IsMasked()) {
      bool complete = false;
      const Parts parts = TextToParts(Text(), elements_, CurrentYear(), &complete);
      if (complete) PartsToValue(parts, elements_, value_, false, Today(), value);
    } else {
      QDateTime dt;
      if (ParseDateTimeText(NormalizeDateTimeText(Text()), dt)) value = Variant::FromDateTime(day_number::FromDateTime(dt));
    }
    value_ = value;
  }
  TCustomDBEditX::Change();
}

void TCustomDBDateTimeEditX::ValidateEdit() {
  if (inValidateEdit_) return;
  ScopedFlagX guard(inValidateEdit_);
  TCustomDBEditX::ValidateEdit();
  if (!IsMasked()) return;
  Variant value;
  PartsToValue(TextToParts(Text(), elements_, CurrentYear()), elements_, value_, true, Today(), value);
  value_ = value;
  ShowValue(value_);
}

void TCustomDBDateTimeEditX::PutValueToDataLink() {
  const Field* field = IsUnbound() ? nullptr : GetField();
  const Variant base = field ? field->Value() : DataLink().UnboundValue();
  Variant result;
  if (IsMasked()) {
    Parts parts = ValueToParts(value_);
    for (int e = 0; e < deCount; ++e)
      if (!elements_[size_t(e)].present) parts[size_t(e)] = -1;
    PartsToValue(parts, elements_, base.TryToDateTime() ? base : Variant::Null(), true, Today(), result);
  } else {
    // Typing leaves a text that is no date as Null; written back it is refused, so the field
    // is never cleared by it and leaving the edit stops there. A date keeps the value's
    // milliseconds, which the text does not show.
    const Variant read = ReadUnmaskedText(Text());
    result = read.IsEmpty() || value_.IsEmpty() ? read : value_;
  }
  DataLink().SetValue(result);
}

void TCustomDBDateTimeEditX::DataChanged() {
  // The change handler of the date put in may free the edit.
  const QPointer<TCustomDBDateTimeEditX> alive(this);
  Field* field = IsUnbound() ? nullptr : GetField();
  if (field) {
    if (field->Alignment() != Alignment()) Body()->update();
    InternalSetValue(field->Value());
  } else if (IsUnbound()) {
    InternalSetValue(DataLink().UnboundValue());
  } else {
    InternalSetValue(Variant::Null());
  }
  if (!alive) return;
  UpdateEditReadOnly();
  SetModified(false);
}

bool TCustomDBDateTimeEditX::PasteText(const QString& text) {
  // The body's masked paste skips what a position refuses and moves the rest on: "31.02.2026"
  // would become year 3102. A text that holds other characters than the mask's is no date here.
  if (!IsMasked() || PastableIntoDateMask(Mask(), AsciiDigits(text), SelStart())) return TCustomDBEditX::PasteText(text);
  QApplication::beep();
  ReportError(InvalidDateTimeMessage(text));
  return true;
}

// --- keys, wheel, stepping

bool TCustomDBDateTimeEditX::CanStep() { return IsMasked() && !ReadOnly() && DataLink().Edit(); }

void TCustomDBDateTimeEditX::StepCurrentElement(bool up) {
  QString text = Text();
  int start = 0;
  int length = 0;
  if (!StepElement(text, elements_, SelStart(), up, start, length)) return;
  // Read like typed text, so that the value is the date shown before anyone hears of the
  // change (a dialog's default button, the calendar).
  const Variant before = value_;
  PutText(text, false);
  if (value_.IsEmpty()) {
    // A step to a day the month lacks: the value is the date leaving the edit makes of it.
    bool complete = false;
    const Parts parts = TextToParts(Text(), elements_, CurrentYear(), &complete);
    Variant fixed;
    if (complete && PartsToValue(parts, elements_, before, true, Today(), fixed)) value_ = fixed;
  }
  SetSelection(start, length);
}

void TCustomDBDateTimeEditX::KeyDown(int& key, Qt::KeyboardModifiers shift) {
  const bool plain = (shift & ~Qt::KeypadModifier) == Qt::NoModifier;
  if ((key == Qt::Key_Up || key == Qt::Key_Down) && plain && !ReadOnly() && IsMasked()) {
    TCustomDBEditX::KeyDown(key, shift);
    if (key == 0) return;
    if (CanStep()) StepCurrentElement(key == Qt::Key_Up);
    key = 0;
    return;
  }
  if ((key == Qt::Key_Left || key == Qt::Key_Right) && plain && IsMasked() && SelLength() > 1) {
    const int start = SelStart();
    SetCursorPosition(key == Qt::Key_Left ? start : start + SelLength() - 1);
  }
  TCustomDBEditX::KeyDown(key, shift);
}

void TCustomDBDateTimeEditX::KeyPress(QChar& key) {
  if (calendarDropped_ && (key.unicode() == 13 || key.unicode() == 27)) {
    CloseUp(key.unicode() == 13);
    key = QChar();
    return;
  }
  // Input methods often give full-width digits; the mask and the date take ASCII ones.
  if (key.unicode() > 127 && key.isDigit()) key = QChar(u'0' + key.digitValue());
  const bool separator = key == QChar(format_profile::kDateSeparator) || key == QChar(format_profile::kTimeSeparator);
  if (separator && IsMasked()) {
    // Jumps to the element after the next such separator; the mask has already moved the
    // caret past a separator that follows a filled element, so that one counts too.
    const QString text = Text();
    const qsizetype found = text.indexOf(key, std::max(SelStart() - 1, 0));
    const int position = found < 0 ? 0 : int(found) + 1;
    const int element = ElementAt(elements_, position);
    if (element < deCount) SetSelection(elements_[size_t(element)].position, elements_[size_t(element)].length);
    key = QChar();
    return;
  }
  TCustomDBEditX::KeyPress(key);
}

bool TCustomDBDateTimeEditX::WantSpecialKey(int key) {
  if (calendarDropped_) return true;
  return TCustomDBEditX::WantSpecialKey(key);
}

bool TCustomDBDateTimeEditX::WheelTurned(QWheelEvent* event) {
  // The open calendar takes the wheel first.
  if (calendarDropped_ && calendar_) {
    calendar_->TurnWheel(event->angleDelta().y());
    return true;
  }
  if (event->angleDelta().y() == 0 || event->modifiers() != Qt::NoModifier || ReadOnly() || !IsMasked())
    return false;
  return StepByWheel(event->angleDelta().y(), [this](bool up) { StepCurrentElement(up); });
}

void TCustomDBDateTimeEditX::DropDownOnButtonDown(bool notTopButton) {
  const TEditButtonStyleX style = EditButton().Style();
  if (style == ebsUpDownX || style == ebsAltUpDownX) {
    if (CanStep()) StepCurrentElement(!notTopButton);
    return;
  }
  TCustomDBEditX::DropDownOnButtonDown(notTopButton);
}

// --- calendar

TPopupMonthCalendarX* TCustomDBDateTimeEditX::Calendar() {
  if (!calendar_) calendar_ = new TPopupMonthCalendarX(this);
  return calendar_;
}

void TCustomDBDateTimeEditX::DropDown() {
  TCustomDBEditX::DropDown();
  if (calendarDropped_) return;
  if (OnDropDown) RunDropDownHandler([this] { OnDropDown(this); });
  TPopupMonthCalendarX* calendar = Calendar();
  calendar->SetDate(value_.IsEmpty() ? Today() : ToDateTime(value_).date());
  calendar->move(PlaceDropDownUnderControlX(this, calendar, isRightToLeft() ? 1 : 0));
  calendarDropped_ = true;
  SetDroppedDown(true);
  WatchDropDown(calendar);
  calendar->show();
}

void TCustomDBDateTimeEditX::CloseUp(bool accept) {
  if (!calendarDropped_) {
    TCustomDBEditX::CloseUp(accept);
    return;
  }
  calendarDropped_ = false;
  calendar_->hide();
  SetDroppedDown(false);
  TCustomDBEditX::CloseUp(accept);
  calendarClosed_.Post(this);
  if (accept && !ReadOnly() && DataLink().Edit()) {
    // The chosen day with the time of day the value had.
    const QDate date = calendar_->Date();
    Parts parts = ValueToParts(value_);
    if (value_.IsEmpty()) parts = {-1, -1, -1, 0, 0, 0};
    parts[deYear] = date.year();
    parts[deMonth] = date.month();
    parts[deDay] = date.day();
    ElementPlaces all;
    for (ElementPlace& place : all) place.present = true;
    Variant value;
    PartsToValue(parts, all, value_, true, Today(), value);
    InternalSetValue(value);
    if (Body()->hasFocus()) SelectAll();
  }
  if (OnCloseUp) OnCloseUp(this, accept);
}

bool TCustomDBDateTimeEditX::event(QEvent* event) {
  if (calendarClosed_.Delivered(event)) return true;
  return TCustomDBEditX::event(event);
}

}  // namespace velmora::grid

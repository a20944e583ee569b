// The number edit: value and text in both formats, the typing filter, stepping, pasting and
// the calculator drop-down.
#include "grid/base/edits/number_edit.h"

#include "grid/base/edits/calculator.h"
#include "grid/base/edits/number_text.h"
#include "grid/base/tools/drop_down_placement.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/scoped_flag.h"

#include "data/field.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QWheelEvent>

namespace velmora::grid {

using namespace number_text;

namespace {

// The flag that marks a change the edit makes to its own text, for one scope.
using QuietScope = ScopedFlagX;

bool IsNumber(const Variant& value) {
  const Variant::Type t = value.type();
  return t == Variant::Type::Int || t == Variant::Type::Double || t == Variant::Type::Currency;
}

}  // namespace

TCustomDBNumberEditX::TCustomDBNumberEditX(QWidget* parent) : TCustomDBEditX(parent) {
  ReplaceEditButton(TDropDownEditButtonX::CreateWithEditControl(this));
  TCustomMaskEditX::SetAlignment(NativeAlignment());
  DataChanged();
}

TCustomDBNumberEditX::~TCustomDBNumberEditX() = default;

// --- settings

bool TCustomDBNumberEditX::Currency() const {
  if (storedFlags_ & sfCurrency) return currencyValue_;
  const Field* field = IsUnbound() ? nullptr : GetField();
  if (!field) return false;
  const FieldType type = field->DataType();
  return (type == ftBCD || type == ftFMTBcd || type == ftFloat) && field->IsCurrency();
}

void TCustomDBNumberEditX::SetCurrency(bool value) {
  storedFlags_ |= sfCurrency;
  if (value == currencyValue_) return;
  currencyValue_ = value;
  DataChanged();
  Body()->update();
}

void TCustomDBNumberEditX::SetDecimalPlaces(unsigned value) {
  if (value == decimalPlaces_) return;
  decimalPlaces_ = value;
  DataChanged();
  Body()->update();
}

QString TCustomDBNumberEditX::DisplayFormat() const {
  if (storedFlags_ & sfDisplayFormat) return displayFormatValue_;
  const Field* field = IsUnbound() ? nullptr : GetField();
  return field ? field->DisplayFormat() : QString();
}

void TCustomDBNumberEditX::SetDisplayFormat(const QString& format) {
  storedFlags_ |= sfDisplayFormat;
  if (format == displayFormatValue_) return;
  displayFormatValue_ = format;
  DataChanged();
  Body()->update();
}

double TCustomDBNumberEditX::MinValue() const {
  if (storedFlags_ & sfMinValue) return minValueValue_;
  const Field* field = IsUnbound() ? nullptr : GetField();
  return field ? field->MinValue() : 0;
}

double TCustomDBNumberEditX::MaxValue() const {
  if (storedFlags_ & sfMaxValue) return maxValueValue_;
  const Field* field = IsUnbound() ? nullptr : GetField();
  return field ? field->MaxValue() : 0;
}

void TCustomDBNumberEditX::SetMinValue(double value) {
  if ((storedFlags_ & sfMinValue) && value == minValueValue_) return;
  minValueValue_ = value;
  storedFlags_ |= sfMinValue;
  if (IsUnbound()) UpdateData();
}

void TCustomDBNumberEditX::SetMaxValue(double value) {
  if ((storedFlags_ & sfMaxValue) && value == maxValueValue_) return;
  maxValueValue_ = value;
  storedFlags_ |= sfMaxValue;
  if (IsUnbound()) UpdateData();
}

FieldAlignment TCustomDBNumberEditX::GetDefaultAlignment() const {
  const Field* field = IsUnbound() ? nullptr : GetField();
  return field ? field->Alignment() : taRightJustify;
}

Qt::Alignment TCustomDBNumberEditX::NativeAlignment() const {
  static constexpr Qt::AlignmentFlag kByAlignment[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
  static constexpr Qt::AlignmentFlag kMirrored[] = {Qt::AlignRight, Qt::AlignLeft, Qt::AlignHCenter};
  // Right to left the sides swap. The body would otherwise place the text by its own direction,
  // and digits read left to right: the side is named absolutely.
  if (isRightToLeft()) return kMirrored[Alignment()] | Qt::AlignAbsolute | Qt::AlignVCenter;
  return kByAlignment[Alignment()] | Qt::AlignVCenter;
}

bool TCustomDBNumberEditX::IsUpDownStyle() const {
  const TEditButtonStyleX style = const_cast<TCustomDBNumberEditX*>(this)->EditButton().Style();
  return style == ebsUpDownX || style == ebsAltUpDownX;
}

// --- value and text

double TCustomDBNumberEditX::Check(double value) const {
  return CheckValue(value, minValueValue_, maxValueValue_, decimalPlaces_);
}

QString TCustomDBNumberEditX::GetDisplayTextOfValue() const {
  if (value_.IsEmpty()) return QString();
  return DisplayText(value_.AsDouble(), DisplayFormat(), Currency());
}

void TCustomDBNumberEditX::SetTextQuietly(const QString& text) {
  // The change handler may free the edit.
  const QPointer<TCustomDBNumberEditX> alive(this);
  QuietScope quiet(quietTextChange_, [&alive] { return !alive.isNull(); });
  PutText(text, true);
}

void TCustomDBNumberEditX::ReformatText(const QString& text) {
  const QString result = Reformat(text, focusedFormat_.contains(kThousandSeparator));
  const QString current = EditText();
  if (result == current) return;
  const int caret = SelStart() + SelLength();
  const QPointer<TCustomDBNumberEditX> alive(this);
  SetTextQuietly(result);
  // The caret keeps its distance from the end of the text.
  if (alive && Body()->hasFocus()) SetCursorPosition(caret + int(result.size()) - int(current.size()));
}

void TCustomDBNumberEditX::InternalSetValue(const Variant& value) {
  // The change handler of the text put in may free the edit.
  const QPointer<TCustomDBNumberEditX> alive(this);
  if (value.IsEmpty()) {
    // Emptied before the text: the text's change chooses the picture from the value.
    value_ = Variant::Null();
    SetTextQuietly(QString());
    return;
  }
  const auto number = value.TryToDouble();
  if (!number) throw GridLibraryError(NotAFloatMessage(value.ToString()));
  value_ = Variant(*number);
  DataLink().Modified();
  if (Focused() && DataLink().CanModify()) {
    const QString text = FocusedText(*number, focusedFormat_);
    {
      QuietScope quiet(quietTextChange_, [&alive] { return !alive.isNull(); });
      PutText(text, true);
    }
    if (alive) ReformatText(text);
  } else {
    SetTextQuietly(GetDisplayTextOfValue());
  }
}

void TCustomDBNumberEditX::InternalSetText(const QString& text) {
  if (text.isEmpty()) {
    InternalSetValue(Variant::Null());
    return;
  }
  const auto number = ReadNumber(Normalize(text));
  if (!number) throw GridLibraryError(NotAFloatMessage(text));
  InternalSetValue(Variant(*number));
}

void TCustomDBNumberEditX::PutValueToDataLink() { DataLink().SetValue(value_); }

void TCustomDBNumberEditX::DataChanged() {
  focusedFormat_ = number_text::FocusedFormat(DisplayFormat(), Currency());
  Field* field = IsUnbound() ? nullptr : GetField();
  // Without a field the text goes back to the right, not where the field it had put it.
  if (!AlignmentIsStored() && TCustomMaskEditX::Alignment() != NativeAlignment())
    TCustomMaskEditX::SetAlignment(NativeAlignment());
  const QPointer<TCustomDBNumberEditX> alive(this);
  if (field) {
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

void TCustomDBNumberEditX::Change() {
  if (quietTextChange_) {
    TCustomDBEditX::Change();
    return;
  }
  const QPointer<TCustomDBNumberEditX> alive(this);
  ReformatText(EditText());
  if (!alive) return;
  const QString text = Normalize(EditText());
  if (text.isEmpty()) {
    value_ = Variant::Null();
    SetTextQuietly(QString());
  } else if (text == u"+" || text == u"-") {
    value_ = Variant(Check(0));
  } else {
    // A text left by deleting (an exponent mark alone) is no number: the value stays.
    const auto number = ReadNumber(text);
    if (!number) throw GridLibraryError(NotAFloatMessage(EditText()));
    value_ = Variant(Check(*number));
  }
  if (!alive) return;
  TCustomDBEditX::Change();
}

// --- keys, wheel, paste

bool TCustomDBNumberEditX::BodyEvent(QEvent* event) {
  // While the calculator is open, what is typed (or committed by an input method) is its input,
  // Enter and the clipboard keys too; the editing and moving keys must not change the text or step
  // the value a discarding Esc then keeps.
  if (event->type() == QEvent::KeyPress && calculatorDropped_ && calculator_) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (TPopupCalculatorX::TakesOwnersKey(key)) {
      QKeyEvent typed(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
      QApplication::sendEvent(calculator_, &typed);
      event->accept();
      return true;
    }
  }
  return TCustomDBEditX::BodyEvent(event);
}

void TCustomDBNumberEditX::KeyDown(int& key, Qt::KeyboardModifiers shift) {
  TCustomDBEditX::KeyDown(key, shift);
  if ((key == Qt::Key_Up || key == Qt::Key_Down) && !ReadOnly()) {
    IncrementValue(key == Qt::Key_Up);
    key = 0;
  }
}

void TCustomDBNumberEditX::KeyPress(QChar& key) {
  if (calculatorDropped_ && (key.unicode() == 13 || key.unicode() == 27)) {
    CloseUp(key.unicode() == 13);
    key = QChar();
    return;
  }
  if (key.unicode() == 8 && SelLength() == 0) {
    const int caret = SelStart();
    if (caret > 0 && EditText().at(caret - 1) == kThousandSeparator) {
      SetCursorPosition(caret - 1);
      key = QChar();
      return;
    }
  }
  TCustomDBEditX::KeyPress(key);
  if (key.isNull()) return;
  if (key == u'.' || key == u',') key = kDecimalSeparator;
  if (key.unicode() >= 32 &&
      !AcceptsChar(EditText(), SelStart(), SelLength(), key, decimalPlaces_, minValueValue_, maxValueValue_))
    key = QChar();
}

bool TCustomDBNumberEditX::WantSpecialKey(int key) {
  if (calculatorDropped_) return true;
  return TCustomDBEditX::WantSpecialKey(key);
}

bool TCustomDBNumberEditX::WheelTurned(QWheelEvent* event) {
  if (calculatorDropped_ && calculator_) {
    QApplication::sendEvent(calculator_, event);
    return true;
  }
  if (event->angleDelta().y() == 0 || event->modifiers() != Qt::NoModifier || event->buttons() != Qt::NoButton)
    return false;
  if (ReadOnly()) return false;
  return StepByWheel(event->angleDelta().y(), [this](bool up) { IncrementValue(up); });
}

bool TCustomDBNumberEditX::PasteText(const QString& pasted) {
  if (!EditCanModify()) return true;
  const QString previous = EditText();
  const Variant previousValue = value_;
  try {
    const QString text = Normalize(pasted);
    const auto number = ReadNumber(text);
    if (!number) throw GridLibraryError(NotAFloatMessage(text));
    SetValue(Variant(Check(*number)));
  } catch (...) {
    // A paste that is no number, or that the record refuses, leaves the text as it was, without
    // a message; the value goes with it, so a number typed before is still the one written.
    SetTextQuietly(previous);
    value_ = previousValue;
    SelectAll();
    if (Body()->isVisible()) Body()->setFocus(Qt::OtherFocusReason);
  }
  return true;
}

void TCustomDBNumberEditX::IncrementValue(bool up) {
  if (increment_ == 0 || !EditCanModify()) return;
  double value = increment_;
  if (!value_.IsEmpty()) value = up ? value_.AsDouble() + increment_ : value_.AsDouble() - increment_;
  InternalSetValue(Variant(Check(value)));
  if (Body()->hasFocus()) SelectAll();
}

void TCustomDBNumberEditX::DropDownOnButtonDown(bool notTopButton) {
  if (IsUpDownStyle()) {
    if (!ReadOnly()) IncrementValue(!notTopButton);
    return;
  }
  TCustomDBEditX::DropDownOnButtonDown(notTopButton);
}

// --- calculator

TPopupCalculatorX* TCustomDBNumberEditX::GetCalculator() {
  if (!calculator_) {
    calculator_ = new TPopupCalculatorX(this);
    calculator_->SetOwnerCombo(this);
  }
  return calculator_;
}

void TCustomDBNumberEditX::DropDown() {
  TCustomDBEditX::DropDown();
  if (calculatorDropped_) return;
  if (OnDropDown) RunDropDownHandler([this] { OnDropDown(this); });
  TPopupCalculatorX* calculator = GetCalculator();
  calculator->SetValue(value_.IsEmpty() ? Variant(0.0) : value_);
  calculator->SetFlat(Flat());
  calculator->move(PlaceDropDownUnderControlX(this, calculator, isRightToLeft() ? 1 : 0));
  calculatorDropped_ = true;
  SetDroppedDown(true);
  WatchDropDown(calculator);
  calculator->show();
  if (QLineEdit* line = LineBody()) line->deselect();
}

void TCustomDBNumberEditX::CloseUp(bool accept) {
  if (!calculatorDropped_) {
    TCustomDBEditX::CloseUp(accept);
    return;
  }
  calculatorDropped_ = false;
  SetDroppedDown(false);
  calculator_->hide();
  TCustomDBEditX::CloseUp(accept);
  const TEditButtonControlX* control = ButtonControl(0);
  calculatorClosed_.Post(this, control ? 0 : -1, 0);
  if (accept && !ReadOnly() && DataLink().Edit()) {
    const Variant value = calculator_->GetValue();
    if (IsNumber(value)) {
      // What the calculator gives is the user's, checked like a typed value.
      InternalSetValue(Variant(Check(value.TryToDouble().value_or(0))));
      if (Body()->hasFocus()) SelectAll();
    }
  }
  if (OnCloseUp) OnCloseUp(this, accept);
}

bool TCustomDBNumberEditX::event(QEvent* event) {
  if (calculatorClosed_.Delivered(event)) return true;
  return TCustomDBEditX::event(event);
}

}  // namespace velmora::grid

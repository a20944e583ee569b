// The calculator's layout table, its key rules and the popup that closes its owner's drop-down.
#include "grid/base/edits/calculator.h"

#include "grid/base/edits/inplace_edit.h"
#include "grid/base/edits/number_text.h"
#include "grid/base/tools/button_faces.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/private_messages.h"
#include "grid/base/tools/value_helpers.h"


#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace velmora::grid {
namespace {

// General format, 15 significant digits, the exponent as "E-5" / "E20".
QString ExtendedText(long double value) {
  // to_chars in general format writes the exponent with its sign and at least two digits, as
  // "1e+20" or "1e-05"; the steps below drop a "+" and the leading zeros, so these become "1E20"
  // and "1E-5".
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  // On a conversion error, the text of the value narrowed to double is used instead.
  if (error != std::errc()) return Variant(double(value)).ToString();
  QString s = QString::fromLatin1(buffer, end - buffer);
  const qsizetype e = s.indexOf(u'e');
  if (e < 0) return s;
  QString exponent = s.mid(e + 1);
  const QString sign = exponent.startsWith(u'-') ? QStringLiteral("-") : QString();
  exponent.remove(0, 1);
  while (exponent.size() > 1 && exponent.startsWith(u'0')) exponent.remove(0, 1);
  return s.left(e) + u'E' + sign + exponent;
}

// The designed layout: client 184 x 127 at a text height of 13 pixels.
constexpr int kDesignClientWidth = 184;
constexpr int kDesignClientHeight = 127;
constexpr int kDesignTextHeight = 13;
// Font pixel size at 96 pixels per inch; the constructor scales it by the screen's logical pixels
// per inch.
constexpr int kDesignFontPixels = 11;
// The panel is placed in client coordinates; the display rectangle is relative to the panel, so
// the constructor scales it without the popup offset.
constexpr QRect kPanelRect(6, 4, 171, 19);
constexpr QRect kDisplayRect(2, 1, 166, 17);
// Same count as the precision ExtendedText writes; CalcKey stops adding digits at this many
// characters.
constexpr int kMaxDisplayDigits = 15;

// Tags are what a button's click reports and are looked up again in SpeedButtonClick; key is the
// character CalcKey receives, where 'S', 'R' and 'I' select square root, reciprocal and sign
// change, '\b' is backspace and '=' marks the Ok button.
struct ButtonPlace {
  const char* caption;
  int left, top, width, height;
  bool red;
  int tag;
  char16_t key;
};

// Captions, places, colours and the key each button stands for.
constexpr ButtonPlace kButtons[] = {
    {"7", 6, 29, 27, 22, false, 1, u'7'},     {"8", 35, 29, 27, 22, false, 2, u'8'},
    {"9", 64, 29, 27, 22, false, 3, u'9'},    {"/", 93, 29, 27, 22, true, 4, u'/'},
    {"sqrt", 122, 29, 27, 22, false, 5, u'S'}, {"C", 151, 29, 27, 46, true, 6, u'C'},
    {"4", 6, 53, 27, 22, false, 7, u'4'},     {"5", 35, 53, 27, 22, false, 8, u'5'},
    {"6", 64, 53, 27, 22, false, 9, u'6'},    {"*", 93, 53, 27, 22, true, 10, u'*'},
    {"%", 122, 53, 27, 22, false, 11, u'%'},  {"1", 6, 77, 27, 22, false, 13, u'1'},
    {"2", 35, 77, 27, 22, false, 14, u'2'},   {"3", 64, 77, 27, 22, false, 15, u'3'},
    {"-", 93, 77, 27, 22, true, 16, u'-'},    {"1/x", 122, 77, 27, 22, false, 17, u'R'},
    {"<-", 151, 77, 27, 22, true, 18, u'\b'}, {"0", 6, 101, 27, 22, false, 19, u'0'},
    {"+/-", 35, 101, 27, 22, false, 20, u'I'}, {".", 64, 101, 27, 22, false, 21, u'.'},
    {"+", 93, 101, 27, 22, true, 22, u'+'},   {"Ok", 122, 101, 56, 22, true, 23, u'='},
};

// Position and size are rounded separately, and the offset is added unscaled; e.g. at a scale of
// 16/13 the "7" button (6, 29, 27, 22) becomes (7, 36, 33, 27), then (9, 38, 33, 27) with an
// offset of 2.
QRect Scaled(const QRect& r, double scale, int offset) {
  return QRect(offset + int(std::lround(r.x() * scale)), offset + int(std::lround(r.y() * scale)),
               int(std::lround(r.width() * scale)), int(std::lround(r.height() * scale)));
}

// 13 is what KeyOf returns for Return and Enter, so Enter acts like '='; '%' also completes the
// pending operation.
bool IsOperatorKey(QChar key) {
  return key.unicode() == 13 || key == u'%' || key == u'*' || key == u'+' || key == u'-' || key == u'/' || key == u'=';
}

}  // namespace

TCalculatorX::TCalculatorX(QWidget* parent, Qt::WindowFlags flags) : QFrame(parent, flags) {
  // The designed font height, for the screen's pixels per inch.
  QFont f = font();
  // At 192 pixels per inch this gives 11 * 192 / 96 = 22 pixels; the max keeps the pixel size
  // positive.
  f.setPixelSize(std::max(1, MulDivX(kDesignFontPixels, logicalDpiY(), 96)));
  setFont(f);
  // The scale comes from the measured height of the chosen font, not from the pixels per inch; a
  // 16-pixel text height gives 16 / 13, about 1.23.
  scale_ = double(QFontMetrics(f).height()) / kDesignTextHeight;
  // A popup leaves 2 pixels on each side, the same as PopupBorderWidth, for the frame its
  // paintEvent draws.
  const int offset = (flags & Qt::Popup) ? 2 : 0;
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);

  panel_ = new QFrame(this);
  panel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel_->setLineWidth(1);
  panel_->setBackgroundRole(QPalette::Base);
  panel_->setAutoFillBackground(true);
  panel_->setGeometry(Scaled(kPanelRect, scale_, offset));
  display_ = new QLabel(QStringLiteral("0"), panel_);
  // Must follow the creation of display_, which UpdateDisplayAlignment dereferences.
  UpdateDisplayAlignment();
  display_->setGeometry(Scaled(kDisplayRect, scale_, 0));

  for (const ButtonPlace& place : kButtons) {
    auto* button = new TSpeedButtonX(this);
    button->setText(QString::fromUtf8(place.caption));
    button->setGeometry(Scaled(QRect(place.left, place.top, place.width, place.height), scale_, offset));
    button->SetStyle(ebsGlyphX);
    button->SetActive(true);
    button->SetFlat(true);
    const QColor captionColor = place.red ? QColor(Qt::red) : QColor(Qt::blue);
    button->OnPaint = [button, captionColor](TEditButtonControlX*, QPainter& painter) {
      const bool pressed = button->isDown();
      PaintButtonBackgroundX(painter, button->rect(), clBtnFace, button->isEnabled(), button->underMouse(),
                             button->Flat(), pressed);
      painter.setPen(captionColor);
      painter.setFont(button->font());
      // A pressed button draws its caption one pixel down and right.
      painter.drawText(button->rect().translated(pressed ? 1 : 0, pressed ? 1 : 0), Qt::AlignCenter, button->text());
    };
    const int tag = place.tag;
    button->OnClick = [this, tag](TEditButtonControlX*) { SpeedButtonClick(tag); };
    buttons_.push_back(button);
    // The table's '=' entry becomes the equal button; EqualCaption and UpdateEqualCaption
    // dereference equal_, so the table must keep that entry.
    if (place.key == u'=') equal_ = button;
  }
  const QSize client = DesignClientSize();
  // The offset is counted on both sides.
  setFixedSize(client.width() + 2 * offset, client.height() + 2 * offset);
}

QSize TCalculatorX::DesignClientSize() const {
  return QSize(int(std::lround(kDesignClientWidth * scale_)), int(std::lround(kDesignClientHeight * scale_)));
}

// Matches the caption as shown now, so the equal button is found by "=" or "Ok" depending on the
// pending state.
TSpeedButtonX* TCalculatorX::Button(const QString& caption) const {
  for (TSpeedButtonX* button : buttons_)
    if (button->text() == caption) return button;
  return nullptr;
}

void TCalculatorX::SetButtonsFlat(bool flat) {
  for (TSpeedButtonX* button : buttons_) button->SetFlat(flat);
}

void TCalculatorX::UpdateDisplayAlignment() {
  // Absolute: a label mirrors its alignment only for text written right to left, never for a
  // number.
  const Qt::Alignment side = layoutDirection() == Qt::RightToLeft ? Qt::AlignLeft : Qt::AlignRight;
  display_->setAlignment(side | Qt::AlignAbsolute | Qt::AlignVCenter);
}

void TCalculatorX::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  if (event->type() == QEvent::LayoutDirectionChange) UpdateDisplayAlignment();
}

QString TCalculatorX::DisplayText() const { return display_->text(); }

long double TCalculatorX::DisplayValue() const {
  // The display then reads "Error", which is no number.
  if (status_ == 2) return 0;
  // Read in the arithmetic's own 80-bit precision and range: through a double, 10.1 - 10 showed
  // 0.0999999999999996, and a result past a double's range read as 0.
  return number_text::ReadLongNumber(display_->text().trimmed()).value_or(0);
}

void TCalculatorX::SetDisplayValue(long double value) {
  // Past what the arithmetic holds: the error a division by zero gives.
  if (!std::isfinite(value)) {
    Error();
    return;
  }
  // Adds positive zero: -0 compares equal to 0, so a negative zero becomes "0".
  if (value == 0) value = 0;  // no "-0"
  display_->setText(ExtendedText(value));
}

QString TCalculatorX::EqualCaption() const { return equal_->text(); }

void TCalculatorX::Error() {
  // While status_ is 2, CalcKey takes only C and Escape, and the wheel does nothing.
  status_ = 2;
  display_->setText(QStringLiteral("Error"));
}

void TCalculatorX::Clear() {
  status_ = 0;
  display_->setText(QStringLiteral("0"));
  operator_ = u'=';
  operand_ = 0;
  UpdateEqualCaption();
}

void TCalculatorX::StartEntry() {
  // Only the first key after a result or an operator clears the display; during an entry its text
  // is kept.
  if (status_ != 0) return;
  status_ = 1;
  display_->setText(QStringLiteral("0"));
}

void TCalculatorX::UpdateEqualCaption() {
  // E.g. "5 +" leaves operand 5 with status 0, so "Ok"; typing 3 sets status 1 and the caption
  // turns to "=". A left operand of 0 also shows "Ok".
  const bool pending = operand_ != 0 && status_ == 1 &&
                       (operator_ == u'*' || operator_ == u'+' || operator_ == u'-' || operator_ == u'/');
  equal_->setText(pending ? QStringLiteral("=") : QStringLiteral("Ok"));
  equal_->update();
}

void TCalculatorX::CalcKey(QChar key) {
  // So 'c', 's', 'r' and 'i' typed on the keyboard act as their buttons' keys.
  if (key >= u'a' && key <= u'z') key = key.toUpper();
  // In the error state only clearing is taken.
  if (status_ == 2 && key != u'C' && key.unicode() != 27) return;
  // The locale separator, '.' and ',' all insert the locale separator.
  if (key == number_text::kDecimalSeparator || key == u'.' || key == u',') {
    StartEntry();
    // A display with an exponent (pasted, or grown past 15 digits during the entry) takes no
    // separator, as it takes no digit: "1E20." is no number.
    const QString text = display_->text();
    if (!text.contains(number_text::kDecimalSeparator) && !text.contains(u'E'))
      display_->setText(text + number_text::kDecimalSeparator);
    // The caption follows as after a digit: right after an operator, Enter in the popup must
    // compute the operation, not take the separator's bare 0 as the result.
    UpdateEqualCaption();
    return;
  }
  // Percent trace: operand 200 with '+' and 10 typed gives r = 200 * 10 / 100 = 20, so 220; with
  // '*' r becomes 0.1, so 200 * 0.1 = 20.
  if (IsOperatorKey(key)) {
    // The pending operation runs only when a number was entered since the last operator; pressing
    // '+' twice just replaces the operator.
    if (status_ == 1) {
      // Reset first so the next digit starts a new number; Error, here or inside SetDisplayValue,
      // sets status 2 afterwards.
      status_ = 0;
      long double r = DisplayValue();
      if (key == u'%') {
        if (operator_ == u'*' || operator_ == u'/') r = r / 100;
        else if (operator_ == u'+' || operator_ == u'-') r = operand_ * r / 100;
      }
      if (operator_ == u'*') SetDisplayValue(operand_ * r);
      else if (operator_ == u'+') SetDisplayValue(operand_ + r);
      else if (operator_ == u'-') SetDisplayValue(operand_ - r);
      else if (operator_ == u'/') {
        if (r == 0) Error();
        else SetDisplayValue(operand_ / r);
      }
    }
    // The result becomes the left operand of the new operator; after an error DisplayValue gives
    // 0. With '=' or Enter stored, a later operator applies nothing to the kept result.
    operator_ = key;
    operand_ = DisplayValue();
  } else if (key.isDigit() && key.unicode() < 128) {
    StartEntry();
    QString text = display_->text();
    if (text == u"0") text.clear();
    // The limit counts characters, a leading minus excepted, so a separator takes one of the 15
    // places.
    const int limit = text.startsWith(u'-') ? kMaxDisplayDigits + 1 : kMaxDisplayDigits;
    if (!text.contains(u'E') && text.size() < limit) text += key;
    if (text.isEmpty()) text = QStringLiteral("0");
    display_->setText(text);
  } else {
    switch (key.unicode()) {
      // Copies the text exactly as displayed (Ctrl+C per KeyOf).
      case 3: QApplication::clipboard()->setText(display_->text()); break;
      case 8: {
        StartEntry();
        QString text = display_->text();
        // A single character or a minus with one digit, as "-5", leaves "0"; after a result
        // StartEntry has already reset the display to "0".
        if (text.size() == 1 || (text.size() == 2 && text.startsWith(u'-'))) text = QStringLiteral("0");
        else text.chop(1);
        display_->setText(text);
        break;
      }
      case 22: {
        // Surrounding whitespace is ignored, and an empty clipboard leaves the display unchanged
        // (Ctrl+V per KeyOf).
        const QString text = QApplication::clipboard()->text().trimmed();
        if (text.isEmpty()) break;
        const auto value = number_text::ReadLongNumber(text);
        // keyPressEvent runs CalcKey inside GuardedCall, which receives this exception.
        if (!value) throw GridLibraryError(number_text::NotAFloatMessage(text));
        // Status is unchanged, so an entry in progress continues from the pasted text; an exponent
        // in it then blocks further digits.
        SetDisplayValue(*value);
        break;
      }
      case 27:
      case u'C': Clear(); break;
      // Status stays, so digits typed afterwards extend the negated number.
      case u'I': SetDisplayValue(-DisplayValue()); break;
      case u'R': {
        // Reciprocal and square root end the entry but keep the pending operator and operand.
        status_ = 0;
        const long double v = DisplayValue();
        if (v == 0) Error();
        else SetDisplayValue(1 / v);
        break;
      }
      case u'S': {
        status_ = 0;
        const long double v = DisplayValue();
        if (v < 0) Error();
        else SetDisplayValue(std::sqrt(v));
        break;
      }
      default: break;
    }
  }
  UpdateEqualCaption();
}

// Tags not in the table are ignored.
void TCalculatorX::SpeedButtonClick(int tag) {
  for (const ButtonPlace& place : kButtons) {
    if (place.tag == tag) {
      CalcKey(QChar(place.key));
      return;
    }
  }
}

QChar TCalculatorX::KeyOf(const QKeyEvent* event) {
  // Ctrl with Alt is AltGr typing a character on some desktops: that character is the key.
  const bool ctrl = (event->modifiers() & Qt::ControlModifier) && !(event->modifiers() & Qt::AltModifier);
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return QChar(13);
    case Qt::Key_Backspace: return QChar(8);
    case Qt::Key_Escape: return QChar(27);
    case Qt::Key_Delete: return QChar(u'C');
    // Without Ctrl, C falls through to the text, and CalcKey takes the resulting 'c' as Clear.
    case Qt::Key_C: if (ctrl) return QChar(3); break;
    case Qt::Key_V: if (ctrl) return QChar(22); break;
    default: break;
  }
  // Any other key held with Ctrl gives no calculator key, so Ctrl+digit types nothing.
  if (ctrl || event->text().isEmpty()) return QChar();
  return event->text().at(0);
}

void TCalculatorX::keyPressEvent(QKeyEvent* event) {
  const QChar key = KeyOf(event);
  if (key.isNull()) {
    QFrame::keyPressEvent(event);
    return;
  }
  // Guarded because pasting can throw.
  GuardedCall([&] { CalcKey(key); });
  event->accept();
}

void TCalculatorX::wheelEvent(QWheelEvent* event) {
  wheelNotches_.Turn(event->angleDelta().y(), [this](bool up) {
    // Each step adds or subtracts 1 without changing the entry status.
    if (status_ != 2) SetDisplayValue(DisplayValue() + (up ? 1 : -1));
  });
  event->accept();
}

// --- the popup

TPopupCalculatorX::TPopupCalculatorX(QWidget* owner)
    : TCalculatorX(owner, Qt::Popup | Qt::FramelessWindowHint) {
  // The popup must leave focus with its editor; keys reach it from the owner, as TakesOwnersKey
  // decides.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
}

void TPopupCalculatorX::SetFlat(bool flat) {
  if (flat == flat_) return;
  flat_ = flat;
  SetButtonsFlat(flat);
}

Variant TPopupCalculatorX::GetValue() const {
  if (Status() == 2) return Variant();
  // A number past a double's range is no value an editor can take: as after an error.
  const double value = double(DisplayValue());
  if (!std::isfinite(value)) return Variant();
  return Variant(value);
}

void TPopupCalculatorX::SetValue(const Variant& value) {
  // Clearing first drops a pending operator and operand, so an earlier operation never applies to
  // the new value; a value with no double reading shows 0.
  Clear();
  SetDisplayValue(value.TryToDouble().value_or(0));
}

bool TPopupCalculatorX::TakesOwnersKey(const QKeyEvent* event) {
  if (event->modifiers() & Qt::AltModifier) {
    // Alt alone is the window's (mnemonics, Alt+arrows); Ctrl with Alt is AltGr typing a
    // character on some desktops, which must not reach the text behind the calculator.
    if (!(event->modifiers() & Qt::ControlModifier)) return false;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint();
  }
  const int key = event->key();
  // This range covers the printable ASCII key codes, letters included, so Ctrl+C and Ctrl+V are
  // taken too.
  if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) return true;
  switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
    case Qt::Key_Insert:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      return true;
    default: break;
  }
  // A character without a key code, as an input method's commit arrives.
  const QString text = event->text();
  if (text.isEmpty()) return false;
  const ushort code = text.at(0).unicode();
  // Backspace, carriage return or any character from space upward.
  return code == 8 || code == 13 || code >= 32;
}

void TPopupCalculatorX::CalcKey(QChar key) {
  // E.g. "5 + 3" then Enter computes 8 (the caption read "="); a second Enter, with "Ok" shown,
  // closes the owner accepting 8.
  if ((key.unicode() == 13 || key == u'=') && GetOkShown()) {
    CloseOwner(true);
    return;
  }
  TCalculatorX::CalcKey(key);
}

void TPopupCalculatorX::CloseOwner(bool accept) {
  // Without an owner combo nothing happens.
  if (ownerCombo_) ownerCombo_->CloseUp(accept);
}

void TPopupCalculatorX::keyPressEvent(QKeyEvent* event) {
  // In the popup Escape closes without accepting instead of clearing the display as in the base
  // class.
  if (event->key() == Qt::Key_Escape) {
    GuardedCall([&] { CloseOwner(false); });
    event->accept();
    return;
  }
  TCalculatorX::keyPressEvent(event);
}

void TPopupCalculatorX::paintEvent(QPaintEvent* event) {
  TCalculatorX::paintEvent(event);
  QPainter painter(this);
  // Shrunk by one pixel so the outline drawn by drawRect stays inside the widget.
  const QRect r = rect().adjusted(0, 0, -1, -1);
  painter.setPen(palette().color(QPalette::Shadow));
  painter.drawRect(r);
  // A raised inner edge inside the dark frame.
  const QRect inner = r.adjusted(1, 1, -1, -1);
  painter.setPen(palette().color(QPalette::Light));
  painter.drawLine(inner.topLeft(), inner.topRight());
  painter.drawLine(inner.topLeft(), inner.bottomLeft());
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawLine(inner.bottomLeft(), inner.bottomRight());
  painter.drawLine(inner.topRight(), inner.bottomRight());
}

bool TPopupCalculatorX::event(QEvent* event) {
  if (event->type() == PrivateMessageEventX::TypeOf(pmRecreateOrCloseX)) {
    GuardedCall([&] { CloseOwner(false); });
    return true;
  }
  return TCalculatorX::event(event);
}

void TPopupCalculatorX::showEvent(QShowEvent* event) {
  // A window of its own, it reads the direction of the editor it opens under.
  if (QWidget* owner = parentWidget(); owner && owner->layoutDirection() != layoutDirection())
    setLayoutDirection(owner->layoutDirection());
  TCalculatorX::showEvent(event);
}

void TPopupCalculatorX::hideEvent(QHideEvent* event) {
  TCalculatorX::hideEvent(event);
  // Closed from outside (a click elsewhere): the owner's drop-down ends without accepting.
  GuardedCall([&] { CloseOwner(false); });
}

}  // namespace velmora::grid

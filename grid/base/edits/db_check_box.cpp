// The data-aware check box: state from and to the field, toggling by mouse, Space and the
// accelerator, Esc, and its own painting.
#include "grid/base/edits/db_check_box.h"

#include "grid/base/tools/button_faces.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/scoped_flag.h"

#include "data/dataset.h"
#include "data/field.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace velmora::grid {
namespace {

constexpr int kCaptionGap = 5;
const QString kTrueText = QStringLiteral("True");
const QString kFalseText = QStringLiteral("False");

}  // namespace

TCustomDBCheckBoxX::TCustomDBCheckBoxX(QWidget* parent)
    : QAbstractButton(parent), dataLink_(std::make_unique<TFieldDataLinkX>()) {
  resize(97, 17);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
  dataLink_->SetControl(this);
  dataLink_->OnDataChange = [this](TFieldDataLinkX*) { Load(); };
  dataLink_->OnUpdateData = [this](TFieldDataLinkX*) { UpdateData(); };
  dataLink_->SetValue(Variant(false));
  // A click that does not come from the mouse or Space here (click(), a mnemonic clicked by the
  // program's keyboard handling, an assistive tool's press) toggles too. Such a click may land a
  // moment late: not on a box disabled or hidden meanwhile, and written back at once when the
  // focus has left already, since no leaving is to come that would write it. Refused there, the
  // box shows the stored state again, as for a refused SetChecked.
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (FocusingClick() || !isEnabled() || !isVisible()) return;
    GuardedCall([this] {
      const QPointer<TCustomDBCheckBoxX> alive(this);
      Toggle();
      if (!alive || hasFocus()) return;
      try {
        dataLink_->UpdateRecord();
      } catch (...) {
        dataLink_->Reset();
        throw;
      }
    });
  });
}

TCustomDBCheckBoxX::~TCustomDBCheckBoxX() {
  dataLink_->OnDataChange = nullptr;
  dataLink_->OnUpdateData = nullptr;
}

void TCustomDBCheckBoxX::SetDataSource(DataSource* source) {
  // The load the link runs may free the box through its click handler.
  const QPointer<TCustomDBCheckBoxX> alive(this);
  dataLink_->SetDataSource(source);
  if (alive) Load();
}

void TCustomDBCheckBoxX::SetDataField(const QString& name) {
  const QPointer<TCustomDBCheckBoxX> alive(this);
  dataLink_->SetFieldName(name);
  if (alive) Load();
}

void TCustomDBCheckBoxX::SetAlignment(FieldAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  update();
}

void TCustomDBCheckBoxX::SetAlwaysShowBorder(bool value) {
  if (value == alwaysShowBorder_) return;
  alwaysShowBorder_ = value;
  update();
}

void TCustomDBCheckBoxX::SetFlat(bool value) {
  if (value == flat_) return;
  flat_ = value;
  update();
}

void TCustomDBCheckBoxX::SetValueChecked(const QString& value) {
  valueChecked_ = value;
  Load();
}

void TCustomDBCheckBoxX::SetValueUnchecked(const QString& value) {
  valueUnchecked_ = value;
  Load();
}

QSize TCustomDBCheckBoxX::sizeHint() const {
  const QSize box = CheckBoxSizeX();
  const QFontMetrics metrics(font());
  const QString caption = QString(text()).remove(u'&');
  return QSize(box.width() + kCaptionGap + metrics.horizontalAdvance(caption) + 2,
               std::max(box.height(), metrics.height() + 2));
}

void TCustomDBCheckBoxX::WriteFormData(FormData& data) const {
  if (valueChecked_ != kTrueText) data.Write(QStringLiteral("ValueChecked"), valueChecked_);
  if (valueUnchecked_ != kFalseText) data.Write(QStringLiteral("ValueUnchecked"), valueUnchecked_);
  if (IsUnbound() && state_ != Qt::Unchecked) data.Write(QStringLiteral("State"), int(state_));
}

void TCustomDBCheckBoxX::ReadFormData(const FormData& data) {
  QString checked = valueChecked_;
  QString unchecked = valueUnchecked_;
  data.Read(QStringLiteral("ValueChecked"), checked);
  data.Read(QStringLiteral("ValueUnchecked"), unchecked);
  valueChecked_ = checked;
  SetValueUnchecked(unchecked);
  int state = -1;
  data.Read(QStringLiteral("State"), state);
  if (state >= Qt::Unchecked && state <= Qt::Checked) SetState(Qt::CheckState(state));
}

// --- state and field

bool TCustomDBCheckBoxX::MatchesList(const QString& list, const QString& text) {
  // An empty list, or one ending with ";", also stands for the empty text.
  for (const QString& name : list.split(u';'))
    if (name.compare(text, Qt::CaseInsensitive) == 0) return true;
  return false;
}

Qt::CheckState TCustomDBCheckBoxX::FieldState() const {
  if (IsUnbound()) {
    const Variant& value = dataLink_->UnboundValue();
    if (value == Variant(true)) return Qt::Checked;
    if (value == Variant(false)) return Qt::Unchecked;
    return Qt::PartiallyChecked;
  }
  const Field* field = dataLink_->GetField();
  if (!field) return Qt::Unchecked;
  if (field->DataType() == ftBoolean && valueChecked_ == kTrueText && valueUnchecked_ == kFalseText) {
    if (field->IsNull()) return Qt::PartiallyChecked;
    return field->AsBoolean() ? Qt::Checked : Qt::Unchecked;
  }
  const QString text = field->Text();
  if (MatchesList(valueChecked_, text)) return Qt::Checked;
  if (MatchesList(valueUnchecked_, text)) return Qt::Unchecked;
  return Qt::PartiallyChecked;
}

void TCustomDBCheckBoxX::Load() {
  const QPointer<TCustomDBCheckBoxX> alive(this);
  InternalSetState(FieldState());
  if (alive) modifiedByUser_ = false;
}

bool TCustomDBCheckBoxX::FocusingClick() const {
  // Qt gives a pressed widget the focus before it sees the press: the focus is already this
  // box's, its focus-in still to come, while the control left writes back.
  return focusingClick_ || (hasFocus() && !focusedIn_ && (QGuiApplication::mouseButtons() & Qt::LeftButton));
}

void TCustomDBCheckBoxX::InternalSetState(Qt::CheckState state) {
  if (state == state_) return;
  state_ = state;
  // A load while a press is still taking the focus is no click of the user's. The handler may
  // free the box.
  const QPointer<TCustomDBCheckBoxX> alive(this);
  if (OnClick && !FocusingClick()) OnClick(this);
  if (!alive) return;
  update();
  modifiedByUser_ = true;
}

void TCustomDBCheckBoxX::SetState(Qt::CheckState state) {
  dataLink_->SetByProgram([&] { InternalSetState(state); }, inUpdateDataEvent_, [this] { UpdateData(); });
}

void TCustomDBCheckBoxX::Toggle() {
  // The edit's start or the click handler may free the box.
  const QPointer<TCustomDBCheckBoxX> alive(this);
  if (!dataLink_->Edit()) return;
  switch (state_) {
    case Qt::Unchecked: InternalSetState(AllowGrayed ? Qt::PartiallyChecked : Qt::Checked); break;
    case Qt::Checked: InternalSetState(Qt::Unchecked); break;
    case Qt::PartiallyChecked: InternalSetState(Qt::Checked); break;
  }
  if (!alive) return;
  dataLink_->Modified();
  update();
}

void TCustomDBCheckBoxX::UpdateData() {
  bool handled = false;
  if (OnUpdateData) {
    ScopedFlagX inEvent(inUpdateDataEvent_);
    OnUpdateData(this, handled);
  }
  if (!handled) PutStateToField();
}

void TCustomDBCheckBoxX::PutStateToField() {
  if (IsUnbound()) {
    dataLink_->SetValue(state_ == Qt::PartiallyChecked ? Variant::Null() : Variant(state_ == Qt::Checked));
    return;
  }
  Field* field = dataLink_->GetField();
  if (!field) return;
  if (state_ == Qt::PartiallyChecked) field->Clear();
  else if (field->DataType() == ftBoolean) field->SetAsBoolean(state_ == Qt::Checked);
  else field->SetText((state_ == Qt::Checked ? valueChecked_ : valueUnchecked_).section(u';', 0, 0));
}

// --- keys, mouse and focus

bool TCustomDBCheckBoxX::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::ShortcutOverride:
      // Esc is the box's own only while the user changed it.
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && modifiedByUser_) {
        event->accept();
        return true;
      }
      break;
    case QEvent::Shortcut:
      // The caption's accelerator focuses the box and toggles it.
      if (isEnabled() && focusPolicy() != Qt::NoFocus) {
        if (hasFocus()) {
          GuardedCall([this] { Toggle(); });
          return true;
        }
        setFocus(Qt::ShortcutFocusReason);
        // A control whose check refused its value takes the focus back right after the focus
        // change: the toggle waits for that.
        QTimer::singleShot(0, this, [this] {
          if (hasFocus() && isEnabled() && isVisible()) GuardedCall([this] { Toggle(); });
        });
      }
      return true;
    default: break;
  }
  return QAbstractButton::event(event);
}

void TCustomDBCheckBoxX::keyPressEvent(QKeyEvent* event) {
  GuardedCall([&] {
    switch (event->key()) {
      case Qt::Key_Space: {
        if (!event->isAutoRepeat()) spacePressed_ = true;
        const QPointer<TCustomDBCheckBoxX> alive(this);
        dataLink_->Edit();
        if (!alive) return;
        update();
        event->accept();
        return;
      }
      case Qt::Key_Backspace:
        dataLink_->Edit();
        event->accept();
        return;
      case Qt::Key_Escape:
        if (!modifiedByUser_) {
          event->ignore();
          return;
        }
        dataLink_->Reset();
        event->accept();
        return;
      default: QAbstractButton::keyPressEvent(event);
    }
  });
}

void TCustomDBCheckBoxX::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
    if (spacePressed_) {
      spacePressed_ = false;
      GuardedCall([this] { Toggle(); });
    }
    event->accept();
    return;
  }
  QAbstractButton::keyReleaseEvent(event);
}

void TCustomDBCheckBoxX::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Qt has tried to focus the box for a press of the user's already, unless its focus policy
  // leaves clicks out: a second try would run the write-back that refused it once more.
  const bool focusTried = event->spontaneous() && (focusPolicy() & Qt::ClickFocus);
  if (!hasFocus() && !focusTried) {
    ScopedFlagX focusing(focusingClick_);
    setFocus(Qt::MouseFocusReason);
  }
  // A box that could not take the focus (its write-back failed elsewhere) drops the press. A
  // window not active yet (on X11 it is activated after the press) focuses the box once it is.
  if (!hasFocus() && (isActiveWindow() || window()->focusWidget() != this)) return;
  leftDown_ = true;
  update();
}

void TCustomDBCheckBoxX::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !leftDown_) return;
  leftDown_ = false;
  const QPointer<TCustomDBCheckBoxX> alive(this);
  if (rect().contains(event->position().toPoint())) GuardedCall([this] { Toggle(); });
  if (alive) update();
}

void TCustomDBCheckBoxX::mouseMoveEvent(QMouseEvent* event) {
  // While the button is held the pointer stays grabbed without leave events: the box shows
  // pressed only while the pointer is over it.
  if (!leftDown_) return;
  const bool above = rect().contains(event->position().toPoint());
  if (above == mouseAboveControl_) return;
  mouseAboveControl_ = above;
  update();
}

void TCustomDBCheckBoxX::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  mouseAboveControl_ = true;
  update();
}

void TCustomDBCheckBoxX::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  mouseAboveControl_ = false;
  update();
}

void TCustomDBCheckBoxX::focusInEvent(QFocusEvent* event) {
  QAbstractButton::focusInEvent(event);
  focusedIn_ = true;
  update();
}

void TCustomDBCheckBoxX::focusOutEvent(QFocusEvent* event) {
  QAbstractButton::focusOutEvent(event);
  focusedIn_ = false;
  spacePressed_ = false;
  leftDown_ = false;
  update();
  const Qt::FocusReason reason = event->reason();
  if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
  try {
    dataLink_->UpdateRecord();
  } catch (...) {
    // The refused state keeps the focus while the box is shown; a hidden one (its page switched
    // away) hands it on, or keys typed then would still toggle it.
    if (isVisible()) setFocus(Qt::OtherFocusReason);
    GuardedCall([] { throw; });
  }
}

void TCustomDBCheckBoxX::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange) update();
}

// --- painting

void TCustomDBCheckBoxX::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  GuardedCall([&] {
    const bool down = (mouseAboveControl_ && leftDown_) || spacePressed_;
    DrawControl(painter, state_, hasFocus(), down, mouseAboveControl_);
  });
}

void TCustomDBCheckBoxX::DrawControl(QPainter& painter, Qt::CheckState state, bool focused, bool down, bool hot) {
  const QRect client = rect();
  const QSize size = CheckBoxSizeX();
  const bool boxRight = isRightToLeft() ? alignment_ == taRightJustify : alignment_ == taLeftJustify;
  const QRect box(boxRight ? client.right() + 1 - size.width() : client.left(), client.top(), size.width(),
                  size.height());
  QRect caption = client;
  if (boxRight) caption.setRight(box.left() - kCaptionGap - 1);
  else caption.setLeft(box.right() + 1 + kCaptionGap);
  DrawCaption(painter, caption, focused);
  DrawCheck(painter, box, state, down, hot, focused);
}

void TCustomDBCheckBoxX::DrawCaption(QPainter& painter, const QRect& rect, bool focused) {
  painter.setFont(font());
  const QFontMetrics metrics(font());
  const int flags = Qt::TextSingleLine | Qt::TextShowMnemonic;
  QRect textRect = metrics.boundingRect(rect, flags | Qt::AlignLeft | Qt::AlignTop, text());
  textRect.moveTop(rect.top() + (rect.height() - textRect.height()) / 2);
  if (isRightToLeft() && alignment_ == taRightJustify) textRect.moveRight(rect.right());
  if (isEnabled()) {
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(textRect, flags, text());
  } else {
    painter.setPen(ToQColor(clBtnHighlight, &palette()));
    painter.drawText(textRect.translated(1, 1), flags, text());
    painter.setPen(ToQColor(clGrayText, &palette()));
    painter.drawText(textRect, flags, text());
  }
  // Drawn whether the focus came by the keyboard or by a click.
  if (focused)
    DrawFocusRectX(*this, painter, textRect.adjusted(-1, -1, 1, 1).intersected(this->rect()),
                   palette().color(QPalette::Window));
}

void TCustomDBCheckBoxX::DrawCheck(QPainter& painter, const QRect& rect, Qt::CheckState state, bool down, bool hot,
                                   bool focused) {
  const int checkState = state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0;
  const bool active = hot || focused || (alwaysShowBorder_ && !StyleServicesEnabledX());
  PaintEditButtonFaceX(painter, rect, FromQColor(palette().color(QPalette::Window)), ButtonFaceKindX::CheckBox,
                       down ? 1 : 0, flat_, active, isEnabled(), checkState);
}

}  // namespace velmora::grid

// Mouse handling, auto-repeat and painting of the edit-button control.
#include "grid/base/tools/edit_button_control.h"

#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/image_list.h"
#include "grid/base/tools/text_draw.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <qdrawutil.h>

namespace velmora::grid {
namespace {

constexpr int kFirstRepeatMs = 400;
constexpr int kNextRepeatMs = 100;

constexpr ButtonFaceKindX kFaceOfStyle[] = {
    ButtonFaceKindX::DropDown, ButtonFaceKindX::Ellipsis,    ButtonFaceKindX::UpDown,
    ButtonFaceKindX::UpDown,   ButtonFaceKindX::Plus,        ButtonFaceKindX::Minus,
    ButtonFaceKindX::AltDropDown, ButtonFaceKindX::AltUpDown,
};

}  // namespace

ButtonFaceKindX FaceKindOfStyleX(TEditButtonStyleX style) { return kFaceOfStyle[style]; }

TEditButtonControlX::TEditButtonControlX(QWidget* parent) : QAbstractButton(parent) {
  // A press that closed a drop-down must not come back to press this button again.
  setAttribute(Qt::WA_NoMouseReplay);
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);
  repeatTimer_.setSingleShot(false);
  // A step that fails is told once, not tried again and told ten times a second: the repeat ends
  // there, the press itself goes on to its release.
  connect(&repeatTimer_, &QTimer::timeout, this, [this] {
    GuardedCall([this] {
      try {
        RepeatTick();
      } catch (...) {
        repeatTimer_.stop();
        throw;
      }
    });
  });
  pressWatch_.setInterval(kNextRepeatMs);
  // The button's own drop-down holds it down and hands on its release: that press goes on.
  connect(&pressWatch_, &QTimer::timeout, this, [this] {
    if (!leftHeld_ || alwaysDown_) pressWatch_.stop();
    else if (ReleaseTakenByPopup()) GuardedCall([this] { AbandonPress(); });
  });
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (!suppressClick_ && OnClick) GuardedCall([this] { OnClick(this); });
  });
}

void TEditButtonControlX::SetButtonStyle(TEditButtonStyleX style) {
  if (style_ == style) return;
  style_ = style;
  update();
}

void TEditButtonControlX::SetButtonActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  update();
}

void TEditButtonControlX::SetFlat(bool flat) {
  if (flat_ == flat) return;
  flat_ = flat;
  update();
}

void TEditButtonControlX::SetGlyph(const QPixmap& glyph, int numGlyphs) {
  glyph_ = glyph;
  numGlyphs_ = std::clamp(numGlyphs, 1, 4);
  update();
}

void TEditButtonControlX::SetAlwaysDown(bool value) {
  if (alwaysDown_ == value) return;
  alwaysDown_ = value;
  pressedPart_ = value ? 1 : 0;
  if (!value) setDown(false);
  update();
}

void TEditButtonControlX::UpdateDownButtonNum(int y) {
  int part = 0;
  if (StateDown()) {
    if (IsUpDown()) {
      const int h = height();
      if (y < h / 2) part = 1;
      else if (y > h - h / 2) part = 2;
    } else {
      part = 1;
    }
  }
  if (part == pressedPart_) return;
  pressedPart_ = part;
  update();
}

void TEditButtonControlX::ButtonDown(bool topButton, bool& autoRepeat) {
  bool handled = false;
  if (OnDown) OnDown(this, topButton, autoRepeat, handled);
}

void TEditButtonControlX::ResetTimer(int interval) {
  if (repeatTimer_.isActive() && repeatTimer_.interval() == interval) return;
  repeatTimer_.stop();
  repeatTimer_.setInterval(interval);
  repeatTimer_.start();
}

void TEditButtonControlX::mousePressEvent(QMouseEvent* event) {
  GuardedCall([&] {
    bool autoRepeat = IsUpDown();
    // A new press starts whole, whatever became of the last one's release.
    if (event->button() == Qt::LeftButton) leftHeld_ = false;
    QAbstractButton::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
      leftHeld_ = isDown();
      UpdateDownButtonNum(event->position().toPoint().y());
      if (pressedPart_ >= 1) {
        // The step may start the record's edit, whose handler may free the window, and this
        // button with it.
        const QPointer<TEditButtonControlX> alive(this);
        ButtonDown(pressedPart_ == 1, autoRepeat);
        if (!alive) return;
      }
    }
    // A step that hid or disabled the button ended the press: nothing is left to repeat.
    if (autoRepeat && event->button() == Qt::LeftButton && leftHeld_) ResetTimer(kFirstRepeatMs);
    else if (event->button() == Qt::LeftButton && leftHeld_) pressWatch_.start();
  });
}

void TEditButtonControlX::RepeatTick() {
  // A popup opened over the held button (a context menu) takes the release in popup mode, so
  // this press never sees it: the press ends here rather than stepping on behind the popup.
  if (ReleaseTakenByPopup()) {
    AbandonPress();
    return;
  }
  bool autoRepeat = IsUpDown();
  if (!StateDown()) return;
  if (repeatTimer_.interval() == kFirstRepeatMs) {
    repeatTimer_.setInterval(kNextRepeatMs);
  }
  const QPointer<TEditButtonControlX> alive(this);
  ButtonDown(pressedPart_ == 1, autoRepeat);
  if (alive && !autoRepeat) repeatTimer_.stop();
}

// A popup opened over the held button takes the release in popup mode, so the press never
// sees it; the button's own window (a drop-down form) and the list relaying the press do not.
bool TEditButtonControlX::ReleaseTakenByPopup() const {
  const QWidget* popup = QApplication::activePopupWidget();
  return popup && popup != window() && popup != pressRelay_;
}

// While a spin button is held by one half, the other half is no part of it.
bool TEditButtonControlX::OverOtherHalf(int y) const {
  if (!leftHeld_ || !IsUpDown()) return false;
  const int h = height();
  return (pressedPart_ == 2 && y < h / 2) || (pressedPart_ == 1 && y > h - h / 2);
}

bool TEditButtonControlX::hitButton(const QPoint& pos) const {
  return QAbstractButton::hitButton(pos) && !OverOtherHalf(pos.y());
}

void TEditButtonControlX::mouseMoveEvent(QMouseEvent* event) {
  GuardedCall([&] {
    // Off the button, or over the other half of a spin button, it is released (and repeats no
    // more); back over its half it is pressed again. The hit test says so to the framework, which
    // then never shows the other half's moves pressed for a moment.
    QAbstractButton::mouseMoveEvent(event);
  });
}

void TEditButtonControlX::mouseReleaseEvent(QMouseEvent* event) {
  GuardedCall([&] {
    suppressClick_ = IsUpDown() && !isDown();
    // The click's handler may take the button away, or the window with it.
    const QPointer<TEditButtonControlX> alive(this);
    QAbstractButton::mouseReleaseEvent(event);
    if (!alive) return;
    suppressClick_ = false;
    if (event->button() == Qt::LeftButton) {
      leftHeld_ = false;
      pressRelay_ = nullptr;
    }
    if (alwaysDown_) setDown(true);
    UpdateDownButtonNum(event->position().toPoint().y());
    repeatTimer_.stop();
    pressWatch_.stop();
  });
}

// A press the button can no longer finish (hidden, disabled, its window no longer the active
// one): its release may never come here, or come to a button the user no longer sees; the press
// ends now, without a click.
void TEditButtonControlX::AbandonPress() {
  repeatTimer_.stop();
  pressWatch_.stop();
  leftHeld_ = false;
  pressRelay_ = nullptr;
  if (!alwaysDown_) {
    setDown(false);
    // The framework still counts the press as held until a release; end that too (disabling
    // has let the button up already, but not ended its press, which a move would resume).
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-1, -1), QPointF(-1, -1), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QAbstractButton::mouseReleaseEvent(&release);
  }
  pressedPart_ = alwaysDown_ ? 1 : 0;
  update();
}

void TEditButtonControlX::CancelMode() {
  if (leftHeld_) AbandonPress();
}

void TEditButtonControlX::hideEvent(QHideEvent* event) {
  AbandonPress();
  QAbstractButton::hideEvent(event);
}

void TEditButtonControlX::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  if (event->type() == QEvent::EnabledChange && !isEnabled()) AbandonPress();
}

void TEditButtonControlX::enterEvent(QEnterEvent* event) {
  mouseInside_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void TEditButtonControlX::leaveEvent(QEvent* event) {
  mouseInside_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

bool TEditButtonControlX::event(QEvent* event) {
  if (event->type() == QEvent::WindowDeactivate) AbandonPress();
  bool result = false;
  GuardedCall([&] { result = QAbstractButton::event(event); });
  return result;
}

int TEditButtonControlX::GetImageState() const {
  if (!isEnabled()) return 4;
  if (StateDown()) return 3;
  return mouseInside_ ? 2 : 0;
}

void TEditButtonControlX::paintEvent(QPaintEvent*) {
  GuardedCall([&] {
    QPainter painter(this);
    if (OnPaint) {
      OnPaint(this, painter);
    } else {
      DefaultPaint(painter);
    }
  });
}

void TEditButtonControlX::DrawImage(QPainter& painter) {
  if (!images_) return;
  const int state = GetImageState();
  const TImageListX* list = images_->GetImages(state);
  const int index = images_->GetImageIndex(state);
  if (!list || index < 0) return;
  int x = (width() - list->Width()) / 2, y = (height() - list->Height()) / 2;
  if (pressedPart_ > 0) {
    ++x;
    ++y;
  }
  list->Draw(painter, x, y, index, isEnabled());
}

void TEditButtonControlX::DefaultPaint(QPainter& painter) {
  const bool themed = StyleServicesEnabledX();
  const bool hot = themed ? mouseInside_ : active_;
  const int part = StateDown() ? pressedPart_ : 0;
  const QRect r = rect();
  if (style_ == ebsGlyphX && images_ && images_->NormalImages()) {
    PaintGlyphButtonBackgroundX(painter, r, clWindow, part > 0, flat_, hot, isEnabled());
    DrawImage(painter);
    return;
  }
  if (style_ == ebsGlyphX) {
    // A speed button: panel, glyph (the second picture when disabled, if there is one) and
    // caption.
    const bool down = StateDown();
    const bool glyphHot = themed && flat_ && !glyph_.isNull() ? true : hot;
    if (!flat_ || down || glyphHot) {
      PaintGlyphButtonBackgroundX(painter, r, clNone, down, flat_, glyphHot, isEnabled());
    } else if (!themed) {
      painter.fillRect(r, palette().button());
    } else if (isEnabled()) {
      // The resting flat themed button shows what it sits on inside a group-box frame.
      QStyleOptionFrame frame;
      frame.initFrom(this);
      frame.rect = r;
      frame.lineWidth = 1;
      style()->drawPrimitive(QStyle::PE_FrameGroupBox, &frame, &painter, this);
    }
    if (!themed && flat_) {
      // The classic flat button shows its edge only while active; otherwise the frame takes
      // the colour of what it sits on.
      if (active_) {
        qDrawShadeRect(&painter, r, palette(), down, 1, 0, nullptr);
      } else {
        const QWidget* under = parentWidget() ? parentWidget() : this;
        FrameRectX(painter, r, under->palette().color(under->backgroundRole()));
      }
    }
    if (!glyph_.isNull()) {
      const int w = glyph_.width() / numGlyphs_;
      const int which = !isEnabled() && numGlyphs_ > 1 ? 1 : (down && numGlyphs_ > 2 ? 2 : 0);
      const QPixmap piece = glyph_.copy(which * w, 0, w, glyph_.height());
      const int off = down ? 1 : 0;
      painter.drawPixmap((width() - w) / 2 + off, (height() - piece.height()) / 2 + off, piece);
    }
    if (!text().isEmpty()) {
      QRect tr = r;
      painter.setFont(font());
      if (!isEnabled()) {
        painter.setPen(ToQColor(clBtnHighlight));
        QRect shadow = tr.translated(1, 1);
        DrawTextX(painter, text(), shadow, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        painter.setPen(ToQColor(clBtnShadow));
      } else {
        painter.setPen(palette().buttonText().color());
      }
      DrawTextX(painter, text(), tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    return;
  }
  PaintEditButtonFaceX(painter, r, clWindow, FaceKindOfStyleX(style_), part, flat_, hot, isEnabled(), 0);
}

}  // namespace velmora::grid

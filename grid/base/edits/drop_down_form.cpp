// The drop-down form: placement next to its control on the work area of that control's screen,
// the frame, grips, sizing bar and close button, and the modal and modeless openings.
#include "grid/base/edits/drop_down_form.h"

#include "grid/base/tools/drop_down_placement.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/size_grip.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHideEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace velmora::grid {
namespace {

constexpr QSize kCloseButtonSize(17, 16);
// Room the close button keeps from a grip beside it.
constexpr int kGripRoom = 17;

}  // namespace

DropDownFormPlacementX PlaceDropDownFormX(const QRect& control, const QRect& work, const QSize& size,
                                          TDropDownAlign align) {
  int width = size.width();
  int height = size.height();
  int left = control.left();
  int top = BottomOf(control) + 1;
  if (align == daRight) left = control.left() + control.width() - width;
  else if (align == daCenter) left = control.left() - (width - control.width()) / 2;
  width = std::min(width, work.width());
  if (left + width > RightOf(work)) left = RightOf(work) - width;
  if (left < work.left()) left = work.left();
  DropDownFormPlacementX result;
  const int roomBelow = BottomOf(work) - control.top() - control.height();
  const int roomAbove = control.top() - work.top();
  if (top + height > BottomOf(work) && roomBelow < roomAbove) {
    top = control.top() - height;
    result.below = false;
  }
  if (top < work.top()) {
    height -= work.top() - top;
    top = work.top();
  }
  if (top + height > BottomOf(work)) height = BottomOf(work) - top;
  result.geometry = QRect(left, top, width, height);
  return result;
}

// --- close button and sizing bar

TDDFCloseButtonX::TDDFCloseButtonX(QWidget* parent) : QWidget(parent) {
  setFixedSize(kCloseButtonSize);
  button_ = new TSpeedButtonX(this);
  button_->setGeometry(rect());
  button_->SetStyle(ebsGlyphX);
  button_->SetFlat(true);
  button_->OnPaint = [this](TEditButtonControlX*, QPainter& painter) {
    const QRect r = button_->rect();
    if (button_->isDown()) painter.fillRect(r, palette().color(QPalette::Mid));
    else if (button_->underMouse()) painter.fillRect(r, palette().color(QPalette::Midlight));
    const QIcon icon = style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, this);
    icon.paint(&painter, r.adjusted(2, 2, -2, -2));
  };
  button_->OnClick = [this](TEditButtonControlX*) { window()->close(); };
}

TDDFSizingBarX::TDDFSizingBarX(QWidget* form, QWidget* parent) : QFrame(parent), form_(form) {
  setFrameStyle(QFrame::NoFrame);
  setMouseTracking(true);
}

void TDDFSizingBarX::SetAtBottom(bool value) {
  atBottom_ = value;
  update();
}

bool TDDFSizingBarX::InGrabZone(const QPoint& pos) const {
  const int zone = GrabZoneHeight();
  return atBottom_ ? pos.y() >= height() - zone : pos.y() < zone;
}

void TDDFSizingBarX::mousePressEvent(QMouseEvent* event) {
  pressPoint_ = QPoint(-1, -1);
  if (InGrabZone(event->position().toPoint())) pressPoint_ = event->globalPosition().toPoint();
}

void TDDFSizingBarX::mouseMoveEvent(QMouseEvent* event) {
  setCursor(InGrabZone(event->position().toPoint()) ? Qt::SizeVerCursor : Qt::ArrowCursor);
  if (!(event->buttons() & Qt::LeftButton) || pressPoint_.x() < 0) return;
  const QPoint global = event->globalPosition().toPoint();
  const int dy = global.y() - pressPoint_.y();
  pressPoint_ = global;
  QRect g = form_->geometry();
  if (atBottom_) g.setHeight(g.height() + dy);
  else g.setTop(g.top() + dy);
  form_->setGeometry(g);
}

void TDDFSizingBarX::mouseReleaseEvent(QMouseEvent*) { pressPoint_ = QPoint(-1, -1); }

// --- the form

TCustomDropDownFormX::TCustomDropDownFormX(QWidget* owner)
    : QFrame(owner, Qt::Popup | Qt::FramelessWindowHint) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  setContentsMargins(frameWidth_, frameWidth_, frameWidth_, frameWidth_);
  closeButton_ = new TDDFCloseButtonX(this);
  closeButton_->hide();
  sizingBar_ = new TDDFSizingBarX(this, this);
  sizingBar_->hide();
  rightGrip_ = new TSizeGripX(this);
  rightGrip_->SetPosition(gcBottomRightX);
  rightGrip_->hide();
  leftGrip_ = new TSizeGripX(this);
  leftGrip_->SetPosition(gcBottomLeftX);
  leftGrip_->hide();
  // A popup is never activated, so it hears no deactivation of its own: another window taking
  // the activation, or the application losing it, is its deactivation.
  connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) { ActiveWindowChanged(now); });
}

TCustomDropDownFormX::~TCustomDropDownFormX() {
  if (loop_) loop_->quit();
  // A non-modal opening still open is ended unaccepted, so that its opener does not wait on
  // for the form. Told later: the form may go with its opener, which must not be reached
  // while it is destroyed; the opener gets no form, as none is left.
  if (closeCallback_) {
    QTimer::singleShot(0, qApp, [callback = std::move(closeCallback_), dynParams = dynParams_,
                                 sysParams = sysParams_] { callback(nullptr, false, dynParams, sysParams); });
  }
}

void TCustomDropDownFormX::SetFormElements(TDropDownFormElementsX elements) {
  formElements_ = elements;
  LayoutFormElements();
}

void TCustomDropDownFormX::SetModalResult(int result) {
  modalResult_ = result;
  if (result == mrNoneX) return;
  if (modal_) {
    if (loop_) loop_->quit();
  } else {
    close();
  }
}

void TCustomDropDownFormX::Open(const QRect& control, TDropDownAlign align, TDynVarsX* dynParams) {
  dynParams_ = dynParams;
  // A form still shown is moved, not hidden: hiding it would deactivate it, and the deactivation
  // arriving after it is shown again would close the new opening.
  // The work area of the screen the control is on, not always the primary one.
  const DropDownFormPlacementX placement = PlaceDropDownFormX(control, WorkAreaNearX(control), size(), align);
  setGeometry(placement.geometry);
  placedBelow_ = placement.below;
  PlaceGrips();
  LayoutFormElements();
}

void TCustomDropDownFormX::PlaceGrips() {
  rightGrip_->SetPosition(placedBelow_ ? gcBottomRightX : gcTopRightX);
  leftGrip_->SetPosition(placedBelow_ ? gcBottomLeftX : gcTopLeftX);
  rightGrip_->UpdatePosition();
  leftGrip_->UpdatePosition();
}

bool TCustomDropDownFormX::RunModal(const QRect& control, TDropDownAlign align, TDynVarsX* dynParams) {
  // The form may be freed while it runs (its owner goes): from then on nothing of it is touched
  // and the run gives nothing back.
  const QPointer<TCustomDropDownFormX> self(this);
  EndGoingOpening();
  if (!self) return false;
  const quint64 run = TakeOver();
  modal_ = true;
  Open(control, align, dynParams);
  DoInitForm(dynParams);
  // Freed, or opened again by its own filling: nothing of this opening is left to show.
  if (!self || openings_ != run) return false;
  modalResult_ = mrNoneX;
  show();
  QEventLoop loop;
  loop_ = &loop;
  if (isVisible() && modalResult_ == mrNoneX && openings_ == run) loop.exec();
  if (!self) return false;
  // Opened again while this run waited: the form, its result and its values are the new
  // opening's, which has ended or still shows the form.
  if (openings_ != run) return false;
  loop_ = nullptr;
  hide();
  const bool ok = modalResult_ == mrOkX;
  if (ok) DoReturnParams(dynParams);
  if (self) dynParams_ = nullptr;
  return ok;
}

void TCustomDropDownFormX::RunModeless(const QRect& control, TDropDownAlign align, TDynVarsX* dynParams,
                                       TDropDownFormSysParamsX* sysParams, CloseCallback callback) {
  const QPointer<TCustomDropDownFormX> self(this);
  EndGoingOpening();
  if (!self) return;
  const quint64 run = TakeOver();
  modal_ = false;
  sysParams_ = sysParams;
  Open(control, align, dynParams);
  // Kept before the form is filled: an opening that fails to start is ended with its opener
  // told, who would otherwise wait for a close that never comes.
  closeCallback_ = std::move(callback);
  const bool told = static_cast<bool>(closeCallback_);
  try {
    DoInitForm(dynParams);
  } catch (...) {
    if (self && closeCallback_) {
      // A form made for this opening alone goes with it, as on any close.
      const bool freeOnClose = sysParams_ && sysParams_->FreeFormOnClose;
      hide();
      HandOverOpening(false);
      if (self && freeOnClose) deleteLater();
    }
    throw;
  }
  if (!self || openings_ != run) return;
  // The filling closed the form and its opener has been told: the ended opening shows nothing.
  if (told && !closeCallback_) return;
  modalResult_ = mrNoneX;
  show();
}

// A new opening owns the form from here: a modal run still waiting on it ends.
quint64 TCustomDropDownFormX::TakeOver() {
  if (loop_) loop_->quit();
  loop_ = nullptr;
  return ++openings_;
}

// A non-modal opening still going when the form opens again ends first, unaccepted, with its
// own values and callback: they are never handed to the new opening's opener, nor the new
// values to the old one's.
void TCustomDropDownFormX::EndGoingOpening() {
  if (closeCallback_) HandOverOpening(false);
}

// The opening's callback, values and parameters leave the form before the callback runs: the
// callback may open the form again or free it.
void TCustomDropDownFormX::HandOverOpening(bool accepted) {
  CloseCallback callback = std::move(closeCallback_);
  closeCallback_ = nullptr;
  TDynVarsX* dynParams = dynParams_;
  TDropDownFormSysParamsX* sysParams = sysParams_;
  dynParams_ = nullptr;
  sysParams_ = nullptr;
  callback(this, accepted, dynParams, sysParams);
}

// The handlers run from copies: a handler may free the form, and the handler with it.
void TCustomDropDownFormX::DoInitForm(TDynVarsX* dynParams) {
  if (const auto handler = OnInitForm) handler(this, dynParams);
}

void TCustomDropDownFormX::DoReturnParams(TDynVarsX* dynParams) {
  if (const auto handler = OnReturnParams) handler(this, dynParams);
}

void TCustomDropDownFormX::LayoutFormElements() {
  const QRect client = contentsRect();
  if (formElements_ & ddfeSizingBarX) {
    const int h = HorizontalScrollBarHeightX() + 3;
    sizingBar_->SetAtBottom(placedBelow_);
    if (placedBelow_) sizingBar_->setGeometry(client.x(), BottomOf(client) - h, client.width(), h);
    else sizingBar_->setGeometry(client.x(), client.y(), client.width(), h);
    sizingBar_->show();
    sizingBar_->raise();
  } else {
    sizingBar_->hide();
  }
  if (formElements_ & ddfeCloseButtonX) {
    const QSize b = closeButton_->size();
    QPoint at(client.width() - b.width() - 3, 2);
    if (!placedBelow_) {
      at = QPoint(client.width() - b.width() - kGripRoom, 1);
    } else if (formElements_ & ddfeSizingBarX) {
      at = QPoint((formElements_ & ddfeLeftGripX) ? kGripRoom : 2, client.height() - b.height() - 1);
    }
    closeButton_->move(client.topLeft() + at);
    closeButton_->show();
    closeButton_->raise();
  } else {
    closeButton_->hide();
  }
  rightGrip_->setVisible(formElements_ & ddfeRightGripX);
  leftGrip_->setVisible(formElements_ & ddfeLeftGripX);
  rightGrip_->raise();
  leftGrip_->raise();
}

void TCustomDropDownFormX::PaintFrame(QPainter& painter) {
  const QRect r = rect();
  if (StyleServicesEnabledX() && !IsCustomStyleActiveX()) {
    QStyleOptionFrame option;
    option.initFrom(this);
    option.rect = r;
    option.lineWidth = frameWidth_;
    style()->drawPrimitive(QStyle::PE_FrameMenu, &option, &painter, this);
    return;
  }
  // Three nested rings: the outer in the dark shadow colour, the inner two in the light one.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(ToQColor(cl3DDkShadow, &palette()));
  painter.drawRect(r.adjusted(0, 0, -1, -1));
  painter.setPen(ToQColor(cl3DLight, &palette()));
  painter.drawRect(r.adjusted(1, 1, -2, -2));
  painter.drawRect(r.adjusted(2, 2, -3, -3));
}

void TCustomDropDownFormX::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  PaintFrame(painter);
}

void TCustomDropDownFormX::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  LayoutFormElements();
  rightGrip_->UpdatePosition();
  leftGrip_->UpdatePosition();
}

void TCustomDropDownFormX::closeEvent(QCloseEvent* event) {
  if (modal_) {
    if (loop_) loop_->quit();
    QFrame::closeEvent(event);
    return;
  }
  const bool freeOnClose = sysParams_ && sysParams_->FreeFormOnClose;
  // The callback may free the form: with its opener, when the opener made it.
  const QPointer<TCustomDropDownFormX> self(this);
  if (closeCallback_) {
    bool ok = modalResult_ == mrOkX;
    if (ok) {
      // Values that failed to come back make no accepted close.
      ok = false;
      GuardedCall([&] {
        DoReturnParams(dynParams_);
        ok = true;
      });
    }
    HandOverOpening(ok);
  }
  if (!self) return;
  QFrame::closeEvent(event);
  if (freeOnClose) deleteLater();
}

void TCustomDropDownFormX::hideEvent(QHideEvent* event) {
  QFrame::hideEvent(event);
  // Hidden by code without a result: the modal run ends too, giving nothing back.
  if (modal_ && loop_ && !event->spontaneous()) loop_->quit();
}

bool TCustomDropDownFormX::event(QEvent* event) {
  const bool result = QFrame::event(event);
  if (event->type() == QEvent::WindowDeactivate) Deactivated();
  return result;
}

void TCustomDropDownFormX::ActiveWindowChanged(QWindow* now) {
  if (!isVisible()) return;
  // The form's own window, or one opened from it (a list of a control on the form).
  for (const QWindow* w = now; w; w = w->transientParent()) {
    if (w == windowHandle()) return;
  }
  Deactivated();
}

void TCustomDropDownFormX::Deactivated() {
  if (!isVisible() || inExceptionHandling_ || closing_) return;
  // The close callback may free the form.
  const QPointer<TCustomDropDownFormX> self(this);
  closing_ = true;
  if (modal_) {
    if (loop_) loop_->quit();
  } else {
    close();
  }
  if (self) closing_ = false;
}

}  // namespace velmora::grid

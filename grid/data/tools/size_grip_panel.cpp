// The corner grip of panel mode: drawn and working only in a resizable window's corner.
#include "grid/data/tools/size_grip_panel.h"

#include "grid/base/tools/error_reporter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSizeGrip>

namespace velmora::grid {

namespace {

// How far the grip's corner may lie from the window's client corner.
constexpr int kCornerSlack = 3;

// A top-level window counts as resizable unless it has the fixed-size dialog hint or its minimum
// and maximum sizes match in both directions; for example, minimum 400x300 and maximum 400x600
// still allow a vertical resize.
bool Sizeable(const QWidget* window) {
  if (!window || !window->isWindow()) return false;
  if (window->windowFlags() & Qt::MSWindowsFixedSizeDialogHint) return false;
  const QSize min = window->minimumSize(), max = window->maximumSize();
  return min.width() != max.width() || min.height() != max.height();
}

}  // namespace

TSizeGripPanelX::TSizeGripPanelX(QWidget* grid, const QString& name) : TDBGridChildControlX(grid, name) {
  // Moves with no button held still arrive, so mouseMoveEvent can keep the cursor current.
  setMouseTracking(true);
}

bool TSizeGripPanelX::Working() const {
  const QWidget* top = window();
  if (top == this || !Sizeable(top)) return false;
  const bool rtl = isRightToLeft();
  // The far corner is mapped into the window's coordinates. With a corner at (797,598) and a
  // client corner at (799,599), the gaps are 2 and 1, both within kCornerSlack.
  const QPoint corner = mapTo(top, rtl ? rect().bottomLeft() : rect().bottomRight());
  const QRect client = top->rect();
  const QPoint target = rtl ? client.bottomLeft() : client.bottomRight();
  return std::abs(corner.x() - target.x()) <= kCornerSlack && std::abs(corner.y() - target.y()) <= kCornerSlack;
}

void TSizeGripPanelX::UpdateCursor() {
  if (Working())
    setCursor(isRightToLeft() ? Qt::SizeBDiagCursor : Qt::SizeFDiagCursor);
  else
    unsetCursor();
}

void TSizeGripPanelX::paintEvent(QPaintEvent*) {
  GuardedCall([&] {
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    // The button face is painted first, so a grip that is not working shows as a plain square.
    if (!Working()) return;
    QStyleOptionSizeGrip grip;
    grip.initFrom(this);
    grip.corner = isRightToLeft() ? Qt::BottomLeftCorner : Qt::BottomRightCorner;
    style()->drawControl(QStyle::CE_SizeGrip, &grip, &painter, this);
  });
}

void TSizeGripPanelX::enterEvent(QEnterEvent*) { UpdateCursor(); }

void TSizeGripPanelX::mousePressEvent(QMouseEvent* event) {
  UpdateCursor();
  // A drag starts only from a left press on a working grip.
  if (event->button() != Qt::LeftButton || !Working()) return;
  dragging_ = true;
  start_ = event->globalPosition().toPoint();
}

void TSizeGripPanelX::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) {
    UpdateCursor();
    return;
  }
  GuardedCall([&] {
    QWidget* top = window();
    const QPoint now = event->globalPosition().toPoint();
    const QPoint delta = now - start_;
    if (delta.isNull()) return;
    // Each move resizes by the distance since the previous move, then moves the start on. From
    // (100,100) to (110,95) the width grows by 10 and the height shrinks by 5.
    start_ = now;
    QRect frame = top->geometry();
    if (isRightToLeft()) {
      // The left edge follows the mouse; the width shrinks by as much.
      frame.setLeft(frame.left() + delta.x());
    } else {
      frame.setWidth(frame.width() + delta.x());
    }
    frame.setHeight(frame.height() + delta.y());
    top->setGeometry(frame);
    update();
  });
}

// Any button's release ends the drag.
void TSizeGripPanelX::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

}  // namespace velmora::grid

// The corner grip on a plain host: its triangle and cursor per corner, its place kept in the
// corner, and a drag with the left button resizing the host from that corner while the far
// edges stay, telling the owner of each change of size and of nothing else.
#include "grid/base/tools/drop_down_placement.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/popup_listbox.h"
#include "grid/base/tools/size_grip.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace velmora::grid;

namespace {

void SendMouse(QWidget* to, QEvent::Type type, const QPoint& global, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(to->mapFromGlobal(global)), QPointF(global), button, held, Qt::NoModifier);
  QApplication::sendEvent(to, &event);
}

// A window holding a panel, the grip's host, in its middle.
class GripHost : public ::testing::Test {
 protected:
  GripHost() {
    window_.setGeometry(QRect(window_.screen()->availableGeometry().topLeft() + QPoint(40, 40), QSize(400, 300)));
    panel_ = new QWidget(&window_);
    panel_->setGeometry(100, 80, 160, 120);
    grip_ = new TSizeGripX(panel_);
    grip_->OnParentResized = [this](TSizeGripX*) { ++resized_; };
    window_.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }
  QRect PanelOnScreen() const { return QRect(panel_->mapToGlobal(QPoint(0, 0)), panel_->size()); }
  QRect GripInPanel() const { return grip_->geometry(); }

  QWidget window_;
  QWidget* panel_;
  TSizeGripX* grip_;
  int resized_ = 0;
};

TEST_F(GripHost, EachCornerHasItsPlaceTriangleAndCursor) {
  const int w = grip_->width(), h = grip_->height();
  ASSERT_GT(w, 4);
  ASSERT_GT(h, 4);
  EXPECT_EQ(grip_->Position(), gcBottomRightX);
  EXPECT_TRUE(grip_->TriangleWindow());
  struct Case {
    int corner;
    QPoint at;            // top-left in the panel
    QPoint in, out;       // a point on the grip's triangle and one on its cut-away half
    Qt::CursorShape cursor;
  };
  const Case cases[] = {
      {gcTopLeftX, QPoint(0, 0), QPoint(1, 1), QPoint(w - 2, h - 2), Qt::SizeFDiagCursor},
      {gcTopRightX, QPoint(160 - w, 0), QPoint(w - 2, 1), QPoint(1, h - 2), Qt::SizeBDiagCursor},
      {gcBottomRightX, QPoint(160 - w, 120 - h), QPoint(w - 2, h - 2), QPoint(1, 1), Qt::SizeFDiagCursor},
      {gcBottomLeftX, QPoint(0, 120 - h), QPoint(1, h - 2), QPoint(w - 2, 1), Qt::SizeBDiagCursor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.corner);
    grip_->SetPosition(c.corner);
    EXPECT_EQ(grip_->pos(), c.at);
    EXPECT_TRUE(grip_->mask().contains(c.in));
    EXPECT_FALSE(grip_->mask().contains(c.out));
    EXPECT_EQ(grip_->cursor().shape(), c.cursor);
    // Moved away by someone else, it goes back into its corner.
    grip_->move(40, 40);
    EXPECT_EQ(grip_->pos(), c.at);
    // Without the triangle the whole square is the grip.
    grip_->SetTriangleWindow(false);
    EXPECT_TRUE(grip_->mask().isEmpty());
    EXPECT_EQ(grip_->pos(), c.at);
    grip_->SetTriangleWindow(true);
    EXPECT_FALSE(grip_->mask().contains(c.out));
  }
}

TEST_F(GripHost, DraggedFromEachCornerTheFarEdgesStay) {
  struct Case {
    int corner;
    QPoint delta;
    QRect expected;  // the panel in the window afterwards
  };
  const Case cases[] = {
      {gcBottomRightX, QPoint(30, 20), QRect(100, 80, 190, 140)},
      {gcBottomLeftX, QPoint(-30, 20), QRect(70, 80, 190, 140)},
      {gcTopLeftX, QPoint(-30, -20), QRect(70, 60, 190, 140)},
      {gcTopRightX, QPoint(-40, 25), QRect(100, 105, 120, 95)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.corner);
    panel_->setGeometry(100, 80, 160, 120);
    grip_->SetPosition(c.corner);
    resized_ = 0;
    const QPoint start = grip_->mapToGlobal(grip_->rect().center());
    // The right button drags nothing.
    SendMouse(grip_, QEvent::MouseButtonPress, start, Qt::RightButton, Qt::RightButton);
    SendMouse(grip_, QEvent::MouseMove, start + c.delta, Qt::NoButton, Qt::RightButton);
    SendMouse(grip_, QEvent::MouseButtonRelease, start + c.delta, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(panel_->geometry(), QRect(100, 80, 160, 120));
    EXPECT_EQ(resized_, 0);
    // The left button does, in steps; a move to the same point again changes nothing.
    SendMouse(grip_, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    SendMouse(grip_, QEvent::MouseMove, start + c.delta / 2, Qt::NoButton, Qt::LeftButton);
    SendMouse(grip_, QEvent::MouseMove, start + c.delta, Qt::NoButton, Qt::LeftButton);
    SendMouse(grip_, QEvent::MouseMove, start + c.delta, Qt::NoButton, Qt::LeftButton);
    SendMouse(grip_, QEvent::MouseButtonRelease, start + c.delta, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(panel_->geometry(), c.expected);
    EXPECT_EQ(resized_, 2);
    // The grip stays in its corner of the resized panel.
    const bool left = c.corner == gcTopLeftX || c.corner == gcBottomLeftX;
    const bool top = c.corner == gcTopLeftX || c.corner == gcTopRightX;
    EXPECT_EQ(grip_->x(), left ? 0 : panel_->width() - grip_->width());
    EXPECT_EQ(grip_->y(), top ? 0 : panel_->height() - grip_->height());
    // A move with the button up afterwards resizes nothing.
    SendMouse(grip_, QEvent::MouseMove, start, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(panel_->geometry(), c.expected);
  }
}

// An owner that closes the list when told of its new size (its handler frees the host, and the
// grip with it): the drag ends there, nothing freed is touched and the window lives on.
TEST_F(GripHost, AResizeHandlerThatFreesTheHostEndsTheDrag) {
  QPointer<QWidget> panel = panel_;
  grip_->OnParentResized = [this](TSizeGripX*) { delete panel_; };
  const QPoint start = grip_->mapToGlobal(grip_->rect().center());
  SendMouse(grip_, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
  SendMouse(grip_, QEvent::MouseMove, start + QPoint(20, 10), Qt::NoButton, Qt::LeftButton);
  EXPECT_TRUE(panel.isNull());
  QTest::mouseClick(&window_, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_TRUE(window_.isVisible());
}

// A drop-down list dragged by its grip through the window system, its owner closing it, freeing
// it, raising or putting another handler in its place when told of the new size: the handler runs
// to its end, a closed or freed list ends the drag with the owner's window unharmed; a raise is
// reported and the drag goes on with the grip in its corner; after a replacement the next step
// of the drag tells the new handler.
TEST(GripOnAList, AResizeHandlerThatClosesFreesOrRaisesLeavesTheDragWhole) {
  enum Kind { kClose, kFree, kRaise, kReplace };
  for (const Kind kind : {kClose, kFree, kRaise, kReplace}) {
    SCOPED_TRACE(int(kind));
    QStringList errors;
    const ErrorReporter previous = SetErrorReporter([&errors](const QString& m) { errors << m; });
    QWidget owner;
    owner.setGeometry(QRect(owner.screen()->availableGeometry().topLeft() + QPoint(40, 40), QSize(400, 300)));
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    QPointer<TPopupListboxX> list = new TPopupListboxX(&owner);
    list->SetItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"), QStringLiteral("four")});
    list->SetBounds(owner.x() + 40, owner.y() + 40, 160, 0);
    list->SetRowCount(2);
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    TSizeGripX* grip = list->SizeGrip();
    int told = 0, toldNew = 0;
    // The handler goes on after closing or freeing the list (and the grip with it), or after
    // replacing itself.
    grip->OnParentResized = [&](TSizeGripX*) {
      if (kind == kClose) list->close();
      if (kind == kFree) delete list.data();
      if (kind == kReplace) grip->OnParentResized = [&toldNew](TSizeGripX*) { ++toldNew; };
      ++told;
      if (kind == kRaise) throw std::runtime_error("refused");
    };
    // The grip follows the corner: each point is taken from where the drag began.
    const QPoint start = grip->mapToGlobal(grip->rect().center());
    const int row = list->ItemHeight();
    QTest::mousePress(grip, Qt::LeftButton, {}, grip->mapFromGlobal(start));
    QTest::mouseMove(grip, grip->mapFromGlobal(start + QPoint(20, row + 2)));
    if (kind == kRaise || kind == kReplace) {
      QTest::mouseMove(grip, grip->mapFromGlobal(start + QPoint(30, 2 * row + 2)));
      QTest::mouseRelease(grip, Qt::LeftButton, {}, grip->mapFromGlobal(start + QPoint(30, 2 * row + 2)));
      EXPECT_EQ(errors.size(), kind == kRaise ? 2 : 0) << errors.join(u'|').toStdString();
      EXPECT_EQ(told, kind == kRaise ? 2 : 1);
      EXPECT_EQ(toldNew, kind == kRaise ? 0 : 1);
      EXPECT_EQ(list->RowCount(), 4);
      EXPECT_EQ(grip->pos(), QPoint(list->width() - grip->width(), list->height() - grip->height()));
    } else {
      QTest::mouseRelease(&owner, Qt::LeftButton, {}, owner.mapFromGlobal(QCursor::pos()));
      EXPECT_EQ(told, 1);
      EXPECT_EQ(list.isNull(), kind == kFree);
      if (list) {
        EXPECT_FALSE(list->isVisible());
      }
      EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
    }
    QApplication::processEvents();
    EXPECT_TRUE(owner.isVisible());
    delete list.data();
    SetErrorReporter(previous);
  }
}

}  // namespace

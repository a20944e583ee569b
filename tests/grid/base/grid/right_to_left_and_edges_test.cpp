// The grid at its edges: the mouse in right-to-left layout (sizing a column by its border, moving
// a column with the marker, a range drag with the auto-scroll tick), a Shift press, a column sized
// after a sideways scroll, a cell's length limit against committed text, the focus leaving and
// coming back, the open calendar by the mouse and the wheel, and a shading's exact steps.
#include "grid/base/grid/drag_windows.h"
#include "tests/grid/base/grid/input_grid.h"

#include <gtest/gtest.h>

using namespace velmora::grid;
using velmora::grid::testing::CellCentre;
using velmora::grid::testing::ShownGrid;

namespace {

constexpr int kWidth = 330;

// The screen x of a logical x in a right-to-left grid of kWidth pixels.
int Mirror(int x) { return kWidth - x; }
QPoint MirroredCentre(int col, int row) {
  const QPoint c = CellCentre(col, row);
  return QPoint(Mirror(c.x()), c.y());
}

TEST(GridMouseRightToLeft, ColumnBorderDraggedOutwardWidensTheColumn) {
  struct Case {
    int drag;   // logical pixels the border moves away from the column's start
    int width;  // width after the release
  };
  const Case cases[] = {{20, 84}, {-30, 34}, {-63, 64}};
  for (const Case& c : cases) {
    ShownGrid s(kDefaultGridOptions | goColSizing, QSize(kWidth, 130), Qt::RightToLeft);
    ASSERT_TRUE(s.grid->UseRightToLeftAlignment());
    // Column 1's border is at logical 129.
    const QPoint press(Mirror(129), 10);
    s.Press(press);
    ASSERT_EQ(s.grid->GridState(), TGridStateX::ColSizing) << c.drag;
    ASSERT_EQ(s.grid->SizingIndex(), 1);
    const QPoint to(Mirror(129 + c.drag), 10);
    s.Move(to);
    s.Release(to);
    EXPECT_EQ(s.grid->GridState(), TGridStateX::Normal);
    EXPECT_EQ(s.grid->GetColWidths(1), c.width) << c.drag;
  }
}

TEST(GridMouseRightToLeft, ColumnMovedOntoItsNeighbour) {
  struct Case {
    int target;
    int movedTo;
  };
  for (const Case c : {Case{3, 3}, Case{1, 1}}) {
    ShownGrid s(kDefaultGridOptions | goColMoving, QSize(kWidth, 130), Qt::RightToLeft);
    s.Press(MirroredCentre(2, 0));
    ASSERT_EQ(s.grid->GridState(), TGridStateX::ColMoving);
    s.Move(MirroredCentre(c.target, 0));
    s.grid->WMTimer();
    EXPECT_EQ(s.grid->MovePos(), c.target);
    s.Release(MirroredCentre(c.target, 0));
    const std::vector<std::pair<int, int>> moved{{2, c.movedTo}};
    EXPECT_EQ(s.grid->columnMoves, moved) << c.target;
    EXPECT_FALSE(GridMoveLineX()->isVisible());
  }
}

TEST(GridMouseRightToLeft, RangeDragAndTheTickPastTheFarSide) {
  ShownGrid s(kDefaultGridOptions | goRangeSelect, QSize(kWidth, 130), Qt::RightToLeft);
  s.grid->SetColCount(10);
  s.Press(MirroredCentre(1, 1));
  s.Move(MirroredCentre(3, 2));
  EXPECT_EQ(s.grid->Current(), GridCoordX(1, 1));
  EXPECT_EQ(s.grid->Anchor(), GridCoordX(3, 2));
  // Held past the last shown column (on the screen's left in this layout): the selection grows
  // one column per tick, to the right in the grid's order.
  s.Move(QPoint(1, CellCentre(3, 2).y()));
  const int before = s.grid->Anchor().X;
  s.grid->WMTimer();
  EXPECT_EQ(s.grid->Anchor().X, before + 1);
  s.Release(QPoint(1, CellCentre(3, 2).y()));
  EXPECT_EQ(s.grid->GridState(), TGridStateX::Normal);
}

}  // namespace

#include <QInputMethodEvent>

namespace {

using velmora::grid::testing::ShownGrid;

// A cell's length limit holds for typed keys and for text an input method commits, whether it
// arrives on the grid (opening the editor) or in the shown editor.
TEST(GridEditorLimit, CommittedTextKeepsTheCellsLengthLimit) {
  auto commit = [](const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(QApplication::focusWidget(), &event);
    QApplication::processEvents();
  };
  struct Case {
    const char* what;
    bool editorFirst;
    QString text;
  };
  const Case cases[] = {{"on the grid", false, QStringLiteral("中文字符")},
                        {"in the editor", true, QStringLiteral("中文字符")},
                        {"ascii on the grid", false, QStringLiteral("wxyz")}};
  for (const Case& c : cases) {
    ShownGrid s(kDefaultGridOptions | goEditing);
    s.grid->editLimit = 2;
    s.grid->texts[{1, 1}] = QString();
    if (c.editorFirst) {
      s.Key(Qt::Key_F2);
      ASSERT_TRUE(s.EditorShown()) << c.what;
    }
    commit(c.text);
    ASSERT_TRUE(s.EditorShown()) << c.what;
    EXPECT_EQ(s.Editor()->Text(), c.text.left(2)) << c.what;
    s.Key(Qt::Key_Return);
    EXPECT_EQ(s.grid->Text(1, 1), c.text.left(2)) << c.what;
  }
}

// Shift with a press moves the anchor only; the current cell stays.
TEST(GridMouseShift, ShiftPressExtendsFromTheCurrentCell) {
  for (const Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
    ShownGrid s(kDefaultGridOptions | goRangeSelect, QSize(kWidth, 130), d);
    const auto at = [&](int c, int r) { return d == Qt::RightToLeft ? MirroredCentre(c, r) : CellCentre(c, r); };
    s.Click(at(1, 1));
    s.Press(at(3, 3), Qt::ShiftModifier);
    s.Release(at(3, 3), Qt::ShiftModifier);
    EXPECT_EQ(s.grid->Current(), GridCoordX(1, 1)) << d;
    EXPECT_EQ(s.grid->Anchor(), GridCoordX(3, 3)) << d;
  }
}

}  // namespace

#include "grid/base/edits/inplace_edit.h"
#include "grid/base/tools/popup_month_calendar.h"
#include "tests/grid/base/calendar_owner.h"

#include <QTableView>
#include <QToolButton>
#include <QWheelEvent>

namespace {

struct OpenCalendar {
  CalendarOwner owner;
  OpenCalendar() {
    owner.resize(100, 30);
    owner.show();
    QApplication::setActiveWindow(&owner);
    owner.calendar->SetDate(QDate(2026, 3, 4));
    owner.calendar->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(owner.calendar));
  }
  QTableView* View() const { return owner.calendar->findChild<QTableView*>(); }
  // The centre of the day cell showing `day` of the shown month (the first match from the top
  // left after the 1st, so days of the month before are skipped).
  QPoint DayCentre(int day) const {
    QTableView* v = View();
    bool seenFirst = false;
    for (int r = 0; r < v->model()->rowCount(); ++r)
      for (int c = 0; c < v->model()->columnCount(); ++c) {
        const QModelIndex i = v->model()->index(r, c);
        const int shown = i.data().toInt();
        if (shown == 1) seenFirst = true;
        if (seenFirst && shown == day) return v->visualRect(i).center();
      }
    return QPoint(-1, -1);
  }
};

TEST(PopupCalendarMouse, ClickOnADayClosesOnceWithThatDay) {
  OpenCalendar o;
  const QPoint at = o.DayCentre(20);
  ASSERT_GE(at.x(), 0);
  QTest::mouseClick(o.View()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QApplication::processEvents();
  ASSERT_EQ(o.owner.closes.size(), 1u);
  EXPECT_TRUE(o.owner.closes[0].first);
  EXPECT_EQ(o.owner.closes[0].second, QDate(2026, 3, 20));
}

TEST(PopupCalendarMouse, NavigationArrowDoesNotClose) {
  OpenCalendar o;
  auto* next = o.owner.calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth"));
  ASSERT_NE(next, nullptr);
  QTest::mouseClick(next, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(o.owner.closes.empty());
  EXPECT_TRUE(o.owner.calendar->isVisible());
}

TEST(PopupCalendarMouse, WheelMovesTheDayAndPressOutsideRefuses) {
  OpenCalendar o;
  struct Step {
    int delta;
    QDate date;
  };
  for (const Step s : {Step{120, QDate(2026, 3, 3)}, Step{-120, QDate(2026, 3, 4)}, Step{-120, QDate(2026, 3, 5)}}) {
    const QPointF at = o.DayCentre(10);
    QWheelEvent wheel(at, o.View()->viewport()->mapToGlobal(at), QPoint(), QPoint(0, s.delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(o.View()->viewport(), &wheel);
    EXPECT_EQ(o.owner.calendar->Date(), s.date) << s.delta;
  }
  EXPECT_TRUE(o.owner.closes.empty());
  const QPoint outside(o.owner.calendar->width() + 20, o.owner.calendar->height() + 20);
  QTest::mousePress(o.owner.calendar, Qt::LeftButton, Qt::NoModifier, outside);
  QApplication::processEvents();
  QApplication::processEvents();
  ASSERT_EQ(o.owner.closes.size(), 1u);
  EXPECT_FALSE(o.owner.closes[0].first);
}

}  // namespace

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

namespace {

// Where the user sees the horizontal bar's thumb: the slider rectangle the style paints.
QRect ThumbOnScreen(QScrollBar* bar) {
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.subControls = QStyle::SC_None;
  option.activeSubControls = QStyle::SC_None;
  option.orientation = bar->orientation();
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = bar->sliderPosition();
  option.sliderValue = bar->value();
  option.singleStep = bar->singleStep();
  option.pageStep = bar->pageStep();
  option.upsideDown = (bar->orientation() == Qt::Horizontal)
                          ? (bar->invertedAppearance() != (option.direction == Qt::RightToLeft))
                          : !bar->invertedAppearance();
  if (bar->orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
}

// In right-to-left layout the first columns are at the right, so the thumb of a grid scrolled to
// its start sits at the right end of the bar, and at the left end once the grid is scrolled to
// its last columns.
TEST(GridScrollRightToLeft, RightToLeftThumbSitsWhereTheShownColumnsAre) {
  velmora::grid::testing::TestGrid g;
  velmora::grid::testing::ShowTwentyColumnsRightToLeft(g);
  QScrollBar* bar = g.horizontalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  ASSERT_EQ(g.LeftCol(), 1);
  const QRect atStart = ThumbOnScreen(bar);
  EXPECT_GT(atStart.center().x(), bar->width() / 2) << "thumb at " << atStart.x() << " of " << bar->width();
  g.SetLeftCol(CalcMaxTopLeft(g.CalcDrawInfo().Horz, 19));
  QApplication::processEvents();
  const QRect atEnd = ThumbOnScreen(bar);
  EXPECT_LT(atEnd.center().x(), bar->width() / 2) << "thumb at " << atEnd.x() << " of " << bar->width();
}

}  // namespace

namespace {

// A column sized after the view scrolled sideways: the border the user drags is where it is
// shown, and the new width is measured from the column's shown start.
TEST(GridMouseScrolled, ColumnSizedAfterAHorizontalScroll) {
  for (const Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
    ShownGrid s(kDefaultGridOptions | goColSizing, QSize(kWidth, 130), d);
    s.grid->SetColCount(10);
    s.grid->SetLeftCol(3);
    ASSERT_EQ(s.grid->LeftCol(), 3);
    // Column 4 is the second shown: 130..193, its border at 194.
    // The bars take room: mirrored against the client width.
    const int w = s.Viewport()->width();
    const auto x = [&](int logical) { return d == Qt::RightToLeft ? w - logical : logical; };
    EXPECT_EQ(s.grid->GetSizingStateAt(x(194), 10), TGridStateX::ColSizing) << d;
    s.Press(QPoint(x(194), 10));
    ASSERT_EQ(s.grid->GridState(), TGridStateX::ColSizing) << d << " left col " << s.grid->LeftCol();
    EXPECT_EQ(s.grid->SizingIndex(), 4) << d;
    s.Move(QPoint(x(214), 10));
    s.Release(QPoint(x(214), 10));
    EXPECT_EQ(s.grid->GetColWidths(4), 84) << d;
    EXPECT_EQ(s.grid->GetColWidths(3), 64) << d;
  }
}

}  // namespace

#include "grid/base/tools/color.h"
#include "grid/base/tools/graphics.h"

#include <QPainter>

namespace {

// A vertical gradient's row i has Top - i x (Top - Bottom) / (n - 1) per channel, rounded half
// to even; a rectangle no wider than a pixel is drawn as a line from its left to its right.
TEST(Gradient, RowsTakeTheExactStepRoundedToEven) {
  struct Case {
    int rows;
    int top, bottom;  // grey levels
    int row;
    int expected;
  };
  const Case cases[] = {
      {11, 0, 45, 7, 32},     // 31.5 -> 32
      {11, 100, 15, 7, 40},   // 40.5 -> 40
      {3, 0, 255, 1, 128},    // 127.5 -> 128
      {2, 10, 200, 1, 200},
  };
  for (const Case& c : cases) {
    QImage image(4, c.rows, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    FillGradientRectX(painter, QRect(0, 0, 4, c.rows), TColor::Rgb(c.top, c.top, c.top),
                      TColor::Rgb(c.bottom, c.bottom, c.bottom));
    painter.end();
    EXPECT_EQ(qRed(image.pixel(1, c.row)), c.expected) << c.rows << " rows " << c.top << ".." << c.bottom;
  }
  // No width: nothing drawn.
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  FillGradientRectX(painter, QRect(1, 0, 0, 4), TColor::Rgb(0, 0, 0), TColor::Rgb(0, 0, 0));
  painter.end();
  for (int y = 0; y < 4; ++y) EXPECT_EQ(image.pixel(1, y), qRgb(255, 255, 255)) << y;
}

}  // namespace

namespace {

// Leaving the grid for another control hands the editor's text to its cell and ends the edit
// mode; coming back shows no editor. An editor that is always shown stays, with its text handed
// over all the same, and is there when the user comes back.
TEST(GridEditorFocus, LeavingAndComingBack) {
  for (const bool always : {false, true}) {
    ShownGrid s(kDefaultGridOptions | goEditing | (always ? goAlwaysShowEditor : 0));
    s.grid->texts[{1, 1}] = QStringLiteral("abc");
    s.grid->InvalidateEditor();
    s.Key(Qt::Key_F2);
    ASSERT_TRUE(s.EditorShown()) << always;
    s.Key(Qt::Key_X);
    QApplication::processEvents();
    s.other->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(s.EditorShown(), always) << always;
    EXPECT_EQ(s.grid->Text(1, 1), QStringLiteral("abcx")) << always;
    EXPECT_EQ(s.grid->EditorMode(), always) << always;
    s.grid->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(s.EditorShown(), always) << always;
  }
}

}  // namespace

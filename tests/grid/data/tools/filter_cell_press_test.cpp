// A press on a filter cell that is not yet edited, as the desktop delivers it to the window: it opens
// the editor and goes on into its text. A drag from it selects in the editor, in either direction
// and over a grouped grid's first column; a press whose release the grid never saw, or a grid hidden
// while the button is down, leaves the next click on the records to the grid; a double click selects
// a word.
#include "tests/grid/data/tools/filter_row_fixture.h"

#include "tests/grid/data/grid/grouped_grid_fixture.h"

#include "grid/base/edits/combo_box.h"
#include "grid/data/grid/column.h"
#include "grid/data/tools/st_grid_filter.h"

#include <QLineEdit>
#include <QWindow>

#include <functional>
#include <initializer_list>
#include <optional>

namespace velmora::grid {
namespace {

// The press goes through the grid's window, as the desktop sends it, so the grid and not the
// editor gets the press and everything after it.
struct WindowMouse {
  QWidget* grid;
  QWindow* Window() const { return grid->window()->windowHandle(); }
  QPoint In(QPoint global) const { return grid->window()->mapFromGlobal(global); }
  void Press(QPoint global) const { QTest::mousePress(Window(), Qt::LeftButton, {}, In(global)); }
  void Move(QPoint global) const { QTest::mouseMove(Window(), In(global)); }
  void Release(QPoint global) const { QTest::mouseRelease(Window(), Qt::LeftButton, {}, In(global)); }
};

// Screen points between the characters of the open editor's text, at its middle height.
QPoint GapBefore(QLineEdit* line, int position) {
  line->setCursorPosition(position);
  const QRect caret = line->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  return line->mapToGlobal(QPoint(caret.center().x(), line->height() / 2));
}

// What the editor selects from a press at one screen point dragged to another: the text its own
// caret positions at the two points enclose.
QString EnclosedText(QLineEdit* line, QPoint from, QPoint to) {
  const int a = line->cursorPositionAt(line->mapFromGlobal(from));
  const int b = line->cursorPositionAt(line->mapFromGlobal(to));
  return line->text().mid(std::min(a, b), std::abs(a - b));
}

class FilterCellPress : public FilterRowGrid {
 protected:
  TDBComboBoxX* Edit() { return grid.STFilter().FilterEdit(); }
  QLineEdit* Line() { return Edit()->LineBody(); }
  WindowMouse mouse{&grid};
  void OpenFilterCell(const char* name) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, FilterCell(name).center());
    QApplication::processEvents();
  }
  // A click on a record's first cell ends filter editing.
  void LeaveFilterRow() {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, DataCell(0).center());
    QApplication::processEvents();
  }
  QRect DataCell(int row) { return grid.CellRect(grid.IndicatorOffset(), grid.TitleOffset() + row); }
  QPoint Global(QPoint inViewport) { return grid.viewport()->mapToGlobal(inViewport); }
};

// The points are taken from the editor opened once over the cell; the drag then starts on the
// closed cell. Right to left, the Latin text still runs left to right inside the editor; in row
// panels the filter cell stands where the column's title does.
TEST_F(FilterCellPress, ADragFromAClosedCellSelectsWhatThePointerPassedInEitherDirection) {
  const struct {
    const char* what;
    Qt::LayoutDirection direction;
    bool flat;
    bool panel;
    int from, to;
  } cases[] = {
      {"left to right, forwards", Qt::LeftToRight, false, false, 1, 6},
      {"left to right, backwards", Qt::LeftToRight, true, false, 7, 2},
      {"right to left, forwards", Qt::RightToLeft, false, false, 1, 6},
      {"right to left, backwards", Qt::RightToLeft, true, false, 7, 2},
      {"row panels, forwards", Qt::LeftToRight, false, true, 1, 6},
      {"row panels right to left, backwards", Qt::RightToLeft, false, true, 7, 2},
  };
  Col("Name")->STFilter().SetExpressionText(QStringLiteral("abc defgh"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    grid.setLayoutDirection(c.direction);
    grid.SetFlat(c.flat);
    grid.RowPanel().SetActive(c.panel);
    QApplication::processEvents();
    // Opened from code once, to learn where its characters stand.
    grid.STFilter().ShowFilterEdit(Col("Name")->Index());
    QApplication::processEvents();
    ASSERT_TRUE(Edit() && Edit()->isVisible());
    const QPoint from = GapBefore(Line(), c.from);
    const QPoint to = GapBefore(Line(), c.to);
    LeaveFilterRow();
    ASSERT_FALSE(Edit()->isVisible());

    mouse.Press(from);
    QApplication::processEvents();
    ASSERT_TRUE(Edit()->isVisible());
    mouse.Move(to);
    mouse.Release(to);
    QApplication::processEvents();
    EXPECT_EQ(Line()->selectedText(), EnclosedText(Line(), from, to));
    EXPECT_FALSE(Line()->selectedText().isEmpty());
    EXPECT_TRUE(EditBody()->hasFocus());
    LeaveFilterRow();
  }
  grid.RowPanel().SetActive(false);
  grid.setLayoutDirection(Qt::LeftToRight);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
}

// The press on a filter cell ended without the grid seeing its release: the next click is the
// grid's own, release and all. On a title the editor stays open and the title is clicked; on a
// record editing ends, the record moves and its cell is clicked.
TEST_F(FilterCellPress, AFilterCellPressWithoutItsReleaseLeavesTheNextClickToTheGrid) {
  const struct {
    const char* what;
    std::function<void()> loseTheRelease;
  } ways[] = {
      {"the release came", [this] { mouse.Release(Global(FilterCell("Name").center())); }},
      {"the release never came", [] {}},
      {"the grid hid and showed again with the button down",
       [this] {
         grid.hide();
         QApplication::processEvents();
         EXPECT_TRUE(ShowActive(&grid));
         QApplication::processEvents();
       }},
  };
  Col("Name")->STFilter().SetExpressionText(QStringLiteral("abc defgh"));
  // Titles that do not move, so that a press and release on one clicks it.
  grid.SetOptionsX(grid.OptionsX() & ~dghColumnMove);
  QStringList clicked;
  grid.OnTitleClick = [&](TColumnX* column) { clicked << QStringLiteral("title ") + column->FieldName(); };
  grid.OnCellClick = [&](TColumnX* column) { clicked << QStringLiteral("cell ") + column->FieldName(); };
  for (const auto& way : ways) {
    for (const bool onTitle : {true, false}) {
      SCOPED_TRACE(std::string(way.what) + (onTitle ? ", then a title" : ", then a record"));
      d.items.First();
      grid.setFocus();
      QApplication::processEvents();
      mouse.Press(Global(FilterCell("Name").center()));
      QApplication::processEvents();
      ASSERT_TRUE(grid.STFilter().FilterEditActive());
      way.loseTheRelease();
      const qint64 before = d.F("ID")->AsLargeInt();
      const QPoint at = onTitle ? grid.CellRect(Col("Price")->Index() + grid.IndicatorOffset(), 0).center()
                                : DataCell(3).center();
      clicked.clear();
      mouse.Press(Global(at));
      mouse.Release(Global(at));
      QApplication::processEvents();
      if (onTitle) {
        EXPECT_EQ(clicked, QStringList{QStringLiteral("title Price")});
      } else {
        EXPECT_EQ(clicked, QStringList{QStringLiteral("cell ID")});
        EXPECT_FALSE(grid.STFilter().FilterEditActive());
        EXPECT_EQ(d.F("ID")->AsLargeInt(), before + 3);
      }
      LeaveFilterRow();
    }
  }
  grid.OnTitleClick = nullptr;
  grid.OnCellClick = nullptr;
}

// Two quick presses on a closed cell: the editor opens with the first, the second lands on it and
// the double click selects the word under the pointer, also when the editor stood in another
// column before.
TEST_F(FilterCellPress, ADoubleClickOnAClosedCellSelectsTheWordUnderIt) {
  Col("Name")->STFilter().SetExpressionText(QStringLiteral("abc defgh"));
  QApplication::processEvents();
  OpenFilterCell("Name");
  ASSERT_TRUE(Edit()->isVisible());
  const QPoint at = GapBefore(Line(), 6);
  for (const bool elsewhere : {false, true}) {
    SCOPED_TRACE(elsewhere ? "the editor in another column" : "no cell edited");
    LeaveFilterRow();
    if (elsewhere) OpenFilterCell("Price");
    ASSERT_EQ(Edit()->isVisible(), elsewhere);
    QTest::mouseDClick(mouse.Window(), Qt::LeftButton, {}, mouse.In(at));
    QApplication::processEvents();
    ASSERT_TRUE(Edit()->isVisible());
    EXPECT_EQ(Edit()->geometry(), FilterCell("Name").translated(1, 0));
    EXPECT_EQ(Line()->selectedText(), QStringLiteral("defgh"));
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
}

// Clicks the desktop times itself: each press and release a millisecond after the last event, so
// that two of them near each other make a double click; the next click after them is a click of
// its own again.
void QuickClicks(QWindow* window, std::initializer_list<QPoint> globals) {
  for (const QPoint& global : globals) {
    const QPointF local = window->mapFromGlobal(global);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QTest::lastMouseTimestamp += 1;
      const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
      qt_handleMouseEvent(window, local, global, held, Qt::LeftButton, type, Qt::NoModifier, QTest::lastMouseTimestamp);
    }
  }
  QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
}

// Three quick clicks on a cell select its whole text, and two quick ones on two cells are two
// clicks: the second cell takes the caret where it was pressed and selects nothing. Either way
// the cell first pressed may be closed or open; right to left alike.
TEST_F(FilterCellPress, ATripleClickSelectsAllAndQuickClicksOnTwoCellsAreNoDoubleClick) {
  Col("Name")->STFilter().SetExpressionText(QStringLiteral("abc defgh"));
  Col("Price")->STFilter().SetExpressionText(QStringLiteral("12345"));
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    grid.setLayoutDirection(direction);
    QApplication::processEvents();
    OpenFilterCell("Price");
    ASSERT_TRUE(Edit()->isVisible());
    const QPoint inPrice = GapBefore(Line(), 3);
    const int pricePosition = Line()->cursorPositionAt(Line()->mapFromGlobal(inPrice));
    OpenFilterCell("Name");
    const QPoint inName = GapBefore(Line(), 6);
    for (const bool open : {false, true}) {
      SCOPED_TRACE(std::string(direction == Qt::RightToLeft ? "right to left, " : "left to right, ") +
                   (open ? "the cell open" : "the cell closed"));
      LeaveFilterRow();
      if (open) OpenFilterCell("Name");
      QuickClicks(mouse.Window(), {inName, inName, inName});
      QApplication::processEvents();
      ASSERT_TRUE(Edit()->isVisible());
      EXPECT_EQ(Edit()->geometry(), FilterCell("Name").translated(1, 0));
      EXPECT_EQ(Line()->selectedText(), QStringLiteral("abc defgh"));

      LeaveFilterRow();
      if (open) OpenFilterCell("Name");
      QuickClicks(mouse.Window(), {inName, inPrice});
      QApplication::processEvents();
      ASSERT_TRUE(Edit()->isVisible());
      EXPECT_EQ(Edit()->geometry(), FilterCell("Price").translated(1, 0));
      EXPECT_EQ(Line()->text(), QStringLiteral("12345"));
      EXPECT_EQ(Line()->selectedText(), QString());
      EXPECT_EQ(Line()->cursorPosition(), pricePosition);
      EXPECT_EQ(Col("Name")->STFilter().ExpressionText(), QStringLiteral("abc defgh"));
    }
    LeaveFilterRow();
  }
  grid.setLayoutDirection(Qt::LeftToRight);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
}

// A double click on a cell's button does what it does on the button of the open editor, whether
// the cell was closed or open before.
TEST_F(FilterCellPress, ADoubleClickOnTheButtonActsAsOnTheOpenEditorsButton) {
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
    grid.setLayoutDirection(direction);
    QApplication::processEvents();
    OpenFilterCell("Name");
    ASSERT_TRUE(Edit()->isVisible());
    QWidget* buttons = Edit()->ButtonsPanel();
    ASSERT_TRUE(buttons && buttons->isVisible());
    const QPoint button = buttons->mapToGlobal(buttons->rect().center());
    std::optional<bool> droppedWhenOpen;
    for (const bool open : {true, false}) {
      SCOPED_TRACE(open ? "the cell open" : "the cell closed");
      LeaveFilterRow();
      if (open) OpenFilterCell("Name");
      QuickClicks(mouse.Window(), {button, button});
      QApplication::processEvents();
      ASSERT_TRUE(Edit()->isVisible());
      EXPECT_EQ(Edit()->geometry(), FilterCell("Name").translated(1, 0));
      if (!droppedWhenOpen) droppedWhenOpen = Edit()->ListDropped();
      else EXPECT_EQ(Edit()->ListDropped(), *droppedWhenOpen);
      if (Edit()->ListDropped()) Edit()->CloseUp(false);
      QApplication::processEvents();
    }
    LeaveFilterRow();
  }
  grid.setLayoutDirection(Qt::LeftToRight);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
}

// The first column of a grouped grid gives its group indent to the rows: the editor over its
// filter cell starts after the indent, and a drag there selects as in any other column.
class GroupedFilterCellPress : public GroupedByCatGrid {
 protected:
  GroupedFilterCellPress() {
    grid_.STFilter().SetLocal(true);
    grid_.STFilter().SetVisible(true);
    QApplication::processEvents();
  }
  QRect FilterCell(int column) {
    return grid_.CellRect(column + grid_.IndicatorOffset(), grid_.TitleOffset() - 1);
  }
  TDBComboBoxX* Edit() { return grid_.STFilter().FilterEdit(); }
  WindowMouse mouse{&grid_};
};

TEST_F(GroupedFilterCellPress, ADragOnTheFirstColumnsFilterCellSelectsInTheIndentedEditor) {
  ASSERT_GT(grid_.GroupIndent(), 0);
  TColumnX* first = grid_.VisibleColumnsList().GetColumn(0);
  first->STFilter().SetExpressionText(QStringLiteral("123456789"));
  QApplication::processEvents();
  QTest::mouseClick(grid_.viewport(), Qt::LeftButton, {}, FilterCell(first->Index()).center());
  QApplication::processEvents();
  ASSERT_TRUE(Edit() && Edit()->isVisible());
  EXPECT_EQ(Edit()->geometry().left(), FilterCell(first->Index()).left() + grid_.GroupIndent() + 1);
  QLineEdit* line = Edit()->LineBody();
  const QPoint from = GapBefore(line, 2);
  const QPoint to = GapBefore(line, 5);
  // Closed by a click on the second record row, well out of the indent.
  QTest::mouseClick(grid_.viewport(), Qt::LeftButton, {},
                    grid_.CellRect(grid_.IndicatorOffset() + 1, grid_.TitleOffset() + 1).center());
  QApplication::processEvents();
  ASSERT_FALSE(Edit()->isVisible());

  mouse.Press(from);
  QApplication::processEvents();
  ASSERT_TRUE(Edit()->isVisible());
  mouse.Move(to);
  mouse.Release(to);
  QApplication::processEvents();
  EXPECT_EQ(line->selectedText(), QStringLiteral("345"));
}

}  // namespace
}  // namespace velmora::grid

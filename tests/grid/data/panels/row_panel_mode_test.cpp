// Row panel mode on a shown grid over a SQLite query: the columns laid out as cells on lines
// inside one tall row, renumbering, and the mouse as a user works it — a press on a data cell
// selects record and column, a title edge dragged sizes a cell by lines or by width with the
// snap to a neighbour's edge, and a title dragged to another line moves the cell there; the
// arrow keys and Tab between the panel's cells; the cells' places kept in the form data.
#include "tests/grid/data/panels/row_panel_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"
#include "tests/grid/data/panels/panel_pictures.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_center.h"
#include "grid/data/panels/grid_row_panel.h"

#include "grid/base/grid/inplace_edit.h"
#include "grid/base/tools/form_data.h"

namespace velmora::grid {
namespace {

class RowPanelModeTest : public RowPanelGrid {
 protected:
  QPoint Origin(int row) { return Mode().PanelOrigin(row); }
  // A point inside a column's title cell, relative to its top-left.
  QPoint Title(const char* field, int dx, int dy) {
    return Origin(0) + QPoint(Column(field)->InRow.Left + dx, Column(field)->InRow.Top + dy);
  }
  QPoint DataCell(const char* field, int dataRow) {
    const RowPanelCellX& cell = Column(field)->InRow;
    return Origin(dataRow + grid.TitleOffset()) + cell.DataRect().center();
  }
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mousePress(grid.viewport(), Qt::LeftButton, mods, from);
    QTest::mouseMove(grid.viewport(), from + (to - from) / 2);
    QTest::mouseMove(grid.viewport(), to);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, mods, to);
    QApplication::processEvents();
  }
  QStringList Order() { return grid.ColumnNames(); }
};

TEST_F(RowPanelModeTest, ColumnsAreLaidOutOnLinesInOneRow) {
  const int line = grid.GridLineWidth() + Mode().RowPanelLineHeight();
  EXPECT_EQ(Mode().RowPanelLineHeight(), grid.CalcTitleTextHeight());
  EXPECT_EQ(Column("ID")->InRow.Left, 0);
  EXPECT_EQ(Column("Name")->InRow.Left, 101);
  EXPECT_EQ(Column("Price")->InRow.Left, 0);
  EXPECT_EQ(Column("Price")->InRow.Top, line);
  // Over both lines: after the end of both.
  EXPECT_EQ(Column("Qty")->InRow.Left, 152);
  EXPECT_EQ(Column("Qty")->InRow.Height, 2 * line - 1);
  EXPECT_EQ(Mode().RowPanelWidth(), 212);
  EXPECT_EQ(Mode().RowPanelHeight(), 2 * line - 1);
  // One raw data column as wide as the panel, rows as high.
  EXPECT_EQ(grid.ColCount(), grid.IndicatorOffset() + 1);
  EXPECT_EQ(grid.GetColWidths(grid.IndicatorOffset()), 212);
  EXPECT_EQ(grid.DataRowHeight(), 2 * line - 1);
  PanelPicture(&grid, "row_panel_grid");

  // A hidden column keeps its line's edge; stored values below the limits read as 0 and 1.
  Column("Name")->SetVisible(false);
  EXPECT_EQ(Column("Qty")->InRow.Left, 121);
  Column("Price")->SetInRowLinePos(-2);
  Column("Price")->SetInRowLineHeight(0);
  EXPECT_EQ(Column("Price")->InRowLinePos(), 0);
  EXPECT_EQ(Column("Price")->InRowLineHeight(), 1);
  EXPECT_EQ(Column("Price")->InRow.Top, 0);
}

TEST_F(RowPanelModeTest, SwitchingOnMakesTheFirstDataColumnCurrent) {
  Mode().SetActive(false);
  grid.MoveCol(2, 0, false);
  Column("ID")->SetVisible(false);
  Mode().SetActive(true);
  EXPECT_EQ(grid.GetSelectedIndex(), 1);
  EXPECT_EQ(grid.Col(), grid.IndicatorOffset());
}

TEST_F(RowPanelModeTest, APressOnADataCellSelectsItsRecordAndColumn) {
  std::vector<TColumnX*> clicked;
  grid.OnCellClick = [&](TColumnX* column) { clicked.push_back(column); };
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, DataCell("Price", 2));
  EXPECT_EQ(d.F("ID")->AsLargeInt(), 3);
  EXPECT_EQ(grid.GetSelectedIndex(), Column("Price")->Index());
  ASSERT_EQ(clicked.size(), 1u);
  EXPECT_EQ(clicked[0], Column("Price"));
  EXPECT_EQ(Mode().RowPanelCellAt(DataCell("Qty", 1).x(), DataCell("Qty", 1).y(), true), Column("Qty")->Index());
}

// A press lands on the cell painted under it, to its edge pixels, either way round: with column
// lines a cell owns the line beside it (at its right, or right to left at its left).
TEST_F(RowPanelModeTest, APressOnACellsEdgePixelsSelectsThatCellEitherWayRound) {
  ASSERT_TRUE(grid.Options() & dgColLines);
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    grid.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    QApplication::processEvents();
    const int row = grid.TitleOffset() + 1;
    for (const char* field : {"ID", "Name", "Price"}) {
      QRect cell = Column(field)->InRow.DataRect();
      if (rtl) cell.moveLeft(Mode().Layout().Width - cell.left() - cell.width());
      cell.translate(Origin(row));
      const int line = rtl ? cell.left() - 1 : cell.right() + 1;
      for (const int x : {cell.left(), cell.right(), line}) {
        EXPECT_EQ(Mode().RowPanelCellAt(x, cell.center().y(), true), Column(field)->Index()) << field << " x " << x;
      }
    }
  }
  grid.setLayoutDirection(Qt::LeftToRight);
}

TEST_F(RowPanelModeTest, TheEditorSitsOnTheSelectedCell) {
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, DataCell("Price", 1));
  QTest::keyClick(&grid, Qt::Key_F2);
  ASSERT_TRUE(grid.IsEditorVisible());
  const QRect cell = Column("Price")->InRow.DataRect().translated(Origin(1 + grid.TitleOffset()));
  const QRect editor = grid.InplaceEditor()->geometry();
  EXPECT_TRUE(cell.contains(editor.center()));
  EXPECT_LE(editor.width(), cell.width() + 2);
  EXPECT_LE(editor.height(), cell.height() + 2);
}

// A press on the cell that is already current opens the editor there; a press that moves to
// another cell or record does not.
TEST_F(RowPanelModeTest, APressOnTheCurrentCellOpensTheEditor) {
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, DataCell("Price", 1));
  EXPECT_FALSE(grid.IsEditorVisible());
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, DataCell("Name", 1));
  EXPECT_FALSE(grid.IsEditorVisible());
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, DataCell("Name", 1) + QPoint(3, 0));
  ASSERT_TRUE(grid.IsEditorVisible());
  const QRect cell = Column("Name")->InRow.DataRect().translated(Origin(1 + grid.TitleOffset()));
  EXPECT_TRUE(cell.contains(grid.InplaceEditor()->geometry().center()));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, DataCell("Name", 2));
  EXPECT_FALSE(grid.IsEditorVisible());
  EXPECT_EQ(d.F("ID")->AsLargeInt(), 3);
}

// A column moved by the program takes the current cell with it, as outside the mode: the same
// column stays current without a column exit or entry, the open editor stays on its cell, and
// text typed there goes to its own field.
TEST_F(RowPanelModeTest, AColumnMovedByTheProgramKeepsTheCurrentCellAndItsTypedText) {
  int crossings = 0;
  grid.OnColEnter = [&](TCustomDBGridX*) { ++crossings; };
  grid.OnColExit = [&](TCustomDBGridX*) { ++crossings; };
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, DataCell("Name", 1));
  TColumnX* current = Column("Name");
  ASSERT_EQ(grid.GetSelectedIndex(), current->Index());
  crossings = 0;
  struct Case {
    const char* what;
    const char* moved;
    int to;
  };
  const Case cases[] = {
      {"the current column to the end", "Name", 3},
      {"a column from after it to the front", "Price", 0},
      {"a column from before it to the end", "ID", 3},
      {"a column that stays after it", "Qty", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Column(c.moved)->SetIndex(c.to);
    QApplication::processEvents();
    EXPECT_EQ(grid.GetSelectedIndex(), current->Index());
    EXPECT_EQ(crossings, 0);
  }

  // Typing on the cell opens the editor with the typed text.
  for (const QChar ch : QStringLiteral("运费™ 2")) {
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
    QApplication::processEvents();
  }
  ASSERT_TRUE(grid.IsEditorVisible());
  ASSERT_EQ(grid.GetSelectedIndex(), current->Index());
  Column("ID")->SetIndex(0);
  QApplication::processEvents();
  ASSERT_EQ(grid.GetSelectedIndex(), current->Index());
  ASSERT_TRUE(grid.IsEditorVisible());
  const QRect cell = current->InRow.DataRect().translated(Origin(1 + grid.TitleOffset()));
  EXPECT_TRUE(cell.contains(grid.InplaceEditor()->geometry().center()));
  QTest::keyClick(grid.InplaceEditor(), Qt::Key_Return);
  EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("运费™ 2"));
  EXPECT_EQ(d.F("ID")->AsLargeInt(), 2);

  // A title dragged by the user: Price from before Name to after Qty on its line; Name moves
  // into Price's old place and stays current.
  ASSERT_EQ(Order(), (QStringList{"ID", "Price", "Name", "Qty"}));
  const int line = grid.GridLineWidth() + Mode().RowPanelLineHeight();
  Drag(Title("Price", 20, 6), Origin(0) + QPoint(Column("Qty")->InRow.RightEdge() + 4, line + 6));
  ASSERT_EQ(Order(), (QStringList{"ID", "Name", "Qty", "Price"}));
  EXPECT_EQ(grid.GetSelectedIndex(), current->Index());
  EXPECT_EQ(crossings, 0);
}

TEST_F(RowPanelModeTest, RenumberingOrdersColumnsByTheirPlaces) {
  // Put Price (line 1 at 0) in front of ID in the collection... it sorts after ID by top.
  Column("Price")->SetIndex(0);
  Mode().SortColumnsByRowPanelPosition();
  EXPECT_EQ(Order(), (QStringList{"ID", "Price", "Name", "Qty"}));
}

TEST_F(RowPanelModeTest, SizingByLinesNeedsHalfALineAndShiftLimitsItToTheCell) {
  const int unit = Mode().RowPanelLineHeight();
  const QPoint bottom = Title("ID", 40, Column("ID")->InRow.Height);
  EXPECT_EQ(Mode().CalcRowPanelSizingState(bottom.x(), bottom.y()).Kind, RowPanelSizingKindX::Row);
  Drag(bottom, bottom + QPoint(0, unit / 2 - 2));
  EXPECT_EQ(Column("ID")->InRowLineHeight(), 1);
  EXPECT_EQ(Column("Name")->InRowLineHeight(), 1);
  // More than half a line: Name ends on the same line and grows with it.
  Drag(bottom, bottom + QPoint(0, unit / 2 + 3));
  EXPECT_EQ(Column("ID")->InRowLineHeight(), 2);
  EXPECT_EQ(Column("Name")->InRowLineHeight(), 2);
  EXPECT_EQ(Column("Price")->InRowLineHeight(), 1);
  // With Shift only the sized cell.
  const QPoint lower = Title("ID", 40, Column("ID")->InRow.Height);
  Drag(lower, lower + QPoint(0, unit), Qt::ShiftModifier);
  EXPECT_EQ(Column("ID")->InRowLineHeight(), 3);
  EXPECT_EQ(Column("Name")->InRowLineHeight(), 2);
}

TEST_F(RowPanelModeTest, AWidthDragEndingNearAnEdgeSnapsToIt) {
  // Price on line 1 ends at 120; ID on line 0 at 100. Drag ID's edge to 2 pixels short of 120.
  const QPoint edge = Title("ID", Column("ID")->InRow.TitleWidth, 5);
  EXPECT_EQ(Mode().CalcRowPanelSizingState(edge.x(), edge.y()).Kind, RowPanelSizingKindX::Column);
  Drag(edge, edge + QPoint(18, 0));
  EXPECT_EQ(Column("ID")->GetWidth(), 120);
  // Far from any edge: no snap; Shift keeps cells that end at the same edge where they are.
  Drag(Title("ID", 120, 5), Title("ID", 120, 5) + QPoint(-30, 0), Qt::ShiftModifier);
  EXPECT_EQ(Column("ID")->GetWidth(), 90);
  EXPECT_EQ(Column("Price")->GetWidth(), 120);
}

// Right to left the panel is painted mirrored: a cell's sizing edge is where its end is shown,
// and dragging it away from the cell widens it.
TEST_F(RowPanelModeTest, RightToLeftTheSizingEdgeIsWhereTheCellEndsOnScreen) {
  grid.setLayoutDirection(Qt::RightToLeft);
  QApplication::processEvents();
  const int width = Mode().Layout().Width;
  const QPoint edge = Origin(0) + QPoint(width - 1 - Column("ID")->InRow.TitleWidth, 5);
  const RowPanelSizingX sizing = Mode().CalcRowPanelSizingState(edge.x(), edge.y());
  EXPECT_EQ(sizing.Kind, RowPanelSizingKindX::Column);
  EXPECT_EQ(sizing.Column, Column("ID")->Index());
  // Where the edge would be left to right is inside Name on screen: nothing to size there.
  const QPoint unmirrored = Origin(0) + QPoint(Column("ID")->InRow.TitleWidth, 5);
  EXPECT_EQ(Mode().CalcRowPanelSizingState(unmirrored.x(), unmirrored.y()).Kind, RowPanelSizingKindX::None);
  // 18 pixels further from the cell, 2 short of Price's end at 120: it snaps there.
  Drag(edge, edge - QPoint(18, 0));
  EXPECT_EQ(Column("ID")->GetWidth(), 120);
  grid.setLayoutDirection(Qt::LeftToRight);
}

TEST_F(RowPanelModeTest, ATitleDraggedToAnotherLineMovesTheCellThere) {
  // Name from line 0 to after Price on line 1.
  const int line = grid.GridLineWidth() + Mode().RowPanelLineHeight();
  const QPoint from = Title("Name", 20, 6);
  const QPoint to = Origin(0) + QPoint(Column("Price")->InRow.RightEdge() + 4, line + 6);
  QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(grid.viewport(), from + QPoint(6, 0));
  EXPECT_EQ(Mode().Gesture(), TGridRowPanelX::GestureX::ColMoving);
  QTest::mouseMove(grid.viewport(), to);
  EXPECT_EQ(Mode().DropTarget().Line, 1);
  EXPECT_EQ(Mode().DropTarget().After, Column("Price")->Index());
  // The drop marker is painted at the target's right edge.
  const QImage image = grid.viewport()->grab().toImage();
  const int markerX = Origin(0).x() + Column("Price")->InRow.RightEdge();
  bool marker = false;
  for (int y = Origin(0).y() + line; y < Origin(0).y() + 2 * line - 1; ++y)
    marker |= image.pixelColor(markerX, y) == QColor(0x80, 0x80, 0x80);
  EXPECT_TRUE(marker);
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, to);
  QApplication::processEvents();
  EXPECT_EQ(Mode().Gesture(), TGridRowPanelX::GestureX::None);
  EXPECT_EQ(Column("Name")->InRowLinePos(), 1);
  EXPECT_EQ(Order(), (QStringList{"ID", "Price", "Name", "Qty"}));
  EXPECT_EQ(Column("Name")->InRow.Left, Column("Price")->InRow.RightEdge() + grid.GridLineWidth());
  EXPECT_EQ(Column("Name")->InRow.Top, line);
  // A press and release on a title without moving only clicks it.
  std::vector<TColumnX*> titles;
  grid.OnTitleClick = [&](TColumnX* column) { titles.push_back(column); };
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Title("ID", 30, 6));
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles[0], Column("ID"));
  EXPECT_EQ(Order(), (QStringList{"ID", "Price", "Name", "Qty"}));
}

// One column changed alone (not inside a collection update) lays the panel out again: the one
// raw column stays as wide as the arrangement instead of taking that column's width.
TEST_F(RowPanelModeTest, AColumnChangedAloneKeepsThePanelWhole) {
  const int raw = grid.IndicatorOffset();
  Column("ID")->Title().SetCaption(QStringLiteral("编号™"));
  EXPECT_EQ(grid.GetColWidths(raw), Mode().RowPanelWidth());
  Column("ID")->SetWidth(80);
  EXPECT_EQ(Column("Name")->InRow.Left, 81);
  EXPECT_EQ(Mode().RowPanelWidth(), 192);
  EXPECT_EQ(grid.GetColWidths(raw), 192);
  // A double click on Price's edge fits it up to Qty, which starts after line 0's cells.
  const QPoint edge = Title("Price", Column("Price")->InRow.TitleWidth, 5);
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, edge);
  QApplication::processEvents();
  EXPECT_EQ(Column("Price")->GetWidth(), 131);
  EXPECT_EQ(Column("Qty")->InRow.Left, 132);
  EXPECT_EQ(grid.GetColWidths(raw), Mode().RowPanelWidth());
}

// With hot tracking only the panel cell under the mouse is drawn hot, not every cell of its row.
TEST_F(RowPanelModeTest, OnlyThePanelCellUnderTheMouseIsHot) {
  grid.SetOptionsX(grid.OptionsX() | dghHotTrack);
  QApplication::processEvents();
  const int hotRow = grid.TitleOffset() + 1, plainRow = grid.TitleOffset() + 2;
  auto pixel = [&](const char* field, int row) {
    const QPoint p = Origin(row) + Column(field)->InRow.DataRect().topLeft() + QPoint(3, 3);
    return grid.viewport()->grab().toImage().pixelColor(p);
  };
  ASSERT_EQ(pixel("Qty", hotRow), pixel("Qty", plainRow));
  QTest::mouseMove(grid.viewport(), Origin(hotRow) + Column("Qty")->InRow.DataRect().center());
  // The desktop's pointer moves when the window system says so.
  EXPECT_TRUE(QTest::qWaitFor([&] { return pixel("Qty", hotRow) != pixel("Qty", plainRow); }));
  for (const char* field : {"ID", "Name", "Price"}) {
    SCOPED_TRACE(field);
    EXPECT_EQ(pixel(field, hotRow), pixel(field, plainRow));
  }
  // Onto Price in the same grid row: the hot look moves with the mouse.
  QTest::mouseMove(grid.viewport(), Origin(hotRow) + Column("Price")->InRow.DataRect().center());
  EXPECT_TRUE(QTest::qWaitFor([&] { return pixel("Price", hotRow) != pixel("Price", plainRow); }));
  EXPECT_EQ(pixel("Qty", hotRow), pixel("Qty", plainRow));
  PanelPicture(&grid, "row_panel_hot_cell");
}

// Edit buttons shown in every panel cell: the one under the mouse is drawn hot, within its cell
// and from one cell's button to another's in the same row, and goes cold when the mouse leaves
// it; right to left the cells and their buttons stand mirrored. Read on the screen, so a repaint
// the move missed shows.
TEST_F(RowPanelModeTest, TheEditButtonUnderTheMouseIsHotInItsPanelCell) {
  for (const char* field : {"Price", "Qty"}) {
    Column(field)->SetButtonStyle(cbsEllipsis);
    Column(field)->SetAlwaysShowEditButton(true);
  }
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  const auto changed = [](const QImage& a, const QImage& b, const QRect& rect) {
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      for (int x = rect.left(); x <= rect.right(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
  };
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    QCursor::setPos(QApplication::primaryScreen()->geometry().bottomRight());
    grid.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    QApplication::processEvents();
    const int row = grid.TitleOffset() + 1;
    const auto cellOf = [&](const char* field) {
      QRect cell = Column(field)->InRow.DataRect();
      if (rtl) cell.moveLeft(Mode().Layout().Width - cell.left() - cell.width());
      return cell.translated(Origin(row));
    };
    const auto button = [&](const char* field) {
      const QRect cell = cellOf(field);
      const int width = Column(field)->GetEditButtonsWidth();
      return QRect(rtl ? cell.left() : cell.right() + 1 - width, cell.top() + 1, width, std::min(12, cell.height() - 2));
    };
    const QRect price = button("Price"), qty = button("Qty");
    const QPoint onPriceText = rtl ? cellOf("Price").topRight() + QPoint(-5, 5) : cellOf("Price").topLeft() + QPoint(5, 5);
    const auto shot = [&](QPoint at) { return ScreenAfterPointerAt(grid.viewport(), at); };
    const QImage onText = shot(onPriceText);
    const QImage onPrice = shot(price.center());
    EXPECT_GT(changed(onText, onPrice, price), 4);
    EXPECT_EQ(changed(onText, onPrice, qty), 0);
    if (!rtl) PanelPicture(&grid, "row_panel_edit_button_hot");
    const QImage onQty = shot(qty.center());
    EXPECT_EQ(changed(onText, onQty, price), 0);
    EXPECT_GT(changed(onText, onQty, qty), 4);
    const QImage back = shot(onPriceText);
    EXPECT_EQ(changed(onText, back, price.united(qty)), 0);
  }
}

// A centre that lets no column sort: the normal title row refuses such a click.
class RefusingCenterX : public TDBGridXCenter {
 public:
  bool IsColumnSortable(TCustomDBGridX*, TColumnX*) override {
    ++asked;
    return false;
  }
  int asked = 0;
};

TEST_F(RowPanelModeTest, AHeldTitleIsDrawnPressedAndItsClickSortsWithoutAskingWhetherTheColumnSorts) {
  RefusingCenterX center;
  int sorted = 0;
  center.OnApplySorting = [&](TDBGridXCenter*, TCustomDBGridX*) { ++sorted; };
  grid.SetCenter(&center);
  // Without column moving a held title may be dragged anywhere and stays held.
  grid.SetOptionsX((grid.OptionsX() | dghAutoSortMarking) & ~dghColumnMove);
  for (const char* field : {"ID", "Name"}) Column(field)->Title().SetTitleButton(true);
  QApplication::processEvents();
  auto shot = [&](const char* field) {
    const RowPanelCellX& cell = Column(field)->InRow;
    return grid.viewport()->grab().toImage().copy(cell.TitleRect().translated(Origin(0)));
  };
  const QImage nameUp = shot("Name"), idUp = shot("ID");
  // Held on Name: only Name is drawn pressed.
  const QPoint on = Title("Name", 20, 6), off = Title("ID", 40, 6);
  QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, on);
  QApplication::processEvents();
  EXPECT_EQ(Mode().HeldTitleColumn(), Column("Name")->Index());
  EXPECT_NE(shot("Name"), nameUp);
  EXPECT_EQ(shot("ID"), idUp);
  PanelPicture(&grid, "row_panel_held_title");
  // Moved onto ID it is up again; back on Name, down.
  QTest::mouseMove(grid.viewport(), off);
  QApplication::processEvents();
  EXPECT_EQ(shot("Name"), nameUp);
  EXPECT_EQ(shot("ID"), idUp);
  QTest::mouseMove(grid.viewport(), on);
  QApplication::processEvents();
  EXPECT_NE(shot("Name"), nameUp);
  // Released on it: the marker cycles and the sorting runs; the centre is not asked.
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, on);
  QApplication::processEvents();
  EXPECT_EQ(Column("Name")->Title().SortMarker(), smUpX);
  EXPECT_EQ(sorted, 1);
  EXPECT_EQ(center.asked, 0);
  EXPECT_EQ(Mode().HeldTitleColumn(), -1);
  // Released off the pressed title: no click.
  QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, on);
  QTest::mouseMove(grid.viewport(), off);
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, off);
  QApplication::processEvents();
  EXPECT_EQ(Column("Name")->Title().SortMarker(), smUpX);
  EXPECT_EQ(Column("ID")->Title().SortMarker(), smNoneX);
  EXPECT_EQ(sorted, 1);
  grid.SetCenter(nullptr);
}

// Keys pressed on the grid and where each one leaves the current cell: its column and record.
struct KeyStepX {
  Qt::Key key;
  Qt::KeyboardModifiers mods;
  const char* column;
  qint64 record;
};

class RowPanelKeysTest : public RowPanelModeTest {
 protected:
  void Walk(const char* from, const std::vector<KeyStepX>& steps) {
    grid.SetSelectedIndex(Column(from)->Index());
    ASSERT_EQ(d.F("ID")->AsLargeInt(), 1);
    for (const KeyStepX& step : steps) {
      SCOPED_TRACE(std::string(QKeySequence(step.key | step.mods).toString().toStdString()) + " to " + step.column);
      QTest::keyClick(&grid, step.key, step.mods);
      EXPECT_EQ(grid.GetSelectedIndex(), Column(step.column)->Index());
      EXPECT_EQ(d.F("ID")->AsLargeInt(), step.record);
    }
  }
  // How much of a column's data cell in the current row shows the focused-cell highlight.
  double Highlighted(const char* field) {
    const QImage image = grid.viewport()->grab().toImage();
    const QRect cell = Column(field)->InRow.DataRect().translated(Origin(grid.Row())).adjusted(1, 1, -1, -1);
    const QColor highlight = grid.palette().color(QPalette::Highlight);
    int hits = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
      for (int x = cell.left(); x <= cell.right(); ++x) hits += image.pixelColor(x, y) == highlight;
    }
    return double(hits) / double(cell.width() * cell.height());
  }
};

// ID, Name and Qty start on line 0, Price on line 1 under ID and Name; Qty spans both lines.
TEST_F(RowPanelKeysTest, LeftAndRightWalkTheCellsAlongTheLines) {
  Walk("ID", {{Qt::Key_Right, {}, "Name", 1},
              {Qt::Key_Right, {}, "Qty", 1},
              {Qt::Key_Right, {}, "Price", 1},
              {Qt::Key_Right, {}, "Price", 1},
              {Qt::Key_Left, {}, "Qty", 1},
              {Qt::Key_Left, {}, "Name", 1},
              {Qt::Key_Left, {}, "ID", 1},
              {Qt::Key_Left, {}, "ID", 1}});
  // The panel shows the move: the focused cell is Name's, not ID's.
  QTest::keyClick(&grid, Qt::Key_Right);
  QApplication::processEvents();
  EXPECT_GT(Highlighted("Name"), 0.5);
  EXPECT_LT(Highlighted("ID"), 0.1);
  PanelPicture(&grid, "row_panel_keys");
}

TEST_F(RowPanelKeysTest, UpAndDownGoByRecordsOrByCellsAsTheModeSays) {
  // Row to row (the default): the column stays, the record moves.
  Walk("Name", {{Qt::Key_Down, {}, "Name", 2}, {Qt::Key_Down, {}, "Name", 3}, {Qt::Key_Up, {}, "Name", 2}});
  d.items.First();
  // Cell to cell: the cell below or above overlapping the current one, past the panel's edge
  // into the next or previous record at the far end of the cell's column of cells.
  Mode().NavKeysNavigationType = rpntCellToCellX;
  Walk("ID", {{Qt::Key_Down, {}, "Price", 1},
              {Qt::Key_Down, {}, "ID", 2},
              {Qt::Key_Up, {}, "Price", 1},
              {Qt::Key_Up, {}, "ID", 1},
              {Qt::Key_Up, {}, "ID", 1}});
  Walk("Name", {{Qt::Key_Down, {}, "Price", 1}, {Qt::Key_Down, {}, "ID", 2}});
  d.items.First();
  Walk("Qty", {{Qt::Key_Down, {}, "Qty", 2}, {Qt::Key_Up, {}, "Qty", 1}});
}

TEST_F(RowPanelKeysTest, TabFollowsTheLinesWithLeftToRightPriority) {
  // Up-to-down priority (the default) goes by the collection's order.
  Walk("ID", {{Qt::Key_Tab, {}, "Name", 1}, {Qt::Key_Tab, {}, "Price", 1}, {Qt::Key_Tab, {}, "Qty", 1}});
  d.items.First();
  Mode().TabNavigationType = rpntLeftToRightPriorityX;
  Walk("ID", {{Qt::Key_Tab, {}, "Name", 1},
              {Qt::Key_Tab, {}, "Qty", 1},
              {Qt::Key_Tab, {}, "Price", 1},
              // The key column takes no input: the next record's first stop is Name.
              {Qt::Key_Tab, {}, "Name", 2},
              {Qt::Key_Backtab, Qt::ShiftModifier, "Price", 1},
              {Qt::Key_Backtab, Qt::ShiftModifier, "Qty", 1}});
}

// The cells' places go into the form data with the columns and come back from it; the
// default places are not written.
TEST_F(RowPanelModeTest, CellPlacesAreKeptInTheFormData) {
  FormData saved;
  grid.DefineColumnProperties(saved);
  const QJsonArray columns = saved.Value(QStringLiteral("Columns")).toArray();
  ASSERT_EQ(columns.size(), 4);
  const auto stored = [&columns](int i, const char* name) { return columns[i].toObject().value(QLatin1String(name)); };
  EXPECT_TRUE(stored(0, "InRowLinePos").isUndefined());
  EXPECT_TRUE(stored(0, "InRowLineHeight").isUndefined());
  EXPECT_EQ(stored(2, "InRowLinePos").toInt(), 1);
  EXPECT_EQ(stored(3, "InRowLineHeight").toInt(), 2);

  GridDb other(3);
  other.items.Open();
  RecordingGrid restored;
  restored.ReadColumnProperties(FormData::FromText(saved.ToText()));
  ShowGrid(restored, other.source, 520, 320);
  restored.RowPanel().SetActive(true);
  ASSERT_EQ(restored.DBColumns().Count(), 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const TColumnX* a = grid.DBColumns().GetColumn(i);
    const TColumnX* b = restored.DBColumns().GetColumn(i);
    EXPECT_EQ(b->InRowLinePos(), a->InRowLinePos());
    EXPECT_EQ(b->InRowLineHeight(), a->InRowLineHeight());
    EXPECT_EQ(b->InRow.Top, a->InRow.Top);
    EXPECT_EQ(b->InRow.Height, a->InRow.Height);
  }
  FormData again;
  restored.DefineColumnProperties(again);
  EXPECT_EQ(again.ToJson(), saved.ToJson());
}

// A check-box cell on the panel's second line: a click that presses and releases it steps the
// value (Shift backwards); a release on another cell, a right click or a read-only column does not.
TEST(RowPanelCheckBoxes, AClickOnACheckBoxCellStepsItsValue) {
  GridDb d;
  d.db.Exec(QStringLiteral("CREATE TABLE tasks (ID INTEGER PRIMARY KEY, Name VARCHAR(20), Done BIT)"));
  for (int i = 1; i <= 3; ++i)
    d.db.Exec(QStringLiteral("INSERT INTO tasks VALUES (?,?,?)"),
              {Variant(i), Variant(QStringLiteral("任务™ %1").arg(i)), Variant(false)});
  SqliteQueryDataSet tasks{d.db.Main()};
  tasks.SetSql(QStringLiteral("SELECT ID, Name, Done FROM tasks ORDER BY ID"));
  DataSource source;
  source.SetDataSet(&tasks);
  tasks.Open();
  RecordingGrid grid;
  for (const auto& [field, line] : std::vector<std::pair<const char*, int>>{{"ID", 0}, {"Name", 0}, {"Done", 1}}) {
    TColumnX* column = grid.DBColumns().AddColumn();
    column->SetFieldName(QString::fromLatin1(field));
    column->SetInRowLinePos(line);
  }
  ShowGrid(grid, source, 420, 300);
  TColumnX* done = grid.GetFieldColumns(QStringLiteral("Done"));
  done->SetCheckboxes(true);
  grid.RowPanel().SetActive(true);
  grid.setFocus();
  QApplication::processEvents();
  const auto cell = [&](const char* field, int dataRow) {
    return grid.RowPanel().PanelOrigin(dataRow + grid.TitleOffset()) +
           grid.GetFieldColumns(QString::fromLatin1(field))->InRow.DataRect().center();
  };
  const auto doneNow = [&] { return tasks.FieldByName(QStringLiteral("Done"))->AsBoolean(); };
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell("Done", 1));
  EXPECT_EQ(tasks.RecNo(), 2);
  EXPECT_TRUE(doneNow());
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, cell("Done", 1));
  EXPECT_FALSE(doneNow());
  const std::pair<const char*, std::function<void()>> noStep[] = {
      {"a right click", [&] { QTest::mouseClick(grid.viewport(), Qt::RightButton, Qt::NoModifier, cell("Done", 1)); }},
      {"a release on another cell",
       [&] {
         QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell("Done", 1));
         QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell("Name", 1));
       }},
      {"a read-only column",
       [&] {
         done->SetReadOnly(true);
         QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell("Done", 1));
       }},
  };
  for (const auto& [what, act] : noStep) {
    act();
    QApplication::processEvents();
    EXPECT_FALSE(doneNow()) << what;
  }
}

// Enter as Tab in the panel's editor, left to right and mirrored: Ctrl+Enter and Alt+Enter in a
// one-line cell keep the editor and its text on the cell; Enter writes the text and moves on to
// the next column, Shift+Enter back.
TEST_F(RowPanelModeTest, EnterAsTabInThePanelsEditorMovesOnlyOnEnter) {
  grid.SetOptionsX(grid.OptionsX() | dghEnterAsTab);
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
    grid.setLayoutDirection(direction);
    grid.setFocus();
    grid.SetSelectedIndex(Column("Name")->Index());
    QApplication::processEvents();
    QTest::keyClick(&grid, Qt::Key_F2);
    ASSERT_TRUE(grid.IsEditorVisible());
    const QString stored = d.F("Name")->AsString();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    for (const Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::ControlModifier),
                                             Qt::KeyboardModifiers(Qt::AltModifier)}) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, mods);
      EXPECT_TRUE(grid.IsEditorVisible());
      EXPECT_EQ(grid.GetSelectedIndex(), Column("Name")->Index());
      EXPECT_EQ(grid.InplaceEditor()->Text(), stored + u'x');
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(grid.GetSelectedIndex(), Column("Price")->Index());
    EXPECT_EQ(d.F("Name")->AsString(), stored + u'x');
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(grid.GetSelectedIndex(), Column("Name")->Index());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  }
  grid.setLayoutDirection(Qt::LeftToRight);
}

}  // namespace
}  // namespace velmora::grid

// Row panel mode met in combination: switched on and off while the in-place editor holds typed
// text, a panel wider than the grid scrolled sideways under the mouse and the keys, and frozen
// columns set before the mode comes on.
#include "tests/grid/data/panels/row_panel_fixture.h"

#include "tests/grid/data/grid/pixel_probes.h"
#include "tests/support/active_window.h"

#include "grid/data/panels/row_detail_panel.h"
#include "grid/data/tools/st_grid_filter.h"

#include "grid/base/edits/combo_box.h"
#include "grid/base/grid/inplace_edit.h"

#include <QLineEdit>

namespace velmora::grid {
namespace {

class RowPanelCombos : public RowPanelGrid {
 protected:
  // The data cell of a column in a grid row as painted: its panel rectangle at the row's origin.
  QRect DataCell(const char* field, int row) {
    return Column(field)->InRow.DataRect().translated(Mode().PanelOrigin(row));
  }
  // Typed on the current cell: the editor opens with the typed text.
  void TypeInto(const char* field, const QString& text) {
    grid.SetSelectedIndex(Column(field)->Index());
    for (const QChar ch : text) {
      QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
      QApplication::processEvents();
    }
    ASSERT_TRUE(grid.IsEditorVisible());
    ASSERT_EQ(grid.InplaceEditor()->Text(), text);
  }
  int FirstDataRow() { return grid.TitleOffset(); }
  // A column's cell of a grid row where it is painted, mirrored right to left; title geometry
  // for the title and filter rows.
  QRect Shown(const char* field, int row) {
    const RowPanelCellX& cell = Column(field)->InRow;
    QRect r = row < grid.TitleOffset() ? cell.TitleRect() : cell.DataRect();
    if (grid.UseRightToLeftAlignment()) r.moveLeft(Mode().Layout().Width - r.left() - r.width());
    return r.translated(Mode().PanelOrigin(row));
  }
  // The client less the indicator column on its side.
  QRect DataArea() {
    QRect client = grid.viewport()->rect();
    if (grid.IndicatorOffset() > 0) {
      const QRect indicator = grid.CellRect(0, FirstDataRow());
      if (grid.UseRightToLeftAlignment()) client.setRight(indicator.left() - 1);
      else client.setLeft(indicator.right() + 1);
    }
    return client;
  }
  // Scrolled so that the last `hidden` pixels of the panel lie past the data area's far side.
  void ScrollToHide(int hidden) {
    grid.ScrollByPixels(-10000, 0);
    grid.ScrollByPixels(Mode().RowPanelWidth() - DataArea().width() - hidden, 0);
    QApplication::processEvents();
  }
  // Clicks every few pixels along the bottom pixel row of both panel lines of a grid row (below
  // any text) and judges the picture: the selected cell shows the focused highlight at the
  // clicked pixel, or its editor covers it.
  void ClickAlongTheLines(int row) {
    const QColor highlight = grid.palette().color(QPalette::Highlight);
    const int step = grid.GridLineWidth() + Mode().RowPanelLineHeight();
    const QRect area = grid.CellRect(grid.IndicatorOffset(), row);
    ASSERT_FALSE(area.isEmpty());
    int clicks = 0;
    for (int line = 0; line < 2; ++line) {
      const int y = area.top() + line * step + step - 3;
      for (int x = area.left() + 2; x < area.right() - 1; x += 9) {
        // Leave the detail sign to its own probe.
        if (grid.RowDetailPanel().IsOverRowDetailPanelSign(x, y)) continue;
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
        QApplication::processEvents();
        // A second click on the selected cell opens the editor there instead.
        const bool onEditor =
            grid.IsEditorVisible() && grid.InplaceEditor()->geometry().adjusted(-1, -1, 1, 1).contains(x, y);
        if (grid.IsEditorVisible()) QTest::keyClick(&grid, Qt::Key_Escape);
        QApplication::processEvents();
        const QImage image = grid.viewport()->grab().toImage();
        // A click on the line beside a cell belongs to that cell: judge its neighbours too.
        const bool painted = image.pixelColor(x, y) == highlight || image.pixelColor(x - 1, y) == highlight ||
                             image.pixelColor(x + 1, y) == highlight;
        if (!onEditor && !painted) {
          ADD_FAILURE() << "the click at " << x << "," << y << " selected "
                        << grid.GetColumn(grid.GetSelectedIndex())->FieldName().toStdString()
                        << ", painted elsewhere";
        }
        ++clicks;
      }
    }
    EXPECT_GT(clicks, 10);
  }
};

// The editor holds typed text when the mode is switched either way: an editor still shown sits
// on the current column's cell, and leaving the record stores the text in Price and nowhere else.
TEST_F(RowPanelCombos, SwitchingTheModeWithTheEditorOpenKeepsTypedTextWithItsField) {
  // The mode before typing and after; the unswitched rows show what leaving the record stores.
  for (const auto& [before, on] : std::vector<std::pair<bool, bool>>{{false, false}, {true, true}, {false, true},
                                                                     {true, false}}) {
    SCOPED_TRACE(std::string(before ? "on" : "off") + " then " + (on ? "on" : "off"));
    Mode().SetActive(before);
    d.items.First();
    QApplication::processEvents();
    const qint64 record = d.F("ID")->AsLargeInt();
    const QString name = d.F("Name")->AsString();
    const int qty = d.F("Qty")->AsInteger();
    TypeInto("Price", on ? QStringLiteral("77") : QStringLiteral("88"));
    Mode().SetActive(on);
    QApplication::processEvents();
    TColumnX* current = grid.GetColumn(grid.GetSelectedIndex());
    ASSERT_NE(current, nullptr);
    if (grid.IsEditorVisible()) {
      const QRect cell = on ? DataCell(current->FieldName().toLatin1().constData(), grid.Row())
                            : grid.CellRect(grid.Col(), grid.Row());
      EXPECT_TRUE(cell.contains(grid.InplaceEditor()->geometry().center()))
          << "editor of " << current->FieldName().toStdString();
      EXPECT_EQ(grid.InplaceEditor()->Text(), current->FieldName() == QStringLiteral("Price")
                                                  ? (on ? QStringLiteral("77") : QStringLiteral("88"))
                                                  : current->GetField()->AsString())
          << "editor of " << current->FieldName().toStdString();
    }
    QTest::keyClick(&grid, Qt::Key_Down);
    QApplication::processEvents();
    d.items.First();
    EXPECT_EQ(d.F("ID")->AsLargeInt(), record);
    EXPECT_EQ(d.F("Name")->AsString(), name);
    EXPECT_EQ(d.F("Qty")->AsInteger(), qty);
    EXPECT_EQ(d.F("Price")->AsString(), on ? QStringLiteral("77") : QStringLiteral("88"));
  }
}

// A panel wider than the grid: a key move brings the selected cell into view, and a press on any
// shown cell, scrolled as it is, selects the cell painted there.
TEST_F(RowPanelCombos, ANarrowGridScrollsToTheSelectedCellAndPressesHitTheCellsShown) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    grid.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    grid.resize(grid.IndicatorOffset() > 0 ? 150 : 140, 320);
    QApplication::processEvents();
    d.items.First();
    grid.SetSelectedIndex(Column("ID")->Index());
    QApplication::processEvents();
    const int row = FirstDataRow();
    // The data area: the client less the indicator column on its side.
    QRect client = grid.viewport()->rect();
    if (grid.IndicatorOffset() > 0) {
      const QRect indicator = grid.CellRect(0, row);
      if (rtl) client.setRight(indicator.left() - 1);
      else client.setLeft(indicator.right() + 1);
    }
    auto shown = [&](const char* field) {
      QRect cell = Column(field)->InRow.DataRect();
      if (rtl) cell.moveLeft(Mode().Layout().Width - cell.left() - cell.width());
      return cell.translated(Mode().PanelOrigin(row));
    };
    for (const auto& [key, field] : std::vector<std::pair<Qt::Key, const char*>>{
             {Qt::Key_Right, "Name"}, {Qt::Key_Right, "Qty"}, {Qt::Key_Left, "Name"}, {Qt::Key_Left, "ID"},
             {Qt::Key_End, "Qty"}, {Qt::Key_Home, "ID"}, {Qt::Key_Tab, "Name"}, {Qt::Key_Tab, "Price"},
             {Qt::Key_Tab, "Qty"}}) {
      SCOPED_TRACE(field);
      // Right to left the arrows point the other way on screen.
      const Qt::Key pressed = !rtl ? key : key == Qt::Key_Left ? Qt::Key_Right : key == Qt::Key_Right ? Qt::Key_Left : key;
      QTest::keyClick(&grid, pressed);
      QApplication::processEvents();
      ASSERT_EQ(grid.GetSelectedIndex(), Column(field)->Index());
      const QRect cell = shown(field);
      // The selected cell shows whole, or fills the client when wider.
      EXPECT_TRUE(client.contains(cell) || (cell.left() <= client.left() && cell.right() >= client.right()))
          << "cell " << cell.left() << ".." << cell.right() << " client " << client.left() << ".." << client.right();
      // The editor opens over the cell where it is shown.
      QTest::keyClick(&grid, Qt::Key_F2);
      ASSERT_TRUE(grid.IsEditorVisible());
      const QRect editor = grid.InplaceEditor()->geometry();
      const QRect inView = cell.intersected(client);
      EXPECT_TRUE(inView.adjusted(-1, -1, 1, 1).contains(editor))
          << "editor " << editor.left() << ".." << editor.right() << " cell " << inView.left() << ".." << inView.right();
      EXPECT_GE(editor.width(), inView.width() - 4);
      QTest::keyClick(&grid, Qt::Key_Escape);
      // Every other cell under the mouse where it is shown.
      for (const char* other : {"ID", "Name", "Price", "Qty"}) {
        const QRect target = shown(other).intersected(client);
        if (target.width() < 3) continue;
        EXPECT_EQ(Mode().RowPanelCellAt(target.center().x(), target.center().y(), true), Column(other)->Index())
            << other;
        // Its title likewise, for the title button and the filter button.
        QRect title = Column(other)->InRow.TitleRect();
        if (rtl) title.moveLeft(Mode().Layout().Width - title.left() - title.width());
        const QPoint point = title.translated(Mode().PanelOrigin(0)).intersected(client).center();
        EXPECT_EQ(grid.GetTitleButtonColumnAt(point.x(), point.y()), Column(other)) << other;
        EXPECT_EQ(grid.RowPanelColumnAt(point.x(), point.y(), nullptr), Column(other)->Index()) << other;
      }
    }
    d.items.First();
  }
  grid.setLayoutDirection(Qt::LeftToRight);
}

// A panel scrolled sideways, or wider than the client right to left: a click anywhere on a
// shown cell selects the cell painted under the mouse.
TEST_F(RowPanelCombos, AClickOnAScrolledPanelSelectsTheCellPaintedThere) {
  // Price as wide as ID and Name: every pixel of both lines belongs to a cell.
  Column("Price")->SetWidth(151);
  grid.resize(170, 320);
  QApplication::processEvents();
  for (const bool rtl : {false, true}) {
    grid.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    QApplication::processEvents();
    for (const int scrolled : {0, 30, 1000}) {
      SCOPED_TRACE(std::string(rtl ? "right to left" : "left to right") + ", scrolled " + std::to_string(scrolled));
      grid.ScrollByPixels(-10000, 0);
      grid.ScrollByPixels(scrolled, 0);
      QApplication::processEvents();
      ClickAlongTheLines(FirstDataRow() + 1);
    }
  }
  grid.setLayoutDirection(Qt::LeftToRight);
}

// With row detail panels the sign stands at the start of each record's panel: the cells are
// hit where they are painted, and a click on the sign opens the record's detail panel.
TEST_F(RowPanelCombos, WithDetailPanelsCellsAreHitWherePaintedAndTheSignOpensThePanel) {
  Column("Price")->SetWidth(151);
  TRowDetailPanelX& detail = grid.RowDetailPanel();
  detail.SetActive(true);
  detail.SetHeight(60);
  QApplication::processEvents();
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    grid.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    QApplication::processEvents();
    ClickAlongTheLines(FirstDataRow() + 1);
    // The sign: the first pixels of the record's row on its leading side.
    d.items.First();
    QApplication::processEvents();
    const QRect row = grid.CellRect(grid.IndicatorOffset(), FirstDataRow() + 2);
    const QPoint sign(rtl ? row.right() - 8 : row.left() + 8, row.top() + 8);
    ASSERT_TRUE(detail.IsOverRowDetailPanelSign(sign.x(), sign.y()));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, sign);
    QApplication::processEvents();
    EXPECT_EQ(d.F("ID")->AsLargeInt(), 3);
    EXPECT_TRUE(detail.Visible());
    ASSERT_TRUE(detail.SetVisible(false));
  }
  grid.setLayoutDirection(Qt::LeftToRight);
}

// A title dragged to a side of a narrow grid scrolls the panel toward that side, either way
// round: toward the far cells at the far side, back to the start at the near side.
TEST_F(RowPanelCombos, ATitleDraggedToASideScrollsThePanelThatWay) {
  grid.resize(170, 320);
  QApplication::processEvents();
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    grid.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    grid.ScrollByPixels(-10000, 0);
    QApplication::processEvents();
    const QRect area = grid.CellRect(grid.IndicatorOffset(), 0);
    const QRect client = grid.viewport()->rect();
    // The far side: past the right edge, or the left one right to left; the near side is the
    // indicator's.
    const int far = rtl ? client.left() - 5 : client.right() + 5;
    const int nearSide = rtl ? client.right() - 2 : client.left() + 2;
    const QPoint press(rtl ? area.right() - 20 : area.left() + 20, area.top() + 4);
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(grid.viewport(), press + QPoint(rtl ? -10 : 10, 0));
    ASSERT_EQ(Mode().Gesture(), TGridRowPanelX::GestureX::ColMoving);
    QTest::mouseMove(grid.viewport(), QPoint(far, press.y()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid.GetLeftColOffset() > 0; }, 2000));
    QTest::mouseMove(grid.viewport(), QPoint(nearSide, press.y()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid.GetLeftColOffset() == 0; }, 2000));
    QTest::keyClick(&grid, Qt::Key_Escape);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(nearSide, press.y()));
    QApplication::processEvents();
  }
  grid.setLayoutDirection(Qt::LeftToRight);
}

// A selected panel cell that is hidden hands the current cell to the first visible column, and
// typing goes there, not into the hidden column.
TEST_F(RowPanelCombos, HidingTheSelectedCellMovesTheCurrentCellToTheFirstVisibleOne) {
  for (const char* hidden : {"Price", "ID"}) {
    SCOPED_TRACE(hidden);
    d.items.First();
    grid.SetSelectedIndex(Column(hidden)->Index());
    ASSERT_EQ(grid.GetSelectedIndex(), Column(hidden)->Index());
    Column(hidden)->SetVisible(false);
    QApplication::processEvents();
    TColumnX* first = grid.VisibleColumnsList().GetColumn(0);
    EXPECT_EQ(grid.GetSelectedIndex(), first->Index());
    Column(hidden)->SetVisible(true);
    QApplication::processEvents();
  }
}

// Records selected by Ctrl clicks show every cell of their panel selected, and only theirs.
TEST_F(RowPanelCombos, SelectedRecordsPaintEveryCellOfTheirPanel) {
  grid.SetOptions(grid.Options() | dgMultiSelect | dgRowSelect);
  // Room for the six records the clicks reach, whatever the font's line height.
  grid.resize(grid.width(), 640);
  QApplication::processEvents();
  ASSERT_GE(grid.VisibleDataRowCount(), 6);
  const QColor background = grid.Resolve(grid.Color());
  // A pixel of a cell's background: its bottom pixel row, below any text, in the middle.
  auto shade = [&](const QImage& image, const char* field, int dataRow) {
    const QRect r = Column(field)->InRow.DataRect().translated(Mode().PanelOrigin(dataRow + FirstDataRow()));
    return image.pixelColor(r.center().x(), r.bottom() - 1);
  };
  auto at = [&](int dataRow) {
    return Mode().PanelOrigin(dataRow + FirstDataRow()) + Column("Name")->InRow.DataRect().center();
  };
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at(0));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, at(2));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, at(4));
  // A plain click leaves only its record selected; Ctrl clicks add to it again.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at(5));
  ASSERT_EQ(grid.SelectedRows().Count(), 1);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, at(2));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, at(4));
  ASSERT_EQ(grid.SelectedRows().Count(), 3);
  QApplication::processEvents();
  const QImage image = grid.viewport()->grab().toImage();
  for (const int dataRow : {0, 1, 2, 3, 4, 5}) {
    const bool selected = dataRow == 2 || dataRow == 4 || dataRow == 5;
    for (const char* field : {"ID", "Name", "Price", "Qty"}) {
      SCOPED_TRACE(std::string(field) + " of record row " + std::to_string(dataRow));
      EXPECT_EQ(shade(image, field, dataRow) != background, selected);
    }
  }
  grid.SelectedRows().Clear();
}

// A click on another record's cell that the dataset refuses (the scroll, or the post of the
// edited record) leaves record, selected cell and typed value as they were; the next click works.
TEST_F(RowPanelCombos, AClickOnAnotherRecordThatIsRefusedLeavesRecordAndCell) {
  for (const bool refusePost : {false, true}) {
    SCOPED_TRACE(refusePost ? "post refused" : "scroll refused");
    d.items.First();
    grid.SetSelectedIndex(Column("Price")->Index());
    QApplication::processEvents();
    if (refusePost) TypeInto("Price", QStringLiteral("9"));
    bool refuse = true;
    const auto refusal = [&](DataSet&) {
      if (refuse) throw DataSetAbort();
    };
    Subscription guard = refusePost ? d.items.BeforePost.Subscribe(refusal) : d.items.BeforeScroll.Subscribe(refusal);
    const QPoint name = Mode().PanelOrigin(FirstDataRow() + 2) + Column("Name")->InRow.DataRect().center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, name);
    QApplication::processEvents();
    EXPECT_EQ(d.F("ID")->AsLargeInt(), 1);
    EXPECT_EQ(grid.Row(), FirstDataRow());
    EXPECT_EQ(grid.GetSelectedIndex(), Column("Price")->Index());
    if (refusePost) {
      EXPECT_EQ(d.F("Price")->AsString(), QStringLiteral("9"));
    }
    EXPECT_FALSE(Mode().InGesture());
    refuse = false;
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, name);
    QApplication::processEvents();
    EXPECT_EQ(d.F("ID")->AsLargeInt(), 3);
    EXPECT_EQ(grid.GetSelectedIndex(), Column("Name")->Index());
  }
}

// A panel scrolled to its end in a narrow grid starts at the data area again once the grid
// grows wide enough to show it whole, and its cells are hit where they then show.
TEST_F(RowPanelCombos, WideningAScrolledGridShowsThePanelFromItsStart) {
  Column("Price")->SetWidth(151);
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    grid.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    grid.resize(150, 320);
    QApplication::processEvents();
    QTest::keyClick(&grid, Qt::Key_End);
    QApplication::processEvents();
    ASSERT_GT(grid.GetLeftColOffset(), 0);
    grid.resize(520, 320);
    QApplication::processEvents();
    EXPECT_EQ(grid.GetLeftColOffset(), 0);
    const QRect area = grid.CellRect(grid.IndicatorOffset(), FirstDataRow());
    EXPECT_EQ(area.width(), Mode().RowPanelWidth());
    EXPECT_EQ(Mode().PanelOrigin(FirstDataRow()), area.topLeft());
    ClickAlongTheLines(FirstDataRow());
    QTest::keyClick(&grid, Qt::Key_Home);
  }
  grid.setLayoutDirection(Qt::LeftToRight);
}

// The lines between the cells as painted, either way round: each cell that ends before the
// row's right (left right to left) has a line beside its end, one that ends above the row's
// bottom a line under it; the pixel just inside the cell is its own background.
TEST_F(RowPanelCombos, TheLinesBetweenCellsArePaintedBesideAndUnderEachCell) {
  for (const bool rtl : {false, true}) {
    grid.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    QApplication::processEvents();
    const QImage image = grid.viewport()->grab().toImage();
    for (const int row : {0, FirstDataRow() + 2}) {
      const QPoint origin = Mode().PanelOrigin(row);
      const int width = Mode().RowPanelWidth(), height = Mode().RowPanelHeight();
      for (const char* field : {"ID", "Name", "Price", "Qty"}) {
        SCOPED_TRACE(std::string(rtl ? "right to left, " : "left to right, ") + (row == 0 ? "title " : "data ") + field);
        const RowPanelCellX& cell = Column(field)->InRow;
        const QRect r = row == 0 ? cell.TitleRect() : cell.DataRect();
        const int y = origin.y() + cell.Bottom() - 2;
        if (r.left() + r.width() < width) {
          // Along the axis the line is pixel RightEdge; shown mirrored right to left.
          const int at = rtl ? origin.x() + width - 1 - cell.RightEdge() : origin.x() + cell.RightEdge();
          const int inside = rtl ? at + 1 : at - 1;
          EXPECT_NE(image.pixelColor(at, y), image.pixelColor(inside, y)) << "right line at " << at;
        }
        if (cell.Bottom() < height) {
          const int x = rtl ? origin.x() + width - 1 - (r.left() + r.width() / 2) : origin.x() + r.left() + r.width() / 2;
          EXPECT_NE(image.pixelColor(x, origin.y() + cell.Bottom()), image.pixelColor(x, origin.y() + cell.Bottom() - 1))
              << "bottom line at " << origin.y() + cell.Bottom();
        }
      }
    }
  }
  grid.setLayoutDirection(Qt::LeftToRight);
}

// With the editor always shown, Tab and Shift+Tab carry it along the panel's cells and over
// the record's end: at every stop it sits on the selected cell showing that cell's text, and
// text typed before the move lands in the field it was typed for.
TEST_F(RowPanelCombos, TheAlwaysShownEditorFollowsTabThroughThePanel) {
  grid.SetOptions(grid.Options() | dgAlwaysShowEditor);
  Mode().TabNavigationType = rpntLeftToRightPriorityX;
  d.items.First();
  grid.SetSelectedIndex(Column("Name")->Index());
  QApplication::processEvents();
  ASSERT_TRUE(grid.IsEditorVisible());
  // The editor opens with its text selected: the typed text replaces it.
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
  ASSERT_EQ(grid.InplaceEditor()->Text(), QStringLiteral("x"));
  const std::vector<std::tuple<Qt::Key, Qt::KeyboardModifiers, const char*, qint64>> steps = {
      {Qt::Key_Tab, {}, "Qty", 1},         {Qt::Key_Tab, {}, "Price", 1},
      {Qt::Key_Tab, {}, "Name", 2},        {Qt::Key_Backtab, Qt::ShiftModifier, "Price", 1},
      {Qt::Key_Backtab, Qt::ShiftModifier, "Qty", 1}, {Qt::Key_Backtab, Qt::ShiftModifier, "Name", 1}};
  for (const auto& [key, mods, field, record] : steps) {
    SCOPED_TRACE(field);
    QTest::keyClick(QApplication::focusWidget(), key, mods);
    QApplication::processEvents();
    ASSERT_EQ(grid.GetSelectedIndex(), Column(field)->Index());
    EXPECT_EQ(d.F("ID")->AsLargeInt(), record);
    ASSERT_TRUE(grid.IsEditorVisible());
    const QRect cell = DataCell(field, grid.Row());
    EXPECT_TRUE(cell.adjusted(-1, -1, 1, 1).contains(grid.InplaceEditor()->geometry()));
    EXPECT_EQ(grid.InplaceEditor()->Text(), d.F(field)->AsString());
  }
  EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("x"));
}

// The mode switched either way in a narrow grid scrolled sideways: the grid shows its cells
// from a place it can scroll back from, and a click hits the cell painted under it.
TEST_F(RowPanelCombos, SwitchingTheModeInAScrolledGridShowsCellsWhereTheyAreHit) {
  Column("Price")->SetWidth(151);
  grid.resize(170, 320);
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    grid.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    // On to off: scrolled to the panel's end first.
    Mode().SetActive(true);
    QApplication::processEvents();
    QTest::keyClick(&grid, Qt::Key_End);
    QApplication::processEvents();
    ASSERT_GT(grid.GetLeftColOffset(), 0);
    Mode().SetActive(false);
    QApplication::processEvents();
    EXPECT_EQ(grid.GetLeftColOffset(), 0);
    // Every column cell shown is where the grid says, and a click on it selects it.
    for (int i = 0; i < 4; ++i) {
      const QRect cell = grid.CellRect(grid.IndicatorOffset() + i, FirstDataRow());
      if (cell.width() < 4) continue;
      QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
      EXPECT_EQ(grid.GetSelectedIndex(), i);
      if (grid.IsEditorVisible()) QTest::keyClick(&grid, Qt::Key_Escape);
    }
    // Off to on: the grid scrolled to its last column first.
    QTest::keyClick(&grid, Qt::Key_End);
    QApplication::processEvents();
    ASSERT_GT(grid.LeftCol(), grid.IndicatorOffset());
    Mode().SetActive(true);
    QApplication::processEvents();
    EXPECT_EQ(grid.LeftCol(), grid.IndicatorOffset());
    ClickAlongTheLines(FirstDataRow());
    Mode().SetActive(false);
  }
  grid.setLayoutDirection(Qt::LeftToRight);
}

// In a panel scrolled sideways, Name's title dropped on the second line just past Price's end
// goes there, after Price, either way round.
TEST_F(RowPanelCombos, ATitleDroppedOnAScrolledPanelLandsWhereItIsDropped) {
  grid.resize(170, 320);
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    grid.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    Column("Name")->SetInRowLinePos(0);
    Column("Name")->SetIndex(1);
    grid.SetSelectedIndex(Column("Qty")->Index());
    QApplication::processEvents();
    ASSERT_GT(grid.GetLeftColOffset(), 0);
    // The panel starts beside the indicator, less the pixels scrolled past.
    ASSERT_GT(grid.IndicatorOffset(), 0);
    const QRect indicator = grid.CellRect(0, 0);
    const int width = Mode().RowPanelWidth();
    const QPoint origin(rtl ? indicator.left() - width + grid.GetLeftColOffset()
                            : indicator.right() + 1 - grid.GetLeftColOffset(),
                        indicator.top());
    // Where a panel pixel of the title row shows.
    auto shown = [&](int x, int y) { return origin + QPoint(rtl ? width - 1 - x : x, y); };
    const RowPanelCellX& name = Column("Name")->InRow;
    const RowPanelCellX& price = Column("Price")->InRow;
    const QPoint from = shown(name.Left + 10, name.Top + 4);
    const QPoint to = shown(price.RightEdge() + 6, price.Top + 4);
    ASSERT_TRUE(grid.viewport()->rect().contains(from));
    ASSERT_TRUE(grid.viewport()->rect().contains(to));
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(grid.viewport(), from + QPoint(0, 6));
    QTest::mouseMove(grid.viewport(), to);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, to);
    QApplication::processEvents();
    EXPECT_EQ(Column("Name")->InRowLinePos(), 1);
    EXPECT_EQ(Column("Name")->InRow.Left, Column("Price")->InRow.RightEdge() + grid.GridLineWidth());
  }
  grid.setLayoutDirection(Qt::LeftToRight);
}

// A press on another record's panel cell in a narrow grid: on the edit button shown at the cell's
// end it opens the editor and clicks the button in one go, as in the plain grid, also when the
// press scrolls the cell's cut start into view; on the cell's text, of a cell cut at the far side
// that the press scrolls into view, it only selects the cell.
TEST_F(RowPanelCombos, APressOnAShownEditButtonClicksItAndAPressOnTheTextDoesNot) {
  for (const char* field : {"Name", "Qty"}) {
    Column(field)->SetButtonStyle(cbsEllipsis);
    Column(field)->SetAlwaysShowEditButton(true);
  }
  int clicks = 0;
  grid.OnEditButtonClick = [&](TCustomDBAxisGridX*) { ++clicks; };
  const int buttons = Column("Qty")->GetEditButtonsWidth();
  ASSERT_GT(buttons, 4);
  const struct {
    const char* what;
    const char* field;
    int width;    // of the grid
    int scrolled; // panel pixels scrolled past the near side; -1: Qty's text left in view
    bool onButton;
  } cases[] = {
      {"the panel's end in view, Qty's button", "Qty", 170, 10000, true},
      {"Qty cut at the far side, its text", "Qty", 170, -1, false},
      {"Name cut at the near side, its button", "Name", 110, Column("Name")->InRow.DataLeft + 12, true},
  };
  for (const bool rtl : {false, true}) {
    grid.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(rtl ? "right to left, " : "left to right, ") + c.what);
      grid.resize(c.width, 320);
      d.items.First();
      grid.SetSelectedIndex(Column("ID")->Index());
      QApplication::processEvents();
      if (c.scrolled >= 0) {
        grid.ScrollByPixels(-10000, 0);
        grid.ScrollByPixels(c.scrolled, 0);
        QApplication::processEvents();
      } else {
        ScrollToHide(Column("Qty")->GetWidth() - 20);
      }
      clicks = 0;
      const int row = FirstDataRow() + 2;
      const QRect cell = Shown(c.field, row), area = DataArea();
      // The button stands at the top of the cell's end; the text's first pixels at its start.
      const int end = rtl ? cell.left() + buttons / 2 : cell.right() - buttons / 2;
      const int start = rtl ? cell.right() - 12 : cell.left() + 12;
      const QPoint at(c.onButton ? end : start, cell.top() + 5);
      ASSERT_TRUE(area.contains(at));
      QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
      QApplication::processEvents();
      EXPECT_EQ(d.F("ID")->AsLargeInt(), 3);
      EXPECT_EQ(grid.GetSelectedIndex(), Column(c.field)->Index());
      // The cell shows whole after the press.
      EXPECT_TRUE(DataArea().contains(Shown(c.field, row)));
      EXPECT_EQ(grid.IsEditorVisible(), c.onButton);
      EXPECT_EQ(clicks, c.onButton ? 1 : 0);
      if (grid.IsEditorVisible()) {
        EXPECT_TRUE(Shown(c.field, row).adjusted(-1, -1, 1, 1).contains(grid.InplaceEditor()->geometry()));
        QTest::keyClick(&grid, Qt::Key_Escape);
      }
    }
  }
  grid.setLayoutDirection(Qt::LeftToRight);
}

// In a panel scrolled sideways the edit button under the mouse is drawn hot where it is shown,
// and the button of the cell painted beside it stays cold.
TEST_F(RowPanelCombos, TheEditButtonUnderTheMouseIsHotInAScrolledPanel) {
  for (const char* field : {"Name", "Qty"}) {
    Column(field)->SetButtonStyle(cbsEllipsis);
    Column(field)->SetAlwaysShowEditButton(true);
  }
  grid.resize(170, 320);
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
    ScrollToHide(0);
    ASSERT_GT(grid.GetLeftColOffset(), 0);
    const int row = FirstDataRow() + 1;
    const auto button = [&](const char* field) {
      const QRect cell = Shown(field, row);
      const int width = Column(field)->GetEditButtonsWidth();
      return QRect(rtl ? cell.left() : cell.right() + 1 - width, cell.top() + 1, width, std::min(12, cell.height() - 2))
          .intersected(DataArea());
    };
    const QRect name = button("Name"), qty = button("Qty");
    ASSERT_GT(name.width(), 4);
    ASSERT_GT(qty.width(), 4);
    const QRect idCell = Shown("ID", row).intersected(DataArea());
    const QImage away = ScreenAfterPointerAt(grid.viewport(), QPoint(idCell.center().x(), idCell.bottom() - 2));
    const QImage onQty = ScreenAfterPointerAt(grid.viewport(), qty.center());
    EXPECT_GT(changed(away, onQty, qty), 4);
    EXPECT_EQ(changed(away, onQty, name), 0);
    const QImage onName = ScreenAfterPointerAt(grid.viewport(), name.center());
    EXPECT_GT(changed(away, onName, name), 4);
    EXPECT_EQ(changed(away, onName, qty), 0);
  }
  QCursor::setPos(QApplication::primaryScreen()->geometry().bottomRight());
  grid.setLayoutDirection(Qt::LeftToRight);
}

// The filter row of a panel scrolled sideways: a column's filter editor opens over its filter
// cell where the cell is shown.
TEST_F(RowPanelCombos, TheFilterEditorOfAScrolledPanelOpensOverItsCell) {
  grid.STFilter().SetLocal(true);
  grid.STFilter().SetVisible(true);
  grid.resize(170, 320);
  QApplication::setActiveWindow(&grid);
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    grid.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    ScrollToHide(0);
    ASSERT_GT(grid.GetLeftColOffset(), 0);
    const int filterRow = grid.TitleOffset() - 1;
    ASSERT_GT(filterRow, 0);
    const QRect cell = Shown("Qty", filterRow);
    ASSERT_TRUE(DataArea().contains(cell.center()));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QApplication::processEvents();
    TDBComboBoxX* edit = grid.STFilter().FilterEdit();
    ASSERT_TRUE(edit && edit->isVisible());
    EXPECT_EQ(grid.STFilter().FilterEditColumn(), Column("Qty")->Index());
    const QRect editor = edit->geometry();
    EXPECT_TRUE(cell.adjusted(-2, -2, 2, 2).contains(editor))
        << "editor " << editor.left() << ".." << editor.right() << " cell " << cell.left() << ".." << cell.right();
    grid.STFilter().HideFilterEdit();
    QApplication::processEvents();
  }
  grid.setLayoutDirection(Qt::LeftToRight);
}

// With the editor always shown, Tab from the panel's last tab stop into a next record that the
// dataset refuses (the post of the typed text, or the scroll) leaves the record, the selected
// cell and the editor's typed text as they were; Tab again once allowed goes on.
TEST_F(RowPanelCombos, ATabIntoARefusedRecordKeepsCellAndTypedText) {
  grid.SetOptions(grid.Options() | dgAlwaysShowEditor);
  Mode().TabNavigationType = rpntLeftToRightPriorityX;
  for (const bool refusePost : {true, false}) {
    SCOPED_TRACE(refusePost ? "post refused" : "scroll refused");
    d.items.First();
    grid.SetSelectedIndex(Column("Price")->Index());
    QApplication::processEvents();
    ASSERT_TRUE(grid.IsEditorVisible());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("9"));
    ASSERT_EQ(grid.InplaceEditor()->Text(), QStringLiteral("9"));
    bool refuse = true;
    const auto refusal = [&](DataSet&) {
      if (refuse) throw DataSetAbort();
    };
    Subscription guard = refusePost ? d.items.BeforePost.Subscribe(refusal) : d.items.BeforeScroll.Subscribe(refusal);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(d.F("ID")->AsLargeInt(), 1);
    EXPECT_EQ(grid.GetSelectedIndex(), Column("Price")->Index());
    ASSERT_TRUE(grid.IsEditorVisible());
    EXPECT_EQ(grid.InplaceEditor()->Text(), QStringLiteral("9"));
    EXPECT_TRUE(DataCell("Price", grid.Row()).adjusted(-1, -1, 1, 1).contains(grid.InplaceEditor()->geometry()));
    refuse = false;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(d.F("ID")->AsLargeInt(), 2);
    EXPECT_EQ(grid.GetSelectedIndex(), Column("Name")->Index());
    EXPECT_EQ(grid.InplaceEditor()->Text(), d.F("Name")->AsString());
    d.items.First();
    EXPECT_EQ(d.F("Price")->AsString(), QStringLiteral("9"));
  }
}

// A panel title dragged to move its column when a window turns the grid off, with the focus in
// the grid and in another window (a grid without the focus has none to lose): the drag ends there.
// Enabled again, the pointer going to the far side and letting go moves and scrolls nothing.
TEST_F(RowPanelCombos, ATitleDragEndsWhenTheGridIsDisabled) {
  grid.resize(170, 320);
  const auto order = [this] {
    QStringList names;
    for (int i = 0; i < grid.DBColumns().Count(); ++i) names << grid.GetColumn(i)->FieldName();
    return names;
  };
  const QStringList before = order();
  QLineEdit outside;
  for (const bool focusAway : {false, true}) {
    SCOPED_TRACE(focusAway ? "focus in another window" : "focus in the grid");
    if (focusAway) {
      ASSERT_TRUE(ShowActive(&outside));
    } else {
      ASSERT_TRUE(ShowActive(grid.window()));
      grid.setFocus();
    }
    grid.ScrollByPixels(-10000, 0);
    QApplication::processEvents();
    const QRect area = grid.CellRect(grid.IndicatorOffset(), 0);
    const QPoint press(area.left() + 20, area.top() + 4);
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(grid.viewport(), press + QPoint(10, 0));
    ASSERT_EQ(Mode().Gesture(), TGridRowPanelX::GestureX::ColMoving);
    grid.setEnabled(false);
    QApplication::processEvents();
    EXPECT_EQ(Mode().Gesture(), TGridRowPanelX::GestureX::None);
    grid.setEnabled(true);
    QApplication::processEvents();
    const QPoint far(grid.viewport()->rect().right() + 5, press.y());
    QMouseEvent move(QEvent::MouseMove, QPointF(far), grid.viewport()->mapToGlobal(QPointF(far)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &move);
    QApplication::processEvents();
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, far);
    QApplication::processEvents();
    EXPECT_EQ(grid.GetLeftColOffset(), 0);
    EXPECT_EQ(order(), before);
    EXPECT_EQ(Mode().Gesture(), TGridRowPanelX::GestureX::None);
  }
}

}  // namespace
}  // namespace velmora::grid

// Row panel mode right to left, where the panel is painted mirrored: the mouse works the cells
// the user sees there — a data cell pressed, a title clicked, a title dragged to another line,
// a sizing edge double-clicked.
#include "tests/grid/data/panels/row_panel_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_bookmark_list.h"
#include "grid/data/panels/grid_row_panel.h"

namespace velmora::grid {
namespace {

class MirroredRowPanel : public MirroredRowPanelGrid {
 protected:
  QPoint DataCentre(const char* field, int dataRow) {
    const QRect r = Column(field)->InRow.DataRect();
    return Shown(dataRow + grid.TitleOffset(), r.center().x(), r.center().y());
  }
};

TEST_F(MirroredRowPanel, APressOnADataCellSelectsTheCellShownThere) {
  for (const char* field : {"ID", "Name", "Price", "Qty"}) {
    SCOPED_TRACE(field);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, DataCentre(field, 2));
    EXPECT_EQ(d.F("ID")->AsLargeInt(), 3);
    EXPECT_EQ(grid.GetSelectedIndex(), Column(field)->Index());
  }
}

// A title clicked is reported for the column whose title is shown under the mouse.
TEST_F(MirroredRowPanel, ATitleClickIsReportedForTheTitleShownThere) {
  // Expects: right to left, the title pressed is found at the mirrored point, as data cells are.
  std::vector<QString> titles;
  grid.OnTitleClick = [&](TColumnX* column) { titles.push_back(column->FieldName()); };
  for (const char* field : {"ID", "Name", "Price", "Qty"}) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, TitleCentre(field));
    QApplication::processEvents();
  }
  EXPECT_EQ(titles, (std::vector<QString>{"ID", "Name", "Price", "Qty"}));
}

// Name dragged down onto line 1, to the far side (on screen: the left) of Price, lands after it.
TEST_F(MirroredRowPanel, ATitleDraggedPastACellOnScreenLandsAfterIt) {
  // Expects: right to left, the drag takes the title shown under the press and the drop target
  // from the mirrored mouse position.
  const QPoint from = TitleCentre("Name");
  const RowPanelCellX& price = Column("Price")->InRow;
  const QPoint to = Shown(0, price.RightEdge() + 4, price.Top + price.Height / 2);
  QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(grid.viewport(), from + QPoint(-6, 0));
  ASSERT_EQ(Mode().Gesture(), TGridRowPanelX::GestureX::ColMoving);
  QTest::mouseMove(grid.viewport(), to);
  EXPECT_EQ(Mode().DropTarget().Line, 1);
  EXPECT_EQ(Mode().DropTarget().After, Column("Price")->Index());
  // The drop marker is painted at Price's end as shown, on line 1.
  const QImage image = grid.viewport()->grab().toImage();
  const int markerX = Shown(0, price.RightEdge(), 0).x();
  bool marker = false;
  for (int y = Shown(0, 0, price.Top).y(); y < Shown(0, 0, price.Bottom()).y(); ++y)
    marker |= image.pixelColor(markerX, y) == QColor(0x80, 0x80, 0x80);
  EXPECT_TRUE(marker);
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, to);
  QApplication::processEvents();
  EXPECT_EQ(Column("Name")->InRowLinePos(), 1);
  EXPECT_EQ(grid.ColumnNames(), (QStringList{"ID", "Price", "Name", "Qty"}));
}

// A double click on the shown end of Price fits it up to Qty, as left to right.
TEST_F(MirroredRowPanel, ADoubleClickOnAShownEdgeFitsThatCell) {
  const RowPanelCellX& price = Column("Price")->InRow;
  const QPoint edge = Shown(0, price.Left + price.TitleWidth, price.Top + 5);
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, edge);
  QApplication::processEvents();
  EXPECT_EQ(Column("Price")->GetWidth(), Column("Qty")->InRow.Left - grid.GridLineWidth());
}

// With whole records and several selectable, a Ctrl click on a data cell adds or takes away its
// record, a plain click makes that record the only one selected; either way round.
TEST_F(MirroredRowPanel, CtrlClicksToggleRecordsAndAPlainClickSelectsOne) {
  grid.SetOptions(grid.Options() | dgMultiSelect | dgRowSelect);
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    grid.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    QApplication::processEvents();
    const auto at = [&](const char* field, int row) {
      const QRect r = Column(field)->InRow.DataRect();
      const QPoint p = Mode().PanelOrigin(row + grid.TitleOffset());
      return rtl ? p + QPoint(Mode().Layout().Width - 1 - r.center().x(), r.center().y()) : p + r.center();
    };
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at("Name", 0));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, at("Price", 2));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, at("Qty", 3));
    EXPECT_EQ(grid.SelectedRows().Count(), 3);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, at("ID", 2));
    EXPECT_EQ(grid.SelectedRows().Count(), 2);
    EXPECT_FALSE(grid.SelectedRows().GetCurrentRowSelected());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at("Name", 1));
    EXPECT_EQ(grid.SelectedRows().Count(), 1);
    EXPECT_TRUE(grid.SelectedRows().GetCurrentRowSelected());
    // A right click moves to its record but leaves the selection.
    QTest::mouseClick(grid.viewport(), Qt::RightButton, Qt::ControlModifier, at("Name", 3));
    EXPECT_EQ(grid.SelectedRows().Count(), 1);
    grid.SelectedRows().Clear();
  }
}

}  // namespace
}  // namespace velmora::grid

// Row panel mode right to left: a title dragged to the start of a line (on screen its right
// end) lands first on that line with the marker shown there, and a title's edge dragged with
// the mouse sizes the cell by the movement as the user sees it.
#include "tests/grid/data/panels/row_panel_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/panels/grid_row_panel.h"

namespace velmora::grid {
namespace {

class MirroredRowPanelGestures : public MirroredRowPanelGrid {};

// Price dragged up onto line 0, to the start of the line (on screen: just inside its right end),
// goes first on line 0; the marker is painted at the line's start as shown.
TEST_F(MirroredRowPanelGestures, ATitleDraggedToTheLineStartLandsFirst) {
  const QPoint from = TitleCentre("Price");
  const RowPanelCellX& id = Column("ID")->InRow;
  const QPoint to = Shown(0, 2, id.Top + id.Height / 2);
  QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(grid.viewport(), from + QPoint(-6, 0));
  ASSERT_EQ(Mode().Gesture(), TGridRowPanelX::GestureX::ColMoving);
  QTest::mouseMove(grid.viewport(), to);
  EXPECT_EQ(Mode().DropTarget().Line, 0);
  EXPECT_EQ(Mode().DropTarget().After, -1);
  const QImage image = grid.viewport()->grab().toImage();
  bool marker = false;
  for (int x = Shown(0, 1, 0).x(); x <= Shown(0, 0, 0).x() + 1; ++x)
    for (int y = Shown(0, 0, id.Top).y(); y < Shown(0, 0, id.Bottom()).y(); ++y)
      marker |= image.pixelColor(x, y) == QColor(0x80, 0x80, 0x80);
  EXPECT_TRUE(marker);
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, to);
  QApplication::processEvents();
  EXPECT_EQ(Column("Price")->InRowLinePos(), 0);
  EXPECT_EQ(grid.ColumnNames().first(), QStringLiteral("Price"));
}

// ID's shown edge (its left on screen) dragged 20 pixels further left widens it by 20; dragged
// 20 pixels right narrows it by 20.
TEST_F(MirroredRowPanelGestures, ATitleEdgeDraggedSizesByTheShownMovement) {
  struct Case {
    int screenDx;
    int width;
  };
  for (const Case c : {Case{-20, 120}, Case{20, 80}}) {
    SCOPED_TRACE(c.screenDx);
    Column("ID")->SetWidth(100);
    QApplication::processEvents();
    const RowPanelCellX& id = Column("ID")->InRow;
    const QPoint edge = Shown(0, id.RightEdge(), id.Top + id.Height / 2);
    QTest::mouseMove(grid.viewport(), edge);
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, edge);
    QTest::mouseMove(grid.viewport(), edge + QPoint(c.screenDx / 2, 0));
    QTest::mouseMove(grid.viewport(), edge + QPoint(c.screenDx, 0));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, edge + QPoint(c.screenDx, 0));
    QApplication::processEvents();
    EXPECT_EQ(Column("ID")->GetWidth(), c.width);
    EXPECT_EQ(Column("Name")->GetWidth(), 50);
  }
}

// ID's bottom edge, pressed where it is shown right to left and dragged down one line, makes ID
// two lines high, and Name, ending on the same bottom line, grows with it; with Shift only ID.
TEST_F(MirroredRowPanelGestures, ABottomEdgeDraggedAddsALine) {
  for (const bool shift : {false, true}) {
    SCOPED_TRACE(shift ? "Shift" : "plain");
    Column("ID")->SetInRowLineHeight(1);
    Column("Name")->SetInRowLineHeight(1);
    QApplication::processEvents();
    const RowPanelCellX& id = Column("ID")->InRow;
    const QPoint edge = Shown(0, id.Left + id.TitleWidth / 2, id.Bottom());
    const int step = Mode().Layout().LineStep();
    const Qt::KeyboardModifiers mods = shift ? Qt::ShiftModifier : Qt::NoModifier;
    QTest::mouseMove(grid.viewport(), edge);
    QTest::mousePress(grid.viewport(), Qt::LeftButton, mods, edge);
    ASSERT_EQ(Mode().Gesture(), TGridRowPanelX::GestureX::RowSizing);
    QTest::mouseMove(grid.viewport(), edge + QPoint(0, step));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, mods, edge + QPoint(0, step));
    QApplication::processEvents();
    EXPECT_EQ(Column("ID")->InRowLineHeight(), 2);
    EXPECT_EQ(Column("Name")->InRowLineHeight(), shift ? 1 : 2);
    EXPECT_EQ(Column("Price")->InRowLineHeight(), 1);
  }
}

}  // namespace
}  // namespace velmora::grid

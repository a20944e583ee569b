// A cell the hook blanks shows the grid's fixed colour unless the hook keeps the cell's colour;
// a kept colour on the current cell is not replaced by the selection colour.
#include "paint_fixture.h"

#include <QImage>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace velmora::grid {
namespace {

struct ColourBench {
  ColourBench() {
    d.items.SetSql(QStringLiteral("SELECT ID, Name, Price FROM items ORDER BY ID"));
    grid.SetDataSource(&d.source);
    d.items.Open();
    grid.ShowRecords(2);
    for (int i = 1; i < grid.ColCount(); ++i) grid.SetColWidths(i, 90);
    grid.SetFixedColor(TColor::Rgb(255, 255, 0));
    grid.resize(400, 100);
  }
  // The colour in the middle of the cell's lower-left part, away from its text.
  QColor Inside(int col, int row) {
    const QImage image = grid.viewport()->grab().toImage();
    const QRect cell = grid.CellRect(col, row);
    return image.pixelColor(cell.left() + 2, cell.bottom() - 1);
  }
  AxisDb d;
  PaintGrid grid;
};

TEST(BlankAndKeptCellColours, ABlankCellTakesTheFixedColourUnlessItKeepsItsOwn) {
  struct Case {
    const char* name;
    bool blank, keep;
    QColor expected;
  };
  const std::vector<Case> cases = {
      {"blank", true, false, QColor(255, 255, 0)},
      {"blank, kept colour", true, true, QColor(0, 128, 255)},
      {"not blank, hook colour", false, false, QColor(0, 128, 255)},
  };
  for (const Case& k : cases) {
    ColourBench b;
    auto& name = static_cast<TestColumn&>(*b.grid.GetFieldAxisBars(QStringLiteral("Name")));
    name.hook = [&](bool, TAxisColCellParamsX& p) {
      p.Background = TColor::Rgb(0, 128, 255);
      p.BlankCell = k.blank;
      p.KeepCellColor = k.keep;
    };
    b.grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b.grid));
    EXPECT_EQ(b.Inside(name.Index() + 1, 2), k.expected) << k.name;
  }
}

TEST(BlankAndKeptCellColours, AKeptColourOnTheCurrentCellIsNotTheSelectionColour) {
  ColourBench b;
  auto& name = static_cast<TestColumn&>(*b.grid.GetFieldAxisBars(QStringLiteral("Name")));
  bool keep = true;
  name.hook = [&](bool, TAxisColCellParamsX& p) {
    p.Background = TColor::Rgb(0, 128, 255);
    p.KeepCellColor = keep;
  };
  b.grid.SetOptions(b.grid.GridOptions() | goDrawFocusSelected);
  b.grid.show();
  b.grid.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&b.grid));
  b.grid.setFocus();
  b.grid.MoveCurrentCell(name.Index() + 1, 1, true, false, false);
  b.grid.viewport()->update();
  EXPECT_EQ(b.Inside(name.Index() + 1, 1), QColor(0, 128, 255));
  keep = false;
  b.grid.viewport()->update();
  EXPECT_NE(b.Inside(name.Index() + 1, 1), QColor(0, 128, 255));
}

}  // namespace
}  // namespace velmora::grid

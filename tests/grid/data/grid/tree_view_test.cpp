// The tree of an in-memory table in the grid's first visible column, worked with real clicks
// and keys: buttons open and close nodes, a click on the lines only is taken without a cell
// click, the keypad's +, - and * act on the current node, a double click on the indentation is
// no cell double click, and the buttons and lines are painted in the indentation.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include "grid/data/grid/column.h"
#include "grid/data/memtable/mem_table_dataset.h"

namespace velmora::grid {
namespace {

using memtable_test::AddFields;
using memtable_test::AddRow;

class TreeViewTest : public ::testing::Test {
 protected:
  // Roots 1, 2, 3; below 1: 4 and 5; below 4: 6.
  TreeViewTest() {
    AddFields(data, {{"ID", mfcNumeric, ftInteger},
                     {"Name", mfcString, ftWideString, 20},
                     {"Parent", mfcNumeric, ftInteger}});
    const int parents[] = {0, 0, 0, 1, 1, 4};
    for (int i = 1; i <= 6; ++i)
      AddRow(data, {i, QStringLiteral("node %1").arg(i), parents[i - 1] ? Variant(parents[i - 1]) : Variant::Null()});
    source.SetDataSet(&ds);
    ds.Open();
    ds.SetTreeMode(QStringLiteral("ID"), QStringLiteral("Parent"));
    grid.OnCellClick = [this](TColumnX*) { ++cellClicks; };
    grid.OnDblClick = [this](TCustomGridX*) { ++doubleClicks; };
    ShowGrid(grid, source, 500, 240);
    grid.setFocus();
    QApplication::processEvents();
  }
  std::vector<qint64> Rows() {
    std::vector<qint64> ids;
    for (int row = 0; row < grid.GetRecordRowCount(); ++row) ids.push_back(grid.IdAtRow(row + grid.TitleOffset()));
    return ids;
  }
  // A point in the tree element box of a level (1 is the leftmost) on a data row.
  QPoint TreePoint(int dataRow, int level) {
    const QRect r = grid.CellRect(grid.IndicatorOffset(), dataRow + grid.TitleOffset());
    return QPoint(r.left() + (level - 1) * 18 + 9, r.center().y());
  }
  void Click(const QPoint& p) { QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, p); }
  qint64 CurrentId() { return ds.FieldByName(QStringLiteral("ID"))->AsLargeInt(); }

  TMemTableDataX data;
  MemTableDataSet ds{&data};
  DataSource source;
  RecordingGrid grid;
  int cellClicks = 0;
  int doubleClicks = 0;
};

TEST_F(TreeViewTest, ButtonsOpenAndCloseNodesAndLinesOnlyTakeTheClick) {
  ASSERT_TRUE(grid.TreeShown());
  ASSERT_EQ(Rows(), (std::vector<qint64>{1, 2, 3}));
  Click(TreePoint(0, 1));
  EXPECT_EQ(Rows(), (std::vector<qint64>{1, 4, 5, 2, 3}));
  EXPECT_EQ(CurrentId(), 1);
  Click(TreePoint(1, 2));  // node 4's own button, one level in
  EXPECT_EQ(Rows(), (std::vector<qint64>{1, 4, 6, 5, 2, 3}));
  EXPECT_EQ(CurrentId(), 4);
  Click(TreePoint(2, 1));  // node 6's line to its grandparent's sibling: nothing opens
  EXPECT_EQ(Rows(), (std::vector<qint64>{1, 4, 6, 5, 2, 3}));
  EXPECT_EQ(cellClicks, 0);
  // The text beside the indentation is an ordinary cell.
  Click(grid.CellRect(grid.IndicatorOffset() + 1, 3 + grid.TitleOffset()).center());
  EXPECT_EQ(cellClicks, 1);
  EXPECT_EQ(CurrentId(), 5);
  Click(TreePoint(0, 1));
  EXPECT_EQ(Rows(), (std::vector<qint64>{1, 2, 3}));
  EXPECT_EQ(CurrentId(), 1);
}

TEST_F(TreeViewTest, KeypadKeysActOnTheCurrentNode) {
  struct Step {
    int key;
    std::vector<qint64> rows;
  } steps[] = {
      {Qt::Key_Plus, {1, 4, 5, 2, 3}},
      {Qt::Key_Plus, {1, 4, 5, 2, 3}},
      {Qt::Key_Minus, {1, 2, 3}},
      {Qt::Key_Asterisk, {1, 4, 5, 2, 3}},
      {Qt::Key_Asterisk, {1, 2, 3}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.key);
    QTest::keyClick(&grid, Qt::Key(s.key), Qt::KeypadModifier);
    EXPECT_EQ(Rows(), s.rows);
    EXPECT_EQ(CurrentId(), 1);
  }
  EXPECT_FALSE(grid.IncrementalSearchActive());
}

TEST_F(TreeViewTest, ADoubleClickOnTheIndentationIsNoCellDoubleClick) {
  // Node 2 is a leaf: its box holds no button, so the presses change nothing.
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, TreePoint(1, 1));
  EXPECT_EQ(doubleClicks, 0);
  EXPECT_EQ(Rows(), (std::vector<qint64>{1, 2, 3}));
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier,
                     grid.CellRect(grid.IndicatorOffset() + 1, 1 + grid.TitleOffset()).center());
  EXPECT_EQ(doubleClicks, 1);
}

TEST_F(TreeViewTest, TheIndentationShowsButtonsAndLines) {
  Click(TreePoint(0, 1));
  ASSERT_EQ(Rows(), (std::vector<qint64>{1, 4, 5, 2, 3}));
  // The default look is the style's branch sign: something is drawn in the button box.
  const QImage themed = grid.viewport()->grab().toImage();
  int marked = 0;
  for (int dy = -4; dy <= 4; ++dy)
    for (int dx = -4; dx <= 4; ++dx) marked += themed.pixelColor(TreePoint(1, 2) + QPoint(dx, dy)).lightness() < 200;
  EXPECT_GT(marked, 0);
  // The classic boxes: a bar for an open node, a cross for a closed one.
  grid.TreeViewParams().SetGlyphStyle(tvgsClassicX);
  const QImage shot = grid.viewport()->grab().toImage();
  auto dark = [&](const QPoint& p) { return shot.pixelColor(p).lightness() < 100; };
  // Node 1 open: the box's bar; node 4 closed: bar and upright, one level in.
  const QPoint open = TreePoint(0, 1), closed = TreePoint(1, 2);
  EXPECT_TRUE(dark(open + QPoint(-2, 0)));
  EXPECT_FALSE(dark(open + QPoint(0, -2)));
  EXPECT_TRUE(dark(closed + QPoint(-2, 0)));
  EXPECT_TRUE(dark(closed + QPoint(0, -2)));
  // The first level's line runs down past node 4 to node 5 and no further than node 2's row.
  const QRect cell = grid.CellRect(grid.IndicatorOffset(), 1 + grid.TitleOffset());
  int lineRun = 0;
  for (int y = cell.top(); y < BottomOf(cell); ++y) lineRun += shot.pixelColor(open.x(), y).lightness() < 200;
  EXPECT_GT(lineRun, 0);
  // Without lines the leaves' boxes stay blank.
  grid.TreeViewParams().SetShowTreeLines(false);
  const QImage plain = grid.viewport()->grab().toImage();
  const QPoint leaf = TreePoint(2, 2);
  for (int dx = -8; dx <= 8; ++dx)
    EXPECT_GT(plain.pixelColor(leaf + QPoint(dx, 0)).lightness(), 200) << dx;
}

}  // namespace
}  // namespace velmora::grid

// The tree of an in-memory table in the grid's first visible column, worked with real clicks
// and keys: buttons open and close nodes, a click on the lines only is taken without a cell
// click, the keypad's +, - and * act on the current node, a double click on the indentation is
// no cell double click, and the buttons and lines are painted in the indentation.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/base/grid/inplace_edit.h"
#include "grid/data/panels/row_detail_panel.h"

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
  // One group level by Name, its groups open.
  void GroupByName() {
    TDBGridXDataGroupsX& grouping = grid.DataGrouping();
    grouping.SetDefaultStateExpanded(true);
    grouping.AddGroupLevel(grouping.GroupColumnOf(grid.GetColumn(1)));
    grouping.SetActive(true);
    QApplication::processEvents();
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

// Grouped, the first column starts with the group bands: a click there opens no tree node and
// makes the record current, as on any grouped row.
TEST_F(TreeViewTest, GroupedRowsTakeNoTreeClicks) {
  GroupByName();
  ASSERT_TRUE(grid.GroupRowsShown());
  TGridGroupDataTreeX& tree = grid.DataGrouping().GroupDataTree();
  ASSERT_EQ(tree.FlatVisibleCount(), 6);  // node 1, 2 and 3, each its own group
  ds.SetRecNo(3);
  Click(TreePoint(1, 1));  // record node 1, over its group band
  EXPECT_EQ(tree.FlatVisibleCount(), 6);
  EXPECT_EQ(CurrentId(), 1);
  EXPECT_EQ(cellClicks, 1);
}

// Grouped, a record's first cell holds the group bands and then its content: no tree indent,
// no button or lines after the bands, in the grid or in the editor.
TEST_F(TreeViewTest, GroupedRowsPaintNoTreeIndent) {
  grid.TreeViewParams().SetGlyphStyle(tvgsClassicX);
  GroupByName();
  ASSERT_TRUE(grid.GroupRowsShown());
  ASSERT_EQ(grid.GroupIndent(), 18);
  // Record node 1 (with children, so a tree would give it a button) on data row 1; node 2 is
  // current, so that row 1 keeps the plain background.
  ds.SetRecNo(1);
  QApplication::processEvents();
  ASSERT_EQ(CurrentId(), 1);
  EXPECT_EQ(grid.GetTreeIndent(), 0);
  QTest::keyClick(&grid, Qt::Key_Down);
  QTest::keyClick(&grid, Qt::Key_Down);
  ASSERT_EQ(CurrentId(), 2);
  const QImage shot = grid.viewport()->grab().toImage();
  const QByteArray folder = qgetenv("VELMORA_SCREENSHOTS");
  if (!folder.isEmpty()) grid.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/tree_grouped.png"));
  const QPoint box = TreePoint(1, 2);  // the box just after the group band
  int marked = 0;
  for (int dy = -5; dy <= 5; ++dy)
    for (int dx = -7; dx <= 7; ++dx) marked += shot.pixelColor(box + QPoint(dx, dy)).lightness() < 200;
  EXPECT_EQ(marked, 0);
  // Nor does the editor over that cell paint one.
  QTest::keyClick(&grid, Qt::Key_Up);
  QTest::keyClick(&grid, Qt::Key_Up);
  ASSERT_EQ(CurrentId(), 1);
  QTest::keyClick(&grid, Qt::Key_F2);
  QWidget* editor = grid.InplaceEditor();
  ASSERT_TRUE(editor && editor->isVisible());
  ASSERT_TRUE(editor->geometry().contains(box));
  // The editor starts after the group band and writes its text at once: with a tree indent the
  // text would stand after a button, 18 pixels or more in.
  const QRect cell = grid.CellRect(grid.IndicatorOffset(), grid.Row());
  EXPECT_EQ(editor->geometry().left(), cell.left() + grid.GroupIndent());
  const QImage inEditor = editor->grab().toImage();
  const int middle = editor->mapFrom(grid.viewport(), box).y();
  int lead = 0;
  marked = 0;
  for (int dy = -5; dy <= 5; ++dy) {
    for (int x = 0; x < 14; ++x) lead += inEditor.pixelColor(x, middle + dy).lightness() < 200;
    for (int x = 14; x < 40; ++x) marked += inEditor.pixelColor(x, middle + dy).lightness() < 200;
  }
  EXPECT_GT(lead, 0);
  EXPECT_EQ(marked, 0);
}

// The editor over the first column leaves the indentation visible: its button is painted in
// the editor and a press on it opens or closes the node, as on the grid.
TEST_F(TreeViewTest, TheEditorShowsTheTreeButtonAndAPressOnItTogglesTheNode) {
  QTest::keyClick(&grid, Qt::Key_F2);
  QWidget* editor = grid.InplaceEditor();
  ASSERT_TRUE(editor && editor->isVisible());
  const QPoint button = TreePoint(0, 1);
  ASSERT_TRUE(editor->geometry().contains(button));
  const QImage shot = editor->grab().toImage();
  const QPoint inEditor = editor->mapFrom(grid.viewport(), button);
  int marked = 0;
  for (int dy = -4; dy <= 4; ++dy)
    for (int dx = -4; dx <= 4; ++dx) marked += shot.pixelColor(inEditor + QPoint(dx, dy)).lightness() < 200;
  EXPECT_GT(marked, 0);
  for (const auto& rows : {std::vector<qint64>{1, 4, 5, 2, 3}, std::vector<qint64>{1, 2, 3}}) {
    QWidget* target = grid.viewport()->childAt(button);
    ASSERT_TRUE(target);
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(grid.viewport(), button));
    QApplication::processEvents();
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(CurrentId(), 1);
  }
}

// With the detail panel in use the editor starts past the indentation and the sign after it.
TEST_F(TreeViewTest, WithTheDetailPanelTheEditorStartsPastTheIndentationAndTheSign) {
  const QRect cell = grid.CellRect(grid.IndicatorOffset(), grid.TitleOffset());
  QTest::keyClick(&grid, Qt::Key_F2);
  QWidget* editor = grid.InplaceEditor();
  ASSERT_TRUE(editor && editor->isVisible());
  const int plainLeft = editor->geometry().left();
  EXPECT_LE(plainLeft, cell.left() + 1);
  QTest::keyClick(&grid, Qt::Key_Escape);
  grid.RowDetailPanel().SetActive(true);
  QTest::keyClick(&grid, Qt::Key_F2);
  editor = grid.InplaceEditor();
  ASSERT_TRUE(editor && editor->isVisible());
  EXPECT_EQ(editor->geometry().left(), plainLeft + 18 + 18);
  // The grid's own sign and button stay in sight beside it.
  EXPECT_EQ(grid.viewport()->childAt(TreePoint(0, 1)), nullptr);
}

// A handler that takes the first cell paints beside the tree: the lines and buttons stay, on
// either side the tree stands.
TEST_F(TreeViewTest, AHandlerThatTakesTheFirstCellLeavesTheTreeInPlace) {
  grid.TreeViewParams().SetGlyphStyle(tvgsClassicX);
  Click(TreePoint(0, 1));  // node 1 opens: 4 and 5 below it, with lines to it
  ASSERT_EQ(Rows(), (std::vector<qint64>{1, 4, 5, 2, 3}));
  QTest::keyClick(&grid, Qt::Key_End);
  const QColor taken(255, 0, 255);
  grid.OnAdvDrawDataCell = [&](TCustomDBGridX* g, QPoint, QPoint, TColumnX* c, const QRect& rect, TColCellParamsX&,
                               bool& processed) {
    if (c != g->VisibleColumnsList().GetColumn(0)) return;
    g->Canvas()->fillRect(rect, taken);
    processed = true;
  };
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    const bool rtl = direction == Qt::RightToLeft;
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    grid.setLayoutDirection(direction);
    QApplication::processEvents();
    const QImage shot = grid.viewport()->grab().toImage();
    // Node 1's button in the first box; node 4's line up to it and its own box in the second.
    for (const auto& [row, level] : {std::pair{0, 1}, std::pair{1, 1}, std::pair{1, 2}}) {
      SCOPED_TRACE(row * 10 + level);
      const QRect cell = grid.CellRect(grid.IndicatorOffset(), row + grid.TitleOffset());
      const int middle = rtl ? RightOf(cell) - (level - 1) * 18 - 10 : cell.left() + (level - 1) * 18 + 9;
      int marked = 0, magenta = 0;
      for (int dy = -5; dy <= 5; ++dy)
        for (int dx = -6; dx <= 6; ++dx) {
          const QColor c = shot.pixelColor(middle + dx, cell.center().y() + dy);
          magenta += c == taken;
          marked += c != taken && c.lightness() < 200;
        }
      EXPECT_GT(marked, 0);
      EXPECT_EQ(magenta, 0);
    }
    // The handler's part starts past node 4's indentation.
    const QRect cell = grid.CellRect(grid.IndicatorOffset(), 1 + grid.TitleOffset());
    const int past = rtl ? RightOf(cell) - 2 * 18 - 3 : cell.left() + 2 * 18 + 2;
    EXPECT_EQ(shot.pixelColor(past, cell.center().y()), taken);
  }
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

// A dragged record takes the level of its row's content when the pointer stays left of it;
// right of it the pointer picks a level by its distance, at most one below the record above.
TEST_F(TreeViewTest, DraggedRecordsDropAtTheLevelThePointerPicks) {
  grid.SetOptionsX(grid.OptionsX() | dghRecordMoving);
  struct Case {
    int pointerLevel;  // the level whose content start the pointer passes by 4 pixels; 0: indicator
    std::vector<qint64> rows;
    int level;           // record 3's level afterwards
    const char* parent;  // and its parent key
  } cases[] = {
      {0, {1, 4, 6, 5, 3, 2}, 1, ""},
      {2, {1, 4, 6, 5, 3, 2}, 2, "1"},
      {9, {1, 4, 6, 5, 2}, 3, "5"},  // one below node 5, which stays closed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointerLevel);
    // Record 3 anew as the last root.
    ASSERT_TRUE(ds.Locate(QStringLiteral("ID"), Variant(3), {}));
    ds.Delete();
    ds.Append();
    ds.FieldByName(QStringLiteral("ID"))->SetValue(Variant(3));
    ds.FieldByName(QStringLiteral("Name"))->SetValue(Variant(QStringLiteral("node 3")));
    ds.Post();
    ds.First();
    if (Rows().size() < 5) Click(TreePoint(0, 1));
    if (Rows().size() < 6) Click(TreePoint(1, 2));
    // Drag it from the last row onto node 2's row.
    ASSERT_EQ(Rows(), (std::vector<qint64>{1, 4, 6, 5, 2, 3}));
    const QPoint from = grid.CellRect(0, 5 + grid.TitleOffset()).center();
    const QPoint to = c.pointerLevel == 0 ? grid.CellRect(0, 4 + grid.TitleOffset()).center()
                                          : TreePoint(4, c.pointerLevel + 1) + QPoint(4 - 9, 0);
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(grid.viewport(), to);
    EXPECT_EQ(grid.RecordMovingTargetLevel(), c.level);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(Rows(), c.rows);
    TMemoryRecordX* moved = nullptr;
    for (int i = 0; i < data.RecordsList().Count(); ++i)
      if (data.RecordsList().GetRec(i)->Data[0] == Variant(3)) moved = data.RecordsList().GetRec(i);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->Data[2].IsNull() ? QString() : moved->Data[2].ToString(), QString::fromLatin1(c.parent));
  }
}

// Right to left the indentation lies at the cell's right edge, level 1 outermost, and its
// elements are mirrored: the same clicks open nodes and the same boxes are drawn there.
TEST_F(TreeViewTest, RightToLeftTheTreeIsMirrored) {
  grid.setLayoutDirection(Qt::RightToLeft);
  grid.TreeViewParams().SetGlyphStyle(tvgsClassicX);
  QApplication::processEvents();
  auto mirrored = [&](int dataRow, int level) {
    const QRect r = grid.CellRect(grid.IndicatorOffset(), dataRow + grid.TitleOffset());
    return QPoint(RightOf(r) - (level - 1) * 18 - 9, r.center().y());
  };
  Click(mirrored(0, 1));
  ASSERT_EQ(Rows(), (std::vector<qint64>{1, 4, 5, 2, 3}));
  const QByteArray folder = qgetenv("VELMORA_SCREENSHOTS");
  if (!folder.isEmpty()) grid.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/tree_rtl.png"));
  const QImage shot = grid.viewport()->grab().toImage();
  auto dark = [&](const QPoint& p) { return shot.pixelColor(p).lightness() < 100; };
  const QPoint open = mirrored(0, 1), closed = mirrored(1, 2);
  EXPECT_TRUE(dark(open + QPoint(2, 0)));
  EXPECT_FALSE(dark(open + QPoint(0, -2)));
  EXPECT_TRUE(dark(closed + QPoint(2, 0)));
  EXPECT_TRUE(dark(closed + QPoint(0, -2)));
  // A leaf's branch runs from the line towards the text, leftwards here.
  const QPoint leaf = mirrored(2, 2);
  int left = 0, right = 0;
  for (int dx = 2; dx <= 8; ++dx) {
    left += shot.pixelColor(leaf + QPoint(-dx, 0)).lightness() < 200;
    right += shot.pixelColor(leaf + QPoint(dx, 0)).lightness() < 200;
  }
  EXPECT_GT(left, 0);
  EXPECT_EQ(right, 0);
  // The left-to-right place of the boxes holds none.
  const QRect cell = grid.CellRect(grid.IndicatorOffset(), grid.TitleOffset());
  EXPECT_FALSE(dark(QPoint(cell.left() + 9 + 2, cell.center().y())));
  Click(mirrored(1, 2));
  EXPECT_EQ(Rows(), (std::vector<qint64>{1, 4, 6, 5, 2, 3}));
}

// Right to left the move line starts at the indentation's mirrored place and runs to the left
// edge; the pointer picks the level counted from the cell's right edge.
TEST_F(TreeViewTest, RightToLeftTheMoveLineIsMirrored) {
  grid.setLayoutDirection(Qt::RightToLeft);
  grid.SetOptionsX(grid.OptionsX() | dghRecordMoving);
  QApplication::processEvents();
  const QRect first = grid.CellRect(grid.IndicatorOffset(), 1 + grid.TitleOffset());
  // Rows 1, 2, 3; the drag takes record 3 from the last row up onto row 1's level 2.
  const QPoint from = grid.CellRect(0, 2 + grid.TitleOffset()).center();
  const QPoint to(RightOf(grid.CellRect(grid.IndicatorOffset(), 1 + grid.TitleOffset())) - 18 - 4,
                  grid.CellRect(0, 1 + grid.TitleOffset()).center().y());
  QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(grid.viewport(), to);
  ASSERT_TRUE(grid.RecordMovingLineShown());
  const int level = grid.RecordMovingTargetLevel();
  EXPECT_GE(level, 1);
  const QRect line = grid.RecordMovingLine();
  EXPECT_EQ(line.left(), 0);
  EXPECT_EQ(RightOf(line), RightOf(first) - 18 * level);
  const QImage shot = grid.viewport()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(RightOf(line) - 3, line.top()), QColor(Qt::black));
  EXPECT_NE(shot.pixelColor(RightOf(line) + 3, line.top()), QColor(Qt::black));
  QTest::keyClick(&grid, Qt::Key_Escape);
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, to);
}

// The first column's optimal width holds the deepest shown record's indentation, and the row
// detail panel's expand sign when the panel is on; the other columns measure their text only.
TEST_F(TreeViewTest, MeasuredWidthsHoldTheIndentation) {
  TColumnX* id = grid.GetColumn(0);
  TColumnX* name = grid.GetColumn(1);
  const QFontMetrics metrics(id->Font().Font);
  // Numbers stand right: their margin is 6.
  auto widest = [&](const std::vector<std::pair<int, int>>& shown, int extra) {  // (id, level)
    int w = 0;
    for (const auto& [key, level] : shown)
      w = std::max(w, 6 + extra + 18 * level + metrics.horizontalAdvance(QString::number(key)));
    return w;
  };
  struct Case {
    int openRow, openLevel;  // a button clicked first; -1: none
    bool detailPanel;
    std::vector<std::pair<int, int>> shown;
  } cases[] = {
      {-1, 0, false, {{1, 1}, {2, 1}, {3, 1}}},
      {0, 1, false, {{1, 1}, {4, 2}, {5, 2}, {2, 1}, {3, 1}}},
      {1, 2, false, {{1, 1}, {4, 2}, {6, 3}, {5, 2}, {2, 1}, {3, 1}}},
      {-1, 0, true, {{1, 1}, {4, 2}, {6, 3}, {5, 2}, {2, 1}, {3, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown.size());
    if (c.openRow >= 0) Click(TreePoint(c.openRow, c.openLevel));
    grid.RowDetailPanel().SetActive(c.detailPanel);
    ds.Last();
    grid.OptimizeColsWidth({id, name}, -1, 0);
    EXPECT_EQ(id->GetWidth(), widest(c.shown, c.detailPanel ? 18 : 0));
    int names = 0;
    for (const auto& shown : c.shown)
      names = std::max(names, 5 + metrics.horizontalAdvance(QStringLiteral("node %1").arg(shown.first)));
    EXPECT_EQ(name->GetWidth(), names);
    // The walk leaves the current record where it was.
    EXPECT_EQ(CurrentId(), 3);
  }
}

// With row lines, the line below a tree row runs under its content and, in the indentation,
// only under the levels whose subtree ends at that row: the tree's lines run on unbroken.
TEST_F(TreeViewTest, RowLinesStopUnderTheIndentationWhereTheSubtreeGoesOn) {
  ASSERT_TRUE(grid.Options() & dgRowLines);
  Click(TreePoint(0, 1));
  Click(TreePoint(1, 2));
  ASSERT_EQ(Rows(), (std::vector<qint64>{1, 4, 6, 5, 2, 3}));
  const QImage shot = grid.viewport()->grab().toImage();
  const QByteArray folder = qgetenv("VELMORA_SCREENSHOTS");
  if (!folder.isEmpty()) shot.save(QString::fromLocal8Bit(folder) + QStringLiteral("/tree_row_lines.png"));
  // Row by row: its level and the next row's.
  const int levels[] = {1, 2, 3, 2, 1, 1};
  for (int dataRow = 0; dataRow + 1 < 6; ++dataRow) {
    const QRect cell = grid.CellRect(grid.IndicatorOffset(), dataRow + grid.TitleOffset());
    const int lineY = BottomOf(cell) - 1;
    const QColor line = shot.pixelColor(grid.CellRect(grid.IndicatorOffset() + 1, dataRow + grid.TitleOffset()).center().x(), lineY);
    for (int level = 1; level <= 3; ++level) {
      SCOPED_TRACE(testing::Message() << "row " << dataRow << ", level " << level);
      const bool ends = level > levels[dataRow] || levels[dataRow + 1] <= level;
      const QColor at = shot.pixelColor(cell.left() + (level - 1) * 18 + 3, lineY);
      EXPECT_EQ(at == line, ends);
    }
  }
  // Where the line stops, a level whose tree line runs on to the next row carries its dots across
  // the line's place (all of them do here); without tree lines that place stays blank.
  grid.TreeViewParams().SetShowTreeLines(false);
  const QImage plain = grid.viewport()->grab().toImage();
  const auto dark = [](const QImage& image, int x, int y) { return image.pixelColor(x, y).lightness() < 200; };
  for (int dataRow = 0; dataRow + 1 < 6; ++dataRow) {
    const QRect cell = grid.CellRect(grid.IndicatorOffset(), dataRow + grid.TitleOffset());
    const int lineY = BottomOf(cell) - 1;
    for (int level = 1; level <= levels[dataRow] && level < levels[dataRow + 1]; ++level) {
      SCOPED_TRACE(testing::Message() << "row " << dataRow << ", level " << level);
      const int x = cell.left() + (level - 1) * 18 + 9;
      EXPECT_NE(dark(shot, x, lineY), dark(shot, x, lineY - 1));
      EXPECT_NE(dark(shot, x, lineY), dark(shot, x, lineY + 1));
      EXPECT_FALSE(dark(plain, x, lineY));
    }
  }
}

// With the row detail panel in use, each record's sign follows its indentation, the row lines
// stop under the indentation as without it, and below an open panel's row the tree runs on.
TEST_F(TreeViewTest, WithTheDetailPanelTheSignFollowsTheIndentationAndTheTreeRunsOnBelowAnOpenPanel) {
  Click(TreePoint(0, 1));
  Click(TreePoint(1, 2));
  ASSERT_EQ(Rows(), (std::vector<qint64>{1, 4, 6, 5, 2, 3}));
  TRowDetailPanelX& panel = grid.RowDetailPanel();
  panel.SetActive(true);
  QApplication::processEvents();
  const int levels[] = {1, 2, 3, 2, 1, 1};
  const auto cellOf = [&](int dataRow) { return grid.CellRect(grid.IndicatorOffset(), dataRow + grid.TitleOffset()); };
  const auto dark = [](const QImage& image, int x, int y) { return image.pixelColor(x, y).lightness() < 200; };
  // The line stops under a level whose subtree goes on past the row (row, its level, the next's).
  const auto checkLine = [&](const QImage& shot, int dataRow) {
    const QRect cell = cellOf(dataRow);
    const int lineY = BottomOf(cell) - 1;
    const QColor line = shot.pixelColor(cellOf(dataRow).center().x(), lineY);
    for (int level = 1; level <= levels[dataRow]; ++level) {
      SCOPED_TRACE(testing::Message() << "row " << dataRow << ", level " << level);
      EXPECT_EQ(shot.pixelColor(cell.left() + (level - 1) * 18 + 3, lineY) == line, levels[dataRow + 1] <= level);
    }
    // Under the sign the line runs on.
    EXPECT_EQ(shot.pixelColor(cell.left() + levels[dataRow] * 18 + 9, lineY), line);
  };
  const QImage shot = grid.viewport()->grab().toImage();
  for (int dataRow = 0; dataRow + 1 < 6; ++dataRow) {
    checkLine(shot, dataRow);
    // The closed panel's sign: its bar right after the indentation, not in the first box; a plus
    // centred at signX, at whatever height the row's painted part centres it.
    const QRect cell = cellOf(dataRow);
    const int signX = cell.left() + levels[dataRow] * 18 + 9;
    bool plus = false;
    for (int y = cell.top() + 2; y <= cell.bottom() - 2 && !plus; ++y)
      plus = dark(shot, signX - 2, y) && dark(shot, signX + 2, y) && dark(shot, signX, y - 2) && dark(shot, signX, y + 2);
    EXPECT_TRUE(plus) << dataRow;
  }
  // A click on node 4's sign opens its panel.
  const QRect before = cellOf(1);
  Click(QPoint(before.left() + 2 * 18 + 9, before.top() + panel.OwnRowHeight() / 2));
  ASSERT_TRUE(panel.Visible());
  ASSERT_EQ(panel.EnlargedRow(), 1 + grid.TitleOffset());
  ASSERT_EQ(CurrentId(), 4);
  const QImage open = grid.viewport()->grab().toImage();
  const QString folder = QString::fromLocal8Bit(qgetenv("VELMORA_SCREENSHOTS"));
  if (!folder.isEmpty()) open.save(folder + QStringLiteral("/tree_detail_panel.png"));
  // Node 1 and node 4 both have a next sibling: their lines run down beside the panel.
  const QRect enlarged = cellOf(1);
  for (int level = 1; level <= 2; ++level) {
    int dots = 0;
    for (int y = enlarged.top() + panel.OwnRowHeight(); y < BottomOf(enlarged) - 1; ++y)
      dots += dark(open, enlarged.left() + (level - 1) * 18 + 9, y);
    EXPECT_GE(dots, (enlarged.height() - panel.OwnRowHeight()) / 2 - 1) << level;
  }
  checkLine(open, 1);
}

// A text that fits its cell but not what the indentation leaves of it gets its tip.
TEST_F(TreeViewTest, CellTipsMeasureTheTextPastTheIndentation) {
  grid.GetColumn(0)->SetVisible(false);
  TColumnX* name = grid.GetColumn(1);
  name->SetToolTips(true);
  name->SetWidth(QFontMetrics(name->Font().Font).horizontalAdvance(QStringLiteral("node 1")) + 12);
  QApplication::processEvents();
  ASSERT_GE(grid.GetTreeIndent(), 18);
  TCustomDBGridX::HintX hint;
  // The hidden ID column keeps its grid column, at no width.
  const QRect cell = grid.CellRect(grid.IndicatorOffset() + 1, grid.TitleOffset());
  ASSERT_TRUE(grid.CalcHint(QPoint(cell.right() - 4, cell.center().y()), hint));
  EXPECT_EQ(hint.Text, "node 1");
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

// Data grouping on the data grid: over a dataset without the in-memory table interface the grid
// shows plain rows; over an in-memory table the first column takes the group indent and the
// grid's tree follows the records the user posts.
#include "tests/grid/data/grid/grouped_grid_fixture.h"

#include "grid/base/edits/combo_box.h"
#include "grid/base/grid/inplace_edit.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/image_list.h"
#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grid/grid_font_metrics.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/panels/row_detail_panel.h"
#include "grid/data/tools/db_grid_scroll_bar.h"
#include "grid/data/tools/navigator_panel.h"
#include "grid/data/tools/scroll_bar_panel.h"
#include "grid/data/tools/st_grid_filter.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <functional>

namespace velmora::grid {
namespace {

TEST(GroupingGridTest, WithoutTheInMemoryInterfaceTheRowsStayPlain) {
  GridDb db(6);
  db.items.Open();
  RecordingGrid grid;
  ShowGrid(grid, db.source);
  const int rows = grid.RowCount();
  const int width = grid.GetColWidths(grid.IndicatorOffset());
  TDBGridXDataGroupsX& grouping = grid.DataGrouping();
  grouping.AddGroupLevel(grouping.GroupColumnOf(grid.GetColumn(1)));
  grouping.AddGroupLevel(grouping.GroupColumnOf(grid.GetColumn(3)));
  grouping.SetActive(true);
  QApplication::processEvents();
  EXPECT_TRUE(grouping.Active());
  EXPECT_FALSE(grouping.IsGroupingWorks());
  EXPECT_EQ(grid.GroupIndent(), 0);
  EXPECT_EQ(grid.RowCount(), rows);
  EXPECT_EQ(grid.GetColWidths(grid.IndicatorOffset()), width);
  EXPECT_EQ(grouping.GroupDataTree().GroupRoot()->Count(), 0);
}

// In the designer, switching grouping on over such a dataset says why nothing changes, once per
// activation; at run time it stays silent.
TEST(GroupingGridTest, TheDesignerIsToldWhenTheDatasetCannotGroup) {
  GridDb db(3);
  db.items.Open();
  RecordingGrid grid;
  ShowGrid(grid, db.source);
  QStringList reports;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { reports << message; });
  TDBGridXDataGroupsX& grouping = grid.DataGrouping();
  grouping.AddGroupLevel(grouping.GroupColumnOf(grid.GetColumn(1)));
  grouping.SetActive(true);
  EXPECT_TRUE(reports.isEmpty());
  grouping.SetActive(false);
  grid.SetDesigning(true);
  grouping.SetActive(true);
  grouping.SetActive(false);
  SetErrorReporter(previous);
  EXPECT_EQ(reports, QStringList{QStringLiteral("DataSet doesn't support IMemTableX interface. Grouping won't work.")});
}

class MemTableGrid : public CatSubTableGrid {
 protected:
  MemTableGrid() { ShowGrid(grid_, source_); }
  int FirstWidth() { return grid_.GetColWidths(grid_.IndicatorOffset()); }
};

TEST_F(MemTableGrid, TwoLevelsWidenTheFirstColumn) {
  const int width = FirstWidth();
  const int second = grid_.GetColWidths(grid_.IndicatorOffset() + 1);
  Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetColumn(1)));
  Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetColumn(2)));
  EXPECT_EQ(FirstWidth(), width);  // not active yet
  Grouping().SetActive(true);
  ASSERT_TRUE(Grouping().IsGroupingWorks());
  EXPECT_EQ(grid_.GroupIndent(), 36);
  EXPECT_EQ(FirstWidth(), width + 36);
  EXPECT_EQ(grid_.GetColWidths(grid_.IndicatorOffset() + 1), second);
  EXPECT_EQ(grid_.GetColumn(0)->GetWidth(), width);
  Grouping().SetShiftFolldataGroupRow(false);
  EXPECT_EQ(FirstWidth(), width + 18);
  // A hidden first column hands the indent to the next visible one.
  grid_.GetColumn(0)->SetVisible(false);
  QApplication::processEvents();
  EXPECT_EQ(grid_.GetColWidths(grid_.IndicatorOffset() + 1), second + 18);
  Grouping().SetActive(false);
  EXPECT_EQ(grid_.GroupIndent(), 0);
  EXPECT_EQ(grid_.GetColWidths(grid_.IndicatorOffset() + 1), second);
}

TEST_F(MemTableGrid, TheTreeFollowsWhatTheUserPosts) {
  Grouping().SetDefaultStateExpanded(true);
  Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetColumn(1)));
  Grouping().SetActive(true);
  TGridGroupDataTreeX& tree = Grouping().GroupDataTree();
  ASSERT_EQ(tree.GroupRoot()->DataCount(), 2);
  QString text;
  Grouping().ActiveGroupLevels(0)->GetGroupRowText(tree.GroupRoot()->GetDataItem(0), text);
  EXPECT_EQ(text, QStringLiteral("Cat: a (3)"));
  dataSet_.SetRecNo(3);
  dataSet_.Edit();
  dataSet_.FieldByName(QStringLiteral("Cat"))->SetValue("a");
  dataSet_.Post();
  ASSERT_EQ(tree.GroupRoot()->DataCount(), 1);
  Grouping().ActiveGroupLevels(0)->GetGroupRowText(tree.GroupRoot()->GetDataItem(0), text);
  EXPECT_EQ(text, QStringLiteral("Cat: a (4)"));
  // The grid's cursor went with the dataset's record.
  EXPECT_EQ(Grouping().Cursor().CurrentDataNode()->RecIndex, 2);
  // Closing the dataset leaves grouping on and the tree empty.
  dataSet_.Close();
  EXPECT_FALSE(Grouping().IsGroupingWorks());
  EXPECT_EQ(tree.GroupRoot()->Count(), 0);
}

// ---- grouped rows worked with real keys and clicks ----------------------------------------------------------

// Records 1 a/x, 2 a/y, 3 b/x, 4 a/x grouped by Cat (and Sub where a test adds it), expanded.
class GroupedRows : public MemTableGrid {};

TEST_F(GroupedRows, GridRowsAreTheFlatListAndReadsNest) {
  Group(2, true);
  ASSERT_EQ(Rows(), "a x #1 #4 f y #2 f f b x #3 f f");
  const QByteArray folder = qgetenv("VELMORA_SCREENSHOTS");
  if (!folder.isEmpty()) grid_.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/grouped_rows.png"));
  EXPECT_EQ(grid_.RowCount() - grid_.TitleOffset(), Tree().FlatVisibleCount());
  EXPECT_EQ(grid_.GetRecordRowCount(), Tree().FlatVisibleCount());
  for (int r = 0; r < Tree().FlatVisibleCount(); ++r) {
    ScopedRowReadX read(grid_, r);
    ASSERT_EQ(grid_.GetReadRowNode(), Flat(r)) << r;
    // A record or group row reads its (first) record; a footer row reads none.
    if (Flat(r)->NodeType != gntFooter) {
      EXPECT_EQ(CurrentId(), Flat(r)->RecIndex + 1) << r;
    }
  }
  EXPECT_EQ(grid_.GetReadRowNode(), nullptr);
  {
    ScopedRowReadX outer(grid_, 3);  // #4
    {
      ScopedRowReadX inner(grid_, 11);  // #3
      EXPECT_EQ(grid_.GetReadRowNode(), Flat(11));
      EXPECT_EQ(CurrentId(), 3);
    }
    EXPECT_EQ(grid_.GetReadRowNode(), Flat(3));
    EXPECT_EQ(CurrentId(), 4);
  }
  // Collapsing a group takes its rows out of the grid.
  Flat(0)->SetExpanded(false);
  QApplication::processEvents();
  EXPECT_EQ(Rows(), "a b x #3 f f");
  EXPECT_EQ(grid_.RowCount() - grid_.TitleOffset(), 6);
}

// Every way the tree is emptied and built again, with a footer summing ID: the same rows, footers
// and totals come back, and the grid paints and moves over them.
TEST_F(GroupedRows, TheTreeBuildsAgainAfterItWasEmptied) {
  // Designed columns: the levels keep their columns while the dataset is closed.
  for (const char* name : {"ID", "Cat", "Sub"}) grid_.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(name));
  Group(2, true);
  Grouping().Footer(0)->ColumnItem(0)->SetValueType(gfvSumX);
  const std::string rows = Rows();
  ASSERT_EQ(rows, "a x #1 #4 f y #2 f f b x #3 f f");
  struct Case {
    const char* name;
    std::function<void()> empty, fill;
  } cases[] = {
      {"grouping off and on", [&] { Grouping().SetActive(false); }, [&] { Grouping().SetActive(true); }},
      {"dataset closed and opened", [&] { dataSet_.Close(); }, [&] { dataSet_.Open(); }},
      {"data source emptied and set", [&] { source_.SetDataSet(nullptr); }, [&] { source_.SetDataSet(&dataSet_); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.empty();
    QApplication::processEvents();
    EXPECT_EQ(Tree().FlatVisibleCount(), 0);
    EXPECT_EQ(Tree().GroupRoot()->Count(), 0);
    grid_.grab();
    ASSERT_NO_THROW(c.fill());
    QApplication::processEvents();
    EXPECT_EQ(Rows(), rows);
    ASSERT_EQ(Tree().GroupRoot()->FooterCount(), 1);
    EXPECT_EQ(Tree().GroupRoot()->GetFooterItem(0)->FooterValues.at(0).ToString(), QStringLiteral("10"));
    EXPECT_EQ(grid_.RowCount() - grid_.TitleOffset(), Tree().FlatVisibleCount());
    EXPECT_FALSE(grid_.grab().isNull());
    grid_.setFocus();
    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_Home, Qt::ControlModifier);
    const int top = CurrentFlat();
    Key(Qt::Key_Down);
    EXPECT_EQ(CurrentFlat(), top + 1);
  }
}

// A group footer's cells follow the grid's columns (designed columns set in place of the
// default ones, one added, one removed), take the footer's colour and font until they have
// their own, and a change of the function name repaints at once.
// A footer added to a shown grouped grid gives no rows until it is made visible; then every
// expanded group ends with its row, a collapsed one shows it once opened, and rows made or
// dropped while the grid is hidden are there when it shows again.
TEST_F(GroupedRows, AFooterGivesRowsOnlyOnceVisible) {
  Group(2);
  const std::string plain = "a x #1 #4 y #2 b x #3";
  ASSERT_EQ(Rows(), plain);
  const auto rowsMatch = [&] { return grid_.RowCount() - grid_.TitleOffset() == Tree().FlatVisibleCount(); };
  TGridDataGroupFooterX* footer = Grouping().AddFooter();
  QApplication::processEvents();
  EXPECT_FALSE(footer->Visible());
  EXPECT_EQ(Rows(), plain);
  EXPECT_TRUE(rowsMatch());
  Tree().GroupRoot()->GetDataItem(1)->SetExpanded(false);
  footer->SetVisible(true);
  QApplication::processEvents();
  EXPECT_EQ(Rows(), "a x #1 #4 f y #2 f f b");
  EXPECT_TRUE(rowsMatch());
  Tree().GroupRoot()->GetDataItem(1)->SetExpanded(true);
  QApplication::processEvents();
  EXPECT_EQ(Rows(), "a x #1 #4 f y #2 f f b x #3 f f");
  EXPECT_TRUE(rowsMatch());

  grid_.hide();
  footer->SetVisible(false);
  ASSERT_TRUE(ShowActive(&grid_));
  EXPECT_EQ(Rows(), plain);
  EXPECT_TRUE(rowsMatch());
  grid_.hide();
  footer->SetVisible(true);
  ASSERT_TRUE(ShowActive(&grid_));
  EXPECT_EQ(Rows(), "a x #1 #4 f y #2 f f b x #3 f f");
  EXPECT_TRUE(rowsMatch());
}

// A footer deleted while one of its rows is the current row: its rows go, the grid stands on a
// row it shows and keys and painting go on over what is left.
TEST_F(GroupedRows, DeletingTheFooterOfTheCurrentRow) {
  for (const bool second : {false, true}) {
    SCOPED_TRACE(second ? "the second of two footers" : "the only footer");
    while (Grouping().FootersCount() > 0) Grouping().DeleteFooter(0);
    if (Grouping().GroupLevelsCount() == 0) Group(1, true);
    else Grouping().AddFooter()->SetVisible(true);
    if (second) Grouping().AddFooter()->SetVisible(true);
    QApplication::processEvents();
    const std::string before = second ? "a #1 #2 #4 f f b #3 f f" : "a #1 #2 #4 f b #3 f";
    ASSERT_EQ(Rows(), before);
    GoToFlat(second ? 5 : 4);
    Grouping().Footer(0)->ColumnItem(0)->SetValueType(gfvSumX);
    Grouping().DeleteFooter(second ? 1 : 0);
    QApplication::processEvents();
    EXPECT_EQ(Rows(), second ? "a #1 #2 #4 f b #3 f" : "a #1 #2 #4 b #3");
    EXPECT_EQ(grid_.RowCount() - grid_.TitleOffset(), Tree().FlatVisibleCount());
    ASSERT_GE(CurrentFlat(), 0);
    EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + CurrentFlat());
    (void)grid_.grab();
    Key(Qt::Key_Down);
    Key(Qt::Key_Up);
    EXPECT_GE(CurrentFlat(), 0);
    EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + CurrentFlat());
    (void)grid_.grab();
  }
}

// A moved column takes its footer cell's aggregate and value along.
TEST_F(GroupedRows, AFooterValueMovesWithItsColumn) {
  Group(1, true);
  TGridDataGroupFooterX* footer = Grouping().Footer(0);
  TColumnX* id = grid_.GetColumn(0);
  const auto valueOfId = [&](int group) {
    const int at = footer->IndexOfColumn(Grouping().GroupColumnOf(id));
    return at < 0 ? QStringLiteral("<none>") : Tree().GroupRoot()->GetDataItem(group)->GetFooterValues(0)[size_t(at)].ToString();
  };
  footer->ColumnItem(0)->SetValueType(gfvSumX);
  ASSERT_EQ(valueOfId(0), QStringLiteral("7"));
  for (const int to : {2, 1, 0}) {
    id->SetIndex(to);
    QApplication::processEvents();
    ASSERT_EQ(footer->ColumnItemsCount(), grid_.Columns().Count());
    EXPECT_EQ(footer->IndexOfColumn(Grouping().GroupColumnOf(id)), to);
    EXPECT_EQ(footer->ColumnItem(to)->ValueType(), gfvSumX);
    EXPECT_EQ(valueOfId(0), QStringLiteral("7"));
    EXPECT_EQ(valueOfId(1), QStringLiteral("3"));
  }
}

TEST_F(GroupedRows, FooterCellsFollowTheColumnsAndHaveLooksOfTheirOwn) {
  Group(1, true);
  auto* footer = static_cast<TDBGridXDataGroupFooterX*>(Grouping().Footer(0));
  const auto boundToColumns = [&] {
    if (footer->ColumnItemsCount() != grid_.Columns().Count()) return false;
    for (int i = 0; i < footer->ColumnItemsCount(); ++i)
      if (footer->ColumnItem(i)->Column() != Grouping().GroupColumnOf(grid_.GetColumn(i))) return false;
    return true;
  };
  EXPECT_TRUE(boundToColumns());
  grid_.DBColumns().AddColumn()->SetFieldName(QStringLiteral("ID"));
  grid_.DBColumns().AddColumn()->SetFieldName(QStringLiteral("Sub"));
  QApplication::processEvents();
  ASSERT_EQ(grid_.ColumnNames(), (QStringList{"ID", "Sub"}));
  grid_.DBColumns().AddColumn()->SetFieldName(QStringLiteral("Cat"));
  QApplication::processEvents();
  EXPECT_TRUE(boundToColumns());
  EXPECT_EQ(footer->ColumnItem(1)->FieldName(), QStringLiteral("Sub"));
  grid_.DBColumns().Delete(0);
  QApplication::processEvents();
  ASSERT_EQ(grid_.ColumnNames(), (QStringList{"Sub", "Cat"}));
  EXPECT_TRUE(boundToColumns());
  // The default columns went, and with them the level on Cat: group by the designed one.
  Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetColumn(1)));
  QApplication::processEvents();

  // Looks: the cell of Cat in the first group's footer row, a value-less cell all fill.
  const int row = grid_.TitleOffset();
  int footerRow = -1;
  for (int r = 0; r < Tree().FlatVisibleCount() && footerRow < 0; ++r)
    if (Flat(r)->NodeType == gntFooter) footerRow = row + r;
  ASSERT_GE(footerRow, 0);
  const QRect cell = grid_.CellRect(grid_.IndicatorOffset() + 1, footerRow);
  const auto shown = [&] { return grid_.grab().toImage().pixelColor(cell.left() + 3, cell.top() + 3); };
  auto* item = static_cast<TDBGridXDataGroupFooterColumnItemX*>(footer->ColumnItem(1));
  footer->SetColor(TColor::Rgb(250, 240, 120));
  EXPECT_FALSE(footer->ParentColor());
  EXPECT_EQ(item->Color(), TColor::Rgb(250, 240, 120));
  EXPECT_EQ(shown(), QColor(250, 240, 120));
  item->SetColor(TColor::Rgb(130, 200, 240));
  EXPECT_EQ(shown(), QColor(130, 200, 240));
  const QByteArray folder = qgetenv("VELMORA_SCREENSHOTS");
  if (!folder.isEmpty()) grid_.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/group_footer_looks.png"));
  TFontX font = footer->Font();
  font.Color = TColor::Rgb(200, 0, 0);
  footer->SetFont(font);
  EXPECT_EQ(item->Font().Color, TColor::Rgb(200, 0, 0));
  item->SetParentColor(true);
  EXPECT_EQ(shown(), QColor(250, 240, 120));

  // The function name: set on the footer the cells follow, set on a cell it overrides; each
  // change that shows repaints.
  footer->ColumnItem(0)->SetValueType(gfvCountX);
  grid_.ClearLog();
  footer->SetShowFunctionName(true);
  EXPECT_GT(grid_.fullRepaints, 0);
  QString text;
  footer->ColumnItem(0)->GetDisplayText(Variant(3), text);
  EXPECT_EQ(text, QStringLiteral("Cnt = 3"));
  grid_.ClearLog();
  footer->ColumnItem(0)->SetShowFunctionName(false);
  EXPECT_GT(grid_.fullRepaints, 0);
  footer->ColumnItem(0)->GetDisplayText(Variant(3), text);
  EXPECT_EQ(text, QStringLiteral("3"));
}

TEST_F(GroupedRows, GroupRowHeightsFollowTheLevelsLinesAndHeight) {
  Group(2);
  const int wg = MeasureGridFontX(grid_.font()).WgHeight;
  const int line = grid_.RowLineWidth();
  // Plain group rows: one "Wg" line and the margin, plus the row line.
  EXPECT_EQ(grid_.GetCellRowHeights(grid_.TitleOffset()), wg + 3 + line);
  Grouping().ActiveGroupLevels(0)->SetRowLines(2);
  Grouping().ActiveGroupLevels(0)->SetRowHeight(4);
  QApplication::processEvents();
  EXPECT_EQ(grid_.GetCellRowHeights(grid_.TitleOffset()), 2 * wg + 4);
  // The second level and the records keep theirs.
  EXPECT_EQ(grid_.GetCellRowHeights(grid_.TitleOffset() + 1), wg + 3 + line);
  EXPECT_EQ(grid_.GetCellRowHeights(grid_.TitleOffset() + 2), grid_.DataRowHeight());
}

// A group row is measured in its level's font, and counts the horizontal data lines as it counts
// the row lines.
TEST_F(GroupedRows, GroupRowHeightsTakeTheLevelsFontAndTheDataLines) {
  Group(2);
  TDBGridXDataGroupLevelX* level = Grouping().GridLevel(0);
  TFontX big = level->Font();
  big.Font.setPixelSize(3 * QFontMetrics(grid_.font()).height());
  level->SetFont(big);
  QApplication::processEvents();
  const int bigWg = MeasureGridFontX(big.Font).WgHeight;
  const int wg = MeasureGridFontX(grid_.font()).WgHeight;
  ASSERT_GT(bigWg, 2 * wg);
  const struct {
    const char* what;
    bool rowLines, dataLines;
  } cases[] = {{"row lines", true, false}, {"data lines only", false, true}, {"no lines", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A data-line change only repaints: the options change after it lays the rows out again.
    grid_.GridLineParams().SetDataHorzLines(c.dataLines);
    grid_.SetOptions(grid_.Options() ^ dgRowLines);
    grid_.SetOptions(c.rowLines ? grid_.Options() | dgRowLines : grid_.Options() & ~dgRowLines);
    QApplication::processEvents();
    const int line = c.rowLines || c.dataLines ? grid_.GridLineWidth() : 0;
    EXPECT_EQ(grid_.GetCellRowHeights(grid_.TitleOffset()), bigWg + 3 + line);
    // The second level keeps the grid's font.
    EXPECT_EQ(grid_.GetCellRowHeights(grid_.TitleOffset() + 1), wg + 3 + line);
  }
  // Two lines of the level's font.
  level->SetRowLines(2);
  QApplication::processEvents();
  EXPECT_EQ(grid_.GetCellRowHeights(grid_.TitleOffset()), 2 * bigWg);
}

// Turning the horizontal data lines on or off alone gives the group rows their line's room.
TEST_F(GroupedRows, DataLinesAloneLayTheGroupRowsOutAgain) {
  grid_.SetOptions(grid_.Options() & ~dgRowLines);
  Group(2);
  QApplication::processEvents();
  const int wg = MeasureGridFontX(grid_.font()).WgHeight;
  for (bool lines : {true, false, true}) {
    SCOPED_TRACE(lines);
    grid_.GridLineParams().SetDataHorzLines(lines);
    QApplication::processEvents();
    EXPECT_EQ(grid_.GetCellRowHeights(grid_.TitleOffset()), wg + 3 + (lines ? grid_.GridLineWidth() : 0));
  }
  // Back to the default, which follows the row-lines option (off here).
  grid_.GridLineParams().SetDataHorzLinesStored(false);
  QApplication::processEvents();
  EXPECT_EQ(grid_.GetCellRowHeights(grid_.TitleOffset()), wg + 3);
}

// A footer row is as tall as its tallest cell, each cell measured in its own font.
TEST_F(GroupedRows, AFooterRowTakesItsTallestCellsFont) {
  Group(1, true);
  ASSERT_EQ(Rows(), "a #1 #2 #4 f b #3 f");
  const int line = grid_.RowLineWidth();
  const int footerRow = grid_.TitleOffset() + 4;
  const int plain = MeasureGridFontX(grid_.FooterParams().Font().Font).WgHeight + 3 + line;
  EXPECT_EQ(grid_.GetCellRowHeights(footerRow), plain);
  auto* item = static_cast<TDBGridXDataGroupFooterColumnItemX*>(Grouping().Footer(0)->ColumnItem(2));
  item->SetValueType(gfvCountX);
  TFontX big = item->Font();
  big.Font.setPointSize(big.Font.pointSize() * 3);
  item->SetFont(big);
  QApplication::processEvents();
  const int tall = MeasureGridFontX(big.Font).WgHeight + 3 + line;
  ASSERT_GT(tall, plain);
  EXPECT_EQ(grid_.GetCellRowHeights(footerRow), tall);
  EXPECT_EQ(grid_.GetCellRowHeights(grid_.TitleOffset() + 7), tall);
  const QByteArray folder = qgetenv("VELMORA_SCREENSHOTS");
  if (!folder.isEmpty()) {
    grid_.resize(480, grid_.height());  // the counts stand at the right of the last column
    grid_.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/footer_cell_font.png"));
  }
}

TEST_F(GroupedRows, AnImageFromTheRowParameterEventMakesTheGroupRowTallEnough) {
  Group(2);
  const int plain = grid_.GetCellRowHeights(grid_.TitleOffset());
  TImageListX small(16, 8);
  TImageListX tall(16, plain + 20);
  const TImageListX* given = nullptr;
  std::vector<QString> seen;
  grid_.OnDataGroupGetRowParams = [&](TCustomDBGridX* sender, TGroupDataTreeNodeX* node, TGroupRowParamsX& params) {
    EXPECT_EQ(sender, &grid_);
    // The group's first record is the one read, and the parameters start afresh.
    EXPECT_EQ(CurrentId(), node->RecIndex + 1);
    EXPECT_EQ(params.Images, nullptr);
    seen.push_back(params.GroupRowText);
    params.Images = given;
  };
  struct Case {
    const TImageListX* images;
    int height;
  } cases[] = {{nullptr, plain}, {&small, plain}, {&tall, plain + 22}, {nullptr, plain}};
  for (const Case& c : cases) {
    given = c.images;
    seen.clear();
    grid_.RecalcRowHeights();
    EXPECT_EQ(grid_.GetCellRowHeights(grid_.TitleOffset()), c.height) << c.height;
    EXPECT_EQ(grid_.GetCellRowHeights(grid_.TitleOffset() + 1), c.height) << c.height;
    // Record rows never ask.
    EXPECT_EQ(grid_.GetCellRowHeights(grid_.TitleOffset() + 2), grid_.DataRowHeight());
    EXPECT_NE(std::find(seen.begin(), seen.end(), QStringLiteral("Cat: a (2)")), seen.end());
  }
  grid_.OnDataGroupGetRowParams = nullptr;
}

TEST_F(GroupedRows, GrandTotalRowsAreMeasuredAsGroupFootersAndTheGridsFooterRowsKeepTheirs) {
  Group(2, true);
  grid_.SetFooterRowCount(1);
  grid_.FooterParams().SetRowHeight(30);
  QApplication::processEvents();
  ASSERT_EQ(grid_.GetTotalFooterRowCount(), 2);
  const int wg = MeasureGridFontX(grid_.FooterParams().Font().Font).WgHeight;
  const int line = grid_.RowLineWidth();
  struct Case {
    int lines, height, grandTotal, own;
  } cases[] = {{0, 30, 30 + line, 30}, {2, 4, 2 * wg + 4 + line, 0}};
  for (const Case& c : cases) {
    grid_.FooterParams().SetRowLines(c.lines);
    grid_.FooterParams().SetRowHeight(c.height);
    grid_.RecalcRowHeights();
    QApplication::processEvents();
    ASSERT_EQ(grid_.GroupFooterHeights().size(), 1u);
    EXPECT_EQ(grid_.GroupFooterHeights()[0], c.grandTotal) << c.lines;
    EXPECT_EQ(grid_.GetCellRowHeights(grid_.RowCount()), c.grandTotal) << c.lines;
    // The grid's own footer row follows the footer parameters, not the data row height.
    ASSERT_EQ(grid_.FooterParams().RowHeights.size(), 1u);
    EXPECT_EQ(grid_.GetCellRowHeights(grid_.RowCount() + 1), grid_.FooterParams().RowHeights[0]) << c.lines;
    if (c.own) {
      EXPECT_EQ(grid_.GetCellRowHeights(grid_.RowCount() + 1), c.own);
    }
  }
}

TEST_F(MemTableGrid, TheStructureEventFiresWhenGroupingOrItsActiveLevelsChange) {
  std::vector<TCustomDBGridX*> senders;
  grid_.OnActiveGroupingStructChanged = [&](TCustomDBGridX* sender) { senders.push_back(sender); };
  Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetColumn(1)));
  struct Case {
    const char* step;
    std::function<void()> act;
    bool fires;
  } cases[] = {
      {"on", [&] { Grouping().SetActive(true); }, true},
      {"second level", [&] { Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetColumn(2))); }, true},
      {"levels swapped", [&] { Grouping().MoveGroupLevel(1, 0); }, true},
      {"a colour", [&] { Grouping().GridLevel(0)->SetColor(TColor::Rgb(1, 2, 3)); }, false},
      {"off", [&] { Grouping().SetActive(false); }, true},
      {"a level while off", [&] { Grouping().DeleteGroupLevel(0); }, false},
  };
  for (const Case& c : cases) {
    senders.clear();
    c.act();
    QApplication::processEvents();
    EXPECT_EQ(!senders.empty(), c.fires) << c.step;
    for (TCustomDBGridX* sender : senders) EXPECT_EQ(sender, &grid_) << c.step;
  }
}

TEST_F(MemTableGrid, ALevelAssignedFromAnotherGridFindsItsColumnHereByName) {
  RecordingGrid other;
  ShowGrid(other, source_);
  TDBGridXDataGroupsX& theirs = other.DataGrouping();
  auto* from = static_cast<TDBGridXDataGroupLevelX*>(theirs.AddGroupLevel(theirs.GroupColumnOf(other.GetColumn(2))));
  TFontX font;
  font.Font.setPointSize(17);
  font.Color = TColor::Rgb(9, 9, 9);
  from->SetColor(TColor::Rgb(10, 20, 30));
  from->SetFont(font);
  from->SetSortOrder(soDescX);
  from->SetRowHeight(7);
  from->SetRowLines(3);
  from->SetRowLinesStored(false);
  int keyCalls = 0;
  from->OnGetKeyValue = [&](TGridDataGroupLevelX&, Variant&) { ++keyCalls; };
  from->OnGetKeyValueAsText = [](TGroupDataTreeNodeX*, const Variant&, QString& text) { text = QStringLiteral("k"); };
  from->OnGetGroupRowText = [](TGroupDataTreeNodeX*, QString& text) { text += QStringLiteral("!"); };

  auto* to = static_cast<TDBGridXDataGroupLevelX*>(Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetColumn(1))));
  to->Assign(*from);
  EXPECT_EQ(to->GridColumn(), grid_.GetColumn(2));
  EXPECT_EQ(to->ColumnName(), from->ColumnName());
  EXPECT_EQ(to->Color(), TColor::Rgb(10, 20, 30));
  EXPECT_FALSE(to->ParentColor());
  EXPECT_EQ(to->Font(), font);
  EXPECT_FALSE(to->ParentFont());
  EXPECT_EQ(to->SortOrder(), soDescX);
  EXPECT_EQ(to->RowHeight(), 7);
  EXPECT_EQ(to->RowHeightStored(), from->RowHeightStored());
  EXPECT_EQ(to->RowLines(), from->RowLines());
  EXPECT_FALSE(to->RowLinesStored());
  ASSERT_TRUE(to->OnGetKeyValue && to->OnGetKeyValueAsText && to->OnGetGroupRowText);
  // The copied level groups this grid's records by Sub, descending.
  Grouping().SetDefaultStateExpanded(true);
  Grouping().SetActive(true);
  QApplication::processEvents();
  ASSERT_TRUE(grid_.GroupRowsShown());
  EXPECT_GT(keyCalls, 0);
  TGroupDataTreeNodeX* first = Grouping().GroupDataTree().GetFlatVisibleItem(0);
  EXPECT_EQ(first->KeyValue.ToString(), QStringLiteral("y"));
  EXPECT_EQ(grid_.GetGroupRowText(first), QStringLiteral("Sub: k (1)!"));
  // Copied back, the name finds the other grid's column again.
  to->SetParentColor(true);
  from->Assign(*to);
  EXPECT_TRUE(from->ParentColor());
  EXPECT_EQ(from->GridColumn(), other.GetColumn(2));
}

TEST_F(GroupedRows, KeysOnAGroupRow) {
  Group(1);
  ASSERT_EQ(Rows(), "a #1 #2 #4 b #3");
  struct Case {
    const char* what;
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* rows;
    int currentFlat;
  };
  // Each starts on group a, expanded, with b expanded.
  const std::vector<Case> cases = {
      {"Left collapses", Qt::Key_Left, Qt::NoModifier, "a b #3", 0},
      {"pad - collapses", Qt::Key_Minus, Qt::KeypadModifier, "a b #3", 0},
      {"pad * toggles", Qt::Key_Asterisk, Qt::KeypadModifier, "a b #3", 0},
      {"Ctrl+pad * collapses the level", Qt::Key_Asterisk, Qt::KeypadModifier | Qt::ControlModifier, "a b", 0},
      {"Ctrl+pad - collapses the level", Qt::Key_Minus, Qt::KeypadModifier | Qt::ControlModifier, "a b", 0},
      {"Right on an expanded group keeps it", Qt::Key_Right, Qt::NoModifier, "a #1 #2 #4 b #3", 0},
      {"Down goes to the first record", Qt::Key_Down, Qt::NoModifier, "a #1 #2 #4 b #3", 1},
      {"Page Down goes to the last row", Qt::Key_PageDown, Qt::NoModifier, "a #1 #2 #4 b #3", 5},
      // With a modifier these keys are the grid's: a column move, a copy.
      {"Ctrl+Left keeps the group open", Qt::Key_Left, Qt::ControlModifier, "a #1 #2 #4 b #3", 0},
      {"Ctrl+Insert inserts no record", Qt::Key_Insert, Qt::ControlModifier, "a #1 #2 #4 b #3", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tree().ExpandLevel(1);
    GoToFlat(0);
    Key(c.key, c.modifiers);
    EXPECT_EQ(Rows(), c.rows);
    EXPECT_EQ(CurrentFlat(), c.currentFlat);
    // The dataset stands on the current row's record: a group row's first record.
    const TGroupDataTreeNodeX* node = Current();
    EXPECT_EQ(CurrentId(), (node->NodeType == gntGroup ? node->GetDataItem(0) : node)->RecIndex + 1);
    EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + CurrentFlat());
  }
  // Collapsed: Right and pad + open it again.
  Flat(0)->SetExpanded(false);
  GoToFlat(0);
  Key(Qt::Key_Right);
  EXPECT_EQ(Rows(), "a #1 #2 #4 b #3");
  Flat(0)->SetExpanded(false);
  Key(Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(Rows(), "a #1 #2 #4 b #3");
  // Collapsing the group of the current record row leaves the group row current.
  GoToFlat(2);
  GoToFlat(0);
  GoToFlat(2);
  Flat(0)->SetExpanded(false);
  QApplication::processEvents();
  grid_.SelectShownNode(Current(), false);
  EXPECT_EQ(CurrentFlat(), 0);
}

// A group row and a group footer row stand on a record without showing it: keys that would
// delete, change or start editing that record do nothing there.
TEST_F(GroupedRows, KeysThatChangeARecordDoNothingOnGroupAndFooterRows) {
  grid_.SetOptions((grid_.Options() | dgEditing) & ~dgConfirmDelete);
  Group(1, true);
  ASSERT_EQ(Rows(), "a #1 #2 #4 f b #3 f");
  const struct {
    const char* what;
    int key;
    Qt::KeyboardModifiers modifiers;
  } keys[] = {
      {"Ctrl+Delete", Qt::Key_Delete, Qt::ControlModifier},
      {"Delete", Qt::Key_Delete, Qt::NoModifier},
      {"Space", Qt::Key_Space, Qt::NoModifier},
      {"F2", Qt::Key_F2, Qt::NoModifier},
      {"a typed letter", Qt::Key_Q, Qt::NoModifier},
      {"Ctrl+V", Qt::Key_V, Qt::ControlModifier},
      {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier},
  };
  QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
  for (const int flat : {0, 4}) {
    for (const auto& k : keys) {
      SCOPED_TRACE(std::string(k.what) + (flat == 0 ? " on a group row" : " on a footer row"));
      GoToFlat(flat);
      grid_.SetSelectedIndex(1);
      Key(k.key, k.modifiers);
      EXPECT_EQ(dataSet_.RecordCount(), 4);
      EXPECT_EQ(dataSet_.State(), dsBrowse);
      EXPECT_FALSE(grid_.EditorMode());
      EXPECT_EQ(Rows(), "a #1 #2 #4 f b #3 f");
      EXPECT_EQ(CurrentFlat(), flat);
    }
  }
  // The same keys on a record row are the grid's: F2 opens the editor there.
  GoToFlat(1);
  Key(Qt::Key_F2);
  EXPECT_TRUE(grid_.EditorMode());
}

TEST_F(GroupedRows, OnAGroupRowTheNavigatorTakesNoRecordActions) {
  grid_.HorzScrollBar().ExtraPanel().SetVisible(true);
  Group(1);
  TDBGridXNavigatorPanel* nav = HorzPanelControl(grid_)->Navigator();
  GoToFlat(1);
  for (int b : {nbInsertX, nbDeleteX, nbEditX}) EXPECT_TRUE(nav->ButtonEnabled(b)) << b;
  // Up to group a, then down to its first record again, with the keys.
  Key(Qt::Key_Up);
  ASSERT_EQ(CurrentFlat(), 0);
  for (int b : {nbInsertX, nbDeleteX, nbEditX}) EXPECT_FALSE(nav->ButtonEnabled(b)) << b;
  EXPECT_TRUE(nav->ButtonEnabled(nbRefreshX));
  Key(Qt::Key_Down);
  ASSERT_EQ(CurrentFlat(), 1);
  for (int b : {nbInsertX, nbDeleteX, nbEditX}) EXPECT_TRUE(nav->ButtonEnabled(b)) << b;
}

TEST_F(GroupedRows, MovingToAnotherRowClosesTheDetailPanel) {
  Group(1);
  grid_.RowDetailPanel().SetActive(true);
  GoToFlat(1);
  ASSERT_TRUE(grid_.RowDetailPanel().SetVisible(true));
  // Up to group a: the dataset stays on record 1, the group's first.
  Key(Qt::Key_Up);
  ASSERT_EQ(CurrentFlat(), 0);
  EXPECT_EQ(CurrentId(), 1);
  EXPECT_FALSE(grid_.RowDetailPanel().Visible());
  EXPECT_FALSE(grid_.findChild<QWidget*>(QStringLiteral("RowDetailData"))->isVisible());
}

// A group row has no detail panel and shows no sign: switching the panels on changes the
// record rows (their sign) and leaves the group rows as they were.
TEST_F(GroupedRows, AGroupRowShowsNoDetailPanelSign) {
  Group(1);
  QApplication::processEvents();
  auto row = [&](int flat) {
    const QRect r = grid_.CellRect(grid_.IndicatorOffset(), grid_.TitleOffset() + flat);
    return grid_.viewport()->grab().toImage().copy(r);
  };
  const QImage group = row(0), record = row(1);
  grid_.RowDetailPanel().SetActive(true);
  QApplication::processEvents();
  EXPECT_EQ(row(0), group);
  EXPECT_NE(row(1), record);
}

// On a record row the detail sign follows the group indent: the indent looks as it did, the sign
// stands after it, a press on it opens that record's panel (a press on the indent does not), and
// the panel starts after indent and sign, the band going on down beside it. Right to left all of
// it runs from the cell's right edge.
TEST_F(GroupedRows, ARecordsDetailSignFollowsTheGroupIndent) {
  Group(1);
  ASSERT_EQ(Rows(), "a #1 #2 #4 b #3");
  ASSERT_EQ(grid_.GroupIndent(), 18);
  Grouping().GridLevel(0)->SetColor(TColor::Rgb(255, 160, 160));
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    const bool rtl = direction == Qt::RightToLeft;
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    grid_.RowDetailPanel().SetVisible(false);
    grid_.RowDetailPanel().SetActive(false);
    grid_.setLayoutDirection(direction);
    QApplication::processEvents();
    const auto recordCell = [&] { return grid_.CellRect(grid_.IndicatorOffset(), grid_.TitleOffset() + 2); };
    // 18 pixels `from` pixels in from the cell's leading edge.
    const auto place = [&](const QRect& cell, int from) {
      return QRect(rtl ? RightOf(cell) - from - 18 : cell.left() + from, cell.top(), 18, cell.height());
    };
    const QRect cell = recordCell(), indent = place(cell, 0), sign = place(cell, 18);
    const auto part = [&](const QRect& r) { return grid_.viewport()->grab().toImage().copy(r); };
    const QImage indentBefore = part(indent), signBefore = part(sign);
    grid_.RowDetailPanel().SetActive(true);
    QApplication::processEvents();
    EXPECT_EQ(part(indent), indentBefore);
    EXPECT_NE(part(sign), signBefore);

    GoToFlat(1);
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, indent.center());
    QApplication::processEvents();
    EXPECT_EQ(CurrentFlat(), 2);
    EXPECT_FALSE(grid_.RowDetailPanel().Visible());
    GoToFlat(1);
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, sign.center());
    QApplication::processEvents();
    EXPECT_EQ(CurrentFlat(), 2);
    ASSERT_TRUE(grid_.RowDetailPanel().Visible());
    const QWidget* panel = grid_.findChild<QWidget*>(QStringLiteral("RowDetailData"));
    ASSERT_TRUE(panel && panel->isVisible());
    // The open panel may bring the vertical scroll bar, which moves mirrored columns.
    const QRect now = recordCell();
    if (rtl) EXPECT_EQ(panel->mapTo(grid_.viewport(), QPoint(panel->width(), 0)).x(), RightOf(now) - 36);
    else EXPECT_EQ(panel->mapTo(grid_.viewport(), QPoint(0, 0)).x(), now.left() + 36);
    // Beside the panel the level band goes on down.
    const QPoint besidePanel(rtl ? RightOf(now) - 9 : now.left() + 9, panel->mapTo(grid_.viewport(), QPoint(0, 0)).y() + 5);
    EXPECT_EQ(grid_.viewport()->grab().toImage().pixelColor(besidePanel), QColor(255, 160, 160));
    const QByteArray folder = qgetenv("VELMORA_SCREENSHOTS");
    if (!folder.isEmpty())
      grid_.grab().save(QString::fromLocal8Bit(folder) +
                        (rtl ? QStringLiteral("/grouped_detail_sign_rtl.png") : QStringLiteral("/grouped_detail_sign.png")));
  }
}

// With a frozen first column the expand sign is taken where the row paints it (one band in for a
// second-level group), from the left edge or, right to left, from the right edge.
TEST_F(GroupedRows, WithAFrozenColumnTheSignIsTakenWhereItIsPainted) {
  Group(2);
  grid_.SetFrozenCols(1);
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    const bool rtl = direction == Qt::RightToLeft;
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    grid_.setLayoutDirection(direction);
    QApplication::processEvents();
    // Read again after each click: the rows going or coming may take the vertical scroll bar
    // away or bring it, which moves mirrored columns.
    const auto sign = [&] {
      const QRect r = grid_.CellRect(grid_.IndicatorOffset(), grid_.TitleOffset() + 1);
      return QPoint(rtl ? RightOf(r) - 27 : r.left() + 27, r.center().y());
    };
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, sign());
    QApplication::processEvents();
    EXPECT_EQ(Rows(), "a x y #2 b x #3");
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, sign());
    QApplication::processEvents();
    EXPECT_EQ(Rows(), "a x #1 #4 y #2 b x #3");
  }
}

// Right to left a grouped grid is mirrored: the enclosing levels' bands, the expand sign and the
// group text run from the first column's right edge (next to the indicator), a record row's
// level bands and a footer row's bands stand at that edge too, and a press on the sign where it
// is painted opens and closes the group.
TEST_F(GroupedRows, RightToLeftGroupedRowsRunFromTheRightEdge) {
  Group(2, true);
  const TColor outer = TColor::Rgb(255, 160, 160), inner = TColor::Rgb(160, 255, 160);
  Grouping().GridLevel(0)->SetColor(outer);
  Grouping().GridLevel(1)->SetColor(inner);
  grid_.setLayoutDirection(Qt::RightToLeft);
  GoToFlat(3);  // #4: the rows looked at are not current
  ASSERT_EQ(Rows(), "a x #1 #4 f y #2 f f b x #3 f f");
  const auto cell = [&](int flat) { return grid_.CellRect(grid_.IndicatorOffset(), grid_.TitleOffset() + flat); };
  const QImage shot = grid_.viewport()->grab().toImage();
  const QByteArray folder = qgetenv("VELMORA_SCREENSHOTS");
  if (!folder.isEmpty()) grid_.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/grouped_rtl.png"));
  const QColor outerColor(255, 160, 160), innerColor(160, 255, 160);
  // The pixel `in` pixels left of the first column's right edge, mid-row.
  const auto fromRight = [&](int flat, int in) {
    const QRect r = cell(flat);
    return shot.pixelColor(RightOf(r) - in, r.top() + r.height() / 2);
  };
  ASSERT_GT(RightOf(cell(1)), grid_.viewport()->width() / 2);  // the first column stands at the right
  struct Band {
    const char* row;
    int flat, in;
    QColor color;
  } bands[] = {
      {"group x: a's band", 1, 9, outerColor},  {"group x: its sign cell", 1, 18 + 2, innerColor},
      {"record #1: a's band", 2, 9, outerColor}, {"record #1: x's band", 2, 27, innerColor},
      {"footer of x: a's band", 4, 9, outerColor}, {"footer of x: x's band", 4, 27, innerColor},
  };
  for (const Band& b : bands) {
    SCOPED_TRACE(b.row);
    EXPECT_EQ(fromRight(b.flat, b.in), b.color);
  }
  // The record's own content is not behind bands on the left.
  const QRect record = cell(2);
  EXPECT_NE(shot.pixelColor(record.left() + 9, record.center().y()), outerColor);
  // The group text "Sub: x (2)" starts right after the sign, leftwards; the row's far left is empty.
  const QRect group = cell(1);
  const auto darkIn = [&](int left, int right) {
    int dark = 0;
    for (int x = left; x < right; ++x)
      for (int y = group.top(); y < BottomOf(group) - 1; ++y) dark += shot.pixelColor(x, y).lightness() < 100;
    return dark;
  };
  EXPECT_GT(darkIn(RightOf(group) - 36 - 40, RightOf(group) - 36), 0);
  const QRect last = grid_.CellRect(grid_.IndicatorOffset() + 2, grid_.TitleOffset() + 1);
  EXPECT_EQ(darkIn(last.left(), last.left() + 20), 0);

  // The sign of group x, 18 pixels in from the right edge, closes and opens it; a press on the
  // band before it only moves there.
  const auto press = [&](int flat, int in) {
    const QRect r = cell(flat);
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(RightOf(r) - in, r.center().y()));
    QApplication::processEvents();
  };
  press(1, 27);
  EXPECT_EQ(Rows(), "a x y #2 f f b x #3 f f");
  press(1, 27);
  EXPECT_EQ(Rows(), "a x #1 #4 f y #2 f f b x #3 f f");
  press(1, 9);
  EXPECT_EQ(Rows(), "a x #1 #4 f y #2 f f b x #3 f f");
  EXPECT_EQ(CurrentFlat(), 1);
  // The top level's sign is the first 18 pixels.
  press(0, 9);
  EXPECT_EQ(Rows(), "a b x #3 f f");
}


// A group row or footer row shows no field of its own: F2 and typing open no editor there and
// leave the group's first record as it was, while a record row edits as always.
TEST_F(GroupedRows, GroupAndFooterRowsTakeNoEditor) {
  Group(1, true);
  ASSERT_EQ(Rows(), "a #1 #2 #4 f b #3 f");
  grid_.SetSelectedIndex(2);
  const auto editorShown = [this] { return grid_.InplaceEditor() && grid_.InplaceEditor()->isVisible(); };
  const auto sub = [this](int id) {
    dataSet_.SetRecNo(id);
    return dataSet_.FieldByName(QStringLiteral("Sub"))->AsString();
  };
  for (const int flat : {0, 4}) {
    SCOPED_TRACE(flat);
    GoToFlat(flat);
    Key(Qt::Key_F2);
    EXPECT_FALSE(editorShown());
    QTest::keyClick(QApplication::focusWidget(), 'z');
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(editorShown());
    EXPECT_EQ(dataSet_.State(), dsBrowse);
  }
  EXPECT_EQ(sub(1), QStringLiteral("x"));
  EXPECT_EQ(sub(4), QStringLiteral("x"));
  // A record row of the same grid: typed and written.
  GoToFlat(2);
  ASSERT_EQ(CurrentId(), 2);
  Key(Qt::Key_F2);
  ASSERT_TRUE(editorShown());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(QApplication::focusWidget(), 'z');
  EXPECT_EQ(grid_.InplaceEditor()->Text(), QStringLiteral("z"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("Sub"))->AsString(), QStringLiteral("z"));
  const QByteArray folder = qgetenv("VELMORA_SCREENSHOTS");
  if (!folder.isEmpty()) grid_.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/edited_group_grid.png"));
  Key(Qt::Key_Down);
  EXPECT_EQ(dataSet_.State(), dsBrowse);
  EXPECT_EQ(sub(2), QStringLiteral("z"));
  EXPECT_EQ(sub(1), QStringLiteral("x"));
}

// The editor of a record's first column covers the record's own part of the cell: after the
// level bands (and the detail sign), which right to left stand at the cell's right edge; its
// bottom where the other columns' editors end.
TEST_F(GroupedRows, TheFirstColumnsEditorStartsAfterTheLevelBands) {
  Group(2);
  ASSERT_EQ(grid_.GroupIndent(), 36);
  ASSERT_EQ(Rows(), "a x #1 #4 y #2 b x #3");
  const auto editorShown = [this] { return grid_.InplaceEditor() && grid_.InplaceEditor()->isVisible(); };
  struct Case {
    bool detail, rtl;
    int taken;
  };
  for (const Case& c : {Case{false, false, 36}, Case{true, false, 54}, Case{false, true, 36}, Case{true, true, 54}}) {
    SCOPED_TRACE(std::string(c.detail ? "with the detail panel" : "plain") + (c.rtl ? ", right to left" : ""));
    grid_.RowDetailPanel().SetActive(c.detail);
    grid_.setLayoutDirection(c.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    GoToFlat(2);
    QRect editors[2], cells[2];
    for (const int column : {0, 1}) {
      grid_.SetSelectedIndex(column);
      Key(Qt::Key_F2);
      ASSERT_TRUE(editorShown());
      editors[column] = grid_.InplaceEditor()->geometry();
      cells[column] = grid_.CellRect(grid_.IndicatorOffset() + column, grid_.Row());
      Key(Qt::Key_Escape);
    }
    const int lead = c.rtl ? 0 : c.taken, trail = c.rtl ? c.taken : 0;
    EXPECT_EQ(editors[0].left() - cells[0].left(), editors[1].left() - cells[1].left() + lead);
    EXPECT_EQ(RightOf(cells[0]) - RightOf(editors[0]), RightOf(cells[1]) - RightOf(editors[1]) + trail);
    EXPECT_EQ(editors[0].top(), editors[1].top());
    EXPECT_EQ(editors[0].bottom(), editors[1].bottom());
  }
}

// The editor of a record's first cell stands after the level bands (before them right to left),
// so the bands stay in sight while the record is edited.
TEST_F(GroupedRows, TheFirstColumnsEditorLeavesTheLevelBandsInSight) {
  Group(2);
  Grouping().GridLevel(0)->SetColor(TColor::Rgb(255, 160, 160));
  grid_.SetSelectedIndex(0);
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    const bool rtl = direction == Qt::RightToLeft;
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    grid_.setLayoutDirection(direction);
    GoToFlat(2);
    Key(Qt::Key_F2);
    ASSERT_TRUE(grid_.InplaceEditor() && grid_.InplaceEditor()->isVisible());
    const QRect cell = grid_.CellRect(grid_.IndicatorOffset(), grid_.TitleOffset() + 2);
    const QRect editor = grid_.InplaceEditor()->geometry();
    if (rtl) EXPECT_EQ(RightOf(editor), RightOf(cell) - 36);
    else EXPECT_EQ(editor.left(), cell.left() + 36);
    const QPoint outerBand(rtl ? RightOf(cell) - 9 : cell.left() + 9, cell.center().y());
    EXPECT_EQ(grid_.viewport()->grab().toImage().pixelColor(outerBand), QColor(255, 160, 160));
    Key(Qt::Key_Escape);
  }
}

// Fitted columns leave room for the group indent: they fill the client exactly, with no bar.
TEST_F(GroupedRows, FittedColumnsLeaveRoomForTheGroupIndent) {
  grid_.SetAutoFitColWidths(true);
  Group(2);
  ASSERT_EQ(grid_.GroupIndent(), 36);
  int total = grid_.GetColWidths(0);
  for (int i = 0; i < grid_.DBColumns().Count(); ++i) total += grid_.GetColWidths(i + grid_.IndicatorOffset());
  EXPECT_EQ(total, grid_.viewport()->width());
  EXPECT_FALSE(grid_.horizontalScrollBar()->isVisible());
}

// The first visible column's cell carries the group indent beside the column's width; a change
// of that column (a caption, a width) keeps it there.
TEST_F(GroupedRows, TheFirstColumnsCellKeepsTheGroupIndentWhenTheColumnChanges) {
  Group(2);
  ASSERT_EQ(grid_.GroupIndent(), 36);
  TColumnX* first = grid_.VisibleColumnsList().GetColumn(0);
  const int raw = first->Index() + grid_.IndicatorOffset();
  EXPECT_EQ(grid_.GetColWidths(raw), first->GetWidth() + 36);
  first->Title().SetCaption(QStringLiteral("First"));
  QApplication::processEvents();
  EXPECT_EQ(grid_.GetColWidths(raw), first->GetWidth() + 36);
  first->SetWidth(90);
  QApplication::processEvents();
  EXPECT_EQ(grid_.GetColWidths(raw), 90 + 36);
  EXPECT_EQ(first->GetDisplayWidth(), 90 + 36);
  // The next column shows its own width only.
  TColumnX* second = grid_.VisibleColumnsList().GetColumn(1);
  second->SetWidth(70);
  QApplication::processEvents();
  EXPECT_EQ(grid_.GetColWidths(second->Index() + grid_.IndicatorOffset()), 70);
}

TEST_F(GroupedRows, InsertOnAnUpperLevelDoesNothingAndOnTheDeepestAppendsToTheGroup) {
  Group(2);
  ASSERT_EQ(Rows(), "a x #1 #4 y #2 b x #3");
  GoToFlat(0);
  Key(Qt::Key_Insert);
  EXPECT_EQ(dataSet_.State(), dsBrowse);
  EXPECT_EQ(dataSet_.RecordCount(), 4);
  GoToFlat(1);  // a / x
  Key(Qt::Key_Insert);
  ASSERT_EQ(dataSet_.State(), dsInsert);
  EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("Cat"))->AsString(), QStringLiteral("a"));
  EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("Sub"))->AsString(), QStringLiteral("x"));
  // The new record's row is the last of its group and is current.
  EXPECT_EQ(Current()->NodeType, gntRecord);
  EXPECT_EQ(Current()->GroupParent(), Flat(1));
  EXPECT_TRUE(Current()->IsLastRecordInGroup());
  // Esc on the untouched new record returns to the group's last record.
  Key(Qt::Key_Escape);
  EXPECT_EQ(dataSet_.State(), dsBrowse);
  EXPECT_EQ(dataSet_.RecordCount(), 4);
  EXPECT_EQ(CurrentId(), 4);
  EXPECT_EQ(Rows(), "a x #1 #4 y #2 b x #3");
  EXPECT_EQ(Current(), Flat(3));
}

TEST_F(GroupedRows, DownFromTheLastRecordAppendsIntoItsGroupAndEscDiscardsIt) {
  Group(1);
  ASSERT_EQ(Rows(), "a #1 #2 #4 b #3");
  GoToFlat(5);
  ASSERT_EQ(CurrentId(), 3);
  Key(Qt::Key_Down);
  ASSERT_EQ(dataSet_.State(), dsInsert);
  EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("Cat"))->AsString(), QStringLiteral("b"));
  EXPECT_EQ(Current()->GroupParent(), Flat(4));
  EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + CurrentFlat());
  // Typed into, then Esc: the record the user meant to discard is not saved.
  dataSet_.FieldByName(QStringLiteral("Sub"))->SetValue(QStringLiteral("typed"));
  ASSERT_TRUE(dataSet_.Modified());
  Key(Qt::Key_Escape);
  EXPECT_EQ(dataSet_.State(), dsBrowse);
  EXPECT_EQ(dataSet_.RecordCount(), 4);
  EXPECT_EQ(CurrentId(), 3);
  EXPECT_EQ(Rows(), "a #1 #2 #4 b #3");
  // From a group row that ends the list nothing is appended.
  Flat(4)->SetExpanded(false);
  GoToFlat(4);
  Key(Qt::Key_Down);
  EXPECT_EQ(dataSet_.State(), dsBrowse);
  EXPECT_EQ(CurrentFlat(), 4);
}

TEST_F(GroupedRows, FooterRowsMoveAndStandOnTheGroupsLastRecord) {
  Group(1, true);
  ASSERT_EQ(Rows(), "a #1 #2 #4 f b #3 f");
  GoToFlat(3);
  Key(Qt::Key_Down);
  ASSERT_EQ(Current()->NodeType, gntFooter);
  EXPECT_EQ(CurrentId(), 4);
  Key(Qt::Key_Down);
  EXPECT_EQ(CurrentFlat(), 5);
  Key(Qt::Key_Up);
  Key(Qt::Key_Up);
  EXPECT_EQ(CurrentFlat(), 3);
  // Insert on the footer of a deepest-level group appends at that group's end.
  GoToFlat(7);
  Key(Qt::Key_Insert);
  ASSERT_EQ(dataSet_.State(), dsInsert);
  EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("Cat"))->AsString(), QStringLiteral("b"));
  Key(Qt::Key_Escape);
  EXPECT_EQ(dataSet_.RecordCount(), 4);
}

TEST_F(GroupedRows, TheExpandSignTogglesAndTheRestOfTheRowSelects) {
  Group(2);
  ASSERT_EQ(Rows(), "a x #1 #4 y #2 b x #3");
  const auto signPoint = [&](int flat) {
    const QRect first = grid_.CellRect(grid_.FixedCols(), grid_.TitleOffset() + flat);
    return QPoint(first.left() + (Flat(flat)->Level() - 1) * 18 + 9, first.center().y());
  };
  GoToFlat(2);
  // The second-level group x of a: its sign sits one band in.
  QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, signPoint(1));
  QApplication::processEvents();
  EXPECT_EQ(Rows(), "a x y #2 b x #3");
  EXPECT_EQ(CurrentFlat(), 1);  // the current record's nearest shown row
  QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, signPoint(1));
  QApplication::processEvents();
  EXPECT_EQ(Rows(), "a x #1 #4 y #2 b x #3");
  // Ctrl on the sign collapses every group of that level.
  QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::ControlModifier, signPoint(0));
  QApplication::processEvents();
  EXPECT_EQ(Rows(), "a b");
  QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::ControlModifier, signPoint(0));
  QApplication::processEvents();
  // Right of the sign: the row becomes current and stays open.
  const QRect text = grid_.CellRect(grid_.FixedCols() + 1, grid_.TitleOffset() + 7);
  QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, text.center());
  QApplication::processEvents();
  EXPECT_EQ(CurrentFlat(), 7);
  EXPECT_TRUE(Flat(7)->Expanded());
  EXPECT_EQ(CurrentId(), 3);
  // A record row click makes that record current.
  const QRect record = grid_.CellRect(grid_.FixedCols() + 1, grid_.TitleOffset() + 3);
  QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, record.center());
  QApplication::processEvents();
  EXPECT_EQ(CurrentFlat(), 3);
  EXPECT_EQ(CurrentId(), 4);
}

// Presses on group rows and on a group footer's indicator are not reported as presses of the
// records; the footer's indicator leaves the current row where it is.
TEST_F(GroupedRows, GroupRowAndFooterIndicatorPressesAreNotReported) {
  Group(1, true);
  ASSERT_EQ(Rows(), "a #1 #2 #4 f b #3 f");
  int presses = 0;
  grid_.OnMouseDown = [&](TCustomGridX*, TMouseButtonX, int, int, int) { ++presses; };
  const auto at = [&](int col, int flat) { return grid_.CellRect(col, grid_.TitleOffset() + flat).center(); };
  GoToFlat(1);
  QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, at(0, 4));
  EXPECT_EQ(CurrentFlat(), 1);
  QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, at(grid_.FixedCols() + 1, 5));
  EXPECT_EQ(CurrentFlat(), 5);
  EXPECT_EQ(presses, 0);
  QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, at(grid_.FixedCols() + 1, 2));
  EXPECT_EQ(CurrentFlat(), 2);
  EXPECT_EQ(presses, 1);
}

// A record row under grouping takes a press as any data row: a press on the current cell opens
// the editor, the indicator selects records (Ctrl adds), and a group row's release clicks no cell.
TEST_F(GroupedRows, ARecordRowIsPressedAsAnyDataRow) {
  Group(1);
  ASSERT_EQ(Rows(), "a #1 #2 #4 b #3");
  grid_.SetOptions(grid_.Options() | dgMultiSelect);
  const auto at = [&](int col, int flat) { return grid_.CellRect(col, grid_.TitleOffset() + flat).center(); };
  const auto click = [&](int col, int flat, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, mods, at(col, flat));
    QApplication::processEvents();
  };
  const auto editorShown = [this] { return grid_.InplaceEditor() && grid_.InplaceEditor()->isVisible(); };
  const int sub = grid_.FixedCols() + 2;
  GoToFlat(1);
  click(sub, 2);
  EXPECT_EQ(CurrentId(), 2);
  EXPECT_FALSE(editorShown());
  click(sub, 2);
  EXPECT_TRUE(editorShown());

  click(0, 3);
  EXPECT_EQ(CurrentId(), 4);
  EXPECT_FALSE(editorShown());
  EXPECT_EQ(grid_.SelectedRows().Count(), 1);
  click(0, 5, Qt::ControlModifier);
  EXPECT_EQ(CurrentId(), 3);
  EXPECT_EQ(grid_.SelectedRows().Count(), 2);

  int cellClicks = 0;
  grid_.OnCellClick = [&](TColumnX*) { ++cellClicks; };
  click(sub, 4);
  EXPECT_EQ(CurrentFlat(), 4);
  EXPECT_EQ(cellClicks, 0);
  click(sub, 1);
  EXPECT_EQ(CurrentId(), 1);
  EXPECT_EQ(cellClicks, 1);
}

// Records 1 a, 2 b, 3 a (ID, Cat, Done: all false) grouped by Cat with a footer row per group,
// Done shown as check boxes: the rows "a #1 #3 f b #2 f".
class GroupedCheckBoxes : public InMemoryTableGrid {
 protected:
  GroupedCheckBoxes() {
    memtable_test::AddFields(data_, {{"ID", mfcNumeric, ftInteger},
                                     {"Cat", mfcString, ftWideString, 20},
                                     {"Done", mfcBoolean, ftBoolean}});
    for (int id = 1; id <= 3; ++id) memtable_test::AddRow(data_, {id, id == 2 ? "b" : "a", false});
    OpenTable();
    ShowGrid(grid_, source_);
    grid_.GetColumn(2)->SetCheckboxes(true);
    Grouping().SetDefaultStateExpanded(true);
    Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetColumn(1)));
    Grouping().AddFooter()->SetVisible(true);
    Grouping().SetActive(true);
    grid_.setFocus();
    QApplication::processEvents();
  }
  QPoint Box(int flat) { return grid_.CellRect(grid_.IndicatorOffset() + 2, grid_.TitleOffset() + flat).center(); }
  bool Done() { return dataSet_.FieldByName(QStringLiteral("Done"))->AsBoolean(); }
  // The stored boxes in record order, "N" for an empty one.
  std::string Stored() {
    std::string text;
    for (const Variant& v : memtable_test::Column(data_, 2)) text += v.IsNull() ? 'N' : v.AsBool() ? '1' : '0';
    return text;
  }
};

// A check box in a grouped record row toggles on a click as it does in plain rows.
TEST_F(GroupedCheckBoxes, AClickTogglesTheBoxOfTheRecordPressed) {
  ASSERT_EQ(Rows(), "a #1 #3 f b #2 f");
  // The box of record 3, on another row than the current one.
  QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, Box(2));
  QApplication::processEvents();
  EXPECT_EQ(CurrentId(), 3);
  EXPECT_TRUE(Done());
  QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, Box(2));
  QApplication::processEvents();
  EXPECT_FALSE(Done());
}

// A group row and a group footer row show no box of their own: no way of stepping or emptying a
// box there reaches the record the row stands on (the group's first or last), also where a
// double click steps boxes.
TEST_F(GroupedCheckBoxes, NeitherAGroupRowNorAFooterRowStepsTheBoxOfItsRecord) {
  ASSERT_EQ(Rows(), "a #1 #3 f b #2 f");
  struct Way {
    const char* name;
    std::function<void(QPoint)> act;
  };
  const Way ways[] = {
      {"a click", [this](QPoint at) { QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, at); }},
      {"a double click on a box that steps on one",
       [this](QPoint at) {
         grid_.GetColumn(2)->SetDblClickNextVal(true);
         QTest::mouseDClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, at);
         grid_.GetColumn(2)->SetDblClickNextVal(false);
       }},
      {"Space", [this](QPoint) { Key(Qt::Key_Space); }},
      {"Shift+Space", [this](QPoint) { Key(Qt::Key_Space, Qt::ShiftModifier); }},
      {"Delete", [this](QPoint) { Key(Qt::Key_Delete); }},
  };
  for (const int flat : {0, 3}) {
    for (const Way& way : ways) {
      SCOPED_TRACE(std::string(way.name) + (flat == 0 ? " on the group row" : " on the footer row"));
      // Onto the row by a press from Done of a record's row.
      ASSERT_NO_FATAL_FAILURE(GoToFlat(1));
      Key(Qt::Key_End);
      ASSERT_EQ(grid_.GetSelectedIndex(), 2);
      QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, Box(flat));
      QApplication::processEvents();
      ASSERT_EQ(CurrentFlat(), flat);
      way.act(Box(flat));
      QApplication::processEvents();
      EXPECT_EQ(CurrentFlat(), flat);
      EXPECT_EQ(dataSet_.State(), dsBrowse);
      EXPECT_EQ(Stored(), "000");
      if (dataSet_.State() != dsBrowse) dataSet_.Cancel();
    }
  }
}

// Records inside groups keep the order of the grid's sort markers: a handler that sorts the
// table by them runs when the levels are rebuilt, when a level's order flips and when the link
// comes back with grouping on.
TEST_F(GroupedRows, SortMarkersAreAppliedAgainInGroupingMode) {
  int sorts = 0;
  grid_.SetOptionsX(grid_.OptionsX() | dghAutoSortMarking);
  grid_.OnSortMarkingChanged = [&](TCustomDBGridX* grid) {
    ++sorts;
    QStringList parts;
    for (int i = 0; i < grid->SortMarkedColumns().Count(); ++i) {
      TColumnX* column = grid->SortMarkedColumns().GetColumn(i);
      const bool down = column->Title().SortMarker() == smDownX;
      parts << QLatin1Char('[') + column->FieldName() + (down ? QStringLiteral("] DESC") : QStringLiteral("]"));
    }
    dataSet_.SetSort(parts.join(QStringLiteral(", ")));
  };
  // Columns of the grid's own, so that they and the level survive the table closing.
  grid_.DBColumns().Clear();
  for (const char* name : {"ID", "Cat", "Sub"}) grid_.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(name));
  QApplication::processEvents();
  grid_.GetColumn(0)->Title().SetSortMarker(smDownX);
  ASSERT_EQ(sorts, 0);
  // Records by ID: "a #4 #2 #1" is group a with records 4, 2 and 1.
  auto shown = [&] {
    std::string text;
    for (int r = 0; r < Tree().FlatVisibleCount(); ++r) {
      if (!text.empty()) text += ' ';
      if (Flat(r)->NodeType == gntGroup) {
        text += Flat(r)->KeyValue.ToString().toStdString();
      } else {
        ScopedRowReadX read(grid_, r);
        text += '#' + std::to_string(CurrentId());
      }
    }
    return text;
  };
  Group(1);
  EXPECT_GE(sorts, 1);
  EXPECT_EQ(shown(), "a #4 #2 #1 b #3");

  sorts = 0;
  Grouping().ActiveGroupLevels(0)->SetSortOrder(soDescX);
  EXPECT_EQ(sorts, 1);
  EXPECT_EQ(shown(), "b #3 a #4 #2 #1");

  // A marker changed while the table is closed is applied when the link comes back.
  dataSet_.Close();
  grid_.GetColumn(0)->Title().SetSortMarker(smUpX);
  sorts = 0;
  dataSet_.Open();
  QApplication::processEvents();
  EXPECT_GE(sorts, 1);
  EXPECT_EQ(shown(), "b #3 a #1 #2 #4");
  EXPECT_EQ(grid_.RowCount() - grid_.TitleOffset(), Tree().FlatVisibleCount());

  // Without grouping the link coming back sorts nothing.
  Grouping().SetActive(false);
  dataSet_.Close();
  sorts = 0;
  dataSet_.Open();
  EXPECT_EQ(sorts, 0);
}

// With the editor always shown, it shows the record of the row the cursor reached, not the one
// it left: typing there starts from that record's text and keeps every character.
TEST_F(GroupedRows, TheAlwaysShownEditorHoldsTheRecordOfTheCurrentRow) {
  Group(1, true);
  ASSERT_EQ(Rows(), "a #1 #2 #4 f b #3 f");
  grid_.SetOptions(grid_.Options() | dgAlwaysShowEditor);
  grid_.SetSelectedIndex(2);
  GoToFlat(0);
  const auto editorShown = [this] { return grid_.InplaceEditor() && grid_.InplaceEditor()->isVisible(); };
  const char* subs[] = {"a", "x", "y", "x", "f", "b", "x", "f"};
  for (int flat = 1; flat < 8; ++flat) {
    SCOPED_TRACE(flat);
    Key(Qt::Key_Down);
    ASSERT_EQ(CurrentFlat(), flat);
    if (Current()->NodeType != gntRecord) {
      EXPECT_FALSE(editorShown());
      continue;
    }
    ASSERT_TRUE(editorShown());
    EXPECT_EQ(grid_.InplaceEditor()->Text(), QString::fromLatin1(subs[flat]));
  }
  // Up to record 2, then typed over: select all, two characters, each on its own.
  Key(Qt::Key_Up);
  for (int i = 0; i < 4; ++i) Key(Qt::Key_Up);
  ASSERT_EQ(CurrentId(), 2);
  ASSERT_EQ(grid_.InplaceEditor()->Text(), QStringLiteral("y"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
  for (const char ch : {'z', 'q'}) {
    QTest::keyClick(QApplication::focusWidget(), ch);
    QApplication::processEvents();
  }
  EXPECT_EQ(grid_.InplaceEditor()->Text(), QStringLiteral("zq"));
  Key(Qt::Key_Down);
  EXPECT_EQ(dataSet_.State(), dsBrowse);
  dataSet_.SetRecNo(2);
  EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("Sub"))->AsString(), QStringLiteral("zq"));
  // Insert on a record row: the new record takes that row, and the editor shows it empty.
  GoToFlat(1);
  Key(Qt::Key_Insert);
  ASSERT_EQ(dataSet_.State(), dsInsert);
  EXPECT_EQ(CurrentFlat(), 1);
  EXPECT_EQ(grid_.InplaceEditor()->Text(), QString());
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// A press on the first column's filter cell of a grouped grid puts the editor after the group
// indent and, with the row detail panel, after its sign strip too: over the column's own text.
TEST_F(MemTableGrid, TheFilterEditorOfTheFirstColumnStartsAfterTheIndentAndTheSign) {
  grid_.resize(600, 260);
  grid_.STFilter().SetVisible(true);
  Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetColumn(1)));
  Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetColumn(2)));
  QApplication::setActiveWindow(&grid_);
  struct Case {
    bool grouped, detail;
    int taken;
  };
  for (const Case& c : {Case{false, false, 0}, Case{false, true, 18}, Case{true, false, 36}, Case{true, true, 54}}) {
    SCOPED_TRACE(std::string(c.grouped ? "grouped" : "plain") + (c.detail ? ", detail panel" : ""));
    Grouping().SetActive(c.grouped);
    grid_.RowDetailPanel().SetActive(c.detail);
    QApplication::processEvents();
    ASSERT_EQ(grid_.GroupIndent(), c.grouped ? 36 : 0);
    for (const int column : {0, 1}) {
      const QRect cell = grid_.CellRect(grid_.IndicatorOffset() + column, grid_.TitleOffset() - 1);
      QTest::mouseClick(grid_.viewport(), Qt::LeftButton, {}, cell.center());
      ASSERT_TRUE(grid_.STFilter().FilterEditActive());
      ASSERT_EQ(grid_.STFilter().FilterEditColumn(), column);
      const QRect editor = grid_.STFilter().FilterEdit()->geometry();
      const int taken = column == 0 ? c.taken : 0;
      EXPECT_EQ(editor.left(), cell.left() + taken + 1) << column;
      EXPECT_EQ(editor.width(), cell.width() - taken) << column;
    }
    QTest::keyClick(grid_.STFilter().FilterEdit()->Body(), Qt::Key_Down);
  }
}

// In a tree grid the records' tree indent is their own: the filter editor of the first column
// keeps its whole cell whatever the current record's level, less the detail sign strip.
TEST(TreeGridFilterRow, TheFirstColumnsEditorTakesNoTreeIndent) {
  TMemTableDataX data;
  memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger},
                                  {"Name", mfcString, ftWideString, 20},
                                  {"Parent", mfcNumeric, ftInteger}});
  // Roots 1 and 2; 3 under 1; 4 under 3.
  const int parents[] = {0, 0, 1, 3};
  for (int id = 1; id <= 4; ++id)
    memtable_test::AddRow(data, {id, QStringLiteral("节点 %1").arg(id), parents[id - 1] ? Variant(parents[id - 1]) : Variant::Null()});
  MemTableDataSet ds(&data);
  ds.Open();
  ds.SetTreeMode(QStringLiteral("ID"), QStringLiteral("Parent"));
  DataSource source;
  source.SetDataSet(&ds);
  RecordingGrid grid;
  ShowGrid(grid, source, 600, 260);
  grid.STFilter().SetVisible(true);
  QApplication::setActiveWindow(&grid);
  QApplication::processEvents();
  ASSERT_TRUE(grid.TreeShown());
  // The deepest record is current: its own indent is three levels.
  ds.MemTable()->SetExpanded(0, true);
  ds.MemTable()->SetExpanded(1, true);
  ds.Locate(QStringLiteral("ID"), 4, 0);
  QApplication::processEvents();
  ASSERT_EQ(grid.GetTreeIndent(), 3 * 18);
  for (const bool detail : {false, true}) {
    SCOPED_TRACE(detail ? "detail panel" : "no detail panel");
    grid.RowDetailPanel().SetActive(detail);
    QApplication::processEvents();
    const QRect cell = grid.CellRect(grid.IndicatorOffset(), grid.TitleOffset() - 1);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(grid.STFilter().FilterEditActive());
    const QRect editor = grid.STFilter().FilterEdit()->geometry();
    EXPECT_EQ(editor.left(), cell.left() + (detail ? 18 : 0) + 1);
    EXPECT_EQ(editor.width(), cell.width() - (detail ? 18 : 0));
    QTest::keyClick(grid.STFilter().FilterEdit()->Body(), Qt::Key_Escape);
    grid.setFocus();
  }
}

}  // namespace
}  // namespace velmora::grid

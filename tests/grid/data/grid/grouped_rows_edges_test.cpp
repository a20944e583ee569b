// Grouped rows and the grouping panel at their edges: the fixed columns at the right end, the
// first column sized by the mouse, grouping set up before the window or while loading, a lookup
// column's group texts, and level boxes whose levels change under a click, a drag or a refusal.
#include "tests/grid/data/grid/grouped_grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/base/grid/drag_windows.h"
#include "grid/base/grid/inplace_edit.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/image_list.h"
#include "grid/base/tools/popup_listbox.h"
#include "grid/data/tools/search_panel.h"
#include "grid/data/tools/st_grid_filter.h"
#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grid/grid_font_metrics.h"
#include "grid/data/grid/grid_style.h"
#include "grid/data/panels/row_detail_panel.h"
#include "grid/data/grouping/group_data_tree.h"

#include <QDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <QSet>

#include <functional>
#include <map>
#include <stdexcept>

namespace velmora::grid {
namespace {

const TColor kLevel = TColor::Rgb(200, 40, 40);

class GroupedRowEdges : public CatSubTableGrid {};

// The fixed columns at the right end take a group row's level colour and its bottom line, as its
// other cells do.
TEST_F(GroupedRowEdges, TheFixedColumnsAtTheRightEndTakeTheGroupRowsColourAndLine) {
  const TColor line = TColor::Rgb(0, 0, 255);
  ShowGrid(grid_, source_, 600, 260);
  grid_.SetContraColCountSetting(1);
  Group(1);
  Grouping().GridLevel(0)->SetColor(kLevel);
  Grouping().SetBottomLine({line, 1});
  QApplication::processEvents();
  ASSERT_GT(grid_.ContraColCount(), 0);
  const QImage image = grid_.viewport()->grab().toImage();
  const int contra = grid_.ColCount();  // the first contra column comes after the scrolling ones
  const QRect cell = grid_.CellRect(contra, grid_.TitleOffset());
  ASSERT_FALSE(cell.isEmpty());
  ASSERT_EQ(Flat(0)->NodeType, gntGroup);
  EXPECT_EQ(image.pixelColor(cell.center().x(), cell.top() + 2), ToQColor(kLevel, &grid_.palette()));
  // The row's own text area shows the same colour.
  const QRect first = grid_.CellRect(grid_.ColCount() - 1, grid_.TitleOffset());
  EXPECT_EQ(image.pixelColor(first.center().x(), first.top() + 2), ToQColor(kLevel, &grid_.palette()));
  EXPECT_EQ(image.pixelColor(first.center().x(), first.top() + first.height() - 1), ToQColor(line, &grid_.palette()));
  EXPECT_EQ(image.pixelColor(cell.center().x(), cell.top() + cell.height() - 1), ToQColor(line, &grid_.palette()));
}

// Dragging the first column's border while grouped: the column keeps the width the user sees
// less the group indent, and the indent stays beside it.
TEST_F(GroupedRowEdges, TheFirstColumnSizedByTheMouseKeepsTheIndentApart) {
  ShowGrid(grid_, source_, 600, 260);
  Group(2);
  ASSERT_EQ(grid_.GroupIndent(), 36);
  TColumnX* first = grid_.VisibleColumnsList().GetColumn(0);
  const int raw = first->Index() + grid_.IndicatorOffset();
  const int before = first->GetWidth();
  const QRect title = grid_.CellRect(raw, 0);
  const QPoint border(title.right() + 1, title.center().y());
  QTest::mousePress(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, border);
  ASSERT_EQ(grid_.GridState(), TGridStateX::ColSizing);
  QTest::mouseMove(grid_.viewport(), border + QPoint(20, 0));
  QTest::mouseRelease(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, border + QPoint(20, 0));
  QApplication::processEvents();
  EXPECT_EQ(first->GetWidth(), before + 20);
  EXPECT_EQ(grid_.GetColWidths(raw), before + 20 + 36);
}

// Grouped with the panel before the grid is first shown: once shown, the boxes take the title
// height and the panel its full height.
TEST_F(GroupedRowEdges, APanelMadeBeforeTheWindowIsLaidOutWhenShown) {
  grid_.resize(600, 260);
  grid_.SetDataSource(&source_);
  Grouping().SetGroupPanelVisible(true);
  Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetColumn(1)));
  Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetColumn(2)));
  Grouping().SetActive(true);
  ShowGrid(grid_, source_, 600, 260);
  QApplication::processEvents();
  ASSERT_EQ(Grouping().ActiveGroupLevelsCount(), 2);
  const int h = std::min(grid_.TitleRowHeight(), grid_.GetFontLinesHeight(grid_.GetTitleFont().Font, 1, 7));
  const QRect last = Grouping().ActiveGroupLevels(1)->PanelBox;
  EXPECT_EQ(Grouping().ActiveGroupLevels(0)->PanelBox.height(), h + 2);
  EXPECT_EQ(last.height(), h + 2);
  EXPECT_EQ(grid_.OutBoundaryData().TopIndent(), last.top() + last.height() + 5);
  EXPECT_EQ(grid_.CellRect(1, 0).top(), grid_.OutBoundaryData().TopIndent());
  // The group rows, measured only once there is a window, have their height.
  ASSERT_TRUE(grid_.GroupRowsShown());
  ASSERT_EQ(Flat(0)->NodeType, gntGroup);
  const int wg = MeasureGridFontX(grid_.font()).WgHeight;
  EXPECT_EQ(grid_.GetCellRowHeights(grid_.TitleOffset()), wg + 3 + grid_.RowLineWidth());
  // Hidden and shown again, nothing moves.
  grid_.hide();
  grid_.show();
  QApplication::processEvents();
  EXPECT_EQ(Grouping().ActiveGroupLevels(1)->PanelBox, last);
  EXPECT_EQ(grid_.CellRect(1, 0).top(), grid_.OutBoundaryData().TopIndent());
}

// Grouping set up while the grid loads its settings (by a level's column name or its column):
// once loaded, the grid shows one row per shown node with the group indent.
TEST_F(GroupedRowEdges, GroupingSetWhileLoadingShowsOnceLoaded) {
  for (const bool byName : {true, false}) {
    SCOPED_TRACE(byName ? "by the column's name" : "by the column");
    RecordingGrid grid;
    ShowGrid(grid, source_, 600, 260);
    TDBGridXDataGroupsX& grouping = grid.DataGrouping();
    grid.SetLoading(true);
    grouping.SetDefaultStateExpanded(true);
    if (byName) {
      static_cast<TDBGridXDataGroupLevelX*>(grouping.AddGroupLevel())->SetColumnName(QStringLiteral("Column_1_Cat"));
    } else {
      grouping.AddGroupLevel(grouping.GroupColumnOf(grid.GetColumn(1)));
    }
    grouping.SetActive(true);
    grouping.SetGroupPanelVisible(true);
    grid.SetLoading(false);
    grid.Loaded();
    QApplication::processEvents();
    ASSERT_TRUE(grid.GroupRowsShown());
    const TGridGroupDataTreeX& tree = grouping.GroupDataTree();
    EXPECT_EQ(ShownRows(const_cast<TGridGroupDataTreeX&>(tree)), "a #1 #2 #4 b #3");
    EXPECT_EQ(grid.RowCount(), grid.TitleOffset() + tree.FlatVisibleCount());
    EXPECT_EQ(grid.GroupIndent(), 18);
    const int wg = MeasureGridFontX(grid.font()).WgHeight;
    EXPECT_EQ(grid.GetCellRowHeights(grid.TitleOffset()), wg + 3 + grid.RowLineWidth());
    // The panel holds the level's box above the titles.
    const QRect box = grouping.ActiveGroupLevels(0)->PanelBox;
    EXPECT_GT(box.width(), 23);
    EXPECT_EQ(grid.OutBoundaryData().TopIndent(), box.top() + box.height() + 5);
  }
}

// A group row's text runs on across the cells to its right, also when only one of those cells is
// painted again.
TEST_F(GroupedRowEdges, AGroupRowsTextRunsOnAcrossTheCellsItCovers) {
  ShowGrid(grid_, source_, 600, 260);
  Group(1);
  grid_.GetColumn(0)->SetWidth(24);
  QString text = QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM");
  grid_.OnDataGroupGetRowParams = [&](TCustomDBGridX*, TGroupDataTreeNodeX*, TGroupRowParamsX& params) {
    params.GroupRowText = text;
  };
  grid_.InvalidateGrid();
  QApplication::processEvents();
  ASSERT_EQ(Flat(0)->NodeType, gntGroup);
  const int row = grid_.TitleOffset();
  const int col = grid_.IndicatorOffset() + 1;
  const QRect second = grid_.CellRect(col, row).adjusted(0, 0, 0, -2);
  const QImage before = OnScreen(grid_.viewport()).copy(second);
  // Another text; only the second cell of the row is painted again.
  text = QStringLiteral("iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii");
  grid_.InvalidateCell(col, row);
  const QImage part = OnScreen(grid_.viewport()).copy(second);
  grid_.InvalidateGrid();
  const QImage whole = OnScreen(grid_.viewport()).copy(second);
  ASSERT_NE(before, whole);
  EXPECT_EQ(part, whole);
}

// A level of several lines puts its expand sign on the last text line; an image in the row keeps
// the sign centred.
TEST_F(GroupedRowEdges, TheSignOfATallGroupRowStandsOnItsLastLineUnlessAnImageIsShown) {
  ShowGrid(grid_, source_, 600, 300);
  Group(1);
  TDBGridXDataGroupLevelX* level = Grouping().GridLevel(0);
  level->SetColor(kLevel);
  level->SetRowLines(3);
  TImageListX images(16, 16);
  QPixmap picture(16, 16);
  picture.fill(ToQColor(kLevel, &grid_.palette()));
  images.Add(picture);
  const struct {
    const char* what;
    bool image;
  } cases[] = {{"no image", false}, {"an image", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    grid_.OnDataGroupGetRowParams = [&](TCustomDBGridX*, TGroupDataTreeNodeX*, TGroupRowParamsX& params) {
      if (c.image) params.Images = &images;
    };
    grid_.InvalidateGrid();
    const QImage image = OnScreen(grid_.viewport());
    const QRect row = grid_.CellRect(grid_.IndicatorOffset(), grid_.TitleOffset());
    ASSERT_EQ(Flat(0)->NodeType, gntGroup);
    const QColor ground = ToQColor(kLevel, &grid_.palette());
    int top = row.bottom(), bottom = row.top();
    for (int x = row.left() + 2; x < row.left() + 16; ++x)
      for (int y = row.top(); y < row.bottom() - 2; ++y)
        if (image.pixelColor(x, y) != ground) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    ASSERT_LE(top, bottom);
    const int middle = (top + bottom) / 2;
    const int line = QFontMetrics(level->Font().Font).height();
    if (c.image) EXPECT_NEAR(middle, row.center().y(), 2);
    else EXPECT_GT(middle, row.center().y() + line / 2);
  }
  grid_.OnDataGroupGetRowParams = nullptr;
}

// A group footer row's first cell shows the enclosing levels' bands, separated by lines in the
// footer rows' own line colour.
TEST_F(GroupedRowEdges, AFooterRowsBandsAreSeparatedInTheFootersLineColour) {
  const TColor footVert = TColor::Rgb(250, 130, 0);
  ShowGrid(grid_, source_, 600, 300);
  grid_.FooterParams().SetVertLineColor(footVert);
  Group(2, true);
  Grouping().GridLevel(0)->SetColor(kLevel);
  Grouping().GridLevel(1)->SetColor(TColor::Rgb(40, 160, 40));
  QApplication::processEvents();
  ASSERT_EQ(Rows(), "a x #1 #4 f y #2 f f b x #3 f f");
  const QRect cell = grid_.CellRect(grid_.IndicatorOffset(), grid_.TitleOffset() + 4);
  ASSERT_EQ(Flat(4)->NodeType, gntFooter);
  const QImage image = OnScreen(grid_.viewport());
  for (const int x : {17, 35}) {
    const QPoint at(cell.left() + x, cell.center().y());
    EXPECT_EQ(image.pixelColor(at), ToQColor(footVert, &grid_.palette())) << x;
  }
  EXPECT_EQ(image.pixelColor(cell.left() + 8, cell.center().y()), ToQColor(kLevel, &grid_.palette()));
}

// The group indent widens whichever column shows first: hidden, shown again or moved, the
// columns keep their own widths.
TEST_F(GroupedRowEdges, TheIndentFollowsTheFirstVisibleColumn) {
  ShowGrid(grid_, source_, 600, 260);
  Group(2);
  ASSERT_EQ(grid_.GroupIndent(), 36);
  TColumnX* id = grid_.GetColumn(0);
  TColumnX* cat = grid_.GetColumn(1);
  const int idWidth = id->GetWidth(), catWidth = cat->GetWidth();
  const auto widthOf = [&](TColumnX* column) { return grid_.GetColWidths(grid_.GridColOf(column)); };
  EXPECT_EQ(widthOf(id), idWidth + 36);
  id->SetVisible(false);
  QApplication::processEvents();
  EXPECT_EQ(widthOf(cat), catWidth + 36);
  EXPECT_EQ(cat->GetWidth(), catWidth);
  id->SetVisible(true);
  QApplication::processEvents();
  EXPECT_EQ(widthOf(id), idWidth + 36);
  EXPECT_EQ(widthOf(cat), catWidth);
  EXPECT_EQ(id->GetWidth(), idWidth);
  EXPECT_EQ(cat->GetWidth(), catWidth);
  cat->SetIndex(0);
  QApplication::processEvents();
  EXPECT_EQ(widthOf(cat), catWidth + 36);
  EXPECT_EQ(widthOf(id), idWidth);
}

// Records added while the grouped grid has no window yet: once shown, every group row, the new
// group's too, has its height.
TEST_F(GroupedRowEdges, GroupsMadeBeforeTheWindowHaveTheirHeightOnceShown) {
  grid_.resize(600, 300);
  grid_.SetDataSource(&source_);
  Grouping().SetDefaultStateExpanded(true);
  Grouping().AddGroupLevel(Grouping().GroupColumnOf(grid_.GetColumn(1)));
  Grouping().SetActive(true);
  dataSet_.Append();
  dataSet_.FieldByName(QStringLiteral("ID"))->SetAsString(QStringLiteral("5"));
  dataSet_.FieldByName(QStringLiteral("Cat"))->SetAsString(QStringLiteral("c"));
  dataSet_.Post();
  ASSERT_TRUE(ShowActive(&grid_));
  QApplication::processEvents();
  ASSERT_EQ(Rows(), "a #1 #2 #4 b #3 c #5");
  const int wg = MeasureGridFontX(grid_.font()).WgHeight;
  for (const int r : {0, 4, 6}) {
    ASSERT_EQ(Flat(r)->NodeType, gntGroup) << r;
    EXPECT_EQ(grid_.GetCellRowHeights(grid_.TitleOffset() + r), wg + 3 + grid_.RowLineWidth()) << r;
  }
  EXPECT_EQ(grid_.RowCount(), grid_.TitleOffset() + 8);
}

// The row parameter event reads the group's first record through the dataset's fields, when
// the row is measured and when it is painted, whichever record is current.
TEST_F(GroupedRowEdges, TheRowParameterEventReadsTheGroupsFirstRecord) {
  ShowGrid(grid_, source_, 600, 300);
  Group(1);
  std::map<QString, QSet<qint64>> seen;
  grid_.OnDataGroupGetRowParams = [&](TCustomDBGridX*, TGroupDataTreeNodeX* node, TGroupRowParamsX&) {
    seen[node->Text()].insert(CurrentId());
  };
  grid_.SetCurrentNode(Flat(2), true);  // a #1 #2 #4 b #3: record 2 current
  QApplication::processEvents();
  ASSERT_EQ(CurrentId(), 2);
  Grouping().GridLevel(0)->SetRowLines(1);  // measured again
  grid_.viewport()->grab();                 // and painted

  grid_.OnDataGroupGetRowParams = nullptr;
  EXPECT_EQ(seen[QStringLiteral("a")], QSet<qint64>{1});
  EXPECT_EQ(seen[QStringLiteral("b")], QSet<qint64>{3});
  EXPECT_EQ(CurrentId(), 2);
}

// The current group row is highlighted: in the selection colour while the grid has the focus,
// in the inactive selection colour once the focus is elsewhere; another group row keeps its
// level's colour.
TEST_F(GroupedRowEdges, TheCurrentGroupRowIsHighlightedWithAndWithoutTheFocus) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* other = new QLineEdit(&window);
  layout->addWidget(&grid_);
  layout->addWidget(other);
  // The grid belongs to the fixture: the window gives it back however the test ends.
  const auto giveBack = qScopeGuard([&] { grid_.setParent(nullptr); });
  window.resize(600, 360);
  grid_.SetDataSource(&source_);
  ASSERT_TRUE(ShowActive(&window));
  Group(1);
  Grouping().GridLevel(0)->SetColor(kLevel);
  grid_.SetCurrentNode(Flat(0), true);  // a #1 #2 #4 b #3
  grid_.setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid_.hasFocus(); }));
  const TDBGridXStyle* style = grid_.Style() ? grid_.Style() : GetDefaultDBGridXStyle();
  ASSERT_NE(style, nullptr);
  const auto textAreaColour = [&](int flat) {
    const QRect r = grid_.CellRect(grid_.IndicatorOffset() + 2, grid_.TitleOffset() + flat);
    return OnScreen(grid_.viewport()).pixelColor(r.center().x(), r.top() + 2);
  };
  EXPECT_EQ(textAreaColour(0), ToQColor(style->GetSelectionColor(), &grid_.palette()));
  EXPECT_EQ(textAreaColour(4), ToQColor(kLevel, &grid_.palette()));
  other->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }));
  EXPECT_EQ(textAreaColour(0), ToQColor(style->GetSelectionInactiveColor(), &grid_.palette()));
  EXPECT_EQ(textAreaColour(4), ToQColor(kLevel, &grid_.palette()));
}

// The grid's cell-parameter hook sees a group footer's cells, in their own rows and inside the
// group row, and the colour it leaves shows (the footer event leaving it as it is).
TEST_F(GroupedRowEdges, TheCellParameterHookColoursGroupFooterCells) {
  const TColor hooked = TColor::Rgb(30, 200, 220);
  for (const bool inGroupRow : {false, true}) {
    SCOPED_TRACE(inGroupRow ? "inside the group row" : "in the footer row");
    RecordingGrid grid;
    ShowGrid(grid, source_, 600, 300);
    TDBGridXDataGroupsX& grouping = grid.DataGrouping();
    grouping.SetDefaultStateExpanded(true);
    TColumnX* sub = grid.GetColumn(2);
    grouping.AddGroupLevel(grouping.GroupColumnOf(grid.GetColumn(1)));
    TGridDataGroupFooterX* footer = grouping.AddFooter();
    footer->SetVisible(true);
    footer->ColumnItem(footer->IndexOfColumn(grouping.GroupColumnOf(sub)))->SetValueType(gfvCountX);
    grouping.GroupRowDefValues().SetFooterInGroupRow(inGroupRow);
    grouping.SetActive(true);
    grid.OnGetCellParams = [&](TCustomDBGridX*, TColumnX* column, TFontX&, TColor& background, TGridDrawState) {
      if (column == sub) background = hooked;
    };
    QApplication::processEvents();
    TGridGroupDataTreeX& tree = grouping.GroupDataTree();
    ASSERT_EQ(ShownRows(tree), inGroupRow ? "a #1 #2 #4 b #3" : "a #1 #2 #4 f b #3 f");
    // The second group's footer: its own last row, or the group row of "b".
    const int flat = inGroupRow ? 4 : 7;
    grid.SetCurrentNode(tree.GetFlatVisibleItem(1), true);
    QApplication::processEvents();
    grid.viewport()->repaint();
    const QRect cell = grid.CellRect(grid.GridColOf(sub), grid.TitleOffset() + flat);
    const QImage image = OnScreen(grid.viewport());
    EXPECT_EQ(image.pixelColor(cell.right() - 2, cell.top() + 2), ToQColor(hooked, &grid.palette()));
    grid.OnGetCellParams = nullptr;
  }
}

// The application regroups from a group row's events while the grid paints or measures the
// rows: the grid paints on without touching the rows that went and then shows the new grouping.
TEST_F(GroupedRowEdges, AnEventThatRegroupsDuringThePaintLeavesTheNewGrouping) {
  const struct {
    const char* what;
    bool byText;  // the text event, else the parameter event
  } cases[] = {{"the text event", true}, {"the parameter event", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingGrid grid;
    ShowGrid(grid, source_, 600, 300);
    TDBGridXDataGroupsX& grouping = grid.DataGrouping();
    grouping.SetDefaultStateExpanded(true);
    grouping.AddGroupLevel(grouping.GroupColumnOf(grid.GetColumn(1)));
    grouping.AddFooter()->SetVisible(true);
    grouping.GroupRowDefValues().SetFooterInGroupRow(true);
    grouping.SetActive(true);
    QApplication::processEvents();
    ASSERT_TRUE(grid.GroupRowsShown());
    bool regrouped = false;
    const auto regroup = [&] {
      if (regrouped) return;
      regrouped = true;
      grouping.AddGroupLevel(grouping.GroupColumnOf(grid.GetColumn(2)));
    };
    if (c.byText) grouping.OnDataGroupGetRowText = [&](TGroupDataTreeNodeX*, QString&) { regroup(); };
    else grid.OnDataGroupGetRowParams = [&](TCustomDBGridX*, TGroupDataTreeNodeX*, TGroupRowParamsX&) { regroup(); };
    grid.viewport()->repaint();
    QApplication::processEvents();
    EXPECT_TRUE(regrouped);
    grid.viewport()->repaint();
    grouping.OnDataGroupGetRowText = nullptr;
    grid.OnDataGroupGetRowParams = nullptr;
    EXPECT_EQ(grouping.ActiveGroupLevelsCount(), 2);
    EXPECT_EQ(ShownRows(grouping.GroupDataTree()), "a x #1 #4 y #2 b x #3");
    EXPECT_EQ(grid.RowCount(), grid.TitleOffset() + grouping.GroupDataTree().FlatVisibleCount());
  }
}

// The first footer's values sit in each group's row whether the group is open or closed, and
// they count the group's own records.
TEST_F(GroupedRowEdges, GroupRowsShowTheirFootersValuesOpenOrClosed) {
  for (const bool expanded : {true, false}) {
    SCOPED_TRACE(expanded ? "open" : "closed");
    RecordingGrid grid;
    ShowGrid(grid, source_, 600, 300);
    TDBGridXDataGroupsX& grouping = grid.DataGrouping();
    grouping.SetDefaultStateExpanded(expanded);
    TColumnX* sub = grid.GetColumn(2);
    grouping.AddGroupLevel(grouping.GroupColumnOf(grid.GetColumn(1)));
    TGridDataGroupFooterX* footer = grouping.AddFooter();
    footer->SetVisible(true);
    footer->ColumnItem(footer->IndexOfColumn(grouping.GroupColumnOf(sub)))->SetValueType(gfvCountX);
    grouping.GroupRowDefValues().SetFooterInGroupRow(true);
    grouping.SetActive(true);
    QApplication::processEvents();
    ASSERT_EQ(ShownRows(grouping.GroupDataTree()), expanded ? "a #1 #2 #4 b #3" : "a b");
    std::map<QString, QString> shown;
    grid.OnDataGroupGetFooterParams = [&](TCustomDBGridX*, TGroupDataTreeNodeX* node, TGridDataGroupFooterColumnItemX*,
                                          TGroupFooterParamsX& params) {
      // The grand totals (of the root) are not a group's.
      if (node->NodeType == gntFooter && node->GroupParent() && node->GroupParent()->NodeType == gntGroup)
        shown[node->GroupParent()->KeyValue.ToString()] = params.DisplayText;
    };
    grid.viewport()->repaint();
    grid.OnDataGroupGetFooterParams = nullptr;
    EXPECT_EQ(shown, (std::map<QString, QString>{{"a", "3"}, {"b", "1"}}));
  }
}

class LevelBoxClicks : public GroupingPanelGrid {};

// The application's title-button handler may ungroup or regroup: the click then leaves the
// levels as the handler made them and touches none that went.
TEST_F(LevelBoxClicks, AHandlerThatChangesTheLevelsLeavesThemAsItMadeThem) {
  grid_.ColumnDefValues().Title().TitleButton = true;
  const struct {
    const char* what;
    std::function<void()> handler;
    QStringList levels;
  } cases[] = {
      {"all levels gone", [this] { while (Grouping().GroupLevelsCount() > 0) Grouping().DeleteGroupLevel(0); }, {}},
      {"the clicked level gone", [this] { Grouping().DeleteGroupLevel(0); }, {"Sub"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    while (Grouping().GroupLevelsCount() > 0) Grouping().DeleteGroupLevel(0);
    Group("Cat");
    Group("Sub");
    grid_.OnTitleBtnClick = [&](TCustomDBGridX*, int, TColumnX*) { c.handler(); };
    const QPoint box = grid_.GroupingPanelBoxRect(0).center();
    QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, box);
    ASSERT_EQ(grid_.GridMouseState(), TCustomDBGridX::MouseStateX::GroupingPanelButtonDown);
    QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, box);
    QApplication::processEvents();
    grid_.OnTitleBtnClick = nullptr;
    EXPECT_EQ(LevelNames(), c.levels);
    for (int i = 0; i < Grouping().ActiveGroupLevelsCount(); ++i)
      EXPECT_EQ(Grouping().ActiveGroupLevels(i)->SortOrder(), soAscX) << i;
    EXPECT_TRUE(errors_.isEmpty());
  }
}

// The dataset reopens while a level box is dragged and the grid makes its columns anew: the drop
// moves no level that is no longer there.
TEST_F(LevelBoxClicks, ABoxWhoseLevelWentDuringTheDragIsNotDropped) {
  Group("Cat");
  Group("Sub");
  Column("Cat")->SetVisible(false);
  QApplication::processEvents();
  // The second box, dragged in front of the first.
  const QPoint sub = grid_.GroupingPanelBoxRect(1).center();
  QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, sub);
  ASSERT_EQ(grid_.GridMouseState(), TCustomDBGridX::MouseStateX::GroupingPanelDrag);
  const QPoint after(2, sub.y());
  QTest::mouseMove(View(), after);
  dataSet_.Close();
  dataSet_.Open();
  QApplication::processEvents();
  const QStringList levels = LevelNames();
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, after);
  QApplication::processEvents();
  EXPECT_EQ(LevelNames(), levels);
  EXPECT_EQ(grid_.GridMouseState(), TCustomDBGridX::MouseStateX::None);
  EXPECT_FALSE(GridMoveLineX()->GetVisible());
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
}

// Grouped by a column that shows a looked-up title: each group shows the title of its own
// records' key, as the cells of its records do, whichever record is current.
TEST(GroupedLookupColumn, EachGroupShowsTheTitleItsRecordsShow) {
  TMemTableDataX kindsData;
  memtable_test::AddFields(kindsData, {{"Code", mfcNumeric, ftInteger}, {"Title", mfcString, ftWideString, 20}});
  memtable_test::AddRow(kindsData, {1, "uno"});
  memtable_test::AddRow(kindsData, {2, "duo"});
  memtable_test::AddRow(kindsData, {3, "trio"});
  MemTableDataSet kinds(&kindsData);
  kinds.Open();
  TMemTableDataX data;
  memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Qty", mfcNumeric, ftInteger}});
  const int qty[] = {2, 1, 3, 2};
  for (int i = 0; i < 4; ++i) memtable_test::AddRow(data, {i + 1, qty[i]});
  MemTableDataSet items(&data);
  items.Open();
  DataSource source;
  source.SetDataSet(&items);
  RecordingGrid grid;
  TColumnX* kind = AddIdAndKindColumns(grid, kinds);
  ShowGrid(grid, source, 500, 260);
  ASSERT_TRUE(kind->LookupParams().GetLookupActive());
  TDBGridXDataGroupsX& grouping = grid.DataGrouping();
  grouping.SetDefaultStateExpanded(true);
  grouping.AddGroupLevel(grouping.GroupColumnOf(kind));
  grouping.SetActive(true);
  QApplication::processEvents();
  ASSERT_TRUE(grid.GroupRowsShown());
  const TGroupDataTreeNodeX* root = grouping.GroupDataTree().GroupRoot();
  ASSERT_EQ(root->DataCount(), 3);
  QStringList texts;
  for (int i = 0; i < root->DataCount(); ++i) texts << root->GetDataItem(i)->Text();
  EXPECT_EQ(texts, (QStringList{"uno", "duo", "trio"}));
}

// A click on a level box reverses its groups; the row the user stood on stays current, wherever
// it moved, and the dataset stays on its record.
TEST_F(LevelBoxClicks, TheCurrentRowStaysOnItsRecordWhenABoxReversesItsGroups) {
  grid_.ColumnDefValues().Title().TitleButton = true;
  Grouping().SetDefaultStateExpanded(true);
  Group("Cat");
  grid_.setFocus();
  // a #1 #2 b #3 c #4: stand on record 3.
  grid_.SetCurrentNode(Flat(4), true);
  QApplication::processEvents();
  ASSERT_EQ(CurrentId(), 3);
  const QPoint box = grid_.GroupingPanelBoxRect(0).center();
  QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, box);
  QApplication::processEvents();
  ASSERT_EQ(Grouping().ActiveGroupLevels(0)->SortOrder(), soDescX);
  ASSERT_EQ(Rows(), "c #4 b #3 a #1 #2");
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(Current()->NodeType, gntRecord);
  EXPECT_EQ(CurrentFlat(), 3);
  EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + 3);
  EXPECT_EQ(CurrentId(), 3);
}

// A box is hot while the pointer is over it; the pointer leaving the grid from the box leaves no
// box hot.
TEST_F(LevelBoxClicks, NoBoxStaysHotOnceThePointerLeavesTheGrid) {
  Group("Cat");
  const QRect box = grid_.GroupingPanelBoxRect(0);
  // The pointer itself goes there too: on the desktop it is real and where it stands counts.
  QCursor::setPos(View()->mapToGlobal(box.center()));
  QTest::mouseMove(View(), QPoint(box.right() + 40, box.bottom() + 2));
  QTest::mouseMove(View(), box.center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Grouping().HotLevelIndex == 0; }));
  // Past the window's far corner, still on the screen: on the desktop the pointer is real and a
  // place before the screen's origin would be clamped back onto the window.
  QCursor::setPos(View()->mapToGlobal(QPoint(View()->width() + 300, View()->height() + 300)));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(View(), &leave);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Grouping().HotLevelIndex == -1; }));
}

// A record being edited whose post is refused, then a click on a level box: the grid and the
// dataset stay on that record, its stored values as they were.
TEST_F(LevelBoxClicks, ARefusedPostLeavesTheGridOnTheEditedRecord) {
  grid_.ColumnDefValues().Title().TitleButton = true;
  Grouping().SetDefaultStateExpanded(true);
  Group("Cat");
  grid_.setFocus();
  grid_.SetCurrentNode(Flat(4), true);  // a #1 #2 b #3 c #4
  grid_.SetSelectedIndex(Column("Sub")->Index());
  QApplication::processEvents();
  ASSERT_EQ(CurrentId(), 3);
  KeyToFocus(grid_, Qt::Key_Z);
  ASSERT_EQ(dataSet_.State(), dsEdit);
  Subscription refuse = dataSet_.BeforePost.Subscribe([](DataSet&) { throw DataSetAbort(); });
  const QPoint box = grid_.GroupingPanelBoxRect(0).center();
  QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, box);
  QApplication::processEvents();
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(CurrentId(), 3);
  EXPECT_EQ(Current()->RecIndex, dataSet_.RecNo() - 1);
  EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + CurrentFlat());
  refuse = Subscription();
  EXPECT_EQ(dataSet_.State(), dsEdit);
  dataSet_.Cancel();
  EXPECT_EQ(CurrentId(), 3);
  EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("Sub"))->AsString(), QStringLiteral("x"));
}

// The boxes take the titles' height up to one line of the title font: a change of the titles'
// height or font lays the boxes and the panel out again.
TEST_F(LevelBoxClicks, BoxesFollowTheTitlesHeightAndFont) {
  Group("Cat");
  Group("Sub");
  const auto expectLaidOut = [&](const char* what) {
    SCOPED_TRACE(what);
    const int h = std::min(grid_.TitleRowHeight(), grid_.GetFontLinesHeight(grid_.GetTitleFont().Font, 1, 7));
    const QRect first = Grouping().ActiveGroupLevels(0)->PanelBox;
    const QRect last = Grouping().ActiveGroupLevels(1)->PanelBox;
    EXPECT_EQ(first.height(), h + 2);
    EXPECT_EQ(last.top(), first.top() + first.height() / 2);
    EXPECT_EQ(grid_.OutBoundaryData().TopIndent(), last.top() + last.height() + 5);
    EXPECT_EQ(grid_.CellRect(1, 0).top(), grid_.OutBoundaryData().TopIndent());
  };
  expectLaidOut("as made");
  grid_.TitleParams().SetRowHeight(6);
  QApplication::processEvents();
  expectLaidOut("a low title row");
  grid_.TitleParams().SetRowHeight(0);
  grid_.TitleParams().SetRowLines(3);
  QApplication::processEvents();
  expectLaidOut("three title lines");
  TFontX big = grid_.GetTitleFont();
  big.Font.setPixelSize(3 * QFontMetrics(grid_.font()).height());
  grid_.SetTitleFont(big);
  QApplication::processEvents();
  expectLaidOut("a big title font");
}

// Between two boxes a connector in the grid's line colour runs down from under the first box
// and right to the next one, mirrored right to left.
TEST_F(LevelBoxClicks, AConnectorJoinsEachBoxToTheNext) {
  Group("Cat");
  Group("Sub");
  const QRect first = Grouping().ActiveGroupLevels(0)->PanelBox;
  const int o = QFontMetrics(grid_.font()).horizontalAdvance(QLatin1Char('o')), g = o * 2 / 3;
  ASSERT_GE(g, 2);
  const QColor line = ToQColor(grid_.GridLineParams().GetActualDarkColor(), &grid_.palette());
  const QColor panel = ToQColor(Grouping().GroupPanel().EffectiveColor(), &grid_.palette());
  ASSERT_NE(line, panel);
  const int right = first.left() + first.width(), bottom = first.top() + first.height();
  const int cx = right - o, y = bottom + g;
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    const bool rtl = direction == Qt::RightToLeft;
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    grid_.setLayoutDirection(direction);
    QApplication::processEvents();
    const int width = grid_.ClientSize().width();
    const auto X = [&](int x) { return rtl ? width - 1 - x : x; };
    const QImage image = View()->grab().toImage();
    EXPECT_EQ(image.pixelColor(X(cx), bottom + 1), line);           // down from under the box
    EXPECT_EQ(image.pixelColor(X(cx + (right + g - cx) / 2), y), line);  // right to the next one
    EXPECT_EQ(image.pixelColor(X(cx - 2), bottom + 1), panel);      // nothing beside it
  }
  grid_.setLayoutDirection(Qt::LeftToRight);
}

// A title dropped into the panel whose grouping fails halfway (the column's key handler raises):
// the error is reported and the panel shows the levels there are, each box laid out, the titles
// below the panel.
TEST_F(LevelBoxClicks, AGroupingThatFailsHalfwayLeavesThePanelLaidOut) {
  Group("Cat");
  Grouping().GroupColumnOf(Column("Qty"))->OnGroupGetKeyValue = [](IGroupColumnX&, Variant&) {
    throw std::runtime_error("no key");
  };
  const QPoint start = grid_.CellRect(Column("Qty")->Index() + grid_.IndicatorOffset(), 0).center();
  QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, start);
  QTest::mouseMove(View(), start + QPoint(6, 0));
  ASSERT_EQ(grid_.GridState(), TGridStateX::ColMoving);
  const QPoint over(590, grid_.GroupingPanelRect().top() + 4);
  QTest::mouseMove(View(), over);
  ASSERT_EQ(grid_.GridMouseState(), TCustomDBGridX::MouseStateX::GroupingPanelDrag);
  QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, over);
  QApplication::processEvents();
  EXPECT_FALSE(errors_.isEmpty());
  EXPECT_EQ(grid_.GridMouseState(), TCustomDBGridX::MouseStateX::None);
  EXPECT_FALSE(GridMoveLineX()->GetVisible());
  const int levels = Grouping().ActiveGroupLevelsCount();
  ASSERT_GE(levels, 1);
  for (int i = 0; i < levels; ++i) EXPECT_GT(Grouping().ActiveGroupLevels(i)->PanelBox.width(), 23) << i;
  const QRect last = Grouping().ActiveGroupLevels(levels - 1)->PanelBox;
  EXPECT_EQ(grid_.OutBoundaryData().TopIndent(), last.top() + last.height() + 5);
  EXPECT_EQ(grid_.CellRect(1, 0).top(), grid_.OutBoundaryData().TopIndent());
  Grouping().GroupColumnOf(Column("Qty"))->OnGroupGetKeyValue = nullptr;
}

// A title whose column already groups (it stayed in sight as the only visible column) moves its
// level to where it is dropped, and adds none.
TEST_F(LevelBoxClicks, ATitleThatAlreadyGroupsMovesItsLevel) {
  for (const char* name : {"ID", "Cat", "Qty"}) Column(name)->SetVisible(false);
  QApplication::processEvents();
  const auto dragTitleTo = [&](const char* name, int x) {
    const QRect title = grid_.CellRect(grid_.GridColOf(Column(name)), 0);
    const QPoint start(title.center().x(), title.top() + 4);
    QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(View(), start + QPoint(6, 0));
    ASSERT_EQ(grid_.GridState(), TGridStateX::ColMoving);
    const QPoint over(x, grid_.GroupingPanelRect().top() + 4);
    QTest::mouseMove(View(), over);
    ASSERT_EQ(grid_.GridMouseState(), TCustomDBGridX::MouseStateX::GroupingPanelDrag);
    QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, over);
    QApplication::processEvents();
  };
  ASSERT_NO_FATAL_FAILURE(dragTitleTo("Sub", 2));
  ASSERT_TRUE(Column("Sub")->Visible());
  Column("Cat")->SetVisible(true);
  QApplication::processEvents();
  ASSERT_NO_FATAL_FAILURE(dragTitleTo("Cat", 590));
  ASSERT_EQ(LevelNames(), (QStringList{"Sub", "Cat"}));
  ASSERT_TRUE(Column("Sub")->Visible());
  ASSERT_NO_FATAL_FAILURE(dragTitleTo("Sub", 590));
  EXPECT_EQ(LevelNames(), (QStringList{"Cat", "Sub"}));
  EXPECT_EQ(Grouping().GroupLevelsCount(), 2);
  ASSERT_NO_FATAL_FAILURE(dragTitleTo("Sub", 2));
  EXPECT_EQ(LevelNames(), (QStringList{"Sub", "Cat"}));
  EXPECT_TRUE(errors_.isEmpty());
}

// A box dragged out of the panel into the cells while the application changes the levels: the
// drop takes away the dragged level, or none once it has gone, never the one now at its place.
TEST_F(LevelBoxClicks, ABoxDraggedOutTakesAwayItsOwnLevelWhateverChangedMeanwhile) {
  const struct {
    const char* what;
    std::function<void()> change;
    QStringList levels;
  } cases[] = {
      {"unchanged", [] {}, {"Sub"}},
      {"the dragged level gone", [this] { Grouping().DeleteGroupLevel(0); }, {"Sub"}},
      {"a level put in front",
       [this] {
         TGridDataGroupLevelX* level = Grouping().AddGroupLevel(Grouping().GroupColumnOf(Column("Qty")));
         Grouping().MoveGroupLevel(Grouping().IndexOfLevel(level), 0);
       },
       {"Qty", "Sub"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    while (Grouping().GroupLevelsCount() > 0) Grouping().DeleteGroupLevel(0);
    for (const char* name : {"Cat", "Sub", "Qty"}) Column(name)->SetVisible(true);
    Group("Cat");
    Group("Sub");
    Column("Cat")->SetVisible(false);
    Column("Sub")->SetVisible(false);
    QApplication::processEvents();
    const QPoint box = grid_.GroupingPanelBoxRect(0).center();
    QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, box);
    ASSERT_EQ(grid_.GridMouseState(), TCustomDBGridX::MouseStateX::GroupingPanelDrag);
    QTest::mouseMove(View(), QPoint(box.x(), grid_.OutBoundaryData().TopIndent() + 2));
    const QPoint cells = grid_.CellRect(grid_.GridColOf(Column("Qty")), grid_.TitleOffset()).center();
    QTest::mouseMove(View(), cells);
    ASSERT_EQ(grid_.GridState(), TGridStateX::ColMoving);
    c.change();
    QApplication::processEvents();
    QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, cells);
    QApplication::processEvents();
    EXPECT_EQ(LevelNames(), c.levels);
    EXPECT_FALSE(Column("Sub")->Visible());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
  }
}

// The application's title-button handler closes the dataset, stops grouping or hides the panel:
// the click flips what is still there and leaves the grid usable.
TEST_F(LevelBoxClicks, AHandlerThatClosesOrUngroupsLeavesTheGridUsable) {
  grid_.ColumnDefValues().Title().TitleButton = true;
  const struct {
    const char* what;
    std::function<void()> handler;
  } cases[] = {
      {"the dataset closed", [this] { dataSet_.Close(); }},
      {"the dataset reopened", [this] { dataSet_.Close(); dataSet_.Open(); }},
      {"grouping stopped", [this] { Grouping().SetActive(false); }},
      {"the panel hidden", [this] { Grouping().SetGroupPanelVisible(false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!dataSet_.Active()) dataSet_.Open();
    Grouping().SetGroupPanelVisible(true);
    while (Grouping().GroupLevelsCount() > 0) Grouping().DeleteGroupLevel(0);
    Group("Cat");
    Grouping().SetDefaultStateExpanded(true);
    grid_.SetCurrentNode(Grouping().GroupDataTree().GetFlatVisibleItem(1), true);
    QApplication::processEvents();
    grid_.OnTitleBtnClick = [&](TCustomDBGridX*, int, TColumnX*) { c.handler(); };
    const QPoint box = grid_.GroupingPanelBoxRect(0).center();
    QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, box);
    ASSERT_EQ(grid_.GridMouseState(), TCustomDBGridX::MouseStateX::GroupingPanelButtonDown);
    QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, box);
    QApplication::processEvents();
    grid_.OnTitleBtnClick = nullptr;
    EXPECT_EQ(grid_.GridMouseState(), TCustomDBGridX::MouseStateX::None);
    grid_.viewport()->repaint();
    if (!dataSet_.Active()) dataSet_.Open();
    Grouping().SetActive(true);
    Grouping().SetGroupPanelVisible(true);
    QApplication::processEvents();
    grid_.viewport()->repaint();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
    errors_.clear();
  }
}

// The levels change while a box's button is held down (the application regroups meanwhile): the
// release clicks no other level's box, and a held box whose level went starts no drag.
TEST_F(LevelBoxClicks, ABoxHeldWhileTheLevelsChangeClicksNoOtherLevel) {
  grid_.ColumnDefValues().Title().TitleButton = true;
  const struct {
    const char* what;
    std::function<void()> change;
    bool moved;
    QStringList levels;
  } cases[] = {
      {"the held level gone", [this] { Grouping().DeleteGroupLevel(0); }, false, {"Sub"}},
      {"every level gone, then moved", [this] { while (Grouping().GroupLevelsCount() > 0) Grouping().DeleteGroupLevel(0); },
       true, {}},
      {"a level put in front",
       [this] {
         TGridDataGroupLevelX* level = Grouping().AddGroupLevel(Grouping().GroupColumnOf(Column("Qty")));
         Grouping().MoveGroupLevel(Grouping().IndexOfLevel(level), 0);
       },
       false, {"Qty", "Cat", "Sub"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    while (Grouping().GroupLevelsCount() > 0) Grouping().DeleteGroupLevel(0);
    Group("Cat");
    Group("Sub");
    QStringList clicked;
    grid_.OnTitleBtnClick = [&](TCustomDBGridX*, int, TColumnX* column) { clicked << column->FieldName(); };
    const QPoint box = grid_.GroupingPanelBoxRect(0).center();
    QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, box);
    ASSERT_EQ(grid_.GridMouseState(), TCustomDBGridX::MouseStateX::GroupingPanelButtonDown);
    c.change();
    QApplication::processEvents();
    const QPoint release = c.moved ? box + QPoint(12, 0) : box;
    if (c.moved) QTest::mouseMove(View(), release);
    QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, release);
    QApplication::processEvents();
    grid_.OnTitleBtnClick = nullptr;
    EXPECT_EQ(LevelNames(), c.levels);
    EXPECT_TRUE(clicked.isEmpty()) << clicked.join(QLatin1Char(' ')).toStdString();
    for (int i = 0; i < Grouping().ActiveGroupLevelsCount(); ++i)
      EXPECT_EQ(Grouping().ActiveGroupLevels(i)->SortOrder(), soAscX) << i;
    EXPECT_EQ(grid_.GridMouseState(), TCustomDBGridX::MouseStateX::None);
    EXPECT_FALSE(GridMoveLineX()->GetVisible());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
    errors_.clear();
  }
}

// A box's filter list stays open while the application regroups: its sort rows order the level
// whose box opened it, or no level once that one went.
TEST_F(LevelBoxClicks, ABoxsListOrdersTheLevelThatOpenedItWhateverChangedMeanwhile) {
  grid_.SetOptionsX(grid_.OptionsX() | dghAutoSortMarking);
  grid_.ColumnDefValues().Title().TitleButton = true;
  grid_.STFilter().SetVisible(true);
  grid_.STFilter().SetLocation(stflInTitleFilterX);
  const struct {
    const char* what;
    std::function<void()> change;
    const char* sorted;  // the level left in descending order, none when empty
  } cases[] = {
      {"unchanged", [] {}, "Cat"},
      {"a level put in front",
       [this] {
         TGridDataGroupLevelX* level = Grouping().AddGroupLevel(Grouping().GroupColumnOf(Column("Qty")));
         Grouping().MoveGroupLevel(Grouping().IndexOfLevel(level), 0);
       },
       "Cat"},
      {"the level gone", [this] { Grouping().DeleteGroupLevel(0); }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    while (Grouping().GroupLevelsCount() > 0) Grouping().DeleteGroupLevel(0);
    Group("Cat");
    Group("Sub");
    const QRect box = grid_.GroupingPanelBoxRect(0);
    ASSERT_GT(grid_.TitleFilterButtonWidth(), 0);
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, QPoint(box.right() - 4, box.center().y()));
    QApplication::processEvents();
    ASSERT_TRUE(grid_.STFilter().TitleFilterListOpen());
    c.change();
    QApplication::processEvents();
    const TFilterListItemsX& items = grid_.STFilter().TitleListItems();
    int row = -1;
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].kind == fliSortDescX) row = int(i);
    ASSERT_GE(row, 0);
    TPopupListboxX* list = grid_.STFilter().TitleList();
    list->SetTopIndex(0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
    QApplication::processEvents();
    ASSERT_FALSE(grid_.STFilter().TitleFilterListOpen());
    for (int i = 0; i < Grouping().ActiveGroupLevelsCount(); ++i) {
      const QString name = Grouping().GridLevel(i)->GridColumn()->FieldName();
      EXPECT_EQ(Grouping().ActiveGroupLevels(i)->SortOrder(), name == QLatin1String(c.sorted) ? soDescX : soAscX)
          << name.toStdString();
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
  }
}

// The search panel shown and hidden again, then a larger grid font: the boxes stand below the
// search panel only while it shows, are as wide as their captions in the grid's font, and are
// clicked where they stand.
TEST_F(LevelBoxClicks, BoxesFollowTheSearchPanelAndTheGridFont) {
  grid_.ColumnDefValues().Title().TitleButton = true;
  Group("Cat");
  Group("Sub");
  const auto expectLaidOut = [&](const char* what, int panelTop) {
    SCOPED_TRACE(what);
    EXPECT_EQ(Grouping().PanelTop, panelTop);
    const QFontMetrics metrics(grid_.font());
    const int o = metrics.horizontalAdvance(QLatin1Char('o'));
    const QRect first = Grouping().ActiveGroupLevels(0)->PanelBox;
    const QRect last = Grouping().ActiveGroupLevels(1)->PanelBox;
    EXPECT_EQ(first.topLeft(), QPoint(o, o * 2 / 3));
    EXPECT_EQ(first.width(), metrics.horizontalAdvance(Column("Cat")->Title().Caption()) + grid_.CellTextMargin() + 7 + 16);
    EXPECT_EQ(grid_.OutBoundaryData().TopIndent(), panelTop + last.top() + last.height() + 5);
    EXPECT_EQ(grid_.GroupingPanelBoxRect(1).top(), panelTop + last.top());
    // A click on the second box as it stands flips its level.
    const QPoint at = grid_.GroupingPanelBoxRect(1).center();
    const TSortOrderX before = Grouping().ActiveGroupLevels(1)->SortOrder();
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    EXPECT_NE(Grouping().ActiveGroupLevels(1)->SortOrder(), before);
  };
  grid_.SearchPanel().SetEnabled(true);
  grid_.SearchPanel().SetShown(true);
  QApplication::processEvents();
  ASSERT_GT(grid_.SearchPanel().GetTopPanelHeight(), 0);
  expectLaidOut("below the search panel", grid_.SearchPanel().GetTopPanelHeight());
  grid_.SearchPanel().SetShown(false);
  QApplication::processEvents();
  expectLaidOut("the search panel hidden", 0);
  QFont big = grid_.font();
  big.setPixelSize(2 * QFontMetrics(grid_.font()).height());
  grid_.setFont(big);
  QApplication::processEvents();
  expectLaidOut("a larger grid font", 0);
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
}

// A grouped column deleted from the grid: its box goes from the panel, the remaining boxes move
// up to where the first stood and take clicks there, and the rows group by what is left.
TEST_F(LevelBoxClicks, AGroupedColumnDeletedTakesItsBoxAway) {
  grid_.ColumnDefValues().Title().TitleButton = true;
  // Columns of the application's own, which it may delete.
  grid_.Columns().Clear();
  for (const char* name : {"ID", "Cat", "Sub", "Qty"}) grid_.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(name));
  QApplication::processEvents();
  Group("Cat");
  Group("Sub");
  const QRect firstBox = Grouping().ActiveGroupLevels(0)->PanelBox;
  QTest::mouseMove(View(), grid_.GroupingPanelBoxRect(0).center());
  QApplication::processEvents();
  grid_.Columns().Delete(Column("Cat")->Index());
  QApplication::processEvents();
  ASSERT_EQ(LevelNames(), QStringList{"Sub"});
  EXPECT_EQ(Grouping().ActiveGroupLevels(0)->PanelBox.topLeft(), firstBox.topLeft());
  EXPECT_EQ(grid_.OutBoundaryData().TopIndent(), Grouping().ActiveGroupLevels(0)->PanelBox.top() + Grouping().ActiveGroupLevels(0)->PanelBox.height() + 5);
  EXPECT_EQ(grid_.GroupIndent(), 18);
  EXPECT_EQ(ShownRows(Grouping().GroupDataTree()).substr(0, 1), "x");
  QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, grid_.GroupingPanelBoxRect(0).center());
  QApplication::processEvents();
  EXPECT_EQ(Grouping().ActiveGroupLevels(0)->SortOrder(), soDescX);
  grid_.viewport()->repaint();
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
}

// Sorting marked automatically: a box click re-sorts the dataset by the grid's own sorting or by
// the application's sorting handler, which may also close the dataset or ungroup. The current
// record stays where sorting leaves it, and nothing freed is read.
TEST_F(LevelBoxClicks, ABoxClickThatResortsTheDatasetKeepsTheCurrentRecord) {
  grid_.ColumnDefValues().Title().TitleButton = true;
  grid_.SetOptionsX(grid_.OptionsX() | dghAutoSortMarking);
  const struct {
    const char* what;
    std::function<void(TCustomDBGridX*)> handler;
    const char* rows;  // empty: not checked
  } cases[] = {
      {"the grid's own sorting", nullptr, "c #4 b #3 a #1 #2"},
      {"a handler that closes the dataset", [this](TCustomDBGridX*) { dataSet_.Close(); }, ""},
      {"a handler that ungroups",
       [this](TCustomDBGridX*) {
         while (Grouping().GroupLevelsCount() > 0) Grouping().DeleteGroupLevel(0);
       },
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!dataSet_.Active()) dataSet_.Open();
    while (Grouping().GroupLevelsCount() > 0) Grouping().DeleteGroupLevel(0);
    Grouping().SetDefaultStateExpanded(true);
    Group("Cat");
    grid_.setFocus();
    grid_.SetCurrentNode(Flat(4), true);  // a #1 #2 b #3 c #4: record 3
    QApplication::processEvents();
    ASSERT_EQ(CurrentId(), 3);
    grid_.OnSortMarkingChanged = c.handler;
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, grid_.GroupingPanelBoxRect(0).center());
    QApplication::processEvents();
    grid_.OnSortMarkingChanged = nullptr;
    grid_.viewport()->repaint();
    if (*c.rows) {
      EXPECT_EQ(Rows(), c.rows);
      EXPECT_EQ(CurrentId(), 3);
      ASSERT_NE(Current(), nullptr);
      EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + CurrentFlat());
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
    errors_.clear();
  }
  if (!dataSet_.Active()) dataSet_.Open();
}

// The grid hidden while a box's button is held or the box is dragged, also while another window
// keeps the focus, then shown: the press or drag ended with it, so a later click elsewhere
// clicks, moves and shows nothing of the box.
TEST_F(LevelBoxClicks, AGridHiddenWhileABoxIsHeldOrDraggedEndsThePress) {
  QLineEdit other;
  ASSERT_TRUE(ShowActive(&other));
  for (const bool dragged : {false, true}) {
    SCOPED_TRACE(dragged ? "dragged" : "held");
    grid_.ColumnDefValues().Title().TitleButton = !dragged;
    while (Grouping().GroupLevelsCount() > 0) Grouping().DeleteGroupLevel(0);
    Group("Cat");
    Group("Sub");
    QStringList clicked;
    grid_.OnTitleBtnClick = [&](TCustomDBGridX*, int, TColumnX* column) { clicked << column->FieldName(); };
    const QPoint box = grid_.GroupingPanelBoxRect(0).center();
    QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, box);
    if (dragged) {
      QTest::mouseMove(View(), grid_.GroupingPanelBoxRect(1).bottomRight() + QPoint(4, -2));
      ASSERT_EQ(grid_.GridMouseState(), TCustomDBGridX::MouseStateX::GroupingPanelDrag);
      ASSERT_TRUE(GridMoveLineX()->GetVisible());
    } else {
      ASSERT_EQ(grid_.GridMouseState(), TCustomDBGridX::MouseStateX::GroupingPanelButtonDown);
    }
    grid_.hide();
    QApplication::processEvents();
    EXPECT_FALSE(GridMoveLineX()->GetVisible());
    grid_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid_));
    EXPECT_EQ(grid_.GridMouseState(), TCustomDBGridX::MouseStateX::None);
    const QPoint cell = grid_.CellRect(grid_.IndicatorOffset() + 1, grid_.TitleOffset() + 1).center();
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, cell);
    QApplication::processEvents();
    grid_.OnTitleBtnClick = nullptr;
    EXPECT_TRUE(clicked.isEmpty());
    EXPECT_EQ(LevelNames(), (QStringList{"Cat", "Sub"}));
    EXPECT_EQ(Grouping().ActiveGroupLevels(0)->SortOrder(), soAscX);
    EXPECT_EQ(grid_.GridMouseState(), TCustomDBGridX::MouseStateX::None);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
  }
}


// A level box clicked while the search panel shows and the row detail panel is open under a
// record row: the groups turn round, and the record stays current with the panel under it, not
// under whatever row now stands at its old place; either direction.
TEST_F(LevelBoxClicks, ABoxClickKeepsTheDetailPanelUnderItsRecord) {
  grid_.ColumnDefValues().Title().TitleButton = true;
  grid_.RowDetailPanel().SetActive(true);
  grid_.SearchPanel().SetEnabled(true);
  grid_.SearchPanel().SetShown(true);
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    grid_.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    while (Grouping().GroupLevelsCount() > 0) Grouping().DeleteGroupLevel(0);
    Grouping().SetDefaultStateExpanded(true);
    Group("Cat");
    grid_.setFocus();
    QApplication::processEvents();
    // The last record, alone in the last group.
    QTest::keyClick(&grid_, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(dataSet_.FieldByName(QStringLiteral("ID"))->AsInteger(), 4);
    ASSERT_EQ(grid_.CurrentDataNode()->NodeType, gntRecord);
    ASSERT_TRUE(grid_.RowDetailPanel().SetVisible(true));
    const int rowBefore = grid_.Row();
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, grid_.GroupingPanelBoxRect(0).center());
    QApplication::processEvents();
    ASSERT_EQ(Grouping().ActiveGroupLevels(0)->SortOrder(), soDescX);
    EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("ID"))->AsInteger(), 4);
    ASSERT_NE(grid_.CurrentDataNode(), nullptr);
    EXPECT_EQ(grid_.CurrentDataNode()->NodeType, gntRecord);
    EXPECT_NE(grid_.Row(), rowBefore);
    if (grid_.RowDetailPanel().Visible()) {
      EXPECT_EQ(grid_.RowDetailPanel().EnlargedRow(), grid_.Row());
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
    grid_.RowDetailPanel().SetVisible(false);
  }
}


// A level box held or dragged while a cell is edited (the focus stays in the cell's editor), then
// the focus leaves for another window, a modal box takes the release, or the grid is disabled
// over the release: the press or drag ends as it does when the grid itself has the focus, so a
// later click in a cell clicks, moves and shows nothing of the box.
TEST_F(LevelBoxClicks, ABoxHeldOrDraggedWhileACellIsEditedEndsWhenTheReleaseIsLost) {
  QLineEdit other;
  const struct {
    const char* what;
    std::function<void(const QPoint&)> lose;
  } cases[] = {
      {"another window takes the focus",
       [&](const QPoint&) {
         ASSERT_TRUE(ShowActive(&other));
       }},
      // The window a modal box blocks gets no release at all.
      {"a modal box takes the release",
       [&](const QPoint&) {
         QDialog box(&grid_);
         box.setModal(true);
         box.show();
         ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
         // On the desktop the focus reaches the box some events after its window is active.
         ASSERT_TRUE(QTest::qWaitFor([&] {
           return grid_.GridMouseState() == TCustomDBGridX::MouseStateX::None && !GridMoveLineX()->GetVisible();
         }));
       }},
      {"the grid is disabled over the release",
       [&](const QPoint& at) {
         grid_.setEnabled(false);
         QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, at);
         QApplication::processEvents();
         grid_.setEnabled(true);
       }},
  };
  for (const auto& c : cases) {
    for (const bool dragged : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (dragged ? ", dragged" : ", held"));
      grid_.ColumnDefValues().Title().TitleButton = !dragged;
      while (Grouping().GroupLevelsCount() > 0) Grouping().DeleteGroupLevel(0);
      Grouping().SetDefaultStateExpanded(true);
      Group("Cat");
      Group("Sub");
      ASSERT_TRUE(ShowActive(&grid_));
      grid_.setFocus();
      // The last record, alone in the last group.
      QTest::keyClick(&grid_, Qt::Key_End, Qt::ControlModifier);
      ASSERT_EQ(grid_.CurrentDataNode()->NodeType, gntRecord);
      QTest::keyClick(&grid_, Qt::Key_F2);
      QApplication::processEvents();
      ASSERT_TRUE(grid_.EditorMode());
      ASSERT_NE(grid_.InplaceEditor(), nullptr);
      ASSERT_TRUE(QTest::qWaitFor([&] { return grid_.InplaceEditor()->hasFocus(); }));
      QStringList clicked;
      grid_.OnTitleBtnClick = [&](TCustomDBGridX*, int, TColumnX* column) { clicked << column->FieldName(); };
      QPoint at = grid_.GroupingPanelBoxRect(0).center();
      QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, at);
      if (dragged) {
        at = grid_.GroupingPanelBoxRect(1).bottomRight() + QPoint(4, -2);
        QTest::mouseMove(View(), at);
        ASSERT_EQ(grid_.GridMouseState(), TCustomDBGridX::MouseStateX::GroupingPanelDrag);
      } else {
        ASSERT_EQ(grid_.GridMouseState(), TCustomDBGridX::MouseStateX::GroupingPanelButtonDown);
      }
      c.lose(at);
      EXPECT_FALSE(GridMoveLineX()->GetVisible());
      EXPECT_EQ(grid_.GridMouseState(), TCustomDBGridX::MouseStateX::None);
      ASSERT_TRUE(ShowActive(&grid_));
      const QPoint cell = grid_.CellRect(grid_.IndicatorOffset() + 1, grid_.TitleOffset() + 1).center();
      QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, cell);
      QApplication::processEvents();
      grid_.OnTitleBtnClick = nullptr;
      EXPECT_TRUE(clicked.isEmpty());
      EXPECT_EQ(LevelNames(), (QStringList{"Cat", "Sub"}));
      EXPECT_EQ(Grouping().ActiveGroupLevels(0)->SortOrder(), soAscX);
      EXPECT_EQ(grid_.GridMouseState(), TCustomDBGridX::MouseStateX::None);
      EXPECT_FALSE(GridMoveLineX()->GetVisible());
      EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
      grid_.SetEditorMode(false);
    }
  }
}


// The application refuses to close the row detail panel while a level box turns the groups round:
// the panel stays open, then under its record's new row and not under the row that took the old
// place; either direction.
TEST_F(LevelBoxClicks, ADetailPanelThatMayNotCloseFollowsItsRecordOnABoxClick) {
  grid_.ColumnDefValues().Title().TitleButton = true;
  grid_.RowDetailPanel().SetActive(true);
  bool mayHide = true;
  grid_.OnRowDetailPanelHide = [&](TCustomDBGridX*, bool& canHide) { canHide = mayHide; };
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    grid_.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    mayHide = true;
    grid_.RowDetailPanel().SetVisible(false);
    while (Grouping().GroupLevelsCount() > 0) Grouping().DeleteGroupLevel(0);
    Grouping().SetDefaultStateExpanded(true);
    Group("Cat");
    grid_.setFocus();
    QApplication::processEvents();
    QTest::keyClick(&grid_, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(dataSet_.FieldByName(QStringLiteral("ID"))->AsInteger(), 4);
    ASSERT_TRUE(grid_.RowDetailPanel().SetVisible(true));
    const int rowBefore = grid_.Row();
    ASSERT_EQ(grid_.RowDetailPanel().EnlargedRow(), rowBefore);
    const int openHeight = grid_.GetRowHeights(rowBefore);
    mayHide = false;
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, grid_.GroupingPanelBoxRect(0).center());
    QApplication::processEvents();
    ASSERT_EQ(Grouping().ActiveGroupLevels(0)->SortOrder(), soDescX);
    EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("ID"))->AsInteger(), 4);
    ASSERT_NE(grid_.Row(), rowBefore);
    EXPECT_TRUE(grid_.RowDetailPanel().Visible());
    EXPECT_EQ(grid_.RowDetailPanel().EnlargedRow(), grid_.Row());
    EXPECT_EQ(grid_.GetRowHeights(grid_.Row()), openHeight);
    EXPECT_LT(grid_.GetRowHeights(rowBefore), openHeight);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('\n')).toStdString();
  }
  mayHide = true;
  grid_.RowDetailPanel().SetVisible(false);
  grid_.OnRowDetailPanelHide = nullptr;
}

}  // namespace
}  // namespace velmora::grid

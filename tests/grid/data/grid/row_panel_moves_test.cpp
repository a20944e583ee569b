// Row panels over an in-memory table, where every record holds its own row, and over a query,
// where the rows show the record window: whichever way the current record moves (keys at the
// edges, pages, the program, the search panel, the grid hidden meanwhile), its panel shows in
// the data area, with footers, an open detail panel, group rows or panels taller than the view
// around it, and a panel scrolled sideways stays where it was.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/panels/grid_row_panel.h"
#include "grid/data/panels/row_detail_panel.h"
#include "grid/data/tools/db_grid_scroll_bar.h"
#include "grid/data/tools/search_panel.h"

#include <QFontMetrics>
#include <QWheelEvent>

#include <algorithm>
#include <functional>

namespace velmora::grid {
namespace {

enum class AroundX { Plain, Footer, DetailOpen, Grouped, TallRows, PixelRows };

// A grid in row panel mode over thirty records of an in-memory table or a query, the panel
// scrolled sideways.
struct PanelRowsGridX {
  static constexpr int kRecords = 30;

  void Build(bool query, AroundX around, bool rtl) {
    memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Name", mfcString, ftWideString, 40},
                                    {"Qty", mfcString, ftWideString, 20}});
    for (int i = 1; i <= kRecords; ++i)
      memtable_test::AddRow(data, {i, QStringLiteral("item %1").arg(i), i <= kRecords / 2 ? "a" : "b"});
    DataSource& source = query ? db.source : memSource;
    ds = query ? static_cast<DataSet*>(&db.items) : &mem;
    if (!query) source.SetDataSet(&mem);
    ds->Open();
    // ID and Name on line 0, Qty under them: the panel wider than the grid.
    const std::vector<std::tuple<const char*, int, int>> columns = {{"ID", 150, 0}, {"Name", 150, 0}, {"Qty", 150, 1}};
    for (const auto& [field, width, line] : columns) {
      TColumnX* column = grid.DBColumns().AddColumn();
      column->SetFieldName(QString::fromLatin1(field));
      column->SetWidth(width);
      column->SetInRowLinePos(line);
    }
    if (around == AroundX::TallRows) grid.GetFieldColumns(QStringLiteral("Qty"))->SetInRowLineHeight(12);
    grid.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    grid.RowPanel().SetActive(true);
    if (around == AroundX::Footer) grid.SetFooterRowCount(2);
    if (around == AroundX::PixelRows) grid.VertScrollBar().SetSmoothStep(true);
    // In row panels the titles are as tall as a panel: the grid leaves a data area under twelve
    // lines of titles and the search panel whatever the font's height.
    ShowGrid(grid, source, 240, std::max(400, 24 * QFontMetrics(grid.font()).height()));
    QApplication::setActiveWindow(&grid);
    grid.setFocus();
    if (around == AroundX::Grouped) {
      TDBGridXDataGroupsX& grouping = grid.DataGrouping();
      grouping.SetDefaultStateExpanded(true);
      grouping.AddGroupLevel(grouping.GroupColumnOf(grid.GetFieldColumns(QStringLiteral("Qty"))));
      grouping.SetActive(true);
    }
    if (around == AroundX::DetailOpen) {
      grid.RowDetailPanel().SetActive(true);
      grid.RowDetailPanel().SetHeight(50);
      ASSERT_TRUE(grid.RowDetailPanel().SetVisible(true));
    }
    QApplication::processEvents();
    ASSERT_EQ(grid.MemTableMode() != nullptr, !query);
    grid.ScrollByPixels(40, 0);
    QApplication::processEvents();
    ASSERT_GT(grid.GetLeftColOffset(), 0);
  }

  qint64 CurrentId() { return ds->FieldByName(QStringLiteral("ID"))->AsLargeInt(); }
  // The current record's panel, or its top part when it is taller than the data area, in view.
  ::testing::AssertionResult CurrentShown() {
    const TGridDrawInfoX info = grid.CalcDrawInfo();
    const QRect cell = grid.CellRect(grid.IndicatorOffset(), grid.Row());
    const int areaHeight = info.Vert.ScrollAreaEnd - info.Vert.FixedEnd;
    const int rowHeight = grid.GetRowHeights(grid.Row());
    const auto where = [&] {
      return ::testing::AssertionFailure() << "row " << grid.Row() << " top row " << grid.TopRow() << " cell "
                                           << cell.top() << ".." << cell.bottom() << " area " << info.Vert.FixedEnd
                                           << ".." << info.Vert.ScrollAreaEnd << " row height " << rowHeight;
    };
    if (cell.isEmpty()) return where() << ": not shown";
    if (cell.top() != info.Vert.FixedEnd && (cell.top() < info.Vert.FixedEnd)) return where() << ": cut at the top";
    if (rowHeight <= areaHeight && cell.bottom() >= info.Vert.ScrollAreaEnd) return where() << ": cut at the bottom";
    if (rowHeight > areaHeight && cell.top() != info.Vert.FixedEnd) return where() << ": its top not at the area's";
    return ::testing::AssertionSuccess();
  }

  GridDb db{kRecords};
  TMemTableDataX data;
  MemTableDataSet mem{&data};
  DataSource memSource;
  DataSet* ds = nullptr;
  RecordingGrid grid;
};

struct PanelMoveCaseX {
  const char* name;
  bool keepsSideways;
  // The record the move ends on, or 0 for one away from the first and the last.
  qint64 reached;
  std::function<void(QWidget&, DataSet&)> move;
};

void PanelMoveKeys(QWidget& grid, std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys,
                   int times = 1) {
  for (int i = 0; i < times; ++i)
    for (const auto& [key, modifiers] : keys) {
      QTest::keyClick(&grid, key, modifiers);
      QApplication::processEvents();
    }
}

const std::vector<PanelMoveCaseX>& PanelMoveCases() {
  static const std::vector<PanelMoveCaseX> cases = {
      {"Ctrl+End", true, 30, [](QWidget& g, DataSet&) { PanelMoveKeys(g, {{Qt::Key_End, Qt::ControlModifier}}); }},
      {"Ctrl+End then Ctrl+Home", true, 1,
       [](QWidget& g, DataSet&) {
         PanelMoveKeys(g, {{Qt::Key_End, Qt::ControlModifier}, {Qt::Key_Home, Qt::ControlModifier}});
       }},
      {"Page Down", true, 0, [](QWidget& g, DataSet&) { PanelMoveKeys(g, {{Qt::Key_PageDown, Qt::NoModifier}}, 3); }},
      {"Page Up from the end", true, 0,
       [](QWidget& g, DataSet&) {
         PanelMoveKeys(g, {{Qt::Key_End, Qt::ControlModifier}});
         PanelMoveKeys(g, {{Qt::Key_PageUp, Qt::NoModifier}}, 2);
       }},
      {"Down past the bottom edge", true, 0,
       [](QWidget& g, DataSet&) { PanelMoveKeys(g, {{Qt::Key_Down, Qt::NoModifier}}, 7); }},
      {"Up past the top edge", true, 0,
       [](QWidget& g, DataSet&) {
         PanelMoveKeys(g, {{Qt::Key_End, Qt::ControlModifier}});
         PanelMoveKeys(g, {{Qt::Key_Up, Qt::NoModifier}}, 7);
       }},
      {"located by the program", true, 27,
       [](QWidget&, DataSet& ds) { ASSERT_TRUE(ds.Locate(QStringLiteral("ID"), Variant(27), {})); }},
      {"last, then first by the program", true, 1,
       [](QWidget&, DataSet& ds) {
         ds.Last();
         QApplication::processEvents();
         ds.First();
       }},
      {"last by the program while the grid is hidden", true, 30,
       [](QWidget& g, DataSet& ds) {
         g.hide();
         QApplication::processEvents();
         ds.Last();
         QApplication::processEvents();
         EXPECT_TRUE(ShowActive(&g));
         g.setFocus();
       }},
      {"Down after the wheel scrolled the rows on", true, 0,
       [](QWidget& g, DataSet&) {
         auto& grid = static_cast<TCustomDBGridX&>(g);
         const QPoint at = grid.viewport()->rect().center();
         for (int i = 0; i < 3; ++i) {
           QWheelEvent event(at, grid.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false);
           QApplication::sendEvent(grid.viewport(), &event);
           QApplication::processEvents();
         }
         PanelMoveKeys(g, {{Qt::Key_Down, Qt::NoModifier}}, 2);
       }},
      {"found by the search panel", false, 26,
       [](QWidget& g, DataSet&) {
         auto& grid = static_cast<TCustomDBGridX&>(g);
         grid.SearchPanel().SetEnabled(true);
         QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
         QTest::keyClicks(grid.SearchPanel().Control()->FindEdit()->Body(), QStringLiteral("item 26"));
       }},
  };
  return cases;
}

}  // namespace

class RowPanelMoves : public ::testing::TestWithParam<std::tuple<bool, AroundX, bool>> {};

TEST_P(RowPanelMoves, EveryMoveShowsTheCurrentPanelAndKeepsTheSidewaysScroll) {
  const auto [query, around, rtl] = GetParam();
  for (size_t i = 0; i < PanelMoveCases().size(); ++i) {
    const PanelMoveCaseX& c = PanelMoveCases()[i];
    SCOPED_TRACE(c.name);
    // Down with the detail panel open goes into the panel; scrolled away, the panel is not there.
    const bool intoDetail = around == AroundX::DetailOpen && std::string_view(c.name).starts_with("Down");
    if (intoDetail && std::string_view(c.name).find("wheel") != std::string_view::npos) continue;
    // A grid of its own for every move: each starts at the first record, the panel scrolled sideways.
    auto fixture = std::make_unique<PanelRowsGridX>();
    ASSERT_NO_FATAL_FAILURE(fixture->Build(query, around, rtl));
    const int sideways = fixture->grid.GetLeftColOffset();
    c.move(fixture->grid, *fixture->ds);
    QApplication::processEvents();
    if (c.reached > 0) {
      EXPECT_EQ(fixture->CurrentId(), c.reached);
    } else if (!intoDetail) {
      EXPECT_GT(fixture->CurrentId(), 1);
      EXPECT_LT(fixture->CurrentId(), PanelRowsGridX::kRecords);
    }
    EXPECT_TRUE(fixture->CurrentShown()) << "record " << fixture->CurrentId();
    if (c.keepsSideways) {
      EXPECT_EQ(fixture->grid.GetLeftColOffset(), sideways);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(InMemory, RowPanelMoves,
                         ::testing::Combine(::testing::Values(false),
                                            ::testing::Values(AroundX::Plain, AroundX::Footer, AroundX::DetailOpen,
                                                              AroundX::Grouped, AroundX::TallRows, AroundX::PixelRows),
                                            ::testing::Bool()));
// Grouping needs the in-memory table.
INSTANTIATE_TEST_SUITE_P(Query, RowPanelMoves,
                         ::testing::Combine(::testing::Values(true),
                                            ::testing::Values(AroundX::Plain, AroundX::Footer, AroundX::DetailOpen,
                                                              AroundX::TallRows),
                                            ::testing::Bool()));

}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// Thirty records of an in-memory table in row panels, ID and Name on line 0, a Done check box
// under them; the grid as high as to show the fourth record's panel down to the middle of its
// Done cell. (A query's rows show only the records in view whole.)
struct CutPanelGridX {
  static constexpr int kCutRow = 3;

  void Build(bool rtl) {
    memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Name", mfcString, ftWideString, 40},
                                    {"Done", mfcBoolean, ftBoolean}});
    for (int i = 1; i <= 30; ++i) memtable_test::AddRow(data, {i, QStringLiteral("item %1").arg(i), false});
    ds = &mem;
    source.SetDataSet(ds);
    ds->Open();
    for (const auto& [field, line] : std::vector<std::pair<const char*, int>>{{"ID", 0}, {"Name", 0}, {"Done", 1}}) {
      TColumnX* column = grid.DBColumns().AddColumn();
      column->SetFieldName(QString::fromLatin1(field));
      column->SetWidth(80);
      column->SetInRowLinePos(line);
    }
    grid.GetFieldColumns(QStringLiteral("Done"))->SetCheckboxes(true);
    grid.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    grid.RowPanel().SetActive(true);
    ShowGrid(grid, source, 360, 400);
    grid.setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(grid.MemTableMode());
    // Shorten the grid until the data area ends in the middle of the cut row's Done cell.
    const RowPanelCellX& done = grid.GetFieldColumns(QStringLiteral("Done"))->InRow;
    const int row = grid.TitleOffset() + kCutRow;
    const int end = grid.CellRect(grid.IndicatorOffset(), row).top() + done.Top + done.Height / 2;
    grid.resize(grid.width(), grid.height() - (grid.CalcDrawInfo().Vert.ScrollAreaEnd - end));
    QApplication::processEvents();
    ASSERT_EQ(grid.CalcDrawInfo().Vert.ScrollAreaEnd, end);
    ASSERT_EQ(grid.TopRow(), grid.TitleOffset());
  }

  // The visible middle of a cell of the cut row, where it is shown now.
  QPoint CutCell(const char* field) {
    const TGridRowPanelX& panel = grid.RowPanel();
    const RowPanelCellX& cell = grid.GetFieldColumns(QString::fromLatin1(field))->InRow;
    const int top = panel.PanelOrigin(grid.TitleOffset() + kCutRow).y() + cell.Top;
    const int bottom = std::min(top + cell.Height, grid.CalcDrawInfo().Vert.ScrollAreaEnd);
    const int x = cell.DataLeft + cell.DataWidth / 2;
    const int shownX = grid.UseRightToLeftAlignment() ? panel.Layout().Width - 1 - x : x;
    return QPoint(panel.PanelOrigin(0).x() + shownX, (top + bottom) / 2);
  }
  qint64 CurrentId() { return ds->FieldByName(QStringLiteral("ID"))->AsLargeInt(); }
  bool Done() { return ds->FieldByName(QStringLiteral("Done"))->AsBoolean(); }

  TMemTableDataX data;
  MemTableDataSet mem{&data};
  DataSource source;
  DataSet* ds = nullptr;
  RecordingGrid grid;
};

}  // namespace

class RowPanelCutRowClicks : public ::testing::TestWithParam<bool> {};

// A click on the part in view of a record's panel cut at the bottom goes to the cell under the
// mouse: the check box pressed and released there steps.
TEST_P(RowPanelCutRowClicks, TheClickedCellTakesTheClick) {
  CutPanelGridX g;
  ASSERT_NO_FATAL_FAILURE(g.Build(GetParam()));
  QTest::mouseClick(g.grid.viewport(), Qt::LeftButton, Qt::NoModifier, g.CutCell("Done"));
  QApplication::processEvents();
  EXPECT_EQ(g.CurrentId(), CutPanelGridX::kCutRow + 1);
  EXPECT_EQ(g.grid.GetColumn(g.grid.GetSelectedIndex())->FieldName(), QStringLiteral("Done"));
  EXPECT_TRUE(g.Done());
}

INSTANTIATE_TEST_SUITE_P(Directions, RowPanelCutRowClicks, ::testing::Bool());

}  // namespace velmora::grid

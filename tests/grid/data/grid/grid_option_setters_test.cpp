// What the grid's own setters do to a grid in use: the options hide or show the open editor and
// keep the current record and column, multi-select going empties the selected records, the
// extended lines and their empty-space look, multi sort marking going, the row settings, the
// flat look and the row-select check boxes; the sum list's notifications; a row sized with the
// mouse in every mode.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include "grid/base/axis/grid_line_params.h"
#include "grid/data/grid/column.h"
#include "grid/base/grid/inplace_edit.h"
#include "grid/data/grid/db_grid_bookmark_list.h"
#include "grid/data/grid/db_grid_selection.h"
#include "grid/data/grid/grid_font_metrics.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/panels/grid_row_panel.h"
#include "grid/data/tools/st_grid_filter.h"
#include "grid/base/edits/combo_box.h"

#include <QFontMetrics>

#include <functional>
#include <stdexcept>

namespace velmora::grid {
namespace {

using memtable_test::AddFields;
using memtable_test::AddRow;

class GridOptionSetters : public ::testing::Test {
 protected:
  void Show(int width = 500, int height = 260) {
    ShowGrid(grid, d.source, width, height);
    d.items.Open();
    grid.setFocus();
    QApplication::processEvents();
  }
  QRect Cell(const char* field, int row) {
    return grid.CellRect(grid.IndicatorOffset() + grid.GetFieldColumns(QString::fromLatin1(field))->Index(), row);
  }
  void ExpectRowsOf(int height) {
    for (int row = grid.TitleOffset(); row < grid.RowCount(); ++row) EXPECT_EQ(grid.GetRowHeights(row), height) << row;
  }

  GridDb d{20};
  RecordingGrid grid;
};

// The editor open on a cell goes with the options that forbid it and comes back with those that
// keep it shown, on the current cell of the same record (row select put the current cell on the
// first column).
TEST_F(GridOptionSetters, EditingOptionsHideOrShowTheOpenEditorOnTheSameCell) {
  Show();
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Cell("Name", 3).center());
  QTest::keyClick(&grid, Qt::Key_F2);
  QApplication::processEvents();
  ASSERT_TRUE(grid.IsEditorVisible());
  const int recNo = d.items.RecNo();

  grid.SetOptions(grid.Options() | dgRowSelect);
  QApplication::processEvents();
  EXPECT_FALSE(grid.IsEditorVisible());
  EXPECT_EQ(d.items.RecNo(), recNo);

  grid.SetOptions((grid.Options() & ~dgRowSelect) | dgEditing | dgAlwaysShowEditor);
  QApplication::processEvents();
  EXPECT_TRUE(grid.IsEditorVisible());
  EXPECT_EQ(d.items.RecNo(), recNo);
  EXPECT_TRUE(grid.InplaceEditor()->geometry().intersects(grid.CellRect(grid.Col(), grid.Row())));

  grid.SetOptions(grid.Options() & ~dgEditing);
  QApplication::processEvents();
  EXPECT_FALSE(grid.IsEditorVisible());
}

// Each option that changes the layout lays the grid out again around the same record and column.
TEST_F(GridOptionSetters, LayoutOptionsKeepTheCurrentRecordAndColumn) {
  Show();
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Cell("Price", 4).center());
  QApplication::processEvents();
  const int recNo = d.items.RecNo();
  const int index = grid.GetSelectedIndex();
  ASSERT_EQ(index, grid.GetFieldColumns(QStringLiteral("Price"))->Index());
  const int wg = MeasureGridFontX(grid.font()).WgHeight;
  for (const TDBGridOptions option :
       {dgTitles, dgIndicator, dgColLines, dgRowLines, dgAlwaysShowSelection, dgTabs, dgColumnResize}) {
    SCOPED_TRACE(int(option));
    for (const bool on : {false, true}) {
      grid.SetOptions(on ? grid.Options() | option : grid.Options() & ~option);
      QApplication::processEvents();
      EXPECT_EQ(d.items.RecNo(), recNo);
      EXPECT_EQ(grid.GetSelectedIndex(), index);
      EXPECT_EQ(grid.TitleOffset(), (grid.Options() & dgTitles) ? 1 : 0);
      EXPECT_EQ(grid.IndicatorOffset(), (grid.Options() & dgIndicator) ? 1 : 0);
      // Without row lines no row carries a line's width.
      EXPECT_EQ(grid.DataRowHeight(), wg + 3 + grid.RowLineWidth());
      ExpectRowsOf(grid.DataRowHeight() + grid.RowLineWidth());
      EXPECT_EQ(grid.Row() - grid.TitleOffset(), grid.CurrentRecordRow());
    }
  }
}

// Multi-select going takes the selected records with it, and the rows show it.
TEST_F(GridOptionSetters, MultiSelectGoingEmptiesTheSelectedRecords) {
  grid.SetOptions(grid.Options() | dgRowSelect | dgMultiSelect);
  Show();
  for (const int row : {2, 4}) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, Cell("Name", row).center());
    QApplication::processEvents();
  }
  ASSERT_EQ(grid.SelectedRows().Count(), 2);
  grid.ClearLog();
  grid.SetOptions(grid.Options() & ~dgMultiSelect);
  EXPECT_EQ(grid.SelectedRows().Count(), 0);
  EXPECT_EQ(grid.Selection().SelectionType(), gstNon);
  EXPECT_TRUE(grid.fullRepaints > 0 || !grid.invalidated.empty());
}

// Extended lines switched by the user's code take the empty space's look along; the base grid's
// lines follow too.
TEST_F(GridOptionSetters, ExtendedLinesTakeTheEmptySpaceLookAlong) {
  Show();
  TDBAxisGridLineParamsX& lines = grid.GridLineParams();
  struct Step {
    const char* what;
    TDrawEmptySpaceStyle before;
    bool on;
    TDrawEmptySpaceStyle after;
  };
  const Step steps[] = {
      {"off from gradient", dessGradiendX, false, dessNonX},
      {"on from none", dessNonX, true, dessGradiendX},
      {"off from solid", dessSolidX, false, dessNonX},
      {"on keeps solid", dessSolidX, true, dessSolidX},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    lines.SetVertEmptySpaceStyle(s.before);
    grid.SetOptionsX(s.on ? grid.OptionsX() | dghExtendVertLines : grid.OptionsX() & ~dghExtendVertLines);
    EXPECT_EQ(lines.VertEmptySpaceStyle(), s.after);
    EXPECT_EQ(bool(grid.GridOptions() & goExtendVertLines), s.on);
    // Another option later keeps the base grid's lines as they are.
    grid.SetOptions(grid.Options() ^ dgTabs);
    EXPECT_EQ(bool(grid.GridOptions() & goExtendVertLines), s.on);
  }
}

// Multi sort marking going: the primary sort column keeps its marker, the others lose theirs.
TEST_F(GridOptionSetters, MultiSortMarkingGoingLeavesThePrimaryMarker) {
  Show();
  grid.SetOptionsX(grid.OptionsX() | dghMultiSortMarking);
  const char* names[] = {"Qty", "Name", "Price"};
  for (const char* name : names) grid.GetFieldColumns(QString::fromLatin1(name))->Title().SetSortMarker(smDownX);
  ASSERT_EQ(grid.SortMarkedColumns().Count(), 3);
  grid.SetOptionsX(grid.OptionsX() & ~dghMultiSortMarking);
  EXPECT_EQ(grid.GetFieldColumns(QStringLiteral("Qty"))->Title().SortMarker(), smDownX);
  EXPECT_EQ(grid.GetFieldColumns(QStringLiteral("Name"))->Title().SortMarker(), smNoneX);
  EXPECT_EQ(grid.GetFieldColumns(QStringLiteral("Price"))->Title().SortMarker(), smNoneX);
  ASSERT_EQ(grid.SortMarkedColumns().Count(), 1);
  EXPECT_EQ(grid.SortMarkedColumns().GetColumn(0), grid.GetFieldColumns(QStringLiteral("Qty")));
}

// The flat look and the row settings give every data row the height they measure.
TEST_F(GridOptionSetters, FlatLookAndRowSettingsSizeEveryRow) {
  Show();
  const GridFontMetricsX m = MeasureGridFontX(grid.font());
  const int line = grid.RowLineWidth();
  grid.SetFlat(true);
  QApplication::processEvents();
  EXPECT_EQ(grid.DataRowHeight(), m.WgHeight + 1 + line);
  ExpectRowsOf(grid.DataRowHeight() + line);
  grid.SetFlat(false);
  QApplication::processEvents();
  EXPECT_EQ(grid.DataRowHeight(), m.WgHeight + 3 + line);
  ExpectRowsOf(grid.DataRowHeight() + line);
  grid.SetRowLines(-3);
  EXPECT_EQ(grid.RowLines(), 0);
  grid.SetRowHeight(30);
  QApplication::processEvents();
  EXPECT_EQ(grid.DataRowHeight(), 30);
  ExpectRowsOf(30 + line);
  EXPECT_EQ(grid.RowCount() - grid.TitleOffset(), grid.DataLinkX().BufferCount());
}

// Row-select check boxes alone keep an indicator column: the digit and the box wide.
TEST_F(GridOptionSetters, CheckBoxesAloneKeepTheIndicatorColumn) {
  Show();
  grid.SetIndicatorOptions(gioShowRowselCheckboxesX);
  QApplication::processEvents();
  EXPECT_FALSE(grid.Options() & dgIndicator);
  EXPECT_EQ(grid.IndicatorOffset(), 1);
  const int box = grid.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &grid);
  EXPECT_EQ(grid.GetColWidths(0), MeasureGridFontX(SmallerByOnePointX(grid.font())).ZeroWidth + box);
  grid.SetOptions(grid.Options() | dgIndicator);
  EXPECT_EQ(grid.IndicatorOptions(), gioShowRowselCheckboxesX | gioShowRowIndicatorX);
}

// The sum list's recalculation reaches the grid's events with the sum list as the sender.
TEST_F(GridOptionSetters, SumListRecalculationReachesTheGridsEvents) {
  Show();
  std::vector<std::pair<const char*, TDBGridXSumList*>> heard;
  grid.OnSumListRecalcAll = [&](TDBGridXSumList* sender) { heard.emplace_back("recalc", sender); };
  grid.OnSumListAfterRecalcAll = [&](TDBGridXSumList* sender) { heard.emplace_back("after", sender); };
  grid.SumList().SetActive(true);
  grid.RecalcFooterSums();
  ASSERT_GE(heard.size(), 2u);
  EXPECT_STREQ(heard[heard.size() - 2].first, "recalc");
  EXPECT_STREQ(heard.back().first, "after");
  for (const auto& [what, sender] : heard) EXPECT_EQ(sender, &grid.SumList()) << what;
}

// One row sized with the mouse sizes them all, with or without titles, over a query and over an
// in-memory table.
TEST(GridRowSizing, OneRowSizedWithTheMouseSizesAllInEveryMode) {
  GridDb db(30);
  db.items.Open();
  TMemTableDataX data;
  AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Name", mfcString, ftWideString, 20}});
  for (int id = 1; id <= 30; ++id) AddRow(data, {id, "n"});
  MemTableDataSet table{&data};
  table.Open();
  DataSource tableSource;
  tableSource.SetDataSet(&table);
  const std::pair<const char*, DataSource*> modes[] = {{"query", &db.source}, {"in-memory", &tableSource}};
  for (const auto& [mode, source] : modes) {
    for (const bool titles : {true, false}) {
      SCOPED_TRACE(std::string(mode) + (titles ? " with titles" : " without titles"));
      RecordingGrid grid;
      grid.SetRowSizingAllowed(true);
      if (!titles) grid.SetOptions(grid.Options() & ~dgTitles);
      ShowGrid(grid, *source, 400, 260);
      const int before = grid.DataRowHeight();
      const int first = grid.TitleOffset();
      const QRect cell = grid.CellRect(0, first + 1);
      const QPoint from(cell.center().x(), cell.bottom() + 1);
      QWidget* view = grid.viewport();
      QTest::mousePress(view, Qt::LeftButton, {}, from);
      QTest::mouseMove(view, from + QPoint(0, 10));
      QTest::mouseRelease(view, Qt::LeftButton, {}, from + QPoint(0, 10));
      QApplication::processEvents();
      EXPECT_EQ(grid.RowLines(), 0);
      EXPECT_EQ(grid.DataRowHeight(), before + 10);
      EXPECT_EQ(grid.RowHeight(), before + 10);
      for (int row = first; row < grid.RowCount(); ++row)
        EXPECT_EQ(grid.GetRowHeights(row), grid.DataRowHeight() + grid.RowLineWidth()) << row;
      // The next layout keeps the height.
      grid.SetOptionsX(grid.OptionsX() ^ dghRowHighlight);
      QApplication::processEvents();
      EXPECT_EQ(grid.DataRowHeight(), before + 10);
      EXPECT_EQ(grid.GetRowHeights(first + 2), before + 10 + grid.RowLineWidth());
      // The record window holds the whole rows that fit.
      if (source == &db.source) {
        EXPECT_EQ(grid.RowCount() - first, grid.DataLinkX().BufferCount());
      }
      // The vertical bar is the one a grid given that height from the start shows.
      RecordingGrid given;
      given.SetRowHeight(grid.RowHeight());
      if (!titles) given.SetOptions(given.Options() & ~dgTitles);
      ShowGrid(given, *source, 400, 260);
      const QScrollBar* bar = grid.verticalScrollBar();
      const QScrollBar* givenBar = given.verticalScrollBar();
      EXPECT_EQ(bar->isVisible(), givenBar->isVisible());
      EXPECT_EQ(bar->maximum(), givenBar->maximum());
      EXPECT_EQ(bar->pageStep(), givenBar->pageStep());
      EXPECT_EQ(bar->value(), givenBar->value());
    }
  }
}

// A title dragged to another place, left to right and right to left: the handler hears column
// indexes, and the filter row's open editor stays on the column it filters, which stays current.
TEST(GridColumnMoved, ADraggedTitleMovesItsColumnAndTheOpenFilterEditorStays) {
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
    GridDb d(10);
    d.items.Open();
    RecordingGrid grid;
    grid.setLayoutDirection(direction);
    grid.STFilter().SetVisible(true);
    ShowGrid(grid, d.source, 500, 260);
    for (int i = 0; i < grid.Columns().Count(); ++i) grid.GetColumn(i)->SetWidth(90);
    QApplication::processEvents();
    std::vector<std::pair<int, int>> moves;
    grid.OnColumnMoved = [&](TCustomDBGridX*, int from, int to) { moves.emplace_back(from, to); };
    TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
    TColumnX* price = grid.GetFieldColumns(QStringLiteral("Price"));
    const auto rect = [&](TColumnX* column, int row) { return grid.CellRect(grid.IndicatorOffset() + column->Index(), row); };
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, rect(name, 1).center());
    QApplication::processEvents();
    ASSERT_TRUE(grid.STFilter().FilterEditActive());
    ASSERT_EQ(grid.STFilter().FilterEditColumn(), name->Index());

    // Price's title, pressed near its top, dragged onto ID's place.
    const QRect title = rect(price, 0);
    const QPoint from(title.center().x(), title.top() + 4);
    const QRect target = rect(grid.GetColumn(0), 0);
    const QPoint to(direction == Qt::LeftToRight ? target.left() + 2 : target.right() - 2, from.y());
    QWidget* view = grid.viewport();
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    QTest::mouseMove(view, from + QPoint(direction == Qt::LeftToRight ? -10 : 10, 0));
    ASSERT_EQ(grid.GridState(), TGridStateX::ColMoving);
    QTest::mouseMove(view, to);
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.MovePos() == grid.IndicatorOffset(); }));
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    QApplication::processEvents();

    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0], std::make_pair(2, 0));
    EXPECT_EQ(grid.ColumnNames(), (QStringList{"Price", "ID", "Name", "Qty"}));
    ASSERT_TRUE(grid.STFilter().FilterEditActive());
    EXPECT_EQ(grid.STFilter().FilterEditColumn(), name->Index());
    EXPECT_EQ(grid.GetSelectedIndex(), name->Index());
    ASSERT_NE(grid.STFilter().FilterEdit(), nullptr);
    EXPECT_TRUE(grid.STFilter().FilterEdit()->geometry().intersects(rect(name, 1)));
  }
}

// Over an in-memory table whose rows fit their text: the fitting switched on and off and the row
// settings changed size every row again, in a shown grid and in one hidden while they change.
TEST(GridFittedRowSettings, FittingAndRowSettingsResizeEveryRow) {
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "changed while hidden" : "changed while shown");
    TMemTableDataX data;
    AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Name", mfcString, ftWideString, 200}});
    const QString words = QStringLiteral("several words that wrap over lines");
    for (int id = 1; id <= 6; ++id) AddRow(data, {id, id == 2 ? words : QStringLiteral("n")});
    MemTableDataSet table{&data};
    table.Open();
    DataSource source;
    source.SetDataSet(&table);
    RecordingGrid grid;
    ShowGrid(grid, source, 400, 300);
    TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
    name->SetWordWrap(true);
    name->SetWidth(80);
    QApplication::processEvents();
    const int first = grid.TitleOffset();
    const auto expectPlainRows = [&](const char* when) {
      for (const int row : {first, first + 2, first + 5})
        EXPECT_EQ(grid.GetCellRowHeights(row), grid.DataRowHeight()) << when << " row " << row;
    };
    const auto change = [&](const std::function<void()>& f) {
      if (hidden) grid.hide();
      f();
      if (hidden) grid.show();
      QApplication::processEvents();
    };
    change([&] { grid.SetOptionsX(grid.OptionsX() | dghAutoFitRowHeight); });
    EXPECT_GT(grid.GetCellRowHeights(first + 1), grid.DataRowHeight()) << "fitting on";
    expectPlainRows("fitting on");
    change([&] { grid.SetRowLines(3); });
    const QFontMetrics m(grid.font());
    EXPECT_GE(grid.DataRowHeight(), 3 * m.height() - 3);
    expectPlainRows("three lines");
    change([&] { grid.SetRowLines(0); });
    expectPlainRows("lines back to none");
    change([&] { grid.SetOptions(grid.Options() & ~dgRowLines); });
    expectPlainRows("row lines off");
    change([&] { grid.SetOptionsX(grid.OptionsX() & ~dghAutoFitRowHeight); });
    EXPECT_EQ(grid.GetCellRowHeights(first + 1), grid.DataRowHeight()) << "fitting off";
    expectPlainRows("fitting off");
  }
}

// Another data source for the grid: its selected records go, and the footer counts the new
// dataset's records; none counts nothing.
TEST(GridDataSourceSwitch, TheSelectionGoesAndTheSumsFollowTheNewDataset) {
  GridDb many(12), few(3);
  many.items.Open();
  few.items.Open();
  RecordingGrid grid;
  grid.SetOptions(grid.Options() | dgRowSelect | dgMultiSelect);
  grid.SetFooterRowCount(1);
  // Columns of the grid's own: they stay when the dataset changes.
  for (const char* field : {"ID", "Name"}) grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(field));
  grid.GetFieldColumns(QStringLiteral("Name"))->Footer().SetValueType(fvtCount);
  ShowGrid(grid, many.source, 500, 300);
  grid.SumList().SetActive(true);
  QApplication::processEvents();
  const auto count = [&] {
    QString text;
    grid.GetFooterValue(0, grid.GetFieldColumns(QStringLiteral("Name")), text);
    return text;
  };
  EXPECT_EQ(count(), QStringLiteral("12"));
  for (const int row : {1, 3})
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier,
                      grid.CellRect(grid.IndicatorOffset() + 1, row).center());
  ASSERT_EQ(grid.SelectedRows().Count(), 2);
  grid.SetDataSource(&few.source);
  QApplication::processEvents();
  EXPECT_EQ(grid.SelectedRows().Count(), 0);
  EXPECT_EQ(count(), QStringLiteral("3"));
  grid.SetDataSource(nullptr);
  QApplication::processEvents();
  EXPECT_EQ(grid.SumList().GetDataSet(), nullptr);
}

// The always-shown editor turned on while the filter row's editor has the focus leaves that
// editor in use; turned on or editing turned off while the grid is hidden, the grid shown again
// has the editor on its current cell, or none.
TEST_F(GridOptionSetters, AlwaysShownEditorMindsTheFilterEditorAndAHiddenGrid) {
  grid.STFilter().SetVisible(true);
  Show();
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, Cell("Name", 1).center());
  QApplication::processEvents();
  ASSERT_TRUE(grid.STFilter().FilterEditActive());
  QWidget* filterFocus = QApplication::focusWidget();
  ASSERT_NE(filterFocus, nullptr);
  grid.SetOptions(grid.Options() | dgAlwaysShowEditor);
  QApplication::processEvents();
  EXPECT_TRUE(grid.STFilter().FilterEditActive());
  EXPECT_EQ(QApplication::focusWidget(), filterFocus);
  EXPECT_FALSE(grid.IsEditorVisible());

  // The user leaves the filter row for a data cell: the cell editor comes.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, Cell("Price", 3).center());
  QApplication::processEvents();
  ASSERT_TRUE(grid.IsEditorVisible());

  grid.hide();
  grid.SetOptions(grid.Options() & ~dgEditing);
  grid.show();
  QApplication::processEvents();
  EXPECT_FALSE(grid.IsEditorVisible());

  grid.hide();
  grid.SetOptions(grid.Options() | dgEditing);
  grid.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid.IsEditorVisible(); }));
  EXPECT_TRUE(grid.InplaceEditor()->geometry().intersects(grid.CellRect(grid.Col(), grid.Row())));
  EXPECT_EQ(grid.Col() - grid.IndicatorOffset(), grid.GetFieldColumns(QStringLiteral("Price"))->Index());
}

// A selection handler that raises while multi-select goes: the options the grid reports and the
// ones it works by stay one set, whichever it is.
TEST_F(GridOptionSetters, ARaisingSelectionHandlerLeavesTheOptionsInOnePiece) {
  grid.SetOptions(grid.Options() | dgRowSelect | dgMultiSelect);
  Show();
  for (const int row : {2, 4}) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, Cell("Name", row).center());
    QApplication::processEvents();
  }
  ASSERT_EQ(grid.SelectedRows().Count(), 2);
  grid.OnSelectionChanged = [](TCustomDBGridX*) { throw std::runtime_error("refused"); };
  const TDBGridOptions before = grid.Options();
  const TDBGridOptions wanted = before & ~(dgMultiSelect | dgTabs | dgRowSelect);
  try {
    grid.SetOptions(wanted);
  } catch (const std::exception&) {
  }
  grid.OnSelectionChanged = nullptr;
  const TDBGridOptions now = grid.Options();
  EXPECT_TRUE(now == before || now == wanted);
  EXPECT_EQ(bool(grid.GridOptions() & goRowSelect), bool(now & dgRowSelect));
  EXPECT_EQ(bool(grid.GridOptions() & goTabs), bool(now & dgTabs));
  EXPECT_EQ(grid.SelectedRows().Count() == 0, !(now & dgMultiSelect));
}

// The indicator column coming, going or widening and the title row going and coming under an
// editor holding typed text, left to right and right to left: the editor stays on its cell with
// the text.
TEST(GridIndicatorUnderTheEditor, TheEditorKeepsItsCellAndText) {
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
    GridDb d(200);
    d.items.Open();
    RecordingGrid grid;
    grid.setLayoutDirection(direction);
    ShowGrid(grid, d.source, 500, 260);
    grid.setFocus();
    TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
    const auto cell = [&] { return grid.CellRect(grid.IndicatorOffset() + name->Index(), grid.Row()); };
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(grid.IndicatorOffset() + name->Index(), 2).center());
    QTest::keyClick(&grid, Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed"));
    QApplication::processEvents();
    ASSERT_TRUE(grid.IsEditorVisible());
    const QString text = grid.InplaceEditor()->Text();
    ASSERT_TRUE(text.endsWith(QStringLiteral("typed")));
    struct Step {
      const char* what;
      std::function<void()> change;
    };
    const Step steps[] = {
        {"row indicator off first", [&] { grid.SetOptions(grid.Options() & ~dgIndicator); }},
        {"row indicator on first", [&] { grid.SetOptions(grid.Options() | dgIndicator); }},
        {"record numbers on", [&] { grid.SetOptionsX(grid.OptionsX() | dghShowRecNo); }},
        {"row indicator off", [&] { grid.SetOptions(grid.Options() & ~dgIndicator); }},
        {"no indicator at all", [&] { grid.SetIndicatorOptions(0); }},
        {"check boxes only", [&] { grid.SetIndicatorOptions(gioShowRowselCheckboxesX); }},
        {"row indicator back", [&] { grid.SetOptions(grid.Options() | dgIndicator); }},
        {"titles off", [&] { grid.SetOptions(grid.Options() & ~dgTitles); }},
        {"titles back", [&] { grid.SetOptions(grid.Options() | dgTitles); }},
    };
    for (const Step& s : steps) {
      SCOPED_TRACE(s.what);
      s.change();
      QApplication::processEvents();
      ASSERT_TRUE(grid.IsEditorVisible());
      EXPECT_EQ(grid.GetSelectedIndex(), name->Index());
      EXPECT_EQ(grid.InplaceEditor()->Text(), text);
      EXPECT_TRUE(cell().contains(grid.InplaceEditor()->geometry().center())) << cell().x() << " "
                                                                            << grid.InplaceEditor()->geometry().x();
    }
  }
}

// A grid that counts its layout passes.
class LayoutCountingGrid : public RecordingGrid {
 public:
  int layouts = 0;

 protected:
  void InternalLayout() override {
    ++layouts;
    RecordingGrid::InternalLayout();
  }
};

// Setters given the value they hold lay nothing out; options that change no layout lay nothing
// out; inside an update bracket the changes lay the grid out once, when it closes.
TEST(GridSetterLayouts, UnchangedValuesAndPlainOptionsLayNothingOutAndABracketLaysOutOnce) {
  GridDb d(20);
  d.items.Open();
  LayoutCountingGrid grid;
  ShowGrid(grid, d.source, 500, 260);
  struct Case {
    const char* what;
    std::function<void()> set;
    int layouts;
  };
  const Case cases[] = {
      {"same options", [&] { grid.SetOptions(grid.Options()); }, 0},
      {"same extended options", [&] { grid.SetOptionsX(grid.OptionsX()); }, 0},
      {"same indicator options", [&] { grid.SetIndicatorOptions(grid.IndicatorOptions()); }, 0},
      {"same row height", [&] { grid.SetRowHeight(grid.RowHeight()); }, 0},
      {"same row lines", [&] { grid.SetRowLines(grid.RowLines()); }, 0},
      {"same footer rows", [&] { grid.SetFooterRowCount(grid.FooterRowCount()); }, 0},
      {"negative footer rows", [&] { grid.SetFooterRowCount(-2); }, 0},
      {"same row sizing", [&] { grid.SetRowSizingAllowed(grid.RowSizingAllowed()); }, 0},
      {"Tab moves", [&] { grid.SetOptions(grid.Options() ^ dgTabs); }, 0},
      {"confirm delete", [&] { grid.SetOptions(grid.Options() ^ dgConfirmDelete); }, 0},
      {"cancel on exit", [&] { grid.SetOptions(grid.Options() ^ dgCancelOnExit); }, 0},
      {"multi-select", [&] { grid.SetOptions(grid.Options() ^ dgMultiSelect); }, 0},
      {"column lines", [&] { grid.SetOptions(grid.Options() ^ dgColLines); }, 1},
      {"always show selection", [&] { grid.SetOptions(grid.Options() ^ dgAlwaysShowSelection); }, 1},
      {"row highlight", [&] { grid.SetOptionsX(grid.OptionsX() ^ dghRowHighlight); }, 1},
      {"three changes in a bracket",
       [&] {
         grid.BeginUpdate();
         grid.SetOptions(grid.Options() ^ dgTitles);
         grid.SetRowHeight(grid.RowHeight() + 20);
         grid.SetOptionsX(grid.OptionsX() ^ dghShowRecNo);
         grid.EndUpdate();
       },
       1},
  };
  for (const Case& c : cases) {
    grid.layouts = 0;
    c.set();
    QApplication::processEvents();
    EXPECT_EQ(grid.layouts, c.layouts) << c.what;
  }
}

// A title row or a filter row going makes its row a data row: with a row height of the grid's
// own it takes that height like every other data row, over a query and over an in-memory table.
TEST(GridFixedRowsGoing, TheirRowsTakeTheDataRowHeight) {
  GridDb db(30);
  db.items.Open();
  TMemTableDataX data;
  AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Name", mfcString, ftWideString, 20}});
  for (int id = 1; id <= 30; ++id) AddRow(data, {id, "n"});
  MemTableDataSet table{&data};
  table.Open();
  DataSource tableSource;
  tableSource.SetDataSet(&table);
  struct Case {
    const char* what;
    bool filterRow;
    std::function<void(RecordingGrid&)> change;
  };
  const Case cases[] = {
      {"titles off", false, [](RecordingGrid& g) { g.SetOptions(g.Options() & ~dgTitles); }},
      {"filter row off", true, [](RecordingGrid& g) { g.STFilter().SetVisible(false); }},
      {"titles and filter row off", true,
       [](RecordingGrid& g) {
         g.SetOptions(g.Options() & ~dgTitles);
         g.STFilter().SetVisible(false);
       }},
  };
  const std::pair<const char*, DataSource*> modes[] = {{"query", &db.source}, {"in-memory", &tableSource}};
  for (const auto& [mode, source] : modes) {
    for (const Case& c : cases) {
      for (const bool shown : {false, true}) {
        SCOPED_TRACE(std::string(mode) + ", " + c.what + (shown ? " when shown" : " before showing"));
        RecordingGrid grid;
        grid.SetRowHeight(28);
        if (c.filterRow) grid.STFilter().SetVisible(true);
        if (!shown) c.change(grid);
        ShowGrid(grid, *source, 400, 260);
        if (shown) c.change(grid);
        QApplication::processEvents();
        ASSERT_EQ(grid.TitleOffset(), (grid.Options() & dgTitles) ? 1 : 0);
        EXPECT_EQ(grid.DataRowHeight(), 28);
        for (int row = grid.TitleOffset(); row < grid.RowCount(); ++row)
          EXPECT_EQ(grid.GetRowHeights(row), 28 + grid.RowLineWidth()) << row;
      }
    }
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// The editor with typed text on the Price column under the indicator column or the title row
// coming and going: with frozen columns, right to left, as row panels and on the last row that
// fits, it stays open on the same record and column with the text, over the cell it edits.
TEST(GridLayoutUnderTheEditor, TheEditorStaysOnItsRecordAndColumn) {
  struct Case {
    const char* name;
    Qt::LayoutDirection direction;
    int frozen;
    bool rowPanel;
    bool lastRow;  // the current record on the last row that fits with the titles off
    bool inMemory;
  };
  const Case cases[] = {
      {"frozen columns", Qt::LeftToRight, 2, false, false, false},
      {"frozen columns right to left", Qt::RightToLeft, 2, false, false, false},
      {"row panels", Qt::LeftToRight, 0, true, false, false},
      {"row panels right to left", Qt::RightToLeft, 0, true, false, false},
      {"last row", Qt::LeftToRight, 0, false, true, false},
      {"last row, frozen, right to left", Qt::RightToLeft, 1, false, true, false},
      {"in-memory, frozen columns", Qt::LeftToRight, 2, false, false, true},
      {"in-memory, row panels right to left", Qt::RightToLeft, 0, true, false, true},
      {"in-memory, last row", Qt::LeftToRight, 0, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridDb d(200);
    d.items.Open();
    TMemTableDataX data;
    AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Name", mfcString, ftWideString, 20}, {"Price", mfcNumeric, ftFloat}});
    for (int id = 1; id <= 200; ++id) AddRow(data, {id, "n", id + 0.5});
    MemTableDataSet table{&data};
    table.Open();
    DataSource tableSource;
    tableSource.SetDataSet(&table);
    DataSet& ds = c.inMemory ? static_cast<DataSet&>(table) : d.items;
    RecordingGrid grid;
    grid.setLayoutDirection(c.direction);
    if (c.rowPanel) grid.RowPanel().SetActive(true);
    ShowGrid(grid, c.inMemory ? tableSource : d.source, 500, 260);
    grid.SetFrozenCols(c.frozen);
    grid.setFocus();
    QApplication::processEvents();
    TColumnX* price = grid.GetFieldColumns(QStringLiteral("Price"));
    const auto cellRect = [&] {
      if (!c.rowPanel) return grid.CellRect(grid.IndicatorOffset() + price->Index(), grid.Row());
      return grid.CellRect(grid.Col(), grid.Row());
    };
    if (c.lastRow) {
      grid.SetOptions(grid.Options() & ~dgTitles);
      QApplication::processEvents();
    }
    const int row = c.lastRow ? grid.TopRow() + grid.VisibleDataRowCount() - 1 : grid.TitleOffset() + 2;
    // Row panel cells are laid out left to right and shown mirrored right to left.
    const auto panelCell = [&](int at) {
      const TGridRowPanelX& panel = grid.RowPanel();
      const QPoint middle = price->InRow.DataRect().center();
      const int x = grid.UseRightToLeftAlignment() ? panel.Layout().Width - 1 - middle.x() : middle.x();
      return QPoint(panel.PanelOrigin(at).x() + x, panel.PanelOrigin(at).y() + middle.y());
    };
    const QPoint at = c.rowPanel ? panelCell(row) : grid.CellRect(grid.IndicatorOffset() + price->Index(), row).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    ASSERT_EQ(grid.GetSelectedIndex(), price->Index());
    QTest::keyClick(&grid, Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
    QApplication::processEvents();
    ASSERT_TRUE(grid.IsEditorVisible());
    const QString text = grid.InplaceEditor()->Text();
    const qint64 id = ds.FieldByName(QStringLiteral("ID"))->AsLargeInt();
    struct Step {
      const char* what;
      std::function<void()> change;
    };
    const Step steps[] = {
        {"titles on", [&] { grid.SetOptions(grid.Options() | dgTitles); }},
        {"indicator off", [&] { grid.SetOptions(grid.Options() & ~dgIndicator); }},
        {"titles off", [&] { grid.SetOptions(grid.Options() & ~dgTitles); }},
        {"indicator on", [&] { grid.SetOptions(grid.Options() | dgIndicator); }},
        {"titles back", [&] { grid.SetOptions(grid.Options() | dgTitles); }},
    };
    for (const Step& s : steps) {
      SCOPED_TRACE(s.what);
      s.change();
      QApplication::processEvents();
      EXPECT_EQ(ds.FieldByName(QStringLiteral("ID"))->AsLargeInt(), id);
      EXPECT_EQ(grid.GetSelectedIndex(), price->Index());
      const bool open = grid.IsEditorVisible();
      EXPECT_TRUE(open);
      if (!open) break;
      EXPECT_EQ(grid.InplaceEditor()->Text(), text);
      EXPECT_TRUE(cellRect().contains(grid.InplaceEditor()->geometry().center()));
    }
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// Footer rows taller than a record's row going, fewer or none: the rows the records take over
// have a record's height.
TEST_F(GridOptionSetters, FooterRowsGoneLeaveRecordRowsOfTheirHeight) {
  Show();
  const int standard = grid.GetRowHeights(grid.TitleOffset());
  grid.SetFooterRowCount(3);
  TFontX big = grid.FooterParams().Font();
  big.Font.setPointSizeF(big.Font.pointSizeF() * 3);
  grid.FooterParams().SetFont(big);
  QApplication::processEvents();
  ASSERT_GT(grid.GetRowHeights(grid.RowCount()), standard);
  for (const int left : {1, 0}) {
    SCOPED_TRACE(left);
    const int rowsBefore = grid.RowCount();
    grid.SetFooterRowCount(left);
    QApplication::processEvents();
    ASSERT_GT(grid.RowCount(), rowsBefore);
    ExpectRowsOf(standard);
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// Taller rows, more lines a row and a footer row each leave fewer rows: the record edited on the
// last row moves up, and the editor goes with it, text and all, over the cell it edits.
TEST(GridRowsUnderTheEditor, FewerRowsMoveTheEditorUpWithItsRecord) {
  GridDb d(200);
  d.items.Open();
  RecordingGrid grid;
  ShowGrid(grid, d.source, 500, 260);
  grid.setFocus();
  QApplication::processEvents();
  TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
  const int last = grid.TopRow() + grid.VisibleDataRowCount() - 1;
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(grid.IndicatorOffset() + name->Index(), last).center());
  QTest::keyClick(&grid, Qt::Key_F2);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
  QApplication::processEvents();
  ASSERT_TRUE(grid.IsEditorVisible());
  const QString text = grid.InplaceEditor()->Text();
  const qint64 id = d.F("ID")->AsLargeInt();
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"taller rows", [&] { grid.SetRowHeight(grid.GetRowHeights(grid.TitleOffset()) + 12); }},
      {"two lines a row", [&] { grid.SetRowLines(2); }},
      {"a footer row", [&] { grid.SetFooterRowCount(1); }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const int rowBefore = grid.Row();
    s.change();
    QApplication::processEvents();
    EXPECT_LT(grid.Row(), rowBefore);
    EXPECT_EQ(d.F("ID")->AsLargeInt(), id);
    EXPECT_EQ(grid.GetSelectedIndex(), name->Index());
    ASSERT_TRUE(grid.IsEditorVisible());
    EXPECT_EQ(grid.InplaceEditor()->Text(), text);
    EXPECT_TRUE(grid.CellRect(grid.Col(), grid.Row()).contains(grid.InplaceEditor()->geometry().center()));
  }
}

}  // namespace
}  // namespace velmora::grid

// The data grid's test bench: a real SQLite file with an items table behind a query dataset and
// a data source, and a grid that records the repaint requests of its record window; such a grid in
// a window above a line edit, or shown with its Name and Price columns for the painting tests;
// lookup columns showing a list's titles; a column selected by its title; columns fitted into a
// width, case by case; and where a scroll bar's parts are painted.
#pragma once

#include "grid/base/axis/lookup_data.h"
#include "grid/base/tools/color.h"
#include "grid/data/grid/column.h"
#include "grid/data/grid/column_widths.h"
#include "grid/data/grid/db_grid.h"
#include "grid/data/grid/grid_sum_list.h"

#include "data/data_source.h"
#include "data/field.h"
#include "data/sqlite_query_dataset.h"
#include "foundation/store/sql_connection.h"
#include "tests/data/sqlite_test_db.h"
#include "tests/support/active_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace velmora::grid {

class RecordingGrid : public TDBGridX {
 public:
  // The rectangle the paint pass gives a cell.
  using TDBGridX::CalcCellDrawRect;
  std::vector<QRect> invalidated;
  std::vector<std::pair<int, QRect>> scrolled;
  int fullRepaints = 0;
  void ClearLog() {
    invalidated.clear();
    scrolled.clear();
    fullRepaints = 0;
  }
  void InvalidateArea(const QRect& rect) override {
    if (!rect.isEmpty()) invalidated.push_back(rect);
    TDBGridX::InvalidateArea(rect);
  }
  void InvalidateAllRows() override {
    ++fullRepaints;
    TDBGridX::InvalidateAllRows();
  }
  void ScrollRows(int dy, const QRect& rect) override {
    scrolled.emplace_back(dy, rect);
    TDBGridX::ScrollRows(dy, rect);
  }
  // The record a data row shows, read through the row-read bracket.
  qint64 IdAtRow(int row) {
    ScopedRowReadX read(*this, row - TitleOffset());
    return DataLinkX().GetDataSet()->FieldByName(QStringLiteral("ID"))->AsLargeInt();
  }
  QStringList ColumnNames() {
    QStringList names;
    for (int i = 0; i < Columns().Count(); ++i) names << GetColumn(i)->FieldName();
    return names;
  }
};

// items(ID, Name, Price, Qty): n records, ID i, Name "item i", Price i + 0.5, Qty i (Null for
// every fifth).
class GridDb {
 public:
  explicit GridDb(int records = 0) {
    db.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY, Name VARCHAR(40), Price REAL, Qty INTEGER)"));
    Fill(records);
    items.SetSql(QStringLiteral("SELECT ID, Name, Price, Qty FROM items ORDER BY ID"));
    source.SetDataSet(&items);
  }
  void Fill(int records) {
    if (records <= 0) return;
    db.Exec(QStringLiteral("BEGIN"));
    for (int i = 1; i <= records; ++i) {
      db.Exec(QStringLiteral("INSERT INTO items VALUES (?,?,?,?)"),
              {Variant(i), Variant(QStringLiteral("item %1").arg(i)), Variant(i + 0.5),
               i % 5 == 0 ? Variant::Null() : Variant(i)});
    }
    db.Exec(QStringLiteral("COMMIT"));
  }
  Field* F(const char* name) { return items.FieldByName(QString::fromLatin1(name)); }

  SqliteTestDb db;
  SqliteQueryDataSet items{db.Main()};
  DataSource source;
};

// A query that cannot number its records.
class UnsequencedQuery : public SqliteQueryDataSet {
 public:
  using SqliteQueryDataSet::SqliteQueryDataSet;
  bool IsSequenced() const override { return false; }
};

// A grid of a given client size on the source, shown.
inline void ShowGrid(RecordingGrid& grid, DataSource& source, int width = 400, int height = 220) {
  grid.resize(width, height);
  grid.SetDataSource(&source);
  // Active and focused, as the desktop shows a window the user opened.
  EXPECT_TRUE(ShowActive(&grid));
  QApplication::processEvents();
}

// A 500-wide window holding a grid over `records` opened items above a line edit that takes the
// focus from it; the test sets the grid up, then shows the window.
struct GridAboveALineEdit {
  GridAboveALineEdit(int records, int height) : d(records) {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    layout->addWidget(other);
    window.resize(500, height);
    grid->SetDataSource(&d.source);
    d.items.Open();
  }

  GridDb d;
  QWidget window;
  RecordingGrid* grid = new RecordingGrid;  // owned by the window
  QLineEdit* other = new QLineEdit;
};

// Thirty items shown in a grid of the given size with the Name column 150 wide: the base of the
// cell painting tests, with where a column's cell stands.
class ShownNameAndPrice : public ::testing::Test {
 protected:
  void ShowNameAndPrice(int width, int height) {
    ShowGrid(grid, d.source, width, height);
    d.items.Open();
    name = grid.GetFieldColumns(QStringLiteral("Name"));
    price = grid.GetFieldColumns(QStringLiteral("Price"));
    name->SetWidth(150);
    QApplication::processEvents();
  }
  QRect Cell(TColumnX* column, int row) { return grid.CellRect(grid.IndicatorOffset() + column->Index(), row); }

  GridDb d{30};
  RecordingGrid grid;
  TColumnX* name = nullptr;
  TColumnX* price = nullptr;
};

// A click low on a column's title, which selects the column: its title cell, the inside of its
// footer cell, and the colour selected fixed cells wear in the dark look.
struct SelectedColumn {
  QRect title, footer;
  QColor dark;
};
inline SelectedColumn SelectByTitle(RecordingGrid& grid, TColumnX* column) {
  const auto cell = [&](int row) { return grid.CellRect(grid.IndicatorOffset() + column->Index(), row); };
  const QRect title = cell(0);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(title.center().x(), title.bottom() - 2));
  return {title, cell(grid.RowCount()).adjusted(2, 2, -2, -2),
          ToQColor(MixColorsX(TColor::Rgb(0x40, 0x40, 0x40), clHighlight, 63), &grid.palette())};
}

// The column shows the Title of the list's row whose `listKey` field equals the record's `key`
// field.
inline TDBLookupDataX& ShowTitlesOf(TColumnX* column, const char* key, DataSet& list, const char* listKey = "Code") {
  TDBLookupDataX& lookup = column->LookupParams();
  lookup.SetKeyFieldNames(QString::fromLatin1(key));
  lookup.SetLookupDataSet(&list);
  lookup.SetLookupKeyFieldNames(QString::fromLatin1(listKey));
  lookup.SetLookupDisplayFieldName(QStringLiteral("Title"));
  return lookup;
}

// Columns ID and Qty, Qty showing the Title of the kinds row whose Code is the item's Qty.
inline TColumnX* AddIdAndKindColumns(RecordingGrid& grid, DataSet& kinds) {
  for (const char* name : {"ID", "Qty"}) grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(name));
  TColumnX* kind = grid.GetColumn(1);
  ShowTitlesOf(kind, "Qty", kinds);
  return kind;
}

// A click on the first record's Qty cell, F2 to edit it and Ctrl+Down in the editor to step its
// value, then a paint.
inline void StepTheFirstKind(RecordingGrid& grid) {
  const QRect cell = grid.CellRect(grid.IndicatorOffset() + 1, grid.TitleOffset());
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  QTest::keyClick(&grid, Qt::Key_F2);
  QApplication::processEvents();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::ControlModifier);
  QApplication::processEvents();
  grid.viewport()->grab();
}

// Columns fitted into a client width: each case's widths as the fitting gives them.
struct ColumnFitCase {
  const char* what;
  std::vector<ColumnFitX> columns;
  int client, minTotal, deductions;
  std::vector<int> expected;
};
inline void ExpectFittedWidths(std::initializer_list<ColumnFitCase> cases) {
  for (const ColumnFitCase& c : cases)
    EXPECT_EQ(FitColumnWidthsX(c.columns, c.client, c.minTotal, c.deductions), c.expected) << c.what;
}

// A scroll bar as the style sees it, to find where its parts are painted.
inline QStyleOptionSlider SliderOption(QScrollBar* bar) {
  QStyleOptionSlider opt;
  opt.initFrom(bar);
  opt.orientation = bar->orientation();
  opt.minimum = bar->minimum();
  opt.maximum = bar->maximum();
  opt.sliderPosition = bar->sliderPosition();
  opt.sliderValue = bar->value();
  opt.pageStep = bar->pageStep();
  opt.singleStep = bar->singleStep();
  return opt;
}

inline QRect ScrollBarPart(QScrollBar* bar, QStyle::SubControl part) {
  const QStyleOptionSlider opt = SliderOption(bar);
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
}

}  // namespace velmora::grid

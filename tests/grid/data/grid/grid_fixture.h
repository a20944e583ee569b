// The data grid's test bench: a real SQLite file with an items table behind a query dataset and
// a data source, and a grid that records the repaint requests of its record window; and where a
// scroll bar's parts are painted.
#pragma once

#include "grid/data/grid/db_grid.h"
#include "grid/data/grid/grid_sum_list.h"

#include "data/data_source.h"
#include "data/field.h"
#include "data/sqlite_query_dataset.h"
#include "foundation/store/sql_connection.h"
#include "tests/data/sqlite_test_db.h"
#include "tests/support/active_window.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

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

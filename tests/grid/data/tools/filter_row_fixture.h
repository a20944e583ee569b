// A grid over twenty records of the SQLite test table, shown 900 by 260 in the active window with
// the local filter row visible; the grid's error reports are kept in errors: `FilterRowGrid`,
// with the filter cells and the filter editor's body.
#pragma once

#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/base/edits/combo_box.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/data/grid/column.h"
#include "grid/data/tools/st_grid_filter.h"

namespace velmora::grid {

class FilterRowGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    d.items.Open();
    ShowGrid(grid, d.source, 900, 260);
    grid.STFilter().SetLocal(true);
    grid.STFilter().SetVisible(true);
    QApplication::setActiveWindow(&grid);
    QApplication::processEvents();
    SetErrorReporter([this](const QString& message) { errors << message; });
  }
  void TearDown() override { SetErrorReporter(nullptr); }
  TColumnX* Col(const char* name) { return grid.GetFieldColumns(QString::fromLatin1(name)); }
  QRect FilterCell(const char* name) {
    return grid.CellRect(Col(name)->Index() + grid.IndicatorOffset(), grid.TitleOffset() - 1);
  }
  QWidget* EditBody() { return grid.STFilter().FilterEdit()->Body(); }

  GridDb d{20};
  RecordingGrid grid;
  QStringList errors;
};

// The values a filter list offers, without its special entries.
inline QStringList OfferedValues(const TFilterListItemsX& items) {
  QStringList texts;
  for (const TFilterListItemX& item : items)
    if (item.kind == fliValueX) texts << item.text;
  return texts;
}

}  // namespace velmora::grid

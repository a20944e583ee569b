// Grids in row panel mode over twelve records of the SQLite test table, shown and focused:
// `RowPanelGrid` left to right and `MirroredRowPanelGrid` right to left, where the panel is
// painted mirrored. ID and Name stand on line 0, Price on line 1, Qty over both lines after them;
// the columns size and move with the mouse.
#pragma once

#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/panels/grid_row_panel.h"

#include <tuple>
#include <vector>

namespace velmora::grid {

class RowPanelGrid : public ::testing::Test {
 protected:
  RowPanelGrid() : d(12) {
    d.items.Open();
    grid.SetOptionsX(grid.OptionsX() | dghColumnResize | dghColumnMove);
    const std::vector<std::tuple<const char*, int, int, int>> columns = {
        {"ID", 100, 0, 1}, {"Name", 50, 0, 1}, {"Price", 120, 1, 1}, {"Qty", 60, 0, 2}};
    for (const auto& [field, width, line, lines] : columns) {
      auto* column = static_cast<TColumnX*>(grid.Columns().Add());
      column->SetFieldName(QString::fromLatin1(field));
      column->SetWidth(width);
      column->SetInRowLinePos(line);
      column->SetInRowLineHeight(lines);
    }
    ShowGrid(grid, d.source, 520, 320);
    grid.setFocus();
    Mode().SetActive(true);
    QApplication::processEvents();
  }

  TGridRowPanelX& Mode() { return grid.RowPanel(); }
  TColumnX* Column(const char* field) { return grid.GetFieldColumns(QString::fromLatin1(field)); }

  GridDb d;
  RecordingGrid grid;
};

class MirroredRowPanelGrid : public RowPanelGrid {
 protected:
  MirroredRowPanelGrid() {
    grid.setLayoutDirection(Qt::RightToLeft);
    QApplication::processEvents();
  }

  // Where panel pixel (x, y) of a row is shown: its columns mirrored across the panel.
  QPoint Shown(int row, int x, int y) { return Mode().PanelOrigin(row) + QPoint(Mode().Layout().Width - 1 - x, y); }
  QPoint TitleCentre(const char* field) {
    const RowPanelCellX& cell = Column(field)->InRow;
    return Shown(0, cell.Left + cell.TitleWidth / 2, cell.Top + cell.Height / 2);
  }
};

}  // namespace velmora::grid

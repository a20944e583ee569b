// An axis grid that shows records as the data grid will: titles in row 0, one record per row
// from row 1 (the data link's active record pointed at the row), and every data cell painted
// by DrawColumnDataCell after the cell hooks filled the shared cell parameters.
#pragma once

#include "axis_fixture.h"

#include "grid/base/axis/axis_cell_paint.h"
#include "grid/base/axis/axis_inplace_edit.h"

#include <QDir>
#include <QImage>

namespace velmora::grid {

class PaintGrid : public TestGrid {
 public:
  PaintGrid() {
    SetFixedCols(1);
    SetFixedRows(1);
  }
  TGridCellFillStyleX fixedFill = cfstDefaultX;
  int transparency = 0;
  // The rows shown: one per record of the link's window.
  void ShowRecords(int rows) {
    DataLinkX().SetBufferCount(rows);
    SetRowCount(rows + 1);
    SetColCount(Columns().Count() + 1);
  }
  int GetSelectedIndex() override { return Col() - 1; }
  void SetSelectedIndex(int index) override { SetCol(index + 1); }
  TGridCellFillStyleX GetFixedCellFillStyle() override { return fixedFill; }
  int GetEditButtonTransparency(int, int, TAxisColCellParamsX&, const QRect&) override { return transparency; }
  QString GetEditText(int, int) override { return EditText(); }
  QString GetEditMask(int, int) override { return QString(); }
  // As the data grid answers it: the cell may change when the grid lets its data change.
  bool CanEditModify() override { return CanModifyCellData(); }
  TAxisBarX* DataHintColumn(int col, int row) override {
    if (col < 1 || row < 1 || col - 1 >= Columns().Count()) return nullptr;
    hintRecord = row - 1;
    return Columns().At(col - 1);
  }
  void GetDataHintParams(TDataHintInfoX& hint, TAxisBarX* column) override {
    ScopedActiveRecord record(DataLinkX(), hintRecord);
    TCustomDBAxisGridX::GetDataHintParams(hint, column);
  }
  void DrawCell(int col, int row, const QRect& rect, TGridDrawState state) override {
    if (row == 0 || col == 0 || col - 1 >= Columns().Count()) {
      TestGrid::DrawCell(col, row, rect, state);
      return;
    }
    TAxisBarX* column = Columns().At(col - 1);
    if (row - 1 >= DataLinkX().RecordCount()) return;
    ScopedActiveRecord record(DataLinkX(), row - 1);
    TAxisColCellParamsX& p = ColCellParams();
    column->FillColCellParams(p);
    p.Col = col;
    p.Row = row;
    p.State = 0;
    TColor background = p.Background;
    GetCellParams(column, *p.Font, background, state);
    p.Background = background;
    column->GetColCellParams(false, p);
    TAxisCellDrawInfoX info;
    info.State = state;
    DrawColumnDataCell(GridCoordX(col, row), GridCoordX(col, row), info, rect, column);
  }
  int hintRecord = 0;
  // A tree drawn in front of the first visible column, as a tree-showing grid has it.
  int treeIndent = 0;
  bool TreeShown() const override { return treeIndent > 0; }
  int GetTreeIndent() const override { return treeIndent; }
};

// Saves a grabbed picture when screenshots are asked for.
inline void SaveShot(const QImage& image, const QString& name) {
  const QString dir = qEnvironmentVariable("VELMORA_SCREENSHOTS");
  if (!dir.isEmpty()) image.save(QDir(dir).filePath(name));
}

}  // namespace velmora::grid

// An axis grid that shows records as the data grid will: titles in row 0, one record per row
// from row 1 (the data link's active record pointed at the row), and every data cell painted
// by DrawColumnDataCell after the cell hooks filled the shared cell parameters.
#pragma once

#include "axis_fixture.h"

#include "grid/base/axis/axis_cell_paint.h"
#include "grid/base/axis/axis_inplace_edit.h"
#include "grid/base/tools/mru_list.h"

#include "tests/support/active_window.h"

#include <QDir>
#include <QImage>
#include <QTest>

#include <functional>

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

// A shown, editing grid over the items, one record at a time, every column 110 wide unless told;
// Edit() opens the editor on a column's cell of the first record with the focus in it, and
// EditRemembering() with recent values. `prepare`
// changes the table (or opens the categories) before the query is set.
class EditingAxisGrid {
 public:
  explicit EditingAxisGrid(const QString& sql, int width, const std::function<void(AxisDb&)>& prepare = {},
                           int columnWidth = 110) {
    if (prepare) prepare(d);
    d.items.SetSql(sql);
    grid.SetDataSource(&d.source);
    d.items.Open();
    grid.ShowRecords(1);
    grid.SetOptions(grid.GridOptions() | goEditing);
    for (int i = 1; i < grid.ColCount(); ++i) grid.SetColWidths(i, columnWidth);
    grid.resize(width, 120);
  }
  ~EditingAxisGrid() {
    if (d.items.State() != dsBrowse) d.items.Cancel();
  }
  EditingAxisGrid(const EditingAxisGrid&) = delete;
  EditingAxisGrid& operator=(const EditingAxisGrid&) = delete;
  TAxisBarX* Column(const QString& field) { return grid.GetFieldAxisBars(field); }
  TAxisBarX* Column(const char* field) { return Column(QString::fromUtf8(field)); }
  TDBAxisGridInplaceEdit* Edit(TAxisBarX* column) {
    if (!grid.isVisible()) {
      EXPECT_TRUE(ShowActive(&grid));
    }
    grid.HideEditor();
    grid.setFocus();
    grid.MoveCurrentCell(column->Index() + 1, 1, true, true, true);
    grid.ShowEditor();
    TDBAxisGridInplaceEdit* editor = grid.AxisEditor();
    if (editor) editor->Body()->setFocus();
    return editor;
  }
  // Gives the column these recent values, turns them on and opens the editor on its cell with the
  // text selected.
  TDBAxisGridInplaceEdit* EditRemembering(TAxisBarX* column, const QStringList& values) {
    column->MRUList().SetItems(values);
    column->MRUList().SetActive(true);
    TDBAxisGridInplaceEdit* editor = Edit(column);
    editor->SelectAll();
    return editor;
  }
  QWidget* Body() { return grid.AxisEditor()->Body(); }
  void Keys(const QString& text) { QTest::keyClicks(Body(), text); }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(Body(), key, mods); }

  AxisDb d;
  PaintGrid grid;
};

// Saves a grabbed picture when screenshots are asked for.
inline void SaveShot(const QImage& image, const QString& name) {
  const QString dir = qEnvironmentVariable("VELMORA_SCREENSHOTS");
  if (!dir.isEmpty()) image.save(QDir(dir).filePath(name));
}

}  // namespace velmora::grid

// The data grid's cell editor: the axis grid's editor with the grid's own keys in front (Enter
// as Tab, the copy-from-above, incremental search and find keys), a red dotted line under the
// text while a required field is empty, and the title filter list closed when the focus goes
// elsewhere than the grid. It keeps no state of its own: it asks its grid and the current column.
#pragma once

#include "grid/base/axis/axis_inplace_edit.h"

#include <QLine>

class QPainter;

namespace velmora::grid {

class TColumnX;
class TCustomDBGridX;

class TDBGridInplaceEdit : public TDBAxisGridInplaceEdit {
  Q_OBJECT

 public:
  explicit TDBGridInplaceEdit(TCustomDBGridX* grid);

  TCustomDBGridX* GetGrid() const { return grid_; }
  // The grid's column at its selected index; none outside the column list.
  TColumnX* GetColumn() const;

  // Whether the required mark shows now: an empty required field of a record being edited,
  // unless the grid's OnCheckDrawRequiredState decides otherwise.
  bool RequiredMarkShown();
  // The mark's line in editor coordinates: the bottom pixel row under the text area.
  QLine RequiredMarkLine();

  void LoadCellContents() override;

 protected:
  bool EditKeyDown(int key, int shift) override;
  bool BodyEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void RecreateWnd() override;
  virtual void PaintRequiredMark(QPainter& painter);

 private:
  class RequiredMarkOverlay;
  class TreeOverlay;
  // A change of the text however made (typed, pasted from the menu, dropped) marks the data
  // link modified, so that the next write of the link stores it.
  void TextChanged();
  // The tree's indentation area of the editor in the first visible column of a tree, else empty.
  QRect TreeArea();
  void PlaceTreeOverlay();

  TCustomDBGridX* grid_;
  bool loading_ = false;
  // Above the body, which covers the editor: the mark is drawn on it.
  RequiredMarkOverlay* mark_;
  // Over the body's left part (right to left: its right part) while the grid shows a tree.
  TreeOverlay* tree_;
};

}  // namespace velmora::grid

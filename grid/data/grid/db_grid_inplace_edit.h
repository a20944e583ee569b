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

 protected:
  bool EditKeyDown(int key, int shift) override;
  bool BodyEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void RecreateWnd() override;
  virtual void PaintRequiredMark(QPainter& painter);

 private:
  class RequiredMarkOverlay;
  TCustomDBGridX* grid_;
  // Above the body, which covers the editor: the mark is drawn on it.
  RequiredMarkOverlay* mark_;
};

}  // namespace velmora::grid

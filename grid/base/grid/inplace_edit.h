// The cell grid's in-place editor: a line edit the grid owns and lays over the current cell.
// Its edit life cycle lives with the editor unit; this is the class the grid's factory makes.
#pragma once

#include <QLineEdit>

namespace velmora::grid {

class TCustomGridX;

class TInplaceEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TInplaceEdit(TCustomGridX* grid);
  TCustomGridX* Grid() const { return grid_; }

 private:
  TCustomGridX* grid_;
};

}  // namespace velmora::grid

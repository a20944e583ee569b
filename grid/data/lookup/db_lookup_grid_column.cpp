// The lookup list's column and its special-row cell.
#include "grid/data/lookup/db_lookup_grid_column.h"

#include "grid/data/lookup/db_lookup_grid.h"

#include "grid/base/tools/extra_row.h"

namespace velmora::grid {

// qobject_cast answers null when the column has no grid or its grid is not a lookup list; then
// every getter falls back to the cell's own stored value, and Text to an empty string.
TDBLookupGridX* TGridColumnSpecCellX::Grid() const { return qobject_cast<TDBLookupGridX*>(column_->Grid()); }

void TGridColumnSpecCellX::Changed() {
  // A change to any part of the cell repaints the whole list; without a lookup list there is
  // nothing to repaint.
  if (TDBLookupGridX* grid = Grid()) grid->InvalidateGrid();
}

QString TGridColumnSpecCellX::Text() const {
  // Once set, the cell's own text wins, even an empty one; until then it reads the special row's
  // text at this column's index.
  if (textAssigned_) return text_;
  const TDBLookupGridX* grid = Grid();
  return grid ? grid->SpecRow().CellText(column_->Index()) : QString();
}

void TGridColumnSpecCellX::SetText(const QString& value) {
  // The first set always marks the text as assigned, even when it equals the inherited text, so
  // from then on the cell stops following the row.
  if (textAssigned_ && value == text_) return;
  text_ = value;
  textAssigned_ = true;
  Changed();
}

TColor TGridColumnSpecCellX::Color() const {
  if (colorAssigned_) return color_;
  const TDBLookupGridX* grid = Grid();
  return grid ? grid->SpecRow().GetColor() : color_;
}

void TGridColumnSpecCellX::SetColor(TColor value) {
  if (colorAssigned_ && value == color_) return;
  color_ = value;
  colorAssigned_ = true;
  Changed();
}

QFont TGridColumnSpecCellX::Font() const {
  if (fontAssigned_) return font_;
  const TDBLookupGridX* grid = Grid();
  return grid ? grid->SpecRow().GetFont() : font_;
}

void TGridColumnSpecCellX::SetFont(const QFont& value) {
  if (fontAssigned_ && value == font_) return;
  // Font and font colour share one assigned flag: the colour is taken from what FontColor reads
  // now (the row's), so setting only the font keeps the colour the cell showed instead of dropping
  // to clWindowText.
  if (!fontAssigned_) fontColor_ = FontColor();
  font_ = value;
  fontAssigned_ = true;
  Changed();
}

TColor TGridColumnSpecCellX::FontColor() const {
  if (fontAssigned_) return fontColor_;
  const TDBLookupGridX* grid = Grid();
  return grid ? grid->SpecRow().GetFontColor() : fontColor_;
}

void TGridColumnSpecCellX::SetFontColor(TColor value) {
  if (fontAssigned_ && value == fontColor_) return;
  // The same for the font: setting only the colour keeps the font the cell read until now.
  if (!fontAssigned_) font_ = Font();
  fontColor_ = value;
  fontAssigned_ = true;
  Changed();
}

void TGridColumnSpecCellX::SetImageIndex(int value) {
  if (value == imageIndex_) return;
  imageIndex_ = value;
  Changed();
}

void TGridColumnSpecCellX::Assign(const TGridColumnSpecCellX& source) {
  if (&source == this) return;
  text_ = source.text_;
  textAssigned_ = source.textAssigned_;
  color_ = source.color_;
  colorAssigned_ = source.colorAssigned_;
  // A source with no font of its own leaves this cell's font and its flag as they were, so Assign
  // never clears an assigned font.
  if (source.fontAssigned_) {
    font_ = source.font_;
    fontColor_ = source.fontColor_;
    fontAssigned_ = true;
  }
  Changed();
}

TDBLookupGridColumnX::TDBLookupGridColumnX(TGridAxisBarsX* collection) : TColumnX(collection), specCell_(this) {}

}  // namespace velmora::grid

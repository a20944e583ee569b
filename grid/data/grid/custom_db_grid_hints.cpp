// Title and footer tool tips: the caption or footer value measured in the cell's text area as
// it is painted, and a tip placed exactly over that text in the cell's font when it is cut.
#include "grid/data/grid/column.h"
#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/fixed_cell_hint.h"
#include "grid/data/grid/grid_paint_rules.h"
#include "grid/data/grid/head_tree.h"


#include "grid/base/axis/axis_routines.h"
#include "grid/base/tools/button_faces.h"
#include "grid/base/tools/graphics.h"

#include <QFontMetrics>
#include <QStyle>

namespace velmora::grid {

bool TCustomDBGridX::FixedCellTip(const FixedCellTextX& cell, HintX& hint) {
  FixedCellHintInputX in;
  in.Area = cell.Area;
  int height = 0;
  in.Fits = !CalcCellTextOverflowX(0, cell.Font.Font, 0, 0, cell.Text, cell.Measured, cell.WordWrap, in.TextWidth,
                                   height, cell.Alignment, cell.EndEllipsis);
  in.RightLimit = cell.RightLimit;
  in.Alignment = cell.Alignment;
  in.WordWrap = cell.WordWrap;
  in.Flat = Flat();
  in.RightToLeft = UseRightToLeftAlignment();
  in.ClientWidth = viewport()->width();
  const FixedCellHintX placed = CalcFixedCellHintX(in);
  if (!placed.Shows || cell.Text.isEmpty()) return false;
  hint.Text = cell.Text;
  hint.CellTip = true;
  hint.Font = cell.Font;
  // The area was worked out as left to right; the mouse is tested against where it is painted.
  hint.CursorRect = in.RightToLeft ? MirroredX(cell.Area) : cell.Area;
  hint.Pos = placed.Pos;
  // Mirrored, the tip's left edge becomes its right one.
  hint.PosIsRightEdge = in.RightToLeft;
  hint.MaxWidth = placed.MaxWidth;
  return true;
}

QRect TCustomDBGridX::MirroredX(const QRect& rect) {
  const int width = viewport()->width();
  return QRect(width - rect.left() - rect.width(), rect.top(), rect.width(), rect.height());
}

int TCustomDBGridX::TitleFilterButtonWidth() {
  if (!stFilter_ || !stFilter_->Visible() || stFilter_->Location() != stflInTitleFilterX) return 0;
  const int scrollWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  return Flat() ? FlatButtonWidthX(scrollWidth, true) + (StyleServicesEnabledX() ? 0 : 1) : scrollWidth;
}

bool TCustomDBGridX::CalcTitleHint(TColumnX* column, const QRect& paintedCell, const QPoint& paintedPos, HintX& hint) {
  // Margins, the sort marker and the filter button are counted as left to right; right to left
  // the tip is mirrored once at the end.
  const bool rtl = UseRightToLeftAlignment();
  const QRect cell = rtl ? MirroredX(paintedCell) : paintedCell;
  const QPoint pos = rtl ? QPoint(viewport()->width() - 1 - paintedPos.x(), paintedPos.y()) : paintedPos;
  TColumnTitleX& title = column->Title();
  const FieldAlignment alignment = title.Alignment();
  const int rightMargin =
      alignment == taCenter ? 0 : ((optionsX_ & dghFixed3D) && TitleFillStyle() != cfstThemedX ? 2 : 3);
  QRect area = cell.adjusted(0, 0, -rightMargin, 0);
  const int index = column->Index();
  THeadTreeNode* leaf = TitleLeafOf(index);
  if (leaf) {
    // Multi-level titles: only the leaf's own part of the title tells its text.
    area.setTop(TitleLeafRect(index, cell).top());
    if (pos.y() < area.top()) return false;
  }
  // The title image stands before the caption.
  area.setLeft(area.left() + title.GetImageWidth());
  const int sortRoom = title.GetSortMarkingWidth();
  if (sortRoom > 2) area.setRight(area.right() - (sortRoom - 2));
  area.setRight(area.right() - std::min(title.GetFilterButtonWidth(), cell.width() / 2));
  if (pos.x() > area.right()) return false;
  FixedCellTextX tip;
  tip.Text = leaf ? leaf->NodeText : title.Caption();
  tip.Font = title.Font();
  const bool vertical = title.Orientation() == tohVertical;
  tip.WordWrap = !vertical && (leaf || titleRowHeight_ >= 2 * QFontMetrics(tip.Font.Font).height());
  tip.Area = area;
  // Vertical captions run along the cell's height.
  tip.Measured = vertical ? QRect(area.topLeft(), QSize(area.height(), area.width())) : area;
  tip.RightLimit = cell.left() + column->GetWidth() - rightMargin;
  tip.Alignment = alignment;
  tip.EndEllipsis = title.EndEllipsis();
  return FixedCellTip(tip, hint);
}

bool TCustomDBGridX::CalcFooterHint(TColumnX* column, int footerRow, const QRect& paintedCell, HintX& hint) {
  const QRect cell = UseRightToLeftAlignment() ? MirroredX(paintedCell) : paintedCell;
  const TColumnFooterX& footer = column->UsedFooter(footerRow);
  FixedCellTextX tip;
  TColor background = clDefault;
  GetFooterParams(footerRow, column, tip.Font, background, tip.Alignment, 0, tip.Text);
  tip.WordWrap = footer.WordWrap() && RowsHoldSeveralLines();
  tip.Area = tip.Measured = cell;
  tip.RightLimit = cell.left() + column->GetWidth();
  tip.EndEllipsis = footer.EndEllipsis();
  return FixedCellTip(tip, hint);
}

void TCustomDBGridX::GetFooterParams(int footerRow, TColumnX* column, TFontX& font, TColor& background,
                                     FieldAlignment& alignment, TGridDrawState state, QString& text) {
  const TColumnFooterX& footer = column->UsedFooter(footerRow);
  font = footer.Font();
  background = footer.Color();
  alignment = footer.Alignment();
  GetFooterValue(footerRow, column, text);
  if (OnGetFooterParams)
    OnGetFooterParams(this, column->Index(), footerRow, column, font, background, alignment, state, text);
}

}  // namespace velmora::grid

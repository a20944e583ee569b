// The widths the double click on a title border measures: the title with its sort marking and
// filter button, each record's cell as it is painted (edit button, image, check box or text after
// the cell-parameter hooks) and the footer rows' values.
#include "grid/data/grid/column.h"
#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/grid_paint_rules.h"
#include "grid/data/grid/head_tree.h"

#include "grid/base/tools/button_faces.h"
#include "grid/base/tools/image_list.h"
#include "grid/base/tools/text_draw.h"

#include "data/field.h"

#include <QFontMetrics>

namespace velmora::grid {

namespace {

constexpr int kMeasureMargin = 5;
// A sort marking narrower than this leaves the plain margin.
constexpr int kSortRoomMinimum = 3;

int MarginFor(FieldAlignment alignment) { return alignment == taLeftJustify ? kMeasureMargin : kMeasureMargin + 1; }

// The widest line of text, word-wrapped within width when wrap is set.
int TextWidthX(const QFont& font, const QString& text, bool wrap, int width) {
  const QFontMetrics metrics(font);
  if (!wrap) return metrics.horizontalAdvance(LineEndsAsBlanksX(text));
  return metrics.boundingRect(QRect(0, 0, std::max(1, width), 100000), Qt::TextWordWrap, LoneReturnsAsLineFeedsX(text))
      .width();
}

}  // namespace

int TCustomDBGridX::TitleWidthOf(TColumnX* column) {
  TColumnTitleX& title = column->Title();
  int margin = kMeasureMargin;
  const int sortRoom = title.GetSortMarkingWidth();
  if (sortRoom >= kSortRoomMinimum) margin = sortRoom + 3;
  int width = margin;
  width += title.GetFilterButtonWidth();
  // A title image comes first; shown in place of the caption it is all there is.
  if (const int image = title.GetImageWidth(); image > 0) {
    width += image - 2;
    if (!title.ShowImageAndText()) return width;
  }
  const int index = column->Index();
  const THeadTreeNode* leaf = TitleLeafOf(index);
  const bool multiLevel = leaf != nullptr;
  const QString caption = multiLevel ? leaf->NodeText : title.Caption();
  const QFont& titleFont = title.Font().Font;
  const QFontMetrics metrics(titleFont);
  if (title.Orientation() == tohVertical) return width + metrics.height();
  // Wrapped like the painted title when it holds more than one line.
  const bool wrap = multiLevel || titleRowHeight_ >= 2 * metrics.height();
  return width + TextWidthX(titleFont, caption, wrap, column->GetWidth() - margin);
}

int TCustomDBGridX::DataWidthOf(TColumnX* column) {
  const int margin = MarginFor(column->Alignment());
  int width = margin;
  if (column->AlwaysShowEditButton()) width += column->GetEditButtonsWidth();
  // The first visible column's content follows the record's tree indentation and the row
  // detail panel's expand sign.
  if (visibleList_.Count() > 0 && visibleList_.GetColumn(0) == column) {
    width += GetTreeIndent();
    if (rowDetailPanel_->Active()) width += TRowDetailPartX::kSignWidth;
  }
  TImageListX* images = column->ImageList();
  const TColumnValueKindX kind = column->GetValueDisplayKind();
  if (images && column->ShowImageAndText() && kind != vkImageX) width += images->Width() + 4;
  if (kind == vkImageX) return width + (images ? images->Width() : 0);
  if (kind == vkCheckboxX) return width + CheckBoxSizeX().width();
  if (!column->GetField()) return width;
  // The text as painted: the grid's and the column's cell-parameter hooks may change it.
  TFontX cellFont = column->Font();
  TColCellParamsX params;
  params.Text = column->GetDisplayText();
  params.Alignment = column->Alignment();
  params.Background = column->Color();
  params.Font = &cellFont;
  TColor background = params.Background;
  if (OnGetCellParams) OnGetCellParams(this, column, cellFont, background, TGridDrawState());
  column->GetColCellParams(false, params);
  return width + QFontMetrics(cellFont.Font).horizontalAdvance(LineEndsAsBlanksX(params.Text));
}

int TCustomDBGridX::FooterWidthOf(TColumnX* column) {
  int widest = 0;
  for (int row = 0; row < footerRowCount_; ++row) {
    const TColumnFooterX& footer = column->UsedFooter(row);
    TFontX font;
    TColor background = clDefault;
    FieldAlignment alignment = taLeftJustify;
    QString text;
    GetFooterParams(row, column, font, background, alignment, 0, text);
    // Measured as painted: wrapped only when the rows hold more than one text line.
    const bool wrap = footer.WordWrap() && RowsHoldSeveralLines();
    widest = std::max(widest, MarginFor(alignment) + TextWidthX(font.Font, text, wrap, column->GetWidth()));
  }
  return widest;
}

}  // namespace velmora::grid

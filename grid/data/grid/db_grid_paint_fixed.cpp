// The data grid's fixed-cell painters: titles with their sort markers and indexes, the
// indicator with the current-record glyph and record numbers, and the footer cells.
#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/grid_bitmaps.h"
#include "grid/data/grid/grid_font_metrics.h"
#include "grid/data/grid/db_grid_bookmark_list.h"
#include "grid/data/grid/db_grid_selection.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/base/tools/button_faces.h"
#include "grid/data/grid/db_grid_center.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grid/inc_search_paint.h"

#include "grid/data/grid/db_sum.h"

#include "grid/base/tools/graphics.h"
#include "grid/base/tools/image_list.h"
#include "grid/base/tools/text_draw.h"

#include "data/dataset.h"

#include <QApplication>
#include <QCursor>
#include <QStyle>
#include <QPainter>

namespace velmora::grid {

namespace {

// A fixed cell leaves the canvas's pen, brush, font and clip as it found them, on every path.
class PainterStateGuard {
 public:
  explicit PainterStateGuard(QPainter& painter) : painter_(painter) { painter_.save(); }
  ~PainterStateGuard() { painter_.restore(); }
  PainterStateGuard(const PainterStateGuard&) = delete;
  PainterStateGuard& operator=(const PainterStateGuard&) = delete;

 private:
  QPainter& painter_;
};

int AlignIndex(FieldAlignment a) { return a == taRightJustify ? 1 : (a == taCenter ? 2 : 0); }

const QFont& SortIndexFont() { return GridBitmaps().SortIndexFont; }

}  // namespace

bool TCustomDBGridX::GetSelectionColors(bool selected, bool darkLook, TColor& background, TColor& fontColor) {
  if (!selected) return false;
  if (const TDBGridXStyle* style = style_ ? style_ : GetDefaultDBGridXStyle())
    style->GetSelectionColors(true, darkLook, FocusInsideGrid(), background, fontColor);
  else
    TDBGridXStyle::GetPlainSelectionColors(darkLook, FocusInsideGrid(), background, fontColor);
  return true;
}

void TCustomDBGridX::DrawTitleCell(int col, int row, const TCellTypeX& type, TGridDrawState state,
                                   const QRect& rect) {
  QPainter& canvas = *Canvas();
  TColumnX* column = type.AreaCol < Columns().Count() ? GetColumn(type.AreaCol) : nullptr;
  const PainterStateGuard restore(canvas);
  // In row panel mode every title shares one grid cell: the panel knows which one is held.
  const bool held = rowPanel_->Active() ? type.AreaCol == rowPanel_->HeldTitleColumn()
                                        : col == PressedTitleCol() && TitlePressedLook();
  const bool down = column && held && GridMouseState() == MouseStateX::None;
  TColor background = column ? column->Title().Color() : titleParams_->Color();
  TFontX font = column ? column->Title().Font() : titleParams_->Font();
  TSortMarkerX marker = column ? column->Title().SortMarker() : smNoneX;
  // The handler sees the canvas font first, then the title font; only the second call's font stays.
  TFontX first = font;
  if (column && column->GetField() && OnGetBtnParams) OnGetBtnParams(this, column, first, background, marker, down);
  if (column) GridCenter(this).TitleDrawParamsHook(this, column, state, font, background, marker);
  if (column && column->GetField() && OnGetBtnParams) OnGetBtnParams(this, column, font, background, marker, down);
  // A title of a selected column (or of a grid all selected) wears the selection colours.
  const bool selected = column && IsCellSelected(col, row, Bookmark(), type.AreaCol);
  const bool highlighted = GetSelectionColors(selected, true, background, font.Color);
  // In row panel mode the current cell's title stands out a little under visual styles.
  if (column && rowPanel_->Active() && StyleServicesEnabledX() && type.AreaCol == GetSelectedIndex())
    background = MixColorsPercentX(background, clBlack, 10);
  THeadTreeNode* leaf = column ? TitleLeafOf(type.AreaCol) : nullptr;
  // The leaf takes the bottom of the title; its bands stand above it.
  QRect leafRect = TitleLeafRect(type.AreaCol, rect);
  if (leaf && leaf->ParentNode != &headTree_) DrawTitleBands(canvas, leaf, leafRect, rect.top());
  // The grid draws no column lines through multi-level titles (they would cut the bands), so each
  // leaf draws its own; the last column keeps the grid's boundary line where the grid draws one.
  const bool closedByGrid = col == LastShownColumnCell() && (GridLineParams().GetGridBoundaries() || !AutoFitColWidths());
  const bool ownLine = leaf && !rowPanel_->Active() && titleParams_->VertLines() && !titleParams_->BorderInFillStyle() &&
                       leafRect.width() > 0 && !closedByGrid;
  if (ownLine) leafRect.setWidth(leafRect.width() - 1);
  TDBGirdDrawTitleStateX ts;
  ts.Down = down;
  ts.Multiline = titleParams_->MultiTitle() || titleParams_->RowHeight() != 0 || titleParams_->RowLines() != 0;
  ts.MultilineLayout = ts.Multiline;
  ts.Highlighted = highlighted;
  ts.Selected = selected;
  ts.Orientation = column ? column->Title().Orientation() : tohHorizontal;
  ts.Draw3D = IsCellDrawn3D(type, state | gdFixed);
  ts.ThemedFill = TitleFillStyle() == cfstThemedX;
  ts.Caption = leaf ? leaf->NodeText : (column ? column->Title().Caption() : QString());
  ts.BackColor = background;
  ts.ShowFilterButton = column && TitleShowsFilterButton(column, state);
  ts.SortMarker = marker;
  ts.Font = font;
  ts.BorderInFillStyle = titleParams_->BorderInFillStyle();
  ts.BorderInFillStyleCell = ts.BorderInFillStyle && column && visibleList_.Count() > 0 &&
                             visibleList_.GetColumn(visibleList_.Count() - 1) != column;
  DrawTitleCellData(column, leafRect, ts, state);
  if (ownLine) {
    canvas.setPen(Resolve(titleParams_->GetActualVertLineColor()));
    canvas.drawLine(RightOf(leafRect), leafRect.top(), RightOf(leafRect), BottomOf(leafRect) - 1);
  }
}

void TCustomDBGridX::DrawTitleCellData(TColumnX* column, const QRect& leafRect, TDBGirdDrawTitleStateX& ts,
                                       TGridDrawState state) {
  QPainter& canvas = *Canvas();
  const QPalette pal = palette();
  const bool down = ts.Down, selected = ts.Selected, highlighted = ts.Highlighted;
  const TSortMarkerX marker = ts.SortMarker;
  const TFontX& font = ts.Font;
  TFixedCellFillParamsX f;
  f.Color = ts.BackColor;
  f.FillStyle = TitleFillStyle();
  f.Draw3D = ts.Draw3D && !ts.ThemedFill;
  f.HotTrack = (state & gdHotTrack) != 0;
  f.Down = down;
  f.Highlighted = highlighted;
  f.SplitButtonFill = ts.SplitButtonFill;
  f.SecondColor = titleParams_->SecondColorStored() ? titleParams_->SecondColor() : clDefault;
  f.HorzBorderInFill = ts.BorderInFillStyle;
  f.VertBorderInFill = ts.BorderInFillStyleCell;
  f.HorzLineColor = titleParams_->GetActualHorzLineColor();
  f.VertLineColor = titleParams_->GetActualVertLineColor();
  QRect content = DrawFixedCellBackgroundX(canvas, this, f, leafRect, Flat(), true, pal);
  if (!column) return;
  const bool rtl = UseRightToLeftAlignment();
  // A held title button moves its content: one pixel, two on titles of more than one line.
  const int press = !down ? 0 : ts.Multiline ? 2 : 1;
  if (ts.ShowFilterButton) {
    const QRect button = TitleFilterButtonRect(leafRect);
    if (rtl) content.setLeft(std::max(content.left(), RightOf(button)));
    else content.setRight(std::min(content.right(), button.left() - 1));
  }
  // The marks stand at the title's trailing edge: right to left they take the mirrored place, as
  // the filter button does; the press still moves them right and down.
  const auto trailing = [&](const QRect& r) {
    return (rtl ? QRect(content.left() + RightOf(content) - RightOf(r), r.top(), r.width(), r.height()) : r)
        .translated(press, press);
  };
  canvas.setFont(font.Font);
  canvas.setPen(Resolve(font.Color));
  TColumnTitleX& title = column->Title();
  TImageListX* images = titleParams_->Images();
  const bool hasImage = images && title.ImageIndex() != -1;
  const bool imageOnly = hasImage && !title.ShowImageAndText();
  QRect textRect = content;
  int indexWidth = 0;
  bool drawMarker = marker == smDownX || marker == smUpX;
  const TSortMarkerStyleX markerStyle = titleParams_->SortMarkerStyle(style_);
  const QSize markerSize = style_ ? style_->GetSortMarkerSize(markerStyle) : QSize(7, 8);
  // An image shown in place of the caption needs its own width before the marker's.
  const int required = imageOnly ? images->Width() : markerSize.width();
  const QString indexText = QString::number(title.SortIndex);
  // The text gives up (and gets back) its room for the marks at the trailing edge.
  const auto trailingRoom = [&](int pixels) {
    if (rtl) textRect.setLeft(textRect.left() + pixels);
    else textRect.setRight(textRect.right() - pixels);
  };
  if (drawMarker) {
    trailingRoom(16);
    if (sortMarkedColumns_.Count() >= 2) indexWidth = QFontMetrics(SortIndexFont()).horizontalAdvance(indexText);
    if (textRect.width() < required) {
      trailingRoom(-(14 - indexWidth));
      drawMarker = false;
      if (textRect.width() < required) {
        trailingRoom(-(indexWidth + 2));
        indexWidth = 0;
      }
    }
  }
  if (hasImage) {
    if (!imageOnly) {
      DrawTitleImageStrip(canvas, title, textRect, press);
    } else {
      const int imageTop = textRect.top() + (textRect.height() - images->Height()) / 2 + press;
      int x = textRect.left() + 2;
      const FieldAlignment alignment = titleParams_->MultiTitle() ? taCenter : title.Alignment();
      if (alignment == taCenter) x = textRect.left() + (textRect.width() - images->Width()) / 2;
      else if ((alignment == taRightJustify) != rtl) x = RightOf(textRect) - images->Width() - 2;
      images->Draw(canvas, x + press, imageTop, title.ImageIndex());
    }
  }
  if (!imageOnly) {
    const QString& caption = ts.Caption;
    // Titles of several lines wrap; a title written upwards stands centred both ways.
    const bool multiline = ts.Multiline;
    if (ts.Orientation == tohVertical)
      DrawVerticalTextX(canvas, textRect.translated(press, press), false, 2, 1, caption, 2, 1, title.EndEllipsis(),
                        false);
    else
      // One line stands at the top of a row a taller title made high; several lines centre.
      DrawAlignedTextX(canvas, textRect.translated(0, press), false, 2, 1, caption, AlignIndex(title.Alignment()),
                       multiline ? 1 : 0, multiline, title.EndEllipsis(), press, -press, rtl, !multiline);
  }
  if (drawMarker && style_) {
    const QRect m = trailing(QRect(RightOf(content) - markerSize.width() - indexWidth - 2,
                                   (content.top() + BottomOf(content) - markerSize.height()) / 2, markerSize.width(),
                                   markerSize.height()));
    style_->DrawSortMarker(canvas, markerStyle, m, highlighted, marker, GridLineParams().GetActualDarkColor(),
                           ts.ThemedFill && GridLineParams().DarkColor() == clDefault);
  }
  if (indexWidth > 0) {
    canvas.setFont(SortIndexFont());
    canvas.setPen(Resolve(highlighted ? clWhite : MixColorsX(GridLineParams().GetActualDarkColor(), cl3DDkShadow, 128)));
    canvas.drawText(trailing(QRect(RightOf(content) - indexWidth - 2, content.top(), indexWidth + 1, content.height())),
                    Qt::AlignVCenter | Qt::AlignLeft, indexText);
  }
  // The button and the mark go over the content: a picture wider than a narrow title leaves
  // them whole.
  if (ts.ShowFilterButton) DrawTitleFilterButton(canvas, column, leafRect, state, press);
  const TSTFilterExpressionX& filter = column->STFilter().Expression();
  if (stFilter_->Visible() && stFilter_->Location() == stflInTitleFilterX && filter.DataKind != fdkNoneX &&
      filter.FirstOperator != fopNoneX)
    DrawFilterMark(canvas, trailing(QRect(RightOf(content) - 6, content.top(), 6, 6)), selected);
}

void TCustomDBGridX::DrawTitleImageStrip(QPainter& canvas, const TColumnTitleX& title, QRect& textRect, int press) {
  TImageListX* images = titleParams_->Images();
  if (!images || title.ImageIndex() == -1) return;
  const int imageTop = textRect.top() + (textRect.height() - images->Height()) / 2 + press;
  const int strip = images->Width() + 2;
  const bool rtl = UseRightToLeftAlignment();
  const int x = rtl ? RightOf(textRect) - strip + press : textRect.left() + 2 + press;
  images->Draw(canvas, x, imageTop, title.ImageIndex());
  if (rtl) textRect.setRight(textRect.right() - strip);
  else textRect.setLeft(textRect.left() + strip);
}

// ---- multi-level titles -----------------------------------------------------------------------------------------

THeadTreeNode* TCustomDBGridX::TitleLeafOf(int columnIndex) const {
  if (rowPanel_->Active() || columnIndex < 0 || columnIndex >= int(headLeaves_.size())) return nullptr;
  return headLeaves_[size_t(columnIndex)];
}

QRect TCustomDBGridX::TitleLeafRect(int columnIndex, const QRect& cell) const {
  const THeadTreeNode* leaf = TitleLeafOf(columnIndex);
  if (!leaf || leaf->ParentNode == &headTree_) return cell;
  QRect r = cell;
  r.setTop(std::max(cell.top(), BottomOf(cell) - leaf->NodeHeight));
  return r;
}

void TCustomDBGridX::BuildHeadTree() {
  headTree_.Clear();
  headLeaves_.clear();
  if (!titleParams_->MultiTitle() || !(options_ & dgTitles)) return;
  std::vector<HeadColumnX> columns;
  // A filter button drawn in every title narrows every caption it stands beside.
  const int buttonRoom = stFilter_->FilterButtonDrawTime() == fbdtAlwaysX ? TitleFilterButtonWidth() : 0;
  for (int i = 0; i < Columns().Count(); ++i) {
    TColumnX* c = GetColumn(i);
    // The first visible column's cell holds the group indent as well.
    columns.push_back({c->Title().Caption(), c->GetDisplayWidth(), c->Visible(), c->Title().SortMarker() != smNoneX,
                       c->STFilter().Visible() ? buttonRoom : 0, c->Title().Orientation() == tohVertical});
  }
  HeadTreeOptionsX options;
  options.titleRowHeight = titleRowHeight_;
  // The grid's own column lines lie inside the cells, so a column's width already holds its line.
  options.colLines = false;
  options.titleVertLines = titleParams_->VertLines();
  options.vTitleMargin = titleParams_->VTitleMargin();
  headLeaves_ = BuildHeadTreeX(headTree_, columns, options);
  const HeadTextHeightX measure = [this](const QString& text, int width, int leaf) {
    const QFont f = leaf >= 0 ? GetColumn(leaf)->Title().Font().Font : titleParams_->Font().Font;
    // A caption written upwards needs its length, in the font it is written in.
    if (leaf >= 0 && GetColumn(leaf)->Title().Orientation() == tohVertical)
      return QFontMetrics(CreateVerticalFontX(f)).horizontalAdvance(text);
    return QFontMetrics(f)
        .boundingRect(QRect(0, 0, std::max(1, width), 10000), Qt::TextWordWrap, LoneReturnsAsLineFeedsX(text))
        .height();
  };
  titleRowHeight_ = std::max(titleRowHeight_, CalcHeadTreeHeightsX(headTree_, measure, options.vTitleMargin));
}

// The bands above a leaf, from the leaf's parent up to the root. Each cell paints its share of a
// band, clipped to itself, with the text placed for the whole band.
void TCustomDBGridX::DrawTitleBands(QPainter& canvas, THeadTreeNode* leaf, const QRect& leafRect, int cellTop) {
  const QPalette pal = palette();
  ScopedCanvasClip clip(canvas, QRect(leafRect.left(), 0, leafRect.width(), BottomOf(leafRect)));
  const bool borderInFill = titleParams_->BorderInFillStyle();
  const bool rtl = UseRightToLeftAlignment();
  THeadTreeNode* node = leaf;
  QRect below = leafRect;
  // Right to left the earlier columns stand to the right: the band reaches from its first
  // column's right edge (its line pixel included) leftwards.
  int rightEdge = RightOf(leafRect);
  while (node->ParentNode && node->ParentNode != &headTree_) {
    THeadTreeNode* band = node->ParentNode;
    int left = below.left();
    for (const auto& sibling : band->Children) {
      if (sibling.get() == node) break;
      left -= sibling->NodeWidth + sibling->LineWidth;
      rightEdge += sibling->NodeWidth + sibling->LineWidth;
    }
    if (rtl) left = rightEdge - band->NodeWidth - band->LineWidth;
    // The band's width leaves out the line pixel of its last column; its line goes there, or the
    // fill when it draws none (the viewport is opaque: nothing else paints that pixel).
    const bool vertLine = titleParams_->VertLines() && !borderInFill;
    const int fillWidth = band->NodeWidth + (vertLine ? 0 : band->LineWidth);
    QRect r(left, below.top() - band->NodeHeight, fillWidth, band->NodeHeight);
    // The cell may hold a pixel row more than the levels (the title row's line): the top band
    // takes it, the viewport being opaque.
    if (band->ParentNode == &headTree_) r.setTop(std::min(r.top(), cellTop));
    {
      band->Painted = true;
      TFixedCellFillParamsX f;
      // The column defaults' title colour, as the leaves below take it (it follows the grid's
      // title colour until set).
      f.Color = ColumnDefValues().Title().Color();
      TColor fontColor = titleParams_->Font().Color;
      // A band stands over several columns: it is selected only when everything is.
      f.Highlighted = GetSelectionColors(selection_->SelectionType() == gstAll, true, f.Color, fontColor);
      f.FillStyle = TitleFillStyle();
      f.Draw3D = (optionsX_ & dghFixed3D) && f.FillStyle != cfstThemedX;
      f.SecondColor = titleParams_->SecondColorStored() ? titleParams_->SecondColor() : clDefault;
      const QRect content = DrawFixedCellBackgroundX(canvas, this, f, r, Flat(), true, pal);
      canvas.setFont(titleParams_->Font().Font);
      canvas.setPen(Resolve(fontColor));
      DrawAlignedTextX(canvas, content, false, 2, 1, band->NodeText, 2, 1, true, true, 0, 0, UseRightToLeftAlignment(),
                       false);
      if (vertLine) {
        canvas.setPen(Resolve(titleParams_->GetActualVertLineColor()));
        canvas.drawLine(RightOf(r), r.top(), RightOf(r), BottomOf(r) - 1);
      }
      if (titleParams_->HorzLines() && !borderInFill) {
        canvas.setPen(Resolve(titleParams_->GetActualHorzLineColor()));
        canvas.drawLine(r.left(), BottomOf(r) - 1, vertLine ? RightOf(r) : r.right(), BottomOf(r) - 1);
      }
    }
    below = r;
    node = band;
  }
}

void TCustomDBGridX::DrawIndicatorCell(int col, int row, const TCellTypeX& type, TGridDrawState state,
                                       const QRect& rect) {
  QPainter& canvas = *Canvas();
  const QPalette pal = palette();
  const PainterStateGuard restore(canvas);
  TFixedCellFillParamsX f;
  const TColor indicatorColor = indicatorParams_->Color();
  f.Color = type.RowArea == 0 ? titleParams_->Color() : indicatorColor;
  f.FillStyle = type.RowArea == 0 ? TitleFillStyle() : IndicatorFillStyle();
  f.Draw3D = IsCellDrawn3D(type, state | gdFixed) && f.FillStyle != cfstThemedX;
  f.HotTrack = type.RowArea == 0 && (state & gdHotTrack);
  f.Down = type.RowArea == 0 && IndicatorTitleDown();
  if (type.RowArea == 0) {
    // The indicator title is a title: its second colour, and the bottom border in its fill.
    f.SecondColor = titleParams_->SecondColorStored() ? titleParams_->SecondColor() : clDefault;
    f.HorzBorderInFill = titleParams_->BorderInFillStyle();
    f.HorzLineColor = titleParams_->GetActualHorzLineColor();
  }
  TAxisGridDataLinkX& link = DataLinkX();
  DataSet* ds = link.GetDataSet();
  const bool dataRow = type.RowArea == 2 && link.Active() && ds && type.AreaRow < GetRecordRowCount();
  const bool current = dataRow && row == Row();
  TColor fontColor = clWindowText;
  // The indicator title is selected with everything; a record's cell with its record.
  if (type.RowArea == 0) f.Highlighted = GetSelectionColors(selection_->SelectionType() == gstAll, true, f.Color, fontColor);
  int recNo = 0;
  bool selected = false;
  if (dataRow) {
    ScopedRowReadX read(*this, type.AreaRow);
    recNo = ds->IsSequenced() ? ds->RecNo() : 0;
    const TGroupDataTreeNodeX* node = GetReadRowNode();
    if (node && node->NodeType != gntRecord) selected = selection_->SelectionType() == gstAll;
    else if (options_ & dgMultiSelect) selected = selection_->SelectionType() == gstAll || selectedRows_->GetCurrentRowSelected();
  }
  if (current && StyleServicesEnabledX()) f.Color = MixColorsPercentX(f.Color, clBlack, 10);
  if (dataRow) f.Highlighted = GetSelectionColors(selected, true, f.Color, fontColor);
  DrawFixedCellBackgroundX(canvas, this, f, rect, Flat(), true, pal);
  // The glyphs and numbers stand in the cell inside its 3-D frame, not in a title's text margins.
  QRect content = rect;
  if (f.Draw3D && f.FillStyle != cfstThemedX) {
    if (Flat() || f.FillStyle == cfstGradientX) content.adjust(1, 1, 0, 0);
    else content.adjust(1, 1, -1, -1);
  }
  // Right to left the indicator's parts stand mirrored: the glyph next to the data, pointing at it.
  const bool rtl = UseRightToLeftAlignment();
  const auto placed = [&](const QRect& r) {
    return rtl ? QRect(content.left() + RightOf(content) - RightOf(r), r.top(), r.width(), r.height()) : r;
  };
  if (type.RowArea == 0 && indicatorTitle_->ShowDropDownSign()) {
    // The sign moves with the press.
    const int press = f.Down ? 2 : 0;
    const QRect sign = placed(QRect(RightOf(content) - kIndicatorSignWidth, content.top(), kIndicatorSignWidth,
                                    content.height()))
                           .translated(press, press);
    // Under the mouse the sign stands on a tint of the selection colour, as a hot button does.
    if (indicatorSignHot_) canvas.fillRect(sign.intersected(content), Resolve(MixColorsPercentX(f.Color, clHighlight, 30)));
    DrawDropDownSign(canvas, f.Highlighted, sign);
    return;
  }
  const int glyphWidth = (options_ & dgIndicator) ? ((optionsX_ & dghShowRecNo) ? kIndicatorWidth - 2 : kIndicatorWidth)
                                                  : 0;
  if (type.RowArea == 4) {
    const bool panelCounts = (horzScrollBar_ && horzScrollBar_->ShowsRecordsInfo()) ||
                             (vertScrollBar_ && vertScrollBar_->ShowsRecordsInfo());
    if (!panelCounts && (optionsX_ & dghShowRecNo) && type.AreaRow == 0 && ds && ds->Active()) {
      const int count = ds->RecordCount();
      const bool inserting = ds->State() == dsInsert;
      if (count >= 1 && !inserting) {
        canvas.setFont(SmallerByOnePointX(font()));
        canvas.setPen(Resolve(clWindowText));
        canvas.drawText(content, Qt::AlignCenter, QString::number(count));
      }
    }
    return;
  }
  if (!dataRow) return;
  if (current && glyphWidth > 0) {
    const QRect g = placed(QRect(RightOf(content) - glyphWidth, content.top(), glyphWidth, content.height()));
    DrawIndicatorImage(canvas, IndicatorGlyphKindX(ds->State(), selected, incSearchActive_), g);
  }
  // The record's selection box stands just left of the glyph; group rows have none.
  int boxArea = 0;
  const TGroupDataTreeNodeX* node = GroupNodeOfDataRow(type.AreaRow);
  const bool groupRow = node && node->NodeType != gntRecord;
  if (indicatorOptions_ & gioShowRowselCheckboxesX) {
    boxArea = MeasureGridFontX(SmallerByOnePointX(font())).ZeroWidth +
              style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    if (!groupRow) {
      const QRect area = placed(QRect(RightOf(content) - glyphWidth - boxArea + 1, content.top(), boxArea,
                                      content.height()));
      const QSize box = CheckBoxSizeX();
      const QRect r(area.left() + (area.width() - box.width()) / 2, area.top() + (area.height() - box.height()) / 2,
                    box.width(), box.height());
      const bool hot = HotCell().X == col && HotCell().Y == row && IsCursorInRect(r);
      ScopedCanvasClip clip(canvas, area);
      DrawCheckBoxX(canvas, r, selected ? 1 : 0, true, Flat(), false, hot);
    }
  }
  if (optionsX_ & dghShowRecNo) {
    const QString text = groupRow ? QString()
                                  : RecNoTextX(recNo, indicatorParams_->RecNoShowStep(), ds->RecordCount(), current,
                                               ds->State() == dsInsert);
    // Measured in the same font as the indicator's width: a font sized in pixels has no points.
    canvas.setFont(SmallerByOnePointX(font()));
    canvas.setPen(Resolve(fontColor));
    canvas.drawText(placed(QRect(content.left(), content.top(), content.width() - glyphWidth - boxArea,
                                 content.height())),
                    Qt::AlignCenter, text);
  }
}

int TCustomDBGridX::FooterTextHorzMargin(bool draw3D) const {
  return draw3D && FooterFillStyle() != cfstGradientX ? 1 : 2;
}

void TCustomDBGridX::DrawFooterCell(int col, int row, const TCellTypeX& type, TGridDrawState state, const QRect& rect) {
  QPainter& canvas = *Canvas();
  const QPalette pal = palette();
  TColumnX* column = type.AreaCol < Columns().Count() ? GetColumn(type.AreaCol) : nullptr;
  const PainterStateGuard restore(canvas);
  // Footer rows are contra rows of the base grid; only a 3-D footer cell counts as fixed.
  state &= TGridDrawState(~gdFixed);
  const bool draw3D = IsCellDrawn3D(type, state);
  if (draw3D) state |= gdFixed;
  const TGridCellFillStyleX fill = FooterFillStyle();
  TFixedCellFillParamsX f;
  f.FillStyle = fill;
  f.Draw3D = draw3D && fill != cfstThemedX;
  TColor background = footerParams_->Color() == clDefault ? Color() : footerParams_->Color();
  // The dark look of a selected footer follows the grid's footer colour, not a column's own.
  const bool darkLook = background == FixedColor();
  if (!column) {
    f.Color = background;
    DrawFixedCellBackgroundX(canvas, this, f, rect, Flat(), true, pal);
    return;
  }
  // The first footer rows of a grouped grid hold the grand totals.
  const int groupRows = GroupFooterRowCount();
  if (type.AreaRow < groupRows) {
    DrawGrandTotalFooterCell(col, row, type.AreaRow, column, state, rect);
    return;
  }
  TCellTypeX own = type;
  own.AreaRow -= groupRows;
  const int horz = FooterTextHorzMargin(draw3D);
  const int vert = FooterTextVertMargin(draw3D);
  TColumnFooterX& footer = column->UsedFooter(own.AreaRow);
  TFontX font;
  FieldAlignment alignment = taLeftJustify;
  QString text;
  GetFooterParams(own.AreaRow, column, font, background, alignment, state, text);
  // A footer of a selected column (or of a grid all selected) wears the selection colours.
  f.Highlighted = GetSelectionColors(IsCellSelected(col, row, Bookmark(), type.AreaCol), darkLook, background, font.Color);
  if (DefaultDrawing) {
    f.Color = background;
    const QRect content = DrawFixedCellBackgroundX(canvas, this, f, rect, Flat(), true, pal);
    // Wrapping only when the rows hold more than one text line.
    const bool wrap = footer.WordWrap() && RowsHoldSeveralLines();
    canvas.setFont(font.Font);
    canvas.setPen(Resolve(font.Color));
    DrawAlignedTextX(canvas, content, false, horz, vert, text, AlignIndex(alignment), int(column->Layout()), wrap,
                     footer.EndEllipsis(), 0, 0, UseRightToLeftAlignment(), !wrap);
  } else if (f.Draw3D) {
    // The application draws the cell, but within the frame the grid's own drawing has.
    const bool raised = !Flat() && fill != cfstGradientX;
    Paint3DCellFrameX(canvas, rect, !raised, false, pal, true, raised);
  }
  // The handler hears the footer area's row, the grand-total rows counted.
  if (OnDrawFooterCell) OnDrawFooterCell(this, type.AreaCol, type.AreaRow, column, rect, state);
}

}  // namespace velmora::grid

// Painting of grouped rows: group rows (level bands, the expand sign, "<caption>: <key>
// (<count>)", the first footer's values in the row), the level bands that lead a record row's
// first column, group footer rows, and the grand totals in the grid's own footer rows.
#include "grid/data/grid/column.h"
#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grouping/group_data_tree.h"

#include "grid/base/grid/grid_layout.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/image_list.h"
#include "grid/base/tools/painter_save.h"
#include "grid/base/tools/text_draw.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

#include <algorithm>

namespace velmora::grid {

namespace {

// The width of one level's band and of the expand sign's cell.
constexpr int kLevelBand = 18;
constexpr int kImageGap = 4;

int AlignIndexOf(Qt::Alignment a) {
  if (a & Qt::AlignRight) return 1;
  if (a & Qt::AlignHCenter) return 2;
  return 0;
}

void HorzLine(QPainter& canvas, int left, int right, int y, const QColor& color, int width = 1) {
  if (right <= left || width <= 0) return;
  canvas.fillRect(QRect(left, y - width + 1, right - left, width), color);
}

void VertLine(QPainter& canvas, int x, int top, int bottom, const QColor& color) {
  if (bottom <= top) return;
  canvas.fillRect(QRect(x, top, 1, bottom - top), color);
}

// Grouped rows are laid out from their leading edge: right to left, a rectangle placed from the
// left of `within` is mirrored inside it (bands, sign and text then run from the right).
struct LeadingX {
  QRect within;
  bool rtl;
  QRect operator()(const QRect& r) const {
    if (!rtl) return r;
    return QRect(within.left() + RightOf(within) - RightOf(r), r.top(), r.width(), r.height());
  }
  // A one-pixel column at x.
  int X(int x) const { return rtl ? within.left() + RightOf(within) - 1 - x : x; }
  void Horz(QPainter& canvas, int left, int right, int y, const QColor& color, int width = 1) const {
    const QRect r = (*this)(RectX(left, y, right, y + 1));
    HorzLine(canvas, r.left(), RightOf(r), y, color, width);
  }
  void Vert(QPainter& canvas, int x, int top, int bottom, const QColor& color) const {
    VertLine(canvas, X(x), top, bottom, color);
  }
};

}  // namespace

// ---- what a grouped row shows -------------------------------------------------------------------------------

TGroupDataTreeNodeX* TCustomDBGridX::GroupNodeOfDataRow(int dataRow) const {
  if (!dataGrouping_ || !dataGrouping_->IsGroupingActive()) return nullptr;
  const TGridGroupDataTreeX& tree = dataGrouping_->GroupDataTree();
  if (dataRow < 0 || dataRow >= tree.FlatVisibleCount()) return nullptr;
  return tree.GetFlatVisibleItem(dataRow);
}

QString TCustomDBGridX::GetGroupRowText(TGroupDataTreeNodeX* node) const {
  QString text;
  if (node && node->DataGroupLevel) node->DataGroupLevel->GetGroupRowText(node, text);
  return text;
}

int TCustomDBGridX::GroupFooterRowCount() const {
  if (!dataGrouping_ || !dataGrouping_->IsGroupingActive()) return 0;
  int count = 0;
  for (int i = 0; i < dataGrouping_->FootersCount(); ++i)
    if (dataGrouping_->Footer(i)->Visible()) ++count;
  return count;
}

bool TCustomDBGridX::GetCellHighlightParams(int col, int areaRow, const QString& text, TGridDrawState& state,
                                            TColor& background, TFontX& font) {
  (void)col;
  (void)text;
  if (UpdateCount() > 0) return false;
  const bool current = areaRow + TitleOffset() == Row();
  bool highlighted = false;
  if (current) {
    state |= gdSelected;
    highlighted = true;
  } else if (state & gdSelected) {
    highlighted = (options_ & dgAlwaysShowSelection) || (hasFocus() && (optionsX_ & dghHighlightFocus));
  }
  if (!highlighted) return false;
  const TDBGridXStyle* style = style_ ? style_ : GetDefaultDBGridXStyle();
  if (FocusInsideGrid()) {
    // A themed selection cell keeps its colours: the style's selection look is drawn under the text.
    if (IsThemedSelectionCell(state)) return true;
    background = style ? style->GetSelectionColor() : clHighlight;
    font.Color = style ? style->GetSelectionFontColor() : clHighlightText;
  } else if (current) {
    background = style ? style->GetSelectionInactiveColor() : GrayColorX(clHighlight);
    font.Color = style ? style->GetSelectionFontColor() : clHighlightText;
  } else {
    background = clBtnFace;
  }
  return true;
}

bool TCustomDBGridX::DrawGroupedDataCell(int col, int row, const TCellTypeX& type, TGridDrawState state,
                                         const QRect& rect) {
  TGroupDataTreeNodeX* node = GroupNodeOfDataRow(type.AreaRow);
  if (!node) return false;
  if (node->NodeType == gntGroup || node->NodeType == gntFooter) {
    // The row is painted inside its read: a group row's events see its first record, a footer
    // row's none.
    ScopedRowReadX read(*this, type.AreaRow);
    if (node->NodeType == gntGroup) {
      const size_t painted = paintedGroups_.size();
      DrawGroupDataRow(col, row, type, state, rect);
      if (paintedGroups_.size() > painted) DrawGroupRowKeptLines(row, rect);
      return true;
    }
    DrawGroupFooterCell(col, row, type, state, rect);
    if (visibleList_.Count() > 0 && visibleList_.GetColumn(0)->Index() == type.AreaCol) {
      DrawFirstCellRowLine(col, row, rect, std::clamp(GroupFooterIndent(*node), 0, rect.width()));
    }
    return true;
  }
  TColumnX* column = type.AreaCol < Columns().Count() ? GetColumn(type.AreaCol) : nullptr;
  if (groupIndent_ <= 0 || visibleList_.Count() == 0 || visibleList_.GetColumn(0) != column) return false;
  // The record's content starts after the level bands.
  const int width = std::min(groupIndent_, rect.width());
  QRect own = PaintRecordGroupIndent(type, rect);
  // The row's line under the record's own part is drawn below, after its content.
  if (GridLineParams().GetDataHorzLines()) own.setBottom(own.bottom() - GridLineWidth());
  DrawColumnDataCell(col, row, type, state, own);
  DrawFirstCellRowLine(col, row, rect, width);
  return true;
}

void TCustomDBGridX::DrawFirstCellRowLine(int col, int row, const QRect& rect, int indent) {
  // The grid draws no line under this cell (the bands end their own): the row's own part of it
  // gets the row's line here, above which its content stopped.
  bool drawn = false;
  TColor color = clNone;
  DecideCellLine(col, row, 2, true, drawn, color);
  if (!drawn) return;
  const LeadingX leading{rect, UseRightToLeftAlignment()};
  Canvas()->fillRect(leading(RectX(rect.left() + indent, BottomOf(rect) - GridLineWidth(), RightOf(rect), BottomOf(rect))),
                     Resolve(color));
}

void TCustomDBGridX::DrawGroupRowKeptLines(int row, const QRect& rect) {
  // The row's fill covers the grid's lines: those it keeps (where its text ends, after the last
  // column) are drawn again over it, where the grid puts a cell's right line.
  const int inside = HasOption(goVertLines) ? 0 : GridLineWidth();
  const TGridAxisLayoutX horz = CalcDrawInfo().Horz;
  for (int c = indicatorOffset_; c < ColCount(); ++c) {
    const QRect cell = CellRect(c, row);
    bool full = true, drawn = false;
    TColor color = clNone;
    if (cell.isEmpty()) continue;
    // A column cut by the scroll area's end has its line beyond it: one drawn at the cut would
    // stay behind when the columns scroll by pixels.
    if (c >= FixedCols() && LinePos(horz, c) + horz.Extent(c) > horz.ScrollAreaEnd) continue;
    GetCellLineParams(c, row, full, color, drawn, 3);
    if (!drawn) continue;
    const int x = UseRightToLeftAlignment() ? cell.left() - GridLineWidth() + inside : RightOf(cell) - inside;
    Canvas()->fillRect(QRect(x, rect.top(), GridLineWidth(), rect.height()), Resolve(color));
  }
}

QRect TCustomDBGridX::PaintRecordGroupIndent(const TCellTypeX& type, const QRect& rect) {
  TGroupDataTreeNodeX* node = GroupNodeOfDataRow(type.AreaRow);
  TColumnX* column = type.AreaCol < Columns().Count() ? GetColumn(type.AreaCol) : nullptr;
  if (!node || node->NodeType != gntRecord || groupIndent_ <= 0 || visibleList_.Count() == 0 ||
      visibleList_.GetColumn(0) != column)
    return rect;
  const int width = std::min(groupIndent_, rect.width());
  const LeadingX leading{rect, UseRightToLeftAlignment()};
  DrawDataRowGroupIndent(*Canvas(), node, leading(QRect(rect.left(), rect.top(), width, rect.height())),
                         GroupNodeOfDataRow(type.AreaRow + 1));
  return leading(RectX(rect.left() + width, rect.top(), RightOf(rect), BottomOf(rect)));
}

// ---- group rows ---------------------------------------------------------------------------------------------

void TCustomDBGridX::DrawGroupDataRow(int col, int row, const TCellTypeX& type, TGridDrawState state,
                                      const QRect& rect) {
  TGroupDataTreeNodeX* node = GroupNodeOfDataRow(type.AreaRow);
  if (!node) return;
  QPainter& canvas = *Canvas();
  auto* level = static_cast<TDBGridXDataGroupLevelX*>(node->DataGroupLevel);
  if (col >= ColCount()) {
    // The right fixed area: the level's background and the bottom line only.
    canvas.fillRect(rect, Resolve(level ? level->Color() : Color()));
    const TGridGroupLinePenX& pen = dataGrouping_->BottomLine();
    if (GridLineParams().GetDataHorzLines() || (options_ & dgRowLines) || pen.Color != clDefault) {
      const QColor line = Resolve(pen.Color == clDefault ? GridLineParams().GetActualDarkColor() : pen.Color);
      HorzLine(canvas, rect.left(), RightOf(rect), BottomOf(rect) - 1, line, std::max(1, pen.Width));
    }
    return;
  }
  if (std::find(paintedGroups_.begin(), paintedGroups_.end(), node) != paintedGroups_.end()) return;
  paintedGroups_.push_back(node);
  QRect span = GroupRowSpan(row);
  span = RectX(std::min(span.left(), rect.left()), rect.top(), std::max(RightOf(span), RightOf(rect)), BottomOf(rect));
  PaintGroupRow(canvas, node, span, row, state);
}

QRect TCustomDBGridX::GroupRowSpan(int row) const {
  // The row starts where the first data column would start, also when it is scrolled out.
  const TGridDrawInfoX info = CalcDrawInfo();
  int left = CellRectX(info, indicatorOffset_, row, false).left();
  // Scrolled by pixels inside the first column, too: the cell's own rectangle starts at the view.
  if (frozenCols_ == 0 && (LeftCol() > indicatorOffset_ || GetLeftColOffset() > 0)) {
    left = info.Horz.FixedEnd - GetLeftColOffset();
    for (int c = indicatorOffset_; c < LeftCol(); ++c) left -= GetColWidths(c) + info.Horz.LineWidth;
  }
  const QRect cells = CellRectX(info, LeftCol(), row, false);
  QRect span = RectX(left, cells.top(), std::max(left, info.Horz.ShownEnd), BottomOf(cells));
  if (UseRightToLeftAlignment()) {
    const int w = info.Horz.ClientSize;
    span = RectX(w - RightOf(span), span.top(), w - span.left(), BottomOf(span));
  }
  return span;
}

void TCustomDBGridX::PaintGroupRow(QPainter& canvas, TGroupDataTreeNodeX* node, const QRect& rowRect, int row,
                                   TGridDrawState state) {
  auto* level = static_cast<TDBGridXDataGroupLevelX*>(node->DataGroupLevel);
  if (!level) return;
  const ScopedPainterSaveX guard(canvas);
  TDBGridXDataGroupsX& grouping = *dataGrouping_;
  const TGridGroupLinePenX& pen = grouping.BottomLine();
  const QColor lineColor = Resolve(pen.Color == clDefault ? GridLineParams().GetActualDarkColor() : pen.Color);
  const bool lines = GridLineParams().GetDataHorzLines() || (options_ & dgRowLines) || pen.Color != clDefault;
  const int areaRow = row - TitleOffset();
  if (row == Row() && hasFocus()) state |= gdFocused;
  QString text = GetGroupRowText(node);
  const int depth = node->Level();
  const int bottom = BottomOf(rowRect);
  const int lineY = bottom - 1;
  TGroupDataTreeNodeX* next = GroupNodeOfDataRow(areaRow + 1);
  const int nextLevel = next ? next->Level() : 0;
  const LeadingX leading{rowRect, UseRightToLeftAlignment()};
  const bool panelLines = rowPanel_->Active() && rowRect.height() >= rowPanel_->Layout().Height &&
                          GroupRowTakesPanelLines(*node);

  // The enclosing levels' bands.
  int x = rowRect.left();
  for (int i = 0; i < depth - 1; ++i) {
    const QRect band(x, rowRect.top(), kLevelBand, rowRect.height());
    canvas.fillRect(leading(band), Resolve(grouping.GridLevel(i)->Color()));
    if (lines) {
      leading.Vert(canvas, RightOf(band) - 1, band.top(), bottom, lineColor);
      const bool ends = !next || nextLevel <= i + 1 ||
                        (!grouping.ShiftFolldataGroupRow() && next->NodeType == gntFooter && nextLevel == i + 2);
      if (ends) leading.Horz(canvas, band.left(), RightOf(band), lineY, lineColor);
    }
    x += kLevelBand;
  }

  // The expand sign.
  const TColor levelColor = level->Color();
  const QRect signCell = leading(QRect(x, rowRect.top(), kLevelBand, rowRect.height()));
  canvas.fillRect(signCell, Resolve(levelColor));
  TTreeViewGlyphStyleX glyphs = treeViewParams_->GlyphStyle();
  if (glyphs == tvgsDefaultX) glyphs = StyleServicesEnabledX() ? tvgsThemedX : tvgsClassicX;
  QRect signBox = signCell;
  const TFontX levelFont = level->Font();

  // The text area's colours: the level's, the highlight, then the application's event, whose
  // image also decides where the sign stands. The text area is laid out from the leading edge
  // and placed (mirrored right to left) where it is drawn.
  QRect textArea = RectX(x + kLevelBand, rowRect.top(), RightOf(rowRect), bottom);
  TGroupRowParamsX& params = *groupRowParams_;
  params.ImageIndex = 0;
  params.Images = nullptr;
  TColor background = levelColor;
  TFontX font = levelFont;
  const bool highlighted = GetCellHighlightParams(Col(), areaRow, text, state, background, font);
  params.Color = background;
  params.Font = font;
  params.GroupRowText = text;
  params.State = state;
  if (OnDataGroupGetRowParams) OnDataGroupGetRowParams(this, node, params);
  background = params.Color;
  font = params.Font;
  text = params.GroupRowText;
  const bool image = params.Images && params.ImageIndex >= 0;

  const bool sized = level->RowHeightStored() || level->RowLinesStored() || level->RowHeight() != 0 ||
                     level->RowLines() != 0;
  if (sized && !image) {
    // On the last text line.
    const int line = QFontMetrics(levelFont.Font).height();
    signBox.setTop(std::max(signCell.top(), bottom - line - 2));
  }
  if (panelLines) signBox.setHeight(std::min(signBox.height(), rowPanel_->Layout().LineStep()));
  DrawTreeElementX(canvas, signBox, node->Expanded() ? 3 : 7, false, 1.0, 1.0, false, true, glyphs, palette());
  if (lines) {
    // An expanded group opens into its children: no line under its sign.
    const bool opens = node->Expanded() && grouping.ShiftFolldataGroupRow();
    HorzLine(canvas, signCell.left(), RightOf(signCell), lineY, opens ? Resolve(levelColor) : lineColor);
  }
  canvas.fillRect(leading(textArea), Resolve(background));
  if (highlighted && FocusInsideGrid() && IsThemedSelectionCell(state) && Canvas() == &canvas)
    DrawThemedSelection(Col(), row, state, leading(textArea));

  // The first footer's values inside the row, from the first column that has a value on. A row
  // that takes the panel's lines keeps its text on the first.
  QRect textEndLine;
  if (panelLines) textArea.setBottom(textArea.top() + rowPanel_->Layout().LineStep() - 2);
  if (level->FooterInGroupRow() && grouping.FootersCount() > 0 && node->FooterCount() > 0 &&
      visibleList_.Count() > 1) {
    TGroupDataTreeNodeX* footerNode = node->GetFooterItem(0);
    TGridDataGroupFooterX* footer = grouping.Footer(0);
    bool started = false;
    for (int v = 1; v < visibleList_.Count(); ++v) {
      TColumnX* column = visibleList_.GetColumn(v);
      const int item = footer->IndexOfColumn(grouping.GroupColumnOf(column));
      if (!started) started = item >= 0 && footer->ColumnItem(item)->ValueType() != gfvNonX;
      if (!started) continue;
      const QRect cell = rowPanel_->Active() ? RowPanelGroupRowCell(column, rowRect)
                                             : CellRect(column->Index() + indicatorOffset_, row);
      if (cell.isEmpty()) continue;
      const QRect valueRect = panelLines ? cell : RectX(cell.left(), rowRect.top(), RightOf(cell), bottom);
      const QRect fromLeading = leading(valueRect);
      // Only the cells beside the text (on its line) confine it.
      if (fromLeading.left() < RightOf(textArea) && fromLeading.top() < BottomOf(textArea))
        textArea.setRight(fromLeading.left() - 1);
      // In the row panel the row is one cell: the line where the text ends is its own.
      if (rowPanel_->Active() && textEndLine.isNull() && (GridLineParams().GetDataVertLines() || GridLineParams().GetGridBoundaries()))
        textEndLine = leading(QRect(fromLeading.left() - GridLineWidth(), textArea.top(), GridLineWidth(), textArea.height()));
      PaintGroupFooterValue(canvas, footerNode, column, valueRect, state, areaRow);
    }
  }

  // An image from the parameters, then the text.
  QRect textRect = textArea;
  if (image) {
    const int width = params.Images->Width();
    const int top = textRect.top() + (textRect.height() - params.Images->Height()) / 2;
    params.Images->Draw(canvas, leading(QRect(textRect.left() + 2, top, width, 1)).left(), top, params.ImageIndex);
    textRect.setLeft(textRect.left() + 2 + width + kImageGap);
  }
  canvas.setFont(font.Font);
  canvas.setPen(Resolve(font.Color));
  {
    ScopedCanvasClip clip(canvas, leading(textArea));
    // Right to left the text stands at the text area's right end (the alignment is swapped).
    DrawAlignedTextX(canvas, leading(textRect), false, Flat() ? 1 : 2, 0, text, leading.rtl ? 1 : 0, 1, false, false,
                     0, 0, UseRightToLeftAlignment(), true);
  }
  if (lines) leading.Horz(canvas, textArea.left(), RightOf(rowRect), lineY, lineColor, std::max(1, pen.Width));
  if (!textEndLine.isNull()) canvas.fillRect(textEndLine, Resolve(GridLineParams().DataVertColor()));

  // The focus frame around the whole row.
  if (row == Row() && IsActiveControl() && !Designing() && GetDefaultDrawFocusFrame()) {
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = RectX(rowRect.left(), rowRect.top(), RightOf(rowRect), bottom);
    option.state |= QStyle::State_KeyboardFocusChange | QStyle::State_HasFocus;
    option.backgroundColor = Resolve(background);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &canvas, this);
  }
}

// In row panel mode a group row is one line: the cells of the panel's first line take their
// places in it. A group row that takes the panel's lines places every cell as a record row does.
QRect TCustomDBGridX::RowPanelGroupRowCell(TColumnX* column, const QRect& rowRect) const {
  const RowPanelLayoutX& layout = rowPanel_->Layout();
  const size_t index = size_t(column->Index());
  if (index >= layout.Cells.size() || !layout.Cells[index].Visible) return {};
  const bool allLines = rowRect.height() >= layout.Height;
  if (!allLines && layout.Cells[index].LinePos != 0) return {};
  // On the panel's lines the bands and the sign keep their place: the cell starts after them.
  QRect r = allLines ? layout.Cells[index].DataRect() : layout.Cells[index].TitleRect();
  if (UseRightToLeftAlignment()) r.moveLeft(layout.Width - r.left() - r.width());
  if (allLines) return r.translated(rowRect.topLeft());
  return QRect(rowRect.left() + r.left(), rowRect.top(), r.width(), rowRect.height());
}

bool TCustomDBGridX::GroupRowTakesPanelLines(const TGroupDataTreeNodeX& node) const {
  const auto* level = static_cast<const TDBGridXDataGroupLevelX*>(node.DataGroupLevel);
  if (!rowPanel_->Active() || !level || !level->FooterInGroupRow() || dataGrouping_->FootersCount() == 0 ||
      node.FooterCount() == 0)
    return false;
  const RowPanelLayoutX& layout = rowPanel_->Layout();
  TGridDataGroupFooterX* footer = dataGrouping_->Footer(0);
  bool started = false;
  for (int v = 1; v < visibleList_.Count(); ++v) {
    TColumnX* column = visibleList_.GetColumn(v);
    const int item = footer->IndexOfColumn(dataGrouping_->GroupColumnOf(column));
    if (!started) started = item >= 0 && footer->ColumnItem(item)->ValueType() != gfvNonX;
    const size_t index = size_t(column->Index());
    if (started && index < layout.Cells.size() && layout.Cells[index].LinePos > 0) return true;
  }
  return false;
}

// ---- record rows --------------------------------------------------------------------------------------------

void TCustomDBGridX::DrawDataRowGroupIndent(QPainter& canvas, TGroupDataTreeNodeX* node, const QRect& indent,
                                            TGroupDataTreeNodeX* next) {
  const ScopedPainterSaveX guard(canvas);
  TDBGridXDataGroupsX& grouping = *dataGrouping_;
  canvas.fillRect(indent, Resolve(Color()));
  const int levels = grouping.ActiveGroupLevelsCount();
  const int bands = grouping.ShiftFolldataGroupRow() ? levels : levels - 1;
  const TGridGroupLinePenX& pen = grouping.BottomLine();
  const QColor lineColor = Resolve(pen.Color == clDefault ? GridLineParams().GetActualDarkColor() : pen.Color);
  const bool lines = GridLineParams().GetDataHorzLines() || (options_ & dgRowLines) || pen.Color != clDefault;
  const int nextLevel = next ? next->Level() : 0;
  const int lineY = BottomOf(indent) - 1;
  const LeadingX leading{indent, UseRightToLeftAlignment()};
  (void)node;
  for (int i = 0; i < bands; ++i) {
    const QRect band(indent.left() + i * kLevelBand, indent.top(), kLevelBand, indent.height());
    canvas.fillRect(leading(band), Resolve(grouping.GridLevel(i)->Color()));
    if (!lines) continue;
    leading.Vert(canvas, RightOf(band) - 1, band.top(), BottomOf(band), lineColor);
    const bool ends = !next || nextLevel <= i + 1 ||
                      (!grouping.ShiftFolldataGroupRow() && next->NodeType == gntFooter && nextLevel == i + 2);
    if (ends) leading.Horz(canvas, band.left(), RightOf(band), lineY, lineColor);
  }
}

// ---- group footers ------------------------------------------------------------------------------------------

TGridDataGroupFooterColumnItemX* TCustomDBGridX::GroupFooterItemOf(TGroupDataTreeNodeX* footerNode, TColumnX* column,
                                                                  int* itemIndex) {
  TGridDataGroupFooterX* footer = footerNode ? footerNode->DataGroupFooter : nullptr;
  const int index = footer && column ? footer->IndexOfColumn(dataGrouping_->GroupColumnOf(column)) : -1;
  if (itemIndex) *itemIndex = index;
  return index >= 0 ? footer->ColumnItem(index) : nullptr;
}

TGridDataGroupFooterColumnItemX* TCustomDBGridX::GroupFooterParams(TGroupDataTreeNodeX* footerNode,
                                                                  TGroupDataTreeNodeX* eventNode, TColumnX* column,
                                                                  TGridDrawState state, QString& text,
                                                                  const std::function<void(TGroupFooterParamsX&)>& before) {
  int itemIndex = -1;
  TGridDataGroupFooterColumnItemX* item = GroupFooterItemOf(footerNode, column, &itemIndex);
  TGroupFooterParamsX& params = *groupFooterParams_;
  // The cell's own look, which follows its footer's and that the grid's footer parameters.
  if (const auto* cell = dynamic_cast<const TDBGridXDataGroupFooterColumnItemX*>(item)) {
    params.Color = cell->Color();
    params.Font = cell->Font();
  } else {
    params.Color = footerParams_->Color() == clDefault ? Color() : footerParams_->Color();
    params.Font = footerParams_->Font();
  }
  params.FooterValue = Variant();
  params.State = state;
  text.clear();
  if (item && itemIndex < int(footerNode->FooterValues.size())) {
    params.FooterValue = footerNode->FooterValues[size_t(itemIndex)];
    item->GetDisplayText(params.FooterValue, text);
  }
  params.DisplayText = text;
  if (before) before(params);
  if (item && OnDataGroupGetFooterParams) OnDataGroupGetFooterParams(this, eventNode, item, params);
  return item;
}

void TCustomDBGridX::PaintGroupFooterValue(QPainter& canvas, TGroupDataTreeNodeX* footerNode, TColumnX* column,
                                           const QRect& rect, TGridDrawState state, int groupRow) {
  const ScopedPainterSaveX guard(canvas);
  QString text;
  // Inside a group row the cell is highlighted with the row before the application sees it; the
  // grid's cell hook then has its say, before the footer event.
  const auto highlight = [&](TGroupFooterParamsX& p) {
    if (groupRow >= 0) GetCellHighlightParams(column->Index() + indicatorOffset_, groupRow, text, p.State, p.Color, p.Font);
    if (OnGetCellParams) OnGetCellParams(this, column, p.Font, p.Color, p.State);
  };
  TGridDataGroupFooterColumnItemX* item = GroupFooterParams(footerNode, footerNode, column, state, text, highlight);
  const TGroupFooterParamsX& params = *groupFooterParams_;
  canvas.fillRect(rect, Resolve(params.Color));
  if (text.isEmpty()) return;
  canvas.setFont(params.Font.Font);
  canvas.setPen(Resolve(params.Font.Color));
  DrawAlignedTextX(canvas, rect, false, Flat() ? 1 : 2, Flat() ? 0 : 1, text, AlignIndexOf(item->Alignment()),
                   int(column->Layout()), false, column->EndEllipsis(), 0, 0, UseRightToLeftAlignment(), true);
}

int TCustomDBGridX::GroupFooterIndent(const TGroupDataTreeNodeX& node) const {
  const int depth = node.Level() - (dataGrouping_->ShiftFolldataGroupRow() ? 0 : 1);
  return (depth - 1) * kLevelBand;
}

void TCustomDBGridX::DrawGroupFooterIndent(QPainter& canvas, TGroupDataTreeNodeX* node, const QRect& indent) {
  const ScopedPainterSaveX guard(canvas);
  TDBGridXDataGroupsX& grouping = *dataGrouping_;
  // The bands of a footer row are parted in the footer rows' own line colour.
  const QColor lineColor = Resolve(footerParams_->GetActualVertLineColor());
  const bool lines = (options_ & dgColLines) || (options_ & dgRowLines);
  int depth = node->Level() - (grouping.ShiftFolldataGroupRow() ? 0 : 1);
  const LeadingX leading{indent, UseRightToLeftAlignment()};
  for (int i = 0; i < depth - 1 && i < grouping.ActiveGroupLevelsCount(); ++i) {
    const QRect band(indent.left() + i * kLevelBand, indent.top(), kLevelBand, indent.height());
    canvas.fillRect(leading(band), Resolve(grouping.GridLevel(i)->Color()));
    if (lines) leading.Vert(canvas, RightOf(band) - 1, band.top(), BottomOf(band), lineColor);
  }
}

void TCustomDBGridX::DrawGroupFooterCell(int col, int row, const TCellTypeX& type, TGridDrawState state,
                                         const QRect& rect) {
  (void)col;
  TGroupDataTreeNodeX* node = GroupNodeOfDataRow(type.AreaRow);
  TColumnX* column = type.AreaCol < Columns().Count() ? GetColumn(type.AreaCol) : nullptr;
  QPainter& canvas = *Canvas();
  if (!node || !column) {
    canvas.fillRect(rect, Resolve(Color()));
    return;
  }
  QRect content = rect;
  if (visibleList_.Count() > 0 && visibleList_.GetColumn(0) == column) {
    const int width = std::clamp(GroupFooterIndent(*node), 0, rect.width());
    const LeadingX leading{rect, UseRightToLeftAlignment()};
    DrawGroupFooterIndent(canvas, node, leading(QRect(rect.left(), rect.top(), width, rect.height())));
    content = leading(RectX(rect.left() + width, rect.top(), RightOf(rect), BottomOf(rect)));
    if (GridLineParams().GetDataHorzLines() || (options_ & dgRowLines)) content.setBottom(content.bottom() - 1);
  }
  PaintGroupFooterValue(canvas, node, column, content, state, -1);
  (void)row;
}

void TCustomDBGridX::DrawGrandTotalFooterCell(int col, int row, int footerRow, TColumnX* column, TGridDrawState state,
                                              const QRect& rect) {
  TDBGridXDataGroupsX& grouping = *dataGrouping_;
  TGroupDataTreeNodeX* root = grouping.GroupDataTree().GroupRoot();
  // Footer row i shows the i-th visible footer's node of the root.
  int visible = -1;
  TGroupDataTreeNodeX* node = nullptr;
  for (int i = 0; i < grouping.FootersCount() && i < root->FooterCount(); ++i) {
    if (!grouping.Footer(i)->Visible()) continue;
    if (++visible == footerRow) {
      node = root->GetFooterItem(i);
      break;
    }
  }
  QPainter& canvas = *Canvas();
  const ScopedPainterSaveX guard(canvas);
  TFixedCellFillParamsX f;
  f.FillStyle = FooterFillStyle();
  f.Color = footerParams_->Color() == clDefault ? Color() : footerParams_->Color();
  if (!node || !column) {
    DrawFixedCellBackgroundX(canvas, this, f, rect, Flat(), true, palette());
    return;
  }
  QString text;
  TGridDataGroupFooterColumnItemX* item = GroupFooterParams(node, root, column, state, text);
  const TGroupFooterParamsX& params = *groupFooterParams_;
  // The grid's footer colour, not the total's own, decides the dark look of a selected total.
  const bool darkLook = f.Color == FixedColor();
  f.Color = params.Color;
  TColor fontColor = params.Font.Color;
  // A selected column's grand total wears the selection colours, as its own footer does.
  f.Highlighted = GetSelectionColors(IsCellSelected(col, row, Bookmark(), column->Index()), darkLook, f.Color,
                                     fontColor);
  const QRect content = DrawFixedCellBackgroundX(canvas, this, f, rect, Flat(), true, palette());
  if (text.isEmpty() || !item) return;
  canvas.setFont(params.Font.Font);
  canvas.setPen(Resolve(fontColor));
  // No 3-D frame of its own, but the margins of the column's 3-D footer below it.
  const bool draw3D = state & gdFixed;
  DrawAlignedTextX(canvas, content, false, FooterTextHorzMargin(draw3D), FooterTextVertMargin(draw3D), text,
                   AlignIndexOf(item->Alignment()), int(column->Layout()), false, column->EndEllipsis(), 0, 0,
                   UseRightToLeftAlignment(), true);
}

}  // namespace velmora::grid

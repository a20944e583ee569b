// The data grid's cell painters: the dispatch by cell area, data cells with their events,
// colours and content, titles with sort markers, the indicator with its glyph and record
// numbers, and footer cells. The colour and look decisions come from the linked style.
#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/grid_sum_list.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/grid/db_grid_selection.h"

#include "grid/data/grid/grid_data_link.h"
#include "grid/data/grid/inc_search_paint.h"

#include "grid/base/axis/axis_routines.h"
#include "grid/base/grid/grid_layout.h"
#include "grid/base/tools/button_faces.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/image_list.h"
#include "grid/base/tools/text_draw.h"

#include "data/dataset.h"
#include "data/field.h"

#include <QApplication>
#include <QPainter>

#include <exception>

namespace velmora::grid {

namespace {

int AlignmentIndex(FieldAlignment a) { return a == taRightJustify ? 1 : (a == taCenter ? 2 : 0); }

// Restores the canvas on every path, also when a handler throws.
class ScopedCanvasSave {
 public:
  explicit ScopedCanvasSave(QPainter& p) : p_(p) { p_.save(); }
  ~ScopedCanvasSave() { p_.restore(); }
  ScopedCanvasSave(const ScopedCanvasSave&) = delete;
  ScopedCanvasSave& operator=(const ScopedCanvasSave&) = delete;

 private:
  QPainter& p_;
};

}  // namespace

// ---- style link and settings -------------------------------------------------------------------------------------

void TCustomDBGridX::SetStyle(TDBGridXStyle* style) {
  if (style_) style_->RemoveGrid(this);
  style_ = style;
  if (style_) {
    style_->AddGrid(this);
    DrawStyleChanged();
  } else {
    UseDefaultStyle();
  }
}

void TCustomDBGridX::UseDefaultStyle() {
  TDBGridXStyle* d = destroyingGrid_ ? nullptr : GetDefaultDBGridXStyle();
  if (d) {
    style_ = d;
    d->AddGrid(this);
  }
  if (!destroyingGrid_) DrawStyleChanged();
}

void TCustomDBGridX::DrawStyleChanged() { LayoutChanged(); }

void TCustomDBGridX::FixedColorChanged() {
  // The filter row's background leans toward the fixed colour: an open editor follows it.
  if (stFilter_) stFilter_->DressFilterEdit();
  InvalidateGrid();
}

// The filter row's editor wears the grid's flat style.
void TCustomDBGridX::FlatChanged() {
  if (stFilter_) stFilter_->DressFilterEdit();
}

void TCustomDBGridX::SetEvenRowColor(TColor value) {
  if (evenRowColor_ == value) return;
  evenRowColor_ = value;
  InvalidateGrid();
}

void TCustomDBGridX::SetOddRowColor(TColor value) {
  if (oddRowColor_ == value) return;
  oddRowColor_ = value;
  InvalidateGrid();
}

void TCustomDBGridX::SetEditButtonsShowOptions(TEditButtonsShowOptionsX value) {
  if (editButtonsShowOptions_ == value) return;
  editButtonsShowOptions_ = value;
  InvalidateGrid();
}

// ---- decisions ---------------------------------------------------------------------------------------------------

TCellTypeX TCustomDBGridX::GetCellType(int col, int row) const {
  CellTypeLayoutX layout;
  layout.indicatorOffset = indicatorOffset_;
  layout.titleRows = (options_ & dgTitles) ? 1 : 0;
  layout.filterRows = IsFilterRowVisible() ? 1 : 0;
  layout.lastDataRow = RowCount() - 1;
  layout.footerRows = GetTotalFooterRowCount();
  return CellTypeOfX(layout, col, row);
}

bool TCustomDBGridX::IsCellDrawn3D(const TCellTypeX& type, TGridDrawState state) const {
  Cell3DInputX in;
  in.fixedState = (state & gdFixed) != 0;
  in.fixed3D = optionsX_ & dghFixed3D;
  in.footer3D = optionsX_ & dghFooter3D;
  in.data3D = optionsX_ & dghData3D;
  in.frozen3D = optionsX_ & dghFrozen3D;
  in.type = type;
  in.frozenCols = frozenCols_;
  in.filterCellShown = type.RowArea == 1 && type.ColArea == 1 && IsFilterRowVisible() &&
                       stFilter_->CanFilterColumn(type.AreaCol);
  return IsCellDrawn3DX(in);
}

TGridCellFillStyleX TCustomDBGridX::TitleFillStyle() const {
  return ResolveTitleFillStyleX(titleParams_->FillStyle(), Flat(), optionsX_ & dghFixed3D, StyleServicesEnabledX(),
                                style_ && style_->GradientEnabledInClassicTheme());
}

TGridCellFillStyleX TCustomDBGridX::GetDefaultFixedFillStyle() const {
  if (Flat()) return (optionsX_ & dghFixed3D) ? cfstGradientX : cfstSolidX;
  return StyleServicesEnabledX() ? cfstThemedX : cfstSolidX;
}

bool TCustomDBGridX::HasBoundaryLine(bool horz) {
  // The columns' axis ends in a vertical line, the rows' in a horizontal one.
  return (options_ & (horz ? dgColLines : dgRowLines)) || GridLineParams().GetGridBoundaries();
}

TGridCellFillStyleX TCustomDBGridX::IndicatorFillStyle() const {
  return ResolveIndicatorFillStyleX(indicatorParams_->FillStyle(), Flat(), optionsX_ & dghFixed3D,
                                    StyleServicesEnabledX(), style_ && style_->GradientEnabledInClassicTheme());
}

TGridCellFillStyleX TCustomDBGridX::FooterFillStyle() const {
  return ResolveIndicatorFillStyleX(footerParams_->FillStyle(), Flat(), optionsX_ & dghFooter3D,
                                    StyleServicesEnabledX(), style_ && style_->GradientEnabledInClassicTheme());
}

TColor TCustomDBGridX::GetColumnFontColor(TColumnX* column, TGridDrawState) { return column->Font().Color; }

TColor TCustomDBGridX::GetColumnBackColor(TColumnX* column) { return column->Color(); }


bool TCustomDBGridX::FocusInsideGrid() const {
  const QWidget* focus = QApplication::focusWidget();
  return focus && (focus == this || isAncestorOf(focus));
}

int TCustomDBGridX::GetEditButtonTransparency(int, int row, TAxisColCellParamsX& params, const QRect&) {
  if (Designing()) return 30;
  const bool filterEditing = stFilter_ && stFilter_->FilterEditActive();
  if (!filterEditing && ((params.State & gdFocused) || ((optionsX_ & dghRowHighlight) && row == Row()))) return 0;
  return (params.State & gdHotTrack) ? 30 : 80;
}

bool TCustomDBGridX::CellShowsEditButtons(TColumnX* column, int col, int row) {
  if (!column->AlwaysShowEditButton()) return false;
  const TEditButtonsShowOptionsX o = editButtonsShowOptions_;
  if ((o & sebShowOnlyForCurCellX) && !(col == Col() && row == Row())) return false;
  if ((o & sebShowOnlyForCurRowX) && row != Row()) return false;
  if ((o & sebShowOnlyWhenGridActiveX) && !FocusInsideGrid()) return false;
  if (o & sebShowOnlyWhenDataEditingX) {
    DataSet* ds = DataLinkX().GetDataSet();
    if (!DataLinkX().Active() || !ds || (ds->State() != dsEdit && ds->State() != dsInsert)) return false;
  }
  return true;
}

void TCustomDBGridX::GetCellLineParams(int col, int row, bool& fullLength, TColor& color, bool& drawn, int side) {
  const int footers = GetTotalFooterRowCount();
  // With column lines, the place beyond the last column opens with the last column's boundary.
  if (col == ColCount() && side == 1 && row >= 0 && row < RowCount() + footers && ColCount() > indicatorOffset_) {
    fullLength = true;
    drawn = false;
    if (options_ & dgColLines) DecideCellLine(LastShownColumnCell(), row, 3, false, drawn, color);
    return;
  }
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount() + footers) {
    TCustomDBAxisGridX::GetCellLineParams(col, row, fullLength, color, drawn, side);
    return;
  }
  fullLength = true;
  DecideCellLine(col, row, side, false, drawn, color);
}

int TCustomDBGridX::LastShownColumnCell() const {
  int last = ColCount() - 1;
  while (last > indicatorOffset_ && GetColWidths(last) <= 0) --last;
  return last;
}

int TCustomDBGridX::GroupRowTextEndColumn(TGroupDataTreeNodeX* node) {
  const int last = visibleList_.Count() - 1;
  auto* level = static_cast<TDBGridXDataGroupLevelX*>(node->DataGroupLevel);
  if (!level || !level->FooterInGroupRow() || dataGrouping_->FootersCount() == 0 || node->FooterCount() == 0 || last < 1)
    return last;
  // The first footer's values take the row from the first column that shows one.
  TGridDataGroupFooterX* footer = dataGrouping_->Footer(0);
  for (int v = 1; v <= last; ++v) {
    const int item = footer->IndexOfColumn(dataGrouping_->GroupColumnOf(visibleList_.GetColumn(v)));
    if (item >= 0 && footer->ColumnItem(item)->ValueType() != gfvNonX) return v - 1;
  }
  return last;
}

void TCustomDBGridX::DecideCellLine(int col, int row, int side, bool belowIndentedContent, bool& drawn,
                                    TColor& color) {
  const int footers = GetTotalFooterRowCount();
  CellLineInputX in;
  in.type = GetCellType(col, row);
  in.side = side;
  in.zeroWidth = GetColWidths(col) <= 0;
  in.colLines = options_ & dgColLines;
  in.rowLines = options_ & dgRowLines;
  in.titleVertLines = titleParams_->VertLines();
  in.titleHorzLines = titleParams_->HorzLines();
  in.titleBorderInFill = titleParams_->BorderInFillStyle();
  in.multiTitle = titleParams_->MultiTitle();
  TDBAxisGridLineParamsX& lines = GridLineParams();
  in.gridBoundaries = lines.GetGridBoundaries();
  in.dataVertLines = lines.GetDataVertLines();
  in.dataHorzLines = lines.GetDataHorzLines();
  in.lastFrozenRight = frozenCols_ > 0 && in.type.ColArea == 1 && in.type.AreaCol == frozenCols_ - 1;
  in.dataVertColorDefault = lines.Stored(4) == clDefault;
  in.indicatorVertLines = indicatorParams_->VertLines();
  in.indicatorHorzLines = indicatorParams_->HorzLines();
  in.footerVertLines = footerParams_->VertLines();
  in.footerHorzLines = footerParams_->HorzLines();
  in.footerRows = footers;
  in.dark = lines.GetActualDarkColor();
  in.dataVert = lines.DataVertColor();
  in.dataHorz = lines.DataHorzColor();
  // Every cell side asks: the dark colour is taken once for the colours left at their default.
  const auto actual = [&](TColor color) { return color == clDefault ? in.dark : color; };
  in.titleVert = actual(titleParams_->VertLineColor());
  in.titleHorz = actual(titleParams_->HorzLineColor());
  in.indicatorVert = actual(indicatorParams_->VertLineColor());
  in.indicatorHorz = actual(indicatorParams_->HorzLineColor());
  // The footer side's own colour: bright on a plain window-coloured footer, else dark.
  const TColor footerColor = footerParams_->Color() == clDefault ? Color() : footerParams_->Color();
  const TColor footerSide = !(optionsX_ & dghFooter3D) && ColorToRGB(footerColor, &palette()) == ColorToRGB(clWindow, &palette())
                                ? lines.GetActualBrightColor()
                                : in.dark;
  in.footerVert = footerParams_->VertLineColor() == clDefault ? footerSide : footerParams_->VertLineColor();
  in.footerHorz = footerParams_->HorzLineColor() == clDefault ? footerSide : footerParams_->HorzLineColor();
  // Columns of no width at the end are hidden: the last one shown closes the grid.
  in.lastColumn = in.type.ColArea == 1 && col == LastShownColumnCell();
  int lastRow = RowCount() + footers - 1;
  while (lastRow > 0 && GetRowHeights(lastRow) <= 0) --lastRow;
  in.lastRow = row == lastRow;
  in.autoFit = AutoFitColWidths();
  in.emptySpaceNone = lines.VertEmptySpaceStyle() == dessNonX;
  in.dataHorzColorDefault = lines.Stored(3) == clDefault;
  in.boundary = lines.DataBoundaryColor();
  // Grouped rows. The row panel's one column holds the whole row: its bands and the place where
  // a group row's text ends are drawn by the panel.
  const bool panel = rowPanel_->Active();
  if (in.type.RowArea == 2 && in.type.ColArea == 1) {
    const auto kind = [](const TGroupDataTreeNodeX* node) {
      if (!node) return CellLineInputX::grNoneX;
      if (node->NodeType == gntGroup) return CellLineInputX::grGroupX;
      return node->NodeType == gntFooter ? CellLineInputX::grFooterX : CellLineInputX::grRecordX;
    };
    TGroupDataTreeNodeX* node = GroupNodeOfDataRow(in.type.AreaRow);
    in.groupRow = kind(node);
    if (node) {
      in.nextGroupRow = kind(GroupNodeOfDataRow(in.type.AreaRow + 1));
      TColumnX* first = visibleList_.Count() > 0 ? visibleList_.GetColumn(0) : nullptr;
      in.firstVisibleColumn = !panel && !belowIndentedContent && first && first->Index() == in.type.AreaCol;
      if (in.groupRow == CellLineInputX::grGroupX && !panel) {
        const int end = GroupRowTextEndColumn(node);
        in.groupTextEnd = end >= 0 && visibleList_.GetColumn(end)->Index() == in.type.AreaCol;
      }
    }
  }
  const CellLineX line = CellLineDecisionX(in);
  drawn = line.drawn;
  color = line.color;
  // The tree cell draws this line itself (the colour stays the one it takes).
  if (side == 2 && drawn && TreeCellOwnsRowLine(in.type)) drawn = false;
  if (in.type.RowArea == 1 && IsFilterRowVisible()) stFilter_->RowLineParams(side == 1 || side == 3, color, drawn);
}

// ---- dispatch ----------------------------------------------------------------------------------------------------

void TCustomDBGridX::DrawCell(int col, int row, const QRect& rect, TGridDrawState state) {
  if (!Canvas() || paintError_) return;
  try {
    const TCellTypeX type = GetCellType(col, row);
    QRect cell = rowDetailPanel_->CutToOwnHeight(*Canvas(), type, row, rect);
    // Under the open detail panel's row the group indent goes on down the first column.
    if (cell.height() < rect.height() && type.ColArea == 1 && type.RowArea == 2 && !rowPanel_->Active()) {
      const QRect below = RectX(rect.left(), BottomOf(cell), RightOf(rect), BottomOf(rect));
      PaintRecordGroupIndent(type, below);
      DrawTreeBelowOwnHeight(*Canvas(), below, type, col, row);
    }
    if (rowPanel_->Active() && type.ColArea == 1) {
      if (type.RowArea == 4) rowPanel_->DrawRowPanelFooterCell(col, row, type, state, cell);
      else if (type.RowArea == 2) rowPanel_->DrawRowPanelDataCell(col, row, type, state, cell);
      // The filter row is a title row: each column's filter cell takes its title's place.
      else rowPanel_->DrawRowPanelTitleCell(col, row, type, state, cell);
      return;
    }
    // Grouped rows draw their own way.
    if (type.ColArea != 0 && type.RowArea == 2 && DrawGroupedDataCell(col, row, type, state, cell)) return;
    if (type.ColArea == 0) DrawIndicatorCell(col, row, type, state, cell);
    else if (type.RowArea == 4) DrawFooterCell(col, row, type, state, cell);
    else if (type.RowArea == 2) DrawColumnDataCell(col, row, type, state, cell);
    else if (type.RowArea == 1) DrawFilterRowCell(type, state, cell);
    else DrawTitleCell(col, row, type, state, cell);
  } catch (const std::exception& e) {
    paintError_ = QString::fromUtf8(e.what());
  } catch (...) {
    paintError_ = QStringLiteral("Unknown error while painting a cell");
  }
}

void TCustomDBGridX::DrawFilterRowCell(const TCellTypeX& type, TGridDrawState state, const QRect& rect) {
  stFilter_->DrawFilterCell(*Canvas(), type, state, rect);
  // A filter-row cell without a filter of its own is framed as the titles are.
  if (IsCellDrawn3D(type, state | gdFixed) && TitleFillStyle() != cfstThemedX)
    Paint3DCellFrameX(*Canvas(), rect, Flat(), false, palette());
}

// ---- data cells --------------------------------------------------------------------------------------------------

void TCustomDBGridX::DrawColumnDataCell(int col, int row, const TCellTypeX& type, TGridDrawState state,
                                        const QRect& cellAndLine) {
  QPainter& canvas = *Canvas();
  // A tree cell's rectangle holds the row line below it: the cell is drawn above that line.
  // Cut to its own height above an open detail panel, the cell leaves the line to the part below.
  const bool cutAbovePanel = row == rowDetailPanel_->EnlargedRow() && cellAndLine.height() < GetRowHeights(row);
  const int ownLine =
      TreeCellOwnsRowLine(type) && !cutAbovePanel ? std::min(RowLineWidth(), cellAndLine.height()) : 0;
  const QRect rect = cellAndLine.adjusted(0, 0, 0, -ownLine);
  TColumnX* column = type.AreaCol < Columns().Count() ? GetColumn(type.AreaCol) : nullptr;
  if (!column) {
    canvas.fillRect(rect, Resolve(Color()));
    return;
  }
  TFontX font = column->Font();
  font.Color = GetColumnFontColor(column, state);
  TColor brush = GetColumnBackColor(column);
  TAxisGridDataLinkX& link = DataLinkX();
  DataSet* ds = link.GetDataSet();
  // Only a record being inserted stands past the records; an empty dataset has no row to paint.
  const bool appending = ds && ds->Active() && ds->State() == dsInsert && !MemTableMode() &&
                         link.ActiveRecord() >= link.RecordCount();
  if (!link.Active() || !ds || !ds->Active() || type.AreaRow < 0 ||
      (type.AreaRow >= GetRecordRowCount() && !appending)) {
    if (!BackgroundPictureShown()) canvas.fillRect(rect, Resolve(brush));
    return;
  }
  ScopedRowReadX read(*this, type.AreaRow);
  if (ownLine > 0) DrawTreeRowLine(canvas, RectX(rect.left(), BottomOf(rect), RightOf(rect), BottomOf(cellAndLine)), col, row);
  // A group footer row reads no record: it shows none.
  if (const TGroupDataTreeNodeX* node = GetReadRowNode(); node && node->NodeType == gntFooter) {
    canvas.fillRect(rect, Resolve(brush));
    return;
  }
  ScopedCanvasSave saved(canvas);
  TColCellParamsX& p = drawParams_;
  p = TColCellParamsX();
  p.Text = column->GetDisplayText();
  p.Draw3D = IsCellDrawn3D(type, state);
  p.TextHorzMargin = p.Draw3D ? 1 : 2;
  p.TextVertMargin = std::max(0, p.TextHorzMargin - (Flat() ? 1 : 0) - (textLineHeight_ >= dataRowHeight_ - 1 ? 1 : 0));
  // In the designer without default drawing the cell still gets its colour.
  if (Designing() && !DefaultDrawing && !BackgroundPictureShown()) canvas.fillRect(rect, Resolve(brush));
  // Alternating row colours only where the column keeps the grid colour and records are numbered,
  // by the dataset or by the sum list's virtual numbering.
  if (column->Color() == Color() && OddRowColor() != EvenRowColor()) {
    const bool sequenced = ds->IsSequenced();
    if (sequenced || (sumList_->Active() && sumList_->VirtualRecords())) {
      const int recNo = sequenced ? ds->RecNo() : sumList_->GetRecNo();
      brush = recNo % 2 == 1 ? OddRowColor() : EvenRowColor();
    }
  }
  p.Alignment = column->Alignment();
  p.Background = brush;
  p.CheckboxState = column->GetValueDisplayKind() == vkCheckboxX ? GetColumnCheckboxStateX(column) : 0;
  p.Col = col;
  p.Row = row;
  p.Font = &font;
  // The column has put the not-in-list index for -1 already; a negative value of the field's
  // own, or no field, shows no picture, as in the cell's editor.
  p.ImageIndex = column->GetImageIndex();
  p.ReadOnly = !column->CanModify(false);
  p.State = state;
  p.TextEditing = column->TextEditing();
  p.CellRect = rect;
  if (OnGetCellParams) OnGetCellParams(this, column, font, p.Background, state);
  column->GetColCellParams(false, p);
  // The tree's indentation and then the detail sign lead the first visible column (at its right
  // edge right to left) ahead of the handlers, which get the rest of the cell and so cannot
  // paint over them.
  QRect rest = rect;
  if (TreeShown() && visibleList_.GetColumn(0) == column) {
    const int indent = std::min(GetTreeIndent(), rect.width());
    if (UseRightToLeftAlignment()) {
      DrawTreeElement(canvas, QRect(RightOf(rect) - indent, rect.top(), indent, rect.height()), type.AreaRow);
      rest.setRight(rest.right() - indent);
    } else {
      DrawTreeElement(canvas, QRect(rect.left(), rect.top(), indent, rect.height()), type.AreaRow);
      rest.setLeft(rest.left() + indent);
    }
  }
  rest = rowDetailPanel_->DrawSignPart(canvas, type, row, rest, p.Background);
  bool processed = false;
  if (OnAdvDrawDataCell) OnAdvDrawDataCell(this, QPoint(col, row), QPoint(type.AreaCol, type.AreaRow), column, rest, p, processed);
  if (!processed && column->OnAdvDrawDataCell)
    column->OnAdvDrawDataCell(this, QPoint(col, row), QPoint(type.AreaCol, type.AreaRow), column, rest, p, processed);
  if (!processed) DefaultDrawColumnDataCell(col, row, type, p, rest, column);
  // Also around a cell a handler painted itself.
  DrawDataCellFocusFrame(canvas, p, rest);
}

void TCustomDBGridX::DefaultDrawColumnDataCell(int col, int row, const TCellTypeX& type, TColCellParamsX& p,
                                               const QRect& rect, TColumnX* column) {
  QPainter& canvas = *Canvas();
  const QPalette pal = palette();
  bool draw3D = p.Draw3D || (p.BlankCell && (optionsX_ & dghFixed3D));
  QRect content = rect;
  const int styleOffset = style_ ? style_->GetDataCellHorzOffset() : 3;
  const TextMarginsX m = DataCellTextMarginsX(styleOffset, draw3D, Flat(), textLineHeight_, dataRowHeight_);
  if (draw3D) {
    if (Flat()) content.adjust(1, 1, 0, 0);
    else content.adjust(1, 1, -1, -1);
  }
  const QRect buttonArea = content;
  const bool buttons = !p.BlankCell && CellShowsEditButtons(column, col, row);
  if (buttons) RemoveEditButtonsArea(content, column);
  if (p.BlankCell && !p.NoCurrentCellHighlight) p.Background = FixedColor();

  // Highlight.
  TGridDrawState state = p.State;
  const bool currentCell = row == Row() && ((options_ & dgRowSelect) || col == Col());
  TColor fontColor = p.Font ? p.Font->Color : clWindowText;
  bool highlighted = false;
  if (!(p.NoCurrentCellHighlight && currentCell)) {
    CellHighlightInputX in;
    in.dataLinkActive = DataLinkX().Active();
    // The search panel's editor, not the incremental search: that one only marks its prefix.
    in.searchActive = searchPanel_ && searchPanel_->IsSearchEditorActive();
    in.searchCol = in.searchActive && searchPanel_->SearchColumn() >= 0 &&
                   searchPanel_->SearchColumn() == column->Index();
    in.inSelection = IsDataCellSelected(type.AreaCol, type.AreaRow);
    in.gridHasSelection = selection_->SelectionType() != gstNon;
    // The active search editor holds the focus for the grid: its rows keep the focused look.
    in.gridFocused = hasFocus() || in.searchActive;
    in.highlightFocus = optionsX_ & dghHighlightFocus;
    in.filterEditorShown = stFilter_ && stFilter_->FilterEditActive();
    in.focusInside = FocusInsideGrid() || in.searchActive;
    // The in-place editor only: the filter row's and the search panel's editors are no cell's.
    const QWidget* focus = QApplication::focusWidget();
    in.editorFocused = focus && InplaceEditor() && (focus == InplaceEditor() || InplaceEditor()->isAncestorOf(focus));
    in.currentRow = row == Row();
    in.currentCol = col == Col();
    in.rowSelect = options_ & dgRowSelect;
    in.alwaysShowSelection = options_ & dgAlwaysShowSelection;
    in.rowHighlight = optionsX_ & dghRowHighlight;
    in.updating = UpdateCount() > 0;
    in.trueColor = TDBGridXStyle::TrueColorDisplay();
    in.hot = (state & gdHotTrack) != 0 || row == HotTrackRow();
    in.hotCol = (state & gdHotTrack) != 0 || (row == HotTrackRow() && col == HotCell().X);
    in.themedSelection = IsThemedSelectionCell(in.inSelection ? TGridDrawState(state | gdSelected) : state);
    const TDBGridXStyle* style = style_ ? style_ : GetDefaultDBGridXStyle();
    if (style) highlighted = style->GetCellHighlightColors(in, p.Background, fontColor, state);
    p.State = state;
    // Without the focus the style paints its inactive panel; the text takes the colour the
    // style writes on that panel, as the themed text colour does on the active one.
    if (highlighted && in.themedSelection && !in.focusInside && IsThemedSelectionCell(state)) {
      const QColor text = palette().color(QPalette::Inactive, QPalette::HighlightedText);
      fontColor = TColor::Rgb(text.red(), text.green(), text.blue());
    }
  }
  if (p.Font) p.Font->Color = fontColor;
  canvas.setFont(p.Font ? p.Font->Font : font());
  canvas.setPen(Resolve(fontColor));
  canvas.setBrush(Resolve(p.Background));

  // Hidden duplicates: the text goes and the line between the equal cells takes the cell colour.
  bool sameAsPrev = false, sameAsNext = false;
  if (column->HideDuplicates() && !p.BlankCell) {
    sameAsPrev = IsDuplicateOfNeighbour(column, type.AreaRow, -1, p.Text);
    sameAsNext = IsDuplicateOfNeighbour(column, type.AreaRow, 1, p.Text);
    if (sameAsPrev) {
      p.Text.clear();
      p.ImageIndex = -1;
    }
  }

  bool painted = DrawDataCellBackground(p, row, draw3D, rect);
  if (BackgroundPictureShown() && p.Background == Color()) painted = true;
  if (!painted) canvas.fillRect(rect, Resolve(p.Background));
  painted = true;
  bool themedSelectionDrawn = false;

  if (!p.BlankCell && DefaultDrawing && !content.isEmpty()) {
    if (highlighted && IsThemedSelectionCell(p.State)) {
      // The style's selection panel under the content; in row-select mode the cells join.
      QRect panel = content;
      if (draw3D) panel = Flat() ? panel.adjusted(-1, -1, 0, 0) : panel.adjusted(-1, -1, 1, 1);
      DrawThemedSelectionCellBackground(col, row, p.State, panel);
      themedSelectionDrawn = true;
    }
    switch (column->GetValueDisplayKind()) {
      case vkImageX:
        if (column->ImageList()) DrawImageListImageCenteredX(canvas, content, *column->ImageList(), p.ImageIndex, false);
        break;
      case vkCheckboxX: {
        const QSize box = CheckBoxSizeX();
        QRect r(0, 0, box.width(), box.height());
        r.moveLeft(content.width() < box.width() ? content.left() : content.left() + (content.width() - box.width()) / 2);
        r.moveTop(content.height() < box.height() ? content.top()
                                                  : content.top() + (content.height() - box.height()) / 2);
        ScopedCanvasClip clip(canvas, content);
        DrawCheckBoxX(canvas, r, p.CheckboxState, true, Flat(), false, false);
        break;
      }
      case vkGraphicX:
        DrawGraphicCellData(column, content, !painted);
        break;
      default: {
        if (column->ImageList() && column->ShowImageAndText()) {
          // The picture leads the reading: at the right edge right to left, as the editor has it.
          const int imageWidth = column->ImageList()->Width() + 4;
          const bool rtl = UseRightToLeftAlignment();
          const QRect imageRect(rtl ? RightOf(content) - imageWidth : content.left(), content.top(), imageWidth,
                                content.height());
          DrawImageListImageCenteredX(canvas, imageRect, *column->ImageList(), p.ImageIndex, false);
          if (rtl) content.setRight(imageRect.left() - 2);
          else content.setLeft(RightOf(imageRect) + 1);
        }
        WriteDataText(canvas, column, content, p.Text, m.horz, m.vert, false);
        // The search panel's text stands out in yellow wherever it occurs.
        if (searchPanel_ && !searchPanel_->SearchingText().isEmpty())
          DrawSearchTextHighlightsX(canvas, content, m.horz, m.vert, p.Text, AlignmentIndex(column->Alignment()),
                                    int(column->Layout()),
                                    column->WordWrap() && column->CanWordWrap(content.height()),
                                    searchPanel_->SearchingText(), true, TColor::Rgb(255, 255, 0),
                                    column->EndEllipsis());
        break;
      }
    }
  }

  if (buttons)
    DrawCellEditButtons(canvas, column, GetColumnEditStyleX(column), content, buttonArea, draw3D,
                        GetEditButtonTransparency(col, row, p, content), p.Background);

  if (!p.BlankCell) DrawRequiredMark(canvas, column, type.AreaRow, content, p.Text);

  if (OnDrawDataCell) OnDrawDataCell(this, content, column->GetField(), p.State);
  if (OnDrawColumnCell) OnDrawColumnCell(this, content, type.AreaCol, column, p.State);

  if (!p.BlankCell && IncSearchPrefixShown(col, row, column))
    DrawIncSearchPrefixX(canvas, content, m.horz, m.vert, p.Text, int(incSearchText_.size()),
                         AlignmentIndex(column->Alignment()), int(column->Layout()),
                         column->WordWrap() && column->CanWordWrap(content.height()), column->EndEllipsis(),
                         UseRightToLeftAlignment());

  // The covered lines: above unless at the top of the data or already covered in this pass.
  if (options_ & dgRowLines) {
    const QColor cover = Resolve(column->Color());
    if (sameAsPrev && row > TopRow() &&
        std::find(coveredLines_.begin(), coveredLines_.end(), row) == coveredLines_.end()) {
      coveredLines_.push_back(row);
      canvas.fillRect(QRect(rect.left(), rect.top() - RowLineWidth(), rect.width(), RowLineWidth()), cover);
    }
    if (sameAsNext) canvas.fillRect(QRect(rect.left(), BottomOf(rect), rect.width(), RowLineWidth()), cover);
  }

  if (p.BlankCell) {
    TFixedCellFillParamsX f;
    f.Color = p.Background;
    f.Draw3D = draw3D;
    f.Highlighted = highlighted;
    f.FillStyle = GetDefaultFixedFillStyle();
    DrawFixedCellBackgroundX(canvas, this, f, rect, Flat(), true, pal);
  } else if (draw3D && !themedSelectionDrawn) {
    Paint3DCellFrameX(canvas, rect, Flat(), false, pal);
  }
}

bool TCustomDBGridX::IncSearchPrefixShown(int col, int row, TColumnX* column) {
  if (!incSearchActive_ || incSearchText_.isEmpty() || row != Row() || Designing() || UpdateCount() > 0) return false;
  if (!(options_ & dgAlwaysShowSelection) && !hasFocus()) return false;
  // Another control of the window has the focus: the typing goes there, not to this search.
  if (!IsActiveControl()) return false;
  if (options_ & dgRowSelect) return VisibleColumnsList().Count() > 0 && VisibleColumnsList().GetColumn(0) == column;
  return col == Col();
}

void TCustomDBGridX::WriteDataText(QPainter& canvas, TColumnX* column, const QRect& rect, const QString& text,
                                   int horz, int vert, bool fill) {
  const bool wrap = column->WordWrap() && column->CanWordWrap(rect.height());
  DrawAlignedTextX(canvas, rect, fill, horz, vert, text, AlignmentIndex(column->Alignment()), int(column->Layout()),
                   wrap, column->EndEllipsis(), 0, 0, UseRightToLeftAlignment(), !wrap);
}

bool TCustomDBGridX::IsDuplicateOfNeighbour(TColumnX* column, int areaRow, int direction, const QString& text) {
  const int neighbour = areaRow + direction;
  // The topmost shown row always shows its value.
  if (direction < 0 && areaRow + TitleOffset() <= TopRow()) return false;
  if (neighbour < 0 || neighbour >= GetRecordRowCount()) return false;
  // Under grouping only records neighbour each other: a group row or footer ends the run and
  // is never a duplicate itself, though it reads its group's first record.
  if (DataRowIsGroupNode(areaRow) || DataRowIsGroupNode(neighbour)) return false;
  Variant other;
  {
    ScopedRowReadX read(*this, neighbour);
    const QString otherText = HookedCellText(column, neighbour);
    if (!column->OnGetHideDuplicatesValue) return otherText == text;
    other = Variant(otherText);
    // Each value goes through the handler while its own row is readable.
    column->OnGetHideDuplicatesValue(this, column, other);
  }
  Variant own(text);
  column->OnGetHideDuplicatesValue(this, column, own);
  return own == other;
}

QString TCustomDBGridX::HookedCellText(TColumnX* column, int dataRow) {
  TColCellParamsX& p = duplicateParams_;
  p = TColCellParamsX();
  TFontX font = column->Font();
  p.Alignment = column->Alignment();
  p.Background = GetColumnBackColor(column);
  p.Col = column->Index() + IndicatorOffset();
  p.Row = dataRow + TitleOffset();
  p.Font = &font;
  p.ImageIndex = column->GetImageIndex();
  p.ReadOnly = !column->CanModify(false);
  p.Text = column->GetDisplayText();
  p.TextEditing = column->TextEditing();
  if (OnGetCellParams) OnGetCellParams(this, column, font, p.Background, p.State);
  column->GetColCellParams(false, p);
  p.Font = nullptr;
  return p.Text;
}

void TCustomDBGridX::DrawRequiredMark(QPainter& canvas, TColumnX* column, int areaRow, const QRect& content,
                                      const QString& text) {
  DataSet* ds = DataLinkX().GetDataSet();
  Field* field = column->GetField();
  // A column that asks for no mark starts from none: the hook may still draw one.
  bool draw = column->HighlightRequired() && ds && areaRow == Row() - TitleOffset() &&
              (ds->State() == dsEdit || ds->State() == dsInsert) && field && field->Required() && field->IsNull();
  if (OnCheckDrawRequiredState) OnCheckDrawRequiredState(column, text, draw);
  if (!draw) return;
  ScopedCanvasSave saved(canvas);
  QPen pen(QColor(255, 0, 0));
  pen.setStyle(Qt::DotLine);
  canvas.setPen(pen);
  canvas.drawLine(content.left() + 2, BottomOf(content) - 1, RightOf(content) - 3, BottomOf(content) - 1);
}

void TCustomDBGridX::GridDefaultDrawColumnCell(const QRect& rect, int, TColumnX* column, TGridDrawState) {
  QPainter* canvas = Canvas();
  if (!canvas || !column) return;
  QRect r = rect;
  int margin = 2;
  if (optionsX_ & dghData3D) {
    r.adjust(1, 1, -1, -1);
    margin = 1;
  }
  const int vert = std::max(0, margin - (Flat() ? 1 : 0));
  switch (column->GetValueDisplayKind()) {
    case vkImageX: {
      canvas->fillRect(r, canvas->brush());
      // Only the text's place in the key list chooses: not the value, not a pick list.
      const Field* field = column->GetField();
      int index = field ? (column->HasKeyItems() ? column->KeyList().indexOf(field->Text()) : -1)
                        : drawParams_.ImageIndex;
      // Only "not found" stands for the not-in-list picture; another negative index shows none.
      if (index == -1) index = column->NotInKeyListIndex();
      if (column->ImageList()) DrawImageListImageCenteredX(*canvas, r, *column->ImageList(), index, false);
      break;
    }
    case vkCheckboxX: {
      canvas->fillRect(r, canvas->brush());
      const QSize box = CheckBoxSizeX();
      DrawCheckBoxX(*canvas, QRect(r.left() + std::max(0, (r.width() - box.width()) / 2),
                                   r.top() + std::max(0, (r.height() - box.height()) / 2), box.width(), box.height()),
                    GetColumnCheckboxStateX(column), true, Flat(), false, false);
      break;
    }
    case vkGraphicX:
      DrawGraphicCellData(column, r, !(BackgroundPictureShown() && canvas->brush().color() == Resolve(Color())));
      break;
    default: {
      // A hidden duplicate stays empty here too: the row drawn now is compared with the one above.
      QString text = column->GetDisplayText();
      const int dataRow = drawParams_.Row - TitleOffset();
      if (column->HideDuplicates() && IsDuplicateOfNeighbour(column, dataRow, -1, HookedCellText(column, dataRow)))
        text.clear();
      WriteDataText(*canvas, column, r, text, margin, vert, true);
      break;
    }
  }
}

// ---- the empty area below and right of the cells ----------------------------------------------------------

void TCustomDBGridX::PaintEmptyArea(int col, int, int left, int top, int right, int bottom, const TGridDrawInfoX&) {
  QPainter& canvas = *Canvas();
  if (!BackgroundPictureShown()) canvas.fillRect(RectX(left, top, right + 1, bottom + 1), Resolve(Color()));
  // Below the rows (not right of the columns) the columns' lines may go on.
  // A background picture shows there whole.
  if (col >= 0 && (optionsX_ & dghExtendVertLines) && !BackgroundPictureShown())
    DrawExtendedVertLines(left, top, right, bottom);
}

void TCustomDBGridX::DrawExtendedVertLines(int left, int top, int right, int bottom) {
  const int lastRow = RowCount() - 1;
  if (lastRow < 0 || bottom < top) return;
  QPainter& canvas = *Canvas();
  TDBAxisGridLineParamsX& lines = GridLineParams();
  const bool gradient = lines.VertEmptySpaceStyle() == dessGradiendX;
  const TColor fade = Color();
  const auto fill = [&](const QRect& r, TColor color) {
    const QRect clipped = r & RectX(left, top, right + 1, bottom + 1);
    if (clipped.isEmpty()) return;
    if (gradient) FillGradientRectX(canvas, QRect(clipped.left(), top, clipped.width(), bottom + 1 - top), color, fade);
    else canvas.fillRect(clipped, Resolve(color));
  };
  // The canvas is mirrored right to left here; the cells' rectangles are not.
  const bool rtl = UseRightToLeftAlignment();
  const int width = ClientSize().width();
  const int columns = ColCount() + ContraColCount();
  const TGridAxisLayoutX horz = CalcDrawInfo().Horz;
  for (int c = 0; c < columns; ++c) {
    QRect cell = CellRect(c, lastRow);
    if (cell.width() <= 0) continue;
    // A column cut by the scroll area's end has its line beyond it: one drawn at the cut would
    // stay behind when the columns scroll by pixels.
    const bool cut = c >= FixedCols() && c < ColCount() && LinePos(horz, c) + horz.Extent(c) > horz.ScrollAreaEnd;
    if (rtl) cell = RectX(width - RightOf(cell), cell.top(), width - cell.left(), BottomOf(cell));
    const bool scrollable = c >= FixedCols() && c < ColCount();
    TColumnX* column = c >= indicatorOffset_ && c - indicatorOffset_ < DBColumns().Count() ? GetColumn(c - indicatorOffset_) : nullptr;
    // A column of its own colour keeps it down to the bottom.
    if (scrollable && column && column->Color() != Color())
      fill(RectX(cell.left(), top, RightOf(cell), bottom + 1), column->Color());
    bool full = true, drawn = false;
    TColor color = clNone;
    GetCellLineParams(c, lastRow, full, color, drawn, 3);
    if (!drawn || cut) continue;
    // The scrollable columns' lines go on bright; the closing boundary keeps the rows' colour.
    const bool lastColumn = column && visibleList_.Count() > 0 && visibleList_.GetColumn(visibleList_.Count() - 1) == column;
    if (scrollable && !(lastColumn && lines.GetGridBoundaries())) color = lines.GetActualBrightColor();
    // The row's line is the cell's last pixel column.
    fill(QRect(RightOf(cell) - 1, top, 1, bottom + 1 - top), color);
  }
}

}  // namespace velmora::grid

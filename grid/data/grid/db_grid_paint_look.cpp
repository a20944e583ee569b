// The data grid's look beyond plain colours: which cells follow the mouse and the repaints that
// keep them right, the row gradients of the current and hot rows, the style's selection panel,
// the focus frames, the indicator glyphs (vector arrows under visual styles, the classic
// bitmaps without), and the filter drop-down buttons and marks of the titles.
#include "grid/data/grid/custom_db_grid.h"

#include "grid/data/grid/grid_bitmaps.h"
#include "grid/data/grid/grid_part_hooks.h"
#include "grid/data/grid/inc_search_paint.h"
#include "grid/data/grid/panel_parts.h"

#include "grid/base/axis/axis_cell_paint.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/painter_save.h"
#include "grid/base/tools/image_list.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace velmora::grid {

namespace {

// The lighter top of the row gradients: a third of the way from the cell colour to white.
constexpr int kRowGradientTint = 85;

void DrawFocusRect(QWidget* widget, QPainter& painter, const QRect& rect, const QColor& background) {
  QStyleOptionFocusRect option;
  option.initFrom(widget);
  option.rect = rect;
  option.state |= QStyle::State_KeyboardFocusChange | QStyle::State_HasFocus;
  option.backgroundColor = background;
  widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, widget);
}

}  // namespace

// ---- hot tracking ------------------------------------------------------------------------------------------------

bool TCustomDBGridX::CanHotTrackCell(const TGridCoord& cell) {
  if (optionsX_ & dghHotTrack) return cell.X >= 0 && cell.Y >= 0;
  const bool titleFilters = stFilter_ && stFilter_->Location() == stflInTitleFilterX;
  if (titleFilters && (options_ & dgTitles) && cell.X >= 0 && cell.Y == TitleOffset() - 1) return true;
  if (indicatorOffset_ > 0 && cell.X == 0 && cell.Y >= 0) return true;
  return TCustomDBAxisGridX::CanHotTrackCell(cell);
}

int TCustomDBGridX::HotTrackRow() const { return (optionsX_ & dghHotTrack) ? HotCell().Y : -1; }

void TCustomDBGridX::UpdateHotTrack(int x, int y) {
  const TGridCoord old = HotCell();
  const bool oldButton = titleButtonHot_;
  const bool oldTitleHot = titleRowHot_;
  TCustomDBAxisGridX::UpdateHotTrack(x, y);
  // The pointer left the grid: no level box of the grouping panel stays hot.
  if (!viewport()->rect().contains(x, y)) TrackGroupingPanelHotLevel(x, y);
  const TGridCoord hot = HotCell();
  // The title's filter button under the mouse changes that title's look.
  titleButtonHot_ = false;
  if (hot.Y == 0 && (options_ & dgTitles) && !IsOverSizingLine(x, y)) {
    TColumnX* column = ColumnAtGridCol(hot.X);
    if (column && TitleShowsFilterButton(column, gdHotTrack)) titleButtonHot_ = TitleFilterButtonColumnAt(x, y) == column;
  }
  if (titleButtonHot_ != oldButton && hot.X >= 0 && hot.Y >= 0) InvalidateCell(hot.X, hot.Y);
  // A hot row is drawn whole: both rows repaint when the mouse moves to another row, or
  // between the indicator and the data columns.
  if ((optionsX_ & dghHotTrack) && ((optionsX_ & dghRowHighlight) || (options_ & dgRowSelect))) {
    const bool sideChanged = (old.X < indicatorOffset_) != (hot.X < indicatorOffset_);
    if (hot.Y != old.Y || sideChanged) {
      if (old.Y >= 0) InvalidateRow(old.Y);
      if (hot.Y >= 0) InvalidateRow(hot.Y);
    }
  }
  titleRowHot_ = (options_ & dgTitles) && hot.Y == 0;
  if (titleRowHot_ != oldTitleHot && stFilter_ && stFilter_->FilterButtonDrawTime() == fbdtWhenRowHotX)
    InvalidateRow(0);
  TrackHotButtons(x, y);
}

// An edit button, or the indicator title's drop-down sign, is drawn hot while the mouse is over
// it: its cell repaints when the mouse enters or leaves one. Over a sizing line (the sizing
// cursor shows) nothing is hot.
void TCustomDBGridX::TrackHotButtons(int x, int y) {
  const bool inside = viewport()->rect().contains(x, y) && !Designing() && !IsOverSizingLine(x, y);
  const TGridCoord cell = inside ? MouseCoord(x, y) : TGridCoord{-1, -1};
  int panelColumn = -1;
  const int button = cell.X >= 0 && cell.Y >= 0 ? EditButtonAt(cell.X, cell.Y, x, y, &panelColumn) : -1;
  const TGridCoord buttonCell = button >= 0 ? cell : TGridCoord{-1, -1};
  if (button < 0) panelColumn = -1;
  if (!(buttonCell == hotEditButtonCell_) || button != hotEditButton_ || panelColumn != hotEditButtonPanelColumn_) {
    if (hotEditButton_ >= 0) InvalidateCell(hotEditButtonCell_.X, hotEditButtonCell_.Y);
    if (button >= 0) InvalidateCell(buttonCell.X, buttonCell.Y);
    hotEditButtonCell_ = buttonCell;
    hotEditButton_ = button;
    hotEditButtonPanelColumn_ = panelColumn;
  }
  bool sign = false;
  if (cell.X == 0 && cell.Y == 0 && indicatorOffset_ > 0 && (options_ & dgTitles) &&
      indicatorTitle_->ShowDropDownSign())
    // At the title's data side: mirrored right to left.
    sign = UseRightToLeftAlignment() ? x < CellRect(0, 0).left() + kIndicatorSignWidth
                                     : x > RightOf(CellRect(0, 0)) - kIndicatorSignWidth;
  if (sign != indicatorSignHot_) {
    indicatorSignHot_ = sign;
    InvalidateCell(0, 0);
  }
}

int TCustomDBGridX::EditButtonAt(int col, int row, int x, int y, int* panelColumn) {
  TCellTypeX type = GetCellType(col, row);
  if (type.ColArea != 1 || type.RowArea != 2) return -1;
  QRect content = CellRect(col, row);
  int buttonsCol = col;
  if (rowPanel_->Active()) {
    // A row panel's data cells each have their own buttons; only the selected one is the grid's column.
    const RowPanelLayoutX& layout = rowPanel_->Layout();
    const bool rtl = UseRightToLeftAlignment();
    const int index = RowPanelCellAtX(layout, QPoint(x, y) - content.topLeft(), true, options_ & dgColLines,
                                      options_ & dgRowLines, rtl);
    if (index < 0) return -1;
    content = RowPanelDataRectX(layout, index, rtl).translated(content.topLeft());
    type.AreaCol = index;
    if (index != rowPanel_->SelectedColumn()) buttonsCol = -1;
    if (panelColumn) *panelColumn = index;
  }
  if (type.AreaCol >= Columns().Count()) return -1;
  TColumnX* column = GetColumn(type.AreaCol);
  if (!CellShowsEditButtons(column, buttonsCol, row)) return -1;
  // The buttons stand where the data cell's painter puts them.
  const bool draw3D = IsCellDrawn3D(type, TGridDrawState());
  if (draw3D) content.adjust(1, 1, Flat() ? 0 : -1, Flat() ? 0 : -1);
  const QRect buttonArea = content;
  RemoveEditButtonsArea(content, column);
  const std::vector<QRect> rects =
      CellEditButtonRects(column, GetColumnEditStyleX(column), content, buttonArea, draw3D);
  for (size_t i = 0; i < rects.size(); ++i)
    if (rects[i].intersected(buttonArea).contains(x, y)) return int(i);
  return -1;
}

void TCustomDBGridX::InvalidateHotTrackSpot(const TGridHotTrackSpotX& spot) {
  TCustomDBAxisGridX::InvalidateHotTrackSpot(spot);
  // Entering or leaving the title row repaints the titles once (the new spot is asked first).
  if (!(options_ & dgTitles) || &spot != &NewHotTrackSpot()) return;
  if ((NewHotTrackSpot().Row == 0) != (HotTrackSpot().Row == 0))
    for (int row = 0; row < TitleOffset(); ++row) InvalidateRow(row);
}

// ---- data cells --------------------------------------------------------------------------------------------------

bool TCustomDBGridX::DrawDataCellBackground(const TColCellParamsX& p, int row, bool draw3D, const QRect& rect) {
  QPainter& canvas = *Canvas();
  DataCellBackgroundInputX in;
  in.visualStyles = StyleServicesEnabledX();
  in.rowHighlight = optionsX_ & dghRowHighlight;
  in.currentRow = row == Row();
  in.hotRow = row == HotTrackRow();
  in.draw3D = draw3D;
  in.flat = Flat();
  in.state = p.State;
  switch (DataCellBackgroundX(in)) {
    case dcbRowLookX:
      if (p.State & gdFocused) canvas.fillRect(rect, Resolve(p.Background));
      else FillGradientRectX(canvas, rect, MixColorsX(p.Background, clBtnHighlight, kRowGradientTint), p.Background);
      return true;
    case dcbFixedLookX: {
      TFixedCellFillParamsX f;
      f.Color = p.Background;
      f.Draw3D = true;
      f.Down = (p.State & gdFocused) != 0;
      f.FillStyle = GetDefaultFixedFillStyle();
      DrawFixedCellBackgroundX(canvas, this, f, rect, Flat(), true, palette());
      return true;
    }
    case dcbNoneX: break;
  }
  return false;
}

void TCustomDBGridX::DrawThemedSelectionCellBackground(int col, int row, TGridDrawState state, const QRect& rect) {
  DrawThemedSelection(col, row, state, rect);
}

void TCustomDBGridX::DrawDataCellFocusFrame(QPainter& canvas, const TColCellParamsX& p, const QRect& rect) {
  if (!DefaultDrawing || !(p.State & gdFocused) || !hasFocus() || Designing() || (options_ & dgRowSelect) ||
      UpdateCount() > 0 || !IsActiveControl() || !SelectionDrawParams().GetDrawFocusFrame())
    return;
  const QRect r = IsThemedSelectionCell(p.State) ? rect.adjusted(1, 1, -1, -1) : rect;
  DrawFocusRect(this, canvas, r, Resolve(p.Background));
}

bool TCustomDBGridX::GetDefaultDrawFocusFrame() {
  return style_ ? style_->IsDrawFocusRect() : TCustomDBAxisGridX::GetDefaultDrawFocusFrame();
}

bool TCustomDBGridX::ShowsRowFocusRect() {
  return !Designing() && (options_ & dgRowSelect) && DefaultDrawing && hasFocus();
}

void TCustomDBGridX::PaintRowFocusRect(QPainter& painter) {
  if (!ShowsRowFocusRect() || !SelectionDrawParams().GetDrawFocusFrame() || Row() < TitleOffset()) return;
  const int last = ColCount() - 1;
  QRect row;
  for (int col = indicatorOffset_; col <= last; ++col) {
    const QRect cell = CellRect(col, Row());
    if (!cell.isEmpty()) row = row.isNull() ? cell : row.united(cell);
  }
  if (row.isEmpty()) return;
  DrawFocusRect(this, painter, row, Resolve(clHighlight));
}

// ---- indicator glyphs --------------------------------------------------------------------------------------------

void TCustomDBGridX::DrawIndicatorImage(QPainter& canvas, int kind, const QRect& g) {
  // Centred; one pixel right of centre in the whole strip, so that a glyph keeps its distance
  // from the edge when the record numbers narrow its strip.
  const int shift = (optionsX_ & dghShowRecNo) ? 0 : 1;
  // Right to left the glyph is the mirror image within its strip, pointing at the data.
  const bool rtl = UseRightToLeftAlignment();
  const auto drawImage = [&](const TImageListX& images, int index) {
    const ScopedPainterSaveX keep(canvas);
    if (rtl) {
      canvas.translate(2 * g.left() + g.width(), 0);
      canvas.scale(-1, 1);
    }
    images.Draw(canvas, g.left() + (g.width() - images.Width()) / 2 + shift,
                g.top() + (g.height() - images.Height()) / 2, index);
  };
  if (!StyleServicesEnabledX()) {
    // The classic bitmaps, by kind: current, selected, edit, insert, searching.
    static constexpr int kImageOfKind[] = {ibArrowX, ibArrowWhiteX, ibEditX, ibInsertX, ibArrowOnYellowX};
    drawImage(*GridBitmaps().Indicators, kind >= 0 && kind < 5 ? kImageOfKind[kind] : ibArrowX);
    return;
  }
  if (kind == igkEditX || kind == igkInsertX) {
    // The navigator's edit and insert glyphs.
    drawImage(GridToolGlyphsX(), kind == igkEditX ? 6 : 4);
    return;
  }
  // The current record's arrow: white on a selected record, yellow while a search types. Its
  // points are mirrored themselves: a mirrored painter would put the aliased pen a pixel off.
  const int x = g.left() + g.width() / 2 + shift;
  const QPoint c(rtl ? 2 * g.left() + g.width() - 1 - x : x, g.top() + g.height() / 2);
  const int tip = rtl ? -2 : 2;
  const QPolygon arrow({QPoint(c.x() - tip, c.y() - 4), QPoint(c.x() + tip, c.y()), QPoint(c.x() - tip, c.y() + 4)});
  // Plain rows take a dark grey, not the text colour: the arrow marks the row, it is no text.
  const TColor fill = kind == igkIncSearchX  ? TColor::Rgb(255, 255, 0)
                      : kind == igkSelectedX ? clWhite
                                             : MixColorsPercentX(cl3DDkShadow, clBlack, 30);
  canvas.save();
  canvas.setRenderHint(QPainter::Antialiasing, false);
  canvas.setPen(Resolve(fill));
  canvas.setBrush(Resolve(fill));
  canvas.drawPolygon(arrow);
  canvas.restore();
}

void TCustomDBGridX::DrawDropDownSign(QPainter& canvas, bool highlighted, const QRect& r) {
  if (!StyleServicesEnabledX()) {
    const TImageListX& images = *GridBitmaps().SortMarkers;
    images.Draw(canvas, r.left() + (r.width() - images.Width()) / 2, r.top() + (r.height() - images.Height()) / 2,
                sbDropDownX);
    return;
  }
  if (r.height() < 7) return;
  // A small down triangle, seven pixels wide.
  const int left = r.left() + (r.width() - 7) / 2, top = r.top() + (r.height() - 4) / 2;
  canvas.save();
  canvas.setPen(Resolve(highlighted ? clWhite : cl3DDkShadow));
  for (int i = 0; i < 4; ++i) canvas.drawLine(left + i, top + i, left + 6 - i, top + i);
  canvas.restore();
}

// ---- title filter buttons ----------------------------------------------------------------------------------------

bool TCustomDBGridX::TitleShowsFilterButton(TColumnX* column, TGridDrawState state) {
  if (!column || !stFilter_ || !stFilter_->Visible() || stFilter_->Location() != stflInTitleFilterX ||
      !column->STFilter().Visible())
    return false;
  const bool listOpen = stFilter_->TitleFilterListOpen();
  const bool mouseFree = GridState() == TGridStateX::Normal;
  switch (stFilter_->FilterButtonDrawTime()) {
    case fbdtAlwaysX: return true;
    case fbdtWhenCellHotX:
      if (listOpen && stFilter_->TitleListColumn() == column) return true;
      return Designing() || ((state & gdHotTrack) && mouseFree);
    case fbdtWhenRowHotX: return Designing() || listOpen || (titleRowHot_ && mouseFree);
  }
  return true;
}

QRect TCustomDBGridX::TitleFilterButtonRect(const QRect& cell) {
  QRect r = cell;
  if (optionsX_ & dghFixed3D) r.adjust(1, 1, -1, -1);
  const int width = std::min(TitleFilterButtonWidth(), r.width() / 2);
  QRect button(UseRightToLeftAlignment() ? r.left() : r.right() - width + 1, r.top(), width, r.height());
  if (EditButtonHeight < button.height()) {
    button.setTop(r.top() + (r.height() - EditButtonHeight) / 2);
    button.setHeight(EditButtonHeight);
  }
  return button;
}

int TCustomDBGridX::RowPanelColumnAt(int x, int y, QRect* rect) {
  if (!rowPanel_ || !rowPanel_->Active()) return -1;
  const TGridCoord cell = MouseCoord(x, y);
  if (cell.X != indicatorOffset_ || cell.Y < 0) return -1;
  const bool title = cell.Y < TitleOffset();
  const RowPanelLayoutX& layout = rowPanel_->Layout();
  const QPoint origin = rowPanel_->PanelOrigin(cell.Y);
  const bool rtl = UseRightToLeftAlignment();
  const int index = RowPanelCellAtX(layout, QPoint(x, y) - origin, !title, false, false, rtl);
  if (index < 0 || index >= DBColumns().Count() || size_t(index) >= layout.Cells.size()) return -1;
  if (rect) {
    const RowPanelCellX& panelCell = layout.Cells[size_t(index)];
    QRect r = title ? panelCell.TitleRect() : panelCell.DataRect();
    if (rtl) r.moveLeft(layout.Width - r.left() - r.width());
    *rect = r.translated(origin);
  }
  return index;
}

TColumnX* TCustomDBGridX::TitleFilterButtonColumnAt(int x, int y) {
  if (!(options_ & dgTitles) || TitleFilterButtonWidth() == 0) return nullptr;
  const TGridCoord cell = MouseCoord(x, y);
  if (cell.Y != 0) return nullptr;
  if (rowPanel_ && rowPanel_->Active()) {
    // Every column's title is a cell of the panel in the one title cell of the row.
    QRect title;
    const int index = RowPanelColumnAt(x, y, &title);
    if (index < 0) return nullptr;
    TColumnX* column = GetColumn(index);
    if (!column->STFilter().Visible()) return nullptr;
    return TitleFilterButtonRect(title).contains(x, y) ? column : nullptr;
  }
  TColumnX* column = ColumnAtGridCol(cell.X);
  if (!column || !column->STFilter().Visible()) return nullptr;
  // The rectangle the title paints in, grid lines as the paint pass counts them.
  const QRect leaf = TitleLeafRect(column->Index(), CalcCellDrawRect(cell.X, 0));
  return TitleFilterButtonRect(leaf).contains(x, y) ? column : nullptr;
}

void TCustomDBGridX::DrawTitleFilterButton(QPainter& canvas, TColumnX* column, const QRect& cell,
                                           TGridDrawState state, int press) {
  const QRect button = TitleFilterButtonRect(cell).translated(press, press);
  if (button.isEmpty()) return;
  TitleButtonLookInputX look;
  look.designing = Designing();
  look.hotCell = (state & gdHotTrack) != 0;
  look.overButton = titleButtonHot_;
  look.mouseMode = GridState() != TGridStateX::Normal;
  look.listOpen = stFilter_->TitleFilterListOpen() && stFilter_->TitleListColumn() == column;
  TCellEditButtonPaintX face;
  face.Style = style_ ? style_->InTitleFitlerButtonStyle : ebsDropDownX;
  face.Transparency = TitleFilterButtonTransparencyX(look);
  face.Color = column->Title().Color();
  face.Active = DataLinkX().Active();
  face.Flat = Flat();
  face.Hot = titleButtonHot_;
  face.Pressed = look.listOpen;
  DrawCellEditButtonX(this, canvas, face, cell, button);
}

void TCustomDBGridX::DrawFilterMark(QPainter& canvas, const QRect& r, bool selected) {
  const TColor dark = GridLineParams().GetActualDarkColor();
  const TColor color = selected ? MixColorsPercentX(dark, clWhite, 7) : MixColorsPercentX(dark, clBlack, 30);
  canvas.save();
  canvas.setPen(Resolve(color));
  // Six pixels wide, pointing down.
  for (int i = 0; i < 3; ++i) canvas.drawLine(r.left() + i, r.top() + i, r.left() + 5 - i, r.top() + i);
  canvas.restore();
}

}  // namespace velmora::grid

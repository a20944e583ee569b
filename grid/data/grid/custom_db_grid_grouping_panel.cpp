// The grouping panel above the titles (below the search panel): the active levels as title-like
// boxes in a staircase, or a hint while there are none. A title dragged in groups by its column,
// a box dragged within reorders the levels and dragged out ungroups; a click on a box flips its
// level's order; a box's filter button opens its column's filter list.
#include "grid/data/grid/column.h"
#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/db_grid_center.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grid/grid_font_metrics.h"
#include "grid/data/grouping/grouping_cursor.h"

#include "grid/base/axis/axis_cell_paint.h"
#include "grid/base/grid/drag_windows.h"
#include "grid/base/grid/inplace_edit.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/text_draw.h"
#include "grid/base/tools/value_helpers.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace velmora::grid {

namespace {

// A box's fixed parts: the frame and text margins (7) and the sort marker's room (16).
constexpr int kBoxExtra = 7;
constexpr int kBoxMarkerRoom = 16;
// A held box button that moves further than this starts dragging the box.
constexpr int kBoxDragThreshold = 3;

// The panel's units in the grid font: o, the width of "o", and g, two thirds of it.
struct PanelUnitsX {
  int o = 0;
  int g = 0;
  int wg = 0;
};

PanelUnitsX UnitsOf(const QFont& font) {
  const QFontMetrics m(font);
  PanelUnitsX u;
  u.o = m.horizontalAdvance(QLatin1Char('o'));
  u.g = u.o * 2 / 3;
  u.wg = MeasureGridFontX(font).WgHeight;
  return u;
}

// The active level a drop index puts a level in front of; none after the last.
TGridDataGroupLevelX* DropAnchor(const TGridDataGroupsX& grouping, int dropIndex) {
  return dropIndex < grouping.ActiveGroupLevelsCount() ? grouping.ActiveGroupLevels(dropIndex) : nullptr;
}

// Moves a level in the collection so that it stands just before the anchor (last without one).
void MoveLevelBefore(TGridDataGroupsX& grouping, TGridDataGroupLevelX* level, TGridDataGroupLevelX* anchor) {
  const int from = grouping.IndexOfLevel(level);
  int to = anchor ? grouping.IndexOfLevel(anchor) : grouping.GroupLevelsCount();
  if (from < to) --to;
  grouping.MoveGroupLevel(from, to);
}

}  // namespace

int TCustomDBGridX::GetFontLinesHeight(const QFont& font, int lines, int extra) const {
  const QFontMetrics m(font);
  return lines * (m.height() + m.leading()) + extra;
}

void TCustomDBGridX::UpdateGroupingPanel() {
  if (destroyingGrid_ || !dataGrouping_) return;
  LayoutChanged();
  if (dataGrouping_->GroupPanelVisible()) CalcGroupingPanelLayout();
  UpdateGroupingPanelHeight();
  LayoutChanged();
}

void TCustomDBGridX::CalcGroupingPanelLayout() {
  if (!dataGrouping_) return;
  const PanelUnitsX u = UnitsOf(font());
  const int h = std::min(titleRowHeight_, GetFontLinesHeight(GetTitleFont().Font, 1, 7));
  const QFontMetrics metrics(font());
  const int filterButton = TitleFilterButtonWidth();
  QPoint at(u.o, u.g);
  for (int i = 0; i < dataGrouping_->ActiveGroupLevelsCount(); ++i) {
    TDBGridXDataGroupLevelX* level = dataGrouping_->GridLevel(i);
    TColumnX* column = level->GridColumn();
    if (!column) continue;
    const int w = metrics.horizontalAdvance(GridCenter(this).GetColumnTitleCaption(this, column));
    // Room for the title's image too, as the title itself has.
    int right = at.x() + w + column->Title().GetImageWidth() + CellTextMargin() + kBoxExtra + kBoxMarkerRoom;
    if (filterButton != 0) right += filterButton;
    level->PanelBox = RectX(at.x(), at.y(), right, at.y() + h + 2);
    at = QPoint(at.x() + level->PanelBox.width() + u.g, at.y() + level->PanelBox.height() / 2);
  }
}

bool TCustomDBGridX::UpdateGroupingPanelHeight() {
  int a = searchPanel_ ? searchPanel_->GetTopPanelHeight() : 0;
  if (dataGrouping_ && dataGrouping_->GroupPanelVisible()) {
    dataGrouping_->PanelTop = a;
    const int levels = dataGrouping_->ActiveGroupLevelsCount();
    if (levels > 0) {
      a += BottomOf(dataGrouping_->ActiveGroupLevels(levels - 1)->PanelBox) + 5;
    } else {
      const PanelUnitsX u = UnitsOf(font());
      a += u.g + u.wg + CellTextMargin() + 8;
    }
  }
  if (a == OutBoundaryData().TopIndent()) return false;
  OutBoundaryData().SetTopIndent(a);
  // The cells moved up or down under an open editor.
  if (IsEditorVisible()) InplaceEditor()->MoveToRect(CalcCellDrawRect(Col(), Row()));
  return true;
}

QRect TCustomDBGridX::GroupingPanelRect() const {
  if (!dataGrouping_ || !dataGrouping_->GroupPanelVisible()) return {};
  const int top = dataGrouping_->PanelTop;
  return RectX(0, top, ClientSize().width(), OutBoundaryData().TopIndent());
}

QRect TCustomDBGridX::GroupingPanelBoxRect(int activeIndex) const {
  QRect box = dataGrouping_->ActiveGroupLevels(activeIndex)->PanelBox.translated(0, dataGrouping_->PanelTop);
  if (UseRightToLeftAlignment()) box = RectX(ClientSize().width() - RightOf(box), box.top(), ClientSize().width() - box.left(), BottomOf(box));
  return box;
}

int TCustomDBGridX::GroupingPanelBoxAt(int x, int y) const {
  if (!dataGrouping_ || !dataGrouping_->GroupPanelVisible()) return -1;
  for (int i = 0; i < dataGrouping_->ActiveGroupLevelsCount(); ++i)
    if (GroupingPanelBoxRect(i).adjusted(1, 1, -1, -1).contains(x, y)) return i;
  return -1;
}

void TCustomDBGridX::PaintTopOutBoundary(const QRect& rect) {
  QPainter& canvas = *Canvas();
  const QRect panel = GroupingPanelRect();
  if (panel.isEmpty()) {
    canvas.fillRect(rect, Resolve(FixedColor()));
    return;
  }
  canvas.save();
  // Right to left the grid hands a mirrored canvas: the panel is drawn in client coordinates,
  // its boxes and connectors placed mirrored, so that captions read the right way.
  const int width = ClientSize().width();
  const bool rtl = UseRightToLeftAlignment();
  QRect bounds = rect;
  if (canvas.transform().m11() < 0) {
    canvas.translate(width, 0);
    canvas.scale(-1, 1);
    bounds = RectX(width - RightOf(rect), rect.top(), width - rect.left(), BottomOf(rect));
  }
  const auto x = [&](int at) { return rtl ? width - 1 - at : at; };
  if (panel.top() > bounds.top())
    canvas.fillRect(RectX(bounds.left(), bounds.top(), RightOf(bounds), panel.top()), Resolve(FixedColor()));
  const QRect area = RectX(bounds.left(), panel.top(), RightOf(bounds), BottomOf(bounds));
  canvas.fillRect(area, Resolve(dataGrouping_->GroupPanel().EffectiveColor()));
  // The panel ends on the titles' own line colour.
  canvas.setPen(Resolve(titleParams_->GetActualHorzLineColor()));
  canvas.drawLine(area.left(), BottomOf(area) - 1, RightOf(area) - 1, BottomOf(area) - 1);
  const PanelUnitsX u = UnitsOf(font());
  const int levels = dataGrouping_->ActiveGroupLevelsCount();
  if (levels > 0) {
    const TColor lineColor = GridLineParams().GetActualDarkColor();
    for (int i = 0; i < levels; ++i) {
      const QRect box = dataGrouping_->ActiveGroupLevels(i)->PanelBox.translated(0, panel.top());
      DrawGroupingPanelLevel(canvas, box, i);
      if (i + 1 == levels) continue;
      // The connector: down from under this box, then right to the next one.
      canvas.setPen(Resolve(lineColor));
      const int cx = RightOf(box) - u.o, y = BottomOf(box) + u.g;
      canvas.drawLine(x(cx), BottomOf(box), x(cx), y);
      canvas.drawLine(x(cx), y, x(RightOf(box) + u.g), y);
    }
  } else {
    const int height = area.height();
    const QString hint = QStringLiteral("Drag a column header here to group by that column");
    canvas.setFont(font());
    canvas.setPen(Resolve(MixColorsX(GridLineParams().GetActualDarkColor(), GridFont().Color, 128)));
    const QFontMetrics m(font());
    const int left = rtl ? width - height / 6 - m.horizontalAdvance(hint) : height / 6;
    canvas.drawText(QPoint(left, panel.top() + height / 6 + m.ascent()), hint);
  }
  canvas.restore();
}

void TCustomDBGridX::DrawGroupingPanelLevel(QPainter& canvas, const QRect& rect, int activeIndex) {
  TDBGridXDataGroupLevelX* level = dataGrouping_->GridLevel(activeIndex);
  TColumnX* column = level->GridColumn();
  if (!column) return;
  QRect box = rect;
  if (UseRightToLeftAlignment()) box = RectX(ClientSize().width() - RightOf(rect), rect.top(), ClientSize().width() - rect.left(), BottomOf(rect));
  canvas.save();
  canvas.setPen(Resolve(GridLineParams().GetActualDarkColor()));
  canvas.setBrush(Qt::NoBrush);
  canvas.drawRect(box.adjusted(0, 0, -1, -1));
  const QRect inner = box.adjusted(1, 1, -1, -1);
  const bool hot = IsCursorInRect(inner) || dataGrouping_->HotLevelIndex == activeIndex;
  const bool down = gesture_.State == MouseStateX::GroupingPanelButtonDown && pressedLevel_ == activeIndex &&
                    pressedLevelOver_;
  TFixedCellFillParamsX f;
  f.Color = column->Title().Color();
  f.FillStyle = TitleFillStyle();
  f.Down = down;
  f.HotTrack = hot;
  f.Draw3D = (optionsX_ & dghFixed3D) && f.FillStyle != cfstThemedX;
  QRect content = DrawFixedCellBackgroundX(canvas, this, f, inner, Flat(), true, palette());
  const int filterButton = TitleFilterButtonWidth();
  if (filterButton > 0) {
    const QRect button = RectX(RightOf(content) - std::min(filterButton, content.width() / 2), content.top(),
                               RightOf(content), BottomOf(content));
    TCellEditButtonPaintX b;
    b.Style = style_ ? style_->InTitleFitlerButtonStyle : ebsDropDownX;
    b.Active = DataLinkX().Active();
    b.Flat = Flat();
    b.Hot = IsCursorInRect(button);
    b.Pressed = stFilter_->TitleFilterListOpen() && PanelFilterLevelNow() == activeIndex;
    b.Color = column->Title().Color();
    DrawCellEditButtonX(this, canvas, b, button, button);
    content.setRight(button.left() - 1);
  }
  const int press = down ? 1 : 0;
  QRect textRect = content.adjusted(0, press, -kBoxMarkerRoom, 0);
  // The title's image goes beside the caption, in the room the layout gave it.
  DrawTitleImageStrip(canvas, column->Title(), textRect, press);
  canvas.setFont(font());
  canvas.setPen(Resolve(column->Title().Font().Color));
  DrawAlignedTextX(canvas, textRect, false, 2, 0, column->Title().Caption(), 0, 1, false, false, press, -press,
                   UseRightToLeftAlignment(), true);
  if (style_) {
    const TSortMarkerStyleX markerStyle = titleParams_->SortMarkerStyle(style_);
    const QSize size = style_->GetSortMarkerSize(markerStyle);
    const QRect marker(RightOf(content) + press - size.width() - 2,
                       (content.top() + BottomOf(content) - size.height()) / 2 + press, size.width(), size.height());
    style_->DrawSortMarker(canvas, markerStyle, marker, false, level->SortOrder() == soAscX ? smUpX : smDownX,
                           GridLineParams().GetActualDarkColor());
  }
  canvas.restore();
}

TCustomDBGridX::GroupingPanelDropX TCustomDBGridX::CalcGroupingPanelDropPosition(int x, int y) const {
  (void)y;
  const bool rtl = UseRightToLeftAlignment();
  // Pixel columns mirror as the boxes are painted: x to width - 1 - x.
  const int width = ClientSize().width();
  if (rtl) x = width - 1 - x;
  const PanelUnitsX u = UnitsOf(font());
  GroupingPanelDropX drop;
  drop.MarkerHeight = u.wg + CellTextMargin() + 3;
  const int top = dataGrouping_->PanelTop;
  drop.Point = QPoint(u.o - u.o / 2, u.g + top);
  const int levels = dataGrouping_->ActiveGroupLevelsCount();
  for (int i = 0; i < levels; ++i) {
    const QRect box = dataGrouping_->ActiveGroupLevels(i)->PanelBox;
    if (x < box.left() + box.width() / 2) break;
    drop.Index = i + 1;
    if (i + 1 < levels) {
      const QRect next = dataGrouping_->ActiveGroupLevels(i + 1)->PanelBox;
      drop.Point = QPoint(next.left() - u.o / 2, next.top() + top);
    } else {
      drop.Point = QPoint(RightOf(box) + u.o / 2, box.top() + top);
    }
  }
  if (rtl) drop.Point.setX(width - 1 - drop.Point.x());
  return drop;
}

void TCustomDBGridX::ShowGroupingPanelMarker(int x, int y) {
  const GroupingPanelDropX drop = CalcGroupingPanelDropPosition(x, y);
  TGridMoveLineX* line = GridMoveLineX();
  if (line->GetVisible() && line->CapturedBy() == this) line->MoveToClientPoint(viewport(), drop.Point);
  else line->ShowLine(viewport(), drop.Point, true, drop.MarkerHeight, this);
}

void TCustomDBGridX::StartGroupingPanelDrag(int shift, int x, int y) {
  (void)shift;
  ShowGroupingPanelMarker(x, y);
  gesture_.State = MouseStateX::GroupingPanelDrag;
}

void TCustomDBGridX::TrackGroupingPanelDrag(int shift, int x, int y) {
  if (y < OutBoundaryData().TopIndent()) {
    ShowGroupingPanelMarker(x, y);
    return;
  }
  // Out of the panel downwards: an ordinary column move of the dragged column.
  TColumnX* column = groupDragColumn_;
  EndGroupingPanelDrag(x, false, y);
  if (!column) return;
  (void)shift;
  // A hidden level column moves from its own place too, where it will show again.
  if (rowPanel_->StartColMovingFromGroupingPanel(column->Index(), x, y)) return;
  StartColumnMoving(GridColOf(column), x, CalcDrawInfo(), y);
}

void TCustomDBGridX::EndGroupingPanelDrag(int x, bool drop, int y) {
  HideMoveLine();
  gesture_.State = MouseStateX::None;
  TColumnX* column = groupDragColumn_;
  const bool boxDragged = groupDragLevel_ >= 0;
  const int draggedLevel = GroupDragLevelNow();
  groupDragColumn_ = nullptr;
  if (!drop) return;
  SetGroupDragLevel(-1);
  TDBGridXDataGroupsX& grouping = *dataGrouping_;
  const int index = CalcGroupingPanelDropPosition(x, y).Index;
  TGridDataGroupLevelX* anchor = DropAnchor(grouping, index);
  if (!boxDragged) {
    if (!column) return;
    TGridDataGroupLevelX* existing = nullptr;
    for (int i = 0; i < grouping.GroupLevelsCount(); ++i)
      if (static_cast<TDBGridXDataGroupLevelX*>(grouping.GroupLevel(i))->GridColumn() == column)
        existing = grouping.GroupLevel(i);
    // The hide handler may free the grid: the drop ends there.
    const QPointer<TCustomDBGridX> alive(this);
    rowDetailPanel_->SetVisible(false);
    if (!alive) return;
    if (!existing) {
      if (!GridCenter(this).IsColumnSortable(this, column))
        throw GridLibraryError(QStringLiteral("Grouping by this column is not possible"));
      TGridDataGroupLevelX* level = grouping.AddGroupLevel();
      MoveLevelBefore(grouping, level, anchor);
      level->SetColumn(grouping.GroupColumnOf(column));
      // The only visible column stays: a grid without columns would show nothing to group.
      if (visibleList_.Count() > 1) column->SetVisible(false);
    } else if (existing != anchor) {
      MoveLevelBefore(grouping, existing, anchor);
    }
  } else {
    // The levels may have changed under the drag (the dataset reopened): a box whose level no
    // longer groups by its column drops nothing; one that moved drops from where it stands now.
    if (draggedLevel < 0 || !column || grouping.GridLevel(draggedLevel)->GridColumn() != column) return;
    if (index == draggedLevel || index == draggedLevel + 1) return;
    const QPointer<TCustomDBGridX> alive(this);
    rowDetailPanel_->SetVisible(false);
    if (!alive) return;
    MoveLevelBefore(grouping, grouping.ActiveGroupLevels(draggedLevel), anchor);
  }
  UpdateGroupingPanel();
  InvalidateGrid();
}

bool TCustomDBGridX::EndColumnDrag(int& origin, int& destination, const QPoint& pt) {
  const bool agreed = TCustomDBAxisGridX::EndColumnDrag(origin, destination, pt);
  const int draggedLevel = GroupDragLevelNow();
  SetGroupDragLevel(-1);
  if (draggedLevel < 0) return agreed;
  // A level box dragged out of the panel: the level goes and its column shows again.
  TDBGridXDataGroupsX& grouping = *dataGrouping_;
  TDBGridXDataGroupLevelX* level = grouping.GridLevel(draggedLevel);
  TColumnX* column = level->GridColumn();
  // The hide handler may free the grid: the level stays as it was then.
  const QPointer<TCustomDBGridX> alive(this);
  rowDetailPanel_->SetVisible(false);
  if (!alive) return agreed;
  if (column) column->SetVisible(true);
  grouping.DeleteGroupLevel(grouping.IndexOfLevel(level));
  UpdateGroupingPanel();
  InvalidateGrid();
  return agreed;
}

void TCustomDBGridX::SetGroupDragLevel(int activeIndex) {
  groupDragLevel_ = -1;
  groupDragLevelRef_.reset();
  if (!dataGrouping_ || activeIndex < 0 || activeIndex >= dataGrouping_->ActiveGroupLevelsCount()) return;
  groupDragLevel_ = activeIndex;
  groupDragLevelRef_ = dataGrouping_->ActiveGroupLevels(activeIndex)->shared_from_this();
}

int TCustomDBGridX::GroupDragLevelNow() const {
  return groupDragLevel_ < 0 || !dataGrouping_ ? -1 : ActiveIndexNow(groupDragLevelRef_);
}

int TCustomDBGridX::ActiveIndexNow(const std::weak_ptr<TGridDataGroupLevelX>& kept) const {
  const std::shared_ptr<TGridDataGroupLevelX> level = kept.lock();
  return level ? dataGrouping_->ActiveIndexOf(level.get()) : -1;
}

bool TCustomDBGridX::GroupingPanelMouseDown(TMouseButtonX button, int shift, int x, int y) {
  if (button != mbLeft) return false;
  const int box = GroupingPanelBoxAt(x, y);
  if (box < 0) return false;
  TDBGridXDataGroupLevelX* level = dataGrouping_->GridLevel(box);
  TColumnX* column = level->GridColumn();
  const QRect inner = GroupingPanelBoxRect(box).adjusted(1, 1, -1, -1);
  const int filterButton = TitleFilterButtonWidth();
  if (filterButton > 0 && !Designing()) {
    const QRect button = RectX(RightOf(inner) - std::min(filterButton, inner.width() / 2), inner.top(),
                               RightOf(inner), BottomOf(inner));
    if (button.contains(x, y)) {
      if (stFilter_->TitleFilterListOpen()) {
        stFilter_->CloseTitleFilterList(false);
      } else {
        panelFilterLevel_ = box;
        panelFilterLevelRef_ = level->shared_from_this();
        stFilter_->DropDownTitleFilterList(column, QRect(viewport()->mapToGlobal(inner.topLeft()), inner.size()));
      }
      InvalidateGroupingPanel();
      return true;
    }
  }
  bool enabled = column->Title().TitleButton();
  if (enabled) CheckButton(column->Index(), enabled);
  gesture_.PressPoint = QPoint(x, y);
  if (!enabled || Designing()) {
    SetGroupDragLevel(box);
    groupDragColumn_ = column;
    StartGroupingPanelDrag(shift, x, y);
    return true;
  }
  gesture_.State = MouseStateX::GroupingPanelButtonDown;
  gesture_.Tracking = true;
  pressedLevel_ = box;
  pressedLevelRef_ = level->shared_from_this();
  pressedLevelOver_ = true;
  InvalidateGroupingPanel();
  return true;
}

bool TCustomDBGridX::PressedLevelStands() const {
  return pressedLevel_ >= 0 && ActiveIndexNow(pressedLevelRef_) == pressedLevel_;
}

void TCustomDBGridX::TrackGroupingPanelButton(int shift, int x, int y) {
  if (!PressedLevelStands()) {
    // The levels changed under the held box: the press ends, as a release off the box does.
    gesture_.Tracking = false;
    gesture_.State = MouseStateX::None;
    pressedLevel_ = -1;
    pressedLevelOver_ = false;
    pressedLevelRef_.reset();
    InvalidateGroupingPanel();
    return;
  }
  const QPoint moved = QPoint(x, y) - gesture_.PressPoint;
  if ((std::abs(moved.x()) > kBoxDragThreshold || std::abs(moved.y()) > kBoxDragThreshold) &&
      (optionsX_ & dghColumnMove)) {
    // Held and moved: the box is dragged instead, as a title is.
    const int box = pressedLevel_;
    pressedLevel_ = -1;
    gesture_.Tracking = false;
    SetGroupDragLevel(box);
    groupDragColumn_ = dataGrouping_->GridLevel(box)->GridColumn();
    StartGroupingPanelDrag(shift, x, y);
    InvalidateGroupingPanel();
    return;
  }
  const bool over = GroupingPanelBoxAt(x, y) == pressedLevel_;
  if (over == pressedLevelOver_) return;
  pressedLevelOver_ = over;
  InvalidateGroupingPanel();
}

void TCustomDBGridX::GroupingPanelTitleButtonUp() {
  const int box = pressedLevel_;
  // A box whose level went or moved while held is no longer under the pointer.
  const bool over = pressedLevelOver_ && PressedLevelStands();
  pressedLevelRef_.reset();
  gesture_.Tracking = false;
  gesture_.State = MouseStateX::None;
  pressedLevel_ = -1;
  pressedLevelOver_ = false;
  InvalidateGroupingPanel();
  if (!over || box < 0 || box >= dataGrouping_->ActiveGroupLevelsCount()) return;
  TDBGridXDataGroupLevelX* level = dataGrouping_->GridLevel(box);
  // The application's click handler may regroup: a level it took away is not flipped.
  const std::shared_ptr<TGridDataGroupLevelX> kept = level->shared_from_this();
  TColumnX* column = level->GridColumn();
  // It may free the grid too.
  const QPointer<TCustomDBGridX> alive(this);
  if (column) TitleBtnClick(column->Index(), column);
  if (!alive || dataGrouping_->ActiveIndexOf(level) < 0) return;
  // The sorting the new order starts may free the grid too.
  level->SetSortOrder(level->SortOrder() == soAscX ? soDescX : soAscX);
  if (!alive) return;
  TGroupingCursorX& cursor = dataGrouping_->Cursor();
  cursor.SelectShownNode(cursor.CurrentDataNode(), true);
  InvalidateGroupingPanel();
}

int TCustomDBGridX::PanelFilterLevelNow() const {
  return panelFilterLevel_ < 0 ? -1 : ActiveIndexNow(panelFilterLevelRef_);
}

bool TCustomDBGridX::SortTitleListGroupLevel(bool ascending) {
  // A level that went meanwhile leaves the list its column's own.
  const int index = PanelFilterLevelNow();
  if (index < 0) return false;
  dataGrouping_->GridLevel(index)->SetSortOrder(ascending ? soAscX : soDescX);
  TGroupingCursorX& cursor = dataGrouping_->Cursor();
  cursor.SelectShownNode(cursor.CurrentDataNode(), true);
  InvalidateGroupingPanel();
  return true;
}

void TCustomDBGridX::InvalidateGroupingPanel() {
  const QRect panel = GroupingPanelRect();
  if (!panel.isEmpty()) viewport()->update(panel);
}

void TCustomDBGridX::TrackGroupingPanelHotLevel(int x, int y) {
  if (!dataGrouping_ || !dataGrouping_->GroupPanelVisible()) return;
  const int hot = GroupingPanelBoxAt(x, y);
  if (hot == dataGrouping_->HotLevelIndex) return;
  dataGrouping_->HotLevelIndex = hot;
  InvalidateGroupingPanel();
}

}  // namespace velmora::grid

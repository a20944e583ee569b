// The grid as a window among windows: the selection cursors, cell and title tool tips, context
// menus, what focus arriving and leaving does (a pending Ctrl sort runs) and the refit on resize.
#include "grid/data/grid/column.h"
#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/grouping/group_footers.h"
#include "grid/data/grid/panel_parts.h"

#include "grid/base/axis/grid_line_params.h"
#include "grid/base/grid/inplace_edit.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/popup_menu.h"

#include "data/field.h"

#include <QApplication>
#include <QBitmap>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHelpEvent>
#include <QPointer>
#include <QStyle>
#include <QToolTip>

namespace velmora::grid {

namespace {

// The height of a title's lower band where a press selects columns.
constexpr int kColumnSelectBand = 7;
constexpr int kAreaIndicator = 0, kAreaData = 1;
constexpr int kRowTitle = 0, kRowData = 2, kRowFooter = 4;

QCursor LoadCursorResource(const char* name) {
  const QBitmap bits(QStringLiteral(":/velmora/grid/cursors/%1.xbm").arg(QLatin1String(name)));
  if (bits.isNull()) throw GridLibraryError(QStringLiteral("Cannot load cursor resource"));
  return QCursor(bits, bits, name[0] == 'D' ? 7 : 8, name[0] == 'D' ? 14 : 7);
}

}  // namespace

}  // namespace velmora::grid

static void InitGridCursorResources() { Q_INIT_RESOURCE(grid_cursors); }

namespace velmora::grid {

void LoadGridCursorsX() {
  InitGridCursorResources();
  ColumnSelectCursorX();
  RowSelectCursorX(false);
  RowSelectCursorX(true);
}

QCursor& ColumnSelectCursorX() {
  static QCursor cursor = LoadCursorResource("DOWNCURX");
  return cursor;
}

QCursor& RowSelectCursorX(bool rightToLeft) {
  static QCursor right = LoadCursorResource("RIGHTCURX");
  static QCursor left = LoadCursorResource("LEFTCURX");
  return rightToLeft ? left : right;
}

// ---- cursor --------------------------------------------------------------------------------------

QCursor* TCustomDBGridX::CursorAt(int x, int y) {
  if (Designing() || !DataLinkX().Active() || !(options_ & dgMultiSelect) || IsOverSizingLine(x, y)) return nullptr;
  const TGridCoord cell = MouseCoord(x, y);
  if (cell.X < 0 || cell.Y < 0) return nullptr;
  // A press on a tree sign or on a record that would be dragged does not select.
  if (CheckTreeElementClick(x, y, true) || CheckBeginRecordMoving(x, y, 0, true)) return nullptr;
  const TCellTypeX type = GetCellType(cell.X, cell.Y);
  DataSet* ds = DataLinkX().GetDataSet();
  if (type.ColArea == kAreaIndicator && type.RowArea == kRowData && (allowedSelections_ & gstRecordBookmarks) &&
      !(indicatorOptions_ & gioShowRowselCheckboxesX) && ds && !ds->IsEmpty())
    return &RowSelectCursorX(UseRightToLeftAlignment());
  if (type.ColArea == kAreaData && type.RowArea == kRowTitle && (options_ & dgTitles) && !(options_ & dgRowSelect) &&
      (allowedSelections_ & gstColumns)) {
    const QRect r = CellRect(cell.X, cell.Y);
    // The band is counted up from the line under the title, which the cell's rectangle holds.
    const int lineTop = r.bottom() + 1 - RowLineWidth();
    // The filter button keeps its own press.
    if (y >= lineTop - kColumnSelectBand && !TitleFilterButtonColumnAt(x, y)) return &ColumnSelectCursorX();
  }
  return nullptr;
}

void TCustomDBGridX::UpdateGridCursor(int x, int y) {
  if (GridState() != TGridStateX::Normal || IsOverSizingLine(x, y)) return;
  if (QCursor* cursor = CursorAt(x, y)) viewport()->setCursor(*cursor);
  else if (!gesture_.Tracking) viewport()->unsetCursor();
}

void TCustomDBGridX::mouseMoveEvent(QMouseEvent* event) {
  // A drag's step may free the grid (a handler closed its window).
  const QPointer<TCustomDBGridX> alive(this);
  TCustomDBAxisGridX::mouseMoveEvent(event);
  if (!alive) return;
  // After the base grid's split cursors: the selection arrows.
  const QPoint p = event->position().toPoint();
  GuardedCall([&] { UpdateGridCursor(p.x(), p.y()); });
}

// ---- hints ---------------------------------------------------------------------------------------

int TCustomDBGridX::CalcHintPause(const QPoint& pos) {
  const int usual = style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, this);
  const TGridCoord cell = MouseCoord(pos.x(), pos.y());
  if (cell.X < indicatorOffset_ || cell.Y < 0) return usual;
  const TCellTypeX type = GetCellType(cell.X, cell.Y);
  if (type.AreaCol >= DBColumns().Count()) return usual;
  TColumnX* column = GetColumn(type.AreaCol);
  int pause = usual;
  bool processed = false;
  const QPoint inCell = pos - CellRect(cell.X, cell.Y).topLeft();
  if (OnHintShowPause) OnHintShowPause(this, pos, cell, inCell, column, pause, processed);
  if (!processed && column->OnHintShowPause) column->OnHintShowPause(this, pos, cell, inCell, column, pause, processed);
  if (processed) return pause;
  if (type.RowArea == kRowData && DataLinkX().Active() && column->ToolTips()) return 0;
  if (type.RowArea == kRowTitle && column->Title().ToolTips() && column->Title().Hint.isEmpty()) return 0;
  if (type.RowArea == kRowFooter && column->UsedFooter(type.AreaRow).ToolTips()) return 0;
  return usual;
}

bool TCustomDBGridX::CalcHint(const QPoint& pos, HintX& hint) {
  const TGridCoord cell = MouseCoord(pos.x(), pos.y());
  if (cell.X < indicatorOffset_ || cell.Y < 0) return false;
  TCellTypeX type = GetCellType(cell.X, cell.Y);
  QRect rect = CellRect(cell.X, cell.Y);
  if (rowPanel_->Active()) {
    // The panel's cell under the mouse stands for the grid cell; between cells no hint.
    const int index = RowPanelColumnAt(pos.x(), pos.y(), &rect);
    if (index < 0) return false;
    type.AreaCol = index;
  }
  if (type.AreaCol >= DBColumns().Count()) return false;
  TColumnX* column = GetColumn(type.AreaCol);
  hint.Pause = CalcHintPause(pos);
  if (type.RowArea == kRowTitle && !column->Title().Hint.isEmpty()) {
    hint.Text = column->Title().Hint.section(QLatin1Char('|'), 0, 0);
    hint.CursorRect = rect;
    hint.Pos = pos;
    return true;
  }
  // Cell tips give way to a held button or Ctrl.
  if (QApplication::mouseButtons() != Qt::NoButton || (QApplication::keyboardModifiers() & Qt::ControlModifier))
    return false;
  if (type.RowArea == kRowTitle && column->Title().ToolTips()) return CalcTitleHint(column, rect, pos, hint);
  if (type.RowArea == kRowData && DataLinkX().Active()) return CalcDataHint(column, cell, type, rect, pos, hint);
  if (type.RowArea == kRowFooter && column->UsedFooter(type.AreaRow).ToolTips())
    return CalcFooterHint(column, type.AreaRow, rect, hint);
  return false;
}

bool TCustomDBGridX::CalcDataHint(TColumnX* column, const TGridCoord& cell, const TCellTypeX& type, const QRect& cellRect,
                                  const QPoint& pos, HintX& hint) {
  TGroupDataTreeNodeX* node = GroupNodeOfDataRow(type.AreaRow);
  if (node && node->NodeType != gntRecord) return false;
  // The row the detail panel is open on keeps its text in its own height.
  QRect rect = cellRect;
  if (rowDetailPanel_->Visible() && cell.Y == rowDetailPanel_->EnlargedRow())
    rect.setHeight(std::min(rect.height(), rowDetailPanel_->OwnRowHeight()));
  // The row's record is the grid's for as long as the hint is asked for.
  ScopedRowReadX read(*this, type.AreaRow);
  TDBGridXDataHintParams params;
  params.HintPos = pos;
  params.CursorRect = rect;
  params.HintFont.Font = QToolTip::font();
  params.HintFont.Color = clInfoText;
  bool processed = false;
  const QPoint inCell = pos - rect.topLeft();
  if (OnDataHintShow) OnDataHintShow(this, pos, cell, inCell, column, params, processed);
  if (!processed && column->OnDataHintShow) column->OnDataHintShow(this, pos, cell, inCell, column, params, processed);
  if (!processed) {
    if (!column->ToolTips()) return false;
    TDataHintInfoX info;
    info.CursorPos = pos;
    info.CellRect = rect;
    info.Col = cell.X;
    info.Row = cell.Y;
    GetDataHintParams(info, column);
    params.HintStr = info.HintText;
    params.HintFont = info.Font;
    params.HintPos = info.HintPos;
    params.HintMaxWidth = info.HintMaxWidth;
  }
  if (params.HintStr.isEmpty()) return false;
  hint.Text = params.HintStr;
  hint.CellTip = true;
  hint.Font = params.HintFont;
  hint.CursorRect = params.CursorRect;
  hint.Pos = params.HintPos;
  hint.Color = params.HintColor;
  hint.MaxWidth = params.HintMaxWidth;
  hint.ReshowTimeout = params.ReshowTimeout;
  hint.HideTimeout = params.HideTimeout;
  return true;
}

bool TCustomDBGridX::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    bool shown = false;
    GuardedCall([&] {
      const QPoint pos = static_cast<QHelpEvent*>(event)->pos();
      HintX hint;
      if (!CalcHint(pos, hint)) return;
      ShowHint(hint);
      shown = true;
    });
    if (!shown) {
      HideCellTip();
      QToolTip::hideText();
      event->ignore();
    }
    return true;
  }
  if (event->type() == QEvent::MouseMove && !gesture_.Tracking && QApplication::mouseButtons() == Qt::NoButton) {
    // A tip with no pause shows as soon as the mouse reaches its cell.
    GuardedCall([&] {
      const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
      hintMousePos_ = pos;
      const TGridCoord cell = MouseCoord(pos.x(), pos.y());
      if (cell == hintCell_) return;
      hintCell_ = cell;
      HintX hint;
      if (CalcHintPause(pos) == 0 && CalcHint(pos, hint) && hint.Pause == 0) ShowHint(hint);
      else HideCellTip();
    });
  }
  return TCustomDBAxisGridX::viewportEvent(event);
}

void TCustomDBGridX::ShowHint(const HintX& hint) {
  if (!hint.CellTip) {
    QToolTip::showText(viewport()->mapToGlobal(hint.Pos), hint.Text, viewport(), hint.CursorRect);
    return;
  }
  if (!hintWindow_) hintWindow_ = new TGridToolTipsWindowX(this);
  QPalette palette = hintWindow_->palette();
  palette.setColor(QPalette::ToolTipBase, Resolve(hint.Color));
  palette.setColor(QPalette::Window, Resolve(hint.Color));
  hintWindow_->setPalette(palette);
  QRect bounds = hintWindow_->CalcHintRect(hint.MaxWidth > 0 ? hint.MaxWidth : 10000, hint.Text, &hint.Font.Font);
  const QPoint topLeft = hint.PosIsRightEdge ? hint.Pos - QPoint(bounds.width(), 0) : hint.Pos;
  bounds.moveTopLeft(viewport()->mapToGlobal(topLeft));
  hintWindow_->ActivateHintData(bounds, hint.Text, hint.Font.Font);
  hintCursorRect_ = hint.CursorRect;
  if (hint.ReshowTimeout > 0) hintReshowTimer_.start(hint.ReshowTimeout, this);
  else hintReshowTimer_.stop();
  if (hint.HideTimeout >= 0) hintHideTimer_.start(hint.HideTimeout, this);
  else hintHideTimer_.stop();
}

void TCustomDBGridX::HideCellTip() {
  hintReshowTimer_.stop();
  hintHideTimer_.stop();
  if (hintWindow_) hintWindow_->hide();
}

// The tip is asked for again where the mouse is, as long as it has not left the tip's rectangle.
void TCustomDBGridX::ReshowCellTip() {
  hintReshowTimer_.stop();
  if (!hintWindow_ || !hintWindow_->isVisible() || !hintCursorRect_.contains(hintMousePos_)) return;
  HintX hint;
  if (CalcHint(hintMousePos_, hint) && hint.CellTip) ShowHint(hint);
  else HideCellTip();
}

// ---- context menu --------------------------------------------------------------------------------

bool TCustomDBGridX::DoContextPopup(QPoint pos) {
  TGridCoord cell;
  if (pos.x() < 0 || pos.y() < 0) {
    const QRect r = CellRect(Col(), Row());
    pos = QPoint((r.left() + r.right() + 1) / 2, (r.top() + r.bottom() + 1) / 2);
    cell = TGridCoord{Col(), Row()};
  } else {
    cell = MouseCoord(pos.x(), pos.y());
  }
  const QPoint global = viewport()->mapToGlobal(pos);
  auto popup = [&](TPopupMenuX* menu, bool wait) {
    lastPopupPoint_ = pos;
    lastPopupMenu_ = menu;
    menu->SetPopupComponent(this);
    PopupMenuAt(menu, global, wait);
  };
  bool handled = false;
  const TCellTypeX type = cell.X >= 0 && cell.Y >= 0 ? GetCellType(cell.X, cell.Y) : TCellTypeX{};
  TColumnX* column = cell.X >= 0 && cell.Y >= 0 && type.ColArea == kAreaData && type.AreaCol < DBColumns().Count()
                         ? GetColumn(type.AreaCol)
                         : nullptr;
  // A group footer cell the user may change: its value menu, until it closes.
  if (column && type.RowArea == kRowData && GroupRowsShown()) {
    TGroupDataTreeNodeX* node = GroupNodeOfDataRow(type.AreaRow);
    TGridDataGroupFooterColumnItemX* item = node && node->NodeType == gntFooter ? GroupFooterItemOf(node, column)
                                                                              : nullptr;
    if (item && item->RunTimeCustomizable()) {
      // The menu holds the request until it closes; the window may have freed the grid by then.
      QPointer<TCustomDBGridX> alive(this);
      popup(BuildGroupFooterValueMenu(item), true);
      if (!alive) return true;
      handled = true;
      // The columns may have been rebuilt meanwhile (the data reopened): the column is gone.
      bool kept = false;
      for (int i = 0; i < DBColumns().Count() && !kept; ++i) kept = GetColumn(i) == column;
      if (!kept) column = nullptr;
    }
  }
  // The title row's menu (the column title's, else the grid's for all titles), else the column's;
  // a menu that does not pop up by itself leaves the request to the grid's own handling.
  if (column) {
    TPopupMenuX* menu = nullptr;
    if (cell.Y == 0) menu = column->Title().PopupMenu() ? column->Title().PopupMenu() : titleParams_->PopupMenu();
    if (!menu) menu = column->PopupMenu();
    if (menu && menu->AutoPopup()) {
      CancelMode();
      popup(menu, false);
      handled = true;
    }
  }
  if (!handled && OnContextPopup) OnContextPopup(this, pos, handled);
  if (!handled && PopupMenu && PopupMenu->AutoPopup()) {
    popup(PopupMenu, false);
    handled = true;
  }
  return handled;
}

void TCustomDBGridX::contextMenuEvent(QContextMenuEvent* event) {
  bool handled = false;
  GuardedCall([&] {
    // Mouse requests arrive through the viewport, in its coordinates.
    const QPoint pos = event->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : event->pos();
    handled = DoContextPopup(pos);
  });
  if (handled) event->accept();
  else event->ignore();
}

// ---- focus and size ------------------------------------------------------------------------------

void TCustomDBGridX::FocusChanged(QWidget* old, QWidget* now) {
  // The grid, its own cell editor and its filter row's editor count as one: the focus leaves
  // when it goes from any of them to anything else. The grid hands a focus it gets on to an
  // open filter editor, which is no leaving.
  TInplaceEdit* editor = InplaceEditor();
  QWidget* filterEditor = stFilter_ && !destroyingGrid_ ? stFilter_->FilterEditWidget() : nullptr;
  const auto within = [](QWidget* w, QWidget* owner) { return owner && (w == owner || owner->isAncestorOf(w)); };
  const auto ours = [&](QWidget* w) { return w && (w == this || within(w, editor) || within(w, filterEditor)); };
  const bool leaving = ours(old) && !ours(now);
  // A leave handler may free the grid.
  const QPointer<TCustomDBGridX> alive(this);
  TCustomDBAxisGridX::FocusChanged(old, now);
  if (!alive) return;
  if ((old == this || now == this) && selection_ && selection_->SelectionType() != gstNon) {
    const TGridCellRectX rect = selection_->SelectionToGridRect();
    if (rect.Left >= 0) InvalidateGridRect(rect);
  }
  // While the filter row is edited the grid hands a focus it gets from elsewhere on to the
  // filter editor, so typing goes on into the filter, not into a data cell.
  if (now == this && stFilter_ && stFilter_->FilterEditActive() && !destroyingGrid_) {
    QWidget* filterEdit = stFilter_->FilterEditWidget();
    const bool fromFilterEdit = old && filterEdit && (old == filterEdit || filterEdit->isAncestorOf(old));
    if (filterEdit && filterEdit->isVisible() && !fromFilterEdit) filterEdit->setFocus(Qt::OtherFocusReason);
  }
  // Last: a sorting that fails is reported with the rest of the leaving (exit, write-back) done.
  if (leaving) EndMultiSort();
}

}  // namespace velmora::grid

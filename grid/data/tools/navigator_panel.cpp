// The navigator strip: its button table, layout, painting through the style's tool-button
// elements, mouse with auto-repeat, keys and hints, and the dataset actions.
#include "grid/data/tools/navigator_panel.h"

#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_bookmark_list.h"
#include "grid/data/grid/db_grid_selection.h"
#include "grid/data/grid/grid_font_metrics.h"
#include "grid/data/tools/grid_tool_res.h"
#include "grid/data/grouping/group_data_tree.h"

#include "grid/base/axis/axis_types.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/field_value_list.h"

#include "data/data_source.h"
#include "data/dataset.h"
#include "data/mem_table_interface.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionToolButton>
#include <QToolTip>

namespace velmora::grid {

namespace {

// Only Prior and Next act on press and then repeat while held; every other button acts on release.
bool RepeatsOnHold(int button) { return button == nbPriorX || button == nbNextX; }

}  // namespace

// A pure mapping from dataset state to one enable flag per button index; an inactive state leaves
// the value-initialised array all false. Example: Active with AtFirst set and AtLast clear gives
// First and Prior off, Next and Last on.
std::array<bool, kNavButtonCount> NavigatorButtonStates(const TNavStateX& s) {
  std::array<bool, kNavButtonCount> on{};
  if (!s.Active) return on;
  const bool modify = s.CanModify;
  on[nbFirstX] = on[nbPriorX] = !s.AtFirst;
  on[nbNextX] = on[nbLastX] = !s.AtLast;
  // Needs a record row rather than a group row, and either insert or append allowed, since the
  // click falls back to Append.
  on[nbInsertX] = modify && s.DataRow && (s.AllowedOperations & (alopInsertX | alopAppendX)) != 0;
  // BOF and EOF both set meant no records; the only record of a dataset can be deleted.
  on[nbDeleteX] = modify && (s.AllowedOperations & alopDeleteX) && s.DataRow && !s.Empty;
  // Off while editing; an empty dataset allows Edit only when Insert is also enabled.
  on[nbEditX] = modify && !s.Editing && (s.AllowedOperations & alopUpdateX) && s.DataRow &&
                !(!on[nbInsertX] && s.Empty);
  // Post and Cancel are only meaningful during dsEdit or dsInsert.
  on[nbPostX] = on[nbCancelX] = modify && s.Editing;
  on[nbRefreshX] = modify;
  return on;
}

// Closed data gives an empty box. Example: 120 records with 3 selected gives "120 (3)"; with none
// selected, "120".
QString NavigatorRecordsInfo(bool open, int records, int selected) {
  if (!open) return QString();
  QString text = QString::number(records);
  if (selected > 0) text += QStringLiteral(" (%1)").arg(selected);
  return text;
}

// Aggregates arrive in the fixed order Sum, Count, Average, Min, Max; null or empty ones are
// skipped. Example: Sum 10 and Max 4 only gives " Sum: 10    Max: 4 ", with spans starting at 6
// and 17.
QString NavigatorSelectionInfo(const std::array<Variant, 5>& aggregates, std::vector<TNavAggregateSpanX>* spans) {
  static const char* const kLabels[] = {"Sum", "Count", "Average", "Min", "Max"};
  QString text;
  for (size_t k = 0; k < aggregates.size(); ++k) {
    if (aggregates[k].IsNull() || aggregates[k].IsEmpty()) continue;
    if (!text.isEmpty()) text += QLatin1String("   ");
    text += QLatin1Char(' ') + QLatin1String(kLabels[k]) + QLatin1String(": ");
    const QString value = aggregates[k].ToString();
    // From is the value's character offset in the finished text, which SelectionValueRect measures
    // to place the value on screen.
    if (spans) spans->push_back({int(text.size()), int(value.size()), value});
    text += value;
  }
  if (!text.isEmpty()) text += QLatin1Char(' ');
  return text;
}

// ---- the strip -------------------------------------------------------------------------------------------------------

TDBGridXNavigatorPanel::TDBGridXNavigatorPanel(TCustomDBGridX* grid, QWidget* parent)
    : QWidget(parent), grid_(grid) {
  setObjectName(QStringLiteral("NavigatorPanel"));
  setFocusPolicy(Qt::TabFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_Hover);
  // Repeating timer: the press starts it with kRepeatFirstMs and RepeatTick switches it to
  // kRepeatMs from the first tick on.
  repeat_.setSingleShot(false);
  // A failed repeated click stops the repeat and is reported like any handler's error.
  connect(&repeat_, &QTimer::timeout, this, [this] { GuardedCall([this] { RepeatTick(); }); });
  // Every notification of the grid's data source refreshes the buttons and the count.
  link_ = std::make_unique<TDataLinkX>();
  // Any data event at all refreshes enable states and the boxes; no event kind is filtered.
  link_->OnDataEvent = [this](DataEventKind, qintptr) { UpdateButtons(); };
  link_->SetDataSource(grid ? grid->GetDataSource() : nullptr);
  UpdateButtons();
}

// Clearing the callback first keeps a notification raised while link_ is torn down from reaching
// this half-destroyed strip.
TDBGridXNavigatorPanel::~TDBGridXNavigatorPanel() { link_->OnDataEvent = nullptr; }

void TDBGridXNavigatorPanel::SetDataSource(DataSource* source) {
  if (link_->GetDataSource() == source) return;
  link_->SetDataSource(source);
  UpdateButtons();
}

void TDBGridXNavigatorPanel::SetVisibleButtons(TNavButtonSetX value) {
  if (visibleButtons_ == value) return;
  visibleButtons_ = value;
  UpdateWidth();
}

void TDBGridXNavigatorPanel::SetVisibleItems(TGridSBItemsX value) {
  if (visibleItems_ == value) return;
  visibleItems_ = value;
  UpdateWidth();
}

void TDBGridXNavigatorPanel::SetHints(const QStringList& hints) { Hints = hints; }

// Out-of-range buttons give an empty hint; a missing or empty custom entry falls back to the
// shared default for that index.
QString TDBGridXNavigatorPanel::Hint(int button) const {
  if (button < 0 || button >= kNavButtonCount) return QString();
  if (button < Hints.size() && !Hints[button].isEmpty()) return Hints[button];
  return TDBGridXRes::Instance().DefaultNavigatorHints()[button];
}

// The old control is only released if it is still parented here; the new one is reparented and
// shown, then the width grows by its fixed share.
void TDBGridXNavigatorPanel::SetSearchPanelControl(QWidget* control) {
  if (searchControl_ == control) return;
  if (searchControl_ && searchControl_->parentWidget() == this) searchControl_->setParent(nullptr);
  searchControl_ = control;
  if (control) {
    control->setParent(this);
    control->show();
  }
  UpdateWidth();
}

// Button b shows when bit b of visibleButtons_ is set and the navigator item is on; e.g. Next
// needs bit nbNextX.
bool TDBGridXNavigatorPanel::ButtonVisible(int button) const {
  return (visibleItems_ & gsbiNavigator) && (visibleButtons_ & (1u << button));
}

// A disabled strip reports inactive, so every button turns off; repainting happens only when a
// flag changed, but the info boxes are always refreshed.
void TDBGridXNavigatorPanel::UpdateButtons() {
  TNavStateX s;
  DataSource* source = grid_ ? grid_->GetDataSource() : nullptr;
  DataSet* ds = source ? source->GetDataSet() : nullptr;
  s.Active = isEnabled() && ds && ds->Active();
  if (s.Active) {
    s.Editing = ds->State() == dsEdit || ds->State() == dsInsert;
    s.AtFirst = ds->AtFirstRecord();
    s.AtLast = ds->AtLastRecord();
    s.Empty = ds->IsEmpty();
    s.CanModify = ds->CanModify() && !grid_->ReadOnly();
    s.AllowedOperations = grid_->AllowedOperations();
    // With group rows shown, a group header as current row clears DataRow, which disables Insert,
    // Delete and Edit.
    const TGroupDataTreeNodeX* node = grid_->GroupRowsShown() ? grid_->CurrentDataNode() : nullptr;
    s.DataRow = !node || node->NodeType == gntRecord;
  }
  const auto next = NavigatorButtonStates(s);
  if (next != enabled_) {
    enabled_ = next;
    update();
  }
  UpdateInfoBoxes();
}

// The selection text is captured before recomputing so that a change in either box triggers a
// relayout; an unchanged pair only repaints.
void TDBGridXNavigatorPanel::UpdateInfoBoxes() {
  DataSource* source = grid_ ? grid_->GetDataSource() : nullptr;
  DataSet* ds = source ? source->GetDataSet() : nullptr;
  const bool open = ds && ds->Active();
  const QString text = NavigatorRecordsInfo(open, open ? ds->RecordCount() : 0, grid_ ? grid_->SelectedRows().Count() : 0);
  const QString before = selText_;
  UpdateSelectionInfo();
  if (text != infoText_ || before != selText_) {
    infoText_ = text;
    UpdateWidth();
  }
  update();
}

// Re-lays the strip when the records box width no longer matches RecordsInfoWidth, e.g. after the
// grid's indicator column changed width.
void TDBGridXNavigatorPanel::FollowIndicatorWidth() {
  if ((visibleItems_ & gsbiRecordsInfoX) && infoRect_.width() != RecordsInfoWidth()) UpdateWidth();
}

// A rectangle aggregates its anchor column over the records between its top and bottom bookmarks;
// a column selection aggregates the first selected column over all records. Any other selection,
// or a hidden aggregation item, leaves both text and spans empty.
void TDBGridXNavigatorPanel::UpdateSelectionInfo() {
  selText_.clear();
  selSpans_.clear();
  DataSource* source = grid_ ? grid_->GetDataSource() : nullptr;
  DataSet* ds = source ? source->GetDataSet() : nullptr;
  IMemTableX* table = ds && ds->Active() ? ds->MemTable() : nullptr;
  if (!(visibleItems_ & gsbiSelAggregationInfoX) || !table) return;
  const TDBGridXSelection& selection = grid_->Selection();
  AggregateValues values;
  if (selection.SelectionType() == gstRectangle) {
    const TDBGridXSelectionRect& rect = selection.Rect();
    // The rectangle counts the collection's columns, hidden ones included.
    if (!rect.Anchor().IsSet() || rect.Anchor().Col >= grid_->Columns().Count()) return;
    TColumnX* column = grid_->GetColumn(rect.Anchor().Col);
    if (!column->GetField()) return;
    // Unknown bookmarks give -1 and abandon the text; the swap handles a rectangle dragged upward,
    // e.g. positions 7 and 3 become 3..7, five records.
    int first = table->IndexOfBookmark(rect.TopRow());
    int last = table->IndexOfBookmark(rect.BottomRow());
    if (first < 0 || last < 0) return;
    if (first > last) std::swap(first, last);
    std::vector<Bookmark> records;
    for (int i = first; i <= last; ++i) records.push_back(table->RecordBookmark(i));
    values = table->Aggregates(column->FieldName(), records);
  } else if (selection.SelectionType() == gstColumns && selection.Columns().Count() > 0) {
    TColumnX* column = selection.Columns().GetColumn(0);
    if (!column->GetField()) return;
    values = table->Aggregates(column->FieldName(), kAllAggregates);
  } else {
    return;
  }
  selText_ = NavigatorSelectionInfo(values, &selSpans_);
}

// Measured with the same font paintEvent uses for the selection text; an empty selRect_ (no text
// laid out) gives an empty rectangle.
QRect TDBGridXNavigatorPanel::SelectionValueRect(int index) const {
  if (index < 0 || index >= int(selSpans_.size()) || selRect_.isEmpty()) return {};
  const QFontMetrics metrics(grid_ ? grid_->font() : font());
  const TNavAggregateSpanX& span = selSpans_[size_t(index)];
  const int from = metrics.horizontalAdvance(selText_.left(span.From));
  const int width = metrics.horizontalAdvance(span.Value);
  return QRect(selRect_.left() + from, selRect_.top(), width, selRect_.height());
}

// First span under the point, or -1; used to decide whether a release opens the Copy menu.
int TDBGridXNavigatorPanel::SelectionValueAt(const QPoint& pos) const {
  for (int i = 0; i < int(selSpans_.size()); ++i)
    if (SelectionValueRect(i).contains(pos)) return i;
  return -1;
}

QFont TDBGridXNavigatorPanel::RecordsInfoFont() const {
  // One point smaller, also for a font given in pixels or in fractions of a point.
  return SmallerByOnePointX(grid_ ? grid_->font() : font());
}

// Padded with one space each side; with an indicator column the box is at least the indicator's
// width, e.g. text 30 and indicator 40 gives 40.
int TDBGridXNavigatorPanel::RecordsInfoWidth() const {
  const int text = QFontMetrics(RecordsInfoFont()).horizontalAdvance(QLatin1Char(' ') + infoText_ + QLatin1Char(' '));
  return grid_ && grid_->HasIndicatorColumn() ? std::max(text, grid_->IndicatorWidth()) : text;
}

// Buttons are squares of height minus one. Example: height 20, a 40-pixel records box and four
// buttons gives 1 + 40 + separator + 76. The search share must match the one Layout uses.
int TDBGridXNavigatorPanel::NeededWidth() const {
  const int side = std::max(1, height() - 1);
  int width = 1;
  if (visibleItems_ & gsbiRecordsInfoX) width += RecordsInfoWidth();
  int buttons = 0;
  for (int b = 0; b < kNavButtonCount; ++b)
    if (ButtonVisible(b)) ++buttons;
  if ((visibleItems_ & gsbiRecordsInfoX) && buttons > 0) width += GetSeparatorWidth();
  width += buttons * side;
  if (searchControl_) width += 100 + 4 * height();
  if (!selText_.isEmpty())
    width += GetSeparatorWidth() + QFontMetrics(grid_ ? grid_->font() : font()).horizontalAdvance(selText_);
  return width;
}

// A positive MaxWidth caps the width; Layout runs even when the size is unchanged, because
// resizeEvent then never fires.
void TDBGridXNavigatorPanel::UpdateWidth() {
  int width = NeededWidth();
  if (MaxWidth > 0) width = std::min(width, MaxWidth);
  if (width != this->width()) resize(width, height());
  Layout();
  update();
}

// Places, left to right, the records box, separator, buttons, search control, a second separator
// and the selection text, then mirrors the rectangles under right-to-left.
void TDBGridXNavigatorPanel::Layout() {
  const int side = std::max(1, height() - 1);
  int x = 0;
  infoRect_ = QRect();
  separatorRect_ = QRect();
  bool anyButton = false;
  for (int b = 0; b < kNavButtonCount; ++b) anyButton = anyButton || ButtonVisible(b);
  if (visibleItems_ & gsbiRecordsInfoX) {
    const int info = RecordsInfoWidth();
    infoRect_ = QRect(x, 1, info, side);
    x += info;
    if (anyButton) {
      separatorRect_ = QRect(x, 1, GetSeparatorWidth(), side);
      x += GetSeparatorWidth();
    }
  }
  // Under right-to-left alignment the moving buttons run Last, Next, Prior, First.
  std::array<int, kNavButtonCount> order{};
  for (int b = 0; b < kNavButtonCount; ++b) order[size_t(b)] = b;
  // Only the first four entries of the order are reversed; the rest keep index order before the
  // final mirror.
  if (layoutDirection() == Qt::RightToLeft) std::reverse(order.begin(), order.begin() + 4);
  for (int b : order) {
    if (!ButtonVisible(b)) {
      // Hidden ones wait just outside the strip.
      buttonRects_[size_t(b)] = QRect(width() + 1, 1, side, side);
      continue;
    }
    buttonRects_[size_t(b)] = QRect(x, 1, side, side);
    x += side;
  }
  if (searchControl_) {
    searchControl_->setGeometry(x, 1, 100 + 4 * height(), side);
    x += 100 + 4 * height();
  }
  selSeparatorRect_ = QRect();
  selRect_ = QRect();
  if (!selText_.isEmpty()) {
    selSeparatorRect_ = QRect(x, 1, GetSeparatorWidth(), side);
    x += GetSeparatorWidth();
    selRect_ = QRect(x, 1, QFontMetrics(grid_ ? grid_->font() : font()).horizontalAdvance(selText_), side);
  }
  if (layoutDirection() == Qt::RightToLeft) {
    // Reflects a rectangle across the strip: width 200 and a rectangle spanning 0..39 move to
    // 160..199. Empty rectangles stay empty.
    const auto mirror = [this](QRect& r) {
      if (!r.isEmpty()) r.moveLeft(width() - r.right() - 1);
    };
    mirror(infoRect_);
    mirror(separatorRect_);
    mirror(selSeparatorRect_);
    mirror(selRect_);
    for (QRect& r : buttonRects_) mirror(r);
  }
}

// Returns -1 over no visible button, including over the records box, separators or selection text.
int TDBGridXNavigatorPanel::ButtonAt(const QPoint& pos) const {
  for (int b = 0; b < kNavButtonCount; ++b)
    if (ButtonVisible(b) && buttonRects_[size_t(b)].contains(pos)) return b;
  return -1;
}

// BeforeAction runs first; the action itself is skipped (case -1) when gone() reports the strip,
// grid or dataset changed or closed, but OnClick still runs while the strip lives.
void TDBGridXNavigatorPanel::BtnClick(int button) {
  DataSource* source = grid_ ? grid_->GetDataSource() : nullptr;
  DataSet* ds = source ? source->GetDataSet() : nullptr;
  // The before-action handler, the delete question and the data's own events may close the
  // window holding the strip, or the data, before the action or the click handler runs.
  const QPointer<TDBGridXNavigatorPanel> self(this);
  const QPointer<TCustomDBGridX> grid(grid_);
  const auto gone = [&] {
    if (!self || !grid) return true;
    DataSource* now = grid->GetDataSource();
    return !now || now->GetDataSet() != ds || !ds->Active();
  };
  if (ds && ds->Active()) {
    if (BeforeAction) BeforeAction(this, button);
    if (!self) return;
    TDBGridXRes& res = TDBGridXRes::Instance();
    switch (gone() ? -1 : button) {
      case nbFirstX: ds->First(); break;
      case nbPriorX: ds->Prior(); break;
      case nbNextX: ds->Next(); break;
      case nbLastX: ds->Last(); break;
      // Insert when allowed, otherwise Append, matching the enable rule that accepts either
      // operation.
      case nbInsertX:
        if (grid_->AllowedOperations() & alopInsertX)
          ds->Insert();
        else
          ds->Append();
        break;
      case nbDeleteX:
        if (grid_->Selection().SelectionType() == gstRecordBookmarks ||
            grid_->Selection().SelectionType() == gstAll) {
          // Selected records, or all of them, go with the clipboard unit's own confirmation.
          if (res.DeleteSelection) {
            res.DeleteSelection(*grid_, false);
          } else if (GridClipboardOps().Delete) {
            GridClipboardOps().Delete(*grid_, false);
          }
          if (!self) return;
          break;
        }
        // The question runs its own event loop, so both the strip and the data are checked again
        // before Delete.
        if (grid_->Options() & dgConfirmDelete) {
          const bool ok =
              res.Confirm ? res.Confirm(grid_, QStringLiteral("Delete record?"))
                          : QMessageBox::question(grid_, QString(), QStringLiteral("Delete record?"),
                                                  QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
          if (!self) return;
          if (!ok || gone()) break;
        }
        ds->Delete();
        break;
      case nbEditX: ds->Edit(); break;
      case nbPostX: ds->Post(); break;
      case nbCancelX: ds->Cancel(); break;
      case nbRefreshX: ds->Requery(); break;
      default: break;
    }
  }
  if (self && OnClick) OnClick(this, button);
}

// Without the left button still down, or with a popup or another modal window active, the hold is
// considered over.
bool TDBGridXNavigatorPanel::HoldsMouse() const {
  // A box a step opened, a menu or another window takes the mouse: its release never comes here.
  if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) return false;
  if (QApplication::activePopupWidget()) return false;
  const QWidget* modal = QApplication::activeModalWidget();
  return (!modal || modal == window()) && isVisible() && isEnabled();
}

// Stops and clears the press once the hold is lost; while the pointer is dragged off the button
// the timer keeps ticking but clicks nothing. A thrown error stops the timer before rethrowing to
// the timeout's GuardedCall.
void TDBGridXNavigatorPanel::RepeatTick() {
  repeat_.setInterval(kRepeatMs);
  if (pressed_ >= 0 && !HoldsMouse()) {
    repeat_.stop();
    pressed_ = -1;
    pressedInside_ = false;
    update();
    return;
  }
  if (pressed_ < 0 || !pressedInside_) return;
  try {
    BtnClick(pressed_);
  } catch (...) {
    repeat_.stop();
    throw;
  }
}

// ---- painting ----------------------------------------------------------------------------------------------------------

void TDBGridXNavigatorPanel::SetLineColor(TColor value) {
  if (lineColor_ == value) return;
  lineColor_ = value;
  update();
}

void TDBGridXNavigatorPanel::SetFlat(bool value) {
  if (flat_ == value) return;
  flat_ = value;
  update();
}

void TDBGridXNavigatorPanel::SetImages(TImageListX* value) {
  if (images_ == value) return;
  images_ = value;
  UpdateWidth();
}

void TDBGridXNavigatorPanel::SetDisabledImages(TImageListX* value) {
  if (disabledImages_ == value) return;
  disabledImages_ = value;
  update();
}

// Flat buttons draw their panel only when hovered or pressed. Per-strip image lists override the
// shared ones, and the glyph index is the button index.
void TDBGridXNavigatorPanel::PaintButton(QPainter& painter, int button) {
  const QRect r = buttonRects_[size_t(button)];
  QStyleOptionToolButton opt;
  opt.initFrom(this);
  opt.rect = r;
  opt.state = flat_ ? QStyle::State_AutoRaise : QStyle::State_Raised;
  if (enabled_[size_t(button)]) opt.state |= QStyle::State_Enabled;
  const bool down = pressed_ == button && pressedInside_;
  if (down) opt.state |= QStyle::State_Sunken | QStyle::State_On;
  if (hot_ == button && enabled_[size_t(button)]) opt.state |= QStyle::State_MouseOver | QStyle::State_Raised;
  if (!flat_ || (opt.state & (QStyle::State_MouseOver | QStyle::State_Sunken)))
    style()->drawPrimitive(QStyle::PE_PanelButtonTool, &opt, &painter, this);
  const bool disabled = !enabled_[size_t(button)];
  TImageListX* own = disabled ? disabledImages_ : images_;
  TImageListX& images = own ? *own : TDBGridXRes::Instance().Glyphs(disabled);
  // Centres the glyph and nudges it one pixel when down; e.g. rectangle (0,1,19,19) has centre
  // (9,10), so a 10-pixel glyph is drawn at (4,5).
  const QPoint glyph = r.center() - QPoint(images.Width() / 2, images.Height() / 2) + (down ? QPoint(1, 1) : QPoint());
  images.Draw(painter, glyph.x(), glyph.y(), button);
  if (hasFocus() && focused_ == button) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = r.adjusted(3, 3, -3, -3).translated(down ? QPoint(1, 1) : QPoint());
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
}

// Painting order is background, top and right edge lines, records box, separators, selection text,
// then buttons on top.
void TDBGridXNavigatorPanel::paintEvent(QPaintEvent*) {
  GuardedCall([&] {
    QPainter painter(this);
    if (grid_) grid_->UpdateStyleColors();
    // A flat grid's strip shades from the data colour down to the fixed colour.
    if (grid_ && grid_->Flat())
      FillGradientRectX(painter, rect(), grid_->StyleColors()[0], grid_->StyleColors()[2]);
    else painter.fillRect(rect(), palette().button());
    const QColor line = ToQColor(lineColor_, &palette());
    painter.setPen(line);
    painter.drawLine(0, 0, width() - 1, 0);
    painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
    if (!infoRect_.isEmpty()) {
      painter.setFont(RecordsInfoFont());
      painter.setPen(grid_ ? ToQColor(grid_->StyleColors()[1], &grid_->palette()) : palette().text().color());
      painter.drawText(infoRect_, Qt::AlignCenter, infoText_);
    }
    for (const QRect& separator : {separatorRect_, selSeparatorRect_}) {
      if (separator.isEmpty()) continue;
      painter.setPen(line);
      const int x = separator.center().x();
      painter.drawLine(x, separator.top() + 2, x, separator.bottom() - 2);
    }
    if (!selRect_.isEmpty()) {
      painter.setFont(grid_ ? grid_->font() : font());
      painter.setPen(palette().text().color());
      painter.drawText(selRect_, Qt::AlignLeft | Qt::AlignVCenter, selText_);
    }
    for (int b = 0; b < kNavButtonCount; ++b)
      if (ButtonVisible(b)) PaintButton(painter, b);
  });
}

// ---- mouse, keys and hints -----------------------------------------------------------------------------------------

void TDBGridXNavigatorPanel::mousePressEvent(QMouseEvent* event) {
  // Ignores non-left buttons, empty space and disabled buttons. Prior and Next click at once and
  // start the repeat; the others wait for release.
  GuardedCall([&] {
    const int button = ButtonAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || button < 0 || !enabled_[size_t(button)]) return;
    if (grid_) grid_->AcquireFocus();
    focused_ = button;
    if (focusPolicy() & Qt::TabFocus) setFocus();
    pressed_ = button;
    pressedInside_ = true;
    update();
    if (RepeatsOnHold(button)) {
      repeat_.start(kRepeatFirstMs);
      BtnClick(button);
    }
  });
}

// Tracks whether the pressed button is still under the pointer, which drives the sunken look and
// whether release clicks, and the hovered button for highlighting.
void TDBGridXNavigatorPanel::mouseMoveEvent(QMouseEvent* event) {
  const int button = ButtonAt(event->position().toPoint());
  if (pressed_ >= 0) {
    const bool inside = button == pressed_;
    if (inside != pressedInside_) {
      pressedInside_ = inside;
      update();
    }
  }
  if (button != hot_) {
    hot_ = button;
    update();
  }
}

// The repeat stops first on any release. The Copy menu opens only when no button was pressed and
// the release lands on an aggregate value.
void TDBGridXNavigatorPanel::mouseReleaseEvent(QMouseEvent* event) {
  GuardedCall([&] {
    repeat_.stop();
    // The extra buttons (Back, Forward) offer no menu.
    const int value =
        pressed_ < 0 && IsClickButtonX(event->button()) ? SelectionValueAt(event->position().toPoint()) : -1;
    if (value >= 0) {
      // The "Copy" item copies the value the mouse was released over.
      TDBGridXRes& res = TDBGridXRes::Instance();
      res.Copy1().setToolTip(selSpans_[size_t(value)].Value);
      res.PopupMenu1().popup(event->globalPosition().toPoint());
      return;
    }
    const int button = pressed_;
    const bool inside = pressedInside_ && ButtonAt(event->position().toPoint()) == button;
    pressed_ = -1;
    pressedInside_ = false;
    update();
    // Repeating buttons already clicked on press; others click only if released over the same
    // button and still enabled.
    if (button >= 0 && inside && !RepeatsOnHold(button) && enabled_[size_t(button)]) BtnClick(button);
  });
}

void TDBGridXNavigatorPanel::leaveEvent(QEvent*) {
  if (hot_ >= 0) {
    hot_ = -1;
    update();
  }
}

// Left and Right move focus to the nearest visible button in index order and stay put at either
// end; Space clicks the focused button if it is visible and enabled.
void TDBGridXNavigatorPanel::keyPressEvent(QKeyEvent* event) {
  GuardedCall([&] {
    switch (event->key()) {
      case Qt::Key_Space:
        if (focused_ >= 0 && ButtonVisible(focused_) && enabled_[size_t(focused_)]) BtnClick(focused_);
        return;
      case Qt::Key_Left:
        for (int b = focused_ - 1; b >= 0; --b)
          if (ButtonVisible(b)) {
            focused_ = b;
            break;
          }
        update();
        return;
      case Qt::Key_Right:
        for (int b = focused_ + 1; b < kNavButtonCount; ++b)
          if (ButtonVisible(b)) {
            focused_ = b;
            break;
          }
        update();
        return;
      default: QWidget::keyPressEvent(event);
    }
  });
}

void TDBGridXNavigatorPanel::resizeEvent(QResizeEvent*) { Layout(); }

void TDBGridXNavigatorPanel::changeEvent(QEvent* event) {
  // A disabled strip shows all its buttons disabled.
  if (event->type() == QEvent::EnabledChange) UpdateButtons();
  // The box and the buttons change sides: a change of direction alone resizes nothing.
  if (event->type() == QEvent::LayoutDirectionChange) {
    Layout();
    update();
  }
  QWidget::changeEvent(event);
}

// Tool tips are handled here and consumed; passing the button rectangle keeps the tip shown while
// the pointer stays on that button.
bool TDBGridXNavigatorPanel::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const int button = ButtonAt(help->pos());
    if (button >= 0)
      QToolTip::showText(help->globalPos(), Hint(button), this, buttonRects_[size_t(button)]);
    else
      QToolTip::hideText();
    return true;
  }
  return QWidget::event(event);
}

}  // namespace velmora::grid

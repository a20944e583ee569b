// The grid's column filters: applying them through the centre, the value lists with their
// special rows and distinct values, and the shared title list.
#include "grid/data/tools/st_grid_filter.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/db_grid_center.h"
#include "grid/data/grid/grid_font_metrics.h"
#include "grid/data/grid/grid_paint_rules.h"
#include "grid/data/grid/grid_style.h"
#include "grid/data/grid/grid_sum_list.h"
#include "grid/data/grid/panel_parts.h"
#include "grid/data/tools/simple_filter_dialog.h"

#include "grid/base/axis/axis_cell_paint.h"
#include "grid/base/axis/lookup_data.h"
#include "grid/base/tools/field_value_list.h"
#include "grid/base/edits/combo_box.h"
#include "grid/base/tools/button_faces.h"
#include "grid/base/tools/drop_down_placement.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/popup_listbox.h"
#include "grid/base/tools/scoped_flag.h"
#include "grid/base/tools/text_draw.h"

#include "data/data_source.h"
#include "data/dataset.h"
#include "data/field.h"
#include "data/mem_table_interface.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QWheelEvent>

namespace velmora::grid {

namespace {

constexpr int kGlyphBox = 16;
// The filter row's text colour while it follows the grid's font.
constexpr TColor kParentFontColor = TColor::Rgb(0, 0, 255);

const char* SpecialText(TFilterListItemKindX kind) {
  switch (kind) {
    case fliSortAscX: return "(Order by ascending)";
    case fliSortDescX: return "(Order by descending)";
    case fliLineX: return "-";
    case fliClearX: return "(Clear filter)";
    case fliAllX: return "(All)";
    case fliEmptyX: return "(Empty)";
    case fliNotEmptyX: return "(Not empty)";
    case fliCustomX: return "(Custom...)";
    case fliApplyX: return "(Apply filter)";
    case fliValueX: break;
  }
  return "";
}

// The width a list needs to show its special, sort and line rows whole: the text after the glyph
// box, room for a vertical bar, both borders and a little air.
int SpecialRowsWidth(const TFilterListItemsX& items, const QFont& font, const QWidget* list, int border) {
  const QFontMetrics metrics(font);
  const int bar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  int width = 0;
  for (const TFilterListItemX& item : items)
    if (item.kind != fliValueX)
      width = std::max(width, metrics.horizontalAdvance(item.text) + kGlyphBox + bar + 2 * border + 4);
  return width;
}

DataSet* GridDataSetOf(TCustomDBGridX* grid) { return grid ? grid->DataLinkX().GetDataSet() : nullptr; }

// The values of a lookup or list dataset, as made here for a column (one the application gave
// the column stays as it is).
class TColumnListValuesX : public TDatasetFieldValueListX {};

// The distinct values of a field of an in-memory table among the records a filter text leaves.
// The column keeps the list; the dataset may go or be replaced meanwhile, so it is held weakly.
class TMemTableValueListX : public IMemTableDataFieldValueListX {
 public:
  TMemTableValueListX(DataSet* dataSet, QString fieldName)
      : dataSet_(dataSet), fieldName_(std::move(fieldName)) {}
  bool IsOf(const DataSet* dataSet) const { return dataSet_.Is(dataSet); }
  void SetFilterText(const QString& text) { filterText_ = text; }
  const QStringList& GetValues() override {
    values_.clear();
    DataSet* ds = dataSet_.get();
    IMemTableX* table = ds ? ds->MemTable() : nullptr;
    if (!table) return values_;
    for (const Variant& v : table->DistinctValues(fieldName_, filterText_)) values_ << v.ToString();
    return values_;
  }

 private:
  WeakRef<DataSet> dataSet_;
  QString fieldName_;
  QString filterText_;
  QStringList values_;
};

}  // namespace

// A list row's object: draws the row and carries its mouse range for value rows.
class TFilterListItemObjectX : public TPopupListboxItemX {
 public:
  TFilterListItemObjectX(TSTDBGridXFilter* owner, TFilterListItemKindX kind) : owner_(owner), kind_(kind) {}

  bool CanFocus(TPopupListboxX*, int) override { return kind_ != fliLineX; }

  void DrawItem(TPopupListboxX* sender, int index, QPainter& painter, const QRect& rect, bool selected,
                bool) override {
    const QPalette& pal = sender->palette();
    TSTColumnFilterX* filter = Filter(sender);
    const bool inRange = filter && filter->RangeAnchor >= 0 &&
                         index >= std::min(filter->RangeAnchor, filter->RangeEnd) &&
                         index <= std::max(filter->RangeAnchor, filter->RangeEnd);
    painter.fillRect(rect, selected ? pal.highlight() : pal.base());
    if (kind_ == fliLineX) {
      painter.setPen(QColor(0xC0, 0xC0, 0xC0));
      painter.drawLine(rect.left(), rect.center().y(), rect.right(), rect.center().y());
      return;
    }
    // The glyph box starts the row: at its right end right to left.
    const bool rtl = sender->isRightToLeft();
    const QRect box(rtl ? rect.right() - kGlyphBox + 1 : rect.left(), rect.top(), kGlyphBox, rect.height());
    if (kind_ == fliValueX) {
      if (inRange) painter.fillRect(box, pal.highlight());
      QStyleOptionButton check;
      check.rect = QRect(0, 0, 13, 13);
      check.rect.moveCenter(box.center());
      const bool checked = filter && index < int(filter->Checked.size()) && filter->Checked[size_t(index)];
      check.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
      if (index == sender->HotItem()) check.state |= QStyle::State_MouseOver;
      sender->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, &painter, sender);
    } else if (kind_ == fliSortAscX || kind_ == fliSortDescX) {
      QStyleOptionHeader arrow;
      arrow.rect = box.adjusted(3, 4, -3, -4);
      arrow.sortIndicator =
          kind_ == fliSortAscX ? QStyleOptionHeader::SortUp : QStyleOptionHeader::SortDown;
      sender->style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &arrow, &painter, sender);
    }
    painter.setPen(selected ? pal.highlightedText().color() : pal.text().color());
    painter.drawText(rtl ? rect.adjusted(0, 0, -(kGlyphBox + 2), 0) : rect.adjusted(kGlyphBox + 2, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter, LineEndsAsBlanksX(sender->ItemText(index)));
  }

  void MouseDown(TPopupListboxX* sender, int index, const QPoint&, Qt::MouseButton button,
                 Qt::KeyboardModifiers) override {
    if (kind_ != fliValueX || button != Qt::LeftButton) return;
    if (TSTColumnFilterX* filter = Filter(sender)) filter->RangeAnchor = filter->RangeEnd = index;
  }

  void MouseMove(TPopupListboxX* sender, int index, const QPoint&, Qt::KeyboardModifiers) override {
    TSTColumnFilterX* filter = Filter(sender);
    if (!filter || filter->RangeAnchor < 0 || index == filter->RangeEnd) return;
    filter->RangeEnd = index;
    sender->viewport()->update();
  }

  void MouseUp(TPopupListboxX* sender, int index, const QPoint&, Qt::MouseButton, Qt::KeyboardModifiers,
               bool& isCloseListbox) override {
    if (kind_ != fliValueX) return;
    isCloseListbox = false;
    TSTColumnFilterX* filter = Filter(sender);
    if (!filter || filter->RangeAnchor < 0) return;
    TColumnX* column = owner_->ListColumn(sender);
    const TFilterListItemsX& items = owner_->ListItems(sender);
    // Checks the user set by a click or a drag stand: a row chosen later adds to them.
    filter->KeepOtherChecks = true;
    // The apply's recount may free the grid, its filter lists with it.
    const QPointer<TPopupListboxX> alive(sender);
    if (index == filter->RangeAnchor) {
      filter->RangeAnchor = filter->RangeEnd = -1;
      owner_->ChooseListItem(column, items, index);
    } else {
      filter->ApplyRange(items, index);
      owner_->ChooseListItem(column, items, -1);
    }
    if (!alive) return;
    sender->SetItemIndex(index);
    sender->viewport()->update();
  }

  bool CloseOnExecute(TPopupListboxX*, int) override { return kind_ != fliValueX; }
  TFilterListItemKindX Kind() const { return kind_; }

 private:
  TSTColumnFilterX* Filter(const TPopupListboxX* list) const {
    TColumnX* column = owner_->ListColumn(list);
    return column ? &column->STFilter() : nullptr;
  }

  TSTDBGridXFilter* owner_;
  TFilterListItemKindX kind_;
};

namespace {

// The title list: Esc closes, Enter closes accepting, Space acts on the selected row.
class TTitleFilterListX : public TPopupListboxX {
 public:
  TTitleFilterListX(QWidget* owner, TSTDBGridXFilter* filter) : TPopupListboxX(owner), filter_(filter) {
    // The grid behind would start editing its cell with typed characters: they search the list.
    SetOwnerTakesTyping(false);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    switch (event->key()) {
      case Qt::Key_Escape: filter_->CloseTitleFilterList(false); return;
      case Qt::Key_Return:
      case Qt::Key_Enter: filter_->CloseTitleFilterList(true); return;
      case Qt::Key_Space: {
        const int row = ItemIndex();
        const TFilterListItemsX& items = filter_->TitleListItems();
        if (row < 0 || row >= int(items.size())) return;
        if (TColumnX* column = filter_->TitleListColumn()) column->STFilter().KeepOtherChecks = true;
        // The apply's recount may free the grid, this list with it.
        const QPointer<TTitleFilterListX> alive(this);
        if (items[size_t(row)].kind == fliValueX)
          filter_->ChooseListItem(filter_->TitleListColumn(), items, row);
        else
          filter_->CloseTitleFilterList(true);
        if (alive) viewport()->update();
        return;
      }
      default:
        if (NavigateByKey(event->key(), event->modifiers())) return;
        TPopupListboxX::keyPressEvent(event);
    }
  }

  void hideEvent(QHideEvent* event) override {
    TPopupListboxX::hideEvent(event);
    GuardedCall([this] { filter_->TitleListHidden(); });
  }

 private:
  TSTDBGridXFilter* filter_;
};

}  // namespace

// The filter row's editor: a combo edit that hands the row's keys to the grid's filter.
class TInplaceFilterEditX : public TDBComboBoxX {
 public:
  TInplaceFilterEditX(QWidget* parent, TSTDBGridXFilter* filter) : TDBComboBoxX(parent), filter_(filter) {
    setObjectName(QStringLiteral("FilterEdit"));
    WantTabs = true;
    // The grid gives it its cell's height, also where a row panel line is lower than the font asks.
    SetAutoSize(false);
  }

 protected:
  void KeyDown(int& key, Qt::KeyboardModifiers shift) override {
    if (ListDropped() && key == Qt::Key_Space && (shift & Qt::ControlModifier)) {
      // The selected value row toggles and the list stays; later toggles keep the other checks.
      GuardedCall([&] { filter_->ToggleEditListRow(PopupListbox()->ItemIndex()); });
      key = 0;
      return;
    }
    if (!DroppedDown()) {
      bool taken = false;
      GuardedCall([&] { taken = filter_->FilterEditKey(key, shift); });
      if (taken) {
        key = 0;
        return;
      }
    }
    // An arrow that moves the open list's selection selects the whole text: typing on replaces it.
    const bool arrowInList = ListDropped() && (key == Qt::Key_Up || key == Qt::Key_Down);
    const bool upInList = arrowInList && key == Qt::Key_Up && !(shift & Qt::AltModifier);
    const int before = arrowInList ? PopupListbox()->ItemIndex() : -1;
    TDBComboBoxX::KeyDown(key, shift);
    // Up stops short of the list's first row; Down and the mouse reach it.
    if (upInList && ListDropped() && before != 0 && PopupListbox()->ItemIndex() == 0) {
      PopupListbox()->SetItemIndex(before);
      if (before > 0) PopupListbox()->scrollTo(PopupListbox()->model()->index(before, 0));
    }
    if (arrowInList && ListDropped() && PopupListbox()->ItemIndex() != before) SelectAll();
  }
  void KeyUp(int& key, Qt::KeyboardModifiers shift) override {
    // Ctrl let go here ends the titles' Ctrl-clicks as it does in the grid: the grid hands the
    // focus of a title click on to this editor.
    if (key == Qt::Key_Control || !(shift & Qt::ControlModifier)) {
      // The sorting may free the grid, and this editor with it: the key is used up then.
      const QPointer<TInplaceFilterEditX> alive(this);
      GuardedCall([this] { filter_->Grid()->EndMultiSort(); });
      if (!alive) {
        key = 0;
        return;
      }
    }
    TDBComboBoxX::KeyUp(key, shift);
  }
  void KeyPress(QChar& key) override {
    // Tab characters never reach the text.
    if (key == QLatin1Char('\t')) {
      key = QChar();
      return;
    }
    TDBComboBoxX::KeyPress(key);
  }
  // The text stands one pixel lower and one pixel further from the drop-down button.
  QRect GetEditRect() const override {
    QRect r = TDBComboBoxX::GetEditRect();
    r.setTop(r.top() + 1);
    if (isRightToLeft()) r.setLeft(r.left() + 1);
    else r.setRight(r.right() - 1);
    return r;
  }
  void DropDown() override {
    TDBComboBoxX::DropDown();
    // The rows draw and act through the filter's item objects: check boxes, sort glyphs, line.
    if (ListDropped()) filter_->FillEditList(PopupListbox());
  }
  bool WantSpecialKey(int key) override {
    return (key == Qt::Key_Return || key == Qt::Key_Enter) && !DroppedDown() ? true : TDBComboBoxX::WantSpecialKey(key);
  }

 private:
  TSTDBGridXFilter* filter_;
};

// A press in the filter row opens its editor; a press on a title's filter button opens the
// title list. Both come before the grid's own mouse handling.
class TSTDBGridXFilter::MouseWatcher : public QObject {
 public:
  explicit MouseWatcher(TSTDBGridXFilter* filter) : filter_(filter) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (filter_->FollowPressIntoEditor(event)) return true;
    if (event->type() == QEvent::Leave) {
      filter_->SetHotColumn(-1);
      return false;
    }
    if (event->type() == QEvent::MouseMove && filter_->Visible()) {
      const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
      TColumnX* column = filter_->FilterRowColumnAt(p);
      filter_->SetHotColumn(column ? column->Index() : -1);
      return false;
    }
    if (event->type() != QEvent::MouseButtonPress || !filter_->Visible()) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    // A right press starts the filter editor too; only the left one works a title button.
    if (mouse->button() != Qt::LeftButton && mouse->button() != Qt::RightButton) return false;
    TCustomDBGridX* grid = filter_->Grid();
    const QPoint p = mouse->position().toPoint();
    const TGridCoord cell = grid->MouseCoord(p.x(), p.y());
    TColumnX* column = cell.Y >= 0 ? grid->ColumnAtGridCol(cell.X) : nullptr;
    if (!column) return false;
    TColumnX* filterColumn = filter_->FilterRowColumnAt(p);
    bool taken = false;
    GuardedCall([&] {
      if (filter_->Location() == stflUnderTitleFilterX && filterColumn &&
          filter_->CanFilterColumn(filterColumn->Index())) {
        // The press is the filter's also when the record's post refuses to let the editor open:
        // the grid would make the filter row its current row.
        taken = true;
        column = filterColumn;
        // The editor stays away over a selection the grid clears by itself: the press clears it.
        // The selection's and the column's handlers may free the grid, and this watcher with it.
        const QPointer<TCustomDBGridX> alive(grid);
        grid->ClearSelectionByOption();
        if (!alive) return;
        filter_->ShowFilterEdit(column->Index());
        if (alive) filter_->ClickFilterEditAt(*mouse);
      } else if (filter_->Location() == stflInTitleFilterX && mouse->button() == Qt::LeftButton) {
        // The button where the title paints it.
        if (TColumnX* owner = grid->TitleFilterButtonColumnAt(p.x(), p.y())) {
          // A press on the button of the open list closes it (the press that closed it already
          // when the list closes itself on a press outside it).
          if (filter_->closedByPress_.Is(owner)) {
            filter_->closedByPress_.reset();
          } else if (filter_->TitleFilterListOpen() && filter_->TitleListColumn() == owner) {
            filter_->CloseTitleFilterList(false);
          } else {
            filter_->DropDownTitleFilterList(owner);
          }
          grid->InvalidateGrid();
          taken = true;
        }
      }
    });
    return taken;
  }

 private:
  TSTDBGridXFilter* filter_;
};

// ---- TSTDBGridXFilter --------------------------------------------------------------------------------------------------

TSTDBGridXFilter::TSTDBGridXFilter(TCustomDBGridX* grid) : TFilterRowPartX(grid) {
  for (int kind = fliSortAscX; kind <= fliValueX; ++kind)
    itemObjects_.push_back(std::make_unique<TFilterListItemObjectX>(this, TFilterListItemKindX(kind)));
  ShowCustomDialog = [](TColumnX* column) { return ShowSimpleFilterDialog(column); };
  mouseWatcher_ = std::make_unique<MouseWatcher>(this);
}

TSTDBGridXFilter::~TSTDBGridXFilter() {
  if (Grid()) Grid()->viewport()->removeEventFilter(mouseWatcher_.get());
  // The edit is the viewport's child and outlives the filter: once hidden here, the window's
  // closing does not close its list up again through handlers that reach the freed columns.
  if (filterEdit_) {
    filterEdit_->OnDropDown = nullptr;
    filterEdit_->OnBeforeCloseUp = nullptr;
    filterEdit_->hide();
  }
}

void TSTDBGridXFilter::SetVisible(bool value) {
  if (visible_ == value) return;
  visible_ = value;
  if (!value) {
    if (titleListOpen_) CloseTitleFilterList(false);
    HideFilterEditThenLayOut();
    return;
  }
  // The viewport the grid has now; installing twice keeps one filter.
  Grid()->viewport()->installEventFilter(mouseWatcher_.get());
  Grid()->LayoutChanged();
  Grid()->InvalidateGrid();
}

void TSTDBGridXFilter::HideFilterEditThenLayOut() {
  TCustomDBGridX* grid = Grid();
  // The cell editor comes back once the rows no longer count the filter row.
  const auto layOut = [grid] {
    grid->LayoutChanged();
    grid->InvalidateGrid();
    grid->UpdateEditorVisibility();
  };
  try {
    HideFilterEdit();
  } catch (...) {
    // The editor's text its column refuses reaches the caller once the grid is laid out: its
    // current row stays on the dataset's record.
    layOut();
    throw;
  }
  layOut();
}

void TSTDBGridXFilter::SetLocal(bool value) { local_ = value; }

// ---- the filter row's look -------------------------------------------------------------------------------------------

void TSTDBGridXFilter::LookChanged(bool relayout) {
  TCustomDBGridX* grid = Grid();
  if (!grid || grid->IsDestroyingGrid()) return;
  DressFilterEdit();
  if (relayout) grid->LayoutChanged();
  grid->InvalidateGrid();
}

void TSTDBGridXFilter::DressFilterEdit() {
  if (!filterEdit_) return;
  // The editor writes as the row draws: its font, in its colour (blue while it follows the grid),
  // on its background (which follows the grid's fixed colour), flat where the grid is.
  filterEdit_->SetFlat(Grid()->Flat());
  const TFontX font = Font();
  filterEdit_->setFont(font.Font);
  QPalette palette = filterEdit_->palette();
  palette.setColor(QPalette::Base, FilterRowColor());
  palette.setColor(QPalette::Text, Grid()->Resolve(font.Color));
  filterEdit_->setPalette(palette);
}

void TSTDBGridXFilter::SetFilterButtonDrawTime(TDBGridFilterButtonDrawTimeX value) {
  if (buttonDrawTime_ == value) return;
  buttonDrawTime_ = value;
  // Multi-level titles measure their captions beside a button that is always drawn.
  LookChanged(location_ == stflInTitleFilterX && visible_);
}

void TSTDBGridXFilter::SetColor(TColor value) {
  if (color_ == value) return;
  color_ = value;
  LookChanged(false);
}

TFontX TSTDBGridXFilter::Font() const {
  if (parentFont_) return TFontX{Grid()->font(), kParentFontColor};
  return font_;
}

void TSTDBGridXFilter::SetFont(const TFontX& value) {
  if (!parentFont_ && font_ == value) return;
  font_ = value;
  if (!Grid()->Loading()) parentFont_ = false;
  LookChanged(true);
}

void TSTDBGridXFilter::SetParentFont(bool value) {
  if (parentFont_ == value) return;
  parentFont_ = value;
  if (!value) font_ = TFontX{Grid()->font(), kParentFontColor};
  LookChanged(true);
}

void TSTDBGridXFilter::SetHorzLineColor(TColor value) {
  if (horzLineColor_ == value) return;
  horzLineColor_ = value;
  LookChanged(false);
}

void TSTDBGridXFilter::SetVertLineColor(TColor value) {
  if (vertLineColor_ == value) return;
  vertLineColor_ = value;
  LookChanged(false);
}

void TSTDBGridXFilter::SetRowHeight(int value) {
  value = std::max(0, value);
  if (rowHeight_ == value) return;
  rowHeight_ = value;
  LookChanged(true);
}

void TSTDBGridXFilter::SetRowLines(int value) {
  value = std::max(0, value);
  if (rowLines_ == value) return;
  rowLines_ = value;
  LookChanged(true);
}

int TSTDBGridXFilter::CalcRowHeight() const {
  TCustomDBGridX* grid = Grid();
  const QFont font = Font().Font;
  const GridFontMetricsX m = MeasureGridFontX(font);
  if (rowHeight_ == 0 && rowLines_ == 0) {
    if (font.pointSizeF() == grid->font().pointSizeF() && font.pixelSize() == grid->font().pixelSize())
      return grid->DataRowHeight();
    return m.WgHeight + grid->CellTextMargin();
  }
  // As the grid sizes its rows: a fixed part plus whole text lines.
  return std::max(1, rowHeight_ + rowLines_ * (m.CharHeight + m.ExternalLeading));
}

void TSTDBGridXFilter::RowLineParams(bool vertical, TColor& color, bool& drawn) const {
  const TColor own = vertical ? vertLineColor_ : horzLineColor_;
  if (own == clDefault) return;
  if (own == clNone) {
    drawn = false;
    return;
  }
  color = own;
}

void TSTDBGridXFilter::SetHotColumn(int index) {
  if (hotColumn_ == index) return;
  hotColumn_ = index;
  // Only the button's look depends on it.
  if (buttonDrawTime_ != fbdtAlwaysX && visible_) Grid()->InvalidateGrid();
}

bool TSTDBGridXFilter::ShowsCellButton(int index) const {
  switch (buttonDrawTime_) {
    case fbdtAlwaysX: return true;
    case fbdtWhenRowHotX: return hotColumn_ >= 0;
    case fbdtWhenCellHotX: return hotColumn_ == index;
  }
  return true;
}

void TSTDBGridXFilter::SetLocation(TSTFilterLocationX value) {
  if (location_ == value) return;
  // The title buttons go, and the list one of them opened with them.
  if (titleListOpen_) CloseTitleFilterList(false);
  location_ = value;
  if (value == stflInTitleFilterX) {
    HideFilterEditThenLayOut();
    return;
  }
  Grid()->LayoutChanged();
  Grid()->InvalidateGrid();
}

void TSTDBGridXFilter::ApplyFilter() {
  TCustomDBGridX* grid = Grid();
  struct Unlock {
    // The filtered records' recount runs handlers that may close the grid's window.
    QPointer<TCustomDBGridX> g;
    ~Unlock() {
      if (!g) return;
      g->UnlockScrollBarUpdate();
      g->UpdateScrollRange();
      g->InvalidateGrid();
    }
  };
  grid->LockScrollBarUpdate();
  Unlock unlock{grid};
  GridCenter(grid).ApplyFilter(grid);
}

void TSTDBGridXFilter::ApplyFilterNow() {
  TCustomDBGridX* grid = Grid();
  if (EditorShown() && EditCol() >= 0) FilterEditTextToColumn();
  const int firstScrollable = grid->LeftCol();
  struct After {
    TSTDBGridXFilter* f;
    // The recounts of the filtered records run handlers that may close the grid's window, this
    // filter row with it.
    QPointer<TCustomDBGridX> g;
    int first;
    ~After() {
      if (!g) return;
      if (first < g->ColCount()) g->SetLeftCol(first);
      // The editor takes its cell and the focus again, also after an apply from elsewhere (a
      // button of the form): the user types on into the filter.
      if (f->filterEditActive_) GuardedCall([this] { f->UpdateFilterEdit(true); });
      // The editor keeps the applied text, all selected, so the next typing replaces it.
      if (f->filterEditActive_ && f->EditorShown())
        if (QLineEdit* line = f->filterEdit_->LineBody()) line->selectAll();
      // Run on the way out of an apply that may itself have failed: a recount that fails too
      // is told, never thrown from here.
      if (g->SumList().Active()) GuardedCall([this] { g->SumList().RecalcAll(); });
      if (g) g->InvalidateGrid();
    }
  } after{this, grid, firstScrollable};
  if (OnApplyFilter)
    OnApplyFilter(grid);
  else
    ApplyFilter();
}

void TSTDBGridXFilter::ClearFilter() {
  TCustomDBGridX* grid = Grid();
  // The editor's text is thrown away with the rest: one that does not parse stops nothing.
  if (filterEdit_) filterEdit_->SetText(QString());
  HideFilterEdit();
  for (int i = 0; i < grid->Columns().Count(); ++i) grid->GetColumn(i)->STFilter().SetExpressionText(QString());
  grid->InvalidateGrid();
}

// ---- value lists -------------------------------------------------------------------------------------------------------

TFilterListItemsX TSTDBGridXFilter::BuildFilterListItems(TColumnX* column) {
  TFilterListItemsX items;
  if (!column) return items;
  TCustomDBGridX* grid = Grid();
  bool processed = false;
  if (OnFillSTFilterListValues) OnFillSTFilterListValues(grid, column, items, processed);
  if (column->OnFillSTFilterListValues) column->OnFillSTFilterListValues(grid, column, items, processed);
  if (!processed) {
    TDBGridXCenter& center = GridCenter(grid);
    center.FillSTFilterListDefaultValues(grid, column, items);
    center.FillSTFilterListDataValues(grid, column, items);
  }
  TSTColumnFilterX& filter = column->STFilter();
  filter.RangeAnchor = filter.RangeEnd = -1;
  filter.LastCheckedRow = -1;
  filter.Checked.assign(items.size(), false);
  return items;
}

void TSTDBGridXFilter::FillSpecialItems(TColumnX* column, TFilterListItemsX& items) {
  if ((Grid()->OptionsX() & dghAutoSortMarking) && column->Title().TitleButton()) {
    for (TFilterListItemKindX kind : {fliSortAscX, fliSortDescX, fliLineX})
      items.push_back({QString::fromLatin1(SpecialText(kind)), kind});
  }
  items.push_back({QString::fromLatin1(SpecialText(fliClearX)), fliClearX});
  if (!InstantApply()) items.push_back({QString::fromLatin1(SpecialText(fliApplyX)), fliApplyX});
  for (TFilterListItemKindX kind : {fliCustomX, fliAllX, fliNotEmptyX, fliEmptyX})
    items.push_back({QString::fromLatin1(SpecialText(kind)), kind});
}

void TSTDBGridXFilter::FillDataValues(TColumnX* column, TFilterListItemsX& items) {
  TSTColumnFilterX& filter = column->STFilter();
  DataSet* gridData = GridDataSetOf(Grid());
  TMemTableValueListX* memList = nullptr;
  TDBLookupDataX& lookup = column->LookupParams();
  const bool fromLookup = lookup.GetLookupActive() && lookup.GetLookupDataSet();
  const bool fromListSource =
      !fromLookup && filter.ListSource() && filter.ListSource()->GetDataSet() && filter.ListSource()->GetDataSet()->Active();
  // A list made from other data than the column offers now (a freed or other in-memory table,
  // a lookup given another dataset or display field, or none any more) is made anew.
  if (IMemTableDataFieldValueListX* kept = filter.ValueList()) {
    bool stale = false;
    if (auto* table = dynamic_cast<TMemTableValueListX*>(kept)) {
      stale = fromLookup || fromListSource || !table->IsOf(gridData);
    } else if (auto* listed = dynamic_cast<TColumnListValuesX*>(kept)) {
      if (fromLookup)
        stale = listed->ListDataSet() != lookup.GetLookupDataSet() ||
                listed->FieldName() != lookup.GetLookupDisplayFieldName();
      else if (fromListSource)
        stale = listed->ListDataSet() != filter.ListSource()->GetDataSet() ||
                listed->FieldName() != (filter.ListField.isEmpty() ? column->FieldName() : filter.ListField);
      else
        stale = true;
    }
    if (stale) filter.SetValueList(nullptr);
  }
  if (!filter.ValueList()) {
    if (fromLookup) {
      auto list = std::make_unique<TColumnListValuesX>();
      list->SetDataSet(lookup.GetLookupDataSet());
      list->SetFieldName(lookup.GetLookupDisplayFieldName());
      filter.SetValueList(std::move(list));
    } else if (fromListSource) {
      auto list = std::make_unique<TColumnListValuesX>();
      list->SetDataSource(filter.ListSource());
      list->SetFieldName(filter.ListField.isEmpty() ? column->FieldName() : filter.ListField);
      filter.SetValueList(std::move(list));
    } else if (gridData && gridData->MemTable()) {
      filter.SetValueList(std::make_unique<TMemTableValueListX>(gridData, column->FieldName()));
    }
  }
  IMemTableDataFieldValueListX* values = filter.ValueList();
  if (!values) return;
  memList = dynamic_cast<TMemTableValueListX*>(values);
  if (memList) {
    // The values the other columns' filters leave.
    memList->SetFilterText(BuildFilterText(GridFilterTerms(*Grid(), false, column), false, true, gridData));
  }
  const QStringList& texts = values->GetValues();
  const bool pickMapped = !filter.ListSource() && column->HasKeyItems() && column->HasPickItems();
  for (const QString& text : texts) {
    if (text.isEmpty()) continue;
    QString shown = text;
    if (pickMapped) {
      const int key = column->KeyList().indexOf(text);
      if (key >= 0 && key < column->PickList().size()) shown = column->PickList()[key];
    }
    items.push_back({shown, fliValueX});
  }
}

void TSTDBGridXFilter::SetExpressionAndApply(TColumnX* column, const QString& text, bool apply) {
  column->STFilter().SetExpressionText(text);
  // The editor shows the new text, so applying does not read the old one back.
  ShowTextInEditor(column);
  if (apply) ApplyFilterNow();
}

void TSTDBGridXFilter::ShowTextInEditor(TColumnX* column) {
  if (EditorShown() && EditCol() == column->Index())
    filterEdit_->SetText(column->STFilter().ExpressionText());
}

void TSTDBGridXFilter::ChooseListItem(TColumnX* column, const TFilterListItemsX& items, int row) {
  if (!column) return;
  TSTColumnFilterX& filter = column->STFilter();
  TCustomDBGridX* grid = Grid();
  const bool applyAfter = GridCenter(grid).ApplyFilterOnCloseUp || InstantApply();
  if (row < 0) {
    // A mouse range already set the checks.
    SetExpressionAndApply(column, filter.ExpressionFromCheckedItems(items), InstantApply());
    return;
  }
  if (row >= int(items.size())) return;
  switch (items[size_t(row)].kind) {
    case fliSortAscX:
    case fliSortDescX:
      if (grid->SortTitleListGroupLevel(items[size_t(row)].kind == fliSortAscX)) break;
      column->Title().SetSortMarker(items[size_t(row)].kind == fliSortAscX ? smUpX : smDownX);
      grid->SortMarkingChanged();
      break;
    case fliLineX: break;
    case fliClearX:
      ClearFilter();
      ApplyFilterNow();
      break;
    case fliAllX: SetExpressionAndApply(column, QString(), applyAfter); break;
    case fliEmptyX: SetExpressionAndApply(column, QStringLiteral("=Null"), applyAfter); break;
    case fliNotEmptyX: SetExpressionAndApply(column, QStringLiteral("<>Null"), applyAfter); break;
    case fliCustomX:
      if (EditorShown() && EditCol() >= 0) FilterEditTextToColumn();
      if (ShowCustomDialog && ShowCustomDialog(column)) {
        // Applying reads the editor: it shows the dialog's filter first.
        ShowTextInEditor(column);
        if (InstantApply()) ApplyFilterNow();
      }
      break;
    case fliApplyX: ApplyFilterNow(); break;
    case fliValueX: {
      filter.ItemActionRunning = true;
      // The apply's recount may free the grid, the column with it.
      struct Done {
        WeakRef<TColumnX> column;
        ~Done() {
          if (column) column->STFilter().ItemActionRunning = false;
        }
      } done{WeakRef<TColumnX>(column)};
      SetExpressionAndApply(column, filter.ChooseValueRow(items, row), InstantApply());
      break;
    }
  }
}

void TSTDBGridXFilter::AcceptListRow(TColumnX* column, const TFilterListItemsX& items, int row) {
  // The row the user just checked or unchecked (by click, key or drag) is already as they left
  // it: choosing it again on Enter would take their last check back. A row they moved on to is
  // chosen as usual.
  if (column && row >= 0 && row == column->STFilter().LastCheckedRow && row < int(items.size()) &&
      items[size_t(row)].kind == fliValueX)
    return;
  ChooseListItem(column, items, row);
}

TColumnX* TSTDBGridXFilter::ListColumn(const TPopupListboxX* list) const {
  if (list && list == titleList_.get()) return titleListColumn_.get();
  return EditCol() >= 0 ? Grid()->GetColumn(EditCol()) : nullptr;
}

const TFilterListItemsX& TSTDBGridXFilter::ListItems(const TPopupListboxX* list) const {
  return list && list == titleList_.get() ? titleItems_ : editItems_;
}

void TSTDBGridXFilter::FillEditList(TPopupListboxX* list) {
  if (!list) return;
  const int selected = list->ItemIndex();
  list->SetItemList(nullptr);
  list->SetItems({});
  for (const TFilterListItemX& item : editItems_) list->AddItem(item.text, itemObjects_[size_t(item.kind)].get());
  list->SetUseItemObjects(true);
  list->SetItemIndex(selected);
}

void TSTDBGridXFilter::ToggleEditListRow(int row) {
  TColumnX* column = ListColumn(nullptr);
  if (!column || row < 0 || row >= int(editItems_.size()) || editItems_[size_t(row)].kind != fliValueX) return;
  // The apply's recount may free the grid, this filter row with it.
  const QPointer<TCustomDBGridX> alive(Grid());
  ChooseListItem(column, editItems_, row);
  if (!alive) return;
  column->STFilter().KeepOtherChecks = true;
  if (filterEdit_) {
    filterEdit_->SetText(column->STFilter().ExpressionText());
    if (filterEdit_->ListDropped()) filterEdit_->PopupListbox()->viewport()->update();
  }
}

// ---- the filter row ----------------------------------------------------------------------------------------------------

TDBComboBoxX* TSTDBGridXFilter::FilterEdit() const { return filterEdit_; }
QWidget* TSTDBGridXFilter::FilterEditWidget() const { return filterEdit_; }

bool TSTDBGridXFilter::CanFilterColumn(int index) const {
  TCustomDBGridX* grid = Grid();
  if (index < 0 || index >= grid->Columns().Count()) return false;
  TColumnX* column = grid->GetColumn(index);
  return column->Visible() && column->STFilter().Visible() && location_ == stflUnderTitleFilterX;
}

QString TSTDBGridXFilter::GetFilterCellText(int index) const {
  TColumnX* column = Grid()->GetColumn(index);
  return column->FieldName().isEmpty() ? QString() : column->STFilter().ExpressionText();
}

QColor TSTDBGridXFilter::FilterRowColor() const {
  TCustomDBGridX* grid = Grid();
  if (color_ != clDefault) return grid->Resolve(color_);
  const QColor window = grid->palette().base().color();
  const QColor fixed = grid->Resolve(grid->FixedColor());
  const auto toward = [](int from, int to) { return std::clamp(from + int(std::lround((to - from) * 8.0 / 255.0)), 0, 255); };
  return QColor(toward(window.red(), fixed.red()), toward(window.green(), fixed.green()),
                toward(window.blue(), fixed.blue()));
}

QRect TSTDBGridXFilter::FilterCellRect(int index) const { return PanelCellRect(index, Grid()->TitleOffset() - 1); }

QRect TSTDBGridXFilter::PanelCellRect(int index, int row) const {
  TCustomDBGridX* grid = Grid();
  TColumnX* column = grid->GetColumn(index);
  if (!column->Visible()) return {};
  TRowPanelPartX& panel = grid->RowPanelPart();
  if (!panel.Active()) return grid->CellRect(grid->GridColOf(column), row);
  // Row panel mode: the column's title place inside the panel's one cell of that row.
  const RowPanelLayoutX& layout = panel.Layout();
  if (size_t(index) >= layout.Cells.size() || !layout.Cells[size_t(index)].Visible) return {};
  QRect r = layout.Cells[size_t(index)].TitleRect();
  if (grid->UseRightToLeftAlignment()) r.moveLeft(layout.Width - r.left() - r.width());
  // Where the panel is painted, scrolled sideways as it is; only its part in the row's view.
  return r.translated(panel.PanelOrigin(row)).intersected(grid->CellRect(grid->IndicatorOffset(), row));
}

TColumnX* TSTDBGridXFilter::FilterRowColumnAt(const QPoint& p) const {
  TCustomDBGridX* grid = Grid();
  const TGridCoord cell = grid->MouseCoord(p.x(), p.y());
  if (!grid->IsFilterRowVisible() || cell.Y != grid->TitleOffset() - 1) return nullptr;
  if (!grid->RowPanelPart().Active()) return grid->ColumnAtGridCol(cell.X);
  // Every column's filter cell lies in the panel where its title does.
  const int index = grid->RowPanelColumnAt(p.x(), p.y(), nullptr);
  return index >= 0 ? grid->GetColumn(index) : nullptr;
}

void TSTDBGridXFilter::DrawFilterCell(QPainter& canvas, const TCellTypeX& type, TGridDrawState state,
                                      const QRect& rect) {
  TCustomDBGridX* grid = Grid();
  // The cell type counts the collection's columns, hidden ones included.
  TColumnX* column = type.ColArea == 1 && type.AreaCol < grid->Columns().Count() ? grid->GetColumn(type.AreaCol) : nullptr;
  const int index = column ? column->Index() : -1;
  // A filter cell of a selected column (or of a grid all selected) wears the selection colours.
  const bool selected = column && grid->IsCellSelected(index + grid->IndicatorOffset(), grid->TitleOffset() - 1,
                                                       Bookmark(), index);
  if (!column || !CanFilterColumn(index)) {
    // The title's look: its colour, and under themed titles a header cell.
    TColor ground = column ? column->Title().Color() : grid->FixedColor();
    TColor ink = clWindowText;
    const bool highlighted = grid->GetSelectionColors(selected, true, ground, ink);
    if (grid->TitleFillStyle() != cfstThemedX) {
      canvas.fillRect(rect, grid->Resolve(ground));
      return;
    }
    TFixedCellFillParamsX f;
    f.FillStyle = cfstThemedX;
    f.Color = ground;
    f.Highlighted = highlighted;
    bool drawn = true;
    f.HorzLineColor = f.VertLineColor = grid->GridLineParams().GetActualDarkColor();
    RowLineParams(false, f.HorzLineColor, drawn);
    if (!drawn) f.HorzLineColor = clNone;
    drawn = true;
    RowLineParams(true, f.VertLineColor, drawn);
    if (!drawn) f.VertLineColor = clNone;
    DrawFixedCellBackgroundX(canvas, grid, f, rect, grid->Flat(), true, grid->palette());
    return;
  }
  TFontX font = Font();
  QColor background = FilterRowColor();
  if (selected) {
    TColor ground = TColor::Rgb(background.red(), background.green(), background.blue());
    if (grid->GetSelectionColors(true, true, ground, font.Color)) background = grid->Resolve(ground);
  }
  canvas.fillRect(rect, background);
  const bool flat = grid->Flat();
  const bool styled = StyleServicesEnabledX();
  const int arrow = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int button = flat ? FlatButtonWidthX(arrow, true) : arrow;
  QRect text = rect;
  text.setRight(rect.right() - button - (flat ? 1 : 0));
  if (!text.isEmpty()) {
    canvas.setFont(font.Font);
    canvas.setPen(grid->Resolve(font.Color));
    // One pixel in from the text area, placed up or down as the column's cells are.
    DrawAlignedTextX(canvas, text, false, 1, 1, GetFilterCellText(index), 0, int(column->Layout()), false, false, 0, 0,
                     false, true);
  }
  // On a flat grid a line in the row colour keeps the text off the button.
  if (flat) canvas.fillRect(QRect(RightOf(text), rect.top(), 1, rect.height()), background);
  if (!ShowsCellButton(index)) return;
  // A row much higher than the arrow gets a button of the usual height, at its top.
  const int height = rect.height() > qRound(1.5 * arrow) ? FlatButtonWidthX(arrow, flat) : rect.height();
  QRect r(RightOf(text) + (flat ? 1 : 0), rect.top(), button, std::min(height, rect.height()));
  if (flat && !styled) r.translate(-1, 0);
  TCellEditButtonPaintX face;
  face.Style = ebsDropDownX;
  face.Transparency = FilterRowButtonTransparencyX(grid->Designing(), (state & gdHotTrack) != 0, filterEditActive_);
  face.Color = TColor::Rgb(background.red(), background.green(), background.blue());
  face.Active = grid->DataLinkX().Active();
  face.Flat = flat;
  face.Hot = grid->IsCursorInRect(r);
  DrawCellEditButtonX(grid, canvas, face, rect, r);
}

void TSTDBGridXFilter::FilterEditTextToColumn() {
  if (!filterEdit_ || EditCol() < 0) return;
  Grid()->GetColumn(EditCol())->STFilter().SetExpressionText(filterEdit_->Text());
}

void TSTDBGridXFilter::ShowFilterEdit(int index) {
  TCustomDBGridX* grid = Grid();
  if (!visible_ || location_ != stflUnderTitleFilterX || !CanFilterColumn(index)) return;
  // A cell editor holding an incomplete mask keeps the user in its cell: checked before the post
  // writes its text and the filter editor takes the focus from it.
  grid->CheckEditorBeforeLeavingCell();
  if (DataSet* ds = GridDataSetOf(grid); ds && ds->Active()) {
    // The post's handlers may free the grid, and this filter with it.
    const QPointer<TCustomDBGridX> alive(grid);
    ds->CheckBrowseMode();
    if (!alive) return;
  }
  if (!filterEdit_) {
    filterEdit_ = new TInplaceFilterEditX(grid->viewport(), this);
    filterEdit_->hide();
    LookChanged(false);
    filterEdit_->OnDropDown = [this](TCustomDBComboBoxX* edit) {
      if (EditCol() < 0) return;
      TColumnX* column = Grid()->GetColumn(EditCol());
      editItems_ = BuildFilterListItems(column);
      QStringList texts;
      for (const TFilterListItemX& item : editItems_) texts << item.text;
      edit->SetItems(texts);
      column->STFilter().CheckItemsFromExpression(editItems_);
      TDropDownBoxX& box = edit->DropDownBox();
      box.Width = std::max(box.Width, SpecialRowsWidth(editItems_, edit->font(), edit->PopupListbox(),
                                                       edit->PopupListbox()->frameWidth()));
    };
    // Before the combo box copies the row's text: the row chosen acts instead (a value row
    // whose text reads like a special row's is still a value).
    filterEdit_->OnBeforeCloseUp = [this](TCustomDBComboBoxX* edit, bool& accept) {
      if (EditCol() < 0) return;
      TSTColumnFilterX& filter = Grid()->GetColumn(EditCol())->STFilter();
      filter.RangeAnchor = filter.RangeEnd = -1;
      filter.DropDownWidth = edit->DropDownBox().Width;
      filter.DropDownRows = edit->DropDownBox().Rows;
      WeakRef<TColumnX> column(Grid()->GetColumn(EditCol()));
      // The action may rebuild the columns: the flag is cleared only on a column still there.
      struct Clear {
        WeakRef<TColumnX>& column;
        ~Clear() {
          if (column) column->STFilter().KeepOtherChecks = false;
        }
      } clear{column};
      if (!accept) return;
      accept = false;
      const int row = edit->PopupListbox()->ItemIndex();
      if (row < 0 || row >= int(editItems_.size())) return;
      // The apply's recount may free the grid, this filter row and the editor with it.
      const QPointer<TCustomDBGridX> alive(Grid());
      AcceptListRow(column.get(), editItems_, row);
      if (!alive) return;
      // "(Clear filter)" ends the editing; the editor shows what its column now holds.
      if (column && EditCol() == column->Index()) edit->SetText(column->STFilter().ExpressionText());
      if (GridCenter(Grid()).ApplyFilterOnCloseUp) ApplyFilterNow();
    };
  }
  const bool typingHere = EditorShown() && EditCol() == index;
  if (EditorShown() && EditCol() >= 0 && EditCol() != index) {
    FilterEditTextToColumn();
    filterEdit_->hide();
  }
  if (grid->Options() & dgRowSelect) {
    // Whole rows stay selected: the column is only scrolled into sight.
    const int col = grid->GridColOf(grid->GetColumn(index));
    const int visible = std::max(1, grid->GetVisibleColCount());
    if (col >= grid->FixedCols() && col < grid->LeftCol()) grid->SetLeftCol(col);
    else if (col >= grid->LeftCol() + visible) grid->SetLeftCol(std::max(grid->FixedCols(), col - visible + 1));
  } else {
    // The column becomes current first: a grid that always shows its cell editor shows it there
    // (which ends filter editing), and the filter editor then takes its place. The column
    // handlers may free the grid, and this filter with it.
    const QPointer<TCustomDBGridX> alive(grid);
    grid->MoveCol(index, 0, false);
    if (!alive) return;
  }
  filterEditColumn_ = grid->GetColumn(index);
  filterEditActive_ = true;
  grid->HideEditor();
  grid->InvalidateGrid();
  // Moving to the column may have ended filter editing (a handler of the column change).
  if (!filterEditColumn_) return;
  TSTColumnFilterX& filter = filterEditColumn_->STFilter();
  // The grid's colours may have changed since the editor last showed.
  DressFilterEdit();
  // Asked again for the column it serves, the editor keeps what the user typed there.
  if (!typingHere) filterEdit_->SetText(filter.ExpressionText());
  filterEdit_->SetItems({});
  // The list opens as this column's list was last left.
  TDropDownBoxX& box = filterEdit_->DropDownBox();
  box.Sizable = true;
  box.Width = filter.ListWidth();
  box.Rows = filter.ListRows();
  UpdateFilterEdit(true);
  if (QLineEdit* line = filterEdit_->LineBody(); line && EditorShown()) line->selectAll();
}

bool TSTDBGridXFilter::IsFilterEditActive() const {
  TCustomDBGridX* grid = Grid();
  if (!filterEditActive_) return false;
  return grid->Selection().SelectionType() == gstNon || !(grid->OptionsX() & dghClearSelection);
}

void TSTDBGridXFilter::UpdateFilterEdit(bool focus) {
  if (!filterEdit_ || updateCount_ > 0) return;
  if (!visible_ || location_ != stflUnderTitleFilterX || !CanFilterColumn(EditCol()) || !filterEditActive_) {
    HideFilterEdit();
    return;
  }
  TCustomDBGridX* grid = Grid();
  TColumnX* column = grid->GetColumn(EditCol());
  QRect cell = FilterCellRect(EditCol());
  // Outside row panel mode the first visible column also holds the group indent and the row
  // detail panel's sign strip; the editor keeps to the column's own part.
  if (!grid->RowPanelPart().Active() && grid->VisibleColumnsList().Count() > 0 &&
      grid->VisibleColumnsList().GetColumn(0) == column) {
    const int indent = grid->GroupIndent() + (grid->RowDetailPart().Active() ? TRowDetailPartX::kSignWidth : 0);
    if (grid->UseRightToLeftAlignment()) cell.setRight(cell.right() - indent);
    else cell.setLeft(cell.left() + indent);
  }
  cell.translate(1, 0);
  TSTColumnFilterX& filter = column->STFilter();
  if (filter.ItemActionRunning) {
    filterEdit_->setGeometry(cell);
    return;
  }
  if (!IsFilterEditActive()) {
    HideFilterEdit();
    return;
  }
  filterEdit_->setGeometry(cell);
  filterEdit_->show();
  if (focus) filterEdit_->setFocus();
}

int TSTDBGridXFilter::EditCol() const { return filterEditColumn_ ? filterEditColumn_->Index() : -1; }

bool TSTDBGridXFilter::EditorShown() const { return filterEdit_ && !filterEdit_->isHidden(); }

void TSTDBGridXFilter::ColumnDeleting(TColumnX* column) {
  // The title list offers that column's values: it closes choosing nothing.
  if (titleListOpen_ && titleListColumn_.Is(column)) {
    titleListColumn_.reset();
    CloseTitleFilterList(false);
  }
  if (column != filterEditColumn_) return;
  // The text has no column to go to.
  filterEditColumn_ = nullptr;
  filterEditActive_ = false;
  if (filterEdit_) filterEdit_->hide();
}

void TSTDBGridXFilter::HideFilterEdit() {
  if (updateCount_ > 0) return;
  const int col = EditCol();
  filterEditColumn_ = nullptr;
  filterEditActive_ = false;
  if (!EditorShown()) return;
  TCustomDBGridX* grid = Grid();
  if (grid->isVisible()) grid->setFocus();
  filterEdit_->hide();
  // The row loses the editor's look (its buttons turn translucent again) also when the text
  // does not parse.
  grid->InvalidateGrid();
  if (col >= 0) {
    // The text goes to its column; a parse error reaches the caller after the editor is gone and
    // the cell editor is back.
    try {
      grid->GetColumn(col)->STFilter().SetExpressionText(filterEdit_->Text());
    } catch (...) {
      grid->UpdateEditorVisibility();
      throw;
    }
  }
  // The cell editor the filter row hid comes back where the grid always shows one.
  grid->UpdateEditorVisibility();
}

int TSTDBGridXFilter::NextFilterColumn(int from, int step) const {
  const int count = Grid()->Columns().Count();
  for (int i = from + step; i >= 0 && i < count; i += step)
    if (CanFilterColumn(i)) return i;
  return -1;
}

bool TSTDBGridXFilter::FilterEditKey(int key, Qt::KeyboardModifiers shift) {
  TCustomDBGridX* grid = Grid();
  if (grid->layoutDirection() == Qt::RightToLeft) {
    if (key == Qt::Key_Left) key = Qt::Key_Right;
    else if (key == Qt::Key_Right) key = Qt::Key_Left;
  }
  const int count = grid->Columns().Count();
  const bool ctrl = shift & Qt::ControlModifier;
  QLineEdit* line = filterEdit_ ? filterEdit_->LineBody() : nullptr;
  const int length = line ? int(line->text().size()) : 0;
  const bool noneOrAll = !line || !line->hasSelectedText() || line->selectedText().size() == length;
  const bool atStart = line && noneOrAll && (line->cursorPosition() == 0 || line->selectedText().size() == length);
  const bool atEnd = line && noneOrAll && (line->cursorPosition() == length || line->selectedText().size() == length);
  // The column the editor serves already keeps its text and caret.
  const auto go = [this](int index) {
    if (index >= 0 && index != EditCol()) ShowFilterEdit(index);
  };
  switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
      if (!(grid->Options() & dgTabs)) return false;
      const bool back = key == Qt::Key_Backtab || (shift & Qt::ShiftModifier);
      int next = NextFilterColumn(EditCol(), back ? -1 : 1);
      // Past the last filterable column the search starts over from the other end.
      if (next < 0) next = NextFilterColumn(back ? count : -1, back ? -1 : 1);
      go(next);
      return true;
    }
    case Qt::Key_Home:
      if (!ctrl && !atStart) return false;
      go(NextFilterColumn(-1, 1));
      return true;
    case Qt::Key_End:
      if (!ctrl && !atEnd) return false;
      go(NextFilterColumn(count, -1));
      return true;
    case Qt::Key_Left:
      if (ctrl) go(NextFilterColumn(-1, 1));
      else if (atStart) go(NextFilterColumn(EditCol(), -1));
      else return false;
      return true;
    case Qt::Key_Right:
      if (ctrl) go(NextFilterColumn(count, -1));
      else if (atEnd) go(NextFilterColumn(EditCol(), 1));
      else return false;
      return true;
    case Qt::Key_Up:
      return !(shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    case Qt::Key_Down: {
      if ((shift & ~Qt::ControlModifier) || !grid->DataLinkX().Active()) return false;
      const int col = EditCol();
      HideFilterEdit();
      // The column handlers may free the grid: the key ends there.
      const QPointer<TCustomDBGridX> alive(grid);
      if (col >= 0) grid->MoveCol(col, 0, false);
      if (!alive) return true;
      if (!ctrl) {
        if (DataSet* ds = GridDataSetOf(grid)) ds->MoveBy(-grid->DataLinkX().ActiveRecord());
      }
      return true;
    }
    case Qt::Key_F2:
      if (line) {
        line->deselect();
        line->end(false);
      }
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      ApplyFilterNow();
      return true;
    default: return false;
  }
}

// ---- the title list ----------------------------------------------------------------------------------------------------

void TSTDBGridXFilter::DropDownTitleFilterList(TColumnX* column, std::optional<QRect> owner) {
  if (!column) return;
  if (titleListOpen_) CloseTitleFilterList(false);
  TCustomDBGridX* grid = Grid();
  if (!titleList_) {
    titleList_ = std::make_unique<TTitleFilterListX>(grid, this);
    titleList_->SetUseItemObjects(true);
    titleList_->OnMouseUp = [this](TPopupListboxX* list, Qt::MouseButton button, const QPoint& pos) {
      if (button == Qt::LeftButton && list->CloseOnRelease())
        CloseTitleFilterList(list->viewport()->rect().contains(pos));
    };
  }
  TSTColumnFilterX& filter = column->STFilter();
  filter.KeepOtherChecks = false;
  titleListColumn_ = WeakRef<TColumnX>(column);
  titleItems_ = BuildFilterListItems(column);
  filter.CheckItemsFromExpression(titleItems_);
  TPopupListboxX* list = titleList_.get();
  list->SetItems({});
  for (const TFilterListItemX& item : titleItems_) list->AddItem(item.text, itemObjects_[size_t(item.kind)].get());
  int width = std::max(filter.ListWidth(), SpecialRowsWidth(titleItems_, grid->font(), list, 2));
  const QFontMetrics metrics(grid->font());
  const QRect cell = PanelCellRect(column->Index(), 0);
  width = std::max(width, cell.width());
  list->setFont(grid->font());
  // Behind its rows the grid's colour, as behind the grid's cells.
  QPalette palette = list->palette();
  palette.setColor(QPalette::Base, grid->Resolve(grid->Color()));
  list->setPalette(palette);
  list->SetItemHeight(metrics.height());
  list->SetRowCount(std::min(filter.ListRows(), std::max(1, list->Count())));
  const int height = list->RowCount() * list->ItemHeight() + list->GetBorderHeight();
  list->resize(width, height);
  // Under the cell (or the box given), or above it when the screen has no room below; right to
  // left it ends where the cell ends.
  const QRect ownerRect = owner ? *owner : QRect(grid->viewport()->mapToGlobal(cell.topLeft()), cell.size());
  const QPoint at = PlaceDropDownWindowX(ownerRect, list, grid->UseRightToLeftAlignment() ? 1 : 0);
  list->SetBounds(at.x(), at.y(), list->width(), list->height());
  // Cut to whole rows above the cell, the list still ends on the cell's top.
  if (at.y() < ownerRect.top()) list->move(at.x(), ownerRect.top() - list->height());
  titleListOpen_ = true;
  // Showing the list takes the focus from the grid: that cancel mode is the list's own.
  ScopedFlagX opening(openingTitleList_);
  list->show();
  // The size it was given reaches the hidden list as it shows: no size of the user's yet.
  list->SetSizeChanged(false);
}

void TSTDBGridXFilter::ClickFilterEditAt(const QMouseEvent& press) {
  if (!filterEdit_ || !filterEdit_->isVisible()) return;
  const QPointF global = press.globalPosition();
  // The press that started the editor lands on its part under the pointer: the text takes
  // the caret there, the button opens the list.
  // A press beside the editor (its cell is wider than the editor) is not sent: the editor would
  // pass it back to the grid, which would start the editor and send it again, without end.
  const QPoint inEdit = filterEdit_->mapFromGlobal(global.toPoint());
  if (!filterEdit_->rect().contains(inEdit)) return;
  QWidget* target = filterEdit_->childAt(inEdit);
  if (!target) target = filterEdit_;
  // The text box takes the press alone and follows the user's moves and release (a drag
  // selects); a button gets its whole click at once.
  QWidget* body = filterEdit_->Body();
  const bool text = target == body || body->isAncestorOf(target);
  pressedBody_.clear();
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    // On the user's pointer and at the press's time, so that the next press there can make a
    // double click of it.
    QMouseEvent event(type, target->mapFromGlobal(global), global, Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier,
                      press.pointingDevice());
    event.setTimestamp(press.timestamp());
    QApplication::sendEvent(target, &event);
    if (!filterEdit_->isVisible()) return;
    if (text) {
      pressedBody_ = target;
      return;
    }
  }
}

bool TSTDBGridXFilter::FollowPressIntoEditor(QEvent* event) {
  const QEvent::Type type = event->type();
  // A new press on the grid is its own: one whose release never came is over.
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) pressedBody_.clear();
  if (!pressedBody_ || (type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)) return false;
  QWidget* target = pressedBody_;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  // A move without a button held: the release went elsewhere, the press is over.
  if (type == QEvent::MouseButtonRelease || mouse->buttons() == Qt::NoButton) pressedBody_.clear();
  if (!target->isVisible() || (type == QEvent::MouseMove && mouse->buttons() == Qt::NoButton)) return false;
  const QPointF global = mouse->globalPosition();
  const bool release = type == QEvent::MouseButtonRelease;
  QMouseEvent followed(type, target->mapFromGlobal(global), global, release ? Qt::LeftButton : Qt::NoButton,
                       release ? Qt::NoButton : Qt::LeftButton, mouse->modifiers(), mouse->pointingDevice());
  followed.setTimestamp(mouse->timestamp());
  QApplication::sendEvent(target, &followed);
  return true;
}

void TSTDBGridXFilter::TitleListHidden() {
  if (!titleListOpen_) return;
  TColumnX* column = titleListColumn_.get();
  titleListOpen_ = false;
  closedByPress_ = WeakRef<TColumnX>(column);
  // Only the press being handled now may find the mark.
  QTimer::singleShot(0, titleList_.get(), [this] { closedByPress_.reset(); });
  if (column && titleList_->SizeChanged()) {
    column->STFilter().DropDownWidth = titleList_->width();
    column->STFilter().DropDownRows = titleList_->RowCount();
  }
  Grid()->InvalidateGrid();
  Grid()->ForgetTitleListGroupLevel();
}

void TSTDBGridXFilter::CancelMode() {
  if (filterEdit_ && filterEdit_->ListDropped()) filterEdit_->CloseUp(false);
  if (!titleListOpen_ || !titleList_ || openingTitleList_) return;
  // A press on the list's own title button decides for itself.
  TCustomDBGridX* grid = Grid();
  const QPoint at = grid->viewport()->mapFromGlobal(QCursor::pos());
  if (grid->viewport()->rect().contains(at) && grid->TitleFilterButtonColumnAt(at.x(), at.y())) return;
  CloseTitleFilterList(false);
}

bool TSTDBGridXFilter::OfferWheel(QWheelEvent* event) {
  if (!filterEditActive_ || !filterEdit_ || !filterEdit_->isVisible()) return false;
  QWidget* body = filterEdit_->Body();
  if (!body) body = filterEdit_;
  const QPointF global = event->globalPosition();
  QWheelEvent offered(body->mapFromGlobal(global), global, event->pixelDelta(), event->angleDelta(), event->buttons(),
                      event->modifiers(), event->phase(), event->inverted(), event->source());
  QApplication::sendEvent(body, &offered);
  return offered.isAccepted();
}

void TSTDBGridXFilter::CloseTitleFilterList(bool accept) {
  if (!titleList_ || !titleListOpen_) return;
  TColumnX* column = titleListColumn_.get();
  if (column && column->STFilter().ItemActionRunning) return;
  TPopupListboxX* list = titleList_.get();
  const int row = list->ItemIndex();
  if (list->SizeChanged() && column) {
    column->STFilter().DropDownWidth = list->width();
    column->STFilter().DropDownRows = list->RowCount();
  }
  titleListOpen_ = false;
  list->hide();
  Grid()->InvalidateGrid();
  // A sort row chosen sorts: its handler may free the grid, and this filter with it.
  const QPointer<TCustomDBGridX> alive(Grid());
  if (accept && column) AcceptListRow(column, titleItems_, row);
  if (alive) Grid()->ForgetTitleListGroupLevel();
}

}  // namespace velmora::grid

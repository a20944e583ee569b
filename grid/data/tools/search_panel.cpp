// The search panel: its settings and states, finding through the grid's text location, the
// search filter as a chained record-filter hook, and the panel control with its find edit.
#include "grid/data/tools/search_panel.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/custom_db_grid.h"
#include "grid/data/grid/db_grid_bookmark_list.h"
#include "grid/data/grid/grid_font_metrics.h"
#include "grid/data/grid/grid_style.h"
#include "grid/data/grid/grid_startup.h"
#include "grid/data/grid/grid_sum_list.h"
#include "grid/data/grid/locate_grid_text.h"
#include "grid/data/tools/grid_tool_res.h"
#include "grid/data/tools/navigator_panel.h"
#include "grid/data/tools/scroll_bar_panel.h"

#include "grid/base/axis/axis_routines.h"
#include "grid/base/axis/grid_line_params.h"
#include "grid/base/axis/lookup_data.h"
#include "grid/base/grid/grid_support.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/scoped_flag.h"
#include "grid/base/tools/typed_text.h"

#include "data/field.h"
#include "data/mem_table_interface.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace velmora::grid {

namespace {

// The grid's type-ahead pause of the search panel.
constexpr int kTypeAheadMs = 500;
// The panel's frame colour.
const QColor kPanelFrame(0xE2, 0xDE, 0xC5);

DataSet* GridDataSet(TCustomDBGridX* grid) {
  DataSet* ds = grid ? grid->DataLinkX().GetDataSet() : nullptr;
  return ds && ds->Active() ? ds : nullptr;
}

}  // namespace

// Activates the search editor on the panel's shortcut before the grid's own key handling.
class TDBGridSearchPanelX::KeyWatcher : public QObject {
 public:
  explicit KeyWatcher(TDBGridSearchPanelX* panel) : panel_(panel) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !panel_->Enabled()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (QKeySequence(key->keyCombination()) != panel_->ShortCut) return false;
    GuardedCall([&] { panel_->SetSearchEditorMode(true); });
    return true;
  }

 private:
  TDBGridSearchPanelX* panel_;
};

// ---- settings and state -------------------------------------------------------------------------------------------

TDBGridSearchPanelX::TDBGridSearchPanelX(TCustomDBGridX* grid) : TSearchPanelPartX(grid) {
  if (!grid) return;
  control_ = new TDBGridSearchPanelControlX(this, grid);
  control_->setObjectName(QStringLiteral("FSearchPanelControl"));
  control_->setGeometry(0, 0, 0, 0);
  control_->hide();
  keyWatcher_ = std::make_unique<KeyWatcher>(this);
  grid->installEventFilter(keyWatcher_.get());
}

TDBGridSearchPanelX::~TDBGridSearchPanelX() {
  // The grid goes: its hook leaves the dataset, the dataset's own filtering stays.
  if (filterHandle_ != 0) {
    try {
      CancelSearchFilter();
    } catch (...) {
    }
  }
  if (Grid()) Grid()->removeEventFilter(keyWatcher_.get());
}

void TDBGridSearchPanelX::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  SetShown(value && (persistentShowing_ || !searchingText_.isEmpty()));
}

void TDBGridSearchPanelX::SetPersistentShowing(bool value) {
  if (persistentShowing_ == value) return;
  persistentShowing_ = value;
  if (value)
    SetShown(enabled_);
  else if (!IsSearchEditorActive())
    SetShown(false);
}

void TDBGridSearchPanelX::SetLocation(TSearchPanelLocationX value) {
  if (location_ == value) return;
  location_ = value;
  PlaceSearchPanel();
}

void TDBGridSearchPanelX::SetFilterEnabled(bool value) {
  if (filterEnabled_ == value) return;
  filterEnabled_ = value;
  if (control_) control_->UpdateButtonsAndImages();
  PlaceSearchPanel();
}

void TDBGridSearchPanelX::SetShown(bool value) {
  if (shown_ == value) return;
  shown_ = value;
  PlaceSearchPanel();
}

void TDBGridSearchPanelX::SetSearchingText(const QString& text) {
  if (searchingText_ == text) return;
  searchingText_ = text;
  if (Grid()) Grid()->InvalidateGrid();
}

bool TDBGridSearchPanelX::IsSearchEditorActive() const {
  if (location_ == splExternal) return externalActive_;
  return control_ && control_->isVisible() && control_->FindEdit()->hasFocus();
}

int TDBGridSearchPanelX::GetTopPanelHeight() const {
  return shown_ && location_ == splGridTopX && control_ ? control_->height() : 0;
}

void TDBGridSearchPanelX::SetSearchEditorMode(bool active) {
  // An editor left for another window is taken up again by the next activation.
  if (editorActive_ == active && !(active && !IsSearchEditorActive())) return;
  editorActive_ = active;
  TCustomDBGridX* grid = Grid();
  if (active) {
    if (location_ != splExternal) {
      if (!shown_) SetShown(true);
      if (control_) control_->FindEdit()->setFocus();
    }
    externalActive_ = true;
    searchColumn_ = grid->GetSelectedIndex();
  } else {
    if (location_ != splExternal) {
      grid->setFocus();
      if (!persistentShowing_ && searchingText_.isEmpty()) SetShown(false);
    }
    externalActive_ = false;
  }
  grid->InvalidateGrid();
}

void TDBGridSearchPanelX::PlaceSearchPanel() {
  TCustomDBGridX* grid = Grid();
  if (!grid || !control_) return;
  TGridOutBoundaryDataX& out = grid->OutBoundaryData();
  TDBGridXScrollBarPanelControl* strip = HorzPanelControl(*grid);
  if (shown_ && location_ == splHorzScrollBarExtraPanelX && strip) {
    // In the navigator strip after its buttons; the strip works out its width. The strip is as
    // high as a scroll bar: the text takes the smaller font the records count has.
    control_->SetInScrollBarPanel(true);
    control_->FindEdit()->setFont(SmallerByOnePointX(grid->font()));
    strip->Navigator()->SetSearchPanelControl(control_);
    control_->update();
    grid->UpdateGroupingPanelHeight();
    return;
  }
  if (control_->parentWidget() != grid) {
    // Taken back from the strip.
    if (strip) strip->Navigator()->SetSearchPanelControl(nullptr);
    control_->setParent(grid);
  }
  if (!shown_ || location_ != splGridTopX) {
    // The strip and the outside editor are placed by their owners.
    control_->hide();
    control_->setGeometry(0, 0, 0, 0);
    grid->UpdateGroupingPanelHeight();
    return;
  }
  control_->SetInScrollBarPanel(false);
  control_->FindEdit()->setFont(grid->font());
  const int height = control_->GetPanelHeight();
  // The client width: the grid's vertical bar keeps its place beside the panel.
  const QRect client = grid->viewport()->geometry();
  // Right to left the bar stands on the left: the panel is the mirror image of its left-to-right
  // place and ends at the grid's right edge.
  const bool rtl = grid->layoutDirection() == Qt::RightToLeft;
  const int left = rtl ? client.left() + out.RightIndent() : 0;
  const int width = rtl ? grid->width() - left : client.right() + 1 - out.RightIndent();
  control_->setGeometry(left, 0, width, height);
  control_->show();
  control_->raise();
  grid->UpdateGroupingPanelHeight();
}

// ---- finding ------------------------------------------------------------------------------------------------------

void TDBGridSearchPanelX::SetSearchColumn(int index) {
  TCustomDBGridX* grid = Grid();
  if (index == searchColumn_ && grid->GetSelectedIndex() == index) return;
  searchColumn_ = index;
  // The column handlers may free the grid, and this panel with it.
  const QPointer<TCustomDBGridX> alive(grid);
  grid->SetSelectedIndex(index);
  if (alive) grid->InvalidateRow(grid->Row());
}

bool TDBGridSearchPanelX::FindNext() {
  return Grid()->LocateText(QString(), searchingText_, lfIgnoreCase | lfAllColumns | lfInSelection,
                            ldDown, searchingText_.isEmpty() ? lmWholeField : lmAnyPart, ltrAllNodes, 0);
}

bool TDBGridSearchPanelX::FindPrior() {
  return Grid()->LocateText(QString(), searchingText_, lfIgnoreCase | lfAllColumns | lfInSelection,
                            ldUp, searchingText_.isEmpty() ? lmWholeField : lmAnyPart, ltrAllNodes, 0);
}

bool TDBGridSearchPanelX::FindAsTyped(int timeOutMs) {
  return Grid()->LocateText(QString(), searchingText_, lfIgnoreCase | lfAllColumns | lfInSelection,
                            ldAll, searchingText_.isEmpty() ? lmWholeField : lmAnyPart, ltrAllNodes,
                            timeOutMs);
}

// ---- the search filter -----------------------------------------------------------------------------------------------

void TDBGridSearchPanelX::ApplySearchFilter(const QString& text) {
  TCustomDBGridX* grid = Grid();
  searchFilterText_ = text;
  // The selection is kept as it was; records and a rectangle are cleared in the grid, selected
  // columns stay and are the ones searched.
  TBookmarkListX& selected = grid->SelectedRows();
  savedRecords_.clear();
  savedColumns_.clear();
  for (int i = 0; i < selected.Count(); ++i) savedRecords_.push_back(selected.Items(i));
  // The selection's handler may free the grid and this panel with it: nothing is filtered then.
  const QPointer<TCustomDBGridX> alive(grid);
  if (selected.Count() > 0) selected.Clear();
  if (!alive) return;
  TDBGridXSelection& selection = grid->Selection();
  if (selection.SelectionType() == gstColumns) {
    for (int i = 0; i < selection.Columns().Count(); ++i) savedColumns_.emplace_back(selection.Columns().GetColumn(i));
  } else if (selection.SelectionType() == gstRectangle) {
    selection.Clear();
    if (!alive) return;
  }
  DataSet* ds = grid->DataLinkX().Active() ? grid->DataLinkX().GetDataSet() : nullptr;
  if (!ds) return;
  auto hook = [this](DataSet& d) { return SearchFilterRecord(d); };
  if (IMemTableX* table = ds->MemTable()) {
    if (filterHandle_ != 0 && viaMemTable_) {
      table->UpdateRecordFilter(filterHandle_, hook);
    } else {
      filterHandle_ = table->InstallRecordFilter(hook);
      viaMemTable_ = true;
    }
    filteredDataSet_ = ds;
  } else {
    if (filterHandle_ == 0 || filteredDataSet_ != ds) {
      filterHandle_ = ds->AddRecordFilter(hook);
      viaMemTable_ = false;
      filteredDataSet_ = ds;
    }
  }
  if (ds->Filtered()) {
    ScopedDisableControls disabled(*ds);
    ds->SetFiltered(false);
    ds->SetFiltered(true);
  } else {
    ds->SetFiltered(true);
  }
  // The filtered records' recount runs handlers that may close the grid's window.
  if (!alive) return;
  if (grid->SumList().Active()) grid->SumList().RecalcAll();
}

void TDBGridSearchPanelX::CancelSearchFilter() {
  TCustomDBGridX* grid = Grid();
  // The records' recount runs handlers that may close the grid's window, this panel with it.
  const QPointer<TCustomDBGridX> alive(grid);
  DataSet* ds = filteredDataSet_;
  bool keepRow = false;
  if (ds && filterHandle_ != 0) {
    if (viaMemTable_ && ds->MemTable()) {
      // The current record keeps its screen row while the hidden records come back.
      keepRow = grid && grid->DataLinkX().GetDataSet() == ds && grid->MemTableMode();
      if (keepRow) grid->SaveCurrentPosition();
      ds->MemTable()->UninstallRecordFilter(filterHandle_);
    } else {
      ds->RemoveRecordFilter(filterHandle_);
    }
    if (ds->Active()) {
      // Filtering stays on while the dataset still filters by itself.
      ScopedDisableControls disabled(*ds);
      ds->SetFiltered(false);
      if (!ds->Filter().isEmpty() || ds->HasRecordFilters()) ds->SetFiltered(true);
    } else {
      // Closed: it opens again filtering only by itself.
      ds->SetFiltered(!ds->Filter().isEmpty() || ds->HasRecordFilters());
    }
    if (grid && !alive) return;
    if (keepRow && ds->Active()) grid->RestoreCurrentPosition();
  }
  filterHandle_ = 0;
  filteredDataSet_ = nullptr;
  viaMemTable_ = false;
  savedRecords_.clear();
  savedColumns_.clear();
  if (grid && grid->SumList().Active()) grid->SumList().RecalcAll();
}

void TDBGridSearchPanelX::ReleaseSearchFilterUnless(const DataSet* current) {
  if (filterHandle_ == 0 || (current && current == filteredDataSet_)) return;
  CancelSearchFilter();
  if (control_) control_->UpdateFilterButton();
}

bool TDBGridSearchPanelX::SearchFilterRecord(DataSet& ds) {
  // Other hooks chain beside this one: a record they reject stays rejected without asking here.
  if (!savedRecords_.empty()) {
    const Bookmark record = ds.GetBookmark();
    if (std::find(savedRecords_.begin(), savedRecords_.end(), record) == savedRecords_.end()) return false;
  }
  TCustomDBGridX* grid = Grid();
  const QString wanted = searchFilterText_.toUpper();
  std::vector<TColumnX*> columns;
  // A saved column the grid has dropped since is not searched.
  for (int i = 0; i < grid->DBColumns().Count() && !savedColumns_.empty(); ++i) {
    TColumnX* column = grid->GetColumn(i);
    const auto isColumn = [column](const WeakRef<TColumnX>& saved) { return saved.Is(column); };
    if (std::any_of(savedColumns_.begin(), savedColumns_.end(), isColumn)) columns.push_back(column);
  }
  if (savedColumns_.empty())
    for (int i = 0; i < grid->VisibleColumnsList().Count(); ++i) columns.push_back(grid->VisibleColumnsList().GetColumn(i));
  for (TColumnX* column : columns) {
    QString text;
    TDBLookupDataX& lookup = column->LookupParams();
    if (lookup.GetLookupActive() && lookup.GetLookupDataSet() && lookup.GetLookupDataSet()->Active()) {
      Variant keys = ds.FieldValues(lookup.GetKeyFieldNames());
      text = lookup.GetLookupDataSet()
                 ->Lookup(lookup.GetLookupKeyFieldNames(), keys, lookup.GetLookupDisplayFieldName())
                 .ToString();
    } else {
      text = column->GetDisplayText();
    }
    if (wanted.isEmpty() ? text.isEmpty() : text.toUpper().contains(wanted)) return true;
  }
  return false;
}

void TDBGridSearchPanelX::ApplyFromEdit() {
  TNavFindEditX* edit = control_->FindEdit();
  const QString text = edit->Text();
  const QPointer<TCustomDBGridX> alive(Grid());
  ApplySearchFilter(text);
  if (!alive) return;
  edit->SetModified(false);
  edit->TextApplied = true;
  control_->UpdateFilterButton();
  if (!text.isEmpty()) {
    QStringList history = edit->Items();
    if (!history.contains(text)) {
      history << text;
      std::sort(history.begin(), history.end());
      edit->SetItems(history);
    }
  }
}

void TDBGridSearchPanelX::CancelFromEdit() {
  TNavFindEditX* edit = control_->FindEdit();
  {
    const QSignalBlocker quiet(edit);
    auto change = edit->OnChange;
    edit->OnChange = nullptr;
    edit->SetText(QString());
    edit->OnChange = change;
  }
  SetSearchingText(QString());
  SetSearchEditorMode(false);
  const QPointer<TNavFindEditX> alive(edit);
  CancelSearchFilter();
  if (!alive) return;
  edit->SetModified(false);
  edit->TextApplied = true;
  control_->UpdateFilterButton();
}

// ---- the find edit -------------------------------------------------------------------------------------------------

TNavFindEditX::TNavFindEditX(TDBGridSearchPanelControlX* panel) : TDBComboBoxX(panel), panel_(panel) {
  setObjectName(QStringLiteral("FindEdit"));
  setFocusPolicy(Qt::ClickFocus);
  EmptyDataInfo().SetText(QStringLiteral("Search..."));
  EditButton().SetVisible(false);
  // The panel decides the height: as high as a scroll bar in the navigator strip.
  SetAutoSize(false);
  // Tab leaves the panel for the grid.
  WantTabs = true;
  // Grey text until the user first enters it.
  QPalette p = palette();
  p.setColor(QPalette::Text, ToQColor(clGrayText));
  setPalette(p);
  UpdateColors(false);
}

bool TNavFindEditX::WantSpecialKey(int key) {
  if (!DroppedDown() && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) return true;
  return TDBComboBoxX::WantSpecialKey(key);
}

void TNavFindEditX::KeyDown(int& key, Qt::KeyboardModifiers shift) {
  TDBGridSearchPanelX* settings = panel_->Settings();
  const bool listClosed = !DroppedDown();
  // A line break or tab an input method committed is text, which a one-line edit drops: it
  // neither applies nor clears the search and does not leave the edit.
  if (committing_ && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab)) {
    key = 0;
    return;
  }
  bool handled = true;
  // A search's moves run the grid's handlers, which may free the grid and this edit with it: the
  // key is used up then.
  const QPointer<TNavFindEditX> alive(this);
  GuardedCall([&] {
    switch (key) {
      case Qt::Key_Down:
        if (!listClosed || shift & Qt::AltModifier) {
          handled = false;
          break;
        }
        settings->FindNext();
        if (!alive) break;
        SetModified(false);
        ClearUndo();
        break;
      case Qt::Key_Up:
        if (!listClosed || shift & Qt::AltModifier) {
          handled = false;
          break;
        }
        settings->FindPrior();
        if (!alive) break;
        SetModified(false);
        ClearUndo();
        break;
      case Qt::Key_Tab:
      case Qt::Key_Backtab:  // Shift+Tab
        settings->SetSearchEditorMode(false);
        break;
      case Qt::Key_Escape:
        if (!listClosed) {
          handled = false;
          break;
        }
        settings->CancelFromEdit();
        break;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (!listClosed) {
          handled = false;
          break;
        }
        if (settings->FilterEnabled())
          settings->ApplyFromEdit();
        else
          settings->CancelFromEdit();
        break;
      case Qt::Key_Backspace:
        handled = false;
        // Only a Backspace that takes a character away changes the text and so applies the
        // filter: on an empty edit the mark would wait for the next change, a paste.
        if (settings->FilterOnTyping && settings->FilterEnabled() && !(shift & (Qt::ControlModifier | Qt::AltModifier)) &&
            (SelLength() > 0 || SelStart() > 0))
          pendingFilter_ = true;
        break;
      default:
        handled = false;
        break;
    }
  });
  if (handled || !alive) {
    key = 0;
    return;
  }
  TDBComboBoxX::KeyDown(key, shift);
}

void TNavFindEditX::KeyPress(QChar& key) {
  TDBGridSearchPanelX* settings = panel_->Settings();
  if (key == QLatin1Char('\t')) {
    key = QChar();
    return;
  }
  if (settings->FilterOnTyping && settings->FilterEnabled() && key.unicode() > 0x20) pendingFilter_ = true;
  TDBComboBoxX::KeyPress(key);
}

bool TNavFindEditX::BodyEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Drop:
      // Input taken in the same turn as a menu's change comes after that change's handling.
      if (menuChangeQueued_) {
        const QPointer<TNavFindEditX> alive(this);
        TakeMenuChange();
        if (!alive) return true;
      }
      break;
    default:
      break;
  }
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonRelease:  // the middle button's paste
    case QEvent::Drop: {
      if (inputInBody_) break;
      const QPointer<TNavFindEditX> alive(this);
      TakeInput([&] {
        if (!TDBComboBoxX::BodyEvent(event) && alive) static_cast<QObject*>(Body())->event(event);
      });
      return true;
    }
    case QEvent::InputMethod: {
      // Committed text goes the typed characters' way, so filtering on typing sees it too. A
      // character's filter may free the grid and this edit with it: the rest goes nowhere.
      const QPointer<TNavFindEditX> alive(this);
      const ScopedFlagX typing(committing_, [&alive] { return !alive.isNull(); });
      const auto& input = static_cast<const QInputMethodEvent&>(*event);
      if (!IsPlainCommit(input) || input.commitString().isEmpty()) return TDBComboBoxX::BodyEvent(event);
      for (const auto& key : TypedKeyEvents(input.commitString())) {
        QApplication::sendEvent(Body(), key.get());
        if (!alive) break;
      }
      return true;
    }
    case QEvent::MouseButtonPress:
      panel_->Settings()->SetSearchEditorMode(true);
      break;
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
      const bool result = TDBComboBoxX::BodyEvent(event);
      UpdateColors(event->type() == QEvent::Enter || event->type() == QEvent::FocusIn);
      // The panel's fill follows the edit's focus.
      panel_->update();
      return result;
    }
    default:
      break;
  }
  return TDBComboBoxX::BodyEvent(event);
}

bool TNavFindEditX::ChangedWhileHeld(const std::function<void()>& input) {
  // What a change of the text runs (the search, the filter clearing the selection) may free the
  // grid and this edit with it: not inside the body's own change, which Qt goes on with, but
  // once the body has taken the input.
  const QPointer<TNavFindEditX> alive(this);
  {
    const ScopedFlagX inBody(inputInBody_, [&alive] { return !alive.isNull(); });
    input();
  }
  return alive && std::exchange(changedInInput_, false);
}

void TNavFindEditX::TakeInput(const std::function<void()>& input) {
  if (ChangedWhileHeld(input)) panel_->EditTextChanged();
}

void TNavFindEditX::MenuChange(const std::function<void()>& change) {
  if (inputInBody_) {
    change();
    return;
  }
  // The menu, a child of the body, is still at its click, which Qt goes on with after the
  // change: what the change runs, which may free the grid and the menu with it, comes once the
  // click is done.
  if (!ChangedWhileHeld(change)) return;
  menuChangeQueued_ = true;
  QMetaObject::invokeMethod(this, [this] { TakeMenuChange(); }, Qt::QueuedConnection);
}

void TNavFindEditX::TakeMenuChange() {
  if (std::exchange(menuChangeQueued_, false)) GuardedCall([&] { panel_->EditTextChanged(); });
}

void TNavFindEditX::ClearUndo() {
  QLineEdit* line = LineBody();
  if (!line || !line->isUndoAvailable()) return;
  // Setting the same text empties the history; nobody hears of it.
  const QSignalBlocker quiet(line);
  const int caret = line->cursorPosition();
  line->setText(line->text());
  line->setCursorPosition(caret);
}

void TNavFindEditX::UpdateColors(bool entering) {
  const QColor window = ToQColor(clWindow);
  const bool hot = Body()->underMouse() || Body()->hasFocus() || entering;
  if (hot) {
    SetColor(window);
    if (entering) {
      QPalette p = palette();
      p.setColor(QPalette::Text, ToQColor(clWindowText));
      setPalette(p);
    }
    return;
  }
  const QColor parent = panel_->palette().color(QPalette::Window);
  SetColor(ToQColor(MixColorsX(FromQColor(parent), FromQColor(window), 170)));
}

// ---- the panel control ------------------------------------------------------------------------------------------------

TDBGridSearchPanelControlX::TDBGridSearchPanelControlX(TDBGridSearchPanelX* settings, QWidget* parent)
    : QWidget(parent), settings_(settings) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  edit_ = new TNavFindEditX(this);
  edit_->OnChange = [this](TCustomDBEditX*) { EditTextChanged(); };
  static const char* const kHints[] = {"Show records where the text is found", "Find next", "Find prev",
                                       "Show find options"};
  for (int id = 0; id < 4; ++id) {
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(QString::fromLatin1(kHints[id]));
    button->setObjectName(QStringLiteral("FindButton%1").arg(id));
    connect(button, &QToolButton::clicked, this, [this, id] { GuardedCall([&] { BtnClick(id); }); });
    buttons_[size_t(id)] = button;
  }
  UpdateButtonsAndImages();
  UpdateFilterButton();
  resize(200, GetPanelHeight());
}

int TDBGridSearchPanelControlX::GetPanelHeight() const {
  return QFontMetrics(edit_->font()).height() + (inScrollBarPanel_ ? 0 : 2) + 3 + 7;
}

void TDBGridSearchPanelControlX::SetInScrollBarPanel(bool value) {
  if (inScrollBarPanel_ == value) return;
  inScrollBarPanel_ = value;
  Layout();
}

void TDBGridSearchPanelControlX::UpdateButtonsAndImages() {
  TDBGridXRes& res = TDBGridXRes::Instance();
  const int glyphs[] = {sgFilterNotAppliedX, sgFindNextX, sgFindPriorX, sgFindOptionsX};
  for (int id = 1; id < 4; ++id) buttons_[size_t(id)]->setIcon(QIcon(res.Glyphs(false).Image(glyphs[id])));
  const bool filter = settings_->FilterEnabled();
  if (buttons_[0]->isVisibleTo(this) != filter) {
    buttons_[0]->setVisible(filter);
    Layout();
  }
  // The options button has nothing to offer.
  buttons_[3]->setVisible(false);
}

void TDBGridSearchPanelControlX::UpdateFilterButton() {
  TDBGridXRes& res = TDBGridXRes::Instance();
  QToolButton* filter = buttons_[0];
  if (edit_->TextApplied) {
    filter->setIcon(QIcon(res.Glyphs(false).Image(sgFilterActiveX)));
    filter->setToolTip(QStringLiteral("Cancel filter and clear the search text"));
    edit_->ClearUndo();
    filter->setEnabled(settings_->IsSearchEditorActive() || settings_->SearchFilterInstalled());
  } else {
    filter->setIcon(QIcon(res.Glyphs(false).Image(sgFilterNotAppliedX)));
    filter->setToolTip(QStringLiteral("Show records where the text is found"));
    filter->setEnabled(true);
  }
}

void TDBGridSearchPanelControlX::BtnClick(int id) {
  if (!GridDataSet(settings_->Grid())) return;
  // A search's moves run the grid's handlers, which may free the grid and this panel with it.
  const QPointer<TDBGridSearchPanelControlX> alive(this);
  edit_->TakeMenuChange();
  if (!alive) return;
  if (!settings_->IsSearchEditorActive()) settings_->SetSearchEditorMode(true);
  switch (id) {
    case 0:
      if (edit_->TextApplied)
        settings_->CancelFromEdit();
      else
        settings_->ApplyFromEdit();
      break;
    case 1:
      settings_->FindNext();
      if (!alive) return;
      edit_->SetModified(false);
      edit_->ClearUndo();
      break;
    case 2:
      settings_->FindPrior();
      if (!alive) return;
      edit_->SetModified(false);
      edit_->ClearUndo();
      break;
    default: break;
  }
}

void TDBGridSearchPanelControlX::EditTextChanged() {
  if (quiet_ || edit_->HoldsChange()) return;
  const QString text = edit_->Text();
  settings_->SetSearchingText(text);
  // The search's moves and applying the filter (which clears the selection) run the grid's
  // handlers, which may free the grid and this panel with it.
  const QPointer<TDBGridSearchPanelControlX> alive(this);
  if (!text.isEmpty() && GridDataSet(settings_->Grid())) settings_->FindAsTyped(kTypeAheadMs);
  if (!alive) return;
  edit_->TextApplied = false;
  if (edit_->TakePendingFilter()) {
    if (text.isEmpty())
      settings_->CancelFromEdit();
    else
      settings_->ApplyFromEdit();
    if (!alive) return;
  }
  UpdateFilterButton();
}

void TDBGridSearchPanelControlX::Layout() {
  // Everything sits in the client, inside the 1-pixel frame.
  const QRect client = rect().adjusted(1, 1, -1, -1);
  const int side = std::max(1, client.height() - 1);
  int right = client.width() - 3;
  for (int id = 3; id >= 0; --id) {
    QToolButton* b = buttons_[size_t(id)];
    if (!b->isVisibleTo(this)) continue;
    right -= side;
    b->setGeometry(client.left() + right, client.top(), side, side);
  }
  const int editWidth = std::max(10, right - 4 - 3);
  if (inScrollBarPanel_)
    edit_->setGeometry(client.left() + 3, client.top(), editWidth, client.height());
  else
    edit_->setGeometry(client.left() + 3, client.top() + 3, editWidth, std::max(1, client.height() - 7));
  if (layoutDirection() == Qt::RightToLeft) {
    // Buttons on the left, the edit after them.
    for (QWidget* child : {static_cast<QWidget*>(edit_), static_cast<QWidget*>(buttons_[0]),
                           static_cast<QWidget*>(buttons_[1]), static_cast<QWidget*>(buttons_[2]),
                           static_cast<QWidget*>(buttons_[3])}) {
      const QRect r = child->geometry();
      child->move(width() - r.right() - 1, r.top());
    }
  }
}

void TDBGridSearchPanelControlX::resizeEvent(QResizeEvent*) { Layout(); }

void TDBGridSearchPanelControlX::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The buttons change sides with the direction, also when the size stays.
  if (event->type() == QEvent::LayoutDirectionChange) Layout();
}

void TDBGridSearchPanelControlX::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  TCustomDBGridX* grid = settings_->Grid();
  QColor top = grid ? grid->Resolve(grid->Color()) : palette().base().color();
  QColor bottom = grid ? grid->Resolve(grid->FixedColor()) : palette().button().color();
  if (edit_->hasFocus() && grid) {
    // Searching: the style's lightened mix of the data colour and the highlight.
    const TColor highlight = FromQColor(palette().highlight().color());
    const TColor mix = grid->Style() ? grid->Style()->GetHighlightMixColor(grid->Color(), highlight, true)
                                     : MixAndLightenColorsX(grid->Color(), highlight, true);
    top = bottom = grid->Resolve(mix);
  }
  // The frame, then the client inside it.
  painter.setPen(kPanelFrame);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  const QRect client = rect().adjusted(1, 1, -1, -1);
  QRect fill = client;
  // Above the titles the last row and column carry the grid's line.
  if (!inScrollBarPanel_) fill.adjust(0, 0, -1, -1);
  QLinearGradient gradient(0, fill.top(), 0, fill.bottom() + 1);
  gradient.setColorAt(0, top);
  gradient.setColorAt(1, bottom);
  painter.fillRect(fill, gradient);
  if (!inScrollBarPanel_ && grid && client.isValid()) {
    painter.setPen(grid->Resolve(grid->GridLineParams().GetActualDarkColor()));
    painter.drawLine(client.left(), client.bottom(), client.right(), client.bottom());
    painter.drawLine(client.right(), client.top(), client.right(), client.bottom());
  }
}

}  // namespace velmora::grid

// The cell editor's drop-downs: opening and closing the pick list, the calendar and the
// calculator and writing the chosen value into the cell; the recent-values box; the list
// source's filter; and drop-down forms opened from the editor's buttons.
#include "grid/base/axis/axis_inplace_edit.h"

#include "grid/base/axis/axis_grid.h"
#include "grid/base/axis/grid_line_params.h"
#include "grid/base/axis/lookup_data.h"
#include "grid/base/axis/popup_data_list.h"
#include "grid/base/edits/calculator.h"
#include "grid/base/edits/drop_down_form_intf.h"
#include "grid/base/tools/drop_down_form_params.h"
#include "grid/base/tools/drop_down_placement.h"
#include "grid/base/tools/dyn_vars.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/edit_buttons.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/mru_list.h"
#include "grid/base/tools/mru_listbox.h"
#include "grid/base/tools/popup_listbox.h"
#include "grid/base/tools/popup_month_calendar.h"
#include "grid/base/tools/scoped_flag.h"
#include "grid/base/tools/size_grip.h"
#include "grid/base/tools/extra_row.h"
#include "grid/base/tools/value_helpers.h"

#include "data/data_source.h"
#include "data/dataset.h"
#include "data/field.h"
#include "foundation/text/format.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollBar>

#include <cmath>

namespace velmora::grid {
namespace {

// Extra height of a pick list beyond its rows: its frame.
constexpr int kPickListFrameHeight = 4;

// What one opening of a drop-down form remembers beyond the edit's: the column and the edit
// button that opened it, held weakly as the form may outlive both.
class AxisFormSysParams : public TEditControlDropDownFormSysParamsX {
 public:
  WeakRef<TAxisBarX> Column;
  WeakRef<TEditButtonX> Button;
  bool FromButton = false;
};

}  // namespace

TPopupListboxX* TDBAxisGridInplaceEdit::GetPickListBox() {
  if (!pickListBox_) {
    pickListBox_ = new TPopupListboxX(this);
    pickListBox_->setParent(this, pickListBox_->windowFlags());
    pickListBox_->hide();
    pickListBox_->installEventFilter(this);
    pickListBox_->OnMouseUp = [this](TPopupListboxX* list, Qt::MouseButton button, const QPoint& pos) {
      if (button == Qt::LeftButton && listVisible_) CloseUp(list->viewport()->rect().contains(pos));
    };
    // Item i shows image i.
    pickListBox_->OnGetImageIndex = [](QObject*, int, int&) {};
    pickListBox_->SetItemHeight(pickListBox_->GetTextHeight());
  }
  return pickListBox_;
}

TPopupMonthCalendarX* TDBAxisGridInplaceEdit::GetCalendar() {
  if (!calendar_) {
    calendar_ = new TPopupMonthCalendarX(this);
    calendar_->hide();
    calendar_->installEventFilter(this);
    // The keys of its parts pass here too, for the window's mnemonics.
    for (QWidget* part : calendar_->findChildren<QWidget*>()) part->installEventFilter(this);
  }
  return calendar_;
}

TPopupCalculatorX* TDBAxisGridInplaceEdit::GetCalculator() {
  if (!calculator_) {
    calculator_ = new TPopupCalculatorX(this);
    calculator_->setParent(this, calculator_->windowFlags());
    calculator_->SetOwnerCombo(this);
    calculator_->hide();
    calculator_->installEventFilter(this);
    for (QWidget* part : calculator_->findChildren<QWidget*>()) part->installEventFilter(this);
  }
  return calculator_;
}

TMRUListboxX* TDBAxisGridInplaceEdit::GetMRUListBox() {
  if (!mruListBox_) {
    mruListBox_ = new TMRUListboxX(this);
    mruListBox_->setParent(this, mruListBox_->windowFlags());
    mruListBox_->SetSorted(true);
    mruListBox_->hide();
    mruListBox_->installEventFilter(this);
    mruListBox_->OnMouseUp = [this](TPopupListboxX* list, Qt::MouseButton button, const QPoint& pos) {
      if (button == Qt::LeftButton && MRUList() && MRUList()->DroppedDown)
        CloseMRUList(list->viewport()->rect().contains(pos));
    };
  }
  return mruListBox_;
}

// ---- opening ------------------------------------------------------------------------------------------

void TDBAxisGridInplaceEdit::DropDown() {
  if (listVisible_ || !activeList_) return;
  TAxisBarX* column = GetColumn();
  if (!column) return;
  QWidget* list = activeList_;
  IPopupDataListX* dataList = ActiveDataList();
  if (dataList && !GetColumnListDataSetX(column)) return;
  listClosedOverCell_ = false;
  list->resize(width(), list->height());
  Field* field = column->GetField();
  if (dataList) {
    PrepareDataList(*dataList, *column);
  } else if (list == calendar_) {
    QDate date = QDate::currentDate();
    const QString text = Text().trimmed();
    QDateTime read;
    if (!text.isEmpty() && ParseDateTimeText(NormalizeDateTimeText(text), read)) {
      date = read.date();
    } else if (!text.isEmpty() && field && field->AsDateTime() != 0) {
      date = day_number::ToDate(field->AsDateTime());
    }
    calendar_->SetDate(date);
    calendar_->resize(calendar_->minimumSizeHint().expandedTo(calendar_->sizeHint()));
  } else if (list == calculator_) {
    double value = 0;
    const QString text = Text();
    if (text.trimmed().isEmpty() || !TextToFloat(text, value)) value = 0;
    calculator_->SetValue(text.trimmed().isEmpty() ? Variant(0) : Variant(value));
    calculator_->SetFlat(axisGrid_->Flat());
    if (QLineEdit* line = LineBody()) line->deselect();
  } else if (list == pickListBox_) {
    TPopupListboxX* box = pickListBox_;
    QPalette p = box->palette();
    p.setColor(QPalette::Base, palette().color(QPalette::Base));
    box->setPalette(p);
    box->setFont(font());
    box->SetItemHeight(box->GetTextHeight());
    const QStringList& picks = column->PickList();
    QStringList items = picks;
    if (column->HasKeyItems()) items = picks.mid(0, std::min(picks.size(), column->KeyList().size()));
    box->SetItems(items);
    const int rows = int(column->DropDownRows);
    const int count = int(items.size());
    const int height = (count < rows ? count : rows) * box->ItemHeight() + kPickListFrameHeight;
    int boxWidth = column->DropDownWidth() > 0 ? column->DropDownWidth() : width();
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const QString& item : items) widest = std::max(widest, metrics.horizontalAdvance(item));
    // The rows' width is what stays of the list beside its frame and, when the items outnumber
    // the rows, its scroll bar: the widest item fits there.
    const int chrome = box->GetBorderHeight() + (count > rows ? VerticalScrollBarWidthX() : 0);
    boxWidth = std::max(boxWidth, widest + 4 + chrome);
    box->resize(boxWidth, height);
    int selected = -1;
    // Without case, as the column's own lookups compare.
    if (field && !field->IsNull())
      selected = IndexOfTextInStringsX(column->HasKeyItems() ? picks : items, Text(), itoIgnoreCaseX);
    box->SetItemIndex(selected);
  }
  CloseMRUList(false);
  list->move(PlaceDropDownUnderControlX(this, list, layoutDirection() == Qt::RightToLeft ? 1 : 0));
  if (list == pickListBox_) {
    pickListBox_->SizeGrip()->setVisible(column->DropDownSizing());
    pickListBox_->SetOwnerButton(FirstVisibleControl());
  }
  if (dataList) {
    if (TSizeGripX* grip = dataList->SizeGrip()) grip->setVisible(column->DropDownSizing());
    dataList->SetAutoFitColWidths(column->DropDownBox().AutoFitColWidths);
  }
  list->show();
  if (dataList && column->DropDownWidth() < 0) {
    // Its client area, known once it shows (with or without a vertical bar), holds all the
    // columns.
    if (const auto* scrolled = qobject_cast<const QAbstractScrollArea*>(list)) {
      const int grow = dataList->GetColumnsWidth() - scrolled->viewport()->width();
      if (grow != 0) {
        list->resize(std::max(list->width() + grow, width()), list->height());
        list->move(PlaceDropDownUnderControlX(this, list, layoutDirection() == Qt::RightToLeft ? 1 : 0));
      }
    }
  }
  if (list == pickListBox_) pickListBox_->SetSizeChanged(false);
  if (dataList) dataList->SetResizedByUser(false);
  listVisible_ = true;
  droppedFor_ = WeakRef<TAxisBarX>(column);
  droppedForField_ = column ? column->FieldName() : QString();
  update();
  if (Body()) Body()->setFocus(Qt::OtherFocusReason);
  if (TEditButtonControlX* first = FirstVisibleControl()) first->SetAlwaysDown(true);
  listDropped_ = true;
}

// ---- closing ------------------------------------------------------------------------------------------

void TDBAxisGridInplaceEdit::CloseUp(bool accept) {
  if (!axisGrid_ || axisGrid_->GetSelectedIndex() < 0) return;
  if (activeList_ && activeList_->isAncestorOf(QApplication::focusWidget()) && Body()) Body()->setFocus();
  if (!listVisible_) return;
  if (TEditButtonControlX* first = FirstVisibleControl()) first->SetAlwaysDown(false);
  if (LockCloseUp) return;
  TAxisBarX* column = GetColumn();
  // The list's choice belongs to the cell it was opened for: with its column deleted meanwhile,
  // another column's cell is under the editor (one made anew for the same field is the same).
  if (!droppedFor_.Is(column) && (droppedFor_ || !column || column->FieldName() != droppedForField_)) accept = false;
  QWidget* list = activeList_;
  Variant chosen = Variant::Null();
  int pickIndex = -1;
  IPopupDataListX* dataList = ActiveDataList();
  bool listHasSelection = false;
  QString listText;
  if (dataList) {
    chosen = dataList->KeyValue();
    listHasSelection = dataList->LocateKey() || dataList->SpecRowSelected();
    listText = dataList->SelectedItemText();
    // A key no list record has (one that was never listed, or whose record went while the list
    // showed) is no choice: the cell keeps what it holds or what was typed.
    if (!listHasSelection) accept = false;
    // The user's size is the column's from now on.
    if (column && dataList->ResizedByUser()) {
      column->DropDownRows = unsigned(dataList->ListRowCount());
      column->SetDropDownWidth(list->width());
    }
    // So are the special row's texts as the list moved them.
    if (column && specRowChanged_) column->DropDownSpecRow().SetCellsText(dataList->SpecRowCellsText());
  } else if (list && list == pickListBox_) {
    pickIndex = pickListBox_->ItemIndex();
    if (pickIndex >= 0) {
      chosen = column && column->HasKeyItems() && pickIndex < column->KeyList().size()
                   ? Variant(column->KeyList().at(pickIndex))
                   : Variant(pickListBox_->ItemText(pickIndex));
    }
    // The user's size is the column's from now on.
    if (column && pickListBox_->SizeChanged() && pickListBox_->ItemHeight() > 0) {
      column->DropDownRows = unsigned(pickListBox_->viewport()->height() / pickListBox_->ItemHeight());
      column->SetDropDownWidth(pickListBox_->width());
    }
  }
  // Closed before it hides, so the hide is not taken for one from outside.
  listDropped_ = false;
  listVisible_ = false;
  // The hidden list hands the keyboard back also when writing the choice raises: the editor
  // keeps it, or the activation going back would be taken for leaving the cell, which writes
  // the refused choice again.
  QPointer<TDBAxisGridInplaceEdit> self(this);
  const bool popupList = list && list->windowType() == Qt::Popup;
  const auto refocus = qScopeGuard([self, popupList] {
    if (!self || !self->axisGrid_ || !self->axisGrid_->isVisible() || self->axisGrid_->Destroying()) return;
    // A list that is no popup leaves the keyboard to the window: the focus gone on to another
    // control of the window (a click there, its mnemonic) closed it, and stays there.
    const QWidget* focus = QApplication::focusWidget();
    if (!popupList && focus && focus->window() == self->axisGrid_->window() && focus != self->axisGrid_ &&
        !self->axisGrid_->isAncestorOf(focus))
      return;
    // Run while a refusal may be on its way out: nothing the focus change raises may leave here.
    GuardedCall([&] {
      // The editor keeps the keyboard while it shows; otherwise the grid takes it.
      if (self->isVisible() && self->Body()) self->Body()->setFocus(Qt::OtherFocusReason);
      else self->axisGrid_->setFocus(Qt::OtherFocusReason);
    });
  });
  if (list) list->hide();
  listClosedOverCell_ = isVisible();
  if (dataList) {
    dataList->SetAutoFitColWidths(false);
    dataList->SetListDataSet(nullptr);
  }
  update();
  // The record's edit start and the choice's write may free the grid, this editor and the
  // column with it, or the column alone.
  const WeakRef<TAxisBarX> columnAlive(column);
  const auto gone = [&] { return !self || !columnAlive; };
  if (column && accept) {
    if (dataList) {
      WriteDataListChoice(*column, chosen, listHasSelection, listText);
    } else if (list == calendar_) {
      if (column->CanModify(true) && !gone() && axisGrid_->CanModifyCellData()) {
        Field* field = column->GetField();
        double time = 0;
        if (field) {
          QDateTime current;
          if (ParseDateTimeText(NormalizeDateTimeText(field->Text()), current)) {
            const double days = day_number::FromDateTime(current);
            time = days - std::floor(days);
          }
        }
        const QDate date = calendar_->Date();
        const double value = day_number::FromDate(date) + time;
        column->UpdateDataValues(DateText(date), Variant::FromDateTime(value), false);
        if (gone()) return;
        SetText(GetColumnEditTextX(column));
        SelectAll();
      }
    } else if (list == calculator_) {
      if (column->CanModify(true) && !gone() && axisGrid_->CanModifyCellData()) {
        const Variant value = calculator_->GetValue();
        const bool number = value.type() == Variant::Type::Int || value.type() == Variant::Type::Double ||
                            value.type() == Variant::Type::Currency;
        if (number) {
          const QString text = FloatToText(value.TryToDouble().value_or(0));
          SetText(text);
          axisGrid_->SetGridEditText(text);
          SelectAll();
          axisGrid_->UpdateData();
        }
      }
    } else if (list && !chosen.IsEmpty() && axisGrid_->CanModifyCellData()) {
      const QString text =
          column->HasKeyItems() && pickIndex >= 0 ? pickListBox_->ItemText(pickIndex) : chosen.ToString();
      SetText(text);
      axisGrid_->SetGridEditText(text);
      UpdateImageIndex();
      axisGrid_->UpdateData();
    }
  } else if (list == pickListBox_ || dataList) {
    SetText(axisGrid_->EditText());
    if (dataList && column && column->DropDownBox().ListSourceAutoFilter && column->DropDownBox().ListSource())
      ApplyListSourceFilter(QString());
  }
}

// ---- the data list ------------------------------------------------------------------------------------

IPopupDataListX* TDBAxisGridInplaceEdit::ActiveDataList() const {
  return IsDataListStyle() && activeList_ ? dynamic_cast<IPopupDataListX*>(activeList_.data()) : nullptr;
}

void TDBAxisGridInplaceEdit::PrepareDataList(IPopupDataListX& list, TAxisBarX& column) {
  DataSet* ds = GetColumnListDataSetX(&column);
  QWidget* window = list.ListWidget();
  QPalette p = window->palette();
  p.setColor(QPalette::Base, palette().color(QPalette::Base));
  window->setPalette(p);
  window->setFont(font());
  list.SetSpecRow(column.DropDownSpecRow());
  int rows = int(column.DropDownRows);
  // An empty list drops down one row high (the list takes no fewer).
  if (ds->IsSequenced() && ds->RecordCount() < rows) rows = ds->RecordCount();
  list.SetRowCount(rows);
  list.SetShowTitles(column.DropDownShowTitles());
  const bool listSource = editStyle_ == esListSourceX || editStyle_ == esAltListSourceX;
  if (listSource) {
    const QString name = column.GetDropDownListFieldName();
    list.SetKeyFieldNames(name);
    list.SetListFieldIndex(0);
    list.SetListFieldNames(column.DropDownBox().ListFieldNames.isEmpty() ? name : column.DropDownBox().ListFieldNames);
  } else {
    list.SetKeyFieldNames(column.LookupParams().GetLookupKeyFieldNames());
    list.SetListFieldIndex(0);
    list.SetListFieldNames(column.LookupDisplayFields().isEmpty() ? column.LookupParams().GetLookupDisplayFieldName()
                                                                   : column.LookupDisplayFields());
  }
  list.SetAutoFitColWidths(false);
  list.SetUseMultiTitle(column.DropDownBox().UseMultiTitle);
  list.SetTitleSortMarkerStyle(axisGrid_->GetSortMarkerStyle());
  list.SetListDataSet(ds);
  int listWidth = window->width();
  if (column.DropDownWidth() < 0) listWidth = list.GetColumnsWidth() + (window->width() - list.DataRect().width());
  else if (column.DropDownWidth() == 0) listWidth = width();
  else listWidth = column.DropDownWidth();
  window->resize(std::max(listWidth, width()), window->height());
  list.SetKeyValue(axisGrid_->EditValue());
  specRowChanged_ = false;
  QPointer<TDBAxisGridInplaceEdit> self(this);
  list.OnSpecRowChanged = [self] {
    if (self) self->specRowChanged_ = true;
  };
}

void TDBAxisGridInplaceEdit::WriteDataListChoice(TAxisBarX& column, const Variant& chosen, bool hasSelection,
                                                 const QString& listText) {
  const bool listSource = editStyle_ == esListSourceX || editStyle_ == esAltListSourceX;
  std::vector<Field*> keys = column.LookupParams().GetKeyFields();
  if (listSource) keys = column.GetField() ? std::vector<Field*>{column.GetField()} : std::vector<Field*>{};
  // A record that refuses the change, by answering no or by raising, holds nothing of the
  // choice: the cell shows what it holds.
  const auto showStored = [this, &column] {
    const QString stored = GetColumnEditTextX(&column);
    SetText(stored);
    axisGrid_->SetGridEditText(stored);
    SelectAll();
  };
  TAxisGridDataLinkX& link = axisGrid_->DataLinkX();
  bool editing = false;
  // A handler of the edit's start may free the grid (its window closed), and this editor with it.
  const QPointer<TDBAxisGridInplaceEdit> alive(this);
  try {
    const bool modify = AllFieldsCanModifyX(keys) && axisGrid_->CanModifyCellData() && column.CanModify(true);
    if (!alive) return;
    if (!modify) {
      showStored();
      return;
    }
    editing = link.Edit();
  } catch (...) {
    if (alive) showStored();
    throw;
  }
  if (editing) {
    try {
      link.Modified();
      axisGrid_->SetEditValue(chosen);
      if (hasSelection) axisGrid_->SetGridEditText(listText);
    } catch (...) {
      SetText((column.GetField() ? column.GetField()->Text() : QString()) + QStringLiteral(" "));
      throw;
    }
  }
  if (hasSelection) SetText(listText);
  SelectAll();
  // The write's handler may delete the column, or free the grid with this editor and the column.
  const WeakRef<TAxisBarX> columnAlive(&column);
  {
    // A "not in the list" handler asked for the chosen text may move the focus (a question,
    // its window closed), which must not write the text again, and may free the grid and this
    // editor with it.
    const auto restore = qScopeGuard([&, was = link.InUpdateData()] {
      if (alive) link.SetInUpdateData(was);
    });
    link.SetInUpdateData(true);
    axisGrid_->UpdateData();
  }
  if (!alive || !columnAlive) return;
  // A key of several fields is written field by field, and the editor was reloaded from the
  // half-written key in between: it shows the chosen record's text again.
  if (hasSelection && Text() != listText) {
    SetText(listText);
    SelectAll();
  }
  if (column.DropDownBox().ListSourceAutoFilter && column.DropDownBox().ListSource()) ApplyListSourceFilter(QString());
}

// ---- recent values ------------------------------------------------------------------------------------

bool TDBAxisGridInplaceEdit::FilterMRUItem(const QString& item) {
  const QString text = Text();
  TMRUListX* const mru = MRUList();
  const Qt::CaseSensitivity cs = mru && mru->CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  bool accept = item.left(text.size()).compare(text, cs) == 0;
  if (mru && mru->OnFilterItem) mru->OnFilterItem(TMRUFilterSenderX{mru, GetColumn()}, item, accept);
  return accept;
}

void TDBAxisGridInplaceEdit::UpdateMRUList() {
  TMRUListX* const mru = MRUList();
  if (!mru) return;
  TMRUListboxX* box = GetMRUListBox();
  const bool resized = box->SizeChanged();
  QStringList entries;
  // A key waiting to change the text makes these entries stale.
  if (!mru->FilterItemsTo(entries, [this](const QString& item) { return FilterMRUItem(item); })) {
    CloseMRUList(false);
    return;
  }
  box->SetItems(entries);
  const int rows = std::min(int(entries.size()), mru->Rows());
  const QRect area = GetEditRect();
  const QPoint topLeft = mapToGlobal(area.topLeft());
  const QRect screenArea(topLeft, QSize(area.width(), mapToGlobal(QPoint(0, height())).y() - topLeft.y()));
  const auto place = [&] {
    const int w = mru->DropDownWidth > area.width() ? mru->DropDownWidth : screenArea.width();
    box->resize(w, std::max(rows, 1) * box->ItemHeight() + box->GetBorderHeight());
    box->move(PlaceDropDownWindowX(screenArea, box, 0));
  };
  if (mru->DroppedDown) {
    place();
    box->SetSizeChanged(resized);
    if (entries.isEmpty()) CloseMRUList(false);
    else box->UpdateScrollBar();
    return;
  }
  if (entries.isEmpty()) return;
  QPalette p = box->palette();
  p.setColor(QPalette::Base, palette().color(QPalette::Base));
  box->setPalette(p);
  box->setFont(font());
  box->SetItemHeight(box->GetTextHeight());
  box->SetItemIndex(-1);
  place();
  box->SizeGrip()->show();
  box->show();
  box->UpdateScrollBar();
  mru->DroppedDown = true;
  box->SetSizeChanged(false);
  box->SizeGrip()->OnParentResized = [this](TSizeGripX*) {
    TMRUListX* const list = MRUList();
    if (list && list->DroppedDown && mruListBox_) {
      list->SetRows(mruListBox_->RowCount());
      list->DropDownWidth = mruListBox_->width();
    }
  };
}

void TDBAxisGridInplaceEdit::CloseMRUList(bool accept) {
  TMRUListX* const mru = MRUList();
  if (!mru || !mru->DroppedDown || !mruListBox_) return;
  const bool hadFocus = mruListBox_->hasFocus();
  mru->DroppedDown = false;
  mruListBox_->hide();
  if (hadFocus && Body()) Body()->setFocus();
  if (!accept || ReadOnly()) return;
  // The record's edit start may free the grid, and this editor with it.
  const QPointer<TDBAxisGridInplaceEdit> alive(this);
  if (!axisGrid_->DataLinkX().Edit() || !alive) return;
  const int index = mruListBox_->ItemIndex();
  if (index < 0) return;
  const QString text = mruListBox_->ItemText(index);
  {
    // The taken item is no typing: the box stays closed.
    ScopedFlagX quiet(loading_);
    SetText(text);
  }
  axisGrid_->SetGridEditText(text);
  if (EditHasFocus()) SelectAll();
}

// ---- list source --------------------------------------------------------------------------------------

void TDBAxisGridInplaceEdit::ApplyListSourceFilter(const QString& text) {
  TAxisBarX* column = GetColumn();
  if (!column) return;
  DataSource* source = column->DropDownBox().ListSource();
  // The column's filter handler may free the grid, and this editor with it.
  const QPointer<TDBAxisGridInplaceEdit> alive(this);
  column->ApplyDropDownListFilter(source ? source->GetDataSet() : nullptr, column->GetDropDownListFieldName(), text,
                                  column->DropDownBox().ListSourceAutoFilterType);
  if (!alive) return;
  // A "contains" filter marks the text where it is found in the list.
  if (IPopupDataListX* list = ActiveDataList())
    list->SetFilterHighlightText(column->DropDownBox().ListSourceAutoFilterType == lsftContainsX ? text : QString());
}

// ---- drop-down forms ----------------------------------------------------------------------------------

DropDownFormOpeningX TDBAxisGridInplaceEdit::DropDownFormOpening(TAxisBarX* column, TEditButtonX* button) {
  DropDownFormOpeningX opening;
  opening.opener = this;
  opening.params = button ? &button->DropDownFormParams() : &column->DropDownFormParams();
  opening.button = button;
  opening.dataSet = axisGrid_->DataLinkX().GetDataSet();
  opening.fieldName = column->FieldName();
  opening.text = Text();
  opening.readOnly = column->GetField() && column->GetField()->ReadOnly();
  opening.paramsHeld = [held = WeakRef<TAxisBarX>(column)] { return bool(held); };
  return opening;
}

void TDBAxisGridInplaceEdit::ShowDropDownForm(TEditButtonX* button, TEditButtonControlX* sender, bool& handled) {
  TAxisBarX* column = GetColumn();
  if (!column) return;
  if (TEditButtonControlX* main = ButtonControl(0); main && main->AlwaysDown()) return;
  const void* key = button ? static_cast<const void*>(button) : static_cast<const void*>(column);
  // The press that closed a form (the form lost its activation to this button) must not open
  // it again.
  if (dropDownFormState_ == 0 && formClosed_.Waiting() && formClosedKey_ == key) {
    handled = true;
    return;
  }
  auto sysParams = std::make_unique<AxisFormSysParams>();
  sysParams->Column = WeakRef<TAxisBarX>(column);
  sysParams->Button = WeakRef<TEditButtonX>(button);
  sysParams->FromButton = button != nullptr;
  bool madeForOpening = false;
  QWidget* form = OpenDropDownFormX(
      DropDownFormOpening(column, button), std::move(sysParams),
      // Reported with no button, for a button's own form too.
      [this, column](QWidget*& shown, TDynVarsX& vars) {
        if (column->OnOpenDropDownForm) column->OnOpenDropDownForm(axisGrid_, column, nullptr, shown, &vars);
      },
      sender,
      [this, button](QWidget* closed, bool accept, TDynVarsX& vars, TDropDownFormSysParamsX& sys) {
        DropDownFormClosed(button, closed, accept, vars, sys);
      },
      madeForOpening);
  if (!form) return;
  dropDownFormState_ = 0;
  handled = true;
}

void TDBAxisGridInplaceEdit::DropDownFormClosed(TEditButtonX* button, QWidget* form, bool accept,
                                                TDynVarsX& dynParams, TDropDownFormSysParamsX& sysParams) {
  for (const ControlLine& c : controls_) c.control->SetAlwaysDown(false);
  const auto* own = dynamic_cast<const AxisFormSysParams*>(&sysParams);
  TAxisBarX* column = own ? own->Column.get() : GetColumn();
  // The column or its button was freed while the form was open: nothing is left to write to.
  if (own && own->FromButton && !own->Button) column = nullptr;
  if (!column && form) form->hide();
  // The close handler may free the grid (its window closed), and this editor with it.
  const QPointer<TDBAxisGridInplaceEdit> alive(this);
  if (column) {
    const DropDownFormOpeningX opening = DropDownFormOpening(column, button);
    CloseDropDownFormX(
        opening, form, accept, dynParams, own,
        [column](const TDynVarX& var) {
          if (Field* field = column->GetField()) field->SetAsString(var.GetAsString());
        },
        [&] {
          if (column->OnCloseDropDownForm)
            column->OnCloseDropDownForm(axisGrid_, column, nullptr, accept, opening.params->DropDownForm(), &dynParams);
        });
  }
  if (alive) ReportedClose(button);
}

void TDBAxisGridInplaceEdit::ReportedClose(TEditButtonX* button) {
  TAxisBarX* column = GetColumn();
  formClosedKey_ = button ? static_cast<const void*>(button) : static_cast<const void*>(column);
  formClosed_.Post(this);
}

}  // namespace velmora::grid

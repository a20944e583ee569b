// The cell editor's keys, typing and clipboard: keys routed to an open list, the calculator or
// the recent-values box; Delete and Backspace on list cells; typing completed from the list
// dataset or the pick list; paste, cut and clear by the same rules.
#include "grid/base/axis/axis_inplace_edit.h"

#include "grid/base/axis/axis_grid.h"
#include "grid/base/axis/grid_line_params.h"
#include "grid/base/axis/lookup_data.h"
#include "grid/base/axis/popup_data_list.h"
#include "grid/base/edits/committed_text.h"
#include "grid/base/edits/calculator.h"
#include "grid/base/edits/standard_menu.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/edit_buttons.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/mru_list.h"
#include "grid/base/tools/mru_listbox.h"
#include "grid/base/tools/popup_listbox.h"
#include "grid/base/tools/popup_month_calendar.h"
#include "grid/base/tools/scoped_flag.h"
#include "grid/base/tools/extra_row.h"
#include "grid/base/tools/value_helpers.h"
#include "grid/base/tools/window_mnemonic.h"

#include "data/data_source.h"
#include "data/dataset.h"
#include "data/field.h"
#include "foundation/text/format.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QTextBlock>

#include <optional>

namespace velmora::grid {
namespace {

quint16 ShortCutOf(int key, int shift) {
  return KeySequenceToShortCutX(QKeySequence(QKeyCombination(ModifiersOfShiftStateX(shift), Qt::Key(key))));
}

bool IsListKind(TColumnValueKindX kind) {
  return kind == vkLookupX || kind == vkKeyPickListX;
}

// Where the character in front of `pos` starts: both halves of a pair are one character.
int CharacterStartBefore(const QString& text, int pos) {
  if (pos <= 0) return 0;
  if (pos >= 2 && pos <= text.size() && text.at(pos - 1).isLowSurrogate() && text.at(pos - 2).isHighSurrogate())
    return pos - 2;
  return pos - 1;
}

}  // namespace

QString TDBAxisGridInplaceEdit::GetTextWithoutSelection() const {
  const QString text = Text();
  return text.left(SelStart()) + text.mid(SelStart() + SelLength());
}

bool TDBAxisGridInplaceEdit::WriteText() {
  TAxisGridDataLinkX& link = axisGrid_->DataLinkX();
  if (!link.Edit()) return false;
  link.Modified();
  return true;
}

void TDBAxisGridInplaceEdit::SetTextSelected(const QString& text, int typedLength, bool found) {
  SetText(text);
  // The completed part stays selected, the caret at the end.
  if (found && typedLength < text.size()) SetSelection(typedLength, int(text.size()) - typedLength);
  else SetCursorPosition(int(text.size()));
}

void TDBAxisGridInplaceEdit::DataListTakesKey(const Variant& key) {
  // The list's key is what its Enter writes: it follows every change of the cell's key.
  if (IPopupDataListX* list = ActiveDataList(); list && listVisible_) list->SetKeyValue(key);
}

// The list follows the cell: the data list takes its key, the pick list its text.
void TDBAxisGridInplaceEdit::ListFollowsEditValue(TAxisBarX& column) {
  if (ActiveDataList()) DataListTakesKey(axisGrid_->EditValue());
  else if (pickListBox_) pickListBox_->SetItemIndex(column.PickList().indexOf(axisGrid_->EditText()));
}

void TDBAxisGridInplaceEdit::UpdateEditKeyValue() {
  TAxisBarX* column = GetColumn();
  if (!column || !column->CanModify(true)) return;
  axisGrid_->SetGridEditText(Text());
  if (!IsDataListStyle()) return;
  DataSet* list = GetColumnListDataSetX(column);
  const TDBLookupDataX& lookup = column->LookupParams();
  if (list && list->Locate(lookup.GetLookupDisplayFieldName(), Variant(Text()), loCaseInsensitive))
    axisGrid_->SetEditValue(list->FieldValues(lookup.GetLookupKeyFieldNames()));
  else
    axisGrid_->SetEditValue(Variant::Null());
}

// ---- routing ------------------------------------------------------------------------------------------

bool TDBAxisGridInplaceEdit::DoDropDownKeys(int& key, int shift) {
  const bool alt = (shift & ssAltX) != 0;
  // A key the list takes is used up even when the record refuses the choice: the refusal is
  // told here, and the key must not go on to the grid (Enter would leave the cell and tell it
  // again).
  const auto CloseUp = [this](bool accept) { GuardedCall([&] { this->CloseUp(accept); }); };
  if ((key == Qt::Key_Up || key == Qt::Key_Down) && alt) {
    if (listVisible_) CloseUp(true);
    else DropDown();
    key = 0;
    return true;
  }
  if ((key == Qt::Key_Return || key == Qt::Key_Escape) && listVisible_ && !alt && activeList_ != calculator_) {
    TAxisBarX* column = GetColumn();
    if (key == Qt::Key_Return && ActiveDataList() && column && column->OnNotInList) {
      // A text no list record shows is the handler's to add: the list's own record is not taken.
      DataSet* list = GetColumnListDataSetX(column);
      const bool found = list && list->Locate(column->LookupParams().GetLookupDisplayFieldName(), Variant(Text()),
                                              loCaseInsensitive);
      CloseUp(found);
    } else {
      CloseUp(key == Qt::Key_Return);
    }
    key = 0;
    return true;
  }
  // Alt+Enter is a system key, not the list's Enter: it brings no character that the grid
  // would take as its Enter, closing the list untaken with the cell.
  if (key == Qt::Key_Return && alt && listVisible_ && activeList_ != calculator_) {
    key = 0;
    return true;
  }
  if (key == Qt::Key_Return && shift == ssCtrlX && !listVisible_) {
    DropDown();
    key = 0;
    return true;
  }
  return false;
}

bool TDBAxisGridInplaceEdit::RouteKey(QKeyEvent* event) {
  int key = event->key();
  if (key == Qt::Key_Enter) key = Qt::Key_Return;
  const int shift = ShiftStateOfX(event->modifiers());
  const QString text = event->text();
  const QChar ch = text.isEmpty() ? QChar() : text.at(0);
  if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !(shift & (ssCtrlX | ssAltX)) &&
      !axisGrid_->HasOption(goTabs)) {
    // Tab leaves the grid for the next control: an open list closes untaken, as it does when
    // the focus leaves, before the focus goes, or the closing list would hand it back here.
    if (listVisible_) CloseUp(false);
    if (TMRUListX* mru = MRUList(); mru && mru->DroppedDown) CloseMRUList(false);
    return false;
  }
  if (IsPickListStyle() || IsDataListStyle() || IsCalendarStyle() || IsCalculatorStyle()) {
    if (DoDropDownKeys(key, shift)) return true;
    TAxisBarX* column = GetColumn();
    // Only a typed character opens the list: an Alt chord is the window's mnemonic.
    if (!ch.isNull() && ch.unicode() >= 32 && !listVisible_ && column && column->AutoDropDown() &&
        !IsWindowMnemonicX(event->key(), event->modifiers()))
      DropDown();
    if (listVisible_ && activeList_) {
      if (activeList_ == calculator_) {
        // Alt+Enter names no control and is no Enter of the calculator: it leaves the calculator
        // as it is, and no Enter reaches the grid.
        if (IsAltEnterX(key, event->modifiers())) return true;
        // The editing and clipboard keys too: nothing reaches the text behind the calculator.
        if (TPopupCalculatorX::TakesOwnersKey(event)) {
          QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
          // Its Enter writes the result, whose handler may free the grid and this editor.
          const QPointer<TDBAxisGridInplaceEdit> alive(this);
          ScopedFlagX routing(routing_, [&alive] { return bool(alive); });
          QCoreApplication::sendEvent(calculator_, &copy);
          return true;
        }
      }
      const bool noShift = (shift & ssShiftX) == 0;
      const bool ctrl = (shift & ssCtrlX) != 0;
      const bool toList = ((key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Up ||
                            key == Qt::Key_Down) && noShift) ||
                          ((key == Qt::Key_Home || key == Qt::Key_End) && ctrl) ||
                          ((key == Qt::Key_Left || key == Qt::Key_Right) && IsCalendarStyle());
      if (toList && activeList_ != calculator_) {
        QWidget* target = activeList_;
        // The calendar's days are a view inside it; the keys move the day there.
        if (activeList_ == calendar_) {
          if (auto* days = calendar_->findChild<QAbstractItemView*>()) target = days;
        }
        if (activeList_ == pickListBox_) {
          pickListBox_->NavigateByKey(key, event->modifiers());
        } else {
          QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
          ScopedFlagX routing(routing_);
          QCoreApplication::sendEvent(target, &copy);
        }
        if (IPopupDataListX* dataList = ActiveDataList(); dataList && IsDataListStyle()) {
          // Shown only, as in the pick list below.
          const QString item = dataList->SelectedItemText();
          const QSignalBlocker quiet(this);
          if (item != Text()) SetText(item);
        }
        if (IsPickListStyle() && pickListBox_ && pickListBox_->ItemIndex() >= 0) {
          // Shown only: the grid's edit text stays what Esc brings back.
          const QString item = pickListBox_->ItemText(pickListBox_->ItemIndex());
          const QSignalBlocker quiet(this);
          if (item != Text()) SetText(item);
        }
        return true;
      }
    }
  }
  if (TMRUListX* mru = MRUList(); mru && mru->DroppedDown && mruListBox_) {
    const bool alt = (shift & ssAltX) != 0;
    const bool ctrl = (shift & ssCtrlX) != 0;
    if (((key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Up || key == Qt::Key_Down) && !alt) ||
        ((key == Qt::Key_Home || key == Qt::Key_End) && ctrl)) {
      mruListBox_->NavigateByKey(key, event->modifiers());
      return true;
    }
    // Alt+Enter is no Enter of the box: it leaves the box as it is, and no Enter reaches the grid.
    if (IsAltEnterX(key, event->modifiers())) return true;
    // Ctrl+Enter's character is a line feed, not the box's Enter.
    if ((key == Qt::Key_Return && !(shift & ssCtrlX)) || key == Qt::Key_Escape) {
      CloseMRUList(key == Qt::Key_Return);
      return true;
    }
  }
  return false;
}

bool TDBAxisGridInplaceEdit::eventFilter(QObject* watched, QEvent* event) {
  if (WrapBody() && watched == WrapBody()->viewport() && axisGrid_) {
    if (event->type() == QEvent::ContextMenu) return EditContextMenu(static_cast<QContextMenuEvent*>(event));
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) return RefuseDrag(event);
    if (event->type() == QEvent::Drop) return EditDrop(static_cast<QDropEvent*>(event)) || RefuseDrag(event);
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
      // The wrapped text leaves the right button untaken, and passed on to the grid under the
      // editor it would close the editor before the menu the button opens: the one-line text
      // takes it, so does this one.
      event->accept();
      return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
      // The wrapped text's double-clicks come to its viewport, past the body: the grid hears them
      // and the value steps here. The text still selects its word, unless the grid went.
      if (DblClickToGridAndStep(static_cast<QMouseEvent*>(event)->modifiers())) return false;
      event->accept();
      return true;
    }
    if (event->type() == QEvent::MouseButtonRelease)
      return PasteSelection(static_cast<QMouseEvent*>(event), WrapBody()->viewport());
    if (event->type() == QEvent::MouseButtonPress) {
      auto* press = static_cast<QMouseEvent*>(event);
      if (PressCompletesDoubleClick(press)) {
        // With the press that opened the editor it makes a double-click, as on the one-line text:
        // handled as the wrapped text's own ones are, above.
        QMouseEvent twice(QEvent::MouseButtonDblClick, press->position(), press->scenePosition(),
                          press->globalPosition(), press->button(), press->buttons(), press->modifiers(),
                          press->pointingDevice());
        twice.setTimestamp(press->timestamp());
        QCoreApplication::sendEvent(watched, &twice);
        event->accept();
        return true;
      }
      return TakeMiddlePress(press);
    }
    if (event->type() == QEvent::MouseMove) FollowPointer(WrapBody()->viewport(), static_cast<QMouseEvent*>(event));
    if (event->type() == QEvent::CursorChange) CursorChangedUnderArrow(WrapBody()->viewport());
  }
  if (auto* control = qobject_cast<TEditButtonControlX*>(watched); control && axisGrid_) {
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
         event->type() == QEvent::MouseButtonDblClick) &&
        static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
      // The button acts on the left button only and leaves the others untaken: passed on to the
      // grid under the editor, they would close the editor.
      event->accept();
      return true;
    }
    bool used = false;
    if (event->type() == QEvent::MouseMove)
      GuardedCall([&] { used = EditButtonMouseMove(control, static_cast<QMouseEvent*>(event)); });
    else if (event->type() == QEvent::MouseButtonRelease)
      GuardedCall([&] { used = EditButtonMouseUp(control, static_cast<QMouseEvent*>(event)); });
    if (used) return true;
  }
  const bool popup = watched && (watched == pickListBox_ || watched == calendar_ || watched == mruListBox_);
  if (popup && event->type() == QEvent::Hide) {
    // A list closed from outside (a press beside it): the editor's state follows. The calendar
    // reports its own close.
    GuardedCall([&] {
      if (watched == pickListBox_ && watched == activeList_ && listVisible_) CloseUp(false);
      else if (TMRUListX* mru = MRUList(); watched == mruListBox_ && mru && mru->DroppedDown) CloseMRUList(false);
    });
  }
  if (event->type() == QEvent::KeyPress && watched->isWidgetType() && Body() &&
      IsOwnPopupWindow(static_cast<QWidget*>(watched)->window())) {
    // The window's mnemonic, kept from the window's shortcuts by the drop-down holding the
    // keyboard: the drop-down closes untaken, as a click on the mnemonic's control closes it,
    // and the key goes to the window again.
    auto* press = static_cast<QKeyEvent*>(event);
    // Alt+Enter names no control: it goes to the list, which leaves it alone.
    if (IsWindowMnemonicX(press->key(), press->modifiers()) && !IsAltEnterX(press->key(), press->modifiers())) {
      GuardedCall([this] {
        if (listVisible_) CloseUp(false);
        if (TMRUListX* mru = MRUList(); mru && mru->DroppedDown) CloseMRUList(false);
      });
      QKeyEvent again(QEvent::KeyPress, press->key(), press->modifiers());
      if (Body()) QCoreApplication::sendEvent(Body(), &again);
      return true;
    }
  }
  // The calculator closes itself when hidden; its keys are routed like the lists'. So are those
  // of the calendar's days once a click left the focus there: the days would move by them, and
  // what they leave would reach the calendar and be routed a second time.
  const bool calendarDays = calendar_ && qobject_cast<QAbstractItemView*>(watched) &&
                            calendar_->isAncestorOf(static_cast<QWidget*>(watched));
  const bool keysPopup = popup || (watched && watched == calculator_) || calendarDays;
  if (keysPopup && !routing_ && event->type() == QEvent::KeyPress && Body()) {
    // A popup holds the keyboard while it shows; its keys are the editor's to route.
    bool used = false;
    GuardedCall([&] { used = RouteKey(static_cast<QKeyEvent*>(event)); });
    if (!used) QCoreApplication::sendEvent(Body(), event);
    return true;
  }
  return TInplaceEdit::eventFilter(watched, event);
}

void TDBAxisGridInplaceEdit::DblClickNextValue(Qt::KeyboardModifiers modifiers) {
  GuardedCall([&] {
    TAxisBarX* column = GetColumn();
    if (!column || !column->DblClickNextVal()) return;
    // The record's edit start may free the grid, and this editor and the column with it.
    const WeakRef<TAxisBarX> columnAlive(column);
    if (column->CanModify(true) && columnAlive) column->SetNextFieldValue((modifiers & Qt::ShiftModifier) ? -1 : 1);
  });
}

bool TDBAxisGridInplaceEdit::DblClickToGridAndStep(Qt::KeyboardModifiers modifiers) {
  // The grid's handler or the step may free the grid, and this editor with it.
  const QPointer<TDBAxisGridInplaceEdit> alive(this);
  GuardedCall([&] { axisGrid_->DblClick(); });
  if (!alive) return false;
  DblClickNextValue(modifiers);
  return bool(alive);
}

bool TDBAxisGridInplaceEdit::IsOwnShortCut(int key, int shift) {
  TAxisBarX* column = GetColumn();
  const quint16 shortCut = ShortCutOf(key, shift);
  if (!column || shortCut == 0) return false;
  const TSpecRowX& special = column->DropDownSpecRow();
  if (special.Visible() && IsDataListStyle() && special.ShortCut == shortCut) return true;
  for (int i = 0; i < column->EditButtons().Count(); ++i) {
    if (column->EditButtons().EditButtons(i)->ShortCut() == shortCut) return true;
  }
  return false;
}

bool TDBAxisGridInplaceEdit::IsOwnPopupWindow(const QWidget* window) const {
  if (!window || window == this->window()) return false;
  for (const QWidget* popup : {static_cast<const QWidget*>(pickListBox_), static_cast<const QWidget*>(calendar_),
                               static_cast<const QWidget*>(calculator_), static_cast<const QWidget*>(mruListBox_),
                               static_cast<const QWidget*>(activeList_.data())}) {
    if (popup && popup->window() == window) return true;
  }
  return false;
}

bool TDBAxisGridInplaceEdit::BodyEvent(QEvent* event) {
  if (ownBodyKey_) return false;
  if (!axisGrid_) return TInplaceEdit::BodyEvent(event);
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* press = static_cast<QKeyEvent*>(event);
      if (std::exchange(mnemonicClosedList_, false) && IsWindowMnemonicX(press->key(), press->modifiers()) &&
          !press->text().isEmpty()) {
        // No control of the window took it: as over the popups, the key goes on without its letter.
        QKeyEvent again(QEvent::KeyPress, press->key(), press->modifiers());
        QCoreApplication::sendEvent(Body(), &again);
        event->setAccepted(again.isAccepted());
        return true;
      }
      bool used = false;
      GuardedCall([&] { used = RouteKey(press); });
      if (used) {
        event->accept();
        return true;
      }
      break;
    }
    case QEvent::ShortcutOverride: {
      // The lookup list is no popup: the window's mnemonic reaches its control past the cell,
      // and a button it clicks takes no focus that would close the list. The list closes
      // untaken first, as a click on that control closes it.
      auto* press = static_cast<QKeyEvent*>(event);
      mnemonicClosedList_ = false;
      // Closing the list lifts its filter, whose handler may free the grid and this editor; the
      // key goes on to the window's control all the same.
      const QPointer<TDBAxisGridInplaceEdit> alive(this);
      // Enter names no control: Alt+Enter is the list's own key.
      const bool enter = press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter;
      if (listVisible_ && ActiveDataList() && !enter && IsWindowMnemonicX(press->key(), press->modifiers()))
        GuardedCall([&] {
          if (IsOwnShortCut(press->key(), ShiftStateOfX(press->modifiers()))) {
            // The cell's own key before a window control naming the same letter, which would
            // act past the open list.
            press->accept();
            return;
          }
          mnemonicClosedList_ = true;
          CloseUp(false);
        });
      if (!alive) return false;
      break;
    }
    case QEvent::InputMethod:
      return InputMethodCommit(static_cast<QInputMethodEvent*>(event));
    case QEvent::ContextMenu: {
      // A right click beside the text is dropped with its press: it asks for no menu.
      auto* request = static_cast<QContextMenuEvent*>(event);
      if (request->reason() == QContextMenuEvent::Mouse && IsBesideText(request->pos())) {
        request->accept();
        return true;
      }
      if (EditContextMenu(request)) return true;
      break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      // The wrapped text's drags are its viewport's, asked there: one refused there comes up
      // here on its way to the parents, and asking again would tell the refusal twice.
      if (WrapBody()) return false;
      if (event->type() == QEvent::Drop && EditDrop(static_cast<QDropEvent*>(event))) return true;
      break;
    case QEvent::MouseButtonPress:
      if (DropBesideText(static_cast<QMouseEvent*>(event))) {
        // Dropped from the text, it still makes a double-click with the press that opened the
        // editor, which the grid hears.
        if (PressCompletesDoubleClick(static_cast<QMouseEvent*>(event)))
          DblClickToGridAndStep(static_cast<QMouseEvent*>(event)->modifiers());
        return true;
      }
      if (TakeMiddlePress(static_cast<QMouseEvent*>(event))) return true;
      break;
    case QEvent::MouseButtonRelease:
      if (DropBesideText(static_cast<QMouseEvent*>(event))) return true;
      if (PasteSelection(static_cast<QMouseEvent*>(event), Body())) return true;
      break;
    case QEvent::MouseMove:
      FollowPointer(Body(), static_cast<QMouseEvent*>(event));
      break;
    case QEvent::CursorChange:
      CursorChangedUnderArrow(Body());
      break;
    case QEvent::Wheel:
      // The grid does not scroll under an open list.
      if (listVisible_) return true;
      break;
    case QEvent::MouseButtonDblClick: {
      // The grid's double-click handler or the step may free the grid, and this editor with it:
      // the double-click is used up then.
      const QPointer<TDBAxisGridInplaceEdit> alive(this);
      const Qt::KeyboardModifiers modifiers = static_cast<QMouseEvent*>(event)->modifiers();
      if (DropBesideText(static_cast<QMouseEvent*>(event))) {
        DblClickToGridAndStep(modifiers);
        return true;
      }
      const bool consumed = TInplaceEdit::BodyEvent(event);
      if (!alive) return true;
      DblClickNextValue(modifiers);
      return consumed || !alive;
    }
    case QEvent::FocusOut: {
      const bool consumed = TInplaceEdit::BodyEvent(event);
      GuardedCall([&] {
        QWidget* now = QApplication::focusWidget();
        // A list window that was activated on showing hands the activation back; it is no leave.
        const bool toList = ActiveDataList() && QApplication::activeWindow() == activeList_->window();
        if (listVisible_ && activeList_ && now != activeList_ && !(now && activeList_->isAncestorOf(now)) && !toList)
          CloseUp(false);
        else if (TMRUListX* mru = MRUList(); mru && mru->DroppedDown && now != mruListBox_)
          CloseMRUList(false);
        if (axisGrid_->IsFocusInside() != axisGrid_->FocusInside()) axisGrid_->FocusStateChanged();
        // A popup opening over the editor (its own list, the calculator, a menu) takes the focus
        // only while it shows and hands it back: the cell is not left, and a text the field
        // refuses is told when it is.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason) return;
        // A list that closed over the shown cell hands the activation back on its way out, on a
        // loaded desktop only after the key or click that closed it was handled (a refusal told,
        // the cell kept or left): that is no leaving of the cell.
        if (const QWidget* active = QApplication::activeWindow(); listClosedOverCell_ &&
                                                                reason == Qt::ActiveWindowFocusReason &&
                                                                IsOwnPopupWindow(active) && !active->isVisible())
          return;
        TAxisGridDataLinkX& link = axisGrid_->DataLinkX();
        if (!link.InUpdateData()) link.WriteBack();
      });
      return consumed;
    }
    case QEvent::KeyRelease: {
      const QPointer<TDBAxisGridInplaceEdit> alive(this);
      const bool consumed = TInplaceEdit::BodyEvent(event);
      if (!alive) return true;
      // A released Ctrl ends what the open data list gathers under it (sorting by several
      // titles): the list hears it, as the editor keeps the keyboard.
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Control && listVisible_ && IsDataListStyle()) {
        if (IPopupDataListX* list = ActiveDataList()) {
          QKeyEvent copy(QEvent::KeyRelease, key->key(), key->modifiers(), key->text());
          GuardedCall([&] { QCoreApplication::sendEvent(list->ListWidget(), &copy); });
        }
      }
      return consumed;
    }
    case QEvent::FocusIn:
      GuardedCall([&] {
        if (axisGrid_->IsFocusInside() != axisGrid_->FocusInside()) axisGrid_->FocusStateChanged();
      });
      break;
    default:
      break;
  }
  return TInplaceEdit::BodyEvent(event);
}

// ---- key-down -----------------------------------------------------------------------------------------

bool TDBAxisGridInplaceEdit::EditKeyDown(int key, int shift) {
  TAxisBarX* column = GetColumn();
  if (!column) return TInplaceEdit::EditKeyDown(key, shift);
  const TColumnValueKindX kind = column->GetValueDisplayKind();
  if (key == Qt::Key_Return && shift == ssCtrlX && (editStyle_ == esEllipsisX || editStyle_ == esDropDownX)) {
    // The character of Ctrl+Enter is not typed: the key is used up here.
    axisGrid_->EditButtonClick();
    return true;
  }
  const bool limited = column->LimitTextToListValues();
  // Starting the record's edit may free the grid (a handler closed its window), and this editor
  // with it: the key is used up then.
  const QPointer<TDBAxisGridInplaceEdit> alive(this);
  // Delete on a cell held to its list: the whole text goes with the key, a part only where values
  // outside the list are taken.
  const bool listDelete = IsListKind(kind) || (kind == vkPickListX && limited);
  const auto deleteByListRules = [&]() -> bool {
    const int length = int(Text().size());
    if (SelStart() == 0 && SelLength() == length) {
      const bool modify = column->CanModify(true);
      if (!alive) return true;
      if (modify) {
        if (IsDataListStyle()) {
          if (AllFieldsCanModifyX(column->LookupParams().GetKeyFields()) && WriteText()) {
            axisGrid_->SetEditValue(Variant::Null());
            axisGrid_->SetGridEditText(QString());
            SetText(QString());
            DataListTakesKey(Variant::Null());
            if (listVisible_ && column->DropDownBox().ListSourceAutoFilter) ApplyListSourceFilter(QString());
          }
        } else if (IsPickListStyle() && kind == vkKeyPickListX) {
          SetText(QString());
          axisGrid_->SetGridEditText(QString());
        }
      }
      return TInplaceEdit::EditKeyDown(key, shift);
    }
    if (column->OnNotInList) {
      const bool modify = column->CanModify(true);
      if (!alive) return true;
      if (modify) {
        const int caret = SelStart();
        SetText(GetTextWithoutSelection());
        SetCursorPosition(caret);
        UpdateEditKeyValue();
        ListFollowsEditValue(*column);
      }
      return true;
    }
    return true;
  };
  if (key == Qt::Key_Delete && shift == 0 && listDelete && column->CanModify(false)) return deleteByListRules();
  if (key == Qt::Key_Backspace && (kind == vkPickListX || IsListKind(kind) || kind == vkListSourceX)) {
    if (limited) {
      // The caret moves instead of deleting, over a whole character.
      SetCursorPosition(CharacterStartBefore(Text(), SelStart()));
      return true;
    }
    const bool modify = IsListKind(kind) && column->CanModify(true);
    if (!alive) return true;
    if (modify) {
      axisGrid_->DataLinkX().Edit();
      // The selection (a completion) goes, and with it the character in front of it.
      QString text = GetTextWithoutSelection();
      int caret = SelStart();
      if (caret == 0 && SelLength() == 0) return true;
      if (caret > 0) {
        const int start = CharacterStartBefore(text, caret);
        text.remove(start, caret - start);
        caret = start;
      }
      SetText(text);
      SetCursorPosition(caret);
      UpdateEditKeyValue();
      ListFollowsEditValue(*column);
      return true;
    }
  }
  if ((key == Qt::Key_Up || key == Qt::Key_Down) && WordWrap()) {
    if (!axisGrid_->HasOption(goAlwaysShowEditor)) return false;
    QPlainTextEdit* wrap = WrapBody();
    int line = 0;
    int lines = 1;
    if (wrap) {
      const QTextCursor cursor = wrap->textCursor();
      const QTextBlock block = cursor.block();
      const int inBlock = block.layout() ? block.layout()->lineForTextPosition(cursor.positionInBlock()).lineNumber() : 0;
      line = block.firstLineNumber() + std::max(inBlock, 0);
      lines = wrap->document()->lineCount();
    }
    const bool all = SelStart() == 0 && SelLength() == int(Text().size());
    if ((key == Qt::Key_Up && line == 0) || (key == Qt::Key_Down && lines == line + 1) || all)
      return TInplaceEdit::EditKeyDown(key, shift);
    return false;
  }
  const TSpecRowX& special = column->DropDownSpecRow();
  // A row without a shortcut has none: a lone modifier key also reads as shortcut 0.
  if (special.Visible() && IsDataListStyle() && special.ShortCut != 0 && ShortCutOf(key, shift) == special.ShortCut &&
      column->CanModify(false)) {
    if (column->CanModify(true)) {
      const QString text = special.CellText(0);
      SetText(text);
      axisGrid_->SetGridEditText(text);
      axisGrid_->SetEditValue(special.Value());
      DataListTakesKey(special.Value());
      SelectAll();
    }
    return true;
  }
  const quint16 shortCut = ShortCutOf(key, shift);
  for (int i = 0; shortCut != 0 && i < column->EditButtons().Count(); ++i) {
    if (column->EditButtons().EditButtons(i)->ShortCut() != shortCut) continue;
    TEditButtonControlX* control = ButtonControl(i + 1);
    if (!control) break;
    bool autoRepeat = false;
    bool handled = false;
    // The press's handler may take the button away, or free the grid with this editor; one that
    // hid the editor or took it to another column ended the press, as a mouse press's does.
    const QPointer<TEditButtonControlX> pressed(control);
    const bool shown = isVisible();
    EditButtonDown(control, false, autoRepeat, handled);
    if (alive && pressed && !(shown && !isVisible()) && GetColumn() == column) EditButtonClick(control);
    return true;
  }
  // The platform's other delete key (X11: Ctrl+D) is Delete to the list rules, after the cell's
  // own shortcuts as the platform's other keys are.
  if (key != Qt::Key_Delete && IsDeleteKey(key, ModifiersOfShiftStateX(shift)) && listDelete &&
      column->CanModify(false))
    return deleteByListRules();
  // The platform's keys that delete a part of the text (Ctrl+K, Ctrl+U, a word) are Delete on a
  // part where the list rules hold: swallowed, so the text stays one the list knows, with its key.
  // The cell's own shortcuts come first, as before the clipboard keys.
  if (ListRulesApply() && BodyDeletesByPlatformBinding(key, ModifiersOfShiftStateX(shift))) {
    // A column that takes values outside its list lets the part go, as Delete does, and the key
    // follows the text.
    if (column->OnNotInList && column->CanModify(false)) {
      const bool modify = column->CanModify(true);
      if (!alive) return true;
      if (modify) {
        QKeyEvent again(QEvent::KeyPress, key, ModifiersOfShiftStateX(shift));
        {
          ScopedFlagX own(ownBodyKey_, [&alive] { return bool(alive); });
          QCoreApplication::sendEvent(Body(), &again);
        }
        if (!alive) return true;
        UpdateEditKeyValue();
        ListFollowsEditValue(*column);
      }
    }
    return true;
  }
  // The clipboard keys, the platform's others too (X11: Ctrl+Shift+Insert, F18, F20), go through
  // the list rules, after the cell's own shortcuts.
  const QKeyEvent asEvent(QEvent::KeyPress, key, ModifiersOfShiftStateX(shift));
  if ((key == Qt::Key_V && shift == ssCtrlX) || (key == Qt::Key_Insert && shift == ssShiftX) ||
      asEvent.matches(QKeySequence::Paste)) {
    PasteFrom(ClipboardOfPasteKey(key, ModifiersOfShiftStateX(shift)));
    return true;
  }
  if ((key == Qt::Key_X && shift == ssCtrlX) || (key == Qt::Key_Delete && shift == ssShiftX) ||
      asEvent.matches(QKeySequence::Cut)) {
    Cut();
    return true;
  }
  return TInplaceEdit::EditKeyDown(key, shift);
}

// ---- typing -------------------------------------------------------------------------------------------

void TDBAxisGridInplaceEdit::InsertTyped(const QString& text) {
  if (QLineEdit* line = LineBody()) line->insert(text);
  else if (QPlainTextEdit* wrap = WrapBody()) wrap->insertPlainText(text);
}

bool TDBAxisGridInplaceEdit::EditKeyPress(QChar key, int keyCode, int shift) {
  TAxisBarX* column = GetColumn();
  if (!column) return TInplaceEdit::EditKeyPress(key, keyCode, shift);
  bool replaced = false;
  if (Field* field = column->GetField(); field && IsNumericFieldTypeX(field->DataType()) &&
                                          (key == u'.' || key == u',')) {
    replaced = key != QChar(format_profile::kDecimalSeparator);
    key = QChar(format_profile::kDecimalSeparator);
  }
  // Starting the record's edit for a list's text, and the grid's handler of the character, may
  // free the grid, and this editor with it.
  const QPointer<TDBAxisGridInplaceEdit> alive(this);
  // Both halves of a character beyond the first plane are one typed character to the list rules.
  typedText_ = TypedCharacter(key);
  ProcessTypedText(typedText_);
  if (!alive || typedText_.isEmpty()) return true;
  if (key == u'\n' && !WordWrap() && GetKeyboardShiftStateX() == ssCtrlX) return true;
  bool consumed = TInplaceEdit::EditKeyPress(key, keyCode, shift);
  if (!alive) return true;
  if (!consumed && replaced) {
    // The typed ',' goes in as the decimal separator.
    if (!ReadOnly()) InsertTyped(QString(key));
    consumed = true;
  }
  // Backspace in an empty editor offers every recent value.
  if (TMRUListX* mru = MRUList(); key == u'\b' && mru && mru->Active() && isVisible() && !listVisible_ &&
      Text() == (IsMasked() ? FormatMaskText(EditMask(), QString()) : QString()))
    UpdateMRUList();
  return consumed;
}

void TDBAxisGridInplaceEdit::ProcessTypedText(QString& text) {
  if (text.size() == 1 && text.at(0).unicode() < 32 && text.at(0) != u'\b') return;
  TAxisBarX* column = GetColumn();
  if (!column) return;
  const bool backspace = text == QStringLiteral("\b");
  const QString s = Text().left(SelStart()) + text;
  const bool limited = column->LimitTextToListValues();
  const TColumnValueKindX kind = column->GetValueDisplayKind();
  if (IsDataListStyle()) {
    DataSet* list = GetColumnListDataSetX(column);
    if (!axisGrid_->CanModifyCellData() || !axisGrid_->IsRecordEditAllowed() || !list) return;
    const bool filter = listVisible_ && column->DropDownBox().ListSourceAutoFilter;
    // The list's filter handler may free the grid, and this editor with the typed text.
    const QPointer<TDBAxisGridInplaceEdit> alive(this);
    if (backspace) {
      if (filter) ApplyListSourceFilter(Text().left(SelStart()));
      if (alive && limited) text.clear();
      return;
    }
    const QString display = column->GetDropDownListFieldName();
    bool found = list->Locate(display, Variant(s), loPartialKey);
    if (!found && column->CaseInsensitiveTextSearch) found = list->Locate(display, Variant(s), loCaseInsensitive | loPartialKey);
    QString shown = s;
    Variant keyValue = Variant::Null();
    if (found) {
      Field* displayField = list->FieldByName(display);
      shown = displayField->Text();
      keyValue = kind == vkListSourceX ? displayField->Value()
                                       : list->FieldValues(column->LookupParams().GetLookupKeyFieldNames());
    }
    if ((found || !limited) && WriteText()) {
      // The filter of the text before is lifted while the new text goes in; the list is
      // redrawn once, filtered by the new text.
      std::optional<ScopedDisableControls> quiet;
      if (filter) {
        quiet.emplace(*list);
        ApplyListSourceFilter(QString());
        if (!alive) return;
      }
      SetTextSelected(shown, int(s.size()), found);
      axisGrid_->SetEditValue(keyValue);
      axisGrid_->SetGridEditText(Text());
      DataListTakesKey(keyValue);
      if (filter) ApplyListSourceFilter(Text().left(SelStart()));
      if (!alive) return;
    }
    text.clear();
    return;
  }
  if ((kind == vkPickListX || kind == vkKeyPickListX) && axisGrid_->CanModifyCellData()) {
    if (backspace) {
      if (limited || kind == vkKeyPickListX) text.clear();
      return;
    }
    const QStringList& picks = column->PickList();
    int index = IndexOfTextInStringsX(picks, s, itoPartialX);
    if (index < 0 && column->CaseInsensitiveTextSearch) index = IndexOfTextInStringsX(picks, s, itoPartialX | itoIgnoreCaseX);
    if (index < 0) {
      if (limited) {
        text.clear();
        return;
      }
      if (WriteText()) {
        SetTextSelected(s, int(s.size()), false);
        axisGrid_->SetEditValue(Variant::Null());
        axisGrid_->SetGridEditText(s);
        if (pickListBox_) pickListBox_->SetItemIndex(-1);
      }
      text.clear();
      return;
    }
    text.clear();
    WriteText();
    SetTextSelected(picks.at(index), int(s.size()), true);
    axisGrid_->SetGridEditText(Text());
    if (pickListBox_) pickListBox_->SetItemIndex(index);
  }
}

void TDBAxisGridInplaceEdit::Change() {
  TInplaceEdit::Change();
  if (loading_) return;
  mruTextChanged_ = true;
  GuardedCall([this] {
    UpdateImageIndex();
    if (!mruTextChanged_) return;
    mruTextChanged_ = false;
    TMRUListX* const mru = MRUList();
    if (!mru) return;
    const QString empty = IsMasked() ? FormatMaskText(EditMask(), QString()) : QString();
    if (mru->DroppedDown && Text() == empty) {
      CloseMRUList(false);
      return;
    }
    if (mru->Active() && isVisible() && !listVisible_ && Text() != empty && Body() && Body()->hasFocus())
      UpdateMRUList();
  });
}

// ---- the clipboard ------------------------------------------------------------------------------------

void TDBAxisGridInplaceEdit::PasteText(const QString& clip) {
  TAxisBarX* column = GetColumn();
  if (!column || !axisGrid_->IsRecordEditAllowed() || !column->CanModify(false)) return;
  const TColumnValueKindX kind = column->GetValueDisplayKind();
  const bool limited = column->LimitTextToListValues();
  const QString text = Text();
  const int selStart = SelStart();
  const int selLength = SelLength();
  if (!IsListKind(kind) && !((kind == vkPickListX || kind == vkListSourceX) && limited)) {
    if (!CanModify()) return;
    QString piece = column->RemoveInvalidChars(clip);
    const int limit = MaxLength();
    if (limit > 0 && text.size() + piece.size() - selLength > limit)
      piece = WholeCharactersLeft(piece, selLength + limit - int(text.size()));
    const QString merged = text.left(selStart) + piece + text.mid(selStart + selLength);
    if (WriteText()) {
      if (IsMasked()) {
        SetText(merged);
        SetCursorPosition(selStart + int(piece.size()));
      } else {
        // Starting the record's edit may have put the record's text in anew (a handler changed
        // the field): the paste goes into the text it was made in, at the selection it replaces.
        if (Text() != text || SelStart() != selStart || SelLength() != selLength) {
          SetText(text);
          SetSelection(selStart, selLength);
        }
        // Put in over the selection as typing is, so that the undo key takes the paste back;
        // setting the whole text would drop the body's undo.
        InsertTyped(piece);
      }
      axisGrid_->SetGridEditText(Text());
    }
    return;
  }
  const QString s = text.left(selStart) + clip + text.mid(selStart + selLength);
  DataSet* list = GetColumnListDataSetX(column);
  if ((kind == vkLookupX || kind == vkListSourceX) && list) {
    const QString display = column->GetDropDownListFieldName();
    bool found = list->Locate(display, Variant(s), loPartialKey);
    if (!found && column->CaseInsensitiveTextSearch) found = list->Locate(display, Variant(s), loCaseInsensitive | loPartialKey);
    QString result = s;
    Variant keyValue = Variant::Null();
    if (found) {
      Field* displayField = list->FieldByName(display);
      result = displayField->Text();
      keyValue = kind == vkListSourceX ? displayField->Value()
                                       : list->FieldValues(column->LookupParams().GetLookupKeyFieldNames());
    }
    if ((found || !limited) && WriteText()) {
      SetTextSelected(result, int(s.size()), found);
      axisGrid_->SetEditValue(keyValue);
      axisGrid_->SetGridEditText(Text());
      DataListTakesKey(keyValue);
    }
    return;
  }
  const QStringList& picks = column->PickList();
  const int index = IndexOfTextInStringsX(picks, s, itoPartialX);
  QString result = s;
  bool accepted = !limited;
  const bool found = index >= 0 && axisGrid_->CanModifyCellData();
  if (found) {
    result = picks.at(index);
    accepted = true;
  }
  if (!accepted) return;
  WriteText();
  SetTextSelected(result, int(s.size()), found);
  axisGrid_->SetGridEditText(Text());
  if (pickListBox_) pickListBox_->SetItemIndex(found ? index : -1);
}

void TDBAxisGridInplaceEdit::Paste() { PasteFrom(QClipboard::Clipboard); }

void TDBAxisGridInplaceEdit::PasteFrom(QClipboard::Mode mode) {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return;
  const QString clip = clipboard->text(mode);
  if (clip.isEmpty()) return;
  PasteText(clip);
}

// Cut and clear change the text only where the cell may change: the body is writable while other
// code holds the record in edit, also over a read-only column.
void TDBAxisGridInplaceEdit::Cut() {
  TAxisBarX* column = GetColumn();
  const bool all = SelStart() == 0 && SelLength() == int(Text().size());
  if ((column && column->LimitTextToListValues() && !all) || !CanModifyShownText()) return;
  if (QLineEdit* line = LineBody()) line->cut();
  else if (QPlainTextEdit* wrap = WrapBody()) wrap->cut();
}

void TDBAxisGridInplaceEdit::ClearSelected() {
  TAxisBarX* column = GetColumn();
  const bool all = SelStart() == 0 && SelLength() == int(Text().size());
  if ((column && column->LimitTextToListValues() && !all) || !CanModifyShownText()) return;
  if (QLineEdit* line = LineBody()) line->del();
  else if (QPlainTextEdit* wrap = WrapBody()) wrap->textCursor().removeSelectedText();
}

bool TDBAxisGridInplaceEdit::ListRulesApply() {
  TAxisBarX* column = GetColumn();
  if (!column) return false;
  const TColumnValueKindX kind = column->GetValueDisplayKind();
  return IsListKind(kind) || ((kind == vkPickListX || kind == vkListSourceX) && column->LimitTextToListValues());
}

bool TDBAxisGridInplaceEdit::EditContextMenu(QContextMenuEvent* event) {
  QLineEdit* line = LineBody();
  QPlainTextEdit* wrap = WrapBody();
  if ((!line && !wrap) || (line ? line->isReadOnly() : wrap->isReadOnly()) || !GetColumn()) return false;
  // The menu's paste, cut and delete follow the same rules as their keys, and like them ask
  // whether the cell may change when chosen: asking starts the record's edit, which a menu
  // closed untaken leaves alone.
  QMenu* menu = OwnStandardMenu(event->pos());
  const auto reroute = [&](const char* name, void (TDBAxisGridInplaceEdit::*handler)()) {
    QAction* action = StandardMenuActionX(menu, name);
    if (!action) return;
    QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
    connect(action, &QAction::triggered, this, [this, handler] { GuardedCall([&] { (this->*handler)(); }); });
  };
  reroute("edit-paste", &TDBAxisGridInplaceEdit::Paste);
  reroute("edit-cut", &TDBAxisGridInplaceEdit::Cut);
  reroute("edit-delete", &TDBAxisGridInplaceEdit::ClearSelected);
  GuardMenuUndo(menu);
  menu->popup(event->globalPos());
  event->accept();
  return true;
}

bool TDBAxisGridInplaceEdit::IsBesideText(QPoint bodyPoint) {
  const QRect text = GetEditRect();
  const int x = Body()->mapTo(this, bodyPoint).x();
  return x < text.left() || x > text.right();
}

bool TDBAxisGridInplaceEdit::DropBesideText(QMouseEvent* event) {
  const bool beside = IsBesideText(event->position().toPoint());
  const Qt::MouseButton button = event->button();
  if (event->type() == QEvent::MouseButtonRelease) {
    // The release of a press the text never had goes with it, wherever it is let go (a middle
    // one over the text would paste); one the text had ends there wherever it is let go.
    const bool dropped = (besidePresses_ & button) != 0;
    besidePresses_ &= ~button;
    if (!dropped) return false;
  } else {
    // A new press starts afresh, whatever became of the last one's release. While the text
    // holds a press of another button, the mouse is the text's.
    besidePresses_ &= ~button;
    if (!beside || (event->buttons() & ~button & ~besidePresses_)) return false;
    besidePresses_ |= button;
  }
  event->accept();
  return true;
}

void TDBAxisGridInplaceEdit::FollowPointer(QWidget* receiver, QMouseEvent* event) {
  // A held button is a press of its own, with the cursor it started with.
  if (event->buttons() != Qt::NoButton) return;
  const QPoint at = event->position().toPoint();
  const bool beside = IsBesideText(receiver == Body() ? at : receiver->mapTo(Body(), at));
  if (beside == (arrowOn_ == receiver)) return;
  // Forgotten before the cursor changes and taken after, so that the change is not the body's.
  if (QWidget* was = std::exchange(arrowOn_, nullptr)) was->setCursor(ownCursor_);
  if (!beside) return;
  ownCursor_ = receiver->cursor();
  receiver->setCursor(Qt::ArrowCursor);
  arrowOn_ = receiver;
}

void TDBAxisGridInplaceEdit::CursorChangedUnderArrow(QWidget* receiver) {
  // The body set a cursor of its own over the arrow (a cell of another read-only state): that
  // one stands, and the cursor kept from before would be the other cell's.
  if (arrowOn_ == receiver) arrowOn_ = nullptr;
}

bool TDBAxisGridInplaceEdit::TakeMiddlePress(QMouseEvent* event) {
  // The multi-line text takes no middle press itself: it stays the text's, as in the one-line
  // body, and never reaches the grid beneath as a press on the cell.
  if (!WrapBody() || event->button() != Qt::MiddleButton) return false;
  event->accept();
  return true;
}

bool TDBAxisGridInplaceEdit::PasteSelection(QMouseEvent* event, QWidget* receiver) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (event->button() != Qt::MiddleButton || !clipboard->supportsSelection()) return false;
  const QString selection = clipboard->text(QClipboard::Selection);
  // The release comes here wherever the button is let go: only over the text is it a paste.
  const QPoint released = event->position().toPoint();
  const bool overText = receiver->rect().contains(released) &&
                        !IsBesideText(receiver == Body() ? released : receiver->mapTo(Body(), released));
  if (!selection.isEmpty() && overText) {
    // The text goes in where the button is released, replacing nothing.
    if (QLineEdit* line = LineBody()) {
      line->deselect();
      line->setCursorPosition(line->cursorPositionAt(released));
    } else if (QPlainTextEdit* wrap = WrapBody()) {
      const QPoint at = receiver == wrap->viewport() ? released : wrap->viewport()->mapFrom(receiver, released);
      wrap->setTextCursor(wrap->cursorForPosition(at));
    }
    GuardedCall([&] { PasteText(selection); });
  }
  event->accept();
  return true;
}

bool TDBAxisGridInplaceEdit::EditDrop(QDropEvent* event) {
  if (!ListRulesApply() || !event->mimeData() || !event->mimeData()->hasText()) return false;
  QLineEdit* line = LineBody();
  QPlainTextEdit* wrap = WrapBody();
  if (!line && !wrap) return false;
  bool modify = false;
  // Asking may free the grid with this editor, or put the record's text in anew: the drop point
  // is found in the text shown.
  const QPointer<TDBAxisGridInplaceEdit> alive(this);
  GuardedCall([&] { modify = !(line ? line->isReadOnly() : wrap->isReadOnly()) && CanModifyShownText(); });
  if (!alive) {
    // Taken, or the application would offer it to the freed editor's parents.
    event->accept();
    return true;
  }
  if (modify) {
    // A dropped text goes in at the drop point as pasted text would.
    const QPoint at = event->position().toPoint();
    if (line) {
      line->deselect();
      line->setCursorPosition(line->cursorPositionAt(at));
    } else {
      wrap->setTextCursor(wrap->cursorForPosition(at));
    }
    const QString dropped = event->mimeData()->text();
    GuardedCall([&] { PasteText(dropped); });
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
  return true;
}

bool TDBAxisGridInplaceEdit::event(QEvent* event) {
  if (formClosed_.Delivered(event)) return true;
  if (event->type() == QEvent::Hide) {
    // Hidden with its grid's page or window, the editor leaves no list open behind it: the focus
    // stays with the hidden window, so no leaving closes it.
    GuardedCall([this] {
      if (listVisible_) CloseUp(false);
      if (TMRUListX* mru = MRUList(); mru && mru->DroppedDown) CloseMRUList(false);
    });
  }
  return TInplaceEdit::event(event);
}

}  // namespace velmora::grid

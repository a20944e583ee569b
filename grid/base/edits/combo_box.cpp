// The combo box edit: items and keys, text and value, searching and completing, stepping
// through the items, and the drop-down list.
#include "grid/base/edits/combo_box.h"

#include "grid/base/edits/committed_text.h"

#include "grid/base/tools/drop_down_placement.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/image_list.h"
#include "grid/base/tools/popup_listbox.h"
#include "grid/base/tools/window_mnemonic.h"

#include "data/field.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>

#include <algorithm>

namespace velmora::grid {

TCustomDBComboBoxX::TCustomDBComboBoxX(QWidget* parent) : TCustomDBEditX(parent) {
  ReplaceEditButton(TVisibleEditButtonX::CreateWithEditControl(this));
  UpdateEditReadOnly();
}

TCustomDBComboBoxX::~TCustomDBComboBoxX() {
  if (popupListbox_) popupListbox_->removeEventFilter(this);
}

// --- items

void TCustomDBComboBoxX::SetItems(const QStringList& items) {
  items_ = items;
  ItemsChanged();
}

void TCustomDBComboBoxX::SetKeyItems(const QStringList& keyItems) {
  keyItems_ = keyItems;
  KeyItemsChanged();
}

void TCustomDBComboBoxX::Recount() {
  itemsCount_ = Keyed() ? std::min(items_.size(), keyItems_.size()) : items_.size();
}

void TCustomDBComboBoxX::ItemsChanged() {
  Recount();
  // The open list shows the new items at once.
  if (listDropped_ && popupListbox_) FillList(GetItemsCount());
  if (Keyed()) PutText(QString(), true);
  SyncItemIndex();
  UpdateEditReadOnly();
  ResetMaxLength();
}

void TCustomDBComboBoxX::KeyItemsChanged() {
  ItemsChanged();
  DataChanged();
}

int TCustomDBComboBoxX::GetItemsCount() {
  Recount();
  if (items_.isEmpty() && OnGetItemsCount) itemsCount_ = OnGetItemsCount(this);
  return itemsCount_;
}

void TCustomDBComboBoxX::SyncItemIndex() {
  itemIndex_ = IndexOfTextInStringsX(items_, EditText(), itoIgnoreCaseX);
  SelectInList();
  UpdateImageIndex();
}

void TCustomDBComboBoxX::SelectInList() {
  if (listDropped_ && popupListbox_) popupListbox_->SetItemIndex(itemIndex_);
}

bool TCustomDBComboBoxX::LimitTextToListValues() const {
  if (limitStored_) return limitValue_;
  return Keyed() && !OnNotInList;
}

void TCustomDBComboBoxX::SetLimitTextToListValues(bool value) {
  limitValue_ = value;
  limitStored_ = true;
  UpdateEditReadOnly();
}

void TCustomDBComboBoxX::SetLimitTextToListValuesStored(bool value) {
  if (value) limitValue_ = LimitTextToListValues();
  limitStored_ = value;
  UpdateEditReadOnly();
}

void TCustomDBComboBoxX::UpdateEditReadOnly() {
  if (LimitTextToListValues()) {
    // Typing is a list search the combo does itself.
    TCustomMaskEditX::SetReadOnly(true);
    if (Body()) Body()->setCursor(Qt::ArrowCursor);
    return;
  }
  if (Body()) Body()->unsetCursor();
  TCustomDBEditX::UpdateEditReadOnly();
}

void TCustomDBComboBoxX::UpdateImageIndex() {
  itemImageIndex_ = itemIndex_;
  if (OnGetItemImageIndex) OnGetItemImageIndex(this, itemIndex_, itemImageIndex_);
  TCustomDBEditX::UpdateImageIndex();
}

void TCustomDBComboBoxX::Clear() {
  if (Keyed()) SetValue(Variant::Null());
  else TCustomDBEditX::Clear();
}

// --- value and text

void TCustomDBComboBoxX::SetItemIndex(int index) {
  DataLink().SetByProgram([&] { InternalSetItemIndex(index); }, InUpdateDataEvent(), [this] { UpdateData(); });
}

void TCustomDBComboBoxX::InternalSetItemIndex(int index) {
  if (index == itemIndex_) return;
  GetItemsCount();
  const int previous = itemIndex_;
  const Variant previousValue = value_;
  const int previousImage = itemImageIndex_;
  const QPointer<TCustomDBComboBoxX> alive(this);
  try {
    if (index < 0 || index >= itemsCount_) {
      index = -1;
      value_ = Variant::Null();
    } else if (Keyed()) {
      value_ = Variant(keyItems_.at(index));
    }
    itemIndex_ = index;
    UpdateImageIndex();
    SelectInList();
  } catch (...) {
    // An item a handler stops before its text shows is not taken: index and key stay the shown one's.
    // A handler that freed the combo leaves nothing to put back.
    if (!alive) throw;
    itemIndex_ = previous;
    value_ = previousValue;
    itemImageIndex_ = previousImage;
    throw;
  }
  // The change handler of the text put in may free the combo.
  if (index < 0) TCustomDBEditX::InternalSetText(QString());
  else PutText(items_.at(index), true);
  if (alive) DataLink().Modified();
}

void TCustomDBComboBoxX::InternalSetText(const QString& text) {
  if (!Keyed()) {
    const QPointer<TCustomDBComboBoxX> alive(this);
    TCustomDBEditX::InternalSetText(text);
    if (alive) SyncItemIndex();
    return;
  }
  const int i = IndexOfTextInStringsX(items_, text, itoIgnoreCaseX);
  if (i < 0 || i >= itemsCount_) return;
  const int previous = itemIndex_;
  const int previousImage = itemImageIndex_;
  const QPointer<TCustomDBComboBoxX> alive(this);
  try {
    itemIndex_ = i;
    UpdateImageIndex();
    SelectInList();
  } catch (...) {
    // As for an item taken: a name a handler stops before it shows is not taken.
    if (!alive) throw;
    itemIndex_ = previous;
    itemImageIndex_ = previousImage;
    throw;
  }
  value_ = Variant(keyItems_.at(i));
  PutText(items_.at(i), true);
}

void TCustomDBComboBoxX::InternalSetValue(const Variant& value) {
  // The change handler of the text put in may free the combo.
  const QPointer<TCustomDBComboBoxX> alive(this);
  if (!Keyed()) {
    TCustomDBEditX::InternalSetValue(value);
    if (alive) SyncItemIndex();
    return;
  }
  value_ = value.IsEmpty() ? Variant::Null() : value;
  if (value_.IsNull()) {
    itemIndex_ = -1;
    PutText(QString(), true);
  } else {
    const int i = int(keyItems_.indexOf(value_.ToString()));
    itemIndex_ = i >= 0 && i < itemsCount_ ? i : -1;
    // A key that is no item shows nothing but stays the value.
    PutText(itemIndex_ >= 0 ? items_.at(itemIndex_) : QString(), true);
  }
  if (!alive) return;
  UpdateImageIndex();
  SelectInList();
}

Variant TCustomDBComboBoxX::GetVariantValue() const {
  return Keyed() ? value_ : TCustomDBEditX::GetVariantValue();
}

void TCustomDBComboBoxX::PutValueToDataLink() {
  if (Keyed()) DataLink().SetText(value_.ToString());
  else TCustomDBEditX::PutValueToDataLink();
}

void TCustomDBComboBoxX::UpdateData() {
  if (OnNotInList && itemIndex_ < 0) {
    bool recheck = false;
    OnNotInList(this, Text(), recheck);
  }
  TCustomDBEditX::UpdateData();
}

void TCustomDBComboBoxX::DataChanged() {
  // The change handler of the text put in may free the combo.
  const QPointer<TCustomDBComboBoxX> alive(this);
  if (!Keyed()) {
    TCustomDBEditX::DataChanged();
    if (!alive) return;
    SyncItemIndex();
    SetModified(false);
    return;
  }
  Field* field = IsUnbound() ? nullptr : GetField();
  if (field) {
    // A null field reads as the empty text, so the item of an empty key shows for it; a text
    // column is a memo field, whose key is its string as the base edit reads it.
    const FieldType type = field->DataType();
    InternalSetValue(Variant(type == ftMemo || type == ftWideMemo ? field->AsString() : field->Text()));
  } else if (IsUnbound()) {
    InternalSetValue(DataLink().UnboundValue());
  } else {
    InternalSetValue(Variant::Null());
  }
  if (!alive) return;
  UpdateEditReadOnly();
  SetModified(false);
}

FieldAlignment TCustomDBComboBoxX::GetDefaultAlignment() const {
  return Keyed() ? taLeftJustify : TCustomDBEditX::GetDefaultAlignment();
}

bool TCustomDBComboBoxX::IsValidChar(QChar ch) { return Keyed() || TCustomDBEditX::IsValidChar(ch); }

void TCustomDBComboBoxX::ResetMaxLength() {
  if (Keyed()) SetMaxLength(0);
  else TCustomDBEditX::ResetMaxLength();
}

// --- searching and typing

bool TCustomDBComboBoxX::TextSearch(const QString& text, bool partial) {
  if (!EditCanModify()) return false;
  const int previous = itemIndex_;
  const Variant previousValue = value_;
  const QPointer<TCustomDBComboBoxX> alive(this);
  bool taking = false;
  try {
    const int options = partial ? itoPartialX : 0;
    int found = IndexOfTextInStringsX(items_, text, options);
    if (found < 0 && CaseInsensitiveTextSearch) found = IndexOfTextInStringsX(items_, text, options | itoIgnoreCaseX);
    if (found < 0 || found >= GetItemsCount()) {
      if (!LimitTextToListValues()) {
        itemIndex_ = -1;
        SelectInList();
        UpdateImageIndex();
      }
      return previous != itemIndex_;
    }
    taking = true;
    InternalSetItemIndex(found);
    PutText(items_.at(found), true);
    // The part beyond what was typed stays selected, for typing over.
    SetSelection(int(text.size()), int(EditText().size() - text.size()));
    return previous != itemIndex_;
  } catch (...) {
    if (!alive) return false;
    // A text that names no item is on none, as it shows, whatever its picture's handler did.
    if (!taking) return previous != itemIndex_;
    // A keyed combo's key goes back with its item: what it writes is what it shows.
    itemIndex_ = previous;
    value_ = previousValue;
    return false;
  }
}

void TCustomDBComboBoxX::TypeInText(const QString& text) {
  if ((!IsUnbound() && !GetField()) || !EditCanModify()) return;
  if (text == QStringLiteral("\b")) {
    // The selected tail grows by one character to the left, both halves of a pair at once.
    const QString shown = EditText();
    const int size = int(shown.size());
    const auto charBefore = [&shown](int end) {
      return end >= 2 && shown.at(end - 1).isLowSurrogate() && shown.at(end - 2).isHighSurrogate() ? 2 : 1;
    };
    if (SelLength() == size) {
      const int step = size > 0 ? charBefore(size) : 0;
      SetSelection(size - step, step);
    } else if (SelStart() > 0) {
      const int step = charBefore(SelStart());
      SetSelection(SelStart() - step, SelLength() + step);
    }
    return;
  }
  const QString candidate = EditText().left(SelStart()) + text;
  GetItemsCount();
  if (!candidate.isEmpty()) TextSearch(candidate, true);
}

void TCustomDBComboBoxX::Complete() {
  if (caretAtEndBefore_ && !typedBackspace_) {
    TypeInText(QString());
    return;
  }
  const int caret = SelStart();
  if (TextSearch(EditText(), false)) SetSelection(caret, int(EditText().size()) - caret);
}

void TCustomDBComboBoxX::Change() {
  if (completing_) {
    completing_ = false;
    TCustomDBEditX::Change();
    // Only a text still at its end with nothing selected is completed.
    caretAtEndBefore_ = SelStart() == EditText().size() && SelLength() == 0;
    Complete();
    return;
  }
  // A text the user changed another way (deleted, cut, pasted, undone) is an item or none.
  if (!Keyed() && !SettingText()) SyncItemIndex();
  TCustomDBEditX::Change();
}

void TCustomDBComboBoxX::SelectNextItem(bool up) {
  if (!EditCanModify()) return;
  const int previous = itemIndex_;
  const int count = GetItemsCount();
  int index = itemIndex_;
  if (up) {
    if (index > 0) --index;
    else if (index < 0) index = count - 1;
  } else if (index < count - 1) {
    ++index;
  }
  InternalSetItemIndex(index);
  if (itemIndex_ != previous) SelectAll();
}

// --- keys, wheel, mouse

void TCustomDBComboBoxX::KeyDown(int& key, Qt::KeyboardModifiers shift) {
  completing_ = false;
  TCustomDBEditX::KeyDown(key, shift);
  if (key == 0) return;
  if (listDropped_) {
    if (IsAltEnterX(key, shift)) {
      key = 0;
      return;
    }
    if (PopupListbox()->NavigateByKey(key, shift)) {
      key = 0;
      return;
    }
    if (IsWindowMnemonicX(key, shift)) {
      // The list closes unaccepted, as a click on the mnemonic's control closes it.
      CloseUp(false);
      ResendMnemonic(key, shift);
    }
    return;
  }
  if ((key == Qt::Key_Up || key == Qt::Key_Down) && (!WordWrap() || SelLength() == EditText().size()) &&
      !ReadOnly() && EditCanModify()) {
    SelectNextItem(key == Qt::Key_Up);
    key = 0;
    return;
  }
  if (IsDeleteKey(key, shift) && LimitTextToListValues()) {
    const Field* field = GetField();
    if ((IsUnbound() || !field || !field->Required()) && !ReadOnly() && EditCanModify()) InternalSetValue(Variant::Null());
    key = 0;
  }
}

void TCustomDBComboBoxX::KeyPress(QChar& key) {
  completing_ = false;
  const ushort code = key.unicode();
  if (listDropped_ && (code == 13 || code == 27)) {
    CloseUp(code == 13);
    key = QChar();
    return;
  }
  TCustomDBEditX::KeyPress(key);
  if (key.isNull()) return;
  const bool limited = LimitTextToListValues();
  if (code == 8 && limited && !ReadOnly()) {
    TypeInText(QStringLiteral("\b"));
    key = QChar();
    return;
  }
  if (code > 31) {
    if (dropDownBox_.AutoDrop && !listDropped_) DropDown();
    if (limited && !ReadOnly()) {
      TypeInText(TypedText(key));
      key = QChar();
      return;
    }
  }
  if (!limited && key != u'.' && (code > 31 || code == 8)) {
    // Completed once the body has taken the character (in Change).
    completing_ = true;
    typedBackspace_ = code == 8;
  }
}

bool TCustomDBComboBoxX::WantSpecialKey(int key) {
  if (listDropped_) return true;
  return TCustomDBEditX::WantSpecialKey(key);
}

bool TCustomDBComboBoxX::WheelTurned(QWheelEvent* event) {
  if (listDropped_ && popupListbox_) {
    QApplication::sendEvent(popupListbox_->viewport(), event);
    return true;
  }
  if (event->angleDelta().y() == 0 || event->modifiers() != Qt::NoModifier || ReadOnly()) return false;
  return StepByWheel(event->angleDelta().y(), [this](bool up) { SelectNextItem(up); });
}

bool TCustomDBComboBoxX::PasteText(const QString& text) {
  if (!LimitTextToListValues()) return TCustomDBEditX::PasteText(text);
  if (!text.isEmpty() && !ReadOnly()) TypeInText(text);
  return true;
}

bool TCustomDBComboBoxX::BodyWindowEvent(QEvent* event) {
  if (!LimitTextToListValues()) return TCustomDBEditX::BodyWindowEvent(event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      // A press into the text opens the list instead of placing the caret.
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton && DataLinkEnabled() && !listDropped_) {
        if (!Body()->hasFocus()) Body()->setFocus(Qt::MouseFocusReason);
        DropDown();
        droppedByPress_ = true;
      }
      return true;
    }
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: return true;
    default: return TCustomDBEditX::BodyWindowEvent(event);
  }
}

void TCustomDBComboBoxX::DropDownOnButtonDown(bool notTopButton) {
  const TEditButtonStyleX style = EditButton().Style();
  if (style == ebsUpDownX || style == ebsAltUpDownX) {
    if (EditCanModify()) SelectNextItem(!notTopButton);
    return;
  }
  TCustomDBEditX::DropDownOnButtonDown(notTopButton);
}

// --- the list

void TCustomDBComboBoxX::FillList(int count) {
  TPopupListboxX* list = PopupListbox();
  if (count >= items_.size()) {
    list->SetItemList(&items_);
    return;
  }
  // Names beyond the last key cannot be chosen: the list holds only those that can.
  list->SetItemList(nullptr);
  list->SetItems(items_.mid(0, std::max(count, 0)));
}

TPopupListboxX* TCustomDBComboBoxX::PopupListbox() {
  if (!popupListbox_) {
    popupListbox_ = new TPopupListboxX(this);
    popupListbox_->setParent(this, popupListbox_->windowFlags());
    popupListbox_->hide();
    popupListbox_->installEventFilter(this);
    popupListbox_->OnMouseUp = [this](TPopupListboxX* list, Qt::MouseButton button, const QPoint& pos) {
      if (listDropped_ && button == Qt::LeftButton && list->CloseOnRelease())
        CloseUp(list->viewport()->rect().contains(pos));
    };
    popupListbox_->OnGetImageIndex = [this](QObject*, int index, int& imageIndex) {
      if (OnGetItemImageIndex) OnGetItemImageIndex(this, index, imageIndex);
    };
  }
  return popupListbox_;
}

void TCustomDBComboBoxX::DropDown() {
  TCustomDBEditX::DropDown();
  if (listDropped_) return;
  if (OnDropDown) RunDropDownHandler([this] { OnDropDown(this); });
  TPopupListboxX* list = PopupListbox();
  const int count = GetItemsCount();
  QPalette p = list->palette();
  p.setColor(QPalette::Base, palette().color(QPalette::Base));
  list->setPalette(p);
  list->setFont(font());
  list->SetImages(Images());
  int itemHeight = QFontMetrics(font()).height();
  if (Images() && Images()->Height() >= itemHeight && EditImage().UseImageHeight()) itemHeight = Images()->Height();
  list->SetItemHeight(itemHeight);
  FillList(count);
  list->SetItemIndex(itemIndex_);
  const int rows = std::max(std::min(dropDownBox_.Rows, count), 1);
  int listWidth = width();
  if (dropDownBox_.Width == -1) {
    const QFontMetrics metrics(font());
    int widest = 0;
    for (int i = 0; i < std::min(count, int(items_.size())); ++i)
      widest = std::max(widest, metrics.horizontalAdvance(items_.at(i)));
    int client = widest + (Images() ? Images()->Width() + 9 : 5);
    // The width is the rows': a scroll bar beside them widens the list.
    if (count > rows) client += VerticalScrollBarWidthX();
    listWidth = std::max(client + list->frameWidth() * 2, width());
  } else if (dropDownBox_.Width >= 1) {
    listWidth = std::max(dropDownBox_.Width, width());
  }
  list->resize(listWidth, rows * itemHeight + list->GetBorderHeight());
  int align = dropDownBox_.Align == daRight ? 1 : dropDownBox_.Align == daCenter ? 2 : 0;
  if (isRightToLeft() && align != 2) align = 1 - align;
  list->move(PlaceDropDownUnderControlX(this, list, align));
  list->SizeGrip()->setVisible(dropDownBox_.Sizable);
  list->SetOwnerButton(ButtonControl(0));
  listDropped_ = true;
  SetDroppedDown(true);
  WatchDropDown(list);
  list->show();
  list->SetSizeChanged(false);
  if (itemIndex_ >= 0) list->scrollTo(list->model()->index(itemIndex_, 0));
}

void TCustomDBComboBoxX::CloseUp(bool accept) {
  if (!listDropped_) {
    TCustomDBEditX::CloseUp(accept);
    return;
  }
  listDropped_ = false;
  TPopupListboxX* list = popupListbox_;
  list->hide();
  if (list->SizeChanged()) {
    dropDownBox_.Rows = list->RowCount();
    dropDownBox_.Width = list->width();
  }
  TCustomDBEditX::CloseUp(accept);
  SetDroppedDown(false);
  droppedByPress_ = false;
  if (OnBeforeCloseUp) {
    // The row's action may free the box with its owner.
    const QPointer<TCustomDBComboBoxX> alive(this);
    OnBeforeCloseUp(this, accept);
    if (!alive) return;
  }
  if (accept && !ReadOnly() && DataLink().Edit()) {
    InternalSetItemIndex(list->ItemIndex());
    if (Body()->hasFocus()) SelectAll();
  }
  if (OnCloseUp) OnCloseUp(this, accept);
}

bool TCustomDBComboBoxX::eventFilter(QObject* watched, QEvent* event) {
  if (popupListbox_ && watched == popupListbox_) {
    if (event->type() == QEvent::Hide && watched == popupListbox_ && listDropped_) {
      // Closed from outside: a press elsewhere.
      GuardedCall([this] { CloseUp(false); });
    }
  }
  return TCustomDBEditX::eventFilter(watched, event);
}

}  // namespace velmora::grid

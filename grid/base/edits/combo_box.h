// The combo box edit: a data-aware edit with a drop-down list of Items. As a text combo it
// edits free text and completes what is typed from the list; as a keyed combo (KeyItems not
// empty) it shows Items[i] while its value is KeyItems[i]. LimitTextToListValues turns typing
// into a list search. The list is the library's popup list box, sized by DropDownBox.
#pragma once

#include "grid/base/edits/db_edit.h"
#include "grid/base/tools/drop_down_form_params.h"

#include <QStringList>

#include <functional>

namespace velmora::grid {

class TPopupListboxX;

// The list settings of a combo.
class TDropDownBoxX {
 public:
  TDropDownAlign Align = daLeft;
  bool AutoDrop = false;
  int Rows = 7;
  bool Sizable = false;
  // 0 the combo's width, -1 the widest item, else pixels.
  int Width = 0;
  // Align, Rows, Width and Sizable; not AutoDrop.
  void Assign(const TDropDownBoxX& source) {
    Align = source.Align;
    Rows = source.Rows;
    Width = source.Width;
    Sizable = source.Sizable;
  }
};

class TCustomDBComboBoxX : public TCustomDBEditX {
  Q_OBJECT

 public:
  explicit TCustomDBComboBoxX(QWidget* parent = nullptr);
  ~TCustomDBComboBoxX() override;

  const QStringList& Items() const { return items_; }
  void SetItems(const QStringList& items);
  const QStringList& KeyItems() const { return keyItems_; }
  void SetKeyItems(const QStringList& keyItems);
  TDropDownBoxX& DropDownBox() { return dropDownBox_; }
  void SetDropDownBox(const TDropDownBoxX& box) { dropDownBox_.Assign(box); }
  bool Keyed() const { return !keyItems_.isEmpty(); }
  int ItemsCount() const { return itemsCount_; }
  int ItemIndex() const { return itemIndex_; }
  // Puts a bound combo's dataset into editing, then selects and writes back.
  void SetItemIndex(int index);
  // The explicit value, else true exactly for a keyed combo without OnNotInList.
  bool LimitTextToListValues() const;
  void SetLimitTextToListValues(bool value);
  bool LimitTextToListValuesStored() const { return limitStored_; }
  void SetLimitTextToListValuesStored(bool value);
  bool CaseInsensitiveTextSearch = true;
  bool ListDropped() const { return listDropped_; }
  int ItemImageIndex() const { return itemImageIndex_; }
  // The list window, made on first use.
  TPopupListboxX* PopupListbox();
  void Clear() override;

  std::function<void(TCustomDBComboBoxX*, const QString& newText, bool& recheckInList)> OnNotInList;
  std::function<void(TCustomDBComboBoxX*, bool accept)> OnCloseUp;
  std::function<void(TCustomDBComboBoxX*, bool& accept)> OnBeforeCloseUp;
  std::function<void(TCustomDBComboBoxX*)> OnDropDown;
  std::function<void(TCustomDBComboBoxX*, int itemIndex, int& imageIndex)> OnGetItemImageIndex;
  std::function<int(TCustomDBComboBoxX*)> OnGetItemsCount;

  void CloseUp(bool accept) override;
  void UpdateData() override;
  void UpdateEditReadOnly() override;
  void UpdateImageIndex() override;

 protected:
  // Whether the item index changed.
  virtual bool TextSearch(const QString& text, bool partial);
  virtual void TypeInText(const QString& text);
  virtual int GetItemsCount();
  virtual void InternalSetItemIndex(int index);
  virtual void SelectNextItem(bool up);

  Variant GetVariantValue() const override;
  void InternalSetText(const QString& text) override;
  void InternalSetValue(const Variant& value) override;
  void PutValueToDataLink() override;
  void DataChanged() override;
  FieldAlignment GetDefaultAlignment() const override;
  bool IsValidChar(QChar ch) override;
  void ResetMaxLength() override;
  int GetDefaultImageIndex() const override { return itemImageIndex_; }
  void Change() override;
  void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
  void KeyPress(QChar& key) override;
  bool WantSpecialKey(int key) override;
  bool WheelTurned(QWheelEvent* event) override;
  bool PasteText(const QString& text) override;
  bool BodyWindowEvent(QEvent* event) override;
  void DropDownOnButtonDown(bool notTopButton) override;
  void DropDown() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ItemsChanged();
  void KeyItemsChanged();
  void Recount();
  void SyncItemIndex();
  void SelectInList();
  // The list's rows: the first count items.
  void FillList(int count);
  void Complete();

  TDropDownBoxX dropDownBox_;
  int itemIndex_ = -1;
  QStringList items_;
  QStringList keyItems_;
  bool listDropped_ = false;
  TPopupListboxX* popupListbox_ = nullptr;
  bool limitValue_ = false;
  bool limitStored_ = false;
  int itemsCount_ = 0;
  Variant value_ = Variant::Null();
  int itemImageIndex_ = -1;
  // Set by a typed character until the body has taken it; the text is then completed.
  bool completing_ = false;
  bool caretAtEndBefore_ = false;
  bool typedBackspace_ = false;
  int caretBefore_ = 0;
  bool droppedByPress_ = false;
};

// The published class.
class TDBComboBoxX : public TCustomDBComboBoxX {
  Q_OBJECT

 public:
  using TCustomDBComboBoxX::TCustomDBComboBoxX;
};

}  // namespace velmora::grid

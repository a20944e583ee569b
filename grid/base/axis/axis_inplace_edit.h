// The axis grid's cell editor: the base in-place editor plus what the column under the cell
// brings: an edit style with its main button and drop-down (pick list, calendar, calculator,
// data list), the column's extra buttons on a panel at the right, an image in front of the
// text, word wrap, the recent-values box, drop-down forms, and the key, typing and clipboard
// rules of list columns.
#pragma once

#include "grid/base/axis/axis_types.h"
#include "grid/base/edits/inplace_edit.h"
#include "grid/base/grid/inplace_edit.h"
#include "grid/base/tools/private_messages.h"

#include "data/life_token.h"
#include "data/variant.h"

#include <QClipboard>
#include <QCursor>
#include <QPointer>

class QContextMenuEvent;
class QDropEvent;
class QMouseEvent;
class QPainter;

#include <utility>
#include <vector>

namespace velmora { class DataSet; }

namespace velmora::grid {

class TAxisBarX;
class TCustomDBAxisGridX;
class TDropDownFormSysParamsX;
class TDynVarsX;
struct DropDownFormOpeningX;
class TEditButtonControlX;
class TEditButtonX;
class IPopupDataListX;
class TMRUListboxX;
class TMRUListX;
class TPopupCalculatorX;
class TPopupListboxX;
class TPopupMonthCalendarX;

class TDBAxisGridInplaceEdit : public TInplaceEdit, public IComboEditX {
  Q_OBJECT

 public:
  explicit TDBAxisGridInplaceEdit(TCustomDBAxisGridX* grid);
  ~TDBAxisGridInplaceEdit() override;

  TCustomDBAxisGridX* GetGrid() const { return axisGrid_; }
  // The grid's column at its selected index; none outside the column list.
  TAxisBarX* GetColumn() const;

  // ---- state the grid reads
  TEditStyleX EditStyle() const { return editStyle_; }
  TEditStyleX ColumnEditStyle() const { return columnEditStyle_; }
  bool ListVisible() const { return listVisible_; }
  bool ListDropped() const { return listDropped_; }
  bool LockCloseUp = false;
  bool ReadOnlyStored() const { return readOnlyStored_; }
  int DropDownFormState() const { return dropDownFormState_; }
  int ImageIndex() const { return imageIndex_; }
  bool DroppedByPress() const { return droppedByPress_; }
  int ButtonWidth() const { return buttonWidth_; }
  QWidget* ActiveList() const { return activeList_; }
  QWidget* ButtonsPanel() const { return buttonsPanel_; }
  int ButtonControlCount() const { return int(controls_.size()); }
  TEditButtonControlX* ButtonControl(int index) const;
  QWidget* SeparatorLine(int index) const;
  TPopupListboxX* PickListBox() const { return pickListBox_; }
  TPopupMonthCalendarX* Calendar() const { return calendar_; }
  TPopupCalculatorX* Calculator() const { return calculator_; }
  TMRUListboxX* MRUListBox() const { return mruListBox_; }
  // The recent values of the column the editor was loaded for; none once that column is gone.
  TMRUListX* MRUList() const;
  // The column is being deleted: its recent-values list closes and is no longer the editor's.
  void ColumnDeleting(TAxisBarX* column);
  bool WordWrapMode() const { return WordWrap(); }
  // Handed over by the grid: the column's input-method settings. Only the mode reaches the
  // platform, as input methods on or off.
  void SetIme(const QString& name, TImeModeX mode);
  const QString& ImeName() const { return imeName_; }
  TImeModeX ImeMode() const { return imeMode_; }

  // ---- the cell
  void LoadCellContents() override;
  void ApplyTextMargins() override;
  void SetColumnEditStyle(TEditStyleX style);
  void UpdateEditStyle();
  void UpdateEditButtons();
  // The text rectangle inside the editor.
  virtual QRect GetEditRect();
  virtual void UpdateImageIndex();
  // Paints the cell's image centred in the area, clipped to it.
  void DrawEditImage(QPainter& painter, const QRect& area);
  bool IsCalculatorStyle();
  // A double-click on the editor, wherever it lands: a column that steps its value on
  // double-clicks steps it, back with Shift.
  void DblClickNextValue(Qt::KeyboardModifiers modifiers);
  // A double-click the one-line text does not pass to the grid (beside the text, over the
  // image, on the wrapped text's viewport): the grid hears it and the value steps, as over the
  // one-line text. False when the grid, and this editor with it, is gone.
  bool DblClickToGridAndStep(Qt::KeyboardModifiers modifiers);

  // ---- drop-downs
  virtual void DropDown();
  void CloseUp(bool accept) override;
  virtual void ButtonDown(bool lower);
  void UpDownStep(bool lower);
  virtual void ShowDropDownForm(TEditButtonX* button, TEditButtonControlX* sender, bool& handled);
  void DropDownFormClosed(TEditButtonX* button, QWidget* form, bool accept, TDynVarsX& dynParams,
                          TDropDownFormSysParamsX& sysParams);
  DropDownFormOpeningX DropDownFormOpening(TAxisBarX* column, TEditButtonX* button);
  void UpdateMRUList();
  void CloseMRUList(bool accept);
  bool FilterMRUItem(const QString& text);
  void ApplyListSourceFilter(const QString& text);

  // ---- keys, typing and the clipboard
  // Answers whether the key was used up.
  bool DoDropDownKeys(int& key, int shift);
  virtual void ProcessTypedText(QString& text);
  void UpdateEditKeyValue();
  QString GetTextWithoutSelection() const;
  void PasteText(const QString& clip);
  void Paste();
  void PasteFrom(QClipboard::Mode mode);
  void Cut();
  void ClearSelected();

  // ---- button events
  void EditButtonDown(TEditButtonControlX* sender, bool topButton, bool& autoRepeat, bool& handled);
  void EditButtonClick(TEditButtonControlX* sender);
  // A press on the main button dragged into the open list becomes the list's own press; a
  // release off the button ends the press that opened the list. Answer whether the event was
  // the list's.
  bool EditButtonMouseMove(TEditButtonControlX* sender, QMouseEvent* event);
  bool EditButtonMouseUp(TEditButtonControlX* sender, QMouseEvent* event);

 protected:
  bool BodyEvent(QEvent* event) override;
  bool EditKeyDown(int key, int shift) override;
  bool EditKeyPress(QChar key, int keyCode, int shift) override;
  void Change() override;
  void RecreateWnd() override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct ControlLine {
    TEditButtonControlX* control = nullptr;
    QWidget* line = nullptr;
    // The column's button the control's last press was given.
    WeakRef<TEditButtonX> pressed;
  };
  void UpdateActiveList();
  TPopupListboxX* GetPickListBox();
  // The column's data list while it is the active list, else none.
  IPopupDataListX* ActiveDataList() const;
  void PrepareDataList(IPopupDataListX& list, TAxisBarX& column);
  void WriteDataListChoice(TAxisBarX& column, const Variant& chosen, bool hasSelection, const QString& listText);
  TPopupMonthCalendarX* GetCalendar();
  TPopupCalculatorX* GetCalculator();
  TMRUListboxX* GetMRUListBox();
  TEditButtonControlX* FirstVisibleControl() const;
  bool IsDataListStyle() const;
  bool IsPickListStyle() const;
  bool IsCalendarStyle() const;
  // Writing means the link entering edit; answers whether it is editing.
  bool WriteText();
  void SetTextSelected(const QString& text, int typedLength, bool found);
  void DataListTakesKey(const Variant& key);
  void ListFollowsEditValue(TAxisBarX& column);
  // The list rules for text that comes by the menu or by a drop.
  bool ListRulesApply();
  bool EditContextMenu(QContextMenuEvent* event);
  bool EditDrop(QDropEvent* event);
  // The desktop's middle-button paste of its selection, taken as Ctrl+V takes the clipboard, on
  // the release that `receiver` (the body or the multi-line body's viewport) got.
  bool PasteSelection(QMouseEvent* event, QWidget* receiver);
  // A middle press on the multi-line body, which would pass it on to the grid; answers whether
  // it was taken.
  bool TakeMiddlePress(QMouseEvent* event);
  // The arrow beside the text, the receiver's own cursor over it.
  void FollowPointer(QWidget* receiver, QMouseEvent* event);
  void CursorChangedUnderArrow(QWidget* receiver);
  // A press beside the text (the margins around it, full height) places no caret and selects
  // nothing; answers whether the event was dropped.
  bool DropBesideText(QMouseEvent* event);
  // Whether a point of the body lies beside the text (left or right of it, full height).
  bool IsBesideText(QPoint bodyPoint);
  void ApplyImeMode();
  bool RouteKey(QKeyEvent* event);
  // Whether the window is one of the editor's drop-downs (not the grid's own window).
  bool IsOwnPopupWindow(const QWidget* window) const;
  // A key the cell takes itself: the special row's shortcut or one of its edit buttons'.
  bool IsOwnShortCut(int key, int shift);
  void InsertTyped(const QString& text);
  void ReportedClose(TEditButtonX* button);
  bool PassButtonPressToList(TEditButtonControlX* sender, QMouseEvent* event);
  // Where a mouse event for the active list goes: a scrolled list's viewport.
  QWidget* ActiveListArea() const;
  bool IsTreeColumn(const TAxisBarX* column) const;
  void UpdateImageArea();

  TCustomDBAxisGridX* axisGrid_;
  QPointer<QWidget> activeList_;
  int buttonWidth_ = 0;
  QString typedText_;
  bool listDropped_ = false;
  // The column the open list was dropped down for, and its field's name: a column deleted under
  // the open list leaves another column's cell under the editor.
  WeakRef<TAxisBarX> droppedFor_;
  QString droppedForField_;
  std::vector<ControlLine> controls_;
  TEditStyleX editStyle_ = esSimpleX;
  TEditStyleX columnEditStyle_ = esSimpleX;
  WeakRef<TAxisBarX> mruColumn_;
  TMRUListboxX* mruListBox_ = nullptr;
  bool droppedByPress_ = false;
  TPopupListboxX* pickListBox_ = nullptr;
  TPopupCalculatorX* calculator_ = nullptr;
  TPopupMonthCalendarX* calendar_ = nullptr;
  bool mruTextChanged_ = false;
  int imageIndex_ = -1;
  QWidget* buttonsPanel_ = nullptr;
  QWidget* imageArea_ = nullptr;
  bool listVisible_ = false;
  // The list last closed over the shown cell; its window's activation hand-back may follow.
  bool listClosedOverCell_ = false;
  // The data list's special row changed while it was open.
  bool specRowChanged_ = false;
  bool readOnlyStored_ = false;
  int dropDownFormState_ = -1;
  QString imeName_;
  TImeModeX imeMode_ = imDontCare;
  bool loading_ = false;
  // A key on its way from the editor to an open list.
  bool routing_ = false;
  // A platform deleting key the editor hands to its body to carry out as the body does.
  bool ownBodyKey_ = false;
  // The window's mnemonic being typed closed the lookup list: its letter types nothing.
  bool mnemonicClosedList_ = false;
  // The close of a drop-down form, so that the click that closed it does not open it again.
  PostedMessageX formClosed_{pmDropDownFormClosedX};
  const void* formClosedKey_ = nullptr;
  // The list a button press was handed to; its moves and release follow it there.
  QPointer<QWidget> pressPassedTo_;
  // The body part showing the arrow beside the text, and the cursor it had before.
  QPointer<QWidget> arrowOn_;
  QCursor ownCursor_;
  // Buttons pressed beside the text, their releases still to come.
  Qt::MouseButtons besidePresses_;
  // The data list whose end is watched, and the watch.
  std::pair<QWidget*, QMetaObject::Connection> dataListGone_;
};

}  // namespace velmora::grid

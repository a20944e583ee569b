// The single-line edit every edit control of the grid library derives from: the value of one
// dataset field through a field data link, or its own value when unbound; the Text/Value
// protocol with a write-back step an event may take over; read-only rules that follow the
// dataset; edit buttons and an image inside the edit; its own painting of the unfocused text,
// the empty-data hint, the required mark and the flat border; and the in-place editor roles.
#pragma once

#include "grid/base/edits/field_data_link.h"
#include "grid/base/edits/inplace_edit.h"
#include "grid/base/tools/dyn_vars.h"
#include "grid/base/tools/edit_buttons.h"
#include "grid/base/tools/mask_edit.h"
#include "grid/base/tools/mru_list.h"
#include "grid/base/tools/private_messages.h"
#include "grid/base/tools/wheel_notches.h"

#include "data/data_types.h"

#include <QColor>
#include <QFont>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace velmora { class DataSource; }
class QContextMenuEvent;
class QDropEvent;
class QHelpEvent;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QWheelEvent;

namespace velmora::grid {

class TCustomDBEditX;
class TDropDownFormSysParamsX;
struct DropDownFormOpeningX;
class TEditButtonControlX;
class TImageListX;
class TMRUListboxX;

// The picture at the left of the text.
class TEditImageX {
 public:
  explicit TEditImageX(TCustomDBEditX* edit) : edit_(edit) {}
  ~TEditImageX();
  TEditImageX(const TEditImageX&) = delete;
  TEditImageX& operator=(const TEditImageX&) = delete;
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int index);
  TImageListX* Images() const { return images_; }
  void SetImages(TImageListX* images);
  bool UseImageHeight() const { return useImageHeight_; }
  void SetUseImageHeight(bool value);
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  int Width() const { return width_; }
  void SetWidth(int value);
  // Images, ImageIndex, Visible and Width.
  void Assign(const TEditImageX& source);

 private:
  void Changed();
  void WatchImages();
  TCustomDBEditX* edit_;
  int imageIndex_ = -1;
  QPointer<TImageListX> images_;
  QMetaObject::Connection imagesGone_;
  bool useImageHeight_ = true;
  bool visible_ = false;
  int width_ = 0;
};

// The hint shown while the edit is empty and unfocused: silver italic in the edit's font
// unless given its own.
class TControlEmptyDataInfoX {
 public:
  explicit TControlEmptyDataInfoX(TCustomDBEditX* edit);
  const QString& Text() const { return text_; }
  void SetText(const QString& text);
  const QFont& Font() const { return font_; }
  const QColor& FontColor() const { return fontColor_; }
  // A font or colour of its own ends following the edit's font.
  void SetFont(const QFont& font, const QColor& color);
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool value);
  FieldAlignment Alignment() const;
  void SetAlignment(FieldAlignment alignment);
  bool AlignmentIsStored() const { return alignmentStored_; }
  void SetAlignmentIsStored(bool value);
  // Size and family from the edit's font; colour and style kept.
  void RefreshFont();
  bool Showing() const;

 private:
  FieldAlignment alignment_ = taLeftJustify;
  bool alignmentStored_ = false;
  TCustomDBEditX* edit_;
  QFont font_;
  QColor fontColor_;
  bool parentFont_ = true;
  QString text_;
};

class TCustomDBEditX : public TCustomMaskEditX, public IComboEditX, public IInplaceEditX {
  Q_OBJECT

 public:
  using UpdateDataEvent = std::function<void(TCustomDBEditX* sender, bool& handled)>;
  using DropDownFormEvent = std::function<void(TCustomDBEditX* edit, TEditButtonX* button,
                                               QWidget*& form, TDynVarsX* dynParams)>;
  using CloseDropDownFormEvent = std::function<void(TCustomDBEditX* edit, TEditButtonX* button,
                                                    bool accept, QWidget* form, TDynVarsX* dynParams)>;

  explicit TCustomDBEditX(QWidget* parent = nullptr);
  ~TCustomDBEditX() override;

  // --- text and value
  void SetText(const QString& value) override;
  Variant Value() const { return GetVariantValue(); }
  void SetValue(const Variant& value) { SetVariantValue(value); }
  void Clear() override { SetText(QString()); }

  // --- binding
  TFieldDataLinkX& DataLink() { return *dataLink_; }
  const TFieldDataLinkX& DataLink() const { return *dataLink_; }
  DataSource* GetDataSource() const { return dataLink_->GetDataSource(); }
  void SetDataSource(DataSource* source);
  const QString& DataField() const { return dataLink_->FieldName(); }
  void SetDataField(const QString& name);
  Field* GetField() const { return dataLink_->GetField(); }
  bool IsUnbound() const { return dataLink_->Unbound(); }

  // --- properties
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }
  // The property; the body's read-only state follows the read-only rule.
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value);
  bool NativeReadOnly() const { return TCustomMaskEditX::ReadOnly(); }
  FieldAlignment Alignment() const;
  void SetAlignment(FieldAlignment alignment);
  bool AlignmentIsStored() const { return storedAlignment_; }
  // An explicit mask; otherwise the field's.
  void SetEditMask(const QString& mask);
  bool Flat() const { return flat_; }
  void SetFlat(bool value);
  bool AlwaysShowBorder() const { return alwaysShowBorder_; }
  void SetAlwaysShowBorder(bool value);
  bool AutoSelect = true;
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);
  bool WantReturns = false;
  bool WantTabs = false;
  bool HighlightRequired() const { return highlightRequired_; }
  void SetHighlightRequired(bool value);
  bool Tooltips() const { return tooltips_; }
  void SetTooltips(bool value);
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool value);
  // The hint flag in force: Tooltips or ShowHint.
  bool ControlShowHint() const { return controlShowHint_; }
  QChar PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(QChar ch);
  bool BorderActive() const { return borderActive_; }
  bool Focused() const { return focused_; }
  bool DroppedDown() const { return droppedDown_; }

  TEditButtonX& EditButton() { return *editButton_; }
  TEditButtonsX& EditButtons() { return *editButtons_; }
  TEditImageX& EditImage() { return editImage_; }
  TImageListX* Images() const { return editImage_.Images(); }
  void SetImages(TImageListX* images);
  TControlEmptyDataInfoX& EmptyDataInfo() { return emptyDataInfo_; }
  TMRUListX& MRUList() { return mruList_; }
  void SetMRUList(const TMRUListX& source) { mruList_.Assign(source); }
  // The recent-values list window, made on first use.
  TMRUListboxX* MRUListbox();
  // Opens the recent-values list for the typed text, or closes it for an empty one.
  virtual void UpdateMRUListVisibility();
  // The open list's rows and width, kept in MRUList for the next opening.
  virtual void StoreMRUListSize();
  TDynVarsX& DynProps() { return dynProps_; }

  // --- geometry
  int ButtonWidth() const { return buttonWidth_; }
  int ButtonHeight() const { return buttonHeight_; }
  int ImageIndent() const { return imageIndent_; }
  QWidget* ButtonsPanel() const { return buttonsPanel_; }
  // Entry 0 is the main button's control, entry i the control of EditButtons[i - 1].
  int ButtonControlCount() const { return int(buttonControls_.size()); }
  TEditButtonControlX* ButtonControl(int index) const;
  QWidget* ButtonSeparator(int index) const;
  // Inside the border, in the body's coordinates.
  QRect ClientRect() const;
  // The client area less the buttons and the image.
  virtual QRect GetEditRect() const;
  // Where the unfocused text is painted.
  QRect GetTextRect() const;
  QRect ButtonsRect() const;
  QRect ImageRect() const;
  // Whether the whole text does not fit; its size.
  bool TextOverflows(int& width, int& height) const;

  // --- in-place use
  void SetInplaceEditHolder(QWidget* holder) override;
  QWidget* InplaceEditHolder() const { return holder_; }
  bool HasInplaceEditHolder() const { return holderIntf_ != nullptr; }
  void SetInplaceBounds(const QRect& rect);
  // Hidden in a holder while it has the focus, the edit gives the focus back to the holder.
  void setVisible(bool visible) override;
  QFont GetFont() const override { return font(); }
  void SetBorderStyle(bool single) override { SetHasFrame(single); }
  void SetFont(const QFont& font) override;
  void SetColor(const QColor& color) override;
  void SetOnKeyPress(KeyPressHandler handler) override { OnKeyPress = std::move(handler); }
  void SetOnExit(ExitHandler handler) override { OnExit = std::move(handler); }

  // IComboEditX
  void CloseUp(bool accept) override;

  // --- events
  UpdateDataEvent OnUpdateData;
  TButtonClickEventX OnButtonClick;
  TButtonDownEventX OnButtonDown;
  std::function<void(TCustomDBEditX*, bool& draw)> OnCheckDrawRequiredState;
  DropDownFormEvent OnOpenDropDownForm;
  CloseDropDownFormEvent OnCloseDropDownForm;
  std::function<void(TCustomDBEditX*)> OnChange;
  KeyPressHandler OnKeyPress;
  ExitHandler OnExit;

  // The write-back step: validation, OnUpdateData, PutValueToDataLink.
  virtual void UpdateData();
  // The read-only rule applied to the body.
  virtual void UpdateEditReadOnly();
  // Not ReadOnly and the link could start editing.
  bool EditCanModify();
  virtual void UpdateImageIndex();
  using GetImageIndexEvent = std::function<void(TCustomDBEditX*, int& imageIndex)>;
  const GetImageIndexEvent& OnGetImageIndex() const { return onGetImageIndex_; }
  // The picture follows the new handler at once, not at the next change of the text.
  void SetOnGetImageIndex(GetImageIndexEvent handler);
  // Lays out the buttons and the text area again (after a change of the button settings).
  void ButtonsChanged();

 protected:
  virtual bool DataLinkEnabled() const;
  virtual FieldAlignment GetDefaultAlignment() const;
  virtual QString GetDefaultEditMask() const;
  virtual int GetDefaultImageIndex() const { return -1; }
  virtual QString GetDisplayText() const;
  virtual Variant GetVariantValue() const;
  virtual void SetVariantValue(const Variant& value);
  virtual bool IsValidChar(QChar ch);
  virtual void ActiveChanged();
  virtual void AdjustHeight();
  virtual void DataChanged();
  virtual void EditingChanged();
  virtual void InternalSetText(const QString& text);
  virtual void InternalSetValue(const Variant& value);
  virtual void PutValueToDataLink();
  virtual void PaintRequiredMark(QPainter& painter);
  virtual void ResetMaxLength();
  virtual void SetFocused(bool value);
  virtual void UpdateFixedHeight();
  virtual void UpdateShowHint();
  // The alignment the body shows its text with: left unless word-wrapped (the unfocused
  // right or centred text is painted by the edit itself).
  virtual Qt::Alignment NativeAlignment() const;

  // Buttons, drop-downs and forms.
  virtual std::unique_ptr<TEditButtonX> CreateEditButton();
  virtual TEditButtonControlX* CreateEditButtonControl();
  virtual void EditButtonMouseDown(TEditButtonControlX* sender, bool topButton, bool& autoRepeat,
                                   bool& handled);
  virtual void EditButtonClick(TEditButtonControlX* sender);
  virtual void EditButtonMouseUp(TEditButtonControlX* sender, const QPoint& pos);
  virtual void DropDownOnButtonDown(bool notTopButton);
  virtual void DropDown();
  // Runs a drop-down's OnDropDown after the base drop-down pressed the button: a handler that
  // raises opens nothing, so the button goes up again before the error leaves.
  void RunDropDownHandler(const std::function<void()>& handler);
  virtual void ShowButtonDropDownForm(TEditButtonX* button, TEditButtonControlX* control,
                                      bool& handled);
  void SetDroppedDown(bool value) { droppedDown_ = value; }
  // The open drop-down closes unaccepted when the edit is hidden or the focus goes to a window
  // outside the edit and it; CloseUp ends the watch.
  void WatchDropDown(QWidget* dropDown);
  virtual TMRUListboxX* CreateMRUListbox();
  // Replaces the main button settings (descendants with another button class).
  void ReplaceEditButton(std::unique_ptr<TEditButtonX> button);

  // Keys, as the body receives them. A key or character set to 0 is consumed.
  virtual void KeyDown(int& key, Qt::KeyboardModifiers shift);
  virtual void KeyPress(QChar& key);
  // What the key press in hand types: key, or both halves of a pair whose first half it is.
  QString TypedText(QChar key) const;
  virtual void KeyUp(int& key, Qt::KeyboardModifiers shift);
  // Hands such a key, its list closed, to the window again; the key is consumed.
  void ResendMnemonic(int& key, Qt::KeyboardModifiers shift);
  // Whether the edit claims Enter or Esc instead of leaving it to the dialog.
  virtual bool WantSpecialKey(int key);
  // A wheel turn on the body; true when handled. Steps go by WheelNotches.
  virtual bool WheelTurned(QWheelEvent* event);
  WheelNotchesX& WheelNotches() { return wheelNotches_; }
  // Calls step(up) once per whole notch of the turn. The link starts editing only when a whole
  // notch steps: a touchpad's small first delta leaves a bound dataset browsing. False (not
  // handled) when the link cannot edit.
  bool StepByWheel(int delta, const std::function<void(bool up)>& step);
  // Pasting from the clipboard (only while the edit may be modified): PasteText of the
  // clipboard's text; true when handled.
  bool Paste();
  // A text pasted, or dropped, into the edit; true when the edit took it its own way, false
  // for the body's plain insertion.
  virtual bool PasteText(const QString& text);
  // Runs a change the body's menu makes (paste, cut, undo, redo, delete) in the body.
  virtual void MenuChange(const std::function<void()>& change) { change(); }
  // Events of the body's window after the key and focus handling; true consumes.
  virtual bool BodyWindowEvent(QEvent* event);

  void Change() override;
  bool BodyEvent(QEvent* event) override;
  void DoExit() override;
  void RecreateWnd() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  // Keys a drop-down hands to the edit go to the body, where the edit handles its keys.
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;

  bool InUpdateDataEvent() const { return inUpdateDataEvent_; }
  // Puts a text into the body (the edit text, or Text through the mask); a change it makes
  // counts as one, as every change of the text does.
  void PutText(const QString& text, bool editText);

 private:
  friend class TEditImageX;
  friend class TControlEmptyDataInfoX;
  struct ButtonEntry {
    QWidget* separator = nullptr;
    TEditButtonControlX* control = nullptr;
    // The edit button the last press on this control was for, until its click.
    std::optional<WeakRef<TEditButtonX>> pressed;
  };

  void WireEditButton();
  void LayoutButtons();
  void UpdateButtonControl(int index, TEditButtonX& button, ButtonEntry& entry, int availableHeight,
                           int& commonHeight);
  void UpdateButtonsState();
  void ApplyTextArea();
  void UpdateImageIndent();
  void UpdateBorderState();
  void ImageChanged(bool recreate);
  bool PaintBody(QPaintEvent* event);
  void PaintOwnText(QPainter& painter);
  // The edit's picture in its area, on the body that paints it.
  void PaintEditImage(QPainter& painter, const QWidget* body) const;
  void PaintEmptyDataHint(QPainter& painter);
  void PaintFlatBorder(QPainter& painter);
  bool ShowToolTip(QHelpEvent* event);
  bool HandleKeyPress(QKeyEvent* event);
  // The index of the first enabled button (0 the main one) whose shortcut the key is, else -1.
  int ButtonOfShortCut(int key, Qt::KeyboardModifiers shift) const;
  // A press that with the holder's last one makes a double click goes to the body as one.
  bool HolderDoubleClick(QMouseEvent* press);
  // The text and selection a composition began over, put back; nothing when none is kept.
  void RestoreComposedOver();
  // The body's menu and drops follow the rules of the clipboard keys.
  bool EditContextMenu(QContextMenuEvent* event);
  bool EditDrop(QDropEvent* event);
  // The opening of the form of a button (the main button's when nullptr) as this edit is now.
  DropDownFormOpeningX DropDownFormOpening(TEditButtonX* button);
  // buttonGone: the button was freed while its form was open.
  void CloseDropDownFormCallback(TEditButtonX* button, bool buttonGone, QWidget* form, bool accept,
                                 TDynVarsX& dynParams, TDropDownFormSysParamsX& sysParams);
  int TextLeftMargin() const;
  // The side the edit paints an aligned text on.
  FieldAlignment SideOf(FieldAlignment alignment) const;
  void MRUDropDown();
  void MRUCloseUp(bool accept);
  // Keys and the wheel that belong to the open recent-values list; true when taken.
  bool MRUListKey(int& key, Qt::KeyboardModifiers shift);
  // The open list's pointer input that belongs to the edit's text or buttons; true when taken.
  bool MRUListboxMouse(QEvent* event);
  void ForwardMRUMouse(QMouseEvent* mouse, QWidget* target);
  // The release of a button press that closed the list, caught at the window; true when taken.
  bool MRUReleaseOfClosingPress(QEvent* event);
  void ConnectBody();
  int TextTopFor(const QFontMetrics& metrics, const QString& text) const;

  std::unique_ptr<TFieldDataLinkX> dataLink_;
  bool alwaysShowBorder_ = false;
  bool storedAlignment_ = false;
  bool storedEditMask_ = false;
  TDynVarsX dynProps_;
  std::unique_ptr<TEditButtonX> editButton_;
  std::unique_ptr<TEditButtonsX> editButtons_;
  TEditImageX editImage_;
  TControlEmptyDataInfoX emptyDataInfo_;
  bool flat_ = false;
  bool highlightRequired_ = false;
  TMRUListX mruList_;
  TMRUListboxX* mruListbox_ = nullptr;
  // A press into the text or on a button while the list is open: its drag and release follow it.
  QPointer<QWidget> mruMouseTarget_;
  QPointer<QObject> mruReleaseWindow_;
  bool readOnly_ = false;
  bool showHint_ = false;
  bool controlShowHint_ = false;
  bool tooltips_ = false;
  bool autoSize_ = true;
  FieldAlignment alignmentValue_ = taLeftJustify;
  bool borderActive_ = false;
  int buttonHeight_ = 0;
  int buttonWidth_ = 0;
  bool inUpdateDataEvent_ = false;
  bool droppedDown_ = false;
  std::vector<ButtonEntry> buttonControls_;
  bool focused_ = false;
  int imageIndent_ = 0;
  QPointer<QWidget> holder_;
  IInplaceEditHolderX* holderIntf_ = nullptr;
  bool mouseAboveControl_ = false;
  bool droppedByButtonDown_ = false;
  QWidget* buttonsPanel_ = nullptr;
  QWidget* imageArea_ = nullptr;
  QChar passwordChar_;
  int tag_ = 0;
  Qt::FocusReason lastFocusOutReason_ = Qt::OtherFocusReason;
  bool sawChange_ = false;
  bool forwardingKey_ = false;
  // The key press whose character KeyPress is handling.
  const QKeyEvent* keyInHand_ = nullptr;
  // A key or commit is on its way to the body: the text change it makes is the user's.
  bool typingIntoBody_ = false;
  // An input method's committed text is on its way to the body as key presses.
  bool committingText_ = false;
  // The text and selection a composition began over, which the body took out; the text it left
  // there; and the composition's own event on its way to the body.
  std::optional<std::tuple<QString, int, int>> composedOver_;
  QString composedLeft_;
  bool endingComposition_ = false;
  // Posted when a drop-down form closed, so that the press which closed it does not reopen it.
  PostedMessageX formClosed_{pmDropDownFormClosedX};
  const void* formClosedButton_ = nullptr;
  std::vector<QPointer<QWidget>> ownedForms_;
  // The drop-down form open for this edit, until its close reaches the edit.
  QPointer<QWidget> openForm_;
  quint64 formCloses_ = 0;
  WheelNotchesX wheelNotches_;
  GetImageIndexEvent onGetImageIndex_;
  QPointer<QWidget> watchedDropDown_;
  QMetaObject::Connection dropDownFocusWatch_;
};

// The window an overflowing edit text shows in, while it is shown (for tests).
QWidget* EditToolTipWindowX();

}  // namespace velmora::grid

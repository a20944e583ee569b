// The data-aware edit: the text and value protocol over the field data link, the read-only
// rule, keys and focus as the body receives them, and the edit's own painting.
#include "grid/base/edits/db_edit.h"

#include "grid/base/edits/committed_text.h"
#include "grid/base/edits/drop_down_form_intf.h"
#include "grid/base/edits/standard_menu.h"

#include "grid/base/tools/button_faces.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"
#include "grid/base/tools/scoped_flag.h"
#include "grid/base/tools/typed_text.h"
#include "grid/base/tools/popup_listbox.h"
#include "grid/base/tools/window_mnemonic.h"
#include "grid/base/tools/image_list.h"
#include "grid/base/tools/mru_listbox.h"

#include "data/data_source.h"
#include "data/dataset.h"
#include "data/field.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QStyleHints>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace velmora::grid {
namespace {

// QLineEdit keeps this much room between its frame and the text, on either side.
constexpr int kTextHorizontalMargin = 2;
constexpr int kTextVerticalMargin = 1;
// Border allowance of an auto-sized edit: eight border widths, six when flat.
constexpr int kBorderAllowance = 8;
constexpr int kFlatBorderAllowance = 6;

const QString kNoHolderInterface =
    QStringLiteral("InplaceEditHolder have to support IInplaceEditHolderX interface");

// The hint window of an overflowing text, in the edit's font. The text shows as it is, markup
// included; like any hint it goes when the user types or clicks.
class TToolTipsWindow : public QLabel {
 public:
  TToolTipsWindow() : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setPalette(QToolTip::palette());
    setAutoFillBackground(true);
    setMargin(2);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setTextFormat(Qt::PlainText);
    hideTimer_.setSingleShot(true);
    QObject::connect(&hideTimer_, &QTimer::timeout, this, &QWidget::hide);
  }
  void ShowAt(const QWidget* edit, const QPoint& pos, const QString& text, const QFont& font) {
    edit_ = edit;
    setFont(font);
    setText(text);
    adjustSize();
    move(pos);
    show();
    qApp->installEventFilter(this);
    hideTimer_.start(10000);
  }
  // The edit whose text shows; nullptr while hidden.
  const QWidget* Edit() const { return edit_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
        hide();
        break;
      default: break;
    }
    return QLabel::eventFilter(watched, event);
  }
  void hideEvent(QHideEvent* event) override {
    qApp->removeEventFilter(this);
    edit_ = nullptr;
    QLabel::hideEvent(event);
  }

 private:
  QTimer hideTimer_;
  const QWidget* edit_ = nullptr;
};

QPointer<TToolTipsWindow>& ToolTipWindow() {
  static QPointer<TToolTipsWindow> window;
  return window;
}

// An edit hidden or going away takes the tip of its text with it.
void HideToolTipOf(const QWidget* edit) {
  TToolTipsWindow* tip = ToolTipWindow();
  if (tip && tip->Edit() == edit) tip->hide();
}

// The character a key press types, as the platform's character messages carry it: control
// characters for Backspace, Tab, Enter, Esc and the clipboard keys; nothing for other keys
// held with Ctrl or Alt, nor for Delete, whose DEL text on the X11 desktop types nothing.
QChar CharOfKey(const QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers();
  const bool ctrl = mods & Qt::ControlModifier;
  switch (event->key()) {
    case Qt::Key_Delete: return QChar();
    case Qt::Key_Backspace: return QChar(8);
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return QChar(9);
    case Qt::Key_Return:
    case Qt::Key_Enter: return QChar(ctrl ? 10 : 13);
    case Qt::Key_Escape: return QChar(27);
    case Qt::Key_C: if (ctrl) return QChar(3); break;
    case Qt::Key_V: if (ctrl) return QChar(22); break;
    case Qt::Key_X: if (ctrl) return QChar(24); break;
    default: break;
  }
  if (ctrl || (mods & (Qt::AltModifier | Qt::MetaModifier))) return QChar();
  const QString text = event->text();
  return text.isEmpty() ? QChar() : text.at(0);
}

bool IsSpecialKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape; }

}  // namespace

QWidget* EditToolTipWindowX() { return ToolTipWindow(); }

// --- TEditImageX

void TEditImageX::SetImageIndex(int index) {
  if (index == imageIndex_) return;
  imageIndex_ = index;
  edit_->update();
  if (edit_->Body()) edit_->Body()->update();
}

// The edit is told of a list freed under it, not while the edit itself goes.
TEditImageX::~TEditImageX() { QObject::disconnect(imagesGone_); }

void TEditImageX::WatchImages() {
  QObject::disconnect(imagesGone_);
  if (!images_) return;
  // The list is gone by then: the indent and text area give its room back.
  imagesGone_ = QObject::connect(images_.data(), &QObject::destroyed, edit_,
                                 [this] { GuardedCall([this] { Changed(); }); });
}

void TEditImageX::SetImages(TImageListX* images) {
  if (images == images_) return;
  images_ = images;
  WatchImages();
  Changed();
}

void TEditImageX::SetUseImageHeight(bool value) {
  if (value == useImageHeight_) return;
  useImageHeight_ = value;
  Changed();
}

void TEditImageX::SetVisible(bool value) {
  if (value == visible_) return;
  visible_ = value;
  Changed();
}

void TEditImageX::SetWidth(int value) {
  if (value == width_) return;
  width_ = value;
  Changed();
}

void TEditImageX::Assign(const TEditImageX& source) {
  images_ = source.images_;
  WatchImages();
  imageIndex_ = source.imageIndex_;
  visible_ = source.visible_;
  width_ = source.width_;
  Changed();
}

void TEditImageX::Changed() { edit_->ImageChanged(true); }

// --- TControlEmptyDataInfoX

TControlEmptyDataInfoX::TControlEmptyDataInfoX(TCustomDBEditX* edit)
    : alignment_(edit->Alignment()), edit_(edit), font_(edit->font()), fontColor_(0xC0, 0xC0, 0xC0) {
  font_.setItalic(true);
}

void TControlEmptyDataInfoX::SetText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  edit_->Body()->update();
}

void TControlEmptyDataInfoX::SetFont(const QFont& font, const QColor& color) {
  font_ = font;
  fontColor_ = color;
  parentFont_ = false;
  edit_->Body()->update();
}

void TControlEmptyDataInfoX::SetParentFont(bool value) {
  if (value == parentFont_) return;
  parentFont_ = value;
  RefreshFont();
  edit_->Body()->update();
}

FieldAlignment TControlEmptyDataInfoX::Alignment() const {
  return alignmentStored_ ? alignment_ : edit_->Alignment();
}

void TControlEmptyDataInfoX::SetAlignment(FieldAlignment alignment) {
  alignmentStored_ = true;
  if (alignment == alignment_) return;
  alignment_ = alignment;
  edit_->Body()->update();
}

void TControlEmptyDataInfoX::SetAlignmentIsStored(bool value) {
  if (value) alignment_ = edit_->Alignment();
  alignmentStored_ = value;
  edit_->Body()->update();
}

void TControlEmptyDataInfoX::RefreshFont() {
  if (!parentFont_) return;
  const QFont& source = edit_->font();
  if (source.pointSizeF() > 0) font_.setPointSizeF(source.pointSizeF());
  else font_.setPixelSize(source.pixelSize());
  font_.setFamilies(source.families());
}

bool TControlEmptyDataInfoX::Showing() const {
  return !text_.isEmpty() && !edit_->Focused() && edit_->Text().isEmpty();
}

// --- TCustomDBEditX: creation and properties

TCustomDBEditX::TCustomDBEditX(QWidget* parent)
    : TCustomMaskEditX(parent),
      dataLink_(std::make_unique<TFieldDataLinkX>()),
      editImage_(this),
      emptyDataInfo_(this) {
  dataLink_->SetControl(this);
  dataLink_->OnDataChange = [this](TFieldDataLinkX*) {
    // The load's change handler may free this edit, and the link with this handler: nothing of
    // either is read afterwards.
    const QPointer<TCustomDBEditX> alive(this);
    DataChanged();
    if (alive) alive->UpdateButtonsState();
  };
  dataLink_->OnEditingChange = [this](TFieldDataLinkX*) { EditingChanged(); };
  dataLink_->OnUpdateData = [this](TFieldDataLinkX*) { UpdateData(); };
  dataLink_->OnActiveChange = [this](TFieldDataLinkX*) { ActiveChanged(); };
  editButton_ = CreateEditButton();
  WireEditButton();
  editButtons_ = std::make_unique<TEditButtonsX>(
      this, [](TEditButtonsX* c) { return std::make_unique<TVisibleEditButtonX>(c); });
  editButtons_->OnChange = [this](TEditButtonX*) { ButtonsChanged(); };
  editButtons_->OnImagesChange = [this](TEditButtonX*, TImageListX*) { update(); };
  buttonsPanel_ = new QWidget(this);
  buttonsPanel_->setObjectName(QStringLiteral("ButtonsPanel"));
  buttonsPanel_->hide();
  // Over the image: pointer messages there do not reach the body, and the pointer is an arrow.
  imageArea_ = new QWidget(this);
  imageArea_->setObjectName(QStringLiteral("ImageArea"));
  imageArea_->setCursor(Qt::ArrowCursor);
  imageArea_->hide();
  mruList_.OnDropDown = [this](TMRUListX*) { MRUDropDown(); };
  mruList_.OnCloseUp = [this](TMRUListX*, bool accept) { MRUCloseUp(accept); };
  ConnectBody();
  UpdateEditReadOnly();
  UpdateImageIndex();
  UpdateFixedHeight();
  LayoutButtons();
  ApplyTextArea();
}

TCustomDBEditX::~TCustomDBEditX() {
  // No callback may reach this half-destroyed edit.
  dataLink_->OnDataChange = nullptr;
  dataLink_->OnEditingChange = nullptr;
  dataLink_->OnUpdateData = nullptr;
  dataLink_->OnActiveChange = nullptr;
  mruList_.OnDropDown = nullptr;
  mruList_.OnCloseUp = nullptr;
  if (mruListbox_) mruListbox_->removeEventFilter(this);
  for (QPointer<QWidget>& form : ownedForms_) delete form.data();
  HideToolTipOf(this);
}

std::unique_ptr<TEditButtonX> TCustomDBEditX::CreateEditButton() {
  return TEditButtonX::CreateWithEditControl(this);
}

void TCustomDBEditX::ReplaceEditButton(std::unique_ptr<TEditButtonX> button) {
  editButton_ = std::move(button);
  WireEditButton();
  ButtonsChanged();
}

void TCustomDBEditX::WireEditButton() {
  editButton_->OnChange = [this](TEditButtonX*) { ButtonsChanged(); };
  editButton_->OnImagesChange = [this](TEditButtonX*, TImageListX*) { update(); };
}

void TCustomDBEditX::SetDataSource(DataSource* source) {
  // The change handler of the text the new binding puts in may free the edit.
  const QPointer<TCustomDBEditX> alive(this);
  dataLink_->SetDataSource(source);
  if (!alive) return;
  DataChanged();
  if (!alive) return;
  Body()->update();
}

void TCustomDBEditX::SetDataField(const QString& name) {
  ResetMaxLength();
  // The change handler of the text the new binding puts in may free the edit.
  const QPointer<TCustomDBEditX> alive(this);
  dataLink_->SetFieldName(name);
  if (!alive) return;
  UpdateButtonsState();
  Body()->update();
}

void TCustomDBEditX::SetReadOnly(bool value) {
  if (value == readOnly_) return;
  readOnly_ = value;
  UpdateEditReadOnly();
}

FieldAlignment TCustomDBEditX::Alignment() const {
  return storedAlignment_ ? alignmentValue_ : GetDefaultAlignment();
}

void TCustomDBEditX::SetAlignment(FieldAlignment alignment) {
  alignmentValue_ = alignment;
  storedAlignment_ = true;
  TCustomMaskEditX::SetAlignment(NativeAlignment());
  Body()->update();
}

Qt::Alignment TCustomDBEditX::NativeAlignment() const {
  if (!WordWrap()) return Qt::AlignLeft | Qt::AlignVCenter;
  static constexpr Qt::AlignmentFlag kByAlignment[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
  return kByAlignment[Alignment()] | Qt::AlignTop;
}

void TCustomDBEditX::SetEditMask(const QString& mask) {
  if (storedEditMask_ && mask == EditMask()) return;
  storedEditMask_ = true;
  // The text under the new mask is a change, whose handler may free the edit.
  const QPointer<TCustomDBEditX> alive(this);
  TCustomMaskEditX::SetEditMask(mask);
  if (!alive) return;
  if (IsUnbound()) PutValueToDataLink();
  else dataLink_->Reset();
}

void TCustomDBEditX::SetFlat(bool value) {
  if (value == flat_) return;
  flat_ = value;
  RecreateWnd();
}

void TCustomDBEditX::SetAlwaysShowBorder(bool value) {
  if (value == alwaysShowBorder_) return;
  alwaysShowBorder_ = value;
  UpdateBorderState();
}

void TCustomDBEditX::SetAutoSize(bool value) {
  if (value == autoSize_) return;
  autoSize_ = value;
  UpdateFixedHeight();
}

void TCustomDBEditX::SetHighlightRequired(bool value) {
  if (value == highlightRequired_) return;
  highlightRequired_ = value;
  Body()->update();
}

void TCustomDBEditX::SetTooltips(bool value) {
  tooltips_ = value;
  UpdateShowHint();
}

void TCustomDBEditX::SetShowHint(bool value) {
  showHint_ = value;
  UpdateShowHint();
}

void TCustomDBEditX::UpdateShowHint() { controlShowHint_ = tooltips_ || showHint_; }

void TCustomDBEditX::SetPasswordChar(QChar ch) {
  if (ch == passwordChar_) return;
  passwordChar_ = ch;
  // A tip of the text already up would keep a password readable until it timed out.
  if (!ch.isNull()) HideToolTipOf(this);
  RecreateWnd();
}

void TCustomDBEditX::SetImages(TImageListX* images) {
  editImage_.SetImages(images);
  editImage_.SetVisible(true);
}

void TCustomDBEditX::SetFont(const QFont& font) { setFont(font); }

void TCustomDBEditX::SetColor(const QColor& color) {
  QPalette p = palette();
  p.setColor(QPalette::Base, color);
  setPalette(p);
}

TEditButtonControlX* TCustomDBEditX::ButtonControl(int index) const {
  if (index < 0 || index >= int(buttonControls_.size())) return nullptr;
  return buttonControls_[size_t(index)].control;
}

QWidget* TCustomDBEditX::ButtonSeparator(int index) const {
  if (index < 0 || index >= int(buttonControls_.size())) return nullptr;
  return buttonControls_[size_t(index)].separator;
}

// --- text, value and the data link

void TCustomDBEditX::SetText(const QString& value) {
  dataLink_->SetByProgram([&] { InternalSetText(value); }, inUpdateDataEvent_, [this] { UpdateData(); });
}

void TCustomDBEditX::InternalSetText(const QString& text) { PutText(text, false); }

void TCustomDBEditX::PutText(const QString& text, bool editText) {
  // The same text again changes nothing, the selection included.
  if ((editText ? EditText() : Text()) == text) return;
  // Another text in (the record moved, a handler rewrote the field): a composition under way no
  // longer stands over what it began on.
  composedOver_.reset();
  sawChange_ = false;
  // The change's handler may free the edit.
  const QPointer<TCustomDBEditX> alive(this);
  if (editText) SetEditText(text);
  else TCustomMaskEditX::SetText(text);
  if (alive && sawChange_) SetModified(true);
}

void TCustomDBEditX::InternalSetValue(const Variant& value) {
  InternalSetText(value.IsArray() ? QString() : value.ToString());
}

Variant TCustomDBEditX::GetVariantValue() const { return Variant(Text()); }

void TCustomDBEditX::SetVariantValue(const Variant& value) {
  dataLink_->SetByProgram([&] { InternalSetValue(value); }, inUpdateDataEvent_, [this] { UpdateData(); });
}

void TCustomDBEditX::UpdateData() {
  // A composition still standing over the selection took out no text the user typed: the text
  // comes back before it is written (the program posting the record).
  RestoreComposedOver();
  if (focused_) ValidateEdit();
  bool handled = false;
  if (OnUpdateData) {
    struct Flag {
      bool& flag;
      explicit Flag(bool& f) : flag(f) { flag = true; }
      ~Flag() { flag = false; }
    } inEvent(inUpdateDataEvent_);
    OnUpdateData(this, handled);
  }
  if (!handled) PutValueToDataLink();
  SetModified(false);
  if (mruList_.AutoAdd && mruList_.Active() && isVisible()) mruList_.Add(Text());
}

void TCustomDBEditX::PutValueToDataLink() {
  dataLink_->SetText(IsUnbound() ? EditText() : Text());
}

bool TCustomDBEditX::DataLinkEnabled() const { return isEnabled() && dataLink_->Active(); }

FieldAlignment TCustomDBEditX::GetDefaultAlignment() const {
  const Field* field = GetField();
  return field ? field->Alignment() : taLeftJustify;
}

QString TCustomDBEditX::GetDefaultEditMask() const {
  const Field* field = GetField();
  return field ? field->EditMask() : QString();
}

QString TCustomDBEditX::GetDisplayText() const { return EditText(); }

bool TCustomDBEditX::IsValidChar(QChar ch) {
  const Field* field = GetField();
  return !field || field->IsValidChar(ch);
}

void TCustomDBEditX::DataChanged() {
  // The change handler of the text put in, under the field's mask or in its text, may free the edit.
  const QPointer<TCustomDBEditX> alive(this);
  Field* field = IsUnbound() ? nullptr : GetField();
  // Wrapped text is laid out by the body itself: a new field aligned otherwise, or none, re-aligns it.
  if (!storedAlignment_ && TCustomMaskEditX::Alignment() != NativeAlignment())
    TCustomMaskEditX::SetAlignment(NativeAlignment());
  if (field) {
    if (field->Alignment() != alignmentValue_) Body()->update();
    if (!storedEditMask_) TCustomMaskEditX::SetEditMask(field->EditMask());
    if (!alive) return;
    const FieldType type = field->DataType();
    if ((type == ftString || type == ftWideString) && MaxLength() == 0) SetMaxLength(field->Size());
    const bool memo = type == ftMemo || type == ftWideMemo;
    if (focused_ && dataLink_->CanModify()) InternalSetText(memo ? field->AsString() : field->Text());
    else PutText(memo ? field->AsString() : field->DisplayText(), true);
  } else if (IsUnbound()) {
    if (!storedEditMask_) TCustomMaskEditX::SetEditMask(QString());
    if (!alive) return;
    const Variant& value = dataLink_->UnboundValue();
    PutText(value.IsArray() ? QString() : value.ToString(), true);
  } else {
    if (!storedEditMask_) TCustomMaskEditX::SetEditMask(QString());
    if (!alive) return;
    PutText(QString(), true);
  }
  if (!alive) return;
  UpdateEditReadOnly();
  SetModified(false);
}

void TCustomDBEditX::ActiveChanged() {
  ResetMaxLength();
  // The link reloaded the edit before it told of the opening: the field's length, cleared just
  // now, comes back with the reload an opening makes.
  if (!IsUnbound() && GetField()) DataChanged();
  UpdateButtonsState();
}

void TCustomDBEditX::EditingChanged() { UpdateEditReadOnly(); }

void TCustomDBEditX::UpdateEditReadOnly() {
  bool readOnly = readOnly_;
  if (!readOnly && !dataLink_->Editing()) {
    readOnly = true;
    const DataSet* ds = dataLink_->GetDataSet();
    if (OnUpdateData && ds && ds->State() == dsEdit) readOnly = false;
  }
  if (readOnly && holderIntf_ && holderIntf_->CanEdit(this)) readOnly = false;
  TCustomMaskEditX::SetReadOnly(readOnly);
}

bool TCustomDBEditX::EditCanModify() { return !readOnly_ && dataLink_->Edit(); }

void TCustomDBEditX::ResetMaxLength() {
  if (MaxLength() <= 0) return;
  const DataSet* ds = dataLink_->GetDataSet();
  const Field* field = ds ? ds->FindField(DataField()) : nullptr;
  if (!field || (field->DataType() != ftString && field->DataType() != ftWideString)) return;
  if (field->Size() == MaxLength()) SetMaxLength(0);
}

void TCustomDBEditX::Change() {
  sawChange_ = true;
  dataLink_->Modified();
  SetModified(true);
  UpdateImageIndex();
  TCustomMaskEditX::Change();
  const QPointer<TCustomDBEditX> alive(this);
  if (OnChange) OnChange(this);
  if (!alive) return;
  // The program's text under an open list: the list follows it (it opens only for typing).
  if (SettingText() && mruList_.DroppedDown) UpdateMRUListVisibility();
}

void TCustomDBEditX::SetFocused(bool value) {
  if (value == focused_) return;
  focused_ = value;
  if (Alignment() != taLeftJustify && !IsMasked()) Body()->update();
  dataLink_->Reset();
}

// --- in-place use

void TCustomDBEditX::SetInplaceEditHolder(QWidget* holder) {
  if (holder == holder_) return;
  holder_ = nullptr;
  holderIntf_ = nullptr;
  if (holder) {
    auto* intf = dynamic_cast<IInplaceEditHolderX*>(holder);
    if (!intf) {
      UpdateEditReadOnly();
      throw GridLibraryError(kNoHolderInterface);
    }
    holder_ = holder;
    holderIntf_ = intf;
  }
  UpdateEditReadOnly();
}

void TCustomDBEditX::SetInplaceBounds(const QRect& rect) {
  if (rect.isEmpty()) {
    hide();
    return;
  }
  setGeometry(rect);
  show();
  if (holder_ && holder_->hasFocus()) Body()->setFocus(Qt::OtherFocusReason);
}

void TCustomDBEditX::setVisible(bool visible) {
  if (!visible && holder_ && !isHidden()) {
    // Before hiding: Qt would pass the focus of a hidden widget on to the next control.
    const QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == this || isAncestorOf(focus))) holder_->setFocus(Qt::OtherFocusReason);
  }
  TCustomMaskEditX::setVisible(visible);
}

// --- geometry

QRect TCustomDBEditX::ClientRect() const {
  const QWidget* body = Body();
  const int frame = HasFrame() ? body->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, body) : 0;
  return body->geometry().adjusted(frame, frame, -frame, -frame);
}

// The buttons sit at the trailing edge and the picture at the leading one: right to left they
// change sides.
QRect TCustomDBEditX::GetEditRect() const {
  if (isRightToLeft()) return ClientRect().adjusted(buttonWidth_, 0, -imageIndent_, 0);
  return ClientRect().adjusted(imageIndent_, 0, -buttonWidth_, 0);
}

QRect TCustomDBEditX::GetTextRect() const {
  if (isRightToLeft()) return ClientRect().adjusted(buttonWidth_ + 1, 0, -imageIndent_, 0);
  return ClientRect().adjusted(imageIndent_, 0, -(buttonWidth_ + 1), 0);
}

QRect TCustomDBEditX::ButtonsRect() const {
  const QRect client = ClientRect();
  const int x = isRightToLeft() ? client.x() : RightOf(client) - buttonWidth_;
  return QRect(x, client.y(), buttonWidth_, client.height());
}

QRect TCustomDBEditX::ImageRect() const {
  const QRect client = ClientRect();
  const int x = isRightToLeft() ? RightOf(client) - imageIndent_ : client.x();
  return QRect(x, client.y(), imageIndent_, client.height());
}

void TCustomDBEditX::ApplyTextArea() {
  // The body's margins are physical sides: what the edit rectangle leaves of the client area.
  const QRect client = ClientRect();
  const QRect edit = GetEditRect();
  SetTextMargins(edit.left() - client.left(), client.right() - edit.right(), edit.top() - client.top());
  imageArea_->setGeometry(ImageRect());
  imageArea_->setVisible(imageIndent_ > 0);
  imageArea_->raise();
}

void TCustomDBEditX::UpdateImageIndent() {
  const TImageListX* images = editImage_.Images();
  if (editImage_.Visible() && images) imageIndent_ = (editImage_.Width() > 0 ? editImage_.Width() : images->Width()) + 4;
  else imageIndent_ = 0;
}

void TCustomDBEditX::ImageChanged(bool recreate) {
  if (recreate) {
    UpdateImageIndent();
    UpdateFixedHeight();
    ApplyTextArea();
    UpdateImageIndex();
  }
  Body()->update();
}

void TCustomDBEditX::UpdateImageIndex() {
  if (!editImage_.Visible() || !editImage_.Images()) return;
  int index = GetDefaultImageIndex();
  const Variant value = Value();
  if (value.type() == Variant::Type::Int || value.type() == Variant::Type::Double ||
      value.type() == Variant::Type::Currency) {
    index = int(std::nearbyint(value.TryToDouble().value_or(index)));
  }
  if (onGetImageIndex_) onGetImageIndex_(this, index);
  editImage_.SetImageIndex(index);
}

void TCustomDBEditX::SetOnGetImageIndex(GetImageIndexEvent handler) {
  onGetImageIndex_ = std::move(handler);
  UpdateImageIndex();
}

void TCustomDBEditX::AdjustHeight() {
  const int allowance = flat_ ? kFlatBorderAllowance : kBorderAllowance;
  int content = fontMetrics().height();
  if (editImage_.Visible() && editImage_.UseImageHeight() && editImage_.Images())
    content = std::max(content, editImage_.Images()->Height());
  setFixedHeight(content + allowance);
}

void TCustomDBEditX::UpdateFixedHeight() {
  if (autoSize_ && HasFrame()) {
    AdjustHeight();
  } else {
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
  }
}

bool TCustomDBEditX::TextOverflows(int& width, int& height) const {
  const QRect rect = GetEditRect();
  const QFontMetrics metrics(font());
  const QString text = Text();
  if (WordWrap()) {
    const QRect bounds = metrics.boundingRect(QRect(0, 0, std::max(rect.width(), 1), INT_MAX),
                                              Qt::TextWordWrap, text);
    width = bounds.width();
    height = bounds.height();
  } else {
    width = metrics.horizontalAdvance(text);
    height = metrics.height();
  }
  return rect.width() - 2 < width || rect.height() < height;
}

void TCustomDBEditX::UpdateBorderState() {
  const bool active = focused_ || mouseAboveControl_ || alwaysShowBorder_;
  if (active == borderActive_) return;
  borderActive_ = active;
  UpdateButtonsState();
  Body()->update();
}

// --- window events

void TCustomDBEditX::RecreateWnd() {
  TCustomMaskEditX::RecreateWnd();
  ConnectBody();
  if (QLineEdit* line = LineBody()) line->setEchoMode(passwordChar_.isNull() ? QLineEdit::Normal : QLineEdit::Password);
  TCustomMaskEditX::SetAlignment(NativeAlignment());
  UpdateFixedHeight();
  LayoutButtons();
  UpdateButtonsState();
  ApplyTextArea();
  UpdateEditReadOnly();
  buttonsPanel_->raise();
  imageArea_->raise();
}

void TCustomDBEditX::resizeEvent(QResizeEvent* event) {
  TCustomMaskEditX::resizeEvent(event);
  LayoutButtons();
  ApplyTextArea();
}

void TCustomDBEditX::enterEvent(QEnterEvent* event) {
  TCustomMaskEditX::enterEvent(event);
  mouseAboveControl_ = true;
  UpdateBorderState();
}

void TCustomDBEditX::leaveEvent(QEvent* event) {
  TCustomMaskEditX::leaveEvent(event);
  mouseAboveControl_ = false;
  UpdateBorderState();
  if (TToolTipsWindow* tip = ToolTipWindow()) tip->hide();
}

void TCustomDBEditX::keyPressEvent(QKeyEvent* event) {
  QWidget* body = Body();
  // A key the body leaves comes back here as its parent: it goes on to the window.
  if (!body || forwardingKey_) {
    TCustomMaskEditX::keyPressEvent(event);
    return;
  }
  // A handler of the key may free the edit (its window closed): the flag goes with it then.
  const QPointer<TCustomDBEditX> alive(this);
  forwardingKey_ = true;
  const auto forwarded = qScopeGuard([&] {
    if (alive) forwardingKey_ = false;
  });
  QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(), event->count());
  QCoreApplication::sendEvent(body, &copy);
  event->setAccepted(copy.isAccepted());
}

void TCustomDBEditX::changeEvent(QEvent* event) {
  TCustomMaskEditX::changeEvent(event);
  GuardedCall([&] {
    switch (event->type()) {
      case QEvent::EnabledChange:
        UpdateButtonsState();
        // Disabled, the edit leaves no drop-down open to choose from: a form it made goes
        // disabled with it and could no longer be closed.
        if (!isEnabled() && watchedDropDown_) CloseUp(false);
        if (!isEnabled() && openForm_ && openForm_->isVisible()) {
          if (auto* form = dynamic_cast<IDropDownFormX*>(openForm_.data())) form->CloseForm();
        }
        break;
      case QEvent::FontChange:
        UpdateFixedHeight();
        ApplyTextArea();
        emptyDataInfo_.RefreshFont();
        break;
      case QEvent::PaletteChange:
        ResetButtonsBitmapCache();
        UpdateButtonsState();
        break;
      case QEvent::StyleChange:
        // The separators and the frame follow the style: the text area follows the buttons.
        LayoutButtons();
        ApplyTextArea();
        break;
      case QEvent::LayoutDirectionChange:
        // The body's alignment may name a side.
        TCustomMaskEditX::SetAlignment(NativeAlignment());
        LayoutButtons();
        ApplyTextArea();
        break;
      default: break;
    }
  });
}

bool TCustomDBEditX::event(QEvent* event) {
  if (formClosed_.Delivered(event)) {
    formClosedButton_ = nullptr;
    return true;
  }
  // Hidden (its page or window put away), the edit leaves no drop-down open behind it.
  if (event->type() == QEvent::Hide) {
    HideToolTipOf(this);
    GuardedCall([this] {
      if (watchedDropDown_) CloseUp(false);
      if (mruList_.DroppedDown) mruList_.CloseUp(false);
    });
  }
  return TCustomMaskEditX::event(event);
}

bool TCustomDBEditX::eventFilter(QObject* watched, QEvent* event) {
  if (mruReleaseWindow_ && watched == mruReleaseWindow_) {
    bool taken = false;
    GuardedCall([&] { taken = MRUReleaseOfClosingPress(event); });
    return taken;
  }
  if (event->type() == QEvent::KeyPress && watchedDropDown_ && watched->isWidgetType() &&
      (watched == watchedDropDown_ || watchedDropDown_->isAncestorOf(static_cast<QWidget*>(watched)))) {
    auto* press = static_cast<QKeyEvent*>(event);
    int key = press->key();
    const Qt::KeyboardModifiers shift = press->modifiers();
    // Alt+Enter names no control and is no Enter typed into the drop-down: a list leaves it alone
    // itself; the calendar and the calculator would take it for their Enter, so it ends here.
    if (IsAltEnterX(key, shift)) return !qobject_cast<TPopupListboxX*>(watchedDropDown_);
    if (IsWindowMnemonicX(key, shift)) {
      // Closes unaccepted, as a click on the mnemonic's control would.
      GuardedCall([&] {
        CloseUp(false);
        ResendMnemonic(key, shift);
      });
      return true;
    }
  }
  // The word-wrapped body's menu comes from its viewport.
  if (WrapBody() && watched == WrapBody()->viewport() && event->type() == QEvent::ContextMenu) {
    bool taken = false;
    GuardedCall([&] { taken = EditContextMenu(static_cast<QContextMenuEvent*>(event)); });
    if (taken) return true;
  }
  // Closed from outside: a press elsewhere.
  if (mruListbox_ && watched == mruListbox_ && mruList_.DroppedDown && event->type() == QEvent::Hide)
    GuardedCall([this] { mruList_.CloseUp(false); });
  if (mruListbox_ && (watched == mruListbox_ || (watched->isWidgetType() &&
                                                 mruListbox_->isAncestorOf(static_cast<QWidget*>(watched))))) {
    bool taken = false;
    GuardedCall([&] { taken = MRUListboxMouse(event); });
    if (taken) return true;
  }
  if (event->type() == QEvent::MouseButtonRelease) {
    for (const ButtonEntry& entry : buttonControls_) {
      if (entry.control != watched) continue;
      GuardedCall([&] { EditButtonMouseUp(entry.control, static_cast<QMouseEvent*>(event)->position().toPoint()); });
      break;
    }
  }
  return TCustomMaskEditX::eventFilter(watched, event);
}

bool TCustomDBEditX::BodyEvent(QEvent* event) {
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) typingIntoBody_ = false;
  if (holderIntf_ && holderIntf_->InplaceEditWndProc(this, event)) return true;
  if (holderIntf_ && event->type() == QEvent::MouseButtonPress && HolderDoubleClick(static_cast<QMouseEvent*>(event)))
    return true;
  switch (event->type()) {
    case QEvent::ShortcutOverride: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (IsSpecialKey(key->key()) && WantSpecialKey(key->key())) {
        key->accept();
        return true;
      }
      return false;
    }
    case QEvent::KeyPress: {
      // A key that changes the text while a composition stands leaves it the user's, which the
      // restore sees; one that writes the record (Enter on a default button) must find the text
      // put back.
      // A handler of the key may free the edit (its window closed); the key is used up then.
      const QPointer<TCustomDBEditX> alive(this);
      const bool used = HandleKeyPress(static_cast<QKeyEvent*>(event));
      if (alive) typingIntoBody_ = !used;
      return used;
    }
    case QEvent::InputMethod: {
      if (endingComposition_) return false;
      auto* input = static_cast<QInputMethodEvent*>(event);
      if (composedOver_ && (!input->commitString().isEmpty() || input->replacementLength() != 0)) composedOver_.reset();
      const QPointer<TCustomDBEditX> alive(this);
      if (composedOver_ && input->preeditString().isEmpty()) {
        // Ended with nothing committed: the composition had taken the place of the selected
        // text, which the user never typed over. The body drops the composition, the text returns.
        {
          const ScopedFlagX ending(endingComposition_, [&alive] { return !alive.isNull(); });
          QCoreApplication::sendEvent(Body(), event);
        }
        if (alive) RestoreComposedOver();
        event->accept();
        return true;
      }
      // A composition begun over a selection takes the selection out; once begun, nothing is
      // selected.
      if (!composedOver_ && SelLength() > 0 && StartsComposition(*input))
        composedOver_.emplace(Text(), SelStart(), SelLength());
      const bool wasCommitting = std::exchange(committingText_, true);
      const auto committed = qScopeGuard([&] {
        if (alive) committingText_ = wasCommitting;
      });
      const auto mayCompose = [this] { return EditCanModify(); };
      if (!input->commitString().contains(QStringLiteral("\r\n"))) {
        bool taken = DeliverCommitAsKeys(Body(), input, mayCompose);
        if (!alive) return true;
        if (composedOver_) {
          // The body takes the composition now, so that the text it leaves there is known: text
          // that differs from it later was put in by the user while the composition stood.
          if (!taken) {
            const ScopedFlagX delivering(endingComposition_, [&alive] { return !alive.isNull(); });
            QCoreApplication::sendEvent(Body(), event);
            taken = true;
          }
          if (alive) composedLeft_ = Text();
        }
        return taken;
      }
      // A line ending of two characters breaks the line once.
      QInputMethodEvent oneBreak(input->preeditString(), input->attributes());
      oneBreak.setCommitString(QString(input->commitString()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                               input->replacementStart(), input->replacementLength());
      const bool taken = DeliverCommitAsKeys(Body(), &oneBreak, mayCompose);
      event->setAccepted(oneBreak.isAccepted());
      return taken;
    }
    case QEvent::MouseButtonRelease: {
      // The middle button's release pastes the desktop's selection: an edit that reads pasted
      // text itself takes it as Ctrl+V gives it; else the paste starts the edit as Shift+Insert
      // does.
      if (static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton || readOnly_ ||
          !QGuiApplication::clipboard()->supportsSelection())
        return false;
      // A refused edit raises out of here once; the body then pastes nothing.
      if (PasteText(QGuiApplication::clipboard()->text(QClipboard::Selection))) return true;
      // A handler of the edit's start may free the edit (its window closed): the release is used
      // up then.
      const QPointer<TCustomDBEditX> alive(this);
      dataLink_->Edit();
      return !alive;
    }
    case QEvent::KeyRelease: {
      auto* keyEvent = static_cast<QKeyEvent*>(event);
      int key = keyEvent->key();
      KeyUp(key, keyEvent->modifiers());
      return key == 0;
    }
    case QEvent::FocusIn: {
      // The body settles its own focus first; what the edit reloads and selects comes after.
      static_cast<QObject*>(Body())->event(event);
      const bool entering = !focused_;
      SetFocused(true);
      // Only a left press places the caret; the focus comes before the press is delivered, so
      // the buttons held tell which one it is.
      const bool leftPress = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason &&
                             (QGuiApplication::mouseButtons() & Qt::LeftButton);
      if (entering && AutoSelect && !leftPress) SelectAll();
      UpdateBorderState();
      return true;
    }
    case QEvent::FocusOut:
      lastFocusOutReason_ = static_cast<QFocusEvent*>(event)->reason();
      // Left with a composition under way that no input method committed or ended: the text it
      // took out comes back before the edit's leaving writes it.
      if (lastFocusOutReason_ != Qt::PopupFocusReason) RestoreComposedOver();
      if (TToolTipsWindow* tip = ToolTipWindow()) tip->hide();
      return false;
    case QEvent::Paint: return PaintBody(static_cast<QPaintEvent*>(event));
    case QEvent::Wheel:
      // The open recent-values list scrolls first.
      if (mruList_.DroppedDown && mruListbox_) {
        QApplication::sendEvent(mruListbox_->viewport(), event);
        return true;
      }
      return WheelTurned(static_cast<QWheelEvent*>(event));
    case QEvent::ToolTip: return ShowToolTip(static_cast<QHelpEvent*>(event));
    case QEvent::ContextMenu: return EditContextMenu(static_cast<QContextMenuEvent*>(event));
    case QEvent::Drop: return EditDrop(static_cast<QDropEvent*>(event)) || BodyWindowEvent(event);
    default: return BodyWindowEvent(event);
  }
}

bool TCustomDBEditX::BodyWindowEvent(QEvent*) { return false; }

void TCustomDBEditX::RestoreComposedOver() {
  if (!composedOver_) return;
  const auto [text, selStart, selLength] = *std::exchange(composedOver_, std::nullopt);
  // Text put in while the composition stood (a paste from the menu) is the user's: the
  // composition no longer stands over what it took out.
  if (Text() != composedLeft_) return;
  // Taken back in the body's history, so that Ctrl+Z still reaches the typing before.
  if (Text() != text && !UndoComposedRemoval(text)) PutText(text, false);
  SetSelection(selStart, selLength);
}

bool TCustomDBEditX::HolderDoubleClick(QMouseEvent* press) {
  if (press->button() != Qt::LeftButton) return false;
  QPoint point;
  qint64 time = 0;
  holderIntf_->GetMouseDownInfo(point, time);
  const QStyleHints* hints = QGuiApplication::styleHints();
  const qint64 elapsed = qint64(press->timestamp()) - time;
  const QPoint distance = press->globalPosition().toPoint() - point;
  // The press that showed the edit was the holder's; this one completes the double click.
  if (time <= 0 || elapsed < 0 || elapsed > hints->mouseDoubleClickInterval() ||
      qAbs(distance.x()) > hints->mouseDoubleClickDistance() || qAbs(distance.y()) > hints->mouseDoubleClickDistance())
    return false;
  QMouseEvent dbl(QEvent::MouseButtonDblClick, press->position(), press->scenePosition(), press->globalPosition(),
                  press->button(), press->buttons(), press->modifiers(), press->pointingDevice());
  dbl.setTimestamp(press->timestamp());
  QCoreApplication::sendEvent(Body(), &dbl);
  return true;
}

bool TCustomDBEditX::HandleKeyPress(QKeyEvent* event) {
  int key = event->key();
  // Tab moves the focus unless the edit, or the holder it edits for, wants it.
  const bool tabWanted = WantTabs || (holderIntf_ && holderIntf_->WantsTab());
  // A line break or tab inside committed text that the edit does not want is a typed character
  // it drops, not a key: it presses no button of the window and moves no focus.
  if (committingText_ && ((IsSpecialKey(key) && key != Qt::Key_Escape && !WantSpecialKey(key)) ||
                          (key == Qt::Key_Tab && !tabWanted))) {
    if (mruList_.DroppedDown) mruList_.CloseUp(false);
    QChar ch = CharOfKey(event);
    KeyPress(ch);
    event->accept();
    return true;
  }
  // Enter and Esc the edit does not claim belong to the dialog's default and cancel buttons.
  if (IsSpecialKey(key) && !WantSpecialKey(key)) {
    // An open list with nothing chosen closes on the key all the same; the window's buttons
    // still get it. There is nothing to take, so no edit of the record is asked for.
    if (mruList_.DroppedDown) mruList_.CloseUp(false);
    event->ignore();
    return true;
  }
  if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !tabWanted) return false;
  // A button's shortcut is pressed in KeyDown before the edit pastes, cuts or undoes by that key.
  const int button = ButtonOfShortCut(key, event->modifiers());
  const bool buttonKey = button >= 0 && ButtonControl(button);
  if (!buttonKey && event->matches(QKeySequence::Paste)) {
    const QString pasted = QApplication::clipboard()->text(ClipboardOfPasteKey(key, event->modifiers()));
    if (!EditCanModify() || PasteText(pasted)) {
      event->accept();
      return true;
    }
  } else if (!buttonKey && (event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Undo)) &&
             !EditCanModify()) {
    event->accept();
    return true;
  }
  // A character alone (no key code, as a grid hands over what opened it) has no key-down side.
  // KeyDown and KeyPress clear the key when a handler freed the edit.
  if (key != 0) {
    KeyDown(key, event->modifiers());
    if (key == 0) {
      event->accept();
      return true;
    }
  }
  const QChar typed = CharOfKey(event);
  if (typed.isNull()) return false;
  QChar ch = typed;
  {
    const QPointer<TCustomDBEditX> alive(this);
    const QKeyEvent* const before = std::exchange(keyInHand_, event);
    const auto handed = qScopeGuard([&] {
      if (alive) keyInHand_ = before;
    });
    KeyPress(ch);
  }
  if (ch.isNull()) {
    event->accept();
    return true;
  }
  QLineEdit* line = LineBody();
  if (ch != typed && ch.unicode() >= 32) {
    if (line && !line->isReadOnly()) line->insert(QString(ch));
    event->accept();
    return true;
  }
  // Enter the edit wants breaks the line of a word-wrapped text; a line feed (Ctrl+Enter)
  // never reaches the text.
  if (ch.unicode() == 13 && WantReturns) {
    QPlainTextEdit* wrap = WrapBody();
    if (wrap && !wrap->isReadOnly()) wrap->insertPlainText(QStringLiteral("\n"));
    event->accept();
    return true;
  }
  if (ch.unicode() == 10 || ch.unicode() == 13 || ch.unicode() == 27) {
    event->accept();
    return true;
  }
  if (ch.unicode() == 9) {
    // A tab the holder wanted is its key, never the text's.
    if (WantTabs) {
      if (line && !line->isReadOnly()) line->insert(QStringLiteral("\t"));
      else if (QPlainTextEdit* wrap = WrapBody(); wrap && !wrap->isReadOnly()) wrap->insertPlainText(QStringLiteral("\t"));
    }
    event->accept();
    return true;
  }
  return false;
}

int TCustomDBEditX::ButtonOfShortCut(int key, Qt::KeyboardModifiers shift) const {
  const quint16 shortCut =
      KeySequenceToShortCutX(QKeySequence(QKeyCombination(shift & ~Qt::KeypadModifier, Qt::Key(key))));
  if (shortCut == 0) return -1;
  for (int i = 0; i <= editButtons_->Count(); ++i) {
    const TEditButtonX& button = i == 0 ? *editButton_ : *editButtons_->EditButtons(i - 1);
    // An enabled button answers its shortcut even while it is not shown.
    if (button.ShortCut() == shortCut && button.Enabled()) return i;
  }
  return -1;
}

void TCustomDBEditX::KeyDown(int& key, Qt::KeyboardModifiers shift) {
  if (MRUListKey(key, shift)) return;
  // The record's edit a key starts may free the edit (a handler closed its window): the key
  // goes nowhere then.
  const QPointer<TCustomDBEditX> alive(this);
  if (holderIntf_) {
    holderIntf_->InplaceEditKeyDown(this, key, shift);
    if (key == 0) return;
  }
  if (const int index = ButtonOfShortCut(key, shift); index >= 0) {
    if (TEditButtonControlX* control = ButtonControl(index)) {
      bool autoRepeat = false;
      bool handled = false;
      // The press's handler may take the button away, or the edit with its window.
      const QPointer<TEditButtonControlX> pressed(control);
      EditButtonMouseDown(control, true, autoRepeat, handled);
      if (alive && pressed) EditButtonClick(control);
      key = 0;
      return;
    }
  }
  const bool ctrl = shift & Qt::ControlModifier;
  if (ctrl && key == Qt::Key_A) {
    SelectAll();
    key = 0;
    return;
  }
  const bool startsEditing = IsDeleteKey(key, shift) || (key == Qt::Key_Insert && (shift & Qt::ShiftModifier)) ||
                             ((key == Qt::Key_Return || key == Qt::Key_Enter) && WantReturns) ||
                             (key == Qt::Key_Tab && WantTabs) || BodyDeletesByPlatformBinding(key, shift);
  if (startsEditing && !readOnly_ && !dataLink_->Edit() && !alive) key = 0;
}

void TCustomDBEditX::KeyPress(QChar& key) {
  // A handler, or one of the record's edit start, may free the edit (its window closed): the
  // key goes nowhere then.
  const QPointer<TCustomDBEditX> alive(this);
  if (holderIntf_) {
    holderIntf_->InplaceEditKeyPress(this, key);
    if (!alive) key = QChar();
    if (key.isNull()) return;
  }
  if (OnKeyPress) {
    OnKeyPress(this, key);
    if (!alive) key = QChar();
    if (key.isNull()) return;
  }
  const ushort code = key.unicode();
  if (!IsUnbound() && GetField() && code > 31 && !IsValidChar(key)) {
    QApplication::beep();
    key = QChar();
    return;
  }
  if (code == 27) {
    dataLink_->Reset();
    SelectAll();
    key = QChar();
    return;
  }
  if ((code == 8 || code == 22 || code == 24 || code >= 32) && !readOnly_ && !dataLink_->Edit() && !alive)
    key = QChar();
}

QString TCustomDBEditX::TypedText(QChar key) const {
  // A character beyond the first plane comes as one press carrying both halves.
  if (key.isHighSurrogate() && keyInHand_) {
    const QString text = keyInHand_->text();
    if (text.size() == 2 && text.at(0) == key && text.at(1).isLowSurrogate()) return text;
  }
  return QString(key);
}

void TCustomDBEditX::ResendMnemonic(int& key, Qt::KeyboardModifiers shift) {
  const int mnemonic = key;
  key = 0;
  QKeyEvent again(QEvent::KeyPress, mnemonic, shift);
  QApplication::sendEvent(Body(), &again);
}

void TCustomDBEditX::KeyUp(int& key, Qt::KeyboardModifiers shift) {
  if (holderIntf_) holderIntf_->InplaceEditKeyUp(this, key, shift);
}

bool TCustomDBEditX::WantSpecialKey(int key) {
  if (mruList_.DroppedDown && mruListbox_ && mruListbox_->ItemIndex() >= 0) return true;
  if (key == Qt::Key_Escape) return Modified() || WantReturns;
  return WantReturns || holderIntf_ != nullptr;
}

bool TCustomDBEditX::WheelTurned(QWheelEvent*) { return false; }

bool TCustomDBEditX::StepByWheel(int delta, const std::function<void(bool up)>& step) {
  if (!dataLink_->CanEdit()) return false;
  // An edit that cannot take the focus (a disabled one among them) leaves every part of the
  // wheel to its parent, so a page under it scrolls as it does elsewhere.
  QWidget* body = Body();
  if (!body->hasFocus() && (!body->isEnabled() || !(body->focusPolicy() & Qt::ClickFocus))) return false;
  const int notches = wheelNotches_.Add(delta);
  if (notches == 0) return true;
  // Over an edit without the focus the wheel takes the focus first, as a press on the edit's
  // button does: the focus reloads the edit, which would otherwise undo the step.
  if (!body->hasFocus()) {
    body->setFocus(Qt::MouseFocusReason);
    if (!body->hasFocus()) return false;
  }
  if (!dataLink_->Edit()) return false;
  WheelNotchesX::Step(notches, step);
  return true;
}

bool TCustomDBEditX::Paste() { return PasteText(QApplication::clipboard()->text()); }

bool TCustomDBEditX::PasteText(const QString&) { return false; }

bool TCustomDBEditX::EditContextMenu(QContextMenuEvent* event) {
  QLineEdit* line = LineBody();
  QPlainTextEdit* wrap = WrapBody();
  // A menu of the program's own (another policy) stays the program's.
  if ((!line && !wrap) || Body()->contextMenuPolicy() != Qt::DefaultContextMenu) return false;
  QMenu* menu = line ? line->createStandardContextMenu() : wrap->createStandardContextMenu(event->pos());
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // Every change the menu makes first puts the link into editing, as its key does; a paste
  // goes the edit's own way when it has one.
  const auto reroute = [&](const char* name, const std::function<void()>& plain, bool paste) {
    QAction* action = StandardMenuActionX(menu, name);
    if (!action) return;
    QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
    connect(action, &QAction::triggered, this, [this, plain, paste] {
      GuardedCall([&] {
        if (!EditCanModify()) return;
        MenuChange([&] {
          if (!paste || !Paste()) plain();
        });
      });
    });
  };
  QPointer<QLineEdit> l = line;
  QPointer<QPlainTextEdit> w = wrap;
  reroute("edit-paste", [l, w] { if (l) l->paste(); else if (w) w->paste(); }, true);
  reroute("edit-cut", [l, w] { if (l) l->cut(); else if (w) w->cut(); }, false);
  reroute("edit-undo", [l, w] { if (l) l->undo(); else if (w) w->undo(); }, false);
  // A composition's removal taken back stays taken back, as by the redo keys.
  QPointer<TCustomDBEditX> self = this;
  reroute("edit-redo", [self] { if (self) self->RedoBody(); }, false);
  reroute("edit-delete", [l, w] { if (l) l->del(); else if (w) w->textCursor().removeSelectedText(); }, false);
  menu->popup(event->globalPos());
  event->accept();
  return true;
}

bool TCustomDBEditX::EditDrop(QDropEvent* event) {
  const QMimeData* data = event->mimeData();
  QLineEdit* line = LineBody();
  if (!line || !data || !data->hasText() || line->isReadOnly()) return false;
  bool taken = false;
  const QString text = data->text();
  // A dropped text goes in at the drop point as a pasted one would.
  GuardedCall([&] {
    if (!EditCanModify()) {
      taken = true;
      return;
    }
    const int before = line->cursorPosition();
    line->deselect();
    line->setCursorPosition(line->cursorPositionAt(event->position().toPoint()));
    taken = PasteText(text);
    if (!taken) line->setCursorPosition(before);
  });
  if (!taken) return false;
  event->setDropAction(Qt::CopyAction);
  event->accept();
  return true;
}

void TCustomDBEditX::DoExit() {
  // Focus that goes to a popup or another window comes back here: no exit.
  if (lastFocusOutReason_ == Qt::ActiveWindowFocusReason || lastFocusOutReason_ == Qt::PopupFocusReason) return;
  if (mruList_.DroppedDown) mruList_.CloseUp(false);
  // The value stays to be corrected: the focus comes back once the focus change that is under
  // way has ended, with the caret at the open position of an incomplete mask, else with the text
  // selected.
  // The widget the focus is going to, read before the mask's check takes the focus back at once.
  const QPointer<QWidget> goingTo = QApplication::focusWidget();
  const auto takeFocusBack = [this, goingTo](int caret) {
    QPointer<QWidget> body = Body();
    LetHeldPressGoX(goingTo);
    QTimer::singleShot(0, this, [this, body, caret] {
      if (!body || body != Body() || !body->isVisible() || !body->isEnabled()) return;
      body->setFocus(Qt::OtherFocusReason);
      if (caret >= 0) SetCursorPosition(caret);
      else SelectAll();
    });
  };
  try {
    TCustomMaskEditX::DoExit();
  } catch (...) {
    takeFocusBack(SelStart());
    throw;
  }
  try {
    if (OnExit) OnExit(this);
    dataLink_->UpdateRecord();
  } catch (...) {
    takeFocusBack(-1);
    throw;
  }
  SetFocused(false);
  UpdateBorderState();
}

// --- painting

int TCustomDBEditX::TextLeftMargin() const { return kTextHorizontalMargin; }

// Right to left the sides swap, for the text the edit paints and its hint alike.
FieldAlignment TCustomDBEditX::SideOf(FieldAlignment alignment) const {
  if (!isRightToLeft() || alignment == taCenter) return alignment;
  return alignment == taRightJustify ? taLeftJustify : taRightJustify;
}

int TCustomDBEditX::TextTopFor(const QFontMetrics& metrics, const QString& text) const {
  const QRect r = ClientRect().adjusted(0, kTextVerticalMargin, 0, -kTextVerticalMargin);
  // As the body centres its line: by the text's own height where a script from a taller font
  // makes it higher than the font's.
  const int height = std::max(metrics.height(), metrics.boundingRect(text).height());
  return r.y() + (r.height() - height + 1) / 2;
}

bool TCustomDBEditX::PaintBody(QPaintEvent* event) {
  QLineEdit* line = LineBody();
  if (!line) {
    QPlainTextEdit* wrap = WrapBody();
    if (!wrap) return false;
    // The wrapped body's text area leaves the picture's room free beside it: the picture goes
    // there once the body has painted its frame.
    static_cast<QObject*>(wrap)->event(event);
    QPainter painter(wrap);
    PaintEditImage(painter, wrap);
    return true;
  }
  const bool ownText = !focused_ && Alignment() != taLeftJustify && !WordWrap();
  if (ownText) {
    QPainter painter(line);
    QStyleOptionFrame option;
    option.initFrom(line);
    option.rect = line->rect();
    option.lineWidth = HasFrame() ? line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, line) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (line->isReadOnly()) option.state |= QStyle::State_ReadOnly;
    option.features = QStyleOptionFrame::None;
    line->style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, line);
    PaintOwnText(painter);
  } else {
    static_cast<QObject*>(line)->event(event);
  }
  QPainter painter(line);
  PaintEditImage(painter, line);
  PaintRequiredMark(painter);
  if (emptyDataInfo_.Showing()) PaintEmptyDataHint(painter);
  PaintFlatBorder(painter);
  return true;
}

void TCustomDBEditX::PaintEditImage(QPainter& painter, const QWidget* body) const {
  const TImageListX* images = editImage_.Images();
  if (!editImage_.Visible() || !images || editImage_.ImageIndex() < 0 || imageIndent_ <= 0) return;
  const QRect area = ImageRect().translated(body->mapFrom(this, QPoint(0, 0)));
  DrawImageListImageCenteredX(painter, area.adjusted(2, 1, -2, -1), *images, editImage_.ImageIndex(), false);
}

void TCustomDBEditX::PaintOwnText(QPainter& painter) {
  const QRect area = GetTextRect();
  painter.setFont(font());
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
  QString text = GetDisplayText();
  if (!passwordChar_.isNull()) text = QString(text.size(), passwordChar_);
  const QFontMetrics metrics(font());
  const int width = metrics.horizontalAdvance(text);
  const int margin = TextLeftMargin();
  int x = area.x() + margin;
  const FieldAlignment alignment = SideOf(Alignment());
  if (alignment == taRightJustify) x = RightOf(area) - width - margin;
  else if (alignment == taCenter) x = area.x() + (area.width() - width) / 2;
  ScopedCanvasClip clip(painter, area);
  painter.drawText(x, TextTopFor(metrics, text) + metrics.ascent(), text);
}

void TCustomDBEditX::PaintRequiredMark(QPainter& painter) {
  bool draw = false;
  if (IsUnbound()) {
    if (highlightRequired_ && dataLink_->Active()) draw = Value().IsEmpty() || Text().isEmpty();
  } else {
    const DataSet* ds = dataLink_->GetDataSet();
    const Field* field = GetField();
    if (highlightRequired_ && dataLink_->Active() && ds && (ds->State() == dsEdit || ds->State() == dsInsert) &&
        field && field->Required())
      draw = field->IsNull();
  }
  if (OnCheckDrawRequiredState) OnCheckDrawRequiredState(this, draw);
  if (!draw) return;
  const QRect rect = GetEditRect();
  const int y = BottomOf(ClientRect()) - 1;
  QPen pen(Qt::red);
  pen.setStyle(Qt::DotLine);
  painter.setPen(pen);
  painter.drawLine(rect.x() + 2, y, RightOf(rect) - 3, y);
}

void TCustomDBEditX::PaintEmptyDataHint(QPainter& painter) {
  const QRect area = GetEditRect();
  const QFont& font = emptyDataInfo_.Font();
  const QFontMetrics metrics(font);
  const QString& text = emptyDataInfo_.Text();
  const int width = metrics.horizontalAdvance(text);
  const int margin = TextLeftMargin();
  int x = area.x() + margin;
  const FieldAlignment alignment = SideOf(emptyDataInfo_.Alignment());
  if (alignment == taRightJustify) x = RightOf(area) - width - margin;
  else if (alignment == taCenter) x = area.x() + (area.width() - width) / 2;
  ScopedCanvasClip clip(painter, area);
  painter.setFont(font);
  painter.setPen(emptyDataInfo_.FontColor());
  painter.drawText(x, TextTopFor(metrics, text) + metrics.ascent(), text);
}

void TCustomDBEditX::PaintFlatBorder(QPainter& painter) {
  if (!flat_ || !HasFrame() || StyleServicesEnabledX()) return;
  const QRect outer = Body()->rect().adjusted(0, 0, -1, -1);
  const QColor face = ToQColor(clBtnFace, &palette());
  painter.setBrush(Qt::NoBrush);
  if (borderActive_) {
    // A sunken outer edge: shadow at the top and left, highlight at the bottom and right.
    painter.setPen(ToQColor(clBtnShadow, &palette()));
    painter.drawLine(outer.topLeft(), outer.topRight());
    painter.drawLine(outer.topLeft(), outer.bottomLeft());
    painter.setPen(ToQColor(clBtnHighlight, &palette()));
    painter.drawLine(outer.bottomLeft(), outer.bottomRight());
    painter.drawLine(outer.topRight(), outer.bottomRight());
  } else {
    painter.setPen(face);
    painter.drawRect(outer);
  }
  painter.setPen(face);
  painter.drawRect(outer.adjusted(1, 1, -1, -1));
}

bool TCustomDBEditX::ShowToolTip(QHelpEvent* event) {
  int width = 0;
  int height = 0;
  // A password edit keeps what was typed out of sight.
  if (tooltips_ && passwordChar_.isNull() && TextOverflows(width, height)) {
    if (!ToolTipWindow()) ToolTipWindow() = new TToolTipsWindow();
    ToolTipWindow()->ShowAt(this, mapToGlobal(QPoint(0, this->height())), Text(), font());
    return true;
  }
  // The control's own hint flag may be on only for the tool tips.
  if (!showHint_ || toolTip().isEmpty()) return true;
  QToolTip::showText(event->globalPos(), toolTip(), this);
  return true;
}

}  // namespace velmora::grid

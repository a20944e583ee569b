// Edit buttons: their settings, change reporting, action link, collection and storage.
#include "grid/base/tools/edit_buttons.h"

#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/image_list.h"
#include "grid/base/tools/value_helpers.h"

#include <QAction>
#include <QBuffer>
#include <QJsonArray>
#include <QKeySequence>

#include <algorithm>

namespace velmora::grid {
namespace {

// Virtual-key codes the library's shortcuts use, with their Qt keys.
struct VirtualKey {
  quint16 code;
  Qt::Key key;
};
// Each entry pairs a code with a Qt key; both converters below search it after their digit, letter
// and function-key rules, so a code found here takes precedence over those rules.
constexpr VirtualKey kVirtualKeys[] = {
    {0x08, Qt::Key_Backspace}, {0x09, Qt::Key_Tab},  {0x0D, Qt::Key_Return}, {0x1B, Qt::Key_Escape},
    {0x20, Qt::Key_Space},     {0x21, Qt::Key_PageUp}, {0x22, Qt::Key_PageDown}, {0x23, Qt::Key_End},
    {0x24, Qt::Key_Home},      {0x25, Qt::Key_Left}, {0x26, Qt::Key_Up},     {0x27, Qt::Key_Right},
    {0x28, Qt::Key_Down},      {0x2D, Qt::Key_Insert}, {0x2E, Qt::Key_Delete}, {0xDE, Qt::Key_Apostrophe},
};

// The tool tip QAction makes of its caption while it has none of its own: the caption without
// "..." and mnemonic marks.
QString CaptionToolTip(const QAction& action) {
  // When the action has no text, its icon text is used instead.
  QString s = action.text().isEmpty() ? action.iconText() : action.text();
  s.remove(QLatin1String("..."));
  // Removing a character shifts the next one into slot i, and the loop then steps past it. So
  // "&&Save" becomes "&Save", and "&File" becomes "File".
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s.at(i) == QLatin1Char('&')) s.remove(i, 1);
  }
  return s.trimmed();
}

}  // namespace

QKeySequence ShortCutToKeySequenceX(quint16 shortCut) {
  // Only the low byte is the key; the three modifier bits are tested separately, and bits 0x0100
  // to 0x1F00 are ignored.
  const quint16 code = shortCut & 0xFF;
  int key = 0;
  // Digits and capital letters have Qt key values equal to their character codes, so they pass
  // through unchanged.
  if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) key = code;
  // Codes 0x70 to 0x87 are the 24 function keys. For example, 0x73 becomes F4, and with scShiftX
  // set (0x2073) the result is Shift+F4.
  if (code >= 0x70 && code <= 0x87) key = Qt::Key_F1 + (code - 0x70);
  for (const VirtualKey& vk : kVirtualKeys) {
    if (vk.code == code) key = vk.key;
  }
  // A key code outside every rule gives an empty sequence, and its modifiers are dropped. Ctrl+A
  // (0x4041) maps to Ctrl+A, but a bare 0x4001 maps to nothing.
  if (key == 0) return QKeySequence();
  Qt::KeyboardModifiers mods;
  if (shortCut & scShiftX) mods |= Qt::ShiftModifier;
  if (shortCut & scCtrlX) mods |= Qt::ControlModifier;
  if (shortCut & scAltX) mods |= Qt::AltModifier;
  return QKeySequence(QKeyCombination(mods, Qt::Key(key)));
}

quint16 KeySequenceToShortCutX(const QKeySequence& sequence) {
  if (sequence.isEmpty()) return 0;
  // Only the first combination of a multi-key sequence is converted, and the rest are ignored.
  const QKeyCombination combination = sequence[0];
  const int key = combination.key();
  quint16 code = 0;
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) code = quint16(key);
  // This is the inverse of the mapping above: F1 to F24 go back to 0x70 to 0x87.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) code = quint16(0x70 + (key - Qt::Key_F1));
  for (const VirtualKey& vk : kVirtualKeys) {
    if (vk.key == key) code = vk.code;
  }
  // Keys the 16-bit form cannot name return 0 even when modifiers are held. Meta and keypad
  // modifiers are never carried over.
  if (code == 0) return 0;
  const Qt::KeyboardModifiers mods = combination.keyboardModifiers();
  if (mods & Qt::ShiftModifier) code |= scShiftX;
  if (mods & Qt::ControlModifier) code |= scCtrlX;
  if (mods & Qt::AltModifier) code |= scAltX;
  return code;
}

// --- pictures

void TEditButtonImagesX::SetList(QPointer<TImageListX>& slot, TImageListX* images) {
  // Setting the same list again reports nothing.
  if (slot == images) return;
  slot = images;
  // A list change goes to the owner's image-change report, not to its general change report.
  owner_->ImagesChanged(images);
}

void TEditButtonImagesX::SetIndex(int& slot, int index) {
  if (slot == index) return;
  slot = index;
  owner_->Changed();
}

void TEditButtonImagesX::SetNormalImages(TImageListX* images) { SetList(normalImages_, images); }
void TEditButtonImagesX::SetHotImages(TImageListX* images) { SetList(hotImages_, images); }
void TEditButtonImagesX::SetPressedImages(TImageListX* images) { SetList(pressedImages_, images); }
void TEditButtonImagesX::SetDisabledImages(TImageListX* images) { SetList(disabledImages_, images); }
void TEditButtonImagesX::SetNormalIndex(int index) { SetIndex(normalIndex_, index); }
void TEditButtonImagesX::SetHotIndex(int index) { SetIndex(hotIndex_, index); }
void TEditButtonImagesX::SetPressedIndex(int index) { SetIndex(pressedIndex_, index); }
void TEditButtonImagesX::SetDisabledIndex(int index) { SetIndex(disabledIndex_, index); }

// States 0 and 1, and any unknown state, use the normal list. A state whose list is unset, or
// whose list has been deleted (QPointer then reads null), also falls back to the normal list. For
// example, state 2 with no hot list returns the normal list.
TImageListX* TEditButtonImagesX::GetImages(int state) const {
  TImageListX* list = nullptr;
  switch (state) {
    case 2: list = hotImages_; break;
    case 3: list = pressedImages_; break;
    case 4: list = disabledImages_; break;
    default: break;
  }
  return list ? list : normalImages_.data();
}

// Unlike GetImages, there is no fallback here. State 1 returns -1, and an unset hot list still
// returns hotIndex_.
int TEditButtonImagesX::GetImageIndex(int state) const {
  switch (state) {
    case 0: return normalIndex_;
    case 2: return hotIndex_;
    case 3: return pressedIndex_;
    case 4: return disabledIndex_;
    default: return -1;
  }
}

// Each setter compares and reports on its own, so copying can produce up to four image-change
// reports and four change reports, with lists reported before indexes.
void TEditButtonImagesX::Assign(const TEditButtonImagesX& source) {
  SetNormalImages(source.normalImages_);
  SetHotImages(source.hotImages_);
  SetPressedImages(source.pressedImages_);
  SetDisabledImages(source.disabledImages_);
  SetNormalIndex(source.normalIndex_);
  SetHotIndex(source.hotIndex_);
  SetPressedIndex(source.pressedIndex_);
  SetDisabledIndex(source.disabledIndex_);
}

void TEditButtonImagesX::WriteFormData(FormData& data) const {
  // Zero indexes are left out of the stored data.
  if (normalIndex_ != 0) data.Write(QStringLiteral("NormalIndex"), normalIndex_);
  if (hotIndex_ != 0) data.Write(QStringLiteral("HotIndex"), hotIndex_);
  if (pressedIndex_ != 0) data.Write(QStringLiteral("PressedIndex"), pressedIndex_);
  if (disabledIndex_ != 0) data.Write(QStringLiteral("DisabledIndex"), disabledIndex_);
}

void TEditButtonImagesX::ReadFormData(const FormData& data) {
  // Indexes start from the current values, so a key missing from the data leaves that index as it
  // is rather than setting it to 0.
  int normal = normalIndex_, hot = hotIndex_, pressed = pressedIndex_, disabled = disabledIndex_;
  data.Read(QStringLiteral("NormalIndex"), normal);
  data.Read(QStringLiteral("HotIndex"), hot);
  data.Read(QStringLiteral("PressedIndex"), pressed);
  data.Read(QStringLiteral("DisabledIndex"), disabled);
  SetNormalIndex(normal);
  SetHotIndex(hot);
  SetPressedIndex(pressed);
  SetDisabledIndex(disabled);
}

// --- action link

TEditButtonActionLinkX::TEditButtonActionLinkX(TEditButtonX* client, QAction* action)
    : client_(client), action_(action) {
  // The lambda captures this. The destructor's disconnect is what stops it from running after the
  // link is freed, and the QPointer check skips an action that has already been deleted.
  changed_ = QObject::connect(action, &QAction::changed, [this] {
    if (action_) client_->DoActionChange(action_);
  });
}

TEditButtonActionLinkX::~TEditButtonActionLinkX() { QObject::disconnect(changed_); }

// The four Is*Linked checks are true only while an action exists and its value equals the
// button's. WriteFormData uses them to skip values the action supplies.
bool TEditButtonActionLinkX::IsEnabledLinked() const {
  return action_ && action_->isEnabled() == client_->Enabled();
}
bool TEditButtonActionLinkX::IsHintLinked() const {
  return action_ && action_->toolTip() == client_->Hint();
}
bool TEditButtonActionLinkX::IsShortCutLinked() const {
  return action_ && action_->shortcut() == ShortCutToKeySequenceX(client_->ShortCut());
}
bool TEditButtonActionLinkX::IsVisibleLinked() const {
  return action_ && action_->isVisible() == client_->Visible();
}

void TEditButtonActionLinkX::Update() {
  // QAction::hover emits the action's hovered signal.
  if (action_) action_->hover();
}

// --- button

TEditButtonX::TEditButtonX(TEditButtonsX* collection) : collection_(collection) {
  ScopedButtonsUpdate bracket(collection);
}

std::unique_ptr<TEditButtonX> TEditButtonX::CreateWithEditControl(QWidget* editControl) {
  // With no collection, changes reach only OnChange.
  auto button = std::make_unique<TEditButtonX>(nullptr);
  button->editControl_ = editControl;
  return button;
}

TEditButtonX::~TEditButtonX() = default;

QAction* TEditButtonX::Action() const { return actionLink_ ? actionLink_->Action() : nullptr; }

void TEditButtonX::SetAction(QAction* action, bool loading) {
  // Clearing the link leaves Enabled, Hint, ShortCut and Visible at the values the action gave
  // them.
  if (!action) {
    actionLink_.reset();
    return;
  }
  // Replacing the link destroys the previous one, which disconnects it from its action.
  actionLink_ = std::make_unique<TEditButtonActionLinkX>(this, action);
  ActionChange(action, loading);
}

void TEditButtonX::ActionChange(QAction* action, bool checkDefaults) {
  if (!action) return;
  // When loading, a value is taken from the action only where the button is still at its default:
  // enabled, no hint, shortcut 0, visible_ true.
  if (!checkDefaults || enabled_) SetEnabled(action->isEnabled());
  if (!checkDefaults || hint_.isEmpty()) {
    // A tool tip equal to the one QAction makes from its caption is stored as an empty hint. For
    // text "&Open..." with no tool tip of its own, the tool tip is "Open", so the hint stays
    // empty.
    SetHint(action->toolTip() == CaptionToolTip(*action) ? QString() : action->toolTip());
  }
  // The shortcut is assigned directly, so no change is reported, and an action shortcut that
  // cannot be converted becomes 0.
  if (!checkDefaults || shortCut_ == 0) shortCut_ = KeySequenceToShortCutX(action->shortcut());
  if (!checkDefaults || visible_) SetVisible(action->isVisible());
}

void TEditButtonX::DoActionChange(QAction* sender) {
  // Signals from an action that is no longer linked are ignored.
  if (sender == Action()) ActionChange(sender, false);
}

void TEditButtonX::InitiateAction() {
  if (actionLink_) actionLink_->Update();
}

void TEditButtonX::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Changed();
}

// There is no equality check: every call reports a change.
void TEditButtonX::SetGlyph(const QPixmap& glyph) {
  glyph_ = glyph;
  Changed();
}

void TEditButtonX::SetHint(const QString& hint) {
  if (hint_ == hint) return;
  hint_ = hint;
  Changed();
}

void TEditButtonX::SetNumGlyphs(int count) {
  // Out-of-range counts are clamped, so 0 becomes 1 and 9 becomes 4.
  count = std::clamp(count, 1, 4);
  if (numGlyphs_ == count) return;
  numGlyphs_ = count;
  Changed();
}

void TEditButtonX::SetStyle(TEditButtonStyleX style) {
  if (style_ == style) return;
  style_ = style;
  Changed();
}

void TEditButtonX::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  Changed();
}

void TEditButtonX::SetWidth(int width) {
  if (width_ == width) return;
  width_ = width;
  Changed();
}

void TEditButtonX::Changed() {
  // An owner's OnChange takes precedence, and the collection then hears nothing of this item's
  // change.
  if (OnChange) {
    OnChange(this);
  } else if (collection_) {
    collection_->ItemChanged(this);
  }
}

void TEditButtonX::ImagesChanged(TImageListX* images) {
  if (OnImagesChange) {
    OnImagesChange(this, images);
  } else if (collection_ && collection_->OnImagesChange) {
    collection_->OnImagesChange(this, images);
  }
}

void TEditButtonX::Assign(const TEditButtonX& source) {
  // SetAction runs ActionChange without defaults, and the source's values assigned on the
  // following lines then overwrite what the action gave.
  SetAction(source.Action());
  dropdownMenu_ = source.dropdownMenu_;
  SetEnabled(source.enabled_);
  SetGlyph(source.glyph_);
  SetHint(source.hint_);
  SetNumGlyphs(source.numGlyphs_);
  shortCut_ = source.shortCut_;
  SetStyle(source.style_);
  SetVisible(source.visible_);
  SetWidth(source.width_);
  OnClick = source.OnClick;
  OnDown = source.OnDown;
  images_.Assign(source.images_);
}

TEditButtonControlX* TEditButtonX::CreateEditButtonControl() {
  // The edit control, as the Qt parent, owns the new control. If the edit control has already been
  // destroyed, the QPointer gives null and the control has no parent.
  auto* control = new TEditButtonControlX(editControl_);
  control->resize(10, 17);
  control->setVisible(true);
  return control;
}

void TEditButtonX::Click(QObject* sender, bool& handled) {
  // When OnClick is set, the action is not triggered, even if OnClick leaves handled false.
  if (OnClick) {
    OnClick(sender, handled);
    return;
  }
  if (QAction* action = Action()) {
    action->trigger();
    // handled is left untouched when there is neither a handler nor an action.
    handled = true;
  }
}

void TEditButtonX::WriteFormData(FormData& data) const {
  const TEditButtonActionLinkX* link = actionLink_.get();
  // Enabled is stored only when false and not supplied by a linked action.
  if (!enabled_ && !(link && link->IsEnabledLinked())) data.Write(QStringLiteral("Enabled"), enabled_);
  if (!glyph_.isNull()) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The glyph is stored as base64 text of PNG bytes.
    glyph_.save(&buffer, "PNG");
    data.Write(QStringLiteral("Glyph"), QString::fromLatin1(png.toBase64()));
  }
  if (!hint_.isEmpty() && !(link && link->IsHintLinked())) data.Write(QStringLiteral("Hint"), hint_);
  FormData images;
  images_.WriteFormData(images);
  // The Images and DropDownFormParams children are written even when they hold nothing.
  data.WriteChild(QStringLiteral("Images"), images);
  FormData params;
  dropDownFormParams_.WriteFormData(params);
  data.WriteChild(QStringLiteral("DropDownFormParams"), params);
  if (numGlyphs_ != 1) data.Write(QStringLiteral("NumGlyphs"), numGlyphs_);
  // Comparing against the variant's default means a drop-down button still on Alt+Down writes no
  // ShortCut.
  if (shortCut_ != DefaultShortCut() && !(link && link->IsShortCutLinked())) {
    data.Write(QStringLiteral("ShortCut"), int(shortCut_));
  }
  if (style_ != ebsDropDownX) data.Write(QStringLiteral("Style"), int(style_));
  if (visible_ != DefaultVisible() && !(link && link->IsVisibleLinked())) {
    data.Write(QStringLiteral("Visible"), visible_);
  }
  if (width_ != 0) data.Write(QStringLiteral("Width"), width_);
}

void TEditButtonX::ReadFormData(const FormData& data) {
  // Every read starts from the current value, so a missing key keeps that value.
  bool enabled = enabled_, visible = visible_;
  data.Read(QStringLiteral("Enabled"), enabled);
  SetEnabled(enabled);
  if (data.Contains(QStringLiteral("Glyph"))) {
    QPixmap glyph;
    // Bytes that fail to decode leave a null pixmap, which is still set, clearing the glyph.
    glyph.loadFromData(QByteArray::fromBase64(data.Value(QStringLiteral("Glyph")).toString().toLatin1()), "PNG");
    SetGlyph(glyph);
  }
  QString hint = hint_;
  data.Read(QStringLiteral("Hint"), hint);
  SetHint(hint);
  images_.ReadFormData(data.Child(QStringLiteral("Images")));
  dropDownFormParams_.ReadFormData(data.Child(QStringLiteral("DropDownFormParams")));
  int numGlyphs = numGlyphs_, shortCut = shortCut_, style = style_, width = width_;
  data.Read(QStringLiteral("NumGlyphs"), numGlyphs);
  SetNumGlyphs(numGlyphs);
  // A shortcut is 16 bits: anything else stored there is damage.
  if (data.Read(QStringLiteral("ShortCut"), shortCut) && shortCut >= 0 && shortCut <= 0xFFFF) {
    shortCut_ = quint16(shortCut);
  }
  data.Read(QStringLiteral("Style"), style);
  // Stored styles outside the enum are clamped, so 12 reads as ebsAltUpDownX and -1 as
  // ebsDropDownX.
  SetStyle(TEditButtonStyleX(std::clamp(style, 0, int(ebsAltUpDownX))));
  data.Read(QStringLiteral("Visible"), visible);
  SetVisible(visible);
  data.Read(QStringLiteral("Width"), width);
  SetWidth(width);
}

TDropDownEditButtonX::TDropDownEditButtonX(TEditButtonsX* collection) : TEditButtonX(collection) {
  // The constructor matches DefaultShortCut, so a fresh button writes no ShortCut.
  SetShortCut(kAltDownShortCut);
}

std::unique_ptr<TDropDownEditButtonX> TDropDownEditButtonX::CreateWithEditControl(QWidget* editControl) {
  auto button = std::make_unique<TDropDownEditButtonX>(nullptr);
  button->SetEditControl(editControl);
  return button;
}

TVisibleEditButtonX::TVisibleEditButtonX(TEditButtonsX* collection) : TEditButtonX(collection) {
  // Both values match this variant's defaults, so a fresh button stores neither Visible nor
  // ShortCut.
  SetVisible(true);
  SetShortCut(kAltDownShortCut);
}

std::unique_ptr<TVisibleEditButtonX> TVisibleEditButtonX::CreateWithEditControl(QWidget* editControl) {
  auto button = std::make_unique<TVisibleEditButtonX>(nullptr);
  button->SetEditControl(editControl);
  return button;
}

// --- collection

TEditButtonsX::TEditButtonsX(QObject* owner, ItemFactory factory)
    : owner_(owner), factory_(std::move(factory)) {
  if (!factory_) factory_ = [](TEditButtonsX* c) { return std::make_unique<TEditButtonX>(c); };
}

TEditButtonX* TEditButtonsX::EditButtons(int index) const {
  // Indexes outside 0..Count()-1 throw EListError with the bad index.
  if (index < 0 || index >= Count()) throw EListError(index);
  return items_[size_t(index)].get();
}

TEditButtonX* TEditButtonsX::Add() {
  items_.push_back(factory_(this));
  // The whole collection is reported (null sender), and the collection owns the returned button.
  Update(nullptr);
  return items_.back().get();
}

void TEditButtonsX::Delete(int index) {
  if (index < 0 || index >= Count()) throw EListError(index);
  // The button is destroyed here, so any pointer to it, including one taken earlier from Add, is
  // left dangling.
  items_.erase(items_.begin() + index);
  Update(nullptr);
}

void TEditButtonsX::Clear() {
  // Clearing an empty collection reports nothing.
  if (items_.empty()) return;
  items_.clear();
  Update(nullptr);
}

int TEditButtonsX::IndexOf(const TEditButtonX* button) const {
  for (int i = 0; i < Count(); ++i) {
    if (items_[size_t(i)].get() == button) return i;
  }
  return -1;
}

void TEditButtonsX::EndUpdate() {
  // An EndUpdate with no matching BeginUpdate is ignored.
  if (updateCount_ == 0) return;
  // Only the outermost end reports, and only once, as a whole-collection change. For example,
  // Begin, Begin, two item changes, End (count 1, silent), End (count 0, one OnChange(nullptr)).
  if (--updateCount_ == 0 && changedWhileUpdating_) {
    changedWhileUpdating_ = false;
    Update(nullptr);
  }
}

void TEditButtonsX::ItemChanged(TEditButtonX* item) { Update(item); }

void TEditButtonsX::Update(TEditButtonX* item) {
  if (updateCount_ > 0) {
    // The changed item is not remembered, so a deferred report names no sender.
    changedWhileUpdating_ = true;
    return;
  }
  if (OnChange) OnChange(item);
}

void TEditButtonsX::WriteFormData(FormData& data) const {
  QJsonArray items;
  for (const auto& item : items_) {
    FormData one;
    item->WriteFormData(one);
    items.append(one.ToJson());
  }
  // An empty collection writes no Items key.
  if (!items.isEmpty()) data.Write(QStringLiteral("Items"), items);
}

void TEditButtonsX::ReadFormData(const FormData& data) {
  ScopedButtonsUpdate bracket(this);
  // Existing buttons are destroyed before reading.
  items_.clear();
  // Marking a change makes the bracket's end report one whole-collection change, even when the
  // data holds no items. Each item's own setter reports are deferred into that single report.
  changedWhileUpdating_ = true;
  for (const QJsonValue& v : data.Value(QStringLiteral("Items")).toArray()) {
    items_.push_back(factory_(this));
    items_.back()->ReadFormData(FormData::FromJson(v.toObject()));
  }
}

}  // namespace velmora::grid

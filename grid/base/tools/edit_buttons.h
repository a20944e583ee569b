// The persistent description of the small buttons at the right end of an edit or of a grid
// cell being edited (drop-down, ellipsis, spin, plus/minus, glyph, image-list picture), their
// collection, their per-state pictures and their link to a QAction.
#pragma once

#include "grid/base/tools/drop_down_form_params.h"
#include "grid/base/tools/form_data.h"
#include "grid/base/tools/image_list.h"
#include "data/life_token.h"

#include <QMenu>
#include <QMetaObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QKeySequence;
class QObject;
class QWidget;

namespace velmora::grid {

class TEditButtonControlX;
class TEditButtonsX;
class TImageListX;

enum TEditButtonStyleX : quint8 {
  ebsDropDownX,
  ebsEllipsisX,
  ebsGlyphX,
  ebsUpDownX,
  ebsPlusX,
  ebsMinusX,
  ebsAltDropDownX,
  ebsAltUpDownX,
};

using TButtonClickEventX = std::function<void(QObject* sender, bool& handled)>;
using TButtonDownEventX =
    std::function<void(QObject* sender, bool topButton, bool& autoRepeat, bool& handled)>;

// The platform's 16-bit shortcut: modifier bits over a virtual-key code.
inline constexpr quint16 scShiftX = 0x2000;
inline constexpr quint16 scCtrlX = 0x4000;
inline constexpr quint16 scAltX = 0x8000;
inline constexpr quint16 kAltDownShortCut = 32808;  // Alt+Down
inline constexpr quint16 kAltDelShortCut = 32814;   // Alt+Del
QKeySequence ShortCutToKeySequenceX(quint16 shortCut);
// 0 for a sequence the 16-bit form cannot hold.
quint16 KeySequenceToShortCutX(const QKeySequence& sequence);

class TEditButtonX;

// Picture states: 0 normal, 2 hot, 3 pressed, 4 disabled.
class TEditButtonImagesX {
 public:
  explicit TEditButtonImagesX(TEditButtonX* owner) : owner_(owner) {}

  TImageListX* NormalImages() const { return normalImages_; }
  TImageListX* HotImages() const { return hotImages_; }
  TImageListX* PressedImages() const { return pressedImages_; }
  TImageListX* DisabledImages() const { return disabledImages_; }
  void SetNormalImages(TImageListX* images);
  void SetHotImages(TImageListX* images);
  void SetPressedImages(TImageListX* images);
  void SetDisabledImages(TImageListX* images);
  int NormalIndex() const { return normalIndex_; }
  int HotIndex() const { return hotIndex_; }
  int PressedIndex() const { return pressedIndex_; }
  int DisabledIndex() const { return disabledIndex_; }
  void SetNormalIndex(int index);
  void SetHotIndex(int index);
  void SetPressedIndex(int index);
  void SetDisabledIndex(int index);

  // The list of a state; the normal list when that one is unassigned or the state unknown.
  TImageListX* GetImages(int state) const;
  // The index of a state (no fallback), -1 for an unknown state.
  int GetImageIndex(int state) const;
  void Assign(const TEditButtonImagesX& source);
  void WriteFormData(FormData& data) const;
  void ReadFormData(const FormData& data);
  // Controls that show these images hold them weakly: the button may go first.
  const LifeToken& Life() const { return life_; }

 private:
  void SetList(QPointer<TImageListX>& slot, TImageListX* images);
  void SetIndex(int& slot, int index);

  int normalIndex_ = 0;
  QPointer<TImageListX> hotImages_;
  int disabledIndex_ = 0;
  QPointer<TImageListX> pressedImages_;
  int hotIndex_ = 0;
  QPointer<TImageListX> normalImages_;
  int pressedIndex_ = 0;
  QPointer<TImageListX> disabledImages_;
  TEditButtonX* owner_;
  LifeToken life_;
};

// The link of a button to a QAction: a property is linked while the action's value equals the
// button's.
class TEditButtonActionLinkX {
 public:
  TEditButtonActionLinkX(TEditButtonX* client, QAction* action);
  ~TEditButtonActionLinkX();
  TEditButtonActionLinkX(const TEditButtonActionLinkX&) = delete;
  TEditButtonActionLinkX& operator=(const TEditButtonActionLinkX&) = delete;

  QAction* Action() const { return action_; }
  bool IsEnabledLinked() const;
  bool IsHintLinked() const;
  bool IsShortCutLinked() const;
  bool IsVisibleLinked() const;
  // Lets the action update itself (QAction's own update hook).
  void Update();

 private:
  TEditButtonX* client_;
  QPointer<QAction> action_;
  QMetaObject::Connection changed_;
};

class TEditButtonX {
 public:
  // A button in a collection (the collection takes it with Add).
  explicit TEditButtonX(TEditButtonsX* collection);
  // A button that belongs to no collection and remembers its edit control.
  static std::unique_ptr<TEditButtonX> CreateWithEditControl(QWidget* editControl);
  virtual ~TEditButtonX();
  TEditButtonX(const TEditButtonX&) = delete;
  TEditButtonX& operator=(const TEditButtonX&) = delete;

  TEditButtonsX* Collection() const { return collection_; }
  QWidget* EditControl() const { return editControl_; }
  void SetEditControl(QWidget* editControl) { editControl_ = editControl; }

  QAction* Action() const;
  // Null frees the link. While loading a form, the action fills only what is at its default.
  void SetAction(QAction* action, bool loading = false);
  QMenu* DropdownMenu() const { return dropdownMenu_; }
  void SetDropdownMenu(QMenu* menu) { dropdownMenu_ = menu; }
  TDropDownFormCallParamsX& DropDownFormParams() { return dropDownFormParams_; }
  void SetDropDownFormParams(const TDropDownFormCallParamsX& params) { dropDownFormParams_.Assign(params); }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  const QPixmap& Glyph() const { return glyph_; }
  // Always copies and reports.
  void SetGlyph(const QPixmap& glyph);
  const QString& Hint() const { return hint_; }
  void SetHint(const QString& hint);
  TEditButtonImagesX& Images() { return images_; }
  const TEditButtonImagesX& Images() const { return images_; }
  void SetImages(const TEditButtonImagesX& images) { images_.Assign(images); }
  int NumGlyphs() const { return numGlyphs_; }
  // Clamped to 1..4.
  void SetNumGlyphs(int count);
  quint16 ShortCut() const { return shortCut_; }
  void SetShortCut(quint16 shortCut) { shortCut_ = shortCut; }
  TEditButtonStyleX Style() const { return style_; }
  void SetStyle(TEditButtonStyleX style);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  int Width() const { return width_; }
  void SetWidth(int width);

  TButtonClickEventX OnClick;
  TButtonDownEventX OnDown;
  // Set by the owning control; without one, changes go to the collection.
  std::function<void(TEditButtonX*)> OnChange;
  std::function<void(TEditButtonX*, TImageListX*)> OnImagesChange;

  void Changed();
  void ImagesChanged(TImageListX* images);
  // From another button: Action, DropdownMenu, Enabled, Glyph, Hint, NumGlyphs, ShortCut,
  // Style, Visible, Width, OnClick, OnDown, Images.
  virtual void Assign(const TEditButtonX& source);

  // The on-screen control, a child of the edit control.
  virtual TEditButtonControlX* CreateEditButtonControl();
  virtual void Click(QObject* sender, bool& handled);
  virtual void InitiateAction();

  // Defaults of the preset variants.
  virtual bool DefaultVisible() const { return false; }
  virtual quint16 DefaultShortCut() const { return 0; }

  void WriteFormData(FormData& data) const;
  void ReadFormData(const FormData& data);
  // An open drop-down form holds its button weakly: the button may go first.
  const LifeToken& Life() const { return life_; }

 protected:
  virtual void ActionChange(QAction* action, bool checkDefaults);
  void DoActionChange(QAction* sender);

 private:
  friend class TEditButtonActionLinkX;

  std::unique_ptr<TEditButtonActionLinkX> actionLink_;
  TDropDownFormCallParamsX dropDownFormParams_;
  QPointer<QMenu> dropdownMenu_;
  QPointer<QWidget> editControl_;
  bool enabled_ = true;
  QPixmap glyph_;
  QString hint_;
  TEditButtonImagesX images_{this};
  int numGlyphs_ = 1;
  quint16 shortCut_ = 0;
  TEditButtonStyleX style_ = ebsDropDownX;
  bool visible_ = false;
  int width_ = 0;
  TEditButtonsX* collection_ = nullptr;
  LifeToken life_;
};

// ShortCut defaults to Alt+Down.
class TDropDownEditButtonX : public TEditButtonX {
 public:
  explicit TDropDownEditButtonX(TEditButtonsX* collection);
  static std::unique_ptr<TDropDownEditButtonX> CreateWithEditControl(QWidget* editControl);
  quint16 DefaultShortCut() const override { return kAltDownShortCut; }
};

// Visible by default, ShortCut Alt+Down.
class TVisibleEditButtonX : public TEditButtonX {
 public:
  explicit TVisibleEditButtonX(TEditButtonsX* collection);
  static std::unique_ptr<TVisibleEditButtonX> CreateWithEditControl(QWidget* editControl);
  bool DefaultVisible() const override { return true; }
  quint16 DefaultShortCut() const override { return kAltDownShortCut; }
};

class TEditButtonsX {
 public:
  using ItemFactory = std::function<std::unique_ptr<TEditButtonX>(TEditButtonsX*)>;

  // Items are made by the factory (plain TEditButtonX when none is given).
  explicit TEditButtonsX(QObject* owner, ItemFactory factory = nullptr);
  TEditButtonsX(const TEditButtonsX&) = delete;
  TEditButtonsX& operator=(const TEditButtonsX&) = delete;

  QObject* Owner() const { return owner_; }
  int Count() const { return int(items_.size()); }
  // EditButtons[Index]; throws EListError outside the collection.
  TEditButtonX* EditButtons(int index) const;
  TEditButtonX* Add();
  void Delete(int index);
  void Clear();
  int IndexOf(const TEditButtonX* button) const;

  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }

  // Sender is the changed item, null for a change of the whole collection.
  std::function<void(TEditButtonX*)> OnChange;
  std::function<void(TEditButtonX*, TImageListX*)> OnImagesChange;

  // An item reports its change; deferred to the end of an update bracket.
  void ItemChanged(TEditButtonX* item);

  void WriteFormData(FormData& data) const;
  void ReadFormData(const FormData& data);

 protected:
  virtual void Update(TEditButtonX* item);

 private:
  QObject* owner_;
  ItemFactory factory_;
  std::vector<std::unique_ptr<TEditButtonX>> items_;
  int updateCount_ = 0;
  bool changedWhileUpdating_ = false;
};

// Keeps a collection's update bracket open for one scope.
class ScopedButtonsUpdate {
 public:
  explicit ScopedButtonsUpdate(TEditButtonsX* buttons) : buttons_(buttons) {
    if (buttons_) buttons_->BeginUpdate();
  }
  ~ScopedButtonsUpdate() {
    if (buttons_) buttons_->EndUpdate();
  }
  ScopedButtonsUpdate(const ScopedButtonsUpdate&) = delete;
  ScopedButtonsUpdate& operator=(const ScopedButtonsUpdate&) = delete;

 private:
  TEditButtonsX* buttons_;
};

}  // namespace velmora::grid

// The edit's buttons: building and laying out their controls in the buttons panel, their
// state, the press/click/drop-down protocol, and opening and closing drop-down forms.
#include "grid/base/edits/db_edit.h"

#include "grid/base/edits/drop_down_form_intf.h"
#include "grid/base/tools/button_faces.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/graphics.h"

#include "data/dataset.h"
#include "data/field.h"

#include <QApplication>
#include <QMenu>

#include <climits>
#include <cmath>

namespace velmora::grid {

TEditButtonControlX* TCustomDBEditX::CreateEditButtonControl() { return new TEditButtonControlX(buttonsPanel_); }

void TCustomDBEditX::ButtonsChanged() {
  LayoutButtons();
  UpdateButtonsState();
  ApplyTextArea();
  update();
  if (Body()) Body()->update();
}

void TCustomDBEditX::LayoutButtons() {
  const size_t count = size_t(editButtons_->Count()) + 1;
  while (buttonControls_.size() > count) {
    delete buttonControls_.back().control;
    delete buttonControls_.back().separator;
    buttonControls_.pop_back();
  }
  while (buttonControls_.size() < count) {
    ButtonEntry entry;
    entry.control = CreateEditButtonControl();
    entry.control->setParent(buttonsPanel_);
    entry.control->installEventFilter(this);
    TEditButtonControlX* control = entry.control;
    control->OnDown = [this, control](QObject*, bool top, bool& autoRepeat, bool& handled) {
      EditButtonMouseDown(control, top, autoRepeat, handled);
    };
    control->OnClick = [this](TEditButtonControlX* sender) { EditButtonClick(sender); };
    entry.separator = new QWidget(buttonsPanel_);
    entry.separator->setAutoFillBackground(true);
    buttonControls_.push_back(entry);
  }
  const int available = ClientRect().height();
  int common = INT_MAX;
  for (size_t i = 0; i < count; ++i) {
    TEditButtonX& button = i == 0 ? *editButton_ : *editButtons_->EditButtons(int(i) - 1);
    UpdateButtonControl(int(i), button, buttonControls_[i], available, common);
  }
  if (common == INT_MAX) common = available;
  const auto widthOf = [this](const QWidget* w, int visibleWidth) {
    return w->isVisibleTo(buttonsPanel_) ? visibleWidth : 0;
  };
  int sum = 0;
  for (const ButtonEntry& entry : buttonControls_)
    sum += widthOf(entry.control, entry.control->width()) + widthOf(entry.separator, 1);
  buttonWidth_ = sum;
  if (flat_ && buttonWidth_ > 0 && !StyleServicesEnabledX()) buttonWidth_ -= 1;
  // Right to left the row is the mirror image: the main button still nearest the text, and the
  // last separator the one the narrowed panel cuts off.
  const bool rtl = isRightToLeft();
  int x = rtl ? buttonWidth_ : 0;
  for (const ButtonEntry& entry : buttonControls_) {
    const int w = widthOf(entry.control, entry.control->width());
    const int sw = widthOf(entry.separator, 1);
    if (rtl) {
      entry.control->setGeometry(x - w, 0, w, common);
      entry.separator->setGeometry(x - w - sw, 0, sw, common);
      x -= w + sw;
    } else {
      entry.control->setGeometry(x, 0, w, common);
      entry.separator->setGeometry(x + w, 0, sw, common);
      x += w + sw;
    }
  }
  buttonHeight_ = common;
  if (buttonWidth_ >= 1) {
    buttonsPanel_->setGeometry(ButtonsRect());
    buttonsPanel_->show();
    buttonsPanel_->raise();
  } else {
    buttonsPanel_->hide();
  }
}

void TCustomDBEditX::UpdateButtonControl(int, TEditButtonX& button, ButtonEntry& entry,
                                         int availableHeight, int& commonHeight) {
  TEditButtonControlX* control = entry.control;
  control->setVisible(button.Visible());
  control->SetButtonStyle(button.Style());
  control->SetGlyph(button.Glyph(), button.NumGlyphs());
  control->setToolTip(button.Hint());
  control->SetImages(&button.Images());
  control->SetFlat(flat_);
  int width = 0;
  if (button.Visible()) {
    width = button.Width() > 0 ? button.Width() : flat_ ? DefaultEditButtonWidthX() : VerticalScrollBarWidthX();
    // Half again the width rounds half to even, as the library's other sizes do.
    const int tallest = int(std::nearbyint(1.5 * width));
    const int height = availableHeight <= tallest ? availableHeight : FlatButtonWidthX(width, flat_);
    commonHeight = std::min(commonHeight, height);
  }
  control->resize(width, control->height());
  entry.separator->setVisible(flat_ && button.Visible() && !StyleServicesEnabledX());
}

void TCustomDBEditX::UpdateButtonsState() {
  for (size_t i = 0; i < buttonControls_.size(); ++i) {
    const TEditButtonX& button = i == 0 ? *editButton_ : *editButtons_->EditButtons(int(i) - 1);
    const ButtonEntry& entry = buttonControls_[i];
    entry.control->setEnabled(isEnabled() && button.Enabled());
    entry.control->SetButtonActive(borderActive_);
    QPalette p = entry.separator->palette();
    p.setColor(QPalette::Window, borderActive_ ? ToQColor(clBtnFace, &palette()) : palette().color(QPalette::Base));
    entry.separator->setPalette(p);
  }
}

void TCustomDBEditX::EditButtonMouseDown(TEditButtonControlX* sender, bool topButton, bool& autoRepeat,
                                         bool& handled) {
  if (!Body()->hasFocus()) Body()->setFocus(Qt::OtherFocusReason);
  handled = false;
  int index = -1;
  for (size_t i = 0; i < buttonControls_.size(); ++i)
    if (buttonControls_[i].control == sender) index = int(i);
  if (index < 0) return;
  // The press's handler may take the button away, or close the window and free the edit.
  const QPointer<TCustomDBEditX> alive(this);
  const QPointer<TEditButtonControlX> pressed(sender);
  if (index == 0) {
    if (!sender->isEnabled()) return;
    if (OnButtonDown) OnButtonDown(sender, topButton, autoRepeat, handled);
    if (!alive || !pressed) return;
    if (!handled) ShowButtonDropDownForm(editButton_.get(), sender, handled);
    // The form's open handler may have freed the edit.
    if (handled || !alive) return;
    if (QMenu* menu = editButton_->DropdownMenu()) {
      sender->setDown(false);
      menu->popup(sender->mapToGlobal(QPoint(0, sender->height())));
    } else if (!editButton_->Action()) {
      DropDownOnButtonDown(!topButton);
    }
    return;
  }
  TEditButtonX* button = editButtons_->EditButtons(index - 1);
  const WeakRef<TEditButtonX> held(button);
  buttonControls_[size_t(index)].pressed = held;
  if (button->OnDown) button->OnDown(sender, topButton, autoRepeat, handled);
  if (!alive || !pressed || !held) return;
  if (!handled) ShowButtonDropDownForm(button, sender, handled);
  // The form's open handler may have freed the edit, or taken this button away.
  if (!alive || !pressed || !held) return;
  if (!handled && button->DropdownMenu()) {
    sender->setDown(false);
    button->DropdownMenu()->popup(sender->mapToGlobal(QPoint(0, sender->height())));
  }
}

void TCustomDBEditX::EditButtonClick(TEditButtonControlX* sender) {
  bool handled = false;
  const bool main = ButtonControl(0) == sender;
  // A click's handler may close the window and free the edit with it.
  const QPointer<TCustomDBEditX> alive(this);
  if (main) {
    editButton_->Click(sender, handled);
    if (!alive) return;
    if (!handled && OnButtonClick) OnButtonClick(sender, handled);
  } else {
    for (size_t i = 1; i < buttonControls_.size(); ++i) {
      ButtonEntry& entry = buttonControls_[i];
      if (entry.control != sender) continue;
      TEditButtonX* button = editButtons_->EditButtons(int(i) - 1);
      // The buttons may have changed since the press: a control whose pressed button went, and
      // that shows another one now, clicks nothing.
      const bool another = entry.pressed && !entry.pressed->Is(button);
      entry.pressed.reset();
      if (!another) button->Click(sender, handled);
      break;
    }
  }
  if (!alive) return;
  // A second click on the main button closes what the first one opened.
  if (!handled && droppedDown_ && !droppedByButtonDown_ && main) CloseUp(false);
  droppedByButtonDown_ = false;
}

void TCustomDBEditX::EditButtonMouseUp(TEditButtonControlX* sender, const QPoint& pos) {
  if (!sender->rect().contains(pos)) droppedByButtonDown_ = false;
}

void TCustomDBEditX::DropDownOnButtonDown(bool) {
  const TEditButtonStyleX style = editButton_->Style();
  if (style == ebsUpDownX || style == ebsAltUpDownX || droppedDown_) return;
  DropDown();
  droppedByButtonDown_ = true;
}

void TCustomDBEditX::DropDown() {
  // Another drop-down of the edit ends the recent-values list.
  if (mruList_.DroppedDown) mruList_.CloseUp(false);
  if (TEditButtonControlX* control = ButtonControl(0)) control->SetAlwaysDown(true);
}

void TCustomDBEditX::RunDropDownHandler(const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    if (TEditButtonControlX* control = ButtonControl(0)) control->SetAlwaysDown(false);
    throw;
  }
}

void TCustomDBEditX::CloseUp(bool) {
  watchedDropDown_ = nullptr;
  disconnect(dropDownFocusWatch_);
  if (TEditButtonControlX* control = ButtonControl(0)) control->SetAlwaysDown(false);
}

void TCustomDBEditX::WatchDropDown(QWidget* dropDown) {
  watchedDropDown_ = dropDown;
  // Its keys pass here first, for the window's mnemonics the popup keeps from the window.
  dropDown->installEventFilter(this);
  for (QWidget* child : dropDown->findChildren<QWidget*>()) child->installEventFilter(this);
  disconnect(dropDownFocusWatch_);
  // The focus going to a window outside the edit and its drop-down ends the choice unaccepted.
  dropDownFocusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    const QWidget* dropDown = watchedDropDown_;
    if (!dropDown || !now || now == this || isAncestorOf(now) || now == dropDown || dropDown->isAncestorOf(now)) return;
    GuardedCall([this] { CloseUp(false); });
  });
}

DropDownFormOpeningX TCustomDBEditX::DropDownFormOpening(TEditButtonX* button) {
  DropDownFormOpeningX opening;
  opening.opener = this;
  opening.params = &(button ? *button : *editButton_).DropDownFormParams();
  opening.button = button;
  opening.dataSet = dataLink_->GetDataSet();
  opening.fieldsOwner = objectName();
  opening.fieldName = DataField();
  opening.text = Text();
  opening.readOnly = GetField() && !GetField()->CanModify();
  return opening;
}

void TCustomDBEditX::ShowButtonDropDownForm(TEditButtonX* button, TEditButtonControlX* control, bool& handled) {
  if (control && control->AlwaysDown()) return;
  const void* closedKey = button ? static_cast<const void*>(button) : static_cast<const void*>(this);
  // The press that closed a form (the form lost its activation to this button) must not open
  // it again.
  if (formClosed_.Waiting() && formClosedButton_ == closedKey) {
    handled = true;
    return;
  }
  bool madeForOpening = false;
  const quint64 closes = formCloses_;
  QWidget* form = OpenDropDownFormX(
      DropDownFormOpening(button), std::make_unique<TEditControlDropDownFormSysParamsX>(),
      [this, button](QWidget*& shown, TDynVarsX& vars) {
        if (OnOpenDropDownForm) OnOpenDropDownForm(this, button, shown, &vars);
      },
      control,
      [this, button, held = WeakRef<TEditButtonX>(button)](QWidget* closed, bool accept, TDynVarsX& vars,
                                                            TDropDownFormSysParamsX& sys) {
        CloseDropDownFormCallback(button, button && !held, closed, accept, vars, sys);
      },
      madeForOpening);
  if (!form) return;
  if (madeForOpening) ownedForms_.push_back(form);
  // A form whose opening ended while it started is open no more.
  if (formCloses_ == closes) openForm_ = form;
  handled = true;
}

void TCustomDBEditX::CloseDropDownFormCallback(TEditButtonX* button, bool buttonGone, QWidget* form, bool accept,
                                               TDynVarsX& dynParams, TDropDownFormSysParamsX& sysParams) {
  for (const ButtonEntry& entry : buttonControls_) entry.control->SetAlwaysDown(false);
  openForm_ = nullptr;
  ++formCloses_;
  // The close handler may free the edit (its window closed on the value picked).
  const QPointer<TCustomDBEditX> alive(this);
  if (buttonGone) {
    // Nothing is left to write through: the form is only hidden.
    if (form) form->hide();
  } else {
    const DropDownFormOpeningX opening = DropDownFormOpening(button);
    const auto* own = dynamic_cast<const TEditControlDropDownFormSysParamsX*>(&sysParams);
    CloseDropDownFormX(
        opening, form, accept, dynParams, own,
        [this](const TDynVarX& var) { SetValue(var.Value()); },
        [&] {
          if (OnCloseDropDownForm)
            OnCloseDropDownForm(this, button, accept, opening.params->DropDownForm(), &dynParams);
        });
  }
  if (!alive) return;
  formClosedButton_ = button ? static_cast<const void*>(button) : static_cast<const void*>(this);
  formClosed_.Post(this);
}

}  // namespace velmora::grid

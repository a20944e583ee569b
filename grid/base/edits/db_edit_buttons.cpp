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

#include <QMenu>

#include <climits>
#include <cmath>

namespace velmora::grid {
namespace {

// What an opening remembers of the form's own size, to put it back after the form closed.
class EditFormSysParams : public TEditControlDropDownFormSysParamsX {
 public:
  QSize rememberedSize;
};

}  // namespace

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
  int x = 0;
  for (const ButtonEntry& entry : buttonControls_) {
    const int w = entry.control->isVisibleTo(buttonsPanel_) ? entry.control->width() : 0;
    entry.control->setGeometry(x, 0, w, common);
    x += w;
    const int sw = entry.separator->isVisibleTo(buttonsPanel_) ? 1 : 0;
    entry.separator->setGeometry(x, 0, sw, common);
    x += sw;
  }
  buttonWidth_ = x;
  if (flat_ && buttonWidth_ > 0 && !StyleServicesEnabledX()) buttonWidth_ -= 1;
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
    const int height = availableHeight <= int(std::lround(1.5 * width)) ? availableHeight : FlatButtonWidthX(width, flat_);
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
  if (index == 0) {
    if (!sender->isEnabled()) return;
    if (OnButtonDown) OnButtonDown(sender, topButton, autoRepeat, handled);
    if (!handled) ShowButtonDropDownForm(editButton_.get(), sender, handled);
    if (handled) return;
    if (QMenu* menu = editButton_->DropdownMenu()) {
      sender->setDown(false);
      menu->popup(sender->mapToGlobal(QPoint(0, sender->height())));
    } else if (!editButton_->Action()) {
      DropDownOnButtonDown(!topButton);
    }
    return;
  }
  TEditButtonX* button = editButtons_->EditButtons(index - 1);
  if (button->OnDown) button->OnDown(sender, topButton, autoRepeat, handled);
  if (!handled) ShowButtonDropDownForm(button, sender, handled);
  if (!handled && button->DropdownMenu()) {
    sender->setDown(false);
    button->DropdownMenu()->popup(sender->mapToGlobal(QPoint(0, sender->height())));
  }
}

void TCustomDBEditX::EditButtonClick(TEditButtonControlX* sender) {
  bool handled = false;
  const bool main = ButtonControl(0) == sender;
  if (main) {
    editButton_->Click(sender, handled);
    if (!handled && OnButtonClick) OnButtonClick(sender, handled);
  } else {
    for (size_t i = 1; i < buttonControls_.size(); ++i)
      if (buttonControls_[i].control == sender) editButtons_->EditButtons(int(i) - 1)->Click(sender, handled);
  }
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

void TCustomDBEditX::CloseUp(bool) {
  if (TEditButtonControlX* control = ButtonControl(0)) control->SetAlwaysDown(false);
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
  TDropDownFormCallParamsX& params = (button ? *button : *editButton_).DropDownFormParams();
  bool ownForm = false;
  QWidget* form = ResolveDropDownFormX(params, this, ownForm);
  auto dynParams = std::make_unique<TDynVarsX>();
  auto sysParams = std::make_unique<EditFormSysParams>();
  sysParams->FreeFormOnClose = ownForm;
  sysParams->EditControl = this;
  sysParams->EditButton = button;
  FillDropDownFormVarsX(*dynParams, params, dataLink_->GetDataSet(), objectName(), DataField(), Text());
  if (auto* intf = dynamic_cast<IDropDownFormX*>(form)) {
    intf->SetReadOnly(false);
    if (GetField() && !GetField()->CanModify()) intf->SetReadOnly(true);
  }
  if (OnOpenDropDownForm) OnOpenDropDownForm(this, button, form, dynParams.get());
  auto* intf = dynamic_cast<IDropDownFormX*>(form);
  if (!intf) {
    if (ownForm) delete form;
    return;
  }
  sysParams->rememberedSize = ApplyDropDownFormSizeX(params, form);
  if (control) control->SetAlwaysDown(true);
  if (ownForm) ownedForms_.push_back(form);
  const QRect screenRect(mapToGlobal(QPoint(0, 0)), size());
  QPointer<TCustomDBEditX> self(this);
  intf->RunModeless(screenRect, params.Align, dynParams.release(), sysParams.release(),
                    [self, button](QWidget* closed, bool accept, TDynVarsX* dyn, TDropDownFormSysParamsX* sys) {
                      std::unique_ptr<TDynVarsX> dynOwner(dyn);
                      std::unique_ptr<TDropDownFormSysParamsX> sysOwner(sys);
                      if (self) self->CloseDropDownFormCallback(button, closed, accept, dyn, sys);
                    });
  handled = true;
}

void TCustomDBEditX::CloseDropDownFormCallback(TEditButtonX* button, QWidget* form, bool accept,
                                               TDynVarsX* dynParams, TDropDownFormSysParamsX* sysParams) {
  auto* intf = dynamic_cast<IDropDownFormX*>(form);
  try {
    for (const ButtonEntry& entry : buttonControls_) entry.control->SetAlwaysDown(false);
    TDropDownFormCallParamsX& params = (button ? *button : *editButton_).DropDownFormParams();
    if (accept && (params.PassParams == pspFieldValueX || params.PassParams == pspRecordValuesX ||
                   !params.AssignBackFieldNames.isEmpty())) {
      DataSet* ds = dataLink_->GetDataSet();
      bool putInEdit = false;
      if (ds && ds->State() != dsEdit && ds->State() != dsInsert) {
        ds->Edit();
        putInEdit = true;
      }
      if (!params.AssignBackFieldNames.isEmpty()) {
        if (ds) {
          for (Field* field : GetFieldsArrayX(*ds, objectName(), params.AssignBackFieldNames))
            field->SetValue(dynParams->GetDynVar(field->FieldName())->Value());
        }
      } else {
        // The value that comes back is the one named after this edit's field; another field's
        // value passed along with it must not land in this edit.
        if (TDynVarX* var = ReturnedDropDownVarX(*dynParams, DataField())) SetValue(var->Value());
      }
      if (putInEdit) ds->Post();
    }
    form->hide();
    const auto* own = dynamic_cast<const EditFormSysParams*>(sysParams);
    KeepDropDownFormSizeX(params, form, own ? own->rememberedSize : QSize());
    if (OnCloseDropDownForm) OnCloseDropDownForm(this, button, accept, params.DropDownForm(), dynParams);
  } catch (...) {
    // Reported while the form knows, so that the report does not close it once more.
    if (intf) intf->SetInExceptionHandling(true);
    GuardedCall([] { throw; });
    if (intf) intf->SetInExceptionHandling(false);
  }
  formClosedButton_ = button ? static_cast<const void*>(button) : static_cast<const void*>(this);
  formClosed_.Post(this);
}

}  // namespace velmora::grid

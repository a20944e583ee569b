// The address list dialog on the option dialog protocol; it has no help page.
#include "ui/item_options/addr_mgr_form.h"

#include "foundation/core/site_code.h"
#include "foundation/settings/settings_state.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/list_memo.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora::ui {

TAddrMgrFrm::TAddrMgrFrm(QComboBox* addressBox, QWidget* parent)
    : TOptionDialog(parent), FilterFrame(new TFrame1(this)), addressBox_(addressBox) {
  setObjectName(QStringLiteral("AddrMgrFrm"));
  FilterFrame->setObjectName(QStringLiteral("FilterFrame"));
  HelpBtn->hide();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {SaveBtn, ExitBtn}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FilterFrame, 1);
  layout->addLayout(buttons);
  resize(560, 360);
}

void TAddrMgrFrm::SetSiteTexts() { setWindowTitle(SiteName() + QStringLiteral("地址列表管理")); }

void TAddrMgrFrm::ListsToMemos(const SettingsState& values) { FilterFrame->SetLines(values.AddressList); }

void TAddrMgrFrm::MemosToLists(SettingsState& values) const { values.AddressList = FilterFrame->Lines(); }

// The window's box offers the saved list at once, before the file is written.
bool TAddrMgrFrm::ControlsToValues(SettingsState& values) {
  if (addressBox_) {
    const QString typed = addressBox_->currentText();
    FillComboFromList(*addressBox_, values.AddressList);
    if (addressBox_->isEditable()) addressBox_->setEditText(typed);
    FitComboDropDownWidth(*addressBox_, -1);
  }
  return true;
}

}  // namespace velmora::ui

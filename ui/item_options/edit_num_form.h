// "修改数量": how downloaded stock quantities change before they go into the package. Variant 0
// the item quantity (NUMBER), variant 1 the sale-property quantities (SALENUMBER).
#pragma once

#include "ui/item_options/amount_edit_form.h"

namespace velmora::ui {

class TEditNumFrm final : public TAmountEditForm {
  Q_OBJECT

 public:
  explicit TEditNumFrm(QWidget* parent = nullptr);

  grid::TDBNumberEditX* const NumberEdt;

 protected:
  void SetSiteTexts() override;
  int Selector() const override { return SaleVariant() ? 17 : 16; }
  void ValuesToControls(const SettingsState& values) override;
  bool ControlsToValues(SettingsState& values) override;
  QStringList& List(SettingsState& values) const override;
  const QStringList& List(const SettingsState& values) const override;
  void EnablingRule() override;
};

}  // namespace velmora::ui

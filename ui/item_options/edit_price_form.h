// "修改价格": how downloaded prices change before they go into the package. Variant 0 the
// item price (PRICE), variant 1 the sale-property prices (SALEPRICE).
#pragma once

#include "ui/item_options/amount_edit_form.h"
#include "ui/item_options/money_edit.h"

namespace velmora::ui {

class TEditPriceFrm final : public TAmountEditForm {
  Q_OBJECT

 public:
  explicit TEditPriceFrm(QWidget* parent = nullptr);

  grid::TDBNumberEditX* const CurrencyEdt;

 protected:
  void SetSiteTexts() override;
  int Selector() const override { return SaleVariant() ? 15 : 13; }
  void ValuesToControls(const SettingsState& values) override;
  bool ControlsToValues(SettingsState& values) override;
  QStringList& List(SettingsState& values) const override;
  const QStringList& List(const SettingsState& values) const override;
  void EnablingRule() override;

 private:
  TMoneyEditValue amount_;
};

}  // namespace velmora::ui

// The price edit dialog: amounts with three decimals shown, kept exactly to four.
#include "ui/item_options/edit_price_form.h"

#include "foundation/settings/settings_state.h"
#include "foundation/settings/value_maps.h"
#include "foundation/site.h"
#include "grid/base/edits/number_edit.h"
#include "ui/item_options/number_edits.h"

#include <QComboBox>
#include <QLabel>

#include <tuple>

namespace velmora::ui {
namespace {

const TAmountEditForm::Texts kTexts = {"EditPriceFrm", u"修改价格", u"新的价格 = 原来的价格", u"自定义价格", u"价格"};

// The amount runs from 0 to 999,999,999 with three decimals shown and a currency style.
grid::TDBNumberEditX* MakeCurrencyEdt() {
  auto* edit = MakeNumberEdit(nullptr, "CurrencyEdt", 0, 999999999, 3, QStringLiteral("999,999,999.000"));
  edit->SetCurrency(true);
  edit->SetDisplayFormat(QStringLiteral("#,##0.000"));
  return edit;
}

// The variant's keys: operation code, rounding code, amount, range and list.
template <class State>
auto Keys(State& v, bool sale) {
  return sale ? std::tie(v.SALEPRICE.SalePriceOperate, v.SALEPRICE.SalePriceOperate1, v.SALEPRICE.SalePrice,
                         v.SALEPRICE.SalePriceRange, v.SalePriceFilterList)
              : std::tie(v.PRICE.PriceOperate, v.PRICE.PriceOperate1, v.PRICE.NormalPrice, v.PRICE.PriceRange,
                         v.PriceFilterList);
}

}  // namespace

TEditPriceFrm::TEditPriceFrm(QWidget* parent)
    : TAmountEditForm(kTexts, MakeCurrencyEdt(), parent), CurrencyEdt(AmountEdit()) {
  AddNumberEdit(CurrencyEdt, 0);
}

void TEditPriceFrm::SetSiteTexts() {
  TAmountEditForm::SetSiteTexts();
  Memo1->setText(QStringLiteral("有") + SalePropWord() + QStringLiteral("的") + ItemWord() +
                 QStringLiteral("，如果基本信息的价格在") + SalePropWord() +
                 QStringLiteral("价格的最大小值范围外，程序会自动修正为最小值！"));
}

void TEditPriceFrm::ValuesToControls(const SettingsState& values) {
  const auto [op, round, amount, range, list] = Keys(values, SaleVariant());
  OperateCmb->setCurrentIndex(PriceOpToIndex(op));
  Operate1Cmb->setCurrentIndex(PriceRoundToIndex(round));
  // The exact decimal text goes in through amount_. If the user leaves the text alone, saving
  // returns the loaded amount even when the edit shows fewer decimals.
  amount_.Load(*CurrencyEdt, amount);
  RangeCmb->setCurrentIndex(range);
}

bool TEditPriceFrm::ControlsToValues(SettingsState& values) {
  auto [op, round, amount, range, list] = Keys(values, SaleVariant());
  op = SettingByte(PriceOpFromIndex(OperateCmb->currentIndex()));
  round = SettingByte(PriceRoundFromIndex(Operate1Cmb->currentIndex()));
  // This throws when the text is not a number. By then the operation and rounding keys have
  // already been written.
  amount = amount_.Read(*CurrencyEdt);
  range = SettingShort(RangeCmb->currentIndex());
  return true;
}

QStringList& TEditPriceFrm::List(SettingsState& values) const { return std::get<4>(Keys(values, SaleVariant())); }

const QStringList& TEditPriceFrm::List(const SettingsState& values) const {
  return std::get<4>(Keys(values, SaleVariant()));
}

// An operation enables the amount; an operation or a rounding enables the range.
void TEditPriceFrm::EnablingRule() {
  const bool operation = OperateCmb->currentIndex() > 0;
  CurrencyEdt->setEnabled(operation);
  // Unlike the stock dialog, a rounding choice alone enables the range. The rounding combo itself
  // stays enabled whatever the operation.
  const bool range = operation || Operate1Cmb->currentIndex() > 0;
  RangeCmb->setEnabled(range);
  RangeLbl->setEnabled(range);
  RangeRule();
}

}  // namespace velmora::ui

// The stock edit dialog: whole quantities up to the largest the quantity keys hold.
#include "ui/item_options/edit_num_form.h"

#include "foundation/settings/settings_state.h"
#include "foundation/settings/value_maps.h"
#include "foundation/site.h"
#include "grid/base/edits/number_edit.h"
#include "ui/item_options/number_edits.h"

#include <QComboBox>
#include <QLabel>

#include <limits>
#include <tuple>

namespace velmora::ui {
namespace {

// Item 5 of the operation list reads 自定义数量. The last entry is the word the shared list tip puts in
// for the subject.
const TAmountEditForm::Texts kTexts = {"EditNumFrm", u"修改数量", u"新的数量 = 原来的数量", u"自定义数量", u"数量"};

// The quantity keys are 32-bit: a larger amount would wrap to a wrong, even negative, stock.
constexpr double kMaxQuantity = std::numeric_limits<qint32>::max();

grid::TDBNumberEditX* MakeNumberEdt() {
  // The amount is whole-number only, from 0 to the 32-bit maximum. The widest text has the same
  // digits as that maximum, so the edit is sized for the largest quantity it can take.
  auto* edit = MakeNumberEdit(nullptr, "NumberEdt", 0, kMaxQuantity, 0, QStringLiteral("2,147,483,647"));
  edit->SetDisplayFormat(QStringLiteral("#,##0"));
  return edit;
}

// std::tie yields references into the state, so writing through the bound names stores into the
// settings. A const State gives read-only references. Both variants tie their keys in the same
// order, and List depends on the list being element 4.
template <class State>
auto Keys(State& v, bool sale) {
  return sale ? std::tie(v.SALENUMBER.SaleNumberOperate, v.SALENUMBER.SaleNumberOperate1, v.SALENUMBER.SaleNumber,
                         v.SALENUMBER.SaleNumberRange, v.SaleNumberFilterList)
              : std::tie(v.NUMBER.NumberOperate, v.NUMBER.NumberOperate1, v.NUMBER.NormalNumber, v.NUMBER.NumberRange,
                         v.NumberFilterList);
}

}  // namespace

// The base is built first and takes ownership of the edit. NumberEdt is then set from
// AmountEdit(), so it names that same widget rather than a second edit.
TEditNumFrm::TEditNumFrm(QWidget* parent) : TAmountEditForm(kTexts, MakeNumberEdt(), parent), NumberEdt(AmountEdit()) {
  AddNumberEdit(NumberEdt, 0);
}

void TEditNumFrm::SetSiteTexts() {
  // The base runs first, so the stock-specific hint set next replaces any text it put in Memo1.
  TAmountEditForm::SetSiteTexts();
  Memo1->setText(QStringLiteral("有") + SalePropWord() + QStringLiteral("的") + ItemWord() + QStringLiteral("，只需修改") +
                 SalePropWord() + QStringLiteral("组合数量，导入助理时会自动计算总的数量，不需要再修改基本信息的数量！"));
}

void TEditNumFrm::ValuesToControls(const SettingsState& values) {
  const auto [op, round, amount, range, list] = Keys(values, SaleVariant());
  // Operation and rounding codes are stored as codes, not as combo positions, so they go through
  // the value maps in both directions. The range is stored as its plain index.
  OperateCmb->setCurrentIndex(NumberOpToIndex(op));
  Operate1Cmb->setCurrentIndex(NumberRoundToIndex(round));
  NumberEdt->SetText(QString::number(amount));
  RangeCmb->setCurrentIndex(range);
}

bool TEditNumFrm::ControlsToValues(SettingsState& values) {
  auto [op, round, amount, range, list] = Keys(values, SaleVariant());
  op = SettingByte(NumberOpFromIndex(OperateCmb->currentIndex()));
  round = SettingByte(NumberRoundFromIndex(Operate1Cmb->currentIndex()));
  amount = NumberOf(*NumberEdt);
  range = SettingShort(RangeCmb->currentIndex());
  // Nothing here can fail, so saving always goes ahead.
  return true;
}

QStringList& TEditNumFrm::List(SettingsState& values) const { return std::get<4>(Keys(values, SaleVariant())); }

const QStringList& TEditNumFrm::List(const SettingsState& values) const {
  return std::get<4>(Keys(values, SaleVariant()));
}

// An operation enables the amount and the range; only a division can leave a fraction to round.
void TEditNumFrm::EnablingRule() {
  const int operation = OperateCmb->currentIndex();
  // Index 0 means no operation, which disables the amount and the range.
  NumberEdt->setEnabled(operation > 0);
  RangeCmb->setEnabled(operation > 0);
  RangeLbl->setEnabled(operation > 0);
  Operate1Cmb->setEnabled(operation == 4);
  // This comes last so the list sees the range enablement just set.
  RangeRule();
}

}  // namespace velmora::ui

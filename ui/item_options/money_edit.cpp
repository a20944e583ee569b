// Exact money in and out of a number edit.
#include "ui/item_options/money_edit.h"

#include "grid/base/edits/number_edit.h"

#include <stdexcept>

namespace velmora::ui {
namespace {

// The edit's text as an amount: "￥" and digit grouping ignored, an empty text 0.
std::optional<Currency> AmountOfText(const grid::TCustomDBNumberEditX& edit) {
  QString text = edit.Text();
  text.remove(QChar(0xFFE5)).remove(QLatin1Char(','));
  text = text.trimmed();
  if (text.isEmpty()) return Currency();
  return Currency::FromPlainText(text);
}

}  // namespace

void TMoneyEditValue::Load(grid::TCustomDBNumberEditX& edit, Currency amount) {
  edit.SetText(amount.ToText());
  loaded_ = amount;
  shown_ = AmountOfText(edit).value_or(amount);
}

Currency TMoneyEditValue::Read(const grid::TCustomDBNumberEditX& edit) const {
  const std::optional<Currency> amount = AmountOfText(edit);
  if (!amount) throw std::invalid_argument("'" + edit.Text().toStdString() + "' is not a valid amount");
  return *amount == shown_ ? loaded_ : *amount;
}

}  // namespace velmora::ui

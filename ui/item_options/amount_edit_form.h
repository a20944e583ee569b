// What the price and the stock edit dialogs share: an operation with an amount, a rounding, and
// whether all items or only those named in a list are changed. Variant 0 edits the item's own
// value, variant 1 the sale-property values; each keeps the opener's caption.
#pragma once

#include "ui/item_options/list_frame.h"
#include "ui/options/option_dialog.h"

#include <QStringList>

class QComboBox;
class QLabel;

namespace velmora::ui {

class TAmountEditForm : public TOptionDialog {
  Q_OBJECT

 public:
  // The texts that tell the two dialogs apart.
  struct Texts {
    const char* objectName;
    const char16_t* caption;
    const char16_t* formula;      // the label before the operation
    const char16_t* custom;       // operation item 5
    const char16_t* subject;      // "价格" or "数量" in the list tip
  };

  QLabel* Memo1;
  QLabel* FormulaLbl;  // "新的价格 = 原来的价格"
  QComboBox* OperateCmb;
  QComboBox* Operate1Cmb;
  QLabel* RangeLbl;
  QComboBox* RangeCmb;
  QLabel* RangeTipsLbl;
  TFrame1* FilterFrame;

  // The amount edit (CurrencyEdt or NumberEdt).
  grid::TDBNumberEditX* AmountEdit() const { return amount_; }

 protected:
  // amount: made by the subclass, placed and owned here.
  TAmountEditForm(const Texts& texts, grid::TDBNumberEditX* amount, QWidget* parent);

  // The variant's list and the amount and range keys are the subclass's.
  virtual QStringList& List(SettingsState& values) const = 0;
  virtual const QStringList& List(const SettingsState& values) const = 0;
  // The amount edit and the range choice by the operation and the rounding.
  virtual void EnablingRule() = 0;

  void SetSiteTexts() override;
  MemoStep ListMemoStep() const override { return MemoStep::AfterRead; }
  void ListsToMemos(const SettingsState& values) override;
  void MemosToLists(SettingsState& values) const override;
  void ApplyRules() override { EnablingRule(); }
  QString HelpPage() const override;
  QString HelpAnchor() const override { return {}; }

  // The list and its buttons follow an enabled range choice set to the listed items.
  void RangeRule();
  // The variant: 1 the sale-property values, otherwise the item's own.
  bool SaleVariant() const { return Tag() == 1; }

 private:
  void OpenHelp();

  const Texts texts_;
  grid::TDBNumberEditX* amount_;
};

}  // namespace velmora::ui

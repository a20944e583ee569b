// The three list dialogs of the sale-property clean-up: custom names to delete, characters
// removed from custom names, and sale-property types to delete. One form; what differs (the
// list, its selector, the caption, the hint and the help anchor) is a row of data.
#pragma once

#include "ui/options/option_dialog.h"

#include <QStringList>

class QLabel;

namespace velmora::ui {

class TListMemo;

enum class SaleList { DeleteAlias, DeleteSpecialChar, DeleteSaleType };

class TSaleListFrm final : public TOptionDialog {
  Q_OBJECT

 public:
  explicit TSaleListFrm(SaleList list, QWidget* parent = nullptr);

  // The form's own caption (its openers pass the same).
  static QString CaptionOf(SaleList list);

  QLabel* Memo1;
  TListMemo* DeleteMemo;

 protected:
  int Selector() const override;
  void ValuesToControls(const SettingsState&) override {}
  bool ControlsToValues(SettingsState&) override { return true; }
  MemoStep ListMemoStep() const override { return MemoStep::AfterRead; }
  void ListsToMemos(const SettingsState& values) override;
  void MemosToLists(SettingsState& values) const override;
  QString HelpAnchor() const override;

 private:
  SaleList list_;
};

}  // namespace velmora::ui

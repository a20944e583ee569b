// The extra-columns dialog: four switches that append the source link, the monthly sales, the
// second price and the shop's contact at the right end of every package line.
#pragma once

#include "ui/options/option_dialog.h"

class QComboBox;
class QLabel;

namespace velmora::ui {

class TAddDetailFrm final : public TOptionDialog {
  Q_OBJECT

 public:
  explicit TAddDetailFrm(QWidget* parent = nullptr);

  QLabel* TopMemo;
  QLabel* BottomMemo;
  QLabel* lblBabyLink_Add;
  QLabel* lblSellOut_Add;
  QLabel* lblBabyPrice_Add;
  QLabel* lblWangWang_Add;
  QComboBox* cbbBabyLink_Add;
  QComboBox* cbbSellOut_Add;
  QComboBox* cbbBabyPrice_Add;
  QComboBox* cbbWangWang_Add;

 protected:
  void SetSiteTexts() override;
  int Selector() const override { return 6; }
  void ValuesToControls(const SettingsState& values) override;
  bool ControlsToValues(SettingsState& values) override;
  QString HelpAnchor() const override { return QStringLiteral("AddFields"); }
};

}  // namespace velmora::ui

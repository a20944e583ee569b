// "主图 排序选项": the main images of an item as downloaded, in a fixed order of the six
// positions, or shuffled.
#pragma once

#include "ui/options/option_dialog.h"

class QLabel;
class QRadioButton;
class QRandomGenerator;

namespace velmora::ui {

class TExclusiveCombos;

class TLogoOrderOptionFrm final : public TOptionDialog {
  Q_OBJECT

 public:
  explicit TLogoOrderOptionFrm(QWidget* parent = nullptr);

  // The generator "随机" draws from (the process's own when none is set).
  void SetRandomGenerator(QRandomGenerator* rng) { rng_ = rng; }

  QLabel* TopMemo;
  QRadioButton* rbOriginOrder;
  QRadioButton* rbFixOrder;
  QRadioButton* rbConfuseOrder;
  QLabel* OrderLabel;
  TExclusiveCombos* FixCombos;  // cbbFixOne .. cbbFixSix
  QPushButton* btnFixOrderRandom;
  QPushButton* btnFixOrderClear;
  QLabel* FixMemo;
  QLabel* ConfuseMemo;

 protected:
  void SetSiteTexts() override;
  int Selector() const override { return 48; }
  void ValuesToControls(const SettingsState& values) override;
  bool ControlsToValues(SettingsState& values) override;
  void ApplyRules() override;
  QString HelpAnchor() const override { return QStringLiteral("LogoOrderOption"); }

 private:
  QRandomGenerator* rng_ = nullptr;
};

}  // namespace velmora::ui

// "其它选项设置": the package kind and what the window's close box does. The close-box choice
// takes effect at once but is written only with all sections or the close section.
#pragma once

#include "ui/options/option_dialog.h"

#include <vector>

class QLabel;
class QRadioButton;

namespace velmora::ui {

class TSetOptionFrm final : public TOptionDialog {
  Q_OBJECT

 public:
  explicit TSetOptionFrm(QWidget* parent = nullptr);

  QLabel* TopMemo;
  std::vector<QRadioButton*> VersionRG;
  std::vector<QRadioButton*> DoRG;  // 0 to the tray, 1 quit

 protected:
  void SetSiteTexts() override;
  int Selector() const override { return 38; }
  void ValuesToControls(const SettingsState& values) override;
  bool ControlsToValues(SettingsState& values) override;
  QString HelpAnchor() const override { return QStringLiteral("Setotheroptions"); }

 private:
  bool clicks_ = true;
};

}  // namespace velmora::ui

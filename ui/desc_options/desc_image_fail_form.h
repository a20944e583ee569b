// What happens to a description image that cannot be downloaded: retried, kept, removed (with
// or without its HTML), or retried and then removed. Only the controls of the chosen way show.
#pragma once

#include "ui/desc_options/form_parts.h"
#include "ui/options/option_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace velmora::ui {

class TDescImageFailFrm final : public TOptionDialog {
  Q_OBJECT

 public:
  explicit TDescImageFailFrm(QWidget* parent = nullptr);

  QLabel* TopMemo;
  QComboBox* FailDownloadCbb;
  QCheckBox* Chk_DeleteHtml;
  QLabel* RepeatTimesLbl;
  grid::TDBNumberEditX* RepeatTimesEdt;
  grid::TDBNumberEditX* TryRepeatTimesEdt;
  QLabel* RepeatTimes1Lbl;
  QCheckBox* Chk_TryDeleteHtml;

 protected:
  void SetSiteTexts() override;
  int Selector() const override { return 43; }
  void ValuesToControls(const SettingsState& values) override;
  bool ControlsToValues(SettingsState& values) override;
  void ApplyRules() override { VisibilityRule(); }
  QString HelpPage() const override;
  QString HelpAnchor() const override { return QStringLiteral("Downloadfailedoption"); }

 private:
  void VisibilityRule();

  Bindings bindings_;
};

}  // namespace velmora::ui

// How the image links of a downloaded description are rewritten: to the saved image's local
// path, or to an address under a web folder the user uploads the images to. Three example
// links follow the choice and the save dialog's folder levels.
#pragma once

#include "ui/options/option_dialog.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace velmora::ui {

class TReplaceOptionFrm final : public TOptionDialog {
  Q_OBJECT

 public:
  explicit TReplaceOptionFrm(QWidget* parent = nullptr);

  QLabel* TopMemo;
  QComboBox* ReplaceTypeCmb;
  QLabel* ReplaceAddrlbl;
  QLineEdit* ReplaceAddrEdt;
  QLineEdit* SourceEdt;
  QLineEdit* Realedt;
  QLineEdit* Replaceedt;

 protected:
  void SetSiteTexts() override;
  int Selector() const override { return 28; }
  void ValuesToControls(const SettingsState& values) override;
  bool ControlsToValues(SettingsState& values) override;
  void ApplyRules() override;
  QString HelpPage() const override;
  QString HelpAnchor() const override { return QStringLiteral("Replacetheimagelinkoption"); }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AddressRule();
  void ExampleRule();
};

}  // namespace velmora::ui

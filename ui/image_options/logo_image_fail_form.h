// "下载选项" of the main images (variant 0) and of the sale-property images (variant 1): which
// sizes of each image are tried from the top down, how often each is retried, what happens when
// none downloads, and the JPEG quality the images are saved at.
#pragma once

#include "ui/options/option_dialog.h"

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;

namespace velmora::ui {

struct KeyBinding;

// The quality a choice of "Jpg压缩品质" sets: 0 "源数据" 100, 1 90, 2 75 .. 7 10.
int QualityOfChoice(int choice);

class TLogoImageFailFrm final : public TOptionDialog {
  Q_OBJECT

 public:
  explicit TLogoImageFailFrm(QWidget* parent = nullptr);

  static constexpr int kRows = 7;
  // One size row: its check box, the retry edit and the labels around it.
  struct SizeRow {
    QCheckBox* check;
    grid::TDBNumberEditX* retry;
    std::vector<QWidget*> enabledWithCheck;  // labels, and on row 7 the size edits
  };
  std::array<SizeRow, kRows> Rows;
  grid::TDBNumberEditX* edtWidth;
  grid::TDBNumberEditX* edtHeight;
  QComboBox* cbbImageFailSel;
  QComboBox* cbbQualitySel;
  grid::TDBNumberEditX* EdtQuality;
  QLabel* TopMemo;

 protected:
  void SetSiteTexts() override;
  int Selector() const override { return Tag() == 0 ? 45 : 46; }
  void ValuesToControls(const SettingsState& values) override;
  bool ControlsToValues(SettingsState& values) override;
  QString HelpAnchor() const override { return QStringLiteral("LogoImageOption"); }

 private:
  std::vector<KeyBinding> Bindings() const;
  void SizeRule(int row);
  void QualityEnabling();
  void QualityRule();
};

}  // namespace velmora::ui

// How description images are treated: extension repair, reuse, anti-theft protection, copies
// of the main and sale-property images, size limits with scaling, JPEG quality, and removal by
// aspect ratio and by file size. The ratio and file sizes are reals shown "0.##".
#pragma once

#include "ui/desc_options/form_parts.h"
#include "ui/options/option_dialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;

namespace velmora::ui {

class TDescImageOptionFrm final : public TOptionDialog {
  Q_OBJECT

 public:
  explicit TDescImageOptionFrm(QWidget* parent = nullptr);

  QLabel* TopMemo;
  QCheckBox* chkRepairSuffix;
  QCheckBox* chkNoRepeatImage;
  QCheckBox* chkGuardImage;
  QLabel* lblGuardImage;
  QCheckBox* chkCopyTitleImage;
  QComboBox* cbbCopyTitleImage;
  QCheckBox* chkCopySaleImage;
  QComboBox* cbbCopySaleImage;
  QGroupBox* FitGroup;
  QCheckBox* chkImageSize;
  QList<QLabel*> SizeLabels;  // "宽度最小", "最大", "高度最小", "最大"
  grid::TDBNumberEditX* edtMinWidth;
  grid::TDBNumberEditX* edtMaxWidth;
  grid::TDBNumberEditX* edtMinHeight;
  grid::TDBNumberEditX* edtMaxHeight;
  QCheckBox* chkDelImgWidthHeight;
  QCheckBox* chkDelOutSize;
  QCheckBox* chkQuality;
  QComboBox* cbbQualitySel;
  grid::TDBNumberEditX* EdtQuality;
  QCheckBox* chkScale;
  grid::TDBNumberEditX* EdtScale;
  QCheckBox* chkLimitSize;
  grid::TDBNumberEditX* edtLimitMinSize;
  QLabel* LimitLbl1;
  grid::TDBNumberEditX* edtLimitMaxSize;
  QLabel* LimitLbl2;

  // The quality each item of the quality choice stands for.
  static int QualityOfItem(int index);

 protected:
  void SetSiteTexts() override;
  int Selector() const override { return 50; }
  void ValuesToControls(const SettingsState& values) override;
  bool ControlsToValues(SettingsState& values) override;
  void ApplyRules() override;
  QString HelpPage() const override;
  QString HelpAnchor() const override { return QStringLiteral("OtherOption"); }

 private:
  // A maximum below its minimum: the edit that changed takes the other's value.
  void SizeRangeRule(grid::TDBNumberEditX* changed, grid::TDBNumberEditX* min, grid::TDBNumberEditX* max);

  Bindings bindings_;
  std::vector<std::pair<QCheckBox*, QList<QWidget*>>> enabling_;
};

}  // namespace velmora::ui

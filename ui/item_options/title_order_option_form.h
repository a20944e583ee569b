// "标题 乱序和缩短功能": shuffling item titles into random pieces and cutting them to a random
// stretch, with a preview on a fixed sample title that follows every change.
#pragma once

#include "ui/options/option_dialog.h"

#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace velmora::ui {

class TTitleOrderOptionFrm final : public TOptionDialog {
  Q_OBJECT

 public:
  explicit TTitleOrderOptionFrm(QWidget* parent = nullptr);

  static QString SampleTitle();
  // Every preview draws from a generator seeded with seed (tests); without one, from the
  // process's own.
  void SetPreviewSeed(std::optional<quint32> seed) { previewSeed_ = seed; }

  QLabel* Memo1;
  QCheckBox* chkTitleOutOrder;
  grid::TDBNumberEditX* edtTitleOutOrderLevel;
  QPlainTextEdit* mmoTitleOutOrderTips;
  QCheckBox* chkTitleCutDown;
  QComboBox* cbbTitleCutDownSel1;
  grid::TDBNumberEditX* edtTitleCutDownNum11;
  grid::TDBNumberEditX* edtTitleCutDownNum12;
  QComboBox* cbbTitleCutDownSel2;
  grid::TDBNumberEditX* edtTitleCutDownNum21;
  grid::TDBNumberEditX* edtTitleCutDownNum22;
  std::vector<QLabel*> CutLabels;  // the seven labels of the cut line
  QPlainTextEdit* mmoTitleCutTips;
  QPlainTextEdit* mmoExample;

 protected:
  void SetSiteTexts() override;
  int Selector() const override { return 49; }
  void ValuesToControls(const SettingsState& values) override;
  bool ControlsToValues(SettingsState& values) override;
  void ApplyRules() override;
  QString HelpAnchor() const override { return QStringLiteral("TitleOrderAddr"); }

 private:
  void ShuffleRule();
  void CutRule();
  void ShowTitlePreview();

  // Set once the values have reached the controls; a failed read leaves it cleared, so the
  // preview stays as it was.
  bool valuesLoaded_ = false;
  std::optional<quint32> previewSeed_;
};

}  // namespace velmora::ui

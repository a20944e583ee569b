// "颜色图片自动填充功能": when an item's colour images are incomplete, the download fills the
// empty colours from up to three sources (main images, downloaded description images, pictures
// the user chose) in the priority order set here.
#pragma once

#include "ui/options/option_dialog.h"

#include <array>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QRandomGenerator;

namespace velmora::ui {

class TExclusiveCombos;
class TListMemo;
struct KeyBinding;

// The image filter of "&I导入图片路径".
QString SupplyImageFilter();

class TSupplySaleImageFrm final : public TOptionDialog {
  Q_OBJECT

 public:
  explicit TSupplySaleImageFrm(QWidget* parent = nullptr);

  // The generator "随机" draws from (the process's own when none is set).
  void SetRandomGenerator(QRandomGenerator* rng) { rng_ = rng; }

  QLabel* TopMemo;
  TExclusiveCombos* Priorities;  // cbbSupplyOrderOne .. Three
  QPushButton* btnSupplyRandom;
  QPushButton* btnSupplySequence;
  QCheckBox* chkSupplyMainImage;
  std::array<QCheckBox*, 6> chkSupplyMI;
  QButtonGroup* rgSupplyMI_Method;
  QButtonGroup* rgSupplyMI_Time;
  QCheckBox* chkSupplyDescImage;
  QCheckBox* chkSupplyDI_WH;
  grid::TDBNumberEditX* edtSupplyDI_Width;
  grid::TDBNumberEditX* edtSupplyDI_Height;
  QButtonGroup* rgSupplyDI_Method;
  QButtonGroup* rgSupplyDI_Time;
  QCheckBox* chkSupplyUserImage;
  TListMemo* mmoSupplyUI_Path;
  QPushButton* btnImportImagePath;
  QButtonGroup* rgSupplyUI_Method;
  QButtonGroup* rgSupplyUI_Time;

  // "&I导入图片路径": the chosen pictures' full paths appended, one a line.
  void ImportImagePaths();

 protected:
  int Selector() const override { return 47; }
  void ValuesToControls(const SettingsState& values) override;
  bool ControlsToValues(SettingsState& values) override;
  void ListsToMemos(const SettingsState& values) override;
  void MemosToLists(SettingsState& values) const override;
  void ApplyRules() override;
  QString HelpPage() const override;
  QString HelpAnchor() const override { return {}; }

 private:
  std::vector<KeyBinding> Bindings() const;
  void MainImageClicked(QCheckBox* box);
  void OpenHelp();

  QRandomGenerator* rng_ = nullptr;
  std::vector<QWidget*> mainControls_, descControls_, userControls_;
};

}  // namespace velmora::ui

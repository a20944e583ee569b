// Which images of an item's description are downloaded, or removed from it: conditions
// (keyword, picture store, jump link, suffix, referencing attribute) and then a count range
// over the images left. One class serves both dialogs; only the removal dialog has the two
// switches that turn its condition and count rows on.
#pragma once

#include "ui/desc_options/form_parts.h"
#include "ui/options/option_dialog.h"

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;

namespace velmora::ui {

class TListMemo;

class TImageRangeFrm : public TOptionDialog {
  Q_OBJECT

 public:
  enum class Purpose { Download, Delete };

  QLabel* TopMemo;
  QCheckBox* chkDeleteImageOpen = nullptr;  // removal only
  QLabel* ConditionHintLbl = nullptr;       // removal only
  QComboBox* cbbKeyWord;
  TListMemo* KeywordMemo;
  QLabel* TaobaoLbl;
  QComboBox* cbbTaobao;
  QComboBox* cbbLink;
  QGroupBox* TypeGroup;
  // ".jpg", ".jpeg", ".gif", ".bmp", ".png", "无后缀"
  std::array<QCheckBox*, 6> chkTypes;
  QGroupBox* PropertyGroup;
  std::array<QCheckBox*, 2> chkProperties;  // "src", "background"
  QCheckBox* chkDeleteImageNumOpen = nullptr;  // removal only
  QComboBox* cbbBSelect;
  grid::TDBNumberEditX* edtBNum;
  QComboBox* cbbESelect;
  grid::TDBNumberEditX* edtENum;

  bool ForDeletion() const { return purpose_ == Purpose::Delete; }

 protected:
  TImageRangeFrm(Purpose purpose, QWidget* parent);

  void SetSiteTexts() override;
  int Selector() const override { return ForDeletion() ? 11 : 9; }
  MemoStep ListMemoStep() const override { return MemoStep::BeforeRead; }
  void ListsToMemos(const SettingsState& values) override;
  void MemosToLists(SettingsState& values) const override;
  void ValuesToControls(const SettingsState& values) override;
  bool ControlsToValues(SettingsState& values) override;
  void ApplyRules() override;
  QString HelpPage() const override;
  QString HelpAnchor() const override;

 private:
  void MemoRule();
  void ConditionRule();
  void CountRule();
  // Both ends counted the same way: the edit that changed may not pass the other.
  void RangeRule(grid::TDBNumberEditX* changed);

  Purpose purpose_;
  Bindings bindings_;
  QList<QWidget*> conditionControls_;
  QList<QWidget*> countControls_;
};

class TDownImageFrm final : public TImageRangeFrm {
  Q_OBJECT

 public:
  explicit TDownImageFrm(QWidget* parent = nullptr) : TImageRangeFrm(Purpose::Download, parent) {}
};

class TDeleteImageFrm final : public TImageRangeFrm {
  Q_OBJECT

 public:
  explicit TDeleteImageFrm(QWidget* parent = nullptr) : TImageRangeFrm(Purpose::Delete, parent) {}
};

}  // namespace velmora::ui

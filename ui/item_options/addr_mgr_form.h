// "地址列表管理": the address history that the main window's address box offers. A save also
// refills that box at once.
#pragma once

#include "ui/item_options/list_frame.h"
#include "ui/options/option_dialog.h"

#include <QPointer>

class QComboBox;

namespace velmora::ui {

class TAddrMgrFrm final : public TOptionDialog {
  Q_OBJECT

 public:
  // addressBox: the main window's address box (none in tests that have no window).
  explicit TAddrMgrFrm(QComboBox* addressBox, QWidget* parent = nullptr);

  TFrame1* FilterFrame;

 protected:
  void SetSiteTexts() override;
  int Selector() const override { return 18; }
  void ValuesToControls(const SettingsState&) override {}
  bool ControlsToValues(SettingsState& values) override;
  MemoStep ListMemoStep() const override { return MemoStep::AfterRead; }
  void ListsToMemos(const SettingsState& values) override;
  void MemosToLists(SettingsState& values) const override;
  QString HelpAnchor() const override { return {}; }

 private:
  QPointer<QComboBox> addressBox_;
};

}  // namespace velmora::ui

// "标题 替换和删除功能": one character-replacement rule set for item titles, a switch, a find
// list, a replacement list paired line by line, and three matching flags. One class serves three
// rule sets chosen by the opener's tag: 0 folder names made from titles, 10 their mobile twin,
// any other the item titles written into the package.
#pragma once

#include "ui/options/option_dialog.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;

namespace velmora::ui {

class TListMemo;

class TRenameTitleFrm final : public TOptionDialog {
  Q_OBJECT

 public:
  explicit TRenameTitleFrm(QWidget* parent = nullptr);

  // The top hint; an opener replaces its text after showing the dialog.
  QLabel* Memo1;
  QCheckBox* chkTitleCharReplace;
  QPlainTextEdit* mmoTitleCharReplace;  // how the two lists pair up
  QLabel* FindLbl;
  TListMemo* mmoTitleChar1;  // the strings to find
  QLabel* ReplaceLbl;
  TListMemo* mmoTitleChar2;  // their replacements, line by line
  QLabel* IgnoreLbl;
  QCheckBox* chkDXX;  // letter case
  QCheckBox* chkQBJ;  // full-width and half-width forms
  QCheckBox* chkKG;   // blanks

 protected:
  void SetSiteTexts() override;
  int Selector() const override;
  void ValuesToControls(const SettingsState& values) override;
  bool ControlsToValues(SettingsState& values) override;
  void ListsToMemos(const SettingsState& values) override;
  void MemosToLists(SettingsState& values) const override;
  void ApplyRules() override;
  QString HelpPage() const override;
  QString HelpAnchor() const override;

 private:
  void SwitchRule();
};

}  // namespace velmora::ui

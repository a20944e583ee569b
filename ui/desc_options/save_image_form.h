// Where the description images of downloaded items are saved: a base folder, a first-level
// folder made once per item run and a second-level folder per item, with the full path shown
// as an example while the user edits. The opener hands over the save file's base name as the
// caption it passes; the show puts the dialog's own caption back.
#pragma once

#include "ui/options/option_dialog.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace velmora::ui {

class TSaveImageFrm final : public TOptionDialog {
  Q_OBJECT

 public:
  explicit TSaveImageFrm(QWidget* parent = nullptr);

  // The save file's base name for the example, as the opener hands it over.
  void SetSaveFileName(const QString& baseName);
  QString SaveFileName() const { return saveName_; }

  QLabel* TopMemo;
  QCheckBox* chkImagePathAsCSV;
  QLabel* ImagePathLbl;
  QLineEdit* ImagePathEdt;
  QPushButton* BrowseBtn;
  QLabel* ImagefolderSelectLbl;
  QComboBox* ImagefolderSelectCmb;
  QLabel* ImagefolderLbl;
  QLineEdit* ImagefolderEdt;
  QLabel* RandomLbl;
  QLabel* ImageSubfolderLbl;
  QComboBox* ImageSubfolderCmb;
  QLabel* SubFolderlbl;
  QLabel* lblTitletips;
  QPushButton* btnTitleRename;
  QLineEdit* ImagePathFullEdt;

  // The title renaming dialog this one opened, null before the first open.
  QDialog* TitleRenameDialog() const { return renameTitle_; }
  static QString BadPathText();

 protected:
  void SetSiteTexts() override;
  int Selector() const override { return 7; }
  void ValuesToControls(const SettingsState& values) override;
  bool ControlsToValues(SettingsState& values) override;
  void ApplyRules() override;
  QString HelpPage() const override;
  QString HelpAnchor() const override { return QStringLiteral("Savepath"); }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString Caption() const;
  void FirstLevelRule();
  void SecondLevelRule();
  void ShowExample();
  void PathChanged();
  void CheckPath();
  void Browse();
  void OpenTitleRename();

  QString saveName_;
  bool loading_ = false;
  bool checking_ = false;
  QPointer<QDialog> renameTitle_;
};

}  // namespace velmora::ui

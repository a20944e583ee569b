// The jump page address through which picture-store image links of descriptions are rewritten:
// a web site and the file name of a redirecting page on it, or the built-in jump server. Both
// edits show a grey placeholder while they hold no user value; a placeholder is never saved.
// Whenever the dialog closes without a usable address, the description options dialog's jump
// option is switched off and its section saved.
#pragma once

#include "ui/options/option_dialog.h"

#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace velmora::ui {

class TDescOptionFrm;

class TImageJumpOptionFrm final : public TOptionDialog {
  Q_OBJECT

 public:
  explicit TImageJumpOptionFrm(QWidget* parent = nullptr);
  ~TImageJumpOptionFrm() override;

  // The description options dialog kept consistent on close.
  void SetDescOptions(TDescOptionFrm* descOptions) { descOptions_ = descOptions; }

  QLabel* TopMemo;
  QLabel* ImageJumpMmo;
  QLabel* ImageJumpSiteLbl;
  QLineEdit* ImageJumpSiteEdt;
  QLabel* ImageJumpFileLbl;
  QLineEdit* ImageJumpFileEdt;
  QCheckBox* ImageJump_UseDefaultChk;
  QLabel* UseDefaultLbl;

  // 1 while the edit holds a user value, 0 while it shows its placeholder or nothing.
  static int EditTag(const QLineEdit* edit);
  static QString SitePlaceholder();
  static QString FilePlaceholder() { return QStringLiteral("repic.aspx"); }

 protected:
  int Selector() const override { return 57; }
  void ValuesToControls(const SettingsState& values) override;
  bool ControlsToValues(SettingsState& values) override;
  void ApplyRules() override;
  QString HelpAnchor() const override { return {}; }
  bool eventFilter(QObject* watched, QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void ShowValue(QLineEdit* edit, const QString& value);
  void ShowPlaceholder(QLineEdit* edit);
  void Enter(QLineEdit* edit);
  void Leave(QLineEdit* edit);
  void OpenHelp();

  QPointer<TDescOptionFrm> descOptions_;
  bool closing_ = false;
};

}  // namespace velmora::ui

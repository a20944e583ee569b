// The proxy dialog: no proxy, the system's proxy, or a custom one with server, port, user and
// password; "&T测 试" checks the connection the way the downloads would make it.
#pragma once

#include "ui/options/option_dialog.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace velmora::ui {

class TVeZInetChecker;

class TSetProxyFrm final : public TOptionDialog {
  Q_OBJECT

 public:
  explicit TSetProxyFrm(QWidget* parent = nullptr);
  ~TSetProxyFrm() override;

  QLabel* TopMemo;
  QRadioButton* rbNoProxy;
  QRadioButton* rbIEProxy;
  QRadioButton* rbUserProxy;
  QLineEdit* PServerEdt;
  QLineEdit* PPortEdt;
  QLineEdit* PUserEdt;
  QLineEdit* PPassWEdt;
  QPlainTextEdit* tipMem;
  QPushButton* TestBtn;

  // The test's result line and its colour, as shown in tipMem.
  QString TipText() const;
  QColor TipColor() const;

 protected:
  void SetSiteTexts() override;
  int Selector() const override { return 60; }
  void ValuesToControls(const SettingsState& values) override;
  bool ControlsToValues(SettingsState& values) override;
  void ApplyRules() override;
  QString HelpAnchor() const override { return QStringLiteral("AgentDownload"); }

 private:
  void Test();
  void TestDone(bool connected);
  void ShowTip(const QString& text, const QColor& color);

  std::unique_ptr<TVeZInetChecker> checker_;
  QColor tipColor_;
};

}  // namespace velmora::ui

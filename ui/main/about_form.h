// The about and help windows: a page of the product's web help shown in a text browser,
// fetched off the GUI thread, with "通过IE查看" opening the same address in the default
// browser. Each window exists at most once, is deleted when it closes, and its reference
// clears itself.
#pragma once

#include <QDialog>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

class QPushButton;
class QTextBrowser;

namespace velmora::ui {

class THelpPageFrm : public QDialog {
  Q_OBJECT

 public:
  THelpPageFrm(const QString& caption, const QString& address, QWidget* parent);
  ~THelpPageFrm() override;
  THelpPageFrm(const THelpPageFrm&) = delete;
  THelpPageFrm& operator=(const THelpPageFrm&) = delete;

  QString Address() const { return address_; }
  // The fetch has ended and its page or failure line is shown.
  bool Loaded() const { return loaded_; }

  QTextBrowser* Browser;
  QPushButton* Button1;  // "关闭"
  QPushButton* Button2;  // "通过IE查看"

 private:
  // The fetched page, or what could not be fetched and why.
  void ShowPage(bool fetched, const QString& htmlOrError);

  QString address_;
  bool loaded_ = false;
  std::shared_ptr<std::atomic<bool>> abort_;
  std::thread fetch_;
};

// The about page ("关于软件") and the help page ("使用说明"): shown, made first when missing.
THelpPageFrm* ShowAboutForm(QWidget* parent);
THelpPageFrm* ShowHelpForm(QWidget* parent);
// The windows while they exist, null otherwise.
THelpPageFrm* AboutForm();
THelpPageFrm* HelpForm();

}  // namespace velmora::ui

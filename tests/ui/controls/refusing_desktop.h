// The test's scripted prompts on a desktop where no program takes an address or a file: every
// prompt still goes to the script, and the addresses refused are kept for the test to read.
#pragma once

#include "tests/support/ui/scripted_prompts.h"
#include "ui/controls/prompt_service.h"

#include <QList>
#include <QUrl>

namespace velmora::ui {

class RefusingDesktop final : public PromptService {
 public:
  explicit RefusingDesktop(ScriptedPrompts& prompts) : prompts_(prompts), previous_(SetPromptService(this)) {}
  ~RefusingDesktop() override { SetPromptService(previous_); }
  RefusingDesktop(const RefusingDesktop&) = delete;
  RefusingDesktop& operator=(const RefusingDesktop&) = delete;

  PromptAnswer Message(QWidget* owner, const QString& title, PromptIcon icon, const QString& text,
                       PromptButtons buttons) override {
    return prompts_.Message(owner, title, icon, text, buttons);
  }
  bool OpenFileName(QWidget* owner, FileChoice& choice) override { return prompts_.OpenFileName(owner, choice); }
  bool SaveFileName(QWidget* owner, FileChoice& choice) override { return prompts_.SaveFileName(owner, choice); }
  bool FolderName(QWidget* owner, const QString& title, QString& folder) override {
    return prompts_.FolderName(owner, title, folder);
  }
  int RunModal(QDialog& dialog) override { return prompts_.RunModal(dialog); }
  bool OpenAddress(const QUrl& url) override {
    refused << url;
    return false;
  }

  QList<QUrl> refused;

 private:
  ScriptedPrompts& prompts_;
  PromptService* previous_;
};

}  // namespace velmora::ui

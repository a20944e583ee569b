// The prompt service of the window tests: every prompt must be the next one the test expects,
// with its exact title, icon and text; the test's answer comes back. A prompt nobody expected,
// or an expected one that never came, fails the test. Modal forms are shown and driven by the
// test with real events; addresses are recorded, never opened.
#pragma once

#include "ui/controls/prompt_service.h"

#include <QList>
#include <QUrl>

#include <deque>
#include <functional>

namespace velmora::ui {

class ScriptedPrompts final : public PromptService {
 public:
  ScriptedPrompts();
  // Fails the test for every expectation left over; reinstalls the service it replaced.
  ~ScriptedPrompts() override;
  ScriptedPrompts(const ScriptedPrompts&) = delete;
  ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

  void ExpectMessage(const QString& title, PromptIcon icon, const QString& text, PromptAnswer answer);
  // A message whose text is only known to start with textStart.
  void ExpectMessageStarting(const QString& title, PromptIcon icon, const QString& textStart,
                             PromptAnswer answer);
  // ExpectMessage that runs whileShown while the message is up, before it is answered: what
  // another program or thread does while the user reads the question.
  void ExpectMessageWhileShown(const QString& title, PromptIcon icon, const QString& text, PromptAnswer answer,
                               std::function<void()> whileShown);
  // A file choice with that filter: path (and filter index) chosen, or cancelled when empty.
  void ExpectOpenFile(const QString& filter, const QString& path, int filterIndex = 1);
  // A multi-select file choice with that filter: paths chosen together, or cancelled when empty.
  void ExpectOpenFiles(const QString& filter, const QStringList& paths);
  void ExpectSaveFile(const QString& filter, const QString& path, int filterIndex = 1);
  void ExpectFolder(const QString& folder);
  // A modal form: drive gets it shown and works it with real events; it must close it.
  void ExpectModal(std::function<void(QDialog&)> drive);

  int Pending() const { return int(expected_.size()); }
  // The messages shown so far, as "title|text".
  const QStringList& Shown() const { return shown_; }
  const QList<QUrl>& OpenedAddresses() const { return opened_; }

  PromptAnswer Message(QWidget* owner, const QString& title, PromptIcon icon, const QString& text,
                       PromptButtons buttons) override;
  bool OpenFileName(QWidget* owner, FileChoice& choice) override;
  bool OpenFileNames(QWidget* owner, FileChoice& choice, QStringList& paths) override;
  bool SaveFileName(QWidget* owner, FileChoice& choice) override;
  bool FolderName(QWidget* owner, const QString& title, QString& folder) override;
  int RunModal(QDialog& dialog) override;
  bool OpenAddress(const QUrl& url) override;

 private:
  enum class Kind { Message, OpenFile, SaveFile, Folder, Modal, OpenFiles };
  struct Expected {
    Kind kind;
    QString title;
    PromptIcon icon = PromptIcon::None;
    QString text;
    bool textIsStart = false;
    PromptAnswer answer = PromptAnswer::Ok;
    QString path;
    int filterIndex = 1;
    std::function<void(QDialog&)> drive;
    QStringList paths;
    std::function<void()> whileShown;
  };
  bool Next(Kind kind, const QString& what, Expected& next);
  bool ChooseFile(Kind kind, FileChoice& choice);

  std::deque<Expected> expected_;
  QStringList shown_;
  QList<QUrl> opened_;
  PromptService* previous_;
};

}  // namespace velmora::ui

// Every message box, file or folder choice, modal form and desktop hand-off of the windows goes
// through one prompt service, so that tests answer them instead of a person and nothing hangs.
// Filters keep the program's "label|mask|label|mask" form; FileDialogFilter converts them.
#pragma once

#include <QString>
#include <QStringList>

class QDialog;
class QUrl;
class QWidget;

namespace velmora::ui {

enum class PromptIcon { None, Information, Question, Warning, Error };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No };

// A file choice: the dialog's title and "label|mask" filter, the name it starts from; on
// success path holds the chosen name and filterIndex the 1-based filter the user picked.
struct FileChoice {
  QString title;
  QString filter;
  QString path;
  int filterIndex = 1;
};

class PromptService {
 public:
  virtual ~PromptService() = default;

  virtual PromptAnswer Message(QWidget* owner, const QString& title, PromptIcon icon,
                               const QString& text, PromptButtons buttons) = 0;
  // False when the user cancelled; choice is then unchanged.
  virtual bool OpenFileName(QWidget* owner, FileChoice& choice) = 0;
  // Several existing files in one choice: paths receives every name chosen, choice.path the
  // first. A service that offers one file at a time gives that one.
  virtual bool OpenFileNames(QWidget* owner, FileChoice& choice, QStringList& paths);
  virtual bool SaveFileName(QWidget* owner, FileChoice& choice) = 0;
  virtual bool FolderName(QWidget* owner, const QString& title, QString& folder) = 0;
  // Shows the dialog modally and returns its result (QDialog::Accepted or Rejected).
  virtual int RunModal(QDialog& dialog) = 0;
  // An address or a local folder opened with the desktop's program for it.
  virtual bool OpenAddress(const QUrl& url) = 0;
};

// Qt's own Chinese texts (standard buttons, file dialogs, context menus) and the Chinese locale
// for the application, whatever the system's language; installed once at start-up. False when
// the texts cannot be read.
bool InstallQtTranslations();

// The service in use: the desktop one unless SetPromptService installed another.
PromptService& Prompts();
// Installs service (none: the desktop one again) and returns the one it replaces.
PromptService* SetPromptService(PromptService* service);

// "文本文档(*.txt)|*.txt|所有文件 |*.*" -> the file dialog's "文本文档(*.txt);;所有文件 (*.*)":
// one entry per label and mask; a label that does not already end with its patterns in brackets
// gets them appended, and ";" between masks becomes a blank.
QStringList FileDialogFilters(const QString& labelMaskFilter);
QString FileDialogFilter(const QString& labelMaskFilter);

// Short forms of the message boxes the windows use.
inline void InfoBox(QWidget* owner, const QString& title, const QString& text) {
  Prompts().Message(owner, title, PromptIcon::Information, text, PromptButtons::Ok);
}
inline void ErrorBox(QWidget* owner, const QString& title, const QString& text) {
  Prompts().Message(owner, title, PromptIcon::Error, text, PromptButtons::Ok);
}
inline void WarningBox(QWidget* owner, const QString& title, const QString& text) {
  Prompts().Message(owner, title, PromptIcon::Warning, text, PromptButtons::Ok);
}
// The address opened on the desktop; when no program takes it, an error box titled with the
// owner's window says so. False when it was not opened.
bool OpenAddressOrSay(QWidget* owner, const QUrl& url);

inline bool AskYesNo(QWidget* owner, const QString& title, PromptIcon icon, const QString& text) {
  return Prompts().Message(owner, title, icon, text, PromptButtons::YesNo) == PromptAnswer::Yes;
}

}  // namespace velmora::ui

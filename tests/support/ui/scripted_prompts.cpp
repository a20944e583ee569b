// The scripted prompt service of the window tests.
#include "tests/support/ui/scripted_prompts.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

#include <gtest/gtest.h>

namespace velmora::ui {
namespace {

// Indexed by the Kind value, so the names must stay in the order of the Kind enumerators.
const char* KindName(int kind) {
  static const char* const kNames[] = {"message", "open-file choice", "save-file choice",
                                       "folder choice", "modal form",
                                       "multi-select open-file choice"};
  return kNames[kind];
}

}  // namespace

// Installs itself as the prompt service and keeps the one it replaced, which the destructor puts
// back.
ScriptedPrompts::ScriptedPrompts() : previous_(SetPromptService(this)) {}

ScriptedPrompts::~ScriptedPrompts() {
  for (const Expected& e : expected_)
    ADD_FAILURE() << "expected " << KindName(int(e.kind)) << " never came: "
                  << e.title.toStdString() << " " << e.text.toStdString();
  SetPromptService(previous_);
}

void ScriptedPrompts::ExpectMessage(const QString& title, PromptIcon icon, const QString& text,
                                    PromptAnswer answer) {
  // Fields follow Expected's order: kind, title, icon, text, textIsStart, answer, path,
  // filterIndex, drive, paths, whileShown.
  expected_.push_back({Kind::Message, title, icon, text, false, answer, {}, 1, {}, {}, {}});
}

void ScriptedPrompts::ExpectMessageWhileShown(const QString& title, PromptIcon icon, const QString& text,
                                              PromptAnswer answer, std::function<void()> whileShown) {
  expected_.push_back({Kind::Message, title, icon, text, false, answer, {}, 1, {}, {}, std::move(whileShown)});
}

void ScriptedPrompts::ExpectMessageStarting(const QString& title, PromptIcon icon,
                                            const QString& textStart, PromptAnswer answer) {
  // textIsStart set to true makes Message compare the text by prefix instead of in full.
  expected_.push_back({Kind::Message, title, icon, textStart, true, answer, {}, 1, {}, {}, {}});
}

void ScriptedPrompts::ExpectOpenFile(const QString& filter, const QString& path, int filterIndex) {
  // For file choices the filter is kept in the text field, which ChooseFile compares with the
  // filter the program asked with.
  expected_.push_back({Kind::OpenFile, {}, PromptIcon::None, filter, false, {}, path, filterIndex, {}, {}, {}});
}

void ScriptedPrompts::ExpectOpenFiles(const QString& filter, const QStringList& paths) {
  expected_.push_back({Kind::OpenFiles, {}, PromptIcon::None, filter, false, {}, {}, 1, {}, paths, {}});
}

void ScriptedPrompts::ExpectSaveFile(const QString& filter, const QString& path, int filterIndex) {
  expected_.push_back({Kind::SaveFile, {}, PromptIcon::None, filter, false, {}, path, filterIndex, {}, {}, {}});
}

void ScriptedPrompts::ExpectFolder(const QString& folder) {
  expected_.push_back({Kind::Folder, {}, PromptIcon::None, {}, false, {}, folder, 1, {}, {}, {}});
}

void ScriptedPrompts::ExpectModal(std::function<void(QDialog&)> drive) {
  expected_.push_back({Kind::Modal, {}, PromptIcon::None, {}, false, {}, {}, 1, std::move(drive), {}, {}});
}

// Expectations are consumed strictly in order; a prompt of another kind fails the test and leaves
// the queue as it was, so the expectation it missed is still reported by the destructor.
bool ScriptedPrompts::Next(Kind kind, const QString& what, Expected& next) {
  if (expected_.empty() || expected_.front().kind != kind) {
    ADD_FAILURE() << "unexpected " << KindName(int(kind)) << ": " << what.toStdString()
                  << (expected_.empty() ? std::string(" (none expected)")
                                        : std::string(" (expected a ") +
                                              KindName(int(expected_.front().kind)) + ")");
    return false;
  }
  next = std::move(expected_.front());
  expected_.pop_front();
  return true;
}

PromptAnswer ScriptedPrompts::Message(QWidget*, const QString& title, PromptIcon icon,
                                      const QString& text, PromptButtons buttons) {
  // Recorded before the check, so an unexpected message also shows in Shown.
  shown_ << title + QLatin1Char('|') + text;
  // The answer for an unexpected message is a refusal fitting its buttons: Yes/No gives No, any
  // other set except Ok alone gives Cancel, Ok alone gives Ok.
  const PromptAnswer refused = buttons == PromptButtons::YesNo      ? PromptAnswer::No
                               : buttons != PromptButtons::Ok       ? PromptAnswer::Cancel
                                                                    : PromptAnswer::Ok;
  Expected e;
  if (!Next(Kind::Message, title + QStringLiteral(" | ") + text, e)) return refused;
  EXPECT_EQ(title.toStdString(), e.title.toStdString());
  EXPECT_EQ(int(icon), int(e.icon)) << text.toStdString();
  if (e.textIsStart)
    EXPECT_TRUE(text.startsWith(e.text)) << text.toStdString() << "\ndoes not start with\n"
                                         << e.text.toStdString();
  else
    EXPECT_EQ(text.toStdString(), e.text.toStdString());
  // Runs after the title, icon and text are checked and before the answer returns, as if while the
  // user reads.
  if (e.whileShown) e.whileShown();
  return e.answer;
}

bool ScriptedPrompts::ChooseFile(Kind kind, FileChoice& choice) {
  Expected e;
  if (!Next(kind, choice.filter, e)) return false;
  EXPECT_EQ(choice.filter.toStdString(), e.text.toStdString());
  // An empty path stands for a cancelled choice: false is returned and the choice is left
  // untouched.
  if (e.path.isEmpty()) return false;
  choice.path = e.path;
  choice.filterIndex = e.filterIndex;
  return true;
}

bool ScriptedPrompts::OpenFileName(QWidget*, FileChoice& choice) { return ChooseFile(Kind::OpenFile, choice); }
bool ScriptedPrompts::OpenFileNames(QWidget*, FileChoice& choice, QStringList& paths) {
  Expected e;
  if (!Next(Kind::OpenFiles, choice.filter, e)) return false;
  EXPECT_EQ(choice.filter.toStdString(), e.text.toStdString());
  if (e.paths.isEmpty()) return false;
  paths = e.paths;
  // The first path also becomes the choice's path, as for a single choice.
  choice.path = e.paths.constFirst();
  return true;
}

bool ScriptedPrompts::SaveFileName(QWidget*, FileChoice& choice) { return ChooseFile(Kind::SaveFile, choice); }

// The title is used only in the failure message; it is not compared with anything.
bool ScriptedPrompts::FolderName(QWidget*, const QString& title, QString& folder) {
  Expected e;
  if (!Next(Kind::Folder, title, e) || e.path.isEmpty()) return false;
  folder = e.path;
  return true;
}

int ScriptedPrompts::RunModal(QDialog& dialog) {
  Expected e;
  if (!Next(Kind::Modal, dialog.windowTitle(), e)) return QDialog::Rejected;
  // Preset to Rejected, so a form that drive closes without setting a result reports a rejection.
  dialog.setResult(QDialog::Rejected);
  dialog.show();
  // Shown, activated and with its pending events served, so the events drive sends reach a live,
  // active form.
  QApplication::setActiveWindow(&dialog);
  QApplication::processEvents();
  const QPointer<QDialog> alive(&dialog);
  e.drive(dialog);
  // If drive deleted the dialog, Rejected is returned without touching it again.
  if (!alive) return QDialog::Rejected;
  const int result = dialog.result();
  EXPECT_FALSE(dialog.isVisible()) << "the test left the modal form open";
  // Hidden even when the check failed, so the form does not stay open into later steps.
  dialog.hide();
  return result;
}

// Records the address and reports it as opened, so the caller goes on as if a browser took it.
bool ScriptedPrompts::OpenAddress(const QUrl& url) {
  opened_ << url;
  return true;
}

}  // namespace velmora::ui

// The desktop prompt service: Qt's message box, file dialogs and desktop services.
#include "ui/controls/prompt_service.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>
#include <QUrl>

namespace velmora::ui {
namespace {

class DesktopPrompts final : public PromptService {
 public:
  PromptAnswer Message(QWidget* owner, const QString& title, PromptIcon icon, const QString& text,
                       PromptButtons buttons) override {
    static constexpr QMessageBox::Icon kIcons[] = {QMessageBox::NoIcon, QMessageBox::Information,
                                                   QMessageBox::Question, QMessageBox::Warning,
                                                   QMessageBox::Critical};
    QMessageBox box(kIcons[int(icon)], title, text, QMessageBox::NoButton, owner);
    switch (buttons) {
      case PromptButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
      case PromptButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
      case PromptButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
      case PromptButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // The texts the boxes' own words refer to (选“是”…, 点“确定”…), whatever Qt's catalogue says.
    static constexpr std::pair<QMessageBox::StandardButton, const char16_t*> kTexts[] = {
        {QMessageBox::Ok, u"确定"}, {QMessageBox::Cancel, u"取消"}, {QMessageBox::Yes, u"是"}, {QMessageBox::No, u"否"}};
    for (const auto& [button, text] : kTexts)
      if (QAbstractButton* b = box.button(button)) b->setText(QString::fromUtf16(text));
    switch (box.exec()) {
      case QMessageBox::Yes: return PromptAnswer::Yes;
      case QMessageBox::No: return PromptAnswer::No;
      case QMessageBox::Ok: return PromptAnswer::Ok;
      default: return buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Cancel;
    }
  }

  bool OpenFileName(QWidget* owner, FileChoice& choice) override { return Choose(owner, choice, false); }
  bool SaveFileName(QWidget* owner, FileChoice& choice) override { return Choose(owner, choice, true); }

  bool FolderName(QWidget* owner, const QString& title, QString& folder) override {
    const QString chosen = QFileDialog::getExistingDirectory(owner, title, folder);
    if (chosen.isEmpty()) return false;
    folder = chosen;
    return true;
  }

  int RunModal(QDialog& dialog) override { return dialog.exec(); }

  bool OpenAddress(const QUrl& url) override { return QDesktopServices::openUrl(url); }

 private:
  static bool Choose(QWidget* owner, FileChoice& choice, bool save) {
    const QStringList filters = FileDialogFilters(choice.filter);
    QString selected = filters.value(choice.filterIndex - 1);
    const QString joined = filters.join(QStringLiteral(";;"));
    // The program asks about overwriting itself, on the name it will really write.
    const QString path =
        save ? QFileDialog::getSaveFileName(owner, choice.title, choice.path, joined, &selected,
                                            QFileDialog::DontConfirmOverwrite)
             : QFileDialog::getOpenFileName(owner, choice.title, choice.path, joined, &selected);
    if (path.isEmpty()) return false;
    choice.path = path;
    choice.filterIndex = std::max<int>(1, int(filters.indexOf(selected)) + 1);
    return true;
  }
};

DesktopPrompts& Desktop() {
  static DesktopPrompts prompts;
  return prompts;
}

PromptService* current = nullptr;

}  // namespace

bool InstallQtTranslations() {
  static QTranslator* translator = nullptr;
  if (translator) return true;
  auto* loaded = new QTranslator(QCoreApplication::instance());
  if (!loaded->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete loaded;
    return false;
  }
  QCoreApplication::installTranslator(loaded);
  translator = loaded;
  // Dates and sizes in the standard dialogs follow the same language.
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  return true;
}

PromptService& Prompts() { return current ? *current : Desktop(); }

PromptService* SetPromptService(PromptService* service) {
  PromptService* previous = current ? current : &Desktop();
  current = service == &Desktop() ? nullptr : service;
  return previous;
}

QStringList FileDialogFilters(const QString& labelMaskFilter) {
  const QStringList parts = labelMaskFilter.split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString label = parts[i].trimmed();
    const QString masks = parts[i + 1].trimmed().replace(QLatin1Char(';'), QLatin1Char(' '));
    const QString bracketed = QLatin1Char('(') + masks + QLatin1Char(')');
    filters << (label.endsWith(bracketed) ? label : label + QLatin1Char(' ') + bracketed);
  }
  return filters;
}

QString FileDialogFilter(const QString& labelMaskFilter) {
  return FileDialogFilters(labelMaskFilter).join(QStringLiteral(";;"));
}

}  // namespace velmora::ui

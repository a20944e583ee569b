// The desktop prompt service: Qt's message box, file dialogs and desktop services.
#include "ui/controls/prompt_service.h"

#include "foundation/store/item_database.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QDateTime>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTranslator>
#include <QTreeView>
#include <QUrl>
#include <QWidget>

#include <mutex>

namespace velmora::ui {
namespace {

// The file list's size, type and date columns in the language of the program's Qt texts (the
// default locale): Qt's own model writes them in the system's, English under a C locale.
class LocalFileColumns final : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || index.column() == 0) return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const QFileInfo info = files->fileInfo(source);
    const QLocale locale;
    switch (index.column()) {
      case 1: return info.isDir() ? QString() : locale.formattedDataSize(info.size());
      case 2: return info.isDir() ? QStringLiteral("文件夹") : files->type(source);
      case 3: return locale.toString(info.lastModified(), QLocale::ShortFormat);
      default: return QIdentityProxyModel::data(index, role);
    }
  }
};

// The icon and type of a listed file. The item database and its log, index and journal are named
// without reading them: the system's type database reads a file to tell its kind, and closing
// that read lets go of every lock the program's SQLite connections hold on the file, so another
// program could take it for itself and delete the log they still write to.
class FileKinds final : public QFileIconProvider {
 public:
  void SetDatabase(const QString& path) {
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    std::lock_guard lock(mutex_);
    name_ = info.fileName();
    folder_ = folder;
  }

  using QFileIconProvider::icon;
  QIcon icon(const QFileInfo& info) const override {
    const QMimeType kind = UnreadKind(info);
    if (!kind.isValid()) return QFileIconProvider::icon(info);
    return QIcon::fromTheme(kind.iconName(), QFileIconProvider::icon(QAbstractFileIconProvider::File));
  }
  QString type(const QFileInfo& info) const override {
    const QMimeType kind = UnreadKind(info);
    if (!kind.isValid()) return QFileIconProvider::type(info);
    return kind.comment().isEmpty() ? kind.name() : kind.comment();
  }

 private:
  // The kind of one of the database's files, told by its name alone; invalid for other files.
  QMimeType UnreadKind(const QFileInfo& info) const {
    QString name, folder;
    {
      std::lock_guard lock(mutex_);
      name = name_;
      folder = folder_;
    }
    const QString listed = info.fileName();
    if (name.isEmpty() || folder.isEmpty() || !listed.startsWith(name)) return {};
    const QStringView suffix = QStringView(listed).mid(name.size());
    if (!suffix.isEmpty() && suffix != u"-wal" && suffix != u"-shm" && suffix != u"-journal") return {};
    if (QFileInfo(info.absolutePath()).canonicalFilePath() != folder) return {};
    const QMimeDatabase kinds;
    // The database is SQLite's, as the connections that opened it know.
    QMimeType kind = suffix.isEmpty() ? kinds.mimeTypeForName(QStringLiteral("application/vnd.sqlite3")) : QMimeType();
    if (!kind.isValid()) kind = kinds.mimeTypeForFile(listed, QMimeDatabase::MatchExtension);
    return kind;
  }

  mutable std::mutex mutex_;
  QString name_;
  QString folder_;
};

// For the program's life: the list's model keeps asking it while the dialog's base is torn down.
FileKinds& Kinds() {
  static FileKinds kinds;
  return kinds;
}

// The folder Qt's file dialog opens for path: path itself when a folder, else its folder when
// there is one, else none (Qt's last or current folder).
QString StartFolder(const QString& path) {
  const QFileInfo start(path);
  if (path.isEmpty() || start.isDir()) return path;
  return QFileInfo(start.absolutePath()).isDir() ? start.absolutePath() : QString();
}

// Qt's file dialog as its static choosers set it up, with the columns above.
class FileDialog final : public QFileDialog {
 public:
  // Qt selects a starting file as it builds the dialog, and names it then with its own icon
  // provider: the file is selected here once the dialog's provider is in place.
  FileDialog(QWidget* owner, const QString& title, const QString& path, const QString& filters = {})
      : QFileDialog(owner, title, StartFolder(path), filters) {
    Kinds().SetDatabase(ItemDatabasePath());
    setIconProvider(&Kinds());
    if (!path.isEmpty() && !QFileInfo(path).isDir()) selectFile(QFileInfo(path).fileName());
    auto* columns = new LocalFileColumns(this);
    setProxyModel(columns);
    if (auto* view = findChild<QTreeView*>(QStringLiteral("treeView"))) {
      // The type names come from the system's file-type database, in its language: the column
      // grows to each one listed, as the rows arrive.
      const auto fitTypes = [this, view, columns](const QModelIndex& parent, int first, int last) {
        int widest = view->header()->sectionSize(kTypeColumn);
        for (int row = first; row <= last; ++row)
          widest = std::max(widest, view->sizeHintForIndex(columns->index(row, kTypeColumn, parent)).width());
        if (widest <= view->header()->sectionSize(kTypeColumn)) return;
        view->header()->resizeSection(kTypeColumn, widest);
        if (isVisible()) GrowToColumns();
      };
      connect(columns, &QAbstractItemModel::rowsInserted, this, fitTypes);
      // A dialog that opens in the list view, the desktop's last choice, grows when the user
      // turns to the details.
      view->installEventFilter(this);
      connect(columns, &QAbstractItemModel::dataChanged, this,
              [fitTypes](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                if (topLeft.column() <= kTypeColumn && bottomRight.column() >= kTypeColumn)
                  fitTypes(topLeft.parent(), topLeft.row(), bottomRight.row());
              });
      // The sizes and the Chinese date and time are longer than the columns Qt gives them.
      const QLocale locale;
      QStringList sizes;
      // The longest figure of each unit: four digits before the point, two after.
      for (qint64 unit = 1; unit <= (qint64(1) << 40); unit <<= 10)
        sizes << locale.formattedDataSize(unit == 1 ? 1023 : unit * 1023 + unit * 99 / 100);
      FitColumn(*view, 1, sizes);
      FitColumn(*view, 3, {locale.toString(QDateTime(QDate(2000, 12, 28), QTime(23, 58)), QLocale::ShortFormat)});
    }
  }

 protected:
  // Every column whole at the first width: the dialog grows by what the list lacks, as far as
  // the screen allows.
  void showEvent(QShowEvent* event) override {
    QFileDialog::showEvent(event);
    GrowToColumns();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched == findChild<QTreeView*>(QStringLiteral("treeView")))
      GrowToColumns();
    return QFileDialog::eventFilter(watched, event);
  }

 private:
  static constexpr int kTypeColumn = 2;

  void GrowToColumns() {
    auto* view = findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view || !view->isVisible()) return;
    const int lacking = view->header()->length() - view->viewport()->width();
    if (lacking <= 0) return;
    int wanted = width() + lacking;
    if (const QScreen* shown = screen()) wanted = std::min(wanted, shown->availableGeometry().width());
    if (wanted > width()) resize(wanted, height());
  }

  static void FitColumn(QTreeView& view, int column, const QStringList& texts) {
    int widest = 0;
    for (const QString& text : texts) widest = std::max(widest, view.fontMetrics().horizontalAdvance(text));
    const int margin = 2 * view.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, view.header());
    view.header()->resizeSection(column, std::max(view.header()->sectionSize(column), widest + 3 * margin));
  }
};

class DesktopPrompts final : public PromptService {
 public:
  PromptAnswer Message(QWidget* owner, const QString& title, PromptIcon icon, const QString& text,
                       PromptButtons buttons) override {
    static constexpr QMessageBox::Icon kIcons[] = {QMessageBox::NoIcon, QMessageBox::Information,
                                                   QMessageBox::Question, QMessageBox::Warning,
                                                   QMessageBox::Critical};
    // On the heap: the owner's window may be closed, and the owner free the box, while it is open.
    const QPointer<QMessageBox> guard = new QMessageBox(kIcons[int(icon)], title, text, QMessageBox::NoButton, owner);
    const auto freeBox = qScopeGuard([&guard] { delete guard.data(); });
    QMessageBox& box = *guard;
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
  bool OpenFileNames(QWidget* owner, FileChoice& choice, QStringList& paths) override {
    return Choose(owner, choice, false, &paths);
  }
  bool SaveFileName(QWidget* owner, FileChoice& choice) override { return Choose(owner, choice, true); }

  bool FolderName(QWidget* owner, const QString& title, QString& folder) override {
    const QPointer<FileDialog> guard = new FileDialog(owner, title, folder);
    const auto freeDialog = qScopeGuard([&guard] { delete guard.data(); });
    FileDialog& dialog = *guard;
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || !guard || dialog.selectedFiles().isEmpty()) return false;
    folder = dialog.selectedFiles().constFirst();
    return true;
  }

  int RunModal(QDialog& dialog) override { return dialog.exec(); }

  bool OpenAddress(const QUrl& url) override { return QDesktopServices::openUrl(url); }

 private:
  static bool Choose(QWidget* owner, FileChoice& choice, bool save, QStringList* several = nullptr) {
    const QStringList filters = FileDialogFilters(choice.filter);
    // On the heap, as the message box: the owner may free the dialog while it is open.
    const QPointer<FileDialog> guard = new FileDialog(owner, choice.title, choice.path, filters.join(QStringLiteral(";;")));
    const auto freeDialog = qScopeGuard([&guard] { delete guard.data(); });
    FileDialog& dialog = *guard;
    if (save) {
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      // The program asks about overwriting itself, on the name it will really write.
      dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
      dialog.setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    if (choice.filterIndex >= 1 && choice.filterIndex <= filters.size())
      dialog.selectNameFilter(filters.at(choice.filterIndex - 1));
    if (dialog.exec() != QDialog::Accepted || !guard || dialog.selectedFiles().isEmpty()) return false;
    choice.path = dialog.selectedFiles().constFirst();
    choice.filterIndex = std::max<int>(1, int(filters.indexOf(dialog.selectedNameFilter())) + 1);
    if (several) *several = dialog.selectedFiles();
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

bool PromptService::OpenFileNames(QWidget* owner, FileChoice& choice, QStringList& paths) {
  if (!OpenFileName(owner, choice)) return false;
  paths = QStringList{choice.path};
  return true;
}

PromptService& Prompts() { return current ? *current : Desktop(); }

bool OpenAddressOrSay(QWidget* owner, const QUrl& url) {
  if (Prompts().OpenAddress(url)) return true;
  const QString title = owner ? owner->window()->windowTitle() : QCoreApplication::applicationName();
  ErrorBox(owner, title,
           QStringLiteral("无法打开网址：") + url.toString() +
               QStringLiteral("\r\n\r\n请检查电脑是否已安装并设置了默认浏览器，也可以把上面的网址复制到浏览器中打开。"));
  return false;
}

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

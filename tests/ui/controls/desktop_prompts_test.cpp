// The desktop prompt service's real boxes and file dialog once the program's start-up installed
// Qt's own translations: every button and caption a user meets reads Chinese. Each box is read
// and answered by a click on its own button while it is open. With VELMORA_SCREENSHOTS set the
// boxes are written there as pictures.
#include "ui/controls/prompt_service.h"

#include "foundation/store/item_database.h"
#include "foundation/store/sql_connection.h"
#include "tests/support/home_folder.h"
#include "tests/support/other_programs_view.h"
#include "tests/support/test_files.h"
#include "tests/support/ui/layout_check.h"
#include "tests/ui/controls/when_open.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeDatabase>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>


#include <functional>
#include <memory>

namespace velmora::ui {
namespace {

// A caption without its accelerator ("(&U)", "&") and its shortcut after a tab: no Latin letter.
bool ReadsChinese(QString text) {
  text = text.section(QLatin1Char('\t'), 0, 0);
  text.remove(QRegularExpression(QStringLiteral(R"(\(&.\))")));
  return !text.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
}

class DesktopPromptsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(InstallQtTranslations()); }
};

TEST_F(DesktopPromptsTest, EachButtonSetShowsItsChineseButtonsAndAnswersByThem) {
  struct Case {
    const char* picture;
    PromptIcon icon;
    PromptButtons buttons;
    QStringList texts;  // in the box's order
    QString click;
    PromptAnswer answer;
  } const cases[] = {
      {"box_information_ok", PromptIcon::Information, PromptButtons::Ok, {QStringLiteral("确定")},
       QStringLiteral("确定"), PromptAnswer::Ok},
      {"box_error_ok", PromptIcon::Error, PromptButtons::Ok, {QStringLiteral("确定")}, QStringLiteral("确定"),
       PromptAnswer::Ok},
      {"box_warning_ok", PromptIcon::Warning, PromptButtons::Ok, {QStringLiteral("确定")}, QStringLiteral("确定"),
       PromptAnswer::Ok},
      {"box_question_ok_cancel", PromptIcon::Question, PromptButtons::OkCancel,
       {QStringLiteral("确定"), QStringLiteral("取消")}, QStringLiteral("取消"), PromptAnswer::Cancel},
      {"box_question_yes_no", PromptIcon::Question, PromptButtons::YesNo, {QStringLiteral("是"), QStringLiteral("否")},
       QStringLiteral("否"), PromptAnswer::No},
      {"box_question_yes_no_cancel", PromptIcon::Question, PromptButtons::YesNoCancel,
       {QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("取消")}, QStringLiteral("是"), PromptAnswer::Yes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    QStringList shown;
    WhenOpen<QMessageBox>([&](QMessageBox& box) {
      QList<QAbstractButton*> buttons = box.buttons();
      std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
      QAbstractButton* target = nullptr;
      for (QAbstractButton* b : buttons) {
        shown << b->text();
        if (b->text() == c.click) target = b;
      }
      Picture(&box, c.picture);
      if (target) QTest::mouseClick(target, Qt::LeftButton);
      else box.reject();
    });
    const PromptAnswer answer =
        Prompts().Message(nullptr, QStringLiteral("提示"),  c.icon,
                          QStringLiteral("当前保存文件已经存在。\r\n\r\n选择“是”：将重写已有文件。\r\n选择“否”：将合并已有文件。\r\n"
                                         "选择“取消”：暂时退出不下载。点“确定”继续。"),
                          c.buttons);
    EXPECT_EQ(shown, c.texts);
    EXPECT_EQ(answer, c.answer);
  }
}

// The text of the file list's row named name, by column; empty when the row is not listed.
QStringList ListedRow(QFileDialog& dialog, const QString& name) {
  auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!view || !view->model()) return {};
  const QAbstractItemModel& model = *view->model();
  const QModelIndex root = view->rootIndex();
  for (int row = 0; row < model.rowCount(root); ++row) {
    if (model.index(row, 0, root).data().toString() != name) continue;
    QStringList cells;
    for (int column = 0; column < model.columnCount(root); ++column) cells << model.index(row, column, root).data().toString();
    return cells;
  }
  return {};
}

// The columns of name's row whose text is wider than the column shows it; {-1} when the row is
// not listed.
QList<int> CutColumns(QFileDialog& dialog, const QString& name) {
  auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  const QAbstractItemModel& model = *view->model();
  const QModelIndex root = view->rootIndex();
  for (int row = 0; row < model.rowCount(root); ++row) {
    if (model.index(row, 0, root).data().toString() != name) continue;
    QList<int> cut;
    for (int column = 1; column < model.columnCount(root); ++column)
      if (view->sizeHintForIndex(model.index(row, column, root)).width() > view->header()->sectionSize(column)) cut << column;
    return cut;
  }
  return {-1};
}

// The dialog opens in the view the user last left, the list view too: turning to the details
// then shows every column whole, as a dialog opened in the details does.
TEST_F(DesktopPromptsTest, ADialogOpenedInTheListViewShowsWholeColumnsWhenTurnedToTheDetails) {
  QTemporaryDir dir;
  WriteBytes(dir.filePath(QStringLiteral("清单.csv")), QByteArray(3000, 'x'));
  WriteBytes(dir.filePath(QStringLiteral("全部商品.csv")), QByteArray(1023 * 1024 + 1000, 'x'));
  FileChoice choice{QStringLiteral("导出商品列表"), QStringLiteral("CSV 文件(*.csv)|*.csv"),
                    dir.filePath(QStringLiteral("清单.csv")), 1};
  const auto click = [](QFileDialog& dialog, const char* button) {
    auto* mode = dialog.findChild<QToolButton*>(QString::fromLatin1(button));
    ASSERT_TRUE(mode);
    QTest::mouseClick(mode, Qt::LeftButton);
  };
  // The user leaves the list view, which Qt keeps for the next dialog.
  WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
    click(dialog, "listModeButton");
    dialog.reject();
  });
  EXPECT_FALSE(Prompts().SaveFileName(nullptr, choice));
  bool seen = false;
  WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
    seen = true;
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ListedRow(dialog, QStringLiteral("全部商品.csv")).isEmpty(); }, 20000));
    // Back to the details, which Qt keeps for the next dialogs, those of other tests too. (A file
    // dialog of a test running beside this one may have left the details meanwhile: the dialog
    // then opens in them, and the check below holds as for any dialog.)
    click(dialog, "detailModeButton");
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }));
    EXPECT_LE(view->header()->length(), view->viewport()->width());
    for (const QString& name : {QStringLiteral("清单.csv"), QStringLiteral("全部商品.csv")})
      EXPECT_EQ(CutColumns(dialog, name), QList<int>()) << name.toStdString();
    Picture(&dialog, "file_dialog_details_after_list");
    dialog.reject();
  });
  EXPECT_FALSE(Prompts().SaveFileName(nullptr, choice));
  EXPECT_TRUE(seen);
}

TEST_F(DesktopPromptsTest, TheFileDialogAndAnEditsMenuReadChinese) {
  QTemporaryDir dir;
  WriteBytes(dir.filePath(QStringLiteral("清单.csv")), QByteArray(3000, 'x'));
  // A size with four digits before the point, the longest the list shows (the list shows only
  // the chosen kind of file).
  WriteBytes(dir.filePath(QStringLiteral("全部商品.csv")), QByteArray(1023 * 1024 + 1000, 'x'));
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("图片")));
  const QLocale chinese(QLocale::Chinese, QLocale::China);
  QStringList english;
  QStringList file, folder;
  bool seen = false;
  WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
    seen = true;
    for (QLabel* label : dialog.findChildren<QLabel*>())
      if (label->isVisible() && !label->text().isEmpty() && !ReadsChinese(label->text())) english << label->text();
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
      if (button->isVisible() && !button->text().isEmpty() && !ReadsChinese(button->text())) english << button->text();
    // The list fills as the folder is read.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          return !ListedRow(dialog, QStringLiteral("图片")).isEmpty() &&
                 !ListedRow(dialog, QStringLiteral("清单.csv")).isEmpty() &&
                 !ListedRow(dialog, QStringLiteral("全部商品.csv")).isEmpty();
        },
        20000));
    file = ListedRow(dialog, QStringLiteral("清单.csv"));
    folder = ListedRow(dialog, QStringLiteral("图片"));
    // Every column shown whole at the dialog's first width, each size and date whole in its column.
    // The view the dialog opens in is the desktop's last choice: a user who left the list view
    // clicks the detail view first.
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view->isVisible()) {
      auto* details = dialog.findChild<QToolButton*>(QStringLiteral("detailModeButton"));
      ASSERT_TRUE(details);
      QTest::mouseClick(details, Qt::LeftButton);
      ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }));
    }
    EXPECT_LE(view->header()->length(), view->viewport()->width());
    for (const QString& name : {QStringLiteral("清单.csv"), QStringLiteral("全部商品.csv"), QStringLiteral("图片")})
      EXPECT_EQ(CutColumns(dialog, name), QList<int>()) << name.toStdString() << " " << ListedRow(dialog, name).join(u'|').toStdString();
    Picture(&dialog, "file_dialog_save");
    dialog.reject();
  });
  FileChoice choice{QStringLiteral("导出商品列表"), QStringLiteral("CSV 文件(*.csv)|*.csv"), dir.filePath(QStringLiteral("清单.csv")), 1};
  EXPECT_FALSE(Prompts().SaveFileName(nullptr, choice));
  EXPECT_TRUE(seen);
  EXPECT_EQ(english.join(u'|').toStdString(), "");
  // Size, type and date as the program's language writes them, whatever the system's locale.
  ASSERT_EQ(file.size(), 4) << file.join(u'|').toStdString();
  ASSERT_EQ(folder.size(), 4) << folder.join(u'|').toStdString();
  EXPECT_EQ(file[1], chinese.formattedDataSize(3000));
  EXPECT_EQ(folder[1], QString());
  EXPECT_EQ(folder[2], QStringLiteral("文件夹"));
  const QDateTime modified = QFileInfo(dir.filePath(QStringLiteral("图片"))).lastModified();
  EXPECT_EQ(folder[3], chinese.toString(modified, QLocale::ShortFormat));
  EXPECT_TRUE(ReadsChinese(folder[3])) << folder[3].toStdString();

  // The standard menu of an edit (every edit of the windows gets it on a right click).
  QLineEdit edit;
  std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  QStringList items;
  for (QAction* action : menu->actions())
    if (!action->isSeparator() && !ReadsChinese(action->text())) items << action->text();
  EXPECT_GT(menu->actions().size(), 4);
  EXPECT_EQ(items.join(u'|').toStdString(), "");
}


// The file dialog lists the home folder with the item database open, its log and index beside
// it, each with its kind: the program keeps its hold on them all.
TEST_F(DesktopPromptsTest, TheFileDialogListingTheOpenDatabaseKeepsTheProgramsHoldOnIt) {
  QTemporaryDir dir;
  HomeFolder home(dir.path());
  const QString path = ItemDatabasePath();
  {
    SqlConnection make(path, SqlConnection::OpenMode::CreateIfMissing);
    make.Exec(QStringLiteral("CREATE TABLE t (ID INTEGER PRIMARY KEY)"));
  }
  const OtherProgramsView database(path);
  ASSERT_TRUE(database.Opened());
  SqlConnection connection(path);
  connection.Exec(QStringLiteral("INSERT INTO t VALUES (1)"));
  const OtherProgramsView index(path + QStringLiteral("-shm"));
  ASSERT_TRUE(index.Opened());
  // What of the program's hold another program could take: SQLite's shared bytes of the database,
  // the index's lock that tells a newcomer others use the file.
  const auto lost = [&] {
    QStringList taken;
    if (database.MayTakeTheDatabase()) taken << QStringLiteral("database");
    if (index.MayTakeTheIndex()) taken << QStringLiteral("index");
    return taken.join(u' ').toStdString();
  };
  ASSERT_EQ(lost(), "");
  const QStringList names = {QStringLiteral("DB9.db"), QStringLiteral("DB9.db-wal"), QStringLiteral("DB9.db-shm")};
  bool seen = false;
  QStringList types;
  WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
    seen = true;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          types.clear();
          for (const QString& name : names) {
            const QStringList row = ListedRow(dialog, name);
            if (row.size() < 3 || row[2].isEmpty()) return false;
            types << row[2];
          }
          return true;
        },
        20000));
    EXPECT_EQ(lost(), "");
    dialog.reject();
  });
  FileChoice choice{QStringLiteral("打开"), QStringLiteral("所有文件|*.*"), dir.filePath(QStringLiteral("x.txt")), 1};
  EXPECT_FALSE(Prompts().OpenFileName(nullptr, choice));
  EXPECT_TRUE(seen);
  EXPECT_EQ(lost(), "");
  // Named as the system names such files.
  const QMimeDatabase kinds;
  const QString unknown = kinds.mimeTypeForName(QStringLiteral("application/octet-stream")).comment();
  EXPECT_EQ(types, QStringList({kinds.mimeTypeForName(QStringLiteral("application/vnd.sqlite3")).comment(), unknown, unknown}));
  EXPECT_EQ(connection.QueryValue(QStringLiteral("SELECT COUNT(*) FROM t")).toLongLong(), 1);
}


// The item database open in the program's home folder, and what of the program's hold on it
// another program could take (OtherProgramsView).
class HeldDatabase {
 public:
  // home is where the program's home is set; the database is made there.
  explicit HeldDatabase(const QString& home) : home_(home), path_(Made(ItemDatabasePath())), database_(path_) {
    connection_ = std::make_unique<SqlConnection>(path_);
    connection_->Exec(QStringLiteral("INSERT INTO t VALUES (1)"));
    index_ = std::make_unique<OtherProgramsView>(path_ + QStringLiteral("-shm"));
  }

  std::string Lost() const {
    QStringList taken;
    if (database_.MayTakeTheDatabase()) taken << QStringLiteral("database");
    if (index_->MayTakeTheIndex()) taken << QStringLiteral("index");
    return taken.join(u' ').toStdString();
  }

 private:
  static QString Made(const QString& path) {
    SqlConnection make(path, SqlConnection::OpenMode::CreateIfMissing);
    make.Exec(QStringLiteral("CREATE TABLE t (ID INTEGER PRIMARY KEY)"));
    return path;
  }

  HomeFolder home_;
  QString path_;
  OtherProgramsView database_;
  std::unique_ptr<SqlConnection> connection_;
  std::unique_ptr<OtherProgramsView> index_;
};

// Whether the dialog's file model has read the entry "a" of folder, and so every entry of the
// small folder, in the same batch.
bool FolderRead(QFileDialog& dialog, const QString& folder) {
  const auto* files = dialog.findChild<QFileSystemModel*>();
  const QModelIndex a = files ? files->index(folder + QStringLiteral("/a")) : QModelIndex();
  return a.isValid() && files->fileInfo(a).lastModified().isValid() && !files->type(a).isEmpty();
}

// Every file dialog of the program, each way the database's folder comes into it: the program
// keeps its hold while the folder is listed, and after.
TEST_F(DesktopPromptsTest, EveryFileDialogListingTheDatabasesFolderKeepsTheProgramsHoldOnIt) {
  enum Chooser { Open, Save, Folder };
  enum Where { Home, Typed, LinkToHome, HomeThroughLink };
  struct Case {
    const char* name;
    Chooser chooser;
    int filter;  // 1: text files only, the database's files not shown; 2: every file
    bool listView;
    Where where;
  } const cases[] = {
      {"open, text files", Open, 1, false, Home},
      {"open, every file, list view", Open, 2, true, Home},
      {"save", Save, 2, false, Home},
      {"folder", Folder, 1, false, Home},
      {"the folder typed into the name box", Open, 2, false, Typed},
      {"through a link to the home folder", Open, 2, false, LinkToHome},
      {"the home set through a link", Open, 2, false, HomeThroughLink},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir real, other;
    ASSERT_TRUE(QDir(real.path()).mkdir(QStringLiteral("a")));
    const QString link = other.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(real.path(), link));
    const HeldDatabase held(c.where == HomeThroughLink ? link : real.path());
    ASSERT_EQ(held.Lost(), "");
    const QString listed = c.where == LinkToHome ? link : real.path();
    const QString start = c.where == Typed ? other.path() : listed;
    bool seen = false;
    std::string lost = "not asked";
    WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
      seen = true;
      if (c.listView) dialog.setViewMode(QFileDialog::List);
      if (c.where == Typed) {
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setFocus();
        QTest::keyClicks(name, real.path() + QStringLiteral("/DB"));
      }
      EXPECT_TRUE(QTest::qWaitFor([&] { return FolderRead(dialog, listed); }, 20000));
      lost = held.Lost();
      // Qt keeps the view for the user's next dialogs, those of other tests too.
      dialog.setViewMode(QFileDialog::Detail);
      dialog.reject();
    });
    FileChoice choice{QStringLiteral("选择"), QStringLiteral("文本文档(*.txt)|*.txt|所有文件|*.*"),
                      start + QStringLiteral("/x.txt"), c.filter};
    QString folder = start;
    switch (c.chooser) {
      case Open: EXPECT_FALSE(Prompts().OpenFileName(nullptr, choice)); break;
      case Save: EXPECT_FALSE(Prompts().SaveFileName(nullptr, choice)); break;
      case Folder: EXPECT_FALSE(Prompts().FolderName(nullptr, QStringLiteral("选择"), folder)); break;
    }
    EXPECT_TRUE(seen);
    EXPECT_EQ(lost, "");
    EXPECT_EQ(held.Lost(), "");
  }
}

// A choice that starts at one of the database's files (a name chosen before) shows it in the
// name box, in its folder, as any starting name; the program keeps its hold on the database.
TEST_F(DesktopPromptsTest, AFileDialogStartingAtTheDatabasesFileKeepsTheProgramsHoldOnIt) {
  for (const QString& name : {QStringLiteral("DB9.db"), QStringLiteral("DB9.db-shm"), QStringLiteral("清单.csv")}) {
    SCOPED_TRACE(name.toStdString());
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("a")));
    const HeldDatabase held(dir.path());
    bool seen = false;
    std::string lost = "not asked";
    QString shown, folder;
    WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
      seen = true;
      lost = held.Lost();
      shown = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
      folder = dialog.directory().absolutePath();
      EXPECT_TRUE(QTest::qWaitFor([&] { return FolderRead(dialog, dir.path()); }, 20000));
      dialog.reject();
    });
    FileChoice choice{QStringLiteral("打开"), QStringLiteral("所有文件|*.*"), dir.filePath(name), 1};
    EXPECT_FALSE(Prompts().OpenFileName(nullptr, choice));
    EXPECT_TRUE(seen);
    EXPECT_EQ(lost, "");
    EXPECT_EQ(held.Lost(), "");
    EXPECT_EQ(shown, name);
    EXPECT_EQ(folder, QDir(dir.path()).absolutePath());
  }
}

// The database opened while a file dialog lists its folder: its log and index arrive in the
// list, and the program keeps its hold on them.
TEST_F(DesktopPromptsTest, TheDatabaseOpenedWhileAFileDialogListsItsFolderKeepsItsHold) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("a")));
  const HomeFolder home(dir.path());
  std::unique_ptr<HeldDatabase> held;
  bool seen = false;
  std::string lost = "not asked";
  WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
    seen = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return FolderRead(dialog, dir.path()); }, 20000));
    held = std::make_unique<HeldDatabase>(dir.path());
    const auto* files = dialog.findChild<QFileSystemModel*>();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          const QModelIndex index = files->index(dir.filePath(QStringLiteral("DB9.db-shm")));
          return index.isValid() && !files->type(index).isEmpty();
        },
        20000));
    lost = held->Lost();
    dialog.reject();
  });
  FileChoice choice{QStringLiteral("打开"), QStringLiteral("所有文件|*.*"), dir.filePath(QStringLiteral("x.txt")), 1};
  EXPECT_FALSE(Prompts().OpenFileName(nullptr, choice));
  EXPECT_TRUE(seen);
  EXPECT_EQ(lost, "");
  ASSERT_TRUE(held);
  EXPECT_EQ(held->Lost(), "");
}

}  // namespace
}  // namespace velmora::ui

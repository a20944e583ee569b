// The desktop prompt service's boxes and file dialogs answered without a button of their own:
// Escape, the window's close button, and the owner window freed while they are open. The answer
// is the one that stops, and nothing is freed twice.
#include "ui/controls/prompt_service.h"

#include "tests/ui/controls/when_open.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace velmora::ui {
namespace {

enum class Leave { Escape, CloseButton, OwnerFreed };

// Each row pairs a button set and a way of leaving with the answer expected. Ok left by Escape or
// by the close button answers Ok, but Ok whose owner is freed answers Cancel. YesNo, which has no
// Cancel, answers No in all three ways.
TEST(PromptAnswers, EachBoxLeftWithoutItsButtonsAnswersStop) {
  ASSERT_TRUE(InstallQtTranslations());
  const struct {
    PromptButtons buttons;
    Leave leave;
    PromptAnswer answer;
  } cases[] = {
      {PromptButtons::Ok, Leave::Escape, PromptAnswer::Ok},
      {PromptButtons::Ok, Leave::CloseButton, PromptAnswer::Ok},
      {PromptButtons::Ok, Leave::OwnerFreed, PromptAnswer::Cancel},
      {PromptButtons::OkCancel, Leave::Escape, PromptAnswer::Cancel},
      {PromptButtons::OkCancel, Leave::CloseButton, PromptAnswer::Cancel},
      {PromptButtons::OkCancel, Leave::OwnerFreed, PromptAnswer::Cancel},
      {PromptButtons::YesNo, Leave::Escape, PromptAnswer::No},
      {PromptButtons::YesNo, Leave::CloseButton, PromptAnswer::No},
      {PromptButtons::YesNo, Leave::OwnerFreed, PromptAnswer::No},
      {PromptButtons::YesNoCancel, Leave::Escape, PromptAnswer::Cancel},
      {PromptButtons::YesNoCancel, Leave::CloseButton, PromptAnswer::Cancel},
      {PromptButtons::YesNoCancel, Leave::OwnerFreed, PromptAnswer::Cancel},
  };
  for (const auto& c : cases) {
    for (const bool owned : {false, true}) {
      // Freeing the owner needs an owner, so that case runs only with one; Escape and the close
      // button run both without an owner and with a shown one.
      if (c.leave == Leave::OwnerFreed && !owned) continue;
      SCOPED_TRACE(testing::Message() << "buttons " << int(c.buttons) << " leave " << int(c.leave)
                                      << (owned ? " owned" : " no owner"));
      // A QPointer reads null once the widget is deleted, which is what the check on
      // owner.isNull() and the final delete rely on.
      QPointer<QWidget> owner;
      if (owned) {
        owner = new QWidget;
        owner->resize(300, 200);
        owner->show();
      }
      bool open = false;
      bool stillOpen = false;
      // The callback sets open, and the test expects it, so a box that never reached the callback
      // fails the case instead of passing unnoticed.
      WhenOpen<QMessageBox>([&](QMessageBox& box) {
        open = true;
        // The leave step may destroy the box, for example when its owner is deleted, so the box is
        // read afterwards only through this guard, which turns null if it goes.
        const QPointer<QMessageBox> alive(&box);
        switch (c.leave) {
          case Leave::Escape: QTest::keyClick(&box, Qt::Key_Escape); break;
          case Leave::CloseButton: box.close(); break;
          case Leave::OwnerFreed: delete owner.data(); break;
        }
        // A box still visible after the leave step is ended with done(-2) so that Message returns
        // and the loop cannot hang; stillOpen then fails the case.
        stillOpen = alive && alive->isVisible();
        if (stillOpen) alive->done(-2);
      });
      const PromptAnswer answer =
          Prompts().Message(owner, QStringLiteral("提示"), PromptIcon::Question, QStringLiteral("继续吗?"), c.buttons);
      EXPECT_TRUE(open);
      EXPECT_FALSE(stillOpen) << "the box stayed open";
      EXPECT_EQ(answer, c.answer);
      // The owner is null exactly when the case freed it; without an owner it was never set.
      EXPECT_EQ(owner.isNull(), !owned || c.leave == Leave::OwnerFreed);
      // Deletes an owner left standing; when the case already freed it, data() is nullptr and the
      // delete does nothing, so nothing is freed twice.
      delete owner.data();
    }
  }
}

// The file choosers when the window that owns them is freed while they are open.
TEST(PromptAnswers, AFileDialogWhoseOwnerIsFreedChoosesNothing) {
  ASSERT_TRUE(InstallQtTranslations());
  // Gives every chooser a folder that exists to start in; the folder is removed when the test
  // ends.
  QTemporaryDir dir;
  // Each lambda builds its own FileChoice and reports only whether the prompt answered. The
  // trailing 1 is the start filter, counted from 1.
  const struct {
    const char* name;
    std::function<bool(QWidget*)> ask;
  } choosers[] = {
      {"open", [&](QWidget* owner) {
         // The filter text alternates a label and its pattern, separated by '|'.
         FileChoice choice{QStringLiteral("打开"), QStringLiteral("CSV 文件(*.csv)|*.csv"), dir.path(), 1};
         return Prompts().OpenFileName(owner, choice);
       }},
      {"open several", [&](QWidget* owner) {
         FileChoice choice{QStringLiteral("打开"), QStringLiteral("CSV 文件(*.csv)|*.csv"), dir.path(), 1};
         QStringList paths;
         return Prompts().OpenFileNames(owner, choice, paths);
       }},
      {"save", [&](QWidget* owner) {
         // The save chooser starts from a file path in the folder, not from the folder itself.
         FileChoice choice{QStringLiteral("保存"), QStringLiteral("CSV 文件(*.csv)|*.csv"), dir.filePath(QStringLiteral("a.csv")), 1};
         return Prompts().SaveFileName(owner, choice);
       }},
      {"folder", [&](QWidget* owner) {
         QString folder = dir.path();
         return Prompts().FolderName(owner, QStringLiteral("选择文件夹"), folder);
       }},
  };
  for (const auto& c : choosers) {
    SCOPED_TRACE(c.name);
    // A new owner is made for each chooser because each pass deletes it from inside the dialog.
    QPointer<QWidget> owner = new QWidget;
    owner->resize(300, 200);
    owner->show();
    bool open = false;
    WhenOpen<QFileDialog>([&](QFileDialog&) {
      open = true;
      delete owner.data();
    });
    // The chooser must answer false when its owner is deleted while it is open.
    EXPECT_FALSE(c.ask(owner));
    EXPECT_TRUE(open);
    EXPECT_TRUE(owner.isNull());
    // Normally a no-op because the owner is already null; if the callback never ran, this keeps
    // the owner from outliving the pass.
    delete owner.data();
  }
}

// The file choosers answered as a user answers them: the start folder and kind of file the caller
// gave are the dialog's, the typed name comes back with the kind chosen, and Escape returns
// nothing and leaves the caller's choice as it was.
TEST(PromptAnswers, AFileDialogReturnsWhatTheUserChose) {
  ASSERT_TRUE(InstallQtTranslations());
  QTemporaryDir dir;
  // Two .csv files and one .txt file, so that each filter has something to list.
  for (const char* name : {"a.csv", "b.csv", "c.txt"}) {
    QFile file(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("子目录")));
  const QString filter = QStringLiteral("CSV 文件(*.csv)|*.csv|文本文件(*.txt)|*.txt");
  // The folder's canonical path, which can differ from dir.path() through links. Every expected
  // path is built on it, so the comparisons do not depend on how the folder was reached.
  const QString same = QFileInfo(dir.path()).canonicalFilePath();
  const auto at = [&](const QString& name) { return QDir(same).filePath(name); };
  // An existing path is canonicalised whole. A path not yet on disk, such as a save name, gets its
  // folder canonicalised and its file name appended, because canonicalFilePath of a missing file
  // is empty.
  const auto canonical = [](const QString& path) {
    const QFileInfo info(path);
    return info.exists() ? info.canonicalFilePath() : QDir(info.absolutePath()).canonicalPath() + u'/' + info.fileName();
  };
  enum Kind { Open, Several, Save, Folder };
  // startFilter, pickFilter and filterIndex count from 1. For example, "open another kind" starts
  // on the .txt filter, picks the .csv one, types b.csv and expects filterIndex 1.
  const struct {
    const char* name;
    Kind kind;
    QString start;
    int startFilter;
    int pickFilter;  // the kind a user picks from the list, 0 for none
    QString typed;   // empty: Escape
    QStringList chosen;
    int filterIndex;
  } cases[] = {
      {"open the start kind", Open, dir.path(), 2, 0, QStringLiteral("c.txt"), {at(QStringLiteral("c.txt"))}, 2},
      {"open another kind", Open, dir.path(), 2, 1, QStringLiteral("b.csv"), {at(QStringLiteral("b.csv"))}, 1},
      {"open cancelled", Open, dir.path(), 1, 0, QString(), {}, 1},
      {"several", Several, dir.path(), 1, 0, QStringLiteral("\"a.csv\" \"b.csv\""),
       {at(QStringLiteral("a.csv")), at(QStringLiteral("b.csv"))}, 1},
      {"several cancelled", Several, dir.path(), 2, 0, QString(), {}, 2},
      {"save the start name", Save, dir.filePath(QStringLiteral("新.csv")), 1, 0, QStringLiteral("新.csv"),
       {at(QStringLiteral("新.csv"))}, 1},
      {"save as another kind", Save, dir.filePath(QStringLiteral("新.csv")), 1, 2, QStringLiteral("d.txt"),
       {at(QStringLiteral("d.txt"))}, 2},
      {"save cancelled", Save, dir.filePath(QStringLiteral("新.csv")), 1, 0, QString(), {}, 1},
      {"folder", Folder, dir.path(), 1, 0, QStringLiteral("子目录"), {at(QStringLiteral("子目录"))}, 1},
      {"folder cancelled", Folder, dir.path(), 1, 0, QString(), {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QString folderShown, filterShown, nameShown;
    bool open = false;
    WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
      open = true;
      // Canonicalised the same way as same, so that the comparison below can match.
      folderShown = QFileInfo(dialog.directory().absolutePath()).canonicalFilePath();
      filterShown = dialog.selectedNameFilter();
      // Looked up by object name. If the edit is missing, rejecting ends the dialog so the test
      // cannot hang, and the case's checks fail below.
      auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (!name) return dialog.reject();
      nameShown = name->text();
      // An empty typed text stands for Escape, pressed in the name edit.
      if (c.typed.isEmpty()) return QTest::keyClick(name, Qt::Key_Escape);
      if (c.pickFilter) {
        auto* kinds = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        if (!kinds) return dialog.reject();
        kinds->setFocus();
        // One arrow key moves the combo one step: Down when the wanted filter lies below the
        // current one (currentIndex counts from 0, hence +1), otherwise Up. Starting on 2 and
        // picking 1 gives 1 > 2 false, so Up. One step is enough with two filters.
        QTest::keyClick(kinds, c.pickFilter > kinds->currentIndex() + 1 ? Qt::Key_Down : Qt::Key_Up);
      }
      name->setFocus();
      // Selecting everything makes the typed text replace the name already shown, such as the save
      // start name.
      name->selectAll();
      // Plain means no quote and only ASCII. The Chinese names and the two quoted names therefore
      // go through the input method commit below.
      bool plain = !c.typed.contains(u'"');
      for (const QChar ch : c.typed) plain = plain && ch.unicode() < 0x80;
      if (plain) {
        QTest::keyClicks(name, c.typed);
      } else {
        // Chinese comes from the input method; several quoted names are put in at once, as pasted
        // (typed key by key, the dialog's completion takes the first quote).
        QInputMethodEvent commit;
        commit.setCommitString(c.typed);
        QApplication::sendEvent(name, &commit);
      }
      QTest::keyClick(name, Qt::Key_Return);
      // A name the dialog did not take leaves it open: close it, the case fails below.
      if (dialog.isVisible()) dialog.reject();
    });
    // The chooser writes path and filterIndex back into choice when it answers.
    FileChoice choice{QStringLiteral("选择"), filter, c.start, c.startFilter};
    QStringList chosen;
    bool answered = false;
    switch (c.kind) {
      case Open:
        answered = Prompts().OpenFileName(nullptr, choice);
        if (answered) chosen << choice.path;
        break;
      case Several: answered = Prompts().OpenFileNames(nullptr, choice, chosen); break;
      case Save:
        answered = Prompts().SaveFileName(nullptr, choice);
        if (answered) chosen << choice.path;
        break;
      case Folder: {
        // The folder is passed by reference; a cancelled choice must leave it equal to the start.
        QString folder = c.start;
        answered = Prompts().FolderName(nullptr, QStringLiteral("选择文件夹"), folder);
        if (answered) {
          chosen << folder;
        } else {
          EXPECT_EQ(folder, c.start);
        }
        break;
      }
    }
    // ASSERT rather than EXPECT because everything below reads what the callback captured.
    ASSERT_TRUE(open);
    EXPECT_EQ(folderShown, same);
    if (c.kind != Folder) {
      // The shown filter must be the start filter's entry; startFilter counts from 1, so
      // startFilter 2 selects the .txt entry.
      EXPECT_EQ(filterShown, FileDialogFilters(filter).at(c.startFilter - 1));
      if (c.kind == Save) {
        // The save dialog prefills the start's file name, here 新.csv.
        EXPECT_EQ(nameShown, QFileInfo(c.start).fileName());
      }
    }
    EXPECT_EQ(answered, !c.typed.isEmpty());
    QStringList got;
    // Returned paths are canonicalised before being compared with the at() expectations.
    for (const QString& path : chosen) got << canonical(path);
    EXPECT_EQ(got, c.chosen);
    if (c.kind != Folder) {
      if (answered) {
        // After an answer, choice.path holds the first chosen path, including for several files
        // (a.csv).
        EXPECT_EQ(canonical(choice.path), c.chosen.constFirst());
      } else {
        // A cancelled choice leaves choice.path exactly as the caller gave it.
        EXPECT_EQ(choice.path, c.start);
      }
      EXPECT_EQ(choice.filterIndex, c.filterIndex);
    }
  }
}

}  // namespace
}  // namespace velmora::ui

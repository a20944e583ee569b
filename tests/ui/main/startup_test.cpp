// The main window's start-up on real files: the database created or upgraded, rows left by the
// last session kept for the new save file or deleted, and the failures that end the program
// before the window shows; the options page loaded from the settings file.
#include "tests/support/other_programs_view.h"
#include "tests/ui/main/window_fixture.h"

#include "data/sqlite_query_dataset.h"
#include "grid/base/edits/number_edit.h"
#include "ui/main/item_list.h"
#include "ui/controls/form_helpers.h"
#include "ui/options/options_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <sqlite3.h>


#include <optional>

namespace velmora::ui {
namespace {

const QString kLeftRowsQuestion = QStringLiteral("发现上次未下载完的记录，是否导入") + ItemWord() +
                                  QStringLiteral("列表？\r\n选是将导入列表，选否将删除记录！");

class StartupTest : public WindowTest {
 protected:
  // A database as an older version left it: baby without the price column, one claimed row.
  void MakeOldDatabase() {
    SqlConnection old(HomePath(QStringLiteral("DB9.db")), SqlConnection::OpenMode::CreateIfMissing);
    old.Exec(QStringLiteral("CREATE TABLE baby (ID INTEGER PRIMARY KEY AUTOINCREMENT, %1 varchar(255), "
                            "%2 text, FileName varchar(255), IsDL BIT NOT NULL DEFAULT 0)")
                 .arg(ItemNameColumn(), ItemLinkColumn()));
    old.Exec(QStringLiteral("INSERT INTO baby(%1, %2, FileName, IsDL) VALUES('旧的', 'http://a/1', 'csv1', -1)")
                 .arg(ItemNameColumn(), ItemLinkColumn()));
  }
  // The database at path with rows pending rows of saveFile, links "http://b/0" on; the
  // connection for what a test adds to them.
  static std::unique_ptr<SqlConnection> MakeRows(const QString& path, const QString& saveFile, int rows) {
    QString error;
    auto db = StartItemDatabase(path, error);
    if (!db) {
      ADD_FAILURE() << error.toStdString();
      return db;
    }
    QStringList links;
    for (int i = 0; i < rows; ++i) links << QStringLiteral("http://b/%1").arg(i);
    if (AddListRows(*db, QStringLiteral("款"), saveFile, links, error) <= 0) ADD_FAILURE() << error.toStdString();
    return db;
  }
  // Rows 1 to 3 of saveFile in the database at path; row claimed (when given) is claimed.
  void MakeThreeRows(const QString& path, const QString& saveFile, qint64 claimed = 0) {
    QString error;
    auto db = StartItemDatabase(path, error);
    ASSERT_TRUE(db) << error.toStdString();
    for (int i = 1; i <= 3; ++i)
      ASSERT_GT(AddListRow(*db, QStringLiteral("商品%1").arg(i), QStringLiteral("1"), QStringLiteral("http://a/%1").arg(i),
                           saveFile, error),
                0);
    db->Exec(QStringLiteral("UPDATE baby SET IsDL=1 WHERE ID=?1"), {claimed});
  }
  qint64 Count(const QString& sql) {
    SqlStatement statement = dm_.Adc->Prepare(sql);
    return statement.Next() ? statement.Int64(0) : -1;
  }
};

TEST_F(StartupTest, AFirstStartCreatesTheDatabaseAndAsksNothing) {
  // As `make run` starts it: the home folder, and a folder on its way, do not exist yet.
  const QString folder = HomePath(QStringLiteral("build 乗俓/home"));
  HomeFolder home(folder);
  ASSERT_TRUE(Start());
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/DB9.db")));
  EXPECT_EQ(window_->windowTitle(), Caption());
  EXPECT_EQ(window_->DownloadPGC->currentIndex(), 0);
  EXPECT_EQ(window_->CloseStopGuard(), 1);
  EXPECT_EQ(window_->RunMode(), 0);
  EXPECT_EQ(window_->Items().RowCount(), 0);
  EXPECT_EQ(window_->Items().FooterText(), QStringLiteral("商品总数：0"));
  // The default save file: the save folder, "csv", month, day, hour and minute.
  const QString save = window_->SaveFileText();
  EXPECT_TRUE(QFileInfo(save).fileName().contains(QRegularExpression(QStringLiteral("^csv\\d{8}\\.csv$"))))
      << save.toStdString();
}

TEST_F(StartupTest, AnOlderDatabaseIsUpgradedAndItsRowsKeptOnYes) {
  MakeOldDatabase();
  prompts_.ExpectMessage(Caption(), PromptIcon::Question, kLeftRowsQuestion, PromptAnswer::Yes);
  ASSERT_TRUE(Start());
  EXPECT_TRUE(dm_.Adc->ColumnNames(QStringLiteral("baby")).contains(ItemPriceColumn()));
  // Kept, pending again, and filed under the new save file, so the list shows it.
  const QString base = QFileInfo(window_->SaveFileText()).completeBaseName();
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM baby WHERE IsDL=0 AND FileName='%1'").arg(base)), 1);
  EXPECT_EQ(window_->Items().RowCount(), 1);
}

TEST_F(StartupTest, RowsLeftAreKeptOnYesAndDeletedOnNo) {
  struct Case {
    PromptAnswer answer;
    int rowsAfter;
    int moreRows;  // enough that the start's move of the rows is still going when asked
  };
  for (const Case& c : {Case{PromptAnswer::Yes, 3, 0}, Case{PromptAnswer::No, 0, 0}, Case{PromptAnswer::No, 0, 30000},
                        Case{PromptAnswer::Yes, 30003, 30000}}) {
    QTemporaryDir dir;
    HomeFolder home(dir.path());
    {
      QString error;
      auto db = StartItemDatabase(dir.filePath(QStringLiteral("DB9.db")), error);
      ASSERT_TRUE(db) << error.toStdString();
      for (int i = 1; i <= 3; ++i)
        ASSERT_GT(AddListRow(*db, QStringLiteral("商品%1").arg(i), QStringLiteral("12.5"),
                             QStringLiteral("http://a/%1").arg(i), dir.filePath(QStringLiteral("old.csv")), error),
                  0);
      db->Exec(QStringLiteral("UPDATE baby SET IsDL=-1 WHERE ID=1"));
      QStringList links;
      for (int i = 0; i < c.moreRows; ++i) links << QStringLiteral("http://b/%1").arg(i);
      ASSERT_TRUE(links.isEmpty() || AddListRows(*db, QStringLiteral("款"), dir.filePath(QStringLiteral("old.csv")), links, error) > 0);
    }
    prompts_.ExpectMessage(Caption(), PromptIcon::Question, kLeftRowsQuestion, c.answer);
    TDm dm;
    std::unique_ptr<TMainFrm> window = StartMainWindow(dm);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->Items().RowCount(), c.rowsAfter);
    SqlStatement pending = dm.Adc->Prepare(QStringLiteral("SELECT COUNT(*) FROM baby WHERE IsDL=0"));
    ASSERT_TRUE(pending.Next());
    EXPECT_EQ(pending.Int64(0), c.rowsAfter);
    if (c.rowsAfter > 0) {
      // The price as "0.00" and the link in its own column.
      EXPECT_EQ(ShownText(window->Items(), 0, 1), QStringLiteral("12.50"));
      EXPECT_EQ(ShownText(window->Items(), 0, 2), QStringLiteral("http://a/1"));
      EXPECT_EQ(window->Items().FooterText(), QStringLiteral("商品总数：") + QString::number(c.rowsAfter));
    }
    window.reset();
  }
}

// Rows of another save file, one claimed, kept at the start: the list shows them from the start
// as the moved rows, the claimed one pending, and the store has moved them all once the window
// is there; with a keyword only its rows show. Later reads show the same rows.
TEST_F(StartupTest, KeptRowsShowMovedFromTheStart) {
  const struct {
    const char* keyword;
    int shown;
  } cases[] = {{"", 3}, {"款", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyword);
    QTemporaryDir dir;
    HomeFolder home(dir.path());
    WriteSettings(QStringLiteral("[SAVEFILE]\r\nUDKeyWord=") + QString::fromUtf8(c.keyword) + QStringLiteral("\r\n"));
    {
      QString error;
      auto db = StartItemDatabase(dir.filePath(QStringLiteral("DB9.db")), error);
      ASSERT_TRUE(db) << error.toStdString();
      for (const QString& name : {QStringLiteral("癨瞺鏱™"), QStringLiteral("🎁\r\n款式"), QStringLiteral("商品款")})
        ASSERT_GT(AddListRow(*db, name, QStringLiteral("1"), QStringLiteral("http://a/") + name,
                             dir.filePath(QStringLiteral("old.csv")), error),
                  0);
      db->Exec(QStringLiteral("UPDATE baby SET IsDL=-1 WHERE ID IN (2, 3)"));
    }
    prompts_.ExpectMessage(Caption(), PromptIcon::Question, kLeftRowsQuestion, PromptAnswer::Yes);
    TDm dm;
    std::unique_ptr<TMainFrm> window = StartMainWindow(dm);
    ASSERT_TRUE(window);
    const QString base = QFileInfo(window->SaveFileText()).completeBaseName();
    {
      SqlConnection other(dir.filePath(QStringLiteral("DB9.db")));
      EXPECT_EQ(other.QueryValue(QStringLiteral("SELECT COUNT(*) FROM baby WHERE IsDL=0 AND FileName=?1"), {base}).toLongLong(), 3);
    }
    for (int read = 0; read < 2; ++read) {
      EXPECT_EQ(window->Items().RowCount(), c.shown);
      EXPECT_EQ(window->Items().FooterText(), QStringLiteral("商品总数：") + QString::number(c.shown));
      DataSet& rows = dm.Query->Query();
      for (rows.First(); !rows.Eof(); rows.Next()) EXPECT_EQ(rows.FieldByName(QStringLiteral("IsDL"))->AsLargeInt(), 0);
      window->Items().Requery(0, false);
    }
    window.reset();
  }
}

// Another window of the program still files rows and claims them while the question is up:
// Yes keeps every row there is when it is answered, each pending and filed under the new save
// file, and the list shows exactly the store's rows of that file.
TEST_F(StartupTest, YesMovesTheRowsThereAreWhenItIsAnswered) {
  QTemporaryDir dir;
  HomeFolder home(dir.path());
  const QString path = dir.filePath(QStringLiteral("DB9.db"));
  ASSERT_NO_FATAL_FAILURE(MakeThreeRows(path, dir.filePath(QStringLiteral("old.csv"))));
  prompts_.ExpectMessageWhileShown(Caption(), PromptIcon::Question, kLeftRowsQuestion, PromptAnswer::Yes, [&] {
    SqlConnection other(path);
    // Whatever the start did before asking has ended; then the other window writes.
    const auto moved = [&] {
      return other.QueryValue(QStringLiteral("SELECT COUNT(*) FROM baby WHERE FileName LIKE 'csv%' AND IsDL=0")).toLongLong() == 3;
    };
    // (Before the move beside began, nothing waits here: then the old order holds.)
    if (!moved()) {
      EXPECT_TRUE(QTest::qWaitFor(moved, 30000));
    }
    QString error;
    EXPECT_GT(AddListRow(other, QStringLiteral("癨瞺鏱™"), QStringLiteral("2"), QStringLiteral("http://b/1"),
                         dir.filePath(QStringLiteral("first.csv")), error),
              0);
    other.Exec(QStringLiteral("UPDATE baby SET IsDL=1 WHERE ID=2"));
  });
  TDm dm;
  std::unique_ptr<TMainFrm> window = StartMainWindow(dm);
  ASSERT_TRUE(window);
  const QString base = QFileInfo(window->SaveFileText()).completeBaseName();
  EXPECT_EQ(dm.Adc->QueryValue(QStringLiteral("SELECT COUNT(*) FROM baby WHERE IsDL=0 AND FileName=?1"), {base}).toLongLong(), 4);
  EXPECT_EQ(dm.Adc->QueryValue(QStringLiteral("SELECT COUNT(*) FROM baby")).toLongLong(), 4);
  EXPECT_EQ(window->Items().RowCount(), 4);
  DataSet& rows = dm.Query->Query();
  for (rows.First(); !rows.Eof(); rows.Next()) EXPECT_EQ(rows.FieldByName(QStringLiteral("IsDL"))->AsLargeInt(), 0);
  window.reset();
}

// The program's own start lets the list paint before the move beside it ends when the move
// resets no claim: the list shows the rows as the move leaves them from the start, and the
// store ends moved once the list has painted, or before the first input is handled when that
// comes first. A claimed row is waited for before the start returns, as without the paint.
TEST_F(StartupTest, TheMoveEndsAfterTheFirstPaintWithTheRowsAsItLeavesThem) {
  enum class Then { Paint, KeyFirst, Claimed };
  for (const Then then : {Then::Paint, Then::KeyFirst, Then::Claimed}) {
    SCOPED_TRACE(int(then));
    QTemporaryDir dir;
    HomeFolder home(dir.path());
    const QString path = dir.filePath(QStringLiteral("DB9.db"));
    ASSERT_NO_FATAL_FAILURE(MakeThreeRows(path, dir.filePath(QStringLiteral("old.csv")), then == Then::Claimed ? 2 : 0));
    prompts_.ExpectMessage(Caption(), PromptIcon::Question, kLeftRowsQuestion, PromptAnswer::Yes);
    TDm dm;
    std::unique_ptr<TMainFrm> window = StartMainWindow(dm, true);
    ASSERT_TRUE(window);
    const QString base = QFileInfo(window->SaveFileText()).completeBaseName();
    SqlConnection other(path);
    const auto moved = [&] {
      return other.QueryValue(QStringLiteral("SELECT COUNT(*) FROM baby WHERE IsDL=0 AND FileName=?1"), {base}).toLongLong() == 3;
    };
    const auto expectRows = [&] {
      EXPECT_EQ(window->Items().RowCount(), 3);
      EXPECT_EQ(window->Items().FooterText(), QStringLiteral("商品总数：3"));
      DataSet& rows = dm.Query->Query();
      for (rows.First(); !rows.Eof(); rows.Next()) EXPECT_EQ(rows.FieldByName(QStringLiteral("IsDL"))->AsLargeInt(), 0);
    };
    expectRows();
    if (then == Then::Claimed) {
      EXPECT_TRUE(moved());
    }
    if (then == Then::KeyFirst) {
      QTest::keyClick(&window->Items(), Qt::Key_Down);
      EXPECT_TRUE(moved());
    }
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(QTest::qWaitFor(moved, 30000));
    // Whatever is still queued after the paint changes nothing more.
    QCoreApplication::processEvents();
    expectRows();
    EXPECT_EQ(other.QueryValue(QStringLiteral("SELECT COUNT(*) FROM baby")).toLongLong(), 3);
    EXPECT_FALSE(window->ProgramEnded());
    window.reset();
  }
}

// A move refused after the list has painted ends the program as a refusal before the window
// shows does: the creation failure's box with the database's message.
TEST_F(StartupTest, AMoveRefusedAfterTheFirstPaintEndsTheProgram) {
  QTemporaryDir dir;
  HomeFolder home(dir.path());
  const QString path = dir.filePath(QStringLiteral("DB9.db"));
  ASSERT_NO_FATAL_FAILURE(MakeThreeRows(path, dir.filePath(QStringLiteral("old.csv"))));
  {
    SqlConnection db(path);
    db.Exec(QStringLiteral("CREATE TRIGGER refused BEFORE UPDATE ON baby BEGIN SELECT RAISE(ABORT, '不许改名'); END"));
  }
  prompts_.ExpectMessage(Caption(), PromptIcon::Question, kLeftRowsQuestion, PromptAnswer::Yes);
  prompts_.ExpectMessageStarting(ProductTitle(), PromptIcon::Information,
                                 QStringLiteral("创建主程序窗口失败，错误信息：\r\n"), PromptAnswer::Ok);
  TDm dm;
  std::unique_ptr<TMainFrm> window = StartMainWindow(dm, true);
  ASSERT_TRUE(window);
  window->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->ProgramEnded(); }, 30000));
  EXPECT_EQ(prompts_.Pending(), 0);
  ASSERT_FALSE(prompts_.Shown().isEmpty());
  EXPECT_TRUE(prompts_.Shown().last().contains(QStringLiteral("不许改名"))) << prompts_.Shown().last().toStdString();
  SqlConnection other(path);
  EXPECT_EQ(other.QueryValue(QStringLiteral("SELECT COUNT(*) FROM baby WHERE FileName='old'")).toLongLong(), 3);
  window.reset();
}

// The input that finishes the start when it comes before the list's first paint is not handled
// when the move is refused then: the program's loop ends with 1 as a refusal before the window
// shows does, a close writes no close settings, and a key does not reach the edit it was typed
// into.
TEST_F(StartupTest, InputThatMeetsARefusedMoveEndsTheProgramUnhandled) {
  enum class Input { Close, Key };
  for (const Input input : {Input::Close, Input::Key}) {
    SCOPED_TRACE(int(input));
    QTemporaryDir dir;
    HomeFolder home(dir.path());
    // Closing would otherwise ask nothing and close at once.
    WriteSettings(QStringLiteral("[CLOSEINFO]\r\nMinWhenClose=0\r\nnoticeagain=0\r\n"));
    const QString path = dir.filePath(QStringLiteral("DB9.db"));
    ASSERT_NO_FATAL_FAILURE(MakeThreeRows(path, dir.filePath(QStringLiteral("old.csv"))));
    {
      SqlConnection db(path);
      db.Exec(QStringLiteral("CREATE TRIGGER refused BEFORE UPDATE ON baby BEGIN SELECT RAISE(ABORT, '不许改名'); END"));
    }
    prompts_.ExpectMessage(Caption(), PromptIcon::Question, kLeftRowsQuestion, PromptAnswer::Yes);
    prompts_.ExpectMessageStarting(ProductTitle(), PromptIcon::Information,
                                   QStringLiteral("创建主程序窗口失败，错误信息：\r\n"), PromptAnswer::Ok);
    TDm dm;
    std::unique_ptr<TMainFrm> window = StartMainWindow(dm, true);
    ASSERT_TRUE(window);
    const QByteArray settings = ReadBytes(SettingsIniPath(false));
    window->show();
    window->KeyEdt->setFocus();
    // Queued ahead of the window's first paint, and so of the move's end it posts.
    QTimer::singleShot(0, window.get(), [&] {
      if (input == Input::Close)
        window->close();
      else
        QTest::keyClick(window->KeyEdt, Qt::Key_K);
    });
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    stuck.start(60000);
    // The program's own loop: only it ends on the last window's close.
    EXPECT_EQ(QApplication::exec(), 1);
    EXPECT_TRUE(window->ProgramEnded());
    EXPECT_EQ(prompts_.Pending(), 0);
    EXPECT_EQ(window->KeyEdt->text(), QString());
    EXPECT_EQ(ReadBytes(SettingsIniPath(false)), settings);
    SqlConnection other(path);
    EXPECT_EQ(other.QueryValue(QStringLiteral("SELECT COUNT(*) FROM baby WHERE FileName='old'")).toLongLong(), 3);
    window.reset();
  }
}

// Files the window's connection and the move beside it both open: an empty file (a start that
// ended before its first write) and a file in the engine's old journal mode with rows left.
// Either starts, and the rows are kept and filed under the save file.
TEST_F(StartupTest, AnEmptyOrOldJournalFileStartsWithItsRowsMoved) {
  for (int rows : {0, 2000}) {
    {
      SCOPED_TRACE(rows);
      QTemporaryDir dir;
      HomeFolder home(dir.path());
      const QString path = dir.filePath(QStringLiteral("DB9.db"));
      if (rows == 0) {
        ASSERT_NO_FATAL_FAILURE(WriteBytes(path, ""));
      } else {
        auto db = MakeRows(path, dir.filePath(QStringLiteral("old.csv")), rows);
        ASSERT_TRUE(db);
        EXPECT_EQ(db->QueryValue(QStringLiteral("PRAGMA journal_mode=DELETE")).toString(), QStringLiteral("delete"));
        prompts_.ExpectMessage(Caption(), PromptIcon::Question, kLeftRowsQuestion, PromptAnswer::Yes);
      }
      TDm dm;
      std::unique_ptr<TMainFrm> window = StartMainWindow(dm);
      ASSERT_TRUE(window);
      const QString base = QFileInfo(window->SaveFileText()).completeBaseName();
      EXPECT_EQ(dm.Adc->QueryValue(QStringLiteral("SELECT COUNT(*) FROM baby WHERE IsDL=0 AND FileName=?1"), {base}).toLongLong(),
                rows);
      EXPECT_EQ(window->Items().RowCount(), rows);
      window.reset();
      dm.Close();
    }
  }
}

// A start that ends on unreadable settings ends before it asks about the rows left, so it
// moves none of them: another window of the program may still be running on them, claims and all.
TEST_F(StartupTest, AStartThatEndsBeforeTheQuestionLeavesTheRowsAsTheyWere) {
  QTemporaryDir dir;
  HomeFolder home(dir.path());
  const QString path = dir.filePath(QStringLiteral("DB9.db"));
  ASSERT_NO_FATAL_FAILURE(MakeThreeRows(path, dir.filePath(QStringLiteral("first.csv")), 2));
  ASSERT_TRUE(QDir().mkpath(SettingsIniPath(true)));
  prompts_.ExpectMessage(Caption(), PromptIcon::Error,
                         "初始化参数失败，请重新打开软件，如果仍然出现该问题，请联系我们协助解决！",
                         PromptAnswer::Ok);
  {
    TDm dm;
    EXPECT_FALSE(StartMainWindow(dm));
  }
  SqlConnection other(path);
  EXPECT_EQ(other.QueryValue(QStringLiteral("SELECT COUNT(*) FROM baby WHERE FileName='first'")).toLongLong(), 3);
  EXPECT_EQ(other.QueryValue(QStringLiteral("SELECT IsDL FROM baby WHERE ID=2")).toLongLong(), 1);
}

// Another connection holds the write lock when the start begins and lets it go (having added a
// row) while the question is up: the start waits for it rather than failing, and Yes keeps the
// added row with the others, No deletes them all.
TEST_F(StartupTest, AWriteLockHeldElsewhereIsWaitedFor) {
  for (PromptAnswer answer : {PromptAnswer::Yes, PromptAnswer::No}) {
    QTemporaryDir dir;
    HomeFolder home(dir.path());
    const QString path = dir.filePath(QStringLiteral("DB9.db"));
    ASSERT_NO_FATAL_FAILURE(MakeThreeRows(path, dir.filePath(QStringLiteral("first.csv")), 1));
    SqlConnection other(path);
    auto lock = std::make_unique<SqlTransaction>(other);
    QString error;
    ASSERT_GT(AddListRow(other, QStringLiteral("癨瞺鏱™"), QStringLiteral("2"), QStringLiteral("http://b/1"),
                         dir.filePath(QStringLiteral("first.csv")), error),
              0);
    prompts_.ExpectMessageWhileShown(Caption(), PromptIcon::Question, kLeftRowsQuestion, answer, [&] {
      lock->Commit();
      lock.reset();
    });
    TDm dm;
    std::unique_ptr<TMainFrm> window = StartMainWindow(dm);
    ASSERT_TRUE(window);
    const int kept = answer == PromptAnswer::Yes ? 4 : 0;
    const QString base = QFileInfo(window->SaveFileText()).completeBaseName();
    EXPECT_EQ(dm.Adc->QueryValue(QStringLiteral("SELECT COUNT(*) FROM baby WHERE IsDL=0 AND FileName=?1"), {base}).toLongLong(), kept);
    EXPECT_EQ(dm.Adc->QueryValue(QStringLiteral("SELECT COUNT(*) FROM baby")).toLongLong(), kept);
    EXPECT_EQ(window->Items().RowCount(), kept);
    window.reset();
    dm.Close();
  }
}

TEST_F(StartupTest, FailuresEndTheProgramBeforeTheWindowShows) {
  // An unreadable settings file (a folder stands where it should be).
  ASSERT_TRUE(QDir().mkpath(SettingsIniPath(true)));
  prompts_.ExpectMessage(Caption(), PromptIcon::Error,
                         "初始化参数失败，请重新打开软件，如果仍然出现该问题，请联系我们协助解决！",
                         PromptAnswer::Ok);
  EXPECT_FALSE(Start());

  // A database that cannot be made; Yes opens the help page, no browser starts.
  for (PromptAnswer answer : {PromptAnswer::Yes, PromptAnswer::No}) {
    const QString blocked = HomePath(QStringLiteral("a-file"));
    ASSERT_NO_FATAL_FAILURE(WriteBytes(blocked, "x"));
    HomeFolder home(blocked + QStringLiteral("/home"));
    prompts_.ExpectMessage(Caption(), PromptIcon::Question,
                           FatalErrorText(QStringLiteral("创建数据库失败，错误信息："),
                                          QStringLiteral("无法创建文件夹：") + blocked + QStringLiteral("/home")),
                           answer);
    TDm dm;
    EXPECT_FALSE(StartMainWindow(dm));
  }
  ASSERT_EQ(prompts_.OpenedAddresses().size(), 1);
  EXPECT_EQ(prompts_.OpenedAddresses()[0], QUrl(HelpBaseAddress() + OledbHelpUrl()));
}

TEST_F(StartupTest, TheOptionsPageShowsTheFileAndItsNumberEditsKeepTheirRules) {
  WriteSettings(QStringLiteral("[UPDATAINFO]\r\nDBThreadNum=7\r\nFinishTask=2\r\nDownLoadImage=0\r\n"
                               "DownLoadImageMode=7\r\nSoundTips=1\r\n[SAVEFILE]\r\nUDKeyWord=连衣裙\r\n"));
  ASSERT_TRUE(Start());
  OptionsPage& o = *window_->Options;
  EXPECT_EQ(o.DBNEdit->Text(), QStringLiteral("7"));
  EXPECT_EQ(o.DBListNEdit->Text(), QStringLiteral("5"));
  EXPECT_EQ(window_->KeyEdt->text(), QStringLiteral("连衣裙"));
  // The rules between the controls follow the loaded values.
  EXPECT_TRUE(o.Chk_Lapse->isEnabled());
  EXPECT_TRUE(o.btnSoundOption->isEnabled());
  EXPECT_FALSE(o.DownImageBtn->isEnabled());
  EXPECT_FALSE(o.ReplaceOptionBtn->isEnabled());
  EXPECT_FALSE(o.ImageDirNameCbb->isEnabled());
  EXPECT_FALSE(o.MessClearEdt->isVisibleTo(&o));
  EXPECT_FALSE(o.OptionsChanged);

  // Typed as a user types: an emptied edit falls back and a value above the range is cut once
  // the edit is left, and the keys and the wheel step.
  window_->DownloadPGC->setCurrentIndex(1);
  grid::TDBNumberEditX* edit = o.DBNEdit;
  edit->setFocus();
  edit->SelectAll();
  QTest::keyClick(edit->Body(), Qt::Key_Backspace);
  QTest::keyClick(edit->Body(), Qt::Key_Tab);
  EXPECT_EQ(edit->Text(), QStringLiteral("5"));
  edit->setFocus();
  edit->SelectAll();
  QTest::keyClicks(edit->Body(), QStringLiteral("50"));
  QTest::keyClick(edit->Body(), Qt::Key_Tab);
  EXPECT_EQ(edit->Text(), QStringLiteral("20"));
  edit->setFocus();
  QTest::keyClick(edit->Body(), Qt::Key_Down);
  EXPECT_EQ(edit->Text(), QStringLiteral("19"));
  QWheelEvent wheel(QPointF(5, 5), edit->Body()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(edit->Body(), &wheel);
  EXPECT_EQ(edit->Text(), QStringLiteral("20"));
  EXPECT_TRUE(o.OptionsChanged);
  int value = 0;
  o.PageNumEdit->SetText(QStringLiteral("￥1,234"));
  ASSERT_TRUE(NumberEditInteger(*o.PageNumEdit, value));
  EXPECT_EQ(value, 1234);
}

}  // namespace
}  // namespace velmora::ui

namespace velmora::ui {
namespace {

TEST_F(StartupTest, TheListsMenuFollowsHidePopupMenu) {
  WriteSettings(QStringLiteral("[UPDATAINFO]\r\nHidePopupMenu=1\r\n"));
  ASSERT_TRUE(Start());
  EXPECT_EQ(window_->Items().PopupMenu, nullptr);
  EXPECT_EQ(window_->AddressCmb->currentText(), QString());
  window_.reset();
  dm_.Close();
  WriteSettings(QStringLiteral("[UPDATAINFO]\r\nHidePopupMenu=0\r\n"));
  ASSERT_TRUE(Start());
  EXPECT_EQ(window_->Items().PopupMenu, window_->GridPM);
}

// A large list kept at the start whose last row has the largest ID an item row can have: the
// list shows every kept row, the last one too, as the store holds them.
TEST_F(StartupTest, KeptRowsShowUpToTheLargestId) {
  QTemporaryDir dir;
  HomeFolder home(dir.path());
  {
    QString error;
    auto db = StartItemDatabase(dir.filePath(QStringLiteral("DB9.db")), error);
    ASSERT_TRUE(db) << error.toStdString();
    QStringList links;
    for (int i = 0; i < 25000; ++i) links << QStringLiteral("http://b/%1").arg(i);
    ASSERT_GT(AddListRows(*db, QStringLiteral("款"), dir.filePath(QStringLiteral("old.csv")), links, error), 0);
    db->Exec(QStringLiteral("INSERT INTO baby (ID, %1, %2, FileName, IsDL) VALUES (9223372036854775807, 'last', 'http://c/1', 'old', 0)")
                 .arg(ItemNameColumn(), ItemLinkColumn()));
  }
  prompts_.ExpectMessage(Caption(), PromptIcon::Question, kLeftRowsQuestion, PromptAnswer::Yes);
  TDm dm;
  std::unique_ptr<TMainFrm> window = StartMainWindow(dm);
  ASSERT_TRUE(window);
  const QString base = QFileInfo(window->SaveFileText()).completeBaseName();
  EXPECT_EQ(dm.Adc->QueryValue(QStringLiteral("SELECT COUNT(*) FROM baby WHERE IsDL=0 AND FileName=?1"), {base}).toLongLong(),
            25001);
  EXPECT_EQ(window->Items().RowCount(), 25001);
  EXPECT_EQ(window->Items().FooterText(), QStringLiteral("商品总数：25001"));
  window.reset();
  dm.Close();
}

// A large list kept at the start, read in halves: with or without a keyword the list holds the
// store's rows of the save file in ID order, the same after a requery.
TEST_F(StartupTest, ALargeKeptListShowsTheStoresRowsOfTheFile) {
  for (const char* keyword : {"", "款"}) {
    SCOPED_TRACE(keyword);
    QTemporaryDir dir;
    HomeFolder home(dir.path());
    WriteSettings(QStringLiteral("[SAVEFILE]\r\nUDKeyWord=") + QString::fromUtf8(keyword) + QStringLiteral("\r\n"));
    {
      QString error;
      auto db = StartItemDatabase(dir.filePath(QStringLiteral("DB9.db")), error);
      ASSERT_TRUE(db) << error.toStdString();
      QStringList links, others;
      for (int i = 0; i < 15000; ++i) links << QStringLiteral("http://b/%1").arg(i);
      for (int i = 0; i < 15000; ++i) others << QStringLiteral("http://c/%1").arg(i);
      ASSERT_GT(AddListRows(*db, QStringLiteral("款"), dir.filePath(QStringLiteral("old.csv")), links, error), 0);
      ASSERT_GT(AddListRows(*db, QStringLiteral("誠品™"), dir.filePath(QStringLiteral("first.csv")), others, error), 0);
      db->Exec(QStringLiteral("UPDATE baby SET IsDL=-1 WHERE ID % 1000 = 7"));
    }
    prompts_.ExpectMessage(Caption(), PromptIcon::Question, kLeftRowsQuestion, PromptAnswer::Yes);
    TDm dm;
    std::unique_ptr<TMainFrm> window = StartMainWindow(dm);
    ASSERT_TRUE(window);
    const QString base = QFileInfo(window->SaveFileText()).completeBaseName();
    std::vector<qint64> stored;
    {
      SqlConnection other(dir.filePath(QStringLiteral("DB9.db")));
      SqlStatement st = other.Prepare(QStringLiteral("SELECT ID FROM baby WHERE FileName=?1 AND IsDL=0 AND (?2 = '' OR %1 LIKE '%款%') ORDER BY ID")
                                          .arg(ItemNameColumn()));
      st.Bind(1, base);
      st.Bind(2, QString::fromUtf8(keyword));
      while (st.Next()) stored.push_back(st.Int64(0));
    }
    ASSERT_EQ(stored.size(), *keyword ? 15000u : 30000u);
    for (int read = 0; read < 2; ++read) {
      std::vector<qint64> shown;
      DataSet& rows = dm.Query->Query();
      for (rows.First(); !rows.Eof(); rows.Next()) {
        shown.push_back(rows.FieldByName(QStringLiteral("ID"))->AsLargeInt());
        if (rows.FieldByName(QStringLiteral("IsDL"))->AsLargeInt() != 0) ADD_FAILURE() << "claimed row shown: " << shown.back();
      }
      EXPECT_EQ(shown, stored);
      window->Items().Requery(0, false);
    }
    window.reset();
  }
}

// A start that ends on unreadable settings while a large list is read ahead ends at once and
// moves no row.
TEST_F(StartupTest, AStartEndingWhileALargeListIsReadAheadLeavesItsRows) {
  QTemporaryDir dir;
  HomeFolder home(dir.path());
  const QString path = dir.filePath(QStringLiteral("DB9.db"));
  {
    auto db = MakeRows(path, dir.filePath(QStringLiteral("first.csv")), 60000);
    ASSERT_TRUE(db);
    db->Exec(QStringLiteral("UPDATE baby SET IsDL=-1 WHERE ID = 2"));
  }
  ASSERT_TRUE(QDir().mkpath(SettingsIniPath(true)));
  prompts_.ExpectMessage(Caption(), PromptIcon::Error,
                         "初始化参数失败，请重新打开软件，如果仍然出现该问题，请联系我们协助解决！",
                         PromptAnswer::Ok);
  {
    TDm dm;
    EXPECT_FALSE(StartMainWindow(dm));
  }
  SqlConnection other(path);
  EXPECT_EQ(other.QueryValue(QStringLiteral("SELECT COUNT(*) FROM baby WHERE FileName='first'")).toLongLong(), 60000);
  EXPECT_EQ(other.QueryValue(QStringLiteral("SELECT IsDL FROM baby WHERE ID=2")).toLongLong(), -1);
}

// Another window of the program writes in both halves of a large list while the question is up
// (a row deleted low, a name changed high, a row filed and one claimed): the list shows the
// store's rows of the save file as they are once the start has moved them.
TEST_F(StartupTest, ALargeListWrittenByAnotherWindowDuringTheStartShowsTheStoresRows) {
  QTemporaryDir dir;
  HomeFolder home(dir.path());
  const QString path = dir.filePath(QStringLiteral("DB9.db"));
  {
    auto db = MakeRows(path, dir.filePath(QStringLiteral("old.csv")), 30000);
    ASSERT_TRUE(db);
  }
  prompts_.ExpectMessageWhileShown(Caption(), PromptIcon::Question, kLeftRowsQuestion, PromptAnswer::Yes, [&] {
    SqlConnection other(path);
    QString error;
    other.Exec(QStringLiteral("DELETE FROM baby WHERE ID = 10"));
    other.Exec(QStringLiteral("UPDATE baby SET %1 = '誠品™' WHERE ID = 29990").arg(ItemNameColumn()));
    EXPECT_GT(AddListRow(other, QStringLiteral("癨瞺鏱™"), QStringLiteral("2"), QStringLiteral("http://c/1"),
                         dir.filePath(QStringLiteral("first.csv")), error),
              0);
    other.Exec(QStringLiteral("UPDATE baby SET IsDL=-1 WHERE ID=25000"));
  });
  TDm dm;
  std::unique_ptr<TMainFrm> window = StartMainWindow(dm);
  ASSERT_TRUE(window);
  const QString base = QFileInfo(window->SaveFileText()).completeBaseName();
  std::vector<std::pair<qint64, QString>> stored, shown;
  {
    SqlStatement st = dm.Adc->Prepare(QStringLiteral("SELECT ID, %1 FROM baby WHERE FileName=?1 AND IsDL=0 ORDER BY ID").arg(ItemNameColumn()));
    st.Bind(1, base);
    while (st.Next()) stored.emplace_back(st.Int64(0), st.Text(1));
  }
  ASSERT_EQ(stored.size(), 30000u);
  DataSet& rows = dm.Query->Query();
  for (rows.First(); !rows.Eof(); rows.Next())
    shown.emplace_back(rows.FieldByName(QStringLiteral("ID"))->AsLargeInt(), rows.FieldByName(ItemNameColumn())->AsString());
  EXPECT_TRUE(shown == stored) << shown.size() << " rows shown";
  window.reset();
}

// The question stays open until the move has ended, so the list's rows are read ahead again
// after it; another window then files a row and claims one before the answer. With or without a
// claim for the move to reset, the list shows the store's rows of the save file once the start
// has moved them, in ID order, and every row is a pending row of the save file.
TEST_F(StartupTest, ALargeListWhoseQuestionOutlastsTheMoveShowsTheStoresRows) {
  for (const bool claimed : {false, true}) {
    SCOPED_TRACE(claimed);
    QTemporaryDir dir;
    HomeFolder home(dir.path());
    const QString path = dir.filePath(QStringLiteral("DB9.db"));
    {
      auto db = MakeRows(path, dir.filePath(QStringLiteral("old.csv")), 30000);
      ASSERT_TRUE(db);
      if (claimed) db->Exec(QStringLiteral("UPDATE baby SET IsDL=-1 WHERE ID = 20000"));
    }
    TDm dm;
    prompts_.ExpectMessageWhileShown(Caption(), PromptIcon::Question, kLeftRowsQuestion, PromptAnswer::Yes, [&] {
      const SqliteReadAhead* const first = dm.ReadAhead.get();
      ASSERT_TRUE(first);
      SqlConnection other(path);
      ASSERT_TRUE(QTest::qWaitFor([&] {
        return other.QueryValue(QStringLiteral("SELECT COUNT(*) FROM baby WHERE FileName='old' OR IsDL<>0")).toLongLong() == 0;
      }, 60000));
      ASSERT_TRUE(QTest::qWaitFor([&] { return dm.ReadAhead && dm.ReadAhead.get() != first; }, 60000));
      QString error;
      EXPECT_GT(AddListRow(other, QStringLiteral("癨瞺鏱™"), QStringLiteral("2"), QStringLiteral("http://c/1"),
                           dir.filePath(QStringLiteral("first.csv")), error),
                0);
      other.Exec(QStringLiteral("UPDATE baby SET IsDL=-1 WHERE ID=25000"));
    });
    std::unique_ptr<TMainFrm> window = StartMainWindow(dm);
    ASSERT_TRUE(window);
    const QString base = QFileInfo(window->SaveFileText()).completeBaseName();
    std::vector<std::pair<qint64, QString>> stored, shown;
    {
      SqlStatement st = dm.Adc->Prepare(QStringLiteral("SELECT ID, %1 FROM baby WHERE FileName=?1 AND IsDL=0 ORDER BY ID").arg(ItemNameColumn()));
      st.Bind(1, base);
      while (st.Next()) stored.emplace_back(st.Int64(0), st.Text(1));
    }
    ASSERT_EQ(stored.size(), 30001u);
    DataSet& rows = dm.Query->Query();
    for (rows.First(); !rows.Eof(); rows.Next())
      shown.emplace_back(rows.FieldByName(QStringLiteral("ID"))->AsLargeInt(), rows.FieldByName(ItemNameColumn())->AsString());
    EXPECT_TRUE(shown == stored) << shown.size() << " rows shown";
    window.reset();
  }
}

// Rows a connection steps while this lives: the list's own read on the window's connection shows
// in it, rows taken from a read ahead on a connection of its own do not.
class RowsStepped {
 public:
  explicit RowsStepped(SqlConnection& db) : handle_(db.Handle()) {
    sqlite3_trace_v2(handle_, SQLITE_TRACE_ROW, &RowsStepped::Count, this);
  }
  ~RowsStepped() { sqlite3_trace_v2(handle_, 0, nullptr, nullptr); }
  RowsStepped(const RowsStepped&) = delete;
  RowsStepped& operator=(const RowsStepped&) = delete;
  qint64 Rows() const { return rows_; }

 private:
  static int Count(unsigned, void* self, void*, void*) {
    ++static_cast<RowsStepped*>(self)->rows_;
    return 0;
  }
  sqlite3* handle_;
  qint64 rows_ = 0;
};

// The question outlasts the move and nobody else writes: once the user answers, the list holds
// the rows read ahead again beside the question, whether or not the move reset a claim, and the
// window's own connection reads no more than a few rows for it.
TEST_F(StartupTest, AQuestionThatOutlastsTheMoveLeavesNoReadForAfterTheAnswer) {
  for (const bool claimed : {false, true}) {
    SCOPED_TRACE(claimed);
    QTemporaryDir dir;
    HomeFolder home(dir.path());
    const QString path = dir.filePath(QStringLiteral("DB9.db"));
    {
      auto db = MakeRows(path, dir.filePath(QStringLiteral("old.csv")), 30000);
      ASSERT_TRUE(db);
      if (claimed) db->Exec(QStringLiteral("UPDATE baby SET IsDL=-1 WHERE ID IN (2, 20000)"));
    }
    TDm dm;
    std::optional<RowsStepped> afterAnswer;
    prompts_.ExpectMessageWhileShown(Caption(), PromptIcon::Question, kLeftRowsQuestion, PromptAnswer::Yes, [&] {
      const SqliteReadAhead* const first = dm.ReadAhead.get();
      ASSERT_TRUE(first);
      ASSERT_TRUE(QTest::qWaitFor([&] { return dm.ReadAhead && dm.ReadAhead.get() != first; }, 60000));
      afterAnswer.emplace(*dm.Adc);
    });
    std::unique_ptr<TMainFrm> window = StartMainWindow(dm);
    ASSERT_TRUE(window);
    ASSERT_TRUE(afterAnswer);
    const qint64 stepped = afterAnswer->Rows();
    afterAnswer.reset();
    EXPECT_LT(stepped, 1000);
    const QString base = QFileInfo(window->SaveFileText()).completeBaseName();
    EXPECT_EQ(dm.Adc->QueryValue(QStringLiteral("SELECT COUNT(*) FROM baby WHERE IsDL=0 AND FileName=?1"), {base}).toLongLong(), 30000);
    EXPECT_EQ(window->Items().RowCount(), 30000);
    qint64 claimedShown = 0;
    DataSet& rows = dm.Query->Query();
    for (rows.First(); !rows.Eof(); rows.Next()) claimedShown += rows.FieldByName(QStringLiteral("IsDL"))->AsLargeInt() != 0;
    EXPECT_EQ(claimedShown, 0);
    window.reset();
  }
}

// The rows read ahead again beside the question keep this program's hold on the database file,
// small list or large, until the window is gone.
TEST_F(StartupTest, RowsReadAheadAgainKeepTheProgramsHoldOnTheDatabase) {
  for (const int count : {3, 30000}) {
    SCOPED_TRACE(count);
    QTemporaryDir dir;
    HomeFolder home(dir.path());
    const QString path = dir.filePath(QStringLiteral("DB9.db"));
    {
      auto db = MakeRows(path, dir.filePath(QStringLiteral("old.csv")), count);
      ASSERT_TRUE(db);
    }
    const OtherProgramsView others(path);
    ASSERT_TRUE(others.Opened());
    TDm dm;
    prompts_.ExpectMessageWhileShown(Caption(), PromptIcon::Question, kLeftRowsQuestion, PromptAnswer::Yes, [&] {
      const SqliteReadAhead* const first = dm.ReadAhead.get();
      ASSERT_TRUE(first);
      EXPECT_FALSE(others.MayTakeTheDatabase());
      ASSERT_TRUE(QTest::qWaitFor([&] { return dm.ReadAhead && dm.ReadAhead.get() != first; }, 60000));
      EXPECT_FALSE(others.MayTakeTheDatabase());
    });
    std::unique_ptr<TMainFrm> window = StartMainWindow(dm);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->Items().RowCount(), count);
    EXPECT_FALSE(others.MayTakeTheDatabase());
    window.reset();
    dm.Close();
    EXPECT_TRUE(others.MayTakeTheDatabase());
  }
}

// The rows read ahead again beside the question, in a small list and a large one: Yes keeps
// every row pending under the save file, as the list shows; No empties the table and the list.
TEST_F(StartupTest, RowsReadAheadAgainBesideTheQuestionAreKeptOnYesAndGoOnNo) {
  for (const int count : {3, 30000}) {
    for (const PromptAnswer answer : {PromptAnswer::Yes, PromptAnswer::No}) {
      SCOPED_TRACE(QStringLiteral("%1 rows, %2").arg(count).arg(answer == PromptAnswer::Yes ? "Yes" : "No").toStdString());
      QTemporaryDir dir;
      HomeFolder home(dir.path());
      const QString path = dir.filePath(QStringLiteral("DB9.db"));
      {
        auto db = MakeRows(path, dir.filePath(QStringLiteral("old.csv")), count);
        ASSERT_TRUE(db);
        db->Exec(QStringLiteral("UPDATE baby SET IsDL=-1 WHERE ID = 2"));
      }
      TDm dm;
      prompts_.ExpectMessageWhileShown(Caption(), PromptIcon::Question, kLeftRowsQuestion, answer, [&] {
        const SqliteReadAhead* const first = dm.ReadAhead.get();
        ASSERT_TRUE(first);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dm.ReadAhead && dm.ReadAhead.get() != first; }, 60000));
      });
      std::unique_ptr<TMainFrm> window = StartMainWindow(dm);
      ASSERT_TRUE(window);
      const qint64 kept = answer == PromptAnswer::Yes ? count : 0;
      const QString base = QFileInfo(window->SaveFileText()).completeBaseName();
      EXPECT_EQ(dm.Adc->QueryValue(QStringLiteral("SELECT COUNT(*) FROM baby WHERE IsDL=0 AND FileName=?1"), {base}).toLongLong(), kept);
      EXPECT_EQ(dm.Adc->QueryValue(QStringLiteral("SELECT COUNT(*) FROM baby")).toLongLong(), kept);
      EXPECT_EQ(window->Items().RowCount(), kept);
      EXPECT_EQ(window->Items().FooterText(), QStringLiteral("商品总数：") + QString::number(kept));
      window.reset();
    }
  }
}

// A move that tells of its commit only after the answer, with the window kept or already gone:
// nothing is read ahead any more, and the list keeps the rows it shows.
TEST_F(StartupTest, AMoveThatTellsAfterTheAnswerReadsNothingAhead) {
  for (const bool windowGone : {false, true}) {
    SCOPED_TRACE(windowGone);
    QTemporaryDir dir;
    HomeFolder home(dir.path());
    {
      auto db = MakeRows(dir.filePath(QStringLiteral("DB9.db")), dir.filePath(QStringLiteral("old.csv")), 30000);
      ASSERT_TRUE(db);
    }
    prompts_.ExpectMessage(Caption(), PromptIcon::Question, kLeftRowsQuestion, PromptAnswer::Yes);
    TDm dm;
    std::unique_ptr<TMainFrm> window = StartMainWindow(dm);
    ASSERT_TRUE(window);
    if (windowGone) window.reset();
    // The move's thread has ended: what it told is queued.
    dm.Relabel.reset();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(dm.ReadAhead);
    if (!windowGone) {
      EXPECT_EQ(window->Items().RowCount(), 30000);
    }
    window.reset();
  }
}

// A large list left in a file of the engine's old journal mode is not read ahead; the start's
// own read, in halves once the file is in WAL, shows every kept row.
TEST_F(StartupTest, ALargeListInAnOldJournalFileShowsEveryKeptRow) {
  QTemporaryDir dir;
  HomeFolder home(dir.path());
  const QString path = dir.filePath(QStringLiteral("DB9.db"));
  {
    auto db = MakeRows(path, dir.filePath(QStringLiteral("old.csv")), 30000);
    ASSERT_TRUE(db);
    db->Exec(QStringLiteral("UPDATE baby SET IsDL=-1 WHERE ID % 100 = 0"));
    EXPECT_EQ(db->QueryValue(QStringLiteral("PRAGMA journal_mode=DELETE")).toString(), QStringLiteral("delete"));
  }
  prompts_.ExpectMessage(Caption(), PromptIcon::Question, kLeftRowsQuestion, PromptAnswer::Yes);
  TDm dm;
  std::unique_ptr<TMainFrm> window = StartMainWindow(dm);
  ASSERT_TRUE(window);
  const QString base = QFileInfo(window->SaveFileText()).completeBaseName();
  EXPECT_EQ(dm.Adc->QueryValue(QStringLiteral("SELECT COUNT(*) FROM baby WHERE IsDL=0 AND FileName=?1"), {base}).toLongLong(), 30000);
  EXPECT_EQ(window->Items().RowCount(), 30000);
  qint64 claimedShown = 0;
  DataSet& rows = dm.Query->Query();
  for (rows.First(); !rows.Eof(); rows.Next()) claimedShown += rows.FieldByName(QStringLiteral("IsDL"))->AsLargeInt() != 0;
  EXPECT_EQ(claimedShown, 0);
  window.reset();
}

// A file whose item table declares its key INTEGER PRIMARY KEY DESC (not the row id) with a row
// that holds no ID: the list cannot be read, and the start ends on the window's creation failure,
// for a large list as for a small one, rather than listing every row but that one.
TEST_F(StartupTest, AListWithARowWithoutIdEndsTheStartWhateverItsSize) {
  for (const int rows : {3, 30000}) {
    SCOPED_TRACE(rows);
    QTemporaryDir dir;
    HomeFolder home(dir.path());
    const QString path = dir.filePath(QStringLiteral("DB9.db"));
    {
      SqlConnection db(path, SqlConnection::OpenMode::CreateIfMissing);
      db.Exec(QStringLiteral("CREATE TABLE baby (ID INTEGER PRIMARY KEY DESC, %1 varchar(255), %2 DECIMAL(14,2), %3 text, "
                             "FileName varchar(255), IsDL BIT NOT NULL DEFAULT 0)")
                  .arg(ItemNameColumn(), ItemPriceColumn(), ItemLinkColumn()));
      db.Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
                             "INSERT INTO baby (ID, %1, %2, %3, FileName) SELECT i, 'n' || i, i, 'http://a/' || i, 'old' FROM n")
                  .arg(ItemNameColumn(), ItemPriceColumn(), ItemLinkColumn()),
              {rows});
      db.Exec(QStringLiteral("INSERT INTO baby (ID, %1, FileName) VALUES (NULL, '无号', 'old')").arg(ItemNameColumn()));
      QString error;
      ASSERT_TRUE(StartItemDatabase(path, error)) << error.toStdString();
    }
    prompts_.ExpectMessage(Caption(), PromptIcon::Question, kLeftRowsQuestion, PromptAnswer::Yes);
    prompts_.ExpectMessageStarting(ProductTitle(), PromptIcon::Information, QStringLiteral("创建主程序窗口失败，错误信息：\r\n"),
                                   PromptAnswer::Ok);
    TDm dm;
    std::unique_ptr<TMainFrm> window = StartMainWindow(dm);
    EXPECT_FALSE(window) << (window ? window->Items().RowCount() : 0) << " rows listed";
    window.reset();
  }
}

}  // namespace
}  // namespace velmora::ui

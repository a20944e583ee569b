// The start's move of the kept rows ending beside the shown window: what the window shows, does
// and lets the user do while it ends, on real files, with the move held back by another
// connection's write lock where a probe needs it.
#include "tests/ui/main/window_fixture.h"

#include "ui/main/download_items.h"
#include "ui/main/window_commands.h"

#include <QClipboard>
#include <QDateTime>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace velmora::ui {
namespace start_move_beside {

const QString kRowsLeftQuestion = QStringLiteral("发现上次未下载完的记录，是否导入") + ItemWord() +
                                  QStringLiteral("列表？\r\n选是将导入列表，选否将删除记录！");

struct AnyVolume final : VolumeProbe {
  VolumeInfo Of(const QString&) override { return VolumeInfo{true, QStringLiteral("/data"), qint64(1) << 40}; }
};

class StartMoveBesideTest : public WindowTest {
 protected:
  void TearDown() override {
    if (window_ && window_->Runs().Running()) {
      run_.Finish();
      ServeUntilIdle();
    }
    SetVolumeProbeForTests(nullptr);
    SetItemProceduresForTests({});
  }
  QString DbPath() const { return ItemDatabasePath(); }
  // Rows 1 to count of fileName's save file, none claimed but those given.
  void MakeRows(const QString& fileName, int count, std::initializer_list<qint64> claimed = {}) {
    QString error;
    auto db = StartItemDatabase(DbPath(), error);
    ASSERT_TRUE(db) << error.toStdString();
    for (int i = 1; i <= count; ++i)
      ASSERT_GT(AddListRow(*db, QStringLiteral("商品%1").arg(i), QStringLiteral("1"), QStringLiteral("http://a/%1").arg(i),
                           HomePath(fileName), error),
                0);
    for (qint64 id : claimed) db->Exec(QStringLiteral("UPDATE baby SET IsDL=-1 WHERE ID=?1"), {id});
  }
  // The window started as the program starts it, shown, with no event served since.
  void StartShown() {
    prompts_.ExpectMessage(Caption(), PromptIcon::Question, kRowsLeftQuestion, PromptAnswer::Yes);
    window_ = StartMainWindow(dm_);
    ASSERT_TRUE(window_);
    window_->show();
  }
  QString Base() const { return QFileInfo(window_->SaveFileText()).completeBaseName(); }
  // The rows of base (ID and IsDL) as another window of the program reads them.
  std::vector<std::pair<qint64, qint64>> StoredRows(const QString& base) const {
    std::vector<std::pair<qint64, qint64>> rows;
    SqlConnection other(DbPath());
    SqlStatement st = other.Prepare(QStringLiteral("SELECT ID, IsDL FROM baby WHERE FileName=?1 ORDER BY ID"));
    st.Bind(1, base);
    while (st.Next()) rows.emplace_back(st.Int64(0), st.Int64(1));
    return rows;
  }
  // The rows the list holds (ID and IsDL), in its order.
  std::vector<std::pair<qint64, qint64>> ShownRows() {
    std::vector<std::pair<qint64, qint64>> rows;
    DataSet& query = dm_.Query->Query();
    if (!query.Active()) return rows;
    for (query.First(); !query.Eof(); query.Next())
      rows.emplace_back(query.FieldByName(QStringLiteral("ID"))->AsLargeInt(),
                        query.FieldByName(QStringLiteral("IsDL"))->AsLargeInt());
    return rows;
  }
  qint64 PendingOf(const QString& base) const {
    SqlConnection other(DbPath());
    return other.QueryValue(QStringLiteral("SELECT COUNT(*) FROM baby WHERE IsDL=0 AND FileName=?1"), {base}).toLongLong();
  }

  SyntheticRun run_;
  AnyVolume volumes_;
};

// The close box pressed before the window has served the move's end: the window closes, the
// program goes on serving its events to its end, and every kept row is a pending row of the
// save file. The move's end notice must not reach a window whose data module is closed.
TEST_F(StartMoveBesideTest, ClosingBeforeTheMovesEndIsServedEndsCleanly) {
  WriteSettings(QStringLiteral("[CLOSEINFO]\r\nnoticeagain=0\r\nMinWhenClose=0\r\n"));
  ASSERT_NO_FATAL_FAILURE(MakeRows(QStringLiteral("old.csv"), 3, {2}));
  ASSERT_NO_FATAL_FAILURE(StartShown());
  const QString base = Base();
  QTest::mouseClick(window_->CloseBtn, Qt::LeftButton);
  EXPECT_FALSE(dm_.IsOpen());
  EXPECT_TRUE(QTest::qWaitFor([&] { return PendingOf(base) == 3; }, 10000));
  // The events posted until now are served, the move's end notice among them.
  bool served = false;
  QMetaObject::invokeMethod(qApp, [&served] { served = true; }, Qt::QueuedConnection);
  EXPECT_TRUE(QTest::qWaitFor([&] { return served; }, 10000));
  EXPECT_FALSE(window_->isVisible());
}

// The same close as the program's own event loop serves it: the close box pressed while the
// loop runs ends the loop (the last window closed), and the program returns from it.
TEST_F(StartMoveBesideTest, TheProgramsLoopEndsWhenClosedBeforeTheMovesEndIsServed) {
  WriteSettings(QStringLiteral("[CLOSEINFO]\r\nnoticeagain=0\r\nMinWhenClose=0\r\n"));
  ASSERT_NO_FATAL_FAILURE(MakeRows(QStringLiteral("old.csv"), 3, {2}));
  ASSERT_NO_FATAL_FAILURE(StartShown());
  const QString base = Base();
  QTimer::singleShot(0, window_.get(), [this] { QTest::mouseClick(window_->CloseBtn, Qt::LeftButton); });
  // A loop that does not end by itself is ended as failed.
  bool late = false;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&late] {
    late = true;
    QCoreApplication::exit(1);
  });
  guard.start(30000);
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_FALSE(late);
  EXPECT_FALSE(dm_.IsOpen());
  EXPECT_EQ(PendingOf(base), 3);
}

// Another window of the program holds the write lock over the start, with a row deleted and a
// row of its own file added: once it commits, the move files every row of the store under the
// save file, and the list must end showing exactly those rows, not the ones it read before.
TEST_F(StartMoveBesideTest, RowsCommittedElsewhereBeforeTheMoveEndUpInTheList) {
  struct Case {
    const char* name;
    bool deleteOne;
    bool addOne;
  };
  for (const Case& c : {Case{"a row added", false, true}, Case{"a row deleted", true, false},
                        Case{"one added, one deleted", true, true}}) {
    SCOPED_TRACE(c.name);
    window_.reset();
    dm_.Close();
    QTemporaryDir dir;
    HomeFolder home(dir.path());
    const QString path = dir.filePath(QStringLiteral("DB9.db"));
    {
      QString error;
      auto db = StartItemDatabase(path, error);
      ASSERT_TRUE(db) << error.toStdString();
      for (int i = 1; i <= 3; ++i)
        ASSERT_GT(AddListRow(*db, QStringLiteral("商品%1").arg(i), QStringLiteral("1"),
                             QStringLiteral("http://a/%1").arg(i), dir.filePath(QStringLiteral("old.csv")), error),
                  0);
    }
    SqlConnection other(path);
    auto lock = std::make_unique<SqlTransaction>(other);
    QString error;
    if (c.deleteOne) other.Exec(QStringLiteral("DELETE FROM baby WHERE ID=1"));
    if (c.addOne) {
      ASSERT_GT(AddListRow(other, QStringLiteral("别的窗口"), QStringLiteral("2"), QStringLiteral("http://c/1"),
                           dir.filePath(QStringLiteral("first.csv")), error),
                0);
    }
    prompts_.ExpectMessage(Caption(), PromptIcon::Question, kRowsLeftQuestion, PromptAnswer::Yes);
    window_ = StartMainWindow(dm_);
    ASSERT_TRUE(window_);
    window_->show();
    const QString base = Base();
    lock->Commit();
    lock.reset();
    const int expected = 3 - (c.deleteOne ? 1 : 0) + (c.addOne ? 1 : 0);
    const auto stored = [&] {
      std::vector<std::pair<qint64, qint64>> rows;
      SqlConnection reader(path);
      SqlStatement st = reader.Prepare(QStringLiteral("SELECT ID, IsDL FROM baby WHERE FileName=?1 ORDER BY ID"));
      st.Bind(1, base);
      while (st.Next()) rows.emplace_back(st.Int64(0), st.Int64(1));
      return rows;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return int(stored().size()) == expected; }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ShownRows() == stored(); }, 5000));
    std::vector<qint64> shownIds, storedIds;
    for (const auto& r : ShownRows()) shownIds.push_back(r.first);
    for (const auto& r : stored()) storedIds.push_back(r.first);
    EXPECT_EQ(shownIds, storedIds);
    EXPECT_EQ(window_->Items().RowCount(), expected);
    window_.reset();
    dm_.Close();
  }
}

// The same beside a start whose rows are all filed under its save file already, so that the
// move changes nothing: a row another window deletes after the list's read goes from the list.
TEST_F(StartMoveBesideTest, ARowDeletedElsewhereBesideAMoveThatChangesNothingGoesFromTheList) {
  // A start in the next minute files the rows under another name; the second try is in it.
  for (int attempt = 0; attempt < 2; ++attempt) {
    window_.reset();
    dm_.Close();
    QTemporaryDir dir;
    HomeFolder home(dir.path());
    const QString path = dir.filePath(QStringLiteral("DB9.db"));
    const QString base = QStringLiteral("csv") + QDateTime::currentDateTime().toString(QStringLiteral("MMddHHmm"));
    {
      QString error;
      auto db = StartItemDatabase(path, error);
      ASSERT_TRUE(db) << error.toStdString();
      for (int i = 1; i <= 3; ++i)
        ASSERT_GT(AddListRow(*db, QStringLiteral("商品%1").arg(i), QStringLiteral("1"),
                             QStringLiteral("http://a/%1").arg(i), dir.filePath(base + QStringLiteral(".csv")), error),
                  0);
    }
    SqlConnection other(path);
    auto lock = std::make_unique<SqlTransaction>(other);
    other.Exec(QStringLiteral("DELETE FROM baby WHERE ID=2"));
    prompts_.ExpectMessage(Caption(), PromptIcon::Question, kRowsLeftQuestion, PromptAnswer::Yes);
    window_ = StartMainWindow(dm_);
    ASSERT_TRUE(window_);
    window_->show();
    lock->Commit();
    lock.reset();
    if (Base() != base) continue;
    const std::vector<std::pair<qint64, qint64>> left{{1, 0}, {3, 0}};
    EXPECT_TRUE(QTest::qWaitFor([&] { return ShownRows() == left; }, 30000)) << ShownRows().size() << " rows shown";
    return;
  }
  FAIL() << "both starts began in another minute than the rows were filed for";
}

// Without the real-time display an item run closes the list while it goes. Begun at once after
// the start, while the move's end is still to be served, the list must stay closed for the run:
// the read the move's end asks for does not open it again.
TEST_F(StartMoveBesideTest, AnItemRunBegunAtOnceKeepsTheListClosed) {
  // The save file in the test's own folder, so that no earlier run's file is found there.
  WriteSettings(QStringLiteral("[UPDATAINFO]\r\nRealTimeDisplay=0\r\n[CLOSEINFO]\r\nnoticeagain=0\r\n"
                               "[WELCOME2]\r\nWelcomeNotice2=0\r\n[SAVEFILE]\r\nSaveFilePath=") +
                HomePath(QStringLiteral("out/")) + QStringLiteral("\r\n"));
  SetVolumeProbeForTests(&volumes_);
  SetItemProceduresForTests([this](const QString&) { return run_.ItemProcedures(); });
  // A claimed row: the move undoes the claim, and the window reads the list again for it.
  ASSERT_NO_FATAL_FAILURE(MakeRows(QStringLiteral("old.csv"), 3, {2}));
  ASSERT_NO_FATAL_FAILURE(StartShown());
  QTest::mouseClick(window_->DownBabyBtn, Qt::LeftButton);
  ASSERT_EQ(window_->RunMode(), 2);
  EXPECT_EQ(window_->Items().RowCount(), 0);
  // Served the events posted so far, and the run's own calls after them.
  const int calls = *run_.guiCalls;
  ASSERT_TRUE(QTest::qWaitFor([&] { return *run_.guiCalls > calls + 3; }, 10000));
  EXPECT_EQ(window_->Items().RowCount(), 0) << "the list opened again during the run";
  run_.Finish();
  ASSERT_TRUE(ServeUntilIdle());
}

// A kept list the move cannot file (the store refuses the update) and a command given at once
// after the start: the start's failure ends the program, and the command does not go on to
// write the rows of the store the move did not reach.
TEST_F(StartMoveBesideTest, AFailedMoveEndsTheProgramBeforeACommandWrites) {
  WriteSettings(QStringLiteral("[CLOSEINFO]\r\nnoticeagain=0\r\n[WELCOME]\r\nWelcomeNotice=0\r\n"));
  ASSERT_NO_FATAL_FAILURE(MakeRows(QStringLiteral("old.csv"), 2));
  {
    SqlConnection db(DbPath());
    db.Exec(QStringLiteral("CREATE TRIGGER refused BEFORE UPDATE ON baby BEGIN SELECT RAISE(ABORT, '不许改名'); END"));
  }
  ASSERT_NO_FATAL_FAILURE(StartShown());
  // The command fails on the refusal and says so, then the start ends.
  prompts_.ExpectMessageStarting(Caption(), PromptIcon::Information, QStringLiteral("添加商品列表失败"), PromptAnswer::Ok);
  prompts_.ExpectMessageStarting(ProductTitle(), PromptIcon::Information, QStringLiteral("创建主程序窗口失败，错误信息：\r\n"),
                                 PromptAnswer::Ok);
  // An item address adds its row at once, through the window's connection.
  window_->AddressCmb->setEditText(QStringLiteral("http://www.amazon.cn/dp/B00KETTLE1/ref=sr_1_1"));
  QTest::mouseClick(window_->DownListBtn, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([this] { return window_->ProgramEnded(); }, 30000));
  EXPECT_EQ(prompts_.Pending(), 0);
  SqlConnection other(DbPath());
  EXPECT_EQ(other.QueryValue(QStringLiteral("SELECT COUNT(*) FROM baby")).toLongLong(), 2)
      << "a row was added after the start had failed";
  EXPECT_EQ(other.QueryValue(QStringLiteral("SELECT COUNT(*) FROM baby WHERE FileName='old'")).toLongLong(), 2);
}

}  // namespace start_move_beside
}  // namespace velmora::ui

namespace velmora::ui {
namespace start_move_beside {

// A move the store refuses, served by the program's own event loop: the failure box shows and
// the loop ends by itself, as the program ends after a start failure; nothing is left running
// without a window.
TEST_F(StartMoveBesideTest, ARefusedMoveEndsTheProgramsLoop) {
  WriteSettings(QStringLiteral("[CLOSEINFO]\r\nnoticeagain=0\r\n"));
  ASSERT_NO_FATAL_FAILURE(MakeRows(QStringLiteral("old.csv"), 2));
  {
    SqlConnection db(DbPath());
    db.Exec(QStringLiteral("CREATE TRIGGER refused BEFORE UPDATE ON baby BEGIN SELECT RAISE(ABORT, '不许改名'); END"));
  }
  ASSERT_NO_FATAL_FAILURE(StartShown());
  prompts_.ExpectMessageStarting(ProductTitle(), PromptIcon::Information, QStringLiteral("创建主程序窗口失败，错误信息：\r\n"),
                                 PromptAnswer::Ok);
  bool late = false;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&late] {
    late = true;
    QCoreApplication::exit(2);
  });
  guard.start(30000);
  QApplication::exec();
  EXPECT_FALSE(late) << "the event loop went on after the start had failed";
  EXPECT_TRUE(window_->ProgramEnded());
  EXPECT_FALSE(window_->isVisible());
  EXPECT_EQ(prompts_.Pending(), 0);
}

}  // namespace start_move_beside
}  // namespace velmora::ui

namespace velmora::ui {
namespace start_move_beside {

// Another window's write transaction on its own thread, held from its construction until
// Release: the start's move waits for it.
class HeldWriteLock {
 public:
  explicit HeldWriteLock(const QString& path) {
    thread_ = std::thread([this, path] {
      SqlConnection db(path);
      SqlTransaction transaction(db);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = true;
      }
      signal_.notify_all();
      std::unique_lock<std::mutex> lock(mutex_);
      signal_.wait(lock, [this] { return released_; });
      transaction.Commit();
    });
    std::unique_lock<std::mutex> lock(mutex_);
    signal_.wait(lock, [this] { return held_; });
  }
  ~HeldWriteLock() {
    Release();
    thread_.join();
  }
  void Release() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      released_ = true;
    }
    signal_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable signal_;
  bool held_ = false;
  bool released_ = false;
  std::thread thread_;
};

// The user's commands given at once after the start, while the move still waits for another
// window's write lock (let go as the command begins): each finds every kept row filed under the
// save file, and once the move's end is served the list shows exactly the store's rows of the
// file, claimed rows as they are stored.
TEST_F(StartMoveBesideTest, CommandsAtOnceFindTheRowsMoved) {
  struct Case {
    const char* name;
    std::function<void()> command;
    std::function<void()> check;
    int rowsAfter;
  };
  const Case cases[] = {
      {"copy the names",
       [this] {
         window_->Items().SelectAll();
         window_->Commands().CopySelectedRows(0);
       },
       [] {
         EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("商品1\r\n商品2\r\n商品3\r\n"));
       },
       3},
      {"delete the selected rows",
       [this] {
         window_->Items().SelectAll();
         window_->Commands().DeleteSelectedRows();
       },
       [] {}, 0},
      {"open the list in a spreadsheet",
       [this] { window_->Commands().OpenInSpreadsheet(); },
       [this] {
         ASSERT_EQ(prompts_.OpenedAddresses().size(), 1);
         const QString csv = QString::fromUtf8(ReadBytes(prompts_.OpenedAddresses()[0].toLocalFile()));
         QFile::remove(prompts_.OpenedAddresses()[0].toLocalFile());
         EXPECT_EQ(csv.count(QStringLiteral("\r\n")), 4) << csv.toStdString();
       },
       3},
      {"add an item address",
       [this] {
         window_->AddressCmb->setEditText(QStringLiteral("http://www.amazon.cn/dp/B00KETTLE1/ref=sr_1_1"));
         QTest::mouseClick(window_->DownListBtn, Qt::LeftButton);
       },
       [this] { EXPECT_EQ(window_->RunMode(), 0); }, 4},
      {"type a keyword",
       [this] { window_->KeyEdt->setText(QStringLiteral("商品")); },
       [] {}, 3},
      {"type another save file",
       [this] { window_->EdtSaveFile->setText(AppHomeDir() + QStringLiteral("/out/另一个.csv")); },
       [this] { EXPECT_EQ(Base(), QStringLiteral("另一个")); }, 3},
      {"clear the list", [this] { window_->Commands().ClearList(); }, [] {}, 0},
      {"claim a row as a run claims it",
       [this] { dm_.Adc->Exec(QStringLiteral("UPDATE baby SET IsDL=-1 WHERE ID=1")); },
       [this] {
         SqlConnection other(DbPath());
         EXPECT_EQ(other.QueryValue(QStringLiteral("SELECT IsDL FROM baby WHERE ID=1")).toLongLong(), -1);
       },
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_.reset();
    dm_.Close();
    QTemporaryDir dir;
    HomeFolder home(dir.path());
    WriteSettings(QStringLiteral("[CLOSEINFO]\r\nnoticeagain=0\r\n[WELCOME]\r\nWelcomeNotice=0\r\n"));
    ASSERT_NO_FATAL_FAILURE(MakeRows(QStringLiteral("old.csv"), 3, {2}));
    {
      HeldWriteLock lock(DbPath());
      ASSERT_NO_FATAL_FAILURE(StartShown());
      EXPECT_EQ(window_->Items().RowCount(), 3);
      lock.Release();
      c.command();
    }
    const QString base = Base();
    ASSERT_TRUE(QTest::qWaitFor([&] { return int(StoredRows(base).size()) == c.rowsAfter; }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ShownRows() == StoredRows(base); }, 5000));
    EXPECT_EQ(window_->Items().RowCount(), c.rowsAfter);
    SqlConnection other(DbPath());
    EXPECT_EQ(other.QueryValue(QStringLiteral("SELECT COUNT(*) FROM baby")).toLongLong(), c.rowsAfter);
    c.check();
    EXPECT_EQ(prompts_.Pending(), 0);
  }
  window_.reset();
  dm_.Close();
}

}  // namespace start_move_beside
}  // namespace velmora::ui

namespace velmora::ui {
namespace start_move_beside {

// The program ended from the tray menu (as SIGTERM ends it) while the move still waits for
// another window's write lock: the loop ends with 0, and once the window and the data module
// are gone every kept row is a pending row of the save file.
TEST_F(StartMoveBesideTest, AnEndWhileTheMoveWaitsKeepsEveryRow) {
  WriteSettings(QStringLiteral("[CLOSEINFO]\r\nnoticeagain=0\r\n"));
  ASSERT_NO_FATAL_FAILURE(MakeRows(QStringLiteral("old.csv"), 3, {2}));
  auto lock = std::make_unique<HeldWriteLock>(DbPath());
  ASSERT_NO_FATAL_FAILURE(StartShown());
  const QString base = Base();
  QTimer::singleShot(0, window_.get(), [this] { window_->Commands().ExitFromTray(); });
  bool late = false;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&late] {
    late = true;
    QCoreApplication::exit(2);
  });
  guard.start(30000);
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_FALSE(late);
  EXPECT_FALSE(window_->ProgramEnded());
  lock->Release();
  window_.reset();
  dm_.Close();
  lock.reset();
  EXPECT_EQ(PendingOf(base), 3);
  // What the move's end still posted finds no window.
  bool served = false;
  QMetaObject::invokeMethod(qApp, [&served] { served = true; }, Qt::QueuedConnection);
  EXPECT_TRUE(QTest::qWaitFor([&] { return served; }, 10000));
}

}  // namespace start_move_beside
}  // namespace velmora::ui

namespace velmora::ui {
namespace start_move_beside {

// The move gives up in its thread (another window's write lock outlasts its busy wait), and the
// lock is let go afterwards: the window makes the move on its own connection, the rows end
// pending rows of the save file, and the list shows them as stored, the undone claim too.
TEST_F(StartMoveBesideTest, AMoveThatGivesUpIsMadeByTheWindow) {
  ASSERT_NO_FATAL_FAILURE(MakeRows(QStringLiteral("old.csv"), 3, {2}));
  auto lock = std::make_unique<HeldWriteLock>(DbPath());
  ASSERT_NO_FATAL_FAILURE(StartShown());
  const QString base = Base();
  dm_.Relabel->Wait();
  ASSERT_FALSE(dm_.Relabel->Done());
  lock.reset();
  EXPECT_TRUE(QTest::qWaitFor([&] { return PendingOf(base) == 3; }, 30000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return ShownRows() == StoredRows(base); }, 10000));
  EXPECT_EQ(ShownRows(), (std::vector<std::pair<qint64, qint64>>{{1, 0}, {2, 0}, {3, 0}}));
  EXPECT_FALSE(window_->ProgramEnded());
}

}  // namespace start_move_beside
}  // namespace velmora::ui

namespace velmora::ui {
namespace start_move_beside {

// Rows left answered No while the move still waits for another window's write lock (let go
// while the question is up): every row is deleted, the list is
// empty, and the move's end brings none back.
TEST_F(StartMoveBesideTest, NoWhileTheMoveWaitsDeletesEveryRow) {
  ASSERT_NO_FATAL_FAILURE(MakeRows(QStringLiteral("old.csv"), 3, {2}));
  auto lock = std::make_unique<HeldWriteLock>(DbPath());
  prompts_.ExpectMessageWhileShown(Caption(), PromptIcon::Question, kRowsLeftQuestion, PromptAnswer::No,
                                   [&] { lock->Release(); });
  window_ = StartMainWindow(dm_);
  ASSERT_TRUE(window_);
  window_->show();
  lock.reset();
  bool served = false;
  QMetaObject::invokeMethod(qApp, [&served] { served = true; }, Qt::QueuedConnection);
  ASSERT_TRUE(QTest::qWaitFor([&] { return served; }, 10000));
  SqlConnection other(DbPath());
  EXPECT_EQ(other.QueryValue(QStringLiteral("SELECT COUNT(*) FROM baby")).toLongLong(), 0);
  EXPECT_EQ(window_->Items().RowCount(), 0);
  EXPECT_TRUE(ShownRows().empty());
}

}  // namespace start_move_beside
}  // namespace velmora::ui

namespace velmora::ui {
namespace start_move_beside {

// The window put in the tray by its close box before the refused move's end is served: the
// failure box shows and the program still ends, rather than going on in the tray with a window
// whose start failed.
TEST_F(StartMoveBesideTest, ARefusedMoveEndsTheProgramFromTheTray) {
  WriteSettings(QStringLiteral("[CLOSEINFO]\r\nnoticeagain=0\r\nMinWhenClose=1\r\n"));
  ASSERT_NO_FATAL_FAILURE(MakeRows(QStringLiteral("old.csv"), 2));
  {
    SqlConnection db(DbPath());
    db.Exec(QStringLiteral("CREATE TRIGGER refused BEFORE UPDATE ON baby BEGIN SELECT RAISE(ABORT, '不许改名'); END"));
  }
  ASSERT_NO_FATAL_FAILURE(StartShown());
  prompts_.ExpectMessageStarting(ProductTitle(), PromptIcon::Information, QStringLiteral("创建主程序窗口失败，错误信息：\r\n"),
                                 PromptAnswer::Ok);
  QTest::mouseClick(window_->CloseBtn, Qt::LeftButton);
  bool late = false;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&late] {
    late = true;
    QCoreApplication::exit(2);
  });
  guard.start(30000);
  QApplication::exec();
  EXPECT_FALSE(late) << "the program went on in the tray after the start had failed";
  EXPECT_TRUE(window_->ProgramEnded());
  EXPECT_EQ(prompts_.Pending(), 0);
}

}  // namespace start_move_beside
}  // namespace velmora::ui

// The item command as the user works it: "&L下载商品" pressed with the save-file box and the
// pending rows set up, every check's box answered; the runs step without downloading, on a
// volume the test describes, and the after-run actions land on a recording stand-in.
#include "tests/support/ui/layout_check.h"
#include "tests/ui/main/window_fixture.h"
#include "foundation/global_lists.h"
#include "foundation/power.h"
#include "foundation/text/string_list.h"
#include "ui/main/download_items.h"
#include "ui/main/download_list.h"
#include "ui/options/data_format.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace velmora::ui {
namespace {

// Every path reports the same volume; cases change info to set whether it is ready and how many
// bytes are free (1 << 40 by default, one TiB).
struct FakeVolumes final : VolumeProbe {
  VolumeInfo info{true, QStringLiteral("/data"), qint64(1) << 40};
  VolumeInfo Of(const QString&) override { return info; }
};

// Records each after-run action by name instead of carrying it out; every action reports success.
struct RecordingPower final : PowerActions {
  QStringList done;
  bool ShutDown() override { return Add("shutdown"); }
  bool Restart() override { return Add("restart"); }
  bool LogOff() override { return Add("logoff"); }
  bool Lock() override { return Add("lock"); }
  bool StandBy() override { return Add("standby"); }
  bool Hibernate() override { return Add("hibernate"); }
  bool Add(const char* what) {
    done << QLatin1String(what);
    return true;
  }
};

class DownloadItemsTest : public WindowTest {
 protected:
  // Installed before any window starts; every item run gets run_'s procedures whatever the
  // argument, so workers step through rows without downloading.
  void SetUp() override {
    SetVolumeProbeForTests(&volumes_);
    SetPowerActionsForTests(&power_);
    SetItemProceduresForTests([this](const QString&) { return run_.ItemProcedures(); });
  }
  // A run left going is finished and its events served before the hooks are cleared, so no worker
  // is still using a fake when it goes.
  void TearDown() override {
    if (window_ && window_->Runs().Running()) {
      run_.Finish();
      ServeUntilIdle();
    }
    // Every hook, the ready flag of the key test and the site override are reset so nothing
    // carries into the next test.
    SetVolumeProbeForTests(nullptr);
    SetPowerActionsForTests(nullptr);
    SetItemProceduresForTests({});
    SetTopKeyTesterForTests(nullptr);
    ClearTopAppReady();
    ClearSiteCodeOverride();
  }
  // The close notice and the format dialog are switched off, so a press goes straight to the
  // save-file checks; the test's own sections are appended after.
  void StartWith(const QString& settings) {
    WriteSettings(QStringLiteral("[CLOSEINFO]\r\nnoticeagain=0\r\n[WELCOME2]\r\nWelcomeNotice2=0\r\n") + settings);
    ASSERT_TRUE(Start());
  }
  // Each row gets its own link from its index and is tied to the given save file; AddListRow must
  // return a positive result.
  void AddRows(int count, const QString& saveFile) {
    QString error;
    for (int i = 0; i < count; ++i)
      ASSERT_GT(AddListRow(*dm_.Adc, QStringLiteral("n"), QStringLiteral("1"),
                           QStringLiteral("http://www.amazon.cn/dp/B%1/ref=x").arg(i), saveFile, error), 0);
  }
  void Press() { QTest::mouseClick(window_->DownBabyBtn, Qt::LeftButton); }
  // Lets the synthetic run end, then serves events until the window is idle; a timeout fails the
  // test.
  void Finish() {
    run_.Finish();
    ASSERT_TRUE(ServeUntilIdle());
  }

  FakeVolumes volumes_;
  RecordingPower power_;
  SyntheticRun run_;
};

TEST_F(DownloadItemsTest, SaveFileChecks) {
  ASSERT_NO_FATAL_FAILURE(StartWith(QString()));
  const QString out = HomePath(QStringLiteral("out"));
  // boxStarts holds the starts of the boxes expected in order; finalSaveFile is what the save-file
  // box holds after the press.
  struct Case {
    const char* name;
    QString saveFile;
    qint64 freeBytes;
    bool volumeReady;
    QStringList boxStarts;  // in order
    bool runs;
    QString finalSaveFile;
  } const cases[] = {
      {"empty", QString(), 1LL << 40, true, {QStringLiteral("请输入保存文件！")}, false, QString()},
      {"relative path", QStringLiteral("a/b.csv"), 1LL << 40, true, {QStringLiteral("保存文件路径不合法，请重新输入！")}, false,
       QStringLiteral("a/b.csv")},
      {"missing drive", out + QStringLiteral("/x.csv"), 0, false,
       {QStringLiteral("保存文件盘符“/data”不存在，请更换成电脑里面存在并且可以保存文件的盘符！")}, false, out + QStringLiteral("/x.csv")},
      {"50 MiB free", out + QStringLiteral("/low.csv"), 50LL << 20, true,
       {QStringLiteral("CSV文件所在的/data盘只剩下")}, true, out + QStringLiteral("/low.csv")},
      {"bad name", out + QStringLiteral("/List/list*.csv"), 1LL << 40, true,
       {QStringLiteral("保存文件名包含了下面字符之一")}, true, out + QStringLiteral("/List/list.csv")},
      {"no extension", out + QStringLiteral("/list"), 1LL << 40, true, {QStringLiteral("保存文件没有后缀名，程序将自动添加！")}, true,
       out + QStringLiteral("/list.csv")},
      {"upper-case extension", out + QStringLiteral("/UP.CSV"), 1LL << 40, true, {}, true, out + QStringLiteral("/UP.CSV")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // "missing drive" reports a volume that is not ready, which stops the command; "50 MiB free"
    // (50 << 20 bytes) only warns and still runs.
    volumes_.info = {c.volumeReady, QStringLiteral("/data"), c.freeBytes};
    window_->SetSaveFile(c.saveFile);
    // Rows are only added where a run is expected, tied to the name the box ends up holding, such
    // as list.csv after the "*" is dropped.
    if (c.runs) AddRows(1, c.finalSaveFile);
    // Armed in order before the press, since each check shows its box during the press.
    for (const QString& box : c.boxStarts)
      prompts_.ExpectMessageStarting(Caption(), PromptIcon::Information, box, PromptAnswer::Ok);
    Press();
    EXPECT_EQ(prompts_.Pending(), 0);
    EXPECT_EQ(window_->SaveFileText(), c.finalSaveFile);
    EXPECT_EQ(window_->RunMode(), c.runs ? 2 : 0);
    if (!c.runs) continue;
    // A run that starts has created the save file.
    EXPECT_TRUE(QFileInfo::exists(c.finalSaveFile));
    ASSERT_NO_FATAL_FAILURE(Finish());
    *run_.gate = false;
    // Emptied so the next case starts with no pending rows.
    dm_.Adc->Exec(QStringLiteral("Delete From baby"));
  }
  // Only the name was cleaned: the folder spelled like it kept its letters.
  EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/list")));
}

TEST_F(DownloadItemsTest, NoPendingRowsAndFewerRowsThanThreads) {
  ASSERT_NO_FATAL_FAILURE(StartWith(QStringLiteral("[UPDATAINFO]\r\nDBThreadNum=5\r\n")));
  const QString saveFile = HomePath(QStringLiteral("out/items.csv"));
  window_->SetSaveFile(saveFile);
  prompts_.ExpectMessage(Caption(), PromptIcon::Information, QStringLiteral("请先下载(或添加)商品列表再执行下载！"), PromptAnswer::Ok);
  Press();
  EXPECT_EQ(window_->RunMode(), 0);
  AddRows(2, saveFile);
  Press();
  ASSERT_EQ(window_->RunMode(), 2);
  // One first tab plus one per worker: five threads were set, but only two rows wait, so two
  // worker tabs open.
  ASSERT_EQ(window_->InfoPGC->count(), 3);
  EXPECT_TRUE(window_->InfoPGC->tabText(2).startsWith(QStringLiteral("线程 2")));
  ASSERT_NO_FATAL_FAILURE(Finish());
}

// Cancel stops and leaves the file; No runs and keeps the old line at the start; Yes runs and
// rewrites the file so the old line is gone.
TEST_F(DownloadItemsTest, AnExistingFileIsRewrittenAppendedOrLeft) {
  ASSERT_NO_FATAL_FAILURE(StartWith(QString()));
  const QString saveFile = HomePath(QStringLiteral("out/items.csv"));
  window_->SetSaveFile(saveFile);
  const QString ask = QStringLiteral("当前保存文件已经存在，继续下载将重写或者合并该文件！");
  struct Case {
    PromptAnswer answer;
    bool runs;
    QByteArray after;  // "" means: the header alone
  } const cases[] = {
      {PromptAnswer::Cancel, false, "old line\r\n"},
      {PromptAnswer::No, true, "old line\r\n"},
      {PromptAnswer::Yes, true, ""},
  };
  for (const Case& c : cases) {
    // Rewritten each case so every answer meets an existing file.
    WriteBytes(saveFile, "old line\r\n");
    AddRows(1, saveFile);
    prompts_.ExpectMessageStarting(Caption(), PromptIcon::Information, ask, c.answer);
    Press();
    EXPECT_EQ(window_->RunMode(), c.runs ? 2 : 0);
    if (c.runs) {
      ASSERT_NO_FATAL_FAILURE(Finish());
      *run_.gate = false;
    }
    const QByteArray bytes = ReadBytes(saveFile);
    if (c.after.isEmpty())
      EXPECT_FALSE(bytes.contains("old line"));
    else
      EXPECT_TRUE(bytes.startsWith(c.after));
    dm_.Adc->Exec(QStringLiteral("Delete From baby"));
  }
}

// A plain file stands where the folder must go, so neither the folder nor the header can be
// written.
TEST_F(DownloadItemsTest, AHeaderThatCannotBeWrittenEndsTheCommandWithTheListShown) {
  ASSERT_NO_FATAL_FAILURE(StartWith(QString()));
  // A file where the save file's folder should be: neither folder nor header can be made.
  WriteBytes(HomePath(QStringLiteral("out")), "not a folder");
  const QString saveFile = HomePath(QStringLiteral("out/items.csv"));
  window_->SetSaveFile(saveFile);
  AddRows(2, saveFile);
  // Requeried first so the two rows are on the list before the press, and the check after it shows
  // the failure leaves them there.
  window_->Items().Requery(0, false);
  ASSERT_EQ(window_->Items().RowCount(), 2);
  // An empty start matches whatever text the error box carries.
  prompts_.ExpectMessageStarting(Caption(), PromptIcon::Information, QString(), PromptAnswer::Ok);
  Press();
  EXPECT_EQ(prompts_.Pending(), 0);
  EXPECT_EQ(window_->RunMode(), 0);
  EXPECT_EQ(window_->Items().RowCount(), 2);
}

TEST_F(DownloadItemsTest, ALockedFileShowsTheSystemText) {
  ASSERT_NO_FATAL_FAILURE(StartWith(QString()));
  const QString saveFile = HomePath(QStringLiteral("out/items.csv"));
  WriteBytes(saveFile, "x");
  AddRows(1, saveFile);
  window_->SetSaveFile(saveFile);
  // Opened read-write because a write lock needs a descriptor open for writing.
  const int fd = ::open(QFile::encodeName(saveFile).constData(), O_RDWR);
  ASSERT_GE(fd, 0);
  // Zero-initialised, so l_start and l_len are 0 and the lock covers the whole file.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  // An open-file-description lock, held until the descriptor closes after the press.
  ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
  // No keeps the existing file, so the writer then tries to open the locked file and its error box
  // follows.
  prompts_.ExpectMessageStarting(Caption(), PromptIcon::Information, QStringLiteral("当前保存文件已经存在"), PromptAnswer::No);
  prompts_.ExpectMessageStarting(Caption(), PromptIcon::Information, QString(), PromptAnswer::Ok);
  Press();
  ::close(fd);
  EXPECT_EQ(window_->RunMode(), 0);
  // The file still holds its single "x": nothing was appended.
  EXPECT_EQ(ReadBytes(saveFile), QByteArray("x"));
}

// From the cases, FinishTask=4 ends in lock and 5 in stand-by; LapseTips=1 first shows a countdown
// of LapseTime seconds, whose cancel leaves no action; a stopped run takes no action.
TEST_F(DownloadItemsTest, TheRunEndAndTheAfterRunAction) {
  struct Case {
    const char* name;
    QString settings;
    bool stop;
    std::function<void(QDialog&)> countdown;
    QStringList done;
  } const cases[] = {
      {"stopped", QStringLiteral("FinishTask=4\r\nLapseTips=0\r\n"), true, nullptr, {}},
      {"lock", QStringLiteral("FinishTask=4\r\nLapseTips=0\r\n"), false, nullptr, {QStringLiteral("lock")}},
      {"stand-by", QStringLiteral("FinishTask=5\r\nLapseTips=0\r\n"), false, nullptr, {QStringLiteral("standby")}},
      {"countdown to 0", QStringLiteral("FinishTask=4\r\nLapseTips=1\r\nLapseTime=2\r\n"), false,
       [](QDialog& d) {
         // The countdown names the action and starts from the configured 2 seconds.
         auto& tips = dynamic_cast<TFinishTipsFrm&>(d);
         EXPECT_EQ(tips.Tipslbl->text(), QStringLiteral("您预定的任务[锁定计算机]将会在"));
         EXPECT_EQ(tips.LapseTimelbl->text(), QStringLiteral("2"));
         // The dialog must close by itself within 5 seconds, its count having reached 0.
         ASSERT_TRUE(ServeUntil([&] { return !tips.isVisible(); }, std::chrono::seconds(5)));
         EXPECT_EQ(tips.SecondsLeft(), 0);
       },
       {QStringLiteral("lock")}},
      {"countdown stopped", QStringLiteral("FinishTask=4\r\nLapseTips=1\r\nLapseTime=2\r\n"), false,
       [](QDialog& d) { QTest::mouseClick(dynamic_cast<TFinishTipsFrm&>(d).CancelBtn, Qt::LeftButton); },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh window so the new settings are read at start: rows emptied, window
    // destroyed and database closed first.
    if (window_) {
      dm_.Adc->Exec(QStringLiteral("Delete From baby"));
      window_.reset();
      dm_.Close();
    }
    power_.done.clear();
    *run_.gate = false;
    ASSERT_NO_FATAL_FAILURE(StartWith(QStringLiteral("[UPDATAINFO]\r\nSoundTips=0\r\n") + c.settings));
    const QString saveFile = HomePath(QStringLiteral("out/items.csv"));
    // Removed so no existing-file box interrupts the press.
    QFile::remove(saveFile);
    window_->SetSaveFile(saveFile);
    dm_.Adc->Exec(QStringLiteral("Delete From baby"));
    AddRows(1, saveFile);
    Press();
    ASSERT_EQ(window_->RunMode(), 2);
    // A claimed row goes back to pending at the end.
    dm_.Adc->Exec(QStringLiteral("Update baby Set IsDL=-1"));
    // Armed before the run ends, since the countdown appears only then.
    if (c.countdown) prompts_.ExpectModal(c.countdown);
    if (c.stop) {
      QTest::mouseClick(window_->StopBtn, Qt::LeftButton);
      ASSERT_TRUE(ServeUntilIdle());
    } else {
      ASSERT_NO_FATAL_FAILURE(Finish());
    }
    EXPECT_EQ(power_.done, c.done);
    EXPECT_EQ(dm_.Adc->QueryValue(QStringLiteral("Select Count(*) from baby Where IsDL<>0")).toLongLong(), 0);
    const QString log = window_->LogMemo->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral(" : 程序执行完毕"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("\n程序起始于 ")));
    EXPECT_TRUE(log.contains(QStringLiteral("\n程序结束于 ")));
    // The picture folder named after the save file saw no picture and is gone.
    EXPECT_FALSE(QFileInfo::exists(HomePath(QStringLiteral("out/items"))));
    // The list is shown again after the run.
    EXPECT_GT(window_->Items().RowCount(), 0);
  }
}

// The limit list is loaded as the run starts, and a table that cannot be read stops the start;
// spare keys that cannot be freed at the end are reported once the run has ended, and the
// after-run action does not follow.
TEST_F(DownloadItemsTest, TheLimitListAtTheStartAndTheSpareKeysAtTheEnd) {
  ASSERT_NO_FATAL_FAILURE(StartWith(QStringLiteral("[UPDATAINFO]\r\nSoundTips=0\r\nFinishTask=4\r\nLapseTips=0\r\n")));
  const QString saveFile = HomePath(QStringLiteral("out/items.csv"));
  window_->SetSaveFile(saveFile);
  AddRows(1, saveFile);
  // An entry from an earlier run; after the press only the table's two entries remain, so the list
  // is reloaded rather than added to.
  AddMulLimitInfo(QStringLiteral("旧的"), QStringLiteral("x"), 1);  // an earlier run's
  // The backslash, braces and "™" check that names come through unchanged.
  dm_.Adc->Exec(QStringLiteral("Insert Into SetMulLimit (CatName, MulName, LimitNum) Values "
                               "('女装', '颜色', 3), ('男装\\{}', '尺码™', 5)"));
  // A spare pair marked in use; the trigger aborts every update of SetApp, so freeing spare pairs
  // at the end fails with the trigger's text.
  dm_.Adc->Exec(QStringLiteral("Insert Into SetApp (Appkey, AppSecret, IsUsed) Values ('k2', 's2', 2)"));
  dm_.Adc->Exec(QStringLiteral("CREATE TRIGGER keys_locked BEFORE UPDATE ON SetApp "
                               "BEGIN SELECT RAISE(ABORT, '备用参数表已锁定'); END"));
  Press();
  ASSERT_EQ(window_->RunMode(), 2);
  // Records come back in the table's insertion order.
  const auto limits = MulLimitList(LazyGet)->Records();
  ASSERT_EQ(limits.size(), 2u);
  EXPECT_EQ(limits[0].CatName, QStringLiteral("女装"));
  EXPECT_EQ(limits[1].CatName, QStringLiteral("男装\\{}"));
  EXPECT_EQ(limits[1].MulName, QStringLiteral("尺码™"));
  EXPECT_EQ(limits[1].LimitNum, 5);

  // Armed before Finish: the box about the spare pairs appears only once the run has ended.
  prompts_.ExpectMessageStarting(Caption(), PromptIcon::Information, QString(), PromptAnswer::Ok);
  ASSERT_NO_FATAL_FAILURE(Finish());
  EXPECT_EQ(prompts_.Pending(), 0);
  ASSERT_EQ(prompts_.Shown().size(), 1);
  EXPECT_TRUE(prompts_.Shown().first().contains(QStringLiteral("备用参数表已锁定"))) << prompts_.Shown().first().toStdString();
  EXPECT_EQ(window_->RunMode(), 0);
  EXPECT_TRUE(window_->LogMemo->toPlainText().contains(QStringLiteral(" : 程序执行完毕")));
  // With the spare pairs unfreed, the lock action does not run.
  EXPECT_TRUE(power_.done.isEmpty());

  // Freed keys: no box, and the after-run action follows.
  dm_.Adc->Exec(QStringLiteral("DROP TRIGGER keys_locked"));
  // File removed and row set back to pending so a second run can start without boxes.
  QFile::remove(saveFile);
  dm_.Adc->Exec(QStringLiteral("Update baby Set IsDL=0"));
  *run_.gate = false;
  Press();
  ASSERT_EQ(window_->RunMode(), 2);
  ASSERT_NO_FATAL_FAILURE(Finish());
  // No new box this time, and the lock action follows.
  EXPECT_EQ(prompts_.Shown().size(), 1);
  EXPECT_EQ(power_.done, QStringList{QStringLiteral("lock")});

  // A limit table that cannot be read: its message, and nothing starts or is written.
  dm_.Adc->Exec(QStringLiteral("ALTER TABLE SetMulLimit RENAME TO SetMulLimitGone"));
  // Removed so the check below shows the failed start wrote nothing.
  QFile::remove(saveFile);
  prompts_.ExpectMessageStarting(Caption(), PromptIcon::Information, QString(), PromptAnswer::Ok);
  Press();
  EXPECT_EQ(prompts_.Pending(), 0);
  ASSERT_EQ(prompts_.Shown().size(), 2);
  EXPECT_TRUE(prompts_.Shown().last().contains(QStringLiteral("SetMulLimit"))) << prompts_.Shown().last().toStdString();
  EXPECT_EQ(window_->RunMode(), 0);
  EXPECT_FALSE(QFileInfo::exists(saveFile));
  EXPECT_GT(window_->Items().RowCount(), 0);
  // Restored so later steps find the table.
  dm_.Adc->Exec(QStringLiteral("ALTER TABLE SetMulLimitGone RENAME TO SetMulLimit"));
}

// Stopped with items in flight: those go back to pending and the summary counts them as not
// downloaded, so its entries add up to the items the run set out with.
TEST_F(DownloadItemsTest, AStopCountsTheItemsInFlightAsNotDownloaded) {
  ASSERT_NO_FATAL_FAILURE(StartWith(QStringLiteral("[UPDATAINFO]\r\nSoundTips=0\r\nDBThreadNum=2\r\n")));
  // Shared between the procedure factory and each worker's lambda; it counts workers that have
  // reached their hold.
  auto holding = std::make_shared<std::atomic<int>>(0);
  SetItemProceduresForTests([this, holding](const QString&) {
    WorkerProcedures p = run_.ItemProcedures();
    // Each worker finishes one item (worker 1 writes it, worker 2 fails it), then holds the next.
    p.DownLoadDetail = [holding](TMyThread& worker) {
      DownloadState& run = worker.Run();
      {
        // Counters change under WorkerLock since both workers touch the same DownloadState.
        std::lock_guard<std::mutex> guard(run.WorkerLock);
        // Two per worker: the one it finishes and the one it then holds, four in all.
        run.ItemsStarted += 2;
        if (worker.ThreadNo == 1) {
          // Written: its line is in the save file.
          ++run.ItemsWritten;
          ++run.ItemsSaved;
        } else {
          // Counted in RunTotals[0], which the summary reports as the one failure.
          ++run.RunTotals[0];
        }
      }
      ++*holding;
      // The loop has no exit of its own; the worker leaves it only through PollBoundary once Stop
      // is pressed.
      for (;;) run.Control.PollBoundary(std::chrono::milliseconds(2));
    };
    return p;
  });
  const QString saveFile = HomePath(QStringLiteral("out/items.csv"));
  window_->SetSaveFile(saveFile);
  AddRows(7, saveFile);
  Press();
  ASSERT_EQ(window_->RunMode(), 2);
  // The stop is clicked only when both workers hold an item.
  ASSERT_TRUE(ServeUntil([&] { return holding->load() == 2; }));
  QTest::mouseClick(window_->StopBtn, Qt::LeftButton);
  ASSERT_TRUE(ServeUntilIdle());
  const QString log = window_->LogMemo->toPlainText();
  // 7 items: 1 written, 1 failed, 2 were in flight and 3 never started: 5 not downloaded.
  EXPECT_TRUE(log.contains(QStringLiteral(" : 程序执行完毕，共下载 2 个商品，成功 1 个，失败 1 个，未下载 5 个\n")))
      << log.toStdString();
  // No in-progress text is left on the log once the run has stopped.
  EXPECT_FALSE(log.contains(QStringLiteral("正在下载"))) << log.toStdString();
}

// Counts its calls, checks each is made with the pair k1/s1 and returns the answer the case set.
struct FakeKeyTester final : TopKeyTester {
  TopKeyResult answer;
  int calls = 0;
  TopKeyResult Test(const QString& key, const QString& secret) override {
    ++calls;
    EXPECT_EQ(key, QStringLiteral("k1"));
    EXPECT_EQ(secret, QStringLiteral("s1"));
    return answer;
  }
};

// The key test before an item run: only the Taobao site with the interface chosen tests the
// pair, once until it passes; a missing pair asks first, a failed one says what happens instead.
TEST_F(DownloadItemsTest, TheOpenPlatformKeyTest) {
  FakeKeyTester tester;
  SetTopKeyTesterForTests(&tester);
  ASSERT_NO_FATAL_FAILURE(StartWith(QStringLiteral("[UPDATAINFO]\r\nSoundTips=0\r\n")));
  const QString saveFile = HomePath(QStringLiteral("out/items.csv"));
  window_->SetSaveFile(saveFile);
  AddRows(1, saveFile);
  const QString question = QStringLiteral("新版增加了使用“淘宝官方接口”的方式下载宝贝属性");
  // An answer's first field is its code: 0 passes, while 27 and -1 fail.
  struct Case {
    const char* name;
    int site;
    bool interface;
    bool propsFile;
    QString key;
    TopKeyResult answer;
    bool spareKeys;
    std::optional<PromptAnswer> asked;  // the question about the missing pair and its answer
    bool runs;
    int tests;            // calls of the tester
    QString logLine;      // on the main log, when tested
    bool ready;
  } const cases[] = {
      {"Amazon never tests", SiteAmazon, true, true, QStringLiteral("k1"), {}, false, {}, true, 0, QString(), false},
      {"interface off", SiteTaobao, false, true, QStringLiteral("k1"), {}, false, {}, true, 0, QString(), false},
      {"no pair, props file: no opens the help", SiteTaobao, true, true, QString(), {}, false, PromptAnswer::No, false, 0,
       QString(), false},
      {"no pair, props file: cancel", SiteTaobao, true, true, QString(), {}, false, PromptAnswer::Cancel, false, 0,
       QString(), false},
      {"no pair, props file: yes runs", SiteTaobao, true, true, QString(), {}, false, PromptAnswer::Yes, true, 0,
       QString(), false},
      {"no pair, no props file: no", SiteTaobao, true, false, QString(), {}, false, PromptAnswer::No, false, 0,
       QString(), false},
      {"failed without spare pairs", SiteTaobao, true, false, QStringLiteral("k1"), {27, QStringLiteral("bad key"), {}, {}},
       false, {}, true, 1, QStringLiteral(" : 测试失败，继续下载的宝贝将没有属性"), false},
      {"failed, props file", SiteTaobao, true, true, QStringLiteral("k1"), {-1, QStringLiteral("timeout"), {}, {}}, false, {},
       true, 1, QStringLiteral(" : 测试失败，仍通过“下载属性文件方式”获取宝贝属性！"), false},
      {"failed with spare pairs", SiteTaobao, true, true, QStringLiteral("k1"), {27, QStringLiteral("bad key"), {}, {}},
       true, {}, true, 1, QStringLiteral(" : 测试失败，将使用“备用参数”"), true},
      {"passed", SiteTaobao, true, true, QStringLiteral("k1"), {0, {}, {}, {}}, false, {}, true, 1,
       QStringLiteral(" : 测试通过，将通过“使用淘宝官方接口方式”获取宝贝属性！"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Site and ready flag reset per case so a pass in an earlier case cannot skip this one's test.
    OverrideSiteCodeForTests(c.site);
    ClearTopAppReady();
    tester.calls = 0;
    tester.answer = c.answer;
    *run_.gate = false;
    // Emptied each case; only the spare-pair case puts a pair back, marked in use.
    dm_.Adc->Exec(QStringLiteral("Delete From SetApp"));
    if (c.spareKeys) dm_.Adc->Exec(QStringLiteral("Insert Into SetApp (Appkey, AppSecret, IsUsed) Values ('k2', 's2', 2)"));
    SettingsState state = *Settings().Snapshot();
    state.UPDATAINFO.Isproperty = true;
    state.UPDATAINFO.IsTbInterface = c.interface;
    state.UPDATAINFO.IsPropsFile = c.propsFile;
    state.TOPAPP.App_Key = c.key;
    // An empty key also empties the secret, which makes the "no pair" cases.
    state.TOPAPP.App_Secret = c.key.isEmpty() ? QString() : QStringLiteral("s1");
    Settings().Publish(state);
    QFile::remove(saveFile);
    // Only No with a props file opens the help address, one more than before the press.
    const int opened = int(prompts_.OpenedAddresses().size());
    // The question is armed only where the pair is missing.
    if (c.asked) prompts_.ExpectMessageStarting(window_->windowTitle(), PromptIcon::Question, question, *c.asked);
    Press();
    EXPECT_EQ(prompts_.Pending(), 0);
    EXPECT_EQ(tester.calls, c.tests);
    EXPECT_EQ(TopAppReady(), c.ready);
    EXPECT_EQ(window_->RunMode(), c.runs ? 2 : 0);
    EXPECT_EQ(int(prompts_.OpenedAddresses().size()), opened + (c.asked == PromptAnswer::No && c.propsFile ? 1 : 0));
    const QString log = window_->LogMemo->toPlainText();
    if (c.tests) {
      EXPECT_TRUE(log.contains(QStringLiteral(" : 正在测试App参数，请稍候...\n"))) << log.toStdString();
      EXPECT_TRUE(log.contains(c.logLine)) << log.toStdString();
      // The reason follows a failure that nothing stands in for.
      EXPECT_EQ(log.contains(QStringLiteral("当前使用App Key：k1")), !c.ready) << log.toStdString();
    }
    // The spare pair was inserted in use, yet a run with the platform starts with all pairs freed.
    if (c.spareKeys) {  // a run with the platform starts with every spare pair free
      EXPECT_EQ(dm_.Adc->QueryValue(QStringLiteral("Select Max(IsUsed) from SetApp")).toLongLong(), 0);
    }
    if (c.runs) {
      ASSERT_NO_FATAL_FAILURE(Finish());
    }
    // The ready flag was not cleared, so the second press must skip the tester.
    if (c.ready) {  // a passed pair is not tested again
      tester.calls = 0;
      *run_.gate = false;
      QFile::remove(saveFile);
      Press();
      EXPECT_EQ(tester.calls, 0);
      EXPECT_EQ(window_->RunMode(), 2);
      ASSERT_NO_FATAL_FAILURE(Finish());
    }
  }
}

TEST_F(DownloadItemsTest, TheFormatDialogAsksAboutV4AndSavesOnCancel) {
  ASSERT_NO_FATAL_FAILURE(StartWith(QString()));
  SettingsState state = *Settings().Snapshot();
  // Switched on so the press shows the format dialog before anything runs.
  state.WELCOME2.WelcomeNotice2 = true;
  Settings().Publish(state);
  prompts_.ExpectModal([&](QDialog& d) {
    auto& f = dynamic_cast<TWelcome2TipsFrm&>(d);
    ASSERT_EQ(f.VersionRG.size(), 4u);
    EXPECT_EQ(f.VersionRG[0]->text(), QStringLiteral("最新版本：淘宝助理V5.X版"));
    EXPECT_EQ(f.VersionRG[1]->text(), QStringLiteral("经典稳定版本：淘宝助理V4.X版"));
    prompts_.ExpectMessageStarting(f.windowTitle(), PromptIcon::Information, QStringLiteral("由于淘宝助理升级"), PromptAnswer::No);
    // No to the V4 question keeps V5 checked; Yes below switches to V4. Clicks land at x 8,
    // halfway down the button.
    QTest::mouseClick(f.VersionRG[1], Qt::LeftButton, {}, QPoint(8, f.VersionRG[1]->height() / 2));
    EXPECT_TRUE(f.VersionRG[0]->isChecked());
    prompts_.ExpectMessageStarting(f.windowTitle(), PromptIcon::Information, QStringLiteral("由于淘宝助理升级"), PromptAnswer::Yes);
    QTest::mouseClick(f.VersionRG[1], Qt::LeftButton, {}, QPoint(8, f.VersionRG[1]->height() / 2));
    EXPECT_TRUE(f.VersionRG[1]->isChecked());
    // Closing with Button2 saves the chosen format but starts no run.
    QTest::mouseClick(f.Button2, Qt::LeftButton);
  });
  Press();
  EXPECT_EQ(window_->RunMode(), 0);
  EXPECT_EQ(PackageKindToRadio(Settings().Snapshot()->OtherINFO.SaveDataType), 1);
  EXPECT_TRUE(SettingsText().contains(QStringLiteral("SaveDataType=") + QString::number(Settings().Snapshot()->OtherINFO.SaveDataType)));

  // The Paipai order puts the V4.X item third.
  OverrideSiteCodeForTests(SitePaipai);
  EXPECT_EQ(DataFormatItems().first(), QStringLiteral("拍拍助理2013系列数据格式"));
  // Under Paipai the list starts with the Paipai format and V4 is the third entry.
  EXPECT_EQ(V4FormatIndex(), 2);
  ClearSiteCodeOverride();
}

TEST_F(DownloadItemsTest, RestoringTheMinimisedFormatDialogKeepsTheFormatChosen) {
  ASSERT_NO_FATAL_FAILURE(StartWith(QString()));
  TWelcome2TipsFrm format;
  format.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&format));
  ASSERT_TRUE(format.VersionRG[0]->isChecked());
  // Picked before minimising, so the restore below must not reset the choice.
  QTest::mouseClick(format.VersionRG[2], Qt::LeftButton, {}, QPoint(8, format.VersionRG[2]->height() / 2));
  ASSERT_TRUE(format.VersionRG[2]->isChecked());
  format.showMinimized();
  EXPECT_TRUE(QTest::qWaitFor([&] { return bool(format.isMinimized()); })) << "format.isMinimized()";
  format.showNormal();
  EXPECT_TRUE(QTest::qWaitFor([&] { return bool(!format.isMinimized()); })) << "!format.isMinimized()";
  EXPECT_TRUE(format.VersionRG[2]->isChecked());
  format.hide();
}

// The dialogs of the two commands and a running item run's tabs fit their texts.
TEST_F(DownloadItemsTest, TheDialogsAndTheRunTabsFitTheirTexts) {
  ASSERT_NO_FATAL_FAILURE(StartWith(QStringLiteral("[UPDATAINFO]\r\nDBThreadNum=3\r\n")));
  // Shows the dialog, lets it lay out, requires no layout faults and saves its picture under the
  // given name.
  const auto check = [](QDialog& d, const char* picture) {
    d.show();
    QApplication::processEvents();
    EXPECT_EQ(LayoutFaults(&d).join(u'\n').toStdString(), "") << picture;
    Picture(&d, picture);
    d.hide();
  };
  TWelcomeTipsFrm welcome;
  check(welcome, "welcome_dialog");
  TWelcome2TipsFrm format;
  check(format, "format_dialog");
  TFinishTipsFrm finish(10, QStringLiteral("您预定的任务[锁定计算机]将会在"));
  check(finish, "countdown_dialog");
  // Stopped so the countdown does not run on after the check.
  finish.Timer->stop();

  const QString saveFile = HomePath(QStringLiteral("out/items.csv"));
  window_->SetSaveFile(saveFile);
  AddRows(5, saveFile);
  // A fixed size so the picture of the run tabs is the same on every run.
  window_->resize(900, 640);
  Press();
  ASSERT_EQ(window_->RunMode(), 2);
  // Three threads and five rows: one first tab plus three worker tabs.
  ASSERT_EQ(window_->InfoPGC->count(), 4);
  // The workers' start reports add the "..." of a running tab; these step without reports.
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(window_->InfoPGC->tabText(i).startsWith(QStringLiteral("线程 %1").arg(i)));
  QApplication::processEvents();
  Picture(window_.get(), "item_run_tabs");
  ASSERT_NO_FATAL_FAILURE(Finish());
}

}  // namespace
}  // namespace velmora::ui

// Pause, continue and stop of synthetic runs driven by clicks and mnemonics: the controls of
// every run mode against the mode table, the notices in the main log and every worker tab, one
// end handling per run, and no deadlock while workers call into the GUI thread.
#include "tests/ui/main/window_fixture.h"
#include "runtime/worker/item_store.h"
#include "tests/support/event_wait.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace velmora::ui {
namespace {

// The controls as the user sees them, in the order of the mode table's columns.
struct Controls {
  bool downloadMode, downList, add, clear, downItems, runButtons, saveReadOnly, keyReadOnly, gridCommands;
  bool operator==(const Controls&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Controls& c) {
  return out << c.downloadMode << c.downList << c.add << c.clear << c.downItems << c.runButtons << c.saveReadOnly
             << c.keyReadOnly << c.gridCommands;
}

Controls Read(const TMainFrm& w) {
  EXPECT_EQ(w.PauseBtn->isEnabled(), w.StopBtn->isEnabled());
  EXPECT_EQ(w.DeleteSelectedItem->isEnabled(), w.DuplicateByNameItem->isEnabled());
  EXPECT_EQ(w.DeleteSelectedItem->isEnabled(), w.DuplicateByLinkItem->isEnabled());
  return {w.Chk_DownloadMode->isEnabled(), w.DownListBtn->isEnabled(), w.AddBtn->isEnabled(),
          w.ClearBtn->isEnabled(),        w.DownBabyBtn->isEnabled(), w.PauseBtn->isEnabled(),
          w.EdtSaveFile->isReadOnly(),    w.KeyEdt->isReadOnly(),     w.DeleteSelectedItem->isEnabled()};
}

//                                   mode run  add  clr  items run  save key  grid
constexpr Controls kIdle           {true, true, true, true, true, false, false, false, true};
constexpr Controls kListRun        {false, false, false, false, false, true, true, false, false};
constexpr Controls kListPaused     {false, false, true, true, false, true, true, false, true};
constexpr Controls kItemRun        {true, false, false, false, false, true, true, true, false};
constexpr Controls kItemPaused     {true, false, true, true, false, true, true, true, true};

class RunControlTest : public WindowTest {
 protected:
  void SetUp() override {
    WriteSettings(QStringLiteral("[CLOSEINFO]\r\nnoticeagain=0\r\n"));
    ASSERT_TRUE(Start());
  }
  // A mnemonic clicks its button the way a key press does: the button takes the focus, then,
  // once that has settled, shows its short press and clicks when it comes up again.
  void Press(int key) {
    QTest::keyClick(window_.get(), Qt::Key(key), Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_TRUE(ServeUntil([this] {
      for (const QAbstractButton* button : window_->findChildren<QAbstractButton*>())
        if (button->isDown()) return false;
      return true;
    }));
  }
  int Lines(const QPlainTextEdit* memo, const QString& text) const {
    return int(memo->toPlainText().count(text));
  }
  std::vector<QPlainTextEdit*> TabMemos() const {
    std::vector<QPlainTextEdit*> memos;
    for (int i = 1; i < window_->InfoPGC->count(); ++i)
      memos.push_back(window_->InfoPGC->widget(i)->findChild<QPlainTextEdit*>());
    return memos;
  }
};

TEST_F(RunControlTest, AListRunThroughEveryModeByMnemonics) {
  EXPECT_EQ(Read(*window_), kIdle);
  SyntheticRun run;
  ASSERT_NO_FATAL_FAILURE(StartListRun(run));
  const QDateTime started = window_->RunStartTime();
  EXPECT_EQ(Read(*window_), kListRun);

  Press(Qt::Key_P);
  EXPECT_EQ(Read(*window_), kListPaused);
  EXPECT_EQ(window_->PauseBtn->text(), QStringLiteral("&H继续"));
  EXPECT_EQ(window_->PauseTag(), 1);
  EXPECT_EQ(window_->RunMode(), 1);
  ASSERT_TRUE(window_->Runs().Run()->Control.WaitUntilHeld(1, std::chrono::seconds(20)));
  const int callsWhilePaused = *run.guiCalls;
  ASSERT_TRUE(ServePosted());
  EXPECT_EQ(*run.guiCalls, callsWhilePaused);
  // The pause notice, then "成功".
  EXPECT_EQ(Lines(window_->LogMemo, QStringLiteral("  正在暂停程序...")), 1);
  EXPECT_EQ(Lines(window_->LogMemo, QStringLiteral(" : 成功...")), 1);

  // The continue's start time must differ from the run's.
  ASSERT_TRUE(ServeUntil([&] { return QDateTime::currentDateTime() > started; }));
  Press(Qt::Key_H);
  EXPECT_EQ(Read(*window_), kListRun);
  EXPECT_EQ(window_->PauseBtn->text(), QStringLiteral("&P暂停"));
  EXPECT_EQ(Lines(window_->LogMemo, QStringLiteral("  正在恢复程序...")), 1);
  EXPECT_GT(window_->RunStartTime(), started);  // the start of the last continue
  ASSERT_TRUE(ServeUntil([&] { return *run.guiCalls > callsWhilePaused; }));

  Press(Qt::Key_S);
  EXPECT_EQ(Lines(window_->LogMemo, QStringLiteral("  正在终止程序...")), 1);
  ASSERT_TRUE(ServeUntilIdle());
  EXPECT_EQ(window_->EndHandlings(), 1);
  EXPECT_EQ(Lines(window_->LogMemo, QStringLiteral(" : 成功...")), 2);
  EXPECT_EQ(Read(*window_), kIdle);
  EXPECT_EQ(window_->PauseBtn->text(), QStringLiteral("&P暂停"));
}

TEST_F(RunControlTest, AnItemRunPausedByClickShowsTheNoticesInEveryTabAndStopsWhilePaused) {
  SyntheticRun run;
  ASSERT_NO_FATAL_FAILURE(StartItemRun(run, 2));
  ASSERT_EQ(window_->InfoPGC->count(), 3);
  EXPECT_EQ(window_->InfoPGC->tabText(1), QStringLiteral("线程 1"));
  EXPECT_EQ(window_->InfoPGC->tabText(2), QStringLiteral("线程 2"));
  EXPECT_EQ(Read(*window_), kItemRun);

  QTest::mouseClick(window_->PauseBtn, Qt::LeftButton);
  EXPECT_EQ(Read(*window_), kItemPaused);
  for (QPlainTextEdit* memo : TabMemos()) {
    EXPECT_EQ(Lines(memo, QStringLiteral("  正在暂停程序...")), 1);
    EXPECT_EQ(Lines(memo, QStringLiteral(" : 成功...")), 1);
  }
  EXPECT_EQ(Lines(window_->LogMemo, QStringLiteral("  正在暂停程序...")), 1);

  QTest::mouseClick(window_->PauseBtn, Qt::LeftButton);
  EXPECT_EQ(Read(*window_), kItemRun);
  EXPECT_EQ(window_->InfoPGC->tabText(1), QStringLiteral("线程 1..."));
  for (QPlainTextEdit* memo : TabMemos()) EXPECT_EQ(Lines(memo, QStringLiteral(" : 正在恢复程序...")), 1);
  EXPECT_EQ(Lines(window_->LogMemo, QStringLiteral(" : 正在恢复程序...")), 1);

  // Pause again, then stop without a continue: the run ends once, its tabs lose their "...".
  QTest::mouseClick(window_->PauseBtn, Qt::LeftButton);
  EXPECT_EQ(window_->InfoPGC->tabText(1), QStringLiteral("线程 1"));
  QTest::mouseClick(window_->StopBtn, Qt::LeftButton);
  for (QPlainTextEdit* memo : TabMemos()) EXPECT_EQ(Lines(memo, QStringLiteral("  正在终止程序...")), 1);
  ASSERT_TRUE(ServeUntilIdle());
  EXPECT_EQ(window_->EndHandlings(), 1);
  EXPECT_EQ(Read(*window_), kIdle);
  for (QPlainTextEdit* memo : TabMemos()) EXPECT_EQ(Lines(memo, QStringLiteral(" : 成功...")), 3);
  EXPECT_TRUE(window_->Runs().Run()->WaitUntilNoWorkerRuns(std::chrono::seconds(20)));
}

TEST_F(RunControlTest, RunsThatEndOnTheirOwnAndLateOrForeignMessagesChangeNothingMore) {
  SyntheticRun run;
  ASSERT_NO_FATAL_FAILURE(StartItemRun(run, 3));
  ASSERT_TRUE(ServeUntil([&] { return *run.guiCalls > 10; }));
  run.Finish();
  ASSERT_TRUE(ServeUntilIdle());
  EXPECT_EQ(window_->EndHandlings(), 1);
  EXPECT_EQ(Lines(window_->LogMemo, QStringLiteral(" : 成功...")), 0);  // no stop, no stop notice

  // A second end of the same run, or messages the window has no handler for, change nothing.
  RunResult late;
  late.kind = RunKind::Items;
  emit window_->Runs().Finished(late);
  for (int type = 1028; type <= 1036; ++type) {
    QCoreApplication::postEvent(window_.get(), new QEvent(QEvent::Type(type)));
    QCoreApplication::postEvent(&window_->Runs(), new QEvent(QEvent::Type(type)));
  }
  QApplication::processEvents();
  EXPECT_EQ(window_->EndHandlings(), 1);
  EXPECT_EQ(window_->RunMode(), 0);
  EXPECT_EQ(Read(*window_), kIdle);

  // The next run after it is handled as its own.
  SyntheticRun next;
  ASSERT_NO_FATAL_FAILURE(StartListRun(next));
  QTest::mouseClick(window_->StopBtn, Qt::LeftButton);
  QTest::mouseClick(window_->StopBtn, Qt::LeftButton);  // disabled? either way, stopped once
  ASSERT_TRUE(ServeUntilIdle());
  EXPECT_EQ(window_->EndHandlings(), 2);
  EXPECT_EQ(Lines(window_->LogMemo, QStringLiteral("  正在终止程序...")), 1);
}

TEST_F(RunControlTest, PauseAndStopWithoutARunDoNothing) {
  window_->PauseOrResume();
  window_->StopDownload();
  QApplication::processEvents();
  EXPECT_EQ(Read(*window_), kIdle);
  EXPECT_EQ(window_->EndHandlings(), 0);
  EXPECT_EQ(window_->LogMemo->toPlainText(), QString());
}

}  // namespace
}  // namespace velmora::ui

namespace velmora::ui {
namespace {

// What a run shows reaches the window: log lines in the main log and the worker's tab, the
// address text, the error box with the window's caption, and the merged grid refresh.
TEST_F(RunControlTest, TheWindowShowsWhatItsRunsReport) {
  QString error;
  ASSERT_GT(AddListRow(*dm_.Adc, QStringLiteral("新商品"), QStringLiteral("3"), QStringLiteral("http://a/9"),
                       window_->SaveFileText(), error),
            0);
  EXPECT_EQ(window_->Items().RowCount(), 0);  // not yet requeried
  prompts_.ExpectMessage(Caption(), PromptIcon::Error, QStringLiteral("出错了"), PromptAnswer::Ok);
  SyntheticRun run;
  const QString saveFile = HomePath(QStringLiteral("out/items.csv"));
  ASSERT_NO_FATAL_FAILURE(WriteBytes(saveFile, QByteArray()));
  WorkerProcedures procedures = run.ItemProcedures();
  procedures.DownLoadDetail = [](TMyThread& worker) {
    if (worker.ThreadNo != 1) return;
    worker.CurrentUrl = QStringLiteral("http://a/9");
    worker.RowItemName = QStringLiteral("新商品");
    worker.State = std::int32_t(StateCode::DownloadingItem);
    SyncLogMemoAdd(worker);
    SyncSetAddress(worker);
    worker.ErrorText = QStringLiteral("出错了");
    SyncShowError(worker);
    SyncRefreshGrid(worker);
  };
  ASSERT_NO_FATAL_FAILURE(StartItemRunOf(procedures, saveFile, 2));
  ASSERT_TRUE(ServeUntilIdle());
  EXPECT_FALSE(window_->LogMemo->toPlainText().isEmpty());
  const std::vector<QPlainTextEdit*> tabs = TabMemos();
  ASSERT_EQ(tabs.size(), 2u);
  EXPECT_TRUE(tabs[0]->toPlainText().contains(QStringLiteral("新商品"))) << tabs[0]->toPlainText().toStdString();
  EXPECT_EQ(window_->AddressCmb->currentText(), QStringLiteral("http://a/9"));
  EXPECT_EQ(window_->Items().RowCount(), 1);
  EXPECT_EQ(window_->Items().FooterText(), QStringLiteral("商品总数：1"));
}

}  // namespace
}  // namespace velmora::ui

namespace velmora::ui {
namespace {

TEST_F(RunControlTest, AStopClickedWhileAWorkerWaitsInAGuiCallEndsTheRun) {
  SyntheticRun run;
  WorkerProcedures procedures = run.ListProcedures();
  TMainFrm* window = window_.get();
  procedures.DownFirstPage = [window](TMyThread& worker) {
    for (int step = 0;; ++step) {
      worker.Run().Control.PollBoundary(std::chrono::milliseconds(1));
      // The click comes while this worker waits for the GUI thread to run the call.
      worker.Run().Bridge().Call([window, step] {
        if (step == 20) QTest::mouseClick(window->StopBtn, Qt::LeftButton);
      });
    }
  };
  ASSERT_TRUE(window_->Runs().StartListRunWith(procedures, QStringLiteral("http://127.0.0.1/list"),
                                               window_->SaveFileText()));
  window_->SetUiState(1);
  ASSERT_TRUE(ServeUntilIdle());
  EXPECT_EQ(window_->EndHandlings(), 1);
  EXPECT_TRUE(window_->Runs().Run()->WaitUntilNoWorkerRuns(std::chrono::seconds(20)));
}

TEST_F(RunControlTest, AStoppedItemRunLosesNoLineTheWorkersHandedOver) {
  SyntheticRun run;
  const QString saveFile = HomePath(QStringLiteral("out/items.csv"));
  ASSERT_NO_FATAL_FAILURE(WriteBytes(saveFile, QByteArray()));
  WorkerProcedures procedures = run.ItemProcedures();
  procedures.DownLoadDetail = [](TMyThread& worker) {
    for (;;) {
      worker.Run().Control.PollBoundary(std::chrono::milliseconds(1));
      worker.Run().AppendOutputLine(worker, QStringLiteral("行#\r\n"));
    }
  };
  ASSERT_NO_FATAL_FAILURE(StartItemRunOf(procedures, saveFile, 3));
  const std::shared_ptr<DownloadState> state = window_->Runs().Run();
  ASSERT_TRUE(ServeUntil([&] {
    std::lock_guard<std::mutex> guard(state->WorkerLock);
    return state->ItemsWritten > 200;
  }));
  QTest::mouseClick(window_->StopBtn, Qt::LeftButton);
  ASSERT_TRUE(ServeUntilIdle());
  ASSERT_TRUE(state->WaitUntilNoWorkerRuns(std::chrono::seconds(20)));
  int written = 0;
  {
    std::lock_guard<std::mutex> guard(state->WorkerLock);
    written = state->ItemsWritten;
  }
  const QByteArray bytes = ReadBytes(saveFile);
  const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
  EXPECT_EQ(text.count(QStringLiteral("行#")), written);
}

TEST_F(RunControlTest, WithoutRealTimeDisplayPauseShowsTheTableAndContinueClosesItAgain) {
  WriteSettings(QStringLiteral("[UPDATAINFO]\r\nRealTimeDisplay=0\r\n[CLOSEINFO]\r\nnoticeagain=0\r\n"));
  window_.reset();
  dm_.Close();
  ASSERT_TRUE(Start());
  SyntheticRun run;
  ASSERT_NO_FATAL_FAILURE(StartListRun(run));
  window_->Items().Close();
  QString error;
  ASSERT_GT(AddListRow(*dm_.Adc, QStringLiteral("甲"), QStringLiteral("1"), QStringLiteral("http://a/1"),
                       window_->SaveFileText(), error),
            0);
  QTest::mouseClick(window_->PauseBtn, Qt::LeftButton);
  EXPECT_EQ(window_->Items().RowCount(), 1);
  QTest::mouseClick(window_->PauseBtn, Qt::LeftButton);
  EXPECT_EQ(window_->Items().RowCount(), 0);
  QTest::mouseClick(window_->StopBtn, Qt::LeftButton);
  ASSERT_TRUE(ServeUntilIdle());
}

}  // namespace
}  // namespace velmora::ui

namespace velmora::ui {
namespace {

TEST_F(RunControlTest, RunLinesAndTheWindowsOwnNoticesKeepTheirOrderAndEveryLine) {
  RunView& view = window_->RunDisplay();
  view.OpenWorkerTabs(2);
  StateLogLines lines;
  for (int i = 1; i <= 3; ++i) {
    lines.main = QStringLiteral("第%1行\r\n").arg(i);
    lines.tab = QStringLiteral("线程行%1").arg(i);
    view.AddLogLines(LogOrigin{2, 5}, lines);
  }
  window_->ShowRunNotice(7);
  const QStringList main = window_->LogMemo->toPlainText().split(u'\n');
  // Each line's own line break leaves an empty line after it.
  ASSERT_EQ(main.size(), 7);
  EXPECT_EQ(main.mid(0, 6), (QStringList{"第1行", "", "第2行", "", "第3行", ""}));
  EXPECT_TRUE(main[6].endsWith(QStringLiteral("  正在终止程序...")));
  const QStringList tab = TabMemos()[1]->toPlainText().split(u'\n');
  ASSERT_EQ(tab.size(), 4);
  EXPECT_EQ(tab[0], QStringLiteral("线程行1"));
  EXPECT_TRUE(TabMemos()[0]->toPlainText().endsWith(QStringLiteral("  正在终止程序...")));
  EXPECT_EQ(TabMemos()[0]->toPlainText().count(u'\n'), 0);
}

}  // namespace
}  // namespace velmora::ui

namespace velmora::ui {
namespace {

TEST_F(RunControlTest, ContinuingAnItemRunCountsTheRowsAddedWhilePaused) {
  SyntheticRun run;
  ASSERT_NO_FATAL_FAILURE(StartItemRun(run, 2));
  QTest::mouseClick(window_->PauseBtn, Qt::LeftButton);
  QStringList links;
  for (int i = 0; i < 6; ++i) links << QStringLiteral("http://a/%1").arg(i);
  QString error;
  ASSERT_GT(AddListRows(*dm_.Adc, QStringLiteral("加的"), window_->SaveFileText(), links, error), 0);
  // Clicks on the buttons a paused item run allows.
  EXPECT_TRUE(window_->AddBtn->isEnabled());
  EXPECT_TRUE(window_->ClearBtn->isEnabled());
  QTest::mouseClick(window_->PauseBtn, Qt::LeftButton);
  {
    std::lock_guard<std::mutex> guard(window_->Runs().Run()->WorkerLock);
    EXPECT_EQ(window_->Runs().Run()->PendingItemCount, 6);
  }
  QTest::mouseClick(window_->StopBtn, Qt::LeftButton);
  ASSERT_TRUE(ServeUntilIdle());
}

}  // namespace
}  // namespace velmora::ui

namespace velmora::ui {
namespace {

// A row an item worker claims is light blue in the list while the run holds it, and in the
// list's own colours once the run's end has released it.
TEST_F(RunControlTest, AClaimedRowIsLightBlueDuringTheRunAndNormalAfter) {
  const QString saveFile = HomePath(QStringLiteral("out/items.csv"));
  window_->SetSaveFile(saveFile);
  QString error;
  for (const char* name : {"甲", "乙", "丙"})
    ASSERT_GT(AddListRow(*dm_.Adc, QString::fromUtf8(name), QStringLiteral("3"), QStringLiteral("http://a/1"), saveFile,
                         error),
              0);
  ItemListView& list = window_->Items();
  list.Requery(0, false);
  ASSERT_EQ(list.RowCount(), 3);
  const QString blue = ItemListView::ClaimedRowColor().name();
  auto colourAt = [&list](int shownRow) {
    const QImage image = list.grab().toImage();
    const QRect r = list.CellRect(list.IndicatorOffset(), shownRow + list.TitleOffset()).translated(list.viewport()->pos());
    return image.pixelColor(r.right() - 4, r.center().y()).name();
  };

  SyntheticRun run;
  WorkerProcedures procedures = run.ItemProcedures();
  procedures.DownLoadDetail = [gate = run.gate](TMyThread& worker) {
    if (worker.ThreadNo != 1) return;
    if (worker.Run().Store()->ClaimNextItem(worker, QString()) != 0) return;
    SyncRefreshGrid(worker);
    while (!gate->load()) worker.Run().Control.PollBoundary(std::chrono::milliseconds(2));
  };
  ASSERT_NO_FATAL_FAILURE(WriteBytes(saveFile, QByteArray()));
  ASSERT_NO_FATAL_FAILURE(StartItemRunOf(procedures, saveFile, 1));
  // The first row is claimed; the current row is another so that its highlight is not in the way.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                    list.CellRect(list.IndicatorOffset(), 2 + list.TitleOffset()).center());
  EXPECT_TRUE(ServeUntil([&] { return colourAt(0) == blue; })) << colourAt(0).toStdString();
  EXPECT_NE(colourAt(1), blue);
  run.Finish();
  ASSERT_TRUE(ServeUntilIdle());
  QApplication::processEvents();
  EXPECT_NE(colourAt(0), blue);
}

}  // namespace
}  // namespace velmora::ui

// The main window: the address and keyword boxes, the item list, the logs with one tab per item
// worker, the save-file box and the run buttons, and the options page. This unit covers how the
// window comes up and goes down, the run modes and the pause, continue and stop commands; the
// window is also the RunView through which a run shows what it does.
#pragma once

#include <QDateTime>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QDialog;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
namespace velmora { class RunController; }
namespace velmora { class RunView; }
namespace velmora { class BackgroundRelabel; }
namespace velmora { struct RunResult; }

namespace velmora::ui {

class ItemListView;
class OptionsPage;
class TDm;
class WindowCommands;
class WindowRunView;

class TMainFrm final : public QMainWindow {
  Q_OBJECT

 public:
  explicit TMainFrm(TDm& dm, QWidget* parent = nullptr);
  // FreeMainWindowObjects: a run still going is stopped, the process-wide lists are freed.
  ~TMainFrm() override;
  TMainFrm(const TMainFrm&) = delete;
  TMainFrm& operator=(const TMainFrm&) = delete;

  // The start-up steps of the window; false when one failed and was reported, and the program
  // is to end without showing it. Once the settings are read, the move of every row to the save
  // file begins beside the last steps, which wait for it in its place.
  // With rowsAfterFirstPaint, a move beside that resets no claim is waited for once the list
  // has painted: every row it read before the move shows as the move leaves it.
  bool CreateMainWindow(bool rowsAfterFirstPaint = false);
  // The start's last steps left for after the list's first paint, done now (nothing when none
  // are left); a failure is reported as the start's and ends the event loop with 1.
  void FinishStartRows();
  bool SettingsToControls();
  void RestoreDefaultSettings();

  // The options page's handlers that reach the window: the question on leaving the page, the
  // "单页下载" confirmation and the rows re-filed when the save file changes.
  void DownloadPGCChanging(int index);
  void ConfirmSinglePageMode(bool checked);
  void OnSaveFileChanged();
  // The save file's folder remembered as the description-image folders that follow it.
  void RememberDescImageFolder(const QString& saveFile);

  // The reporters: true when they reported a failure.
  bool ReportStepFailure(bool succeeded, bool endProgram);
  bool ReportDatabaseFailure(bool succeeded);
  bool ReportSettingsFailure(bool succeeded);
  // A reporter ended the program.
  bool ProgramEnded() const { return programEnded_; }

  // Run modes: 0 idle, 1 list run, 2 item run, 3 and 4 those runs paused.
  void SetUiState(int mode, bool keepRunButtons = false);
  void PauseOrResume();
  // Asks the run to end and returns; the end handling runs once its last worker has ended.
  void StopDownload();
  void ShowRunNotice(int code);

  QString SaveFileText();
  QString KeywordText();
  void SetSaveFile(const QString& text);
  // SAVEFILE.SaveFilePath's folder + "csv" + MMddHHmm of now + ".csv".
  static QString DefaultSaveFile();

  // The list and item runs have started through Runs(): the window enters mode 1 or 2.
  int RunMode() const { return runMode_; }
  int PauseTag() const { return pauseTag_; }
  int CloseStopGuard() const { return closeStopGuard_; }
  // The stop command has asked the run to end; its end handling is still to come.
  bool StopRequested() const { return stopRequested_; }
  QDateTime RunStartTime() const { return runStartTime_; }
  // How many run ends the window has handled.
  int EndHandlings() const { return endHandlings_; }
  RunController& Runs() { return *runs_; }
  // What the window's runs show their progress through.
  RunView& RunDisplay();
  ItemListView& Items() { return *items_; }
  // The window's commands beside the runs: menus, list commands, openers and the tray.
  WindowCommands& Commands() { return *commands_; }
  QString ErrorText() const { return FErrorText; }
  void SetErrorText(const QString& text) { FErrorText = text; }
  TDm& Dm() { return dm_; }

  // Controls, named as in the form file.
  QComboBox* AddressCmb;
  QCheckBox* Chk_DownloadMode;
  QLineEdit* KeyEdt;
  QPushButton* DownListBtn;
  QPushButton* AddBtn;
  QPushButton* ClearBtn;
  QTabWidget* DownloadPGC;
  QTabWidget* InfoPGC;
  QPlainTextEdit* LogMemo;
  QLineEdit* EdtSaveFile;
  QPushButton* VisBtn;
  QPushButton* DownBabyBtn;
  QPushButton* PauseBtn;
  QPushButton* StopBtn;
  QPushButton* MinBtn;
  QPushButton* CloseBtn;
  QMenu* GridPM;
  QAction* DeleteSelectedItem;
  QAction* DuplicateByNameItem;
  QAction* DuplicateByLinkItem;
  OptionsPage* Options;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void customEvent(QEvent* event) override;

 private:
  friend class WindowRunView;
  void BuildControls();
  // The last steps of the start: every row a pending row of the save file, then the list on
  // its rows; beside relabel when it is for this save file.
  void AssignRowsAndBuildGridQuery(BackgroundRelabel* relabel, bool rowsAfterFirstPaint);
  // What follows the move: catching up on rows filed elsewhere, or the list read anew.
  void FinishRowAssignment(BackgroundRelabel* relabel, bool beside);
  // The start's move has committed (noted for the list's read): rows read ahead that no read has
  // taken yet are read again.
  void ReadRowsAheadAgain();
  void RunFinished(const RunResult& result);
  // The end handlers of the list and item commands; idle until they are filled.
  void OnListFinished(const RunResult& result);
  void OnItemsFinished(const RunResult& result);
  void MinimizeToTray();
  // Continuing an item run: its total grows by the rows added while it was paused.
  void RaisePendingItemCount();
  void SaveCloseSettings();
  // Memos of every page of InfoPGC, last page first.
  std::vector<QPlainTextEdit*> AllMemos() const;
  void OpenWorkerTabs(int count);
  // A run's log lines are appended in batches: one append per memo and flush, so a busy run
  // never spends the GUI thread on one layout pass per line. Whatever the window writes
  // itself flushes the waiting lines first, so the order stays.
  void QueueLine(QPlainTextEdit* memo, const QString& text);
  void FlushLogLines();
  QPlainTextEdit* WorkerMemo(int threadNo) const;

  TDm& dm_;
  std::shared_ptr<WindowRunView> view_;
  RunController* runs_;
  ItemListView* items_;
  QString FErrorText;
  QString FSaveFile;
  QString FKeywords;
  bool FControlsLoaded = false;
  bool programEnded_ = false;
  // The move beside the start, waited for after the list's first paint.
  BackgroundRelabel* rowsPending_ = nullptr;
  bool rowsFinishPosted_ = false;
  // The move told this thread of its commit; and it had when the list read its rows at the start,
  // which are then the moved rows, claims reset.
  bool moveCommitted_ = false;
  bool rowsReadAfterMove_ = false;
  // The rows' move failed after the window showed: the program is ending with 1.
  bool startFailed_ = false;
  int runMode_ = 0;
  int pauseTag_ = 0;
  int closeStopGuard_ = 1;
  bool stopRequested_ = false;
  bool closeAfterEnd_ = false;
  int endHandlings_ = 0;
  QDateTime runStartTime_;
  std::vector<QPlainTextEdit*> workerMemos_;
  std::vector<std::pair<QPlainTextEdit*, QStringList>> pendingLines_;
  QTimer* flushTimer_;
  int shownPage_ = 0;
  // Owned here, not through Qt's parent: it watches the window's events, so it goes first when
  // the window is destroyed, before any of the window's members.
  std::unique_ptr<WindowCommands> commands_;
};

}  // namespace velmora::ui

// The main window's start-up and shutdown, its run modes and run commands, and the RunView of
// its runs. Every handler here is an error boundary.
#include "ui/main/main_form.h"

#include "data/item_grid_query.h"
#include "engine/runs/run_controller.h"
#include "runtime/worker/gui_bridge.h"
#include "runtime/worker/item_store.h"
#include "runtime/worker/log_lines.h"
#include "runtime/worker/run_state.h"
#include "runtime/worker/run_view.h"
#include "foundation/core/files.h"
#include "foundation/global_lists.h"
#include "foundation/settings/settings_store.h"
#include "foundation/site.h"
#include "foundation/store/item_database.h"
#include "foundation/store/item_rows.h"
#include "foundation/store/sql_connection.h"
#include "foundation/text/format.h"
#include "grid/base/edits/number_edit.h"
#include "grid/base/tools/popup_menu.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/prompt_service.h"
#include "ui/controls/push_button_keys.h"
#include "ui/main/data_module.h"
#include "ui/main/download_items.h"
#include "ui/main/download_list.h"
#include "ui/main/item_list.h"
#include "ui/main/program_start.h"
#include "ui/main/tips_form.h"
#include "ui/main/tray_icon.h"
#include "ui/main/ui_state_table.h"
#include "ui/main/window_commands.h"
#include "ui/options/options_page.h"
#include "ui/options/sound_player.h"
#include "grid/base/tools/text_memo.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdio>

namespace velmora::ui {

namespace {

const QString kRetryText = QStringLiteral("请重试该功能，如果仍然出现该问题，请联系我们协助解决！");
const QString kRunning = QStringLiteral("...");

QString NowText() { return TimeText(QTime::currentTime()); }

QString WithoutLineEnd(QString text) {
  while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) text.chop(1);
  return text;
}

void AppendLine(QPlainTextEdit* memo, const QString& text) { memo->appendPlainText(WithoutLineEnd(text)); }

// How long a run's log lines may wait to be appended together.
constexpr int kLogFlushMs = 40;

// The notices of the run commands: which memos get the line, its text after the time, and what
// happens to the thread tabs' captions.
struct RunNotice {
  int code;
  bool everyMemo;  // otherwise the main log only
  const char16_t* text;
  int captions;  // 0 unchanged, -1 "..." removed, 1 "..." appended
};
constexpr RunNotice kRunNotices[] = {
    {0, true, u" : 成功...", 0},
    {3, false, u"  正在暂停程序...", 0},
    {4, true, u"  正在暂停程序...", -1},
    {5, true, u" : 正在恢复程序...", 1},
    {6, false, u"  正在恢复程序...", 0},
    {7, true, u"  正在终止程序...", 0},
    {8, false, u"  正在终止程序...", 0},
};

}  // namespace

// What a run shows, shown in the window while it lives.
class WindowRunView final : public RunView {
 public:
  explicit WindowRunView(TMainFrm& window) : window_(&window) {}

  void AddLogLines(const LogOrigin& origin, const StateLogLines& lines) override {
    if (!window_) return;
    if (!lines.main.isEmpty()) window_->QueueLine(window_->LogMemo, lines.main);
    const int tab = origin.threadNo;
    if (QPlainTextEdit* memo = window_->WorkerMemo(tab)) {
      if (!lines.tab.isEmpty()) window_->QueueLine(memo, lines.tab);
      if (!lines.caption.isEmpty()) window_->InfoPGC->setTabText(tab, lines.caption);
    }
  }
  void OpenWorkerTabs(int count) override {
    if (window_) window_->OpenWorkerTabs(count);
  }
  void RefreshGrid(int rowId) override {
    if (window_) window_->items_->Requery(rowId, false);
  }
  void CloseGridQuery() override {
    if (window_) window_->items_->Close();
  }
  void ShowErrorBox(const QString& text) override {
    if (window_) ErrorBox(window_, window_->windowTitle(), text);
  }
  void SetAddressText(const QString& url) override {
    if (window_) window_->AddressCmb->setEditText(url);
  }

 private:
  QPointer<TMainFrm> window_;
};

TMainFrm::TMainFrm(TDm& dm, QWidget* parent) : QMainWindow(parent), dm_(dm), flushTimer_(new QTimer(this)) {
  // A new window tests the open-platform key again before its first item run.
  ClearTopAppReady();
  BuildControls();
  flushTimer_->setSingleShot(true);
  flushTimer_->setInterval(kLogFlushMs);
  connect(flushTimer_, &QTimer::timeout, this, &TMainFrm::FlushLogLines);
  view_ = std::make_shared<WindowRunView>(*this);
  runs_ = new RunController(view_, this, std::make_shared<ItemStoreGateway>(ItemDatabasePath()), nullptr, this);
  connect(runs_, &RunController::Finished, this, &TMainFrm::RunFinished);
  connect(DownListBtn, &QPushButton::clicked, this, [this] { DownloadList(*this); });
  connect(DownBabyBtn, &QPushButton::clicked, this, [this] { DownloadItems(*this); });
  connect(PauseBtn, &QPushButton::clicked, this, &TMainFrm::PauseOrResume);
  connect(StopBtn, &QPushButton::clicked, this, &TMainFrm::StopDownload);
  connect(CloseBtn, &QPushButton::clicked, this, &QWidget::close);
  connect(MinBtn, &QPushButton::clicked, this, &TMainFrm::MinimizeToTray);
  connect(Options->RestoreBtn, &QPushButton::clicked, this, &TMainFrm::RestoreDefaultSettings);
  connect(DownloadPGC, &QTabWidget::currentChanged, this, &TMainFrm::DownloadPGCChanging);
  connect(Chk_DownloadMode, &QCheckBox::toggled, this, &TMainFrm::ConfirmSinglePageMode);
  connect(EdtSaveFile, &QLineEdit::textChanged, this, &TMainFrm::OnSaveFileChanged);
  commands_ = std::make_unique<WindowCommands>(*this, dm_);
  SetSoundLog([this](const QString& why) { LogMemo->appendPlainText(NowText() + QStringLiteral(" : ") + why); });
}

RunView& TMainFrm::RunDisplay() { return *view_; }

TMainFrm::~TMainFrm() {
  if (rowsPending_ || startFailed_) qApp->removeEventFilter(this);
  rowsPending_ = nullptr;
  // Its event filters would otherwise see the events of the window's own teardown.
  commands_.reset();
  // A run still going ends on its own; the controller goes with the window.
  if (runs_->Running()) runs_->Stop();
  FreeSoundPlayer();
  SetSoundLog({});
  items_->SetQuery(nullptr);
  FreeGlobalLists();
}

void TMainFrm::BuildControls() {
  auto* central = new QWidget(this);
  auto* top = new QHBoxLayout;
  AddressCmb = new QComboBox(central);
  AddressCmb->setEditable(true);
  AddressCmb->setMaxVisibleItems(30);
  AddressCmb->setToolTip(QStringLiteral("请输入店铺、分类、任意搜索链接、单个商品地址！"));
  AddressCmb->lineEdit()->setPlaceholderText(AddressCmb->toolTip());
  AddressCmb->setMinimumWidth(AddressCmb->fontMetrics().horizontalAdvance(AddressCmb->toolTip()) + 40);
  Chk_DownloadMode = new QCheckBox(QStringLiteral("单页下载"), central);
  KeyEdt = new QLineEdit(central);
  KeyEdt->setToolTip(QStringLiteral("仅下载标题中包含此关键字的商品，为空则全部下载！"));
  KeyEdt->setPlaceholderText(QStringLiteral("关键字"));
  DownListBtn = new QPushButton(QStringLiteral("&D下载列表"), central);
  AddBtn = new QPushButton(QStringLiteral("&A添加商品"), central);
  ClearBtn = new QPushButton(QStringLiteral("&Q清空列表"), central);
  top->addWidget(AddressCmb, 3);
  top->addWidget(Chk_DownloadMode);
  top->addWidget(KeyEdt, 1);
  top->addWidget(DownListBtn);
  top->addWidget(AddBtn);
  top->addWidget(ClearBtn);

  DownloadPGC = new QTabWidget(central);
  auto* infoPage = new QWidget;
  items_ = new ItemListView(infoPage);
  auto* gridMenu = new grid::TPopupMenuX(items_);
  GridPM = gridMenu;
  items_->PopupMenu = gridMenu;

  InfoPGC = new QTabWidget(infoPage);
  LogMemo = new grid::TextMemo;
  LogMemo->setReadOnly(true);
  LogMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* logPage = new QWidget;
  auto* logLayout = new QVBoxLayout(logPage);
  logLayout->setContentsMargins(0, 0, 0, 0);
  LogMemo->setParent(logPage);
  logLayout->addWidget(LogMemo);
  InfoPGC->addTab(logPage, QStringLiteral("下载信息"));

  auto* split = new QSplitter(Qt::Vertical, infoPage);
  split->addWidget(items_);
  split->addWidget(InfoPGC);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);

  auto* save = new QHBoxLayout;
  EdtSaveFile = new QLineEdit(infoPage);
  VisBtn = new QPushButton(QStringLiteral("&B浏览"), infoPage);
  DownBabyBtn = new QPushButton(QStringLiteral("&L下载商品"), infoPage);
  PauseBtn = new QPushButton(QStringLiteral("&P暂停"), infoPage);
  StopBtn = new QPushButton(QStringLiteral("&S停止"), infoPage);
  MinBtn = new QPushButton(QStringLiteral("&M最小化"), infoPage);
  CloseBtn = new QPushButton(QStringLiteral("&E退出软件"), infoPage);
  save->addWidget(new QLabel(QStringLiteral("保存文件"), infoPage));
  save->addWidget(EdtSaveFile, 1);
  for (QPushButton* b : {VisBtn, DownBabyBtn, PauseBtn, StopBtn, MinBtn, CloseBtn}) save->addWidget(b);
  for (QPushButton* b : {DownListBtn, AddBtn, ClearBtn, VisBtn, DownBabyBtn, PauseBtn, StopBtn, MinBtn, CloseBtn})
    PressOnEnter(*b);
  // "&H继续" is as wide as "&P暂停", so the row never shifts.
  auto* infoLayout = new QVBoxLayout(infoPage);
  infoLayout->addWidget(split, 1);
  infoLayout->addLayout(save);
  DownloadPGC->addTab(infoPage, QStringLiteral("下载信息"));
  Options = new OptionsPage;
  Chk_DownloadMode->setObjectName(QStringLiteral("Chk_DownloadMode"));
  Options->Chk_DownloadMode = Chk_DownloadMode;
  DownloadPGC->addTab(Options, QStringLiteral("选项"));

  auto* layout = new QVBoxLayout(central);
  layout->addLayout(top);
  layout->addWidget(DownloadPGC, 1);
  setCentralWidget(central);
  resize(1100, 760);
}

// ---- start-up

bool TMainFrm::ReportStepFailure(bool succeeded, bool endProgram) {
  if (succeeded || FErrorText.isEmpty()) return false;
  InfoBox(this, windowTitle(), FErrorText);
  if (endProgram) programEnded_ = true;
  return true;
}

bool TMainFrm::ReportDatabaseFailure(bool succeeded) {
  if (succeeded || FErrorText.isEmpty()) return false;
  if (AskYesNo(this, windowTitle(), PromptIcon::Question, FErrorText))
    OpenAddressOrSay(this, QUrl(HelpBaseAddress() + OledbHelpUrl()));
  programEnded_ = true;
  return true;
}

bool TMainFrm::ReportSettingsFailure(bool succeeded) {
  if (succeeded) return false;
  ErrorBox(this, windowTitle(),
           QStringLiteral("初始化参数失败，请重新打开软件，如果仍然出现该问题，请联系我们协助解决！"));
  programEnded_ = true;
  return true;
}

namespace {
// Posted to the window for the start's rows left for after the list's first paint.
QEvent::Type FinishStartRowsEvent() {
  static const auto type = QEvent::Type(QEvent::registerEventType());
  return type;
}
}  // namespace

bool TMainFrm::CreateMainWindow(bool rowsAfterFirstPaint) {
  setWindowTitle(ProductTitle() + QStringLiteral(" V") + VersionText());
  commands_->Tray().SetEnabled(false);
  commands_->Tray().SetHint(windowTitle());
  DownloadPGC->setCurrentIndex(0);
  closeStopGuard_ = 1;
  Options->DBListNEdit->SetMaxValue(20);
  Options->DBNEdit->SetMaxValue(20);

  if (ReportDatabaseFailure(dm_.Open(ItemDatabasePath(), FErrorText))) return false;
  items_->SetQuery(dm_.Query.get());

  const bool read = Settings().ReadParam(0);
  if (ReportSettingsFailure(read && SettingsToControls())) return false;
  // The rows' move to the save file goes on beside the question about them and the last steps.
  // Not before: a start that ends on the database or the settings changes no row. Its commit
  // makes the rows read ahead old: when it comes while the question is still open, they are read
  // ahead again, so that the list need not read them itself once the user has answered.
  QPointer<TMainFrm> self(this);
  dm_.Relabel = std::make_unique<BackgroundRelabel>(ItemDatabasePath(), SaveFileText(), [self] {
    QMetaObject::invokeMethod(qApp, [self] {
      if (self) self->ReadRowsAheadAgain();
    }, Qt::QueuedConnection);
  });

  // Rows left by the last session: kept for the new save file, or deleted.
  try {
    // Only whether a row is left matters: counting them read every page of an index. The read
    // ends before the question: a read still open would hold the table as it was before the
    // move beside, and the delete could not write after it.
    const bool rowsLeft = dm_.Adc->QueryValue(QStringLiteral("SELECT EXISTS(SELECT 1 FROM baby)")).toLongLong() != 0;
    if (rowsLeft &&
        !AskYesNo(this, windowTitle(), PromptIcon::Question,
                  QStringLiteral("发现上次未下载完的记录，是否导入") + ItemWord() +
                      QStringLiteral("列表？\r\n选是将导入列表，选否将删除记录！"))) {
      // A write: the move begun beside ends first, whatever it did goes with the rows.
      if (dm_.Relabel) dm_.Relabel->Wait();
      dm_.Adc->Exec(QStringLiteral("Delete From baby"));
    }
  } catch (const SqlError& e) {
    FErrorText = FatalErrorText(QStringLiteral("打开数据库失败，错误信息："), e.Message());
    if (ReportDatabaseFailure(false)) return false;
  }

  const auto settings = Settings().Snapshot();
  FillComboFromList(*AddressCmb, settings->AddressList);
  AddressCmb->setEditText(QString());
  FitComboDropDownWidth(*AddressCmb, 0);
  if (settings->UPDATAINFO.HidePopupMenu) items_->PopupMenu = nullptr;
  SetUiState(0, false);
  FitComboDropDownWidth(*Options->DownLoadImageModeCbb, 0);
  FitComboDropDownWidth(*Options->ImageDirNameCbb, 0);
  Options->OptionsChanged = false;

  AssignRowsAndBuildGridQuery(dm_.Relabel.get(), rowsAfterFirstPaint);
  return true;
}

void TMainFrm::ReadRowsAheadAgain() {
  moveCommitted_ = true;
  // Only rows no read has taken or let go of: the question is still open.
  if (dm_.ReadAhead) dm_.ReadAhead = ItemGridQuery::ReadAheadOfEveryRow(ItemDatabasePath());
}

void TMainFrm::AssignRowsAndBuildGridQuery(BackgroundRelabel* relabel, bool rowsAfterFirstPaint) {
  const QString saveFile = SaveFileText();
  const QString keywords = KeywordText();
  // Beside the move the list reads every row, which are the file's rows once it is done. The
  // keyword table is written, so with keywords the list waits for the move.
  const bool beside = relabel && relabel->IsFor(saveFile) && keywords.isEmpty();
  if (beside) {
    rowsReadAfterMove_ = moveCommitted_;
    dm_.Query->BuildGridQueryOfEveryRow(saveFile, std::move(dm_.ReadAhead));
  }
  // Rows read ahead that no read took are let go of at once.
  dm_.ReadAhead.reset();
  // Without a claim to reset, the rows read show as the move leaves them: the list paints first.
  // Input that comes first finishes the start before it is handled: no command meets the rows
  // half moved.
  if (beside && rowsAfterFirstPaint && !relabel->MayResetClaims()) {
    rowsPending_ = relabel;
    qApp->installEventFilter(this);
    return;
  }
  FinishRowAssignment(relabel, beside);
}

void TMainFrm::FinishStartRows() {
  BackgroundRelabel* const relabel = std::exchange(rowsPending_, nullptr);
  if (!relabel) return;
  QString failure;
  try {
    FinishRowAssignment(relabel, true);
    qApp->removeEventFilter(this);
    return;
  } catch (...) {
    failure = CurrentExceptionText();
  }
  ReportStartFailure(failure);
  programEnded_ = true;
  // The filter stays: input queued behind the box reaches no control before the loop ends.
  startFailed_ = true;
  QCoreApplication::exit(1);
}

bool TMainFrm::eventFilter(QObject* watched, QEvent* event) {
  if (!rowsPending_ && !startFailed_) return false;
  switch (event->type()) {
    case QEvent::Paint:
      // Posted behind what is queued, and what the paint this event begins queues: those come first.
      if (watched == items_->viewport() && !std::exchange(rowsFinishPosted_, true))
        QCoreApplication::postEvent(this, new QEvent(FinishStartRowsEvent()), Qt::LowEventPriority);
      break;
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::Drop:
    case QEvent::Close:
      FinishStartRows();
      // A start that failed ends as before the window showed: no control handles the input,
      // and a close saves no close settings.
      if (startFailed_) {
        event->setAccepted(event->type() == QEvent::ShortcutOverride);
        return true;
      }
      break;
    default: break;
  }
  return false;
}

void TMainFrm::customEvent(QEvent* event) {
  if (event->type() == FinishStartRowsEvent()) FinishStartRows();
}

void TMainFrm::FinishRowAssignment(BackgroundRelabel* relabel, bool beside) {
  const QString saveFile = SaveFileText();
  const QString keywords = KeywordText();
  if (relabel) relabel->Wait();
  // Also after the move beside: it may have ended before the rows-left answer, and rows another
  // window of the program filed or claimed since go with the kept rows. Most often a few seeks
  // that find nothing to move. A refusal ends the start like any other failure of the window's
  // creation.
  QString error;
  bool moved = false;
  if (!AssignRowsToFile(*dm_.Adc, saveFile, true, error, &moved)) throw std::runtime_error(error.toStdString());
  if (beside && relabel->Done()) {
    // Rows read claimed before the move are pending now, unless they were read after it; rows
    // moved here were read as they were.
    if ((relabel->ClaimsReset() && !rowsReadAfterMove_) || moved) dm_.Query->RequeryGrid(0, false);
    return;
  }
  dm_.Query->BuildGridQuery(0, saveFile, keywords, true);
}

bool TMainFrm::SettingsToControls() {
  FControlsLoaded = false;
  Options->ControlsLoaded = false;
  Options->SetFallbacks();
  try {
    const auto s = Settings().Snapshot();
    Options->SettingsToControls(*s);
    KeyEdt->setText(s->SAVEFILE.UDKeyWord);
    SetSaveFile(DefaultSaveFile());
  } catch (...) {
    return false;
  }
  FControlsLoaded = true;
  Options->ControlsLoaded = true;
  return true;
}

QString TMainFrm::DefaultSaveFile() {
  const QString folder = IncludeTrailingSep(Settings().Snapshot()->SAVEFILE.SaveFilePath, QStringLiteral("/"));
  return folder + QStringLiteral("csv") + FormatDateTimePattern(QStringLiteral("mmddhhnn"), QDateTime::currentDateTime()) +
         QStringLiteral(".csv");
}

QString TMainFrm::SaveFileText() {
  FSaveFile = EdtSaveFile->text().trimmed();
  return FSaveFile;
}

QString TMainFrm::KeywordText() {
  FKeywords = KeyEdt->text().trimmed();
  return FKeywords;
}

void TMainFrm::SetSaveFile(const QString& text) {
  FSaveFile = text.trimmed();
  EdtSaveFile->setText(FSaveFile);
}

void TMainFrm::RestoreDefaultSettings() {
  try {
    if (!AskYesNo(this, windowTitle(), PromptIcon::Information,
                  QStringLiteral("是否需要将软件所有的选项还原到最初(默认)的设置？")))
      return;
    const QString ini = SettingsIniPath(false);
    const QString backup = SettingsBakIniPath(false);
    // One rename replaces the old backup, so a failure leaves both files as they were.
    if (QFileInfo::exists(ini) &&
        std::rename(QFile::encodeName(ini).constData(), QFile::encodeName(backup).constData()) != 0) {
      ErrorBox(this, windowTitle(),
               QStringLiteral("修改选项备份文件名失败，错误代码：") + QString::number(errno) +
                   QStringLiteral("\r\n") + kRetryText);
      return;
    }
    if (Settings().ReadParam(0) && SettingsToControls()) {
      InfoBox(this, windowTitle(),
              QStringLiteral("还原成功，所有选项已经恢复到默认设置！原来的选项全部备份在：\r\n") + backup +
                  QStringLiteral("\r\n\r\n如果您需要查看原来的设置，只要把") + SettingsBakIniName() +
                  QStringLiteral("改成") + SettingsIniName() + QStringLiteral("，然后重启软件即可！"));
    } else {
      ErrorBox(this, windowTitle(), QStringLiteral("还原失败，") + kRetryText);
    }
    Options->OptionsChanged = false;
  } catch (...) {
    ErrorBox(this, windowTitle(), QStringLiteral("还原失败，") + kRetryText);
  }
}

// ---- the options page's handlers that reach beyond the page

void TMainFrm::DownloadPGCChanging(int index) {
  const int left = shownPage_;
  shownPage_ = index;
  // Qt has no "changing" signal: the question comes with the page already switched, and the
  // switch stands whatever the answer.
  if (left != 1 || !Options->OptionsChanged) return;
  try {
    if (AskYesNo(this, windowTitle(), PromptIcon::Question, QStringLiteral("选项已经有更改，是否先保存再跳转？")))
      Options->SaveOptionsPage(0);
    else
      Options->OptionsChanged = false;
  } catch (...) {
  }
}

void TMainFrm::ConfirmSinglePageMode(bool checked) {
  if (!FControlsLoaded) return;
  try {
    if (checked &&
        Prompts().Message(this, windowTitle(), PromptIcon::Question,
                          QStringLiteral("仅下载一页的所有") + ItemWord() +
                              QStringLiteral("，如果需要全店(全部)下载请别选择该功能！确定选择吗？"),
                          PromptButtons::OkCancel) != PromptAnswer::Ok) {
      Chk_DownloadMode->setChecked(false);  // runs this handler again for the unchecked state
      return;
    }
    SettingsState state = *Settings().Snapshot();
    state.BEFOREINFO.DownLoadMode = checked;
    Settings().Publish(state);
    Settings().SaveParam(4);
  } catch (...) {
  }
}

void TMainFrm::OnSaveFileChanged() {
  if (!FControlsLoaded) return;
  try {
    const QString saveFile = SaveFileText();
    QString error;
    if (dm_.Adc && !AssignRowsToFile(*dm_.Adc, saveFile, false, error)) {
      ErrorBox(this, windowTitle(), error);
      return;
    }
    if (dm_.Query) dm_.Query->BuildGridQuery(items_->CurrentRowId(), saveFile, KeywordText(), false);
    RememberDescImageFolder(saveFile);
  } catch (...) {
  }
}

void TMainFrm::RememberDescImageFolder(const QString& saveFile) {
  const QString folder = IncludeTrailingSep(QFileInfo(saveFile).path(), QStringLiteral("/"));
  SettingsState state = *Settings().Snapshot();
  // The description-image folder, then its mobile twin, each written by its own selector.
  const bool main = state.SAVEIMAGE.DescImagePathAsCSV && state.SAVEIMAGE.DescImagePath != folder;
  const bool wap = state.SAVEIMAGE_Wap.DescImagePathAsCSV_Wap && state.SAVEIMAGE_Wap.DescImagePath_Wap != folder;
  if (!main && !wap) return;
  if (main) state.SAVEIMAGE.DescImagePath = folder;
  if (wap) state.SAVEIMAGE_Wap.DescImagePath_Wap = folder;
  Settings().Publish(state);
  const QString failed = QStringLiteral("保存参数失败，请重新打开软件，如果仍然出现该问题，请联系我们协助解决！");
  if (main && !Settings().SaveParam(7)) ErrorBox(this, windowTitle(), failed);
  if (wap && !Settings().SaveParam(8)) ErrorBox(this, windowTitle(), failed);
}

// ---- shutdown

void TMainFrm::SaveCloseSettings() {
  SettingsState state = *Settings().Snapshot();
  state.SAVEFILE.SaveFilePath = IncludeTrailingSep(QFileInfo(SaveFileText()).path(), QStringLiteral("/"));
  state.SAVEFILE.UDKeyWord = KeyEdt->text();
  Settings().Publish(state);
  if (!Settings().SaveParam(3))
    ErrorBox(this, windowTitle(), QStringLiteral("将“保存文件”路径写入配置文件失败，原因：") + Settings().LastError());
}

void TMainFrm::closeEvent(QCloseEvent* event) {
  try {
    if (closeAfterEnd_) {
      // Closing waits for the end handling of the stopped run.
      if (runMode_ != 0) {
        event->ignore();
        return;
      }
    } else {
      SaveCloseSettings();
      if (Settings().Snapshot()->CLOSEINFO.noticeagain) {
        TTipsFrm tips(this);
        if (Prompts().RunModal(tips) == QDialog::Accepted) {
          SettingsState state = *Settings().Snapshot();
          state.CLOSEINFO.MinWhenClose = tips.DoRGIndex() == 0;
          state.CLOSEINFO.noticeagain = !tips.Chk_Notice->isChecked();
          Settings().Publish(state);
          Settings().SaveParam(2);
        }
      }
      if (Settings().Snapshot()->CLOSEINFO.MinWhenClose) {
        event->ignore();
        MinimizeToTray();
        return;
      }
      if (runMode_ != 0) {
        event->ignore();
        if (!AskYesNo(this, windowTitle(), PromptIcon::Question,
                      QStringLiteral("程序正在下载，是否强制退出？\r\n\r\n选是：中止下载并退出！\r\n\r\n选否：不退出继续下载。")))
          return;
        // Stop once, and close when the run's end has been handled.
        closeAfterEnd_ = true;
        if (closeStopGuard_ == 1) {
          closeStopGuard_ = 2;
          StopDownload();
        }
        return;
      }
    }
    event->accept();
    FreeSoundPlayer();
    items_->SetQuery(nullptr);
    dm_.Close();
  } catch (...) {
    event->accept();
  }
}

void TMainFrm::MinimizeToTray() { commands_->MinimizeToTray(); }

// ---- run modes and run control

void TMainFrm::SetUiState(int mode, bool keepRunButtons) {
  const UiStateRow& row = UiStateOf(mode);
  QWidget* const enabled[] = {Chk_DownloadMode, DownListBtn, AddBtn, ClearBtn, DownBabyBtn};
  for (int i = 0; i < kUiControlCount; ++i) {
    const UiSetting setting = row[size_t(i)];
    if (setting == UiSetting::Unchanged) continue;
    if (setting == UiSetting::EnabledUnlessKept && keepRunButtons) continue;
    const bool on = setting == UiSetting::Enabled || setting == UiSetting::EnabledUnlessKept;
    switch (UiControl(i)) {
      case UiControl::RunButtons:
        PauseBtn->setEnabled(on);
        StopBtn->setEnabled(on);
        break;
      case UiControl::SaveFile:
        EdtSaveFile->setReadOnly(setting == UiSetting::ReadOnly);
        break;
      case UiControl::Keyword:
        KeyEdt->setReadOnly(setting == UiSetting::ReadOnly);
        break;
      case UiControl::GridRowCommands:
        for (QAction* a : {DeleteSelectedItem, DuplicateByNameItem, DuplicateByLinkItem}) a->setEnabled(on);
        break;
      default:
        enabled[i]->setEnabled(on);
    }
  }
  if (mode == 0) {
    runMode_ = 0;
    PauseBtn->setText(QStringLiteral("&P暂停"));
    pauseTag_ = 0;
    for (StringListAccessor list : RunSummaryLists()) list(2);
    for (int i = InfoPGC->count() - 1; i >= 1; --i) InfoPGC->setTabText(i, InfoPGC->tabText(i).remove(kRunning));
    stopRequested_ = false;
  } else if (mode == 1 || mode == 2) {
    runStartTime_ = QDateTime::currentDateTime();
    runMode_ = mode;
  }
}

std::vector<QPlainTextEdit*> TMainFrm::AllMemos() const {
  std::vector<QPlainTextEdit*> memos;
  for (int i = InfoPGC->count() - 1; i >= 0; --i)
    for (QPlainTextEdit* memo : InfoPGC->widget(i)->findChildren<QPlainTextEdit*>()) memos.push_back(memo);
  return memos;
}

void TMainFrm::QueueLine(QPlainTextEdit* memo, const QString& text) {
  auto it = std::find_if(pendingLines_.begin(), pendingLines_.end(), [memo](const auto& p) { return p.first == memo; });
  if (it == pendingLines_.end()) {
    pendingLines_.emplace_back(memo, QStringList());
    it = pendingLines_.end() - 1;
  }
  // A line that ends with its own line break is followed by an empty line, as the log shows it.
  it->second << QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (!flushTimer_->isActive()) flushTimer_->start();
}

void TMainFrm::FlushLogLines() {
  flushTimer_->stop();
  std::vector<std::pair<QPlainTextEdit*, QStringList>> pending;
  pending.swap(pendingLines_);
  for (auto& [memo, lines] : pending) memo->appendPlainText(lines.join(QLatin1Char('\n')));
}

void TMainFrm::ShowRunNotice(int code) {
  FlushLogLines();
  for (const RunNotice& notice : kRunNotices) {
    if (notice.code != code) continue;
    for (int i = InfoPGC->count() - 1; i >= 1 && notice.captions != 0; --i) {
      QString caption = InfoPGC->tabText(i);
      if (notice.captions < 0)
        caption.remove(kRunning);
      else
        caption += kRunning;
      InfoPGC->setTabText(i, caption);
    }
    const QString line = NowText() + QString::fromUtf16(notice.text);
    if (notice.everyMemo) {
      for (QPlainTextEdit* memo : AllMemos()) AppendLine(memo, line);
    } else {
      AppendLine(LogMemo, line);
    }
  }
}

void TMainFrm::PauseOrResume() {
  // Nothing to hold once the run is asked to end.
  if (runMode_ == 0 || stopRequested_) return;
  try {
    const bool listRun = runMode_ == 1;
    if (pauseTag_ == 0) {
      ShowRunNotice(listRun ? 3 : 4);
      SetUiState(listRun ? 3 : 4);
      runs_->Pause();
      if (!Settings().Snapshot()->UPDATAINFO.RealTimeDisplay) items_->Requery(items_->CurrentRowId(), false);
      PauseBtn->setText(QStringLiteral("&H继续"));
      pauseTag_ = 1;
      ShowRunNotice(0);
    } else {
      ShowRunNotice(listRun ? 6 : 5);
      SetUiState(listRun ? 1 : 2, true);
      if (!listRun) RaisePendingItemCount();
      runs_->Continue();
      if (!Settings().Snapshot()->UPDATAINFO.RealTimeDisplay) items_->Close();
      PauseBtn->setText(QStringLiteral("&P暂停"));
      pauseTag_ = 0;
    }
  } catch (...) {
    WarningBox(this, ProductTitle(),
               QStringLiteral("暂停或者继续下载出错，建议关掉重新打开软件再操作：\r\n") + CurrentExceptionText());
  }
}

void TMainFrm::RaisePendingItemCount() {
  const std::shared_ptr<DownloadState>& run = runs_->Run();
  if (!run || !dm_.Adc) return;
  qint64 count = 0;
  {
    std::lock_guard<std::mutex> guard(run->WorkerLock);
    count = run->PendingItemCount;
  }
  // Rows added while the run was paused count in its progress from now on.
  if (!CountPendingItems(*dm_.Adc, SaveFileText(), KeywordText(), count)) return;
  std::lock_guard<std::mutex> guard(run->WorkerLock);
  run->PendingItemCount = std::max<qint64>(run->PendingItemCount, count);
}

void TMainFrm::StopDownload() {
  try {
    if (runMode_ == 0 || stopRequested_) return;
    ShowRunNotice(runMode_ == 1 ? 8 : 7);
    stopRequested_ = true;
    runs_->Stop();
  } catch (...) {
    WarningBox(this, ProductTitle(), QStringLiteral("停止下载出错，建议关掉重新打开软件再操作：\r\n") + CurrentExceptionText());
  }
}

void TMainFrm::RunFinished(const RunResult& result) {
  try {
    // A run the window no longer waits for changes nothing.
    if (runMode_ == 0 || (result.kind == RunKind::List) != (runMode_ == 1)) return;
    FlushLogLines();
    ++endHandlings_;
    if (stopRequested_) ShowRunNotice(0);
    if (result.kind == RunKind::List)
      OnListFinished(result);
    else
      OnItemsFinished(result);
  } catch (...) {
    SetUiState(0);
  }
  if (closeAfterEnd_) QTimer::singleShot(0, this, &QWidget::close);
}

void TMainFrm::OnListFinished(const RunResult& result) { ui::OnListFinished(*this, result); }

void TMainFrm::OnItemsFinished(const RunResult& result) { ui::OnItemsFinished(*this, result); }

// ---- worker tabs

void TMainFrm::OpenWorkerTabs(int count) {
  FlushLogLines();
  while (InfoPGC->count() > 1) {
    QWidget* page = InfoPGC->widget(InfoPGC->count() - 1);
    InfoPGC->removeTab(InfoPGC->count() - 1);
    delete page;
  }
  workerMemos_.clear();
  for (int i = 1; i <= count; ++i) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* memo = new grid::TextMemo(page);
    memo->setReadOnly(true);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(memo);
    commands_->AttachMemoMenu(memo);
    InfoPGC->addTab(page, QStringLiteral("线程 ") + QString::number(i));
    workerMemos_.push_back(memo);
  }
}

QPlainTextEdit* TMainFrm::WorkerMemo(int threadNo) const {
  if (threadNo < 1 || size_t(threadNo) > workerMemos_.size()) return nullptr;
  return workerMemos_[size_t(threadNo - 1)];
}

}  // namespace velmora::ui

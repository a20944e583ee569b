// The list command, the notice before it and the list run's end. The checks end the command
// before anything changes; only the address history and the item-page row are written before
// a run starts.
#include "ui/main/download_list.h"

#include "engine/runs/list_run.h"
#include "engine/runs/list_start.h"
#include "engine/runs/run_controller.h"
#include "runtime/record/url_edits.h"
#include "runtime/worker/run_state.h"
#include "foundation/settings/settings_store.h"
#include "foundation/site.h"
#include "foundation/store/item_rows.h"
#include "foundation/store/sql_connection.h"
#include "foundation/text/format.h"
#include "foundation/text/search.h"
#include "sites/list_kind.h"
#include "sites/site_dispatch.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/prompt_service.h"
#include "ui/controls/push_button_keys.h"
#include "ui/main/data_module.h"
#include "ui/main/item_list.h"
#include "ui/main/main_form.h"
#include "grid/base/tools/text_memo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace velmora::ui {

namespace {

// The list run's procedures seam; while empty, SetListRunProcedures supplies them.
std::function<WorkerProcedures()>& ListProceduresOverride() {
  static std::function<WorkerProcedures()> make;
  return make;
}

// A help address is the help base plus a page path.
void OpenHelp(QWidget* owner, const QString& path) { OpenAddressOrSay(owner, QUrl(HelpBaseAddress() + path)); }

// The format question of an empty or unrecognised address; Yes shows the address formats.
void AskAddressFormat(TMainFrm& window) {
  // "Yes" opens the help page at its address-format anchor; either answer ends the command.
  if (AskYesNo(&window, window.windowTitle(), PromptIcon::Information, BadAddressPrompt()))
    OpenHelp(&window, HelpPageUrl() + QStringLiteral("#AddressFormat"));
}

// Taobao's newer market addresses have no list the program reads.
void AskMarketAddress(TMainFrm& window) {
  const QString text = QStringLiteral(
      "淘宝集市新版的搜索地址暂时无法下载，请使用店铺首页、店铺分类、店铺搜索或者单个") +
      ItemWord() + QStringLiteral("的地址！\r\n\r\n是否查看软件支持下载的网址格式？");
  if (AskYesNo(&window, window.windowTitle(), PromptIcon::Information, text))
    OpenHelp(&window, HelpPageUrl() + QStringLiteral("#AddressFormat"));
}

// The address at the top of the history, compared without case; "AddressList.txt" is written
// only when the list changed.
void RememberAddress(TMainFrm& window, const QString& address) {
  // Example: history ["a","B","c"] and address "b" finds index 1, so "B" moves to the front in its
  // stored spelling; an address already at index 0 returns without saving, and an unknown one is
  // prepended. The combo is then refilled, its edit text set back to the typed address and its
  // drop-down width fitted.
  SettingsState state = *Settings().Snapshot();
  QStringList& list = state.AddressList;
  const int index = IndexOfNoCase(address, list);
  if (index == 0) return;
  if (index > 0)
    list.move(index, 0);
  else
    list.prepend(address);
  Settings().Publish(state);
  FillComboFromList(*window.AddressCmb, list);
  window.AddressCmb->setEditText(address);
  FitComboDropDownWidth(*window.AddressCmb, 0);
  // The list is already published when the save fails; only the error box follows.
  if (!Settings().SaveParam(18))
    ErrorBox(&window, window.windowTitle(),
             QStringLiteral("店铺地址保存失败，请重试该功能，如果仍然出现该问题，请联系我们协助解决！"));
}

}  // namespace

void SetListProceduresForTests(std::function<WorkerProcedures()> make) { ListProceduresOverride() = std::move(make); }

// The first-use notice with two help buttons; DownloadList reads its "不再提醒" box after it closes.
TWelcomeTipsFrm::TWelcomeTipsFrm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("温馨提示"));
  auto* picture = new QLabel(this);
  picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
  picture->setAlignment(Qt::AlignTop);
  Memo = new grid::TextMemo(this);
  Memo->setReadOnly(true);
  Memo->setFrameShape(QFrame::NoFrame);
  Memo->setPlainText(QStringLiteral("欢迎使用Velmora软件，初次使用请先看看软件的简要操作步骤和详细教程，\n"
                                    "按照教程的步骤操作即可轻松把") + ItemWord() +
                     QStringLiteral("搬到您的店铺；\n遇到问题可以随时联系我们的客服，我们将竭诚为您服务！\n\n"
                                    "仍继续下载请点击“确定”，暂且退出请点击“取消”？"));
  Memo->setMinimumWidth(Memo->fontMetrics().horizontalAdvance(QStringLiteral("欢迎使用Velmora软件，初次使用请先看看软件的简要操作步骤和详细教程，")) + 40);
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FitMemoLines(*Memo, 7);
  Chk_Notice = new QCheckBox(QStringLiteral("不再提醒"), this);
  btnSimple = new QPushButton(QStringLiteral("简要操作步骤>>"), this);
  btnSimple->setToolTip(QStringLiteral("刚开始使用建议先看下软件简要操作步骤！"));
  PressOnEnter(*btnSimple);
  btnDetail = new QPushButton(QStringLiteral("软件详细教程>>"), this);
  btnDetail->setToolTip(QStringLiteral("进阶教程，包含软件各项功能详细介绍和使用帮助！"));
  PressOnEnter(*btnDetail);
  Button1 = new QPushButton(QStringLiteral("确定"), this);
  Button1->setDefault(true);
  Button2 = new QPushButton(QStringLiteral("取消"), this);

  auto* top = new QHBoxLayout;
  top->addWidget(picture);
  top->addWidget(Memo, 1);
  auto* help = new QHBoxLayout;
  help->addWidget(btnSimple);
  help->addWidget(btnDetail);
  help->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Chk_Notice);
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(help);
  layout->addLayout(buttons);

  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnSimple, &QPushButton::clicked, this, [this] { OpenHelp(this, SimpleHelpUrl()); });
  connect(btnDetail, &QPushButton::clicked, this, [this] { OpenHelp(this, HelpPageUrl()); });
}

void TWelcomeTipsFrm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Restored from minimised, it stays where the user left it.
  if (event->spontaneous()) return;
  // Centred on the desktop, whoever owns it.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  Button1->setFocus();
}

// Checks run in order: notice, save file, address, address kind; each failing one returns before
// any change. An item-page address adds one row without a run; any other accepted kind starts a
// list run.
void DownloadList(TMainFrm& window) {
  try {
    const QString title = window.windowTitle();
    if (Settings().Snapshot()->WELCOME.WelcomeNotice) {
      TWelcomeTipsFrm notice(&window);
      // go is taken before the box is read, so a ticked box is saved even after a cancel.
      const bool go = Prompts().RunModal(notice) == QDialog::Accepted;
      // A ticked box is kept even when the run does not start.
      if (notice.Chk_Notice->isChecked() == Settings().Snapshot()->WELCOME.WelcomeNotice) {
        SettingsState state = *Settings().Snapshot();
        state.WELCOME.WelcomeNotice = !notice.Chk_Notice->isChecked();
        Settings().Publish(state);
        Settings().SaveParam(25);
      }
      if (!go) return;
    }
    const QString saveFile = window.SaveFileText();
    if (saveFile.isEmpty()) {
      InfoBox(&window, title, QStringLiteral("请输入保存文件！"));
      return;
    }
    const QString address = window.AddressCmb->currentText().trimmed();
    if (address.isEmpty()) {
      AskAddressFormat(window);
      return;
    }
    const QString cleaned = NormalizeItemUrl(address);
    const std::uint8_t kind = UrlKind(cleaned);
    // ListKind is set for every non-empty address, unrecognised ones included, before the kind
    // checks.
    ListKind = kind;
    if (kind == kKindUnrecognised) {
      AskAddressFormat(window);
      return;
    }
    if (kind == kKindTaobaoMarket) {
      AskMarketAddress(window);
      return;
    }
    // Both the item-page path and a list run record the address, and only after its kind has been
    // accepted.
    RememberAddress(window, address);

    // An item-page address becomes one row for the save file with no run started; the list is
    // requeried whether or not the insert worked.
    if (kind == kKindItemPage) {
      QString error;
      if (window.Dm().Adc)
        AddListRow(*window.Dm().Adc, QStringLiteral("待定"), QStringLiteral("0"), cleaned, saveFile, error);
      try {
        // Requery exceptions are swallowed so the insert error below is still reported.
        window.Items().Requery(0, false);
      } catch (...) {
      }
      // The row that failed to go in is said, or the click would seem to do nothing.
      if (!error.isEmpty()) {
        window.SetErrorText(error);
        window.ReportStepFailure(false, false);
      }
      return;
    }

    window.LogMemo->clear();
    window.SetUiState(1);
    // Removes tabs from the end until only the first is left; removeTab does not delete the page,
    // so it is deleted here.
    while (window.InfoPGC->count() > 1) {
      QWidget* page = window.InfoPGC->widget(window.InfoPGC->count() - 1);
      window.InfoPGC->removeTab(window.InfoPGC->count() - 1);
      delete page;
    }
    window.LogMemo->setPlainText(ListStartLogText(QTime::currentTime()));
    WorkerProcedures procedures;
    if (ListProceduresOverride())
      procedures = ListProceduresOverride()();
    else
      SetListRunProcedures(procedures);
    // A start that fails puts the window back to idle with no box from here.
    if (!window.Runs().StartListRunWith(std::move(procedures), cleaned, saveFile)) window.SetUiState(0);
  } catch (...) {
    // After an exception, a non-idle window with no run going is set back to idle; a run that did
    // start keeps its state.
    if (window.RunMode() != 0 && !window.Runs().Running()) window.SetUiState(0);
  }
}

// byLink is passed through to the delete; on success the list is requeried at the current row
// before the success box.
void RemoveDuplicateRows(TMainFrm& window, bool byLink) {
  QString error;
  if (window.Dm().Adc && DeleteDuplicateRows(*window.Dm().Adc, error, byLink)) {
    window.Items().Requery(window.Items().CurrentRowId(), true);
    InfoBox(&window, window.windowTitle(), QStringLiteral("操作成功，已将重复") + ItemWord() + QStringLiteral("删除"));
  } else {
    ErrorBox(&window, window.windowTitle(),
             QStringLiteral("操作失败，原因：") + error +
                 QStringLiteral("\r\n\r\n请重试该功能，如果仍然出现该问题，请联系我们协助解决！"));
  }
}

// Requeries the list only when rows were not shown live during the run, removes duplicates by link
// when auto-detection is on and some are found, then appends the summary and returns the window to
// idle.
void OnListFinished(TMainFrm& window, const RunResult& result) {
  const auto settings = Settings().Snapshot();
  if (!settings->UPDATAINFO.RealTimeDisplay) window.Items().Requery(window.Items().CurrentRowId(), true);
  if (settings->UPDATAINFO.AutoDetectMul && window.Dm().Adc && HasDuplicateLinks(*window.Dm().Adc)) {
    const QString w = ItemWord();
    InfoBox(&window, window.windowTitle(),
            QStringLiteral("程序检测到下载的“") + w + QStringLiteral("列表”中有重复的") + w +
                QStringLiteral("，如果一起下载再上传可能会被判为“重复铺货”，程序将自动去除重复的") + w +
                QStringLiteral("，请稍候一段时间..."));
    RemoveDuplicateRows(window, true);
  }
  QString text = ListFinishedText(window.RunStartTime(), QDateTime::currentDateTime(), result.listedItemTotal,
                                  result.failedListPages);
  while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) text.chop(1);
  // Trailing "\r" and "\n" are chopped before the conversion and one "\n" is added back, so the
  // memo gets a single line break at the end.
  window.LogMemo->appendPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")) + QLatin1Char('\n'));
  window.SetUiState(0);
}

}  // namespace velmora::ui

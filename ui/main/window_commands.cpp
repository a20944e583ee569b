// The window's commands. Row operations mark the selected rows' ids in DataID first and then act
// on that set, so a requery in between can never turn them onto other rows.
#include "ui/main/window_commands.h"

#include "data/item_grid_query.h"
#include "foundation/core/site_code.h"
#include "foundation/store/item_rows.h"
#include "foundation/store/sql_connection.h"
#include "grid/base/tools/value_helpers.h"
#include "grid/data/grid/db_grid_bookmark_list.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/prompt_service.h"
#include "ui/main/about_form.h"
#include "ui/main/data_module.h"
#include "ui/main/item_list.h"
#include "ui/main/main_form.h"
#include "engine/runs/run_controller.h"
#include "ui/main/opener_table.h"
#include "ui/main/tray_icon.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace velmora::ui {

namespace {

const QString kRetryText = QStringLiteral("请重试该功能，如果仍然出现该问题，请联系我们协助解决！");

// The edit commands of the address and log menus, as (caption, command).
struct EditItem {
  const char16_t* caption;
  void (*run)(QWidget*);
};
constexpr EditItem kEditItems[] = {
    {u"剪切", EditCut}, {u"复制", EditCopy}, {u"粘贴", EditPaste}, {u"删除", EditClearSelection}, {u"全选", EditSelectAll},
};

// Only web addresses go to the desktop: a link taken from a page could name a local program.
bool IsWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

}  // namespace

WindowCommands::WindowCommands(TMainFrm& window, TDm& dm)
    : window_(window), dm_(dm), tray_(new TVlTrayIcon(&window, this)),
      openers_(new OpenerTable(window, dm)) {
  EndApplication = [] { QCoreApplication::exit(0); };
  BuildGridMenu();
  BuildCmbMenu();
  BuildMemoMenu();

  IconPM = new QMenu(&window_);
  ShowMainItem = IconPM->addAction(QStringLiteral("显示主界面"), this, &WindowCommands::RestoreFromTray);
  IconPM->addSeparator();
  ExitItem = IconPM->addAction(QStringLiteral("退出(&X)"), this, &WindowCommands::ExitFromTray);
  tray_->SetPopupMenu(IconPM);
  // The window's form leaves the icon off until the first minimise to the tray.
  tray_->SetEnabled(false);

  window_.Items().OnDblClick = [this](grid::TCustomGridX*) { OpenSelectedLinks(); };
  connect(window_.ClearBtn, &QPushButton::clicked, this, &WindowCommands::ClearList);
  connect(window_.VisBtn, &QPushButton::clicked, this, &WindowCommands::BrowseSaveFile);
  connect(window_.KeyEdt, &QLineEdit::textChanged, this, &WindowCommands::KeywordChanged);
  window_.AddressCmb->lineEdit()->installEventFilter(this);
  window_.installEventFilter(this);
  window_.AddBtn->setObjectName(QStringLiteral("AddBtn"));
  openers_->Connect();
  // Direct: the run is held before the worker's next step is served.
  connect(&window_.Runs(), &RunController::LoginNeeded, this, &WindowCommands::AnswerLoginRequest);
  connect(&window_.Runs(), &RunController::VerifyRequested, this, &WindowCommands::AnswerVerifyRequest);
  // No menu offers the help pages: F1 shows the instructions, Ctrl+F1 the about page.
  connect(new QShortcut(QKeySequence(Qt::Key_F1), &window_), &QShortcut::activated, this,
          [this] { ShowHelpForm(&window_); });
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1), &window_), &QShortcut::activated, this,
          [this] { ShowAboutForm(&window_); });
}

WindowCommands::~WindowCommands() { window_.Items().OnDblClick = nullptr; }

QString WindowCommands::Title() const { return window_.windowTitle(); }

void WindowCommands::BuildGridMenu() {
  QMenu* menu = window_.GridPM;
  ExportListItem = menu->addAction(QStringLiteral("导出商品列表"), this, &WindowCommands::ExportList);
  ExcelItem = menu->addAction(QStringLiteral("使用Excel打开商品列表"), this, &WindowCommands::OpenInSpreadsheet);
  menu->addSeparator();
  CopyBabyNameMI = menu->addAction(QStringLiteral("复制\"商品名称\""), this, [this] { CopySelectedRows(0); });
  CopyBabyLinkMI = menu->addAction(QStringLiteral("复制\"商品链接\""), this, [this] { CopySelectedRows(1); });
  CopySelectedItem = menu->addAction(QStringLiteral("复制选择的商品"), this, [this] { CopySelectedRows(2); });
  menu->addSeparator();
  window_.DeleteSelectedItem =
      menu->addAction(QStringLiteral("删除选择的商品"), this, &WindowCommands::DeleteSelectedRows);
  SelectAllItem = menu->addAction(QStringLiteral("全选"), this, &WindowCommands::SelectAllRows);
  menu->addSeparator();
  window_.DuplicateByNameItem =
      menu->addAction(QStringLiteral("去除重复商品(按商品名称)"), this, [this] { RemoveDuplicateRows(false); });
  window_.DuplicateByLinkItem =
      menu->addAction(QStringLiteral("去除重复商品(按商品链接)"), this, [this] { RemoveDuplicateRows(true); });
}

void WindowCommands::BuildCmbMenu() {
  CmbPm = new QMenu(&window_);
  QAction* manage = CmbPm->addAction(QStringLiteral("拍拍地址管理"));
  manage->setObjectName(QStringLiteral("AddrMgrItem"));
  CmbPm->addSeparator();
  // The address box's menu only: the keyword box keeps an edit's own menu. Its edit items act on
  // the box the right click focused, wherever the closing menu leaves the focus.
  QWidget* box = window_.AddressCmb->lineEdit();
  for (const EditItem& item : kEditItems)
    CmbPm->addAction(QString::fromUtf16(item.caption), this, [box, run = item.run] { run(box); });
  // A right click reaches the edit, a keyboard request (Menu key, Shift+F10) the box holding the
  // focus, which would hand it to the edit's own menu: both are answered here.
  window_.AddressCmb->installEventFilter(this);
}

void WindowCommands::OpenAddressMenu(const QContextMenuEvent& request) {
  window_.AddressCmb->setFocus(Qt::PopupFocusReason);
  CmbPm->popup(request.globalPos());
}

void WindowCommands::BuildMemoMenu() {
  MemoPm = new QMenu(&window_);
  MemoPm->addAction(QStringLiteral("导出信息"), this, [this] {
    if (menuMemo_) SaveTextFileDialog(*menuMemo_);
  });
  MemoPm->addAction(QStringLiteral("清空信息"), this, [this] {
    if (menuMemo_) menuMemo_->clear();
  });
  MemoPm->addAction(QStringLiteral("全部清空"), this, [this] { ClearAllMemos(*window_.InfoPGC); });
  MemoPm->addSeparator();
  for (const EditItem& item : kEditItems) {
    QAction* action = MemoPm->addAction(QString::fromUtf16(item.caption), this, [this, run = item.run] {
      if (menuMemo_) run(menuMemo_);
    });
    // The logs are read-only: only copying and selecting make sense there.
    const QString caption = action->text();
    action->setVisible(caption == QStringLiteral("复制") || caption == QStringLiteral("全选"));
  }
  AttachMemoMenu(window_.LogMemo);
}

void WindowCommands::AttachMemoMenu(QPlainTextEdit* memo) {
  memo->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(memo, &QWidget::customContextMenuRequested, this, [this, memo](const QPoint& at) {
    memo->setFocus(Qt::PopupFocusReason);
    menuMemo_ = memo;
    MemoPm->popup(memo->mapToGlobal(at));
  });
}

bool WindowCommands::MarkSelection() {
  const std::vector<qint64> ids = window_.Items().SelectedIds();
  QList<qint64> list(ids.begin(), ids.end());
  RowScope scope = RowScope::Selected();
  QString error;
  if (!dm_.Adc || !MarkSelectedRows(*dm_.Adc, list, scope, error)) {
    if (!error.isEmpty()) ErrorBox(&window_, Title(), error);
    return false;
  }
  return true;
}

void WindowCommands::OpenSelectedLinks() {
  try {
    if (!MarkSelection()) return;
    QString text;
    QString error;
    if (!RowsAsText(*dm_.Adc, 1, RowScope::Selected(), text, error)) {
      ErrorBox(&window_, Title(), error);
      return;
    }
    for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
      const QUrl url(line.trimmed(), QUrl::StrictMode);
      // One box is enough when the desktop takes no address at all.
      if (IsWebAddress(url) && !OpenAddressOrSay(&window_, url)) return;
    }
  } catch (...) {
  }
}

void WindowCommands::CopySelectedRows(int kind) {
  try {
    if (!MarkSelection()) return;
    QString text;
    QString error;
    if (RowsAsText(*dm_.Adc, kind, RowScope::Selected(), text, error))
      QApplication::clipboard()->setText(text);
    else
      ErrorBox(&window_, Title(), error);
  } catch (...) {
  }
}

void WindowCommands::DeleteSelectedRows() {
  try {
    if (!MarkSelection()) return;
    QString error;
    if (!DeleteRowsWhere(*dm_.Adc, RowScope::Selected(), error)) {
      ErrorBox(&window_, Title(), QStringLiteral("操作失败，原因：") + error + QStringLiteral("\r\n\r\n") + kRetryText);
      return;
    }
    ItemListView& items = window_.Items();
    items.SelectedRows().Clear();
    items.Requery(items.CurrentRowId(), false);
  } catch (...) {
  }
}

void WindowCommands::SelectAllRows() {
  try {
    window_.Items().SelectAll();
  } catch (const std::exception& e) {
    ErrorBox(&window_, Title(), QString::fromStdString(e.what()));
  }
}

void WindowCommands::ExportList() {
  try {
    ItemListView& items = window_.Items();
    // The menu acts on the list only while the list is the window's focused control.
    if (window_.focusWidget() != &items) return;
    ExportGridDialog(items);
  } catch (const grid::GridLibraryError& e) {
    ErrorBox(&window_, Title(), e.Message());
  } catch (const std::exception& e) {
    ErrorBox(&window_, Title(), QString::fromStdString(e.what()));
  }
}

void WindowCommands::RemoveDuplicateRows(bool byLink) {
  try {
    QString error;
    if (dm_.Adc && DeleteDuplicateRows(*dm_.Adc, error, byLink)) {
      ItemListView& items = window_.Items();
      items.Requery(items.CurrentRowId(), false);
      InfoBox(&window_, Title(), QStringLiteral("操作成功，已将重复") + ItemWord() + QStringLiteral("删除"));
    } else {
      ErrorBox(&window_, Title(), QStringLiteral("操作失败，原因：") + error + QStringLiteral("\r\n\r\n") + kRetryText);
    }
  } catch (...) {
  }
}

void WindowCommands::OpenInSpreadsheet() {
  try {
    if (!dm_.Adc) return;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    const QString path = QDir(folder).filePath(
        QStringLiteral("list") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz")) +
        QStringLiteral(".csv"));
    QString error;
    if (!ExportToExcel(*dm_.Adc, ExcelExportQuery(window_.SaveFileText(), window_.KeywordText()), {}, path, error)) {
      ErrorBox(&window_, Title(), error);
      return;
    }
    if (!Prompts().OpenAddress(QUrl::fromLocalFile(path))) {
      // Nobody will read the file: it does not stay in the temporary folder.
      QFile::remove(path);
      ErrorBox(&window_, Title(),
               QStringLiteral("没有找到可以打开商品列表(CSV文件)的程序，请先安装电子表格软件，再重试该功能！"));
    }
  } catch (...) {
  }
}

void WindowCommands::ClearList() {
  try {
    QString error;
    if (!dm_.Adc) return;
    if (!DeleteAllRows(*dm_.Adc, error)) {
      ErrorBox(&window_, Title(), error);
      return;
    }
    dm_.Query->BuildGridQuery(0, window_.SaveFileText(), window_.KeywordText(), false);
  } catch (...) {
  }
}

void WindowCommands::KeywordChanged() {
  try {
    if (dm_.Query && dm_.Adc)
      dm_.Query->BuildGridQuery(window_.Items().CurrentRowId(), window_.SaveFileText(), window_.KeywordText(), true);
  } catch (const std::exception& e) {
    ErrorBox(&window_, Title(), QString::fromStdString(e.what()));
  }
}

void WindowCommands::BrowseSaveFile() {
  try {
    QString path = window_.SaveFileText();
    AskCsvFileName(&window_, path);
    if (path != window_.EdtSaveFile->text().trimmed()) window_.EdtSaveFile->setText(path);
  } catch (...) {
  }
}

void WindowCommands::MinimizeToTray() {
  if (minimizing_) return;
  minimizing_ = true;
  tray_->SetEnabled(true);
  tray_->MinimizeApp();
  tray_->ShowBalloonHint(QStringLiteral("提示！已经最小化到这里。"), window_.windowTitle(), TVlBalloonHintIcon::bhiInfo, 10);
  minimizing_ = false;
}

void WindowCommands::RestoreFromTray() {
  tray_->RestoreApp();
  tray_->HideBalloonHint();
}

void WindowCommands::ExitFromTray() {
  if (exitPending_) return;
  exitPending_ = true;
  if (!window_.Runs().Running()) {
    EndApplication();
    return;
  }
  // The workers use the window's run values: the program ends once the run's end is handled.
  connect(
      &window_.Runs(), &RunController::Finished, this, [this] { EndApplication(); },
      Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
  window_.StopDownload();
}

bool WindowCommands::HoldRun() {
  // A request that arrives after the run was asked to end, or after its end, asks for nothing.
  if (window_.RunMode() == 0 || window_.StopRequested()) return false;
  if (window_.PauseTag() == 0) window_.PauseOrResume();
  return window_.PauseTag() == 1;
}

void WindowCommands::AnswerLoginRequest(const QString& text) {
  try {
    if (!HoldRun() || text.isEmpty()) return;
    // The notice is modal: it comes after the run's message handler has returned.
    QMetaObject::invokeMethod(
        this,
        [this, text] {
          try {
            InfoBox(&window_, Title(), text);
          } catch (...) {
          }
        },
        Qt::QueuedConnection);
  } catch (...) {
  }
}

void WindowCommands::AnswerVerifyRequest(const QString& address) {
  try {
    if (!HoldRun()) return;
    // The address is where a marketplace page sent the worker: only a web address is opened.
    const QUrl url(address, QUrl::StrictMode);
    if (IsWebAddress(url)) OpenAddressOrSay(&window_, url);
  } catch (...) {
  }
}

bool WindowCommands::IsAddressClick(const QEvent& event) {
  // A click is a left press and release in place: a right click keeps the selection for the
  // menu, a drag keeps what it selected, and a double click its word.
  const auto* mouse = dynamic_cast<const QMouseEvent*>(&event);
  if (!mouse || mouse->button() != Qt::LeftButton) return false;
  if (event.type() == QEvent::MouseButtonPress) {
    addressPress_ = mouse->position().toPoint();
    return false;
  }
  if (event.type() != QEvent::MouseButtonRelease) {
    if (event.type() == QEvent::MouseButtonDblClick) addressPress_.reset();
    return false;
  }
  const std::optional<QPoint> press = std::exchange(addressPress_, std::nullopt);
  return press && (mouse->position().toPoint() - *press).manhattanLength() < QApplication::startDragDistance();
}

bool WindowCommands::eventFilter(QObject* watched, QEvent* event) {
  try {
    if (watched == &window_ && event->type() == QEvent::WindowStateChange) {
      // The title bar's minimise goes to the tray as the button does.
      if (window_.isMinimized() && tray_->TrayAvailable()) MinimizeToTray();
    } else if (watched == window_.AddressCmb->lineEdit() && IsAddressClick(*event)) {
      QTimer::singleShot(0, window_.AddressCmb->lineEdit(), &QLineEdit::selectAll);
    } else if ((watched == window_.AddressCmb || watched == window_.AddressCmb->lineEdit()) &&
               event->type() == QEvent::ContextMenu) {
      event->accept();
      OpenAddressMenu(static_cast<const QContextMenuEvent&>(*event));
      return true;
    }
  } catch (...) {
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace velmora::ui

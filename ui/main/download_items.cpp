// The item command's checks as one table in the order the user meets them, the format and
// countdown dialogs, and the item run's end. Every check ends the command before anything
// changes; from the run reset on, an early end leaves the list showing its rows.
#include "ui/main/download_items.h"

#include "engine/package/package_writer.h"
#include "engine/runs/item_run.h"
#include "engine/runs/run_controller.h"
#include "runtime/worker/log_lines.h"
#include "runtime/worker/run_state.h"
#include "foundation/core/files.h"
#include "foundation/global_lists.h"
#include "foundation/power.h"
#include "foundation/settings/settings_store.h"
#include "foundation/site.h"
#include "foundation/store/image_cache.h"
#include "foundation/store/item_rows.h"
#include "foundation/store/key_pool.h"
#include "foundation/store/sql_connection.h"
#include "foundation/text/format.h"
#include "sites/taobao/taobao_open_api.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/prompt_service.h"
#include "ui/controls/push_button_keys.h"
#include "ui/main/data_module.h"
#include "ui/main/item_list.h"
#include "ui/main/main_form.h"
#include "ui/options/data_format.h"
#include "ui/options/options_page.h"
#include "ui/options/sound_player.h"
#include "grid/base/tools/text_memo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStorageInfo>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>

namespace velmora::ui {

namespace {

// Free space below this only brings up a warning box: WarnLowSpace and MakeFolders both go on
// after showing it.
constexpr qint64 kLowSpace = 104857600;  // 100 MiB

// Finds the volume through the nearest folder that already exists, because the save file's folder
// may only be created later by WriteHeader. For "d:/out/new/a.csv" where only "d:/out" exists, the
// loop moves from "d:/out/new" to "d:/out" and asks that folder's storage.
class SystemVolumes final : public VolumeProbe {
 public:
  VolumeInfo Of(const QString& path) override {
    QFileInfo at(path);
    QString folder = at.absolutePath();
    // The loop also stops when QFileInfo::path returns its input unchanged, as it does at a root,
    // so a path whose folders are all missing cannot loop forever.
    while (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
      const QString up = QFileInfo(folder).path();
      if (up == folder) break;
      folder = up;
    }
    QStorageInfo storage(folder);
    VolumeInfo info;
    // A volume counts as ready only when Qt reports it both valid and ready; otherwise freeBytes
    // stays 0 and the name falls back to the folder reached when the storage is not valid.
    info.ready = storage.isValid() && storage.isReady();
    info.name = storage.isValid() ? storage.rootPath() : folder;
    info.freeBytes = info.ready ? storage.bytesAvailable() : 0;
    return info;
  }
};

// Each test seam lives in a function-local static returned by reference, so the setters below
// assign through it; a null or empty value means the system's own behaviour.
VolumeProbe*& VolumeOverride() {
  static VolumeProbe* probe = nullptr;
  return probe;
}
// One SystemVolumes serves every call while no probe has been set.
VolumeProbe& Volumes() {
  static SystemVolumes system;
  return VolumeOverride() ? *VolumeOverride() : system;
}
std::function<WorkerProcedures(const QString&)>& ItemProceduresOverride() {
  static std::function<WorkerProcedures(const QString&)> make;
  return make;
}
PowerActions*& PowerOverride() {
  static PowerActions* actions = nullptr;
  return actions;
}

// One item command on its way through the checks.
struct ItemCommand {
  // Carries what one check learns to the later ones: saveFile is read by SaveFileGiven and may be
  // rewritten by CleanFileName and AddExtension, append is set by ExistingFile and read by
  // WriteHeader, total comes from HasPendingRows, folders from MakeFolders, and StartRun uses
  // saveFile, folders and total.
  explicit ItemCommand(TMainFrm& w) : window(w) {}
  TMainFrm& window;
  QString saveFile;
  bool append = false;
  qint64 total = 0;
  ItemRunFolders folders;

  void Info(const QString& text) const { InfoBox(&window, window.windowTitle(), text); }
};

// A check: true goes on, false ends the command (its box already shown).
using ItemCheck = bool (*)(ItemCommand&);

// Shown only while the notice setting is on; the dialog's own close has already saved the chosen
// format, so even a cancel that ends the command keeps it.
bool AskFormat(ItemCommand& c) {
  if (!Settings().Snapshot()->WELCOME2.WelcomeNotice2) return true;
  TWelcome2TipsFrm dialog(&c.window);
  const bool go = Prompts().RunModal(dialog) == QDialog::Accepted;
  // Since the notice is on here, a ticked box matches the flag and turns it off, which is
  // published and saved; an unticked box leaves the settings alone.
  if (dialog.Chk_Notice->isChecked() == Settings().Snapshot()->WELCOME2.WelcomeNotice2) {
    SettingsState state = *Settings().Snapshot();
    state.WELCOME2.WelcomeNotice2 = !dialog.Chk_Notice->isChecked();
    Settings().Publish(state);
    Settings().SaveParam(26);
  }
  return go;
}

// The save-file text is taken once here; every later check works on this copy.
bool SaveFileGiven(ItemCommand& c) {
  c.saveFile = c.window.SaveFileText();
  if (!c.saveFile.isEmpty()) return true;
  c.Info(QStringLiteral("请输入保存文件！"));
  return false;
}

bool FolderPathValid(ItemCommand& c) {
  if (IsValidFolderPath(c.saveFile)) return true;
  c.Info(QStringLiteral("保存文件路径不合法，请重新输入！\r\n保存文件路径可直接填入，也可以点击“保存文件”后面的“浏览”"
                        "选择保存位置。\r\n\r\n提示：保存文件路径一般形如：d:\\xxx\\xxx\\xxx.csv，其中xxx里面不能包含下面"
                        "字符之一:\\ / * ? \" : < > | 和 前后带空格或者句点(.)。"));
  return false;
}

// The name in the box is the volume's root path, or the nearest existing folder when Qt does not
// know the volume.
bool VolumeExists(ItemCommand& c) {
  const VolumeInfo volume = Volumes().Of(c.saveFile);
  if (volume.ready) return true;
  c.Info(QStringLiteral("保存文件盘符“") + volume.name +
         QStringLiteral("”不存在，请更换成电脑里面存在并且可以保存文件的盘符！"));
  return false;
}

// Never ends the command. With 52428800 bytes free, the value is below kLowSpace, so the box shows
// and the next check still runs.
bool WarnLowSpace(ItemCommand& c) {
  const VolumeInfo volume = Volumes().Of(c.saveFile);
  if (volume.freeBytes < kLowSpace)
    c.Info(QStringLiteral("CSV文件所在的") + volume.name + QStringLiteral("盘只剩下") + FormatFileSize(volume.freeBytes) +
           QStringLiteral("，请及时清理磁盘，否则数据可能保存失败！"));
  return true;
}

// Only the complete base name is checked and cleaned. For "d:/out/a?b.csv" the base is "a?b", the
// suffix cut from the file name after it is ".csv", and the result is "d:/out/" plus the cleaned
// base plus ".csv"; the window's field is updated to match.
bool CleanFileName(ItemCommand& c) {
  const QFileInfo file(c.saveFile);
  const QString base = file.completeBaseName();
  if (!HasBadNameChars(base)) return true;
  c.Info(QStringLiteral("保存文件名包含了下面字符之一:\\ / * ? \" : < > | 或者 前后带空格、句点(.)，程序将自动将这些字符去掉！"));
  // Only the name changes: a folder spelled like it stays as it is.
  const QString suffix = file.fileName().mid(base.size());
  c.saveFile = IncludeTrailingSep(file.path(), QStringLiteral("/")) + SanitizeFileName(base) + suffix;
  c.window.SetSaveFile(c.saveFile);
  return true;
}

// Compares the last four characters without case, so "a.CSV" passes unchanged while "a.txt"
// becomes "a.txt.csv" and "a" becomes "a.csv".
bool AddExtension(ItemCommand& c) {
  if (c.saveFile.right(4).toLower() == QStringLiteral(".csv")) return true;
  c.Info(QStringLiteral("保存文件没有后缀名，程序将自动添加！"));
  c.saveFile += QStringLiteral(".csv");
  c.window.SetSaveFile(c.saveFile);
  return true;
}

// total is zeroed first, so with no connection the count stays 0 and the command ends with the
// prompt to fetch a list. Rows are counted for the final save file name and the keyword text.
bool HasPendingRows(ItemCommand& c) {
  c.total = 0;
  if (c.window.Dm().Adc) CountPendingItems(*c.window.Dm().Adc, c.saveFile, c.window.KeywordText(), c.total);
  if (c.total > 0) return true;
  c.Info(QStringLiteral("请先下载(或添加)") + ItemWord() + QStringLiteral("列表再执行下载！"));
  return false;
}

// Program-wide flag: set by a passing test or by spare pairs, cleared when the open platform is
// not used or the key pair is empty; StartRun hands it to the run controller.
bool& TopReady() {
  static bool ready = false;
  return ready;
}
TopKeyTester*& TesterOverride() {
  static TopKeyTester* tester = nullptr;
  return tester;
}
// A tester set through the seam answers in place of the platform call; otherwise the call uses the
// current HTTP settings and fills the sub-code and messages by reference.
TopKeyResult TestKeyPair(const QString& key, const QString& secret) {
  if (TesterOverride()) return TesterOverride()->Test(key, secret);
  TopKeyResult result;
  result.code = TestTopApp_Tb(RunSettingsFrom(*Settings().Snapshot()).Http, key, secret, result.subCode,
                              result.message, result.subMessage);
  return result;
}

// Item attributes through the open platform need a working key pair; only the Taobao site has one.
bool TestOpenPlatformKey(ItemCommand& c) {
  const auto settings = Settings().Snapshot();
  const auto& u = settings->UPDATAINFO;
  // Goes on at once, with the flag cleared, unless the site is Taobao, property or sale attributes
  // are asked for, and the official interface is ticked.
  if (SiteCode() != SiteTaobao || !(u.Isproperty || u.IsSalePros) || !u.IsTbInterface) {
    TopReady() = false;
    return true;
  }
  TMainFrm& w = c.window;
  const QString key = settings->TOPAPP.App_Key;
  const QString secret = settings->TOPAPP.App_Secret;
  // With an empty key or secret no test runs; the user decides whether to go on without the
  // interface.
  if (key.isEmpty() || secret.isEmpty()) {
    const QString head = QStringLiteral(
        "新版增加了使用“淘宝官方接口”的方式下载宝贝属性，下载的准确率更高、速度更快，推荐使用。\r\n"
        "使用这种方式需要预先在“选项”里面输入App_Key和App_Secret参数(淘宝授权码)，测试通过再“下载宝贝”！");
    if (u.IsPropsFile) {
      const PromptAnswer answer = Prompts().Message(
          &w, w.windowTitle(), PromptIcon::Question,
          head + QStringLiteral("\r\n\r\n选择“是”将继续下载，仍通过“下载属性文件”的方式获取宝贝属性。\r\n"
                                "选择“否”将自动跳转到申请这两个参数的步骤，暂时退出不下载。\r\n选择“取消”暂时退出不下载。"),
          PromptButtons::YesNoCancel);
      // "No" opens the help page for applying for the pair and then, like "Cancel", ends the
      // command.
      if (answer == PromptAnswer::No) OpenAddressOrSay(&w, QUrl(HelpBaseAddress() + GetAppHelpUrl()));
      if (answer != PromptAnswer::Yes) return false;
    } else if (Prompts().Message(&w, w.windowTitle(), PromptIcon::Question,
                                 head + QStringLiteral("\r\n\r\n选择“是”将继续，下载的宝贝将没有属性。\r\n选择“否”将暂时退出不下载。"),
                                 PromptButtons::YesNo) != PromptAnswer::Yes) {
      return false;
    }
    TopReady() = false;
  } else if (!TopReady()) {
    w.LogMemo->setPlainText(TimeText(QTime::currentTime()) + QStringLiteral(" : 正在测试App参数，请稍候..."));
    const TopKeyResult result = TestKeyPair(key, secret);
    TopReady() = result.code == 0;
    // Any row in the SetApp table counts as a spare pair; a failed test with spares still marks
    // the interface ready.
    const bool spare =
        w.Dm().Adc && w.Dm().Adc->QueryValue(QStringLiteral("Select Count(*) from SetApp")).toLongLong() > 0;
    const QString now = TimeText(QTime::currentTime());
    QString line;
    if (result.code == 0) {
      line = now + QStringLiteral(" : 测试通过，将通过“使用淘宝官方接口方式”获取宝贝属性！");
    } else if (spare) {
      TopReady() = true;
      line = now + QStringLiteral(" : 测试失败，将使用“备用参数”，仍通过“使用淘宝官方接口方式”获取宝贝属性！");
    } else {
      line = now + (u.IsPropsFile ? QStringLiteral(" : 测试失败，仍通过“下载属性文件方式”获取宝贝属性！")
                                  : QStringLiteral(" : 测试失败，继续下载的宝贝将没有属性，请确认“淘宝授权码”测试通过之后再重新下载宝贝！")) +
             QStringLiteral("\r\n") + TopApiErrorText(result.code, result.message, result.subCode, result.subMessage, key);
    }
    // The log line is built with "\r\n" breaks and turned into "\n" before it goes into the
    // plain-text memo.
    QString text = line + QStringLiteral("\r\n");
    w.LogMemo->appendPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  }
  // Not ready means the run goes on without the interface; when ready, the spare key rows must be
  // released first or the command ends.
  if (!TopReady()) return true;
  QString error;
  if (w.Dm().Adc && ReleaseAppKeys(*w.Dm().Adc, error)) return true;
  c.Info(QStringLiteral("初始化备用参数失败，错误信息：") + error +
         QStringLiteral("\r\n\r\n请重试该功能，如果仍然出现该问题，请联系我们协助解决！"));
  return false;
}

// "Yes" overwrites (append stays false), "No" appends, "Cancel" ends. errno is cleared before
// FileInUse so that, when the check reports the file busy without setting errno, the box shows the
// text for EBUSY rather than a stale error.
bool ExistingFile(ItemCommand& c) {
  if (!QFileInfo::exists(c.saveFile)) return true;
  const PromptAnswer answer = Prompts().Message(
      &c.window, c.window.windowTitle(), PromptIcon::Information,
      QStringLiteral("当前保存文件已经存在，继续下载将重写或者合并该文件！\r\n下载之前，建议将该文件转移到其它位置或者重命名该名件。"
                     "\r\n\r\n选择“是”：将重写已有文件，该文件原有内容将丢失。\r\n选择“否”：将合并已有文件，数据将会追加到该文件末尾。"
                     "\r\n选择“取消”：暂时退出不下载。"),
      PromptButtons::YesNoCancel);
  if (answer == PromptAnswer::Cancel) return false;
  c.append = answer == PromptAnswer::No;
  errno = 0;
  if (!FileInUse(c.saveFile)) return true;
  InfoBox(&c.window, c.window.windowTitle(), QString::fromLocal8Bit(strerror(errno ? errno : EBUSY)));
  return false;
}

// The limit list of the run; a table that cannot be read stops the start.
bool LoadLimits(ItemCommand& c) {
  // From this check on, failures go to the window's error text and step-failure report instead of
  // an information box.
  QString error;
  if (c.window.Dm().Adc && LoadMulLimits(*c.window.Dm().Adc, error)) return true;
  c.window.SetErrorText(error);
  c.window.ReportStepFailure(false, false);
  return false;
}

// Both image tables are cleared, the false one first; a failure there skips the second, and the
// failing call's error text is the one shown.
bool ClearImageTables(ItemCommand& c) {
  QString error;
  if (c.window.Dm().Adc && ClearImageTable(*c.window.Dm().Adc, false, error) &&
      ClearImageTable(*c.window.Dm().Adc, true, error))
    return true;
  c.window.SetErrorText(error);
  c.window.ReportStepFailure(false, false);
  return false;
}

// Skipped when appending so the existing file keeps its rows; otherwise the folder chain is
// created first, since the volume probe may have found only a parent, and the header is written in
// the chosen package format.
bool WriteHeader(ItemCommand& c) {
  if (c.append) return true;
  QString error;
  QDir().mkpath(QFileInfo(c.saveFile).absolutePath());
  const auto settings = Settings().Snapshot();
  if (WritePackageHeader(*settings, settings->OtherINFO.SaveDataType, c.saveFile, error)) return true;
  c.window.SetErrorText(error);
  c.window.ReportStepFailure(false, false);
  return false;
}

bool MakeFolders(ItemCommand& c) {
  QString error;
  const auto settings = Settings().Snapshot();
  if (PrepareItemRunFolders(*settings, c.saveFile, c.folders, error)) {
    // Each non-empty image folder is checked for space; the box names the description folder or
    // the mobile detail folder by comparing the path with descImages.
    for (const QString& folder : {c.folders.descImages, c.folders.wapDescImages}) {
      if (folder.isEmpty()) continue;
      const VolumeInfo volume = Volumes().Of(folder);
      if (volume.freeBytes < kLowSpace)
        c.Info((folder == c.folders.descImages ? ItemWord() + QStringLiteral("描述图片的保存路径所在的")
                                               : QStringLiteral("手机端宝贝详情图片的保存路径所在的")) +
               volume.name + QStringLiteral("盘只剩下") + FormatFileSize(volume.freeBytes) +
               QStringLiteral("，请及时清理磁盘，否则图片可能保存失败！"));
    }
    return true;
  }
  c.window.SetErrorText(error);
  c.window.ReportStepFailure(false, false);
  return false;
}

// The procedures come from the test seam, given the keyword text, or from SetItemRunProcedures.
// The window enters its run state before the start and goes back to 0 if the start fails. total is
// capped for the int parameter: 3000000000 rows pass as 2147483647.
bool StartRun(ItemCommand& c) {
  TMainFrm& w = c.window;
  const QString keywords = w.KeywordText();
  WorkerProcedures procedures;
  if (ItemProceduresOverride())
    procedures = ItemProceduresOverride()(keywords);
  else
    SetItemRunProcedures(procedures, keywords);
  w.SetUiState(2);
  w.Runs().SetUseOpenApi(TopReady());
  QString message;
  if (!w.Runs().StartItemRunWith(std::move(procedures), c.saveFile, c.folders, int(std::min<qint64>(c.total, INT32_MAX)),
                                 message)) {
    w.SetUiState(0);
    w.SetErrorText(message);
    w.ReportStepFailure(false, false);
    return false;
  }
  // The list is closed for the run only once it goes, so an early end never leaves it empty.
  if (!Settings().Snapshot()->UPDATAINFO.RealTimeDisplay) w.Items().Close();
  return true;
}

// The command in the order the user meets its checks.
constexpr ItemCheck kItemChecks[] = {
    AskFormat,     SaveFileGiven,  FolderPathValid, VolumeExists,     WarnLowSpace, CleanFileName, AddExtension,
    HasPendingRows, TestOpenPlatformKey, ExistingFile, LoadLimits, ClearImageTables, WriteHeader, MakeFolders,
    StartRun,
};

// An empty path is skipped so no rmdir is tried on it.
void RemoveIfEmpty(const QString& folder) {
  if (!folder.isEmpty()) QDir().rmdir(folder);  // refuses a folder that holds anything
}

}  // namespace

void SetVolumeProbeForTests(VolumeProbe* probe) { VolumeOverride() = probe; }
void SetItemProceduresForTests(std::function<WorkerProcedures(const QString&)> make) {
  ItemProceduresOverride() = std::move(make);
}
void SetPowerActionsForTests(PowerActions* actions) { PowerOverride() = actions; }
void SetTopKeyTesterForTests(TopKeyTester* tester) { TesterOverride() = tester; }
// Reads and clears the program-wide flag kept by TopReady; clearing it makes the next item command
// test the pair again.
bool TopAppReady() { return TopReady(); }
void ClearTopAppReady() { TopReady() = false; }

// Builds the format dialog; its four radio buttons are filled by FillDataFormatItems and checked
// from the settings in showEvent.
TWelcome2TipsFrm::TWelcome2TipsFrm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("温馨提示：请先选择软件下载的数据格式"));
  auto* picture = new QLabel(this);
  picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
  picture->setAlignment(Qt::AlignTop);
  Memo = new grid::TextMemo(this);
  Memo->setReadOnly(true);
  Memo->setFrameShape(QFrame::NoFrame);
  Memo->setPlainText(QStringLiteral(
      "淘宝助理目前有多个版本，不同的版本数据格式不尽相同；下载之\n前请先确认本机淘宝助理的版本，再选择对应的数据格式，\n"
      "否则下载的数据可能无法导入淘宝助理。\n不清楚版本的可以点击下面的链接查看。\n"
      "仍然继续下载请点击“确定”，暂且退出请点击“取消”？"));
  // The memo is made wide enough for its first text line plus 40 pixels.
  Memo->setMinimumWidth(Memo->fontMetrics().horizontalAdvance(QStringLiteral("淘宝助理目前有多个版本，不同的版本数据格式不尽相同；下载之")) + 40);
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FitMemoLines(*Memo, 7);
  auto* group = new QGroupBox(QStringLiteral("请选择数据格式"), this);
  auto* groupLayout = new QVBoxLayout(group);
  for (int i = 0; i < 4; ++i) {
    auto* button = new QRadioButton(group);
    groupLayout->addWidget(button);
    VersionRG.push_back(button);
    // clicks_ is false until showEvent has set the buttons, so only a user's click on the V4
    // button asks for its confirmation.
    connect(button, &QRadioButton::clicked, this, [this, i] {
      if (clicks_ && i == V4FormatIndex()) ConfirmV4Format(this, VersionRG);
    });
  }
  FillDataFormatItems(VersionRG);
  Chk_Notice = new QCheckBox(QStringLiteral("不再提醒"), this);
  btnSimple = new QPushButton(QStringLiteral("如何查看本机淘宝助理的版本>>"), this);
  PressOnEnter(*btnSimple);
  Button1 = new QPushButton(QStringLiteral("确定"), this);
  Button1->setDefault(true);
  Button2 = new QPushButton(QStringLiteral("取消"), this);
  auto* top = new QHBoxLayout;
  top->addWidget(picture);
  top->addWidget(Memo, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Chk_Notice);
  buttons->addWidget(btnSimple);
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(group);
  layout->addLayout(buttons);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnSimple, &QPushButton::clicked, this,
          [this] { OpenAddressOrSay(this, QUrl(HelpBaseAddress() + TbVersionHelpUrl())); });
}

// Refills the buttons and checks the one matching the saved package kind with clicks_ off. A
// failed settings read, or a kind with no button, shows the error box; in the latter case no
// button is checked.
void TWelcome2TipsFrm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Restoring the minimised dialog is no new showing: the format chosen stays.
  if (event->spontaneous()) return;
  clicks_ = false;
  FillDataFormatItems(VersionRG);
  const bool read = Settings().ReadParam(38);
  const int index = PackageKindToRadio(Settings().Snapshot()->OtherINFO.SaveDataType);
  if (index >= 0) VersionRG[size_t(index)]->setChecked(true);
  if (!read || index < 0)
    ErrorBox(this, windowTitle(), QStringLiteral("初始化参数失败，请重新打开软件，如果仍然出现该问题，请联系我们协助解决！"));
  clicks_ = true;
  Button1->setFocus();
}

// The index of the first checked button, or -1 when none is.
int TWelcome2TipsFrm::Chosen() const {
  for (size_t i = 0; i < VersionRG.size(); ++i)
    if (VersionRG[i]->isChecked()) return int(i);
  return -1;
}

// QDialog routes accept, reject and Escape through done, so the format is published and saved on
// every close.
void TWelcome2TipsFrm::done(int result) {
  // OK and cancel alike keep the chosen format.
  SettingsState state = *Settings().Snapshot();
  RadioToPackageKind(Chosen(), state);
  Settings().Publish(state);
  if (!Settings().SaveParam(38))
    ErrorBox(this, windowTitle(), QStringLiteral("保存参数失败，请重新打开软件，如果仍然出现该问题，请联系我们协助解决！"));
  QDialog::done(result);
}

// Counts with a one-second timer owned by the dialog.
TFinishTipsFrm::TFinishTipsFrm(int seconds, const QString& tips, QWidget* parent)
    : QDialog(parent), Timer(new QTimer(this)), seconds_(seconds) {
  setWindowTitle(QStringLiteral("操作提示"));
  auto* picture = new QLabel(this);
  picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
  Tipslbl = new QLabel(tips, this);
  LapseTimelbl = new QLabel(this);
  LapseTimelbl->setMinimumWidth(LapseTimelbl->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
  LapseTimelbl->setAlignment(Qt::AlignCenter);
  OKBtn = new QPushButton(QStringLiteral("立即执行"), this);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("停止执行"), this);
  auto* text = new QHBoxLayout;
  text->addWidget(picture);
  text->addWidget(Tipslbl);
  text->addWidget(LapseTimelbl);
  text->addWidget(new QLabel(QStringLiteral("秒后执行"), this));
  text->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(text);
  layout->addLayout(buttons);
  Timer->setInterval(1000);
  connect(Timer, &QTimer::timeout, this, &TFinishTipsFrm::Tick);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Each show puts the current count on the label and starts the timer.
void TFinishTipsFrm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  LapseTimelbl->setText(QString::number(seconds_));
  Timer->start();
}

// Started at 3, the label shows 2, 1 and 0 at the three ticks; at 0 the timer stops and the OK
// click accepts the dialog, so the countdown ending runs the action just as "立即执行" would.
void TFinishTipsFrm::Tick() {
  --seconds_;
  LapseTimelbl->setText(QString::number(seconds_));
  if (seconds_ > 0) return;
  Timer->stop();
  OKBtn->click();
}

// Walks the check table in order and stops at the first check that returns false, so a command
// reaching the table's end has started a run. Order matters: the name is cleaned before pending
// rows are counted for it, ExistingFile decides append before WriteHeader reads it, and
// MakeFolders fills the folders StartRun needs.
void DownloadItems(TMainFrm& window) {
  try {
    ItemCommand command(window);
    for (ItemCheck check : kItemChecks)
      if (!check(command)) break;
  } catch (...) {
    // After an exception, a window whose run is still going keeps its state; otherwise a non-idle
    // window is set back to idle.
    if (window.RunMode() != 0 && !window.Runs().Running()) window.SetUiState(0);
  }
  // Whatever ended the command, an idle window shows its list.
  if (window.RunMode() == 0) {
    try {
      // A failing requery is swallowed so the command never throws out of the click.
      window.Items().Requery(window.Items().CurrentRowId(), true);
    } catch (...) {
    }
  }
}

// Resets the rows and spare keys the run claimed, requeries the list, appends the summary to the
// log, removes image folders left empty, returns the window to idle and plays the finish sound,
// then reports reset failures or runs the after-run action.
void OnItemsFinished(TMainFrm& window, const RunResult& result) {
  const auto settings = Settings().Snapshot();
  QString error, keysError;
  bool keysReset = true, claimsReset = true;
  // Without a connection nothing is reset and both flags stay true, so no error is reported.
  if (window.Dm().Adc) {
    claimsReset = ResetClaimedRows(*window.Dm().Adc, error);
    keysReset = ResetAppKeys(*window.Dm().Adc, keysError);
  }
  window.Items().Requery(window.Items().CurrentRowId(), true);
  const LogWords words = LogWords::Current();
  QStringList lines;
  lines << TimeText(QTime::currentTime()) + QStringLiteral(" : 程序执行完毕") +
               ItemRunStatsText(result, words);
  lines << QStringLiteral("程序起始于 ") + DateTimeText(window.RunStartTime());
  lines << QStringLiteral("程序结束于 ") + DateTimeText(QDateTime::currentDateTime());
  lines << FilteredAddressesText(result.reasonLists, words);
  // The heading for failed description images is added once, before the first non-empty list;
  // empty lists add nothing.
  bool first = true;
  for (const QStringList& failed : result.failedDescImages) {
    if (failed.isEmpty()) continue;
    if (first)
      lines << QStringLiteral("下载失败的") + ItemWord() +
                   QStringLiteral("描述图片地址(提示：这类图片要么是不符合软件选项设置的某些条件，要么是链接在浏览器无法访问、已经失效的图片)：");
    first = false;
    lines << failed.join(QLatin1Char('\n'));
  }
  // Breaks become "\n", trailing ones are dropped and exactly one is added back, so "a\r\n\r\n"
  // goes into the memo as "a\n".
  QString text = lines.join(QLatin1Char('\n'));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  while (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  window.LogMemo->appendPlainText(text + QLatin1Char('\n'));
  // rmdir removes only folders the run left empty; ones holding files stay.
  RemoveIfEmpty(result.folders.descImages);
  RemoveIfEmpty(result.folders.wapDescImages);
  RemoveIfEmpty(result.folders.images);
  window.SetUiState(0);
  PlayFinishSound(*settings);
  // Rows left claimed are skipped by every later run until the next start.
  if (!claimsReset) ErrorBox(&window, window.windowTitle(), error);
  // Spare keys left marked would be skipped by the next run: the user is told, and the
  // after-run action is not run unattended over it.
  if (!keysReset) {
    window.SetErrorText(keysError);
    window.ReportStepFailure(false, false);
    return;
  }

  const int task = settings->UPDATAINFO.FinishTask;
  // An after-run action is taken only for a run that completed and a chosen task above 0.
  if (!result.completed || task <= 0) return;
  // The countdown is shown only when asked for with a positive time; stopping or closing it skips
  // the action.
  if (settings->UPDATAINFO.LapseTips && settings->UPDATAINFO.LapseTime > 0) {
    TFinishTipsFrm tips(settings->UPDATAINFO.LapseTime,
                        QStringLiteral("您预定的任务[") + window.Options->TaskCbb->itemText(task) +
                            QStringLiteral("]将会在"),
                        &window);
    if (Prompts().RunModal(tips) != QDialog::Accepted) return;
  }
  // The system's actions are created for this call only when no test seam is set, and freed on
  // return.
  std::unique_ptr<PowerActions> system;
  PowerActions* actions = PowerOverride();
  if (!actions) {
    system = NewSystemPowerActions();
    actions = system.get();
  }
  QString message;
  // A failed action is reported only when it gives a message.
  if (!PowerAction(*actions, task + 1, message) && !message.isEmpty())
    ErrorBox(&window, PowerActionCaption(), message);
}

}  // namespace velmora::ui

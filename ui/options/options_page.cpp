// The options page's controls, laid out in groups, their binding to the settings keys and the
// rules that enable them.
#include "ui/options/options_page.h"

#include "foundation/core/site_code.h"
#include "foundation/settings/key_table.h"
#include "foundation/settings/settings_state.h"
#include "foundation/site.h"
#include "grid/base/edits/number_edit.h"
#include "grid/base/tools/edit_buttons.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/prompt_service.h"
#include "ui/controls/push_button_keys.h"
#include "ui/options/section_save.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora::ui {
namespace {

// Builds one number edit with the up and down button style and no decimal places; the caller sets
// its range and handlers, so the result carries no limits of its own yet.
grid::TDBNumberEditX* NumberEdit(QWidget* parent, const char* name) {
  auto* edit = new grid::TDBNumberEditX(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->EditButton().SetStyle(grid::ebsUpDownX);
  edit->EditButton().SetVisible(true);
  edit->SetDecimalPlaces(0);
  // The width is measured on nine digits, one more than the widest maximum in NumberEdits
  // (99999999), plus a fixed 40 pixels, so that every allowed value fits.
  edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("100000000")) + 40);
  return edit;
}

QCheckBox* Check(QWidget* parent, const char* name, const QString& caption) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  PressOnEnter(*button);
  return button;
}

QComboBox* Combo(QWidget* parent, const char* name, const QStringList& items) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QString::fromLatin1(name));
  combo->addItems(items);
  return combo;
}

// The name is optional: a label made without one cannot be found by Control, so only named labels
// can be targets of an enabling rule.
QLabel* Label(QWidget* parent, const QString& text, const char* name = nullptr) {
  auto* label = new QLabel(text, parent);
  if (name) label->setObjectName(QString::fromLatin1(name));
  return label;
}

// One row of a group: the widgets side by side, then a stretch.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets) {
  // The trailing stretch keeps the widgets packed at the left instead of spreading them over the
  // group's width.
  auto* row = new QHBoxLayout;
  for (QWidget* w : widgets) row->addWidget(w);
  row->addStretch(1);
  return row;
}

// Label and control pairs, two pairs a row.
QGridLayout* LabelledGrid(QWidget* parent, std::initializer_list<std::pair<QString, QWidget*>> pairs) {
  // Pair i goes to grid row i / 2, with its label in column (i % 2) * 2 and its control in the
  // next column. For example, the fourth pair (i = 3) lands in row 1, with the label in column 2
  // and the control in column 3.
  auto* grid = new QGridLayout;
  int i = 0;
  for (const auto& [text, control] : pairs) {
    grid->addWidget(Label(parent, text), i / 2, (i % 2) * 2);
    grid->addWidget(control, i / 2, (i % 2) * 2 + 1);
    ++i;
  }
  // Column 4 lies right of the two pairs; its stretch takes the spare width so that the labels and
  // controls keep their natural sizes.
  grid->setColumnStretch(4, 1);
  return grid;
}

}  // namespace

// Each entry gives the object name, the member that receives the edit, the minimum, the maximum
// and the fallback. The static table is built on first use and is shared by construction,
// SetFallbacks and the save's exit check.
const std::vector<OptionsPage::NumberEditRange>& OptionsPage::NumberEdits() {
  static const std::vector<NumberEditRange> ranges = {
      {"DBListNEdit", &OptionsPage::DBListNEdit, 1, 20, 5},
      {"ListErrorEdit", &OptionsPage::ListErrorEdit, 0, 999, 5},
      {"DBNEdit", &OptionsPage::DBNEdit, 1, 20, 5},
      {"BabyErrorEdit", &OptionsPage::BabyErrorEdit, 0, 999, 5},
      {"PageTimeoutEdt", &OptionsPage::PageTimeoutEdt, 0, 10000, 60},
      {"ImageTimeoutEdt", &OptionsPage::ImageTimeoutEdt, 0, 10000, 120},
      {"BPageEdit", &OptionsPage::BPageEdit, 1, 100000, 1},
      {"EPageEdit", &OptionsPage::EPageEdit, 1, 100000, 100000},
      {"PageNumEdit", &OptionsPage::PageNumEdit, 1, 99999999, 40},
      {"DownIntervalEdt", &OptionsPage::DownIntervalEdt, 0, 10000, 0},
      {"MessClearEdt", &OptionsPage::MessClearEdt, 0, 10000, 40},
      {"LapseTimeEdt", &OptionsPage::LapseTimeEdt, 0, 10000, 10},
  };
  return ranges;
}

// The number edits come first, from the table, so that every member it names is set before
// SetFallbacks and the layout read them.
OptionsPage::OptionsPage(QWidget* parent) : QWidget(parent) {
  for (const NumberEditRange& range : NumberEdits()) {
    grid::TDBNumberEditX* edit = NumberEdit(this, range.name);
    edit->SetMinValue(range.minValue);
    edit->SetMaxValue(range.maxValue);
    // A value above the range is cut as it is typed; an emptied edit takes its fallback when
    // the user leaves the edit, then the page range follows: checked as the user types, a
    // cleared edit would show its fallback before the new number is typed beside it.
    edit->OnChange = [this, edit](grid::TCustomDBEditX*) {
      // While the window loads values, ControlsLoaded is false, so copied-in text is neither cut
      // nor counted as a change.
      if (!ControlsLoaded) return;
      CutToMaximum(*edit);
      OptionsChanged = true;
    };
    // Leaving the edit runs NumberEditExit, which does nothing while the controls are being
    // loaded.
    edit->OnExit = [this, edit](QObject*) { NumberEditExit(*edit); };
    // The edit is stored through the table's member pointer; this fills the named field, such as
    // DBListNEdit, that the rest of the page uses.
    this->*range.edit = edit;
  }
  // Each edit's Tag holds its fallback from construction on, before any value is copied in.
  SetFallbacks();

  Chk_Props = Check(this, "Chk_Props", QStringLiteral("下载商品属性"));
  Chk_SaleProps = Check(this, "Chk_SaleProps", QStringLiteral("下载库存属性"));
  chk_PropsFile = Check(this, "chk_PropsFile", QStringLiteral("下载类目下所有属性自动匹配方式"));
  chk_TbInterface = Check(this, "chk_TbInterface", QStringLiteral("使用拍拍开放平台接口方式"));
  Chk_DownLoadImage = Check(this, "Chk_DownLoadImage", QStringLiteral("下载描述图片"));
  Chk_ReplaceImage = Check(this, "Chk_ReplaceImage", QStringLiteral("替换图片链接(HTML源代码)"));
  Chk_AutoDetectMul = Check(this, "Chk_AutoDetectMul", QStringLiteral("下载列表 完毕自动检测重复宝贝 ||"));
  Chk_RealTimeDisplay = Check(this, "Chk_RealTimeDisplay", QStringLiteral("下载过程打开实时显示"));
  chk_messall = Check(this, "chk_messall", QStringLiteral("包含所有线程信息"));
  Chk_Lapse = Check(this, "Chk_Lapse", QStringLiteral("执行任务前"));
  chk_Soundtips = Check(this, "chk_Soundtips", QStringLiteral("下载完成声音提示"));

  // The last item here is the one the image-mode enabling rule treats as "off"; any item added
  // after it would change which index that rule tests.
  DownLoadImageModeCbb = Combo(this, "DownLoadImageModeCbb",
                               {QStringLiteral("全部下载(最多6张)"), QStringLiteral("淘宝助理最大支持量(前5张)"),
                                QStringLiteral("阿里巴巴最大支持量(前3张)"), QStringLiteral("只下载第一张图片"),
                                QStringLiteral("只下载第二张图片，只有一张时，下载第一张"),
                                QStringLiteral("除第一张外全部下载"),
                                QStringLiteral("除第一张外全部下载，只有一张时，下载第一张"),
                                QStringLiteral("空白不下载")});
  ImageDirNameCbb = Combo(this, "ImageDirNameCbb", {QStringLiteral("与CSV文件同名的文件夹"), QStringLiteral("images")});
  DownMessageCbb = Combo(this, "DownMessageCbb", {QStringLiteral("全部保留"), QStringLiteral("仅保留")});
  // Index 0 is the "no task" item; the TaskCbb rule enables the countdown controls only for an
  // index above it.
  TaskCbb = Combo(this, "TaskCbb",
                  {QStringLiteral("未选择"), QStringLiteral("关闭计算机"), QStringLiteral("重启计算机"),
                   QStringLiteral("注销用户名"), QStringLiteral("锁定计算机"), QStringLiteral("计算机待机"),
                   QStringLiteral("计算机休眠")});

  LapseLabel = Label(this, QStringLiteral("秒进行倒计时提示"), "LapseLabel");
  DescFailLabel = Label(this, QStringLiteral("无法下载时"), "DescFailLabel");
  ImageDirLabel = Label(this, QStringLiteral("存放"), "ImageDirLabel");
  MessCountLabel = Label(this, QStringLiteral("条记录"), "MessCountLabel");

  PriceBtn = Button(this, "PriceBtn", QStringLiteral("&P修改价格"));
  NumberBtn = Button(this, "NumberBtn", QStringLiteral("&N修改数量"));
  SaleOptbtn = Button(this, "SaleOptbtn", QStringLiteral("&X其它选项"));
  PropsOptBtn = Button(this, "PropsOptBtn", QStringLiteral("&T商品属性选项"));
  DownImageBtn = Button(this, "DownImageBtn", QStringLiteral("&F下载范围"));
  DownImageOptionBtn = Button(this, "DownImageOptionBtn", QStringLiteral("&J其它选项"));
  SaveImageBtn = Button(this, "SaveImageBtn", QStringLiteral("&M保存路径"));
  RenameImageBtn = Button(this, "RenameImageBtn", QStringLiteral("&U图片命名"));
  ReplaceOptionBtn = Button(this, "ReplaceOptionBtn", QStringLiteral("&O替换选项"));
  DescFailOptionBtn = Button(this, "DescFailOptionBtn", QStringLiteral("&L失败选项"));
  LogoFailOptionBtn = Button(this, "LogoFailOptionBtn", QStringLiteral("&V下载选项"));
  RenameTbiBtn = Button(this, "RenameTbiBtn", QStringLiteral("&O图片命名"));
  LogoOrderOptionBtn = Button(this, "LogoOrderOptionBtn", QStringLiteral("排序选项"));
  btnSoundOption = Button(this, "btnSoundOption", QStringLiteral("&Y声音选项"));
  Button7 = Button(this, "Button7", QStringLiteral("&G修改价格"));
  Button6 = Button(this, "Button6", QStringLiteral("&K修改数量"));
  EditDescBtn = Button(this, "EditDescBtn", QStringLiteral("&E批量编辑"));
  DeleteImageBtn = Button(this, "DeleteImageBtn", QStringLiteral("&C删除图片"));
  btnOtherOption = Button(this, "btnOtherOption", QStringLiteral("&B其它选项"));
  Button3 = Button(this, "Button3", QStringLiteral("修改信息"));
  Button4 = Button(this, "Button4", QStringLiteral("增加信息"));
  Button9 = Button(this, "Button9", QStringLiteral("其它设置"));
  Button5 = Button(this, "Button5", QStringLiteral("代理设置"));
  // The click handler connected at the end of the constructor saves with selector 0.
  SaveBtn = Button(this, "SaveBtn", QStringLiteral("&S保 存"));
  RestoreBtn = Button(this, "RestoreBtn", QStringLiteral("&R还 原"));

  // Each group is a box that owns a vertical layout; the pair lets the caller add rows to the
  // layout and place the box in a column.
  auto group = [this](const QString& title) {
    auto* box = new QGroupBox(title, this);
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(4);
    return std::pair{box, layout};
  };

  // The thread, retry and list options stand in boxes of their own without a caption.
  auto [threads, threadsLayout] = group(QString());
  // The six edits fill three rows of two pairs each, in the order they are listed.
  threadsLayout->addLayout(LabelledGrid(threads, {{QStringLiteral("列表线程数"), DBListNEdit},
                                                    {QStringLiteral("列表重试次数"), ListErrorEdit},
                                                    {QStringLiteral("商品线程数"), DBNEdit},
                                                    {QStringLiteral("商品重试次数"), BabyErrorEdit},
                                                    {QStringLiteral("页面超时(秒)"), PageTimeoutEdt},
                                                    {QStringLiteral("图片超时(秒)"), ImageTimeoutEdt}}));

  auto [list, listLayout] = group(QString());
  listLayout->addLayout(LabelledGrid(list, {{QStringLiteral("起始页"), BPageEdit},
                                            {QStringLiteral("结束页"), EPageEdit},
                                            {QStringLiteral("每页商品数"), PageNumEdit},
                                            {QStringLiteral("下载间隔(秒)"), DownIntervalEdt}}));
  listLayout->addLayout(Row({Chk_AutoDetectMul, Chk_RealTimeDisplay}));
  // The unnamed label here is not a rule target. MessClearEdt, MessCountLabel and chk_messall are
  // shown or hidden by the DownMessageCbb rule.
  listLayout->addLayout(Row({Label(list, QStringLiteral("下载信息")), DownMessageCbb, MessClearEdt, MessCountLabel,
                             chk_messall}));

  auto [props, propsLayout] = group(QStringLiteral("设置商品属性相关"));
  propsLayout->addLayout(Row({Chk_Props, Chk_SaleProps, PriceBtn, NumberBtn, SaleOptbtn}));
  propsLayout->addLayout(Row({chk_PropsFile, chk_TbInterface, PropsOptBtn}));

  auto [images, imagesLayout] = group(QStringLiteral("设置下载商品图片相关"));
  imagesLayout->addLayout(Row({Label(images, QStringLiteral("下载选择")), DownLoadImageModeCbb, ImageDirLabel,
                               ImageDirNameCbb}));
  imagesLayout->addLayout(Row({LogoFailOptionBtn, RenameTbiBtn, LogoOrderOptionBtn}));

  auto [descImages, descImagesLayout] = group(QStringLiteral("设置下载商品描述图片相关"));
  descImagesLayout->addLayout(
      Row({Chk_DownLoadImage, DownImageBtn, DownImageOptionBtn, SaveImageBtn, RenameImageBtn}));
  descImagesLayout->addLayout(Row({Chk_ReplaceImage, ReplaceOptionBtn, DescFailLabel, DescFailOptionBtn}));

  auto [finish, finishLayout] = group(QStringLiteral("设置下载商品完成执行任务"));
  finishLayout->addLayout(Row({Label(finish, QStringLiteral("下载完成后")), TaskCbb, Chk_Lapse, LapseTimeEdt, LapseLabel}));
  finishLayout->addLayout(Row({chk_Soundtips, btnSoundOption}));

  auto [edit, editLayout] = group(QStringLiteral("编辑商品信息"));
  editLayout->addLayout(Row({Button7, Button6, EditDescBtn, DeleteImageBtn, btnOtherOption}));

  // Two equal columns: the left one holds the threads, list and finish groups, and the right one
  // the props, images, description images and edit groups. Each column ends in a stretch so the
  // groups stay at the top.
  auto* columns = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(threads);
  left->addWidget(list);
  left->addWidget(finish);
  left->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addWidget(props);
  right->addWidget(images);
  right->addWidget(descImages);
  right->addWidget(edit);
  right->addStretch(1);
  columns->addLayout(left, 1);
  columns->addLayout(right, 1);

  // The page layout stacks the columns above a button row, where a stretch separates the four
  // setting buttons from save and restore.
  auto* page = new QVBoxLayout(this);
  page->addLayout(columns, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button3);
  buttons->addWidget(Button4);
  buttons->addWidget(Button9);
  buttons->addWidget(Button5);
  buttons->addStretch(1);
  buttons->addWidget(SaveBtn);
  buttons->addWidget(RestoreBtn);
  page->addLayout(buttons);

  // Only check boxes that are children at this point are connected. Chk_DownloadMode is assigned
  // later by the window, so this loop gives it no handler. The object name is passed as the
  // trigger that rules are matched against.
  for (QCheckBox* box : findChildren<QCheckBox*>())
    connect(box, &QCheckBox::toggled, this, [this, box] { SelectChange(box->objectName()); });
  for (QComboBox* combo : findChildren<QComboBox*>())
    connect(combo, &QComboBox::currentIndexChanged, this, [this, combo] { SelectChange(combo->objectName()); });
  // The button's own click saves with selector 0; other callers pass their selector to
  // SaveOptionsPage directly.
  connect(SaveBtn, &QPushButton::clicked, this, [this] { SaveOptionsPage(0); });
}

// The order here is the order in which a save copies the controls, and a failing number edit stops
// the copy. Chk_DownloadMode is the one binding into the BEFOREINFO section, and Control resolves
// it separately.
const std::vector<OptionsPage::Binding>& OptionsPage::Bindings() {
  using K = BindKind;
  static const std::vector<Binding> bindings = {
      {"TaskCbb", "UPDATAINFO.FinishTask", K::ComboIndex},
      {"Chk_Lapse", "UPDATAINFO.LapseTips", K::Check},
      {"LapseTimeEdt", "UPDATAINFO.LapseTime", K::Number},
      {"chk_Soundtips", "UPDATAINFO.SoundTips", K::Check},
      {"DBListNEdit", "UPDATAINFO.DBListThreadNum", K::Number},
      {"DBNEdit", "UPDATAINFO.DBThreadNum", K::Number},
      {"ListErrorEdit", "UPDATAINFO.ListError", K::Number},
      {"BabyErrorEdit", "UPDATAINFO.BabyError", K::Number},
      {"BPageEdit", "UPDATAINFO.StartPage", K::Number},
      {"EPageEdit", "UPDATAINFO.EndPage", K::Number},
      {"PageNumEdit", "UPDATAINFO.PageNum", K::Number},
      {"PageTimeoutEdt", "UPDATAINFO.PageTimeout", K::Number},
      {"ImageTimeoutEdt", "UPDATAINFO.ImageTimeout", K::Number},
      {"DownIntervalEdt", "UPDATAINFO.DownInterval", K::Number},
      {"Chk_SaleProps", "UPDATAINFO.IsSalePros", K::Check},
      {"Chk_Props", "UPDATAINFO.Isproperty", K::Check},
      {"chk_PropsFile", "UPDATAINFO.IsPropsFile", K::Check},
      {"Chk_DownloadMode", "BEFOREINFO.DownLoadMode", K::Check},
      {"DownLoadImageModeCbb", "UPDATAINFO.DownLoadImageMode", K::ImageMode},
      {"Chk_RealTimeDisplay", "UPDATAINFO.RealTimeDisplay", K::Check},
      {"Chk_AutoDetectMul", "UPDATAINFO.AutoDetectMul", K::Check},
      {"ImageDirNameCbb", "UPDATAINFO.ImageDirName", K::ComboIndex},
      {"Chk_DownLoadImage", "UPDATAINFO.DownLoadImage", K::Check},
      {"Chk_ReplaceImage", "UPDATAINFO.ReplaceImage", K::Check},
      {"DownMessageCbb", "UPDATAINFO.DownMessage", K::ComboIndex},
      {"MessClearEdt", "UPDATAINFO.ClearMessForNum", K::Number},
      {"chk_messall", "UPDATAINFO.MessAll", K::Check},
  };
  return bindings;
}

// Rules run in table order. The PropsOptBtn rule reads whether chk_TbInterface is enabled, so it
// must stay after the rule that enables chk_TbInterface.
const std::vector<OptionsPage::EnablingRule>& OptionsPage::EnablingRules() {
  static const std::vector<EnablingRule> rules = {
      {{"TaskCbb"}, false, false, [](const OptionsPage& p) { return p.TaskCbb->currentIndex() > 0; },
       {"Chk_Lapse", "LapseTimeEdt", "LapseLabel"}},
      {{"chk_Soundtips"}, false, false, [](const OptionsPage& p) { return p.chk_Soundtips->isChecked(); },
       {"btnSoundOption"}},
      {{"Chk_SaleProps"}, false, false, [](const OptionsPage& p) { return p.Chk_SaleProps->isChecked(); },
       {"PriceBtn", "NumberBtn", "SaleOptbtn"}},
      {{"Chk_Props", "Chk_SaleProps"}, false, false,
       [](const OptionsPage& p) { return p.Chk_Props->isChecked() || p.Chk_SaleProps->isChecked(); },
       {"chk_TbInterface", "chk_PropsFile"}},
      {{"Chk_Props", "Chk_SaleProps", "chk_TbInterface"}, false, false,
       [](const OptionsPage& p) { return p.chk_TbInterface->isEnabled() && p.chk_TbInterface->isChecked(); },
       {"PropsOptBtn"}},
      {{"Chk_DownLoadImage"}, false, false, [](const OptionsPage& p) { return p.Chk_DownLoadImage->isChecked(); },
       {"DownImageBtn", "DownImageOptionBtn", "SaveImageBtn", "RenameImageBtn", "Chk_ReplaceImage",
        "DescFailLabel", "DescFailOptionBtn", "ReplaceOptionBtn"}},
      // A click of the box itself decides the button; a load leaves it to the rule above.
      {{"Chk_ReplaceImage"}, true, false, [](const OptionsPage& p) { return p.Chk_ReplaceImage->isChecked(); },
       {"ReplaceOptionBtn"}},
      {{"DownLoadImageModeCbb"}, false, false,
       [](const OptionsPage& p) {
         // With eight items, index 7 (the last) gives false and disables the five image controls;
         // any other index enables them.
         return p.DownLoadImageModeCbb->currentIndex() != p.DownLoadImageModeCbb->count() - 1;
       },
       {"ImageDirLabel", "ImageDirNameCbb", "LogoFailOptionBtn", "RenameTbiBtn", "LogoOrderOptionBtn"}},
      {{"DownMessageCbb"}, false, true, [](const OptionsPage& p) { return p.DownMessageCbb->currentIndex() == 1; },
       {"MessClearEdt", "MessCountLabel", "chk_messall"}},
  };
  return rules;
}

// The top panel's box is matched by name before the search, because findChild looks only among
// this page's descendants. The box is also tested for null, because it is unset until the window
// assigns it.
QWidget* OptionsPage::Control(const char* name) const {
  // The name is compared in Latin-1, the same form in which the constructor set each object name.
  const QString wanted = QString::fromLatin1(name);
  if (Chk_DownloadMode && Chk_DownloadMode->objectName() == wanted) return Chk_DownloadMode;
  return findChild<QWidget*>(wanted);
}

// This runs again before every load, so each Tag is reset to the table's fallback.
void OptionsPage::SetFallbacks() {
  for (const NumberEditRange& range : NumberEdits()) (this->*range.edit)->SetTag(range.fallback);
}

namespace {

// The condition is evaluated once, and every target then gets the same result. A name with no
// matching control is skipped, and a target switched by a hide rule keeps its enabled state.
void ApplyRule(const OptionsPage& page, const OptionsPage::EnablingRule& rule) {
  const bool on = rule.when(page);
  for (const char* name : rule.targets) {
    QWidget* target = page.Control(name);
    if (!target) continue;
    if (rule.show)
      target->setVisible(on);
    else  // an opener whose dialog has not landed stays off whatever its rule says
      target->setEnabled(on && !target->property(kNoDialogYet).toBool());
  }
}

}  // namespace

// The load path: click-only rules are skipped here, so a click-only target is left as the earlier
// non-click-only rule over it set it.
void OptionsPage::ApplyEnablingRules() {
  for (const EnablingRule& rule : EnablingRules())
    if (!rule.clickOnly) ApplyRule(*this, rule);
}

// Every rule that lists the trigger is applied once; the break stops a rule that names the trigger
// twice from running twice. Click-only rules do run here, because this path is a real change.
void OptionsPage::RunRules(const QString& trigger) {
  for (const EnablingRule& rule : EnablingRules())
    for (const char* name : rule.triggers)
      if (trigger == QLatin1String(name)) {
        ApplyRule(*this, rule);
        break;
      }
}

// Changes made while loading are ignored. Otherwise the rules run and, whatever they throw,
// OptionsChanged is set.
void OptionsPage::SelectChange(const QString& control) {
  if (!ControlsLoaded) return;
  try {
    // setChecked on Chk_ReplaceImage emits toggled only when its state changes. That change
    // re-enters SelectChange with its own name and runs its click-only rule for ReplaceOptionBtn.
    RunRules(control);
    // A click of "下载描述图片" sets "替换图片链接" to the same state (which runs its own rule).
    if (control == Chk_DownLoadImage->objectName()) Chk_ReplaceImage->setChecked(Chk_DownLoadImage->isChecked());
  } catch (...) {
  }
  OptionsChanged = true;
}

// PriceEditExit runs for every number edit, while the page range rule runs only for the start and
// end page edits, with EPageEdit counted as the end.
void OptionsPage::NumberEditExit(grid::TDBNumberEditX& edit) {
  if (!ControlsLoaded) return;
  try {
    PriceEditExit(edit);
    if (&edit == BPageEdit || &edit == EPageEdit) PageRangeRule(&edit == EPageEdit);
  } catch (...) {
  }
}

// Nothing happens unless both edits hold whole numbers and the end lies before the start. The edit
// just left then takes the other edit's text. For example, if start is 10 and end is typed as 5,
// the end becomes 10; if end is 5 and start is typed as 10, the start becomes 5.
void OptionsPage::PageRangeRule(bool endChanged) {
  int start = 0;
  int end = 0;
  if (!NumberEditInteger(*BPageEdit, start) || !NumberEditInteger(*EPageEdit, end) || end >= start) return;
  if (endChanged)
    EPageEdit->SetText(BPageEdit->Text());
  else
    BPageEdit->SetText(EPageEdit->Text());
}

// Fallbacks are reset first, so an edit emptied by the stored text still has its Tag. Keys not in
// the key table, and controls not found, are skipped.
void OptionsPage::SettingsToControls(const SettingsState& values) {
  SetFallbacks();
  for (const Binding& b : Bindings()) {
    const KeyDef* key = FindSettingKey(QString::fromLatin1(b.key));
    QWidget* control = Control(b.control);
    if (!key || !control) continue;
    const QString text = SettingStoredText(*key, values);
    switch (b.kind) {
      case BindKind::Check:
        // Any non-zero stored number checks the box; text that is not a number reads as 0 and
        // unchecks it.
        static_cast<QCheckBox*>(control)->setChecked(text.toInt() != 0);
        break;
      case BindKind::ComboIndex:
      case BindKind::ImageMode: {
        auto* combo = static_cast<QComboBox*>(control);
        // The stored index is clamped to the items. For example, "9" on the eight-item image mode
        // combo selects index 7, and text that is not a number selects index 0.
        combo->setCurrentIndex(std::clamp(text.toInt(), 0, combo->count() - 1));
        break;
      }
      case BindKind::Number:
        // The stored text goes in as it is, with no range check, as the rules in the dialog header
        // describe.
        static_cast<grid::TDBNumberEditX*>(control)->SetText(text);
        break;
    }
  }
  // The rules run after every value is in place, so each condition sees the loaded state and not a
  // half-copied one.
  ApplyEnablingRules();
}

// The method stops at the first failure, and the keys copied before it keep their new values in
// values.
bool OptionsPage::ControlsToSettings(SettingsState& values) const {
  for (const Binding& b : Bindings()) {
    QWidget* control = Control(b.control);
    if (!control) continue;
    QString text;
    switch (b.kind) {
      case BindKind::Check:
        text = static_cast<QCheckBox*>(control)->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        break;
      case BindKind::ComboIndex:
      case BindKind::ImageMode:  // the key's own map turns the index into the mode
        text = QString::number(static_cast<QComboBox*>(control)->currentIndex());
        break;
      case BindKind::Number: {
        int number = 0;
        // An edit whose text is not a whole number fails the whole copy; the caller then does not
        // count the save as done.
        if (!NumberEditInteger(*static_cast<grid::TDBNumberEditX*>(control), number)) return false;
        text = QString::number(number);
        break;
      }
    }
    // A key that CopySettingText refuses also ends the copy with false.
    if (!CopySettingText(values, QString::fromLatin1(b.key), text)) return false;
  }
  return true;
}

bool OptionsPage::SaveOptionsPage(int selector) {
  // "&S保 存" takes the focus before it saves, however pressed; a save asked for on leaving the
  // page may find the edit still being typed in: it gets its exit check first.
  for (const NumberEditRange& range : NumberEdits()) {
    // If the focus is in this edit, its exit check runs now, so a value still being typed is cut
    // and range-checked before it is copied.
    grid::TDBNumberEditX* edit = this->*range.edit;
    if (edit->isAncestorOf(QApplication::focusWidget())) NumberEditExit(*edit);
  }
  bool saved = false;
  try {
    // Any exception from the copy or the write counts as a failed save, the same as a result other
    // than Saved.
    saved = SaveSection(selector, [this](SettingsState& values) { return ControlsToSettings(values); }) ==
            SectionSave::Saved;
  } catch (...) {
  }
  // The message box takes the window's title as its caption.
  ReportSaveResult(window()->windowTitle(), saved);
  // Cleared either way: after a failure the box has said so, and leaving the page asks no more.
  OptionsChanged = false;
  // Callers receive the same result that the message box reported.
  return saved;
}

// On success the message names the settings folder and the ini file name, built at call time. On
// failure it only tells the user to restart and ask for help.
void OptionsPage::ReportSaveResult(const QString& caption, bool success) {
  if (success)
    InfoBox(this, caption,
            QStringLiteral("保存成功！温馨提示：软件所有的选项都保存在\r\n") + SettingsFolder(false) +
                QStringLiteral("\r\n") + QStringLiteral("目录下，其中") + SettingsIniName() +
                QStringLiteral("文件保存了所有的选择和输入值，其它文件保存了软件所有列表的数据。"));
  else
    ErrorBox(this, caption, QStringLiteral("保存参数失败，请重新打开软件，如果仍然出现该问题，请联系我们协助解决！"));
}

}  // namespace velmora::ui

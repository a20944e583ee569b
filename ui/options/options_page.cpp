// The options page's controls, laid out in groups, and the rules that enable them.
#include "ui/options/options_page.h"

#include "foundation/site.h"
#include "grid/base/edits/number_edit.h"
#include "grid/base/tools/edit_buttons.h"
#include "ui/controls/form_helpers.h"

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

grid::TDBNumberEditX* NumberEdit(QWidget* parent, const char* name) {
  auto* edit = new grid::TDBNumberEditX(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->EditButton().SetStyle(grid::ebsUpDownX);
  edit->EditButton().SetVisible(true);
  edit->SetDecimalPlaces(0);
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
  return button;
}

QComboBox* Combo(QWidget* parent, const char* name, const QStringList& items) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QString::fromLatin1(name));
  combo->addItems(items);
  return combo;
}

QLabel* Label(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

// One row of a group: the widgets side by side, then a stretch.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets) {
  auto* row = new QHBoxLayout;
  for (QWidget* w : widgets) row->addWidget(w);
  row->addStretch(1);
  return row;
}

// Label and control pairs, two pairs a row.
QGridLayout* LabelledGrid(QWidget* parent, std::initializer_list<std::pair<QString, QWidget*>> pairs) {
  auto* grid = new QGridLayout;
  int i = 0;
  for (const auto& [text, control] : pairs) {
    grid->addWidget(Label(parent, text), i / 2, (i % 2) * 2);
    grid->addWidget(control, i / 2, (i % 2) * 2 + 1);
    ++i;
  }
  grid->setColumnStretch(4, 1);
  return grid;
}

}  // namespace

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

OptionsPage::OptionsPage(QWidget* parent) : QWidget(parent) {
  for (const NumberEditRange& range : NumberEdits()) {
    grid::TDBNumberEditX* edit = NumberEdit(this, range.name);
    edit->SetMinValue(range.minValue);
    edit->SetMaxValue(range.maxValue);
    // An emptied edit takes its fallback and a value above the range is cut, as the user types.
    edit->OnChange = [this, edit](grid::TCustomDBEditX*) {
      if (!ControlsLoaded) return;
      PriceEditExit(*edit);
      OptionsChanged = true;
    };
    this->*range.edit = edit;
  }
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

  DownLoadImageModeCbb = Combo(this, "DownLoadImageModeCbb",
                               {QStringLiteral("全部下载(最多6张)"), QStringLiteral("淘宝助理最大支持量(前5张)"),
                                QStringLiteral("阿里巴巴最大支持量(前3张)"), QStringLiteral("只下载第一张图片"),
                                QStringLiteral("只下载第二张图片，只有一张时，下载第一张"),
                                QStringLiteral("除第一张外全部下载"),
                                QStringLiteral("除第一张外全部下载，只有一张时，下载第一张"),
                                QStringLiteral("空白不下载")});
  ImageDirNameCbb = Combo(this, "ImageDirNameCbb", {QStringLiteral("与CSV文件同名的文件夹"), QStringLiteral("images")});
  DownMessageCbb = Combo(this, "DownMessageCbb", {QStringLiteral("全部保留"), QStringLiteral("仅保留")});
  TaskCbb = Combo(this, "TaskCbb",
                  {QStringLiteral("未选择"), QStringLiteral("关闭计算机"), QStringLiteral("重启计算机"),
                   QStringLiteral("注销用户名"), QStringLiteral("锁定计算机"), QStringLiteral("计算机待机"),
                   QStringLiteral("计算机休眠")});

  LapseLabel = Label(this, QStringLiteral("秒进行倒计时提示"));
  DescFailLabel = Label(this, QStringLiteral("无法下载时"));
  ImageDirLabel = Label(this, QStringLiteral("存放"));
  MessCountLabel = Label(this, QStringLiteral("条记录"));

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
  SaveBtn = Button(this, "SaveBtn", QStringLiteral("&S保 存"));
  RestoreBtn = Button(this, "RestoreBtn", QStringLiteral("&R还 原"));

  auto group = [this](const QString& title) {
    auto* box = new QGroupBox(title, this);
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(4);
    return std::pair{box, layout};
  };

  auto [threads, threadsLayout] = group(QStringLiteral("线程和重试"));
  threadsLayout->addLayout(LabelledGrid(threads, {{QStringLiteral("列表线程数"), DBListNEdit},
                                                    {QStringLiteral("列表重试次数"), ListErrorEdit},
                                                    {QStringLiteral("商品线程数"), DBNEdit},
                                                    {QStringLiteral("商品重试次数"), BabyErrorEdit},
                                                    {QStringLiteral("页面超时(秒)"), PageTimeoutEdt},
                                                    {QStringLiteral("图片超时(秒)"), ImageTimeoutEdt}}));

  auto [list, listLayout] = group(QStringLiteral("列表"));
  listLayout->addLayout(LabelledGrid(list, {{QStringLiteral("起始页"), BPageEdit},
                                            {QStringLiteral("结束页"), EPageEdit},
                                            {QStringLiteral("每页商品数"), PageNumEdit},
                                            {QStringLiteral("下载间隔(秒)"), DownIntervalEdt}}));
  listLayout->addLayout(Row({Chk_AutoDetectMul, Chk_RealTimeDisplay}));

  auto [props, propsLayout] = group(QStringLiteral("属性"));
  propsLayout->addLayout(Row({Chk_Props, Chk_SaleProps, PriceBtn, NumberBtn, SaleOptbtn}));
  propsLayout->addLayout(Row({chk_PropsFile, chk_TbInterface, PropsOptBtn}));

  auto [images, imagesLayout] = group(QStringLiteral("图片"));
  imagesLayout->addLayout(Row({Label(images, QStringLiteral("下载选择")), DownLoadImageModeCbb, ImageDirLabel,
                               ImageDirNameCbb}));
  imagesLayout->addLayout(Row({LogoFailOptionBtn, RenameTbiBtn, LogoOrderOptionBtn}));
  imagesLayout->addLayout(Row({Chk_DownLoadImage, DownImageBtn, DownImageOptionBtn, SaveImageBtn, RenameImageBtn}));
  imagesLayout->addLayout(Row({Chk_ReplaceImage, ReplaceOptionBtn, DescFailLabel, DescFailOptionBtn}));

  auto [finish, finishLayout] = group(QStringLiteral("完成后"));
  finishLayout->addLayout(Row({Label(finish, QStringLiteral("下载完成后")), TaskCbb, Chk_Lapse, LapseTimeEdt, LapseLabel}));
  finishLayout->addLayout(Row({chk_Soundtips, btnSoundOption}));
  finishLayout->addLayout(Row({Label(finish, QStringLiteral("下载信息")), DownMessageCbb, MessClearEdt, MessCountLabel,
                               chk_messall}));

  auto* columns = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(threads);
  left->addWidget(list);
  left->addWidget(finish);
  left->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addWidget(props);
  right->addWidget(images);
  right->addStretch(1);
  columns->addLayout(left, 1);
  columns->addLayout(right, 1);

  auto* page = new QVBoxLayout(this);
  page->addLayout(columns, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(SaveBtn);
  buttons->addWidget(RestoreBtn);
  page->addLayout(buttons);
}

void OptionsPage::SetFallbacks() {
  for (const NumberEditRange& range : NumberEdits()) (this->*range.edit)->SetTag(range.fallback);
}

void OptionsPage::ApplyEnablingRules() {
  const bool task = TaskCbb->currentIndex() > 0;
  for (QWidget* w : std::initializer_list<QWidget*>{Chk_Lapse, LapseTimeEdt, LapseLabel}) w->setEnabled(task);
  btnSoundOption->setEnabled(chk_Soundtips->isChecked());
  const bool sale = Chk_SaleProps->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{PriceBtn, NumberBtn, SaleOptbtn}) w->setEnabled(sale);
  const bool anyProps = Chk_Props->isChecked() || sale;
  chk_TbInterface->setEnabled(anyProps);
  chk_PropsFile->setEnabled(anyProps);
  PropsOptBtn->setEnabled(anyProps && chk_TbInterface->isChecked());
  const bool desc = Chk_DownLoadImage->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{DownImageBtn, DownImageOptionBtn, SaveImageBtn, RenameImageBtn,
                                                    Chk_ReplaceImage, DescFailLabel, DescFailOptionBtn,
                                                    ReplaceOptionBtn})
    w->setEnabled(desc);
  const bool main = DownLoadImageModeCbb->currentIndex() != DownLoadImageModeCbb->count() - 1;
  for (QWidget* w : std::initializer_list<QWidget*>{ImageDirLabel, ImageDirNameCbb, LogoFailOptionBtn, RenameTbiBtn,
                                                    LogoOrderOptionBtn})
    w->setEnabled(main);
  const bool limit = DownMessageCbb->currentIndex() == 1;
  for (QWidget* w : std::initializer_list<QWidget*>{MessClearEdt, MessCountLabel, chk_messall}) w->setVisible(limit);
}

bool OptionsPage::ReadInteger(const grid::TDBNumberEditX& edit, int& value) {
  QString text = edit.Text();
  text.remove(QChar(0xFFE5)).remove(QLatin1Char(','));
  bool ok = false;
  const int read = text.trimmed().toInt(&ok);
  if (ok) value = read;
  return ok;
}

}  // namespace velmora::ui

// The colour-image fill dialog on the option dialog protocol.
#include "ui/image_options/supply_sale_image_form.h"

#include "foundation/settings/settings_state.h"
#include "foundation/site.h"
#include "grid/base/edits/number_edit.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/list_memo.h"
#include "ui/controls/prompt_service.h"
#include "ui/controls/push_button_keys.h"
#include "ui/image_options/dialog_parts.h"
#include "ui/image_options/exclusive_combos.h"
#include "ui/image_options/key_bindings.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

namespace velmora::ui {
namespace {

// The default priority order: main images first, description images second, chosen pictures third.
// The "顺序" button shows it, and it is used whenever a stored or entered order fails
// SupplyOrderComplete.
const QVector<int> kSequence = {1, 2, 3};
// Object names of the three priority combos, in source order. Combo 0 heads the main-image box, 1
// the description box and 2 the user-picture box, so the number a combo shows is that source's
// place in the fill order.
const char* const kPriorityNames[] = {"cbbSupplyOrderOne", "cbbSupplyOrderTwo", "cbbSupplyOrderThree"};
// Settings keys of the six main-image boxes. The index matches chkSupplyMI, which Bindings relies
// on when it pairs kMainImageKeys[i] with chkSupplyMI[i].
const char* const kMainImageKeys[] = {"SupplySaleImage.SupplyMI_One",  "SupplySaleImage.SupplyMI_Two",
                                      "SupplySaleImage.SupplyMI_Three", "SupplySaleImage.SupplyMI_Four",
                                      "SupplySaleImage.SupplyMI_Five", "SupplySaleImage.SupplyMI_Six"};

// Builds a named, read-only example panel. Each source box gets one, and it joins that box's
// enable list so it greys out with the source.
QLabel* TipsMemo(QWidget* parent, const char* name, const QString& text) {
  QLabel* memo = MakeHintMemo(parent);
  memo->setObjectName(QString::fromLatin1(name));
  memo->setText(text);
  return memo;
}

QCheckBox* Check(QWidget* parent, const char* name, const QString& caption) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

// Method and count side by side, as each source has them.
std::pair<RadioGroup, RadioGroup> MethodAndTime(QWidget* parent, const char* method, const char* time) {
  // Each source has two independent two-choice groups: method (顺序/随机) and count (重复/一次). The
  // caller keeps each .group for binding and puts each .box in the source's enable list.
  return {MakeRadioGroup(parent, method, QStringLiteral("请选择填充方式"), {QStringLiteral("顺序"), QStringLiteral("随机")}, 2),
          MakeRadioGroup(parent, time, QStringLiteral("请选择填充次数"), {QStringLiteral("重复"), QStringLiteral("一次")}, 2)};
}

}  // namespace

// Caption and pattern alternate between '|' separators. The first pair, "所有图片文件", covers every
// extension that the single-type pairs after it list.
QString SupplyImageFilter() {
  return QStringLiteral("所有图片文件|*.jpg;*.jpeg;*.bmp;*.png;*.gif;*.tbi|jpg图片(*.jpg;*.jpeg)|*.jpg;*.jpeg|"
                        "gif图片(*.gif)|*.gif|bmp图片(*.bmp)|*.bmp|png图片(*.png)|*.png|淘宝助理图片(*.tbi)|*.tbi");
}

// Three group boxes (main images, description images, chosen pictures) each get a header of
// priority combo plus enable check, followed by the source's own controls. Each check's toggled
// signal greys or enables that source's control list.
TSupplySaleImageFrm::TSupplySaleImageFrm(QWidget* parent) : TOptionDialog(parent) {
  setObjectName(QStringLiteral("SupplySaleImageFrm"));
  setWindowTitle(QStringLiteral("颜色图片自动填充功能"));
  TopMemo = MakeHintMemo(this);
  TopMemo->setText(QStringLiteral("如果颜色图片不全、空缺或者选择不下载，可以使用其它图片代替颜色图片，保证颜色图片齐全，提高上传成功率。"));
  auto* orderLabel = new QLabel(QStringLiteral("前面的数字表示三种填充方式的优先顺序，先1再2后3，哪种图片不够填充将使用下一种方式"), this);
  orderLabel->setWordWrap(true);
  // The three combos are made here but placed later by the header lambda, which moves each into
  // its source's group box.
  Priorities = new TExclusiveCombos(3, this);
  for (int i = 0; i < 3; ++i) Priorities->Combos()[size_t(i)]->setObjectName(QString::fromLatin1(kPriorityNames[i]));
  btnSupplyRandom = new QPushButton(QStringLiteral("随机"), this);
  btnSupplySequence = new QPushButton(QStringLiteral("顺序"), this);
  btnSupplyRandom->setObjectName(QStringLiteral("btnSupplyRandom"));
  btnSupplySequence->setObjectName(QStringLiteral("btnSupplySequence"));
  for (QPushButton* b : {btnSupplyRandom, btnSupplySequence}) PressOnEnter(*b);
  // The order buttons only change what the combos show; nothing reaches the settings until
  // ControlsToValues runs on save.
  connect(btnSupplyRandom, &QPushButton::clicked, this, [this] { Priorities->Shuffle(rng_); });
  connect(btnSupplySequence, &QPushButton::clicked, this, [this] { Priorities->Show(kSequence); });

  // Main images.
  auto* mainBox = new QGroupBox(this);
  chkSupplyMainImage = Check(mainBox, "chkSupplyMainImage", QStringLiteral("使用主图填充，请在下面选择主图"));
  const QString ordinals[] = {QStringLiteral("第一张"), QStringLiteral("第二张"), QStringLiteral("第三张"),
                              QStringLiteral("第四张"), QStringLiteral("第五张"), QStringLiteral("第六张")};
  const char* const boxNames[] = {"chkSupplyMI_One",  "chkSupplyMI_Two",  "chkSupplyMI_Three",
                                  "chkSupplyMI_Four", "chkSupplyMI_Five", "chkSupplyMI_Six"};
  auto* images = new QGridLayout;
  // Two rows of three: box i goes to row i / 3, column i % 3, so i = 4 (第五张) lands at row 1,
  // column 1.
  for (int i = 0; i < 6; ++i) {
    chkSupplyMI[size_t(i)] = Check(mainBox, boxNames[i], ordinals[i]);
    images->addWidget(chkSupplyMI[size_t(i)], i / 3, i % 3);
    // i is captured by value, so each box passes itself. MainImageClicked can then re-check
    // exactly the box that was just unticked.
    connect(chkSupplyMI[size_t(i)], &QCheckBox::clicked, this, [this, i] { MainImageClicked(chkSupplyMI[size_t(i)]); });
  }
  const auto [miMethod, miTime] = MethodAndTime(mainBox, "rgSupplyMI_Method", "rgSupplyMI_Time");
  rgSupplyMI_Method = miMethod.group;
  rgSupplyMI_Time = miTime.group;
  QLabel* miTips = TipsMemo(mainBox, "mmoSupplyMI_Tips",
                            QStringLiteral("比如选了五张主图，总共\n有八种颜色，填充结果：\n随机一次“43521空空空”\n"
                                           "随机重复“43542131”\n顺序一次“12345空空空”\n顺序重复“12345123”"));
  // The master check and its priority combo are left out of this list, so they stay usable while
  // the rest of the source is greyed.
  mainControls_ = {chkSupplyMI[0], chkSupplyMI[1], chkSupplyMI[2], chkSupplyMI[3], chkSupplyMI[4], chkSupplyMI[5],
                   miMethod.box, miTime.box, miTips};

  // Downloaded description images.
  auto* descBox = new QGroupBox(this);
  chkSupplyDescImage = Check(descBox, "chkSupplyDescImage", QStringLiteral("使用描述图片填充，只对已下载的描述图片有效"));
  chkSupplyDI_WH = Check(descBox, "chkSupplyDI_WH", QStringLiteral("去掉小图，只取大图， 宽和高要大于下面两个数的图片"));
  // No fallback and no change handler: an emptied edit makes the save fail.
  edtSupplyDI_Width = MakeNumberEdit(descBox, "edtSupplyDI_Width", 0, 100000);
  edtSupplyDI_Height = MakeNumberEdit(descBox, "edtSupplyDI_Height", 0, 100000);
  auto* widthLabel = new QLabel(QStringLiteral("宽度不小于"), descBox);
  auto* heightLabel = new QLabel(QStringLiteral("像素  高度不小于"), descBox);
  auto* pixelLabel = new QLabel(QStringLiteral("像素"), descBox);
  const auto [diMethod, diTime] = MethodAndTime(descBox, "rgSupplyDI_Method", "rgSupplyDI_Time");
  rgSupplyDI_Method = diMethod.group;
  rgSupplyDI_Time = diTime.group;
  QLabel* diTips = TipsMemo(descBox, "mmoSupplyDI_Tips",
                            QStringLiteral("这个功能只能在已经下载的描述图片里\n面挑选一部分填充颜色属性，建议去掉\n"
                                           "小图，剩下的图片再用来填充，按顺序\n、随机方式都可以。"));
  // The labels are listed too, so the size text greys out together with the two edits.
  descControls_ = {chkSupplyDI_WH, widthLabel, heightLabel, pixelLabel, edtSupplyDI_Width, edtSupplyDI_Height,
                   diMethod.box, diTime.box, diTips};

  // Pictures the user chose.
  auto* userBox = new QGroupBox(this);
  chkSupplyUserImage = Check(userBox, "chkSupplyUserImage", QStringLiteral("使用自选图片填充"));
  // The path list is read and written through ListsToMemos/MemosToLists, not through Bindings.
  mmoSupplyUI_Path = new TListMemo(userBox);
  mmoSupplyUI_Path->Memo->setObjectName(QStringLiteral("mmoSupplyUI_Path"));
  mmoSupplyUI_Path->ImportBtn->setText(QStringLiteral("&F导入TXT文件"));
  mmoSupplyUI_Path->ExportBtn->setText(QStringLiteral("&E导 出"));
  mmoSupplyUI_Path->ClearBtn->setText(QStringLiteral("&C清 空"));
  btnImportImagePath = new QPushButton(QStringLiteral("&I导入图片路径"), userBox);
  btnImportImagePath->setObjectName(QStringLiteral("btnImportImagePath"));
  PressOnEnter(*btnImportImagePath);
  connect(btnImportImagePath, &QPushButton::clicked, this, &TSupplySaleImageFrm::ImportImagePaths);
  const auto [uiMethod, uiTime] = MethodAndTime(userBox, "rgSupplyUI_Method", "rgSupplyUI_Time");
  rgSupplyUI_Method = uiMethod.group;
  rgSupplyUI_Time = uiTime.group;
  QLabel* uiTips = TipsMemo(userBox, "mmoSupplyUI_Tips",
                            QStringLiteral("比如导入五张图片，总共有八种颜色，\n填充结果：\n随机一次(顺序不确定)“31254空空空”\n"
                                           "随机重复(颜色全部填满)“31254132”\n顺序一次(顺序确定)“12345空空空”\n"
                                           "顺序重复(顺序填满颜色)“12345123”"));
  // The whole TListMemo is listed, so its import, export and clear buttons grey out along with the
  // text.
  userControls_ = {btnImportImagePath, mmoSupplyUI_Path, uiMethod.box, uiTime.box, uiTips};

  // These handlers follow user changes live. QCheckBox::toggled fires only when the state changes,
  // so a loaded value equal to the current one would not fire it; ApplyRules repeats the same rule
  // for that case.
  connect(chkSupplyMainImage, &QCheckBox::toggled, this, [this](bool on) {
    for (QWidget* w : mainControls_) w->setEnabled(on);
  });
  connect(chkSupplyDescImage, &QCheckBox::toggled, this, [this](bool on) {
    for (QWidget* w : descControls_) w->setEnabled(on);
  });
  connect(chkSupplyUserImage, &QCheckBox::toggled, this, [this](bool on) {
    for (QWidget* w : userControls_) w->setEnabled(on);
  });
  // Drops every handler this dialog had on the help button, so only OpenHelp runs.
  disconnect(HelpBtn, &QPushButton::clicked, this, nullptr);
  connect(HelpBtn, &QPushButton::clicked, this, &TSupplySaleImageFrm::OpenHelp);

  // Reparents the priority combo into the source's box and sets it left of the source check. The
  // check gets stretch 1, so it takes the remaining width.
  auto header = [](QGroupBox* box, QComboBox* priority, QCheckBox* check) {
    auto* row = new QHBoxLayout;
    priority->setParent(box);
    row->addWidget(priority);
    row->addWidget(check, 1);
    return row;
  };
  auto* mainLayout = new QVBoxLayout(mainBox);
  // Combo order and box order must agree with kPriorityNames and with SupplyOrderOne/Two/Three:
  // index 0 is main, 1 description, 2 user.
  mainLayout->addLayout(header(mainBox, Priorities->Combos()[0], chkSupplyMainImage));
  mainLayout->addLayout(images);
  mainLayout->addWidget(miMethod.box);
  mainLayout->addWidget(miTime.box);
  mainLayout->addWidget(miTips);
  mainLayout->addStretch(1);
  auto* descLayout = new QVBoxLayout(descBox);
  descLayout->addLayout(header(descBox, Priorities->Combos()[1], chkSupplyDescImage));
  descLayout->addWidget(chkSupplyDI_WH);
  auto* sizes = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{widthLabel, edtSupplyDI_Width, heightLabel, edtSupplyDI_Height, pixelLabel})
    sizes->addWidget(w);
  sizes->addStretch(1);
  descLayout->addLayout(sizes);
  descLayout->addWidget(diMethod.box);
  descLayout->addWidget(diTime.box);
  descLayout->addWidget(diTips);
  descLayout->addStretch(1);
  auto* userLayout = new QVBoxLayout(userBox);
  userLayout->addLayout(header(userBox, Priorities->Combos()[2], chkSupplyUserImage));
  userLayout->addWidget(mmoSupplyUI_Path, 1);
  userLayout->addWidget(btnImportImagePath, 0, Qt::AlignRight);
  userLayout->addWidget(uiMethod.box);
  userLayout->addWidget(uiTime.box);
  userLayout->addWidget(uiTips);

  auto* order = new QHBoxLayout;
  order->addWidget(orderLabel, 1);
  order->addWidget(btnSupplyRandom);
  order->addWidget(btnSupplySequence);
  auto* sources = new QHBoxLayout;
  // Equal stretch gives the three sources the same width.
  for (QGroupBox* box : {mainBox, descBox, userBox}) sources->addWidget(box, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  // The base dialog's buttons are moved into this layout, right-aligned by the stretch before
  // them.
  for (QPushButton* b : {HelpBtn, SaveBtn, ExitBtn}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TopMemo);
  layout->addLayout(order);
  layout->addLayout(sources, 1);
  layout->addLayout(buttons);
  resize(791, 509);
}

// Eighteen bindings: the master check, six image boxes and eleven more. The priority order and the
// path list are handled separately in ValuesToControls/ControlsToValues and in the list/memo step.
std::vector<KeyBinding> TSupplySaleImageFrm::Bindings() const {
  std::vector<KeyBinding> b = {{chkSupplyMainImage, "SupplySaleImage.SupplyMainImage", BindKind::Check}};
  for (size_t i = 0; i < 6; ++i) b.push_back({chkSupplyMI[i], kMainImageKeys[i], BindKind::Check});
  const KeyBinding rest[] = {{rgSupplyMI_Method, "SupplySaleImage.SupplyMI_Method", BindKind::Radio},
                             {rgSupplyMI_Time, "SupplySaleImage.SupplyMI_Time", BindKind::Radio},
                             {chkSupplyDescImage, "SupplySaleImage.SupplyDescImage", BindKind::Check},
                             {chkSupplyDI_WH, "SupplySaleImage.SupplyDI_WH", BindKind::Check},
                             {edtSupplyDI_Width, "SupplySaleImage.SupplyDI_Width", BindKind::Number},
                             {edtSupplyDI_Height, "SupplySaleImage.SupplyDI_Height", BindKind::Number},
                             {rgSupplyDI_Method, "SupplySaleImage.SupplyDI_Method", BindKind::Radio},
                             {rgSupplyDI_Time, "SupplySaleImage.SupplyDI_Time", BindKind::Radio},
                             {chkSupplyUserImage, "SupplySaleImage.SupplyUserImage", BindKind::Check},
                             {rgSupplyUI_Method, "SupplySaleImage.SupplyUI_Method", BindKind::Radio},
                             {rgSupplyUI_Time, "SupplySaleImage.SupplyUI_Time", BindKind::Radio}};
  b.insert(b.end(), std::begin(rest), std::end(rest));
  return b;
}

// A stored order that fails SupplyOrderComplete is shown as 1, 2, 3 rather than as it was stored.
// The bound controls are loaded after the combos.
void TSupplySaleImageFrm::ValuesToControls(const SettingsState& values) {
  const auto& s = values.SupplySaleImage;
  Priorities->Show(SupplyOrderComplete(values) ? QVector<int>{s.SupplyOrderOne, s.SupplyOrderTwo, s.SupplyOrderThree}
                                               : kSequence);
  BindingsToControls(Bindings(), values);
}

bool TSupplySaleImageFrm::ControlsToValues(SettingsState& values) {
  // An incomplete order only warns. The SupplyOrder fields stay as they were before the edit, and
  // the other settings are still saved.
  const bool complete = Priorities->Complete();
  if (!complete)
    InfoBox(this, windowTitle(), QStringLiteral("填充方式优先顺序里面有的顺序还没有选择，保存后将恢复成修改前的选项！"));
  if (complete) {
    auto& s = values.SupplySaleImage;
    // Example: if the combos show 2, 3, 1, then SupplyOrderOne = 2 (main images second), Two = 3
    // and Three = 1 (chosen pictures first). A trio that still fails SupplyOrderComplete is
    // replaced by 1, 2, 3.
    const QVector<int> n = Priorities->Numbers();
    s.SupplyOrderOne = n[0];
    s.SupplyOrderTwo = n[1];
    s.SupplyOrderThree = n[2];
    if (!SupplyOrderComplete(values)) {
      s.SupplyOrderOne = 1;
      s.SupplyOrderTwo = 2;
      s.SupplyOrderThree = 3;
    }
  }
  // The save's success rests only on the bindings; an incomplete order never blocks it.
  return ControlsToBindings(Bindings(), values);
}

void TSupplySaleImageFrm::ListsToMemos(const SettingsState& values) { mmoSupplyUI_Path->SetLines(values.SupplyUIPathList); }

void TSupplySaleImageFrm::MemosToLists(SettingsState& values) const { values.SupplyUIPathList = mmoSupplyUI_Path->Lines(); }

// Applies the enable rule for the loaded state, which the toggled handlers miss when no state
// change happens.
void TSupplySaleImageFrm::ApplyRules() {
  for (QWidget* w : mainControls_) w->setEnabled(chkSupplyMainImage->isChecked());
  for (QWidget* w : descControls_) w->setEnabled(chkSupplyDescImage->isChecked());
  for (QWidget* w : userControls_) w->setEnabled(chkSupplyUserImage->isChecked());
}

// clicked fires after the state has changed, so finding no checked box means the clicked one was
// the last and has just been unticked. Example: only 第三张 is ticked and the user unticks it; the
// loop finds none, the message shows and 第三张 is ticked again. Loading values with setChecked does
// not emit clicked, so it is not checked here.
void TSupplySaleImageFrm::MainImageClicked(QCheckBox* box) {
  for (QCheckBox* b : chkSupplyMI)
    if (b->isChecked()) return;
  InfoBox(this, windowTitle(), QStringLiteral("主图至少要选择一张！"));
  box->setChecked(true);
}

// Paths are appended to the existing lines, not put in their place, and duplicates are kept. A
// cancelled dialog returns with the list unchanged, and any exception is swallowed.
void TSupplySaleImageFrm::ImportImagePaths() {
  try {
    // Several pictures in one choice; each adds its full path as a line.
    FileChoice choice{{}, SupplyImageFilter(), {}, 1};
    QStringList chosen;
    if (!Prompts().OpenFileNames(this, choice, chosen)) return;
    QStringList lines = mmoSupplyUI_Path->Lines();
    for (const QString& path : std::as_const(chosen)) lines << QFileInfo(path).absoluteFilePath();
    mmoSupplyUI_Path->SetLines(lines);
  } catch (...) {
  }
}

QString TSupplySaleImageFrm::HelpPage() const { return SupplySaleImageHelpUrl(); }

void TSupplySaleImageFrm::OpenHelp() {
  try {
    // This page has no anchor.
    OpenAddressOrSay(this, QUrl(HelpBaseAddress() + HelpPage()));
  } catch (...) {
  }
}

}  // namespace velmora::ui

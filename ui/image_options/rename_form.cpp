// The image naming dialogs on the option dialog protocol, with the name preview.
#include "ui/image_options/rename_form.h"

#include "runtime/record/image_naming.h"
#include "foundation/settings/settings_state.h"
#include "foundation/site.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/list_memo.h"
#include "ui/image_options/dialog_parts.h"
#include "ui/image_options/key_bindings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora::ui {
namespace {

// Settings keys for the description images, in the order RuleSet::keys documents. Bindings reads
// them by index 0..8.
const char* const kDescKeys[] = {"RENAMEIMAGE.ImageNominate", "RENAMEIMAGE.imageFirstOrgin",
                                 "RENAMEIMAGE.imageMulSeparate", "RENAMEIMAGE.ImageMulPosition",
                                 "RENAMEIMAGE.ImageMulCount", "RENAMEIMAGE.ImagecharReplace",
                                 "RENAMEIMAGE.Imagechar_DXX", "RENAMEIMAGE.Imagechar_QBJ",
                                 "RENAMEIMAGE.Imagechar_KG"};
// The same nine keys for the main images, in the same order, each ending in 1.
const char* const kMainKeys[] = {"RENAMETBI.TbiNominate1", "RENAMETBI.tbiFirstOrgin1",
                                 "RENAMETBI.tbiMulSeparate1", "RENAMETBI.tbiMulPosition1",
                                 "RENAMETBI.tbiMulCount1", "RENAMETBI.TbicharReplace1",
                                 "RENAMETBI.tbichar1_DXX", "RENAMETBI.tbichar1_QBJ", "RENAMETBI.tbichar1_KG"};
// The same nine keys for the sale-property images, each ending in 2.
const char* const kSaleKeys[] = {"RENAMETBI.TbiNominate2", "RENAMETBI.tbiFirstOrgin2",
                                 "RENAMETBI.tbiMulSeparate2", "RENAMETBI.tbiMulPosition2",
                                 "RENAMETBI.tbiMulCount2", "RENAMETBI.TbicharReplace2",
                                 "RENAMETBI.tbichar2_DXX", "RENAMETBI.tbichar2_QBJ", "RENAMETBI.tbichar2_KG"};

}  // namespace

// Builds three names from a base. NamingOptions gives the first suffix, and each further suffix is
// derived from the previous one until three exist.
QStringList NamePreview(int suffixKind, int width, int position, bool firstKeepsName, bool sale,
                        const QString& base) {
  NamingOptions o;
  o.suffixKind = suffixKind;
  o.width = width;
  o.position = position;
  o.sale = sale;
  // NameSuffixNext is fed the last suffix each time, so the three suffixes form one chain starting
  // at NameSuffixFirst.
  QStringList suffixes{NameSuffixFirst(o)};
  while (suffixes.size() < 3) suffixes << NameSuffixNext(suffixes.last(), o);
  // With firstKeepsName, an empty entry is put in front and only the first three entries are read.
  // With suffixes s1, s2, s3 and base T, the names become T.jpg, T_s1.jpg and T_s2.jpg.
  if (firstKeepsName) suffixes.prepend(QString());
  QStringList names;
  for (int i = 0; i < 3; ++i) {
    const QString& s = suffixes[i];
    // An empty suffix means the bare base name with no underscore.
    if (s.isEmpty())
      names << base + QStringLiteral(".jpg");
    else
      names << (position == 0 ? s + u'_' + base : base + u'_' + s) + QStringLiteral(".jpg");
  }
  return names;
}

// Set() is pure virtual and is not called here, since during this constructor the derived override
// is not yet in place. It is only reached later, through Bindings, ShowNamePreview and the list
// methods.
TRenameForm::TRenameForm(const QString& prefix, QWidget* parent) : TOptionDialog(parent) {
  // prefix is captured by reference, which holds because named is only used inside this
  // constructor. With prefix "Image", "%1NominateCbb" becomes ImageNominateCbb.
  auto named = [&prefix](QWidget* w, const char* pattern) {
    w->setObjectName(QString::fromLatin1(pattern).arg(prefix));
  };
  SaveBtn->setText(QStringLiteral("&S保 存"));
  TopMemo = MakeHintMemo(this);
  NominateCbb = new QComboBox(this);
  named(NominateCbb, "%1NominateCbb");
  chkFirstOrgin = new QCheckBox(QStringLiteral("第一张图片保留原名"), this);
  named(chkFirstOrgin, "chk%1FirstOrgin");
  // ShowNamePreview passes the checked ids of these two groups as suffixKind and position. Their
  // ids must therefore carry the 0/1/2 and 0/1 meanings NamePreview expects.
  const RadioGroup separate = MakeRadioGroup(this, "", QStringLiteral("多张图片区分：下划线+"),
      {QStringLiteral("数字序号"), QStringLiteral("大写字母"), QStringLiteral("小写字母")}, 3);
  const RadioGroup position = MakeRadioGroup(this, "", QStringLiteral("下划线和字母(数字)"),
      {QStringLiteral("放前面"), QStringLiteral("放后面")}, 2);
  QGroupBox* separateBox = separate.box;
  QGroupBox* positionBox = position.box;
  rgMulSeparate = separate.group;
  rgMulPosition = position.group;
  named(separateBox, "rg%1MulSeparate");
  named(positionBox, "rg%1MulPosition");
  auto* widthLabel = new QLabel(QStringLiteral("字母(数字)最少要保留"), this);
  cbbMulCount = new QComboBox(this);
  named(cbbMulCount, "cbb%1MulCount");
  // The items are "1" to "10", so the width is the index plus one. For example, index 3 gives a
  // width of 4.
  for (int i = 1; i <= 10; ++i) cbbMulCount->addItem(QString::number(i));
  auto* widthUnit = new QLabel(QStringLiteral("位"), this);
  mmoMulDemo = MakeHintMemo(this);
  named(mmoMulDemo, "mmo%1MulDemo");
  // These widgets are enabled and disabled together by SuffixRule.
  suffixControls_ = {chkFirstOrgin, separateBox, positionBox, widthLabel, cbbMulCount, widthUnit, mmoMulDemo};

  chkCharReplace = new QCheckBox(QStringLiteral("开启字符替换(删除)功能"), this);
  named(chkCharReplace, "chk%1CharReplace");
  mmoCharReplace = MakeHintMemo(this);
  named(mmoCharReplace, "mmo%1CharReplace");
  mmoCharReplace->setText(QStringLiteral(
      "两个列表按行一一对应：第一行替换为第一行，第二行替换为第二行……替换为的字符没有对应行时，"
      "该字符将被删除。例如需要替换的字符为 aa、bb、cc、dd，替换为的字符为 AA、BB，"
      "则 aa 变成 AA，bb 变成 BB，cc 和 dd 被删除。"));
  auto* findLabel = new QLabel(QStringLiteral("请输入需要替换(删除)的字符："), this);
  auto* replaceLabel = new QLabel(QStringLiteral("替换为以下的字符："), this);
  mmoChar1 = new TListMemo(this);
  mmoChar2 = new TListMemo(this);
  // The object names go on the inner Memo editors, not on the TListMemo wrappers.
  named(mmoChar1->Memo, "mmo%1Char1");
  named(mmoChar2->Memo, "mmo%1Char2");
  // Only mmoChar2's buttons get these captions and mnemonic letters; mmoChar1 keeps the ones
  // TListMemo gives them.
  mmoChar2->ClearBtn->setText(QStringLiteral("&D清  空"));
  mmoChar2->ImportBtn->setText(QStringLiteral("&O导  入"));
  mmoChar2->ExportBtn->setText(QStringLiteral("&F导  出"));
  auto* ignoreLabel = new QLabel(QStringLiteral("忽略"), this);
  chkDXX = new QCheckBox(QStringLiteral("大小写"), this);
  chkQBJ = new QCheckBox(QStringLiteral("全半角"), this);
  chkKG = new QCheckBox(QStringLiteral("空格符"), this);
  // Unlike the other controls, these three names carry no prefix, so they are the same in both
  // variants.
  chkDXX->setObjectName(QStringLiteral("chkDXX"));
  chkQBJ->setObjectName(QStringLiteral("chkQBJ"));
  chkKG->setObjectName(QStringLiteral("chkKG"));
  // These widgets follow chkCharReplace through ReplacementRule.
  replaceControls_ = {mmoCharReplace, findLabel, replaceLabel, mmoChar1, mmoChar2, ignoreLabel, chkDXX, chkQBJ, chkKG};

  // Every index change re-runs SuffixRule. The preview is redrawn only for indexes 1 and 2, the
  // two entries built on ItemWord(), because the suffix controls apply only to them.
  connect(NominateCbb, &QComboBox::currentIndexChanged, this, [this](int index) {
    SuffixRule();
    if (index == 1 || index == 2) ShowNamePreview();
  });
  connect(cbbMulCount, &QComboBox::currentIndexChanged, this, [this] { ShowNamePreview(); });
  connect(chkFirstOrgin, &QCheckBox::clicked, this, [this] { ShowNamePreview(); });
  connect(rgMulSeparate, &QButtonGroup::buttonClicked, this, [this] { ShowNamePreview(); });
  connect(rgMulPosition, &QButtonGroup::buttonClicked, this, [this] { ShowNamePreview(); });
  // Toggling replacement only changes which controls are enabled; it does not touch the preview.
  connect(chkCharReplace, &QCheckBox::clicked, this, [this] { ReplacementRule(); });

  auto* naming = new QHBoxLayout;
  naming->addWidget(new QLabel(QStringLiteral("图片命名方式"), this));
  naming->addWidget(NominateCbb);
  naming->addWidget(chkFirstOrgin);
  naming->addStretch(1);
  auto* width = new QHBoxLayout;
  width->addWidget(widthLabel);
  width->addWidget(cbbMulCount);
  width->addWidget(widthUnit);
  width->addStretch(1);
  auto* suffixColumn = new QVBoxLayout;
  suffixColumn->addWidget(separateBox);
  suffixColumn->addWidget(positionBox);
  suffixColumn->addLayout(width);
  auto* suffix = new QHBoxLayout;
  suffix->addLayout(suffixColumn, 1);
  suffix->addWidget(mmoMulDemo, 1);
  auto* lists = new QGridLayout;
  lists->addWidget(findLabel, 0, 0);
  lists->addWidget(replaceLabel, 0, 1);
  lists->addWidget(mmoChar1, 1, 0);
  lists->addWidget(mmoChar2, 1, 1);
  auto* ignore = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{ignoreLabel, chkDXX, chkQBJ, chkKG}) ignore->addWidget(w);
  ignore->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {SaveBtn, ExitBtn, HelpBtn}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TopMemo);
  layout->addLayout(naming);
  layout->addLayout(suffix);
  layout->addWidget(chkCharReplace);
  layout->addWidget(mmoCharReplace);
  layout->addLayout(lists, 1);
  layout->addLayout(ignore);
  layout->addLayout(buttons);
  resize(640, 640);
}

// The keys come from the variant's RuleSet, and k[0]..k[8] must line up with the control order
// here. The index combo uses WidthCombo because its value is index plus one.
std::vector<KeyBinding> TRenameForm::Bindings() const {
  const char* const* k = Set().keys;
  return {{NominateCbb, k[0], BindKind::ComboIndex}, {chkFirstOrgin, k[1], BindKind::Check},
          {rgMulSeparate, k[2], BindKind::Radio},    {rgMulPosition, k[3], BindKind::Radio},
          {cbbMulCount, k[4], BindKind::WidthCombo}, {chkCharReplace, k[5], BindKind::Check},
          {chkDXX, k[6], BindKind::Check},           {chkQBJ, k[7], BindKind::Check},
          {chkKG, k[8], BindKind::Check}};
}

void TRenameForm::SetSiteTexts() {
  // A failed read leaves the preview as it was.
  valuesLoaded_ = false;
  setWindowTitle(Caption());
  TopMemo->setText(HintText());
  // Blocking signals keeps clear, addItems and setCurrentIndex from firing currentIndexChanged.
  // Otherwise SuffixRule and the preview would run on the passing index -1 and on the restored
  // one.
  const QSignalBlocker quiet(NominateCbb);
  const int index = NominateCbb->currentIndex();
  NominateCbb->clear();
  NominateCbb->addItems({QStringLiteral("保留原名"), ItemWord() + QStringLiteral("标题"),
                         ItemWord() + QStringLiteral("编号"), QStringLiteral("随机码"), QStringLiteral("日期时间")});
  // The previous choice survives the rebuild. On the first call the combo is empty and the index
  // is -1, which becomes 0.
  NominateCbb->setCurrentIndex(std::max(index, 0));
}

void TRenameForm::ValuesToControls(const SettingsState& values) {
  BindingsToControls(Bindings(), values);
  // This is set only after binding, so any preview triggered by index changes during
  // BindingsToControls returns early.
  valuesLoaded_ = true;
}

// The result of ControlsToBindings becomes this form's answer to the save.
bool TRenameForm::ControlsToValues(SettingsState& values) { return ControlsToBindings(Bindings(), values); }

void TRenameForm::ListsToMemos(const SettingsState& values) {
  const RuleSet set = Set();
  // The member pointers from Set() pick which pair of lists this variant edits; mmoChar1 holds the
  // find list and mmoChar2 the replacement list.
  mmoChar1->SetLines(values.*set.findList);
  mmoChar2->SetLines(values.*set.replaceList);
}

void TRenameForm::MemosToLists(SettingsState& values) const {
  const RuleSet set = Set();
  // This writes back to the same pair ListsToMemos read from, so the two must stay symmetric.
  values.*set.findList = mmoChar1->Lines();
  values.*set.replaceList = mmoChar2->Lines();
}

void TRenameForm::ApplyRules() {
  // Enabling runs first, and the preview runs last so it reflects the current choices.
  SuffixRule();
  ReplacementRule();
  ShowNamePreview();
}

void TRenameForm::SuffixRule() {
  const int index = NominateCbb->currentIndex();
  // The suffix controls are only meaningful when several images share one base name, which is the
  // case for indexes 1 and 2.
  const bool shared = index == 1 || index == 2;
  for (QWidget* w : suffixControls_) w->setEnabled(shared);
}

void TRenameForm::ReplacementRule() {
  for (QWidget* w : replaceControls_) w->setEnabled(chkCharReplace->isChecked());
}

void TRenameForm::ShowNamePreview() {
  // Before the first ValuesToControls after a site change, the controls may not hold settings yet,
  // so nothing is shown.
  if (!valuesLoaded_) return;
  const QStringList names =
      NamePreview(rgMulSeparate->checkedId(), cbbMulCount->currentIndex() + 1, rgMulPosition->checkedId(),
                  chkFirstOrgin->isChecked(), Set().sale, NominateCbb->currentText());
  mmoMulDemo->setText(QStringLiteral("前三张图片命名效果示例：\n") + names.join(u'\n'));
}

TRenameImageFrm::TRenameImageFrm(QWidget* parent) : TRenameForm(QStringLiteral("Image"), parent) {
  setObjectName(QStringLiteral("RenameImageFrm"));
}

TRenameForm::RuleSet TRenameImageFrm::Set() const {
  // Selector 39, the RENAMEIMAGE keys and the Imagechar lists. The suffixes use the non-sale
  // start.
  return {39, kDescKeys, &SettingsState::Imagechar1List, &SettingsState::Imagechar2List, false};
}

QString TRenameImageFrm::Caption() const { return ItemWord() + QStringLiteral("描述图片 命名选项"); }

QString TRenameImageFrm::HintText() const {
  return QStringLiteral("这里可以修改") + ItemWord() +
         QStringLiteral("描述图片名称，建议“保留原名”，上传到淘宝图片空间之后名字会被自动修改，也可以根据"
                        "需要选择其它命名方式；如果您需要上传到其它域名空间，可以替换(删除)图片名称中的一些字符，如果替换(删"
                        "除)后的新图片名称与现有图片同名，软件会在新名称后面添加编号加以区分。");
}

QString TRenameImageFrm::HelpPage() const { return DescImageHelpUrl(); }

TRenameTbiFrm::TRenameTbiFrm(QWidget* parent) : TRenameForm(QStringLiteral("Tbi"), parent) {
  setObjectName(QStringLiteral("RenameTbiFrm"));
}

TRenameForm::RuleSet TRenameTbiFrm::Set() const {
  // Tag 0 selects the main-image set. Any other Tag selects the sale-property set, with selector
  // 42, Tbichar3/4 and sale suffixes.
  if (Tag() == 0) return {41, kMainKeys, &SettingsState::Tbichar1List, &SettingsState::Tbichar2List, false};
  return {42, kSaleKeys, &SettingsState::Tbichar3List, &SettingsState::Tbichar4List, true};
}

QString TRenameTbiFrm::Caption() const {
  // The caption follows the same Tag test as Set(), so the title always matches the rule set in
  // use.
  return Tag() == 0 ? ItemWord() + QStringLiteral("主图 命名选项") : SalePropWord() + QStringLiteral("图片 命名选项");
}

QString TRenameTbiFrm::HintText() const {
  return QStringLiteral("这里可以修改下载之后的图片名称，建议使用(") + ItemWord() +
         QStringLiteral("标题+下划线+序号)的方式命名，方便查找(修改)") + ItemWord() +
         QStringLiteral("对应的图片，也可以根据需要选择其它命名方式，上传到淘宝图片空间之后名字会被自动修改；还可以替换(删除)图片"
                        "名称中的一些字符，如果替换(删除)后的新图片名称与现有图片同名，软件会在新名称后面添加编号加以区分。");
}

}  // namespace velmora::ui

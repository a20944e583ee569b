// The title replace dialog on the option dialog protocol. The three rule sets differ only in
// their keys and files: one row each, so no variant can write into another's keys.
#include "ui/item_options/rename_title_form.h"

#include "foundation/core/site_code.h"
#include "foundation/settings/settings_state.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/list_memo.h"
#include "grid/base/tools/text_memo.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora::ui {
namespace {

using RenameFlags = SettingsState::RENAMETITLEValues;

// One rule set: its selector, its switch (each in its own section), its two lists, its three
// flags (all in RENAMETITLE) and its help page.
struct RuleSet {
  // Selector() returns this value for the chosen set.
  int selector;
  // The switches sit in three different sections, so plain functions read and write them. A single
  // member pointer could not reach all three.
  bool (*switchOf)(const SettingsState&);
  void (*setSwitch)(SettingsState&, bool);
  // These point into SettingsState itself, so each set reads and writes only its own two lists.
  QStringList SettingsState::*findList;
  QStringList SettingsState::*replaceList;
  // All three sets keep their flags in RENAMETITLE, so these point into that one section under
  // different names.
  bool RenameFlags::*ignoreCase;
  bool RenameFlags::*ignoreWidth;
  bool RenameFlags::*ignoreBlanks;
  // This is called on every HelpPage request, not stored as text.
  QString (*helpPage)();
  const char* anchor;
};

// This set is used for tag 0.
const RuleSet kFolderNames = {
    52,
    [](const SettingsState& s) { return s.RENAMETITLE.TitlecharReplace; },
    [](SettingsState& s, bool on) { s.RENAMETITLE.TitlecharReplace = on; },
    &SettingsState::Titlechar1List,
    &SettingsState::Titlechar2List,
    &RenameFlags::Titlechar_DXX,
    &RenameFlags::Titlechar_QBJ,
    &RenameFlags::Titlechar_KG,
    DescImageHelpUrl,
    "Savepath"};

// This set is used for tag 10. It shares the "Savepath" anchor with the folder set but has its own
// keys and help page.
const RuleSet kMobileFolderNames = {
    53,
    [](const SettingsState& s) { return s.RENAMETITLE_Wap.TitlecharReplace_Wap; },
    [](SettingsState& s, bool on) { s.RENAMETITLE_Wap.TitlecharReplace_Wap = on; },
    &SettingsState::Titlechar1ListWap,
    &SettingsState::Titlechar2ListWap,
    &RenameFlags::Titlechar_Wap_DXX,
    &RenameFlags::Titlechar_Wap_QBJ,
    &RenameFlags::Titlechar_Wap_KG,
    WapImageHelpUrl,
    "Savepath"};

const RuleSet kItemTitles = {
    54,
    [](const SettingsState& s) { return s.RENAMEBABYTITLE.BabyTitlecharReplace; },
    [](SettingsState& s, bool on) { s.RENAMEBABYTITLE.BabyTitlecharReplace = on; },
    &SettingsState::BabyTitlechar1List,
    &SettingsState::BabyTitlechar2List,
    &RenameFlags::BabyTitlechar_DXX,
    &RenameFlags::BabyTitlechar_QBJ,
    &RenameFlags::BabyTitlechar_KG,
    HelpPageUrl,
    "BabyKeywordFilters"};

// Any tag other than 0 and 10, including negative ones, falls through to the item-title set.
const RuleSet& RuleSetOf(int tag) {
  if (tag == 0) return kFolderNames;
  if (tag == 10) return kMobileFolderNames;
  return kItemTitles;
}

QLabel* Label(QWidget* parent, const char* name, const QString& caption) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

QCheckBox* Check(QWidget* parent, const char* name, const QString& caption) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

// The & in each caption marks a keyboard mnemonic. The two memos use different letters (C/I/E and
// D/O/F), so their buttons' shortcuts do not clash within the dialog.
TListMemo* ListMemo(QWidget* parent, const char* name, const char16_t* clear, const char16_t* import,
                    const char16_t* exportCaption) {
  auto* memo = new TListMemo(parent);
  memo->setObjectName(QString::fromLatin1(name));
  memo->ClearBtn->setText(QString::fromUtf16(clear));
  memo->ImportBtn->setText(QString::fromUtf16(import));
  memo->ExportBtn->setText(QString::fromUtf16(exportCaption));
  return memo;
}

}  // namespace

// Members are initialised in their declaration order in the header, which here matches the listed
// order.
TRenameTitleFrm::TRenameTitleFrm(QWidget* parent)
    : TOptionDialog(parent),
      Memo1(MakeHintMemo(this)),
      chkTitleCharReplace(Check(this, "chkTitleCharReplace", QStringLiteral("开启字符替换(删除)功能"))),
      mmoTitleCharReplace(new grid::TextMemo(this)),
      FindLbl(Label(this, "FindLbl", QStringLiteral("请输入需要替换(删除)的字符："))),
      mmoTitleChar1(ListMemo(this, "mmoTitleChar1", u"&C清  空", u"&I导  入", u"&E导  出")),
      ReplaceLbl(Label(this, "ReplaceLbl", QStringLiteral("替换为以下的字符："))),
      mmoTitleChar2(ListMemo(this, "mmoTitleChar2", u"&D清  空", u"&O导  入", u"&F导  出")),
      IgnoreLbl(Label(this, "IgnoreLbl", QStringLiteral("忽略"))),
      chkDXX(Check(this, "chkDXX", QStringLiteral("大小写"))),
      chkQBJ(Check(this, "chkQBJ", QStringLiteral("全半角"))),
      chkKG(Check(this, "chkKG", QStringLiteral("空格符"))) {
  setObjectName(QStringLiteral("RenameTitleFrm"));
  Memo1->setObjectName(QStringLiteral("Memo1"));
  mmoTitleCharReplace->setObjectName(QStringLiteral("mmoTitleCharReplace"));
  mmoTitleCharReplace->setReadOnly(true);
  // This text explains the line-by-line pairing. For example, with aa, bb, cc, dd against AA, BB,
  // the last two are deleted.
  mmoTitleCharReplace->setPlainText(QStringLiteral(
      "上下两个列表按行对应：第一个列表某一行的字符，替换为第二个列表同一行的字符；"
      "第二个列表没有对应行的，则删除该字符；第二个列表多出的行不起作用。\n"
      "例如：第一个列表依次输入 aa、bb、cc、dd（一行一个），第二个列表依次输入 AA、BB，"
      "则 aa 替换为 AA，bb 替换为 BB，cc 和 dd 被删除。"));
  // The explanation gets about six text lines of height and each list about eight.
  FitMemoLines(*mmoTitleCharReplace, 6);
  for (TListMemo* memo : {mmoTitleChar1, mmoTitleChar2}) FitMemoLines(*memo->Memo, 8);

  auto* top = new QHBoxLayout;
  top->addWidget(chkTitleCharReplace, 0, Qt::AlignTop);
  top->addWidget(mmoTitleCharReplace, 1);
  auto* lists = new QGridLayout;
  lists->addWidget(FindLbl, 0, 0);
  lists->addWidget(ReplaceLbl, 0, 1);
  lists->addWidget(mmoTitleChar1, 1, 0);
  lists->addWidget(mmoTitleChar2, 1, 1);
  auto* flags = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{IgnoreLbl, chkDXX, chkQBJ, chkKG}) flags->addWidget(w);
  flags->addStretch(1);
  // The base's save, exit and help buttons are placed at the right end of the flags row, after the
  // stretch.
  for (QPushButton* b : {SaveBtn, ExitBtn, HelpBtn}) flags->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Memo1);
  layout->addLayout(top);
  // Only the lists row stretches, so extra height goes to the two lists.
  layout->addLayout(lists, 1);
  layout->addLayout(flags);
  // Height 0 leaves the height to the layout's minimum while the width is set to 640.
  resize(640, 0);

  // clicked fires on user clicks, not on setChecked. Loaded values therefore reach SwitchRule
  // through ApplyRules.
  connect(chkTitleCharReplace, &QCheckBox::clicked, this, [this] { SwitchRule(); });
}

void TRenameTitleFrm::SetSiteTexts() {
  // The dialog's own caption on every show: an opener's caption shows only while it stays open.
  setWindowTitle(ItemWord() + QStringLiteral("标题 替换和删除功能"));
  Memo1->setText(QStringLiteral("这里可以替换(删除)") + ItemWord() +
                 QStringLiteral("标题的一些字符，缩短和优化文件夹的名字。如果替换(删除)后的") + ItemWord() +
                 QStringLiteral("标题变成空的，二级文件夹名称将会使用“") + ItemWord() +
                 QStringLiteral("编号”代替。"));
}

int TRenameTitleFrm::Selector() const { return RuleSetOf(Tag()).selector; }

void TRenameTitleFrm::ValuesToControls(const SettingsState& values) {
  const RuleSet& set = RuleSetOf(Tag());
  // The switch and flags come from the chosen set. The lists are loaded separately in
  // ListsToMemos.
  chkTitleCharReplace->setChecked(set.switchOf(values));
  chkDXX->setChecked(values.RENAMETITLE.*set.ignoreCase);
  chkQBJ->setChecked(values.RENAMETITLE.*set.ignoreWidth);
  chkKG->setChecked(values.RENAMETITLE.*set.ignoreBlanks);
}

bool TRenameTitleFrm::ControlsToValues(SettingsState& values) {
  const RuleSet& set = RuleSetOf(Tag());
  // Only the chosen set's switch and flags are written, so saving one variant leaves the other two
  // untouched.
  set.setSwitch(values, chkTitleCharReplace->isChecked());
  values.RENAMETITLE.*set.ignoreCase = chkDXX->isChecked();
  values.RENAMETITLE.*set.ignoreWidth = chkQBJ->isChecked();
  values.RENAMETITLE.*set.ignoreBlanks = chkKG->isChecked();
  // Nothing here can fail, so saving always goes ahead.
  return true;
}

void TRenameTitleFrm::ListsToMemos(const SettingsState& values) {
  const RuleSet& set = RuleSetOf(Tag());
  // Each memo shows one list entry per line, and the two lists pair by line index.
  mmoTitleChar1->SetLines(values.*set.findList);
  mmoTitleChar2->SetLines(values.*set.replaceList);
}

// The lists are saved whether or not the switch is on.
void TRenameTitleFrm::MemosToLists(SettingsState& values) const {
  const RuleSet& set = RuleSetOf(Tag());
  values.*set.findList = mmoTitleChar1->Lines();
  values.*set.replaceList = mmoTitleChar2->Lines();
}

void TRenameTitleFrm::ApplyRules() { SwitchRule(); }

// Everything below the switch follows it. The switch itself, the hint and the dialog buttons stay
// enabled.
void TRenameTitleFrm::SwitchRule() {
  const bool on = chkTitleCharReplace->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{mmoTitleCharReplace, FindLbl, ReplaceLbl, mmoTitleChar1,
                                                   mmoTitleChar2, IgnoreLbl, chkDXX, chkQBJ, chkKG})
    w->setEnabled(on);
}

QString TRenameTitleFrm::HelpPage() const { return RuleSetOf(Tag()).helpPage(); }

// The anchor is Latin-1 text taken from the chosen set.
QString TRenameTitleFrm::HelpAnchor() const { return QString::fromLatin1(RuleSetOf(Tag()).anchor); }

}  // namespace velmora::ui

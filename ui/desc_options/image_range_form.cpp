// The two description image range dialogs: one control set, two key sets.
#include "ui/desc_options/image_range_form.h"

#include "foundation/core/site_code.h"
#include "foundation/settings/settings_state.h"
#include "grid/base/edits/number_edit.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/list_memo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

namespace velmora::ui {

namespace {

// Fallback count handed to AddNumberEdit for both count edits; it lies inside their 1 to 99999
// range.
constexpr int kCountFallback = 1;

// The control names of each dialog.
struct Names {
  const char* keyWord;
  const char* memo;
  const char* taobao;
  const char* link;
  const char* bSelect;
  const char* bNum;
  const char* eSelect;
  const char* eNum;
};
// Positional initialisation: the eight names must stay in the field order of Names, keyWord first
// and eNum last.
constexpr Names kDownloadNames{"cbbDLImageKeyWord", "ImageFilterMemo", "cbbDLImageTaobao", "cbbDLImageLink",
                               "cbbDLImageBSelect", "edtDLImageBNum", "cbbDLImageESelect", "edtDLImageENum"};
// Same order as kDownloadNames. The two sets differ in their prefixes and in the memo's name.
constexpr Names kDeleteNames{"cbbDelImageKeyWord", "ImageDeleteMemo", "cbbDelImageTaobao", "cbbDelImageLink",
                             "cbbDelImageBSelect", "edtDelImageBNum", "cbbDelImageESelect", "edtDelImageENum"};

// The six suffix keys in the order of their boxes, and their captions.
constexpr const char* kTypeKeys[] = {"jpg", "jpeg", "gif", "bmp", "png", "none"};
// Entry i captions chkTypes[i] and pairs with kTypeKeys[i]. The constructor indexes both lists
// with the same i up to chkTypes.size(), so all three must keep six entries.
const QStringList kTypeCaptions = {QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".gif"),
                                   QStringLiteral(".bmp"), QStringLiteral(".png"), QStringLiteral("无后缀")};
// Serves both as the caption of each attribute box and as its key. The entries pair by index with
// chkProperties, whose size is two.
constexpr const char* kPropertyKeys[] = {"src", "background"};

// Index 0 counts from the front and index 1 counts back from the end. RangeRule relies on index 0
// meaning from the front.
const QStringList kDirections = {QStringLiteral("最前面数"), QStringLiteral("最后面倒数")};

// Joins section and key with a dot. For example, Key("DownLoadImageRange", "DLImageKeyWord") gives
// "DownLoadImageRange.DLImageKeyWord".
QString Key(const QString& section, const QString& key) { return section + QLatin1Char('.') + key; }

}  // namespace

// Everything that depends on the purpose is decided here and not changed later: object name,
// title, control names, the two removal-only switches and the key set.
TImageRangeFrm::TImageRangeFrm(Purpose purpose, QWidget* parent) : TOptionDialog(parent), purpose_(purpose) {
  const bool del = ForDeletion();
  const Names& n = del ? kDeleteNames : kDownloadNames;
  setObjectName(del ? QStringLiteral("DeleteImageFrm") : QStringLiteral("DownImageFrm"));
  setWindowTitle(del ? QStringLiteral("宝贝描述图片 删除图片") : QStringLiteral("宝贝描述图片 下载范围"));
  TopMemo = MakeHintMemo(this);
  SaveBtn->setText(QStringLiteral("&S保 存"));

  // The removal switches and hint label exist only in the removal dialog; in the download dialog
  // their pointers stay nullptr. ConditionRule and CountRule read them and are called only from
  // the removal branch of ApplyRules or from these switches' own signals.
  if (del) {
    chkDeleteImageOpen = MakeCheck(this, "chkDeleteImageOpen", QStringLiteral("按条件范围删除图片"));
    ConditionHintLbl = MakeLabel(this, QStringLiteral("请选择删除图片范围，由下面多个条件组成"));
    chkDeleteImageNumOpen = MakeCheck(this, "chkDeleteImageNumOpen", QStringLiteral("按数量范围删除图片，仅保留"));
    connect(chkDeleteImageOpen, &QCheckBox::clicked, this, &TImageRangeFrm::ConditionRule);
    connect(chkDeleteImageNumOpen, &QCheckBox::clicked, this, &TImageRangeFrm::CountRule);
  }
  // A shared first item, so index 0 means every image in the keyword, link and store combos.
  // MemoRule treats any index above 0 as a keyword filter.
  const QStringList all = {QStringLiteral("全部图片")};
  cbbKeyWord = MakeCombo(this, n.keyWord,
                         all + QStringList{QStringLiteral("包含输入框关键词的图片"), QStringLiteral("不包含输入框关键词的图片")});
  KeywordMemo = new TListMemo(this);
  KeywordMemo->setObjectName(QString::fromLatin1(n.memo));
  FitMemoLines(*KeywordMemo->Memo, 4);
  // Created empty because its items contain site words; SetSiteTexts fills it.
  cbbTaobao = MakeCombo(this, n.taobao);
  cbbLink = MakeCombo(this, n.link,
                      all + QStringList{QStringLiteral("带跳转链接的图片"), QStringLiteral("不带跳转链接的图片")});
  auto* keyWordLbl = MakeLabel(this, QStringLiteral("按关 键 词"));
  TaobaoLbl = MakeLabel(this, QString());
  auto* linkLbl = MakeLabel(this, QStringLiteral("按跳转链接"));
  // currentIndexChanged also fires for programmatic index changes, so loading a value into the
  // combo updates the memo's enabled state too.
  connect(cbbKeyWord, &QComboBox::currentIndexChanged, this, &TImageRangeFrm::MemoRule);

  TypeGroup = new QGroupBox(del ? QStringLiteral("请选择删除图片包含格式") : QStringLiteral("请选择下载图片包含格式"), this);
  auto* typeRow = new QHBoxLayout(TypeGroup);
  for (size_t i = 0; i < chkTypes.size(); ++i) {
    chkTypes[i] = new QCheckBox(kTypeCaptions[qsizetype(i)], TypeGroup);
    chkTypes[i]->setObjectName(QStringLiteral("chkType_") + QLatin1String(kTypeKeys[i]));
    typeRow->addWidget(chkTypes[i]);
  }
  PropertyGroup = new QGroupBox(QStringLiteral("请选择包含引用图片属性"), this);
  auto* propertyRow = new QHBoxLayout(PropertyGroup);
  for (size_t i = 0; i < chkProperties.size(); ++i) {
    chkProperties[i] = new QCheckBox(QLatin1String(kPropertyKeys[i]), PropertyGroup);
    chkProperties[i]->setObjectName(QStringLiteral("chkProperty_") + QLatin1String(kPropertyKeys[i]));
    propertyRow->addWidget(chkProperties[i]);
  }

  cbbBSelect = MakeCombo(this, n.bSelect, kDirections);
  edtBNum = MakeOptionNumberEdit(this, n.bNum, 1, 99999);
  cbbESelect = MakeCombo(this, n.eSelect, kDirections);
  edtENum = MakeOptionNumberEdit(this, n.eNum, 1, 99999);
  // Each count edit passes itself to RangeRule, so the edit that just changed is the one pulled
  // back when the range crosses.
  AddNumberEdit(edtBNum, kCountFallback, [this] { RangeRule(edtBNum); });
  AddNumberEdit(edtENum, kCountFallback, [this] { RangeRule(edtENum); });
  auto* rangeRow = new QHBoxLayout;
  QList<QWidget*> rangeLabels;
  // Records every label it makes in rangeLabels, so the captions of the range row are switched on
  // and off with the count controls.
  const auto label = [&](const QString& text) {
    QLabel* l = MakeLabel(this, text);
    rangeLabels << l;
    return l;
  };
  // Each end of the range gives a lead word, its direction combo, an ordinal word, its count edit
  // and a unit word, with a gap after each end.
  const std::tuple<QString, QComboBox*, grid::TDBNumberEditX*> ends[] = {{QStringLiteral("从"), cbbBSelect, edtBNum},
                                                                        {QStringLiteral("到"), cbbESelect, edtENum}};
  for (const auto& [lead, direction, number] : ends) {
    rangeRow->addWidget(label(lead));
    rangeRow->addWidget(direction);
    rangeRow->addWidget(label(QStringLiteral("第")));
    rangeRow->addWidget(number);
    rangeRow->addWidget(label(QStringLiteral("张")));
    rangeRow->addSpacing(12);
  }
  rangeRow->addStretch(1);

  // Everything ConditionRule switches. KeywordMemo is not in the list: MemoRule handles it and
  // follows the keyword combo's enabled state.
  conditionControls_ = {cbbKeyWord, cbbTaobao, cbbLink, keyWordLbl, TaobaoLbl, linkLbl, TypeGroup, PropertyGroup};
  // The hint label exists only in the removal dialog, so it is added only when it was created.
  if (ConditionHintLbl) conditionControls_ << ConditionHintLbl;
  for (QCheckBox* box : chkTypes) conditionControls_ << box;
  for (QCheckBox* box : chkProperties) conditionControls_ << box;
  // Everything CountRule switches: the range row's labels, both direction combos and both count
  // edits.
  countControls_ = rangeLabels;
  countControls_ << cbbBSelect << cbbESelect << edtBNum << edtENum;

  auto* choices = new QGridLayout;
  choices->addWidget(keyWordLbl, 0, 0);
  choices->addWidget(cbbKeyWord, 0, 1);
  choices->addWidget(TaobaoLbl, 1, 0);
  choices->addWidget(cbbTaobao, 1, 1);
  choices->addWidget(linkLbl, 2, 0);
  choices->addWidget(cbbLink, 2, 1);
  // An empty stretching fourth row keeps the three combos at the top beside the taller keyword
  // memo.
  choices->setRowStretch(3, 1);
  auto* conditions = new QHBoxLayout;
  conditions->addLayout(choices);
  conditions->addWidget(KeywordMemo, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TopMemo);
  if (del) {
    layout->addWidget(chkDeleteImageOpen);
    layout->addWidget(ConditionHintLbl);
  }
  layout->addLayout(conditions);
  layout->addWidget(TypeGroup);
  layout->addWidget(PropertyGroup);
  if (del) layout->addWidget(chkDeleteImageNumOpen);
  layout->addLayout(rangeRow);
  layout->addLayout(ButtonRow({HelpBtn, SaveBtn, ExitBtn}));
  // Fixed width, with the height taken from the layout's size hint so every row fits.
  resize(640, sizeHint().height());

  // The key set of this dialog, in the order the values go into the controls.
  const QString range = del ? QStringLiteral("DeleteImageRange") : QStringLiteral("DownLoadImageRange");
  const QString word = del ? QStringLiteral("DelImage") : QStringLiteral("DLImage");
  // Prefixes the dialog's word. For the removal dialog, "KeyWord" becomes
  // "DeleteImageRange.DelImageKeyWord"; for the download dialog it becomes
  // "DownLoadImageRange.DLImageKeyWord".
  const auto rangeKey = [&](const char* name) { return Key(range, word + QLatin1String(name)); };
  // The two removal switches sit in the range section without the word prefix, for example
  // "DeleteImageRange.DeleteImageOpen".
  if (del) bindings_.push_back({chkDeleteImageOpen, Key(range, QStringLiteral("DeleteImageOpen")), BindKind::Check});
  bindings_.push_back({cbbKeyWord, rangeKey("KeyWord"), BindKind::Index});
  bindings_.push_back({cbbTaobao, rangeKey("Taobao"), BindKind::Index});
  bindings_.push_back({cbbLink, rangeKey("Link"), BindKind::Index});
  const QString types = del ? QStringLiteral("DeleteImageType") : QStringLiteral("DownLoadImageType");
  for (size_t i = 0; i < chkTypes.size(); ++i)
    bindings_.push_back({chkTypes[i], Key(types, QLatin1String(kTypeKeys[i])), BindKind::Check});
  const QString properties = del ? QStringLiteral("DeleteImageProperty") : QStringLiteral("DownLoadImageProperty");
  for (size_t i = 0; i < chkProperties.size(); ++i)
    bindings_.push_back({chkProperties[i], Key(properties, QLatin1String(kPropertyKeys[i])), BindKind::Check});
  if (del) bindings_.push_back({chkDeleteImageNumOpen, Key(range, QStringLiteral("DeleteImageNumOpen")), BindKind::Check});
  bindings_.push_back({cbbBSelect, rangeKey("BSelect"), BindKind::Index});
  // Count edits are bound as whole numbers; the direction combos are bound by index.
  bindings_.push_back({edtBNum, rangeKey("BNum"), BindKind::Whole});
  bindings_.push_back({cbbESelect, rangeKey("ESelect"), BindKind::Index});
  bindings_.push_back({edtENum, rangeKey("ENum"), BindKind::Whole});
}

// Rewrites every text that carries the item or site word. The store combo keeps its selection
// across the refill: the index is saved, the items are replaced and the index is restored.
void TImageRangeFrm::SetSiteTexts() {
  const QString item = ItemWord();
  if (ForDeletion()) {
    setWindowTitle(item + QStringLiteral("描述图片 删除图片"));
    TopMemo->setText(QStringLiteral("该功能可以删除") + item +
                     QStringLiteral("描述图片，可按关键词、来源、格式、所属标签、数量范围等等删除图。\r\n"
                                    "“按条件范围删除图片”是由多个条件组成。选择“包含输入框关键词的图片”可以在右边框输入多个关键词，每"
                                    "个关键词为一行。如果所有的图片都要删除，请将每个条件都选择“全部图片”。\r\n"
                                    "“按数量范围删除图片”是从“按条件范围删除图片”删除后剩下的那部分图片再进行筛选的。"));
  } else {
    setWindowTitle(item + QStringLiteral("描述图片 下载范围"));
    TopMemo->setText(QStringLiteral("这里可选择下载") + item +
                     QStringLiteral("描述中的部分图片，可按关键词、来源、格式、所属标签、数量范围等等选择要下载的图片。\r\n"
                                    "如果所有的图片都要下载，请将每个条件都选择“全部图片”。\r\n"
                                    "选择“包含输入框关键词的图片”可以在右边框输入多个关键词，每个关键词为一行。\r\n"
                                    "按“数量范围”选择图片是从“条件范围”筛选后剩下的那部分图片再进行筛选的。"));
  }
  // Takes the first two characters of the site name for the label's text.
  TaobaoLbl->setText(SiteName().left(2) + QStringLiteral("与外网"));
  const int index = cbbTaobao->currentIndex();
  cbbTaobao->clear();
  cbbTaobao->addItems({QStringLiteral("全部图片"), ImageSpaceName() + QStringLiteral("的图片"),
                       QStringLiteral("非") + ImageSpaceName() + QStringLiteral("的图片")});
  // currentIndex is -1 while the combo is still empty, as on the first call; std::max turns that
  // into 0, the all-images item.
  cbbTaobao->setCurrentIndex(std::max(index, 0));
}

void TImageRangeFrm::ListsToMemos(const SettingsState& values) {
  // Each dialog keeps its own keyword list: the removal dialog uses ImageDeleteList and the
  // download dialog uses ImageFilterList.
  KeywordMemo->SetLines(ForDeletion() ? values.ImageDeleteList : values.ImageFilterList);
}

void TImageRangeFrm::MemosToLists(SettingsState& values) const {
  (ForDeletion() ? values.ImageDeleteList : values.ImageFilterList) = KeywordMemo->Lines();
}

void TImageRangeFrm::ValuesToControls(const SettingsState& values) { BindingsToControls(bindings_, values); }

// Returns whatever BindingsToValues returns; this dialog adds no check of its own.
bool TImageRangeFrm::ControlsToValues(SettingsState& values) { return BindingsToValues(bindings_, values); }

void TImageRangeFrm::ApplyRules() {
  // The removal dialog switches both rows by their boxes; ConditionRule also runs MemoRule. The
  // download dialog has no such boxes, so only the memo rule applies there.
  if (ForDeletion()) {
    ConditionRule();
    CountRule();
    chkDeleteImageOpen->setFocus();
  } else {
    MemoRule();
    cbbKeyWord->setFocus();
  }
}

QString TImageRangeFrm::HelpPage() const { return ForDeletion() ? HelpPageUrl() : DescImageHelpUrl(); }

QString TImageRangeFrm::HelpAnchor() const {
  return ForDeletion() ? QStringLiteral("Removebabydescriptionofimage") : QStringLiteral("downrange");
}

void TImageRangeFrm::MemoRule() {
  // The memo and its buttons are on only when the keyword combo is enabled and picks a keyword
  // mode, index 1 or 2. For example, with the removal condition box off the combo is disabled, so
  // the memo stays off even at index 1.
  const bool on = cbbKeyWord->isEnabled() && cbbKeyWord->currentIndex() > 0;
  for (QWidget* w : {static_cast<QWidget*>(KeywordMemo->Memo), static_cast<QWidget*>(KeywordMemo->ClearBtn),
                     static_cast<QWidget*>(KeywordMemo->ImportBtn), static_cast<QWidget*>(KeywordMemo->ExportBtn)})
    w->setEnabled(on);
}

// Used only in the removal dialog, since it reads chkDeleteImageOpen.
void TImageRangeFrm::ConditionRule() {
  const bool on = chkDeleteImageOpen->isChecked();
  for (QWidget* w : conditionControls_) w->setEnabled(on);
  // Called after the enabling loop so that the memo follows the keyword combo's new enabled state.
  MemoRule();
}

void TImageRangeFrm::CountRule() {
  const bool on = chkDeleteImageNumOpen->isChecked();
  // Used only in the removal dialog, since it reads chkDeleteImageNumOpen.
  for (QWidget* w : countControls_) w->setEnabled(on);
}

void TImageRangeFrm::RangeRule(grid::TDBNumberEditX* changed) {
  const int direction = cbbBSelect->currentIndex();
  // Ends counted in different directions are not compared.
  if (direction != cbbESelect->currentIndex()) return;
  int start = 0;
  int end = 0;
  // If either edit does not hold a readable integer, nothing is changed.
  if (!NumberEditInteger(*edtBNum, start) || !NumberEditInteger(*edtENum, end)) return;
  // From the front the end may not lie before the start; from the back, not after it.
  const bool crossed = direction == 0 ? end < start : end > start;
  if (!crossed) return;
  grid::TDBNumberEditX* other = changed == edtBNum ? edtENum : edtBNum;
  // The changed edit takes the other edit's text. From the front, with a start of 5 and an end
  // changed to 3, the end becomes 5. From the back, with a start of 2 and an end changed to 4, the
  // end becomes 2.
  changed->SetText(other->Text());
}

}  // namespace velmora::ui

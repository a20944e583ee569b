// The extra-columns dialog: texts named after the site, one combo per AddDEFINE key.
#include "ui/options/add_detail_form.h"

#include "foundation/core/site_code.h"
#include "foundation/settings/settings_state.h"
#include "ui/controls/form_helpers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora::ui {
namespace {

// Each combo and the AddDEFINE key it shows; the item index is the stored value.
struct AddColumn {
  // A pointer to one of the dialog's combo members, so a single loop over kColumns can serve both
  // directions of the copy. The combo's item index is stored in the key exactly as it stands: item
  // 2 of cbbBabyLink_Add is stored as 2.
  QComboBox* TAddDetailFrm::*combo;
  qint32 SettingsState::AddDEFINEValues::*key;
};
// ValuesToControls and ControlsToValues both walk these four pairs. A new column needs an entry
// here, plus its combo, label and layout row in the constructor.
constexpr AddColumn kColumns[] = {
    {&TAddDetailFrm::cbbBabyLink_Add, &SettingsState::AddDEFINEValues::BabyLink_Add},
    {&TAddDetailFrm::cbbSellOut_Add, &SettingsState::AddDEFINEValues::SellOut_Add},
    {&TAddDetailFrm::cbbBabyPrice_Add, &SettingsState::AddDEFINEValues::BabyPrice_Add},
    {&TAddDetailFrm::cbbWangWang_Add, &SettingsState::AddDEFINEValues::WangWang_Add},
};

// Makes a combo owned by parent, named so it can be found by object name, with the items in the
// order given. That order fixes the number each choice is stored as.
QComboBox* Combo(QWidget* parent, const char* name, const QStringList& items) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QString::fromLatin1(name));
  combo->addItems(items);
  return combo;
}

// The label starts empty. SetSiteTexts gives it its text on each show, once the site's words are
// known.
QLabel* Label(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

}  // namespace

TAddDetailFrm::TAddDetailFrm(QWidget* parent) : TOptionDialog(parent) {
  setObjectName(QStringLiteral("AddDetailFrm"));
  TopMemo = MakeHintMemo(this);
  BottomMemo = MakeHintMemo(this);
  // Shared by three combos: index 0 is off and 1 is on, so their stored values run from 0 to 1.
  const QStringList onOff = {QStringLiteral("关闭"), QStringLiteral("打开")};
  // The link column alone has three choices, so its stored value runs from 0 to 2.
  cbbBabyLink_Add = Combo(this, "cbbBabyLink_Add",
                          {QStringLiteral("关闭"), QStringLiteral("源链接"), QStringLiteral("跳转后链接")});
  cbbSellOut_Add = Combo(this, "cbbSellOut_Add", onOff);
  cbbBabyPrice_Add = Combo(this, "cbbBabyPrice_Add", onOff);
  cbbWangWang_Add = Combo(this, "cbbWangWang_Add", onOff);
  lblBabyLink_Add = Label(this, "lblBabyLink_Add");
  lblSellOut_Add = Label(this, "lblSellOut_Add");
  lblBabyPrice_Add = Label(this, "lblBabyPrice_Add");
  lblWangWang_Add = Label(this, "lblWangWang_Add");
  // The base dialog has already made these buttons with the same texts; setting them again here
  // leaves them unchanged.
  SaveBtn->setText(QStringLiteral("&S保  存"));
  ExitBtn->setText(QStringLiteral("&T退  出"));
  HelpBtn->setText(QStringLiteral("&H帮  助"));

  auto* grid = new QGridLayout;
  // The rows are laid out top to bottom in this order. Each label becomes its combo's buddy, so
  // the label's mnemonic moves the focus to the combo.
  const std::pair<QLabel*, QComboBox*> rows[] = {{lblBabyLink_Add, cbbBabyLink_Add},
                                                  {lblSellOut_Add, cbbSellOut_Add},
                                                  {lblBabyPrice_Add, cbbBabyPrice_Add},
                                                  {lblWangWang_Add, cbbWangWang_Add}};
  int row = 0;
  for (const auto& [label, combo] : rows) {
    label->setBuddy(combo);
    grid->addWidget(label, row, 0);
    grid->addWidget(combo, row, 1);
    ++row;
  }
  // An empty third column takes the spare width, so the combos keep their natural width when the
  // dialog is widened.
  grid->setColumnStretch(2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(SaveBtn);
  buttons->addWidget(ExitBtn);
  buttons->addWidget(HelpBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TopMemo);
  layout->addLayout(grid);
  layout->addWidget(BottomMemo);
  layout->addLayout(buttons);
  // The height comes from the layout's hint at construction, before any site text is set. The base
  // dialog's FitHeightToTexts grows it on show when wrapped hints need more.
  resize(460, sizeHint().height());
}

// Called first in the base dialog's show steps on every non-spontaneous show, so the title, hints
// and labels follow the current site's words.
void TAddDetailFrm::SetSiteTexts() {
  const QString item = ItemWord();
  setWindowTitle(QStringLiteral("添加新的") + item + QStringLiteral("信息"));
  TopMemo->setText(QStringLiteral("这里可以新增加部分") + item +
                        QStringLiteral("信息，让下载过程一并完成，下载完成后在CSV文件的最右边展示，这里的信息不会导入到") +
                        ListingAssistantName() +
                        QStringLiteral("里面。该功能可扩展，目前只提供部分可供添加的信息。"));
  BottomMemo->setText(QStringLiteral("修改信息里面已经有了价格，这里的") + item +
                           QStringLiteral("价格是互补的；修改信息里面选了一口价，这里是促销价；修改信息里面选了") +
                           PromoPriceWord() + QStringLiteral("，这里是了") + MainPriceWord() +
                           QStringLiteral("；确保了") + MainPriceWord() + QStringLiteral("和了") + PromoPriceWord() +
                           QStringLiteral("都在一个CSV文件里面。"));
  lblBabyLink_Add->setText(item + QStringLiteral("链接"));
  lblSellOut_Add->setText(item + QStringLiteral("月销量"));
  lblBabyPrice_Add->setText(item + QStringLiteral("价格"));
  lblWangWang_Add->setText(QStringLiteral("店铺") + ContactToolWord(true));
}

// Each stored value is used directly as the item index, with no table between the setting and the
// combo.
void TAddDetailFrm::ValuesToControls(const SettingsState& values) {
  for (const AddColumn& c : kColumns) {
    (this->*c.combo)->setCurrentIndex(values.AddDEFINE.*c.key);
  }
}

bool TAddDetailFrm::ControlsToValues(SettingsState& values) {
  // Always returns true: a combo always yields an index, so this dialog never refuses a save by
  // itself.
  for (const AddColumn& c : kColumns) values.AddDEFINE.*c.key = (this->*c.combo)->currentIndex();
  return true;
}

}  // namespace velmora::ui

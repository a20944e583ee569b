// The shared layout, texts, list and rules of the price and stock edit dialogs.
#include "ui/item_options/amount_edit_form.h"

#include "foundation/site.h"
#include "grid/base/edits/number_edit.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/list_memo.h"
#include "ui/controls/prompt_service.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace velmora::ui {
namespace {

// A named combo filled with its items in order. The index order of each list matters to the
// settings bound to it.
QComboBox* Combo(QWidget* parent, const char* name, const QStringList& items) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QString::fromLatin1(name));
  combo->addItems(items);
  return combo;
}

QLabel* Label(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

}  // namespace

// The caller creates the amount edit; it is reparented here and placed between OperateCmb and
// Operate1Cmb. texts supplies the object name, caption, formula label, the last operation item and
// the subject word. RangeCmb starts with two blank items that SetSiteTexts names; index 1 is the
// hand-filtered choice.
TAmountEditForm::TAmountEditForm(const Texts& texts, grid::TDBNumberEditX* amount, QWidget* parent)
    : TOptionDialog(parent),
      Memo1(MakeHintMemo(this)),
      FormulaLbl(Label(this, "FormulaLbl", QString::fromUtf16(texts.formula))),
      OperateCmb(Combo(this, "OperateCmb",
                       {QStringLiteral("保持不变"), QStringLiteral("加"), QStringLiteral("减"), QStringLiteral("乘"),
                        QStringLiteral("除"), QString::fromUtf16(texts.custom)})),
      Operate1Cmb(Combo(this, "Operate1Cmb",
                        {QStringLiteral("保持不变"), QStringLiteral("四舍五入取整"), QStringLiteral("取整（去掉小数）"),
                         QStringLiteral("取整（有小数则加1）")})),
      RangeLbl(Label(this, "RangeLbl", QStringLiteral("修改范围"))),
      RangeCmb(Combo(this, "RangeCmb", {QString(), QString()})),
      RangeTipsLbl(Label(this, "RangeTipsLbl", QString())),
      FilterFrame(new TFrame1(this)),
      texts_(texts),
      amount_(amount) {
  setObjectName(QString::fromLatin1(texts.objectName));
  setWindowTitle(QString::fromUtf16(texts.caption));
  Memo1->setObjectName(QStringLiteral("Memo1"));
  FilterFrame->setObjectName(QStringLiteral("FilterFrame"));
  RangeTipsLbl->setWordWrap(true);
  amount->setParent(this);

  // Any change to either operation combo reruns EnablingRule. RangeCmb changes only rerun
  // RangeRule.
  connect(OperateCmb, &QComboBox::currentIndexChanged, this, [this] { EnablingRule(); });
  connect(Operate1Cmb, &QComboBox::currentIndexChanged, this, [this] { EnablingRule(); });
  connect(RangeCmb, &QComboBox::currentIndexChanged, this, [this] { RangeRule(); });
  // The help page has no anchor: the protocol's help would add an empty one.
  disconnect(HelpBtn, nullptr, this, nullptr);
  connect(HelpBtn, &QPushButton::clicked, this, [this] { OpenHelp(); });

  auto* formula = new QGridLayout;
  formula->addWidget(FormulaLbl, 0, 0);
  formula->addWidget(OperateCmb, 0, 1);
  formula->addWidget(amount, 0, 2);
  formula->addWidget(Operate1Cmb, 0, 3);
  formula->addWidget(RangeLbl, 1, 0);
  // RangeCmb spans the operation and amount columns. Column 2 stretches, so the amount edit takes
  // the extra width.
  formula->addWidget(RangeCmb, 1, 1, 1, 2);
  formula->setColumnStretch(2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {SaveBtn, ExitBtn, HelpBtn}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Memo1);
  layout->addLayout(formula);
  layout->addWidget(RangeTipsLbl);
  layout->addWidget(FilterFrame, 1);
  layout->addLayout(buttons);
  resize(560, 420);
}

// Rebuilt for each site, because ItemWord may differ between sites. It fills the tip text and
// names RangeCmb's two items, whose order RangeRule relies on.
void TAmountEditForm::SetSiteTexts() {
  const QString subject = QString::fromUtf16(texts_.subject);
  RangeTipsLbl->setText(QStringLiteral("请在下面输入需要修改") + subject + QStringLiteral("的") + ItemWord() +
                        QStringLiteral("地址或关键字（一行一个") + ItemWord() + QStringLiteral("地址或关键字）"));
  RangeCmb->setItemText(0, QStringLiteral("全部") + ItemWord());
  RangeCmb->setItemText(1, QStringLiteral("手工筛选的") + ItemWord());
}

// The same List accessor is used for reading and writing, so load and save always touch the same
// settings list.
void TAmountEditForm::ListsToMemos(const SettingsState& values) { FilterFrame->SetLines(List(values)); }

void TAmountEditForm::MemosToLists(SettingsState& values) const { List(values) = FilterFrame->Lines(); }

// The filter list is active only for choice 1 and only while RangeCmb itself is enabled. A
// disabled RangeCmb greys the list whatever item it shows.
void TAmountEditForm::RangeRule() {
  const bool listed = RangeCmb->isEnabled() && RangeCmb->currentIndex() == 1;
  RangeTipsLbl->setEnabled(listed);
  FilterFrame->setEnabled(listed);
}

QString TAmountEditForm::HelpPage() const { return EditPriceHelpPath(); }

// Opens the base address plus the page with no anchor. Any exception is swallowed, so a failed
// open leaves the dialog as it is.
void TAmountEditForm::OpenHelp() {
  try {
    OpenAddressOrSay(this, QUrl(HelpBaseAddress() + HelpPage()));
  } catch (...) {
  }
}

}  // namespace velmora::ui

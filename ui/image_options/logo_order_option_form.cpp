// The main image order dialog on the option dialog protocol.
#include "ui/image_options/logo_order_option_form.h"

#include "foundation/settings/settings_state.h"
#include "foundation/site.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/prompt_service.h"
#include "ui/controls/push_button_keys.h"
#include "ui/image_options/exclusive_combos.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velmora::ui {
namespace {

const QVector<int> kDefaultOrder = {6, 2, 4, 1, 5, 3};
// These are the object names of the six combos, listed in position order. Index i names
// FixCombos->Combos()[i].
const char* const kComboNames[] = {"cbbFixOne", "cbbFixTwo", "cbbFixThree", "cbbFixFour", "cbbFixFive", "cbbFixSix"};

// Reads the six stored positions into a vector: LogoOrderFixOne becomes index 0 and
// LogoOrderFixSix becomes index 5. This is the same order StoreOrder writes back.
QVector<int> StoredOrder(const SettingsState& v) {
  const auto& o = v.LOGOORDEROPTION;
  return {o.LogoOrderFixOne, o.LogoOrderFixTwo, o.LogoOrderFixThree,
          o.LogoOrderFixFour, o.LogoOrderFixFive, o.LogoOrderFixSix};
}

// Writes n[0]..n[5] into the six fields in the order StoredOrder reads them. n must hold at least
// six entries, since each is read by index.
void StoreOrder(SettingsState& v, const QVector<int>& n) {
  auto& o = v.LOGOORDEROPTION;
  o.LogoOrderFixOne = n[0];
  o.LogoOrderFixTwo = n[1];
  o.LogoOrderFixThree = n[2];
  o.LogoOrderFixFour = n[3];
  o.LogoOrderFixFive = n[4];
  o.LogoOrderFixSix = n[5];
}

}  // namespace

TLogoOrderOptionFrm::TLogoOrderOptionFrm(QWidget* parent) : TOptionDialog(parent) {
  setObjectName(QStringLiteral("LogoOrderOptionFrm"));
  setWindowTitle(QStringLiteral("宝贝主图 排序选项"));
  TopMemo = MakeHintMemo(this);
  rbOriginOrder = new QRadioButton(QStringLiteral("原来顺序(默认选项)"), this);
  rbFixOrder = new QRadioButton(QStringLiteral("固定顺序"), this);
  rbConfuseOrder = new QRadioButton(QStringLiteral("混乱顺序"), this);
  rbOriginOrder->setObjectName(QStringLiteral("rbOriginOrder"));
  rbFixOrder->setObjectName(QStringLiteral("rbFixOrder"));
  rbConfuseOrder->setObjectName(QStringLiteral("rbConfuseOrder"));
  OrderLabel = new QLabel(QStringLiteral("请选择顺序"), this);
  FixCombos = new TExclusiveCombos(6, this);
  // Combos() is indexed 0..5 here, matching the 6 passed to TExclusiveCombos and the six names in
  // kComboNames.
  for (int i = 0; i < 6; ++i) FixCombos->Combos()[size_t(i)]->setObjectName(QString::fromLatin1(kComboNames[i]));
  btnFixOrderRandom = new QPushButton(QStringLiteral("随机"), this);
  btnFixOrderClear = new QPushButton(QStringLiteral("清空"), this);
  btnFixOrderRandom->setObjectName(QStringLiteral("btnFixOrderRandom"));
  btnFixOrderClear->setObjectName(QStringLiteral("btnFixOrderClear"));
  FixMemo = MakeHintMemo(this);
  FixMemo->setText(QStringLiteral("假设您选择了624153，当宝贝仅有两张主图，顺序为21，三\n"
                                  "张图的顺序为213，四张图的顺序为2413，以此类推。"));
  ConfuseMemo = MakeHintMemo(this);
  ConfuseMemo->setText(QStringLiteral("系统自动乱序，至少可以保证第一主图排到后面，其它的图片\n"
                                      "的顺序自动打乱。"));

  // Connected to clicked, not toggled, so setChecked in ValuesToControls does not reach ApplyRules
  // through this signal. Only a user click does.
  for (QRadioButton* b : {rbOriginOrder, rbFixOrder, rbConfuseOrder})
    connect(b, &QRadioButton::clicked, this, &TLogoOrderOptionFrm::ApplyRules);
  for (QPushButton* b : {btnFixOrderRandom, btnFixOrderClear}) PressOnEnter(*b);
  // rng_ is read when the button is clicked, not when the lambda is made. A generator set through
  // SetRandomGenerator after construction is therefore used.
  connect(btnFixOrderRandom, &QPushButton::clicked, this, [this] { FixCombos->Shuffle(rng_); });
  connect(btnFixOrderClear, &QPushButton::clicked, this, [this] { FixCombos->Clear(); });

  auto* combos = new QHBoxLayout;
  combos->addWidget(OrderLabel);
  for (QComboBox* c : FixCombos->Combos()) combos->addWidget(c);
  combos->addWidget(btnFixOrderRandom);
  combos->addWidget(btnFixOrderClear);
  combos->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {SaveBtn, ExitBtn, HelpBtn}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TopMemo);
  layout->addWidget(rbOriginOrder);
  layout->addWidget(rbFixOrder);
  layout->addLayout(combos);
  layout->addWidget(FixMemo);
  layout->addWidget(rbConfuseOrder);
  layout->addWidget(ConfuseMemo);
  layout->addLayout(buttons);
  // The width is fixed at 520, and the height is whatever the finished layout asks for.
  resize(520, sizeHint().height());
}

void TLogoOrderOptionFrm::SetSiteTexts() {
  setWindowTitle(ItemWord() + QStringLiteral("主图 排序选项"));
  TopMemo->setText(QStringLiteral("这里可以选择几张主图的排列顺序，变换主图的顺序可以使您的") + ItemWord() +
                   QStringLiteral("减少被各大平台判定为重复") + ItemWord() + QStringLiteral("的几率，减少被扣分的可能。"));
}

void TLogoOrderOptionFrm::ValuesToControls(const SettingsState& values) {
  // LogoOrderSelect 1 checks the fixed-order radio and 2 the shuffled one. Any other stored value,
  // including 0 or an out-of-range number, falls back to the original order.
  switch (values.LOGOORDEROPTION.LogoOrderSelect) {
    case 1: rbFixOrder->setChecked(true); break;
    case 2: rbConfuseOrder->setChecked(true); break;
    default: rbOriginOrder->setChecked(true); break;
  }
  // The combos show the stored order only when LogoOrderFixComplete accepts it; otherwise they
  // show kDefaultOrder.
  FixCombos->Show(LogoOrderFixComplete(values) ? StoredOrder(values) : kDefaultOrder);
}

bool TLogoOrderOptionFrm::ControlsToValues(SettingsState& values) {
  // When any combo is still blank, the user is warned but the save still goes on. The selection is
  // stored, and the previously stored six positions stay as they were.
  if (!FixCombos->Complete())
    InfoBox(this, windowTitle(), QStringLiteral("固定顺序里面有的顺序还没有选择，保存后将恢复成修改前的选项！"));
  // This is the inverse of the switch in ValuesToControls: fixed maps to 1, shuffled to 2, and
  // anything else to 0.
  values.LOGOORDEROPTION.LogoOrderSelect = rbFixOrder->isChecked() ? 1 : rbConfuseOrder->isChecked() ? 2 : 0;
  if (FixCombos->Complete()) {
    StoreOrder(values, FixCombos->Numbers());
    // The numbers just written are checked again with LogoOrderFixComplete. If it rejects them,
    // the default order replaces them, so settings never keep a rejected order.
    if (!LogoOrderFixComplete(values)) StoreOrder(values, kDefaultOrder);
  }
  // Always true, so this form never blocks the save.
  return true;
}

void TLogoOrderOptionFrm::ApplyRules() {
  const bool fixed = rbFixOrder->isChecked();
  OrderLabel->setEnabled(fixed);
  for (QComboBox* c : FixCombos->Combos()) c->setEnabled(fixed);
  btnFixOrderRandom->setEnabled(fixed);
  btnFixOrderClear->setEnabled(fixed);
  FixMemo->setEnabled(fixed);
  ConfuseMemo->setEnabled(rbConfuseOrder->isChecked());
}

}  // namespace velmora::ui

// The item field override dialog on the option dialog protocol. The plain choices are one table
// (control, label, items, key, hint); the fees, the location, the listing time, the quantities,
// the stock choices and the template ids have their own rules.
#include "ui/item_options/set_detail_form.h"

#include "engine/steps/item_text.h"
#include "foundation/settings/settings_state.h"
#include "foundation/settings/settings_store.h"
#include "foundation/site.h"
#include "grid/base/edits/number_edit.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/push_button_keys.h"
#include "ui/controls/vl_label.h"
#include "ui/item_options/number_edits.h"
#include "ui/item_options/rename_title_form.h"
#include "ui/item_options/set_detail_tables.h"
#include "ui/item_options/template_id_form.h"
#include "ui/item_options/title_order_option_form.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <iterator>

namespace velmora::ui {
namespace {

using UserDefine = SettingsState::USERDEFINEValues;

// This is item 0 of most choice lists and of the stock type list: keep the downloaded value.
const QString kSource = QStringLiteral("源数据");

// A label or item text with the site's words: "%I" the item word, "%S" the sale-property word.
QString SiteText(const char16_t* text) {
  // For example, "%I描述" becomes ItemWord() followed by 描述. "%I" is replaced before "%S".
  QString out = QString::fromUtf16(text);
  out.replace(QStringLiteral("%I"), ItemWord());
  out.replace(QStringLiteral("%S"), SalePropWord());
  return out;
}

// These shared lists all start with the source item. For example, kNoYes gives 0 source, 1 no, 2
// yes.
const char16_t* const kNoYes = u"源数据|否|是";
const char16_t* const kWithoutWith = u"源数据|无|有";
const char16_t* const kBlank = u"源数据|空白";
const char16_t* const kNeedsV5 = u"需要选择最新版本5.X的数据格式";
const char16_t* const kApiNo = u"调用接口可准确获取源数据，默认为“否”";
const char16_t* const kApiNone = u"调用接口可准确获取源数据，默认为“无”";

// A choice stored as its item index. Items null: filled on every show by the site or the package
// kind.
struct Choice {
  // This member pointer into the form lets one table create, fill, load and save every plain
  // choice.
  QComboBox* TSetDetailFrm::*combo;
  const char* name;
  const char16_t* label;
  const char16_t* items;  // joined by "|"
  // The combo's current index is stored in this USERDEFINE key as is, with no mapping.
  SettingInt UserDefine::*key;
  // When not null, this becomes the combo's tooltip.
  const char16_t* hint;
};

// The order must match choiceLabels_, which the constructor fills in this same order. kPriceChoice
// depends on the position of the price row.
const Choice kChoices[] = {
    {&TSetDetailFrm::UserDetailCmb, "UserDetailCmb", u"%I描述", u"源数据|空白|%I链接", &UserDefine::UserDetail, nullptr},
    {&TSetDetailFrm::UserWirelessCmb, "UserWirelessCmb", u"手机端详情", kBlank, &UserDefine::UserWireless, kNeedsV5},
    {&TSetDetailFrm::UserCategoryCmb, "UserCategoryCmb", u"%I类目", kBlank, &UserDefine::UserCategory, kNeedsV5},
    {&TSetDetailFrm::SubTitlecmb, "SubTitlecmb", u"%I卖点", kBlank, &UserDefine::UDSubTitle, kNeedsV5},
    {&TSetDetailFrm::ValiDateCmb, "ValiDateCmb", u"有 效 期", nullptr, &UserDefine::UDValiDate,
     u"调用接口可准确获取源数据，默认为“7天”"},
    {&TSetDetailFrm::ShipCostCmb, "ShipCostCmb", u"运费设定", u"源数据|卖家承担|买家承担|运费模板", &UserDefine::ShipCost,
     nullptr},
    {&TSetDetailFrm::cbbPrice, "cbbPrice", u"%I价格", nullptr, &UserDefine::UDPrice, nullptr},
    {&TSetDetailFrm::cbbdiscount, "cbbdiscount", u"店铺VIP", kNoYes, &UserDefine::UDdiscount,
     u"调用接口可准确获取源数据，默认为“不参与”"},
    {&TSetDetailFrm::cbbguarantee, "cbbguarantee", u"保修", kWithoutWith, &UserDefine::UDguarantee, kApiNone},
    {&TSetDetailFrm::cbbinvoice, "cbbinvoice", u"发票", kWithoutWith, &UserDefine::UDinvoice, kApiNone},
    {&TSetDetailFrm::cbbshopwindow, "cbbshopwindow", u"橱窗推荐", kNoYes, &UserDefine::UDshopwindow, kApiNo},
    {&TSetDetailFrm::cbbapprovestatus, "cbbapprovestatus", u"上架选项", u"源数据|立即上架|定时上架|进仓库",
     &UserDefine::UDapprovestatus, nullptr},
    {&TSetDetailFrm::cbbOuterid, "cbbOuterid", u"商家编码", u"源数据|空白不下载", &UserDefine::UDOuterid, nullptr},
    {&TSetDetailFrm::cbbBarcode, "cbbBarcode", u"商品条码", u"源数据|用13个0填充|空白不下载", &UserDefine::UDBarcode,
     u"调用接口可准确获取源数据，默认为“空白”"},
    {&TSetDetailFrm::cbbNumber, "cbbNumber", u"%I数量", u"源数据|自定义数量", &UserDefine::UDBabyNumberSel, nullptr},
    {&TSetDetailFrm::cbbSaleNumber, "cbbSaleNumber", u"%S数量", u"源数据|自定义数量", &UserDefine::UDSaleNumberSel,
     nullptr},
    {&TSetDetailFrm::cbbNewOld, "cbbNewOld", u"新旧程度", u"源数据|全新|二手", &UserDefine::UDNewOld, nullptr},
    {&TSetDetailFrm::cbbSevenDays, "cbbSevenDays", u"七天退货", kNoYes, &UserDefine::UDSevenDays, nullptr},
    {&TSetDetailFrm::cbbOneThree, "cbbOneThree", u"假一赔三", kNoYes, &UserDefine::UDOneThree, nullptr},
    {&TSetDetailFrm::cbbSellPromise, "cbbSellPromise", u"退换货承诺", kNoYes, &UserDefine::UDSellPromise, nullptr},
    {&TSetDetailFrm::cbbPayMethod, "cbbPayMethod", u"付款方式", u"源数据|付款发货|货到付款", &UserDefine::UDPayMethod,
     nullptr},
    {&TSetDetailFrm::cbbAutoCreate, "cbbAutoCreate", u"自动重发", kNoYes, &UserDefine::UDAutoCreate, nullptr},
    {&TSetDetailFrm::cbbBuyArea, "cbbBuyArea", u"采购地方", u"源数据|国内|海外及港澳台", &UserDefine::UDBuyArea, nullptr},
};

// This is index 6 of kChoices, the cbbPrice row. A row inserted above it shifts this number. Its
// label is PriceLbl instead of a fresh plain label.
constexpr size_t kPriceChoice = 6;  // its label is a link label

QComboBox* Combo(QWidget* parent, const char* name) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QString::fromLatin1(name));
  return combo;
}

QLabel* Label(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

// For example, "源数据|空白|%I链接" gives three items, the last being the item word followed by 链接.
QStringList Items(const char16_t* joined) { return SiteText(joined).split(QLatin1Char('|')); }

grid::TDBNumberEditX* FeeEdit(QWidget* parent, const char* name) {
  // Each fee can be 0 to 9,999 with two decimals, shown as currency.
  auto* edit = MakeNumberEdit(parent, name, 0, 9999, 2, QStringLiteral("￥9,999.00"));
  edit->SetCurrency(true);
  return edit;
}

// The link opens the help page at its custom price section.
QString PriceHelpAddress() { return HelpBaseAddress() + HelpPageUrl() + QStringLiteral("#CustomPrice"); }

}  // namespace

// The table's combos are not in this list; the loop below creates them through their member
// pointers. templates_ is kept for the template editor.
TSetDetailFrm::TSetDetailFrm(SqlConnection* templates, QWidget* parent)
    : TOptionDialog(parent),
      Memo1(MakeHintMemo(this)),
      PostalLbl(Label(this, QStringLiteral("平邮"))),
      ExpressLbl(Label(this, QStringLiteral("快递"))),
      EMSLbl(Label(this, QStringLiteral("EMS"))),
      PostalEdt(FeeEdit(this, "PostalEdt")),
      ExpressEdt(FeeEdit(this, "ExpressEdt")),
      EMSEdt(FeeEdit(this, "EMSEdt")),
      cbbProvince(Combo(this, "cbbProvince")),
      cbbCity(Combo(this, "cbbCity")),
      PriceLbl(new TVlURLLabel(QString(), this)),
      dtpapprovestatus_Date(new QDateEdit(this)),
      dtpapprovestatus_Time(new QTimeEdit(this)),
      edtNumber(MakeNumberEdit(this, "edtNumber", 0, 999999, 0, QStringLiteral("9999999"))),
      edtSaleNumber(MakeNumberEdit(this, "edtSaleNumber", 0, 999999, 0, QStringLiteral("9999999"))),
      cbbStockType(Combo(this, "cbbStockType")),
      cbbStockCountry(Combo(this, "cbbStockCountry")),
      edtAuctionPoint(MakeNumberEdit(this, "edtAuctionPoint", 0, 500, 0, QStringLiteral("5000"))),
      edtPostage_id1(new QLineEdit(this)),
      edtPostage_id2(new QLineEdit(this)),
      TemplateBtn(new QPushButton(QStringLiteral("选择店铺对应模板"), this)),
      TitleOrderBtn(new QPushButton(QStringLiteral("缩短和乱序"), this)),
      TitleReplaceBtn(new QPushButton(QStringLiteral("替换和删除"), this)),
      templates_(templates) {
  setObjectName(QStringLiteral("SetDetailFrm"));
  Memo1->setObjectName(QStringLiteral("Memo1"));
  for (const Choice& c : kChoices) {
    this->*c.combo = Combo(this, c.name);
    // Lists with "%" are filled here and filled again with site words in SetSiteTexts. Lists with
    // null items stay empty until then.
    if (c.items) (this->*c.combo)->addItems(Items(c.items));
    if (c.hint) (this->*c.combo)->setToolTip(QString::fromUtf16(c.hint));
    // choiceLabels_[i] belongs to kChoices[i]. The price row reuses the link label so its help
    // link stays on that row.
    choiceLabels_.push_back(&c == &kChoices[kPriceChoice] ? PriceLbl : Label(this, QString()));
  }
  PriceLbl->setObjectName(QStringLiteral("PriceLbl"));
  PriceLbl->setToolTip(QStringLiteral("基本价格和销售属性的价格都会使用相同的设置"));
  cbbStockType->addItems({kSource, QStringLiteral("现货（可快速发货）"), QStringLiteral("海外代购（无现货，需采购）")});
  // The origin countries come as one CRLF-separated text, one item per line.
  cbbStockCountry->addItems(OriginCountryList().split(QStringLiteral("\r\n")));
  dtpapprovestatus_Date->setObjectName(QStringLiteral("dtpapprovestatus_Date"));
  dtpapprovestatus_Date->setCalendarPopup(true);
  dtpapprovestatus_Date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  dtpapprovestatus_Time->setObjectName(QStringLiteral("dtpapprovestatus_Time"));
  dtpapprovestatus_Time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  // The rebate edit allows 0 to 500 in steps of 5 and is shown without decimals.
  edtAuctionPoint->SetCurrency(true);
  edtAuctionPoint->SetDisplayFormat(QStringLiteral("0"));
  edtAuctionPoint->SetIncrement(5);
  edtPostage_id1->setObjectName(QStringLiteral("edtPostage_id1"));
  edtPostage_id2->setObjectName(QStringLiteral("edtPostage_id2"));
  TemplateBtn->setObjectName(QStringLiteral("TemplateBtn"));
  TitleOrderBtn->setObjectName(QStringLiteral("TitleOrderBtn"));
  TitleReplaceBtn->setObjectName(QStringLiteral("TitleReplaceBtn"));
  for (QPushButton* b : {TemplateBtn, TitleOrderBtn, TitleReplaceBtn}) PressOnEnter(*b);

  AddNumberEdit(PostalEdt, 10);
  AddNumberEdit(ExpressEdt, 10);
  AddNumberEdit(EMSEdt, 20);
  AddNumberEdit(edtNumber, 0);
  AddNumberEdit(edtSaleNumber, 0);
  AddNumberEdit(edtAuctionPoint, 0);
  // currentIndexChanged also fires on programmatic changes, but only when the index actually
  // changes. That is why the rules are called explicitly after loading as well.
  connect(ShipCostCmb, &QComboBox::currentIndexChanged, this, [this] { FeeRule(); });
  // Every new region, including the one set by the rebuild in SetSiteTexts, replaces the city
  // list.
  connect(cbbProvince, &QComboBox::currentIndexChanged, this, [this] { FillPlaces(cbbProvince->currentText()); });
  connect(cbbapprovestatus, &QComboBox::currentIndexChanged, this, [this] { ListingRule(); });
  for (QComboBox* quantity : {cbbNumber, cbbSaleNumber})
    connect(quantity, &QComboBox::currentIndexChanged, this, [this] { QuantityRules(); });
  connect(TemplateBtn, &QPushButton::clicked, this, [this] { OpenTemplateEditor(); });
  connect(TitleOrderBtn, &QPushButton::clicked, this, [this] { OpenTitleOrder(); });
  connect(TitleReplaceBtn, &QPushButton::clicked, this, [this] { OpenTitleReplace(); });

  // Three columns of label and control: the item's content, shipping and location, the shop's
  // terms.
  const auto labelOf = [this](QComboBox* combo) {
    for (size_t i = 0; i < std::size(kChoices); ++i)
      if (this->*kChoices[i].combo == combo) return choiceLabels_[i];
    return static_cast<QLabel*>(nullptr);
  };
  // The two controls share the row equally, with no extra margins.
  const auto pair = [](QWidget* first, QWidget* second) {
    auto* box = new QHBoxLayout;
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(first, 1);
    box->addWidget(second, 1);
    return box;
  };
  // Column 1 holds the controls and takes all extra width.
  const auto column = [](const QString& title, QWidget* parent) {
    auto* group = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(group);
    grid->setColumnStretch(1, 1);
    return std::make_pair(group, grid);
  };
  // Each call appends below the last row in use, so rows appear in the order of the calls.
  const auto addRow = [](QGridLayout* grid, QWidget* label, QWidget* control) {
    const int row = grid->rowCount();
    if (label) grid->addWidget(label, row, 0);
    grid->addWidget(control, row, 1);
  };
  const auto addLayoutRow = [](QGridLayout* grid, QWidget* label, QLayout* controls) {
    const int row = grid->rowCount();
    if (label) grid->addWidget(label, row, 0);
    grid->addLayout(controls, row, 1);
  };

  auto [content, contentGrid] = column(QStringLiteral("内容"), this);
  for (QComboBox* c : {UserDetailCmb, UserWirelessCmb, UserCategoryCmb, SubTitlecmb}) addRow(contentGrid, labelOf(c), c);
  titleLbl_ = Label(this, QString());
  addLayoutRow(contentGrid, titleLbl_, pair(TitleOrderBtn, TitleReplaceBtn));
  addRow(contentGrid, labelOf(ValiDateCmb), ValiDateCmb);
  addRow(contentGrid, labelOf(cbbapprovestatus), cbbapprovestatus);
  // This is the unlabelled row under the listing choice. ListingRule shows it only for a timed
  // listing.
  addLayoutRow(contentGrid, nullptr, pair(dtpapprovestatus_Date, dtpapprovestatus_Time));
  addRow(contentGrid, labelOf(cbbOuterid), cbbOuterid);
  addRow(contentGrid, labelOf(cbbBarcode), cbbBarcode);
  addLayoutRow(contentGrid, labelOf(cbbNumber), pair(cbbNumber, edtNumber));
  addLayoutRow(contentGrid, labelOf(cbbSaleNumber), pair(cbbSaleNumber, edtSaleNumber));
  // An empty stretching row after the last one keeps the rows at the top of the group.
  contentGrid->setRowStretch(contentGrid->rowCount(), 1);

  auto [shipping, shippingGrid] = column(QStringLiteral("运费和所在地"), this);
  addRow(shippingGrid, labelOf(ShipCostCmb), ShipCostCmb);
  addRow(shippingGrid, PostalLbl, PostalEdt);
  addRow(shippingGrid, ExpressLbl, ExpressEdt);
  addRow(shippingGrid, EMSLbl, EMSEdt);
  provinceLbl_ = Label(this, QString());
  addRow(shippingGrid, provinceLbl_, cbbProvince);
  addRow(shippingGrid, Label(this, QStringLiteral("所在城市")), cbbCity);
  // This heading spans both columns above the two template id rows and the button that fills them.
  shippingGrid->addWidget(Label(this, QStringLiteral("运费模板ID：")), shippingGrid->rowCount(), 0, 1, 2);
  addRow(shippingGrid, Label(this, QStringLiteral("包邮ID")), edtPostage_id1);
  addRow(shippingGrid, Label(this, QStringLiteral("不包邮ID")), edtPostage_id2);
  shippingGrid->addWidget(TemplateBtn, shippingGrid->rowCount(), 0, 1, 2);
  addRow(shippingGrid, PriceLbl, cbbPrice);
  shippingGrid->setRowStretch(shippingGrid->rowCount(), 1);

  auto [terms, termsGrid] = column(QStringLiteral("店铺选项"), this);
  for (QComboBox* c : {cbbdiscount, cbbguarantee, cbbinvoice, cbbshopwindow, cbbNewOld, cbbSevenDays, cbbOneThree,
                       cbbSellPromise, cbbPayMethod, cbbAutoCreate, cbbBuyArea})
    addRow(termsGrid, labelOf(c), c);
  addRow(termsGrid, Label(this, QStringLiteral("库存类型")), cbbStockType);
  addRow(termsGrid, Label(this, QStringLiteral("国家地区")), cbbStockCountry);
  auto* rebate = new QHBoxLayout;
  rebate->addWidget(edtAuctionPoint, 1);
  rebate->addWidget(Label(this, QStringLiteral("%")));
  addLayoutRow(termsGrid, Label(this, QStringLiteral("返点比例")), rebate);
  termsGrid->setRowStretch(termsGrid->rowCount(), 1);

  auto* columns = new QHBoxLayout;
  for (QGroupBox* g : {content, shipping, terms}) columns->addWidget(g, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {SaveBtn, ExitBtn, HelpBtn}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Memo1);
  layout->addLayout(columns, 1);
  layout->addLayout(buttons);
  FitComboDropDownWidth(*ShipCostCmb, -1);
  FitComboDropDownWidth(*cbbOuterid, -1);
  FitComboDropDownWidth(*cbbStockType, -1);
}

// This runs on each show, so the site's item and sale-property words reach the caption, labels and
// lists.
void TSetDetailFrm::SetSiteTexts() {
  setWindowTitle(QStringLiteral("修改") + ItemWord() + QStringLiteral("信息"));
  Memo1->setText(QStringLiteral("这里可以修改部分") + ItemWord() + QStringLiteral("信息，下载") + ItemWord() +
                 QStringLiteral("过程一起完成。该功能可扩展，目前只提供部分可供更改的信息，大部分功能") +
                 ListingAssistantName() + QStringLiteral("已经提供，这里不再重复。"));
  for (size_t i = 0; i < std::size(kChoices); ++i) {
    const Choice& c = kChoices[i];
    choiceLabels_[i]->setText(SiteText(c.label));
    // Only lists containing "%" depend on the site words, so only those are cleared and filled
    // again.
    if (c.items && QString::fromUtf16(c.items).contains(QStringLiteral("%"))) {
      (this->*c.combo)->clear();
      (this->*c.combo)->addItems(Items(c.items));
    }
  }
  titleLbl_->setText(ItemWord() + QStringLiteral("标题"));
  provinceLbl_->setText(ItemWord() + QStringLiteral("所在地"));
  PriceLbl->SetURL(PriceHelpAddress());
  cbbPrice->clear();
  // The price kinds depend on the site code, so the list is rebuilt each time.
  cbbPrice->addItems(PriceKindItems(SiteCode()));
  FitComboDropDownWidth(*cbbPrice, -1);
  ValiDateCmb->clear();
  // The validity items follow the package data type in the current settings snapshot, not in the
  // values being edited.
  ValiDateCmb->addItems(ValidityItems(Settings().Snapshot()->OtherINFO.SaveDataType));
  // The region list is rebuilt; its change handler refills the places.
  cbbProvince->clear();
  cbbProvince->addItems(RegionItems());
}

void TSetDetailFrm::ValuesToControls(const SettingsState& values) {
  const UserDefine& u = values.USERDEFINE;
  // Each choice's stored index is applied directly to its combo.
  for (const Choice& c : kChoices) (this->*c.combo)->setCurrentIndex(u.*c.key);
  // Each fee has its own TMoneyEditValue, so an untouched fee saves exactly as loaded.
  postal_.Load(*PostalEdt, u.PostalCost);
  express_.Load(*ExpressEdt, u.ExpressCost);
  ems_.Load(*EMSEdt, u.EMSCost);
  // This is called explicitly because the signal does not fire when the stored index equals the
  // current one.
  FeeRule();
  // The places of the stored region: none for a region that is no longer in the list.
  SelectComboText(*cbbProvince, u.UDProvince);
  // The cities are built from the stored region text, not from the combo's current text.
  FillPlaces(u.UDProvince);
  // A city is chosen only when the region has places.
  if (cbbCity->count() > 0) SelectComboText(*cbbCity, u.UDCity);
  ListingRule();
  dtpapprovestatus_Date->setDate(u.approvestatus_Date);
  dtpapprovestatus_Time->setTime(u.approvestatus_Time);
  // The quantity edits are shown or hidden before their values are set.
  QuantityRules();
  edtNumber->SetText(QString::number(u.UDBabyNumber));
  edtSaleNumber->SetText(QString::number(u.UDSaleNumber));
  edtAuctionPoint->SetText(QString::number(u.UDAuctionPoint));
  edtPostage_id1->setText(u.UDPostage_id1);
  edtPostage_id2->setText(u.UDPostage_id2);
  // Not in the file: what the last save of this process chose.
  cbbStockType->setCurrentIndex(values.StockChoices.StockType);
  cbbStockCountry->setCurrentIndex(values.StockChoices.StockCountry);
}

bool TSetDetailFrm::ControlsToValues(SettingsState& values) {
  UserDefine& u = values.USERDEFINE;
  for (const Choice& c : kChoices) u.*c.key = (this->*c.combo)->currentIndex();
  // Read throws on a fee text that is not a number. The choice keys above are already written by
  // then.
  u.PostalCost = postal_.Read(*PostalEdt);
  u.ExpressCost = express_.Read(*ExpressEdt);
  u.EMSCost = ems_.Read(*EMSEdt);
  // Index 0 saves an empty region and an empty city. For example, the first list item gives "" and
  // "", while any other item saves both texts.
  const bool anyRegion = cbbProvince->currentIndex() > 0;
  u.UDProvince = anyRegion ? cbbProvince->currentText() : QString();
  u.UDCity = anyRegion ? cbbCity->currentText() : QString();
  u.approvestatus_Date = dtpapprovestatus_Date->date();
  u.approvestatus_Time = dtpapprovestatus_Time->time();
  u.UDBabyNumber = NumberOf(*edtNumber);
  u.UDSaleNumber = NumberOf(*edtSaleNumber);
  // This narrows the 0–500 rebate to a short.
  u.UDAuctionPoint = SettingShort(NumberOf(*edtAuctionPoint));
  u.UDPostage_id1 = edtPostage_id1->text();
  u.UDPostage_id2 = edtPostage_id2->text();
  // These are kept in StockChoices, not in USERDEFINE.
  values.StockChoices.StockType = cbbStockType->currentIndex();
  values.StockChoices.StockCountry = cbbStockCountry->currentIndex();
  return true;
}

// All three rules are reapplied, since programmatic changes that keep the same index emit no
// change signal.
void TSetDetailFrm::ApplyRules() {
  FeeRule();
  ListingRule();
  QuantityRules();
}

void TSetDetailFrm::FeeRule() {
  // Index 2 is 买家承担 in the shipping list. Only then can the three fees be edited.
  const bool buyerPays = ShipCostCmb->currentIndex() == 2;
  for (QWidget* w : std::initializer_list<QWidget*>{PostalLbl, ExpressLbl, EMSLbl, PostalEdt, ExpressEdt, EMSEdt})
    w->setEnabled(buyerPays);
}

void TSetDetailFrm::FillPlaces(const QString& region) {
  cbbCity->clear();
  cbbCity->addItems(PlaceItems(region));
  // This selects the first place, or none when the region has no places.
  cbbCity->setCurrentIndex(cbbCity->count() > 0 ? 0 : -1);
}

void TSetDetailFrm::ListingRule() {
  // Index 2 is 定时上架. The date and time are hidden rather than disabled for the other choices.
  const bool timed = cbbapprovestatus->currentIndex() == 2;
  dtpapprovestatus_Date->setVisible(timed);
  dtpapprovestatus_Time->setVisible(timed);
}

void TSetDetailFrm::QuantityRules() {
  // Index 1 is 自定义数量. Each quantity edit shows only for its own custom choice.
  edtNumber->setVisible(cbbNumber->currentIndex() > 0);
  edtSaleNumber->setVisible(cbbSaleNumber->currentIndex() > 0);
}

void TSetDetailFrm::ChooseTemplateIds(const QString& freeShippingId, const QString& paidShippingId) {
  // Only the edits change here. The ids are stored when this dialog saves.
  edtPostage_id1->setText(freeShippingId);
  edtPostage_id2->setText(paidShippingId);
}

void TSetDetailFrm::OpenTemplateEditor() {
  // The returned pointer is kept in the member and passed back on the next click. The lambda
  // builds a new editor.
  templateEditor_ = ShowFormCaptioned(templateEditor_, [this] {
    auto* editor = new TTemplateIDFrm(templates_, this);
    // The ids wait in the edits; only this dialog's save stores them.
    editor->OnChoose = [this](const QString& free, const QString& paid) { ChooseTemplateIds(free, paid); };
    return editor;
  }, QString(), 0);
}

void TSetDetailFrm::OpenTitleOrder() {
  titleOrder_ = ShowFormCaptioned(titleOrder_, [this] { return new TTitleOrderOptionFrm(this); }, QString(), 0);
}

void TSetDetailFrm::OpenTitleReplace() {
  titleReplace_ = ShowFormCaptioned(titleReplace_, [this] { return new TRenameTitleFrm(this); },
                                    ItemWord() + QStringLiteral("标题 关键词过滤设置"), 1);
  // The hint is replaced after the show because TRenameTitleFrm::SetSiteTexts sets Memo1 on every
  // show. Setting it earlier would be overwritten.
  static_cast<TRenameTitleFrm*>(titleReplace_.data())
      ->Memo1->setText(QStringLiteral("这里可以替换(删除)") + ItemWord() +
                       QStringLiteral("标题的一些字符，比如“代销、秒杀、聚划算、淘金(Q)币”等等，优化") + ItemWord() +
                       QStringLiteral("标题。"));
}

}  // namespace velmora::ui

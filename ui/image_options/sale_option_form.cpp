// The sale-property options dialog on the option dialog protocol, its site layouts and its
// sub-dialog buttons.
#include "ui/image_options/sale_option_form.h"

#include "foundation/settings/settings_state.h"
#include "foundation/site.h"
#include "grid/base/edits/number_edit.h"
#include "ui/controls/form_helpers.h"
#include "ui/controls/push_button_keys.h"
#include "ui/image_options/dialog_parts.h"
#include "ui/image_options/key_bindings.h"
#include "ui/image_options/logo_image_fail_form.h"
#include "ui/image_options/rename_form.h"
#include "ui/image_options/sale_list_form.h"
#include "ui/image_options/supply_sale_image_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora::ui {
namespace {

// The default window size. ApplySiteLayout keeps the width and switches the height between this
// and the shorter one.
constexpr int kFormWidth = 644;
constexpr int kFormHeight = 492;

QComboBox* Combo(QWidget* parent, const char* name, const QStringList& items) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QString::fromLatin1(name));
  combo->addItems(items);
  return combo;
}

// Every sub-dialog button gets PressOnEnter here, so none needs it set separately.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  PressOnEnter(*button);
  return button;
}

QLabel* Note(QWidget* parent, const QString& text) {
  auto* note = new QLabel(text, parent);
  note->setWordWrap(true);
  return note;
}

// Each widget is moved into a new zero-margin container so it sits in one row. The trailing
// stretch keeps it on the left; passing false lets a note fill the row's width.
QWidget* Line(QWidget* parent, std::initializer_list<QWidget*> widgets, bool stretch = true) {
  auto* line = new QWidget(parent);
  auto* layout = new QHBoxLayout(line);
  layout->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : widgets) {
    w->setParent(line);
    layout->addWidget(w);
  }
  if (stretch) layout->addStretch(1);
  return line;
}

// The colour-image choices; Taobao/Tmall offers only the first two.
const QStringList kImageModes = {QStringLiteral("全部下载"), QStringLiteral("空白不下载"), QStringLiteral("直接使用原来的链接")};

}  // namespace

TSaleOptionFrm::TSaleOptionFrm(QWidget* parent) : TOptionDialog(parent) {
  setObjectName(QStringLiteral("SaleOptionFrm"));
  setWindowTitle(QStringLiteral("下载销售属性 选项"));
  TopMemo = MakeHintMemo(this);
  SaleImageModeCbb = Combo(this, "SaleImageModeCbb", kImageModes);
  SaleFailOptionBtn = Button(this, "SaleFailOptionBtn", QStringLiteral("&O下载选项"));
  SaleFailOptionBtn->setToolTip(QStringLiteral("可选择图片的尺寸大小、重试次数、失败处理等"));
  RenameImageBtn = Button(this, "RenameImageBtn", QStringLiteral("&U图片命名"));
  Label11 = new QLabel(this);
  cbbSaleOuterid = Combo(this, "cbbSaleOuterid", {QStringLiteral("全部下载"), QStringLiteral("空白不下载")});
  cbbSaleBarcode = Combo(this, "cbbSaleBarcode", {QStringLiteral("源数据"), QStringLiteral("用13个0填充"), QStringLiteral("空白不下载")});
  cbbSaleBarcode->setToolTip(QStringLiteral("调用接口可准确获取源数据，默认为“空白”"));
  Label2 = new QLabel(this);
  cbbSelectSalePriceBySale = Combo(this, "cbbSelectSalePriceBySale", {QStringLiteral("不改变"), QStringLiteral("最低价"), QStringLiteral("最高价")});
  ModifySalePriceSelectCbb = Combo(this, "ModifySalePriceSelectCbb",
                                   {QStringLiteral("单价"), QStringLiteral("建议零售价"), QStringLiteral("单价和建议零售价")});
  Chk_DeleteSaleNumZero = new QCheckBox(this);
  Chk_DeleteSaleNumZero->setObjectName(QStringLiteral("Chk_DeleteSaleNumZero"));
  ZeroStockNote = Note(this, QStringLiteral("(如果打开了修改数量功能，那么判断的是修改之后新的数量是否为0)"));
  SpecialCharBtn = Button(this, "SpecialCharBtn", QStringLiteral("&C特殊字符"));
  cbbDeleteAliasSelect = Combo(this, "cbbDeleteAliasSelect",
                               {QStringLiteral("不删除保留源数据"), QStringLiteral("删除全部别名"), QStringLiteral("只删除部分别名")});
  AliasListBtn = Button(this, "AliasListBtn", QStringLiteral("&D属性列表"));
  AliasNote = MakeHintMemo(this);
  AliasNote->setWordWrap(false);  // its two lines are given
  AliasNote->setText(QStringLiteral("(上传宝贝若提示“该类目某某属性不允许输入自定义别名，请去除”，可使用该功能去掉该\n属性的自定义名称)"));
  cbbDeleteSaleTypeSelect = Combo(this, "cbbDeleteSaleTypeSelect", {QStringLiteral("不删除保留源数据"), QStringLiteral("删除部分")});
  SaleTypeListBtn = Button(this, "SaleTypeListBtn", QStringLiteral("&X类型列表"));
  SaleTypeNote = Note(this, QStringLiteral("(应用于新旧销售属性差别，比如您要下载的宝贝有“颜色规格、大小”，但淘宝助理只有\n"
                                           "“颜色规格”，需要将“大小”删除，否则上传可能会出现销售属性错误)"));
  chk_KeepSale = new QCheckBox(QStringLiteral("最多只保留前面"), this);
  chk_KeepSale->setObjectName(QStringLiteral("chk_KeepSale"));
  // The two row limits accept 0..999, while the custom-name length below starts at 1.
  edt_KeepSale = MakeNumberEdit(this, "edt_KeepSale", 0, 999);
  lbl_KeepSale = new QLabel(this);
  Chk_KeepColorSale = new QCheckBox(QStringLiteral("最多只保留前面"), this);
  Chk_KeepColorSale->setObjectName(QStringLiteral("Chk_KeepColorSale"));
  edt_KeepColorSale = MakeNumberEdit(this, "edt_KeepColorSale", 0, 999);
  chk_KeepSaleAlias = new QCheckBox(QStringLiteral("销售属性自定义名称只保留前面"), this);
  chk_KeepSaleAlias->setObjectName(QStringLiteral("chk_KeepSaleAlias"));
  edt_KeepSaleAlias = MakeNumberEdit(this, "edt_KeepSaleAlias", 1, 999);
  lbl_KeepSaleAliasTips = Note(this, QStringLiteral("(注意：每个中文汉字算两个字符，英语数字算一个字符；\n"
                                                    "上传宝贝出现失败提示“自定义的属性值某某长度超过了16个字符”可使用该功能；\n"
                                                    "删除多余字符之后可保证成功上传，但是自定义名称的内容可能不完整，请自行选择)"));
  btnSuppleSaleImage = Button(this, "btnSuppleSaleImage", QStringLiteral("填充颜色图片"));
  AddNumberEdit(edt_KeepSale, 20);
  AddNumberEdit(edt_KeepColorSale, 5);
  AddNumberEdit(edt_KeepSaleAlias, 0);

  connect(SaleImageModeCbb, &QComboBox::currentIndexChanged, this, &TSaleOptionFrm::ImageModeRule);
  connect(Chk_DeleteSaleNumZero, &QCheckBox::toggled, this, &TSaleOptionFrm::ZeroStockRule);
  connect(cbbDeleteAliasSelect, &QComboBox::currentIndexChanged, this, &TSaleOptionFrm::AliasRule);
  connect(cbbDeleteSaleTypeSelect, &QComboBox::currentIndexChanged, this, &TSaleOptionFrm::SaleTypeRule);
  for (QCheckBox* c : {chk_KeepSale, Chk_KeepColorSale, chk_KeepSaleAlias})
    connect(c, &QCheckBox::toggled, this, &TSaleOptionFrm::KeepRules);
  // Maps each sub-dialog button to the dialog it opens.
  const std::pair<QPushButton*, SubDialog> opens[] = {
      {SaleFailOptionBtn, ImageFail}, {RenameImageBtn, Rename}, {SaleTypeListBtn, SaleTypeList},
      {SpecialCharBtn, SpecialCharList}, {AliasListBtn, AliasList}, {btnSuppleSaleImage, SupplyImage}};
  // A structured binding cannot be captured by a lambda before C++20, so which is copied into the
  // init-capture w.
  for (const auto& [button, which] : opens) connect(button, &QPushButton::clicked, this, [this, w = which] { Open(w); });

  auto* middle = new QVBoxLayout;
  middle->addWidget(Line(this, {new QLabel(QStringLiteral("颜色图片"), this), SaleImageModeCbb, SaleFailOptionBtn, RenameImageBtn}));
  middle->addWidget(Line(this, {Label11, cbbSaleOuterid}));
  middle->addWidget(Line(this, {new QLabel(QStringLiteral("商品条码"), this), cbbSaleBarcode}));
  middle->addWidget(Line(this, {Label2, cbbSelectSalePriceBySale}));
  // Each row is built once and stored in rows_ by MakeRow. ApplySiteLayout needs every entry, so
  // this must come before the call at the end of the constructor.
  for (int r = 0; r < RowCount; ++r) middle->addWidget(MakeRow(Row(r)));
  middle->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  // Here the help button comes first, unlike the Save, Exit, Help order of the other forms.
  for (QPushButton* b : {HelpBtn, SaveBtn, ExitBtn}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TopMemo);
  layout->addLayout(middle, 1);
  layout->addLayout(buttons);
  // Laid out for the site before the first show, so the window's minimum is the site's own.
  resize(kFormWidth, kFormHeight);
  ApplySiteLayout();
}

// Wraps each Row in its own container and records it in rows_, so a site layout can hide the whole
// row at once. RowCount builds nothing and stores null.
QWidget* TSaleOptionFrm::MakeRow(Row row) {
  QWidget* line = nullptr;
  switch (row) {
    case ModifyPriceRow:
      line = Line(this, {new QLabel(QStringLiteral("销售信息修改价格的功能只应用于"), this), ModifySalePriceSelectCbb});
      break;
    case ZeroStockCheck: line = Line(this, {Chk_DeleteSaleNumZero}); break;
    case ZeroStockNoteRow: line = Line(this, {ZeroStockNote}, false); break;
    case SpecialCharRow: {
      line = new QWidget(this);
      auto* column = new QVBoxLayout(line);
      column->setContentsMargins(0, 0, 0, 0);
      column->addWidget(Line(line, {new QLabel(QStringLiteral("删除自定义名称特殊字符"), line), SpecialCharBtn}));
      column->addWidget(
          Note(line, QStringLiteral("(上传宝贝若提示“Invalid arguments:property_alias”，可使用该功能去掉一些特殊字符)")));
      break;
    }
    case AliasRow: {
      line = new QWidget(this);
      auto* column = new QVBoxLayout(line);
      column->setContentsMargins(0, 0, 0, 0);
      column->addWidget(Line(line, {new QLabel(QStringLiteral("删除自定义名称"), line), cbbDeleteAliasSelect, AliasListBtn}));
      // AliasNote was created with the form as parent; reparenting makes it hide and show with
      // this row.
      AliasNote->setParent(line);
      column->addWidget(AliasNote);
      break;
    }
    case SaleTypeRow: {
      line = new QWidget(this);
      auto* column = new QVBoxLayout(line);
      column->setContentsMargins(0, 0, 0, 0);
      column->addWidget(Line(line, {new QLabel(QStringLiteral("删除销售属性类型"), line), cbbDeleteSaleTypeSelect, SaleTypeListBtn}));
      // Reparented like AliasNote so the note belongs to this row.
      SaleTypeNote->setParent(line);
      column->addWidget(SaleTypeNote);
      break;
    }
    case KeepSaleRow: line = Line(this, {chk_KeepSale, edt_KeepSale, lbl_KeepSale}); break;
    case KeepColorRow:
      line = Line(this, {Chk_KeepColorSale, edt_KeepColorSale, new QLabel(QStringLiteral("个颜色分类"), this)});
      break;
    case KeepAliasRow: {
      line = new QWidget(this);
      auto* column = new QVBoxLayout(line);
      column->setContentsMargins(0, 0, 0, 0);
      column->addWidget(Line(line, {chk_KeepSaleAlias, edt_KeepSaleAlias, new QLabel(QStringLiteral("个字符"), line)}));
      // Reparented so the tips vanish with the length row.
      lbl_KeepSaleAliasTips->setParent(line);
      column->addWidget(lbl_KeepSaleAliasTips);
      break;
    }
    case SupplyRow: {
      // Word wrap is turned off again after Note so the one-line hint stays on one line beside the
      // button.
      QLabel* note = Note(this, QStringLiteral("(如果颜色图片不全、空缺或者选择不下载，可以使用该功能)"));
      note->setWordWrap(false);
      line = Line(this, {btnSuppleSaleImage, note});
      break;
    }
    case RowCount: break;
  }
  rows_[size_t(row)] = line;
  return line;
}

// Labels depending on the site's word are refreshed first. Then the site layout is re-applied,
// because the combo choices and the visible rows depend on the site.
void TSaleOptionFrm::SetSiteTexts() {
  const QString word = SalePropWord();
  setWindowTitle(QStringLiteral("下载") + word + QStringLiteral(" 选项"));
  TopMemo->setText(QStringLiteral("这里您可以选择下载") + word + QStringLiteral("相关选项。该功能未来升级可继续扩展，目前只提供部分选项。"));
  Label11->setText(OuterIdWord());
  Label2->setText(word + QStringLiteral("价格统一变成"));
  Chk_DeleteSaleNumZero->setText(QStringLiteral("删除库存数量为0的") + word + QStringLiteral("组合"));
  lbl_KeepSale->setText(QStringLiteral("组") + word);

  ApplySiteLayout();
}

void TSaleOptionFrm::ApplySiteLayout() {
  const int site = SiteCode();
  {
    const QSignalBlocker quiet(SaleImageModeCbb);
    const int index = SaleImageModeCbb->currentIndex();
    SaleImageModeCbb->clear();
    // On Taobao only the first two image modes are offered. Other sites get all three.
    SaleImageModeCbb->addItems(site == SiteTaobao ? kImageModes.mid(0, 2) : kImageModes);
    // The old index is clamped to the new count. For example, index 2 chosen on another site
    // becomes 1 on Taobao. Signals are blocked for the whole rebuild, so ImageModeRule is not run
    // from here.
    SaleImageModeCbb->setCurrentIndex(std::clamp(index, 0, int(SaleImageModeCbb->count()) - 1));
  }
  // Which rows each site layout hides; the custom-name-length row is never shown.
  std::array<bool, RowCount> hidden{};
  hidden[KeepAliasRow] = true;
  // The colour-image supply row is shown only on Taobao.
  hidden[SupplyRow] = site != SiteTaobao;
  const bool upperOnly = site == SitePaipai || site == SiteAlibaba;
  // The price-target row is hidden on Taobao and Paipai.
  if (site == SiteTaobao || site == SitePaipai) hidden[ModifyPriceRow] = true;
  // On Paipai and Alibaba six more rows are hidden, and the zero-stock checkbox only on Alibaba.
  // So Paipai shows just the zero-stock check among the rows, and Alibaba shows just the
  // price-target row.
  if (upperOnly) {
    for (Row r : {ZeroStockNoteRow, SpecialCharRow, AliasRow, SaleTypeRow, KeepSaleRow, KeepColorRow}) hidden[r] = true;
    hidden[ZeroStockCheck] = site == SiteAlibaba;
  }
  // Every rows_ entry is dereferenced, so all rows must have been built by MakeRow first.
  for (int r = 0; r < RowCount; ++r) rows_[size_t(r)]->setHidden(hidden[size_t(r)]);
  // The rows and texts just changed: the height the texts need is measured on the new layout.
  if (layout()) {
    layout()->invalidate();
    layout()->activate();
  }
  // The width is kept. Paipai and Alibaba get the short height because most of their rows are
  // hidden.
  resize(width(), upperOnly ? kShortHeight : kFormHeight);
}

std::vector<KeyBinding> TSaleOptionFrm::Bindings() const {
  // Each control is paired with its SaleOption key. The three numeric edits use Number, the
  // checkboxes Check, and every combo stores its index.
  return {{SaleImageModeCbb, "SaleOption.SaleImageMode", BindKind::ComboIndex},
          {cbbSaleOuterid, "SaleOption.SaleOuterID", BindKind::ComboIndex},
          {cbbSaleBarcode, "SaleOption.SaleBarcode", BindKind::ComboIndex},
          {cbbSelectSalePriceBySale, "SaleOption.SelectSalePriceBySale", BindKind::ComboIndex},
          {ModifySalePriceSelectCbb, "SaleOption.ModifySalePriceSelect", BindKind::ComboIndex},
          {Chk_DeleteSaleNumZero, "SaleOption.DeleteSaleNumZero", BindKind::Check},
          {cbbDeleteAliasSelect, "SaleOption.DeleteAliasSelect", BindKind::ComboIndex},
          {cbbDeleteSaleTypeSelect, "SaleOption.DeleteSaleTypeSelect", BindKind::ComboIndex},
          {chk_KeepSale, "SaleOption.UDIsKeepSale", BindKind::Check},
          {edt_KeepSale, "SaleOption.UDKeepSale", BindKind::Number},
          {Chk_KeepColorSale, "SaleOption.UDIsKeepColorSale", BindKind::Check},
          {edt_KeepColorSale, "SaleOption.UDKeepColorSale", BindKind::Number},
          {chk_KeepSaleAlias, "SaleOption.UDIsKeepSaleAlias", BindKind::Check},
          {edt_KeepSaleAlias, "SaleOption.UDKeepSaleAlias", BindKind::Number}};
}

void TSaleOptionFrm::ValuesToControls(const SettingsState& values) { BindingsToControls(Bindings(), values); }

bool TSaleOptionFrm::ControlsToValues(SettingsState& values) { return ControlsToBindings(Bindings(), values); }

// The rules are run in turn so that every control's enabled state matches the values just shown.
void TSaleOptionFrm::ApplyRules() {
  ImageModeRule();
  ZeroStockRule();
  AliasRule();
  SaleTypeRule();
  KeepRules();
}

void TSaleOptionFrm::ImageModeRule() {
  // The download-option and naming buttons are enabled only for the first mode, which downloads
  // every colour image.
  const bool all = SaleImageModeCbb->currentIndex() == 0;
  SaleFailOptionBtn->setEnabled(all);
  RenameImageBtn->setEnabled(all);
}

void TSaleOptionFrm::ZeroStockRule() { ZeroStockNote->setEnabled(Chk_DeleteSaleNumZero->isChecked()); }

void TSaleOptionFrm::AliasRule() {
  // The list button is enabled only for index 2, partial deletion. The note is enabled for any
  // deletion, meaning any index above 0.
  AliasListBtn->setEnabled(cbbDeleteAliasSelect->currentIndex() == 2);
  AliasNote->setEnabled(cbbDeleteAliasSelect->currentIndex() > 0);
}

void TSaleOptionFrm::SaleTypeRule() {
  // The type-list button and the note both need index 1, the only deleting choice.
  SaleTypeListBtn->setEnabled(cbbDeleteSaleTypeSelect->currentIndex() == 1);
  SaleTypeNote->setEnabled(cbbDeleteSaleTypeSelect->currentIndex() > 0);
}

void TSaleOptionFrm::KeepRules() {
  edt_KeepSale->setEnabled(chk_KeepSale->isChecked());
  edt_KeepColorSale->setEnabled(Chk_KeepColorSale->isChecked());
  edt_KeepSaleAlias->setEnabled(chk_KeepSaleAlias->isChecked());
  lbl_KeepSaleAliasTips->setEnabled(chk_KeepSaleAlias->isChecked());
}

// Picks a factory and a caption for the chosen sub-dialog. ShowFormCaptioned is given the stored
// pointer and its result replaces that pointer in subDialogs_.
void TSaleOptionFrm::Open(SubDialog which) {
  try {
    std::function<QDialog*()> create;
    QString caption;
    switch (which) {
      case ImageFail:
        create = [this] { return new TLogoImageFailFrm(this); };
        caption = QStringLiteral("销售属性图片 下载选项");
        break;
      case Rename:
        create = [this] { return new TRenameTbiFrm(this); };
        caption = QStringLiteral("销售属性图片 命名选项");
        break;
      case SaleTypeList:
      case SpecialCharList:
      case AliasList: {
        // The three list buttons share one form, and the enum picks which list it edits.
        const SaleList list = which == SaleTypeList      ? SaleList::DeleteSaleType
                              : which == SpecialCharList ? SaleList::DeleteSpecialChar
                                                         : SaleList::DeleteAlias;
        create = [this, list] { return new TSaleListFrm(list, this); };
        caption = TSaleListFrm::CaptionOf(list);
        break;
      }
      // The caption stays empty in this case only.
      case SupplyImage:  // no caption: the form keeps its own caption and variant
        create = [this] { return new TSupplySaleImageFrm(this); };
        break;
      // This is not a real dialog, so there is nothing to open.
      case SubDialogCount: return;
    }
    // If building or showing throws, the assignment does not happen and subDialogs_[which] keeps
    // its old value. The exception is swallowed below.
    subDialogs_[which] = ShowFormCaptioned(subDialogs_[which], create, caption, 1);
  } catch (...) {
  }
}

}  // namespace velmora::ui

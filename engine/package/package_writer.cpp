// The four package layouts as tables of columns (header names, the record value, the form it is
// written in), the header writer and the line builder over them. Values are written raw or
// wrapped in double quotes; nothing else is escaped, so a value never carries a TAB or a line
// break into the package.
#include "engine/package/package_writer.h"

#include "runtime/record/detail_var.h"
#include "runtime/worker/my_thread.h"
#include "foundation/core/files.h"
#include "foundation/settings/hosts.h"
#include "foundation/settings/settings_state.h"
#include "foundation/settings/value_maps.h"
#include "foundation/site.h"
#include "foundation/text/codec.h"
#include "foundation/text/quoting.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdint>
#include <span>

namespace velmora {

namespace {

// The field separator and the line end of every line this writer makes: NamesLine,
// IdentificationLine and BuildOutputLine all end their text with kCrlf, whatever the package kind.
const QString kTab = QStringLiteral("\t");
const QString kCrlf = QStringLiteral("\r\n");
// Joined with SiteName() to form the maker field of IdentificationLine, which is followed by
// VersionText().
const char16_t* const kMakerWord = u"Velmora";

// Raw: as it stands; Quoted: in double quotes, inner quotes as the steps left them; Doubled: in
// double quotes with every inner quote doubled.
enum class Form : std::uint8_t { Raw, Quoted, Doubled };

using ValueOf = const QString& (*)(const TDetailVar&);

// One column of a layout: its header name in each language, the accessor that picks its value from
// the record, and the form Written gives that value. A null accessor marks the one entry whose
// value BuildOutputLine builds with PaipaiPictureValue instead.
struct PackageColumn {
  const char16_t* english;  // kinds 0 and 3 only
  const char16_t* chinese;
  ValueOf value;
  Form form;
};

// The Paipai id column holds this text on every line.
const QString& PaipaiId(const TDetailVar&) {
  // Static, because every ValueOf returns a reference, and that reference must outlive the call.
  static const QString id = QStringLiteral("-1");
  return id;
}

// R reads a field of the record itself, W reads a field of its owning worker, and V takes a named
// function. The lambdas capture nothing, so they convert to the ValueOf pointer and the tables
// below stay plain static arrays.
#define R(field) [](const TDetailVar& r) -> const QString& { return r.field; }
#define W(field) [](const TDetailVar& r) -> const QString& { return r.OwnerWorker.field; }
#define V(function) &function

// The order of the entries is the column order of both header lines and of every item line.
// Adding, removing or moving an entry changes the layout, both for readers of the package and for
// the extras that follow the last column.
const PackageColumn kTaobaoV5Columns[] = {
    {u"title", u"宝贝名称", W(RowItemName), Form::Doubled},
    {u"cid", u"宝贝类目", W(CategoryId), Form::Raw},
    {u"seller_cids", u"店铺类目", R(seller_cids), Form::Quoted},
    {u"stuff_status", u"新旧程度", R(stuff_status), Form::Raw},
    {u"location_state", u"省", R(location_state), Form::Quoted},
    {u"location_city", u"城市", R(location_city), Form::Quoted},
    {u"item_type", u"出售方式", R(item_type), Form::Raw},
    {u"price", u"宝贝价格", R(price), Form::Raw},
    {u"auction_increment", u"加价幅度", R(auction_increment), Form::Quoted},
    {u"num", u"宝贝数量", R(num), Form::Raw},
    {u"valid_thru", u"有效期", R(valid_thru), Form::Raw},
    {u"freight_payer", u"运费承担", R(freight_payer), Form::Raw},
    {u"post_fee", u"平邮", R(post_fee), Form::Raw},
    {u"ems_fee", u"EMS", R(ems_fee), Form::Raw},
    {u"express_fee", u"快递", R(express_fee), Form::Raw},
    {u"has_invoice", u"发票", R(has_invoice), Form::Raw},
    {u"has_warranty", u"保修", R(has_warranty), Form::Raw},
    {u"approve_status", u"放入仓库", R(approve_status), Form::Raw},
    {u"has_showcase", u"橱窗推荐", R(has_showcase), Form::Raw},
    {u"list_time", u"开始时间", R(list_time), Form::Quoted},
    {u"description", u"宝贝描述", R(description), Form::Quoted},
    {u"cateProps", u"宝贝属性", R(cateProps), Form::Quoted},
    {u"postage_id", u"邮费模版ID", R(postage_id), Form::Raw},
    {u"has_discount", u"会员打折", R(has_discount), Form::Raw},
    {u"modified", u"修改时间", R(modified), Form::Quoted},
    {u"upload_fail_msg", u"上传状态", R(upload_fail_msg), Form::Quoted},
    {u"picture_status", u"图片状态", R(picture_status), Form::Quoted},
    {u"auction_point", u"返点比例", R(auction_point), Form::Raw},
    {u"picture", u"新图片", R(picture), Form::Quoted},
    {u"video", u"视频", R(video), Form::Quoted},
    {u"skuProps", u"销售属性组合", R(skuProps), Form::Quoted},
    {u"inputPids", u"用户输入ID串", R(inputPids), Form::Quoted},
    {u"inputValues", u"用户输入名-值对", R(inputValues), Form::Quoted},
    {u"outer_id", u"商家编码", R(outer_id), Form::Quoted},
    {u"propAlias", u"销售属性别名", R(propAlias), Form::Quoted},
    {u"auto_fill", u"代充类型", R(auto_fill), Form::Raw},
    {u"num_id", u"数字ID", W(ItemId), Form::Raw},
    {u"local_cid", u"本地ID", R(local_cid), Form::Raw},
    {u"navigation_type", u"宝贝分类", R(navigation_type), Form::Raw},
    {u"user_name", u"账户名称", R(user_name), Form::Raw},
    {u"syncStatus", u"宝贝状态", R(syncStatus), Form::Raw},
    {u"is_lighting_consigment", u"闪电发货", R(is_lighting_consigment), Form::Raw},
    {u"is_xinpin", u"新品", R(is_xinpin), Form::Raw},
    {u"foodparame", u"食品专项", R(foodparame), Form::Raw},
    {u"features", u"尺码库", R(features), Form::Raw},
    {u"buyareatype", u"采购地", R(buyareatype), Form::Raw},
    {u"global_stock_type", u"库存类型", R(global_stock_type), Form::Raw},
    {u"global_stock_country", u"国家地区", R(global_stock_country), Form::Raw},
    {u"sub_stock_type", u"库存计数", R(sub_stock_type), Form::Raw},
    {u"item_size", u"物流体积", R(item_size), Form::Raw},
    {u"item_weight", u"物流重量", R(item_weight), Form::Raw},
    {u"sell_promise", u"退换货承诺", R(sell_promise), Form::Raw},
    {u"custom_design_flag", u"定制工具", R(custom_design_flag), Form::Raw},
    {u"wireless_desc", u"无线详情", R(wireless_desc), Form::Raw},
    {u"barcode", u"商品条形码", R(barcode), Form::Raw},
    {u"sku_barcode", u"sku 条形码", R(sku_barcode), Form::Raw},
    {u"newprepay", u"7天退货", R(newprepay), Form::Raw},
    {u"subtitle", u"宝贝卖点", R(subtitle), Form::Doubled},
    {u"cpv_memo", u"属性值备注", R(cpv_memo), Form::Quoted},
    {u"input_custom_cpv", u"自定义属性值", R(input_custom_cpv), Form::Quoted},
    {u"qualification", u"商品资质", R(qualification), Form::Quoted},
    {u"add_qualification", u"增加商品资质", R(add_qualification), Form::Raw},
    {u"o2o_bind_service", u"关联线下服务", R(o2o_bind_service), Form::Raw},
};

// Only Chinese names are given, and PackageHeaderText asks for English names only for
// PackageTaobaoV5 and Package1688. W(ItemId) fills two columns here, once quoted and once raw.
const PackageColumn kTaobaoV4Columns[] = {
    {nullptr, u"宝贝名称", W(RowItemName), Form::Doubled},
    {nullptr, u"宝贝类目", W(CategoryId), Form::Raw},
    {nullptr, u"店铺类目", R(seller_cids), Form::Quoted},
    {nullptr, u"新旧程度", R(stuff_status), Form::Raw},
    {nullptr, u"省", R(location_state), Form::Quoted},
    {nullptr, u"城市", R(location_city), Form::Quoted},
    {nullptr, u"出售方式", R(item_type), Form::Quoted},
    {nullptr, u"宝贝价格", R(price), Form::Raw},
    {nullptr, u"加价幅度", R(auction_increment), Form::Raw},
    {nullptr, u"宝贝数量", R(num), Form::Raw},
    {nullptr, u"有效期", R(valid_thru), Form::Raw},
    {nullptr, u"运费承担", R(freight_payer), Form::Raw},
    {nullptr, u"平邮", R(post_fee), Form::Raw},
    {nullptr, u"EMS", R(ems_fee), Form::Raw},
    {nullptr, u"快递", R(express_fee), Form::Raw},
    {nullptr, u"付款方式", R(pay_method), Form::Raw},
    {nullptr, u"支付宝", R(alipay), Form::Raw},
    {nullptr, u"发票", R(has_invoice), Form::Raw},
    {nullptr, u"保修", R(has_warranty), Form::Raw},
    {nullptr, u"自动重发", R(auto_repost), Form::Raw},
    {nullptr, u"放入仓库", R(approve_status), Form::Raw},
    {nullptr, u"橱窗推荐", R(has_showcase), Form::Raw},
    {nullptr, u"开始时间", R(list_time), Form::Quoted},
    {nullptr, u"心情故事", R(mood_story), Form::Raw},
    {nullptr, u"宝贝描述", R(description), Form::Quoted},
    {nullptr, u"宝贝图片", R(old_picture), Form::Raw},
    {nullptr, u"宝贝属性", R(cateProps), Form::Quoted},
    {nullptr, u"团购价", R(group_price), Form::Raw},
    {nullptr, u"最小团购件数", R(group_min_num), Form::Raw},
    {nullptr, u"邮费模版ID", R(postage_id), Form::Raw},
    {nullptr, u"会员打折", R(has_discount), Form::Raw},
    {nullptr, u"修改时间", R(modified), Form::Quoted},
    {nullptr, u"上传状态", R(upload_fail_msg), Form::Raw},
    {nullptr, u"图片状态", R(picture_status), Form::Raw},
    {nullptr, u"返点比例", R(auction_point), Form::Raw},
    {nullptr, u"新图片", R(picture), Form::Quoted},
    {nullptr, u"视频", R(video), Form::Quoted},
    {nullptr, u"销售属性组合", R(skuProps), Form::Quoted},
    {nullptr, u"用户输入ID串", R(inputPids), Form::Quoted},
    {nullptr, u"用户输入名-值对", R(inputValues), Form::Quoted},
    {nullptr, u"商家编码", R(outer_id), Form::Quoted},
    {nullptr, u"销售属性别名", R(propAlias), Form::Quoted},
    {nullptr, u"代充类型", R(auto_fill), Form::Raw},
    {nullptr, u"宝贝编号", W(ItemId), Form::Quoted},
    {nullptr, u"数字ID", W(ItemId), Form::Raw},
    {nullptr, u"本地ID", R(local_cid), Form::Raw},
    {nullptr, u"宝贝分类", R(navigation_type), Form::Raw},
    {nullptr, u"账户名称", R(user_name), Form::Raw},
    {nullptr, u"宝贝状态", R(syncStatus), Form::Raw},
    {nullptr, u"闪电发货", R(is_lighting_consigment), Form::Raw},
    {nullptr, u"新品", R(is_xinpin), Form::Raw},
    {nullptr, u"食品专项", R(foodparame), Form::Raw},
    {nullptr, u"尺码库", R(features), Form::Raw},
    {nullptr, u"采购地", R(buyareatype), Form::Raw},
    {nullptr, u"库存类型", R(global_stock_type), Form::Raw},
    {nullptr, u"国家地区", R(global_stock_country), Form::Raw},
    {nullptr, u"库存计数", R(sub_stock_type), Form::Raw},
    {nullptr, u"物流体积", R(item_size), Form::Raw},
    {nullptr, u"物流重量", R(item_weight), Form::Raw},
    {nullptr, u"退换货承诺", R(sell_promise), Form::Raw},
    {nullptr, u"定制工具", R(custom_design_flag), Form::Raw},
    {nullptr, u"无线详情", R(wireless_desc), Form::Raw},
    {nullptr, u"商品条形码", R(barcode), Form::Raw},
    {nullptr, u"sku 条形码", R(sku_barcode), Form::Raw},
    {nullptr, u"7天退货", R(newprepay), Form::Raw},
    {nullptr, u"宝贝卖点", R(subtitle), Form::Doubled},
    {nullptr, u"属性值备注", R(cpv_memo), Form::Quoted},
    {nullptr, u"自定义属性值", R(input_custom_cpv), Form::Quoted},
    {nullptr, u"商品资质", R(qualification), Form::Quoted},
    {nullptr, u"增加商品资质", R(add_qualification), Form::Raw},
    {nullptr, u"关联线下服务", R(o2o_bind_service), Form::Raw},
};

// The number of picture fields behind the single picture entry below. Its header name holds four
// TABs, so it yields five header fields, and PaipaiPictureValue pads or cuts each value to this
// count so that lines and header keep the same field count.
constexpr int kPaipaiPictureColumns = 5;

// Every value but the id is written at least quoted. The id comes from PaipaiId and is the same
// text on every line.
const PackageColumn kPaipaiColumns[] = {
    {nullptr, u"id", V(PaipaiId), Form::Raw},
    {nullptr, u"商品名称", W(RowItemName), Form::Doubled},
    {nullptr, u"出售方式", R(item_type), Form::Quoted},
    {nullptr, u"商品类目", W(CategoryId), Form::Quoted},
    {nullptr, u"店铺类目", R(seller_cids), Form::Quoted},
    {nullptr, u"商品数量", R(num), Form::Quoted},
    {nullptr, u"商品重量", R(weight), Form::Quoted},
    {nullptr, u"有效期", R(valid_thru), Form::Quoted},
    {nullptr, u"定时上架", R(list_time), Form::Quoted},
    {nullptr, u"新旧程度", R(stuff_status), Form::Quoted},
    {nullptr, u"价格", R(price), Form::Quoted},
    {nullptr, u"加价幅度", R(auction_increment), Form::Quoted},
    {nullptr, u"省", R(location_state), Form::Quoted},
    {nullptr, u"市", R(location_city), Form::Quoted},
    {nullptr, u"运费承担", R(freight_payer), Form::Quoted},
    {nullptr, u"平邮", R(post_fee), Form::Quoted},
    {nullptr, u"快递", R(express_fee), Form::Quoted},
    {nullptr, u"EMS", R(ems_fee), Form::Quoted},
    {nullptr, u"购买限制", R(buy_limit), Form::Quoted},
    {nullptr, u"付款方式", R(pay_method), Form::Quoted},
    {nullptr, u"市场价格", R(market_price), Form::Quoted},
    {nullptr, u"有发票", R(has_invoice), Form::Quoted},
    {nullptr, u"有保修", R(has_warranty), Form::Quoted},
    {nullptr, u"支持财付通", R(tenpay), Form::Quoted},
    {nullptr, u"自动重发", R(auto_repost), Form::Quoted},
    {nullptr, u"错误原因", R(error_reason), Form::Quoted},
    // 图片 to 图片5: one value, the five quoted picture names, fills the five columns.
    {nullptr, u"图片\t图片2\t图片3\t图片4\t图片5", nullptr, Form::Raw},
    {nullptr, u"商品详情", R(description), Form::Quoted},
    {nullptr, u"上架选项", R(approve_status), Form::Quoted},
    {nullptr, u"皮肤风格", R(skin_style), Form::Quoted},
    {nullptr, u"属性", R(cateProps), Form::Quoted},
    {nullptr, u"诚保", R(newprepay), Form::Quoted},
    {nullptr, u"假一陪三", R(fake_compensation), Form::Quoted},
    {nullptr, u"橱窗", R(has_showcase), Form::Quoted},
    {nullptr, u"库存属性", R(StockProp), Form::Quoted},
    {nullptr, u"产品ID", R(product_id), Form::Quoted},
    {nullptr, u"商家编码", R(outer_id), Form::Quoted},
    {nullptr, u"尺码对照表", R(size_chart), Form::Quoted},
    {nullptr, u"版本", R(assistant_version), Form::Quoted},
    {nullptr, u"货到付款运费模板", R(cod_freight_template), Form::Quoted},
    {nullptr, u"快速发货", R(fast_delivery), Form::Quoted},
    {nullptr, u"7天免邮包退", R(free_return_7days), Form::Quoted},
};

// skuArray and skuPics are the only Doubled columns besides the title. Quotes inside their values
// therefore come out doubled inside the field.
const PackageColumn k1688Columns[] = {
    {u"offerId", u"产品ID", W(ItemId), Form::Raw},
    {u"subject", u"标题", W(RowItemName), Form::Doubled},
    {u"postCategryId", u"类目", W(CategoryId), Form::Raw},
    {u"imageList", u"产品图片", R(picture), Form::Quoted},
    {u"sendGoodsAddressId", u"发货地址", R(sendGoodsAddressId), Form::Raw},
    {u"freightTemplateId", u"运费设置", R(freightTemplateId), Form::Raw},
    {u"termOfferProcess", u"有效期", R(valid_thru), Form::Raw},
    {u"details", u"产品详情", R(description), Form::Quoted},
    {u"details(sub)", u"产品详情（sub）", R(details_sub), Form::Quoted},
    {u"productFeatureList", u"产品属性", R(cateProps), Form::Quoted},
    {u"customizedFeatureList", u"自定义类目属性", R(inputPids), Form::Quoted},
    {u"skuArray", u"SKU属性", R(skuArray), Form::Doubled},
    {u"skuPics", u"SKU图片", R(skuPics), Form::Doubled},
    {u"productUnitWeight", u"单位重量", R(productUnitWeight), Form::Raw},
    {u"amount", u"供货总量", R(amount), Form::Raw},
    {u"amountOnSale", u"可售数量", R(num), Form::Raw},
    {u"priceRanges", u"价格区间", R(priceRanges), Form::Quoted},
    {u"unitPrice", u"单价", R(price), Form::Raw},
    {u"isSupportOnlineTrade", u"是否支持网上交易", R(isSupportOnlineTrade), Form::Raw},
    {u"isSupportMix", u"是否支持混批", R(isSupportMix), Form::Raw},
    {u"isSkuOffer", u"是否SKU信息", R(isSkuOffer), Form::Raw},
    {u"isSkuTradeSupported", u"是否规格报价", R(isSkuTradeSupported), Form::Raw},
    {u"isProcessingOffer", u"是否加工定制", R(isProcessingOffer), Form::Raw},
    {u"isPicAuthOffer", u"是否图片授权", R(isPicAuthOffer), Form::Raw},
    {u"isPriceAuthOffer", u"是否价格", R(isPriceAuthOffer), Form::Raw},
};

#undef R
#undef W
#undef V

// An unknown kind gives an empty span. PackageHeaderText then answers empty text, and
// BuildOutputLine writes a line holding only the extra values and CR LF.
std::span<const PackageColumn> ColumnsOf(int kind) {
  switch (kind) {
    case PackageTaobaoV5: return kTaobaoV5Columns;
    case PackageTaobaoV4: return kTaobaoV4Columns;
    case PackagePaipai: return kPaipaiColumns;
    case Package1688: return k1688Columns;
    default: return {};
  }
}

// Kinds 1 and 2 end every item line with one more TAB, which their header does not have.
bool EndsWithExtraTab(int kind) { return kind == PackageTaobaoV4 || kind == PackagePaipai; }

// Joins the names with TABs, with no TAB before the first. extras already starts with a TAB before
// each of its names, so it is appended as it stands. For example, names a and b with extras "\tc"
// give "a\tb\tc\r\n".
QString NamesLine(std::span<const PackageColumn> columns, bool english, const QString& extras) {
  QString line;
  for (const PackageColumn& column : columns) {
    if (!line.isEmpty()) line += kTab;
    line += QString::fromUtf16(english ? column.english : column.chinese);
  }
  return line + extras + kCrlf;
}

// A value as one field: TAB, CR and LF become blanks, so the value keeps its column.
QString FieldText(const QString& value) {
  // Text holding none of the three separators is returned unchanged, which skips the
  // character-by-character rewrite.
  if (!value.contains(u'\t') && !value.contains(u'\r') && !value.contains(u'\n')) return value;
  QString text = value;
  for (QChar& c : text) {
    // Each separator becomes exactly one blank, so the length stays the same. For example,
    // "a\r\nb" becomes "a", two blanks, then "b".
    if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
  }
  return text;
}

// Separators are blanked before any quoting, so the quotes wrap text that can no longer split the
// field or the line. The second argument of CsvQuote separates the Quoted form from the Doubled
// one.
QString Written(const QString& value, Form form) {
  const QString field = FieldText(value);
  switch (form) {
    case Form::Raw: return field;
    case Form::Quoted: return CsvQuote(field, false);
    case Form::Doubled: return CsvQuote(field, true);
  }
  // Reached only for a Form value outside the three enumerators, which is then written raw.
  return field;
}

// The Paipai picture value as exactly five quoted names: the picture step's values in order,
// padded with empty pairs of quotes; values past the fifth have no column and are left out.
QString PaipaiPictureValue(const QString& picture) {
  QStringList values;
  // An empty picture gives no values at all rather than one empty value, so it comes out as five
  // empty quote pairs.
  if (!picture.isEmpty()) values = picture.split(u'\t');
  while (values.size() > kPaipaiPictureColumns) values.removeLast();
  for (QString& value : values) {
    // Values are blanked but not quoted here. They go out in whatever quoting the picture step
    // gave them, and only the padding is written as quote pairs.
    value = FieldText(value);
  }
  while (values.size() < kPaipaiPictureColumns) values << QStringLiteral("\"\"");
  return values.join(kTab);
}

// The first header line of the kinds whose headers also carry English names. Package1688 gets
// semicolon-separated key:value pairs ending in the maker and its version; the other kinds get
// TAB-separated fields.
QString IdentificationLine(int kind) {
  const QString maker = QString::fromUtf16(kMakerWord) + SiteName();
  if (kind == Package1688) {
    return QStringLiteral("appname:alizhuli;version:6.2.20.33894;loginid:") + AssistantLoginId() +
           u';' + maker + u':' + VersionText() + kCrlf;
  }
  return QStringLiteral("version 1.00") + kTab + maker + kTab + VersionText() + kCrlf;
}

// A save file that exists but cannot be opened for writing, or that a running writer holds, is
// never replaced: that writer's next lines would go to a file nobody reads.
bool SaveFileTaken(const QString& path, QString& message) {
  // Answers false when the file is absent or not in use, and then the header write goes ahead.
  if (!QFileInfo::exists(path) || !FileInUse(path)) return false;
  QFile file(path);
  // FileInUse has already found the file in use. If it still opens for ReadWrite, the reason shown
  // is the system text for EBUSY; if not, the open's own error text is shown.
  const QString reason =
      file.open(QIODevice::ReadWrite) ? qt_error_string(EBUSY) : file.errorString();
  message = QStringLiteral("写入文件(%1)失败，原因: %2").arg(path, reason);
  return true;
}

}  // namespace

QString AssistantLoginId() { return HostOf(HostRole::AlibabaAssistantLoginId); }

// PackageTaobaoV5 and Package1688 get three lines: identification, English names, Chinese names.
// Every other known kind gets one Chinese line. The same extras text ends every names line.
QString PackageHeaderText(const SettingsState& state, int kind) {
  const std::span<const PackageColumn> columns = ColumnsOf(kind);
  if (columns.empty()) return {};
  const QString extras = PackageExtraColumns(state);
  switch (kind) {
    case PackageTaobaoV5:
    case Package1688:
      return IdentificationLine(kind) + NamesLine(columns, true, extras) +
             NamesLine(columns, false, extras);
    default: return NamesLine(columns, false, extras);
  }
}

bool WritePackageHeader(const SettingsState& state, int kind, const QString& path,
                        QString& message) {
  message.clear();
  // The held-file check runs before the kind check, and both run before anything is written, so a
  // refused call leaves an existing file untouched.
  if (SaveFileTaken(path, message)) return false;
  if (!CheckPackageKindForRun(kind, &message)) return false;
  // Starts with the UTF-16 little-endian byte order mark, and AppendUtf16Le adds the header text
  // after it.
  QByteArray bytes("\xFF\xFE", 2);
  AppendUtf16Le(bytes, PackageHeaderText(state, kind));
  return WriteTextToFile(bytes, path, message);
}

// The header side of PackageExtraValues. Each condition here must be the same as the one there, or
// a line gains or loses a field against its header. Each name is preceded by a TAB and never
// followed by one.
QString PackageExtraColumns(const SettingsState& state) {
  QString text;
  const auto& add = state.AddDEFINE;
  if (add.BabyLink_Add > 0) text += kTab + ItemWord() + QStringLiteral("链接");
  if (add.SellOut_Add == 1) text += kTab + QStringLiteral("月销量");
  if (BabyPriceColumnOn(state)) {
    // The word chosen here changes only the header name; PackageExtraValues writes SecondPrice
    // whichever word is shown.
    const bool promo = FixedPriceOn1688(state) && UseFixedPrice(state);
    text += kTab + (promo ? PromoPriceWord() : MainPriceWord());
  }
  if (add.WangWang_Add == 1) text += kTab + QStringLiteral("店铺") + ContactToolWord(false);
  return text;
}

QString PackageExtraValues(const TDetailVar& record) {
  const SettingsState& state = record.Options();
  const TMyThread& worker = record.OwnerWorker;
  const auto& add = state.AddDEFINE;
  QString text;
  // A value of 1 writes the address of the first attempt and 2 the current address. Any other
  // positive value writes an empty quoted field, so the column still exists.
  if (add.BabyLink_Add > 0) {
    QString link;
    if (add.BabyLink_Add == 1) link = worker.FirstItemUrl;
    if (add.BabyLink_Add == 2) link = worker.CurrentUrl;
    text += kTab + Written(link, Form::Quoted);
  }
  // Written as a bare number, not quoted, unlike the link and the seller fields.
  if (add.SellOut_Add == 1) text += kTab + QString::number(record.SoldCount);
  if (BabyPriceColumnOn(state)) text += kTab + record.SecondPrice.ToText();
  if (add.WangWang_Add == 1) text += kTab + Written(worker.SellerNick, Form::Quoted);
  return text;
}

// Always answers true, so this step never ends an item's attempt. The line is kept in OutputLine
// instead of being written to a file here. Its fields are the columns, then the extras, then, for
// PackageTaobaoV4 and PackagePaipai, one trailing TAB.
bool BuildOutputLine(TDetailVar& record) {
  const int kind = record.PackageKind();
  QString line;
  bool first = true;
  for (const PackageColumn& column : ColumnsOf(kind)) {
    if (!first) line += kTab;
    first = false;
    // Only the picture entry of kPaipaiColumns has no accessor; its value stands for five fields.
    if (column.value == nullptr) {
      line += PaipaiPictureValue(record.picture);
    } else {
      line += Written(column.value(record), column.form);
    }
  }
  line += PackageExtraValues(record);
  // Matches EndsWithExtraTab: the header of these kinds has no field for this TAB.
  if (EndsWithExtraTab(kind)) line += kTab;
  line += kCrlf;
  record.OutputLine = line;
  return true;
}

// Unknown kinds give empty text. PackageTaobaoV5 and PackageTaobaoV4 share one extension.
QString PackageImageExt(int kind) {
  switch (kind) {
    case PackageTaobaoV5:
    case PackageTaobaoV4: return QStringLiteral(".tbi");
    case PackagePaipai: return QStringLiteral(".jpg");
    case Package1688: return QStringLiteral(".ali");
    default: return {};
  }
}

}  // namespace velmora

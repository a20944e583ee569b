// The item record's reset before the field chain and clear after the line is built. The column
// defaults are one table, so the reset and the package writers agree on every starting value.
#include "runtime/record/detail_var.h"

#include "runtime/record/package_kind.h"
#include "runtime/worker/my_thread.h"
#include "foundation/settings/settings_state.h"
#include "foundation/text/format.h"

namespace velmora {

namespace {

struct ColumnDefault {
  QString TDetailVar::*column;
  const char16_t* value;
};

// Columns that do not start empty; `modified`, `auction_point` and `pay_method` depend on the
// reset and the options and are set beside this table.
const ColumnDefault kColumnDefaults[] = {
    {&TDetailVar::auction_increment, u"0"},
    {&TDetailVar::valid_thru, u"7"},
    {&TDetailVar::post_fee, u"0"},
    {&TDetailVar::ems_fee, u"0"},
    {&TDetailVar::express_fee, u"0"},
    {&TDetailVar::postage_id, u"0"},
    {&TDetailVar::upload_fail_msg, u"200"},
    {&TDetailVar::auto_fill, u"0"},
    {&TDetailVar::local_cid, u"0"},
    {&TDetailVar::navigation_type, u"2"},
    {&TDetailVar::syncStatus, u"1"},
    {&TDetailVar::is_lighting_consigment, u"0"},
    {&TDetailVar::is_xinpin, u"0"},
    {&TDetailVar::buyareatype, u"0"},
    {&TDetailVar::global_stock_type, u"-1"},
    {&TDetailVar::sub_stock_type, u"0"},
    {&TDetailVar::item_size, u"bulk:0.000000"},
    {&TDetailVar::item_weight, u"0"},
    {&TDetailVar::sell_promise, u"0"},
    {&TDetailVar::add_qualification, u"0"},
    {&TDetailVar::weight, u"0"},
    {&TDetailVar::tenpay, u"1"},
    {&TDetailVar::product_id, u"0"},
    {&TDetailVar::size_chart, u"0"},
    {&TDetailVar::assistant_version, u"拍拍助理 [132]"},
    {&TDetailVar::cod_freight_template, u"0"},
    {&TDetailVar::fast_delivery, u"0"},
    {&TDetailVar::free_return_7days, u"0"},
    {&TDetailVar::sendGoodsAddressId, u"0"},
    {&TDetailVar::freightTemplateId, u"1"},
    {&TDetailVar::productUnitWeight, u"1"},
    {&TDetailVar::amount, u"0"},
    {&TDetailVar::isSupportOnlineTrade, u"1"},
    {&TDetailVar::isSupportMix, u"0"},
    {&TDetailVar::isSkuOffer, u"0"},
    {&TDetailVar::isSkuTradeSupported, u"0"},
    {&TDetailVar::isProcessingOffer, u"0"},
    {&TDetailVar::isPicAuthOffer, u"0"},
    {&TDetailVar::isPriceAuthOffer, u"0"},
};

void EmptyWorkObjects(TDetailVar& record) {
  ClearSaleAllowList(record.SaleAllowList);
  record.PropMap.Clear();
  record.PropMap2.Clear();
  record.PropMap3.Clear();
  record.PropMap4.Clear();
  record.WorkList.clear();
  record.WorkList2.clear();
}

void ClearWorkerItemTexts(TMyThread& worker) {
  worker.RowItemName.clear();
  worker.CategoryId.clear();
  worker.SellerNick.clear();
  worker.ItemId.clear();
  worker.ItemText1.clear();
  worker.ItemText2.clear();
}

}  // namespace

TDetailVar::TDetailVar(TMyThread& owner, DetailWorkObjects& objects,
                       std::shared_ptr<const SettingsState> settings)
    : OwnerWorker(owner),
      WorkList(objects.WorkList),
      WorkList2(objects.WorkList2),
      WorkList3(objects.WorkList3),
      SaleMap(objects.SaleMap),
      SaleMap2(objects.SaleMap2),
      PropMap(objects.PropMap),
      PropMap2(objects.PropMap2),
      PropMap3(objects.PropMap3),
      PropMap4(objects.PropMap4),
      Stream(objects.Stream),
      SaleAllowList(objects.SaleAllowList),
      Files(&owner.Run().Files),
      settings_(std::move(settings)) {}

int TDetailVar::PackageKind() const { return settings_->OtherINFO.SaveDataType; }

bool ResetDetailVar(TDetailVar& record) {
  EmptyWorkObjects(record);

  record.AliSkuData.clear();
  record.sale_pictures.clear();
  record.StockProp.clear();
  record.ApiText.clear();
  record.FreeShipping = false;
  record.SecondHandFlag = false;
  record.ApiText2.clear();
  record.OnSaleFlag = false;
  record.DiscountFlag = false;
  record.WarrantyFlag = false;
  record.SevenDayFlag = false;
  record.CompensationFlag = false;
  record.InvoiceFlag = false;
  record.ShowcaseFlag = false;

  const QDateTime now = QDateTime::currentDateTime();
  record.CreatedTime = now;
  record.ListTime = now;
  record.ModifiedTime = now;
  record.DelistTime = now;

  TMyThread& worker = record.OwnerWorker;
  record.WorkText.clear();
  worker.ErrorText.clear();
  worker.ApiErrorCode = 0;

  record.AliAmount.clear();
  record.priceRanges.clear();
  record.PropText.clear();
  record.PropText2.clear();
  record.PropText3.clear();
  record.PropText4.clear();
  record.PropText5.clear();
  record.FirstDescImage.clear();
  ClearWorkerItemTexts(worker);

#define VELMORA_CLEAR_COLUMN(name) record.name.clear();
  VELMORA_DETAIL_COLUMNS(VELMORA_CLEAR_COLUMN)
#undef VELMORA_CLEAR_COLUMN
  for (const ColumnDefault& d : kColumnDefaults) record.*d.column = QString::fromUtf16(d.value);
  record.modified = DateTimeText(record.ListTime);
  record.auction_point = QString::number(record.Options().USERDEFINE.UDAuctionPoint);
  if (record.PackageKind() == PackagePaipai) record.pay_method = QStringLiteral("0");
  return true;
}

bool ClearDetailVar(TDetailVar& record) {
  EmptyWorkObjects(record);
#define VELMORA_CLEAR_TEXT(name) record.name.clear();
  VELMORA_DETAIL_WORK_TEXTS(VELMORA_CLEAR_TEXT)
  VELMORA_DETAIL_COLUMNS(VELMORA_CLEAR_TEXT)
#undef VELMORA_CLEAR_TEXT
  record.postage_id = QStringLiteral("0");
  record.OwnerWorker.ErrorText.clear();
  ClearWorkerItemTexts(record.OwnerWorker);
  return true;
}

}  // namespace velmora

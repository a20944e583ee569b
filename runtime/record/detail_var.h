// TDetailVar, the record of one item while it is downloaded: its worker, the working lists the
// worker lends it, the page, one text per package column, counters, flags, dates and prices,
// and the finished package line. Every item step takes it and reaches the worker through it.
#pragma once

#include "runtime/worker/run_files.h"
#include "foundation/global_lists.h"
#include "foundation/text/currency.h"
#include "foundation/text/hash_map.h"
#include "foundation/text/sale_map.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace velmora {

class TMyThread;
struct SettingsState;

// The package column texts of the record, in record order. `sale_pictures` is no column of its
// own: it holds the sale-property picture entries that the picture step adds to `picture`.
#define VELMORA_DETAIL_COLUMNS(X)                                                                \
  X(seller_cids) X(stuff_status) X(item_type) X(num) X(price) X(description)                     \
  X(auction_increment) X(location_state) X(location_city) X(valid_thru) X(freight_payer)         \
  X(post_fee) X(express_fee) X(ems_fee) X(pay_method) X(alipay) X(has_invoice) X(has_warranty)   \
  X(auto_repost) X(approve_status) X(has_showcase) X(list_time) X(mood_story) X(old_picture)     \
  X(group_price) X(group_min_num) X(postage_id) X(has_discount) X(modified) X(upload_fail_msg)   \
  X(picture_status) X(auction_point) X(picture) X(sale_pictures) X(video) X(cateProps)           \
  X(skuProps) X(propAlias) X(input_custom_cpv) X(barcode) X(inputPids) X(inputValues)            \
  X(outer_id) X(auto_fill) X(local_cid) X(navigation_type) X(user_name) X(syncStatus)            \
  X(is_lighting_consigment) X(is_xinpin) X(foodparame) X(features) X(buyareatype)                \
  X(global_stock_type) X(global_stock_country) X(sub_stock_type) X(item_size) X(item_weight)     \
  X(sell_promise) X(custom_design_flag) X(wireless_desc) X(sku_barcode) X(newprepay)             \
  X(subtitle) X(cpv_memo) X(qualification) X(add_qualification) X(o2o_bind_service) X(weight)    \
  X(market_price) X(buy_limit) X(tenpay) X(error_reason) X(product_id) X(skin_style)             \
  X(fake_compensation) X(size_chart) X(assistant_version) X(cod_freight_template)                \
  X(fast_delivery) X(free_return_7days) X(sendGoodsAddressId) X(freightTemplateId)               \
  X(details_sub) X(productUnitWeight) X(amount) X(isSupportOnlineTrade) X(isSupportMix)          \
  X(isSkuOffer) X(isSkuTradeSupported) X(isProcessingOffer) X(isPicAuthOffer)                    \
  X(isPriceAuthOffer)

// The working texts of the steps that the clear empties (the kept ones are declared apart).
#define VELMORA_DETAIL_WORK_TEXTS(X)                                                              \
  X(StockProp) X(WorkText2) X(WorkText3) X(WorkText4) X(WorkText) X(AliSkuData) X(ApiText)       \
  X(FirstDescImage) X(ApiText2) X(AliAmount) X(priceRanges) X(skuArray) X(skuPics) X(AliText)    \
  X(PropText) X(PropText2) X(PropText3) X(PropText4) X(PropText5)

// The working objects an item worker creates once for its loop and lends to each record.
struct DetailWorkObjects {
  QStringList WorkList;
  QStringList WorkList2;
  QStringList WorkList3;
  TSaleMap SaleMap;
  TSaleMap SaleMap2;
  THashMap PropMap{false};
  THashMap PropMap2{true};
  THashMap PropMap3{true};
  THashMap PropMap4{true};
  QByteArray Stream;
  std::vector<TSaleAllowInfo> SaleAllowList;
};

class TDetailVar {
 public:
  // The record owns only its texts; the worker's objects and the settings snapshot are lent for
  // the record's life. The snapshot is the one the item's steps read, so an item never mixes
  // option values of two saves.
  TDetailVar(TMyThread& owner, DetailWorkObjects& objects,
             std::shared_ptr<const SettingsState> settings);
  TDetailVar(const TDetailVar&) = delete;
  TDetailVar& operator=(const TDetailVar&) = delete;

  const SettingsState& Options() const { return *settings_; }
  // OtherINFO.SaveDataType of the record's snapshot.
  int PackageKind() const;

  TMyThread& OwnerWorker;
  QStringList& WorkList;
  QStringList& WorkList2;
  QStringList& WorkList3;
  TSaleMap& SaleMap;
  TSaleMap& SaleMap2;
  THashMap& PropMap;
  THashMap& PropMap2;
  THashMap& PropMap3;
  THashMap& PropMap4;
  QByteArray& Stream;
  std::vector<TSaleAllowInfo>& SaleAllowList;
  // The files this attempt made or used; they go again unless its line is written.
  AttemptFiles Files;

  std::int32_t SoldCount = 0;
  std::int32_t Quantity = 0;
  // Kept by the clear: the failure link, the image folder, the page and the finished line.
  QString DescUrl;
  QString DescImageFolder;
  QString PageText;
  QString OutputLine;

#define VELMORA_DETAIL_TEXT_FIELD(name) QString name;
  VELMORA_DETAIL_WORK_TEXTS(VELMORA_DETAIL_TEXT_FIELD)
  VELMORA_DETAIL_COLUMNS(VELMORA_DETAIL_TEXT_FIELD)
#undef VELMORA_DETAIL_TEXT_FIELD

  bool OnSaleFlag = false;
  bool DiscountFlag = false;
  bool WarrantyFlag = false;
  bool SevenDayFlag = false;
  bool CompensationFlag = false;
  bool InvoiceFlag = false;
  bool ShowcaseFlag = false;
  bool FreeShipping = false;
  bool NameUnknown = false;
  bool SalePriceEdited = false;
  bool MainImagesFailed = false;
  bool MainImageNotice = false;
  bool DescImageFlag = false;
  bool HasFirstImagePlaceholder = false;
  bool RetryAllowed = true;  // only ever cleared by a step
  bool SecondHandFlag = false;

  QDateTime CreatedTime;
  QDateTime ListTime;
  QDateTime ModifiedTime;
  QDateTime DelistTime;

  Currency Price;
  Currency SecondPrice;
  Currency ListPrice;
  float PriceRatio = 0;

 private:
  std::shared_ptr<const SettingsState> settings_;
};

// Prepares a record whose page has been downloaded: working objects emptied, the worker's item
// texts cleared, every column at its default, the four times at now. Always true.
bool ResetDetailVar(TDetailVar& record);
// Empties the record after its line is built; the failure link, image folder, page and line
// stay. Always true.
bool ClearDetailVar(TDetailVar& record);

}  // namespace velmora

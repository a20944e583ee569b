/*
 * Fetches an item's properties through the Taobao open-platform item-get call and writes them into
 * a TDetailVar record. ItemGetBody_Tb builds a signed form body from the worker's app key and
 * secret. CallItemGetApi_Tb posts that body to the gateway and hands the XML answer to
 * ReadItemAnswer, which fills the record and returns the props text. UpdatePropsFromApi_Tb drives
 * the call: on API errors it takes other keys from the store's pool through FetchAppParams, then
 * filters the property pairs by the settings. Every timestamp comes from TopNow, whose clock
 * SetTopClock can replace under a mutex. TestTopApp_Tb checks a key and secret with a single
 * request.
 */
#include "sites/taobao/taobao_open_api.h"

#include "sites/taobao/taobao_sku.h"

#include "runtime/http/http_request.h"
#include "runtime/record/detail_var.h"
#include "runtime/worker/item_store.h"
#include "runtime/worker/my_thread.h"
#include "runtime/worker/run_state.h"
#include "runtime/worker/state_codes.h"
#include "foundation/core/site_code.h"
#include "foundation/prop_pairs.h"
#include "foundation/request_signing.h"
#include "foundation/settings/hosts.h"
#include "foundation/settings/settings_state.h"
#include "foundation/store/key_pool.h"
#include "foundation/text/format.h"
#include "foundation/text/search.h"
#include "foundation/text/url.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <exception>
#include <mutex>

namespace velmora {

namespace {

// Sent as the fields parameter; ReadItemAnswer reads back these elements by name.
const char* const kItemFields =
    "cid,seller_cids,props,input_pids,input_str,num,property_alias,sku,outer_id,approve_status,"
    "has_discount,has_invoice,has_warranty,has_showcase,valid_thru,list_time,modified,delist_time,"
    "postage_id,location,freight_payer,post_fee,express_fee,ems_fee,food_security";

// Function-local statics are created on first use, so the lock and the slot exist before any call
// needs them.
std::mutex& ClockLock() {
  static std::mutex lock;
  return lock;
}
std::function<QDateTime()>& ClockSlot() {
  static std::function<QDateTime()> clock;
  return clock;
}
// Uses the injected clock when one is set, otherwise local current time; timestamps and the
// fallback dates both use it.
QDateTime TopNow() {
  std::lock_guard<std::mutex> guard(ClockLock());
  return ClockSlot() ? ClockSlot()() : QDateTime::currentDateTime();
}

// A non-greedy pattern, so the value ends at the nearest closing tag of that name.
QString Element(const QString& text, const QString& tag) {
  return RegExtract(text, QStringLiteral("<") + tag + QStringLiteral(">(.*?)</") + tag + u'>', QStringLiteral("$1"));
}

// "20509:28315" gives "20509".
QString PidOf(const QString& pair) { return pair.section(u':', 0, 0); }

// Text that is not a number gives 0, which callers read as no error.
int CodeOf(const QString& text) {
  bool ok = false;
  const int code = text.trimmed().toInt(&ok);
  return ok ? code : 0;
}

// A missing or unparseable element falls back to now.
QDateTime DateElement(const QString& answer, const QString& tag, const QDateTime& now) {
  return ParseDateTimeDef(Element(answer, tag), now);
}

// The answer's item fields into the record, in the order the property step relies on.
QString ReadItemAnswer(TDetailVar& record, const QString& answer) {
  TMyThread& worker = record.OwnerWorker;
  const SettingsState& o = record.Options();
  QString props = Element(answer, QStringLiteral("props"));
  if (!props.isEmpty()) props += u';';
  if (worker.CategoryId.isEmpty()) worker.CategoryId = Element(answer, QStringLiteral("cid"));
  record.seller_cids = Element(answer, QStringLiteral("seller_cids"));
  record.inputPids = Element(answer, QStringLiteral("input_pids"));
  record.inputValues = Element(answer, QStringLiteral("input_str"));
  record.propAlias = ApiPropNames_Tb(answer);
  // Only when SKU names were found: this drops sale-property pids from the input lists and keeps
  // only the typed aliases; property_alias is appended after it.
  if (!record.propAlias.isEmpty())
    ApiSalePropAliases_Tb(answer, record.propAlias, record.inputPids, record.inputValues);
  record.propAlias += Element(answer, QStringLiteral("property_alias"));
  // With user input enabled, the answer's input fields are discarded.
  if (o.PropOption.PropUserInput > 0) {
    record.inputPids.clear();
    record.inputValues.clear();
  }
  record.postage_id = Element(answer, QStringLiteral("postage_id"));
  record.valid_thru = Element(answer, QStringLiteral("valid_thru"));
  record.location_state = Element(answer, QStringLiteral("state"));
  record.location_city = Element(answer, QStringLiteral("city"));
  record.post_fee = Element(answer, QStringLiteral("post_fee"));
  record.express_fee = Element(answer, QStringLiteral("express_fee"));
  record.ems_fee = Element(answer, QStringLiteral("ems_fee"));
  record.skuProps = SkuLinesFromApiXml(answer, record.WorkList, o.SaleOption.SaleOuterID);
  const QDateTime now = TopNow();
  QString created = RegExtractFirst(answer, QStringLiteral("<created>(.*?)</created>"), QStringLiteral("$1"));
  created.remove(u'\r');
  created.remove(u'\n');
  record.CreatedTime = ParseDateTimeDef(created, now);
  record.ListTime = DateElement(answer, QStringLiteral("list_time"), now);
  record.ModifiedTime = DateElement(answer, QStringLiteral("modified"), now);
  record.DelistTime = DateElement(answer, QStringLiteral("delist_time"), now);
  record.FreeShipping = Element(answer, QStringLiteral("freight_payer")) == QStringLiteral("seller");
  // The <skus> blocks are removed first, so Element finds the item-level outer_id instead of a
  // SKU's.
  if (o.USERDEFINE.UDOuterid == 0) {
    // A SKU's own outer id must never pass for the item's.
    static const QRegularExpression skus(QStringLiteral("(<skus.*?</skus>)"),
                                         QRegularExpression::DotMatchesEverythingOption);
    QString itemOnly = answer;
    itemOnly.remove(skus);
    record.outer_id = Element(itemOnly, QStringLiteral("outer_id"));
  }
  const QString yes = QStringLiteral("true");
  record.OnSaleFlag = Element(answer, QStringLiteral("approve_status")) == QStringLiteral("onsale");
  record.DiscountFlag = Element(answer, QStringLiteral("has_discount")) == yes;
  record.InvoiceFlag = Element(answer, QStringLiteral("has_invoice")) == yes;
  record.WarrantyFlag = Element(answer, QStringLiteral("has_warranty")) == yes;
  record.ShowcaseFlag = Element(answer, QStringLiteral("has_showcase")) == yes;
  record.foodparame = FoodSafetyFromApiXml(Element(answer, QStringLiteral("food_security")));
  return props;
}

}  // namespace

QString TopGatewayUrl() {
  return QStringLiteral("https://") + HostOf(HostRole::TaobaoGatewayHost) + QStringLiteral("/router/rest");
}

// Passing an empty function restores the real clock.
void SetTopClock(std::function<QDateTime()> clock) {
  std::lock_guard<std::mutex> guard(ClockLock());
  ClockSlot() = std::move(clock);
}

// The parameters are listed in ascending key order, and the sign is added later by ItemGetBody_Tb.
QStringList ItemGetParams_Tb(const QString& appKey, const QString& itemId, const QDateTime& now) {
  return {QStringLiteral("app_key=") + appKey,
          QStringLiteral("fields=") + QString::fromLatin1(kItemFields),
          QStringLiteral("format=xml"),
          QStringLiteral("method=taobao.item.get"),
          QStringLiteral("num_iid=") + itemId,
          QStringLiteral("sign_method=md5"),
          QStringLiteral("timestamp=") + FormatDateTimeKeepSep(QStringLiteral("yyyy-mm-dd hh:mm:ss"), now),
          QStringLiteral("v=2.0")};
}

QByteArray ItemGetBody_Tb(const QString& appKey, const QString& secret, const QString& itemId,
                          const QDateTime& now) {
  QStringList lines = ItemGetParams_Tb(appKey, itemId, now);
  // The sign is computed over the other lines only and then appended.
  lines << QStringLiteral("sign=") + SignSortedParams(lines, secret);
  return ParamsToQuery(lines).toUtf8();
}

// Failures come through two channels: ErrorText for transport or parse exceptions, ApiErrorCode
// for an error_response. Both return empty text. The message fields are overwritten on every
// answer.
QString CallItemGetApi_Tb(TDetailVar& record) {
  TMyThread& worker = record.OwnerWorker;
  worker.ErrorText.clear();
  worker.ApiErrorCode = 0;
  const QByteArray body = ItemGetBody_Tb(worker.AppKeyInUse, worker.AppSecretInUse, worker.ItemId, TopNow());
  HttpBody reply;
  QString httpError;
  const bool posted = HttpPostTextSsl(worker.Http(), TopGatewayUrl(), body, reply, httpError);
  const QString answer = posted ? reply.Text() : QString();
  if (answer.isEmpty()) {
    const QString message = httpError.isEmpty() ? QStringLiteral("调用接口返回结果失败")
                                                : QStringLiteral("调用接口返回结果失败，") + httpError;
    worker.ErrorText = QStringLiteral("更新宝贝属性失败: ") + message;
    return {};
  }
  try {
    // The code is read only inside an error_response, so a normal answer keeps ApiErrorCode 0.
    if (answer.contains(QStringLiteral("<error_response>")))
      worker.ApiErrorCode = CodeOf(Element(answer, QStringLiteral("code")));
    worker.ApiMessage = Element(answer, QStringLiteral("msg"));
    worker.ApiSubCode = Element(answer, QStringLiteral("sub_code"));
    worker.ApiSubMessage = Element(answer, QStringLiteral("sub_msg"));
    if (worker.ApiErrorCode != 0) return {};
    return ReadItemAnswer(record, answer);
  } catch (const std::exception& e) {
    worker.ErrorText = QStringLiteral("更新宝贝属性失败: ") + QString::fromLocal8Bit(e.what());
    return {};
  }
}

// Mode 0 takes a key from the pool into AppKeyInUse, AppSecretInUse and AppKeyRowId, and returns
// TakeAppKey's result. Any other mode marks the current row failed and gives 0, or 2 on failure. A
// missing connection gives 2 with ErrorText set. The busy flag is held for the whole call.
int FetchAppParams(TMyThread& worker, int mode) {
  BusyFlagHold hold(worker.Run(), BusyFlag::AppKey);
  worker.ErrorText.clear();
  ItemStoreGateway* store = worker.Run().Store();
  QString error;
  SqlConnection* db = store ? store->Connection(worker, error) : nullptr;
  if (!db) {
    worker.ErrorText = QStringLiteral("...失败: ") + error;
    return 2;
  }
  if (mode == 0) {
    qint64 rowId = 0;
    const int result = TakeAppKey(*db, rowId, worker.AppKeyInUse, worker.ErrorText, worker.AppSecretInUse);
    worker.AppKeyRowId = QString::number(rowId);
    return result;
  }
  return MarkAppKeyFailed(*db, worker.AppKeyRowId.toLongLong(), worker.ErrorText) ? 0 : 2;
}

// Returns false only with ErrorText set and WorkText cleared. An API error that outlasts the
// retries still returns true, with open-API use turned off. On each API error the loop takes a new
// key, returning at once on code 530, and calls again. Success ends the loop; otherwise the key is
// marked failed and the loop repeats. A take result of 1 ends the loop with the error still set.
bool UpdatePropsFromApi_Tb(TDetailVar& record) {
  TMyThread& worker = record.OwnerWorker;
  const SettingsState& o = record.Options();
  auto fail = [&] {
    record.WorkText.clear();
    return false;
  };
  ReportState(worker, StateCode::UpdatingProps);
  record.WorkText = CallItemGetApi_Tb(record);
  if (!worker.ErrorText.isEmpty()) return fail();
  while (worker.ApiErrorCode != 0) {
    ReportState(worker, StateCode::ApiKeySwitch);
    if (worker.ApiErrorCode == 530) {
      worker.ErrorText = QStringLiteral("通过调用接口的方式更新") + ItemWord() + QStringLiteral("属性失败！");
      return fail();
    }
    const int taken = FetchAppParams(worker, 0);
    if (!worker.ErrorText.isEmpty()) return fail();
    if (taken == 1) break;
    record.WorkText = CallItemGetApi_Tb(record);
    if (!worker.ErrorText.isEmpty()) return fail();
    if (worker.ApiErrorCode == 0) break;
    FetchAppParams(worker, 1);
    if (!worker.ErrorText.isEmpty()) return fail();
  }
  if (worker.ApiErrorCode != 0) {
    worker.UseOpenApi = false;
    ReportState(worker, o.UPDATAINFO.IsPropsFile ? StateCode::ApiFailedPropsFromFile : StateCode::ApiFailedNoProps);
  }
  // Isproperty off filters with true; Isproperty on with IsSalePros off filters with false; both
  // on leave the text unfiltered.
  if (!record.WorkText.isEmpty()) {
    if (!o.UPDATAINFO.Isproperty)
      FilterPropPairs(record.WorkText, record.skuProps, true);
    else if (!o.UPDATAINFO.IsSalePros)
      FilterPropPairs(record.WorkText, record.skuProps, false);
    ReportState(worker, StateCode::PropsUpdated);
  }
  return true;
}

// Entries are "pid:vid:name:value", and each is kept as "pid:vid:value" in first-seen order.
// Duplicates are dropped before matching. The third group is lazy, so "1:2:a:b:c" gives
// "1:2:b:c;".
QString ApiPropNames_Tb(const QString& answer) {
  static const QRegularExpression entryRe(QStringLiteral("^(\\d+):(\\d+):(.*?):(.*?)$"));
  static const QRegularExpression namesRe(QStringLiteral("<properties_name>(.*?)</properties_name>"),
                                          QRegularExpression::DotMatchesEverythingOption);
  QStringList entries;
  QSet<QString> seen;
  auto it = namesRe.globalMatch(answer);
  while (it.hasNext()) {
    // Each SKU's names on their own: joined texts would fuse one SKU's last entry with the next
    // SKU's first.
    QString names = it.next().captured(1);
    names.remove(u'\r');
    names.remove(u'\n');
    for (const QString& entry : names.split(u';', Qt::SkipEmptyParts)) {
      if (seen.contains(entry)) continue;
      seen.insert(entry);
      const QRegularExpressionMatch m = entryRe.match(entry);
      if (m.hasMatch()) entries << m.captured(1) + u':' + m.captured(2) + u':' + m.captured(4);
    }
  }
  QString text;
  for (const QString& e : entries) text += e + u';';
  return text;
}

// Sale pids come from the first <properties> element. If input_pids and input_str split to
// different counts, nothing changes. For example, properties "20509:28315", inputPids
// "20509,13021751" and inputValues "XL;x,abc" give inputPids "13021751" and inputValues "abc".
// Here only parts 0, 2, … of each value count as typed, so "XL" is typed, and propAlias
// "20509:28315:XL;20509:28316:M;" keeps only "20509:28315:XL;".
void ApiSalePropAliases_Tb(const QString& answer, QString& propAlias, QString& inputPids,
                           QString& inputValues) {
  const QString properties = RegExtractFirst(answer, QStringLiteral("<properties>(.*?)</properties>"), QStringLiteral("$1"));
  QStringList salePids;
  for (const QString& pair : properties.split(u';', Qt::SkipEmptyParts))
    if (!salePids.contains(PidOf(pair))) salePids << PidOf(pair);
  QStringList pids = inputPids.split(u',');
  QStringList values = inputValues.split(u',');
  if (pids.size() != values.size()) return;
  QSet<QString> typed;  // "pid\nvalue"
  for (const QString& salePid : salePids) {
    for (int i = int(pids.size()) - 1; i >= 0; --i) {
      if (pids[i] != salePid) continue;
      const QStringList parts = values[i].split(u';');
      for (int p = 0; p < parts.size(); p += 2) typed.insert(salePid + u'\n' + parts[p]);
      pids.removeAt(i);
      values.removeAt(i);
    }
  }
  inputPids = pids.join(u',');
  inputValues = values.join(u',');
  QStringList kept;
  const QStringList entries = propAlias.split(u';', Qt::SkipEmptyParts);
  // The loop walks backwards and prepends, so kept entries stay in their original order.
  for (int i = int(entries.size()) - 1; i >= 0; --i) {
    const QString& entry = entries[i];
    if (typed.contains(PidOf(entry) + u'\n' + entry.section(u':', 2))) kept.prepend(entry);
  }
  propAlias.clear();
  for (const QString& e : kept) propAlias += e + u';';
}

// All 14 keys are written in fixed order, even when empty, e.g. "contact:;design_code:;…"; an
// empty input gives an empty string.
QString FoodSafetyFromApiXml(const QString& text) {
  if (text.isEmpty()) return {};
  static const char* const kKeys[] = {"contact",          "design_code",       "factory",
                                      "factory_site",     "food_additive",     "mix",
                                      "period",           "plan_storage",      "prd_license_no",
                                      "product_date_end", "product_date_start", "stock_date_end",
                                      "stock_date_start", "supplier"};
  QString out;
  for (const char* key : kKeys) {
    const QString k = QString::fromLatin1(key);
    if (!out.isEmpty()) out += u';';
    out += k + u':' + Element(text, k);
  }
  return out;
}

// Returns -1 on a transport failure or an empty answer, 0 when there is no error_response, and
// otherwise the error code. An error_response without a numeric code also gives 0. The query is
// built by hand in key order, with the sign appended last.
int TestTopApp_Tb(const HttpSettings& http, const QString& key, const QString& secret, QString& subCode,
                  QString& message, QString& subMessage) {
  subCode.clear();
  message.clear();
  subMessage.clear();
  QString query = QStringLiteral("app_key=") + key + QStringLiteral("&fields=iid&format=xml&method=taobao.item.get&num_iid=") +
                  HostOf(HostRole::TaobaoKeyTestItemId) + QStringLiteral("&sign_method=md5&timestamp=") +
                  FormatDateTimeKeepSep(QStringLiteral("yyyy-mm-dd hh:mm:ss"), TopNow()) + QStringLiteral("&v=2.0");
  query += QStringLiteral("&sign=") + SignQuery(query, secret);
  QString answer, httpError;
  if (!HttpRequestOnce(http, TopGatewayUrl(), query.toUtf8(), answer, httpError) || answer.isEmpty()) {
    message = httpError;
    return -1;
  }
  if (!answer.contains(QStringLiteral("<error_response>"))) return 0;
  message = Element(answer, QStringLiteral("msg"));
  subCode = Element(answer, QStringLiteral("sub_code"));
  subMessage = Element(answer, QStringLiteral("sub_msg"));
  return CodeOf(Element(answer, QStringLiteral("code")));
}

}  // namespace velmora

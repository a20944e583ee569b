// The 1688 category feature file: its sources in order, the requests of each, the child features
// read depth first, and the file written only after one source answered every request. The
// text is kept in UTF-8 on disk: only this program reads it.
#include "sites/alibaba/alibaba_features.h"

#include "sites/category_sources.h"
#include "sites/json_lookup.h"
#include "sites/verify_pause.h"

#include "runtime/http/http_client.h"
#include "runtime/http/http_request.h"
#include "runtime/worker/my_thread.h"
#include "runtime/worker/run_state.h"
#include "runtime/worker/state_codes.h"
#include "runtime/worker/worker_messages.h"
#include "foundation/core/files.h"
#include "foundation/core/site_code.h"
#include "foundation/desc_rules.h"
#include "foundation/global_lists.h"
#include "foundation/settings/catalog_files.h"
#include "foundation/settings/hosts.h"
#include "foundation/settings/settings_state.h"
#include "foundation/text/codec.h"
#include "foundation/text/html.h"
#include "foundation/text/json.h"
#include "foundation/text/quoting.h"
#include "foundation/text/search.h"

#include <QFileInfo>

#include <mutex>

namespace velmora {

namespace {

const QString kBrokenFile = QStringLiteral("无法解折属性文件，将重新下载文件！");
const QString kLoginText =
    QStringLiteral("下载属性文件之前需要预先登陆旺旺，登陆成功请点击“继续下载产品”...");

// Applies RegExtract with the template "$1", so the result is built from the first capture group
// of the pattern.
QString Joined(const QString& text, const QString& pattern) {
  return RegExtract(text, pattern, QStringLiteral("$1"));
}

// Returns a reference into the run's settings, not a copy. It is read afresh for every source and
// URL decision below.
const SettingsState::PropFileOptionValues& Options(const TMyThread& worker) {
  return worker.Run().Settings().Options->PropFileOption;
}

// Any source number other than the two mirrors reads the third flag, and kFeatureMarketplace is
// one such number.
bool SourceEnabled(const TMyThread& worker, int source) {
  const SettingsState::PropFileOptionValues& o = Options(worker);
  switch (source) {
    case kFeatureMirror1: return o.IsDownItemCat1;
    case kFeatureMirror2: return o.IsDownItemCat2;
    default: return o.IsDownItemCat3;
  }
}

// Gives the retry count handed to ReadWithRetries, using the same fall-through as SourceEnabled:
// the marketplace and any unknown source use the third count.
int RetryCount(const TMyThread& worker, int source) {
  const SettingsState::PropFileOptionValues& o = Options(worker);
  switch (source) {
    case kFeatureMirror1: return o.CatFileRetryCount1;
    case kFeatureMirror2: return o.CatFileRetryCount2;
    default: return o.CatFileRetryCount3;
  }
}

// Supplies the name that LoadFeatureFile_Ali lists for each source, which then reaches the failure
// text. The marketplace is named by SiteServerName.
QString SourceName(int source) {
  switch (source) {
    case kFeatureMirror1: return QStringLiteral("Velmora服务器1");
    case kFeatureMirror2: return QStringLiteral("Velmora服务器2");
    default: return SiteServerName();
  }
}

// Mirror maps kFeatureMirror2 to the second mirror host and every other number to the first.
// ProductUrl and ChildUrl return before calling it for the marketplace.
QString Http(HostRole role) { return QStringLiteral("http://") + HostOf(role); }
QString Mirror(int source) {
  return Http(source == kFeatureMirror2 ? HostRole::PropertyMirror2 : HostRole::PropertyMirror1);
}

// The marketplace gives its offer form for the category. A mirror gives type=product, and
// "&isup=1" is added only when IsUpdateBeforeDown2 is set.
QString ProductUrl(const TMyThread& worker, int source) {
  const QString& cid = worker.CategoryId;
  if (source == kFeatureMarketplace)
    return Http(HostRole::AlibabaOffer) +
           QStringLiteral("/offer/post/fill_product_info.htm?tbpm=4&secondCategoryId=") + cid;
  return Mirror(source) + QStringLiteral("/alicat3.aspx?type=product&cid=") + cid +
         (Options(worker).IsUpdateBeforeDown2 ? QStringLiteral("&isup=1") : QString());
}

// path is the ">"-joined chain of "fid;vid" pairs. For example, cid 123 with path "10;20>30;40" on
// a mirror gives ".../alicat3.aspx?type=spu&cid=123&sub=10;20>30;40", plus "&isup=1" when
// IsUpdateBeforeDown1 is set.
QString ChildUrl(const TMyThread& worker, int source, const QString& path) {
  const QString& cid = worker.CategoryId;
  if (source == kFeatureMarketplace)
    return Http(HostRole::AlibabaProductUnit) +
           QStringLiteral("/spu/ajax/get_level_info_by_path.htm?callback=pathValues&catId=") + cid +
           QStringLiteral("&pathValues=") + path;
  return Mirror(source) + QStringLiteral("/alicat3.aspx?type=spu&cid=") + cid + QStringLiteral("&sub=") +
         path + (Options(worker).IsUpdateBeforeDown1 ? QStringLiteral("&isup=1") : QString());
}

// A case-insensitive substring test, built on PosNoCase with the word first and the text second.
bool Contains(const QString& text, const QString& word) { return PosNoCase(word, text) > 0; }

// The seller's login cookie on the worker's client for one read, taken off afterwards.
class LoginCookieForRead {
 public:
  // The cookie is set only when send is true and the configured cookie is non-empty. set_ records
  // this so that the destructor clears only what this object set.
  LoginCookieForRead(TMyThread& worker, bool send) : worker_(worker) {
    const QString cookie = worker.Run().Settings().Options->SockMonitor.LoginCookie;
    if (send && !cookie.isEmpty()) {
      worker.Http().SetCookie(cookie.toUtf8());
      set_ = true;
    }
  }
  // Runs when the scope ends, including when HttpGetRaw throws. The worker's shared client
  // therefore carries the cookie for this one read only.
  ~LoginCookieForRead() {
    if (set_) worker_.Http().SetCookie({});
  }
  // Copying is deleted because a copy's destructor would clear the cookie a second time.
  LoginCookieForRead(const LoginCookieForRead&) = delete;
  LoginCookieForRead& operator=(const LoginCookieForRead&) = delete;

 private:
  TMyThread& worker_;
  bool set_ = false;
};

}  // namespace

// The login test runs before the transport-error test. A redirect to the login host therefore
// reports loginNeeded even when the read itself failed.
bool FetchFeatureText_Ali(TMyThread& worker, const QString& url, QString& answer, bool& loginNeeded,
                          int source) {
  // Clears the outputs first, so a failed read never leaves an earlier answer or error text
  // behind.
  worker.ErrorText.clear();
  loginNeeded = false;
  answer.clear();
  // Only this read's redirects count as the marketplace asking for a login.
  worker.LastRedirect = url;
  HttpBody body;
  QString error;
  bool ok = false;
  {
    // The cookie lives only inside this block. It is removed before the answer is inspected, and
    // only the marketplace source turns it on.
    const LoginCookieForRead cookie(worker, source == kFeatureMarketplace);
    ok = HttpGetRaw(worker.Http(), url, body, error);
  }
  if (ok) answer = body.Text();
  const bool toLogin =
      Contains(worker.LastRedirect, QStringLiteral("login.") + HostOf(HostRole::AlibabaDomain));
  // "needlogin" and "{}" count as a login request only when the read succeeded. A failed read
  // reaches this point only through the redirect test.
  if (toLogin || (ok && (answer == QStringLiteral("needlogin") || answer == QStringLiteral("{}")))) {
    worker.ErrorText = kLoginText;
    loginNeeded = true;
    return false;
  }
  if (!ok) {
    worker.ErrorText = error;
    return false;
  }
  if (answer.isEmpty()) {
    worker.ErrorText = QStringLiteral("文件内容为空！");
    return false;
  }
  // An answer is accepted when it holds any of these three markers; any other non-empty text is
  // rejected as holding no properties.
  if (Contains(answer, QStringLiteral("feature_parameters")) || Contains(answer, QStringLiteral("pathValues")) ||
      Contains(answer, QStringLiteral("id=\"properties\"")))
    return true;
  worker.ErrorText = QStringLiteral("文件内容没有包含属性信息，可能下载的地址失效导致！");
  return false;
}

// Each attempt runs the closure through ReadWithRetries. attempt counts the calls, so a success on
// the second or a later call logs a "retried" state for the request kind. Only Done counts as
// success.
bool FetchFeatureTextRetry_Ali(TMyThread& worker, const QString& url, QString& answer, int kind,
                               int source) {
  DownloadState& run = worker.Run();
  int attempt = 0;
  const SourceRead read = ReadWithRetries(worker, RetryCount(worker, source), [&] {
    ++attempt;
    bool loginNeeded = false;
    if (FetchFeatureText_Ali(worker, url, answer, loginNeeded, source)) {
      if (attempt > 1) {
        // Indexed by the kind constants 0, 1 and 2. The clamp sends any kind outside 0..2 to the
        // nearest entry.
        static constexpr StateCode kRetried[] = {StateCode::FeatureProductRetried,
                                                 StateCode::FeatureTradeRetried,
                                                 StateCode::FeatureChildRetried};
        ReportState(worker, kRetried[std::clamp(kind, 0, 2)]);
      }
      return SourceRead::Done;
    }
    // The prompt is passed through a lambda that reads run.LoginPromptArmed, so the current value
    // of the flag is checked when the request is posted.
    if (loginNeeded)
      PostLoginRequest(worker, worker.ErrorText, [&] { return run.LoginPromptArmed; });
    return SourceRead::Failed;
  });
  return read == SourceRead::Done;
}

// Features whose childrenFids is empty are skipped. For example, fid 100 with values of vid 1 and
// 2 gives "100;1" and "100;2".
QStringList FeatureValuePaths_Ali(const JsonValue& features) {
  QStringList paths;
  for (int i = 0; i < features.Count(); ++i) {
    const JsonValue feature = features.At(i);
    if (feature.Member(QStringLiteral("childrenFids")).Count() == 0) continue;
    const QString fid = feature.Member(QStringLiteral("fid")).AsText();
    const JsonValue values = feature.Member(QStringLiteral("featureIdValues"));
    for (int v = 0; v < values.Count(); ++v)
      paths << fid + u';' + values.At(v).Member(QStringLiteral("vid")).AsText();
  }
  return paths;
}

// Recurses depth first, with each level's path extending the parent's. Because onPath holds every
// pair already on the chain, an answer that names "100;1" again under "100;1" is skipped, which
// bounds the depth.
bool DownloadChildFeatures_Ali(TMyThread& worker, QString& text, const JsonValue& features,
                               int source, const QString& parent) {
  const QStringList onPath = parent.isEmpty() ? QStringList() : parent.split(u'>');
  for (const QString& line : FeatureValuePaths_Ali(features)) {
    // An answer that names a pair again would lead round the same values without end.
    if (onPath.contains(line)) continue;
    const QString path = parent.isEmpty() ? line : parent + u'>' + line;
    // The path shown in the log uses ':' in place of ';', so "100;1>200;5" becomes "100:1>200:5".
    worker.PropText = QString(path).replace(u';', u':');
    ReportState(worker, StateCode::FeatureChild);
    QString answer;
    // A single failed read ends the whole walk, so the source fails and LoadFeatureFile_Ali tries
    // the next one.
    if (!FetchFeatureTextRetry_Ali(worker, ChildUrl(worker, source, path), answer,
                                   kFeatureChildRequest, source))
      return false;
    // Takes the array body of the trailing {"data":[...]}) that sits just before the final CRLF.
    // An answer without it adds no section and is not descended into.
    const QString data = Joined(answer, QStringLiteral("\\{\"data\":\\[(.*?)\\]\\}\\)\r\n$"));
    if (data.isEmpty()) continue;
    // Each section is appended as {"path":[...]}, with a trailing comma. DownloadFeatureFile_Ali
    // closes the text with "{}]".
    text += QStringLiteral("{\"") + path + QStringLiteral("\":[") + data + QStringLiteral("]},");
    // The same body is parsed again as an array to find the next level; anything that is not an
    // array marks the file as broken.
    const JsonValue children = JsonValue::Parse(u'[' + data + u']');
    if (!children.IsArray()) {
      worker.ErrorText = kBrokenFile;
      return false;
    }
    if (!DownloadChildFeatures_Ali(worker, text, children, source, path)) return false;
  }
  return true;
}

// A name already present in text, matched case-insensitively, is not added again; this covers
// names already present from specExtAttributes. fid is the digit run in the first
// "feature<digits>\"" after the quoted name. When there is no such match, the term is left out.
void AddProductFeature_Ali(QString& text, const QString& answer, const QString& name,
                           const QString& key) {
  const QString quotedName = CsvQuote(name, true);
  if (Contains(text, quotedName)) return;
  const QString fid = RegExtractFirst(answer, EscapeRegex(quotedName) + QStringLiteral(".*?feature(\\d+)\""),
                                      QStringLiteral("$1"));
  if (fid.isEmpty()) return;
  // A comma goes in only when text is non-empty, so the first entry is not preceded by a comma.
  // Each entry has the form "key":{ "fid": N,"name": "name"}.
  if (!text.isEmpty()) text += u',';
  text += CsvQuote(key, true) + QStringLiteral(":{ \"fid\": ") + fid + QStringLiteral(",\"name\": ") +
          quotedName + u'}';
}

// The nine terms are looked up in the table's order, each added once at most.
void ProductFeatureList_Ali(QString& tradeText, const QString& answer) {
  static const struct {
    const char16_t* key;
    const char16_t* name;
  } kTerms[] = {
      {u"measureunit", u"计量单位"}, {u"pricerange", u"价格区间"}, {u"retailprice", u"建议零售价"},
      {u"minquantity", u"最小起订量"}, {u"price", u"产品单价"},    {u"payment", u"付款方式"},
      {u"supplymode", u"供货方式"},  {u"tax", u"是否含税"},       {u"sendlimit", u"发货时间"},
  };
  for (const auto& term : kTerms)
    AddProductFeature_Ali(tradeText, answer, QString::fromUtf16(term.name), QString::fromUtf16(term.key));
}

// The text is built as [{"product":[...]},{"trade":...},{"path":[...]},...,{}]. The product answer
// has one of two shapes: an offer form with an HTML-escaped productFeatureList, or
// feature_parameters JSON.
bool DownloadFeatureFile_Ali(TMyThread& worker, QString& text, int source) {
  text.clear();
  ReportState(worker, StateCode::FeatureProduct);
  QString answer;
  if (!FetchFeatureTextRetry_Ali(worker, ProductUrl(worker, source), answer, kFeatureProductRequest, source))
    return false;
  const bool featureList = Contains(answer, QStringLiteral("\"productFeatureList\""));
  const QString parametersPattern = QStringLiteral("\\{\"feature_parameters\":\\[(.*?)\\]\\}$");
  const QString productList =
      featureList ? DecodeHtmlEntities(Joined(answer, QStringLiteral("\"productFeatureList\":\\[(.*?)\\],\\s*\"")))
                  : Joined(answer, parametersPattern);
  // text is started before the trade and child reads. When a later read fails, text is left partly
  // built, and LoadFeatureFile_Ali writes it only when Done.
  text = QStringLiteral("[{\"product\":[") + productList + QStringLiteral("]},");
  ReportState(worker, StateCode::FeatureTrade);

  // The trade terms come from the product answer unless the source is a mirror, the answer has no
  // productFeatureList, and IsUpdateBeforeDown2 is off. In that case a separate first-mirror trade
  // read replaces latest.
  QString latest = answer;
  if (source != kFeatureMarketplace && !featureList && !Options(worker).IsUpdateBeforeDown2) {
    // The trade terms come from the first mirror whichever mirror gave the product features.
    const QString tradeUrl = Mirror(kFeatureMirror1) + QStringLiteral("/alicat.aspx?type=trade&cid=") + worker.CategoryId;
    if (!FetchFeatureTextRetry_Ali(worker, tradeUrl, latest, kFeatureTradeRequest, source)) return false;
  }
  // In the offer-form shape the trade section is an object: the specExtAttributes members followed
  // by any of the nine terms not already among them.
  if (featureList) {
    QString trade = DecodeHtmlEntities(Joined(answer, QStringLiteral("\"specExtAttributes\":\\{(.*?)\\}\\}'>")));
    ProductFeatureList_Ali(trade, answer);
    text += QStringLiteral("{\"trade\":{") + trade + QStringLiteral("}},");
  } else {
    text += QStringLiteral("{\"trade\":[") + Joined(latest, parametersPattern) + QStringLiteral("]},");
  }

  // The product list is reparsed on its own, and its "product" member must be an array to seed the
  // child walk.
  const JsonValue product = JsonValue::Parse(QStringLiteral("{\"product\":[") + productList + QStringLiteral("]}"));
  JsonValue features;
  if (product.IsNone() || !FindJsonKey(product, QStringLiteral("product"), features) || !features.IsArray()) {
    worker.ErrorText = kBrokenFile;
    return false;
  }
  if (!DownloadChildFeatures_Ali(worker, text, features, source, {})) return false;
  // The closing empty object follows the last section's trailing comma, which keeps the array
  // valid JSON.
  text += QStringLiteral("{}]");
  return true;
}

// Empty text becomes a default JsonValue, which is not an array, so it too is deleted and reported
// as broken. The category parameter is unused.
bool ParsePropFile_Ali(const QString& fileText, JsonValue& parsed, QString& error,
                       const QString& path, const QString&) {
  error.clear();
  parsed = fileText.isEmpty() ? JsonValue() : JsonValue::Parse(fileText);
  if (parsed.IsArray()) return true;
  QString ignored;
  DeleteCatFile({}, path, ignored);
  error = kBrokenFile;
  return false;
}

// An absent file is always fetched. With ForceIndex 0 an existing file is never refetched. With 1
// it is refetched when older than a day and the cid is not yet in refreshed list 0. With any other
// value, age alone decides.
bool LoadFeatureFile_Ali(TMyThread& worker, JsonValue& parsed, const QString& path) {
  worker.ErrorText.clear();
  const QString& cid = worker.CategoryId;
  QString text;
  bool fetch = true;
  if (QFileInfo::exists(path)) {
    const int force = Options(worker).ForceIndex;
    if (force == 0)
      fetch = false;
    else if (force == 1)
      fetch = FileOlderThanDay(path) && RefreshedCatIdList(0)->IndexOf(cid) < 0;
    else
      fetch = FileOlderThanDay(path);
    if (!fetch) {
      QByteArray data;
      QString error;
      if (!ReadCatalogFile(path, error, data)) {
        worker.ErrorText = error;
        return false;
      }
      // Decoded by the reader that matches the writer at the done branch, so a file written by a
      // fetch reads back unchanged.
      text = GbkOrUtf8ToText(data);
      ReportState(worker, StateCode::CatFileReading);
    }
  }
  if (fetch) {
    ReportState(worker, StateCode::CatFileDownloading);
    std::vector<CategorySource> sources;
    // Sources are tried in fixed order (mirror 1, mirror 2, marketplace), skipping disabled ones.
    // Each closure writes into the shared text, and the first source that returns Done ends the
    // search.
    for (const int source : {kFeatureMirror1, kFeatureMirror2, kFeatureMarketplace}) {
      if (!SourceEnabled(worker, source)) continue;
      sources.push_back({SourceName(source), [&worker, &text, source] {
                           return DownloadFeatureFile_Ali(worker, text, source) ? SourceRead::Done
                                                                                 : SourceRead::Failed;
                         }});
    }
    SourceRead last = SourceRead::Failed;
    // When no source is enabled, done is false but neither block below runs. The empty text then
    // reaches ParsePropFile_Ali, which deletes the file and reports it as broken.
    const bool done = !sources.empty() && ReadFirstSource(worker, sources, last) >= 0;
    if (!sources.empty() && !done) {
      QString ignored;
      DeleteCatFile({}, path, ignored);
      // The failure text combines the file name with the last source's error.
      worker.ErrorText = SourceFailureText(worker.PropFileName, worker.ErrorText);
      return false;
    }
    if (done) {
      QString error;
      // Read back through the GBK-or-BOM reader: GBK when every character fits, else UTF-8 behind
      // its mark, so a Chinese name reads back as written.
      if (!WriteTextToFile(TextToGbkOrUtf8(text), path, error)) {
        worker.ErrorText = error;
        return false;
      }
      // The cid is recorded only after a successful write, so under ForceIndex 1 the same category
      // is not fetched again while it stays in the list.
      RefreshedCatIdList(0)->AddIfAbsent(cid);
      ReportState(worker, StateCode::CatFileDownloaded);
    }
  }
  // Read and fetched text go through the same parse, so either can end in deletion.
  return ParsePropFile_Ali(text, parsed, worker.ErrorText, path, cid);
}

}  // namespace velmora

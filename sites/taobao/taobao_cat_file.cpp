/*
 * Fetches and parses one category's property file. DownloadCatFile_Tb reads the file at path when
 * it exists and the ForceIndex rule does not call for a new copy. Otherwise it lists the enabled
 * sources in order (marketplace query, mirror 1, mirror 2) and hands them to ReadFirstSource; each
 * source runs through ReadWithRetries, the winning bytes are written to path, and the id goes into
 * RefreshedCatIdList(0). Either way the text ends in ExtractPropFile_Tb, which parses the
 * item_prop and prop_value arrays as JSON. LoadCategory_Tb reaches all this through
 * LoadCachedCategory with CatalogFilePath(categoryId), and the worker's ErrorText carries each
 * source's failure text to the final report.
 */
#include "sites/taobao/taobao_cat_file.h"

#include "sites/category_file_busy.h"
#include "sites/category_sources.h"

#include "runtime/http/http_request.h"
#include "runtime/worker/my_thread.h"
#include "runtime/worker/run_state.h"
#include "runtime/worker/state_codes.h"
#include "runtime/worker/worker_messages.h"
#include "foundation/core/files.h"
#include "foundation/core/site_code.h"
#include "foundation/global_lists.h"
#include "foundation/settings/catalog_files.h"
#include "foundation/settings/hosts.h"
#include "foundation/settings/settings_state.h"
#include "foundation/text/codec.h"
#include "foundation/text/json.h"
#include "foundation/text/search.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <mutex>

namespace velmora {

namespace {

const QString kEmptyAnswer = QStringLiteral("文件内容为空！");
const QString kBrokenFile = QStringLiteral("无法解折属性文件，将重新下载文件！");
const QString kRefusedToMirror = QStringLiteral("访问的页面不存在，可能淘宝限制了该服务器IP访问量，无需重试！");
const QString kRefusedNoMirror = QStringLiteral(
    "访问的页面不存在，无法下载属性文件，因此也无法下载宝贝属性，可能淘宝限制了IP访问量，"
    "请更换IP继续下载或者隔一段时间(大概1个小时)再试！");

const SettingsState::PropFileOptionValues& Options(const TMyThread& worker) {
  return worker.Run().Settings().Options->PropFileOption;
}

// Only kPropMirror2 gets the second server's name; any other value, kPropMirror1 included, is
// named server 1.
QString MirrorName(int mirror) {
  return mirror == kPropMirror2 ? QStringLiteral("Velmora服务器2") : QStringLiteral("Velmora服务器1");
}

// Both "props={...};" and "propvalues={...};" must be present, case ignored and spanning lines;
// empty text fails before any match is tried. The patterns are compiled once and shared across
// calls.
bool HasAssignments(const QString& text) {
  static const QRegularExpression props(QStringLiteral("props=\\{.*?\\};"),
                                        QRegularExpression::CaseInsensitiveOption |
                                            QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression values(QStringLiteral("propvalues=\\{.*?\\};"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
  return !text.isEmpty() && props.match(text).hasMatch() && values.match(text).hasMatch();
}

QString First(const QString& text, const QString& pattern) {
  return RegExtractFirst(text, pattern, QStringLiteral("$1"));
}

// The marketplace's own code and message of an error answer.
QString ErrorAnswerText(const QString& answer) {
  // The code and msg lines are always written, left empty when absent; sub_code and sub_msg add a
  // line only when found. For example {"code":7,"msg":"x"} gives just the two lines, with 7 and x.
  const QString crlf = QStringLiteral("\r\n");
  QString text = QStringLiteral("请参考官方返回信息，错误号：") + First(answer, QStringLiteral("\"code\":(\\d+)")) +
                 crlf + QStringLiteral("返回信息：") + First(answer, QStringLiteral("\"msg\":\"(.*?)\"")) + crlf;
  const QString subCode = First(answer, QStringLiteral("\"sub_code\":\"(.*?)\""));
  if (!subCode.isEmpty()) text += QStringLiteral("子错误号：") + subCode + crlf;
  const QString subMsg = First(answer, QStringLiteral("\"sub_msg\":\"(.*?)\""));
  if (!subMsg.isEmpty()) text += QStringLiteral("返回信息：") + subMsg + crlf;
  return text;
}

// ForceIndex 0 never fetches an existing file again. 1 fetches one older than a day unless this id
// is already in RefreshedCatIdList(0). Any other value fetches every file older than a day.
bool FileMustBeFetched(const TMyThread& worker, const QString& categoryId, const QString& path) {
  const int force = Options(worker).ForceIndex;
  if (force == 0) return false;
  if (force == 1) return FileOlderThanDay(path) && RefreshedCatIdList(0)->IndexOf(categoryId) < 0;
  return FileOlderThanDay(path);
}

// A set IpLimit setting posts nothing. The armed flag is tested and cleared under WorkerLock, so
// only one worker can post per armed period; the post itself runs outside the lock.
void ReportRefusedOnce(TMyThread& worker) {
  DownloadState& run = worker.Run();
  if (run.Settings().IpLimit) return;
  {
    std::lock_guard<std::mutex> guard(run.WorkerLock);
    if (!run.CatQueryRefusedArmed) return;
    run.CatQueryRefusedArmed = false;
  }
  run.Post(worker_message::CatQueryRefused);
}

// Source 1: the marketplace's query. A refusal tries no more and hands on to a mirror.
SourceRead ReadFromMarketplace(TMyThread& worker, const QString& categoryId, QByteArray& bytes) {
  // ReadWithRetries makes up to CatFileRetryCount1 attempts. A refusal leaves the mirror hand-off
  // text in ErrorText, not the HTTP error.
  return ReadWithRetries(worker, Options(worker).CatFileRetryCount1, [&] {
    QString error;
    bool refused = false;
    if (DownloadPropsAjax_Tb(bytes, categoryId, worker.Http(), error, refused)) return SourceRead::Done;
    worker.ErrorText = refused ? kRefusedToMirror : error;
    return refused ? SourceRead::Refused : SourceRead::Failed;
  });
}

SourceRead ReadFromMirror(TMyThread& worker, int mirror, const QString& categoryId, QByteArray& bytes) {
  const SettingsState::PropFileOptionValues& o = Options(worker);
  // The retry count and the refresh flag are chosen per mirror: mirror 2 reads the third-source
  // options, any other mirror the second-source ones.
  const int retries = mirror == kPropMirror2 ? o.CatFileRetryCount3 : o.CatFileRetryCount2;
  const bool refresh = mirror == kPropMirror2 ? o.IsUpdateBeforeDown3 : o.IsUpdateBeforeDown2;
  return ReadWithRetries(worker, retries, [&] {
    QString error;
    if (DownloadPropsMirror_Tb(bytes, categoryId, worker.Http(), error, mirror, refresh)) {
      // A mirror's answer replaces what an earlier source left.
      worker.ErrorText.clear();
      return SourceRead::Done;
    }
    worker.ErrorText = error;
    return SourceRead::Failed;
  });
}

}  // namespace

bool DownloadPropsAjax_Tb(QByteArray& bytes, const QString& categoryId, HttpClient& client,
                          QString& error, bool& refused) {
  // The outputs are cleared first, so a failed read never leaves an earlier answer in bytes or a
  // stale refusal flag.
  bytes.clear();
  error.clear();
  refused = false;
  HttpBody body;
  const QString url = QStringLiteral("http://") + HostOf(HostRole::TaobaoApiToolsHost) +
                      QStringLiteral("/apitools/ajax_props.do?act=props&cid=") + categoryId;
  // A failed HTTP read returns with HttpGetRaw's error and refused still false.
  if (!HttpGetRaw(client, url, body, error)) return false;
  // The answer is judged in the form it is stored in, so it reads back as it was checked.
  const QByteArray stored = body.FileBytes();
  const QString text = GbkOrUtf8ToText(stored);
  // The content is judged first: an answer without both assignments is empty whatever it says,
  // and takes the next attempt; a refusal or an error counts only inside the assignments.
  if (!HasAssignments(text)) {
    error = kEmptyAnswer;
    return false;
  }
  // The refusal marker is tested before the generic error_response, so such an answer counts as
  // refused and sends the download on to a mirror instead of reporting the marketplace's code.
  if (text.contains(QStringLiteral("error_code_invalid_request"))) {
    refused = true;
    return false;
  }
  if (text.contains(QStringLiteral("error_response"))) {
    error = ErrorAnswerText(text);
    return false;
  }
  bytes = stored;
  return true;
}

bool DownloadPropsMirror_Tb(QByteArray& bytes, const QString& categoryId, HttpClient& client,
                            QString& error, int mirror, bool refresh) {
  bytes.clear();
  error.clear();
  HttpBody body;
  const HostRole role = mirror == kPropMirror2 ? HostRole::PropertyMirror2 : HostRole::PropertyMirror1;
  // refresh adds "&isup=1" to the query.
  const QString url = QStringLiteral("http://") + HostOf(role) + QStringLiteral("/cat2.aspx?cid=") +
                      categoryId + (refresh ? QStringLiteral("&isup=1") : QString());
  if (!HttpGetRaw(client, url, body, error)) return false;
  const QByteArray stored = body.FileBytes();
  if (!HasAssignments(GbkOrUtf8ToText(stored))) {
    error = kEmptyAnswer;
    return false;
  }
  bytes = stored;
  return true;
}

// The category id parameter is unused. A missing item_prop array returns true with both outputs
// null, and a missing prop_value array returns true with only the properties set. Only absent
// assignments or a parse result that is not an array count as broken.
bool ExtractPropFile_Tb(const QString& text, JsonValue& properties, JsonValue& values,
                        const QString&, const QString& path, QString& error) {
  properties = JsonValue();
  values = JsonValue();
  error.clear();
  bool broken = !HasAssignments(text);
  if (!broken) {
    const QString propsText = RegExtract(text, QStringLiteral("\"item_prop\":(\\[.*?}\\])}"), QStringLiteral("$1"));
    if (propsText.isEmpty()) return true;
    properties = JsonValue::Parse(propsText);
    broken = !properties.IsArray();
  }
  if (!broken) {
    const QString valuesText = RegExtract(text, QStringLiteral("\"prop_value\":(\\[.*?}\\])}"), QStringLiteral("$1"));
    if (valuesText.isEmpty()) return true;
    values = JsonValue::Parse(valuesText);
    broken = !values.IsArray();
  }
  if (!broken) return true;
  // Both outputs are reset on a broken file, so the caller never sees a half-parsed pair.
  properties = JsonValue();
  values = JsonValue();
  DeleteFileIfExists(path);
  error = kBrokenFile;
  return false;
}

bool DownloadCatFile_Tb(TMyThread& worker, JsonValue& properties, JsonValue& values,
                        const QString& path) {
  worker.ErrorText.clear();
  properties = JsonValue();
  values = JsonValue();
  const QString categoryId = worker.CategoryId;
  QString text;
  // An existing file that is not due for a new copy is only read; a read failure ends the call
  // with the reader's error.
  if (QFileInfo::exists(path) && !FileMustBeFetched(worker, categoryId, path)) {
    QByteArray data;
    QString error;
    if (!ReadCatalogFile(path, error, data)) {
      worker.ErrorText = error;
      return false;
    }
    text = GbkOrUtf8ToText(data);
    ReportState(worker, StateCode::CatFileReading);
  } else {
    ReportState(worker, StateCode::CatFileDownloading);
    const SettingsState::PropFileOptionValues& o = Options(worker);
    QByteArray bytes;
    // The lambdas capture bytes by reference, so the source that succeeds leaves its answer there.
    // The mirror number is captured by value because the loop variable goes out of scope.
    std::vector<CategorySource> sources;
    if (o.IsDownItemCat1)
      sources.push_back({SiteServerName(), [&] { return ReadFromMarketplace(worker, categoryId, bytes); }});
    for (const auto& [enabled, mirror] :
         {std::pair{o.IsDownItemCat2, kPropMirror1}, std::pair{o.IsDownItemCat3, kPropMirror2}}) {
      if (!enabled) continue;
      sources.push_back(
          {MirrorName(mirror), [&, mirror] { return ReadFromMirror(worker, mirror, categoryId, bytes); }});
    }
    // last keeps the result of the last source tried; only a final Refused picks the IP-limit text
    // below.
    SourceRead last = SourceRead::Failed;
    // With no source enabled, neither branch below runs and text stays empty. ExtractPropFile_Tb
    // then finds no assignments, deletes the file and fails with its broken-file text.
    const bool fetched = !sources.empty() && ReadFirstSource(worker, sources, last) >= 0;
    if (!sources.empty() && !fetched) {
      // Fails the download for good: the file goes, so no old copy stands in for the category.
      DeleteFileIfExists(path);
      if (last == SourceRead::Refused) {
        ReportRefusedOnce(worker);
        worker.ErrorText = kRefusedNoMirror;
      } else {
        // SourceFailureText combines the file name with the error the last source left in
        // ErrorText.
        worker.ErrorText = SourceFailureText(worker.PropFileName, worker.ErrorText);
      }
      return false;
    }
    if (fetched) {
      // Only a whole answer reaches the disk: a failed source never leaves a partial file.
      QString error;
      if (!bytes.isEmpty() && !WriteTextToFile(bytes, path, error)) {
        worker.ErrorText = error;
        return false;
      }
      // Recording the id keeps ForceIndex 1 from fetching this category again while it is in the
      // list.
      RefreshedCatIdList(0)->AddIfAbsent(categoryId);
      ReportState(worker, StateCode::CatFileDownloaded);
      text = GbkOrUtf8ToText(bytes);
    }
  }
  return ExtractPropFile_Tb(text, properties, values, categoryId, path, worker.ErrorText);
}

bool LoadCategory_Tb(TMyThread& worker, const QString& categoryId, JsonValue& properties,
                     JsonValue& values) {
  // LoadCachedCategory gets the fetch as a lambda, and the lambda always reads the file at
  // CatalogFilePath for this id.
  return LoadCachedCategory(
      worker, categoryId,
      [&](JsonValue& p, JsonValue& v) {
        return DownloadCatFile_Tb(worker, p, v, CatalogFilePath(categoryId));
      },
      properties, values);
}

}  // namespace velmora
